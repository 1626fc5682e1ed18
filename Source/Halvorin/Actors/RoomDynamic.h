#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/Materials/TextureAssignable.h"
#include "Core/HVPawnMode.h"
#include "DynamicMeshActor.h"
#include "Engine/TimerHandle.h"
#include "Managers/RoomData.h"
#include "RoomDynamic.generated.h"

class AHVPlayerController;
class ARoofDynamic;
class UDynamicMeshComponent;
class UGUIWallBase;

/** What the mouldings need of one wall: whether it has a window and where its openings cross them. */
USTRUCT(BlueprintType)
struct FWallVisualState
{
	GENERATED_BODY()

	UPROPERTY()
	bool bHadWindow = false;

	UPROPERTY()
	TArray<FTransform> HoleTransforms;
};

/**
 * One room of the scene, made and fed by the room detection. From its room data it builds the floor slab in its
 * own mesh and the ceiling slab in the ceiling actor it owns, follows the rebuilds of its walls, and shows the
 * ceiling only while the 3D camera is below it. Rooms end only through detection; making and removing them are no
 * undo steps, but their slots, name and moulding switches are saved and undone.
 */
UCLASS()
class ARoomDynamic : public ADynamicMeshActor, public IInteractable, public ITextureAssignable, public ISaveInterface
{
	GENERATED_BODY()

public:
	ARoomDynamic();

	UPROPERTY()
	bool bHasBaseMolding = true;

	UPROPERTY()
	bool bHasCrownMolding = true;

	UPROPERTY()
	TMap<TObjectPtr<UGUIWallBase>, FWallVisualState> WallStates;

	UPROPERTY()
	TObjectPtr<UDynamicMeshComponent> BaseMoldingComponent;

	UPROPERTY()
	TObjectPtr<ARoofDynamic> RoofActor;

	UPROPERTY()
	FRoomData RoomData;

	UPROPERTY()
	bool bHasValidRoomData = false;

	/** Slots of the floor and of the base moulding. */
	UPROPERTY()
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap> MeshToMaterialIndexTextureMap;

	UPROPERTY(SaveGame)
	FString InstanceUniqueId;

	/** The lowest wall height of the room, from the last slab rebuild. */
	float CeilingHeight = 0.0f;
	/** The 3D camera is at or below the ceiling. */
	bool bRoofShown = false;
	bool bIsSelected = false;
	bool bIsLocked = false;
	FOnObjectDestroyed OnObjectDestroyed;
	FTimerHandle WallRebuildTimerHandle;
	/** The walls' ids as they were when the room data came, for walls that are gone by the time the room is saved. */
	TArray<FString> KnownWallIds;

	UFUNCTION()
	FRoomData GetRoomData() const { return RoomData; }
	/** Takes the detection's data, follows the new walls' rebuilds and rebuilds floor and ceiling. */
	UFUNCTION()
	void SetRoomData(FRoomData NewRoomData);
	/** A wall of the room finished a rebuild: the room follows half a second after the last one. */
	UFUNCTION()
	void OnWallGenerated();
	UFUNCTION()
	void OnPawnModeChanged(EPawnMode NewMode);
	/** The ceiling shows while the 3D camera is at or below it. */
	UFUNCTION()
	void UpdateVisibilityForPawn(FVector Position);

	/** Floor and ceiling slabs from the room data; nothing without data or ceiling. */
	void RebuildRoomMeshes();
	/** Whether the ids are the room's walls' ids, in any order and letter case. */
	bool ConnectedWallIdsMatch(const TArray<FString>& WallIds) const;
	/** As many ids as walls, and each saved id (ignoring case) one of the walls' ids. */
	static bool WallIdsMatch(const TArray<FString>& SavedIds, const TArray<FString>& WallIds);
	/**
	 * One point per wall where the room-side lines of neighbouring walls meet, each line inset from the wall's
	 * centre line by half its thickness plus Inset; empty with two walls or fewer.
	 */
	TArray<FVector2D> ComputeOffsetOutline(bool bCrown, float Inset) const;
	static bool IsOutlinePositivelyOriented(const TArray<FVector2D>& Outline);

	/** Switches the base moulding as one undo step. */
	void SetBaseMoldingEnabled(bool bEnable);
	/** Rebuilds or clears the base and crown mouldings by their switches, then cuts them at the openings. */
	void UpdateMoldings();
	/** Subtracts each opening of the room's walls from the mouldings its bounds overlap. */
	void CutMoldingsAtOpenings();
	/** After the walls rebuilt: new slabs when the lowest wall changed height, else the mouldings follow. */
	UFUNCTION()
	void OnWallChangeTimer();

	// IInteractable
	void SetSelected(bool bInSelected) override;
	bool GetSelected() const override { return bIsSelected; }
	bool LockEnabled() const override { return bIsLocked; }
	ESelectableTypes GetSelectableType() const override { return ESelectableTypes::Room; }
	void RecordUndoSnapshot() override;
	FOnObjectDestroyed* GetOnObjectDestroyedDelegate() override { return &OnObjectDestroyed; }

	// ITextureAssignable
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& GetMeshToMaterialIndexTextureMap() override { return MeshToMaterialIndexTextureMap; }

	// ISaveInterface
	FString GetInstanceUniqueId() override;
	void SetInstanceUniqueId(const FString& NewId) override;
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::Room; }
	bool ShouldRegisterForUndo() const override { return false; }

protected:
	void BeginPlay() override;
	void Destroyed() override;

	AHVPlayerController* GetEditingController() const;
	void SetupMaterialSlots();
	/** The wall actor's rebuild event of each wall, bound or unbound once per actor. */
	void BindWallActors(const FRoomData& Data, bool bBind);
	/** The ceiling shows (with collision) or hides (without). */
	void SetRoofVisible(bool bVisible);
	/**
	 * The moulding half of the wall-change refresh: each wall's window flag and the openings crossing the mouldings
	 * go into WallStates, and UpdateMoldings runs only when some state changed.
	 */
	void RefreshWallVisualStates();
	/** The bounds of each moulding that is switched on and exists; invalid boxes otherwise. */
	void GetMoldingBoxes(FBox& OutBaseBox, FBox& OutCrownBox) const;
};
