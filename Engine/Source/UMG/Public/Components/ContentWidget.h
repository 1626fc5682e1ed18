#pragma once

#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "ContentWidget.generated.h"

/** A panel with one child, its content. Setting the content replaces the old one. */
UCLASS(Abstract)
class UContentWidget : public UPanelWidget
{
	GENERATED_BODY()

public:
	UContentWidget();

	UWidget* GetContent() const { return GetChildAt(0); }
	/** Replaces the content (null clears it); returns the content's slot. */
	UPanelSlot* SetContent(UWidget* Content);
	UPanelSlot* GetContentSlot() const { return Slots.Num() > 0 ? Slots[0].Get() : nullptr; }
};
