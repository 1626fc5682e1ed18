#include "Projects/HVProjectSubsystem.h"

void UHVProjectSubsystem::ResetCurrentProject()
{
	CurrentLevelName.Empty();
	CurrentLevelId = -1;
	CurrentProjectDescription.Empty();
	bIsPurchasedProject = false;
	OnProjectNameChanged.Broadcast(CurrentLevelName);
}

void UHVProjectSubsystem::SaveProjectLocally()
{
	++LocalSaveCount;
}
