/*
 * Builds the default look of the spin box: flat brushes made by MakeBoxBrush, plus plain hover and
 * separator colours.
 */
#include "GUI/Base/GUIPropertySpinBoxStyle.h"

namespace
{
// A plain rectangle in one colour: a box brush without an image.
FSlateBrush MakeBoxBrush(const FLinearColor& Tint)
{
	FSlateBrush Brush;
	Brush.DrawAs = ESlateBrushDrawType::Box;
	Brush.TintColor = FSlateColor(Tint);
	return Brush;
}
} // namespace

// FLinearColor converts the sRGB bytes to linear light, so 229 becomes about 0.78, not 229 / 255 =
// 0.90.
FGUIPropertySpinBoxStyle::FGUIPropertySpinBoxStyle()
	: BorderBrush(MakeBoxBrush(FLinearColor(FColor(229, 229, 234)))), BackgroundBrush(MakeBoxBrush(FLinearColor(FColor(250, 250, 251)))), FocusedBackgroundBrush(MakeBoxBrush(FLinearColor::White)),
	  LabelBackgroundBrush(MakeBoxBrush(FLinearColor(FColor(240, 240, 242)))), LabelHoverTintColor(FLinearColor(FColor(253, 233, 241))), LabelHoverTextColor(FSlateColor(FLinearColor(FColor(199, 24, 81)))),
	  SeparatorColor(FLinearColor(FColor(229, 229, 234)))
{
}
