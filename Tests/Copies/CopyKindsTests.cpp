// Copies of lights, beams and doors: what each kind's copy takes from its source, and how the copies are undone.
#include "CopiesTestFixture.h"

#include "Actors/BaseLightActor.h"
#include "Actors/BeamDynamic.h"
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Components/DynamicMeshComponent.h"
#include "GUI/Drawings/GUIBeam.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/ReplicationManager.h"
#include "Managers/SelectionManager.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"

namespace
{
/** Slot 0 of the beam's body shows a dynamic instance of a new parent material, with its slot record. */
UMaterialInstanceDynamic* PaintFirstSlot(ABeamDynamic* Beam)
{
	// A null beam and a beam without a mesh both give null, so callers need only the one ASSERT_NE
	// on the result.
	UDynamicMeshComponent* Mesh = Beam ? Beam->GetDynamicMeshComponent() : nullptr;
	if (!Mesh)
	{
		return nullptr;
	}
	// The parent is created for this call alone, so a copy whose GetParent() matches it must have
	// taken it from this beam.
	UMaterialInstanceDynamic* Painted = UMaterialInstanceDynamic::Create(NewObject<UMaterial>(Beam), Beam);
	Mesh->SetMaterial(0, Painted);
	// The tests later fetch this record with FindChecked, which halts the run when the key is
	// absent, so it has to be added here.
	Beam->MeshToMaterialIndexTextureMap.FindOrAdd(Mesh).MaterialIndexToData.FindOrAdd(0);
	// Reading the slot back turns a mesh that did not take the material into a null result, which
	// ends the calling test early.
	return Mesh->GetMaterial(0) == Painted ? Painted : nullptr;
}
} // namespace

TEST_F(FCopiesTest, UndoRemovesLightCopiesOneByOneAndRedoBringsThemBack)
{
	for (const TCHAR* Kind : {TEXT("Point"), TEXT("Spot"), TEXT("Rect")})
	{
		SCOPED_TRACE(FStringToUTF8(Kind));
		// All three kinds share one fixture, and a pass ends with three lights after its redos.
		// Without this clearing the next kind would count six lights instead of three.
		for (ABaseLightActor* Old : Live<ABaseLightActor>())
		{
			Old->Destroy();
		}
		ABaseLightActor* Light = SpawnLight(Kind, FVector(0.0, 0.0, 200.0));
		ASSERT_NE(Light, nullptr);
		Quiet();
		// The baseline is read after the spawn and before the drag, so the later comparison counts
		// only what the drag and the array add.
		const int32 Steps = Undo()->GetNumUndoSteps();
		ShiftDragTo(Light, FVector(100.0, 0.0, 200.0));
		ASSERT_NE(Copies()->ActiveReplicationMenu, nullptr);
		// The 3 counts the whole row, the dragged light included. The drag from x 0 to 100 sets a
		// spacing of 100: one copy stands at the start, the dragged light at 100 and the further
		// copy at 200.
		Copies()->ApplyLinear(3, false);
		Quiet();
		TArray<ABaseLightActor*> Lights = Live<ABaseLightActor>();
		ASSERT_EQ(Lights.Num(), 3);
		for (const ABaseLightActor* Each : Lights)
		{
			EXPECT_EQ(Each->GetClass(), Light->GetClass());
		}
		EXPECT_NE(Controller()->SelectionManager->FindGroupOf(Light), nullptr) << "lights of an array form a group";
		// Three lights make only two steps because the dragged one already existed. Neither its
		// move nor the grouping adds a step of its own.
		EXPECT_EQ(Undo()->GetNumUndoSteps(), Steps + 2) << "the anchor and the further copy, each once";

		Controller()->Undo();
		Lights = Live<ABaseLightActor>();
		ASSERT_EQ(Lights.Num(), 2);
		for (const ABaseLightActor* Each : Lights)
		{
			// The limit of 150 lies halfway between the dragged light at 100 and the outer copy at
			// 200, so the check fails if the outer copy is still there.
			EXPECT_LT(Each->GetActorLocation().X, 150.0) << "the copy furthest out went first";
		}
		Controller()->Undo();
		Lights = Live<ABaseLightActor>();
		ASSERT_EQ(Lights.Num(), 1);
		EXPECT_EQ(Lights[0], Light) << "the dragged light stays";

		// Two undos take two redos. Only the number of lights is compared, so the test does not
		// demand that the very same actors return.
		Controller()->Redo();
		Controller()->Redo();
		EXPECT_EQ(Live<ABaseLightActor>().Num(), 3);
	}
}

TEST_F(FCopiesTest, BeamCopiesTakeTheSourcesSizeAndMaterialsAndAreRecordedAtOnce)
{
	ABeamDynamic* Beam = MakeBeam(EBeamType::Beam, FVector2D(0, 0));
	ASSERT_NE(Beam, nullptr);
	// Length, width and height all differ, so a copy that mixed up two of them would fail.
	Beam->GUIBeam->SetBeamProperties(EBeamType::Beam, 150.0f, 30.0f, 45.0f);
	UDynamicMeshComponent* Mesh = Beam->GetDynamicMeshComponent();
	ASSERT_NE(Mesh, nullptr);
	UMaterialInstanceDynamic* Painted = PaintFirstSlot(Beam);
	ASSERT_NE(Painted, nullptr);
	const FLinearColor Red(0.8f, 0.1f, 0.1f, 1.0f);
	Painted->SetVectorParameterValue(TEXT("BaseColor"), Red);
	// The colour is held twice, as a parameter of the instance and in the slot record. Both are
	// set here because the copies are checked for each separately.
	Beam->MeshToMaterialIndexTextureMap.FindChecked(Mesh).MaterialIndexToData.FindChecked(0).CurrentColor = Red;
	Beam->SetSelected(false);
	Quiet();
	const int32 Steps = Undo()->GetNumUndoSteps();

	ShiftDragTo(Beam, Beam->GetActorLocation() + FVector(0.0, 200.0, 0.0));
	ASSERT_NE(Copies()->ActiveReplicationMenu, nullptr);
	Copies()->ApplyLinear(3, false);
	Quiet();
	TArray<ABeamDynamic*> Beams = Live<ABeamDynamic>();
	ASSERT_EQ(Beams.Num(), 3);
	TArray<double> Ys;
	for (ABeamDynamic* Each : Beams)
	{
		Ys.Add(Each->GetActorLocation().Y);
		// The source is skipped because its slot shows Painted itself, which would fail the check
		// for a separate instance.
		if (Each == Beam)
		{
			continue;
		}
		ASSERT_NE(Each->GUIBeam, nullptr);
		EXPECT_EQ(Each->GUIBeam->BeamType, EBeamType::Beam);
		EXPECT_FLOAT_EQ(Each->GUIBeam->Length, 150.0f);
		EXPECT_FLOAT_EQ(Each->GUIBeam->Width, 30.0f);
		EXPECT_FLOAT_EQ(Each->GUIBeam->Height, 45.0f);
		EXPECT_FALSE(Each->GUIBeam->bIsSelected);
		UDynamicMeshComponent* CopyMesh = Each->GetDynamicMeshComponent();
		UMaterialInstanceDynamic* CopyMaterial = CopyMesh ? Cast<UMaterialInstanceDynamic>(CopyMesh->GetMaterial(0)) : nullptr;
		ASSERT_NE(CopyMaterial, nullptr);
		EXPECT_NE(CopyMaterial, Painted) << "a copy gets its own instance";
		EXPECT_EQ(CopyMaterial->GetParent(), Painted->GetParent());
		EXPECT_EQ(CopyMaterial->K2_GetVectorParameterValue(TEXT("BaseColor")), Red);
		// The record is looked up under the copy's own mesh. One still filed under the source's
		// mesh would not be found.
		const FMaterialTextureMap* Slots = Each->MeshToMaterialIndexTextureMap.Find(CopyMesh);
		ASSERT_NE(Slots, nullptr);
		ASSERT_TRUE(Slots->MaterialIndexToData.Contains(0));
		EXPECT_EQ(Slots->MaterialIndexToData.FindChecked(0).CurrentColor, Red);
	}
	// Sorting makes the position checks independent of the order in which Live returns the beams.
	// A drag of 200 gives 0, 200 and 400.
	Ys.Sort();
	ASSERT_EQ(Ys.Num(), 3);
	EXPECT_NEAR(Ys[0], 0.0, 0.1);
	EXPECT_NEAR(Ys[1], 200.0, 0.1);
	EXPECT_NEAR(Ys[2], 400.0, 0.1);
	EXPECT_NE(Controller()->SelectionManager->FindGroupOf(Beam), nullptr) << "beams of an array form a group";
	EXPECT_EQ(Undo()->GetNumUndoSteps(), Steps + 2) << "each beam copy is one creation step";

	Controller()->Undo();
	Controller()->Undo();
	Beams = Live<ABeamDynamic>();
	ASSERT_EQ(Beams.Num(), 1);
	EXPECT_EQ(Beams[0], Beam);
}

TEST_F(FCopiesTest, CopyingMaterialSlotsKeepsPlainMaterialsAndReplacesRecordsOfTheSameSlot)
{
	ABeamDynamic* Source = MakeBeam(EBeamType::Column, FVector2D(0, 0));
	ABeamDynamic* Target = MakeBeam(EBeamType::Column, FVector2D(300, 0));
	ASSERT_TRUE(Source && Target);
	UDynamicMeshComponent* SourceMesh = Source->GetDynamicMeshComponent();
	UDynamicMeshComponent* TargetMesh = Target->GetDynamicMeshComponent();
	ASSERT_TRUE(SourceMesh && TargetMesh);
	UMaterialInstanceDynamic* Dynamic = PaintFirstSlot(Source);
	ASSERT_NE(Dynamic, nullptr);
	Dynamic->SetScalarParameterValue(TEXT("Roughness"), 0.25f);
	// Slot 1 shows the plain parent material: the copy shows the very same one.
	UMaterialInterface* Plain = Dynamic->GetParent();
	ASSERT_NE(Plain, nullptr);
	SourceMesh->SetMaterial(1, Plain);
	// This reference points into the source's outer map, so it stays valid only while no further
	// mesh is added there. Adding slots to the inner map does not move it.
	FMaterialTextureMap& SourceSlots = Source->MeshToMaterialIndexTextureMap.FindChecked(SourceMesh);
	SourceSlots.MaterialIndexToData.FindOrAdd(1).MaterialId = TEXT("oak");
	SourceSlots.MaterialIndexToData.FindChecked(0).CurrentRoughness = 0.25f;
	// The target starts with a different record for slot 1, so the copy has to overwrite it, while
	// the record for slot 0 comes from the source.
	Target->MeshToMaterialIndexTextureMap.FindOrAdd(TargetMesh).MaterialIndexToData.FindOrAdd(1).MaterialId = TEXT("marble");

	Target->CopyMaterialSlotsFrom(Source);
	EXPECT_EQ(TargetMesh->GetMaterial(1), Plain);
	UMaterialInstanceDynamic* Copied = Cast<UMaterialInstanceDynamic>(TargetMesh->GetMaterial(0));
	ASSERT_NE(Copied, nullptr);
	EXPECT_NE(Copied, Dynamic);
	// The new instance hangs directly on the plain parent, not on the source's instance, so later
	// changes to that instance do not reach it by inheritance.
	EXPECT_EQ(Copied->GetParent(), Plain);
	EXPECT_FLOAT_EQ(Copied->K2_GetScalarParameterValue(TEXT("Roughness")), 0.25f) << "with the source's overrides";
	const FMaterialTextureMap& TargetSlots = Target->MeshToMaterialIndexTextureMap.FindChecked(TargetMesh);
	EXPECT_EQ(TargetSlots.MaterialIndexToData.FindChecked(1).MaterialId, TEXT("oak")) << "the record of the same slot is replaced";
	EXPECT_FLOAT_EQ(TargetSlots.MaterialIndexToData.FindChecked(0).CurrentRoughness, 0.25f);

	// Nothing changes when a beam is given itself or nothing.
	Target->CopyMaterialSlotsFrom(nullptr);
	Target->CopyMaterialSlotsFrom(Target);
	// Comparing the pointer shows more than comparing values: a copy from itself that rebuilt an
	// equal instance would fail here.
	EXPECT_EQ(TargetMesh->GetMaterial(0), Copied);
}

TEST_F(FCopiesTest, ADoorCopiedAlongItsWallHangsOnTheSameWall)
{
	UGUIWall* WallWidget = MakeWall(FVector2D(0, 0), FVector2D(800, 0));
	ASSERT_NE(WallWidget, nullptr);
	AWallDynamic* Wall = WallWidget->WallActor;
	ASSERT_NE(Wall, nullptr);
	AWallPlaceableActor* Door = PlaceOpening(EPlaceableTypes::InDoor, WallWidget, 150.0f);
	ASSERT_NE(Door, nullptr);
	ASSERT_EQ(Door->OwnerWall, Wall);
	Door->SetSelected(false);
	const FTransform WallTransform = Wall->GetActorTransform();
	// The start is kept before the slide, since the door itself moves and a copy is later expected
	// at this place.
	const FVector Start = Door->GetActorLocation();
	const FVector Along = WallTransform.GetUnitAxis(EAxis::X);
	Quiet();
	const int32 Steps = Undo()->GetNumUndoSteps();

	// The door slides along its wall as its plan symbol moves it.
	Copies()->OnShiftPressed();
	Controller()->OnActorDragStateChanged(Door, true);
	// The door goes from 150 to 350 along the wall, which is the shift of 200 checked below and
	// the spacing of the array.
	Door->GUIPlaceable->UpdateWallPosition(350.0f);
	Controller()->OnActorDragStateChanged(Door, false);
	Copies()->OnShiftReleased();
	ASSERT_NEAR(FVector::Dist(Door->GetActorLocation(), Start + Along * 200.0), 0.0, 0.5);
	ASSERT_NE(Copies()->ActiveReplicationMenu, nullptr);
	Copies()->ApplyLinear(3, false);
	Quiet();
	TArray<AWallPlaceableActor*> Doors = Live<AWallPlaceableActor>();
	ASSERT_EQ(Doors.Num(), 3);
	int32 Found = 0;
	for (AWallPlaceableActor* Each : Doors)
	{
		if (Each == Door)
		{
			continue;
		}
		// Positions are compared in the wall's space, where X runs along the wall, so the checks
		// do not depend on how the wall lies in the world.
		const FVector Local = WallTransform.InverseTransformPosition(Each->GetActorLocation());
		const FVector Expected = WallTransform.InverseTransformPosition(Start);
		const double Offset = Local.X - Expected.X;
		// With a spacing of 200 the dragged door stands at 200 and its copies at 0 and 400. Either
		// offset is accepted, as the order of the doors is not fixed.
		EXPECT_TRUE(FMath::IsNearlyEqual(Offset, 0.0, 0.5) || FMath::IsNearlyEqual(Offset, 400.0, 0.5)) << Offset;
		EXPECT_NEAR(Local.Y, Expected.Y, 0.5);
		EXPECT_NEAR(Local.Z, Expected.Z, 0.5);
		EXPECT_EQ(Each->OwnerWall, Wall);
		EXPECT_EQ(Each->GetAttachParentActor(), Wall);
		EXPECT_TRUE(Wall->PlacedPlaceables.Contains(Each));
		// The root is attached to the wall, so its relative X has to agree with the X worked out
		// from the world position.
		EXPECT_NEAR(Each->GetRootComponent()->GetRelativeLocation().X, Local.X, 0.5);
		UGUIPlaceable* Widget = Each->GUIPlaceable;
		ASSERT_NE(Widget, nullptr);
		EXPECT_TRUE(Widget->bIsAttached);
		EXPECT_EQ(Widget->OwnerWall, WallWidget);
		EXPECT_NEAR(Widget->GetWallPosition(), Local.X, 0.5) << "the plan symbol stands where the door does";
		EXPECT_FALSE(Widget->GetSelected());
		++Found;
	}
	// Two copies checked out of three doors also proves that the dragged door is still one of
	// them.
	EXPECT_EQ(Found, 2);
	EXPECT_EQ(Controller()->SelectionManager->FindGroupOf(Door), nullptr) << "doors are not grouped";
	EXPECT_EQ(Undo()->GetNumUndoSteps(), Steps + 2) << "each door copy once";

	Controller()->Undo();
	Controller()->Undo();
	EXPECT_EQ(Live<AWallPlaceableActor>().Num(), 1);
	EXPECT_EQ(Wall->PlacedPlaceables.Num(), 1) << "the wall lets the undone copies go";
}

TEST_F(FCopiesTest, ADoorOnNoWallKeepsThePlaceItsDuplicateGaveIt)
{
	AWallPlaceableActor* Door = Cast<AWallPlaceableActor>(Controller()->SpawnWallPlaceable(EPlaceableTypes::InDoor, FString(), FTransform(FVector(50.0, 60.0, 0.0)), FString(), true));
	ASSERT_NE(Door, nullptr);
	AActor* Copy = Copies()->SpawnReplica(Door, FTransform(FVector(500.0, 0.0, 0.0)));
	ASSERT_NE(Copy, nullptr);
	// The replica is asked for at x 500, yet it has to stand where the door does: without a wall
	// the given transform does not move it.
	EXPECT_NEAR(FVector::Dist(Copy->GetActorLocation(), Door->GetActorLocation()), 0.0, 0.1);
	EXPECT_EQ(Copy->GetAttachParentActor(), nullptr);
}
