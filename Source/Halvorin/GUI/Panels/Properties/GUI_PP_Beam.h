#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Properties/GUI_PP_Base.h"
#include "GUI/Panels/Properties/PropertyPanelRows.h"
#include "GUI_PP_Beam.generated.h"

class UBeamViewModel;
class UGUIPropertySpinBox;

/** The property panel of a beam or column: length, width, height and elevation in the display unit, the angle in degrees. */
UCLASS()
class UGUI_PP_Beam : public UGUI_PP_Base
{
	GENERATED_BODY()

public:
	/** As for walls: a longer beam raises the limit to its own length, so showing it never shortens it. */
	static constexpr float MaxBeamLength = 100000.0f;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> LengthBlock;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> WidthBlock;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> HeightBlock;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> ElevationBlock;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> AngleSlider;

	UPROPERTY(Transient)
	TObjectPtr<UBeamViewModel> ViewModel;

	// UGUI_PP_Base
	void SetObject(const TScriptInterface<IInteractable>& Object) override;
	void SetupSpinBoxes() override;
	void BindDelegates() override;

	UFUNCTION()
	void OnBeamLengthChanged(float Value);
	UFUNCTION()
	void OnBeamWidthChanged(float Value);
	UFUNCTION()
	void OnBeamHeightChanged(float Value);
	UFUNCTION()
	void OnBeamElevationChanged(float Value);
	UFUNCTION()
	void OnBeamAngleChanged(float Value);

protected:
	void NativeDestruct() override;

	/** Each spin box and the field it shows, in the order of the fields. */
	TArray<PropertyPanelRows::FRow> GetRows() const;
};
