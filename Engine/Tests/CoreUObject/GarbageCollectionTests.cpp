/*
 * Checks which objects a garbage collection destroys and which it keeps. A typical test creates
 * objects, runs CollectGarbage and then asks weak pointers what is left, since these can be
 * queried after the object itself is gone. Objects meant to stay are put in the root set, either
 * through the fixture, which remembers them for release, or by hand, in which case the test
 * unroots them itself. Destroyed test objects leave their names in a shared list, which the
 * fixture empties before each test.
 */
#include "ReflectionTestTypes.h"
#include "UntouchedTypes.h"

#include "HAL/ProcessClock.h"
#include "Misc/DateTime.h"

#include "UObject/GCObject.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

namespace
{
	class GarbageCollection : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// Collect first, then empty the list: leftovers of an earlier test are destroyed here,
			// and their names would otherwise count towards this test.
			CollectGarbage();
			UTestBaseObject::DestroyedNames().Empty();
		}
		void TearDown() override
		{
			// Runs before the fixture's destructor, so objects still in Roots survive this
			// collection. They are unrooted afterwards and go in a later one, such as that of the
			// next SetUp.
			CollectGarbage();
		}

		UTestDerivedObject* NewRoot()
		{
			UTestDerivedObject* Root = NewObject<UTestDerivedObject>();
			Root->AddToRoot();
			Roots.Add(Root);
			return Root;
		}

		// Only takes the objects out of the root set; they are destroyed by the next collection.
		// Emptying the list makes a second call harmless, which matters because the destructor
		// calls this again after a test has done so.
		void ReleaseRoots()
		{
			for (UObject* Root : Roots)
			{
				Root->RemoveFromRoot();
			}
			Roots.Empty();
		}

		~GarbageCollection() override { ReleaseRoots(); }

		// The collector does not look into this array. Being rooted is what keeps these pointers
		// valid until ReleaseRoots uses them.
		TArray<UObject*> Roots;
	};

	// Native code holding an object outside reflection: whatever Held points to while the
	// collector marks counts as reachable, and setting it to null lets the object go.
	class FTestReferencer : public FGCObject
	{
	public:
		void AddReferencedObjects(FReferenceCollector& Collector) override { Collector.AddReferencedObject(Held); }
		FString GetReferencerName() const override { return TEXT("FTestReferencer"); }
		UObject* Held = nullptr;
	};
}

TEST_F(GarbageCollection, UnreachableObjectsAreDestroyedAndWeakPointersClear)
{
	UTestBaseObject* Lonely = NewObject<UTestBaseObject>();
	// Copied now, because the object cannot be asked for its name after the collection.
	const FString Name = Lonely->GetName();
	TWeakObjectPtr<UTestBaseObject> Weak(Lonely);
	FWeakObjectPtr Untyped(Lonely);
	ASSERT_TRUE(Weak.IsValid());
	// Taken after Lonely exists, so a drop of exactly one shows that Lonely went and nothing else
	// did.
	const int32 Before = GetNumObjects();

	CollectGarbage();
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_EQ(Weak.Get(), nullptr);
	EXPECT_TRUE(Weak.IsStale());
	EXPECT_EQ(Untyped.Get(), nullptr);
	EXPECT_EQ(GetNumObjects(), Before - 1);
	EXPECT_EQ(UTestBaseObject::DestroyedNames(), (TArray<FString>{ Name }));

	// The slot and even the memory may be reused: the serial number tells the new object apart.
	UTestBaseObject* Next = NewObject<UTestBaseObject>();
	EXPECT_EQ(Weak.Get(), nullptr);
	EXPECT_FALSE(TWeakObjectPtr<UTestBaseObject>(Next) == Weak);
}

TEST_F(GarbageCollection, EveryReflectedStrongReferenceKeepsItsObject)
{
	UTestDerivedObject* Root = NewRoot();
	// Each row stores the target in one place only, so its survival proves that this place is
	// followed. The last row stores an object created inside the target, which leaves the outer
	// link as the only thing holding the target.
	struct FReferenceCase
	{
		const char* Kind;
		void (*Store)(UTestDerivedObject* Root, UTestBaseObject* Target);
	};
	const FReferenceCase Cases[] = {
		{ "TObjectPtr member", [](UTestDerivedObject* R, UTestBaseObject* T) { R->Friend = T; } },
		{ "raw pointer member", [](UTestDerivedObject* R, UTestBaseObject* T) { R->RawPointer = T; } },
		{ "array", [](UTestDerivedObject* R, UTestBaseObject* T) { R->Children.Add(T); } },
		{ "map value", [](UTestDerivedObject* R, UTestBaseObject* T) { R->Named.Add(TEXT("Key"), T); } },
		{ "set", [](UTestDerivedObject* R, UTestBaseObject* T) { R->Bag.Add(T); } },
		{ "nested struct", [](UTestDerivedObject* R, UTestBaseObject* T) { R->Record.Owner = T; } },
		{ "instanced struct", [](UTestDerivedObject* R, UTestBaseObject* T) {
			 FTestDerivedRecord Record;
			 // The local record ends with the lambda, so only the copy inside the payload still
			 // names the target.
			 Record.Owner = T;
			 R->Payload = FInstancedStruct::Make(Record);
		 } },
		{ "instanced struct inside a struct", [](UTestDerivedObject* R, UTestBaseObject* T) {
			 FTestDerivedRecord Inner;
			 Inner.Owner = T;
			 R->Record.Extra = FInstancedStruct::Make(Inner);
		 } },
		{ "array of instanced structs", [](UTestDerivedObject* R, UTestBaseObject* T) {
			 FTestDerivedRecord Record;
			 Record.Owner = T;
			 R->Payloads.Add(FInstancedStruct::Make(Record));
		 } },
		{ "script interface", [](UTestDerivedObject* R, UTestBaseObject* T) { R->Interactable = TScriptInterface<ITestInteractable>(Cast<UTestDerivedObject>(T)); } },
		{ "an inner keeps its outer", [](UTestDerivedObject* R, UTestBaseObject* T) { R->Friend = NewObject<UTestBaseObject>(T); } },
	};
	for (const FReferenceCase& Case : Cases)
	{
		// Made as the derived class although the pointer is to the base: the script interface row
		// casts it back, and a plain base object would turn into null there.
		UTestBaseObject* Target = NewObject<UTestDerivedObject>();
		TWeakObjectPtr<UTestBaseObject> Weak(Target);
		Case.Store(Root, Target);
		CollectGarbage();
		EXPECT_TRUE(Weak.IsValid()) << Case.Kind;
		// Reset every reference and check the object goes.
		Root->Friend = nullptr;
		Root->RawPointer = nullptr;
		Root->Children.Empty();
		Root->Named.Empty();
		Root->Bag.Empty();
		// A fresh record clears Owner and Extra together, which covers both rows that store into
		// Record.
		Root->Record = FTestDerivedRecord();
		Root->Payload.Reset();
		Root->Payloads.Empty();
		Root->Interactable = nullptr;
		CollectGarbage();
		EXPECT_FALSE(Weak.IsValid()) << Case.Kind << ": freed once unreferenced";
	}
}

TEST_F(GarbageCollection, WeakAndSoftReferencesDoNotKeepObjectsAlive)
{
	UTestDerivedObject* Root = NewRoot();
	UTestBaseObject* Target = NewObject<UTestBaseObject>();
	Root->Weak = Target;
	Root->Soft = Target;
	UTestBaseObject* Listener = NewObject<UTestBaseObject>();
	Root->OnValueChanged.AddDynamic(Listener, &UTestBaseObject::HandleValue);
	TWeakObjectPtr<UTestBaseObject> WeakListener(Listener);
	CollectGarbage();
	EXPECT_EQ(Root->Weak.Get(), nullptr);
	EXPECT_EQ(Root->Soft.Get(), nullptr);
	EXPECT_FALSE(WeakListener.IsValid()) << "delegate bindings are weak";
	// The only listener is gone, so this has nothing to call. There is no expectation to check;
	// getting through the line is the test.
	Root->OnValueChanged.Broadcast(1.0f);
}

TEST_F(GarbageCollection, RootsStrongPointersAndNativeReferencersKeepObjects)
{
	UTestBaseObject* Rooted = NewObject<UTestBaseObject>();
	// Rooted without NewRoot, so the fixture does not know about it and the test has to unroot it
	// below.
	Rooted->AddToRoot();
	UTestBaseObject* Strong = NewObject<UTestBaseObject>();
	TStrongObjectPtr<UTestBaseObject> StrongPtr(Strong);
	UTestBaseObject* Held = NewObject<UTestBaseObject>();
	FTestReferencer Referencer;
	Referencer.Held = Held;
	TWeakObjectPtr<UTestBaseObject> WeakRooted(Rooted), WeakStrong(Strong), WeakHeld(Held);

	CollectGarbage();
	EXPECT_TRUE(WeakRooted.IsValid());
	EXPECT_TRUE(WeakStrong.IsValid());
	EXPECT_TRUE(WeakHeld.IsValid());
	EXPECT_TRUE(Rooted->IsRooted());

	Rooted->RemoveFromRoot();
	StrongPtr.Reset();
	Referencer.Held = nullptr;
	CollectGarbage();
	EXPECT_FALSE(WeakRooted.IsValid());
	EXPECT_FALSE(WeakStrong.IsValid());
	EXPECT_FALSE(WeakHeld.IsValid());
}

namespace
{
	/** Makes and roots one object while the collector asks it for its references, as a type linked on first use is. */
	class FMakerDuringMarking : public FGCObject
	{
	public:
		void AddReferencedObjects(FReferenceCollector& Collector) override
		{
			// Made becomes invalid once its object is collected, so the flag is needed as well to
			// keep a later collection from making another one. Nothing is reported to the
			// collector: the new object has to survive through the root set alone.
			if (!Made.IsValid() && !bMadeOnce)
			{
				bMadeOnce = true;
				UTestBaseObject* Object = NewObject<UTestBaseObject>();
				Object->AddToRoot();
				Made = Object;
			}
		}
		FString GetReferencerName() const override { return TEXT("FMakerDuringMarking"); }
		TWeakObjectPtr<UTestBaseObject> Made;
		bool bMadeOnce = false;
	};
}

TEST_F(GarbageCollection, AnObjectMadeWhileMarkingSurvivesThatCollection)
{
	// Free slots first, so that the new object can take one that the collection is about to sweep.
	for (int32 Index = 0; Index < 8; ++Index)
	{
		NewObject<UTestBaseObject>();
	}
	// Maker does not exist yet, so this collection only frees the eight slots and the object is
	// made during the next one.
	CollectGarbage();
	FMakerDuringMarking Maker;
	CollectGarbage();
	ASSERT_TRUE(Maker.bMadeOnce);
	ASSERT_TRUE(Maker.Made.IsValid());
	EXPECT_TRUE(Maker.Made->IsRooted());
	Maker.Made->RemoveFromRoot();
	CollectGarbage();
	EXPECT_FALSE(Maker.Made.IsValid()) << "unrooted, the next collection takes it";
}

TEST_F(GarbageCollection, GarbageIsDestroyedEvenWhenReferencedAndItsReferencesClear)
{
	UTestDerivedObject* Root = NewRoot();
	UTestBaseObject* Doomed = NewObject<UTestBaseObject>();
	UTestBaseObject* Kept = NewObject<UTestBaseObject>();
	UTestBaseObject* Inner = NewObject<UTestBaseObject>(Doomed);
	Root->Friend = Doomed;
	Root->Children = { Doomed, Kept };
	Root->Named.Add(TEXT("Doomed"), Doomed);
	Root->Bag.Add(Doomed);
	Root->Bag.Add(Kept);
	Root->Record.Owner = Doomed;
	Root->RawPointer = Inner;
	TWeakObjectPtr<UTestBaseObject> WeakDoomed(Doomed), WeakInner(Inner);
	const FString InnerName = Inner->GetName();

	Doomed->MarkAsGarbage();
	EXPECT_FALSE(IsValid(Doomed));
	EXPECT_EQ(WeakDoomed.Get(), nullptr) << "weak pointers stop answering as soon as the object is garbage";
	// Passing true also accepts garbage, and the object is still there until the collection runs.
	// After it, the same question has to answer no.
	EXPECT_NE(WeakDoomed.Get(true), nullptr);
	CollectGarbage();

	EXPECT_FALSE(WeakDoomed.IsValid(true));
	EXPECT_FALSE(WeakInner.IsValid(true)) << "objects inside a destroyed outer go with it";
	EXPECT_EQ(Root->Friend, nullptr);
	// The array keeps its length and gets a null in place of the destroyed object, so the index of
	// Kept does not shift. The set below drops the entry instead.
	ASSERT_EQ(Root->Children.Num(), 2);
	EXPECT_EQ(Root->Children[0], nullptr);
	EXPECT_EQ(Root->Children[1], Kept);
	// FindRef also returns null for a missing key, so this holds whether the entry stays with a
	// null value or is removed.
	EXPECT_EQ(Root->Named.FindRef(TEXT("Doomed")), nullptr);
	EXPECT_EQ(Root->Bag.Num(), 1);
	EXPECT_TRUE(Root->Bag.Contains(Kept));
	EXPECT_EQ(Root->Record.Owner, nullptr);
	EXPECT_EQ(Root->RawPointer, nullptr);
	EXPECT_TRUE(UTestBaseObject::DestroyedNames().Contains(InnerName));
}

TEST_F(GarbageCollection, DefaultSubobjectsLiveWithTheirOwnerAndBeginDestroyRunsOnce)
{
	UTestDerivedObject* Root = NewRoot();
	// The cast holds because the class passed in is UTestBaseObject.
	UTestBaseObject* Component = static_cast<UTestBaseObject*>(Root->CreateDefaultSubobject(FName(TEXT("Component")), UTestBaseObject::StaticClass(), UTestBaseObject::StaticClass(), false));
	ASSERT_NE(Component, nullptr);
	EXPECT_EQ(Component->GetName(), TEXT("Component"));
	TWeakObjectPtr<UTestBaseObject> WeakComponent(Component);
	CollectGarbage();
	EXPECT_TRUE(WeakComponent.IsValid());

	ReleaseRoots();
	CollectGarbage();
	EXPECT_FALSE(WeakComponent.IsValid());
	// Counts matches instead of comparing the whole list, since the owner's name may be in there
	// too. Each match adds 1, so a second BeginDestroy on the component would give 2.
	int32 ComponentDestroyed = 0;
	for (const FString& Name : UTestBaseObject::DestroyedNames())
	{
		ComponentDestroyed += Name == TEXT("Component");
	}
	EXPECT_EQ(ComponentDestroyed, 1);
}

TEST_F(GarbageCollection, StructsThatHoldThemselvesAreFollowed)
{
	UTestTreeHolder* Holder = NewObject<UTestTreeHolder>();
	Holder->AddToRoot();
	// NewRoot makes only UTestDerivedObject, so the holder is rooted and recorded by hand.
	Roots.Add(Holder);
	UObject* Deep = NewObject<UObject>();
	FTestTreeNode Leaf;
	Leaf.Label = TEXT("Leaf");
	Leaf.Payload = Deep;
	FTestTreeNode Branch;
	// Adding copies the node, so the leaf must be complete before it goes into the branch, and the
	// branch before it goes into the root. Deep ends up at Root.Children[0].Children[0].Payload.
	Branch.Children.Add(Leaf);
	Holder->Root.Children.Add(Branch);
	TWeakObjectPtr<UObject> WeakDeep(Deep);

	CollectGarbage();
	EXPECT_TRUE(WeakDeep.IsValid());
	// The copy also points to Deep, but as a local variable it is invisible to the collector and
	// does not keep Deep alive below.
	FTestTreeNode Copy = Holder->Root;
	EXPECT_TRUE(FTestTreeNode::StaticStruct()->CompareScriptStruct(&Copy, &Holder->Root));
	Copy.Children[0].Children[0].Label = TEXT("Other");
	EXPECT_FALSE(FTestTreeNode::StaticStruct()->CompareScriptStruct(&Copy, &Holder->Root));

	Holder->Root.Children.Empty();
	CollectGarbage();
	EXPECT_FALSE(WeakDeep.IsValid());
}

TEST_F(GarbageCollection, ThePeriodicCollectionRunsEverySixtySecondsOfTheClock)
{
	FProcessClock::UseSimulatedTime(FDateTime(2026, 1, 1).GetTicks());
	// Starts the interval at the simulated time: 59 seconds later nothing is due, and one more
	// second makes it 60.
	CollectGarbage();
	UObject* Lonely = NewObject<UObject>();
	TWeakObjectPtr<UObject> Weak(Lonely);
	FProcessClock::AdvanceSeconds(59.0);
	EXPECT_FALSE(CollectGarbageIfDue());
	EXPECT_TRUE(Weak.IsValid());
	FProcessClock::AdvanceSeconds(1.0);
	EXPECT_TRUE(CollectGarbageIfDue());
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_FALSE(CollectGarbageIfDue()) << "the interval starts again";
	// The clock is shared by the whole process. The checks above do not stop the test when they
	// fail, so this line is still reached.
	FProcessClock::UseRealTime();
}

namespace
{
	struct FStrongHolder
	{
		TStrongObjectPtr<UObject> Held;
	};
}

TEST_F(GarbageCollection, AStrongPointerMayOutliveItsGarbageObject)
{
	FStrongHolder* Holder = new FStrongHolder();
	UObject* Object = NewObject<UObject>();
	Holder->Held.Reset(Object);
	Object->MarkAsGarbage();
	CollectGarbage();
	EXPECT_EQ(Holder->Held.Get(), nullptr) << "garbage goes even when held strongly, and the pointer says so";
	// Deleted only after the collection, so the strong pointer's destructor runs when its object
	// is already gone.
	delete Holder;
}
