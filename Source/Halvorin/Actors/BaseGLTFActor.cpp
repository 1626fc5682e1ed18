/*
 * Bridges a glTF asset built by the runtime plug-in and the editor's selection, material, save and
 * cutting systems. While the plug-in builds, a callback for each mesh component gathers its node
 * index, bounds and material slots; the scenes-loaded callback then turns these into sharing flags
 * and an outline, and replays a save record that arrived early. Afterwards, transform changes mark
 * the model dirty and a timer settles them. Settling makes a cutter cut the models it overlaps and
 * makes a cut model re-check its own cutters. The cuts live on the host's component, not on the
 * cutter.
 */
#include "Actors/BaseGLTFActor.h"

#include "Actors/BooleanCutComponent.h"
#include "Actors/SaveData/SaveIdentity.h"
#include "Components/BoxComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "TimerManager.h"
#include "Utils/HVUtils.h"
#include "WorldCollision.h"
#include "glTFRuntimeAsset.h"

namespace
{
const FName PlaceableCollisionProfile(TEXT("Placeable"));
} // namespace

ABaseGLTFActor::ABaseGLTFActor()
{
	PrimaryActorTick.bCanEverTick = true;
	BoundingBoxVisual = CreateDefaultSubobject<UBoxComponent>(TEXT("BoundingBoxVisual"));
	BoundingBoxVisual->SetupAttachment(GetRootComponent());
	BoundingBoxVisual->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	BoundingBoxVisual->SetCollisionResponseToAllChannels(ECR_Ignore);
	BoundingBoxVisual->bSelectable = false;
	BoundingBoxVisual->SetVisibility(false);
	// Shape components start hidden in game, so this is lifted once here and plain visibility
	// decides whether the outline shows.
	BoundingBoxVisual->SetHiddenInGame(false);
	BoundingBoxVisual->ShapeColor = FColor(208, 3, 32, 255);
}

// Does nothing for an actor of another class. An empty id or tag list leaves the values the actor
// already has, so class defaults survive.
void ABaseGLTFActor::PrepareForSpawn(AActor* Spawned, UglTFRuntimeAsset* InAsset, const FString& InModelId, const TArray<FName>& InTags, bool bWithoutMaterialCache, bool bInLoadAsync)
{
	ABaseGLTFActor* Model = Cast<ABaseGLTFActor>(Spawned);
	if (!Model)
	{
		return;
	}
	Model->Asset = InAsset;
	Model->StaticMeshConfig.bBuildSimpleCollision = true;
	Model->StaticMeshConfig.bBuildComplexCollision = true;
	Model->StaticMeshConfig.CollisionComplexity = CTF_UseSimpleAndComplex;
	Model->StaticMeshConfig.bAllowCPUAccess = true;
	if (bWithoutMaterialCache)
	{
		Model->StaticMeshConfig.MaterialsConfig.CacheMode = EglTFRuntimeCacheMode::None;
	}
	Model->bLoadAsync = bInLoadAsync;
	if (!InModelId.IsEmpty())
	{
		Model->ModelId = InModelId;
	}
	if (!InTags.IsEmpty())
	{
		Model->Tags = InTags;
	}
}

AHVPlayerController* ABaseGLTFActor::FindHVPlayerController() const
{
	const UWorld* World = GetWorld();
	return World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
}

void ABaseGLTFActor::BeginPlay()
{
	// These are cleared before Super::BeginPlay because the component callbacks fill them during
	// the build; clearing them afterwards would wipe what a synchronous load had just gathered.
	ModelBounds = FBox(ForceInit);
	MeshToMaterialIndexTextureMap.Empty();
	InitialLoadingMaterialMap.Empty();
	// Known before the plug-in builds, so that a model that loads on workers can be selected meanwhile.
	HVPlayerController = FindHVPlayerController();
	Super::BeginPlay();
}

void ABaseGLTFActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (UWorld* World = GetWorld())
	{
		// A change still waiting to settle is dropped with the actor, so no recut starts during
		// teardown.
		World->GetTimerManager().ClearTimer(TransformSettleTimerHandle);
	}
	Super::EndPlay(EndPlayReason);
}

void ABaseGLTFActor::ReceiveOnScenesLoaded_Implementation()
{
	// The load step comes first because a saved record may only be applied once bounds, sharing
	// flags and mirror flags stand.
	OnModelLoaded();
	if (PendingSaveData.IsValid())
	{
		// The record is moved out and the member reset before it is applied, so that anything
		// ApplySaveData stores there again is not wiped afterwards.
		const FInstancedStruct Record = MoveTemp(PendingSaveData);
		PendingSaveData.Reset();
		ApplySaveData(Record);
	}
}

void ABaseGLTFActor::OnModelLoaded()
{
	MarkSharedMaterials();
	if (!HVPlayerController)
	{
		HVPlayerController = FindHVPlayerController();
	}
	// An invalid box (no static mesh) leaves the outline at the origin with zero extent.
	BoundingBoxVisual->SetRelativeLocation(ModelBounds.IsValid ? ModelBounds.GetCenter() : FVector::ZeroVector);
	BoundingBoxVisual->SetBoxExtent(ModelBounds.IsValid ? ModelBounds.GetExtent() : FVector::ZeroVector);
	// A model spawned from a mirrored or flipped record starts so.
	const FVector Scale = GetActorScale3D();
	// The flags follow the sign of the scale, so the toggles in MirrorObject and BackForthFlip
	// start from what is shown: a scale of (-1, 1, 1) gives mirrored but not flipped.
	bIsMirrored = Scale.X < 0.0;
	bIsBackForth = Scale.Y < 0.0;
}

// Runs once per component during the build and collects what OnModelLoaded later needs. Components
// without a mesh are left out of all the maps, so they have neither bounds nor material records.
void ABaseGLTFActor::ReceiveOnStaticMeshComponentCreated_Implementation(UStaticMeshComponent* StaticMeshComponent, const FglTFRuntimeNode& Node)
{
	if (!StaticMeshComponent || !StaticMeshComponent->GetStaticMesh())
	{
		return;
	}
	ComponentToGLTFNodeIndexMap.Add(StaticMeshComponent, Node.Index);

	const USceneComponent* Root = GetRootComponent();
	// Measuring relative to the root keeps the actor's own position, rotation and scale out of
	// ModelBounds; GetObjectBounds puts them back. A mesh spanning -10 to 10 on X whose component
	// sits 100 cm from the root adds 90 to 110.
	const FTransform ToRoot = Root ? StaticMeshComponent->GetComponentTransform().GetRelativeTransform(Root->GetComponentTransform()) : StaticMeshComponent->GetComponentTransform();
	const FBox MeshBox = StaticMeshComponent->GetStaticMesh()->GetBoundingBox();
	if (MeshBox.IsValid)
	{
		ModelBounds += MeshBox.TransformBy(ToRoot);
	}

	FMaterialTextureMap& Slots = MeshToMaterialIndexTextureMap.FindOrAdd(StaticMeshComponent);
	for (int32 SlotIndex = 0; SlotIndex < StaticMeshComponent->GetNumMaterials(); ++SlotIndex)
	{
		FMaterialTextureData Data;
		// Each slot starts as a group of its own. Only a dynamic instance met before replaces this
		// id below, so a slot with any other material stays alone in its group.
		Data.MaterialInstanceID = FGuid::NewGuid();
		Data.SourceModelId = ModelId;
		Data.SourceNodeIndex = Node.Index;
		Data.SourceMaterialIndex = SlotIndex;
		UMaterialInterface* Material = StaticMeshComponent->GetMaterial(SlotIndex);
		if (Cast<UMaterialInstanceDynamic>(Material))
		{
			ReadMaterialDataFromInstance(Material, Data);
			// The plug-in hands slots that show one material of the file the same instance: they become one group.
			if (const FGuid* Known = InitialLoadingMaterialMap.Find(Material))
			{
				Data.MaterialInstanceID = *Known;
			}
			else
			{
				InitialLoadingMaterialMap.Add(Material, Data.MaterialInstanceID);
			}
		}
		Slots.MaterialIndexToData.Add(SlotIndex, Data);
	}
	StaticMeshComponent->SetCollisionProfileName(PlaceableCollisionProfile);
}

// Two passes are needed, since whether a slot is shared is known only after every slot has been
// counted. With ids A, A and B the counts are 2 and 1, so both A slots become shared and B does
// not. An invalid id is never shared.
void ABaseGLTFActor::MarkSharedMaterials()
{
	TMap<FGuid, int32> Counts;
	for (const TPair<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& Entry : MeshToMaterialIndexTextureMap)
	{
		for (const TPair<int32, FMaterialTextureData>& Slot : Entry.Value.MaterialIndexToData)
		{
			if (Slot.Value.MaterialInstanceID.IsValid())
			{
				++Counts.FindOrAdd(Slot.Value.MaterialInstanceID);
			}
		}
	}
	for (TPair<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& Entry : MeshToMaterialIndexTextureMap)
	{
		for (TPair<int32, FMaterialTextureData>& Slot : Entry.Value.MaterialIndexToData)
		{
			const int32* Count = Slot.Value.MaterialInstanceID.IsValid() ? Counts.Find(Slot.Value.MaterialInstanceID) : nullptr;
			Slot.Value.bIsShared = Count && *Count >= 2;
		}
	}
	// The material-to-id lookup has served its purpose once the build is over, and emptying it
	// releases the references to the file's materials.
	InitialLoadingMaterialMap.Empty();
}

TArray<UStaticMeshComponent*> ABaseGLTFActor::GetModelMeshComponents() const
{
	TArray<UStaticMeshComponent*> Meshes;
	GetComponents(Meshes);
	return Meshes;
}

// A component made from node 7 yields "7". RestoreMeshMaterials looks records up with the same two
// kinds of key, so the format must stay the same in both places.
FString ABaseGLTFActor::GetMeshDataKey(const UMeshComponent* Component) const
{
	if (!Component)
	{
		return FString();
	}
	// The const_cast only satisfies the map's key type; the component is not changed.
	if (const int32* NodeIndex = ComponentToGLTFNodeIndexMap.Find(const_cast<UMeshComponent*>(Component)))
	{
		return FString::Printf(TEXT("%d"), *NodeIndex);
	}
	return Component->GetName();
}

void ABaseGLTFActor::RestoreMeshMaterials(const TMap<FString, FMeshMaterialSaveData>& MeshData, bool bShareInstances)
{
	// Lives for this one call but spans all components, so slots on different meshes can also
	// share an instance again.
	TMap<FGuid, TObjectPtr<UMaterialInstanceDynamic>> SharedInstances;
	TArray<TObjectPtr<UMeshComponent>> Components;
	// The loop walks a copy of the keys, so it stays valid even if the map changes while a slot is
	// restored.
	MeshToMaterialIndexTextureMap.GetKeys(Components);
	for (UMeshComponent* Component : Components)
	{
		if (!Component)
		{
			continue;
		}
		const int32* NodeIndex = ComponentToGLTFNodeIndexMap.Find(Component);
		const FMeshMaterialSaveData* Entry = NodeIndex ? MeshData.Find(FString::Printf(TEXT("%d"), *NodeIndex)) : nullptr;
		if (!Entry)
		{
			Entry = MeshData.Find(Component->GetName());
		}
		if (!Entry)
		{
			continue;
		}
		for (const FMaterialSaveData& Slot : Entry->MaterialData)
		{
			// Saved indices the mesh does not have are skipped: with two slots, 0 and 1 are
			// restored and 2 is ignored.
			if (Slot.MaterialIndex >= 0 && Slot.MaterialIndex < Component->GetNumMaterials())
			{
				RestoreMaterialFromSaveData(Component, Slot.MaterialIndex, Slot, Asset, ModelId, NodeIndex ? *NodeIndex : -1, bShareInstances ? &SharedInstances : nullptr);
			}
		}
	}
}

void ABaseGLTFActor::RegisterWithController()
{
	if (HVPlayerController)
	{
		HVPlayerController->RegisterActorCreated(GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(this));
	}
}

// Flips the sign of X and the flag together, so the two stay in step and a second call restores
// the first state. The render state is marked dirty because a negative scale reverses the triangle
// winding.
void ABaseGLTFActor::MirrorObject()
{
	bIsMirrored = !bIsMirrored;
	FVector Scale = GetActorScale3D();
	Scale.X = -Scale.X;
	SetActorScale3D(Scale);
	for (UStaticMeshComponent* Mesh : GetModelMeshComponents())
	{
		Mesh->MarkRenderStateDirty();
	}
}

// The same as MirrorObject, on Y. With both applied, the scale has two negative axes and the
// winding is back to normal.
void ABaseGLTFActor::BackForthFlip()
{
	bIsBackForth = !bIsBackForth;
	FVector Scale = GetActorScale3D();
	Scale.Y = -Scale.Y;
	SetActorScale3D(Scale);
	for (UStaticMeshComponent* Mesh : GetModelMeshComponents())
	{
		Mesh->MarkRenderStateDirty();
	}
}

void ABaseGLTFActor::RequestReplace()
{
	if (HVPlayerController)
	{
		HVPlayerController->OnReplaceObject.ExecuteIfBound(GetInstanceUniqueId());
	}
}

void ABaseGLTFActor::HandleSelection()
{
	if (HVPlayerController)
	{
		HVPlayerController->HandleObjectSelection(TScriptInterface<IInteractable>(this));
	}
}

void ABaseGLTFActor::ApplyOverlay()
{
	// Without a controller or a configured overlay this is null, and applying it clears the
	// overlay just as RemoveOverlay does.
	UMaterialInterface* Overlay = HVPlayerController ? HVPlayerController->OverlayMaterial.Get() : nullptr;
	for (UStaticMeshComponent* Mesh : GetModelMeshComponents())
	{
		if (Mesh->GetNumMaterials() > 0)
		{
			Mesh->SetOverlayMaterial(Overlay);
		}
	}
}

void ABaseGLTFActor::RemoveOverlay()
{
	for (UStaticMeshComponent* Mesh : GetModelMeshComponents())
	{
		Mesh->SetOverlayMaterial(nullptr);
	}
}

// The cuts are removed while the component still exists, then the pointer is cleared so that the
// next cut creates a fresh component.
void ABaseGLTFActor::ResetCuts()
{
	if (!BooleanCutComp)
	{
		return;
	}
	RemoveAllBooleanCuts();
	BooleanCutComp->DestroyComponent();
	BooleanCutComp = nullptr;
}

bool ABaseGLTFActor::HasBooleanCuts() const
{
	return BooleanCutComp && GetAppliedCuts().Num() > 0;
}

// Later changes do not restart the timer, so a long drag still settles at intervals. Changes at
// 0.0, 0.2 and 0.4 s lead to one run at 0.5 s; a change at 0.6 s starts a new wait until 1.1 s.
void ABaseGLTFActor::OnTransformChanged()
{
	bTransformDirty = true;
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	// Pending, running and executing timers all count as active; a burst is finished 0.5 s after its first change.
	FTimerManager& Timers = World->GetTimerManager();
	if (!Timers.IsTimerActive(TransformSettleTimerHandle))
	{
		Timers.SetTimer(TransformSettleTimerHandle, this, &ABaseGLTFActor::FinalizeTransformUpdate, TransformSettleSeconds, false);
	}
}

// Handles both roles a model can have. As a cutter it first tells its listeners that the move has
// ended, then cuts whatever it overlaps now; as a host it re-checks the cutters that cut it.
void ABaseGLTFActor::FinalizeTransformUpdate()
{
	if (!bTransformDirty)
	{
		return;
	}
	if (bIsDynamicCutter)
	{
		OnActorDragEnded.Broadcast(this);
		ApplyDynamicCut();
	}
	if (HasBooleanCuts())
	{
		ValidateCutterIntersections();
	}
	bTransformDirty = false;
}

void ABaseGLTFActor::ApplyDynamicCut()
{
	UWorld* World = GetWorld();
	if (!bIsDynamicCutter || !World)
	{
		return;
	}
	const FBox Bounds = GetModelBounds();
	const USceneComponent* Root = GetRootComponent();
	const FVector Location = Root ? Root->GetComponentLocation() : FVector::ZeroVector;
	const FQuat Rotation = Root ? Root->GetComponentQuat() : FQuat::Identity;
	// The box is the unscaled bounds, 2 cm larger on every side, so that a cutter resting on a host still touches it.
	const FVector HalfExtent = (Bounds.IsValid ? Bounds.GetSize() * 0.5 : FVector::ZeroVector) + FVector(2.0);
	TArray<FOverlapResult> Overlaps;
	FCollisionQueryParams Params;
	Params.AddIgnoredActor(this);
	World->OverlapMultiByChannel(Overlaps, Location, Rotation, ECC_Visibility, FCollisionShape::MakeBox(HalfExtent), Params);
	// One host can be reported once for each of its components, so hosts are gathered without
	// duplicates and each is cut once.
	TArray<ABaseGLTFActor*> Hosts;
	for (const FOverlapResult& Overlap : Overlaps)
	{
		ABaseGLTFActor* Host = Cast<ABaseGLTFActor>(Overlap.GetActor());
		if (Host && Host != this && !Hosts.Contains(Host))
		{
			Hosts.Add(Host);
		}
	}
	for (ABaseGLTFActor* Host : Hosts)
	{
		AddCutterToHost(Host);
	}
}

UBooleanCutComponent* ABaseGLTFActor::GetOrCreateBooleanCutComponent()
{
	if (BooleanCutComp)
	{
		return BooleanCutComp;
	}
	FName Name(TEXT("BooleanCutComponent"));
	// A component destroyed by an earlier reset may still hold the name until it is collected.
	if (StaticFindObjectFast(nullptr, this, Name))
	{
		Name = MakeUniqueObjectName(this, UBooleanCutComponent::StaticClass(), Name);
	}
	BooleanCutComp = NewObject<UBooleanCutComponent>(this, Name);
	if (BooleanCutComp)
	{
		// A component created at run time takes part in the world only after it is registered.
		BooleanCutComp->RegisterComponent();
	}
	return BooleanCutComp;
}

// An empty list clears existing cuts without creating a component. Otherwise the list is stored at
// once, so HasBooleanCuts already answers true during the delay, before the meshes are cut.
void ABaseGLTFActor::RestoreCutOperations(const TArray<FCutOperationData>& Cuts, float Delay)
{
	if (Cuts.Num() == 0)
	{
		if (BooleanCutComp)
		{
			BooleanCutComp->RemoveAllCuts();
		}
		return;
	}
	UBooleanCutComponent* Component = GetOrCreateBooleanCutComponent();
	if (!Component)
	{
		return;
	}
	Component->AppliedCuts = Cuts;
	UWorld* World = GetWorld();
	if (!World || Delay <= 0.0f)
	{
		Component->ReapplyCuts();
		return;
	}
	// The handle is not kept, as the timer runs without it; it is bound to the component and does
	// not fire once that is gone.
	FTimerHandle Handle;
	World->GetTimerManager().SetTimer(Handle, Component, &UBooleanCutComponent::ReapplyCuts, Delay, false);
}

TArray<FCutOperationData> ABaseGLTFActor::GetAppliedCuts() const
{
	return BooleanCutComp ? BooleanCutComp->AppliedCuts : TArray<FCutOperationData>();
}

void ABaseGLTFActor::ValidateCutterIntersections()
{
	if (!BooleanCutComp)
	{
		return;
	}
	// A re-check may drop the cutter from the map, so the cutters are taken first.
	TArray<TObjectPtr<ABaseGLTFActor>> Cutters;
	BooleanCutComp->ActiveCutters.GenerateValueArray(Cutters);
	for (ABaseGLTFActor* Cutter : Cutters)
	{
		// Both are tested on every pass, because checking one cutter may leave another, or the
		// component, gone.
		if (IsValid(Cutter) && BooleanCutComp)
		{
			BooleanCutComp->ValidateCutterIntersection(Cutter);
		}
	}
}

void ABaseGLTFActor::RemoveAllBooleanCuts()
{
	if (BooleanCutComp)
	{
		BooleanCutComp->RemoveAllCuts();
	}
}

// The direction matters: the component is made on the host, and this model is only registered
// there as the cutter. A null host is ignored.
void ABaseGLTFActor::AddCutterToHost(ABaseGLTFActor* Host)
{
	if (UBooleanCutComponent* Component = Host ? Host->GetOrCreateBooleanCutComponent() : nullptr)
	{
		Component->AddOrUpdateCutter(this);
	}
}

void ABaseGLTFActor::SetActorHiddenInGame(bool bNewHidden)
{
	Super::SetActorHiddenInGame(bNewHidden);
	if (BoundingBoxVisual)
	{
		// Hiding is separate from the visibility set by SetBoundingBoxVisible, so showing the
		// actor again does not bring back an outline that was switched off.
		BoundingBoxVisual->SetHiddenInGame(bNewHidden, false);
	}
}

// A new inset takes the same path as a move, so a series of quick changes is settled together
// instead of one by one.
void ABaseGLTFActor::SetShrink(FVector NewShrink)
{
	Shrink = NewShrink;
	OnTransformChanged();
}

void ABaseGLTFActor::SetIsDynamicCutter(bool bCutter, bool bSkipApply)
{
	// Stored before the broadcast, so listeners that query the flag already see the new value.
	bIsDynamicCutter = bCutter;
	if (bSkipApply)
	{
		return;
	}
	if (bCutter)
	{
		ApplyDynamicCut();
	}
	else
	{
		// The models it cut re-check it and drop its cut.
		OnActorDragEnded.Broadcast(this);
	}
}

void ABaseGLTFActor::SetBoundingBoxVisible(bool bVisible)
{
	if (BoundingBoxVisual)
	{
		BoundingBoxVisual->SetVisibility(bVisible, false);
	}
}

void ABaseGLTFActor::SetSelected(bool bInSelected)
{
	bIsSelected = bInSelected;
	HVUtils::ApplySelectionOutline(this, bInSelected);
}

// The order matters: the selection is cleared and the deletion registered while the actor is still
// alive, and listeners of OnObjectDestroyed also receive it before Destroy runs.
void ABaseGLTFActor::DeleteObject()
{
	if (AHVPlayerController* Controller = HVPlayerController)
	{
		Controller->HandleObjectSelection(TScriptInterface<IInteractable>());
		Controller->RegisterActorDeleted(TScriptInterface<ISaveInterface>(this));
		HVPlayerController = nullptr;
	}
	OnObjectDestroyed.Broadcast(TScriptInterface<IInteractable>(this));
	Destroy();
}

void ABaseGLTFActor::RecordUndoSnapshot()
{
	if (HVPlayerController)
	{
		HVPlayerController->RequestSnapshotForActor(InstanceUniqueId);
	}
}

FTransform ABaseGLTFActor::GetObjectTransform() const
{
	const USceneComponent* Root = GetRootComponent();
	return Root ? Root->GetComponentTransform() : FTransform::Identity;
}

// The result is the axis-aligned box around the transformed bounds, so it grows with rotation: a
// 100 x 100 cm footprint turned by 45 degrees becomes about 141 x 141. Invalid bounds are returned
// untransformed, and callers must check IsValid.
FBox ABaseGLTFActor::GetObjectBounds() const
{
	const FBox Bounds = GetModelBounds();
	if (!Bounds.IsValid)
	{
		return Bounds;
	}
	return Bounds.TransformBy(GetObjectTransform());
}

// The controller is looked up here as well, so the id can be asked for before BeginPlay has found
// it.
FString ABaseGLTFActor::GetInstanceUniqueId()
{
	if (!HVPlayerController)
	{
		HVPlayerController = FindHVPlayerController();
	}
	return FSaveIdentity::GetOrCreate(InstanceUniqueId, this, HVPlayerController);
}

void ABaseGLTFActor::SetInstanceUniqueId(const FString& NewId)
{
	if (!HVPlayerController)
	{
		HVPlayerController = FindHVPlayerController();
	}
	FSaveIdentity::Set(InstanceUniqueId, NewId, this, HVPlayerController);
}
