/*
 * Drives the pointer over the plan view and checks what the controller selects, drags, groups with
 * a marquee and broadcasts. Objects are spawned under screen points, so pointer and scene share
 * one set of coordinates. Each press or release is offered to the interface, passed to the
 * controller if it was not taken, and followed by one frame, so the checks after it see handled
 * input. Holding time is counted in frames of one detect period. Results are read from the
 * selection manager, the controller's state, the counters on the objects and the listener bound in
 * the fixture's set-up.
 */
#include "PlayerControllerTestFixture.h"

#include "Engine/GameViewportClient.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "InputCoreTypes.h"
#include "Managers/SelectionManager.h"
#include "Managers/TemporaryGroupActor.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "PlayerControllerTestTypes.h"
#include "SelectionTestTypes.h"

namespace
{
/** One drag-detect period: with frames of this length the timer runs once a frame. */
constexpr float DetectPeriod = 0.016f;

/**
 * The editing map's plan view with test objects on the floor and the pointer driven as the window drives it: the
 * interface sees a button first and the controller gets what the interface leaves.
 */
class FPointerSelectionTest : public FPlayerControllerTest
{
protected:
	void SetUp() override
	{
		// A fatal failure in the base only returns from the base's own function, so it has to be
		// asked for here before the controller is used.
		FPlayerControllerTest::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		Listener = NewObject<UControllerEventListener>();
		// A dynamic delegate holds its target weakly, so the bindings below would not keep the
		// listener alive through a garbage collection.
		Keep.Emplace(Listener);
		Controller()->OnLeftMousePressed.AddDynamic(Listener, &UControllerEventListener::HandleLeftPressed);
		Controller()->OnLeftMouseReleased.AddDynamic(Listener, &UControllerEventListener::HandleLeftReleased);
		Controller()->OnObjectSelected.AddDynamic(Listener, &UControllerEventListener::HandleSelected);
	}

	ASelectionManager* Selection() const { return Controller()->SelectionManager; }

	/** An object on the floor under the screen point. */
	ATestInteractable* SpawnAt(FVector2D Screen, ETestObjectKind Kind = ETestObjectKind::Model)
	{
		// Only X and Y of the ray's origin are used and its direction is ignored. That lands under
		// the pointer only while the view looks straight down with parallel rays, as a plan view
		// does.
		FVector Origin, Direction;
		EXPECT_TRUE(Controller()->DeprojectScreenPositionToWorld(Screen.X, Screen.Y, Origin, Direction));
		ATestInteractable* Object = Harness->GetWorld()->SpawnActor<ATestInteractable>(FVector(Origin.X, Origin.Y, 0.0), FRotator::ZeroRotator);
		Object->SetKind(Kind);
		return Object;
	}

	void PointAt(FVector2D Screen)
	{
		// The interface and the game viewport are each told the position. If only one were moved,
		// the two would disagree about where the button went down.
		App().MoveMouse(Screen);
		Harness->GetEngine()->GameViewport->SetMousePosition(Screen);
	}
	void Press(FVector2D Screen)
	{
		PointAt(Screen);
		// The return value tells whether the interface took the button. Passing it on regardless
		// would let a click on a widget reach the scene as well.
		if (!App().PressMouseButton(EKeys::LeftMouseButton))
		{
			Controller()->InputKey(EKeys::LeftMouseButton, IE_Pressed);
		}
		// The key is handled in the frame, so a check made right after Press already sees its
		// effect. This frame also counts towards the holding time.
		Tick();
	}
	void Release(FVector2D Screen)
	{
		PointAt(Screen);
		if (!App().ReleaseMouseButton(EKeys::LeftMouseButton))
		{
			Controller()->InputKey(EKeys::LeftMouseButton, IE_Released);
		}
		Tick();
	}
	void Click(FVector2D Screen)
	{
		Press(Screen);
		Release(Screen);
	}
	/** Frames of one drag-detect period each. */
	void Tick(int32 Frames = 1)
	{
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			TickFrame(DetectPeriod);
		}
	}
	// Asks the selection manager, not the controller's UnderMouseActor, so a test can compare the
	// two.
	UObject* Selected() const { return Selection()->SingleSelectedObject.GetObject(); }

	UControllerEventListener* Listener = nullptr;
};
} // namespace

TEST_F(FPointerSelectionTest, APressAndReleaseWithoutMotionSelectsAnUnselectedObjectHoweverLongItWasHeld)
{
	const FVector2D At(700, 300);
	ATestInteractable* Object = SpawnAt(At);
	// Held for no time, under the drag delay, past it and far past it.
	for (const int32 Frames : {0, 20, 40, 200})
	{
		SCOPED_TRACE(Frames);
		// The pass before left the object selected, and a press on a selected object can start a
		// drag. The list is emptied after this, so whatever the clearing reports is not counted.
		Selection()->SelectObject(nullptr);
		Listener->Selections.Reset();
		Press(At);
		EXPECT_EQ(Controller()->UnderMouseActor.GetObject(), Object);
		// Together with the frame inside Press, 20 makes 21 frames or 0.336 s and 40 makes 41
		// frames or 0.656 s, one on each side of the 0.5 s drag delay.
		Tick(Frames);
		Release(At);
		EXPECT_EQ(Selected(), Object);
		EXPECT_TRUE(Object->GetSelected());
		EXPECT_TRUE(Object->IsOutlined());
		EXPECT_EQ(Listener->Selections, TArray<TWeakObjectPtr<UObject>>({Object}));
		EXPECT_EQ(Object->DragStarts, 0) << "an unselected object never drags";
		EXPECT_FALSE(Controller()->bIsBoxSelecting) << "the press's marquee spans nothing and is dropped";
	}
}
TEST_F(FPointerSelectionTest, HoldingASelectedUnlockedObjectDragsItOnTheThirtySecondTickAndTheReleaseEndsTheDrag)
{
	const FVector2D At(400, 500);
	ATestInteractable* Object = SpawnAt(At);
	Click(At);
	ASSERT_EQ(Selected(), Object);

	Press(At);
	EXPECT_TRUE(Controller()->bIsDragPending);
	EXPECT_EQ(Controller()->CurrentMouseCursor, EMouseCursor::GrabHand);
	// One drag-detect call a frame, and no pointer motion at all.
	int32 Calls = 0;
	// The frame inside Press is not counted, so Calls is the number of frames after it, and 32 *
	// 0.016 = 0.512 s. The limit of 100 ends the loop if no drag ever starts.
	while (Object->DragStarts == 0 && Calls < 100)
	{
		Tick();
		++Calls;
	}
	EXPECT_EQ(Calls, 32) << "31 calls hold for 0.496 s, the 32nd reaches 0.5 s";
	EXPECT_EQ(Object->DragStarts, 1);
	EXPECT_TRUE(Controller()->bIsDraggingActor);
	EXPECT_EQ(Controller()->CurrentMouseCursor, EMouseCursor::GrabHandClosed);
	// Another 0.96 s is longer than the delay, so a detector still counting during the drag would
	// start a second one.
	Tick(60);
	EXPECT_EQ(Object->DragStarts, 1);

	Release(At);
	EXPECT_EQ(Object->DragEnds, 1);
	EXPECT_FALSE(Controller()->bIsDraggingActor);
	EXPECT_EQ(Controller()->CurrentMouseCursor, EMouseCursor::Default);
	EXPECT_EQ(Selected(), Object) << "the end of a drag keeps the selection";
	EXPECT_TRUE(Object->GetSelected());
}

TEST_F(FPointerSelectionTest, ALockedObjectNeverDragsAndItsReleaseIsAnOrdinaryClick)
{
	const FVector2D At(400, 500);
	ATestInteractable* Object = SpawnAt(At);
	Click(At);
	// Locked only after the click has selected it, so that the lock alone keeps the next press
	// from arming a drag.
	Object->LockObject(true);

	Press(At);
	EXPECT_FALSE(Controller()->bIsDragPending);
	Tick(120);
	EXPECT_EQ(Object->DragStarts, 0);
	Release(At);
	EXPECT_EQ(Object->DragEnds, 0);
	EXPECT_EQ(Selected(), nullptr) << "a click on the selected object deselects it";
	EXPECT_FALSE(Object->GetSelected());
}

TEST_F(FPointerSelectionTest, TenPixelsFromThePressIsAClickElevenAMarquee)
{
	const FVector2D At(600, 400);
	ATestInteractable* Object = SpawnAt(At);
	ATestInteractable* Other = SpawnAt(FVector2D(200, 150));
	struct FCase
	{
		FVector2D Move;
		bool bClick;
	};
	// Squared distances 100, 100, 121 and 128: a click selects the object pressed on; a marquee that encloses
	// nothing (the object's centre lies on its corner) clears the selection.
	const FCase Cases[] = {{{10, 0}, true}, {{6, -8}, true}, {{0, 11}, false}, {{-8, 8}, false}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(Case.Move.ToString()));
		// With another object selected first, the three outcomes differ: a click gives Object, an
		// empty marquee gives nothing, and a release that did nothing would leave Other.
		Selection()->SelectObject(Other);
		Press(At);
		// Halfway, every case is still within ten pixels (8, 8 is 11.3 long, its half 5.7), so the
		// position at the release decides between click and marquee.
		PointAt(At + Case.Move * 0.5);
		Tick();
		Release(At + Case.Move);
		EXPECT_EQ(Selected(), Case.bClick ? Object : nullptr);
		EXPECT_EQ(Object->GetSelected(), Case.bClick);
		EXPECT_FALSE(Other->GetSelected());
		EXPECT_FALSE(Controller()->bIsBoxSelecting);
	}
}

TEST_F(FPointerSelectionTest, APlanMarqueeOverTwoObjectsMakesThemOneTemporaryGroup)
{
	ATestInteractable* First = SpawnAt(FVector2D(300, 300));
	ATestInteractable* Second = SpawnAt(FVector2D(420, 380));
	ATestInteractable* Outside = SpawnAt(FVector2D(900, 600));
	Listener->Selections.Reset();
	Press(FVector2D(250, 250));
	// At this point the rectangle holds First's point but not Second's. Both end up in the group
	// only if the members come from the rectangle at the release.
	PointAt(FVector2D(350, 330));
	Tick(3);
	EXPECT_TRUE(Controller()->bIsBoxSelecting);
	Release(FVector2D(480, 450));

	ATemporaryGroupActor* Group = Selection()->TemporaryGroupActor;
	ASSERT_NE(Group, nullptr);
	EXPECT_EQ(Selected(), Group);
	EXPECT_EQ(Group->GroupMembers, TArray<TScriptInterface<IInteractable>>({First, Second}));
	EXPECT_EQ(Group->GetSelectableType(), ESelectableTypes::Group);
	EXPECT_TRUE(First->IsOutlined());
	EXPECT_TRUE(Second->IsOutlined());
	EXPECT_FALSE(Outside->GetSelected());
	EXPECT_EQ(Controller()->UnderMouseActor.GetObject(), Group);
	// One broadcast for the group as a whole, none for its members.
	EXPECT_EQ(Listener->Selections, TArray<TWeakObjectPtr<UObject>>({Group}));

	// A marquee around nothing clears it all again; below the group, clear of its pop-up above it.
	Press(FVector2D(600, 480));
	Release(FVector2D(700, 560));
	EXPECT_EQ(Selected(), nullptr);
	EXPECT_EQ(Selection()->TemporaryGroupActor, nullptr);
	// Destroying the actor makes it invalid at once, but the raw pointer may be asked only because
	// the object stays allocated until garbage collection.
	EXPECT_FALSE(IsValid(Group));
	EXPECT_FALSE(First->GetSelected());
	EXPECT_FALSE(Second->IsOutlined());
}

TEST_F(FPointerSelectionTest, AToolThatOwnsTheButtonLeavesTheControllerOnlyBroadcasting)
{
	const FVector2D At(500, 300);
	ATestInteractable* Object = SpawnAt(At);
	ATestInteractable* SelectedBefore = SpawnAt(FVector2D(800, 500));
	struct FCase
	{
		const char* Name;
		TFunction<void(bool)> SetOwned;
	};
	const FCase Cases[] = {
		{"drawing tool", [this](bool bOn)
		 { Canvas()->SetMode(bOn ? EDrawingTools::Measurement : EDrawingTools::None); }},
		{"toolbar mode", [this](bool bOn)
		 { Controller()->bSkipClickSelection = bOn; }},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Clearing first gives both cases the same start, whatever the case before left selected.
		Selection()->SelectObject(nullptr);
		Selection()->SelectObject(SelectedBefore);
		Case.SetOwned(true);
		Listener->Log.Reset();
		Press(At);
		EXPECT_FALSE(Controller()->UnderMouseActor) << "no trace";
		EXPECT_FALSE(Controller()->bIsBoxSelecting) << "no marquee";
		// This is 250 pixels from the press, far beyond the ten-pixel limit, so without an owner
		// of the button it would be a marquee.
		PointAt(FVector2D(700, 450));
		Tick(40);
		Release(FVector2D(700, 450));
		EXPECT_EQ(Listener->Log, TArray<FString>({TEXT("LeftPressed"), TEXT("LeftReleased")}));
		EXPECT_EQ(Selected(), SelectedBefore) << "no selection";
		EXPECT_FALSE(Object->GetSelected());
		// Switched off before the next case, which would otherwise pass because of this owner and
		// not its own.
		Case.SetOwned(false);
	}
}

TEST_F(FPointerSelectionTest, OverAPanelNothingIsBroadcastButAReleaseThereEndsADragAndAMarquee)
{
	const FVector2D At(500, 300);
	ATestInteractable* Object = SpawnAt(At);
	ATestInteractable* Other = SpawnAt(FVector2D(300, 200));

	// Press and release over a panel: silent, and nothing changes.
	Click(At);
	Listener->Log.Reset();
	Controller()->BeginMouseOverUI();
	Click(FVector2D(300, 200));
	EXPECT_TRUE(Listener->Log.IsEmpty());
	EXPECT_EQ(Selected(), Object);

	// A drag that ends over a panel ends like any other, keeping the selection.
	Controller()->EndMouseOverUI();
	Tick(15);
	// Object is still selected from the first click, so this press arms a drag, and the 40 frames
	// that follow pass the 32 it needs.
	Press(At);
	Tick(40);
	ASSERT_TRUE(Controller()->bIsDraggingActor);
	Controller()->BeginMouseOverUI();
	Listener->Log.Reset();
	Release(FVector2D(50, 50));
	EXPECT_EQ(Listener->Log, TArray<FString>({TEXT("LeftReleased")})) << "its press was heard, so is its release";
	EXPECT_EQ(Object->DragEnds, 1);
	EXPECT_FALSE(Controller()->bIsDraggingActor);
	EXPECT_EQ(Controller()->CurrentMouseCursor, EMouseCursor::Default);
	EXPECT_EQ(Selected(), Object);

	// A marquee released over a panel closes without selecting what it spans.
	Controller()->EndMouseOverUI();
	Tick(15);
	// The rectangle from here to (550, 350) spans both objects. An ordinary release would group
	// them, so the missing group shows that the panel stopped the selection.
	Press(FVector2D(250, 150));
	PointAt(FVector2D(550, 350));
	Tick(3);
	Controller()->BeginMouseOverUI();
	Release(FVector2D(550, 350));
	EXPECT_FALSE(Controller()->bIsBoxSelecting);
	EXPECT_EQ(Selection()->TemporaryGroupActor, nullptr);
	EXPECT_EQ(Selected(), Object);
	EXPECT_FALSE(Other->GetSelected());
	// Object is still selected, so a hold left running would show up as a second drag within these
	// 0.96 s.
	Tick(60);
	EXPECT_EQ(Object->DragStarts, 1) << "nothing goes on after the release";
}

TEST_F(FPointerSelectionTest, LosingTheFocusDuringADragEndsItWithoutAClick)
{
	const FVector2D At(500, 300);
	ATestInteractable* Object = SpawnAt(At);
	Click(At);
	Press(At);
	Tick(40);
	ASSERT_TRUE(Controller()->bIsDraggingActor);
	Listener->Log.Reset();

	Harness->GetEngine()->GameViewport->LostFocus();
	// Checked before any frame runs: the loss of focus itself ends the drag, without waiting for a
	// release.
	EXPECT_EQ(Object->DragEnds, 1);
	EXPECT_FALSE(Controller()->bIsDraggingActor);
	// The flushed button comes back as a release in the next input frame; it finds nothing left to do.
	Tick(3);
	EXPECT_EQ(Listener->Log, TArray<FString>({TEXT("LeftReleased")}));
	EXPECT_EQ(Object->DragEnds, 1);
	// A release taken for a click on the selected object would have deselected it.
	EXPECT_EQ(Selected(), Object);
	EXPECT_TRUE(Object->GetSelected());
}
