/*
 * Implements a top-level window as a compound widget whose single child is pushed down by the
 * title bar. Size covers client area and title bar together and is kept in scaled pixels, while
 * layout below the window works in units divided by DPIScale. Mouse handlers turn a press, moves
 * and a release into a window drag through mouse capture. Closing goes through an override, the
 * application or a direct notification, and the closed event is raised at most once.
 */
#include "Widgets/SWindow.h"

#include "Application/SlateApplicationBase.h"
#include "Fonts/FontMeasure.h"
#include "Styling/CoreStyle.h"

SWindow::SWindow()
	: Content(SNullWidget::NullWidget)
{
}

void SWindow::Construct(const FArguments& InArgs)
{
	Type = InArgs._Type;
	Style = InArgs._Style ? InArgs._Style : &FCoreStyle::Get().GetWidgetStyle<FWindowStyle>(FName(TEXT("Window")));
	Title = InArgs._Title;
	bDragAnywhere = InArgs._bDragAnywhere;
	AutoCenterRule = InArgs._AutoCenter;
	ScreenPosition = InArgs._ScreenPosition;
	// Type must be assigned before this line, and the flag before the title bar size is used for
	// Size and for the content padding.
	bCreateTitleBar = InArgs._CreateTitleBar && Type == EWindowType::Normal;
	SizingRule = InArgs._SizingRule;
	bIsTopmostWindow = InArgs._IsTopmostWindow;
	bIsPopupWindow = InArgs._IsPopupWindow;
	Size = FVector2D(InArgs._ClientSize.X, InArgs._ClientSize.Y + GetTitleBarSize());
	SetContent(InArgs._Content.Widget);
}

void SWindow::SetContent(TSharedRef<SWidget> InContent)
{
	Content = InContent;
	// The top padding reserves the strip in which OnPaint writes the title.
	ChildSlot.Padding(FMargin(0, GetTitleBarSize(), 0, 0))[InContent];
}

void SWindow::MoveWindowTo(FVector2D NewPosition)
{
	ScreenPosition = NewPosition;
}

void SWindow::ReshapeWindow(FVector2D NewPosition, FVector2D NewSize)
{
	ScreenPosition = NewPosition;
	Size = NewSize;
}

void SWindow::Resize(FVector2D NewClientSize)
{
	// Negative client sizes are raised to zero before the title bar is added, so the bar's height
	// is kept even for an empty client area.
	Size = FVector2D(FMath::Max(0.0, NewClientSize.X), FMath::Max(0.0, NewClientSize.Y) + GetTitleBarSize());
}

FGeometry SWindow::GetWindowGeometryInScreen() const
{
	// The pixel size is divided by the scale because the transform multiplies it again: 1920 by
	// 1080 at scale 1.5 becomes 1280 by 720 local units.
	return FGeometry::MakeRoot(Size / (double)DPIScale, FSlateLayoutTransform(DPIScale, ScreenPosition));
}

FGeometry SWindow::GetWindowGeometryInWindow() const
{
	// Same as the screen version without the translation, so the window's own corner is the
	// origin.
	return FGeometry::MakeRoot(Size / (double)DPIScale, FSlateLayoutTransform(DPIScale));
}

void SWindow::PrepassWindow()
{
	SlatePrepass(DPIScale);
	if (IsAutosized())
	{
		// The desired size is in unscaled units and is converted back to pixels: 400 by 300 at
		// scale 1.5 gives 600 by 450.
		Size = GetDesiredSize() * (double)DPIScale;
	}
}

void SWindow::BringToFront()
{
}

void SWindow::RequestDestroyWindow()
{
	// A bound override takes over completely: neither the application nor the closed event is
	// reached from here.
	if (RequestDestroyWindowOverride.IsBound())
	{
		RequestDestroyWindowOverride.Execute(StaticCastSharedRef<SWindow>(AsShared()));
		return;
	}
	if (FSlateApplicationBase::IsInitialized())
	{
		FSlateApplicationBase::Get().RequestDestroyWindow(StaticCastSharedRef<SWindow>(AsShared()));
	}
	else
	{
		NotifyWindowBeingDestroyed();
	}
}

void SWindow::NotifyWindowBeingDestroyed()
{
	if (bDestroyed)
	{
		return;
	}
	// Set before the delegate runs, so a handler that leads back into this method returns at the
	// check above.
	bDestroyed = true;
	bIsVisible = false;
	OnWindowClosed.ExecuteIfBound(StaticCastSharedRef<SWindow>(AsShared()));
}

void SWindow::AddChildWindow(const TSharedRef<SWindow>& ChildWindow)
{
	ChildWindow->SetParentWindow(StaticCastSharedRef<SWindow>(AsShared()));
	// Adding the same child twice keeps one entry.
	ChildWindows.AddUnique(ChildWindow);
}

void SWindow::RemoveChildWindow(const TSharedRef<SWindow>& ChildWindow)
{
	ChildWindows.RemoveAll([&ChildWindow](const TSharedRef<SWindow>& Other)
						   { return &Other.Get() == &ChildWindow.Get(); });
}

FReply SWindow::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	const FVector2D Local = MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition());
	const bool bOnTitleBar = bCreateTitleBar && Local.Y < TitleBarHeight;
	if (MouseEvent.GetEffectingButton() == EKeys::LeftMouseButton && (bDragAnywhere || bOnTitleBar))
	{
		bIsDragging = true;
		// Keeps the grab point under the cursor. Pressing at (510, 305) with the window at (500,
		// 300) stores (10, 5); a move to (610, 405) then puts the window at (600, 400).
		DragOffset = MouseEvent.GetScreenSpacePosition() - ScreenPosition;
		return FReply::Handled().CaptureMouse(AsShared());
	}
	return FReply::Unhandled();
}

FReply SWindow::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (bIsDragging && MouseEvent.GetEffectingButton() == EKeys::LeftMouseButton)
	{
		bIsDragging = false;
		return FReply::Handled().ReleaseMouseCapture();
	}
	return FReply::Unhandled();
}

FReply SWindow::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// Capture is checked as well as the flag, so a window that lost capture without receiving the
	// button release stops following the mouse.
	if (bIsDragging && HasMouseCapture())
	{
		MoveWindowTo(MouseEvent.GetScreenSpacePosition() - DragOffset);
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

int32 SWindow::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
					   const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	if (Style)
	{
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &Style->BackgroundBrush, ESlateDrawEffect::None,
								   Style->BackgroundBrush.GetTint(InWidgetStyle) * Style->BackgroundColor.GetColor(InWidgetStyle));
		if (bCreateTitleBar)
		{
			const FPaintGeometry TitleGeometry = AllottedGeometry.ToPaintGeometry(FVector2D(AllottedGeometry.GetLocalSize().X, TitleBarHeight), FSlateLayoutTransform(FVector2D(6, 4)));
			FSlateDrawElement::MakeText(OutDrawElements, LayerId + 1, TitleGeometry, Title.Get().ToString(), Style->TitleTextStyle.Font, ESlateDrawEffect::None,
										Style->TitleTextStyle.ColorAndOpacity.GetColor(InWidgetStyle));
		}
	}
	// With LayerId 0 the background is on 0 and the title on 1. The base class adds one more to
	// the 1 it gets here, so the content is painted on 2, above both.
	return SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId + 1, InWidgetStyle, bParentEnabled);
}
