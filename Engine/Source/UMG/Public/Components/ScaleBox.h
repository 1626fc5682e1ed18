/*
 * Holds the scaling settings as reflected properties and mirrors them in an SScaleBox, which does
 * the layout. GetSlotClass gives the single child a UScaleBoxSlot, and that slot, not this class,
 * carries the alignment.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/ContentWidget.h"
#include "Components/ScaleBoxSlot.h"
#include "Widgets/Layout/SScaleBox.h"
#include "ScaleBox.generated.h"

UMG_DECLARE_SLATE_ENUM(EStretch::Type)
UMG_DECLARE_SLATE_ENUM(EStretchDirection::Type)

/** One child scaled to fit, fill or by a given factor. */
UCLASS()
class UScaleBox : public UContentWidget
{
	GENERATED_BODY()

public:
	UScaleBox();

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EStretch::Type> Stretch = EStretch::ScaleToFit;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EStretchDirection::Type> StretchDirection = EStretchDirection::Both;

	/* Counts only in the user-specified stretch modes, so it has no effect under the default
	   ScaleToFit; 1 keeps the child's own size and 2 doubles it. */
	UPROPERTY(EditAnywhere)
	float UserSpecifiedScale = 1.0f;

	void SetStretch(EStretch::Type InStretch);
	void SetStretchDirection(EStretchDirection::Type InStretchDirection);
	void SetUserSpecifiedScale(float InUserSpecifiedScale);

	UClass* GetSlotClass() const override { return UScaleBoxSlot::StaticClass(); }
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

	TSharedPtr<SScaleBox> MyScaleBox;
};
