/*
 * Lays children out through an SUniformGridPanel. Settings common to all cells live here, while
 * each child's row, column and alignment live in its UUniformGridSlot.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "Components/UniformGridSlot.h"
#include "Layout/Margin.h"
#include "Widgets/Layout/SUniformGridPanel.h"
#include "UniformGridPanel.generated.h"

/** A grid of equal cells, each as large as the largest child. */
UCLASS()
class UUniformGridPanel : public UPanelWidget
{
	GENERATED_BODY()

public:
	UUniformGridPanel();

	UPROPERTY(EditAnywhere)
	FMargin SlotPadding;

	/* A floor for the cell size: if the widest child wants 60 and this is 100, cells are 100 wide;
	   0 sets no floor. */
	UPROPERTY(EditAnywhere)
	float MinDesiredSlotWidth = 0.0f;

	UPROPERTY(EditAnywhere)
	float MinDesiredSlotHeight = 0.0f;

	/* Cells are not advanced automatically: each call that omits the row and column names cell 0,
	   0. */
	UUniformGridSlot* AddChildToUniformGrid(UWidget* Content, int32 InRow = 0, int32 InColumn = 0);
	void SetSlotPadding(FMargin InSlotPadding);
	void SetMinDesiredSlotWidth(float InMinDesiredSlotWidth);
	void SetMinDesiredSlotHeight(float InMinDesiredSlotHeight);

	UClass* GetSlotClass() const override { return UUniformGridSlot::StaticClass(); }
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

	TSharedPtr<SUniformGridPanel> MyUniformGridPanel;
};
