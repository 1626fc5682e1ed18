/*
 * Builds small worlds, renders them with FSoftwareSceneRenderer and checks pixels of the colour
 * and depth arrays. The fixture sets up a sun, two plain materials and a 64 x 48 view from the
 * origin along +X; a test adds squares, billboards or meshes, calls Render and reads the result
 * through ColorAt and DepthAt, which look at the latest Output. Captures go another way, through
 * CaptureScene into a render target that is read back. In the fixture's 90 degree view, one
 * centimetre at distance D spans 32 / D pixels, which gives the expected edges and pixel counts.
 */
#include "BillboardTestScene.h"
#include "Components/DirectionalLightComponent.h"
#include "Components/BillboardComponent.h"
#include "Components/MaterialBillboardComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/LocalPlayer.h"
#include "EngineTestHarness.h"
#include "Materials/Material.h"
#include "RendererTestScene.h"
#include "RendererTestTypes.h"
#include "SoftwareSceneRenderer.h"
#include "PreviewScene.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "Engine/SceneCapture2D.h"
#include "Engine/SkyLight.h"
#include "Engine/TextureCube.h"
#include "Components/SkyLightComponent.h"
#include "Engine/TextureRenderTarget2D.h"
#include "TextureResource.h"
#include "ReferenceImage.h"
#include "ViewportFrameRenderer.h"

#include <gtest/gtest.h>

// Gives the renderer a flat quad in the component's YZ plane, centred on its origin. A Side of 200
// makes H 100, so the corners lie at -100 and 100 on both axes.
bool URendererTestSquareComponent::GetRenderGeometry(FPrimitiveRenderGeometry& OutGeometry) const
{
	const float H = Side * 0.5f;
	OutGeometry.Positions = {FVector3f(0, -H, -H), FVector3f(0, H, -H), FVector3f(0, H, H), FVector3f(0, -H, H)};
	// One normal for each of the four positions, towards -X, so a camera looking along +X sees the
	// lit side.
	OutGeometry.Normals.Init(FVector3f(-1, 0, 0), 4);
	// Both triangles share the diagonal from corner 0 to corner 2 and wind the same way round.
	OutGeometry.Indices = {0, 1, 2, 0, 2, 3};
	FPrimitiveRenderSection Section;
	// Must agree with Indices: six entries make two triangles.
	Section.NumTriangles = 2;
	Section.Material = Material;
	OutGeometry.Sections.Add(Section);
	return true;
}

ARendererTestSquareActor::ARendererTestSquareActor()
{
	Square = CreateDefaultSubobject<URendererTestSquareComponent>(TEXT("Square"));
	// As the root, the square sits exactly where the actor is spawned.
	RootComponent = Square;
}

namespace
{
class SoftwareSceneRendererTest : public ::testing::Test
{
protected:
	// A failed assertion here keeps the test body from running, so tests may use the world and
	// materials without checking them again.
	void SetUp() override
	{
		ASSERT_TRUE(Harness.IsReady());
		Red = MakeColorMaterial(FLinearColor(1, 0, 0, 1));
		Green = MakeColorMaterial(FLinearColor(0, 1, 0, 1));
		// The sun shines along +X, straight onto squares that face -X.
		ADirectionalLight* Sun = Harness.GetWorld()->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator::ZeroRotator);
		ASSERT_NE(Sun, nullptr);
		// The pixel just right of and below the view axis is (32, 24), the one the tests read as
		// the centre.
		View.Size = FIntPoint(64, 48);
		View.View.Location = FVector::ZeroVector;
		// At 90 degrees half the width equals the distance, so 32 pixels span 500 cm at 500 cm,
		// and 100 cm there take 6.4 pixels.
		View.View.FOV = 90.0f;
	}

	/** A depth capture at the origin looking along +X with a 90 degree angle into a Width x Height target. */
	USceneCaptureComponent2D* DepthCapture(int32 Width, int32 Height)
	{
		FViewportFrameRenderer::RegisterEngineHooks();
		ASceneCapture2D* CaptureActor = Harness.GetWorld()->SpawnActor<ASceneCapture2D>(FVector::ZeroVector, FRotator::ZeroRotator);
		// The callers assert on the null result, since a helper that returns a value cannot use
		// ASSERT itself.
		if (!CaptureActor)
		{
			return nullptr;
		}
		USceneCaptureComponent2D* Capture = CaptureActor->GetCaptureComponent2D();
		UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
		// The float format holds distances as they are; around 500 its half floats are 0.25 apart,
		// well inside the tolerance of 1 that the tests allow.
		Target->InitCustomFormat(Width, Height, PF_FloatRGBA, true);
		Capture->TextureTarget = Target;
		Capture->FOVAngle = 90.0f;
		// The distance arrives in the red channel; a test may switch the source later and capture
		// again into the same target.
		Capture->CaptureSource = SCS_SceneDepth;
		return Capture;
	}

	ARendererTestSquareActor* Square(const FVector& Location, float Side, UMaterialInterface* Material) { return SpawnTestSquare(Harness.GetWorld(), Location, Side, Material); }

	// A 200 cm green square facing -X, as static mesh data.
	UStaticMesh* GreenSquareMesh() const
	{
		FStaticMeshBuildData Data;
		Data.Positions = {FVector3f(0, -100, -100), FVector3f(0, 100, -100), FVector3f(0, 100, 100), FVector3f(0, -100, 100)};
		Data.Normals.Init(FVector3f(-1, 0, 0), 4);
		Data.Indices = {0, 1, 2, 0, 2, 3};
		UStaticMesh* Mesh = NewObject<UStaticMesh>();
		// Becomes slot 0, the slot that a component's SetMaterial(0, ...) overrides.
		Mesh->AddMaterial(Green);
		return Mesh->BuildFromData(Data) ? Mesh : nullptr;
	}

	// Rows follow each other from the top, so (32, 24) in a 64 pixel wide image is entry 24 * 64 +
	// 32 = 1568. The width comes from the rendered output, not from View, which a test may have
	// changed since.
	const FLinearColor& ColorAt(int32 X, int32 Y) const { return Output.Color[Y * Output.Size.X + X]; }
	float DepthAt(int32 X, int32 Y) const { return Output.Depth[Y * Output.Size.X + X]; }

	// Declared first and therefore destroyed last, after the view and the output.
	FEngineTestHarness Harness{EmptyWorld()};
	UMaterial* Red = nullptr;
	UMaterial* Green = nullptr;
	// Tests change this freely: each test gets a fixture object of its own, so nothing carries
	// over.
	FSoftwareRenderView View;
	FSoftwareRenderOutput Output;
};
} // namespace

// The red square reaches 6.4 pixels from the centre, while the green one would reach 40 and so
// fills the whole view behind it.
TEST_F(SoftwareSceneRendererTest, NearerSurfacesHideFartherOnesAndDepthIsTheDistance)
{
	Square(FVector(500, 0, 0), 200, Red);
	Square(FVector(800, 0, 0), 2000, Green);
	ASSERT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
	const FLinearColor Centre = ColorAt(32, 24);
	// The limits are loose because the colour is lit: the test asks which surface won, not for an
	// exact shade.
	EXPECT_GT(Centre.R, 0.3f);
	EXPECT_LT(Centre.G, 0.05f);
	EXPECT_NEAR(DepthAt(32, 24), 500.0f, 0.5f);
	EXPECT_GT(ColorAt(2, 2).G, 0.3f) << "the far square shows around the near one";
	// Depth is measured along the view axis. The straight line to this corner pixel is over 1200
	// cm long, yet the flat square must still read 800.
	EXPECT_NEAR(DepthAt(2, 2), 800.0f, 0.5f);
}

// Checks the picture twice: against the stored reference image and against the scene's own list of
// pixel expectations.
TEST_F(SoftwareSceneRendererTest, BillboardsFaceTheCameraInFrontOfAndBehindABox)
{
	SpawnBillboardScene(Harness.GetWorld());
	View.Size = FIntPoint(96, 64);
	View.View.Location = FVector(-300, 0, 80);
	View.View.FOV = 70.0f;
	ASSERT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
	TArray<FColor> Pixels;
	for (const FLinearColor& Color : Output.Color)
	{
		// Alpha is forced to 1 so that only colour is compared; ToFColor(true) turns the linear
		// values into sRGB bytes, the form the comparison takes.
		Pixels.Add(FLinearColor(Color.R, Color.G, Color.B, 1.0f).ToFColor(true));
	}
	ExpectMatchesReference(TEXT("Software_Billboards"), Pixels, View.Size);
	ExpectBillboardScenePixels(Pixels, View.Size);
}

// Renders one billboard per case from two distances and counts its pixels: a screen-sized one must
// keep its count, a world-sized one must lose pixels with the square of the distance.
TEST_F(SoftwareSceneRendererTest, ScreenSizedBillboardsKeepTheirPixelsWorldSizedOnesShrinkWithDistance)
{
	UMaterial* Opaque = NewObject<UMaterial>();
	Opaque->DeclareVectorParameter(TEXT("baseColorFactor"), FLinearColor(1, 0, 1, 1));
	struct FCase
	{
		bool bScreenSpace;
		// A fraction of the view's height when bScreenSpace is set, otherwise centimetres.
		float Size;
		// Expected pixel counts at 250 cm and at 1000 cm: 12 x 12 = 144 at both for the first
		// case, 12.8 x 12.8 = 164 and 3.2 x 3.2 = 10 for the second.
		double Near;
		double Far;
	};
	// A quarter of the view's height is 12 of its 48 rows; 100 cm span 12.8 pixels at 250 cm, 3.2 at 1000 cm.
	const FCase Cases[] = {{true, 0.25f, 144.0, 144.0}, {false, 100.0f, 164.0, 10.0}};
	for (const FCase& Case : Cases)
	{
		UMaterialBillboardComponent* Billboard = SpawnBillboard(Harness.GetWorld(), FVector(250, 0, 0), Opaque, Case.Size, Case.bScreenSpace);
		for (const double Distance : {250.0, 1000.0})
		{
			// The camera moves and the billboard stays at X = 250: the two positions are X = 0 and
			// X = -750.
			View.View.Location = FVector(250 - Distance, 0, 0);
			ASSERT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
			int32 Covered = 0;
			for (const FLinearColor& Color : Output.Color)
			{
				// Each comparison result adds 0 or 1, so this counts the magenta pixels.
				Covered += Color.R > 0.9f && Color.B > 0.9f && Color.G < 0.1f;
			}
			// The far tolerance is wider because rounding at the edges weighs more on a small
			// shape: around 10 pixels, half of that plus 4 allows an error of 9, while the near
			// case allows 20 percent.
			EXPECT_NEAR(Covered, Distance < 500 ? Case.Near : Case.Far, Distance < 500 ? Case.Near * 0.2 : Case.Far * 0.5 + 4)
				<< (Case.bScreenSpace ? "screen-sized" : "world-sized") << " at " << Distance;
			// An opaque billboard is a surface at its own distance.
			EXPECT_NEAR(DepthAt(32, 24), float(Distance), 0.5f);
		}
		// Both cases use the same spot, so a billboard left standing would be counted in the next
		// case.
		Billboard->GetOwner()->Destroy();
	}
}

TEST_F(SoftwareSceneRendererTest, SpritesShowOnlyWhenNotHiddenInGameAtTheirTexelSize)
{
	// Green on the left half, clear on the right; the sprite shows the left half only.
	TArray<uint8> Bytes;
	// Four bytes per texel in BGRA order. Texel % 64 is the column, so columns 0 to 31 get alpha
	// 255 and the rest alpha 0.
	for (int32 Texel = 0; Texel < 64 * 64; ++Texel)
	{
		Bytes.Append({0, 255, 0, uint8(Texel % 64 < 32 ? 255 : 0)});
	}
	UBillboardComponent* Sprite = SpawnRootComponent<UBillboardComponent>(Harness.GetWorld());
	Sprite->SetWorldLocation(FVector(250, 0, 0));
	Sprite->SetSprite(UTexture2D::CreateTransient(64, 64, PF_B8G8R8A8, NAME_None, Bytes));
	// Reads Output when called, so it counts the render made just before.
	const auto CountGreen = [this]()
	{
		int32 Count = 0;
		for (const FLinearColor& Color : Output.Color)
		{
			Count += Color.G > 0.9f && Color.R < 0.1f;
		}
		return Count;
	};
	ASSERT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
	EXPECT_EQ(CountGreen(), 0) << "a sprite is an editor icon, hidden in game unless asked";
	Sprite->SetHiddenInGame(false);
	ASSERT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
	// 64 cm square at 250 cm: 8.2 pixels a side, half of it cut out.
	EXPECT_NEAR(CountGreen(), 34, 10);
	// Start and length in texels, first across and then down: the left 32 columns at full height.
	// The sprite narrows with the region, so the expected count stays 34.
	Sprite->SetUV(0, 32, 0, 64);
	ASSERT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
	// The opaque half alone, 32 by 64 cm.
	EXPECT_NEAR(CountGreen(), 34, 10);
	// The narrowed sprite is centred on its location, which puts the opaque part over the centre
	// pixel; before, the cut ran through there.
	EXPECT_NEAR(DepthAt(32, 24), 250.0f, 0.5f);
}

TEST_F(SoftwareSceneRendererTest, TheFieldOfViewAndOrthographicWidthDecideTheSize)
{
	// With a 90 degree view, a 1000 cm square at 500 cm fills the width exactly.
	Square(FVector(500, 0, 0), 500, Red);
	ASSERT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
	EXPECT_TRUE(FMath::IsFinite(DepthAt(24, 24)) && DepthAt(24, 24) < 1000) << "inside the half-width square";
	// Written as "not less than" so that any large or infinite depth counts as empty.
	EXPECT_FALSE(DepthAt(4, 24) < 1000) << "outside it";

	View.View.ProjectionMode = ECameraProjectionMode::Orthographic;
	// 1000 cm now span the 64 pixels at every distance, so 250 cm again take 16 pixels and the
	// edges fall where they did in perspective.
	View.View.OrthoWidth = 1000.0f;
	ASSERT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
	EXPECT_TRUE(DepthAt(20, 24) < 1000);
	EXPECT_FALSE(DepthAt(12, 24) < 1000) << "500 of 1000 cm: the middle half of the 64 pixels";
}

// One square is ahead but listed as hidden, the other stands behind the camera, so every pixel
// must keep the empty depth and the background colour.
TEST_F(SoftwareSceneRendererTest, HiddenAndBehindTheCameraDrawNothing)
{
	ARendererTestSquareActor* Hidden = Square(FVector(300, 0, 0), 100, Red);
	Square(FVector(-300, 0, 0), 100, Red);
	View.HiddenActors.Add(Hidden);
	ASSERT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
	for (float Depth : Output.Depth)
	{
		ASSERT_FALSE(Depth < 1e9f);
	}
	// The hidden square would have reached 5.3 pixels around this pixel.
	EXPECT_TRUE(ColorAt(32, 24).Equals(View.Background));
}

// Captures twice with one component and one target, first depth and then colour.
TEST_F(SoftwareSceneRendererTest, SceneCapturesDrawColourAndDepthIntoTheirTarget)
{
	Square(FVector(500, 0, 0), 400, Red);
	USceneCaptureComponent2D* Capture = DepthCapture(16, 16);
	ASSERT_NE(Capture, nullptr);
	UTextureRenderTarget2D* Target = Capture->TextureTarget;
	Capture->CaptureScene();
	TArray<FLinearColor> Pixels;
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->ReadLinearColorPixels(Pixels));
	ASSERT_EQ(Pixels.Num(), 256);
	// Row 8, column 8 of 16 x 16. The square reaches 3.2 pixels from the middle here, so this
	// pixel lies inside.
	EXPECT_NEAR(Pixels[8 * 16 + 8].R, 500.0f, 1.0f);
	Capture->CaptureSource = SCS_FinalColorLDR;
	Capture->CaptureScene();
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->ReadLinearColorPixels(Pixels));
	EXPECT_GT(Pixels[8 * 16 + 8].R, 0.3f);
	EXPECT_LT(Pixels[8 * 16 + 8].G, 0.05f);
}

TEST_F(SoftwareSceneRendererTest, StaticMeshComponentsDrawTheirMeshWithTheSlotMaterial)
{
	UStaticMesh* Mesh = GreenSquareMesh();
	ASSERT_NE(Mesh, nullptr);
	UStaticMeshComponent* Component = SpawnRootComponent<UStaticMeshComponent>(Harness.GetWorld(), FVector(400, 0, 0));
	Component->SetStaticMesh(Mesh);
	Component->SetWorldLocation(FVector(400, 0, 0));
	ASSERT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
	EXPECT_GT(ColorAt(32, 24).G, 0.3f);
	EXPECT_NEAR(DepthAt(32, 24), 400.0f, 0.5f);
	// Overrides slot 0 on the component alone; the mesh keeps its green material.
	Component->SetMaterial(0, Red);
	ASSERT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
	EXPECT_GT(ColorAt(32, 24).R, 0.3f) << "the override material is drawn";
	EXPECT_LT(ColorAt(32, 24).G, 0.05f);
}

TEST_F(SoftwareSceneRendererTest, TextureRotationIsInRadians)
{
	// A 2 x 2 texture in four colours (BGRA): red, green / blue, white, on a 200 cm square 400 cm ahead.
	const TArray<uint8> Texels = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 2, PF_B8G8R8A8, NAME_None, Texels);
	ASSERT_NE(Texture, nullptr);
	FStaticMeshBuildData Data;
	Data.Positions = {FVector3f(0, -100, -100), FVector3f(0, 100, -100), FVector3f(0, 100, 100), FVector3f(0, -100, 100)};
	Data.Normals.Init(FVector3f(-1, 0, 0), 4);
	// One UV channel with a coordinate per corner, in the order of Positions, so each quarter of
	// the square shows one texel.
	Data.UVs = {{FVector2f(0, 0), FVector2f(1, 0), FVector2f(1, 1), FVector2f(0, 1)}};
	Data.Indices = {0, 1, 2, 0, 2, 3};
	UStaticMeshComponent* Component = SpawnRootComponent<UStaticMeshComponent>(Harness.GetWorld(), FVector(400, 0, 0));
	Component->SetWorldLocation(FVector(400, 0, 0));
	// The square covers columns 24 to 40 and rows 16 to 32, and these are the middles of its
	// quarters. They run clockwise from the top left, so the opposite quarter is always two
	// entries on.
	const FIntPoint Quarters[] = {FIntPoint(28, 20), FIntPoint(36, 20), FIntPoint(36, 28), FIntPoint(28, 28)};
	// Builds a fresh material and mesh for each angle and shows them on the same component. EXPECT
	// is used inside because ASSERT cannot return from a lambda that yields a value.
	auto Render = [&](float Rotation)
	{
		UMaterial* Material = NewObject<UMaterial>();
		Material->DeclareVectorParameter(TEXT("baseColorFactor"), FLinearColor::White);
		Material->DeclareTextureParameter(TEXT("baseColorTexture"), Texture);
		Material->DeclareScalarParameter(TEXT("baseColorRotation"), Rotation);
		UStaticMesh* Mesh = NewObject<UStaticMesh>();
		Mesh->AddMaterial(Material);
		EXPECT_TRUE(Mesh->BuildFromData(Data));
		Component->SetStaticMesh(Mesh);
		TArray<FLinearColor> Colors;
		EXPECT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
		for (const FIntPoint& Quarter : Quarters)
		{
			Colors.Add(ColorAt(Quarter.X, Quarter.Y));
		}
		return Colors;
	};
	const TArray<FLinearColor> Upright = Render(0.0f);
	// If opposite quarters looked alike, the half turn below could not be told from no turn at
	// all.
	ASSERT_FALSE(Upright[0].Equals(Upright[2], 0.05f)) << "the quarters differ";
	// A full turn in radians changes nothing; half a turn shows each quarter its opposite one.
	const TArray<FLinearColor> FullTurn = Render(2.0f * UE_PI);
	// Read as degrees, this value would turn the picture by about 3 degrees and leave each quarter
	// its own colour, so the comparison with the opposite quarter would fail.
	const TArray<FLinearColor> HalfTurn = Render(UE_PI);
	for (int32 Quarter = 0; Quarter < 4; ++Quarter)
	{
		EXPECT_TRUE(FullTurn[Quarter].Equals(Upright[Quarter], 0.02f)) << "quarter " << Quarter;
		EXPECT_TRUE(HalfTurn[Quarter].Equals(Upright[(Quarter + 2) % 4], 0.02f)) << "quarter " << Quarter;
	}
}

TEST_F(SoftwareSceneRendererTest, PreviewScenesAreWorldsOfTheirOwnWithTheirLights)
{
	UStaticMesh* Mesh = GreenSquareMesh();
	ASSERT_NE(Mesh, nullptr);
	{
		// The zero rotation makes the scene's light shine along +X, onto the face of the square.
		// The enclosing block ends the scene's life before the garbage collection below.
		FPreviewScene Scene(FPreviewScene::ConstructionValues().SetLightRotation(FRotator(0, 0, 0)).SetLightBrightness(10.0f));
		ASSERT_NE(Scene.GetWorld(), nullptr);
		ASSERT_NE(Scene.GetWorld(), Harness.GetWorld());
		ASSERT_NE(Scene.DirectionalLight, nullptr);
		UStaticMeshComponent* Component = NewObject<UStaticMeshComponent>();
		Component->SetStaticMesh(Mesh);
		Scene.AddComponent(Component, FTransform(FVector(300, 0, 0)));
		// The component was created without a world; adding it to the scene is what gives it one.
		EXPECT_EQ(Component->GetWorld(), Scene.GetWorld());
		ASSERT_TRUE(FSoftwareSceneRenderer::Render(Scene.GetWorld(), View, Output));
		EXPECT_NEAR(DepthAt(32, 24), 300.0f, 0.5f);
		EXPECT_GT(ColorAt(32, 24).G, 0.3f) << "lit by the scene's own light";
		// The same view of the other world overwrites Output, so the square's depth from the
		// render before is gone.
		ASSERT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
		EXPECT_FALSE(DepthAt(32, 24) < 1e9f) << "the game world does not hold it";
	}
	// Runs once the preview scene is destroyed, so a collection right after its teardown is
	// covered too.
	CollectGarbage(RF_NoFlags);
}

// Renders the square in each case and compares its right and top edges with where
// ProjectWorldToScreen puts them for the axis that should win.
TEST_F(SoftwareSceneRendererTest, TheAspectRatioAxisOfTheViewOrElseThePlayerDecidesWhichSideTheWidthSpans)
{
	ULocalPlayer* Player = Harness.GetWorld()->GetFirstLocalPlayerFromController();
	ASSERT_NE(Player, nullptr);
	Square(FVector(500, 0, 0), 200, Red);
	View.Size = FIntPoint(64, 32);
	struct FCase
	{
		const char* Name;
		ECameraProjectionMode::Type Mode;
		// When unset, the player's setting decides; when set, it wins over the player's.
		TOptional<EAspectRatioAxisConstraint> ViewConstraint;
		EAspectRatioAxisConstraint PlayerConstraint;
		// The axis the picture must follow. The major axis of a 64 x 32 view is its width, hence X
		// in the last case.
		EAspectRatioAxisConstraint Used;
	};
	const FCase Cases[] = {
		{"ortho, default", ECameraProjectionMode::Orthographic, {}, AspectRatio_MaintainXFOV, AspectRatio_MaintainXFOV},
		{"ortho, the player's Y", ECameraProjectionMode::Orthographic, {}, AspectRatio_MaintainYFOV, AspectRatio_MaintainYFOV},
		{"ortho, the view's Y", ECameraProjectionMode::Orthographic, AspectRatio_MaintainYFOV, AspectRatio_MaintainXFOV, AspectRatio_MaintainYFOV},
		{"perspective, the view's X over the player's Y", ECameraProjectionMode::Perspective, AspectRatio_MaintainXFOV, AspectRatio_MaintainYFOV, AspectRatio_MaintainXFOV},
		{"perspective, the view's Y", ECameraProjectionMode::Perspective, AspectRatio_MaintainYFOV, AspectRatio_MaintainXFOV, AspectRatio_MaintainYFOV},
		{"perspective, the player's major axis", ECameraProjectionMode::Perspective, {}, AspectRatio_MajorAxisFOV, AspectRatio_MaintainXFOV},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Player->AspectRatioAxisConstraint = Case.PlayerConstraint;
		View.View.ProjectionMode = Case.Mode;
		View.View.OrthoWidth = 1000.0f;
		View.View.AspectRatioAxisConstraint = Case.ViewConstraint;
		ASSERT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));

		// Where the shared projection puts the square's right and top edges, in pixels.
		FMinimalViewInfo Expected = View.View;
		// 64 / 32, the shape of the view.
		Expected.AspectRatio = 2.0f;
		Expected.AspectRatioAxisConstraint = Case.Used;
		FVector2D Right, Top;
		// The middle of the square's right edge, and below it the middle of its top edge.
		ASSERT_TRUE(Expected.ProjectWorldToScreen(FVector(500, 100, 0), FIntRect(0, 0, 64, 32), Right));
		ASSERT_TRUE(Expected.ProjectWorldToScreen(FVector(500, 0, 100), FIntRect(0, 0, 64, 32), Top));
		const auto Covered = [this](int32 X, int32 Y)
		{ return DepthAt(X, Y) < 1000.0f; };
		// The limits leave about two pixels for rounding and still tell the axes apart. In
		// perspective the X axis puts the edge at 38.4 and the Y axis at 35.2; for Y, column 34
		// must be covered and column 37 empty, which the X scale would fill.
		EXPECT_TRUE(Covered(int32(FMath::CeilToDouble(Right.X)) - 2, 16)) << "right edge at " << Right.X;
		EXPECT_FALSE(Covered(int32(FMath::FloorToDouble(Right.X)) + 2, 16)) << "right edge at " << Right.X;
		EXPECT_TRUE(Covered(32, int32(FMath::FloorToDouble(Top.Y)) + 2)) << "top edge at " << Top.Y;
		EXPECT_FALSE(Covered(32, int32(FMath::CeilToDouble(Top.Y)) - 3)) << "top edge at " << Top.Y;
	}

	// A capture's angle is horizontal whatever the player prefers: 200 cm at 500 cm with 90 degrees across 32 pixels
	// reaches 3.2 pixels right of the middle, not 1.6.
	Player->AspectRatioAxisConstraint = AspectRatio_MaintainYFOV;
	USceneCaptureComponent2D* Capture = DepthCapture(32, 16);
	ASSERT_NE(Capture, nullptr);
	Capture->CaptureScene();
	TArray<FLinearColor> Pixels;
	ASSERT_TRUE(Capture->TextureTarget->GameThread_GetRenderTargetResource()->ReadLinearColorPixels(Pixels));
	ASSERT_EQ(Pixels.Num(), 32 * 16);
	// The edge lies at 16 + 3.2 = 19.2, so column 18 is covered and column 21 is not. Under the
	// player's Y axis the edge would be at 17.6 and column 18 empty.
	EXPECT_NEAR(Pixels[8 * 32 + 18].R, 500.0f, 1.0f);
	EXPECT_FALSE(Pixels[8 * 32 + 21].R < 1000.0f);
}

namespace
{
/** Half-float faces: the first FacesOfFirst faces hold First, the others Second. */
TArray<uint8> EnvironmentFaces(const FLinearColor& First, const FLinearColor& Second, int32 FacesOfFirst, int32 Size)
{
	// Four halves per texel, face after face. A 4 x 4 face takes 16 * 4 * 2 = 128 bytes and the
	// six together 768.
	TArray<FFloat16> Halves;
	for (int32 Face = 0; Face < 6; ++Face)
	{
		const FLinearColor& Color = Face < FacesOfFirst ? First : Second;
		for (int32 Texel = 0; Texel < Size * Size; ++Texel)
		{
			Halves.Append({FFloat16(Color.R), FFloat16(Color.G), FFloat16(Color.B), FFloat16(1.0f)});
		}
	}
	TArray<uint8> Bytes;
	Bytes.Append(reinterpret_cast<const uint8*>(Halves.GetData()), Halves.Num() * int32(sizeof(FFloat16)));
	return Bytes;
}

// Makes a small linear cube from two colours; null when the texture cannot be created or refuses a
// face.
UTextureCube* EnvironmentCube(const FLinearColor& First, const FLinearColor& Second, int32 FacesOfFirst)
{
	constexpr int32 Size = 4;
	UTextureCube* Cube = UTextureCube::CreateTransient(Size, Size, PF_FloatRGBA);
	if (!Cube)
	{
		return nullptr;
	}
	// The colours are linear light values, so they must not be decoded as sRGB.
	Cube->SRGB = false;
	const TArray<uint8> Bytes = EnvironmentFaces(First, Second, FacesOfFirst, Size);
	const int64 FaceBytes = Cube->GetFaceBytes();
	for (int32 Face = 0; Face < 6; ++Face)
	{
		// Each face gets its own 128 byte slice, so the order in EnvironmentFaces has to be the
		// order of ECubeFace.
		if (!Cube->SetFaceData(ECubeFace(Face), TConstArrayView<uint8>(Bytes.GetData() + FaceBytes * Face, int32(FaceBytes))))
		{
			return nullptr;
		}
	}
	// Comes after all six faces are in place, since the mean colour is renewed only by this call.
	Cube->UpdateResource();
	return Cube;
}

// The absolute differences of red, green and blue are added up and averaged over A's pixels, so
// 0.02 in every channel of every pixel gives 0.06. Both images should have the same size; an empty
// A gives 0.
float MeanDifference(const TArray<FLinearColor>& A, const TArray<FLinearColor>& B)
{
	double Sum = 0.0;
	for (int32 Index = 0; Index < FMath::Min(A.Num(), B.Num()); ++Index)
	{
		Sum += FMath::Abs(A[Index].R - B[Index].R) + FMath::Abs(A[Index].G - B[Index].G) + FMath::Abs(A[Index].B - B[Index].B);
	}
	return A.Num() > 0 ? float(Sum / A.Num()) : 0.0f;
}
} // namespace

TEST_F(SoftwareSceneRendererTest, AChosenEnvironmentLightsTheSceneWithItsMeanColour)
{
	UMaterial* Grey = NewObject<UMaterial>();
	// Grey reflects red and blue alike, so a tint in the picture comes from the environment.
	Grey->DeclareVectorParameter(TEXT("baseColorFactor"), FLinearColor(0.8f, 0.8f, 0.8f, 1));
	Square(FVector(300, 0, 0), 200, Grey);
	ASkyLight* SkyActor = Harness.GetWorld()->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	ASSERT_NE(SkyActor, nullptr);
	USkyLightComponent* Sky = SkyActor->GetLightComponent();
	Sky->SetIntensity(2.0f);
	// Renders into an output of its own, so earlier pictures can be kept and compared with later
	// ones.
	const auto Draw = [this]
	{
		FSoftwareRenderOutput Drawn;
		EXPECT_TRUE(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Drawn));
		return Drawn.Color;
	};
	// Taken before the source type changes: the reference for an untinted sky light at the same
	// intensity.
	const TArray<FLinearColor> Plain = Draw();

	// Environments whose mean is white light the scene as the plain sky light does, however the light is spread.
	struct FNeutralCase
	{
		const char* Label;
		UTextureCube* Cube;
	};
	// In the last case three faces at 2 and three at 0 average to 6 / 6 = 1, the same as white.
	const FNeutralCase Neutral[] = {
		{"no cube chosen yet", nullptr},
		{"a white cube", EnvironmentCube(FLinearColor::White, FLinearColor::White, 6)},
		{"half the faces at 2, half dark", EnvironmentCube(FLinearColor(2, 2, 2), FLinearColor::Black, 3)},
	};
	Sky->SetSourceType(SLS_SpecifiedCubemap);
	for (const FNeutralCase& Case : Neutral)
	{
		Sky->SetCubemap(Case.Cube);
		EXPECT_LT(MeanDifference(Draw(), Plain), 0.01f) << Case.Label;
	}

	UTextureCube* Warm = EnvironmentCube(FLinearColor(1.0f, 0.4f, 0.1f), FLinearColor(1.0f, 0.4f, 0.1f), 6);
	UTextureCube* Cool = EnvironmentCube(FLinearColor(0.1f, 0.4f, 1.0f), FLinearColor(0.1f, 0.4f, 1.0f), 6);
	ASSERT_NE(Warm, nullptr);
	ASSERT_NE(Cool, nullptr);
	Sky->SetCubemap(Warm);
	const TArray<FLinearColor> WarmImage = Draw();
	Sky->SetCubemap(Cool);
	const TArray<FLinearColor> CoolImage = Draw();
	EXPECT_GT(MeanDifference(WarmImage, CoolImage), 0.05f) << "the two environments give different pictures";
	const int32 Centre = 24 * View.Size.X + 32;
	// Both environments have 0.4 green, so red and blue are the channels that must tell them
	// apart.
	EXPECT_GT(WarmImage[Centre].R, CoolImage[Centre].R + 0.3f);
	EXPECT_GT(CoolImage[Centre].B, WarmImage[Centre].B + 0.3f);

	// The mean is taken once per cube and again only when its resource is updated, as a new conversion does.
	Sky->SetCubemap(Warm);
	const TArray<uint8> CoolBytes = EnvironmentFaces(FLinearColor(0.1f, 0.4f, 1.0f), FLinearColor(0.1f, 0.4f, 1.0f), 6, 4);
	// The copy below writes the size of CoolBytes into this buffer, so the two must match exactly.
	ASSERT_TRUE(Warm->GetPlatformData()->Mips[0].BulkData.GetBulkDataSize() == CoolBytes.Num());
	FMemory::Memcpy(Warm->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE), CoolBytes.GetData(), CoolBytes.Num());
	Warm->GetPlatformData()->Mips[0].BulkData.Unlock();
	// The texels are cool by now, but the cube's resource was not updated, so the picture must
	// still be warm.
	EXPECT_LT(MeanDifference(Draw(), WarmImage), 0.01f);
	Warm->UpdateResource();
	EXPECT_LT(MeanDifference(Draw(), CoolImage), 0.01f);
}
