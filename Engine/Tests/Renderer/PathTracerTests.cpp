/*
 * Renders small 64 by 36 scenes with the path tracer and checks blocks of pixels against what
 * geometry and light predict. A test places squares, boxes and lights in an empty world, adjusts
 * the shared View and Settings and runs the tracer, which leaves its linear and displayed images
 * in the fixture for Mean and direct lookups. With the default camera, at the origin looking along
 * +X with +Y to the right and a 90 degree field of view, a point lands at column 32 + Y / X * 32.
 * The tracer takes its scene at Begin, so a later change of the world needs a new render to show.
 */
#include "PathTracer.h"

#include "CineCameraActor.h"
#include "CineCameraComponent.h"
#include "Components/DirectionalLightComponent.h"
#include "Components/PointLightComponent.h"
#include "Components/RectLightComponent.h"
#include "Components/SkyLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/PointLight.h"
#include "Engine/RectLight.h"
#include "Engine/SkyLight.h"
#include "Engine/SpotLight.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureCube.h"
#include "EngineTestHarness.h"
#include "Materials/Material.h"
#include "ReferenceImage.h"
#include "RendererTestScene.h"
#include "RendererTestTypes.h"
#include "TextureResource.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32 Width = 64;
constexpr int32 Height = 36;

/** An axis-aligned box of the given half size around the component's origin, outward normals per face. */
FPrimitiveRenderGeometry BoxGeometry(const FVector3f& Half, UMaterialInterface* Material)
{
	// Each face gets four vertices of its own, because faces that meet at a corner need different
	// normals and UVs there. The box ends up with 24 vertices and 12 triangles.
	FPrimitiveRenderGeometry Geometry;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		for (const float Sign : {-1.0f, 1.0f})
		{
			FVector3f Normal(0, 0, 0);
			Normal[Axis] = Sign;
			// The axes that span a face follow its normal's axis in cyclic order: on the X faces U
			// runs along +Y and V along +Z. The tests that put a texture or a normal map on a thin
			// box rely on this.
			const int32 U = (Axis + 1) % 3, V = (Axis + 2) % 3;
			// Indices count from the start of the whole vertex array, so the offset has to be read
			// before this face's corners are added.
			const int32 First = Geometry.Positions.Num();
			for (const FVector2f Corner : {FVector2f(-1, -1), FVector2f(1, -1), FVector2f(1, 1), FVector2f(-1, 1)})
			{
				FVector3f Position(0, 0, 0);
				Position[Axis] = Sign * Half[Axis];
				Position[U] = Corner.X * Half[U];
				Position[V] = Corner.Y * Half[V];
				Geometry.Positions.Add(Position);
				Geometry.Normals.Add(Normal);
				// Corner -1 becomes 0 and corner +1 becomes 1, so the texture covers a face
				// exactly once whatever the box's size.
				Geometry.UVs.Add((Corner + FVector2f(1, 1)) * 0.5f);
			}
			Geometry.Indices.Append({uint32(First), uint32(First + 1), uint32(First + 2), uint32(First), uint32(First + 2), uint32(First + 3)});
		}
	}
	FPrimitiveRenderSection Section;
	Section.NumTriangles = Geometry.Indices.Num() / 3;
	Section.Material = Material;
	Geometry.Sections.Add(Section);
	return Geometry;
}

// Holds the world, the camera, the settings and the last image of one test. GoogleTest builds a
// new fixture for each test, so changes to View and Settings carry over between the renders of one
// test but not into the next test.
class PathTracerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// A fatal failure in SetUp keeps the test body from running, so the tests use the world
		// without checking it again.
		ASSERT_TRUE(Harness.IsReady());
		View.Location = FVector::ZeroVector;
		View.Rotation = FRotator::ZeroRotator;
		View.FOV = 90.0f;
		Settings.Size = FIntPoint(Width, Height);
		Settings.SamplesPerPixel = 8;
		Settings.MaxBounces = 2;
		Settings.bPostProcess = false;
		White = Material(FLinearColor(0.8f, 0.8f, 0.8f, 1.0f));
	}

	UMaterial* Material(const FLinearColor& Color, const FLinearColor& Emissive = FLinearColor::Black)
	{
		UMaterial* Result = MakeColorMaterial(Color);
		// The emissive parameter is declared only when there is light to give off; a plain
		// material goes without it.
		if (!Emissive.IsAlmostBlack())
		{
			Result->DeclareVectorParameter(TEXT("emissiveFactor"), Emissive);
		}
		return Result;
	}

	/** A square facing the camera (which looks along +X from the origin). */
	ARendererTestSquareActor* Square(const FVector& Location, float Side, UMaterialInterface* InMaterial) { return SpawnTestSquare(Harness.GetWorld(), Location, Side, InMaterial); }

	AActor* Box(const FVector& Location, const FVector3f& Half, UMaterialInterface* InMaterial)
	{
		AActor* Actor = Harness.GetWorld()->SpawnActor<AActor>(Location, FRotator::ZeroRotator);
		URendererTestGeometryComponent* Mesh = NewObject<URendererTestGeometryComponent>(Actor);
		Mesh->Geometry = BoxGeometry(Half, InMaterial);
		Actor->SetRootComponent(Mesh);
		Mesh->RegisterComponent();
		// The place is set on the mesh itself once it is the root, so it does not depend on what
		// spawning an actor without a mesh did with the location.
		Mesh->SetWorldLocation(Location);
		return Actor;
	}

	UPointLightComponent* PointLight(const FVector& Location, const FLinearColor& Color, float Intensity)
	{
		APointLight* Light = Harness.GetWorld()->SpawnActor<APointLight>(Location, FRotator::ZeroRotator);
		UPointLightComponent* Component = Light->GetPointLightComponent();
		Component->SetLightColor(Color);
		Component->SetIntensity(Intensity);
		// The range reaches far past a wall at 600 cm, so the light's falloff with distance shapes
		// the result and not its cut-off.
		Component->SetAttenuationRadius(3000.0f);
		return Component;
	}

	UDirectionalLightComponent* Sun(const FRotator& Rotation, float Intensity = 8.0f)
	{
		ADirectionalLight* Light = Harness.GetWorld()->SpawnActor<ADirectionalLight>(FVector::ZeroVector, Rotation);
		UDirectionalLightComponent* Component = Light->GetDirectionalLightComponent();
		Component->SetIntensity(Intensity);
		// A source without angular size gives shadows with hard edges, so a block of pixels lies
		// either wholly inside a shadow or wholly outside it.
		Component->SetLightSourceAngle(0.0f);
		return Component;
	}

	// Starts the tracer afresh on the world as it is now, runs passes until RenderPass returns
	// false, and replaces the images of the previous call. The assertions leave only this function
	// when they fail; the calling test goes on.
	void Render(bool bExpectPixels = true)
	{
		ASSERT_TRUE(Tracer.Begin(Harness.GetWorld(), View, Settings));
		while (Tracer.RenderPass())
		{
		}
		ASSERT_TRUE(Tracer.IsComplete());
		Tracer.GetLinearPixels(Linear);
		if (bExpectPixels)
		{
			ASSERT_TRUE(Tracer.GetPixels(Pixels));
		}
	}

	/** The mean linear colour of a block of pixels. */
	FLinearColor Mean(int32 X0, int32 Y0, int32 X1, int32 Y1) const
	{
		// Starts from zero in all four channels, since the default alpha of a named colour such as
		// black would be added to the sum.
		FLinearColor Sum(0, 0, 0, 0);
		for (int32 Y = Y0; Y <= Y1; ++Y)
		{
			for (int32 X = X0; X <= X1; ++X)
			{
				// Linear is stored row by row at the fixture's Width, so this lookup holds only
				// for images rendered at that width.
				Sum += Linear[Y * Width + X];
			}
		}
		// Both corners belong to the block, hence the + 1: Mean(40, 16, 42, 19) averages 3 * 4 =
		// 12 pixels. X1 and Y1 must not lie before X0 and Y0.
		return Sum * (1.0f / float((X1 - X0 + 1) * (Y1 - Y0 + 1)));
	}

	// Declared before the tracer, so it is built first and destroyed last: the tracer is gone
	// before the world it was given.
	FEngineTestHarness Harness{EmptyWorld()};
	FMinimalViewInfo View;
	FPathTracerSettings Settings;
	FPathTracer Tracer;
	UMaterial* White = nullptr;
	TArray<FLinearColor> Linear;
	TArray<FColor> Pixels;
};
} // namespace

TEST_F(PathTracerTest, RedPointLightReddensTheSideOfTheWallItIsOn)
{
	Square(FVector(600, 0, 0), 3000, White);
	PointLight(FVector(450, -400, 0), FLinearColor(1, 0, 0), 40.0f);
	Render();
	// The wall point beside the light, Y = -400, falls at column 32 - 400 / 600 * 32 = 11, inside
	// this block. The far block looks at the wall from about 375 cm to the right of the axis
	// onwards.
	const FLinearColor Near = Mean(2, 14, 12, 22);
	const FLinearColor Far = Mean(52, 14, 62, 22);
	EXPECT_GT(Near.R, 0.2f);
	EXPECT_GT(Near.R, Far.R * 3.0f) << "the side by the light is the lit one";
	EXPECT_LT(Near.G, Near.R * 0.05f) << "a red light gives red only";
	EXPECT_LT(Near.B, Near.R * 0.05f);
	// The displayed image agrees: red dominates on the lit side.
	const FColor Shown = Pixels[18 * Width + 6];
	EXPECT_GT(Shown.R, 100);
	EXPECT_LT(Shown.G, 20);
}

TEST_F(PathTracerTest, BoxCastsAShadowOnTheWallBehindIt)
{
	Square(FVector(600, 0, 0), 3000, White);
	// The sun comes from behind the camera and from its left, so the box's shadow falls to the right of the box.
	Sun(FRotator(0, 30, 0));
	// The near face at X = 260 covers 40 / 260 * 32 = 5 columns on either side of the centre, so
	// the box itself hides neither of the blocks measured below.
	Box(FVector(300, 0, 0), FVector3f(40, 40, 40), White);
	Render();
	// At 600 cm the shadow's centre lies tan(30) * 300 = 173 cm right of the axis: column 32 + 173 / 600 * 32 = 41.
	const FLinearColor Shadow = Mean(40, 16, 42, 19);
	// The same distance to the left of the axis, 32 - 9 = 23, where the wall is seen at the same
	// angle but the sun reaches it.
	const FLinearColor Mirror = Mean(21, 16, 23, 19);
	EXPECT_GT(Mirror.R, 0.2f) << "the wall is lit where nothing stands in the way";
	EXPECT_LT(Shadow.R, Mirror.R * 0.35f) << "the box blocks the sun";
	EXPECT_GT(Shadow.R, 0.0f) << "light bouncing off the box and the wall reaches into the shadow";
}

TEST_F(PathTracerTest, EmissivePanelLightsTheWallBesideIt)
{
	Square(FVector(600, 0, 0), 3000, White);
	// The panel faces the wall from 100 cm; the rest of the scene has no light at all.
	ARendererTestSquareActor* Panel = Square(FVector(500, -250, 0), 100, Material(FLinearColor(1, 1, 1, 1), FLinearColor(8, 8, 8, 1)));
	// An unrotated square faces the camera, so half a turn points it at the wall.
	Panel->SetActorRotation(FRotator(0, 180, 0));
	Render();
	// The panel's centre lies at column 32 - 250 / 500 * 32 = 16. The camera looks at its back
	// here, so the check also requires the emission to show from that side.
	const FLinearColor PanelSeen = Mean(15, 17, 16, 18);
	// Columns 24 to 26 see the wall from Y = -150 to about -94, roughly 100 to 156 cm sideways
	// from the panel's centre. The far block starts at Y = 450, some 700 cm away from it.
	const FLinearColor NearWall = Mean(24, 14, 26, 22);
	const FLinearColor FarWall = Mean(56, 14, 62, 22);
	EXPECT_GT(PanelSeen.R, 7.0f) << "the panel shows its own light";
	EXPECT_GT(NearWall.R, 0.05f) << "the wall takes light from the panel";
	EXPECT_GT(NearWall.R, FarWall.R * 4.0f) << "and less the farther it is";
}

TEST_F(PathTracerTest, BlueEnvironmentShowsBehindTheSceneAndTintsIt)
{
	// The square spans 200 / 600 * 32 = 10.7 columns and rows around the centre, so the corner
	// block misses it and shows what lies behind the scene.
	Square(FVector(600, 0, 0), 400, White);
	Settings.Background = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);
	Render();
	const FLinearColor GreyBackground = Mean(0, 0, 3, 3);
	EXPECT_NEAR(GreyBackground.R, 0.5f, 1e-3f) << "without a sky the background colour shows";
	// The background colour is only looked at and is no light source: the square stays black
	// although grey surrounds it.
	EXPECT_LT(Mean(30, 16, 33, 19).B, 1e-4f) << "and nothing lights the square";

	constexpr int32 FaceSize = 4;
	UTextureCube* Cube = UTextureCube::CreateTransient(FaceSize, FaceSize, PF_B8G8R8A8);
	ASSERT_NE(Cube, nullptr);
	TArray<uint8> Face;
	for (int32 Texel = 0; Texel < FaceSize * FaceSize; ++Texel)
	{
		// The bytes go in the order blue, green, red, alpha, which makes a strong blue. Red is 20
		// / 255 = 0.08 of it even when read as linear, below the tenth allowed for the background.
		Face.Append({255, 60, 20, 255});
	}
	for (int32 Index = 0; Index < 6; ++Index)
	{
		// All six faces carry the same texels, so the result does not depend on how the cube is
		// oriented.
		ASSERT_TRUE(Cube->SetFaceData(ECubeFace(Index), Face));
	}
	ASkyLight* Sky = Harness.GetWorld()->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	Sky->GetLightComponent()->SetSourceType(SLS_SpecifiedCubemap);
	Sky->GetLightComponent()->SetCubemap(Cube);
	Sky->GetLightComponent()->SetIntensity(1.0f);
	// Settings.Background is still grey for this second render, so a blue corner means that the
	// sky's cube took its place.
	Render();
	const FLinearColor Background = Mean(0, 0, 3, 3);
	EXPECT_GT(Background.B, 0.9f) << "the cube is the background";
	EXPECT_LT(Background.R, Background.B * 0.1f);
	const FLinearColor Lit = Mean(30, 16, 33, 19);
	EXPECT_GT(Lit.B, 0.2f) << "the sky lights the square";
	EXPECT_GT(Lit.B, Lit.R * 5.0f) << "in its own colour";
}

TEST_F(PathTracerTest, SameSeedGivesTheSamePixelsOnAnyNumberOfThreads)
{
	Square(FVector(600, 0, 0), 3000, White);
	Box(FVector(300, 0, 0), FVector3f(40, 40, 40), Material(FLinearColor(0.2f, 0.6f, 0.3f, 1.0f)));
	PointLight(FVector(200, -300, 100), FLinearColor(1, 0.8f, 0.6f), 30.0f);
	// Few samples leave the image noisy, which lets a different seed show up in the comparison.
	Settings.SamplesPerPixel = 3;
	struct FRun
	{
		uint32 Seed;
		int32 Threads;
		int32 TileSize;
	};
	// The first two runs share a seed but differ in both thread count and tile size; the third
	// differs from them in its seed.
	const FRun Runs[] = {{7, 1, 32}, {7, 4, 8}, {8, 4, 32}};
	TArray<TArray<FLinearColor>> Images;
	for (const FRun& Run : Runs)
	{
		Settings.Seed = Run.Seed;
		Settings.ThreadCount = Run.Threads;
		Settings.TileSize = Run.TileSize;
		Render();
		// Stores a copy, because the next Render overwrites Linear. The linear values are compared
		// rather than the 8-bit ones, whose rounding could hide a small difference.
		Images.Add(Linear);
	}
	EXPECT_TRUE(Images[0] == Images[1]) << "threads and tiles change nothing";
	EXPECT_FALSE(Images[0] == Images[2]) << "another seed draws other samples";
}

TEST_F(PathTracerTest, LitRoomMatchesItsReferenceImage)
{
	Square(FVector(600, 0, 0), 3000, White);
	ARendererTestSquareActor* Floor = Square(FVector(300, 0, -150), 3000, Material(FLinearColor(0.6f, 0.5f, 0.4f, 1.0f)));
	Floor->SetActorRotation(FRotator(90, 0, 0));
	// The box's underside is at -110 - 40 = -150, the height of the floor, so it stands on it.
	Box(FVector(350, 60, -110), FVector3f(40, 40, 40), Material(FLinearColor(0.1f, 0.3f, 0.8f, 1.0f)));
	Sun(FRotator(-40, 20, 0), 6.0f);
	PointLight(FVector(250, -200, 50), FLinearColor(1, 0.3f, 0.2f), 25.0f);
	Settings.SamplesPerPixel = 16;
	// With the seed fixed the noise is the same from run to run, so the comparison with the stored
	// image does not have to allow for it.
	Settings.Seed = 1234;
	Settings.bPostProcess = true;
	Render();
	ExpectMatchesReference(TEXT("PathTracer_LitRoom"), Pixels, FIntPoint(Width, Height), 12);
}

TEST_F(PathTracerTest, ProgressRisesWithEveryPassAndCancelKeepsTheImageIncomplete)
{
	Square(FVector(600, 0, 0), 3000, White);
	Settings.SamplesPerPixel = 4;
	ASSERT_TRUE(Tracer.Begin(Harness.GetWorld(), View, Settings));
	EXPECT_EQ(Tracer.GetProgress(), 0.0f);
	EXPECT_FALSE(Tracer.GetPixels(Pixels)) << "no image before the first pass";
	float Last = 0.0f;
	for (int32 Pass = 1; Pass <= 2; ++Pass)
	{
		ASSERT_TRUE(Tracer.RenderPass());
		// A pass adds one sample to each pixel, so the progress is the passes made over
		// SamplesPerPixel: 1 / 4 = 0.25, then 2 / 4 = 0.5.
		EXPECT_NEAR(Tracer.GetProgress(), Pass / 4.0f, 1e-6f);
		EXPECT_GT(Tracer.GetProgress(), Last);
		Last = Tracer.GetProgress();
	}
	Tracer.Cancel();
	// After Cancel no further pass is made, and the count and the image stay at the two passes
	// finished before.
	EXPECT_FALSE(Tracer.RenderPass());
	EXPECT_FALSE(Tracer.IsComplete());
	EXPECT_EQ(Tracer.GetCompletedPasses(), 2);
	EXPECT_TRUE(Tracer.GetPixels(Pixels)) << "the passes made stay readable";

	// On its own thread the render runs to the end.
	ASSERT_TRUE(Tracer.Begin(Harness.GetWorld(), View, Settings));
	// Begin must come first, as it takes the scene and the settings; StartAsync then makes the
	// passes and Wait blocks until they are done.
	Tracer.StartAsync();
	Tracer.Wait();
	EXPECT_TRUE(Tracer.IsComplete());
	EXPECT_FALSE(Tracer.IsRunning());
	EXPECT_FLOAT_EQ(Tracer.GetProgress(), 1.0f);

	FPathTracer Empty;
	EXPECT_FALSE(Empty.Begin(nullptr, View, Settings)) << "no world, nothing to render";
	// One zero side is enough for Begin to refuse, even with a valid world.
	Settings.Size = FIntPoint(0, 36);
	EXPECT_FALSE(Empty.Begin(Harness.GetWorld(), View, Settings));
}

TEST_F(PathTracerTest, SceneIsCopiedAtTheStart)
{
	ARendererTestSquareActor* Wall = Square(FVector(600, 0, 0), 3000, White);
	Sun(FRotator::ZeroRotator);
	Settings.SamplesPerPixel = 2;
	// The passes are driven by hand because Render would call Begin again after the wall is gone
	// and so take an empty scene.
	ASSERT_TRUE(Tracer.Begin(Harness.GetWorld(), View, Settings));
	Wall->Destroy();
	// A frame passes before the first ray is traced, so the world has had its chance to finish
	// removing the wall.
	Harness.TickFrames(1);
	while (Tracer.RenderPass())
	{
	}
	Tracer.GetLinearPixels(Linear);
	EXPECT_GT(Mean(28, 14, 36, 22).R, 0.2f) << "the wall taken at the start is drawn";
}

TEST_F(PathTracerTest, CineCameraFramesFocusesAndConstrainsTheImage)
{
	// A lit wall with a dark square in front of it: its edges are sharp in focus and soft out of it.
	constexpr float FocalLength = 100.0f;
	constexpr float Side = 40.0f;
	Square(FVector(1000, 0, 0), 5000, White);
	Square(FVector(400, 0, 0), Side, Material(FLinearColor(0.02f, 0.02f, 0.02f, 1.0f)));
	// The sun shines along the view, so the small square's shadow falls on the wall right behind
	// it, where the square hides it from the camera.
	Sun(FRotator::ZeroRotator);
	ACineCameraActor* CameraActor = Harness.GetWorld()->SpawnActor<ACineCameraActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	UCineCameraComponent* Camera = CameraActor->GetCineCameraComponent();
	Camera->SetCurrentFocalLength(FocalLength);
	Camera->SetCurrentAperture(1.2f);
	Camera->bConstrainAspectRatio = false;
	Settings.SamplesPerPixel = 16;

	// Read from the left edge of the current image, which shows the wall. It is a function so that
	// its value follows the latest render.
	const auto WallBrightness = [this]()
	{ return Mean(1, 17, 2, 18).R; };
	// Columns of the middle row between the dark square and the wall.
	const auto Blurred = [&]()
	{
		int32 Count = 0;
		for (int32 X = 0; X < Width; ++X)
		{
			const float Value = Linear[17 * Width + X].R;
			// A column counts as blurred between 15 % and 85 % of the wall's brightness; the dark
			// square lies below that band and the clear wall above it.
			Count += Value > WallBrightness() * 0.15f && Value < WallBrightness() * 0.85f;
		}
		return Count;
	};
	struct FCase
	{
		ECameraFocusMethod Method;
		float FocusDistance;
		int32 MinBlurred;
		int32 MaxBlurred;
	};
	// Out of focus at f/1.2 the 10 cm aperture blurs each edge over several of the 1.6 cm pixels at 400 cm.
	const FCase Cases[] = {{ECameraFocusMethod::Disable, 0.0f, 0, 2}, {ECameraFocusMethod::Manual, 400.0f, 0, 2}, {ECameraFocusMethod::Manual, 5000.0f, 5, Width}};
	for (const FCase& Case : Cases)
	{
		FCameraFocusSettings Focus;
		Focus.FocusMethod = Case.Method;
		Focus.ManualFocusDistance = Case.FocusDistance;
		Camera->SetFocusSettings(Focus);
		// Writes the camera's lens and focus into View, which Render reads, so it has to be called
		// again after a change to the camera.
		Camera->GetCameraView(0.0f, View);
		Render();
		const int32 Count = Blurred();
		EXPECT_GE(Count, Case.MinBlurred) << "focus at " << Case.FocusDistance;
		EXPECT_LE(Count, Case.MaxBlurred) << "focus at " << Case.FocusDistance;
		// The width is measured only without blur, where half the wall's brightness marks the
		// geometric edge. With pixels of 1.6 cm at the square's distance its 40 cm come to 25
		// columns.
		if (Case.Method == ECameraFocusMethod::Disable)
		{
			// The lens on its filmback: the square spans Width * Side / (400 * sensor width / focal length) columns.
			const double Expected = Width * Side / (400.0 * Camera->GetFilmback().SensorWidth / FocalLength);
			int32 Dark = 0;
			for (int32 X = 0; X < Width; ++X)
			{
				Dark += Linear[17 * Width + X].R < WallBrightness() * 0.5f;
			}
			EXPECT_NEAR(Dark, Expected, 1.5);
		}
	}

	// A square camera constrained into a wide image: black bars left and right.
	Camera->bConstrainAspectRatio = true;
	Camera->AspectRatio = 1.0f;
	FCameraFocusSettings Focus;
	Focus.FocusMethod = ECameraFocusMethod::Disable;
	Camera->SetFocusSettings(Focus);
	Camera->GetCameraView(0.0f, View);
	Render();
	// A square picture in 64 by 36 pixels is 36 columns wide: it covers columns 14 to 49, and the
	// bars take 0 to 13 and 50 to 63. They must be exactly black, with no light at all.
	EXPECT_EQ(Mean(0, 0, 13, Height - 1).R, 0.0f);
	EXPECT_EQ(Mean(50, 0, Width - 1, Height - 1).R, 0.0f);
	EXPECT_GT(Mean(14, 0, 16, 3).R, 0.2f) << "the camera's square starts at column (64 - 36) / 2";
}

TEST_F(PathTracerTest, MaterialsShapeTheLight)
{
	Square(FVector(600, 0, 0), 3000, White);
	Sun(FRotator::ZeroRotator);
	// Left half of the texture red, right half green; half a repeat of offset swaps the halves.
	TArray<uint8> Bytes;
	for (int32 Texel = 0; Texel < 4 * 4; ++Texel)
	{
		// The bytes are in blue, green, red, alpha order, so the first set is red and the second
		// green.
		Bytes.Append(Texel % 4 < 2 ? TArray<uint8>{0, 0, 255, 255} : TArray<uint8>{0, 255, 0, 255});
	}
	UTexture2D* Texture = UTexture2D::CreateTransient(4, 4, PF_B8G8R8A8, NAME_None, Bytes);
	ASSERT_NE(Texture, nullptr);
	UMaterial* Glass = Material(FLinearColor(0, 0, 1, 1));
	Glass->BlendMode = BLEND_Translucent;
	Glass->DeclareScalarParameter(TEXT("opacity"), 0.5f);
	// The glass spans about columns 37 to 59 and the textured panel below about 5 to 27, so the
	// two do not overlap on screen.
	Box(FVector(300, 150, 0), FVector3f(1, 100, 100), Glass);
	Settings.SamplesPerPixel = 16;

	for (const float Offset : {0.0f, 0.5f})
	{
		UMaterial* Textured = Material(FLinearColor::White);
		Textured->DeclareTextureParameter(TEXT("baseColorTexture"), Texture);
		Textured->DeclareVectorParameter(TEXT("baseColorOffset"), FLinearColor(Offset, 0, 0, 0));
		AActor* Panel = Box(FVector(300, -150, 0), FVector3f(1, 100, 100), Textured);
		Render();
		// The face toward the camera runs U along +Y, to the right on screen.
		const FLinearColor Left = Mean(7, 16, 9, 19);
		const FLinearColor Right = Mean(20, 16, 22, 19);
		// With no offset the left half is red and the right half green; with half a repeat both
		// turn round, so one flag gives the expected answer to both checks.
		const bool bLeftRed = Offset == 0.0f;
		EXPECT_EQ(Left.R > Left.G * 4.0f, bLeftRed) << "offset " << Offset;
		EXPECT_EQ(Right.G > Right.R * 4.0f, bLeftRed) << "offset " << Offset;
		// The next round puts its panel in the same place, so this one has to go first.
		Panel->Destroy();
	}
	const FLinearColor Through = Mean(45, 16, 47, 19);
	EXPECT_GT(Through.B, 0.1f) << "half-opaque glass shows its colour";
	// The glass is pure blue, so red in this block can only come from behind it.
	EXPECT_GT(Through.R, 0.05f) << "and the white wall behind it";
}

TEST_F(PathTracerTest, LightsReachWhereTheirShapeRangeAndColourAllow)
{
	Square(FVector(600, 0, 0), 3000, White);
	// Without bounces only direct light counts; light scattered between surfaces would blur the
	// line between lit and unlit.
	Settings.MaxBounces = 0;
	struct FCase
	{
		const char* What;
		// A function rather than a light, so that the lights come into the world one at a time in
		// the loop and not all together when the table is built.
		TFunction<ULightComponent*()> Spawn;
		/** The wall at the centre and 190 cm to the right of it. */
		bool bCentreLit;
		bool bSideLit;
	};
	UWorld* World = Harness.GetWorld();
	const FCase Cases[] = {
		{"narrow spot towards the wall",
		 [World]()
		 {
			 USpotLightComponent* Spot = World->SpawnActor<ASpotLight>(FVector(300, 0, 0), FRotator::ZeroRotator)->GetSpotLightComponent();
			 // From 300 cm away a 10 degree cone lights a circle of 300 * tan(10) = 53 cm radius
			 // on the wall, well short of the side point.
			 Spot->SetOuterConeAngle(10.0f);
			 Spot->SetInnerConeAngle(5.0f);
			 Spot->SetIntensity(20.0f);
			 Spot->SetAttenuationRadius(3000.0f);
			 return Spot;
		 },
		 true, false},
		{"point light out of range",
		 [World]()
		 {
			 UPointLightComponent* Point = World->SpawnActor<APointLight>(FVector(300, 0, 0), FRotator::ZeroRotator)->GetPointLightComponent();
			 Point->SetIntensity(20.0f);
			 // The wall is 300 cm away, beyond this range of 250 cm, so even the nearest point
			 // stays dark.
			 Point->SetAttenuationRadius(250.0f);
			 return Point;
		 },
		 false, false},
		{"rect light facing the wall",
		 [World]()
		 {
			 URectLightComponent* Rect = World->SpawnActor<ARectLight>(FVector(300, 0, 0), FRotator::ZeroRotator)->GetRectLightComponent();
			 Rect->SetIntensity(20.0f);
			 Rect->SetAttenuationRadius(3000.0f);
			 return Rect;
		 },
		 true, true},
		{"rect light facing away",
		 [World]()
		 {
			 // Turned round, the light faces the camera from in front of the wall's centre.
			 // Expecting that block to be dark also means that the light's own surface is not
			 // seen.
			 URectLightComponent* Rect = World->SpawnActor<ARectLight>(FVector(300, 0, 0), FRotator(0, 180, 0))->GetRectLightComponent();
			 Rect->SetIntensity(20.0f);
			 Rect->SetAttenuationRadius(3000.0f);
			 return Rect;
		 },
		 false, false},
	};
	for (const FCase& Case : Cases)
	{
		ULightComponent* Light = Case.Spawn();
		Render();
		EXPECT_EQ(Mean(31, 17, 32, 18).R > 0.05f, Case.bCentreLit) << Case.What;
		EXPECT_EQ(Mean(42, 17, 43, 18).R > 0.05f, Case.bSideLit) << Case.What;
		// Removes the whole actor, so the next case is lit by its own light alone.
		Light->GetOwner()->Destroy();
	}

	// A warm colour temperature turns white light orange.
	UPointLightComponent* Warm = PointLight(FVector(300, 0, 0), FLinearColor::White, 20.0f);
	Warm->SetTemperature(2500.0f);
	Warm->SetUseTemperature(true);
	Render();
	const FLinearColor Lit = Mean(30, 16, 33, 19);
	EXPECT_GT(Lit.R, Lit.B * 2.0f);
}

TEST_F(PathTracerTest, ViewExposureBrightensTheDisplayedImage)
{
	Square(FVector(600, 0, 0), 3000, White);
	// A weak sun leaves room upwards: the wall's 0.16 becomes 0.64 at two stops, a factor of four,
	// and is not yet clipped at white.
	Sun(FRotator::ZeroRotator, 2.0f);
	Settings.bPostProcess = true;
	Render();
	const uint8 Plain = Pixels[18 * Width + 32].R;
	View.PostProcessBlendWeight = 1.0f;
	// The bias counts only with its override flag set and a blend weight above zero, so all three
	// are set together.
	View.PostProcessSettings.bOverride_AutoExposureBias = 1;
	View.PostProcessSettings.AutoExposureBias = FPostProcessSettings().AutoExposureBias + 2.0f;
	Render();
	const uint8 Brighter = Pixels[18 * Width + 32].R;
	EXPECT_GT(Brighter, Plain + 30) << "two stops of exposure";
	Settings.bPostProcess = false;
	Render();
	EXPECT_NEAR(Linear[18 * Width + 32].R, 0.8f * 0.2f, 0.03f) << "the scene's light itself is unchanged: albedo times the sun's 2 lux / 10";
}

TEST_F(PathTracerTest, NormalMapTiltsTheShadingAlongTheTextureAxes)
{
	// The sun comes from the left (-Y) at 45 degrees onto a face whose texture U runs to the right (+Y).
	Sun(FRotator(0, 45, 0));
	// Direct light only, so the brightness follows the angle between the shading normal and the
	// sun.
	Settings.MaxBounces = 0;
	const auto Brightness = [this](uint8 Red)
	{
		TArray<uint8> Bytes;
		for (int32 Texel = 0; Texel < 4; ++Texel)
		{
			// In blue, green, red, alpha order a byte b stands for b / 255 * 2 - 1: blue 217 gives
			// 0.7 outwards, green 128 about 0, and red 38 or 217 gives -0.7 or 0.7 along U. The
			// normal thus tilts 45 degrees to one side.
			Bytes.Append({217, 128, Red, 255});
		}
		UTexture2D* Texture = UTexture2D::CreateTransient(2, 2, PF_B8G8R8A8, NAME_None, Bytes);
		UMaterial* Bumpy = Material(FLinearColor::White);
		Bumpy->DeclareTextureParameter(TEXT("normalTexture"), Texture);
		AActor* Panel = Box(FVector(300, 0, 0), FVector3f(1, 100, 100), Bumpy);
		Render();
		// The panel must be gone before the next call puts another there. Mean still works
		// afterwards, as it reads the stored image.
		Panel->Destroy();
		return Mean(28, 14, 35, 21).R;
	};
	UMaterial* Flat = Material(FLinearColor::White);
	AActor* Plain = Box(FVector(300, 0, 0), FVector3f(1, 100, 100), Flat);
	Render();
	const float Unmapped = Mean(28, 14, 35, 21).R;
	Plain->Destroy();
	EXPECT_GT(Unmapped, 0.3f);
	// The plain face meets the sun at 45 degrees, cosine 0.71. Tilted towards it the cosine is 1,
	// about 1.4 times as bright; tilted away it is 0, so hardly any light is left.
	EXPECT_GT(Brightness(38), Unmapped * 1.2f) << "turned towards the sun (-U)";
	EXPECT_LT(Brightness(217), Unmapped * 0.2f) << "turned away from it (+U)";
}
