/*
 * Repeatable pseudo-random numbers from a 32-bit state. Initialize stores the seed twice, so Reset
 * can replay the sequence from its start. Results depend on the order of calls, and sharing a
 * stream between users interleaves their draws.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Vector.h"

// A small linear congruential generator: the same seed gives the same sequence on every run and machine.
struct FRandomStream
{
	FRandomStream()
		: InitialSeed(0), Seed(0)
	{
	}

	FRandomStream(int32 InSeed)
	{
		Initialize(InSeed);
	}

	void Initialize(int32 InSeed)
	{
		InitialSeed = InSeed;
		Seed = uint32(InSeed);
	}

	void Reset() const { Seed = uint32(InitialSeed); }
	int32 GetInitialSeed() const { return InitialSeed; }
	void GenerateNewSeed();

	// In [0, 1).
	float GetFraction() const;
	uint32 GetUnsignedInt() const
	{
		MutateSeed();
		return Seed;
	}
	FVector GetUnitVector() const;
	int32 GetCurrentSeed() const { return int32(Seed); }

	float FRand() const { return GetFraction(); }
	int32 RandHelper(int32 A) const;
	// Both ends included.
	int32 RandRange(int32 Min, int32 Max) const
	{
		// The extra 1 makes Max reachable: 1 to 6 gives a range of 6.
		const int32 Range = (Max - Min) + 1;
		return Min + RandHelper(Range);
	}
	float FRandRange(float InMin, float InMax) const { return InMin + (InMax - InMin) * FRand(); }
	FVector VRand() const { return GetUnitVector(); }
	FVector VRandCone(const FVector& Dir, float ConeHalfAngleRad) const;

	FString ToString() const;

private:
	// Wraps modulo 2^32 by design; seed 0 becomes 907633515.
	void MutateSeed() const { Seed = (Seed * 196314165U) + 907633515U; }

	int32 InitialSeed;
	// Mutable, so drawing numbers works through a const stream and still advances it.
	mutable uint32 Seed;
};
