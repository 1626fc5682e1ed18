// Measuring lines on the controller's canvas, drawn and dragged with the pointer: the minimum length, the axis
// snap, the readable label, the end drags as undo steps, the saved record and what deleting leaves in the registry.
#include "Actors/SaveData/ActorSaveData.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/SizeBox.h"
#include "GUI/Base/GUITool.h"
#include "GUI/Drawings/GUIAxisLine.h"
#include "GUI/Drawings/GUIBaseHandle.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIMeasurement.h"
#include "GUI/Drawings/GUIMeasurementTool.h"
#include "GUI/Drawings/MeasurementSaveData.h"
#include "Components/CanvasPanel.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "WallTestFixture.h"

namespace
{
// The _C ending names the class generated from the widget Blueprint, which is what LoadClass
// needs, not the asset itself.
const TCHAR* LineLayout = TEXT("/Game/UI/Drawings/WBP_GUIMeasurementTool.WBP_GUIMeasurementTool_C");

// Adds choosing the tool, drawing, loading and dragging measuring lines to the wall fixture.
// Handles and buttons are found by where they were last laid out on screen, so a frame has to pass
// between changing a line and grabbing a part of it.
class FMeasurementToolTest : public FWallTest
{
protected:
	UClass* LineClass() const { return LoadClass<UUserWidget>(nullptr, LineLayout); }

	/** The measuring-line button chosen as a click on it would choose it. */
	UGUITool* SelectMeasurementTool()
	{
		UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Base/WBP_GUITool.WBP_GUITool_C"));
		UGUITool* Tool = Layout ? CreateWidget<UGUITool>(Controller(), Layout) : nullptr;
		if (!Tool)
		{
			ADD_FAILURE() << "the tool button is not made";
			return nullptr;
		}
		Tool->ToolType = EDrawingTools::Measurement;
		Tool->AssociatedClass = LineClass();
		// The button is put into no panel here, so Keep holds on to it while the canvas works with
		// it.
		Keep.Emplace(Tool);
		Tool->SetSelected(true);
		Canvas()->OnToolSelected(Tool);
		TickFrame();
		return Tool;
	}

	TArray<UGUIMeasurementTool*> LinesOnCanvas() const
	{
		TArray<UGUIMeasurementTool*> Lines;
		for (int32 Index = 0; Index < Canvas()->DrawingCanvas->GetChildrenCount(); ++Index)
		{
			if (UGUIMeasurementTool* Line = Cast<UGUIMeasurementTool>(Canvas()->DrawingCanvas->GetChildAt(Index)))
			{
				Lines.Add(Line);
			}
		}
		return Lines;
	}

	/** The line drawn with the tool: a click at From, the pointer to To, a click there. */
	UGUIMeasurementTool* DrawLine(FVector2D From, FVector2D To)
	{
		if (!SelectMeasurementTool())
		{
			return nullptr;
		}
		// The count before the click tells a line made by this click from lines that were already
		// on the canvas.
		const int32 Before = LinesOnCanvas().Num();
		ClickAt(From);
		TArray<UGUIMeasurementTool*> Lines = LinesOnCanvas();
		if (Lines.Num() != Before + 1)
		{
			ADD_FAILURE() << "the first click makes no measuring line";
			return nullptr;
		}
		// The widgets come in child order and the count has just grown by one, so the last is the
		// line the click made.
		UGUIMeasurementTool* Line = Lines.Last();
		MoveTo(To);
		ClickAt(To);
		return Line;
	}

	/** A line as project loading makes one: from the layout, on the canvas, set up, then given its record. */
	UGUIMeasurementTool* LoadLine(const FMeasurementSaveData& Record)
	{
		UGUIMeasurementTool* Line = CreateWidget<UGUIMeasurementTool>(Controller(), LineClass());
		if (!Line)
		{
			ADD_FAILURE() << "the measuring line is not made";
			return nullptr;
		}
		Canvas()->AddWidgetToCanvas(Line);
		Line->Init(Canvas(), Controller());
		Line->ApplySaveData(FInstancedStruct::Make(Record));
		TickFrame();
		return Line;
	}

	FVector2D ScreenCentreOf(const UWidget* Widget) const
	{
		// The cached geometry comes from the last layout. If the widget has moved since then
		// without a frame in between, this gives its old place.
		const FGeometry& Geometry = Widget->GetCachedGeometry();
		return Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5);
	}

	/** Drags a handle with the left button to a plan point and lets go there. */
	void DragHandle(UGUIBaseHandle* Handle, FVector2D ToPlan)
	{
		// The handle is found by its place on screen and the target is given on the plan, so the
		// two ends of the drag are converted differently. The short move of 12 in between gives
		// the drag a first step with the button down before the jump to the target.
		const FVector2D From = ScreenCentreOf(Handle);
		App().MoveMouse(From);
		App().PressMouseButton(EKeys::LeftMouseButton);
		TickFrame();
		App().MoveMouse(From + FVector2D(0, 12));
		TickFrame();
		App().MoveMouse(ScreenFromPlan(ToPlan));
		TickFrame();
		App().ReleaseMouseButton(EKeys::LeftMouseButton);
		TickFrame();
	}

	// The last test on Object matters: for an unknown id and a null object both sides of the
	// comparison would be null, and the pair would pass as registered.
	bool IsRegistered(const FString& Id, const UObject* Object) const { return Controller()->FindActorById(Id).GetObject() == Object && Object; }
};

void ExpectNear(const FVector2D& Actual, const FVector2D& Expected, const FString& What)
{
	EXPECT_NEAR(Actual.X, Expected.X, 1e-3) << FStringToUTF8(What);
	EXPECT_NEAR(Actual.Y, Expected.Y, 1e-3) << FStringToUTF8(What);
}

// Accepts exactly 32 upper-case hexadecimal digits. Lower case, hyphens or braces fail, and so
// does an empty id.
bool IsSavedId(const FString& Id)
{
	if (Id.Len() != 32)
	{
		return false;
	}
	for (TCHAR Character : Id)
	{
		if (!((Character >= '0' && Character <= '9') || (Character >= 'A' && Character <= 'F')))
		{
			return false;
		}
	}
	return true;
}
} // namespace

TEST_F(FMeasurementToolTest, ALineDrawnWithTheToolIsAtLeastTwentyLongAndJoinsTheRegistryOutsideTheUndoHistory)
{
	const int32 Steps = Undo()->GetUndoStack().Num();
	// The pointer stops 5 from the start, below the minimum of 20, so the end is pushed on in the
	// same direction to (20, 0). The size box and the label must both show the corrected length,
	// not the 5 that was drawn.
	UGUIMeasurementTool* Line = DrawLine(FVector2D(0, 0), FVector2D(5, 0));
	ASSERT_NE(Line, nullptr);
	ExpectNear(Line->StartPosition, FVector2D(0, 0), TEXT("start"));
	ExpectNear(Line->EndPosition, FVector2D(20, 0), TEXT("the end is pushed out to the minimum"));
	EXPECT_FLOAT_EQ(Line->Length, 20.0f);
	ASSERT_NE(Line->MainSizeBox, nullptr);
	EXPECT_FLOAT_EQ(Line->MainSizeBox->WidthOverride, 20.0f);
	EXPECT_FLOAT_EQ(Line->Measurement->Measurement, 20.0f);

	// With this visibility the line itself lets the pointer through to the plan, while its
	// children, such as the handles, can still be hit.
	EXPECT_EQ(Line->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None) << "finishing ends the tool";
	EXPECT_EQ(Canvas()->CurrentlySelectedTool, nullptr);
	EXPECT_FALSE(Canvas()->PointerMoveList.IsBound());
	EXPECT_TRUE(IsSavedId(Line->InstanceUniqueId)) << FStringToUTF8(Line->InstanceUniqueId);
	EXPECT_TRUE(IsRegistered(Line->InstanceUniqueId, Line));
	EXPECT_FALSE(Line->ShouldRegisterForUndo());
	EXPECT_EQ(Line->GetSaveableActorType(), ESaveableActorType::MeasurementTool);
	Quiet();
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps) << "making a measuring line is no undo step";
}

TEST_F(FMeasurementToolTest, TheEndSnapsToTheStartsAxesWithinTheSnapDistance)
{
	ASSERT_NE(SelectMeasurementTool(), nullptr);
	// The first point aligns with the plan's axes through the origin.
	ClickAt(FVector2D(4, 200));
	ASSERT_EQ(LinesOnCanvas().Num(), 1);
	UGUIMeasurementTool* Line = LinesOnCanvas()[0];
	// The x of 4 is within the snap distance of the vertical axis and becomes 0. The y of 200 is
	// far from the horizontal one and stays.
	ExpectNear(Line->StartPosition, FVector2D(0, 200), TEXT("the start on the vertical through the origin"));

	struct FCase
	{
		FVector2D Pointer;
		FVector2D End;
		bool bAxisShown;
	};
	const float Distance = Canvas()->GetSnapThreshold();
	ASSERT_FLOAT_EQ(Distance, 15.0f);
	// The start is (0, 200). Pointers at y = 210 and y = 186 are 10 and 14 from its horizontal and
	// snap to 200, while y = 215 is exactly 15 away and does not, so the distance itself is
	// already out of reach. An x of -10 snaps to the start's vertical in the same way.
	const FCase Cases[] = {
		{FVector2D(150, 210), FVector2D(150, 200), true},
		{FVector2D(150, 186), FVector2D(150, 200), true},
		{FVector2D(150, 215), FVector2D(150, 215), false},
		{FVector2D(-10, 300), FVector2D(0, 300), true},
		{FVector2D(80, 260), FVector2D(80, 260), false},
	};
	// One unfinished line is moved through the rows, so the order counts: a row without a snap
	// that follows one with a snap also checks that the guide is hidden again.
	for (const FCase& Case : Cases)
	{
		MoveTo(Case.Pointer);
		ExpectNear(Line->EndPosition, Case.End, TEXT("pointer at ") + Case.Pointer.ToString());
		EXPECT_EQ(Canvas()->AxisLine->IsVisible(), Case.bAxisShown) << FStringToUTF8(Case.Pointer.ToString());
	}
	ClickAt(FVector2D(80, 260));
	EXPECT_FALSE(Canvas()->AxisLine->IsVisible()) << "finishing hides the guide";

	// The end is 14 off the horizontal through the start, just inside the snap distance of 15.
	UGUIMeasurementTool* FromOrigin = DrawLine(FVector2D(0, 0), FVector2D(150, 14));
	ASSERT_NE(FromOrigin, nullptr);
	ExpectNear(FromOrigin->EndPosition, FVector2D(150, 0), TEXT("the end of a line from the origin snaps onto y = 0"));
}

TEST_F(FMeasurementToolTest, TheLabelTurnsOverSoThatItNeverReadsUpsideDown)
{
	struct FCase
	{
		FVector2D End;
		float Angle;
		bool bFlipped;
	};
	// Plan y grows downwards on screen, so an end at (0, 100) lies at 90 degrees and one at (0,
	// -100) at -90. The label turns over at 90 but not at -90: 90 + 180 is the same direction as
	// -90, so a vertical line reads the same way whichever end was drawn first. For the last row,
	// -135 + 180 = 45 is upright.
	const FCase Cases[] = {
		{FVector2D(-100, 0), 180.0f, true},
		{FVector2D(0, 100), 90.0f, true},
		{FVector2D(0, -100), -90.0f, false},
		{FVector2D(100, 0), 0.0f, false},
		{FVector2D(-100, -100), -135.0f, true},
	};
	for (const FCase& Case : Cases)
	{
		const std::string Row = FStringToUTF8(Case.End.ToString());
		UGUIMeasurementTool* Line = DrawLine(FVector2D(0, 0), Case.End);
		ASSERT_NE(Line, nullptr) << Row;
		EXPECT_NEAR(Line->Angle, Case.Angle, 1e-3) << Row;
		EXPECT_NEAR(Line->GetRenderTransformAngle(), Case.Angle, 1e-3) << Row << ": the bar lies along the line";
		EXPECT_EQ(Line->Measurement->bFlipText, Case.bFlipped) << Row;
		EXPECT_FLOAT_EQ(Line->Measurement->MeasurementText->GetRenderTransformAngle(), Case.bFlipped ? 180.0f : 0.0f) << Row;
		// The next row is drawn from the same origin, where this line's handle would otherwise lie
		// under the pointer.
		Line->DestroyObject();
	}
}

TEST_F(FMeasurementToolTest, LinesThatNeverMeasuredLeaveNothingBehind)
{
	const int32 Registered = Controller()->GetRegisteredActors().Num();
	// A second click without any movement.
	ASSERT_NE(SelectMeasurementTool(), nullptr);
	// The pointer is brought to the point before the first click, so that the click itself adds no
	// travel that could count as measuring.
	App().MoveMouse(ScreenFromPlan(FVector2D(50, 50)));
	TickFrame();
	ClickAt(FVector2D(50, 50));
	ASSERT_EQ(LinesOnCanvas().Num(), 1);
	// The press and release are sent directly, so that no pointer move comes between the two
	// clicks.
	App().PressMouseButton(EKeys::LeftMouseButton);
	App().ReleaseMouseButton(EKeys::LeftMouseButton);
	TickFrame();
	EXPECT_TRUE(LinesOnCanvas().IsEmpty()) << "a line that was never measured is deleted";
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None);
	EXPECT_EQ(Controller()->GetRegisteredActors().Num(), Registered);

	// A right click while drawing.
	ASSERT_NE(SelectMeasurementTool(), nullptr);
	ClickAt(FVector2D(50, 50));
	MoveTo(FVector2D(200, 90));
	ASSERT_EQ(LinesOnCanvas().Num(), 1);
	// This line has already been measured by the move, so it is the right button that removes it
	// and not a missing length. The canvas must also let go of the line's move and click handlers.
	ClickAt(FVector2D(200, 90), EKeys::RightMouseButton);
	EXPECT_TRUE(LinesOnCanvas().IsEmpty());
	EXPECT_FALSE(Canvas()->PointerMoveList.IsBound());
	EXPECT_FALSE(Canvas()->ClickList.IsBound());
	EXPECT_EQ(Controller()->GetRegisteredActors().Num(), Registered);
}

TEST_F(FMeasurementToolTest, DraggingAnEndKeepsTheMinimumAndIsOneUndoStep)
{
	UGUIMeasurementTool* Line = DrawLine(FVector2D(0, 0), FVector2D(100, 0));
	ASSERT_NE(Line, nullptr);
	// The handles are located through their cached geometry, so the finished line needs a frame to
	// be laid out before one can be grabbed.
	TickFrame();
	Quiet();
	const int32 Steps = Undo()->GetUndoStack().Num();

	// A start at 95 would leave a length of 5, so it is held at 100 - 20 = 80. The minimum is kept
	// by stopping the dragged end, not by pushing the other one away.
	DragHandle(Line->HandleStart, FVector2D(95, 0));
	ExpectNear(Line->StartPosition, FVector2D(80, 0), TEXT("the start stops 20 short of the end"));
	ExpectNear(Line->EndPosition, FVector2D(100, 0), TEXT("the end stays"));
	EXPECT_FLOAT_EQ(Line->Length, 20.0f);
	EXPECT_FALSE(Canvas()->PointerMoveList.IsBound()) << "the drag's handler goes with the drag";
	Quiet();
	ASSERT_EQ(Undo()->GetUndoStack().Num(), Steps + 1);

	Undo()->Undo();
	TickFrame();
	ExpectNear(Line->StartPosition, FVector2D(0, 0), TEXT("undone"));
	EXPECT_FLOAT_EQ(Line->Length, 100.0f);
	// The undo restores the ends on the same widget, which is still the object registered under
	// its id.
	EXPECT_TRUE(IsRegistered(Line->InstanceUniqueId, Line));

	// The end handle moves the end.
	TickFrame();
	// The y of 8 is within 15 of the start's horizontal and becomes 0, so the axis snap also works
	// while dragging a handle.
	DragHandle(Line->HandleEnd, FVector2D(160, 8));
	ExpectNear(Line->EndPosition, FVector2D(160, 0), TEXT("the end, snapped onto the start's horizontal"));
	ExpectNear(Line->StartPosition, FVector2D(0, 0), TEXT("the start stays"));
}

TEST_F(FMeasurementToolTest, ARecordRoundTripsWithItsIdAndAnotherIdMovesTheRegistration)
{
	// Neither end is near an axis: the start is 40 and 30 from those through the origin, and the
	// end is 160 and 60 from those through the start. Nothing snaps, so the saved numbers can be
	// compared with the drawn ones.
	UGUIMeasurementTool* Drawn = DrawLine(FVector2D(-40, 30), FVector2D(120, 90));
	ASSERT_NE(Drawn, nullptr);
	const FInstancedStruct Saved = Drawn->ToSaveData();
	const FMeasurementSaveData* Record = Saved.GetPtr<FMeasurementSaveData>();
	ASSERT_NE(Record, nullptr);
	EXPECT_EQ(Record->InstanceUniqueId, Drawn->InstanceUniqueId);
	ExpectNear(Record->StartPosition, FVector2D(-40, 30), TEXT("saved start"));
	ExpectNear(Record->EndPosition, FVector2D(120, 90), TEXT("saved end"));

	// The project is loaded again: the drawn line is gone and a loaded one takes its place.
	const FString Id = Drawn->InstanceUniqueId;
	// The id is copied before the line goes. Saved owns its record, so the Record pointer stays
	// usable afterwards. Destroying the line first also frees the id for the loaded one.
	Drawn->DestroyObject();
	UGUIMeasurementTool* Loaded = LoadLine(*Record);
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(Loaded->InstanceUniqueId, Id);
	EXPECT_TRUE(IsRegistered(Id, Loaded));
	ExpectNear(Loaded->StartPosition, FVector2D(-40, 30), TEXT("loaded start"));
	ExpectNear(Loaded->EndPosition, FVector2D(120, 90), TEXT("loaded end"));
	// From (-40, 30) to (120, 90) is 160 across and 60 down, a length of about 170.88. The loaded
	// line has to work it out from its ends.
	EXPECT_NEAR(Loaded->Length, FVector2D(160, 60).Size(), 1e-3);
	EXPECT_EQ(Loaded->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);

	// A copy of the record with just the id and the end changed, applied to a line that is already
	// registered. The line has to give up its old id as it takes the new one, or both would lead
	// to the same widget.
	FMeasurementSaveData Other = *Record;
	Other.InstanceUniqueId = TEXT("0123456789ABCDEF0123456789ABCDEF");
	Other.EndPosition = FVector2D(300, 30);
	Loaded->ApplySaveData(FInstancedStruct::Make(Other));
	EXPECT_EQ(Controller()->FindActorById(Id).GetObject(), nullptr) << "the old id is unregistered";
	EXPECT_TRUE(IsRegistered(Other.InstanceUniqueId, Loaded));
	ExpectNear(Loaded->EndPosition, FVector2D(300, 30), TEXT("re-applied end"));

	// A record of another kind changes nothing.
	Loaded->ApplySaveData(FInstancedStruct::Make(FActorSaveData()));
	// The id is compared with the one from the last accepted record, so a reset to an empty or
	// default id would show here.
	EXPECT_EQ(Loaded->InstanceUniqueId, Other.InstanceUniqueId);
}

TEST_F(FMeasurementToolTest, TheDeleteButtonRemovesTheLineFromThePlanAndTheRegistry)
{
	UGUIMeasurementTool* Line = DrawLine(FVector2D(-100, -60), FVector2D(100, -60));
	ASSERT_NE(Line, nullptr);
	const FString Id = Line->InstanceUniqueId;
	ASSERT_TRUE(IsRegistered(Id, Line));
	// The button is clicked where it lies on screen, so the line needs a frame to be laid out
	// first.
	TickFrame();
	ASSERT_NE(Line->DestroyButton, nullptr);
	App().ClickMouse(ScreenCentreOf(Line->DestroyButton));
	TickFrame();
	EXPECT_TRUE(LinesOnCanvas().IsEmpty());
	EXPECT_EQ(Controller()->FindActorById(Id).GetObject(), nullptr);
	// A lookup that finds no object could still hide a leftover entry, so the registry is also
	// asked for the key itself.
	EXPECT_FALSE(Controller()->GetRegisteredActors().Contains(Id)) << "the next save must not write it again";
}
