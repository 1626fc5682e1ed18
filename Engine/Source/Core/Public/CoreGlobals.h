#pragma once

#include "CoreTypes.h"

class FString;
class FOutputDeviceRedirector;

/** The process-wide log; a function so it is usable from static initialisers and destructors. */
FOutputDeviceRedirector* GetGlobalLogSingleton();
#define GLog GetGlobalLogSingleton()

/**
 * The game thread is the thread that ran static initialisation (main's thread) until SetGameThreadToCurrent()
 * says otherwise; engine start-up and test fixtures call it on the thread that will tick.
 */
bool IsInGameThread();
void SetGameThreadToCurrent();

/** Incremented once per engine frame by the engine loop; log lines show it modulo 1000. */
extern uint64 GFrameCounter;

extern bool GIsEditor;
extern bool GIsAutomationTesting;

/** Asks the engine loop to stop after the current frame; the reason goes to the log. Any thread. */
void RequestEngineExit(const TCHAR* ReasonString);
void RequestEngineExit(const FString& ReasonString);
bool IsEngineExitRequested();

/** Forgets an exit request, for tests and for a program that declines to quit. */
void CancelEngineExitRequest();
