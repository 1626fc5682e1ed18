/*
 * Draws a world into a colour and a depth buffer on the CPU, in one call to Render. It first walks
 * the actors on the calling thread, collecting lights, materials, sprites and clipped screen
 * triangles into one FFrame. Triangles are then sorted into screen tiles, and worker threads
 * resolve visibility and shade tile by tile, reading the frame and writing just their own pixels.
 * Sprites are blended last, after the threads have joined, because they test against the finished
 * depth. The only state kept between calls is the cache of mean cube colours, guarded by its own
 * mutex.
 */
#include "SoftwareSceneRenderer.h"

#include "BillboardSprite.h"
#include "Components/DirectionalLightComponent.h"
#include "Components/LightComponent.h"
#include "Components/LocalLightComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SkyLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureCube.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Actor.h"
#include "Materials/MaterialInterface.h"
#include "Rendering/PrimitiveRenderGeometry.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

namespace
{
// Side of a tile in pixels. Binning and RasterTile must agree on it, and RasterTile's stack array
// grows with its square.
constexpr int32 TileSize = 64;
// Used when the view gives no positive near clip distance.
constexpr double DefaultNearPlane = 10.0;

/** The mean colour of a cube's mip 0 in linear light, remembered per cube until its resource is updated. */
class FCubeMeanColors
{
public:
	/** False when the cube's texels cannot be read (no data, a format it does not know, locked by a writer). */
	bool Find(const UTextureCube* Cube, FLinearColor& OutMean)
	{
		const FTexturePlatformData* Data = Cube ? Cube->GetPlatformData() : nullptr;
		if (!Data || Data->Mips.Num() == 0)
		{
			return false;
		}
		// A cube without a resource counts as revision 0, so it can still be cached.
		const uint32 Revision = Cube->GetResource() ? Cube->GetResource()->GetRevision() : 0;
		// Held through the computation as well as the lookup, so two callers asking for the same
		// new cube do not both average it.
		std::lock_guard<std::mutex> Lock(Mutex);
		if (const FEntry* Known = Entries.Find(Cube))
		{
			// The map key is a bare address, which a new cube may reuse after the old one is
			// destroyed. The weak pointer rules that out, and the other fields catch a cube whose
			// contents or format have changed. On a mismatch the mean is computed again and the
			// entry replaced.
			if (Known->Cube.Get() == Cube && Known->Revision == Revision && Known->Format == Data->PixelFormat && Known->Size == Data->SizeX && Known->bSRGB == (Cube->SRGB != 0))
			{
				OutMean = Known->Mean;
				return true;
			}
		}
		FLinearColor Mean;
		if (!Compute(*Cube, *Data, Mean))
		{
			return false;
		}
		// Entries of destroyed cubes are swept only when a new mean is stored, which keeps the map
		// from growing without slowing down hits.
		for (auto It = Entries.CreateIterator(); It; ++It)
		{
			if (!It.Value().Cube.IsValid())
			{
				It.RemoveCurrent();
			}
		}
		Entries.Add(Cube, FEntry{TWeakObjectPtr<const UTextureCube>(Cube), Revision, Data->PixelFormat, Data->SizeX, Cube->SRGB != 0, Mean});
		OutMean = Mean;
		return true;
	}

private:
	struct FEntry
	{
		// Weak, so that remembering a colour does not keep the cube alive.
		TWeakObjectPtr<const UTextureCube> Cube;
		uint32 Revision = 0;
		EPixelFormat Format = PF_Unknown;
		int32 Size = 0;
		bool bSRGB = false;
		FLinearColor Mean;
	};

	// Averages all six faces of mip 0, each texel with equal weight. The sums are doubles because
	// a large cube adds up millions of values.
	static bool Compute(const UTextureCube& Cube, const FTexturePlatformData& Data, FLinearColor& OutMean)
	{
		const int32 BytesPerPixel = GetPixelFormatBytesPerPixel(Data.PixelFormat);
		const FByteBulkData& Bulk = Data.Mips[0].BulkData;
		const int64 Texels = int64(Data.Mips[0].SizeX) * Data.Mips[0].SizeY * 6;
		// The data must hold six whole faces before the loop walks it by raw offset. A 256 by 256
		// cube, for example, has 393216 texels.
		if (Texels <= 0 || Bulk.GetBulkDataSize() < Texels * BytesPerPixel)
		{
			return false;
		}
		const uint8* Bytes = static_cast<const uint8*>(Bulk.LockReadOnly());
		if (!Bytes)
		{
			return false;
		}
		double Sum[3] = {0.0, 0.0, 0.0};
		int64 Counted = 0;
		bool bKnown = true;
		for (int64 Texel = 0; Texel < Texels && bKnown; ++Texel)
		{
			const uint8* At = Bytes + Texel * BytesPerPixel;
			FLinearColor Color;
			switch (Data.PixelFormat)
			{
			case PF_FloatRGBA:
			{
				const FFloat16* Halves = reinterpret_cast<const FFloat16*>(At);
				Color = FLinearColor(Halves[0].GetFloat(), Halves[1].GetFloat(), Halves[2].GetFloat());
				break;
			}
			case PF_A32B32G32R32F:
			{
				float Values[3];
				// Copied out rather than read through a float pointer, so the bytes need no
				// particular alignment.
				FMemory::Memcpy(Values, At, sizeof(Values));
				Color = FLinearColor(Values[0], Values[1], Values[2]);
				break;
			}
			case PF_B8G8R8A8:
			case PF_R8G8B8A8:
			{
				const bool bBGRA = Data.PixelFormat == PF_B8G8R8A8;
				const FColor Bytes8(bBGRA ? At[2] : At[0], At[1], bBGRA ? At[0] : At[2], At[3]);
				// sRGB bytes are decoded to linear light before summing; averaging the encoded
				// values would give a different colour.
				Color = Cube.SRGB ? FLinearColor(Bytes8) : FLinearColor(Bytes8.R / 255.0f, Bytes8.G / 255.0f, Bytes8.B / 255.0f);
				break;
			}
			default:
				bKnown = false;
				// Continues the for loop, whose condition then ends it. Leaving this way rather
				// than by a return still reaches the Unlock below.
				continue;
			}
			// One overflowed texel of an HDR image would otherwise make the whole scene white.
			if (std::isfinite(Color.R) && std::isfinite(Color.G) && std::isfinite(Color.B))
			{
				Sum[0] += Color.R;
				Sum[1] += Color.G;
				Sum[2] += Color.B;
				++Counted;
			}
		}
		Bulk.Unlock();
		if (!bKnown)
		{
			return false;
		}
		// Texels that were not finite are left out of the divisor too. If none was finite the mean
		// is black, and that counts as a success.
		OutMean = Counted > 0 ? FLinearColor(float(Sum[0] / Counted), float(Sum[1] / Counted), float(Sum[2] / Counted)) : FLinearColor::Black;
		return true;
	}

	std::mutex Mutex;
	TMap<const UTextureCube*, FEntry> Entries;
};

FCubeMeanColors& CubeMeanColors()
{
	// Created on first use, which the language makes thread-safe, and kept until the program ends,
	// so means carry over from one render to the next.
	static FCubeMeanColors Colors;
	return Colors;
}

// Everything shading needs from a material, copied out so that worker threads never touch the
// material or texture objects. The defaults describe a surface with no material: light grey,
// fairly rough, not metallic.
struct FShadeMaterial
{
	FLinearColor BaseColor = FLinearColor(0.8f, 0.8f, 0.8f, 1.0f);
	float Roughness = 0.6f;
	float Metallic = 0.0f;
	FLinearColor Emissive = FLinearColor::Black;
	/** BGRA texels of the base colour texture, or none. */
	TArray<uint8> Texels;
	// Above zero only once LoadTexels has checked that Texels holds the whole image. Sample and
	// the cut-out test take it as the sign that there is a texture.
	int32 TextureWidth = 0;
	int32 TextureHeight = 0;
	bool bSRGB = true;
	FVector2f UVScale = FVector2f(1, 1);
	FVector2f UVOffset = FVector2f(0, 0);
	float UVRotation = 0.0f;

	// Nearest-texel lookup with wrapping, multiplied by BaseColor. The alpha is a product too, so
	// a tint can push a texel below a cut-out limit.
	FLinearColor Sample(FVector2f UV) const
	{
		if (TextureWidth <= 0)
		{
			return BaseColor;
		}
		// Rotation is in radians, as glTF's texture transform stores it, after scale, before offset.
		UV = UV * UVScale;
		if (UVRotation != 0.0f)
		{
			const float C = FMath::Cos(UVRotation);
			const float S = FMath::Sin(UVRotation);
			UV = FVector2f(C * UV.X - S * UV.Y, S * UV.X + C * UV.Y);
		}
		UV += UVOffset;
		// Subtracting the floor wraps negative coordinates as well: -0.25 becomes 0.75, which is
		// column 3 in a texture 4 wide.
		const float U = UV.X - FMath::FloorToFloat(UV.X);
		const float V = UV.Y - FMath::FloorToFloat(UV.Y);
		// The clamp is needed because a tiny negative coordinate can round to exactly 1.0 after
		// wrapping, which would index one past the last column.
		const int32 X = FMath::Clamp(int32(U * TextureWidth), 0, TextureWidth - 1);
		const int32 Y = FMath::Clamp(int32(V * TextureHeight), 0, TextureHeight - 1);
		const uint8* Texel = Texels.GetData() + (Y * TextureWidth + X) * 4;
		// Texels are stored blue first, while FColor takes red first.
		const FColor Color(Texel[2], Texel[1], Texel[0], Texel[3]);
		const FLinearColor Linear = bSRGB ? FLinearColor(Color) : Color.ReinterpretAsLinear();
		return Linear * BaseColor;
	}
};

/** The texture's BGRA texels into Material; false (and none) for a texture of another kind or format. */
bool LoadTexels(const UTexture* Texture, FShadeMaterial& Material)
{
	const UTexture2D* Texture2D = Cast<UTexture2D>(Texture);
	// GetMipData fills Material.Texels before the size is checked, so the failure path below has
	// to empty the array again.
	if (Texture2D && Texture2D->GetPixelFormat() == PF_B8G8R8A8 && Texture2D->GetMipData(Material.Texels, 0) &&
		Material.Texels.Num() >= Texture2D->GetSizeX() * Texture2D->GetSizeY() * 4)
	{
		Material.TextureWidth = Texture2D->GetSizeX();
		Material.TextureHeight = Texture2D->GetSizeY();
		Material.bSRGB = Texture2D->SRGB != 0;
		return true;
	}
	Material.Texels.Reset();
	return false;
}

FShadeMaterial ResolveMaterial(const UMaterialInterface* Material)
{
	FShadeMaterial Result;
	if (!Material)
	{
		return Result;
	}
	// Names are tried in this order and the first one the material knows wins.
	for (const TCHAR* Name : {TEXT("baseColorFactor"), TEXT("BaseColor"), TEXT("Color")})
	{
		FLinearColor Value;
		if (Material->GetVectorParameterValue(FHashedMaterialParameterInfo(FName(Name)), Value))
		{
			Result.BaseColor = Value;
			break;
		}
	}
	float Scalar = 0.0f;
	if (Material->GetScalarParameterValue(FHashedMaterialParameterInfo(FName(TEXT("roughnessFactor"))), Scalar))
	{
		// The lower limit keeps the highlight from becoming too narrow to see; Shade turns
		// roughness into a specular exponent.
		Result.Roughness = FMath::Clamp(Scalar, 0.02f, 1.0f);
	}
	if (Material->GetScalarParameterValue(FHashedMaterialParameterInfo(FName(TEXT("metallicFactor"))), Scalar))
	{
		Result.Metallic = FMath::Clamp(Scalar, 0.0f, 1.0f);
	}
	FLinearColor Emissive;
	if (Material->GetVectorParameterValue(FHashedMaterialParameterInfo(FName(TEXT("emissiveFactor"))), Emissive))
	{
		float Strength = 1.0f;
		Material->GetScalarParameterValue(FHashedMaterialParameterInfo(FName(TEXT("emissiveStrength"))), Strength);
		Result.Emissive = FLinearColor(Emissive.R, Emissive.G, Emissive.B, 0.0f) * Strength;
	}
	UTexture* Texture = nullptr;
	if (Material->GetTextureParameterValue(FHashedMaterialParameterInfo(FName(TEXT("baseColorTexture"))), Texture))
	{
		// The UV transform is read only when texels were loaded, as Sample returns before using it
		// otherwise.
		if (LoadTexels(Texture, Result))
		{
			FLinearColor Value;
			if (Material->GetVectorParameterValue(FHashedMaterialParameterInfo(FName(TEXT("baseColorScale"))), Value))
			{
				Result.UVScale = FVector2f(Value.R, Value.G);
			}
			if (Material->GetVectorParameterValue(FHashedMaterialParameterInfo(FName(TEXT("baseColorOffset"))), Value))
			{
				Result.UVOffset = FVector2f(Value.R, Value.G);
			}
			Material->GetScalarParameterValue(FHashedMaterialParameterInfo(FName(TEXT("baseColorRotation"))), Result.UVRotation);
		}
	}
	return Result;
}

// One light reduced to what Shade reads. Direction is the way the light travels, so Shade negates
// it to point back at the source. Radius is ignored for directional lights, and the two cosines
// matter only for spots.
struct FShadeLight
{
	ELightComponentType Type = LightType_Point;
	FVector Position = FVector::ZeroVector;
	FVector Direction = FVector(1, 0, 0);
	FLinearColor Brightness = FLinearColor::White;
	double Radius = 1000.0;
	double CosOuter = -1.0;
	double CosInner = -1.0;
};

/** A vertex after projection: screen position, 1/w for perspective-correct interpolation, and its attributes. */
struct FClipVertex
{
	// Position in view space, where X is the distance ahead of the camera. AddTriangle clips on it
	// and interpolates the other attributes at the cut.
	FVector View;
	FVector World;
	FVector Normal;
	FVector2f UV;
	FLinearColor Color;
};

// A triangle ready for rasterising. Depth is the view-space X of each corner, and the Min and Max
// bounds are inclusive and already clamped to the image, so later loops and tile binning need no
// range checks of their own.
struct FScreenTriangle
{
	FVector2D Screen[3];
	double InvW[3];
	double Depth[3];
	FVector World[3];
	FVector Normal[3];
	FVector2f UV[3];
	FLinearColor Color[3];
	int32 Material = 0;
	int32 MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

// The state of one render. Render fills it on one thread; once the workers start it is only read,
// which is why they share it without a lock. View is borrowed from the caller and must outlive the
// frame.
struct FFrame
{
	const FSoftwareRenderView* View = nullptr;
	bool bOrtho = false;
	/** Half the view on screen X and Y: centimetres for orthographic, tangents of the half angles for perspective. */
	FVector2D HalfExtents = FVector2D(1.0, 1.0);
	/** The lens shift, as a fraction of the half size. */
	FVector2D Shift = FVector2D(0.0, 0.0);
	double NearPlane = DefaultNearPlane;
	FVector CameraLocation;
	FMatrix WorldToView;
	TArray<FShadeMaterial> Materials;
	TArray<FShadeLight> Lights;
	FLinearColor Ambient = FLinearColor(0.08f, 0.08f, 0.09f, 1.0f);
	TArray<FScreenTriangle> Triangles;

	FVector ToView(const FVector& World) const
	{
		const FVector4 Result = WorldToView.TransformPosition(World);
		return FVector(Result.X, Result.Y, Result.Z);
	}

	/** View space is the engine's camera space: X forward, Y right, Z up. */
	FVector2D Project(const FVector& View, double& OutInvW) const
	{
		const FVector2D Half(this->View->Size.X * 0.5, this->View->Size.Y * 0.5);
		if (bOrtho)
		{
			// Without a perspective divide all corners weigh the same, so the perspective
			// correction in RasterTile changes nothing.
			OutInvW = 1.0;
			return FVector2D(Half.X + (View.Y / HalfExtents.X - Shift.X) * Half.X, Half.Y - (View.Z / HalfExtents.Y - Shift.Y) * Half.Y);
		}
		OutInvW = 1.0 / View.X;
		const double X = View.Y / (View.X * HalfExtents.X) - Shift.X;
		const double Y = View.Z / (View.X * HalfExtents.Y) - Shift.Y;
		return FVector2D(Half.X + X * Half.X, Half.Y - Y * Half.Y);
	}

	// Clips one triangle, projects what remains and appends it to Triangles. Clipping must come
	// before projection: a corner at or behind the camera would divide by zero or land mirrored on
	// screen.
	void AddTriangle(const FClipVertex (&Corners)[3], int32 MaterialIndex)
	{
		// Clip against the near plane; a triangle may become two.
		TArray<FClipVertex, TInlineAllocator<4>> Polygon;
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			const FClipVertex& A = Corners[Corner];
			const FClipVertex& B = Corners[(Corner + 1) % 3];
			// Orthographic views count every corner as inside, since their projection has no
			// divide to protect.
			const bool bAInside = bOrtho || A.View.X >= NearPlane;
			const bool bBInside = bOrtho || B.View.X >= NearPlane;
			if (bAInside)
			{
				Polygon.Add(A);
			}
			if (bAInside != bBInside)
			{
				// The corners lie on opposite sides of the plane, so the divisor is never zero.
				// With the plane at 10, A at 5 and B at 25, T is 5 / 20 = 0.25.
				const double T = (NearPlane - A.View.X) / (B.View.X - A.View.X);
				FClipVertex Cut;
				Cut.View = FMath::Lerp(A.View, B.View, T);
				Cut.World = FMath::Lerp(A.World, B.World, T);
				Cut.Normal = FMath::Lerp(A.Normal, B.Normal, T);
				Cut.UV = FMath::Lerp(A.UV, B.UV, float(T));
				Cut.Color = FMath::Lerp(A.Color, B.Color, float(T));
				Polygon.Add(Cut);
			}
		}
		// One corner inside leaves three points and one triangle; two inside leave four points and
		// two triangles. With none inside the polygon is empty and the loop does not run.
		for (int32 Fan = 1; Fan + 1 < Polygon.Num(); ++Fan)
		{
			FScreenTriangle Triangle;
			const FClipVertex* Vertices[3] = {&Polygon[0], &Polygon[Fan], &Polygon[Fan + 1]};
			double MinX = TNumericLimits<double>::Max(), MinY = MinX, MaxX = -MinX, MaxY = -MinX;
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				Triangle.Screen[Corner] = Project(Vertices[Corner]->View, Triangle.InvW[Corner]);
				Triangle.Depth[Corner] = Vertices[Corner]->View.X;
				Triangle.World[Corner] = Vertices[Corner]->World;
				Triangle.Normal[Corner] = Vertices[Corner]->Normal;
				Triangle.UV[Corner] = Vertices[Corner]->UV;
				Triangle.Color[Corner] = Vertices[Corner]->Color;
				MinX = FMath::Min(MinX, Triangle.Screen[Corner].X);
				MinY = FMath::Min(MinY, Triangle.Screen[Corner].Y);
				MaxX = FMath::Max(MaxX, Triangle.Screen[Corner].X);
				MaxY = FMath::Max(MaxY, Triangle.Screen[Corner].Y);
			}
			Triangle.MinX = FMath::Max(0, int32(FMath::FloorToDouble(MinX)));
			Triangle.MinY = FMath::Max(0, int32(FMath::FloorToDouble(MinY)));
			Triangle.MaxX = FMath::Min(View->Size.X - 1, int32(FMath::CeilToDouble(MaxX)));
			Triangle.MaxY = FMath::Min(View->Size.Y - 1, int32(FMath::CeilToDouble(MaxY)));
			// Clamping makes the bounds cross for a triangle wholly off screen: at X 700 to 720 in
			// an image 640 wide, MinX is 700 and MaxX is 639.
			if (Triangle.MinX > Triangle.MaxX || Triangle.MinY > Triangle.MaxY)
			{
				continue;
			}
			Triangle.Material = MaterialIndex;
			Triangles.Add(Triangle);
		}
	}

	// Lights one surface point given by perspective-correct weights that sum to 1. It only reads
	// the frame, so several threads may call it at once. No shadow test is made: a light reaches a
	// point whatever stands between them.
	FLinearColor Shade(const FScreenTriangle& Triangle, const double (&Weights)[3]) const
	{
		const FVector World = Triangle.World[0] * Weights[0] + Triangle.World[1] * Weights[1] + Triangle.World[2] * Weights[2];
		FVector Normal = (Triangle.Normal[0] * Weights[0] + Triangle.Normal[1] * Weights[1] + Triangle.Normal[2] * Weights[2]).GetSafeNormal();
		const FVector2f UV = Triangle.UV[0] * float(Weights[0]) + Triangle.UV[1] * float(Weights[1]) + Triangle.UV[2] * float(Weights[2]);
		const FLinearColor VertexColor = Triangle.Color[0] * float(Weights[0]) + Triangle.Color[1] * float(Weights[1]) + Triangle.Color[2] * float(Weights[2]);
		const FShadeMaterial& Material = Materials[Triangle.Material];
		const FLinearColor Albedo = Material.Sample(UV) * VertexColor;
		// In orthographic views the direction to the eye is the same everywhere. The first column
		// of WorldToView is the camera's forward axis in world space, negated here to point back.
		const FVector ToEye = bOrtho ? -FVector(WorldToView.M[0][0], WorldToView.M[1][0], WorldToView.M[2][0]) : (CameraLocation - World).GetSafeNormal();
		// Surfaces are lit from whichever side the camera sees.
		if ((Normal | ToEye) < 0)
		{
			Normal = -Normal;
		}
		FLinearColor Diffuse = Ambient;
		FLinearColor Specular = FLinearColor::Black;
		// Blinn-Phong exponent: the default roughness of 0.6 gives 200 * 0.4 + 4 * 0.6 = 82.4, and
		// rougher surfaces get wider highlights.
		const float Shininess = FMath::Lerp(200.0f, 4.0f, Material.Roughness);
		for (const FShadeLight& Light : Lights)
		{
			FVector ToLight;
			double Falloff = 1.0;
			if (Light.Type == LightType_Directional)
			{
				ToLight = -Light.Direction;
			}
			else
			{
				const FVector Delta = Light.Position - World;
				const double Distance = Delta.Size();
				// Beyond the radius the light adds nothing, and at almost zero distance the
				// direction to it is undefined.
				if (Distance >= Light.Radius || Distance < UE_SMALL_NUMBER)
				{
					continue;
				}
				ToLight = Delta / Distance;
				// Inverse square against a metre, windowed to reach zero at the attenuation radius.
				const double Window = FMath::Square(FMath::Clamp(1.0 - FMath::Square(FMath::Square(Distance / Light.Radius)), 0.0, 1.0));
				// At 500 from a light of radius 1000 the window is (1 - 0.0625) squared, about
				// 0.88, and the inverse square is 10000 / 250000 = 0.04, giving about 0.035. The
				// floor of 100 stops the inverse square from rising above 100 when closer than 10
				// units.
				Falloff = Window * 10000.0 / FMath::Max(Distance * Distance, 100.0);
				if (Light.Type == LightType_Spot)
				{
					const double Cos = -ToLight | Light.Direction;
					// Ramps from 0 at the outer cone to 1 at the inner: with cosines 0.7 and 0.9,
					// a point at 0.8 gets half. The small minimum avoids dividing by zero when
					// both cones are equal.
					Falloff *= FMath::Clamp((Cos - Light.CosOuter) / FMath::Max(Light.CosInner - Light.CosOuter, 1e-4), 0.0, 1.0);
				}
				else if (Light.Type == LightType_Rect)
				{
					// A rectangle shines from its front only, fading with the cosine of the angle.
					Falloff *= FMath::Max(0.0, -ToLight | Light.Direction);
				}
			}
			const double NdotL = Normal | ToLight;
			// Skipping here also drops the highlight, which could otherwise appear on a side
			// facing away from the light.
			if (NdotL <= 0 || Falloff <= 0)
			{
				continue;
			}
			Diffuse += Light.Brightness * float(NdotL * Falloff);
			const FVector Half = (ToLight + ToEye).GetSafeNormal();
			Specular += Light.Brightness * float(FMath::Pow(FMath::Max(0.0, Normal | Half), double(Shininess)) * Falloff * (1.0 - Material.Roughness) * 0.5);
		}
		// Metals lose up to half their diffuse light, and their highlight takes the surface colour
		// instead of a neutral 4 percent.
		FLinearColor Result = Albedo * Diffuse * (1.0f - Material.Metallic * 0.5f) + Specular * FMath::Lerp(FLinearColor(0.04f, 0.04f, 0.04f, 0), Albedo, Material.Metallic) + Material.Emissive;
		Result.A = Albedo.A;
		return Result;
	}
};

// Twice the signed area of the triangle A, B, P; the sign tells on which side of the line from A
// to B the point P lies.
double Edge(const FVector2D& A, const FVector2D& B, const FVector2D& P)
{
	return (B.X - A.X) * (P.Y - A.Y) - (B.Y - A.Y) * (P.X - A.X);
}

// Draws one tile from the triangles binned to it. It touches only the pixels of that tile in
// Output, and that is what lets tiles run in parallel without locks. Depth must have been filled
// with infinity beforehand.
void RasterTile(const FFrame& Frame, const TArray<int32>& TileTriangles, int32 TileX, int32 TileY, FSoftwareRenderOutput& Output)
{
	const int32 Width = Output.Size.X;
	const int32 X0 = TileX * TileSize, Y0 = TileY * TileSize;
	// Inclusive limits; tiles on the right and bottom borders may be narrower than TileSize.
	const int32 X1 = FMath::Min(X0 + TileSize, Output.Size.X) - 1, Y1 = FMath::Min(Y0 + TileSize, Output.Size.Y) - 1;
	// Visibility first, shading after: each pixel is shaded once, for the surface that ends up in front.
	struct FVisible
	{
		int32 Triangle = INDEX_NONE;
		double Weights[3] = {0, 0, 0};
	};
	// On the stack, one entry for each pixel of a full tile, so narrower border tiles still index
	// rows by TileSize.
	FVisible Visible[TileSize * TileSize];
	for (int32 Index : TileTriangles)
	{
		const FScreenTriangle& Triangle = Frame.Triangles[Index];
		const double Area = Edge(Triangle.Screen[0], Triangle.Screen[1], Triangle.Screen[2]);
		// Triangles seen edge-on, or collapsed by the near clip, have no area to divide by.
		if (FMath::Abs(Area) < 1e-9)
		{
			continue;
		}
		// Any textured material gets the alpha test; an untextured one never cuts out, whatever
		// the alpha of its base colour.
		const bool bMasked = Frame.Materials[Triangle.Material].TextureWidth > 0;
		for (int32 Y = FMath::Max(Y0, Triangle.MinY); Y <= FMath::Min(Y1, Triangle.MaxY); ++Y)
		{
			for (int32 X = FMath::Max(X0, Triangle.MinX); X <= FMath::Min(X1, Triangle.MaxX); ++X)
			{
				const FVector2D P(X + 0.5, Y + 0.5);
				// Dividing by the signed area makes the weights positive inside for either
				// winding, so no triangle is culled for facing away.
				double B[3] = {Edge(Triangle.Screen[1], Triangle.Screen[2], P) / Area, Edge(Triangle.Screen[2], Triangle.Screen[0], P) / Area, 0};
				B[2] = 1.0 - B[0] - B[1];
				if (B[0] < 0 || B[1] < 0 || B[2] < 0)
				{
					continue;
				}
				// Perspective-correct weights: screen weights over w, normalised.
				double Weights[3] = {B[0] * Triangle.InvW[0], B[1] * Triangle.InvW[1], B[2] * Triangle.InvW[2]};
				// Halfway on screen between corners at depths 1 and 2, the products are 0.5 and
				// 0.25. Divided by their sum of 0.75 they become 2/3 and 1/3, favouring the nearer
				// corner as perspective requires.
				const double Sum = Weights[0] + Weights[1] + Weights[2];
				if (Sum <= 0)
				{
					continue;
				}
				for (double& Weight : Weights)
				{
					Weight /= Sum;
				}
				const float Depth = float(Triangle.Depth[0] * Weights[0] + Triangle.Depth[1] * Weights[1] + Triangle.Depth[2] * Weights[2]);
				float& Stored = Output.Depth[Y * Width + X];
				// Equal depth keeps the earlier triangle. Bins hold indices in rising order, so
				// the result does not depend on which thread draws the tile.
				if (Depth >= Stored)
				{
					continue;
				}
				// Cut-out texels (alpha below a half) let what is behind show through.
				if (bMasked)
				{
					const FVector2f UV = Triangle.UV[0] * float(Weights[0]) + Triangle.UV[1] * float(Weights[1]) + Triangle.UV[2] * float(Weights[2]);
					if (Frame.Materials[Triangle.Material].Sample(UV).A < 0.5f)
					{
						continue;
					}
				}
				// Written only after the alpha test, or a cut-out texel would hide the surfaces
				// behind it.
				Stored = Depth;
				FVisible& Pixel = Visible[(Y - Y0) * TileSize + (X - X0)];
				Pixel.Triangle = Index;
				Pixel.Weights[0] = Weights[0];
				Pixel.Weights[1] = Weights[1];
				Pixel.Weights[2] = Weights[2];
			}
		}
	}
	for (int32 Y = Y0; Y <= Y1; ++Y)
	{
		for (int32 X = X0; X <= X1; ++X)
		{
			const FVisible& Pixel = Visible[(Y - Y0) * TileSize + (X - X0)];
			// Pixels no triangle covers keep the background colour and infinite depth.
			if (Pixel.Triangle != INDEX_NONE)
			{
				const FLinearColor Color = Frame.Shade(Frame.Triangles[Pixel.Triangle], Pixel.Weights);
				Output.Color[Y * Width + X] = FLinearColor(Color.R, Color.G, Color.B, 1.0f);
			}
		}
	}
}

/** Billboards over the finished scene, farthest first: tested against its depth, written to it only where opaque. */
void DrawSprites(const FFrame& Frame, TArray<FBillboardSprite>& Sprites, FSoftwareRenderOutput& Output)
{
	// Blending depends on order: each sprite mixes with what is already in the target.
	FBillboardSprite::SortBackToFront(Sprites);
	const int32 Width = Output.Size.X;
	for (const FBillboardSprite& Sprite : Sprites)
	{
		// The quad faces the camera, so it is a rectangle on screen at one depth.
		const FVector Center = Frame.ToView(Sprite.Center);
		// Project needs somewhere to put 1/w, but it is not used: a quad at one depth needs no
		// perspective correction.
		double InvW = 1.0;
		const FVector2D TopLeft = Frame.Project(Center + FVector(0, -Sprite.HalfSize.X, Sprite.HalfSize.Y), InvW);
		const FVector2D BottomRight = Frame.Project(Center + FVector(0, Sprite.HalfSize.X, -Sprite.HalfSize.Y), InvW);
		const FVector2D Extent = BottomRight - TopLeft;
		if (Extent.X <= 0.0 || Extent.Y <= 0.0)
		{
			continue;
		}
		const int32 MinX = FMath::Max(0, int32(FMath::FloorToDouble(TopLeft.X))), MaxX = FMath::Min(Output.Size.X - 1, int32(FMath::CeilToDouble(BottomRight.X)));
		const int32 MinY = FMath::Max(0, int32(FMath::FloorToDouble(TopLeft.Y))), MaxY = FMath::Min(Output.Size.Y - 1, int32(FMath::CeilToDouble(BottomRight.Y)));
		// The UV transform stays at its identity defaults, so the sprite's own UV range is used as
		// given. If the texture cannot be loaded, the plain tint is drawn.
		FShadeMaterial Look;
		Look.BaseColor = Sprite.Tint;
		if (Sprite.Texture)
		{
			LoadTexels(Sprite.Texture, Look);
		}
		const float Depth = float(Center.X);
		for (int32 Y = MinY; Y <= MaxY; ++Y)
		{
			for (int32 X = MinX; X <= MaxX; ++X)
			{
				// Measured at the pixel centre. The loop bounds are rounded outwards, so the
				// half-open range test below trims pixels whose centre lies outside the quad.
				const double U = (X + 0.5 - TopLeft.X) / Extent.X, V = (Y + 0.5 - TopLeft.Y) / Extent.Y;
				float& Stored = Output.Depth[Y * Width + X];
				if (U < 0.0 || U >= 1.0 || V < 0.0 || V >= 1.0 || Depth >= Stored)
				{
					continue;
				}
				const FLinearColor Color = Look.Sample(FMath::Lerp(Sprite.UVMin, Sprite.UVMax, FVector2f(float(U), float(V))));
				FLinearColor& Target = Output.Color[Y * Width + X];
				switch (Sprite.BlendMode)
				{
				case BLEND_Masked:
					// The break leaves the switch with neither colour nor depth written; texels
					// that pass are drawn as opaque.
					if (Color.A < Sprite.AlphaCutoff)
					{
						break;
					}
					[[fallthrough]];
				case BLEND_Opaque:
					Target = FLinearColor(Color.R, Color.G, Color.B, 1.0f);
					Stored = Depth;
					break;
				case BLEND_Additive:
					// Weighted by the texel's alpha, while the zero keeps the target's own alpha
					// unchanged. Like the two modes below, it leaves depth alone, so Output.Depth
					// still reports the surface behind.
					Target += FLinearColor(Color.R, Color.G, Color.B, 0.0f) * Color.A;
					break;
				case BLEND_Modulate:
					Target = FLinearColor(Target.R * Color.R, Target.G * Color.G, Target.B * Color.B, 1.0f);
					break;
				default:
				{
					// Other blend modes are treated as ordinary translucency. The clamp matters
					// because a tint may lift alpha above 1, and the lerp would then overshoot.
					const float Alpha = FMath::Clamp(Color.A, 0.0f, 1.0f);
					Target = FLinearColor(FMath::Lerp(Target.R, Color.R, Alpha), FMath::Lerp(Target.G, Color.G, Alpha), FMath::Lerp(Target.B, Color.B, Alpha), 1.0f);
					break;
				}
				}
			}
		}
	}
}
} // namespace

bool FSoftwareSceneRenderer::Render(const UWorld* World, const FSoftwareRenderView& View, FSoftwareRenderOutput& Output)
{
	// The only failure. Output is left untouched in this case.
	if (View.Size.X <= 0 || View.Size.Y <= 0)
	{
		return false;
	}
	Output.Size = View.Size;
	Output.Color.Init(View.Background, View.Size.X * View.Size.Y);
	Output.Depth.Init(std::numeric_limits<float>::infinity(), View.Size.X * View.Size.Y);
	// No world still counts as success and gives a plain background with infinite depth.
	if (!World)
	{
		return true;
	}

	FFrame Frame;
	Frame.View = &View;
	Frame.bOrtho = View.View.ProjectionMode == ECameraProjectionMode::Orthographic;
	{
		// The extents come from the view itself so that picking, which projects the same view, agrees with the image.
		FMinimalViewInfo Projected = View.View;
		Projected.AspectRatio = float(double(View.Size.X) / double(View.Size.Y));
		// Keeps the half angle away from 0 and 90 degrees, where its tangent would be zero or
		// unbounded; Project divides by the extents. The minimum OrthoWidth serves the same
		// purpose.
		Projected.FOV = FMath::Clamp(Projected.FOV, 1.0f, 170.0f);
		Projected.OrthoWidth = FMath::Max(Projected.OrthoWidth, 2.0f);
		const ULocalPlayer* Player = World->GetFirstLocalPlayerFromController();
		// Without a local player the horizontal field of view is held and the vertical follows
		// from the aspect ratio.
		Frame.HalfExtents = Projected.GetProjectionHalfExtents(Player ? Player->AspectRatioAxisConstraint.GetValue() : AspectRatio_MaintainXFOV);
	}
	Frame.Shift = View.View.OffCenterProjectionOffset;
	Frame.NearPlane = View.View.PerspectiveNearClipPlane > 0 ? View.View.PerspectiveNearClipPlane : DefaultNearPlane;
	Frame.CameraLocation = View.View.Location;
	// The camera's transform carries no scale, so view-space X is a true distance and can be
	// compared with the near plane and stored as depth.
	Frame.WorldToView = FTransform(View.View.Rotation, View.View.Location).ToMatrixNoScale().Inverse();
	Frame.Materials.Add(FShadeMaterial());
	// Sprites are gathered with the same camera axes, extents and near plane as the triangles, so
	// both line up on screen.
	FBillboardSprite::FViewBasis Basis;
	Basis.Location = View.View.Location;
	Basis.Forward = View.View.Rotation.RotateVector(FVector(1, 0, 0));
	Basis.Right = View.View.Rotation.RotateVector(FVector(0, 1, 0));
	Basis.Up = View.View.Rotation.RotateVector(FVector(0, 0, 1));
	Basis.bOrthographic = Frame.bOrtho;
	Basis.HalfExtents = Frame.HalfExtents;
	Basis.NearPlane = Frame.NearPlane;
	TArray<FBillboardSprite> Sprites;

	// Each material is resolved once per render, since resolving may copy a whole texture. A null
	// material is a valid key and resolves to the defaults.
	TMap<const UMaterialInterface*, int32> MaterialIndices;
	// Shared by all components to reuse its memory, so it has to be reset before each one is read.
	FPrimitiveRenderGeometry Geometry;
	for (TActorIterator<AActor> It(const_cast<UWorld*>(World)); It; ++It)
	{
		const AActor* Actor = *It;
		// Tested before the components, so a hidden actor's lights go dark along with its meshes.
		if (!Actor || Actor->IsHidden() || View.HiddenActors.Contains(Actor))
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
				FShadeLight& Shade = Frame.Lights.AddDefaulted_GetRef();
				Shade.Type = Light->GetLightType();
				Shade.Position = Light->GetComponentLocation();
				Shade.Direction = Light->GetDirection();
				// Physical units brought to a display range: the sun's lux and a lamp's candelas as about one.
				const double Scale = Shade.Type == LightType_Directional ? 1.0 / 10.0 : 1.0 / 8.0;
				// A directional brightness of 10 becomes 1, and so does a local brightness of 8,
				// which Shade then applies in full at a distance of 100 units.
				Shade.Brightness = Light->GetColoredLightBrightness() * float(Scale);
				Shade.Radius = Light->GetBoundingSphere().W;
				if (const USpotLightComponent* Spot = Cast<USpotLightComponent>(Light))
				{
					Shade.CosOuter = FMath::Cos(FMath::DegreesToRadians(double(Spot->OuterConeAngle)));
					// The inner cone is kept at least half a degree inside the outer one, so the
					// edge has some softness: with both at 44 degrees the inner becomes 43.5.
					Shade.CosInner = FMath::Cos(FMath::DegreesToRadians(FMath::Min(double(Spot->InnerConeAngle), double(Spot->OuterConeAngle) - 0.5)));
				}
				continue;
			}
			if (const USkyLightComponent* Sky = Cast<USkyLightComponent>(Component))
			{
				if (Sky->IsVisible() && Sky->bAffectsWorld)
				{
					// A chosen environment lights the scene with its mean colour; a plain sky light with its own.
					FLinearColor Environment = FLinearColor::White;
					if (Sky->SourceType == SLS_SpecifiedCubemap && !CubeMeanColors().Find(Sky->GetCubemap(), Environment))
					{
						// The cube could not be read, so the sky falls back to its own colour.
						Environment = FLinearColor::White;
					}
					// Several sky lights add up, on top of the small ambient that each frame
					// starts with.
					Frame.Ambient += Sky->GetLightColor() * Environment * (Sky->Intensity * 0.35f);
				}
				continue;
			}
			const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
			// The view's component lists filter primitives only; lights have been handled above
			// and still shine on what is shown. An empty show-only list means no restriction.
			if (!Primitive || !Primitive->IsVisible() || Primitive->bHiddenInGame || View.HiddenComponents.Contains(Primitive) ||
				(View.ShowOnlyComponents.Num() > 0 && !View.ShowOnlyComponents.Contains(Primitive)))
			{
				continue;
			}
			// A component taken as sprites is not drawn as a mesh too.
			if (FBillboardSprite::Gather(Primitive, Basis, Sprites))
			{
				continue;
			}
			Geometry.Reset();
			if (!Primitive->GetRenderGeometry(Geometry) || Geometry.Positions.Num() == 0)
			{
				continue;
			}
			const FTransform& ToWorld = Primitive->GetComponentTransform();
			const FVector Scale3D = ToWorld.GetScale3D();
			// Normals scale by the inverse to stay perpendicular: a slope stretched to twice its
			// length in X leans its normal away from X. A flattened axis uses 0 instead of
			// dividing by zero.
			const FVector InverseScale(Scale3D.X != 0 ? 1.0 / Scale3D.X : 0.0, Scale3D.Y != 0 ? 1.0 / Scale3D.Y : 0.0, Scale3D.Z != 0 ? 1.0 / Scale3D.Z : 0.0);
			TArray<FClipVertex> Vertices;
			Vertices.SetNum(Geometry.Positions.Num());
			for (int32 Vertex = 0; Vertex < Geometry.Positions.Num(); ++Vertex)
			{
				FClipVertex& Out = Vertices[Vertex];
				Out.World = ToWorld.TransformPosition(FVector(Geometry.Positions[Vertex]));
				Out.View = Frame.ToView(Out.World);
				// A zero vector marks a missing normal and is replaced by the face normal once the
				// triangle is known.
				Out.Normal = Geometry.Normals.IsValidIndex(Vertex) ? ToWorld.TransformVectorNoScale(FVector(Geometry.Normals[Vertex]) * InverseScale).GetSafeNormal() : FVector::ZeroVector;
				Out.UV = Geometry.UVs.IsValidIndex(Vertex) ? Geometry.UVs[Vertex] : FVector2f(0, 0);
				Out.Color = Geometry.Colors.IsValidIndex(Vertex) ? FLinearColor(Geometry.Colors[Vertex]) : FLinearColor::White;
			}
			for (const FPrimitiveRenderSection& Section : Geometry.Sections)
			{
				int32* Found = MaterialIndices.Find(Section.Material);
				const int32 MaterialIndex = Found ? *Found : MaterialIndices.Add(Section.Material, Frame.Materials.Add(ResolveMaterial(Section.Material)));
				for (int32 Triangle = 0; Triangle < Section.NumTriangles; ++Triangle)
				{
					const int32 First = Section.FirstIndex + Triangle * 3;
					// A section that runs past the index buffer ends at its last complete
					// triangle.
					if (First < 0 || First + 2 >= Geometry.Indices.Num())
					{
						break;
					}
					FClipVertex Corners[3];
					bool bValid = true;
					for (int32 Corner = 0; Corner < 3; ++Corner)
					{
						const uint32 Index = Geometry.Indices[First + Corner];
						// Once a corner is out of range the rest are not copied either, and the
						// triangle is skipped while the section carries on.
						bValid &= Index < uint32(Vertices.Num());
						if (bValid)
						{
							Corners[Corner] = Vertices[int32(Index)];
						}
					}
					if (!bValid)
					{
						continue;
					}
					// Flat normal where the geometry gave none.
					const FVector Face = ((Corners[1].World - Corners[0].World) ^ (Corners[2].World - Corners[0].World)).GetSafeNormal();
					// Filled in per triangle on copied corners, so a vertex shared by two faces
					// gets each face's own normal. Its sign does not matter, as Shade turns it
					// towards the eye.
					for (FClipVertex& Corner : Corners)
					{
						if (Corner.Normal.IsNearlyZero())
						{
							Corner.Normal = Face;
						}
					}
					Frame.AddTriangle(Corners, MaterialIndex);
				}
			}
		}
	}

	// Bin triangles to tiles, then draw the tiles on as many threads as the machine has.
	const int32 TilesX = (View.Size.X + TileSize - 1) / TileSize;
	// Rounded up so that a partial tile at the border is counted: 600 rows give 663 / 64 = 10
	// tiles.
	const int32 TilesY = (View.Size.Y + TileSize - 1) / TileSize;
	TArray<TArray<int32>> Bins;
	Bins.SetNum(TilesX * TilesY);
	for (int32 Index = 0; Index < Frame.Triangles.Num(); ++Index)
	{
		const FScreenTriangle& Triangle = Frame.Triangles[Index];
		// A triangle goes into each tile its bounding box touches, even where it covers no pixel.
		// One spanning X 60 to 130 lands in columns 0, 1 and 2.
		for (int32 TileY = Triangle.MinY / TileSize; TileY <= Triangle.MaxY / TileSize; ++TileY)
		{
			for (int32 TileX = Triangle.MinX / TileSize; TileX <= Triangle.MaxX / TileSize; ++TileX)
			{
				Bins[TileY * TilesX + TileX].Add(Index);
			}
		}
	}
	std::atomic<int32> NextTile{0};
	auto Worker = [&]()
	{
		// Each increment hands out a different tile, so no tile is drawn twice and a thread that
		// gets cheap tiles simply takes more.
		for (int32 Tile = NextTile++; Tile < Bins.Num(); Tile = NextTile++)
		{
			if (Bins[Tile].Num() > 0)
			{
				RasterTile(Frame, Bins[Tile], Tile % TilesX, Tile / TilesX, Output);
			}
		}
	};
	// The library may report 0 when the count is unknown; the clamp turns that into 1.
	const int32 ThreadCount = FMath::Clamp(int32(std::thread::hardware_concurrency()), 1, 16);
	TArray<std::thread> Threads;
	// Starts at 1 because the calling thread works too, and never makes more threads than there
	// are tiles left for them.
	for (int32 Thread = 1; Thread < ThreadCount && Thread < Bins.Num(); ++Thread)
	{
		Threads.Emplace(Worker);
	}
	Worker();
	// The workers hold references to locals of this function and write to Output, so all must
	// finish before sprites are drawn or the function returns.
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	DrawSprites(Frame, Sprites, Output);
	return true;
}
