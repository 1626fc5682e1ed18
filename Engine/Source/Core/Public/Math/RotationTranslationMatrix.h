#pragma once

#include "CoreTypes.h"
#include "Math/Matrix.h"

// Rotation by a rotator, then translation by Origin.
struct FRotationTranslationMatrix : FMatrix
{
	FRotationTranslationMatrix(const FRotator& Rot, const FVector& Origin);

	static FMatrix Make(const FRotator& Rot, const FVector& Origin) { return FRotationTranslationMatrix(Rot, Origin); }
};
