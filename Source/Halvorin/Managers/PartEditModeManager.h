#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Core/HVPawnMode.h"
#include "Engine/TimerHandle.h"
#include "UObject/Object.h"
#include "UObject/ScriptInterface.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "PartEditModeManager.generated.h"

class AActor;
class AFloorGLTFActor;
class AHVPlayerController;
class UGltfPartGroupProxy;
class UGltfPartProxy;
class USceneComponent;

/**
 * Runs part-edit mode: while it is on, the parts of one placed model are hovered, clicked, Shift-clicked and
 * box-selected instead of the model, and the selection and the gizmo get a proxy per part (or one proxy for
 * several parts). The controller creates one manager at start-up and forwards double-clicks, left releases, box
 * drags and Escape to it.
 */
UCLASS()
class UPartEditModeManager : public UObject
{
	GENERATED_BODY()

public:
	/** How often the part under the cursor is traced while the mode is on. */
	static constexpr float HoverPeriod = 0.05f;

	UPROPERTY()
	TObjectPtr<AHVPlayerController> PlayerController;
	/** One proxy per part key, made on first need and dropped when the mode ends. */
	UPROPERTY()
	TMap<FString, TObjectPtr<UGltfPartProxy>> ProxyCache;
	/** The proxy of a selection of several parts. */
	UPROPERTY()
	TObjectPtr<UGltfPartGroupProxy> GroupProxy;

	/** Stores the controller and follows its selection. */
	void Initialize(AHVPlayerController* InController);
	bool CanEnterPartEditMode(TScriptInterface<IInteractable> Target) const;
	void EnterPartEditMode(AFloorGLTFActor* Model);
	void ExitPartEditMode(bool bSelectModel);
	/** True when the click was used. */
	bool HandleLeftMouseClick();
	/** Screen points of the marquee's corners. */
	void HandleBoxSelection(const FVector2D& Start, const FVector2D& End);
	/** True when the mode took the key. */
	bool HandleEscapePressed();
	void SelectPart(USceneComponent* Part, bool bAdditive);

	bool IsActive() const { return bIsActive; }
	AFloorGLTFActor* GetEditedModel() const;
	USceneComponent* GetHoveredPart() const;
	/** The selected parts that still exist. */
	TArray<USceneComponent*> GetSelectedParts() const;

	UFUNCTION()
	void OnContainerActorDestroyed(AActor* DestroyedActor);
	UFUNCTION()
	void OnObjectSelectedChanged(TScriptInterface<IInteractable> SelectedObject);
	UFUNCTION()
	void OnPawnModeChanged(EPawnMode NewMode);
	/** The hover timer's target. */
	UFUNCTION()
	void UpdateHover();

protected:
	/** The part of the edited model under the cursor that is not deleted, or none. */
	USceneComponent* TracePartUnderCursor(AActor*& OutHitActor) const;
	void SetHoveredPart(USceneComponent* Part);
	/** The cached proxy of a part, made on first use; none for a part without a key. */
	UGltfPartProxy* GetOrCreateProxy(USceneComponent* Part);
	/** Hands the part selection to the controller as one proxy, the group proxy or nothing. */
	void UpdateControllerSelection();
	void DropMissingParts();
	bool IsPartSelected(const USceneComponent* Part) const;

	/** The overlay material (or none) on the part's mesh and its mesh descendants of the same actor. */
	static void ApplyHoverOverlay(USceneComponent* Part, bool bEnable, class UMaterialInterface* Overlay);

	TArray<TWeakObjectPtr<USceneComponent>> SelectedParts;
	bool bIsUpdatingSelection = false;
	TWeakObjectPtr<AFloorGLTFActor> EditedModel;
	TWeakObjectPtr<USceneComponent> HoveredPart;
	FTimerHandle HoverTimerHandle;
	bool bIsActive = false;
};
