#pragma once

#include "CoreTypes.h"

// Forward declarations of the math types, so headers can name them without pulling in each other.
namespace UE::Math
{
template <typename T>
struct TVector;

template <typename T>
struct TVector2;
} // namespace UE::Math

using FVector = UE::Math::TVector<double>;
using FVector3d = UE::Math::TVector<double>;
using FVector3f = UE::Math::TVector<float>;
using FVector2D = UE::Math::TVector2<double>;
using FVector2d = UE::Math::TVector2<double>;
using FVector2f = UE::Math::TVector2<float>;

struct FVector4;
struct FIntPoint;
struct FIntVector;
struct FIntRect;
struct FRotator;
struct FQuat;
struct FMatrix;
struct FPlane;
struct FBox;
struct FBox2D;
struct FSphere;
struct FTransform;
struct FLinearColor;
struct FColor;
struct FFloat16Color;
struct FRandomStream;
class FFloat16;
class FString;
class FArchive;
