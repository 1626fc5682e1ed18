#pragma once

#include "CoreTypes.h"
#include "Math/RotationTranslationMatrix.h"

struct FRotationMatrix : FRotationTranslationMatrix
{
	explicit FRotationMatrix(const FRotator& Rot)
		: FRotationTranslationMatrix(Rot, FVector::ZeroVector)
	{
	}

	static FMatrix Make(const FRotator& Rot) { return FRotationMatrix(Rot); }
	static FMatrix Make(const FQuat& Rot);

	// The named axis comes out exactly (normalised); the second axis is made orthogonal to it.
	// A zero or parallel second axis is replaced by world Z, or world X when the first axis is vertical.
	static FMatrix MakeFromX(const FVector& XAxis);
	static FMatrix MakeFromY(const FVector& YAxis);
	static FMatrix MakeFromZ(const FVector& ZAxis);
	static FMatrix MakeFromXY(const FVector& XAxis, const FVector& YAxis);
	static FMatrix MakeFromXZ(const FVector& XAxis, const FVector& ZAxis);
	static FMatrix MakeFromYX(const FVector& YAxis, const FVector& XAxis);
	static FMatrix MakeFromYZ(const FVector& YAxis, const FVector& ZAxis);
	static FMatrix MakeFromZX(const FVector& ZAxis, const FVector& XAxis);
	static FMatrix MakeFromZY(const FVector& ZAxis, const FVector& YAxis);
};
