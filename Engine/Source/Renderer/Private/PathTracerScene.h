#pragma once

#include "CoreMinimal.h"
#include "Camera/CameraTypes.h"
#include "Components/LightComponent.h"
#include "Engine/EngineTypes.h"
#include "Materials/MaterialTypes.h"
#include "Engine/Scene.h"

class UWorld;
class UTexture;
class UMaterialInterface;

/** Texels of one texture in linear colour, sampled with wrapping at the nearest texel. */
struct FPathTracerTexture
{
	int32 Width = 0;
	int32 Height = 0;
	TArray<FLinearColor> Texels;
	FVector2f Scale = FVector2f(1, 1);
	FVector2f Offset = FVector2f(0, 0);
	float Rotation = 0.0f;

	bool IsValid() const { return Width > 0 && Height > 0; }
	FLinearColor Sample(FVector2f UV) const;
	/** Texels of Texture (sRGB decoded unless bLinear); false for a missing texture or a format it cannot read. */
	bool Load(const UTexture* Texture, bool bLinear);
};

struct FPathTracerMaterial
{
	FLinearColor BaseColor = FLinearColor(0.8f, 0.8f, 0.8f, 1.0f);
	float Roughness = 0.6f;
	float Metallic = 0.0f;
	FLinearColor Emissive = FLinearColor::Black;
	float NormalScale = 1.0f;
	/** Coverage below which a masked surface lets rays through. */
	float AlphaCutoff = 0.5f;
	EBlendMode BlendMode = BLEND_Opaque;
	FPathTracerTexture BaseColorTexture;
	FPathTracerTexture NormalTexture;
	FPathTracerTexture EmissiveTexture;
	FPathTracerTexture MetallicRoughnessTexture;

	/** Whether rays can ever pass through (so shadow rays must look at the surface). */
	bool IsSeeThrough() const;
	/** The chance that a ray stops at this surface at UV (1 for opaque surfaces). */
	float Coverage(FVector2f UV, const FLinearColor& VertexColor) const;
};

struct FPathTracerTriangle
{
	FVector3f P0, E1, E2;
	FVector3f N[3];
	FVector2f UV[3];
	FLinearColor Color[3];
	/** Direction of increasing U and V on the surface, for normal maps. */
	FVector3f TangentU, TangentV;
	int32 Material = 0;
};

struct FPathTracerLight
{
	ELightComponentType Type = LightType_Point;
	FVector3f Position = FVector3f::ZeroVector;
	/** Where the light shines (the component's forward axis). */
	FVector3f Direction = FVector3f(1, 0, 0);
	FVector3f Right = FVector3f(0, 1, 0);
	FVector3f Up = FVector3f(0, 0, 1);
	FLinearColor Brightness = FLinearColor::White;
	float Radius = 1000.0f;
	float CosOuter = -1.0f;
	float CosInner = -1.0f;
	/** Soft shadows: the sphere radius of a point or spot light, the rect's half width and height, the sun's half angle (radians). */
	float SourceRadius = 0.0f;
	FVector2f RectHalfSize = FVector2f(0, 0);
	float SunHalfAngle = 0.0f;
	bool bCastShadows = true;
};

struct FPathTracerBVHNode
{
	FVector3f Min, Max;
	/** Leaves: first triangle and count; inner nodes: the second child (the first follows the node), count 0. */
	int32 Start = 0;
	int32 Count = 0;
};

struct FPathTracerHit
{
	float Distance = 0.0f;
	int32 Triangle = INDEX_NONE;
	float U = 0.0f;
	float V = 0.0f;
};

struct FPathTracerRandom;

/** Everything a render reads, copied at its start. */
struct FPathTracerScene
{
	TArray<FPathTracerTriangle> Triangles;
	TArray<FPathTracerMaterial> Materials;
	TArray<FPathTracerLight> Lights;
	TArray<FPathTracerBVHNode> Nodes;

	/** The sky light's cube (six faces of FaceSize squared, +X -X +Y -Y +Z -Z) times its colour and intensity. */
	TArray<FLinearColor> SkyFaces;
	int32 SkyFaceSize = 0;
	FLinearColor SkyScale = FLinearColor::Black;
	/** Radiance from every direction where a sky light has no cube. */
	FLinearColor UniformSky = FLinearColor::Black;
	float SkyCos = 1.0f;
	float SkySin = 0.0f;

	FMinimalViewInfo View;
	FPostProcessSettings PostProcess;
	FVector2D HalfExtents = FVector2D(1, 1);
	/** The part of the image the camera fills (the rest is black) when its aspect ratio is constrained. */
	FIntRect ImageRect;
	bool bOrthographic = false;
	float LensRadius = 0.0f;
	float FocusDistance = 0.0f;

	/** Copies World as View sees it into an image of Size pixels. */
	void Gather(const UWorld* World, const FMinimalViewInfo& InView, FIntPoint Size);
	void BuildBVH();

	bool Intersect(const FVector3f& Origin, const FVector3f& Direction, float MaxDistance, FPathTracerHit& OutHit) const;
	/** Whether anything that stops light lies between Origin and MaxDistance along Direction. */
	bool Occluded(const FVector3f& Origin, const FVector3f& Direction, float MaxDistance, FPathTracerRandom& Random) const;
	/** Light arriving from the environment along Direction (towards the sky). */
	FLinearColor Environment(const FVector3f& Direction) const;
	bool HasSkyCube() const { return SkyFaceSize > 0; }

private:
	void AddMesh(const struct FPrimitiveRenderGeometry& Geometry, const FTransform& ToWorld, TMap<const UMaterialInterface*, int32>& MaterialIndices);
	int32 BuildNode(int32 First, int32 Count, TArray<FVector3f>& Centroids, int32 Depth);

	/** Each triangle's bounds (min, max) while the BVH is built. */
	TArray<TPair<FVector3f, FVector3f>> TriangleBoxes;
};

/** PCG32: small, fast and the same on every machine. */
struct FPathTracerRandom
{
	uint64 State = 0;
	uint64 Increment = 1;

	FPathTracerRandom(uint64 Seed, uint64 Stream)
	{
		Increment = (Stream << 1u) | 1u;
		Next();
		State += Seed;
		Next();
	}
	uint32 Next()
	{
		const uint64 Old = State;
		State = Old * 6364136223846793005ull + Increment;
		const uint32 Shifted = uint32(((Old >> 18u) ^ Old) >> 27u);
		const uint32 Rotation = uint32(Old >> 59u);
		return (Shifted >> Rotation) | (Shifted << ((-int32(Rotation)) & 31));
	}
	/** In [0, 1). */
	float Uniform() { return float(Next() >> 8) * (1.0f / 16777216.0f); }
};
