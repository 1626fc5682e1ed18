/*
 * Puts Slate's SGridPanel into the widget tree, with each child in a UGridSlot that carries its
 * cell. The Slate grid comes from RebuildWidget, and the slot overrides deal with children that
 * come or go afterwards.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/GridSlot.h"
#include "Components/PanelWidget.h"
#include "Widgets/Layout/SGridPanel.h"
#include "GridPanel.generated.h"

/** A grid of columns and rows sized by their children; fill coefficients share the space left over. */
UCLASS()
class UGridPanel : public UPanelWidget
{
	GENERATED_BODY()

public:
	UGridPanel();

	UPROPERTY(EditAnywhere)
	TArray<float> ColumnFill;

	UPROPERTY(EditAnywhere)
	TArray<float> RowFill;

	/* Both indices default to 0, so children added without them share the top left cell. */
	UGridSlot* AddChildToGrid(UWidget* Content, int32 InRow = 0, int32 InColumn = 0);
	void SetColumnFill(int32 ColumnIndex, float Coefficient);
	void SetRowFill(int32 RowIndex, float Coefficient);

	UClass* GetSlotClass() const override { return UGridSlot::StaticClass(); }
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

	TSharedPtr<SGridPanel> MyGridPanel;
};
