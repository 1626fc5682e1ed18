#pragma once

#include "CoreMinimal.h"
#include "PixelFormat.h"
#include "Engine/TextureDefines.h"

enum EBulkDataLockFlags : uint32
{
	LOCK_READ_ONLY = 1,
	LOCK_READ_WRITE = 2,
};

enum EBulkDataLockStatus : uint8
{
	LOCKSTATUS_Unlocked = 0,
	LOCKSTATUS_ReadOnlyLock = 1,
	LOCKSTATUS_ReadWriteLock = 2,
};

/**
 * The bytes of one mip, kept on the CPU. Access goes through Lock/Unlock as in the engine; a second lock while
 * locked is refused (null) instead of handing out a pointer that the holder might reallocate underneath.
 */
class FByteBulkData
{
public:
	FByteBulkData() = default;
	FByteBulkData(const FByteBulkData& Other)
		: Data(Other.Data) {}
	FByteBulkData(FByteBulkData&& Other)
		: Data(MoveTemp(Other.Data)) { Other.LockStatus = LOCKSTATUS_Unlocked; }
	FByteBulkData& operator=(const FByteBulkData& Other);
	FByteBulkData& operator=(FByteBulkData&& Other);

	/** The bytes for reading (LOCK_READ_ONLY) or writing (LOCK_READ_WRITE); null when already locked. */
	void* Lock(uint32 LockFlags);
	const void* LockReadOnly() const;
	void Unlock() const;
	bool IsLocked() const { return LockStatus != LOCKSTATUS_Unlocked; }
	EBulkDataLockStatus GetLockStatus() const { return LockStatus; }

	/** Resizes the bytes (new bytes are zero); only under a read-write lock, null otherwise or for a negative size. */
	void* Realloc(int64 InElementCount);
	int64 GetBulkDataSize() const { return Data.Num(); }
	int64 GetElementCount() const { return Data.Num(); }
	int64 GetElementSize() const { return 1; }

	/** Copies the bytes out without locking; false (and OutData untouched) while a writer holds the lock. */
	bool GetCopy(TArray<uint8>& OutData) const;

private:
	TArray<uint8> Data;
	mutable EBulkDataLockStatus LockStatus = LOCKSTATUS_Unlocked;
};

/** One mip level; for cube textures SizeZ is 6 and the faces follow each other in the bulk data (+X, -X, +Y, -Y, +Z, -Z). */
struct FTexture2DMipMap
{
	int32 SizeX = 0;
	int32 SizeY = 0;
	int32 SizeZ = 1;
	FByteBulkData BulkData;
};

/** What a cooked texture carries: its size, format and mip chain. Transient textures are built straight into it. */
class FTexturePlatformData
{
public:
	int32 SizeX = 0;
	int32 SizeY = 0;
	EPixelFormat PixelFormat = PF_Unknown;
	/** Mip 0 first. Adding mips may move the others, so no BulkData pointer is kept across an Add. */
	TArray<FTexture2DMipMap> Mips;

	int32 GetNumSlices() const { return Mips.Num() > 0 ? Mips[0].SizeZ : 1; }
};

/**
 * The render-side view of a texture, made by UpdateResource. There is no GPU yet, so it records what a renderer
 * would have been given, and each UpdateResource makes it anew with a higher revision.
 */
class FTextureResource
{
public:
	virtual ~FTextureResource() = default;

	uint32 GetSizeX() const { return SizeX; }
	uint32 GetSizeY() const { return SizeY; }
	EPixelFormat GetPixelFormat() const { return PixelFormat; }
	bool IsSRGB() const { return bSRGB; }
	TextureFilter GetFilter() const { return Filter; }
	/** Counts the UpdateResource calls of the owning texture (1 for the first resource). */
	uint32 GetRevision() const { return Revision; }

	uint32 SizeX = 0;
	uint32 SizeY = 0;
	EPixelFormat PixelFormat = PF_Unknown;
	bool bSRGB = false;
	TextureFilter Filter = TF_Default;
	uint32 Revision = 0;
};

enum ERangeCompressionMode
{
	/** Values scaled to [0, 1] by the largest channel value of the read area (HDR targets). */
	RCM_UNorm,
	RCM_SNorm,
	RCM_MinMaxNorm,
	/** Values as stored. */
	RCM_MinMax,
};

enum ECubeFace : uint32
{
	CubeFace_PosX = 0,
	CubeFace_NegX,
	CubeFace_PosY,
	CubeFace_NegY,
	CubeFace_PosZ,
	CubeFace_NegZ,
	CubeFace_MAX,
};

/** Options of a render target read-back. */
struct FReadSurfaceDataFlags
{
	FReadSurfaceDataFlags(ERangeCompressionMode InCompressionMode = RCM_UNorm, ECubeFace InCubeFace = CubeFace_MAX)
		: CompressionMode(InCompressionMode), CubeFace(InCubeFace)
	{
	}

	ERangeCompressionMode GetCompressionMode() const { return CompressionMode; }
	ECubeFace GetCubeFace() const { return CubeFace; }
	/** Whether float texels are gamma-encoded when read as 8-bit colours (the default) or kept linear. */
	void SetLinearToGamma(bool bValue) { bLinearToGamma = bValue; }
	bool GetLinearToGamma() const { return bLinearToGamma; }
	void SetMip(uint8 InMipLevel) { MipLevel = InMipLevel; }
	uint8 GetMip() const { return MipLevel; }

private:
	ERangeCompressionMode CompressionMode = RCM_UNorm;
	ECubeFace CubeFace = CubeFace_MAX;
	bool bLinearToGamma = true;
	uint8 MipLevel = 0;
};

/**
 * The surface of a render target. A renderer draws into it; until one exists, stand-in captures write linear
 * colours with WriteLinearColorPixels. 8-bit targets keep BGRA bytes (gamma-encoded when the target is sRGB),
 * float targets keep linear colours (rounded to half precision for 16-bit formats).
 */
class FTextureRenderTargetResource : public FTextureResource
{
public:
	bool IsFloatSurface() const;
	FIntPoint GetSizeXY() const { return FIntPoint(int32(SizeX), int32(SizeY)); }

	/** Fills the whole surface with a linear colour (what a clear to the target's clear colour does). */
	void Clear(const FLinearColor& LinearColor);
	/** Writes a whole frame of linear colours, row by row; false when the count does not match the size. */
	bool WriteLinearColorPixels(TConstArrayView<FLinearColor> Pixels);

	/** 8-bit colours of the rectangle (the whole surface for an empty one); false for a rectangle outside the surface. */
	bool ReadPixels(TArray<FColor>& OutData, FReadSurfaceDataFlags InFlags = FReadSurfaceDataFlags(RCM_UNorm, CubeFace_MAX), FIntRect InRect = FIntRect(0, 0, 0, 0));
	/** Linear colours: float targets as stored, sRGB 8-bit targets decoded, linear 8-bit targets as bytes / 255. */
	bool ReadLinearColorPixels(TArray<FLinearColor>& OutData, FReadSurfaceDataFlags InFlags = FReadSurfaceDataFlags(RCM_MinMax, CubeFace_MAX), FIntRect InRect = FIntRect(0, 0, 0, 0));
	bool ReadFloat16Pixels(TArray<FFloat16Color>& OutData, ECubeFace CubeFace = CubeFace_PosX);

	/** Resizes the surface, which then holds the clear colour. */
	void InitSurface(uint32 InSizeX, uint32 InSizeY, EPixelFormat InFormat, bool bInSRGB, const FLinearColor& InClearColor);

private:
	bool ResolveRect(FIntRect& InOutRect) const;
	FLinearColor GetFloatTexel(int32 Index) const;

	TArray<FColor> ColorSurface;
	/** Half-float targets keep half floats: a 2048 x 2048 capture target is 32 MB instead of 64. */
	TArray<FFloat16Color> HalfSurface;
	TArray<FLinearColor> FloatSurface;
};
