// Vertex data as files pack it (interleaved, quantised, sparse, 8-bit indices) reaches the static mesh the same
// whichever way it is converted, and work prepared on every core gives what building on request gives.

#include "CoreMinimal.h"
#include "Collision/CollisionTriangleMesh.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "EngineTestHarness.h"
#include "IImageWrapperModule.h"
#include "Materials/MaterialInterface.h"
#include "TestGlbCorpus.h"
#include "glTFRuntimeAsset.h"
#include "glTFRuntimeFunctionLibrary.h"

#include <gtest/gtest.h>

namespace
{
FEngineTestOptions EmptyProject()
{
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(ENGINE_EMPTY_PROJECT_DIR);
	return Options;
}

TArray<uint8> ToArray(const std::vector<uint8_t>& Bytes)
{
	TArray<uint8> Result;
	Result.Append(Bytes.data(), int32(Bytes.size()));
	return Result;
}

// Writes the raw bytes of Value at offset At. The buffer must already hold At + sizeof(T) bytes,
// as nothing is resized or checked; memcpy also spares any demand on the alignment of the offset.
// Numbers land in the host's byte order, and glTF wants little-endian.
template <typename T>
void Put(std::vector<uint8_t>& Bytes, size_t At, const T& Value)
{
	std::memcpy(Bytes.data() + At, &Value, sizeof(T));
}

/**
 * Two nodes: a normal-mapped, vertex-coloured quad whose vertices are interleaved in 32-byte strides (float
 * positions, byte normals and tangents, 16-bit UVs, float second UVs) with 8-bit indices and one position moved by
 * a sparse entry; and a triangle with positions only.
 */
FTestGlb MakePackedGlb()
{
	FTestGlb Glb = TestEmptyGlb();
	const float Positions[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0.5f, 1}, {0, 0, 1}};
	// Each 32-byte vertex holds its position at 0, normal at 12, tangent at 16, first UV at 20 and
	// second UV at 24. The normal has only three bytes, so byte 15 keeps the zero filled in here
	// and the tangent starts on a multiple of four.
	std::vector<uint8_t> Vertices(4 * 32, 0);
	for (int Vertex = 0; Vertex < 4; ++Vertex)
	{
		const size_t At = size_t(Vertex) * 32;
		for (int Axis = 0; Axis < 3; ++Axis)
		{
			Put(Vertices, At + size_t(Axis) * 4, Positions[Vertex][Axis]);
		}
		// A normalised signed byte is divided by 127, so these are exactly +1 and -1. Even
		// vertices point down glTF Y and odd ones up, which makes a normal read from a
		// neighbouring vertex show.
		const int8_t Normal[3] = {0, int8_t(Vertex % 2 ? 127 : -127), 0};
		const int8_t Tangent[4] = {127, 0, 0, int8_t(Vertex == 3 ? -127 : 127)};
		std::memcpy(Vertices.data() + At + 12, Normal, 3);
		std::memcpy(Vertices.data() + At + 16, Tangent, 4);
		// U runs 0, 20000, 40000, 60000 and V 65535, 55535, 45535, 35535. They all fit 16 bits
		// unsigned, and those above 32767 would turn negative if read as signed.
		Put(Vertices, At + 20, uint16_t(Vertex * 20000));
		Put(Vertices, At + 22, uint16_t(65535 - Vertex * 10000));
		Put(Vertices, At + 24, 0.25f * float(Vertex));
		Put(Vertices, At + 28, -0.5f * float(Vertex));
	}
	const int View = Glb.AddView(Vertices.data(), Vertices.size());
	Glb.Json["bufferViews"][View]["byteStride"] = 32;
	const int Position = TestAccessor(Glb, View, 5126, 4, "VEC3");
	Glb.Json["accessors"][Position]["min"] = {0, 0, 0};
	// The bounds describe the positions after the sparse replacement: the highest Y in the vertex
	// buffer is 0.5, and the 2 comes from the sparse value for vertex 1.
	Glb.Json["accessors"][Position]["max"] = {1, 2, 1};
	// With a count of 1 and component type 5121, an unsigned byte, just the first byte is read:
	// vertex 1. The other three are padding.
	const uint8_t SparseIndex[4] = {1, 0, 0, 0};
	const float SparseValue[3] = {1, 2, 0};
	const int SparseIndices = Glb.AddView(SparseIndex, 4);
	const int SparseValues = Glb.AddView(SparseValue, sizeof(SparseValue));
	Glb.Json["accessors"][Position]["sparse"] = {{"count", 1}, {"indices", {{"bufferView", SparseIndices}, {"componentType", 5121}}}, {"values", {{"bufferView", SparseValues}}}};
	auto Attribute = [&](int Offset, int ComponentType, const char* Type, bool bNormalized)
	{
		const int Accessor = TestAccessor(Glb, View, ComponentType, 4, Type, bNormalized);
		Glb.Json["accessors"][Accessor]["byteOffset"] = Offset;
		return Accessor;
	};
	const int Normal = Attribute(12, 5120, "VEC3", true);
	const int Tangent = Attribute(16, 5120, "VEC4", true);
	const int Uv0 = Attribute(20, 5123, "VEC2", true);
	const int Uv1 = Attribute(24, 5126, "VEC2", false);
	const uint8_t Colors[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 40, 80, 120, 160};
	const int Color = TestAccessor(Glb, Glb.AddView(Colors, sizeof(Colors)), 5121, 4, "VEC4", true);
	const uint8_t Indices[6] = {0, 1, 2, 0, 2, 3};
	const int Index = TestAccessor(Glb, Glb.AddView(Indices, sizeof(Indices)), 5121, 6, "SCALAR");

	const std::vector<float> Triangle = {0, 0, 0, 0, 1, 0, 0, 0, 1};
	const int TrianglePosition = TestAccessor(Glb, Glb.AddView(Triangle.data(), Triangle.size() * 4), 5126, 3, "VEC3");
	Glb.Json["accessors"][TrianglePosition]["min"] = TestBounds(Triangle, false);
	Glb.Json["accessors"][TrianglePosition]["max"] = TestBounds(Triangle, true);

	// An 8 by 4 RGBA image takes 8 * 4 * 4 = 128 bytes. Its sides differ, so a swap of width and
	// height shows in the size checks of the last test.
	TArray<uint8> Texels;
	Texels.Init(200, 8 * 4 * 4);
	TArray<uint8> Png;
	IImageWrapperModule::Get().CompressImage(Png, EImageFormat::PNG, Texels.GetData(), Texels.Num(), 8, 4, ERGBFormat::RGBA, 8);
	Glb.Json["images"] = nlohmann::json::array({{{"bufferView", Glb.AddView(Png.GetData(), size_t(Png.Num()))}, {"mimeType", "image/png"}}});
	// json::array is spelled out because nlohmann reads a braced list of string-and-value pairs as
	// an object, and glTF needs an array of objects here.
	Glb.Json["textures"] = nlohmann::json::array({{{"source", 0}}});
	// Both slots use the same texture but different UV sets: base colour falls back to set 0, as
	// it gives no texCoord, and the normal map asks for set 1. The mesh therefore needs both sets.
	Glb.Json["materials"] = nlohmann::json::array({{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}, {"normalTexture", {{"index", 0}, {"texCoord", 1}}}}});
	// Core glTF allows only floats for normals and tangents. The byte versions used here need this
	// extension, and listing it as required obliges a loader that lacks it to reject the file.
	Glb.Json["extensionsUsed"] = {"KHR_mesh_quantization"};
	Glb.Json["extensionsRequired"] = {"KHR_mesh_quantization"};
	Glb.Json["meshes"].push_back({{"primitives",
								   nlohmann::json::array({{{"attributes", {{"POSITION", Position}, {"NORMAL", Normal}, {"TANGENT", Tangent}, {"TEXCOORD_0", Uv0}, {"TEXCOORD_1", Uv1}, {"COLOR_0", Color}}},
														   {"indices", Index},
														   {"material", 0}}})}});
	Glb.Json["meshes"].push_back({{"primitives", nlohmann::json::array({{{"attributes", {{"POSITION", TrianglePosition}}}}})}});
	Glb.Json["nodes"] = nlohmann::json::array({{{"mesh", 0}}, {{"mesh", 1}, {"translation", {2, 0, 0}}}});
	Glb.Json["scenes"] = nlohmann::json::array({{{"nodes", {0, 1}}}});
	return Glb;
}

/** The quad's vertices in engine space: glTF X, Y, Z become engine X, Z, Y, in centimetres. */
FglTFRuntimeConfig YForward()
{
	FglTFRuntimeConfig Config;
	Config.TransformBaseType = EglTFRuntimeTransformBaseType::YForward;
	return Config;
}

/** The same axes given as a matrix that is not a pure swap of axes (one entry a hair off zero). */
FglTFRuntimeConfig NearlyYForward()
{
	FglTFRuntimeConfig Config;
	Config.TransformBaseType = EglTFRuntimeTransformBaseType::Matrix;
	Config.BaseMatrix = FMatrix::Identity;
	Config.BaseMatrix.M[1][1] = 0.0;
	Config.BaseMatrix.M[1][2] = 1.0;
	Config.BaseMatrix.M[2][2] = 0.0;
	Config.BaseMatrix.M[2][1] = 1.0;
	// This fits a double but not a float. For X = 1 it adds 1e-300 to engine Y, which is 0 once
	// stored as a float, so the mesh is unchanged while a test for an exact swap of axes fails.
	Config.BaseMatrix.M[0][1] = 1e-300;
	return Config;
}

// Compares LOD 0 of both meshes; materials and collision are left to the caller. A failed ASSERT
// returns from this function alone, so the calling test goes on. What labels the messages.
void ExpectSameVertices(const UStaticMesh* Actual, const UStaticMesh* Expected, const char* What)
{
	ASSERT_NE(Actual, nullptr) << What;
	ASSERT_NE(Expected, nullptr) << What;
	const FStaticMeshLODResources& A = Actual->GetRenderData()->LODResources[0];
	const FStaticMeshLODResources& B = Expected->GetRenderData()->LODResources[0];
	// The loop below indexes both meshes by the vertex count of A, so unequal counts have to stop
	// here.
	ASSERT_EQ(A.GetNumVertices(), B.GetNumVertices()) << What;
	EXPECT_EQ(A.IndexBuffer.Indices, B.IndexBuffer.Indices) << What;
	const FStaticMeshVertexBuffer& AV = A.VertexBuffers.StaticMeshVertexBuffer;
	const FStaticMeshVertexBuffer& BV = B.VertexBuffers.StaticMeshVertexBuffer;
	ASSERT_EQ(AV.GetNumTexCoords(), BV.GetNumTexCoords()) << What;
	EXPECT_EQ(A.VertexBuffers.ColorVertexBuffer, B.VertexBuffers.ColorVertexBuffer) << What;
	for (int32 Vertex = 0; Vertex < A.GetNumVertices(); ++Vertex)
	{
		EXPECT_TRUE(A.VertexBuffers.PositionVertexBuffer.Positions[Vertex].Equals(B.VertexBuffers.PositionVertexBuffer.Positions[Vertex], 1e-4f)) << What << " vertex " << Vertex;
		EXPECT_TRUE(AV.VertexTangentZ(Vertex).Equals(BV.VertexTangentZ(Vertex), 1e-5f)) << What << " normal " << Vertex;
		EXPECT_TRUE(AV.VertexTangentX(Vertex).Equals(BV.VertexTangentX(Vertex), 1e-5f)) << What << " tangent " << Vertex;
		EXPECT_TRUE(AV.VertexTangentY(Vertex).Equals(BV.VertexTangentY(Vertex), 1e-5f)) << What << " bitangent " << Vertex;
		for (uint32 Channel = 0; Channel < AV.GetNumTexCoords(); ++Channel)
		{
			EXPECT_TRUE(AV.GetVertexUV(Vertex, Channel).Equals(BV.GetVertexUV(Vertex, Channel), 1e-6f)) << What << " UV " << Channel << " of " << Vertex;
		}
	}
}
} // namespace

TEST(glTFVertexPath, PackedVerticesArriveAsTheFileMeansThem)
{
	FEngineTestHarness Harness(EmptyProject());
	UglTFRuntimeAsset* Asset = UglTFRuntimeFunctionLibrary::glTFLoadAssetFromData(ToArray(MakePackedGlb().Build()), YForward());
	ASSERT_NE(Asset, nullptr);
	UStaticMesh* Quad = Asset->LoadStaticMesh(0, FglTFRuntimeStaticMeshConfig());
	ASSERT_NE(Quad, nullptr);
	const FStaticMeshLODResources& LOD = Quad->GetRenderData()->LODResources[0];
	ASSERT_EQ(LOD.GetNumVertices(), 4);
	const FStaticMeshVertexBuffer& Attributes = LOD.VertexBuffers.StaticMeshVertexBuffer;
	// Expected values in engine space. Vertex 2, for example, is stored as (1, 0.5, 1); swapping Y
	// and Z and scaling metres to centimetres gives (100, 100, 50).
	struct FVertexCase
	{
		FVector3f Position;
		FVector3f Normal;
		FVector2f UV0;
		FVector2f UV1;
	};
	// Vertex 1 comes from the sparse entry; UV set 1 (the normal map's) is channel 1, set 0 channel 0.
	const FVertexCase Cases[] = {
		{FVector3f(0, 0, 0), FVector3f(0, 0, -1), FVector2f(0, 1), FVector2f(0, 0)},
		{FVector3f(100, 0, 200), FVector3f(0, 0, 1), FVector2f(20000.0f / 65535, 55535.0f / 65535), FVector2f(0.25f, -0.5f)},
		{FVector3f(100, 100, 50), FVector3f(0, 0, -1), FVector2f(40000.0f / 65535, 45535.0f / 65535), FVector2f(0.5f, -1.0f)},
		{FVector3f(0, 100, 0), FVector3f(0, 0, 1), FVector2f(60000.0f / 65535, 35535.0f / 65535), FVector2f(0.75f, -1.5f)},
	};
	for (int32 Vertex = 0; Vertex < 4; ++Vertex)
	{
		const FVertexCase& Case = Cases[Vertex];
		EXPECT_TRUE(LOD.VertexBuffers.PositionVertexBuffer.Positions[Vertex].Equals(Case.Position, 1e-4f)) << Vertex;
		EXPECT_TRUE(Attributes.VertexTangentZ(Vertex).Equals(Case.Normal, 1e-5f)) << Vertex;
		EXPECT_TRUE(Attributes.VertexTangentX(Vertex).Equals(FVector3f(1, 0, 0), 1e-5f)) << Vertex;
		// V keeps the file's direction: vertex 1 stores 55535 and 55535 / 65535 is expected, not
		// one minus it.
		EXPECT_TRUE(Attributes.GetVertexUV(Vertex, 0).Equals(Case.UV0, 1e-6f)) << Vertex;
		EXPECT_TRUE(Attributes.GetVertexUV(Vertex, 1).Equals(Case.UV1, 1e-6f)) << Vertex;
	}
	// The mirroring axis change turns the triangles over, and the bitangent sign with them.
	EXPECT_EQ(LOD.IndexBuffer.Indices, TArray<uint32>({0, 2, 1, 0, 3, 2}));
	// The stored w values are 1, 1, 1 and -1 after normalising, and each comes out negated.
	EXPECT_EQ(Attributes.BinormalSign, TArray<float>({-1.0f, -1.0f, -1.0f, 1.0f}));
	// ToFColor(true) applies the sRGB curve to red, green and blue but not to alpha. Channels of 0
	// and 1 are unchanged by the curve, so vertex 1 should give back its stored bytes 0, 255, 0,
	// 128.
	EXPECT_EQ(LOD.VertexBuffers.ColorVertexBuffer[1], FLinearColor(0, 1, 0, 128.0f / 255).ToFColor(true));
	// Collision was not asked for, so none was built.
	EXPECT_EQ(Quad->GetCollisionTriangleMesh()->NumTriangles(), 0);
	FglTFRuntimeStaticMeshConfig Colliding;
	Colliding.bBuildComplexCollision = true;
	EXPECT_EQ(Asset->LoadStaticMeshForNode(1, Colliding)->GetCollisionTriangleMesh()->NumTriangles(), 1);
}

TEST(glTFVertexPath, AxisSwapsAndGeneralAxesGiveTheSameMesh)
{
	FEngineTestHarness Harness(EmptyProject());
	const TArray<uint8> Bytes = ToArray(MakePackedGlb().Build());
	UglTFRuntimeAsset* Swapped = UglTFRuntimeFunctionLibrary::glTFLoadAssetFromData(Bytes, YForward());
	UglTFRuntimeAsset* General = UglTFRuntimeFunctionLibrary::glTFLoadAssetFromData(Bytes, NearlyYForward());
	ASSERT_NE(Swapped, nullptr);
	ASSERT_NE(General, nullptr);
	for (int32 Mesh = 0; Mesh < 2; ++Mesh)
	{
		const FString What = FString::Printf(TEXT("mesh %d"), Mesh);
		ExpectSameVertices(Swapped->LoadStaticMesh(Mesh, FglTFRuntimeStaticMeshConfig()), General->LoadStaticMesh(Mesh, FglTFRuntimeStaticMeshConfig()), TCHAR_TO_UTF8(*What));
	}
}

TEST(glTFVertexPath, NodesPreparedOnEveryCoreMatchTheOnesBuiltOnRequest)
{
	FEngineTestHarness Harness(EmptyProject());
	const TArray<uint8> Bytes = ToArray(MakePackedGlb().Build());
	UglTFRuntimeAsset* Prepared = UglTFRuntimeFunctionLibrary::glTFLoadAssetFromData(Bytes, YForward());
	// This second asset never gets a PrepareNodes call, so its meshes are built in
	// LoadStaticMeshForNode and serve as the reference.
	UglTFRuntimeAsset* OnRequest = UglTFRuntimeFunctionLibrary::glTFLoadAssetFromData(Bytes, YForward());
	ASSERT_NE(Prepared, nullptr);
	ASSERT_NE(OnRequest, nullptr);
	FglTFRuntimeStaticMeshConfig Config;
	// Collision is on so that the prepared triangles are compared as well. The same Config goes to
	// preparing and to loading.
	Config.bBuildComplexCollision = true;
	Prepared->PrepareNodes({0, 1}, Config);
	// Asking again finds the work done and starts none.
	Prepared->PrepareNodes({0, 1}, Config);
	for (int32 Node = 0; Node < 2; ++Node)
	{
		UStaticMesh* Mesh = Prepared->LoadStaticMeshForNode(Node, Config);
		UStaticMesh* Expected = OnRequest->LoadStaticMeshForNode(Node, Config);
		const FString What = FString::Printf(TEXT("node %d"), Node);
		ExpectSameVertices(Mesh, Expected, TCHAR_TO_UTF8(*What));
		// The helper's own null check ends just the helper, so Mesh is checked again before it is
		// used.
		ASSERT_NE(Mesh, nullptr);
		EXPECT_EQ(Mesh->GetCollisionTriangleMesh()->NumTriangles(), Expected->GetCollisionTriangleMesh()->NumTriangles()) << What;
	}
	UTexture* Texture = nullptr;
	ASSERT_TRUE(Prepared->LoadStaticMeshForNode(0, Config)->GetMaterial(0)->GetTextureParameterValue(FHashedMaterialParameterInfo(FName(TEXT("baseColorTexture"))), Texture));
	ASSERT_NE(Cast<UTexture2D>(Texture), nullptr);
	EXPECT_EQ(Cast<UTexture2D>(Texture)->GetSizeX(), 8);
	EXPECT_EQ(Cast<UTexture2D>(Texture)->GetSizeY(), 4);
}
