#pragma once

#include "CoreMinimal.h"
#include "GUI/Popups/Selections/GUISelectionWidget.h"
#include "GUISelection_Light.generated.h"

class ABaseLightActor;
class UButton;
class ULightViewModel;
class UOptionButton;
class UWidget;

/** The pop-up of a point, spot or rectangular light: copy, tilt, lock, aim target, delete, shine, colour, group. */
UCLASS()
class UGUISelection_Light : public UGUISelectionWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TScriptInterface<IInteractable> SelectedObject;
	UPROPERTY(Transient)
	TObjectPtr<ABaseLightActor> TargetLightActor;
	UPROPERTY(Transient)
	TObjectPtr<ULightViewModel> ViewModel;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> CopyButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> RotateRollButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> RotatePitchButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LockButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ToggleTargetActorButton;
	/** Holds the tilt buttons, which a light aimed at its target does not need. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> RotationHoverWidget;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> DeleteButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ToggleVisibilityButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> LightColorButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> GroupButton;

	/** Degrees of one tilt step, turned in the light's own frame. */
	static constexpr double TiltStep = -45.0;

	void InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController) override;
	UFUNCTION()
	void OnDeleteButtonClicked() override;
	void BindDelegates() override;

	UFUNCTION()
	void OnCopyButtonClicked();
	UFUNCTION()
	void OnRotateRollButtonClicked();
	UFUNCTION()
	void OnRotatePitchButtonClicked();
	UFUNCTION()
	void OnLockButtonClicked();
	UFUNCTION()
	void OnToggleTargetActorButtonClicked();
	UFUNCTION()
	void OnToggleVisibilityButtonClicked();
	UFUNCTION()
	void OpenColorPicker();
	UFUNCTION()
	void OnGroupButtonClicked();
	UFUNCTION()
	void OnColorSelected(FLinearColor LinearColor);
	UFUNCTION()
	void OnColorPickerCancelled(FLinearColor LinearColor);

protected:
	void NativeDestruct() override;
	/** Follows the view model's colour, whoever changed it. */
	void ListenToColor();
	void PaintColorButton(const FLinearColor& Color);
	void ApplyColor(const FLinearColor& Color);
	/** The light turned by a step in its own frame. */
	void Tilt(const FRotator& Step);
	void ShowTargetState(bool bHasTarget);
};
