#pragma once

#include "CoreMinimal.h"
#include "Actors/BeamType.h"
#include "Core/HVPlayerController.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "Templates/UniquePtr.h"

#include <gtest/gtest.h>

class ABaseLightActor;
class ABeamDynamic;
class AFloorGLTFActor;
class AWallPlaceableActor;
class UGUIDrawingField;
class UGUIWall;
class UReplicationManager;
class UUndoRedoManager;

/**
 * The editing map of the project's own content with a Slate application (made first, shut down last) and a
 * 1280 x 720 viewport. The asset store holds a box model "box", 100 x 40 x 80 cm, that models are spawned from as
 * every spawner does, and a door model for the built-in InDoor id "2", 120 wide, 20 deep, 200 high. Walls, beams and
 * openings are made as the canvas tools and the controller make them; lights from the content's light classes.
 */
class FCopiesTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	/** Longer than the settle and undo quiet periods. */
	void Quiet() { Harness->AdvanceSeconds(1.0); }
	/** One engine frame, then one Slate frame so that geometry is laid out. */
	void TickFrame(float Seconds = 1.0f / 60.0f);

	AHVPlayerController* Controller() const;
	UUndoRedoManager* Undo() const;
	UReplicationManager* Copies() const;
	AFloorGLTFActor* SpawnBox(const FVector& Location);
	/** The live placed models, in no particular order. */
	TArray<AFloorGLTFActor*> Models() const;
	/** The live actors of the class, in no particular order. */
	template <class T>
	TArray<T*> Live() const
	{
		TArray<T*> Result;
		for (T* Actor : Harness->FindActors<T>())
		{
			if (IsValid(Actor))
			{
				Result.Add(Actor);
			}
		}
		return Result;
	}
	UGUIDrawingField* Canvas() const;
	/** A finished wall with its actor, 280 high. */
	UGUIWall* MakeWall(FVector2D Start, FVector2D End, float Thickness = 20.0f);
	/** A door or window put on the wall at a centre distance by its plan widget and registered for undo. */
	AWallPlaceableActor* PlaceOpening(EPlaceableTypes Type, UGUIWall* Wall, float Position);
	/** A finished beam or column with its actor, centred at the plan position, its creation recorded. */
	ABeamDynamic* MakeBeam(EBeamType Type, FVector2D Center);
	/** A light of the content's class "Point", "Spot" or "Rect", as the light menu places it. */
	ABaseLightActor* SpawnLight(const TCHAR* Kind, const FVector& Location);
	/** A Shift-drag of the actor from where it stands to the location, as the controller reports it. */
	void ShiftDragTo(AActor* Actor, const FVector& Location);

	TUniquePtr<FEngineTestHarness> Harness;
};
