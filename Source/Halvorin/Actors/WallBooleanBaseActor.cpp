/*
 * Builds the hidden cutter of a wall opening and ties the opening to its wall.
 * UpdateDynamicBooleanMesh fills DynamicMeshComponent from a part of the model or from the model's
 * bounds; the wall later reads that mesh together with GetHoleRelativeTransform when it cuts
 * itself. AttachToWall and DeleteObject keep OwnerWall and the wall's list in step and only
 * request rebuilds, which the wall runs on a timer, while PlaceInWall can also cut at once.
 * Overlap events between cutters maintain OverlappedPlaceables, which decides the validity flag
 * and the overlay colour.
 */
#include "Actors/WallBooleanBaseActor.h"

#include "Actors/WallDynamic.h"
#include "Components/DynamicMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/StaticMesh.h"
#include "GeometryScript/CollisionFunctions.h"
#include "GeometryScript/MeshAssetFunctions.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GeometryScript/MeshQueryFunctions.h"
#include "GeometryScript/MeshTransformFunctions.h"
#include "Materials/MaterialInstanceDynamic.h"

namespace
{
const FName HiddenPartCollisionProfile(TEXT("NoCollision"));
const FName ColorParameter(TEXT("Color"));
/** Below this the cutter has no depth to fit to a wall. */
constexpr double MinCutterDepth = 0.0001;
} // namespace

const FName AWallBooleanBaseActor::CutterCollisionProfile(TEXT("WallCutter"));
const FLinearColor AWallBooleanBaseActor::ValidPlacementColor(1.0f, 0.0f, 0.509f, 1.0f);
const FLinearColor AWallBooleanBaseActor::InvalidPlacementColor(0.027321f, 0.502886f, 0.973445f, 1.0f);

AWallBooleanBaseActor::AWallBooleanBaseActor()
{
	PrimaryActorTick.bCanEverTick = false;
	DynamicMeshComponent = CreateDefaultSubobject<UDynamicMeshComponent>(TEXT("SimpleMeshComponent"));
	DynamicMeshComponent->SetupAttachment(GetRootComponent());
	// The scale is part of GetHoleRelativeTransform: under an unscaled root, a mesh 10 units deep
	// in Y cuts 12 deep unless the scale is changed later.
	DynamicMeshComponent->SetRelativeScale3D(FVector(1.0, 1.2, 1.0));
	// Hiding stops the drawing only; the component still takes part in overlap tests.
	DynamicMeshComponent->SetHiddenInGame(true, true);
	// Overlaps between cutters tell whether an opening is placed well, so the cutter needs query collision of its
	// own kind rather than none; selection adds the block on the cutter channel.
	DynamicMeshComponent->SetCollisionProfileName(CutterCollisionProfile);
	DynamicMeshComponent->SetGenerateOverlapEvents(true);
	DynamicMeshComponent->ComponentTags.Add(TEXT("IgnoreSelectionOutline"));
	DynamicMeshComponent->SetComplexAsSimpleCollisionEnabled(true, false);
}

// The mesh comes first because depth, collision and overlaps are all taken from it. The bounds
// branch appends its box without clearing, so a second call would stack another one on top.
void AWallBooleanBaseActor::UpdateDynamicBooleanMesh()
{
	if (!DynamicMeshComponent)
	{
		return;
	}
	UStaticMeshComponent* CutterPart = nullptr;
	for (UStaticMeshComponent* Mesh : GetModelMeshComponents())
	{
		UStaticMesh* StaticMesh = Mesh->GetStaticMesh();
		if (!StaticMesh)
		{
			continue;
		}
		// Either name may contain the marker, in any case: "Door_Boolean01" matches "boolean". The
		// first match ends the search.
		if (Mesh->GetName().Contains(SimpleMeshNodeName, ESearchCase::IgnoreCase) || StaticMesh->GetName().Contains(SimpleMeshNodeName, ESearchCase::IgnoreCase))
		{
			CutterPart = Mesh;
			break;
		}
	}

	UDynamicMesh* CutterMesh = DynamicMeshComponent->GetDynamicMesh();
	if (CutterPart)
	{
		FGeometryScriptCopyMeshFromAssetOptions Options;
		Options.bApplyBuildSettings = true;
		Options.bRequestTangents = true;
		Options.bIgnoreRemoveDegenerates = true;
		Options.bUseBuildScale = true;
		FGeometryScriptMeshReadLOD Lod;
		Lod.LODType = EGeometryScriptLODType::MaxAvailable;
		EGeometryScriptOutcomePins Outcome = EGeometryScriptOutcomePins::Failure;
		UGeometryScriptLibrary_StaticMeshFunctions::CopyMeshFromStaticMesh(CutterPart->GetStaticMesh(), CutterMesh, Options, Lod, Outcome);
		// The part's mesh is in its own node's frame; the cutter sits in the model's, so the part's placement in the
		// model comes along and the hole lands where the part is drawn.
		const USceneComponent* Root = GetRootComponent();
		// Taking the part relative to the root cancels the actor's own placement, so the cutter
		// comes out the same wherever the opening stands.
		const FTransform PartToModel = Root ? CutterPart->GetComponentTransform().GetRelativeTransform(Root->GetComponentTransform()) : CutterPart->GetRelativeTransform();
		CutterMesh->EditMesh([&PartToModel](UE::Geometry::FDynamicMesh3& Mesh)
							 { UE::GeometryScript::TransformMesh(Mesh, PartToModel); });
		CutterPart->SetHiddenInGame(true, true);
		CutterPart->SetCollisionProfileName(HiddenPartCollisionProfile);
		CutterPart->SetCollisionResponseToChannel(ECC_Visibility, ECR_Ignore);
	}
	else if (ModelBounds.IsValid)
	{
		// Bounds from (0,0,0) to (90,20,210) give a 90 x 20 x 210 box centred at (45,10,105),
		// which covers them exactly.
		const FVector Size = ModelBounds.GetSize();
		const FVector Center = ModelBounds.GetCenter();
		CutterMesh->EditMesh([&Size, &Center](UE::Geometry::FDynamicMesh3& Mesh)
							 { UE::GeometryScript::AppendBox(Mesh, FGeometryScriptPrimitiveOptions(), FTransform(Center), Size.X, Size.Y, Size.Z, 0, 0, 0, EGeometryScriptPrimitiveOriginMode::Center); });
	}

	if (CutterMesh->GetTriangleCount() > 0)
	{
		const FBox CutterBox = UE::GeometryScript::GetMeshBoundingBox(CutterMesh->GetMeshRef());
		// Measured on the bare mesh, before the component's scale. An empty or flat cutter leaves
		// ModelDepth as it was, 0 at first.
		if (CutterBox.IsValid && CutterBox.GetSize().Y > MinCutterDepth)
		{
			ModelDepth = float(CutterBox.GetSize().Y);
		}
	}

	UGeometryScriptLibrary_CollisionFunctions::ResetDynamicMeshCollision(DynamicMeshComponent);
	UGeometryScriptLibrary_CollisionFunctions::SetDynamicMeshCollisionFromMesh(CutterMesh, DynamicMeshComponent, FGeometryScriptCollisionFromMeshOptions());

	if (!HVPlayerController)
	{
		HVPlayerController = FindHVPlayerController();
	}
	if (HVPlayerController)
	{
		OverlayMaterialInstance = DynamicMeshComponent->CreateDynamicMaterialInstance(0, HVPlayerController->OverlayMaterial.Get());
		SetOverlayColor(bIsPlacementValid ? ValidPlacementColor : InvalidPlacementColor);
	}

	// The handlers are bound before UpdateOverlaps so that overlaps it newly finds are reported to
	// them; the unique form keeps a repeated call from binding them twice.
	DynamicMeshComponent->OnComponentBeginOverlap.AddUniqueDynamic(this, &AWallBooleanBaseActor::DynamicMeshBeginOverlap);
	DynamicMeshComponent->OnComponentEndOverlap.AddUniqueDynamic(this, &AWallBooleanBaseActor::DynamicMeshEndOverlap);
	DynamicMeshComponent->IgnoreActorWhenMoving(this, true);
	DynamicMeshComponent->UpdateOverlaps();
}

void AWallBooleanBaseActor::SetOverlayColor(const FLinearColor& Color)
{
	if (OverlayMaterialInstance)
	{
		OverlayMaterialInstance->SetVectorParameterValue(ColorParameter, Color);
	}
}

void AWallBooleanBaseActor::LeaveOwnerWall()
{
	if (!OwnerWall)
	{
		return;
	}
	// The wall cuts only what it lists, so this removal is what closes the hole; the next call
	// merely schedules the rebuild.
	OwnerWall->PlacedPlaceables.Remove(this);
	OwnerWall->UpdateDynamicMesh();
}

void AWallBooleanBaseActor::PlaceInWall(AWallDynamic* Wall)
{
	if (!Wall)
	{
		return;
	}
	if (Wall == OwnerWall)
	{
		Wall->UpdateDynamicMesh();
		return;
	}
	if (OwnerWall)
	{
		OwnerWall->UpdateDynamicMesh();
	}
	OwnerWall = Wall;
	// Cuts the wall's present mesh without waiting for the timer. The next rebuild starts from a
	// fresh wall and cuts only listed openings.
	Wall->ApplyPlaceableCut(this);
}

void AWallBooleanBaseActor::AttachToWall(AWallDynamic* Wall, float DistanceAlongWall)
{
	if (Wall)
	{
		if (OwnerWall && OwnerWall != Wall)
		{
			// Has to run before OwnerWall is replaced, because it works on the wall that OwnerWall
			// points to.
			LeaveOwnerWall();
		}
		OwnerWall = Wall;
		// Only a new parent snaps: sliding along the same wall keeps the offset across it.
		if (GetAttachParentActor() != Wall)
		{
			AttachToActor(Wall, FAttachmentTransformRules(EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepRelative, false));
		}
		const double ModelHeight = ModelBounds.IsValid ? ModelBounds.GetSize().Z : 0.0;
		const FVector Relative = GetRootComponent() ? GetRootComponent()->GetRelativeLocation() : FVector::ZeroVector;
		// In a wall 280 high, an unscaled model 210 high gets 140 - 105 = 35, which leaves equal
		// space above and below when its origin is at its base.
		const double Z = Wall->GetWallHeight() * 0.5 - ModelHeight * GetActorRelativeScale3D().Z * 0.5;
		SetActorRelativeLocation(FVector(DistanceAlongWall, Relative.Y, Z));
		Wall->AddPlaceable(this);
		// AddPlaceable requests a rebuild only for an opening not yet listed; this call covers one
		// that slides along the same wall. Both requests end in one rebuild.
		Wall->UpdateDynamicMesh();
		return;
	}
	if (!OwnerWall)
	{
		return;
	}
	DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	SetActorRotation(FRotator::ZeroRotator);
	LeaveOwnerWall();
	OwnerWall = nullptr;
}

FTransform AWallBooleanBaseActor::GetHoleRelativeTransform() const
{
	const USceneComponent* Root = GetRootComponent();
	const FTransform RootRelative = Root ? Root->GetRelativeTransform() : FTransform::Identity;
	if (!DynamicMeshComponent)
	{
		return RootRelative;
	}
	// Transforms apply left to right: cutter to opening, then opening to wall. With a Y scale of
	// 1.2 and an unrotated, unscaled root at (100,0,35), vertex (0,10,0) becomes (0,12,0) and then
	// (100,12,35).
	return DynamicMeshComponent->GetRelativeTransform() * RootRelative;
}

void AWallBooleanBaseActor::DynamicMeshBeginOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, bool bFromSweep, const FHitResult& SweepResult)
{
	AWallBooleanBaseActor* Other = Cast<AWallBooleanBaseActor>(OtherActor);
	if (!Other || Other == this || OtherActor == GetOwner())
	{
		return;
	}
	OverlappedPlaceables.AddUnique(Other);
	// Only the change from valid to invalid is announced; further overlaps just lengthen the list.
	if (bIsPlacementValid)
	{
		bIsPlacementValid = false;
		OnPlacementValidityChanged(false);
		SetOverlayColor(InvalidPlacementColor);
	}
}

void AWallBooleanBaseActor::DynamicMeshEndOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex)
{
	AWallBooleanBaseActor* Other = Cast<AWallBooleanBaseActor>(OtherActor);
	if (!Other)
	{
		return;
	}
	OverlappedPlaceables.Remove(Other);
	// With two openings overlapped, the first to part leaves one in the list and the placement
	// stays invalid; the second restores it.
	if (OverlappedPlaceables.Num() == 0 && !bIsPlacementValid)
	{
		bIsPlacementValid = true;
		SetOverlayColor(ValidPlacementColor);
		OnPlacementValidityChanged(true);
	}
}

void AWallBooleanBaseActor::DeleteObject()
{
	// Goes before the base deletion, so the wall has already dropped the opening when that begins.
	LeaveOwnerWall();
	Super::DeleteObject();
}
