/*
 * Shows details of the selected object on one of three switcher pages: 0 for properties, 1 for
 * materials, 2 for the mesh hierarchy. SetSelectedObject rebuilds the properties panel, opens or
 * closes the material panel and picks a page that has content. The two buttons switch pages, or
 * hide the panel when their page is already showing. CurrentPanelIndex has to match the switcher's
 * page, because the switcher is left alone when the index does not change.
 */
#include "GUI/Panels/GUIRightPanel.h"

#include "Actors/Materials/TextureAssignable.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/WidgetSwitcher.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/GUIMaterialPanel.h"
#include "GUI/Panels/MeshHierarchy/GUI_MeshHierarchy.h"
#include "GUI/Panels/Properties/GUI_PP_Base.h"

void UGUIRightPanel::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (PropertiesPanelButton)
	{
		PropertiesPanelButton->OnClicked.AddUniqueDynamic(this, &UGUIRightPanel::HandlePropertiesButtonClicked);
		// Both buttons stay disabled until SetSelectedObject finds something to show on their
		// page.
		PropertiesPanelButton->SetIsEnabled(false);
	}
	if (MaterialPanelButton)
	{
		MaterialPanelButton->OnClicked.AddUniqueDynamic(this, &UGUIRightPanel::HandleMaterialButtonClicked);
		MaterialPanelButton->SetIsEnabled(false);
	}
	CurrentPanelIndex = 1;
	// The switcher is only touched when the page changes, so it must start on the page the index names.
	if (PanelSwitcher)
	{
		PanelSwitcher->SetActiveWidgetIndex(CurrentPanelIndex);
	}
	if (MainPanel)
	{
		// Hidden, unlike Collapsed, keeps the panel's space in the layout.
		MainPanel->SetVisibility(ESlateVisibility::Hidden);
	}
}

void UGUIRightPanel::OpenMaterialPanel(UObject* Object)
{
	if (MaterialPanel)
	{
		// The callers check for the interface first, as the wrapper is built from a plain UObject.
		MaterialPanel->OpenPanel(TScriptInterface<ITextureAssignable>(Object));
	}
}

void UGUIRightPanel::CloseMaterialPanel()
{
	if (MaterialPanel)
	{
		MaterialPanel->ClosePanel();
	}
}

void UGUIRightPanel::NativeDestruct()
{
	// Both panels let go of their object before the base class finishes the teardown.
	RemoveCurrentPropertiesPanel();
	CloseMaterialPanel();
	Super::NativeDestruct();
}

void UGUIRightPanel::RemoveCurrentPropertiesPanel()
{
	if (CurrentPropertiesPanel)
	{
		CurrentPropertiesPanel->RemoveFromParent();
		CurrentPropertiesPanel = nullptr;
	}
	if (PropertiesPanelContainer)
	{
		// Also removes children that CurrentPropertiesPanel does not track.
		PropertiesPanelContainer->ClearChildren();
	}
}

bool UGUIRightPanel::IsMainPanelVisible() const
{
	// Only the exact value Visible counts, which is the one SetMainPanelShown writes.
	return MainPanel && MainPanel->GetVisibility() == ESlateVisibility::Visible;
}

void UGUIRightPanel::SetMainPanelShown(bool bShown)
{
	if (MainPanel)
	{
		MainPanel->SetVisibility(bShown ? ESlateVisibility::Visible : ESlateVisibility::Hidden);
	}
}

UGUI_PP_Base* UGUIRightPanel::CreatePropertyPanel(ESelectableTypes Type)
{
	const TSubclassOf<UGUI_PP_Base>* Class = PropertyWidgetClasses.Find(Type);
	// A type with no entry, an empty class or a class of another base gives null, which
	// SetSelectedObject treats as an object without properties.
	if (!Class || !Class->Get() || !Class->Get()->IsChildOf(UGUI_PP_Base::StaticClass()))
	{
		return nullptr;
	}
	return Cast<UGUI_PP_Base>(CreateWidget<UUserWidget>(this, Class->Get()));
}

// The old properties panel is removed before the new object is examined, so a cleared or
// unsuitable selection leaves none behind.
void UGUIRightPanel::SetSelectedObject(TScriptInterface<IInteractable> Object)
{
	CurrentSelectedObject = Object;
	RemoveCurrentPropertiesPanel();
	UObject* ObjectPtr = Object.GetObject();
	// The cast needs a native implementation; an object without one is handled like an empty
	// selection.
	IInteractable* Interactable = ObjectPtr ? Cast<IInteractable>(ObjectPtr) : nullptr;
	if (!ObjectPtr || !Interactable)
	{
		if (PropertiesPanelButton)
		{
			PropertiesPanelButton->SetIsEnabled(false);
		}
		if (MaterialPanelButton)
		{
			MaterialPanelButton->SetIsEnabled(false);
		}
		CloseMaterialPanel();
		// The page index is kept, so the next selection starts from the page that was open last.
		SetMainPanelShown(false);
		return;
	}
	SetMainPanelShown(true);
	const bool bMaterials = ObjectPtr->GetClass()->ImplementsInterface(UTextureAssignable::StaticClass());

	CurrentPropertiesPanel = CreatePropertyPanel(Interactable->GetSelectableType());
	if (CurrentPropertiesPanel && PropertiesPanelContainer)
	{
		// The object is set before the panel joins the overlay, so the panel has its data when it
		// is first constructed.
		CurrentPropertiesPanel->SetObject(Object);
		if (UOverlaySlot* Slot = PropertiesPanelContainer->AddChildToOverlay(CurrentPropertiesPanel))
		{
			Slot->SetHorizontalAlignment(HAlign_Fill);
			Slot->SetVerticalAlignment(VAlign_Fill);
		}
	}
	const bool bHasPanel = CurrentPropertiesPanel != nullptr;

	if (bMaterials)
	{
		// Opened even if another page is in front, so the material page is ready when it is
		// switched to.
		OpenMaterialPanel(ObjectPtr);
	}
	else
	{
		CloseMaterialPanel();
	}
	if (PropertiesPanelButton)
	{
		PropertiesPanelButton->SetIsEnabled(bHasPanel);
	}
	if (MaterialPanelButton)
	{
		MaterialPanelButton->SetIsEnabled(bMaterials);
	}

	// Keeps the user's page where it has content. Page 0 gives way to 1 when there are materials
	// but no properties panel, and page 1 gives way to 0 in the opposite case. The hierarchy page
	// is always left: with both kinds of content, 2 becomes 0. With neither, page 1 stays at 1.
	int32 Page = CurrentPanelIndex;
	if (Page == 2)
	{
		Page = bMaterials && !bHasPanel ? 1 : 0;
	}
	else if (Page == 0)
	{
		Page = bMaterials && !bHasPanel ? 1 : 0;
	}
	else if (Page == 1 && !bMaterials && bHasPanel)
	{
		Page = 0;
	}
	ShowPanelByIndexInternal(Page);
}

void UGUIRightPanel::ShowPanelByIndexInternal(int32 Index)
{
	// The button states are set even when the page stays the same, because hiding the panel clears
	// both of them.
	if (PropertiesPanelButton)
	{
		PropertiesPanelButton->SetSelected(Index == 0);
	}
	if (MaterialPanelButton)
	{
		MaterialPanelButton->SetSelected(Index == 1);
	}
	if (Index != CurrentPanelIndex)
	{
		CurrentPanelIndex = Index;
		if (PanelSwitcher)
		{
			PanelSwitcher->SetActiveWidgetIndex(Index);
		}
	}
}

void UGUIRightPanel::HandlePropertiesButtonClicked()
{
	if (!CurrentSelectedObject.GetObject())
	{
		return;
	}
	// Works as a toggle: a click shows page 0 if the panel is hidden or on another page, and hides
	// it if page 0 is already in view.
	if (!IsMainPanelVisible() || CurrentPanelIndex != 0)
	{
		SetMainPanelShown(true);
		if (PropertiesPanelButton)
		{
			PropertiesPanelButton->SetSelected(true);
		}
		if (MaterialPanelButton)
		{
			MaterialPanelButton->SetSelected(false);
		}
		if (CurrentPanelIndex != 0)
		{
			CurrentPanelIndex = 0;
			if (PanelSwitcher)
			{
				PanelSwitcher->SetActiveWidgetIndex(0);
			}
		}
		return;
	}
	// The index stays 0, so the next click finds the panel hidden and shows it again without
	// touching the switcher.
	SetMainPanelShown(false);
	if (PropertiesPanelButton)
	{
		PropertiesPanelButton->SetSelected(false);
	}
	if (MaterialPanelButton)
	{
		MaterialPanelButton->SetSelected(false);
	}
}

void UGUIRightPanel::HandleMaterialButtonClicked()
{
	UObject* Object = CurrentSelectedObject.GetObject();
	if (!Object || !Object->GetClass()->ImplementsInterface(UTextureAssignable::StaticClass()))
	{
		return;
	}
	if (!IsMainPanelVisible() || CurrentPanelIndex != 1)
	{
		SetMainPanelShown(true);
		// Opened again on each showing, because ShowMeshHierarchy changes the selected object
		// without opening the material panel for it.
		OpenMaterialPanel(Object);
		if (PropertiesPanelButton)
		{
			PropertiesPanelButton->SetSelected(false);
		}
		if (MaterialPanelButton)
		{
			MaterialPanelButton->SetSelected(true);
		}
		if (CurrentPanelIndex != 1)
		{
			CurrentPanelIndex = 1;
			if (PanelSwitcher)
			{
				PanelSwitcher->SetActiveWidgetIndex(1);
			}
		}
		return;
	}
	SetMainPanelShown(false);
	if (PropertiesPanelButton)
	{
		PropertiesPanelButton->SetSelected(false);
	}
	if (MaterialPanelButton)
	{
		MaterialPanelButton->SetSelected(false);
	}
}

// Page 2 has no button of its own, so both are deselected. A click on either then sees a different
// page index and switches away rather than hiding the panel.
void UGUIRightPanel::ShowMeshHierarchy(TScriptInterface<IInteractable> Object)
{
	CurrentSelectedObject = Object;
	SetMainPanelShown(true);
	if (MeshHierarchyWidget)
	{
		MeshHierarchyWidget->InitWidget(Object);
	}
	if (PropertiesPanelButton)
	{
		PropertiesPanelButton->SetSelected(false);
	}
	if (MaterialPanelButton)
	{
		MaterialPanelButton->SetSelected(false);
	}
	if (CurrentPanelIndex != 2)
	{
		CurrentPanelIndex = 2;
		if (PanelSwitcher)
		{
			PanelSwitcher->SetActiveWidgetIndex(2);
		}
	}
}
