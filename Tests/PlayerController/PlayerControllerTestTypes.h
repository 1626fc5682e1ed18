#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "Blueprint/UserWidget.h"
#include "Core/HVGameModeBase.h"
#include "Core/HVPlayerController.h"
#include "GameFramework/Actor.h"
#include "Managers/UndoRedo/Command.h"
#include "UObject/Object.h"
#include "PlayerControllerTestTypes.generated.h"

/** Hears the controller's events by function name and writes one line per call. */
UCLASS()
class UControllerEventListener : public UObject
{
	GENERATED_BODY()

public:
	TArray<FString> Log;
	TArray<float> Rotations;
	TArray<TWeakObjectPtr<UObject>> Selections;

	UFUNCTION()
	void HandlePawnMode(EPawnMode NewMode);
	UFUNCTION()
	void HandleSelected(TScriptInterface<IInteractable> SelectedObject);
	UFUNCTION()
	void HandleRotate(float Value);
	UFUNCTION()
	void HandleShiftPressed();
	UFUNCTION()
	void HandleShiftReleased();
	UFUNCTION()
	void HandleAltPressed();
	UFUNCTION()
	void HandleAltReleased();
	UFUNCTION()
	void HandleDelete();
	UFUNCTION()
	void HandleLeftPressed();
	UFUNCTION()
	void HandleLeftReleased();
	UFUNCTION()
	void HandleRightPressed();
	UFUNCTION()
	void HandleRightReleased();
};

/** An undo step that counts how often it is undone and redone. */
UCLASS()
class UCountingCommand : public UCommand
{
	GENERATED_BODY()

public:
	void Execute() override { ++Executed; }
	void Unexecute() override { ++Unexecuted; }

	int32 Executed = 0;
	int32 Unexecuted = 0;
};

/** A selectable object of a chosen kind with chosen bounds. */
UCLASS()
class ATestSelectable : public AActor, public IInteractable
{
	GENERATED_BODY()

public:
	ESelectableTypes GetSelectableType() const override { return Type; }
	FBox GetObjectBounds() const override { return Bounds; }

	ESelectableTypes Type = ESelectableTypes::Wall;
	FBox Bounds = FBox(ForceInit);
};

/** A plain user widget standing in for the toolbar, the marquee, the pop-ups and the plan widgets. */
UCLASS()
class UTestStandInWidget : public UUserWidget
{
	GENERATED_BODY()
};

/** A record of the stand-in scene objects below, with what the beam and opening spawners read. */
USTRUCT()
struct FRecreatedTestSaveData : public FActorSaveData
{
	GENERATED_BODY()

	UPROPERTY()
	uint8 BeamType = 0;

	UPROPERTY()
	EPlaceableTypes PlaceableType = EPlaceableTypes::None;

	UPROPERTY()
	FString ModelId;

	UPROPERTY()
	FString OwnerWallInstanceId;
};

/** A saveable scene object that takes part in undo; its record is whatever Record holds, under its id. */
UCLASS()
class ARecreatedTestActor : public AActor, public ISaveInterface
{
	GENERATED_BODY()

public:
	ARecreatedTestActor();

	FString GetInstanceUniqueId() override { return Id; }
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;
	bool ShouldRegisterForUndo() const override { return true; }

	FString Id;
	FInstancedStruct Record;
	FString AppliedId;
};

UCLASS()
class ARecreatedTestWall : public ARecreatedTestActor
{
	GENERATED_BODY()
};

UCLASS()
class ARecreatedTestArchWall : public ARecreatedTestWall
{
	GENERATED_BODY()
};

UCLASS()
class ARecreatedTestBeam : public ARecreatedTestActor
{
	GENERATED_BODY()
};

UCLASS()
class ARecreatedTestOpening : public ARecreatedTestActor
{
	GENERATED_BODY()
};

/**
 * The controller with stand-ins for the managers and widgets of other areas: each hook writes a line with
 * whether the undo manager existed at that moment, the selection manager selects whatever it is given, and the
 * toolbar, marquee and pop-ups are plain widgets.
 */
UCLASS()
class AHVPlayerControllerProbe : public AHVPlayerController
{
	GENERATED_BODY()

public:
	AHVPlayerControllerProbe();

	TArray<FString> Steps;
	/** The calls into the copy, group and panel stand-ins, one line each. */
	TArray<FString> Calls;
	TArray<bool> CameraModes;
	TArray<int32> GizmoModes;
	int32 ToolbarSaves = 0;
	int32 PartEditExits = 0;
	bool bPartEditTakesEscape = false;
	/** Whether the plan widgets' stand-ins build their scene objects (and log it); off, they make none. */
	bool bBuildSceneObjects = false;
	struct FCameraMove
	{
		FVector Location;
		FRotator Rotation;
		float Seconds;
	};
	TArray<FCameraMove> CameraMoves;

protected:
	void CreateReplicationManager() override;
	void SpawnSelectionManager() override;
	void InitializeTransformGizmo() override;
	void CreatePartEditModeManager() override;
	void SetupPawns() override;
	void SetupWidgets() override;
	UUserWidget* CreateSelectionBoxWidget() override;
	void ExitPartEditMode() override { ++PartEditExits; }
	bool HandlePartEditEscape() override { return bPartEditTakesEscape; }
	bool SelectWithSelectionManager(TScriptInterface<IInteractable> InObject) override;
	TScriptInterface<IInteractable> GetSelectionManagerCurrent() const override { return Current; }
	void SetTransformGizmoMode(int32 ModeIndex) override { GizmoModes.Add(ModeIndex); }
	void ClickToolbarSave() override { ++ToolbarSaves; }
	void SmoothMoveSpectatorCamera(const FVector& Location, const FRotator& Rotation, float Seconds) override { CameraMoves.Add({Location, Rotation, Seconds}); }
	void OnCameraModeChanged_Implementation(bool bIs3DMode) override { CameraModes.Add(bIs3DMode); }
	void RelayDragToReplicationManager(AActor* Actor, bool bStarted) override;
	void RelayDragToSelectionManager(AActor* Actor, bool bStarted) override;
	void ShowMeshHierarchyInRightPanel(TScriptInterface<IInteractable> TargetObject) override;
	void SetupMaterialAssignmentPopup(UUserWidget* Popup, UObject* Target, UMeshComponent* MeshComponent, int32 SlotIndex, const FMaterialTextureData& MaterialData, bool bFlag) override;
	void InitializeDrawingTools() override { Step(TEXT("toolbar")); }
	void EndSelectionBox() override;
	UClass* GetWallDynamicClass() const override { return ARecreatedTestWall::StaticClass(); }
	UClass* GetArchWallDynamicClass() const override { return ARecreatedTestArchWall::StaticClass(); }
	UClass* GetBeamDynamicClass() const override { return ARecreatedTestBeam::StaticClass(); }
	UClass* GetWallPlaceableActorClass() const override { return ARecreatedTestOpening::StaticClass(); }
	bool ReadBeamRecordType(const FInstancedStruct& SaveData, uint8& OutType) const override;
	bool ReadWallPlaceableRecord(const FInstancedStruct& SaveData, EPlaceableTypes& OutType, FString& OutModelId, FString& OutOwnerWallInstanceId) const override;
	AActor* BuildWallFromRecord(UUserWidget* Widget, const FInstancedStruct& SaveData, bool bArched) override;
	AActor* BuildBeam(UUserWidget* Widget, uint8 Type, bool bRecordCreation) override;
	AActor* InitPlaceable(UUserWidget* Widget, EPlaceableTypes Type, bool bStartPlacing, const FString& ModelId) override;
	void FinishPlaceable(UUserWidget* Widget, AActor* Placeable, const FTransform& Transform, const FString& OwnerWallInstanceId, bool bFromData) override;

private:
	void Step(const TCHAR* Name);

	UPROPERTY()
	TScriptInterface<IInteractable> Current;
};

UCLASS()
class AProbeGameMode : public AHVGameModeBase
{
	GENERATED_BODY()

public:
	AProbeGameMode();
};
