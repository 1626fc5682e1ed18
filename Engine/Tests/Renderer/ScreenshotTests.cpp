/*
 * Tests pictures taken through the engine's own frame path, by the HighResShot console command and
 * by a scene capture, and the parsing of the command's arguments. The tests that render start a
 * harness and register the viewport renderer's hooks before asking for a picture. A console
 * command only leaves a request pending, and the next tick renders and writes the file; a scene
 * capture is read back straight after its call. The parsing test needs no engine at all.
 */
#include "Camera/CameraActor.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Engine/DirectionalLight.h"
#include "Engine/GameViewportClient.h"
#include "Engine/SceneCapture2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "EngineTestHarness.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "Materials/Material.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "UnrealClient.h"
#include "ReferenceImage.h"
#include "RendererTestScene.h"
#include "TextureResource.h"
#include "ViewportFrameRenderer.h"

#include <gtest/gtest.h>

namespace
{
/** A floor and a lit box in front of the player's camera, for pictures through the whole frame path. */
void BuildLitBox(UWorld* World)
{
	const auto Box = [World](const FVector3f& Half, const FVector& Location, const FLinearColor& Color)
	{ SpawnStaticMesh(World, MakeBoxMesh(Half, MakeColorMaterial(Color)), Location); };
	// With a half height of 5 and a centre at -5, the floor's top is at exactly 0. The next box,
	// of half size 50 centred at 50, therefore stands on it and reaches 100.
	Box(FVector3f(400, 400, 5), FVector(0, 0, -5), FLinearColor(0.6f, 0.6f, 0.65f, 1.0f));
	Box(FVector3f(50, 50, 50), FVector(0, 0, 50), FLinearColor(0.2f, 0.4f, 0.8f, 1.0f));
	World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator(-40, 120, 0));
	// From here the box's centre is about 381 units away across the floor and 170 below, or 23
	// degrees of yaw and 24 degrees down. The rotation of 20 and -28 is close to that, so the box
	// sits near the middle of the picture.
	ACameraActor* Camera = World->SpawnActor<ACameraActor>(FVector(-350, -150, 220), FRotator(-28, 20, 0));
	// The viewport draws what the player sees, so the camera takes effect only as the controller's
	// view target.
	World->GetFirstPlayerController()->SetViewTarget(Camera);
}
} // namespace

TEST(Screenshot, FourTimesHighResShotOfTheViewportMatchesItsReference)
{
	FEngineTestHarness Harness(EmptyWorld());
	ASSERT_TRUE(Harness.IsReady());
	FViewportFrameRenderer::RegisterEngineHooks();
	BuildLitBox(Harness.GetWorld());
	// The expected size follows from this one: four times 40 x 24 is 160 x 96.
	GEngine->GameViewport->SetViewportSize(FIntPoint(40, 24));
	const FString File = FPaths::Combine(Harness.GetSavedDir(), TEXT("Shots"), TEXT("four.png"));
	ASSERT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(*FString::Printf(TEXT("HighResShot 4 filename=\"%s\""), *File)));
	// The shot is taken during this frame, so the file can be loaded only afterwards.
	Harness.Tick(1.0f / 60.0f);
	TArray<uint8> Png;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Png, *File));
	TArray<uint8> Bytes;
	int32 Width = 0, Height = 0;
	ASSERT_TRUE(IImageWrapperModule::Get().DecompressImage(Png.GetData(), Png.Num(), ERGBFormat::BGRA, 8, Bytes, Width, Height));
	ASSERT_EQ(FIntPoint(Width, Height), FIntPoint(160, 96));
	TArray<FColor> Pixels;
	Pixels.SetNumUninitialized(Width * Height);
	// The decoded bytes have FColor's own B, G, R, A order, so they can be copied whole. The array
	// was sized from the decoded width and height, at four bytes for each pixel.
	FMemory::Memcpy(Pixels.GetData(), Bytes.GetData(), Bytes.Num());
	// OpenGL and the software renderer each have a reference of their own, so that differences
	// between the two are not counted as errors.
	ExpectMatchesReference(FViewportFrameRenderer::IsUsingOpenGL() ? TEXT("GL_HighResShot4x") : TEXT("Software_HighResShot4x"), Pixels, FIntPoint(Width, Height));
}

TEST(Screenshot, SceneCaptureOfTheFinalImageMatchesItsReference)
{
	FEngineTestHarness Harness(EmptyWorld());
	ASSERT_TRUE(Harness.IsReady());
	FViewportFrameRenderer::RegisterEngineHooks();
	BuildLitBox(Harness.GetWorld());
	ASceneCapture2D* CaptureActor = Harness.GetWorld()->SpawnActor<ASceneCapture2D>(FVector(-300, 200, 180), FRotator(-25, -30, 0));
	ASSERT_NE(CaptureActor, nullptr);
	USceneCaptureComponent2D* Capture = CaptureActor->GetCaptureComponent2D();
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	Target->ClearColor = FLinearColor(0.1f, 0.1f, 0.12f, 1.0f);
	Target->InitAutoFormat(80, 60);
	Capture->TextureTarget = Target;
	Capture->FOVAngle = 75.0f;
	Capture->CaptureSource = SCS_FinalColorLDR;
	// Captures at once, without a harness tick, so the target must be fully set up before this
	// call.
	Capture->CaptureScene();
	TArray<FColor> Pixels;
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->ReadPixels(Pixels));
	ASSERT_EQ(Pixels.Num(), 80 * 60);
	for (FColor& Pixel : Pixels)
	{
		// The reference check compares alpha as well; making it opaque leaves only the colours to
		// be judged.
		Pixel.A = 255;
	}
	ExpectMatchesReference(FViewportFrameRenderer::IsUsingOpenGL() ? TEXT("GL_SceneCapture") : TEXT("Software_SceneCapture"), Pixels, FIntPoint(80, 60));
}

TEST(Screenshot, HighResShotWritesAPngOfTheAskedSizeAndReportsItProcessed)
{
	FEngineTestHarness Harness(EmptyWorld());
	ASSERT_TRUE(Harness.IsReady());
	FViewportFrameRenderer::RegisterEngineHooks();
	int32 Processed = 0;
	const FDelegateHandle Handle = FScreenshotRequest::OnScreenshotRequestProcessed().AddLambda([&Processed]()
																								{ ++Processed; });
	// A folder with a space: the quoted file name must arrive whole.
	const FString File = FPaths::Combine(Harness.GetSavedDir(), TEXT("Shots dir"), TEXT("thumb nail.png"));
	// This form names the output size outright, where the single number in the other test
	// multiplies the viewport's size.
	ASSERT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(*FString::Printf(TEXT("HighResShot 32x18 filename=\"%s\""), *File)));
	EXPECT_TRUE(FScreenshotRequest::IsScreenshotRequested());
	Harness.Tick(1.0f / 60.0f);
	EXPECT_EQ(Processed, 1);
	EXPECT_FALSE(FScreenshotRequest::IsScreenshotRequested());
	TArray<uint8> Png;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Png, *File));
	TArray<uint8> Pixels;
	int32 Width = 0, Height = 0;
	ASSERT_TRUE(IImageWrapperModule::Get().DecompressImage(Png.GetData(), Png.Num(), ERGBFormat::BGRA, 8, Pixels, Width, Height));
	EXPECT_EQ(Width, 32);
	EXPECT_EQ(Height, 18);
	// A second frame without a new command: were the request still pending, the count would reach
	// 2.
	Harness.Tick(1.0f / 60.0f);
	EXPECT_EQ(Processed, 1) << "one request, one report";
	FScreenshotRequest::OnScreenshotRequestProcessed().Remove(Handle);
}

TEST(Screenshot, UnusableSizesAreRefused)
{
	// In order: a zero width, a negative width, a width beyond the accepted range, letters for
	// numbers, nothing at all, and a missing height.
	const char* const Refused[] = {"0x10", "-5x10", "20000x10", "axb", "", "10x"};
	for (const char* Arguments : Refused)
	{
		// A new config for each case, so that nothing parsed earlier can affect the result.
		FHighResScreenshotConfig Config;
		FString Filename;
		EXPECT_FALSE(Config.ParseConsoleCommand(UTF8ToFString(Arguments), Filename)) << Arguments;
	}
	// The counterpart to the refusals: a parser that turned everything down would pass the loop
	// but fail here. It also shows that a file name without quotes is accepted.
	FHighResScreenshotConfig Config;
	FString Filename;
	ASSERT_TRUE(Config.ParseConsoleCommand(TEXT("320x180 filename=/tmp/a.png"), Filename));
	EXPECT_EQ(Config.Resolution, FIntPoint(320, 180));
	EXPECT_EQ(Filename, TEXT("/tmp/a.png"));
}
