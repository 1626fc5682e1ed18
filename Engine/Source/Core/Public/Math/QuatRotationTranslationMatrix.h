/*
 * Matrices built from a quaternion, with or without a translation; Make returns a plain FMatrix,
 * losing nothing because the derived types add no fields.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Matrix.h"

struct FQuatRotationTranslationMatrix : FMatrix
{
	FQuatRotationTranslationMatrix(const FQuat& Q, const FVector& Origin);

	static FMatrix Make(const FQuat& Q, const FVector& Origin) { return FQuatRotationTranslationMatrix(Q, Origin); }
};

struct FQuatRotationMatrix : FQuatRotationTranslationMatrix
{
	/* Reuses the base constructor with a zero translation. */
	explicit FQuatRotationMatrix(const FQuat& Q)
		: FQuatRotationTranslationMatrix(Q, FVector::ZeroVector)
	{
	}

	static FMatrix Make(const FQuat& Q) { return FQuatRotationMatrix(Q); }
};
