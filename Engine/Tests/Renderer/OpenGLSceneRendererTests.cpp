// The OpenGL renderer drawn headless through EGL: reference pictures of what it lights and shades, and the rules
// behind them (shadows kept while nothing moves, malformed geometry refused, the software fallback).

#include "BillboardTestScene.h"
#include "Components/DirectionalLightComponent.h"
#include "Components/PointLightComponent.h"
#include "Components/RectLightComponent.h"
#include "Components/SkyLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/PointLight.h"
#include "Engine/RectLight.h"
#include "Engine/SkyLight.h"
#include "Engine/SpotLight.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureCube.h"
#include "Engine/World.h"
#include "EngineTestHarness.h"
#include "Materials/Material.h"
#include "OpenGLContext.h"
#include "OpenGLSceneRenderer.h"
#include "ReferenceImage.h"
#include "RendererTestScene.h"
#include "RendererTestTypes.h"
#include "TextureResource.h"
#include "ViewportFrameRenderer.h"

#include <gtest/gtest.h>

namespace
{
/** The boxes carry UVs: the textured materials read them. */
UStaticMesh* MakeBox(const FVector3f& Half, UMaterialInterface* Material)
{
	return MakeBoxMesh(Half, Material, true);
}

// Returns the concrete UMaterial, so that a test can go on to declare textures or switch the blend
// mode on it.
UMaterial* Colored(const FLinearColor& Color, float Roughness = 0.6f)
{
	UMaterial* Material = MakeColorMaterial(Color);
	Material->DeclareScalarParameter(TEXT("roughnessFactor"), Roughness);
	Material->DeclareScalarParameter(TEXT("metallicFactor"), 0.0f);
	return Material;
}

// Texel is called row by row with (X, Y), and its colour is stored blue first to match
// PF_B8G8R8A8. Pass bSRGB true for colours and false for data such as normals, which must reach
// the shader without a gamma decode. A failed creation comes back as null.
UTexture2D* MakeTexture(int32 Size, bool bSRGB, TFunction<FColor(int32, int32)> Texel)
{
	TArray<uint8> Bytes;
	for (int32 Y = 0; Y < Size; ++Y)
	{
		for (int32 X = 0; X < Size; ++X)
		{
			const FColor Color = Texel(X, Y);
			Bytes.Append({Color.B, Color.G, Color.R, Color.A});
		}
	}
	UTexture2D* Texture = UTexture2D::CreateTransient(Size, Size, PF_B8G8R8A8, NAME_None, Bytes);
	if (Texture)
	{
		Texture->SRGB = bSRGB ? 1 : 0;
	}
	return Texture;
}

// Gives each test an empty world, a renderer of its own and a 96 x 64 view to adjust. A test fills
// the world through Mesh, Floor and Sun, changes View if it needs another camera, and calls Draw,
// which renders and reads back in one step. The GL context is the one thing that tests share.
class OpenGLSceneRendererTest : public ::testing::Test
{
protected:
	// The order matters: the context has to exist and be current before the renderer is
	// initialized. A fatal failure or a skip here keeps the test body from running, though
	// TearDown still runs.
	void SetUp() override
	{
		ASSERT_TRUE(Harness.IsReady());
		if (FViewportFrameRenderer::IsSoftwareRendererForced())
		{
			GTEST_SKIP() << "the software renderer is forced";
		}
		// One context for the whole suite, kept as the application keeps its own: unloading the driver between tests
		// would also hide its allocations from the leak check's suppressions.
		static FString Error;
		// Release gives up ownership, so no fixture destroys the context. The creation is tried
		// once per process: after a failure Shared stays null, and the static Error still holds
		// the reason for the later tests to print.
		static FOpenGLContext* Shared = FOpenGLContext::CreateHeadless(Error).Release();
		Context = Shared;
		ASSERT_TRUE(Context) << FStringToUTF8(Error);
		ASSERT_TRUE(Context->MakeCurrent());
		ASSERT_TRUE(Renderer.Initialize(&Error)) << FStringToUTF8(Error);
		// Several tests index pixels with a literal 96 or project with an aspect ratio of 1.5, so
		// changing this size means changing them too.
		View.Size = FIntPoint(96, 64);
		View.View.Location = FVector(-420, -260, 300);
		View.View.Rotation = FRotator(-28, 30, 0);
		View.View.FOV = 70.0f;
		View.bPostProcess = true;
	}

	void TearDown() override
	{
		// Other code in the process (captures, screenshots) may have made its own context current.
		if (Context)
		{
			// This runs before the fixture's members are destroyed, so the renderer is destroyed
			// with its own context current. Context is null when SetUp skipped or failed early.
			Context->MakeCurrent();
		}
	}

	UStaticMeshComponent* Mesh(UStaticMesh* StaticMesh, const FVector& Location, const FRotator& Rotation = FRotator::ZeroRotator)
	{
		return SpawnStaticMesh(Harness.GetWorld(), StaticMesh, Location, Rotation);
	}

	// The box is 5 units thick to either side of Z = -5, which puts its upper face exactly at Z =
	// 0, where the tests stand their objects.
	UStaticMeshComponent* Floor(UMaterialInterface* Material) { return Mesh(MakeBox(FVector3f(500, 500, 5), Material), FVector(0, 0, -5)); }

	ADirectionalLight* Sun(const FRotator& Rotation, float Lux = 10.0f)
	{
		ADirectionalLight* Light = Harness.GetWorld()->SpawnActor<ADirectionalLight>(FVector::ZeroVector, Rotation);
		Light->GetLightComponent()->SetIntensity(Lux);
		return Light;
	}

	// The checks are EXPECT because a function that returns a value cannot use ASSERT. After a
	// failed render or read the caller still gets the array, perhaps empty.
	TArray<FColor> Draw()
	{
		TArray<FColor> Pixels;
		EXPECT_TRUE(Renderer.Render(Harness.GetWorld(), View));
		EXPECT_TRUE(Renderer.ReadPixels(Pixels));
		return Pixels;
	}

	// Rows are stored one after another, so (48, 32) in a 96 wide picture is element 3120. The
	// result refers into Pixels, which must outlive it, and View.Size must still be the size the
	// picture was drawn at.
	const FColor& At(const TArray<FColor>& Pixels, int32 X, int32 Y) const { return Pixels[Y * View.Size.X + X]; }

	static int32 Brightness(const FColor& Color) { return int32(Color.R) + Color.G + Color.B; }

	// Declared before the renderer and so destroyed after it: the world outlives the renderer that
	// draws it.
	FEngineTestHarness Harness{EmptyWorld()};
	FOpenGLContext* Context = nullptr;
	FOpenGLSceneRenderer Renderer;
	FSceneRenderView View;
};
} // namespace

TEST_F(OpenGLSceneRendererTest, LitBoxCastsItsShadowOnTheFloor)
{
	Floor(Colored(FLinearColor(0.7f, 0.7f, 0.7f, 1.0f)));
	UStaticMeshComponent* Box = Mesh(MakeBox(FVector3f(60, 60, 60), Colored(FLinearColor(0.8f, 0.45f, 0.2f, 1.0f))), FVector(0, 0, 60), FRotator(0, 20, 0));
	// From the side, so that the shadow falls across the floor beside the box.
	Sun(FRotator(-35, 120, 0));
	const TArray<FColor> Shadowed = Draw();
	EXPECT_GE(Renderer.GetLastFrameStats().Cascades, 1);
	ExpectMatchesReference(TEXT("GL_LitBoxWithShadow"), Shadowed, View.Size);

	// Without its shadow, that part of the floor is lit.
	Box->SetCastShadow(false);
	const TArray<FColor> Unshadowed = Draw();
	int32 Darker = 0;
	for (int32 Index = 0; Index < Shadowed.Num(); ++Index)
	{
		// The comparison adds 1 for each pixel that gained more than 60 of the possible 765 once
		// the shadow was gone. The margin keeps small shading differences out of the count.
		Darker += Brightness(Shadowed[Index]) + 60 < Brightness(Unshadowed[Index]);
	}
	EXPECT_GT(Darker, 150) << "the shadow should darken a good part of the floor";
}

TEST_F(OpenGLSceneRendererTest, TexturedAndNormalMappedPanel)
{
	UMaterial* Material = Colored(FLinearColor::White);
	// A checker, turned and repeated by the texture transform (rotation in radians).
	UTexture2D* Checker = MakeTexture(32, true, [](int32 X, int32 Y)
									  { return ((X / 8 + Y / 8) % 2) ? FColor(200, 60, 40) : FColor(230, 220, 200); });
	// Rounded ridges across the panel, as a tangent-space normal map.
	UTexture2D* Ridges = MakeTexture(32, false,
									 [](int32 X, int32 Y)
									 {
										 // Four sine periods cross the 32 texels, one ridge every
										 // 8. At X = 2 the sine is 1 and the slope 0.7, so the
										 // normal is about (0.573, 0, 0.819).
										 const float Slope = FMath::Sin(float(X) / 32.0f * 4.0f * UE_TWO_PI) * 0.7f;
										 const FVector3f Normal = FVector3f(Slope, 0, 1).GetSafeNormal();
										 // Maps -1..1 to 0..255, cutting off the fraction. The
										 // normal at X = 2 becomes (200, 127, 231), and a
										 // component of zero becomes 127.
										 return FColor(uint8((Normal.X * 0.5f + 0.5f) * 255), uint8((Normal.Y * 0.5f + 0.5f) * 255), uint8((Normal.Z * 0.5f + 0.5f) * 255));
									 });
	Material->DeclareTextureParameter(TEXT("baseColorTexture"), Checker);
	Material->DeclareVectorParameter(TEXT("baseColorScale"), FLinearColor(2, 2, 1, 1));
	Material->DeclareScalarParameter(TEXT("baseColorRotation"), UE_PI / 8.0f);
	Material->DeclareTextureParameter(TEXT("normalTexture"), Ridges);
	Mesh(MakeBox(FVector3f(5, 150, 100), Material), FVector(0, 0, 100));
	Sun(FRotator(-20, 30, 0));
	View.View.Location = FVector(-380, 0, 100);
	View.View.Rotation = FRotator::ZeroRotator;
	ExpectMatchesReference(TEXT("GL_TexturedNormalMappedPanel"), Draw(), View.Size);
}

TEST_F(OpenGLSceneRendererTest, SpotLightConeOnTheFloor)
{
	Floor(Colored(FLinearColor(0.8f, 0.8f, 0.8f, 1.0f)));
	ASpotLight* Spot = Harness.GetWorld()->SpawnActor<ASpotLight>(FVector(0, 0, 300), FRotator(-90, 0, 0));
	USpotLightComponent* Light = Spot->GetSpotLightComponent();
	Light->SetIntensity(80.0f);
	Light->SetAttenuationRadius(800.0f);
	Light->SetInnerConeAngle(15.0f);
	// Measured from the axis, 25 degrees at a height of 300 reaches about 140 units across the
	// floor, and the inner 15 degrees about 80. The point compared below, 350 units out, is well
	// clear of both.
	Light->SetOuterConeAngle(25.0f);
	View.View.Location = FVector(-500, 0, 450);
	View.View.Rotation = FRotator(-42, 0, 0);
	const TArray<FColor> Pixels = Draw();
	ExpectMatchesReference(TEXT("GL_SpotLightCone"), Pixels, View.Size);
	// The cone's middle is lit; the floor far outside it is not.
	FVector2D Middle, Outside;
	// A copy, so that setting the aspect ratio for the projection leaves the view used for drawing
	// alone. 1.5 is 96 / 64; another value would shift the projected points away from the pixels
	// they were drawn at.
	FMinimalViewInfo Projected = View.View;
	Projected.AspectRatio = 1.5f;
	ASSERT_TRUE(Projected.ProjectWorldToScreen(FVector(0, 0, 0), FIntRect(0, 0, 96, 64), Middle));
	ASSERT_TRUE(Projected.ProjectWorldToScreen(FVector(0, 350, 0), FIntRect(0, 0, 96, 64), Outside));
	// The added 30 matters when the outside is black: three times zero would let almost any middle
	// pass.
	EXPECT_GT(Brightness(At(Pixels, int32(Middle.X), int32(Middle.Y))), 3 * Brightness(At(Pixels, int32(Outside.X), int32(Outside.Y))) + 30);
}

TEST_F(OpenGLSceneRendererTest, EmissivePanelGlowsWithoutLight)
{
	UMaterial* Glow = Colored(FLinearColor(0.1f, 0.1f, 0.1f, 1.0f));
	Glow->DeclareVectorParameter(TEXT("emissiveFactor"), FLinearColor(1.0f, 0.3f, 0.1f, 1.0f));
	Glow->DeclareScalarParameter(TEXT("emissiveStrength"), 2.0f);
	Mesh(MakeBox(FVector3f(5, 80, 60), Glow), FVector(0, 0, 60));
	View.View.Location = FVector(-300, 0, 60);
	View.View.Rotation = FRotator::ZeroRotator;
	const TArray<FColor> Pixels = Draw();
	ExpectMatchesReference(TEXT("GL_EmissivePanel"), Pixels, View.Size);
	// The camera is level with the panel's centre and looks straight at it, so the middle pixel
	// lies on the panel. No light is spawned, which leaves the emission to account for a bright
	// red.
	const FColor& Middle = At(Pixels, 48, 32);
	EXPECT_GT(Middle.R, 200);
	EXPECT_GT(Middle.R, Middle.B + 100);
}

TEST_F(OpenGLSceneRendererTest, BlueEnvironmentCubeLightsTheSceneAndIsItsBackground)
{
	UTextureCube* Cube = UTextureCube::CreateTransient(16, 16, PF_B8G8R8A8);
	ASSERT_NE(Cube, nullptr);
	TArray<uint8> Face;
	for (int32 Texel = 0; Texel < 16 * 16; ++Texel)
	{
		// The bytes are blue, green, red, alpha, so this is a strong blue with little red.
		Face.Append({230, 110, 40, 255});
	}
	for (int32 Index = 0; Index < 6; ++Index)
	{
		// The upper face brighter, so the lighting has a direction to it.
		TArray<uint8> Bytes = Face;
		if (Index == CubeFace_PosZ)
		{
			for (int32 Texel = 0; Texel < 16 * 16; ++Texel)
			{
				// Offsets 1 and 2 in a texel are green and red. Blue stays at 230, so the upper
				// face is paler and brighter but still bluer than it is red.
				Bytes[Texel * 4 + 1] = 200;
				Bytes[Texel * 4 + 2] = 160;
			}
		}
		ASSERT_TRUE(Cube->SetFaceData(ECubeFace(Index), Bytes));
	}
	ASkyLight* Sky = Harness.GetWorld()->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	USkyLightComponent* Light = Sky->GetLightComponent();
	Light->SetSourceType(SLS_SpecifiedCubemap);
	Light->SetCubemap(Cube);
	Light->SetIntensity(1.0f);
	Mesh(MakeBox(FVector3f(60, 60, 60), Colored(FLinearColor(0.9f, 0.9f, 0.9f, 1.0f), 0.3f)), FVector(0, 0, 60), FRotator(0, 30, 0));
	View.View.Location = FVector(-300, 0, 150);
	View.View.Rotation = FRotator(-15, 0, 0);
	const TArray<FColor> Pixels = Draw();
	ExpectMatchesReference(TEXT("GL_BlueEnvironment"), Pixels, View.Size);
	// The camera looks 15 degrees down but sees about 25 degrees above its axis, so the top corner
	// looks over the horizon and past the box.
	const FColor& Corner = At(Pixels, 2, 2);
	EXPECT_GT(Corner.B, Corner.R + 60) << "the background is the blue cube";
	const FColor& Box = At(Pixels, 48, 40);
	EXPECT_GT(Box.B, Box.R + 20) << "the box is lit blue by the environment";
}

TEST_F(OpenGLSceneRendererTest, HalfFloatEnvironmentsGiveTheBoxTheirLight)
{
	// Two environments as the HDR conversion makes them: transient half-float cubes, brighter than one.
	const auto Environment = [](const FLinearColor& Color)
	{
		UTextureCube* Cube = UTextureCube::CreateTransient(8, 8, PF_FloatRGBA);
		if (!Cube)
		{
			return Cube;
		}
		// The halves already hold linear light, so no gamma decode may be applied to them.
		Cube->SRGB = false;
		TArray<FFloat16> Halves;
		for (int32 Texel = 0; Texel < 8 * 8; ++Texel)
		{
			Halves.Append({FFloat16(Color.R), FFloat16(Color.G), FFloat16(Color.B), FFloat16(1.0f)});
		}
		// Views the halves as raw bytes without copying: 64 texels of four 2-byte channels make
		// 512 bytes a face. Halves must stay alive and unchanged while the view is in use.
		const TConstArrayView<uint8> Face(reinterpret_cast<const uint8*>(Halves.GetData()), Halves.Num() * int32(sizeof(FFloat16)));
		for (int32 Index = 0; Index < 6; ++Index)
		{
			Cube->SetFaceData(ECubeFace(Index), Face);
		}
		// Comes after the six faces are filled, so that the resource is built from the finished
		// data.
		Cube->UpdateResource();
		return Cube;
	};
	// The two colours swap red and blue and share their green, so a change of environment shows in
	// red and blue. That is why the difference below leaves green out.
	UTextureCube* Warm = Environment(FLinearColor(1.6f, 0.6f, 0.15f));
	UTextureCube* Cool = Environment(FLinearColor(0.15f, 0.6f, 1.6f));
	ASSERT_NE(Warm, nullptr);
	ASSERT_NE(Cool, nullptr);
	ASkyLight* Sky = Harness.GetWorld()->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	USkyLightComponent* Light = Sky->GetLightComponent();
	Light->SetSourceType(SLS_SpecifiedCubemap);
	Light->SetIntensity(1.0f);
	Mesh(MakeBox(FVector3f(60, 60, 60), Colored(FLinearColor(0.8f, 0.8f, 0.8f, 1.0f), 0.5f)), FVector(0, 0, 60), FRotator(0, 30, 0));
	View.View.Location = FVector(-300, 0, 150);
	View.View.Rotation = FRotator(-15, 0, 0);
	Light->SetCubemap(Warm);
	const TArray<FColor> WarmPixels = Draw();
	// The same sky light is given another cube between two draws, so the renderer must notice the
	// change and not reuse the lighting it derived from the warm one.
	Light->SetCubemap(Cool);
	const TArray<FColor> CoolPixels = Draw();
	ASSERT_EQ(WarmPixels.Num(), CoolPixels.Num());

	double Difference = 0.0;
	for (int32 Index = 0; Index < WarmPixels.Num(); ++Index)
	{
		// The channels are widened to int32 before subtracting, and the sum is later averaged over
		// the pixels. Red going from 200 to 120 and blue from 60 to 150 adds 80 + 90 = 170.
		Difference += FMath::Abs(int32(WarmPixels[Index].R) - int32(CoolPixels[Index].R)) + FMath::Abs(int32(WarmPixels[Index].B) - int32(CoolPixels[Index].B));
	}
	EXPECT_GT(Difference / WarmPixels.Num(), 40.0) << "the two environments give different pictures";
	const FColor& WarmBox = At(WarmPixels, 48, 40);
	const FColor& CoolBox = At(CoolPixels, 48, 40);
	EXPECT_GT(WarmBox.R, WarmBox.B + 20) << "the box takes the warm light";
	EXPECT_GT(CoolBox.B, CoolBox.R + 20) << "the box takes the cool light";
}

TEST_F(OpenGLSceneRendererTest, BillboardsFaceTheCameraInFrontOfAndBehindABox)
{
	SpawnBillboardScene(Harness.GetWorld());
	// SpawnBillboardScene is laid out for this camera, and the pixels checked below hold for it
	// together with the 70 degree view and 96 x 64 size from SetUp.
	View.View.Location = FVector(-300, 0, 80);
	View.View.Rotation = FRotator::ZeroRotator;
	const TArray<FColor> Pixels = Draw();
	ExpectMatchesReference(TEXT("GL_Billboards"), Pixels, View.Size);
	ExpectBillboardScenePixels(Pixels, View.Size);
}

TEST_F(OpenGLSceneRendererTest, TranslucentPaneShowsWhatIsBehindIt)
{
	Sun(FRotator(-30, 20, 0));
	Mesh(MakeBox(FVector3f(40, 120, 80), Colored(FLinearColor(0.9f, 0.1f, 0.1f, 1.0f))), FVector(150, 0, 80));
	// The alpha of 0.4 is the pane's opacity once the material is translucent, so much of the red
	// box behind still comes through at the middle pixel.
	UMaterial* Glass = Colored(FLinearColor(0.2f, 0.5f, 0.9f, 0.4f), 0.1f);
	Glass->BlendMode = BLEND_Translucent;
	Mesh(MakeBox(FVector3f(2, 60, 60), Glass), FVector(0, 0, 80));
	View.View.Location = FVector(-300, 0, 80);
	View.View.Rotation = FRotator::ZeroRotator;
	const TArray<FColor> Pixels = Draw();
	ExpectMatchesReference(TEXT("GL_TranslucentPane"), Pixels, View.Size);
	// Through the pane the red box shows, tinted blue; beside the pane it is red alone.
	const FColor& Through = At(Pixels, 48, 32);
	const FColor& Beside = At(Pixels, 48 - 30, 32);
	EXPECT_GT(Through.R, 60);
	EXPECT_GT(Through.B, Beside.B + 30);
}

TEST_F(OpenGLSceneRendererTest, SelectedMeshesAreOutlined)
{
	Sun(FRotator(-45, 40, 0));
	Floor(Colored(FLinearColor(0.5f, 0.5f, 0.5f, 1.0f)));
	UStaticMeshComponent* Box = Mesh(MakeBox(FVector3f(50, 50, 50), Colored(FLinearColor(0.3f, 0.5f, 0.3f, 1.0f))), FVector(0, 0, 50));
	// Drawn before the box is marked, as the baseline that the outline is counted against.
	const TArray<FColor> Plain = Draw();
	Box->SetRenderCustomDepth(true);
	const TArray<FColor> Selected = Draw();
	ExpectMatchesReference(TEXT("GL_SelectionOutline"), Selected, View.Size);
	int32 Orange = 0;
	for (int32 Index = 0; Index < Selected.Num(); ++Index)
	{
		// A pixel counts when marking the box changed it and it is now strongly red with little
		// blue. Requiring the change keeps colours that were already in the scene from passing as
		// outline.
		Orange += Selected[Index] != Plain[Index] && Selected[Index].R > 200 && Selected[Index].B < 80;
	}
	EXPECT_GT(Orange, 40) << "an orange outline around the box";
}

TEST_F(OpenGLSceneRendererTest, WireframeDrawsUnlitLinesOnly)
{
	Mesh(MakeBox(FVector3f(80, 80, 80), Colored(FLinearColor(1, 1, 1, 1))), FVector(0, 0, 0));
	View.View.Location = FVector(-400, 0, 0);
	View.View.Rotation = FRotator::ZeroRotator;
	View.bPostProcess = false;
	View.bWireframe = true;
	const TArray<FColor> Pixels = Draw();
	int32 Lines = 0;
	for (const FColor& Pixel : Pixels)
	{
		Lines += Pixel.R > 200 && Pixel.G > 200;
	}
	// The front face (about 34 pixels square in the middle) is not filled: its edges, a diagonal and the back face's
	// edges are drawn over the background.
	EXPECT_GT(Lines, 60);
	int32 Dark = 0;
	// The window covers columns 34 to 61 and rows 18 to 45, about three pixels inside the front
	// face's edges. A filled white face would leave hardly any dark pixels there, while lines
	// leave more than half of the 784 dark.
	for (int32 Y = 18; Y < 46; ++Y)
	{
		for (int32 X = 34; X < 62; ++X)
		{
			Dark += Brightness(At(Pixels, X, Y)) < 300;
		}
	}
	EXPECT_GT(Dark, 28 * 28 / 2);
}

TEST_F(OpenGLSceneRendererTest, ShadowMapsAreKeptUntilSomethingMoves)
{
	Floor(Colored(FLinearColor(0.7f, 0.7f, 0.7f, 1.0f)));
	UStaticMeshComponent* Box = Mesh(MakeBox(FVector3f(40, 40, 40), Colored(FLinearColor::White)), FVector(0, 0, 40));
	Sun(FRotator(-50, 30, 0));
	ASpotLight* Spot = Harness.GetWorld()->SpawnActor<ASpotLight>(FVector(0, 0, 300), FRotator(-90, 0, 0));
	Spot->GetSpotLightComponent()->SetAttenuationRadius(600.0f);
	Draw();
	// One map for the sun and one for the spot light; the two uploads are the floor's and the
	// box's meshes.
	EXPECT_EQ(Renderer.GetLastFrameStats().ShadowMapsDrawn, 2);
	EXPECT_EQ(Renderer.GetLastFrameStats().MeshUploads, 2);
	// Nothing changed since the last frame, so both maps must be counted as kept and neither
	// drawn.
	Draw();
	EXPECT_EQ(Renderer.GetLastFrameStats().ShadowMapsDrawn, 0);
	EXPECT_EQ(Renderer.GetLastFrameStats().ShadowMapsKept, 2);
	EXPECT_EQ(Renderer.GetLastFrameStats().MeshUploads, 0);
	Box->SetWorldLocation(FVector(50, 0, 40));
	Draw();
	EXPECT_EQ(Renderer.GetLastFrameStats().ShadowMapsDrawn, 2) << "the box moved: both lights see it";
	EXPECT_EQ(Renderer.GetLastFrameStats().MeshUploads, 0) << "moving is not new geometry";
}

TEST_F(OpenGLSceneRendererTest, MalformedGeometryDrawsOnlyItsValidTriangles)
{
	URendererTestGeometryComponent* Component = SpawnRootComponent<URendererTestGeometryComponent>(Harness.GetWorld(), FVector(300, 0, 0));
	Component->SetWorldLocation(FVector(300, 0, 0));
	FPrimitiveRenderGeometry& Geometry = Component->Geometry;
	Geometry.Positions = {FVector3f(0, -100, -100), FVector3f(0, 100, -100), FVector3f(0, 100, 100)};
	// Normals and colours of the wrong length, an index far past the vertices, a section past the indices.
	Geometry.Normals = {FVector3f(-1, 0, 0)};
	Geometry.Colors = {FColor::Red, FColor::Red};
	// The first three indices form the one usable triangle. The next three name vertex 400000
	// where three exist, and the last two are too few for a triangle.
	Geometry.Indices = {0, 1, 2, 0, 2, 400000, 1, 2};
	// A section gives its first index and its number of triangles. This one covers both the good
	// triangle and the bad one, so the renderer has to judge triangle by triangle and cannot
	// simply drop the section.
	Geometry.Sections.Add({0, 2, nullptr});
	// Asks for 50 triangles from index 6, where two indices remain. The section after it starts
	// before the array.
	Geometry.Sections.Add({6, 50, nullptr});
	Geometry.Sections.Add({-30, 1, nullptr});
	View.View.Location = FVector::ZeroVector;
	View.View.Rotation = FRotator::ZeroRotator;
	View.View.FOV = 90.0f;
	View.bPostProcess = false;
	Draw();
	// With a 90 degree view the focal length is 48 pixels. Pixel (60, 40) meets the plane at X =
	// 300 near Y = 78, Z = -53, inside the triangle.
	FSceneRenderOutput Output;
	ASSERT_TRUE(Renderer.ReadOutput(Output));
	// The valid triangle covers the lower right of the square, at its distance.
	EXPECT_NEAR(Output.Depth[40 * 96 + 60], 300.0f, 1.0f);
	// Pixel (20, 20) looks past the triangle, near Y = -172. Negating the comparison lets an
	// infinite depth pass.
	EXPECT_FALSE(Output.Depth[20 * 96 + 20] < 1e9f);
}

TEST_F(OpenGLSceneRendererTest, GeometryWithARevisionIsKeptUntilItsRenderStateIsMarkedDirty)
{
	URendererTestGeometryComponent* Component = SpawnRootComponent<URendererTestGeometryComponent>(Harness.GetWorld());
	// Replaces the component's geometry with a square facing the origin at the given distance. It
	// does not mark the render state dirty; that is left to the caller, since the test is about
	// when the renderer looks again.
	const auto Square = [Component](float Distance)
	{
		FPrimitiveRenderGeometry& Geometry = Component->Geometry;
		Geometry.Reset();
		Geometry.Positions = {FVector3f(Distance, -100, -100), FVector3f(Distance, 100, -100), FVector3f(Distance, 100, 100), FVector3f(Distance, -100, 100)};
		Geometry.Normals.Init(FVector3f(-1, 0, 0), 4);
		Geometry.Indices = {0, 1, 2, 0, 2, 3};
		// The section names no material of its own, so the colour comes from the component's
		// SlotMaterial, which the test swaps without touching the geometry.
		Geometry.Sections.Add({0, 2, nullptr, 0});
	};
	Square(300.0f);
	Component->SlotMaterial = Colored(FLinearColor(1, 0, 0, 1));
	Component->bReportsRevision = true;
	// Lit by the ambient light alone, which shows the albedo without a highlight.
	View.View.Location = FVector::ZeroVector;
	View.View.Rotation = FRotator::ZeroRotator;
	View.View.FOV = 90.0f;
	View.bPostProcess = false;
	// Draws a frame and returns the linear colour and depth at pixel (48, 32). Each call is one
	// frame, which the fetch counts below rely on.
	const auto Centre = [this](float& OutDepth)
	{
		Draw();
		FSceneRenderOutput Output;
		EXPECT_TRUE(Renderer.ReadOutput(Output));
		OutDepth = Output.Depth[32 * 96 + 48];
		return Output.Color[32 * 96 + 48];
	};
	float Depth = 0.0f;
	const FLinearColor Red = Centre(Depth);
	EXPECT_NEAR(Depth, 300.0f, 1.0f);
	EXPECT_GT(Red.R, 4.0f * Red.G);
	EXPECT_EQ(Component->Fetches, 1);

	// Unchanged: neither fetched nor uploaded again; a slot's new material is still read every frame.
	Component->SlotMaterial = Colored(FLinearColor(0, 1, 0, 1));
	const FLinearColor Green = Centre(Depth);
	EXPECT_EQ(Component->Fetches, 1);
	EXPECT_EQ(Renderer.GetLastFrameStats().MeshUploads, 0);
	EXPECT_GT(Green.G, 4.0f * Green.R);

	// Changed and marked: fetched and drawn anew.
	Square(500.0f);
	// With a revision reported, the renderer works from its kept copy, so the new positions take
	// effect through this call.
	Component->MarkRenderStateDirty();
	Centre(Depth);
	EXPECT_EQ(Component->Fetches, 2);
	EXPECT_EQ(Renderer.GetLastFrameStats().MeshUploads, 1);
	EXPECT_NEAR(Depth, 500.0f, 1.0f);

	// Without a revision the geometry is fetched and compared every frame.
	Component->bReportsRevision = false;
	// Two frames raise the count from 2 to 4. The fetched geometry equals what is already
	// uploaded, so there is still no new upload.
	Centre(Depth);
	Centre(Depth);
	EXPECT_EQ(Component->Fetches, 4);
	EXPECT_EQ(Renderer.GetLastFrameStats().MeshUploads, 0);
}

TEST_F(OpenGLSceneRendererTest, OutputIsLinearLightAndViewDepth)
{
	UMaterial* Red = Colored(FLinearColor(1, 0, 0, 1));
	AActor* Near = Harness.GetWorld()->SpawnActor<ARendererTestSquareActor>(FVector(300, 0, 0), FRotator::ZeroRotator);
	Cast<ARendererTestSquareActor>(Near)->Square->Material = Red;
	Cast<ARendererTestSquareActor>(Near)->Square->Side = 100;
	AActor* Far = Harness.GetWorld()->SpawnActor<ARendererTestSquareActor>(FVector(600, 0, 0), FRotator::ZeroRotator);
	// With a focal length of 48 pixels the far square reaches 40 pixels from the middle, columns 8
	// to 88, and the near one 8 pixels, columns 40 to 56. So column 48 shows the near square,
	// column 10 the far one and column 2 the background.
	Cast<ARendererTestSquareActor>(Far)->Square->Side = 1000;
	View.View.Location = FVector::ZeroVector;
	View.View.Rotation = FRotator::ZeroRotator;
	View.View.FOV = 90.0f;
	View.bPostProcess = false;
	View.Background = FLinearColor(0.25f, 0.5f, 0.75f, 1.0f);
	Draw();
	FSceneRenderOutput Output;
	ASSERT_TRUE(Renderer.ReadOutput(Output));
	ASSERT_EQ(Output.Size, View.Size);
	EXPECT_NEAR(Output.Depth[32 * 96 + 48], 300.0f, 0.5f) << "the nearer square hides the farther";
	EXPECT_NEAR(Output.Depth[32 * 96 + 10], 600.0f, 0.5f);
	EXPECT_FALSE(Output.Depth[2 * 96 + 2] < 1e9f) << "nothing drawn: infinitely far";
	// The background must come back as the linear value that was set, with neither lighting nor
	// tone mapping applied.
	EXPECT_TRUE(Output.Color[2 * 96 + 2].Equals(View.Background, 0.002f));
	EXPECT_GT(Output.Color[32 * 96 + 48].R, 0.05f);
	EXPECT_LT(Output.Color[32 * 96 + 48].G, 0.05f);
}

// Uses a plain TEST with its own harness, since the fixture would skip when the software renderer
// is forced and needs a GL context otherwise.
TEST(OpenGLSceneRendererFallback, ForcedSoftwareRendererStillDrawsScenesAndCaptures)
{
	FEngineTestHarness Harness(EmptyWorld());
	ASSERT_TRUE(Harness.IsReady());
	FViewportFrameRenderer::SetForceSoftwareRenderer(true);
	EXPECT_FALSE(FViewportFrameRenderer::IsUsingOpenGL());
	ARendererTestSquareActor* Square = Harness.GetWorld()->SpawnActor<ARendererTestSquareActor>(FVector(500, 0, 0), FRotator::ZeroRotator);
	Square->Square->Side = 400;
	FSceneRenderView View;
	View.Size = FIntPoint(16, 16);
	FSceneRenderOutput Output;
	ASSERT_TRUE(FViewportFrameRenderer::RenderScene(Harness.GetWorld(), View, Output));
	EXPECT_NEAR(Output.Depth[8 * 16 + 8], 500.0f, 1.0f);
	// The switch is static and outlasts this test; left on, it would make the fixture's later
	// tests skip themselves.
	FViewportFrameRenderer::SetForceSoftwareRenderer(false);
	// Software rendering can still be forced after the switch is cleared, and then OpenGL is not
	// expected.
	if (!FViewportFrameRenderer::IsSoftwareRendererForced())
	{
		EXPECT_TRUE(FViewportFrameRenderer::IsUsingOpenGL()) << "EGL's surfaceless platform should give a context here";
	}
}

TEST_F(OpenGLSceneRendererTest, RectLightLightsWhatItFacesOnly)
{
	Floor(Colored(FLinearColor(0.8f, 0.8f, 0.8f, 1.0f)));
	// A panel one metre up, facing +X: the floor in front of it is lit, the floor behind it is not.
	ARectLight* Panel = Harness.GetWorld()->SpawnActor<ARectLight>(FVector(0, 0, 100), FRotator(-30, 0, 0));
	URectLightComponent* Light = Panel->GetRectLightComponent();
	Light->SetIntensity(60.0f);
	Light->SetAttenuationRadius(600.0f);
	Light->SetSourceWidth(120.0f);
	Light->SetSourceHeight(60.0f);
	View.View.Location = FVector(0, -700, 500);
	// Looking along +Y, the picture has +X on its left, so the lit floor appears to the left of
	// the panel.
	View.View.Rotation = FRotator(-35, 90, 0);
	// The comparison below is a ratio of linear light, which tone mapping would distort.
	View.bPostProcess = false;
	Draw();
	FSceneRenderOutput Output;
	ASSERT_TRUE(Renderer.ReadOutput(Output));
	FMinimalViewInfo Projected = View.View;
	Projected.AspectRatio = 1.5f;
	FVector2D Front, Behind;
	// The panel faces (0.87, 0, -0.5). From its centre, the floor point at X = 150 gives a dot
	// product of about 180 with that direction and the one at X = -150 about -80, so they lie on
	// opposite sides of its plane.
	ASSERT_TRUE(Projected.ProjectWorldToScreen(FVector(150, 0, 0), FIntRect(0, 0, 96, 64), Front));
	ASSERT_TRUE(Projected.ProjectWorldToScreen(FVector(-150, 0, 0), FIntRect(0, 0, 96, 64), Behind));
	const FLinearColor& Lit = Output.Color[int32(Front.Y) * 96 + int32(Front.X)];
	const FLinearColor& Unlit = Output.Color[int32(Behind.Y) * 96 + int32(Behind.X)];
	EXPECT_GT(Lit.G, Unlit.G * 4.0f + 0.05f) << "in front " << Lit.G << ", behind " << Unlit.G;
}

TEST_F(OpenGLSceneRendererTest, ViewPostProcessSettingsGradeTheImage)
{
	Sun(FRotator(-45, 30, 0));
	Mesh(MakeBox(FVector3f(80, 80, 80), Colored(FLinearColor(0.8f, 0.1f, 0.1f, 1.0f))), FVector(0, 0, 0));
	View.View.Location = FVector(-400, 0, 0);
	View.View.Rotation = FRotator::ZeroRotator;
	const TArray<FColor> Plain = Draw();
	// No saturation: grey; a higher exposure bias: brighter; the vignette darkens the corners.
	FPostProcessSettings& Settings = View.View.PostProcessSettings;
	View.View.PostProcessBlendWeight = 1.0f;
	Settings.bOverride_ColorSaturation = 1;
	// The fourth component scales the saturation of the three channels together, so zero there
	// turns the picture grey while the others stay neutral.
	Settings.ColorSaturation = FVector4(1, 1, 1, 0);
	const TArray<FColor> Grey = Draw();
	const FColor& Middle = At(Grey, 48, 32);
	EXPECT_GT(At(Plain, 48, 32).R, At(Plain, 48, 32).G + 60);
	EXPECT_NEAR(Middle.R, Middle.G, 3);
	EXPECT_NEAR(Middle.G, Middle.B, 3);
	// Each override is switched off before the next is set, so that every picture differs from
	// Plain in one setting.
	Settings.bOverride_ColorSaturation = 0;
	Settings.bOverride_AutoExposureBias = 1;
	// The bias counts in stops, so 3 means eight times the exposure.
	Settings.AutoExposureBias = 3.0f;
	const TArray<FColor> Bright = Draw();
	EXPECT_GT(Brightness(At(Bright, 48, 32)), Brightness(At(Plain, 48, 32)) + 60);
	Settings.bOverride_AutoExposureBias = 0;
	Settings.bOverride_VignetteIntensity = 1;
	Settings.VignetteIntensity = 0.0f;
	// Plain is drawn with the default vignette, so removing it must brighten a corner pixel.
	const TArray<FColor> NoVignette = Draw();
	EXPECT_GT(Brightness(At(NoVignette, 1, 1)), Brightness(At(Plain, 1, 1)));
}

TEST_F(OpenGLSceneRendererTest, OpaqueSurfacesAreLitAsTheForwardPassLightsThem)
{
	// The same floor drawn opaque (through the G-buffer and the screen tiles' light lists) and translucent at full
	// opacity (shaded as drawn, by every light that reaches it): a light a tile's list left out shows as a difference.
	UMaterial* Material = Colored(FLinearColor(0.7f, 0.7f, 0.65f, 1.0f), 0.4f);
	UStaticMeshComponent* Ground = Floor(Material);
	// Keeps the floor out of the shadow maps, so that changing its material's blend mode cannot
	// change the shadows between the two pictures.
	Ground->SetCastShadow(false);
	// Opaque in both pictures, it shades the floor from the nearest lamps through their shadow cubes.
	Mesh(MakeBox(FVector3f(40, 40, 60), Colored(FLinearColor(0.3f, 0.5f, 0.8f, 1.0f))), FVector(-60, -60, 60));
	Sun(FRotator(-60, 40, 0), 2.0f);
	struct FLampCase
	{
		FVector Location;
		float Radius;
	};
	// The lamps are spread over the floor with radii from 120 to 500, so that different parts of
	// the screen are reached by different sets of lights.
	const FLampCase Lamps[] = {
		{FVector(-300, -300, 120), 250.0f},
		{FVector(-300, 300, 150), 400.0f},
		{FVector(300, -300, 100), 150.0f},
		{FVector(300, 300, 200), 500.0f},
		{FVector(0, 0, 80), 180.0f},
		{FVector(-150, 50, 60), 120.0f},
		{FVector(150, -100, 250), 350.0f},
		{FVector(400, 0, 60), 220.0f},
	};
	for (const FLampCase& Lamp : Lamps)
	{
		APointLight* Light = Harness.GetWorld()->SpawnActor<APointLight>(Lamp.Location, FRotator::ZeroRotator);
		Light->GetPointLightComponent()->SetIntensity(20.0f);
		Light->GetPointLightComponent()->SetAttenuationRadius(Lamp.Radius);
	}
	ASpotLight* Spot = Harness.GetWorld()->SpawnActor<ASpotLight>(FVector(-100, -250, 300), FRotator(-70, 30, 0));
	Spot->GetSpotLightComponent()->SetAttenuationRadius(500.0f);
	ARectLight* Panel = Harness.GetWorld()->SpawnActor<ARectLight>(FVector(200, 200, 80), FRotator(-40, 200, 0));
	Panel->GetRectLightComponent()->SetIntensity(40.0f);
	Panel->GetRectLightComponent()->SetAttenuationRadius(300.0f);
	View.Size = FIntPoint(160, 120);
	View.View.Location = FVector(-200, -750, 650);
	View.View.Rotation = FRotator(-45, 75, 0);
	View.bPostProcess = false;
	const TArray<FColor> Deferred = Draw();
	// The floor's material alone is switched, and its alpha is 1, so nothing behind it shows
	// through. The lights, the box and the camera stay as they were, which leaves the shading path
	// as the difference.
	Material->BlendMode = BLEND_Translucent;
	const TArray<FColor> Forward = Draw();
	ASSERT_EQ(Deferred.Num(), Forward.Num());
	int32 Lit = 0, Differing = 0, Worst = 0;
	for (int32 Index = 0; Index < Deferred.Num(); ++Index)
	{
		const FColor& A = Deferred[Index];
		const FColor& B = Forward[Index];
		// The largest difference of the three channels decides. (120, 80, 60) against (122, 80,
		// 56) gives 4 and counts as differing; a difference of 3 is accepted as rounding.
		const int32 Difference = FMath::Max3(FMath::Abs(A.R - B.R), FMath::Abs(A.G - B.G), FMath::Abs(A.B - B.B));
		Worst = FMath::Max(Worst, Difference);
		Differing += Difference > 3 ? 1 : 0;
		Lit += Brightness(B) > 60 ? 1 : 0;
	}
	// Two black pictures would also agree, so at least a quarter of the 19200 pixels must be
	// visibly lit for the comparison to mean anything.
	EXPECT_GT(Lit, Deferred.Num() / 4) << "the lamps should light much of the floor";
	EXPECT_EQ(Differing, 0) << "the worst pixel differs by " << Worst;
}
