#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "glTFRuntimeParser.h"
#include "glTFRuntimeAsset.generated.h"

class UMaterialInterface;
class UStaticMesh;
class UTexture2D;

struct FglTFRuntimeImageData;
struct FglTFRuntimeMeshData;
struct FglTFRuntimeMeshRequest;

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

	/**
	 * The parse and checks of LoadFromData alone, on any thread: the document, or null with the reason. Optional
	 * extensions the document uses and the loader leaves aside are named in OutIgnoredExtensions.
	 */
	static TSharedPtr<tinygltf::Model> ParseDocument(TConstArrayView<uint8> Bytes, const FglTFRuntimeConfig& InConfig, const FString& BaseDirectory, FString& OutError,
													 TArray<FString>& OutIgnoredExtensions);
	/** Takes a document ParseDocument made; game thread. */
	void InitFromDocument(TSharedPtr<tinygltf::Model> InDocument, const FglTFRuntimeConfig& InConfig, const TArray<FString>& IgnoredExtensions);

	TArray<FglTFRuntimeScene> GetScenes() const;
	/** The scene the file names as its default, else scene 0; INDEX_NONE for a file without scenes. */
	int32 GetDefaultSceneIndex() const;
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
	 * with "<slot>Scale", "<slot>Rotation" (radians, as the texture transform stores it), "<slot>Offset" from its
	 * texture transform and "<slot>TexCoord", the mesh UV channel it reads (see LoadStaticMesh). A
	 * specular-glossiness material arrives converted to these. Null for a bad index.
	 */
	UMaterialInterface* LoadMaterial(int32 MaterialIndex, const FglTFRuntimeMaterialsConfig& MaterialsConfig, bool bUseVertexColors);

	/**
	 * Mesh MeshIndex as a static mesh: one section and one material slot per triangle primitive (points and lines are
	 * skipped and logged). Flat normals where a primitive has none, tangents where its material has a normal map.
	 * UV channel 0 holds the set the base colour texture reads, and that set's channel holds set 0.
	 */
	UStaticMesh* LoadStaticMesh(int32 MeshIndex, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig);

	/**
	 * The mesh of node NodeIndex placed as the file means under the node's component transform: a skinned mesh posed
	 * by its joints (the node's own transform ignored, as glTF says), and whatever of the node's world matrix the
	 * component transforms cannot hold (shear from a non-uniform scale above a rotation) baked into the vertices.
	 * The shared LoadStaticMesh mesh when nothing needs baking. Null for a node without a mesh.
	 */
	UStaticMesh* LoadStaticMeshForNode(int32 NodeIndex, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig);

	/** The EXT_mesh_gpu_instancing copies of a node, each relative to the node; empty for a node without. */
	TArray<FTransform> GetNodeInstances(int32 NodeIndex) const;

	/**
	 * Builds the meshes of these nodes (with their collision) and decodes the images their materials use on the
	 * worker pool, then runs OnReady on the game thread; the LoadStaticMeshForNode and LoadMaterial calls that follow
	 * take the prepared data instead of doing the work. OnReady does not run when the asset is gone by then.
	 */
	void PrepareNodesAsync(const TArray<int32>& NodeIndices, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig, TFunction<void()> OnReady);

	/** The work of PrepareNodesAsync shared between the worker pool and the calling thread, done when it returns. */
	void PrepareNodes(const TArray<int32>& NodeIndices, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig);

	/** Image ImageIndex decoded into a transient texture (sRGB unless bLinear); null when it cannot be decoded. */
	UTexture2D* LoadImage(int32 ImageIndex, bool bLinear = false);

	const FglTFRuntimeConfig& GetConfig() const { return Config; }

private:
	FTransform NodeTransform(int32 NodeIndex) const;
	/** The node's local matrix in engine space (translation in engine units). */
	FMatrix NodeLocalMatrix(int32 NodeIndex) const;
	/** What the node's component ends up with: its transform composed with its parents' as components compose them. */
	FTransform NodeComposedTransform(int32 NodeIndex) const;
	/** The node's world matrix in engine space, as the file means it. */
	FMatrix NodeWorldMatrix(int32 NodeIndex) const;
	bool MakeMeshRequest(int32 NodeIndex, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig, FglTFRuntimeMeshRequest& OutRequest) const;
	/** The meshes of these nodes and the images their materials use that are neither made nor prepared yet. */
	void CollectPreparation(const TArray<int32>& NodeIndices, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig, TArray<FglTFRuntimeMeshRequest>& OutMeshes,
							TArray<int32>& OutImages) const;
	UStaticMesh* MakeStaticMesh(const FglTFRuntimeMeshRequest& Request, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig);
	UTexture2D* LoadTexture(int32 TextureIndex, bool bLinear);
	/** A metallic-roughness texture made from a specular-glossiness texture's glossiness. */
	UTexture2D* LoadRoughnessFromGlossiness(int32 TextureIndex, float GlossinessFactor);
	bool TakeImage(int32 ImageIndex, FglTFRuntimeImageData& Out);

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
	/** Meshes by request key: the mesh index for shared meshes, a key of the node for meshes made for one node. */
	UPROPERTY(Transient)
	TMap<int64, TObjectPtr<UStaticMesh>> StaticMeshesCache;
	/** Work done on the worker pool, waiting to be taken by the calls that need it. */
	TMap<int64, TSharedPtr<FglTFRuntimeMeshData>> PreparedMeshes;
	TMap<int32, TSharedPtr<FglTFRuntimeImageData>> PreparedImages;
	/** Counts the documents taken, so that work prepared for an earlier one is dropped. */
	int32 DocumentGeneration = 0;
	UPROPERTY(Transient)
	TMap<int32, TObjectPtr<UTexture2D>> TexturesCache;
};
