#pragma once

#include "CoreMinimal.h"
#include "Managers/RoomManager.h"
#include "BentWallRoomManager.generated.h"

/** A room manager for which one wall bends through the given plan points, as an arched wall will. */
UCLASS()
class UBentWallRoomManager : public URoomManager
{
	GENERATED_BODY()

public:
	UPROPERTY()
	TObjectPtr<UGUIWallBase> BentWall;

	/** From the wall's start to its end. */
	TArray<FVector2D> BendPoints;

protected:
	bool GetWallCurvePoints(const UGUIWallBase* Wall, TArray<FVector2D>& OutPlanPoints) const override
	{
		if (Wall != BentWall)
		{
			return false;
		}
		OutPlanPoints = BendPoints;
		return true;
	}
};
