#include "WallEditingTestFixture.h"

#include "Actors/WallPlaceableActor.h"
#include "Components/CanvasPanel.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIArchWall.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Misc/FileHelper.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelDownloadLibrary.h"

void FWallEditingTest::SetUp()
{
	// The plan is edited and drawn without the main toolbar over it.
	StartFloorPlanEditor(false);
	if (HasFatalFailure())
	{
		return;
	}

	FTestModel Window;
	Window.Parts = {{"Frame", {-50, -15, 0}, {50, 15, 120}, 0}};
	const std::vector<uint8_t> Bytes = BuildTestModelGlb(Window);
	TArray<uint8> Data;
	Data.Append(Bytes.data(), int32(Bytes.size()));
	const FString Path = UModelDownloadLibrary::GetModelFilePath(TEXT("12"));
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Data, *Path)) << FStringToUTF8(Path);
	TickFrame();
}

void FWallEditingTest::TearDown()
{
	StopFloorPlanEditor();
}

UGUIWall* FWallEditingTest::MakeWall(FVector2D Start, FVector2D End, float Thickness)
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
	Wall->SetAlignmentMode(EWallAlignmentMode::Center);
	Wall->SetWallThickness(Thickness);
	Wall->StartAtPosition(Start);
	Wall->SetWallPoints(Start, End);
	Wall->FinishWall();
	TickFrame();
	Quiet();
	return Wall;
}

UGUIArchWall* FWallEditingTest::MakeArch(FVector2D Start, FVector2D End, float CurveHeight, float Thickness)
{
	UClass* ArchClass = Controller()->ArchWallWidgetClass.Get();
	UGUIArchWall* Arch = ArchClass ? CreateWidget<UGUIArchWall>(Controller(), ArchClass) : nullptr;
	if (!Arch)
	{
		ADD_FAILURE() << "the arch widget is not made";
		return nullptr;
	}
	Canvas()->AddWidgetToCanvas(Arch);
	Arch->Init(Canvas());
	Arch->SetAlignmentMode(EWallAlignmentMode::Center);
	Arch->SetWallThickness(Thickness);
	Arch->StartAtPosition(Start);
	Arch->SetWallPoints(Start, End);
	Arch->FinishWall();
	Arch->SetCurveHeight(CurveHeight);
	TickFrame();
	Quiet();
	return Arch;
}

AWallPlaceableActor* FWallEditingTest::PlaceWindow(UGUIWallBase* Wall, float Position)
{
	AWallPlaceableActor* Opening = Cast<AWallPlaceableActor>(Controller()->SpawnWallPlaceable(EPlaceableTypes::Window, FString(), FTransform::Identity, FString(), true));
	if (!Opening || !Opening->GUIPlaceable || !Wall)
	{
		ADD_FAILURE() << "no window";
		return nullptr;
	}
	Opening->GUIPlaceable->AttachPreviewToWall(Wall, Position);
	Opening->GUIPlaceable->FinalizeWallPlacement();
	Opening->RegisterWithController();
	TickFrame();
	Quiet();
	return Opening;
}

FVector2D FWallEditingTest::ScreenFromPlan(FVector2D Plan) const
{
	const FGeometry& Geometry = Canvas()->GetCachedGeometry();
	const FVector2D Translation = Canvas()->GetPan() * Canvas()->GetZoom().X;
	return Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5 + Translation + Plan * Canvas()->GetZoom().X);
}

void FWallEditingTest::MoveTo(FVector2D Plan)
{
	App().MoveMouse(ScreenFromPlan(Plan));
	TickFrame();
}

void FWallEditingTest::ClickAt(FVector2D Plan, FKey Button)
{
	App().MoveMouse(ScreenFromPlan(Plan));
	App().PressMouseButton(Button);
	App().ReleaseMouseButton(Button);
	TickFrame();
}

void FWallEditingTest::DragFromTo(FVector2D From, FVector2D To)
{
	MoveTo(From);
	App().PressMouseButton(EKeys::LeftMouseButton);
	TickFrame();
	constexpr int32 Steps = 8;
	for (int32 Step = 1; Step <= Steps; ++Step)
	{
		MoveTo(From + (To - From) * (double(Step) / Steps));
	}
	App().ReleaseMouseButton(EKeys::LeftMouseButton);
	TickFrame();
}

TArray<UGUIWallBase*> FWallEditingTest::PlacedWalls() const
{
	TArray<UGUIWallBase*> Walls;
	if (Canvas() && Canvas()->DrawingCanvas)
	{
		for (int32 Index = 0; Index < Canvas()->DrawingCanvas->GetChildrenCount(); ++Index)
		{
			UGUIWallBase* Wall = Cast<UGUIWallBase>(Canvas()->DrawingCanvas->GetChildAt(Index));
			if (Wall && Wall->bIsFinished)
			{
				Walls.Add(Wall);
			}
		}
	}
	return Walls;
}
