// The path tracer's copy of the scene: meshes in world space, materials, lights and the sky, and the BVH over them.
#include "PathTracerScene.h"

#include "CineCameraComponent.h"
#include "Components/BillboardComponent.h"
#include "Components/DirectionalLightComponent.h"
#include "Components/MaterialBillboardComponent.h"
#include "Components/PointLightComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/RectLightComponent.h"
#include "Components/SkyLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "Engine/LocalPlayer.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureCube.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Actor.h"
#include "MaterialSurfaceFactors.h"
#include "Materials/MaterialInterface.h"
#include "Math/Float16.h"
#include "Rendering/PrimitiveRenderGeometry.h"
#include "TextureResource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A node with this many triangles or fewer becomes a leaf. BuildNode can still make larger leaves,
// at its depth limit or when the centroids coincide, so this is not an upper bound on a leaf's
// count.
constexpr int32 MaxLeafTriangles = 4;
// Number of equal slices along the split axis, which gives BuildNode eleven candidate planes
// between them.
constexpr int32 SahBins = 12;

// Turns one texel into linear colour. The float formats are taken as already linear and ignore
// bSRGB. A format added here must also be added to IsReadableFormat, which both loaders check
// before they decode; otherwise it is refused there, and one listed only there would decode as
// white.
FLinearColor DecodeTexel(const uint8* Texel, EPixelFormat Format, bool bSRGB)
{
	switch (Format)
	{
	case PF_B8G8R8A8:
	case PF_R8G8B8A8:
	{
		const bool bBGRA = Format == PF_B8G8R8A8;
		// Picks red and blue by byte position, so both channel orders end up as the same FColor.
		const FColor Color(Texel[bBGRA ? 2 : 0], Texel[1], Texel[bBGRA ? 0 : 2], Texel[3]);
		return bSRGB ? FLinearColor::FromSRGBColor(Color) : Color.ReinterpretAsLinear();
	}
	case PF_FloatRGBA:
	{
		FFloat16 Half[4];
		// Copied rather than cast, because a byte pointer into the pixel data need not be aligned
		// for the wider type.
		std::memcpy(Half, Texel, sizeof(Half));
		return FLinearColor(Half[0].GetFloat(), Half[1].GetFloat(), Half[2].GetFloat(), Half[3].GetFloat());
	}
	case PF_A32B32G32R32F:
	{
		float Channels[4];
		std::memcpy(Channels, Texel, sizeof(Channels));
		return FLinearColor(Channels[0], Channels[1], Channels[2], Channels[3]);
	}
	case PF_G8:
		return bSRGB ? FLinearColor::FromSRGBColor(FColor(Texel[0], Texel[0], Texel[0], 255)) : FLinearColor(Texel[0] / 255.0f, Texel[0] / 255.0f, Texel[0] / 255.0f, 1.0f);
	default:
		return FLinearColor::White;
	}
}

bool IsReadableFormat(EPixelFormat Format)
{
	return Format == PF_B8G8R8A8 || Format == PF_R8G8B8A8 || Format == PF_FloatRGBA || Format == PF_A32B32G32R32F || Format == PF_G8;
}

FVector3f ToFloat(const FVector& Vector)
{
	return FVector3f(float(Vector.X), float(Vector.Y), float(Vector.Z));
}

// Starts inverted, with Min above Max, so the first Add sets both ends and adding an empty box
// changes nothing. BuildNode relies on that when it merges bins that received no triangles.
struct FBounds
{
	FVector3f Min = FVector3f(TNumericLimits<float>::Max());
	FVector3f Max = FVector3f(-TNumericLimits<float>::Max());

	void Add(const FVector3f& Point)
	{
		Min = Min.ComponentMin(Point);
		Max = Max.ComponentMax(Point);
	}
	void Add(const FBounds& Other)
	{
		Min = Min.ComponentMin(Other.Min);
		Max = Max.ComponentMax(Other.Max);
	}
	float Area() const
	{
		// An empty box would otherwise give a huge, meaningless area. A box of 1 by 2 by 3 gives 2
		// * (2 + 6 + 3) = 22.
		if (Min.X > Max.X)
		{
			return 0.0f;
		}
		const FVector3f E = Max - Min;
		return 2.0f * (E.X * E.Y + E.Y * E.Z + E.Z * E.X);
	}
};

FBounds TriangleBounds(const FPathTracerTriangle& Triangle)
{
	FBounds Bounds;
	Bounds.Add(Triangle.P0);
	Bounds.Add(Triangle.P0 + Triangle.E1);
	Bounds.Add(Triangle.P0 + Triangle.E2);
	return Bounds;
}

FBounds BoxOf(const TPair<FVector3f, FVector3f>& Box)
{
	FBounds Bounds;
	Bounds.Min = Box.Key;
	Bounds.Max = Box.Value;
	return Bounds;
}

// Slab test: clips the ray's interval [0, MaxDistance] against each pair of planes and misses once
// it is empty. For a box from 2 to 4 on X, a ray from 0 along +X gets the interval 2 to 4. OutNear
// is 0 when the origin is inside, and is left unwritten on a miss.
bool HitsBox(const FPathTracerBVHNode& Node, const FVector3f& Origin, const FVector3f& InverseDirection, float MaxDistance, float& OutNear)
{
	float Near = 0.0f, Far = MaxDistance;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		float T0 = (Node.Min[Axis] - Origin[Axis]) * InverseDirection[Axis];
		float T1 = (Node.Max[Axis] - Origin[Axis]) * InverseDirection[Axis];
		// A negative direction component meets the Max plane first, so the two distances are put
		// in order.
		if (T0 > T1)
		{
			std::swap(T0, T1);
		}
		// NaN from 0 * infinity (a ray in the box's plane) leaves the interval as it was.
		Near = T0 > Near ? T0 : Near;
		Far = T1 < Far ? T1 : Far;
		if (Near > Far)
		{
			return false;
		}
	}
	OutNear = Near;
	return true;
}

// Möller-Trumbore test that accepts both sides of the triangle. U and V are the weights of corners
// 1 and 2, which leaves 1 - U - V for corner 0. The triangle's index is not filled in; Intersect
// does that.
bool HitsTriangle(const FPathTracerTriangle& Triangle, const FVector3f& Origin, const FVector3f& Direction, float MaxDistance, FPathTracerHit& OutHit)
{
	const FVector3f P = Direction ^ Triangle.E2;
	const float Determinant = Triangle.E1 | P;
	// The determinant nears zero when the ray runs parallel to the triangle, where the division
	// below would blow up.
	if (std::fabs(Determinant) < 1e-12f)
	{
		return false;
	}
	const float Inverse = 1.0f / Determinant;
	const FVector3f S = Origin - Triangle.P0;
	const float U = (S | P) * Inverse;
	if (U < 0.0f || U > 1.0f)
	{
		return false;
	}
	const FVector3f Q = S ^ Triangle.E1;
	const float V = (Direction | Q) * Inverse;
	if (V < 0.0f || U + V > 1.0f)
	{
		return false;
	}
	const float T = (Triangle.E2 | Q) * Inverse;
	// The lower limit keeps a ray that starts on a surface, as Occluded's do after each layer,
	// from finding that surface again. The upper limit is strict, so of two hits at the same
	// distance the first one tested stays.
	if (T <= 1e-3f || T >= MaxDistance)
	{
		return false;
	}
	OutHit.Distance = T;
	OutHit.U = U;
	OutHit.V = V;
	return true;
}
} // namespace

// Nearest-texel lookup with wrapping and no filtering. It needs loaded texels, so callers check
// IsValid first.
FLinearColor FPathTracerTexture::Sample(FVector2f UV) const
{
	// Rotation in radians, after scale and before offset, as glTF's texture transform stores it.
	UV = UV * Scale;
	if (Rotation != 0.0f)
	{
		const float C = std::cos(Rotation), S = std::sin(Rotation);
		UV = FVector2f(C * UV.X - S * UV.Y, S * UV.X + C * UV.Y);
	}
	UV += Offset;
	// Subtracting the floor wraps negative coordinates too: -0.25 becomes 0.75, which is column 3
	// in a texture 4 wide.
	const float U = UV.X - std::floor(UV.X);
	const float V = UV.Y - std::floor(UV.Y);
	// A tiny negative coordinate can round to exactly 1.0 after wrapping, which would index one
	// past the row without the clamp.
	const int32 X = FMath::Clamp(int32(U * Width), 0, Width - 1);
	const int32 Y = FMath::Clamp(int32(V * Height), 0, Height - 1);
	return Texels[Y * Width + X];
}

// Decodes the top mip into linear texels. The members are written after all the checks, so a
// failed load leaves the texture as it was. bLinear overrides the asset's sRGB flag for maps that
// hold data rather than colour.
bool FPathTracerTexture::Load(const UTexture* Texture, bool bLinear)
{
	const UTexture2D* Texture2D = Cast<UTexture2D>(Texture);
	TArray<uint8> Bytes;
	if (!Texture2D || !IsReadableFormat(Texture2D->GetPixelFormat()) || !Texture2D->GetMipData(Bytes, 0))
	{
		return false;
	}
	const int32 BytesPerTexel = GetPixelFormatBytesPerPixel(Texture2D->GetPixelFormat());
	// Widened to 64 bits before multiplying, so large dimensions cannot overflow the size check.
	const int64 Count = int64(Texture2D->GetSizeX()) * Texture2D->GetSizeY();
	if (Count <= 0 || Bytes.Num() < Count * BytesPerTexel)
	{
		return false;
	}
	Width = Texture2D->GetSizeX();
	Height = Texture2D->GetSizeY();
	Texels.SetNumUninitialized(int32(Count));
	const bool bSRGB = !bLinear && Texture2D->SRGB != 0;
	for (int64 Index = 0; Index < Count; ++Index)
	{
		Texels[int32(Index)] = DecodeTexel(Bytes.GetData() + Index * BytesPerTexel, Texture2D->GetPixelFormat(), bSRGB);
	}
	return true;
}

// Decides whether rays have to ask for Coverage at all. Masked materials qualify and opaque ones
// do not. The other blend modes qualify when the base colour's alpha is below 1 or a base colour
// texture might bring its own alpha.
bool FPathTracerMaterial::IsSeeThrough() const
{
	return BlendMode == BLEND_Masked || (BlendMode != BLEND_Opaque && (BaseColor.A < 1.0f || BaseColorTexture.IsValid()));
}

// The fraction of light the surface stops at this point. Masked materials give exactly 0 or 1,
// with an alpha equal to the cutoff counting as solid. The others give their alpha, so a factor of
// 0.5 with a texture alpha of 0.5 stops a quarter.
float FPathTracerMaterial::Coverage(FVector2f UV, const FLinearColor& VertexColor) const
{
	if (!IsSeeThrough())
	{
		return 1.0f;
	}
	float Alpha = BaseColor.A * VertexColor.A;
	if (BaseColorTexture.IsValid())
	{
		Alpha *= BaseColorTexture.Sample(UV).A;
	}
	if (BlendMode == BLEND_Masked)
	{
		return Alpha >= AlphaCutoff ? 1.0f : 0.0f;
	}
	// Additive and modulated surfaces are treated as translucent ones of their opacity.
	return FMath::Clamp(Alpha, 0.0f, 1.0f);
}

namespace
{
// Flattens a material into plain values and decoded textures, so that tracing no longer touches
// the material object. A null material yields the default one.
FPathTracerMaterial ResolveMaterial(const UMaterialInterface* Material)
{
	FPathTracerMaterial Result;
	if (!Material)
	{
		return Result;
	}
	ReadMaterialSurfaceFactors(*Material, Result);
	const auto Vector = [Material](const TCHAR* Name, FLinearColor& Value)
	{ return Material->GetVectorParameterValue(FHashedMaterialParameterInfo(FName(Name)), Value); };
	const auto Scalar = [Material](const TCHAR* Name, float& Value)
	{ return Material->GetScalarParameterValue(FHashedMaterialParameterInfo(FName(Name)), Value); };

	// One texture input. Its Name is the prefix of four parameters: for "normal" these are
	// normalTexture, normalScale, normalOffset and normalRotation.
	struct FSlot
	{
		const TCHAR* Name;
		FPathTracerTexture* Texture;
		bool bLinear;
	};
	// Base colour and emissive follow their asset's sRGB flag. Normals and metallic-roughness are
	// measurements, and an sRGB curve would distort them.
	const FSlot Slots[] = {{TEXT("baseColor"), &Result.BaseColorTexture, false},
						   {TEXT("normal"), &Result.NormalTexture, true},
						   {TEXT("emissive"), &Result.EmissiveTexture, false},
						   {TEXT("metallicRoughness"), &Result.MetallicRoughnessTexture, true}};
	for (const FSlot& Slot : Slots)
	{
		const FString Name = Slot.Name;
		UTexture* Texture = nullptr;
		// A slot whose texture is absent or unreadable is skipped along with its transform,
		// leaving the factors to stand alone.
		if (!Material->GetTextureParameterValue(FHashedMaterialParameterInfo(FName(*(Name + TEXT("Texture")))), Texture) || !Slot.Texture->Load(Texture, Slot.bLinear))
		{
			continue;
		}
		FLinearColor Scale(1, 1, 1, 1), Offset(0, 0, 0, 0);
		Vector(*(Name + TEXT("Scale")), Scale);
		Vector(*(Name + TEXT("Offset")), Offset);
		Scalar(*(Name + TEXT("Rotation")), Slot.Texture->Rotation);
		Slot.Texture->Scale = FVector2f(Scale.R, Scale.G);
		Slot.Texture->Offset = FVector2f(Offset.R, Offset.G);
	}
	return Result;
}

/** The sky light's cube in linear colour; false when it has none that can be read. */
bool LoadSkyCube(const UTextureCube* Cube, TArray<FLinearColor>& OutFaces, int32& OutSize)
{
	const FTexturePlatformData* Data = Cube ? Cube->GetPlatformData() : nullptr;
	// Faces must be square, because Environment uses the one size for both axes.
	if (!Data || Data->Mips.Num() == 0 || Cube->GetSizeX() <= 0 || Cube->GetSizeX() != Cube->GetSizeY() || !IsReadableFormat(Cube->GetPixelFormat()))
	{
		return false;
	}
	const int32 Size = Cube->GetSizeX();
	const int32 BytesPerTexel = GetPixelFormatBytesPerPixel(Cube->GetPixelFormat());
	OutFaces.SetNumUninitialized(Size * Size * 6);
	TArray<uint8> Face;
	for (int32 Index = 0; Index < 6; ++Index)
	{
		if (!Cube->GetFaceData(ECubeFace(Index), Face) || Face.Num() < Size * Size * BytesPerTexel)
		{
			// Drops the faces already decoded, so a failure part of the way through leaves no
			// half-filled sky behind.
			OutFaces.Reset();
			return false;
		}
		for (int32 Texel = 0; Texel < Size * Size; ++Texel)
		{
			// Faces lie one after another, each row by row. Environment computes its texel index
			// from this same layout.
			OutFaces[Index * Size * Size + Texel] = DecodeTexel(Face.GetData() + Texel * BytesPerTexel, Cube->GetPixelFormat(), Cube->SRGB != 0);
		}
	}
	OutSize = Size;
	return true;
}
} // namespace

// Takes the camera, then the lights, skies and meshes of the visible actors. It appends to the
// arrays and adds to UniformSky without clearing them, so it expects a freshly constructed scene.
// BuildBVH has to follow before rays are traced. With a null World just the camera part is filled.
void FPathTracerScene::Gather(const UWorld* World, const FMinimalViewInfo& InView, FIntPoint Size)
{
	View = InView;
	bOrthographic = View.ProjectionMode == ECameraProjectionMode::Orthographic;
	ImageRect = FIntRect(0, 0, Size.X, Size.Y);
	{
		FMinimalViewInfo Projected = View;
		// Clamped on a copy, so View keeps the caller's values. An angle near 180 degrees would
		// send the half extents to infinity, and one of 0 would make them zero, which the focal
		// length below divides by.
		Projected.FOV = FMath::Clamp(Projected.FOV, 1.0f, 170.0f);
		Projected.OrthoWidth = FMath::Max(Projected.OrthoWidth, 2.0f);
		const double ImageAspect = double(Size.X) / double(Size.Y);
		if (View.bConstrainAspectRatio && View.AspectRatio > 0.0f)
		{
			// The camera's own shape, fitted into the image; the bars around it stay black.
			const double CameraAspect = View.AspectRatio;
			// A camera wider than the image gets bars above and below. For 1920 by 1080 and an
			// aspect of 2.4, the height is 800 and the rectangle runs from row 140 to row 940.
			if (CameraAspect > ImageAspect)
			{
				const int32 Height = FMath::Max(1, FMath::RoundToInt(Size.X / CameraAspect));
				ImageRect = FIntRect(0, (Size.Y - Height) / 2, Size.X, (Size.Y - Height) / 2 + Height);
			}
			else
			{
				// A narrower camera gets bars at the sides. An aspect of 1 in 1920 by 1080 gives a
				// width of 1080, from column 420 to column 1500.
				const int32 Width = FMath::Max(1, FMath::RoundToInt(Size.Y * CameraAspect));
				ImageRect = FIntRect((Size.X - Width) / 2, 0, (Size.X - Width) / 2 + Width, Size.Y);
			}
			HalfExtents = Projected.GetProjectionHalfExtents(AspectRatio_MaintainXFOV);
		}
		else
		{
			// An unconstrained camera fills the whole image, so the image's shape replaces its
			// own. Which field of view is then held fixed follows the view or the local player,
			// with horizontal as the fallback.
			Projected.AspectRatio = float(ImageAspect);
			const ULocalPlayer* Player = World ? World->GetFirstLocalPlayerFromController() : nullptr;
			HalfExtents = Projected.GetProjectionHalfExtents(View.GetAspectRatioAxisConstraint(Player ? Player->AspectRatioAxisConstraint.GetValue() : AspectRatio_MaintainXFOV));
		}
	}
	PostProcess = World ? ComputeViewPostProcessSettings(World, View.Location, &View.PostProcessSettings, View.PostProcessBlendWeight) : View.PostProcessSettings;
	// A focus distance means the lens is open: its aperture is the focal length over the f-number.
	if (!bOrthographic && PostProcess.DepthOfFieldFocalDistance > 0.0f && PostProcess.DepthOfFieldFstop > 0.0f)
	{
		const float SensorWidthMm = PostProcess.DepthOfFieldSensorWidth > 0.0f ? PostProcess.DepthOfFieldSensorWidth : 24.576f;
		// Half the sensor over the tangent of half the horizontal angle. A 24.576 mm sensor at 90
		// degrees, where HalfExtents.X is 1, gives 12.288 mm.
		const float FocalLengthMm = SensorWidthMm * 0.5f / float(HalfExtents.X);
		// Divides by the f-number for the diameter, halves it for the radius, and turns
		// millimetres into centimetres. At f/4 the 12.288 mm lens has a 3.072 mm aperture and so a
		// radius of 0.1536 cm.
		LensRadius = FocalLengthMm / PostProcess.DepthOfFieldFstop * 0.5f * 0.1f;
		FocusDistance = PostProcess.DepthOfFieldFocalDistance;
	}
	if (!World)
	{
		return;
	}

	// Shared by all the meshes, so a material used many times is resolved, and its textures
	// decoded, once.
	TMap<const UMaterialInterface*, int32> MaterialIndices;
	Materials.Add(FPathTracerMaterial());
	FPrimitiveRenderGeometry Geometry;
	for (TActorIterator<AActor> It(const_cast<UWorld*>(World)); It; ++It)
	{
		const AActor* Actor = *It;
		if (!Actor || Actor->IsHidden())
		{
			continue;
		}
		for (UActorComponent* Component : Actor->GetComponents())
		{
			if (const ULightComponent* Light = Cast<ULightComponent>(Component))
			{
				if (!Light->IsVisible() || !Light->bAffectsWorld)
				{
					continue;
				}
				FPathTracerLight& Out = Lights.AddDefaulted_GetRef();
				Out.Type = Light->GetLightType();
				Out.Position = ToFloat(Light->GetComponentLocation());
				Out.Direction = ToFloat(Light->GetDirection()).GetSafeNormal();
				Out.Right = ToFloat(Light->GetRightVector()).GetSafeNormal();
				Out.Up = ToFloat(Light->GetUpVector()).GetSafeNormal();
				// The same display range as the rasterisers: the sun's lux and a lamp's intensity as about one.
				const float Scale = Out.Type == LightType_Directional ? 1.0f / 10.0f : 1.0f / 8.0f;
				Out.Brightness = Light->GetColoredLightBrightness() * Scale;
				Out.Radius = float(Light->GetBoundingSphere().W);
				Out.bCastShadows = Light->CastShadows != 0;
				// These casts are separate tests rather than a chain, because one light can match
				// several: a spot light is also a point light and takes its source radius as well.
				if (const USpotLightComponent* Spot = Cast<USpotLightComponent>(Light))
				{
					Out.CosOuter = std::cos(FMath::DegreesToRadians(Spot->OuterConeAngle));
					// Keeps the inner cone at least half a degree inside the outer one, so the
					// falloff between the cosines has some width. With both at 44 degrees the
					// inner becomes 43.5.
					Out.CosInner = std::cos(FMath::DegreesToRadians(FMath::Min(Spot->InnerConeAngle, Spot->OuterConeAngle - 0.5f)));
				}
				if (const UPointLightComponent* Point = Cast<UPointLightComponent>(Light))
				{
					Out.SourceRadius = Point->SourceRadius;
				}
				if (const URectLightComponent* Rect = Cast<URectLightComponent>(Light))
				{
					Out.RectHalfSize = FVector2f(Rect->SourceWidth * 0.5f, Rect->SourceHeight * 0.5f);
				}
				if (const UDirectionalLightComponent* Sun = Cast<UDirectionalLightComponent>(Light))
				{
					Out.SunHalfAngle = FMath::DegreesToRadians(Sun->LightSourceAngle * 0.5f);
				}
				continue;
			}
			if (const USkyLightComponent* Sky = Cast<USkyLightComponent>(Component))
			{
				if (!Sky->IsVisible() || !Sky->bAffectsWorld)
				{
					continue;
				}
				const FLinearColor Scale = Sky->GetLightColor() * Sky->Intensity;
				// A cube that cannot be read falls through to the uniform sky, so the light still
				// contributes.
				if (Sky->SourceType == SLS_SpecifiedCubemap && LoadSkyCube(Sky->GetCubemap(), SkyFaces, SkyFaceSize))
				{
					SkyScale = FLinearColor(Scale.R, Scale.G, Scale.B, 1.0f);
					// Negated because Environment turns the ray's direction into the cube's frame,
					// which is the opposite of turning the cube.
					const float Angle = FMath::DegreesToRadians(-Sky->SourceCubemapAngle);
					SkyCos = std::cos(Angle);
					SkySin = std::sin(Angle);
				}
				else
				{
					// Without a cube the sky is the even ambient the rasterisers give it.
					UniformSky += Scale * 0.35f;
				}
				continue;
			}
			const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
			// Billboards are editing aids and never part of a finished picture.
			if (!Primitive || !Primitive->IsVisible() || Primitive->bHiddenInGame || Primitive->IsA<UBillboardComponent>() || Primitive->IsA<UMaterialBillboardComponent>())
			{
				continue;
			}
			Geometry.Reset();
			if (Primitive->GetRenderGeometry(Geometry) && Geometry.Positions.Num() > 0)
			{
				AddMesh(Geometry, Primitive->GetComponentTransform(), MaterialIndices);
			}
		}
	}
	// Summing scaled colours also summed their alpha, so it is set back to 1.
	UniformSky.A = 1.0f;
}

// Appends a mesh's triangles in world space, with their attributes copied to each corner. Later
// stages therefore need neither transforms nor index buffers.
void FPathTracerScene::AddMesh(const FPrimitiveRenderGeometry& Geometry, const FTransform& ToWorld, TMap<const UMaterialInterface*, int32>& MaterialIndices)
{
	const FVector Scale3D = ToWorld.GetScale3D();
	// Normals are scaled by the inverse so they stay perpendicular under uneven scale. With a
	// scale of (2, 1, 1), the normal (0.707, 0.707, 0) becomes about (0.447, 0.894, 0). A
	// flattened axis uses 0 instead of dividing by zero.
	const FVector InverseScale(Scale3D.X != 0 ? 1.0 / Scale3D.X : 0.0, Scale3D.Y != 0 ? 1.0 / Scale3D.Y : 0.0, Scale3D.Z != 0 ? 1.0 / Scale3D.Z : 0.0);
	TArray<FVector3f> Positions, Normals;
	Positions.SetNumUninitialized(Geometry.Positions.Num());
	Normals.SetNumUninitialized(Geometry.Positions.Num());
	for (int32 Vertex = 0; Vertex < Geometry.Positions.Num(); ++Vertex)
	{
		Positions[Vertex] = ToFloat(ToWorld.TransformPosition(FVector(Geometry.Positions[Vertex])));
		// A missing normal is stored as zero, which the corner loop below reads as a request for
		// the face normal.
		Normals[Vertex] = Geometry.Normals.IsValidIndex(Vertex) ? ToFloat(ToWorld.TransformVectorNoScale(FVector(Geometry.Normals[Vertex]) * InverseScale).GetSafeNormal()) : FVector3f::ZeroVector;
	}
	for (const FPrimitiveRenderSection& Section : Geometry.Sections)
	{
		int32* Found = MaterialIndices.Find(Section.Material);
		const int32 MaterialIndex = Found ? *Found : MaterialIndices.Add(Section.Material, Materials.Add(ResolveMaterial(Section.Material)));
		for (int32 Triangle = 0; Triangle < Section.NumTriangles; ++Triangle)
		{
			const int32 First = Section.FirstIndex + Triangle * 3;
			// Later triangles of the section lie further along the index buffer, so one that runs
			// past the end finishes the section.
			if (First < 0 || First + 2 >= Geometry.Indices.Num())
			{
				break;
			}
			uint32 Corners[3];
			bool bValid = true;
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				Corners[Corner] = Geometry.Indices[First + Corner];
				bValid &= Corners[Corner] < uint32(Positions.Num());
			}
			if (!bValid)
			{
				continue;
			}
			FPathTracerTriangle& Out = Triangles.AddDefaulted_GetRef();
			Out.P0 = Positions[Corners[0]];
			Out.E1 = Positions[Corners[1]] - Out.P0;
			Out.E2 = Positions[Corners[2]] - Out.P0;
			const FVector3f Face = (Out.E1 ^ Out.E2).GetSafeNormal();
			// Triangles without area have no normal, so the entry just added is taken off again.
			if (Face.IsNearlyZero())
			{
				Triangles.Pop();
				continue;
			}
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				const int32 Index = int32(Corners[Corner]);
				Out.N[Corner] = Normals[Index].IsNearlyZero() ? Face : Normals[Index];
				Out.UV[Corner] = Geometry.UVs.IsValidIndex(Index) ? Geometry.UVs[Index] : FVector2f(0, 0);
				Out.Color[Corner] = Geometry.Colors.IsValidIndex(Index) ? FLinearColor(Geometry.Colors[Index]) : FLinearColor::White;
			}
			// Surface directions of U and V from the corners' texture coordinates.
			const FVector2f D1 = Out.UV[1] - Out.UV[0], D2 = Out.UV[2] - Out.UV[0];
			const float Determinant = D1.X * D2.Y - D2.X * D1.Y;
			// Solves E1 = D1.X * U + D1.Y * V and E2 = D2.X * U + D2.Y * V for the two directions.
			// The determinant is zero when the mesh has no texture coordinates or they collapse to
			// a line, and then an edge and its perpendicular in the face serve instead.
			if (std::fabs(Determinant) > 1e-12f)
			{
				const float Inverse = 1.0f / Determinant;
				Out.TangentU = ((Out.E1 * D2.Y - Out.E2 * D1.Y) * Inverse).GetSafeNormal();
				Out.TangentV = ((Out.E2 * D1.X - Out.E1 * D2.X) * Inverse).GetSafeNormal();
			}
			else
			{
				Out.TangentU = Out.E1.GetSafeNormal();
				Out.TangentV = (Face ^ Out.TangentU).GetSafeNormal();
			}
			Out.Material = MaterialIndex;
		}
	}
}

// Builds the tree over what Gather collected. It reorders Triangles so that each leaf covers a
// contiguous range, so triangle indices taken before this call no longer hold.
void FPathTracerScene::BuildBVH()
{
	Nodes.Reset();
	if (Triangles.Num() == 0)
	{
		return;
	}
	TArray<FVector3f> Centroids;
	Centroids.SetNumUninitialized(Triangles.Num());
	// Scratch boxes kept for the length of the build, so BuildNode need not recompute them at each
	// level.
	TriangleBoxes.SetNumUninitialized(Triangles.Num());
	for (int32 Index = 0; Index < Triangles.Num(); ++Index)
	{
		const FPathTracerTriangle& Triangle = Triangles[Index];
		Centroids[Index] = Triangle.P0 + (Triangle.E1 + Triangle.E2) * (1.0f / 3.0f);
		const FBounds Bounds = TriangleBounds(Triangle);
		TriangleBoxes[Index] = TPair<FVector3f, FVector3f>(Bounds.Min, Bounds.Max);
	}
	// An estimate and not a limit: the array may still grow, which is why BuildNode addresses
	// nodes by index.
	Nodes.Reserve(Triangles.Num() * 2 / MaxLeafTriangles + 1);
	BuildNode(0, Triangles.Num(), Centroids, 0);
	TriangleBoxes.Empty();
}

// Builds the subtree for the range First to First + Count and returns its index. Nodes are stored
// depth first, so a left child directly follows its parent and only the right child's index needs
// storing. Count is above zero in a leaf and zero in an inner node.
int32 FPathTracerScene::BuildNode(int32 First, int32 Count, TArray<FVector3f>& Centroids, int32 Depth)
{
	// Held as an index because the recursion below can reallocate Nodes and would invalidate a
	// reference.
	const int32 NodeIndex = Nodes.AddDefaulted();
	FBounds Bounds, CentroidBounds;
	for (int32 Index = First; Index < First + Count; ++Index)
	{
		Bounds.Add(BoxOf(TriangleBoxes[Index]));
		CentroidBounds.Add(Centroids[Index]);
	}
	Nodes[NodeIndex].Min = Bounds.Min;
	Nodes[NodeIndex].Max = Bounds.Max;
	const auto MakeLeaf = [&]()
	{
		Nodes[NodeIndex].Start = First;
		Nodes[NodeIndex].Count = Count;
		return NodeIndex;
	};
	// The depth limit also bounds Intersect's stack. Each level leaves at most one extra node
	// waiting, so 60 levels need no more than 61 of its 64 entries.
	if (Count <= MaxLeafTriangles || Depth >= 60)
	{
		return MakeLeaf();
	}

	// Binned surface-area split on the widest axis of the centroids.
	const FVector3f Extent = CentroidBounds.Max - CentroidBounds.Min;
	const int32 Axis = Extent.X >= Extent.Y && Extent.X >= Extent.Z ? 0 : (Extent.Y >= Extent.Z ? 1 : 2);
	// Centroids that share one point cannot be separated by a plane, so they stay together however
	// many they are.
	if (Extent[Axis] <= 1e-6f)
	{
		return MakeLeaf();
	}
	FBounds BinBounds[SahBins];
	int32 BinCounts[SahBins] = {};
	// The factor just under 1 keeps the farthest centroid in the last bin: 12 * 0.9999 = 11.9988,
	// which truncates to 11.
	const float BinScale = SahBins / Extent[Axis] * 0.9999f;
	// Used both for counting and for the partition below. The two must agree, or the halves would
	// not match the split whose cost was measured.
	const auto BinOf = [&](int32 Index)
	{ return FMath::Clamp(int32((Centroids[Index][Axis] - CentroidBounds.Min[Axis]) * BinScale), 0, SahBins - 1); };
	for (int32 Index = First; Index < First + Count; ++Index)
	{
		const int32 Bin = BinOf(Index);
		++BinCounts[Bin];
		BinBounds[Bin].Add(BoxOf(TriangleBoxes[Index]));
	}
	float BestCost = TNumericLimits<float>::Max();
	int32 BestSplit = 0;
	for (int32 Split = 1; Split < SahBins; ++Split)
	{
		FBounds Left, Right;
		int32 LeftCount = 0, RightCount = 0;
		for (int32 Bin = 0; Bin < Split; ++Bin)
		{
			Left.Add(BinBounds[Bin]);
			LeftCount += BinCounts[Bin];
		}
		for (int32 Bin = Split; Bin < SahBins; ++Bin)
		{
			Right.Add(BinBounds[Bin]);
			RightCount += BinCounts[Bin];
		}
		// Expected work on each side: the chance of a ray entering a box grows with its area.
		// Areas 10 and 20 with 3 and 5 triangles cost 30 + 100 = 130. Terms common to all the
		// splits are left out, as the costs are only compared.
		const float Cost = Left.Area() * LeftCount + Right.Area() * RightCount;
		if (LeftCount > 0 && RightCount > 0 && Cost < BestCost)
		{
			BestCost = Cost;
			BestSplit = Split;
		}
	}
	int32 Middle = First;
	if (BestSplit > 0)
	{
		for (int32 Index = First; Index < First + Count; ++Index)
		{
			if (BinOf(Index) < BestSplit)
			{
				// Everything from First up to Middle belongs to the left half. The three arrays
				// share one index, so they must be swapped together.
				Swap(Triangles[Index], Triangles[Middle]);
				Swap(Centroids[Index], Centroids[Middle]);
				Swap(TriangleBoxes[Index], TriangleBoxes[Middle]);
				++Middle;
			}
		}
	}
	// If no plane was chosen or one side came out empty, the range is halved by count. Both
	// children then hold triangles and the recursion always shrinks: First 8 and Count 10 split at
	// 13.
	if (Middle == First || Middle == First + Count)
	{
		Middle = First + Count / 2;
	}
	BuildNode(First, Middle - First, Centroids, Depth + 1);
	// Relies on C++17 evaluating the right side of an assignment first, so the parent is looked up
	// after the recursion has finished growing Nodes.
	Nodes[NodeIndex].Start = BuildNode(Middle, First + Count - Middle, Centroids, Depth + 1);
	Nodes[NodeIndex].Count = 0;
	return NodeIndex;
}

// Finds the nearest hit closer than MaxDistance. Distances are in multiples of Direction's length.
// On a miss OutHit has no triangle and keeps MaxDistance as its distance.
bool FPathTracerScene::Intersect(const FVector3f& Origin, const FVector3f& Direction, float MaxDistance, FPathTracerHit& OutHit) const
{
	OutHit.Triangle = INDEX_NONE;
	OutHit.Distance = MaxDistance;
	// A zero component gives an infinite inverse, which HitsBox is written to accept.
	const FVector3f Inverse(1.0f / Direction.X, 1.0f / Direction.Y, 1.0f / Direction.Z);
	float RootNear = 0.0f;
	if (Nodes.Num() == 0 || !HitsBox(Nodes[0], Origin, Inverse, MaxDistance, RootNear))
	{
		return false;
	}
	// Nodes waiting, with where the ray enters them: one the hit found so far lies before is skipped.
	struct FPending
	{
		int32 Node;
		float Near;
	};
	FPending Stack[64];
	int32 Depth = 0;
	Stack[Depth++] = {0, RootNear};
	while (Depth > 0)
	{
		const FPending Pending = Stack[--Depth];
		// Tested again on popping, because a closer hit may have been found since the node was
		// pushed.
		if (Pending.Near > OutHit.Distance)
		{
			continue;
		}
		const FPathTracerBVHNode& Node = Nodes[Pending.Node];
		if (Node.Count > 0)
		{
			for (int32 Index = Node.Start; Index < Node.Start + Node.Count; ++Index)
			{
				FPathTracerHit Candidate;
				// Passing the best distance so far means an accepted candidate is always nearer,
				// so it can replace the hit outright.
				if (HitsTriangle(Triangles[Index], Origin, Direction, OutHit.Distance, Candidate))
				{
					OutHit = Candidate;
					OutHit.Triangle = Index;
				}
			}
			continue;
		}
		// The left child is found by its position right after the parent, as BuildNode laid it
		// out.
		const int32 Children[2] = {Pending.Node + 1, Node.Start};
		float NearA = 0.0f, NearB = 0.0f;
		const bool bA = HitsBox(Nodes[Children[0]], Origin, Inverse, OutHit.Distance, NearA);
		const bool bB = HitsBox(Nodes[Children[1]], Origin, Inverse, OutHit.Distance, NearB);
		// The nearer child is visited first, so the farther one is often culled by the hit found there.
		if (bA && bB && Depth + 2 <= 64)
		{
			const bool bAFirst = NearA <= NearB;
			// The stack returns the last entry first, so the nearer child is pushed second.
			Stack[Depth++] = bAFirst ? FPending{Children[1], NearB} : FPending{Children[0], NearA};
			Stack[Depth++] = bAFirst ? FPending{Children[0], NearA} : FPending{Children[1], NearB};
		}
		else if (bA && Depth < 64)
		{
			Stack[Depth++] = {Children[0], NearA};
		}
		else if (bB && Depth < 64)
		{
			Stack[Depth++] = {Children[1], NearB};
		}
	}
	return OutHit.Triangle != INDEX_NONE;
}

// Answers at random: a layer with coverage 0.3 lets about 70% of the shadow rays through, and two
// layers of 0.5 let through about a quarter. Averaged over many samples this gives partial
// shadows.
bool FPathTracerScene::Occluded(const FVector3f& Origin, const FVector3f& Direction, float MaxDistance, FPathTracerRandom& Random) const
{
	// Walk through see-through surfaces, each one stopping the light by its coverage.
	FVector3f Start = Origin;
	float Remaining = MaxDistance;
	for (int32 Layer = 0; Layer < 16; ++Layer)
	{
		FPathTracerHit Hit;
		if (!Intersect(Start, Direction, Remaining, Hit))
		{
			return false;
		}
		const FPathTracerTriangle& Triangle = Triangles[Hit.Triangle];
		const FPathTracerMaterial& Material = Materials[Triangle.Material];
		if (!Material.IsSeeThrough())
		{
			return true;
		}
		// Corner weights of the hit, used to blend the texture coordinates and vertex colours that
		// Coverage needs.
		const float W = 1.0f - Hit.U - Hit.V;
		const FVector2f UV = Triangle.UV[0] * W + Triangle.UV[1] * Hit.U + Triangle.UV[2] * Hit.V;
		const FLinearColor Color = Triangle.Color[0] * W + Triangle.Color[1] * Hit.U + Triangle.Color[2] * Hit.V;
		if (Random.Uniform() < Material.Coverage(UV, Color))
		{
			return true;
		}
		Start = Start + Direction * Hit.Distance;
		// The restarted ray gets just the distance that is left, so surfaces beyond the original
		// end point still do not count.
		Remaining -= Hit.Distance;
	}
	// Light that has passed sixteen layers without a decision is counted as blocked, which bounds
	// the cost of deep stacks.
	return true;
}

// The light arriving from a direction that hits nothing. A loaded cube replaces the uniform sky
// rather than adding to it.
FLinearColor FPathTracerScene::Environment(const FVector3f& InDirection) const
{
	if (SkyFaceSize <= 0)
	{
		return UniformSky;
	}
	// The cube turns about the vertical axis.
	const FVector3f D(SkyCos * InDirection.X - SkySin * InDirection.Y, SkySin * InDirection.X + SkyCos * InDirection.Y, InDirection.Z);
	const float AX = std::fabs(D.X), AY = std::fabs(D.Y), AZ = std::fabs(D.Z);
	int32 Face;
	float S, T, Major;
	// The faces are laid out as cube maps conventionally are: +X -X +Y -Y +Z -Z.
	if (AX >= AY && AX >= AZ)
	{
		Face = D.X > 0 ? 0 : 1;
		Major = AX;
		S = D.X > 0 ? -D.Z : D.Z;
		T = -D.Y;
	}
	else if (AY >= AZ)
	{
		Face = D.Y > 0 ? 2 : 3;
		Major = AY;
		S = D.X;
		T = D.Y > 0 ? D.Z : -D.Z;
	}
	else
	{
		Face = D.Z > 0 ? 4 : 5;
		Major = AZ;
		S = D.Z > 0 ? D.X : -D.X;
		T = -D.Y;
	}
	// A zero direction has no face and would divide by zero below.
	if (Major <= 0.0f)
	{
		return FLinearColor::Black;
	}
	// Projects onto the face and maps -1..1 to 0..1. An unturned direction (1, 0.5, 0) has S = 0
	// and T = -0.5, so U = 0.5 and V = 0.25; on faces of size 4 that is column 2, row 1.
	const float U = (S / Major + 1.0f) * 0.5f, V = (T / Major + 1.0f) * 0.5f;
	const int32 X = FMath::Clamp(int32(U * SkyFaceSize), 0, SkyFaceSize - 1);
	const int32 Y = FMath::Clamp(int32(V * SkyFaceSize), 0, SkyFaceSize - 1);
	const FLinearColor& Texel = SkyFaces[(Face * SkyFaceSize + Y) * SkyFaceSize + X];
	return FLinearColor(Texel.R * SkyScale.R, Texel.G * SkyScale.G, Texel.B * SkyScale.B, 1.0f);
}
