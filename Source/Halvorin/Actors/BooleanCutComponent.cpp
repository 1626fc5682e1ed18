/*
 * Keeps a host model's holes in step with the cutter models that make them. Cutter events and
 * direct calls end up as records in AppliedCuts, and RebuildCuts turns that whole list into
 * geometry: it refills the dynamic copies from the static meshes and has PerformCut subtract one
 * recorded box after another. No cut is ever undone on a mesh, so the records alone decide the
 * shape. ActiveCutters holds the models whose events are bound and CutterValidationTimers their
 * delayed re-checks, both keyed by cutter id. Loaded records come without bindings until
 * ReapplyCuts has looked their cutters up.
 */
#include "Actors/BooleanCutComponent.h"

#include "Actors/BaseGLTFActor.h"
#include "Actors/FloorGLTFActor.h"
#include "Components/DynamicMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GeometryScript/MeshAssetFunctions.h"
#include "GeometryScript/MeshBooleanFunctions.h"
#include "GeometryScript/MeshNormalsFunctions.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GeometryScript/MeshRepairFunctions.h"
#include "Kismet/GameplayStatics.h"
#include "TimerManager.h"

using namespace UE::Geometry;

namespace
{
const FName PlaceableProfile(TEXT("Placeable"));
const FName RugProfile(TEXT("Zemin"));
const FName NoCollisionProfile(TEXT("NoCollision"));

FGeometryScriptMeshBooleanOptions CutBooleanOptions()
{
	FGeometryScriptMeshBooleanOptions Options;
	Options.bFillHoles = true;
	Options.bSimplifyOutput = true;
	Options.SimplifyPlanarTolerance = 0.01f;
	Options.bAllowEmptyResult = false;
	// The result must stay in the target's own space, because PerformCut edits the copy's mesh in
	// place and leaves its component transform alone.
	Options.OutputTransformSpace = EGeometryScriptBooleanOutputSpace::TargetTransformSpace;
	return Options;
}

/** The fixed clean-up after every boolean: slivers and loose vertices go, seams are welded, normals split at edges. */
void RepairCutMesh(FDynamicMesh3& Mesh)
{
	FGeometryScriptDegenerateTriangleOptions Degenerate;
	Degenerate.Mode = EGeometryScriptRepairMeshMode::RepairOrDelete;
	Degenerate.MinTriangleArea = 1e-6;
	Degenerate.MinEdgeLength = 1e-5;
	Degenerate.bCompactOnCompletion = true;
	UE::GeometryScript::RepairMeshDegenerateGeometry(Mesh, Degenerate);
	UE::GeometryScript::RemoveUnusedVertices(Mesh);
	UE::GeometryScript::CompactMesh(Mesh);
	FGeometryScriptWeldEdgesOptions Weld;
	Weld.Tolerance = 1e-5f;
	Weld.bOnlyUniquePairs = true;
	UE::GeometryScript::WeldMeshEdges(Mesh, Weld);
	// Normals come after the weld because they depend on which triangles share an edge. Two sides
	// of a cut box meet at 90 degrees, above the 60 degree limit, so that edge stays hard while
	// gentle curves stay smooth.
	FGeometryScriptSplitNormalsOptions Split;
	Split.bSplitByOpeningAngle = true;
	Split.OpeningAngleDeg = 60.0f;
	Split.bSplitByFaceGroup = false;
	FGeometryScriptCalculateNormalsOptions Normals;
	Normals.bAngleWeighted = true;
	Normals.bAreaWeighted = true;
	UE::GeometryScript::ComputeSplitNormals(Mesh, Split, Normals);
	// A mesh without UVs has no tangents to compute; its normals are still right.
	UE::GeometryScript::ComputeTangents(Mesh, FGeometryScriptTangentsOptions());
}

// The result is an axis-aligned box around the turned local box, so it can be larger than the
// model: a 100 by 100 footprint turned by 45 degrees spans about 141 on X and Y. Invalid bounds
// come back untransformed for the caller to test.
FBox WorldBoundsOf(const ABaseGLTFActor* Model)
{
	const FBox Local = Model->GetModelBounds();
	if (!Local.IsValid)
	{
		return Local;
	}
	return Local.TransformBy(Model->GetActorTransform());
}

// A gap on one axis is enough. With a tolerance of 2 and a host ending at X 100, a cutter starting
// at 102 still counts as touching and one starting at 102.1 is apart.
bool AreApart(const FBox& Cutter, const FBox& Host, double Tolerance)
{
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		if (Cutter.Min[Axis] > Host.Max[Axis] + Tolerance || Cutter.Max[Axis] < Host.Min[Axis] - Tolerance)
		{
			return true;
		}
	}
	return false;
}
} // namespace

void UBooleanCutComponent::ComputeCutBox(const ABaseGLTFActor* Cutter, FTransform& OutCutTransform, FVector& OutCutDimensions)
{
	// Set before the null check, so without a cutter the caller still gets defined values: a 0.1
	// box at the origin.
	OutCutTransform = FTransform::Identity;
	OutCutDimensions = FVector(MinCutDimension);
	if (!Cutter)
	{
		return;
	}
	const FBox Bounds = Cutter->GetModelBounds();
	const FVector Min = Bounds.IsValid ? Bounds.Min : FVector::ZeroVector;
	const FVector Max = Bounds.IsValid ? Bounds.Max : FVector::ZeroVector;
	const FVector Inset = Cutter->Shrink;
	const USceneComponent* Root = Cutter->GetRootComponent();
	const FTransform World = Root ? Root->GetComponentTransform() : FTransform::Identity;
	// The base point is the centre of the inset box's bottom face, matching the Base origin in
	// PerformCut. Bounds from Z 0 to 200 with a Shrink.Z of 5 give a base at 5 and a height of
	// 190, so the box ends at 195.
	const FVector Base((Min.X + Max.X) * 0.5, (Min.Y + Max.Y) * 0.5, Min.Z + Inset.Z);
	OutCutTransform = FTransform(World.GetRotation(), World.TransformPosition(Base), World.GetScale3D());
	// The sizes stay in local units because the scale already travels in the transform; applying
	// it here too would count it twice. An inset that eats the whole size is caught by the
	// minimum: a width of 8 with a Shrink of 5 gives -2 and becomes 0.1.
	OutCutDimensions = FVector(FMath::Max(Max.X - Min.X - 2.0 * Inset.X, MinCutDimension), FMath::Max(Max.Y - Min.Y - 2.0 * Inset.Y, MinCutDimension), FMath::Max(Max.Z - Min.Z - 2.0 * Inset.Z, MinCutDimension));
}

void UBooleanCutComponent::BindCutter(ABaseGLTFActor* Cutter)
{
	if (!Cutter)
	{
		return;
	}
	Cutter->OnActorDragEnded.AddUniqueDynamic(this, &UBooleanCutComponent::HandleCutterMoved);
	if (FOnObjectDestroyed* Destroyed = Cutter->GetOnObjectDestroyedDelegate())
	{
		Destroyed->AddUniqueDynamic(this, &UBooleanCutComponent::HandleCutterDestroyed);
	}
}

void UBooleanCutComponent::UnbindCutter(ABaseGLTFActor* Cutter)
{
	if (!IsValid(Cutter))
	{
		return;
	}
	Cutter->OnActorDragEnded.RemoveDynamic(this, &UBooleanCutComponent::HandleCutterMoved);
	if (FOnObjectDestroyed* Destroyed = Cutter->GetOnObjectDestroyedDelegate())
	{
		Destroyed->RemoveDynamic(this, &UBooleanCutComponent::HandleCutterDestroyed);
	}
}

// Stops the timer but leaves its map entry, which HandleCutterMoved can reuse. RemoveCutter takes
// the entry out itself.
void UBooleanCutComponent::ClearValidationTimer(const FString& CutterId)
{
	FTimerHandle* Handle = CutterValidationTimers.Find(CutterId);
	if (!Handle)
	{
		return;
	}
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(*Handle);
	}
	Handle->Invalidate();
}

void UBooleanCutComponent::AddOrUpdateCutter(ABaseGLTFActor* Cutter)
{
	if (!Cutter)
	{
		return;
	}
	const FString Id = Cutter->GetInstanceUniqueId();
	// FString map keys compare ignoring case, in line with the explicit comparison used on
	// AppliedCuts.
	if (!ActiveCutters.Contains(Id))
	{
		ActiveCutters.Add(Id, Cutter);
		BindCutter(Cutter);
	}
	// The current box is cut right away, so a re-check still pending from an earlier move is
	// dropped. Unlike ValidateCutterIntersection, this path does not test for overlap.
	ClearValidationTimer(Id);
	FTransform CutTransform;
	FVector CutDimensions;
	ComputeCutBox(Cutter, CutTransform, CutDimensions);
	AddOrUpdateCut(Id, CutTransform, CutDimensions);
}

void UBooleanCutComponent::AddOrUpdateCut(const FString& CutterId, const FTransform& CutTransform, const FVector& CutDimensions)
{
	FCutOperationData* Existing = AppliedCuts.FindByPredicate([&CutterId](const FCutOperationData& Cut)
															  { return Cut.CutterId.Equals(CutterId, ESearchCase::IgnoreCase); });
	if (Existing)
	{
		// Changing the record in place keeps its position in the list and with it the order of
		// subtraction.
		Existing->CutTransform = CutTransform;
		Existing->CutDimensions = CutDimensions;
	}
	else
	{
		FCutOperationData Cut;
		Cut.CutterId = CutterId;
		Cut.CutTransform = CutTransform;
		Cut.CutDimensions = CutDimensions;
		AppliedCuts.Add(Cut);
	}
	RebuildCuts();
}

void UBooleanCutComponent::HandleCutterMoved(ABaseGLTFActor* CutterActor)
{
	UWorld* World = GetWorld();
	if (!CutterActor || !World)
	{
		return;
	}
	// SetTimer stores its handle through this reference, which is how the next move finds the
	// running timer. The callback is bound by name, so the target has to stay a UFUNCTION with
	// exactly that name.
	FTimerHandle& Handle = CutterValidationTimers.FindOrAdd(CutterActor->GetInstanceUniqueId());
	// Restarted by every move, so a drag costs one re-check, 1 s after it ends.
	World->GetTimerManager().SetTimer(Handle, FTimerDelegate::CreateUFunction(this, FName(TEXT("ValidateCutterIntersection")), CutterActor), ValidationDelaySeconds, false);
}

void UBooleanCutComponent::HandleCutterDestroyed(TScriptInterface<IInteractable> DestroyedObject)
{
	if (ABaseGLTFActor* Cutter = Cast<ABaseGLTFActor>(DestroyedObject.GetObject()))
	{
		RemoveCutter(Cutter->GetInstanceUniqueId());
	}
}

void UBooleanCutComponent::ValidateCutterIntersection(ABaseGLTFActor* CutterActor)
{
	ABaseGLTFActor* Host = Cast<ABaseGLTFActor>(GetOwner());
	if (!CutterActor || !Host)
	{
		return;
	}
	const FString Id = CutterActor->GetInstanceUniqueId();
	// A model that stopped being a cutter while the timer ran loses its cut here, even if it still
	// overlaps the host.
	if (!CutterActor->bIsDynamicCutter)
	{
		RemoveCutter(Id);
		return;
	}
	// The test uses the full model bounds, not the box inset by Shrink, so passing it does not
	// mean that the cut box itself reaches the host.
	const FBox CutterBox = WorldBoundsOf(CutterActor);
	const FBox HostBox = WorldBoundsOf(Host);
	// A model without bounds overlaps nothing.
	if (!CutterBox.IsValid || !HostBox.IsValid || AreApart(CutterBox, HostBox, ClearanceTolerance))
	{
		RemoveCutter(Id);
		return;
	}
	FTransform CutTransform;
	FVector CutDimensions;
	ComputeCutBox(CutterActor, CutTransform, CutDimensions);
	AddOrUpdateCut(Id, CutTransform, CutDimensions);
}

void UBooleanCutComponent::RemoveCutter(const FString& CutterId)
{
	if (CutterValidationTimers.Contains(CutterId))
	{
		ClearValidationTimer(CutterId);
		CutterValidationTimers.Remove(CutterId);
	}
	if (TObjectPtr<ABaseGLTFActor>* Cutter = ActiveCutters.Find(CutterId))
	{
		UnbindCutter(*Cutter);
		ActiveCutters.Remove(CutterId);
	}
	const int32 Removed = AppliedCuts.RemoveAll([&CutterId](const FCutOperationData& Cut)
												{ return Cut.CutterId.Equals(CutterId, ESearchCase::IgnoreCase); });
	// An id without a record changes no geometry, so the costly rebuild is skipped.
	if (Removed == 0)
	{
		return;
	}
	// When the last cut goes, RemoveAllCuts also destroys the copies; RebuildCuts alone would only
	// empty and hide them.
	if (AppliedCuts.Num() > 0)
	{
		RebuildCuts();
	}
	else
	{
		RemoveAllCuts();
	}
}

void UBooleanCutComponent::RemoveAllCuts()
{
	UWorld* World = GetWorld();
	// A re-check left running would reach ValidateCutterIntersection and could add a dropped cut
	// again.
	for (TPair<FString, FTimerHandle>& Entry : CutterValidationTimers)
	{
		if (World)
		{
			World->GetTimerManager().ClearTimer(Entry.Value);
		}
		Entry.Value.Invalidate();
	}
	CutterValidationTimers.Empty();
	for (const TPair<FString, TObjectPtr<ABaseGLTFActor>>& Entry : ActiveCutters)
	{
		UnbindCutter(Entry.Value);
	}
	ActiveCutters.Empty();
	AppliedCuts.Empty();
	// The list is empty by now, so this takes the branch that shows the static meshes. It has to
	// run before the copies are destroyed, since it also hides and empties them.
	RebuildCuts();
	for (UDynamicMeshComponent* Copy : DynamicMeshComponents)
	{
		if (IsValid(Copy))
		{
			Copy->DestroyComponent();
		}
	}
	DynamicMeshComponents.Empty();
}

FName UBooleanCutComponent::GetHostCollisionProfile() const
{
	const AActor* Host = GetOwner();
	if (!Host)
	{
		return PlaceableProfile;
	}
	for (const FName& Tag : Host->Tags)
	{
		const FString Text = Tag.ToString();
		// Both spellings are listed because ignoring case does not make the dotless letter equal
		// to "i".
		if (Text.Equals(TEXT("hali"), ESearchCase::IgnoreCase) || Text.Equals(TEXT("halı"), ESearchCase::IgnoreCase))
		{
			return RugProfile;
		}
	}
	return PlaceableProfile;
}

void UBooleanCutComponent::RebuildCuts()
{
	AActor* Host = GetOwner();
	if (!Host)
	{
		return;
	}
	TArray<UStaticMeshComponent*> Meshes;
	Host->GetComponents(Meshes);
	if (Meshes.Num() == 0)
	{
		return;
	}
	const FName Profile = GetHostCollisionProfile();

	if (AppliedCuts.Num() == 0)
	{
		for (UStaticMeshComponent* Mesh : Meshes)
		{
			// Meshes hidden in game are left alone, or the cutter mesh and deleted parts would get
			// their collision back.
			if (!Mesh->bHiddenInGame)
			{
				Mesh->SetVisibility(true, false);
				Mesh->SetCollisionProfileName(Profile);
			}
		}
		for (UDynamicMeshComponent* Copy : DynamicMeshComponents)
		{
			if (IsValid(Copy))
			{
				Copy->SetVisibility(false, false);
				Copy->SetCollisionProfileName(NoCollisionProfile);
				Copy->GetDynamicMesh()->Reset();
			}
		}
		return;
	}

	// Counts the meshes copied so far, and so pairs meshes with copies. If the second of three
	// meshes is hidden, copy 0 serves the first, copy 1 the third, and copy 2 becomes a spare.
	int32 Used = 0;
	for (UStaticMeshComponent* Mesh : Meshes)
	{
		// The hidden cutter mesh and deleted parts are no part of what the host shows.
		if (!Mesh->GetStaticMesh() || Mesh->bHiddenInGame)
		{
			continue;
		}
		// This also hides the children, among them a copy attached by an earlier rebuild, so the
		// copy has to be shown again afterwards.
		Mesh->SetVisibility(false, true);
		Mesh->SetCollisionProfileName(NoCollisionProfile);
		UDynamicMeshComponent* Copy = DynamicMeshComponents.IsValidIndex(Used) ? DynamicMeshComponents[Used].Get() : nullptr;
		if (!IsValid(Copy))
		{
			// The host owns the new component, so a search of the host's components, as in
			// AFloorGLTFActor::HandlePawnModeChange, finds it.
			Copy = NewObject<UDynamicMeshComponent>(Host);
			Copy->SetupAttachment(Host->GetRootComponent());
			Copy->RegisterComponent();
			if (DynamicMeshComponents.IsValidIndex(Used))
			{
				DynamicMeshComponents[Used] = Copy;
			}
			else
			{
				DynamicMeshComponents.Add(Copy);
			}
		}
		++Used;
		Copy->AttachToComponent(Mesh, FAttachmentTransformRules(EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepWorld, false));
		// Clears the scale that the KeepWorld rule may have left, so the copy lies exactly on its
		// mesh and moves with it.
		Copy->SetRelativeTransform(FTransform::Identity);
		Copy->SetVisibility(true, false);
		Copy->GetDynamicMesh()->Reset();
		TArray<UMaterialInterface*> Materials;
		for (int32 Slot = 0; Slot < Mesh->GetNumMaterials(); ++Slot)
		{
			// Taken from the component rather than the asset, so materials assigned to this model
			// survive the cut.
			Materials.Add(Mesh->GetMaterial(Slot));
		}
		Copy->ConfigureMaterialSet(Materials);
		FGeometryScriptCopyMeshFromAssetOptions AssetOptions;
		AssetOptions.bApplyBuildSettings = true;
		AssetOptions.bRequestTangents = false;
		AssetOptions.bIgnoreRemoveDegenerates = true;
		AssetOptions.bUseBuildScale = true;
		AssetOptions.bUseSectionMaterials = true;
		FGeometryScriptMeshReadLOD LOD;
		// Render data is present in a packaged game, where the editor's source models are not.
		LOD.LODType = EGeometryScriptLODType::RenderData;
		LOD.LODIndex = 0;
		EGeometryScriptOutcomePins Outcome = EGeometryScriptOutcomePins::Failure;
		UGeometryScriptLibrary_StaticMeshFunctions::CopyMeshFromStaticMesh(Mesh->GetStaticMesh(), Copy->GetDynamicMesh(), AssetOptions, LOD, Outcome);
		if (Outcome != EGeometryScriptOutcomePins::Success)
		{
			// The other copies are still cut; this mesh shows nothing rather than an uncut piece.
			Copy->SetVisibility(false, false);
		}
	}
	// Spares are hidden as well as emptied, because PerformCut goes by visibility and would
	// otherwise work on them.
	for (int32 Index = Used; Index < DynamicMeshComponents.Num(); ++Index)
	{
		if (UDynamicMeshComponent* Spare = DynamicMeshComponents[Index])
		{
			Spare->SetVisibility(false, false);
			Spare->SetCollisionProfileName(NoCollisionProfile);
			Spare->GetDynamicMesh()->Reset();
		}
	}
	for (const FCutOperationData& Cut : AppliedCuts)
	{
		PerformCut(Cut.CutTransform, Cut.CutDimensions);
	}
	// Collision is built once, after the last cut, from the finished triangles, so queries pass
	// through the openings. Passing false to UpdateCollision forces the rebuild even if none is
	// pending.
	for (int32 Index = 0; Index < Used && Index < DynamicMeshComponents.Num(); ++Index)
	{
		UDynamicMeshComponent* Copy = DynamicMeshComponents[Index];
		if (IsValid(Copy) && Copy->IsVisible())
		{
			Copy->SetComplexAsSimpleCollisionEnabled(true, false);
			Copy->UpdateCollision(false);
			Copy->SetCollisionProfileName(Profile);
		}
	}
}

void UBooleanCutComponent::PerformCut(const FTransform& CutTransform, const FVector& CutDimensions)
{
	FDynamicMesh3 Box;
	Box.EnableAttributes();
	FGeometryScriptPrimitiveOptions BoxOptions;
	// The box is built once in its own space, standing on its origin; CutTransform places it for
	// each copy.
	UE::GeometryScript::AppendBox(Box, BoxOptions, FTransform::Identity, CutDimensions.X, CutDimensions.Y, CutDimensions.Z, 0, 0, 0, EGeometryScriptPrimitiveOriginMode::Base);
	const FGeometryScriptMeshBooleanOptions Options = CutBooleanOptions();
	for (UDynamicMeshComponent* Copy : DynamicMeshComponents)
	{
		if (!IsValid(Copy) || !Copy->IsVisible())
		{
			continue;
		}
		const FTransform CopyTransform = Copy->GetComponentTransform();
		Copy->EditMesh([&](FDynamicMesh3& Mesh)
					   {
			// A failed boolean leaves the copy exactly as it was, so it is not repaired either.
			if (UE::GeometryScript::ApplyMeshBoolean(Mesh, CopyTransform, Box, CutTransform, EGeometryScriptBooleanOperation::Subtract, Options))
			{
				RepairCutMesh(Mesh);
			} });
	}
}

void UBooleanCutComponent::ReapplyCuts()
{
	TArray<AActor*> Models;
	UGameplayStatics::GetAllActorsOfClass(this, ABaseGLTFActor::StaticClass(), Models);
	for (const FCutOperationData& Cut : AppliedCuts)
	{
		// Records without an id have no cutter to look for, and cutters already watched need no
		// second binding. A cutter that is not found leaves its cut in place, only unwatched.
		if (Cut.CutterId.IsEmpty() || ActiveCutters.Contains(Cut.CutterId))
		{
			continue;
		}
		for (AActor* Actor : Models)
		{
			ABaseGLTFActor* Model = Cast<ABaseGLTFActor>(Actor);
			// Read without creating: a model that has no id yet cannot be the saved cutter.
			if (IsValid(Model) && Model != GetOwner() && Model->InstanceUniqueId.Equals(Cut.CutterId, ESearchCase::IgnoreCase))
			{
				ActiveCutters.Add(Cut.CutterId, Model);
				BindCutter(Model);
				break;
			}
		}
	}
	RebuildCuts();
}

void UBooleanCutComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (UWorld* World = GetWorld())
	{
		for (TPair<FString, FTimerHandle>& Entry : CutterValidationTimers)
		{
			World->GetTimerManager().ClearTimer(Entry.Value);
		}
	}
	CutterValidationTimers.Empty();
	Super::EndPlay(EndPlayReason);
}
