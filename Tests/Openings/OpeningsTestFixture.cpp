/*
 * Starts the floor plan editor, stores three box models and gives the tests short ways to make
 * walls and openings on them. SetUp stores the models before a test body runs, so the ids are
 * there when an opening is spawned. The helpers return null on failure, and callers have to check
 * for it.
 */
#include "OpeningsTestFixture.h"

#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "ModelsTestGlb.h"

void FOpeningsTest::SetUp()
{
	StartFloorPlanEditor(true);
	// A fatal failure inside the start call leaves that call but not this function, so it has to
	// be asked for here.
	if (HasFatalFailure())
	{
		return;
	}

	FTestModel Door;
	Door.Parts = {{"Leaf", {-60, -10, 0}, {60, 10, 200}, 0}};
	StoreModel(TEXT("2"), Door);
	FTestModel DoubleDoor;
	DoubleDoor.Parts = {{"Leaves", {-80, -10, 0}, {80, 10, 210}, 0}};
	StoreModel(TEXT("3"), DoubleDoor);
	FTestModel Window;
	Window.Parts = {{"Frame", {-50, -15, 0}, {50, 15, 120}, 0}};
	StoreModel(TEXT("12"), Window);
	TickFrame();
}

void FOpeningsTest::TearDown()
{
	// Strong references are dropped first, so that they do not hold objects alive while the editor
	// shuts down.
	Keep.Empty();
	StopFloorPlanEditor();
}

void FOpeningsTest::StoreModel(const FString& Id, const FTestModel& Model)
{
	StoreModelFile(Id, BuildTestModelGlb(Model));
}

UGUIWall* FOpeningsTest::MakeWall(FVector2D Start, FVector2D End, float Thickness)
{
	UGUIWall* Wall = AddFinishedWall<UGUIWall>(Controller()->WallWidgetClass.Get(), "wall", Start, End, Thickness, {});
	if (!Wall)
	{
		return nullptr;
	}
	TickFrame();
	Quiet();
	return Wall;
}

AWallPlaceableActor* FOpeningsTest::SpawnOpening(EPlaceableTypes Type)
{
	AWallPlaceableActor* Opening = SpawnOpeningFromData(Type);
	if (!Opening || !Opening->GUIPlaceable)
	{
		// Marks the test as failed without ending it.
		ADD_FAILURE() << "no opening of kind " << int32(Type);
		return nullptr;
	}
	return Opening;
}

AWallPlaceableActor* FOpeningsTest::PlaceOpening(EPlaceableTypes Type, UGUIWall* Wall, float Position)
{
	AWallPlaceableActor* Opening = SpawnOpening(Type);
	if (!Opening || !Wall)
	{
		return nullptr;
	}
	PutOnWall(Opening, Wall, Position);
	return Opening;
}
