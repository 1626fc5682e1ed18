#pragma once

#include "CoreMinimal.h"
#include "Engine/TextureRenderTarget.h"
#include "TextureRenderTarget2D.generated.h"

class UTexture2D;

UENUM()
enum ETextureRenderTargetFormat : int32
{
	RTF_R8,
	RTF_RG8,
	RTF_RGBA8,
	RTF_RGBA8_SRGB,
	RTF_R16f,
	RTF_RG16f,
	RTF_RGBA16f,
	RTF_R32f,
	RTF_RG32f,
	RTF_RGBA32f,
	RTF_RGB10A2,
	RTF_MAX,
};

/**
 * A 2D render target. Scene captures and the renderer draw into its resource; ReadPixels and
 * ReadLinearColorPixels on the resource give the texels back. Changing the size or format takes effect at the
 * next UpdateResource (InitAutoFormat, InitCustomFormat, ResizeTarget and UpdateResourceImmediate call it).
 */
UCLASS()
class UTextureRenderTarget2D : public UTextureRenderTarget
{
	GENERATED_BODY()

public:
	UTextureRenderTarget2D();

	UPROPERTY()
	int32 SizeX = 0;

	UPROPERTY()
	int32 SizeY = 0;

	/** What the surface holds after a clear (linear). */
	UPROPERTY()
	FLinearColor ClearColor = FLinearColor(0.0f, 1.0f, 0.0f, 1.0f);

	UPROPERTY()
	TEnumAsByte<TextureAddress> AddressX = TA_Wrap;

	UPROPERTY()
	TEnumAsByte<TextureAddress> AddressY = TA_Wrap;

	/** 8-bit texels hold linear values instead of gamma-encoded ones. */
	UPROPERTY()
	uint8 bForceLinearGamma : 1 = 1;

	UPROPERTY()
	uint8 bAutoGenerateMips : 1 = 0;

	UPROPERTY()
	uint8 bCanCreateUAV : 1 = 0;

	UPROPERTY()
	TEnumAsByte<ETextureRenderTargetFormat> RenderTargetFormat = RTF_RGBA16f;

	/** When not PF_Unknown (InitCustomFormat), the pixel format instead of RenderTargetFormat's. */
	EPixelFormat OverrideFormat = PF_Unknown;

	/** The size given, RenderTargetFormat's pixel format. */
	void InitAutoFormat(uint32 InSizeX, uint32 InSizeY);
	void InitCustomFormat(uint32 InSizeX, uint32 InSizeY, EPixelFormat InOverrideFormat, bool bInForceLinearGamma);
	/** A new size, keeping the format; the surface is cleared. */
	void ResizeTarget(uint32 InSizeX, uint32 InSizeY);
	/** Makes the resource current; with bClearRenderTarget its surface holds ClearColor. */
	void UpdateResourceImmediate(bool bClearRenderTarget = true);
	void UpdateResource() override;

	EPixelFormat GetFormat() const;
	/** 8-bit texels are gamma-encoded. */
	bool IsSRGB() const;
	float GetDisplayGamma() const override;

	float GetSurfaceWidth() const override { return float(SizeX); }
	float GetSurfaceHeight() const override { return float(SizeY); }

	/**
	 * A transient 2D texture holding the target's current texels (BGRA8 for 8-bit targets, FloatRGBA otherwise);
	 * null when the target has no surface.
	 */
	UTexture2D* ConstructTexture2D(UObject* InOuter, const FString& NewTexName, EObjectFlags InObjectFlags = RF_NoFlags);

protected:
	TUniquePtr<FTextureResource> CreateResource() override;

private:
	/** Makes the surface match the size and format, cleared; keeps the texels when nothing changed unless asked. */
	void RefreshSurface(bool bClear);
};

/** The pixel format a render target format stands for. */
EPixelFormat GetPixelFormatFromRenderTargetFormat(ETextureRenderTargetFormat RTFormat);
