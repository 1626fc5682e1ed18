#pragma once

#include "CoreMinimal.h"
#include "Materials/MaterialInterface.h"

/** Reads the surface factors that the raster and the path-traced renderers both take from a material's parameters
 * (the glTF names, then the engine's own for the base colour). A field keeps the value Surface already holds where
 * the material has no such parameter, so each renderer keeps its own defaults. TSurface is any struct with
 * BaseColor, Roughness, Metallic, Emissive, NormalScale, BlendMode and AlphaCutoff. */
template <typename TSurface>
void ReadMaterialSurfaceFactors(const UMaterialInterface& Material, TSurface& Surface)
{
	const auto Vector = [&Material](const TCHAR* Name, FLinearColor& Out)
	{ return Material.GetVectorParameterValue(FHashedMaterialParameterInfo(FName(Name)), Out); };
	const auto Scalar = [&Material](const TCHAR* Name, float& Out)
	{ return Material.GetScalarParameterValue(FHashedMaterialParameterInfo(FName(Name)), Out); };
	for (const TCHAR* Name : {TEXT("baseColorFactor"), TEXT("BaseColor"), TEXT("Color")})
	{
		if (Vector(Name, Surface.BaseColor))
		{
			break;
		}
	}
	float Value = 0.0f;
	if (Scalar(TEXT("roughnessFactor"), Value))
	{
		Surface.Roughness = FMath::Clamp(Value, 0.02f, 1.0f);
	}
	if (Scalar(TEXT("metallicFactor"), Value))
	{
		Surface.Metallic = FMath::Clamp(Value, 0.0f, 1.0f);
	}
	FLinearColor Emissive;
	if (Vector(TEXT("emissiveFactor"), Emissive))
	{
		float Strength = 1.0f;
		Scalar(TEXT("emissiveStrength"), Strength);
		Surface.Emissive = FLinearColor(Emissive.R, Emissive.G, Emissive.B, 0.0f) * Strength;
	}
	FLinearColor NormalScale;
	if (Vector(TEXT("normalTexScale"), NormalScale))
	{
		Surface.NormalScale = NormalScale.R;
	}
	if (Scalar(TEXT("opacity"), Value))
	{
		Surface.BaseColor.A = FMath::Clamp(Value, 0.0f, 1.0f);
	}
	Surface.BlendMode = Material.GetBlendMode();
	Surface.AlphaCutoff = Material.GetOpacityMaskClipValue();
	if (Scalar(TEXT("alphaCutoff"), Value))
	{
		Surface.AlphaCutoff = Value;
	}
}
