/*
 * Offers a drop-down list of strings, each held by shared pointer so that an entry is identified
 * by its pointer and not its text. The default options are copied in on first use, so public calls
 * that touch the list begin by making sure of that. Every selection change ends in
 * HandleSelectionChanged, reached through the Slate box when one exists and directly otherwise.
 * That keeps the stored pointer, the stored text and the shown text in step.
 */
#include "Components/ComboBoxString.h"

#include "Styling/CoreStyle.h"
#include "Widgets/Input/SComboBox.h"
#include "Widgets/Text/STextBlock.h"

UComboBoxString::UComboBoxString()
	: Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 10))
{
}

void UComboBoxString::ApplyDefaultOptions() const
{
	if (bDefaultOptionsApplied)
	{
		return;
	}
	// Set before the loop, because FindOptionIndex calls back into this method and would otherwise
	// recurse without end.
	bDefaultOptionsApplied = true;
	UComboBoxString* Self = const_cast<UComboBoxString*>(this);
	for (const FString& Option : DefaultOptions)
	{
		// Repeated defaults are added once: A, B, A gives two options.
		if (FindOptionIndex(Option) == INDEX_NONE)
		{
			Self->Options.Add(MakeShared<FString>(Option));
		}
	}
	// The initial selection is quiet: nobody chose it.
	const int32 Index = FindOptionIndex(SelectedOption);
	// A selected text that matches no option leaves the pointer null, so nothing counts as
	// selected.
	Self->CurrentOptionPtr = Index != INDEX_NONE ? Options[Index] : TSharedPtr<FString>();
}

int32 UComboBoxString::GetOptionCount() const
{
	ApplyDefaultOptions();
	return Options.Num();
}

TSharedRef<SWidget> UComboBoxString::RebuildWidget()
{
	ApplyDefaultOptions();
	// Slate reads the options through the address of the member array, so the array is edited in
	// place and RefreshOptions must follow each change.
	MyComboBox = SNew(SComboBox<TSharedPtr<FString>>)
					 .OptionsSource(&Options)
					 .InitiallySelectedItem(CurrentOptionPtr)
					 .MaxListHeight(MaxListHeight)
					 .ContentPadding(ContentPadding)
					 .IsFocusable(bIsFocusable)
					 .OnGenerateWidget_UObject(this, &UComboBoxString::HandleGenerateWidget)
					 .OnSelectionChanged_UObject(this, &UComboBoxString::HandleSelectionChanged)
					 .OnComboBoxOpening_UObject(this, &UComboBoxString::HandleOpening)[SAssignNew(ComboBoxContent, STextBlock).Font(Font)];
	// The text block was created without text, so the initial selection is written into it here.
	UpdateOrGenerateWidget(CurrentOptionPtr);
	return MyComboBox.ToSharedRef();
}

void UComboBoxString::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyComboBox)
	{
		MyComboBox->SetMaxHeight(MaxListHeight);
		UpdateOrGenerateWidget(CurrentOptionPtr);
	}
}

void UComboBoxString::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyComboBox.Reset();
	ComboBoxContent.Reset();
}

void UComboBoxString::AddOption(const FString& Option)
{
	ApplyDefaultOptions();
	// Duplicates are allowed here. Each gets its own pointer, but a lookup by text finds only the
	// first.
	Options.Add(MakeShared<FString>(Option));
	RefreshOptions();
}

bool UComboBoxString::RemoveOption(const FString& Option)
{
	ApplyDefaultOptions();
	const int32 Index = FindOptionIndex(Option);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	// Compares pointers, so removing an entry with the same text as the selected one does not
	// clear the selection. Clearing comes first so that the selection never points at a removed
	// entry.
	if (Options[Index] == CurrentOptionPtr)
	{
		ClearSelection();
	}
	Options.RemoveAt(Index);
	RefreshOptions();
	return true;
}

int32 UComboBoxString::FindOptionIndex(const FString& Option) const
{
	ApplyDefaultOptions();
	for (int32 Index = 0; Index < Options.Num(); ++Index)
	{
		// Options are told apart exactly, as the engine does.
		if (Options[Index]->Equals(Option, ESearchCase::CaseSensitive))
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

FString UComboBoxString::GetOptionAtIndex(int32 Index) const
{
	ApplyDefaultOptions();
	return Options.IsValidIndex(Index) ? *Options[Index] : FString();
}

void UComboBoxString::ClearOptions()
{
	ApplyDefaultOptions();
	ClearSelection();
	Options.Reset();
	RefreshOptions();
}

void UComboBoxString::ClearSelection()
{
	SelectItem(TSharedPtr<FString>(), ESelectInfo::Direct);
}

void UComboBoxString::RefreshOptions()
{
	if (MyComboBox)
	{
		MyComboBox->RefreshOptions();
	}
}

void UComboBoxString::SetSelectedOption(FString Option)
{
	ApplyDefaultOptions();
	const int32 Index = FindOptionIndex(Option);
	// Unknown text leaves the current selection untouched; it does not clear it.
	if (Index != INDEX_NONE)
	{
		SelectItem(Options[Index], ESelectInfo::Direct);
	}
}

void UComboBoxString::SetSelectedIndex(const int32 Index)
{
	ApplyDefaultOptions();
	if (Options.IsValidIndex(Index))
	{
		SelectItem(Options[Index], ESelectInfo::Direct);
	}
}

FString UComboBoxString::GetSelectedOption() const
{
	ApplyDefaultOptions();
	return CurrentOptionPtr.IsValid() ? *CurrentOptionPtr : FString();
}

int32 UComboBoxString::GetSelectedIndex() const
{
	ApplyDefaultOptions();
	// Searches by pointer, so with two equal texts it returns the index of the one really
	// selected.
	return CurrentOptionPtr.IsValid() ? Options.Find(CurrentOptionPtr) : INDEX_NONE;
}

bool UComboBoxString::IsOpen() const
{
	return MyComboBox && MyComboBox->IsOpen();
}

void UComboBoxString::SelectItem(TSharedPtr<FString> Item, ESelectInfo::Type SelectionType)
{
	if (MyComboBox)
	{
		// The Slate box reports the change back through HandleSelectionChanged.
		MyComboBox->SetSelectedItem(Item, SelectionType);
		return;
	}
	HandleSelectionChanged(Item, SelectionType);
}

TSharedRef<SWidget> UComboBoxString::HandleGenerateWidget(TSharedPtr<FString> Item)
{
	return SNew(STextBlock).Text(FText::FromString(Item.IsValid() ? *Item : FString())).Font(Font);
}

void UComboBoxString::UpdateOrGenerateWidget(TSharedPtr<FString> Item)
{
	if (ComboBoxContent)
	{
		ComboBoxContent->SetText(FText::FromString(Item.IsValid() ? *Item : FString()));
		ComboBoxContent->SetFont(Font);
	}
}

void UComboBoxString::HandleSelectionChanged(TSharedPtr<FString> Item, ESelectInfo::Type SelectionType)
{
	// A direct selection of the current item still goes on, which refreshes the shown text, but
	// bChanged stops it from broadcasting.
	if (Item == CurrentOptionPtr && SelectionType != ESelectInfo::Direct)
	{
		return;
	}
	// Has to be worked out before the pointer is overwritten on the next line.
	const bool bChanged = Item != CurrentOptionPtr;
	CurrentOptionPtr = Item;
	SelectedOption = Item.IsValid() ? *Item : FString();
	UpdateOrGenerateWidget(CurrentOptionPtr);
	if (bChanged)
	{
		// Sent last, so listeners already see the new selection. Clearing a selection sends an
		// empty string.
		OnSelectionChanged.Broadcast(SelectedOption, SelectionType);
	}
}

void UComboBoxString::HandleOpening()
{
	OnOpening.Broadcast();
}
