#pragma once

#include "CoreMinimal.h"
#include "GUISpinBoxZone.generated.h"

/**
 * One breakpoint of the spin box's scale: the zone runs from the previous breakpoint (or from bar fraction 0 and
 * value 0) to this one, with fraction and value linearly related inside it.
 */
USTRUCT()
struct FGUISpinBoxZone
{
	GENERATED_BODY()

	FGUISpinBoxZone() = default;
	FGUISpinBoxZone(float InSliderLimit, float InValueLimit)
		: SliderLimit(InSliderLimit), ValueLimit(InValueLimit)
	{
	}

	/** Bar fraction (0 to 1) at the end of this zone. */
	UPROPERTY(EditAnywhere)
	float SliderLimit = 0.5f;

	/** Value at the end of this zone. */
	UPROPERTY(EditAnywhere)
	float ValueLimit = 1.0f;

	bool operator==(const FGUISpinBoxZone& Other) const { return SliderLimit == Other.SliderLimit && ValueLimit == Other.ValueLimit; }
};
