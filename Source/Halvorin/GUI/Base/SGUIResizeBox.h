#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SBox;

/** Where a press on the resize box lands: a corner or edge band, the empty area (moves the box) or nothing. */
enum class EResizeBoxZone : uint8
{
	None = 0,
	Top = 1,
	Bottom = 2,
	Left = 3,
	Right = 4,
	TopLeft = 5,
	TopRight = 6,
	BottomLeft = 7,
	BottomRight = 8,
	Move = 9,
};

DECLARE_DELEGATE_TwoParams(FOnResizeBoxResizing, FVector2D /*PositionDelta*/, FVector2D /*SizeDelta*/);
DECLARE_DELEGATE_OneParam(FOnResizeBoxResizeStarted, FVector2D /*ScreenPosition*/);

/**
 * The resize box's Slate side: finds the grab zone under the pointer, shows its pointer shape, holds the mouse
 * while a corner, edge or the empty area is dragged, and reports the pointer's movement since the press as the
 * position and size change that zone makes.
 */
class SGUIResizeBox : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SGUIResizeBox)
		: _ResizePadding(8.0f), _ConsumeUnhandledMouseEvents(true)
	{
	}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_ARGUMENT(float, ResizePadding)
	SLATE_ARGUMENT(bool, ConsumeUnhandledMouseEvents)
	SLATE_EVENT(FOnResizeBoxResizing, OnResizing)
	SLATE_EVENT(FOnResizeBoxResizeStarted, OnResizeStarted)
	SLATE_EVENT(FSimpleDelegate, OnResizeEnded)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	void SetContent(const TSharedRef<SWidget>& InContent);
	/** The size box the wrapper puts in as content: a pointer over it (and not over its content) may move the box. */
	void SetSizeBox(const TSharedPtr<SBox>& InSizeBox) { SizeBox = InSizeBox; }
	void SetResizePadding(float InPadding) { ResizePadding = InPadding; }

	/** The zone at a point in the box's local space, for a box of LocalSize; ScreenPosition is used for the content test. */
	EResizeBoxZone GetZoneAt(const FVector2D& LocalPosition, const FVector2D& LocalSize, const FVector2D& ScreenPosition) const;
	bool IsResizing() const { return bIsResizing; }
	EResizeBoxZone GetActiveZone() const { return ActiveZone; }

	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const override;
	virtual FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;

	bool bAllowTopLeft = true;
	bool bAllowTopRight = true;
	bool bAllowBottomLeft = true;
	bool bAllowBottomRight = true;
	bool bAllowTop = false;
	bool bAllowBottom = false;
	bool bAllowLeft = false;
	bool bAllowRight = false;
	bool bAllowResize = true;
	bool bAllowDrag = false;
	bool bConsumeUnhandledMouseEvents = true;

private:
	EResizeBoxZone ZoneUnderPointer(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) const;
	/** Presses, releases, wheel turns and double-clicks that start nothing: handled over a zone or when consuming. */
	FReply AnswerUnhandled(EResizeBoxZone Zone) const;

	FOnResizeBoxResizing OnResizing;
	FOnResizeBoxResizeStarted OnResizeStarted;
	FSimpleDelegate OnResizeEnded;
	float ResizePadding = 8.0f;
	bool bIsResizing = false;
	EResizeBoxZone ActiveZone = EResizeBoxZone::None;
	FVector2D DragStartPosition = FVector2D::ZeroVector;
	TSharedPtr<SBox> SizeBox;
};
