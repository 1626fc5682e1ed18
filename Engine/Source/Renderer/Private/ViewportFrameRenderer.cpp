#include "ViewportFrameRenderer.h"

#include "Camera/CameraComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "SlateCairoRenderer.h"
#include "SoftwareSceneRenderer.h"
#include "UnrealClient.h"

DEFINE_LOG_CATEGORY_STATIC(LogViewportRenderer, Log, All);

bool FViewportFrameRenderer::GetPlayerView(const UGameViewportClient* Viewport, FMinimalViewInfo& OutView)
{
	const UWorld* World = Viewport ? Viewport->GetWorld() : nullptr;
	const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
	if (!Controller)
	{
		return false;
	}
	OutView = FMinimalViewInfo();
	if (const AActor* Target = Controller->GetViewTarget())
	{
		if (Target->bFindCameraComponentWhenViewTarget)
		{
			if (UCameraComponent* Camera = Target->FindComponentByClass<UCameraComponent>())
			{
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
	FSoftwareRenderView View;
	View.Size = Size;
	if (Size.X <= 0 || Size.Y <= 0 || !GetPlayerView(Viewport, View.View))
	{
		return false;
	}
	FSoftwareRenderOutput Scene;
	if (!FSoftwareSceneRenderer::Render(Viewport->GetWorld(), View, Scene))
	{
		return false;
	}
	OutPixels.SetNumUninitialized(Size.X * Size.Y);
	for (int32 Index = 0; Index < OutPixels.Num(); ++Index)
	{
		FLinearColor Color = Scene.Color[Index];
		Color.A = 1.0f;
		OutPixels[Index] = Color.ToFColor(true);
	}
	if (UserInterface)
	{
		static FSlateCairoRenderer Painter;
		TArray<FColor> Overlay;
		Painter.DrawWindow(*UserInterface, Size, Overlay);
		for (int32 Index = 0; Index < OutPixels.Num(); ++Index)
		{
			const FColor& Top = Overlay[Index];
			FColor& Bottom = OutPixels[Index];
			const uint32 Alpha = Top.A;
			Bottom.R = uint8((Top.R * Alpha + Bottom.R * (255 - Alpha) + 127) / 255);
			Bottom.G = uint8((Top.G * Alpha + Bottom.G * (255 - Alpha) + 127) / 255);
			Bottom.B = uint8((Top.B * Alpha + Bottom.B * (255 - Alpha) + 127) / 255);
		}
	}
	return true;
}

void FViewportFrameRenderer::ProcessScreenshotRequest()
{
	if (!FScreenshotRequest::IsScreenshotRequested())
	{
		return;
	}
	const FString Filename = FScreenshotRequest::GetFilename();
	FScreenshotRequest::Reset();
	FIntPoint Size = GetHighResScreenshotConfig().Resolution;
	const UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport.Get() : nullptr;
	if ((Size.X <= 0 || Size.Y <= 0) && Viewport)
	{
		FVector2D ViewportSize;
		Viewport->GetViewportSize(ViewportSize);
		Size = FIntPoint(FMath::RoundToInt(ViewportSize.X), FMath::RoundToInt(ViewportSize.Y));
	}
	GetHighResScreenshotConfig().Resolution = FIntPoint(0, 0);
	TArray<FColor> Pixels;
	TArray<uint8> Png;
	bool bWritten = false;
	if (RenderFrame(Viewport, Size, nullptr, Pixels) &&
		IImageWrapperModule::Get().CompressImage(Png, EImageFormat::PNG, Pixels.GetData(), int64(Pixels.Num()) * 4, Size.X, Size.Y, ERGBFormat::BGRA, 8))
	{
		IFileManager::Get().MakeDirectory(*FPaths::GetPath(Filename), true);
		bWritten = FFileHelper::SaveArrayToFile(Png, *Filename);
	}
	if (!bWritten)
	{
		UE_LOG(LogViewportRenderer, Warning, TEXT("Screenshot %s could not be taken"), *Filename);
	}
	FScreenshotRequest::OnScreenshotRequestProcessed().Broadcast();
}

void FViewportFrameRenderer::RegisterEngineHooks()
{
	static bool bRegistered = false;
	if (!bRegistered)
	{
		bRegistered = true;
		UEngine::OnEndFrame().AddLambda([](float) { ProcessScreenshotRequest(); });
	}
}
