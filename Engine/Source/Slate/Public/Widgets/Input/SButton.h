/*
 * Turns mouse and key input on a border into calls of one click delegate. The input handlers share
 * the pressed flag, and ClickMethod selects which pattern of press and release counts as a click,
 * down and up by default. Content and background tint rest on the SBorder base, while the look
 * comes from a button style held by pointer.
 */
#pragma once

#include "CoreMinimal.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SBorder.h"

// A bound handler has to return a reply, and executing this delegate while it is unbound asserts,
// so test IsBound before calling Execute.
DECLARE_DELEGATE_RetVal(FReply, FOnClicked);

// A clickable border. It captures the mouse on press and clicks when released over itself.
class SButton : public SBorder
{
public:
	// The default padding is 4 units left and right and 2 above and below, so content of 40 x 16
	// takes 48 x 20 with it.
	SLATE_BEGIN_ARGS(SButton)
		: _Content(), _ButtonStyle(&FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(FName(TEXT("Button")))), _HAlign(HAlign_Fill), _VAlign(VAlign_Fill), _ContentPadding(FMargin(4.0f, 2.0f)), _ClickMethod(EButtonClickMethod::DownAndUp), _IsFocusable(true)
	{
	}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_STYLE_ARGUMENT(FButtonStyle, ButtonStyle)
	SLATE_ATTRIBUTE(FText, Text)
	SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
	SLATE_ARGUMENT(EVerticalAlignment, VAlign)
	SLATE_ATTRIBUTE(FMargin, ContentPadding)
	SLATE_EVENT(FOnClicked, OnClicked)
	SLATE_EVENT(FSimpleDelegate, OnPressed)
	SLATE_EVENT(FSimpleDelegate, OnReleased)
	SLATE_EVENT(FSimpleDelegate, OnHovered)
	SLATE_EVENT(FSimpleDelegate, OnUnhovered)
	SLATE_ARGUMENT(EButtonClickMethod::Type, ClickMethod)
	SLATE_ARGUMENT(bool, IsFocusable)
	SLATE_ATTRIBUTE(FSlateColor, ButtonColorAndOpacity)
	SLATE_ATTRIBUTE(FSlateColor, ForegroundColor)
	SLATE_END_ARGS()

	SButton() = default;
	void Construct(const FArguments& InArgs);

	bool IsPressed() const { return bIsPressed; }
	void SetButtonStyle(const FButtonStyle* InButtonStyle);
	void SetContentPadding(TAttribute<FMargin> InContentPadding);
	void SetOnClicked(FOnClicked InOnClicked) { OnClicked = MoveTemp(InOnClicked); }
	void SetClickMethod(EButtonClickMethod::Type InClickMethod) { ClickMethod = InClickMethod; }
	// The tint is stored by SBorder, so this call and SetBorderBackgroundColor overwrite each
	// other.
	void SetButtonColorAndOpacity(TAttribute<FSlateColor> InColor) { SetBorderBackgroundColor(InColor); }

	virtual bool SupportsKeyboardFocus() const override { return bIsFocusable; }
	virtual bool IsInteractable() const override { return IsEnabled(); }
	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	// The second press of a quick pair arrives here as a double click, not as another button down.
	virtual FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual void OnMouseLeave(const FPointerEvent& MouseEvent) override;
	// Capture can end without a button up reaching the button, so a press has this second way to
	// finish.
	virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;
	virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	const FSlateBrush* GetCurrentBrush() const;
	FMargin GetCombinedPadding() const;
	FReply ExecuteOnClick();

	// Null until a style is assigned, and not owned: the style must outlive its use here.
	const FButtonStyle* Style = nullptr;
	FOnClicked OnClicked;
	FSimpleDelegate OnPressed;
	FSimpleDelegate OnReleased;
	FSimpleDelegate OnHovered;
	FSimpleDelegate OnUnhovered;
	TAttribute<FMargin> ContentPadding;
	EButtonClickMethod::Type ClickMethod = EButtonClickMethod::DownAndUp;
	bool bIsFocusable = true;
	bool bIsPressed = false;
};
