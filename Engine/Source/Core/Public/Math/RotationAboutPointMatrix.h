#pragma once

#include "CoreTypes.h"
#include "Math/RotationTranslationMatrix.h"

// Rotation about Origin rather than about the world origin.
struct FRotationAboutPointMatrix : FRotationTranslationMatrix
{
	FRotationAboutPointMatrix(const FRotator& Rot, const FVector& Origin);

	static FMatrix Make(const FRotator& Rot, const FVector& Origin) { return FRotationAboutPointMatrix(Rot, Origin); }
	static FMatrix Make(const FQuat& Rot, const FVector& Origin);
};
