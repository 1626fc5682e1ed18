// Files shaped like the output of real packing tools, placed the way the application places a catalog model.

#include "CoreMinimal.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "EngineTestHarness.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "TestGlbCorpus.h"
#include "glTFRuntimeAsset.h"
#include "glTFRuntimeAssetActor.h"
#include "glTFRuntimeFunctionLibrary.h"
#include "../Core/LogCaptureTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
TArray<uint8> ToArray(const std::vector<uint8_t>& Bytes)
{
	TArray<uint8> Result;
	Result.Append(Bytes.data(), int32(Bytes.size()));
	return Result;
}

FglTFRuntimeConfig CatalogConfig()
{
	// glTF X, Y, Z become engine X, Z, Y: expected boxes read straight off the file.
	FglTFRuntimeConfig Config;
	Config.TransformBaseType = EglTFRuntimeTransformBaseType::YForward;
	return Config;
}

UglTFRuntimeAsset* Load(const FTestGlb& Glb)
{
	// Goes through the same call as a model loaded from memory in the application. A refused file
	// comes back as null, which the refusal test relies on.
	return UglTFRuntimeFunctionLibrary::glTFLoadAssetFromData(ToArray(Glb.Build()), CatalogConfig());
}

/** What placing a model built: its mesh components and, over all their vertices in world space, bounds and triangles. */
struct FPlaced
{
	AglTFRuntimeAssetActor* Actor = nullptr;
	TArray<UStaticMeshComponent*> Meshes;
	int32 Triangles = 0;
	// ForceInit makes an empty box marked invalid, so the first vertex sets it. A zero box would
	// count the origin as a point and hide a model that is placed away from it.
	FBox Bounds = FBox(ForceInit);
	int32 SceneComponents = 0;
};

// Looks only at this actor's own components, so models placed by earlier cases in the same world
// do not disturb the counts.
FPlaced Inspect(AglTFRuntimeAssetActor* Actor)
{
	FPlaced Placed;
	Placed.Actor = Actor;
	for (UActorComponent* Component : Actor->GetComponents())
	{
		// Counted ahead of the mesh check, because the component that stands for a scene has no
		// mesh and would be skipped by it.
		Placed.SceneComponents += Component->GetName().StartsWith(TEXT("Scene ")) ? 1 : 0;
		UStaticMeshComponent* MeshComponent = Cast<UStaticMeshComponent>(Component);
		if (!MeshComponent || !MeshComponent->GetStaticMesh())
		{
			continue;
		}
		Placed.Meshes.Add(MeshComponent);
		UStaticMesh* Mesh = MeshComponent->GetStaticMesh();
		Placed.Triangles += Mesh->GetNumTriangles(0);
		const FPositionVertexBuffer& Positions = Mesh->GetRenderData()->LODResources[0].VertexBuffers.PositionVertexBuffer;
		for (uint32 Vertex = 0; Vertex < Positions.GetNumVertices(); ++Vertex)
		{
			// Each vertex is moved to world space on its own. Moving the mesh's box instead would
			// give too large a result for a turned or sheared part, and the expected bounds are
			// exact.
			Placed.Bounds += MeshComponent->GetComponentTransform().TransformPosition(FVector(Positions.VertexPosition(Vertex)));
		}
	}
	return Placed;
}

FPlaced Place(FEngineTestHarness& Harness, UglTFRuntimeAsset* Asset)
{
	FActorSpawnParameters Parameters;
	// Holds construction back until FinishSpawning, so the asset and collision settings are there
	// when the actor builds its model.
	Parameters.bDeferConstruction = true;
	AglTFRuntimeAssetActor* Actor = Harness.GetWorld()->SpawnActor<AglTFRuntimeAssetActor>(FVector::ZeroVector, FRotator::ZeroRotator, Parameters);
	Actor->Asset = Asset;
	Actor->StaticMeshConfig.bBuildComplexCollision = true;
	Actor->StaticMeshConfig.CollisionComplexity = CTF_UseSimpleAndComplex;
	Actor->FinishSpawning(FTransform::Identity);
	// No tick comes between spawning and looking: without the async flag the whole model has to
	// exist once FinishSpawning returns.
	return Inspect(Actor);
}

FEngineTestOptions EmptyWorld()
{
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(ENGINE_EMPTY_PROJECT_DIR);
	Options.Map = TEXT("Empty");
	return Options;
}

class glTFToolFileTest : public ::testing::Test
{
protected:
	// GoogleTest makes a new fixture object for each test, so each one gets its own engine and
	// world. Cases inside one test share them.
	FEngineTestHarness Harness{EmptyWorld()};
};

UTexture2D* BaseColorTexture(const UStaticMeshComponent* Component)
{
	const UMaterialInterface* Material = Component->GetStaticMesh()->GetMaterial(0);
	UTexture* Texture = nullptr;
	// Null stands for no material, no such parameter, or a texture that is not a UTexture2D;
	// callers need not tell these apart.
	return Material && Material->GetTextureParameterValue(FHashedMaterialParameterInfo(FName(TEXT("baseColorTexture"))), Texture) ? Cast<UTexture2D>(Texture) : nullptr;
}

/** A box mesh with two boxes in two scenes; the second is 5 m along glTF X. */
FTestGlb TwoScenes(int DefaultScene)
{
	FTestGlb Glb = TestEmptyGlb();
	TestAddBoxMesh(Glb, FTestBox());
	// Both nodes use the same mesh, so triangle counts cannot tell the scenes apart and the
	// position has to: 0 to 100 along X for scene 0, 500 to 600 for scene 1.
	Glb.Json["nodes"] = nlohmann::json::array({{{"mesh", 0}}, {{"mesh", 0}, {"translation", {5.0, 0.0, 0.0}}}});
	Glb.Json["scenes"] = nlohmann::json::array({{{"nodes", {0}}}, {{"nodes", {1}}}});
	// A negative number leaves the key out altogether, which is how a file says that it names no
	// default scene.
	if (DefaultScene >= 0)
	{
		Glb.Json["scene"] = DefaultScene;
	}
	return Glb;
}

/** A unit box turned 45 degrees about glTF Y under a parent scaled (0.5, 1, 1.5): a sheared rhombus footprint. */
FTestGlb ShearedChild()
{
	FTestGlb Glb = TestEmptyGlb();
	TestAddBoxMesh(Glb, FTestBox());
	// A quaternion holds the sine and cosine of half the angle, so 45 degrees need pi / 8. The
	// turned unit box reaches from 0 to 1.4142 along X and from -0.7071 to 0.7071 along Z; the
	// parent's scale of 0.5 and 1.5 makes that 0.7071 and 1.0607 m, the 70.711 and 106.066 the
	// test expects. Rotation and scale applied in the wrong order, or a shear that is lost, give
	// other bounds.
	const double Half = std::sin(UE_DOUBLE_PI / 8.0);
	Glb.Json["nodes"] = nlohmann::json::array(
		{{{"name", "Table"}, {"scale", {0.5, 1.0, 1.5}}, {"children", {1}}}, {{"name", "Top"}, {"mesh", 0}, {"rotation", {0.0, Half, 0.0, std::cos(UE_DOUBLE_PI / 8.0)}}}});
	Glb.Json["scenes"] = nlohmann::json::array({{{"nodes", {0}}}});
	return Glb;
}

FTestGlb FourInstances()
{
	FTestGlb Glb = TestEmptyGlb();
	TestAddBoxMesh(Glb, FTestBox());
	// Four translations, 2 m apart along X. The last unit box ends at 7 m, which gives the
	// expected 700, and four boxes of 12 triangles make 48.
	const float Translations[] = {0, 0, 0, 2, 0, 0, 4, 0, 0, 6, 0, 0};
	// The count is that of whole vectors, so 4 and not 12.
	const int Accessor = TestAccessor(Glb, Glb.AddView(Translations, sizeof(Translations)), 5126, 4, "VEC3");
	Glb.Json["nodes"] = nlohmann::json::array({{{"name", "Chairs"}, {"mesh", 0}, {"extensions", {{"EXT_mesh_gpu_instancing", {{"attributes", {{"TRANSLATION", Accessor}}}}}}}}});
	Glb.Json["scenes"] = nlohmann::json::array({{{"nodes", {0}}}});
	Glb.Json["extensionsUsed"] = {"EXT_mesh_gpu_instancing"};
	return Glb;
}

/** A unit box skinned to one joint 3 m along glTF X; the skinned node's own 100 m translation must be ignored. */
FTestGlb SkinnedBox()
{
	FTestGlb Glb = TestEmptyGlb();
	TestAddBoxMesh(Glb, FTestBox());
	const FTestBox Box;
	// The zeros are positions in the skin's joint list, not node numbers: entry 0 of that list is
	// node 1. All four slots point there, but only the first has any weight.
	std::vector<uint8_t> Joints(Box.NumVertices() * 4, 0);
	std::vector<float> Weights;
	for (size_t Vertex = 0; Vertex < Box.NumVertices(); ++Vertex)
	{
		// The four weights of a vertex have to add up to 1, and here the first joint takes it all.
		Weights.insert(Weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
	}
	nlohmann::json& Attributes = Glb.Json["meshes"][0]["primitives"][0]["attributes"];
	Attributes["JOINTS_0"] = TestAccessor(Glb, Glb.AddView(Joints.data(), Joints.size()), 5121, Box.NumVertices(), "VEC4");
	Attributes["WEIGHTS_0"] = TestAccessor(Glb, Glb.AddView(Weights.data(), Weights.size() * 4), 5126, Box.NumVertices(), "VEC4");
	// An identity inverse bind matrix says that the vertices are already in the joint's space. The
	// joint's 3 m is then the whole movement, and the box lands at 300 to 400.
	const float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	const int InverseBind = TestAccessor(Glb, Glb.AddView(Identity, sizeof(Identity)), 5126, 1, "MAT4");
	Glb.Json["skins"] = nlohmann::json::array({{{"joints", {1}}, {"inverseBindMatrices", InverseBind}}});
	// If the mesh node's own translation were applied as well, the box would end up 10 000 units
	// further along X, far outside the tolerance.
	Glb.Json["nodes"] = nlohmann::json::array({{{"name", "Body"}, {"mesh", 0}, {"skin", 0}, {"translation", {100.0, 0.0, 0.0}}}, {{"name", "Hip"}, {"translation", {3.0, 0.0, 0.0}}}});
	Glb.Json["scenes"] = nlohmann::json::array({{{"nodes", {0, 1}}}});
	return Glb;
}

/** The box plus a primitive of lines, which a model may carry for outlines. */
FTestGlb BoxWithLines()
{
	FTestGlb Glb = TestEmptyGlb();
	TestAddBoxMesh(Glb, FTestBox());
	// A copy, so that setting the mode leaves the triangle primitive as it was. Mode 1 is lines in
	// glTF, and a primitive without a mode is triangles. Both use the same accessors, so lines
	// taken for triangles would double the expected count of 12.
	nlohmann::json Lines = Glb.Json["meshes"][0]["primitives"][0];
	Lines["mode"] = 1;
	Glb.Json["meshes"][0]["primitives"].push_back(Lines);
	TestSingleNodeScene(Glb);
	return Glb;
}

// Takes the model by value, so the caller's stays unchanged, and returns it unbuilt for Load to
// pack.
FTestGlb Edited(FTestGlb Glb, const std::function<void(FTestGlb&)>& Edit)
{
	Edit(Glb);
	return Glb;
}

FTestGlb PlainBox()
{
	FTestGlb Glb = TestEmptyGlb();
	TestAddBoxMesh(Glb, FTestBox());
	TestSingleNodeScene(Glb);
	return Glb;
}
} // namespace

TEST_F(glTFToolFileTest, EachToolFileLoadsWithItsTrianglesBoundsAndTextures)
{
	ASSERT_TRUE(Harness.IsReady());
	struct FCase
	{
		const char* Name;
		FTestGlb Glb;
		int32 Triangles;
		int32 Meshes;
		FVector Min;
		FVector Max;
		int32 TextureSize;
	};
	// Min and Max are in engine axes and centimetres: the first case's 100, 200, 50 is a box 1 m
	// wide, 0.5 m high and 2 m deep in the file. A texture size of 0 skips the texture checks.
	const FCase Cases[] = {
		{"meshopt, no fallback", MakeMeshoptGlb(false), 12, 1, FVector(0, 0, 0), FVector(100, 200, 50), 0},
		{"meshopt with a fallback buffer", MakeMeshoptGlb(true), 12, 1, FVector(0, 0, 0), FVector(100, 200, 50), 0},
		{"Draco", MakeDracoGlb(), 12, 1, FVector(0, 0, 0), FVector(200, 50, 100), 0},
		{"WebP only", MakeWebPGlb(false), 12, 1, FVector(0, 0, 0), FVector(100, 100, 100), 4},
		{"WebP beside a PNG fallback", MakeWebPGlb(true), 12, 1, FVector(0, 0, 0), FVector(100, 100, 100), 4},
		{"integer positions under a 1/16384 scale", MakeQuantisedTinyScaleGlb(), 12, 1, FVector(50, 0, 0), FVector(150, 100, 50), 0},
		{"sheared child under a non-uniform parent", ShearedChild(), 12, 1, FVector(0, -106.066, 0), FVector(70.711, 106.066, 100), 0},
		{"default scene named", TwoScenes(1), 12, 1, FVector(500, 0, 0), FVector(600, 100, 100), 0},
		{"no default scene: scene 0", TwoScenes(-1), 12, 1, FVector(0, 0, 0), FVector(100, 100, 100), 0},
		{"four GPU instances", FourInstances(), 48, 4, FVector(0, 0, 0), FVector(700, 100, 100), 0},
		{"skinned: the joint places it", SkinnedBox(), 12, 1, FVector(300, 0, 0), FVector(400, 100, 100), 0},
		{"lines beside triangles", BoxWithLines(), 12, 1, FVector(0, 0, 0), FVector(100, 100, 100), 0},
	};
	for (const FCase& Case : Cases)
	{
		UglTFRuntimeAsset* Asset = Load(Case.Glb);
		ASSERT_NE(Asset, nullptr) << Case.Name;
		const FPlaced Placed = Place(Harness, Asset);
		// One scene is placed even when the file holds two, so a loader that placed them all would
		// fail here as well as on the bounds.
		EXPECT_EQ(Placed.SceneComponents, 1) << Case.Name;
		EXPECT_EQ(Placed.Meshes.Num(), Case.Meshes) << Case.Name;
		EXPECT_EQ(Placed.Triangles, Case.Triangles) << Case.Name;
		// Checked ahead of the corners, which say nothing about the model if no vertex was added
		// to the box.
		ASSERT_TRUE(Placed.Bounds.IsValid) << Case.Name;
		// Half a centimetre leaves room for the rounding of compressed and integer positions,
		// while a wrong scale, axis or scene is off by far more.
		EXPECT_TRUE(Placed.Bounds.Min.Equals(Case.Min, 0.5)) << Case.Name << ": min " << TCHAR_TO_UTF8(*Placed.Bounds.Min.ToString());
		EXPECT_TRUE(Placed.Bounds.Max.Equals(Case.Max, 0.5)) << Case.Name << ": max " << TCHAR_TO_UTF8(*Placed.Bounds.Max.ToString());
		if (Case.TextureSize > 0)
		{
			UTexture2D* Texture = BaseColorTexture(Placed.Meshes[0]);
			ASSERT_NE(Texture, nullptr) << Case.Name;
			EXPECT_EQ(Texture->GetSizeX(), Case.TextureSize) << Case.Name;
			TArray<uint8> Texels;
			ASSERT_TRUE(Texture->GetMipData(Texels, 0));
			// The texels are stored blue, green, red, alpha, so byte 2 is red and byte 0 blue.
			// Checking both ends catches swapped channels, which the size alone would not.
			EXPECT_EQ(Texels[2], 255) << Case.Name << ": the first texel is red";
			EXPECT_EQ(Texels[0], 0) << Case.Name;
		}
	}
}

TEST_F(glTFToolFileTest, FilesTheLoaderCannotShowRightAreRefusedWithTheReason)
{
	// Reason is a piece of text the log has to contain. A null result alone would also come from a
	// file refused for something unrelated to the case.
	struct FCase
	{
		const char* Name;
		FTestGlb Glb;
		const TCHAR* Reason;
	};
	const FCase Cases[] = {
		{"an unsupported required extension", Edited(PlainBox(), [](FTestGlb& Glb)
													 { Glb.Json["extensionsUsed"] = {"KHR_texture_basisu"}; Glb.Json["extensionsRequired"] = {"KHR_texture_basisu"}; }),
		 TEXT("KHR_texture_basisu")},
		{"vertices past the float range in centimetres",
		 Edited(TestEmptyGlb(),
				[](FTestGlb& Glb)
				{
					FTestBox Box;
					// The coordinates still fit a float in metres, but a float ends near 3.4e38
					// and 1e37 m is 1e39 cm. The overflow thus appears only on conversion to
					// engine units, and the file itself is well formed.
					for (float& Value : Box.Positions)
					{
						Value *= 1e37f;
					}
					TestAddBoxMesh(Glb, Box);
					TestSingleNodeScene(Glb);
				}),
		 TEXT("overflow")},
		{"meshopt data that does not decode",
		 Edited(MakeMeshoptGlb(false),
				[](FTestGlb& Glb)
				{
					// Overwrites all the binary data and leaves the JSON alone. The compression
					// records still pass their checks, so the failure has to come from the
					// decoder; the Draco case below works the same way.
					for (size_t At = 0; At < Glb.Bin.size(); ++At)
					{
						Glb.Bin[At] = uint8_t(At * 37);
					}
				}),
		 TEXT("meshopt")},
		{"Draco data that does not decode", Edited(MakeDracoGlb(), [](FTestGlb& Glb)
												   { std::fill(Glb.Bin.begin(), Glb.Bin.end(), uint8_t(0x5A)); }),
		 TEXT("Draco")},
		{"a meshopt stride the decoder cannot take",
		 Edited(MakeMeshoptGlb(false), [](FTestGlb& Glb)
				{ Glb.Json["bufferViews"][1]["extensions"]["EXT_meshopt_compression"]["byteStride"] = 6; }),
		 TEXT("stride")},
		{"a WebP source that is missing", Edited(MakeWebPGlb(false), [](FTestGlb& Glb)
												 { Glb.Json["textures"][0]["extensions"]["EXT_texture_webp"]["source"] = 7; }),
		 TEXT("WebP")},
	};
	for (const FCase& Case : Cases)
	{
		// A new capture for each case, begun before the load, so a reason logged for an earlier
		// file cannot satisfy this one.
		FTestLogCapture Log;
		EXPECT_EQ(Load(Case.Glb), nullptr) << Case.Name;
		EXPECT_TRUE(Log.Contains(Case.Reason)) << Case.Name << ": " << TCHAR_TO_UTF8(*Log.AllText());
	}
}

TEST_F(glTFToolFileTest, IgnoredOptionalExtensionsAndSkippedPrimitivesAreLoggedOnce)
{
	// Begun before loading and read after placing, so the counts cover messages from both steps,
	// and one repeated in the second step would be seen.
	FTestLogCapture Log;
	FTestGlb Glb = Edited(BoxWithLines(), [](FTestGlb& Edit)
						  { Edit.Json["extensionsUsed"] = {"KHR_materials_clearcoat", "KHR_materials_sheen"}; });
	UglTFRuntimeAsset* Asset = Load(Glb);
	ASSERT_NE(Asset, nullptr);
	const FPlaced Placed = Place(Harness, Asset);
	ASSERT_EQ(Placed.Meshes.Num(), 1);
	EXPECT_EQ(Placed.Meshes[0]->GetStaticMesh()->GetNumSections(0), 1) << "the lines add no section";
	int32 Clearcoat = 0;
	int32 Sheen = 0;
	int32 Lines = 0;
	// Counts lines instead of asking whether the text occurs, because a message logged twice has
	// to fail just like one that is missing.
	for (const FBufferedLine& Line : Log.TakeLines())
	{
		Clearcoat += Line.Data.Contains(TEXT("KHR_materials_clearcoat")) ? 1 : 0;
		Sheen += Line.Data.Contains(TEXT("KHR_materials_sheen")) ? 1 : 0;
		Lines += Line.Data.Contains(TEXT("points or lines")) ? 1 : 0;
	}
	EXPECT_EQ(Clearcoat, 1);
	EXPECT_EQ(Sheen, 1);
	EXPECT_EQ(Lines, 1);
}

TEST_F(glTFToolFileTest, PrimitivesWithoutNormalsGetFlatNormalsOfTheirOwnFaces)
{
	FTestGlb Glb = TestEmptyGlb();
	TestAddBoxMesh(Glb, FTestBox());
	// A second box without normals in the same mesh, as a converter writes a part it has no normals for.
	Glb.Json["meshes"][0]["primitives"].push_back(Glb.Json["meshes"][0]["primitives"][0]);
	// Only the copy loses its normals. It keeps the positions and indices of the first box, so the
	// two differ in nothing but where their normals come from.
	Glb.Json["meshes"][0]["primitives"][1]["attributes"].erase("NORMAL");
	TestSingleNodeScene(Glb);
	UglTFRuntimeAsset* Asset = Load(Glb);
	ASSERT_NE(Asset, nullptr);
	// Loads the mesh without an actor, so the positions read below are in the mesh's own space,
	// with the box from 0 to 100 on each axis.
	UStaticMesh* Mesh = Asset->LoadStaticMesh(0, FglTFRuntimeStaticMeshConfig());
	ASSERT_NE(Mesh, nullptr);
	const FStaticMeshLODResources& Lod = Mesh->GetRenderData()->LODResources[0];
	// The two primitives stay separate sections in file order, which makes section 1 the one
	// without normals.
	ASSERT_EQ(Lod.Sections.Num(), 2);
	const FStaticMeshSection& Flat = Lod.Sections[1];
	EXPECT_EQ(Flat.NumTriangles, 12u);
	int32 Sideways = 0;
	for (uint32 Triangle = 0; Triangle < Flat.NumTriangles; ++Triangle)
	{
		FVector Corners[3];
		FVector Normals[3];
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			// Indices of all sections lie in one buffer, hence the section's first index: corner 1
			// of triangle 2 is found at FirstIndex + 7. The vertex number read there already
			// counts across the whole mesh.
			const uint32 Vertex = Lod.IndexBuffer.GetIndex(Flat.FirstIndex + Triangle * 3 + Corner);
			Corners[Corner] = FVector(Lod.VertexBuffers.PositionVertexBuffer.VertexPosition(Vertex));
			Normals[Corner] = FVector(Lod.VertexBuffers.StaticMeshVertexBuffer.VertexTangentZ(Vertex));
		}
		// For FVector ^ is the cross product and | the dot product. The face direction comes from
		// the corner order, so it also depends on the winding having been kept right when the axes
		// were swapped.
		const FVector Face = ((Corners[1] - Corners[0]) ^ (Corners[2] - Corners[0])).GetSafeNormal();
		// All three corners must point exactly along the face. A box corner belongs to three
		// faces, so vertices shared between faces, with averaged normals, would fail.
		for (const FVector& Normal : Normals)
		{
			EXPECT_NEAR(Normal | Face, 1.0, 1e-5) << "triangle " << Triangle;
		}
		// Outward: away from the box's centre.
		EXPECT_GT(Face | ((Corners[0] + Corners[1] + Corners[2]) / 3 - FVector(50, 50, 50)), 0.0) << "triangle " << Triangle;
		// Counts faces that look neither up nor down. A box has four sides of two triangles, so 8,
		// and the other 4 belong to its top and bottom.
		Sideways += FMath::Abs(Face.Z) < 0.5 ? 1 : 0;
	}
	EXPECT_EQ(Sideways, 8) << "not (0, 0, 1) everywhere";
}

TEST_F(glTFToolFileTest, NormalMappedPrimitivesGetTangentsAlongTheirUVs)
{
	FTestGlb Glb = TestEmptyGlb();
	const std::vector<uint8_t> Png = TestGlbPng();
	Glb.Json["images"] = nlohmann::json::array({{{"bufferView", Glb.AddView(Png.data(), Png.size())}, {"mimeType", "image/png"}}});
	Glb.Json["textures"] = nlohmann::json::array({{{"source", 0}}});
	Glb.Json["materials"] = nlohmann::json::array({{{"normalTexture", {{"index", 0}}}}});
	// The last argument makes the mesh use material 0, the one with the normal map. The box brings
	// no tangents into the check other than those the loader provides.
	TestAddBoxMesh(Glb, FTestBox(), 0);
	TestSingleNodeScene(Glb);
	UglTFRuntimeAsset* Asset = Load(Glb);
	ASSERT_NE(Asset, nullptr);
	UStaticMesh* Mesh = Asset->LoadStaticMesh(0, FglTFRuntimeStaticMeshConfig());
	ASSERT_NE(Mesh, nullptr);
	const FStaticMeshLODResources& Lod = Mesh->GetRenderData()->LODResources[0];
	const FStaticMeshVertexBuffer& Attributes = Lod.VertexBuffers.StaticMeshVertexBuffer;
	for (int32 Triangle = 0; Triangle < Lod.GetNumTriangles(); ++Triangle)
	{
		uint32 V[3];
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			V[Corner] = Lod.IndexBuffer.GetIndex(Triangle * 3 + Corner);
		}
		const FVector P0(Lod.VertexBuffers.PositionVertexBuffer.VertexPosition(V[0]));
		const FVector E1 = FVector(Lod.VertexBuffers.PositionVertexBuffer.VertexPosition(V[1])) - P0;
		const FVector E2 = FVector(Lod.VertexBuffers.PositionVertexBuffer.VertexPosition(V[2])) - P0;
		const FVector2f T1 = Attributes.GetVertexUV(V[1], 0) - Attributes.GetVertexUV(V[0], 0);
		const FVector2f T2 = Attributes.GetVertexUV(V[2], 0) - Attributes.GetVertexUV(V[0], 0);
		// Twice the signed area of the triangle in UV space. It is negative where the UVs are
		// mirrored, and dividing by it turns the directions below the right way round. It must not
		// be zero, so the box's UVs may not collapse to a line.
		const double Area = double(T1.X) * T2.Y - double(T2.X) * T1.Y;
		// Each edge is its U difference times AlongU plus its V difference times AlongV; these two
		// lines solve that pair of equations. With T1 (1, 0) and T2 (0, 1) the area is 1, AlongU
		// is E1 and AlongV is E2.
		const FVector AlongU = (E1 * T2.Y - E2 * T1.Y) / Area;
		const FVector AlongV = (E2 * T1.X - E1 * T2.X) / Area;
		for (uint32 Vertex : V)
		{
			const FVector Normal(Attributes.VertexTangentZ(Vertex));
			const FVector Tangent(Attributes.VertexTangentX(Vertex));
			EXPECT_NEAR(Tangent.Size(), 1.0, 1e-4) << "triangle " << Triangle;
			EXPECT_NEAR(Tangent | Normal, 0.0, 1e-4) << "triangle " << Triangle;
			// Only the direction is tested, since AlongU has the length of a UV unit in
			// centimetres while the tangent has length 1.
			EXPECT_GT(Tangent | AlongU, 0.0) << "triangle " << Triangle;
			// The tangent can be right while the bitangent points backwards, which would turn the
			// normal map's relief inside out along V. This check fixes the handedness.
			EXPECT_GT(FVector(Attributes.VertexTangentY(Vertex)) | AlongV, 0.0) << "triangle " << Triangle;
		}
	}
}

TEST_F(glTFToolFileTest, TexturesReadTheUVSetTheyName)
{
	struct FCase
	{
		const char* Name;
		nlohmann::json BaseColor;
	};
	// Two ways to name set 1. In the second the texture itself has no texCoord, which means 0 in
	// glTF, and the extension's value takes precedence. Its rotation of 45 degrees must not reach
	// the vertices: the same unrotated UVs are expected in both cases.
	const FCase Cases[] = {
		{"texCoord 1", {{"index", 0}, {"texCoord", 1}}},
		{"the texture transform's texCoord", {{"index", 0}, {"extensions", {{"KHR_texture_transform", {{"texCoord", 1}, {"rotation", 0.7853982}}}}}}},
	};
	for (const FCase& Case : Cases)
	{
		FTestGlb Glb = TestEmptyGlb();
		const std::vector<uint8_t> Png = TestGlbPng();
		Glb.Json["images"] = nlohmann::json::array({{{"bufferView", Glb.AddView(Png.data(), Png.size())}, {"mimeType", "image/png"}}});
		Glb.Json["textures"] = nlohmann::json::array({{{"source", 0}}});
		// The normal texture names no set and so uses 0. The two textures then need different
		// sets, and putting just one of them in the mesh would not do.
		Glb.Json["materials"] = nlohmann::json::array({{{"pbrMetallicRoughness", {{"baseColorTexture", Case.BaseColor}}}, {"normalTexture", {{"index", 0}}}}});
		const FTestBox Box;
		TestAddBoxMesh(Glb, Box, 0);
		// Set 1 is the box's UVs halved: a lightmap-like second set the base colour is laid out on.
		std::vector<float> Second;
		for (float Value : Box.Uvs)
		{
			// 0 becomes 0.25 and 1 becomes 0.75, so the corner values of the two sets differ by
			// far more than the tolerance and a mix-up shows.
			Second.push_back(Value * 0.5f + 0.25f);
		}
		Glb.Json["meshes"][0]["primitives"][0]["attributes"]["TEXCOORD_1"] = TestAccessor(Glb, Glb.AddView(Second.data(), Second.size() * 4), 5126, Box.NumVertices(), "VEC2");
		TestSingleNodeScene(Glb);
		UglTFRuntimeAsset* Asset = Load(Glb);
		ASSERT_NE(Asset, nullptr) << Case.Name;
		UStaticMesh* Mesh = Asset->LoadStaticMesh(0, FglTFRuntimeStaticMeshConfig());
		ASSERT_NE(Mesh, nullptr) << Case.Name;
		const FStaticMeshVertexBuffer& Attributes = Mesh->GetRenderData()->LODResources[0].VertexBuffers.StaticMeshVertexBuffer;
		// Both sets have to be kept, because the base colour needs one and the normal map the
		// other.
		ASSERT_EQ(Attributes.GetNumTexCoords(), 2u) << Case.Name;
		for (uint32 Vertex = 0; Vertex < 4; ++Vertex)
		{
			EXPECT_NEAR(Attributes.GetVertexUV(Vertex, 0).X, Second[Vertex * 2], 1e-6) << Case.Name << ": channel 0 holds the base colour's set";
			EXPECT_NEAR(Attributes.GetVertexUV(Vertex, 1).X, Box.Uvs[Vertex * 2], 1e-6) << Case.Name << ": set 0 moved to channel 1";
		}
		UMaterialInstanceDynamic* Material = Cast<UMaterialInstanceDynamic>(Mesh->GetMaterial(0));
		ASSERT_NE(Material, nullptr) << Case.Name;
		// These are channels of the built mesh and not sets of the file. The file says 1 for the
		// base colour and 0 for the normal map; as the sets changed places, so must the numbers.
		EXPECT_EQ(Material->K2_GetScalarParameterValue(TEXT("baseColorTexCoord")), 0.0f) << Case.Name;
		EXPECT_EQ(Material->K2_GetScalarParameterValue(TEXT("normalTexCoord")), 1.0f) << Case.Name;
	}
}

TEST_F(glTFToolFileTest, SpecularGlossinessMaterialsArriveAsMetallicRoughness)
{
	FTestGlb Glb = TestEmptyGlb();
	const std::vector<uint8_t> Png = TestGlbPng();
	Glb.Json["images"] = nlohmann::json::array({{{"bufferView", Glb.AddView(Png.data(), Png.size())}, {"mimeType", "image/png"}}});
	Glb.Json["textures"] = nlohmann::json::array({{{"source", 0}}});
	// The same image serves as diffuse and as specular-glossiness texture, so one small PNG covers
	// both the colour taken over directly and the map that has to be converted.
	Glb.Json["materials"] = nlohmann::json::array({{{"name", "Lacquer"},
													{"extensions",
													 {{"KHR_materials_pbrSpecularGlossiness",
													   {{"diffuseFactor", {0.2, 0.4, 0.6, 1.0}}, {"glossinessFactor", 0.25}, {"diffuseTexture", {{"index", 0}}}, {"specularGlossinessTexture", {{"index", 0}}}}}}}}});
	Glb.Json["extensionsUsed"] = {"KHR_materials_pbrSpecularGlossiness"};
	Glb.Json["extensionsRequired"] = {"KHR_materials_pbrSpecularGlossiness"};
	TestAddBoxMesh(Glb, FTestBox(), 0);
	TestSingleNodeScene(Glb);
	UglTFRuntimeAsset* Asset = Load(Glb);
	ASSERT_NE(Asset, nullptr);
	UMaterialInstanceDynamic* Material = Cast<UMaterialInstanceDynamic>(Asset->LoadMaterial(0, FglTFRuntimeMaterialsConfig(), false));
	ASSERT_NE(Material, nullptr);
	// The diffuse factor becomes the base colour factor with its values unchanged.
	EXPECT_TRUE(Material->K2_GetVectorParameterValue(TEXT("baseColorFactor")).Equals(FLinearColor(0.2f, 0.4f, 0.6f, 1.0f)));
	EXPECT_FLOAT_EQ(Material->K2_GetScalarParameterValue(TEXT("metallicFactor")), 0.0f);
	// The texture already includes the glossiness factor, and the material multiplies factor and
	// texture, so 1 keeps the roughness from being scaled a second time.
	EXPECT_FLOAT_EQ(Material->K2_GetScalarParameterValue(TEXT("roughnessFactor")), 1.0f) << "the roughness is in the texture";
	EXPECT_NE(Material->K2_GetTextureParameterValue(TEXT("baseColorTexture")), nullptr);
	UTexture2D* Roughness = Cast<UTexture2D>(Material->K2_GetTextureParameterValue(TEXT("metallicRoughnessTexture")));
	ASSERT_NE(Roughness, nullptr);
	TArray<uint8> Texels;
	ASSERT_TRUE(Roughness->GetMipData(Texels, 0));
	// An opaque texel has full glossiness, times the factor 0.25. Roughness is 1 - 0.25 = 0.75,
	// and 0.75 * 255 = 191.25 is stored as 191. glTF keeps roughness in green and metalness in
	// blue, which are bytes 1 and 0 of a texel here.
	EXPECT_EQ(Texels[1], 191) << "opaque texels are glossiness 0.25: roughness 0.75";
	EXPECT_EQ(Texels[0], 0) << "no metal";

	// Without a glossiness texture the factor alone gives the roughness.
	Glb.Json["materials"][0]["extensions"]["KHR_materials_pbrSpecularGlossiness"].erase("specularGlossinessTexture");
	// Loaded again as a new asset, so the material is built from the changed JSON and not taken
	// from the first one.
	UglTFRuntimeAsset* FactorOnly = Load(Glb);
	ASSERT_NE(FactorOnly, nullptr);
	UMaterialInstanceDynamic* Plain = Cast<UMaterialInstanceDynamic>(FactorOnly->LoadMaterial(0, FglTFRuntimeMaterialsConfig(), false));
	ASSERT_NE(Plain, nullptr);
	// With no texture to carry it, the same 1 - 0.25 now has to appear in the factor, where the
	// first half of the test expected 1.
	EXPECT_FLOAT_EQ(Plain->K2_GetScalarParameterValue(TEXT("roughnessFactor")), 0.75f);
}
