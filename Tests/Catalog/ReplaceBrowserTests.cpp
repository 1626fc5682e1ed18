/*
 * Exercises the browser that swaps a placed object for another model. OnReplaceObject comes first:
 * it records the object's id, model and kind and asks the service for candidates. A click on a
 * candidate then puts a new actor in the old one's place, and restoring goes back to the recorded
 * model. The instance id survives every swap while the actor does not, so the tests look objects
 * up by id and do not rely on earlier pointers.
 */
#include "CatalogTestFixture.h"

#include "Actors/FloorGLTFActor.h"
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Blueprint/DragDropOperation.h"
#include "Components/TileView.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "GUI/Panels/Catalog/GUIModelBrowser_Replace.h"
#include "Managers/UndoRedo/UndoRedoManager.h"

// Adds builders for a browser, a placed model, a candidate and a wall. Those that can fail record
// a test failure and return null, so callers have to check the result before going on.
class FReplaceBrowserTest : public FCatalogTest
{
protected:
	UGUIModelBrowser_Replace* MakeBrowser()
	{
		UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Panels/Catalog/WBP_GUIModelBrowser_Replace.WBP_GUIModelBrowser_Replace_C"));
		UGUIModelBrowser_Replace* Browser = Layout ? CreateWidget<UGUIModelBrowser_Replace>(Controller(), Layout) : nullptr;
		// The list, search box and restore button come from the layout asset. A browser without
		// them would crash a test later, so it is refused here.
		if (!Browser || !Browser->ModelsTileView || !Browser->SearchBox || !Browser->RestoreButton)
		{
			ADD_FAILURE() << "the replacement browser's layout does not make its children";
			return nullptr;
		}
		Keep.Emplace(Browser);
		return Browser;
	}

	/** A model placed as a dragged tile places it, then moved; one undo step. */
	ABaseGLTFActor* PlaceModel(const FString& Id, const FVector& Location)
	{
		// The model is stored before the drag, since a tile without a stored model does not spawn
		// an actor.
		StoreBoxModel(Id);
		// The id must be numeric text: "13" becomes record 13, while text without digits would
		// become 0.
		UCatalogTestModelItem* Tile = MakeTestTile(ServiceRecord(FCString::Atoi(*Id)));
		UDragDropOperation* Operation = Tile ? Tile->DetectDrag() : nullptr;
		ABaseGLTFActor* Model = Tile ? Tile->SpawnedActor.Get() : nullptr;
		if (!Operation || !Model)
		{
			ADD_FAILURE() << "model " << FStringToUTF8(Id) << " is not placed";
			return nullptr;
		}
		// Ends the drag, which leaves the model in the scene; only then is it moved, so that the
		// drag cannot shift it again.
		Operation->OnDragCancelled.Broadcast(Operation);
		Model->SetActorLocation(Location);
		Quiet();
		return Model;
	}

	// Asks the controller anew on each call. The result is null when the id is unknown or belongs
	// to an actor that is not a model, such as a door.
	ABaseGLTFActor* Current(const FString& Id) const { return Cast<ABaseGLTFActor>(Controller()->FindActorById(Id).GetObject()); }

	// Ready to be clicked: the model is stored, because a click on a candidate without one does
	// nothing, and the entry is marked as a replacement, as the browser marks its own.
	UModelListEntry* Candidate(const FString& Id, const FString& SnapTo = TEXT("floor"))
	{
		StoreBoxModel(Id);
		UModelListEntry* Entry = MakeEntry(ServiceRecord(FCString::Atoi(*Id), SnapTo));
		Entry->bIsReplacing = true;
		return Entry;
	}

	UGUIWall* MakeWall(FVector2D Start, FVector2D End)
	{
		UClass* WallClass = Controller()->WallWidgetClass.Get();
		UGUIWall* Wall = WallClass ? CreateWidget<UGUIWall>(Controller(), WallClass) : nullptr;
		if (!Wall)
		{
			ADD_FAILURE() << "the wall widget is not made";
			return nullptr;
		}
		UGUIDrawingField* Canvas = Controller()->DrawingField;
		// The wall joins the canvas and is initialised with it before it gets a thickness and
		// points; FinishWall comes last and closes the drawing.
		Canvas->AddWidgetToCanvas(Wall);
		Wall->Init(Canvas);
		Wall->SetWallThickness(20.0f);
		Wall->StartAtPosition(Start);
		Wall->SetWallPoints(Start, End);
		Wall->FinishWall();
		TickFrame();
		Quiet();
		return Wall;
	}
};

TEST_F(FReplaceBrowserTest, OpeningListsOnlyCandidatesOfTheSameKind)
{
	ABaseGLTFActor* Sofa = PlaceModel(TEXT("13"), FVector(100, 50, 0));
	ASSERT_NE(Sofa, nullptr);
	const FString Id = Sofa->GetInstanceUniqueId();
	UGUIModelBrowser_Replace* Browser = MakeBrowser();
	ASSERT_NE(Browser, nullptr);
	// One candidate for each case: "floor" and empty text both count as floor objects, so 14 and
	// 15 remain, while the door, the wall object and the niche are dropped.
	const FString Reply = TEXT(R"({"meta":{"current_page":1,"last_page":1},"data":[
		{"id":"14","snapTo":"floor"},{"id":"2","snapTo":"door"},{"id":"15","snapTo":""},{"id":"16","snapTo":"wall"},{"id":"17","snapTo":"niche"}]})");
	// Scripted before the object is opened, because opening it sends the request.
	Script(TEXT("POST"), TEXT("/api/v1/catalog/replacements"), 200, Reply);

	EXPECT_TRUE(Browser->OnReplaceObject(Id));
	ASSERT_TRUE(WaitForIdle());
	TickFrame();
	EXPECT_EQ(Browser->ReplaceCachedModelId, TEXT("13"));
	EXPECT_EQ(Browser->ReplaceCachedModelType, ESelectableTypes::FloorPlaceable);
	const TArray<TSharedPtr<FJsonObject>> Sent = Received(TEXT("/api/v1/catalog/replacements"));
	ASSERT_EQ(Sent.Num(), 1);
	// The whole body is compared, so a renamed or reordered field fails too. It asks for the first
	// page of 20 with an empty search.
	EXPECT_EQ(Sent[0]->GetStringField(TEXT("body")), TEXT("{\"asset_id\":\"13\",\"per_page\":20,\"page\":1,\"search\":\"\"}"));
	TArray<FString> Shown;
	for (UObject* Item : Browser->ModelsTileView->GetListItems())
	{
		const UModelListEntry* Entry = Cast<UModelListEntry>(Item);
		ASSERT_TRUE(Entry && Entry->bIsReplacing);
		Shown.Add(Entry->ModelData.Id);
	}
	EXPECT_EQ(Shown, TArray<FString>({TEXT("14"), TEXT("15")}));

	// The same object again (in any case) keeps list and record; an unknown one, or none, is refused.
	EXPECT_FALSE(Browser->OnReplaceObject(Id.ToLower()));
	// Refusing the object that is already open leaves the two candidates listed, unlike the
	// refusals below.
	EXPECT_EQ(Browser->ModelsTileView->GetNumItems(), 2);
	EXPECT_FALSE(Browser->OnReplaceObject(TEXT("no-such-object")));
	EXPECT_FALSE(Browser->OnReplaceObject(FString()));
	// After an unknown or empty id the browser holds no object and no candidates, so a later click
	// has nothing to replace.
	EXPECT_TRUE(Browser->ReplaceInstanceUniqueID.IsEmpty());
	EXPECT_EQ(Browser->ModelsTileView->GetNumItems(), 0);
}

TEST_F(FReplaceBrowserTest, ReplacingTwiceThenRestoringIsOneUndoStepEach)
{
	ABaseGLTFActor* Original = PlaceModel(TEXT("13"), FVector(120, -40, 0));
	ASSERT_NE(Original, nullptr);
	const FString Id = Original->GetInstanceUniqueId();
	UGUIModelBrowser_Replace* Browser = MakeBrowser();
	ASSERT_TRUE(Browser->OnReplaceObject(Id));
	WaitForIdle();
	// Counted after the model is placed and the list has loaded, so only the swaps below add to
	// it.
	const int32 Steps = Undo()->GetNumUndoSteps();

	// A candidate not downloaded does nothing.
	UModelListEntry* Missing = MakeEntry(ServiceRecord(40));
	Browser->OnModelClicked(Missing);
	// Pointer equality is meant here: the very same actor must still stand, not a fresh one with
	// the same model.
	EXPECT_EQ(Current(Id), Original);

	Browser->OnModelClicked(Candidate(TEXT("14")));
	Quiet();
	ABaseGLTFActor* First = Current(Id);
	ASSERT_NE(First, nullptr);
	EXPECT_EQ(First->ModelId, TEXT("14"));
	EXPECT_TRUE(First->GetActorLocation().Equals(FVector(120, -40, 0), 0.5));
	// The replaced actor is destroyed, so from here on only the id leads to the object.
	EXPECT_FALSE(IsValid(Original));
	Browser->OnModelClicked(Candidate(TEXT("15")));
	Quiet();
	ASSERT_NE(Current(Id), nullptr);
	EXPECT_EQ(Current(Id)->ModelId, TEXT("15"));
	Browser->OnRestoreButtonClicked();
	Quiet();
	ASSERT_NE(Current(Id), nullptr);
	// Restoring returns to 13, the model present when the object was opened, and not to 14, the
	// one before the last swap.
	EXPECT_EQ(Current(Id)->ModelId, TEXT("13"));
	EXPECT_TRUE(Current(Id)->GetActorLocation().Equals(FVector(120, -40, 0), 0.5));
	// Two swaps and one restore make three steps. A spawn and a removal recorded apart would give
	// six.
	EXPECT_EQ(Undo()->GetNumUndoSteps(), Steps + 3);
	EXPECT_EQ(Harness->FindActors<AFloorGLTFActor>().Num(), 1);

	// The object went through 13, 14, 15 and 13 again, so undoing step by step shows 15, 14 and
	// 13. The actor count catches an undo that brings one back without removing the other.
	for (const TCHAR* Expected : {TEXT("15"), TEXT("14"), TEXT("13")})
	{
		Controller()->Undo();
		Quiet();
		ASSERT_NE(Current(Id), nullptr) << FStringToUTF8(Expected);
		EXPECT_EQ(Current(Id)->ModelId, FString(Expected));
		EXPECT_EQ(Harness->FindActors<AFloorGLTFActor>().Num(), 1) << FStringToUTF8(Expected);
	}
}

TEST_F(FReplaceBrowserTest, AWallAttachedObjectIsRestoredLikeAFloorObject)
{
	ABaseGLTFActor* Shelf = PlaceModel(TEXT("13"), FVector(0, 200, 120));
	ASSERT_NE(Shelf, nullptr);
	// The tile placed a floor object, so its kind is changed by hand. This has to happen before
	// the browser opens it and reads the kind.
	Shelf->SelectableType = ESelectableTypes::WallAttachable;
	const FString Id = Shelf->GetInstanceUniqueId();
	UGUIModelBrowser_Replace* Browser = MakeBrowser();
	ASSERT_TRUE(Browser->OnReplaceObject(Id));
	Browser->OnModelClicked(Candidate(TEXT("16"), TEXT("wall")));
	Quiet();
	ASSERT_NE(Current(Id), nullptr);
	EXPECT_EQ(Current(Id)->ModelId, TEXT("16"));
	Browser->OnRestoreButtonClicked();
	Quiet();
	ASSERT_NE(Current(Id), nullptr);
	EXPECT_EQ(Current(Id)->ModelId, TEXT("13"));
	// The height of 120 must survive as well; a restore that treated the object as standing on the
	// floor could lose it.
	EXPECT_TRUE(Current(Id)->GetActorLocation().Equals(FVector(0, 200, 120), 0.5));
}

TEST_F(FReplaceBrowserTest, AReplacedDoorKeepsItsWallPlaceAndId)
{
	StoreBoxModel(TEXT("2"));
	StoreBoxModel(TEXT("3"));
	// The wall is 600 long, and the door is attached at 300, well away from both ends.
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(600, 0));
	ASSERT_NE(Wall, nullptr);
	AWallPlaceableActor* Door = Cast<AWallPlaceableActor>(Controller()->SpawnWallPlaceable(EPlaceableTypes::InDoor, TEXT("2"), FTransform::Identity, FString(), true));
	ASSERT_TRUE(Door && Door->GUIPlaceable);
	// Attaching only previews the door on the wall; finalising makes the wall its owner, and
	// registering comes after that so the controller can find it by id.
	Door->GUIPlaceable->AttachPreviewToWall(Wall, 300.0f);
	Door->GUIPlaceable->FinalizeWallPlacement();
	Door->RegisterWithController();
	Quiet();
	ASSERT_NE(Door->OwnerWall, nullptr);
	const FString Id = Door->GetInstanceUniqueId();
	// The wall is remembered by its id, so the comparison does not depend on the wall remaining
	// the same actor.
	const FString WallId = Door->OwnerWall->GetInstanceUniqueId();
	const FVector Place = Door->GetActorLocation();

	UGUIModelBrowser_Replace* Browser = MakeBrowser();
	ASSERT_TRUE(Browser->OnReplaceObject(Id));
	EXPECT_EQ(Browser->ReplaceCachedModelType, ESelectableTypes::WallPlaceable);
	const int32 Steps = Undo()->GetNumUndoSteps();
	Browser->OnModelClicked(Candidate(TEXT("3"), TEXT("door:double_door")));
	Quiet();
	AWallPlaceableActor* Replaced = Cast<AWallPlaceableActor>(Controller()->FindActorById(Id).GetObject());
	ASSERT_NE(Replaced, nullptr);
	// A new actor has to answer to the old id; changing the existing door in place would fail
	// here.
	EXPECT_NE(Replaced, Door);
	EXPECT_EQ(Replaced->PlaceableType, EPlaceableTypes::DoubleDoor);
	EXPECT_EQ(Replaced->ModelId, TEXT("3"));
	ASSERT_NE(Replaced->OwnerWall, nullptr);
	EXPECT_EQ(Replaced->OwnerWall->GetInstanceUniqueId(), WallId);
	EXPECT_TRUE(Replaced->GetActorLocation().Equals(Place, 1.0)) << FStringToUTF8(Replaced->GetActorLocation().ToString());
	EXPECT_EQ(Harness->FindActors<AWallPlaceableActor>().Num(), 1);
	// Removing the old door and attaching the new one to the wall count as one step together.
	EXPECT_EQ(Undo()->GetNumUndoSteps(), Steps + 1);

	// Restore brings the door back from its record.
	Browser->OnRestoreButtonClicked();
	Quiet();
	AWallPlaceableActor* Restored = Cast<AWallPlaceableActor>(Controller()->FindActorById(Id).GetObject());
	ASSERT_NE(Restored, nullptr);
	// The variety returns along with the model: DoubleDoor goes back to InDoor, on the same wall
	// and under the same id.
	EXPECT_EQ(Restored->PlaceableType, EPlaceableTypes::InDoor);
	EXPECT_EQ(Restored->ModelId, TEXT("2"));
	ASSERT_NE(Restored->OwnerWall, nullptr);
	EXPECT_EQ(Restored->OwnerWall->GetInstanceUniqueId(), WallId);
	EXPECT_EQ(Harness->FindActors<AWallPlaceableActor>().Num(), 1);
}
