/*
 * Declares a toggle widget whose state sits in a single attribute, which can hold a plain value or
 * a binding. Readers go through GetCheckedState, so a bound state is evaluated at each query
 * instead of being cached. The mouse and key handlers take the user's input, while bIsPressed
 * records a press in progress separately from the checked state. Appearance comes from a style
 * held by raw pointer, and an optional type can override the one the style names.
 */
#pragma once

#include "CoreMinimal.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

DECLARE_DELEGATE_OneParam(FOnCheckStateChanged, ECheckBoxState);

// A check box (image then content) or a toggle button (content over the state's brush). A click toggles:
// an unbound IsChecked is kept by the widget, a bound one only hears about the change.
class SCheckBox : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SCheckBox)
		: _Style(&FCoreStyle::Get().GetWidgetStyle<FCheckBoxStyle>(FName(TEXT("Checkbox")))), _IsChecked(ECheckBoxState::Unchecked), _HAlign(HAlign_Fill), _IsFocusable(true)
	{
	}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_STYLE_ARGUMENT(FCheckBoxStyle, Style)
	SLATE_ARGUMENT(TOptional<ESlateCheckBoxType>, Type)
	SLATE_EVENT(FOnCheckStateChanged, OnCheckStateChanged)
	SLATE_ATTRIBUTE(ECheckBoxState, IsChecked)
	SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
	SLATE_ATTRIBUTE(FMargin, Padding)
	SLATE_ARGUMENT(bool, IsFocusable)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	ECheckBoxState GetCheckedState() const { return IsCheckboxChecked.Get(); }
	// Undetermined counts as not checked: this is false for both Unchecked and Undetermined, so
	// callers that must tell them apart use GetCheckedState.
	bool IsChecked() const { return GetCheckedState() == ECheckBoxState::Checked; }
	bool IsPressed() const { return bIsPressed; }
	void ToggleCheckedState();
	void SetIsChecked(TAttribute<ECheckBoxState> InIsChecked);
	void SetStyle(const FCheckBoxStyle* InStyle);
	void SetContent(const TSharedRef<SWidget>& InContent) { ChildSlot[InContent]; }
	const FSlateBrush* GetCheckImage() const;

	virtual bool SupportsKeyboardFocus() const override { return bIsFocusable; }
	virtual bool IsInteractable() const override { return IsEnabled(); }
	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	// Slate reports the second press of a quick pair as a double click, so it is treated as
	// another press; otherwise fast clicking would lose every second one.
	virtual FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override { return OnMouseButtonDown(MyGeometry, MouseEvent); }
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	// Once capture is gone the release may never reach this widget, so the press is dropped here
	// without toggling.
	virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override { bIsPressed = false; }
	virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	// The widget's own type wins over the style's. Without one, Style is dereferenced, so it must
	// not be null.
	ESlateCheckBoxType GetType() const { return Type.IsSet() ? Type.GetValue() : Style->CheckBoxType; }

	// Not owned: the style must outlive the widget.
	const FCheckBoxStyle* Style = nullptr;
	TOptional<ESlateCheckBoxType> Type;
	TAttribute<ECheckBoxState> IsCheckboxChecked;
	FOnCheckStateChanged OnCheckStateChanged;
	bool bIsFocusable = true;
	bool bIsPressed = false;
};
