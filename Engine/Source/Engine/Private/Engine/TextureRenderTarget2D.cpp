/*
 * Keeps a drawable surface in step with the size, format, gamma and clear colour set on a render
 * target. The Init, Resize and Update methods all end in RefreshSurface, which releases, rebuilds
 * or reuses the surface. ConstructTexture2D goes the other way and copies the surface's pixels
 * into an ordinary texture. Format and colour space are worked out on demand by GetFormat,
 * GetDisplayGamma and IsSRGB.
 */
#include "Engine/TextureRenderTarget2D.h"

#include "Engine/Texture2D.h"
#include "UObject/Package.h"

DEFINE_LOG_CATEGORY_STATIC(LogTexture, Log, All);

namespace
{
constexpr int32 MaxRenderTargetDimension = 16384;

bool IsEightBitFormat(EPixelFormat Format)
{
	return Format == PF_B8G8R8A8 || Format == PF_R8G8B8A8 || Format == PF_G8;
}
} // namespace

// Several requests share a wider pixel format, so the result can have more channels than were
// asked for: RTF_RG8 gives four 8-bit channels and RTF_RG16f gives PF_FloatRGBA.
EPixelFormat GetPixelFormatFromRenderTargetFormat(ETextureRenderTargetFormat RTFormat)
{
	switch (RTFormat)
	{
	case RTF_R8:
		return PF_G8;
	case RTF_RG8:
	case RTF_RGBA8:
	case RTF_RGBA8_SRGB:
	case RTF_RGB10A2:
		return PF_B8G8R8A8;
	case RTF_R16f:
		return PF_R16F;
	case RTF_RG16f:
	case RTF_RGBA16f:
		return PF_FloatRGBA;
	case RTF_R32f:
		return PF_R32_FLOAT;
	case RTF_RG32f:
	case RTF_RGBA32f:
		return PF_A32B32G32R32F;
	default:
		return PF_FloatRGBA;
	}
}

UTextureRenderTarget2D::UTextureRenderTarget2D()
{
	SRGB = 0;
	LODGroup = TEXTUREGROUP_RenderTarget;
}

EPixelFormat UTextureRenderTarget2D::GetFormat() const
{
	return OverrideFormat != PF_Unknown ? OverrideFormat : GetPixelFormatFromRenderTargetFormat(RenderTargetFormat.GetValue());
}

// An explicit positive TargetGamma wins over everything else, even over bForceLinearGamma. After
// that, formats outside the 8-bit group and forced linear targets give 1.0, and the rest give 2.2.
float UTextureRenderTarget2D::GetDisplayGamma() const
{
	if (TargetGamma > 0.0f)
	{
		return TargetGamma;
	}
	if (!IsEightBitFormat(GetFormat()) || bForceLinearGamma)
	{
		return 1.0f;
	}
	return 2.2f;
}

bool UTextureRenderTarget2D::IsSRGB() const
{
	if (!IsEightBitFormat(GetFormat()))
	{
		return false;
	}
	// This is tested before the gamma, so an RTF_RGBA8_SRGB target stays sRGB even with
	// bForceLinearGamma set. An override format skips the test and is judged by gamma alone.
	if (OverrideFormat == PF_Unknown && RenderTargetFormat == RTF_RGBA8_SRGB)
	{
		return true;
	}
	return GetDisplayGamma() != 1.0f;
}

void UTextureRenderTarget2D::InitAutoFormat(uint32 InSizeX, uint32 InSizeY)
{
	SizeX = int32(InSizeX);
	SizeY = int32(InSizeY);
	OverrideFormat = PF_Unknown;
	UpdateResourceImmediate(true);
}

void UTextureRenderTarget2D::InitCustomFormat(uint32 InSizeX, uint32 InSizeY, EPixelFormat InOverrideFormat, bool bInForceLinearGamma)
{
	SizeX = int32(InSizeX);
	SizeY = int32(InSizeY);
	OverrideFormat = InOverrideFormat;
	bForceLinearGamma = bInForceLinearGamma ? 1 : 0;
	UpdateResourceImmediate(true);
}

void UTextureRenderTarget2D::ResizeTarget(uint32 InSizeX, uint32 InSizeY)
{
	// The resource is checked too, so asking for the present size still builds a surface after a
	// release.
	if (SizeX == int32(InSizeX) && SizeY == int32(InSizeY) && GetResource())
	{
		return;
	}
	SizeX = int32(InSizeX);
	SizeY = int32(InSizeY);
	UpdateResourceImmediate(true);
}

void UTextureRenderTarget2D::UpdateResourceImmediate(bool bClearRenderTarget)
{
	RefreshSurface(bClearRenderTarget);
}

void UTextureRenderTarget2D::UpdateResource()
{
	RefreshSurface(true);
}

void UTextureRenderTarget2D::RefreshSurface(bool bClear)
{
	const EPixelFormat Format = GetFormat();
	if (SizeX <= 0 || SizeY <= 0 || SizeX > MaxRenderTargetDimension || SizeY > MaxRenderTargetDimension || GetPixelFormatBytesPerPixel(Format) == 0)
	{
		// A 0 x 0 target loses its resource without a warning; other impossible sizes and formats
		// are logged.
		if (SizeX != 0 || SizeY != 0)
		{
			UE_LOG(LogTexture, Warning, TEXT("%s: a render target of %d x %d %s cannot be made"), *GetName(), SizeX, SizeY, GetPixelFormatString(Format));
		}
		ReleaseResource();
		return;
	}
	++ResourceRevision;
	FTextureRenderTargetResource* Surface = GameThread_GetRenderTargetResource();
	// When size, format and colour space all match, the surface is kept, and with bClear false its
	// pixels survive. A change in any of them builds a new surface, which starts from ClearColor
	// whatever bClear says.
	const bool bSameShape = Surface && Surface->SizeX == uint32(SizeX) && Surface->SizeY == uint32(SizeY) && Surface->PixelFormat == Format && Surface->bSRGB == IsSRGB();
	if (!bSameShape)
	{
		Resource = CreateResource();
		// Fetched again because replacing Resource destroyed the surface the old pointer referred
		// to.
		Surface = GameThread_GetRenderTargetResource();
		Surface->InitSurface(uint32(SizeX), uint32(SizeY), Format, IsSRGB(), ClearColor);
	}
	else if (bClear)
	{
		Surface->Clear(ClearColor);
	}
	// A reused surface does not pass through FillResource, so its filter and revision are brought
	// up to date here.
	Surface->Filter = Filter.GetValue();
	Surface->Revision = ResourceRevision;
}

TUniquePtr<FTextureResource> UTextureRenderTarget2D::CreateResource()
{
	TUniquePtr<FTextureRenderTargetResource> Made = MakeUnique<FTextureRenderTargetResource>();
	FillResource(*Made, uint32(SizeX), uint32(SizeY), GetFormat(), IsSRGB());
	return Made;
}

// Returns null when there is no surface, the read fails or the texture cannot be made. Float
// surfaces become linear half-float textures, and the others become 8-bit BGRA ones that keep the
// target's sRGB setting.
UTexture2D* UTextureRenderTarget2D::ConstructTexture2D(UObject* InOuter, const FString& NewTexName, EObjectFlags InObjectFlags)
{
	FTextureRenderTargetResource* Surface = GameThread_GetRenderTargetResource();
	if (!Surface)
	{
		return nullptr;
	}
	UTexture2D* Texture = nullptr;
	if (Surface->IsFloatSurface())
	{
		TArray<FLinearColor> Texels;
		if (!Surface->ReadLinearColorPixels(Texels))
		{
			return nullptr;
		}
		TArray<FFloat16Color> Half;
		Half.Reserve(Texels.Num());
		for (const FLinearColor& Texel : Texels)
		{
			Half.Add(FFloat16Color(Texel));
		}
		Texture = UTexture2D::CreateTransient(SizeX, SizeY, PF_FloatRGBA, NAME_None, TConstArrayView<uint8>(reinterpret_cast<const uint8*>(Half.GetData()), Half.Num() * int32(sizeof(FFloat16Color))));
		if (Texture)
		{
			Texture->SRGB = 0;
			Texture->CompressionSettings = TC_HDR;
		}
	}
	else
	{
		TArray<FColor> Texels;
		if (!Surface->ReadPixels(Texels))
		{
			return nullptr;
		}
		Texture = UTexture2D::CreateTransient(SizeX, SizeY, PF_B8G8R8A8, NAME_None, TConstArrayView<uint8>(reinterpret_cast<const uint8*>(Texels.GetData()), Texels.Num() * int32(sizeof(FColor))));
		if (Texture)
		{
			Texture->SRGB = IsSRGB() ? 1 : 0;
		}
	}
	if (Texture && InOuter)
	{
		// CreateTransient put the texture in the transient package, so it is moved under the
		// requested outer here. Without an outer it stays there and NewTexName is not used.
		Texture->Rename(NewTexName.IsEmpty() ? nullptr : *NewTexName, InOuter);
	}
	if (Texture)
	{
		Texture->SetFlags(InObjectFlags);
		// Runs last because the resource copies SRGB, which was set after creation.
		Texture->UpdateResource();
	}
	return Texture;
}
