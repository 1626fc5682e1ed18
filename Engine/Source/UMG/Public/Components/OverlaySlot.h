#pragma once

#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Components/SlateWrapperTypes.h"
#include "Layout/Margin.h"
#include "Widgets/SOverlay.h"
#include "OverlaySlot.generated.h"

/** A child of an overlay: its padding and alignment in the overlay (by default at the top left). */
UCLASS()
class UOverlaySlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	FMargin Padding = FMargin(0);

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EHorizontalAlignment> HorizontalAlignment = HAlign_Left;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EVerticalAlignment> VerticalAlignment = VAlign_Top;

	void SetPadding(FMargin InPadding);
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	/** Adds this slot to the Slate panel (at Index, or at the end) with the content's Slate widget. */
	void BuildSlot(TSharedRef<SOverlay> Panel, int32 Index = INDEX_NONE);
	/** Takes this slot's Slate slot out of the panel. */
	void RemoveSlot();
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

private:
	TWeakPtr<SOverlay> SlatePanel;
	SOverlay::FOverlaySlot* Slot = nullptr;
};
