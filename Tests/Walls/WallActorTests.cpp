// The wall actor on the simulated clock: its deferred rebuild, extrusion, cuts and face slots, its deletion as
// one undo step, and its save record.
#include "Actors/SaveData/WallSaveData.h"
#include "Actors/WallDynamic.h"
#include "Components/DynamicMeshComponent.h"
#include "DynamicMeshActor.h"
#include "Engine/World.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GeometryScript/MeshQueryFunctions.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/RoomManager.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Web/HVCatalogSubsystem.h"
#include "WallTestFixture.h"

using namespace UE::Geometry;

namespace
{
// Gives the wall actor tests their surroundings: a catalog material, cutters, a view of the built
// mesh and a factory for undo. The tests change an actor, let the clock run with Quiet() so that
// the deferred rebuild takes place, and then measure the mesh.
class FWallActorTest : public FWallTest
{
protected:
	/** The catalog's default wall material, as project loading makes it; walls made afterwards get six slots. */
	void GiveCatalogADefaultWallMaterial()
	{
		UHVCatalogSubsystem* Catalog = Harness->GetGameInstanceSubsystem<UHVCatalogSubsystem>();
		// A failed ASSERT leaves only this helper, and the calling test goes on.
		ASSERT_NE(Catalog, nullptr);
		UMaterial* Parent = NewObject<UMaterial>(Catalog);
		Parent->DeclareVectorParameter(TEXT("baseColorFactor"), FLinearColor(0.9f, 0.9f, 0.9f, 1.0f));
		Catalog->DefaultWallMaterial = UMaterialInstanceDynamic::Create(Parent, Catalog);
		Catalog->TextureData.MaterialId = TEXT("wall-default");
	}

	/** A box cutter of its own actor, centred on a plan point of the wall's frame. */
	ADynamicMeshActor* MakeCutter(const FVector& Centre, const FVector& Size)
	{
		// The box is built around the actor's origin, so it reaches half its size to each side of
		// Centre. Centre Z 150 with size Z 200 covers heights 50 to 250.
		ADynamicMeshActor* Cutter = Harness->GetWorld()->SpawnActor<ADynamicMeshActor>(Centre, FRotator::ZeroRotator);
		Cutter->GetDynamicMeshComponent()->GetDynamicMesh()->EditMesh([&](FDynamicMesh3& Mesh)
																	  { UE::GeometryScript::AppendBox(Mesh, FGeometryScriptPrimitiveOptions(), FTransform::Identity, Size.X, Size.Y, Size.Z, 0, 0, 0, EGeometryScriptPrimitiveOriginMode::Center); });
		return Cutter;
	}

	// Returns a reference to the component's own mesh and no copy, so tests fetch it after the
	// rebuild whose result they want to read.
	static const FDynamicMesh3& MeshOf(const AWallDynamic* Wall)
	{
		return Wall->GetDynamicMeshComponent()->GetDynamicMesh()->GetMeshRef();
	}

	/** How many different heights the wall's vertices stand at: one more than its height steps. */
	static int32 HeightLevels(const FDynamicMesh3& Mesh)
	{
		TArray<double> Levels;
		for (const int32 Vertex : Mesh.VertexIndicesItr())
		{
			const double Z = Mesh.GetVertex(Vertex).Z;
			// Heights closer than 0.001 count as one level, so rounding between vertices of the
			// same ring does not add levels. A wall extruded in three steps gives four.
			if (!Levels.ContainsByPredicate([Z](double Level)
											{ return FMath::Abs(Level - Z) < 1e-3; }))
			{
				Levels.Add(Z);
			}
		}
		return Levels.Num();
	}

	/** Walls come back from their records through their plan widget, as the wall tools will make them. */
	void RegisterWallFactory()
	{
		// The lambda captures the fixture, so the factory may run only while the test that
		// registered it is alive.
		Undo()->SetRecreateFactory(AWallDynamic::StaticClass(), [this](const FInstancedStruct& SavedData) -> AActor*
								   {
			// GetPtr gives null when the struct holds another type, and the factory then makes no
			// actor.
			const FWallSaveData* Record = SavedData.GetPtr<FWallSaveData>();
			if (!Record)
			{
				return nullptr;
			}
			// Just the two points, the thickness and the alignment are passed on. The unique id is
			// not set here, although the deletion test finds the restored wall under its old id,
			// so the id has to be put back outside this factory.
			UGUIWall* Wall = MakeWallWidget(Record->StartPosition, Record->EndPosition, Record->Thickness, Record->AlignmentMode);
			if (!Wall)
			{
				return nullptr;
			}
			// The actor has to be made before the return, because it is what the factory hands
			// back. The widget is only the way to it.
			Wall->CreateWallActor(1);
			// No drawing gesture finishes this wall, so the flag is set by hand.
			Wall->bIsFinished = true;
			return Wall->WallActor; });
	}
};
} // namespace

// Starts from a wall with a real mesh and then takes its area away, so the zero triangle counts
// show that old geometry is cleared and not just left unbuilt.
TEST_F(FWallActorTest, AFootprintOfFewerThanThreePointsExtrudesToNothingAndCutsNothing)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_NE(Wall, nullptr);
	AWallDynamic* Actor = Wall->WallActor;
	Quiet();
	ASSERT_GT(MeshOf(Actor).TriangleCount(), 0);
	ADynamicMeshActor* Cutter = MakeCutter(FVector(150, 0, 100), FVector(60, 40, 100));
	Actor->AddPlaceable(Cutter);
	// The same cutter is added twice on purpose: it must be registered once.
	Actor->AddPlaceable(Cutter);
	EXPECT_EQ(Actor->PlacedPlaceables.Num(), 1);
	// Two points describe a line, which encloses no area to extrude. The registered cutter stays
	// in place, so the rebuild also has to cope with a cut on an empty mesh.
	Actor->UpdateBaseVertices({FVector2D(0, -10), FVector2D(300, -10)});
	Actor->UpdateDynamicMesh();
	Quiet();
	EXPECT_EQ(MeshOf(Actor).TriangleCount(), 0);
	// Calls the cut directly, apart from the rebuild. With nothing to cut it has to report false
	// and leave the mesh empty.
	EXPECT_FALSE(Actor->ApplyCut(Cutter->GetDynamicMeshComponent()->GetDynamicMesh(), FTransform(FVector(150, 0, 100))));
	EXPECT_EQ(MeshOf(Actor).TriangleCount(), 0);
}

TEST_F(FWallActorTest, TheWallIsExtrudedInOneStepPerStartedMetreOfHeight)
{
	struct FCase
	{
		float Height;
		int32 Steps;
	};
	// The expected count is the height divided by 100, rounded down, plus one: 280 gives 2 + 1 = 3
	// and 99 gives 0 + 1 = 1. An exact 100 already starts the next step and gives 2.
	const FCase Cases[] = {{280.0f, 3}, {99.0f, 1}, {100.0f, 2}};
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_NE(Wall, nullptr);
	for (const FCase& Case : Cases)
	{
		Wall->WallActor->SetWallHeight(Case.Height);
		Quiet();
		// Taken again in each pass, after the rebuild for that height.
		const FDynamicMesh3& Mesh = MeshOf(Wall->WallActor);
		EXPECT_EQ(HeightLevels(Mesh), Case.Steps + 1) << Case.Height;
		double Area = 0.0;
		double Volume = 0.0;
		UE::GeometryScript::GetMeshVolumeArea(Mesh, Area, Volume);
		// Length times thickness times height, for example 300 * 20 * 280 = 1,680,000. Steps that
		// overlapped or left a gap would change the volume or open the mesh.
		EXPECT_NEAR(Volume, 300.0 * 20.0 * Case.Height, 1.0) << Case.Height;
		EXPECT_TRUE(UE::GeometryScript::GetIsClosedMesh(Mesh)) << Case.Height;
	}
}

// The calls are spread over a full second, twice the quiet period. A timer that ran from the first
// call would fire in the middle of them, so an unchanged count shows that each call starts the
// wait again.
TEST_F(FWallActorTest, TenChangesWithinTheQuietPeriodRebuildOnceHalfASecondAfterTheLast)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_NE(Wall, nullptr);
	AWallDynamic* Actor = Wall->WallActor;
	Quiet();
	// Making the wall causes a rebuild too, so the baseline is read after that one is done.
	const int32 Before = Actor->GetRebuildCount();
	for (int32 Call = 0; Call < 10; ++Call)
	{
		Actor->UpdateDynamicMesh();
		Harness->AdvanceSeconds(0.1, 0.01f);
	}
	EXPECT_EQ(Actor->GetRebuildCount(), Before);
	// 0.1 s went by after the last call; the rebuild is due 0.4 s later.
	Harness->AdvanceSeconds(0.35, 0.01f);
	// 0.45 s after the last call, just short of the half second. The next advance brings it to
	// 0.55 s, just past it, so the two checks enclose the due moment without depending on the
	// exact frame.
	EXPECT_EQ(Actor->GetRebuildCount(), Before);
	Harness->AdvanceSeconds(0.1, 0.01f);
	EXPECT_EQ(Actor->GetRebuildCount(), Before + 1);
	EXPECT_FALSE(Actor->bMeshDirty);
	Quiet();
	// One rebuild answers all ten calls, and no second one is left waiting.
	EXPECT_EQ(Actor->GetRebuildCount(), Before + 1);
}

// Checks the hole in two ways: by the volume that is missing, and by the faces that line it. The
// volume alone would not show that the cut has inner walls.
TEST_F(FWallActorTest, ACutterMakesAClosedThroughHoleAndTheRebuildIsAnnounced)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_NE(Wall, nullptr);
	AWallDynamic* Actor = Wall->WallActor;
	// 100 wide, 200 high, deeper than the wall, standing 50 above its base in the middle.
	ADynamicMeshActor* Cutter = MakeCutter(FVector(150, 0, 150), FVector(100, 25, 200));
	// The cutter is 25 deep and the wall 20, so it sticks out 2.5 on each side. Cutter faces lying
	// exactly on the wall's faces would make the cut ambiguous.
	Actor->AddPlaceable(Cutter);
	Quiet();
	const FDynamicMesh3& Mesh = MeshOf(Actor);
	double Area = 0.0;
	double Volume = 0.0;
	UE::GeometryScript::GetMeshVolumeArea(Mesh, Area, Volume);
	EXPECT_TRUE(UE::GeometryScript::GetIsClosedMesh(Mesh));
	// Only the part of the cutter inside the wall counts, hence 20 and not 25 for the depth:
	// 1,680,000 - 400,000 = 1,280,000.
	EXPECT_NEAR(Volume, 300.0 * 20.0 * 280.0 - 100.0 * 20.0 * 200.0, 10.0);
	// The hole's sides face along the wall and up and down, inside the hole's span.
	int32 HoleSideTriangles = 0;
	for (const int32 Triangle : Mesh.TriangleIndicesItr())
	{
		const FIndex3i Corners = Mesh.GetTriangle(Triangle);
		const FVector Centre = (Mesh.GetVertex(Corners.A) + Mesh.GetVertex(Corners.B) + Mesh.GetVertex(Corners.C)) / 3.0;
		// Sorts triangles by their centre. The hole spans X 100 to 200 and Z 50 to 250, each
		// widened by one unit. The wall's two large faces lie at Y -10 and 10, so the limit of 9.9
		// leaves them out.
		if (Centre.X > 99.0 && Centre.X < 201.0 && Centre.Z > 49.0 && Centre.Z < 251.0 && FMath::Abs(Centre.Y) < 9.9)
		{
			++HoleSideTriangles;
		}
	}
	// Four sides of at least two triangles each. The cut may split them further, so this is a
	// lower bound.
	EXPECT_GE(HoleSideTriangles, 8);
}

// First checks the rule that maps a normal to a slot on bare vectors, then checks that a built
// wall carries those slots in its mesh, its labels and its materials.
TEST_F(FWallActorTest, FacesAreSortedByNormalAndTheTopSitsInSlotFourLabelledAsTheTop)
{
	struct FCase
	{
		FVector Normal;
		int32 Slot;
	};
	// Slots come in pairs per axis: 0 and 1 for -Y and +Y, 2 and 3 for +X and -X, 4 and 5 for +Z
	// and -Z. In the undecided rows, (0.5, -0.6, 0.62) goes to slot 4 because Z is largest, and
	// (-0.66, 0.1, -0.65) to slot 3 because X is largest and negative.
	const FCase Cases[] = {
		{FVector(0, -1, 0), 0},
		{FVector(0, 1, 0), 1},
		{FVector(1, 0, 0), 2},
		{FVector(-1, 0, 0), 3},
		{FVector(0, 0, 1), 4},
		{FVector(0, 0, -1), 5},
		// No axis above 0.7: the largest decides, Y before X before Z on ties.
		{FVector(0.577, 0.577, 0.577), 1},
		{FVector(0.6, 0.0, 0.6), 2},
		{FVector(0.5, -0.6, 0.62), 4},
		{FVector(-0.66, 0.1, -0.65), 3},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(AWallDynamic::GetFaceSlotForNormal(Case.Normal), Case.Slot) << FStringToUTF8(Case.Normal.ToString());
	}

	// Has to come before MakeWall, since a wall takes up the catalog's material when it is made.
	GiveCatalogADefaultWallMaterial();
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_NE(Wall, nullptr);
	AWallDynamic* Actor = Wall->WallActor;
	Quiet();
	const FDynamicMesh3& Mesh = MeshOf(Actor);
	ASSERT_TRUE(Mesh.HasAttributes() && Mesh.Attributes()->HasMaterialID());
	int32 TopTriangles = 0;
	for (const int32 Triangle : Mesh.TriangleIndicesItr())
	{
		const FIndex3i Corners = Mesh.GetTriangle(Triangle);
		// All three corners must be at the top edge of the 280 high wall. Side triangles that
		// reach the top have at least one corner lower down and are left out.
		if (Mesh.GetVertex(Corners.A).Z > 279.9 && Mesh.GetVertex(Corners.B).Z > 279.9 && Mesh.GetVertex(Corners.C).Z > 279.9)
		{
			++TopTriangles;
			EXPECT_EQ(Mesh.Attributes()->GetMaterialID()->GetValue(Triangle), 4);
		}
	}
	// Without this the loop would pass on a mesh that has no top at all.
	EXPECT_GT(TopTriangles, 0);
	const FMaterialTextureMap* Slots = Actor->MeshToMaterialIndexTextureMap.Find(Actor->GetDynamicMeshComponent());
	ASSERT_NE(Slots, nullptr);
	ASSERT_EQ(Slots->MaterialIndexToData.Num(), 6);
	const TCHAR* Labels[] = {TEXT("Left Face"), TEXT("Right Face"), TEXT("Front Face"), TEXT("Back Face"), TEXT("Top Face"), TEXT("Bottom Face")};
	for (int32 Slot = 0; Slot < 6; ++Slot)
	{
		const FMaterialTextureData& Data = Slots->MaterialIndexToData[Slot];
		EXPECT_EQ(Data.Name, Labels[Slot]) << Slot;
		EXPECT_TRUE(Data.bIsShared);
		// The six slots start out sharing one material id, so each is compared with slot 0.
		EXPECT_EQ(Data.MaterialInstanceID, Slots->MaterialIndexToData[0].MaterialInstanceID);
		UMaterialInstanceDynamic* Instance = Cast<UMaterialInstanceDynamic>(Actor->GetDynamicMeshComponent()->GetMaterial(Slot));
		ASSERT_NE(Instance, nullptr) << Slot;
		// The component must hold an instance other than the catalog's default. A parameter set on
		// a shared instance would show on everything that uses it.
		EXPECT_NE(Instance, Harness->GetGameInstanceSubsystem<UHVCatalogSubsystem>()->DefaultWallMaterial);
	}
}

// Follows one wall by its id through deletion and undo. The restored wall is a new actor with a
// new widget, so after the undo everything is read through the looked-up actor and not through the
// first pointers.
TEST_F(FWallActorTest, DeletingAWallIsOneUndoStepAndUndoBringsItBackInPlace)
{
	// Registered before the deletion, because the undo needs it to build an actor from the record.
	RegisterWallFactory();
	UGUIWall* Wall = MakeWall(FVector2D(-100, 40), FVector2D(260, 40), 25.0f, EWallAlignmentMode::Inner);
	ASSERT_NE(Wall, nullptr);
	AWallDynamic* Actor = Wall->WallActor;
	const FString Id = Actor->GetInstanceUniqueId();
	Quiet();
	const int32 Steps = Undo()->GetUndoStack().Num();
	// Creating the wall has already left at least one step, so the deletion is measured against
	// that count.
	ASSERT_GE(Steps, 1);
	EXPECT_TRUE(Undo()->FindActorById(Id).GetObject() == Actor);

	Actor->DeleteObject();
	TickFrame();
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps + 1);
	EXPECT_FALSE(IsValid(Actor));
	EXPECT_EQ(Wall->GetParent(), nullptr);
	EXPECT_FALSE(Canvas()->RoomManager->Walls.Contains(Wall));
	EXPECT_EQ(Undo()->FindActorById(Id).GetObject(), nullptr);

	Controller()->Undo();
	TickFrame();
	AWallDynamic* Restored = Cast<AWallDynamic>(Undo()->FindActorById(Id).GetObject());
	ASSERT_NE(Restored, nullptr);
	ASSERT_NE(Restored->GUIWall, nullptr);
	EXPECT_EQ(Restored->GUIWall->StartPosition, FVector2D(-100, 40));
	EXPECT_EQ(Restored->GUIWall->EndPosition, FVector2D(260, 40));
	EXPECT_FLOAT_EQ(Restored->GUIWall->Thickness, 25.0f);
	EXPECT_EQ(Restored->GUIWall->AlignmentMode, EWallAlignmentMode::Inner);
	EXPECT_TRUE(Canvas()->RoomManager->Walls.Contains(Restored->GUIWall));
	// The undo used up the deletion's step, and making the wall again through the factory added
	// none.
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps);
}

// The points are compared with EXPECT_EQ and no tolerance: they must come back from the stored
// state. Calculating them back from the thickness could leave rounding errors on this slanted
// wall.
TEST_F(FWallActorTest, UndoingAThicknessChangeOfAnOuterWallRestoresBothPointsExactly)
{
	UGUIWall* Wall = MakeWall(FVector2D(10, 20), FVector2D(310, 120), 20.0f, EWallAlignmentMode::Outer);
	ASSERT_NE(Wall, nullptr);
	AWallDynamic* Actor = Wall->WallActor;
	Quiet();
	const FVector2D Start = Wall->StartPosition;
	const FVector2D End = Wall->EndPosition;
	// Taken before the change, because undo returns to the state held in the snapshot.
	Actor->RecordUndoSnapshot();
	Actor->SetWallThickness(45.0f);
	Quiet();
	// For an outer wall a new thickness moves the centre points. If they had not moved, the
	// comparison after the undo would prove nothing.
	ASSERT_NE(Wall->StartPosition, Start);
	Controller()->Undo();
	TickFrame();
	EXPECT_FLOAT_EQ(Wall->Thickness, 20.0f);
	EXPECT_EQ(Wall->StartPosition, Start);
	EXPECT_EQ(Wall->EndPosition, End);
	Quiet();
	// The actor's own place is checked only after another quiet period and with a small tolerance,
	// unlike the stored points.
	EXPECT_NEAR(Actor->GetActorLocation().X, Start.X, 1e-6);
	EXPECT_NEAR(Actor->GetActorLocation().Y, Start.Y, 1e-6);
}

// Edits a copy of a wall's own record and applies it to the same wall, so each difference seen
// afterwards comes from the edited fields.
TEST_F(FWallActorTest, ARecordRoundTripsAndRestoresSlotsWhenItsMeshKeyDiffersInLetterCase)
{
	GiveCatalogADefaultWallMaterial();
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_NE(Wall, nullptr);
	AWallDynamic* Actor = Wall->WallActor;
	FInstancedStruct Saved = Actor->ToSaveData();
	ASSERT_TRUE(Saved.GetPtr<FWallSaveData>() != nullptr);
	FWallSaveData Record = *Saved.GetPtr<FWallSaveData>();
	EXPECT_EQ(Record.InstanceUniqueId, Actor->GetInstanceUniqueId());
	EXPECT_TRUE(Record.ActorTransform.Equals(FTransform::Identity));
	EXPECT_EQ(Record.EndPosition, FVector2D(300, 0));
	ASSERT_EQ(Record.MeshData.Num(), 1);
	const FString Key = Record.MeshData.begin()->Key;
	EXPECT_EQ(Key, TEXT("DynamicMeshComponent"));

	FMeshMaterialSaveData Slots = Record.MeshData[Key];
	ASSERT_EQ(Slots.MaterialData.Num(), 6);
	// Only slot 2 gets a new colour, which makes it easy to tell that the stored slots were really
	// applied.
	Slots.MaterialData[2].Color = FLinearColor(0.2f, 0.4f, 0.6f, 1.0f);
	// A slot beyond the component's six is skipped.
	FMaterialSaveData Extra = Slots.MaterialData[0];
	Extra.MaterialIndex = 9;
	Slots.MaterialData.Add(Extra);
	Record.MeshData.Empty();
	// The map was emptied first, so the lower-case key is the only one present and the slots can
	// be found through it alone.
	Record.MeshData.Add(Key.ToLower(), Slots);
	Record.WallHeight = 250.0f;
	Actor->ApplySaveData(FInstancedStruct::Make(Record));
	const FMaterialTextureMap& Live = Actor->MeshToMaterialIndexTextureMap[Actor->GetDynamicMeshComponent()];
	EXPECT_EQ(Live.MaterialIndexToData[2].CurrentColor, FLinearColor(0.2f, 0.4f, 0.6f, 1.0f));
	EXPECT_FALSE(Live.MaterialIndexToData.Contains(9));
	// The height is read from the plan widget, so applying a record to the actor has to pass it on
	// to there.
	EXPECT_FLOAT_EQ(Wall->WallHeight, 250.0f);

	// A record of another type is ignored.
	FActorSaveData Other;
	Other.InstanceUniqueId = TEXT("SOMETHINGELSE");
	// Carries an id of its own. Had the wall accepted it as a plain actor record, that id would
	// have replaced the wall's.
	Actor->ApplySaveData(FInstancedStruct::Make(Other));
	EXPECT_NE(Actor->GetInstanceUniqueId(), TEXT("SOMETHINGELSE"));
}
