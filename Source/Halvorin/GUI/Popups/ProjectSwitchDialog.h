#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Templates/Function.h"
#include "ProjectSwitchDialog.generated.h"

class UButton;
class UOptionButton;
class UTextBlock;

/** The answer to the question whether to keep the open design's unsaved changes. */
UENUM(BlueprintType)
enum class EProjectSwitchChoice : uint8
{
	Save = 0,
	Discard = 1,
	Cancel = 2,
};

/**
 * Asks whether to save, discard or keep the open design before something replaces it. It answers once, through
 * OnChoice, and removes itself; while it is open the controller takes no game input.
 */
UCLASS()
class UProjectSwitchDialog : public UUserWidget
{
	GENERATED_BODY()

public:
	/** Receives the answer once; unbound after it was called. */
	TFunction<void(EProjectSwitchChoice)> OnChoice;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> SaveButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> DiscardButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> CancelButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> CloseButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> PrefixText;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> ProjectNameText;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> SuffixText;

	/** The question, as prefix, project name and suffix. */
	void SetTexts(const FText& Prefix, const FText& Name, const FText& Suffix);

	UFUNCTION()
	void HandleSaveClicked();
	UFUNCTION()
	void HandleDiscardClicked();
	UFUNCTION()
	void HandleCancelClicked();

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;

private:
	void Answer(EProjectSwitchChoice Choice);
	/** The UI-only input scope this dialog opened, closed once. */
	bool bInputModeHeld = false;
};
