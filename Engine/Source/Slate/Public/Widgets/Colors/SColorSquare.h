#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

DECLARE_DELEGATE_ThreeParams(FOnColorSquareChanged, float /*Hue*/, float /*Saturation*/, float /*Value*/);

// The colour picker's gradient area: a saturation/value square for the current hue and a hue strip on its
// right. A press on either captures the mouse and picks; dragging keeps picking on the part that was pressed.
class SColorSquare : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SColorSquare)
		: _Hue(0.0f), _Saturation(0.0f), _Value(1.0f)
	{
	}
	SLATE_ATTRIBUTE(float, Hue)
	SLATE_ATTRIBUTE(float, Saturation)
	SLATE_ATTRIBUTE(float, Value)
	SLATE_EVENT(FOnColorSquareChanged, OnColorChanged)
	SLATE_EVENT(FSimpleDelegate, OnMouseCaptureBegin)
	SLATE_EVENT(FSimpleDelegate, OnMouseCaptureEnd)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	bool IsDragging() const { return bDragging; }

	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;

	static constexpr float SquareSize = 180.0f;
	static constexpr float HueStripWidth = 20.0f;
	static constexpr float Gap = 6.0f;

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float) const override { return FVector2D(SquareSize + Gap + HueStripWidth, SquareSize); }

	void PickAt(const FGeometry& MyGeometry, const FVector2D& ScreenPosition);

	TAttribute<float> Hue;
	TAttribute<float> Saturation;
	TAttribute<float> Value;
	FOnColorSquareChanged OnColorChanged;
	FSimpleDelegate OnMouseCaptureBegin;
	FSimpleDelegate OnMouseCaptureEnd;
	bool bDragging = false;
	bool bDraggingHue = false;
};
