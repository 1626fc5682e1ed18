/*
 * Checks when a scene capture runs, what view it hands to the renderer, and which components it
 * would draw. The renderer is a global hook: with none installed a capture fills its target with
 * the clear colour, and with one installed the hook receives the component, the target and the
 * view. Captures are counted on the component, which lets the tests tell immediate captures from
 * those made on a world tick. Show flags and the hidden and show-only lists are tested without
 * drawing.
 */
#include "WorldTestFixture.h"

#include "Components/SceneCaptureComponent2D.h"
#include "Engine/SceneCapture2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "TextureResource.h"

namespace
{
/** Installs a renderer hook for one test and removes it afterwards, whatever the test does. */
struct FScopedCaptureRenderer
{
	// The hook is global state, so two of these must not overlap: the first to end would remove
	// the hook of the other.
	explicit FScopedCaptureRenderer(FSceneCaptureRenderer::FRenderFunction Render) { FSceneCaptureRenderer::Set(MoveTemp(Render)); }
	~FScopedCaptureRenderer() { FSceneCaptureRenderer::Reset(); }
};

// The clear colour and format must be set before InitAutoFormat, which builds the surface from
// them. Half-float storage keeps the colours linear.
UTextureRenderTarget2D* MakeTarget(int32 Width, int32 Height, const FLinearColor& ClearColor)
{
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	Target->ClearColor = ClearColor;
	Target->RenderTargetFormat = RTF_RGBA16f;
	Target->InitAutoFormat(Width, Height);
	return Target;
}

// Gives -1 in each channel when there is no surface, the read fails or it is empty. None of the
// colours used here is negative, so a failure cannot match an expected value.
FLinearColor FirstTexel(UTextureRenderTarget2D* Target)
{
	TArray<FLinearColor> Texels;
	FTextureRenderTargetResource* Resource = Target->GameThread_GetRenderTargetResource();
	if (!Resource || !Resource->ReadLinearColorPixels(Texels) || Texels.IsEmpty())
	{
		return FLinearColor(-1.0f, -1.0f, -1.0f, -1.0f);
	}
	return Texels[0];
}
} // namespace

using SceneCapture = FWorldTest;

TEST_F(SceneCapture, WithoutARendererACaptureClearsItsTargetToTheBackground)
{
	ASceneCapture2D* Actor = World->SpawnActor<ASceneCapture2D>();
	ASSERT_NE(Actor, nullptr);
	USceneCaptureComponent2D* Capture = Actor->GetCaptureComponent2D();
	ASSERT_NE(Capture, nullptr);
	EXPECT_EQ(Capture->GetAttachParent(), Actor->GetRootComponent());
	EXPECT_EQ(Capture->CaptureSource, SCS_SceneColorHDR);
	EXPECT_FLOAT_EQ(Capture->FOVAngle, 90.0f);
	EXPECT_TRUE(Capture->bCaptureEveryFrame);
	EXPECT_TRUE(Capture->bCaptureOnMovement);
	// The rest of the test relies on this: a hook left installed would draw in place of the clear.
	ASSERT_FALSE(FSceneCaptureRenderer::IsSet());

	Capture->CaptureScene();
	EXPECT_EQ(Capture->GetCaptureCount(), 0) << "nothing to capture into";

	UTextureRenderTarget2D* Target = MakeTarget(8, 4, FLinearColor(0.25f, 0.5f, 0.75f, 1.0f));
	// Blackens the target first, so the background colour found later must have come from the
	// capture.
	Target->GameThread_GetRenderTargetResource()->Clear(FLinearColor::Black);
	Capture->TextureTarget = Target;
	Capture->CaptureScene();
	EXPECT_EQ(Capture->GetCaptureCount(), 1);
	const FLinearColor Texel = FirstTexel(Target);
	EXPECT_NEAR(Texel.R, 0.25f, 1e-3f);
	EXPECT_NEAR(Texel.G, 0.5f, 1e-3f);
	EXPECT_NEAR(Texel.B, 0.75f, 1e-3f);
}

TEST_F(SceneCapture, TheRendererHookReceivesTheCapturesView)
{
	ASceneCapture2D* Actor = World->SpawnActor<ASceneCapture2D>(FVector(0.0, 0.0, -1000.0), FRotator(30.0, 90.0, 0.0));
	ASSERT_NE(Actor, nullptr);
	USceneCaptureComponent2D* Capture = Actor->GetCaptureComponent2D();
	// Both automatic triggers are off, so Calls counts explicit captures alone.
	Capture->bCaptureEveryFrame = 0;
	Capture->bCaptureOnMovement = 0;
	Capture->FOVAngle = 60.0f;
	Capture->CaptureSource = SCS_FinalColorLDR;
	Capture->PostProcessSettings.bOverride_AutoExposureMinBrightness = 1;
	Capture->PostProcessSettings.AutoExposureMinBrightness = 0.03f;
	UTextureRenderTarget2D* Target = MakeTarget(1920, 1080, FLinearColor::Black);
	Capture->TextureTarget = Target;

	int32 Calls = 0;
	FMinimalViewInfo Seen;
	// The lambda refers to Calls and Seen, which are declared earlier and so outlive this hook's
	// removal.
	const FScopedCaptureRenderer Renderer([&](USceneCaptureComponent2D& InCapture, UTextureRenderTarget2D& InTarget, const FMinimalViewInfo& View)
										  {
		++Calls;
		EXPECT_EQ(&InCapture, Capture);
		EXPECT_EQ(&InTarget, Target);
		Seen = View;
		// White differs from the target's black clear colour, which shows that the capture does
		// not clear over the hook's work.
		InTarget.GameThread_GetRenderTargetResource()->Clear(FLinearColor::White);
		return true; });
	Capture->CaptureScene();
	ASSERT_EQ(Calls, 1);
	EXPECT_TRUE(Seen.Location.Equals(FVector(0.0, 0.0, -1000.0), 1e-6));
	EXPECT_TRUE(Seen.Rotation.Equals(FRotator(30.0, 90.0, 0.0), 1e-4));
	EXPECT_FLOAT_EQ(Seen.FOV, 60.0f);
	// 1920 / 1080 = 16 / 9; the ratio is taken from the target, not set on the component.
	EXPECT_NEAR(Seen.AspectRatio, 16.0f / 9.0f, 1e-5f) << "the target's shape";
	EXPECT_TRUE(Seen.PostProcessSettings.bOverride_AutoExposureMinBrightness);
	EXPECT_EQ(FirstTexel(Target), FLinearColor::White) << "what the renderer drew stays";
	EXPECT_TRUE(Capture->GetLastCaptureView().Equals(Seen));

	World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(Calls, 1) << "no capture of its own while every-frame and on-movement capture are off";
}

TEST_F(SceneCapture, EveryFrameAndOnMovementCapturesComeWithTheTick)
{
	ASceneCapture2D* Actor = World->SpawnActor<ASceneCapture2D>();
	ASSERT_NE(Actor, nullptr);
	USceneCaptureComponent2D* Capture = Actor->GetCaptureComponent2D();
	Capture->TextureTarget = MakeTarget(4, 4, FLinearColor::Black);

	// Three captures in 0.3 seconds: the world advances in frames of 0.1 seconds.
	Advance(0.3);
	EXPECT_EQ(Capture->GetCaptureCount(), 3) << "one a frame";

	Capture->bCaptureEveryFrame = 0;
	// On-movement capture is still on, but nothing moves during these two frames, so the count
	// stays at 3.
	Advance(0.2);
	EXPECT_EQ(Capture->GetCaptureCount(), 3);
	Actor->SetActorLocation(FVector(10.0, 0.0, 0.0));
	Actor->SetActorLocation(FVector(20.0, 0.0, 0.0));
	// A move only marks the capture as due; the work waits for the next tick, which is why two
	// moves cost one capture.
	EXPECT_TRUE(Capture->IsCapturePending());
	Advance(0.1);
	EXPECT_EQ(Capture->GetCaptureCount(), 4) << "moves within a frame make one capture";

	Capture->bCaptureOnMovement = 0;
	Actor->SetActorLocation(FVector(30.0, 0.0, 0.0));
	Advance(0.1);
	EXPECT_EQ(Capture->GetCaptureCount(), 4);
	// Deferred capture works with both automatic triggers off, and it too runs on the tick: 4
	// becomes 5.
	Capture->CaptureSceneDeferred();
	Advance(0.1);
	EXPECT_EQ(Capture->GetCaptureCount(), 5);

	Capture->bCaptureOnMovement = 1;
	Actor->SetActorLocation(FVector(40.0, 0.0, 0.0));
	// The immediate capture takes the count from 5 to 6 and settles the pending move, so the tick
	// adds none.
	Capture->CaptureScene();
	Advance(0.1);
	EXPECT_EQ(Capture->GetCaptureCount(), 6) << "a capture right after the move makes the tick's capture unnecessary";
}

TEST_F(SceneCapture, ShowFlagsAndComponentListsDecideWhatIsDrawn)
{
	ASceneCapture2D* Actor = World->SpawnActor<ASceneCapture2D>();
	ATestActor* Shown = World->SpawnActor<ATestActor>();
	ATestActor* Hidden = World->SpawnActor<ATestActor>();
	ASSERT_TRUE(Actor && Shown && Hidden);
	USceneCaptureComponent2D* Capture = Actor->GetCaptureComponent2D();

	FEngineShowFlagsSetting Fog;
	Fog.ShowFlagName = TEXT("Fog");
	Fog.Enabled = false;
	FEngineShowFlagsSetting Unknown;
	Unknown.ShowFlagName = TEXT("NoSuchFlag");
	Unknown.Enabled = true;
	// An unknown flag name changes nothing that is drawn, yet its entry stays in the list, hence
	// the count of 2.
	Capture->SetShowFlagSettings({Fog, Unknown});
	EXPECT_FALSE(Capture->ShowFlags.Fog);
	EXPECT_EQ(Capture->ShowFlagSettings.Num(), 2);
	Capture->ShowFlags.SetSingleFlag(TEXT("PathTracing"), true);
	EXPECT_EQ(Capture->ShowFlags.GetSingleFlag(TEXT("PathTracing")), 1);

	EXPECT_TRUE(Capture->ShouldRenderComponent(Shown->Box));
	Capture->HideActorComponents(Hidden);
	EXPECT_FALSE(Capture->ShouldRenderComponent(Hidden->Box));
	EXPECT_TRUE(Capture->ShouldRenderComponent(Shown->Box));
	// Adds to the list and also switches the render mode, so from here on unlisted components are
	// left out.
	Capture->ShowOnlyActorComponents(Shown);
	EXPECT_EQ(Capture->PrimitiveRenderMode, ESceneCapturePrimitiveRenderMode::PRM_UseShowOnlyList);
	EXPECT_TRUE(Capture->ShouldRenderComponent(Shown->Box));
	// Hidden is no longer on the hidden list, but in show-only mode that is not enough to have it
	// drawn.
	Capture->ClearHiddenComponents();
	EXPECT_FALSE(Capture->ShouldRenderComponent(Hidden->Box)) << "not on the show-only list";
	Capture->RemoveShowOnlyActorComponents(Shown);
	// The mode stays show-only once the list is empty, so nothing is drawn; the capture does not
	// fall back to drawing the whole scene.
	EXPECT_FALSE(Capture->ShouldRenderComponent(Shown->Box));
	EXPECT_FALSE(Capture->ShouldRenderComponent(nullptr));
}
