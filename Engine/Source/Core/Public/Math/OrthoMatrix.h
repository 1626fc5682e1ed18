#pragma once

#include "CoreTypes.h"
#include "Math/Matrix.h"

// Width and Height are half the visible size; a zero one leaves that axis unscaled.
struct FOrthoMatrix : FMatrix
{
	FOrthoMatrix(float Width, float Height, float ZScale, float ZOffset);
};

struct FReversedZOrthoMatrix : FMatrix
{
	FReversedZOrthoMatrix(float Width, float Height, float ZScale, float ZOffset);
	FReversedZOrthoMatrix(float Left, float Right, float Bottom, float Top, float ZScale, float ZOffset);
};
