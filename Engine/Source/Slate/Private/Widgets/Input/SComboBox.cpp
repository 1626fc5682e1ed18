/*
 * The default style is a static built on first use, so the core button style is looked up then,
 * not at program start.
 */
#include "Widgets/Input/SComboBox.h"

const FName FComboBoxStyle::TypeName(TEXT("FComboBoxStyle"));

const FComboBoxStyle& FComboBoxStyle::GetDefault()
{
	static const FComboBoxStyle Default;
	return Default;
}

FComboBoxStyle::FComboBoxStyle()
	: ButtonStyle(FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(FName(TEXT("Button")))), DownArrowImage(FSlateNoResource(FVector2D(8, 8))),
	  MenuBackground(FSlateColorBrush(FLinearColor(0.02f, 0.02f, 0.02f, 1.0f)))
{
}
