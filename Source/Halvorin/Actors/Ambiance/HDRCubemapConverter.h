#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

class UTexture2D;
class UTextureCube;

/** Receives the new cube texture, or null when the conversion failed. */
using FOnHDRCubemapReady = TFunction<void(UTextureCube*)>;

/**
 * Turns a latitude-longitude panorama of half-float RGBA texels into a transient cube texture for the sky light.
 * Returns at once: mip 0 is copied here, the faces are sampled on the engine's thread pool and the cube is made
 * on the game thread, where OnComplete receives it. A source that is missing, has no texels or is not half-float
 * RGBA fails at once, with OnComplete called here with null. FaceSize 0 picks the size from the image width.
 */
void ConvertHDRToCubemapAsync(UTexture2D* Source, FOnHDRCubemapReady OnComplete, int32 FaceSize = 0);

/** The conversion's steps, which run on any thread: they touch no engine object. */
namespace HDRCubemap
{
/** Six faces of this size already take 768 MB of half floats; a larger request would exhaust memory. */
constexpr int32 MaxFaceSize = 4096;
/** The smallest face size chosen from the image width. */
constexpr int32 MinChosenFaceSize = 32;

/**
 * The requested size when above 0, else the smallest power of two of at least a quarter of the width and
 * never below MinChosenFaceSize; in both cases at most MaxFaceSize.
 */
int32 ChooseFaceSize(int32 SourceWidth, int32 RequestedFaceSize);

/** The direction the texel at Column, Row of the face stands for, faces in the order +X, -X, +Y, -Y, +Z, -Z. */
FVector3f FaceDirection(int32 Face, int32 Column, int32 Row, int32 FaceSize);

/**
 * The panorama's colour in a direction (+Z at row 0), bilinear between the four nearest texels without wrapping;
 * (0, 0, 0, 1) for a direction of almost no length. Texels holds Width x Height RGBA half floats, row-major.
 */
FLinearColor SampleDirection(TConstArrayView<FFloat16> Texels, int32 Width, int32 Height, const FVector3f& Direction);

/** The six faces of FaceSize x FaceSize RGBA half floats, face after face, each row-major. */
TArray<FFloat16> SampleFaces(TConstArrayView<FFloat16> Texels, int32 Width, int32 Height, int32 FaceSize);
} // namespace HDRCubemap
