#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

class SWindow;

DECLARE_DELEGATE_OneParam(FOnLinearColorValueChanged, FLinearColor);
DECLARE_DELEGATE_OneParam(FOnColorPickerCancelled, FLinearColor);

// A minimal colour picker: a saturation/value square for the current hue and a hue strip on its right.
// Pressing starts an interactive pick (OnInteractivePickBegin), dragging changes the colour and, unless
// OnlyRefreshOnMouseUp, commits each change; releasing ends the pick (and commits when OnlyRefreshOnMouseUp).
// Cancel gives the colour back as it was at construction.
class SColorPicker : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SColorPicker)
		: _TargetColorAttribute(FLinearColor::White), _UseAlpha(true), _OnlyRefreshOnMouseUp(false), _OnlyRefreshOnOk(false), _DisplayGamma(2.2f)
	{
	}
	SLATE_ATTRIBUTE(FLinearColor, TargetColorAttribute)
	SLATE_ATTRIBUTE(bool, UseAlpha)
	SLATE_ATTRIBUTE(bool, OnlyRefreshOnMouseUp)
	SLATE_ATTRIBUTE(bool, OnlyRefreshOnOk)
	SLATE_EVENT(FOnLinearColorValueChanged, OnColorCommitted)
	SLATE_EVENT(FOnColorPickerCancelled, OnColorPickerCancelled)
	SLATE_EVENT(FSimpleDelegate, OnInteractivePickBegin)
	SLATE_EVENT(FSimpleDelegate, OnInteractivePickEnd)
	SLATE_ARGUMENT(TSharedPtr<SWindow>, ParentWindow)
	SLATE_ATTRIBUTE(float, DisplayGamma)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	FLinearColor GetCurrentColor() const { return CurrentColor; }
	// Sets the colour (as a program would) and commits it unless commits wait for OK.
	void SetCurrentColor(const FLinearColor& NewColor);
	void SetAlpha(float NewAlpha);
	// OK: commits the current colour and closes the parent window.
	void Ok();
	// Cancel: reports the original colour and closes the parent window.
	void Cancel();
	bool IsInteractive() const { return bIsInteractive; }
	TSharedPtr<SWindow> GetParentWindow() const { return ParentWindowPtr.Pin(); }

	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;
	virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	virtual bool SupportsKeyboardFocus() const override { return true; }

	static constexpr float SquareSize = 180.0f;
	static constexpr float HueStripWidth = 20.0f;
	static constexpr float Gap = 6.0f;

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float) const override { return FVector2D(SquareSize + Gap + HueStripWidth, SquareSize); }

	void PickAt(const FGeometry& MyGeometry, const FVector2D& ScreenPosition);
	void CommitIfLive();

	FOnLinearColorValueChanged OnColorCommitted;
	FOnColorPickerCancelled OnColorPickerCancelled;
	FSimpleDelegate OnInteractivePickBegin;
	FSimpleDelegate OnInteractivePickEnd;
	TWeakPtr<SWindow> ParentWindowPtr;
	TAttribute<bool> UseAlpha;
	TAttribute<bool> OnlyRefreshOnMouseUp;
	TAttribute<bool> OnlyRefreshOnOk;
	FLinearColor OriginalColor = FLinearColor::White;
	FLinearColor CurrentColor = FLinearColor::White;
	// Hue in degrees, saturation and value 0..1: kept apart so a grey keeps its hue while dragging.
	float Hue = 0.0f;
	float Saturation = 0.0f;
	float Value = 1.0f;
	bool bIsInteractive = false;
	bool bDraggingHue = false;
};
