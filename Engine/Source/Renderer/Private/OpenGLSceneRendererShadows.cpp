// The OpenGL scene renderer's shadow maps: the sun's cascades and cubes for the nearest few local lights.

#include "OpenGLSceneRendererPrivate.h"

#include <algorithm>

using namespace OpenGLRendering;

namespace
{
// Slot N owns layers N * 6 to N * 6 + 5 of the shared array, so four slots make 24 layers. The
// shaders size LocalShadowLights, LocalShadowExtents and their per-slot shadow terms for four as
// well, so the two sides must change together.
constexpr int32 LocalShadowSlots = 4;
// DrawShadows takes a local light only if its radius is above twice this. That keeps Radius -
// LocalShadowNearPlane in DrawLocalShadow above zero and its depth scale below 2.
constexpr double LocalShadowNearPlane = 1.0;

/** Cube faces as OpenGL lays them out: the axes a face's S and T coordinates run along, and the axis it faces. */
struct FCubeFaceAxes
{
	FVector S;
	FVector T;
	FVector Facing;
};
// The order is the layer order within a slot, and the S and T axes are the ones LocalShadow in the
// shaders rebuilds by hand: for face 0 it takes S = -D.z and T = -D.y. Changing a row here without
// the shader turns or mirrors that face's shadows.
const FCubeFaceAxes CubeFaces[6] = {
	{FVector(0, 0, -1), FVector(0, -1, 0), FVector(1, 0, 0)},
	{FVector(0, 0, 1), FVector(0, -1, 0), FVector(-1, 0, 0)},
	{FVector(1, 0, 0), FVector(0, 0, 1), FVector(0, 1, 0)},
	{FVector(1, 0, 0), FVector(0, 0, -1), FVector(0, -1, 0)},
	{FVector(1, 0, 0), FVector(0, -1, 0), FVector(0, 0, 1)},
	{FVector(-1, 0, 0), FVector(0, -1, 0), FVector(0, 0, -1)},
};

// A matrix row that measures along an axis: multiplied with a point (P, 1) it gives P | Axis plus
// W. Callers pass the negated position of their origin along the axis as W, which makes the result
// relative to that origin.
FVector4 Row(const FVector& Axis, double W)
{
	return FVector4(Axis.X, Axis.Y, Axis.Z, W);
}

/** Clip depth 0..1 as written for glClipControl; -1..1 without it. */
FVector4 ClipDepthRow(const FVector4& ZeroToOne, const FVector4& WRow, bool bZeroToOne)
{
	// The remap is done on whole rows because the divide by W comes later: (2z - w) / w equals 2(z
	// / w) - 1, so a depth of 0 becomes -1 and 1 stays 1.
	return bZeroToOne ? ZeroToOne : ZeroToOne * 2.0 - WRow;
}

// Side of a light's cube faces in texels. DrawShadows sizes the shared array with it and
// DrawLocalShadow sets its viewport with it, so both must get the same answer for a light. A scale
// of 1 gives 512, 0.1 gives 51 and is raised to 64, and 8 gives 4096 and is cut to 2048.
int32 LocalShadowSize(const FFrameLight& Light)
{
	return FMath::Clamp(int32(512 * Light.ShadowResolutionScale), 64, 2048);
}

// Sets up whichever texture is bound to Target, so it has to follow glBindTexture. Clamping to the
// edge keeps filter taps at a layer's border from wrapping round to its far side.
void ConfigureDepthTexture(GLenum Target)
{
	glTexParameteri(Target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(Target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(Target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(Target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glTexParameteri(Target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
	// With compare mode on, a lookup through a shadow sampler returns the share of texels whose
	// stored depth is at or beyond the reference, so 1 is lit and 0 is shadowed. Linear filtering
	// then blends comparison results rather than depths, which softens the edge.
	glTexParameteri(Target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
	glTexParameteri(Target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
	glTexParameteri(Target, GL_TEXTURE_MAX_LEVEL, 0);
}
} // namespace

// Runs once the frame's Items, Materials and Lights are filled, since it reads all three and
// writes ShadowSlot back into the lights that get a map. The sun goes first, then up to four local
// lights. Each of the two draw methods decides by a hash whether its map from an earlier frame can
// stay.
void FOpenGLSceneRenderer::FImpl::DrawShadows(const FVector& CameraLocation, const FVector& CameraForward, const FVector2D& HalfExtents, bool bOrthographic, double NearPlane)
{
	// ForceInit leaves the box invalid until a first caster is added, so a scene without casters
	// fails the IsValid test below and gets no sun shadow.
	FBox Casters(ForceInit);
	for (const FDrawItem& Item : Items)
	{
		// Opaque and masked blend modes sort below BLEND_Translucent, so this keeps those two.
		// DrawSunShadow and DrawLocalShadow repeat the test; if they differed, a caster could be
		// drawn that the depth range taken from this box does not cover.
		if (Item.bCastShadow && Materials[Item.Material].BlendMode < BLEND_Translucent)
		{
			Casters += Item.Bounds;
		}
	}
	// Cleared first because DrawSunShadow may return early or not be called at all, and a count
	// left from the last frame would keep stale cascades in use.
	SunShadow.Count = 0;
	for (FFrameLight& Light : Lights)
	{
		if (Light.Type == LightType_Directional && Light.bCastShadows && Casters.IsValid)
		{
			DrawSunShadow(Light, CameraLocation, CameraForward, HalfExtents, bOrthographic, NearPlane, Casters);
			// DrawSunShadow leaves the count at 0 when it gives up, on a zero direction or an
			// empty depth span. The slot is then negative, which the shaders read as unshadowed.
			Light.ShadowSlot = SunShadow.Count > 0 ? 0 : INDEX_NONE;
			// There is a single set of cascades, so the first directional light that casts shadows
			// takes it and later ones are passed over, even if this one ended up without a map.
			break;
		}
	}
	// The nearest local lights get shadows: they are the ones whose shadows the view shows largest.
	TArray<int32> Candidates;
	for (int32 Index = 0; Index < Lights.Num(); ++Index)
	{
		if (Lights[Index].Type != LightType_Directional && Lights[Index].bCastShadows && Lights[Index].Radius > LocalShadowNearPlane * 2)
		{
			Candidates.Add(Index);
		}
	}
	// A stable sort keeps lights at equal distance in their list order. If they swapped slots
	// between frames, both slots' hashes would change and both cubes would be redrawn for nothing.
	std::stable_sort(Candidates.begin(), Candidates.end(), [this, &CameraLocation](int32 A, int32 B)
					 { return FVector::DistSquared(Lights[A].Position, CameraLocation) < FVector::DistSquared(Lights[B].Position, CameraLocation); });
	LocalShadowCount = FMath::Min(LocalShadowSlots, Candidates.Num());
	// The cubes share one array, as big as the largest asks; a smaller cube uses a corner of its layers.
	int32 ArraySize = 0;
	for (int32 Slot = 0; Slot < LocalShadowCount; ++Slot)
	{
		ArraySize = FMath::Max(ArraySize, LocalShadowSize(Lights[Candidates[Slot]]));
	}
	// The array grows but is not shrunk here: after a 1024 cube, a frame that asks for 512 keeps
	// the 1024 layers and draws into their corner. That avoids reallocating each time lights of
	// different sizes come into range.
	if (ArraySize > 0 && (!LocalShadowArray || LocalShadowArraySize < ArraySize))
	{
		if (LocalShadowArray)
		{
			glDeleteTextures(1, &LocalShadowArray);
		}
		glGenTextures(1, &LocalShadowArray);
		glBindTexture(GL_TEXTURE_2D_ARRAY, LocalShadowArray);
		glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT32F, ArraySize, ArraySize, LocalShadowSlots * 6, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
		ConfigureDepthTexture(GL_TEXTURE_2D_ARRAY);
		LocalShadowArraySize = ArraySize;
		// The new texture holds none of the old cubes. Without resetting the hashes,
		// DrawLocalShadow would find an unchanged light and keep a cube that was not drawn into
		// this texture.
		for (FLocalShadow& Shadow : LocalShadows)
		{
			Shadow.Hash = 0;
		}
	}
	for (int32 Slot = 0; Slot < LocalShadowCount; ++Slot)
	{
		DrawLocalShadow(Slot, Lights[Candidates[Slot]]);
		Lights[Candidates[Slot]].ShadowSlot = Slot;
	}
}

// Splits the view into cascades, fits a light-facing square map around each, and draws the casters
// into one layer per cascade. The matrices, ends and texel sizes are rebuilt on each call that
// gets past the early returns; the drawing is skipped when the hash of what would be drawn matches
// the last one. On an early return SunShadow.Count stays at the 0 that DrawShadows set.
void FOpenGLSceneRenderer::FImpl::DrawSunShadow(FFrameLight& Sun, const FVector& CameraLocation, const FVector& CameraForward, const FVector2D& HalfExtents, bool bOrthographic,
												double NearPlane, const FBox& SceneBounds)
{
	const FVector L = Sun.Direction.GetSafeNormal();
	if (L.IsZero())
	{
		return;
	}
	// The operator ^ is the cross product. A light within about 8 degrees of vertical switches to
	// the X axis as helper, because crossing nearly parallel vectors gives a length near zero and
	// an unstable direction. T needs no normalising, since L and S are perpendicular unit vectors.
	const FVector S = ((FMath::Abs(L.Z) < 0.99 ? FVector(0, 0, 1) : FVector(1, 0, 0)) ^ L).GetSafeNormal();
	const FVector T = L ^ S;
	const int32 Size = FMath::Clamp(int32(2048 * Sun.ShadowResolutionScale), 256, 4096);
	const int32 Count = FMath::Clamp(Sun.Cascades, 1, FSunShadow::MaxCascades);

	// Cascades cover the view out to the shadow distance or the far side of the scene, whichever is nearer.
	double Farthest = 0.0;
	// Starts inverted, with the minimum at the largest double and the maximum at its negative, so
	// the first corner replaces both.
	double DepthMin = TNumericLimits<double>::Max(), DepthMax = -DepthMin;
	for (int32 Corner = 0; Corner < 8; ++Corner)
	{
		// The three bits of Corner choose between Min and Max per axis: corner 5, binary 101,
		// takes Max.X, Min.Y and Max.Z.
		const FVector Point((Corner & 1) ? SceneBounds.Max.X : SceneBounds.Min.X, (Corner & 2) ? SceneBounds.Max.Y : SceneBounds.Min.Y, (Corner & 4) ? SceneBounds.Max.Z : SceneBounds.Min.Z);
		Farthest = FMath::Max(Farthest, (Point - CameraLocation) | CameraForward);
		DepthMin = FMath::Min(DepthMin, Point | L);
		DepthMax = FMath::Max(DepthMax, Point | L);
	}
	const double Near = bOrthographic ? 0.0 : NearPlane;
	const double Far = FMath::Min(double(Sun.ShadowDistance), Farthest);
	// Farthest starts at 0, so casters lying wholly behind the camera leave Far at no more than 0
	// and end here. Passing this test also keeps End - Start above zero in the division below.
	if (Far <= Near)
	{
		return;
	}
	// The padding keeps casters on the box's border off the clip planes, and makes the range at
	// least 20, so a flat scene seen edge-on by the sun does not lead to a division by zero.
	DepthMin -= 10.0;
	DepthMax += 10.0;
	const double DepthRange = DepthMax - DepthMin;
	const double Exponent = Sun.CascadeExponent;
	// Half the view's diagonal. In perspective it is the size at distance 1 and is multiplied by
	// the distance below; in orthographic views it is the size at any distance.
	const double Diagonal = HalfExtents.Size();

	FGLMatrix Render[FSunShadow::MaxCascades];
	// Gathers what the finished map depends on: its size, the cascade count, the snapped matrices
	// and the casters. Anything new that changes the drawn depth has to be added, or an outdated
	// map is kept.
	FHasher Hasher;
	Hasher.Add(Size);
	Hasher.Add(Count);
	double Start = Near;
	for (int32 Cascade = 0; Cascade < Count; ++Cascade)
	{
		// Each slice is Exponent times as long as the one before. With exponent 3 and three
		// cascades the ends lie at 2/26, 8/26 and 26/26 of the span, about 0.08, 0.31 and 1. Near
		// exponent 1 the formula tends to 0 / 0, so the slices are made equal instead.
		const double Fraction = Exponent > 1.0001 ? (FMath::Pow(Exponent, double(Cascade + 1)) - 1.0) / (FMath::Pow(Exponent, double(Count)) - 1.0) : double(Cascade + 1) / Count;
		const double End = Near + (Far - Near) * Fraction;
		// The smallest sphere around the slice of the view between Start and End.
		const double R0 = bOrthographic ? Diagonal : Start * Diagonal;
		const double R1 = bOrthographic ? Diagonal : End * Diagonal;
		// The point on the view axis equally far from the rims of both end planes. For Start 10,
		// End 30 and Diagonal 0.5 the rims are 5 and 15, Along is (900 - 100 + 225 - 25) / 40 =
		// 25, and both distances are about 15.8, which rounds up to a radius of 16. For wide views
		// the point would fall beyond End, and the clamp puts it on the far plane.
		const double Along = FMath::Clamp((End * End - Start * Start + R1 * R1 - R0 * R0) / (2.0 * (End - Start)), Start, End);
		double Radius = FMath::Max(FMath::Sqrt(FMath::Square(Along - Start) + R0 * R0), FMath::Sqrt(FMath::Square(End - Along) + R1 * R1));
		// Whole texels and a radius in steps keep the shadow's edges still while the camera moves.
		Radius = FMath::CeilToDouble(Radius / 16.0) * 16.0;
		const FVector Centre = CameraLocation + CameraForward * Along;
		const double Texel = 2.0 * Radius / Size;
		// Flooring moves the centre by less than a texel: with Radius 1024 and Size 2048 a texel
		// is 1 unit, so 37.6 becomes 37 and the map stays put until the centre reaches 38.
		const double X = FMath::FloorToDouble((Centre | S) / Texel) * Texel;
		const double Y = FMath::FloorToDouble((Centre | T) / Texel) * Texel;
		const FVector4 Row0 = Row(S / Radius, -X / Radius);
		const FVector4 Row1 = Row(T / Radius, -Y / Radius);
		// Depth spans the whole caster box rather than the slice, so a caster between the sun and
		// the slice still lands in the map, however far outside the view it is.
		const FVector4 Row2 = Row(L / DepthRange, -DepthMin / DepthRange);
		const FVector4 Row3(0, 0, 0, 1);
		Render[Cascade] = FGLMatrix::FromRows(Row0, Row1, ClipDepthRow(Row2, Row3, bZeroToOneDepth), Row3);
		// The same mapping for sampling: halving and adding a half turns -1..1 into texture
		// coordinates 0..1. Depth uses Row2 without ClipDepthRow, because the depth buffer holds
		// 0..1 under either clip convention.
		SunShadow.Lookup[Cascade] = FGLMatrix::FromRows(Row0 * 0.5 + Row3 * 0.5, Row1 * 0.5 + Row3 * 0.5, Row2, Row3);
		SunShadow.Ends[Cascade] = float(End);
		SunShadow.TexelWorld[Cascade] = float(Texel);
		// The matrices are built from the snapped centre and the stepped radius, so small camera
		// moves often leave these bytes, and with them the map, unchanged.
		Hasher.Bytes(Render[Cascade].M, sizeof(Render[Cascade].M));
		Start = End;
	}
	TArray<int32> CasterItems;
	for (int32 Index = 0; Index < Items.Num(); ++Index)
	{
		if (Items[Index].bCastShadow && Materials[Items[Index].Material].BlendMode < BLEND_Translucent)
		{
			CasterItems.Add(Index);
			Hasher.Add(Items[Index].Hash);
			Hasher.Add(Items[Index].FirstIndex);
		}
	}
	// Set before the hash test because a kept map is still in use, and DrawShadows has already
	// zeroed the count for this frame.
	SunShadow.Count = Count;
	++Stats.Cascades;
	if (SunShadow.Texture && SunShadow.Size == Size && SunShadow.Hash == Hasher.Value)
	{
		++Stats.ShadowMapsKept;
		return;
	}
	++Stats.ShadowMapsDrawn;
	SunShadow.Hash = Hasher.Value;
	if (!SunShadow.Texture || SunShadow.Size != Size)
	{
		if (SunShadow.Texture)
		{
			glDeleteTextures(1, &SunShadow.Texture);
		}
		glGenTextures(1, &SunShadow.Texture);
		glBindTexture(GL_TEXTURE_2D_ARRAY, SunShadow.Texture);
		// Layers are allocated for MaxCascades rather than Count, so a change in the number of
		// cascades needs a redraw but no new texture.
		glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT32F, Size, Size, FSunShadow::MaxCascades, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
		ConfigureDepthTexture(GL_TEXTURE_2D_ARRAY);
		SunShadow.Size = Size;
	}
	if (!SunShadow.Framebuffer)
	{
		glGenFramebuffers(1, &SunShadow.Framebuffer);
	}
	glBindFramebuffer(GL_FRAMEBUFFER, SunShadow.Framebuffer);
	// The framebuffer has depth and no colour attachment, so colour drawing and reading are
	// switched off for it.
	glDrawBuffer(GL_NONE);
	glReadBuffer(GL_NONE);
	glViewport(0, 0, Size, Size);
	// The scene's own depth is reversed, with 0 as the far end, while these maps run from 0 near
	// the light to 1 far away, so the comparison and clear value are set here explicitly. The
	// depth mask must be on before glClear, which otherwise leaves the depth untouched. Viewport
	// and depth state stay as set here on return.
	glEnable(GL_DEPTH_TEST);
	glDepthFunc(GL_LESS);
	glDepthMask(GL_TRUE);
	glClearDepth(1.0);
	glEnable(GL_POLYGON_OFFSET_FILL);
	// Pushes stored depth away from the light, more so on surfaces steep to it, so that a surface
	// does not shadow itself. It works together with the normal offset and the small depth bias in
	// the shader's SunShadow.
	glPolygonOffset(1.5f, 2.0f);
	for (int32 Cascade = 0; Cascade < Count; ++Cascade)
	{
		glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, SunShadow.Texture, 0, Cascade);
		glClear(GL_DEPTH_BUFFER_BIT);
		const FGLMatrix& Lookup = SunShadow.Lookup[Cascade];
		// Starts empty for each cascade so that the first draw with a program uploads this
		// cascade's matrix. Carried over from the previous cascade, it would skip the upload and
		// draw with the old matrix.
		const FGLProgram* Current = nullptr;
		for (int32 Index : CasterItems)
		{
			// Casters outside the cascade's square cannot shade anything in it.
			const FDrawItem& Item = Items[Index];
			const FVector Centre = Item.Bounds.GetCenter();
			const double Extent = Item.Bounds.GetExtent().Size();
			const double U = Lookup.At(0, 0) * Centre.X + Lookup.At(0, 1) * Centre.Y + Lookup.At(0, 2) * Centre.Z + Lookup.At(0, 3);
			const double V = Lookup.At(1, 0) * Centre.X + Lookup.At(1, 1) * Centre.Y + Lookup.At(1, 2) * Centre.Z + Lookup.At(1, 3);
			// The bounding sphere's radius as a share of the map's width, which is TexelWorld *
			// Size, or twice the cascade's radius. With a width of 1024 units, an extent of 64
			// gives 0.0625, so centres from -0.0625 to 1.0625 are kept.
			const double Margin = Extent / (SunShadow.TexelWorld[Cascade] * Size);
			if (U < -Margin || U > 1.0 + Margin || V < -Margin || V > 1.0 + Margin)
			{
				continue;
			}
			const FGLProgram& Program = Materials[Item.Material].BlendMode == BLEND_Masked ? DepthOnlyMasked : DepthOnly;
			if (Current != &Program)
			{
				Current = &Program;
				glUseProgram(Program.Name);
				glUniformMatrix4fv(Program.Uniform("ViewProjection"), 1, GL_FALSE, Render[Cascade].M);
			}
			SetMaterialUniforms(Program, Materials[Item.Material], false);
			DrawItem(Program, Item, false);
		}
	}
	glDisable(GL_POLYGON_OFFSET_FILL);
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws one light's cube as six 90 degree views into the slot's layers, storing distance from the
// light over its radius. The shared array must already exist and be at least this light's size,
// which DrawShadows sees to. Light and Size are filled in before the hash test, so they are
// current for a kept cube too.
void FOpenGLSceneRenderer::FImpl::DrawLocalShadow(int32 Slot, FFrameLight& Light)
{
	FLocalShadow& Shadow = LocalShadows[Slot];
	const int32 Size = LocalShadowSize(Light);
	const double Radius = Light.Radius;
	const FVector Position = Light.Position;
	Shadow.Light = FGLVector4(float(Position.X), float(Position.Y), float(Position.Z), float(Radius));
	Shadow.Size = Size;
	FHasher Hasher;
	Hasher.Add(Size);
	Hasher.Add(Shadow.Light);
	TArray<int32> CasterItems;
	for (int32 Index = 0; Index < Items.Num(); ++Index)
	{
		const FDrawItem& Item = Items[Index];
		// The squared distance from the light to the nearest point of the box, 0 when the light is
		// inside it. Casters out of reach stay out of the hash as well, so their movement does not
		// force a redraw.
		if (Item.bCastShadow && Materials[Item.Material].BlendMode < BLEND_Translucent && Item.Bounds.ComputeSquaredDistanceToPoint(Position) < Radius * Radius)
		{
			CasterItems.Add(Index);
			Hasher.Add(Item.Hash);
			Hasher.Add(Item.FirstIndex);
		}
	}
	// The hash belongs to the slot, not the light: a light that moves to another slot as the
	// distance order changes is drawn again there, since its old layers belong to the old slot.
	if (Shadow.Hash == Hasher.Value)
	{
		++Stats.ShadowMapsKept;
		return;
	}
	++Stats.ShadowMapsDrawn;
	Shadow.Hash = Hasher.Value;
	if (!LocalShadowFramebuffer)
	{
		glGenFramebuffers(1, &LocalShadowFramebuffer);
	}
	glBindFramebuffer(GL_FRAMEBUFFER, LocalShadowFramebuffer);
	glDrawBuffer(GL_NONE);
	glReadBuffer(GL_NONE);
	glViewport(0, 0, Size, Size);
	glEnable(GL_DEPTH_TEST);
	glDepthFunc(GL_LESS);
	glDepthMask(GL_TRUE);
	glClearDepth(1.0);
	// The clear reaches only the cube's corner of the layer.
	glEnable(GL_SCISSOR_TEST);
	// glClear obeys the scissor box and ignores the viewport, so the viewport alone would not
	// limit it.
	glScissor(0, 0, Size, Size);
	// Uniform values belong to a program, so both variants need the light. It is the same for the
	// six faces and is set once, unlike the matrix.
	for (const FGLProgram* Program : {&Distance, &DistanceMasked})
	{
		glUseProgram(Program->Name);
		glUniform4f(Program->Uniform("ShadowLight"), Shadow.Light.X, Shadow.Light.Y, Shadow.Light.Z, Shadow.Light.W);
	}
	// Maps the near plane to 0 and the radius to 1 after the divide by W. For a radius of 101 the
	// scale is 1.01: at distance 1 the row gives 1.01 - 1.01 = 0, and at 101 it gives (102.01 -
	// 1.01) / 101 = 1.
	const double Scale = Radius / (Radius - LocalShadowNearPlane);
	for (int32 Face = 0; Face < 6; ++Face)
	{
		const FCubeFaceAxes& Axes = CubeFaces[Face];
		// W is the distance along the face's axis. With S and T left unscaled, the divide puts the
		// borders where they equal that distance, which is the 90 degrees a cube face spans. Row2
		// decides clipping alone; the stored depth comes from gl_FragDepth in DistanceFragment.
		const FVector4 Row3 = Row(Axes.Facing, -(Axes.Facing | Position));
		const FVector4 Row2 = Row3 * Scale + FVector4(0, 0, 0, -LocalShadowNearPlane * Scale);
		const FGLMatrix Projection = FGLMatrix::FromRows(Row(Axes.S, -(Axes.S | Position)), Row(Axes.T, -(Axes.T | Position)), ClipDepthRow(Row2, Row3, bZeroToOneDepth), Row3);
		glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, LocalShadowArray, 0, Slot * 6 + Face);
		glClear(GL_DEPTH_BUFFER_BIT);
		// Casters are drawn in two passes by program, so each face binds each program once however
		// opaque and masked items are mixed in the list.
		for (const bool bMasked : {false, true})
		{
			const FGLProgram& Program = bMasked ? DistanceMasked : Distance;
			glUseProgram(Program.Name);
			glUniformMatrix4fv(Program.Uniform("ViewProjection"), 1, GL_FALSE, Projection.M);
			for (int32 Index : CasterItems)
			{
				if ((Materials[Items[Index].Material].BlendMode == BLEND_Masked) == bMasked)
				{
					SetMaterialUniforms(Program, Materials[Items[Index].Material], false);
					DrawItem(Program, Items[Index], false);
				}
			}
		}
	}
	glDisable(GL_SCISSOR_TEST);
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
