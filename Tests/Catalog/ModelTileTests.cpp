/*
 * Exercises single catalog tiles: how an entry's snap text picks a kind of placement, what showing
 * an entry writes to or deletes from the local model store, and how press, drag and release turn
 * into an actor in the scene. A test typically wraps a record in an entry, hands it to a tile,
 * then inspects the tile's widgets, the stored files and the requests the test service received. A
 * model has to be stored before the drag, because a tile without one offers its download instead.
 * Replies and downloads arrive later, so tests wait before checking their effects.
 */
#include "CatalogTestFixture.h"

#include "Actors/FloorGLTFActor.h"
#include "Actors/WallPlaceableActor.h"
#include "Blueprint/DragDropOperation.h"
#include "Components/Image.h"
#include "Components/RadialSlider.h"
#include "Engine/Texture2D.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Panels/Catalog/GUIDragDropVisual.h"
#include "GUI/Panels/Catalog/GUIModelItem.h"
#include "HAL/FileManager.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Misc/FileHelper.h"
#include "Projects/ModelDownloadLibrary.h"

namespace
{
// Stricter than "can be seen": a null widget, Hidden, Collapsed and both hit-test-invisible states
// all count as not shown.
bool IsShown(const UWidget* Widget)
{
	return Widget && Widget->GetVisibility() == ESlateVisibility::Visible;
}

// Reads the texture the image brush holds at this moment. The result is null while the brush has
// no resource, and also when the resource is not a texture, so tests can poll it until a picture
// has arrived. Tile and its image must not be null.
UTexture2D* Thumbnail(const UGUIModelBase* Tile)
{
	return Cast<UTexture2D>(Tile->ThumbnailImage->GetBrush().GetResourceObject());
}

FString MetadataText(const FString& Id)
{
	FString Text;
	FFileHelper::LoadFileToString(Text, *UModelDownloadLibrary::GetMetadataFilePath(Id));
	return Text;
}
} // namespace

// Letter case is ignored, and empty or unknown text such as "sofa" falls back to a floor
// placeable. A suffix on a floor entry changes nothing: "floor:rug" is placed like "floor".
TEST_F(FCatalogTest, SnapToChoosesHowAnEntryIsPlaced)
{
	struct FCase
	{
		const TCHAR* SnapTo;
		ESelectableTypes Type;
		bool bWallWidget;
		bool bDoor;
		// Compared only in rows with bWallWidget set; the other rows carry Window as a filler.
		EPlaceableTypes Placeable;
	};
	// A door or window variety needs its exact text. "Door:Unequal_Door" gives UnequalDoor, but
	// "door:double_door_x" matches no variety and ends as the plain InDoor. "window:door_opening"
	// is likewise a door without a known variety, so InDoor is expected and not DoorOpening.
	const FCase Cases[] = {
		{TEXT("floor"), ESelectableTypes::FloorPlaceable, false, false, EPlaceableTypes::Window},
		{TEXT("WALL"), ESelectableTypes::WallAttachable, false, false, EPlaceableTypes::Window},
		{TEXT("Ceiling"), ESelectableTypes::CeilingAttachable, false, false, EPlaceableTypes::Window},
		{TEXT("niche"), ESelectableTypes::Niche, false, false, EPlaceableTypes::Window},
		{TEXT(""), ESelectableTypes::FloorPlaceable, false, false, EPlaceableTypes::Window},
		{TEXT("sofa"), ESelectableTypes::FloorPlaceable, false, false, EPlaceableTypes::Window},
		{TEXT("floor:rug"), ESelectableTypes::FloorPlaceable, false, false, EPlaceableTypes::Window},
		{TEXT("door:door_opening"), ESelectableTypes::WallPlaceable, true, true, EPlaceableTypes::DoorOpening},
		{TEXT("door:double_door"), ESelectableTypes::WallPlaceable, true, true, EPlaceableTypes::DoubleDoor},
		{TEXT("Door:Unequal_Door"), ESelectableTypes::WallPlaceable, true, true, EPlaceableTypes::UnequalDoor},
		{TEXT("door:sliding_door"), ESelectableTypes::WallPlaceable, true, true, EPlaceableTypes::SlidingDoor},
		{TEXT("door:outdoor"), ESelectableTypes::WallPlaceable, true, true, EPlaceableTypes::OutDoor},
		{TEXT("door:glass_door"), ESelectableTypes::WallPlaceable, true, true, EPlaceableTypes::GlassDoor},
		{TEXT("door"), ESelectableTypes::WallPlaceable, true, true, EPlaceableTypes::InDoor},
		{TEXT("door:double_door_x"), ESelectableTypes::WallPlaceable, true, true, EPlaceableTypes::InDoor},
		// A door kind wins over a window word in the same text.
		{TEXT("window:door_opening"), ESelectableTypes::WallPlaceable, true, true, EPlaceableTypes::InDoor},
		{TEXT("window:window_opening"), ESelectableTypes::WallPlaceable, true, false, EPlaceableTypes::WindowOpening},
		{TEXT("window:double_window"), ESelectableTypes::WallPlaceable, true, false, EPlaceableTypes::DoubleWindow},
		{TEXT("WINDOW:FRENCH_WINDOW"), ESelectableTypes::WallPlaceable, true, false, EPlaceableTypes::FrenchWindow},
		{TEXT("window"), ESelectableTypes::WallPlaceable, true, false, EPlaceableTypes::Window},
	};
	for (const FCase& Case : Cases)
	{
		// A fresh record for every row, so the snap text is the one input that differs.
		FModelItemData Record;
		Record.SnapTo = Case.SnapTo;
		const UModelListEntry* Entry = MakeEntry(Record);
		const FString Row = Case.SnapTo;
		// The row's text goes into the failure message, since the line number alone would not tell
		// which row of the table failed.
		EXPECT_EQ(Entry->SelectableType, Case.Type) << FStringToUTF8(Row);
		EXPECT_EQ(Entry->bUseWallWidget, Case.bWallWidget) << FStringToUTF8(Row);
		EXPECT_EQ(Entry->bIsDoor, Case.bDoor) << FStringToUTF8(Row);
		if (Case.bWallWidget)
		{
			EXPECT_EQ(Entry->GetPlaceableType(), Case.Placeable) << FStringToUTF8(Row);
		}
	}
}

// The price keeps the decimals it has but is padded to one: 12 becomes "12.0" while 12.25 stays
// "12.25". A price of zero is printed too and not left out.
TEST_F(FCatalogTest, ToolTipNamesIdNameAndPriceWithOneDecimalAtLeast)
{
	// These prices are exact in binary floating point, so no rounding digits can slip into the
	// expected text.
	const TTuple<float, const TCHAR*> Cases[] = {
		{12.0f, TEXT("7 - Item 7 - 12.0")},
		{12.5f, TEXT("7 - Item 7 - 12.5")},
		{12.25f, TEXT("7 - Item 7 - 12.25")},
		{0.0f, TEXT("7 - Item 7 - 0.0")},
	};
	for (const auto& Case : Cases)
	{
		FModelItemData Record = ServiceRecord(7);
		Record.Price = Case.Get<0>();
		UCatalogTestModelItem* Tile = MakeTestTile(Record);
		ASSERT_NE(Tile, nullptr);
		EXPECT_EQ(Tile->GetToolTipText().ToString(), FString(Case.Get<1>()));
	}
}

// One tile is given four versions of the same item in turn. Each step relies on the record the
// step before left in the store, so the order of the blocks matters.
TEST_F(FCatalogTest, ShowingATileKeepsTheStoredRecordCurrent)
{
	UGUIModelItem* Tile = MakeTile();
	ASSERT_NE(Tile, nullptr);
	const FModelItemData Record = ServiceRecord(13);
	// Stored before the tile sees the entry, so the first pass finds a model without a record.
	StoreBoxModel(Record.Id);
	const FString ModelPath = UModelDownloadLibrary::GetModelFilePath(Record.Id);

	// Nothing stored: the record is written, the model stays and needs no download.
	Tile->SetModelListEntry(MakeEntry(Record));
	FModelItemData Stored;
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Record.Id, Stored));
	EXPECT_FALSE(Stored.Favorite);
	EXPECT_FALSE(IsShown(Tile->DownloadButton));

	// Only the favourite differs: the record is rewritten, the model kept.
	FModelItemData Favourite = Record;
	// The update stamp stays equal, which is what lets the tile rewrite the record without
	// discarding the model.
	Favourite.Favorite = true;
	Tile->SetModelListEntry(MakeEntry(Favourite));
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Record.Id, Stored));
	EXPECT_TRUE(Stored.Favorite);
	EXPECT_TRUE(IFileManager::Get().FileExists(*ModelPath));
	EXPECT_TRUE(Tile->FavoriteButton->IsWidgetSelected());

	// The same stamp in other letter case changes nothing.
	FModelItemData SameStamp = Favourite;
	// A case-sensitive comparison would take this for a change on the service and delete the
	// stored model.
	SameStamp.UpdatedAt = SameStamp.UpdatedAt.ToLower();
	Tile->SetModelListEntry(MakeEntry(SameStamp));
	EXPECT_TRUE(IFileManager::Get().FileExists(*ModelPath));

	// The item changed on the service: its folder goes, the download is offered and the thumbnail fetched anew.
	ASSERT_TRUE(PumpGameThreadUntil([Tile]
									{ return Thumbnail(Tile) != nullptr; }));
	// Requests still running must end before the log is cleared below; a late one would be added
	// to the single thumbnail request expected at the end.
	ASSERT_TRUE(WaitForIdle());
	TickFrame();
	// With the old picture still cached, the tile could show it without asking the service, and
	// the count below would be zero.
	UGUIModelBase::ClearThumbnailCache();
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	FModelItemData Changed = Favourite;
	Changed.UpdatedAt = TEXT("2026-02-01T10:00:00Z");
	Tile->SetModelListEntry(MakeEntry(Changed));
	// Checked without waiting: the old model has to be gone by the time the call returns, not when
	// a reply arrives.
	EXPECT_FALSE(IFileManager::Get().FileExists(*ModelPath));
	EXPECT_TRUE(IsShown(Tile->DownloadButton));
	// The record is written again after the old folder is removed, so the store already holds the
	// new stamp although the model itself is missing.
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Record.Id, Stored));
	EXPECT_EQ(Stored.UpdatedAt, Changed.UpdatedAt);
	ASSERT_TRUE(PumpGameThreadUntil([Tile]
									{ return Thumbnail(Tile) != nullptr; }));
	EXPECT_EQ(Count(TEXT("/files/models/13/model.png")), 1);
}

// The progress bar and the button are checked as a pair: the bar collapses after success and after
// failure alike, so the button and the store tell the two outcomes apart.
TEST_F(FCatalogTest, DownloadShowsItsProgressAndHidesTheButtonOnlyOnSuccess)
{
	UGUIModelItem* Tile = MakeTile();
	ASSERT_NE(Tile, nullptr);
	Tile->SetModelListEntry(MakeEntry(ServiceRecord(14)));
	// Item 14 has no stored model, which is why the button is offered at once.
	ASSERT_TRUE(IsShown(Tile->DownloadButton));
	EXPECT_EQ(Tile->DownloadProgressBar->GetVisibility(), ESlateVisibility::Collapsed);

	Tile->OnDownloadButtonClicked();
	// The bar appears with the click itself, at zero, before any progress has been reported.
	EXPECT_TRUE(IsShown(Tile->DownloadProgressBar));
	EXPECT_FLOAT_EQ(Tile->DownloadProgressBar->GetValue(), 0.0f);
	// Progress is reported by hand under the id of the shown item: 25 of 100 bytes gives 0.25.
	Tile->OnFileDownloadProgress(TEXT("14"), 25, 100);
	EXPECT_FLOAT_EQ(Tile->DownloadProgressBar->GetValue(), 0.25f);
	// A total of 0 means the size is not known. The bar keeps its 0.25, as there is nothing to
	// divide by.
	Tile->OnFileDownloadProgress(TEXT("14"), 50, 0);
	EXPECT_FLOAT_EQ(Tile->DownloadProgressBar->GetValue(), 0.25f);
	// The collapsed bar marks the end of the real download that the click started.
	ASSERT_TRUE(PumpGameThreadUntil([Tile]
									{ return Tile->DownloadProgressBar->GetVisibility() == ESlateVisibility::Collapsed; }));
	EXPECT_TRUE(UModelDownloadLibrary::DoesModelExist(TEXT("14")));
	EXPECT_EQ(Tile->DownloadButton->GetVisibility(), ESlateVisibility::Collapsed);

	// A failed download offers the button again and stores no model.
	FModelItemData Missing = ServiceRecord(15);
	// Only the model's address is changed to one that serves no file. The id stays 15, so a
	// wrongly stored result would be found under that id below.
	Missing.GltfLink = Service->GetRoot() + TEXT("/files/models/999999/model.glb");
	Tile->SetModelListEntry(MakeEntry(Missing));
	Tile->OnDownloadButtonClicked();
	ASSERT_TRUE(PumpGameThreadUntil([Tile]
									{ return Tile->DownloadProgressBar->GetVisibility() == ESlateVisibility::Collapsed; }));
	EXPECT_TRUE(IsShown(Tile->DownloadButton));
	EXPECT_FALSE(UModelDownloadLibrary::DoesModelExist(TEXT("15")));
}

// A click changes the button at once, while the entry and the stored record follow the service's
// answer. After a failure the button has to return to the state that entry and record still hold.
TEST_F(FCatalogTest, FavouriteRoundTripsThroughTheServiceAndRevertsOnFailure)
{
	UGUIModelItem* Tile = MakeTile();
	ASSERT_NE(Tile, nullptr);
	UModelListEntry* Entry = MakeEntry(ServiceRecord(16));
	Tile->SetModelListEntry(Entry);
	// Start from a known unselected state; the clicks below are toggles, so their expected results
	// depend on it.
	ASSERT_FALSE(Tile->FavoriteButton->IsWidgetSelected());

	// The option button flips itself before the handler runs.
	Tile->FavoriteButton->OnButtonClicked();
	// The wait lets the request finish and the tick lets the game thread handle its reply, before
	// the results are read.
	ASSERT_TRUE(WaitForIdle());
	TickFrame();
	EXPECT_TRUE(Tile->FavoriteButton->IsWidgetSelected());
	EXPECT_TRUE(Entry->ModelData.Favorite);
	FModelItemData Stored;
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(TEXT("16"), Stored));
	EXPECT_TRUE(Stored.Favorite);
	// Exactly one request: setting the button's state after the reply must not count as another
	// click and send a second one.
	ASSERT_EQ(Count(TEXT("/api/v1/assets/16/favorite")), 1);

	// The 500 has to be scripted before the click that sends the request.
	Script(TEXT("POST"), TEXT("/api/v1/assets/16/favorite"), 500, TEXT("{\"message\":\"down\"}"));
	Tile->FavoriteButton->OnButtonClicked();
	// Read before the reply is handled, so this sees the button's own flip from selected to
	// unselected. After the wait it must be selected again.
	EXPECT_FALSE(Tile->FavoriteButton->IsWidgetSelected());
	ASSERT_TRUE(WaitForIdle());
	TickFrame();
	EXPECT_TRUE(Tile->FavoriteButton->IsWidgetSelected());
	// The failed request leaves the entry and the stored record at the last state the service
	// accepted.
	EXPECT_TRUE(Entry->ModelData.Favorite);
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(TEXT("16"), Stored));
	EXPECT_TRUE(Stored.Favorite);

	// A local item's favourite never reaches the service.
	FModelItemData Local;
	Local.Id = TEXT("LOCAL_0123456789ABCDEF0123456789ABCDEF");
	Local.Name = TEXT("Mine");
	UModelListEntry* LocalEntry = MakeEntry(Local);
	Tile->SetModelListEntry(LocalEntry);
	// Cleared after the tile has taken the entry, so that only requests caused by the click are
	// counted.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	Tile->FavoriteButton->OnButtonClicked();
	// No wait is needed here: for a local item the entry and the stored record change within the
	// click.
	EXPECT_TRUE(LocalEntry->ModelData.Favorite);
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Local.Id, Stored));
	EXPECT_TRUE(Stored.Favorite);
	EXPECT_EQ(Received().Num(), 0);
}

// The picture has three possible sources: the cache, the stored "model.png" and the service. The
// test takes away the last two and then the cache, to see which one answers.
TEST_F(FCatalogTest, AThumbnailShownOnceIsTakenFromTheCacheWhileItLives)
{
	// The cache is shared by all tiles in the process, so a picture left there by an earlier test
	// could otherwise satisfy the first tile.
	UGUIModelBase::ClearThumbnailCache();
	UGUIModelItem* First = MakeTile();
	UGUIModelItem* Second = MakeTile();
	ASSERT_TRUE(First && Second);
	First->SetModelListEntry(MakeEntry(ServiceRecord(17)));
	ASSERT_TRUE(PumpGameThreadUntil([First]
									{ return Thumbnail(First) != nullptr; }));
	UTexture2D* Shown = Thumbnail(First);

	// Without "model.png" and with an address that serves nothing, only the cache can give the picture.
	UModelDownloadLibrary::DeleteFile(UModelDownloadLibrary::GetModelThumbnailPath(TEXT("17")));
	// The id is the same but the address differs, so a hit shows that the cache does not depend on
	// the address.
	FModelItemData SameId = ServiceRecord(17);
	SameId.Thumbnail = Service->GetRoot() + TEXT("/files/models/999999/model.png");
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	Second->SetModelListEntry(MakeEntry(SameId));
	// The same texture object is expected, not an equal copy, and it has to be set before the call
	// returns.
	EXPECT_EQ(Thumbnail(Second), Shown);
	EXPECT_EQ(Received().Num(), 0);

	// Cleared, the next tile loads it again.
	UGUIModelBase::ClearThumbnailCache();
	Second->SetModelListEntry(MakeEntry(SameId));
	// The earlier picture is taken off at once. If it stayed during the load, a reused tile would
	// show another item's picture.
	EXPECT_EQ(Thumbnail(Second), nullptr);
	ASSERT_TRUE(WaitForIdle());
	// One request to the address that serves nothing shows that the tile went past the empty
	// cache.
	EXPECT_EQ(Count(TEXT("/files/models/999999/model.png")), 1);
}

// A door is the stricter case to try, because a downloaded door tile in the plan view is placed by
// just a press and a release, without a drag.
TEST_F(FCatalogTest, APressOnATileNotDownloadedNeitherDragsNorPlaces)
{
	UGUIModelItem* Layout = MakeTile();
	ASSERT_NE(Layout, nullptr);
	// A test tile with the layout's download button, shown because the model is missing.
	UCatalogTestModelItem* Tile = MakeTestTile(ServiceRecord(2, TEXT("door")));
	ASSERT_NE(Tile, nullptr);
	// The button is borrowed from a tile made with the real layout, because visibility can only be
	// checked on an existing widget.
	Tile->DownloadButton = Layout->DownloadButton;
	// The same entry is set again, now that the tile has a button whose visibility can be updated.
	Tile->SetModelListEntry(Tile->GetListEntry());
	ASSERT_TRUE(IsShown(Tile->DownloadButton));
	// Counting all actors, and not just doors, also catches a helper or preview actor spawned by
	// the press.
	const int32 Actors = Harness->FindActors<AActor>().Num();

	const ::FReply Pressed = Tile->Press();
	EXPECT_TRUE(Pressed.IsEventHandled());
	// The press is handled, but the reply carries no key for drag detection, so Slate will not
	// start a drag from it.
	EXPECT_FALSE(Pressed.GetDetectDragRequest().IsValid());
	EXPECT_TRUE(Tile->Release().IsEventHandled());
	TickFrame();
	EXPECT_EQ(Harness->FindActors<AActor>().Num(), Actors);
	EXPECT_EQ(Harness->FindActors<AWallPlaceableActor>().Num(), 0);
}

// Covers a whole drag: the press asks for drag detection, the detected drag spawns the model, and
// the end of the operation leaves it in the scene as a single undo step.
TEST_F(FCatalogTest, AModelDraggedIntoTheSceneFollowsTheToolbarAndLandsAsOneUndoStep)
{
	StoreBoxModel(TEXT("18"));
	UCatalogTestModelItem* Tile = MakeTestTile(ServiceRecord(18));
	ASSERT_NE(Tile, nullptr);
	Quiet();
	// The undo count is compared with this baseline, since the history need not be empty when a
	// test begins.
	const int32 Steps = Undo()->GetNumUndoSteps();

	const ::FReply Pressed = Tile->Press();
	EXPECT_TRUE(Pressed.IsEventHandled());
	UDragDropOperation* Operation = Tile->DetectDrag();
	ASSERT_NE(Operation, nullptr);
	// The record snaps to the floor, so a floor actor is expected rather than some other kind of
	// model.
	AFloorGLTFActor* Model = Cast<AFloorGLTFActor>(Tile->SpawnedActor);
	ASSERT_NE(Model, nullptr);
	EXPECT_EQ(Model->ModelId, TEXT("18"));
	EXPECT_TRUE(Model->ModelBounds.IsValid);
	// The spawned actor itself is announced as the drag target and withdrawn once the drag has
	// ended.
	EXPECT_EQ(Tile->DragOverTargets, TArray<TObjectPtr<AActor>>({Model}));
	EXPECT_EQ(Tile->DragInProgressCalls, TArray<bool>({true}));

	// A drag that no widget accepts ends as cancelled, so this broadcast stands for letting go
	// over the scene. It finishes the placement and does not remove the model.
	Operation->OnDragCancelled.Broadcast(Operation);
	Quiet();
	EXPECT_TRUE(Tile->DragOverTargets.IsEmpty());
	// The list records each call in order, so one true followed by one false means that the drag
	// began once and ended once.
	EXPECT_EQ(Tile->DragInProgressCalls, TArray<bool>({true, false}));
	EXPECT_EQ(Tile->SpawnedActor, nullptr);
	// The tile unbinds its handler when the drag ends; a second broadcast would otherwise finish
	// the same drag again.
	EXPECT_FALSE(Operation->OnDragCancelled.IsBound());
	ASSERT_EQ(Undo()->GetNumUndoSteps(), Steps + 1);
	// Undoing that one step must destroy the model, which shows that the spawn and the drop belong
	// to the same step.
	Controller()->Undo();
	TickFrame();
	EXPECT_FALSE(IsValid(Model));
}

TEST_F(FCatalogTest, AStoredModelThatDoesNotLoadIsDeletedAndTheDragGoesOnWithoutIt)
{
	const FString Path = UModelDownloadLibrary::GetModelFilePath(TEXT("19"));
	// Plain text under the model's path passes a check for existence but fails to load.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("not a model"), *Path));
	UCatalogTestModelItem* Tile = MakeTestTile(ServiceRecord(19));
	ASSERT_NE(Tile, nullptr);
	UDragDropOperation* Operation = Tile->DetectDrag();
	ASSERT_NE(Operation, nullptr);
	// The actor survives the failed load, so the drag has something to move, while the broken file
	// is deleted and no longer counts as downloaded.
	EXPECT_NE(Tile->SpawnedActor, nullptr);
	EXPECT_FALSE(IFileManager::Get().FileExists(*Path));
	Operation->OnDragCancelled.Broadcast(Operation);
}

// A backdrop is bound to the controller's view switch when its drag spawns it. The second half
// repeats the drag with another category to show that the category decides this.
TEST_F(FCatalogTest, ABackdropFollowsEveryLaterViewSwitch)
{
	StoreBoxModel(TEXT("20"));
	FModelItemData Record = ServiceRecord(20);
	Record.Category = TEXT("Backdrop");
	UCatalogTestModelItem* Tile = MakeTestTile(Record);
	ASSERT_NE(Tile, nullptr);
	UDragDropOperation* Operation = Tile->DetectDrag();
	ASSERT_NE(Operation, nullptr);
	ABaseGLTFActor* Backdrop = Tile->SpawnedActor;
	ASSERT_NE(Backdrop, nullptr);
	// Dynamic delegates are looked up by object and function name, so renaming the handler
	// requires changing this text too.
	EXPECT_TRUE(Controller()->OnPawnModeChanged.Contains(Backdrop, TEXT("HandlePawnModeChange")));
	Operation->OnDragCancelled.Broadcast(Operation);

	// Any other category is not bound.
	StoreBoxModel(TEXT("21"));
	UCatalogTestModelItem* Sofa = MakeTestTile(ServiceRecord(21));
	// The variable is reused; the first operation was already ended above, so the two drags do not
	// overlap.
	Operation = Sofa->DetectDrag();
	ASSERT_NE(Sofa->SpawnedActor, nullptr);
	EXPECT_FALSE(Controller()->OnPawnModeChanged.Contains(Sofa->SpawnedActor.Get(), TEXT("HandlePawnModeChange")));
	Operation->OnDragCancelled.Broadcast(Operation);
}

TEST_F(FCatalogTest, ANicheDraggedInThePlanViewOnlyWarns)
{
	StoreBoxModel(TEXT("22"));
	UCatalogTestModelItem* Tile = MakeTestTile(ServiceRecord(22, TEXT("niche")));
	ASSERT_NE(Tile, nullptr);
	// The refusal applies to the plan view, so the test first makes sure it starts there.
	ASSERT_EQ(Controller()->CurrentPawnMode, EPawnMode::TopDown);
	UDragDropOperation* Operation = Tile->DetectDrag();
	// The drag still yields an operation; it just carries no actor and announces no target.
	ASSERT_NE(Operation, nullptr);
	EXPECT_EQ(Tile->SpawnedActor, nullptr);
	EXPECT_TRUE(Tile->DragOverTargets.IsEmpty());
	Operation->OnDragCancelled.Broadcast(Operation);
}

// The press only arms bClickToPlace; the release then disarms it and creates the door, which stays
// in placing mode. No drag is involved, so no drag target may be announced.
TEST_F(FCatalogTest, InThePlanViewADoorTileIsPlacedByClick)
{
	StoreBoxModel(TEXT("3"));
	UCatalogTestModelItem* Tile = MakeTestTile(ServiceRecord(3, TEXT("door:double_door")));
	ASSERT_NE(Tile, nullptr);
	ASSERT_EQ(Controller()->CurrentPawnMode, EPawnMode::TopDown);

	const ::FReply Pressed = Tile->Press();
	EXPECT_TRUE(Pressed.IsEventHandled());
	EXPECT_FALSE(Pressed.GetDetectDragRequest().IsValid());
	EXPECT_TRUE(Tile->bClickToPlace);
	EXPECT_TRUE(Tile->Release().IsEventHandled());
	EXPECT_FALSE(Tile->bClickToPlace);
	ASSERT_NE(Tile->ActivePlaceableWidget, nullptr);
	EXPECT_TRUE(Tile->ActivePlaceableWidget->bIsPlacing);
	AWallPlaceableActor* Door = Tile->ActivePlaceableWidget->PlaceableActor;
	ASSERT_NE(Door, nullptr);
	EXPECT_EQ(Door->PlaceableType, EPlaceableTypes::DoubleDoor);
	EXPECT_EQ(Door->ModelId, TEXT("3"));
	EXPECT_TRUE(Tile->DragOverTargets.IsEmpty());

	// A right release after a left press places nothing more.
	Tile->Press();
	// The left press arms the tile again, but a release of another button must not complete it.
	// The count stays at the one door placed above.
	Tile->Release(EKeys::RightMouseButton);
	EXPECT_EQ(Harness->FindActors<AWallPlaceableActor>().Num(), 1);
}

// The same kind of tile that is placed by click in the plan view has to be dragged in any other
// view. No wall is built here, so the release is bound to miss.
TEST_F(FCatalogTest, InTheSceneADoorIsDraggedAndDeletedWhenReleasedOffAWall)
{
	StoreBoxModel(TEXT("2"));
	// The view is switched before the press, because the press decides between click and drag by
	// the current mode.
	Controller()->SwitchTo3DMode();
	TickFrame();
	ASSERT_NE(Controller()->CurrentPawnMode, EPawnMode::TopDown);
	UCatalogTestModelItem* Tile = MakeTestTile(ServiceRecord(2, TEXT("door")));
	ASSERT_NE(Tile, nullptr);
	Quiet();
	const int32 Steps = Undo()->GetNumUndoSteps();

	const ::FReply Pressed = Tile->Press();
	EXPECT_TRUE(Pressed.GetDetectDragRequest().IsValid());
	EXPECT_FALSE(Tile->bClickToPlace);
	UDragDropOperation* Operation = Tile->DetectDrag();
	ASSERT_NE(Operation, nullptr);
	ASSERT_NE(Tile->ActivePlaceableWidget, nullptr);
	AWallPlaceableActor* Door = Tile->ActivePlaceableWidget->PlaceableActor;
	ASSERT_NE(Door, nullptr);
	EXPECT_EQ(Door->PlaceableType, EPlaceableTypes::InDoor);
	EXPECT_EQ(Tile->DragOverTargets, TArray<TObjectPtr<AActor>>({Door}));
	// A wall placeable is held through its widget; SpawnedActor stays empty and must not be used
	// to find the door.
	EXPECT_EQ(Tile->SpawnedActor, nullptr);

	Operation->OnDragCancelled.Broadcast(Operation);
	Quiet();
	EXPECT_FALSE(IsValid(Door));
	EXPECT_EQ(Harness->FindActors<AWallPlaceableActor>().Num(), 0);
	EXPECT_EQ(Tile->ActivePlaceableWidget, nullptr);
	EXPECT_TRUE(Tile->DragOverTargets.IsEmpty());
	// The bound is loose on purpose: the discarded door may leave one undo step or none, but not
	// more.
	EXPECT_LE(Undo()->GetNumUndoSteps(), Steps + 1);
}

// A material tile spawns no actor. It hands itself over as the payload, and the drop target takes
// the material from there.
TEST_F(FCatalogTest, AMaterialTileDragsItselfWithItsThumbnailOnceDownloaded)
{
	UCatalogTestModelMaterial* Tile = CreateWidget<UCatalogTestModelMaterial>(Controller());
	ASSERT_NE(Tile, nullptr);
	Keep.Emplace(Tile);
	// The tile is made from its native class without a layout, so the class of the drag picture
	// has to be set by hand.
	Tile->DragDropVisualClass = LoadClass<UGUIDragDropVisual>(nullptr, TEXT("/Game/UI/Panels/Catalog/WBP_GUIDragDropVisual.WBP_GUIDragDropVisual_C"));
	ASSERT_NE(Tile->DragDropVisualClass.Get(), nullptr);
	UModelListEntry* Entry = MakeEntry(ServiceRecord(33));
	Tile->SetModelListEntry(Entry);
	EXPECT_FALSE(Tile->Press(EKeys::RightMouseButton).IsEventHandled());
	// The left press is handled even though nothing is downloaded; the check for the stored files
	// comes later, when a drag is detected.
	EXPECT_TRUE(Tile->Press(EKeys::LeftMouseButton).IsEventHandled());

	// Not downloaded: no drag.
	EXPECT_EQ(Tile->DetectDrag(), nullptr);
	EXPECT_EQ(Tile->DragsBegun, 0);

	StoreBoxModel(TEXT("33"));
	// The entry is not set again, so the tile must look in the store at each drag instead of
	// remembering the earlier result.
	UDragDropOperation* Operation = Tile->DetectDrag();
	ASSERT_NE(Operation, nullptr);
	EXPECT_EQ(Operation->Payload, Tile);
	EXPECT_EQ(Operation->Pivot, EDragPivot::CenterCenter);
	EXPECT_NE(Cast<UGUIDragDropVisual>(Operation->DefaultDragVisual), nullptr);
	EXPECT_EQ(Tile->DragsBegun, 1);
	Operation->OnDragCancelled.Broadcast(Operation);
	EXPECT_EQ(Tile->DragsEnded, 1);
	EXPECT_FALSE(Operation->OnDragCancelled.IsBound());
}
