#pragma once

#include "CoreMinimal.h"
#include "Core/HVPlayerController.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "Templates/UniquePtr.h"

#include <gtest/gtest.h>

class ABaseLightActor;
class ALightsTestSurface;
class UUndoRedoManager;

/**
 * The editing map of the project's own content, with its ground grid, collision profiles, controller and undo
 * manager. Lights are spawned from the content's light classes.
 */
class FLightsTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	/** Longer than the undo quiet period. */
	void Quiet() { Harness->AdvanceSeconds(1.0); }

	AHVPlayerController* Controller() const;
	UUndoRedoManager* Undo() const;
	/** The content's light class "Point", "Spot" or "Rect". */
	static UClass* LightClass(const TCHAR* Kind);
	template <class T>
	T* SpawnLight(const TCHAR* Kind, const FVector& Location = FVector(0, 0, 200))
	{
		return Cast<T>(SpawnLightOf(LightClass(Kind), Location));
	}
	ABaseLightActor* SpawnLightOf(UClass* Class, const FVector& Location);
	ALightsTestSurface* SpawnSurface(const FVector& Center, const FVector& HalfExtent, FName Profile);

	TUniquePtr<FEngineTestHarness> Harness;
};
