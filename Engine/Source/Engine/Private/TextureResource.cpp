/*
 * Keeps texture bytes and render target pixels in CPU arrays. Bulk data hands out its array under
 * a lock state that decides whether it may be resized, assigned or copied. A render target stores
 * its texels in one of three arrays chosen by pixel format: half floats, full floats or 8-bit
 * colours. InitSurface fills that array and has to run before pixels are written or read. Writes
 * reduce a colour to what the format can hold, and reads convert it to the type asked for.
 */
#include "TextureResource.h"

DEFINE_LOG_CATEGORY_STATIC(LogTexture, Log, All);

FByteBulkData& FByteBulkData::operator=(const FByteBulkData& Other)
{
	// A locked target silently keeps its bytes, since replacing the array would invalidate the
	// pointer its lock gave out.
	if (this != &Other && !IsLocked())
	{
		Data = Other.Data;
	}
	return *this;
}

FByteBulkData& FByteBulkData::operator=(FByteBulkData&& Other)
{
	if (this != &Other && !IsLocked())
	{
		Data = MoveTemp(Other.Data);
		// The source has given its array away, so a lock on it has nothing left to cover.
		Other.LockStatus = LOCKSTATUS_Unlocked;
	}
	return *this;
}

void* FByteBulkData::Lock(uint32 LockFlags)
{
	if (IsLocked())
	{
		UE_LOG(LogTexture, Warning, TEXT("Bulk data locked twice; the second lock is refused"));
		return nullptr;
	}
	// Without the read-write flag the lock counts as read-only, and Realloc will then refuse to
	// resize.
	LockStatus = (LockFlags & LOCK_READ_WRITE) ? LOCKSTATUS_ReadWriteLock : LOCKSTATUS_ReadOnlyLock;
	return Data.GetData();
}

const void* FByteBulkData::LockReadOnly() const
{
	if (IsLocked())
	{
		UE_LOG(LogTexture, Warning, TEXT("Bulk data locked twice; the second lock is refused"));
		return nullptr;
	}
	LockStatus = LOCKSTATUS_ReadOnlyLock;
	return Data.GetData();
}

void FByteBulkData::Unlock() const
{
	LockStatus = LOCKSTATUS_Unlocked;
}

void* FByteBulkData::Realloc(int64 InElementCount)
{
	if (LockStatus != LOCKSTATUS_ReadWriteLock || InElementCount < 0 || InElementCount > int64(MAX_int32))
	{
		UE_LOG(LogTexture, Warning, TEXT("Bulk data can only be resized under a read-write lock, to 0..2 GB"));
		return nullptr;
	}
	// Bytes up to the new size are kept and added ones are zero. The array may move, so the caller
	// must drop the pointer from Lock and use the one returned here.
	Data.SetNumZeroed(int32(InElementCount));
	return Data.GetData();
}

bool FByteBulkData::GetCopy(TArray<uint8>& OutData) const
{
	if (LockStatus == LOCKSTATUS_ReadWriteLock)
	{
		// The holder of a write lock may be halfway through a change, so no copy is made and
		// OutData stays as it was. A read-only lock does not prevent copying.
		return false;
	}
	OutData = Data;
	return true;
}

namespace
{
bool IsFloatFormat(EPixelFormat Format)
{
	// Half formats are included here, which is why code that picks an array tests IsHalfFormat
	// first.
	return Format == PF_FloatRGBA || Format == PF_FloatRGB || Format == PF_A32B32G32R32F || Format == PF_R16F || Format == PF_R32_FLOAT;
}

bool IsHalfFormat(EPixelFormat Format)
{
	return Format == PF_FloatRGBA || Format == PF_FloatRGB || Format == PF_R16F;
}

/** What a texel of the format keeps of a linear colour: half precision, and only the channels it has. */
FLinearColor StoreFloat(EPixelFormat Format, const FLinearColor& Color)
{
	FLinearColor Stored = Color;
	if (IsHalfFormat(Format))
	{
		// The round trip through half precision drops the bits a half cannot hold: 0.1 comes back
		// as about 0.09998.
		Stored = FFloat16Color(Color).GetFloats();
	}
	if (Format == PF_R16F || Format == PF_R32_FLOAT)
	{
		Stored = FLinearColor(Stored.R, 0.0f, 0.0f, 1.0f);
	}
	else if (Format == PF_FloatRGB)
	{
		Stored.A = 1.0f;
	}
	return Stored;
}

FColor StoreByte(EPixelFormat Format, bool bSRGB, const FLinearColor& Color)
{
	FColor Stored = Color.ToFColor(bSRGB);
	if (Format == PF_G8)
	{
		// Grey is taken from red alone, not from luminance, so pure green is stored as 0.
		Stored = FColor(Stored.R, 0, 0, 255);
	}
	return Stored;
}
} // namespace

FLinearColor FTextureRenderTargetResource::GetFloatTexel(int32 Index) const
{
	// Valid for float surfaces only: with an 8-bit format both arrays are empty. A filled half
	// array is enough to tell the two float kinds apart, because InitSurface empties the others.
	return HalfSurface.Num() > 0 ? HalfSurface[Index].GetFloats() : FloatSurface[Index];
}

bool FTextureRenderTargetResource::IsFloatSurface() const
{
	return IsFloatFormat(PixelFormat);
}

void FTextureRenderTargetResource::InitSurface(uint32 InSizeX, uint32 InSizeY, EPixelFormat InFormat, bool bInSRGB, const FLinearColor& InClearColor)
{
	SizeX = InSizeX;
	SizeY = InSizeY;
	PixelFormat = InFormat;
	bSRGB = bInSRGB;
	// All three are emptied first so that at most one holds texels after a change of format;
	// GetFloatTexel and ReadFloat16Pixels rely on that.
	ColorSurface.Empty();
	HalfSurface.Empty();
	FloatSurface.Empty();
	const int32 Count = int32(SizeX * SizeY);
	if (IsHalfFormat(PixelFormat))
	{
		HalfSurface.Init(FFloat16Color(StoreFloat(PixelFormat, InClearColor)), Count);
	}
	else if (IsFloatSurface())
	{
		FloatSurface.Init(StoreFloat(PixelFormat, InClearColor), Count);
	}
	else
	{
		ColorSurface.Init(StoreByte(PixelFormat, bSRGB, InClearColor), Count);
	}
}

void FTextureRenderTargetResource::Clear(const FLinearColor& LinearColor)
{
	InitSurface(SizeX, SizeY, PixelFormat, bSRGB, LinearColor);
}

bool FTextureRenderTargetResource::WriteLinearColorPixels(TConstArrayView<FLinearColor> Pixels)
{
	// The product is taken in 64 bits so that large dimensions do not wrap to a matching count. On
	// a mismatch nothing is written.
	if (int64(Pixels.Num()) != int64(SizeX) * int64(SizeY))
	{
		return false;
	}
	for (int32 Index = 0; Index < Pixels.Num(); ++Index)
	{
		if (IsHalfFormat(PixelFormat))
		{
			HalfSurface[Index] = FFloat16Color(StoreFloat(PixelFormat, Pixels[Index]));
		}
		else if (IsFloatSurface())
		{
			FloatSurface[Index] = StoreFloat(PixelFormat, Pixels[Index]);
		}
		else
		{
			ColorSurface[Index] = StoreByte(PixelFormat, bSRGB, Pixels[Index]);
		}
	}
	return true;
}

bool FTextureRenderTargetResource::ResolveRect(FIntRect& InOutRect) const
{
	if (InOutRect.Min == FIntPoint(0, 0) && InOutRect.Max == FIntPoint(0, 0))
	{
		// An all-zero rectangle stands for the whole surface.
		InOutRect = FIntRect(0, 0, int32(SizeX), int32(SizeY));
	}
	// Max is exclusive: on a 4 by 4 surface (0,0)-(4,4) passes, while (2,2)-(2,4) is empty and
	// fails. Surfaces without texels fail too.
	return SizeX > 0 && SizeY > 0 && InOutRect.Min.X >= 0 && InOutRect.Min.Y >= 0 && InOutRect.Max.X <= int32(SizeX) && InOutRect.Max.Y <= int32(SizeY) && InOutRect.Min.X < InOutRect.Max.X && InOutRect.Min.Y < InOutRect.Max.Y;
}

bool FTextureRenderTargetResource::ReadPixels(TArray<FColor>& OutData, FReadSurfaceDataFlags InFlags, FIntRect InRect)
{
	// Cleared before the rectangle is checked, so a failed read leaves an empty array rather than
	// old pixels.
	OutData.Reset();
	if (!ResolveRect(InRect))
	{
		return false;
	}
	float Scale = 1.0f;
	if (IsFloatSurface() && InFlags.GetCompressionMode() == RCM_UNorm)
	{
		// HDR values above one are brought into range by the brightest channel of the area, as the engine does.
		float MaxValue = 1.0f;
		for (int32 Y = InRect.Min.Y; Y < InRect.Max.Y; ++Y)
		{
			for (int32 X = InRect.Min.X; X < InRect.Max.X; ++X)
			{
				const FLinearColor Texel = GetFloatTexel(Y * int32(SizeX) + X);
				// Starting from 1 means dark areas are never brightened. With a brightest channel
				// of 4 the scale is 0.25, so a 2.0 is read as 0.5. Alpha takes no part.
				MaxValue = FMath::Max(MaxValue, FMath::Max(Texel.R, FMath::Max(Texel.G, Texel.B)));
			}
		}
		Scale = 1.0f / MaxValue;
	}
	OutData.Reserve(InRect.Area());
	for (int32 Y = InRect.Min.Y; Y < InRect.Max.Y; ++Y)
	{
		for (int32 X = InRect.Min.X; X < InRect.Max.X; ++X)
		{
			const int32 Index = Y * int32(SizeX) + X;
			if (IsFloatSurface())
			{
				const FLinearColor Texel = GetFloatTexel(Index);
				OutData.Add(FLinearColor(Texel.R * Scale, Texel.G * Scale, Texel.B * Scale, Texel.A).ToFColor(InFlags.GetLinearToGamma()));
			}
			else
			{
				// Bytes are returned as stored; the compression and gamma flags affect float
				// surfaces only.
				OutData.Add(ColorSurface[Index]);
			}
		}
	}
	return true;
}

bool FTextureRenderTargetResource::ReadLinearColorPixels(TArray<FLinearColor>& OutData, FReadSurfaceDataFlags InFlags, FIntRect InRect)
{
	OutData.Reset();
	if (!ResolveRect(InRect))
	{
		return false;
	}
	OutData.Reserve(InRect.Area());
	for (int32 Y = InRect.Min.Y; Y < InRect.Max.Y; ++Y)
	{
		for (int32 X = InRect.Min.X; X < InRect.Max.X; ++X)
		{
			const int32 Index = Y * int32(SizeX) + X;
			if (IsFloatSurface())
			{
				OutData.Add(GetFloatTexel(Index));
			}
			else if (bSRGB)
			{
				// The bytes are gamma encoded and must be decoded to give linear values.
				OutData.Add(FLinearColor::FromSRGBColor(ColorSurface[Index]));
			}
			else
			{
				const FColor& Texel = ColorSurface[Index];
				// These bytes are already linear, so dividing is enough: 128 becomes about 0.502.
				OutData.Add(FLinearColor(Texel.R / 255.0f, Texel.G / 255.0f, Texel.B / 255.0f, Texel.A / 255.0f));
			}
		}
	}
	return true;
}

bool FTextureRenderTargetResource::ReadFloat16Pixels(TArray<FFloat16Color>& OutData, ECubeFace CubeFace)
{
	if (HalfSurface.Num() > 0)
	{
		OutData = HalfSurface;
		return true;
	}
	TArray<FLinearColor> Linear;
	OutData.Reset();
	// Other formats pass through linear colour, so sRGB bytes are decoded before they are narrowed
	// to half floats.
	if (!ReadLinearColorPixels(Linear))
	{
		return false;
	}
	OutData.Reserve(Linear.Num());
	for (const FLinearColor& Texel : Linear)
	{
		OutData.Add(FFloat16Color(Texel));
	}
	return true;
}
