/*
 * Declares the slot that stores one wrap box child's layout settings as editable properties beside
 * a link to its Slate slot. BuildSlot and RemoveSlot work on that Slate side, while the setters
 * and SynchronizeProperties deal with the stored values.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Components/SlateWrapperTypes.h"
#include "Layout/Margin.h"
#include "Widgets/Layout/SWrapBox.h"
#include "WrapBoxSlot.generated.h"

/** A child of a wrap box: padding, alignment in its cell, filling the rest of its line, or starting a new line. */
UCLASS()
class UWrapBoxSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	FMargin Padding;

	UPROPERTY(EditAnywhere)
	bool bFillEmptySpace = false;

	UPROPERTY(EditAnywhere)
	bool bForceNewLine = false;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EHorizontalAlignment> HorizontalAlignment = HAlign_Fill;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EVerticalAlignment> VerticalAlignment = VAlign_Fill;

	void SetPadding(FMargin InPadding);
	void SetFillEmptySpace(bool InbFillEmptySpace);
	void SetNewLine(bool InForceNewLine);
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	void BuildSlot(TSharedRef<SWrapBox> WrapBox, int32 Index = INDEX_NONE);
	void RemoveSlot();
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

private:
	/* Held weakly, so this slot never keeps the Slate panel alive. Slot is a plain pointer and
	   keeps nothing alive either. */
	TWeakPtr<SWrapBox> SlateWrapBox;
	SWrapBox::FSlot* Slot = nullptr;
};
