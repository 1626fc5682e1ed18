#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "glTFRuntimeParser.h"
#include "glTFRuntimeAsset.generated.h"

class UMaterialInterface;
class UStaticMesh;
class UTexture2D;

namespace tinygltf
{
class Model;
}

/**
 * A loaded glTF document: its scenes and nodes in engine space, and the meshes, materials and textures made from
 * it on request. Made by UglTFRuntimeFunctionLibrary; every index it is asked for is checked.
 */
UCLASS()
class UglTFRuntimeAsset : public UObject
{
	GENERATED_BODY()

public:
	/** Parses and checks Bytes; false (and an empty asset) for anything that is not a sound glTF document. */
	bool LoadFromData(TConstArrayView<uint8> Bytes, const FglTFRuntimeConfig& InConfig, const FString& BaseDirectory = FString());

	TArray<FglTFRuntimeScene> GetScenes() const;
	TArray<FglTFRuntimeNode> GetNodes() const;
	bool GetNode(int32 NodeIndex, FglTFRuntimeNode& OutNode) const;
	bool GetNodeByName(const FString& NodeName, FglTFRuntimeNode& OutNode) const;
	int32 GetNumNodes() const;
	int32 GetNumMeshes() const;
	int32 GetNumMaterials() const;
	int32 GetNumImages() const;
	TArray<FString> GetMaterialsNames() const;

	/**
	 * A dynamic instance of the plug-in's base material (by blend mode and sidedness) carrying glTF material
	 * MaterialIndex: "baseColorFactor", "metallicFactor", "roughnessFactor", "emissiveFactor", "emissiveStrength",
	 * "normalTexScale", and per texture slot (baseColor, normal, metallicRoughness, emissive, occlusion) "<slot>Texture"
	 * with "<slot>Scale", "<slot>Rotation", "<slot>Offset" from its texture transform. Null for a bad index.
	 */
	UMaterialInterface* LoadMaterial(int32 MaterialIndex, const FglTFRuntimeMaterialsConfig& MaterialsConfig, bool bUseVertexColors);

	/** Mesh MeshIndex as a static mesh: one section per primitive, one material slot per primitive. */
	UStaticMesh* LoadStaticMesh(int32 MeshIndex, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig);

	/** Image ImageIndex decoded into a transient texture (sRGB unless bLinear); null when it cannot be decoded. */
	UTexture2D* LoadImage(int32 ImageIndex, bool bLinear = false);

	const FglTFRuntimeConfig& GetConfig() const { return Config; }

private:
	FTransform NodeTransform(int32 NodeIndex) const;
	FVector ConvertPosition(const FVector& GltfPosition) const;
	FVector ConvertDirection(const FVector& GltfDirection) const;
	UTexture2D* LoadTexture(int32 TextureIndex, bool bLinear);

	TSharedPtr<tinygltf::Model> Document;
	FglTFRuntimeConfig Config;
	/** glTF axes to engine axes (rows are the engine vectors of glTF X, Y, Z), without scale. */
	FMatrix Basis = FMatrix::Identity;
	/** Parent of each node; INDEX_NONE for roots. */
	TArray<int32> NodeParents;

	UPROPERTY(Transient)
	TMap<int32, TObjectPtr<UMaterialInterface>> MaterialsCache;
	UPROPERTY(Transient)
	TMap<int32, TObjectPtr<UMaterialInterface>> VertexColorMaterialsCache;
	UPROPERTY(Transient)
	TMap<int32, TObjectPtr<UStaticMesh>> StaticMeshesCache;
	UPROPERTY(Transient)
	TMap<int32, TObjectPtr<UTexture2D>> TexturesCache;
};
