#include "EngineTestHarness.h"
#include "HAL/IConsoleManager.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "UnrealClient.h"
#include "ViewportFrameRenderer.h"

#include <gtest/gtest.h>

namespace
{
FEngineTestOptions EmptyWorld()
{
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(ENGINE_EMPTY_PROJECT_DIR);
	Options.Map = TEXT("Empty");
	return Options;
}
}

TEST(Screenshot, HighResShotWritesAPngOfTheAskedSizeAndReportsItProcessed)
{
	FEngineTestHarness Harness(EmptyWorld());
	ASSERT_TRUE(Harness.IsReady());
	FViewportFrameRenderer::RegisterEngineHooks();
	int32 Processed = 0;
	const FDelegateHandle Handle = FScreenshotRequest::OnScreenshotRequestProcessed().AddLambda([&Processed]() { ++Processed; });
	// A folder with a space: the quoted file name must arrive whole.
	const FString File = FPaths::Combine(Harness.GetSavedDir(), TEXT("Shots dir"), TEXT("thumb nail.png"));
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
	Harness.Tick(1.0f / 60.0f);
	EXPECT_EQ(Processed, 1) << "one request, one report";
	FScreenshotRequest::OnScreenshotRequestProcessed().Remove(Handle);
}

TEST(Screenshot, UnusableSizesAreRefused)
{
	const char* const Refused[] = {"0x10", "-5x10", "20000x10", "axb", "", "10x"};
	for (const char* Arguments : Refused)
	{
		FHighResScreenshotConfig Config;
		FString Filename;
		EXPECT_FALSE(Config.ParseConsoleCommand(UTF8ToFString(Arguments), Filename)) << Arguments;
	}
	FHighResScreenshotConfig Config;
	FString Filename;
	ASSERT_TRUE(Config.ParseConsoleCommand(TEXT("320x180 filename=/tmp/a.png"), Filename));
	EXPECT_EQ(Config.Resolution, FIntPoint(320, 180));
	EXPECT_EQ(Filename, TEXT("/tmp/a.png"));
}
