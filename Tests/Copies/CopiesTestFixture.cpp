#include "CopiesTestFixture.h"

#include "Actors/FloorGLTFActor.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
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
	Harness->Tick(1.0f / 60.0f);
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
