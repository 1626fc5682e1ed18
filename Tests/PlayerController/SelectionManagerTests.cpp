/*
 * Drives the selection manager through clicks, Shift clicks, deletions, persistent groups, group
 * drags and marquee rectangles, and checks the state it is left in. The fixture puts six test
 * objects in a row and the tests name them by their index. Most tests use the controller's own
 * manager, which keeps its selection from one call to the next, so the order of steps within a
 * test matters. The marquee test spawns a second manager that tells walls and floor models by the
 * kind of the test object.
 */
#include "PlayerControllerTestFixture.h"

#include "Components/BoxComponent.h"
#include "CineCameraComponent.h"
#include "Core/HVBasePawn.h"
#include "Managers/HVGroupActor.h"
#include "Managers/SelectionManager.h"
#include "Managers/TemporaryGroupActor.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "SelectionTestTypes.h"

namespace
{
/** The editing map's selection manager with two models, a light, two walls and a beam. */
class FSelectionManagerTest : public FPlayerControllerTest
{
protected:
	void SetUp() override
	{
		FPlayerControllerTest::SetUp();
		// A fatal failure in the base SetUp returns only from that function, so it has to be
		// looked for here before the world is used.
		if (HasFatalFailure())
		{
			return;
		}
		// The order has to match the index constants below the class: Model1 is entry 0 and Beam
		// is entry 5.
		const ETestObjectKind Kinds[] = {ETestObjectKind::Model, ETestObjectKind::Model, ETestObjectKind::Light, ETestObjectKind::Wall, ETestObjectKind::Wall, ETestObjectKind::Beam};
		for (int32 Index = 0; Index < UE_ARRAY_COUNT(Kinds); ++Index)
		{
			// The row runs along X from 0 to 500, all at Y 0. The marquee test relies on this
			// spacing to leave objects out of a rectangle.
			ATestInteractable* Object = Harness->GetWorld()->SpawnActor<ATestInteractable>(FVector(Index * 100.0, 0.0, 0.0), FRotator::ZeroRotator);
			Object->SetKind(Kinds[Index]);
			Objects.Add(Object);
		}
	}

	ASelectionManager* Manager() const { return Controller()->SelectionManager; }

	/** The invariants that hold after every operation, and the selection expected of it. */
	void CheckSelection(const TArray<int32>& Expected)
	{
		ASelectionManager* Selection = Manager();
		ATemporaryGroupActor* Group = Selection->TemporaryGroupActor;
		// One selected object stands alone in SingleSelectedObject; from two on, a temporary group
		// takes that place and the objects are its members.
		EXPECT_EQ(Group != nullptr, Selection->MultiSelectedObjects.Num() >= 2) << "a temporary group exactly for two or more";
		if (Group)
		{
			EXPECT_EQ(Selection->SingleSelectedObject.GetObject(), Group) << "the group is then the single selection";
			EXPECT_TRUE(Group->GetSelected());
			EXPECT_EQ(Group->GroupMembers, Selection->MultiSelectedObjects);
		}
		else if (Expected.Num() == 1)
		{
			EXPECT_EQ(Selection->SingleSelectedObject.GetObject(), Objects[Expected[0]]);
		}
		else
		{
			EXPECT_FALSE(Selection->SingleSelectedObject);
		}
		// Counted in the world, not through the manager's pointer, so a group that was dropped but
		// not destroyed is noticed.
		EXPECT_EQ(Harness->FindActors<ATemporaryGroupActor>().Num(), Group ? 1 : 0) << "no group outlives its selection";
		for (int32 Index = 0; Index < Objects.Num(); ++Index)
		{
			// Every object is checked, not just the expected ones, so one that stays selected or
			// outlined by mistake is caught. The order of Expected plays no part.
			const bool bExpected = Expected.Contains(Index);
			EXPECT_EQ(Objects[Index]->GetSelected(), bExpected) << "object " << Index;
			EXPECT_EQ(Objects[Index]->IsOutlined(), bExpected) << "object " << Index << " outline";
		}
	}

	// Filled once in SetUp and indexed by the constants below. The world owns the actors; a
	// deleted one keeps its entry here.
	TArray<ATestInteractable*> Objects;
};

// Nothing is negative, so the click script passes an empty target for it. The script also uses -2,
// for the temporary group that exists at that step.
constexpr int32 Model1 = 0, Model2 = 1, Light = 2, Wall1 = 3, Wall2 = 4, Beam = 5, Nothing = -1;
} // namespace

TEST_F(FSelectionManagerTest, ScriptedClicksKeepTheSelectionInvariants)
{
	// One click and what must follow: bResult is the expected return value of SelectObject, and a
	// GroupKind of None means that no temporary group may exist.
	struct FStep
	{
		const char* What;
		int32 Object;
		bool bShift;
		bool bResult;
		TArray<int32> Selected;
		ESelectableTypes GroupKind = ESelectableTypes::None;
	};
	// Each step starts from the selection the one before it left. Models and lights share a group
	// type and join; walls have their own, and a beam has none. So Shift on Wall1 replaces Model1,
	// Shift on Wall2 then makes a group of two, and Shift on Light grows the two models to three.
	const FStep Steps[] = {
		{"click a model", Model1, false, true, {Model1}},
		{"click it again", Model1, false, false, {}},
		{"click it once more", Model1, false, true, {Model1}},
		{"Shift on a wall replaces the model", Wall1, true, true, {Wall1}},
		{"Shift on a second wall groups the walls", Wall2, true, true, {Wall1, Wall2}, ESelectableTypes::GroupWall},
		{"a plain click ends the group", Model1, false, true, {Model1}},
		{"Shift on a second model", Model2, true, true, {Model1, Model2}, ESelectableTypes::Group},
		{"Shift on a light joins the models", Light, true, true, {Model1, Model2, Light}, ESelectableTypes::Group},
		{"Shift on a beam never joins", Beam, true, true, {Beam}},
		{"Shift on a model beside a beam replaces it", Model1, true, true, {Model1}},
		{"Shift on the second model again", Model2, true, true, {Model1, Model2}, ESelectableTypes::Group},
		{"Shift on one of the two dissolves the group", Model1, true, true, {Model2}},
		{"Shift on the one left deselects it", Model2, true, false, {}},
		{"Shift with nothing selected", Model2, true, true, {Model2}},
		{"Shift on the other model", Model1, true, true, {Model2, Model1}, ESelectableTypes::Group},
		{"clicking the group itself keeps it", -2, false, true, {Model2, Model1}, ESelectableTypes::Group},
		{"clicking nothing clears everything", Nothing, false, true, {}},
	};
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(Step.What);
		if (Step.bShift)
		{
			// Shift goes through the controller, as a key press would, and is held for this one
			// click only.
			Controller()->ShiftButtonStarted();
		}
		// Stays empty for a click on nothing, which must clear the selection.
		TScriptInterface<IInteractable> Target;
		if (Step.Object >= 0)
		{
			Target = Objects[Step.Object];
		}
		else if (Step.Object == -2)
		{
			Target = Manager()->TemporaryGroupActor.Get();
		}
		EXPECT_EQ(Manager()->SelectObject(Target), Step.bResult);
		if (Step.bShift)
		{
			Controller()->ShiftButtonCompleted();
		}
		EXPECT_FALSE(Manager()->bMultiSelectEnabled) << "Shift's release reaches the manager";
		CheckSelection(Step.Selected);
		if (ATemporaryGroupActor* Group = Manager()->TemporaryGroupActor)
		{
			EXPECT_EQ(Group->GetSelectableType(), Step.GroupKind);
			// A group of walls cannot be transformed at all, while a group of models and lights
			// can be moved, rotated and scaled.
			EXPECT_EQ(Group->GetTransformCapabilities(), Step.GroupKind == ESelectableTypes::GroupWall ? ETransformCapability::None : ETransformCapability::Translation | ETransformCapability::Rotation | ETransformCapability::Scale);
			EXPECT_FALSE(Group->bIsPersistentGroup);
			EXPECT_TRUE(Group->BoundingBoxVisual->IsVisible());
		}
		else
		{
			// Catches a step that expected a group when none was formed.
			EXPECT_EQ(Step.GroupKind, ESelectableTypes::None);
		}
	}
}

TEST_F(FSelectionManagerTest, AnObjectThatGoesIsLetGoOfWhetherClickedOrTakenByAMarquee)
{
	Manager()->SelectObject(Objects[Model1]);
	// DeleteObject broadcasts before it destroys the actor, and the manager has to let go in
	// answer to that, since no frame runs before the check.
	Objects[Model1]->DeleteObject();
	EXPECT_FALSE(Manager()->SingleSelectedObject);

	// One object taken alone by a marquee is the single selection too.
	Manager()->CreateMultiSelection({Objects[Model2]}, false);
	EXPECT_EQ(Manager()->SingleSelectedObject.GetObject(), Objects[Model2]);
	EXPECT_TRUE(Objects[Model2]->IsOutlined());
	Objects[Model2]->DeleteObject();
	EXPECT_FALSE(Manager()->SingleSelectedObject);
	EXPECT_TRUE(Manager()->MultiSelectedObjects.IsEmpty());

	// The next click works on what is left.
	EXPECT_TRUE(Manager()->SelectObject(Objects[Light]));
	EXPECT_TRUE(Objects[Light]->GetSelected());
}

TEST_F(FSelectionManagerTest, ClickingAMemberOfAPersistentGroupSelectsTheWholeGroup)
{
	AHVGroupActor* Group = Harness->GetWorld()->SpawnActor<AHVGroupActor>();
	Group->AddMembers({Objects[Model1], Objects[Model2]});
	Group->UpdateGroupBounds();
	// Members and group alike are mapped to the group. The lookup from a clicked member to its
	// group depends on these entries.
	Manager()->ObjectToGroupMap.Add(Objects[Model1], Group);
	Manager()->ObjectToGroupMap.Add(Objects[Model2], Group);
	Manager()->ObjectToGroupMap.Add(Group, Group);

	EXPECT_TRUE(Manager()->SelectObject(Objects[Model2]));
	ATemporaryGroupActor* Temporary = Manager()->TemporaryGroupActor;
	ASSERT_NE(Temporary, nullptr);
	// The group itself comes first, followed by its members, so a click on one of two models gives
	// three entries.
	EXPECT_EQ(Manager()->MultiSelectedObjects, TArray<TScriptInterface<IInteractable>>({Group, Objects[Model1], Objects[Model2]}));
	EXPECT_EQ(Manager()->MultiSelectedGroups, TArray<TObjectPtr<AHVGroupActor>>({Group}));
	EXPECT_TRUE(Temporary->bIsPersistentGroup);
	EXPECT_FALSE(Temporary->BoundingBoxVisual->IsVisible()) << "the persistent group shows its own box instead";
	EXPECT_TRUE(Group->BoundingBoxVisual->IsVisible());
	EXPECT_TRUE(Objects[Model1]->IsOutlined());
	EXPECT_TRUE(Objects[Model2]->IsOutlined());

	// An entry whose group is gone is dropped, and the object is selected on its own.
	Group->Destroy();
	// The map still names the destroyed group at this point, so the lookup has to find out that
	// the entry is stale.
	EXPECT_TRUE(Manager()->SelectObject(Objects[Model1]));
	EXPECT_EQ(Manager()->SingleSelectedObject.GetObject(), Objects[Model1]);
	EXPECT_FALSE(Manager()->ObjectToGroupMap.Contains(Objects[Model1]));
}

TEST_F(FSelectionManagerTest, AGroupDragIsOneTransactionHoweverOftenItsEndIsReported)
{
	UUndoRedoManager* Undo = Controller()->GetUndoRedoManager();
	// Shift is held across both clicks here, so the second adds to the first.
	Controller()->ShiftButtonStarted();
	Manager()->SelectObject(Objects[Model1]);
	Manager()->SelectObject(Objects[Model2]);
	Controller()->ShiftButtonCompleted();
	ATemporaryGroupActor* Group = Manager()->TemporaryGroupActor;
	ASSERT_NE(Group, nullptr);

	// An edit of the user's own around the drag must stay open when the drag ends twice.
	Controller()->BeginTransaction();
	// Model1 was spawned at the origin, where its transform equals a default one. Moving it first
	// makes the check of LeaderStartTransform tell a recorded start from one never set.
	Objects[Model1]->SetActorLocation(FVector(10, 20, 0));
	Manager()->BeginGroupDrag(Objects[Model1]);
	EXPECT_EQ(Group->DragLeader.Get(), Objects[Model1]);
	EXPECT_TRUE(Group->LeaderStartTransform.Equals(Objects[Model1]->GetActorTransform()));
	Manager()->EndGroupDrag(Objects[Model1]);
	// The user's edit is one open step and the drag a second. The first end closes the drag's; if
	// this one closed another, the user's edit would end early and IsInTransaction would be false.
	Manager()->EndGroupDrag(Objects[Model1]);
	EXPECT_FALSE(Group->DragLeader.IsValid());
	EXPECT_TRUE(Undo->IsInTransaction());
	Controller()->EndTransaction();
	EXPECT_FALSE(Undo->IsInTransaction());

	// A group that goes in the middle of a drag closes its step.
	Manager()->BeginGroupDrag(Objects[Model2]);
	EXPECT_TRUE(Undo->IsInTransaction());
	// Selecting null destroys the temporary group while its drag is still open. Without closing
	// the step on the way, later edits would fall into the unfinished transaction.
	Manager()->SelectObject(nullptr);
	EXPECT_FALSE(IsValid(Group));
	EXPECT_FALSE(Undo->IsInTransaction());
}

TEST_F(FSelectionManagerTest, TheMarqueeTakesWallsFirstInThePlanAndOnlyFloorModelsInThreeD)
{
	ATestSelectionManager* Marquee = Harness->GetWorld()->SpawnActor<ATestSelectionManager>();
	// The rectangle is projected with the same controller that this manager is given, so both work
	// from one view.
	Marquee->Initialize(Controller(), nullptr);
	FVector2D Min(1e9, 1e9), Max(-1e9, -1e9);
	// Starts afresh on each call, so rectangles do not add up. The 2 pixel margin gives a row of
	// objects some height: a single point at (100, 50) yields (98, 48) to (102, 52).
	const auto Enclose = [&](const TArray<int32>& Indices)
	{
		Min = FVector2D(1e9, 1e9);
		Max = FVector2D(-1e9, -1e9);
		for (const int32 Index : Indices)
		{
			FVector2D Screen;
			ASSERT_TRUE(Controller()->ProjectWorldLocationToScreen(Objects[Index]->GetActorLocation(), Screen));
			Min = FVector2D(FMath::Min(Min.X, Screen.X - 2), FMath::Min(Min.Y, Screen.Y - 2));
			Max = FVector2D(FMath::Max(Max.X, Screen.X + 2), FMath::Max(Max.Y, Screen.Y + 2));
		}
	};

	// Plan view: a wall and models in the rectangle give the wall alone; without walls the models group.
	Enclose({Model1, Model2, Light, Wall1});
	TScriptInterface<IInteractable> Result = Marquee->SelectActorsInRect(Min, Max, EPawnMode::TopDown);
	EXPECT_EQ(Result.GetObject(), Objects[Wall1]);
	EXPECT_TRUE(Objects[Wall1]->GetSelected());
	EXPECT_FALSE(Objects[Model1]->GetSelected());
	Enclose({Model1, Model2, Light});
	// The corners are passed in reverse, as when a box is dragged up and to the left, and the
	// result must be the same.
	Result = Marquee->SelectActorsInRect(Max, Min, EPawnMode::TopDown);
	ASSERT_NE(Marquee->TemporaryGroupActor, nullptr);
	EXPECT_EQ(Result.GetObject(), Marquee->TemporaryGroupActor);
	EXPECT_EQ(Marquee->MultiSelectedObjects.Num(), 3);
	// The wall was taken by the rectangle before, so a new marquee replaces the old selection.
	EXPECT_FALSE(Objects[Wall1]->GetSelected());

	// 3D view: only the floor models, the light and the wall left out.
	Controller()->SwitchTo3DMode();
	// The camera looks at the row of objects from the side.
	const FRotator Look(-15.0, 90.0, 0.0);
	// X 250 is the middle of the row and yaw 90 looks along Y towards it. Over 1500 units a pitch
	// of -15 drops about 402, so from a height of 400 the view centres on the objects.
	Controller()->GetHVSpectatorPawn()->GetCameraComponent()->SetWorldLocationAndRotation(FVector(250.0, -1500.0, 400.0), Look);
	// The projection follows the moved camera only after a frame, and the rectangle has to be
	// worked out again from the new view.
	TickFrame();
	Enclose({Model1, Model2, Light, Wall1});
	Result = Marquee->SelectActorsInRect(Min, Max, EPawnMode::Spectator);
	ASSERT_NE(Marquee->TemporaryGroupActor, nullptr);
	EXPECT_EQ(Marquee->MultiSelectedObjects, TArray<TScriptInterface<IInteractable>>({Objects[Model1], Objects[Model2]}));
	EXPECT_FALSE(Objects[Light]->GetSelected());
	EXPECT_FALSE(Objects[Wall1]->GetSelected());

	// No mode takes nothing and clears the selection.
	EXPECT_FALSE(Marquee->SelectActorsInRect(Min, Max, EPawnMode::None));
	// The rectangle is the one that just gave two models, so the empty result is due to the mode
	// alone.
	EXPECT_EQ(Marquee->TemporaryGroupActor, nullptr);
	EXPECT_FALSE(Objects[Model1]->GetSelected());
}
