#pragma once

#include "CoreMinimal.h"
#include "Actors/BeamType.h"
#include "FloorPlanEditorTest.h"
#include "GUI/Drawings/DrawingTypes.h"

class ABaseLightActor;
class ABeamDynamic;
class AFloorGLTFActor;
class AWallPlaceableActor;
class UGUIWall;
class UReplicationManager;

/**
 * The plan editor with its configured toolbar. The asset store holds a box model "box", 100 x 40 x 80 cm, that models
 * are spawned from as every spawner does, and a door model for the built-in InDoor id "2", 120 wide, 20 deep, 200
 * high. Walls, beams and openings are made as the canvas tools and the controller make them; lights from the
 * content's light classes.
 */
class FCopiesTest : public FFloorPlanEditorTest
{
protected:
	void SetUp() override;
	void TearDown() override;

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
};
