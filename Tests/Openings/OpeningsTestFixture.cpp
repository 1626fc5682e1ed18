#include "OpeningsTestFixture.h"

#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Misc/FileHelper.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelDownloadLibrary.h"

void FOpeningsTest::SetUp()
{
	StartFloorPlanEditor(true);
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
	Keep.Empty();
	StopFloorPlanEditor();
}

void FOpeningsTest::StoreModel(const FString& Id, const FTestModel& Model)
{
	const std::vector<uint8_t> Bytes = BuildTestModelGlb(Model);
	TArray<uint8> Data;
	Data.Append(Bytes.data(), int32(Bytes.size()));
	const FString Path = UModelDownloadLibrary::GetModelFilePath(Id);
	ASSERT_FALSE(Path.IsEmpty()) << Id;
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Data, *Path)) << Path;
}

UGUIWall* FOpeningsTest::MakeWall(FVector2D Start, FVector2D End, float Thickness)
{
	UClass* WallClass = Controller()->WallWidgetClass.Get();
	UGUIWall* Wall = WallClass ? CreateWidget<UGUIWall>(Controller(), WallClass) : nullptr;
	if (!Wall)
	{
		ADD_FAILURE() << "the wall widget is not made";
		return nullptr;
	}
	Canvas()->AddWidgetToCanvas(Wall);
	Wall->Init(Canvas());
	Wall->SetWallThickness(Thickness);
	Wall->StartAtPosition(Start);
	Wall->SetWallPoints(Start, End);
	Wall->FinishWall();
	TickFrame();
	Quiet();
	return Wall;
}

AWallPlaceableActor* FOpeningsTest::SpawnOpening(EPlaceableTypes Type)
{
	AWallPlaceableActor* Opening = Cast<AWallPlaceableActor>(Controller()->SpawnWallPlaceable(Type, FString(), FTransform::Identity, FString(), true));
	if (!Opening || !Opening->GUIPlaceable)
	{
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
	Opening->GUIPlaceable->AttachPreviewToWall(Wall, Position);
	Opening->GUIPlaceable->FinalizeWallPlacement();
	Opening->RegisterWithController();
	TickFrame();
	Quiet();
	return Opening;
}
