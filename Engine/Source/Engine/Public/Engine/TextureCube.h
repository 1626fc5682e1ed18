#pragma once

#include "CoreMinimal.h"
#include "Engine/Texture.h"
#include "TextureCube.generated.h"

/** A cube texture: six square faces per mip, in the order +X, -X, +Y, -Y, +Z, -Z, one after another in the mip's bytes. */
UCLASS()
class UTextureCube : public UTexture
{
	GENERATED_BODY()

public:
	/** A new transient cube of one mip with zeroed faces; null (logged) for a face size outside 1..16384, unequal sides or an unheld format. */
	static UTextureCube* CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat = PF_B8G8R8A8, const FName InName = NAME_None);

	FTexturePlatformData* GetPlatformData() { return PlatformData.Get(); }
	const FTexturePlatformData* GetPlatformData() const { return PlatformData.Get(); }
	void SetPlatformData(FTexturePlatformData* InPlatformData) { PlatformData.Reset(InPlatformData); }

	/** Face size of mip 0. */
	int32 GetSizeX() const;
	int32 GetSizeY() const;
	int32 GetNumMips() const { return PlatformData ? PlatformData->Mips.Num() : 0; }
	EPixelFormat GetPixelFormat() const { return PlatformData ? PlatformData->PixelFormat : PF_Unknown; }
	/** Bytes of one face of one mip; 0 without platform data. */
	int64 GetFaceBytes(int32 MipIndex = 0) const;

	/** Copies one face's bytes; false for a bad face or mip, or while a writer holds the lock. */
	bool GetFaceData(ECubeFace Face, TArray<uint8>& OutData, int32 MipIndex = 0) const;
	/** Replaces one face's bytes; false unless the size is exactly one face and the mip is unlocked. */
	bool SetFaceData(ECubeFace Face, TConstArrayView<uint8> Data, int32 MipIndex = 0);

	float GetSurfaceWidth() const override { return float(GetSizeX()); }
	float GetSurfaceHeight() const override { return float(GetSizeY()); }
	uint32 GetSurfaceArraySize() const override { return 6; }

	TUniquePtr<FTexturePlatformData> PlatformData;

protected:
	TUniquePtr<FTextureResource> CreateResource() override;
};
