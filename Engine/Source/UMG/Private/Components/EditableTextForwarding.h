#pragma once

#include "CoreMinimal.h"
#include "Widgets/Input/SEditableText.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Input/SMultiLineEditableText.h"
#include "Widgets/Input/SMultiLineEditableTextBox.h"

// What the four editable text widgets do alike with their properties and Slate widget. Text and font go to the
// Slate widget itself; the rest goes to the text field, which for the boxes is the one inside the box.
namespace EditableTextForwarding
{
	inline SEditableText& TextFieldOf(SEditableText& Widget)
	{
		return Widget;
	}

	inline SEditableText& TextFieldOf(SEditableTextBox& Widget)
	{
		return *Widget.GetEditableText();
	}

	inline SMultiLineEditableText& TextFieldOf(SMultiLineEditableText& Widget)
	{
		return Widget;
	}

	inline SMultiLineEditableText& TextFieldOf(SMultiLineEditableTextBox& Widget)
	{
		return *Widget.GetEditableText();
	}

	template <typename TWidget>
	void Synchronize(TWidget& Widget)
	{
		const auto SlateWidget = Widget.GetSlateWidget();
		if (!SlateWidget)
		{
			return;
		}
		SlateWidget->SetText(Widget.Text);
		auto& Field = TextFieldOf(*SlateWidget);
		Field.SetHintText(Widget.HintText);
		SlateWidget->SetFont(Widget.Font);
		Field.SetIsReadOnly(Widget.IsReadOnly);
		Field.SetJustification(Widget.Justification.GetValue());
		if constexpr (requires { Widget.IsPassword; })
		{
			Field.SetIsPassword(Widget.IsPassword);
		}
		Field.SetSelectAllTextWhenFocused(Widget.SelectAllTextWhenFocused);
		Field.SetClearKeyboardFocusOnCommit(Widget.ClearKeyboardFocusOnCommit);
		Field.SetRevertTextOnEscape(Widget.RevertTextOnEscape);
	}

	// While the field is edited it shows the text being typed, not the property.
	template <typename TWidget>
	FText GetText(const TWidget& Widget)
	{
		const auto SlateWidget = Widget.GetSlateWidget();
		return SlateWidget ? SlateWidget->GetText() : Widget.Text;
	}

	// Sets the property and, while the Slate widget lives, hands it on.
	template <typename TWidget, typename TProperty, typename TValue, typename FForward>
	void SetAndForward(TWidget& Widget, TProperty& Property, const TValue& Value, FForward Forward)
	{
		Property = Value;
		if (const auto SlateWidget = Widget.GetSlateWidget())
		{
			Forward(*SlateWidget);
		}
	}

	template <typename TWidget>
	void SetText(TWidget& Widget, const FText& InText)
	{
		SetAndForward(Widget, Widget.Text, InText, [&Widget](auto& SlateWidget) { SlateWidget.SetText(Widget.Text); });
	}

	template <typename TWidget>
	void SetHintText(TWidget& Widget, const FText& InHintText)
	{
		SetAndForward(Widget, Widget.HintText, InHintText, [&Widget](auto& SlateWidget) { TextFieldOf(SlateWidget).SetHintText(Widget.HintText); });
	}

	template <typename TWidget>
	void SetIsReadOnly(TWidget& Widget, bool bReadOnly)
	{
		SetAndForward(Widget, Widget.IsReadOnly, bReadOnly, [&Widget](auto& SlateWidget) { TextFieldOf(SlateWidget).SetIsReadOnly(Widget.IsReadOnly); });
	}

	template <typename TWidget>
	void SetFont(TWidget& Widget, const FSlateFontInfo& InFontInfo)
	{
		SetAndForward(Widget, Widget.Font, InFontInfo, [&Widget](auto& SlateWidget) { SlateWidget.SetFont(Widget.Font); });
	}

	template <typename TWidget>
	void SetJustification(TWidget& Widget, ETextJustify::Type InJustification)
	{
		SetAndForward(Widget, Widget.Justification, InJustification, [InJustification](auto& SlateWidget) { TextFieldOf(SlateWidget).SetJustification(InJustification); });
	}

	template <typename TWidget>
	void CommitText(TWidget& Widget, const FText& InText, ETextCommit::Type CommitMethod)
	{
		Widget.Text = InText;
		// The Slate field shows its fixed text again once editing ends; that must now be what was committed.
		if (const auto SlateWidget = Widget.GetSlateWidget())
		{
			SlateWidget->SetText(Widget.Text);
		}
		Widget.OnTextCommitted.Broadcast(InText, CommitMethod);
	}
}
