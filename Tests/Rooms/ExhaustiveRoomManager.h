#pragma once

#include "CoreMinimal.h"
#include "Managers/RoomManager.h"
#include "ExhaustiveRoomManager.generated.h"

class UGUIWallHandle;

/**
 * The room detection's first form, kept as the reference the face walk must agree with: every simple loop through
 * every wall in both directions, loops holding a smaller loop's test point dropped. Exponential on joined grids,
 * so only small plans use it.
 */
UCLASS()
class UExhaustiveRoomManager : public URoomManager
{
	GENERATED_BODY()

public:
	void FindRoomLoopSet(FRoomLoopSet& OutLoops) const override;
	/** The loops of the exhaustive search, sorted as the detection sorts them. */
	TArray<FRoomLoop> FindLoopsExhaustively() const;

	/** Every loop through the wall leaving it by StartHandle and closing at TargetHandle, in search order. */
	TArray<FRoomLoop> FindLoopsFromWall(UGUIWallBase* Wall, UGUIWallHandle* StartHandle, UGUIWallHandle* TargetHandle) const;
};
