/*
 * Keeps one saved camera view as a clickable tile: a capture actor standing in the level holds the
 * pose, a render target shows its picture, and the Saved fields hold lens, focus, aspect ratio and
 * ambiance. CaptureCameraPosition fills these from the spectator camera, and ApplySaveData fills
 * them from a stored record; both remove the old capture actor first and size the render target
 * before capturing. A click flies the spectator pawn to the actor's pose and applies the stored
 * settings. ToSaveData writes the same state back into a record. The popup is shared between tiles
 * and points to the one currently selected.
 */
#include "GUI/Panels/CameraPositions/GUICameraPosition.h"

#include "Actors/SaveData/SaveIdentity.h"
#include "Actors/SceneCaptureActor.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/SizeBox.h"
#include "Core/HVBasePawn.h"
#include "Core/HVPlayerController.h"
#include "Core/HVSpectatorPawn.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "GUI/Panels/CameraPositions/CameraPositionSaveData.h"
#include "GUI/Panels/CameraPositions/GUICameraPositionPopup.h"
#include "GameFramework/SpringArmComponent.h"
#include "Materials/MaterialInstanceDynamic.h"

// Used both to read the ambiance when a view is captured and to apply it when the tile is clicked.
const TCHAR* const UGUICameraPosition::AmbianceObjectId = TEXT("Ambiance");

namespace
{
const FName PreviewTextureParameter(TEXT("Texture"));

/** Nearest whole number, halves up. */
int32 RoundHalfUp(double Value)
{
	// 2.5 becomes 3, and -2.5 becomes -2.
	return int32(FMath::FloorToDouble(Value + 0.5));
}
} // namespace

// Null without a world or when the first controller is of another class; callers check for this.
AHVPlayerController* UGUICameraPosition::GetPlayerController() const
{
	UWorld* World = GetWorld();
	return World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
}

void UGUICameraPosition::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	// Tiles are not part of undo: they are saved with the project only.
	ClearFlags(RF_Transactional);
	// A brush that already has a resource is kept; the material is only a fallback.
	if (CameraPreviewImage && PreviewMaterial && !CameraPreviewImage->GetBrush().GetResourceObject())
	{
		CameraPreviewImage->SetBrushFromMaterial(PreviewMaterial);
	}
}

// Can run again when the widget is put back on screen, so the click is bound uniquely and
// CreateRenderTarget keeps an existing target.
void UGUICameraPosition::NativeConstruct()
{
	Super::NativeConstruct();
	if (CameraButton)
	{
		CameraButton->OnClicked.AddUniqueDynamic(this, &UGUICameraPosition::OnCameraButtonClicked);
	}
	CreateRenderTarget();
}

void UGUICameraPosition::NativeDestruct()
{
	// Another tile may be the current one by now, and its selection must survive the removal of
	// this tile.
	if (CameraPositionPopup && CameraPositionPopup->GetCurrentCameraPosition() == this)
	{
		CameraPositionPopup->ClearCurrentCameraPosition();
	}
	Super::NativeDestruct();
}

void UGUICameraPosition::SetCameraPositionPopup(UGUICameraPositionPopup* InPopup)
{
	CameraPositionPopup = InPopup;
}

// The target is created once and starts as a square; later views only resize it, so the preview
// and the capture keep using the same object.
void UGUICameraPosition::CreateRenderTarget()
{
	if (RenderTarget)
	{
		return;
	}
	RenderTarget = NewObject<UTextureRenderTarget2D>(this);
	RenderTarget->SRGB = true;
	RenderTarget->RenderTargetFormat = RTF_RGBA8_SRGB;
	RenderTarget->InitAutoFormat(uint32(ThumbnailLongSide), uint32(ThumbnailLongSide));
	RenderTarget->UpdateResourceImmediate(true);
}

// Gives the longer side LongSide pixels and derives the other from the ratio, width by height. For
// a long side of 320, a ratio of 16:9 gives 320 x 180 and 9:16 gives 180 x 320. The shorter side
// is at least 1, so an extreme ratio such as 1000 gives 320 x 1 rather than an empty target.
FIntPoint UGUICameraPosition::GetThumbnailSize(float AspectRatio, int32 LongSide)
{
	// A camera without a usable ratio gets a square thumbnail rather than a size computed from nonsense.
	const double Ratio = (FMath::IsFinite(AspectRatio) && AspectRatio > 0.0f) ? double(AspectRatio) : 1.0;
	if (Ratio >= 1.0)
	{
		return FIntPoint(LongSide, FMath::Max(1, RoundHalfUp(double(LongSide) / Ratio)));
	}
	return FIntPoint(FMath::Max(1, RoundHalfUp(double(LongSide) * Ratio)), LongSide);
}

// Recovers the ratio from a thumbnail's pixels. The tolerance absorbs the rounding to whole
// pixels: 200 x 113 gives 1.770, within 0.01 of 16:9. The known ratios lie much further apart than
// that, so at most one can match. A height of 0 or an unlisted ratio gives None.
EAspectRatio UGUICameraPosition::DeriveAspectRatioFromSize(uint32 Width, uint32 Height)
{
	if (Height == 0)
	{
		return EAspectRatio::None;
	}
	const double Ratio = double(Width) / double(Height);
	const TPair<double, EAspectRatio> Known[] = {
		{16.0 / 9.0, EAspectRatio::AR_16_9},
		{0.5625, EAspectRatio::AR_9_16},
		{4.0 / 3.0, EAspectRatio::AR_4_3},
		{0.75, EAspectRatio::AR_3_4},
		{1.0, EAspectRatio::AR_1_1},
	};
	for (const TPair<double, EAspectRatio>& Candidate : Known)
	{
		if (FMath::Abs(Ratio - Candidate.Key) <= 0.01)
		{
			return Candidate.Value;
		}
	}
	return EAspectRatio::None;
}

// Turns the size from a record into one a render target can have. A size within the limits is used
// unchanged, one with a zero side becomes a square, and one that is too large is scaled down with
// its ratio kept: twice as wide as high becomes LongSide by half of it.
FIntPoint UGUICameraPosition::SanitizeRecordThumbnailSize(uint32 Width, uint32 Height, int32 LongSide)
{
	if (Width >= 1 && Height >= 1 && Width <= MaxRecordThumbnailSide && Height <= MaxRecordThumbnailSide)
	{
		return FIntPoint(int32(Width), int32(Height));
	}
	if (Width == 0 || Height == 0)
	{
		return FIntPoint(LongSide, LongSide);
	}
	return GetThumbnailSize(float(double(Width) / double(Height)), LongSide);
}

UCineCameraComponent* UGUICameraPosition::GetSpectatorCamera(AHVPlayerController* Controller) const
{
	AHVBasePawn* Pawn = Controller ? Controller->GetHVSpectatorPawn() : nullptr;
	return Pawn ? Pawn->GetCameraComponent() : nullptr;
}

void UGUICameraPosition::SetExposureOverrides(USceneCaptureComponent2D& Capture)
{
	// Thumbnails are captured once and then again: a fast, bounded adaptation keeps them from coming out black or
	// washed out.
	FPostProcessSettings& Settings = Capture.PostProcessSettings;
	// A value in the post-process settings takes effect only with its override flag set, hence the
	// pairs.
	Settings.bOverride_AutoExposureMinBrightness = 1;
	Settings.AutoExposureMinBrightness = 0.03f;
	Settings.bOverride_AutoExposureMaxBrightness = 1;
	Settings.AutoExposureMaxBrightness = 8.0f;
	Settings.bOverride_AutoExposureSpeedUp = 1;
	Settings.AutoExposureSpeedUp = 10000.0f;
	Settings.bOverride_AutoExposureSpeedDown = 1;
	Settings.AutoExposureSpeedDown = 10000.0f;
}

// Captures at once so the tile has a picture, and once more after a delay. The timer handle is
// reused, so a new call replaces a second capture still waiting.
void UGUICameraPosition::CaptureNowAndLater()
{
	USceneCaptureComponent2D* Capture = CameraActor ? CameraActor->SceneCapture.Get() : nullptr;
	if (!Capture)
	{
		return;
	}
	Capture->CaptureScene();
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	World->GetTimerManager().SetTimer(DelayedCaptureHandle, this, &UGUICameraPosition::CaptureAgain, DelayedCaptureSeconds, false);
}

void UGUICameraPosition::CaptureAgain()
{
	// The actor is looked up again because time has passed since the timer was set.
	if (CameraActor && CameraActor->SceneCapture)
	{
		CameraActor->SceneCapture->CaptureScene();
	}
}

void UGUICameraPosition::SetPreviewTexture(UTexture* Texture)
{
	if (!CameraPreviewImage)
	{
		return;
	}
	if (UMaterialInstanceDynamic* Material = CameraPreviewImage->GetDynamicMaterial())
	{
		Material->SetTextureParameterValue(PreviewTextureParameter, Texture);
	}
}

// The size box takes the target's pixel size, so the target must have been resized before this
// call.
void UGUICameraPosition::ShowRenderTargetInPreview()
{
	if (!CameraPreviewImage || !RenderTarget)
	{
		return;
	}
	if (CameraButtonSizeBox)
	{
		CameraButtonSizeBox->SetWidthOverride(float(RenderTarget->SizeX));
		CameraButtonSizeBox->SetHeightOverride(float(RenderTarget->SizeY));
	}
	SetPreviewTexture(RenderTarget);
}

// Works with or without an actor. The timer is cleared first so no delayed capture comes after the
// removal, and the preview lets go of the picture.
void UGUICameraPosition::DestroyCaptureActor()
{
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(DelayedCaptureHandle);
	}
	if (CameraActor)
	{
		CameraActor->Destroy();
		CameraActor = nullptr;
	}
	SetPreviewTexture(nullptr);
}

// Replaces the tile's view with what the spectator camera sees now. The old actor goes before the
// camera is looked up, so if that or the spawn fails the tile is left without a view.
void UGUICameraPosition::CaptureCameraPosition()
{
	AHVPlayerController* Controller = GetPlayerController();
	if (!Controller)
	{
		return;
	}
	DestroyCaptureActor();
	CreateRenderTarget();

	UCineCameraComponent* Camera = GetSpectatorCamera(Controller);
	UWorld* World = GetWorld();
	if (!Camera || !World)
	{
		return;
	}
	const FVector Location = Camera->GetComponentLocation();
	const FRotator Rotation = Camera->GetComponentRotation();
	CameraActor = Cast<ASceneCaptureActor>(World->SpawnActor(ASceneCaptureActor::StaticClass(), &Location, &Rotation));
	if (!CameraActor)
	{
		return;
	}
	if (USpringArmComponent* Arm = CameraActor->SpringArm)
	{
		// The actor is spawned at the camera's own position; an arm with length or rotation would
		// move the capture away from it.
		Arm->TargetArmLength = 0.0f;
		Arm->SetRelativeRotation(FRotator::ZeroRotator);
	}

	SavedAspectRatio = EAspectRatio::None;
	// The camera's own ratio is used unless the drawing tools report a definite one.
	float AspectRatio = Camera->GetAspectRatio();
	// Writes straight into the Saved fields. When the settings can't be had from the tools,
	// aperture, focal length and focus come from the camera and the stored ratio stays None.
	if (GetCameraSettings(SavedFocalLength, SavedAperture, SavedFocusSettings, SavedAspectRatio))
	{
		if (SavedAspectRatio != EAspectRatio::None)
		{
			AspectRatio = USpectatorPawnViewModel::GetAspectRatioValue(SavedAspectRatio);
		}
	}
	else
	{
		SavedAperture = Camera->GetCurrentAperture();
		SavedFocalLength = Camera->GetCurrentFocalLength();
		SavedFocusSettings = Camera->GetFocusSettings();
	}

	const FIntPoint Size = GetThumbnailSize(AspectRatio, ThumbnailLongSide);
	RenderTarget->ResizeTarget(uint32(Size.X), uint32(Size.Y));

	if (USceneCaptureComponent2D* Capture = CameraActor->SceneCapture)
	{
		Capture->TextureTarget = RenderTarget;
		Capture->FOVAngle = Camera->GetFieldOfView();
		Capture->CaptureSource = SCS_FinalColorLDR;
		// Copies the whole settings struct, so the exposure changes have to follow it or they
		// would be overwritten. Capturing comes last, once target, field of view and exposure are
		// in place.
		Capture->PostProcessSettings = Camera->PostProcessSettings;
		Capture->PostProcessSettings.bOverride_AutoExposureMethod = 1;
		Capture->PostProcessSettings.AutoExposureMethod = AEM_Histogram;
		SetExposureOverrides(*Capture);
		CaptureNowAndLater();
	}
	CameraActor->bConstrainAspectRatio = Camera->bConstrainAspectRatio != 0;

	ShowRenderTargetInPreview();

	if (TScriptInterface<ISaveInterface> Ambiance = Controller->FindActorById(AmbianceObjectId))
	{
		SavedAmbianceData = Ambiance->ToSaveData();
	}
}

void UGUICameraPosition::SetBorderOutlineColor(const FLinearColor& Color)
{
	if (!MainBorder)
	{
		return;
	}
	// A changed copy is handed back through SetBrush, which also updates the widget on screen.
	FSlateBrush Brush = MainBorder->Background;
	Brush.OutlineSettings.Color = FSlateColor(Color);
	MainBorder->SetBrush(Brush);
}

// Selects this tile in the popup and then moves the view. Without a popup the view still moves;
// without a spectator pawn only the selection happens.
void UGUICameraPosition::OnCameraButtonClicked()
{
	if (CameraPositionPopup)
	{
		if (CameraActor && CameraActor->SceneCapture)
		{
			// Renews the picture, since the level may have changed since the last capture.
			CameraActor->SceneCapture->CaptureScene();
		}
		UGUICameraPosition* Previous = CameraPositionPopup->GetCurrentCameraPosition();
		// Only one tile is outlined as selected, so the earlier one gets its normal colour back
		// before the popup is pointed here.
		if (Previous && Previous != this)
		{
			Previous->SetBorderOutlineColor(Previous->NormalBorderOutlineColor);
		}
		CameraPositionPopup->CurrentCameraPosition = this;
		SetBorderOutlineColor(SelectedBorderOutlineColor);
		CameraPositionPopup->SetVisibility(ESlateVisibility::Visible);
		CameraPositionPopup->UpdatePopupPosition();
	}

	AHVPlayerController* Controller = GetPlayerController();
	AHVSpectatorPawn* Pawn = Controller ? Cast<AHVSpectatorPawn>(Controller->GetHVSpectatorPawn()) : nullptr;
	if (!Pawn)
	{
		return;
	}
	if (USceneCaptureComponent2D* Capture = CameraActor ? CameraActor->SceneCapture.Get() : nullptr)
	{
		// The pose comes from the capture component, not the actor's root, so the spring arm's
		// length and rotation are included.
		Pawn->SmoothMoveCameraTo(Capture->GetComponentLocation(), Capture->GetComponentRotation(), FlyToSeconds);
	}
	// Lens settings and ambiance are applied right after the move is started, without waiting for
	// it to finish.
	ApplyCameraSettings(SavedFocalLength, SavedAperture, SavedFocusSettings, SavedAspectRatio);
	Controller->ApplySaveDataToActor(AmbianceObjectId, SavedAmbianceData);
}

// Without a controller there is nothing to unregister from, and the tile is just removed.
void UGUICameraPosition::OnDeleteButtonClicked()
{
	DestroyCaptureActor();
	AHVPlayerController* Controller = GetPlayerController();
	if (!Controller)
	{
		RemoveFromParent();
		return;
	}
	Controller->UnregisterActor(InstanceUniqueId);
	RemoveFromParent();
	// Called after the removal, so this tile is no longer among its parent's children.
	UpdateCameraScrollButtons();
}

FString UGUICameraPosition::GetInstanceUniqueId()
{
	return FSaveIdentity::GetOrCreate(InstanceUniqueId, this, GetPlayerController());
}

void UGUICameraPosition::SetInstanceUniqueId(const FString& NewId)
{
	FSaveIdentity::Set(InstanceUniqueId, NewId, this, GetPlayerController());
}

// Without a capture actor the record keeps the struct's default values, including an empty id.
FInstancedStruct UGUICameraPosition::ToSaveData()
{
	FCameraPositionSaveData Record;
	if (CameraActor)
	{
		const USceneComponent* Root = CameraActor->GetRootComponent();
		// The root's transform and the spring arm are stored separately; ApplySaveData needs both
		// to put the capture component back in the same pose.
		Record.ActorTransform = Root ? Root->GetComponentTransform() : FTransform::Identity;
		if (const USpringArmComponent* Arm = CameraActor->SpringArm)
		{
			Record.TargetArmLength = Arm->TargetArmLength;
			Record.SpringArmRotation = Arm->GetRelativeRotation();
		}
		if (const USceneCaptureComponent2D* Capture = CameraActor->SceneCapture)
		{
			Record.FOV = Capture->FOVAngle;
		}
		Record.FocalLength = SavedFocalLength;
		Record.bConstrainAspectRatio = CameraActor->bConstrainAspectRatio;
		Record.AspectRatio = SavedAspectRatio;
		Record.SavedAmbianceData = SavedAmbianceData;
		Record.SavedAperture = SavedAperture;
		Record.SavedFocusSettings = SavedFocusSettings;
		if (RenderTarget)
		{
			// A negative size would turn into a huge number when converted to unsigned.
			Record.Width = uint32(FMath::Max(0, RenderTarget->SizeX));
			Record.Height = uint32(FMath::Max(0, RenderTarget->SizeY));
		}
		Record.InstanceUniqueId = InstanceUniqueId;
	}
	return FInstancedStruct::Make(Record);
}

// Rebuilds the tile from a record. Data of another type is ignored and leaves the tile as it was.
void UGUICameraPosition::ApplySaveData(const FInstancedStruct& SaveData)
{
	const FCameraPositionSaveData* Record = SaveData.GetPtr<FCameraPositionSaveData>();
	if (!Record)
	{
		return;
	}
	// A tile that already shows a position would otherwise leave its old capture actor in the level.
	DestroyCaptureActor();
	UWorld* World = GetWorld();
	CameraActor = World ? Cast<ASceneCaptureActor>(World->SpawnActor(ASceneCaptureActor::StaticClass(), Record->ActorTransform)) : nullptr;
	if (CameraActor)
	{
		// A record can be applied before NativeConstruct has created the target.
		CreateRenderTarget();
		CameraActor->bConstrainAspectRatio = Record->bConstrainAspectRatio;
		if (USpringArmComponent* Arm = CameraActor->SpringArm)
		{
			Arm->TargetArmLength = Record->TargetArmLength;
			Arm->SetRelativeRotation(Record->SpringArmRotation);
		}
		if (USceneCaptureComponent2D* Capture = CameraActor->SceneCapture)
		{
			// The sides come from stored data, so they are checked before the target is resized.
			const FIntPoint Size = SanitizeRecordThumbnailSize(Record->Width, Record->Height, ThumbnailLongSide);
			RenderTarget->ResizeTarget(uint32(Size.X), uint32(Size.Y));
			Capture->FOVAngle = Record->FOV;
			Capture->TextureTarget = RenderTarget;
			Capture->CaptureSource = SCS_FinalColorLDR;
			// Post-process settings are not part of the record, so they are taken from the
			// spectator camera as it is now. Without one, the capture keeps its own settings and
			// gets only the exposure overrides.
			if (const UCineCameraComponent* Camera = GetSpectatorCamera(GetPlayerController()))
			{
				Capture->PostProcessSettings = Camera->PostProcessSettings;
				Capture->PostProcessSettings.bOverride_AutoExposureMethod = 1;
				Capture->PostProcessSettings.AutoExposureMethod = AEM_Histogram;
			}
			SetExposureOverrides(*Capture);
			CaptureNowAndLater();
		}
		SavedAmbianceData = Record->SavedAmbianceData;
		SavedAperture = Record->SavedAperture;
		SavedFocusSettings = Record->SavedFocusSettings;
		SavedFocalLength = Record->FocalLength;
		SavedAspectRatio = Record->AspectRatio;
		// A ratio of None is worked out only for a constrained camera; otherwise None is kept as
		// the stored choice. A record of 1920 x 1080 gives 16:9. The record's own size is used,
		// not the adjusted one, which may have become a square.
		if (SavedAspectRatio == EAspectRatio::None && Record->bConstrainAspectRatio && Record->Height != 0)
		{
			SavedAspectRatio = DeriveAspectRatioFromSize(Record->Width, Record->Height);
		}
	}
	ShowRenderTargetInPreview();
	// Done even when no actor could be spawned, so the tile still takes over the record's id.
	SetInstanceUniqueId(Record->InstanceUniqueId);
}

// False when there is no controller or no drawing tools, in which case the outputs are not
// touched; CaptureCameraPosition then reads the camera instead.
bool UGUICameraPosition::GetCameraSettings(float& OutFocalLength, float& OutAperture, FCameraFocusSettings& OutFocusSettings, EAspectRatio& OutAspectRatio)
{
	const AHVPlayerController* Controller = GetPlayerController();
	return Controller && Controller->DrawingTools && Controller->DrawingTools->GetCameraSettings(OutFocalLength, OutAperture, OutFocusSettings, OutAspectRatio);
}

void UGUICameraPosition::ApplyCameraSettings(float FocalLength, float Aperture, const FCameraFocusSettings& FocusSettings, EAspectRatio AspectRatio)
{
	AHVPlayerController* Controller = GetPlayerController();
	if (Controller && Controller->DrawingTools)
	{
		Controller->DrawingTools->ApplyCameraSettings(FocalLength, Aperture, FocusSettings, AspectRatio);
	}
}

void UGUICameraPosition::UpdateCameraScrollButtons()
{
	AHVPlayerController* Controller = GetPlayerController();
	if (Controller && Controller->DrawingTools)
	{
		Controller->DrawingTools->UpdateCameraScrollButtons();
	}
}
