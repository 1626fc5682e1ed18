/*
 * Prepares and clears the state the local library tests share, finds the pages under test, and
 * makes the files and records they work on. StartEngine opens the editor, puts scripted dialogs in
 * place of the desktop ones, creates the folder for test files and opens the library's page. The
 * page getters look their widgets up anew on each call, from the toolbar down to the switcher, and
 * give null where a step is missing. The writers put their files into FilesDir, so they depend on
 * StartEngine having run.
 */
#include "LocalLibraryTestFixture.h"

#include "Blueprint/ViewportLayers.h"
#include "Components/TextBlock.h"
#include "Components/WidgetSwitcher.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Base/NotificationWidget.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "IImageWrapper.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/ThumbnailRenderSubsystem.h"

void FLocalLibraryTest::StartEngine()
{
	OpenEditorWithToolbar();
	// An ASSERT returns just from the function it stands in, so a fatal failure inside
	// OpenEditorWithToolbar has to be looked for here before its toolbar is used.
	if (HasFatalFailure())
	{
		return;
	}
	ASSERT_NE(Toolbar(), nullptr);
	Dialogs = MakeShared<FScriptedFileDialogs>();
	// The fixture keeps its own reference to the same object, through which tests queue answers
	// and read the requests made.
	FDesktopFileDialogs::SetServiceForTesting(Dialogs);
	FilesDir = FPaths::Combine(Harness->GetSavedDir(), TEXT("UserFiles"));
	IFileManager::Get().MakeDirectory(*FilesDir, true);
	TickFrame();
	// The local library is the left panel's fourth page.
	ClickOn(Toolbar()->LeftPanelIndex3Button);
	// The tests use these getters without checking for null, so a page missing from the layout has
	// to end the set-up here.
	ASSERT_NE(Panel(), nullptr);
	ASSERT_NE(Models(), nullptr);
	ASSERT_NE(Materials(), nullptr);
	ASSERT_NE(Generator(), nullptr);
}

void FLocalLibraryTest::StopEngine()
{
	// The hook is static and outlives the fixture; left set, it would carry this test's dialogs
	// into the next one.
	FDesktopFileDialogs::SetServiceForTesting(nullptr);
	Dialogs.Reset();
	ToolbarClass.Reset();
	// The strong references are released while the object system is still running, before the
	// engine stops.
	Keep.Empty();
	// Named explicitly, the call goes straight to FWebServiceTestBase, past any override in the
	// classes between.
	FWebServiceTestBase::StopEngine();
	FSlateApplication::Shutdown();
}

UGUILocalPanel* FLocalLibraryTest::Panel() const
{
	// The widget is found by name, so the layout has to keep calling it "LocalPanel"; another name
	// or type gives null.
	return Toolbar() ? Cast<UGUILocalPanel>(Toolbar()->GetWidgetFromName(TEXT("LocalPanel"))) : nullptr;
}

UGUILocalModelBrowser* FLocalLibraryTest::Models() const
{
	UGUILocalPanel* Local = Panel();
	// The getters rely on the order of the pages: 0 models, 1 materials, 2 generator. Models and
	// materials share a class, so the cast would not notice if those two were swapped.
	return Local && Local->Switcher_Panels ? Cast<UGUILocalModelBrowser>(Local->Switcher_Panels->GetWidgetAtIndex(0)) : nullptr;
}

UGUILocalModelBrowser* FLocalLibraryTest::Materials() const
{
	UGUILocalPanel* Local = Panel();
	return Local && Local->Switcher_Panels ? Cast<UGUILocalModelBrowser>(Local->Switcher_Panels->GetWidgetAtIndex(1)) : nullptr;
}

UGUILocalModelGenerator* FLocalLibraryTest::Generator() const
{
	UGUILocalPanel* Local = Panel();
	return Local && Local->Switcher_Panels ? Cast<UGUILocalModelGenerator>(Local->Switcher_Panels->GetWidgetAtIndex(2)) : nullptr;
}

bool FLocalLibraryTest::WaitForThumbnails(int32 Limit)
{
	UThumbnailRenderSubsystem* Thumbnails = Harness->GetGameInstanceSubsystem<UThumbnailRenderSubsystem>();
	for (int32 Frame = 0; Frame < Limit; ++Frame)
	{
		// No subsystem counts as idle. One more frame runs before success is reported, so the
		// caller reads the lists after it.
		if (!Thumbnails || !Thumbnails->IsCapturing())
		{
			TickFrame();
			return true;
		}
		// The default limit of 600 frames at 1/60 second comes to 10 seconds of frame time.
		TickFrame(1.0f / 60.0f);
	}
	return false;
}

TArray<FString> FLocalLibraryTest::ListedNames(const UGUILocalModelBrowser* Browser)
{
	TArray<FString> Names;
	// Reads the list's items and not its tile widgets, so records scrolled out of view are
	// included.
	for (UObject* Item : Browser->LocalItemsTileView->GetListItems())
	{
		if (const UModelListEntry* Entry = Cast<UModelListEntry>(Item))
		{
			Names.Add(Entry->ModelData.Name);
		}
	}
	return Names;
}

FString FLocalLibraryTest::WriteModelFile(const FString& Name)
{
	FTestModel Box;
	// A single box of 100 by 60 by 80 in the builder's units.
	Box.Parts = {{"Body", {-50, -30, 0}, {50, 30, 80}, 0}};
	const std::vector<uint8_t> Bytes = BuildTestModelGlb(Box);
	TArray<uint8> Data;
	Data.Append(Bytes.data(), int32(Bytes.size()));
	const FString Path = FPaths::Combine(FilesDir, Name);
	EXPECT_TRUE(FFileHelper::SaveArrayToFile(Data, *Path)) << FStringToUTF8(Path);
	return Path;
}

FString FLocalLibraryTest::WriteImageFile(const FString& Name, int32 Size)
{
	TArray<uint8> Pixels;
	// Four bytes for each pixel: the default size of 4 gives 16 pixels and 64 bytes, matching the
	// 8-bit RGBA layout passed to SetRaw.
	for (int32 Index = 0; Index < Size * Size; ++Index)
	{
		Pixels.Append({200, 40, 40, 255});
	}
	// The content is PNG whatever extension the name carries.
	TSharedPtr<IImageWrapper> Writer = IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::PNG);
	EXPECT_TRUE(Writer.IsValid() && Writer->SetRaw(Pixels.GetData(), Pixels.Num(), Size, Size, ERGBFormat::RGBA, 8));
	const FString Path = FPaths::Combine(FilesDir, Name);
	EXPECT_TRUE(FFileHelper::SaveArrayToFile(Writer->GetCompressed(), *Path));
	return Path;
}

FString FLocalLibraryTest::WriteTextFile(const FString& Name)
{
	const FString Path = FPaths::Combine(FilesDir, Name);
	// The content is plain text under any name, so a test can give it a fitting extension and
	// leave the refusal to the loader.
	EXPECT_TRUE(FFileHelper::SaveStringToFile(TEXT("not a model and not a picture"), *Path));
	return Path;
}

FModelItemData FLocalLibraryTest::StoreItem(const FString& Name, bool bFavorite, bool bMaterial)
{
	FModelItemData Record;
	Record.Id = UGUILocalModelBrowser::MakeLocalId(bMaterial ? TEXT("LOCALMAT_") : TEXT("LOCAL_"));
	Record.Name = Name;
	Record.Category = bMaterial ? TEXT("Local Material") : TEXT("Local");
	Record.SnapTo = bMaterial ? TEXT("") : TEXT("floor");
	Record.Type = bMaterial ? TEXT("material") : TEXT("object");
	// The same time goes into each stored record, so it gives no order among them.
	Record.UpdatedAt = TEXT("2026.01.05-09.00.00");
	Record.Favorite = bFavorite;
	// The name also becomes the file's name and has to be valid as one. The record goes straight
	// into the library, so tests call RefreshLocalItems before they look for it in a list.
	EXPECT_TRUE(UModelDownloadLibrary::ImportLocalItemToDisk(WriteModelFile(Name + TEXT(".glb")), Record, bMaterial));
	return Record;
}

TArray<FString> FLocalLibraryTest::Toasts() const
{
	TArray<FString> Texts;
	if (FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false))
	{
		for (UUserWidget* Widget : Layers->GetWidgets())
		{
			// Reads what is on the viewport at the time of the call, not a history of messages.
			if (UNotificationWidget* Toast = Cast<UNotificationWidget>(Widget); Toast && Toast->MessageText)
			{
				Texts.Add(Toast->MessageText->GetText().ToString());
			}
		}
	}
	return Texts;
}
