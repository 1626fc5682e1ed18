/*
 * Declares a pop-up that keeps the selected roof and one button, with the click handler linking
 * the two.
 */
#pragma once

#include "CoreMinimal.h"
#include "GUI/Popups/Selections/GUISelectionWidget.h"
#include "GUISelection_Roof.generated.h"

class ARoofDynamic;
class UOptionButton;

/** The pop-up of a room's ceiling: the crown moulding on or off. */
UCLASS()
class UGUISelection_Roof : public UGUISelectionWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TObjectPtr<ARoofDynamic> TargetRoof;

	/* BindWidgetOptional lets a layout omit this button, so code must check it for null. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ToggleMoldingButton;

	void InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController) override;
	void BindDelegates() override;
	UFUNCTION()
	void OnToggleMoldingButtonClicked();
};
