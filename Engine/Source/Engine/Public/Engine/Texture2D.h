#pragma once

#include "CoreMinimal.h"
#include "Engine/Texture.h"
#include "Texture2D.generated.h"

/** A 2D texture whose mip chain is held on the CPU. */
UCLASS()
class UTexture2D : public UTexture
{
	GENERATED_BODY()

public:
	/**
	 * A new transient texture of one mip in the transient package. Its mip 0 holds a copy of InImageData when that
	 * has exactly SizeX * SizeY texels of the format, zeros otherwise. Null (logged) for a size outside
	 * 1..16384 or a format the store does not hold.
	 */
	static UTexture2D* CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat = PF_B8G8R8A8, const FName InName = NAME_None, TConstArrayView<uint8> InImageData = TConstArrayView<uint8>());

	UPROPERTY()
	TEnumAsByte<TextureAddress> AddressX = TA_Wrap;

	UPROPERTY()
	TEnumAsByte<TextureAddress> AddressY = TA_Wrap;

	FTexturePlatformData* GetPlatformData() { return PlatformData.Get(); }
	const FTexturePlatformData* GetPlatformData() const { return PlatformData.Get(); }
	/** Takes ownership; null removes the texels. */
	void SetPlatformData(FTexturePlatformData* InPlatformData) { PlatformData.Reset(InPlatformData); }

	/** Size of mip 0; 0 without platform data. */
	int32 GetSizeX() const;
	int32 GetSizeY() const;
	FIntPoint GetImportedSize() const { return FIntPoint(GetSizeX(), GetSizeY()); }
	int32 GetNumMips() const { return PlatformData ? PlatformData->Mips.Num() : 0; }
	EPixelFormat GetPixelFormat() const { return PlatformData ? PlatformData->PixelFormat : PF_Unknown; }

	/** Copies mip 0's bytes; false when there are none or a writer holds the lock. */
	bool GetMipData(TArray<uint8>& OutData, int32 MipIndex = 0) const;

	float GetSurfaceWidth() const override { return float(GetSizeX()); }
	float GetSurfaceHeight() const override { return float(GetSizeY()); }

	/**
	 * The engine's member spelling: Texture->PlatformData->Mips[0].BulkData. Owned by the texture; GetPlatformData
	 * reads the same object.
	 */
	TUniquePtr<FTexturePlatformData> PlatformData;

protected:
	TUniquePtr<FTextureResource> CreateResource() override;
};
