#pragma once

#include "CoreMinimal.h"
#include "Components/Visual.h"
#include "PanelSlot.generated.h"

class UPanelWidget;
class UWidget;

/**
 * A child's place in a panel, with the panel-specific layout settings (anchors, padding, alignment...). Each
 * panel has its slot class; the slot builds its part of the panel's Slate widget and pushes its settings there.
 */
UCLASS()
class UPanelSlot : public UVisual
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TObjectPtr<UPanelWidget> Parent;

	UPROPERTY(Transient)
	TObjectPtr<UWidget> Content;

	/** Pushes the slot's settings to the Slate slot, when it exists. */
	virtual void SynchronizeProperties() {}
	void ReleaseSlateResources(bool bReleaseChildren) override;

	/** Whether the panel's Slate widget holds this slot's Slate slot. */
	bool IsSlotBuilt() const;
};
