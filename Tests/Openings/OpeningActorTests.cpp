/*
 * Checks opening actors together with the walls they cut, in a running editor world. The tests
 * make a wall, put openings on it through the fixture, change the actors and then read their scale
 * and flags, the wall's list of openings, its mesh or the undo stack. PassesThrough probes a hole
 * with a ray, and WallVolume measures how much material is left. Where a test changes an actor
 * directly, TickFrame or Quiet comes before it reads rebuild counts, undo steps or overlap marks,
 * because these settle later.
 */
#include "Actors/SaveData/WallPlaceableSaveData.h"
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Components/DynamicMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "GeometryScript/MeshQueryFunctions.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "OpeningsTestFixture.h"

namespace
{
/** Whether a ray across the wall at a point of its plan line and a height passes without touching the wall. */
bool PassesThrough(UWorld* World, const AWallDynamic* Wall, double AlongWall, double Height)
{
	const FTransform WallTransform = Wall->GetActorTransform();
	// The end points are given in the wall's own frame (X along it, Y across, Z up) and then
	// transformed, so the probe also fits a wall that is turned or moved. From -100 to 100 it
	// crosses both faces of the walls used here.
	const FVector Start = WallTransform.TransformPosition(FVector(AlongWall, -100.0, Height));
	const FVector End = WallTransform.TransformPosition(FVector(AlongWall, 100.0, Height));
	// The door's own leaf stands in the hole; only the wall counts.
	FCollisionQueryParams Params;
	// Openings are skipped throughout the world, so a neighbour's leaf cannot block the ray
	// either.
	for (TActorIterator<AWallPlaceableActor> It(World); It; ++It)
	{
		Params.AddIgnoredActor(*It);
	}
	FHitResult Hit;
	// Whatever else blocks the visibility channel counts as a hit, so true means that the whole
	// path is clear.
	return !World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility, Params);
}

double WallVolume(const AWallDynamic* Wall)
{
	double Area = 0.0;
	double Volume = 0.0;
	// The call fills in both results. A volume has meaning for a closed surface, which is why the
	// hole test checks the mesh for that before it compares volumes.
	UE::GeometryScript::GetMeshVolumeArea(Wall->GetDynamicMeshComponent()->GetDynamicMesh()->GetMeshRef(), Area, Volume);
	return Volume;
}
} // namespace

TEST_F(FOpeningsTest, AnOpeningIsNeverWiderThanItsWallNorDeeperThanItOrItsModel)
{
	struct FFitCase
	{
		EPlaceableTypes Type;
		float WallLength;
		float WallThickness;
		FVector Scale;
	};
	// The door model is 120 wide, so a wall of 100 scales it to 100/120. The window model is 30
	// deep: a wall of 20 shrinks it to 20/30, while a wall of 40 leaves it at 1, since a model is
	// not stretched to fill a thicker wall.
	const FFitCase Cases[] = {
		{EPlaceableTypes::InDoor, 100.0f, 20.0f, FVector(100.0 / 120.0, 1.0, 1.0)},
		{EPlaceableTypes::InDoor, 300.0f, 20.0f, FVector(1.0, 1.0, 1.0)},
		{EPlaceableTypes::Window, 300.0f, 20.0f, FVector(1.0, 2.0 / 3.0, 1.0)},
		{EPlaceableTypes::Window, 300.0f, 40.0f, FVector(1.0, 1.0, 1.0)},
	};
	double Y = 0.0;
	for (const FFitCase& Case : Cases)
	{
		UGUIWall* Wall = MakeWall(FVector2D(0, Y), FVector2D(Case.WallLength, Y), Case.WallThickness);
		// The walls of earlier cases stay in the plan, so they are laid 500 apart to keep them and
		// their openings from meeting.
		Y += 500.0;
		ASSERT_NE(Wall, nullptr);
		AWallPlaceableActor* Opening = PlaceOpening(Case.Type, Wall, Case.WallLength * 0.5f);
		ASSERT_NE(Opening, nullptr);
		const FString Row = FString::Printf(TEXT("kind %d in %.0f x %.0f"), int32(Case.Type), Case.WallLength, Case.WallThickness);
		EXPECT_TRUE(Opening->GetActorRelativeScale3D().Equals(Case.Scale, 1e-4)) << TCHAR_TO_UTF8(*Row) << " " << TCHAR_TO_UTF8(*Opening->GetActorRelativeScale3D().ToString());
		EXPECT_EQ(Opening->OwnerWall, Wall->WallActor) << TCHAR_TO_UTF8(*Row);
		EXPECT_EQ(Wall->WallActor->PlacedPlaceables.Num(), 1) << TCHAR_TO_UTF8(*Row);
		// The hole is always 5 cm deeper than the wall.
		const FBox Hole = Opening->GetObjectBounds();
		// The hole follows the wall and not the scale of the model: on a wall of 20 it is 25 deep
		// both for the door at depth scale 1 and for the window at 2/3.
		EXPECT_NEAR(Hole.GetSize().Y, Case.WallThickness + 5.0, 0.05) << TCHAR_TO_UTF8(*Row);
		// The last factor turns the door's 120 into the window model's 100. The first case gives
		// 120 x 100/120 = 100, the full length of its wall.
		EXPECT_NEAR(Opening->GUIPlaceable->PlaceableWidth, 120.0 * Case.Scale.X * (Case.Type == EPlaceableTypes::Window ? 100.0 / 120.0 : 1.0), 0.05) << TCHAR_TO_UTF8(*Row);
	}
}

TEST_F(FOpeningsTest, TheRebuiltWallHasAClosedHoleThroughBothFaces)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_NE(Wall, nullptr);
	AWallDynamic* Actor = Wall->WallActor;
	// Measured before the door is placed, as the solid wall to compare with.
	const double Solid = WallVolume(Actor);
	ASSERT_NE(PlaceOpening(EPlaceableTypes::InDoor, Wall, 150.0f), nullptr);
	const UE::Geometry::FDynamicMesh3& Mesh = Actor->GetDynamicMeshComponent()->GetDynamicMesh()->GetMeshRef();
	EXPECT_TRUE(UE::GeometryScript::GetIsClosedMesh(Mesh));
	// The door takes 120 x 20 x 200 = 480000 out of the wall. The extra depth of the hole lies
	// outside the wall and so removes nothing more.
	EXPECT_NEAR(WallVolume(Actor), Solid - 120.0 * 20.0 * 200.0, 10.0);
	UWorld* World = Harness->GetWorld();
	// The hole runs from 90 to 210 along the wall and up to 200. The probe at 40 is beside it, and
	// the one at 250 is above it but still below the wall's top at 280.
	EXPECT_TRUE(PassesThrough(World, Actor, 150.0, 100.0)) << "the door's hole";
	EXPECT_FALSE(PassesThrough(World, Actor, 40.0, 100.0)) << "beside the door";
	EXPECT_FALSE(PassesThrough(World, Actor, 150.0, 250.0)) << "above the door";
}

TEST_F(FOpeningsTest, ADraggedDoorStandsOnTheFloorAndAWindowKeepsItsClampedHeight)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(600, 0));
	ASSERT_NE(Wall, nullptr);
	AWallPlaceableActor* Door = PlaceOpening(EPlaceableTypes::InDoor, Wall, 100.0f);
	AWallPlaceableActor* Window = PlaceOpening(EPlaceableTypes::Window, Wall, 450.0f);
	ASSERT_NE(Door, nullptr);
	ASSERT_NE(Window, nullptr);
	struct FRayCase
	{
		double Height;
		double DoorX;
		double WindowX;
		double WindowZ;
	};
	// Each ray meets solid wall beside the current holes. The window's bottom is the height under the mouse less
	// half its 120, never below 0 nor above 280 - 120.
	const FRayCase Cases[] = {{10.0, 180.0, 450.0, 0.0}, {150.0, 60.0, 380.0, 90.0}, {270.0, 180.0, 450.0, 160.0}};
	for (const FRayCase& Case : Cases)
	{
		// Both rays start 200 in front of the wall and run straight at it, so they meet it at
		// their own X and height. For the window, 10 - 60 = -50 is raised to 0, 150 - 60 = 90
		// stands, and 270 - 60 = 210 is lowered to 160.
		Door->PlaceAlongTrace(FVector(Case.DoorX, -200.0, Case.Height), FVector(0.0, 1.0, 0.0));
		Window->PlaceAlongTrace(FVector(Case.WindowX, -200.0, Case.Height), FVector(0.0, 1.0, 0.0));
		// The wall has to be rebuilt around the new places before the next rays are cast, or they
		// would meet the old holes.
		Quiet();
		EXPECT_NEAR(Door->GetRootComponent()->GetRelativeLocation().X, Case.DoorX, 0.01) << Case.Height;
		EXPECT_NEAR(Door->GetRootComponent()->GetRelativeLocation().Z, 0.0, 0.01) << Case.Height;
		EXPECT_NEAR(Window->GetRootComponent()->GetRelativeLocation().Z, Case.WindowZ, 0.01) << Case.Height;
	}
	// Typing a height for a door changes nothing: doors always stand on the floor.
	Door->SetNewZLocation(50.0f);
	EXPECT_NEAR(Door->GetActorLocation().Z, 0.0, 0.01);
	Window->SetNewZLocation(50.0f);
	EXPECT_NEAR(Window->GetActorLocation().Z, 50.0, 0.01);
}

TEST_F(FOpeningsTest, AWidthWithinHalfAHundredthRecordsNothing)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	ASSERT_NE(Wall, nullptr);
	AWallPlaceableActor* Door = PlaceOpening(EPlaceableTypes::InDoor, Wall, 200.0f);
	ASSERT_NE(Door, nullptr);
	// Lets the step of the placement itself reach the stack before the steps are counted.
	Quiet();
	const int32 Steps = Undo()->GetUndoStack().Num();
	const FVector Scale = Door->GetActorScale3D();
	// Both widths are 0.005 away from the current 120. The second call still compares with 120
	// because the first one must not have been applied.
	Door->SetNewWidth(120.005f);
	Door->SetNewWidth(119.995f);
	// Asked before Quiet, while a snapshot requested by the two calls would still be waiting.
	EXPECT_FALSE(Undo()->IsSnapshotPending());
	Quiet();
	// The tolerance of 0 demands the identical scale; even a tiny rescale would fail.
	EXPECT_TRUE(Door->GetActorScale3D().Equals(Scale, 0.0));
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps);
	Door->SetNewWidth(90.0f);
	Quiet();
	// 90 / 120 = 0.75, taken from the model's width and not from the previous scale.
	EXPECT_NEAR(Door->GetActorScale3D().X, 0.75, 1e-5);
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps + 1);
	EXPECT_NEAR(Door->GUIPlaceable->PlaceableWidth, 90.0f, 0.01);
}

TEST_F(FOpeningsTest, MirroringTwiceRestoresScaleAndFlagsAndRebuildsTheWallEachTime)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	ASSERT_NE(Wall, nullptr);
	AWallPlaceableActor* Door = PlaceOpening(EPlaceableTypes::InDoor, Wall, 200.0f);
	ASSERT_NE(Door, nullptr);
	const FVector Scale = Door->GetActorScale3D();
	int32 Rebuilds = Wall->WallActor->GetRebuildCount();
	for (int32 Round = 1; Round <= 2; ++Round)
	{
		// Both flips happen before the wall gets to rebuild, and together they must cost one
		// rebuild, not two.
		Door->MirrorObject();
		Door->BackForthFlip();
		Quiet();
		EXPECT_EQ(Wall->WallActor->GetRebuildCount(), Rebuilds + 1) << Round;
		Rebuilds = Wall->WallActor->GetRebuildCount();
		// The first round sets both flags and the second clears them again.
		EXPECT_EQ(Door->bIsMirrored, Round == 1);
		EXPECT_EQ(Door->bIsBackForth, Round == 1);
	}
	// The comparison keeps the sign of each axis, so a scale left negative after the second round
	// would fail.
	EXPECT_TRUE(Door->GetActorScale3D().Equals(Scale, 1e-6));
}

TEST_F(FOpeningsTest, ACopyHasTheSameKindModelAndMaterialsNoWallAndANewId)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	ASSERT_NE(Wall, nullptr);
	AWallPlaceableActor* Door = PlaceOpening(EPlaceableTypes::InDoor, Wall, 200.0f);
	ASSERT_NE(Door, nullptr);
	AWallPlaceableActor* Copy = Cast<AWallPlaceableActor>(Door->DuplicateActor());
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->PlaceableType, EPlaceableTypes::InDoor);
	EXPECT_EQ(Copy->ModelId, Door->ModelId);
	EXPECT_EQ(Copy->OwnerWall, nullptr);
	EXPECT_FALSE(Copy->GetInstanceUniqueId().IsEmpty());
	EXPECT_NE(Copy->GetInstanceUniqueId(), Door->GetInstanceUniqueId());
	// The copy must not slip into the list of the wall its source stands on.
	EXPECT_EQ(Wall->WallActor->PlacedPlaceables.Num(), 1);
	const TArray<UStaticMeshComponent*> Source = Door->GetModelMeshComponents();
	const TArray<UStaticMeshComponent*> Target = Copy->GetModelMeshComponents();
	ASSERT_EQ(Source.Num(), Target.Num());
	// Parts are paired by index, which relies on both actors listing the parts of the model in the
	// same order.
	for (int32 Index = 0; Index < Source.Num(); ++Index)
	{
		const FMaterialTextureMap* From = Door->MeshToMaterialIndexTextureMap.Find(TObjectPtr<UMeshComponent>(Source[Index]));
		const FMaterialTextureMap* To = Copy->MeshToMaterialIndexTextureMap.Find(TObjectPtr<UMeshComponent>(Target[Index]));
		ASSERT_TRUE(From && To);
		// This compares how many material slots are recorded for a part, not what they contain.
		EXPECT_EQ(From->MaterialIndexToData.Num(), To->MaterialIndexToData.Num());
	}
}

TEST_F(FOpeningsTest, MovingFromOneWallToAnotherListsItOnceOnTheNewWallAndRebuildsBoth)
{
	UGUIWall* WallA = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	UGUIWall* WallB = MakeWall(FVector2D(0, 300), FVector2D(400, 300));
	ASSERT_TRUE(WallA && WallB);
	AWallPlaceableActor* Door = PlaceOpening(EPlaceableTypes::InDoor, WallA, 200.0f);
	ASSERT_NE(Door, nullptr);
	const int32 RebuildsA = WallA->WallActor->GetRebuildCount();
	const int32 RebuildsB = WallB->WallActor->GetRebuildCount();
	Door->AttachToWall(WallB->WallActor, 150.0f);
	// The door is already on this wall, so the second call has to move it to 160 without listing
	// it twice.
	Door->AttachToWall(WallB->WallActor, 160.0f);
	Quiet();
	EXPECT_EQ(WallA->WallActor->PlacedPlaceables.Num(), 0);
	EXPECT_EQ(WallB->WallActor->PlacedPlaceables.Num(), 1);
	EXPECT_EQ(Door->OwnerWall, WallB->WallActor);
	EXPECT_EQ(Door->GetAttachParentActor(), WallB->WallActor);
	// The old wall has to rebuild too in order to close its hole, which the ray at 200 confirms
	// below. The exact number of rebuilds is left open.
	EXPECT_GT(WallA->WallActor->GetRebuildCount(), RebuildsA);
	EXPECT_GT(WallB->WallActor->GetRebuildCount(), RebuildsB);
	EXPECT_TRUE(PassesThrough(Harness->GetWorld(), WallB->WallActor, 160.0, 100.0));
	EXPECT_FALSE(PassesThrough(Harness->GetWorld(), WallA->WallActor, 200.0, 100.0));
	// Detaching leaves it where it stands, unturned and on no wall.
	const FVector Where = Door->GetActorLocation();
	// A null wall asks for detaching, and the position of 0 passed with it must not move the door.
	Door->AttachToWall(nullptr, 0.0f);
	EXPECT_EQ(Door->OwnerWall, nullptr);
	EXPECT_EQ(WallB->WallActor->PlacedPlaceables.Num(), 0);
	EXPECT_TRUE(Door->GetActorLocation().Equals(Where, 0.01));
	EXPECT_TRUE(Door->GetActorRotation().IsNearlyZero(1e-4));
}

TEST_F(FOpeningsTest, OverlappingCuttersMarkEveryOpeningInvolvedUntilAllPart)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(800, 0));
	ASSERT_NE(Wall, nullptr);
	AWallPlaceableActor* Left = PlaceOpening(EPlaceableTypes::InDoor, Wall, 100.0f);
	AWallPlaceableActor* Middle = PlaceOpening(EPlaceableTypes::InDoor, Wall, 400.0f);
	AWallPlaceableActor* Right = PlaceOpening(EPlaceableTypes::InDoor, Wall, 700.0f);
	ASSERT_TRUE(Left && Middle && Right);
	EXPECT_TRUE(Left->bIsPlacementValid && Middle->bIsPlacementValid && Right->bIsPlacementValid);
	// The middle door slides over both neighbours at once: it overlaps two, each of them one.
	Middle->UpdateRelativeTransform(400.0f, FVector(5.0, 1.0, 1.0));
	// The marks follow with the next frame and cannot be read straight after the move.
	TickFrame();
	EXPECT_FALSE(Middle->bIsPlacementValid);
	EXPECT_FALSE(Left->bIsPlacementValid);
	EXPECT_FALSE(Right->bIsPlacementValid);
	EXPECT_EQ(Middle->OverlappedPlaceables.Num(), 2);
	// Away from the right one only: the middle one stays invalid while it still overlaps the left.
	Middle->UpdateRelativeTransform(250.0f, FVector(2.0, 1.0, 1.0));
	TickFrame();
	EXPECT_TRUE(Right->bIsPlacementValid);
	EXPECT_FALSE(Middle->bIsPlacementValid);
	EXPECT_FALSE(Left->bIsPlacementValid);
	Middle->UpdateRelativeTransform(400.0f, FVector(1.0, 1.0, 1.0));
	TickFrame();
	EXPECT_TRUE(Left->bIsPlacementValid && Middle->bIsPlacementValid && Right->bIsPlacementValid);
	EXPECT_EQ(Middle->OverlappedPlaceables.Num(), 0);
}

TEST_F(FOpeningsTest, ARecordNamingNoWallRestoresAFreeModelAtItsSavedTransform)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	ASSERT_NE(Wall, nullptr);
	// The last entry serves as a marker: in its round the record is given the door's own id, which
	// belongs to an opening and not to a wall.
	const FString Ids[] = {FString(), TEXT("no-such-wall"), Wall->GetWallUniqueId()};
	for (const FString& Id : Ids)
	{
		AWallPlaceableActor* Door = SpawnOpening(EPlaceableTypes::InDoor);
		ASSERT_NE(Door, nullptr);
		FWallPlaceableSaveData Record;
		Record.InstanceUniqueId = FGuid::NewGuid().ToString();
		// The place is far from the wall at Y = 0. The negative X scale is the one sign of
		// mirroring set here, yet the door must end up with bIsMirrored. With no wall to fit into,
		// the scale has to survive unchanged.
		Record.ActorTransform = FTransform(FRotator::ZeroRotator, FVector(50, 600, 0), FVector(-0.5, 1, 1));
		Record.ModelId = TEXT("2");
		Record.PlaceableType = EPlaceableTypes::InDoor;
		// A record id that names the wall's widget rather than a wall restores free as well.
		Record.OwnerWallInstanceId = Id == Wall->GetWallUniqueId() ? Door->GetInstanceUniqueId() : Id;
		Door->ApplySaveData(FInstancedStruct::Make(Record));
		EXPECT_EQ(Door->OwnerWall, nullptr) << TCHAR_TO_UTF8(*Id);
		EXPECT_TRUE(Door->GetActorLocation().Equals(FVector(50, 600, 0), 0.01)) << TCHAR_TO_UTF8(*Id);
		EXPECT_TRUE(Door->GetActorScale3D().Equals(FVector(-0.5, 1, 1), 1e-4)) << TCHAR_TO_UTF8(*Id);
		EXPECT_TRUE(Door->bIsMirrored);
		EXPECT_EQ(Wall->WallActor->PlacedPlaceables.Num(), 0);
	}
}

TEST_F(FOpeningsTest, DeletingAWallWithTwoDoorsIsOneStepAndUndoBringsBackAllWithTheirHoles)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(500, 0));
	ASSERT_NE(Wall, nullptr);
	AWallPlaceableActor* First = PlaceOpening(EPlaceableTypes::InDoor, Wall, 120.0f);
	AWallPlaceableActor* Second = PlaceOpening(EPlaceableTypes::InDoor, Wall, 380.0f);
	ASSERT_TRUE(First && Second);
	// The deletion destroys the actors and the undo creates new ones, so ids are kept to find them
	// again. The old pointers must not be used after the deletion.
	const FString WallId = Wall->GetWallUniqueId();
	const FString FirstId = First->GetInstanceUniqueId();
	const FString SecondId = Second->GetInstanceUniqueId();
	Quiet();
	const int32 Steps = Undo()->GetUndoStack().Num();
	Wall->WallActor->DeleteObject();
	TickFrame();
	Quiet();
	// The wall and its two doors go in one step, so a single undo has to bring back the three of
	// them.
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps + 1);
	EXPECT_FALSE(Controller()->FindActorById(FirstId).GetObject());
	EXPECT_FALSE(Controller()->FindActorById(SecondId).GetObject());

	Undo()->Undo();
	TickFrame();
	Quiet();
	AWallDynamic* Restored = Cast<AWallDynamic>(Controller()->FindActorById(WallId).GetObject());
	AWallPlaceableActor* RestoredFirst = Cast<AWallPlaceableActor>(Controller()->FindActorById(FirstId).GetObject());
	AWallPlaceableActor* RestoredSecond = Cast<AWallPlaceableActor>(Controller()->FindActorById(SecondId).GetObject());
	ASSERT_NE(Restored, nullptr);
	ASSERT_TRUE(RestoredFirst && RestoredSecond);
	EXPECT_EQ(RestoredFirst->OwnerWall, Restored);
	EXPECT_EQ(RestoredSecond->OwnerWall, Restored);
	EXPECT_EQ(Restored->PlacedPlaceables.Num(), 2);
	EXPECT_NEAR(RestoredFirst->GetRootComponent()->GetRelativeLocation().X, 120.0, 0.05);
	EXPECT_TRUE(PassesThrough(Harness->GetWorld(), Restored, 120.0, 100.0));
	EXPECT_TRUE(PassesThrough(Harness->GetWorld(), Restored, 380.0, 100.0));
	// Solid wall between the doors, which cover 60 to 180 and 320 to 440, shows that the rays
	// above passed through holes and not through a wall without a mesh.
	EXPECT_FALSE(PassesThrough(Harness->GetWorld(), Restored, 250.0, 100.0));
}
