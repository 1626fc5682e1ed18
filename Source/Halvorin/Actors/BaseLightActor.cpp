/*
 * Runs the editing life of a placed light: moving it along a pointer ray, changing its light
 * values, showing its selection, and saving, copying and deleting it. Drag timer ticks and screen
 * positions both end in PerformPlacementTrace, which hands the point to SetObjectLocation. The
 * light values live in the component returned by GetLightComponent, so a class that returns none
 * makes the light setters do nothing. Undo, dragging and deletion records go through the cached
 * HVPlayerController, which BeginPlay or FindHVPlayerController fills; while it is null, those
 * steps are skipped.
 */
#include "Actors/BaseLightActor.h"

#include "Actors/BaseGridFloor.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "Actors/SaveData/SaveIdentity.h"
#include "Components/LightComponent.h"
#include "Components/LocalLightComponent.h"
#include "Components/MaterialBillboardComponent.h"
#include "Components/SphereComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/HitResult.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "ProceduralMeshComponent.h"
#include "TimerManager.h"
#include "Utils/HVUtils.h"

namespace
{
const FName DragSphereProfile(TEXT("Placeable"));
const FName BillboardTextureParameter(TEXT("BillboardTexture"));
const FName TintColorParameter(TEXT("TintColor"));
const FName BackgroundColorParameter(TEXT("BackgroundColor"));
} // namespace

const FLinearColor ABaseLightActor::SelectedBackgroundColor(1.0f, 0.0f, 0.509f, 1.0f);
const FLinearColor ABaseLightActor::UnselectedBackgroundColor(0.027321f, 0.502886f, 0.973445f, 1.0f);

ABaseLightActor::ABaseLightActor()
{
	PrimaryActorTick.bCanEverTick = true;
	PrimaryActorTick.bStartWithTickEnabled = true;

	DragSphere = CreateDefaultSubobject<USphereComponent>(TEXT("DragSphere"));
	DragSphere->InitSphereRadius(BillboardSize);
	DragSphere->SetCollisionProfileName(DragSphereProfile);
	DragSphere->SetHiddenInGame(true);
	RootComponent = DragSphere;

	MaterialBillboard = CreateDefaultSubobject<UMaterialBillboardComponent>(TEXT("Billboard"));
	MaterialBillboard->SetupAttachment(RootComponent);
	MaterialBillboard->SetRelativeLocation(FVector::ZeroVector);
	MaterialBillboard->SetHiddenInGame(false);

	VisualizationComponent = CreateDefaultSubobject<UProceduralMeshComponent>(TEXT("VisualizationComponent"));
	VisualizationComponent->SetupAttachment(RootComponent);
	VisualizationComponent->SetVisibility(false);
	VisualizationComponent->SetCollisionProfileName(FName(TEXT("NoCollision")));
	VisualizationComponent->SetCastShadow(false);
}

void ABaseLightActor::BeginPlay()
{
	Super::BeginPlay();
	if (AHVPlayerController* Controller = Cast<AHVPlayerController>(GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr))
	{
		HVPlayerController = Controller;
		Controller->OnLightIconVisibilityChanged.AddUniqueDynamic(this, &ABaseLightActor::ToggleLightIconVisibility);
	}
	if (!MaterialBillboard)
	{
		return;
	}
	// An icon that already brings its own sprite element keeps it. An element has to exist before
	// the next step, because the dynamic instance is made from the material in slot 0.
	if (MaterialBillboard->Elements.Num() == 0 && BillboardMaterial)
	{
		MaterialBillboard->AddElement(BillboardMaterial, nullptr, false, BillboardSize, BillboardSize, nullptr);
	}
	if (MaterialBillboard->Elements.Num() > 0)
	{
		BillboardMaterialInstance = MaterialBillboard->CreateDynamicMaterialInstance(0);
		if (BillboardMaterialInstance)
		{
			BillboardMaterialInstance->SetTextureParameterValue(BillboardTextureParameter, BillboardTexture);
		}
		// Edited in a copy and handed back through SetElements, so that the component refreshes
		// what it draws. The copy is taken after the dynamic instance went into slot 0, so element
		// 0 keeps that instance.
		TArray<FMaterialSpriteElement> Elements = MaterialBillboard->Elements;
		Elements[0].BaseSizeX = BillboardSize;
		Elements[0].BaseSizeY = BillboardSize;
		MaterialBillboard->SetElements(Elements);
	}
}

AHVPlayerController* ABaseLightActor::FindHVPlayerController()
{
	if (!HVPlayerController)
	{
		const UWorld* World = GetWorld();
		HVPlayerController = World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
	}
	return HVPlayerController;
}

// Both parameters count only in the fallback. Otherwise the box is that of the first sphere
// component alone, so a far-reaching wireframe does not enlarge it. An unrotated, unscaled sphere
// of radius 10 at (0, 0, 100) gives (-10, -10, 90) to (10, 10, 110).
FBox ABaseLightActor::GetComponentsBoundingBox(bool bNonColliding, bool bIncludeFromChildActors) const
{
	TArray<USphereComponent*> Spheres;
	GetComponents(Spheres);
	if (Spheres.Num() > 0 && Spheres[0])
	{
		const FBoxSphereBounds& Bounds = Spheres[0]->Bounds;
		return FBox(Bounds.Origin - Bounds.BoxExtent, Bounds.Origin + Bounds.BoxExtent);
	}
	return Super::GetComponentsBoundingBox(bNonColliding, bIncludeFromChildActors);
}

// A light component without a radius, such as a directional light, also gives 0, because the cast
// to a local light fails.
float ABaseLightActor::GetAttenuationRadius() const
{
	const ULocalLightComponent* Light = Cast<ULocalLightComponent>(GetLightComponent());
	return Light ? Light->AttenuationRadius : 0.0f;
}

FLinearColor ABaseLightActor::ToLinearColor(const FColor& Color)
{
	// The constructor decodes sRGB, so a channel of 128 becomes about 0.216 and not 0.502.
	return FLinearColor(Color);
}

FLinearColor ABaseLightActor::GetLightColor() const
{
	const ULightComponent* Light = GetLightComponent();
	return Light ? ToLinearColor(Light->LightColor) : FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
}

float ABaseLightActor::GetLightIntensity() const
{
	const ULightComponent* Light = GetLightComponent();
	return Light ? Light->Intensity : 0.0f;
}

float ABaseLightActor::GetLightTemperature() const
{
	const ULightComponent* Light = GetLightComponent();
	return Light ? Light->Temperature : 0.0f;
}

bool ABaseLightActor::LightComponentVisible() const
{
	const ULightComponent* Light = GetLightComponent();
	return Light && Light->IsVisible();
}

void ABaseLightActor::SetLightIntensity(float NewIntensity)
{
	ULightComponent* Light = GetLightComponent();
	if (!Light)
	{
		return;
	}
	// Requested while the component still holds the old value; the setters below keep this order.
	// The return above comes first, so a call that changes nothing asks for no snapshot.
	RecordUndoSnapshot();
	Light->SetIntensity(NewIntensity);
}

void ABaseLightActor::SetAttenuationRadius(float NewRadius)
{
	ULocalLightComponent* Light = Cast<ULocalLightComponent>(GetLightComponent());
	if (!Light)
	{
		return;
	}
	RecordUndoSnapshot();
	Light->SetAttenuationRadius(NewRadius);
	// A deselected light has no wireframe to refresh; it is built from the current radius when the
	// light is selected.
	if (bIsSelected)
	{
		BuildVisualizationMesh();
	}
}

void ABaseLightActor::SetLightColor(FLinearColor NewColor)
{
	ULightComponent* Light = GetLightComponent();
	if (!Light)
	{
		return;
	}
	RecordUndoSnapshot();
	// The true encodes the linear colour as sRGB, the reverse of ToLinearColor. The icon below
	// gets the unrounded colour.
	Light->SetLightColor(NewColor, true);
	TintIcon(NewColor);
}

void ABaseLightActor::SetLightTemperature(float NewTemperature)
{
	ULightComponent* Light = GetLightComponent();
	if (!Light)
	{
		return;
	}
	RecordUndoSnapshot();
	Light->SetUseTemperature(true);
	Light->SetTemperature(NewTemperature);
}

void ABaseLightActor::SetLightComponentVisible(bool bVisible)
{
	ULightComponent* Light = GetLightComponent();
	if (!Light)
	{
		return;
	}
	RecordUndoSnapshot();
	Light->SetVisibility(bVisible, true);
}

void ABaseLightActor::ToggleLightIconVisibility(bool IsVisible)
{
	if (MaterialBillboard)
	{
		MaterialBillboard->SetVisibility(IsVisible, true);
	}
}

void ABaseLightActor::TintIcon(const FLinearColor& Color)
{
	if (BillboardMaterialInstance)
	{
		BillboardMaterialInstance->SetVectorParameterValue(TintColorParameter, Color);
	}
}

// Goes through the target's setters and leaves the target actor's icon untinted, since only a
// component is known here. The radius is copied only when both components are local lights.
void ABaseLightActor::CopyBaseLightValues(ULightComponent* Target) const
{
	const ULightComponent* Source = GetLightComponent();
	if (!Source || !Target)
	{
		return;
	}
	Target->SetIntensity(Source->Intensity);
	const ULocalLightComponent* LocalSource = Cast<ULocalLightComponent>(Source);
	if (ULocalLightComponent* LocalTarget = Cast<ULocalLightComponent>(Target); LocalSource && LocalTarget)
	{
		LocalTarget->SetAttenuationRadius(LocalSource->AttenuationRadius);
	}
	// Through linear and back as sRGB, which gives the same 8-bit colour.
	Target->SetLightColor(ToLinearColor(Source->LightColor), true);
	Target->SetUseTemperature(Source->bUseTemperature != 0);
	Target->SetTemperature(Source->Temperature);
}

// Requests no undo snapshot, unlike SetLightColor and SetLightTemperature, and leaves the
// use-temperature switch as it is.
void ABaseLightActor::ApplyRecordColor(const FColor& Color, float Temperature)
{
	ULightComponent* Light = GetLightComponent();
	if (!Light)
	{
		return;
	}
	const FLinearColor Linear = ToLinearColor(Color);
	Light->SetLightColor(Linear, true);
	Light->SetTemperature(Temperature);
	TintIcon(Linear);
}

void ABaseLightActor::SetSelected(bool bInSelected)
{
	bIsSelected = bInSelected;
	HVUtils::ApplySelectionOutline(this, bInSelected);
	ApplySelectionVisuals(bInSelected);
}

void ABaseLightActor::ApplySelectionVisuals(bool bInSelected)
{
	if (BillboardMaterialInstance)
	{
		BillboardMaterialInstance->SetVectorParameterValue(BackgroundColorParameter, bInSelected ? SelectedBackgroundColor : UnselectedBackgroundColor);
	}
	UpdateVisualizationState(bInSelected);
}

void ABaseLightActor::UpdateVisualizationState(bool bIsNowSelected)
{
	if (!VisualizationComponent)
	{
		return;
	}
	if (bIsNowSelected)
	{
		VisualizationComponent->SetVisibility(true, true);
		BuildVisualizationMesh();
		return;
	}
	VisualizationComponent->SetVisibility(false, true);
	VisualizationComponent->ClearAllMeshSections();
}

// A miss leaves the light where it is. The light ignores itself, as the ray could otherwise hit
// its own drag sphere. A grid hit at (120, 40, 0) with DistanceFromGround 200 gives (120, 40,
// 200). A ceiling hit at height 300 with a normal of (0, 0, -1) and a radius of 10 gives height
// 295. SetObjectLocation then stores 295 as DistanceFromGround, so the next grid hit uses that
// height.
void ABaseLightActor::PerformPlacementTrace(FVector Start, FVector Direction)
{
	FHitResult Hit;
	if (!HVUtils::TracePlacementRay(GetWorld(), Start, Direction, {.Length = PlacementTraceLength, .Channel = ECC_GameTraceChannel5, .bByObjectType = true, .IgnoredActors = {this}}, Hit))
	{
		return;
	}
	FVector NewLocation;
	if (Cast<ABaseGridFloor>(Hit.GetActor()))
	{
		NewLocation = FVector(Hit.Location.X, Hit.Location.Y, DistanceFromGround);
	}
	else
	{
		// Half the handle's radius off the surface, so the light stays in front of it.
		const float Radius = DragSphere ? DragSphere->GetScaledSphereRadius() : BillboardSize;
		NewLocation = Hit.Location + Hit.ImpactNormal * (Radius * 0.5);
	}
	SetObjectLocation(NewLocation);
}

void ABaseLightActor::UpdateObjectPosition()
{
	HVUtils::WithPointerRay(HVPlayerController, {}, [this](const FVector& Origin, const FVector& Direction)
							{ PerformPlacementTrace(Origin, Direction); });
}

void ABaseLightActor::UpdatePlacementPosition(FVector2D ScreenPosition)
{
	HVUtils::WithPointerRay(FindHVPlayerController(), ScreenPosition, [this](const FVector& Origin, const FVector& Direction)
							{ PerformPlacementTrace(Origin, Direction); });
}

void ABaseLightActor::StartDrag()
{
	UWorld* World = GetWorld();
	if (!HVPlayerController || !World)
	{
		return;
	}
	// Repeats every 0.02 seconds, about 50 times a second, until EndDrag. The handle lives on the
	// controller, so starting another drag with it replaces the running timer.
	World->GetTimerManager().SetTimer(HVPlayerController->DragTimerHandle, this, &ABaseLightActor::UpdateObjectPosition, DragStepSeconds, true);
}

// Can stop a drag that another light started, since the handle is the controller's and not the
// light's own. Without a running drag it only invalidates the handle.
void ABaseLightActor::EndDrag()
{
	UWorld* World = GetWorld();
	if (!HVPlayerController || !World)
	{
		return;
	}
	FTimerManager& Timers = World->GetTimerManager();
	if (Timers.IsTimerActive(HVPlayerController->DragTimerHandle))
	{
		Timers.ClearTimer(HVPlayerController->DragTimerHandle);
	}
	HVPlayerController->DragTimerHandle.Invalidate();
}

ETransformCapability ABaseLightActor::GetTransformCapabilities() const
{
	return ETransformCapability::Translation | ETransformCapability::Rotation;
}

void ABaseLightActor::SetObjectLocation(FVector NewLocation)
{
	// During a drag this runs for each placement, so each step that hits something requests a
	// snapshot.
	RecordUndoSnapshot();
	DistanceFromGround = float(NewLocation.Z);
	SetActorLocation(NewLocation);
	OnObjectLocationChanged.Broadcast(NewLocation);
}

void ABaseLightActor::SetObjectRotation(FRotator NewRotation)
{
	RecordUndoSnapshot();
	SetActorRotation(NewRotation);
	OnObjectRotationChanged.Broadcast(NewRotation);
}

void ABaseLightActor::SetObjectTransform(FTransform NewTransform)
{
	RecordUndoSnapshot();
	DistanceFromGround = float(NewTransform.GetLocation().Z);
	SetActorTransform(NewTransform, false, nullptr, ETeleportType::TeleportPhysics);
	// The change is announced as location and rotation; the scale is applied without an event.
	OnObjectLocationChanged.Broadcast(NewTransform.GetLocation());
	OnObjectRotationChanged.Broadcast(NewTransform.Rotator());
}

void ABaseLightActor::RecordUndoSnapshot()
{
	if (HVPlayerController)
	{
		HVPlayerController->RequestSnapshotForActor(InstanceUniqueId);
	}
}

// The order matters: the selection is emptied and the deletion registered while the actor is still
// whole, then the listeners are told, and only then is it destroyed.
void ABaseLightActor::DeleteObject()
{
	if (AHVPlayerController* Controller = HVPlayerController)
	{
		if (bIsSelected)
		{
			Controller->HandleObjectSelection(TScriptInterface<IInteractable>());
		}
		Controller->RegisterActorDeleted(TScriptInterface<ISaveInterface>(this));
	}
	OnObjectDestroyed.Broadcast(TScriptInterface<IInteractable>(this));
	Destroy();
}

// May write InstanceUniqueId, which is why it is not const; WriteRecordBase and RecordUndoSnapshot
// read the field directly and create nothing.
FString ABaseLightActor::GetInstanceUniqueId()
{
	return FSaveIdentity::GetOrCreate(InstanceUniqueId, this, HVPlayerController);
}

void ABaseLightActor::SetInstanceUniqueId(const FString& NewId)
{
	if (FSaveIdentity::IdsMatch(NewId, InstanceUniqueId))
	{
		return;
	}
	FSaveIdentity::Set(InstanceUniqueId, NewId, this, FindHVPlayerController());
}

const FLinearColor ABaseLightActor::ReachWireframeColor(0.0f, 1.0f, 0.0f, 1.0f);
const FLinearColor ABaseLightActor::SourceWireframeColor(1.0f, 1.0f, 0.0f, 1.0f);
// The sRGB colour (7, 128, 248) in linear terms.
const FLinearColor ABaseLightActor::SoftWireframeColor(0.0021247f, 0.2158605f, 0.9386857f, 1.0f);

bool ABaseLightActor::BeginVisualizationBuild()
{
	if (!VisualizationComponent || !GetLightComponent())
	{
		return false;
	}
	VisualizationComponent->ClearAllMeshSections();
	return true;
}

UMaterialInstanceDynamic* ABaseLightActor::MakeWireframeMaterial(const FLinearColor& Color)
{
	UMaterialInstanceDynamic* Material = VisualizationMaterial ? UMaterialInstanceDynamic::Create(VisualizationMaterial, this) : nullptr;
	if (Material)
	{
		Material->SetVectorParameterValue(FName(TEXT("WireFrameColor")), Color);
	}
	return Material;
}

// Call only after BeginVisualizationBuild has returned true, because the wireframe component is
// not checked here. The index moves on by reference: starting at 0, three calls fill sections 0, 1
// and 2 and leave 3.
void ABaseLightActor::AddWireframeSection(int32& InOutSectionIndex, const FShapeArrays& Shape, UMaterialInstanceDynamic* Material)
{
	VisualizationComponent->CreateMeshSection(InOutSectionIndex, Shape.Vertices, Shape.Triangles, Shape.Normals, Shape.UV0, TArray<FColor>(), Shape.Tangents, false);
	if (Material)
	{
		VisualizationComponent->SetMaterial(InOutSectionIndex, Material);
	}
	++InOutSectionIndex;
}

ABaseLightActor* ABaseLightActor::SpawnCopy()
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return nullptr;
	}
	const USceneComponent* Root = GetRootComponent();
	const FTransform Transform = Root ? Root->GetComponentTransform() : FTransform::Identity;
	// The class of this very light is used, so a content class is kept. The new light starts from
	// class defaults; CopyBaseLightValues is what carries the light values over.
	ABaseLightActor* Copy = Cast<ABaseLightActor>(World->SpawnActor(GetClass(), Transform, FActorSpawnParameters()));
	if (Copy)
	{
		Copy->SetInstanceUniqueId(FSaveIdentity::NewInstanceUniqueId());
	}
	return Copy;
}

void ABaseLightActor::WriteRecordBase(FActorSaveData& Record) const
{
	Record.InstanceUniqueId = InstanceUniqueId;
	const USceneComponent* Root = GetRootComponent();
	Record.ActorTransform = Root ? Root->GetComponentTransform() : FTransform::Identity;
}
