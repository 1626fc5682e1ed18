/*
 * Starts Slate, the engine on the floor plan map and a signed-in session for each test, and makes
 * the entries, tiles and model files that catalog tests work on. Objects made here go into Keep,
 * which holds them against garbage collection until TearDown empties it. Engine and Slate are
 * ticked together through TickFrame, so widgets follow the game state frame by frame.
 */
#include "CatalogTestFixture.h"

#include "Engine/GameViewportClient.h"
#include "GUI/Panels/Catalog/GUIModelItem.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Misc/FileHelper.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelDownloadLibrary.h"

void FCatalogTest::SetUp()
{
	// Slate comes first because StartEngine ends with a TickFrame, which needs an existing Slate
	// application. Signing in comes last, once the engine and its auth subsystem are up.
	FSlateApplication::Create();
	FWebServiceTestBase::SetUp();
	SignIn();
}

void FCatalogTest::TearDown()
{
	// The strong references are let go before the engine and Slate are taken down, in the reverse
	// of the order in SetUp.
	Keep.Empty();
	FWebServiceTestBase::TearDown();
	FSlateApplication::Shutdown();
}

void FCatalogTest::StartEngine()
{
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
	Options.Map = TEXT("EntryMap");
	Harness = MakeUnique<FEngineTestHarness>(Options);
	ASSERT_TRUE(Harness->IsReady());
	ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
	Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 720));
	// A constant scale of 1 makes one widget unit equal one pixel, whatever the viewport size.
	Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint)
														{ return 1.0f; });
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	ASSERT_NE(Controller(), nullptr);
	Auth = Harness->GetGameInstanceSubsystem<UHVAuthSubsystem>();
	ASSERT_NE(Auth, nullptr);
	TickFrame();
}

void FCatalogTest::TickFrame(float Seconds)
{
	Harness->Tick(Seconds);
	// Slate is ticked after the engine, so it works on what this frame's game tick has changed.
	FSlateApplication::Get().Tick();
}

AHVPlayerController* FCatalogTest::Controller() const
{
	return Harness ? Cast<AHVPlayerController>(Harness->GetPlayerController()) : nullptr;
}

UUndoRedoManager* FCatalogTest::Undo() const
{
	return Controller() ? Controller()->GetUndoRedoManager() : nullptr;
}

FModelItemData FCatalogTest::ServiceRecord(int32 Id, const FString& SnapTo) const
{
	FModelItemData Record;
	Record.MetadataVersion = 1;
	Record.Id = FString::FromInt(Id);
	Record.Name = FString::Printf(TEXT("Item %d"), Id);
	// Both links point at the local service, so id 616 downloads from /files/models/616/model.glb
	// there.
	Record.GltfLink = FString::Printf(TEXT("%s/files/models/%d/model.glb"), *Service->GetRoot(), Id);
	Record.Thumbnail = FString::Printf(TEXT("%s/files/models/%d/model.png"), *Service->GetRoot(), Id);
	Record.UpdatedAt = TEXT("2026-01-01T10:00:00Z");
	Record.SnapTo = SnapTo;
	Record.Price = 10.0f;
	return Record;
}

UModelListEntry* FCatalogTest::MakeEntry(const FModelItemData& Record)
{
	UModelListEntry* Entry = NewObject<UModelListEntry>();
	// Nothing else refers to the new entry yet, so a garbage collection could take it if it were
	// not kept.
	Keep.Emplace(Entry);
	Entry->InitFromModelData(Record);
	return Entry;
}

UGUIModelItem* FCatalogTest::MakeTile()
{
	UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Panels/Catalog/WBP_GUIModelItem.WBP_GUIModelItem_C"));
	UGUIModelItem* Tile = Layout ? CreateWidget<UGUIModelItem>(Controller(), Layout) : nullptr;
	// The children are checked once here, so tests can use them directly after testing the tile
	// for null.
	if (!Tile || !Tile->DownloadButton || !Tile->FavoriteButton || !Tile->ThumbnailImage || !Tile->DownloadProgressBar)
	{
		ADD_FAILURE() << "the model tile's layout does not make its children";
		return nullptr;
	}
	Keep.Emplace(Tile);
	return Tile;
}

UCatalogTestModelItem* FCatalogTest::MakeTestTile(const FModelItemData& Record)
{
	UCatalogTestModelItem* Tile = CreateWidget<UCatalogTestModelItem>(Controller());
	if (!Tile)
	{
		ADD_FAILURE() << "no test tile";
		return nullptr;
	}
	Keep.Emplace(Tile);
	// Its Slate widget, so that a press can ask for drag detection as in a list.
	Tile->Slate = Tile->TakeWidget();
	// The entry is set after the Slate widget exists, so whatever it changes on the tile meets a
	// built widget.
	Tile->SetModelListEntry(MakeEntry(Record));
	return Tile;
}

void FCatalogTest::StoreModel(const FString& Id, const FTestModel& Model)
{
	const std::vector<uint8_t> Bytes = BuildTestModelGlb(Model);
	TArray<uint8> Data;
	Data.Append(Bytes.data(), int32(Bytes.size()));
	const FString Path = UModelDownloadLibrary::GetModelFilePath(Id);
	// An id that yields no file path fails the test here rather than writing to an empty path.
	ASSERT_FALSE(Path.IsEmpty()) << Id;
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Data, *Path)) << Path;
}

void FCatalogTest::StoreBoxModel(const FString& Id)
{
	FTestModel Box;
	// The two corners give a box of 100 by 60 by 80, centred on the origin in plan with its base
	// at height 0.
	Box.Parts = {{"Body", {-50, -30, 0}, {50, 30, 80}, 0}};
	StoreModel(Id, Box);
}
