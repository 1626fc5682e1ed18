#pragma once

#include "CoreMinimal.h"

class UEngine;

/**
 * Start-up, frames and shutdown of the engine, shared by the program and the test harness. Init reads the
 * configuration, makes GEngine, the game instance and the first player, and opens the initial map (the one
 * given, else the configured default, else "EntryMap").
 */
class FEngineLoop
{
public:
	FEngineLoop() = default;
	~FEngineLoop();
	FEngineLoop(const FEngineLoop&) = delete;
	FEngineLoop& operator=(const FEngineLoop&) = delete;

	/** bOpenMap false leaves the engine without a world until a map is opened. */
	bool Init(const FString& InitialMap = FString(), bool bOpenMap = true);
	/** One frame of DeltaSeconds; garbage is collected when the periodic interval has passed. */
	void Tick(float DeltaSeconds);
	void Exit();
	bool IsRunning() const { return bRunning; }

private:
	bool bRunning = false;
	bool bOwnsConfig = false;
};
