#pragma once

#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Components/SlateWrapperTypes.h"
#include "Layout/Margin.h"
#include "Widgets/Layout/SScrollBox.h"
#include "ScrollBoxSlot.generated.h"

/** A child of a scroll box: its padding and alignment across the scrolling direction. */
UCLASS()
class UScrollBoxSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	FMargin Padding = FMargin(0);

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EHorizontalAlignment> HorizontalAlignment = HAlign_Fill;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EVerticalAlignment> VerticalAlignment = VAlign_Fill;

	void SetPadding(FMargin InPadding);
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	/** Adds this slot to the Slate panel (at Index, or at the end) with the content's Slate widget. */
	void BuildSlot(TSharedRef<SScrollBox> Panel, int32 Index = INDEX_NONE);
	/** Takes this slot's Slate slot out of the panel. */
	void RemoveSlot();
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

private:
	TWeakPtr<SScrollBox> SlatePanel;
	SScrollBox::FSlot* Slot = nullptr;
};
