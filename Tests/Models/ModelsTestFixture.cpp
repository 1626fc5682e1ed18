#include "ModelsTestFixture.h"

#include "Actors/FloorGLTFActor.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Misc/FileHelper.h"
#include "ModelsTestTypes.h"
#include "Projects/ModelDownloadLibrary.h"

void FModelsTest::SetUp()
{
	FSlateApplication::Create();
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
	Options.Map = TEXT("EntryMap");
	Harness = MakeUnique<FEngineTestHarness>(Options);
	ASSERT_TRUE(Harness->IsReady());
	ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
	Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 720));
	Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint)
														{ return 1.0f; });
	// The pointer tests click where the main toolbar's panels would cover the view.
	ToolbarOff = MakeUnique<FScopedToolbarClass>();
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	ASSERT_NE(Controller(), nullptr);
	ASSERT_NE(Undo(), nullptr);
	Harness->Tick(1.0f / 60.0f);
	FSlateApplication::Get().Tick();
}

void FModelsTest::TearDown()
{
	ToolbarOff.Reset();
	Keep.Empty();
	Harness.Reset();
	FSlateApplication::Shutdown();
}

AHVPlayerController* FModelsTest::Controller() const
{
	return Cast<AHVPlayerController>(Harness->GetPlayerController());
}

UUndoRedoManager* FModelsTest::Undo() const
{
	return Controller() ? Controller()->GetUndoRedoManager() : nullptr;
}

void FModelsTest::StoreModel(const FString& Id, const FTestModel& Model)
{
	const std::vector<uint8_t> Bytes = BuildTestModelGlb(Model);
	TArray<uint8> Data;
	Data.Append(Bytes.data(), int32(Bytes.size()));
	const FString Path = UModelDownloadLibrary::GetModelFilePath(Id);
	ASSERT_FALSE(Path.IsEmpty()) << Id;
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Data, *Path)) << Path;
}

AActor* FModelsTest::SpawnModelOfClass(UClass* Class, const FString& Id, const TArray<FName>& Tags, const FTransform& Transform, bool bLoadAsync)
{
	UglTFRuntimeAsset* Asset = nullptr;
	if (!UModelDownloadLibrary::GetGLTFAssetForModelId(Id, Asset) || !Asset)
	{
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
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
	Chair.Parts = {
		{"Seat", {-50, -20, 40}, {50, 20, 50}, 0},
		{"Legs", {-50, -20, 0}, {50, 20, 40}, 0},
		{"Cushion", {-40, -15, 50}, {40, 15, 80}, 1},
	};
	Chair.Materials = {{0.8f, 0.2f, 0.2f, 1.0f}, {0.1f, 0.3f, 0.9f, 1.0f}};
	return Chair;
}
