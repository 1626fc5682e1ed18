#pragma once

#include "CoreMinimal.h"
#include "Widgets/Colors/SColorPicker.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SWindow;

/**
 * The content of the shared colour-picker window: the engine's colour picker in a one-unit grey frame around a
 * light panel, its controls recoloured for the light background. While the user drags in it or uses its
 * eye-dropper, the 3D view ignores the pointer.
 */
class SHVColorPicker : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SHVColorPicker)
		: _InitialColor(FLinearColor(1, 1, 1, 1)), _bUseAlpha(false), _bOnlyRefreshOnMouseUp(true)
	{
	}
	SLATE_ATTRIBUTE(FLinearColor, InitialColor)
	SLATE_ATTRIBUTE(bool, bUseAlpha)
	SLATE_ARGUMENT(bool, bOnlyRefreshOnMouseUp)
	SLATE_EVENT(FOnLinearColorValueChanged, OnColorCommitted)
	SLATE_EVENT(FOnColorPickerCancelled, OnColorPickerCancelled)
	SLATE_ARGUMENT(TWeakPtr<SWindow>, ParentWindow)
	SLATE_END_ARGS()

	virtual ~SHVColorPicker() override;
	void Construct(const FArguments& InArgs);

	/**
	 * Recolours the widgets below Widget by their type: texts dark, except inside spin boxes (whose fields are
	 * dark) where they stay light; text fields, buttons, check boxes and borders in light greys.
	 */
	static void ApplyPickerStyle(const TSharedRef<SWidget>& Widget, bool bInsideSpinBox);

	TSharedPtr<SColorPicker> GetColorPicker() const { return ColorPicker; }
	TSharedPtr<SWindow> GetParentWindow() const { return ParentWindow.Pin(); }

	static const FLinearColor LightTextColor;
	static const FLinearColor DarkTextColor;

private:
	TWeakPtr<SWindow> ParentWindow;
	TSharedPtr<SColorPicker> ColorPicker;
};
