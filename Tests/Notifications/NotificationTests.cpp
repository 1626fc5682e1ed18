/*
 * Tests toasts from the call that shows them to the moment they leave the viewport. A test opens
 * the entry map, asks the subsystem for a toast, moves simulated time on with Advance and looks at
 * the toast or at the viewport's widgets. Time checks come in pairs, one frame before a change is
 * due and on the frame it is due. The project settings and the list of played sounds outlive a
 * single test, so SetUp saves the settings and empties the list, and TearDown puts the settings
 * back.
 */
#include "CoreMinimal.h"
#include "Core/HVEntryGameMode.h"
#include "Kismet/GameplayStatics.h"
#include "Animation/WidgetAnimation.h"
#include "Blueprint/ViewportLayers.h"
#include "Components/Border.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Core/HVProjectSettings.h"
#include "Engine/DataTable.h"
#include "Engine/GameViewportClient.h"
#include "Engine/Texture2D.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Base/NotificationWidget.h"
#include "Kismet/GameplayStatics.h"
#include "Managers/NotificationSubsystem.h"
#include "NotificationTestTypes.h"
#include "UObject/StrongObjectPtr.h"
#include "Utils/HVUtils.h"

#include <gtest/gtest.h>

// Compares as UTF-8, so that a failure prints the text itself, including the Turkish letters. Both
// sides go through FString, so literals and strings can be mixed.
#define EXPECT_TEXT(Actual, Expected) EXPECT_EQ(FStringToUTF8(FString(Actual)), FStringToUTF8(FString(Expected)))

namespace
{
constexpr float Frame = 0.125f;
// Length of the toast layout's intro, two frames.
// TheLayoutBindsItsChildrenAndPlaysItsIntroBothWays checks it against the real animation, so a
// change to the layout has to be followed here.
constexpr float IntroSeconds = 0.25f;

/**
 * The engine on the project's own configuration and content, on the entry map, with a Slate application (made first,
 * shut down last) and a 1920 x 1080 viewport at a DPI scale of 1; frames of 1/8 s so simulated times add up exactly.
 * The project settings are process-wide defaults: what a test changes is put back.
 */
class Notifications : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FSlateApplication::Create();
		FEngineTestOptions Options;
		Options.FrameSeconds = Frame;
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
		ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
		SetViewport(FIntPoint(1920, 1080), 1.0f);
		Settings = GetMutableDefault<UHVProjectSettings>();
		// Saved before a test can change them. An assertion that fails above leaves Settings null,
		// and TearDown then has nothing to restore.
		SavedWidgetClass = Settings->NotificationWidgetClass;
		SavedStyles = Settings->NotificationStyles;
		Subsystem = Harness->GetGameInstanceSubsystem<UNotificationSubsystem>();
		ASSERT_NE(Subsystem, nullptr);
		// The list is static, so sounds from an earlier test would still be in it.
		UGameplayStatics::GetPlayedSounds().Reset();
	}

	void TearDown() override
	{
		if (Settings)
		{
			Settings->NotificationWidgetClass = SavedWidgetClass;
			Settings->NotificationStyles = SavedStyles;
		}
		// The engine goes while Slate still exists, the reverse of the order in SetUp.
		Harness.Reset();
		FSlateApplication::Shutdown();
	}

	// Not part of SetUp, because MissingPiecesEndTheCallQuietly makes its first call before a map
	// is open.
	void OpenEntryMap() { ASSERT_TRUE(Harness->OpenMap(TEXT("EntryMap"))); }

	// The scale rule ignores the size it is given, so the scale stays fixed for any viewport. 1920
	// x 1080 pixels at scale 2 are 960 x 540 layout units.
	void SetViewport(FIntPoint Size, float Scale)
	{
		Harness->GetEngine()->GameViewport->SetViewportSize(Size);
		Harness->GetEngine()->GameViewport->SetDPIScaleRule([Scale](FIntPoint)
															{ return Scale; });
	}

	/** Engine frames, then one Slate frame so that geometry is laid out. */
	void Advance(double Seconds)
	{
		Harness->AdvanceSeconds(Seconds, Frame);
		FSlateApplication::Get().Tick();
	}

	// Keeps the order of the viewport's widget list, which the stacking test relies on, and leaves
	// out widgets that are not toasts, such as the entry screen. Empty if the viewport has no
	// layers.
	TArray<UNotificationWidget*> ToastsOnScreen() const
	{
		TArray<UNotificationWidget*> Toasts;
		if (FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false))
		{
			for (UUserWidget* Widget : Layers->GetWidgets())
			{
				if (UNotificationWidget* Toast = Cast<UNotificationWidget>(Widget))
				{
					Toasts.Add(Toast);
				}
			}
		}
		return Toasts;
	}

	/** A style table built here, with the rows given as JSON; kept alive by the test. */
	UDataTable* UseStyleTable(const FString& RowsJson)
	{
		UDataTable* Table = NewObject<UDataTable>(GetTransientPackage(), FName(TEXT("DT_TestNotificationStyles")));
		// The row struct has to be set before the import, which uses it to read the JSON fields.
		// The import returns a list of problems, so an empty list means that it worked.
		Table->RowStruct = FNotificationStyle::StaticStruct();
		EXPECT_TRUE(Table->CreateTableFromJSONString(RowsJson).IsEmpty());
		// The settings refer to the table only softly, which does not protect it from garbage
		// collection. This strong pointer does.
		TestTable.Reset(Table);
		Settings->NotificationStyles = TSoftObjectPtr<UDataTable>(Table);
		return Table;
	}

	TUniquePtr<FEngineTestHarness> Harness;
	UHVProjectSettings* Settings = nullptr;
	UNotificationSubsystem* Subsystem = nullptr;
	TSubclassOf<UObject> SavedWidgetClass;
	TSoftObjectPtr<UDataTable> SavedStyles;
	TStrongObjectPtr<UDataTable> TestTable;
};

// The path of the object drawn by the toast's icon, or an empty string if the toast, its image or
// the brush's resource is missing. Tests compare only the end of the path, so they do not depend
// on the folder.
FString IconPath(const UNotificationWidget* Toast)
{
	const UObject* Resource = Toast && Toast->IconImage ? Toast->IconImage->GetBrush().GetResourceObject() : nullptr;
	return Resource ? Resource->GetPathName() : FString();
}
} // namespace

// Follows each toast through its whole life. For Info with 4 s it is open at 3.875 s, closing at
// 4.0 s, still on screen at 4.125 s and gone at 4.25 s, which is the duration plus the intro
// length.
TEST_F(Notifications, EachTypeShowsItsStyleRowAndLeavesAfterItsDuration)
{
	OpenEntryMap();
	struct FCase
	{
		ENotificationType Type;
		float Duration;
		const TCHAR* Icon;
		FLinearColor Color;
		const TCHAR* Sound;
	};
	const FCase Cases[] = {
		{ENotificationType::Info, 4.0f, TEXT("T_Notification_Info"), FLinearColor(0.0529f, 0.2140f, 0.6038f, 1.0f), nullptr},
		{ENotificationType::Success, 3.0f, TEXT("T_Notification_Success"), FLinearColor(0.0318f, 0.3880f, 0.0953f, 1.0f), nullptr},
		{ENotificationType::Warning, 5.0f, TEXT("T_Notification_Warning"), FLinearColor(0.8148f, 0.4342f, 0.0f, 1.0f), TEXT("S_Notification_Warning")},
		{ENotificationType::Error, 2.0f, TEXT("T_Notification_Error"), FLinearColor(0.5711f, 0.0091f, 0.0823f, 1.0f), TEXT("S_Notification_Error")},
	};
	for (const FCase& Case : Cases)
	{
		const FString Type = UEnum::GetValueAsString(Case.Type);
		// Emptied for each case, so that the count below belongs to this toast alone.
		UGameplayStatics::GetPlayedSounds().Reset();
		const FString Message = FString::Printf(TEXT("%s: Çizim kaydedildi"), *Type);
		// Held weakly, since a toast that has left the viewport may be garbage collected. The last
		// check of the case therefore accepts either a dead pointer or a toast that is off screen.
		TWeakObjectPtr<UNotificationWidget> Toast = Subsystem->ShowNotificationWidget(Case.Type, Message, Case.Duration);
		ASSERT_TRUE(Toast.IsValid()) << Type;
		EXPECT_TRUE(Toast->IsInViewport()) << Type;
		EXPECT_TRUE(Toast->GetClass()->GetPathName().EndsWith(TEXT("WBP_Notification_C"))) << Type << ": the class the project settings name";
		EXPECT_TEXT(Toast->MessageText->GetText().ToString(), Message);
		EXPECT_EQ(Toast->BackgroundBorder->BrushColor, Case.Color) << Type;
		// The dot in front makes the whole object name match, not just its ending.
		EXPECT_TRUE(IconPath(Toast.Get()).EndsWith(FString(TEXT(".")) + Case.Icon)) << Type << ": " << IconPath(Toast.Get());
		const UTexture2D* Icon = Cast<UTexture2D>(Toast->IconImage->GetBrush().GetResourceObject());
		ASSERT_NE(Icon, nullptr) << Type;
		EXPECT_EQ(Icon->GetSizeX(), 24);
		const TArray<FString>& Played = UGameplayStatics::GetPlayedSounds();
		if (Case.Sound)
		{
			ASSERT_EQ(Played.Num(), 1) << Type;
			EXPECT_TRUE(Played[0].EndsWith(Case.Sound)) << Type;
		}
		else
		{
			EXPECT_TRUE(Played.IsEmpty()) << Type << ": a row without a sound is silent";
		}

		Advance(Case.Duration - Frame);
		ASSERT_TRUE(Toast.IsValid());
		EXPECT_TRUE(Toast->IsInViewport()) << Type;
		EXPECT_FALSE(Toast->IsClosing()) << Type;
		Advance(Frame);
		EXPECT_TRUE(Toast->IsClosing()) << Type << ": the outro starts when the time is up";
		EXPECT_TRUE(Toast->IsInViewport()) << Type << ": and plays before the toast goes";
		Advance(IntroSeconds - Frame);
		EXPECT_TRUE(Toast->IsInViewport()) << Type;
		Advance(Frame);
		EXPECT_FALSE(Toast.IsValid() && Toast->IsInViewport()) << Type << ": gone once the intro has played backwards";
	}
	EXPECT_TRUE(ToastsOnScreen().IsEmpty());
}

TEST_F(Notifications, ErrorShortcutShowsAnErrorToastForTwoSeconds)
{
	OpenEntryMap();
	HVUtils::NotifyError(Harness->GetPlayerController(), TEXT("Proje kaydedilemedi"));
	// The toast is looked up in the viewport, where it has to be the only one.
	TArray<UNotificationWidget*> Toasts = ToastsOnScreen();
	ASSERT_EQ(Toasts.Num(), 1);
	TWeakObjectPtr<UNotificationWidget> Toast = Toasts[0];
	EXPECT_TEXT(Toast->MessageText->GetText().ToString(), TEXT("Proje kaydedilemedi"));
	EXPECT_TRUE(IconPath(Toast.Get()).EndsWith(TEXT("T_Notification_Error")));
	Advance(2.0 - Frame);
	EXPECT_FALSE(Toast->IsClosing());
	Advance(Frame);
	EXPECT_TRUE(Toast->IsClosing());
	Advance(IntroSeconds);
	EXPECT_TRUE(ToastsOnScreen().IsEmpty());

	// An object outside any world has nobody to show it to.
	HVUtils::NotifyError(Settings, TEXT("nowhere"));
	EXPECT_TRUE(ToastsOnScreen().IsEmpty());
}

TEST_F(Notifications, ToastsSitThirtyUnitsFromTheBottomRightCorner)
{
	OpenEntryMap();
	struct FCase
	{
		FIntPoint Size;
		float Scale;
	};
	const FCase Cases[] = {
		{FIntPoint(1920, 1080), 1.0f},
		{FIntPoint(1920, 1080), 2.0f},
		{FIntPoint(1280, 720), 1.5f},
	};
	for (const FCase& Case : Cases)
	{
		SetViewport(Case.Size, Case.Scale);
		Advance(Frame);
		const FString Row = FString::Printf(TEXT("%dx%d at %g"), Case.Size.X, Case.Size.Y, Case.Scale);
		// A duration of 0 keeps the toast up while frames pass, so it has to be removed by hand at
		// the end of the case.
		UNotificationWidget* Toast = Subsystem->ShowNotificationWidget(ENotificationType::Info, TEXT("Yerleşim"), 0.0f);
		ASSERT_NE(Toast, nullptr) << Row;
		const FVector2D Desired = Toast->GetDesiredSize();
		EXPECT_GT(Desired.X, 0.0) << Row;
		EXPECT_GT(Desired.Y, 0.0) << Row;
		// Read before a frame has passed: the toast has its place as soon as the call returns.
		const FMargin& Offsets = Toast->GetViewportPlacement().Offsets;
		// The tolerance is for scales that do not divide evenly, such as 1280 / 1.5 = 853.33
		// units.
		EXPECT_NEAR(Offsets.Left, Case.Size.X / Case.Scale - Desired.X - 30.0, 1e-3) << Row;
		EXPECT_NEAR(Offsets.Top, Case.Size.Y / Case.Scale - Desired.Y - 30.0, 1e-3) << Row;

		// On screen, in pixels, the margin is scaled like everything else.
		Advance(Frame);
		const FGeometry& Geometry = Toast->GetCachedGeometry();
		const FVector2D BottomRight = Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize();
		EXPECT_NEAR(BottomRight.X, Case.Size.X - 30.0 * Case.Scale, 0.5) << Row;
		EXPECT_NEAR(BottomRight.Y, Case.Size.Y - 30.0 * Case.Scale, 0.5) << Row;
		Toast->RemoveFromParent();
	}
}

TEST_F(Notifications, SeveralToastsStackAtOnePlaceTheLatestOnTop)
{
	OpenEntryMap();
	TArray<TWeakObjectPtr<UNotificationWidget>> Toasts;
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Toasts.Add(Subsystem->ShowNotificationWidget(ENotificationType::Success, TEXT("Kaydedildi"), 2.0f));
		ASSERT_TRUE(Toasts.Last().IsValid());
		// Spaces the toasts half a second apart, so that their ends can be told apart below.
		Advance(0.5);
	}
	const TArray<UNotificationWidget*> OnScreen = ToastsOnScreen();
	ASSERT_EQ(OnScreen.Num(), 3);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_EQ(OnScreen[Index], Toasts[Index].Get()) << "drawn in the order shown, so the latest is on top";
		EXPECT_EQ(Toasts[Index]->GetViewportPlacement().Offsets.Left, Toasts[0]->GetViewportPlacement().Offsets.Left);
		EXPECT_EQ(Toasts[Index]->GetViewportPlacement().Offsets.Top, Toasts[0]->GetViewportPlacement().Offsets.Top);
	}

	// Each leaves on its own clock: shown at 0, 0.5 and 1.0 s, gone at 2.25, 2.75 and 3.25 s.
	Advance(0.75);
	// The loop ended at 1.5 s, so it is now 2.25 s: the first toast has had its 2 s and its outro
	// of 0.25 s.
	EXPECT_EQ(ToastsOnScreen().Num(), 2);
	EXPECT_FALSE(ToastsOnScreen().Contains(Toasts[0].Get()));
	Advance(0.5);
	EXPECT_EQ(ToastsOnScreen().Num(), 1);
	Advance(0.5);
	EXPECT_TRUE(ToastsOnScreen().IsEmpty());
}

// Takes away one thing at a time that a toast needs. Each time the call has to return null and put
// nothing on screen. A missing icon is the exception, as the toast still shows without it.
TEST_F(Notifications, MissingPiecesEndTheCallQuietly)
{
	// No map yet: no world and no controller to own a toast.
	EXPECT_EQ(Subsystem->ShowNotificationWidget(ENotificationType::Info, TEXT("early"), 1.0f), nullptr);
	OpenEntryMap();

	// A table without a "Warning" row shows no warnings and still shows the others.
	const TCHAR* const Rows = uR"json([{"Name": "Info", "Color": "(R=1,G=0,B=0,A=1)"}, {"Name": "Error", "Color": "(R=0,G=0,B=1,A=1)"}])json";
	UseStyleTable(Rows);
	EXPECT_EQ(Subsystem->ShowNotificationWidget(ENotificationType::Warning, TEXT("w"), 1.0f), nullptr);
	UNotificationWidget* Info = Subsystem->ShowNotificationWidget(ENotificationType::Info, TEXT("i"), 1.0f);
	ASSERT_NE(Info, nullptr);
	// Red comes from the table built here. The project's own Info row is blue, so this also shows
	// that the replaced table is in use.
	EXPECT_EQ(Info->BackgroundBorder->BrushColor, FLinearColor(1, 0, 0, 1));
	EXPECT_TRUE(IconPath(Info).IsEmpty()) << "a row without an icon clears the image";
	// Removed so that the check for an empty screen at the end covers just the calls that returned
	// null.
	Info->RemoveFromParent();

	// No table, or a widget class that is not a toast.
	Settings->NotificationStyles = TSoftObjectPtr<UDataTable>();
	EXPECT_EQ(Subsystem->ShowNotificationWidget(ENotificationType::Info, TEXT("i"), 1.0f), nullptr);
	// The good table goes back first, so that the widget class is the only thing wrong in the
	// calls that follow.
	Settings->NotificationStyles = SavedStyles;
	Settings->NotificationWidgetClass = UUserWidget::StaticClass();
	EXPECT_EQ(Subsystem->ShowNotificationWidget(ENotificationType::Info, TEXT("i"), 1.0f), nullptr);
	Settings->NotificationWidgetClass = nullptr;
	EXPECT_EQ(Subsystem->ShowNotificationWidget(ENotificationType::Info, TEXT("i"), 1.0f), nullptr);
	EXPECT_TRUE(ToastsOnScreen().IsEmpty());
}

TEST_F(Notifications, TheLayoutBindsItsChildrenAndPlaysItsIntroBothWays)
{
	OpenEntryMap();
	TWeakObjectPtr<UNotificationWidget> Toast = Subsystem->ShowNotificationWidget(ENotificationType::Info, TEXT("hello"), 1.0f);
	ASSERT_TRUE(Toast.IsValid());
	ASSERT_NE(Toast->IconImage, nullptr);
	ASSERT_NE(Toast->MessageText, nullptr);
	ASSERT_NE(Toast->BackgroundBorder, nullptr);
	ASSERT_NE(Toast->Anim_Intro, nullptr);
	EXPECT_FLOAT_EQ(Toast->Anim_Intro->GetEndTime() - Toast->Anim_Intro->GetStartTime(), IntroSeconds);
	EXPECT_TRUE(Toast->IsAnimationPlaying(Toast->Anim_Intro));
	// No frame has passed yet, so the toast must already start out faint instead of flashing up at
	// full opacity.
	EXPECT_LT(Toast->BackgroundBorder->GetRenderOpacity(), 0.5f) << "fades in";

	Advance(IntroSeconds);
	EXPECT_FLOAT_EQ(Toast->BackgroundBorder->GetRenderOpacity(), 1.0f);
	EXPECT_FALSE(Toast->IsAnimationPlaying(Toast->Anim_Intro));
	// Brings the clock to 0.875 s: 0.25 s of intro and 0.625 s here. The next frame reaches the
	// full second and starts the outro.
	Advance(1.0 - IntroSeconds - Frame);
	EXPECT_FALSE(Toast->IsClosing());
	Advance(Frame);
	EXPECT_TRUE(Toast->IsClosing());
	// The outro is the intro animation again, so no second animation is expected in the layout.
	EXPECT_TRUE(Toast->IsAnimationPlaying(Toast->Anim_Intro));
	EXPECT_LT(Toast->BackgroundBorder->GetRenderOpacity(), 1.0f) << "fades out the way it came";
	// Together with the check above this places the opacity strictly between 0 and 1: the fade has
	// begun by the end of the closing frame but is not finished.
	EXPECT_GT(Toast->BackgroundBorder->GetRenderOpacity(), 0.0f);
	Advance(Frame);
	EXPECT_TRUE(Toast->IsInViewport()) << "removed only once the whole intro length has passed";
	Advance(Frame);
	EXPECT_FALSE(Toast.IsValid() && Toast->IsInViewport());
}

TEST_F(Notifications, DurationsOfZeroStayAndToastsWithoutIntroLeaveAtOnce)
{
	OpenEntryMap();
	TWeakObjectPtr<UNotificationWidget> Lasting = Subsystem->ShowNotificationWidget(ENotificationType::Info, TEXT("stays"), 0.0f);
	// A negative duration has to act like 0 and set no end.
	TWeakObjectPtr<UNotificationWidget> Negative = Subsystem->ShowNotificationWidget(ENotificationType::Info, TEXT("stays too"), -1.0f);
	ASSERT_TRUE(Lasting.IsValid() && Negative.IsValid());
	Advance(60.0);
	EXPECT_TRUE(Lasting->IsInViewport());
	EXPECT_TRUE(Negative->IsInViewport());
	// Closing it by hand plays the outro once, however often it is asked.
	Lasting->StartOutro();
	Lasting->StartOutro();
	Advance(IntroSeconds - Frame);
	EXPECT_TRUE(Lasting->IsInViewport());
	// Asked again one frame before the end. If this restarted the outro, the toast would still be
	// on screen after the next frame.
	Lasting->StartOutro();
	Advance(Frame);
	EXPECT_FALSE(Lasting.IsValid() && Lasting->IsInViewport());
	Negative->RemoveFromParent();

	// The native class has no layout: no children to fill and no intro, so it goes the moment its time is up.
	Settings->NotificationWidgetClass = UNotificationWidget::StaticClass();
	TWeakObjectPtr<UNotificationWidget> Plain = Subsystem->ShowNotificationWidget(ENotificationType::Warning, TEXT("plain"), 1.0f);
	ASSERT_TRUE(Plain.IsValid());
	EXPECT_EQ(Plain->Anim_Intro, nullptr);
	// The list was emptied in SetUp and the two Info toasts above are silent, so the one sound is
	// this warning's.
	EXPECT_EQ(UGameplayStatics::GetPlayedSounds().Num(), 1) << "the sound does not need the layout";
	Advance(1.0 - Frame);
	EXPECT_TRUE(Plain->IsInViewport());
	Advance(Frame);
	// Gone at 1.0 s exactly, without the 0.25 s that an outro would add.
	EXPECT_FALSE(Plain.IsValid() && Plain->IsInViewport());
}

TEST_F(Notifications, AToastTakenAwayEarlyLeavesNothingBehind)
{
	OpenEntryMap();
	TWeakObjectPtr<UNotificationWidget> Toast = Subsystem->ShowNotificationWidget(ENotificationType::Error, TEXT("gone"), 1.0f);
	ASSERT_TRUE(Toast.IsValid());
	Toast->RemoveFromParent();
	// Runs well past 1.25 s, when the toast would have left by itself, so anything still waiting
	// on its time would have come due.
	Advance(3.0);
	EXPECT_TRUE(ToastsOnScreen().IsEmpty());
	EXPECT_FALSE(Toast.IsValid() && Toast->IsInViewport());

	// Taken away while its outro plays.
	Toast = Subsystem->ShowNotificationWidget(ENotificationType::Error, TEXT("gone"), 1.0f);
	// Stops at the start of the outro, so the removal below falls in the middle of it and the next
	// second runs past its planned end.
	Advance(1.0);
	ASSERT_TRUE(Toast.IsValid() && Toast->IsClosing());
	Toast->RemoveFromParent();
	Advance(1.0);
	EXPECT_TRUE(ToastsOnScreen().IsEmpty());
}

// The viewport is 960 x 540 units at scale 2, so the left edge is 960 - 300 - 30 = 630 and the top
// is 540 - 80 - 30 = 430. These are whole numbers, so the test can compare exactly.
TEST_F(Notifications, AToastOfThreeHundredByEightyAtDoubleScaleSitsAt630By430)
{
	OpenEntryMap();
	SetViewport(FIntPoint(1920, 1080), 2.0f);
	Settings->NotificationWidgetClass = UFixedSizeTestToast::StaticClass();
	UNotificationWidget* Toast = Subsystem->ShowNotificationWidget(ENotificationType::Info, TEXT("fixed"), 0.0f);
	ASSERT_NE(Toast, nullptr);
	EXPECT_EQ(Toast->GetDesiredSize(), FVector2D(300, 80));
	EXPECT_EQ(Toast->GetViewportPlacement().Offsets.Left, 630.0f);
	EXPECT_EQ(Toast->GetViewportPlacement().Offsets.Top, 430.0f);
	Advance(Frame);
	const FGeometry& Geometry = Toast->GetCachedGeometry();
	// The same place in pixels, with each unit doubled: 630 x 430 becomes 1260 x 860, and the size
	// 300 x 80 becomes 600 x 160.
	EXPECT_EQ(Geometry.GetAbsolutePosition(), FVector2D(1260, 860));
	EXPECT_EQ(Geometry.GetAbsoluteSize(), FVector2D(600, 160));
}

TEST_F(Notifications, ToastsStillOnScreenWhenTheEngineStopsGoQuietly)
{
	OpenEntryMap();
	ASSERT_NE(Subsystem->ShowNotificationWidget(ENotificationType::Info, TEXT("timed"), 5.0f), nullptr);
	ASSERT_NE(Subsystem->ShowNotificationWidget(ENotificationType::Warning, TEXT("lasting"), 0.0f), nullptr);
	// Leaves one toast with 4 s still to run and one without an end, so the shutdown meets both
	// kinds.
	Advance(1.0);
	// The viewport lets go of them after the world has gone: their clean-up must not reach for it.
	Harness->Shutdown();
}

TEST_F(Notifications, ToastsShowAtZOrderOneHundred)
{
	OpenEntryMap();
	APlayerController* Player = Harness->GetPlayerController();
	TStrongObjectPtr<UUserWidget> Below(CreateWidget<UUserWidget>(Player, UUserWidget::StaticClass()));
	TStrongObjectPtr<UUserWidget> Above(CreateWidget<UUserWidget>(Player, UUserWidget::StaticClass()));
	TStrongObjectPtr<UUserWidget> Level(CreateWidget<UUserWidget>(Player, UUserWidget::StaticClass()));
	// Added out of order, 101 before 99, so the expected list can only come from the Z order and
	// not from the order of adding.
	Above->AddToViewport(101);
	Below->AddToViewport(99);
	// Shares the toast's Z order but is added first, which settles how equals are ordered: the
	// later one is drawn on top.
	Level->AddToViewport(100);
	UNotificationWidget* Toast = Subsystem->ShowNotificationWidget(ENotificationType::Info, TEXT("layer"), 1.0f);
	ASSERT_NE(Toast, nullptr);
	FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
	ASSERT_NE(Layers, nullptr);
	// The entry map's own screen sits at the bottom, at 0.
	const AHVEntryGameMode* Mode = Cast<AHVEntryGameMode>(UGameplayStatics::GetGameMode(Harness->GetWorld()));
	ASSERT_TRUE(Mode && Mode->EntryScreen);
	const TArray<UUserWidget*> Expected = {Mode->EntryScreen.Get(), Below.Get(), Level.Get(), Toast, Above.Get()};
	EXPECT_EQ(Layers->GetWidgets(), Expected) << "above what sits below 100, over an earlier widget at 100, under what sits above";
}
