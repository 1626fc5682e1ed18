/*
 * Supplies the small building blocks other templates rest on: casts that mark a value as movable
 * or pass its category on, value exchange, a scope guard, uniform access to contiguous containers,
 * and alignment arithmetic. The casts generate no move themselves; they only select which
 * constructor or assignment the receiving code calls. Most of the helpers are constexpr and keep
 * no state, the guard being the exception.
 */
#pragma once

#include "CoreTypes.h"
#include "Templates/UnrealTypeTraits.h"

#include <new>
#include <type_traits>
#include <utility>

// MoveTemp refuses const objects: moving one silently copies, which is nearly always a mistake at the call site.
template<typename T>
FORCEINLINE constexpr std::remove_reference_t<T>&& MoveTemp(T&& Obj) noexcept
{
	static_assert(!std::is_const_v<std::remove_reference_t<T>>, "MoveTemp called on a const object");
	return static_cast<std::remove_reference_t<T>&&>(Obj);
}

// For generic code that may meet const: a const object becomes const T&&, which binds to a copy
// constructor, so it is copied and no error is raised.
template<typename T>
FORCEINLINE constexpr std::remove_reference_t<T>&& MoveTempIfPossible(T&& Obj) noexcept
{
	return static_cast<std::remove_reference_t<T>&&>(Obj);
}

// T has to be given explicitly, because it carries the category the caller saw: T = FString&
// returns an lvalue, T = FString an rvalue, although the parameter itself is a named lvalue in
// both cases.
template<typename T>
FORCEINLINE constexpr T&& Forward(std::remove_reference_t<T>& Obj) noexcept
{
	return static_cast<T&&>(Obj);
}

template<typename T>
FORCEINLINE constexpr T&& Forward(std::remove_reference_t<T>&& Obj) noexcept
{
	return static_cast<T&&>(Obj);
}

template<typename T>
FORCEINLINE constexpr std::decay_t<T> CopyTemp(T&& Value)
{
	// Value is a named lvalue, so this copies even when the argument was a temporary, leaving the
	// source unchanged.
	return std::decay_t<T>(Value);
}

template<typename T>
FORCEINLINE constexpr void Swap(T& A, T& B)
{
	T Temp = MoveTemp(A);
	A = MoveTemp(B);
	B = MoveTemp(Temp);
}

// Moves the old value out before the new one is written: with Count at 5, Exchange(Count, 0)
// returns 5 and leaves 0. The default for U makes {} usable as the new value.
template<typename T, typename U = T>
FORCEINLINE constexpr T Exchange(T& Target, U&& NewValue)
{
	T OldValue = MoveTemp(Target);
	Target = Forward<U>(NewValue);
	return OldValue;
}

template<typename T>
FORCEINLINE constexpr const T& AsConst(T& Value)
{
	return Value;
}

template<typename T>
std::add_rvalue_reference_t<T> DeclVal();

// type_identity blocks deduction, so the caller must name T. The conversion then happens on the
// argument, where explicit constructors are not considered.
template<typename T>
FORCEINLINE constexpr T ImplicitConv(std::type_identity_t<T> Value)
{
	return Value;
}

// Returns a reference to one of the arguments, so do not keep it when they are temporaries.
// Max3(2, 7, 5) takes the first branch and yields 7; on ties the earliest argument wins.
template<typename T>
FORCEINLINE constexpr const T& Max3(const T& A, const T& B, const T& C)
{
	return (A < B) ? ((B < C) ? C : B) : ((A < C) ? C : A);
}

template<typename T>
FORCEINLINE constexpr const T& Min3(const T& A, const T& B, const T& C)
{
	return (B < A) ? ((C < B) ? C : B) : ((C < A) ? C : A);
}

// Restores a variable's value when the scope ends.
template<typename RefType, typename AssignedType = RefType>
struct TGuardValue
{
	TGuardValue(RefType& InReference, const AssignedType& NewValue)
		: Reference(InReference)
		, OldValue(InReference)
	{
		// Runs after OldValue has copied the original. The variable must outlive the guard, whose
		// destructor writes to it.
		Reference = NewValue;
	}

	~TGuardValue()
	{
		Reference = OldValue;
	}

	// A copy would restore the value a second time, possibly after later code had changed it.
	TGuardValue(const TGuardValue&) = delete;
	TGuardValue& operator=(const TGuardValue&) = delete;

	const AssignedType& GetOriginalValue() const
	{
		return OldValue;
	}

private:
	RefType& Reference;
	AssignedType OldValue;
};

// Use as a base class. The deleted copies also suppress the implicit moves, and the protected
// destructor prevents deletion through a pointer to this base.
class FNoncopyable
{
protected:
	FNoncopyable() = default;
	~FNoncopyable() = default;

public:
	FNoncopyable(const FNoncopyable&) = delete;
	FNoncopyable& operator=(const FNoncopyable&) = delete;
};

// The contiguous-container protocol that array views and algorithms rely on.
template<typename T, SIZE_T N>
FORCEINLINE constexpr T* GetData(T (&Array)[N])
{
	return Array;
}

template<typename T, SIZE_T N>
FORCEINLINE constexpr SIZE_T GetNum(T (&)[N])
{
	return N;
}

// The constraint limits this to types with a GetData member, leaving arrays to the overload above.
// A pointer into a temporary container is valid only as long as that container.
template<typename ContainerType>
	requires requires(ContainerType& C) { C.GetData(); }
FORCEINLINE constexpr auto GetData(ContainerType&& Container) -> decltype(Container.GetData())
{
	return Container.GetData();
}

template<typename ContainerType>
	requires requires(ContainerType& C) { C.Num(); }
FORCEINLINE constexpr auto GetNum(ContainerType&& Container) -> decltype(Container.Num())
{
	return Container.Num();
}

// Alignment must be a power of two, so that Alignment - 1 masks the low bits. Align(13, 8) is 20
// with the low three bits cleared, which is 16; an aligned value stays as it is.
template<typename T>
FORCEINLINE constexpr T Align(T Value, uint64 Alignment)
{
	return (T)(((uint64)Value + Alignment - 1) & ~(Alignment - 1));
}

template<typename T>
FORCEINLINE constexpr bool IsAligned(T Value, uint64 Alignment)
{
	return ((uint64)Value & (Alignment - 1)) == 0;
}

// For non-negative dividends and positive divisors: 10 by 4 is 13 / 4 = 3, while 8 by 4 is 11 / 4
// = 2. The sum before the division must fit the type.
template<typename T>
FORCEINLINE constexpr T DivideAndRoundUp(T Dividend, T Divisor)
{
	return (Dividend + Divisor - 1) / Divisor;
}
