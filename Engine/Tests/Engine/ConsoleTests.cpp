/*
 * Feeds typed lines to the process-wide console manager and checks what reaches variables,
 * commands and the history. Two tests talk to the manager directly, while the last sends its line
 * through the player controller of a started engine. The manager is a singleton, so the tests that
 * compare the whole history clear it first.
 */
#include "EngineTestHarness.h"

#include "Engine/GameViewportClient.h"
#include "HAL/IConsoleManager.h"
#include "UnrealClient.h"

#include <gtest/gtest.h>

TEST(ConsoleVariables, CommandsSetVariablesAndEveryLineIsRecorded)
{
	IConsoleManager& Console = IConsoleManager::Get();
	Console.ClearConsoleHistory();
	IConsoleVariable* Sharpen = Console.FindConsoleVariable(TEXT("r.Tonemapper.Sharpen"));
	IConsoleVariable* MotionBlur = Console.FindConsoleVariable(TEXT("r.motionblurquality"));
	ASSERT_TRUE(Sharpen && MotionBlur) << "engine variables exist before anything sets them; names ignore case";

	EXPECT_TRUE(Console.ProcessUserConsoleInput(TEXT("r.Tonemapper.Sharpen 1.5")));
	EXPECT_FLOAT_EQ(Sharpen->GetFloat(), 1.5f);
	// The outer spaces are stripped before the line is recorded: the history checked below holds
	// "r.MotionBlurQuality 0".
	EXPECT_TRUE(Console.ProcessUserConsoleInput(TEXT("  r.MotionBlurQuality 0 ")));
	EXPECT_EQ(MotionBlur->GetInt(), 0);
	// True means the line named something known, not that its value was accepted. The value stays
	// 0, yet the line still goes into the history.
	EXPECT_TRUE(Console.ProcessUserConsoleInput(TEXT("r.MotionBlurQuality banana")));
	EXPECT_EQ(MotionBlur->GetInt(), 0) << "a bad value leaves the variable";
	// The screenshot command is the engine's own: it only asks for a screenshot, which nothing takes here.
	EXPECT_TRUE(Console.ProcessUserConsoleInput(TEXT("HighResShot 1920x1080 filename=\"shot.png\"")));
	EXPECT_TRUE(FScreenshotRequest::IsScreenshotRequested());
	// The request is static state that would otherwise stay pending after this test.
	FScreenshotRequest::Reset();

	TArray<FString> History;
	Console.GetConsoleHistory(History);
	const TArray<FString> Expected = {TEXT("r.Tonemapper.Sharpen 1.5"), TEXT("r.MotionBlurQuality 0"), TEXT("r.MotionBlurQuality banana"), TEXT("HighResShot 1920x1080 filename=\"shot.png\"")};
	EXPECT_EQ(History, Expected);

	// Code setting a value does not override what the console set.
	MotionBlur->Set(3, ECVF_SetByCode);
	EXPECT_EQ(MotionBlur->GetInt(), 0);
	// Equal priority is enough to replace a value, so this second console-level set turns 0 into
	// 4.
	MotionBlur->Set(4, ECVF_SetByConsole);
	EXPECT_EQ(MotionBlur->GetInt(), 4);
}

TEST(ConsoleVariables, AutoVariablesAndCommandsLiveWithTheirObjects)
{
	IConsoleManager& Console = IConsoleManager::Get();
	// Declared outside the block because the command's lambda writes to it by reference and so
	// must not outlive it.
	TArray<FString> Received;
	{
		TAutoConsoleVariable<bool> Flag(TEXT("test.Flag"), false, TEXT("a test flag"));
		FAutoConsoleCommand Command(TEXT("test.Say"), TEXT("records its arguments"), FConsoleCommandWithArgsDelegate::CreateLambda([&Received](const TArray<FString>& Args)
																																   { Received = Args; }));
		int32 Changes = 0;
		Flag->SetOnChangedCallback(FConsoleVariableDelegate::CreateLambda([&Changes](IConsoleVariable*)
																		  { ++Changes; }));
		EXPECT_TRUE(Console.ProcessUserConsoleInput(TEXT("test.Flag true")));
		EXPECT_TRUE(Flag.GetValueOnGameThread());
		EXPECT_EQ(Changes, 1);
		EXPECT_TRUE(Console.ProcessUserConsoleInput(TEXT("test.Say hello  world")));
		// The command name is not among the arguments, and the double space yields no empty one.
		EXPECT_EQ(Received, (TArray<FString>{TEXT("hello"), TEXT("world")}));
	}
	// Leaving the block destroyed both objects and with them their names, so the same command line
	// is now reported as not handled.
	EXPECT_EQ(Console.FindConsoleVariable(TEXT("test.Flag")), nullptr);
	EXPECT_FALSE(Console.ProcessUserConsoleInput(TEXT("test.Say again")));
}

TEST(ConsoleVariables, PlayerControllerCommandsGoThroughTheEngine)
{
	FEngineTestOptions Options;
	Options.ProjectDir = FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/Project");
	Options.Map = TEXT("OtherMap");
	FEngineTestHarness Harness(Options);
	ASSERT_TRUE(Harness.IsReady());
	IConsoleManager::Get().ClearConsoleHistory();
	Harness.GetPlayerController()->ConsoleCommand(TEXT("r.ScreenPercentage 50"));
	EXPECT_FLOAT_EQ(IConsoleManager::Get().FindConsoleVariable(TEXT("r.ScreenPercentage"))->GetFloat(), 50.0f);
	TArray<FString> History;
	IConsoleManager::Get().GetConsoleHistory(History);
	EXPECT_EQ(History, TArray<FString>{TEXT("r.ScreenPercentage 50")});
}
