#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "SaveProjectWidget.generated.h"

class UButton;
class UEditableTextBox;
class UHVProjectSubsystem;
class UMultiLineEditableTextBox;
class UTextBlock;

/**
 * Asks for a project's name and description, either to start an empty design under that name (create-new mode)
 * or to save the open design to the web service as a new project (save-as mode). With bCreateNewAfterSave the
 * dialog turns into the create-new mode once the save has succeeded; whoever creates it adds it at DialogZOrder.
 *
 * The open design and its working copy are only given up for a new project after the user's save succeeded or
 * when no save was asked for: a failed or cancelled save closes the dialog and keeps everything.
 */
UCLASS()
class USaveProjectWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	static constexpr int32 DialogZOrder = 100;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> TitleText;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UEditableTextBox> ProjectNameInput;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UMultiLineEditableTextBox> DescriptionInput;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> ConfirmButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> ConfirmButtonText;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> CancelButton;

	/** True: an empty design under the typed name; false: the open design saved as a new project. */
	UPROPERTY()
	bool bCreateNewMode = true;

	/** After a successful save-as the dialog asks for the new project instead of closing. */
	UPROPERTY()
	bool bCreateNewAfterSave = false;

	UPROPERTY(Transient)
	TObjectPtr<UHVProjectSubsystem> Project;

	/** Fills the dialog for its mode; without a project subsystem the dialog closes. */
	UFUNCTION()
	void SetupDialog(bool bSaveAs, bool bCreateNewAfter);

	/**
	 * Saves the open design as an update of its web project and, once that save succeeded, shows the create-new
	 * mode; a save that fails or does not start closes the dialog. The dialog stays hidden meanwhile.
	 */
	void SaveCurrentThenCreateNew();

	UFUNCTION()
	void OnConfirmClicked();
	UFUNCTION()
	void OnCancelClicked();

	/** The dialog is hidden, waiting for the outcome of the save it started. */
	bool IsWaitingForSave() const { return PendingSave.IsValid(); }

protected:
	void NativeOnInitialized() override;
	void NativeDestruct() override;

	/** The open design's save has ended: on success the new project is asked for, else the dialog closes. */
	void HandleSaveFinished(bool bSucceeded);

private:
	/** Hides the dialog until the save that has just started reports; false when none could be awaited. */
	bool WaitForSaveOutcome();
	void StopWaitingForSave();

	FDelegateHandle PendingSave;
};
