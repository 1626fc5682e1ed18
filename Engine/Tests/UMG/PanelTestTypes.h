/*
 * Appends each scroll offset and menu state it is handed to an array; the handlers are UFUNCTIONs
 * because delegates bind them by name.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "PanelTestTypes.generated.h"

/** Receives the panels' dynamic events. */
UCLASS()
class UPanelEventRecorder : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleUserScrolled(float CurrentOffset) { ScrollOffsets.Add(CurrentOffset); }

	UFUNCTION()
	void HandleMenuOpenChanged(bool bIsOpen) { MenuStates.Add(bIsOpen); }

	TArray<float> ScrollOffsets;
	TArray<bool> MenuStates;
};
