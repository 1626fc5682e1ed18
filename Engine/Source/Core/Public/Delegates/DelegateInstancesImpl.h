/*
 * Implements the kinds of target a delegate can hold: free functions, functors, lambdas tied to an
 * owner, and member functions on raw, shared or UObject pointers. Each class stores its target
 * with a payload tuple and sends calls through one helper that appends the payload to the
 * arguments. The classes differ in how they hold the object, and so in what IsSafeToExecute can
 * tell. Callers ask that before Execute, or use ExecuteIfSafe, which the shared-pointer classes
 * override to test and hold the owner in one step.
 */
#pragma once

#include "CoreTypes.h"
#include "Delegates/DelegateInstanceInterface.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtrTemplatesFwd.h"

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

// The concrete bindings behind TDelegate. Payload values are stored after the call's own parameters and passed
// to the target as lvalues, so a target may take them by value or by reference.

namespace UE::Delegates::Private
{
// RetType cannot be deduced, so callers name it; the other types follow from the arguments. With
// Args of 3 and a payload of (7, true) the target is called as Callable(3, 7, true). For a member
// function the object pointer is the first of Args.
template <typename RetType, typename CallableType, typename PayloadTuple, typename... ArgTypes>
RetType InvokeWithPayload(CallableType&& Callable, PayloadTuple& Payload, ArgTypes&&... Args)
{
	// std::apply unpacks the tuple into Vars. The lambda states its return type because a deduced
	// one would drop a reference and turn a returned reference into a copy.
	return std::apply(
		[&](auto&... Vars) -> RetType
		{
			// A void delegate may hold a functor that returns a value. This branch discards it,
			// where returning it from a void lambda would not compile.
			if constexpr (std::is_void_v<RetType>)
			{
				std::invoke(Callable, std::forward<ArgTypes>(Args)..., Vars...);
			}
			else
			{
				return std::invoke(Callable, std::forward<ArgTypes>(Args)..., Vars...);
			}
		},
		Payload);
}

// A UObject pointer for GetUObject only where the class really is one; Core alone never knows UObject.
template <typename UserClass>
UObject* AsUObject(UserClass* Object)
{
	// Decided at compile time, because the pointer conversion in this branch would not compile for
	// an unrelated class. UserClass must be a complete type here, as the base-class test requires.
	if constexpr (std::is_base_of_v<UObject, std::remove_cv_t<UserClass>>)
	{
		// The interface hands out a non-const UObject pointer, so constness is removed. A null
		// Object stays null through the conversion to the base.
		return const_cast<std::remove_cv_t<UserClass>*>(Object);
	}
	else
	{
		return nullptr;
	}
}
} // namespace UE::Delegates::Private

template <typename FuncType, typename... VarTypes>
class TBaseStaticDelegateInstance;

// The payload types are part of the function pointer's type, so the function must take the
// delegate's parameters followed by exactly these: void(int32) with a bool payload needs a void
// (*)(int32, bool).
template <typename RetType, typename... ParamTypes, typename... VarTypes>
class TBaseStaticDelegateInstance<RetType(ParamTypes...), VarTypes...> : public IBaseDelegateInstance<RetType(ParamTypes...)>
{
public:
	using FFuncPtr = RetType (*)(ParamTypes..., VarTypes...);

	template <typename... InVarTypes>
	explicit TBaseStaticDelegateInstance(FFuncPtr InFunc, InVarTypes&&... Vars)
		: Func(InFunc), Payload(std::forward<InVarTypes>(Vars)...)
	{
	}

	RetType Execute(ParamTypes... Params) const override
	{
		// The cast acts like std::forward: a by-value parameter is moved on, an lvalue reference
		// stays one. Params may therefore be used just once, here and in the other classes.
		return UE::Delegates::Private::InvokeWithPayload<RetType>(Func, Payload, static_cast<ParamTypes&&>(Params)...);
	}

	bool IsSafeToExecute() const override
	{
		// Only a null pointer counts as unsafe. No method changes Func, so the answer stays the
		// same for the life of the binding.
		return Func != nullptr;
	}

	const void* GetObjectPtr() const override
	{
		return nullptr;
	}

	std::unique_ptr<IBaseDelegateInstance<RetType(ParamTypes...)>> Clone() const override
	{
		return std::make_unique<TBaseStaticDelegateInstance>(*this);
	}

private:
	FFuncPtr Func;
	// Mutable because Execute is const but hands the values out as non-const lvalues.
	mutable std::tuple<VarTypes...> Payload;
};

template <typename FuncType, typename FunctorType, typename... VarTypes>
class TBaseFunctorDelegateInstance;

template <typename RetType, typename... ParamTypes, typename FunctorType, typename... VarTypes>
class TBaseFunctorDelegateInstance<RetType(ParamTypes...), FunctorType, VarTypes...> : public IBaseDelegateInstance<RetType(ParamTypes...)>
{
public:
	template <typename InFunctorType, typename... InVarTypes>
	explicit TBaseFunctorDelegateInstance(InFunctorType&& InFunctor, InVarTypes&&... Vars)
		: Functor(std::forward<InFunctorType>(InFunctor)), Payload(std::forward<InVarTypes>(Vars)...)
	{
	}

	RetType Execute(ParamTypes... Params) const override
	{
		return UE::Delegates::Private::InvokeWithPayload<RetType>(Functor, Payload, static_cast<ParamTypes&&>(Params)...);
	}

	bool IsSafeToExecute() const override
	{
		// Nothing is tracked, so whatever the functor captured by pointer or reference must
		// outlive the binding. As this is always true, the entry is not compactable and has to be
		// removed explicitly.
		return true;
	}

	const void* GetObjectPtr() const override
	{
		// HasSameObject compares against this null and is false for every object, so the binding
		// cannot be found through one.
		return nullptr;
	}

	std::unique_ptr<IBaseDelegateInstance<RetType(ParamTypes...)>> Clone() const override
	{
		// Clone is const, so *this is a const lvalue; the copy constructor and the forwarding
		// constructor then match equally well and the non-template one wins. From a non-const
		// source the template would win and try to build Functor from a whole instance. The
		// functor and payload must be copyable.
		return std::make_unique<TBaseFunctorDelegateInstance>(*this);
	}

private:
	// Lambdas declared mutable keep their state between calls, as they would when called directly.
	mutable FunctorType Functor;
	// A functor that takes a payload value by reference changes the stored one: a 5 incremented in
	// one call is 6 in the next, and a Clone made in between also starts at 6.
	mutable std::tuple<VarTypes...> Payload;
};

/** A lambda that runs only while a shared-pointer owner is alive; the owner is kept alive during the call. */
template <typename FuncType, typename UserClass, ESPMode Mode, typename FunctorType, typename... VarTypes>
class TBaseSPLambdaDelegateInstance;

template <typename RetType, typename... ParamTypes, typename UserClass, ESPMode Mode, typename FunctorType, typename... VarTypes>
class TBaseSPLambdaDelegateInstance<RetType(ParamTypes...), UserClass, Mode, FunctorType, VarTypes...> : public IBaseDelegateInstance<RetType(ParamTypes...)>
{
public:
	template <typename InFunctorType, typename... InVarTypes>
	TBaseSPLambdaDelegateInstance(const TSharedPtr<UserClass, Mode>& InOwner, InFunctorType&& InFunctor, InVarTypes&&... Vars)
		: Owner(InOwner), Functor(std::forward<InFunctorType>(InFunctor)), Payload(std::forward<InVarTypes>(Vars)...)
	{
	}

	RetType Execute(ParamTypes... Params) const override
	{
		// Pinned is not passed to the functor; it is there for its lifetime. If the last other
		// reference is dropped during the call, the owner is destroyed only when Pinned goes out
		// of scope.
		TSharedPtr<UserClass, Mode> Pinned = Owner.Pin();
		// The return value belongs to the target, so Execute cannot report a missing owner.
		// Calling it after the owner expired is the caller's error.
		check(Pinned.IsValid());
		return UE::Delegates::Private::InvokeWithPayload<RetType>(Functor, Payload, static_cast<ParamTypes&&>(Params)...);
	}

	bool ExecuteIfSafe(ParamTypes... Params) const override
	{
		// One Pin is both the test and the hold. Asking IsSafeToExecute first and pinning later
		// would leave a gap in which another thread could release the last reference.
		TSharedPtr<UserClass, Mode> Pinned = Owner.Pin();
		if (!Pinned.IsValid())
		{
			return false;
		}
		(void)UE::Delegates::Private::InvokeWithPayload<RetType>(Functor, Payload, static_cast<ParamTypes&&>(Params)...);
		return true;
	}

	bool IsSafeToExecute() const override
	{
		return Owner.IsValid();
	}

	const void* GetObjectPtr() const override
	{
		// The temporary strong reference ends with this statement, so the address is meant for
		// comparison, not for access. Once the owner is gone it is null and HasSameObject stops
		// matching.
		return Owner.Pin().Get();
	}

	std::unique_ptr<IBaseDelegateInstance<RetType(ParamTypes...)>> Clone() const override
	{
		return std::make_unique<TBaseSPLambdaDelegateInstance>(*this);
	}

private:
	// Weak, so the binding does not prolong the owner's life. A functor that captured a shared
	// pointer to the same owner would undo that.
	TWeakPtr<UserClass, Mode> Owner;
	mutable FunctorType Functor;
	mutable std::tuple<VarTypes...> Payload;
};

/** A lambda that runs only while a UObject owner is alive (CreateWeakLambda). */
template <typename FuncType, typename UserClass, typename FunctorType, typename... VarTypes>
class TWeakBaseFunctorDelegateInstance;

template <typename RetType, typename... ParamTypes, typename UserClass, typename FunctorType, typename... VarTypes>
class TWeakBaseFunctorDelegateInstance<RetType(ParamTypes...), UserClass, FunctorType, VarTypes...> : public IBaseDelegateInstance<RetType(ParamTypes...)>
{
	using FObjectClass = std::remove_const_t<UserClass>;

public:
	template <typename InFunctorType, typename... InVarTypes>
	TWeakBaseFunctorDelegateInstance(UserClass* InContextObject, InFunctorType&& InFunctor, InVarTypes&&... Vars)
		: ContextObject(InContextObject), Functor(std::forward<InFunctorType>(InFunctor)), Payload(std::forward<InVarTypes>(Vars)...)
	{
	}

	RetType Execute(ParamTypes... Params) const override
	{
		// ContextObject is neither tested here nor passed to the functor; it only decides whether
		// the functor may run. The inherited ExecuteIfSafe asks IsSafeToExecute and then comes
		// here.
		return UE::Delegates::Private::InvokeWithPayload<RetType>(Functor, Payload, static_cast<ParamTypes&&>(Params)...);
	}

	bool IsSafeToExecute() const override
	{
		return ContextObject.IsValid();
	}

	const void* GetObjectPtr() const override
	{
		return ContextObject.Get();
	}

	UObject* GetUObject() const override
	{
		return UE::Delegates::Private::AsUObject(ContextObject.Get());
	}

	std::unique_ptr<IBaseDelegateInstance<RetType(ParamTypes...)>> Clone() const override
	{
		return std::make_unique<TWeakBaseFunctorDelegateInstance>(*this);
	}

private:
	TWeakObjectPtr<FObjectClass> ContextObject;
	mutable FunctorType Functor;
	mutable std::tuple<VarTypes...> Payload;
};

/** A member function on a plain pointer: the caller guarantees the object outlives the binding. */
template <bool bConst, typename UserClass, typename FuncType, typename... VarTypes>
class TBaseRawMethodDelegateInstance;

template <bool bConst, typename UserClass, typename RetType, typename... ParamTypes, typename... VarTypes>
class TBaseRawMethodDelegateInstance<bConst, UserClass, RetType(ParamTypes...), VarTypes...> : public IBaseDelegateInstance<RetType(ParamTypes...)>
{
	using FObjectClass = std::remove_const_t<UserClass>;

public:
	using FMethodPtr = typename UE::Delegates::Private::TMemFunPtrType<bConst, FObjectClass, RetType(ParamTypes..., VarTypes...)>::Type;

	// A pointer to a member function of a base class converts implicitly to FMethodPtr, so
	// inherited methods can be bound through the derived class.
	template <typename... InVarTypes>
	TBaseRawMethodDelegateInstance(UserClass* InUserObject, FMethodPtr InMethodPtr, InVarTypes&&... Vars)
		: UserObject(InUserObject), MethodPtr(InMethodPtr), Payload(std::forward<InVarTypes>(Vars)...)
	{
	}

	RetType Execute(ParamTypes... Params) const override
	{
		// std::invoke takes the object ahead of the arguments: with a parameter of 3 and a payload
		// of 7 this runs (UserObject->*MethodPtr)(3, 7).
		return UE::Delegates::Private::InvokeWithPayload<RetType>(MethodPtr, Payload, UserObject, static_cast<ParamTypes&&>(Params)...);
	}

	bool IsSafeToExecute() const override
	{
		// Detects only a binding made with null. The pointer stays non-null after the object is
		// destroyed, so the binding must be removed before that happens.
		return UserObject != nullptr;
	}

	const void* GetObjectPtr() const override
	{
		// This is the address of the UserClass part of the object. Under multiple inheritance
		// another base of the same object can lie at a different address, which HasSameObject
		// would not match.
		return UserObject;
	}

	std::unique_ptr<IBaseDelegateInstance<RetType(ParamTypes...)>> Clone() const override
	{
		return std::make_unique<TBaseRawMethodDelegateInstance>(*this);
	}

private:
	UserClass* UserObject;
	FMethodPtr MethodPtr;
	mutable std::tuple<VarTypes...> Payload;
};

/** A member function on an object held by a shared pointer; the object is kept alive during the call. */
template <bool bConst, typename UserClass, ESPMode Mode, typename FuncType, typename... VarTypes>
class TBaseSPMethodDelegateInstance;

template <bool bConst, typename UserClass, ESPMode Mode, typename RetType, typename... ParamTypes, typename... VarTypes>
class TBaseSPMethodDelegateInstance<bConst, UserClass, Mode, RetType(ParamTypes...), VarTypes...> : public IBaseDelegateInstance<RetType(ParamTypes...)>
{
	using FObjectClass = std::remove_const_t<UserClass>;

public:
	using FMethodPtr = typename UE::Delegates::Private::TMemFunPtrType<bConst, FObjectClass, RetType(ParamTypes..., VarTypes...)>::Type;

	template <typename... InVarTypes>
	TBaseSPMethodDelegateInstance(const TSharedPtr<UserClass, Mode>& InUserObject, FMethodPtr InMethodPtr, InVarTypes&&... Vars)
		: UserObject(InUserObject), MethodPtr(InMethodPtr), Payload(std::forward<InVarTypes>(Vars)...)
	{
	}

	RetType Execute(ParamTypes... Params) const override
	{
		TSharedPtr<UserClass, Mode> Pinned = UserObject.Pin();
		check(Pinned.IsValid());
		return UE::Delegates::Private::InvokeWithPayload<RetType>(MethodPtr, Payload, Pinned.Get(), static_cast<ParamTypes&&>(Params)...);
	}

	bool ExecuteIfSafe(ParamTypes... Params) const override
	{
		// Holding the reference here lets a method drop the last outside reference to its own
		// object and still finish on valid members.
		TSharedPtr<UserClass, Mode> Pinned = UserObject.Pin();
		if (!Pinned.IsValid())
		{
			return false;
		}
		(void)UE::Delegates::Private::InvokeWithPayload<RetType>(MethodPtr, Payload, Pinned.Get(), static_cast<ParamTypes&&>(Params)...);
		return true;
	}

	bool IsSafeToExecute() const override
	{
		return UserObject.IsValid();
	}

	const void* GetObjectPtr() const override
	{
		return UserObject.Pin().Get();
	}

	std::unique_ptr<IBaseDelegateInstance<RetType(ParamTypes...)>> Clone() const override
	{
		return std::make_unique<TBaseSPMethodDelegateInstance>(*this);
	}

private:
	TWeakPtr<UserClass, Mode> UserObject;
	FMethodPtr MethodPtr;
	mutable std::tuple<VarTypes...> Payload;
};

/** A member function on a UObject, held weakly: the binding is dead once the object is destroyed. */
template <bool bConst, typename UserClass, typename FuncType, typename... VarTypes>
class TBaseUObjectMethodDelegateInstance;

template <bool bConst, typename UserClass, typename RetType, typename... ParamTypes, typename... VarTypes>
class TBaseUObjectMethodDelegateInstance<bConst, UserClass, RetType(ParamTypes...), VarTypes...> : public IBaseDelegateInstance<RetType(ParamTypes...)>
{
	using FObjectClass = std::remove_const_t<UserClass>;

public:
	using FMethodPtr = typename UE::Delegates::Private::TMemFunPtrType<bConst, FObjectClass, RetType(ParamTypes..., VarTypes...)>::Type;

	template <typename... InVarTypes>
	TBaseUObjectMethodDelegateInstance(UserClass* InUserObject, FMethodPtr InMethodPtr, InVarTypes&&... Vars)
		: UserObject(InUserObject), MethodPtr(InMethodPtr), Payload(std::forward<InVarTypes>(Vars)...)
	{
	}

	RetType Execute(ParamTypes... Params) const override
	{
		// Fetched once, so that the check and the call concern the same pointer. It is a plain
		// pointer and, unlike a pinned shared pointer, does not keep the object alive during the
		// call.
		UserClass* Object = UserObject.Get();
		check(Object != nullptr);
		return UE::Delegates::Private::InvokeWithPayload<RetType>(MethodPtr, Payload, Object, static_cast<ParamTypes&&>(Params)...);
	}

	bool IsSafeToExecute() const override
	{
		return UserObject.IsValid();
	}

	const void* GetObjectPtr() const override
	{
		return UserObject.Get();
	}

	UObject* GetUObject() const override
	{
		return UE::Delegates::Private::AsUObject(UserObject.Get());
	}

	std::unique_ptr<IBaseDelegateInstance<RetType(ParamTypes...)>> Clone() const override
	{
		// The copy has its own weak pointer to the same object, so both bindings become unsafe
		// when that object is destroyed, while their payloads are separate from here on.
		return std::make_unique<TBaseUObjectMethodDelegateInstance>(*this);
	}

private:
	TWeakObjectPtr<FObjectClass> UserObject;
	FMethodPtr MethodPtr;
	mutable std::tuple<VarTypes...> Payload;
};
