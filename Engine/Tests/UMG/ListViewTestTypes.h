/*
 * Declares the item, entry and listener classes for list view tests. An item carries a label and
 * its children, an entry notes each callback it gets from its view, and the sink logs the view's
 * events as text. Order is kept by appending, so a test can check the sequence of calls as well as
 * their number.
 */
#pragma once

#include "CoreMinimal.h"
#include "Blueprint/IUserObjectListEntry.h"
#include "Blueprint/UserWidget.h"
#include "ListViewTestTypes.generated.h"

UCLASS()
class UTestListItem : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	FString Label;

	/* Being a UPROPERTY, the array keeps the child items reachable for the garbage collector. */
	UPROPERTY()
	TArray<TObjectPtr<UTestListItem>> Children;
};

/** An entry 100 x 10 that records the items it is given and what its view tells it. */
UCLASS()
class UTestListEntry : public UUserWidget, public IUserObjectListEntry
{
	GENERATED_BODY()

public:
	/* Shared by every entry and only raised here, so a count is meaningful against a value taken
	   or set beforehand. */
	static int32 NumCreated;

	TArray<FString> ItemsSet;
	TArray<FString> Notes;
	int32 Constructs = 0;

	FString CurrentLabel() const;

	void NativeOnInitialized() override;
	void NativeConstruct() override { ++Constructs; }
	void NativeOnListItemObjectSet(UObject* ListItemObject) override;
	void NativeOnItemSelectionChanged(bool bIsSelected) override { Notes.Add(bIsSelected ? TEXT("Selected") : TEXT("Deselected")); }
	void NativeOnItemExpansionChanged(bool bIsExpanded) override { Notes.Add(bIsExpanded ? TEXT("Expanded") : TEXT("Collapsed")); }
	void NativeOnEntryReleased() override { Notes.Add(TEXT("Released")); }
	void NativeOnItemHoveredChanged(bool bIsHovered) override { Notes.Add(bIsHovered ? TEXT("Hovered") : TEXT("Unhovered")); }
};

/** Hears the views' dynamic events by name. */
UCLASS()
class UTestListEventSink : public UObject
{
	GENERATED_BODY()

public:
	TArray<FString> Log;

	UFUNCTION()
	void OnItemClicked(UObject* Item);

	UFUNCTION()
	void OnSelectionChanged(UObject* Item, bool bIsSelected);

	/* Logs the offset with two decimals, so 12.5 reads "Scrolled:12.50"; DistanceRemaining is left
	   out. */
	UFUNCTION()
	void OnScrolled(float ItemOffset, float DistanceRemaining) { Log.Add(FString::Printf(TEXT("Scrolled:%.2f"), ItemOffset)); }

	UFUNCTION()
	void OnExpansionChanged(UObject* Item, bool bIsExpanded);

	UFUNCTION()
	void OnHoveredChanged(UObject* Item, bool bIsHovered);
};
