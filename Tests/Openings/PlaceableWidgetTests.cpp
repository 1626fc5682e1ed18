/*
 * Drives the plan widget of an opening as the pointer and the side fields would, and checks that
 * widget, actor and wall agree. A position enters through the widget, is limited there and moves
 * the actor, so several tests compare WallPosition with the actor's own place. A new opening goes
 * through Init, HandleWallInteraction and FinalizeWallPlacement; the drop of a moved one ends in
 * HandleDragCancelled. Overlap marks follow with a frame, hence the TickFrame before they are
 * read.
 */
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Components/CanvasPanel.h"
#include "Core/HVGameUserSettings.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "OpeningsTestFixture.h"

namespace
{
// The location is relative to the wall while the opening is attached, so X is the distance from
// the wall's start. For a detached one it would be a world position.
float CentreOf(const AWallPlaceableActor* Opening)
{
	return float(Opening->GetRootComponent()->GetRelativeLocation().X);
}

// Looks at direct children of the canvas. A widget that has been put on a wall is not among them,
// so what is found here is still being placed.
TArray<UGUIPlaceable*> PlaceablesOnCanvas(UGUIDrawingField* Canvas)
{
	TArray<UGUIPlaceable*> Found;
	for (int32 Index = 0; Index < Canvas->DrawingCanvas->GetChildrenCount(); ++Index)
	{
		if (UGUIPlaceable* Placeable = Cast<UGUIPlaceable>(Canvas->DrawingCanvas->GetChildAt(Index)))
		{
			Found.Add(Placeable);
		}
	}
	return Found;
}
} // namespace

TEST_F(FOpeningsTest, AnOpeningsCentreIsClampedIntoItsWall)
{
	struct FClampCase
	{
		float WallLength;
		float Asked;
		float Centre;
	};
	// A 100 wide window: on 300 its centre stays within 50..250; on 80 it is fitted to 80 wide and stays within 0..80.
	const FClampCase Cases[] = {{300, 10, 50}, {300, 290, 250}, {300, 120, 120}, {80, -20, 0}, {80, 100, 80}, {80, 30, 30}};
	float Y = 0.0f;
	for (const FClampCase& Case : Cases)
	{
		UGUIWall* Wall = MakeWall(FVector2D(0, Y), FVector2D(Case.WallLength, Y));
		// Keeps the walls of the cases apart, as they stay in the plan until the test ends.
		Y += 300.0f;
		AWallPlaceableActor* Window = PlaceOpening(EPlaceableTypes::Window, Wall, Case.WallLength * 0.5f);
		ASSERT_NE(Window, nullptr);
		// On the wall of 300 half the window's width keeps the centre 50 from either end. On the
		// wall of 80 the window fills the wall, and the limits are the wall's ends themselves: -20
		// becomes 0, 100 becomes 80, and 30 stays.
		Window->GUIPlaceable->UpdateWallPosition(Case.Asked, true);
		EXPECT_NEAR(Window->GUIPlaceable->WallPosition, Case.Centre, 0.01) << Case.WallLength << " " << Case.Asked;
		EXPECT_NEAR(CentreOf(Window), Case.Centre, 0.01) << Case.WallLength << " " << Case.Asked;
	}
}

TEST_F(FOpeningsTest, TheDistancesReachTheWallEndsOrTheNearestNeighbour)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(350, 0));
	AWallPlaceableActor* First = PlaceOpening(EPlaceableTypes::Window, Wall, 150.0f);
	ASSERT_NE(First, nullptr);
	// The window covers 100 to 200 on a wall of 350, which leaves 100 before it and 150 after it.
	EXPECT_NEAR(First->GetLeftDistance(), 100.0f, 0.01);
	EXPECT_NEAR(First->GetRightDistance(), 150.0f, 0.01);
	// An 80 wide neighbour from 220 to 300 leaves 20 on the right; the left still reaches the wall's start.
	AWallPlaceableActor* Second = PlaceOpening(EPlaceableTypes::Window, Wall, 260.0f);
	ASSERT_NE(Second, nullptr);
	Second->SetNewWidth(80.0f);
	Second->GUIPlaceable->UpdateWallPosition(260.0f, true);
	// This one stays at 150, but takes its position again now that the neighbour has its final
	// width.
	First->GUIPlaceable->UpdateWallPosition(150.0f, true);
	EXPECT_NEAR(First->GetRightDistance(), 20.0f, 0.01);
	EXPECT_NEAR(First->GetLeftDistance(), 100.0f, 0.01);
	// From the first window's edge at 200 to 220 are 20, and from 300 to the wall's end at 350 are
	// 50.
	EXPECT_NEAR(Second->GetLeftDistance(), 20.0f, 0.01);
	EXPECT_NEAR(Second->GetRightDistance(), 50.0f, 0.01);
}

TEST_F(FOpeningsTest, TypedSideLengthsAreTakenInTheUsersUnit)
{
	struct FUnitCase
	{
		EHVLengthUnit Unit;
		const TCHAR* Typed;
		float Cm;
	};
	// The same text means a different length in each unit: 300 mm and 0.3 m are both 30 cm, and 12
	// inches are 12 x 2.54 = 30.48 cm.
	const FUnitCase Cases[] = {
		{EHVLengthUnit::Centimeters, TEXT("30"), 30.0f},
		{EHVLengthUnit::Millimeters, TEXT("300"), 30.0f},
		{EHVLengthUnit::Meters, TEXT("0.3"), 30.0f},
		{EHVLengthUnit::Inch, TEXT("12"), 30.48f},
	};
	UHVGameUserSettings* Settings = UHVGameUserSettings::Get();
	ASSERT_NE(Settings, nullptr);
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(500, 0));
	AWallPlaceableActor* Left = PlaceOpening(EPlaceableTypes::Window, Wall, 100.0f);
	AWallPlaceableActor* Window = PlaceOpening(EPlaceableTypes::Window, Wall, 250.0f);
	AWallPlaceableActor* Right = PlaceOpening(EPlaceableTypes::Window, Wall, 420.0f);
	ASSERT_TRUE(Left && Window && Right);
	for (const FUnitCase& Case : Cases)
	{
		Settings->SetSavedLengthUnit(Case.Unit);
		UGUIPlaceable* Widget = Window->GUIPlaceable;
		// The left length at the end of the previous round moved the window to about 80, so each
		// round starts from 250 again.
		Widget->UpdateWallPosition(250.0f, true);
		// The right length leaves that much to the neighbour on the right (its left edge at 370).
		Widget->UpdateRightLength(FText::FromString(Case.Typed), ETextCommit::OnEnter);
		// With 30 typed, the right edge moves to 340 and the centre to 290.
		EXPECT_NEAR(370.0f - (Widget->WallPosition + 50.0f), Case.Cm, 0.01) << TCHAR_TO_UTF8(Case.Typed);
		EXPECT_NEAR(Widget->GetRightDistance(), Case.Cm, 0.01) << TCHAR_TO_UTF8(Case.Typed);
		// The left length puts the left edge that far from the wall's start, even over the neighbour on its left.
		Widget->UpdateLeftLength(FText::FromString(Case.Typed), ETextCommit::OnEnter);
		EXPECT_NEAR(Widget->WallPosition - 50.0f, Case.Cm, 0.01) << TCHAR_TO_UTF8(Case.Typed);
		EXPECT_NEAR(CentreOf(Window), Widget->WallPosition, 0.01) << TCHAR_TO_UTF8(Case.Typed);
	}
	// The settings object is shared, so the unit must be put back for later tests. The loop holds
	// no ASSERT, which could leave the test before this line.
	Settings->SetSavedLengthUnit(EHVLengthUnit::Centimeters);
}

TEST_F(FOpeningsTest, HandleDragsStopAtTheSmallestWidthAndAtTheWallsStart)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	AWallPlaceableActor* Door = PlaceOpening(EPlaceableTypes::InDoor, Wall, 200.0f);
	ASSERT_NE(Door, nullptr);
	UGUIPlaceable* Widget = Door->GUIPlaceable;
	// The left handle towards the right edge (260) stops 50 short of it.
	Widget->OnHandleDragStart(0);
	// The door covers 140 to 260, and the right edge is held. A handle at 255 would leave a width
	// of 5, so it stops at 210: width 50, centre 235.
	Widget->HandleResizeDrag(FVector2D(255, 0));
	EXPECT_NEAR(Widget->PlaceableWidth, 50.0f, 0.01);
	EXPECT_NEAR(Widget->WallPosition, 235.0f, 0.01);
	EXPECT_NEAR(Door->GetActorScale3D().X, 50.0 / 120.0, 1e-4);
	// Beyond the wall's start it stops at 0.
	Widget->HandleResizeDrag(FVector2D(-80, 0));
	EXPECT_NEAR(Widget->WallPosition - Widget->PlaceableWidth * 0.5f, 0.0f, 0.01);
	EXPECT_NEAR(Widget->PlaceableWidth, 260.0f, 0.01);
	Widget->OnHandleDragEnd();
	// The right handle past the wall's end stops at the end.
	Widget->OnHandleDragStart(1);
	Widget->HandleResizeDrag(FVector2D(900, 0));
	EXPECT_NEAR(Widget->WallPosition + Widget->PlaceableWidth * 0.5f, 400.0f, 0.01);
	Widget->OnHandleDragEnd();
}

TEST_F(FOpeningsTest, AFirstPlacementRecordsTheDoorAndStartsACopyThatACancelRemoves)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	ASSERT_EQ(Controller()->CurrentPawnMode, EPawnMode::TopDown);
	UGUIPlaceable* Widget = CreateWidget<UGUIPlaceable>(Controller(), Controller()->PlaceableWidgetClass.Get());
	ASSERT_NE(Widget, nullptr);
	Widget->Init(Canvas(), EPlaceableTypes::InDoor, true, FString());
	AWallPlaceableActor* Door = Widget->PlaceableActor;
	ASSERT_NE(Door, nullptr);
	EXPECT_TRUE(Widget->bIsPlacing);
	Widget->UpdatePlaceablePosition(FVector2D(120, 80));
	// Away from a wall the actor follows the pointer, with plan X taken as world X.
	EXPECT_NEAR(Door->GetActorLocation().X, 120.0, 0.01);
	Widget->HandleWallInteraction(Wall, true, 200.0f);
	const int32 Steps = Undo()->GetUndoStack().Num();
	Widget->FinalizeWallPlacement();
	TickFrame();
	Quiet();
	EXPECT_FALSE(Widget->bIsPlacing);
	// One step for the placed door; the copy that starts right away adds none.
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps + 1);
	EXPECT_EQ(Controller()->FindActorById(Door->GetInstanceUniqueId()).GetObject(), Door);
	EXPECT_EQ(Wall->WallActor->PlacedPlaceables.Num(), 1);
	TArray<UGUIPlaceable*> Following = PlaceablesOnCanvas(Canvas());
	ASSERT_EQ(Following.Num(), 1) << "the copy follows the pointer on the canvas";
	EXPECT_TRUE(Following[0]->bIsPlacing);
	AWallPlaceableActor* Copy = Following[0]->PlaceableActor;
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->PlaceableType, EPlaceableTypes::InDoor);
	// A weak pointer tells when the actor is gone, which a raw pointer could not.
	const TWeakObjectPtr<AWallPlaceableActor> WeakCopy(Copy);

	Canvas()->CancelList.Broadcast();
	TickFrame();
	EXPECT_FALSE(WeakCopy.IsValid());
	// Cancelling removes the copy's widget as well as its actor, while the placed door keeps its
	// widget and its wall.
	EXPECT_EQ(PlaceablesOnCanvas(Canvas()).Num(), 0);
	EXPECT_TRUE(IsValid(Door));
	EXPECT_EQ(Door->GUIPlaceable, Widget);
	EXPECT_EQ(Wall->WallActor->PlacedPlaceables.Num(), 1);
}

TEST_F(FOpeningsTest, AMovedOpeningDroppedWhereItIsInvalidOrOffAnyWallReturnsToItsLastPlace)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(600, 0));
	AWallPlaceableActor* Fixed = PlaceOpening(EPlaceableTypes::InDoor, Wall, 120.0f);
	AWallPlaceableActor* Moved = PlaceOpening(EPlaceableTypes::InDoor, Wall, 400.0f);
	ASSERT_TRUE(Fixed && Moved);
	UGUIPlaceable* Widget = Moved->GUIPlaceable;
	Moved->SetSelected(true);
	ASSERT_TRUE(Widget->bIsSelected);

	// Dragged over the other door: tinted as invalid, and the drop puts it back instead of deleting it.
	Widget->HandleWallInteraction(Wall, true, 160.0f);
	TickFrame();
	EXPECT_FALSE(Widget->bIsPlacementValid);
	EXPECT_TRUE(Widget->ColorAndOpacity.Equals(UGUIPlaceable::InvalidPlacementColor));
	// Called directly, without a drag operation, to stand for the end of the drag. The opening
	// returns to 400, the last place where it was valid.
	Widget->HandleDragCancelled(nullptr);
	TickFrame();
	Quiet();
	ASSERT_TRUE(IsValid(Moved));
	EXPECT_NEAR(CentreOf(Moved), 400.0f, 0.01);
	EXPECT_NEAR(Widget->WallPosition, 400.0f, 0.01);
	EXPECT_TRUE(Moved->bIsPlacementValid);
	EXPECT_TRUE(Fixed->bIsPlacementValid);
	EXPECT_EQ(Wall->WallActor->PlacedPlaceables.Num(), 2);

	// Dragged off every wall: back on its wall at its position.
	Widget->HandleWallInteraction(Wall, false, 0.0f);
	EXPECT_FALSE(Widget->bIsAttached);
	EXPECT_EQ(Moved->OwnerWall, nullptr);
	Widget->HandleDragCancelled(nullptr);
	Quiet();
	EXPECT_TRUE(Widget->bIsAttached);
	EXPECT_EQ(Moved->OwnerWall, Wall->WallActor);
	EXPECT_NEAR(CentreOf(Moved), 400.0f, 0.01);
	EXPECT_EQ(Wall->WallActor->PlacedPlaceables.Num(), 2);
}

TEST_F(FOpeningsTest, AFirstPlacementWhereItIsInvalidIsDiscarded)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	AWallPlaceableActor* Fixed = PlaceOpening(EPlaceableTypes::InDoor, Wall, 200.0f);
	ASSERT_NE(Fixed, nullptr);
	UGUIPlaceable* Widget = CreateWidget<UGUIPlaceable>(Controller(), Controller()->PlaceableWidgetClass.Get());
	Widget->Init(Canvas(), EPlaceableTypes::InDoor, true, FString());
	const TWeakObjectPtr<AWallPlaceableActor> New(Widget->PlaceableActor);
	ASSERT_TRUE(New.IsValid());
	New->SetSelected(true);
	// Covers 160 to 280, over the fixed door at 140 to 260.
	Widget->HandleWallInteraction(Wall, true, 220.0f);
	TickFrame();
	ASSERT_FALSE(Widget->bIsPlacementValid);
	// A new opening has no earlier place to return to, so it is removed here, where a moved one
	// would go back.
	Widget->FinalizeWallPlacement();
	TickFrame();
	Quiet();
	EXPECT_FALSE(New.IsValid());
	EXPECT_EQ(Wall->WallActor->PlacedPlaceables.Num(), 1);
	// The remaining door must lose its invalid mark once the one overlapping it is gone.
	EXPECT_TRUE(Fixed->bIsPlacementValid);
}

TEST_F(FOpeningsTest, AnUndoPutsBackTheRecordedPositionWithoutTheClamp)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	AWallPlaceableActor* Door = PlaceOpening(EPlaceableTypes::InDoor, Wall, 300.0f);
	ASSERT_NE(Door, nullptr);
	const FString Id = Door->GetInstanceUniqueId();
	// A position beyond the clamp (340 for a 120 wide door on 400), recorded by the deletion.
	Door->SetActorRelativeLocation(FVector(390.0, 0.0, 0.0));
	Door->DeleteObject();
	TickFrame();
	Quiet();
	Undo()->Undo();
	TickFrame();
	Quiet();
	// The deleted actor is gone, so the restored one is looked up by the id saved before.
	AWallPlaceableActor* Restored = Cast<AWallPlaceableActor>(Controller()->FindActorById(Id).GetObject());
	ASSERT_NE(Restored, nullptr);
	ASSERT_NE(Restored->GUIPlaceable, nullptr);
	EXPECT_NEAR(Restored->GUIPlaceable->WallPosition, 390.0f, 0.01);
	EXPECT_NEAR(CentreOf(Restored), 390.0f, 0.01);
	// Outside an undo the same position is clamped again.
	Restored->GUIPlaceable->UpdateWallPosition(390.0f, true);
	EXPECT_NEAR(Restored->GUIPlaceable->WallPosition, 340.0f, 0.01);
}

TEST_F(FOpeningsTest, ARejectedOrMissingModelLeavesTheWidgetWithoutAnActorAndFinishingRemovesIt)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	// The fixture stores models under 2, 3 and 12, and none of these three ids is among them.
	const TCHAR* const ModelIds[] = {TEXT("../../etc/passwd"), TEXT("no such id"), TEXT("999999")};
	for (const TCHAR* ModelId : ModelIds)
	{
		UGUIPlaceable* Widget = CreateWidget<UGUIPlaceable>(Controller(), Controller()->PlaceableWidgetClass.Get());
		ASSERT_NE(Widget, nullptr);
		Widget->Init(Canvas(), EPlaceableTypes::InDoor, true, ModelId);
		EXPECT_EQ(Widget->PlaceableActor, nullptr) << TCHAR_TO_UTF8(ModelId);
		// Without an actor both calls must still run through, and finishing has to take the widget
		// off its parent.
		Widget->HandleWallInteraction(Wall, true, 200.0f);
		Widget->FinalizeWallPlacement();
		EXPECT_EQ(Widget->GetParent(), nullptr) << TCHAR_TO_UTF8(ModelId);
		// The controller itself must refuse the id too, not just the widget that calls it.
		EXPECT_EQ(Controller()->SpawnWallPlaceable(EPlaceableTypes::InDoor, ModelId, FTransform::Identity, FString(), true), nullptr) << TCHAR_TO_UTF8(ModelId);
	}
	EXPECT_EQ(PlaceablesOnCanvas(Canvas()).Num(), 0);
	EXPECT_EQ(Wall->WallActor->PlacedPlaceables.Num(), 0);
}
