#pragma once

#include "CoreMinimal.h"
#include "ModelItemData.generated.h"

/** The company an item belongs to. */
USTRUCT(BlueprintType)
struct FCompanyData
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	FString Name;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	FString Code;
};

/** The catalog materials offered for one material slot of one glTF node. */
USTRUCT(BlueprintType)
struct FNodeMaterialOptions
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	int32 NodeIndex = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	int32 MaterialIndex = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	TArray<FString> MaterialIds;
};

/**
 * One catalog or local item, as the web service describes it and as its "metadata.json" stores it: the JSON
 * member names are the field names with a lower-case first letter ("gltfLink", "physicalSizeXCm").
 */
USTRUCT(BlueprintType)
struct FModelItemData
{
	GENERATED_BODY()

	/** Records written by the store carry 1; a stored record below 1 is outdated and rewritten on the next sync. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	int32 MetadataVersion = 0;

	/** The service's id as text, or "LOCAL_" / "LOCALMAT_" and the rest for local models and materials. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	FString Id;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	FString Name;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	FString GltfLink;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	FString Thumbnail;

	/** The service's change stamp; only ever compared for equality, ignoring case. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	FString UpdatedAt;

	/** "floor", "wall", "ceiling", "niche", or a door or window kind such as "door:double_door". */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	FString SnapTo;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	FString Type;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	FString Category;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	float Price = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	float PhysicalSizeXCm = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	float PhysicalSizeYCm = 0.0f;

	/** Copied onto the placed actor. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	TArray<FName> Tags;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	bool Favorite = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	FCompanyData Company;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Item")
	TArray<FNodeMaterialOptions> Variants;
};
