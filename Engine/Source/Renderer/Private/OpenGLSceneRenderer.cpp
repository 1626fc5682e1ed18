/*
 * Draws one view of a world into offscreen OpenGL targets, which can then be read back, overlaid
 * with an interface or copied to a window. Initialize has to succeed first, with a context
 * current. Render collects lights, meshes and billboards from the actors, draws shadows, lays
 * opaque surfaces into a G-buffer and lights them per pixel, then adds translucent surfaces,
 * billboards, the selection mask and the post pass. The calls that read, composite or present work
 * on the targets the last Render left, through state kept in FImpl. The view's depth is reversed:
 * nearer is greater and 0 is empty.
 */
#include "OpenGLSceneRenderer.h"

#include "BillboardSprite.h"
#include "Components/DirectionalLightComponent.h"
#include "Components/LocalLightComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/RectLightComponent.h"
#include "Components/SkyLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "Engine/LocalPlayer.h"
#include "Engine/Scene.h"
#include "Engine/TextureCube.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Actor.h"
#include "Materials/MaterialInterface.h"
#include "OpenGLSceneRendererPrivate.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace OpenGLRendering;

namespace
{
// The most lights a frame takes. The GPU buffer in Initialize and the packed array in Render are
// both sized from it: 32 lights * 6 vectors * 16 bytes = 3072 bytes.
constexpr int32 MaxLights = 32;
// The stride of a light in the buffer. The packing in Render writes Out[0] to Out[5], so this has
// to grow with any vector added there, and the programs that read the buffer have to follow.
constexpr int32 LightVectors = 6;
// Stands in when the view names no near plane above zero.
constexpr double DefaultNearPlane = 10.0;

void SetVector3(GLint Location, const FVector& Value)
{
	glUniform3f(Location, float(Value.X), float(Value.Y), float(Value.Z));
}

/** Whether the box lies wholly outside one of the clip planes of ViewProjection (reversed depth, no far plane). */
bool IsOutsideView(const FMatrix& ViewProjection, const FBox& Box)
{
	// Counts the corners beyond the left, right, bottom, top and near planes, in that order. The
	// box is rejected when all eight lie beyond the same plane. One whose corners fall outside
	// different planes is kept: that may cost a needless draw, but does not drop a box that
	// reaches into the view.
	int32 Outside[5] = {0, 0, 0, 0, 0};
	for (int32 Corner = 0; Corner < 8; ++Corner)
	{
		// The three bits of Corner choose the side per axis: 5 is binary 101, which gives Max.X,
		// Min.Y and Max.Z.
		const FVector Point((Corner & 1) ? Box.Max.X : Box.Min.X, (Corner & 2) ? Box.Max.Y : Box.Min.Y, (Corner & 4) ? Box.Max.Z : Box.Min.Z);
		const FVector4 Clip = ViewProjection.TransformFVector4(FVector4(Point, 1.0));
		Outside[0] += Clip.X < -Clip.W;
		Outside[1] += Clip.X > Clip.W;
		Outside[2] += Clip.Y < -Clip.W;
		Outside[3] += Clip.Y > Clip.W;
		Outside[4] += Clip.Z > Clip.W;
	}
	for (int32 Count : Outside)
	{
		if (Count == 8)
		{
			return true;
		}
	}
	return false;
}

/** A one-texel shadow array that lights everything, bound where a frame has no shadow map of a kind. */
GLuint MakeDepthFallback()
{
	GLuint Name = 0;
	glGenTextures(1, &Name);
	glBindTexture(GL_TEXTURE_2D_ARRAY, Name);
	// The farthest depth there is. With the GL_LEQUAL comparison set below, a reference from 0 to
	// 1 passes against it, so a lookup answers fully lit.
	const float Far = 1.0f;
	glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT32F, 1, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &Far);
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
	return Name;
}
} // namespace

FOpenGLSceneRenderer::FOpenGLSceneRenderer()
	: Impl(MakeUnique<FImpl>())
{
}

// Defined here, where FImpl is a complete type, because destroying the unique pointer needs its
// definition.
FOpenGLSceneRenderer::~FOpenGLSceneRenderer() = default;

bool FOpenGLSceneRenderer::IsInitialized() const
{
	return Impl->bInitialized;
}

// Blocks until the driver has carried out the commands issued so far; before a successful
// Initialize it does nothing.
void FOpenGLSceneRenderer::Finish() const
{
	if (Impl->bInitialized)
	{
		glFinish();
	}
}

// The reference is to live state that the next Render resets. Triangles is added up while items
// are gathered, before view culling, whereas DrawnPrimitives counts the items left after it, one
// for a mesh section and not one for a component.
const FOpenGLSceneRenderer::FFrameStats& FOpenGLSceneRenderer::GetLastFrameStats() const
{
	return Impl->Stats;
}

// Builds the programs and the fixed resources in the context that is current. Once it has
// succeeded, a further call returns at once and leaves OutError as it was; after a failure it can
// be called again.
bool FOpenGLSceneRenderer::Initialize(FString* OutError)
{
	if (Impl->bInitialized)
	{
		return true;
	}
	FString Error;
	// epoxy codes a version as major * 10 + minor, so 3.3 is 33, and the message takes it apart
	// with / 10 and % 10. An OpenGL ES context is refused whatever its version.
	if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0)
	{
		Error = FString::Printf(TEXT("OpenGL %d.%d is below the 3.3 core the renderer needs"), epoxy_gl_version() / 10, epoxy_gl_version() % 10);
	}
	else if (Impl->BuildPrograms(Error))
	{
		FImpl& R = *Impl;
		// Clip control lets device depth run from 0 to 1 and reach the buffer unchanged. Without
		// it device depth -1 to 1 is squeezed into 0 to 1, so device 0 is stored as 0.5; FarDepth
		// in Render and the depth conversion in ReadOutput both depend on this flag.
		R.bZeroToOneDepth = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
		if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") || epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
		{
			glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &R.MaxAnisotropy);
		}
		// A core profile refuses to draw with no vertex array bound. The fullscreen triangles and
		// the billboards have no vertex buffers, so they bind this empty one and their programs
		// place the corners.
		glGenVertexArrays(1, &R.EmptyVertexArray);
		glGenBuffers(1, &R.LightBuffer);
		glBindBuffer(GL_UNIFORM_BUFFER, R.LightBuffer);
		// One buffer serves two kinds of reader: it is bound as a uniform block at point 0, and
		// LightTexels shows the same storage as RGBA32F texels. A single glBufferSubData in Render
		// therefore updates both.
		glBufferData(GL_UNIFORM_BUFFER, MaxLights * LightVectors * sizeof(float) * 4, nullptr, GL_DYNAMIC_DRAW);
		glBindBuffer(GL_UNIFORM_BUFFER, 0);
		glGenTextures(1, &R.LightTexels);
		glBindTexture(GL_TEXTURE_BUFFER, R.LightTexels);
		glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, R.LightBuffer);
		glBindTexture(GL_TEXTURE_BUFFER, 0);
		R.FallbackShadowArray = MakeDepthFallback();
		glGenTextures(1, &R.FallbackCube);
		glBindTexture(GL_TEXTURE_CUBE_MAP, R.FallbackCube);
		const float Black[4] = {0, 0, 0, 1};
		// A cube map can be sampled once all six of its faces are defined alike, so the black
		// texel goes to each of them.
		for (int32 Face = 0; Face < 6; ++Face)
		{
			glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Face, 0, GL_RGBA16F, 1, 1, 0, GL_RGBA, GL_FLOAT, Black);
		}
		glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);
		// glGetError also returns an error recorded before this function ran, so the caller should
		// come here with none pending.
		R.bInitialized = glGetError() == GL_NO_ERROR;
		if (!R.bInitialized)
		{
			Error = TEXT("the renderer's resources could not be made");
		}
	}
	if (OutError)
	{
		*OutError = Error;
	}
	return Impl->bInitialized;
}

// Writes one material into the program in use; glUniform addresses that program, so glUseProgram
// has to come first. Unlit drawing needs the base colour alone, so the other textures and the
// surface factors are left out for it.
void FOpenGLSceneRenderer::FImpl::SetMaterialUniforms(const FGLProgram& Program, const FGLMaterial& Material, bool bLit) const
{
	const FLinearColor& Base = Material.BaseColor;
	glUniform4f(Program.Uniform("BaseColorFactor"), Base.R, Base.G, Base.B, Base.A);
	glUniform1f(Program.Uniform("AlphaCutoff"), Material.AlphaCutoff);
	// The shaders' code for the blending: 0 opaque, 1 masked, 2 for the remaining modes. How those
	// differ is set through glBlendFunc by the caller.
	glUniform1i(Program.Uniform("BlendMode"), Material.BlendMode == BLEND_Opaque ? 0 : (Material.BlendMode == BLEND_Masked ? 1 : 2));
	glUniform1i(Program.Uniform("TextureMask"), bLit ? Material.TextureMask : (Material.TextureMask & (1 << Slot_BaseColor)));
	glUniformMatrix3fv(Program.Uniform("UVTransforms"), Slot_Count, GL_FALSE, &Material.UVTransforms[0][0]);
	const int32 Slots = bLit ? Slot_Count : 1;
	for (int32 Slot = 0; Slot < Slots; ++Slot)
	{
		// The slot's number is also its texture unit. The active unit is left at the last slot, so
		// later code selects a unit again before it binds.
		glActiveTexture(GL_TEXTURE0 + Slot);
		glBindTexture(GL_TEXTURE_2D, Material.Textures[Slot]);
	}
	if (bLit)
	{
		glUniform1f(Program.Uniform("Metallic"), Material.Metallic);
		glUniform1f(Program.Uniform("Roughness"), Material.Roughness);
		glUniform3f(Program.Uniform("EmissiveFactor"), Material.Emissive.R, Material.Emissive.G, Material.Emissive.B);
		glUniform1f(Program.Uniform("NormalScale"), Material.NormalScale);
	}
}

// Draws one section of a mesh with the program in use. Callers pass bCull as false where both
// sides should show, as the wireframe and the selection mask do.
void FOpenGLSceneRenderer::FImpl::DrawItem(const FGLProgram& Program, const FDrawItem& Item, bool bCull) const
{
	glUniformMatrix4fv(Program.Uniform("Model"), 1, GL_FALSE, Item.Model.M);
	glUniformMatrix3fv(Program.Uniform("NormalMatrix"), 1, GL_FALSE, Item.NormalMatrix);
	// A mesh with FrontWinding 0 has no known front, so it is drawn from both sides like a
	// two-sided material. With a positive winding the front is GL_CW, or GL_CCW when the item is
	// mirrored; a negative winding swaps the two.
	if (bCull && Item.Mesh->FrontWinding != 0 && !Materials[Item.Material].bTwoSided)
	{
		glEnable(GL_CULL_FACE);
		// The view's projection shows the side (B - A) ^ (C - A) points to as clockwise; mirroring turns it round.
		glFrontFace((Item.Mesh->FrontWinding > 0) != Item.bMirrored ? GL_CW : GL_CCW);
	}
	else
	{
		glDisable(GL_CULL_FACE);
	}
	glBindVertexArray(Item.Mesh->VertexArray);
	// With an index buffer bound, the last argument is a byte offset: FirstIndex 6 gives 24. It is
	// widened to intptr_t before the multiplication so that a large index does not overflow 32
	// bits.
	glDrawElements(GL_TRIANGLES, Item.NumIndices, GL_UNSIGNED_INT, reinterpret_cast<void*>(intptr_t(Item.FirstIndex) * sizeof(uint32)));
}

// Draws one frame into the targets. It returns false without drawing when there are no resources
// or no targets of the asked size, and otherwise reports whether OpenGL recorded an error. The
// lists in FImpl are emptied first, so an item's material and light indices hold for this frame
// alone.
bool FOpenGLSceneRenderer::Render(const UWorld* World, const FSceneRenderView& View)
{
	FImpl& R = *Impl;
	if (!R.bInitialized || !R.EnsureTargets(View.Size))
	{
		return false;
	}
	++R.Frame;
	R.Stats = FFrameStats();
	R.Materials.Reset();
	R.Items.Reset();
	R.Lights.Reset();
	// Kept for ReadOutput, which has to know whether the frame's colour is to be read from the
	// final image or from the scene target.
	R.bLastPostProcess = View.bPostProcess;

	// The projection comes from the view itself so that picking, which projects the same view, agrees with the image.
	FMinimalViewInfo Projected = View.View;
	Projected.AspectRatio = float(double(View.Size.X) / double(View.Size.Y));
	// The projection works with the tangent of half the angle, which has no bound towards 180
	// degrees; at 170 it is tan 85, about 11.4. The smallest orthographic width likewise keeps the
	// scale finite.
	Projected.FOV = FMath::Clamp(Projected.FOV, 1.0f, 170.0f);
	Projected.OrthoWidth = FMath::Max(Projected.OrthoWidth, 2.0f);
	const ULocalPlayer* Player = World ? World->GetFirstLocalPlayerFromController() : nullptr;
	const EAspectRatioAxisConstraint Fallback = Player ? Player->AspectRatioAxisConstraint.GetValue() : AspectRatio_MaintainXFOV;
	const bool bOrthographic = Projected.ProjectionMode == ECameraProjectionMode::Orthographic;
	const FMatrix ViewProjection = Projected.CalculateViewProjectionMatrix(Fallback);
	// Kept so that ReadOutput can turn the depth buffer back into distances with the matrix this
	// frame was drawn with.
	R.LastProjection = Projected.CalculateProjectionMatrix(Fallback);
	const FVector2D HalfExtents = Projected.GetProjectionHalfExtents(Fallback);
	const double NearPlane = Projected.PerspectiveNearClipPlane > 0 ? Projected.PerspectiveNearClipPlane : DefaultNearPlane;
	const FVector CameraLocation = Projected.Location;
	const FVector CameraForward = Projected.Rotation.Vector();

	// The scene: primitives with their materials, lights, the sky.
	FLinearColor Ambient(0.08f, 0.08f, 0.09f, 1.0f);
	const USkyLightComponent* SkyLight = nullptr;
	TMap<const UMaterialInterface*, int32> MaterialIndices;
	R.Materials.Add(R.ResolveMaterial(nullptr));
	FPrimitiveRenderGeometry& Geometry = R.Geometry;
	// Billboards are sized with this basis while gathering and spread along its Right and Up when
	// drawn, so both steps have to use the same one.
	FBillboardSprite::FViewBasis Basis;
	Basis.Location = CameraLocation;
	Basis.Forward = CameraForward;
	Basis.Right = Projected.Rotation.RotateVector(FVector(0, 1, 0));
	Basis.Up = Projected.Rotation.RotateVector(FVector(0, 0, 1));
	Basis.bOrthographic = bOrthographic;
	Basis.HalfExtents = HalfExtents;
	Basis.NearPlane = NearPlane;
	TArray<FBillboardSprite> Sprites;
	// A null World ends the loop at its first test, and the frame then shows its background alone.
	for (TActorIterator<AActor> It(const_cast<UWorld*>(World)); World && It; ++It)
	{
		const AActor* Actor = *It;
		// Leaving here, before the components are looked at, takes a hidden actor's lights and
		// skies out of the frame along with its meshes.
		if (!Actor || Actor->IsHidden() || View.HiddenActors.Contains(Actor))
		{
			continue;
		}
		for (UActorComponent* Component : Actor->GetComponents())
		{
			if (const ULightComponent* Light = Cast<ULightComponent>(Component))
			{
				// The light buffer has room for MaxLights, so once it is full, further lights are
				// passed over in the order the actors are walked.
				if (!Light->IsVisible() || !Light->bAffectsWorld || R.Lights.Num() >= MaxLights)
				{
					continue;
				}
				FFrameLight& Shade = R.Lights.AddDefaulted_GetRef();
				Shade.Type = Light->GetLightType();
				Shade.Position = Light->GetComponentLocation();
				Shade.Direction = Light->GetDirection();
				// Physical units brought to a display range: the sun's lux and a lamp's candelas as about one.
				const double Scale = Shade.Type == LightType_Directional ? 1.0 / 10.0 : 1.0 / 8.0;
				// With these scales a directional brightness of 10 becomes 1, and so does a local
				// light's brightness of 8.
				Shade.Brightness = Light->GetColoredLightBrightness() * float(Scale);
				// The reach used further down to decide which items a local light touches.
				Shade.Radius = Light->GetBoundingSphere().W;
				Shade.SpecularScale = Light->SpecularScale;
				Shade.bCastShadows = Light->CastShadows && Light->CastDynamicShadows;
				Shade.ShadowResolutionScale = Light->ShadowResolutionScale;
				if (const USpotLightComponent* Spot = Cast<USpotLightComponent>(Light))
				{
					Shade.CosOuter = FMath::Cos(FMath::DegreesToRadians(float(Spot->OuterConeAngle)));
					// The inner cone is held half a degree inside the outer one so that there is
					// an edge to fade over: with both at 30 degrees the inner becomes 29.5.
					Shade.CosInner = FMath::Cos(FMath::DegreesToRadians(FMath::Min(Spot->InnerConeAngle, Spot->OuterConeAngle - 0.5f)));
				}
				if (const URectLightComponent* Rect = Cast<URectLightComponent>(Light))
				{
					Shade.Right = Rect->GetRightVector();
					Shade.Up = Rect->GetUpVector();
					Shade.HalfWidth = Rect->SourceWidth * 0.5f;
					Shade.HalfHeight = Rect->SourceHeight * 0.5f;
				}
				if (const UDirectionalLightComponent* Sun = Cast<UDirectionalLightComponent>(Light))
				{
					// The count stays between one cascade and the number of matrices that
					// FSunShadow has room for.
					Shade.Cascades = FMath::Clamp(Sun->DynamicShadowCascades, 1, FSunShadow::MaxCascades);
					Shade.ShadowDistance = Sun->DynamicShadowDistanceMovableLight;
					Shade.CascadeExponent = FMath::Max(Sun->CascadeDistributionExponent, 1.0f);
				}
				continue;
			}
			if (const USkyLightComponent* Sky = Cast<USkyLightComponent>(Component))
			{
				if (Sky->IsVisible() && Sky->bAffectsWorld)
				{
					// The visible skies all add to the ambient light, but the first one found
					// alone supplies the cube map, its scale and its rotation.
					Ambient += Sky->GetLightColor() * (Sky->Intensity * 0.35f);
					SkyLight = SkyLight ? SkyLight : Sky;
				}
				continue;
			}
			const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
			// An empty ShowOnlyComponents sets no limit. Lights and skies were dealt with above,
			// so a show-only list picks meshes and billboards without putting out the lights.
			if (!Primitive || !Primitive->IsVisible() || Primitive->bHiddenInGame || View.HiddenComponents.Contains(Primitive) ||
				(View.ShowOnlyComponents.Num() > 0 && !View.ShowOnlyComponents.Contains(Primitive)))
			{
				continue;
			}
			// Gather also returns true for a billboard that adds no quad, one behind the near
			// plane for instance, so a billboard does not go on to the mesh path.
			if (FBillboardSprite::Gather(Primitive, Basis, Sprites))
			{
				continue;
			}
			// Geometry whose revision has not moved since it was uploaded is neither copied out nor compared again.
			const uint64 Revision = Primitive->GetRenderGeometryRevision();
			const FGLMesh* Mesh = R.FindKeptMesh(Primitive, Revision);
			if (!Mesh)
			{
				// The buffer is shared by the primitives of a frame, so what the previous one left
				// is emptied before the next fills it.
				Geometry.Reset();
				if (!Primitive->GetRenderGeometry(Geometry) || Geometry.Positions.Num() == 0 || Geometry.Indices.Num() < 3)
				{
					continue;
				}
				Mesh = R.UploadMesh(Primitive, Geometry, Revision);
			}
			const FTransform& ToWorld = Primitive->GetComponentTransform();
			const FMatrix Model = ToWorld.ToMatrixWithScale();
			const FMatrix Inverse = Model.Inverse();
			FDrawItem Base;
			Base.Mesh = Mesh;
			Base.Model = FGLMatrix::FromEngine(Model);
			for (int32 Row = 0; Row < 3; ++Row)
			{
				for (int32 Column = 0; Column < 3; ++Column)
				{
					// Normals go by the inverse transpose, which for row vectors is the inverse read column-wise.
					Base.NormalMatrix[Column * 3 + Row] = float(Inverse.M[Row][Column]);
				}
			}
			// World-space bounds: they decide view culling, which lights reach the item and its
			// sorting depth.
			Base.Bounds = Mesh->LocalBounds.TransformBy(ToWorld);
			Base.bCastShadow = Primitive->CastShadow && Primitive->bCastDynamicShadow;
			Base.bSelected = Primitive->bRenderCustomDepth;
			const FVector Scale3D = ToWorld.GetScale3D();
			// An odd number of negative axes mirrors the mesh and reverses its winding: scale (-1,
			// 1, 1) has the product -1. With (-1, -1, 1) the product is 1, which is a mere half
			// turn.
			Base.bMirrored = Scale3D.X * Scale3D.Y * Scale3D.Z < 0;
			// The distance of the box's centre along the view direction. Opaque items are drawn in
			// rising order of it and translucent ones in falling order.
			Base.SortDepth = (Base.Bounds.GetCenter() - CameraLocation) | CameraForward;
			// The mesh's hash and its matrix go in together, so the result changes when the
			// primitive moves even though its mesh stays the same.
			FHasher Hasher;
			Hasher.Add(Mesh->Hash);
			Hasher.Bytes(Base.Model.M, sizeof(Base.Model.M));
			Base.Hash = Hasher.Value;
			for (const FPrimitiveRenderSection& Section : Mesh->Sections)
			{
				// The section is cut to the indices the mesh really has. With 30 indices, a
				// section that starts at 24 and claims 4 triangles gets min(12, 6) = 6 indices, or
				// 2 triangles.
				const int32 First = FMath::Clamp(Section.FirstIndex, 0, Mesh->NumIndices);
				const int32 Count = FMath::Min(Section.NumTriangles * 3, Mesh->NumIndices - First);
				if (Count <= 0)
				{
					continue;
				}
				// A material is resolved when the first section using it turns up; later sections
				// in the frame share its index.
				int32* Found = MaterialIndices.Find(Section.Material);
				const int32 MaterialIndex = Found ? *Found : MaterialIndices.Add(Section.Material, R.Materials.Add(R.ResolveMaterial(Section.Material)));
				FDrawItem& Item = R.Items.Add_GetRef(Base);
				Item.FirstIndex = First;
				Item.NumIndices = Count;
				Item.Material = MaterialIndex;
				R.Stats.Triangles += Count / 3;
			}
		}
	}

	bool bSkyCube = false;
	// bSkyCube decides from here on whether the background draws a cube, which lit programs are
	// chosen and which cube maps they are given.
	if (SkyLight && SkyLight->SourceType == SLS_SpecifiedCubemap && SkyLight->GetCubemap())
	{
		bSkyCube = R.PrepareSky(SkyLight->GetCubemap());
	}
	const FLinearColor SkyScale = SkyLight ? SkyLight->GetLightColor() * SkyLight->Intensity : FLinearColor::Black;
	float SkyRotation[9];
	{
		// The cube turns about the vertical axis; looking it up turns the direction the other way.
		const float Angle = FMath::DegreesToRadians(SkyLight ? -SkyLight->SourceCubemapAngle : 0.0f);
		// For a cube angle of 90 degrees Angle is -90, so C is 0 and S is -1. The array is column
		// by column, and its first column (0, -1, 0) is where the X axis goes.
		const float C = FMath::Cos(Angle), S = FMath::Sin(Angle);
		const float Rotation[9] = {C, S, 0, -S, C, 0, 0, 0, 1};
		std::memcpy(SkyRotation, Rotation, sizeof(Rotation));
	}

	// Shadows for the sun and the nearest few local lights, before the view's framebuffer is bound.
	if (R.bZeroToOneDepth)
	{
		glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
	}
	// A scissor box or colour mask left by other drawing in this context would also cut into
	// glClear, so the shared state is put in order before the first pass.
	glDisable(GL_SCISSOR_TEST);
	glDisable(GL_BLEND);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
	// Wireframe drawing is unlit, so it skips the shadows. In the lit path they have to come
	// before the lights are packed, since the packing reads the shadow slots and the map sizes.
	if (!View.bWireframe)
	{
		R.DrawShadows(CameraLocation, CameraForward, HalfExtents, bOrthographic, NearPlane);
	}

	// Each visible item is shaded by the lights that reach its bounds only.
	constexpr int32 MaxDrawLights = 16;
	TArray<int32> Visible;
	for (int32 Index = 0; Index < R.Items.Num(); ++Index)
	{
		FDrawItem& Item = R.Items[Index];
		if (IsOutsideView(ViewProjection, Item.Bounds))
		{
			continue;
		}
		Visible.Add(Index);
		// A directional light reaches everything; the others are compared by squared distance to
		// the box: with radius 500 and a nearest point 400 away, 160000 < 250000 takes the light.
		// The list stops at 16 lights and serves the translucent pass, while opaque pixels get
		// their local lights from the screen tiles.
		for (int32 Light = 0; Light < R.Lights.Num() && Item.Lights.Num() < MaxDrawLights; ++Light)
		{
			const FFrameLight& Shade = R.Lights[Light];
			if (Shade.Type == LightType_Directional || Item.Bounds.ComputeSquaredDistanceToPoint(Shade.Position) < Shade.Radius * Shade.Radius)
			{
				Item.Lights.Add(Light);
			}
		}
	}
	R.Stats.DrawnPrimitives = Visible.Num();
	const FGLMatrix GLViewProjection = FGLMatrix::FromEngine(ViewProjection);
	const FGLMatrix GLInverseViewProjection = FGLMatrix::FromEngine(ViewProjection.Inverse());

	const float Background[4] = {View.Background.R, View.Background.G, View.Background.B, 1.0f};
	// Relies on EBlendMode listing opaque and masked before BLEND_Translucent, so that the
	// comparison takes in the blended modes that follow.
	const auto IsTranslucent = [&R](const FDrawItem& Item)
	{ return R.Materials[Item.Material].BlendMode >= BLEND_Translucent; };
	// The background: the sky's cube where there is one, else the view's colour; at FarDepth, only where nothing was drawn.
	const float FarDepth = R.bZeroToOneDepth ? 0.0f : -1.0f;
	// Fills the scene target's colour, then draws the sky triangle. Behind a scene GL_EQUAL lets
	// it through just where depth still holds the cleared 0; without clip control FarDepth -1 is
	// stored as (-1 + 1) / 2 = 0, so the test works there as well. It leaves depth testing on and
	// depth writing off, so the passes after it set their own.
	const auto DrawBackground = [&](bool bBehindScene)
	{
		glClearBufferfv(GL_COLOR, 0, Background);
		if (!bSkyCube)
		{
			return;
		}
		glUseProgram(R.Background.Name);
		glUniform1f(R.Background.Uniform("FullscreenDepth"), FarDepth);
		glUniformMatrix4fv(R.Background.Uniform("InverseViewProjection"), 1, GL_FALSE, GLInverseViewProjection.M);
		glUniform3f(R.Background.Uniform("SkyScale"), SkyScale.R, SkyScale.G, SkyScale.B);
		glUniformMatrix3fv(R.Background.Uniform("SkyRotation"), 1, GL_FALSE, SkyRotation);
		glActiveTexture(GL_TEXTURE4);
		glBindTexture(GL_TEXTURE_CUBE_MAP, R.Sky.Radiance);
		if (bBehindScene)
		{
			glEnable(GL_DEPTH_TEST);
			glDepthFunc(GL_EQUAL);
			glDepthMask(GL_FALSE);
		}
		glBindVertexArray(R.EmptyVertexArray);
		glDrawArrays(GL_TRIANGLES, 0, 3);
	};

	if (View.bWireframe)
	{
		glBindFramebuffer(GL_FRAMEBUFFER, R.Targets.SceneFramebuffer);
		glViewport(0, 0, View.Size.X, View.Size.Y);
		// glClear skips the depth buffer while depth writing is off, so the mask is opened first.
		// The cleared 0 is the far end of reversed depth, and GL_GEQUAL then lets the nearer
		// surface win.
		glDepthMask(GL_TRUE);
		glClearDepth(0.0);
		glClear(GL_DEPTH_BUFFER_BIT);
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_CULL_FACE);
		DrawBackground(false);
		glEnable(GL_DEPTH_TEST);
		glDepthFunc(GL_GEQUAL);
		glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
		glUseProgram(R.Unlit.Name);
		glUniformMatrix4fv(R.Unlit.Uniform("ViewProjection"), 1, GL_FALSE, GLViewProjection.M);
		SetVector3(R.Unlit.Uniform("CameraPosition"), CameraLocation);
		SetVector3(R.Unlit.Uniform("CameraForward"), CameraForward);
		for (int32 Index : Visible)
		{
			R.SetMaterialUniforms(R.Unlit, R.Materials[R.Items[Index].Material], false);
			R.DrawItem(R.Unlit, R.Items[Index], false);
		}
		// The fullscreen triangles of later passes would come out as mere outlines if line mode
		// stayed on.
		glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
	}
	else
	{
		// The lights, packed as the lit programs read them. Kinds other than spots get a cone wide open, and only rects
		// their size and facing term, so that one body of code shades every kind.
		TArray<FGLVector4> LightData;
		// Sized for the full count of lights and zeroed, so the places past the last light hold
		// zeros and not what an earlier frame packed there.
		LightData.SetNumZeroed(MaxLights * LightVectors);
		TArray<int32, TInlineAllocator<4>> Suns;
		for (int32 Index = 0; Index < R.Lights.Num(); ++Index)
		{
			const FFrameLight& Light = R.Lights[Index];
			FGLVector4* Out = &LightData[Index * LightVectors];
			const bool bSpot = Light.Type == LightType_Spot;
			const bool bRect = Light.Type == LightType_Rect;
			// W carries the kind: 0 directional, 1 point, 2 spot, 3 rect.
			Out[0] = FGLVector4(Light.Position, float(Light.Type == LightType_Directional ? 0 : (bSpot ? 2 : (bRect ? 3 : 1))));
			Out[1] = FGLVector4(Light.Direction, float(Light.Radius));
			// Slots 0 to 3 belong to the local shadow maps, so the sun's slot 0 is stored as 4 to
			// keep the two apart. A directional light without that slot gets -1, which stands for
			// no shadow.
			const int32 ShadowSlot = Light.Type == LightType_Directional ? (Light.ShadowSlot == 0 ? 4 : -1) : Light.ShadowSlot;
			Out[2] = FGLVector4(Light.Brightness.R, Light.Brightness.G, Light.Brightness.B, float(ShadowSlot));
			// A cosine does not go below -1, so the limits -3 and -2 put every direction inside
			// the inner cone and a light that is no spot is not narrowed.
			Out[3] = FGLVector4(bSpot ? Light.CosOuter : -3.0f, bSpot ? Light.CosInner : -2.0f, bRect ? Light.HalfWidth : 0.0f, bRect ? Light.HalfHeight : 0.0f);
			Out[4] = FGLVector4(Light.Right, Light.SpecularScale);
			Out[5] = FGLVector4(Light.Up, bRect ? 1.0f : 0.0f);
			// The deferred pass takes its directional lights from this list and has two vectors
			// for each of four, so the list ends there.
			if (Light.Type == LightType_Directional && Suns.Num() < 4)
			{
				Suns.Add(Index);
			}
		}
		glBindBuffer(GL_UNIFORM_BUFFER, R.LightBuffer);
		glBufferSubData(GL_UNIFORM_BUFFER, 0, LightData.Num() * sizeof(FGLVector4), LightData.GetData());
		glBindBufferBase(GL_UNIFORM_BUFFER, 0, R.LightBuffer);

		// What the forward and the deferred lit programs share: the view, the sky, the shadow maps.
		FGLVector4 ShadowLights[4];
		FGLVector4 ShadowExtents[4];
		// With no local shadow array the size is taken as 1, which keeps the divisions below
		// defined while the fallback texture is bound.
		const float ArraySize = float(FMath::Max(R.LocalShadowArraySize, 1));
		for (int32 Slot = 0; Slot < 4; ++Slot)
		{
			const FLocalShadow& Shadow = R.LocalShadows[Slot];
			ShadowLights[Slot] = Shadow.Light;
			const float Size = float(FMath::Clamp(Shadow.Size, 1, R.LocalShadowArraySize > 0 ? R.LocalShadowArraySize : 1));
			// A shadow may fill just a corner of its layer. Size 512 in an array of 1024 gives the
			// scale 0.5 and the limits 0.5 / 1024 and 511.5 / 1024; staying half a texel inside
			// keeps filtering from mixing in texels beyond the used part.
			ShadowExtents[Slot] = FGLVector4(Size / ArraySize, 0.5f / ArraySize, (Size - 0.5f) / ArraySize, 0.0f);
		}
		// Uniform values belong to a program, so this runs again whenever the lit program changes.
		// It makes the program current itself, and SetScreenUniforms relies on that having
		// happened.
		const auto SetFrameUniforms = [&](const FGLProgram& Lit)
		{
			glUseProgram(Lit.Name);
			glUniformMatrix4fv(Lit.Uniform("ViewProjection"), 1, GL_FALSE, GLViewProjection.M);
			SetVector3(Lit.Uniform("CameraPosition"), CameraLocation);
			SetVector3(Lit.Uniform("CameraForward"), CameraForward);
			glUniform1i(Lit.Uniform("bOrthographic"), bOrthographic ? 1 : 0);
			glUniform3f(Lit.Uniform("AmbientColor"), Ambient.R, Ambient.G, Ambient.B);
			glUniform3f(Lit.Uniform("SkyScale"), SkyScale.R, SkyScale.G, SkyScale.B);
			glUniformMatrix3fv(Lit.Uniform("SkyRotation"), 1, GL_FALSE, SkyRotation);
			// The index of the last mip and not their count: 6 mips give 5, and a sky without any
			// gives 0.
			glUniform1f(Lit.Uniform("SkySpecularMips"), float(FMath::Max(R.Sky.SpecularMips - 1, 0)));
			const FSunShadow& Sun = R.SunShadow;
			glUniform1i(Lit.Uniform("CascadeCount"), Sun.Count);
			// Sends MaxCascades matrices from the address of the first, so Lookup has to stay one
			// unbroken block of floats; CascadeCount says how many of them are in use.
			glUniformMatrix4fv(Lit.Uniform("SunShadowMatrices"), FSunShadow::MaxCascades, GL_FALSE, Sun.Lookup[0].M);
			glUniform4fv(Lit.Uniform("CascadeEnds"), 1, Sun.Ends);
			glUniform4fv(Lit.Uniform("CascadeTexel"), 1, Sun.TexelWorld);
			glUniform4fv(Lit.Uniform("LocalShadowLights"), 4, &ShadowLights[0].X);
			glUniform4fv(Lit.Uniform("LocalShadowExtents"), 4, &ShadowExtents[0].X);
		};
		// The feature bits pick a variant of the lit program. These hold for the whole frame;
		// MaterialFeatures adds those of the item's material, so a variant need not handle maps
		// that the material lacks.
		const uint32 FrameFeatures = (bSkyCube ? uint32(Lit_SkyCube) : 0u) | (R.SunShadow.Count > 0 ? uint32(Lit_SunShadow) : 0u);
		const auto MaterialFeatures = [&R](const FDrawItem& Item)
		{
			const FGLMaterial& Material = R.Materials[Item.Material];
			const int32 Mask = Material.TextureMask;
			return (Material.BlendMode == BLEND_Masked ? uint32(Lit_Masked) : 0u) | ((Mask & (1 << Slot_BaseColor)) ? uint32(Lit_BaseColorMap) : 0u) | ((Mask & (1 << Slot_Normal)) ? uint32(Lit_NormalMap) : 0u) |
				   ((Mask & (1 << Slot_Emissive)) ? uint32(Lit_EmissiveMap) : 0u) | ((Mask & (1 << Slot_MetallicRoughness)) ? uint32(Lit_MetallicRoughnessMap) : 0u);
		};

		// Where the passes that work from pixels find them in the world.
		const auto SetScreenUniforms = [&](const FGLProgram& Program)
		{
			glUniformMatrix4fv(Program.Uniform("InverseViewProjection"), 1, GL_FALSE, GLInverseViewProjection.M);
			glUniform2f(Program.Uniform("ScreenSize"), float(View.Size.X), float(View.Size.Y));
			glUniform1i(Program.Uniform("bZeroToOneDepth"), R.bZeroToOneDepth ? 1 : 0);
			glUniform1i(Program.Uniform("TileSize"), FTargets::TileSize);
		};

		// Opaque surfaces into the G-buffer, grouped by program and near to far within a group. A software
		// rasteriser shades whole blocks of pixels for every small triangle, so only this cheap pass sees the
		// triangles; the lights are worked out once per pixel afterwards.
		glBindFramebuffer(GL_FRAMEBUFFER, R.Targets.GBufferFramebuffer);
		glViewport(0, 0, View.Size.X, View.Size.Y);
		// The albedo target encodes to sRGB as it is written (the float targets are not affected).
		glEnable(GL_FRAMEBUFFER_SRGB);
		// Depth writing may still be off from an earlier pass, and the clear below would then
		// leave the old depth in place.
		glDepthMask(GL_TRUE);
		glClearDepth(0.0);
		glClear(GL_DEPTH_BUFFER_BIT);
		glEnable(GL_DEPTH_TEST);
		glDepthFunc(GL_GEQUAL);
		TArray<int32> Opaque;
		for (int32 Index : Visible)
		{
			if (!IsTranslucent(R.Items[Index]))
			{
				Opaque.Add(Index);
			}
		}
		const auto GBufferFeatures = [&MaterialFeatures](const FDrawItem& Item)
		{ return uint32(Lit_GBuffer) | MaterialFeatures(Item) | (Item.Mesh->bVertexColors ? uint32(Lit_VertexColor) : 0u); };
		// Items equal in both keys keep the order they were gathered in. With GL_GEQUAL the later
		// of two surfaces at the same depth wins, so an order that shifted between frames would
		// make them flicker.
		std::stable_sort(Opaque.begin(), Opaque.end(), [&](int32 A, int32 B)
						 {
			const uint32 FeaturesA = GBufferFeatures(R.Items[A]), FeaturesB = GBufferFeatures(R.Items[B]);
			return FeaturesA != FeaturesB ? FeaturesA < FeaturesB : R.Items[A].SortDepth < R.Items[B].SortDepth; });
		const FGLProgram* Current = nullptr;
		for (int32 Index : Opaque)
		{
			const FGLProgram* Program = R.GetLitProgram(GBufferFeatures(R.Items[Index]));
			// Without a program the item is left out; drawing it with the previous one would apply
			// the wrong features.
			if (!Program)
			{
				continue;
			}
			// The view's values are set once for a run of items with the same program, which is
			// what the grouping above makes worthwhile.
			if (Program != Current)
			{
				Current = Program;
				glUseProgram(Program->Name);
				glUniformMatrix4fv(Program->Uniform("ViewProjection"), 1, GL_FALSE, GLViewProjection.M);
				SetVector3(Program->Uniform("CameraPosition"), CameraLocation);
				SetVector3(Program->Uniform("CameraForward"), CameraForward);
				glUniform1i(Program->Uniform("bOrthographic"), bOrthographic ? 1 : 0);
			}
			R.SetMaterialUniforms(*Program, R.Materials[R.Items[Index].Material], true);
			R.DrawItem(*Program, R.Items[Index], true);
		}

		glDisable(GL_FRAMEBUFFER_SRGB);

		// Per tile of the screen, the local lights that reach its surfaces.
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_CULL_FACE);
		glActiveTexture(GL_TEXTURE8);
		glBindTexture(GL_TEXTURE_2D, R.Targets.DepthTexture);
		glBindFramebuffer(GL_FRAMEBUFFER, R.Targets.TileFramebuffer);
		// A texel of this target stands for a whole tile of the screen, so the viewport is the
		// number of tiles and the triangle runs the program once for each.
		glViewport(0, 0, R.Targets.Tiles.X, R.Targets.Tiles.Y);
		glUseProgram(R.TileLights.Name);
		SetScreenUniforms(R.TileLights);
		glUniform1i(R.TileLights.Uniform("LightCount"), R.Lights.Num());
		glBindVertexArray(R.EmptyVertexArray);
		glDrawArrays(GL_TRIANGLES, 0, 3);

		glBindFramebuffer(GL_FRAMEBUFFER, R.Targets.SceneFramebuffer);
		glViewport(0, 0, View.Size.X, View.Size.Y);
		// Runs after the opaque pass because it needs the finished depth to find the pixels left
		// empty. The colour clear inside it also prepares the target for the light pass.
		DrawBackground(true);
		// DrawBackground used this unit for the sky's radiance, so the irradiance is bound after
		// it. Where the frame has no sky or no shadow map of a kind, a one-texel fallback gives
		// the sampler a valid texture of its type.
		glActiveTexture(GL_TEXTURE4);
		glBindTexture(GL_TEXTURE_CUBE_MAP, bSkyCube ? R.Sky.Irradiance : R.FallbackCube);
		glActiveTexture(GL_TEXTURE5);
		glBindTexture(GL_TEXTURE_CUBE_MAP, bSkyCube ? R.Sky.Specular : R.FallbackCube);
		glActiveTexture(GL_TEXTURE6);
		glBindTexture(GL_TEXTURE_2D_ARRAY, R.SunShadow.Count > 0 ? R.SunShadow.Texture : R.FallbackShadowArray);
		glActiveTexture(GL_TEXTURE7);
		glBindTexture(GL_TEXTURE_2D_ARRAY, R.LocalShadowArray ? R.LocalShadowArray : R.FallbackShadowArray);
		const GLuint GBuffer[3] = {R.Targets.GBufferEmissive, R.Targets.GBufferAlbedo, R.Targets.GBufferNormals};
		for (int32 Unit = 0; Unit < 3; ++Unit)
		{
			glActiveTexture(GL_TEXTURE9 + Unit);
			glBindTexture(GL_TEXTURE_2D, GBuffer[Unit]);
		}
		glActiveTexture(GL_TEXTURE12);
		glBindTexture(GL_TEXTURE_2D, R.Targets.TileLights);
		glActiveTexture(GL_TEXTURE13);
		glBindTexture(GL_TEXTURE_BUFFER, R.LightTexels);

		// The light pass, over the pixels a surface covers: the depth buffer, only read, passes those in front of FarDepth.
		if (const FGLProgram* Light = R.GetLitProgram(Lit_DeferredLight | FrameFeatures | (uint32(Suns.Num()) << Lit_SunCountShift)))
		{
			SetFrameUniforms(*Light);
			SetScreenUniforms(*Light);
			glUniform1f(Light->Uniform("FullscreenDepth"), FarDepth);
			FGLVector4 SunData[8];
			for (int32 Index = 0; Index < Suns.Num(); ++Index)
			{
				// A sun takes two vectors: its direction with the specular scale in W, then its
				// brightness with the shadow slot in W. They are copied from the packed lights, so
				// a sun with light index 5 is read from LightData[30] on.
				const FGLVector4* Packed = &LightData[Suns[Index] * LightVectors];
				SunData[Index * 2] = FGLVector4(Packed[1].X, Packed[1].Y, Packed[1].Z, Packed[4].W);
				SunData[Index * 2 + 1] = Packed[2];
			}
			glUniform4fv(Light->Uniform("Suns"), 8, &SunData[0].X);
			glEnable(GL_DEPTH_TEST);
			glDepthMask(GL_FALSE);
			// The triangle lies at stored depth 0. Where nothing was drawn 0 < 0 fails and the
			// background stays; a surface stored at 0.3 passes and is lit.
			glDepthFunc(GL_LESS);
			glBindVertexArray(R.EmptyVertexArray);
			glDrawArrays(GL_TRIANGLES, 0, 3);
		}

		// Translucent surfaces last, farthest first, over what is behind them; they leave depth alone.
		const auto DrawLit = [&R](const FGLProgram& Lit, const FDrawItem& Item)
		{
			R.SetMaterialUniforms(Lit, R.Materials[Item.Material], true);
			// Ordered by kind, as the program's loops read them.
			int32 Ordered[16];
			// Indexed by the light type's own number, in the order the loop below visits the
			// kinds. An item with lights 3 (spot), 0 (directional) and 5 (point) sends 0, 5, 3 and
			// the counts 1, 1, 1, 0, from which the program knows where each kind begins.
			int32 Counts[4] = {0, 0, 0, 0};
			int32 Count = 0;
			for (const ELightComponentType Kind : {LightType_Directional, LightType_Point, LightType_Spot, LightType_Rect})
			{
				for (int32 Light : Item.Lights)
				{
					if (R.Lights[Light].Type == Kind && Count < 16)
					{
						Ordered[Count++] = Light;
						++Counts[int32(Kind)];
					}
				}
			}
			glUniform1iv(Lit.Uniform("DrawLights"), Count, Ordered);
			glUniform4i(Lit.Uniform("DrawLightCounts"), Counts[0], Counts[1], Counts[2], Counts[3]);
			R.DrawItem(Lit, Item, true);
		};
		const auto Features = [&R, &MaterialFeatures, FrameFeatures](const FDrawItem& Item)
		{
			// Only the shadow cubes of lights that reach the item are read.
			uint32 Shadows = 0;
			for (int32 Light : Item.Lights)
			{
				// The sun's slot is not one of the local ones, so directional lights are kept out
				// of the bits.
				if (R.Lights[Light].Type != LightType_Directional && R.Lights[Light].ShadowSlot >= 0)
				{
					// One bit for a slot: lights in slots 0 and 2 give 1 | 4 = 5.
					Shadows |= 1u << R.Lights[Light].ShadowSlot;
				}
			}
			return FrameFeatures | (Shadows << Lit_LocalShadowsShift) | MaterialFeatures(Item);
		};
		TArray<int32> Translucent;
		for (int32 Index : Visible)
		{
			if (IsTranslucent(R.Items[Index]))
			{
				Translucent.Add(Index);
			}
		}
		// Whole items are ordered by the centre of their bounds; those at equal depth keep the
		// order they were gathered in.
		std::stable_sort(Translucent.begin(), Translucent.end(), [&R](int32 A, int32 B)
						 { return R.Items[A].SortDepth > R.Items[B].SortDepth; });
		if (Translucent.Num() > 0)
		{
			glEnable(GL_DEPTH_TEST);
			glDepthMask(GL_FALSE);
			glDepthFunc(GL_GEQUAL);
			glEnable(GL_BLEND);
			// The light pass has put another program in use since the G-buffer was drawn, so the
			// remembered one is dropped and the first item sets its program afresh.
			Current = nullptr;
			for (int32 Index : Translucent)
			{
				const FGLMaterial& Material = R.Materials[R.Items[Index].Material];
				switch (Material.BlendMode)
				{
				case BLEND_Additive:
					// Adds the source, weighted by its alpha, and leaves what is behind at full
					// strength.
					glBlendFunc(GL_SRC_ALPHA, GL_ONE);
					break;
				case BLEND_Modulate:
					// Multiplies the two colours: 0.4 over 0.5 leaves 0.2.
					glBlendFunc(GL_DST_COLOR, GL_ZERO);
					break;
				default:
					glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
					break;
				}
				const FGLProgram* Program = R.GetLitProgram(Features(R.Items[Index]));
				if (Program && Program != Current)
				{
					Current = Program;
					SetFrameUniforms(*Program);
				}
				if (Program)
				{
					DrawLit(*Program, R.Items[Index]);
				}
			}
			glDisable(GL_BLEND);
		}
		glDepthMask(GL_TRUE);
	}

	// Billboards over the scene, farthest first, tested against its depth; only opaque and masked ones write it.
	if (Sprites.Num() > 0)
	{
		// Drawn into the scene framebuffer, which both branches above leave bound, so billboards
		// go through the post pass with the rest.
		FBillboardSprite::SortBackToFront(Sprites);
		glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
		glDisable(GL_CULL_FACE);
		glEnable(GL_DEPTH_TEST);
		glDepthFunc(GL_GEQUAL);
		glUseProgram(R.Billboard.Name);
		glUniformMatrix4fv(R.Billboard.Uniform("ViewProjection"), 1, GL_FALSE, GLViewProjection.M);
		glBindVertexArray(R.EmptyVertexArray);
		glActiveTexture(GL_TEXTURE0);
		for (const FBillboardSprite& Sprite : Sprites)
		{
			// Texture name 0 stands for no texture, and bTextured then has the program use the
			// tint alone.
			const GLuint Texture = Sprite.Texture ? R.UploadTexture(Sprite.Texture) : 0;
			const bool bBlended = Sprite.BlendMode != BLEND_Opaque && Sprite.BlendMode != BLEND_Masked;
			glDepthMask(bBlended ? GL_FALSE : GL_TRUE);
			if (bBlended)
			{
				glEnable(GL_BLEND);
				switch (Sprite.BlendMode)
				{
				case BLEND_Additive:
					glBlendFunc(GL_SRC_ALPHA, GL_ONE);
					break;
				case BLEND_Modulate:
					glBlendFunc(GL_DST_COLOR, GL_ZERO);
					break;
				default:
					glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
					break;
				}
			}
			else
			{
				glDisable(GL_BLEND);
			}
			glBindTexture(GL_TEXTURE_2D, Texture);
			glUniform1i(R.Billboard.Uniform("bTextured"), Texture ? 1 : 0);
			glUniform1i(R.Billboard.Uniform("BlendMode"), Sprite.BlendMode == BLEND_Opaque ? 0 : (Sprite.BlendMode == BLEND_Masked ? 1 : 2));
			glUniform1f(R.Billboard.Uniform("AlphaCutoff"), Sprite.AlphaCutoff);
			glUniform4f(R.Billboard.Uniform("Tint"), Sprite.Tint.R, Sprite.Tint.G, Sprite.Tint.B, Sprite.Tint.A);
			glUniform4f(R.Billboard.Uniform("UVRect"), Sprite.UVMin.X, Sprite.UVMin.Y, Sprite.UVMax.X, Sprite.UVMax.Y);
			SetVector3(R.Billboard.Uniform("Center"), Sprite.Center);
			// World vectors along the camera's own axes: a HalfSize.X of 50 reaches 50 units along
			// Right. Both axes are at right angles to the view direction, so the four corners
			// share the depth of Center.
			SetVector3(R.Billboard.Uniform("HalfRight"), Basis.Right * Sprite.HalfSize.X);
			SetVector3(R.Billboard.Uniform("HalfUp"), Basis.Up * Sprite.HalfSize.Y);
			glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
		}
		glDisable(GL_BLEND);
		glDepthMask(GL_TRUE);
	}

	// The selection's silhouette, whole even where something stands in front of it.
	bool bOutline = false;
	// Items outside the view were dropped earlier, so a selection out of sight costs no mask pass.
	for (int32 Index : Visible)
	{
		bOutline |= R.Items[Index].bSelected;
	}
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_CULL_FACE);
	if (bOutline)
	{
		glBindFramebuffer(GL_FRAMEBUFFER, R.Targets.MaskFramebuffer);
		glClearColor(0, 0, 0, 0);
		glClear(GL_COLOR_BUFFER_BIT);
		glUseProgram(R.Mask.Name);
		glUniformMatrix4fv(R.Mask.Uniform("ViewProjection"), 1, GL_FALSE, GLViewProjection.M);
		for (int32 Index : Visible)
		{
			if (R.Items[Index].bSelected)
			{
				R.DrawItem(R.Mask, R.Items[Index], false);
			}
		}
	}

	// Computed even when post-processing is off, because exposure, tint and vignette are passed to
	// whichever post program is chosen.
	const FPostProcessSettings Settings = ComputeViewPostProcessSettings(World, CameraLocation, &View.View.PostProcessSettings, View.View.PostProcessBlendWeight);
	if (View.bPostProcess)
	{
		// Binds a framebuffer, a viewport and a program of its own, so it has to run before those
		// of the final pass are set.
		R.PrepareGrading(Settings);
	}
	glBindFramebuffer(GL_FRAMEBUFFER, R.Targets.FinalFramebuffer);
	glViewport(0, 0, View.Size.X, View.Size.Y);
	// Bit 0 stands for post-processing and bit 1 for the outline, so both together choose program
	// 3. The mask is cleared and drawn in frames with an outline alone, and the outline bit
	// follows the same flag.
	const FGLProgram& Post = R.Post[(View.bPostProcess ? 1 : 0) | (bOutline ? 2 : 0)];
	glUseProgram(Post.Name);
	const FLinearColor& Outline = View.SelectionOutlineColor;
	glUniform4f(Post.Uniform("OutlineColor"), Outline.R, Outline.G, Outline.B, Outline.A);
	// The bias counts from the default, so a scene that leaves it alone keeps the brightness its lights were tuned to.
	const float Exposure = FMath::Pow(2.0f, Settings.AutoExposureBias - FPostProcessSettings().AutoExposureBias);
	// A bias one above the default doubles the light (2 to the power 1), and one below it halves
	// it.
	glUniform3f(Post.Uniform("ExposureTint"), Exposure * Settings.SceneColorTint.R, Exposure * Settings.SceneColorTint.G, Exposure * Settings.SceneColorTint.B);
	glUniform1f(Post.Uniform("VignetteIntensity"), FMath::Clamp(Settings.VignetteIntensity, 0.0f, 1.0f));
	glActiveTexture(GL_TEXTURE2);
	glBindTexture(GL_TEXTURE_3D, R.GradingTable);
	glActiveTexture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_2D, R.Targets.SceneColor);
	glActiveTexture(GL_TEXTURE1);
	glBindTexture(GL_TEXTURE_2D, R.Targets.Mask);
	glBindVertexArray(R.EmptyVertexArray);
	glDrawArrays(GL_TRIANGLES, 0, 3);
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	glBindVertexArray(0);
	glUseProgram(0);
	// Comes after the last draw because the gathered items point at uploaded meshes until then.
	R.EvictUnused();
	return glGetError() == GL_NO_ERROR;
}

// Gives the final image with its top row first. Before any targets exist their width is not above
// zero and the call returns false. Reading into memory waits for the GPU to finish the frame.
bool FOpenGLSceneRenderer::ReadPixels(TArray<FColor>& OutPixels) const
{
	const FIntPoint Size = Impl->Targets.Size;
	if (!Impl->bInitialized || Size.X <= 0)
	{
		return false;
	}
	TArray<FColor> Rows;
	Rows.SetNumUninitialized(Size.X * Size.Y);
	glBindFramebuffer(GL_READ_FRAMEBUFFER, Impl->Targets.FinalFramebuffer);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	// GL_BGRA matches the byte order of FColor, so the rows can be copied without swapping
	// channels.
	glReadPixels(0, 0, Size.X, Size.Y, GL_BGRA, GL_UNSIGNED_BYTE, Rows.GetData());
	glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
	// OpenGL's rows run bottom up.
	OutPixels.SetNumUninitialized(Size.X * Size.Y);
	// With 4 rows, output row 0 comes from row 3 and output row 3 from row 0.
	for (int32 Y = 0; Y < Size.Y; ++Y)
	{
		std::memcpy(&OutPixels[Y * Size.X], &Rows[(Size.Y - 1 - Y) * Size.X], Size.X * sizeof(FColor));
	}
	return glGetError() == GL_NO_ERROR;
}

// Gives colour and depth of the last frame, top row first. Depth is the distance along the view
// direction, not along the pixel's ray, and infinity where nothing was drawn.
bool FOpenGLSceneRenderer::ReadOutput(FSceneRenderOutput& OutOutput) const
{
	const FIntPoint Size = Impl->Targets.Size;
	if (!Impl->bInitialized || Size.X <= 0)
	{
		return false;
	}
	OutOutput.Size = Size;
	OutOutput.Color.SetNumUninitialized(Size.X * Size.Y);
	OutOutput.Depth.SetNumUninitialized(Size.X * Size.Y);
	// A post-processed frame is taken from the final target's bytes; without post-processing the
	// colour comes as floats from the scene target, with values beyond 1 intact.
	if (Impl->bLastPostProcess)
	{
		TArray<FColor> Pixels;
		if (!ReadPixels(Pixels))
		{
			return false;
		}
		for (int32 Index = 0; Index < Pixels.Num(); ++Index)
		{
			OutOutput.Color[Index] = FLinearColor(Pixels[Index]);
		}
	}
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	glBindFramebuffer(GL_READ_FRAMEBUFFER, Impl->Targets.SceneFramebuffer);
	TArray<float> Rows;
	if (!Impl->bLastPostProcess)
	{
		Rows.SetNumUninitialized(Size.X * Size.Y * 4);
		glReadPixels(0, 0, Size.X, Size.Y, GL_RGBA, GL_FLOAT, Rows.GetData());
		for (int32 Y = 0; Y < Size.Y; ++Y)
		{
			for (int32 X = 0; X < Size.X; ++X)
			{
				// Flips the rows and steps by four floats. In an image 4 wide and 3 high, the
				// pixel at X 2, Y 0 starts at ((3 - 1 - 0) * 4 + 2) * 4 = 40.
				const float* Texel = &Rows[((Size.Y - 1 - Y) * Size.X + X) * 4];
				OutOutput.Color[Y * Size.X + X] = FLinearColor(Texel[0], Texel[1], Texel[2], 1.0f);
			}
		}
	}
	// Depth comes back from the depth buffer: the projection's depth row, solved for the distance along the view.
	Rows.SetNumUninitialized(Size.X * Size.Y);
	glReadPixels(0, 0, Size.X, Size.Y, GL_DEPTH_COMPONENT, GL_FLOAT, Rows.GetData());
	glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
	const FMatrix& Projection = Impl->LastProjection;
	// For row vectors, device depth D = (z * P22 + P32) / (z * P23 + P33), which solves to z =
	// (P32 - D * P33) / (D * P23 - P22). With P22 = 0, P23 = 1, P32 = 10 and P33 = 0, a D of 0.01
	// gives 10 / 0.01 = 1000.
	const double P22 = Projection.M[2][2], P23 = Projection.M[2][3], P32 = Projection.M[3][2], P33 = Projection.M[3][3];
	for (int32 Y = 0; Y < Size.Y; ++Y)
	{
		for (int32 X = 0; X < Size.X; ++X)
		{
			const double Window = Rows[(Size.Y - 1 - Y) * Size.X + X];
			// Undoes the squeeze of depth without clip control: a stored 0.75 is device 0.5.
			const double Device = Impl->bZeroToOneDepth ? Window : Window * 2.0 - 1.0;
			// The depth buffer is cleared to zero, the far end of reversed depth: nothing was drawn there.
			const double Divisor = Device * P23 - P22;
			// Without clip control device 0 is stored as 0.5, so values up to there count as empty
			// too. The last test keeps a divisor close to zero from producing a meaningless
			// distance.
			const bool bEmpty = Window <= 0.0 || (!Impl->bZeroToOneDepth && Window <= 0.5) || FMath::Abs(Divisor) < 1e-12;
			OutOutput.Depth[Y * Size.X + X] = bEmpty ? std::numeric_limits<float>::infinity() : float((P32 - Device * P33) / Divisor);
		}
	}
	return glGetError() == GL_NO_ERROR;
}

// Blends the interface onto the final image in place, so later reads and presenting include it,
// and a second call blends once more over the first. The size has to equal that of the last frame,
// as the picture is laid on pixel for pixel.
bool FOpenGLSceneRenderer::CompositeInterface(const TArray<FColor>& Pixels, FIntPoint Size)
{
	FImpl& R = *Impl;
	if (!R.bInitialized || Size != R.Targets.Size || Pixels.Num() < Size.X * Size.Y)
	{
		return false;
	}
	if (!R.OverlayTexture)
	{
		glGenTextures(1, &R.OverlayTexture);
		glBindTexture(GL_TEXTURE_2D, R.OverlayTexture);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
	}
	glActiveTexture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_2D, R.OverlayTexture);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
	// Gives the texture new storage and contents on every call, so a changed target size needs no
	// separate handling.
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Size.X, Size.Y, 0, GL_BGRA, GL_UNSIGNED_BYTE, Pixels.GetData());
	glBindFramebuffer(GL_FRAMEBUFFER, R.Targets.FinalFramebuffer);
	glViewport(0, 0, Size.X, Size.Y);
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_CULL_FACE);
	// The interface's pixels are straight alpha over sRGB bytes, blended as the software compositor blends them.
	glEnable(GL_BLEND);
	// Colour is mixed by the source's alpha: 200 at about half alpha over 100 gives about 150. The
	// separate factors zero and one for alpha keep the value already in the target.
	glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
	glUseProgram(R.Overlay.Name);
	// The interface's rows come top first while OpenGL counts from the bottom, so the picture is
	// turned over here.
	glUniform1i(R.Overlay.Uniform("bFlip"), 1);
	glBindVertexArray(R.EmptyVertexArray);
	glDrawArrays(GL_TRIANGLES, 0, 3);
	glDisable(GL_BLEND);
	glBindVertexArray(0);
	glUseProgram(0);
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	return glGetError() == GL_NO_ERROR;
}

// Copies the final image into the default framebuffer of the current context; swapping the
// window's buffers is left to the caller. At equal sizes nearest filtering copies the pixels
// exactly, and otherwise the image is stretched with linear filtering.
void FOpenGLSceneRenderer::PresentToWindow(FIntPoint WindowSize) const
{
	const FIntPoint Size = Impl->Targets.Size;
	if (!Impl->bInitialized || Size.X <= 0 || WindowSize.X <= 0 || WindowSize.Y <= 0)
	{
		return;
	}
	glBindFramebuffer(GL_READ_FRAMEBUFFER, Impl->Targets.FinalFramebuffer);
	glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
	glBlitFramebuffer(0, 0, Size.X, Size.Y, 0, 0, WindowSize.X, WindowSize.Y, GL_COLOR_BUFFER_BIT, Size == WindowSize ? GL_NEAREST : GL_LINEAR);
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Bakes the colour settings into a table of 32 * 32 * 32 entries, so that the post pass can look a
// colour up instead of working out the grading for each pixel. Render has switched depth testing,
// culling and blending off by the time it calls this, and the slices need that.
void FOpenGLSceneRenderer::FImpl::PrepareGrading(const FPostProcessSettings& Settings)
{
	constexpr int32 TableSize = 32;
	// A row is one control and its columns are overall, shadows, midtones and highlights. The rows
	// have to keep the order of Names below, which sends them to the program.
	const FGLVector4 Vectors[5][4] = {
		{FGLVector4(Settings.ColorSaturation), FGLVector4(Settings.ColorSaturationShadows), FGLVector4(Settings.ColorSaturationMidtones), FGLVector4(Settings.ColorSaturationHighlights)},
		{FGLVector4(Settings.ColorContrast), FGLVector4(Settings.ColorContrastShadows), FGLVector4(Settings.ColorContrastMidtones), FGLVector4(Settings.ColorContrastHighlights)},
		{FGLVector4(Settings.ColorGamma), FGLVector4(Settings.ColorGammaShadows), FGLVector4(Settings.ColorGammaMidtones), FGLVector4(Settings.ColorGammaHighlights)},
		{FGLVector4(Settings.ColorGain), FGLVector4(Settings.ColorGainShadows), FGLVector4(Settings.ColorGainMidtones), FGLVector4(Settings.ColorGainHighlights)},
		{FGLVector4(Settings.ColorOffset), FGLVector4(Settings.ColorOffsetShadows), FGLVector4(Settings.ColorOffsetMidtones), FGLVector4(Settings.ColorOffsetHighlights)},
	};
	// The lower limits keep ranges from collapsing: if the highlights' minimum and maximum are
	// both 0.5, the maximum becomes 0.501.
	const float Scalars[9] = {FMath::Clamp(Settings.ToneCurveAmount, 0.0f, 1.0f), FMath::Max(Settings.FilmSlope, 0.01f), Settings.FilmToe, Settings.FilmShoulder, Settings.FilmBlackClip,
							  Settings.FilmWhiteClip, FMath::Max(Settings.ColorCorrectionShadowsMax, 1e-3f), Settings.ColorCorrectionHighlightsMin,
							  FMath::Max(Settings.ColorCorrectionHighlightsMax, Settings.ColorCorrectionHighlightsMin + 1e-3f)};
	FHasher Hasher;
	Hasher.Bytes(Vectors, sizeof(Vectors));
	Hasher.Bytes(Scalars, sizeof(Scalars));
	// An unchanged hash means the table still fits and the drawing is skipped. A new setting for
	// the program has to go into Vectors or Scalars, or a change to it would leave the old table
	// in use.
	if (GradingTable && GradingHash == Hasher.Value)
	{
		return;
	}
	GradingHash = Hasher.Value;
	if (!GradingTable)
	{
		glGenTextures(1, &GradingTable);
		glBindTexture(GL_TEXTURE_3D, GradingTable);
		glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA16F, TableSize, TableSize, TableSize, 0, GL_RGBA, GL_FLOAT, nullptr);
		glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);
		glGenFramebuffers(1, &GradingFramebuffer);
	}
	glUseProgram(Lut.Name);
	const char* const Names[5] = {"Saturation", "Contrast", "Gamma", "Gain", "Offset"};
	for (int32 Index = 0; Index < 5; ++Index)
	{
		glUniform4fv(Lut.Uniform(Names[Index]), 4, &Vectors[Index][0].X);
	}
	glUniform1f(Lut.Uniform("ToneCurveAmount"), Scalars[0]);
	glUniform4f(Lut.Uniform("Film"), Scalars[1], Scalars[2], Scalars[3], Scalars[4]);
	glUniform1f(Lut.Uniform("FilmWhiteClip"), Scalars[5]);
	glUniform3f(Lut.Uniform("ZoneLimits"), Scalars[6], Scalars[7], Scalars[8]);
	glBindFramebuffer(GL_FRAMEBUFFER, GradingFramebuffer);
	glViewport(0, 0, TableSize, TableSize);
	glBindVertexArray(EmptyVertexArray);
	// The table is drawn one depth layer at a time, with that layer attached as the colour target.
	// Slice 0 gives 0 / 31 = 0 and slice 31 gives 31 / 31 = 1. The framebuffer and the small
	// viewport stay set afterwards, and the caller replaces them.
	for (int32 Slice = 0; Slice < TableSize; ++Slice)
	{
		glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GradingTable, 0, Slice);
		// Texel centres: the table's first and last entries are its range's ends.
		glUniform1f(Lut.Uniform("Slice"), float(Slice) / float(TableSize - 1));
		glDrawArrays(GL_TRIANGLES, 0, 3);
	}
}
