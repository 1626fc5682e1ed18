#include "GUI/Base/GUITool.h"

#include "Components/Button.h"

void UGUITool::NativeConstruct()
{
	Super::NativeConstruct();
	if (Button)
	{
		// Added each construction; add-unique keeps a button shown twice from reporting twice.
		Button->OnClicked.AddUniqueDynamic(this, &UGUITool::OnToolButtonClicked);
	}
}

void UGUITool::OnToolButtonClicked()
{
	OnToolSelected.Broadcast(this);
}
