/*
 * Copies material settings between the live FMaterialTextureData and its save record, value for
 * value and without conversion. The two functions mirror each other, so a setting added to only
 * one of them would be lost on saving or on restoring.
 */
#include "Actors/Materials/MaterialTextureData.h"

// The index comes from the caller and is not read from Data.
FMaterialSaveData FMaterialSaveData::FromTextureData(int32 InMaterialIndex, const FMaterialTextureData& Data)
{
	FMaterialSaveData Save;
	Save.MaterialIndex = InMaterialIndex;
	Save.MaterialId = Data.MaterialId;
	Save.Scale = Data.CurrentScale;
	Save.Rotation = Data.CurrentRotation;
	Save.Offset = Data.CurrentOffset;
	Save.Color = Data.CurrentColor;
	Save.MetallicFactor = Data.CurrentMetallic;
	Save.RoughnessFactor = Data.CurrentRoughness;
	// The flags travel beside their factors, and a factor is copied even when its flag is false.
	Save.bHasMetallicFactor = Data.bHasMetallicFactor;
	Save.bHasRoughnessFactor = Data.bHasRoughnessFactor;
	Save.NormalTexScale = Data.CurrentNormalTexScale;
	Save.EmissiveStrength = Data.CurrentEmissiveStrength;
	Save.EmissiveFactor = Data.CurrentEmissiveFactor;
	Save.bHasEmissiveStrength = Data.bHasEmissiveStrength;
	Save.bHasEmissiveFactor = Data.bHasEmissiveFactor;
	Save.bIsShared = Data.bIsShared;
	Save.MaterialInstanceID = Data.MaterialInstanceID;
	Save.SourceModelId = Data.SourceModelId;
	Save.SourceNodeIndex = Data.SourceNodeIndex;
	Save.SourceMaterialIndex = Data.SourceMaterialIndex;
	return Save;
}

// MaterialIndex is not applied, so the caller has to choose the Data that belongs to it. Fields of
// Data not assigned here keep their values.
void FMaterialSaveData::ApplyTo(FMaterialTextureData& Data) const
{
	Data.MaterialId = MaterialId;
	Data.CurrentScale = Scale;
	Data.CurrentRotation = Rotation;
	Data.CurrentOffset = Offset;
	Data.CurrentColor = Color;
	Data.CurrentMetallic = MetallicFactor;
	Data.CurrentRoughness = RoughnessFactor;
	Data.bHasMetallicFactor = bHasMetallicFactor;
	Data.bHasRoughnessFactor = bHasRoughnessFactor;
	Data.CurrentNormalTexScale = NormalTexScale;
	Data.CurrentEmissiveStrength = EmissiveStrength;
	Data.CurrentEmissiveFactor = EmissiveFactor;
	Data.bHasEmissiveStrength = bHasEmissiveStrength;
	Data.bHasEmissiveFactor = bHasEmissiveFactor;
	Data.bIsShared = bIsShared;
	Data.MaterialInstanceID = MaterialInstanceID;
	Data.SourceModelId = SourceModelId;
	Data.SourceNodeIndex = SourceNodeIndex;
	Data.SourceMaterialIndex = SourceMaterialIndex;
}
