/*
 * Wraps Slate's SHorizontalBox as a panel widget, using UHorizontalBoxSlot for the settings of
 * each child.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "Components/HorizontalBoxSlot.h"
#include "Widgets/SBoxPanel.h"
#include "HorizontalBox.generated.h"

/** Children in a row, left to right. */
UCLASS()
class UHorizontalBox : public UPanelWidget
{
	GENERATED_BODY()

public:
	UHorizontalBox();

	UHorizontalBoxSlot* AddChildToHorizontalBox(UWidget* Content);
	UClass* GetSlotClass() const override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

	/* Shared ownership here, against the weak pointer in each slot: the panel, not its slots,
	   keeps the box alive. */
	TSharedPtr<SHorizontalBox> MyHorizontalBox;
};
