#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"

DECLARE_MULTICAST_DELEGATE(FOnScreenshotRequestProcessed);

/**
 * The pending screenshot of the game viewport. A renderer takes it at the end of the frame, writes the PNG and
 * broadcasts OnScreenshotRequestProcessed, whether the file could be written or not.
 */
class FScreenshotRequest
{
public:
	/** Asks for a screenshot into Filename (a ".png" is added when missing; a numbered name when bAddFilenameSuffix). */
	static void RequestScreenshot(const FString& InFilename, bool bInShowUI, bool bAddFilenameSuffix);
	static bool IsScreenshotRequested() { return bIsScreenshotRequested; }
	static const FString& GetFilename() { return Filename; }
	static bool ShouldShowUI() { return bShowUI; }
	/** Ends the request, as a renderer does once it has taken the picture. */
	static void Reset();
	static FOnScreenshotRequestProcessed& OnScreenshotRequestProcessed();

private:
	static bool bIsScreenshotRequested;
	static bool bShowUI;
	static FString Filename;
};

/** The size of the next high-resolution screenshot; zero: the viewport's own. */
struct FHighResScreenshotConfig
{
	FIntPoint Resolution = FIntPoint(0, 0);

	/** The longest side a screenshot may have, so a mistyped size cannot exhaust memory. */
	static constexpr int32 MaxResolution = 16384;

	bool SetResolution(int32 Width, int32 Height);
	/**
	 * Reads the arguments of the "HighResShot" console command: "WIDTHxHEIGHT" or a multiplier, and
	 * filename="PATH" (quotes optional, a path with spaces needs them). False when the size is unusable.
	 */
	bool ParseConsoleCommand(const FString& Arguments, FString& OutFilename);
};

FHighResScreenshotConfig& GetHighResScreenshotConfig();
