/*
 * Makes square six-sided textures in memory and reads or writes them one face at a time.
 * CreateTransient allocates a single mip whose buffer holds the six faces end to end. GetFaceData
 * and SetFaceData both find a face by multiplying its index by GetFaceBytes, so the order of the
 * faces in the buffer is the numeric order of ECubeFace.
 */
#include "Engine/TextureCube.h"

#include "UObject/Package.h"

DEFINE_LOG_CATEGORY_STATIC(LogTexture, Log, All);

namespace
{
constexpr int32 MaxTextureDimension = 16384;
constexpr int32 CubeFaces = 6;
} // namespace

UTextureCube* UTextureCube::CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat, const FName InName)
{
	const int32 BytesPerPixel = GetPixelFormatBytesPerPixel(InFormat);
	if (InSizeX <= 0 || InSizeX != InSizeY || InSizeX > MaxTextureDimension || BytesPerPixel == 0)
	{
		UE_LOG(LogTexture, Warning, TEXT("Invalid parameters for a transient cube texture: %d x %d, %s"), InSizeX, InSizeY, GetPixelFormatString(InFormat));
		return nullptr;
	}
	// Six faces reach the int32 limit sooner than one: at 4 bytes a pixel, 8192 x 8192 needs
	// 1610612736 bytes and fits, while 16384 x 16384 needs 6442450944 and is refused.
	const int64 Bytes = int64(InSizeX) * int64(InSizeY) * BytesPerPixel * CubeFaces;
	if (Bytes > int64(MAX_int32))
	{
		UE_LOG(LogTexture, Warning, TEXT("A transient cube texture of %d x %d %s does not fit in memory"), InSizeX, InSizeY, GetPixelFormatString(InFormat));
		return nullptr;
	}
	const FName Name = InName.IsNone() ? MakeUniqueObjectName(GetTransientPackage(), UTextureCube::StaticClass(), FName(TEXT("TextureCube"))) : InName;
	UTextureCube* Texture = NewObject<UTextureCube>(GetTransientPackage(), Name, RF_Transient);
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
	Mip.SizeZ = CubeFaces;
	Mip.BulkData.Lock(LOCK_READ_WRITE);
	Mip.BulkData.Realloc(Bytes);
	Mip.BulkData.Unlock();
	Texture->MipGenSettings = TMGS_NoMipmaps;
	return Texture;
}

int32 UTextureCube::GetSizeX() const
{
	return PlatformData ? PlatformData->SizeX : 0;
}

int32 UTextureCube::GetSizeY() const
{
	return PlatformData ? PlatformData->SizeY : 0;
}

// Gives the size of one face, not of the whole mip. Zero stands for missing platform data or a bad
// mip index, and the face methods rely on that to guard their own access to the mip.
int64 UTextureCube::GetFaceBytes(int32 MipIndex) const
{
	if (!PlatformData || !PlatformData->Mips.IsValidIndex(MipIndex))
	{
		return 0;
	}
	const FTexture2DMipMap& Mip = PlatformData->Mips[MipIndex];
	return int64(Mip.SizeX) * int64(Mip.SizeY) * GetPixelFormatBytesPerPixel(PlatformData->PixelFormat);
}

bool UTextureCube::GetFaceData(ECubeFace Face, TArray<uint8>& OutData, int32 MipIndex) const
{
	const int64 FaceBytes = GetFaceBytes(MipIndex);
	// The unsigned cast turns a negative face value into a huge one, so one comparison covers both
	// ends of the range.
	if (uint32(Face) >= uint32(CubeFaces) || FaceBytes <= 0)
	{
		return false;
	}
	TArray<uint8> All;
	if (!PlatformData->Mips[MipIndex].BulkData.GetCopy(All) || int64(All.Num()) < FaceBytes * CubeFaces)
	{
		return false;
	}
	OutData.SetNumUninitialized(int32(FaceBytes));
	// With 4 x 4 faces at 4 bytes a pixel a face is 64 bytes, so face 2 starts at byte 128.
	FMemory::Memcpy(OutData.GetData(), All.GetData() + FaceBytes * int64(Face), FaceBytes);
	return true;
}

bool UTextureCube::SetFaceData(ECubeFace Face, TConstArrayView<uint8> Data, int32 MipIndex)
{
	const int64 FaceBytes = GetFaceBytes(MipIndex);
	if (uint32(Face) >= uint32(CubeFaces) || FaceBytes <= 0 || int64(Data.Num()) != FaceBytes)
	{
		return false;
	}
	FByteBulkData& Bulk = PlatformData->Mips[MipIndex].BulkData;
	uint8* Texels = static_cast<uint8*>(Bulk.Lock(LOCK_READ_WRITE));
	if (!Texels || Bulk.GetBulkDataSize() < FaceBytes * CubeFaces)
	{
		// Only a lock that gave a pointer is released here.
		if (Texels)
		{
			Bulk.Unlock();
		}
		return false;
	}
	FMemory::Memcpy(Texels + FaceBytes * int64(Face), Data.GetData(), FaceBytes);
	Bulk.Unlock();
	return true;
}

TUniquePtr<FTextureResource> UTextureCube::CreateResource()
{
	TUniquePtr<FTextureResource> Made = MakeUnique<FTextureResource>();
	FillResource(*Made, uint32(GetSizeX()), uint32(GetSizeY()), GetPixelFormat(), SRGB != 0);
	return Made;
}
