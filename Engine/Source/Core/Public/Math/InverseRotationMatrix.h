/*
 * A matrix built straight from a rotator, turning rotated vectors back.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Matrix.h"

// Undoes FRotationMatrix(Rot).
struct FInverseRotationMatrix : FMatrix
{
	explicit FInverseRotationMatrix(const FRotator& Rot);
};
