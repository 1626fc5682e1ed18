/*
 * Notes the object and counts the call before normal binding.
 */
#include "PanelsTestTypes.h"

void UPanelsTestPropertyPanel::SetObject(const TScriptInterface<IInteractable>& Object)
{
	ShownObject = Object.GetObject();
	++SetObjectCount;
	Super::SetObject(Object);
}
