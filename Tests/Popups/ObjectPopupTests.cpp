/*
 * Runs the pop-ups for models, doors, stairs, lights and mixed groups inside a live editor and
 * checks what their buttons and the Delete key do to the world. Most tests store a small box
 * model, spawn an actor from it, select that actor and then click real buttons in the pop-up that
 * opens. The export and favourite tests instead build a bare pop-up by hand and call its handlers
 * directly, so no layout or service is needed. Results are read from the actor, the selection
 * manager, the undo stack or the stored model data, not only from the widget. Pop-ups go into the
 * fixture's Keep list, so they can still be examined after they have closed.
 */
#include "PopupsTestFixture.h"
#include "PopupsTestTypes.h"

#include "Actors/BaseLightActor.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/StairDynamic.h"
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Blueprint/UserWidget.h"
#include "EngineUtils.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Popups/Selections/GUISelection_GLTF.h"
#include "GUI/Popups/Selections/GUISelection_Group.h"
#include "GUI/Popups/Selections/GUISelection_Light.h"
#include "Managers/SelectionManager.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/ModelItemData.h"

namespace
{
// The top slab ends at height 75 and the leg fills the space from the floor to its underside at
// 70. The slab reaches 60 by 40 to each side of the origin, which leaves room to stand a vase on
// it away from the centre.
FTestModel MakeTable()
{
	FTestModel Table;
	Table.Parts = {{"Top", {-60, -40, 70}, {60, 40, 75}, 0}, {"Leg", {-5, -5, 0}, {5, 5, 70}, 0}};
	return Table;
}

// A box of 10 by 10 and 25 high whose bottom lies at height 0. Its spawn height is therefore also
// the height of its underside, which the grouping test uses to set an exact gap.
FTestModel MakeVase()
{
	FTestModel Vase;
	Vase.Parts = {{"Body", {-5, -5, 0}, {5, 5, 25}, 0}};
	return Vase;
}

// Walks the world anew on each call and includes subclasses of Class. Callers compare a count
// taken before an action with one taken after it, so actors that were already there do not matter.
int32 CountActors(UWorld* World, UClass* Class)
{
	int32 Count = 0;
	for (TActorIterator<AActor> It(World, Class); It; ++It)
	{
		++Count;
	}
	return Count;
}

// Creates the pop-up from its native class, without a Blueprint layout, so a test must assign each
// button that the handler under test touches. The pop-up is never added to the viewport; the entry
// in Keep is what protects it from garbage collection.
template <class T>
T* MakeOptionPopup(AHVPlayerController* Controller, TArray<TStrongObjectPtr<UObject>>& Keep)
{
	T* Popup = CreateWidget<T>(Controller, T::StaticClass());
	Keep.Emplace(Popup);
	return Popup;
}

// The button is not put into Keep here. Callers assign it at once to a pop-up that is kept.
UOptionButton* MakeButton(AHVPlayerController* Controller, bool bToggle)
{
	UOptionButton* Button = CreateWidget<UOptionButton>(Controller, UOptionButton::StaticClass());
	Button->bIsAutoSwitchState = bToggle;
	return Button;
}
} // namespace

// Opens the pop-up with the cutter flag already on, then follows the flag, the tooltip and the
// button text through one click.
TEST_F(FPopupsTest, ModelPopupShowsTheCutterStateInItsToolTipAndSwitchesIt)
{
	StoreModel(TEXT("chair-1"), MakeVase());
	AFloorGLTFActor* Model = SpawnModel(TEXT("chair-1"));
	ASSERT_NE(Model, nullptr);
	// Must be set before the selection, because the pop-up's first button state and tooltip are
	// checked before anything is clicked.
	Model->bIsDynamicCutter = true;
	UGUISelection_GLTF* Popup = SelectAs<UGUISelection_GLTF>(Model);
	ASSERT_NE(Popup, nullptr) << "a placed model shows the model pop-up";
	Keep.Emplace(Popup);
	const FString On = FText::FromStringTable(FName(TEXT("UI_Strings")), TEXT("ST_ENABLED_CUTTER")).ToString();
	const FString Off = FText::FromStringTable(FName(TEXT("UI_Strings")), TEXT("ST_DISABLED_NOT_CUTTER")).ToString();
	// If both keys gave the same text, the tooltip checks below could not tell the two states
	// apart.
	ASSERT_NE(On, Off);
	EXPECT_TRUE(Popup->CutSurfaceButton->bIsSelected);
	EXPECT_EQ(Popup->CutSurfaceButton->GetToolTipText().ToString(), On);
	EXPECT_EQ(Popup->ResetCutButton->GetVisibility(), ESlateVisibility::Collapsed) << "a model without cuts has nothing to reset";
	EXPECT_EQ(Popup->ResetPartsButton->GetVisibility(), ESlateVisibility::Collapsed);

	ClickOn(Popup->CutSurfaceButton);
	EXPECT_FALSE(Model->bIsDynamicCutter);
	EXPECT_EQ(Popup->CutSurfaceButton->GetToolTipText().ToString(), Off);
	EXPECT_EQ(Popup->CutSurfaceButton->GetButtonText().ToString(), Off);

	// The model was spawned without rotation, so a single quarter turn ends at yaw 90.
	ClickOn(Popup->RotateButton);
	EXPECT_NEAR(Model->GetActorRotation().Yaw, 90.0, 1e-3);
}

// Compares two kinds of copy. Both add one actor or selection change and one undo step, but the
// door's copy is left to its plan widget, while the model's copy becomes the selection and waits
// for a left click through a bound EndDrag.
TEST_F(FPopupsTest, DoorCopiedOnThePlanIsOnlyRegisteredWhileInTheThreeDViewTheCopyIsSelected)
{
	// The inner door's model.
	FTestModel DoorModel;
	DoorModel.Parts = {{"Leaf", {-60, -10, 0}, {60, 10, 200}, 0}};
	StoreModel(TEXT("2"), DoorModel);
	AWallDynamic* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	AWallPlaceableActor* Door = PlaceOpening(EPlaceableTypes::InDoor, Wall, 150.0f);
	ASSERT_NE(Door, nullptr);
	UGUISelection_GLTF* Popup = SelectAs<UGUISelection_GLTF>(Door);
	ASSERT_NE(Popup, nullptr);
	Keep.Emplace(Popup);
	// Both baselines are taken after the wall and door exist and the pop-up is open, so the steps
	// and actors of the setup are not counted as part of the copy.
	const int32 Steps = Undo()->GetUndoStack().Num();
	const int32 Doors = CountActors(Harness->GetWorld(), AWallPlaceableActor::StaticClass());

	Popup->OnCopyButtonClicked();
	TickFrame();
	EXPECT_EQ(CountActors(Harness->GetWorld(), AWallPlaceableActor::StaticClass()), Doors + 1);
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps + 1) << "the copy is registered as created";
	AWallPlaceableActor* Copy = nullptr;
	for (TActorIterator<AWallPlaceableActor> It(Harness->GetWorld()); It; ++It)
	{
		// Keeps the actor that is not the original door. If there is none, Copy stays null and the
		// assertion after the loop stops the test.
		Copy = *It != Door ? *It : Copy;
	}
	ASSERT_NE(Copy, nullptr);
	// Its plan widget places it; the pop-up neither drags it nor waits for a click to put it down.
	EXPECT_FALSE(Controller()->OnLeftMousePressed.Contains(Copy, TEXT("EndDrag")));

	StoreModel(TEXT("vase-1"), MakeVase());
	AFloorGLTFActor* Model = SpawnModel(TEXT("vase-1"), FVector(500, 500, 0));
	ASSERT_NE(Model, nullptr);
	UGUISelection_GLTF* ModelPopup = SelectAs<UGUISelection_GLTF>(Model);
	ASSERT_NE(ModelPopup, nullptr);
	Keep.Emplace(ModelPopup);
	// Counted afresh, since the door's copy has already added a step to the stack.
	const int32 ModelSteps = Undo()->GetUndoStack().Num();
	ModelPopup->OnCopyButtonClicked();
	TickFrame();
	UObject* Selected = Controller()->SelectionManager->SingleSelectedObject.GetObject();
	EXPECT_NE(Selected, Model);
	EXPECT_TRUE(Cast<AFloorGLTFActor>(Selected) != nullptr) << "a model's copy is selected and follows the pointer";
	EXPECT_EQ(Undo()->GetUndoStack().Num(), ModelSteps + 1);
	EXPECT_TRUE(Controller()->OnLeftMousePressed.Contains(Selected, TEXT("EndDrag"))) << "the next left click puts the copy down";
}

// The handler is called directly, and a second click arrives while the export is still running.
// Exports counts the exports that really started: 1 after the first call, 2 after a later one, and
// still 2 once the target is gone.
TEST_F(FPopupsTest, SecondExportClickWhileTheDialogIsOpenDoesNothing)
{
	StoreModel(TEXT("vase-2"), MakeVase());
	AFloorGLTFActor* Model = SpawnModel(TEXT("vase-2"));
	ASSERT_NE(Model, nullptr);
	UPopupsTestModelPopup* Popup = MakeOptionPopup<UPopupsTestModelPopup>(Controller(), Keep);
	Popup->ExportButton = MakeButton(Controller(), false);
	Popup->TargetGLTFActor = Model;

	Popup->OnExportButtonClicked();
	EXPECT_EQ(Popup->Exports, 1) << "the click made during the export was ignored";
	EXPECT_FALSE(Popup->ExportButton->bIsSelected) << "the busy mark goes when the export ends";
	Popup->OnExportButtonClicked();
	EXPECT_EQ(Popup->Exports, 2) << "a later click exports again";

	// Clearing the target while the button stays in place shows that the missing target alone
	// stops the export.
	Popup->TargetGLTFActor = nullptr;
	Popup->OnExportButtonClicked();
	EXPECT_EQ(Popup->Exports, 2) << "no target, no export";

	UPopupsTestStairPopup* StairPopup = MakeOptionPopup<UPopupsTestStairPopup>(Controller(), Keep);
	StairPopup->ExportButton = MakeButton(Controller(), false);
	StairPopup->TargetStair = Harness->GetWorld()->SpawnActor<AStairDynamic>();
	ASSERT_NE(StairPopup->TargetStair, nullptr);
	StairPopup->OnExportButtonClicked();
	EXPECT_EQ(StairPopup->Exports, 1) << "the stair's export is guarded the same way";
	EXPECT_FALSE(StairPopup->ExportButton->bIsSelected);
}

// Local and catalog items take different paths from the same button. A local id writes its stored
// data at once; a catalog id only sends a request, and its stored data changes when
// HandleFavoriteResult brings the answer.
TEST_F(FPopupsTest, LocalFavouriteChangesOnlyItsFileAndACatalogOneFollowsTheServiceAnswer)
{
	const FString LocalId = TEXT("LOCAL_0123456789ABCDEF0123456789ABCDEF");
	// Both items start as not favourite, so a true value read later must have been written by the
	// pop-up.
	for (const FString& Id : {LocalId, FString(TEXT("42"))})
	{
		StoreModel(Id, MakeVase());
		FModelItemData Data;
		Data.Id = Id;
		Data.Favorite = false;
		ASSERT_TRUE(UModelDownloadLibrary::SaveModelData(Data)) << TCHAR_TO_UTF8(*Id);
	}
	// Reads the stored data again on each call instead of asking the pop-up. The check inside is
	// an EXPECT because a fatal assertion cannot be used in a lambda that returns a value.
	auto StoredFavorite = [](const FString& Id)
	{
		FModelItemData Data;
		EXPECT_TRUE(UModelDownloadLibrary::LoadModelData(Id, Data));
		return Data.Favorite;
	};

	AFloorGLTFActor* Local = SpawnModel(LocalId);
	ASSERT_NE(Local, nullptr);
	UPopupsTestModelPopup* Popup = MakeOptionPopup<UPopupsTestModelPopup>(Controller(), Keep);
	Popup->FavoriteButton = MakeButton(Controller(), true);
	Popup->TargetGLTFActor = Local;
	// A real click would have switched the toggle before the handler ran. The handler is called
	// directly here, so the wanted state is set by hand first.
	Popup->FavoriteButton->SetSelected(true);
	Popup->OnFavoriteButtonClicked();
	EXPECT_TRUE(StoredFavorite(LocalId));
	EXPECT_TRUE(Popup->CatalogCalls.IsEmpty()) << "a local item asks no service";
	EXPECT_TRUE(Popup->IsLocalModelId(TEXT("local_abc"))) << "the prefix in any case";

	AFloorGLTFActor* Catalog = SpawnModel(TEXT("42"));
	ASSERT_NE(Catalog, nullptr);
	Popup->TargetGLTFActor = Catalog;
	Popup->FavoriteButton->SetSelected(true);
	Popup->OnFavoriteButtonClicked();
	// Fatal, because the next lines index the first call and would read past an empty array.
	ASSERT_EQ(Popup->CatalogCalls.Num(), 1);
	EXPECT_EQ(Popup->CatalogCalls[0].Key, TEXT("42"));
	EXPECT_TRUE(Popup->CatalogCalls[0].Value);
	EXPECT_FALSE(StoredFavorite(TEXT("42"))) << "nothing is stored before the service answers";

	Popup->HandleFavoriteResult(true, true, false);
	EXPECT_TRUE(Popup->FavoriteButton->bIsSelected);
	EXPECT_TRUE(StoredFavorite(TEXT("42"))) << "the stored item takes the service's answer";

	// Sets up the failure case: the button shows the state the user asked for, off, while the
	// stored value is still on. After the failed answer the button must be on again and the stored
	// value untouched.
	Popup->FavoriteButton->SetSelected(false);
	Popup->HandleFavoriteResult(false, false, true);
	EXPECT_TRUE(Popup->FavoriteButton->bIsSelected) << "a failed change flips the button back";
	EXPECT_TRUE(StoredFavorite(TEXT("42")));
}

// Checks the limit from both sides. With the table top at 75, the vase stands at 75, 76 and 77;
// the first two are grouped and the third is not. Each case tests the search itself and then the
// button that relies on it.
TEST_F(FPopupsTest, GroupButtonTakesWhatStandsWithinOneUnitOfTheTop)
{
	StoreModel(TEXT("table-1"), MakeTable());
	StoreModel(TEXT("vase-3"), MakeVase());
	struct FCase
	{
		double Gap;
		bool bGrouped;
	};
	const FCase Cases[] = {{0.0, true}, {1.0, true}, {2.0, false}};
	for (const FCase& Case : Cases)
	{
		// Starts each case with nothing selected, so the pop-up and the group found below belong
		// to this case.
		Controller()->HandleObjectSelection(TScriptInterface<IInteractable>());
		AFloorGLTFActor* Table = SpawnModel(TEXT("table-1"), FVector(0, 0, 0));
		ASSERT_NE(Table, nullptr);
		// Taken from the spawned actor's bounds rather than from the model's numbers, so the gap
		// is measured from the real top.
		const double Top = Table->GetComponentsBoundingBox(true).Max.Z;
		// At (20, 10) the vase covers 15 to 25 by 5 to 15, well inside the table top, so only the
		// height decides the result.
		AFloorGLTFActor* Vase = SpawnModel(TEXT("vase-3"), FVector(20, 10, Top + Case.Gap));
		ASSERT_NE(Vase, nullptr);
		UGUISelection_GLTF* Popup = SelectAs<UGUISelection_GLTF>(Table);
		ASSERT_NE(Popup, nullptr);
		Keep.Emplace(Popup);
		const TArray<AActor*> Found = UGUISelectionWidget::FindStackedObjects(Table);
		EXPECT_EQ(Found.Contains(Vase), Case.bGrouped) << "gap " << Case.Gap;
		ClickOn(Popup->GroupButton);
		ASelectionManager* Selection = Controller()->SelectionManager;
		if (Case.bGrouped)
		{
			EXPECT_EQ(Selection->MultiSelectedObjects.Num(), 2) << "gap " << Case.Gap;
			EXPECT_TRUE(Cast<UGUISelection_Group>(CurrentPopup()) != nullptr) << "the group pop-up shows";
		}
		else
		{
			EXPECT_EQ(Selection->SingleSelectedObject.GetObject(), Table) << "alone, the table stays selected";
		}
		// The selection is cleared before the actors are destroyed, so that it does not refer to
		// them. Both must go before the next round, which places another table at the same spot
		// and could otherwise find this round's vase.
		Controller()->HandleObjectSelection(TScriptInterface<IInteractable>());
		Table->Destroy();
		Vase->Destroy();
		TickFrame();
	}
}

// The tilt buttons follow the state of the target button. The point light shows that this holds
// even for a light that never gets a target, and the rect light shows it together with a real one.
TEST_F(FPopupsTest, LightTargetButtonShowsOnlyOnRectLightsAndHidesTheTiltButtons)
{
	ABaseLightActor* Point = SpawnLight(TEXT("Point"));
	ASSERT_NE(Point, nullptr);
	UGUISelection_Light* Popup = SelectAs<UGUISelection_Light>(Point);
	ASSERT_NE(Popup, nullptr);
	Keep.Emplace(Popup);
	EXPECT_EQ(Popup->TargetLightActor, Point);
	EXPECT_EQ(Popup->ToggleTargetActorButton->GetVisibility(), ESlateVisibility::Collapsed) << "a point light shows no target button";
	EXPECT_NE(Popup->RotationHoverWidget->GetVisibility(), ESlateVisibility::Collapsed);
	// Called directly, because the collapsed button cannot be clicked.
	Popup->OnToggleTargetActorButtonClicked();
	EXPECT_TRUE(Popup->ToggleTargetActorButton->bIsSelected);
	EXPECT_EQ(Popup->RotationHoverWidget->GetVisibility(), ESlateVisibility::Collapsed) << "although a point light has no target";
	EXPECT_FALSE(Point->HasTargetActor());

	ABaseLightActor* Rect = SpawnLight(TEXT("Rect"), FVector(300, 0, 200));
	ASSERT_NE(Rect, nullptr);
	ASSERT_TRUE(Rect->SupportsTargetActor());
	UGUISelection_Light* RectPopup = SelectAs<UGUISelection_Light>(Rect);
	ASSERT_NE(RectPopup, nullptr);
	Keep.Emplace(RectPopup);
	EXPECT_NE(RectPopup->ToggleTargetActorButton->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(RectPopup->ToggleTargetActorButton->bIsSelected, Rect->HasTargetActor());
	ClickOn(RectPopup->ToggleTargetActorButton);
	// Read after the click, whichever way it switched. The button and the tilt buttons only have
	// to agree with the light, so the test does not depend on whether a rect light starts with a
	// target.
	const bool bHasTarget = Rect->HasTargetActor();
	EXPECT_EQ(RectPopup->ToggleTargetActorButton->bIsSelected, bHasTarget);
	EXPECT_EQ(RectPopup->RotationHoverWidget->GetVisibility() == ESlateVisibility::Collapsed, bHasTarget);
}

// Covers three independent routes from the pop-up to the light: the tilt button, the colour
// handler and the visibility button.
TEST_F(FPopupsTest, LightPopupTiltsInTheLightsOwnFrameAndItsColourFollowsTheViewModel)
{
	ABaseLightActor* Spot = SpawnLight(TEXT("Spot"));
	ASSERT_NE(Spot, nullptr);
	// At yaw 90 the light points along the world's Y axis, which is also the world's pitch axis. A
	// tilt made in the world frame would then only roll the light, so the two frames give clearly
	// different results.
	Spot->SetActorRotation(FRotator(0, 90, 0));
	UGUISelection_Light* Popup = SelectAs<UGUISelection_Light>(Spot);
	ASSERT_NE(Popup, nullptr);
	Keep.Emplace(Popup);
	ClickOn(Popup->RotatePitchButton);
	// With the tilt on the right of the product it is applied first, in the light's own frame, and
	// the yaw after it. Swapping the factors would describe a tilt about the world axis.
	const FQuat Expected = FRotator(0, 90, 0).Quaternion() * FRotator(-45, 0, 0).Quaternion();
	EXPECT_TRUE(Spot->GetActorQuat().Equals(Expected, 1e-3)) << TCHAR_TO_UTF8(*Spot->GetActorRotation().ToString());

	const FLinearColor Red(1, 0, 0, 1);
	// Hands over the colour as a chosen one would arrive, without opening a picker.
	Popup->OnColorSelected(Red);
	EXPECT_TRUE(Spot->GetLightColor().Equals(Red, 0.01f)) << "the colour reaches the light through its view model";
	EXPECT_TRUE(Popup->LightColorButton->BackgroundColor.Equals(Red, 1e-4f));

	ClickOn(Popup->ToggleVisibilityButton);
	EXPECT_FALSE(Spot->LightComponentVisible()) << "the shine button switches the light off";
	ClickOn(Popup->ToggleVisibilityButton);
	EXPECT_TRUE(Spot->LightComponentVisible());
}

// Takes one group through its life: a loose multi-selection, a kept group, a quarter turn and
// deletion. The steps build on each other, so their order matters.
TEST_F(FPopupsTest, GroupPopupKeepsTheSelectionAsAGroupTurnsItAndDeletesItWithTheDeleteKey)
{
	StoreModel(TEXT("vase-4"), MakeVase());
	AFloorGLTFActor* First = SpawnModel(TEXT("vase-4"), FVector(0, 0, 0));
	AFloorGLTFActor* Second = SpawnModel(TEXT("vase-4"), FVector(100, 0, 0));
	ASSERT_TRUE(First && Second);
	ASelectionManager* Selection = Controller()->SelectionManager;
	Selection->CreateMultiSelection({TScriptInterface<IInteractable>(First), TScriptInterface<IInteractable>(Second)}, false);
	TickFrame();
	// The multi-selection is represented by one object in SingleSelectedObject. The pop-up is
	// requested for that object directly, without sending it through the selection again.
	UGUISelection_Group* Popup = Cast<UGUISelection_Group>(ShowPopupFor(Selection->SingleSelectedObject.GetObject()));
	ASSERT_NE(Popup, nullptr) << "a multi-selection shows the group pop-up";
	Keep.Emplace(Popup);
	ASSERT_NE(Popup->TargetGroupActor, nullptr);
	EXPECT_FALSE(Popup->GroupButton->bIsSelected) << "not a saved group yet";

	ClickOn(Popup->GroupButton);
	EXPECT_NE(Selection->FindGroupOf(First), nullptr) << "the button keeps the selection as a group";
	EXPECT_EQ(Selection->FindGroupOf(First), Selection->FindGroupOf(Second));
	EXPECT_NE(Popup->TargetGroupActor, nullptr);

	ClickOn(Popup->RotateButton);
	Quiet();
	// The absolute value accepts a quarter turn in either direction.
	EXPECT_NEAR(FMath::Abs(First->GetActorRotation().Yaw), 90.0, 1e-2) << "the members turn with the group";

	// Taken before the key press, because a raw pointer could not show afterwards that its actor
	// is gone.
	const TWeakObjectPtr<AFloorGLTFActor> WeakFirst = First;
	const TWeakObjectPtr<AFloorGLTFActor> WeakSecond = Second;
	PressKey(EKeys::Delete);
	Quiet();
	EXPECT_FALSE(WeakFirst.IsValid());
	EXPECT_FALSE(WeakSecond.IsValid());
	EXPECT_FALSE(Popup->IsInViewport());
}

// Repeats the same deletion for a model selected on the plan, in the 3D view and by a real click.
// Each round must leave no model, no pop-up and no listener, since the next one spawns its crate
// at the same place.
TEST_F(FPopupsTest, TheDeleteKeyDeletesTheSelectedModelAsOneUndoStepInBothViews)
{
	FTestModel Crate;
	Crate.Parts = {{"Body", {-50, -50, 0}, {50, 50, 80}, 0}};
	StoreModel(TEXT("crate-5"), Crate);
	struct FCase
	{
		const char* Name;
		bool b3D;
		/** Selected by a click on it in the view, else as the catalog selects a model it places. */
		bool bByClick;
	};
	const FCase Cases[] = {
		{"plan view, placed", false, false},
		{"3D view, placed", true, false},
		{"3D view, clicked", true, true},
	};
	AHVPlayerController* PC = Controller();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		if (Case.b3D)
		{
			PC->SwitchTo3DMode();
		}
		else
		{
			PC->SwitchTo2DMode();
		}
		TickFrame();
		// Straight ahead of the 3D camera as the 3D view opens: 30 degrees down from 150 above the floor.
		AFloorGLTFActor* Model = SpawnModel(TEXT("crate-5"), FVector(190.5, 0.0, 0.0));
		ASSERT_NE(Model, nullptr);
		// SpawnModel only puts the actor into the world, so its creation is registered here by
		// hand. This happens before the undo steps are counted and does not mix with the step of
		// the deletion.
		PC->RegisterActorCreated(Model->GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(Model));
		Quiet();
		if (Case.bByClick)
		{
			FVector2D Screen;
			// Aims at the middle of the crate, at 40 of its 80 height. That is 110 below the
			// camera, and 110 / tan(30°) is about 190.5, so the point lies on the camera's line of
			// sight.
			ASSERT_TRUE(PC->ProjectWorldLocationToScreen(FVector(190.5, 0.0, 40.0), Screen));
			ClickAt(Screen);
			Quiet();
		}
		else
		{
			PC->HandleObjectSelection(TScriptInterface<IInteractable>(Model));
			TickFrame();
		}
		UGUISelection_GLTF* Popup = Cast<UGUISelection_GLTF>(CurrentPopup());
		ASSERT_NE(Popup, nullptr) << "the model's pop-up is open";
		ASSERT_EQ(Popup->TargetGLTFActor, Model);
		EXPECT_TRUE(Popup->IsInViewport());
		// Counted as the last thing before the key, so the difference afterwards is the deletion
		// alone.
		const int32 Steps = Undo()->GetNumUndoSteps();

		const TWeakObjectPtr<AFloorGLTFActor> Weak = Model;
		PressKey(EKeys::Delete);
		Quiet();
		EXPECT_FALSE(Weak.IsValid()) << "the key deletes as the pop-up's delete button does";
		EXPECT_FALSE(Popup->IsInViewport());
		EXPECT_EQ(CurrentPopup(), nullptr);
		EXPECT_EQ(Undo()->GetNumUndoSteps(), Steps + 1);
		EXPECT_FALSE(PC->OnDeleteButtonPressed.IsBound()) << "the closed pop-up no longer hears the key";
	}
}
