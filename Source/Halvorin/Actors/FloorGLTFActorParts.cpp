// The floor model's parts: which nodes count as parts, their cache, and how part edits are collected, applied and reset.

#include "Actors/FloorGLTFActor.h"

#include "Components/BoxComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SceneComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"

namespace
{
// What follows each prefix is the value, so the tag glTFRuntime:NodeIndex:12 gives node index 12
// and from it the part key "12".
const TCHAR* const NodeIndexTagPrefix = TEXT("glTFRuntime:NodeIndex:");
const TCHAR* const NodeNameTagPrefix = TEXT("glTFRuntime:NodeName:");
const FName HiddenPartProfile(TEXT("NoCollision"));
/** How many single wrapper nodes are looked through at most. */
constexpr int32 MaxUnwrappedWrappers = 8;
// One absolute limit serves centimetres, scale factors and quaternion components alike. For a turn
// away from identity about one axis it comes to roughly 0.11 degrees, as the sine of half the
// angle has to exceed 0.001.
constexpr double PartTolerance = 0.001;

FString PartKeyOf(int32 NodeIndex)
{
	return FString::Printf(TEXT("%d"), NodeIndex);
}

/** The direct children of a component that carry a node index tag. */
TArray<USceneComponent*> NodeChildrenOf(const USceneComponent* Parent)
{
	TArray<USceneComponent*> Result;
	if (!Parent)
	{
		return Result;
	}
	for (USceneComponent* Child : Parent->GetAttachChildren())
	{
		int32 NodeIndex = INDEX_NONE;
		FString NodeName;
		if (Child && AFloorGLTFActor::ReadNodeTags(Child, NodeIndex, NodeName))
		{
			Result.Add(Child);
		}
	}
	return Result;
}

bool DiffersBy(double A, double B)
{
	return FMath::Abs(A - B) > PartTolerance;
}

bool QuatDiffers(const FQuat& A, const FQuat& B)
{
	return DiffersBy(A.X, B.X) || DiffersBy(A.Y, B.Y) || DiffersBy(A.Z, B.Z) || DiffersBy(A.W, B.W);
}
} // namespace

// Both outputs are reset first, so a false result leaves INDEX_NONE. A component that has only a
// name tag also returns false, although OutNodeName is then filled.
bool AFloorGLTFActor::ReadNodeTags(const USceneComponent* Component, int32& OutNodeIndex, FString& OutNodeName)
{
	OutNodeIndex = INDEX_NONE;
	OutNodeName.Empty();
	if (!Component)
	{
		return false;
	}
	bool bFound = false;
	const int32 IndexPrefixLength = FCString::Strlen(NodeIndexTagPrefix);
	const int32 NamePrefixLength = FCString::Strlen(NodeNameTagPrefix);
	for (const FName& Tag : Component->ComponentTags)
	{
		const FString Text = Tag.ToString();
		if (Text.StartsWith(NodeIndexTagPrefix, ESearchCase::IgnoreCase))
		{
			const FString Number = Text.Mid(IndexPrefixLength);
			// Atoi turns text that is not a number into 0, which is a valid glTF node index, so
			// such tags are dropped before the conversion.
			if (!Number.IsEmpty() && Number.IsNumeric())
			{
				OutNodeIndex = FCString::Atoi(*Number);
				bFound = true;
			}
		}
		else if (Text.StartsWith(NodeNameTagPrefix, ESearchCase::IgnoreCase))
		{
			OutNodeName = Text.Mid(NamePrefixLength);
		}
	}
	return bFound;
}

// Works in three steps: collect the nodes below the root's "Scene " children, look through single
// wrappers, then drop the animated nodes. A scene holding one plain node with the children Seat
// and Leg therefore yields Seat and Leg, not the wrapper.
TArray<USceneComponent*> AFloorGLTFActor::GetTopLevelParts() const
{
	TArray<USceneComponent*> Candidates;
	const USceneComponent* Root = GetRootComponent();
	if (!Root)
	{
		return Candidates;
	}
	for (USceneComponent* Child : Root->GetAttachChildren())
	{
		if (Child && Child->GetName().StartsWith(TEXT("Scene "), ESearchCase::IgnoreCase))
		{
			Candidates.Append(NodeChildrenOf(Child));
		}
	}
	// A file whose one root node only wraps the meshes: its children are the parts.
	for (int32 Step = 0; Step < MaxUnwrappedWrappers && Candidates.Num() == 1; ++Step)
	{
		const USceneComponent* Single = Candidates[0];
		// The class has to match exactly. A single mesh component has geometry of its own, so
		// looking through it would leave that geometry outside every part.
		if (Single->GetClass() != USceneComponent::StaticClass())
		{
			break;
		}
		TArray<USceneComponent*> Children = NodeChildrenOf(Single);
		// A lone plain node without tagged children stays the one candidate instead of leaving the
		// list empty.
		if (Children.Num() == 0)
		{
			break;
		}
		Candidates = MoveTemp(Children);
	}
	// This filter has to come last. If an animated sibling were removed earlier, the one remaining
	// node could be taken for a wrapper and replaced by its children.
	Candidates.RemoveAll([this](USceneComponent* Candidate)
						 { return CurveBasedAnimations.Contains(Candidate); });
	return Candidates;
}

// The first call fixes the baseline that later comparisons and resets use, so it has to happen
// before any part is moved. A part moved earlier would count as unmodified in its new place.
void AFloorGLTFActor::CachePartTree()
{
	if (bPartsCached)
	{
		return;
	}
	for (USceneComponent* Part : GetTopLevelParts())
	{
		int32 NodeIndex = INDEX_NONE;
		FString NodeName;
		if (!ReadNodeTags(Part, NodeIndex, NodeName))
		{
			continue;
		}
		const FString Key = PartKeyOf(NodeIndex);
		// The three maps are filled together and share their keys. If two parts had the same node
		// index, the later one would replace the earlier in all three.
		PartComponents.Add(Key, Part);
		PartNodeNames.Add(Key, NodeName);
		InitialPartTransforms.Add(Key, Part->GetRelativeTransform());
	}
	// Also a model without parts is cached: the cache is never rebuilt, so parts are the nodes as loaded.
	bPartsCached = true;
}

int32 AFloorGLTFActor::GetPartCount()
{
	CachePartTree();
	return PartComponents.Num();
}

int32 AFloorGLTFActor::GetVisiblePartCount()
{
	CachePartTree();
	int32 Count = 0;
	for (const TPair<FString, TWeakObjectPtr<USceneComponent>>& Part : PartComponents)
	{
		const USceneComponent* Component = Part.Value.Get();
		// The hidden test also leaves out a part that was hidden for another reason than deletion,
		// such as the cutter mesh.
		if (Component && !DeletedParts.Contains(Part.Key) && !Component->bHiddenInGame)
		{
			++Count;
		}
	}
	return Count;
}

TArray<USceneComponent*> AFloorGLTFActor::GetPartComponents()
{
	CachePartTree();
	TArray<USceneComponent*> Result;
	for (const TPair<FString, TWeakObjectPtr<USceneComponent>>& Part : PartComponents)
	{
		if (USceneComponent* Component = Part.Value.Get())
		{
			Result.Add(Component);
		}
	}
	return Result;
}

// Searches by pointer and, being const, does not build the cache: before CachePartTree has run,
// the result is empty for every component.
FString AFloorGLTFActor::GetPartKeyForComponent(const USceneComponent* Component) const
{
	if (!Component)
	{
		return FString();
	}
	for (const TPair<FString, TWeakObjectPtr<USceneComponent>>& Part : PartComponents)
	{
		if (Part.Value.Get() == Component)
		{
			return Part.Key;
		}
	}
	return FString();
}

// Climbs from the given component, for instance a mesh that was hit, towards the root and stops at
// the first part. The owner check ends the climb where this model is attached to another actor.
USceneComponent* AFloorGLTFActor::FindPartComponent(USceneComponent* Component)
{
	CachePartTree();
	for (USceneComponent* Current = Component; Current && Current->GetOwner() == this; Current = Current->GetAttachParent())
	{
		if (!GetPartKeyForComponent(Current).IsEmpty())
		{
			return Current;
		}
	}
	return nullptr;
}

bool AFloorGLTFActor::IsPartTransformChanged(const FTransform& Current, const FTransform& Initial)
{
	const FVector Location = Current.GetLocation();
	const FVector InitialLocation = Initial.GetLocation();
	const FVector Scale = Current.GetScale3D();
	const FVector InitialScale = Initial.GetScale3D();
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		if (DiffersBy(Location[Axis], InitialLocation[Axis]) || DiffersBy(Scale[Axis], InitialScale[Axis]))
		{
			return true;
		}
	}
	// q and -q are the same turn: a full turn about any axis negates the quaternion.
	const FQuat Rotation = Current.GetRotation();
	const FQuat InitialRotation = Initial.GetRotation();
	const FQuat Negated(-InitialRotation.X, -InitialRotation.Y, -InitialRotation.Z, -InitialRotation.W);
	// The turn has changed only if it differs from both forms. Against the loaded (0, 0, 0, 1), a
	// current (0, 0, 0, -1) differs by 2 in W but equals the negated form, so it counts as
	// unchanged.
	return QuatDiffers(Rotation, InitialRotation) && QuatDiffers(Rotation, Negated);
}

// Only parts that differ from their loaded state are listed. ApplyPartEdits reads a missing key as
// "as loaded", so the map still describes the whole part state.
TMap<FString, FGltfPartEditData> AFloorGLTFActor::CollectPartEdits() const
{
	TMap<FString, FGltfPartEditData> Edits;
	if (!bPartsCached)
	{
		return Edits;
	}
	for (const TPair<FString, TWeakObjectPtr<USceneComponent>>& Part : PartComponents)
	{
		const USceneComponent* Component = Part.Value.Get();
		if (!Component)
		{
			continue;
		}
		FGltfPartEditData Edit;
		Edit.NodeName = PartNodeNames.FindRef(Part.Key);
		// Filled in for a part that was only deleted as well, but ApplyPartEdits uses it only when
		// bHasTransformOverride is set.
		Edit.RelativeTransform = Component->GetRelativeTransform();
		Edit.bDeleted = DeletedParts.Contains(Part.Key);
		const FTransform* Initial = InitialPartTransforms.Find(Part.Key);
		Edit.bHasTransformOverride = Initial && IsPartTransformChanged(Edit.RelativeTransform, *Initial);
		if (Edit.bDeleted || Edit.bHasTransformOverride)
		{
			Edits.Add(Part.Key, Edit);
		}
	}
	return Edits;
}

bool AFloorGLTFActor::ModelHasModifiedParts() const
{
	if (!bPartsCached)
	{
		return false;
	}
	// A deletion counts here even if the part's component no longer exists, whereas
	// CollectPartEdits skips such a part.
	if (DeletedParts.Num() > 0)
	{
		return true;
	}
	for (const TPair<FString, TWeakObjectPtr<USceneComponent>>& Part : PartComponents)
	{
		const USceneComponent* Component = Part.Value.Get();
		const FTransform* Initial = InitialPartTransforms.Find(Part.Key);
		if (Component && Initial && IsPartTransformChanged(Component->GetRelativeTransform(), *Initial))
		{
			return true;
		}
	}
	return false;
}

void AFloorGLTFActor::ApplyPartEdits(const TMap<FString, FGltfPartEditData>& Edits)
{
	// Nothing was touched yet: building the cache now would take whatever transforms the parts have as loaded.
	if (!bPartsCached && Edits.IsEmpty())
	{
		return;
	}
	CachePartTree();
	TArray<FString> Keys;
	PartComponents.GetKeys(Keys);
	for (const FString& Key : Keys)
	{
		USceneComponent* Component = PartComponents.FindRef(Key).Get();
		if (!Component)
		{
			continue;
		}
		const FGltfPartEditData* Edit = Edits.Find(Key);
		const FString* NodeName = PartNodeNames.Find(Key);
		// An edit taken from another model under the same key (after a replacement) is not this part's.
		const bool bApplies = Edit && NodeName && Edit->NodeName.Equals(*NodeName, ESearchCase::IgnoreCase);
		if (bApplies && Edit->bHasTransformOverride)
		{
			Component->SetRelativeTransform(Edit->RelativeTransform);
		}
		else if (const FTransform* Initial = InitialPartTransforms.Find(Key))
		{
			// Also reached by a part that is deleted but was never moved, so a later restore shows
			// it in its loaded place.
			Component->SetRelativeTransform(*Initial);
		}
		if (bApplies && Edit->bDeleted)
		{
			if (!DeletedParts.Contains(Key))
			{
				DeletePart(Key);
			}
		}
		else if (DeletedParts.Contains(Key))
		{
			RestorePart(Key);
		}
	}
	// Runs once after the loop, because the bounds depend on the final transforms and on which
	// meshes are hidden by deletion.
	RecalculateModelBounds();
	OnTransformChanged();
}

void AFloorGLTFActor::ResetPartEdits()
{
	CachePartTree();
	for (const TPair<FString, TWeakObjectPtr<USceneComponent>>& Part : PartComponents)
	{
		USceneComponent* Component = Part.Value.Get();
		const FTransform* Initial = InitialPartTransforms.Find(Part.Key);
		if (Component && Initial)
		{
			Component->SetRelativeTransform(*Initial);
		}
	}
	// RestorePart removes keys from DeletedParts, so the loop runs over a copy; changing the set
	// while iterating over it would break the iteration.
	const TArray<FString> Deleted = DeletedParts.Array();
	for (const FString& Key : Deleted)
	{
		RestorePart(Key);
	}
	RecalculateModelBounds();
	OnTransformChanged();
}

// Nothing is destroyed, so RestorePart can undo it. The method neither builds the cache nor
// updates the bounds: callers need CachePartTree before it and RecalculateModelBounds after it. An
// unknown key or a part already deleted changes nothing.
void AFloorGLTFActor::DeletePart(const FString& PartKey)
{
	USceneComponent* Part = PartComponents.FindRef(PartKey).Get();
	if (!Part || DeletedParts.Contains(PartKey))
	{
		return;
	}
	TArray<USceneComponent*> Affected;
	Part->GetChildrenComponents(true, Affected);
	// The children call empties the array first.
	Affected.Insert(Part, 0);
	for (USceneComponent* Component : Affected)
	{
		// What was hidden already (the model's cutter mesh) stays out, so a restore never shows it.
		if (!Component || Component->bHiddenInGame)
		{
			continue;
		}
		HiddenByDeletion.Add(Component);
		// No propagation to children: they are in Affected themselves. Hidden through their
		// parent, they would be skipped by the test above, keep their collision and never be
		// recorded for the restore.
		Component->SetHiddenInGame(true, false);
		if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component))
		{
			// The name has to be read before the profile changes, or the restore would bring back
			// NoCollision.
			SavedCollisionProfiles.Add(Primitive, Primitive->GetCollisionProfileName());
			Primitive->SetCollisionProfileName(HiddenPartProfile);
			// Comes after the profile, since setting a profile replaces the responses of the
			// channels.
			Primitive->SetCollisionResponseToChannel(ECC_Visibility, ECR_Ignore);
		}
	}
	DeletedParts.Add(PartKey);
}

void AFloorGLTFActor::RestorePart(const FString& PartKey)
{
	// The mark goes before the component is looked up, so the key is cleared even when the
	// component no longer exists.
	DeletedParts.Remove(PartKey);
	USceneComponent* Part = PartComponents.FindRef(PartKey).Get();
	if (!Part)
	{
		return;
	}
	TArray<USceneComponent*> Affected;
	Part->GetChildrenComponents(true, Affected);
	// The children call empties the array first.
	Affected.Insert(Part, 0);
	for (USceneComponent* Component : Affected)
	{
		if (!Component || !HiddenByDeletion.Contains(Component))
		{
			continue;
		}
		Component->SetHiddenInGame(false, false);
		Component->SetVisibility(true, false);
		if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component))
		{
			if (const FName* Profile = SavedCollisionProfiles.Find(Primitive))
			{
				Primitive->SetCollisionProfileName(*Profile);
				// Profile points into this map, so the entry may go only after its last use. The
				// next deletion then records the profile afresh.
				SavedCollisionProfiles.Remove(Primitive);
			}
		}
		HiddenByDeletion.Remove(Component);
	}
}

bool AFloorGLTFActor::IsHiddenByPartDeletion(const USceneComponent* Component) const
{
	// The set's keys are weak pointers to non-const components; the cast serves the lookup only
	// and nothing is modified.
	return Component && HiddenByDeletion.Contains(const_cast<USceneComponent*>(Component));
}

// Each mesh box is brought into the root's space, so moving the whole actor does not change the
// result. With the root at X 100 and an unrotated, unscaled mesh at world X 150 whose box runs
// from -10 to 10, the bounds run from 40 to 60.
void AFloorGLTFActor::RecalculateModelBounds()
{
	const USceneComponent* Root = GetRootComponent();
	const FTransform RootTransform = Root ? Root->GetComponentTransform() : FTransform::Identity;
	FBox Bounds(ForceInit);
	for (UStaticMeshComponent* Mesh : GetModelMeshComponents())
	{
		const UStaticMesh* StaticMesh = Mesh->GetStaticMesh();
		if (!StaticMesh || IsHiddenByPartDeletion(Mesh))
		{
			continue;
		}
		const FBox MeshBox = StaticMesh->GetBoundingBox();
		if (MeshBox.IsValid)
		{
			Bounds += MeshBox.TransformBy(Mesh->GetComponentTransform().GetRelativeTransform(RootTransform));
		}
	}
	// With every mesh deleted or without a valid box, the previous bounds and outline box are
	// kept.
	if (!Bounds.IsValid)
	{
		return;
	}
	ModelBounds = Bounds;
	if (BoundingBoxVisual)
	{
		BoundingBoxVisual->SetRelativeLocation(ModelBounds.GetCenter());
		BoundingBoxVisual->SetBoxExtent(ModelBounds.GetExtent());
	}
}
