/*
 * Lets a property be supplied as a constant or as a delegate polled on each read. Every way of
 * filling an attribute ends in the same three members: a cached value, a getter, and a flag
 * telling that something was supplied. Get asks a bound getter first and stores its answer over
 * the cached value, so readers needn't know which source is in use. The free functions at the end
 * wrap Create for callers that start from a lambda or a method.
 */
#pragma once

#include "CoreMinimal.h"

#include <type_traits>

// A value that is either fixed or read from a bound getter each time it is asked for. Setting a fixed value
// drops the binding. (The engine keeps this in Core; it lives with Slate here because only the UI uses it.)
template <typename ObjectType>
class TAttribute
{
public:
	using FGetter = TDelegate<ObjectType()>;
	template <class SourceType>
	using FConstMethodPtr = ObjectType (SourceType::*)() const;
	template <class SourceType>
	using FMethodPtr = ObjectType (SourceType::*)();

	// Leaves bIsSet false: Get() then gives a default-built value, while Get(DefaultValue) gives
	// the caller's default.
	TAttribute()
		: Value()
	{
	}

	// Takes anything ObjectType can be built from, such as an int32 for a float attribute. Getters
	// and attributes of the same type are excluded so that neither is taken for a fixed value.
	template <typename OtherType>
	requires(std::is_constructible_v<ObjectType, const OtherType&> && !std::is_same_v<std::decay_t<OtherType>, FGetter> && !std::is_same_v<std::decay_t<OtherType>, TAttribute>)
		TAttribute(const OtherType& InInitialValue)
		: Value(InInitialValue), bIsSet(true)
	{
	}

	TAttribute(ObjectType&& InInitialValue)
		: Value(MoveTemp(InInitialValue)), bIsSet(true)
	{
	}

	// The delegate holds the object weakly, so the attribute doesn't keep it alive. Once the
	// object is gone the getter counts as unbound and Get returns the last remembered value.
	template <class SourceType>
	TAttribute(TSharedRef<SourceType> InUserObject, FConstMethodPtr<SourceType> InMethodPtr)
		: Value(), Getter(FGetter::CreateSP(InUserObject, InMethodPtr)), bIsSet(true)
	{
	}

	// A plain pointer works here only if the object derives from TSharedFromThis and a shared
	// pointer already owns it.
	template <class SourceType>
	TAttribute(SourceType* InUserObject, FConstMethodPtr<SourceType> InMethodPtr)
		: Value(), Getter(FGetter::CreateSP(InUserObject, InMethodPtr)), bIsSet(true)
	{
	}

	[[nodiscard]] static TAttribute Create(const FGetter& InGetter)
	{
		TAttribute Result;
		Result.Bind(InGetter);
		return Result;
	}

	[[nodiscard]] static TAttribute Create(TFunction<ObjectType()>&& InGetter)
	{
		TAttribute Result;
		Result.BindLambda(MoveTemp(InGetter));
		return Result;
	}

	template <typename FunctorType>
	[[nodiscard]] static TAttribute CreateLambda(FunctorType&& InFunctor)
	{
		TAttribute Result;
		Result.BindLambda(Forward<FunctorType>(InFunctor));
		return Result;
	}

	void Set(const ObjectType& InNewValue)
	{
		// Without this, the next Get would overwrite the new value with the getter's answer.
		Getter.Unbind();
		Value = InNewValue;
		bIsSet = true;
	}

	void Set(ObjectType&& InNewValue)
	{
		Getter.Unbind();
		Value = MoveTemp(InNewValue);
		bIsSet = true;
	}

	// The bound getter's current answer (remembered as the last value), else the fixed value.
	const ObjectType& Get() const
	{
		if (Getter.IsBound())
		{
			// Stored in the mutable member so that a reference can be returned. A later Get can
			// change what that reference shows, so copy the value to keep it.
			Value = Getter.Execute();
		}
		return Value;
	}

	const ObjectType& Get(const ObjectType& DefaultValue) const
	{
		// DefaultValue comes back by reference, so a temporary passed here is gone after the full
		// expression. bIsSet stays true when a bound object dies, and the remembered value is then
		// used, not the default.
		return bIsSet ? Get() : DefaultValue;
	}

	bool IsSet() const { return bIsSet; }
	bool IsBound() const { return Getter.IsBound(); }
	const FGetter& GetBinding() const { return Getter; }

	void Bind(const FGetter& InGetter)
	{
		// Set even when InGetter is itself unbound; Get then keeps returning the value already
		// held.
		bIsSet = true;
		Getter = InGetter;
	}

	template <typename FunctorType>
	void BindLambda(FunctorType&& InFunctor)
	{
		bIsSet = true;
		Getter.BindLambda(Forward<FunctorType>(InFunctor));
	}

	void BindStatic(ObjectType (*InFunc)())
	{
		bIsSet = true;
		Getter.BindStatic(InFunc);
	}

	// Raw bindings don't track the object's lifetime: it must outlive the binding, or the
	// attribute must be rebound or Set first.
	template <class SourceType>
	void BindRaw(SourceType* InUserObject, FConstMethodPtr<SourceType> InMethodPtr)
	{
		bIsSet = true;
		Getter.BindRaw(InUserObject, InMethodPtr);
	}

	template <class SourceType>
	void BindRaw(SourceType* InUserObject, FMethodPtr<SourceType> InMethodPtr)
	{
		bIsSet = true;
		Getter.BindRaw(InUserObject, InMethodPtr);
	}

	template <class SourceType>
	void BindSP(const TSharedRef<SourceType>& InUserObject, FConstMethodPtr<SourceType> InMethodPtr)
	{
		bIsSet = true;
		Getter.BindSP(InUserObject, InMethodPtr);
	}

	template <class SourceType>
	void BindSP(SourceType* InUserObject, FConstMethodPtr<SourceType> InMethodPtr)
	{
		bIsSet = true;
		Getter.BindSP(InUserObject, InMethodPtr);
	}

	// Holds the UObject weakly, so the binding doesn't protect it from garbage collection.
	template <class SourceType>
	void BindUObject(SourceType* InUserObject, FConstMethodPtr<SourceType> InMethodPtr)
	{
		bIsSet = true;
		Getter.BindUObject(InUserObject, InMethodPtr);
	}

	template <class SourceType>
	void BindUObject(SourceType* InUserObject, FMethodPtr<SourceType> InMethodPtr)
	{
		bIsSet = true;
		Getter.BindUObject(InUserObject, InMethodPtr);
	}

	// Same fixed value; two bindings are never known to be the same.
	bool IdenticalTo(const TAttribute& Other) const
	{
		// A bound attribute isn't even identical to itself, so callers that use this to skip work
		// will redo it.
		if (IsBound() || Other.IsBound())
		{
			return false;
		}
		return bIsSet == Other.bIsSet && Value == Other.Value;
	}

private:
	mutable ObjectType Value;
	FGetter Getter;
	bool bIsSet = false;
};

// T can't be deduced from a bare lambda, so callers name it, as in
// MakeAttributeLambda<float>(...).
template <typename T>
TAttribute<T> MakeAttributeLambda(TFunction<T()> InLambda)
{
	return TAttribute<T>::Create(MoveTemp(InLambda));
}

template <typename T, class UserClass>
TAttribute<T> MakeAttributeSP(UserClass* InObject, T (UserClass::*InMethod)() const)
{
	return TAttribute<T>::Create(TAttribute<T>::FGetter::CreateSP(InObject, InMethod));
}

// InObject must outlive the attribute's binding, as with BindRaw.
template <typename T, class UserClass>
TAttribute<T> MakeAttributeRaw(const UserClass* InObject, T (UserClass::*InMethod)() const)
{
	return TAttribute<T>::Create(TAttribute<T>::FGetter::CreateRaw(InObject, InMethod));
}
