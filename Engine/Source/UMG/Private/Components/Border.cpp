/*
 * Wraps one child in a Slate border and keeps the look settings in this object, so they outlast
 * the Slate widget. Most look setters store the value and push it on if a border exists; otherwise
 * it waits for SynchronizeProperties. Padding and alignment are not stored here but passed to the
 * content slot, so those calls do nothing while there is no child. The slot attaches the child
 * itself, either during a rebuild or when it is added to a border already built.
 */
#include "Components/Border.h"

UBorder::UBorder()
{
	Background = FSlateColorBrush(FLinearColor::White);
}

TSharedRef<SWidget> UBorder::RebuildWidget()
{
	MyBorder = SNew(SBorder);
	// Without a slot the border is returned empty, and OnSlotAdded fills it once a child arrives.
	if (UBorderSlot* ContentSlot = Cast<UBorderSlot>(GetContentSlot()))
	{
		ContentSlot->BuildSlot(MyBorder.ToSharedRef());
	}
	return MyBorder.ToSharedRef();
}

void UBorder::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (!MyBorder)
	{
		return;
	}
	// The Slate border keeps a pointer to the brush, which lives in this object.
	MyBorder->SetBorderImage(&Background);
	MyBorder->SetBorderBackgroundColor(FSlateColor(BrushColor));
	MyBorder->SetColorAndOpacity(ContentColorAndOpacity);
	MyBorder->SetDesiredSizeScale(DesiredSizeScale);
	MyBorder->SetShowEffectWhenDisabled(bShowEffectWhenDisabled);
}

void UBorder::SetBrush(const FSlateBrush& InBrush)
{
	Background = InBrush;
	// The brush is overwritten in place, so its address stays the same; the synchronize hands it
	// to the border again along with the other settings.
	SynchronizeProperties();
}

void UBorder::SetBrushColor(FLinearColor InBrushColor)
{
	BrushColor = InBrushColor;
	if (MyBorder)
	{
		MyBorder->SetBorderBackgroundColor(FSlateColor(BrushColor));
	}
}

void UBorder::SetContentColorAndOpacity(FLinearColor InContentColorAndOpacity)
{
	ContentColorAndOpacity = InContentColorAndOpacity;
	if (MyBorder)
	{
		MyBorder->SetColorAndOpacity(ContentColorAndOpacity);
	}
}

void UBorder::SetDesiredSizeScale(FVector2D InScale)
{
	DesiredSizeScale = InScale;
	if (MyBorder)
	{
		MyBorder->SetDesiredSizeScale(InScale);
	}
}

void UBorder::SetPadding(FMargin InPadding)
{
	if (UBorderSlot* ContentSlot = Cast<UBorderSlot>(GetContentSlot()))
	{
		ContentSlot->SetPadding(InPadding);
	}
}

void UBorder::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	if (UBorderSlot* ContentSlot = Cast<UBorderSlot>(GetContentSlot()))
	{
		ContentSlot->SetHorizontalAlignment(InHorizontalAlignment);
	}
}

void UBorder::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	if (UBorderSlot* ContentSlot = Cast<UBorderSlot>(GetContentSlot()))
	{
		ContentSlot->SetVerticalAlignment(InVerticalAlignment);
	}
}

void UBorder::OnSlotAdded(UPanelSlot* InSlot)
{
	// Before the first rebuild there is no border to fill, and RebuildWidget will pick the slot up
	// then.
	if (UBorderSlot* TypedSlot = Cast<UBorderSlot>(InSlot); TypedSlot && MyBorder)
	{
		TypedSlot->BuildSlot(MyBorder.ToSharedRef());
	}
}

void UBorder::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (UBorderSlot* TypedSlot = Cast<UBorderSlot>(InSlot))
	{
		TypedSlot->RemoveSlot();
	}
}

void UBorder::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyBorder.Reset();
}
