#include "BeamsTestFixture.h"

#include "Actors/BeamDynamic.h"
#include "Engine/GameViewportClient.h"
#include "GUI/Drawings/GUIBeam.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "Managers/UndoRedo/UndoRedoManager.h"

void FBeamsTest::SetUp()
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
	// Beams are drawn and edited on the plan without the main toolbar over it.
	ToolbarOff = MakeUnique<FScopedToolbarClass>();
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	ASSERT_NE(Controller(), nullptr);
	ASSERT_NE(Canvas(), nullptr);
	ASSERT_NE(Undo(), nullptr);
	TickFrame();
}

void FBeamsTest::TearDown()
{
	ToolbarOff.Reset();
	Harness.Reset();
	FSlateApplication::Shutdown();
}

void FBeamsTest::TickFrame(float Seconds)
{
	Harness->Tick(Seconds);
	FSlateApplication::Get().Tick();
}

AHVPlayerController* FBeamsTest::Controller() const
{
	return Cast<AHVPlayerController>(Harness->GetPlayerController());
}

UGUIDrawingField* FBeamsTest::Canvas() const
{
	return Controller() ? Controller()->DrawingField.Get() : nullptr;
}

UUndoRedoManager* FBeamsTest::Undo() const
{
	return Controller() ? Controller()->GetUndoRedoManager() : nullptr;
}

UGUIBeam* FBeamsTest::MakeWidget(EBeamType Type, FVector2D Pointer)
{
	UClass* BeamClass = Controller()->BeamWidgetClass.Get();
	UGUIBeam* Widget = BeamClass ? CreateWidget<UGUIBeam>(Controller(), BeamClass) : nullptr;
	if (!Widget)
	{
		ADD_FAILURE() << "the beam widget is not made";
		return nullptr;
	}
	Canvas()->AddWidgetToCanvas(Widget);
	Canvas()->MousePositionOnCanvas = Pointer;
	Widget->Init(Canvas(), Type);
	return Widget;
}

ABeamDynamic* FBeamsTest::MakeBeam(EBeamType Type, FVector2D Center, bool bRecordCreation)
{
	Canvas()->MousePositionOnCanvas = Center;
	ABeamDynamic* Beam = Cast<ABeamDynamic>(Controller()->SpawnBeam(Type, bRecordCreation));
	if (!Beam || !Beam->GUIBeam)
	{
		ADD_FAILURE() << "no beam of type " << int32(Type);
		return nullptr;
	}
	Beam->GUIBeam->UpdateFromActorTransform(FVector(Center.X, Center.Y, Beam->GUIBeam->Elevation), FRotator::ZeroRotator);
	Beam->GUIBeam->UpdateDynamicBeam();
	Quiet();
	return Beam;
}
