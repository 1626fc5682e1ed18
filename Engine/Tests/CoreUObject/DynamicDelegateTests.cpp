/*
 * Checks delegates that bind reflected functions by object and name: multicast events, single-cast
 * delegates, a sparse delegate and the native TDelegate family. Tests bind handlers on the
 * fixture's objects, fire the delegate and then read what the handlers recorded there, for example
 * in Received, ReceivedAgain or LastReason. Owner carries the event that several tests share,
 * while A and B mostly act as listeners. The harder cases are objects that die or are collected
 * while bound, handlers that change the bindings during a broadcast, and functions whose signature
 * does not fit.
 */
#include "ReflectionTestTypes.h"

#include "Delegates/Delegate.h"
#include "UObject/StrongObjectPtr.h"
#include "UObject/UFunctionDelegateInstance.h"

#include <gtest/gtest.h>

namespace
{
	class DynamicDelegates : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			Owner.Reset(NewObject<UTestBaseObject>());
			A.Reset(NewObject<UTestBaseObject>());
			B.Reset(NewObject<UTestBaseObject>());
		}
		void TearDown() override
		{
			// The strong pointers let go before the collection, so that it can reclaim the objects
			// along with the bindings and records they hold.
			Owner.Reset();
			A.Reset();
			B.Reset();
			CollectGarbage();
		}

		// Strong pointers, because some tests collect garbage or mark objects as garbage and still
		// read them afterwards.
		TStrongObjectPtr<UTestBaseObject> Owner;
		TStrongObjectPtr<UTestBaseObject> A;
		TStrongObjectPtr<UTestBaseObject> B;
	};
}

TEST(DynamicDelegateNames, TheNameIsTheTextAfterTheLastScope)
{
	// The cut is made at the last "::", so a nested scope such as Ns::UThing disappears as a whole
	// and a space after the ampersand does no harm.
	EXPECT_EQ(UE::CoreUObject::Private::FunctionNameFromQualified("&UTestBaseObject::HandleValue"), FName(TEXT("HandleValue")));
	EXPECT_EQ(UE::CoreUObject::Private::FunctionNameFromQualified("&Ns::UThing::OnClicked"), FName(TEXT("OnClicked")));
	EXPECT_EQ(UE::CoreUObject::Private::FunctionNameFromQualified("& ThisClass::OnDone"), FName(TEXT("OnDone")));
}

TEST_F(DynamicDelegates, BroadcastCallsInBindingOrderAndBindsUniquelyOnRequest)
{
	FOnTestValueChanged& Event = Owner->OnValueChanged;
	Event.AddDynamic(A.Get(), &UTestBaseObject::HandleValue);
	Event.AddDynamic(B.Get(), &UTestBaseObject::HandleValue);
	Event.AddDynamic(A.Get(), &UTestBaseObject::HandleValue);
	EXPECT_EQ(Event.GetNumBindings(), 3) << "AddDynamic appends duplicates";
	// B is already bound to this function, so the unique add changes nothing and the count stays
	// at 3.
	Event.AddUniqueDynamic(B.Get(), &UTestBaseObject::HandleValue);
	EXPECT_EQ(Event.GetNumBindings(), 3);
	EXPECT_TRUE(Event.IsAlreadyBound(B.Get(), &UTestBaseObject::HandleValue));
	// A binding is the pair of object and function; the same object with another handler does not
	// match.
	EXPECT_FALSE(Event.IsAlreadyBound(B.Get(), &UTestBaseObject::HandleValueAgain));

	Event.Broadcast(1.5f);
	// A was added twice and so receives the value twice, B once.
	EXPECT_EQ(A->Received, (TArray<float>{ 1.5f, 1.5f }));
	EXPECT_EQ(B->Received, (TArray<float>{ 1.5f }));

	TArray<FString> Order;
	Event.Clear();
	Event.AddDynamic(B.Get(), &UTestBaseObject::HandleValue);
	Event.AddDynamic(A.Get(), &UTestBaseObject::HandleValueAgain);
	Event.AddDynamic(A.Get(), &UTestBaseObject::HandleValue);
	// Emptied so that the counts below belong to the second broadcast alone. ReceivedAgain needs
	// no clearing, since its handler has not run yet.
	A->Received.Empty();
	B->Received.Empty();
	Event.Broadcast(2.0f);
	EXPECT_EQ(B->Received.Num(), 1);
	EXPECT_EQ(A->ReceivedAgain.Num(), 1);
	EXPECT_EQ(A->Received.Num(), 1);
	EXPECT_TRUE(Event.IsBound());
}

TEST_F(DynamicDelegates, RemoveDynamicRemoveAllAndDeadObjects)
{
	FOnTestValueChanged& Event = Owner->OnValueChanged;
	Event.AddDynamic(A.Get(), &UTestBaseObject::HandleValue);
	Event.AddDynamic(A.Get(), &UTestBaseObject::HandleValueAgain);
	Event.AddDynamic(B.Get(), &UTestBaseObject::HandleValue);

	// Removes just this pair; A's other handler stays bound and still receives the next broadcast.
	Event.RemoveDynamic(A.Get(), &UTestBaseObject::HandleValueAgain);
	EXPECT_FALSE(Event.IsAlreadyBound(A.Get(), &UTestBaseObject::HandleValueAgain));
	EXPECT_TRUE(Event.IsAlreadyBound(A.Get(), &UTestBaseObject::HandleValue));
	Event.Broadcast(1.0f);
	EXPECT_EQ(A->ReceivedAgain.Num(), 0);
	EXPECT_EQ(A->Received.Num(), 1);

	// Puts the second handler back, so that RemoveAll has two bindings of A to take off in one
	// call while leaving B's alone.
	Event.AddDynamic(A.Get(), &UTestBaseObject::HandleValueAgain);
	Event.RemoveAll(A.Get());
	Event.Broadcast(2.0f);
	EXPECT_EQ(A->Received.Num(), 1);
	EXPECT_EQ(A->ReceivedAgain.Num(), 0);
	EXPECT_EQ(B->Received.Num(), 2);

	// The fixture's strong pointer keeps B readable, although delegates already treat it as gone.
	// B held the last binding, so the event then counts as unbound.
	B->MarkAsGarbage();
	Event.Broadcast(3.0f);
	EXPECT_EQ(B->Received.Num(), 2) << "a binding whose object is going away is skipped";
	EXPECT_FALSE(Event.IsBound());
}

TEST_F(DynamicDelegates, AnObjectBeingCollectedCanUnbindItselfInBeginDestroy)
{
	FOnTestValueChanged& Event = Owner->OnValueChanged;
	UTestBaseObject* Listener = NewObject<UTestBaseObject>();
	Event.AddDynamic(Listener, &UTestBaseObject::HandleValue);
	Event.AddDynamic(A.Get(), &UTestBaseObject::HandleValue);
	// Tells the listener which event to leave in BeginDestroy. The object is already unreachable
	// by then, so a removal that skipped unreachable objects would miss the binding. No strong
	// pointer holds the listener, which is what lets CollectGarbage take it.
	Listener->UnbindOnDestroy = &Event;
	CollectGarbage();
	EXPECT_EQ(Event.GetNumBindings(), 1) << "the unreachable listener found its own binding";
	EXPECT_TRUE(Event.IsAlreadyBound(A.Get(), &UTestBaseObject::HandleValue));
}

TEST_F(DynamicDelegates, HandlersMayRewireAndDestroyDuringABroadcast)
{
	FOnTestValueChanged& Event = Owner->OnValueChanged;
	UTestBaseObject* Doomed = NewObject<UTestBaseObject>();
	// Keeps the object readable after a handler has destroyed it, since Doomed->Received is
	// checked below.
	TStrongObjectPtr<UTestBaseObject> KeepDoomed(Doomed);
	Owner->Source = &Event;
	Owner->Victim = B.Get();
	Owner->Doomed = Doomed;
	// Bound first on purpose: the handler unbinds Victim, destroys Doomed and adds a binding, and
	// the test needs both targets still waiting their turn when that happens.
	Event.AddDynamic(Owner.Get(), &UTestBaseObject::HandleValueAndRewire);
	Event.AddDynamic(B.Get(), &UTestBaseObject::HandleValue);
	Event.AddDynamic(Doomed, &UTestBaseObject::HandleValue);
	Event.AddDynamic(A.Get(), &UTestBaseObject::HandleValue);

	Event.Broadcast(1.0f);
	EXPECT_EQ(Owner->Received.Num(), 1);
	EXPECT_EQ(B->Received.Num(), 0) << "removed by an earlier handler of the same broadcast";
	EXPECT_EQ(Doomed->Received.Num(), 0) << "destroyed by an earlier handler of the same broadcast";
	EXPECT_EQ(A->Received.Num(), 1);
	EXPECT_EQ(Owner->ReceivedAgain.Num(), 0) << "added during the broadcast: not called by it";

	// With both cleared, the handler has no further object to remove or destroy. The second
	// broadcast reaches the binding that was added during the first.
	Owner->Victim = nullptr;
	Owner->Doomed = nullptr;
	Event.Broadcast(2.0f);
	EXPECT_EQ(Owner->ReceivedAgain.Num(), 1);
	EXPECT_EQ(A->Received.Num(), 2);
}

TEST_F(DynamicDelegates, NameBindingsOfTheWrongSignatureAreRefused)
{
	FOnTestValueChanged& Event = Owner->OnValueChanged;
	// HandleSignal exists but takes no float, so it is refused just as a missing name is; both
	// leave the count at 0.
	Event.AddUFunction(A.Get(), FName(TEXT("HandleSignal")));
	EXPECT_EQ(Event.GetNumBindings(), 0);
	Event.AddUFunction(A.Get(), FName(TEXT("NoSuchFunction")));
	EXPECT_EQ(Event.GetNumBindings(), 0);
	Event.AddUFunction(A.Get(), FName(TEXT("HandleValue")));
	EXPECT_EQ(Event.GetNumBindings(), 1);

	FOnTestSignal Signal;
	Signal.AddDynamic(A.Get(), &UTestBaseObject::HandleSignal);
	Signal.Broadcast();
	EXPECT_EQ(A->Signals, 1);
}

TEST_F(DynamicDelegates, SingleCastDelegatesCallTheirTargetWhileItLives)
{
	FOnTestReplace Replace;
	EXPECT_FALSE(Replace.IsBound());
	EXPECT_FALSE(Replace.ExecuteIfBound(TEXT("Nothing")));

	// A mismatch is caught when binding, so the delegate stays unbound instead of failing when it
	// is called.
	Replace.BindUFunction(A.Get(), FName(TEXT("HandleValue")));
	EXPECT_FALSE(Replace.IsBound()) << "HandleValue takes a float";
	Replace.BindUFunction(A.Get(), FName(TEXT("HandleName")));
	EXPECT_TRUE(Replace.IsBound());
	EXPECT_TRUE(Replace.ExecuteIfBound(TEXT("Sofa")));
	EXPECT_EQ(A->LastReason, TEXT("Sofa"));
	EXPECT_EQ(Replace.GetUObject(), A.Get());
	EXPECT_EQ(Replace.GetFunctionName(), FName(TEXT("HandleName")));

	// The copy has a binding of its own: it can be bound to B and called while Replace stays
	// unbound.
	FOnTestReplace Copy = Replace;
	Replace.Unbind();
	EXPECT_FALSE(Replace.IsBound());
	Copy.BindDynamic(B.Get(), &UTestBaseObject::HandleName);
	Copy.Execute(TEXT("Chair"));
	EXPECT_EQ(B->LastReason, TEXT("Chair"));

	B->MarkAsGarbage();
	EXPECT_FALSE(Copy.IsBound());
	EXPECT_FALSE(Copy.ExecuteIfBound(TEXT("Lamp")));
	// Still "Chair", so the refused call with "Lamp" never reached the handler.
	EXPECT_EQ(B->LastReason, TEXT("Chair"));
}

TEST_F(DynamicDelegates, NativeDelegatesBindReflectedFunctionsByName)
{
	TDelegate<void(float)> Native;
	Native.BindUFunction(A.Get(), FName(TEXT("HandleValue")));
	ASSERT_TRUE(Native.IsBound());
	Native.ExecuteIfBound(4.0f);
	EXPECT_EQ(A->Received, (TArray<float>{ 4.0f }));

	TDelegate<void()> WithPayload;
	// The 7.0f is stored when binding and fills the handler's float parameter, because the
	// delegate itself passes no arguments.
	WithPayload.BindUFunction(A.Get(), FName(TEXT("HandleValueAgain")), 7.0f);
	ASSERT_TRUE(WithPayload.IsBound());
	WithPayload.ExecuteIfBound();
	EXPECT_EQ(A->ReceivedAgain, (TArray<float>{ 7.0f }));

	TDelegate<void(int32)> Wrong;
	Wrong.BindUFunction(A.Get(), FName(TEXT("HandleValue")));
	EXPECT_FALSE(Wrong.IsBound()) << "a name binding of another signature leaves the delegate unbound";

	TMulticastDelegate<void(float)> Multicast;
	Multicast.AddUFunction(B.Get(), FName(TEXT("HandleValue")));
	Multicast.Broadcast(9.0f);
	EXPECT_EQ(B->Received, (TArray<float>{ 9.0f }));
	// Native delegates watch their object too: once A is marked, IsBound turns false and
	// ExecuteIfBound reports that nothing was called.
	A->MarkAsGarbage();
	EXPECT_FALSE(Native.IsBound());
	EXPECT_FALSE(Native.ExecuteIfBound(1.0f));
}

TEST_F(DynamicDelegates, DelegatesWithReturnValuesAndSparseDelegates)
{
	FOnTestCompute Compute;
	Compute.BindUFunction(A.Get(), FName(TEXT("AddToHealth")));
	ASSERT_TRUE(Compute.IsBound());
	// 105 is A's Health of 100 plus 5. Together with LastReason it shows that both parameters and
	// the return value pass through the reflected call.
	EXPECT_EQ(Compute.Execute(5, TEXT("why")), 105);
	EXPECT_EQ(A->LastReason, TEXT("why"));
	Compute.Unbind();
	EXPECT_EQ(Compute.Execute(5, TEXT("unbound")), 0) << "an unbound delegate returns the default value";

	FOnTestSparse Sparse;
	Sparse.AddDynamic(B.Get(), &UTestBaseObject::HandleValue);
	Sparse.Broadcast(2.5f);
	EXPECT_EQ(B->Received, (TArray<float>{ 2.5f }));
}

TEST_F(DynamicDelegates, NamespacedAndPlainEnumParameters)
{
	FOnTestCommitted Committed;
	Committed.AddDynamic(A.Get(), &UTestBaseObject::HandleCommit);
	Committed.Broadcast(FText::FromString(TEXT("Kaydet")), ETestCommit::OnEnter);
	EXPECT_EQ(A->LastReason, TEXT("Kaydet"));
	EXPECT_EQ(A->LastCommit, ETestCommit::OnEnter);
	// Calls the function by name without a delegate. The plain enum has to pass as a parameter
	// just as the namespaced one does in the broadcast above.
	EXPECT_TRUE(CallFunctionByName(A.Get(), FName(TEXT("HandlePlain")), ETestPlain::One));
	EXPECT_EQ(A->LastPlain, ETestPlain::One);
}
