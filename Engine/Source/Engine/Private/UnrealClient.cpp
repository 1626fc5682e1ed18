/*
 * Works out the size and file name of a screenshot and records the request for it. The console
 * command has the shared config parse its arguments and, if a size was accepted, files a request
 * in static fields, where it stays until Reset. There is room for one request, so a later one
 * overwrites it.
 */
#include "UnrealClient.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "HAL/IConsoleManager.h"
#include "Misc/Paths.h"

bool FScreenshotRequest::bIsScreenshotRequested = false;
bool FScreenshotRequest::bShowUI = false;
FString FScreenshotRequest::Filename;

void FScreenshotRequest::RequestScreenshot(const FString& InFilename, bool bInShowUI, bool bAddFilenameSuffix)
{
	FString Name = InFilename.IsEmpty() ? FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Screenshots"), TEXT("ScreenShot")) : InFilename;
	if (FPaths::GetExtension(Name).IsEmpty())
	{
		Name += TEXT(".png");
	}
	if (bAddFilenameSuffix)
	{
		// The first free number after the base name, as the engine numbers its screenshots.
		const FString Base = FPaths::Combine(FPaths::GetPath(Name), FPaths::GetBaseFilename(Name));
		const FString Extension = FPaths::GetExtension(Name, true);
		// Shot.png becomes Shot00000.png, then Shot00001.png once that exists. If all 100000 names
		// are taken, the name stays without a number.
		for (int32 Index = 0; Index < 100000; ++Index)
		{
			const FString Candidate = FString::Printf(TEXT("%s%05d%s"), *Base, Index, *Extension);
			if (!FPaths::FileExists(Candidate))
			{
				Name = Candidate;
				break;
			}
		}
	}
	Filename = Name;
	bShowUI = bInShowUI;
	bIsScreenshotRequested = true;
}

void FScreenshotRequest::Reset()
{
	bIsScreenshotRequested = false;
	bShowUI = false;
	Filename.Reset();
}

FOnScreenshotRequestProcessed& FScreenshotRequest::OnScreenshotRequestProcessed()
{
	// Created on first use, so it can be bound during static initialisation whatever the order of
	// files.
	static FOnScreenshotRequestProcessed Delegate;
	return Delegate;
}

bool FHighResScreenshotConfig::SetResolution(int32 Width, int32 Height)
{
	// A refused size leaves the previous resolution in place.
	if (Width <= 0 || Height <= 0 || Width > MaxResolution || Height > MaxResolution)
	{
		return false;
	}
	Resolution = FIntPoint(Width, Height);
	return true;
}

bool FHighResScreenshotConfig::ParseConsoleCommand(const FString& Arguments, FString& OutFilename)
{
	OutFilename.Reset();
	FString Rest = Arguments.TrimStartAndEnd();
	FString SizeText;
	// Without a space the whole text is the size and no file name follows.
	if (!Rest.Split(TEXT(" "), &SizeText, &Rest))
	{
		SizeText = Rest;
		Rest.Reset();
	}
	Rest.TrimStartAndEndInline();
	bool bSized = false;
	FString WidthText, HeightText;
	if (SizeText.Split(TEXT("x"), &WidthText, &HeightText, ESearchCase::IgnoreCase))
	{
		int32 Width = 0, Height = 0;
		bSized = LexTryParseString(Width, *WidthText) && LexTryParseString(Height, *HeightText) && SetResolution(Width, Height);
	}
	else
	{
		float Multiplier = 0.0f;
		FVector2D ViewportSize(0, 0);
		if (GEngine && GEngine->GameViewport)
		{
			GEngine->GameViewport->GetViewportSize(ViewportSize);
		}
		// A lone number scales the viewport: 1.5 on 1280 by 720 gives 1920 by 1080. With no
		// viewport the size is 0 by 0, which SetResolution refuses.
		bSized = LexTryParseString(Multiplier, *SizeText) && Multiplier > 0.0f &&
			SetResolution(FMath::RoundToInt(ViewportSize.X * Multiplier), FMath::RoundToInt(ViewportSize.Y * Multiplier));
	}
	if (!bSized)
	{
		return false;
	}
	const FString Key = TEXT("filename=");
	if (Rest.StartsWith(Key, ESearchCase::IgnoreCase))
	{
		FString Value = Rest.RightChop(Key.Len());
		if (Value.StartsWith(TEXT("\"")))
		{
			int32 Close = INDEX_NONE;
			Value = Value.RightChop(1);
			Value.FindChar(TEXT('"'), Close);
			// Quotes let the path contain spaces; if the closing one is missing, the rest of the
			// text is taken.
			OutFilename = Close == INDEX_NONE ? Value : Value.Left(Close);
		}
		else
		{
			int32 Space = INDEX_NONE;
			OutFilename = Value.FindChar(TEXT(' '), Space) ? Value.Left(Space) : Value;
		}
	}
	return true;
}

FHighResScreenshotConfig& GetHighResScreenshotConfig()
{
	static FHighResScreenshotConfig Config;
	return Config;
}

namespace
{
void HighResShot(const TArray<FString>& Arguments)
{
	FString Filename;
	if (GetHighResScreenshotConfig().ParseConsoleCommand(FString::Join(Arguments, TEXT(" ")), Filename))
	{
		// Only the default name is numbered; a name given by the user gets no suffix.
		FScreenshotRequest::RequestScreenshot(Filename, false, Filename.IsEmpty());
	}
}

struct FRegisterScreenshotCommands
{
	// The constructor of the static object below registers the command, so no other code has to
	// call it.
	FRegisterScreenshotCommands()
	{
		IConsoleManager::Get().RegisterConsoleCommand(TEXT("HighResShot"), TEXT("HighResShot WIDTHxHEIGHT [filename=\"PATH\"]: a screenshot of the game view at that size"),
			FConsoleCommandWithArgsDelegate::CreateStatic(&HighResShot), ECVF_Default);
	}
} RegisterScreenshotCommands;
}
