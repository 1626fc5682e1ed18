/*
 * Wraps a single child in a Slate box whose size can be overridden or bounded. RebuildWidget
 * creates the box and attaches a slot that already exists, while OnSlotAdded handles a child that
 * arrives once the box is live. Each override pairs a float with a flag, and SynchronizeProperties
 * reads the flag to choose between the number and an unspecified size. Releasing drops the box,
 * after which changes only touch stored state until the next rebuild.
 */
#include "Components/SizeBox.h"

USizeBox::USizeBox()
{
	// The box itself takes no pointer hits, but its child still can.
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

TSharedRef<SWidget> USizeBox::RebuildWidget()
{
	MySizeBox = SNew(SBox);
	if (USizeBoxSlot* ContentSlot = Cast<USizeBoxSlot>(GetContentSlot()))
	{
		ContentSlot->BuildSlot(MySizeBox.ToSharedRef());
	}
	return MySizeBox.ToSharedRef();
}

void USizeBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (!MySizeBox)
	{
		return;
	}
	// An unset override is the unspecified size, which lets the child's own size through.
	MySizeBox->SetWidthOverride(bOverride_WidthOverride ? FOptionalSize(WidthOverride) : FOptionalSize());
	MySizeBox->SetHeightOverride(bOverride_HeightOverride ? FOptionalSize(HeightOverride) : FOptionalSize());
	MySizeBox->SetMinDesiredWidth(bOverride_MinDesiredWidth ? FOptionalSize(MinDesiredWidth) : FOptionalSize());
	MySizeBox->SetMinDesiredHeight(bOverride_MinDesiredHeight ? FOptionalSize(MinDesiredHeight) : FOptionalSize());
	MySizeBox->SetMaxDesiredWidth(bOverride_MaxDesiredWidth ? FOptionalSize(MaxDesiredWidth) : FOptionalSize());
	MySizeBox->SetMaxDesiredHeight(bOverride_MaxDesiredHeight ? FOptionalSize(MaxDesiredHeight) : FOptionalSize());
}

// Clearing lowers the flag but keeps the number. SetWidthOverride(200) followed by
// ClearWidthOverride leaves WidthOverride at 200, yet the box gets an unspecified width. Setting 0
// is not clearing, since the flag still goes up.
#define UMG_SIZEBOX_SETTER(Name)                      \
	void USizeBox::Set##Name(float In##Name)          \
	{                                                 \
		Name = In##Name;                              \
		bOverride_##Name = true;                      \
		SynchronizeProperties();                      \
	}                                                 \
	void USizeBox::Clear##Name()                      \
	{                                                 \
		bOverride_##Name = false;                     \
		SynchronizeProperties();                      \
	}

UMG_SIZEBOX_SETTER(WidthOverride)
UMG_SIZEBOX_SETTER(HeightOverride)
UMG_SIZEBOX_SETTER(MinDesiredWidth)
UMG_SIZEBOX_SETTER(MinDesiredHeight)
UMG_SIZEBOX_SETTER(MaxDesiredWidth)
UMG_SIZEBOX_SETTER(MaxDesiredHeight)
UMG_SIZEBOX_SETTER(MinAspectRatio)
UMG_SIZEBOX_SETTER(MaxAspectRatio)

void USizeBox::OnSlotAdded(UPanelSlot* InSlot)
{
	if (USizeBoxSlot* TypedSlot = Cast<USizeBoxSlot>(InSlot); TypedSlot && MySizeBox)
	{
		TypedSlot->BuildSlot(MySizeBox.ToSharedRef());
	}
}

void USizeBox::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (USizeBoxSlot* TypedSlot = Cast<USizeBoxSlot>(InSlot))
	{
		TypedSlot->RemoveSlot();
	}
}

void USizeBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MySizeBox.Reset();
}
