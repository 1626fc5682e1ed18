/*
 * Starts, ticks and shuts down the single global engine. Init prepares the configuration before
 * creating the engine, Tick advances it by one frame, and Exit, also run by the destructor, undoes
 * Init.
 */
#include "EngineLoop.h"

#include "CoreGlobals.h"
#include "Engine/Engine.h"
#include "EngineLogs.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/ObjectConfig.h"

FEngineLoop::~FEngineLoop()
{
	Exit();
}

bool FEngineLoop::Init(const FString& InitialMap, bool bOpenMap)
{
	if (bRunning)
	{
		return true;
	}
	if (GEngine)
	{
		UE_LOG(LogEngine, Error, TEXT("An engine is already running"));
		return false;
	}
	if (!GConfig)
	{
		FConfigCacheIni::InitializeConfigSystem();
		// Remembered so that Exit tears down only a configuration that this loop created.
		bOwnsConfig = true;
	}
	// Class defaults made before this configuration existed (an earlier engine, static start-up) read it now.
	LoadConfigForAllClasses();
	UEngine* Engine = NewObject<UGameEngine>(GetTransientPackage(), TEXT("GameEngine"));
	if (!Engine)
	{
		return false;
	}
	Engine->AddToRoot();
	GEngine = Engine;
	bRunning = true;
	Engine->Init();
	if (bOpenMap)
	{
		Engine->Start(InitialMap);
	}
	return true;
}

void FEngineLoop::Tick(float DeltaSeconds)
{
	if (!bRunning || !GEngine)
	{
		return;
	}
	GEngine->Tick(DeltaSeconds);
	++GFrameCounter;
	CollectGarbageIfDue(60.0);
}

void FEngineLoop::Exit()
{
	if (!bRunning)
	{
		return;
	}
	// Cleared first, so a repeated or nested Exit does nothing.
	bRunning = false;
	if (UEngine* Engine = GEngine)
	{
		Engine->PreExit();
		Engine->RemoveFromRoot();
		Engine->MarkAsGarbage();
		GEngine = nullptr;
	}
	// Runs after the engine has left the root set, so it can be collected, and before the
	// configuration goes away.
	CollectGarbage();
	if (bOwnsConfig)
	{
		FConfigCacheIni::TearDownConfigSystem();
		bOwnsConfig = false;
	}
}
