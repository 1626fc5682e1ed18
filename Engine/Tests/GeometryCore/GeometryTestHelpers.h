#pragma once

#include "CoreMinimal.h"
#include "DynamicMesh/DynamicMesh3.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GeometryScript/MeshQueryFunctions.h"

namespace GeometryTest
{
using UE::Geometry::FDynamicMesh3;

inline double Volume(const FDynamicMesh3& Mesh)
{
	double Area = 0;
	double Volume = 0;
	UE::GeometryScript::GetMeshVolumeArea(Mesh, Area, Volume);
	return Volume;
}

// An axis-aligned box from Min to Max.
inline FDynamicMesh3 MakeBox(const FVector& Min, const FVector& Max, int32 MaterialID = 0)
{
	FDynamicMesh3 Mesh;
	FGeometryScriptPrimitiveOptions Options;
	Options.MaterialID = MaterialID;
	const FVector Size = Max - Min;
	UE::GeometryScript::AppendBox(Mesh, Options, FTransform(FVector((Min.X + Max.X) * 0.5, (Min.Y + Max.Y) * 0.5, Min.Z)), Size.X, Size.Y, Size.Z);
	return Mesh;
}

// The wall of the benchmarks and tests: 400 cm along X, 20 cm across Y (from 0), 280 cm high.
inline FDynamicMesh3 MakeWall()
{
	FDynamicMesh3 Mesh;
	FGeometryScriptPrimitiveOptions Options;
	Options.UVMode = EGeometryScriptPrimitiveUVMode::ScaleToFill;
	const TArray<FVector2D> Footprint = {FVector2D(0, 0), FVector2D(400, 0), FVector2D(400, 20), FVector2D(0, 20)};
	UE::GeometryScript::AppendSimpleExtrudePolygon(Mesh, Options, FTransform::Identity, Footprint, 280, 3, true);
	return Mesh;
}
} // namespace GeometryTest
