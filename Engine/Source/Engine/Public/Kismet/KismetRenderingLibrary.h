#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/TextureRenderTarget2D.h"
#include "KismetRenderingLibrary.generated.h"

class UTexture2D;

/** Render target and texture helpers of the engine's scripting library. */
UCLASS()
class UKismetRenderingLibrary : public UObject
{
	GENERATED_BODY()

public:
	/** A new render target owned by the world context object (the transient package without one); null for a size outside 1..16384. */
	static UTextureRenderTarget2D* CreateRenderTarget2D(UObject* WorldContextObject, int32 Width = 256, int32 Height = 256, ETextureRenderTargetFormat Format = RTF_RGBA16f, FLinearColor ClearColor = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f), bool bAutoGenerateMipMaps = false, bool bSupportUAVs = false);
	/** Frees the surface; the object stays and a later resize or update makes a new one. */
	static void ReleaseRenderTarget2D(UTextureRenderTarget2D* TextureRenderTarget);
	static void ClearRenderTarget2D(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, FLinearColor ClearColor = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
	static void ResizeRenderTarget2D(UTextureRenderTarget2D* TextureRenderTarget, int32 Width = 256, int32 Height = 256);

	/** All texels as 8-bit colours, row by row; with bNormalize HDR targets are scaled into range first. False without a surface. */
	static bool ReadRenderTarget(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, TArray<FColor>& OutSamples, bool bNormalize = true);
	/** All texels as linear colours. */
	static bool ReadRenderTargetRaw(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, TArray<FLinearColor>& OutLinearSamples, bool bNormalize = true);
	/** One texel; (0, 0, 0, 0) outside the surface or without one. */
	static FColor ReadRenderTargetPixel(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, int32 X, int32 Y);
	static FLinearColor ReadRenderTargetRawPixel(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, int32 X, int32 Y, bool bNormalize = true);
	/** The texel at texture coordinates U, V in [0, 1] (clamped). */
	static FColor ReadRenderTargetUV(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, float U, float V);
	static FLinearColor ReadRenderTargetRawUV(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, float U, float V, bool bNormalize = true);

	/**
	 * Writes the target to FilePath/FileName: a PNG for 8-bit targets, an OpenEXR image of half floats for float
	 * targets. The extension is added when FileName has none. False (logged) when nothing could be written.
	 */
	static bool ExportRenderTarget(UObject* WorldContextObject, UTextureRenderTarget2D* TextureRenderTarget, const FString& FilePath, const FString& FileName);
	/** Writes a BGRA8 or RGBA8 texture's mip 0 as a PNG. */
	static bool ExportTexture2D(UObject* WorldContextObject, UTexture2D* Texture, const FString& FilePath, const FString& FileName);

	/** Decodes an image file or its bytes into a new transient BGRA8 texture; null when it is not a readable image. */
	static UTexture2D* ImportFileAsTexture2D(UObject* WorldContextObject, const FString& Filename);
	static UTexture2D* ImportBufferAsTexture2D(UObject* WorldContextObject, const TArray<uint8>& Buffer);

	/** A transient texture holding the target's current texels (what the editor-only static texture is at run time). */
	static UTexture2D* RenderTargetCreateStaticTexture2D(UTextureRenderTarget2D* RenderTarget, const FString& Name = FString());
};
