/*
 * Lets the user resize and move one child by changing an SBox nested in an SGUIResizeBox. The
 * outer widget reports the mouse work: HandleResizeStarted records sizes and positions, and
 * HandleResizing derives each new state from that record, so it depends on the start call having
 * run first. The size goes to the SBox overrides, the position to the canvas slot or to the user
 * widget in the viewport. CurrentWidth and CurrentHeight live in this object and outlast the Slate
 * widgets.
 */
#include "GUI/Base/GUIResizeBox.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLayoutLibrary.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/PanelWidget.h"
#include "GUI/Base/SGUIResizeBox.h"
#include "Widgets/Layout/SBox.h"

namespace
{
/** The top-left corner kept inside an area: at most Area - Size, then at least 0 (a box larger than it sticks to 0). */
FVector2D ClampTopLeft(const FVector2D& TopLeft, const FVector2D& Size, const FVector2D& Area)
{
	// In an area 1000 wide, a box of 400 asked to sit at 700 goes to 600, and one at -20 goes to
	// 0. A box of 1200 gets the limit -200, which the outer Max lifts to 0.
	return FVector2D(FMath::Max(FMath::Min(TopLeft.X, Area.X - Size.X), 0.0), FMath::Max(FMath::Min(TopLeft.Y, Area.Y - Size.Y), 0.0));
}
} // namespace

UGUIResizeBox::UGUIResizeBox()
{
	bCanHaveMultipleChildren = false;
}

void UGUIResizeBox::CopyFlagsTo(SGUIResizeBox& Box) const
{
	Box.bAllowTopLeft = bAllowTopLeft;
	Box.bAllowTopRight = bAllowTopRight;
	Box.bAllowBottomLeft = bAllowBottomLeft;
	Box.bAllowBottomRight = bAllowBottomRight;
	Box.bAllowTop = bAllowTop;
	Box.bAllowBottom = bAllowBottom;
	Box.bAllowLeft = bAllowLeft;
	Box.bAllowRight = bAllowRight;
	Box.bAllowResize = bAllowResize;
	Box.bAllowDrag = bAllowDrag;
	Box.bConsumeUnhandledMouseEvents = bConsumeUnhandledMouseEvents;
}

void UGUIResizeBox::ApplySizeOverrides(bool bClearFailed)
{
	if (!MySizeBox)
	{
		return;
	}
	// A size counts only when its switch is on and it is above 0. Otherwise bClearFailed decides
	// whether an empty FOptionalSize removes the old setting or the box is left as it is.
	auto Apply = [bClearFailed](bool bCondition, float Size, auto Setter)
	{
		if (bCondition && Size > 0.0f)
		{
			Setter(FOptionalSize(Size));
		}
		else if (bClearFailed)
		{
			Setter(FOptionalSize());
		}
	};
	SBox& Box = *MySizeBox;
	Apply(bOverride_Width, CurrentWidth, [&Box](FOptionalSize Size)
		  { Box.SetWidthOverride(Size); });
	Apply(bOverride_Height, CurrentHeight, [&Box](FOptionalSize Size)
		  { Box.SetHeightOverride(Size); });
	Apply(bUseMaxWidth, MaxWidth, [&Box](FOptionalSize Size)
		  { Box.SetMaxDesiredWidth(Size); });
	Apply(bUseMaxHeight, MaxHeight, [&Box](FOptionalSize Size)
		  { Box.SetMaxDesiredHeight(Size); });
}

TSharedRef<SWidget> UGUIResizeBox::RebuildWidget()
{
	// The initial size is taken once; later rebuilds keep the size the user dragged to.
	if (!bSizeInitialized)
	{
		CurrentWidth = InitialWidth;
		CurrentHeight = InitialHeight;
		bSizeInitialized = true;
	}
	MyResizeBox = SNew(SGUIResizeBox)
					  .ResizePadding(ResizePadding)
					  .ConsumeUnhandledMouseEvents(bConsumeUnhandledMouseEvents)
					  .OnResizing_UObject(this, &UGUIResizeBox::HandleResizing)
					  .OnResizeStarted_UObject(this, &UGUIResizeBox::HandleResizeStarted)
					  .OnResizeEnded_Lambda([]() {});
	CopyFlagsTo(*MyResizeBox);
	MySizeBox = SNew(SBox);
	// The SBox is new and has no settings yet, so there is nothing to clear.
	ApplySizeOverrides(false);
	MyResizeBox->SetContent(MySizeBox.ToSharedRef());
	MyResizeBox->SetSizeBox(MySizeBox);
	if (UWidget* Content = GetContent())
	{
		MySizeBox->SetContent(Content->TakeWidget());
	}
	return MyResizeBox.ToSharedRef();
}

void UGUIResizeBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyResizeBox)
	{
		CopyFlagsTo(*MyResizeBox);
		MyResizeBox->SetResizePadding(ResizePadding);
	}
	// The live SBox may still hold a limit whose switch has since been turned off, so failed
	// settings are cleared here.
	ApplySizeOverrides(true);
}

void UGUIResizeBox::OnSlotAdded(UPanelSlot* InSlot)
{
	// Before the first build there is no SBox; RebuildWidget then fetches the child through
	// GetContent.
	if (MySizeBox && InSlot && InSlot->Content)
	{
		MySizeBox->SetContent(InSlot->Content->TakeWidget());
	}
}

void UGUIResizeBox::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MySizeBox)
	{
		MySizeBox->SetContent(SNullWidget::NullWidget);
	}
}

void UGUIResizeBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyResizeBox.Reset();
	MySizeBox.Reset();
}

UUserWidget* UGUIResizeBox::GetViewportUserWidget() const
{
	// Finds the nearest enclosing user widget only. If that one is nested in another and was not
	// itself added to the viewport, the result is null: the box can then be resized, but moves
	// only in a canvas panel.
	UUserWidget* Holder = GetTypedOuter<UUserWidget>();
	return Holder && Holder->IsInViewport() ? Holder : nullptr;
}

void UGUIResizeBox::HandleResizeStarted(FVector2D ScreenPosition)
{
	StartWidth = CurrentWidth;
	StartHeight = CurrentHeight;
	const FGeometry& MyGeometry = GetCachedGeometry();
	StartBoxSize = MyGeometry.GetLocalSize();
	if (UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot))
	{
		StartSlotPosition = CanvasSlot->GetPosition();
		// Stays zero when the slot has no parent, which makes HandleResizing skip the clamp.
		StartCanvasSize = FVector2D::ZeroVector;
		if (UPanelWidget* Canvas = CanvasSlot->Parent)
		{
			const FGeometry& CanvasGeometry = Canvas->GetCachedGeometry();
			StartCanvasSize = CanvasGeometry.GetLocalSize();
			StartTopLeftInCanvas = CanvasGeometry.AbsoluteToLocal(MyGeometry.GetAbsolutePosition());
		}
		return;
	}
	UUserWidget* Holder = GetViewportUserWidget();
	if (!Holder)
	{
		return;
	}
	float Scale = UWidgetLayoutLibrary::GetViewportScale(Holder);
	// A scale of 0 or less would break the division below, so it counts as 1.
	Scale = Scale > 0.0f ? Scale : 1.0f;
	const FVector2D Mouse = UWidgetLayoutLibrary::GetMousePositionOnViewport(Holder);
	const FVector2D HolderTopLeft = Holder->GetCachedGeometry().GetAbsolutePosition();
	// Rebuilds the holder's viewport position from the mouse: the press offset inside the holder,
	// brought to viewport units, is subtracted to get the top-left, and the alignment share is
	// added. Mouse 500, offset 200 at scale 2, width 300 and alignment 0.5 give 500 - 100 + 150 =
	// 550.
	StartViewportPosition = Holder->GetAlignmentInViewport() * Holder->GetDesiredSize() + Mouse - (ScreenPosition - HolderTopLeft) / (double)Scale;
}

void UGUIResizeBox::HandleResizing(FVector2D PositionDelta, FVector2D SizeDelta)
{
	if (!MySizeBox)
	{
		return;
	}
	UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot);
	UUserWidget* Holder = CanvasSlot ? nullptr : GetViewportUserWidget();
	float Scale = CanvasSlot ? GetCachedGeometry().Scale : UWidgetLayoutLibrary::GetViewportScale(Holder ? (UObject*)Holder : (UObject*)this);
	Scale = Scale > 0.0f ? Scale : 1.0f;
	// Turns screen distances into local units: at scale 2 a drag of 100 pixels counts as 50.
	const double K = 1.0 / Scale;

	double DeltaWidth = 0.0;
	if (bOverride_Width)
	{
		// Starts from StartWidth on each call, so SizeDelta has to be the whole distance since the
		// press, not the step since the last call. A MaxWidth below MinSize.X wins, as it is
		// applied afterwards.
		double Width = FMath::Max(StartWidth + K * SizeDelta.X, (double)MinSize.X);
		if (bUseMaxWidth)
		{
			Width = FMath::Min(Width, (double)MaxWidth);
		}
		CurrentWidth = (float)Width;
		MySizeBox->SetWidthOverride(FOptionalSize(CurrentWidth));
		// Positive when the box shrank. Dragging the left side 350 units inward from a width of
		// 400 with a minimum of 100 gives 300, and MoveX below becomes 300 instead of 350.
		DeltaWidth = StartWidth - Width;
	}
	double DeltaHeight = 0.0;
	if (bOverride_Height)
	{
		double Height = FMath::Max(StartHeight + K * SizeDelta.Y, (double)MinSize.Y);
		if (bUseMaxHeight)
		{
			Height = FMath::Min(Height, (double)MaxHeight);
		}
		CurrentHeight = (float)Height;
		MySizeBox->SetHeightOverride(FOptionalSize(CurrentHeight));
		DeltaHeight = StartHeight - Height;
	}

	double MoveX = K * PositionDelta.X;
	double MoveY = K * PositionDelta.Y;
	// Dragging the left or top side moves the box against its size: it moves by what the size really changed,
	// so the opposite side stays put even when the size was clamped (or is not overridden at all).
	if (MoveX != 0.0 && FMath::Abs(K * SizeDelta.X + MoveX) <= 1e-8)
	{
		MoveX = DeltaWidth;
	}
	if (MoveY != 0.0 && FMath::Abs(K * SizeDelta.Y + MoveY) <= 1e-8)
	{
		MoveY = DeltaHeight;
	}
	if (FMath::Abs(MoveX) <= 0.0001 && FMath::Abs(MoveY) <= 0.0001)
	{
		return;
	}
	// The cached geometry does not show the size set just now, so an overridden side uses the new
	// number and the other side its size at the start.
	const FVector2D BoxSize(bOverride_Width ? (double)CurrentWidth : StartBoxSize.X, bOverride_Height ? (double)CurrentHeight : StartBoxSize.Y);
	if (CanvasSlot)
	{
		FVector2D Move(MoveX, MoveY);
		if (StartCanvasSize.X > 0 && StartCanvasSize.Y > 0)
		{
			// Clamped as a place in the canvas, then turned back into an offset, because the slot
			// position depends on anchors and alignment and need not equal the top-left. From 500,
			// a move of 200 with a box of 400 in a canvas of 1000 ends at 600, so Move is 100.
			Move = ClampTopLeft(StartTopLeftInCanvas + Move, BoxSize, StartCanvasSize) - StartTopLeftInCanvas;
		}
		CanvasSlot->SetPosition(StartSlotPosition + Move);
	}
	else if (Holder)
	{
		float ViewportScale = UWidgetLayoutLibrary::GetViewportScale(Holder);
		ViewportScale = ViewportScale > 0.0f ? ViewportScale : 1.0f;
		const FVector2D Area = UWidgetLayoutLibrary::GetViewportSize(Holder) / (double)ViewportScale;
		const FVector2D Alignment = Holder->GetAlignmentInViewport();
		const FVector2D HolderSize = Holder->GetDesiredSize();
		// The alignment share is removed to clamp the real top-left and added again for
		// SetPositionInViewport.
		const FVector2D TopLeft = ClampTopLeft(StartViewportPosition + FVector2D(MoveX, MoveY) - Alignment * HolderSize, HolderSize, Area);
		// False because the position is already in viewport units; true would divide by the DPI
		// scale once more.
		Holder->SetPositionInViewport(TopLeft + Alignment * HolderSize, false);
	}
}
