/*
 * Gives the model tests a running plan editor and a short path from a described model to a placed
 * actor. A test first stores a model under an id, which writes it as a GLB, and then spawns that
 * id, which loads the file again through the download library. Storing must therefore come before
 * spawning. Meshes of the spawned actor are then looked up by the node names used in the
 * description.
 */
#include "ModelsTestFixture.h"

#include "Actors/FloorGLTFActor.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/World.h"
#include "ModelsTestTypes.h"
#include "Projects/ModelDownloadLibrary.h"

void FModelsTest::SetUp()
{
	// The pointer tests click where the main toolbar's panels would cover the view.
	StartFloorPlanEditor(false);
	// A fatal assertion in a called function returns only from that function, so the failure has
	// to be checked here before going on.
	if (HasFatalFailure())
	{
		return;
	}
	TickFrame();
}

void FModelsTest::TearDown()
{
	// These strong references would keep objects alive past the editor's shutdown, so they are
	// dropped first.
	Keep.Empty();
	StopFloorPlanEditor();
}

void FModelsTest::StoreModel(const FString& Id, const FTestModel& Model)
{
	StoreModelFile(Id, BuildTestModelGlb(Model));
}

AActor* FModelsTest::SpawnModelOfClass(UClass* Class, const FString& Id, const TArray<FName>& Tags, const FTransform& Transform, bool bLoadAsync)
{
	UglTFRuntimeAsset* Asset = nullptr;
	if (!UModelDownloadLibrary::GetGLTFAssetForModelId(Id, Asset) || !Asset)
	{
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	// Tests place models on top of each other and compare exact transforms, so an overlap must
	// neither refuse nor shift the spawn.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	// Runs before BeginPlay, which needs the asset and tags in place; setting them after
	// SpawnActor returns would be too late.
	Parameters.CustomPreSpawnInitalization = [Asset, Id, Tags, bLoadAsync](AActor* Spawned)
	{
		ABaseGLTFActor::PrepareForSpawn(Spawned, Asset, Id, Tags, false, bLoadAsync);
	};
	return Harness->GetWorld()->SpawnActor(Class, Transform, Parameters);
}

AModelsTestFloorModel* FModelsTest::SpawnModel(const FString& Id, const TArray<FName>& Tags, const FTransform& Transform, bool bLoadAsync)
{
	return SpawnModelOf<AModelsTestFloorModel>(Id, Tags, Transform, bLoadAsync);
}

AModelsTestSurface* FModelsTest::SpawnSurface(const FVector& Center, const FVector& HalfExtent, FName Profile)
{
	AModelsTestSurface* Surface = Harness->GetWorld()->SpawnActor<AModelsTestSurface>();
	Surface->Setup(Center, HalfExtent, Profile);
	return Surface;
}

UStaticMeshComponent* FModelsTest::FindMesh(const AActor* Model, const FString& NodeName)
{
	TArray<UStaticMeshComponent*> Meshes;
	Model->GetComponents(Meshes);
	// glTFRuntime tags each component with its node, so "Seat" is looked up as
	// "glTFRuntime:NodeName:Seat". With no match the result is null.
	const FName Tag(*(TEXT("glTFRuntime:NodeName:") + NodeName));
	for (UStaticMeshComponent* Mesh : Meshes)
	{
		if (Mesh->ComponentHasTag(Tag))
		{
			return Mesh;
		}
	}
	return nullptr;
}

FTestModel FModelsTest::MakeChair()
{
	FTestModel Chair;
	// Stacked without gaps: legs from 0 to 40, seat to 50, cushion to 80.
	Chair.Parts = {
		{"Seat", {-50, -20, 40}, {50, 20, 50}, 0},
		{"Legs", {-50, -20, 0}, {50, 20, 40}, 0},
		{"Cushion", {-40, -15, 50}, {40, 15, 80}, 1},
	};
	Chair.Materials = {{0.8f, 0.2f, 0.2f, 1.0f}, {0.1f, 0.3f, 0.9f, 1.0f}};
	return Chair;
}
