/*
 * Casts between object classes and native interfaces using the run-time class, not C++ RTTI. Cast
 * chooses its route at compile time from the source and target types, and the other templates
 * build on it or on the same ObjectIsA test. The TObjectPtr overloads unwrap the pointer and
 * forward.
 */
#pragma once

#include "CoreTypes.h"
#include "UObject/ObjectPtr.h"

#include <type_traits>

class UObject;
class UClass;

namespace UE::CoreUObject::Private
{
	// Matches types that declare UClassType but do not derive from UObject, which tells a native
	// interface from an object class.
	template<class T>
	concept CNativeInterface = requires { typename T::UClassType; } && !std::is_base_of_v<UObject, T>;

	UObject* GetObjectFromInterface(const void* Interface, UObject* (*GetObject)(const void*));
	bool ObjectIsA(const UObject* Object, const UClass* Class);
	void* ObjectInterfaceAddress(const UObject* Object, const UClass* InterfaceClass);
	void CastCheckedFailed(const UObject* Object, const UClass* Class);
}

/** The object as To when it is one (class or native interface), else null. */
template<class To, class From>
To* Cast(From* Src)
{
	using namespace UE::CoreUObject::Private;
	if (Src == nullptr)
	{
		return nullptr;
	}
	if constexpr (std::is_convertible_v<From*, const UObject*>)
	{
		const UObject* Object = Src;
		if constexpr (CNativeInterface<std::remove_cv_t<To>>)
		{
			// An interface is a separate base at an offset that depends on the object's class, so
			// its address is looked up at run time.
			return static_cast<To*>(ObjectInterfaceAddress(Object, std::remove_cv_t<To>::UClassType::StaticClass()));
		}
		else
		{
			// The const_cast lets one static_cast serve all targets, so whether the result is
			// const depends on To alone.
			return ObjectIsA(Object, std::remove_cv_t<To>::StaticClass()) ? static_cast<To*>(const_cast<std::remove_cv_t<From>*>(Src)) : nullptr;
		}
	}
	else
	{
		// From is a native interface: go through its object.
		UObject* Object = Src->_getUObject();
		return Cast<To>(Object);
	}
}

template<class To, class From>
To* Cast(const TObjectPtr<From>& Src)
{
	return Cast<To>(Src.Get());
}

template<class To, class From>
To* CastChecked(From* Src)
{
	To* Result = Cast<To>(Src);
	// A null Src is not a failure and gives null; only a non-null source of the wrong type is
	// reported.
	if (Src != nullptr && Result == nullptr)
	{
		if constexpr (std::is_convertible_v<From*, const UObject*>)
		{
			UE::CoreUObject::Private::CastCheckedFailed(Src, nullptr);
		}
		else
		{
			UE::CoreUObject::Private::CastCheckedFailed(nullptr, nullptr);
		}
	}
	return Result;
}

template<class To, class From>
To* CastChecked(const TObjectPtr<From>& Src)
{
	return CastChecked<To>(Src.Get());
}

template<class To, class From>
To* ExactCast(From* Src)
{
	// Accepts only To itself: an object of a class derived from To passes ObjectIsA but fails the
	// class comparison.
	return Src && UE::CoreUObject::Private::ObjectIsA(Src, To::StaticClass()) && Src->GetClass() == To::StaticClass() ? static_cast<To*>(Src) : nullptr;
}
