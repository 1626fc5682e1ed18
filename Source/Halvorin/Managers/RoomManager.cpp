#include "Managers/RoomManager.h"

#include "Engine/World.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "TimerManager.h"

namespace
{
constexpr float RoomDetectionDelay = 1.0f;
}

void URoomManager::AddWall(UGUIWallBase* Wall)
{
	if (!Wall || Walls.Contains(Wall))
	{
		return;
	}
	Walls.Add(Wall);
	Wall->OnWallChanged.AddUniqueDynamic(this, &URoomManager::RaiseRoomDetectionFlag);
}

void URoomManager::RemoveWall(UGUIWallBase* Wall)
{
	if (!Wall || !Walls.Contains(Wall))
	{
		return;
	}
	Walls.Remove(Wall);
	Wall->OnWallChanged.RemoveDynamic(this, &URoomManager::RaiseRoomDetectionFlag);
	RaiseRoomDetectionFlag();
}

void URoomManager::RaiseRoomDetectionFlag()
{
	bRoomDetectionRequested = true;
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().SetTimer(DetectionTimerHandle, this, &URoomManager::DetectRooms, RoomDetectionDelay, true);
	}
}

void URoomManager::DetectRooms()
{
	if (!bRoomDetectionRequested)
	{
		return;
	}
	bRoomDetectionRequested = false;
	FindAndUpdateRooms();
}
