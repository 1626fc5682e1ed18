#pragma once

#include "CoreMinimal.h"
#include "Core/HVPlayerController.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "Templates/UniquePtr.h"

#include <gtest/gtest.h>

class AFloorGLTFActor;
class UReplicationManager;
class UUndoRedoManager;

/**
 * The editing map of the project's own content with a Slate application (made first, shut down last) and a
 * 1280 x 720 viewport. The asset store holds a box model "box", 100 x 40 x 80 cm, that models are spawned from as
 * every spawner does.
 */
class FCopiesTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	/** Longer than the settle and undo quiet periods. */
	void Quiet() { Harness->AdvanceSeconds(1.0); }

	AHVPlayerController* Controller() const;
	UUndoRedoManager* Undo() const;
	UReplicationManager* Copies() const;
	AFloorGLTFActor* SpawnBox(const FVector& Location);
	/** The live placed models, in no particular order. */
	TArray<AFloorGLTFActor*> Models() const;

	TUniquePtr<FEngineTestHarness> Harness;
};
