/*
 * Checks what a Shift-drag leaves behind and how arrays, groups and multi-selections behave under
 * dragging, turning, deletion and undo. The array tests drag a box from the origin and then apply
 * an array, through the menu or directly on the replication manager, and compare the resulting
 * places. The group tests go through the selection manager and look groups up again with
 * FindGroupOf, since undo may bring back another object under the same id. Undo steps settle over
 * a quiet period, so tests call Quiet before they take a step count to compare with.
 */
#include "CopiesTestFixture.h"

#include "Actors/FloorGLTFActor.h"
#include "Actors/WallDynamic.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Panels/GUIReplicationMenu.h"
#include "Managers/CustomTransformGizmo.h"
#include "Managers/HVGroupActor.h"
#include "Managers/ReplicationManager.h"
#include "Managers/SelectionManager.h"
#include "Managers/TemporaryGroupActor.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Utils/HVUtils.h"

namespace
{
/** The X positions of the models, sorted, for a row along X. */
TArray<double> SortedX(const TArray<AFloorGLTFActor*>& Models)
{
	// Models() has no fixed order, so sorting is what allows a comparison by index. Equal
	// positions are kept: a ring of four gives 0, 50, 50, 100.
	TArray<double> Result;
	for (const AFloorGLTFActor* Model : Models)
	{
		Result.Add(Model->GetActorLocation().X);
	}
	Result.Sort();
	return Result;
}
} // namespace

// Adds a drag that starts at the origin, so that the offset is both the end place and the array's
// distance and direction. Unlike ShiftDragTo it sends no Shift release, and the tests work on the
// state that the end of the drag leaves.
class FShiftDragTest : public FCopiesTest
{
protected:
	/** A Shift-drag of a box from the origin to the offset; the box dragged. */
	AFloorGLTFActor* ShiftDrag(const FVector& Offset)
	{
		AFloorGLTFActor* Box = SpawnBox(FVector::ZeroVector);
		Copies()->OnShiftPressed();
		Controller()->OnActorDragStateChanged(Box, true);
		Box->SetActorLocation(Offset);
		Controller()->OnActorDragStateChanged(Box, false);
		return Box;
	}
};

TEST_F(FShiftDragTest, TooShortADragKeepsTheCopyAndOpensNoMenu)
{
	// The box's smaller half-extent is 20: a drag of half of it or less is no array.
	ShiftDrag(FVector(10.0, 0.0, 0.0));
	// The two are the dragged box at X 10 and the copy at the origin.
	EXPECT_EQ(Models().Num(), 2) << "the copy stays at the start";
	EXPECT_EQ(Copies()->ActiveReplicationMenu, nullptr);
	EXPECT_EQ(Copies()->AnchorActor, nullptr);
}

TEST_F(FShiftDragTest, TheMenuOpensWithCountTwoTheDistanceAndTheDragDirection)
{
	// The direction is expected as 270 and not as -90, so the yaw has to be brought into the
	// positive range.
	ShiftDrag(FVector(0.0, -100.0, 0.0));
	UGUIReplicationMenu* Menu = Copies()->ActiveReplicationMenu;
	ASSERT_NE(Menu, nullptr);
	EXPECT_NEAR(Copies()->Yaw, 270.0f, 1e-3f) << "a drag towards -Y lies in (180, 360)";
	ASSERT_TRUE(Menu->CountInput && Menu->DistanceInput && Menu->AngleInput && Menu->PitchInput);
	EXPECT_EQ(Menu->CountInput->GetValue(), 2.0f);
	// The menu holds lengths in the display unit, so they are converted back before they are
	// compared with centimetres.
	EXPECT_NEAR(HVUtils::ConvertDisplayUnitToCm(Menu->DistanceInput->GetValue()), 100.0f, 1e-2f);
	EXPECT_NEAR(Menu->AngleInput->GetValue(), 270.0f, 1e-3f);

	// A fill shows neither angle nor pitch; going back to linear has to bring the angle input
	// back.
	Menu->OnClickFill();
	EXPECT_EQ(Menu->AngleInput->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Menu->PitchInput->GetVisibility(), ESlateVisibility::Collapsed);
	Menu->OnClickLinear();
	EXPECT_EQ(Menu->AngleInput->GetVisibility(), ESlateVisibility::Visible);

	// Editing the distance moves the dragged box along the drag's direction from the copy.
	Menu->DistanceInput->SetValue(HVUtils::ConvertCmToDisplayUnit(150.0f));
	// The argument is 0 while the box is expected at 150, so the distance has to come from the
	// input and not from the argument.
	Menu->OnValuesChanged(0.0f);
	ASSERT_NE(Copies()->MovingActor, nullptr);
	EXPECT_NEAR(Copies()->MovingActor->GetActorLocation().Y, -150.0, 0.1);

	// The ring runs through both objects: its radius is half the distance.
	Menu->OnClickCircular();
	// The distance was edited to 150 above, so the radius shown is 150 / 2 = 75.
	EXPECT_NEAR(HVUtils::ConvertDisplayUnitToCm(Menu->DistanceInput->GetValue()), 75.0f, 1e-2f);

	// The count is typed in circular mode and applied in linear mode. Rounding 2.9 up to 3 would
	// leave three models; cutting it to 2 leaves just the copy and the dragged box.
	Menu->CountInput->SetValue(2.9f);
	Menu->OnClickLinear();
	Menu->OnApplyClicked();
	EXPECT_EQ(Models().Num(), 2) << "2.9 applies as 2";
}

TEST_F(FShiftDragTest, ArraysPlaceTheirObjectsAsListed)
{
	struct FCase
	{
		const char* What;
		// Length of the drag along +X from the origin, in centimetres.
		double Drag;
		int32 Count;
		EReplicationType Type;
		// Expected X positions in ascending order, to match SortedX; objects that share an X are
		// listed once each.
		TArray<double> Xs;
	};
	// For a linear array the drag is the step: 4 over 100 ends at 300. For a fill it is the whole
	// span: 90 / (4 - 1) = 30 between neighbours. For a ring it is the diameter: a drag of 100
	// puts the centre at X 50 with radius 50. Three objects then stand 120 degrees apart from the
	// anchor at X 0, so the other two are at 50 + 50 * cos 60 = 75, and no place is left at 100
	// for the moving box.
	const FCase Cases[] = {
		{"linear 4 over 100", 100.0, 4, EReplicationType::Linear, {0.0, 100.0, 200.0, 300.0}},
		{"fill 4 over 90", 90.0, 4, EReplicationType::Fill, {0.0, 30.0, 60.0, 90.0}},
		{"linear below 2 counts as 2", 100.0, 0, EReplicationType::Linear, {0.0, 100.0}},
		{"fill below 2 counts as 2", 100.0, 1, EReplicationType::Fill, {0.0, 100.0}},
		{"circular 4", 100.0, 4, EReplicationType::Circular, {0.0, 50.0, 50.0, 100.0}},
		{"circular 3 deletes the moving box", 100.0, 3, EReplicationType::Circular, {0.0, 75.0, 75.0}},
		{"circular 0 makes nothing", 100.0, 0, EReplicationType::Circular, {0.0, 100.0}},
	};
	for (const FCase& Case : Cases)
	{
		// Each case starts from an empty plan. Models() returns its own array, so destroying
		// actors does not disturb the loop.
		for (AFloorGLTFActor* Model : Models())
		{
			Model->Destroy();
		}
		// Drops what the previous case's drag left pending, so that the next drag starts a new
		// replication.
		Copies()->CancelReplication();
		ShiftDrag(FVector(Case.Drag, 0.0, 0.0));
		switch (Case.Type)
		{
		case EReplicationType::Circular:
			Copies()->ApplyCircular(Case.Count);
			break;
		// Linear and fill share one call and differ only in its flag.
		default:
			Copies()->ApplyLinear(Case.Count, Case.Type == EReplicationType::Fill);
			break;
		}
		const TArray<double> Xs = SortedX(Models());
		// Fatal because the loop below uses the same index for both arrays; a mismatch also ends
		// the remaining cases.
		ASSERT_EQ(Xs.Num(), Case.Xs.Num()) << Case.What;
		for (int32 Index = 0; Index < Xs.Num(); ++Index)
		{
			EXPECT_NEAR(Xs[Index], Case.Xs[Index], 0.1) << Case.What << " object " << Index;
		}
	}
}

TEST_F(FShiftDragTest, CircularFourTurnsTheCopiesAndTheMovingBox)
{
	AFloorGLTFActor* Moving = ShiftDrag(FVector(100.0, 0.0, 0.0));
	Copies()->ApplyCircular(4);
	// The moving box sits opposite the anchor, half a ring away, hence 180. NormalizeAxis makes a
	// yaw of -180 read as 180 too.
	EXPECT_NEAR(FRotator::NormalizeAxis(Moving->GetActorRotation().Yaw), 180.0, 0.1);
	int32 Turned = 0;
	for (const AFloorGLTFActor* Model : Models())
	{
		const FVector Location = Model->GetActorLocation();
		// The anchor and the moving box lie on Y 0, so this picks out the two copies a quarter
		// ring away, at (50, 50) and (50, -50).
		if (FMath::Abs(Location.Y) > 1.0)
		{
			EXPECT_NEAR(Location.X, 50.0, 0.1);
			EXPECT_NEAR(FMath::Abs(Location.Y), 50.0, 0.1);
			const double Yaw = FRotator::ClampAxis(Model->GetActorRotation().Yaw);
			// Which copy comes first is left open, so either quarter turn passes. ClampAxis makes
			// -90 read as 270.
			EXPECT_TRUE(FMath::IsNearlyEqual(Yaw, 90.0, 0.1) || FMath::IsNearlyEqual(Yaw, 270.0, 0.1)) << Yaw;
			++Turned;
		}
	}
	// Without this count the test would pass even if the loop had found no copy to check.
	EXPECT_EQ(Turned, 2);
	EXPECT_NE(Controller()->SelectionManager->FindGroupOf(Moving), nullptr) << "floor models of an array form a group";
}

TEST_F(FShiftDragTest, EveryKeptCopyIsOneUndoStep)
{
	ShiftDrag(FVector(100.0, 0.0, 0.0));
	// Lets the steps of the spawn and the drag settle, so that they are not counted as steps of
	// the array.
	Quiet();
	const int32 Before = Undo()->GetNumUndoSteps();
	// The array stands at 0, 100 and 200, and the dragged box is one of the three, so only two
	// objects are new.
	Copies()->ApplyLinear(3, false);
	Quiet();
	// The anchor and the one further copy, each once.
	EXPECT_EQ(Undo()->GetNumUndoSteps(), Before + 2);
}

TEST_F(FCopiesTest, DeletingAMemberOfAPairLeavesTheOtherAndOneUndoRestoresBoth)
{
	AFloorGLTFActor* A = SpawnBox(FVector(0.0, 0.0, 0.0));
	AFloorGLTFActor* B = SpawnBox(FVector(200.0, 0.0, 0.0));
	// The ids are taken while both boxes live: after the deletion, A can be found again only by
	// its id.
	const FString IdA = A->GetInstanceUniqueId();
	const FString IdB = B->GetInstanceUniqueId();
	ASelectionManager* Selection = Controller()->SelectionManager;
	AHVGroupActor* Group = Selection->CreateGroupFromMembers({TScriptInterface<IInteractable>(A), TScriptInterface<IInteractable>(B)});
	ASSERT_NE(Group, nullptr);
	// The spawns and the grouping have to be recorded before the count is taken, or they would add
	// to the deletion's step.
	Quiet();
	const int32 Steps = Undo()->GetNumUndoSteps();

	A->DeleteObject();
	Quiet();
	EXPECT_FALSE(IsValid(Group)) << "a group of one dissolves";
	EXPECT_TRUE(IsValid(B)) << "the other member stays";
	EXPECT_EQ(Selection->FindGroupOf(B), nullptr);
	EXPECT_EQ(Undo()->GetNumUndoSteps(), Steps + 1) << "one step for the member and its group";

	Controller()->Undo();
	UObject* BackA = Controller()->FindActorById(IdA).GetObject();
	ASSERT_NE(BackA, nullptr);
	AHVGroupActor* Back = Selection->FindGroupOf(BackA);
	ASSERT_NE(Back, nullptr) << "the group came back with its member";
	EXPECT_EQ(Selection->FindGroupOf(B), Back);
	EXPECT_EQ(Back->GroupMembers.Num(), 2);
	// B was never deleted, so its id still leads to the same object and not to a second one.
	EXPECT_EQ(Controller()->FindActorById(IdB).GetObject(), B);
}

TEST_F(FCopiesTest, GroupingTwoGroupsGivesOneAndUndoingItsDeletionRestoresItsMembers)
{
	TArray<AFloorGLTFActor*> Boxes;
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Boxes.Add(SpawnBox(FVector(Index * 200.0, 0.0, 0.0)));
	}
	ASelectionManager* Selection = Controller()->SelectionManager;
	AHVGroupActor* First = Selection->CreateGroupFromMembers({TScriptInterface<IInteractable>(Boxes[0]), TScriptInterface<IInteractable>(Boxes[1])});
	AHVGroupActor* Second = Selection->CreateGroupFromMembers({TScriptInterface<IInteractable>(Boxes[2]), TScriptInterface<IInteractable>(Boxes[3])});
	ASSERT_TRUE(First && Second);
	// One member of each group is selected, yet the merged group has all four boxes, so a selected
	// member stands for its whole group. Multi-select is switched on only for the second pick,
	// which has to add to the first instead of replacing it.
	Selection->SelectObject(TScriptInterface<IInteractable>(Boxes[0]));
	Selection->EnableMultiSelect();
	Selection->SelectObject(TScriptInterface<IInteractable>(Boxes[2]));
	Selection->DisableMultiSelect();
	Selection->GroupSelectedObjects();
	// The old groups are dissolved into the new one, not nested in it.
	EXPECT_FALSE(IsValid(First));
	EXPECT_FALSE(IsValid(Second));
	AHVGroupActor* Merged = Selection->FindGroupOf(Boxes[0]);
	ASSERT_NE(Merged, nullptr);
	for (AFloorGLTFActor* Box : Boxes)
	{
		EXPECT_EQ(Selection->FindGroupOf(Box), Merged);
	}
	EXPECT_EQ(Merged->GroupMembers.Num(), 4);
	const FString GroupId = Merged->GetInstanceUniqueId();
	// Closes the step of the merge, so that the single undo below takes back the deletion alone.
	Quiet();

	Merged->DeleteObject();
	// Deleting a group only releases its members: the same four boxes are found in the restored
	// group below.
	EXPECT_EQ(Selection->FindGroupOf(Boxes[1]), nullptr);
	Controller()->Undo();
	UObject* Back = Controller()->FindActorById(GroupId).GetObject();
	ASSERT_NE(Back, nullptr);
	for (AFloorGLTFActor* Box : Boxes)
	{
		EXPECT_EQ(Selection->FindGroupOf(Box), Back);
	}
}

TEST_F(FCopiesTest, ASavedGroupIsRebuiltFromTheMembersFoundOrNotUnderTwo)
{
	AFloorGLTFActor* A = SpawnBox(FVector(0.0, 0.0, 0.0));
	AFloorGLTFActor* B = SpawnBox(FVector(200.0, 0.0, 0.0));
	const FString Missing = TEXT("0123456789ABCDEF0123456789ABCDEF");
	// Two of the three ids can be found; the missing one is skipped and does not fail the rebuild.
	AActor* Rebuilt = Controller()->RebuildGroup(TEXT("AAAABBBBCCCCDDDDAAAABBBBCCCCDDDD"), FTransform::Identity, {A->GetInstanceUniqueId(), B->GetInstanceUniqueId(), Missing});
	ASSERT_NE(Rebuilt, nullptr);
	EXPECT_EQ(Cast<AHVGroupActor>(Rebuilt)->GroupMembers.Num(), 2);
	EXPECT_EQ(Cast<AHVGroupActor>(Rebuilt)->GetSelectableType(), ESelectableTypes::Group);
	// A new box in no group, so that the null below comes from having one member found and not
	// from a member already taken.
	AFloorGLTFActor* C = SpawnBox(FVector(400.0, 0.0, 0.0));
	EXPECT_EQ(Controller()->RebuildGroup(TEXT("EEEEBBBBCCCCDDDDAAAABBBBCCCCDDDD"), FTransform::Identity, {C->GetInstanceUniqueId(), Missing}), nullptr);
}

TEST_F(FCopiesTest, DraggingOneOfThreeCarriesTheOthersAndOneUndoReturnsThem)
{
	TArray<AFloorGLTFActor*> Boxes;
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Boxes.Add(SpawnBox(FVector(Index * 200.0, 0.0, 0.0)));
	}
	ASelectionManager* Selection = Controller()->SelectionManager;
	TArray<TScriptInterface<IInteractable>> Objects;
	for (AFloorGLTFActor* Box : Boxes)
	{
		Objects.Add(TScriptInterface<IInteractable>(Box));
	}
	Selection->CreateMultiSelection(Objects, false);
	ATemporaryGroupActor* Group = Selection->TemporaryGroupActor;
	ASSERT_NE(Group, nullptr);
	Quiet();

	Controller()->OnActorDragStateChanged(Boxes[0], true);
	// The box moves by (0, 100, 0), so the others are expected to gain 100 in Y and keep their X
	// of 200 and 400.
	Boxes[0]->SetObjectLocation(FVector(0.0, 100.0, 0.0));
	Controller()->OnActorDragStateChanged(Boxes[0], false);
	// Separates this move from the turn below, so that they become two undo steps.
	Quiet();
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_NEAR(Boxes[Index]->GetActorLocation().Y, 100.0, 0.1) << Index;
		EXPECT_NEAR(Boxes[Index]->GetActorLocation().X, Index * 200.0, 0.1) << Index;
	}

	// A quarter turn of a member turns the others around the member's start.
	Controller()->OnActorDragStateChanged(Boxes[0], true);
	// The pivot is box 0 at (0, 100). Box 1 lies (200, 0) from it, which a turn by 90 degrees
	// makes (0, 200), so it ends at (0, 300).
	Boxes[0]->SetObjectRotation(FRotator(0.0, 90.0, 0.0));
	Controller()->OnActorDragStateChanged(Boxes[0], false);
	EXPECT_NEAR(Boxes[1]->GetActorLocation().X, 0.0, 0.5);
	EXPECT_NEAR(Boxes[1]->GetActorLocation().Y, 300.0, 0.5);

	// The first undo takes back the turn, the second the move; each one covers all three boxes.
	Controller()->Undo();
	Controller()->Undo();
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_NEAR(Boxes[Index]->GetActorLocation().Y, 0.0, 0.1) << Index;
	}
}

TEST_F(FCopiesTest, TheMultiSelectionLocksAllDeletesInOneStepAndKeepsTheLastOfTwo)
{
	AFloorGLTFActor* A = SpawnBox(FVector(0.0, 0.0, 0.0));
	AFloorGLTFActor* B = SpawnBox(FVector(200.0, 0.0, 0.0));
	AFloorGLTFActor* C = SpawnBox(FVector(400.0, 0.0, 0.0));
	ASelectionManager* Selection = Controller()->SelectionManager;
	Selection->CreateMultiSelection({TScriptInterface<IInteractable>(A), TScriptInterface<IInteractable>(B)}, false);
	ATemporaryGroupActor* Pair = Selection->TemporaryGroupActor;
	ASSERT_NE(Pair, nullptr);
	// A lock on the pair has to reach both members. It is taken off again before the rest of the
	// test.
	Pair->LockObject(true);
	EXPECT_TRUE(A->LockEnabled() && B->LockEnabled());
	Pair->LockObject(false);

	// One of two goes without the selection hearing of it first: the other stays.
	Pair->OnMemberDestroyed(TScriptInterface<IInteractable>(A));
	EXPECT_TRUE(IsValid(B));
	EXPECT_FALSE(IsValid(Pair));

	// B is used again, which also shows that a box left over from a dissolved pair can join a new
	// selection.
	Selection->CreateMultiSelection({TScriptInterface<IInteractable>(B), TScriptInterface<IInteractable>(C)}, false);
	Quiet();
	const int32 Steps = Undo()->GetNumUndoSteps();
	Selection->TemporaryGroupActor->DeleteObject();
	EXPECT_FALSE(IsValid(B));
	EXPECT_FALSE(IsValid(C));
	// Two boxes go in one step, and the count is read without a quiet period, so the step has to
	// exist once DeleteObject returns.
	EXPECT_EQ(Undo()->GetNumUndoSteps(), Steps + 1);
}

TEST_F(FCopiesTest, WallGroupsReportGroupWallAndWallsGetNoGizmoOperations)
{
	// The walls are parallel, 200 apart and 20 thick, so none of them touches another.
	UGUIWall* First = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	UGUIWall* Second = MakeWall(FVector2D(0, 200), FVector2D(300, 200));
	UGUIWall* Third = MakeWall(FVector2D(0, 400), FVector2D(300, 400));
	UGUIWall* Fourth = MakeWall(FVector2D(0, 600), FVector2D(300, 600));
	ASSERT_TRUE(First && Second && Third && Fourth);
	// Selections and groups take the wall actors and not the plan widgets, so each wall needs its
	// actor here.
	ASSERT_TRUE(First->WallActor && Second->WallActor && Third->WallActor && Fourth->WallActor);
	ASelectionManager* Selection = Controller()->SelectionManager;
	// The cast gives null for a gizmo of another class; the gizmo checks are then skipped.
	const ACustomTransformGizmo* Gizmo = Cast<ACustomTransformGizmo>(Selection->TransformGizmo);

	// A wall multi-selection offers the gizmo nothing; one of models offers moving, turning and scaling.
	Selection->CreateMultiSelection({TScriptInterface<IInteractable>(First->WallActor), TScriptInterface<IInteractable>(Second->WallActor)}, true);
	ASSERT_NE(Selection->TemporaryGroupActor, nullptr);
	EXPECT_EQ(Selection->TemporaryGroupActor->GetSelectableType(), ESelectableTypes::GroupWall);
	EXPECT_EQ(Selection->TemporaryGroupActor->GetTransformCapabilities(), ETransformCapability::None);
	if (Gizmo)
	{
		EXPECT_EQ(Gizmo->GetTransformCapabilities(), 0);
	}
	// The boxes stand at Y -400, clear of the walls between Y 0 and 600.
	AFloorGLTFActor* A = SpawnBox(FVector(0.0, -400.0, 0.0));
	AFloorGLTFActor* B = SpawnBox(FVector(200.0, -400.0, 0.0));
	Selection->CreateMultiSelection({TScriptInterface<IInteractable>(A), TScriptInterface<IInteractable>(B)}, false);
	ASSERT_NE(Selection->TemporaryGroupActor, nullptr);
	EXPECT_EQ(Selection->TemporaryGroupActor->GetSelectableType(), ESelectableTypes::Group);
	const ETransformCapability All = ETransformCapability::Translation | ETransformCapability::Rotation | ETransformCapability::Scale;
	EXPECT_EQ(Selection->TemporaryGroupActor->GetTransformCapabilities(), All);
	if (Gizmo)
	{
		EXPECT_EQ(Gizmo->GetTransformCapabilities(), uint8(All));
	}
	// An empty interface clears the selection, so the groups below are made with nothing selected.
	Selection->SelectObject(TScriptInterface<IInteractable>());

	// A new group of walls reports GroupWall itself; one loaded with a project answers Group, and selecting either
	// puts a wall group into the selection.
	AHVGroupActor* Made = Selection->CreateGroupFromMembers({TScriptInterface<IInteractable>(First->WallActor), TScriptInterface<IInteractable>(Second->WallActor)});
	ASSERT_NE(Made, nullptr);
	EXPECT_EQ(Made->GetSelectableType(), ESelectableTypes::GroupWall);
	AActor* Loaded = Controller()->RebuildGroup(TEXT("AAAABBBBCCCCDDDDAAAABBBBCCCCDDDD"), FTransform::Identity,
												{Third->WallActor->GetInstanceUniqueId(), Fourth->WallActor->GetInstanceUniqueId()});
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(Cast<AHVGroupActor>(Loaded)->GetSelectableType(), ESelectableTypes::Group);
	EXPECT_EQ(Cast<AHVGroupActor>(Loaded)->GetGroupType(), EGroupType::Wall);
	// One wall from the group made here and one from the rebuilt group, since their selectable
	// types differ.
	for (AWallDynamic* Wall : {First->WallActor.Get(), Fourth->WallActor.Get()})
	{
		// Clearing first makes sure that the selection checked below comes from this wall and not
		// from the round before.
		Selection->SelectObject(TScriptInterface<IInteractable>());
		Selection->SelectObject(TScriptInterface<IInteractable>(Wall));
		ATemporaryGroupActor* Selected = Selection->TemporaryGroupActor;
		ASSERT_NE(Selected, nullptr);
		EXPECT_EQ(Selected->GetSelectableType(), ESelectableTypes::GroupWall);
		EXPECT_EQ(Selected->GetTransformCapabilities(), ETransformCapability::None);
		EXPECT_TRUE(Selected->bIsPersistentGroup);
		if (Gizmo)
		{
			EXPECT_EQ(Gizmo->GetTransformCapabilities(), 0);
		}
	}
}

TEST_F(FCopiesTest, AfterAQuarterTurnAMemberDragKeepsTheOthersPlaces)
{
	TArray<AFloorGLTFActor*> Boxes;
	TArray<TScriptInterface<IInteractable>> Objects;
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Boxes.Add(SpawnBox(FVector(Index * 200.0, 0.0, 0.0)));
		Objects.Add(TScriptInterface<IInteractable>(Boxes.Last()));
	}
	ASelectionManager* Selection = Controller()->SelectionManager;
	Selection->CreateMultiSelection(Objects, false);
	ATemporaryGroupActor* Group = Selection->TemporaryGroupActor;
	ASSERT_NE(Group, nullptr);
	Quiet();

	// The row along X turns about the group's centre into a column along Y.
	Group->RotateQuarterTurn();
	// The checks are relative to this centre. With the centre at (200, 0), box 0 at offset (-200,
	// 0) turns to (0, -200), which is (0 - 1) * 200 in Y; box 1 stays in the middle.
	const FVector Centre = Group->GetActorLocation();
	TArray<FVector> Turned;
	for (int32 Index = 0; Index < 3; ++Index)
	{
		// These places are the base for both drags below.
		Turned.Add(Boxes[Index]->GetActorLocation());
		EXPECT_NEAR(Turned[Index].X, Centre.X, 0.5) << Index;
		EXPECT_NEAR(Turned[Index].Y - Centre.Y, (Index - 1) * 200.0, 0.5) << Index;
		EXPECT_NEAR(FRotator::ClampAxis(Boxes[Index]->GetActorRotation().Yaw), 90.0, 0.1) << Index;
	}
	Quiet();

	// Dragging the middle box carries the others by the same offset, still in a column.
	const FVector Offset(150.0, 50.0, 0.0);
	Controller()->OnActorDragStateChanged(Boxes[1], true);
	// With box 0 turned to (200, -200), the offset (150, 50) should take it to (350, -150).
	Boxes[1]->SetObjectLocation(Turned[1] + Offset);
	Controller()->OnActorDragStateChanged(Boxes[1], false);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		const FVector Location = Boxes[Index]->GetActorLocation();
		EXPECT_NEAR(Location.X, Turned[Index].X + Offset.X, 0.5) << Index;
		EXPECT_NEAR(Location.Y, Turned[Index].Y + Offset.Y, 0.5) << Index;
		// The yaw has to stay at 90: carrying a member along must not apply the quarter turn
		// again.
		EXPECT_NEAR(FRotator::ClampAxis(Boxes[Index]->GetActorRotation().Yaw), 90.0, 0.1) << Index;
	}

	// A second drag, of an end box, starts from the places the first one left.
	Controller()->OnActorDragStateChanged(Boxes[0], true);
	// The move is relative to where the first drag left the box, so from the turned places the
	// total in Y is 50 - 100 = -50. Members still held to their places before the first drag would
	// miss its 150 in X.
	Boxes[0]->SetObjectLocation(Boxes[0]->GetActorLocation() + FVector(0.0, -100.0, 0.0));
	Controller()->OnActorDragStateChanged(Boxes[0], false);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_NEAR(Boxes[Index]->GetActorLocation().X, Turned[Index].X + Offset.X, 0.5) << Index;
		EXPECT_NEAR(Boxes[Index]->GetActorLocation().Y, Turned[Index].Y + Offset.Y - 100.0, 0.5) << Index;
	}
}
