#pragma once

#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Components/Widget.h"
#include "PanelWidget.generated.h"

/**
 * A widget with child widgets, each in a slot of the panel's slot class. Adding a child that already has a
 * parent moves it. Panels build their Slate panel in RebuildWidget from their slots and add or remove Slate
 * slots in OnSlotAdded/OnSlotRemoved while the Slate panel exists.
 */
UCLASS(Abstract)
class UPanelWidget : public UWidget
{
	GENERATED_BODY()

public:
	UPanelWidget();

	int32 GetChildrenCount() const { return Slots.Num(); }
	UWidget* GetChildAt(int32 Index) const;
	TArray<UWidget*> GetAllChildren() const;
	int32 GetChildIndex(const UWidget* Content) const;
	bool HasChild(const UWidget* Content) const { return GetChildIndex(Content) != INDEX_NONE; }
	bool HasAnyChildren() const { return Slots.Num() > 0; }
	/** The new slot, or null when the child is null or this panel takes one child and has it. */
	UPanelSlot* AddChild(UWidget* Content);
	UPanelSlot* InsertChildAt(int32 Index, UWidget* Content);
	bool ReplaceChildAt(int32 Index, UWidget* Content);
	bool ReplaceChild(UWidget* CurrentChild, UWidget* NewChild);
	bool RemoveChildAt(int32 Index);
	bool RemoveChild(UWidget* Content);
	void ClearChildren();
	bool CanHaveMultipleChildren() const { return bCanHaveMultipleChildren; }
	bool CanAddMoreChildren() const { return bCanHaveMultipleChildren || Slots.Num() == 0; }
	const TArray<TObjectPtr<UPanelSlot>>& GetSlots() const { return Slots; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;
	/** The slot class children are placed in (layouts read slot settings as this class's properties). */
	virtual UClass* GetSlotClass() const;

protected:
	virtual void OnSlotAdded(UPanelSlot* InSlot) {}
	virtual void OnSlotRemoved(UPanelSlot* InSlot) {}

	UPROPERTY(Transient)
	TArray<TObjectPtr<UPanelSlot>> Slots;

	bool bCanHaveMultipleChildren = true;
};
