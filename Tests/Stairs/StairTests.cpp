/*
 * Takes stairs through building, delayed rebuilding, placing, undoing and saving. The geometry
 * checks read the vertices of the generated mesh in the stair's own space, so they do not depend
 * on where the actor stands. After the first build, UpdateMesh only starts a wait, so a test must
 * let time pass before it looks at the new mesh. The tool tests go through the canvas, whose click
 * and cancel lists decide whether the stair being placed is kept with one undo step or removed
 * without any.
 */
#include "Actors/SaveData/StairSaveData.h"
#include "Actors/StairDynamic.h"
#include "Actors/WallDynamic.h"
#include "Components/DynamicMeshComponent.h"
#include "Engine/World.h"
#include "GUI/Base/GUITool.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "TimerManager.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "WallTestFixture.h"
#include "Web/HVCatalogSubsystem.h"

namespace
{
// Refers to the component's mesh and is no copy, so a number that has to outlast a rebuild must be
// taken out beforehand.
const UE::Geometry::FDynamicMesh3& MeshOf(const AStairDynamic* Stair)
{
	return Stair->DynamicMeshComponent->GetDynamicMesh()->GetMeshRef();
}

FBox MeshBounds(const AStairDynamic* Stair)
{
	// Starts out empty and invalid, and the first vertex makes it valid. A mesh without vertices
	// therefore returns an invalid box, which ExpectBox reports.
	FBox Box(ForceInit);
	const UE::Geometry::FDynamicMesh3& Mesh = MeshOf(Stair);
	// The iterator visits only the vertex ids in use, which need not be consecutive.
	for (const int32 Vertex : Mesh.VertexIndicesItr())
	{
		Box += Mesh.GetVertex(Vertex);
	}
	return Box;
}

void ExpectBox(const FBox& Box, const FVector& Min, const FVector& Max, const char* Name)
{
	ASSERT_TRUE(Box.IsValid) << Name;
	EXPECT_TRUE(Box.Min.Equals(Min, 1e-2)) << Name << ": min " << TCHAR_TO_UTF8(*Box.Min.ToString());
	EXPECT_TRUE(Box.Max.Equals(Max, 1e-2)) << Name << ": max " << TCHAR_TO_UTF8(*Box.Max.ToString());
}

/** The stair's underside plane of a floating flight: through (0, 0, -H/2) along the slope, normal pointing down. */
struct FUnderside
{
	FVector Origin;
	FVector Normal;
	// The operator | is the dot product. The normal points down, so a positive distance lies below
	// the plane and a negative one above it.
	double Distance(const FVector& Point) const { return (Point - Origin) | Normal; }
};

FUnderside UndersideOf(const FStairParameters& Parameters)
{
	// The slope runs along (D, 0, H), and (H, 0, -D) is perpendicular to it. With H 16 and D 30
	// the normal is (16, 0, -30) / 34, and the plane passes through Z -8 at X 0.
	return {FVector(0.0, 0.0, -Parameters.StepHeight / 2.0), FVector(Parameters.StepHeight, 0.0, -Parameters.StepDepth).GetSafeNormal()};
}
} // namespace

/** The editing map with a wall along the plan's X axis at Y 200 (20 thick, 280 high) to place stairs against. */
class FStairsTest : public FWallTest
{
protected:
	AStairDynamic* SpawnStair()
	{
		AStairDynamic* Stair = Harness->GetWorld()->SpawnActor<AStairDynamic>();
		if (!Stair)
		{
			// Only records the failure; the caller still gets null and has to stop by its own
			// assertion.
			ADD_FAILURE() << "no stair";
		}
		return Stair;
	}

	/** The stair tool's button chosen on the canvas; the stair it spawned. */
	AStairDynamic* StartStairTool()
	{
		UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Base/WBP_GUITool.WBP_GUITool_C"));
		UGUITool* Tool = Layout ? CreateWidget<UGUITool>(Controller(), Layout) : nullptr;
		if (!Tool)
		{
			ADD_FAILURE() << "the tool button is not made";
			return nullptr;
		}
		Tool->ToolType = EDrawingTools::StairDrawing;
		Keep.Emplace(Tool);
		// The tool does not hand back its stair, so the new one is found by comparing the stairs
		// in the world before and after.
		const TArray<AStairDynamic*> Before = Harness->FindActors<AStairDynamic>();
		Canvas()->OnToolSelected(Tool);
		TickFrame();
		for (AStairDynamic* Stair : Harness->FindActors<AStairDynamic>())
		{
			if (!Before.Contains(Stair))
			{
				return Stair;
			}
		}
		ADD_FAILURE() << "the stair tool spawned no stair";
		return nullptr;
	}

	void GiveCatalogADefaultWallMaterial()
	{
		UHVCatalogSubsystem* Catalog = Harness->GetGameInstanceSubsystem<UHVCatalogSubsystem>();
		ASSERT_NE(Catalog, nullptr);
		UMaterial* Parent = NewObject<UMaterial>(Catalog);
		Parent->DeclareVectorParameter(TEXT("baseColorFactor"), FLinearColor(0.9f, 0.9f, 0.9f, 1.0f));
		Catalog->DefaultWallMaterial = UMaterialInstanceDynamic::Create(Parent, Catalog);
		Catalog->TextureData.MaterialId = TEXT("wall-default");
	}

	// The id must lead back to this very stair; an empty id or another actor under the same id
	// does not count.
	bool IsRegistered(AStairDynamic* Stair) const { return !Stair->InstanceUniqueId.IsEmpty() && Undo()->FindActorById(Stair->InstanceUniqueId).GetObject() == Stair; }
};

TEST_F(FStairsTest, DefaultStairIsAFloatingFlightWithOneFlatSlopedUnderside)
{
	AStairDynamic* Stair = SpawnStair();
	ASSERT_NE(Stair, nullptr);
	const FStairParameters& Parameters = Stair->StairParameters;
	EXPECT_EQ(Parameters.StairType, EStairType::Floating);
	EXPECT_EQ(Parameters.NumberOfSteps, 8);
	EXPECT_FLOAT_EQ(Parameters.StepWidth, 100.0f);
	EXPECT_FLOAT_EQ(Parameters.StepHeight, 16.0f);
	EXPECT_FLOAT_EQ(Parameters.StepDepth, 30.0f);
	EXPECT_FLOAT_EQ(Parameters.CurveAngle, 90.0f);
	EXPECT_FLOAT_EQ(Parameters.InnerRadius, 150.0f);
	// The first build does not wait for the timer, so the mesh can be measured without advancing
	// the clock.
	EXPECT_EQ(Stair->GetRebuildCount(), 1) << "begin play builds the mesh at once";
	// 8 steps of 30 give a length of 240, and 8 steps of 16 a height of 128.
	ExpectBox(MeshBounds(Stair), FVector(0, 0, 0), FVector(240, 100, 128), "default flight");

	// Nothing hangs below the sloped plane, and the downward faces are that plane or the first step's flat foot.
	const FUnderside Plane = UndersideOf(Parameters);
	const UE::Geometry::FDynamicMesh3& Mesh = MeshOf(Stair);
	for (const int32 Vertex : Mesh.VertexIndicesItr())
	{
		ASSERT_LE(Plane.Distance(Mesh.GetVertex(Vertex)), 1e-3) << TCHAR_TO_UTF8(*Mesh.GetVertex(Vertex).ToString());
	}
	double PlaneArea = 0.0;
	for (const int32 Triangle : Mesh.TriangleIndicesItr())
	{
		const UE::Geometry::FIndex3i Corners = Mesh.GetTriangle(Triangle);
		const FVector A = Mesh.GetVertex(Corners.A);
		const FVector B = Mesh.GetVertex(Corners.B);
		const FVector C = Mesh.GetVertex(Corners.C);
		const FVector Cross = FVector::CrossProduct(B - A, C - A);
		// Keeps only faces whose cross product points down. Upright faces have a Z of about 0 and
		// are skipped, with a small margin for rounding.
		if (Cross.Z >= -1e-6)
		{
			continue;
		}
		// All three corners must lie on the plane; a face that only touches it with an edge does
		// not count.
		const bool bOnPlane = FMath::Abs(Plane.Distance(A)) < 1e-3 && FMath::Abs(Plane.Distance(B)) < 1e-3 && FMath::Abs(Plane.Distance(C)) < 1e-3;
		const bool bOnFloor = FMath::Abs(A.Z) < 1e-3 && FMath::Abs(B.Z) < 1e-3 && FMath::Abs(C.Z) < 1e-3;
		EXPECT_TRUE(bOnPlane || bOnFloor) << "a downward face off the underside at " << TCHAR_TO_UTF8(*A.ToString());
		// The length of the cross product is twice the triangle's area, hence the half.
		PlaneArea += bOnPlane ? Cross.Size() * 0.5 : 0.0;
	}
	// The plane meets the floor half a step in and runs to the back of the flight.
	const double SlopeLength = FVector(225.0, 0.0, 120.0).Size();
	// The plane is at Z = -8 + X * 16 / 30, so it reaches the floor at X 15 and Z 120 at X 240.
	// That is a run of 225 and a rise of 120, a slope of 255, and with the width of 100 an area of
	// 25500.
	EXPECT_NEAR(PlaneArea, SlopeLength * 100.0, 1.0);
}

TEST_F(FStairsTest, EachTypeBuildsItsOwnFlightFromItsOwnParameters)
{
	AStairDynamic* Stair = SpawnStair();
	ASSERT_NE(Stair, nullptr);
	struct FTypeCase
	{
		const char* Name;
		EStairType Type;
		FVector Min;
		FVector Max;
		// Whether vertices are expected below the plane of a floating flight; compared for the two
		// straight types only.
		bool bBelowUnderside;
	};
	// Curved flights turn counter-clockwise from +X through 90 degrees, between radii 150 and 250.
	const FTypeCase Cases[] = {
		{"linear", EStairType::Linear, FVector(0, 0, 0), FVector(240, 100, 128), true},
		{"floating", EStairType::Floating, FVector(0, 0, 0), FVector(240, 100, 128), false},
		{"curved", EStairType::Curved, FVector(0, 0, 0), FVector(250, 250, 128), true},
		{"spiral", EStairType::Spiral, FVector(0, 0, 0), FVector(250, 250, 128), true},
	};
	for (const FTypeCase& Case : Cases)
	{
		// Starts from the defaults again, because the previous case ended with a changed depth,
		// angle or radius.
		Stair->StairParameters = FStairParameters();
		Stair->StairParameters.StairType = Case.Type;
		Stair->UpdateMesh();
		Quiet();
		const FBox Box = MeshBounds(Stair);
		// For the curved types the outer radius is 150 + 100 = 250, reached along X at the start
		// and along Y after the quarter turn. The height is 8 x 16 = 128 for all four types.
		EXPECT_NEAR(Box.Max.X, Case.Max.X, 1e-2) << Case.Name;
		EXPECT_NEAR(Box.Max.Y, Case.Max.Y, 1e-2) << Case.Name;
		EXPECT_NEAR(Box.Min.Z, Case.Min.Z, 1e-2) << Case.Name;
		EXPECT_NEAR(Box.Max.Z, Case.Max.Z, 1e-2) << Case.Name;
		const FUnderside Plane = UndersideOf(Stair->StairParameters);
		bool bBelow = false;
		const UE::Geometry::FDynamicMesh3& Mesh = MeshOf(Stair);
		for (const int32 Vertex : Mesh.VertexIndicesItr())
		{
			// One vertex clearly below the plane is enough to set the flag.
			bBelow |= Plane.Distance(Mesh.GetVertex(Vertex)) > 1e-2;
		}
		// The plane follows a straight slope along X, so it says nothing about a flight that
		// turns.
		if (Case.Type == EStairType::Linear || Case.Type == EStairType::Floating)
		{
			EXPECT_EQ(bBelow, Case.bBelowUnderside) << Case.Name << ": only the floating flight is cut";
		}

		// Curved stairs ignore the run, straight ones the angle and radius.
		const int32 Triangles = Mesh.TriangleCount();
		const bool bCurved = Case.Type == EStairType::Curved || Case.Type == EStairType::Spiral;
		// The new depth matters to straight flights only. Curved ones get their default angle and
		// radius again, so the depth is their only change; straight ones get a new angle and
		// radius that must have no effect.
		Stair->StairParameters.StepDepth = 50.0f;
		Stair->StairParameters.CurveAngle = bCurved ? 90.0f : 180.0f;
		Stair->StairParameters.InnerRadius = bCurved ? 150.0f : 10.0f;
		Stair->UpdateMesh();
		Quiet();
		// A straight flight grows to 8 x 50 = 400, well past 240 + 1, while a curved one keeps its
		// extent.
		EXPECT_EQ(MeshBounds(Stair).Max.X > Box.Max.X + 1.0, !bCurved) << Case.Name;
		if (bCurved)
		{
			EXPECT_EQ(MeshOf(Stair).TriangleCount(), Triangles) << Case.Name;
			EXPECT_TRUE(MeshBounds(Stair).Equals(Box, 1e-3)) << Case.Name;
		}
	}
}

TEST_F(FStairsTest, FiveEditsWithinFourTenthsOfASecondRebuildOnceHalfASecondAfterTheLast)
{
	AStairDynamic* Stair = SpawnStair();
	ASSERT_NE(Stair, nullptr);
	const int32 Rebuilds = Stair->GetRebuildCount();
	for (int32 Edit = 0; Edit < 5; ++Edit)
	{
		if (Edit > 0)
		{
			// Four pauses of 0.1 seconds between five edits put the last edit 0.4 seconds after
			// the first.
			Harness->AdvanceSeconds(0.1, 0.05f);
		}
		Stair->StairParameters.NumberOfSteps = 9 + Edit;
		Stair->UpdateMesh();
	}
	// This is 0.85 seconds after the first edit but only 0.45 after the last. Had the edits not
	// restarted the wait, a rebuild would have happened by now.
	Harness->AdvanceSeconds(0.45, 0.05f);
	EXPECT_EQ(Stair->GetRebuildCount(), Rebuilds) << "the last edit restarted the wait";
	// Now 0.55 seconds after the last edit, so the half second is over and the five edits give a
	// single rebuild.
	Harness->AdvanceSeconds(0.1, 0.05f);
	EXPECT_EQ(Stair->GetRebuildCount(), Rebuilds + 1);
	// The last edit set 9 + 4 = 13 steps, so the flight is 13 x 16 = 208 high.
	EXPECT_NEAR(MeshBounds(Stair).Max.Z, 13 * 16.0, 1e-2) << "the rebuild takes the last values";
	// A wait left over from one of the earlier edits would cause another rebuild during this time.
	Harness->AdvanceSeconds(2.0);
	EXPECT_EQ(Stair->GetRebuildCount(), Rebuilds + 1);
}

TEST_F(FStairsTest, PlacementFollowsTheTraceAndFacesAWallOnlyWithShift)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 200), FVector2D(400, 200));
	ASSERT_NE(Wall, nullptr);
	ASSERT_NE(Wall->WallActor, nullptr);
	Quiet();
	// In the wall's own frame its length runs along X, its faces are 10 cm either side of Y 0 and its top is at 280.
	const FTransform WallTransform = Wall->WallActor->GetActorTransform();
	// Facing the wall means looking along its local Y axis. The yaw is derived from the wall's
	// transform, so the test does not depend on how the wall actor is turned in the world.
	const FVector TowardsWall = WallTransform.TransformVectorNoScale(FVector(0.0, 1.0, 0.0));
	const double FacingYaw = TowardsWall.Rotation().Yaw;
	AStairDynamic* Stair = SpawnStair();
	ASSERT_NE(Stair, nullptr);
	// The tilt is there to be removed: each placement must leave pitch and roll at 0, while the
	// yaw of 30 has to survive the first case.
	Stair->SetActorRotation(FRotator(10.0, 30.0, 5.0));
	struct FPlacementCase
	{
		const char* Name;
		FVector LocalOrigin;
		FVector LocalDirection;
		bool bShift;
		double Yaw;
		FVector LocalHit;
	};
	// The cases run in order on the same stair. The third expects the yaw left by the second,
	// because a floor keeps the yaw even while Shift is down.
	const FPlacementCase Cases[] = {
		{"a wall without Shift keeps the yaw", FVector(100, -100, 50), FVector(0, 1, 0), false, 30.0, FVector(100, -10, 50)},
		{"a wall with Shift faces into it", FVector(150, -100, 60), FVector(0, 1, 0), true, FacingYaw, FVector(150, -10, 60)},
		{"the wall's top is a floor, even with Shift", FVector(120, 0, 400), FVector(0, 0, -1), true, FacingYaw, FVector(120, 0, 280)},
	};
	for (const FPlacementCase& Case : Cases)
	{
		Controller()->bIsShiftDown = Case.bShift;
		Stair->PlaceAlongTrace(WallTransform.TransformPosition(Case.LocalOrigin), WallTransform.TransformVectorNoScale(Case.LocalDirection));
		const FRotator Rotation = Stair->GetActorRotation();
		// The difference is wrapped before comparing, so yaws such as 180 and -180 count as equal.
		EXPECT_NEAR(FRotator::NormalizeAxis(Rotation.Yaw - Case.Yaw), 0.0, 1e-3) << Case.Name;
		EXPECT_NEAR(Rotation.Pitch, 0.0, 1e-6) << Case.Name;
		EXPECT_NEAR(Rotation.Roll, 0.0, 1e-6) << Case.Name;
		const FVector Expected = WallTransform.TransformPosition(Case.LocalHit);
		EXPECT_TRUE(Stair->GetActorLocation().Equals(Expected, 1e-2)) << Case.Name << ": " << TCHAR_TO_UTF8(*Stair->GetActorLocation().ToString());
	}
	// The last trace hit the top of the wall, so the remembered surface normal points straight up.
	EXPECT_NEAR(Stair->PlacementSurfaceNormal.Z, 1.0, 1e-6);

	// A trace that meets nothing leaves the stair where it is.
	const FVector Before = Stair->GetActorLocation();
	// Starts on the same side as before but runs away from the wall.
	Stair->PlaceAlongTrace(WallTransform.TransformPosition(FVector(100, -100, 50)), WallTransform.TransformVectorNoScale(FVector(0, -1, 0)));
	EXPECT_TRUE(Stair->GetActorLocation().Equals(Before));

	Stair->UpdateObjectRotation(15.0f);
	EXPECT_NEAR(FRotator::NormalizeAxis(Stair->GetActorRotation().Yaw - (FacingYaw - 15.0)), 0.0, 1e-3) << "the rotate input turns it by minus its value";
	Stair->RotateBy90();
	// The two turns add up: -15 from the rotate input and +90 from this call make +75.
	EXPECT_NEAR(FRotator::NormalizeAxis(Stair->GetActorRotation().Yaw - (FacingYaw + 75.0)), 0.0, 1e-3);
	Controller()->bIsShiftDown = false;
}

TEST_F(FStairsTest, FinishingAPlacementLeavesOneCreationStepAndCancellingNone)
{
	MakeWall(FVector2D(0, 200), FVector2D(400, 200));
	Quiet();
	// Counted after the wall is made, so its own steps do not enter into the comparisons below.
	const int32 Steps = Undo()->GetUndoStack().Num();

	AStairDynamic* Cancelled = StartStairTool();
	ASSERT_NE(Cancelled, nullptr);
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::StairDrawing);
	EXPECT_TRUE(Cancelled->GetActorLocation().IsNearlyZero());
	EXPECT_TRUE(Harness->GetWorld()->GetTimerManager().IsTimerActive(Controller()->DragTimerHandle)) << "the stair follows the pointer";
	// Moves while it follows the pointer are no steps.
	Cancelled->PlaceAlongTrace(FVector(100, 0, 50), FVector(0, 1, 0));
	// Lets time pass, so that a step recorded with a delay would also show in the count below.
	Harness->AdvanceSeconds(0.3);
	// The cancel destroys the stair, so only a weak pointer may be asked about it afterwards.
	TWeakObjectPtr<AStairDynamic> WeakCancelled(Cancelled);
	Canvas()->CancelList.Broadcast();
	Quiet();
	// Either state counts as gone: the object has been released, or the actor is being destroyed
	// but its memory has not been collected yet.
	EXPECT_FALSE(WeakCancelled.IsValid() && !WeakCancelled->IsActorBeingDestroyed()) << "a cancelled stair is gone";
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps) << "and leaves no step that would bring it back";
	EXPECT_FALSE(Harness->GetWorld()->GetTimerManager().IsTimerActive(Controller()->DragTimerHandle));

	// The Delete key on a stair still following the pointer cancels it the same way.
	AStairDynamic* Deleted = StartStairTool();
	ASSERT_NE(Deleted, nullptr);
	Deleted->DeleteObject();
	Quiet();
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps);
	// With both lists empty, a later click or cancel cannot reach the deleted stair.
	EXPECT_FALSE(Canvas()->ClickList.IsBound());
	EXPECT_FALSE(Canvas()->CancelList.IsBound());
	// Leaves the tool before it is started again for the stair that is placed for good.
	Canvas()->OnToolSelected(nullptr);

	AStairDynamic* Stair = StartStairTool();
	ASSERT_NE(Stair, nullptr);
	Stair->PlaceAlongTrace(FVector(100, 0, 50), FVector(0, 1, 0));
	Harness->AdvanceSeconds(0.3);
	Canvas()->ClickList.Broadcast();
	Quiet();
	// The count rises by exactly one, which also shows that the two abandoned stairs left nothing
	// behind.
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps + 1) << "finishing records the creation";
	EXPECT_TRUE(IsRegistered(Stair));
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None) << "and ends the tool";
	EXPECT_FALSE(Harness->GetWorld()->GetTimerManager().IsTimerActive(Controller()->DragTimerHandle));
	EXPECT_FALSE(Canvas()->ClickList.IsBound());
	EXPECT_FALSE(Canvas()->CancelList.IsBound());
	// Id and position are kept apart from the actor, because undo removes it and the stair is
	// looked up again by its id after the redo.
	const FString Id = Stair->InstanceUniqueId;
	const FVector Placed = Stair->GetActorLocation();

	// Once placed, it is an undo object like any other: moves are steps, and undo removes and redo restores it.
	Stair->SetObjectLocation(FVector(50, 50, 0));
	Quiet();
	// One step for the creation and one for the move.
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps + 2);
	// The first undo takes back the move, the second the creation, which removes the stair.
	Undo()->Undo();
	Undo()->Undo();
	EXPECT_EQ(Undo()->FindActorById(Id).GetObject(), nullptr);
	// Redoes only the creation and not the move, so the stair must stand at its placed position
	// instead of at (50, 50, 0).
	Undo()->Redo();
	AStairDynamic* Restored = Cast<AStairDynamic>(Undo()->FindActorById(Id).GetObject());
	ASSERT_NE(Restored, nullptr);
	EXPECT_TRUE(Restored->GetActorLocation().Equals(Placed, 1e-2)) << "where it was placed";
}

TEST_F(FStairsTest, ARecordRestoresParametersAndSlotsAndSkipsASlotOutOfRange)
{
	// Comes before the stairs are spawned, so the default material is there when they set up their
	// slots.
	GiveCatalogADefaultWallMaterial();
	AStairDynamic* Source = SpawnStair();
	ASSERT_NE(Source, nullptr);
	ASSERT_EQ(Source->MeshToMaterialIndexTextureMap.Num(), 1);
	// FindRef returns a default value for a missing key, so the checks of name and flag also show
	// that the slot exists.
	const FMaterialTextureData& Slot = Source->MeshToMaterialIndexTextureMap.FindRef(Source->DynamicMeshComponent).MaterialIndexToData.FindRef(0);
	EXPECT_EQ(Slot.Name, TEXT("StairMaterial"));
	EXPECT_TRUE(Slot.bIsShared);
	EXPECT_NE(Cast<UMaterialInstanceDynamic>(Source->DynamicMeshComponent->GetMaterial(0)), nullptr);

	Source->StairParameters.StairType = EStairType::Curved;
	Source->StairParameters.NumberOfSteps = 12;
	Source->StairParameters.CurveAngle = 180.0f;
	Source->SetActorTransform(FTransform(FRotator(0, 45, 0), FVector(300, 100, 0)));
	FInstancedStruct Saved = Source->ToSaveData();
	// Refers into the saved struct, so the slot changes below become part of the record that is
	// applied later.
	FStairSaveData& Record = Saved.GetMutable<FStairSaveData>();
	ASSERT_TRUE(Record.MeshData.Contains(TEXT("DynamicMeshComponent")));
	TArray<FMaterialSaveData>& Slots = Record.MeshData[TEXT("DynamicMeshComponent")].MaterialData;
	ASSERT_EQ(Slots.Num(), 1);
	// A rotation set only in the record, so finding it on the copy proves that the slot came from
	// there.
	Slots[0].Rotation = 45.0f;
	FMaterialSaveData Beyond = Slots[0];
	// The mesh has one material slot, index 0, so index 3 lies beyond it. Everything else is
	// copied from the valid slot, which leaves the index as the only reason to skip it.
	Beyond.MaterialIndex = 3;
	Slots.Add(Beyond);

	AStairDynamic* Copy = SpawnStair();
	ASSERT_NE(Copy, nullptr);
	// Taken after the spawn, so the copy's first build is not counted.
	const int32 Rebuilds = Copy->GetRebuildCount();
	Copy->ApplySaveData(Saved);
	EXPECT_EQ(Copy->StairParameters.StairType, EStairType::Curved);
	EXPECT_EQ(Copy->StairParameters.NumberOfSteps, 12);
	EXPECT_FLOAT_EQ(Copy->StairParameters.CurveAngle, 180.0f);
	EXPECT_TRUE(Copy->GetActorLocation().Equals(FVector(300, 100, 0), 1e-3));
	EXPECT_NEAR(Copy->GetActorRotation().Yaw, 45.0, 1e-3);
	EXPECT_EQ(Copy->InstanceUniqueId, Record.InstanceUniqueId);
	Quiet();
	// Parameters and transform apply at once, as checked above; the mesh is rebuilt once, after
	// the wait.
	EXPECT_EQ(Copy->GetRebuildCount(), Rebuilds + 1) << "the mesh follows on its timer";
	// 12 steps of 16 give 192, where the default flight would be 128 high.
	EXPECT_NEAR(MeshBounds(Copy).Max.Z, 12 * 16.0, 1e-2);
	const FMaterialTextureMap& CopySlots = Copy->MeshToMaterialIndexTextureMap.FindRef(Copy->DynamicMeshComponent);
	EXPECT_EQ(CopySlots.MaterialIndexToData.Num(), 1) << "the slot beyond the mesh's materials is skipped";
	// The slot is turned back into its saved form to read the rotation in the unit in which it was
	// set above.
	EXPECT_FLOAT_EQ(FMaterialSaveData::FromTextureData(0, CopySlots.MaterialIndexToData.FindRef(0)).Rotation, 45.0f);

	// A record of another kind is ignored.
	Copy->ApplySaveData(FInstancedStruct::Make(FActorSaveData()));
	// Still the value from the stair record, neither reset to the default of 8 nor changed in any
	// other way.
	EXPECT_EQ(Copy->StairParameters.NumberOfSteps, 12);
}
