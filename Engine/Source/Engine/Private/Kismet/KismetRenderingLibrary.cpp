/*
 * Creates, resizes, clears, reads and exports render targets, and turns image files or buffers
 * into textures. Reading, clearing and exporting a target begin by fetching its game-thread
 * resource through SurfaceOf and stop when that is null. The UV readers turn a coordinate into a
 * texel and hand over to the pixel readers. Both exporters build a path with ExportFilename and
 * finish in WriteImage, while imports go to the image loaders shared with the content loader. No
 * state is kept between calls.
 */
#include "Kismet/KismetRenderingLibrary.h"

#include "Engine/Texture2D.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Materials/MaterialContentLoading.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "UObject/Package.h"

DEFINE_LOG_CATEGORY_STATIC(LogRenderingLibrary, Log, All);

namespace
{
constexpr int32 MaxRenderTargetDimension = 16384;

FTextureRenderTargetResource* SurfaceOf(UTextureRenderTarget2D* Target)
{
	return Target ? Target->GameThread_GetRenderTargetResource() : nullptr;
}

// Adds the default extension only when the name has none: "shot" with png becomes "shot.png",
// while "shot.exr" is kept as it is.
FString ExportFilename(const FString& FilePath, const FString& FileName, const TCHAR* Extension)
{
	FString Name = FileName;
	if (FPaths::GetExtension(Name).IsEmpty())
	{
		Name += TEXT(".");
		Name += Extension;
	}
	return FPaths::Combine(FilePath, Name);
}

// Encodes in memory before touching the disk, so an image that cannot be encoded leaves no
// directory or file behind. RawSize is in bytes and has to agree with the dimensions, layout and
// bit depth passed beside it.
bool WriteImage(const FString& Filename, EImageFormat Format, const void* Raw, int64 RawSize, int32 Width, int32 Height, ERGBFormat RGBFormat, int32 BitDepth)
{
	TArray<uint8> Encoded;
	if (!IImageWrapperModule::Get().CompressImage(Encoded, Format, Raw, RawSize, Width, Height, RGBFormat, BitDepth))
	{
		UE_LOG(LogRenderingLibrary, Warning, TEXT("%s: the image could not be encoded"), *Filename);
		return false;
	}
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(Filename), true);
	if (!FFileHelper::SaveArrayToFile(Encoded, *Filename))
	{
		UE_LOG(LogRenderingLibrary, Warning, TEXT("%s could not be written"), *Filename);
		return false;
	}
	return true;
}
} // namespace

UTextureRenderTarget2D* UKismetRenderingLibrary::CreateRenderTarget2D(UObject* WorldContextObject, int32 Width, int32 Height, ETextureRenderTargetFormat Format, FLinearColor ClearColor, bool bAutoGenerateMipMaps, bool bSupportUAVs)
{
	// The range check comes before the casts to uint32 below, where -1 would turn into 4294967295.
	if (Width <= 0 || Height <= 0 || Width > MaxRenderTargetDimension || Height > MaxRenderTargetDimension)
	{
		UE_LOG(LogRenderingLibrary, Warning, TEXT("A render target of %d x %d cannot be made"), Width, Height);
		return nullptr;
	}
	// The new object is not rooted, so the caller must keep a reference to it or garbage
	// collection may take it.
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>(WorldContextObject ? WorldContextObject : GetTransientPackage());
	// These properties are set before InitAutoFormat, which builds the resource from them.
	Target->RenderTargetFormat = Format;
	Target->ClearColor = ClearColor;
	Target->bAutoGenerateMips = bAutoGenerateMipMaps ? 1 : 0;
	Target->bCanCreateUAV = bSupportUAVs ? 1 : 0;
	Target->InitAutoFormat(uint32(Width), uint32(Height));
	return Target;
}

// Frees only the rendering resource; the UObject itself stays and is left to garbage collection.
void UKismetRenderingLibrary::ReleaseRenderTarget2D(UTextureRenderTarget2D* TextureRenderTarget)
{
	if (TextureRenderTarget)
	{
		TextureRenderTarget->ReleaseResource();
	}
}

void UKismetRenderingLibrary::ClearRenderTarget2D(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, FLinearColor ClearColor)
{
	if (FTextureRenderTargetResource* Surface = SurfaceOf(TextureRenderTarget))
	{
		Surface->Clear(ClearColor);
	}
}

void UKismetRenderingLibrary::ResizeRenderTarget2D(UTextureRenderTarget2D* TextureRenderTarget, int32 Width, int32 Height)
{
	if (TextureRenderTarget && Width > 0 && Height > 0 && Width <= MaxRenderTargetDimension && Height <= MaxRenderTargetDimension)
	{
		TextureRenderTarget->ResizeTarget(uint32(Width), uint32(Height));
	}
}

bool UKismetRenderingLibrary::ReadRenderTarget(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, TArray<FColor>& OutSamples, bool bNormalize)
{
	FTextureRenderTargetResource* Surface = SurfaceOf(TextureRenderTarget);
	if (!Surface)
	{
		// Emptied on failure so a reused array does not hand back the samples of an earlier read.
		OutSamples.Reset();
		return false;
	}
	return Surface->ReadPixels(OutSamples, FReadSurfaceDataFlags(bNormalize ? RCM_UNorm : RCM_MinMax));
}

bool UKismetRenderingLibrary::ReadRenderTargetRaw(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, TArray<FLinearColor>& OutLinearSamples, bool bNormalize)
{
	FTextureRenderTargetResource* Surface = SurfaceOf(TextureRenderTarget);
	if (!Surface)
	{
		OutLinearSamples.Reset();
		return false;
	}
	return Surface->ReadLinearColorPixels(OutLinearSamples);
}

FColor UKismetRenderingLibrary::ReadRenderTargetPixel(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, int32 X, int32 Y)
{
	TArray<FColor> Texel;
	FTextureRenderTargetResource* Surface = SurfaceOf(TextureRenderTarget);
	// The rectangle's upper corner is exclusive, so X 3 and Y 5 give (3, 5) to (4, 6), which is
	// exactly one texel.
	if (!Surface || !Surface->ReadPixels(Texel, FReadSurfaceDataFlags(RCM_MinMax), FIntRect(X, Y, X + 1, Y + 1)) || Texel.Num() != 1)
	{
		// Transparent black stands for a failed read, and callers cannot tell it from a texel that
		// holds that value.
		return FColor(0, 0, 0, 0);
	}
	return Texel[0];
}

FLinearColor UKismetRenderingLibrary::ReadRenderTargetRawPixel(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, int32 X, int32 Y, bool bNormalize)
{
	TArray<FLinearColor> Texel;
	FTextureRenderTargetResource* Surface = SurfaceOf(TextureRenderTarget);
	if (!Surface || !Surface->ReadLinearColorPixels(Texel, FReadSurfaceDataFlags(RCM_MinMax), FIntRect(X, Y, X + 1, Y + 1)) || Texel.Num() != 1)
	{
		return FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	}
	return Texel[0];
}

FColor UKismetRenderingLibrary::ReadRenderTargetUV(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, float U, float V)
{
	FTextureRenderTargetResource* Surface = SurfaceOf(TextureRenderTarget);
	// NaN has to be turned away here, because clamping is not sure to remove it and casting it to
	// int32 is undefined.
	if (!Surface || !FMath::IsFinite(U) || !FMath::IsFinite(V))
	{
		return FColor(0, 0, 0, 0);
	}
	// Scales to texels and then clamps again, since U at 1.0 lands one past the end: on a surface
	// 256 wide, 0.5 gives 128, and 1.0 gives 256, which becomes 255.
	const int32 X = FMath::Clamp(int32(FMath::Clamp(U, 0.0f, 1.0f) * float(Surface->GetSizeX())), 0, int32(Surface->GetSizeX()) - 1);
	const int32 Y = FMath::Clamp(int32(FMath::Clamp(V, 0.0f, 1.0f) * float(Surface->GetSizeY())), 0, int32(Surface->GetSizeY()) - 1);
	return ReadRenderTargetPixel(WorldContextObject, TextureRenderTarget, X, Y);
}

FLinearColor UKismetRenderingLibrary::ReadRenderTargetRawUV(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, float U, float V, bool bNormalize)
{
	FTextureRenderTargetResource* Surface = SurfaceOf(TextureRenderTarget);
	if (!Surface || !FMath::IsFinite(U) || !FMath::IsFinite(V))
	{
		return FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	}
	// Same mapping as ReadRenderTargetUV; keep the two in step so both read the same texel for the
	// same coordinate.
	const int32 X = FMath::Clamp(int32(FMath::Clamp(U, 0.0f, 1.0f) * float(Surface->GetSizeX())), 0, int32(Surface->GetSizeX()) - 1);
	const int32 Y = FMath::Clamp(int32(FMath::Clamp(V, 0.0f, 1.0f) * float(Surface->GetSizeY())), 0, int32(Surface->GetSizeY()) - 1);
	return ReadRenderTargetRawPixel(WorldContextObject, TextureRenderTarget, X, Y, bNormalize);
}

// The surface type picks the file format: float surfaces become EXR with 16-bit channels, others
// become 8-bit PNG.
bool UKismetRenderingLibrary::ExportRenderTarget(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, const FString& FilePath, const FString& FileName)
{
	FTextureRenderTargetResource* Surface = SurfaceOf(TextureRenderTarget);
	if (!Surface || FileName.IsEmpty())
	{
		UE_LOG(LogRenderingLibrary, Warning, TEXT("ExportRenderTarget needs a render target with a surface and a file name"));
		return false;
	}
	const int32 Width = int32(Surface->GetSizeX());
	const int32 Height = int32(Surface->GetSizeY());
	if (Surface->IsFloatSurface())
	{
		TArray<FLinearColor> Linear;
		if (!Surface->ReadLinearColorPixels(Linear))
		{
			return false;
		}
		TArray<FFloat16Color> Half;
		Half.Reserve(Linear.Num());
		for (const FLinearColor& Texel : Linear)
		{
			Half.Add(FFloat16Color(Texel));
		}
		// The byte count is widened before multiplying: 16384 x 16384 texels of 8 bytes come to
		// 2147483648, one more than int32 can hold.
		return WriteImage(ExportFilename(FilePath, FileName, TEXT("exr")), EImageFormat::EXR, Half.GetData(), int64(Half.Num()) * int64(sizeof(FFloat16Color)), Width, Height, ERGBFormat::RGBAF, 16);
	}
	TArray<FColor> Bytes;
	if (!Surface->ReadPixels(Bytes))
	{
		return false;
	}
	return WriteImage(ExportFilename(FilePath, FileName, TEXT("png")), EImageFormat::PNG, Bytes.GetData(), int64(Bytes.Num()) * int64(sizeof(FColor)), Width, Height, ERGBFormat::BGRA, 8);
}

bool UKismetRenderingLibrary::ExportTexture2D(UObject* WorldContextObject, UTexture2D* Texture, const FString& FilePath, const FString& FileName)
{
	TArray<uint8> Texels;
	// The null test must stay first because the later tests call into Texture; GetMipData also
	// fills Texels for the export.
	if (!Texture || FileName.IsEmpty() || !Texture->GetMipData(Texels) || (Texture->GetPixelFormat() != PF_B8G8R8A8 && Texture->GetPixelFormat() != PF_R8G8B8A8))
	{
		UE_LOG(LogRenderingLibrary, Warning, TEXT("ExportTexture2D needs an 8-bit colour texture with texels and a file name"));
		return false;
	}
	// The texels go to the encoder unconverted, so the layout must name their real channel order
	// or red and blue would swap.
	const ERGBFormat Layout = Texture->GetPixelFormat() == PF_B8G8R8A8 ? ERGBFormat::BGRA : ERGBFormat::RGBA;
	return WriteImage(ExportFilename(FilePath, FileName, TEXT("png")), EImageFormat::PNG, Texels.GetData(), Texels.Num(), Texture->GetSizeX(), Texture->GetSizeY(), Layout, 8);
}

UTexture2D* UKismetRenderingLibrary::ImportFileAsTexture2D(UObject* WorldContextObject, const FString& Filename)
{
	return LoadTexture2DFromImageFile(Filename);
}

UTexture2D* UKismetRenderingLibrary::ImportBufferAsTexture2D(UObject* WorldContextObject, const TArray<uint8>& Buffer)
{
	return CreateTexture2DFromImageBytes(Buffer, TEXT("an image buffer"));
}

UTexture2D* UKismetRenderingLibrary::RenderTargetCreateStaticTexture2D(UTextureRenderTarget2D* RenderTarget, const FString& Name)
{
	return RenderTarget ? RenderTarget->ConstructTexture2D(nullptr, Name) : nullptr;
}
