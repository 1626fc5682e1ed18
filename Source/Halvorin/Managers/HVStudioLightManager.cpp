/*
 * Holds the scene's sky light and global post-process settings and lets an ambiance be written or
 * read as one record or field by field. The constructor switches on the override flag of every
 * post-process field used here, so the other methods only have to store values. Sky-light changes
 * go through the component's own setters, and those that alter the cubemap or its angle also ask
 * for a new capture. Each method skips a component that is absent.
 */
#include "Managers/HVStudioLightManager.h"

#include "Components/PostProcessComponent.h"
#include "Components/SceneComponent.h"
#include "Components/SkyLightComponent.h"
#include "Engine/TextureCube.h"

namespace
{
// Grading is global: the same number on R, G and B, read back from R.
FVector4 GradingValue(float Value)
{
	// W is the overall multiplier of the engine's grading vectors; at 1 it leaves the channels
	// unscaled. A value of 1.2 becomes (1.2, 1.2, 1.2, 1), and GetAmbianceSettings reads 1.2 back
	// from X.
	return FVector4(Value, Value, Value, 1.0);
}
} // namespace

AHVStudioLightManager::AHVStudioLightManager()
{
	PrimaryActorTick.bCanEverTick = false;

	SceneRoot = CreateDefaultSubobject<USceneComponent>(TEXT("RootComponent"));
	RootComponent = SceneRoot.Get();

	SkyLight = CreateDefaultSubobject<USkyLightComponent>(TEXT("SkyLight"));
	SkyLight->SetupAttachment(SceneRoot);
	// The light comes from the assigned cubemap, not from a capture of the surrounding level.
	SkyLight->SourceType = SLS_SpecifiedCubemap;
	SkyLight->bRealTimeCapture = 0;
	SkyLight->Intensity = 1.0f;
	SkyLight->CubemapResolution = 1024;

	PostProcess = CreateDefaultSubobject<UPostProcessComponent>(TEXT("PostProcess"));
	PostProcess->SetupAttachment(SceneRoot);
	// Unbound, the settings apply wherever the camera is, with no volume to enter.
	PostProcess->bUnbound = 1;
	PostProcess->bEnabled = 1;
	PostProcess->bAutoActivate = 1;
	FPostProcessSettings& Settings = PostProcess->Settings;
	// The engine ignores a post-process value whose override flag is off. A field added to the
	// setters needs its flag here too, or writing it changes nothing on screen.
	Settings.bOverride_WhiteTemp = 1;
	Settings.bOverride_ColorSaturation = 1;
	Settings.bOverride_ColorContrast = 1;
	Settings.bOverride_ColorGamma = 1;
	Settings.bOverride_ColorGain = 1;
	Settings.bOverride_LocalExposureHighlightContrastScale = 1;
	Settings.bOverride_LocalExposureShadowContrastScale = 1;
	Settings.bOverride_VignetteIntensity = 1;
	Settings.bOverride_Sharpen = 1;
}

void AHVStudioLightManager::ApplyAmbiance(const FAmbianceSaveData& Data)
{
	if (SkyLight)
	{
		SkyLight->SetIntensity(Data.SkyLightIntensity);
		SkyLight->SetSourceCubemapAngle(Data.SkyLightAngle);
		SkyLight->MarkRenderStateDirty();
		// Requested last, so that one capture takes in the new angle, which is part of the
		// processed cubemap.
		SkyLight->SetCaptureIsDirty();
	}
	if (PostProcess)
	{
		FPostProcessSettings& Settings = PostProcess->Settings;
		Settings.WhiteTemp = Data.SkyLightTemperature;
		Settings.LocalExposureHighlightContrastScale = Data.HighlightContrast;
		Settings.VignetteIntensity = Data.VignetteIntensity;
		Settings.Sharpen = Data.Sharpen;
		Settings.ColorSaturation = GradingValue(Data.ColorSaturation);
		Settings.ColorContrast = GradingValue(Data.ColorContrast);
		Settings.ColorGamma = GradingValue(Data.ColorGamma);
		Settings.ColorGain = GradingValue(Data.ColorGain);
	}
}

FAmbianceSaveData AHVStudioLightManager::GetAmbianceSettings() const
{
	// Fields that neither component carries, and those of an absent component, keep the record's
	// defaults.
	FAmbianceSaveData Data;
	if (SkyLight)
	{
		Data.SkyLightIntensity = SkyLight->Intensity;
		Data.SkyLightAngle = SkyLight->SourceCubemapAngle;
	}
	if (PostProcess)
	{
		const FPostProcessSettings& Settings = PostProcess->Settings;
		Data.SkyLightTemperature = Settings.WhiteTemp;
		// One channel is enough, as GradingValue writes the same number to all three. The vector
		// holds doubles, hence the cast.
		Data.ColorSaturation = (float)Settings.ColorSaturation.X;
		Data.ColorContrast = (float)Settings.ColorContrast.X;
		Data.ColorGamma = (float)Settings.ColorGamma.X;
		Data.ColorGain = (float)Settings.ColorGain.X;
		Data.HighlightContrast = Settings.LocalExposureHighlightContrastScale;
		Data.ShadowConstrast = Settings.LocalExposureShadowContrastScale;
		Data.VignetteIntensity = Settings.VignetteIntensity;
		Data.Sharpen = Settings.Sharpen;
	}
	return Data;
}

void AHVStudioLightManager::SetSkyLightCubemap(UTextureCube* Cubemap)
{
	if (!Cubemap || !SkyLight)
	{
		return;
	}
	SkyLight->SetCubemap(Cubemap);
	// Lighting uses a processed copy of the cubemap, so a new source shows only after another
	// capture.
	SkyLight->SetCaptureIsDirty();
}

void AHVStudioLightManager::SetSkyLightVisible(bool bVisible)
{
	if (SkyLight)
	{
		SkyLight->SetVisibility(bVisible, true);
		SkyLight->SetActive(bVisible);
	}
}

void AHVStudioLightManager::SetSkyLightIntensity(float Intensity)
{
	if (SkyLight)
	{
		SkyLight->SetIntensity(Intensity);
		SkyLight->MarkRenderStateDirty();
	}
}

void AHVStudioLightManager::SetSkyLightAngle(float Angle)
{
	if (SkyLight)
	{
		SkyLight->SetSourceCubemapAngle(Angle);
		SkyLight->SetCaptureIsDirty();
	}
}

void AHVStudioLightManager::SetWhiteTemperature(float Temperature)
{
	if (PostProcess)
	{
		// Storing the value is enough: the renderer reads the settings when it builds a view. The
		// setters below rely on the same.
		PostProcess->Settings.WhiteTemp = Temperature;
	}
}

void AHVStudioLightManager::SetColorSaturation(float Value)
{
	if (PostProcess)
	{
		PostProcess->Settings.ColorSaturation = GradingValue(Value);
	}
}

void AHVStudioLightManager::SetColorContrast(float Value)
{
	if (PostProcess)
	{
		PostProcess->Settings.ColorContrast = GradingValue(Value);
	}
}

void AHVStudioLightManager::SetColorGamma(float Value)
{
	if (PostProcess)
	{
		PostProcess->Settings.ColorGamma = GradingValue(Value);
	}
}

void AHVStudioLightManager::SetColorGain(float Value)
{
	if (PostProcess)
	{
		PostProcess->Settings.ColorGain = GradingValue(Value);
	}
}

void AHVStudioLightManager::SetHighlightContrast(float Value)
{
	if (PostProcess)
	{
		// A scale of 1 leaves highlight contrast as it is; lower values compress it.
		PostProcess->Settings.LocalExposureHighlightContrastScale = Value;
	}
}

void AHVStudioLightManager::SetShadowContrast(float Value)
{
	if (PostProcess)
	{
		// The only write to this field here: ApplyAmbiance leaves it as it was, while
		// GetAmbianceSettings does report it.
		PostProcess->Settings.LocalExposureShadowContrastScale = Value;
	}
}

void AHVStudioLightManager::SetVignetteIntensity(float Value)
{
	if (PostProcess)
	{
		PostProcess->Settings.VignetteIntensity = Value;
	}
}

void AHVStudioLightManager::SetSharpen(float Value)
{
	if (PostProcess)
	{
		PostProcess->Settings.Sharpen = Value;
	}
}
