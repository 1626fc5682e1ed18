#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Properties/GUI_PP_Base.h"
#include "GUI/Panels/Properties/PropertyPanelRows.h"
#include "GUI_PP_Wall.generated.h"

class UGUIPropertySpinBox;
class UWallViewModel;

/** The property panel of a wall: length, thickness and height in the display unit, and the angle in degrees. */
UCLASS()
class UGUI_PP_Wall : public UGUI_PP_Base
{
	GENERATED_BODY()

public:
	/** Walls longer than this are drawn only in the plan; a longer wall raises the limit to its own length. */
	static constexpr float MaxWallLength = 100000.0f;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> LengthBlock;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> ThicknessBlock;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> HeightBlock;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> AngleSlider;

	UPROPERTY(Transient)
	TObjectPtr<UWallViewModel> ViewModel;

	// UGUI_PP_Base
	void SetObject(const TScriptInterface<IInteractable>& Object) override;
	void SetupSpinBoxes() override;
	void BindDelegates() override;

	UFUNCTION()
	void OnWallLengthChanged(float Value);
	UFUNCTION()
	void OnWallThicknessChanged(float Value);
	UFUNCTION()
	void OnWallHeightChanged(float Value);
	UFUNCTION()
	void OnWallAngleChanged(float Value);

protected:
	void NativeDestruct() override;

	/** Each spin box and the field it shows, in the order of the fields. */
	TArray<PropertyPanelRows::FRow> GetRows() const;
};
