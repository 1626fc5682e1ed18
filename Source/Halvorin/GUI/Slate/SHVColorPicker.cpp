/*
 * Wraps the engine's colour picker in two nested borders and repaints its controls to suit their
 * light background. Construct stores the window, builds the picker with the caller's delegates
 * passed straight through, and then walks the finished widget tree once to recolour it. The start
 * and end of an interactive pick switch a pointer state in HVUtils on and off, and the destructor
 * switches it off again.
 */
#include "GUI/Slate/SHVColorPicker.h"

#include "Styling/CoreStyle.h"
#include "Utils/HVUtils.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SCheckBox.h"
#include "Widgets/Input/SEditableText.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/SWindow.h"
#include "Widgets/Text/STextBlock.h"

const FLinearColor SHVColorPicker::LightTextColor(0.9f, 0.9f, 0.9f, 1.0f);
const FLinearColor SHVColorPicker::DarkTextColor(0.15f, 0.15f, 0.15f, 1.0f);

SHVColorPicker::~SHVColorPicker()
{
	// A window closed in the middle of a pick must not leave the 3D view ignoring the pointer.
	HVUtils::EndMouseOverUI();
}

void SHVColorPicker::Construct(const FArguments& InArgs)
{
	// Stored before the picker is built, because the picker is given its window from this weak
	// pointer. A strong pointer would let the content keep its own window alive.
	ParentWindow = InArgs._ParentWindow;
	ColorPicker = SNew(SColorPicker)
					  .TargetColorAttribute(InArgs._InitialColor)
					  .UseAlpha(InArgs._bUseAlpha)
					  .OnlyRefreshOnMouseUp(InArgs._bOnlyRefreshOnMouseUp)
					  .OnColorCommitted(InArgs._OnColorCommitted)
					  .OnColorPickerCancelled(InArgs._OnColorPickerCancelled)
					  .OnInteractivePickBegin(FSimpleDelegate::CreateStatic(&HVUtils::BeginMouseOverUI))
					  .OnInteractivePickEnd(FSimpleDelegate::CreateStatic(&HVUtils::EndMouseOverUI))
					  .ParentWindow(ParentWindow.Pin());

	const FSlateBrush* White = FCoreStyle::Get().GetBrush(FName(TEXT("WhiteBrush")));
	ChildSlot
		[SNew(SBorder)
			 .BorderImage(White)
			 .BorderBackgroundColor(FLinearColor(0.7f, 0.7f, 0.7f, 1.0f))
			 .Padding(FMargin(1.0f))
				 [SNew(SBorder)
					  .BorderImage(White)
					  .BorderBackgroundColor(FLinearColor(0.94f, 0.94f, 0.94f, 1.0f))
					  .Padding(FMargin(16.0f))[ColorPicker.ToSharedRef()]]];

	// Runs last, because the walk reaches just the widgets that exist by now; controls the picker
	// creates later keep the engine's colours.
	ApplyPickerStyle(ColorPicker.ToSharedRef(), false);
}

// Walks the tree depth first. The flag passes down, so a text at whatever depth below a spin box
// still gets the light colour.
void SHVColorPicker::ApplyPickerStyle(const TSharedRef<SWidget>& Widget, bool bInsideSpinBox)
{
	FChildren* Children = Widget->GetChildren();
	if (!Children)
	{
		return;
	}
	const FLinearColor TextColor = bInsideSpinBox ? LightTextColor : DarkTextColor;
	const FSlateBrush* White = FCoreStyle::Get().GetBrush(FName(TEXT("WhiteBrush")));
	for (int32 Index = 0; Index < Children->Num(); ++Index)
	{
		const TSharedRef<SWidget> Child = Children->GetChildAt(Index);
		const FString Type = Child->GetTypeAsString();
		// A prefix test, since a templated widget's type name can carry its parameter, as in
		// SSpinBox<float>.
		const bool bChildInsideSpinBox = bInsideSpinBox || Type.StartsWith(TEXT("SSpinBox"), ESearchCase::IgnoreCase);
		// The exact name is what justifies each static cast below; a subclass created under its
		// own name matches no branch and keeps its colours.
		if (Type == TEXT("STextBlock"))
		{
			StaticCastSharedRef<STextBlock>(Child)->SetColorAndOpacity(FSlateColor(TextColor));
		}
		else if (Type == TEXT("SEditableTextBox"))
		{
			TSharedRef<SEditableTextBox> TextBox = StaticCastSharedRef<SEditableTextBox>(Child);
			TextBox->SetTextBoxBackgroundColor(FSlateColor(FLinearColor(0.95f, 0.95f, 0.95f, 1.0f)));
			// Dark even inside a spin box, because the line above gives the box a light
			// background.
			TextBox->SetTextBoxForegroundColor(FSlateColor(DarkTextColor));
		}
		else if (Type == TEXT("SEditableText"))
		{
			StaticCastSharedRef<SEditableText>(Child)->SetColorAndOpacity(FSlateColor(TextColor));
		}
		else if (Type == TEXT("SButton"))
		{
			StaticCastSharedRef<SButton>(Child)->SetBorderBackgroundColor(FSlateColor(FLinearColor(0.82f, 0.82f, 0.82f, 1.0f)));
		}
		else if (Type == TEXT("SCheckBox"))
		{
			StaticCastSharedRef<SCheckBox>(Child)->SetForegroundColor(FSlateColor(DarkTextColor));
		}
		else if (Type == TEXT("SBorder"))
		{
			TSharedRef<SBorder> Border = StaticCastSharedRef<SBorder>(Child);
			Border->SetBorderImage(White);
			Border->SetBorderBackgroundColor(FSlateColor(FLinearColor(0.86f, 0.86f, 0.86f, 1.0f)));
		}
		// Every child is descended into, matched or not, since containers of other types hold
		// controls too.
		ApplyPickerStyle(Child, bChildInsideSpinBox);
	}
}
