#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "Misc/Guid.h"
#include "MaterialTextureData.generated.h"

/** The live state of one material slot: which material it shows and the values the user set on it. */
USTRUCT(BlueprintType)
struct FMaterialTextureData
{
	GENERATED_BODY()

	/** Catalog material id; empty when the slot shows a material of a source model. */
	UPROPERTY(BlueprintReadWrite, Category = "Material")
	FString MaterialId;

	UPROPERTY(BlueprintReadWrite, Category = "Material")
	FString Name;

	UPROPERTY(BlueprintReadWrite, Category = "Material")
	FLinearColor CurrentColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);

	UPROPERTY(BlueprintReadWrite, Category = "Material")
	FVector2D CurrentScale = FVector2D(1.0, 1.0);

	/** In turns: 1 is a full turn. */
	UPROPERTY(BlueprintReadWrite, Category = "Material")
	float CurrentRotation = 0.0f;

	UPROPERTY(BlueprintReadWrite, Category = "Material")
	FVector2D CurrentOffset = FVector2D(0.0, 0.0);

	UPROPERTY(BlueprintReadWrite, Category = "Material")
	float CurrentMetallic = 1.0f;

	UPROPERTY(BlueprintReadWrite, Category = "Material")
	float CurrentRoughness = 1.0f;

	UPROPERTY(BlueprintReadWrite, Category = "Material")
	float CurrentNormalTexScale = 1.0f;

	UPROPERTY(BlueprintReadWrite, Category = "Material")
	float CurrentEmissiveStrength = 1.0f;

	UPROPERTY(BlueprintReadWrite, Category = "Material")
	FLinearColor CurrentEmissiveFactor = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);

	// Without its flag a value stays in the record but is not written to the material.
	UPROPERTY(BlueprintReadWrite, Category = "Material")
	bool bHasMetallicFactor = false;

	UPROPERTY(BlueprintReadWrite, Category = "Material")
	bool bHasRoughnessFactor = false;

	UPROPERTY(BlueprintReadWrite, Category = "Material")
	bool bHasEmissiveStrength = false;

	UPROPERTY(BlueprintReadWrite, Category = "Material")
	bool bHasEmissiveFactor = false;

	/** The slot shows the same material instance as every other slot of the object with this MaterialInstanceID. */
	UPROPERTY(BlueprintReadWrite, Category = "Material")
	bool bIsShared = false;

	UPROPERTY(BlueprintReadWrite, Category = "Material")
	FGuid MaterialInstanceID = FGuid::NewGuid();

	/** The catalog model whose GLB supplied the material when MaterialId is empty. */
	UPROPERTY(BlueprintReadWrite, Category = "Material")
	FString SourceModelId;

	/** -1: the owner's default node. */
	UPROPERTY(BlueprintReadWrite, Category = "Material")
	int32 SourceNodeIndex = -1;

	/** -1: the slot's own index. */
	UPROPERTY(BlueprintReadWrite, Category = "Material")
	int32 SourceMaterialIndex = -1;
};

/** The slot records of one mesh component, by slot index. */
USTRUCT(BlueprintType)
struct FMaterialTextureMap
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadWrite, Category = "Material")
	TMap<int32, FMaterialTextureData> MaterialIndexToData;
};

/**
 * The saved form of one material slot. Every field carries the save-game flag: a writer that keeps only flagged
 * fields must not lose the metallic, roughness, normal and emissive values.
 */
USTRUCT(BlueprintType)
struct FMaterialSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	int32 MaterialIndex = -1;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FString MaterialId;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FVector2D Scale = FVector2D(1.0, 1.0);

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float Rotation = 0.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FVector2D Offset = FVector2D(0.0, 0.0);

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FLinearColor Color = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float MetallicFactor = 1.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float RoughnessFactor = 1.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	bool bHasMetallicFactor = false;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	bool bHasRoughnessFactor = false;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float NormalTexScale = 1.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float EmissiveStrength = 1.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FLinearColor EmissiveFactor = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	bool bHasEmissiveStrength = false;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	bool bHasEmissiveFactor = false;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	bool bIsShared = false;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FGuid MaterialInstanceID = FGuid::NewGuid();

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FString SourceModelId;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	int32 SourceNodeIndex = -1;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	int32 SourceMaterialIndex = -1;

	/** The saved form of a slot record; the display name is not saved. */
	static FMaterialSaveData FromTextureData(int32 InMaterialIndex, const FMaterialTextureData& Data);
	/** Data with every saved field taken from this record; its Name stays. */
	void ApplyTo(FMaterialTextureData& Data) const;
};

/** The saved slots of one mesh component. */
USTRUCT(BlueprintType)
struct FMeshMaterialSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TArray<FMaterialSaveData> MaterialData;
};
