/*
 * Stores a callable with its payload behind one interface and calls it later, for a single target
 * or a list of them. The Create functions build a binding instance, and FromInstance wraps it with
 * a fresh handle. The Bind functions assign that result to a TDelegate, while the Add functions
 * push it into a TMulticastDelegate's list and return the handle, which Remove later looks up.
 * Broadcast shares that list with Add, Remove and Clear, so while it runs entries are only flagged
 * as removed, and the last broadcast to finish compacts the list.
 */
#pragma once

#include "CoreTypes.h"
#include "Delegates/IDelegateInstance.h"
#include "Delegates/DelegateInstanceInterface.h"
#include "Delegates/DelegateInstancesImpl.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtrTemplatesFwd.h"

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

// Forward declarations are enough here: FName is taken by const reference and UObject only by
// pointer, so this header need not include their definitions.
class FName;
class UObject;

/**
 * Native delegates.
 *
 * TDelegate<RetType(ParamTypes...)> holds at most one binding; TMulticastDelegate<void(ParamTypes...)> holds many.
 * Bindings to shared pointers and UObjects are weak: IsBound() is false once the object is gone and the call is
 * skipped. Payload values given after the function are stored in the binding and passed after the call's own
 * arguments.
 *
 * UObject bindings name TWeakObjectPtr<UserClass> only inside templates, so they compile only where CoreUObject
 * is included. BindUFunction/AddUFunction call, unqualified,
 *     MakeUFunctionDelegateInstance<RetType(ParamTypes...)>(UserObject, FunctionName, Payload...)
 * which CoreUObject defines (UObject/UFunctionDelegateInstance.h). It returns TDelegateInstancePtr<RetType(ParamTypes...)>
 * (a std::unique_ptr to IBaseDelegateInstance<RetType(ParamTypes...)>, see Delegates/DelegateInstanceInterface.h),
 * or null when the object has no such function, which leaves the delegate unbound.
 */

/** Single-threaded delegates: bind, unbind and broadcast on one thread at a time. */
struct FDefaultDelegateUserPolicy
{
	// Makes TMulticastDelegate use FNoLock, and lets it leave its list unallocated until the first
	// Add.
	static constexpr bool bIsThreadSafe = false;
};

/** Multicast delegates that may be added to, removed from and broadcast on several threads at once. */
struct FDefaultTSDelegateUserPolicy
{
	// Makes TMulticastDelegate guard its list with a std::mutex and allocate that list in the
	// constructor.
	static constexpr bool bIsThreadSafe = true;
};

// The primary template has no body; only the specialisation for a function type below is usable.
// The default policy has to be given here because a partial specialisation cannot carry default
// arguments.
template <typename DelegateSignature, typename UserPolicy = FDefaultDelegateUserPolicy>
class TDelegate;

// Specialised below for a void return only, since a broadcast to many listeners has no single
// result to return. A signature such as int32() therefore names an incomplete type and does not
// compile.
template <typename DelegateSignature, typename UserPolicy = FDefaultDelegateUserPolicy>
class TMulticastDelegate;

// Holds one binding instance and the handle that identifies it. An empty Instance means unbound.
// Copying clones the instance and moving transfers it, so two delegates do not share one.
template <typename InRetValType, typename... ParamTypes, typename UserPolicy>
class TDelegate<InRetValType(ParamTypes...), UserPolicy>
{
	// Remove compares Handle directly, and Broadcast copies the Instance pointer to keep a target
	// alive during its call.
	template <typename, typename>
	friend class TMulticastDelegate;

public:
	using RetValType = InRetValType;
	using TFuncType = InRetValType(ParamTypes...);
	using FuncType = TFuncType;

private:
	using IInstance = IBaseDelegateInstance<FuncType>;

	// The decay hides VarTypes from deduction, so it comes from the payload arguments alone. With
	// TDelegate<void(float)> and an int variable as payload, VarTypes is int& and the function
	// must be void(float, int). The payload parameter must match the decayed type exactly; a
	// function taking int64 there is rejected.
	template <typename... VarTypes>
	using TStaticFuncPtr = RetValType (*)(ParamTypes..., std::decay_t<VarTypes>...);

	// UserClass is deduced from the object argument, not from the method pointer. Its const is
	// stripped so that a const object reaches the static_assert in the Create functions and gives
	// a readable error.
	template <typename UserClass, typename... VarTypes>
	using TMethodPtr = typename UE::Delegates::Private::TMemFunPtrType<false, std::remove_const_t<UserClass>, RetValType(ParamTypes..., std::decay_t<VarTypes>...)>::Type;

	// The counterpart for const member functions. Overload pairs taking TMethodPtr and
	// TConstMethodPtr let the constness of the method passed in pick the instance type.
	template <typename UserClass, typename... VarTypes>
	using TConstMethodPtr = typename UE::Delegates::Private::TMemFunPtrType<true, std::remove_const_t<UserClass>, RetValType(ParamTypes..., std::decay_t<VarTypes>...)>::Type;

	// The functor and the payload are tested as lvalues because they live in the binding and may
	// be called repeatedly. A functor may thus take its payload by reference, but not by rvalue
	// reference. Only callability is tested here, not the return type.
	template <typename FunctorType, typename... VarTypes>
	static constexpr bool TIsCallable = std::is_invocable_v<std::decay_t<FunctorType>&, ParamTypes..., std::decay_t<VarTypes>&...>;

public:
	TDelegate() = default;

	// Lets nullptr be passed or assigned where a delegate is expected, giving an unbound one.
	TDelegate(std::nullptr_t)
	{
	}

	// The copy owns a separate clone but keeps the handle, so a handle taken from the original
	// also finds a copy that was added to a multicast delegate.
	TDelegate(const TDelegate& Other)
		: Instance(Other.Instance ? std::shared_ptr<IInstance>(Other.Instance->Clone()) : nullptr), Handle(Other.Handle)
	{
	}

	TDelegate(TDelegate&& Other) noexcept
		: Instance(std::move(Other.Instance)), Handle(Other.Handle)
	{
		// Moving Instance already empties it; the handle must be cleared by hand so that the
		// source does not keep an identity it no longer has.
		Other.Handle.Reset();
	}

	TDelegate& operator=(const TDelegate& Other)
	{
		if (this != &Other)
		{
			// The clone is made before the current binding is touched, then moved in, so the move
			// assignment below is the one place that releases an old binding.
			TDelegate Copy(Other);
			*this = std::move(Copy);
		}
		return *this;
	}

	TDelegate& operator=(TDelegate&& Other) noexcept
	{
		if (this != &Other)
		{
			// The old binding is released last, in case its destruction reaches back into this delegate.
			std::shared_ptr<IInstance> Old = std::move(Instance);
			// By now Old owns the previous binding, so if its destructor looks at this delegate it
			// sees the new Instance and Handle, not a half-replaced pair.
			Instance = std::move(Other.Instance);
			Handle = Other.Handle;
			Other.Handle.Reset();
		}
		return *this;
	}

	// ---- Static constructors ----

	template <typename... VarTypes>
	[[nodiscard]] static TDelegate CreateStatic(TStaticFuncPtr<VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return FromInstance(std::make_unique<TBaseStaticDelegateInstance<FuncType, std::decay_t<VarTypes>...>>(InFunc, std::forward<VarTypes>(Vars)...));
	}

	// The functor is stored by its decayed type: a temporary is moved into the binding and a named
	// functor is copied, so later changes to the caller's object are not seen.
	template <typename FunctorType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateLambda(FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		static_assert(TIsCallable<FunctorType, VarTypes...>, "The lambda cannot be called with the delegate's parameters followed by the payload");
		return FromInstance(std::make_unique<TBaseFunctorDelegateInstance<FuncType, std::decay_t<FunctorType>, std::decay_t<VarTypes>...>>(
			std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...));
	}

	/** A lambda that runs only while the UObject lives. */
	template <typename UserClass, typename FunctorType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateWeakLambda(UserClass* InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		static_assert(TIsCallable<FunctorType, VarTypes...>, "The lambda cannot be called with the delegate's parameters followed by the payload");
		return FromInstance(std::make_unique<TWeakBaseFunctorDelegateInstance<FuncType, UserClass, std::decay_t<FunctorType>, std::decay_t<VarTypes>...>>(
			InUserObject, std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...));
	}

	/** A lambda that runs only while the shared-pointer owner lives. */
	template <typename UserClass, ESPMode Mode, typename FunctorType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSPLambda(const TSharedRef<UserClass, Mode>& InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		return CreateSPLambda(TSharedPtr<UserClass, Mode>(InUserObject), std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...);
	}

	// The overloads taking a shared reference or a plain pointer both end up here, so this is
	// where the callability check and the instance type for owner-bound lambdas are kept.
	template <typename UserClass, ESPMode Mode, typename FunctorType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSPLambda(const TSharedPtr<UserClass, Mode>& InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		static_assert(TIsCallable<FunctorType, VarTypes...>, "The lambda cannot be called with the delegate's parameters followed by the payload");
		return FromInstance(std::make_unique<TBaseSPLambdaDelegateInstance<FuncType, UserClass, Mode, std::decay_t<FunctorType>, std::decay_t<VarTypes>...>>(
			InUserObject, std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...));
	}

	// AsShared() needs the object to be owned by a shared pointer already, so this cannot be used
	// from the object's own constructor. The static cast restores UserClass when AsShared() yields
	// a reference to a base class.
	template <typename UserClass, typename FunctorType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSPLambda(UserClass* InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		return CreateSPLambda(StaticCastSharedRef<UserClass>(InUserObject->AsShared()), std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...);
	}

	// Only the plain pointer is handed over, with no weak reference, so the object must be unbound
	// or removed from the delegate before it is destroyed.
	template <typename UserClass, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateRaw(UserClass* InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		// TMethodPtr drops the const of UserClass, so a const object with a non-const method would
		// match this overload; the assertion stops it with a clear message.
		static_assert(!std::is_const_v<UserClass>, "A const object can only be bound to a const member function");
		return FromInstance(std::make_unique<TBaseRawMethodDelegateInstance<false, UserClass, FuncType, std::decay_t<VarTypes>...>>(
			InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	// Adds const to the class given to the instance, so const and non-const objects both bind
	// through the same const instance type.
	template <typename UserClass, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateRaw(UserClass* InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return FromInstance(std::make_unique<TBaseRawMethodDelegateInstance<true, const UserClass, FuncType, std::decay_t<VarTypes>...>>(
			InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	// The shared-pointer overloads do the work; those for shared references and plain pointers
	// convert their argument and forward to them.
	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSP(const TSharedPtr<UserClass, Mode>& InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		static_assert(!std::is_const_v<UserClass>, "A const object can only be bound to a const member function");
		return FromInstance(std::make_unique<TBaseSPMethodDelegateInstance<false, UserClass, Mode, FuncType, std::decay_t<VarTypes>...>>(
			InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSP(const TSharedPtr<UserClass, Mode>& InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return FromInstance(std::make_unique<TBaseSPMethodDelegateInstance<true, UserClass, Mode, FuncType, std::decay_t<VarTypes>...>>(
			InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSP(const TSharedRef<UserClass, Mode>& InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return CreateSP(TSharedPtr<UserClass, Mode>(InUserObject), InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSP(const TSharedRef<UserClass, Mode>& InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return CreateSP(TSharedPtr<UserClass, Mode>(InUserObject), InFunc, std::forward<VarTypes>(Vars)...);
	}

	/** From `this` of a class derived from TSharedFromThis. */
	template <typename UserClass, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSP(UserClass* InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return CreateSP(StaticCastSharedRef<UserClass>(InUserObject->AsShared()), InFunc, std::forward<VarTypes>(Vars)...);
	}

	// As with the non-const overload, the object must already be managed by a shared pointer for
	// AsShared() to work.
	template <typename UserClass, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSP(UserClass* InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return CreateSP(StaticCastSharedRef<UserClass>(InUserObject->AsShared()), InFunc, std::forward<VarTypes>(Vars)...);
	}

	// Differs from CreateSP only in accepting nothing but thread-safe shared references; the
	// binding that results is the same.
	template <typename UserClass, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateThreadSafeSP(const TSharedRef<UserClass, ESPMode::ThreadSafe>& InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateThreadSafeSP(const TSharedRef<UserClass, ESPMode::ThreadSafe>& InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	// With a plain pointer the sharing mode is whatever the object's AsShared() returns; it is not
	// stated in this signature.
	template <typename UserClass, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateThreadSafeSP(UserClass* InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateThreadSafeSP(UserClass* InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateUObject(UserClass* InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		static_assert(!std::is_const_v<UserClass>, "A const object can only be bound to a const member function");
		return FromInstance(std::make_unique<TBaseUObjectMethodDelegateInstance<false, UserClass, FuncType, std::decay_t<VarTypes>...>>(
			InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateUObject(UserClass* InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return FromInstance(std::make_unique<TBaseUObjectMethodDelegateInstance<true, const UserClass, FuncType, std::decay_t<VarTypes>...>>(
			InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	/** Calls the object's reflected function by name; see the note at the top of this file. */
	template <typename UserClass, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateUFunction(UserClass* InUserObject, const FName& InFunctionName, VarTypes&&... Vars)
	{
		// The call is unqualified and depends on UserClass, so it is looked up when the template
		// is instantiated, by which time CoreUObject can have declared it. A null result passes
		// through FromInstance and leaves the delegate unbound.
		TDelegateInstancePtr<FuncType> NewInstance = MakeUFunctionDelegateInstance<FuncType>(InUserObject, InFunctionName, std::forward<VarTypes>(Vars)...);
		return FromInstance(std::move(NewInstance));
	}

	// ---- Binding ----

	void Bind(const TDelegate& Other)
	{
		*this = Other;
	}

	// Takes over the other delegate's binding and handle and leaves it unbound.
	void Bind(TDelegate&& Other)
	{
		*this = std::move(Other);
	}

	// This and the Bind functions below build a complete new delegate first and then assign it, so
	// the old binding is replaced and GetHandle() changes with every call. A handle saved earlier
	// no longer identifies this delegate.
	template <typename... VarTypes>
	void BindStatic(TStaticFuncPtr<VarTypes...> InFunc, VarTypes&&... Vars)
	{
		*this = CreateStatic(InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename FunctorType, typename... VarTypes>
	void BindLambda(FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		*this = CreateLambda(std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename FunctorType, typename... VarTypes>
	void BindWeakLambda(UserClass* InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		*this = CreateWeakLambda(InUserObject, std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...);
	}

	// OwnerType may be a shared reference, a shared pointer or a plain pointer; passing it on
	// unchanged lets overload resolution pick the matching CreateSPLambda.
	template <typename OwnerType, typename FunctorType, typename... VarTypes>
	void BindSPLambda(const OwnerType& InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		*this = CreateSPLambda(InUserObject, std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...);
	}

	// Replaces any current binding. As with CreateRaw, call Unbind before the object goes away.
	template <typename UserClass, typename... VarTypes>
	void BindRaw(UserClass* InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		*this = CreateRaw(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	void BindRaw(UserClass* InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		*this = CreateRaw(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	void BindSP(const TSharedRef<UserClass, Mode>& InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	void BindSP(const TSharedRef<UserClass, Mode>& InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	void BindSP(const TSharedPtr<UserClass, Mode>& InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	void BindSP(const TSharedPtr<UserClass, Mode>& InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	void BindSP(UserClass* InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	void BindSP(UserClass* InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	void BindThreadSafeSP(const TSharedRef<UserClass, ESPMode::ThreadSafe>& InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	void BindThreadSafeSP(const TSharedRef<UserClass, ESPMode::ThreadSafe>& InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	void BindThreadSafeSP(UserClass* InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	void BindThreadSafeSP(UserClass* InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	void BindUObject(UserClass* InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		*this = CreateUObject(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	void BindUObject(UserClass* InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		*this = CreateUObject(InUserObject, InFunc, std::forward<VarTypes>(Vars)...);
	}

	// If the object has no function with this name the delegate ends up unbound, and any earlier
	// binding is lost as well.
	template <typename UserClass, typename... VarTypes>
	void BindUFunction(UserClass* InUserObject, const FName& InFunctionName, VarTypes&&... Vars)
	{
		*this = CreateUFunction(InUserObject, InFunctionName, std::forward<VarTypes>(Vars)...);
	}

	// Assigning an empty delegate goes through the move assignment, so the old target is destroyed
	// only after this delegate already reads as unbound.
	void Unbind()
	{
		*this = TDelegate();
	}

	// ---- Calling and queries ----

	/** Calls the binding; it must be bound and its object alive (check it with IsBound). */
	RetValType Execute(ParamTypes... Params) const
	{
		// Only the presence of a binding is checked here, not whether its object still lives;
		// ExecuteIfBound tests that as part of the call.
		check(Instance != nullptr);
		// Held for the call, so a target that rebinds or unbinds this delegate does not destroy itself mid-call.
		std::shared_ptr<IInstance> Hold = Instance;
		// The cast forwards each argument as declared: a by-value FString is moved into the call,
		// while a const FString& stays a const reference.
		return Hold->Execute(static_cast<ParamTypes&&>(Params)...);
	}

	/** Calls the binding if there is one and its object is alive; says whether it ran. */
	bool ExecuteIfBound(ParamTypes... Params) const
		requires std::is_void_v<RetValType>
	{
		std::shared_ptr<IInstance> Hold = Instance;
		return Hold && Hold->ExecuteIfSafe(static_cast<ParamTypes&&>(Params)...);
	}

	bool IsBound() const
	{
		// A binding whose weakly held object has died still has an Instance, so both tests are
		// needed.
		return Instance && Instance->IsSafeToExecute();
	}

	bool IsBoundToObject(const void* InUserObject) const
	{
		// Null matches nothing, so a binding that has no object cannot be found by passing null.
		return InUserObject != nullptr && Instance && Instance->HasSameObject(InUserObject);
	}

	/** Whether a multicast delegate may drop this entry: unbound, or its object is gone. */
	bool IsCompactable() const
	{
		return !Instance || Instance->IsCompactable();
	}

	/** Invalid when nothing is bound. */
	FDelegateHandle GetHandle() const
	{
		// Tested against Instance so that an unbound delegate reports an invalid handle whatever
		// the Handle field holds.
		return Instance ? Handle : FDelegateHandle();
	}

	UObject* GetUObject() const
	{
		return Instance ? Instance->GetUObject() : nullptr;
	}

	const void* GetObjectPtr() const
	{
		return Instance ? Instance->GetObjectPtr() : nullptr;
	}

private:
	// Every Create function ends here, which makes it the one place where handles are generated. A
	// null instance gives an unbound delegate with no handle.
	static TDelegate FromInstance(std::unique_ptr<IInstance> NewInstance)
	{
		TDelegate Result;
		if (NewInstance)
		{
			// The unique pointer becomes a shared one because Execute, ExecuteIfBound and
			// Broadcast each hold a second reference while the target runs.
			Result.Instance = std::move(NewInstance);
			Result.Handle = FDelegateHandle(FDelegateHandle::GenerateNewHandle);
		}
		return Result;
	}

	// Shared only for the length of a call. Copies of the delegate clone it, so this is not a way
	// for two delegates to share state.
	std::shared_ptr<IInstance> Instance;
	// Set together with Instance, and kept by copies. It is what Remove on a multicast delegate
	// searches for.
	FDelegateHandle Handle;
};

namespace UE::Delegates::Private
{
// Provides the two functions std::lock_guard needs, so the single-threaded multicast delegate can
// use the same locking code at no cost.
struct FNoLock
{
	void lock()
	{
	}

	void unlock()
	{
	}
};
} // namespace UE::Delegates::Private

/**
 * Calls every bound listener on Broadcast, from the last added to the first. A listener removed during a broadcast
 * is not called afterwards, one added during a broadcast waits for the next. The list lives apart from the delegate
 * and a broadcast holds it, so a listener may destroy the object that owns the delegate.
 */
template <typename... ParamTypes, typename UserPolicy>
class TMulticastDelegate<void(ParamTypes...), UserPolicy>
{
public:
	using FDelegate = TDelegate<void(ParamTypes...)>;

private:
	using IInstance = IBaseDelegateInstance<void(ParamTypes...)>;
	using FLock = std::conditional_t<UserPolicy::bIsThreadSafe, std::mutex, UE::Delegates::Private::FNoLock>;

	// These three aliases repeat the ones in TDelegate with a void return, so the Add functions
	// deduce payload types in the same way before forwarding to the Create functions.
	template <typename... VarTypes>
	using TStaticFuncPtr = void (*)(ParamTypes..., std::decay_t<VarTypes>...);

	template <typename UserClass, typename... VarTypes>
	using TMethodPtr = typename UE::Delegates::Private::TMemFunPtrType<false, std::remove_const_t<UserClass>, void(ParamTypes..., std::decay_t<VarTypes>...)>::Type;

	template <typename UserClass, typename... VarTypes>
	using TConstMethodPtr = typename UE::Delegates::Private::TMemFunPtrType<true, std::remove_const_t<UserClass>, void(ParamTypes..., std::decay_t<VarTypes>...)>::Type;

	struct FEntry
	{
		// Uses the default policy whatever the policy of the list, because access to the entry is
		// guarded by the list's mutex.
		FDelegate Delegate;
		// Set instead of erasing while a broadcast runs, so indexes stay valid and the running target stays alive.
		bool bRemoved = false;
	};

	// The state a broadcast shares with the delegate. Mutex guards both Entries and
	// BroadcastDepth, and must not be held while a listener runs or a target is destroyed.
	struct FInvocationList
	{
		std::vector<FEntry> Entries;
		// Counts broadcasts in progress, whether nested or on other threads. Entries may be erased
		// or shifted only while it is 0; above that, removal just sets bRemoved.
		int32 BroadcastDepth = 0;
		FLock Mutex;
	};

public:
	TMulticastDelegate()
	{
		// In thread-safe mode the list exists from the start, so two threads making the first Add
		// do not race to create it and there is always a mutex to lock. Otherwise List stays null
		// until something is added, and the other methods treat null as empty.
		if constexpr (UserPolicy::bIsThreadSafe)
		{
			List = std::make_shared<FInvocationList>();
		}
	}

	TMulticastDelegate(const TMulticastDelegate& Other)
		: TMulticastDelegate()
	{
		CopyFrom(Other);
	}

	TMulticastDelegate(TMulticastDelegate&& Other) noexcept
		: List(std::move(Other.List))
	{
		// Keeps the rule that a thread-safe delegate always has a list, even after being moved
		// from. In the single-threaded case the source is left with null.
		if constexpr (UserPolicy::bIsThreadSafe)
		{
			Other.List = std::make_shared<FInvocationList>();
		}
	}

	TMulticastDelegate& operator=(const TMulticastDelegate& Other)
	{
		if (this != &Other)
		{
			TMulticastDelegate Copy(Other);
			*this = std::move(Copy);
		}
		return *this;
	}

	TMulticastDelegate& operator=(TMulticastDelegate&& Other) noexcept
	{
		if (this != &Other)
		{
			// The new list is installed before the old one is retired, so a target destroyed by
			// RetireList that reaches back here finds the new state.
			std::shared_ptr<FInvocationList> Old = std::move(List);
			List = std::move(Other.List);
			if constexpr (UserPolicy::bIsThreadSafe)
			{
				Other.List = std::make_shared<FInvocationList>();
			}
			RetireList(Old);
		}
		return *this;
	}

	~TMulticastDelegate()
	{
		// List is still a live member at this point, so targets destroyed during retirement can
		// reach back into it.
		RetireList(List);
	}

	// ---- Adding ----

	FDelegateHandle Add(const FDelegate& InNewDelegate)
	{
		// Copies the delegate with its handle, so adding the same delegate twice makes two entries
		// with one handle. Both are called, and each Remove takes out one of them.
		return Add(FDelegate(InNewDelegate));
	}

	/** Keeps the delegate's own handle; an unbound delegate is not added and gives an invalid handle. */
	FDelegateHandle Add(FDelegate&& InNewDelegate)
	{
		// A weak binding whose object has already died also counts as unbound here.
		if (!InNewDelegate.IsBound())
		{
			return FDelegateHandle();
		}
		// Must be read before the delegate is moved into the list, because the move resets its
		// handle.
		const FDelegateHandle Handle = InNewDelegate.GetHandle();
		FInvocationList& Invocation = GetOrCreateList();
		// Declared outside the locked block so that dropped targets are destroyed after the mutex
		// is released.
		std::vector<FEntry> Dropped;
		{
			std::lock_guard<FLock> Lock(Invocation.Mutex);
			if (Invocation.BroadcastDepth == 0)
			{
				// Clearing out dead weak bindings on each Add keeps the list from growing when
				// owners die without removing themselves. It is skipped during a broadcast because
				// it would shift the indexes in use.
				CompactLocked(Invocation, Dropped);
			}
			Invocation.Entries.push_back(FEntry{std::move(InNewDelegate), false});
		}
		return Handle;
	}

	// This and the Add functions below do not look for duplicates: adding the same function twice
	// gives two entries with different handles, and both are called.
	template <typename... VarTypes>
	FDelegateHandle AddStatic(TStaticFuncPtr<VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateStatic(InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename FunctorType, typename... VarTypes>
	FDelegateHandle AddLambda(FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateLambda(std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename FunctorType, typename... VarTypes>
	FDelegateHandle AddWeakLambda(UserClass* InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateWeakLambda(InUserObject, std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...));
	}

	template <typename OwnerType, typename FunctorType, typename... VarTypes>
	FDelegateHandle AddSPLambda(const OwnerType& InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSPLambda(InUserObject, std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...));
	}

	// The entry holds a plain pointer, so call Remove with the returned handle, or RemoveAll with
	// the same object, before the object is destroyed.
	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddRaw(UserClass* InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateRaw(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddRaw(UserClass* InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateRaw(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	FDelegateHandle AddSP(const TSharedRef<UserClass, Mode>& InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	FDelegateHandle AddSP(const TSharedRef<UserClass, Mode>& InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	FDelegateHandle AddSP(const TSharedPtr<UserClass, Mode>& InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	FDelegateHandle AddSP(const TSharedPtr<UserClass, Mode>& InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddSP(UserClass* InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddSP(UserClass* InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddThreadSafeSP(const TSharedRef<UserClass, ESPMode::ThreadSafe>& InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddThreadSafeSP(const TSharedRef<UserClass, ESPMode::ThreadSafe>& InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddThreadSafeSP(UserClass* InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddThreadSafeSP(UserClass* InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddUObject(UserClass* InUserObject, TMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateUObject(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddUObject(UserClass* InUserObject, TConstMethodPtr<UserClass, VarTypes...> InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateUObject(InUserObject, InFunc, std::forward<VarTypes>(Vars)...));
	}

	// Returns an invalid handle, and adds nothing, when the object has no function with this name.
	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddUFunction(UserClass* InUserObject, const FName& InFunctionName, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateUFunction(InUserObject, InFunctionName, std::forward<VarTypes>(Vars)...));
	}

	// ---- Removing ----

	/** Removes the binding with this handle; says whether there was one. */
	bool Remove(FDelegateHandle Handle)
	{
		if (!List || !Handle.IsValid())
		{
			return false;
		}
		// Declared before the lock guard on purpose: locals are destroyed in reverse order, so the
		// mutex is released first and the removed target is destroyed after it. RemoveAll, Clear
		// and RetireList rely on the same order.
		std::vector<FEntry> Dropped;
		std::lock_guard<FLock> Lock(List->Mutex);
		for (size_t Index = 0; Index < List->Entries.size(); ++Index)
		{
			FEntry& Entry = List->Entries[Index];
			// Entries already flagged are skipped, so a second Remove with the same handle during
			// a broadcast returns false.
			if (!Entry.bRemoved && Entry.Delegate.Handle == Handle)
			{
				RemoveAtLocked(*List, Index, Dropped);
				return true;
			}
		}
		return false;
	}

	/** Removes every binding to this object; returns how many. */
	int32 RemoveAll(const void* InUserObject)
	{
		if (!List || InUserObject == nullptr)
		{
			return 0;
		}
		int32 NumRemoved = 0;
		std::vector<FEntry> Dropped;
		std::lock_guard<FLock> Lock(List->Mutex);
		// Runs backwards so that erasing an entry shifts only those already visited. With entries
		// X, Y, X and object X, indexes 2 and 0 are erased and the result is 2. The test before
		// the decrement also copes with an empty list, as size_t cannot go below zero.
		for (size_t Index = List->Entries.size(); Index-- > 0;)
		{
			FEntry& Entry = List->Entries[Index];
			if (!Entry.bRemoved && Entry.Delegate.IsBoundToObject(InUserObject))
			{
				RemoveAtLocked(*List, Index, Dropped);
				++NumRemoved;
			}
		}
		return NumRemoved;
	}

	void Clear()
	{
		if (!List)
		{
			return;
		}
		std::vector<FEntry> Dropped;
		std::lock_guard<FLock> Lock(List->Mutex);
		ClearLocked(*List, Dropped);
	}

	// ---- Calling and queries ----

	bool IsBound() const
	{
		if (!List)
		{
			return false;
		}
		std::lock_guard<FLock> Lock(List->Mutex);
		for (const FEntry& Entry : List->Entries)
		{
			// Entries waiting to be compacted and bindings to dead objects do not count, so a list
			// that is not empty can still report false.
			if (!Entry.bRemoved && Entry.Delegate.IsBound())
			{
				return true;
			}
		}
		return false;
	}

	bool IsBoundToObject(const void* InUserObject) const
	{
		if (!List || InUserObject == nullptr)
		{
			return false;
		}
		std::lock_guard<FLock> Lock(List->Mutex);
		for (const FEntry& Entry : List->Entries)
		{
			if (!Entry.bRemoved && Entry.Delegate.IsBoundToObject(InUserObject))
			{
				return true;
			}
		}
		return false;
	}

	void Broadcast(ParamTypes... Params) const
	{
		// A local reference: a listener may destroy this delegate's owner while the broadcast runs.
		std::shared_ptr<FInvocationList> Held = List;
		if (!Held)
		{
			return;
		}
		size_t NumAtStart = 0;
		{
			std::lock_guard<FLock> Lock(Held->Mutex);
			++Held->BroadcastDepth;
			// Entries added by listeners land at or beyond this index, so the loop below does not
			// reach them. A nested broadcast takes its own count and does call them.
			NumAtStart = Held->Entries.size();
		}
		// With entries A, B, C the order is C, B, A. If C removes A, A is only flagged, so index 0
		// still exists, yields no target and is skipped.
		for (size_t Index = NumAtStart; Index-- > 0;)
		{
			std::shared_ptr<IInstance> Target;
			{
				std::lock_guard<FLock> Lock(Held->Mutex);
				// Looked up afresh each time and used only under the lock, since an Add between
				// two calls may reallocate the vector.
				const FEntry& Entry = Held->Entries[Index];
				if (!Entry.bRemoved)
				{
					// This reference keeps the target alive once the lock is released. In
					// thread-safe mode a Remove on another thread can therefore return while a
					// call already picked up is still running.
					Target = Entry.Delegate.Instance;
				}
			}
			if (Target)
			{
				// Called without the lock, because std::mutex is not recursive and a listener may
				// add, remove or broadcast on this delegate. The arguments are passed as lvalues
				// rather than moved, since later listeners need them too.
				Target->ExecuteIfSafe(Params...);
			}
		}
		std::vector<FEntry> Dropped;
		{
			std::lock_guard<FLock> Lock(Held->Mutex);
			// Only the outermost or last concurrent broadcast reaches 0 and compacts; an inner one
			// leaves flagged entries in place for the loop still running around it.
			if (--Held->BroadcastDepth == 0)
			{
				CompactLocked(*Held, Dropped);
			}
		}
	}

private:
	// In thread-safe mode the constructors have already made the list, so this does not write to
	// List there.
	FInvocationList& GetOrCreateList()
	{
		if (!List)
		{
			List = std::make_shared<FInvocationList>();
		}
		return *List;
	}

	void CopyFrom(const TMulticastDelegate& Other)
	{
		if (!Other.List)
		{
			return;
		}
		std::vector<FEntry> Copies;
		{
			std::lock_guard<FLock> Lock(Other.List->Mutex);
			for (const FEntry& Entry : Other.List->Entries)
			{
				// Flagged entries and those with dead objects are left behind. The rest keep their
				// order and handles, so the copy broadcasts in the same order and the original's
				// handles can remove from it.
				if (!Entry.bRemoved && !Entry.Delegate.IsCompactable())
				{
					Copies.push_back(FEntry{Entry.Delegate, false});
				}
			}
		}
		// Written without a lock because the only caller is the copy constructor, whose object no
		// other thread can see yet. The new list starts with a BroadcastDepth of 0, even if the
		// source is broadcasting.
		GetOrCreateList().Entries = std::move(Copies);
	}

	// Removed entries are moved to Dropped and destroyed by the caller after the lock is released: a target's
	// destructor (a lambda's captures) may reach back into this delegate.
	static void RemoveAtLocked(FInvocationList& Invocation, size_t Index, std::vector<FEntry>& Dropped)
	{
		// The caller holds the mutex. During a broadcast the entry stays in place, so the binding
		// and its captures live on until the list is compacted.
		if (Invocation.BroadcastDepth > 0)
		{
			Invocation.Entries[Index].bRemoved = true;
		}
		else
		{
			Dropped.push_back(std::move(Invocation.Entries[Index]));
			Invocation.Entries.erase(Invocation.Entries.begin() + static_cast<std::ptrdiff_t>(Index));
		}
	}

	// The caller holds the mutex and passes an empty Dropped. Under a running broadcast every
	// entry present is flagged, including those added since it began; entries added later are
	// unaffected.
	static void ClearLocked(FInvocationList& Invocation, std::vector<FEntry>& Dropped)
	{
		if (Invocation.BroadcastDepth > 0)
		{
			for (FEntry& Entry : Invocation.Entries)
			{
				Entry.bRemoved = true;
			}
		}
		else
		{
			Dropped = std::move(Invocation.Entries);
			// A moved-from vector is only promised to be valid, not empty, so it is cleared
			// explicitly.
			Invocation.Entries.clear();
		}
	}

	// Slides the surviving entries down in order. It must run under the mutex with BroadcastDepth
	// at 0. With A flagged in A, B, C, A goes to Dropped, B moves to slot 0, C to slot 1, and the
	// list is cut to two.
	static void CompactLocked(FInvocationList& Invocation, std::vector<FEntry>& Dropped)
	{
		size_t Kept = 0;
		for (size_t Index = 0; Index < Invocation.Entries.size(); ++Index)
		{
			FEntry& Entry = Invocation.Entries[Index];
			if (Entry.bRemoved || Entry.Delegate.IsCompactable())
			{
				Dropped.push_back(std::move(Entry));
			}
			else
			{
				if (Kept != Index)
				{
					// Slot Kept has already been moved from, so this assignment destroys no target
					// while the lock is held.
					Invocation.Entries[Kept] = std::move(Entry);
				}
				++Kept;
			}
		}
		// Only moved-from entries are cut off here, so again no target dies under the lock.
		Invocation.Entries.resize(Kept);
	}

	// A broadcast still holding the old list must call nobody else from it.
	static void RetireList(const std::shared_ptr<FInvocationList>& Old)
	{
		if (!Old)
		{
			return;
		}
		std::vector<FEntry> Dropped;
		std::lock_guard<FLock> Lock(Old->Mutex);
		// With no broadcast running the entries move to Dropped and are destroyed after unlocking.
		// Otherwise they are flagged, and the broadcast, which holds its own reference to the
		// list, skips them and cleans up at its end.
		ClearLocked(*Old, Dropped);
	}

	// Shared so that Broadcast can keep the list alive after this delegate is destroyed or
	// assigned over. Copies of the delegate get their own list.
	std::shared_ptr<FInvocationList> List;
};

#include "Delegates/DelegateCombinations.h"
