/*
 * Makes 2D textures in memory and answers questions about their pixels. CreateTransient checks the
 * request, allocates one mip in the platform data and copies the caller's bytes in. The getters
 * and CreateResource then read that platform data, so a texture without any reports a size of
 * zero.
 */
#include "Engine/Texture2D.h"

#include "UObject/Package.h"

DEFINE_LOG_CATEGORY_STATIC(LogTexture, Log, All);

namespace
{
constexpr int32 MaxTextureDimension = 16384;
} // namespace

UTexture2D* UTexture2D::CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat, const FName InName, TConstArrayView<uint8> InImageData)
{
	const int32 BytesPerPixel = GetPixelFormatBytesPerPixel(InFormat);
	if (InSizeX <= 0 || InSizeY <= 0 || InSizeX > MaxTextureDimension || InSizeY > MaxTextureDimension || BytesPerPixel == 0)
	{
		UE_LOG(LogTexture, Warning, TEXT("Invalid parameters for a transient texture: %d x %d, %s"), InSizeX, InSizeY, GetPixelFormatString(InFormat));
		return nullptr;
	}
	// The product is taken in 64 bits, as it can pass the int32 range: 16384 x 16384 at 4 bytes is
	// 1073741824 and fits, but at 8 bytes it is 2147483648, one above MAX_int32, and is refused.
	const int64 Bytes = int64(InSizeX) * int64(InSizeY) * BytesPerPixel;
	if (Bytes > int64(MAX_int32))
	{
		UE_LOG(LogTexture, Warning, TEXT("A transient texture of %d x %d %s does not fit in memory"), InSizeX, InSizeY, GetPixelFormatString(InFormat));
		return nullptr;
	}
	const FName Name = InName.IsNone() ? MakeUniqueObjectName(GetTransientPackage(), UTexture2D::StaticClass(), FName(TEXT("Texture2D"))) : InName;
	UTexture2D* Texture = NewObject<UTexture2D>(GetTransientPackage(), Name, RF_Transient);
	if (!Texture)
	{
		return nullptr;
	}
	Texture->PlatformData = MakeUnique<FTexturePlatformData>();
	FTexturePlatformData& Data = *Texture->PlatformData;
	Data.SizeX = InSizeX;
	Data.SizeY = InSizeY;
	Data.PixelFormat = InFormat;
	FTexture2DMipMap& Mip = Data.Mips.AddDefaulted_GetRef();
	Mip.SizeX = InSizeX;
	Mip.SizeY = InSizeY;
	// Realloc hands out the texel pointer under this lock, so the copy has to finish before
	// Unlock.
	Mip.BulkData.Lock(LOCK_READ_WRITE);
	uint8* Texels = static_cast<uint8*>(Mip.BulkData.Realloc(Bytes));
	if (InImageData.Num() > 0)
	{
		// Only an exact length is copied. A mismatch is logged and the texture is still returned,
		// so callers cannot take a non-null result as proof that their data was used.
		if (int64(InImageData.Num()) == Bytes)
		{
			FMemory::Memcpy(Texels, InImageData.GetData(), Bytes);
		}
		else
		{
			UE_LOG(LogTexture, Warning, TEXT("Image data of %d bytes does not fit a %d x %d %s texture; the texture stays black"), InImageData.Num(), InSizeX, InSizeY, GetPixelFormatString(InFormat));
		}
	}
	Mip.BulkData.Unlock();
	// Transient textures are drawn from memory and never meant to be compressed.
	Texture->MipGenSettings = TMGS_NoMipmaps;
	return Texture;
}

int32 UTexture2D::GetSizeX() const
{
	return PlatformData ? PlatformData->SizeX : 0;
}

int32 UTexture2D::GetSizeY() const
{
	return PlatformData ? PlatformData->SizeY : 0;
}

bool UTexture2D::GetMipData(TArray<uint8>& OutData, int32 MipIndex) const
{
	if (!PlatformData || !PlatformData->Mips.IsValidIndex(MipIndex))
	{
		return false;
	}
	// An empty copy counts as failure, so true means there are bytes to read.
	return PlatformData->Mips[MipIndex].BulkData.GetCopy(OutData) && OutData.Num() > 0;
}

TUniquePtr<FTextureResource> UTexture2D::CreateResource()
{
	TUniquePtr<FTextureResource> Made = MakeUnique<FTextureResource>();
	FillResource(*Made, uint32(GetSizeX()), uint32(GetSizeY()), GetPixelFormat(), SRGB != 0);
	return Made;
}
