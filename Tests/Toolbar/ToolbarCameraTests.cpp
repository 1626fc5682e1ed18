/*
 * Checks the camera side of the toolbar: screenshots, aspect ratio and size, focus, quality
 * levels, renders and picking modes. A screenshot is followed from the button through the engine's
 * screenshot request to the PNG on disk, and the view settings changed for it are compared before
 * and after. Console variables and the screenshot request are global to the process, so the tests
 * compare with values read at their start instead of fixed defaults. The remaining tests click
 * buttons, call handlers or broadcast delegates and read the button states, view models and user
 * settings that result.
 */
#include "CoreMinimal.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/CanvasPanel.h"
#include "Components/Slider.h"
#include "ViewModels/MaterialPickerViewModel.h"
#include "Core/HVGameUserSettings.h"
#include "UObject/UnrealType.h"
#include "Components/TextBlock.h"
#include "GUI/Base/NotificationWidget.h"
#include "GUI/Base/OptionButton.h"
#include "HAL/IConsoleManager.h"
#include "IImageWrapper.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "ViewportFrameRenderer.h"
#include "ToolbarTestFixture.h"

namespace
{
class FToolbarCameraTest : public FToolbarTest
{
protected:
	// FindConsoleVariable returns null for an unregistered name, so both helpers need the
	// renderer's variables to exist already.
	static float Sharpen() { return IConsoleManager::Get().FindConsoleVariable(TEXT("r.Tonemapper.Sharpen"))->GetFloat(); }
	static int32 MotionBlur() { return IConsoleManager::Get().FindConsoleVariable(TEXT("r.MotionBlurQuality"))->GetInt(); }

	/** A 16:9 screenshot of size index 1 set up on the toolbar, taken at 14:05:09 on 3 May 2026. */
	void TakeScreenshotAtFixedTime()
	{
		// The clock has to be set before the click, because the file name carries the time:
		// 14:05:09 becomes 14-05-09.
		FProcessClock::UseSimulatedTime(FDateTime(2026, 5, 3, 14, 5, 9).GetTicks(), 0);
		FViewportFrameRenderer::RegisterEngineHooks();
		UGUIDrawingTools* Tools = Toolbar();
		Tools->Set3DMode();
		Tools->OnAspectRatio16_9Clicked();
		ASSERT_EQ(Tools->CurrentAspectRatio, EAspectRatio::AR_16_9);
		// The second button picks size index 1, which at 16:9 gives 3840 by 2160. The order
		// matters, as the next call requests the picture with the size chosen so far.
		Tools->OnScreenshotButton2Clicked();
		Tools->OnScreenshotButtonClicked();
	}

	TArray<FString> ToastTexts()
	{
		TArray<UUserWidget*> Found;
		// The last argument limits the search to top-level widgets, so a toast nested inside
		// another widget would not be found.
		UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Harness->GetWorld(), Found, UNotificationWidget::StaticClass(), true);
		TArray<FString> Texts;
		for (UUserWidget* Widget : Found)
		{
			const UNotificationWidget* Toast = Cast<UNotificationWidget>(Widget);
			if (Toast && Toast->MessageText)
			{
				Texts.Add(Toast->MessageText->GetText().ToString());
			}
		}
		return Texts;
	}
};
} // namespace

TEST_F(FToolbarCameraTest, AScreenshotIsARenderedPngInTheProjectsFolderAndTheViewComesBack)
{
	// These two conditions fix the folders in Expected: without a login the user folder is
	// DefaultUser, and an empty name gives the project folder Untitled.
	ASSERT_FALSE(Auth->IsLoggedIn());
	ASSERT_EQ(Projects->DetermineProjectName(FString()), FString(TEXT("Untitled")));
	const float SharpenBefore = Sharpen();
	const int32 BlurBefore = MotionBlur();
	TakeScreenshotAtFixedTime();
	const FString Expected = DocumentsDir() / TEXT("Tarvonel/DefaultUser/Untitled/Untitled_2026-05-03_14-05-09_3840x2160.png");
	// Between the click and the next frame the request is pending and the view is in its picture
	// state: sharpening 1, motion blur 0, light icons hidden.
	ASSERT_TRUE(FScreenshotRequest::IsScreenshotRequested());
	EXPECT_FSTR(FScreenshotRequest::GetFilename(), Expected);
	EXPECT_EQ(Sharpen(), 1.0f);
	EXPECT_EQ(MotionBlur(), 0);
	EXPECT_TRUE(Toolbar()->HideLightIconsButton->IsWidgetSelected()) << "the icons stay out of the picture";

	TickFrame();
	ASSERT_FALSE(FScreenshotRequest::IsScreenshotRequested()) << "the renderer takes the picture at the end of the frame";
	TArray<uint8> Png;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Png, *Expected));
	IImageWrapperModule& Images = IImageWrapperModule::Get();
	TSharedPtr<IImageWrapper> Reader = Images.CreateImageWrapper(EImageFormat::PNG);
	// Decoding fails on data that is no PNG, so this tests the content of the file and not just
	// that it exists.
	ASSERT_TRUE(Reader.IsValid() && Reader->SetCompressed(Png.GetData(), Png.Num()));
	EXPECT_EQ(Reader->GetWidth(), 3840);
	EXPECT_EQ(Reader->GetHeight(), 2160);
	EXPECT_EQ(Sharpen(), SharpenBefore);
	EXPECT_EQ(MotionBlur(), BlurBefore);
	EXPECT_FALSE(Toolbar()->HideLightIconsButton->IsWidgetSelected());
}

TEST_F(FToolbarCameraTest, AScreenshotTheEngineNeverReportsGivesTheViewBackAfterTheTimeOut)
{
	const float SharpenBefore = Sharpen();
	const int32 BlurBefore = MotionBlur();
	Toolbar()->Set3DMode();
	// Opens a panel so that the time-out has something to close, which the check of
	// ActiveBottomPanel relies on.
	Toolbar()->ScreenshotPanelButtonClicked();
	Toolbar()->OnScreenshotButtonClicked();
	// The request is lost before a renderer could take it.
	FScreenshotRequest::Reset();
	// One second before the limit the picture state must still hold. Two more seconds end one
	// second past the limit, so neither check rests on the exact moment.
	AdvanceSeconds(UGUIDrawingTools::ScreenshotTimeoutSeconds - 1.0);
	EXPECT_EQ(Sharpen(), 1.0f);
	AdvanceSeconds(2.0);
	EXPECT_EQ(Sharpen(), SharpenBefore);
	EXPECT_EQ(MotionBlur(), BlurBefore);
	EXPECT_FALSE(Toolbar()->HideLightIconsButton->IsWidgetSelected());
	EXPECT_EQ(Toolbar()->ActiveBottomPanel, nullptr) << "the screenshot's end closes the open panel";
	// The delegate is shared by the whole process, so a handler left bound would react to a later,
	// unrelated request.
	EXPECT_FALSE(FScreenshotRequest::OnScreenshotRequestProcessed().IsBound());
}

TEST_F(FToolbarCameraTest, ProjectAndUserNamesStayOneFolderInsideTheDocuments)
{
	struct FCase
	{
		const TCHAR* Name;
		const TCHAR* Safe;
	};
	// Slashes, backslashes, quotes and equals signs become underscores and leading dots are
	// dropped, so ../x ends as _x. When nothing is left, as with .. or an empty name, the second
	// argument is used. Spaces, brackets, hyphens and inner dots stay.
	const FCase Cases[] = {
		{TEXT("Untitled"), TEXT("Untitled")},
		{TEXT("../x"), TEXT("_x")},
		{TEXT(".."), TEXT("Untitled")},
		{TEXT("Room \"A\" filename=/etc/x"), TEXT("Room _A_ filename__etc_x")},
		{TEXT("a\\b"), TEXT("a_b")},
		{TEXT(".hidden"), TEXT("hidden")},
		{TEXT("Kitchen (v2) - final.1"), TEXT("Kitchen (v2) - final.1")},
		{TEXT(""), TEXT("Untitled")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_FSTR(UGUIDrawingTools::MakeSafeFileNamePart(Case.Name, TEXT("Untitled")), Case.Safe) << "from \"" << FStringToUTF8(Case.Name) << "\"";
	}
	// A name of 200 letters comes back at exactly the maximum length, so a long name is cut and
	// not replaced by the fallback.
	EXPECT_EQ(UGUIDrawingTools::MakeSafeFileNamePart(FString::ChrN(200, TEXT('a')), TEXT("Untitled")).Len(), UGUIDrawingTools::MaxFileNamePartChars);

	// By the same rules the slashes and the quote turn into underscores, giving .._.._x_ y, and
	// dropping the leading dots leaves _.._x_ y.
	Projects->CurrentLevelName = TEXT("../../x\" y");
	Toolbar()->OnScreenshotButtonClicked();
	const FString Path = FScreenshotRequest::GetFilename();
	const FString Folder = DocumentsDir() / TEXT("Tarvonel/DefaultUser/");
	EXPECT_TRUE(Path.StartsWith(Folder)) << FStringToUTF8(Path);
	TArray<FString> Segments;
	// What follows the user folder must split into two parts, the project folder and the file. A
	// slash surviving in the project name would give more.
	Path.Mid(Folder.Len()).ParseIntoArray(Segments, TEXT("/"));
	ASSERT_EQ(Segments.Num(), 2) << FStringToUTF8(Path);
	EXPECT_FSTR(Segments[0], TEXT("_.._x_ y")) << "one folder of its own, never a step up";
	EXPECT_TRUE(Segments[1].StartsWith(TEXT("_.._x_ y_"))) << FStringToUTF8(Path);
	EXPECT_FALSE(Path.Contains(TEXT("\""))) << FStringToUTF8(Path);
	TickFrame();
}

TEST_F(FToolbarCameraTest, TheFocusSliderRunsTheApertureAndObjectFocusOffResetsToManual)
{
	UGUIDrawingTools* Tools = Toolbar();
	USpectatorPawnViewModel* ViewModel = Tools->SpectatorPawnViewModel;
	ASSERT_NE(ViewModel, nullptr);
	struct FCase
	{
		float Slider;
		float Aperture;
	};
	// The aperture falls in a straight line from 22 at slider 0 to 1.2 at slider 10, a step of
	// 2.08 per unit: 22 - 5 * 2.08 = 11.6 in the middle.
	for (const FCase& Case : {FCase{0.0f, 22.0f}, FCase{5.0f, 11.6f}, FCase{10.0f, 1.2f}})
	{
		// Broadcasting does not move the slider itself, so the value read below comes from the way
		// back through the view model: aperture 11.6 has to map to 5 again.
		Tools->FocusStrengthSpinBox->OnValueChanged.Broadcast(Case.Slider);
		EXPECT_NEAR(ViewModel->GetFloatValue(1), Case.Aperture, 1e-4) << "slider " << Case.Slider;
		EXPECT_NEAR(Tools->FocusStrengthSpinBox->GetValue(), Case.Slider, 1e-4) << "the listener shows the aperture back";
	}

	FCameraFocusSettings Tracking;
	Tracking.FocusMethod = ECameraFocusMethod::Tracking;
	// 250 differs from the distance set by the reset, so the last checks can tell a reset from a
	// value left alone.
	Tracking.ManualFocusDistance = 250.0f;
	ViewModel->SetFocusSettings(Tracking);
	EXPECT_TRUE(Tools->ObjectFocusButton->IsWidgetSelected());
	// A real click toggles the button before the handler runs. The direct call skips that step, so
	// the test switches the button off by hand first.
	Tools->ObjectFocusButton->SetSelected(false);
	Tools->OnObjectFocusClicked();
	EXPECT_EQ(ViewModel->FocusSettings.FocusMethod, ECameraFocusMethod::Manual);
	EXPECT_EQ(ViewModel->FocusSettings.ManualFocusDistance, 100000.0f);
	EXPECT_FALSE(Tools->bIsPickingMode);
}

TEST_F(FToolbarCameraTest, AspectRatioAndSizeButtonsKeepOneSelection)
{
	UGUIDrawingTools* Tools = Toolbar();
	Tools->OnAspectRatio4_3Clicked();
	EXPECT_TRUE(Tools->AspectRatio4_3Button->IsWidgetSelected());
	Tools->OnAspectRatio1_1Clicked();
	EXPECT_FALSE(Tools->AspectRatio4_3Button->IsWidgetSelected());
	EXPECT_TRUE(Tools->AspectRatio1_1Button->IsWidgetSelected());
	Tools->OnAspectRatio1_1Clicked();
	EXPECT_TRUE(Tools->AspectRatio1_1Button->IsWidgetSelected()) << "the current ratio stays selected";
	EXPECT_EQ(Tools->CurrentAspectRatio, EAspectRatio::AR_1_1);

	Tools->OnScreenshotButton4Clicked();
	EXPECT_EQ(Tools->ScreenshotSizeIndex, 3);
	EXPECT_TRUE(Tools->ScreenshotButton4->IsWidgetSelected());
	Tools->OnScreenshotButton1Clicked();
	EXPECT_FALSE(Tools->ScreenshotButton4->IsWidgetSelected());
	EXPECT_TRUE(Tools->ScreenshotButton1->IsWidgetSelected());
	// Index 3 is the one the fourth button sets. The lookup is static and takes both inputs as
	// arguments, so the first button being selected now does not matter.
	EXPECT_EQ(USpectatorPawnViewModel::GetResolutionForAspectRatio(EAspectRatio::AR_1_1, 3), FVector2D(4096.0, 4096.0));
}

TEST_F(FToolbarCameraTest, QualityButtonsFollowTheLevelAndAutoStaysAuto)
{
	UGUIDrawingTools* Tools = Toolbar();
	EXPECT_EQ(Tools->CurrentQualityLevel, 3);
	Tools->OnLowQualityClicked();
	EXPECT_EQ(Tools->CurrentQualityLevel, 0);
	EXPECT_TRUE(Tools->LowQualityButton->IsWidgetSelected());
	EXPECT_FALSE(Tools->EpicQualityButton->IsWidgetSelected());
	// The choice has to reach the user settings as well, not just the toolbar's own level.
	EXPECT_EQ(UHVGameUserSettings::Get()->GetOverallScalabilityLevel(), 0);
	Tools->OnAutoQualityClicked();
	// 5 stands for auto, so the auto button stays lit instead of the button of a concrete level.
	EXPECT_EQ(Tools->CurrentQualityLevel, 5);
	EXPECT_TRUE(Tools->AutoQualityButton->IsWidgetSelected());
	EXPECT_FALSE(Tools->LowQualityButton->IsWidgetSelected());
}

TEST_F(FToolbarCameraTest, TheStoredQualityLevelPicksItsButtonAtSetUp)
{
	UClass* Layout = LoadClass<UUserWidget>(nullptr, ToolbarLayout);
	ASSERT_NE(Layout, nullptr);
	UHVGameUserSettings* Settings = UHVGameUserSettings::Get();
	struct FCase
	{
		int32 Stored;
		int32 Shown;
		int32 Applies;
	};
	// A stored -1 is a custom level: it is shown as 3 and applied once, after which the settings
	// hold 3 too. The stored levels 0 and 3 are taken as they are, without an apply.
	for (const FCase& Case : {FCase{-1, 3, 1}, FCase{0, 0, 0}, FCase{3, 3, 0}})
	{
		// The stored value as the settings file gives it; the setter would not take -1.
		const FProperty* Stored = UGameUserSettings::StaticClass()->FindPropertyByName(FName(TEXT("OverallScalabilityLevel")));
		// The value is written straight into the settings object through reflection, so the name
		// and the int32 type must match the engine's property.
		ASSERT_NE(Stored, nullptr);
		*Stored->ContainerPtrToValuePtr<int32>(Settings) = Case.Stored;
		// The settings object is shared by the cases and its counter runs on, so only the
		// difference belongs to this one.
		const int32 AppliedBefore = Settings->ApplySettingsCount;
		UGUIDrawingTools* Fresh = CreateWidget<UGUIDrawingTools>(PC(), Layout);
		Keep.Emplace(Fresh);
		Fresh->Initialize(PC());
		EXPECT_EQ(Fresh->CurrentQualityLevel, Case.Shown) << "stored " << Case.Stored;
		EXPECT_EQ(Settings->GetOverallScalabilityLevel(), Case.Shown) << "stored " << Case.Stored;
		EXPECT_EQ(Settings->ApplySettingsCount - AppliedBefore, Case.Applies) << "a custom level is replaced once; stored " << Case.Stored;
		// 3 is where the toolbar starts, so it changes no button; any other level moves the selection.
		EXPECT_EQ(Fresh->LowQualityButton->IsWidgetSelected(), Case.Shown == 0) << "stored " << Case.Stored;
		EXPECT_FALSE(Fresh->EpicQualityButton->IsWidgetSelected()) << "stored " << Case.Stored;
	}
}

TEST_F(FToolbarCameraTest, ASecondRenderIsIgnoredAndAFailedOneSaysSo)
{
	// The probe's log counts managers and requests, which shows that the second click adds
	// neither.
	UToolbarProbe* Probe = MakeProbe();
	Probe->OnScreenshotMRQButtonClicked();
	Probe->OnScreenshotMRQButtonClicked();
	EXPECT_EQ(Probe->Log.RenderManagersMade, 1);
	ASSERT_EQ(Probe->Log.RenderRequests.Num(), 1);
	// A render goes to the project folder directly under the root, while a screenshot has a user
	// folder in between.
	EXPECT_FSTR(Probe->Log.RenderRequests[0], FString::Printf(TEXT("Untitled_1920x1080 in %s, camera set"), *(DocumentsDir() / TEXT("Tarvonel/Untitled"))));

	// A failed render has to give up the active manager too, or the button would go on ignoring
	// clicks. The third click below proves that it does not.
	Probe->OnRenderFinished_Handler(false);
	EXPECT_EQ(Probe->ActiveRenderManager, nullptr);
	TickFrame();
	// The expected text comes from the string table itself, so rewording the entry does not break
	// the test.
	EXPECT_TRUE(ToastTexts().Contains(FText::FromStringTable(FName(TEXT("UI_Strings")), TEXT("ST_RENDER_FAILED")).ToString()));
	Probe->OnScreenshotMRQButtonClicked();
	EXPECT_EQ(Probe->Log.RenderRequests.Num(), 2) << "a render may start again once the last one ended";
}

TEST_F(FToolbarCameraTest, PickingModesOwnTheLeftButtonUntilTheyEnd)
{
	UGUIDrawingTools* Tools = Toolbar();
	ASSERT_NE(Tools->MaterialPickerViewModel, nullptr);
	// Picking is started on the view model and not on the button, which shows that the toolbar
	// follows the view model's state.
	Tools->MaterialPickerViewModel->SetPickingActive(true);
	EXPECT_TRUE(Tools->bIsPickingMode);
	EXPECT_TRUE(Tools->MaterialPickerButton->IsWidgetSelected());
	EXPECT_TRUE(PC()->bSkipClickSelection) << "a click picks instead of selecting";
	// A visible canvas takes the pointer events itself; once picking ends, SelfHitTestInvisible
	// lets them through to what lies beneath.
	EXPECT_EQ(Tools->CanvasPanel->GetVisibility(), ESlateVisibility::Visible);
	// A release over nothing ends the picking and leaves the selection alone.
	PC()->OnLeftMouseReleased.Broadcast();
	EXPECT_FALSE(Tools->bIsPickingMode);
	EXPECT_FALSE(Tools->MaterialPickerButton->IsWidgetSelected());
	EXPECT_FALSE(PC()->bSkipClickSelection);
	EXPECT_FALSE(Tools->MaterialPickerViewModel->IsPickingActive());
	EXPECT_EQ(Tools->CanvasPanel->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);

	Tools->Set3DMode();
	ClickOn(Tools->CameraFocusPanelButton);
	ClickOn(Tools->ObjectFocusButton);
	EXPECT_TRUE(Tools->ObjectFocusButton->IsWidgetSelected()) << "the toggle switches itself";
	EXPECT_TRUE(Tools->bIsPickingMode);
	// A right press cancels: the focus stays as it was.
	const ECameraFocusMethod Before = Tools->SpectatorPawnViewModel->FocusSettings.FocusMethod;
	// Cancelling differs from switching the button off: the latter resets the focus to manual,
	// while a cancel keeps the earlier method.
	PC()->OnRightMousePressed.Broadcast();
	EXPECT_FALSE(Tools->bIsPickingMode);
	EXPECT_FALSE(Tools->ObjectFocusButton->IsWidgetSelected());
	EXPECT_EQ(Tools->SpectatorPawnViewModel->FocusSettings.FocusMethod, Before);
}
