/*
 * Passes a click on a preset row to the panel that lists it, with the row's own preset name as the
 * argument; a row without a parent panel ignores its clicks.
 */
#include "GUI/Panels/GUIAmbiancePresetRow.h"

#include "Components/Button.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/GUIAmbiancePanel.h"

void UGUIAmbiancePresetRow::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (SelectButton)
	{
		SelectButton->OnClicked.AddDynamic(this, &UGUIAmbiancePresetRow::OnSelectClicked);
	}
	if (DeleteButton)
	{
		DeleteButton->OnClicked.AddDynamic(this, &UGUIAmbiancePresetRow::OnDeleteClicked);
	}
}

void UGUIAmbiancePresetRow::OnSelectClicked()
{
	if (ParentPanel)
	{
		ParentPanel->SelectPreset(PresetName);
	}
}

void UGUIAmbiancePresetRow::OnDeleteClicked()
{
	if (ParentPanel)
	{
		ParentPanel->DeletePreset(PresetName);
	}
}
