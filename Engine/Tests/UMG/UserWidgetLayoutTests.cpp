/*
 * Feeds broken layout files to the widget class loader and checks that it refuses them with a
 * reason in the log, or else yields a class that makes a working widget. Both tests write their
 * layouts into a temporary project, start an engine over it and load each layout by class path.
 * The first uses handwritten mistakes, each paired with the phrase expected in the log; the second
 * uses random mutations of one good layout. The files are written before the engine starts, so it
 * finds the project complete.
 */
#include "UserWidgetTestTypes.h"

#include "../Core/LogCaptureTestHelpers.h"
#include "../Core/TextMutationTestHelpers.h"
#include "EngineTestHarness.h"
#include "Misc/FileHelper.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
	namespace fs = std::filesystem;

	/** A project in a temporary folder whose UI layouts the test writes; removed afterwards. */
	struct FTempLayoutProject
	{
		// The process id in the folder name keeps test processes that run side by side apart. Two
		// projects alive in one process would share a folder.
		FTempLayoutProject()
			: Root(fs::temp_directory_path() / ("halvorin-umg-layouts-" + std::to_string(getpid())))
		{
			fs::create_directories(Root / "Content" / "UI");
		}
		~FTempLayoutProject()
		{
			// With an error code remove_all reports a failure instead of throwing, which a
			// destructor must not do.
			std::error_code Ignored;
			fs::remove_all(Root, Ignored);
		}
		// Saves the layout as Name.widget.json in Content/UI, the place ClassPath points to.
		// Returns false if the file could not be written, so callers assert on it.
		bool Write(const FString& Name, const FString& Text) const
		{
			return FFileHelper::SaveStringToFile(Text, *UTF8ToFString((Root / "Content" / "UI" / FStringToUTF8(Name + TEXT(".widget.json"))).string()));
		}
		FString ProjectDir() const { return UTF8ToFString(Root.string()); }
		// WBP_Loop becomes /Game/UI/WBP_Loop.WBP_Loop_C.
		static FString ClassPath(const FString& Name) { return FString::Printf(TEXT("/Game/UI/%s.%s_C"), *Name, *Name); }

		fs::path Root;
	};

	// Builds the tree from the inside out. The innermost overlay is there before the loop, so a
	// Depth of 2 gives three overlays and 100 gives 101.
	FString NestedOverlays(int32 Depth)
	{
		FString Node = TEXT("{ \"Class\": \"Overlay\" }");
		for (int32 Level = 0; Level < Depth; ++Level)
		{
			Node = FString::Printf(TEXT("{ \"Class\": \"Overlay\", \"Children\": [ %s ] }"), *Node);
		}
		return FString::Printf(TEXT("{ \"ParentClass\": \"/Script/UMG.UserWidget\", \"Root\": %s }"), *Node);
	}
}

TEST(UserWidgetLayouts, MalformedLayoutsAreRefusedWithAReason)
{
	FTempLayoutProject Project;
	struct FCase
	{
		const TCHAR* Name;
		FString Text;
		// Part of the message is enough; it is searched for in the captured log.
		const TCHAR* Reason;
	};
	// The names must differ, since each becomes a file in the same folder. WBP_Loop needs its own
	// name in its text as well, because its root widget is its own class.
	const FCase Cases[] = {
		{ TEXT("WBP_NotJson"), TEXT("{ \"ParentClass\": "), TEXT("not a JSON object") },
		{ TEXT("WBP_NoParent"), TEXT("{ \"Root\": { \"Class\": \"Overlay\" } }"), TEXT("names no parent class") },
		{ TEXT("WBP_ParentNotWidget"), TEXT("{ \"ParentClass\": \"/Script/UMG.CanvasPanel\" }"), TEXT("not a user widget class") },
		{ TEXT("WBP_UnknownClass"), TEXT("{ \"ParentClass\": \"/Script/UMG.UserWidget\", \"Root\": { \"Class\": \"NoSuchWidget\" } }"), TEXT("NoSuchWidget") },
		{ TEXT("WBP_AbstractClass"), TEXT("{ \"ParentClass\": \"/Script/UMG.UserWidget\", \"Root\": { \"Class\": \"PanelWidget\" } }"), TEXT("PanelWidget") },
		{ TEXT("WBP_LeafChildren"), TEXT("{ \"ParentClass\": \"/Script/UMG.UserWidget\", \"Root\": { \"Class\": \"TestLeafWidget\", \"Name\": \"Leaf\", \"Children\": [ { \"Class\": \"Overlay\" } ] } }"), TEXT("Leaf is not a panel") },
		{ TEXT("WBP_TwoContents"), TEXT("{ \"ParentClass\": \"/Script/UMG.UserWidget\", \"Root\": { \"Class\": \"SizeBox\", \"Name\": \"Box\", \"Children\": [ { \"Class\": \"Overlay\" }, { \"Class\": \"Overlay\" } ] } }"), TEXT("takes one child") },
		{ TEXT("WBP_DuplicateName"), TEXT("{ \"ParentClass\": \"/Script/UMG.UserWidget\", \"Root\": { \"Class\": \"Overlay\", \"Name\": \"Same\", \"Children\": [ { \"Class\": \"Overlay\", \"Name\": \"Same\" } ] } }"), TEXT("used by two widgets") },
		{ TEXT("WBP_UnknownProperty"), TEXT("{ \"ParentClass\": \"/Script/UMG.UserWidget\", \"Root\": { \"Class\": \"Overlay\", \"Name\": \"Root\", \"Properties\": { \"Colour\": 1 } } }"), TEXT("Root has no property Colour") },
		{ TEXT("WBP_UnknownSlotProperty"), TEXT("{ \"ParentClass\": \"/Script/UMG.UserWidget\", \"Root\": { \"Class\": \"Overlay\", \"Children\": [ { \"Class\": \"Overlay\", \"Name\": \"Child\", \"Slot\": { \"ZOrder\": 1 } } ] } }"), TEXT("the slot of Child has no property ZOrder") },
		{ TEXT("WBP_RootSlot"), TEXT("{ \"ParentClass\": \"/Script/UMG.UserWidget\", \"Root\": { \"Class\": \"Overlay\", \"Name\": \"Root\", \"Slot\": { \"Padding\": 1 } } }"), TEXT("no panel around it") },
		{ TEXT("WBP_TooDeep"), NestedOverlays(100), TEXT("too deep") },
		{ TEXT("WBP_BadKey"), TEXT("{ \"ParentClass\": \"/Script/UMG.UserWidget\", \"Root\": { \"Class\": \"Overlay\", \"Name\": \"Root\" }, \"Animations\": [ { \"Name\": \"A\", \"Tracks\": [ { \"Widget\": \"Root\", \"Property\": \"RenderOpacity\", \"Keys\": [ [0] ] } ] } ] }"), TEXT("not [time, value]") },
		{ TEXT("WBP_TrackWidget"), TEXT("{ \"ParentClass\": \"/Script/UMG.UserWidget\", \"Animations\": [ { \"Name\": \"A\", \"Tracks\": [ { \"Widget\": \"Ghost\", \"Property\": \"RenderOpacity\", \"Keys\": [] } ] } ] }"), TEXT("Ghost") },
		{ TEXT("WBP_Loop"), TEXT("{ \"ParentClass\": \"/Script/UMG.UserWidget\", \"Root\": { \"Class\": \"/Game/UI/WBP_Loop.WBP_Loop_C\" } }"), TEXT("comes back to it") },
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_TRUE(Project.Write(Case.Name, Case.Text));
	}
	FEngineTestOptions Options;
	Options.ProjectDir = Project.ProjectDir();
	// Declared after Project and so destroyed before it: the engine is gone by the time the folder
	// is removed.
	FEngineTestHarness Harness(Options);
	ASSERT_TRUE(Harness.IsReady());
	for (const FCase& Case : Cases)
	{
		// A fresh capture for each case, so a reason logged for an earlier layout cannot pass for
		// this one.
		FTestLogCapture Log;
		EXPECT_EQ(LoadClass<UUserWidget>(nullptr, *FTempLayoutProject::ClassPath(Case.Name)), nullptr) << FString(Case.Name);
		EXPECT_TRUE(Log.Contains(Case.Reason)) << FString(Case.Name) << ": " << Log.AllText();
	}
}

TEST(UserWidgetLayouts, MutatedLayoutsNeverBreakTheLoader)
{
	FTempLayoutProject Project;
	FString Seed;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Seed, *(FString(TEXT(UMG_TEST_FIXTURES_DIR)) + TEXT("/Project/Content/UI/WBP_Bound.widget.json"))));
	constexpr int32 Rounds = 200;
	const TCHAR Alphabet[] = TEXT("{}[]\":,.-+eE019 aZ/_\\");
	// The fixed seed gives the same sequence on each run, so a failing round can be repeated.
	FRandomStream Random(20261221);
	TArray<FString> Texts;
	for (int32 Round = 0; Round < Rounds; ++Round)
	{
		// Each round starts from the good layout again, so mutations do not pile up from round to
		// round.
		FString Text = Seed;
		// The third argument runs from 1 to 6 and starts over: round 0 passes 1, round 5 passes 6,
		// round 6 passes 1.
		MutateText(Text, Random, 1 + Round % 6, Alphabet);
		ASSERT_TRUE(Project.Write(FString::Printf(TEXT("WBP_Fuzz%d"), Round), Text));
		// Kept so that a failed check can print the layout that caused it.
		Texts.Add(Text);
	}
	FEngineTestOptions Options;
	Options.ProjectDir = Project.ProjectDir();
	FEngineTestHarness Harness(Options);
	ASSERT_TRUE(Harness.IsReady());
	FTestLogCapture Log;
	int32 Loaded = 0;
	for (int32 Round = 0; Round < Rounds; ++Round)
	{
		UClass* Class = LoadClass<UUserWidget>(nullptr, *FTempLayoutProject::ClassPath(FString::Printf(TEXT("WBP_Fuzz%d"), Round)));
		// A refused layout is a valid outcome here; only those that load are checked further.
		if (!Class)
		{
			continue;
		}
		++Loaded;
		// Whatever loads must make a widget whose bound members are there and of their types.
		TStrongObjectPtr<UUserWidget> Widget(CreateWidget<UUserWidget>(Harness.GetPlayerController(), Class));
		ASSERT_TRUE(Widget.IsValid()) << Texts[Round];
		// A mutation can also change the parent class. The widget is then no UTestBoundWidget and
		// has no bound members to check.
		if (UTestBoundWidget* Bound = Cast<UTestBoundWidget>(Widget.Get()))
		{
			EXPECT_NE(Bound->RootCanvas, nullptr) << Texts[Round];
			EXPECT_NE(Bound->Box, nullptr) << Texts[Round];
		}
		Widget->AddToViewport();
		// One frame with the widget on screen, so that it has to survive more than its creation.
		// It is removed afterwards so that the next one starts without it.
		Harness.Tick(0.125f);
		Widget->RemoveFromParent();
	}
	// Without this the test would also pass if every layout were refused and no widget ever made.
	EXPECT_GT(Loaded, 0) << "some mutations keep the layout valid";
}
