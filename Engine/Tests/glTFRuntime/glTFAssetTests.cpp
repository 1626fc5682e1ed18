/*
 * Loads models through the function library, mostly the sample one, and checks what the asset
 * returns: scenes and nodes, converted transforms, materials, meshes and the refusal of files that
 * are not models. Expected numbers come from the values in MakeSampleGlb, so a change there has to
 * be followed here. The fixture supplies the engine each test runs in, and each test loads its own
 * asset, so cached objects of one test are not expected in another.
 */
#include "CoreMinimal.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "EngineTestHarness.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "TestGlbWriter.h"
#include "glTFRuntimeAsset.h"
#include "glTFRuntimeFunctionLibrary.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <gtest/gtest.h>

namespace
{
TArray<uint8> ToArray(const std::vector<uint8_t>& Bytes)
{
	TArray<uint8> Result;
	Result.Append(Bytes.data(), int32(Bytes.size()));
	return Result;
}

UglTFRuntimeAsset* LoadSample(const FglTFRuntimeConfig& Config = FglTFRuntimeConfig())
{
	// The sample is built and loaded again on each call, so two calls do not return an asset that
	// the caller has already changed or filled.
	return UglTFRuntimeFunctionLibrary::glTFLoadAssetFromData(ToArray(MakeSampleGlb().Build()), Config);
}

void ExpectNear(const FVector& Actual, const FVector& Expected, const char* What)
{
	EXPECT_NEAR(Actual.X, Expected.X, 1e-3) << What;
	EXPECT_NEAR(Actual.Y, Expected.Y, 1e-3) << What;
	EXPECT_NEAR(Actual.Z, Expected.Z, 1e-3) << What;
}

FEngineTestOptions FixtureProject()
{
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(ENGINE_EMPTY_PROJECT_DIR);
	return Options;
}

class glTFAssetTest : public ::testing::Test
{
protected:
	// GoogleTest creates a new fixture object for each test, so the harness is up before the test
	// body runs and is torn down after it.
	FEngineTestHarness Harness{FixtureProject()};
};
} // namespace

TEST_F(glTFAssetTest, ScenesAndNodesKeepTheDocumentsHierarchyAndNames)
{
	UglTFRuntimeAsset* Asset = LoadSample();
	ASSERT_NE(Asset, nullptr);
	const TArray<FglTFRuntimeScene> Scenes = Asset->GetScenes();
	ASSERT_EQ(Scenes.Num(), 1);
	EXPECT_EQ(Scenes[0].RootNodesIndices, TArray<int32>({0}));
	FglTFRuntimeNode Chair;
	FglTFRuntimeNode Seat;
	ASSERT_TRUE(Asset->GetNode(0, Chair));
	ASSERT_TRUE(Asset->GetNodeByName(TEXT("Seat"), Seat));
	EXPECT_EQ(Chair.Name, TEXT("Chair"));
	EXPECT_EQ(Chair.ChildrenIndices, TArray<int32>({1, 2}));
	EXPECT_EQ(Chair.MeshIndex, INDEX_NONE);
	EXPECT_EQ(Seat.Index, 1);
	EXPECT_EQ(Seat.ParentIndex, 0);
	EXPECT_EQ(Seat.MeshIndex, 0);
	FglTFRuntimeNode Missing;
	// The sample has nodes 0 to 2, so 3 is the first index past the end and -1 lies just below the
	// range.
	EXPECT_FALSE(Asset->GetNode(3, Missing));
	EXPECT_FALSE(Asset->GetNode(-1, Missing));
	EXPECT_EQ(Asset->GetMaterialsNames(), TArray<FString>({TEXT("Fabric")}));
}

TEST_F(glTFAssetTest, NodeTransformsLandWhereTheConfigurationSays)
{
	// glTF point (1, 0, 0) of node "Back" ends at glTF (0, 2.5, -0.5) in its parent: scale, rotate 90 deg about Z, move.
	struct FCase
	{
		const char* Name;
		EglTFRuntimeTransformBaseType Base;
		FRotator BaseRotation;
		FVector SeatLocation;
		FVector BackPoint;
		FVector ChairRotated;
	};
	// In centimetres, the default axes turn glTF (x, y, z) into (100z, -100x, 100y), and Y forward
	// into (100x, 100z, 100y). The point (0, 2.5, -0.5) therefore becomes (-50, 0, 250) or (0,
	// -50, 250).
	const FCase Cases[] = {
		{"default: front along +X", EglTFRuntimeTransformBaseType::Default, FRotator::ZeroRotator, FVector(0, -100, 0), FVector(-50, 0, 250), FVector(1, 0, 0)},
		{"Y forward", EglTFRuntimeTransformBaseType::YForward, FRotator::ZeroRotator, FVector(100, 0, 0), FVector(0, -50, 250), FVector(1, 0, 0)},
		{"Y forward, yaw 90 on the roots", EglTFRuntimeTransformBaseType::YForward, FRotator(0, 90, 0), FVector(100, 0, 0), FVector(0, -50, 250), FVector(0, 1, 0)},
	};
	for (const FCase& Case : Cases)
	{
		FglTFRuntimeConfig Config;
		Config.TransformBaseType = Case.Base;
		// The base transform is expected on root nodes only. Node transforms are relative to the
		// parent, so in the yaw case Seat and Back keep their values and only Chair turns (1, 0,
		// 0) into (0, 1, 0).
		Config.BaseTransform = FTransform(Case.BaseRotation);
		UglTFRuntimeAsset* Asset = LoadSample(Config);
		ASSERT_NE(Asset, nullptr) << Case.Name;
		FglTFRuntimeNode Chair, Seat, Back;
		ASSERT_TRUE(Asset->GetNode(0, Chair) && Asset->GetNode(1, Seat) && Asset->GetNode(2, Back));
		ExpectNear(Seat.Transform.GetLocation(), Case.SeatLocation, Case.Name);
		// Back's transform is already in engine axes, so the test point has to be converted too
		// before it is passed in.
		const FVector OneMetreAlongGltfX = Asset->GetConfig().TransformBaseType == EglTFRuntimeTransformBaseType::Default ? FVector(0, -100, 0) : FVector(100, 0, 0);
		ExpectNear(Back.Transform.TransformPosition(OneMetreAlongGltfX), Case.BackPoint, Case.Name);
		ExpectNear(Chair.Transform.TransformVector(FVector(1, 0, 0)), Case.ChairRotated, Case.Name);
	}
}

TEST_F(glTFAssetTest, MaterialFactorsAndTexturesReachTheDynamicMaterial)
{
	UglTFRuntimeAsset* Asset = LoadSample();
	ASSERT_NE(Asset, nullptr);
	UMaterialInstanceDynamic* Material = Cast<UMaterialInstanceDynamic>(Asset->LoadMaterial(0, FglTFRuntimeMaterialsConfig(), false));
	ASSERT_NE(Material, nullptr);
	EXPECT_TRUE(Material->K2_GetVectorParameterValue(TEXT("baseColorFactor")).Equals(FLinearColor(0.5f, 0.25f, 1.0f, 1.0f)));
	EXPECT_FLOAT_EQ(Material->K2_GetScalarParameterValue(TEXT("metallicFactor")), 0.2f);
	EXPECT_FLOAT_EQ(Material->K2_GetScalarParameterValue(TEXT("roughnessFactor")), 0.7f);
	EXPECT_FLOAT_EQ(Material->K2_GetScalarParameterValue(TEXT("emissiveStrength")), 4.0f);
	// The document gives three emissive components; the alpha of 1 is supplied on loading.
	EXPECT_TRUE(Material->K2_GetVectorParameterValue(TEXT("emissiveFactor")).Equals(FLinearColor(0.1f, 0.2f, 0.3f, 1.0f)));
	const FLinearColor Scale = Material->K2_GetVectorParameterValue(TEXT("baseColorScale"));
	EXPECT_FLOAT_EQ(Scale.R, 2.0f);
	EXPECT_FLOAT_EQ(Scale.G, 3.0f);
	EXPECT_FLOAT_EQ(Material->K2_GetScalarParameterValue(TEXT("baseColorRotation")), 0.5f);
	EXPECT_FLOAT_EQ(Material->K2_GetVectorParameterValue(TEXT("baseColorOffset")).G, 0.2f);
	UTexture2D* Texture = Cast<UTexture2D>(Material->K2_GetTextureParameterValue(TEXT("baseColorTexture")));
	ASSERT_NE(Texture, nullptr);
	EXPECT_EQ(Texture->GetSizeX(), 2);
	EXPECT_EQ(Texture->GetSizeY(), 2);
	TArray<uint8> Pixels;
	ASSERT_TRUE(Texture->GetMipData(Pixels, 0));
	// Texels are stored as blue, green, red, alpha, so red (255, 0, 0) has 0 in byte 0 and 255 in
	// byte 2.
	ASSERT_GE(Pixels.Num(), 4);
	EXPECT_EQ(Pixels[0], 0) << "first texel is red: blue byte";
	EXPECT_EQ(Pixels[2], 255) << "first texel is red: red byte";
	EXPECT_EQ(Material->K2_GetTextureParameterValue(TEXT("normalTexture")), nullptr);
	// The sample has a single material, so index 1 is out of range and gives null.
	EXPECT_EQ(Asset->LoadMaterial(1, FglTFRuntimeMaterialsConfig(), false), nullptr);
}

TEST_F(glTFAssetTest, TheMaterialCacheSharesOneObjectUnlessTurnedOff)
{
	UglTFRuntimeAsset* Asset = LoadSample();
	ASSERT_NE(Asset, nullptr);
	FglTFRuntimeMaterialsConfig Cached;
	UMaterialInterface* First = Asset->LoadMaterial(0, Cached, false);
	EXPECT_EQ(Asset->LoadMaterial(0, Cached, false), First);
	FglTFRuntimeMaterialsConfig Uncached;
	Uncached.CacheMode = EglTFRuntimeCacheMode::None;
	UMaterialInterface* Fresh = Asset->LoadMaterial(0, Uncached, false);
	// Checked first because a null result would also differ from First and let the next line pass.
	ASSERT_NE(Fresh, nullptr);
	EXPECT_NE(Fresh, First);

	// Two slots of one mesh showing the same glTF material get the same object through the cache.
	FTestGlb TwoPrimitives = MakeSampleGlb();
	TwoPrimitives.Json["meshes"][0]["primitives"].push_back(TwoPrimitives.Json["meshes"][0]["primitives"][0]);
	UglTFRuntimeAsset* Shared = UglTFRuntimeFunctionLibrary::glTFLoadAssetFromData(ToArray(TwoPrimitives.Build()), FglTFRuntimeConfig());
	ASSERT_NE(Shared, nullptr);
	UStaticMesh* Mesh = Shared->LoadStaticMesh(0, FglTFRuntimeStaticMeshConfig());
	ASSERT_NE(Mesh, nullptr);
	ASSERT_EQ(Mesh->GetStaticMaterials().Num(), 2);
	EXPECT_EQ(Mesh->GetMaterial(0), Mesh->GetMaterial(1));
	FglTFRuntimeStaticMeshConfig Apart;
	// Both caches are turned off. The mesh cache could otherwise hand back the mesh loaded above,
	// and the material cache would give both slots one object.
	Apart.CacheMode = EglTFRuntimeCacheMode::None;
	Apart.MaterialsConfig.CacheMode = EglTFRuntimeCacheMode::None;
	UStaticMesh* ApartMesh = Shared->LoadStaticMesh(0, Apart);
	ASSERT_NE(ApartMesh, nullptr);
	EXPECT_NE(ApartMesh, Mesh);
	EXPECT_NE(ApartMesh->GetMaterial(0), ApartMesh->GetMaterial(1));
}

TEST_F(glTFAssetTest, StaticMeshHasConvertedVerticesFacingTheirNormals)
{
	UglTFRuntimeAsset* Asset = LoadSample();
	ASSERT_NE(Asset, nullptr);
	FglTFRuntimeStaticMeshConfig Config;
	Config.bBuildComplexCollision = true;
	// The test reads the vertex and index buffers on the CPU below, which is the access this
	// setting asks the mesh to keep.
	Config.bAllowCPUAccess = true;
	Config.CollisionComplexity = CTF_UseSimpleAndComplex;
	UStaticMesh* Mesh = Asset->LoadStaticMesh(0, Config);
	ASSERT_NE(Mesh, nullptr);
	EXPECT_EQ(Mesh->GetNumSections(0), 1);
	EXPECT_EQ(Mesh->GetNumTriangles(0), 2);
	EXPECT_EQ(Mesh->GetNumVertices(0), 4);
	EXPECT_TRUE(Mesh->bAllowCPUAccess);
	EXPECT_EQ(Mesh->CollisionComplexity, CTF_UseSimpleAndComplex);
	EXPECT_NE(Mesh->GetCollisionTriangleMesh(), nullptr);
	const FStaticMeshLODResources& Lod = Mesh->GetRenderData()->LODResources[0];
	// glTF (1, 0, 1) metres is engine (100, -100, 0) centimetres with the default axes.
	ExpectNear(FVector(Lod.VertexBuffers.PositionVertexBuffer.VertexPosition(2)), FVector(100, -100, 0), "vertex 2");
	const FVector Normal(Lod.VertexBuffers.StaticMeshVertexBuffer.VertexTangentZ(0));
	ExpectNear(Normal, FVector(0, 0, 1), "glTF up is engine up");
	for (int32 Triangle = 0; Triangle < 2; ++Triangle)
	{
		const FVector A(Lod.VertexBuffers.PositionVertexBuffer.VertexPosition(Lod.IndexBuffer.GetIndex(Triangle * 3)));
		const FVector B(Lod.VertexBuffers.PositionVertexBuffer.VertexPosition(Lod.IndexBuffer.GetIndex(Triangle * 3 + 1)));
		const FVector C(Lod.VertexBuffers.PositionVertexBuffer.VertexPosition(Lod.IndexBuffer.GetIndex(Triangle * 3 + 2)));
		// The default axes mirror the model, so the loader has to reverse the winding. Triangle 0
		// is 0, 2, 1 in glTF; in that order the engine points (0, 0, 0), (100, -100, 0) and (0,
		// -100, 0) give a cross product with Z = -10000, against the normal. Swapping two corners
		// makes it +10000.
		EXPECT_GT(((B - A) ^ (C - A)) | Normal, 0.0) << "triangle " << Triangle;
	}
	EXPECT_NEAR(Lod.VertexBuffers.StaticMeshVertexBuffer.GetVertexUV(2, 0).X, 1.0f, 1e-6f);
	EXPECT_EQ(Asset->LoadStaticMesh(0, Config), Mesh) << "cached";
	EXPECT_EQ(Asset->LoadStaticMesh(5, Config), nullptr);
}

TEST_F(glTFAssetTest, FilesThatAreNotModelsGiveNoAsset)
{
	const FString Folder = FPaths::Combine(Harness.GetSavedDir(), TEXT("Models"));
	IFileManager::Get().MakeDirectory(*Folder, true);
	const FString Text = FPaths::Combine(Folder, TEXT("notes.glb"));
	// The name ends in .glb but the content is plain text, so the extension alone must not be
	// enough to get an asset.
	FFileHelper::SaveStringToFile(TEXT("just some text"), *Text);
	EXPECT_EQ(UglTFRuntimeFunctionLibrary::glTFLoadAssetFromFilename(Text, false, FglTFRuntimeConfig()), nullptr);
	EXPECT_EQ(UglTFRuntimeFunctionLibrary::glTFLoadAssetFromFilename(FPaths::Combine(Folder, TEXT("missing.glb")), false, FglTFRuntimeConfig()), nullptr);
	const FString Model = FPaths::Combine(Folder, TEXT("model.glb"));
	FFileHelper::SaveArrayToFile(ToArray(MakeSampleGlb().Build()), *Model);
	// The counter-check: a real model in the same folder loads through the same call, so the nulls
	// above are not caused by the folder or the arguments.
	EXPECT_NE(UglTFRuntimeFunctionLibrary::glTFLoadAssetFromFilename(Model, false, FglTFRuntimeConfig()), nullptr);
}
