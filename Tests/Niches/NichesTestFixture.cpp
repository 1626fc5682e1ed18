#include "NichesTestFixture.h"

#include "Actors/NicheGLTFActor.h"
#include "Actors/WallDynamic.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Misc/FileHelper.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelDownloadLibrary.h"

const FString FNichesTest::NicheModelId(TEXT("N1"));

void FNichesTest::SetUp()
{
	FSlateApplication::Create();
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
	Options.Map = TEXT("EntryMap");
	Harness = MakeUnique<FEngineTestHarness>(Options);
	ASSERT_TRUE(Harness->IsReady());
	ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
	Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 720));
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	ASSERT_NE(Controller(), nullptr);
	ASSERT_NE(Undo(), nullptr);

	FTestModel Niche;
	Niche.Parts = {{"Left", {-20, -10, 0}, {0, 0, 40}, 0}, {"Right", {0, -10, 0}, {20, 0, 40}, 0}};
	const std::vector<uint8_t> Bytes = BuildTestModelGlb(Niche);
	TArray<uint8> Data;
	Data.Append(Bytes.data(), int32(Bytes.size()));
	const FString Path = UModelDownloadLibrary::GetModelFilePath(NicheModelId);
	ASSERT_FALSE(Path.IsEmpty());
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Data, *Path)) << TCHAR_TO_UTF8(*Path);
	TickFrame();
}

void FNichesTest::TearDown()
{
	Harness.Reset();
	FSlateApplication::Shutdown();
}

void FNichesTest::TickFrame(float Seconds)
{
	Harness->Tick(Seconds);
	FSlateApplication::Get().Tick();
}

AHVPlayerController* FNichesTest::Controller() const
{
	return Cast<AHVPlayerController>(Harness->GetPlayerController());
}

UUndoRedoManager* FNichesTest::Undo() const
{
	return Controller() ? Controller()->GetUndoRedoManager() : nullptr;
}

AWallDynamic* FNichesTest::MakeWall(FVector2D Start, FVector2D End, float Thickness)
{
	UGUIDrawingField* Canvas = Controller()->DrawingField.Get();
	UClass* WallClass = Controller()->WallWidgetClass.Get();
	UGUIWall* Wall = WallClass && Canvas ? CreateWidget<UGUIWall>(Controller(), WallClass) : nullptr;
	if (!Wall)
	{
		ADD_FAILURE() << "the wall widget is not made";
		return nullptr;
	}
	Canvas->AddWidgetToCanvas(Wall);
	Wall->Init(Canvas);
	Wall->SetWallThickness(Thickness);
	Wall->StartAtPosition(Start);
	Wall->SetWallPoints(Start, End);
	Wall->FinishWall();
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
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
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
	Niche->PlaceAlongTrace(WallTransform.TransformPosition(LocalStart), WallTransform.TransformVectorNoScale(LocalDirection));
	Niche->EndDrag();
	TickFrame();
	Quiet();
}
