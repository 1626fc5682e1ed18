/*
 * Wraps SScrollBox and keeps the scroll position across rebuilds. DesiredScrollOffset is the
 * offset to restore, and bScrollOffsetPending is true while it waits for the Slate widget to get a
 * size. A timer applies the waiting offset after layout; a direct scroll, a user scroll or a
 * release cancels it.
 */
#include "Components/ScrollBox.h"

UScrollBox::UScrollBox() = default;

TSharedRef<SWidget> UScrollBox::RebuildWidget()
{
	// The mouse wheel settings are passed at construction, and SynchronizeProperties does not send
	// them again.
	MyScrollBox = SNew(SScrollBox)
					  .Orientation(Orientation)
					  .ConsumeMouseWheel(ConsumeMouseWheel)
					  .WheelScrollMultiplier(WheelScrollMultiplier)
					  .OnUserScrolled(FOnUserScrolled::CreateUObject(this, &UScrollBox::HandleUserScrolled));
	for (const TObjectPtr<UPanelSlot>& PanelSlot : Slots)
	{
		if (UScrollBoxSlot* TypedSlot = Cast<UScrollBoxSlot>(PanelSlot))
		{
			TypedSlot->BuildSlot(MyScrollBox.ToSharedRef());
		}
	}
	// A new scroll box already starts at zero, so only another offset has to be restored.
	if (DesiredScrollOffset != 0.0f)
	{
		QueuePendingScrollOffset();
	}
	return MyScrollBox.ToSharedRef();
}

void UScrollBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyScrollBox)
	{
		MyScrollBox->SetOrientation(Orientation);
		MyScrollBox->SetScrollBarVisibility(UMGVisibility::ToSlate(ScrollBarVisibility));
		MyScrollBox->SetScrollBarThickness(ScrollbarThickness);
		MyScrollBox->SetScrollBarPadding(ScrollbarPadding);
		MyScrollBox->SetScrollBarAlwaysVisible(AlwaysShowScrollbar);
	}
}

void UScrollBox::SetScrollBarVisibility(ESlateVisibility NewScrollBarVisibility)
{
	ScrollBarVisibility = NewScrollBarVisibility;
	if (MyScrollBox)
	{
		MyScrollBox->SetScrollBarVisibility(UMGVisibility::ToSlate(NewScrollBarVisibility));
	}
}

void UScrollBox::SetScrollbarThickness(const FVector2D& NewScrollbarThickness)
{
	ScrollbarThickness = NewScrollbarThickness;
	if (MyScrollBox)
	{
		MyScrollBox->SetScrollBarThickness(NewScrollbarThickness);
	}
}

void UScrollBox::SetScrollbarPadding(const FMargin& NewScrollbarPadding)
{
	ScrollbarPadding = NewScrollbarPadding;
	if (MyScrollBox)
	{
		MyScrollBox->SetScrollBarPadding(NewScrollbarPadding);
	}
}

void UScrollBox::SetAlwaysShowScrollbar(bool NewAlwaysShowScrollbar)
{
	AlwaysShowScrollbar = NewAlwaysShowScrollbar;
	if (MyScrollBox)
	{
		MyScrollBox->SetScrollBarAlwaysVisible(NewAlwaysShowScrollbar);
	}
}

void UScrollBox::QueuePendingScrollOffset()
{
	if (!MyScrollBox || bScrollOffsetPending)
	{
		// Reached with no Slate widget, which clears the flag, or with a request already waiting,
		// which leaves it set. The running timer reads DesiredScrollOffset when it fires, so a
		// newer offset needs no second timer.
		bScrollOffsetPending = MyScrollBox.IsValid();
		return;
	}
	bScrollOffsetPending = true;
	// A period of zero runs the callback on each Slate tick until it returns Stop.
	MyScrollBox->RegisterActiveTimer(0.0f, FWidgetActiveTimerDelegate::CreateUObject(this, &UScrollBox::ApplyPendingScrollOffset));
}

EActiveTimerReturnType UScrollBox::ApplyPendingScrollOffset(double InCurrentTime, float InDeltaTime)
{
	if (!bScrollOffsetPending || !MyScrollBox)
	{
		// A cancelled request ends here: whoever cleared the flag leaves the timer to stop itself
		// on its next run.
		bScrollOffsetPending = false;
		return EActiveTimerReturnType::Stop;
	}
	// A zero size means that layout has not happened yet, so the timer tries again.
	if (MyScrollBox->GetCachedGeometry().GetLocalSize().IsZero())
	{
		return EActiveTimerReturnType::Continue;
	}
	bScrollOffsetPending = false;
	MyScrollBox->SetScrollOffset(DesiredScrollOffset);
	// Reads the offset back, so the stored value is what the widget reports, not merely what was
	// asked for.
	DesiredScrollOffset = MyScrollBox->GetScrollOffset();
	return EActiveTimerReturnType::Stop;
}

void UScrollBox::OnSlotAdded(UPanelSlot* InSlot)
{
	if (UScrollBoxSlot* TypedSlot = Cast<UScrollBoxSlot>(InSlot); TypedSlot && MyScrollBox)
	{
		TypedSlot->BuildSlot(MyScrollBox.ToSharedRef());
	}
}

void UScrollBox::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (UScrollBoxSlot* TypedSlot = Cast<UScrollBoxSlot>(InSlot))
	{
		TypedSlot->RemoveSlot();
	}
}

void UScrollBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyScrollBox.Reset();
	// If the flag stayed set, QueuePendingScrollOffset would return early after a rebuild and the
	// new widget would get no timer. DesiredScrollOffset is kept for that rebuild.
	bScrollOffsetPending = false;
}

float UScrollBox::GetScrollOffset() const
{
	// While a request waits, the target is reported. After SetScrollOffset(250) before layout,
	// this returns 250, not the widget's current position.
	return MyScrollBox && !bScrollOffsetPending ? MyScrollBox->GetScrollOffset() : DesiredScrollOffset;
}

float UScrollBox::GetScrollOffsetOfEnd() const
{
	return MyScrollBox ? MyScrollBox->GetScrollOffsetOfEnd() : 0.0f;
}

float UScrollBox::GetViewFraction() const
{
	return MyScrollBox ? MyScrollBox->GetViewFraction() : 1.0f;
}

void UScrollBox::SetScrollOffset(float NewScrollOffset)
{
	DesiredScrollOffset = NewScrollOffset;
	if (!MyScrollBox)
	{
		return;
	}
	if (MyScrollBox->GetCachedGeometry().GetLocalSize().IsZero())
	{
		QueuePendingScrollOffset();
		return;
	}
	// Drops an older waiting request, as this offset can be applied at once.
	bScrollOffsetPending = false;
	MyScrollBox->SetScrollOffset(NewScrollOffset);
	DesiredScrollOffset = MyScrollBox->GetScrollOffset();
}

void UScrollBox::ScrollToStart()
{
	SetScrollOffset(0.0f);
}

void UScrollBox::ScrollToEnd()
{
	if (MyScrollBox)
	{
		// Otherwise the timer would later move the view away from the end.
		bScrollOffsetPending = false;
		MyScrollBox->ScrollToEnd();
		DesiredScrollOffset = MyScrollBox->GetScrollOffset();
	}
}

void UScrollBox::SetOrientation(EOrientation NewOrientation)
{
	Orientation = NewOrientation;
	if (MyScrollBox)
	{
		MyScrollBox->SetOrientation(NewOrientation);
	}
}

void UScrollBox::HandleUserScrolled(float CurrentOffset)
{
	// The user's own scroll wins over a waiting offset, and storing it lets a rebuild return to
	// the same place.
	bScrollOffsetPending = false;
	DesiredScrollOffset = CurrentOffset;
	OnUserScrolled.Broadcast(CurrentOffset);
}
