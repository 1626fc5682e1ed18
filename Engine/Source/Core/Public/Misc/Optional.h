/*
 * Holds a value inside the object itself, in raw aligned bytes, next to a flag that says whether a
 * live object occupies them. Constructors and assignments go through Construct, which builds the
 * object and then raises the flag, or Assign, which picks between building and assigning. Reset
 * ends the object's lifetime, and the destructor relies on it. Checked access goes through
 * GetValue, while Get and GetPtrOrNull also accept the empty state.
 */
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"

#include <new>
#include <type_traits>
#include <utility>

struct FNullOpt
{
	// The unused int leaves the type without a default constructor, so empty braces cannot turn
	// into a FNullOpt.
	explicit constexpr FNullOpt(int)
	{
	}
};

inline constexpr FNullOpt NullOpt{0};

enum class EInPlace
{
	InPlace
};

inline constexpr EInPlace InPlace = EInPlace::InPlace;

// A value that may be missing; reading a missing value is a check failure.
template<typename OptionalType>
class TOptional
{
public:
	using ElementType = OptionalType;

	constexpr TOptional() = default;

	constexpr TOptional(FNullOpt)
	{
	}

	TOptional(const OptionalType& Value)
	{
		Construct(Value);
	}

	TOptional(OptionalType&& Value)
	{
		Construct(MoveTemp(Value));
	}

	template<typename... ArgTypes>
	explicit TOptional(EInPlace, ArgTypes&&... Args)
	{
		Construct(Forward<ArgTypes>(Args)...);
	}

	TOptional(const TOptional& Other)
	{
		if (Other.bIsSet)
		{
			Construct(Other.GetStorage());
		}
	}

	TOptional(TOptional&& Other)
	{
		// The source keeps its flag: it stays set and holds a moved-from value until it is reset
		// or assigned.
		if (Other.bIsSet)
		{
			Construct(MoveTemp(Other.GetStorage()));
		}
	}

	~TOptional()
	{
		Reset();
	}

	TOptional& operator=(const TOptional& Other)
	{
		if (this != &Other)
		{
			if (Other.bIsSet)
			{
				Assign(Other.GetStorage());
			}
			else
			{
				Reset();
			}
		}
		return *this;
	}

	TOptional& operator=(TOptional&& Other)
	{
		if (this != &Other)
		{
			if (Other.bIsSet)
			{
				Assign(MoveTemp(Other.GetStorage()));
			}
			else
			{
				Reset();
			}
		}
		return *this;
	}

	TOptional& operator=(const OptionalType& Value)
	{
		Assign(Value);
		return *this;
	}

	TOptional& operator=(OptionalType&& Value)
	{
		Assign(MoveTemp(Value));
		return *this;
	}

	TOptional& operator=(FNullOpt)
	{
		Reset();
		return *this;
	}

	template<typename... ArgTypes>
	OptionalType& Emplace(ArgTypes&&... Args)
	{
		// The old value is destroyed before the new one is built, so the arguments must not refer
		// to it.
		Reset();
		Construct(Forward<ArgTypes>(Args)...);
		return GetStorage();
	}

	void Reset()
	{
		if (bIsSet)
		{
			// Cleared before the destructor runs, so the optional already reads as empty during it
			// and a repeated Reset does nothing.
			bIsSet = false;
			GetStorage().~OptionalType();
		}
	}

	FORCEINLINE bool IsSet() const { return bIsSet; }
	FORCEINLINE explicit operator bool() const { return bIsSet; }

	FORCEINLINE OptionalType& GetValue()
	{
		check(bIsSet);
		return GetStorage();
	}

	FORCEINLINE const OptionalType& GetValue() const
	{
		check(bIsSet);
		return GetStorage();
	}

	// By value, so a temporary default can never be left dangling.
	FORCEINLINE OptionalType Get(const OptionalType& DefaultValue) const
	{
		return bIsSet ? GetStorage() : DefaultValue;
	}

	FORCEINLINE OptionalType* GetPtrOrNull() { return bIsSet ? &GetStorage() : nullptr; }
	FORCEINLINE const OptionalType* GetPtrOrNull() const { return bIsSet ? &GetStorage() : nullptr; }

	FORCEINLINE OptionalType& operator*() { return GetValue(); }
	FORCEINLINE const OptionalType& operator*() const { return GetValue(); }
	FORCEINLINE OptionalType* operator->() { return &GetValue(); }
	FORCEINLINE const OptionalType* operator->() const { return &GetValue(); }

	friend bool operator==(const TOptional& Left, const TOptional& Right)
	{
		if (Left.bIsSet != Right.bIsSet)
		{
			return false;
		}
		// Both flags are equal here, so two empty optionals match without reading storage, and
		// values are compared only when both exist.
		return !Left.bIsSet || Left.GetStorage() == Right.GetStorage();
	}

	friend bool operator==(const TOptional& Left, FNullOpt)
	{
		return !Left.bIsSet;
	}

private:
	template<typename... ArgTypes>
	void Construct(ArgTypes&&... Args)
	{
		new (Storage) OptionalType(Forward<ArgTypes>(Args)...);
		// Raised only after the constructor returns; if it throws, the optional stays empty and no
		// destructor runs on unbuilt bytes.
		bIsSet = true;
	}

	template<typename ArgType>
	void Assign(ArgType&& Value)
	{
		// Assignment needs a live object on the left, so empty storage gets a constructor call
		// instead.
		if (bIsSet)
		{
			GetStorage() = Forward<ArgType>(Value);
		}
		else
		{
			Construct(Forward<ArgType>(Value));
		}
	}

	// Does not check the flag; callers must know that a value exists. std::launder gives a valid
	// pointer to the object created in the byte array.
	FORCEINLINE OptionalType& GetStorage() { return *std::launder(reinterpret_cast<OptionalType*>(Storage)); }
	FORCEINLINE const OptionalType& GetStorage() const { return *std::launder(reinterpret_cast<const OptionalType*>(Storage)); }

	alignas(OptionalType) unsigned char Storage[sizeof(OptionalType)];
	bool bIsSet = false;
};

template<typename OptionalType>
FORCEINLINE TOptional<std::decay_t<OptionalType>> MakeOptional(OptionalType&& Value)
{
	return TOptional<std::decay_t<OptionalType>>(Forward<OptionalType>(Value));
}

template<typename OptionalType>
uint32 GetTypeHash(const TOptional<OptionalType>& Optional)
{
	// Empty optionals hash to 0. A value may hash to 0 as well, and equality still tells them
	// apart.
	return Optional.IsSet() ? GetTypeHash(*Optional) : 0;
}
