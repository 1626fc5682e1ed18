#include "PlayerControllerTestTypes.h"

#include "GUI/Panels/GUIDrawingTools.h"

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "Managers/PartEditModeManager.h"
#include "Managers/SelectionManager.h"
#include "Actors/Materials/MaterialTextureData.h"

void UControllerEventListener::HandlePawnMode(EPawnMode NewMode)
{
	// Modes share Log with the key and mouse events, so a test can check the order between them.
	switch (NewMode)
	{
	case EPawnMode::TopDown:
		Log.Add(TEXT("TopDown"));
		break;
	case EPawnMode::Spectator:
		Log.Add(TEXT("Spectator"));
		break;
	case EPawnMode::None:
		Log.Add(TEXT("None"));
		break;
	}
}

void UControllerEventListener::HandleSelected(TScriptInterface<IInteractable> SelectedObject)
{
	// An empty interface adds a null entry, so a cleared selection is recorded too.
	Selections.Add(SelectedObject.GetObject());
}

void UControllerEventListener::HandleRotate(float Value)
{
	Rotations.Add(Value);
}

void UControllerEventListener::HandleShiftPressed()
{
	Log.Add(TEXT("ShiftPressed"));
}
void UControllerEventListener::HandleShiftReleased()
{
	Log.Add(TEXT("ShiftReleased"));
}
void UControllerEventListener::HandleAltPressed()
{
	Log.Add(TEXT("AltPressed"));
}
void UControllerEventListener::HandleAltReleased()
{
	Log.Add(TEXT("AltReleased"));
}
void UControllerEventListener::HandleDelete()
{
	Log.Add(TEXT("Delete"));
}
void UControllerEventListener::HandleLeftPressed()
{
	Log.Add(TEXT("LeftPressed"));
}
void UControllerEventListener::HandleLeftReleased()
{
	Log.Add(TEXT("LeftReleased"));
}
void UControllerEventListener::HandleRightPressed()
{
	Log.Add(TEXT("RightPressed"));
}
void UControllerEventListener::HandleRightReleased()
{
	Log.Add(TEXT("RightReleased"));
}

AHVPlayerControllerProbe::AHVPlayerControllerProbe()
{
	// Simple classes take the place of the content ones, so the probe needs no widget or gizmo
	// assets for these settings.
	DrawingToolsClass = UGUIDrawingTools::StaticClass();
	CustomTransformGizmoClass = AActor::StaticClass();
	SelectionWidgetClasses.Add(ESelectableTypes::Wall, UTestStandInWidget::StaticClass());
	SelectionWidgetClasses.Add(ESelectableTypes::FloorPlaceable, UTestStandInWidget::StaticClass());
}

// Notes with each step whether UndoRedoManager existed at that moment, for example "gizmo undo=1".
// A test can thus check that it was made before the steps that follow.
void AHVPlayerControllerProbe::Step(const TCHAR* Name)
{
	Steps.Add(FString::Printf(TEXT("%s undo=%d"), Name, UndoRedoManager ? 1 : 0));
}

void AHVPlayerControllerProbe::CreateReplicationManager()
{
	Step(TEXT("replication"));
	// A bare object is enough to make the pointer non-null; the base method is not called.
	ReplicationManager = NewObject<UObject>(this);
}

void AHVPlayerControllerProbe::SpawnSelectionManager()
{
	Step(TEXT("selection"));
	SelectionManager = GetWorld() ? GetWorld()->SpawnActor<ASelectionManager>() : nullptr;
}

void AHVPlayerControllerProbe::InitializeTransformGizmo()
{
	Step(TEXT("gizmo"));
	// This is a plain actor, so a cast to ACustomTransformGizmo gives null on the probe. Without a
	// world the pointer stays null.
	CustomTransformGizmo = GetWorld() ? GetWorld()->SpawnActor<AActor>() : nullptr;
}

void AHVPlayerControllerProbe::CreatePartEditModeManager()
{
	Step(TEXT("part-edit"));
	PartEditModeManager = NewObject<UPartEditModeManager>(this);
}

void AHVPlayerControllerProbe::SetupPawns()
{
	// Recorded before the base runs, so the entry marks the start of the step and anything the
	// base triggers is listed after it.
	Step(TEXT("pawns"));
	Super::SetupPawns();
}

void AHVPlayerControllerProbe::SetupWidgets()
{
	// Written without Step because it reports something else: pawns=1 only if both the drawing and
	// the spectator pawn exist before the widgets are set up.
	Steps.Add(FString::Printf(TEXT("widgets pawns=%d"), HVDrawingPawn && HVSpectatorPawn ? 1 : 0));
	Super::SetupWidgets();
}

UUserWidget* AHVPlayerControllerProbe::CreateSelectionBoxWidget()
{
	return CreateWidget<UTestStandInWidget>(this, UTestStandInWidget::StaticClass());
}

bool AHVPlayerControllerProbe::SelectWithSelectionManager(TScriptInterface<IInteractable> InObject)
{
	// Stores the object without asking the selection manager. An empty interface is stored as
	// well, but returns false.
	Current = InObject;
	return static_cast<bool>(InObject);
}

AProbeGameMode::AProbeGameMode()
{
	PlayerControllerClass = AHVPlayerControllerProbe::StaticClass();
}

void AHVPlayerControllerProbe::RelayDragToReplicationManager(AActor* Actor, bool bStarted)
{
	// Records the call and passes nothing on. A null actor is written as "none", as in "copies end
	// none".
	Calls.Add(FString::Printf(TEXT("copies %s %s"), bStarted ? TEXT("start") : TEXT("end"), Actor ? *Actor->GetName() : TEXT("none")));
}

void AHVPlayerControllerProbe::RelayDragToSelectionManager(AActor* Actor, bool bStarted)
{
	Calls.Add(FString::Printf(TEXT("group %s %s"), bStarted ? TEXT("start") : TEXT("end"), Actor ? *Actor->GetName() : TEXT("none")));
}

void AHVPlayerControllerProbe::ShowMeshHierarchyInRightPanel(TScriptInterface<IInteractable> TargetObject)
{
	Calls.Add(FString::Printf(TEXT("hierarchy %s"), TargetObject.GetObject() ? *TargetObject.GetObject()->GetName() : TEXT("none")));
}

void AHVPlayerControllerProbe::SetupMaterialAssignmentPopup(UUserWidget* Popup, UObject* Target, UMeshComponent* MeshComponent, int32 SlotIndex, const FMaterialTextureData& MaterialData, bool bFlag)
{
	Calls.Add(FString::Printf(TEXT("material pop-up slot %d id %s"), SlotIndex, *MaterialData.MaterialId));
	// Z-order 100 is a value a test can look for to see that the pop-up was shown.
	Popup->AddToViewport(100);
}

ARecreatedTestActor::ARecreatedTestActor()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
}

FInstancedStruct ARecreatedTestActor::ToSaveData()
{
	// Works on a copy, so Record keeps the id it came with while the returned data carries the
	// actor's current Id. A record that is not an FActorSaveData, or derived from it, is returned
	// unchanged.
	FInstancedStruct Copy = Record;
	if (FActorSaveData* Data = Copy.GetMutablePtr<FActorSaveData>())
	{
		Data->InstanceUniqueId = Id;
	}
	return Copy;
}

void ARecreatedTestActor::ApplySaveData(const FInstancedStruct& SaveData)
{
	if (const FActorSaveData* Data = SaveData.GetPtr<FActorSaveData>())
	{
		// AppliedId keeps what was last applied, even if Id is changed later. Setting Id and
		// Record as well makes the next ToSaveData return the same data. A record of another type
		// changes nothing.
		AppliedId = Data->InstanceUniqueId;
		Id = Data->InstanceUniqueId;
		Record = SaveData;
	}
}

void AHVPlayerControllerProbe::EndSelectionBox()
{
	// The base still ends the selection box; the entry only shows that the call arrived.
	Calls.Add(TEXT("marquee ends"));
	Super::EndSelectionBox();
}

bool AHVPlayerControllerProbe::ReadBeamRecordType(const FInstancedStruct& SaveData, uint8& OutType) const
{
	const FRecreatedTestSaveData* Data = SaveData.GetPtr<FRecreatedTestSaveData>();
	// With another record type the result is false and OutType keeps the caller's value.
	if (!Data)
	{
		return false;
	}
	OutType = Data->BeamType;
	return true;
}

bool AHVPlayerControllerProbe::ReadWallPlaceableRecord(const FInstancedStruct& SaveData, EPlaceableTypes& OutType, FString& OutModelId, FString& OutOwnerWallInstanceId) const
{
	const FRecreatedTestSaveData* Data = SaveData.GetPtr<FRecreatedTestSaveData>();
	// As with beams, a mismatch returns false and leaves all three outputs untouched.
	if (!Data)
	{
		return false;
	}
	OutType = Data->PlaceableType;
	OutModelId = Data->ModelId;
	OutOwnerWallInstanceId = Data->OwnerWallInstanceId;
	return true;
}

AActor* AHVPlayerControllerProbe::BuildWallFromRecord(UUserWidget* Widget, const FInstancedStruct& SaveData, bool bArched)
{
	// With the switch off, null is returned and nothing is logged, so a test can follow the path
	// where building fails. With it on, the actor is spawned at the identity transform and
	// SaveData is not applied here.
	if (!bBuildSceneObjects)
	{
		return nullptr;
	}
	Calls.Add(FString::Printf(TEXT("wall widget arched=%d"), bArched ? 1 : 0));
	UClass* Class = bArched ? ARecreatedTestArchWall::StaticClass() : ARecreatedTestWall::StaticClass();
	return GetWorld()->SpawnActor(Class, FTransform::Identity, FActorSpawnParameters());
}

AActor* AHVPlayerControllerProbe::BuildBeam(UUserWidget* Widget, uint8 Type, bool bRecordCreation)
{
	if (!bBuildSceneObjects)
	{
		return nullptr;
	}
	Calls.Add(FString::Printf(TEXT("beam widget type=%d record=%d"), Type, bRecordCreation ? 1 : 0));
	// Type and bRecordCreation only reach the log; the same actor class is spawned for every beam
	// type.
	return GetWorld()->SpawnActor(ARecreatedTestBeam::StaticClass(), FTransform::Identity, FActorSpawnParameters());
}

AActor* AHVPlayerControllerProbe::InitPlaceable(UUserWidget* Widget, EPlaceableTypes Type, bool bStartPlacing, const FString& ModelId)
{
	if (!bBuildSceneObjects)
	{
		return nullptr;
	}
	// Logged before spawning, so the arguments are on record even if the spawn returns null.
	Calls.Add(FString::Printf(TEXT("opening widget type=%d placing=%d model=%s"), int32(Type), bStartPlacing ? 1 : 0, *ModelId));
	return GetWorld()->SpawnActor(ARecreatedTestOpening::StaticClass(), FTransform::Identity, FActorSpawnParameters());
}

void AHVPlayerControllerProbe::FinishPlaceable(UUserWidget* Widget, AActor* Placeable, const FTransform& Transform, const FString& OwnerWallInstanceId, bool bFromData)
{
	// Nothing is moved or attached: the entry holds the owner id and the from-data flag, while
	// Placeable and Transform are left out of it.
	Calls.Add(FString::Printf(TEXT("opening placed owner=%s from-data=%d"), *OwnerWallInstanceId, bFromData ? 1 : 0));
}
