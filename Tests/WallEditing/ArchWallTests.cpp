// Arched walls: the arc and its limits, the curve handle and typed values, the joins at the arc's ends, the arched
// actor's arc, faces, holes and record, and its plan drawing against a reference image.
#include "ReferenceImage.h"
#include "Actors/ArchWallDynamic.h"
#include "Actors/SaveData/ArchWallSaveData.h"
#include "Actors/WallPlaceableActor.h"
#include "Components/DynamicMeshComponent.h"
#include "Components/EditableTextBox.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIMeasurement.h"
#include "GUI/Drawings/GUIWallHandle.h"
#include "GUI/Drawings/Wall/GUIArchWall.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Managers/RoomManager.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "SlateCairoRenderer.h"
#include "WallEditingTestFixture.h"
#include "WallEditingTestTypes.h"
#include "Widgets/SWindow.h"

#include <cstdlib>
#include <filesystem>

namespace
{
/** V - E + F of the closed mesh: 2 for a solid, 0 once a hole goes right through it. */
int32 EulerCharacteristic(const AWallDynamic* Wall)
{
	// A closed box gives 8 - 18 + 12 = 2, and each hole right through takes off 2, while a mere
	// recess leaves the value alone. The reading holds only for one connected, closed mesh: two
	// separate solids would add up to 4.
	const UE::Geometry::FDynamicMesh3& Mesh = Wall->DynamicMeshComponent->GetDynamicMesh()->GetMeshRef();
	return Mesh.VertexCount() - Mesh.EdgeCount() + Mesh.TriangleCount();
}

// Acts as a user typing into a measurement label and pressing Enter. Setting the text does not
// commit it, so the commit event is broadcast by hand.
void Commit(UGUIMeasurement* Label, const TCHAR* Text)
{
	// ASSERT leaves only this helper; the calling test carries on and fails at its own
	// expectations.
	ASSERT_TRUE(Label && Label->MeasurementText);
	Label->MeasurementText->SetText(FText::FromString(Text));
	Label->MeasurementText->OnTextCommitted.Broadcast(FText::FromString(Text), ETextCommit::OnEnter);
}

} // namespace

TEST_F(FWallEditingTest, TheCurveHeightIsClampedSnapsStraightAndFollowsTheHandleAndTypedValues)
{
	UGUIArchWall* Arch = MakeArch(FVector2D(0, 0), FVector2D(400, 0), 0.0f);
	ASSERT_NE(Arch, nullptr);
	ASSERT_NE(Cast<AArchWallDynamic>(Arch->WallActor), nullptr) << "an arch spawns the arched actor";

	struct FSetCase
	{
		const char* Row;
		float Asked;
		float CurveHeight;
		float Label;
	};
	// With a thickness of 20 the label is the height's size less 10, and not below 0: 189 reads
	// 179 and -10 reads 0. Snapping to straight is strict, so 9 becomes 0 while exactly 10 stays.
	// For this chord of 400 the limit of 189 is 200 - 10 - 1.
	const FSetCase SetCases[] = {
		{"beyond the limit", 500.0f, 189.0f, 179.0f},
		{"below minus the limit", -500.0f, -189.0f, 179.0f},
		{"inside half the thickness", 9.0f, 0.0f, 0.0f},
		{"at half the thickness", -10.0f, -10.0f, 0.0f},
		{"a bulge", 60.0f, 60.0f, 50.0f},
	};
	for (const FSetCase& Case : SetCases)
	{
		Arch->SetCurveHeight(Case.Asked);
		EXPECT_NEAR(Arch->CurveHeight, Case.CurveHeight, 1e-3) << Case.Row;
		EXPECT_NEAR(Arch->CurveHeightMeasurement->Measurement, Case.Label, 1e-3) << Case.Row;
	}

	// The handle: the pointer's distance from the chord, pushed out by half the thickness.
	struct FDragCase
	{
		const char* Row;
		float Distance;
		float CurveHeight;
		float Label;
	};
	// A pointer 30 away gives 30 + 10 = 40, and the label shows the pointer's 30 again. The dead
	// zone has to be judged on the raw distance: 1 + 10 = 11 would already pass the snap at half
	// the thickness. Hence the height jumps from 0 to 12 between the distances 1.5 and 2.
	const FDragCase DragCases[] = {
		{"1 from the chord", 1.0f, 0.0f, 0.0f},
		{"30 from the chord", 30.0f, 40.0f, 30.0f},
		{"30 on the other side", -30.0f, -40.0f, 30.0f},
		{"1.5 from the chord", 1.5f, 0.0f, 0.0f},
		{"2 from the chord", 2.0f, 12.0f, 2.0f},
	};
	for (const FDragCase& Case : DragCases)
	{
		Arch->OnCurveHandleDragged(FVector2D(200, Case.Distance));
		EXPECT_NEAR(Arch->CurveHeight, Case.CurveHeight, 1e-3) << Case.Row;
		EXPECT_NEAR(Arch->CurveHeightMeasurement->Measurement, Case.Label, 1e-3) << Case.Row;
	}

	// A typed height keeps the side of the bulge and is one undo step.
	Arch->SetCurveHeight(-50.0f);
	// Lets the change to -50 settle before the undo steps are counted, so that only the typed
	// value can add one.
	Quiet();
	const int32 Steps = Undo()->GetNumUndoSteps();
	// The typed number is the height of the centre line and carries no side; the sign comes from
	// the current -50. The result is -100, and the label then reads 100 - 10 = 90.
	Commit(Arch->CurveHeightMeasurement, TEXT("100"));
	Quiet();
	EXPECT_NEAR(Arch->CurveHeight, -100.0f, 1e-3);
	EXPECT_NEAR(Arch->CurveHeightMeasurement->Measurement, 90.0f, 1e-3);
	EXPECT_EQ(Undo()->GetNumUndoSteps(), Steps + 1);

	// Shortening the chord clamps the height to half the new chord less 1.
	Arch->SetCurveHeight(150.0f);
	// The height of 150 does not fit a chord of 100, so it drops to 50 - 1 = 49. Half the
	// thickness is not taken off here, unlike in the limit of 189 above.
	Commit(Arch->LengthMeasurement, TEXT("100"));
	EXPECT_NEAR(Arch->Length, 100.0f, 1e-3);
	EXPECT_NEAR(Arch->CurveHeight, 49.0f, 1e-3);
}

TEST_F(FWallEditingTest, ABendByTheCurveHandleIsOneUndoStep)
{
	UGUIArchWall* Arch = MakeArch(FVector2D(-200, 0), FVector2D(200, 0), 0.0f);
	ASSERT_NE(Arch, nullptr);
	Arch->WallActor->SetSelected(true);
	// The handle's cached geometry comes from a past layout, so frames have to run after the
	// selection before its position on screen can be read.
	TickFrame();
	TickFrame();
	const int32 Steps = Undo()->GetNumUndoSteps();
	const FGeometry& HandleGeometry = Arch->CurveHandle->GetCachedGeometry();
	const FVector2D HandleCentre = HandleGeometry.LocalToAbsolute(HandleGeometry.GetLocalSize() * 0.5);
	App().MoveMouse(HandleCentre);
	TickFrame();
	App().PressMouseButton(EKeys::LeftMouseButton);
	TickFrame();
	// Six moves end 60 from the chord, above its middle at (0, 0). Each one bends the arch, yet
	// the whole press, drag and release may add only one undo step.
	for (int32 Step = 1; Step <= 6; ++Step)
	{
		MoveTo(FVector2D(0, 10.0 * Step));
	}
	App().ReleaseMouseButton(EKeys::LeftMouseButton);
	TickFrame();
	Quiet();
	EXPECT_NEAR(Arch->CurveHeight, 70.0f, 1e-3) << "60 from the chord bends the centre line 70";
	EXPECT_EQ(Undo()->GetNumUndoSteps(), Steps + 1);
	Controller()->Undo();
	Quiet();
	// The wall is looked up again instead of using Arch, so the check holds whether undo edits the
	// wall or replaces it.
	const TArray<UGUIWallBase*> Walls = PlacedWalls();
	ASSERT_EQ(Walls.Num(), 1);
	UGUIArchWall* Restored = Cast<UGUIArchWall>(Walls[0]);
	ASSERT_NE(Restored, nullptr);
	EXPECT_NEAR(Restored->CurveHeight, 0.0f, 1e-3) << "undo takes the bend back";
}

TEST_F(FWallEditingTest, TheArcSamplesItsEndsAndApexAndTheRoomOutlineFollowsIt)
{
	UGUIArchWall* Arch = MakeArch(FVector2D(100, 50), FVector2D(100, 450), 100.0f);
	ASSERT_NE(Arch, nullptr);
	const TArray<FVector2D> Points = Arch->GetCurvePoints();
	// 32 segments give 33 points in the wall's own frame, where the chord runs along x from 0 to
	// 400 whatever its direction in the plan. The apex is the middle point, index 16.
	ASSERT_EQ(Points.Num(), 33);
	EXPECT_NEAR(Points[0].X, 0.0, 1e-3);
	EXPECT_NEAR(Points[0].Y, 0.0, 1e-3);
	EXPECT_NEAR(Points.Last().X, 400.0, 1e-3);
	EXPECT_NEAR(Points.Last().Y, 0.0, 1e-3);
	EXPECT_NEAR(Points[16].X, 200.0, 1e-3);
	EXPECT_NEAR(Points[16].Y, 100.0, 1e-3) << "the apex";
	// The minimum wins over this 4: 16 segments, 17 points, and the apex moves to index 8. The
	// setting stays for the rest of the test.
	Arch->ArcSegments = 4;
	EXPECT_EQ(Arch->GenerateArcPoints(0, 0, 0).Num(), 17) << "at least 16 segments";
	const TArray<FVector2D> Outer = Arch->GenerateArcPoints(10.0f, 0.0f, 0.0f);
	EXPECT_NEAR(Outer[8].Y, 110.0, 1e-3) << "a positive offset lies on the +y side";
	Arch->SetCurveHeight(-100.0f);
	// The offset keeps to +y instead of following the bulge: -100 + 10 = -90, which here lies
	// nearer the arc's centre.
	EXPECT_NEAR(Arch->GenerateArcPoints(10.0f, 0.0f, 0.0f)[8].Y, -90.0, 1e-3);
	Arch->SetCurveHeight(0.0f);
	EXPECT_EQ(Arch->GetCurvePoints().Num(), 2) << "a straight arch is its chord";

	// In a loop of walls the room outline runs along the arc: a wall running north bulges to the plan's -x.
	Arch->SetCurveHeight(100.0f);
	// These three walls run from the arch's end back to its start. The loop has four corners, so
	// more than four vertices means that points of the arc are included.
	MakeWall(FVector2D(100, 450), FVector2D(400, 450));
	MakeWall(FVector2D(400, 450), FVector2D(400, 50));
	MakeWall(FVector2D(400, 50), FVector2D(100, 50));
	const TArray<FRoomLoop> Loops = Canvas()->RoomManager->FindRoomLoops();
	ASSERT_EQ(Loops.Num(), 1);
	EXPECT_GT(Loops[0].Vertices.Num(), 4);
	bool bApex = false;
	for (const FVector2D& Vertex : Loops[0].Vertices)
	{
		// The chord's middle is (100, 250), and a bulge of 100 towards -x puts the apex at (0,
		// 250).
		bApex |= FVector2D::Distance(Vertex, FVector2D(0, 250)) < 1e-2;
	}
	EXPECT_TRUE(bApex) << "the outline passes the apex";
}

TEST_F(FWallEditingTest, ANeighbourNearlyAlongTheEndTangentGetsNoJoinAndOthersAreLimitedToTheThickerWall)
{
	UGUIArchWall* Arch = MakeArch(FVector2D(0, 0), FVector2D(400, 0), 100.0f);
	ASSERT_NE(Arch, nullptr);
	// Chord 400, height 100: radius 250, centre (200, -150); the end tangent points (0.6, -0.8).
	const FVector2D Tangent = Arch->GetArcTangent(false, true);
	// The radius to the end is (400, 0) - (200, -150) = (200, 150); its perpendicular (150, -200)
	// divided by 250 gives this direction.
	EXPECT_NEAR(Tangent.X, 0.6, 1e-4);
	EXPECT_NEAR(Tangent.Y, -0.8, 1e-4);
	EXPECT_NEAR(Arch->ComputeEndJoinOffset(false, false, 100.0f), 100.0f, 1e-4) << "a free end keeps the value";

	struct FCase
	{
		const char* Row;
		double Degrees;
		float Value;
		float Expected;
	};
	// The limit is the full thickness of the thicker wall, here the neighbour's 30 against the
	// arch's 20. It caps the size and keeps the sign, so -12 passes unchanged. A neighbour close
	// to the tangent's line in either direction gets 0: 172 degrees is only 8 from pointing
	// straight back.
	const FCase Cases[] = {
		{"10 degrees off the tangent", 10.0, 100.0f, 0.0f},
		{"20 degrees off the tangent", 20.0, 100.0f, 30.0f},
		{"90 degrees", 90.0, 100.0f, 30.0f},
		{"90 degrees, within the limit", 90.0, -12.0f, -12.0f},
		{"172 degrees, back along the arc", 172.0, 100.0f, 0.0f},
	};
	for (const FCase& Case : Cases)
	{
		const double Radians = FMath::DegreesToRadians(Case.Degrees);
		// Turns the tangent counter-clockwise. For 90 degrees (0.6, -0.8) becomes (0.8, 0.6), so
		// that neighbour runs from (400, 0) to (640, 180).
		const FVector2D Direction(Tangent.X * FMath::Cos(Radians) - Tangent.Y * FMath::Sin(Radians), Tangent.X * FMath::Sin(Radians) + Tangent.Y * FMath::Cos(Radians));
		UGUIWall* Neighbour = MakeWall(FVector2D(400, 0), FVector2D(400, 0) + Direction * 300.0, 30.0f);
		ASSERT_NE(Neighbour, nullptr);
		ASSERT_TRUE(Arch->RightHandle->bIsConnected) << Case.Row;
		EXPECT_NEAR(Arch->ComputeEndJoinOffset(false, false, Case.Value), Case.Expected, 1e-3) << Case.Row;
		// Each row needs the joint to itself; a neighbour left behind would still be connected at
		// (400, 0) when the next one is made.
		Neighbour->WallActor->DeleteObject();
		Quiet();
	}
}

TEST_F(FWallEditingTest, TheArchedActorDerivesItsArcAndSortsItsFaces)
{
	UGUIArchWall* Arch = MakeArch(FVector2D(0, 0), FVector2D(400, 0), 100.0f);
	ASSERT_NE(Arch, nullptr);
	AArchWallDynamic* Actor = Cast<AArchWallDynamic>(Arch->WallActor);
	ASSERT_NE(Actor, nullptr);

	struct FArcCase
	{
		float Chord;
		float Height;
		float Radius;
		FVector2D Centre;
	};
	// The radius is (half chord squared + height squared) / (2 x the height's size): for 300 and
	// -50, (22500 + 2500) / 100 = 250, with the centre at y = -50 + 250 = 200. A height of 0.1
	// either way counts as straight, marked by radius 0 and a centre at the chord's middle.
	const FArcCase ArcCases[] = {
		{400.0f, 100.0f, 250.0f, FVector2D(200, -150)},
		{300.0f, -50.0f, 250.0f, FVector2D(150, 200)},
		{300.0f, 0.1f, 0.0f, FVector2D(150, 0)},
		{300.0f, -0.1f, 0.0f, FVector2D(150, 0)},
	};
	for (const FArcCase& Case : ArcCases)
	{
		Actor->UpdateArcParameters(Case.Chord, Case.Height);
		EXPECT_NEAR(Actor->ArcRadius, Case.Radius, 1e-3) << Case.Chord << " " << Case.Height;
		EXPECT_NEAR(Actor->ArcCenter.X, Case.Centre.X, 1e-3) << Case.Chord << " " << Case.Height;
		EXPECT_NEAR(Actor->ArcCenter.Y, Case.Centre.Y, 1e-3) << Case.Chord << " " << Case.Height;
	}

	struct FSlotCase
	{
		const char* Row;
		float Height;
		FVector Normal;
		FVector2D Centroid;
		int32 Slot;
	};
	// Slot numbers depend on the shape: slot 0 is the far end of an arch but the -y side of a
	// straight wall. On an arch, outer and inner are judged from the arc's centre, here (200,
	// -150), which is why the centroid is passed too. The start face's normal (-0.8, -0.6) lies
	// 0.96 along the tangent and only 0.28 along the radius, so it is an end and not the outer
	// face.
	const FSlotCase SlotCases[] = {
		{"top", 100.0f, FVector(0, 0.3, 0.9), FVector2D(200, 100), 4},
		{"underside", 100.0f, FVector(0, 0, -1), FVector2D(200, 100), 5},
		{"outer face, away from the centre", 100.0f, FVector(0, 1, 0), FVector2D(200, 110), 2},
		{"inner face, towards the centre", 100.0f, FVector(0, -1, 0), FVector2D(200, 90), 3},
		{"start end face", 100.0f, FVector(-0.8, -0.6, 0), FVector2D(0, 0), 1},
		{"end end face", 100.0f, FVector(0.8, -0.6, 0), FVector2D(400, 0), 0},
		{"straight, +y side", 0.0f, FVector(0, 1, 0), FVector2D(200, 10), 1},
		{"straight, -y side", 0.0f, FVector(0, -1, 0), FVector2D(200, -10), 0},
		{"straight, far end", 0.0f, FVector(1, 0, 0), FVector2D(400, 0), 2},
		{"straight, near end", 0.0f, FVector(-1, 0, 0), FVector2D(0, 0), 3},
	};
	for (const FSlotCase& Case : SlotCases)
	{
		// Sets the centre and radius on the actor that the slot choice depends on, so it has to
		// run before each lookup.
		Actor->UpdateArcParameters(400.0f, Case.Height);
		EXPECT_EQ(Actor->GetArchFaceSlot(Case.Normal.GetSafeNormal(), Case.Centroid), Case.Slot) << Case.Row;
	}

	// A rebuilt arch has every face in a slot, and tells the rooms beside it.
	Arch->SetCurveHeight(80.0f);
	// A dynamic delegate does not keep its target alive, so the strong pointer holds the listener
	// until the test ends.
	TStrongObjectPtr<UWallMeshListener> Listener(NewObject<UWallMeshListener>());
	Actor->OnWallMeshGenerated.AddDynamic(Listener.Get(), &UWallMeshListener::OnWallMeshGenerated);
	Actor->UpdateDynamicMesh();
	Quiet();
	// Read after Quiet(), so another broadcast while things settle would also be counted and fail
	// the check.
	EXPECT_EQ(Listener->Count, 1);
	const UE::Geometry::FDynamicMesh3& Mesh = Actor->DynamicMeshComponent->GetDynamicMesh()->GetMeshRef();
	ASSERT_GT(Mesh.TriangleCount(), 0);
	TSet<int32> Slots;
	const auto* MaterialIds = Mesh.Attributes() ? Mesh.Attributes()->GetMaterialID() : nullptr;
	ASSERT_NE(MaterialIds, nullptr);
	for (const int32 Triangle : Mesh.TriangleIndicesItr())
	{
		Slots.Add(MaterialIds->GetValue(Triangle));
	}
	// Six slots, because a curved arch has separate numbers for outer face, inner face, both ends,
	// top and underside.
	for (int32 Slot = 0; Slot < 6; ++Slot)
	{
		EXPECT_TRUE(Slots.Contains(Slot)) << "slot " << Slot;
	}
}

TEST_F(FWallEditingTest, AnArchRecordRoundTripsItsCurveHeightAndUndoBringsADeletedArchBack)
{
	UGUIArchWall* Arch = MakeArch(FVector2D(0, 0), FVector2D(400, 0), -70.0f);
	ASSERT_NE(Arch, nullptr);
	AArchWallDynamic* Actor = Cast<AArchWallDynamic>(Arch->WallActor);
	ASSERT_NE(Actor, nullptr);
	const FInstancedStruct Saved = Actor->ToSaveData();
	const FArchWallSaveData* Record = Saved.GetPtr<FArchWallSaveData>();
	ASSERT_NE(Record, nullptr);
	EXPECT_NEAR(Record->CurveHeight, -70.0f, 1e-4);
	EXPECT_EQ(Actor->GetSaveableActorType(), ESaveableActorType::ArchWall);

	Arch->SetCurveHeight(40.0f);
	Actor->ApplySaveData(Saved);
	EXPECT_NEAR(Arch->CurveHeight, -70.0f, 1e-4) << "the record's curve height comes back";
	// The arch record also reads as its base wall record, and this copy keeps only the base part,
	// dropping the curve height. The arch stands at -70 beforehand, so a reset to 0 would show.
	FWallSaveData Straight = *Saved.GetPtr<FWallSaveData>();
	Actor->ApplySaveData(FInstancedStruct::Make(Straight));
	EXPECT_NEAR(Arch->CurveHeight, -70.0f, 1e-4) << "a straight record keeps the arch's height";

	// Undo re-creates a deleted arch through the controller, with its curve height.
	Actor->DeleteObject();
	Quiet();
	EXPECT_EQ(PlacedWalls().Num(), 0);
	Controller()->Undo();
	Quiet();
	// Deletion removed the first arch, so its pointers are not used again; the restored wall is
	// found through the list of placed walls.
	const TArray<UGUIWallBase*> Walls = PlacedWalls();
	ASSERT_EQ(Walls.Num(), 1);
	UGUIArchWall* Restored = Cast<UGUIArchWall>(Walls[0]);
	ASSERT_NE(Restored, nullptr);
	EXPECT_NEAR(Restored->CurveHeight, -70.0f, 1e-4);
	EXPECT_NE(Cast<AArchWallDynamic>(Restored->WallActor), nullptr);
	EXPECT_EQ(Canvas()->RoomManager->Walls.Num(), 1) << "the second registration adds the wall once";
	EXPECT_EQ(Restored->OnWallChanged.GetNumBindings(), 1) << "the room manager listens once";
	// Other objects may listen to the same event, so only the entries that are the restored arch
	// are counted, not the total.
	int32 ViewBindings = 0;
	for (const UObject* Bound : Controller()->OnPawnModeChanged.GetAllObjects())
	{
		ViewBindings += Bound == Restored ? 1 : 0;
	}
	EXPECT_EQ(ViewBindings, 1) << "the controller's view switch reaches the arch once";
}

TEST_F(FWallEditingTest, AWindowInAnArchCutsAThroughHoleBeforeAndAfterAThicknessChange)
{
	// A shallow arch: near its start the band still crosses the chord, where the window's cutter stands.
	UGUIArchWall* Arch = MakeArch(FVector2D(0, 0), FVector2D(400, 0), 15.0f);
	ASSERT_NE(Arch, nullptr);
	EXPECT_EQ(EulerCharacteristic(Arch->WallActor), 2) << "a solid arch";
	// At 50 along the chord the centre line is only about 6.6 off it, less than half the thickness
	// of 20, so the band still covers the chord there. With a height of 100 it would be 50 off.
	AWallPlaceableActor* Window = PlaceWindow(Arch, 50.0f);
	ASSERT_NE(Window, nullptr);
	Quiet();
	EXPECT_EQ(EulerCharacteristic(Arch->WallActor), 0) << "the window goes right through";
	// The hole has to be cut again through the thicker body; a cutter still sized for 20 would
	// leave a recess, and the value would return to 2.
	Arch->WallActor->SetWallThickness(40.0f);
	Quiet();
	EXPECT_EQ(EulerCharacteristic(Arch->WallActor), 0) << "a thicker arch keeps the hole";
}

TEST_F(FWallEditingTest, ArchesBulgingBothWaysBetweenStraightWallsMatchTheReferenceImage)
{
	// The first four walls enclose a room. Both arches have negative heights but opposite chord
	// directions, so they bulge to opposite sides: the apexes lie at (-250, -240) and (-250, 210),
	// both outside the room.
	ASSERT_NE(MakeWall(FVector2D(-450, -150), FVector2D(-450, 150)), nullptr);
	UGUIArchWall* Up = MakeArch(FVector2D(-450, -150), FVector2D(-50, -150), -90.0f);
	ASSERT_NE(Up, nullptr);
	UGUIArchWall* Down = MakeArch(FVector2D(-50, 150), FVector2D(-450, 150), -60.0f);
	ASSERT_NE(Down, nullptr);
	ASSERT_NE(MakeWall(FVector2D(-50, -150), FVector2D(-50, 150)), nullptr);
	ASSERT_NE(MakeWall(FVector2D(100, -200), FVector2D(100, 200), 30.0f), nullptr);
	// Shares its chord with the straight wall above and bulges towards -x, with its apex at (-20,
	// 0). It is selected below, so the image also depends on how a selected arch is drawn.
	UGUIArchWall* Side = MakeArch(FVector2D(100, -200), FVector2D(100, 200), 120.0f, 30.0f);
	ASSERT_NE(Side, nullptr);
	Side->WallActor->SetSelected(true);
	// The draw elements read below come from a painted frame, so frames must run after the last
	// change or the image would show an earlier state.
	TickFrame();
	TickFrame();
	const TArray<TSharedRef<SWindow>>& Windows = App().GetTopLevelWindows();
	ASSERT_GT(Windows.Num(), 0);
	const TSharedRef<SWindow>& Window = Windows[0];
	const FSlateWindowElementList* Elements = App().GetDrawElements(Window);
	ASSERT_NE(Elements, nullptr);
	const FIntPoint Size(1280, 720);
	TArray<FColor> Pixels;
	FSlateCairoRenderer Renderer;
	ASSERT_TRUE(Renderer.DrawWindow(*Elements, Size, Pixels, FLinearColor(0.92f, 0.92f, 0.93f, 1.0f), Window->GetPositionInScreen()));
	ExpectMatchesReference(TEXT("ArchesBetweenStraightWalls"), Pixels, Size);
}
