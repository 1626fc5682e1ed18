#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Fonts/SlateFontInfo.h"
#include "Types/SlateEnums.h"
#include "ComboBoxString.generated.h"

template <typename OptionType>
class SComboBox;
class STextBlock;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnSelectionChangedEvent, FString, SelectedItem, ESelectInfo::Type, SelectionType);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnOpeningEvent);

/**
 * A drop-down list of strings. OnSelectionChanged tells every change of the selection with its cause: a click
 * or key in the list, or Direct for SetSelectedOption/SetSelectedIndex/ClearSelection from code (which fire
 * too, as in the engine, so callers that set it themselves guard their handler).
 */
UCLASS()
class UComboBoxString : public UWidget
{
	GENERATED_BODY()

public:
	UComboBoxString();

	/** The options the box starts with. */
	UPROPERTY(EditAnywhere)
	TArray<FString> DefaultOptions;

	UPROPERTY(EditAnywhere)
	FString SelectedOption;

	UPROPERTY(EditAnywhere)
	FSlateFontInfo Font;

	UPROPERTY(EditAnywhere)
	FMargin ContentPadding = FMargin(4.0f, 2.0f);

	UPROPERTY(EditAnywhere)
	float MaxListHeight = 450.0f;

	UPROPERTY(EditAnywhere)
	bool bIsFocusable = true;

	UPROPERTY(BlueprintAssignable)
	FOnSelectionChangedEvent OnSelectionChanged;

	UPROPERTY(BlueprintAssignable)
	FOnOpeningEvent OnOpening;

	void AddOption(const FString& Option);
	bool RemoveOption(const FString& Option);
	int32 FindOptionIndex(const FString& Option) const;
	FString GetOptionAtIndex(int32 Index) const;
	void ClearOptions();
	void ClearSelection();
	/** Call after changing the options while the list is open. */
	void RefreshOptions();
	void SetSelectedOption(FString Option);
	void SetSelectedIndex(const int32 Index);
	FString GetSelectedOption() const;
	int32 GetSelectedIndex() const;
	int32 GetOptionCount() const;
	bool IsOpen() const;
	TSharedPtr<SComboBox<TSharedPtr<FString>>> GetSlateComboBox() const { return MyComboBox; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	TSharedRef<SWidget> HandleGenerateWidget(TSharedPtr<FString> Item);
	void HandleSelectionChanged(TSharedPtr<FString> Item, ESelectInfo::Type SelectionType);
	void HandleOpening();
	void UpdateOrGenerateWidget(TSharedPtr<FString> Item);
	void SelectItem(TSharedPtr<FString> Item, ESelectInfo::Type SelectionType);
	/** Layouts set DefaultOptions and SelectedOption after construction; they become options at first use. */
	void ApplyDefaultOptions() const;

	TArray<TSharedPtr<FString>> Options;
	TSharedPtr<FString> CurrentOptionPtr;
	TSharedPtr<SComboBox<TSharedPtr<FString>>> MyComboBox;
	TSharedPtr<STextBlock> ComboBoxContent;
	mutable bool bDefaultOptionsApplied = false;
};
