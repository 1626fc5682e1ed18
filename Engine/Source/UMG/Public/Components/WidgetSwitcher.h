/*
 * Declares a panel that keeps its pages as child widgets and picks the shown one by an index it
 * stores itself. The page getters ask the inherited child list, not the Slate widget in
 * MyWidgetSwitcher.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "Components/WidgetSwitcherSlot.h"
#include "Widgets/Layout/SWidgetSwitcher.h"
#include "WidgetSwitcher.generated.h"

/** Pages of which one, the active one, is shown. */
UCLASS()
class UWidgetSwitcher : public UPanelWidget
{
	GENERATED_BODY()

public:
	UWidgetSwitcher();

	/* A direct write to this public field skips the clamping that SetActiveWidgetIndex does, and
	   GetActiveWidget passes the value on as it stands. */
	UPROPERTY(EditAnywhere)
	int32 ActiveWidgetIndex = 0;

	int32 GetNumWidgets() const { return GetChildrenCount(); }
	int32 GetActiveWidgetIndex() const { return ActiveWidgetIndex; }
	/** Clamped to the pages there are. */
	void SetActiveWidgetIndex(int32 Index);
	void SetActiveWidget(UWidget* Widget);
	UWidget* GetActiveWidget() const { return GetChildAt(ActiveWidgetIndex); }
	UWidget* GetWidgetAtIndex(int32 Index) const { return GetChildAt(Index); }

	UClass* GetSlotClass() const override { return UWidgetSwitcherSlot::StaticClass(); }
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

	TSharedPtr<SWidgetSwitcher> MyWidgetSwitcher;
};
