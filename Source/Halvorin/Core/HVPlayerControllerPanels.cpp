// The controller's side of the right-hand panel, which sits inside the main toolbar.

#include "Core/HVPlayerController.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "GUI/Panels/GUIRightPanel.h"

UGUIRightPanel* AHVPlayerController::FindRightPanel() const
{
	return DrawingTools ? DrawingTools->RightPanelWidget.Get() : nullptr;
}

void AHVPlayerController::ShowMeshHierarchyInRightPanel(TScriptInterface<IInteractable> TargetObject)
{
	if (UGUIRightPanel* RightPanel = FindRightPanel())
	{
		RightPanel->ShowMeshHierarchy(TargetObject);
	}
}
