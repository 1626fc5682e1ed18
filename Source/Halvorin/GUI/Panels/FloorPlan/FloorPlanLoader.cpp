/*
 * Accepts a call with layout text and does nothing with it.
 */
#include "GUI/Panels/FloorPlan/FloorPlanLoader.h"

#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"

void UFloorPlanLoader::LoadFloorPlanFromJSON(const FString& JsonString)
{
}
