/*
 * Builds a cube asset whose vertices are split at every face, copies it into a dynamic mesh
 * through the geometry script library, and checks both the result and the ways a copy can fail.
 * The first test runs the copy with section materials on and off and examines topology, volume and
 * material IDs. The second feeds it a null asset, a LOD index the asset lacks and an asset with no
 * mesh data, sharing one debug object that collects the messages.
 */
#include "CoreMinimal.h"
#include "Engine/StaticMesh.h"
#include "GeometryScript/MeshAssetFunctions.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryScript/MeshQueryFunctions.h"
#include "UDynamicMesh.h"

#include <gtest/gtest.h>

namespace
{
// A 100 cm cube as render buffers split at every face (24 vertices), the top and bottom faces in a second section
// drawn with slot 2.
UStaticMesh* MakeCubeAsset()
{
	FStaticMeshBuildData Data;
	const FVector3f Axes[3] = {FVector3f(1, 0, 0), FVector3f(0, 1, 0), FVector3f(0, 0, 1)};
	TArray<uint32> SideIndices;
	TArray<uint32> CapIndices;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		for (float Sign : {1.0f, -1.0f})
		{
			const FVector3f N = Axes[Axis] * Sign;
			const FVector3f U = Axes[(Axis + 1) % 3];
			// V flips together with N, so U x V equals N on every face and all twelve triangles
			// wind the same way about their outward normal. For Axis 2 and Sign +1, N is (0,0,1),
			// U is (1,0,0) and V is (0,1,0), which puts the first corner at (-50,-50,50).
			const FVector3f V = N ^ U;
			const uint32 First = Data.Positions.Num();
			for (const FVector2f& Corner : {FVector2f(-1, -1), FVector2f(1, -1), FVector2f(1, 1), FVector2f(-1, 1)})
			{
				Data.Positions.Add((N + U * Corner.X + V * Corner.Y) * 50.0f);
				Data.Normals.Add(N);
			}
			// Caps are gathered apart because a section must be one contiguous index range, while
			// the loop yields faces in axis order.
			TArray<uint32>& Target = Axis == 2 ? CapIndices : SideIndices;
			Target.Append({First, First + 1, First + 2, First, First + 2, First + 3});
		}
	}
	Data.Indices = SideIndices;
	Data.Indices.Append(CapIndices);
	FStaticMeshBuildData::FSection Sides;
	Sides.MaterialIndex = 0;
	Sides.FirstIndex = 0;
	Sides.NumTriangles = SideIndices.Num() / 3;
	FStaticMeshBuildData::FSection Caps;
	Caps.MaterialIndex = 2;
	// Four side faces give 24 indices, so the caps start at index 24 and hold 12 more, or 4
	// triangles.
	Caps.FirstIndex = SideIndices.Num();
	Caps.NumTriangles = CapIndices.Num() / 3;
	Data.Sections = {Sides, Caps};
	UStaticMesh* Asset = NewObject<UStaticMesh>();
	EXPECT_TRUE(Asset->BuildFromData(Data));
	return Asset;
}
} // namespace

TEST(GeometryScriptStaticMesh, CopyJoinsTheSplitCubeAndKeepsSectionMaterials)
{
	UStaticMesh* Asset = MakeCubeAsset();
	UDynamicMesh* Mesh = NewObject<UDynamicMesh>();
	for (bool bUseSectionMaterials : {true, false})
	{
		// Starting from a filled mesh shows that the copy replaces the old content; appending
		// would give more than 12 triangles.
		Mesh->ResetToCube();
		FGeometryScriptCopyMeshFromAssetOptions Options;
		Options.bUseSectionMaterials = bUseSectionMaterials;
		EGeometryScriptOutcomePins Outcome = EGeometryScriptOutcomePins::Failure;
		UGeometryScriptLibrary_StaticMeshFunctions::CopyMeshFromStaticMesh(Asset, Mesh, Options, FGeometryScriptMeshReadLOD(), Outcome);
		ASSERT_EQ(Outcome, EGeometryScriptOutcomePins::Success);
		EXPECT_EQ(Mesh->GetTriangleCount(), 12);
		// The asset has 24 vertices, so 8 means the copies at each corner were merged. Without
		// that merge the faces would share no edges and the mesh would not be closed.
		EXPECT_EQ(UGeometryScriptLibrary_MeshQueryFunctions::GetVertexCount(Mesh), 8);
		EXPECT_TRUE(UGeometryScriptLibrary_MeshQueryFunctions::GetIsClosedMesh(Mesh));
		float Area = 0;
		float Volume = 0;
		UGeometryScriptLibrary_MeshQueryFunctions::GetMeshVolumeArea(Mesh, Area, Volume);
		EXPECT_NEAR(Volume, 1.0e6f, 1.0f);
		for (int32 TriangleID : Mesh->GetMeshRef().TriangleIndicesItr())
		{
			bool bValid = false;
			const int32 MaterialID = UGeometryScriptLibrary_MeshMaterialFunctions::GetTriangleMaterialID(Mesh, TriangleID, bValid);
			const bool bCap = FMath::Abs(Mesh->GetMeshRef().GetTriNormal(TriangleID).Z) > 0.99;
			// With the option off, the ID is the section's index (caps 1); with it on, the
			// section's slot (caps 2). Sides are 0 both ways.
			EXPECT_EQ(MaterialID, bCap ? (bUseSectionMaterials ? 2 : 1) : 0);
		}
	}
}

TEST(GeometryScriptStaticMesh, MissingAssetsAndLODsFail)
{
	UStaticMesh* Asset = MakeCubeAsset();
	UDynamicMesh* Mesh = NewObject<UDynamicMesh>();
	UGeometryScriptDebug* Debug = NewObject<UGeometryScriptDebug>();
	EGeometryScriptOutcomePins Outcome = EGeometryScriptOutcomePins::Success;
	UGeometryScriptLibrary_StaticMeshFunctions::CopyMeshFromStaticMesh(nullptr, Mesh, FGeometryScriptCopyMeshFromAssetOptions(), FGeometryScriptMeshReadLOD(), Outcome,
																	   Debug);
	EXPECT_EQ(Outcome, EGeometryScriptOutcomePins::Failure);

	FGeometryScriptMeshReadLOD LOD;
	LOD.LODType = EGeometryScriptLODType::RenderData;
	LOD.LODIndex = 3;
	Mesh->ResetToCube();
	UGeometryScriptLibrary_StaticMeshFunctions::CopyMeshFromStaticMesh(Asset, Mesh, FGeometryScriptCopyMeshFromAssetOptions(), LOD, Outcome, Debug);
	EXPECT_EQ(Outcome, EGeometryScriptOutcomePins::Failure);
	// A failed copy leaves the target empty, not holding the cube set just before.
	EXPECT_TRUE(Mesh->IsEmpty());

	UGeometryScriptLibrary_StaticMeshFunctions::CopyMeshFromStaticMesh(NewObject<UStaticMesh>(), Mesh, FGeometryScriptCopyMeshFromAssetOptions(),
																	   FGeometryScriptMeshReadLOD(), Outcome, Debug);
	EXPECT_EQ(Outcome, EGeometryScriptOutcomePins::Failure);
	// One message for each of the three failed calls, so the count must be read before the last
	// copy.
	EXPECT_EQ(Debug->Messages.Num(), 3);

	LOD.LODIndex = 0;
	// Same asset and LOD type as the failing call above, so only the index made the difference.
	UGeometryScriptLibrary_StaticMeshFunctions::CopyMeshFromStaticMesh(Asset, Mesh, FGeometryScriptCopyMeshFromAssetOptions(), LOD, Outcome, Debug);
	EXPECT_EQ(Outcome, EGeometryScriptOutcomePins::Success);
}
