#pragma once

#include "CoreMinimal.h"
#include "ViewModels/HVViewModelBase.h"
#include "BeamViewModel.generated.h"

class ABeamDynamic;

/**
 * The view model of a beam or column, read from its plan widget. Fields: 0 length, 1 width, 2 height, 3 elevation
 * (cm); 4 angle (degrees); 6 all fields were re-read.
 */
UCLASS()
class UBeamViewModel : public UHVViewModelBase
{
	GENERATED_BODY()

public:
	static constexpr uint8 NumFloatFields = 5;
	static constexpr uint8 RefreshEvent = 6;

	TWeakObjectPtr<ABeamDynamic> BeamActor;

	// UHVViewModelBase
	void Initialize(UObject* InModel) override;
	void OnFloatValueChanged(uint8 FieldId, float Value) override;

	UFUNCTION()
	void OnBeamRotationChanged(FRotator NewRotation);
	UFUNCTION()
	void OnBeamTransformChanged(FTransform NewTransform);

	// UObject
	void BeginDestroy() override;

protected:
	/** Fields 0 to 4 from the plan widget; when notifying, each changed one and then the refresh event. */
	void UpdateFields(bool bNotify);
	void UnbindBeam();
};
