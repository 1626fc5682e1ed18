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
	/** Two hemispheres of max(2, Rings / 2) rings each, HalfLength above and below the origin along Z, joined at their equators. */
	static void GenerateCapsule(float Radius, float HalfLength, int32 Rings, int32 Segments, TArray<FVector>& OutVertices, TArray<int32>& OutTriangles, TArray<FVector>& OutNormals,
								TArray<FVector2D>& OutUV0, TArray<FProcMeshTangent>& OutTangents);
	/** Apex at the origin, base circle of Radius at X = Height: the cone opens along +X, with its base closed. */
	static void GenerateCone(float Radius, float Height, int32 Segments, TArray<FVector>& OutVertices, TArray<int32>& OutTriangles, TArray<FVector>& OutNormals, TArray<FVector2D>& OutUV0,
							 TArray<FProcMeshTangent>& OutTangents);
	/** A Width x Height quad in the YZ plane, centred on the origin and facing +X. */
	static void GeneratePlane(float Width, float Height, TArray<FVector>& OutVertices, TArray<int32>& OutTriangles, TArray<FVector>& OutNormals, TArray<FVector2D>& OutUV0,
							  TArray<FProcMeshTangent>& OutTangents);
	/** One quad through the four points, P0 and P1 along one edge, P2 and P3 along the opposite one. */
	static void GenerateFrustum(const FVector& P0, const FVector& P1, const FVector& P2, const FVector& P3, TArray<FVector>& OutVertices, TArray<int32>& OutTriangles, TArray<FVector>& OutNormals,
								TArray<FVector2D>& OutUV0, TArray<FProcMeshTangent>& OutTangents);

private:
	static void ResetOutputs(TArray<FVector>& OutVertices, TArray<int32>& OutTriangles, TArray<FVector>& OutNormals, TArray<FVector2D>& OutUV0, TArray<FProcMeshTangent>& OutTangents);
};
