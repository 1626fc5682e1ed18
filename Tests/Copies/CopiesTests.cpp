#include "CopiesTestFixture.h"

#include "Actors/FloorGLTFActor.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Panels/GUIReplicationMenu.h"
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
	TArray<double> Result;
	for (const AFloorGLTFActor* Model : Models)
	{
		Result.Add(Model->GetActorLocation().X);
	}
	Result.Sort();
	return Result;
}
} // namespace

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
	EXPECT_EQ(Models().Num(), 2) << "the copy stays at the start";
	EXPECT_EQ(Copies()->ActiveReplicationMenu, nullptr);
	EXPECT_EQ(Copies()->AnchorActor, nullptr);
}

TEST_F(FShiftDragTest, TheMenuOpensWithCountTwoTheDistanceAndTheDragDirection)
{
	ShiftDrag(FVector(0.0, -100.0, 0.0));
	UGUIReplicationMenu* Menu = Copies()->ActiveReplicationMenu;
	ASSERT_NE(Menu, nullptr);
	EXPECT_NEAR(Copies()->Yaw, 270.0f, 1e-3f) << "a drag towards -Y lies in (180, 360)";
	ASSERT_TRUE(Menu->CountInput && Menu->DistanceInput && Menu->AngleInput && Menu->PitchInput);
	EXPECT_EQ(Menu->CountInput->GetValue(), 2.0f);
	EXPECT_NEAR(HVUtils::ConvertDisplayUnitToCm(Menu->DistanceInput->GetValue()), 100.0f, 1e-2f);
	EXPECT_NEAR(Menu->AngleInput->GetValue(), 270.0f, 1e-3f);

	Menu->OnClickFill();
	EXPECT_EQ(Menu->AngleInput->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Menu->PitchInput->GetVisibility(), ESlateVisibility::Collapsed);
	Menu->OnClickLinear();
	EXPECT_EQ(Menu->AngleInput->GetVisibility(), ESlateVisibility::Visible);

	// Editing the distance moves the dragged box along the drag's direction from the copy.
	Menu->DistanceInput->SetValue(HVUtils::ConvertCmToDisplayUnit(150.0f));
	Menu->OnValuesChanged(0.0f);
	ASSERT_NE(Copies()->MovingActor, nullptr);
	EXPECT_NEAR(Copies()->MovingActor->GetActorLocation().Y, -150.0, 0.1);

	// The ring runs through both objects: its radius is half the distance.
	Menu->OnClickCircular();
	EXPECT_NEAR(HVUtils::ConvertDisplayUnitToCm(Menu->DistanceInput->GetValue()), 75.0f, 1e-2f);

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
		double Drag;
		int32 Count;
		EReplicationType Type;
		TArray<double> Xs;
	};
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
		for (AFloorGLTFActor* Model : Models())
		{
			Model->Destroy();
		}
		Copies()->CancelReplication();
		ShiftDrag(FVector(Case.Drag, 0.0, 0.0));
		switch (Case.Type)
		{
		case EReplicationType::Circular:
			Copies()->ApplyCircular(Case.Count);
			break;
		default:
			Copies()->ApplyLinear(Case.Count, Case.Type == EReplicationType::Fill);
			break;
		}
		const TArray<double> Xs = SortedX(Models());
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
	EXPECT_NEAR(FRotator::NormalizeAxis(Moving->GetActorRotation().Yaw), 180.0, 0.1);
	int32 Turned = 0;
	for (const AFloorGLTFActor* Model : Models())
	{
		const FVector Location = Model->GetActorLocation();
		if (FMath::Abs(Location.Y) > 1.0)
		{
			EXPECT_NEAR(Location.X, 50.0, 0.1);
			EXPECT_NEAR(FMath::Abs(Location.Y), 50.0, 0.1);
			const double Yaw = FRotator::ClampAxis(Model->GetActorRotation().Yaw);
			EXPECT_TRUE(FMath::IsNearlyEqual(Yaw, 90.0, 0.1) || FMath::IsNearlyEqual(Yaw, 270.0, 0.1)) << Yaw;
			++Turned;
		}
	}
	EXPECT_EQ(Turned, 2);
	EXPECT_NE(Controller()->SelectionManager->FindGroupOf(Moving), nullptr) << "floor models of an array form a group";
}

TEST_F(FShiftDragTest, EveryKeptCopyIsOneUndoStep)
{
	ShiftDrag(FVector(100.0, 0.0, 0.0));
	Quiet();
	const int32 Before = Undo()->GetNumUndoSteps();
	Copies()->ApplyLinear(3, false);
	Quiet();
	// The anchor and the one further copy, each once.
	EXPECT_EQ(Undo()->GetNumUndoSteps(), Before + 2);
}

TEST_F(FCopiesTest, DeletingAMemberOfAPairLeavesTheOtherAndOneUndoRestoresBoth)
{
	AFloorGLTFActor* A = SpawnBox(FVector(0.0, 0.0, 0.0));
	AFloorGLTFActor* B = SpawnBox(FVector(200.0, 0.0, 0.0));
	const FString IdA = A->GetInstanceUniqueId();
	const FString IdB = B->GetInstanceUniqueId();
	ASelectionManager* Selection = Controller()->SelectionManager;
	AHVGroupActor* Group = Selection->CreateGroupFromMembers({TScriptInterface<IInteractable>(A), TScriptInterface<IInteractable>(B)});
	ASSERT_NE(Group, nullptr);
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
	Selection->SelectObject(TScriptInterface<IInteractable>(Boxes[0]));
	Selection->EnableMultiSelect();
	Selection->SelectObject(TScriptInterface<IInteractable>(Boxes[2]));
	Selection->DisableMultiSelect();
	Selection->GroupSelectedObjects();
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
	Quiet();

	Merged->DeleteObject();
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
	AActor* Rebuilt = Controller()->RebuildGroup(TEXT("AAAABBBBCCCCDDDDAAAABBBBCCCCDDDD"), FTransform::Identity, {A->GetInstanceUniqueId(), B->GetInstanceUniqueId(), Missing});
	ASSERT_NE(Rebuilt, nullptr);
	EXPECT_EQ(Cast<AHVGroupActor>(Rebuilt)->GroupMembers.Num(), 2);
	EXPECT_EQ(Cast<AHVGroupActor>(Rebuilt)->GetSelectableType(), ESelectableTypes::Group);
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
	Boxes[0]->SetObjectLocation(FVector(0.0, 100.0, 0.0));
	Controller()->OnActorDragStateChanged(Boxes[0], false);
	Quiet();
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_NEAR(Boxes[Index]->GetActorLocation().Y, 100.0, 0.1) << Index;
		EXPECT_NEAR(Boxes[Index]->GetActorLocation().X, Index * 200.0, 0.1) << Index;
	}

	// A quarter turn of a member turns the others around the member's start.
	Controller()->OnActorDragStateChanged(Boxes[0], true);
	Boxes[0]->SetObjectRotation(FRotator(0.0, 90.0, 0.0));
	Controller()->OnActorDragStateChanged(Boxes[0], false);
	EXPECT_NEAR(Boxes[1]->GetActorLocation().X, 0.0, 0.5);
	EXPECT_NEAR(Boxes[1]->GetActorLocation().Y, 300.0, 0.5);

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
	Pair->LockObject(true);
	EXPECT_TRUE(A->LockEnabled() && B->LockEnabled());
	Pair->LockObject(false);

	// One of two goes without the selection hearing of it first: the other stays.
	Pair->OnMemberDestroyed(TScriptInterface<IInteractable>(A));
	EXPECT_TRUE(IsValid(B));
	EXPECT_FALSE(IsValid(Pair));

	Selection->CreateMultiSelection({TScriptInterface<IInteractable>(B), TScriptInterface<IInteractable>(C)}, false);
	Quiet();
	const int32 Steps = Undo()->GetNumUndoSteps();
	Selection->TemporaryGroupActor->DeleteObject();
	EXPECT_FALSE(IsValid(B));
	EXPECT_FALSE(IsValid(C));
	EXPECT_EQ(Undo()->GetNumUndoSteps(), Steps + 1);
}
