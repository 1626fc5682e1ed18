/*
 * Resamples a flat panorama into six cube faces in three stages on two kinds of thread. The game
 * thread copies the source texels, a background task computes every face texel by turning it into
 * a direction and looking that up in the panorama, and a second task back on the game thread
 * builds the texture and calls the callback. Data moves between the stages by move or shared
 * pointer, so the large arrays are not copied again. A failure at either end reaches the callback
 * as null.
 */
#include "Actors/Ambiance/HDRCubemapConverter.h"

#include "Async/Async.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureCube.h"
#include "TextureResource.h"

#include <cmath>

namespace
{
constexpr int32 CubeFaces = 6;
constexpr int32 Channels = 4;

/** Mip 0 of a half-float RGBA texture, copied; false when the texture cannot be read as such. */
bool CopyHalfFloatTexels(const UTexture2D* Source, TArray<FFloat16>& OutTexels, int32& OutWidth, int32& OutHeight)
{
	const FTexturePlatformData* Data = Source ? Source->GetPlatformData() : nullptr;
	if (!Data || Data->Mips.Num() == 0 || Data->PixelFormat != PF_FloatRGBA)
	{
		return false;
	}
	const FTexture2DMipMap& Mip = Data->Mips[0];
	const int64 TexelCount = int64(Mip.SizeX) * int64(Mip.SizeY);
	// A texel takes 8 bytes, so a 4096 x 2048 image needs 67,108,864. The products are 64-bit
	// because the limit check below must see the true size: 16384 x 16384 comes to one byte more
	// than MAX_int32 and is refused.
	const int64 Bytes = TexelCount * Channels * int64(sizeof(FFloat16));
	// A mip whose bytes fall short of its size would make the worker read past the copy.
	if (Mip.SizeX <= 0 || Mip.SizeY <= 0 || Bytes > int64(MAX_int32) || Mip.BulkData.GetBulkDataSize() < Bytes)
	{
		return false;
	}
	// A successful lock has to be paired with the Unlock below, so nothing between them returns
	// early.
	const void* Locked = Mip.BulkData.LockReadOnly();
	if (!Locked)
	{
		return false;
	}
	OutTexels.SetNumUninitialized(int32(TexelCount * Channels));
	FMemory::Memcpy(OutTexels.GetData(), Locked, Bytes);
	Mip.BulkData.Unlock();
	OutWidth = Mip.SizeX;
	OutHeight = Mip.SizeY;
	return true;
}

/** Game thread: the transient cube holding the faces, or null when it cannot be made. */
UTextureCube* MakeCube(const TArray<FFloat16>& Faces, int32 FaceSize)
{
	UTextureCube* Cube = UTextureCube::CreateTransient(FaceSize, FaceSize, PF_FloatRGBA);
	if (!Cube)
	{
		return nullptr;
	}
	// The texels are linear light, so sRGB decoding must stay off. These settings come before
	// UpdateResource, which builds the render resource from them.
	Cube->SRGB = false;
	Cube->CompressionSettings = TC_HDR;
	Cube->Filter = TF_Trilinear;
	FByteBulkData& Bulk = Cube->GetPlatformData()->Mips[0].BulkData;
	const int64 Bytes = int64(Faces.Num()) * int64(sizeof(FFloat16));
	void* Texels = Bulk.Lock(LOCK_READ_WRITE);
	if (!Texels)
	{
		return nullptr;
	}
	// A black cube handed on as if converted would hide the failure.
	const bool bFits = Bulk.GetBulkDataSize() == Bytes;
	// For faces of 512 both sizes should be 12,582,912 bytes. A mismatch skips the copy, which
	// could otherwise overrun the buffer, but still unlocks before null is returned.
	if (bFits)
	{
		FMemory::Memcpy(Texels, Faces.GetData(), Bytes);
	}
	Bulk.Unlock();
	if (!bFits)
	{
		return nullptr;
	}
	Cube->UpdateResource();
	return Cube;
}
} // namespace

namespace HDRCubemap
{
// A requested size is only capped, not rounded to a power of two, so 300 stays 300.
int32 ChooseFaceSize(int32 SourceWidth, int32 RequestedFaceSize)
{
	if (RequestedFaceSize > 0)
	{
		return FMath::Min(RequestedFaceSize, MaxFaceSize);
	}
	// The panorama's width spans the full circle and a face covers a quarter of it. A width of
	// 5000 gives 1250 and so a face of 2048; a width of 100 gives 25 and so 32.
	const int64 Quarter = FMath::Max<int64>(int64(SourceWidth) / 4, 1);
	int64 Size = 1;
	while (Size < Quarter && Size < MaxFaceSize)
	{
		Size *= 2;
	}
	return int32(FMath::Clamp<int64>(Size, MinChosenFaceSize, MaxFaceSize));
}

FVector3f FaceDirection(int32 Face, int32 Column, int32 Row, int32 FaceSize)
{
	// The half aims at the texel's centre. With a face size of 2, columns 0 and 1 give S of -0.5
	// and 0.5, while rows 0 and 1 give T of 0.5 and -0.5, since rows count downwards. FaceSize
	// must be above 0.
	const float S = 2.0f * (float(Column) + 0.5f) / float(FaceSize) - 1.0f;
	const float T = 1.0f - 2.0f * (float(Row) + 0.5f) / float(FaceSize);
	FVector3f Direction;
	switch (Face)
	{
	case 0:
		Direction = FVector3f(1.0f, T, -S);
		break;
	case 1:
		Direction = FVector3f(-1.0f, T, S);
		break;
	case 2:
		Direction = FVector3f(S, 1.0f, -T);
		break;
	case 3:
		Direction = FVector3f(S, -1.0f, T);
		break;
	case 4:
		Direction = FVector3f(S, T, 1.0f);
		break;
	default:
		Direction = FVector3f(-S, T, -1.0f);
		break;
	}
	const float LengthSquared = Direction.X * Direction.X + Direction.Y * Direction.Y + Direction.Z * Direction.Z;
	if (LengthSquared > 1e-8f)
	{
		Direction /= std::sqrt(LengthSquared);
	}
	return Direction;
}

// Blends two texels along the upper row and two along the lower, then blends those results. Texels
// too few for the given size yield opaque black instead of a read past the end.
FLinearColor SampleDirection(TConstArrayView<FFloat16> Texels, int32 Width, int32 Height, const FVector3f& Direction)
{
	const float Length = std::sqrt(Direction.X * Direction.X + Direction.Y * Direction.Y + Direction.Z * Direction.Z);
	if (Length < 0.0001f || Width <= 0 || Height <= 0 || int64(Texels.Num()) < int64(Width) * Height * Channels)
	{
		return FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
	}
	const FVector3f N = Direction / Length;
	const float Phi = std::atan2(N.Y, N.X);
	// Rounding can leave N.Z slightly outside -1 to 1, where acos would return NaN.
	const float Theta = std::acos(FMath::Clamp(N.Z, -1.0f, 1.0f));
	// Direction +X has an angle of 0 and lands in the middle: for a width of 1024, U is 511.5, an
	// even mix of columns 511 and 512.
	const float U = FMath::Clamp(Phi / (2.0f * PI) + 0.5f, 0.0f, 1.0f) * float(Width - 1);
	const float V = FMath::Clamp(Theta / PI, 0.0f, 1.0f) * float(Height - 1);
	const int32 X0 = FMath::Clamp(int32(std::floor(U)), 0, Width - 1);
	const int32 Y0 = FMath::Clamp(int32(std::floor(V)), 0, Height - 1);
	// At the last column or row both neighbours are the same texel, so the blend stays inside the
	// image.
	const int32 X1 = FMath::Min(X0 + 1, Width - 1);
	const int32 Y1 = FMath::Min(Y0 + 1, Height - 1);
	const float Fx = U - float(X0);
	const float Fy = V - float(Y0);
	float Result[Channels];
	for (int32 Channel = 0; Channel < Channels; ++Channel)
	{
		const auto At = [&](int32 X, int32 Y)
		{
			return Texels[(int64(Y) * Width + X) * Channels + Channel].GetFloat();
		};
		const float Top = At(X0, Y0) + (At(X1, Y0) - At(X0, Y0)) * Fx;
		const float Bottom = At(X0, Y1) + (At(X1, Y1) - At(X0, Y1)) * Fx;
		Result[Channel] = Top + (Bottom - Top) * Fy;
	}
	return FLinearColor(Result[0], Result[1], Result[2], Result[3]);
}

// A face size outside 1 to MaxFaceSize gives an empty array. At the maximum the array has
// 402,653,184 elements, which still fits the int32 count.
TArray<FFloat16> SampleFaces(TConstArrayView<FFloat16> Texels, int32 Width, int32 Height, int32 FaceSize)
{
	TArray<FFloat16> Faces;
	if (FaceSize <= 0 || FaceSize > MaxFaceSize)
	{
		return Faces;
	}
	const int64 FaceTexels = int64(FaceSize) * FaceSize;
	Faces.SetNumUninitialized(int32(FaceTexels * CubeFaces * Channels));
	for (int32 Face = 0; Face < CubeFaces; ++Face)
	{
		for (int32 Row = 0; Row < FaceSize; ++Row)
		{
			for (int32 Column = 0; Column < FaceSize; ++Column)
			{
				const FLinearColor Color = SampleDirection(Texels, Width, Height, FaceDirection(Face, Column, Row, FaceSize));
				// With faces of 32, column 2 of row 0 on face 1 starts at element (1024 + 2) * 4 =
				// 4104.
				FFloat16* Out = &Faces[int32((Face * FaceTexels + int64(Row) * FaceSize + Column) * Channels)];
				Out[0] = FFloat16(Color.R);
				Out[1] = FFloat16(Color.G);
				Out[2] = FFloat16(Color.B);
				Out[3] = FFloat16(Color.A);
			}
		}
	}
	return Faces;
}
} // namespace HDRCubemap

void ConvertHDRToCubemapAsync(UTexture2D* Source, FOnHDRCubemapReady OnComplete, int32 FaceSize)
{
	TArray<FFloat16> Copied;
	int32 Width = 0;
	int32 Height = 0;
	if (!CopyHalfFloatTexels(Source, Copied, Width, Height))
	{
		// On this path the callback runs before the function returns, so a caller must be ready
		// for it by then.
		if (OnComplete)
		{
			OnComplete(nullptr);
		}
		return;
	}
	const int32 Size = HDRCubemap::ChooseFaceSize(Width, FaceSize);
	// The worker owns only this copy; the source texture and every engine object stay on the game thread.
	const TThreadSafeSharedRef<TArray<FFloat16>> Texels = MakeShared<TArray<FFloat16>>(MoveTemp(Copied));
	// The lambda is mutable because it moves OnComplete out of its own capture into the second
	// task.
	AsyncTask(ENamedThreads::AnyBackgroundThreadNormalTask, [Texels, Width, Height, Size, OnComplete = MoveTemp(OnComplete)]() mutable
			  {
		TArray<FFloat16> Faces = HDRCubemap::SampleFaces(*Texels, Width, Height, Size);
		AsyncTask(ENamedThreads::GameThread, [Faces = MoveTemp(Faces), Size, OnComplete = MoveTemp(OnComplete)]()
				  {
			UTextureCube* Cube = MakeCube(Faces, Size);
			if (OnComplete)
			{
				// Nothing here holds a reference to the cube, so the receiver has to keep one or
				// garbage collection may take it.
				OnComplete(Cube);
			} }); });
}
