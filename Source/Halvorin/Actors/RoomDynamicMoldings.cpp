// The room's base and crown mouldings: their sweeps, their cuts at openings and the refresh after wall rebuilds.
#include "Actors/RoomDynamic.h"

#include "Actors/MoldingGenerator.h"
#include "Actors/RoofDynamic.h"
#include "Actors/WallBooleanBaseActor.h"
#include "Actors/WallDynamic.h"
#include "Algo/Reverse.h"
#include "Components/DynamicMeshComponent.h"
#include "GeometryScript/MeshBooleanFunctions.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"

using namespace UE::Geometry;

namespace
{
// Added to half the wall's thickness, so on a wall 20 thick the sweep path runs 10.5 from the
// centre line, just in front of the room-side face.
constexpr float MoldingInset = 0.5f;
/** The top of the floor slab. */
constexpr double BaseMoldingZ = 2.0;
/** A cutter is as deep as its wall; stretched across it, it reaches through the mouldings in front of both faces. */
constexpr double CutterDepthFactor = 5.0;
constexpr double TranslationTolerance = 0.1;
// Limits the difference between single quaternion components; it is not an angle in degrees.
constexpr double RotationTolerance = 0.1;

// Takes the outline by value, so reversing it leaves the caller's array alone. An empty outline
// yields an empty path.
TArray<FTransform> MakeMoldingPath(TArray<FVector2D> Outline, double Z)
{
	if (!ARoomDynamic::IsOutlinePositivelyOriented(Outline))
	{
		// The sweep gets its points in one winding, whichever way round the room's walls are
		// listed.
		Algo::Reverse(Outline);
	}
	TArray<FTransform> Path;
	for (const FVector2D& Point : Outline)
	{
		Path.Add(FTransform(FQuat::Identity, FVector(Point.X, Point.Y, Z), FVector::OneVector));
	}
	return Path;
}

// Empties the mesh but keeps the component, so switching the moulding on again only needs a new
// sweep.
void ClearMolding(UDynamicMeshComponent* Component)
{
	Component->GetDynamicMesh()->EditMesh([](FDynamicMesh3& Mesh)
										  { Mesh.Clear(); });
	Component->NotifyMeshUpdated();
}

// World-space box from the component's bounds: origin Z 5 with extent 3 spans 2 to 8. The result
// counts as valid even for an empty mesh, so callers that need geometry must also check the
// triangle count.
FBox ComponentBox(const UDynamicMeshComponent* Component)
{
	return FBox(Component->Bounds.Origin - Component->Bounds.BoxExtent, Component->Bounds.Origin + Component->Bounds.BoxExtent);
}

/** Whether the opening's bounds overlap a box that exists; touching counts. */
bool Overlaps(const FBox& Box, const FBox& OpeningBox)
{
	// A box that was never set has both corners at the world origin; without the validity checks
	// it would touch an opening placed there.
	return Box.IsValid && OpeningBox.IsValid && Box.Intersect(OpeningBox);
}

bool QuatComponentDiffers(double A, double B)
{
	// A rotation and its negated quaternion are the same turn: it differs only when both forms are off.
	return FMath::Abs(A - B) > RotationTolerance && FMath::Abs(A + B) > RotationTolerance;
}

// Compares position and rotation only; a change of scale alone does not count.
bool TransformDiffers(const FTransform& A, const FTransform& B)
{
	const FVector TA = A.GetTranslation();
	const FVector TB = B.GetTranslation();
	// Each axis is judged on its own: a shift of 0.09 in both X and Y stays within tolerance,
	// although the distance is about 0.13.
	if (FMath::Abs(TA.X - TB.X) > TranslationTolerance || FMath::Abs(TA.Y - TB.Y) > TranslationTolerance || FMath::Abs(TA.Z - TB.Z) > TranslationTolerance)
	{
		return true;
	}
	const FQuat QA = A.GetRotation();
	const FQuat QB = B.GetRotation();
	return QuatComponentDiffers(QA.X, QB.X) || QuatComponentDiffers(QA.Y, QB.Y) || QuatComponentDiffers(QA.Z, QB.Z) || QuatComponentDiffers(QA.W, QB.W);
}

bool StateDiffers(const FWallVisualState& Old, const FWallVisualState& New)
{
	// Equal counts are what let the loop below index both arrays with one counter. Openings are
	// compared by position in the array, so a changed order can also count as a difference.
	if (Old.bHadWindow != New.bHadWindow || Old.HoleTransforms.Num() != New.HoleTransforms.Num())
	{
		return true;
	}
	for (int32 Index = 0; Index < Old.HoleTransforms.Num(); ++Index)
	{
		if (TransformDiffers(Old.HoleTransforms[Index], New.HoleTransforms[Index]))
		{
			return true;
		}
	}
	return false;
}
} // namespace

void ARoomDynamic::UpdateMoldings()
{
	if (!bHasValidRoomData || RoomData.Walls.Num() <= 2)
	{
		return;
	}
	if (BaseMoldingComponent)
	{
		if (bHasBaseMolding)
		{
			UMoldingGenerator::SweepMoldingProfile(BaseMoldingComponent, UMoldingGenerator::DefaultMoldingProfile(), MakeMoldingPath(ComputeOffsetOutline(false, MoldingInset), BaseMoldingZ), true);
		}
		else
		{
			ClearMolding(BaseMoldingComponent);
		}
	}
	// The crown belongs to the ceiling actor, so a room without one only gets its base moulding.
	UDynamicMeshComponent* Crown = RoofActor ? RoofActor->CrownMoldingComponent.Get() : nullptr;
	if (Crown)
	{
		if (bHasCrownMolding)
		{
			// The path lies at CeilingHeight, so the slabs must be rebuilt before this when the
			// lowest wall has changed height.
			UMoldingGenerator::SweepCrownMolding(Crown, UMoldingGenerator::DefaultProfileKey, MakeMoldingPath(ComputeOffsetOutline(true, MoldingInset), CeilingHeight), true);
		}
		else
		{
			ClearMolding(Crown);
		}
	}
	// Cutting comes last because it works on the bounds and triangles of the freshly swept
	// mouldings.
	CutMoldingsAtOpenings();
}

void ARoomDynamic::GetMoldingBoxes(FBox& OutBaseBox, FBox& OutCrownBox) const
{
	OutBaseBox = bHasBaseMolding && BaseMoldingComponent ? ComponentBox(BaseMoldingComponent) : FBox(ForceInit);
	const UDynamicMeshComponent* Crown = RoofActor ? RoofActor->CrownMoldingComponent.Get() : nullptr;
	OutCrownBox = bHasCrownMolding && Crown ? ComponentBox(Crown) : FBox(ForceInit);
}

void ARoomDynamic::CutMoldingsAtOpenings()
{
	FBox BaseBox;
	FBox CrownBox;
	GetMoldingBoxes(BaseBox, CrownBox);
	struct FMoldingCut
	{
		UDynamicMeshComponent* Component;
		FBox Box;
		// Set once at least one subtraction succeeded; decides whether the mesh is repaired and
		// its component notified at the end.
		bool bCut;
	};
	FMoldingCut Moldings[] = {
		{BaseMoldingComponent.Get(), BaseBox, false},
		{RoofActor ? RoofActor->CrownMoldingComponent.Get() : nullptr, CrownBox, false},
	};
	FGeometryScriptMeshBooleanOptions Options;
	Options.bFillHoles = true;
	Options.bSimplifyOutput = true;
	Options.SimplifyPlanarTolerance = 0.01f;
	Options.bAllowEmptyResult = false;
	// The result stays in the moulding's own space, so the component's transform is not applied
	// twice.
	Options.OutputTransformSpace = EGeometryScriptBooleanOutputSpace::TargetTransformSpace;

	for (const UGUIWallBase* Wall : RoomData.Walls)
	{
		const AWallDynamic* WallActor = IsValid(Wall) ? Wall->WallActor.Get() : nullptr;
		if (!IsValid(WallActor))
		{
			continue;
		}
		const FTransform WallTransform = WallActor->GetRootComponent() ? WallActor->GetRootComponent()->GetComponentTransform() : FTransform::Identity;
		for (AActor* Placeable : WallActor->PlacedPlaceables)
		{
			const AWallBooleanBaseActor* Opening = Cast<AWallBooleanBaseActor>(Placeable);
			if (!IsValid(Opening) || !Opening->DynamicMeshComponent)
			{
				continue;
			}
			// Transforms apply left to right: the hole's place on the wall first, then the wall's
			// place in the world.
			const FTransform CutterWorld = Opening->GetHoleRelativeTransform() * WallTransform;
			const FBox OpeningBox = Opening->GetComponentsBoundingBox(true);
			const FDynamicMesh3& Cutter = Opening->DynamicMeshComponent->GetDynamicMesh()->GetMeshRef();
			for (FMoldingCut& Molding : Moldings)
			{
				// The triangle count is read anew for each opening, which also skips a moulding
				// that was cleared.
				if (!Molding.Component || Molding.Component->GetDynamicMesh()->GetTriangleCount() == 0 || !Overlaps(Molding.Box, OpeningBox))
				{
					continue;
				}
				FTransform CutterLocal = CutterWorld.GetRelativeTransform(Molding.Component->GetComponentTransform());
				FVector Scale = CutterLocal.GetScale3D();
				// Only the depth axis grows, a Y scale of 1 becoming 5; X and Z keep the opening's
				// width and height.
				Scale.Y *= CutterDepthFactor;
				CutterLocal.SetScale3D(Scale);
				Molding.Component->GetDynamicMesh()->EditMesh([&](FDynamicMesh3& Mesh)
															  { Molding.bCut |= UE::GeometryScript::ApplyMeshBoolean(Mesh, FTransform::Identity, Cutter, CutterLocal, EGeometryScriptBooleanOperation::Subtract, Options); });
			}
		}
	}
	// Repair and notification wait until all openings are subtracted, so each runs once per
	// moulding instead of once per cut.
	for (FMoldingCut& Molding : Moldings)
	{
		if (Molding.bCut)
		{
			Molding.Component->GetDynamicMesh()->EditMesh([](FDynamicMesh3& Mesh)
														  { AWallDynamic::RepairDynamicMesh(Mesh); });
			Molding.Component->NotifyMeshUpdated();
		}
	}
}

// Builds a new state for each wall that has a valid actor and compares it with the stored one.
// Walls without an actor are skipped and keep their old entry.
void ARoomDynamic::RefreshWallVisualStates()
{
	FBox BaseBox;
	FBox CrownBox;
	GetMoldingBoxes(BaseBox, CrownBox);
	bool bChanged = false;
	for (UGUIWallBase* Wall : RoomData.Walls)
	{
		const AWallDynamic* WallActor = IsValid(Wall) ? Wall->WallActor.Get() : nullptr;
		if (!IsValid(WallActor))
		{
			continue;
		}
		FWallVisualState State;
		for (AActor* Placeable : WallActor->PlacedPlaceables)
		{
			if (!IsValid(Placeable))
			{
				continue;
			}
			const AWallBooleanBaseActor* Opening = Cast<AWallBooleanBaseActor>(Placeable);
			// One window is enough to set the flag, whether or not it reaches a moulding.
			State.bHadWindow |= Opening && Opening->bIsWindow;
			const FBox OpeningBox = Placeable->GetComponentsBoundingBox(true);
			// An opening crossing both mouldings, such as a full-height one, is still recorded
			// once.
			if (Overlaps(BaseBox, OpeningBox) || Overlaps(CrownBox, OpeningBox))
			{
				State.HoleTransforms.Add(Placeable->GetRootComponent() ? Placeable->GetRootComponent()->GetComponentTransform() : FTransform::Identity);
			}
		}
		const FWallVisualState* Old = WallStates.Find(Wall);
		// A wall without an entry is compared with an empty state, so a plain wall with no window
		// and no crossings triggers no rebuild.
		if (StateDiffers(Old ? *Old : FWallVisualState(), State))
		{
			WallStates.Add(Wall, MoveTemp(State));
			bChanged = true;
		}
	}
	// One rebuild covers the whole room, however many walls changed.
	if (bChanged)
	{
		UpdateMoldings();
	}
}
