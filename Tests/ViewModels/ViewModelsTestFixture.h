#pragma once

#include "CoreMinimal.h"
#include "Actors/BeamType.h"
#include "OpeningsTestFixture.h"

class ABaseLightActor;
class ABeamDynamic;
class AFloorGLTFActor;
class AHVSpectatorPawn;
class AStairDynamic;
class UHVViewModelSubsystem;
class UViewModelsTestListener;

/**
 * The openings suite's editing map (walls, door and window models in the asset store) with the world's view-model
 * subsystem, a box model "vm-box" of 100 x 50 x 80 cm whose bounds begin at Min Z = -10, the content's lights,
 * beams made as the controller makes them, stairs and the 3D camera pawn.
 */
class FViewModelsTest : public FOpeningsTest
{
protected:
	void SetUp() override;

	UHVViewModelSubsystem* Subsystem() const;
	/** A listener owner kept alive by the fixture. */
	UViewModelsTestListener* MakeListener();

	/** The placed model "vm-box" at a transform. */
	AFloorGLTFActor* SpawnBox(const FTransform& Transform = FTransform::Identity);
	/** The content's light class "Point", "Spot" or "Rect". */
	ABaseLightActor* SpawnLight(const TCHAR* Kind, const FVector& Location = FVector(0, 0, 200));
	ABeamDynamic* MakeBeam(EBeamType Type = EBeamType::Beam);
	AStairDynamic* SpawnStair();
	AHVSpectatorPawn* SpectatorPawn() const;
};
