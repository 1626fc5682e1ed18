#pragma once

#include "CoreMinimal.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

DECLARE_DELEGATE_OneParam(FOnTextChanged, const FText&);
DECLARE_DELEGATE_TwoParams(FOnTextCommitted, const FText&, ETextCommit::Type);
DECLARE_DELEGATE_RetVal_TwoParams(FReply, FOnKeyDown, const FGeometry&, const FKeyEvent&);
DECLARE_DELEGATE_RetVal_OneParam(bool, FOnIsTypedCharValid, const TCHAR);

// One line of editable text with a caret and a selection.
//
// Commits: Enter gives OnEnter; losing focus gives OnUserMovedFocus; Escape restores the text from before
// editing (when RevertTextOnEscape) and commits OnCleared. Keys the field does not use (Escape after its
// commit, Ctrl on its own, function keys) stay unhandled so that they reach the widgets around it.
class SEditableText : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SEditableText)
		: _Text(), _HintText(), _Style(&FCoreStyle::Get().GetWidgetStyle<FEditableTextStyle>(FName(TEXT("NormalEditableText")))), _IsReadOnly(false), _IsPassword(false), _IsCaretMovedWhenGainFocus(true), _SelectAllTextWhenFocused(false), _RevertTextOnEscape(false), _ClearKeyboardFocusOnCommit(true), _Justification(ETextJustify::Left), _SelectAllTextOnCommit(false), _MinDesiredWidth(0.0f)
	{
	}
	SLATE_ATTRIBUTE(FText, Text)
	SLATE_ATTRIBUTE(FText, HintText)
	SLATE_STYLE_ARGUMENT(FEditableTextStyle, Style)
	SLATE_ATTRIBUTE(FSlateFontInfo, Font)
	SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
	SLATE_ATTRIBUTE(bool, IsReadOnly)
	SLATE_ATTRIBUTE(bool, IsPassword)
	SLATE_ATTRIBUTE(bool, IsCaretMovedWhenGainFocus)
	SLATE_ATTRIBUTE(bool, SelectAllTextWhenFocused)
	SLATE_ATTRIBUTE(bool, RevertTextOnEscape)
	SLATE_ATTRIBUTE(bool, ClearKeyboardFocusOnCommit)
	SLATE_ATTRIBUTE(ETextJustify::Type, Justification)
	SLATE_ATTRIBUTE(bool, SelectAllTextOnCommit)
	SLATE_ATTRIBUTE(float, MinDesiredWidth)
	SLATE_EVENT(FOnTextChanged, OnTextChanged)
	SLATE_EVENT(FOnTextCommitted, OnTextCommitted)
	SLATE_EVENT(FOnKeyDown, OnKeyDownHandler)
	SLATE_EVENT(FOnIsTypedCharValid, OnIsTypedCharValid)
	SLATE_END_ARGS()

	SEditableText();
	void Construct(const FArguments& InArgs);

	// The text shown: while editing, what was typed; otherwise the bound attribute.
	FText GetText() const;
	void SetText(const TAttribute<FText>& InNewText);
	void SetHintText(const TAttribute<FText>& InHintText) { HintText = InHintText; }
	void SetFont(const TAttribute<FSlateFontInfo>& InNewFont);
	FSlateFontInfo GetFont() const { return Font.IsSet() ? Font.Get() : Style.Font; }
	void SetColorAndOpacity(const TAttribute<FSlateColor>& InColor) { ColorAndOpacity = InColor; }
	FSlateColor GetColorAndOpacity() const { return ColorAndOpacity.IsSet() ? ColorAndOpacity.Get() : FSlateColor::UseForeground(); }
	void SetTextStyle(const FEditableTextStyle* InStyle);
	void SetIsReadOnly(TAttribute<bool> InIsReadOnly) { IsReadOnly = InIsReadOnly; }
	void SetIsPassword(TAttribute<bool> InIsPassword) { IsPassword = InIsPassword; }
	void SetJustification(const TAttribute<ETextJustify::Type>& InJustification) { Justification = InJustification; }
	void SetSelectAllTextWhenFocused(const TAttribute<bool>& InSelectAll) { SelectAllTextWhenFocused = InSelectAll; }
	void SetClearKeyboardFocusOnCommit(const TAttribute<bool>& InClear) { ClearKeyboardFocusOnCommit = InClear; }
	void SetRevertTextOnEscape(const TAttribute<bool>& InRevert) { RevertTextOnEscape = InRevert; }
	void SetOnTextCommitted(FOnTextCommitted InDelegate) { OnTextCommitted = MoveTemp(InDelegate); }
	void SetOnTextChanged(FOnTextChanged InDelegate) { OnTextChanged = MoveTemp(InDelegate); }

	void SelectAllText();
	void ClearSelection();
	bool AnyTextSelected() const { return SelectionStart != CaretPosition; }
	FText GetSelectedText() const;
	int32 GetCaretPosition() const { return CaretPosition; }
	void GoTo(int32 NewCaretPosition);
	bool IsEditing() const { return bIsEditing; }

	virtual bool SupportsKeyboardFocus() const override { return true; }
	virtual bool IsInteractable() const override { return IsEnabled(); }
	virtual FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent) override;
	virtual void OnFocusLost(const FFocusEvent& InFocusEvent) override;
	virtual FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent) override;
	virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const override;

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float) const override;

	void BeginEditing();
	// The reply after a commit: clears focus when the commit asked for it.
	FReply FinishCommit();
	void Commit(ETextCommit::Type CommitType);
	void InsertText(const FString& InText);
	void DeleteSelection();
	// The text and caret before an edit, for Ctrl+Z.
	void RememberForUndo();
	void SetEditedText(const FString& NewText);
	FString GetDisplayString() const;
	int32 CharacterIndexAt(const FGeometry& MyGeometry, const FVector2D& ScreenPosition) const;
	float GetTextStartX(const FGeometry& MyGeometry) const;

	TAttribute<FText> BoundText;
	TAttribute<FText> HintText;
	FEditableTextStyle Style;
	TAttribute<FSlateFontInfo> Font;
	TAttribute<FSlateColor> ColorAndOpacity;
	TAttribute<bool> IsReadOnly;
	TAttribute<bool> IsPassword;
	TAttribute<bool> IsCaretMovedWhenGainFocus;
	TAttribute<bool> SelectAllTextWhenFocused;
	TAttribute<bool> RevertTextOnEscape;
	TAttribute<bool> ClearKeyboardFocusOnCommit;
	TAttribute<ETextJustify::Type> Justification;
	TAttribute<bool> SelectAllTextOnCommit;
	TAttribute<float> MinDesiredWidth;
	FOnTextChanged OnTextChanged;
	FOnTextCommitted OnTextCommitted;
	FOnKeyDown OnKeyDownHandler;
	FOnIsTypedCharValid OnIsTypedCharValid;

	FString EditedText;
	FString TextBeforeEditing;
	TArray<TPair<FString, int32>> UndoStates;
	int32 CaretPosition = 0;
	int32 SelectionStart = 0;
	bool bIsEditing = false;
	bool bIsCommitting = false;
	bool bIsDragSelecting = false;
	// Set when the press that focused the field selected everything; the release must not collapse it.
	bool bSelectAllOnMouseUp = false;
	bool bClearFocusRequested = false;
	// A double click that focused the field: the focus it brings selects everything, as the double click asks.
	bool bSelectAllWhenFocused = false;
};
