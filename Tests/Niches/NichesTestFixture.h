#pragma once

#include "CoreMinimal.h"
#include "Core/HVPlayerController.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "Templates/UniquePtr.h"

#include <gtest/gtest.h>

class AWallDynamic;
class ANicheGLTFActor;
class UGUIWall;
class UUndoRedoManager;

/**
 * The editing map with a Slate application and a 1280 x 720 viewport. The asset store holds the niche model "N1":
 * two boxes sharing one material, together 40 wide (X -20..20), 10 deep (Y -10..0, its front at 0) and 40 high
 * (Z 0..40). Walls are made as the wall tools make them.
 */
class FNichesTest : public ::testing::Test
{
protected:
	static const FString NicheModelId;

	void SetUp() override;
	void TearDown() override;

	void TickFrame(float Seconds = 1.0f / 60.0f);
	/** Longer than the rebuild and undo quiet periods. */
	void Quiet() { Harness->AdvanceSeconds(1.0); }

	AHVPlayerController* Controller() const;
	UUndoRedoManager* Undo() const;

	/** A finished wall with its actor, 280 high, from Start to End on the plan. */
	AWallDynamic* MakeWall(FVector2D Start, FVector2D End, float Thickness);
	/** A niche of the stored model on no wall, as the placement spawner makes it. */
	ANicheGLTFActor* SpawnNiche(const FTransform& Transform = FTransform::Identity);
	/** Drags the niche onto the wall face hit by a ray from a point in the wall's frame along a direction in it. */
	void DragOntoWall(ANicheGLTFActor* Niche, AWallDynamic* Wall, const FVector& LocalStart, const FVector& LocalDirection);

	TUniquePtr<FEngineTestHarness> Harness;
};
