#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/SceneObjectTypes.h"
#include "UObject/Interface.h"
#include "UObject/ScriptInterface.h"
#include "Interactable.generated.h"

class AActor;
class IInteractable;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVectorDelegate, FVector, NewValue);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FRotatorDelegate, FRotator, NewValue);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTransformDelegate, FTransform, NewTransform);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnObjectDestroyed, TScriptInterface<IInteractable>, DestroyedObject);

UINTERFACE(MinimalAPI, meta = (CannotImplementInterfaceInBlueprint))
class UInteractable : public UInterface
{
	GENERATED_BODY()
};

/**
 * What the selection, the gizmo, the copy tools and the view models may do with a placeable scene object. An
 * operation an object does not need does nothing and answers false, zero, none or an empty value.
 */
class IInteractable
{
	GENERATED_BODY()

public:
	/** A group answers its own type, or its first member's when its own is None. */
	virtual EGroupType GetGroupType() const { return EGroupType::None; }
	virtual void SetSelected(bool bInSelected) {}
	virtual bool GetSelected() const { return false; }
	/** Records the deletion for undo, tells listeners through the destroyed event, and destroys the object. */
	virtual void DeleteObject() {}
	virtual void LockObject(bool bInLocked) {}
	virtual bool LockEnabled() const { return false; }
	virtual ESelectableTypes GetSelectableType() const { return ESelectableTypes::None; }
	/** Called before every change, so that undo can keep the state from before it. */
	virtual void RecordUndoSnapshot() {}
	virtual void BeginUndoTransaction() {}
	virtual void EndUndoTransaction() {}
	virtual bool IsUndoRedoInProgress() const { return false; }
	virtual bool CanBeMultiSelected() const { return false; }
	virtual ETransformCapability GetTransformCapabilities() const { return ETransformCapability::None; }
	virtual void SetObjectLocation(FVector NewLocation) {}
	virtual void SetObjectRotation(FRotator NewRotation) {}
	virtual void SetObjectScale(FVector NewScale) {}
	virtual void SetObjectTransform(FTransform NewTransform) {}
	virtual FTransform GetObjectTransform() const { return FTransform::Identity; }
	virtual FVectorDelegate* GetOnScaleChangedDelegate() { return nullptr; }
	virtual FRotatorDelegate* GetOnRotationChangedDelegate() { return nullptr; }
	virtual FVectorDelegate* GetOnLocationChangedDelegate() { return nullptr; }
	virtual FTransformDelegate* GetOnTransformChangedDelegate() { return nullptr; }
	virtual FOnObjectDestroyed* GetOnObjectDestroyedDelegate() { return nullptr; }
	UFUNCTION(BlueprintCallable, Category = "Interactable")
	virtual void StartDrag() {}
	UFUNCTION(BlueprintCallable, Category = "Interactable")
	virtual void EndDrag() {}
	UFUNCTION(BlueprintCallable, Category = "Interactable")
	virtual void UpdatePlacementPosition(FVector2D ScreenPosition) {}
	virtual bool CanBeMoved() const { return false; }
	/** An invalid box when the object has no bounds. */
	virtual FBox GetObjectBounds() const { return FBox(ForceInit); }
	virtual TArray<FVector> GetDimensionDirections() const { return TArray<FVector>(); }
	virtual TArray<AActor*> GetDimensionIgnoredActors() const { return TArray<AActor*>(); }
};
