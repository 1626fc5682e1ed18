/*
 * Declares the beam pop-up, which adds one target and four optional buttons to the shared
 * selection pop-up.
 */
#pragma once

#include "CoreMinimal.h"
#include "GUI/Popups/Selections/GUISelectionWidget.h"
#include "GUISelection_Beam.generated.h"

class ABeamDynamic;
class UOptionButton;

/** The pop-up of a beam or column: copy (plan view only), quarter turn, lock and delete. */
UCLASS()
class UGUISelection_Beam : public UGUISelectionWidget
{
	GENERATED_BODY()

public:
	/* Set by InitWidget, null if the selection is not a beam, and cleared on delete; handlers test
	   it before use. */
	UPROPERTY(Transient)
	TObjectPtr<ABeamDynamic> TargetBeam;

	/* Optional binding: a layout may leave the button out, and the pointer then stays null. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> CopyButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> RotateButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LockButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> DeleteButton;

	void InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController) override;
	UFUNCTION()
	void OnDeleteButtonClicked() override;
	void BindDelegates() override;

	UFUNCTION()
	void OnCopyButtonClicked();
	UFUNCTION()
	void OnRotateButtonClicked();
	UFUNCTION()
	void OnLockButtonClicked();
};
