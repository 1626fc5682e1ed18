#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "WidgetsTestTypes.generated.h"

/** Counts what the widgets' dynamic events tell it. */
UCLASS()
class UWidgetsTestListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void OnToggled(bool bNewState) { States.Add(bNewState); }

	UFUNCTION()
	void OnClicked() { ++Clicks; }

	TArray<bool> States;
	int32 Clicks = 0;
};
