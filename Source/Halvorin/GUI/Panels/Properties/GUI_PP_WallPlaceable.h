#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Properties/GUI_PP_Base.h"
#include "GUI_PP_WallPlaceable.generated.h"

class UGUIPropertySpinBox;
class UTextBlock;
class UWallPlaceableViewModel;
class UWallViewModel;

/**
 * The property panel of a door, window or niche: its size and its distances along and up its wall, each limited by
 * the wall's length or height, which the refresh renews when the wall changes.
 */
UCLASS()
class UGUI_PP_WallPlaceable : public UGUI_PP_Base
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> WidthBlock;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> HeightBlock;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> CenterPositionBlock;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> DistanceToLeftBlock;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> DistanceToRightBlock;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> DistanceFloorBlock;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTextBlock> PropertiesText;

	UPROPERTY(Transient)
	TObjectPtr<UWallPlaceableViewModel> ViewModel;

	// UGUI_PP_Base
	void SetObject(const TScriptInterface<IInteractable>& Object) override;
	void SetupSpinBoxes() override;
	void BindDelegates() override;

	UFUNCTION()
	void OnWidthChanged(float Value);
	UFUNCTION()
	void OnHeightChanged(float Value);
	UFUNCTION()
	void OnDistanceFloorChanged(float Value);
	UFUNCTION()
	void OnDistanceToRightChanged(float Value);
	UFUNCTION()
	void OnDistanceToLeftChanged(float Value);
	UFUNCTION()
	void OnCenterPositionChanged(float Value);

protected:
	void NativeDestruct() override;

	/**
	 * Listens to the view model of the opening's present wall: the opening's own view model hears only the opening,
	 * and a wall that grows or shrinks must renew the limits.
	 */
	void BindWallListener();
	/** The control that shows a field; null for an id beyond the fields. */
	UGUIPropertySpinBox* GetFieldSpinBox(uint8 FieldId) const;
	void EditLength(uint8 FieldId, float Value);

	/** The wall view model BindWallListener listens to. */
	TWeakObjectPtr<UWallViewModel> WallViewModel;
};
