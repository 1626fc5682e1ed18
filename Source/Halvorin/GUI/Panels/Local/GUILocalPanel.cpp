/*
 * Keeps three tab buttons and a widget switcher in step. The click handlers and construction go
 * through ShowPage, which switches the page and then reselects the tabs, so the selection mirrors
 * the page shown.
 */
#include "GUI/Panels/Local/GUILocalPanel.h"

#include "Components/WidgetSwitcher.h"
#include "GUI/Base/OptionButton.h"

void UGUILocalPanel::NativeConstruct()
{
	Super::NativeConstruct();
	// A selected tab means its page shows, so only the panel may change the tabs' state.
	for (UOptionButton* Tab : {Btn_LocalModels.Get(), Btn_LocalMaterials.Get(), Btn_LocalGenerator.Get()})
	{
		if (Tab)
		{
			Tab->bIsAutoSwitchState = false;
		}
	}
	if (Btn_LocalModels)
	{
		Btn_LocalModels->OnClicked.AddUniqueDynamic(this, &UGUILocalPanel::OnModelsButtonClicked);
	}
	if (Btn_LocalMaterials)
	{
		Btn_LocalMaterials->OnClicked.AddUniqueDynamic(this, &UGUILocalPanel::OnMaterialsButtonClicked);
	}
	if (Btn_LocalGenerator)
	{
		Btn_LocalGenerator->OnClicked.AddUniqueDynamic(this, &UGUILocalPanel::OnGeneratorButtonClicked);
	}
	// Forced, because the layout may already mark this tab selected, and the early return would
	// then leave the switcher and the other tabs as they were.
	ShowPage(Btn_LocalModels, ModelsPage, true);
}

void UGUILocalPanel::OnModelsButtonClicked()
{
	ShowPage(Btn_LocalModels, ModelsPage);
}

void UGUILocalPanel::OnMaterialsButtonClicked()
{
	ShowPage(Btn_LocalMaterials, MaterialsPage);
}

void UGUILocalPanel::OnGeneratorButtonClicked()
{
	ShowPage(Btn_LocalGenerator, GeneratorPage);
}

void UGUILocalPanel::ShowPage(UOptionButton* Button, int32 Page, bool bEvenWhenSelected)
{
	if (!bEvenWhenSelected && Button && Button->IsWidgetSelected())
	{
		return;
	}
	if (Switcher_Panels)
	{
		// Page is the child's position in the switcher, so the layout's order must match the page
		// constants.
		Switcher_Panels->SetActiveWidgetIndex(Page);
	}
	for (UOptionButton* Tab : {Btn_LocalModels.Get(), Btn_LocalMaterials.Get(), Btn_LocalGenerator.Get()})
	{
		if (Tab)
		{
			Tab->SetSelected(Tab == Button);
		}
	}
}
