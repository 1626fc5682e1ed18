/*
 * Draws a 400 by 300 room from four walls and measures the meshes of the base moulding, held by
 * the room, and of the crown moulding, held by its roof actor. Walls are drawn first, room
 * detection follows, and doors or windows are then placed through their plan widgets, after which
 * the room refreshes with a delay, so each step is waited for before meshes are read. Results are
 * judged by bounds, by triangles counted inside probe boxes and by mesh update counts. The crown
 * library lives in project settings shared by the whole process, so the fixture saves and restores
 * it around every test.
 */
#include "Actors/MoldingGenerator.h"
#include "Actors/MoldingProfileAsset.h"
#include "Actors/RoofDynamic.h"
#include "Actors/RoomDynamic.h"
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Components/DynamicMeshComponent.h"
#include "Core/HVProjectSettings.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Misc/FileHelper.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelDownloadLibrary.h"
#include "RoomTestFixture.h"
#include "UObject/StrongObjectPtr.h"

namespace
{
// Wall centre lines in drawing order. Tests index the walls by it: Walls[0] runs along y = 0,
// Walls[1] along x = 400, Walls[2] along y = 300.
const TArray<FVector2D> Rectangle = {{0, 0}, {400, 0}, {400, 300}, {0, 300}};

// Gives the live mesh, not a copy, so a value to be compared after a rebuild must first be stored
// as a number.
const UE::Geometry::FDynamicMesh3& MeshOf(const UDynamicMeshComponent* Component)
{
	return Component->GetDynamicMesh()->GetMeshRef();
}

// Grows an initially invalid box over the vertices in the component's own space. An empty mesh
// leaves the box invalid with zero corners, so tests that read bounds should know that the mesh
// has triangles.
FBox MeshBounds(const UDynamicMeshComponent* Component)
{
	FBox Box(ForceInit);
	const UE::Geometry::FDynamicMesh3& Mesh = MeshOf(Component);
	// Vertex ids can have gaps after edits, so the mesh's iterator is used instead of counting
	// from zero.
	for (const int32 Vertex : Mesh.VertexIndicesItr())
	{
		Box += Mesh.GetVertex(Vertex);
	}
	return Box;
}

/** How many triangles have their centre inside the box. */
int32 TrianglesCentredIn(const UDynamicMeshComponent* Component, const FBox& Box)
{
	const UE::Geometry::FDynamicMesh3& Mesh = MeshOf(Component);
	int32 Count = 0;
	for (const int32 Triangle : Mesh.TriangleIndicesItr())
	{
		const UE::Geometry::FIndex3i Corners = Mesh.GetTriangle(Triangle);
		const FVector Centre = (Mesh.GetVertex(Corners.A) + Mesh.GetVertex(Corners.B) + Mesh.GetVertex(Corners.C)) / 3.0;
		// IsInside is strict: a centre lying exactly on a face of the box is not counted.
		Count += Box.IsInside(Centre) ? 1 : 0;
	}
	return Count;
}
} // namespace

/**
 * Rooms drawn as closed loops of 20 cm walls, 280 high, with box models in the asset store for the built-in door
 * ("2": 120 wide, 200 high, from the floor) and window ("12": 100 wide, 120 high, 90 above the floor). The crown
 * library is the project's own unless a test replaces it; it is put back afterwards.
 */
class FMoldingsTest : public FRoomTest
{
protected:
	void SetUp() override
	{
		FRoomTest::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		// The settings object is the class default, which outlives the test, so the map is copied
		// before a test may empty it.
		SavedLibrary = GetMutableDefault<UHVProjectSettings>()->CrownMoldingLibrary;
		FTestModel Door;
		Door.Parts = {{"Leaf", {-60, -10, 0}, {60, 10, 200}, 0}};
		StoreModel(TEXT("2"), Door);
		FTestModel Window;
		Window.Parts = {{"Frame", {-50, -15, 0}, {50, 15, 120}, 0}};
		StoreModel(TEXT("12"), Window);
		TickFrame();
	}

	void TearDown() override
	{
		// The library is put back before the strong pointers go, so the settings no longer refer
		// to the test's profiles when those may be collected.
		GetMutableDefault<UHVProjectSettings>()->CrownMoldingLibrary = SavedLibrary;
		Profiles.Empty();
		FRoomTest::TearDown();
	}

	// Writes the model as a GLB file at the path the download library looks up for this id. The
	// function must return void for the fatal assertions to compile, and a failure in them leaves
	// only this function.
	void StoreModel(const FString& Id, const FTestModel& Model)
	{
		const std::vector<uint8_t> Bytes = BuildTestModelGlb(Model);
		TArray<uint8> Data;
		Data.Append(Bytes.data(), int32(Bytes.size()));
		const FString Path = UModelDownloadLibrary::GetModelFilePath(Id);
		ASSERT_FALSE(Path.IsEmpty()) << Id;
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Data, *Path)) << Path;
	}

	/** The crown library holds only this profile, under the key. */
	void UseCrownProfile(const FString& Key, const TArray<FVector2D>& Vertices)
	{
		UMoldingProfileAsset* Asset = NewObject<UMoldingProfileAsset>();
		Asset->ProfileName = Key;
		Asset->ProfileVertices = Vertices;
		// The library holds soft pointers, which do not keep an asset alive; this strong pointer
		// stops garbage collection from taking it during the test.
		Profiles.Emplace(Asset);
		TMap<FString, TSoftObjectPtr<UMoldingProfileAsset>>& Library = GetMutableDefault<UHVProjectSettings>()->CrownMoldingLibrary;
		Library.Empty();
		Library.Add(Key, TSoftObjectPtr<UMoldingProfileAsset>(Asset));
	}

	// Draws the rectangle, waits for detection and gives the room only if exactly one is alive,
	// otherwise null. A test that draws several rooms therefore has to find them itself. The walls
	// come back in the order of Rectangle.
	ARoomDynamic* MakeRoom(TArray<UGUIWall*>* OutWalls = nullptr)
	{
		TArray<UGUIWall*> Walls = MakeLoop(Rectangle);
		if (OutWalls)
		{
			*OutWalls = Walls;
		}
		WaitForDetection();
		const TArray<ARoomDynamic*> Found = LiveRooms();
		return Found.Num() == 1 ? Found[0] : nullptr;
	}

	/** A door or window put on the wall at a centre distance by its plan widget, and the room's refresh after it. */
	AWallPlaceableActor* PlaceOpening(EPlaceableTypes Type, UGUIWall* Wall, float Position)
	{
		AWallPlaceableActor* Opening = Cast<AWallPlaceableActor>(Controller()->SpawnWallPlaceable(Type, FString(), FTransform::Identity, FString(), true));
		if (!Opening || !Opening->GUIPlaceable || !Wall)
		{
			// The function returns a value, so a fatal assertion cannot be used; the failure is
			// recorded and callers must check for null.
			ADD_FAILURE() << "no opening of kind " << int32(Type);
			return nullptr;
		}
		// The widget is attached to the wall before the placement is finalized, and the opening is
		// registered after that.
		Opening->GUIPlaceable->AttachPreviewToWall(Wall, Position);
		Opening->GUIPlaceable->FinalizeWallPlacement();
		Opening->RegisterWithController();
		TickFrame();
		// The wall rebuilds, then the room follows half a second later.
		Harness->AdvanceSeconds(2.0);
		return Opening;
	}

	// Null when the room has no roof actor. MeshOf and MeshBounds dereference what they get, so
	// the room must have its roof by then.
	UDynamicMeshComponent* Crown(ARoomDynamic* Room) const { return Room->RoofActor ? Room->RoofActor->CrownMoldingComponent.Get() : nullptr; }

	TMap<FString, TSoftObjectPtr<UMoldingProfileAsset>> SavedLibrary;
	TArray<TStrongObjectPtr<UMoldingProfileAsset>> Profiles;
};

TEST_F(FMoldingsTest, WithoutADefaultEntryBothMouldingsUseTheBuiltInProfile)
{
	// Must come before the room is drawn: editing the map directly notifies nobody, so a crown
	// already built would keep its profile.
	GetMutableDefault<UHVProjectSettings>()->CrownMoldingLibrary.Empty();
	ARoomDynamic* Room = MakeRoom();
	ASSERT_NE(Room, nullptr);
	ASSERT_NE(Crown(Room), nullptr);
	ASSERT_GT(MeshOf(Room->BaseMoldingComponent).TriangleCount(), 0);
	ASSERT_GT(MeshOf(Crown(Room)).TriangleCount(), 0);
	// The room side of 20 cm walls is 10 cm from their centre lines; the mouldings start 0.5 cm in front of it and
	// reach 2 cm into the room.
	const FBox Base = MeshBounds(Room->BaseMoldingComponent);
	// 10 + 0.5 = 10.5 on the near sides; on the far sides 400 - 10.5 = 389.5 and 300 - 10.5 =
	// 289.5.
	EXPECT_NEAR(Base.Min.X, 10.5, 1e-3);
	EXPECT_NEAR(Base.Min.Y, 10.5, 1e-3);
	EXPECT_NEAR(Base.Max.X, 389.5, 1e-3);
	EXPECT_NEAR(Base.Max.Y, 289.5, 1e-3);
	EXPECT_NEAR(Base.Min.Z, 2.0, 1e-3) << "on the floor slab";
	// The built-in profile is 10 high: from 2 to 12 on the slab, and from 270 to 280 under the
	// ceiling.
	EXPECT_NEAR(Base.Max.Z, 12.0, 1e-3);
	const FBox CrownBox = MeshBounds(Crown(Room));
	EXPECT_NEAR(CrownBox.Min.Z, 270.0, 1e-3) << "the profile hangs below the ceiling";
	EXPECT_NEAR(CrownBox.Max.Z, 280.0, 1e-3);
	EXPECT_NEAR(CrownBox.Min.X, 10.5, 1e-3);
	// No point of a moulding lies more than the profile's depth inside the outline's corner.
	const FBox Inner(FVector(12.6, 12.6, 0.0), FVector(387.4, 287.4, 300.0));
	// The mouldings reach 10.5 + 2 = 12.5 from the outline, and the box begins at 12.6. A badly
	// joined corner that pushed triangles further into the room would be counted here.
	EXPECT_EQ(TrianglesCentredIn(Room->BaseMoldingComponent, Inner), 0);
	EXPECT_EQ(TrianglesCentredIn(Crown(Room), Inner), 0);
}

TEST_F(FMoldingsTest, CrownProfileComesFromTheLibraryLoweredByItsHighestPoint)
{
	struct FProfileCase
	{
		const char* Name;
		bool bProjectLibrary;
		FString Key;
		TArray<FVector2D> Vertices;
		double MinZ;
		double MaxZ;
	};
	// The profile is lowered by its highest point only when that lies above 0. With points from 0
	// to 6 it drops by 6 and spans 274 to 280; with points from -3 to -1 it is not moved and spans
	// 277 to 279.
	const FProfileCase Cases[] = {
		{"the project's Default profile, 8 high", true, FString(), {}, 272.0, 280.0},
		{"a profile whose key differs in case", false, TEXT("default"), {{0, 0}, {4, 0}, {4, 6}, {0, 6}}, 274.0, 280.0},
		{"a profile wholly below its path stays", false, TEXT("Default"), {{0, -3}, {3, -3}, {3, -1}, {0, -1}}, 277.0, 279.0},
		{"a profile reaching 0 stays", false, TEXT("Default"), {{0, -5}, {3, -5}, {0, 0}}, 275.0, 280.0},
		{"another key leaves the built-in profile", false, TEXT("Cove"), {{0, 0}, {4, 0}, {4, 6}, {0, 6}}, 270.0, 280.0},
		{"an entry without points leaves the built-in profile", false, TEXT("Default"), {}, 270.0, 280.0},
	};
	// Earlier rooms stay alive, so each row draws its room 1000 further along X, leaving 600
	// between neighbours.
	FVector2D Origin(0, 0);
	for (const FProfileCase& Case : Cases)
	{
		if (Case.bProjectLibrary)
		{
			GetMutableDefault<UHVProjectSettings>()->CrownMoldingLibrary = SavedLibrary;
		}
		else
		{
			UseCrownProfile(Case.Key, Case.Vertices);
		}
		TArray<FVector2D> Points;
		for (const FVector2D& Point : Rectangle)
		{
			Points.Add(Point + Origin);
		}
		MakeLoop(Points);
		WaitForDetection();
		// The room just drawn is the one whose floor lies at this origin.
		ARoomDynamic* Room = nullptr;
		for (ARoomDynamic* Candidate : LiveRooms())
		{
			const FBox Floor = MeshBounds(Candidate->DynamicMeshComponent);
			// The floor lies inside the wall centre lines, so strict comparisons fit. For the
			// second row only a floor between 1000 and 1400 passes, which the first room's floor,
			// ending before 400, does not.
			if (Floor.Min.X > Origin.X && Floor.Max.X < Origin.X + 400.0)
			{
				Room = Candidate;
			}
		}
		ASSERT_NE(Room, nullptr) << Case.Name;
		const FBox CrownBox = MeshBounds(Crown(Room));
		EXPECT_NEAR(CrownBox.Min.Z, Case.MinZ, 1e-3) << Case.Name;
		EXPECT_NEAR(CrownBox.Max.Z, Case.MaxZ, 1e-3) << Case.Name;
		Origin.X += 1000.0;
	}
}

TEST_F(FMoldingsTest, ADoorCutsTheBaseMouldingAndAWindowAboveItLeavesItWhole)
{
	TArray<UGUIWall*> Walls;
	ARoomDynamic* Room = MakeRoom(&Walls);
	ASSERT_NE(Room, nullptr);
	// A 120 wide door centred at 200 spans 140 to 260; the probe is 1 cm narrower on each side so
	// that the cut ends of the moulding do not count.
	const FBox DoorSpan(FVector(141.0, 0.0, 0.0), FVector(259.0, 20.0, 300.0));
	// Shows that moulding ran along this wall before the door came, so the zero found later means
	// a gap.
	ASSERT_GT(TrianglesCentredIn(Room->BaseMoldingComponent, FBox(FVector(0, 0, 0), FVector(400, 20, 20))), 0);
	const int32 UncutCrown = MeshOf(Crown(Room)).TriangleCount();

	AWallPlaceableActor* Door = PlaceOpening(EPlaceableTypes::InDoor, Walls[0], 200.0f);
	ASSERT_NE(Door, nullptr);
	ASSERT_EQ(Door->OwnerWall, Walls[0]->WallActor);
	ASSERT_GT(MeshOf(Room->BaseMoldingComponent).TriangleCount(), 0);
	EXPECT_EQ(TrianglesCentredIn(Room->BaseMoldingComponent, DoorSpan), 0) << "a gap where the door stands";
	EXPECT_GT(TrianglesCentredIn(Room->BaseMoldingComponent, FBox(FVector(11.0, 0.0, 0.0), FVector(139.0, 20.0, 20.0))), 0) << "the moulding beside the door stays";
	EXPECT_EQ(MeshOf(Crown(Room)).TriangleCount(), UncutCrown) << "a door under the crown leaves it whole";
	// FindRef gives a default value for a missing key, which would also say "no window"; this
	// check rules that out.
	EXPECT_TRUE(Room->WallStates.Contains(Walls[0]));
	EXPECT_EQ(Room->WallStates.FindRef(Walls[0]).HoleTransforms.Num(), 1);
	EXPECT_FALSE(Room->WallStates.FindRef(Walls[0]).bHadWindow);

	const int32 BaseWithDoor = MeshOf(Room->BaseMoldingComponent).TriangleCount();
	const FBox BaseBoxWithDoor = MeshBounds(Room->BaseMoldingComponent);
	// The window covers heights 90 to 210, above the base moulding's top and below the crown's
	// lowest edge.
	AWallPlaceableActor* Window = PlaceOpening(EPlaceableTypes::Window, Walls[1], 150.0f);
	ASSERT_NE(Window, nullptr);
	EXPECT_TRUE(Room->WallStates.FindRef(Walls[1]).bHadWindow);
	EXPECT_EQ(Room->WallStates.FindRef(Walls[1]).HoleTransforms.Num(), 0) << "the window crosses neither moulding";
	EXPECT_EQ(MeshOf(Room->BaseMoldingComponent).TriangleCount(), BaseWithDoor) << "the window above leaves the base moulding whole";
	// Equal triangle counts alone could hide a moved moulding, so the bounds are compared as well.
	EXPECT_TRUE(MeshBounds(Room->BaseMoldingComponent).Equals(BaseBoxWithDoor, 1e-3));
}

TEST_F(FMoldingsTest, AWindowMovesTheCrownFifteenCentimetresIntoTheRoom)
{
	TArray<UGUIWall*> Walls;
	ARoomDynamic* Room = MakeRoom(&Walls);
	ASSERT_NE(Room, nullptr);
	EXPECT_NEAR(MeshBounds(Crown(Room)).Max.Y, 289.5, 1e-3);
	// The top wall runs from (400, 300) to (0, 300).
	ASSERT_NE(PlaceOpening(EPlaceableTypes::Window, Walls[2], 200.0f), nullptr);
	const FBox CrownBox = MeshBounds(Crown(Room));
	// 274.5, where the crown stood at 289.5 before; the shift applies only to the wall that has
	// the window.
	EXPECT_NEAR(CrownBox.Max.Y, 300.0 - 10.0 - 0.5 - 15.0, 1e-3);
	EXPECT_NEAR(CrownBox.Min.Y, 10.5, 1e-3) << "the other walls keep their crown";
	EXPECT_NEAR(MeshBounds(Room->BaseMoldingComponent).Max.Y, 289.5, 1e-3) << "the base moulding stays at the wall";
}

TEST_F(FMoldingsTest, BaseMouldingSwitchIsOneUndoStepAndTheCurrentValueIsNone)
{
	ARoomDynamic* Room = MakeRoom();
	ASSERT_NE(Room, nullptr);
	Quiet();
	const int32 Steps = Undo()->GetUndoStack().Num();
	// The update count reveals a rebuild even when the new mesh is identical to the old one, which
	// a triangle count would miss.
	const int32 Updates = Room->BaseMoldingComponent->GetMeshUpdateCount();
	Room->SetBaseMoldingEnabled(true);
	Quiet();
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps) << "switching to the current value records nothing";
	EXPECT_EQ(Room->BaseMoldingComponent->GetMeshUpdateCount(), Updates) << "and rebuilds nothing";

	Room->SetBaseMoldingEnabled(false);
	Quiet();
	EXPECT_FALSE(Room->bHasBaseMolding);
	// Switching off empties the mesh but keeps the component, so it can still be queried. The
	// crown hangs on the roof actor and has its own switch.
	EXPECT_EQ(MeshOf(Room->BaseMoldingComponent).TriangleCount(), 0);
	EXPECT_GT(MeshOf(Crown(Room)).TriangleCount(), 0);
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps + 1);

	Undo()->Undo();
	EXPECT_TRUE(Room->bHasBaseMolding);
	EXPECT_GT(MeshOf(Room->BaseMoldingComponent).TriangleCount(), 0) << "undoing the switch brings the moulding back";
	Room->RoofActor->SetCrownMoldingEnabled(false);
	EXPECT_EQ(MeshOf(Crown(Room)).TriangleCount(), 0);
	EXPECT_GT(MeshOf(Room->BaseMoldingComponent).TriangleCount(), 0);
}

TEST_F(FMoldingsTest, WallRebuildsRefreshTheMouldingsOnlyWhenOpeningsMove)
{
	TArray<UGUIWall*> Walls;
	ARoomDynamic* Room = MakeRoom(&Walls);
	ASSERT_NE(Room, nullptr);
	AWallPlaceableActor* Door = PlaceOpening(EPlaceableTypes::InDoor, Walls[0], 200.0f);
	ASSERT_NE(Door, nullptr);
	const int32 Updates = Room->BaseMoldingComponent->GetMeshUpdateCount();

	// Rebuilds that leave the openings where they are cost no moulding rebuild.
	Walls[1]->WallActor->UpdateDynamicMesh();
	// This wall holds the door, so even rebuilding a wall with an opening must not count as a
	// change while the opening stays put.
	Walls[0]->WallActor->UpdateDynamicMesh();
	// Long enough for the room's delayed refresh to have run, so an unchanged count is not just a
	// refresh still pending.
	Harness->AdvanceSeconds(2.0);
	EXPECT_EQ(Room->BaseMoldingComponent->GetMeshUpdateCount(), Updates);

	// The door moved along its wall: the gap follows it.
	Door->GUIPlaceable->AttachToWall(Walls[0], 120.0f);
	// The wall is rebuilt after the move because the room's refresh follows from the wall's
	// rebuild.
	Walls[0]->WallActor->UpdateDynamicMesh();
	Harness->AdvanceSeconds(2.0);
	EXPECT_GT(Room->BaseMoldingComponent->GetMeshUpdateCount(), Updates);
	// Centred at 120 the door spans 60 to 180, probed 1 cm narrower on each side; the moulding
	// must go on beyond 181.
	EXPECT_EQ(TrianglesCentredIn(Room->BaseMoldingComponent, FBox(FVector(61.0, 0.0, 0.0), FVector(179.0, 20.0, 20.0))), 0);
	EXPECT_GT(TrianglesCentredIn(Room->BaseMoldingComponent, FBox(FVector(181.0, 0.0, 0.0), FVector(389.0, 20.0, 20.0))), 0);
}

TEST_F(FMoldingsTest, SweepsNeedTwoPointsOfProfileAndPathAndReplaceTheMesh)
{
	UDynamicMeshComponent* Component = NewObject<UDynamicMeshComponent>(Controller());
	// Nothing else is sure to hold this loose component, so the strong pointer protects it from
	// garbage collection for the whole test.
	TStrongObjectPtr<UDynamicMeshComponent> KeepComponent(Component);
	const TArray<FTransform> Square = {FTransform(FVector(0, 0, 0)), FTransform(FVector(100, 0, 0)), FTransform(FVector(100, 100, 0)), FTransform(FVector(0, 100, 0))};
	UMoldingGenerator::SweepMoldingProfile(Component, UMoldingGenerator::DefaultMoldingProfile(), Square, true);
	const int32 Triangles = Component->GetDynamicMesh()->GetTriangleCount();
	ASSERT_GT(Triangles, 0);
	// A second sweep replaces the first.
	UMoldingGenerator::SweepMoldingProfile(Component, UMoldingGenerator::DefaultMoldingProfile(), Square, true);
	// An appending sweep would have doubled the count.
	EXPECT_EQ(Component->GetDynamicMesh()->GetTriangleCount(), Triangles);
	// One profile point, then one path point, then one path point through the crown variant, then
	// no component at all. Each call must return early without clearing the mesh that is already
	// there.
	UMoldingGenerator::SweepMoldingProfile(Component, {FVector2D(0, 0)}, Square, true);
	UMoldingGenerator::SweepMoldingProfile(Component, UMoldingGenerator::DefaultMoldingProfile(), {Square[0]}, true);
	UMoldingGenerator::SweepCrownMolding(Component, TEXT("Default"), {Square[0]}, true);
	UMoldingGenerator::SweepMoldingProfile(nullptr, UMoldingGenerator::DefaultMoldingProfile(), Square, true);
	EXPECT_EQ(Component->GetDynamicMesh()->GetTriangleCount(), Triangles) << "too short an input changes nothing";
	EXPECT_EQ(UMoldingGenerator::DefaultMoldingProfile().Num(), 7);
}
