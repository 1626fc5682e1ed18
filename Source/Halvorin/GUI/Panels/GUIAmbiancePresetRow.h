#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUIAmbiancePresetRow.generated.h"

class UButton;
class UGUIAmbiancePanel;
class UOptionButton;

/** One line of the ambiance panel's preset list: the preset's name to choose it and, for user presets, a delete button. */
UCLASS()
class UGUIAmbiancePresetRow : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> SelectButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> DeleteButton;
	UPROPERTY(Transient)
	TObjectPtr<UGUIAmbiancePanel> ParentPanel;
	UPROPERTY()
	FString PresetName;

	UFUNCTION()
	void OnSelectClicked();
	UFUNCTION()
	void OnDeleteClicked();

protected:
	void NativeOnInitialized() override;
};
