/*
 * Scaling matrices, from one factor for all axes or one per axis.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Matrix.h"

struct FScaleMatrix : FMatrix
{
	explicit FScaleMatrix(double Scale);
	explicit FScaleMatrix(const FVector& Scale);

	static FMatrix Make(double Scale) { return FScaleMatrix(Scale); }
	static FMatrix Make(const FVector& Scale) { return FScaleMatrix(Scale); }
};
