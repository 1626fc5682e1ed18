/*
 * Checks what a camera position tile stores and sets up when it captures the current camera: the
 * thumbnail's size, the capture actor, lens, focus and ambiance, and the moments at which the
 * scene is captured. A test arranges the camera through the fixture and then adds a tile that has
 * captured it, or calls CaptureCameraPosition itself. For timing, the harness moves the clock on
 * and CapturesOf gives the number of captures so far.
 */
#include "CameraPositionTestFixture.h"

#include "Actors/Ambiance/AmbianceSaveData.h"
#include "Actors/SceneCaptureActor.h"
#include "CameraPositionTestTypes.h"
#include "CineCameraComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/SizeBox.h"
#include "Engine/TextureRenderTarget2D.h"
#include "GUI/Panels/CameraPositions/GUICameraPosition.h"
#include "GameFramework/SpringArmComponent.h"

#include <limits>

TEST_F(FCameraPositionTest, TheThumbnailHasTheCameraRatioWithALongSideOf1024)
{
	struct FRatioCase
	{
		const char* Name;
		float AspectRatio;
		FIntPoint Size;
	};
	const FRatioCase Cases[] = {
		{"16:9", 16.0f / 9.0f, FIntPoint(1024, 576)},
		{"9:16", 9.0f / 16.0f, FIntPoint(576, 1024)},
		{"1:1", 1.0f, FIntPoint(1024, 1024)},
		{"4:3", 4.0f / 3.0f, FIntPoint(1024, 768)},
		{"3:4", 0.75f, FIntPoint(768, 1024)},
	};
	for (const FRatioCase& Case : Cases)
	{
		SetCameraAspectRatio(Case.AspectRatio);
		UGUICameraPosition* Tile = AddCapturedTile();
		ASSERT_NE(Tile, nullptr) << Case.Name;
		UTextureRenderTarget2D* Target = Tile->RenderTarget;
		ASSERT_NE(Target, nullptr) << Case.Name;
		// The longer side is fixed at 1024 and the shorter follows from the ratio: 16:9 gives 1024
		// x 9 / 16 = 576, and 9:16 swaps the two.
		EXPECT_EQ(FIntPoint(Target->SizeX, Target->SizeY), Case.Size) << Case.Name;
		EXPECT_EQ(Target->RenderTargetFormat, RTF_RGBA8_SRGB) << Case.Name;
		EXPECT_TRUE(Target->IsSRGB()) << Case.Name;
		ASSERT_NE(Tile->CameraActor, nullptr) << Case.Name;
		// The capture has to write to the very target that the preview shows, or the tile would
		// display a picture that is not updated.
		EXPECT_EQ(Tile->CameraActor->SceneCapture->TextureTarget, Target) << Case.Name;
		ASSERT_NE(Tile->CameraButtonSizeBox, nullptr);
		EXPECT_EQ(Tile->CameraButtonSizeBox->WidthOverride, float(Case.Size.X)) << Case.Name;
		EXPECT_EQ(Tile->CameraButtonSizeBox->HeightOverride, float(Case.Size.Y)) << Case.Name;
		EXPECT_EQ(PreviewTexture(Tile), Target) << Case.Name << ": the preview shows the render target";
	}
}

TEST_F(FCameraPositionTest, ThumbnailSizesRoundHalvesUpAndStayAtLeastOnePixel)
{
	struct FSizeCase
	{
		float AspectRatio;
		int32 LongSide;
		FIntPoint Size;
	};
	// 5 / 2 = 2.5 becomes 3, 1024 / 1.5 = 682.67 becomes 683 and 1024 x 0.7 = 716.8 becomes 717.
	// At 10000 the short side would round to 0, so it is raised to 1. NaN needs a case of its own
	// because each ordered comparison with it is false, so a test for ratio <= 0 does not catch
	// it.
	const FSizeCase Cases[] = {
		{2.0f, 5, FIntPoint(5, 3)},
		{0.5f, 5, FIntPoint(3, 5)},
		{1.5f, 1024, FIntPoint(1024, 683)},
		{0.7f, 1024, FIntPoint(717, 1024)},
		{10000.0f, 1024, FIntPoint(1024, 1)},
		{0.0001f, 1024, FIntPoint(1, 1024)},
		// A camera without a usable ratio gets a square thumbnail.
		{0.0f, 1024, FIntPoint(1024, 1024)},
		{-2.0f, 1024, FIntPoint(1024, 1024)},
		{std::numeric_limits<float>::quiet_NaN(), 1024, FIntPoint(1024, 1024)},
	};
	for (const FSizeCase& Case : Cases)
	{
		EXPECT_EQ(UGUICameraPosition::GetThumbnailSize(Case.AspectRatio, Case.LongSide), Case.Size) << Case.AspectRatio << " at " << Case.LongSide;
	}
}

TEST_F(FCameraPositionTest, CapturingTakesPlaceLensFocusAndAmbianceFromTheCameraWithoutAToolbar)
{
	PlaceCamera(FVector(100.0, 200.0, 300.0), FRotator(-20.0, 45.0, 0.0));
	Camera()->SetCurrentAperture(5.6f);
	Camera()->SetCurrentFocalLength(50.0f);
	FCameraFocusSettings Focus;
	Focus.ManualFocusDistance = 350.0f;
	Camera()->SetFocusSettings(Focus);
	Camera()->SetConstraintAspectRatio(false);
	Camera()->PostProcessSettings.bOverride_AutoExposureBias = 1;
	Camera()->PostProcessSettings.AutoExposureBias = 2.5f;
	Ambiance->Current.TimeOfDay = 900.0f;

	UGUICameraPosition* Tile = AddCapturedTile();
	ASSERT_NE(Tile, nullptr);
	ASSERT_NE(Tile->CameraActor, nullptr);
	const ASceneCaptureActor* Actor = Tile->CameraActor;
	EXPECT_TRUE(Actor->GetActorLocation().Equals(Camera()->GetComponentLocation(), 0.01));
	EXPECT_TRUE(Actor->GetActorRotation().Equals(Camera()->GetComponentRotation(), 0.01));
	// An arm with no length and no rotation leaves the capture at the actor's own place; any other
	// value would shift the view away from the camera's.
	EXPECT_EQ(Actor->SpringArm->TargetArmLength, 0.0f);
	EXPECT_EQ(Actor->SpringArm->GetRelativeRotation(), FRotator::ZeroRotator);
	EXPECT_FALSE(Actor->bConstrainAspectRatio) << "the actor takes the camera's constraint";

	EXPECT_NEAR(Tile->SavedAperture, 5.6f, 1e-4);
	EXPECT_NEAR(Tile->SavedFocalLength, 50.0f, 1e-4);
	EXPECT_EQ(Tile->SavedFocusSettings.FocusMethod, ECameraFocusMethod::Manual);
	EXPECT_NEAR(Tile->SavedFocusSettings.ManualFocusDistance, 350.0f, 1e-3);
	EXPECT_EQ(Tile->SavedAspectRatio, EAspectRatio::None) << "only the toolbar knows the chosen ratio";
	const FAmbianceSaveData* SavedAmbiance = Tile->SavedAmbianceData.GetPtr<FAmbianceSaveData>();
	ASSERT_NE(SavedAmbiance, nullptr);
	EXPECT_EQ(SavedAmbiance->TimeOfDay, 900.0f);

	const USceneCaptureComponent2D* Capture = Actor->SceneCapture;
	EXPECT_EQ(Capture->FOVAngle, Camera()->GetFieldOfView());
	EXPECT_EQ(Capture->CaptureSource, SCS_FinalColorLDR);
	// Continuous capture is off, so the scene is drawn only when the tile asks for it.
	EXPECT_FALSE(Capture->bCaptureEveryFrame);
	const FPostProcessSettings& Settings = Capture->PostProcessSettings;
	// Unreal uses a post-process value only when its override flag is set, so flag and value are
	// checked together.
	EXPECT_TRUE(Settings.bOverride_AutoExposureBias && Settings.AutoExposureBias == 2.5f) << "the camera's own settings are copied";
	EXPECT_TRUE(Settings.bOverride_AutoExposureMethod && Settings.AutoExposureMethod == AEM_Histogram);
	EXPECT_TRUE(Settings.bOverride_AutoExposureMinBrightness && Settings.AutoExposureMinBrightness == 0.03f);
	EXPECT_TRUE(Settings.bOverride_AutoExposureMaxBrightness && Settings.AutoExposureMaxBrightness == 8.0f);
	// Such high speeds let the exposure adapt almost at once, which matters when the scene is
	// captured only twice.
	EXPECT_TRUE(Settings.bOverride_AutoExposureSpeedUp && Settings.AutoExposureSpeedUp == 10000.0f);
	EXPECT_TRUE(Settings.bOverride_AutoExposureSpeedDown && Settings.AutoExposureSpeedDown == 10000.0f);
}

TEST_F(FCameraPositionTest, TheSceneIsCapturedAtOnceAndOnceMoreHalfASecondLater)
{
	UGUICameraPosition* Tile = AddTile();
	ASSERT_NE(Tile, nullptr);
	Tile->CaptureCameraPosition();
	EXPECT_EQ(CapturesOf(Tile), 1);
	// The checks lie on both sides of the half second: 0.4 s is too early for the second capture
	// and 0.6 s is past it.
	Harness->AdvanceSeconds(0.4);
	EXPECT_EQ(CapturesOf(Tile), 1);
	Harness->AdvanceSeconds(0.2);
	EXPECT_EQ(CapturesOf(Tile), 2);
	Harness->AdvanceSeconds(2.0);
	EXPECT_EQ(CapturesOf(Tile), 2) << "the capture does not run by itself";
}

TEST_F(FCameraPositionTest, ARecaptureReplacesTheCaptureActorAndRestartsTheSecondCapture)
{
	PlaceCamera(FVector(0.0, 0.0, 150.0), FRotator(-30.0, 0.0, 0.0));
	UGUICameraPosition* Tile = AddCapturedTile();
	ASSERT_NE(Tile, nullptr);
	// The weak pointer lets the test ask about the old actor after the recapture, whether it has
	// been collected or is only marked as being destroyed.
	const TWeakObjectPtr<ASceneCaptureActor> First = Tile->CameraActor.Get();
	Harness->AdvanceSeconds(0.3);

	PlaceCamera(FVector(500.0, -200.0, 170.0), FRotator(-10.0, 90.0, 0.0));
	Tile->CaptureCameraPosition();
	EXPECT_TRUE(!First.IsValid() || First->IsActorBeingDestroyed()) << "the old actor goes";
	ASSERT_NE(Tile->CameraActor, nullptr);
	EXPECT_NE(Tile->CameraActor.Get(), First.Get());
	EXPECT_TRUE(Tile->CameraActor->GetActorLocation().Equals(FVector(500.0, -200.0, 170.0), 0.01));
	EXPECT_EQ(LiveCaptureActors(), 1);

	// The first capture's timer would have fired 0.2 s after the recapture.
	Harness->AdvanceSeconds(0.3);
	// 0.3 s after the recapture, a surviving first timer would already have fired and made this 2.
	EXPECT_EQ(CapturesOf(Tile), 1);
	Harness->AdvanceSeconds(0.25);
	// The new delay runs from the recapture: 0.3 + 0.25 = 0.55 s is past its half second.
	EXPECT_EQ(CapturesOf(Tile), 2);
}
