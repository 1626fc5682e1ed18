#pragma once

#include "CoreMinimal.h"
#include "Actors/BeamType.h"
#include "FloorPlanEditorTest.h"

class ABeamDynamic;
class UGUIBeam;

/**
 * The plan editor without the main toolbar over the plan. Beams and columns are made as the controller makes them, or
 * as the canvas tools start them.
 */
class FBeamsTest : public FFloorPlanEditorTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	/** A finished element with its actor, built once, centred at the plan position. */
	ABeamDynamic* MakeBeam(EBeamType Type, FVector2D Center = FVector2D::ZeroVector, bool bRecordCreation = true);
	/** A widget of the content's beam class on the canvas, Init-ed with the pointer at Pointer. */
	UGUIBeam* MakeWidget(EBeamType Type, FVector2D Pointer);
};
