/*
 * Checks single and multicast delegates: what each kind of binding calls, when a binding counts as
 * dead, and what happens when listeners change the delegate that is calling them. A call passes
 * the caller's parameters first and then the payload stored at bind time. Multicast delegates call
 * the newest listener first, and many expected sequences depend on that order. Object bindings
 * find out whether their target is alive through the fake object type and weak pointer defined
 * here, so those two must keep the names and members that the delegate header uses.
 */
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Templates/SharedPointer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

// A stand-in for the object model: liveness is a registry, so UObject bindings can be tested in Core alone.
class UFakeObject
{
public:
	UFakeObject()
	{
		LiveObjects().insert(this);
	}

	~UFakeObject()
	{
		LiveObjects().erase(this);
	}

	// Holds the address of each living object. Construction and destruction keep it current, and
	// the local static makes sure that the set exists before the first object registers.
	static std::set<const void*>& LiveObjects()
	{
		static std::set<const void*> Live;
		return Live;
	}

	void Hit(int32 Value)
	{
		Total += Value;
	}

	int32 Peek(int32 Value) const
	{
		return Total + Value;
	}

	int32 Total = 0;
};

template <class T>
struct TWeakObjectPtr
{
	// The const is cast away so that const objects can be tracked too. Constness is then up to the
	// method that gets bound.
	TWeakObjectPtr(const T* InObject = nullptr)
		: Object(const_cast<T*>(InObject))
	{
	}

	T* Get() const
	{
		return IsValid() ? Object : nullptr;
	}

	bool IsValid() const
	{
		// Only the address is looked up and the object itself is never touched, so asking about a
		// destroyed object is well defined.
		return Object != nullptr && UFakeObject::LiveObjects().count(Object) != 0;
	}

	T* Object;
};

namespace
{
int32 GStaticTotal = 0;

// Shows the argument order: Value comes from the caller of Execute, Payload from the bind call.
void StaticAdd(int32 Value, int32 Payload)
{
	GStaticTotal += Value * Payload;
}

class FCounter : public TSharedFromThis<FCounter>
{
public:
	void Add(int32 Value)
	{
		Total += Value;
	}

	void AddScaled(int32 Value, int32 Scale, std::string Tag)
	{
		Total += Value * Scale;
		LastTag = Tag;
	}

	int32 Peek(int32 Value) const
	{
		return Total + Value;
	}

	// Binds from inside the object, which has only a raw this. The shared base supplies the
	// ownership link, so the object must already be held by a shared pointer.
	void BindSelf(TDelegate<void(int32)>& Delegate)
	{
		Delegate.BindSP(this, &FCounter::Add);
	}

	int32 Total = 0;
	std::string LastTag;
};

DECLARE_DELEGATE_OneParam(FOnValue, int32);
DECLARE_DELEGATE_RetVal_OneParam(int32, FPeekValue, int32);
DECLARE_MULTICAST_DELEGATE_OneParam(FOnValueMulticast, int32);
DECLARE_TS_MULTICAST_DELEGATE_OneParam(FOnValueThreadSafe, int32);
DECLARE_MULTICAST_DELEGATE_TwoParams(FOnNamedValue, const FString& /*Name*/, int32);
} // namespace

TEST(Delegate, EveryBindKindCallsItsTargetWithParamsThenPayload)
{
	GStaticTotal = 0;
	FOnValue Delegate;
	// Stores 3 as the payload, so Execute(2) adds 2 * 3 = 6. Each later Bind call in this test
	// replaces the binding before it.
	Delegate.BindStatic(&StaticAdd, 3);
	Delegate.Execute(2);
	EXPECT_EQ(GStaticTotal, 6);

	int32 LambdaTotal = 0;
	Delegate.BindLambda([&LambdaTotal](int32 Value, int32 Payload)
						{ LambdaTotal += Value + Payload; },
						10);
	Delegate.Execute(1);
	EXPECT_EQ(LambdaTotal, 11);

	FCounter Raw;
	Delegate.BindRaw(&Raw, &FCounter::AddScaled, 4, std::string("raw"));
	Delegate.Execute(5);
	EXPECT_EQ(Raw.Total, 20);
	EXPECT_EQ(Raw.LastTag, "raw");

	TSharedRef<FCounter> Shared = MakeShared<FCounter>();
	// The four shared bindings add 1, 2, 4 and 8. The sum of 15 is reached only if each of them
	// ran exactly once.
	Delegate.BindSP(Shared, &FCounter::Add);
	Delegate.Execute(1);
	TSharedPtr<FCounter> SharedPtr = Shared;
	Delegate.BindSP(SharedPtr, &FCounter::Add);
	Delegate.Execute(2);
	Shared->BindSelf(Delegate);
	Delegate.Execute(4);
	Delegate.BindThreadSafeSP(Shared, &FCounter::Add);
	Delegate.Execute(8);
	EXPECT_EQ(Shared->Total, 15);

	Delegate.BindSPLambda(Shared, [&LambdaTotal](int32 Value)
						  { LambdaTotal = Value; });
	Delegate.Execute(99);
	EXPECT_EQ(LambdaTotal, 99);

	UFakeObject Object;
	Delegate.BindUObject(&Object, &UFakeObject::Hit);
	Delegate.Execute(7);
	EXPECT_EQ(Object.Total, 7);
	Delegate.BindWeakLambda(&Object, [&LambdaTotal](int32 Value)
							{ LambdaTotal = -Value; });
	Delegate.Execute(3);
	EXPECT_EQ(LambdaTotal, -3);

	const FCounter* ConstRaw = &Raw;
	// Peek adds 1 to the totals left by the steps above: 20 for Raw, 15 for Shared and 7 for
	// Object.
	EXPECT_EQ(FPeekValue::CreateRaw(ConstRaw, &FCounter::Peek).Execute(1), 21);
	EXPECT_EQ(FPeekValue::CreateSP(Shared, &FCounter::Peek).Execute(1), 16);
	EXPECT_EQ(FPeekValue::CreateUObject(&Object, &UFakeObject::Peek).Execute(1), 8);
	EXPECT_EQ(FPeekValue::CreateLambda([](int32 Value)
									   { return Value * 2; })
				  .Execute(21),
			  42);
}

TEST(Delegate, PayloadIsStoredInTheBindingNotReferenced)
{
	std::string Tag = "first";
	FCounter Raw;
	// Tag is copied into the binding here, so the assignment that follows can't reach it.
	FOnValue Delegate = FOnValue::CreateRaw(&Raw, &FCounter::AddScaled, 1, Tag);
	Tag = "changed";
	Delegate.Execute(1);
	EXPECT_EQ(Raw.LastTag, "first");
}

TEST(Delegate, SharedBindingsDieWithTheirOwner)
{
	TSharedPtr<FCounter> Owner = MakeShared<FCounter>();
	int32 Calls = 0;
	// The binding holds the owner weakly. A strong reference would keep the counter alive after
	// Owner.Reset() and the checks below would fail.
	FOnValue Method = FOnValue::CreateSP(Owner.ToSharedRef(), &FCounter::Add);
	FOnValue Lambda = FOnValue::CreateSPLambda(Owner, [&Calls](int32)
											   { ++Calls; });
	EXPECT_TRUE(Method.IsBound());
	EXPECT_TRUE(Lambda.IsBound());
	EXPECT_TRUE(Method.IsBoundToObject(Owner.Get()));

	Owner.Reset();
	EXPECT_FALSE(Method.IsBound());
	EXPECT_FALSE(Lambda.IsBound());
	EXPECT_FALSE(Method.ExecuteIfBound(1));
	EXPECT_FALSE(Lambda.ExecuteIfBound(1));
	EXPECT_EQ(Calls, 0);
}

TEST(Delegate, UObjectBindingsDieWithTheObject)
{
	auto Object = std::make_unique<UFakeObject>();
	int32 Calls = 0;
	FOnValue Method = FOnValue::CreateUObject(Object.get(), &UFakeObject::Hit);
	// The lambda doesn't use the object. It is passed only as the owner whose death disables the
	// binding.
	FOnValue Lambda = FOnValue::CreateWeakLambda(Object.get(), [&Calls](int32)
												 { ++Calls; });
	EXPECT_TRUE(Lambda.IsBoundToObject(Object.get()));
	Object.reset();
	EXPECT_FALSE(Method.IsBound());
	EXPECT_FALSE(Lambda.ExecuteIfBound(1));
	EXPECT_EQ(Calls, 0);
}

TEST(Delegate, ExecuteIfBoundSaysWhetherItRan)
{
	FOnValue Delegate;
	EXPECT_FALSE(Delegate.IsBound());
	EXPECT_FALSE(Delegate.ExecuteIfBound(1));
	int32 Seen = 0;
	Delegate.BindLambda([&Seen](int32 Value)
						{ Seen = Value; });
	EXPECT_TRUE(Delegate.ExecuteIfBound(5));
	EXPECT_EQ(Seen, 5);
	Delegate.Unbind();
	EXPECT_FALSE(Delegate.IsBound());
	// Unbinding also clears the handle, so an unbound delegate can't be mistaken for its former
	// binding.
	EXPECT_FALSE(Delegate.GetHandle().IsValid());
}

TEST(Delegate, CopiesOwnTheirFunctorAndShareTheHandle)
{
	FSimpleDelegate Original;
	std::vector<int32> Seen;
	// Count lives inside the functor and changes with each call, which reveals whether two
	// delegates share one functor. The original counts 1, 2, and the copy then starts at 1 again.
	Original.BindLambda([&Seen, Count = 0]() mutable
						{ Seen.push_back(++Count); });
	FSimpleDelegate Copy = Original;
	EXPECT_EQ(Copy.GetHandle(), Original.GetHandle());
	Original.Execute();
	Original.Execute();
	Copy.Execute();
	EXPECT_EQ(Seen, (std::vector<int32>{1, 2, 1}));

	// Moving hands over the functor and the handle, leaving the source unbound.
	FSimpleDelegate Moved = MoveTemp(Copy);
	EXPECT_FALSE(Copy.IsBound());
	EXPECT_EQ(Moved.GetHandle(), Original.GetHandle());

	FSimpleDelegate Rebound = Original;
	// A handle names a binding, not a delegate object, so binding again produces a new one even
	// though Rebound began as a copy.
	Rebound.BindLambda([] {});
	EXPECT_NE(Rebound.GetHandle(), Original.GetHandle());
}

TEST(Delegate, TargetMayUnbindItsOwnDelegateWhileRunning)
{
	FSimpleDelegate Delegate;
	auto Captured = std::make_shared<std::string>("still here");
	std::string SeenAfterUnbind;
	Delegate.BindLambda(
		[&Delegate, &SeenAfterUnbind, Captured]()
		{
			// Unbinding drops the delegate's hold on the functor that is running now. Execute has
			// to keep it alive until the call returns, or the next line would read a destroyed
			// capture.
			Delegate.Unbind();
			SeenAfterUnbind = *Captured;
		});
	// Leaves the capture as the only owner of the string, so its lifetime follows the functor's.
	Captured.reset();
	Delegate.Execute();
	EXPECT_EQ(SeenAfterUnbind, "still here");
	EXPECT_FALSE(Delegate.IsBound());
}

TEST(DelegateDeathTest, ExecuteOnUnboundDelegateStops)
{
	FOnValue Delegate;
	// Execute requires a binding. Callers that can't be sure of one use ExecuteIfBound, which
	// returns false instead.
	EXPECT_DEATH(Delegate.Execute(1), "");
}

TEST(DelegateHandle, EveryBindingGetsItsOwnHandle)
{
	std::set<uint32> Hashes;
	std::vector<FDelegateHandle> Handles;
	for (int32 Index = 0; Index < 100; ++Index)
	{
		// The delegate dies at the end of each round, so this also shows that handles are not
		// reused once their binding is gone.
		FSimpleDelegate Delegate = FSimpleDelegate::CreateLambda([] {});
		ASSERT_TRUE(Delegate.GetHandle().IsValid());
		for (const FDelegateHandle& Earlier : Handles)
		{
			ASSERT_NE(Earlier, Delegate.GetHandle());
		}
		Handles.push_back(Delegate.GetHandle());
		Hashes.insert(GetTypeHash(Delegate.GetHandle()));
	}
	// No two of the 100 handles share a hash value.
	EXPECT_EQ(Hashes.size(), Handles.size());

	FDelegateHandle Handle = Handles[0];
	EXPECT_EQ(GetTypeHash(Handle), GetTypeHash(Handles[0]));
	Handle.Reset();
	EXPECT_FALSE(Handle.IsValid());
	EXPECT_EQ(Handle, FDelegateHandle());
}

namespace
{
// Records the order listeners ran in, by name.
struct FCallLog
{
	std::vector<std::string> Calls;

	// The returned closure points to this log and stores Name as a bare pointer. The log and the
	// text must therefore outlive the last broadcast; string literals meet that for Name.
	auto Listener(const char* Name)
	{
		return [this, Name](int32)
		{ Calls.push_back(Name); };
	}
};
} // namespace

TEST(MulticastDelegate, BroadcastCallsTheLastBoundFirst)
{
	FOnValueMulticast Event;
	FCallLog Log;
	Event.AddLambda(Log.Listener("A"));
	Event.AddLambda(Log.Listener("B"));
	Event.AddLambda(Log.Listener("C"));
	Event.Broadcast(0);
	EXPECT_EQ(Log.Calls, (std::vector<std::string>{"C", "B", "A"}));
}

TEST(MulticastDelegate, ListenersRemovedDuringBroadcastAreNotCalledAfterwards)
{
	FOnValueMulticast Event;
	FCallLog Log;
	FDelegateHandle First = Event.AddLambda(Log.Listener("First"));
	FDelegateHandle Self;
	// Self is captured by reference because its value is known only once AddLambda has returned,
	// which is before the first broadcast runs the body.
	Self = Event.AddLambda(
		[&](int32)
		{
			Log.Calls.push_back("Self");
			EXPECT_TRUE(Event.Remove(Self));
			EXPECT_TRUE(Event.Remove(First));
		});
	Event.AddLambda(Log.Listener("Last"));

	Event.Broadcast(0);
	// Last runs first as the newest. Self then removes itself and First, which was still waiting
	// for its turn and must be skipped.
	EXPECT_EQ(Log.Calls, (std::vector<std::string>{"Last", "Self"}));
	Log.Calls.clear();
	Event.Broadcast(0);
	EXPECT_EQ(Log.Calls, (std::vector<std::string>{"Last"}));
}

TEST(MulticastDelegate, ListenersAddedDuringBroadcastWaitForTheNext)
{
	FOnValueMulticast Event;
	FCallLog Log;
	bool bAdded = false;
	Event.AddLambda(
		[&](int32)
		{
			Log.Calls.push_back("Adder");
			// Adds listeners only on the first call, so the second broadcast has a fixed number to
			// reach.
			if (!bAdded)
			{
				bAdded = true;
				// Enough additions to make the list grow while it is being walked.
				for (int32 Index = 0; Index < 64; ++Index)
				{
					Event.AddLambda(Log.Listener("Added"));
				}
			}
		});
	Event.Broadcast(0);
	EXPECT_EQ(Log.Calls, (std::vector<std::string>{"Adder"}));
	Log.Calls.clear();
	Event.Broadcast(0);
	// The 64 added listeners run first, being newer, and the adder follows as the oldest: 65
	// calls.
	EXPECT_EQ(Log.Calls.size(), 65u);
	EXPECT_EQ(Log.Calls.back(), "Adder");
}

TEST(MulticastDelegate, NestedBroadcastSeesRemovalsOfTheOuterOne)
{
	FOnValueMulticast Event;
	FCallLog Log;
	FDelegateHandle Victim = Event.AddLambda(Log.Listener("Victim"));
	Event.AddLambda(
		[&](int32 Depth)
		{
			Log.Calls.push_back("Nester" + std::to_string(Depth));
			// Only the outer call nests, which ends the recursion after one level. Victim is
			// removed after the inner broadcast has already run it, while the outer one has yet to
			// reach it.
			if (Depth == 0)
			{
				Event.Broadcast(1);
				Event.Remove(Victim);
			}
		});
	Event.Broadcast(0);
	// The inner broadcast runs everyone; after the removal the outer one does not reach Victim.
	EXPECT_EQ(Log.Calls, (std::vector<std::string>{"Nester0", "Nester1", "Victim"}));
	EXPECT_TRUE(Event.IsBound());
	Log.Calls.clear();
	Event.Broadcast(1);
	EXPECT_EQ(Log.Calls, (std::vector<std::string>{"Nester1"}));
}

TEST(MulticastDelegate, RemoveByHandleAndRemoveAllByOwner)
{
	FOnValueMulticast Event;
	FCounter Owner;
	FCounter Other;
	int32 LambdaCalls = 0;
	Event.AddRaw(&Owner, &FCounter::Add);
	Event.AddRaw(&Other, &FCounter::Add);
	Event.AddRaw(&Owner, &FCounter::AddScaled, 10, std::string("scaled"));
	FDelegateHandle Lambda = Event.AddLambda([&LambdaCalls](int32)
											 { ++LambdaCalls; });

	EXPECT_TRUE(Event.IsBoundToObject(&Owner));
	// Both bindings to Owner go, including the one with a payload, while Other and the lambda
	// stay. Raw bindings don't watch their object's lifetime, so an owner has to do this before it
	// is destroyed.
	EXPECT_EQ(Event.RemoveAll(&Owner), 2);
	EXPECT_FALSE(Event.IsBoundToObject(&Owner));
	EXPECT_EQ(Event.RemoveAll(&Owner), 0);

	EXPECT_TRUE(Event.Remove(Lambda));
	// A handle that was already removed, or never assigned, is reported with false and is not an
	// error.
	EXPECT_FALSE(Event.Remove(Lambda));
	EXPECT_FALSE(Event.Remove(FDelegateHandle()));

	Event.Broadcast(3);
	EXPECT_EQ(Owner.Total, 0);
	EXPECT_EQ(Other.Total, 3);
	EXPECT_EQ(LambdaCalls, 0);

	Event.Clear();
	EXPECT_FALSE(Event.IsBound());
}

TEST(MulticastDelegate, AddKeepsTheDelegatesHandleAndRefusesUnbound)
{
	FOnValueMulticast Event;
	FOnValueMulticast::FDelegate Delegate = FOnValueMulticast::FDelegate::CreateLambda([](int32) {});
	// Adding an existing delegate keeps its handle, so a caller may remove it later through either
	// one. Adding an unbound delegate stores nothing and returns an invalid handle.
	EXPECT_EQ(Event.Add(Delegate), Delegate.GetHandle());
	EXPECT_FALSE(Event.Add(FOnValueMulticast::FDelegate()).IsValid());
	EXPECT_TRUE(Event.Remove(Delegate.GetHandle()));
	EXPECT_FALSE(Event.IsBound());
}

TEST(MulticastDelegate, DeadListenersAreSkipped)
{
	FOnValueMulticast Event;
	TSharedPtr<FCounter> Shared = MakeShared<FCounter>();
	auto Object = std::make_unique<UFakeObject>();
	Event.AddSP(Shared.ToSharedRef(), &FCounter::Add);
	Event.AddUObject(Object.get(), &UFakeObject::Hit);
	Event.AddWeakLambda(Object.get(), [](int32)
						{ ADD_FAILURE() << "owner is gone"; });
	TWeakPtr<FCounter> Weak = Shared;
	Shared.Reset();
	Object.reset();
	EXPECT_FALSE(Weak.IsValid());
	// The entries were never removed, yet IsBound is false because it asks whether some listener
	// is still alive.
	EXPECT_FALSE(Event.IsBound());
	Event.Broadcast(1);
}

TEST(MulticastDelegate, ListenerMayDestroyTheDelegatesOwner)
{
	struct FOwner
	{
		FOnValueMulticast OnValue;
	};
	auto Owner = std::make_unique<FOwner>();
	FCallLog Log;
	auto Captured = std::make_shared<int32>(42);
	Owner->OnValue.AddLambda(Log.Listener("Earlier"));
	Owner->OnValue.AddLambda(
		[&Owner, &Log, Captured](int32)
		{
			// Destroys the multicast delegate while its Broadcast is on the stack. The broadcast
			// must not touch the freed object again, and Earlier, which comes later in the call
			// order, is not called.
			Owner.reset();
			// The running listener's captures outlive the delegate that held them.
			Log.Calls.push_back("Destroyer" + std::to_string(*Captured));
		});
	// From here the closure alone owns the value, so reading it after the reset proves that the
	// functor was kept alive.
	Captured.reset();
	Owner->OnValue.Broadcast(0);
	EXPECT_EQ(Owner, nullptr);
	EXPECT_EQ(Log.Calls, (std::vector<std::string>{"Destroyer42"}));
}

TEST(MulticastDelegate, ReferenceParametersReachEveryListener)
{
	FOnNamedValue Event;
	std::vector<std::string> Seen;
	for (int32 Index = 0; Index < 2; ++Index)
	{
		Event.AddLambda([&Seen](const FString& Name, int32 Value)
						{ Seen.push_back(std::to_string(Name.Len()) + ":" + std::to_string(Value)); });
	}
	Event.Broadcast(FString(TEXT("abc")), 7);
	// Both listeners get the same string, so the first call must not have moved from it or
	// consumed it.
	EXPECT_EQ(Seen, (std::vector<std::string>{"3:7", "3:7"}));
}

TEST(MulticastDelegate, CopiesHaveTheirOwnListenerList)
{
	FOnValueMulticast Event;
	int32 Calls = 0;
	Event.AddLambda([&Calls](int32)
					{ ++Calls; });
	FOnValueMulticast Copy = Event;
	// Clears only the original. The copy still calls its listener once, and the original then adds
	// nothing.
	Event.Clear();
	Copy.Broadcast(0);
	Event.Broadcast(0);
	EXPECT_EQ(Calls, 1);
}

namespace
{
class FEventOwner
{
public:
	DECLARE_EVENT_OneParam(FEventOwner, FChanged, int32);

	// Gives outsiders the event so that they can add or remove listeners. The broadcast itself
	// goes through Change.
	FChanged& OnChanged()
	{
		return Changed;
	}

	void Change(int32 Value)
	{
		Changed.Broadcast(Value);
	}

private:
	FChanged Changed;
};
} // namespace

TEST(MulticastDelegate, EventsBroadcastLikeMulticastDelegates)
{
	FEventOwner Owner;
	int32 Seen = 0;
	Owner.OnChanged().AddLambda([&Seen](int32 Value)
								{ Seen = Value; });
	Owner.Change(9);
	EXPECT_EQ(Seen, 9);
}

TEST(MulticastDelegate, ThreadSafeVariantSurvivesConcurrentAddRemoveAndBroadcast)
{
	FOnValueThreadSafe Event;
	// Listeners run on several threads at once, so the counter has to be atomic.
	std::atomic<int32> Calls{0};
	Event.AddLambda([&Calls](int32)
					{ ++Calls; });

	constexpr int32 NumThreads = 4;
	constexpr int32 NumRounds = 200;
	std::vector<std::thread> Threads;
	for (int32 ThreadIndex = 0; ThreadIndex < NumThreads; ++ThreadIndex)
	{
		Threads.emplace_back(
			[&Event, &Calls]()
			{
				for (int32 Round = 0; Round < NumRounds; ++Round)
				{
					FDelegateHandle Handle = Event.AddLambda([&Calls](int32)
															 { ++Calls; });
					// May also run listeners that other threads have added at this moment, so the
					// number of calls varies from run to run.
					Event.Broadcast(Round);
					EXPECT_TRUE(Event.Remove(Handle));
				}
			});
	}
	for (std::thread& Thread : Threads)
	{
		// The threads use locals of this test by reference and must finish before it returns.
		// Joining also makes the final count stable.
		Thread.join();
	}
	// Each broadcast reached at least the permanent listener and its own thread's one.
	EXPECT_GE(Calls.load(), NumThreads * NumRounds * 2);
	Calls = 0;
	Event.Broadcast(0);
	// Each thread removed what it had added, so only the permanent listener is left.
	EXPECT_EQ(Calls.load(), 1);
}
