#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Properties/GUI_PP_Base.h"
#include "GUI_PP_Object.generated.h"

class UButton;
class UGUIPropertySpinBox;
class UObjectViewModel;
class UOptionButton;
class UTextBlock;

/**
 * The property panel of a placed model: its size (up to fifty times its own bounds), height above the floor,
 * rotation and shrink, with the three reset buttons. An axis along which the model has no extent cannot be resized,
 * so its size box is disabled.
 */
UCLASS()
class UGUI_PP_Object : public UGUI_PP_Base
{
	GENERATED_BODY()

public:
	/** The largest size of an axis, in multiples of the model's own extent along it. */
	static constexpr float MaxSizeFactor = 50.0f;
	static constexpr float MinSize = 0.01f;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> SameResizeButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> LenghtSlider;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> WidthSlider;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> HeightSlider;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> DistanceFloorSlider;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> XAngleSlider;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> YAngleSlider;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> ZAngleSlider;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> ShrinkXSlider;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> ShrinkYSlider;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> ShrinkZSlider;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UButton> ResetSizeButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UButton> ResetLocationButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UButton> ResetBooleanButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTextBlock> ModelNameTextBlock;

	UPROPERTY(Transient)
	TObjectPtr<UObjectViewModel> ViewModel;

	// UGUI_PP_Base
	void SetObject(const TScriptInterface<IInteractable>& Object) override;
	void SetupSpinBoxes() override;
	void BindDelegates() override;

	UFUNCTION()
	void OnObjectLengthChanged(float Value);
	UFUNCTION()
	void OnObjectWidthChanged(float Value);
	UFUNCTION()
	void OnObjectHeightChanged(float Value);
	UFUNCTION()
	void OnObjectZLocationChanged(float Value);
	UFUNCTION()
	void OnObjectXRotationChanged(float Value);
	UFUNCTION()
	void OnObjectYRotationChanged(float Value);
	UFUNCTION()
	void OnObjectZRotationChanged(float Value);
	UFUNCTION()
	void OnShrinkXChanged(float Value);
	UFUNCTION()
	void OnShrinkYChanged(float Value);
	UFUNCTION()
	void OnShrinkZChanged(float Value);

	UFUNCTION()
	void ResetSizeButtonClicked();
	UFUNCTION()
	void ResetLocationButtonClicked();
	UFUNCTION()
	void ResetShrinkButtonClicked();

protected:
	void NativeOnInitialized() override;
	void NativeDestruct() override;

	/** The view-model listeners, one per field and the refresh. */
	void BindViewModelListeners();
	UGUIPropertySpinBox* GetFieldSpinBox(uint8 FieldId) const;
	/** Shows one field of the view model in its control. */
	void ShowField(uint8 FieldId);
	void UpdateResetSizeButton();
	void UpdateResetLocationButton();
	void UpdateResetShrinkButton();
	/** Whether the size boxes keep the model's proportions. */
	bool KeepsProportions() const;
	/** A length edit of a plain field, in centimetres. */
	void EditLength(uint8 FieldId, float Value);
};
