#include "CopiesTestFixture.h"

#include "Actors/BaseLightActor.h"
#include "Actors/BeamDynamic.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/WallPlaceableActor.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GUI/Drawings/GUIBeam.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/ReplicationManager.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Misc/FileHelper.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelDownloadLibrary.h"

void FCopiesTest::SetUp()
{
	FSlateApplication::Create();
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
	Options.Map = TEXT("EntryMap");
	Harness = MakeUnique<FEngineTestHarness>(Options);
	ASSERT_TRUE(Harness->IsReady());
	Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 720));
	Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint)
														{ return 1.0f; });
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	ASSERT_NE(Controller(), nullptr);
	ASSERT_NE(Undo(), nullptr);
	ASSERT_NE(Copies(), nullptr);
	FTestModel Box;
	Box.Parts = {{"Box", {-50, -20, 0}, {50, 20, 80}, 0}};
	const std::vector<uint8_t> Bytes = BuildTestModelGlb(Box);
	TArray<uint8> Data;
	Data.Append(Bytes.data(), int32(Bytes.size()));
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Data, *UModelDownloadLibrary::GetModelFilePath(TEXT("box"))));
	FTestModel Door;
	Door.Parts = {{"Leaf", {-60, -10, 0}, {60, 10, 200}, 0}};
	const std::vector<uint8_t> DoorBytes = BuildTestModelGlb(Door);
	TArray<uint8> DoorData;
	DoorData.Append(DoorBytes.data(), int32(DoorBytes.size()));
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(DoorData, *UModelDownloadLibrary::GetModelFilePath(TEXT("2"))));
	TickFrame();
}

void FCopiesTest::TickFrame(float Seconds)
{
	Harness->Tick(Seconds);
	FSlateApplication::Get().Tick();
}

void FCopiesTest::TearDown()
{
	Harness.Reset();
	FSlateApplication::Shutdown();
}

AHVPlayerController* FCopiesTest::Controller() const
{
	return Cast<AHVPlayerController>(Harness->GetPlayerController());
}

UUndoRedoManager* FCopiesTest::Undo() const
{
	return Controller() ? Controller()->GetUndoRedoManager() : nullptr;
}

UReplicationManager* FCopiesTest::Copies() const
{
	return Controller() ? Cast<UReplicationManager>(Controller()->ReplicationManager) : nullptr;
}

AFloorGLTFActor* FCopiesTest::SpawnBox(const FVector& Location)
{
	UglTFRuntimeAsset* Asset = nullptr;
	if (!UModelDownloadLibrary::GetGLTFAssetForModelId(TEXT("box"), Asset) || !Asset)
	{
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	Parameters.CustomPreSpawnInitalization = [Asset](AActor* Spawned)
	{
		ABaseGLTFActor::PrepareForSpawn(Spawned, Asset, TEXT("box"), TArray<FName>(), false);
	};
	AFloorGLTFActor* Model = Cast<AFloorGLTFActor>(Harness->GetWorld()->SpawnActor(AFloorGLTFActor::StaticClass(), FTransform(Location), Parameters));
	if (Model)
	{
		Controller()->RegisterActorCreated(Model->GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(Model));
	}
	return Model;
}

TArray<AFloorGLTFActor*> FCopiesTest::Models() const
{
	TArray<AFloorGLTFActor*> Result;
	for (AFloorGLTFActor* Model : Harness->FindActors<AFloorGLTFActor>())
	{
		if (IsValid(Model))
		{
			Result.Add(Model);
		}
	}
	return Result;
}

UGUIDrawingField* FCopiesTest::Canvas() const
{
	return Controller() ? Controller()->DrawingField.Get() : nullptr;
}

UGUIWall* FCopiesTest::MakeWall(FVector2D Start, FVector2D End, float Thickness)
{
	UClass* WallClass = Controller()->WallWidgetClass.Get();
	UGUIWall* Wall = WallClass && Canvas() ? CreateWidget<UGUIWall>(Controller(), WallClass) : nullptr;
	if (!Wall)
	{
		ADD_FAILURE() << "the wall widget is not made";
		return nullptr;
	}
	Canvas()->AddWidgetToCanvas(Wall);
	Wall->Init(Canvas());
	Wall->SetWallThickness(Thickness);
	Wall->StartAtPosition(Start);
	Wall->SetWallPoints(Start, End);
	Wall->FinishWall();
	TickFrame();
	Quiet();
	return Wall;
}

AWallPlaceableActor* FCopiesTest::PlaceOpening(EPlaceableTypes Type, UGUIWall* Wall, float Position)
{
	AWallPlaceableActor* Opening = Cast<AWallPlaceableActor>(Controller()->SpawnWallPlaceable(Type, FString(), FTransform::Identity, FString(), true));
	if (!Opening || !Opening->GUIPlaceable || !Wall)
	{
		ADD_FAILURE() << "no opening of kind " << int32(Type);
		return nullptr;
	}
	Opening->GUIPlaceable->AttachPreviewToWall(Wall, Position);
	Opening->GUIPlaceable->FinalizeWallPlacement();
	Opening->RegisterWithController();
	TickFrame();
	Quiet();
	return Opening;
}

ABeamDynamic* FCopiesTest::MakeBeam(EBeamType Type, FVector2D Center)
{
	Canvas()->MousePositionOnCanvas = Center;
	ABeamDynamic* Beam = Cast<ABeamDynamic>(Controller()->SpawnBeam(Type, true));
	if (!Beam || !Beam->GUIBeam)
	{
		ADD_FAILURE() << "no beam of type " << int32(Type);
		return nullptr;
	}
	Beam->GUIBeam->UpdateFromActorTransform(FVector(Center.X, Center.Y, Beam->GUIBeam->Elevation), FRotator::ZeroRotator);
	Beam->GUIBeam->UpdateDynamicBeam();
	Quiet();
	return Beam;
}

ABaseLightActor* FCopiesTest::SpawnLight(const TCHAR* Kind, const FVector& Location)
{
	const FString Path = FString::Printf(TEXT("/Game/Actors/Lights/BP_%sLight.BP_%sLight_C"), Kind, Kind);
	UClass* Class = StaticLoadClass(ABaseLightActor::StaticClass(), nullptr, *Path);
	ABaseLightActor* Light = Class ? Cast<ABaseLightActor>(Harness->GetWorld()->SpawnActor(Class, &Location, &FRotator::ZeroRotator)) : nullptr;
	if (!Light)
	{
		ADD_FAILURE() << "no light of class " << FStringToUTF8(Path);
		return nullptr;
	}
	Controller()->RegisterActorCreated(Light->GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(Light));
	return Light;
}

void FCopiesTest::ShiftDragTo(AActor* Actor, const FVector& Location)
{
	Copies()->OnShiftPressed();
	Controller()->OnActorDragStateChanged(Actor, true);
	Actor->SetActorLocation(Location);
	Controller()->OnActorDragStateChanged(Actor, false);
	Copies()->OnShiftReleased();
}
