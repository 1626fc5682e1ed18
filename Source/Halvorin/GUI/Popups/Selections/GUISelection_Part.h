#pragma once

#include "CoreMinimal.h"
#include "GUI/Popups/Selections/GUISelectionWidget.h"
#include "GUISelection_Part.generated.h"

class UOptionButton;

/** The pop-up of one part of a model while its parts are edited: delete. */
UCLASS()
class UGUISelection_Part : public UGUISelectionWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TScriptInterface<IInteractable> TargetPart;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> DeleteButton;

	void InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController) override;
	void BindDelegates() override;
	UFUNCTION()
	void OnDeleteButtonClicked() override;
};
