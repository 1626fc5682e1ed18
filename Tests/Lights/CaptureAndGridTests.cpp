// The scene capture actor, the ground grid's collision, and a point light over the grid as the renderer draws it.

#include "Actors/BaseGridFloor.h"
#include "Actors/PointLightActor.h"
#include "Actors/SceneCaptureActor.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/HitResult.h"
#include "Engine/StaticMesh.h"
#include "Engine/TextureRenderTarget2D.h"
#include "GameFramework/SpringArmComponent.h"
#include "LightsTestFixture.h"
#include "OpenGLContext.h"
#include "OpenGLSceneRenderer.h"
#include "ReferenceImage.h"
#include "ViewportFrameRenderer.h"

TEST_F(FLightsTest, ANewCaptureActorHasItsCameraAtTheArmsRootAndCapturesOnlyWhenAsked)
{
	ASceneCaptureActor* Capture = Harness->GetWorld()->SpawnActor<ASceneCaptureActor>(FVector(100, 200, 150), FRotator(-20, 45, 0));
	ASSERT_NE(Capture, nullptr);
	ASSERT_TRUE(Capture->SpringArm && Capture->SceneCapture);
	EXPECT_TRUE(Capture->bConstrainAspectRatio);
	EXPECT_FALSE(Capture->SpringArm->bDoCollisionTest);
	EXPECT_FALSE(Capture->SpringArm->bUsePawnControlRotation);
	EXPECT_EQ(Capture->SceneCapture->CaptureSource, SCS_FinalColorLDR);
	// The camera sits exactly on the spawn point, so the arm adds no distance until a length is
	// set below.
	EXPECT_TRUE(Capture->SceneCapture->GetComponentLocation().Equals(FVector(100, 200, 150), 1e-3)) << Capture->SceneCapture->GetComponentLocation().ToString();
	EXPECT_TRUE(Capture->SceneCapture->GetComponentRotation().Equals(FRotator(-20, 45, 0), 1e-3));

	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	Target->InitAutoFormat(32, 32);
	Capture->SceneCapture->TextureTarget = Target;
	// Half a second of frames would raise the count if the component captured every frame or on
	// movement.
	Harness->AdvanceSeconds(0.5);
	EXPECT_EQ(Capture->SceneCapture->GetCaptureCount(), 0) << "no capture on its own";
	Capture->SceneCapture->CaptureScene();
	EXPECT_EQ(Capture->SceneCapture->GetCaptureCount(), 1);

	// A longer arm pulls the camera back along the arm.
	Capture->SpringArm->TargetArmLength = 300.0f;
	// The arm places its child during a tick, so the new length shows in the camera's location
	// only after a frame.
	Harness->Tick(1.0f / 60.0f);
	// The view direction is about (0.664, 0.664, -0.342). Going back 300 along it from (100, 200,
	// 150) gives about (-99.3, 0.7, 252.6), which is behind and above the root.
	const FVector Expected = FVector(100, 200, 150) - FRotator(-20, 45, 0).Vector() * 300.0;
	EXPECT_TRUE(Capture->SceneCapture->GetComponentLocation().Equals(Expected, 1e-2)) << Capture->SceneCapture->GetComponentLocation().ToString();
}

TEST_F(FLightsTest, ATraceOnAnyChannelStopsAtTheGridEvenWhenItIsHidden)
{
	ABaseGridFloor* Grid = Harness->FindActor<ABaseGridFloor>();
	ASSERT_NE(Grid, nullptr);
	ASSERT_NE(Grid->FloorMeshComponent->GetStaticMesh(), nullptr) << "the grid makes its mesh";
	EXPECT_EQ(Grid->FloorMeshComponent->GetCollisionProfileName(), ABaseGridFloor::GridCollisionProfile);
	EXPECT_EQ(Grid->FloorMeshComponent->GetCollisionObjectType(), ECC_GameTraceChannel5);
	// Both passes must give the same hits, because hiding an actor in game changes its drawing and
	// not its collision.
	for (bool bHidden : {false, true})
	{
		Grid->SetActorHiddenInGame(bHidden);
		// The collision channels are consecutive enum values, so the loop covers the engine's
		// channels as well as the project's up to the sixth. The trace is vertical and crosses z =
		// 0 halfway, away from the origin.
		for (int32 Channel = ECC_WorldStatic; Channel <= ECC_GameTraceChannel6; ++Channel)
		{
			FHitResult Hit;
			const bool bHit = Harness->GetWorld()->LineTraceSingleByChannel(Hit, FVector(1234, -567, 300), FVector(1234, -567, -300), ECollisionChannel(Channel));
			EXPECT_TRUE(bHit && Hit.GetActor() == Grid) << "channel " << Channel << (bHidden ? " hidden" : "");
			EXPECT_NEAR(Hit.Location.Z, 0.0, 1e-3) << "channel " << Channel;
		}
	}
	FHitResult Hit;
	// A query by object type ignores the channel responses, so it depends only on the type that
	// the grid's component carries.
	EXPECT_TRUE(Harness->GetWorld()->LineTraceSingleByObjectType(Hit, FVector(0, 0, 300), FVector(0, 0, -300), FCollisionObjectQueryParams(ECC_GameTraceChannel5)));
}

TEST_F(FLightsTest, APointLightAboveTheGridLightsTheFloorBelowIt)
{
	if (FViewportFrameRenderer::IsSoftwareRendererForced())
	{
		GTEST_SKIP() << "the software renderer is forced";
	}
	static FString Error;
	// The context is created on the first run and then kept for the life of the process, since
	// Release gives up the owning pointer. Error is static too, because it is filled only by that
	// one initialisation.
	static FOpenGLContext* Context = FOpenGLContext::CreateHeadless(Error).Release();
	ASSERT_TRUE(Context) << FStringToUTF8(Error);
	ASSERT_TRUE(Context->MakeCurrent());
	FOpenGLSceneRenderer Renderer;
	ASSERT_TRUE(Renderer.Initialize(&Error)) << FStringToUTF8(Error);

	APointLightActor* Light = SpawnLight<APointLightActor>(TEXT("Point"), FVector(0, 0, 200));
	ASSERT_NE(Light, nullptr);
	Light->SetLightIntensity(40.0f);
	Light->SetAttenuationRadius(600.0f);
	Light->SetLightColor(FLinearColor(FColor(255, 214, 170)));
	Harness->Tick(1.0f / 60.0f);

	FSceneRenderView View;
	View.Size = FIntPoint(96, 64);
	// Looking down 32 degrees from a height of 380, the view's centre meets the floor about 608
	// ahead, near x = 58. The spot under the light is therefore close to the middle of the
	// picture.
	View.View.Location = FVector(-550, 0, 380);
	View.View.Rotation = FRotator(-32, 0, 0);
	View.View.FOV = 70.0f;
	View.bPostProcess = true;
	TArray<FColor> Pixels;
	ASSERT_TRUE(Renderer.Render(Harness->GetWorld(), View));
	ASSERT_TRUE(Renderer.ReadPixels(Pixels));
	ExpectMatchesReference(TEXT("PointLightOverGrid"), Pixels, View.Size);

	// The grid under the light is lit; the grid far beside it is not.
	FMinimalViewInfo Projected = View.View;
	// The projection needs the picture's own ratio, 96 / 64 = 1.5, or the projected points would
	// not match the rendered pixels.
	Projected.AspectRatio = float(View.Size.X) / float(View.Size.Y);
	FVector2D Below, Beside;
	ASSERT_TRUE(Projected.ProjectWorldToScreen(FVector(0, 0, 0), FIntRect(0, 0, View.Size.X, View.Size.Y), Below));
	// This point is about 748 from the light, outside the attenuation radius of 600, while the
	// point below it is only 200 away.
	ASSERT_TRUE(Projected.ProjectWorldToScreen(FVector(600, 400, 0), FIntRect(0, 0, View.Size.X, View.Size.Y), Beside));
	auto Brightness = [&Pixels, &View](const FVector2D& At)
	{
		// Pixels are stored row by row, so (48.6, 30.2) reads index 30 * 96 + 48 = 2928. There is
		// no bounds check: both points must project into the picture.
		const FColor& Color = Pixels[int32(At.Y) * View.Size.X + int32(At.X)];
		return int32(Color.R) + Color.G + Color.B;
	};
	// The fixed 60 keeps two almost black pixels from passing on their ratio alone. With 10
	// beside, the pixel below must exceed 80 out of a possible 765.
	EXPECT_GT(Brightness(Below), 2 * Brightness(Beside) + 60) << Brightness(Below) << " below, " << Brightness(Beside) << " beside";
	// Renderer is destroyed when the test returns, and its OpenGL objects need their context to be
	// current at that moment.
	Context->MakeCurrent();
}
