#pragma once

#include "CoreMinimal.h"
#include "ViewModels/HVViewModelBase.h"
#include "MaterialPickerViewModel.generated.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnMaterialPickerStateChanged, bool, bIsActive);

/** The one field of the material picker's view model. */
UENUM(BlueprintType)
enum class EMaterialPickerVMProp : uint8
{
	PickingActive = 0,
};

/**
 * The world's one switch of material picking mode, shown and toggled by the main toolbar and the material panel.
 * Picking starts off.
 */
UCLASS()
class UMaterialPickerViewModel : public UHVViewModelBase
{
	GENERATED_BODY()

public:
	/** Every change of the picking state. */
	UPROPERTY(BlueprintAssignable)
	FOnMaterialPickerStateChanged OnPickingStateChanged;

	UFUNCTION(BlueprintCallable, Category = "Material Picker")
	bool IsPickingActive() const;
	/** Nothing when the state is already bActive; otherwise stores, announces field 0 and the event. */
	UFUNCTION(BlueprintCallable, Category = "Material Picker")
	void SetPickingActive(bool bActive);
	UFUNCTION(BlueprintCallable, Category = "Material Picker")
	void TogglePickingMode();
};
