/*
 * Presents a static mesh as a component, reading materials, collision, bounds and render geometry
 * from the mesh on each call instead of caching them. Without a mesh the getters return empty,
 * null or default values. Rendering and the lookup from collision face to material both go through
 * GetMaterial, so a material set on the component wins over the mesh's own in either case.
 */
#include "Components/StaticMeshComponent.h"

#include "Rendering/PrimitiveRenderGeometry.h"

#include "Engine/CollisionProfile.h"
#include "Engine/StaticMesh.h"

UStaticMeshComponent::UStaticMeshComponent()
{
	SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
}

bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
	// The result tells callers whether anything changed; the spline mesh component relies on it to
	// skip its own refresh.
	if (StaticMesh == NewMesh)
	{
		return false;
	}
	StaticMesh = NewMesh;
	UpdateBounds();
	MarkRenderStateDirty();
	return true;
}

int32 UStaticMeshComponent::GetNumMaterials() const
{
	return StaticMesh ? StaticMesh->GetStaticMaterials().Num() : 0;
}

UMaterialInterface* UStaticMeshComponent::GetMaterial(int32 ElementIndex) const
{
	if (UMaterialInterface* Override = Super::GetMaterial(ElementIndex))
	{
		return Override;
	}
	return StaticMesh ? StaticMesh->GetMaterial(ElementIndex) : nullptr;
}

TArray<FName> UStaticMeshComponent::GetMaterialSlotNames() const
{
	TArray<FName> Names;
	if (StaticMesh)
	{
		for (const FStaticMaterial& Material : StaticMesh->GetStaticMaterials())
		{
			Names.Add(Material.MaterialSlotName);
		}
	}
	return Names;
}

int32 UStaticMeshComponent::GetMaterialIndex(FName MaterialSlotName) const
{
	return StaticMesh ? StaticMesh->GetMaterialIndex(MaterialSlotName) : INDEX_NONE;
}

UMaterialInterface* UStaticMeshComponent::GetMaterialFromCollisionFaceIndex(int32 FaceIndex, int32& SectionIndex) const
{
	// Set before any return, so a caller never reads a stale section after a failure.
	SectionIndex = INDEX_NONE;
	if (!StaticMesh)
	{
		return nullptr;
	}
	SectionIndex = StaticMesh->GetSectionFromCollisionFaceIndex(FaceIndex);
	if (SectionIndex == INDEX_NONE)
	{
		return nullptr;
	}
	// A section holds a slot number rather than a material, and several sections may share a slot.
	// The result can be null even when SectionIndex is valid.
	return GetMaterial(StaticMesh->GetRenderData()->LODResources[0].Sections[SectionIndex].MaterialIndex);
}

const FCollisionTriangleMesh* UStaticMeshComponent::GetCollisionTriangleMesh() const
{
	return StaticMesh ? StaticMesh->GetCollisionTriangleMesh() : nullptr;
}

ECollisionTraceFlag UStaticMeshComponent::GetCollisionTraceFlag() const
{
	return StaticMesh ? (ECollisionTraceFlag)StaticMesh->CollisionComplexity.GetValue() : CTF_UseDefault;
}

FBox UStaticMeshComponent::GetLocalBounds() const
{
	// Without render data the box is the invalid empty one, not a point at the origin.
	return StaticMesh && StaticMesh->HasValidRenderData() ? StaticMesh->GetBoundingBox() : FBox(ForceInit);
}

bool UStaticMeshComponent::GetRenderGeometry(FPrimitiveRenderGeometry& OutGeometry) const
{
	const FStaticMeshRenderData* RenderData = StaticMesh ? StaticMesh->GetRenderData() : nullptr;
	if (!RenderData || RenderData->LODResources.Num() == 0)
	{
		return false;
	}
	const FStaticMeshLODResources& Lod = RenderData->LODResources[0];
	const int32 VertexCount = Lod.GetNumVertices();
	const FStaticMeshVertexBuffer& Attributes = Lod.VertexBuffers.StaticMeshVertexBuffer;
	OutGeometry.Positions = Lod.VertexBuffers.PositionVertexBuffer.Positions;
	// Normals and colours are copied only when there is one per vertex. Otherwise their arrays are
	// left alone, so a consumer must check an index before using it, as the spline mesh does with
	// normals.
	if (int32(Attributes.GetNumVertices()) == VertexCount)
	{
		OutGeometry.Normals = Attributes.TangentZ;
	}
	if (Attributes.GetNumTexCoords() > 0)
	{
		// Only the first texture coordinate channel is passed on.
		OutGeometry.UVs = Attributes.TexCoords[0];
	}
	if (Lod.VertexBuffers.ColorVertexBuffer.Num() == VertexCount)
	{
		OutGeometry.Colors = Lod.VertexBuffers.ColorVertexBuffer;
	}
	OutGeometry.Indices = Lod.IndexBuffer.GetArrayView();
	for (const FStaticMeshSection& Section : Lod.Sections)
	{
		FPrimitiveRenderSection& Out = OutGeometry.Sections.AddDefaulted_GetRef();
		Out.FirstIndex = int32(Section.FirstIndex);
		Out.NumTriangles = int32(Section.NumTriangles);
		// Resolved here through the virtual call, so the section carries the override if the
		// component has one.
		Out.Material = GetMaterial(Section.MaterialIndex);
	}
	// Geometry without sections counts as nothing to draw, although the output has been filled by
	// then.
	return OutGeometry.Sections.Num() > 0;
}
