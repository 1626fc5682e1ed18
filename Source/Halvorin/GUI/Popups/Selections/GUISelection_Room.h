/*
 * Declares a pop-up that keeps the selected room and one button, with the click handler linking
 * the two.
 */
#pragma once

#include "CoreMinimal.h"
#include "GUI/Popups/Selections/GUISelectionWidget.h"
#include "GUISelection_Room.generated.h"

class ARoomDynamic;
class UOptionButton;

/** The pop-up of a room's floor: the skirting on or off. */
UCLASS()
class UGUISelection_Room : public UGUISelectionWidget
{
	GENERATED_BODY()

public:
	/* Stays null when the selected object is not a room; the click handler then returns early. */
	UPROPERTY(Transient)
	TObjectPtr<ARoomDynamic> TargetRoom;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ToggleMoldingButton;

	void InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController) override;
	void BindDelegates() override;
	UFUNCTION()
	void OnToggleMoldingButtonClicked();
};
