/*
 * Keeps one cache from scene object to view model. The GetOrCreate calls look there first and
 * create only on a miss; AddViewModel initialises the newcomer, subscribes to its object's
 * destroyed event and stores it. Entries leave through that event, through the stale sweep made at
 * each addition, or together in Deinitialize.
 */
#include "ViewModels/HVViewModelSubsystem.h"

#include "ViewModels/MaterialPickerViewModel.h"

UMaterialPickerViewModel* UHVViewModelSubsystem::GetOrCreateMaterialPickerViewModel()
{
	if (UMaterialPickerViewModel* Existing = Cast<UMaterialPickerViewModel>(FindViewModel(this)))
	{
		return Existing;
	}
	UMaterialPickerViewModel* Created = NewObject<UMaterialPickerViewModel>(this);
	// Initialize is not called here, as this view model stands for no scene object. Its key is
	// this subsystem, so the stale sweep keeps the entry while the subsystem lives.
	ViewModelCache.Add(TWeakObjectPtr<UObject>(this), Created);
	return Created;
}

UHVViewModelBase* UHVViewModelSubsystem::FindViewModel(const UObject* Object) const
{
	if (!Object)
	{
		return nullptr;
	}
	const TObjectPtr<UHVViewModelBase>* Found = ViewModelCache.Find(TWeakObjectPtr<UObject>(const_cast<UObject*>(Object)));
	return Found ? Found->Get() : nullptr;
}

void UHVViewModelSubsystem::AddViewModel(const TScriptInterface<IInteractable>& Target, UHVViewModelBase* ViewModel)
{
	UObject* Object = Target.GetObject();
	ViewModel->Initialize(Object);
	if (IInteractable* Interactable = Target.GetInterface())
	{
		// An object may offer no delegate. Its entry then stays until a later addition sweeps it
		// out.
		if (FOnObjectDestroyed* Destroyed = Interactable->GetOnObjectDestroyedDelegate())
		{
			Destroyed->AddUniqueDynamic(this, &UHVViewModelSubsystem::OnModelDestroyed);
		}
	}
	RemoveStaleEntries();
	ViewModelCache.Add(TWeakObjectPtr<UObject>(Object), ViewModel);
}

void UHVViewModelSubsystem::OnModelDestroyed(TScriptInterface<IInteractable> DestroyedObject)
{
	UObject* Object = DestroyedObject.GetObject();
	if (!Object)
	{
		return;
	}
	if (IInteractable* Interactable = DestroyedObject.GetInterface())
	{
		if (FOnObjectDestroyed* Destroyed = Interactable->GetOnObjectDestroyedDelegate())
		{
			Destroyed->RemoveDynamic(this, &UHVViewModelSubsystem::OnModelDestroyed);
		}
	}
	// The view model is only let go: a panel still showing it keeps it until the panel lets go too.
	ViewModelCache.Remove(TWeakObjectPtr<UObject>(Object));
}

void UHVViewModelSubsystem::RemoveStaleEntries()
{
	for (auto It = ViewModelCache.CreateIterator(); It; ++It)
	{
		if (!It->Key.IsValid())
		{
			// RemoveCurrent keeps the iterator usable, so the loop can remove entries while it
			// walks the map.
			It.RemoveCurrent();
		}
	}
}

void UHVViewModelSubsystem::Deinitialize()
{
	ViewModelCache.Empty();
	Super::Deinitialize();
}
