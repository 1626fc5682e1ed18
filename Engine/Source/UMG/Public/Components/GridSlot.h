/*
 * Holds the grid settings of one child and the link to its Slate counterpart. The properties keep
 * their values with or without a Slate grid; BuildSlot takes the grid to join, and RemoveSlot is
 * its opposite.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Components/SlateWrapperTypes.h"
#include "Layout/Margin.h"
#include "Widgets/Layout/SGridPanel.h"
#include "GridSlot.generated.h"

/** A child's cell (and span) in a grid panel, its layer, padding, alignment and nudge. */
UCLASS()
class UGridSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	FMargin Padding;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EHorizontalAlignment> HorizontalAlignment = HAlign_Fill;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EVerticalAlignment> VerticalAlignment = VAlign_Fill;

	UPROPERTY(EditAnywhere)
	int32 Row = 0;

	/* Counted in cells from Row: Row 1 with RowSpan 2 covers rows 1 and 2. */
	UPROPERTY(EditAnywhere)
	int32 RowSpan = 1;

	UPROPERTY(EditAnywhere)
	int32 Column = 0;

	UPROPERTY(EditAnywhere)
	int32 ColumnSpan = 1;

	UPROPERTY(EditAnywhere)
	int32 Layer = 0;

	UPROPERTY(EditAnywhere)
	FVector2D Nudge = FVector2D::ZeroVector;

	void SetPadding(FMargin InPadding);
	void SetRow(int32 InRow);
	void SetRowSpan(int32 InRowSpan);
	void SetColumn(int32 InColumn);
	void SetColumnSpan(int32 InColumnSpan);
	void SetLayer(int32 InLayer);
	void SetNudge(FVector2D InNudge);
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	void BuildSlot(TSharedRef<SGridPanel> Grid);
	void RemoveSlot();
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

private:
	/* Weak, so a slot never keeps a released grid alive. */
	TWeakPtr<SGridPanel> SlateGrid;
	/* A plain pointer that does not own the Slate slot: it must not be used once the grid is gone
	   or the slot has been removed from it. */
	SGridPanel::FSlot* Slot = nullptr;
};
