/*
 * Checks the floor, the ceiling and the saved state of the room actors that detection builds from
 * drawn walls. A test draws a closed loop, waits for detection and takes the live room, then
 * measures its meshes, broadcasts camera and view changes, or goes through save records and undo
 * steps. Detection runs some time after the walls change, so rooms are read only after a wait.
 * Across a deletion a room is recognised by its copied id and its walls, not by its old pointer.
 */
#include "Actors/RoofDynamic.h"
#include "Actors/RoomDynamic.h"
#include "Actors/SaveData/RoomSaveData.h"
#include "Actors/WallDynamic.h"
#include "Components/DynamicMeshComponent.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/RoomManager.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "RoomTestFixture.h"

namespace
{
// Centre lines of the walls, 4 m by 3 m; the last point joins back to the first.
const TArray<FVector2D> Rectangle = {{0, 0}, {400, 0}, {400, 300}, {0, 300}};

// Bounds in the mesh's own coordinates. The box starts out invalid, so a mesh without vertices is
// caught by ExpectBox instead of passing as a box at the origin.
FBox MeshBounds(UDynamicMeshComponent* Component)
{
	FBox Box(ForceInit);
	const UE::Geometry::FDynamicMesh3& Mesh = Component->GetDynamicMesh()->GetMeshRef();
	for (const int32 Vertex : Mesh.VertexIndicesItr())
	{
		Box += Mesh.GetVertex(Vertex);
	}
	return Box;
}

/** The area of the slab's upward faces at its top. */
double TopArea(UDynamicMeshComponent* Component, double TopZ)
{
	const UE::Geometry::FDynamicMesh3& Mesh = Component->GetDynamicMesh()->GetMeshRef();
	double Area = 0.0;
	for (const int32 Triangle : Mesh.TriangleIndicesItr())
	{
		const UE::Geometry::FIndex3i Corners = Mesh.GetTriangle(Triangle);
		const FVector A = Mesh.GetVertex(Corners.A);
		const FVector B = Mesh.GetVertex(Corners.B);
		const FVector C = Mesh.GetVertex(Corners.C);
		// The length of the cross product is twice the triangle's area. Side faces drop out
		// because their corners are not all at the top height. A rectangle of 384 by 284 adds up
		// to 109056 from its triangles.
		const FVector Cross = FVector::CrossProduct(B - A, C - A);
		if (Cross.Z > 0.0 && FMath::Abs(A.Z - TopZ) < 1e-3 && FMath::Abs(B.Z - TopZ) < 1e-3 && FMath::Abs(C.Z - TopZ) < 1e-3)
		{
			Area += Cross.Size() * 0.5;
		}
	}
	return Area;
}

void ExpectBox(const FBox& Box, const FVector& Min, const FVector& Max)
{
	// Ends only this helper; the calling test goes on.
	ASSERT_TRUE(Box.IsValid);
	EXPECT_NEAR(Box.Min.X, Min.X, 1e-3);
	EXPECT_NEAR(Box.Min.Y, Min.Y, 1e-3);
	EXPECT_NEAR(Box.Min.Z, Min.Z, 1e-3);
	EXPECT_NEAR(Box.Max.X, Max.X, 1e-3);
	EXPECT_NEAR(Box.Max.Y, Max.Y, 1e-3);
	EXPECT_NEAR(Box.Max.Z, Max.Z, 1e-3);
}
} // namespace

// Adds a shortcut for plans with a single room. MakeRoom counts all live rooms, so it gives null
// when another room already exists as well as when none was found.
class FRoomActor : public FRoomTest
{
protected:
	/** The single room of a plan drawn through the points. */
	ARoomDynamic* MakeRoom(const TArray<FVector2D>& Points, TArray<UGUIWall*>* OutWalls = nullptr)
	{
		TArray<UGUIWall*> Walls = MakeLoop(Points);
		if (OutWalls)
		{
			*OutWalls = Walls;
		}
		WaitForDetection();
		const TArray<ARoomDynamic*> Found = LiveRooms();
		return Found.Num() == 1 ? Found[0] : nullptr;
	}
};

TEST_F(FRoomActor, FloorRunsTwoCentimetresBehindTheRoomSideFaces)
{
	ARoomDynamic* Room = MakeRoom(Rectangle);
	ASSERT_NE(Room, nullptr);
	ASSERT_NE(Room->RoofActor, nullptr);
	// 20 cm walls: faces 10 cm from the centre lines, the slab 8 cm.
	ExpectBox(MeshBounds(Room->DynamicMeshComponent), FVector(8, 8, -0.5), FVector(392, 292, 2.0));
	// The same slab as the floor, 2.5 cm thick, raised by the wall height of 280.
	ExpectBox(MeshBounds(Room->RoofActor->DynamicMeshComponent), FVector(8, 8, 279.5), FVector(392, 292, 282.0));
	EXPECT_FLOAT_EQ(Room->CeilingHeight, 280.0f);
}

TEST_F(FRoomActor, NonConvexAndCollinearOutlinesGiveWholeSlabs)
{
	struct FSlabCase
	{
		const char* Name;
		TArray<FVector2D> Points;
		double TopArea;
	};
	// The slab stops 8 cm inside the centre lines, so 400 becomes 384 and an arm of 200 becomes
	// 184. The L is a bar of 384 by 184 with an arm of 184 by 200 on it, 107456 in all; the U has
	// a longer bar and two such arms.
	const FSlabCase Cases[] = {
		{"collinear corner", {{0, 0}, {250, 0}, {400, 0}, {400, 300}, {0, 300}}, 384.0 * 284.0},
		{"L", {{0, 0}, {400, 0}, {400, 200}, {200, 200}, {200, 400}, {0, 400}}, 384.0 * 184.0 + 184.0 * 200.0},
		{"U", {{0, 0}, {600, 0}, {600, 400}, {400, 400}, {400, 200}, {200, 200}, {200, 400}, {0, 400}}, 584.0 * 184.0 + 2.0 * 184.0 * 200.0},
	};
	FVector2D Origin(0, 0);
	for (const FSlabCase& Case : Cases)
	{
		TArray<FVector2D> Points;
		for (const FVector2D& Point : Case.Points)
		{
			Points.Add(Point + Origin);
		}
		MakeLoop(Points);
		// The widest plan is 600, so 400 stay free between neighbours and no walls join across
		// plans.
		Origin.X += 1000.0;
	}
	WaitForDetection();
	const TArray<ARoomDynamic*> Found = LiveRooms();
	ASSERT_EQ(Found.Num(), UE_ARRAY_COUNT(Cases));
	for (const FSlabCase& Case : Cases)
	{
		const double Expected = Case.TopArea;
		// Rooms come in no promised order, so they are matched by area. The closest two areas,
		// 107456 and 109056, are far enough apart for a tolerance of 1.
		const bool bFound = Found.ContainsByPredicate([Expected](ARoomDynamic* Room)
													  { return FMath::Abs(TopArea(Room->DynamicMeshComponent, 2.0) - Expected) < 1.0; });
		EXPECT_TRUE(bFound) << Case.Name;
	}
}

TEST_F(FRoomActor, CeilingSitsOnTheLowestWall)
{
	TArray<UGUIWall*> Walls = MakeLoop(Rectangle);
	// Lowered before detection runs, so the first ceiling is already built on the 250 wall: its
	// underside is at 249.5, half a centimetre below the wall's top.
	Walls[2]->SetWallHeight(250.0f);
	WaitForDetection();
	ASSERT_EQ(LiveRooms().Num(), 1);
	ARoomDynamic* Room = LiveRooms()[0];
	const FBox Ceiling = MeshBounds(Room->RoofActor->DynamicMeshComponent);
	EXPECT_NEAR(Ceiling.Min.Z, 249.5, 1e-3);
	EXPECT_NEAR(Ceiling.Max.Z, 252.0, 1e-3);

	// A wall rebuild with a new lowest height moves the ceiling half a second later.
	Walls[2]->SetWallHeight(280.0f);
	// Long enough for the delayed ceiling update to have run.
	Harness->AdvanceSeconds(1.2);
	EXPECT_NEAR(MeshBounds(Room->RoofActor->DynamicMeshComponent).Min.Z, 279.5, 1e-3);
}

TEST_F(FRoomActor, CeilingShowsOnlyInThreeDWithTheCameraUnderIt)
{
	ARoomDynamic* Room = MakeRoom(Rectangle);
	ASSERT_NE(Room, nullptr);
	ARoofDynamic* Roof = Room->RoofActor;
	ASSERT_NE(Roof, nullptr);
	// A new ceiling starts hidden and without collision, before any camera position or view change
	// was sent.
	EXPECT_TRUE(Roof->IsHidden());
	EXPECT_FALSE(Roof->GetActorEnableCollision());
	EXPECT_EQ(Roof->GetOwner(), Room);

	// An unset camera or mode sends no event, so a step changes only what it names.
	struct FStep
	{
		const char* Name;
		TOptional<FVector> Camera;
		TOptional<EPawnMode> Mode;
		bool bShown;
	};
	// The steps build on one another, so their order matters. Going back to 3D sends no new camera
	// position: the ceiling has to remember the last one, and a height of 200 shows it while 300
	// does not.
	const FStep Steps[] = {
		{"camera under the ceiling", FVector(100, 100, 200), {}, true},
		{"camera above it", FVector(100, 100, 300), {}, false},
		{"camera back under it", FVector(100, 100, 200), {}, true},
		{"plan view", {}, EPawnMode::TopDown, false},
		{"3D again, camera still under it", {}, EPawnMode::Spectator, true},
		{"camera above it", FVector(100, 100, 300), {}, false},
		{"plan view", {}, EPawnMode::TopDown, false},
		{"3D again, camera above it", {}, EPawnMode::Spectator, false},
	};
	for (const FStep& Step : Steps)
	{
		if (Step.Camera)
		{
			Controller()->OnSpectatorCameraPositionChanged.Broadcast(*Step.Camera);
		}
		if (Step.Mode)
		{
			Controller()->OnPawnModeChanged.Broadcast(*Step.Mode);
		}
		EXPECT_EQ(!Roof->IsHidden(), Step.bShown) << Step.Name;
		// Collision has to follow visibility in each step, so that a hidden ceiling does not get
		// in the way.
		EXPECT_EQ(Roof->GetActorEnableCollision(), Step.bShown) << Step.Name;
	}
}

TEST_F(FRoomActor, ConnectedWallIdsMatchIgnoresOrderAndCase)
{
	TArray<UGUIWall*> Walls;
	ARoomDynamic* Room = MakeRoom(Rectangle, &Walls);
	ASSERT_NE(Room, nullptr);
	TArray<FString> Ids;
	for (UGUIWall* Wall : Walls)
	{
		Ids.Add(Wall->GetWallUniqueId());
	}
	// All four ids in another order, two of them in lower case.
	TArray<FString> Reordered = {Ids[2].ToLower(), Ids[0], Ids[3].ToLower(), Ids[1]};
	EXPECT_TRUE(Room->ConnectedWallIdsMatch(Reordered));
	TArray<FString> Missing = {Ids[0], Ids[1], Ids[2]};
	EXPECT_FALSE(Room->ConnectedWallIdsMatch(Missing));
	// The number of ids is right here and one is unknown, so comparing counts alone would not be
	// enough.
	TArray<FString> Foreign = {Ids[0], Ids[1], Ids[2], TEXT("00000000000000000000000000000000")};
	EXPECT_FALSE(Room->ConnectedWallIdsMatch(Foreign));
	EXPECT_EQ(Room->ToSaveData().GetPtr<FRoomSaveData>()->ConnectedWallIds.Num(), 4);
}

TEST_F(FRoomActor, UndoingAWallDeletionBringsTheRoomBackWithItsNameAndMaterials)
{
	GiveCatalogADefaultWallMaterial();
	TArray<UGUIWall*> Walls;
	ARoomDynamic* Room = MakeRoom(Rectangle, &Walls);
	ASSERT_NE(Room, nullptr);
	// Copied now, because the deletion below takes the room actor away.
	const FString RoomId = Room->InstanceUniqueId;
	// Slots of the default wall material; the floor's catalog material does not arrive offline.
	Room->UpdateBaseColorFactor(Room->BaseMoldingComponent, 0, FLinearColor(1, 0, 0, 1));
	Room->RoofActor->UpdateBaseColorFactor(Room->RoofActor->DynamicMeshComponent, 0, FLinearColor(0, 1, 0, 1));
	Room->bHasBaseMolding = false;
	Quiet();
	// Another room first, so that a re-detected room without its record would get a new number.
	MakeLoop({{1000, 0}, {1400, 0}, {1400, 300}, {1000, 300}});
	WaitForDetection();
	ASSERT_EQ(LiveRooms().Num(), 2);

	// Makes sure the colour was really set, or the comparison after the undo would prove nothing.
	ASSERT_EQ(Room->GetMaterialTextureData(Room->BaseMoldingComponent, 0).CurrentColor, FLinearColor(1, 0, 0, 1));
	// Without this wall the loop is open, so detection removes the room and keeps its record. The
	// second room stays.
	Walls[1]->WallActor->DeleteObject();
	WaitForDetection();
	ASSERT_EQ(LiveRooms().Num(), 1);
	ASSERT_EQ(Rooms()->GetDestroyedRoomRecords().Num(), 1);
	{
		const FRoomSaveData* Record = Rooms()->GetDestroyedRoomRecords()[0].GetPtr<FRoomSaveData>();
		ASSERT_TRUE(Record->MeshData.Contains(TEXT("BaseMoldingComponent")));
		EXPECT_EQ(Record->MeshData[TEXT("BaseMoldingComponent")].MaterialData[0].Color, FLinearColor(1, 0, 0, 1));
	}
	EXPECT_FALSE(Controller()->FindActorById(RoomId));
	// Counted after the deletion, so the undo below must leave exactly one step fewer.
	const int32 Steps = Undo()->GetNumUndoSteps();

	Undo()->Undo();
	WaitForDetection();
	ASSERT_EQ(LiveRooms().Num(), 2);
	// The record is used up once the room is back, so it cannot be applied to another room later.
	EXPECT_EQ(Rooms()->GetDestroyedRoomRecords().Num(), 0);
	// The room that detection brings back is no step, and the deletion stays ready to be redone.
	EXPECT_EQ(Undo()->GetNumUndoSteps(), Steps - 1);
	EXPECT_EQ(Undo()->GetNumRedoSteps(), 1);
	ARoomDynamic* Back = nullptr;
	for (ARoomDynamic* Candidate : LiveRooms())
	{
		// The first wall was not deleted, so it still identifies the room among the two live ones.
		if (Candidate->GetRoomData().Walls.Contains(Walls[0]))
		{
			Back = Candidate;
		}
	}
	ASSERT_NE(Back, nullptr);
	EXPECT_EQ(Back->GetRoomData().RoomName, TEXT("Room 1"));
	EXPECT_EQ(Back->InstanceUniqueId, RoomId);
	EXPECT_FALSE(Back->bHasBaseMolding);
	EXPECT_EQ(Back->GetMaterialTextureData(Back->BaseMoldingComponent, 0).CurrentColor, FLinearColor(1, 0, 0, 1));
	EXPECT_EQ(Back->RoofActor->GetMaterialTextureData(Back->RoofActor->DynamicMeshComponent, 0).CurrentColor, FLinearColor(0, 1, 0, 1));
	// The registry must find the new actor under the old id, as the removal had taken the old
	// entry out.
	EXPECT_EQ(Controller()->FindActorById(RoomId).GetObject(), Back);
	// A second round of redo and undo shows that rooms coming and going through detection leave
	// the history usable.
	Undo()->Redo();
	WaitForDetection();
	EXPECT_EQ(LiveRooms().Num(), 1) << "the redone deletion opens the room again";
	Undo()->Undo();
	WaitForDetection();
	EXPECT_EQ(LiveRooms().Num(), 2);
	EXPECT_EQ(Undo()->GetNumRedoSteps(), 1);
	// Every registered room is a live one.
	for (const TPair<FString, TScriptInterface<ISaveInterface>>& Entry : Controller()->GetRegisteredActors())
	{
		if (ARoomDynamic* Registered = Cast<ARoomDynamic>(Entry.Value.GetObject()))
		{
			EXPECT_TRUE(LiveRooms().Contains(Registered)) << TCHAR_TO_UTF8(*Entry.Key);
		}
	}
}

TEST_F(FRoomActor, RecordsRestoreSlotsByComponentKeyInAnyCase)
{
	ARoomDynamic* Room = MakeRoom(Rectangle);
	ASSERT_NE(Room, nullptr);
	// The floor's catalog material as if it had arrived: saved slots beyond a component's materials are skipped.
	Room->DynamicMeshComponent->SetMaterial(0, Room->BaseMoldingComponent->GetMaterial(0));
	FInstancedStruct Saved = Room->ToSaveData();
	FRoomSaveData* Record = Saved.GetMutablePtr<FRoomSaveData>();
	ASSERT_NE(Record, nullptr);
	ASSERT_TRUE(Record->MeshData.Contains(TEXT("FloorMeshComponent")));
	// Taken out and put back under a lower case key, so the record holds the floor only in that
	// spelling.
	FMeshMaterialSaveData Floor = Record->MeshData.FindAndRemoveChecked(TEXT("FloorMeshComponent"));
	ASSERT_GT(Floor.MaterialData.Num(), 0);
	// Blue, a colour this test sets nowhere else, so finding it on the floor means the record was
	// applied.
	Floor.MaterialData[0].Color = FLinearColor(0, 0, 1, 1);
	Record->MeshData.Add(TEXT("floormeshcomponent"), Floor);
	Record->RoomName = TEXT("Kitchen");
	Record->bHasCrownMolding = false;
	Room->ApplySaveData(Saved);
	EXPECT_EQ(Room->GetMaterialTextureData(Room->DynamicMeshComponent, 0).CurrentColor, FLinearColor(0, 0, 1, 1));
	EXPECT_EQ(Room->GetRoomData().RoomName, TEXT("Kitchen"));
	// The flag was changed in the room's record, and the ceiling must answer with the room's new
	// value.
	EXPECT_FALSE(Room->RoofActor->GetCrownMoldingEnabled());
}

TEST_F(FRoomActor, CeilingSwitchesTheCrownMouldingOfItsRoom)
{
	ARoomDynamic* Room = MakeRoom(Rectangle);
	ASSERT_NE(Room, nullptr);
	ARoofDynamic* Roof = Room->RoofActor;
	// Set on the room directly; the ceiling is then asked, which shows that it answers from its
	// room.
	Room->bHasCrownMolding = false;
	EXPECT_FALSE(Roof->GetCrownMoldingEnabled());
	const int32 Steps = Undo()->GetUndoStack().Num();
	// Setting the value it already has must not add an undo step.
	Roof->SetCrownMoldingEnabled(false);
	Quiet();
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps);

	Roof->SetCrownMoldingEnabled(true);
	Quiet();
	EXPECT_TRUE(Room->bHasCrownMolding);
	// A real change makes exactly one step, and undoing it turns the room's own flag off again.
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps + 1);
	Undo()->Undo();
	EXPECT_FALSE(Room->bHasCrownMolding);
	EXPECT_EQ(Roof->GetSelectableType(), ESelectableTypes::Roof);
	EXPECT_EQ(Room->GetSelectableType(), ESelectableTypes::Room);
	// Rooms come from detection, so their appearance is not registered as a step of its own.
	EXPECT_FALSE(Room->ShouldRegisterForUndo());
}
