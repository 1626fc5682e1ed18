/*
 * Turns widget events into strings kept in order of arrival, so that a test can compare a whole
 * sequence of events with one array. Each handler adds one entry to the shared log, and tests
 * empty the log between steps.
 */
#pragma once

#include "CoreMinimal.h"
#include "Types/SlateEnums.h"
#include "UObject/Object.h"
#include "UMGLeafTestTypes.generated.h"

/** Receives the leaf widgets' dynamic events by function name and writes what it hears to a log. */
UCLASS()
class UTestLeafEventSink : public UObject
{
	GENERATED_BODY()

public:
	TArray<FString> Log;

	/* AddDynamic binds by reflected name, so a handler without UFUNCTION could not be bound. */
	UFUNCTION()
	void OnClicked() { Log.Add(TEXT("Clicked")); }

	UFUNCTION()
	void OnPressed() { Log.Add(TEXT("Pressed")); }

	UFUNCTION()
	void OnReleased() { Log.Add(TEXT("Released")); }

	UFUNCTION()
	void OnHovered() { Log.Add(TEXT("Hovered")); }

	UFUNCTION()
	void OnUnhovered() { Log.Add(TEXT("Unhovered")); }

	UFUNCTION()
	void OnTextChanged(const FText& Text) { Log.Add(TEXT("Changed:") + Text.ToString()); }

	/* The commit method is logged as its number: 123 committed with Enter gives "Committed:123:1". */
	UFUNCTION()
	void OnTextCommitted(const FText& Text, ETextCommit::Type CommitMethod) { Log.Add(FString::Printf(TEXT("Committed:%s:%d"), *Text.ToString(), (int32)CommitMethod)); }

	/* Two decimals are fixed, so 7.5 is logged as "Value:7.50". */
	UFUNCTION()
	void OnFloatChanged(float Value) { Log.Add(FString::Printf(TEXT("Value:%.2f"), Value)); }

	UFUNCTION()
	void OnCheckChanged(bool bIsChecked) { Log.Add(bIsChecked ? TEXT("Checked") : TEXT("Unchecked")); }

	UFUNCTION()
	void OnSelectionChanged(FString SelectedItem, ESelectInfo::Type SelectionType) { Log.Add(FString::Printf(TEXT("Selected:%s:%d"), *SelectedItem, (int32)SelectionType)); }
};
