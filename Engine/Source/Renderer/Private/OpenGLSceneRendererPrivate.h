#pragma once

#include "CoreMinimal.h"
#include "Components/LightComponent.h"
#include "Materials/MaterialTypes.h"
#include "OpenGLSceneRenderer.h"
#include "Rendering/PrimitiveRenderGeometry.h"

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

class UMaterialInterface;
class UPrimitiveComponent;
class UTexture;
class UTextureCube;

namespace OpenGLRendering
{
/** A 4 x 4 float matrix in OpenGL's column-major order, for column vectors. */
struct FGLMatrix
{
	float M[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

	/** The engine's matrices act on row vectors, so their row-major storage is this one's column-major storage. */
	static FGLMatrix FromEngine(const FMatrix& Matrix);
	/** Rows given as (X, Y, Z, W) each. */
	static FGLMatrix FromRows(const FVector4& Row0, const FVector4& Row1, const FVector4& Row2, const FVector4& Row3);
	FGLMatrix operator*(const FGLMatrix& Other) const;
	float& At(int32 Row, int32 Column) { return M[Column * 4 + Row]; }
	float At(int32 Row, int32 Column) const { return M[Column * 4 + Row]; }
};

/** Four floats as OpenGL takes them. */
struct FGLVector4
{
	float X = 0.0f;
	float Y = 0.0f;
	float Z = 0.0f;
	float W = 0.0f;

	FGLVector4() = default;
	FGLVector4(float InX, float InY, float InZ, float InW)
		: X(InX), Y(InY), Z(InZ), W(InW)
	{
	}
	FGLVector4(const FVector& Vector, float InW)
		: X(float(Vector.X)), Y(float(Vector.Y)), Z(float(Vector.Z)), W(InW)
	{
	}
	explicit FGLVector4(const FVector4& Vector)
		: X(float(Vector.X)), Y(float(Vector.Y)), Z(float(Vector.Z)), W(float(Vector.W))
	{
	}
};

/** Fast 64-bit hashing of what the caches compare frame to frame. */
struct FHasher
{
	uint64 Value = 0x9E3779B97F4A7C15ull;
	void Bytes(const void* Data, int64 Count);
	template <typename T>
	void Add(const T& Item)
	{
		Bytes(&Item, sizeof(T));
	}
};

struct FGLProgram
{
	GLuint Name = 0;
	mutable std::unordered_map<std::string, GLint> Locations;
	GLint Uniform(const char* UniformName) const;
};

struct FGLMesh
{
	GLuint VertexArray = 0;
	GLuint VertexBuffer = 0;
	GLuint IndexBuffer = 0;
	uint64 Hash = 0;
	/** The primitive's geometry revision it was uploaded from (0: none given, compared by Hash every frame). */
	uint64 Revision = 0;
	int32 NumIndices = 0;
	/**
	 * Which winding faces the way the normals point: 1 where the front of A, B, C is the side (B - A) ^ (C - A)
	 * points to, -1 the other side, 0 where the mesh mixes both or has no normals of its own (then drawn two-sided).
	 */
	int32 FrontWinding = 0;
	bool bVertexColors = false;
	FBox LocalBounds = FBox(ForceInit);
	TArray<FPrimitiveRenderSection> Sections;
	uint64 LastFrame = 0;
};

struct FGLTexture
{
	GLuint Name = 0;
	uint64 Version = 0;
	uint64 LastFrame = 0;
};

/** What a lit program variant includes. */
enum ELitFeature : uint32
{
	Lit_Masked = 1 << 0,
	Lit_BaseColorMap = 1 << 1,
	Lit_NormalMap = 1 << 2,
	Lit_EmissiveMap = 1 << 3,
	Lit_MetallicRoughnessMap = 1 << 4,
	Lit_SkyCube = 1 << 5,
	Lit_SunShadow = 1 << 6,
	/** Bits 7..10: which of the four local shadow cubes the draw reads. */
	Lit_LocalShadowsShift = 7,
	/** The pass: the forward lit program (translucent surfaces), the G-buffer's or the deferred light pass's. */
	Lit_GBuffer = 1 << 11,
	Lit_DeferredLight = 1 << 12,
	/** The mesh's vertex colours are not all white (the G-buffer pass leaves them out otherwise). */
	Lit_VertexColor = 1 << 13,
	/** Bits 14..16: how many suns the light pass shades (0 to 4). */
	Lit_SunCountShift = 14,
};

enum ETextureSlot
{
	Slot_BaseColor,
	Slot_Normal,
	Slot_Emissive,
	Slot_MetallicRoughness,
	Slot_Count,
};

struct FGLMaterial
{
	FLinearColor BaseColor = FLinearColor(0.8f, 0.8f, 0.8f, 1.0f);
	float Metallic = 0.0f;
	float Roughness = 0.6f;
	FLinearColor Emissive = FLinearColor::Black;
	float NormalScale = 1.0f;
	float AlphaCutoff = 0.5f;
	EBlendMode BlendMode = BLEND_Opaque;
	bool bTwoSided = false;
	GLuint Textures[Slot_Count] = {0, 0, 0, 0};
	/** Per slot, UV scale then rotation (radians, about the origin) then offset, as a column-major 3 x 3. */
	float UVTransforms[Slot_Count][9] = {};
	int32 TextureMask = 0;
};

struct FDrawItem
{
	const FGLMesh* Mesh = nullptr;
	int32 FirstIndex = 0;
	int32 NumIndices = 0;
	int32 Material = 0;
	FGLMatrix Model;
	float NormalMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
	FBox Bounds = FBox(ForceInit);
	bool bCastShadow = true;
	bool bSelected = false;
	bool bMirrored = false;
	double SortDepth = 0.0;
	uint64 Hash = 0;
	/** The frame's lights that reach the item (the sun always). */
	TArray<int32, TInlineAllocator<16>> Lights;
};

struct FFrameLight
{
	ELightComponentType Type = LightType_Point;
	FVector Position = FVector::ZeroVector;
	FVector Direction = FVector(1, 0, 0);
	FLinearColor Brightness = FLinearColor::White;
	double Radius = 1000.0;
	float CosOuter = -1.0f;
	float CosInner = -1.0f;
	FVector Right = FVector(0, 1, 0);
	FVector Up = FVector(0, 0, 1);
	float HalfWidth = 0.0f;
	float HalfHeight = 0.0f;
	float SpecularScale = 1.0f;
	bool bCastShadows = true;
	int32 ShadowSlot = INDEX_NONE;
	int32 Cascades = 3;
	float ShadowDistance = 20000.0f;
	float CascadeExponent = 3.0f;
	float ShadowResolutionScale = 1.0f;
};

struct FSunShadow
{
	static constexpr int32 MaxCascades = 4;
	GLuint Texture = 0;
	GLuint Framebuffer = 0;
	int32 Size = 0;
	int32 Count = 0;
	uint64 Hash = 0;
	FGLMatrix Lookup[MaxCascades];
	float Ends[MaxCascades] = {};
	float TexelWorld[MaxCascades] = {};
};

/** A local light's shadow cube: six layers of the renderer's shared array, Size texels square in their corner. */
struct FLocalShadow
{
	int32 Size = 0;
	uint64 Hash = 0;
	FGLVector4 Light = FGLVector4(0, 0, 0, 1);
};

struct FSkyEnvironment
{
	const UTextureCube* Source = nullptr;
	uint64 Version = 0;
	GLuint Radiance = 0;
	GLuint Specular = 0;
	GLuint Irradiance = 0;
	int32 SpecularMips = 0;
};

struct FTargets
{
	static constexpr int32 TileSize = 4;
	FIntPoint Size = FIntPoint(0, 0);
	GLuint SceneFramebuffer = 0;
	GLuint SceneColor = 0;
	GLuint DepthTexture = 0;
	/** Emissive and roughness, albedo and metallic, the shading and geometry normals (octahedral). */
	GLuint GBufferFramebuffer = 0;
	GLuint GBufferEmissive = 0;
	GLuint GBufferAlbedo = 0;
	GLuint GBufferNormals = 0;
	/** Per screen tile, the local lights that reach its surfaces. */
	FIntPoint Tiles = FIntPoint(0, 0);
	GLuint TileFramebuffer = 0;
	GLuint TileLights = 0;
	GLuint MaskFramebuffer = 0;
	GLuint Mask = 0;
	GLuint FinalFramebuffer = 0;
	GLuint Final = 0;
};
} // namespace OpenGLRendering

struct FOpenGLSceneRenderer::FImpl
{
	bool bInitialized = false;
	/** glClipControl is there: clip depth runs 0..1 as the engine's projections write it. */
	bool bZeroToOneDepth = false;
	float MaxAnisotropy = 0.0f;
	uint64 Frame = 0;
	FFrameStats Stats;

	// The masked variants cut out texels; the others have no discard, so the driver may test depth before shading.
	OpenGLRendering::FGLProgram DepthOnly;
	OpenGLRendering::FGLProgram DepthOnlyMasked;
	/** The lit program per feature set (ELitFeature bits), built when first needed. */
	TMap<uint32, TUniquePtr<OpenGLRendering::FGLProgram>> LitPrograms;
	OpenGLRendering::FGLProgram Unlit;
	OpenGLRendering::FGLProgram Mask;
	OpenGLRendering::FGLProgram Distance;
	OpenGLRendering::FGLProgram DistanceMasked;
	OpenGLRendering::FGLProgram Background;
	OpenGLRendering::FGLProgram Prefilter;
	OpenGLRendering::FGLProgram Lut;
	/** Indexed by post-processing (1) and outline (2). */
	OpenGLRendering::FGLProgram Post[4];
	OpenGLRendering::FGLProgram Overlay;
	OpenGLRendering::FGLProgram TileLights;
	OpenGLRendering::FGLProgram Billboard;
	GLuint EmptyVertexArray = 0;
	GLuint LightBuffer = 0;
	/** LightBuffer seen as a buffer texture of four floats a texel. */
	GLuint LightTexels = 0;
	GLuint OverlayTexture = 0;
	GLuint FallbackCube = 0;
	GLuint FallbackShadowArray = 0;

	OpenGLRendering::FTargets Targets;
	bool bLastPostProcess = false;
	/** The last frame's projection, to turn its depth buffer back into distances. */
	FMatrix LastProjection = FMatrix::Identity;
	/** The grading and tone curve baked for the settings hashed in GradingHash. */
	GLuint GradingTable = 0;
	GLuint GradingFramebuffer = 0;
	uint64 GradingHash = 0;
	/** Boxed, so that draw items may point at them while more are added. */
	TMap<const UPrimitiveComponent*, TUniquePtr<OpenGLRendering::FGLMesh>> Meshes;
	TMap<const UTexture*, OpenGLRendering::FGLTexture> Textures;
	OpenGLRendering::FSkyEnvironment Sky;
	OpenGLRendering::FSunShadow SunShadow;
	OpenGLRendering::FLocalShadow LocalShadows[4];
	GLuint LocalShadowArray = 0;
	GLuint LocalShadowFramebuffer = 0;
	int32 LocalShadowArraySize = 0;
	/** How many of LocalShadows this frame's lights use (the first ones). */
	int32 LocalShadowCount = 0;

	/** Kept between frames, so that its arrays keep their capacity. */
	FPrimitiveRenderGeometry Geometry;

	// This frame.
	TArray<OpenGLRendering::FGLMaterial> Materials;
	TArray<OpenGLRendering::FDrawItem> Items;
	TArray<OpenGLRendering::FFrameLight> Lights;

	~FImpl();
	bool BuildPrograms(FString& OutError);
	/** The lit program for Features (with its pass bit), built on first use; null (logged) if it does not build. */
	const OpenGLRendering::FGLProgram* GetLitProgram(uint32 Features);
	bool EnsureTargets(FIntPoint Size);
	void ReleaseTargets();

	/** The mesh of a primitive's geometry, uploaded again only when the geometry changed; Revision is what the primitive reported. */
	const OpenGLRendering::FGLMesh* UploadMesh(const UPrimitiveComponent* Primitive, const FPrimitiveRenderGeometry& Geometry, uint64 Revision);
	/** The primitive's uploaded mesh if its geometry is still at Revision (with its slots' materials read again); else null. */
	const OpenGLRendering::FGLMesh* FindKeptMesh(const UPrimitiveComponent* Primitive, uint64 Revision);
	/** The texture's OpenGL name (mip-mapped, filtered as it asks); 0 for one that cannot be shown. */
	GLuint UploadTexture(const UTexture* Texture);
	OpenGLRendering::FGLMaterial ResolveMaterial(const UMaterialInterface* Material);
	/** The sky's cube uploaded and prefiltered for image-based light; false when the cube cannot be used. */
	bool PrepareSky(const UTextureCube* Cube);
	/** Frees meshes and textures no frame has used for a while. */
	void EvictUnused();

	void DrawShadows(const FVector& CameraLocation, const FVector& CameraForward, const FVector2D& HalfExtents, bool bOrthographic, double NearPlane);
	void DrawSunShadow(OpenGLRendering::FFrameLight& Sun, const FVector& CameraLocation, const FVector& CameraForward, const FVector2D& HalfExtents, bool bOrthographic,
					   double NearPlane, const FBox& SceneBounds);
	void DrawLocalShadow(int32 Slot, OpenGLRendering::FFrameLight& Light);

	/** Bakes the settings' colour grading and tone curve into GradingTable, unless it already holds them. */
	void PrepareGrading(const struct FPostProcessSettings& Settings);

	void SetMaterialUniforms(const OpenGLRendering::FGLProgram& Program, const OpenGLRendering::FGLMaterial& Material, bool bLit) const;
	void DrawItem(const OpenGLRendering::FGLProgram& Program, const OpenGLRendering::FDrawItem& Item, bool bCull) const;
};
