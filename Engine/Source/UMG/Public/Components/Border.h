/*
 * Describes a border's look as reflected properties beside the Slate border that shows it, while
 * the padding and alignment of its single child live in that child's UBorderSlot.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/BorderSlot.h"
#include "Components/ContentWidget.h"
#include "Styling/SlateBrush.h"
#include "Widgets/Layout/SBorder.h"
#include "Border.generated.h"

/** One child over a brush; the brush colour tints the brush, the content colour tints the child. */
UCLASS()
class UBorder : public UContentWidget
{
	GENERATED_BODY()

public:
	UBorder();

	UPROPERTY(EditAnywhere)
	FSlateBrush Background;

	UPROPERTY(EditAnywhere)
	FLinearColor BrushColor = FLinearColor::White;

	UPROPERTY(EditAnywhere)
	FLinearColor ContentColorAndOpacity = FLinearColor::White;

	UPROPERTY(EditAnywhere)
	FVector2D DesiredSizeScale = FVector2D(1, 1);

	UPROPERTY(EditAnywhere)
	bool bShowEffectWhenDisabled = true;

	void SetBrush(const FSlateBrush& InBrush);
	void SetBrushColor(FLinearColor InBrushColor);
	void SetContentColorAndOpacity(FLinearColor InContentColorAndOpacity);
	void SetDesiredSizeScale(FVector2D InScale);
	/** Forwarded to the content's slot, as the engine's border does. */
	void SetPadding(FMargin InPadding);
	/* Like the padding, alignment has no field in this class; UBorderSlot holds it and fills both
	   axes by default. */
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	/* UBorderSlot::BuildSlot takes an SBorder, so the content needs this slot class rather than a
	   plain UPanelSlot. */
	UClass* GetSlotClass() const override { return UBorderSlot::StaticClass(); }
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

	/* Starts null. This shared pointer helps keep the SBorder alive, whereas UBorderSlot refers to
	   it only weakly. */
	TSharedPtr<SBorder> MyBorder;
};
