/*
 * Gives a heap object or array a single owner that deletes it on destruction, on reset or when
 * another pointer is moved in. The work is delegated to a std::unique_ptr member, and this layer
 * adds the engine's method names, null checks on dereference and tighter rules on which raw
 * pointers are accepted. MakeUnique allocates and wraps in one step, and the deleter type decides
 * between delete and delete[].
 */
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"

#include <cstddef>
#include <memory>
#include <type_traits>

template<typename T>
struct TDefaultDelete
{
	TDefaultDelete() = default;

	// Lets a TUniquePtr to a derived class convert to one for its base. The object is then deleted
	// through T*, so T needs a virtual destructor.
	template<typename U>
		requires std::is_convertible_v<U*, T*>
	TDefaultDelete(const TDefaultDelete<U>&)
	{
	}

	void operator()(T* Ptr) const
	{
		// Checked when the deleter is instantiated, not when the pointer is declared. A class with
		// a forward-declared member type must therefore define its destructor where that type is
		// complete.
		static_assert(sizeof(T) > 0, "Deleting an incomplete type");
		delete Ptr;
	}
};

// No converting constructor here: delete[] through a pointer to a different class is undefined
// behaviour, so array owners do not convert.
template<typename T>
struct TDefaultDelete<T[]>
{
	TDefaultDelete() = default;

	void operator()(T* Ptr) const
	{
		static_assert(sizeof(T) > 0, "Deleting an incomplete type");
		delete[] Ptr;
	}
};

// Sole ownership of an object (or an array with T[]); move-only.
template<typename T, typename Deleter = TDefaultDelete<T>>
class TUniquePtr
{
	template<typename, typename>
	friend class TUniquePtr;

public:
	using ElementType = std::remove_extent_t<T>;
	using DeleterType = Deleter;

	TUniquePtr() = default;

	TUniquePtr(std::nullptr_t)
	{
	}

	// Explicit, so that ownership is not taken by a silent conversion. Arrays demand the exact
	// element type, since indexing derived objects through a base pointer would use the wrong
	// stride.
	template<typename U>
		requires(std::is_array_v<T> ? std::is_same_v<U, ElementType> : std::is_convertible_v<U*, T*>)
	explicit TUniquePtr(U* InPtr)
		: Ptr(InPtr)
	{
	}

	template<typename U>
		requires(std::is_array_v<T> ? std::is_same_v<U, ElementType> : std::is_convertible_v<U*, T*>)
	TUniquePtr(U* InPtr, Deleter InDeleter)
		: Ptr(InPtr, MoveTemp(InDeleter))
	{
	}

	TUniquePtr(TUniquePtr&&) noexcept = default;
	TUniquePtr& operator=(TUniquePtr&&) noexcept = default;
	TUniquePtr(const TUniquePtr&) = delete;
	TUniquePtr& operator=(const TUniquePtr&) = delete;

	// Needs the friend declaration to reach Other.Ptr, as each instantiation is a separate class.
	// Other ends up null, and its deleter must convert to this one.
	template<typename U, typename OtherDeleter>
		requires(!std::is_array_v<T> && !std::is_array_v<U> && std::is_convertible_v<U*, T*>)
	TUniquePtr(TUniquePtr<U, OtherDeleter>&& Other)
		: Ptr(MoveTemp(Other.Ptr))
	{
	}

	template<typename U, typename OtherDeleter>
		requires(!std::is_array_v<T> && !std::is_array_v<U> && std::is_convertible_v<U*, T*>)
	TUniquePtr& operator=(TUniquePtr<U, OtherDeleter>&& Other)
	{
		Ptr = MoveTemp(Other.Ptr);
		return *this;
	}

	TUniquePtr& operator=(std::nullptr_t)
	{
		Ptr.reset();
		return *this;
	}

	FORCEINLINE ElementType* Get() const { return Ptr.get(); }
	FORCEINLINE bool IsValid() const { return Ptr != nullptr; }
	FORCEINLINE explicit operator bool() const { return Ptr != nullptr; }
	// Hands ownership to the caller without deleting. Ignoring the result leaks the object.
	FORCEINLINE ElementType* Release() { return Ptr.release(); }
	FORCEINLINE Deleter& GetDeleter() { return Ptr.get_deleter(); }
	FORCEINLINE const Deleter& GetDeleter() const { return Ptr.get_deleter(); }

	// Stores InPtr first and then deletes the old object. Passing the pointer already held would
	// delete it and leave it stored.
	FORCEINLINE void Reset(ElementType* InPtr = nullptr)
	{
		Ptr.reset(InPtr);
	}

	FORCEINLINE ElementType& operator*() const
		requires(!std::is_array_v<T>)
	{
		check(IsValid());
		return *Ptr;
	}

	FORCEINLINE ElementType* operator->() const
		requires(!std::is_array_v<T>)
	{
		check(IsValid());
		return Ptr.get();
	}

	// Index must be below the count used at allocation, which is not kept here.
	FORCEINLINE ElementType& operator[](SIZE_T Index) const
		requires std::is_array_v<T>
	{
		check(IsValid());
		return Ptr[Index];
	}

	template<typename U, typename OtherDeleter>
	FORCEINLINE bool operator==(const TUniquePtr<U, OtherDeleter>& Other) const
	{
		return Get() == Other.Get();
	}

	FORCEINLINE bool operator==(std::nullptr_t) const
	{
		return !IsValid();
	}

private:
	std::unique_ptr<T, Deleter> Ptr;
};

template<typename T, typename... ArgTypes>
	requires(!std::is_array_v<T>)
FORCEINLINE TUniquePtr<T> MakeUnique(ArgTypes&&... Args)
{
	return TUniquePtr<T>(new T(Forward<ArgTypes>(Args)...));
}

template<typename T>
	requires std::is_unbounded_array_v<T>
FORCEINLINE TUniquePtr<T> MakeUnique(SIZE_T Count)
{
	// The trailing () value-initializes the elements, so an int32 array starts as zeros.
	return TUniquePtr<T>(new std::remove_extent_t<T>[Count]());
}

template<typename T>
	requires(!std::is_array_v<T>)
FORCEINLINE TUniquePtr<T> MakeUniqueForOverwrite()
{
	// Without parentheses, scalar members without initializers stay indeterminate and must be
	// written before they are read.
	return TUniquePtr<T>(new T);
}

// Hashes the address, not the object, and so agrees with GetTypeHash of the raw pointer. Null
// hashes to 0.
template<typename T, typename Deleter>
FORCEINLINE uint32 GetTypeHash(const TUniquePtr<T, Deleter>& Ptr)
{
	return PointerHash(Ptr.Get());
}
