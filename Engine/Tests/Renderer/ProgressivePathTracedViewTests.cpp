/*
 * Checks the viewport mode in which a path tracer refines the picture in the background while
 * frames go on. SetPathTracing sets the viewport's flag, Frame ticks the engine and draws, and the
 * single FProgressivePathTracedView starts, keeps, restarts or stops its tracer in response, with
 * a restart count to tell these apart. WaitForPasses blocks until the pass cap is reached, and
 * another Frame is then needed to see the finished image. DirectRender makes the expected picture
 * with a separate tracer. The view and its pass cap are shared by the whole process, so TearDown
 * resets them.
 */
#include "ProgressivePathTracedView.h"

#include "Camera/CameraActor.h"
#include "Components/PointLightComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/GameViewportClient.h"
#include "Engine/PointLight.h"
#include "Engine/World.h"
#include "HAL/IConsoleManager.h"
#include "Misc/Paths.h"
#include "EngineTestHarness.h"
#include "GameFramework/PlayerController.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "OpenGLContext.h"
#include "RendererTestScene.h"
#include "HAL/FileManager.h"
#include "ViewportFrameRenderer.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace
{
const FIntPoint ViewSize(48, 27);

/** Root-mean-square difference of two images of the same size, in 8-bit steps. */
double Difference(const TArray<FColor>& A, const TArray<FColor>& B)
{
	// Images that cannot be compared count as very far apart, so a check for likeness fails on
	// them. A check for a large difference needs images already known to match in size.
	if (A.Num() != B.Num() || A.Num() == 0)
	{
		return 1e9;
	}
	double Sum = 0.0;
	for (int32 Index = 0; Index < A.Num(); ++Index)
	{
		// Widened to signed integers so that a darker pixel gives a negative step rather than
		// wrapping round. Alpha is left out.
		for (const int32 Delta : {int32(A[Index].R) - B[Index].R, int32(A[Index].G) - B[Index].G, int32(A[Index].B) - B[Index].B})
		{
			Sum += double(Delta) * Delta;
		}
	}
	// The sum holds three channels per pixel, so an image that is off by 3 in each channel gives
	// exactly 3.
	return std::sqrt(Sum / (A.Num() * 3.0));
}

class ProgressivePathTracedViewTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(Harness.IsReady());
		FViewportFrameRenderer::RegisterEngineHooks();
		FProgressivePathTracedView::SetMaxPasses(8);
		GEngine->GameViewport->SetViewportSize(ViewSize);
		UWorld* World = Harness.GetWorld();
		// A room corner: a floor and a back wall lit by a lamp, a box on the floor, seen from a camera.
		Floor = Box(FVector3f(400, 400, 5), FVector(300, 0, -105), FLinearColor(0.7f, 0.7f, 0.7f, 1.0f));
		Box(FVector3f(5, 400, 300), FVector(600, 0, 100), FLinearColor(0.8f, 0.75f, 0.6f, 1.0f));
		// The crate's underside is at -60 - 40 = -100, which is also the floor's top, -105 + 5.
		Crate = Box(FVector3f(40, 40, 40), FVector(350, 60, -60), FLinearColor(0.2f, 0.4f, 0.8f, 1.0f));
		APointLight* LightActor = World->SpawnActor<APointLight>(FVector(250, -150, 120), FRotator::ZeroRotator);
		Lamp = LightActor->GetPointLightComponent();
		Lamp->SetIntensity(60.0f);
		Lamp->SetAttenuationRadius(3000.0f);
		Camera = World->SpawnActor<ACameraActor>(FVector(-50, 0, 40), FRotator(-10, 0, 0));
		World->GetFirstPlayerController()->SetViewTarget(Camera);
		// Made here, before any tracing, so that changing its colour later is a change of a
		// parameter and not of the material on the crate.
		CrateMaterial = Crate->CreateDynamicMaterialInstance(0);
	}

	void TearDown() override
	{
		// The view outlives the fixture, so its render has to stop before the harness and its
		// world are destroyed.
		FProgressivePathTracedView::Get().Stop();
		FProgressivePathTracedView::SetMaxPasses(64);
	}

	UStaticMeshComponent* Box(const FVector3f& Half, const FVector& Location, const FLinearColor& Color)
	{
		return SpawnStaticMesh(Harness.GetWorld(), MakeBoxMesh(Half, MakeColorMaterial(Color)), Location);
	}

	// Takes effect with the next frame drawn; setting the flag alone neither starts nor stops a
	// render.
	void SetPathTracing(bool bEnabled) { GEngine->GameViewport->EngineShowFlags.PathTracing = bEnabled; }

	/** One engine frame, then the viewport's frame as the window would show it. */
	TArray<FColor> Frame()
	{
		Harness.Tick(1.0f / 60.0f);
		TArray<FColor> Pixels;
		EXPECT_TRUE(FViewportFrameRenderer::RenderFrame(GEngine->GameViewport, FrameSize, nullptr, Pixels));
		return Pixels;
	}

	/** Waits for the view's render to reach its pass cap. */
	void WaitForPasses()
	{
		// There is a tracer only after a frame was drawn with the flag set, so a Frame must come
		// before this.
		FPathTracer* Tracer = FProgressivePathTracedView::Get().GetTracer();
		ASSERT_NE(Tracer, nullptr);
		Tracer->Wait();
		EXPECT_EQ(Tracer->GetCompletedPasses(), FProgressivePathTracedView::GetMaxPasses());
	}

	/** The same scene rendered by a tracer of its own, as the view renders it, with Passes passes. */
	TArray<FColor> DirectRender(int32 Passes)
	{
		FMinimalViewInfo View;
		// Uses the player's current view and the world as it stands, so it has to be called while
		// the scene is in the state to be compared.
		EXPECT_TRUE(FViewportFrameRenderer::GetPlayerView(GEngine->GameViewport, View));
		// Takes its settings from the view's own factory, so the two renders can agree closely.
		// The size is ViewSize whatever FrameSize says.
		FPathTracerSettings Settings = FProgressivePathTracedView::MakeSettings(ViewSize);
		Settings.SamplesPerPixel = Passes;
		FPathTracer Tracer;
		TArray<FColor> Pixels;
		EXPECT_TRUE(Tracer.Begin(Harness.GetWorld(), View, Settings));
		while (Tracer.RenderPass())
		{
		}
		EXPECT_TRUE(Tracer.GetPixels(Pixels));
		return Pixels;
	}

	FEngineTestHarness Harness{EmptyWorld()};
	/** The size the window draws its frames at. */
	FIntPoint FrameSize = ViewSize;
	UStaticMeshComponent* Floor = nullptr;
	UStaticMeshComponent* Crate = nullptr;
	UMaterialInstanceDynamic* CrateMaterial = nullptr;
	UPointLightComponent* Lamp = nullptr;
	ACameraActor* Camera = nullptr;
};
} // namespace

TEST_F(ProgressivePathTracedViewTest, FramesShowTheTracersImageOnceItsFirstPassIsDoneAndTheRasterisersUntilThen)
{
	FProgressivePathTracedView::SetMaxPasses(1);
	const TArray<FColor> Raster = Frame();
	const TArray<FColor> Traced = DirectRender(1);
	// Without a clear gap between the two pictures, the later checks could not tell which renderer
	// drew a frame.
	ASSERT_GT(Difference(Raster, Traced), 3.0) << "the two renderers should give tellably different pictures";

	const int32 Restarts = FProgressivePathTracedView::Get().GetRestartCount();
	SetPathTracing(true);
	const TArray<FColor> First = Frame();
	// The render runs on its own thread, so whether its first pass is done by now is a matter of
	// timing, and both pictures are right.
	EXPECT_TRUE(First == Raster || First == Traced) << "a frame shows either the rasteriser's picture or a finished pass, never a part of one";
	WaitForPasses();
	const TArray<FColor> Shown = Frame();
	EXPECT_LT(Difference(Shown, Traced), 1.0);
	EXPECT_EQ(FProgressivePathTracedView::Get().GetRestartCount(), Restarts + 1) << "frames of an unchanged scene keep the render";
}

TEST_F(ProgressivePathTracedViewTest, PassesAccumulateAndTheNoiseFalls)
{
	// Far more passes than the renders under test, so what differs from it is mostly their noise.
	const TArray<FColor> Reference = DirectRender(64);
	SetPathTracing(true);
	FProgressivePathTracedView::SetMaxPasses(1);
	Frame();
	WaitForPasses();
	const double NoiseAfterOne = Difference(Frame(), Reference);

	// A new render, stopped at eight passes.
	SetPathTracing(false);
	// The view notices the cleared flag only when it draws. Without this frame the finished
	// one-pass render would still be there when the flag is set again.
	Frame();
	FProgressivePathTracedView::SetMaxPasses(8);
	SetPathTracing(true);
	Frame();
	WaitForPasses();
	const TArray<FColor> AfterEight = Frame();
	const double NoiseAfterEight = Difference(AfterEight, Reference);
	EXPECT_GT(NoiseAfterOne, 1.0);
	// Random noise falls with the square root of the number of samples, so eight passes should
	// leave about 1 / 2.8 = 0.35 of it; 0.6 leaves a margin.
	EXPECT_LT(NoiseAfterEight, NoiseAfterOne * 0.6) << "one pass: " << NoiseAfterOne << ", eight: " << NoiseAfterEight;
	EXPECT_LT(Difference(AfterEight, DirectRender(8)), 1.0);
	EXPECT_FALSE(FProgressivePathTracedView::Get().GetTracer()->IsRunning()) << "the render stops at its pass cap";
}

TEST_F(ProgressivePathTracedViewTest, ChangesOfTheCameraOrTheSceneRestartTheRender)
{
	struct FChange
	{
		const char* What;
		std::function<void()> Apply;
	};
	// The changes are applied in this order and not undone, so a later one acts on a scene that
	// the earlier ones have already altered.
	const TArray<FChange> Changes = {
		{"camera moved", [this]()
		 { Camera->SetActorLocation(FVector(-30, 20, 40)); }},
		{"camera turned", [this]()
		 { Camera->SetActorRotation(FRotator(-12, 4, 0)); }},
		{"lens widened", [this]()
		 { Camera->GetCameraComponent()->SetFieldOfView(70.0f); }},
		{"box moved", [this]()
		 { Crate->SetWorldLocation(FVector(330, 40, -60)); }},
		{"box hidden", [this]()
		 { Crate->SetVisibility(false); }},
		{"floor colour", [this]()
		 { Floor->CreateDynamicMaterialInstance(0)->SetVectorParameterValue(TEXT("baseColorFactor"), FLinearColor(0.9f, 0.2f, 0.2f, 1.0f)); }},
		{"lamp dimmed", [this]()
		 { Lamp->SetIntensity(20.0f); }},
		{"lamp colour", [this]()
		 { Lamp->SetLightColor(FLinearColor(1.0f, 0.5f, 0.2f)); }},
		{"view resized", [this]()
		 { FrameSize = FIntPoint(40, 24); }},
	};
	SetPathTracing(true);
	Frame();
	WaitForPasses();
	for (const FChange& Change : Changes)
	{
		const int32 Restarts = FProgressivePathTracedView::Get().GetRestartCount();
		// A frame without a change must keep the render. It also stands between one camera change
		// and the next, so that they do not look like one continuous move, which would show the
		// rasteriser instead.
		Frame();
		EXPECT_EQ(FProgressivePathTracedView::Get().GetRestartCount(), Restarts) << "nothing changed before: " << Change.What;
		Change.Apply();
		Frame();
		EXPECT_EQ(FProgressivePathTracedView::Get().GetRestartCount(), Restarts + 1) << Change.What;
		WaitForPasses();
	}
	// After the last change the frame is the new view's picture, not the old one's.
	Frame();
	// Back to the size that DirectRender uses, or the two images could not be compared.
	FrameSize = ViewSize;
	CrateMaterial->SetVectorParameterValue(TEXT("baseColorFactor"), FLinearColor(0.1f, 0.8f, 0.1f, 1.0f));
	Frame();
	WaitForPasses();
	EXPECT_LT(Difference(Frame(), DirectRender(8)), 1.0);
}

TEST_F(ProgressivePathTracedViewTest, ClearingTheFlagReturnsToTheRasterisersImageAndStopsTheRender)
{
	const TArray<FColor> Raster = Frame();
	SetPathTracing(true);
	Frame();
	WaitForPasses();
	EXPECT_GT(Difference(Frame(), Raster), 3.0);
	SetPathTracing(false);
	// Exact equality, as the rasteriser has no random samples: the same scene must give the same
	// bytes.
	EXPECT_EQ(Frame(), Raster);
	EXPECT_EQ(FProgressivePathTracedView::Get().GetTracer(), nullptr);
}

TEST_F(ProgressivePathTracedViewTest, EndingTheWorldWithARenderInFlightStopsItCleanly)
{
	// Big enough and enough passes that the render is still running when the world ends.
	FProgressivePathTracedView::SetMaxPasses(4096);
	SetPathTracing(true);
	Frame();
	// Looked at only before the map changes; after that the view is asked for its tracer anew,
	// since this pointer may no longer be valid.
	FPathTracer* Tracer = FProgressivePathTracedView::Get().GetTracer();
	ASSERT_NE(Tracer, nullptr);
	EXPECT_TRUE(Tracer->IsRunning());
	ASSERT_TRUE(Harness.OpenMap(TEXT("Empty")));
	Harness.Tick(1.0f / 60.0f);
	EXPECT_EQ(FProgressivePathTracedView::Get().GetTracer(), nullptr) << "the end of the frame stops a render of a world that is gone";

	// The viewport going stops it too: frames without a viewport draw nothing and keep no render.
	Frame();
	ASSERT_NE(FProgressivePathTracedView::Get().GetTracer(), nullptr) << "the new world's view is rendered";
	TArray<FColor> Pixels;
	// Passing no viewport has to fail and, as the next line checks, also end the render that was
	// under way.
	EXPECT_FALSE(FViewportFrameRenderer::RenderFrame(nullptr, ViewSize, nullptr, Pixels));
	EXPECT_EQ(FProgressivePathTracedView::Get().GetTracer(), nullptr);
}

TEST_F(ProgressivePathTracedViewTest, TheWindowsOpenGLFrameShowsTheTracedImage)
{
	if (FViewportFrameRenderer::IsSoftwareRendererForced())
	{
		GTEST_SKIP() << "the software renderer is forced";
	}
	// A context of the test's own stands in for the window's, kept for the process as the window keeps its own.
	static FString Error;
	static FOpenGLContext* Window = FOpenGLContext::CreateHeadless(Error).Release();
	ASSERT_TRUE(Window) << FStringToUTF8(Error);
	FProgressivePathTracedView::SetMaxPasses(2);
	const TArray<FColor> Traced = DirectRender(2);
	SetPathTracing(true);
	// Advances the engine as Frame does, but the drawing is done below in the test's own context.
	Harness.Tick(1.0f / 60.0f);
	TArray<FColor> Pixels;
	ASSERT_TRUE(Window->MakeCurrent());
	// This first draw starts the render, and its pixels are not checked because no pass may be
	// finished yet; the draw after the wait is the one compared.
	ASSERT_TRUE(FViewportFrameRenderer::DrawFrameInCurrentContext(GEngine->GameViewport, ViewSize, nullptr, &Pixels));
	WaitForPasses();
	ASSERT_TRUE(FViewportFrameRenderer::DrawFrameInCurrentContext(GEngine->GameViewport, ViewSize, nullptr, &Pixels));
	EXPECT_LT(Difference(Pixels, Traced), 1.0);
	SetPathTracing(false);
	ASSERT_TRUE(FViewportFrameRenderer::DrawFrameInCurrentContext(GEngine->GameViewport, ViewSize, nullptr, &Pixels));
	EXPECT_GT(Difference(Pixels, Traced), 3.0) << "the rasteriser draws again";
	// Works on the context that is current, so it has to come while the window's context still is.
	FViewportFrameRenderer::ReleaseCurrentContextRenderer();
}

TEST_F(ProgressivePathTracedViewTest, AScreenshotOfAnotherSizeLeavesTheRenderAlone)
{
	SetPathTracing(true);
	Frame();
	const FPathTracer* Tracer = FProgressivePathTracedView::Get().GetTracer();
	const int32 Restarts = FProgressivePathTracedView::Get().GetRestartCount();
	const FString File = FPaths::Combine(Harness.GetSavedDir(), TEXT("Shots"), TEXT("traced.png"));
	// The shot is asked for at twice the viewport's size, a change that would restart the render
	// if it came from the window's own frame.
	ASSERT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(*FString::Printf(TEXT("HighResShot 2 filename=\"%s\""), *File)));
	// The command only files the request; the file is written in the course of this frame.
	Frame();
	EXPECT_TRUE(IFileManager::Get().FileExists(*File));
	EXPECT_EQ(FProgressivePathTracedView::Get().GetTracer(), Tracer);
	EXPECT_EQ(FProgressivePathTracedView::Get().GetRestartCount(), Restarts);
}

TEST_F(ProgressivePathTracedViewTest, AMovingCameraShowsTheRasteriserAndRestartsOnceItHoldsStill)
{
	// Taken from the camera's starting place, so a frame drawn during the move must differ from
	// it.
	const TArray<FColor> Raster = Frame();
	SetPathTracing(true);
	Frame();
	WaitForPasses();
	const int32 Restarts = FProgressivePathTracedView::Get().GetRestartCount();
	for (int32 Step = 1; Step <= 4; ++Step)
	{
		Camera->SetActorLocation(FVector(-50, Step * 5.0, 40));
		const TArray<FColor> Moving = Frame();
		// The first step may still look like a single change and start a new render. From the
		// second on, the camera is known to be moving and no tracer may be left.
		if (Step > 1)
		{
			EXPECT_EQ(FProgressivePathTracedView::Get().GetTracer(), nullptr) << "frame " << Step << " of the move";
			EXPECT_GT(Difference(Moving, Raster), 0.0) << "the rasteriser follows the camera";
		}
	}
	EXPECT_LE(FProgressivePathTracedView::Get().GetRestartCount(), Restarts + 1) << "the scene is not copied on every frame of a move";
	const int32 BeforeStill = FProgressivePathTracedView::Get().GetRestartCount();
	// The first frame with the camera where it was before counts as standing still, and exactly
	// one render starts there.
	Frame();
	EXPECT_EQ(FProgressivePathTracedView::Get().GetRestartCount(), BeforeStill + 1);
	WaitForPasses();
	EXPECT_LT(Difference(Frame(), DirectRender(8)), 1.0);
}
