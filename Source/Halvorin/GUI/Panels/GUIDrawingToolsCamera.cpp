// The toolbar's camera, quality, screenshot, render, path-tracer and material-picking commands.
#include "GUI/Panels/GUIDrawingTools.h"

#include "CineCameraComponent.h"
#include "RenderManager.h"

#include "Components/CanvasPanel.h"
#include "Components/PrimitiveComponent.h"
#include "Misc/Paths.h"
#include "Components/Slider.h"
#include "Components/SpinBox.h"
#include "Actors/Materials/TextureAssignable.h"
#include "Components/MeshComponent.h"
#include "Core/HVGameUserSettings.h"
#include "Core/HVPlayerController.h"
#include "Core/HVSpectatorPawn.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "GUI/Base/GUITool.h"
#include "GUI/Base/OptionButton.h"
#include "HAL/FileManager.h"
#include "HAL/IConsoleManager.h"
#include "HAL/PlatformProcess.h"
#include "Kismet/KismetSystemLibrary.h"
#include "Managers/NotificationTypes.h"
#include "Projects/HVProjectSubsystem.h"
#include "TimerManager.h"
#include "UnrealClient.h"
#include "Utils/HVColorPickerUtils.h"
#include "ViewModels/MaterialPickerViewModel.h"
#include "Web/HVAuthSubsystem.h"

namespace
{
// The view model keys its change delegates and byte values by uint8, while the enum class needs an
// explicit cast. Every field access below goes through here.
constexpr uint8 FieldOf(ESpectatorPawnVMProp Field)
{
	return static_cast<uint8>(Field);
}

/** Slider 0 is f/22, slider 10 is f/1.2. */
float SliderForAperture(float Aperture)
{
	// The range from f/22 to f/1.2 spans 20.8 stops of the scale, so f/11.6 gives 10.4 / 20.8 =
	// 0.5 and slider 5. The clamp holds values outside that range at the ends: an aperture of 0
	// gives about 1.06 and still lands on 10.
	return 10.0f * FMath::Clamp((22.0f - Aperture) / 20.8f, 0.0f, 1.0f);
}

// A missing button counts as not selected, so callers need no null check of their own.
bool IsSelected(const UOptionButton* Button)
{
	return Button && Button->IsWidgetSelected();
}

// Accepts null, so the result of the button lookups below can be passed straight in, even for an
// index or ratio that has no button.
void SetSelected(UOptionButton* Button, bool bSelected)
{
	if (Button)
	{
		Button->SetSelected(bSelected);
	}
}

float ReadFloatVariable(const TCHAR* Name, float Default)
{
	// The lookup gives null for a name that is not registered; the caller's default then stands in
	// for the value.
	const IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Name);
	return Variable ? Variable->GetFloat() : Default;
}

int32 ReadIntVariable(const TCHAR* Name, int32 Default)
{
	const IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Name);
	return Variable ? Variable->GetInt() : Default;
}
} // namespace

// --- Keeping the widgets in step with the camera ---

void UGUIDrawingTools::BindCameraViewModelListeners()
{
	USpectatorPawnViewModel* ViewModel = SpectatorPawnViewModel;
	if (!ViewModel)
	{
		return;
	}
	// The lambdas are bound weakly, so they do not run once this widget is gone. Each one tests
	// the view model and its widget again, because either member may be null by the time the field
	// changes.
	ViewModel->GetFieldChangedDelegate(FieldOf(ESpectatorPawnVMProp::FocalLength)).AddWeakLambda(this, [this]()
																								 {
		if (FocalLengthSpinBox && SpectatorPawnViewModel)
		{
			// Float slot 0 holds the focal length and slot 1 the aperture, the same layout
			// GetCameraSettings reads. The count is tested first because a slot may not be filled
			// yet.
			FocalLengthSpinBox->SetValue(SpectatorPawnViewModel->GetFloatCount() > 0 ? SpectatorPawnViewModel->GetFloatValue(0) : 0.0f);
		} });
	ViewModel->GetFieldChangedDelegate(FieldOf(ESpectatorPawnVMProp::Aperture)).AddWeakLambda(this, [this]()
																							  {
		if (FocusStrengthSpinBox && SpectatorPawnViewModel)
		{
			const float Aperture = SpectatorPawnViewModel->GetFloatCount() > 1 ? SpectatorPawnViewModel->GetFloatValue(1) : 0.0f;
			// The spin box works in slider units from 0 to 10, not in f-numbers, so the aperture
			// is converted before it is shown.
			FocusStrengthSpinBox->SetValue(SliderForAperture(Aperture));
		} });
	ViewModel->GetFieldChangedDelegate(FieldOf(ESpectatorPawnVMProp::TrackingFocus)).AddWeakLambda(this, [this]()
																								   {
		if (SpectatorPawnViewModel)
		{
			SetSelected(ObjectFocusButton, SpectatorPawnViewModel->GetByteValue(FieldOf(ESpectatorPawnVMProp::TrackingFocus)) != 0);
		} });
	ViewModel->GetFieldChangedDelegate(FieldOf(ESpectatorPawnVMProp::AspectRatio)).AddWeakLambda(this, [this]()
																								 {
		if (SpectatorPawnViewModel)
		{
			// CurrentAspectRatio is the only record of which button is lit, so the old button must
			// be cleared before the field is overwritten. If the ratio has not changed, the same
			// button goes off and on again and ends up lit.
			SetSelected(GetAspectRatioButton(CurrentAspectRatio), false);
			CurrentAspectRatio = static_cast<EAspectRatio>(SpectatorPawnViewModel->GetByteValue(FieldOf(ESpectatorPawnVMProp::AspectRatio)));
			SetSelected(GetAspectRatioButton(CurrentAspectRatio), true);
		} });
	ViewModel->GetFieldChangedDelegate(FieldOf(ESpectatorPawnVMProp::TiltCorrection)).AddWeakLambda(this, [this]()
																									{
		if (SpectatorPawnViewModel)
		{
			SetSelected(TiltCorrectionButton, SpectatorPawnViewModel->GetByteValue(FieldOf(ESpectatorPawnVMProp::TiltCorrection)) != 0);
		} });
}

// The ratio can come from a raw byte in the view model, so a value outside the enum is possible
// and gives null, which SetSelected ignores.
UOptionButton* UGUIDrawingTools::GetAspectRatioButton(EAspectRatio AspectRatio) const
{
	switch (AspectRatio)
	{
	case EAspectRatio::None:
		return AspectRatioNoneButton;
	case EAspectRatio::AR_16_9:
		return AspectRatio16_9Button;
	case EAspectRatio::AR_9_16:
		return AspectRatio9_16Button;
	case EAspectRatio::AR_4_3:
		return AspectRatio4_3Button;
	case EAspectRatio::AR_3_4:
		return AspectRatio3_4Button;
	case EAspectRatio::AR_1_1:
		return AspectRatio1_1Button;
	default:
		return nullptr;
	}
}

// Levels 0 to 4 are the ones passed to ApplyQualityLevel. Level 5 exists only as a button index
// for the automatic choice and is not sent to the settings as a level.
UOptionButton* UGUIDrawingTools::GetQualityButton(int32 Level) const
{
	switch (Level)
	{
	case 0:
		return LowQualityButton;
	case 1:
		return MediumQualityButton;
	case 2:
		return HighQualityButton;
	case 3:
		return EpicQualityButton;
	case 4:
		return CinematicQualityButton;
	case 5:
		return AutoQualityButton;
	default:
		return nullptr;
	}
}

UOptionButton* UGUIDrawingTools::GetScreenshotSizeButton(uint8 Index) const
{
	const TObjectPtr<UOptionButton> Buttons[] = {ScreenshotButton1, ScreenshotButton2, ScreenshotButton3, ScreenshotButton4};
	// The index is tested against the four array entries before it is used, so 4 or more gives
	// null instead of reading past the end.
	return Index < 4 ? Buttons[Index].Get() : nullptr;
}

UOptionButton* UGUIDrawingTools::GetRenderSizeButton(uint8 Index) const
{
	const TObjectPtr<UOptionButton> Buttons[] = {ScreenshotMRQButton1, ScreenshotMRQButton2, ScreenshotMRQButton3, ScreenshotMRQButton4};
	return Index < 4 ? Buttons[Index].Get() : nullptr;
}

// --- Lens ---

void UGUIDrawingTools::IncreaseFocalLength()
{
	AHVSpectatorPawn* Pawn = HVPlayerController ? Cast<AHVSpectatorPawn>(HVPlayerController->GetHVSpectatorPawn()) : nullptr;
	if (!Pawn)
	{
		return;
	}
	// The pawn returns the resulting focal length, and the spin box shows that result. Adding 2.5
	// to the displayed number instead could drift from what the camera uses.
	const float Value = Pawn->ChangeFocalLength(2.5f);
	if (FocalLengthSpinBox)
	{
		FocalLengthSpinBox->SetValue(Value);
	}
}

void UGUIDrawingTools::DecreaseFocalLenght()
{
	AHVSpectatorPawn* Pawn = HVPlayerController ? Cast<AHVSpectatorPawn>(HVPlayerController->GetHVSpectatorPawn()) : nullptr;
	if (!Pawn)
	{
		return;
	}
	const float Value = Pawn->ChangeFocalLength(-2.5f);
	if (FocalLengthSpinBox)
	{
		FocalLengthSpinBox->SetValue(Value);
	}
}

void UGUIDrawingTools::OnObjectFocusClicked()
{
	if (!HVPlayerController)
	{
		return;
	}
	// The button's own selected state is taken as the wish: selected starts picking an actor to
	// follow, unselected drops the focus settings and leaves picking.
	if (IsSelected(ObjectFocusButton))
	{
		if (CanvasPanel)
		{
			HVColorPickerUtils::EnableEyedropperCursor();
			CanvasPanel->SetVisibility(ESlateVisibility::Visible);
			CanvasPanel->SetCursor(EMouseCursor::EyeDropper);
		}
		// Left click picks and right click cancels. The unique binding keeps one handler per event
		// even if picking is started again before it ended. EndObjectFocusPicking has to remove
		// both.
		HVPlayerController->OnLeftMousePressed.AddUniqueDynamic(this, &UGUIDrawingTools::TrackObjectFocus);
		HVPlayerController->OnRightMousePressed.AddUniqueDynamic(this, &UGUIDrawingTools::CancelObjectFocus);
		// The material picker uses this same flag. While it is set,
		// HandleMaterialPickerStateChanged will not begin a material pick.
		bIsPickingMode = true;
		return;
	}
	if (SpectatorPawnViewModel)
	{
		// Default-constructed settings replace the whole struct, so the tracked actor set by
		// TrackObjectFocus is dropped along with the focus method.
		SpectatorPawnViewModel->SetFocusSettings(FCameraFocusSettings());
	}
	EndObjectFocusPicking();
}

void UGUIDrawingTools::TrackObjectFocus()
{
	if (!HVPlayerController)
	{
		return;
	}
	FHitResult Hit;
	AActor* Actor = HVPlayerController->GetHitUnderCursor(Hit) ? Hit.GetActor() : nullptr;
	// A click on empty space or on an actor that is not interactable returns without ending the
	// mode, so the handlers stay bound and the user can try another click.
	if (!Actor || !Actor->Implements<UInteractable>())
	{
		return;
	}
	if (SpectatorPawnViewModel)
	{
		FCameraFocusSettings Settings;
		Settings.FocusMethod = ECameraFocusMethod::Tracking;
		Settings.TrackingFocusSettings.ActorToTrack = Actor;
		SpectatorPawnViewModel->SetFocusSettings(Settings);
	}
	EndObjectFocusPicking();
}

// Leaves the focus settings as they are and only resets the mode and the button, which the user
// had selected to start picking.
void UGUIDrawingTools::CancelObjectFocus()
{
	EndObjectFocusPicking();
	SetSelected(ObjectFocusButton, false);
}

// Shared exit for a successful pick, a cancel and switching focus off. It may run when nothing is
// bound, since removing a dynamic binding that is not there does nothing.
void UGUIDrawingTools::EndObjectFocusPicking()
{
	if (HVPlayerController)
	{
		HVPlayerController->OnLeftMousePressed.RemoveDynamic(this, &UGUIDrawingTools::TrackObjectFocus);
		HVPlayerController->OnRightMousePressed.RemoveDynamic(this, &UGUIDrawingTools::CancelObjectFocus);
	}
	if (CanvasPanel)
	{
		// Visible makes the canvas itself catch the mouse, which a running drag still needs.
		// SelfHitTestInvisible lets the mouse through the canvas while its children stay
		// clickable.
		CanvasPanel->SetVisibility(bDragInProgress ? ESlateVisibility::Visible : ESlateVisibility::SelfHitTestInvisible);
		CanvasPanel->SetCursor(EMouseCursor::Default);
	}
	bIsPickingMode = false;
}

void UGUIDrawingTools::OnTiltCorrectionClicked()
{
	if (SpectatorPawnViewModel && TiltCorrectionButton)
	{
		// Stored as 1 or 0; the TiltCorrection listener treats any nonzero byte as on and sets the
		// button from it.
		SpectatorPawnViewModel->SetByteValue(FieldOf(ESpectatorPawnVMProp::TiltCorrection), static_cast<uint8>(TiltCorrectionButton->IsWidgetSelected() ? 1 : 0));
	}
}

void UGUIDrawingTools::OnAspectRatioClicked(EAspectRatio AspectRatio)
{
	if (!SpectatorPawnViewModel)
	{
		return;
	}
	// Clicking the ratio already in use changes no value, so the field is broadcast by hand. The
	// listener then lights the button again, whatever the click did to its selected state.
	if (AspectRatio == CurrentAspectRatio)
	{
		SpectatorPawnViewModel->BroadcastFieldChanged(FieldOf(ESpectatorPawnVMProp::AspectRatio));
		return;
	}
	SpectatorPawnViewModel->SetByteValue(FieldOf(ESpectatorPawnVMProp::AspectRatio), AspectRatio);
}

void UGUIDrawingTools::OnAspectRatio16_9Clicked()
{
	OnAspectRatioClicked(EAspectRatio::AR_16_9);
}

void UGUIDrawingTools::OnAspectRatio9_16Clicked()
{
	OnAspectRatioClicked(EAspectRatio::AR_9_16);
}

void UGUIDrawingTools::OnAspectRatio4_3Clicked()
{
	OnAspectRatioClicked(EAspectRatio::AR_4_3);
}

void UGUIDrawingTools::OnAspectRatio3_4Clicked()
{
	OnAspectRatioClicked(EAspectRatio::AR_3_4);
}

void UGUIDrawingTools::OnAspectRatio1_1Clicked()
{
	OnAspectRatioClicked(EAspectRatio::AR_1_1);
}

void UGUIDrawingTools::OnAspectRatioNoneClicked()
{
	OnAspectRatioClicked(EAspectRatio::None);
}

// Returns false without touching the outputs when there is no view model, so callers must check
// the result before using them. With a view model, unfilled float slots read as 0 and an unset
// ratio as None.
bool UGUIDrawingTools::GetCameraSettings(float& OutFocalLength, float& OutAperture, FCameraFocusSettings& OutFocusSettings, EAspectRatio& OutAspectRatio) const
{
	if (!SpectatorPawnViewModel)
	{
		return false;
	}
	OutFocalLength = SpectatorPawnViewModel->GetFloatCount() > 0 ? SpectatorPawnViewModel->GetFloatValue(0) : 0.0f;
	OutAperture = SpectatorPawnViewModel->GetFloatCount() > 1 ? SpectatorPawnViewModel->GetFloatValue(1) : 0.0f;
	OutFocusSettings = SpectatorPawnViewModel->FocusSettings;
	const uint8 Field = FieldOf(ESpectatorPawnVMProp::AspectRatio);
	OutAspectRatio = SpectatorPawnViewModel->HasByteValue(Field) ? static_cast<EAspectRatio>(SpectatorPawnViewModel->GetByteValue(Field)) : EAspectRatio::None;
	return true;
}

void UGUIDrawingTools::ApplyCameraSettings(float FocalLength, float Aperture, const FCameraFocusSettings& FocusSettings, EAspectRatio AspectRatio)
{
	if (SpectatorPawnViewModel)
	{
		SpectatorPawnViewModel->ApplyCameraSettings(FocalLength, Aperture, FocusSettings, AspectRatio);
	}
}

// --- Quality ---

void UGUIDrawingTools::SelectQualityButton(int32 Level)
{
	// CurrentQualityLevel names the lit button. Setting the same level again is a no-op; otherwise
	// the old button is cleared while the field still points to it.
	if (CurrentQualityLevel == Level)
	{
		return;
	}
	SetSelected(GetQualityButton(CurrentQualityLevel), false);
	SetSelected(GetQualityButton(Level), true);
	CurrentQualityLevel = Level;
}

void UGUIDrawingTools::ApplyQualityLevel(int32 Level)
{
	// The highlight moves only after the settings object was found and the level applied. Without
	// settings, the previous button stays recorded as the current one.
	UHVGameUserSettings* Settings = UHVGameUserSettings::Get();
	if (!Settings)
	{
		return;
	}
	Settings->SetOverallScalabilityLevel(Level);
	Settings->ApplySettings(false);
	SelectQualityButton(Level);
}

void UGUIDrawingTools::OnLowQualityClicked()
{
	ApplyQualityLevel(0);
}

void UGUIDrawingTools::OnMediumQualityClicked()
{
	ApplyQualityLevel(1);
}

void UGUIDrawingTools::OnHighQualityClicked()
{
	ApplyQualityLevel(2);
}

void UGUIDrawingTools::OnEpicQualityClicked()
{
	ApplyQualityLevel(3);
}

void UGUIDrawingTools::OnCinematicQualityClicked()
{
	ApplyQualityLevel(4);
}

void UGUIDrawingTools::OnAutoQualityClicked()
{
	UHVGameUserSettings* Settings = UHVGameUserSettings::Get();
	if (!Settings)
	{
		return;
	}
	// The benchmark must run before its results are applied, and the results must be in place
	// before ApplySettings puts them into effect. The work scale is 10, and the multipliers of 1
	// leave the CPU and GPU scores unscaled.
	Settings->RunHardwareBenchmark(10, 1.0f, 1.0f);
	Settings->ApplyHardwareBenchmarkResults();
	Settings->ApplySettings(false);
	// Lights the automatic button, not the button of whichever levels the benchmark chose.
	SelectQualityButton(5);
}

// Moves the highlight without changing any setting. A level with no button, such as 7 after 2,
// clears the High button and lights nothing.
void UGUIDrawingTools::UpdateQualityButtons(int32 Level)
{
	if (Level == CurrentQualityLevel)
	{
		return;
	}
	SetSelected(GetQualityButton(CurrentQualityLevel), false);
	CurrentQualityLevel = Level;
	SetSelected(GetQualityButton(Level), true);
}

// --- Sizes ---

void UGUIDrawingTools::SelectScreenshotSize(uint8 Index)
{
	if (Index == ScreenshotSizeIndex)
	{
		return;
	}
	// The old button is looked up through the index, so it has to be cleared before the index is
	// overwritten. OnScreenshotButtonClicked later uses the stored index to choose the resolution.
	SetSelected(GetScreenshotSizeButton(ScreenshotSizeIndex), false);
	ScreenshotSizeIndex = Index;
	SetSelected(GetScreenshotSizeButton(Index), true);
}

// Kept apart from the screenshot size: this index feeds only OnScreenshotMRQButtonClicked, so the
// two outputs can use different sizes.
void UGUIDrawingTools::SelectRenderSize(uint8 Index)
{
	if (Index == RenderSizeIndex)
	{
		return;
	}
	SetSelected(GetRenderSizeButton(RenderSizeIndex), false);
	RenderSizeIndex = Index;
	SetSelected(GetRenderSizeButton(Index), true);
}

void UGUIDrawingTools::OnScreenshotButton1Clicked()
{
	SelectScreenshotSize(0);
}

void UGUIDrawingTools::OnScreenshotButton2Clicked()
{
	SelectScreenshotSize(1);
}

void UGUIDrawingTools::OnScreenshotButton3Clicked()
{
	SelectScreenshotSize(2);
}

void UGUIDrawingTools::OnScreenshotButton4Clicked()
{
	SelectScreenshotSize(3);
}

void UGUIDrawingTools::OnScreenshotMRQButton1Clicked()
{
	SelectRenderSize(0);
}

void UGUIDrawingTools::OnScreenshotMRQButton2Clicked()
{
	SelectRenderSize(1);
}

void UGUIDrawingTools::OnScreenshotMRQButton3Clicked()
{
	SelectRenderSize(2);
}

void UGUIDrawingTools::OnScreenshotMRQButton4Clicked()
{
	SelectRenderSize(3);
}

// --- Output folder and names ---

FString UGUIDrawingTools::MakeSafeFileNamePart(const FString& Name, const FString& Fallback)
{
	FString Safe;
	Safe.Reserve(Name.Len());
	for (const TCHAR Character : Name)
	{
		// Path separators, colons and other characters outside this list become underscores, so a
		// name cannot add a folder level. The dot is kept here, which is why leading dots are
		// dropped next.
		const bool bKept = FChar::IsAlnum(Character) || Character == TEXT(' ') || Character == TEXT('-') || Character == TEXT('_') || Character == TEXT('(') || Character == TEXT(')') || Character == TEXT('.');
		Safe.AppendChar(bKept ? Character : TEXT('_'));
	}
	int32 Start = 0;
	while (Start < Safe.Len() && Safe[Start] == TEXT('.'))
	{
		++Start;
	}
	// Leading dots go first and the length limit applies to what remains. For example, "../a"
	// becomes ".._a" and then "_a", so the result can never be a step to the parent folder.
	Safe = Safe.Mid(Start).Left(MaxFileNamePartChars);
	// A name of blanks or dots alone is no usable folder.
	FString Trimmed = Safe.TrimStartAndEnd();
	// Trimmed serves only for the test. The name returned is Safe, with its inner dots and outer
	// blanks kept; " . " trims to a dot, then to nothing, and gives the fallback.
	Trimmed.ReplaceInline(TEXT("."), TEXT(""));
	return Trimmed.IsEmpty() ? Fallback : Safe;
}

FString UGUIDrawingTools::GetOutputFolder(bool bDefaultUser) const
{
	const UHVProjectSubsystem* Projects = GetProjectSubsystem();
	const UHVAuthSubsystem* Auth = Projects ? Projects->Auth.Get() : nullptr;
	const FString UserName = Auth ? Auth->UserName : FString();
	FString Folder = FPaths::Combine(UHVProjectSubsystem::GetUserDocumentsDir(), TEXT("Tarvonel"));
	// With bDefaultUser the user level is always present, and an empty user name falls back to
	// DefaultUser. Without it, an empty user name leaves that level out and the project folder
	// sits directly under the common one.
	if (bDefaultUser || !UserName.IsEmpty())
	{
		Folder = FPaths::Combine(Folder, MakeSafeFileNamePart(UserName, TEXT("DefaultUser")));
	}
	const FString ProjectName = Projects ? Projects->DetermineProjectName(FString()) : FString(TEXT("Untitled"));
	Folder = FPaths::Combine(Folder, MakeSafeFileNamePart(ProjectName, TEXT("Untitled")));
	// FPaths::Combine can leave backslashes that came with the documents path; one separator style
	// is used from here on.
	Folder.ReplaceInline(TEXT("\\"), TEXT("/"));
	return Folder;
}

FString UGUIDrawingTools::MakeScreenshotFileName(const FString& ProjectName, const FDateTime& Now, int32 Width, int32 Height)
{
	// The time is written with hyphens because a colon is not allowed in Windows file names. Only
	// the project name needs cleaning, since the other parts are digits and fixed separators.
	return FString::Printf(TEXT("%s_%s_%dx%d.png"), *MakeSafeFileNamePart(ProjectName, TEXT("Untitled")), *Now.ToString(TEXT("%Y-%m-%d_%H-%M-%S")), Width, Height);
}

// --- Screenshot ---

void UGUIDrawingTools::OnScreenshotButtonClicked()
{
	const FVector2D Size = USpectatorPawnViewModel::GetResolutionForAspectRatio(CurrentAspectRatio, ScreenshotSizeIndex);
	if (!HVPlayerController)
	{
		return;
	}
	HVPlayerController->HandleObjectSelection(TScriptInterface<IInteractable>());
	SetLightIconsVisible(false);

	// Both values must be read before the console commands below override them. They are captured
	// by value in the callbacks, which hand them to RestoreAfterScreenshot.
	const float Sharpen = ReadFloatVariable(TEXT("r.Tonemapper.Sharpen"), 0.0f);
	const int32 MotionBlurQuality = ReadIntVariable(TEXT("r.MotionBlurQuality"), 4);
	HVPlayerController->ConsoleCommand(TEXT("r.Tonemapper.Sharpen 1.0"));
	HVPlayerController->ConsoleCommand(TEXT("r.MotionBlurQuality 0"));

	// Drops a handler left from an earlier request, so one finished screenshot triggers one
	// restore.
	FScreenshotRequest::OnScreenshotRequestProcessed().RemoveAll(this);
	FScreenshotRequest::OnScreenshotRequestProcessed().AddWeakLambda(this, [this, Sharpen, MotionBlurQuality]()
																	 { RestoreAfterScreenshot(Sharpen, MotionBlurQuality); });
	// A screenshot the engine never reports must not leave the view changed for good.
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().SetTimer(ScreenshotTimeoutTimer, FTimerDelegate::CreateWeakLambda(this, [this, Sharpen, MotionBlurQuality]()
																								   { RestoreAfterScreenshot(Sharpen, MotionBlurQuality); }),
										  ScreenshotTimeoutSeconds, false);
	}

	const FString Folder = GetOutputFolder(true);
	// The second argument creates missing parent folders too, as the user and project levels may
	// not exist yet.
	IFileManager::Get().MakeDirectory(*Folder, true);
	const UHVProjectSubsystem* Projects = GetProjectSubsystem();
	const FString ProjectName = Projects ? Projects->DetermineProjectName(FString()) : FString(TEXT("Untitled"));
	FString Path = Folder + TEXT("/") + MakeScreenshotFileName(ProjectName, FDateTime::Now(), FMath::TruncToInt(Size.X), FMath::TruncToInt(Size.Y));
	Path.ReplaceInline(TEXT("\\"), TEXT("/"));
	// The typed request, not a console string: no name can change what is asked for.
	GetHighResScreenshotConfig().SetResolution(FMath::TruncToInt(Size.X), FMath::TruncToInt(Size.Y));
	// The last two flags leave the UI out of the picture and add no suffix, so the file keeps
	// exactly the name built above.
	FScreenshotRequest::RequestScreenshot(Path, false, false);
}

void UGUIDrawingTools::RestoreAfterScreenshot(float Sharpen, int32 MotionBlurQuality)
{
	// Reached from the engine's callback or from the timeout, whichever comes first. Removing the
	// handler and the timer together keeps the other one from restoring a second time and closing
	// a panel the user has opened since.
	FScreenshotRequest::OnScreenshotRequestProcessed().RemoveAll(this);
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(ScreenshotTimeoutTimer);
	}
	if (!HVPlayerController)
	{
		return;
	}
	HVPlayerController->ConsoleCommand(FString::Printf(TEXT("r.Tonemapper.Sharpen %f"), Sharpen));
	HVPlayerController->ConsoleCommand(FString::Printf(TEXT("r.MotionBlurQuality %d"), MotionBlurQuality));
	SetLightIconsVisible(true);
	CloseActiveBottomPanel();
}

// --- High-quality render ---

void UGUIDrawingTools::OnScreenshotMRQButtonClicked()
{
	const FVector2D Size = USpectatorPawnViewModel::GetResolutionForAspectRatio(CurrentAspectRatio, RenderSizeIndex);
	// One render at a time: the member stays set until OnRenderFinished_Handler clears it, and
	// clicks in between are ignored.
	if (IsValid(ActiveRenderManager))
	{
		return;
	}
	ActiveRenderManager = CreateRenderManager();
	AHVBasePawn* Pawn = HVPlayerController ? HVPlayerController->GetHVSpectatorPawn() : nullptr;
	UHVProjectSubsystem* Projects = GetProjectSubsystem();
	if (!ActiveRenderManager || !Pawn || !Projects)
	{
		// The manager was created before these checks. Clearing the member keeps the guard above
		// from blocking the next click. Nothing was hidden yet, so this exit has no view state to
		// restore.
		ActiveRenderManager = nullptr;
		return;
	}
	const FString ProjectName = Projects->DetermineProjectName(FString());
	// The format rounds, whereas the screenshot path truncates: a height of 1080.6 reads 1081 here
	// and 1080 there. No extension is added to the base name.
	const FString BaseName = FString::Printf(TEXT("%s_%.0fx%.0f"), *MakeSafeFileNamePart(ProjectName, TEXT("Untitled")), Size.X, Size.Y);
	HVPlayerController->HandleObjectSelection(TScriptInterface<IInteractable>());
	SetLightIconsVisible(false);
	RequestRenderScreenshot(ActiveRenderManager, Size, Pawn->GetCameraComponent(), BaseName, GetOutputFolder(false));
}

UObject* UGUIDrawingTools::CreateRenderManager()
{
	URenderManager* Manager = NewObject<URenderManager>(this);
	// Bound before the manager is handed out, so the finish event already has its handler when
	// RequestRenderScreenshot starts the work.
	Manager->OnScreenshotFinished.AddUniqueDynamic(this, &UGUIDrawingTools::OnRenderFinished_Handler);
	return Manager;
}

void UGUIDrawingTools::RequestRenderScreenshot(UObject* RenderManager, FVector2D Resolution, UObject* Camera, const FString& BaseOutputName, const FString& OutputDirectory)
{
	URenderManager* Manager = Cast<URenderManager>(RenderManager);
	if (!Manager)
	{
		// An object of another type is reported as a failed render, so the icons, input, panel and
		// render guard are all reset by the usual handler.
		OnRenderFinished_Handler(false);
		return;
	}
	FRenderRequestConfig Config;
	Config.Resolution = Resolution;
	// The cast gives null when the camera is not a cine camera, and the request is still sent with
	// that null.
	Config.CameraToUse = Cast<UCineCameraComponent>(Camera);
	Config.BaseOutputName = BaseOutputName;
	Config.OutputDirectory = OutputDirectory;
	Manager->RequestScreenshot(Config);
}

// Common end of a render, good or bad. The panel is closed and the manager released even without a
// player controller, so that a new render can start.
void UGUIDrawingTools::OnRenderFinished_Handler(bool bSuccess)
{
	if (HVPlayerController)
	{
		SetLightIconsVisible(true);
		HVPlayerController->EnableInput(HVPlayerController);
		if (!bSuccess)
		{
			HVPlayerController->NotifyUser(ENotificationType::Error, FText::FromStringTable(FName(TEXT("UI_Strings")), TEXT("ST_RENDER_FAILED")).ToString());
		}
	}
	CloseActiveBottomPanel();
	ActiveRenderManager = nullptr;
}

void UGUIDrawingTools::OnOpenScreenshotFolderClicked()
{
	if (!GetProjectSubsystem())
	{
		return;
	}
	const FString Folder = GetOutputFolder(true);
	// Uses the same folder as the screenshots and creates it first, so there is something to open
	// even before the first picture is taken.
	IFileManager::Get().MakeDirectory(*Folder, true);
	FPlatformProcess::ExploreFolder(*Folder);
}

// --- Path tracer ---

void UGUIDrawingTools::TogglePathTracer()
{
	if (!PathTracerButton)
	{
		return;
	}
	UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport.Get() : nullptr;
	if (!GetWorld() || !Viewport)
	{
		// The click has already changed the button, but there is no viewport to apply it to.
		// Flipping it back keeps it from showing a state that was not set.
		PathTracerButton->SetSelected(!PathTracerButton->IsWidgetSelected());
		return;
	}
	Viewport->EngineShowFlags.PathTracing = PathTracerButton->IsWidgetSelected();
}

// --- Material picking ---

void UGUIDrawingTools::OnMaterialPickerButtonClicked()
{
	// With a view model, the click only toggles the mode there, and
	// HandleMaterialPickerStateChanged is the way to start or stop picking on this panel. Without
	// one, the panel switches by its own flag.
	if (MaterialPickerViewModel)
	{
		MaterialPickerViewModel->TogglePickingMode();
		return;
	}
	if (bIsPickingMode)
	{
		EndMaterialPicking();
	}
	else
	{
		BeginMaterialPicking();
	}
}

void UGUIDrawingTools::HandleMaterialPickerStateChanged(bool bIsActive)
{
	// Acts only when the requested state differs from the flag. Begin and End change the flag
	// before they call SetPickingActive, so a notification coming back from that call finds them
	// equal and does not start them again.
	if (bIsActive && !bIsPickingMode)
	{
		BeginMaterialPicking();
	}
	else if (!bIsActive && bIsPickingMode)
	{
		EndMaterialPicking();
	}
}

void UGUIDrawingTools::BeginMaterialPicking()
{
	if (!HVPlayerController)
	{
		return;
	}
	if (CurrentlySelectedTool)
	{
		CurrentlySelectedTool->SetSelected(false);
		CurrentlySelectedTool = nullptr;
	}
	// Set for the duration of picking so a click can choose a material slot without acting as a
	// normal selection; EndMaterialPicking must clear it again.
	HVPlayerController->bSkipClickSelection = true;
	SetSelected(MaterialPickerButton, true);
	bIsPickingMode = true;
	if (MaterialPickerViewModel && !MaterialPickerViewModel->IsPickingActive())
	{
		MaterialPickerViewModel->SetPickingActive(true);
	}
	if (CanvasPanel)
	{
		HVColorPickerUtils::EnableEyedropperCursor();
		CanvasPanel->SetVisibility(ESlateVisibility::Visible);
		CanvasPanel->SetCursor(EMouseCursor::EyeDropper);
	}
	HVPlayerController->OnLeftMouseReleased.AddUniqueDynamic(this, &UGUIDrawingTools::OnGlobalPickerClicked);
	if (UWorld* World = GetWorld())
	{
		// Repeats every 0.03 seconds, about 33 times a second, until EndMaterialPicking clears the
		// timer.
		World->GetTimerManager().SetTimer(PickerHoverTimer, this, &UGUIDrawingTools::UpdateGlobalPickerHoverState, 0.03f, true);
	}
}

void UGUIDrawingTools::UpdateGlobalPickerHoverState()
{
	float X = 0.0f;
	float Y = 0.0f;
	// Without a mouse position the preview is left as it was until a later tick.
	if (HVPlayerController && HVPlayerController->GetMousePosition(X, Y))
	{
		UpdatePickerHoverPreview(FVector2D(X, Y));
	}
}

void UGUIDrawingTools::OnGlobalPickerClicked()
{
	UPrimitiveComponent* Component = nullptr;
	int32 SlotIndex = INDEX_NONE;
	// The hovered slot has to be read before EndMaterialPicking, which clears the hover preview. A
	// click with no slot under it simply leaves the mode.
	if (!GetPickerHoveredSlot(Component, SlotIndex) || !Component)
	{
		EndMaterialPicking();
		return;
	}
	AActor* Owner = Component->GetOwner();
	EndMaterialPicking();
	// The component is checked again because ending the mode runs other code between the lookup
	// and its use.
	if (!Owner || !IsValid(Component) || SlotIndex == INDEX_NONE || !HVPlayerController)
	{
		return;
	}
	TScriptInterface<IInteractable> Object;
	if (Owner->Implements<UInteractable>())
	{
		Object = TScriptInterface<IInteractable>(Owner);
	}
	// When the actor is already the controller's UnderMouseActor, this panel's selection handler
	// is called directly; otherwise the selection goes through the controller. An owner that is
	// not interactable is passed there as an empty interface.
	if (Object && HVPlayerController->UnderMouseActor.GetObject() == Owner)
	{
		HandleObjectSelectionChanged(Object);
	}
	else
	{
		HVPlayerController->HandleObjectSelection(Object);
	}
	if (ITextureAssignable* Assignable = Cast<ITextureAssignable>(Owner))
	{
		// Sent after the selection step, so the picked object is handled before listeners learn
		// the slot. A component that is not a mesh arrives as null.
		Assignable->OnMaterialApplied.Broadcast(Cast<UMeshComponent>(Component), static_cast<uint8>(SlotIndex));
	}
	OnMaterialPicked();
}

void UGUIDrawingTools::EndMaterialPicking()
{
	// Makes repeated calls harmless: the click handler, the button and the view model can each ask
	// for the end, and only the first one does the cleanup.
	if (!bIsPickingMode)
	{
		return;
	}
	bIsPickingMode = false;
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(PickerHoverTimer);
	}
	if (CanvasPanel)
	{
		CanvasPanel->SetVisibility(bDragInProgress ? ESlateVisibility::Visible : ESlateVisibility::SelfHitTestInvisible);
		CanvasPanel->SetCursor(EMouseCursor::Default);
	}
	if (HVPlayerController)
	{
		HVPlayerController->OnLeftMouseReleased.RemoveDynamic(this, &UGUIDrawingTools::OnGlobalPickerClicked);
		HVPlayerController->bSkipClickSelection = false;
	}
	ClearPickerHoverPreview();
	SetSelected(MaterialPickerButton, false);
	if (MaterialPickerViewModel && MaterialPickerViewModel->IsPickingActive())
	{
		MaterialPickerViewModel->SetPickingActive(false);
	}
}
