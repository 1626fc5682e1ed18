#pragma once

#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Components/SlateWrapperTypes.h"
#include "Layout/Margin.h"
#include "Widgets/Layout/SBorder.h"
#include "BorderSlot.generated.h"

/** The child of a border: its padding and alignment inside the border. */
UCLASS()
class UBorderSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	FMargin Padding = FMargin(4, 2);

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EHorizontalAlignment> HorizontalAlignment = HAlign_Fill;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EVerticalAlignment> VerticalAlignment = VAlign_Fill;

	void SetPadding(FMargin InPadding);
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	/** Puts the content's Slate widget into the Slate widget's one slot. */
	void BuildSlot(TSharedRef<SBorder> InSlateWidget);
	void RemoveSlot();
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

private:
	TWeakPtr<SBorder> SlateWidget;
};
