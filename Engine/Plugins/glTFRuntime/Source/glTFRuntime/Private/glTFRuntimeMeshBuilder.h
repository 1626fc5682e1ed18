#pragma once

#include "CoreMinimal.h"
#include "Engine/StaticMesh.h"
#include "TextureResource.h"

#include <tiny_gltf.h>

/** What one static mesh is built from: a glTF mesh, and what is done to its vertices before the node's transform. */
struct FglTFRuntimeMeshRequest
{
	int32 MeshIndex = INDEX_NONE;
	/** The node the mesh is made for when something of that node is baked in; INDEX_NONE when the mesh is shared. */
	int32 NodeIndex = INDEX_NONE;
	/** Engine-space matrix applied to each vertex after the axis change: the part of the placement no transform holds. */
	FMatrix VertexMatrix = FMatrix::Identity;
	bool bHasVertexMatrix = false;
	/** The skin whose joints pose the vertices first, in the scene's glTF space; INDEX_NONE for none. */
	int32 SkinIndex = INDEX_NONE;
	bool bEnableCollision = false;

	/** Key in the asset's caches: the mesh index for a shared mesh, a key of the node otherwise. */
	int64 CacheKey() const { return NodeIndex == INDEX_NONE ? int64(MeshIndex) : -1 - int64(NodeIndex); }
};

/** A mesh built away from the game thread: the vertex data, its material per section, and the prepared LOD. */
struct FglTFRuntimeMeshData
{
	FStaticMeshBuildData Data;
	/** glTF material of each section; INDEX_NONE for none. */
	TArray<int32> SectionMaterials;
	bool bAnyColors = false;
	/** Things skipped, to be logged on the game thread. */
	TArray<FString> Warnings;
	/** Why nothing could be built; empty on success. */
	FString Error;
	FStaticMeshPreparedBuild Prepared;
};

/** An image decoded to BGRA texels, or (made ready on a worker) already in the texture's own store. */
struct FglTFRuntimeImageData
{
	TArray<uint8> BGRA;
	int32 Width = 0;
	int32 Height = 0;
	TSharedPtr<FTexturePlatformData> PlatformData;

	/** Moves the texels into PlatformData, so that the game thread only hands them to a texture. */
	void MakePlatformData();
	/** The texels, wherever they are held. */
	TArray<uint8> TakeTexels();
};

/**
 * Turns glTF meshes and images of a checked document into engine data. It holds the document and the axis change
 * by value and touches no object, so copies of it work on the worker pool while the game thread goes on.
 */
class FglTFRuntimeMeshBuilder
{
public:
	FglTFRuntimeMeshBuilder() = default;
	FglTFRuntimeMeshBuilder(TSharedPtr<const tinygltf::Model> InDocument, const FMatrix& InBasis, float InSceneScale);

	/** Vertices in engine space (centimetres), one section per drawable primitive; false with Out.Error set. */
	bool Build(const FglTFRuntimeMeshRequest& Request, FglTFRuntimeMeshData& Out) const;
	/** Build, then the LOD and its collision prepared as the static mesh will take them. */
	bool BuildAndPrepare(const FglTFRuntimeMeshRequest& Request, FglTFRuntimeMeshData& Out) const;
	/** Image ImageIndex (PNG, JPEG, HDR or WebP) as BGRA; false when it cannot be decoded. */
	bool DecodeImage(int32 ImageIndex, FglTFRuntimeImageData& Out) const;

	/** False, with the reason, when a vertex position would be infinite or not a number once scaled to engine units. */
	static bool CheckPositionsFit(const tinygltf::Model& Model, double SceneScale, FString& OutError);

	/** glTF's column-major local matrix, as the engine's row-vector matrix (the same sixteen numbers in order). */
	static FMatrix NodeMatrix(const tinygltf::Node& Node);
	/** A node's matrix in the scene's glTF space (its parents' applied). */
	static FMatrix NodeWorldMatrix(const tinygltf::Model& Model, const TArray<int32>& Parents, int32 NodeIndex);

	/** The UV set a texture reference reads: its texCoord, or the texture transform's override. */
	static int32 TexCoordOf(int TexCoord, const tinygltf::ExtensionMap& Extensions);
	/** The UV set of a material's base colour texture, which the built mesh puts in channel 0; 0 without one. */
	static int32 BaseColorTexCoord(const tinygltf::Model& Model, int32 MaterialIndex);
	/** The mesh channel holding UV set TexCoord: sets 0 and the base colour's swap places. */
	static int32 ChannelOfTexCoord(int32 TexCoord, int32 BaseColorSet);

	/** An accessor's elements as doubles, Components per element (missing components 0); sparse values applied. */
	static bool ReadAccessor(const tinygltf::Model& Model, int32 AccessorIndex, int32 Components, TArray<double>& Out);

private:
	FVector ConvertDirection(const FVector& GltfDirection) const;
	/** A glTF vector in engine axes when the axis change is a swizzle. */
	FVector Swizzle(const float* Value) const;
	/**
	 * One primitive without skin or baked placement that has readable normals (and tangents where they are needed),
	 * appended to Out.Data straight from the accessors; false when a position overflows.
	 */
	bool BuildPrimitiveSwizzled(const tinygltf::Primitive& Primitive, int32 BaseColorSet, int32 UVChannels, bool bAnyTangents, bool bFlipWinding, FglTFRuntimeMeshData& Out,
								TArray<float>& Floats, TArray<double>& Values) const;
	static void ReserveVertices(const tinygltf::Model& Model, const tinygltf::Mesh& Mesh, FStaticMeshBuildData& Data);
	/** The triangles of one primitive (vertices from Base on) as the next section. */
	static void AppendSection(FStaticMeshBuildData& Data, FglTFRuntimeMeshData& Out, const TArray<uint32>& Triangles, uint32 Base, int32 Material, bool bEnableCollision);

	TSharedPtr<const tinygltf::Model> Document;
	FMatrix Basis = FMatrix::Identity;
	double SceneScale = 100.0;
	/** Set when Basis only swaps and mirrors axes: engine axis i is AxisSigns[i] times glTF axis AxisSources[i]. */
	bool bAxisSwizzle = false;
	int32 AxisSources[3] = {0, 1, 2};
	double AxisSigns[3] = {1.0, 1.0, 1.0};
};
