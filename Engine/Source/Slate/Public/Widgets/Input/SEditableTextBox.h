/*
 * Wraps a single-line text field in a border and presents the two as one widget. The inner
 * SEditableText owns the text, selection and editing state, and the box forwards text, font and
 * selection calls to it. Fill and text colours go to the border instead. Construct has to run
 * before the forwarding methods are used, since they dereference the inner widget unchecked.
 */
#pragma once

#include "CoreMinimal.h"
#include "Widgets/Input/SEditableText.h"
#include "Widgets/Layout/SBorder.h"

// An editable text in a styled border: the border shows hovered and focused states.
class SEditableTextBox : public SBorder
{
public:
	SLATE_BEGIN_ARGS(SEditableTextBox)
		: _Style(&FCoreStyle::Get().GetWidgetStyle<FEditableTextBoxStyle>(FName(TEXT("NormalEditableTextBox")))), _Text(), _HintText(), _IsReadOnly(false), _IsPassword(false), _SelectAllTextWhenFocused(false), _RevertTextOnEscape(false), _ClearKeyboardFocusOnCommit(true), _Justification(ETextJustify::Left), _MinDesiredWidth(0.0f)
	{
	}
	SLATE_STYLE_ARGUMENT(FEditableTextBoxStyle, Style)
	SLATE_ATTRIBUTE(FText, Text)
	SLATE_ATTRIBUTE(FText, HintText)
	SLATE_ATTRIBUTE(FSlateFontInfo, Font)
	SLATE_ATTRIBUTE(FSlateColor, ForegroundColor)
	SLATE_ATTRIBUTE(bool, IsReadOnly)
	SLATE_ATTRIBUTE(bool, IsPassword)
	SLATE_ATTRIBUTE(bool, SelectAllTextWhenFocused)
	SLATE_ATTRIBUTE(bool, RevertTextOnEscape)
	SLATE_ATTRIBUTE(bool, ClearKeyboardFocusOnCommit)
	SLATE_ATTRIBUTE(ETextJustify::Type, Justification)
	SLATE_ATTRIBUTE(float, MinDesiredWidth)
	SLATE_EVENT(FOnTextChanged, OnTextChanged)
	SLATE_EVENT(FOnTextCommitted, OnTextCommitted)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	// Nothing is cached in the box, so during an edit this returns what has been typed so far.
	FText GetText() const { return EditableText->GetText(); }
	void SetText(const TAttribute<FText>& InNewText) { EditableText->SetText(InNewText); }
	void SetFont(const TAttribute<FSlateFontInfo>& InFont) { EditableText->SetFont(InFont); }
	void SetStyle(const FEditableTextBoxStyle* InStyle);
	// The field's fill (behind the text) and the colour its text inherits.
	void SetTextBoxBackgroundColor(const TAttribute<FSlateColor>& InBackgroundColor) { SetBorderBackgroundColor(InBackgroundColor); }
	void SetTextBoxForegroundColor(const TAttribute<FSlateColor>& InForegroundColor) { SetForegroundColor(InForegroundColor); }
	void SelectAllText() { EditableText->SelectAllText(); }
	// ToSharedRef requires a valid pointer, so this may only be called once the inner text exists.
	TSharedRef<SEditableText> GetEditableText() const { return EditableText.ToSharedRef(); }
	// The null check lets the question be asked before the inner text exists; the answer is then
	// false.
	virtual bool SupportsKeyboardFocus() const override { return EditableText.IsValid() && EditableText->SupportsKeyboardFocus(); }
	// Focus on the inner text counts as well as focus on the border itself, which HasKeyboardFocus
	// alone would miss.
	virtual bool HasKeyboardFocusOrDescendant() const { return HasKeyboardFocus() || HasFocusedDescendants(); }
	virtual FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent) override;

protected:
	const FSlateBrush* GetBorderImage() const;

	// Not owned: the style must outlive the box.
	const FEditableTextBoxStyle* Style = nullptr;
	TSharedPtr<SEditableText> EditableText;
};
