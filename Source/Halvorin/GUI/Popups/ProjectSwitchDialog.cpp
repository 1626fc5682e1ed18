/*
 * Puts a three-way question and hands the answer to OnChoice. Every button ends in Answer, which
 * takes the callback, calls it and removes the dialog; the removal leads to NativeDestruct, which
 * closes the input scope opened in NativeConstruct.
 */
#include "GUI/Popups/ProjectSwitchDialog.h"

#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "Core/HVPlayerController.h"
#include "GUI/Base/OptionButton.h"

void UProjectSwitchDialog::NativeConstruct()
{
	Super::NativeConstruct();
	// The flag keeps a repeated construct from opening a second scope that the single pop would
	// leave behind.
	if (AHVPlayerController* Controller = Cast<AHVPlayerController>(GetOwningPlayer()); Controller && !bInputModeHeld)
	{
		Controller->SetInputModeUIOnly();
		bInputModeHeld = true;
	}
	if (SaveButton)
	{
		SaveButton->OnClicked.AddUniqueDynamic(this, &UProjectSwitchDialog::HandleSaveClicked);
	}
	if (DiscardButton)
	{
		DiscardButton->OnClicked.AddUniqueDynamic(this, &UProjectSwitchDialog::HandleDiscardClicked);
	}
	if (CancelButton)
	{
		CancelButton->OnClicked.AddUniqueDynamic(this, &UProjectSwitchDialog::HandleCancelClicked);
	}
	if (CloseButton)
	{
		// Closing the window counts as Cancel, so the asker gets an answer this way too.
		CloseButton->OnClicked.AddUniqueDynamic(this, &UProjectSwitchDialog::HandleCancelClicked);
	}
}

void UProjectSwitchDialog::NativeDestruct()
{
	if (bInputModeHeld)
	{
		bInputModeHeld = false;
		if (AHVPlayerController* Controller = Cast<AHVPlayerController>(GetOwningPlayer()))
		{
			Controller->PopUIOnlyInputMode();
		}
	}
	Super::NativeDestruct();
}

void UProjectSwitchDialog::SetTexts(const FText& Prefix, const FText& Name, const FText& Suffix)
{
	if (PrefixText)
	{
		PrefixText->SetText(Prefix);
	}
	if (ProjectNameText)
	{
		ProjectNameText->SetText(Name);
	}
	if (SuffixText)
	{
		SuffixText->SetText(Suffix);
	}
}

void UProjectSwitchDialog::HandleSaveClicked()
{
	Answer(EProjectSwitchChoice::Save);
}

void UProjectSwitchDialog::HandleDiscardClicked()
{
	Answer(EProjectSwitchChoice::Discard);
}

void UProjectSwitchDialog::HandleCancelClicked()
{
	Answer(EProjectSwitchChoice::Cancel);
}

void UProjectSwitchDialog::Answer(EProjectSwitchChoice Choice)
{
	// Taken out first, so that an answer given from inside the callback cannot reach it again.
	TFunction<void(EProjectSwitchChoice)> Callback = MoveTemp(OnChoice);
	OnChoice = nullptr;
	if (Callback)
	{
		// Runs while the dialog is still on screen, so a dialog opened by the callback is added
		// before this one leaves.
		Callback(Choice);
	}
	RemoveFromParent();
}
