#pragma once

#include "CoreMinimal.h"
#include "Actors/StairParameters.h"
#include "ViewModels/HVViewModelBase.h"
#include "StairViewModel.generated.h"

class AStairDynamic;

/**
 * The view model of a stair. Besides mirroring its parameters it fits the steps to a typed total height or length
 * by a comfort rule: two risers and one going close to 62 cm, risers near 17 cm, goings near 28 cm. Fields: 0 total
 * height, 1 total length, 2 step width, 3 step height, 4 step depth (cm); 5 curve angle (degrees); 6 inner radius
 * (cm); 8 the stair's parameters changed. The fields are read from the stair at creation only.
 */
UCLASS()
class UStairViewModel : public UHVViewModelBase
{
	GENERATED_BODY()

public:
	static constexpr uint8 NumFloatFields = 7;
	static constexpr uint8 ParametersEvent = 8;

	TWeakObjectPtr<AStairDynamic> StairActor;

	// UHVViewModelBase
	void Initialize(UObject* InModel) override;
	void OnFloatValueChanged(uint8 FieldId, float Value) override;

	/** The stair's parameters; a new stair's without one. */
	UFUNCTION()
	FStairParameters GetParameters() const;
	void SetNumberOfSteps(int32 Count);
	void SetStairType(uint8 Type);
	/** Chooses the step count and riser for the height; the going is kept within 15 to 80 cm. */
	void FitStepsToTotalHeight(float TotalHeight);
	/** Chooses the step count and going for the length; the riser is kept within 5 to 35 cm. */
	void FitStepsToTotalLength(float TotalLength);
	/** One undo snapshot, then the stair's deferred rebuild. */
	void RebuildStair();
};
