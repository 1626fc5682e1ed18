#pragma once

#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "Components/Widget.h"
#include "Widgets/SOverlay.h"
#include "UMGCoreTestTypes.generated.h"

/** A leaf over an SSpacer of a fixed desired size; counts how often its Slate widget is built. */
UCLASS()
class UTestLeafWidget : public UWidget
{
	GENERATED_BODY()

public:
	void ReleaseSlateResources(bool bReleaseChildren) override;

	UPROPERTY(EditAnywhere)
	FVector2D Size = FVector2D(10, 10);

	int32 Rebuilds = 0;
	int32 Rebuilt = 0;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnWidgetRebuilt() override { ++Rebuilt; }

	TSharedPtr<SWidget> MySpacer;
};

/** A panel over an SOverlay that records the slot calls it gets. */
UCLASS()
class UTestStackPanel : public UPanelWidget
{
	GENERATED_BODY()

public:
	void ReleaseSlateResources(bool bReleaseChildren) override;

	TArray<FString> SlotEvents;
	TSharedPtr<SOverlay> MyOverlay;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;
};
