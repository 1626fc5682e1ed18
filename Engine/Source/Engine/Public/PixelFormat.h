#pragma once

#include "CoreMinimal.h"

/** The layout of a texture's texels. Only the formats the CPU-side texture store can hold are listed. */
enum EPixelFormat : uint8
{
	PF_Unknown = 0,
	PF_A32B32G32R32F = 1,
	PF_B8G8R8A8 = 2,
	PF_G8 = 3,
	PF_G16 = 4,
	PF_FloatRGB = 9,
	PF_FloatRGBA = 10,
	PF_R32_FLOAT = 20,
	PF_R16F = 28,
	PF_R8G8B8A8 = 48,
	PF_A16B16G16R16 = 34,
	PF_MAX = 60,
};

/** Bytes of one texel of an uncompressed format; 0 for PF_Unknown and formats the store does not hold. */
inline int32 GetPixelFormatBytesPerPixel(EPixelFormat Format)
{
	switch (Format)
	{
	case PF_A32B32G32R32F:
		return 16;
	case PF_B8G8R8A8:
	case PF_R8G8B8A8:
	case PF_R32_FLOAT:
		return 4;
	case PF_G8:
		return 1;
	case PF_G16:
	case PF_R16F:
		return 2;
	case PF_FloatRGB:
	case PF_FloatRGBA:
	case PF_A16B16G16R16:
		return 8;
	default:
		return 0;
	}
}

/** A printable name of the format ("PF_B8G8R8A8"), for logs. */
inline const TCHAR* GetPixelFormatString(EPixelFormat Format)
{
	switch (Format)
	{
	case PF_A32B32G32R32F:
		return TEXT("PF_A32B32G32R32F");
	case PF_B8G8R8A8:
		return TEXT("PF_B8G8R8A8");
	case PF_G8:
		return TEXT("PF_G8");
	case PF_G16:
		return TEXT("PF_G16");
	case PF_FloatRGB:
		return TEXT("PF_FloatRGB");
	case PF_FloatRGBA:
		return TEXT("PF_FloatRGBA");
	case PF_R32_FLOAT:
		return TEXT("PF_R32_FLOAT");
	case PF_R16F:
		return TEXT("PF_R16F");
	case PF_R8G8B8A8:
		return TEXT("PF_R8G8B8A8");
	case PF_A16B16G16R16:
		return TEXT("PF_A16B16G16R16");
	default:
		return TEXT("PF_Unknown");
	}
}
