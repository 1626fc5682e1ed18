#pragma once

#include "CoreMinimal.h"
#include "Components/ContentWidget.h"
#include "Widgets/Layout/SBox.h"
#include "NamedSlot.generated.h"

/** A place in a user widget's layout that the user of the widget fills with any content. */
UCLASS()
class UNamedSlot : public UContentWidget
{
	GENERATED_BODY()

public:
	UNamedSlot();

	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

	TSharedPtr<SBox> MyBox;
};
