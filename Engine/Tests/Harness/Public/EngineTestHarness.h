#pragma once

#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineLoop.h"
#include "EngineUtils.h"
#include "GameFramework/PlayerController.h"

/** How a test engine starts. */
struct FEngineTestOptions
{
	/** The folder holding Config/ and Content/; empty for the project's own. */
	FString ProjectDir;
	/** The map opened at start-up; empty opens none (OpenMap later). */
	FString Map;
	/** Engine config values set before start-up: section, key, value. */
	TArray<TTuple<FString, FString, FString>> EngineConfig;
	/** The frame length AdvanceSeconds ticks in. */
	float FrameSeconds = 1.0f / 60.0f;
};

/**
 * A running engine for a test: a fresh saved folder (removed afterwards), simulated time starting at
 * 2026-01-05 09:00 UTC, the engine with its game instance and first player, and helpers to open maps, advance
 * time in whole frames and find actors and subsystems. Tear-down shuts everything down and collects garbage.
 */
class FEngineTestHarness
{
public:
	explicit FEngineTestHarness(const FEngineTestOptions& InOptions = FEngineTestOptions());
	~FEngineTestHarness();
	FEngineTestHarness(const FEngineTestHarness&) = delete;
	FEngineTestHarness& operator=(const FEngineTestHarness&) = delete;

	bool IsReady() const { return bReady; }
	const FString& GetSavedDir() const { return SavedDir; }
	UEngine* GetEngine() const { return GEngine; }
	UGameInstance* GetGameInstance() const;
	UWorld* GetWorld() const;
	APlayerController* GetPlayerController() const;

	/** Opens the map now (as travel would at the next tick); false when it could not. */
	bool OpenMap(const FString& MapName);
	/** One engine frame of DeltaSeconds, with the clock moved first. */
	void Tick(float DeltaSeconds);
	void TickFrames(int32 Frames);
	/** Ticks whole frames (the options' frame length unless given) until Seconds have passed. */
	void AdvanceSeconds(double Seconds, float FrameSeconds = -1.0f);

	template <class T>
	T* FindActor(FName Name = NAME_None) const
	{
		for (TActorIterator<T> It(GetWorld()); It; ++It)
		{
			if (Name == NAME_None || It->GetFName() == Name)
			{
				return *It;
			}
		}
		return nullptr;
	}
	template <class T>
	TArray<T*> FindActors() const
	{
		TArray<T*> Result;
		for (TActorIterator<T> It(GetWorld()); It; ++It)
		{
			Result.Add(*It);
		}
		return Result;
	}
	template <class T>
	T* GetGameInstanceSubsystem() const
	{
		return UGameInstance::GetSubsystem<T>(GetGameInstance());
	}
	template <class T>
	T* GetWorldSubsystem() const
	{
		return UWorld::GetSubsystem<T>(GetWorld());
	}

	/** Ends the engine early (the destructor does it otherwise). */
	void Shutdown();

private:
	FEngineTestOptions Options;
	FEngineLoop Loop;
	FString SavedDir;
	FString PreviousProjectDir;
	bool bHadProjectDir = false;
	bool bReady = false;
};
