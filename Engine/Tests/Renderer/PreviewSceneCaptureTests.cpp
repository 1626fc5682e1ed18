// Scene captures of a preview scene drawn off screen: the colour and the scene depth that thumbnails are cut out
// with, on OpenGL and on the software renderer alike.

#include "Components/SceneCaptureComponent2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "EngineTestHarness.h"
#include "PreviewScene.h"
#include "RendererTestScene.h"
#include "RendererTestTypes.h"
#include "TextureResource.h"
#include "UObject/StrongObjectPtr.h"
#include "ViewportFrameRenderer.h"

#include <gtest/gtest.h>

namespace
{
// Makes a square target whose contents stay linear. The resource is created at once, so it can be
// drawn to and read back without waiting for a frame.
UTextureRenderTarget2D* MakeTarget(int32 Size, EPixelFormat Format)
{
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	Target->ClearColor = FLinearColor(0, 0, 0, 0);
	Target->InitCustomFormat(Size, Size, Format, false);
	Target->UpdateResourceImmediate(true);
	return Target;
}
} // namespace

// Runs the same preview scene through both renderers, captures it into a float target and an 8-bit
// one, and compares the centre pixel, which the square covers, with a corner pixel that sees
// nothing.
TEST(PreviewSceneCapture, ColourAndSceneDepthOfAPreviewWorldOnEitherRenderer)
{
	FEngineTestHarness Harness(EmptyWorld());
	ASSERT_TRUE(Harness.IsReady());
	FViewportFrameRenderer::RegisterEngineHooks();
	for (bool bSoftware : {false, true})
	{
		SCOPED_TRACE(bSoftware ? "software renderer" : "renderer in use");
		// Set before the scene is built, so all that is drawn in this round uses the chosen
		// renderer.
		FViewportFrameRenderer::SetForceSoftwareRenderer(bSoftware);
		{
			FPreviewScene Scene(FPreviewScene::ConstructionValues().SetLightRotation(FRotator(0, 0, 0)).SetLightBrightness(10.0f));
			ASSERT_NE(Scene.GetWorld(), nullptr);
			ARendererTestSquareActor* Square = Scene.GetWorld()->SpawnActor<ARendererTestSquareActor>(FVector(300, 0, 0), FRotator::ZeroRotator);
			ASSERT_NE(Square, nullptr);
			// At 300 cm with a 60 degree view the square reaches 50 / (300 * tan(30)) * 32 = 9
			// pixels from the centre: pixel 32, 32 hits it and pixel 2, 2 does not.
			Square->Square->Side = 100;

			UTextureRenderTarget2D* DepthTarget = MakeTarget(64, PF_FloatRGBA);
			UTextureRenderTarget2D* ColorTarget = MakeTarget(64, PF_B8G8R8A8);
			// Nothing but these locals is sure to hold the targets through the frames below, so
			// strong references keep garbage collection away from them until the scope ends.
			TStrongObjectPtr<UTextureRenderTarget2D> KeepDepth(DepthTarget), KeepColor(ColorTarget);
			USceneCaptureComponent2D* DepthCapture = NewObject<USceneCaptureComponent2D>();
			DepthCapture->TextureTarget = DepthTarget;
			DepthCapture->CaptureSource = SCS_SceneColorSceneDepth;
			DepthCapture->FOVAngle = 60.0f;
			// With both automatic triggers off, the two frames ticked below must leave the capture
			// count at zero.
			DepthCapture->bCaptureEveryFrame = 0;
			DepthCapture->bCaptureOnMovement = 0;
			Scene.AddComponent(DepthCapture, FTransform::Identity);
			USceneCaptureComponent2D* ColorCapture = NewObject<USceneCaptureComponent2D>();
			ColorCapture->TextureTarget = ColorTarget;
			ColorCapture->CaptureSource = SCS_SceneColorHDR;
			ColorCapture->FOVAngle = 60.0f;
			ColorCapture->bCaptureEveryFrame = 0;
			ColorCapture->bCaptureOnMovement = 0;
			Scene.AddComponent(ColorCapture, FTransform::Identity);

			Harness.TickFrames(2);
			EXPECT_EQ(DepthCapture->GetCaptureCount(), 0) << "captures only when asked";
			DepthCapture->CaptureScene();
			ColorCapture->CaptureScene();

			TArray<FLinearColor> Depth;
			// The values are read as they are, without scaling to the 0 to 1 range or a gamma
			// curve; otherwise a depth of 300 would not come back as 300.
			FReadSurfaceDataFlags Flags(RCM_MinMax);
			Flags.SetLinearToGamma(false);
			ASSERT_TRUE(DepthTarget->GameThread_GetRenderTargetResource()->ReadLinearColorPixels(Depth, Flags));
			ASSERT_EQ(Depth.Num(), 64 * 64);
			EXPECT_NEAR(Depth[32 * 64 + 32].A, 300.0f, 1.0f) << "the scene depth in centimetres, in alpha";
			EXPECT_GT(Depth[2 * 64 + 2].A, 20000.0f) << "nothing hit at the corner";
			EXPECT_GT(Depth[32 * 64 + 32].R + Depth[32 * 64 + 32].G + Depth[32 * 64 + 32].B, 0.05f) << "with the lit colour beside it";

			TArray<FColor> Color;
			ASSERT_TRUE(ColorTarget->GameThread_GetRenderTargetResource()->ReadPixels(Color));
			ASSERT_EQ(Color.Num(), 64 * 64);
			// Alpha runs the other way round from opacity here: 0 where something was drawn and
			// 255 where only the background is.
			EXPECT_EQ(Color[32 * 64 + 32].A, 0) << "the square covers the centre: no inverse opacity";
			EXPECT_EQ(Color[2 * 64 + 2].A, 255) << "the corner shows only the background";
			EXPECT_GT(int32(Color[32 * 64 + 32].R) + Color[32 * 64 + 32].G + Color[32 * 64 + 32].B, 30);

			ASSERT_TRUE(Harness.GetWorld() != Scene.GetWorld());
		}
		// Runs after the inner scope, when the preview scene and the strong references are gone,
		// so this round's objects do not linger into the next.
		CollectGarbage(RF_NoFlags);
	}
	// The switch applies to the whole process, so it is put back for the tests that follow.
	FViewportFrameRenderer::SetForceSoftwareRenderer(false);
}
