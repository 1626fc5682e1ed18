/*
 * Expresses a plain offset as a matrix; Make returns it as FMatrix.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Matrix.h"

struct FTranslationMatrix : FMatrix
{
	explicit FTranslationMatrix(const FVector& Delta);

	static FMatrix Make(const FVector& Delta) { return FTranslationMatrix(Delta); }
};
