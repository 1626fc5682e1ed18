/*
 * Runs the stair pop-up: InitWidget stores the selected stair, and the delete, export and rotate
 * handlers act on it, doing nothing when it is null.
 */
#include "GUI/Popups/Selections/GUISelection_Stair.h"

#include "Actors/StairDynamic.h"
#include "Core/HVPlayerController.h"
#include "GUI/Base/OptionButton.h"
#include "Projects/HVGLTFLevelExporter.h"

void UGUISelection_Stair::BindDelegates()
{
	if (DeleteButton)
	{
		DeleteButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Stair::OnDeleteButtonClicked);
	}
	if (ExportButton)
	{
		ExportButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Stair::OnExportButtonClicked);
	}
	if (RotateButton)
	{
		RotateButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Stair::OnRotateButtonClicked);
	}
}

void UGUISelection_Stair::InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController)
{
	Super::InitWidget(NewSelectedObject, InHVPlayerController);
	if (!HVPlayerController)
	{
		return;
	}
	TargetStair = Cast<AStairDynamic>(NewSelectedObject.GetObject());
	BindDeleteKey();
}

void UGUISelection_Stair::OnDeleteButtonClicked()
{
	if (!TargetStair)
	{
		return;
	}
	// TargetStair is cleared before the deletion, so a handler called meanwhile sees no stair.
	AStairDynamic* Stair = TargetStair;
	TargetStair = nullptr;
	Stair->DeleteObject();
	Hide();
}

void UGUISelection_Stair::OnExportButtonClicked()
{
	if (TargetStair)
	{
		// The lambda reads TargetStair through this pop-up when it runs, so it exports the stair
		// held at that moment.
		RunExclusiveExport(ExportButton, [this]()
						   { ExportStair(TargetStair); });
	}
}

// Being virtual, this is the place for a subclass to change how the stair is exported while
// keeping the click handling.
void UGUISelection_Stair::ExportStair(AActor* Actor)
{
	UHVGLTFLevelExporter::ExportModelWithDialog(Actor);
}

void UGUISelection_Stair::OnRotateButtonClicked()
{
	if (TargetStair)
	{
		TargetStair->RotateBy90();
	}
}
