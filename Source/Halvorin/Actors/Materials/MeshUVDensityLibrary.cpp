/*
 * Measures how densely a mesh slot's UVs cover its surface and turns that into the texture scale
 * for a tile of known size. The material variant looks up the stored tile size and hands it to the
 * size variant, which measures the slot's density and divides by it. A density of 0 means it could
 * not be measured; both scale methods then return false with (1, 1) as output. Nothing is kept
 * between calls, so a component that was rescaled is measured afresh.
 */
#include "Actors/Materials/MeshUVDensityLibrary.h"

#include "Components/DynamicMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/ModelItemData.h"

#include <cmath>

namespace
{
const double SquareCentimetresPerSquareMetre = 10000.0;

double TriangleArea(const FVector& A, const FVector& B, const FVector& C)
{
	return 0.5 * FVector::CrossProduct(B - A, C - A).Size();
}

double UvTriangleArea(const FVector2f& A, const FVector2f& B, const FVector2f& C)
{
	// The cross product is negative for mirrored UVs; taking its absolute value keeps them from
	// cancelling the area of the others.
	const double Cross = double(B.X - A.X) * double(C.Y - A.Y) - double(B.Y - A.Y) * double(C.X - A.X);
	return 0.5 * std::fabs(Cross);
}
} // namespace

// Sums the triangle areas in world space and in UV space over the sections that use the slot, then
// takes the root of their ratio. A 200 by 200 cm quad with UVs from 0 to 4 on both axes gives
// 10000 * 16 / 40000 = 4, so 2 UV units per metre.
float UMeshUVDensityLibrary::CalculateUvDensityPerMeter(UMeshComponent* MeshComponent, int32 MaterialIndex)
{
	if (!MeshComponent)
	{
		return 0.0f;
	}
	if (MeshComponent->IsA<UDynamicMeshComponent>())
	{
		return 1.0f;
	}
	const UStaticMeshComponent* StaticComponent = Cast<UStaticMeshComponent>(MeshComponent);
	const UStaticMesh* Mesh = StaticComponent ? StaticComponent->GetStaticMesh() : nullptr;
	if (!Mesh || !Mesh->bAllowCPUAccess)
	{
		return 0.0f;
	}
	const FStaticMeshRenderData* RenderData = Mesh->GetRenderData();
	if (!RenderData || RenderData->LODResources.Num() == 0)
	{
		return 0.0f;
	}
	const FStaticMeshLODResources& Lod = RenderData->LODResources[0];
	const FPositionVertexBuffer& Positions = Lod.VertexBuffers.PositionVertexBuffer;
	const FStaticMeshVertexBuffer& Attributes = Lod.VertexBuffers.StaticMeshVertexBuffer;
	const uint32 NumVertices = Positions.GetNumVertices();
	const uint32 NumIndices = uint32(Lod.IndexBuffer.GetNumIndices());
	if (NumVertices == 0 || NumIndices == 0 || Attributes.GetNumTexCoords() == 0)
	{
		return 0.0f;
	}

	// The component's own scale counts: a mesh scaled evenly to twice its size has half the
	// density.
	const FTransform& ToWorld = MeshComponent->GetComponentTransform();
	double WorldArea = 0.0;
	double UvArea = 0.0;
	for (const FStaticMeshSection& Section : Lod.Sections)
	{
		if (Section.MaterialIndex != MaterialIndex || Section.NumTriangles == 0)
		{
			continue;
		}
		for (uint32 Triangle = 0; Triangle < Section.NumTriangles; ++Triangle)
		{
			// Worked out in 64 bits so that a large section start cannot wrap round and pass the
			// bound check below.
			const uint64 First = uint64(Section.FirstIndex) + uint64(Triangle) * 3;
			if (First + 3 > NumIndices)
			{
				break;
			}
			uint32 Corners[3];
			bool bInRange = true;
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				Corners[Corner] = Lod.IndexBuffer.GetIndex(uint32(First) + Corner);
				bInRange = bInRange && Corners[Corner] < NumVertices;
			}
			if (!bInRange)
			{
				continue;
			}
			const FVector A = ToWorld.TransformPosition(FVector(Positions.VertexPosition(Corners[0])));
			const FVector B = ToWorld.TransformPosition(FVector(Positions.VertexPosition(Corners[1])));
			const FVector C = ToWorld.TransformPosition(FVector(Positions.VertexPosition(Corners[2])));
			WorldArea += TriangleArea(A, B, C);
			UvArea += UvTriangleArea(Attributes.GetVertexUV(Corners[0], 0), Attributes.GetVertexUV(Corners[1], 0), Attributes.GetVertexUV(Corners[2], 0));
		}
	}
	if (!(WorldArea > 0.0) || !(UvArea > 0.0))
	{
		return 0.0f;
	}
	return float(std::sqrt(SquareCentimetresPerSquareMetre * UvArea / WorldArea));
}

bool UMeshUVDensityLibrary::ComputePhysicalScale(FVector2D PhysicalSizeCm, UMeshComponent* MeshComponent, int32 MaterialIndex, FVector2D& OutScale)
{
	OutScale = FVector2D(1.0, 1.0);
	if (!(PhysicalSizeCm.X > 0.0) || !(PhysicalSizeCm.Y > 0.0))
	{
		return false;
	}
	const double Density = CalculateUvDensityPerMeter(MeshComponent, MaterialIndex);
	if (!(Density > 0.0))
	{
		return false;
	}
	// At 2 UV units per metre a 25 cm tile needs 100 / (2 * 25) = 2, which makes four repeats per
	// metre.
	OutScale = FVector2D(100.0 / (Density * PhysicalSizeCm.X), 100.0 / (Density * PhysicalSizeCm.Y));
	return true;
}

bool UMeshUVDensityLibrary::ComputePhysicalScaleForMaterial(const FString& MaterialId, UMeshComponent* MeshComponent, int32 MaterialIndex, FVector2D& OutScale)
{
	OutScale = FVector2D(1.0, 1.0);
	FVector2D SizeCm;
	if (!GetMaterialPhysicalSizeCm(MaterialId, SizeCm))
	{
		return false;
	}
	return ComputePhysicalScale(SizeCm, MeshComponent, MaterialIndex, OutScale);
}

bool UMeshUVDensityLibrary::GetMaterialPhysicalSizeCm(const FString& MaterialId, FVector2D& OutSizeCm)
{
	OutSizeCm = FVector2D(0.0, 0.0);
	// The asset store's own reader, so that its size cap, encodings and validation hold here too.
	FModelItemData Record;
	if (MaterialId.IsEmpty() || !UModelDownloadLibrary::LoadModelData(MaterialId, Record))
	{
		return false;
	}
	const double SizeX = Record.PhysicalSizeXCm;
	const double SizeY = Record.PhysicalSizeYCm;
	// An infinite size passes the comparison with 0 but would give a scale of 0, hence the finite
	// check.
	if (!(SizeX > 0.0) || !(SizeY > 0.0) || !std::isfinite(SizeX) || !std::isfinite(SizeY))
	{
		return false;
	}
	OutSizeCm = FVector2D(SizeX, SizeY);
	return true;
}
