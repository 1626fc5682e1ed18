#pragma once

#include "CoreTypes.h"

#include <bit>
#include <type_traits>

// Mixes two hashes so that neither order nor small differences cancel out.
FORCEINLINE constexpr uint32 HashCombine(uint32 A, uint32 C)
{
	uint32 B = 0x9e3779b9u;
	A += B;

	A -= B; A -= C; A ^= (C >> 13);
	B -= C; B -= A; B ^= (A << 8);
	C -= A; C -= B; C ^= (B >> 13);
	A -= B; A -= C; A ^= (C >> 12);
	B -= C; B -= A; B ^= (A << 16);
	C -= A; C -= B; C ^= (B >> 5);
	A -= B; A -= C; A ^= (C >> 3);
	B -= C; B -= A; B ^= (A << 10);
	C -= A; C -= B; C ^= (B >> 15);

	return C;
}

// Cheaper mixing for hashes that never leave the process (the values may change between versions).
FORCEINLINE constexpr uint32 HashCombineFast(uint32 A, uint32 B)
{
	return A ^ (B + 0x9e3779b9u + (A << 6) + (A >> 2));
}

FORCEINLINE uint32 PointerHash(const void* Key)
{
	// Neighbouring small objects differ only in a few low bits, so every bit is mixed in.
	uint64 Value = (uint64)reinterpret_cast<UPTRINT>(Key);
	Value ^= Value >> 33;
	Value *= 0xff51afd7ed558ccdull;
	Value ^= Value >> 33;
	Value *= 0xc4ceb9fe1a85ec53ull;
	Value ^= Value >> 33;
	return (uint32)Value;
}

FORCEINLINE uint32 PointerHash(const void* Key, uint32 C)
{
	return HashCombineFast(PointerHash(Key), C);
}

template<typename T>
	requires std::is_integral_v<T>
FORCEINLINE constexpr uint32 GetTypeHash(T Value)
{
	if constexpr (sizeof(T) <= 4)
	{
		return (uint32)Value;
	}
	else
	{
		const uint64 Wide = (uint64)Value;
		return (uint32)Wide + ((uint32)(Wide >> 32) * 23u);
	}
}

template<typename T>
	requires std::is_enum_v<T>
FORCEINLINE constexpr uint32 GetTypeHash(T Value)
{
	return GetTypeHash((std::underlying_type_t<T>)Value);
}

// +0 and -0 compare equal, so they must hash equal.
FORCEINLINE uint32 GetTypeHash(float Value)
{
	return Value == 0.0f ? 0u : std::bit_cast<uint32>(Value);
}

FORCEINLINE uint32 GetTypeHash(double Value)
{
	return Value == 0.0 ? 0u : GetTypeHash(std::bit_cast<uint64>(Value));
}

template<typename T>
FORCEINLINE uint32 GetTypeHash(T* Value)
{
	return PointerHash((const void*)Value);
}

FORCEINLINE constexpr uint32 GetTypeHash(std::nullptr_t)
{
	return 0;
}

// Hashes several values in order, for the GetTypeHash of user structs.
template<typename... Types>
FORCEINLINE uint32 HashCombineValues(const Types&... Values)
{
	uint32 Hash = 0;
	((Hash = HashCombine(Hash, GetTypeHash(Values))), ...);
	return Hash;
}
