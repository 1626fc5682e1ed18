#pragma once

#include "CoreTypes.h"
#include "Math/Matrix.h"

// Scale, then rotation, then translation.
struct FScaleRotationTranslationMatrix : FMatrix
{
	FScaleRotationTranslationMatrix(const FVector& Scale, const FRotator& Rot, const FVector& Origin);
};
