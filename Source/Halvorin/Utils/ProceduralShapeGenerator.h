#pragma once

#include "CoreMinimal.h"
#include "ProceduralMeshComponent.h"

/**
 * Builds the small marker and wireframe meshes that procedural mesh components draw. Every generator empties its
 * five output arrays first, so one set of arrays can serve several shapes in turn.
 */
class FProceduralShapeGenerator
{
public:
	/** A UV sphere of Rings latitude rings and Segments + 1 columns (the seam repeated). */
	static void GenerateSphere(float Radius, int32 Rings, int32 Segments, TArray<FVector>& OutVertices, TArray<int32>& OutTriangles, TArray<FVector>& OutNormals, TArray<FVector2D>& OutUV0,
							   TArray<FProcMeshTangent>& OutTangents);

private:
	static void ResetOutputs(TArray<FVector>& OutVertices, TArray<int32>& OutTriangles, TArray<FVector>& OutNormals, TArray<FVector2D>& OutUV0, TArray<FProcMeshTangent>& OutTangents);
};
