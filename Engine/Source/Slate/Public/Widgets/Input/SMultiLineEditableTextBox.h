/*
 * Pairs a border with a multi-line text field and passes most of its interface straight through to
 * it. Text, hint, font, justification and the read-only flag live in the inner
 * SMultiLineEditableText, while the box itself keeps only the style pointer and its reference to
 * that field. The forwarding methods need the inner field to exist, so Construct comes first.
 */
#pragma once

#include "CoreMinimal.h"
#include "Widgets/Input/SMultiLineEditableText.h"
#include "Widgets/Layout/SBorder.h"

// Multi-line editable text in a styled border, as SEditableTextBox is for one line.
class SMultiLineEditableTextBox : public SBorder
{
public:
	// Unlike the one-line box, focus is not cleared on commit by default. With the modifier at
	// None, plain Enter starts a new line, so commits then come from losing focus or from Escape.
	SLATE_BEGIN_ARGS(SMultiLineEditableTextBox)
		: _Style(&FCoreStyle::Get().GetWidgetStyle<FEditableTextBoxStyle>(FName(TEXT("NormalEditableTextBox")))), _IsReadOnly(false), _SelectAllTextWhenFocused(false), _RevertTextOnEscape(false), _ClearKeyboardFocusOnCommit(false), _Justification(ETextJustify::Left), _ModiferKeyForNewLine(SMultiLineEditableText::ENewLineModifier::None)
	{
	}
	SLATE_STYLE_ARGUMENT(FEditableTextBoxStyle, Style)
	SLATE_ATTRIBUTE(FText, Text)
	SLATE_ATTRIBUTE(FText, HintText)
	SLATE_ATTRIBUTE(FSlateFontInfo, Font)
	SLATE_ATTRIBUTE(FSlateColor, ForegroundColor)
	SLATE_ATTRIBUTE(bool, IsReadOnly)
	SLATE_ATTRIBUTE(bool, SelectAllTextWhenFocused)
	SLATE_ATTRIBUTE(bool, RevertTextOnEscape)
	SLATE_ATTRIBUTE(bool, ClearKeyboardFocusOnCommit)
	SLATE_ATTRIBUTE(ETextJustify::Type, Justification)
	SLATE_ARGUMENT(SMultiLineEditableText::ENewLineModifier, ModiferKeyForNewLine)
	SLATE_EVENT(FOnTextChanged, OnTextChanged)
	SLATE_EVENT(FOnTextCommitted, OnTextCommitted)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	FText GetText() const { return EditableText->GetText(); }
	// Passes the attribute on whole, so a binding stays a binding rather than being reduced to its
	// current value.
	void SetText(const TAttribute<FText>& InNewText) { EditableText->SetText(InNewText); }
	void SetHintText(const TAttribute<FText>& InHintText) { EditableText->SetHintText(InHintText); }
	void SetIsReadOnly(TAttribute<bool> InIsReadOnly) { EditableText->SetIsReadOnly(InIsReadOnly); }
	void SetFont(const TAttribute<FSlateFontInfo>& InFont) { EditableText->SetFont(InFont); }
	void SetJustification(const TAttribute<ETextJustify::Type>& InJustification) { EditableText->SetJustification(InJustification); }
	void SetStyle(const FEditableTextBoxStyle* InStyle);
	// Gives access to what the box does not forward, such as the caret location and the lines; the
	// inner field must already exist.
	TSharedRef<SMultiLineEditableText> GetEditableText() const { return EditableText.ToSharedRef(); }
	// False until the inner field exists, and from then on whatever that field answers.
	virtual bool SupportsKeyboardFocus() const override { return EditableText.IsValid() && EditableText->SupportsKeyboardFocus(); }
	virtual FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent) override;

protected:
	const FSlateBrush* GetBorderImage() const;

	// Borrowed, so whoever supplies the style keeps it alive as long as the box.
	const FEditableTextBoxStyle* Style = nullptr;
	TSharedPtr<SMultiLineEditableText> EditableText;
};
