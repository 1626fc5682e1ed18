/*
 * Copies one render LOD of a static mesh into a dynamic mesh. ReadSection turns each section's
 * range of the shared index buffer into separate buffers with vertices numbered from zero, and
 * CopyMeshFromSections joins those into a local mesh. The target receives that mesh only after
 * every step has succeeded. A failure after the null check empties the target, so old geometry is
 * not mistaken for the result.
 */
#include "Engine/StaticMesh.h"
#include "GeometryScript/MeshAssetFunctions.h"

using namespace UE::GeometryScript;

namespace
{
// One section of a LOD as buffers of its own vertices, so that sections share no unused positions.
bool ReadSection(const FStaticMeshLODResources& LOD, const FStaticMeshSection& Section, int32 MaterialID, bool bWithTangents,
				 FGeometryScriptMeshSectionBuffers& Out)
{
	const FPositionVertexBuffer& Positions = LOD.VertexBuffers.PositionVertexBuffer;
	const FStaticMeshVertexBuffer& Attributes = LOD.VertexBuffers.StaticMeshVertexBuffer;
	const uint32 NumVertices = Positions.GetNumVertices();
	// Attributes are read with position indices, so they are used only when the counts agree.
	const bool bHasNormals = Attributes.GetNumVertices() == NumVertices;
	const bool bHasTangents = bWithTangents && bHasNormals && Attributes.TangentX.Num() == (int32)NumVertices;
	const bool bHasUVs = Attributes.GetNumTexCoords() > 0 && Attributes.TexCoords[0].Num() == (int32)NumVertices;
	// Computed in 64 bits so that a huge triangle count cannot wrap past the bounds check.
	// FirstIndex 6 with 2 triangles gives an exclusive end of 12.
	const uint64 EndIndex = (uint64)Section.FirstIndex + 3 * (uint64)Section.NumTriangles;
	if (EndIndex > (uint64)LOD.IndexBuffer.GetNumIndices())
	{
		return false;
	}
	TMap<uint32, int32> LocalIndex;
	Out.MaterialIndex = MaterialID;
	for (uint64 At = Section.FirstIndex; At < EndIndex; ++At)
	{
		const uint32 Vertex = LOD.IndexBuffer.GetIndex((uint32)At);
		if (Vertex >= NumVertices)
		{
			return false;
		}
		// A repeated vertex reuses its local number: indices 10, 11, 12, 12, 11, 13 become 0, 1,
		// 2, 2, 1, 3 with four positions stored.
		if (const int32* Existing = LocalIndex.Find(Vertex))
		{
			Out.Indices.Add(*Existing);
			continue;
		}
		const int32 NewIndex = Out.Positions.Add(FVector(Positions.VertexPosition(Vertex)));
		LocalIndex.Add(Vertex, NewIndex);
		Out.Indices.Add(NewIndex);
		// The optional arrays grow only alongside Positions, so each is either empty or parallel
		// to it.
		if (bHasNormals)
		{
			Out.Normals.Add(FVector(Attributes.VertexTangentZ(Vertex)));
		}
		if (bHasTangents)
		{
			Out.Tangents.Add(FVector(Attributes.VertexTangentX(Vertex)));
		}
		if (bHasUVs)
		{
			Out.UV0.Add(FVector2D(Attributes.GetVertexUV(Vertex, 0)));
		}
	}
	return true;
}
} // namespace

UDynamicMesh* UGeometryScriptLibrary_StaticMeshFunctions::CopyMeshFromStaticMesh(UStaticMesh* FromStaticMeshAsset, UDynamicMesh* ToDynamicMesh,
																				 FGeometryScriptCopyMeshFromAssetOptions AssetOptions, FGeometryScriptMeshReadLOD RequestedLOD,
																				 EGeometryScriptOutcomePins& Outcome, UGeometryScriptDebug* Debug)
{
	Outcome = EGeometryScriptOutcomePins::Failure;
	if (!FromStaticMeshAsset || !ToDynamicMesh)
	{
		AppendError(Debug, EGeometryScriptErrorType::InvalidInputs, TEXT("CopyMeshFromStaticMesh: the static mesh or the dynamic mesh is null"));
		return ToDynamicMesh;
	}
	const FStaticMeshRenderData* RenderData = FromStaticMeshAsset->GetRenderData();
	// LODIndex counts only for the RenderData type; other types read LOD 0.
	const int32 LODIndex = RequestedLOD.LODType == EGeometryScriptLODType::RenderData ? RequestedLOD.LODIndex : 0;
	if (!RenderData || !RenderData->LODResources.IsValidIndex(LODIndex))
	{
		AppendError(Debug, EGeometryScriptErrorType::InvalidInputs, FString::Printf(TEXT("CopyMeshFromStaticMesh: the mesh has no LOD %d"), LODIndex));
		ToDynamicMesh->Reset();
		return ToDynamicMesh;
	}
	const FStaticMeshLODResources& LOD = RenderData->LODResources[LODIndex];
	TArray<FGeometryScriptMeshSectionBuffers> Sections;
	for (int32 SectionIndex = 0; SectionIndex < LOD.Sections.Num(); ++SectionIndex)
	{
		const FStaticMeshSection& Section = LOD.Sections[SectionIndex];
		// Without section materials, the section's own position becomes the ID, which keeps
		// sections distinct even if they share a material.
		const int32 MaterialID = AssetOptions.bUseSectionMaterials ? Section.MaterialIndex : SectionIndex;
		if (!ReadSection(LOD, Section, MaterialID, AssetOptions.bRequestTangents, Sections.AddDefaulted_GetRef()))
		{
			AppendError(Debug, EGeometryScriptErrorType::OperationFailed, TEXT("CopyMeshFromStaticMesh: a section names indices or vertices that do not exist"));
			ToDynamicMesh->Reset();
			return ToDynamicMesh;
		}
	}
	UE::Geometry::FDynamicMesh3 Result;
	if (!UE::GeometryScript::CopyMeshFromSections(Result, Sections, AssetOptions))
	{
		AppendError(Debug, EGeometryScriptErrorType::OperationFailed, TEXT("CopyMeshFromStaticMesh: the mesh data is unreadable"));
		ToDynamicMesh->Reset();
		return ToDynamicMesh;
	}
	ToDynamicMesh->SetMesh(MoveTemp(Result));
	// Set last, so every early return reports Failure.
	Outcome = EGeometryScriptOutcomePins::Success;
	return ToDynamicMesh;
}
