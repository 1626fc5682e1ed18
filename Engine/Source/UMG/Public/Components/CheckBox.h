#pragma once

#include "CoreMinimal.h"
#include "Components/ContentWidget.h"
#include "Styling/SlateTypes.h"
#include "UObject/Class.h"
#include "CheckBox.generated.h"

// Described for reflection here (its module has no generated code) so that layouts can set check box brushes.
DECLARE_BASE_STRUCTURE(FCheckBoxStyle)

class SCheckBox;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnCheckBoxComponentStateChanged, bool, bIsChecked);

/**
 * A check box (or toggle button) with optional content. A click by the user toggles it and fires
 * OnCheckStateChanged; SetIsChecked and SetCheckedState from code change it quietly, as in the engine.
 */
UCLASS()
class UCheckBox : public UContentWidget
{
	GENERATED_BODY()

public:
	UCheckBox();

	/** The state brushes; by default the application style "Checkbox". */
	UPROPERTY(EditAnywhere)
	FCheckBoxStyle WidgetStyle;

	ECheckBoxState CheckedState = ECheckBoxState::Unchecked;

	UPROPERTY(EditAnywhere)
	bool IsFocusable = true;

	UPROPERTY(BlueprintAssignable)
	FOnCheckBoxComponentStateChanged OnCheckStateChanged;

	bool IsChecked() const;
	ECheckBoxState GetCheckedState() const;
	void SetIsChecked(bool InIsChecked);
	void SetCheckedState(ECheckBoxState InCheckedState);
	bool IsPressed() const;
	void SetStyle(const FCheckBoxStyle& InStyle);
	TSharedPtr<SCheckBox> GetSlateCheckBox() const { return MyCheckbox; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;
	void SlateOnCheckStateChangedCallback(ECheckBoxState NewState);

	TSharedPtr<SCheckBox> MyCheckbox;
};
