/*
 * Records which cell a child occupies and links that record to the matching slot in the Slate
 * grid. BuildSlot makes the link and RemoveSlot ends it.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Components/SlateWrapperTypes.h"
#include "Widgets/Layout/SUniformGridPanel.h"
#include "UniformGridSlot.generated.h"

/** A cell of a uniform grid and the child's alignment in it. */
UCLASS()
class UUniformGridSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	int32 Row = 0;

	UPROPERTY(EditAnywhere)
	int32 Column = 0;

	/* Left and top keep the child at its desired size in the cell's corner; the Fill alignments
	   stretch it over the cell. */
	UPROPERTY(EditAnywhere)
	TEnumAsByte<EHorizontalAlignment> HorizontalAlignment = HAlign_Left;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EVerticalAlignment> VerticalAlignment = VAlign_Top;

	void SetRow(int32 InRow);
	void SetColumn(int32 InColumn);
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	void BuildSlot(TSharedRef<SUniformGridPanel> Grid);
	void RemoveSlot();
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

private:
	TWeakPtr<SUniformGridPanel> SlateGrid;
	/* Not owned: the Slate grid owns the slot, so this pointer is valid only while the slot
	   remains in that grid. */
	SUniformGridPanel::FSlot* Slot = nullptr;
};
