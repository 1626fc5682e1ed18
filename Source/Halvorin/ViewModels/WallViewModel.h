#pragma once

#include "CoreMinimal.h"
#include "ViewModels/HVViewModelBase.h"
#include "WallViewModel.generated.h"

class AWallDynamic;
class UGUIWallBase;

/**
 * The view model of a wall, read from its plan widget. Fields: 0 length, 1 thickness, 2 height (cm); 3 angle
 * (degrees, as the plan keeps it); 5 all fields were re-read. It follows the wall's rotation and every change the
 * plan widget announces, so plan edits, undo and loading reach the panel.
 */
UCLASS()
class UWallViewModel : public UHVViewModelBase
{
	GENERATED_BODY()

public:
	static constexpr uint8 NumFloatFields = 4;
	static constexpr uint8 RefreshEvent = 5;

	TWeakObjectPtr<AWallDynamic> WallActor;

	// UHVViewModelBase
	void Initialize(UObject* InModel) override;
	void OnFloatValueChanged(uint8 FieldId, float Value) override;

	UFUNCTION()
	void OnWallRotationChanged(FRotator NewRotation);
	/** The plan widget moved, resized or re-shaped the wall. */
	UFUNCTION()
	void OnWallChanged();

	// UObject
	void BeginDestroy() override;

protected:
	/** Fields 0 to 2, then the angle; when notifying, each changed field and then the refresh event. */
	void UpdateFields(bool bNotify);
	void UpdateAngleField(bool bNotify);
	void UnbindWall();

	/** The plan widget whose change event is bound, so that it is unbound even after the wall let it go. */
	TWeakObjectPtr<UGUIWallBase> BoundWallWidget;
};
