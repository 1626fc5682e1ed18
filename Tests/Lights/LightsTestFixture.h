#pragma once

#include "CoreMinimal.h"
#include "FloorPlanEditorTest.h"

class ABaseLightActor;
class ALightsTestSurface;

/**
 * The plan editor with its configured toolbar, its ground grid, collision profiles, controller and undo manager.
 * Lights are spawned from the content's light classes.
 */
class FLightsTest : public FFloorPlanEditorTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	/** The content's light class "Point", "Spot" or "Rect". */
	static UClass* LightClass(const TCHAR* Kind);
	template <class T>
	T* SpawnLight(const TCHAR* Kind, const FVector& Location = FVector(0, 0, 200))
	{
		return Cast<T>(SpawnLightOf(LightClass(Kind), Location));
	}
	ABaseLightActor* SpawnLightOf(UClass* Class, const FVector& Location);
	ALightsTestSurface* SpawnSurface(const FVector& Center, const FVector& HalfExtent, FName Profile);
};
