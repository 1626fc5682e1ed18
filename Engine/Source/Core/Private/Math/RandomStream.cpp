#include "Math/RandomStream.h"

#include "Math/RotationMatrix.h"

#include <cstring>

void FRandomStream::GenerateNewSeed()
{
	Initialize(FMath::Rand());
}

float FRandomStream::GetFraction() const
{
	MutateSeed();

	// The top 23 bits become the mantissa of a float in [1, 2).
	const uint32 Bits = 0x3F800000U | (Seed >> 9);
	float Result = 0.0f;
	std::memcpy(&Result, &Bits, sizeof(Result));
	return Result - 1.0f;
}

FVector FRandomStream::GetUnitVector() const
{
	FVector Result;
	double L;
	do
	{
		// Only points inside the unit ball, so the directions are uniform.
		Result.X = GetFraction() * 2.0 - 1.0;
		Result.Y = GetFraction() * 2.0 - 1.0;
		Result.Z = GetFraction() * 2.0 - 1.0;
		L = Result.SizeSquared();
	} while (L > 1.0 || L < UE_KINDA_SMALL_NUMBER);

	return Result.GetUnsafeNormal();
}

int32 FRandomStream::RandHelper(int32 A) const
{
	return (A > 0) ? FMath::TruncToInt(GetFraction() * float(A)) : 0;
}

FVector FRandomStream::VRandCone(const FVector& Dir, float ConeHalfAngleRad) const
{
	if (ConeHalfAngleRad <= 0.f)
	{
		return Dir.GetSafeNormal();
	}

	const float RandU = FRand();
	const float RandV = FRand();

	// Spherical coordinates evenly spread over the sphere, then phi folded into the cone.
	const float Theta = 2.f * UE_PI * RandU;
	float Phi = FMath::Acos((2.f * RandV) - 1.f);
	Phi = (float)FMath::Fmod(Phi, ConeHalfAngleRad);

	const FMatrix DirMat = FRotationMatrix(Dir.Rotation());
	const FVector DirZ = DirMat.GetUnitAxis(EAxis::X);
	const FVector DirY = DirMat.GetUnitAxis(EAxis::Y);

	FVector Result = Dir.RotateAngleAxis(Phi * 180.f / UE_PI, DirY);
	Result = Result.RotateAngleAxis(Theta * 180.f / UE_PI, DirZ);
	return Result.GetSafeNormal();
}
