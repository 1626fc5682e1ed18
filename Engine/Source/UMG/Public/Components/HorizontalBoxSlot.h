#pragma once

#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Components/SlateWrapperTypes.h"
#include "Layout/Margin.h"
#include "Widgets/SBoxPanel.h"
#include "HorizontalBoxSlot.generated.h"

/** A child of a horizontal box: automatic (its desired width) or a share of what is left, with padding and alignment. */
UCLASS()
class UHorizontalBoxSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	FMargin Padding = FMargin(0);

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EHorizontalAlignment> HorizontalAlignment = HAlign_Fill;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EVerticalAlignment> VerticalAlignment = VAlign_Fill;

	/** Automatic takes the child's desired size along the box; Fill shares what is left by the value. */
	UPROPERTY(EditAnywhere)
	FSlateChildSize Size = FSlateChildSize(ESlateSizeRule::Automatic);

	void SetPadding(FMargin InPadding);
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);
	void SetSize(FSlateChildSize InSize);

	/** Adds this slot to the Slate panel (at Index, or at the end) with the content's Slate widget. */
	void BuildSlot(TSharedRef<SHorizontalBox> Panel, int32 Index = INDEX_NONE);
	/** Takes this slot's Slate slot out of the panel. */
	void RemoveSlot();
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

private:
	TWeakPtr<SHorizontalBox> SlatePanel;
	SHorizontalBox::FSlot* Slot = nullptr;
};
