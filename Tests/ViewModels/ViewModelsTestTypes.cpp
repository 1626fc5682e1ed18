/*
 * Records field changes as tags through weakly bound lambdas, and sizes the value storage of a
 * test view model.
 */
#include "ViewModelsTestTypes.h"

void UViewModelsTestListener::Listen(UHVViewModelBase* ViewModel, uint8 FieldId, FString Tag)
{
	ViewModel->GetFieldChangedDelegate(FieldId).AddWeakLambda(this, [this, Tag]()
															  { Heard.Add(Tag); });
}

void UViewModelsTestViewModel::Initialize(UObject* InModel)
{
	Super::Initialize(InModel);
	InitValueStorage(3, 0, 2);
}
