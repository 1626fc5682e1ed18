#pragma once

#include "CoreMinimal.h"
#include "Engine/TimerHandle.h"
#include "UObject/Object.h"
#include "RoomManager.generated.h"

class UGUIWallBase;

/**
 * The registry of the plan's wall widgets, from which rooms are found. Any change of a registered wall raises a
 * detection that runs once the walls have been left alone for a second.
 */
UCLASS()
class URoomManager : public UObject
{
	GENERATED_BODY()

public:
	/** The registered wall widgets in registration order, each at most once. */
	UPROPERTY()
	TArray<TObjectPtr<UGUIWallBase>> Walls;

	/** Appends the wall once and listens to its changes; adding raises no detection by itself. */
	void AddWall(UGUIWallBase* Wall);
	/** Forgets the wall and raises a detection, since a room may have lost a side. */
	void RemoveWall(UGUIWallBase* Wall);

	/** Every raise pushes the next detection a second away. */
	UFUNCTION()
	void RaiseRoomDetectionFlag();

	/** The timer's target: does nothing unless a detection was raised. */
	UFUNCTION()
	void DetectRooms();

	bool IsRoomDetectionRequested() const { return bRoomDetectionRequested; }

protected:
	/** The loop search over the joined walls and the rooms it keeps; nothing is found until it exists. */
	virtual void FindAndUpdateRooms() {}

	bool bRoomDetectionRequested = false;
	FTimerHandle DetectionTimerHandle;
};
