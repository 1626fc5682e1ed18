#pragma once

#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "Components/CanvasPanelSlot.h"
#include "Widgets/Layout/SConstraintCanvas.h"
#include "CanvasPanel.generated.h"

/** Children placed by anchors, offsets and alignment; higher slot z-orders are drawn and hit above lower ones. */
UCLASS()
class UCanvasPanel : public UPanelWidget
{
	GENERATED_BODY()

public:
	UCanvasPanel();

	UCanvasPanelSlot* AddChildToCanvas(UWidget* Content);
	UClass* GetSlotClass() const override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

	TSharedPtr<SConstraintCanvas> MyCanvas;
};
