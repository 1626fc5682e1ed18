/*
 * Stacks children through an SVerticalBox. Layout choices belong to each child's UVerticalBoxSlot,
 * so the panel declares no properties and needs no SynchronizeProperties override.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "Components/VerticalBoxSlot.h"
#include "Widgets/SBoxPanel.h"
#include "VerticalBox.generated.h"

/** Children in a column, top to bottom. */
UCLASS()
class UVerticalBox : public UPanelWidget
{
	GENERATED_BODY()

public:
	UVerticalBox();

	UVerticalBoxSlot* AddChildToVerticalBox(UWidget* Content);
	UClass* GetSlotClass() const override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

	/* A strong reference, unlike the weak MyWidget in UWidget, so it keeps the Slate box alive
	   until reset. */
	TSharedPtr<SVerticalBox> MyVerticalBox;
};
