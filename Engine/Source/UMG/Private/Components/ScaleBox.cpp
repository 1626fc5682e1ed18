/*
 * Scales one child through an SScaleBox and provides the reflection objects for the two enums that
 * control it. The box holds the stretch mode, direction and custom scale, while its UScaleBoxSlot
 * attaches the child and applies alignment. The setters store a value and run
 * SynchronizeProperties, which does nothing to Slate until RebuildWidget has made the box.
 */
#include "Components/ScaleBox.h"

#include "UObject/GeneratedCppIncludes.h"

template<>
UEnum* StaticEnum<EStretch::Type>()
{
	// Built once, on the first call, and shared after that. The names carry the EStretch:: prefix,
	// just as the enumerators are written in code.
	static UEnum* const Enum = UECodeGen_Private::ConstructEnum({ TEXT("/Script/UMG"), TEXT("EStretch"), true, false, TEXT("int32"), {},
		{ { TEXT("EStretch::None"), EStretch::None, {} }, { TEXT("EStretch::Fill"), EStretch::Fill, {} }, { TEXT("EStretch::ScaleToFit"), EStretch::ScaleToFit, {} },
		  { TEXT("EStretch::ScaleToFitX"), EStretch::ScaleToFitX, {} }, { TEXT("EStretch::ScaleToFitY"), EStretch::ScaleToFitY, {} },
		  { TEXT("EStretch::ScaleToFill"), EStretch::ScaleToFill, {} }, { TEXT("EStretch::ScaleBySafeZone"), EStretch::ScaleBySafeZone, {} },
		  { TEXT("EStretch::UserSpecified"), EStretch::UserSpecified, {} } } });
	return Enum;
}
static const UECodeGen_Private::TRegisterCompiledInType<&StaticEnum<EStretch::Type>> Z_Register_EStretch;

template<>
UEnum* StaticEnum<EStretchDirection::Type>()
{
	static UEnum* const Enum = UECodeGen_Private::ConstructEnum({ TEXT("/Script/UMG"), TEXT("EStretchDirection"), true, false, TEXT("int32"), {},
		{ { TEXT("EStretchDirection::Both"), EStretchDirection::Both, {} }, { TEXT("EStretchDirection::DownOnly"), EStretchDirection::DownOnly, {} },
		  { TEXT("EStretchDirection::UpOnly"), EStretchDirection::UpOnly, {} } } });
	return Enum;
}
static const UECodeGen_Private::TRegisterCompiledInType<&StaticEnum<EStretchDirection::Type>> Z_Register_EStretchDirection;

UScaleBox::UScaleBox()
{
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

TSharedRef<SWidget> UScaleBox::RebuildWidget()
{
	MyScaleBox = SNew(SScaleBox);
	// With no child the cast yields null and the box starts out empty.
	if (UScaleBoxSlot* ContentSlot = Cast<UScaleBoxSlot>(GetContentSlot()))
	{
		ContentSlot->BuildSlot(MyScaleBox.ToSharedRef());
	}
	return MyScaleBox.ToSharedRef();
}

void UScaleBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyScaleBox)
	{
		MyScaleBox->SetStretch(Stretch);
		MyScaleBox->SetStretchDirection(StretchDirection);
		// Sent whatever the mode is, though it takes effect with EStretch::UserSpecified.
		// Switching to that mode later therefore uses the scale already stored.
		MyScaleBox->SetUserSpecifiedScale(UserSpecifiedScale);
	}
}

void UScaleBox::SetStretch(EStretch::Type InStretch)
{
	Stretch = InStretch;
	SynchronizeProperties();
}

void UScaleBox::SetStretchDirection(EStretchDirection::Type InStretchDirection)
{
	StretchDirection = InStretchDirection;
	SynchronizeProperties();
}

void UScaleBox::SetUserSpecifiedScale(float InUserSpecifiedScale)
{
	UserSpecifiedScale = InUserSpecifiedScale;
	SynchronizeProperties();
}

void UScaleBox::OnSlotAdded(UPanelSlot* InSlot)
{
	// A slot added before the box exists is left for RebuildWidget to build.
	if (UScaleBoxSlot* TypedSlot = Cast<UScaleBoxSlot>(InSlot); TypedSlot && MyScaleBox)
	{
		TypedSlot->BuildSlot(MyScaleBox.ToSharedRef());
	}
}

void UScaleBox::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (UScaleBoxSlot* TypedSlot = Cast<UScaleBoxSlot>(InSlot))
	{
		// No check of MyScaleBox is needed, since the slot pins its own weak reference and skips a
		// box that is gone.
		TypedSlot->RemoveSlot();
	}
}

void UScaleBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyScaleBox.Reset();
}
