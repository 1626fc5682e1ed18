#pragma once

#include "CoreMinimal.h"
#include "FloorPlanEditorTest.h"

class AWallDynamic;
class ANicheGLTFActor;
class UGUIWall;

/**
 * The plan editor with its configured toolbar. The asset store holds the niche model "N1":
 * two boxes sharing one material, together 40 wide (X -20..20), 10 deep (Y -10..0, its front at 0) and 40 high
 * (Z 0..40). Walls are made as the wall tools make them.
 */
class FNichesTest : public FFloorPlanEditorTest
{
protected:
	static const FString NicheModelId;

	void SetUp() override;
	void TearDown() override;

	/** A finished wall with its actor, 280 high, from Start to End on the plan. */
	AWallDynamic* MakeWall(FVector2D Start, FVector2D End, float Thickness);
	/** A niche of the stored model on no wall, as the placement spawner makes it. */
	ANicheGLTFActor* SpawnNiche(const FTransform& Transform = FTransform::Identity);
	/** Drags the niche onto the wall face hit by a ray from a point in the wall's frame along a direction in it. */
	void DragOntoWall(ANicheGLTFActor* Niche, AWallDynamic* Wall, const FVector& LocalStart, const FVector& LocalDirection);
};
