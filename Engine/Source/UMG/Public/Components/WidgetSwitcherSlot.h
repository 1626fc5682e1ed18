#pragma once

#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Components/SlateWrapperTypes.h"
#include "Layout/Margin.h"
#include "Widgets/Layout/SWidgetSwitcher.h"
#include "WidgetSwitcherSlot.generated.h"

/** A page of a widget switcher: its padding and alignment. */
UCLASS()
class UWidgetSwitcherSlot : public UPanelSlot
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
	void BuildSlot(TSharedRef<SWidgetSwitcher> Panel, int32 Index = INDEX_NONE);
	/** Takes this slot's Slate slot out of the panel. */
	void RemoveSlot();
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

private:
	TWeakPtr<SWidgetSwitcher> SlatePanel;
	SWidgetSwitcher::FSlot* Slot = nullptr;
};
