/*
 * Draws the first player's view, screenshots and scene captures into pixels or onto the window. A
 * path-traced image is preferred when one is ready, then OpenGL, then the CPU renderer, so a
 * failure at one stage falls through to the next. RenderFrame and RenderScene draw in a headless
 * context kept for the process, while DrawFrameInCurrentContext uses a second renderer tied to
 * whichever context the window has made current. The two never share OpenGL objects, and the
 * window's renderer has to be released while its context is still current. RegisterEngineHooks
 * connects screenshots and captures to the engine.
 */
#include "ViewportFrameRenderer.h"

#include "Camera/CameraComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "TextureResource.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "OpenGLContext.h"
#include "OpenGLSceneRenderer.h"
#include "ProgressivePathTracedView.h"
#include "SlateCairoRenderer.h"
#include "SoftwareSceneRenderer.h"
#include "UnrealClient.h"

#include <epoxy/gl.h>

#include <cstdlib>

DEFINE_LOG_CATEGORY_STATIC(LogViewportRenderer, Log, All);

namespace
{
bool bForceSoftware = false;
/** Set while ProcessScreenshotRequest draws its frame. */
bool bDrawingScreenshot = false;

/** The headless context and its renderer, made on first use and kept for the process. */
struct FHeadlessOpenGL
{
	// Set before the attempt, so a failed start is remembered and the costly context creation is
	// not repeated every frame.
	bool bTried = false;
	TUniquePtr<FOpenGLContext> Context;
	TUniquePtr<FOpenGLSceneRenderer> Renderer;
};

FHeadlessOpenGL& Headless()
{
	// Never destroyed: the driver may be gone by the time static destructors run.
	static FHeadlessOpenGL* State = new FHeadlessOpenGL();
	return *State;
}

/** The headless renderer with its context current, or null where the software renderer draws. */
FOpenGLSceneRenderer* HeadlessRenderer()
{
	if (FViewportFrameRenderer::IsSoftwareRendererForced())
	{
		// This branch is reached on every frame drawn while software rendering is forced, so the
		// message is limited to one per process.
		static bool bLogged = false;
		if (!bLogged)
		{
			bLogged = true;
			UE_LOG(LogViewportRenderer, Display, TEXT("The software renderer draws the 3D view, as asked"));
		}
		return nullptr;
	}
	FHeadlessOpenGL& State = Headless();
	if (!State.bTried)
	{
		State.bTried = true;
		FString Error;
		State.Context = FOpenGLContext::CreateHeadless(Error);
		if (State.Context)
		{
			State.Renderer = MakeUnique<FOpenGLSceneRenderer>();
			if (!State.Renderer->Initialize(&Error))
			{
				// The renderer goes before the context, because its destructor frees OpenGL
				// objects that live in that context.
				State.Renderer.Reset();
				State.Context.Reset();
			}
		}
		if (State.Renderer)
		{
			UE_LOG(LogViewportRenderer, Display, TEXT("The 3D view is drawn on OpenGL: %s"), *State.Context->GetDescription());
		}
		else
		{
			UE_LOG(LogViewportRenderer, Warning, TEXT("No OpenGL context could be made (%s): the software renderer draws the 3D view"), *Error);
		}
	}
	// The context is made current on every call, since the window may have made its own current in
	// between. A failure here affects only this call; the renderer is kept and the next call tries
	// again.
	if (!State.Renderer || !State.Context->MakeCurrent())
	{
		return nullptr;
	}
	return State.Renderer.Get();
}

/** The renderer of the context the window made current; its objects belong to that context. */
FOpenGLSceneRenderer*& CurrentContextRenderer()
{
	// Returned by reference so that callers can fill and clear the slot. There is one slot, so it
	// serves one window context at a time.
	static FOpenGLSceneRenderer* Renderer = nullptr;
	return Renderer;
}

bool PlayerView(const UGameViewportClient* Viewport, FIntPoint Size, FSceneRenderView& OutView)
{
	// These two fields are filled in even when the function returns false; the rest of the view
	// counts only on true.
	OutView.Size = Size;
	OutView.bPostProcess = true;
	if (Size.X <= 0 || Size.Y <= 0 || !FViewportFrameRenderer::GetPlayerView(Viewport, OutView.View))
	{
		return false;
	}
	// A player given only part of the window (the editor keeps its bars free) sees its view in that part, and
	// picks there; the frame is drawn whole, so the view is widened until that part shows exactly the player's view.
	// A screenshot is the player's view alone, at the screenshot's own size.
	const APlayerController* Controller = bDrawingScreenshot ? nullptr : Viewport->GetWorld()->GetFirstPlayerController();
	const ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
	// Origin and Size are fractions of the window, so (0, 0) and (1, 1) mean the whole frame and
	// need no widening.
	if (Player && (Player->Origin != FVector2D(0.0, 0.0) || Player->Size != FVector2D(1.0, 1.0)))
	{
		// The fractions become pixels here. In a 1600 x 900 frame, an Origin of (0.25, 0) and a
		// Size of (0.5, 1) give a part that starts at (400, 0) and measures 800 x 900.
		const FVector2D Frame(Size);
		const FVector2D Origin(Player->Origin.X * Frame.X, Player->Origin.Y * Frame.Y);
		const FVector2D Part(Player->Size.X * Frame.X, Player->Size.Y * Frame.Y);
		OutView.View = OutView.View.ExtendedToFrame(Origin, Part, Frame, Player->AspectRatioAxisConstraint.GetValue());
	}
	return true;
}

FSlateCairoRenderer& InterfacePainter()
{
	static FSlateCairoRenderer Painter;
	return Painter;
}

/** The player's view, or none: then a path-traced view in progress stops, as the viewport or its world is gone. */
bool PlayerViewOrStopTracing(const UGameViewportClient* Viewport, FIntPoint Size, FSceneRenderView& OutView)
{
	if (PlayerView(Viewport, Size, OutView))
	{
		return true;
	}
	FProgressivePathTracedView::Get().Stop();
	return false;
}

/** The path tracer's latest image when the viewport's path-tracing flag is set and a pass is done. */
bool PathTracedScene(const UGameViewportClient* Viewport, const FSceneRenderView& View, TArray<FColor>& OutPixels)
{
	// On false the callers rasterise the frame instead, so the view is not blank while the first
	// pass is being traced.
	return FProgressivePathTracedView::Get().GetFrame(Viewport, View.View, View.Size, OutPixels);
}

/**
 * The renderer reports the window context's pending error as its own failure; one left there by whatever drew
 * before (the last frame's present, the window's own calls) is not.
 */
void DiscardPendingErrors()
{
	// Each glGetError call returns and clears one flag, and several can be pending. The limit of
	// 16 ends the loop where the call keeps reporting an error, as it can without a usable
	// context.
	for (int32 Pending = 0; Pending < 16 && glGetError() != GL_NO_ERROR; ++Pending)
	{
	}
}

/** Straight-alpha Overlay over opaque Pixels of the same size. */
void BlendOver(TArray<FColor>& Pixels, const TArray<FColor>& Overlay)
{
	// Stops at the shorter array, so an empty overlay leaves the picture as it was.
	for (int32 Index = 0; Index < Pixels.Num() && Index < Overlay.Num(); ++Index)
	{
		const FColor& Top = Overlay[Index];
		FColor& Bottom = Pixels[Index];
		const uint32 Alpha = Top.A;
		// Adding 127 before dividing by 255 rounds to the nearest value. Top 200 over bottom 101
		// at alpha 128 gives 25600 + 12827 = 38427, which becomes 151 where plain division would
		// give 150. Bottom's alpha is not touched, so the picture stays opaque.
		Bottom.R = uint8((Top.R * Alpha + Bottom.R * (255 - Alpha) + 127) / 255);
		Bottom.G = uint8((Top.G * Alpha + Bottom.G * (255 - Alpha) + 127) / 255);
		Bottom.B = uint8((Top.B * Alpha + Bottom.B * (255 - Alpha) + 127) / 255);
	}
}
} // namespace

void FViewportFrameRenderer::SetForceSoftwareRenderer(bool bForce)
{
	bForceSoftware = bForce;
}

bool FViewportFrameRenderer::IsSoftwareRendererForced()
{
	const char* Environment = std::getenv("HALVORIN_SOFTWARE_RENDERER");
	// Any one of the three switches is enough. Only the first character of the variable is tested,
	// so "1" and "10" both count while "true" does not.
	return bForceSoftware || FParse::Param(FCommandLine::Get(), TEXT("softwarerenderer")) || (Environment && *Environment == '1');
}

// The first call may create the headless context, and a true answer leaves that context current on
// this thread. Code drawing to the window has to make its own context current again afterwards.
bool FViewportFrameRenderer::IsUsingOpenGL()
{
	return HeadlessRenderer() != nullptr;
}

bool FViewportFrameRenderer::RenderScene(const UWorld* World, const FSceneRenderView& View, FSceneRenderOutput& Output)
{
	if (FOpenGLSceneRenderer* Renderer = HeadlessRenderer())
	{
		// Both steps must succeed, as a frame that was drawn but could not be read back is of no
		// use to the caller.
		if (Renderer->Render(World, View) && Renderer->ReadOutput(Output))
		{
			return true;
		}
		UE_LOG(LogViewportRenderer, Warning, TEXT("OpenGL could not draw a %d x %d view: the software renderer draws it"), View.Size.X, View.Size.Y);
	}
	return FSoftwareSceneRenderer::Render(World, View, Output);
}

bool FViewportFrameRenderer::GetPlayerView(const UGameViewportClient* Viewport, FMinimalViewInfo& OutView)
{
	const UWorld* World = Viewport ? Viewport->GetWorld() : nullptr;
	const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
	if (!Controller)
	{
		return false;
	}
	// Starts from defaults so nothing from an earlier use of OutView survives. The fallback at the
	// end sets only location and rotation, leaving the field of view and the rest at these
	// defaults.
	OutView = FMinimalViewInfo();
	if (const AActor* Target = Controller->GetViewTarget())
	{
		if (Target->bFindCameraComponentWhenViewTarget)
		{
			if (UCameraComponent* Camera = Target->FindComponentByClass<UCameraComponent>())
			{
				// A delta time of zero asks for the camera's view without advancing time, so
				// drawing a frame twice does not move the camera on.
				Camera->GetCameraView(0.0f, OutView);
				return true;
			}
		}
	}
	Controller->GetPlayerViewPoint(OutView.Location, OutView.Rotation);
	return true;
}

bool FViewportFrameRenderer::RenderFrame(const UGameViewportClient* Viewport, FIntPoint Size, const FSlateWindowElementList* UserInterface, TArray<FColor>& OutPixels)
{
	FSceneRenderView View;
	// A screenshot that finds no view must not stop a path-traced render in progress, so it skips
	// the variant that does.
	if (bDrawingScreenshot ? !PlayerView(Viewport, Size, View) : !PlayerViewOrStopTracing(Viewport, Size, View))
	{
		return false;
	}
	// A screenshot is drawn at its own size and must not restart the view's render, nor wait for its first pass.
	if (!bDrawingScreenshot && PathTracedScene(Viewport, View, OutPixels))
	{
		if (UserInterface)
		{
			TArray<FColor> Overlay;
			InterfacePainter().DrawWindow(*UserInterface, Size, Overlay);
			BlendOver(OutPixels, Overlay);
		}
		return true;
	}
	if (FOpenGLSceneRenderer* Renderer = HeadlessRenderer(); Renderer && Renderer->Render(Viewport->GetWorld(), View))
	{
		if (UserInterface)
		{
			TArray<FColor> Overlay;
			InterfacePainter().DrawWindow(*UserInterface, Size, Overlay);
			Renderer->CompositeInterface(Overlay, Size);
		}
		// If reading back fails, control falls through and the CPU renderer draws the whole frame
		// again, interface included.
		if (Renderer->ReadPixels(OutPixels))
		{
			return true;
		}
	}
	FSceneRenderOutput Scene;
	if (!FSoftwareSceneRenderer::Render(Viewport->GetWorld(), View, Scene))
	{
		return false;
	}
	OutPixels.SetNumUninitialized(Size.X * Size.Y);
	for (int32 Index = 0; Index < OutPixels.Num(); ++Index)
	{
		FLinearColor Color = Scene.Color[Index];
		// Alpha is forced to opaque because BlendOver expects an opaque picture and never writes
		// alpha itself.
		Color.A = 1.0f;
		// Encodes to sRGB before the interface is blended, so both layers are mixed in the same
		// encoding.
		OutPixels[Index] = Color.ToFColor(true);
	}
	if (UserInterface)
	{
		TArray<FColor> Overlay;
		InterfacePainter().DrawWindow(*UserInterface, Size, Overlay);
		BlendOver(OutPixels, Overlay);
	}
	return true;
}

bool FViewportFrameRenderer::CanDrawInCurrentContext()
{
	FOpenGLSceneRenderer*& Renderer = CurrentContextRenderer();
	// An existing renderer answers at once, before the software switch is looked at, so forcing
	// software later takes effect here only after ReleaseCurrentContextRenderer.
	if (Renderer)
	{
		return true;
	}
	if (IsSoftwareRendererForced())
	{
		return false;
	}
	DiscardPendingErrors();
	Renderer = new FOpenGLSceneRenderer();
	FString Error;
	if (!Renderer->Initialize(&Error))
	{
		UE_LOG(LogViewportRenderer, Warning, TEXT("The window's OpenGL context cannot draw the scene (%s): frames are drawn on the CPU"), *Error);
		delete Renderer;
		// With the slot empty again, the next call makes a fresh attempt, unlike the headless
		// context, which is tried once.
		Renderer = nullptr;
		return false;
	}
	UE_LOG(LogViewportRenderer, Display, TEXT("The window's 3D view is drawn on OpenGL: %s, %s"), *UTF8ToFString(reinterpret_cast<const char*>(glGetString(GL_RENDERER))),
		   *UTF8ToFString(reinterpret_cast<const char*>(glGetString(GL_VERSION))));
	return true;
}

bool FViewportFrameRenderer::DrawFrameInCurrentContext(const UGameViewportClient* Viewport, FIntPoint Size, const FSlateWindowElementList* UserInterface, TArray<FColor>* OutPixels)
{
	FSceneRenderView View;
	// The view is asked for first, so tracing stops when the viewport or world is gone even if
	// this context cannot draw.
	if (!PlayerViewOrStopTracing(Viewport, Size, View) || !CanDrawInCurrentContext())
	{
		return false;
	}
	FOpenGLSceneRenderer* Renderer = CurrentContextRenderer();
	TArray<FColor> Traced;
	const bool bTraced = PathTracedScene(Viewport, View, Traced);
	FSceneRenderView Drawn = View;
	if (bTraced)
	{
		// The traced image covers the whole frame: a show-only list of nothing keeps the rasteriser's work to a clear.
		Drawn.ShowOnlyComponents.Add(nullptr);
	}
	DiscardPendingErrors();
	// Render comes first even for a traced image, as it sets up the frame that CompositeInterface
	// then covers. From there the interface, the readback and the present work the same way for
	// both kinds of picture.
	if (!Renderer->Render(Viewport->GetWorld(), Drawn) || (bTraced && !Renderer->CompositeInterface(Traced, Size)))
	{
		return false;
	}
	if (UserInterface)
	{
		TArray<FColor> Overlay;
		InterfacePainter().DrawWindow(*UserInterface, Size, Overlay);
		Renderer->CompositeInterface(Overlay, Size);
	}
	if (OutPixels && !Renderer->ReadPixels(*OutPixels))
	{
		// The frame is still presented and the result is still true, so an empty array is how the
		// caller learns that the readback failed.
		OutPixels->Reset();
	}
	Renderer->PresentToWindow(Size);
	return true;
}

// Must be called with the window's context current, before that context is destroyed or replaced.
// Calling it with no renderer does nothing, and the next draw builds a new one.
void FViewportFrameRenderer::ReleaseCurrentContextRenderer()
{
	FOpenGLSceneRenderer*& Renderer = CurrentContextRenderer();
	delete Renderer;
	Renderer = nullptr;
}

void FViewportFrameRenderer::ProcessScreenshotRequest()
{
	if (!FScreenshotRequest::IsScreenshotRequested())
	{
		return;
	}
	const FString Filename = FScreenshotRequest::GetFilename();
	// The name is copied out first, then the request is cleared before drawing, so one that fails
	// is not retried every frame.
	FScreenshotRequest::Reset();
	FIntPoint Size = GetHighResScreenshotConfig().Resolution;
	const UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport.Get() : nullptr;
	// Without an explicit resolution the viewport's own size is used. With no viewport either, the
	// size stays as it is, RenderFrame returns false and the warning below is logged.
	if ((Size.X <= 0 || Size.Y <= 0) && Viewport)
	{
		FVector2D ViewportSize;
		Viewport->GetViewportSize(ViewportSize);
		Size = FIntPoint(FMath::RoundToInt(ViewportSize.X), FMath::RoundToInt(ViewportSize.Y));
	}
	// The resolution applies to one screenshot; zeroing it sends the next one back to the
	// viewport's size.
	GetHighResScreenshotConfig().Resolution = FIntPoint(0, 0);
	TArray<FColor> Pixels;
	TArray<uint8> Png;
	bool bWritten = false;
	// Makes RenderFrame bypass the path tracer and ignore the player's part of the window. It is
	// cleared straight after the call so ordinary frames are not affected.
	bDrawingScreenshot = true;
	const bool bDrawn = RenderFrame(Viewport, Size, nullptr, Pixels);
	bDrawingScreenshot = false;
	// Each FColor is four bytes in BGRA order, so 1920 x 1080 pixels make 8,294,400 bytes. The
	// count is widened before multiplying, so very large images do not overflow 32 bits.
	if (bDrawn &&
		IImageWrapperModule::Get().CompressImage(Png, EImageFormat::PNG, Pixels.GetData(), int64(Pixels.Num()) * 4, Size.X, Size.Y, ERGBFormat::BGRA, 8))
	{
		IFileManager::Get().MakeDirectory(*FPaths::GetPath(Filename), true);
		bWritten = FFileHelper::SaveArrayToFile(Png, *Filename);
	}
	if (!bWritten)
	{
		UE_LOG(LogViewportRenderer, Warning, TEXT("Screenshot %s could not be taken"), *Filename);
	}
	// Sent after failures too, so listeners waiting for the screenshot are not left hanging.
	FScreenshotRequest::OnScreenshotRequestProcessed().Broadcast();
}

bool FViewportFrameRenderer::RenderSceneCapture(USceneCaptureComponent2D& Capture, UTextureRenderTarget2D& Target, const FMinimalViewInfo& View)
{
	FTextureRenderTargetResource* Resource = Target.GameThread_GetRenderTargetResource();
	const UWorld* World = Capture.GetWorld();
	if (!Resource || !World || Target.SizeX <= 0 || Target.SizeY <= 0)
	{
		return false;
	}
	FSceneRenderView RenderView;
	RenderView.View = View;
	// Only the final-colour source gets exposure and the tone curve; the other sources receive
	// linear scene light.
	RenderView.bPostProcess = Capture.CaptureSource == SCS_FinalColorLDR;
	RenderView.Size = FIntPoint(Target.SizeX, Target.SizeY);
	RenderView.Background = Target.ClearColor;
	for (const TObjectPtr<AActor>& Actor : Capture.HiddenActors)
	{
		RenderView.HiddenActors.Add(Actor.Get());
	}
	for (const TWeakObjectPtr<UPrimitiveComponent>& Component : Capture.HiddenComponents)
	{
		RenderView.HiddenComponents.Add(Component.Get());
	}
	if (Capture.PrimitiveRenderMode == ESceneCapturePrimitiveRenderMode::PRM_UseShowOnlyList)
	{
		for (const TWeakObjectPtr<UPrimitiveComponent>& Component : Capture.ShowOnlyComponents)
		{
			// Components that are gone are left out, because even a null entry would make the list
			// non-empty and hide the empty case tested below.
			if (Component.IsValid())
			{
				RenderView.ShowOnlyComponents.Add(Component.Get());
			}
		}
		for (const TObjectPtr<AActor>& Actor : Capture.ShowOnlyActors)
		{
			TArray<UPrimitiveComponent*> Primitives;
			if (Actor)
			{
				Actor->GetComponents(Primitives);
			}
			RenderView.ShowOnlyComponents.Append(Primitives);
		}
		if (RenderView.ShowOnlyComponents.Num() == 0)
		{
			// An empty show-only list shows nothing, not everything.
			Resource->Clear(Target.ClearColor);
			// Counts as success, since the cleared target is the right picture of nothing.
			return true;
		}
	}
	FSceneRenderOutput Output;
	if (!RenderScene(World, RenderView, Output))
	{
		return false;
	}
	TArray<FLinearColor> Pixels;
	Pixels.SetNumUninitialized(Output.Color.Num());
	const ESceneCaptureSource Source = Capture.CaptureSource;
	for (int32 Index = 0; Index < Pixels.Num(); ++Index)
	{
		const float Depth = Output.Depth[Index];
		// The largest float as depth marks a pixel where nothing was drawn.
		const bool bCovered = Depth < TNumericLimits<float>::Max();
		FLinearColor Color = Output.Color[Index];
		switch (Source)
		{
		case SCS_SceneDepth:
			// Uncovered pixels keep the largest float in all three channels, so they read as
			// infinitely far away.
			Color = FLinearColor(Depth, Depth, Depth, 1.0f);
			break;
		case SCS_SceneColorSceneDepth:
			Color.A = Depth;
			break;
		case SCS_SceneColorHDR:
			// Inverse opacity in alpha, as the engine writes it: 0 where something was drawn.
			Color.A = bCovered ? 0.0f : 1.0f;
			break;
		default:
			Color.A = 1.0f;
			break;
		}
		Pixels[Index] = Color;
	}
	return Resource->WriteLinearColorPixels(Pixels);
}

void FViewportFrameRenderer::RegisterEngineHooks()
{
	static bool bRegistered = false;
	// A second registration would add another end-of-frame handler, so later calls do nothing.
	if (!bRegistered)
	{
		bRegistered = true;
		UEngine::OnEndFrame().AddLambda([](float)
										{
											ProcessScreenshotRequest();
											FProgressivePathTracedView::Get().StopIfUnwanted(); });
		FSceneCaptureRenderer::Set(&FViewportFrameRenderer::RenderSceneCapture);
	}
}
