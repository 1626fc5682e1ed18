/*
 * Puts plan objects into an open editor for the copy tests and replays a Shift-drag on them. SetUp
 * opens the editor first and then writes two model files into the asset store; SpawnBox later
 * loads one of them by its id. Models and lights are spawned straight into the world and then
 * registered with the controller, while walls, openings and beams come from the base fixture's
 * helpers or the controller. MakeWall, PlaceOpening and MakeBeam end with a quiet period; SpawnBox
 * and SpawnLight do not, so a test that counts undo steps after them calls Quiet itself.
 */
#include "CopiesTestFixture.h"

#include "Actors/BaseLightActor.h"
#include "Actors/BeamDynamic.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/WallPlaceableActor.h"
#include "Engine/World.h"
#include "GUI/Drawings/GUIBeam.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/ReplicationManager.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelDownloadLibrary.h"

void FCopiesTest::SetUp()
{
	StartFloorPlanEditor(true);
	// A fatal assertion returns only from the function it stands in, so SetUp has to ask before it
	// uses the controller.
	if (HasFatalFailure())
	{
		return;
	}
	ASSERT_NE(Copies(), nullptr);
	FTestModel Box;
	// The half-extents are 50 and 20; the test of too short a drag relies on the 20.
	Box.Parts = {{"Box", {-50, -20, 0}, {50, 20, 80}, 0}};
	StoreModelFile(TEXT("box"), BuildTestModelGlb(Box));
	FTestModel Door;
	Door.Parts = {{"Leaf", {-60, -10, 0}, {60, 10, 200}, 0}};
	StoreModelFile(TEXT("2"), BuildTestModelGlb(Door));
	if (HasFatalFailure())
	{
		return;
	}
	TickFrame();
}

void FCopiesTest::TearDown()
{
	StopFloorPlanEditor();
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
	// A box is spawned where asked even when it overlaps something, instead of being moved or
	// refused.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	// The engine calls this before the construction scripts and BeginPlay, so the actor is
	// prepared with its asset and id by then.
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

UGUIWall* FCopiesTest::MakeWall(FVector2D Start, FVector2D End, float Thickness)
{
	UGUIWall* Wall = AddFinishedWall<UGUIWall>(Controller()->WallWidgetClass.Get(), "wall", Start, End, Thickness, NullOpt);
	if (!Wall)
	{
		return nullptr;
	}
	TickFrame();
	Quiet();
	return Wall;
}

AWallPlaceableActor* FCopiesTest::PlaceOpening(EPlaceableTypes Type, UGUIWall* Wall, float Position)
{
	AWallPlaceableActor* Opening = SpawnOpeningFromData(Type);
	if (!Opening || !Opening->GUIPlaceable || !Wall)
	{
		ADD_FAILURE() << "no opening of kind " << int32(Type);
		return nullptr;
	}
	PutOnWall(Opening, Wall, Position);
	return Opening;
}

ABeamDynamic* FCopiesTest::MakeBeam(EBeamType Type, FVector2D Center)
{
	// SpawnBeam is passed no position, so the canvas mouse position is set first; the widget gets
	// the exact centre afterwards.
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
	// "Spot" gives BP_SpotLight.BP_SpotLight_C; the _C suffix names the class generated from the
	// Blueprint.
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
	// Shift goes down before the drag starts, and the actor moves between the two drag reports.
	Copies()->OnShiftPressed();
	Controller()->OnActorDragStateChanged(Actor, true);
	Actor->SetActorLocation(Location);
	Controller()->OnActorDragStateChanged(Actor, false);
	Copies()->OnShiftReleased();
}
