#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Subsystems/WorldSubsystem.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "ViewModels/HVViewModelBase.h"
#include "HVViewModelSubsystem.generated.h"

class UMaterialPickerViewModel;

/**
 * Hands out one view model per scene object of its world, so that every panel and pop-up showing an object shares
 * one view model, and forgets it when the object announces its destruction. The cache keeps the view models alive.
 */
UCLASS()
class UHVViewModelSubsystem : public UWorldSubsystem
{
	GENERATED_BODY()

public:
	/** The view model of each scene object; the material picker's is keyed by the subsystem itself. */
	UPROPERTY()
	TMap<TWeakObjectPtr<UObject>, TObjectPtr<UHVViewModelBase>> ViewModelCache;

	/**
	 * The object's view model, made and initialised on first request. Null without an object, and when the object
	 * already has a view model of another class (which is never replaced).
	 */
	template <class T>
	T* GetOrCreateViewModel(const TScriptInterface<IInteractable>& Target)
	{
		static_assert(std::is_base_of_v<UHVViewModelBase, T>, "view models derive from UHVViewModelBase");
		UObject* Object = Target.GetObject();
		if (!Object)
		{
			return nullptr;
		}
		if (UHVViewModelBase* Existing = FindViewModel(Object))
		{
			return Cast<T>(Existing);
		}
		T* Created = NewObject<T>(this);
		AddViewModel(Target, Created);
		return Created;
	}

	/** The world's one material-picker view model. */
	template <class T>
	requires std::is_same_v<T, UMaterialPickerViewModel>
		T* GetOrCreateViewModel()
	{
		return GetOrCreateMaterialPickerViewModel();
	}
	UMaterialPickerViewModel* GetOrCreateMaterialPickerViewModel();

	/** Null when the object has no live view model. */
	UHVViewModelBase* FindViewModel(const UObject* Object) const;

	/** Bound to each served object's destroyed event: drops the object's entry. */
	UFUNCTION()
	void OnModelDestroyed(TScriptInterface<IInteractable> DestroyedObject);

	// UWorldSubsystem
	void Deinitialize() override;

private:
	/** Initialises the new view model, binds the object's destroyed event once and enters it in the cache. */
	void AddViewModel(const TScriptInterface<IInteractable>& Target, UHVViewModelBase* ViewModel);
	/** Entries whose object is gone: their key can never match again. */
	void RemoveStaleEntries();
};
