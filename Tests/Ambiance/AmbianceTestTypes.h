#pragma once

#include "CoreMinimal.h"
#include "Core/HVLengthUnit.h"
#include "UObject/Object.h"
#include "AmbianceTestTypes.generated.h"

/** Counts the display-unit broadcasts of the user settings. */
UCLASS()
class UAmbianceTestUnitListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void OnLengthUnitChanged(EHVLengthUnit NewUnit)
	{
		Units.Add(NewUnit);
	}

	TArray<EHVLengthUnit> Units;
};
