#pragma once

#include "CoreMinimal.h"
#include "WallTestFixture.h"

class ARoomDynamic;
class URoomManager;

/** The wall fixture with helpers for closed plans: polygons of joined walls and grids of cells. */
class FRoomTest : public FWallTest
{
protected:
	/** A closed chain of joined walls through the points, in order. */
	TArray<UGUIWall*> MakeLoop(const TArray<FVector2D>& Points, float Thickness = 20.0f);
	/** Cells x Rows cells of Size, every cell side its own wall, all joined. */
	TArray<UGUIWall*> MakeGrid(int32 Columns, int32 Rows, double Size, FVector2D Origin = FVector2D::ZeroVector);
	/** The canvas's room manager. */
	URoomManager* Rooms() const;
	/** Past the detection's quiet second. */
	void WaitForDetection() { Harness->AdvanceSeconds(1.5); }
	/** The catalog's default wall material, as project loading makes it: rooms made afterwards fill their slots. */
	void GiveCatalogADefaultWallMaterial();
	/** The manager's live rooms that still exist. */
	TArray<ARoomDynamic*> LiveRooms() const;
};
