/*
 * Runs the undo system inside an engine with a small test project. An actor's setter announces a
 * change, the manager holds it as pending, and after a quiet period it becomes one step with the
 * record before and the record after. Tests then undo and redo through the controller and read the
 * actor's fields and the stack sizes. Undo, a transaction, a deletion or another object's change
 * ends the waiting early, so the order of calls decides how many steps there are. After a deletion
 * is undone the actor is a new object and must be looked up by its id.
 */
#include "CoreMinimal.h"
#include "Actors/SaveData/SaveIdentity.h"
#include "Core/HVPlayerController.h"
#include "EngineTestHarness.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "TestGlbWriter.h"
#include "Components/StaticMeshComponent.h"
#include "Managers/UndoRedo/CompoundCommand.h"
#include "Managers/UndoRedo/CreateDeleteCommand.h"
#include "Managers/UndoRedo/SnapshotCommand.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "UObject/UObjectGlobals.h"
#include "UndoTestTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace
{
class UndoRedo : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FEngineTestOptions Options;
		Options.ProjectDir = FString(TEXT(UNDO_REDO_TEST_FIXTURES_DIR)) + TEXT("/Project");
		Options.Map = TEXT("UndoTestMap");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
		Controller = Cast<AHVPlayerController>(Harness->GetPlayerController());
		ASSERT_NE(Controller, nullptr);
		Manager = Controller->GetUndoRedoManager();
		ASSERT_NE(Manager, nullptr);
	}

	void TearDown() override
	{
		Harness.Reset();
	}

	// Spawning alone adds no step. Tests that count changes use this, so that no creation step
	// stands below them on the stack.
	template <class T = AUndoTestActor>
	T* Spawn()
	{
		return Harness->GetWorld()->SpawnActor<T>();
	}

	/** An object the user made: its creation is the first step. */
	template <class T = AUndoTestActor>
	T* SpawnCreated()
	{
		T* Actor = Spawn<T>();
		Actor->AnnounceCreated();
		return Actor;
	}

	// Gives null for an unknown id and also when the object found is of another class.
	AUndoTestActor* Find(const FString& Id) const
	{
		return Cast<AUndoTestActor>(Manager->FindActorById(Id).GetObject());
	}

	/** Longer than the quiet period, so any pending change has become its step. */
	void Quiet() { Harness->AdvanceSeconds(1.0); }

	/** An object given each width in turn, each its own step once quiet. */
	AUndoTestActor* SpawnWithWidthSteps(std::initializer_list<float> Widths)
	{
		AUndoTestActor* Actor = Spawn();
		for (float Width : Widths)
		{
			Actor->SetWidth(Width);
			Quiet();
		}
		return Actor;
	}

	int32 Steps() const { return Manager->GetUndoStack().Num(); }
	int32 RedoSteps() const { return Manager->GetRedoStack().Num(); }

	TUniquePtr<FEngineTestHarness> Harness;
	// Plain pointers to objects that live in the harness's engine; they are of no use once
	// TearDown has reset it.
	AHVPlayerController* Controller = nullptr;
	UUndoRedoManager* Manager = nullptr;
};

// Accepts exactly 32 characters of 0-9 and A-F. A lower-case letter fails, which is how the tests
// notice an id whose case was changed.
bool IsUpperHexId(const FString& Id)
{
	if (Id.Len() != 32)
	{
		return false;
	}
	for (TCHAR Character : Id)
	{
		if (!((Character >= '0' && Character <= '9') || (Character >= 'A' && Character <= 'F')))
		{
			return false;
		}
	}
	return true;
}
} // namespace

TEST_F(UndoRedo, TheEditingMapsControllerOwnsAnEmptyManager)
{
	EXPECT_EQ(Steps(), 0);
	EXPECT_EQ(RedoSteps(), 0);
	EXPECT_EQ(Manager->GetUndoStackLimit(), 50);
	EXPECT_TRUE(Controller->GetRegisteredActors().IsEmpty());
	EXPECT_FALSE(Controller->IsUndoRedoInProgress());
}

TEST_F(UndoRedo, IdentityIsMadeOnceAndRegisteredUnderAnyCase)
{
	AUndoTestActor* Actor = Spawn();
	// The id is read from the field here, because asking through GetInstanceUniqueId would make
	// and register one.
	EXPECT_TRUE(Actor->InstanceUniqueId.IsEmpty());
	const FString Id = Actor->GetInstanceUniqueId();
	EXPECT_TRUE(IsUpperHexId(Id)) << Id;
	EXPECT_EQ(Actor->GetInstanceUniqueId(), Id);
	EXPECT_EQ(Controller->GetRegisteredActors().Num(), 1);
	EXPECT_EQ(Find(Id), Actor);
	EXPECT_EQ(Find(Id.ToLower()), Actor);
	// A second actor gets an id of its own.
	EXPECT_NE(Spawn()->GetInstanceUniqueId(), Id);
}

TEST_F(UndoRedo, SettingTheIdMovesTheRegistration)
{
	AUndoTestActor* Actor = Spawn();
	const FString Id = Actor->GetInstanceUniqueId();

	// Only the letter case differs: the id and its registration stay exactly as they were.
	Actor->SetInstanceUniqueId(Id.ToLower());
	// Equals respects letter case, whereas comparing FStrings with == does not, so EXPECT_EQ would
	// also accept the lower-case id.
	EXPECT_TRUE(Actor->InstanceUniqueId.Equals(Id));
	EXPECT_EQ(Find(Id), Actor);

	// An id need not be hexadecimal. The old id stops finding the actor, and the new one finds it
	// in another letter case.
	Actor->SetInstanceUniqueId(TEXT("AmbianceSettings"));
	EXPECT_EQ(Find(Id), nullptr);
	EXPECT_EQ(Find(TEXT("ambiancesettings")), Actor);

	// An empty id removes the registration altogether.
	Actor->SetInstanceUniqueId(FString());
	EXPECT_TRUE(Actor->InstanceUniqueId.IsEmpty());
	EXPECT_TRUE(Controller->GetRegisteredActors().IsEmpty());
}

TEST_F(UndoRedo, ARecordOfAnotherTypeIsRefused)
{
	AUndoTestActor* Actor = Spawn();
	const FString Id = Actor->GetInstanceUniqueId();
	FUndoTestOtherRecord Other;
	// The refused record carries a different id, so a partial application would show in the
	// actor's id and in the registry as well as in ApplyCount.
	Other.InstanceUniqueId = TEXT("0123456789ABCDEF0123456789ABCDEF");
	Actor->ApplySaveData(FInstancedStruct::Make(Other));
	Actor->ApplySaveData(FInstancedStruct());
	EXPECT_EQ(Actor->ApplyCount, 0);
	EXPECT_EQ(Actor->InstanceUniqueId, Id);
	EXPECT_EQ(Find(Id), Actor);
}

TEST_F(UndoRedo, TheControllerAppliesARecordOnlyToTheObjectOfItsId)
{
	AUndoTestActor* Actor = Spawn();
	const FString Id = Actor->GetInstanceUniqueId();
	FUndoTestRecord Record;
	Record.InstanceUniqueId = Id;
	Record.Width = 42.0f;
	// The id passed to the call decides. The record names the actor correctly, yet nothing is
	// applied, because no object is registered under the id in the first argument.
	Controller->ApplySaveDataToActor(TEXT("0123456789ABCDEF0123456789ABCDEF"), FInstancedStruct::Make(Record));
	EXPECT_EQ(Actor->ApplyCount, 0);
	Controller->ApplySaveDataToActor(Id.ToLower(), FInstancedStruct::Make(Record));
	EXPECT_FLOAT_EQ(Actor->Width, 42.0f);
	EXPECT_EQ(Controller->FindActorById(Id).GetObject(), Actor);
}

TEST_F(UndoRedo, FiftyOneChangesLeaveFiftySteps)
{
	AUndoTestActor* Actor = Spawn();
	// The widths run from 101 to 151, one step each, which is one more than the limit of 50.
	for (int32 Change = 1; Change <= 51; ++Change)
	{
		Actor->SetWidth(100.0f + Change);
		Quiet();
	}
	EXPECT_EQ(Steps(), 50);
	// Ten more undos than there are steps: the surplus ones must do nothing. The width stops at
	// 101, where the dropped first change ended, and not at the original 100.
	for (int32 Undo = 0; Undo < 60; ++Undo)
	{
		Controller->Undo();
	}
	// The first change is no longer on the stack.
	EXPECT_FLOAT_EQ(Actor->Width, 101.0f);
	EXPECT_EQ(Steps(), 0);
	EXPECT_EQ(RedoSteps(), 50);
}

TEST_F(UndoRedo, AStepStartsFromTheRecordThePreviousStepEndedWith)
{
	AUndoTestActor* Actor = Spawn();
	AUndoTestActor* Other = Spawn();
	// Steps of two objects, taking turns: each object's next step begins where its last one ended.
	for (int32 Change = 1; Change <= 4; ++Change)
	{
		Actor->SetWidth(100.0f + Change);
		Quiet();
		Other->SetWidth(200.0f + Change);
		Quiet();
	}
	// Index 0 is the oldest step. The two actors take turns, so Actor owns the even indices, and 4
	// and 6 are its third and fourth changes.
	ASSERT_EQ(Manager->GetNumUndoSteps(), 8);
	const FInstancedStruct* Before = nullptr;
	const FInstancedStruct* After = nullptr;
	const FInstancedStruct* PreviousAfter = nullptr;
	ASSERT_TRUE(Manager->GetUndoStepRecords(4, Before, PreviousAfter));
	// Before is written a second time here; what counts from the first call is PreviousAfter. The
	// comparison below is between the two addresses.
	ASSERT_TRUE(Manager->GetUndoStepRecords(6, Before, After));
	// One record, not an equal copy of it.
	EXPECT_EQ(Before, PreviousAfter);
	// With records shared between steps, undoing all eight must still bring each actor back to its
	// own start of 100.
	for (int32 Undo = 1; Undo <= 8; ++Undo)
	{
		Controller->Undo();
	}
	EXPECT_FLOAT_EQ(Actor->Width, 100.0f);
	EXPECT_FLOAT_EQ(Other->Width, 100.0f);
}

TEST_F(UndoRedo, AfterAnUndoOrARegistrationTheNextStepTakesAFreshRecord)
{
	struct FCase
	{
		const char* Name;
		TFunction<void(AUndoTestActor&)> Between;
		float Expected;
	};
	// What happens between two steps of one object; undoing the second must bring back the state just before it.
	const FCase Cases[] = {
		{"an undo", [this](AUndoTestActor&)
		 { Controller->Undo(); },
		 100.0f},
		{"an undo and a redo", [this](AUndoTestActor&)
		 { Controller->Undo(); Controller->Redo(); },
		 150.0f},
		{"a transaction", [this](AUndoTestActor& Actor)
		 { Controller->BeginTransaction(); Actor.SetWidth(175.0f); Controller->EndTransaction(); },
		 175.0f},
		{"registering again", [this](AUndoTestActor& Actor)
		 {
			 Manager->RegisterActor(Actor.GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(&Actor));
			 // Unannounced, as a load applies a record; the new registration makes the next step see it.
			 Actor.Width = 125.0f;
		 },
		 125.0f},
	};
	// The first step goes from 100 to 150, then something moves the object without an ordinary
	// step, and the second step ends at 300. Had that step begun from the stored 150, the
	// transaction case would come back to 150 instead of 175.
	for (const FCase& Case : Cases)
	{
		// A new actor for each case. Steps of earlier cases stay on the stack, but the single undo
		// below reaches just the newest one.
		AUndoTestActor* Actor = Spawn();
		Actor->SetWidth(150.0f);
		Quiet();
		Case.Between(*Actor);
		Actor->SetWidth(300.0f);
		Quiet();
		Controller->Undo();
		EXPECT_FLOAT_EQ(Actor->Width, Case.Expected) << Case.Name;
	}
}

TEST_F(UndoRedo, StepsAskedForAsCommandsStayTheSameCommands)
{
	AUndoTestActor* Actor = SpawnWithWidthSteps({150.0f, 175.0f});
	// A copy of the stack, so that it can be compared after undo and redo have moved the commands.
	const TArray<TObjectPtr<UCommand>> Done = Manager->GetUndoStack();
	ASSERT_EQ(Done.Num(), 2);
	const USnapshotCommand* Last = Cast<USnapshotCommand>(Done[1]);
	ASSERT_NE(Last, nullptr);
	EXPECT_EQ(Last->InstanceUniqueId, Actor->GetInstanceUniqueId());
	// The local array does not protect its objects from collection; the commands live on because
	// the manager holds them.
	CollectGarbage();
	Controller->Undo();
	EXPECT_FLOAT_EQ(Actor->Width, 150.0f);
	ASSERT_EQ(Manager->GetRedoStack().Num(), 1);
	// The same command object moves between the stacks; undo does not make a new one.
	EXPECT_EQ(Manager->GetRedoStack()[0], Done[1]);
	Controller->Redo();
	EXPECT_EQ(Manager->GetUndoStack(), Done);
	EXPECT_FLOAT_EQ(Actor->Width, 175.0f);
}

TEST_F(UndoRedo, ATwoSecondDragIsOneStepMadeHalfASecondAfterTheLastValue)
{
	AUndoTestActor* Actor = Spawn();
	// Each value restarts the wait. After the loop the last value is 0.1 s old; 0.3 s more makes
	// 0.4, still short of half a second, and another 0.2 s makes 0.6 and the step.
	for (int32 Frame = 1; Frame <= 20; ++Frame)
	{
		Actor->SetWidth(100.0f + Frame);
		Harness->AdvanceSeconds(0.1);
	}
	EXPECT_EQ(Steps(), 0);
	EXPECT_TRUE(Manager->IsSnapshotPending());
	Harness->AdvanceSeconds(0.3);
	EXPECT_EQ(Steps(), 0);
	Harness->AdvanceSeconds(0.2);
	EXPECT_EQ(Steps(), 1);
	EXPECT_FALSE(Manager->IsSnapshotPending());

	Controller->Undo();
	EXPECT_FLOAT_EQ(Actor->Width, 100.0f);
	Controller->Redo();
	EXPECT_FLOAT_EQ(Actor->Width, 120.0f);
}

TEST_F(UndoRedo, AnotherObjectsChangeMakesThePreviousStepAtOnce)
{
	AUndoTestActor* A = Spawn();
	AUndoTestActor* B = Spawn();
	A->SetWidth(150.0f);
	Harness->AdvanceSeconds(0.2);
	// A's change has waited for only 0.2 s, but B's announcement turns it into a step at once. One
	// change can be pending at a time.
	B->SetWidth(250.0f);
	EXPECT_EQ(Steps(), 1);
	Harness->AdvanceSeconds(0.4);
	// This restarts B's wait: 0.4 s later there is still no second step, although B's first change
	// is 0.8 s old by then.
	B->SetWidth(260.0f);
	Harness->AdvanceSeconds(0.4);
	EXPECT_EQ(Steps(), 1);
	Harness->AdvanceSeconds(0.2);
	EXPECT_EQ(Steps(), 2);

	Controller->Undo();
	EXPECT_FLOAT_EQ(B->Width, 100.0f);
	EXPECT_FLOAT_EQ(A->Width, 150.0f);
	Controller->Undo();
	EXPECT_FLOAT_EQ(A->Width, 100.0f);
}

TEST_F(UndoRedo, OnlyARecordThatDiffersInSomeFieldIsAStep)
{
	struct FChangeCase
	{
		const char* Name;
		std::function<void(AUndoTestActor*)> Change;
		bool bMakesStep;
	};
	// Fields are compared exactly and without a tolerance: 100.0001 differs from 100, and a text
	// differs when only its letter case does. What counts is the state when the wait ends, so a
	// change taken back leaves nothing to undo.
	const FChangeCase Cases[] = {
		{"the same width typed again", [](AUndoTestActor* A)
		 { A->SetWidth(100.0f); },
		 false},
		{"changed and changed back", [](AUndoTestActor* A)
		 { A->SetWidth(150.0f); A->SetWidth(100.0f); },
		 false},
		{"a width off by a hair", [](AUndoTestActor* A)
		 { A->SetWidth(100.0001f); },
		 true},
		{"a text", [](AUndoTestActor* A)
		 { A->SetLabel(TEXT("Kitchen")); },
		 true},
		{"a text in another case", [](AUndoTestActor* A)
		 { A->Label = TEXT("kitchen"); A->SetLabel(TEXT("Kitchen")); },
		 true},
		{"an element added to a list", [](AUndoTestActor* A)
		 { A->AddValue(3); },
		 true},
		{"the location", [](AUndoTestActor* A)
		 { A->SetObjectLocation(FVector(10.0, 0.0, 0.0)); },
		 true},
	};
	for (const FChangeCase& Case : Cases)
	{
		AUndoTestActor* Actor = Spawn();
		const int32 Before = Steps();
		Case.Change(Actor);
		Quiet();
		// Counted as a difference, because the steps of earlier cases remain on the stack.
		EXPECT_EQ(Steps() - Before, Case.bMakesStep ? 1 : 0) << Case.Name;
	}
}

TEST_F(UndoRedo, UndoWhilePendingUndoesExactlyThePendingChange)
{
	AUndoTestActor* Actor = Spawn();
	Actor->SetWidth(150.0f);
	Quiet();
	Actor->SetWidth(175.0f);
	Harness->AdvanceSeconds(0.1);
	// Undo first turns the waiting change into a step from 150 to 175 and then undoes that step.
	// One step is left to undo and one to redo.
	Controller->Undo();
	EXPECT_FLOAT_EQ(Actor->Width, 150.0f);
	EXPECT_EQ(Steps(), 1);
	EXPECT_EQ(RedoSteps(), 1);
	// The stopped timer must not make a second step later.
	Quiet();
	EXPECT_EQ(Steps(), 1);
	Controller->Redo();
	EXPECT_FLOAT_EQ(Actor->Width, 175.0f);
}

TEST_F(UndoRedo, ANewStepEmptiesTheRedoStack)
{
	AUndoTestActor* Actor = SpawnWithWidthSteps({150.0f, 200.0f});
	const TArray<TObjectPtr<UCommand>> Done = Manager->GetUndoStack();

	Controller->Undo();
	Controller->Redo();
	EXPECT_EQ(Manager->GetUndoStack(), Done);
	EXPECT_EQ(RedoSteps(), 0);

	Controller->Undo();
	EXPECT_EQ(RedoSteps(), 1);
	// The redo stack is still filled after this call; it is emptied when the step is made at the
	// end of the wait.
	Actor->SetLabel(TEXT("New"));
	Quiet();
	EXPECT_EQ(RedoSteps(), 0);
	EXPECT_EQ(Steps(), 2);
	// There is nothing left to redo, so the width stays at 150.
	Controller->Redo();
	EXPECT_FLOAT_EQ(Actor->Width, 150.0f);
}

TEST_F(UndoRedo, ChangesRunUnrecordedAreNoStepAndKeepTheUndoneSteps)
{
	AUndoTestActor* Actor = SpawnWithWidthSteps({150.0f, 200.0f});
	// One step is undone first, so that the test can see the redo stack survive. An ordinary
	// change would empty it.
	Controller->Undo();
	ASSERT_EQ(RedoSteps(), 1);

	// What follows from something else (a room brought back by detection) changes the object but is no step.
	Manager->RunUnrecorded([Actor]()
						   { Actor->SetLabel(TEXT("Kept")); });
	Quiet();
	EXPECT_EQ(Actor->Label, TEXT("Kept"));
	EXPECT_EQ(Steps(), 1);
	EXPECT_EQ(RedoSteps(), 1);
	EXPECT_FALSE(Manager->IsSnapshotPending());

	// Announcements count again afterwards, from the record the object has now.
	Controller->Redo();
	EXPECT_FLOAT_EQ(Actor->Width, 200.0f);
	Actor->SetWidth(250.0f);
	Quiet();
	// Two steps from the start, both done again, plus the new one.
	EXPECT_EQ(Steps(), 3);
	Controller->Undo();
	EXPECT_FLOAT_EQ(Actor->Width, 200.0f);
}

TEST_F(UndoRedo, ClearingTheHistoryDropsEveryStepAndTheChangeStillPending)
{
	AUndoTestActor* Actor = SpawnWithWidthSteps({150.0f, 200.0f});
	// Now there is one step to undo, one to redo and, after the next line, one change waiting, so
	// clearing has all three to drop.
	Controller->Undo();
	Actor->SetLabel(TEXT("Opened"));
	ASSERT_TRUE(Manager->IsSnapshotPending());

	Manager->ClearHistory();
	// The stopped timer makes no step later; undo and redo find nothing.
	Quiet();
	EXPECT_EQ(Steps(), 0);
	EXPECT_EQ(RedoSteps(), 0);
	EXPECT_FALSE(Manager->IsSnapshotPending());
	Controller->Undo();
	Controller->Redo();
	// The cleared history left the actor as it was: undo and redo had no step to apply.
	EXPECT_FLOAT_EQ(Actor->Width, 150.0f);
	EXPECT_EQ(Actor->Label, TEXT("Opened"));
	EXPECT_EQ(Manager->FindActorById(Actor->GetInstanceUniqueId()).GetObject(), Actor) << "the registry stays";

	// The next change starts from the object as it is now.
	Actor->SetWidth(300.0f);
	Quiet();
	ASSERT_EQ(Steps(), 1);
	Controller->Undo();
	EXPECT_FLOAT_EQ(Actor->Width, 150.0f);
	// The label set before the clearing belongs to the new starting record, so undoing the width
	// does not take it back.
	EXPECT_EQ(Actor->Label, TEXT("Opened"));
}

TEST_F(UndoRedo, NestedTransactionsMakeOneStepAtTheOutermostEnd)
{
	AUndoTestActor* A = Spawn();
	AUndoTestActor* B = Spawn();
	Controller->BeginTransaction();
	A->SetWidth(150.0f);
	Controller->BeginTransaction();
	B->SetWidth(250.0f);
	A->SetWidth(175.0f);
	Controller->EndTransaction();
	// An open transaction holds back the timer: even after the quiet period there is no step.
	Quiet();
	EXPECT_EQ(Steps(), 0);
	EXPECT_TRUE(Manager->IsInTransaction());
	Controller->EndTransaction();
	EXPECT_FALSE(Manager->IsInTransaction());
	ASSERT_EQ(Steps(), 1);
	const UCompoundCommand* Compound = Cast<UCompoundCommand>(Manager->GetUndoStack()[0]);
	ASSERT_NE(Compound, nullptr);
	// One command per object and not per change, although A was changed twice.
	EXPECT_EQ(Compound->Commands.Num(), 2);

	Controller->Undo();
	EXPECT_FLOAT_EQ(A->Width, 100.0f);
	EXPECT_FLOAT_EQ(B->Width, 100.0f);
	Controller->Redo();
	// Redo goes to A's last width and skips the 150 in between.
	EXPECT_FLOAT_EQ(A->Width, 175.0f);
	EXPECT_FLOAT_EQ(B->Width, 250.0f);
}

TEST_F(UndoRedo, ATransactionInWhichNothingChangedAddsNoStep)
{
	AUndoTestActor* Actor = Spawn();
	Controller->BeginTransaction();
	Controller->EndTransaction();
	Controller->BeginTransaction();
	// The width ends where it began, so the transaction closes without a step, just like the empty
	// one before it.
	Actor->SetWidth(150.0f);
	Actor->SetWidth(100.0f);
	Controller->EndTransaction();
	// One end too many. It must be ignored and must not count as a level of nesting.
	Controller->EndTransaction();
	Quiet();
	EXPECT_EQ(Steps(), 0);
	EXPECT_FALSE(Manager->IsInTransaction());
}

TEST_F(UndoRedo, ATransactionFirstMakesThePendingChangeItsOwnStep)
{
	AUndoTestActor* A = Spawn();
	AUndoTestActor* B = Spawn();
	A->SetWidth(150.0f);
	Controller->BeginTransaction();
	// Beginning the transaction has closed A's change as a step of its own, so undoing the
	// transaction later would leave A alone.
	EXPECT_EQ(Steps(), 1);
	B->SetWidth(250.0f);
	Controller->EndTransaction();
	EXPECT_EQ(Steps(), 2);
	Quiet();
	EXPECT_EQ(Steps(), 2);
	EXPECT_TRUE(Manager->GetUndoStack()[0]->IsA<USnapshotCommand>());
	// A transaction gives a compound command even when it holds a single change.
	EXPECT_TRUE(Manager->GetUndoStack()[1]->IsA<UCompoundCommand>());
}

TEST_F(UndoRedo, AnObjectDeletedInsideATransactionKeepsOnlyItsDeletionStep)
{
	AUndoTestActor* Actor = SpawnCreated();
	const FString Id = Actor->GetInstanceUniqueId();
	Controller->BeginTransaction();
	Actor->SetWidth(150.0f);
	Actor->DeleteObject();
	Controller->EndTransaction();
	// The creation and the transaction. Inside the transaction the width change gets no command,
	// because the deletion's record already contains the width.
	ASSERT_EQ(Steps(), 2);
	const UCompoundCommand* Compound = Cast<UCompoundCommand>(Manager->GetUndoStack()[1]);
	ASSERT_NE(Compound, nullptr);
	ASSERT_EQ(Compound->Commands.Num(), 1);
	const UCreateDeleteCommand* Deletion = Cast<UCreateDeleteCommand>(Compound->Commands[0]);
	ASSERT_NE(Deletion, nullptr);
	EXPECT_EQ(Deletion->ActionType, ECommandActionType::Delete);
	EXPECT_EQ(Find(Id), nullptr);

	Controller->Undo();
	AUndoTestActor* Back = Find(Id);
	ASSERT_NE(Back, nullptr);
	// The object returns with the width it had when it was deleted, not with the 100 it had before
	// the transaction.
	EXPECT_FLOAT_EQ(Back->Width, 150.0f);
}

TEST_F(UndoRedo, UnregisteredAndEmptyIdsAreIgnored)
{
	// One actor is registered, so the ids below are tested against a registry that is not empty.
	Spawn()->GetInstanceUniqueId();
	const FString Ids[] = {FString(), TEXT("0123456789ABCDEF0123456789ABCDEF"), TEXT("not an id")};
	for (const FString& Id : Ids)
	{
		Controller->RequestSnapshotForActor(Id);
		EXPECT_FALSE(Manager->IsSnapshotPending()) << Id;
		Quiet();
		EXPECT_EQ(Steps(), 0) << Id;
	}
}

TEST_F(UndoRedo, ObjectsThatOptOutNeverAddCreationOrDeletionSteps)
{
	struct FOptOutCase
	{
		const char* Name;
		std::function<AUndoTestActor*()> Make;
	};
	// Opting out works through the class or through an object that has no record to save. In both
	// cases neither the creation nor the deletion may appear as a step.
	const FOptOutCase Cases[] = {
		{"ShouldRegisterForUndo answers false", [this]()
		 { return Spawn<AUndoTestOptOutActor>(); }},
		{"the object saves nothing", [this]()
		 { AUndoTestActor* A = Spawn(); A->bSavesNothing = true; return A; }},
	};
	for (const FOptOutCase& Case : Cases)
	{
		AUndoTestActor* Actor = Case.Make();
		Actor->AnnounceCreated();
		EXPECT_EQ(Steps(), 0) << Case.Name;
		Actor->DeleteObject();
		Quiet();
		EXPECT_EQ(Steps(), 0) << Case.Name;
	}
}

TEST_F(UndoRedo, AnOptedOutObjectsChangesAreStillSteps)
{
	// Opting out covers creation and deletion; an announced change of such an object is recorded
	// like that of others.
	AUndoTestActor* Room = Spawn<AUndoTestOptOutActor>();
	Room->SetLabel(TEXT("Kitchen"));
	Quiet();
	EXPECT_EQ(Steps(), 1);
	Controller->Undo();
	EXPECT_TRUE(Room->Label.IsEmpty());
}

TEST_F(UndoRedo, UndoingADeletionBringsTheObjectBackUnderItsOldId)
{
	AUndoTestActor* Original = SpawnCreated();
	const FString Id = Original->GetInstanceUniqueId();
	Original->SetWidth(200.0f);
	Quiet();
	Original->DeleteObject();
	// The creation, the width and the deletion.
	EXPECT_EQ(Steps(), 3);
	EXPECT_EQ(Find(Id), nullptr);

	Controller->Undo();
	AUndoTestActor* Back = Find(Id);
	ASSERT_NE(Back, nullptr);
	// The actor brought back is a new one, so pointers to the original must not be used after the
	// undo.
	EXPECT_NE(Back, Original);
	EXPECT_TRUE(Back->InstanceUniqueId.Equals(Id));
	EXPECT_FLOAT_EQ(Back->Width, 200.0f);

	// The older snapshot step finds the new object by the id.
	Controller->Undo();
	EXPECT_FLOAT_EQ(Back->Width, 100.0f);
	Controller->Redo();
	EXPECT_FLOAT_EQ(Back->Width, 200.0f);
	// Redoing the deletion finds its object by id and so removes the new actor, which did not
	// exist when the step was recorded.
	Controller->Redo();
	EXPECT_EQ(Find(Id), nullptr);
	EXPECT_EQ(Harness->FindActors<AUndoTestActor>().Num(), 0);
}

TEST_F(UndoRedo, UndoingACreationAndRedoingItKeepsTheId)
{
	AUndoTestActor* Original = SpawnCreated<AUndoTestArchActor>();
	const FString Id = Original->GetInstanceUniqueId();
	Original->SetLabel(TEXT("Arch"));
	Quiet();
	// The first undo takes back the label, the second the creation.
	Controller->Undo();
	Controller->Undo();
	EXPECT_EQ(Find(Id), nullptr);
	Controller->Redo();
	AUndoTestActor* Back = Find(Id);
	ASSERT_NE(Back, nullptr);
	// The step remembers the actor's class, so the derived actor does not come back as its base
	// class.
	EXPECT_TRUE(Back->IsA<AUndoTestArchActor>());
	// The creation's record dates from before the label was set. The label returns with the second
	// redo.
	EXPECT_TRUE(Back->Label.IsEmpty());
	Controller->Redo();
	EXPECT_EQ(Back->Label, TEXT("Arch"));
	EXPECT_EQ(Steps(), 2);
	// Re-creating is no step of its own.
	EXPECT_EQ(RedoSteps(), 0);
}

TEST_F(UndoRedo, AChangeJustBeforeADeletionIsNotLost)
{
	AUndoTestActor* Actor = SpawnCreated();
	const FString Id = Actor->GetInstanceUniqueId();
	Actor->SetWidth(150.0f);
	Actor->DeleteObject();
	Quiet();
	// The creation, the width and the deletion. Deleting the object first turns its waiting change
	// into a step; otherwise undoing the deletion would be the only way back and the 100 would be
	// lost.
	EXPECT_EQ(Steps(), 3);
	Controller->Undo();
	AUndoTestActor* Back = Find(Id);
	ASSERT_NE(Back, nullptr);
	EXPECT_FLOAT_EQ(Back->Width, 150.0f);
	Controller->Undo();
	EXPECT_FLOAT_EQ(Back->Width, 100.0f);
}

TEST_F(UndoRedo, AnotherObjectsCreationOrDeletionFirstMakesThePendingChangeItsOwnStep)
{
	// A case sets up the second object, then lets something happen to it while the first object's
	// change is still waiting. The two flags say whether it exists before and after that event and
	// drive the checks for undo and redo.
	struct FCase
	{
		const char* Name;
		/** The other object as it is before the first object's change; none when the event makes it. */
		std::function<AUndoTestActor*()> Prepare;
		/** What happens to the other object while the first one's change waits; gives the other object's id. */
		std::function<FString(AUndoTestActor*)> Event;
		bool bOtherThereBefore;
		bool bOtherThereAfter;
	};
	const FCase Cases[] = {
		{"created", []
		 { return nullptr; },
		 [this](AUndoTestActor*)
		 {
			 AUndoTestActor* Other = Spawn();
			 Other->AnnounceCreated();
			 return Other->GetInstanceUniqueId();
		 },
		 false, true},
		{"deleted", [this]
		 { return SpawnCreated(); },
		 [](AUndoTestActor* Other)
		 {
			 const FString Id = Other->GetInstanceUniqueId();
			 Other->DeleteObject();
			 return Id;
		 },
		 true, false},
		// A group dissolved by something that is no step of its own: its deletion cannot join the last step,
		// which came before the waiting change.
		{"deleted with the last step", [this]
		 { return SpawnCreated(); },
		 [this](AUndoTestActor* Other)
		 {
			 const FString Id = Other->GetInstanceUniqueId();
			 // The manager is told while the actor still exists; Destroy on its own would not tell
			 // it that this deletion belongs to a step.
			 Manager->RegisterActorDeletedWithLastStep(TScriptInterface<ISaveInterface>(Other));
			 Other->Destroy();
			 return Id;
		 },
		 true, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Clears the steps left by the case before, so that the redo count at the end belongs to
		// this case alone.
		Manager->ClearHistory();
		AUndoTestActor* Other = Case.Prepare();
		AUndoTestActor* Changed = Spawn();
		// Taken after Prepare, which in the deletion cases has already added a creation step.
		const int32 StepsBefore = Steps();
		Changed->SetWidth(150.0f);
		Harness->AdvanceSeconds(0.2);
		const FString OtherId = Case.Event(Other);
		// Both are steps at once, and the quiet period makes no further one.
		EXPECT_EQ(Steps(), StepsBefore + 2);
		EXPECT_FALSE(Manager->IsSnapshotPending());
		Quiet();
		EXPECT_EQ(Steps(), StepsBefore + 2);

		Controller->Undo();
		EXPECT_EQ(Find(OtherId) != nullptr, Case.bOtherThereBefore) << "the other object's step is undone first";
		EXPECT_FLOAT_EQ(Changed->Width, 150.0f);
		Controller->Undo();
		EXPECT_EQ(Find(OtherId) != nullptr, Case.bOtherThereBefore);
		EXPECT_FLOAT_EQ(Changed->Width, 100.0f);
		Controller->Redo();
		// Redo runs in the order of events: first the width, and the other object is touched only
		// by the second redo.
		EXPECT_EQ(Find(OtherId) != nullptr, Case.bOtherThereBefore);
		EXPECT_FLOAT_EQ(Changed->Width, 150.0f);
		Controller->Redo();
		EXPECT_EQ(Find(OtherId) != nullptr, Case.bOtherThereAfter);
		EXPECT_FLOAT_EQ(Changed->Width, 150.0f);
		EXPECT_EQ(RedoSteps(), 0);
	}
}

TEST_F(UndoRedo, ChangesOfAnObjectBeforeItsCreationBelongToTheCreation)
{
	// An opening announces its moves while it is still being placed; the placement ends in its creation.
	AUndoTestActor* Placed = Spawn();
	const FString Id = Placed->GetInstanceUniqueId();
	Placed->SetWidth(150.0f);
	Placed->AnnounceCreated();
	// One step, not two: a waiting change of the object itself is taken into its creation. For a
	// different object's creation it would have become a step of its own.
	EXPECT_EQ(Steps(), 1);
	EXPECT_FALSE(Manager->IsSnapshotPending());
	Quiet();
	EXPECT_EQ(Steps(), 1);

	Controller->Undo();
	EXPECT_EQ(Find(Id), nullptr);
	EXPECT_EQ(Steps(), 0);
	Controller->Redo();
	AUndoTestActor* Back = Find(Id);
	ASSERT_NE(Back, nullptr);
	// The creation's record was taken after the move, so it already holds 150 and not the 100 of a
	// fresh actor.
	EXPECT_FLOAT_EQ(Back->Width, 150.0f);

	// Its changes after the creation are steps of their own again.
	Back->SetWidth(175.0f);
	Quiet();
	EXPECT_EQ(Steps(), 2);
	Controller->Undo();
	EXPECT_FLOAT_EQ(Back->Width, 150.0f);
}

TEST_F(UndoRedo, UndoClosesATransactionLeftOpen)
{
	AUndoTestActor* Actor = Spawn();
	Controller->BeginTransaction();
	Controller->BeginTransaction();
	Actor->SetWidth(150.0f);
	// Undo closes both open levels, makes the change a step and undoes it, so the width returns to
	// 100 and the step waits for redo.
	Controller->Undo();
	EXPECT_FALSE(Manager->IsInTransaction());
	EXPECT_FLOAT_EQ(Actor->Width, 100.0f);
	EXPECT_EQ(RedoSteps(), 1);

	// The late ends of the abandoned transaction change nothing; later changes are steps of their own again.
	Controller->EndTransaction();
	Controller->EndTransaction();
	Actor->SetWidth(175.0f);
	Quiet();
	EXPECT_EQ(Steps(), 1);
	// The new step has emptied the redo stack.
	EXPECT_EQ(RedoSteps(), 0);
}

TEST_F(UndoRedo, ObjectsRestoredByAStepMayBracketThemselves)
{
	// The restore opens and closes a transaction of its own, as a wall does, while the user's drag is still open.
	AUndoTestActor* Actor = Spawn();
	// From now on the actor opens and closes a transaction whenever a record is applied to it.
	Actor->bBracketsRestore = true;
	Controller->BeginTransaction();
	Actor->SetWidth(150.0f);
	Controller->Undo();
	EXPECT_FLOAT_EQ(Actor->Width, 100.0f);
	EXPECT_FALSE(Manager->IsInTransaction());
	Controller->Redo();
	EXPECT_FLOAT_EQ(Actor->Width, 150.0f);
	EXPECT_FALSE(Manager->IsInTransaction());
	// The transactions opened during undo and redo have added no step of their own.
	EXPECT_EQ(Steps(), 1);

	Actor->SetWidth(175.0f);
	// An ordinary change counts again, so the restore has left no transaction open and no
	// recording switched off.
	EXPECT_TRUE(Manager->IsSnapshotPending());
	Quiet();
	EXPECT_EQ(Steps(), 2);
	EXPECT_EQ(RedoSteps(), 0);
}

TEST_F(UndoRedo, StepsWhoseObjectIsGoneDoNothing)
{
	AUndoTestActor* Actor = Spawn();
	Actor->SetWidth(150.0f);
	Quiet();
	// The stack keeps the command alive, so it can be called directly after its actor has gone.
	UCommand* Snapshot = Manager->GetUndoStack()[0];
	Actor->Destroy();
	Snapshot->Execute();
	Snapshot->Unexecute();
	Controller->Undo();
	// The step moves to the redo stack although there was no object to change; undo must not get
	// stuck on it.
	EXPECT_EQ(RedoSteps(), 1);

	// A compound command without parts has to be harmless in both directions.
	UCompoundCommand* Empty = NewObject<UCompoundCommand>();
	Empty->Execute();
	Empty->Unexecute();
	EXPECT_EQ(Harness->FindActors<AUndoTestActor>().Num(), 0);
}

TEST_F(UndoRedo, TheRegistryAndTheStacksSurviveGarbageCollection)
{
	AUndoTestActor* Actor = Spawn();
	const FString Id = Actor->GetInstanceUniqueId();
	Actor->SetWidth(150.0f);
	Quiet();
	AUndoTestActor* Dropped = Spawn();
	const FString DroppedId = Dropped->GetInstanceUniqueId();
	// Destroyed without DeleteObject, so no deletion step is made, and the registry is left with
	// an id whose actor is about to be collected.
	Dropped->Destroy();
	CollectGarbage();

	EXPECT_EQ(Find(Id), Actor);
	EXPECT_EQ(Find(DroppedId), nullptr);
	// A request for the collected actor must be ignored, just like one for an unknown id.
	Controller->RequestSnapshotForActor(DroppedId);
	EXPECT_FALSE(Manager->IsSnapshotPending());
	Controller->Undo();
	EXPECT_FLOAT_EQ(Actor->Width, 100.0f);
}

TEST_F(UndoRedo, RecreationTakesTheFactoryOfTheNearestRegisteredClass)
{
	TArray<FString> Routes;
	auto Route = [this, &Routes](const TCHAR* Name, UClass* Class)
	{
		// The factory writes into Routes by reference, so the array has to live as long as undo or
		// redo may call the factory.
		return [this, &Routes, Name, Class](const FInstancedStruct&) -> AActor*
		{
			Routes.Add(Name);
			return Harness->GetWorld()->SpawnActor(Class, FTransform::Identity);
		};
	};
	Manager->SetRecreateFactory(AUndoTestActor::StaticClass(), Route(TEXT("Base"), AUndoTestActor::StaticClass()));
	// An arch actor also fits the base class. Its own factory must win, because its class is the
	// nearer one.
	Manager->SetRecreateFactory(AUndoTestArchActor::StaticClass(), Route(TEXT("Arch"), AUndoTestArchActor::StaticClass()));

	// Deleted without a recorded creation, so that each undo re-creates one of them.
	AUndoTestActor* Arch = Spawn<AUndoTestArchActor>();
	const FString ArchId = Arch->GetInstanceUniqueId();
	// Written without an announcement, so the width can come back only through the record taken at
	// the deletion.
	Arch->Width = 300.0f;
	Arch->DeleteObject();
	AUndoTestActor* Plain = Spawn();
	const FString PlainId = Plain->GetInstanceUniqueId();
	Plain->DeleteObject();

	Controller->Undo();
	Controller->Undo();
	// The last deletion is undone first: the plain actor and then the arch.
	const TArray<FString> Expected = {TEXT("Base"), TEXT("Arch")};
	EXPECT_EQ(Routes, Expected);
	AUndoTestActor* ArchBack = Find(ArchId);
	ASSERT_NE(ArchBack, nullptr);
	EXPECT_TRUE(ArchBack->IsA<AUndoTestArchActor>());
	EXPECT_FLOAT_EQ(ArchBack->Width, 300.0f);
	EXPECT_NE(Find(PlainId), nullptr);
}

TEST_F(UndoRedo, RecreationThatFailsSpawnsNothingAndStillMovesTheStep)
{
	// This factory refuses to make an actor, so undoing the deletion below has nothing to bring
	// back.
	Manager->SetRecreateFactory(AUndoTestActor::StaticClass(), [](const FInstancedStruct&) -> AActor*
								{ return nullptr; });
	AUndoTestActor* Actor = SpawnCreated();
	Actor->DeleteObject();
	Controller->Undo();
	EXPECT_EQ(Harness->FindActors<AUndoTestActor>().Num(), 0);
	// The step changes stacks even though the actor could not be made.
	EXPECT_EQ(RedoSteps(), 1);

	// No record, a record outside the scene-object family, or no class: nothing is spawned.
	EXPECT_EQ(Manager->RecreateActor(FInstancedStruct(), AUndoTestActor::StaticClass()), nullptr);
	EXPECT_EQ(Manager->RecreateActor(FInstancedStruct::Make(FVector(1.0, 2.0, 3.0)), AUndoTestArchActor::StaticClass()), nullptr);
	EXPECT_EQ(Manager->RecreateActor(FInstancedStruct::Make(FUndoTestRecord()), nullptr), nullptr);
	EXPECT_EQ(Harness->FindActors<AUndoTestActor>().Num(), 0);
}

TEST_F(UndoRedo, PlacedModelsComeBackWithTheirStoredFileAndMeshOptions)
{
	// The folder is named after the model id, and the record carries that id, so the file can be
	// found again from the record.
	const FString Folder = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Models"), TEXT("4711"));
	ASSERT_TRUE(IFileManager::Get().MakeDirectory(*Folder, true));
	const std::vector<uint8_t> Bytes = MakeSampleGlb().Build();
	TArray<uint8> Glb;
	Glb.Append(Bytes.data(), int32(Bytes.size()));
	const FString GlbPath = FPaths::Combine(Folder, TEXT("model.glb"));
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Glb, *GlbPath));

	AUndoTestModelActor* Model = Harness->GetWorld()->SpawnActor<AUndoTestModelActor>();
	Model->ModelId = TEXT("4711");
	Model->SetActorLocation(FVector(120.0, 40.0, 0.0));
	const FString Id = Model->GetInstanceUniqueId();
	// Registered after the model id and the location are set, so that the creation's record holds
	// both.
	Controller->RegisterActorCreated(Id, TScriptInterface<ISaveInterface>(Model));

	Controller->Undo();
	EXPECT_EQ(Harness->FindActors<AUndoTestModelActor>().Num(), 0);
	Controller->Redo();
	AUndoTestModelActor* Back = Cast<AUndoTestModelActor>(Manager->FindActorById(Id).GetObject());
	ASSERT_NE(Back, nullptr) << "redo brings the model back under its id";
	// The actor noted this when play began for it, so the asset and the options must be given to
	// it before that, not after it has spawned.
	EXPECT_TRUE(Back->bHadAssetAtBeginPlay);
	EXPECT_TRUE(Back->ConfigAtBeginPlay.bBuildSimpleCollision);
	EXPECT_TRUE(Back->ConfigAtBeginPlay.bBuildComplexCollision);
	EXPECT_EQ(Back->ConfigAtBeginPlay.CollisionComplexity, CTF_UseSimpleAndComplex);
	EXPECT_TRUE(Back->ConfigAtBeginPlay.bAllowCPUAccess);
	EXPECT_EQ(Back->ConfigAtBeginPlay.MaterialsConfig.CacheMode, EglTFRuntimeCacheMode::None);
	TArray<UStaticMeshComponent*> Meshes;
	Back->GetComponents(Meshes);
	EXPECT_FALSE(Meshes.IsEmpty()) << "the model's meshes were built from its file";
	EXPECT_TRUE(Back->GetActorLocation().Equals(FVector(120.0, 40.0, 0.0)));
	EXPECT_EQ(Back->ModelId, TEXT("4711"));

	// Once its file is gone from the store, undoing the model's deletion brings nothing back.
	Back->DeleteObject();
	// Deleted after the actor, so that the undo below has a valid record but no file to load.
	ASSERT_TRUE(IFileManager::Get().Delete(*GlbPath));
	const int32 UndoBefore = Steps();
	Controller->Undo();
	EXPECT_EQ(Harness->FindActors<AUndoTestModelActor>().Num(), 0);
	EXPECT_EQ(Steps(), UndoBefore - 1);
	EXPECT_EQ(RedoSteps(), 1) << "the step moves all the same";

	// A model record without an id is spawned plainly, with no asset.
	FUndoTestModelRecord Plain;
	Plain.InstanceUniqueId = TEXT("0123456789ABCDEF0123456789ABCDEF");
	AUndoTestModelActor* Empty = Cast<AUndoTestModelActor>(Manager->RecreateActor(FInstancedStruct::Make(Plain), AUndoTestModelActor::StaticClass()));
	ASSERT_NE(Empty, nullptr);
	EXPECT_FALSE(Empty->bHadAssetAtBeginPlay);
	// The new actor is registered under the id in its record.
	EXPECT_EQ(Manager->FindActorById(Plain.InstanceUniqueId).GetObject(), Empty);
}

TEST(SaveIdentity, IdsAreUpperCaseHexAndCompareWithoutCase)
{
	const FString Id = FSaveIdentity::NewInstanceUniqueId();
	EXPECT_TRUE(IsUpperHexId(Id)) << Id;
	EXPECT_NE(FSaveIdentity::NewInstanceUniqueId(), Id);
	EXPECT_TRUE(FSaveIdentity::IdsMatch(Id, Id.ToLower()));
	// An empty id does not match a real one.
	EXPECT_FALSE(FSaveIdentity::IdsMatch(Id, FString()));
}

TEST(SceneObjectTypes, EnumeratorValuesAreThoseSavedInProjects)
{
	// Saved records and the project file carry these as numbers: a renumbering would misread every old project.
	struct FEnumCase
	{
		UEnum* Enum;
		TArray<const TCHAR*> Names;
	};
	// The position of a name in its list is the number it must have: in the first list "Wall" is 1
	// and "Group" is 13.
	const FEnumCase Cases[] = {
		{StaticEnum<ESaveableActorType>(), {TEXT("None"), TEXT("Wall"), TEXT("ArchWall"), TEXT("Beam"), TEXT("Stair"), TEXT("Room"), TEXT("GltfObject"), TEXT("WallPlaceable"), TEXT("Niche"), TEXT("Light"), TEXT("MeasurementTool"), TEXT("Ambiance"), TEXT("CameraPosition"), TEXT("Group")}},
		{StaticEnum<ESelectableTypes>(), {TEXT("None"), TEXT("Wall"), TEXT("Beam"), TEXT("Stair"), TEXT("Room"), TEXT("Roof"), TEXT("WallPlaceable"), TEXT("FloorPlaceable"), TEXT("WallAttachable"), TEXT("CeilingAttachable"), TEXT("Niche"), TEXT("PointLight"), TEXT("SpotLight"), TEXT("RectLight"), TEXT("LightHelper"), TEXT("Group"), TEXT("GroupWall"), TEXT("GltfPart")}},
		{StaticEnum<EGroupType>(), {TEXT("None"), TEXT("Wall"), TEXT("FloorGLTF")}},
		{StaticEnum<ECommandActionType>(), {TEXT("Create"), TEXT("Delete")}},
	};
	for (const FEnumCase& Case : Cases)
	{
		ASSERT_NE(Case.Enum, nullptr);
		for (int32 Value = 0; Value < Case.Names.Num(); ++Value)
		{
			EXPECT_EQ(Case.Enum->GetNameStringByValue(Value), Case.Names[Value]) << Case.Enum->GetName() << " " << Value;
		}
		// The first number after the list must have no name or only the generated _MAX one. An
		// added enumerator therefore fails here until its name is put into the list.
		const FString PastTheEnd = Case.Enum->GetNameStringByValue(Case.Names.Num());
		EXPECT_TRUE(PastTheEnd.IsEmpty() || PastTheEnd.EndsWith(TEXT("_MAX"))) << PastTheEnd;
	}
	EXPECT_EQ((uint8)(ETransformCapability::Translation | ETransformCapability::Rotation | ETransformCapability::Scale | ETransformCapability::Dimensions), 15);
	// Both sums together fix Rotation at 15 - 13 = 2; the sum of all four would not notice two
	// values that had been swapped.
	EXPECT_EQ((uint8)(ETransformCapability::Translation | ETransformCapability::Scale | ETransformCapability::Dimensions), 13);
}
