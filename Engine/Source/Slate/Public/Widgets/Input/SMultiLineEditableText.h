#pragma once

#include "CoreMinimal.h"
#include "Widgets/Input/SEditableText.h"

// Editable text over several lines. Enter starts a new line; with a modifier key for new lines, Enter alone
// commits (OnEnter) and the modifier with Enter starts the line. Focus loss commits as in one-line text.
// The caret moves through the text as one string; Up and Down move between lines at the same column.
class SMultiLineEditableText : public SEditableText
{
public:
	enum class ENewLineModifier : uint8
	{
		None,
		Shift,
		Control,
		Alt,
	};

	SLATE_BEGIN_ARGS(SMultiLineEditableText)
		: _Style(&FCoreStyle::Get().GetWidgetStyle<FEditableTextStyle>(FName(TEXT("NormalEditableText")))), _IsReadOnly(false), _SelectAllTextWhenFocused(false), _RevertTextOnEscape(false), _ClearKeyboardFocusOnCommit(false), _Justification(ETextJustify::Left), _ModiferKeyForNewLine(ENewLineModifier::None)
	{
	}
	SLATE_ATTRIBUTE(FText, Text)
	SLATE_ATTRIBUTE(FText, HintText)
	SLATE_STYLE_ARGUMENT(FEditableTextStyle, Style)
	SLATE_ATTRIBUTE(FSlateFontInfo, Font)
	SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
	SLATE_ATTRIBUTE(bool, IsReadOnly)
	SLATE_ATTRIBUTE(bool, SelectAllTextWhenFocused)
	SLATE_ATTRIBUTE(bool, RevertTextOnEscape)
	SLATE_ATTRIBUTE(bool, ClearKeyboardFocusOnCommit)
	SLATE_ATTRIBUTE(ETextJustify::Type, Justification)
	SLATE_ARGUMENT(ENewLineModifier, ModiferKeyForNewLine)
	SLATE_EVENT(FOnTextChanged, OnTextChanged)
	SLATE_EVENT(FOnTextCommitted, OnTextCommitted)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	void SetModiferKeyForNewLine(ENewLineModifier InModifier) { ModifierKeyForNewLine = InModifier; }
	// The lines of the shown text.
	TArray<FString> GetLines() const;
	// The line and column of the caret.
	FIntPoint GetCaretLocation() const;

	virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float) const override;
	bool IsNewLineModifierDown(const FKeyEvent& InKeyEvent) const;
	int32 IndexOfLineStart(int32 Line) const;

	ENewLineModifier ModifierKeyForNewLine = ENewLineModifier::None;
};
