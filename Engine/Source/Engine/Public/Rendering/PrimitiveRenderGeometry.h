#pragma once

#include "CoreMinimal.h"

class UMaterialInterface;

/** A run of triangles drawn with one material. */
struct FPrimitiveRenderSection
{
	int32 FirstIndex = 0;
	int32 NumTriangles = 0;
	UMaterialInterface* Material = nullptr;
	/** The component's material slot Material came from, where it has slots: a renderer that keeps the geometry reads it again. */
	int32 MaterialSlot = INDEX_NONE;
};

/**
 * What a primitive hands the renderer each frame: triangles in component space with optional normals, first UV
 * channel and vertex colours (each empty or one per position), and the material of each section.
 */
struct FPrimitiveRenderGeometry
{
	TArray<FVector3f> Positions;
	TArray<FVector3f> Normals;
	TArray<FVector2f> UVs;
	TArray<FColor> Colors;
	TArray<uint32> Indices;
	TArray<FPrimitiveRenderSection> Sections;

	void Reset()
	{
		Positions.Reset();
		Normals.Reset();
		UVs.Reset();
		Colors.Reset();
		Indices.Reset();
		Sections.Reset();
	}
};
