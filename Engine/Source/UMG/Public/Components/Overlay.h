#pragma once

#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "Components/OverlaySlot.h"
#include "Widgets/SOverlay.h"
#include "Overlay.generated.h"

/** Children stacked in the same space; later children are drawn above earlier ones. */
UCLASS()
class UOverlay : public UPanelWidget
{
	GENERATED_BODY()

public:
	UOverlay();

	UOverlaySlot* AddChildToOverlay(UWidget* Content);
	UClass* GetSlotClass() const override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

	TSharedPtr<SOverlay> MyOverlay;
};
