/*
 * Runs the plan editor around each test and makes elements in two ways. MakeBeam goes through the
 * controller and returns a finished element with its actor, while MakeWidget stops after Init so
 * that a test can carry out the creation. Both record a failure and return null when nothing is
 * made, so callers check the pointer.
 */
#include "BeamsTestFixture.h"

#include "Actors/BeamDynamic.h"
#include "GUI/Drawings/GUIBeam.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "Managers/UndoRedo/UndoRedoManager.h"

void FBeamsTest::SetUp()
{
	// Beams are drawn and edited on the plan without the main toolbar over it.
	StartFloorPlanEditor(false);
	// A fatal assertion leaves only the function it is in, so SetUp has to ask before it ticks an
	// editor that did not start.
	if (HasFatalFailure())
	{
		return;
	}
	TickFrame();
}

void FBeamsTest::TearDown()
{
	StopFloorPlanEditor();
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
	// Places the element exactly at Center, without a turn, and keeps the elevation it already
	// has.
	Beam->GUIBeam->UpdateFromActorTransform(FVector(Center.X, Center.Y, Beam->GUIBeam->Elevation), FRotator::ZeroRotator);
	Beam->GUIBeam->UpdateDynamicBeam();
	Quiet();
	return Beam;
}
