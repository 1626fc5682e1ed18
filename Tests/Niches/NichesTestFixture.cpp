/*
 * Starts the plan editor for each test and stores a two-box model under one id, then gives tests
 * the steps to make a wall, spawn a niche and drag it onto that wall. SpawnNiche loads the model
 * by its id, so it depends on SetUp having stored it. MakeWall and DragOntoWall end with a frame
 * and a call to Quiet, so a test reads the state after the editor has ticked.
 */
#include "NichesTestFixture.h"

#include "Actors/NicheGLTFActor.h"
#include "Actors/WallDynamic.h"
#include "Engine/World.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelDownloadLibrary.h"

const FString FNichesTest::NicheModelId(TEXT("N1"));

void FNichesTest::SetUp()
{
	StartFloorPlanEditor(true);
	// A fatal assertion only leaves the function it is in, so SetUp has to look for it and stop by
	// itself.
	if (HasFatalFailure())
	{
		return;
	}
	FTestModel Niche;
	Niche.Parts = {{"Left", {-20, -10, 0}, {0, 0, 40}, 0}, {"Right", {0, -10, 0}, {20, 0, 40}, 0}};
	StoreModelFile(NicheModelId, BuildTestModelGlb(Niche));
	if (HasFatalFailure())
	{
		return;
	}
	TickFrame();
}

void FNichesTest::TearDown()
{
	StopFloorPlanEditor();
}

AWallDynamic* FNichesTest::MakeWall(FVector2D Start, FVector2D End, float Thickness)
{
	UGUIWall* Wall = AddFinishedWall<UGUIWall>(Controller()->WallWidgetClass.Get(), "wall", Start, End, Thickness, NullOpt);
	if (!Wall)
	{
		return nullptr;
	}
	TickFrame();
	Quiet();
	if (!Wall->WallActor)
	{
		ADD_FAILURE() << "the wall has no actor";
	}
	return Wall->WallActor;
}

ANicheGLTFActor* FNichesTest::SpawnNiche(const FTransform& Transform)
{
	UglTFRuntimeAsset* Asset = nullptr;
	if (!UModelDownloadLibrary::GetGLTFAssetForModelId(NicheModelId, Asset) || !Asset)
	{
		ADD_FAILURE() << "the niche model does not load";
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	// Overlapping geometry must neither block nor shift the spawn.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	// Runs before BeginPlay, so the actor already has its asset and model id by then.
	Parameters.CustomPreSpawnInitalization = [Asset](AActor* Spawned)
	{
		ABaseGLTFActor::PrepareForSpawn(Spawned, Asset, NicheModelId, TArray<FName>(), false);
	};
	ANicheGLTFActor* Niche = Cast<ANicheGLTFActor>(Harness->GetWorld()->SpawnActor(ANicheGLTFActor::StaticClass(), Transform, Parameters));
	if (!Niche)
	{
		ADD_FAILURE() << "no niche";
	}
	return Niche;
}

void FNichesTest::DragOntoWall(ANicheGLTFActor* Niche, AWallDynamic* Wall, const FVector& LocalStart, const FVector& LocalDirection)
{
	const FTransform WallTransform = Wall->GetActorTransform();
	Niche->StartDrag();
	// The direction is turned without the wall's scale, which would change its length.
	Niche->PlaceAlongTrace(WallTransform.TransformPosition(LocalStart), WallTransform.TransformVectorNoScale(LocalDirection));
	Niche->EndDrag();
	TickFrame();
	Quiet();
}
