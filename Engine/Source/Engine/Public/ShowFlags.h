#pragma once

#include "CoreMinimal.h"

/** The viewport's show flags the application reads and sets ("ShowFlag.PathTracing 1" sets one from the console). */
struct FEngineShowFlags
{
	bool PathTracing = false;
	bool PostProcessing = true;
	bool Fog = true;
	bool AntiAliasing = true;

	/** By name, case-insensitively; false for an unknown flag. */
	bool SetSingleFlag(const FString& Name, bool bEnabled);
	/** -1 for an unknown flag. */
	int32 GetSingleFlag(const FString& Name) const;
};
