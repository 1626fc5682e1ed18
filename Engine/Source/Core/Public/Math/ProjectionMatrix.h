#pragma once

// The perspective projections (forward and reversed Z); orthographic ones are in Math/OrthoMatrix.h.

#include "CoreTypes.h"
#include "Math/Matrix.h"

// Projection for a view looking down +Z. HalfFOV is in radians, horizontal.
struct FPerspectiveMatrix : FMatrix
{
	FPerspectiveMatrix(float HalfFOVX, float HalfFOVY, float MultFOVX, float MultFOVY, float MinZ, float MaxZ);
	FPerspectiveMatrix(float HalfFOV, float Width, float Height, float MinZ, float MaxZ);
	// Infinite far plane.
	FPerspectiveMatrix(float HalfFOV, float Width, float Height, float MinZ);
};

// Depth 1 at the near plane and 0 at the far plane.
struct FReversedZPerspectiveMatrix : FMatrix
{
	FReversedZPerspectiveMatrix(float HalfFOVX, float HalfFOVY, float MultFOVX, float MultFOVY, float MinZ, float MaxZ);
	FReversedZPerspectiveMatrix(float HalfFOV, float Width, float Height, float MinZ, float MaxZ);
	FReversedZPerspectiveMatrix(float HalfFOV, float Width, float Height, float MinZ);
};
