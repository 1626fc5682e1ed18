/*
 * Lets the user move, turn and scale a target object by dragging handles, and shows distances from
 * it to its surroundings. SetTargetActor binds the pointer and starts a timer that looks for the
 * handle under the pointer; SetGizmoMode decides which handles that search can find. A press
 * stores the target's transform and points the same timer at the drag step, which works from that
 * stored start until the release brings the search back. In dimensions mode, sweeps out of the
 * target's bounds place reusable distance actors instead. BeginPlay must run first, since it finds
 * the player controller that the pointer work needs.
 */
#include "Managers/CustomTransformGizmo.h"

#include "CollisionQueryParams.h"
#include "CollisionShape.h"
#include "Components/EditableText.h"
#include "Components/SceneComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Components/WidgetComponent.h"
#include "Core/HVDrawingModePawn.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"
#include "GUI/Drawings/DimensionWidget.h"
#include "Managers/DimensionActor.h"
#include "Kismet/GameplayStatics.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Utils/HVUtils.h"

namespace
{
/** The channel the gizmo's hover trace runs on; the handles alone answer it. */
constexpr ECollisionChannel GizmoTraceChannel = ECC_GameTraceChannel4;
// Length of the pointer segment for both the hover trace and the drag planes; a plane met farther
// out than this counts as missed.
constexpr double RayLength = 100000.0;
const FName ColorParameter(TEXT("Color"));
constexpr float SnapStepDegrees = 45.0f;
// With a step of 45, a turn between 40 and 50 degrees becomes 45, while 39 stays 39.
constexpr float SnapToleranceDegrees = 5.0f;
// A drag of 200 pixels adds 1.0 to the scale.
constexpr float ScalePerPixel = 0.005f;
// Keeps a scale from reaching zero or turning negative, which would flatten or mirror the object.
constexpr double MinScale = 0.0001;
constexpr double ConstantSizeDistance = 2500.0;
constexpr double DimensionSweepLength = 10000.0;
constexpr double DimensionMinLength = 2.1;

// These three tests pick the guide lines for a translation handle: XY, for example, shows the X
// and Y lines. Screen and None match none of them.
bool ShowsX(EConstraintAxis Axis)
{
	return Axis == EConstraintAxis::X || Axis == EConstraintAxis::XY || Axis == EConstraintAxis::XZ || Axis == EConstraintAxis::XYZ;
}
bool ShowsY(EConstraintAxis Axis)
{
	return Axis == EConstraintAxis::Y || Axis == EConstraintAxis::XY || Axis == EConstraintAxis::YZ || Axis == EConstraintAxis::XYZ;
}
bool ShowsZ(EConstraintAxis Axis)
{
	return Axis == EConstraintAxis::Z || Axis == EConstraintAxis::YZ || Axis == EConstraintAxis::XZ || Axis == EConstraintAxis::XYZ;
}
} // namespace

// Builds the tree that UpdateHandlesVisibility depends on: a handle hangs directly under its
// mode's group, while helpers shown only during a drag sit in a group nested one level deeper. A
// helper attached to the mode's group itself would appear as soon as the mode is chosen.
ACustomTransformGizmo::ACustomTransformGizmo()
{
	PrimaryActorTick.bCanEverTick = true;
	// Hover and drag both run on GizmoTimerHandle, so the tick starts switched off.
	PrimaryActorTick.bStartWithTickEnabled = false;
	Tags.Add(FName(TEXT("Gizmo")));

	RootSceneComponent = CreateDefaultSubobject<USceneComponent>(TEXT("RootSceneComponent"));
	SetRootComponent(RootSceneComponent);
	UniversalRoot = CreateDefaultSubobject<USceneComponent>(TEXT("UniversalRoot"));
	UniversalRoot->SetupAttachment(RootSceneComponent);

	TranslationGizmoGroup = CreateDefaultSubobject<USceneComponent>(TEXT("TranslationGizmoGroup"));
	TranslationGizmoGroup->SetupAttachment(UniversalRoot);
	XTranslationHandle = CreateHandle(TEXT("XTranslationHandle"), TranslationGizmoGroup);
	YTranslationHandle = CreateHandle(TEXT("YTranslationHandle"), TranslationGizmoGroup);
	ZTranslationHandle = CreateHandle(TEXT("ZTranslationHandle"), TranslationGizmoGroup);
	XYPlaneHandle = CreateHandle(TEXT("XYPlaneHandle"), TranslationGizmoGroup);
	XZPlaneHandle = CreateHandle(TEXT("XZPlaneHandle"), TranslationGizmoGroup);
	YZPlaneHandle = CreateHandle(TEXT("YZPlaneHandle"), TranslationGizmoGroup);
	ScreenTranslationHandle = CreateHandle(TEXT("ScreenTranslationHandle"), TranslationGizmoGroup);
	TranslationHelperGroup = CreateDefaultSubobject<USceneComponent>(TEXT("TranslationHelperGroup"));
	TranslationHelperGroup->SetupAttachment(TranslationGizmoGroup);
	TranslationHelper_X = CreateHandle(TEXT("TranslationHelper_X"), TranslationHelperGroup);
	TranslationHelper_Y = CreateHandle(TEXT("TranslationHelper_Y"), TranslationHelperGroup);
	TranslationHelper_Z = CreateHandle(TEXT("TranslationHelper_Z"), TranslationHelperGroup);

	RotationRoot = CreateDefaultSubobject<USceneComponent>(TEXT("RotationRoot"));
	RotationRoot->SetupAttachment(UniversalRoot);
	XRotationHandle = CreateHandle(TEXT("XRotationHandle"), RotationRoot);
	YRotationHandle = CreateHandle(TEXT("YRotationHandle"), RotationRoot);
	ZRotationHandle = CreateHandle(TEXT("ZRotationHandle"), RotationRoot);
	ScreenRotationHandle = CreateHandle(TEXT("ScreenRotationHandle"), RotationRoot);
	TrackballRotationHandle = CreateHandle(TEXT("TrackballRotationHandle"), RotationRoot);
	RotationGizmoGroup = CreateDefaultSubobject<USceneComponent>(TEXT("RotationGizmoGroup"));
	RotationGizmoGroup->SetupAttachment(RotationRoot);
	AngleHelperMesh = CreateHandle(TEXT("AngleHelperMesh"), RotationGizmoGroup);

	ScaleRoot = CreateDefaultSubobject<USceneComponent>(TEXT("ScaleRoot"));
	ScaleRoot->SetupAttachment(UniversalRoot);
	XScaleHandle = CreateHandle(TEXT("XScaleHandle"), ScaleRoot);
	YScaleHandle = CreateHandle(TEXT("YScaleHandle"), ScaleRoot);
	ZScaleHandle = CreateHandle(TEXT("ZScaleHandle"), ScaleRoot);
	UniformScaleHandle = CreateHandle(TEXT("UniformScaleHandle"), ScaleRoot);

	// The handle meshes point along +X.
	for (UStaticMeshComponent* Mesh : {YTranslationHandle.Get(), YRotationHandle.Get(), TranslationHelper_Y.Get(), YScaleHandle.Get()})
	{
		// A yaw of 90 degrees turns +X to +Y.
		Mesh->SetRelativeRotation(FRotator(0.0, 90.0, 0.0));
	}
	for (UStaticMeshComponent* Mesh : {ZTranslationHandle.Get(), ZRotationHandle.Get(), TranslationHelper_Z.Get(), ZScaleHandle.Get()})
	{
		// A pitch of 90 degrees turns +X to +Z.
		Mesh->SetRelativeRotation(FRotator(90.0, 0.0, 0.0));
	}
	// A plane handle's +X belongs along its plane's normal: this pitch takes it to -Z, and the yaw
	// below takes the XZ handle's to -Y. The YZ handle needs no turn, its normal being X already.
	XYPlaneHandle->SetRelativeRotation(FRotator(-90.0, 0.0, 0.0));
	XZPlaneHandle->SetRelativeRotation(FRotator(0.0, -90.0, 0.0));
}

// Uses CreateDefaultSubobject, so it may be called from the constructor alone. A new handle has no
// collision until its mode is shown.
UStaticMeshComponent* ACustomTransformGizmo::CreateHandle(const TCHAR* Name, USceneComponent* Parent)
{
	UStaticMeshComponent* Mesh = CreateDefaultSubobject<UStaticMeshComponent>(Name);
	Mesh->SetupAttachment(Parent);
	Mesh->SetCollisionProfileName(FName(TEXT("NoCollision")));
	Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Mesh->SetGenerateOverlapEvents(false);
	Mesh->SetCastShadow(false);
	// Among translucent objects a higher priority is drawn later, so the handles come out over
	// those with a lower one.
	Mesh->TranslucencySortPriority = 1000;
	return Mesh;
}

// Readies the handles before the first target arrives: lookup table, materials, collision
// responses, then everything hidden.
void ACustomTransformGizmo::BeginPlay()
{
	Super::BeginPlay();
	AssignHandleInfos();
	CreateHandleMaterials();
	SetActorHiddenInGame(true);
	// Null when the first player's controller is of another class; the pointer methods below test
	// for that and do nothing.
	HVPlayerController = Cast<AHVPlayerController>(UGameplayStatics::GetPlayerController(this, 0));
	TArray<UStaticMeshComponent*> Meshes;
	GetComponents<UStaticMeshComponent>(Meshes);
	for (UStaticMeshComponent* Mesh : Meshes)
	{
		// An overlap response lets the multi trace go on and report every handle along the ray; a
		// blocking one would end it at the first.
		Mesh->SetCollisionResponseToChannel(GizmoTraceChannel, ECR_Overlap);
		Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
		Mesh->SetVisibility(false);
	}
	SetGizmoMode(EGizmoMode::None);
}

// Fills the table that turns a hit mesh into a mode and a constraint. The guide lines and the
// angle helper are left out, so they can never be picked. Where handles overlap, the larger
// priority wins.
void ACustomTransformGizmo::AssignHandleInfos()
{
	ComponentHandleInfoMap.Reset();
	auto Add = [this](UStaticMeshComponent* Mesh, int32 Priority, EGizmoMode Mode, EConstraintAxis Axis)
	{
		FHandleInfo Info;
		Info.Priority = Priority;
		Info.TransformMode = Mode;
		Info.ConstraintAxis = Axis;
		ComponentHandleInfoMap.Add(Mesh, Info);
	};
	Add(XTranslationHandle, 0, EGizmoMode::Translation, EConstraintAxis::X);
	Add(YTranslationHandle, 0, EGizmoMode::Translation, EConstraintAxis::Y);
	Add(ZTranslationHandle, 0, EGizmoMode::Translation, EConstraintAxis::Z);
	Add(XYPlaneHandle, 1, EGizmoMode::Translation, EConstraintAxis::XY);
	Add(XZPlaneHandle, 1, EGizmoMode::Translation, EConstraintAxis::XZ);
	Add(YZPlaneHandle, 1, EGizmoMode::Translation, EConstraintAxis::YZ);
	Add(ScreenTranslationHandle, 2, EGizmoMode::Translation, EConstraintAxis::XYZ);
	Add(XRotationHandle, 2, EGizmoMode::Rotation, EConstraintAxis::X);
	Add(YRotationHandle, 2, EGizmoMode::Rotation, EConstraintAxis::Y);
	Add(ZRotationHandle, 2, EGizmoMode::Rotation, EConstraintAxis::Z);
	Add(ScreenRotationHandle, 0, EGizmoMode::Rotation, EConstraintAxis::Screen);
	Add(TrackballRotationHandle, 1, EGizmoMode::Rotation, EConstraintAxis::XYZ);
	Add(XScaleHandle, 0, EGizmoMode::Scale, EConstraintAxis::X);
	Add(YScaleHandle, 0, EGizmoMode::Scale, EConstraintAxis::Y);
	Add(ZScaleHandle, 0, EGizmoMode::Scale, EConstraintAxis::Z);
	Add(UniformScaleHandle, 2, EGizmoMode::Scale, EConstraintAxis::XYZ);
}

// Takes a new target, or lets go of the current one when given an empty interface. Either way the
// mode ends up as None, so no handles show until SetGizmoMode is called.
void ACustomTransformGizmo::SetTargetActor(TScriptInterface<IInteractable> InTargetActor)
{
	TargetActor = InTargetActor;
	if (TargetActor.GetObject() && TargetActor.GetInterface())
	{
		// Has to be stored before a mode is chosen, since SetGizmoMode refuses modes that are
		// missing from this mask.
		TransformCapabilities = static_cast<uint8>(TargetActor->GetTransformCapabilities());
		SetActorHiddenInGame(false);
		BindPointer(true);
		StartHoverPoll();
	}
	else
	{
		UnAttach();
	}
	SetGizmoMode(EGizmoMode::None);
}

// Undoes what SetTargetActor set up: the timer, the hover state, the pointer bindings and the
// controller's flag.
void ACustomTransformGizmo::UnAttach()
{
	// Must come before TargetActor is cleared, because the delegate to unbind from is reached
	// through the target.
	if (CurrentMode == EGizmoMode::Dimensions)
	{
		ClearDimensions();
		BindDimensionUpdates(false);
	}
	DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	SetActorHiddenInGame(true);
	TargetActor = nullptr;
	StopTimer();
	UpdateHoveredComponent(nullptr);
	UpdateHoveredDimension(nullptr);
	if (HVPlayerController)
	{
		HVPlayerController->bIsGizmoInteracting = false;
	}
	BindPointer(false);
}

// Switches modes in a fixed order: check that the target allows the new mode, tear down the old
// one, then set up the new one. A refused mode returns before anything has changed, so the current
// mode stays active.
void ACustomTransformGizmo::SetGizmoMode(EGizmoMode NewMode)
{
	uint8 Needed = 0;
	switch (NewMode)
	{
	// Needed stays 0, so the check below lets None through for every target.
	case EGizmoMode::None:
		break;
	case EGizmoMode::Translation:
		Needed = static_cast<uint8>(ETransformCapability::Translation);
		break;
	case EGizmoMode::Rotation:
		Needed = static_cast<uint8>(ETransformCapability::Rotation);
		break;
	case EGizmoMode::Scale:
		Needed = static_cast<uint8>(ETransformCapability::Scale);
		break;
	case EGizmoMode::Dimensions:
		Needed = static_cast<uint8>(ETransformCapability::Dimensions);
		break;
	default:
		return;
	}
	if (Needed != 0 && (TransformCapabilities & Needed) == 0)
	{
		return;
	}
	// The teardown reads CurrentMode and so must run before the new mode is assigned.
	if (CurrentMode == EGizmoMode::Dimensions)
	{
		ClearDimensions();
		BindDimensionUpdates(false);
	}
	else if (CurrentMode == EGizmoMode::Translation || CurrentMode == EGizmoMode::Rotation || CurrentMode == EGizmoMode::Scale)
	{
		UpdateHandlesVisibility(CurrentMode, false);
	}
	if (HVPlayerController)
	{
		HVPlayerController->bIsGizmoInteracting = false;
	}
	// Choosing the active mode again switches the gizmo off.
	CurrentMode = (NewMode == CurrentMode && NewMode != EGizmoMode::None) ? EGizmoMode::None : NewMode;
	if (CurrentMode == EGizmoMode::Dimensions)
	{
		// CurrentMode is already set here, and has to be, since the update clears everything in
		// another mode. It reads the bounds from the target and ignores its argument, so the
		// identity transform will do.
		UpdateDimensionsInternalOnTransform(FTransform::Identity);
		BindDimensionUpdates(true);
		return;
	}
	// For None this returns without touching a component.
	UpdateHandlesVisibility(CurrentMode, true);
}

// Switches visibility and collision together, so that a hidden handle cannot be hit by the hover
// trace.
void ACustomTransformGizmo::UpdateHandlesVisibility(EGizmoMode Mode, bool bVisible)
{
	USceneComponent* Group = nullptr;
	switch (Mode)
	{
	case EGizmoMode::Translation:
		Group = TranslationGizmoGroup;
		break;
	case EGizmoMode::Rotation:
		Group = RotationRoot;
		break;
	case EGizmoMode::Scale:
		Group = ScaleRoot;
		break;
	default:
		return;
	}
	// Only the direct children: the guide lines and the angle helper, one level deeper, show during a drag alone.
	for (USceneComponent* Child : Group->GetAttachChildren())
	{
		// The nested groups are plain scene components, so the cast fails for them and they are
		// passed over.
		if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Child))
		{
			Primitive->SetVisibility(bVisible, true);
			// Query collision is enough for the trace and keeps the handles out of the physics
			// simulation.
			Primitive->SetCollisionEnabled(bVisible ? ECollisionEnabled::QueryOnly : ECollisionEnabled::NoCollision);
		}
	}
}

// Picks the visible handle with the highest priority. Where an axis arrow (0) and a plane handle
// (1) are both hit, the plane handle wins, whatever their order in the list.
UStaticMeshComponent* ACustomTransformGizmo::FindWinningHandle(const TArray<UPrimitiveComponent*>& HitComponents) const
{
	UStaticMeshComponent* Winner = nullptr;
	int32 WinnerPriority = 0;
	for (UPrimitiveComponent* Component : HitComponents)
	{
		UStaticMeshComponent* Mesh = Cast<UStaticMeshComponent>(Component);
		const FHandleInfo* Info = Mesh ? ComponentHandleInfoMap.Find(Mesh) : nullptr;
		if (!Info || !Mesh->IsVisible())
		{
			continue;
		}
		// The strict comparison leaves a tie with the handle that comes first in the list.
		if (!Winner || Info->Priority > WinnerPriority)
		{
			Winner = Mesh;
			WinnerPriority = Info->Priority;
		}
	}
	return Winner;
}

// Moves the highlight from one handle to another and tells the controller whether the pointer is
// on the gizmo. Null clears both.
void ACustomTransformGizmo::UpdateHoveredComponent(UStaticMeshComponent* Component)
{
	// Without this return a second call for the same handle would save the hover colour as its
	// normal one.
	if (Component == HoveredMeshComponent)
	{
		return;
	}
	// The old colour goes back before the new one is saved, because SavedHandleColor holds the
	// colour of one handle at a time.
	if (UMaterialInstanceDynamic* Previous = HoveredMeshComponent ? Cast<UMaterialInstanceDynamic>(HoveredMeshComponent->GetMaterial(0)) : nullptr)
	{
		Previous->SetVectorParameterValue(ColorParameter, SavedHandleColor);
	}
	HoveredMeshComponent = Component;
	if (HVPlayerController)
	{
		HVPlayerController->bIsGizmoInteracting = Component != nullptr;
	}
	if (UMaterialInstanceDynamic* Material = Component ? Cast<UMaterialInstanceDynamic>(Component->GetMaterial(0)) : nullptr)
	{
		SavedHandleColor = Material->K2_GetVectorParameterValue(ColorParameter);
		Material->SetVectorParameterValue(ColorParameter, HoverColor);
	}
}

// Gives the handles material instances of their own, so that highlighting one leaves the others as
// they are. UpdateHoveredComponent looks for such an instance in slot 0 and changes no colour
// without it.
void ACustomTransformGizmo::CreateHandleMaterials()
{
	if (!GizmoAxisMaterial)
	{
		return;
	}
	const FLinearColor Red(1.0f, 0.0f, 0.0f, 1.0f), Green(0.0f, 1.0f, 0.0f, 1.0f), Blue(0.0f, 0.0f, 1.0f, 1.0f), White(1.0f, 1.0f, 1.0f, 1.0f);
	auto Colour = [this](UStaticMeshComponent* Mesh, UMaterialInterface* Parent, const FLinearColor* Color, float Opacity)
	{
		UMaterialInstanceDynamic* Material = Parent ? UMaterialInstanceDynamic::Create(Parent, this) : nullptr;
		if (!Material)
		{
			return;
		}
		if (Color)
		{
			Material->SetVectorParameterValue(ColorParameter, *Color);
		}
		// A negative opacity means that the parent material's value is kept.
		if (Opacity >= 0.0f)
		{
			Material->SetScalarParameterValue(FName(TEXT("Opacity")), Opacity);
		}
		Mesh->SetMaterial(0, Material);
	};
	// A plane handle takes the colour of the axis it stands across: XY is blue like Z.
	const TPair<UStaticMeshComponent*, FLinearColor> AxisHandles[] = {
		{XTranslationHandle, Red},
		{YTranslationHandle, Green},
		{ZTranslationHandle, Blue},
		{XYPlaneHandle, Blue},
		{XZPlaneHandle, Green},
		{YZPlaneHandle, Red},
		{ScreenTranslationHandle, White},
		{XScaleHandle, Red},
		{YScaleHandle, Green},
		{ZScaleHandle, Blue},
		{UniformScaleHandle, White},
	};
	for (const TPair<UStaticMeshComponent*, FLinearColor>& Handle : AxisHandles)
	{
		Colour(Handle.Key, GizmoAxisMaterial, &Handle.Value, -1.0f);
	}
	Colour(TranslationHelper_X, GizmoAxisMaterial, &Red, 0.33f);
	Colour(TranslationHelper_Y, GizmoAxisMaterial, &Green, 0.33f);
	Colour(TranslationHelper_Z, GizmoAxisMaterial, &Blue, 0.33f);
	// The rotation handles are instanced from the material already on their mesh, not from the
	// axis material; a mesh without one is skipped.
	Colour(XRotationHandle, XRotationHandle->GetMaterial(0), &Red, -1.0f);
	Colour(YRotationHandle, YRotationHandle->GetMaterial(0), &Green, -1.0f);
	Colour(ZRotationHandle, ZRotationHandle->GetMaterial(0), &Blue, -1.0f);
	for (UStaticMeshComponent* Mesh : {ScreenRotationHandle.Get(), TrackballRotationHandle.Get(), AngleHelperMesh.Get()})
	{
		Colour(Mesh, Mesh->GetMaterial(0), nullptr, -1.0f);
	}
}

void ACustomTransformGizmo::StartHoverPoll()
{
	if (UWorld* World = GetWorld())
	{
		// Setting a timer on a handle in use replaces its old timer, so the hover poll and the
		// drag step never run side by side.
		World->GetTimerManager().SetTimer(GizmoTimerHandle, this, &ACustomTransformGizmo::CheckHoveredHandle, HoverPollSeconds, true);
	}
}

void ACustomTransformGizmo::StopTimer()
{
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(GizmoTimerHandle);
	}
}

void ACustomTransformGizmo::BindPointer(bool bBind)
{
	if (!HVPlayerController)
	{
		return;
	}
	if (bBind)
	{
		// The unique form keeps a second SetTargetActor call from making each press arrive twice.
		HVPlayerController->OnLeftMousePressed.AddUniqueDynamic(this, &ACustomTransformGizmo::OnPointerDown);
		HVPlayerController->OnLeftMouseReleased.AddUniqueDynamic(this, &ACustomTransformGizmo::OnPointerUp);
	}
	else
	{
		HVPlayerController->OnLeftMousePressed.RemoveDynamic(this, &ACustomTransformGizmo::OnPointerDown);
		HVPlayerController->OnLeftMouseReleased.RemoveDynamic(this, &ACustomTransformGizmo::OnPointerUp);
	}
}

bool ACustomTransformGizmo::IsTargetLocked() const
{
	return TargetActor.GetInterface() && TargetActor->LockEnabled();
}

// Returns false without a controller and then leaves both outputs as they were.
bool ACustomTransformGizmo::GetCameraView(FVector& OutLocation, FRotator& OutRotation) const
{
	if (!HVPlayerController)
	{
		return false;
	}
	HVPlayerController->GetPlayerViewPoint(OutLocation, OutRotation);
	return true;
}

// Finds where the pointer's ray meets the plane. The result is false, and OutHit not to be used,
// when there is no ray or the plane is not met within RayLength.
bool ACustomTransformGizmo::IntersectMouseRay(const FPlane& Plane, FVector& OutHit) const
{
	bool bHit = false;
	HVUtils::WithPointerRay(HVPlayerController, {}, [&](const FVector& Origin, const FVector& Direction)
							{ bHit = FMath::SegmentPlaneIntersection(Origin, Origin + Direction * RayLength, Plane, OutHit); });
	return bHit;
}

// The repeating hover step: it resizes the gizmo, traces along the pointer ray and updates the
// hovered handle or dimension. It does not run during a drag, when the timer belongs to
// OnDragUpdate.
void ACustomTransformGizmo::CheckHoveredHandle()
{
	// The user is at the label: a trace through it must not take the hover away while they aim at its text.
	if (CurrentMode == EGizmoMode::Dimensions && HoveredDimensionActor)
	{
		const UDimensionWidget* Label = HoveredDimensionActor->GetDimensionDisplayWidget();
		if (Label && Label->IsHovered())
		{
			return;
		}
	}
	if (CurrentMode == EGizmoMode::None || !TargetActor.GetInterface() || !HVPlayerController)
	{
		return;
	}
	FVector CameraLocation;
	FRotator CameraRotation;
	if (GetCameraView(CameraLocation, CameraRotation))
	{
		// The scale grows in step with the distance (the plan's visible width in the plan view), so the gizmo keeps
		// its size on screen; a camera 2500 away gives scale 1. A square root of it would halve the gizmo at four
		// times the distance.
		double Distance = FVector::Dist(CameraLocation, RootSceneComponent->GetComponentLocation());
		double Scale = 1.0;
		if (HVPlayerController->CurrentPawnMode != EPawnMode::Spectator)
		{
			const AHVBasePawn* PlanPawn = HVPlayerController->GetHVDrawingPawn();
			// The negative value marks a missing plan pawn and leaves the scale at 1.
			Distance = PlanPawn ? PlanPawn->GetOrthoWidth() : -1.0;
		}
		if (Distance >= 0.0)
		{
			// At a distance of 5000 the gizmo is drawn at scale 2, at 1250 at 0.5.
			Scale = Distance / ConstantSizeDistance;
		}
		// Applied to UniversalRoot, below the actor's root, so the handles of all modes scale
		// together and the root keeps its own scale.
		UniversalRoot->SetWorldScale3D(FVector(Scale));
	}
	// Every handle along the ray, overlapping ones included: the placement trace keeps only the nearest block.
	UWorld* World = GetWorld();
	TArray<FHitResult> Hits;
	if (!World || !HVUtils::WithPointerRay(HVPlayerController, {}, [&](const FVector& Origin, const FVector& Direction)
										   { World->LineTraceMultiByChannel(Hits, Origin, Origin + Direction * RayLength, GizmoTraceChannel); }))
	{
		return;
	}
	if (CurrentMode == EGizmoMode::Dimensions)
	{
		ADimensionActor* Dimension = nullptr;
		for (const FHitResult& Hit : Hits)
		{
			if ((Dimension = Cast<ADimensionActor>(Hit.GetActor())) != nullptr)
			{
				break;
			}
		}
		// Drops a handle highlight left over from an earlier mode before the dimension takes over
		// the hover.
		UpdateHoveredComponent(nullptr);
		UpdateHoveredDimension(Dimension);
		return;
	}
	TArray<UPrimitiveComponent*> Components;
	for (const FHitResult& Hit : Hits)
	{
		Components.Add(Hit.GetComponent());
	}
	UpdateHoveredComponent(FindWinningHandle(Components));
}

// The counterpart of UpdateHoveredComponent for dimension actors. The old highlight is removed
// first, so at most one dimension is lit by this method at a time.
void ACustomTransformGizmo::UpdateHoveredDimension(ADimensionActor* Dimension)
{
	if (Dimension == HoveredDimensionActor)
	{
		return;
	}
	if (HoveredDimensionActor)
	{
		HoveredDimensionActor->SetHighlighted(false);
	}
	HoveredDimensionActor = Dimension;
	if (Dimension)
	{
		Dimension->SetHighlighted(true);
	}
	if (HVPlayerController)
	{
		HVPlayerController->bIsGizmoInteracting = Dimension != nullptr;
	}
}

// Subscribes to the target's transform changes so that the distances follow it. Without a target,
// or when the target offers no delegate, nothing is bound.
void ACustomTransformGizmo::BindDimensionUpdates(bool bBind)
{
	FTransformDelegate* Changed = TargetActor.GetInterface() ? TargetActor->GetOnTransformChangedDelegate() : nullptr;
	if (!Changed)
	{
		return;
	}
	if (bBind)
	{
		Changed->AddUniqueDynamic(this, &ACustomTransformGizmo::UpdateDimensionsInternalOnTransform);
	}
	else
	{
		Changed->RemoveDynamic(this, &ACustomTransformGizmo::UpdateDimensionsInternalOnTransform);
	}
}

// Hides the dimension actors but keeps them in ActiveDimensions, where the next update reuses them
// instead of spawning new ones.
void ACustomTransformGizmo::ClearDimensions()
{
	for (ADimensionActor* Dimension : ActiveDimensions)
	{
		if (Dimension)
		{
			Dimension->SetActorHiddenInGame(true);
		}
	}
	HoveredDimensionActor = nullptr;
}

// Measures, for each direction the target names, the gap from its bounds to the nearest obstacle,
// and places one dimension actor per gap found. It runs when the mode is entered and whenever the
// target reports a change.
void ACustomTransformGizmo::UpdateDimensionsInternalOnTransform(FTransform NewTransform)
{
	UWorld* World = GetWorld();
	const bool bAllowed = (TransformCapabilities & static_cast<uint8>(ETransformCapability::Dimensions)) != 0;
	if (!World || !TargetActor.GetObject() || !TargetActor.GetInterface() || !bAllowed || CurrentMode != EGizmoMode::Dimensions)
	{
		ClearDimensions();
		return;
	}
	const FBox Box = TargetActor->GetObjectBounds();
	const FVector Center = Box.GetCenter();
	// Half the size, despite the name: a box 100 wide gives 50 here and 49 for Inner, which is
	// taken one unit in on every side.
	const FVector Full = Box.GetSize() * 0.5;
	const FVector Inner = (Box.GetSize() - FVector(2.0)) * 0.5;
	FCollisionQueryParams Params(FName(TEXT("GizmoDimensions")), false, this);
	Params.AddIgnoredActors(TargetActor->GetDimensionIgnoredActors());

	int32 Used = 0;
	for (const FVector& Direction : TargetActor->GetDimensionDirections())
	{
		// The room to the side of the sweep on one axis. An axis along the direction gives 0 and
		// is replaced by 1000, so that it does not decide the minimum.
		auto Margin = [](double Across, double Half)
		{
			const double Value = (1.0 - FMath::Abs(Across)) * Half;
			return Value > 0.0 ? Value : 1000.0;
		};
		const double Smallest = FMath::Min3(Margin(Direction.X, Inner.X), Margin(Direction.Y, Inner.Y), Margin(Direction.Z, Inner.Z));
		// Keeps the swept sphere narrower than the object where it can, so it does not brush
		// against a floor beside it. An Inner of 49 to the sides gives 39.2, limited to 10; an
		// Inner of 4 gives 3.2. The lower limit is 1.
		const float Radius = static_cast<float>(FMath::Clamp(0.8 * Smallest, 1.0, 10.0));
		// For a direction along an axis this is simply the half-size on that axis.
		const double InnerReach = FMath::Sqrt(FMath::Square(Inner.X * Direction.X) + FMath::Square(Inner.Y * Direction.Y) + FMath::Square(Inner.Z * Direction.Z));
		const double FullReach = FMath::Sqrt(FMath::Square(Full.X * Direction.X) + FMath::Square(Full.Y * Direction.Y) + FMath::Square(Full.Z * Direction.Z));
		// The sweep starts just inside the bounds, so an obstacle touching the object still counts.
		const FVector Start = Center + Direction * (InnerReach - 2.0);
		// The drawn distance begins at the true bounds, not at the sweep's start. For a box 100
		// wide along +X the sweep starts 47 from the centre and the dimension at 50.
		const FVector Surface = Center + Direction * FullReach;
		FHitResult Hit;
		// The gizmo itself and the actors named by the target are ignored; otherwise the sweep,
		// which starts inside the target, could stop at once.
		if (!World->SweepSingleByChannel(Hit, Start, Start + Direction * DimensionSweepLength, FQuat::Identity, ECC_Visibility, FCollisionShape::MakeSphere(Radius), Params))
		{
			continue;
		}
		// Distance counts from the sweep's start inside the bounds, so a hit this close leaves no
		// gap worth showing.
		if (Hit.Distance <= DimensionMinLength)
		{
			continue;
		}
		// Used counts the actors placed in this update and is also the next slot to reuse. It
		// grows only after a success, so directions without a result leave no holes.
		ADimensionActor* Dimension = Used < ActiveDimensions.Num() ? ActiveDimensions[Used].Get() : nullptr;
		if (!Dimension)
		{
			if (!DimensionActorClass)
			{
				continue;
			}
			Dimension = World->SpawnActor<ADimensionActor>(DimensionActorClass, Surface, FRotator::ZeroRotator);
			if (!Dimension)
			{
				continue;
			}
			// An existing slot whose actor is null is refilled in place; otherwise the list grows.
			if (Used < ActiveDimensions.Num())
			{
				ActiveDimensions[Used] = Dimension;
			}
			else
			{
				ActiveDimensions.Add(Dimension);
			}
		}
		++Used;
		Dimension->SetTargetObject(TargetActor);
		Dimension->RefreshDimension(Surface, Hit.ImpactPoint);
	}
	// Hides the actors left from an update that found more obstacles.
	for (int32 Index = Used; Index < ActiveDimensions.Num(); ++Index)
	{
		if (ActiveDimensions[Index])
		{
			ActiveDimensions[Index]->SetActorHiddenInGame(true);
		}
	}
}

// Starts a drag on the hovered handle, or passes the click on to the hovered dimension label.
// Everything the drag steps measure against is recorded here, once.
void ACustomTransformGizmo::OnPointerDown()
{
	if (!TargetActor.GetInterface() || !HVPlayerController || IsTargetLocked())
	{
		return;
	}
	if (CurrentMode == EGizmoMode::Dimensions)
	{
		if (HoveredDimensionActor && HoveredDimensionActor->WidgetComponent)
		{
			// The label is a widget in the world, so the click has to be handed to it explicitly.
			HoveredDimensionActor->WidgetComponent->DispatchOnClicked(EKeys::LeftMouseButton);
			// The label's text field takes the keys, so the user can type a distance at once.
			if (UDimensionWidget* Label = HoveredDimensionActor->GetDimensionDisplayWidget())
			{
				if (Label->InputDistance)
				{
					Label->InputDistance->SetKeyboardFocus();
				}
				else
				{
					Label->SetKeyboardFocus();
				}
			}
		}
		return;
	}
	const FHandleInfo* Info = HoveredMeshComponent ? ComponentHandleInfoMap.Find(HoveredMeshComponent) : nullptr;
	if (!Info)
	{
		return;
	}
	// A copy, set before the plane and axis helpers are called, because they read the mode and the
	// constraint from it.
	ActiveHandle = *Info;
	DragStartTransform = TargetActor->GetObjectTransform();
	DragStartScale = DragStartTransform.GetScale3D();
	double MouseX = 0.0, MouseY = 0.0;
	HVPlayerController->GetMousePosition(MouseX, MouseY);
	DragStartMousePosition = FVector2D(MouseX, MouseY);

	if (ActiveHandle.TransformMode == EGizmoMode::Translation)
	{
		if (!IntersectMouseRay(CalculateDragPlane(), DragStartHitPoint))
		{
			// Returning here leaves the hover poll running, since the drag timer is not set until
			// the end.
			ActiveHandle = FHandleInfo();
			return;
		}
		if (AActor* Actor = Cast<AActor>(TargetActor.GetObject()))
		{
			// Paired with the call that passes false in OnPointerUp.
			HVPlayerController->OnActorDragStateChanged(Actor, true);
		}
		SetTranslationHelpersVisible(ActiveHandle.ConstraintAxis, true);
	}
	else if (ActiveHandle.TransformMode == EGizmoMode::Rotation && ActiveHandle.ConstraintAxis == EConstraintAxis::XYZ)
	{
		MapToTrackball(TrackballStartVector);
		AngleHelperMesh->SetVisibility(false);
	}
	else if (ActiveHandle.TransformMode == EGizmoMode::Rotation)
	{
		const FVector Center = DragStartTransform.GetLocation();
		FVector Axis = GetAxisVector(ActiveHandle.ConstraintAxis);
		if (ActiveHandle.ConstraintAxis == EConstraintAxis::Screen)
		{
			FVector CameraLocation;
			FRotator CameraRotation;
			Axis = FVector(1.0, 0.0, 0.0);
			if (GetCameraView(CameraLocation, CameraRotation))
			{
				// In the 3D view the axis runs from the object to the camera; in the other modes
				// it is the direction in which the camera looks.
				Axis = HVPlayerController->CurrentPawnMode == EPawnMode::Spectator ? (CameraLocation - Center).GetSafeNormal() : CameraRotation.Vector();
			}
		}
		// Fixed for the whole drag, unlike the translation plane, so that all steps measure their
		// angle around the same axis.
		RotationPlane = FPlane(Center, Axis);
		FVector Hit;
		if (!IntersectMouseRay(RotationPlane, Hit))
		{
			ActiveHandle = FHandleInfo();
			return;
		}
		RotationStartVector = (Hit - Center).GetSafeNormal();
		// The start direction stays as it is, while the current one moves on with each step.
		RotationCurrentVector = RotationStartVector;
		AccumulatedAngle = 0.0f;
		if (UMaterialInstanceDynamic* Material = Cast<UMaterialInstanceDynamic>(AngleHelperMesh->GetMaterial(0)))
		{
			Material->SetScalarParameterValue(FName(TEXT("Angle")), 0.0f);
		}
		AngleHelperMesh->SetVisibility(true);
		AngleHelperMesh->SetRelativeScale3D(FVector(ActiveHandle.ConstraintAxis == EConstraintAxis::Screen ? 110.0 : 90.0));
		// The helper's X axis points at the place where the ring was grabbed, so the shown angle
		// opens from there.
		AngleHelperMesh->SetWorldRotation(FRotationMatrix::MakeFromXZ(RotationStartVector, Axis).Rotator());
	}
	if (UWorld* World = GetWorld())
	{
		// Takes the timer over from the hover poll, so the grabbed handle stays hovered even when
		// the pointer leaves it.
		World->GetTimerManager().SetTimer(GizmoTimerHandle, this, &ACustomTransformGizmo::OnDragUpdate, DragStepSeconds, true);
	}
}

// Ends a drag and hands the timer back to the hover poll. It also runs after a press that hit no
// handle, and then merely restarts the poll.
void ACustomTransformGizmo::OnPointerUp()
{
	if (CurrentMode == EGizmoMode::Dimensions)
	{
		return;
	}
	// Reads ActiveHandle, so it has to come before the reset below.
	if (ActiveHandle.TransformMode == EGizmoMode::Translation && ActiveHandle.ConstraintAxis != EConstraintAxis::None)
	{
		if (AActor* Actor = Cast<AActor>(TargetActor.GetObject()); Actor && HVPlayerController)
		{
			HVPlayerController->OnActorDragStateChanged(Actor, false);
		}
		SetTranslationHelpersVisible(ActiveHandle.ConstraintAxis, false);
	}
	else if (ActiveHandle.TransformMode == EGizmoMode::Rotation)
	{
		AngleHelperMesh->SetVisibility(false);
	}
	ActiveHandle = FHandleInfo();
	StopTimer();
	if (TargetActor.GetInterface())
	{
		StartHoverPoll();
	}
}

// Translation uses the world's axes; rotation and scale use the object's own axes as they stood
// when the drag began. Constraints other than X, Y and Z give a zero vector.
FVector ACustomTransformGizmo::GetAxisVector(EConstraintAxis Axis) const
{
	if (ActiveHandle.TransformMode == EGizmoMode::Translation)
	{
		switch (Axis)
		{
		case EConstraintAxis::X:
			return FVector(1.0, 0.0, 0.0);
		case EConstraintAxis::Y:
			return FVector(0.0, 1.0, 0.0);
		case EConstraintAxis::Z:
			return FVector(0.0, 0.0, 1.0);
		default:
			return FVector::ZeroVector;
		}
	}
	const FQuat Rotation = DragStartTransform.GetRotation();
	switch (Axis)
	{
	case EConstraintAxis::X:
		return Rotation.GetAxisX();
	case EConstraintAxis::Y:
		return Rotation.GetAxisY();
	case EConstraintAxis::Z:
		return Rotation.GetAxisZ();
	default:
		return FVector::ZeroVector;
	}
}

// Chooses the plane on which the pointer's movement is measured. For the two-axis handles it is
// the world plane through the start location, so a hit moves along just those two axes.
FPlane ACustomTransformGizmo::CalculateDragPlane() const
{
	const FVector Start = DragStartTransform.GetLocation();
	FVector CameraLocation;
	FRotator CameraRotation;
	GetCameraView(CameraLocation, CameraRotation);
	const FVector Forward = CameraRotation.Vector();
	switch (ActiveHandle.ConstraintAxis)
	{
	case EConstraintAxis::XY:
		return FPlane(Start, FVector(0.0, 0.0, 1.0));
	case EConstraintAxis::YZ:
		return FPlane(Start, FVector(1.0, 0.0, 0.0));
	case EConstraintAxis::XZ:
		return FPlane(Start, FVector(0.0, 1.0, 0.0));
	case EConstraintAxis::XYZ:
		return FPlane(DragStartHitPoint, Forward);
	case EConstraintAxis::X:
	case EConstraintAxis::Y:
	case EConstraintAxis::Z:
	{
		// The plane holds the axis and faces the camera as far as it can.
		const FVector Axis = GetAxisVector(ActiveHandle.ConstraintAxis);
		// The double cross product removes from the view direction its part along the axis. For
		// axis X and a view of (0.6, 0, -0.8) it gives (0, 0, -0.8), normalised to (0, 0, -1).
		return FPlane(Start, (Axis ^ Forward ^ Axis).GetSafeNormal());
	}
	default:
		return FPlane(Start, Forward);
	}
}

void ACustomTransformGizmo::OnDragUpdate()
{
	// Checked at every step, so a target that becomes locked during a drag stops following the
	// pointer.
	if (!TargetActor.GetInterface() || IsTargetLocked() || !HVPlayerController)
	{
		return;
	}
	switch (ActiveHandle.TransformMode)
	{
	case EGizmoMode::Translation:
		HandleTranslationDrag();
		break;
	case EGizmoMode::Rotation:
		HandleRotationDrag();
		break;
	case EGizmoMode::Scale:
		HandleScaleDrag();
		break;
	default:
		break;
	}
}

// Places the target at its start location plus the pointer's whole movement since the press, so no
// error builds up from step to step and a skipped step does no harm.
void ACustomTransformGizmo::HandleTranslationDrag()
{
	FVector Hit;
	if (!IntersectMouseRay(CalculateDragPlane(), Hit))
	{
		return;
	}
	FVector Delta = Hit - DragStartHitPoint;
	const EConstraintAxis Axis = ActiveHandle.ConstraintAxis;
	if (Axis == EConstraintAxis::X || Axis == EConstraintAxis::Y || Axis == EConstraintAxis::Z)
	{
		const FVector Direction = GetAxisVector(Axis);
		// Projects the movement onto the axis: (3, 4, 0) on X becomes (3, 0, 0).
		Delta = Direction * ((Delta | Direction) / (Direction | Direction));
	}
	TargetActor->SetObjectLocation(DragStartTransform.GetLocation() + Delta);
}

// Turns the target from its start rotation. The trackball takes a single arc from the press to the
// pointer; the rings add up small signed steps, which lets a turn go past 180 degrees.
void ACustomTransformGizmo::HandleRotationDrag()
{
	const FQuat StartRotation = DragStartTransform.GetRotation();
	if (ActiveHandle.ConstraintAxis == EConstraintAxis::XYZ)
	{
		FVector Current;
		if (!MapToTrackball(Current))
		{
			return;
		}
		// Rounding can push the dot product of two unit vectors slightly past 1, where the arc
		// cosine is undefined.
		const double Angle = FMath::Acos(FMath::Clamp(TrackballStartVector | Current, -1.0, 1.0));
		// With almost no movement the cross product is too short to give an axis.
		if (Angle <= 0.0001)
		{
			return;
		}
		FVector CameraLocation;
		FRotator CameraRotation;
		GetCameraView(CameraLocation, CameraRotation);
		// The cross product is read in the camera's frame: forward, right, up.
		const FVector Local = TrackballStartVector ^ Current;
		const FVector Axis = CameraRotation.RotateVector(Local).GetSafeNormal();
		// The turn stands on the left, so it is applied after the start rotation and about a world
		// axis.
		TargetActor->SetObjectRotation((FQuat(Axis, Angle) * StartRotation).Rotator());
		return;
	}
	FVector Hit;
	if (!IntersectMouseRay(RotationPlane, Hit))
	{
		return;
	}
	const FVector Offset = Hit - DragStartTransform.GetLocation();
	// At the very centre the pointer gives no direction, so the step is left out.
	if (Offset.GetAbsMax() < 1e-4 || RotationCurrentVector.IsNearlyZero())
	{
		return;
	}
	const FVector Current = Offset.GetSafeNormal();
	const FVector Axis = RotationPlane.GetNormal();
	double Step = FMath::Acos(FMath::Clamp(RotationCurrentVector | Current, -1.0, 1.0));
	// The arc cosine has no sign; the cross product against the plane's normal tells which way the
	// pointer went round.
	if (((RotationCurrentVector ^ Current) | Axis) < 0.0)
	{
		Step = -Step;
	}
	// In radians and never snapped. Snapping the sum itself would hold the object at the first
	// step it reached.
	AccumulatedAngle += static_cast<float>(Step);

	const float Degrees = FMath::RadiansToDegrees(AccumulatedAngle);
	// Rounds to the nearest multiple of 45: 42 gives 0.93 + 0.5, floored to 1, hence 45, and -43
	// gives -45.
	const float Snapped = FMath::FloorToFloat(Degrees / SnapStepDegrees + 0.5f) * SnapStepDegrees;
	float Applied = Degrees;
	switch (ActiveHandle.ConstraintAxis)
	{
	case EConstraintAxis::X:
		RingColor = FLinearColor(1.0f, 0.0f, 0.0f, 1.0f);
		break;
	case EConstraintAxis::Y:
		RingColor = FLinearColor(0.0f, 1.0f, 0.0f, 1.0f);
		break;
	case EConstraintAxis::Z:
		RingColor = FLinearColor(0.0f, 0.0f, 1.0f, 1.0f);
		break;
	default:
		RingColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
		break;
	}
	// 42 lies 3 away from 45 and is applied as 45; 38 lies 7 away and stays 38. Near 0 the same
	// rule holds the object still for the first 5 degrees.
	if (FMath::Abs(Degrees - Snapped) <= SnapToleranceDegrees)
	{
		Applied = Snapped;
		RingColor = FLinearColor(1.0f, 1.0f, 0.0f, 1.0f);
	}
	if (UMaterialInstanceDynamic* Material = Cast<UMaterialInstanceDynamic>(AngleHelperMesh->GetMaterial(0)))
	{
		// The helper shows the applied angle, snapped or not, so it agrees with the object.
		Material->SetScalarParameterValue(FName(TEXT("Angle")), Applied);
		Material->SetVectorParameterValue(FName(TEXT("Color")), RingColor);
	}
	const FQuat Turn(Axis, FMath::DegreesToRadians(static_cast<double>(Applied)));
	TargetActor->SetObjectRotation((Turn * StartRotation).Rotator());
	RotationCurrentVector = Current;
}

// Maps the pointer to a point on a unit half-sphere centred on the object's place on screen. It
// fails when that place cannot be projected or the viewport has no size.
bool ACustomTransformGizmo::MapToTrackball(FVector& OutPoint) const
{
	FVector2D Screen;
	if (!HVPlayerController || !HVPlayerController->ProjectWorldLocationToScreen(DragStartTransform.GetLocation(), Screen))
	{
		return false;
	}
	int32 Width = 0, Height = 0;
	HVPlayerController->GetViewportSize(Width, Height);
	double MouseX = 0.0, MouseY = 0.0;
	HVPlayerController->GetMousePosition(MouseX, MouseY);
	if (Width <= 0 || Height <= 0)
	{
		return false;
	}
	// In a viewport of 1920 by 1080 the sphere's edge lies 384 pixels to the side and 432 above or
	// below. The minus sign in the next line makes up positive, as screen Y grows downwards.
	const double X = (MouseX - Screen.X) / (0.2 * Width);
	const double Y = (MouseY - Screen.Y) / (-0.4 * Height);
	const double LengthSquared = X * X + Y * Y;
	// Outside the sphere the point is pulled to its rim at depth 0; inside, the depth completes
	// the unit length, so (0.6, 0) gets 0.8.
	OutPoint = LengthSquared > 1.0 ? FVector(X, Y, 0.0).GetSafeNormal() : FVector(X, Y, FMath::Sqrt(1.0 - LengthSquared));
	return true;
}

// Turns the pointer's movement since the press into an amount added to the start scale, not
// multiplied with it: 200 pixels take a scale of 2 to 3.
void ACustomTransformGizmo::HandleScaleDrag()
{
	double MouseX = 0.0, MouseY = 0.0;
	HVPlayerController->GetMousePosition(MouseX, MouseY);
	const double Dx = MouseX - DragStartMousePosition.X;
	const double Dy = MouseY - DragStartMousePosition.Y;
	const EConstraintAxis Axis = ActiveHandle.ConstraintAxis;
	// Right and up enlarge, since screen Y grows downwards. This also serves a single axis whose
	// direction cannot be projected.
	double Amount = (Dx - Dy) * ScalePerPixel;
	if (Axis != EConstraintAxis::XYZ)
	{
		const FVector Root = RootSceneComponent->GetComponentLocation();
		FVector2D From, To;
		// Projects the root and a point 100 units along the axis to learn which way the axis runs
		// on screen.
		if (HVPlayerController->ProjectWorldLocationToScreen(Root, From) && HVPlayerController->ProjectWorldLocationToScreen(Root + GetAxisVector(Axis) * 100.0, To))
		{
			const FVector2D Along = To - From;
			// An axis seen end-on has no direction on screen; the zero vector then leaves the
			// scale unchanged.
			const FVector2D Unit = Along.GetAbsMax() < 1e-4 ? FVector2D::ZeroVector : Along.GetSafeNormal();
			Amount = (Unit.X * Dx + Unit.Y * Dy) * ScalePerPixel;
		}
	}
	FVector Delta;
	switch (Axis)
	{
	case EConstraintAxis::X:
		Delta = FVector(Amount, 0.0, 0.0);
		break;
	case EConstraintAxis::Y:
		Delta = FVector(0.0, Amount, 0.0);
		break;
	case EConstraintAxis::Z:
		Delta = FVector(0.0, 0.0, Amount);
		break;
	case EConstraintAxis::XYZ:
		Delta = FVector(Amount);
		break;
	default:
		return;
	}
	const FVector Scale = DragStartScale + Delta;
	// Each component is limited by itself, so one reaching the minimum does not stop the others.
	TargetActor->SetObjectScale(FVector(FMath::Max(Scale.X, MinScale), FMath::Max(Scale.Y, MinScale), FMath::Max(Scale.Z, MinScale)));
}

// Shows or hides the guide lines that belong to the constraint. Hiding needs the same axis as
// showing, because the other lines are left untouched.
void ACustomTransformGizmo::SetTranslationHelpersVisible(EConstraintAxis Axis, bool bVisible)
{
	const TPair<UStaticMeshComponent*, UStaticMeshComponent*> Pairs[] = {
		{ShowsX(Axis) ? TranslationHelper_X.Get() : nullptr, XTranslationHandle.Get()},
		{ShowsY(Axis) ? TranslationHelper_Y.Get() : nullptr, YTranslationHandle.Get()},
		{ShowsZ(Axis) ? TranslationHelper_Z.Get() : nullptr, ZTranslationHandle.Get()},
	};
	for (const TPair<UStaticMeshComponent*, UStaticMeshComponent*>& Pair : Pairs)
	{
		if (!Pair.Key)
		{
			continue;
		}
		if (bVisible)
		{
			// Lines the guide up with its handle each time it is shown.
			Pair.Key->SetWorldLocation(Pair.Value->GetComponentLocation());
		}
		Pair.Key->SetVisibility(bVisible);
	}
}
