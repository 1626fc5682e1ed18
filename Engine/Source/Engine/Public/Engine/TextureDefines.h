#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "TextureDefines.generated.h"

/** How a texture's source is meant to be compressed; the CPU store keeps texels as given, so this is a tag. */
UENUM()
enum TextureCompressionSettings : int32
{
	TC_Default,
	TC_Normalmap,
	TC_Masks,
	TC_Grayscale,
	TC_Displacementmap,
	TC_VectorDisplacementmap,
	TC_HDR,
	TC_EditorIcon,
	TC_Alpha,
	TC_DistanceFieldFont,
	TC_HDR_Compressed,
	TC_BC7,
	TC_HalfFloat,
	TC_LQ,
	TC_EncodedReflectionCapture,
	TC_SingleFloat,
	TC_HDR_F32,
	TC_MAX,
};

UENUM()
enum TextureFilter : int32
{
	TF_Nearest,
	TF_Bilinear,
	TF_Trilinear,
	/** The texture group's filter. */
	TF_Default,
	TF_MAX,
};

UENUM()
enum TextureAddress : int32
{
	TA_Wrap,
	TA_Clamp,
	TA_Mirror,
	TA_MAX,
};

UENUM()
enum TextureMipGenSettings : int32
{
	TMGS_FromTextureGroup,
	TMGS_SimpleAverage,
	TMGS_Sharpen0,
	TMGS_NoMipmaps,
	TMGS_LeaveExistingMips,
	TMGS_MAX,
};

UENUM()
enum TextureGroup : int32
{
	TEXTUREGROUP_World,
	TEXTUREGROUP_WorldNormalMap,
	TEXTUREGROUP_WorldSpecular,
	TEXTUREGROUP_Character,
	TEXTUREGROUP_UI,
	TEXTUREGROUP_Lightmap,
	TEXTUREGROUP_RenderTarget,
	TEXTUREGROUP_Skybox,
	TEXTUREGROUP_Pixels2D,
	TEXTUREGROUP_MAX,
};
