#pragma once

#include "CoreMinimal.h"
#include "Actors/SaveData/CutOperationData.h"
#include "Components/ActorComponent.h"
#include "Engine/TimerHandle.h"
#include "UObject/ScriptInterface.h"
#include "BooleanCutComponent.generated.h"

class ABaseGLTFActor;
class IInteractable;
class UDynamicMeshComponent;

/**
 * The cuts that cutter models make into the placed model that owns this component (its host). The host's visible
 * static meshes are replaced by dynamic copies, and one box per cutter is subtracted from every copy. Each cutter
 * is watched: 1 s after it last moved it is tested again and its cut follows it or goes; a destroyed cutter takes
 * its cut along. Without cuts the host shows its own static meshes again.
 */
UCLASS()
class UBooleanCutComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	/** How long after a cutter's last move it is tested again. */
	static constexpr float ValidationDelaySeconds = 1.0f;
	/** A cutter further than this from the host on any axis no longer cuts it (cm). */
	static constexpr double ClearanceTolerance = 2.0;
	/** The smallest size of a cut box on any axis (cm). */
	static constexpr double MinCutDimension = 0.1;

	/** The dynamic copies: copy i belongs to the i-th copied static mesh component of the host. */
	UPROPERTY()
	TArray<TObjectPtr<UDynamicMeshComponent>> DynamicMeshComponents;

	/** At most one cut per cutter; copied into the host's record. */
	UPROPERTY(SaveGame)
	TArray<FCutOperationData> AppliedCuts;

	/** Kept for the stored form only; the cutter flag that counts is the cutter model's. */
	UPROPERTY(SaveGame)
	bool bIsDynamicCutter = false;

	/** Cutter id to the cutter model whose events are bound. */
	UPROPERTY()
	TMap<FString, TObjectPtr<ABaseGLTFActor>> ActiveCutters;

	/** Per cutter id, the pending re-check. */
	TMap<FString, FTimerHandle> CutterValidationTimers;

	/**
	 * The box a cutter cuts: its local bounds inset by its Shrink on every side, each size at least 0.1, placed by
	 * the cutter's world rotation and scale at the centre of the box's bottom face.
	 */
	static void ComputeCutBox(const ABaseGLTFActor* Cutter, FTransform& OutCutTransform, FVector& OutCutDimensions);

	/** Registers the cutter (binding its moved and destroyed events once) and cuts its current box. */
	void AddOrUpdateCutter(ABaseGLTFActor* Cutter);
	/** Replaces the cut of that cutter id (ids compared ignoring case) or adds one, then rebuilds. */
	void AddOrUpdateCut(const FString& CutterId, const FTransform& CutTransform, const FVector& CutDimensions);
	/** Stops watching the cutter and drops its cut. */
	void RemoveCutter(const FString& CutterId);
	/** Drops every cut and cutter; the host shows its own meshes again and the copies are destroyed. */
	void RemoveAllCuts();
	/** Refills every copy from its static mesh and subtracts every cut again, in order. */
	void RebuildCuts();
	/** Subtracts one box from every visible copy; a failed boolean leaves the copy as it was. */
	void PerformCut(const FTransform& CutTransform, const FVector& CutDimensions);
	/** The delayed step after loading: finds the saved cutters among the placed models, watches them and rebuilds. */
	UFUNCTION()
	void ReapplyCuts();

	/** Restarts the cutter's re-check timer. */
	UFUNCTION()
	void HandleCutterMoved(ABaseGLTFActor* CutterActor);
	UFUNCTION()
	void HandleCutterDestroyed(TScriptInterface<IInteractable> DestroyedObject);
	/** Keeps, moves or drops the cutter's cut by where the cutter is now. */
	UFUNCTION()
	void ValidateCutterIntersection(ABaseGLTFActor* CutterActor);

protected:
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

private:
	void BindCutter(ABaseGLTFActor* Cutter);
	void UnbindCutter(ABaseGLTFActor* Cutter);
	void ClearValidationTimer(const FString& CutterId);
	/** "Zemin" for a rug host, else "Placeable". */
	FName GetHostCollisionProfile() const;
};
