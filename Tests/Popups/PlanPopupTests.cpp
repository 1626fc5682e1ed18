/*
 * Checks the pop-ups of objects drawn on the floor plan: beams, walls, groups of walls, rooms and
 * ceilings. Objects are built through the fixture, selected, and then changed by clicks, typed
 * text, key presses or direct handler calls, and the result is read from the object itself. Much
 * of it concerns when a pop-up may act: in which view, with which keyboard focus, and with which
 * target. The Delete key reaches a pop-up through a controller delegate, so several tests check
 * that a closed or badly initialised pop-up is no longer bound to it. Lengths are typed and shown
 * in the display unit but compared in centimetres.
 */
#include "PopupsTestFixture.h"

#include "Actors/BeamDynamic.h"
#include "Actors/RoofDynamic.h"
#include "Actors/RoomDynamic.h"
#include "Actors/WallDynamic.h"
#include "Blueprint/UserWidget.h"
#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Popups/Selections/GUISelection_Beam.h"
#include "GUI/Popups/Selections/GUISelection_GroupWall.h"
#include "GUI/Popups/Selections/GUISelection_Roof.h"
#include "GUI/Popups/Selections/GUISelection_Room.h"
#include "GUI/Popups/Selections/GUISelection_Wall.h"
#include "Managers/SelectionManager.h"
#include "Managers/TemporaryGroupActor.h"
#include "Widgets/Input/SEditableTextBox.h"

// Uses two beams: the first is deleted through the open pop-up, the second serves as bait for a
// pop-up that should have stopped listening.
TEST_F(FPopupsTest, DeleteKeyWithABeamPopupDeletesTheBeamHidesThePopupAndThenNoLongerReachesIt)
{
	ABeamDynamic* Beam = MakeBeam(EBeamType::Beam, FVector2D(100, 0));
	ABeamDynamic* Other = MakeBeam(EBeamType::Beam, FVector2D(-200, 0));
	ASSERT_NE(Beam, nullptr);
	ASSERT_NE(Other, nullptr);
	UGUISelection_Beam* Popup = SelectAs<UGUISelection_Beam>(Beam);
	ASSERT_NE(Popup, nullptr) << "the configured beam pop-up is shown";
	Keep.Emplace(Popup);
	EXPECT_EQ(Popup->TargetBeam, Beam);
	EXPECT_TRUE(Popup->IsInViewport());
	EXPECT_NE(Popup->CopyButton->GetVisibility(), ESlateVisibility::Collapsed) << "the plan view copies beams";

	// Watches the beam without keeping it alive, so the check after the key press can tell that it
	// was destroyed.
	const TWeakObjectPtr<ABeamDynamic> WeakBeam = Beam;
	PressKey(EKeys::Delete);
	Quiet();
	EXPECT_FALSE(WeakBeam.IsValid()) << "Delete deletes the beam";
	EXPECT_FALSE(Popup->IsInViewport()) << "and hides its pop-up";

	// A hidden pop-up that still had a target would delete it on the next Delete.
	Popup->TargetBeam = Other;
	PressKey(EKeys::Delete);
	Quiet();
	EXPECT_TRUE(IsValid(Other)) << "the hidden pop-up no longer hears the Delete key";
}

// Follows one pop-up through both views, then opens a fresh one in the 3D view, because the
// visibility of the copy button is checked there on a newly opened pop-up.
TEST_F(FPopupsTest, BeamPopupFollowsTheViewAndItsButtonsActOnTheBeam)
{
	ABeamDynamic* Beam = MakeBeam(EBeamType::Column);
	ASSERT_NE(Beam, nullptr);
	UGUISelection_Beam* Popup = SelectAs<UGUISelection_Beam>(Beam);
	ASSERT_NE(Popup, nullptr);
	Keep.Emplace(Popup);

	ClickOn(Popup->RotateButton);
	EXPECT_NEAR(Beam->GetActorRotation().Yaw, 90.0, 1e-3);
	// Two clicks on the same button lock the beam and release it again, which leaves it unlocked
	// for the rest of the test.
	ClickOn(Popup->LockButton);
	EXPECT_TRUE(Beam->LockEnabled());
	ClickOn(Popup->LockButton);
	EXPECT_FALSE(Beam->LockEnabled());

	Controller()->SwitchTo3DMode();
	TickFrame();
	EXPECT_EQ(Popup->GetVisibility(), ESlateVisibility::Collapsed) << "the 3D view collapses the open pop-up";
	Controller()->SwitchTo2DMode();
	TickFrame();
	// In this state the pop-up's own area lets clicks through while its buttons still receive
	// them.
	EXPECT_EQ(Popup->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);

	Controller()->SwitchTo3DMode();
	// Drops the current selection, so that selecting the same beam again opens the pop-up in the
	// 3D view instead of finding it already selected.
	Controller()->HandleObjectSelection(TScriptInterface<IInteractable>());
	UGUISelection_Beam* In3D = SelectAs<UGUISelection_Beam>(Beam);
	ASSERT_NE(In3D, nullptr);
	Keep.Emplace(In3D);
	EXPECT_EQ(In3D->CopyButton->GetVisibility(), ESlateVisibility::Collapsed) << "a beam is copied on the plan only";
}

// The same pop-up is used in both views. In the 3D view it keeps its target but refuses to delete
// it; back on the plan the same call goes through.
TEST_F(FPopupsTest, WallPopupIsCollapsedInTheThreeDViewWhereDeleteDoesNothing)
{
	AWallDynamic* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_NE(Wall, nullptr);
	Controller()->SwitchTo3DMode();
	TickFrame();
	UGUISelection_Wall* Popup = SelectAs<UGUISelection_Wall>(Wall);
	ASSERT_NE(Popup, nullptr);
	Keep.Emplace(Popup);
	EXPECT_EQ(Popup->GetVisibility(), ESlateVisibility::Collapsed) << "a wall in the 3D view shows no pop-up";
	// The handler is called directly because a collapsed pop-up offers no button to click. This
	// also shows that the refusal lies in the handler and not merely in the hidden button.
	Popup->OnDeleteButtonClicked();
	Quiet();
	EXPECT_TRUE(IsValid(Wall)) << "Delete in the 3D view keeps the wall";
	EXPECT_EQ(Popup->TargetWall, Wall);

	Controller()->SwitchTo2DMode();
	TickFrame();
	const TWeakObjectPtr<AWallDynamic> WeakWall = Wall;
	Popup->OnDeleteButtonClicked();
	Quiet();
	EXPECT_FALSE(WeakWall.IsValid()) << "on the plan the pop-up deletes its wall";
	EXPECT_FALSE(Popup->IsInViewport());
}

// Sends the same key twice, first with the keyboard focus in the text box and then without it, so
// the focus is the only difference between keeping and deleting the wall.
TEST_F(FPopupsTest, DeleteTypedInTheThicknessBoxEditsTheTextAndDeletesNothing)
{
	AWallDynamic* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_NE(Wall, nullptr);
	UGUISelection_Wall* Popup = SelectAs<UGUISelection_Wall>(Wall);
	ASSERT_NE(Popup, nullptr);
	Keep.Emplace(Popup);
	ASSERT_EQ(ShownText(Popup->ThicknessInput), TEXT("20"));
	EXPECT_EQ(Popup->UnitText->GetText().ToString(), TEXT("cm"));

	ClickOn(Popup->ThicknessInput);
	TSharedPtr<SEditableTextBox> Field = Popup->ThicknessInput->GetSlateWidget();
	// The focus may sit on the box or on the inner text field it contains, so both are accepted.
	// Without this check the wall could survive simply because the key went nowhere.
	ASSERT_TRUE(Field && (Field->HasKeyboardFocus() || Field->HasFocusedDescendants()));
	PressKey(EKeys::Delete);
	Quiet();
	EXPECT_TRUE(IsValid(Wall)) << "the text box takes the key";
	EXPECT_TRUE(Popup->IsInViewport());

	// Once the box lets the keyboard go, the same key deletes.
	FSlateApplication::Get().ClearKeyboardFocus();
	const TWeakObjectPtr<AWallDynamic> WeakWall = Wall;
	PressKey(EKeys::Delete);
	Quiet();
	EXPECT_FALSE(WeakWall.IsValid());
}

// A typed number is converted from the display unit to centimetres, raised to at least 5 cm, and
// then shown again in the display unit.
TEST_F(FPopupsTest, TypedWallThicknessIsReadInTheDisplayUnitAndLimitedInCentimetres)
{
	AWallDynamic* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_NE(Wall, nullptr);
	struct FCase
	{
		EHVLengthUnit Unit;
		const TCHAR* Typed;
		float Cm;
		const TCHAR* Shown;
	};
	// In millimetres, 20 is 2 cm, which is raised to 5 cm and shown as 50. In metres, 0.2 is 20 cm
	// and stays as typed. Text that is no number ends at the lower limit of 5; the case before it
	// leaves the wall at 12.5, so the 5 must come from that entry.
	const FCase Cases[] = {
		{EHVLengthUnit::Centimeters, TEXT("3"), 5.0f, TEXT("5")},
		{EHVLengthUnit::Millimeters, TEXT("20"), 5.0f, TEXT("50")},
		{EHVLengthUnit::Meters, TEXT("0.2"), 20.0f, TEXT("0.2")},
		{EHVLengthUnit::Centimeters, TEXT("12.5"), 12.5f, TEXT("12.5")},
		{EHVLengthUnit::Centimeters, TEXT("thick"), 5.0f, TEXT("5")},
	};
	for (const FCase& Case : Cases)
	{
		// The unit is set before the wall is selected again, so the pop-up opens with the new unit
		// already in force.
		SetLengthUnit(Case.Unit);
		Controller()->HandleObjectSelection(TScriptInterface<IInteractable>());
		UGUISelection_Wall* Popup = SelectAs<UGUISelection_Wall>(Wall);
		ASSERT_NE(Popup, nullptr);
		Keep.Emplace(Popup);
		TypeInto(Popup->ThicknessInput, Case.Typed);
		Quiet();
		EXPECT_NEAR(Wall->GetWallThickness(), Case.Cm, 1e-3) << TCHAR_TO_UTF8(Case.Typed) << " in unit " << int32(Case.Unit);
		EXPECT_EQ(ShownText(Popup->ThicknessInput), Case.Shown) << TCHAR_TO_UTF8(Case.Typed);
	}

	// Leaving the box without Enter changes nothing.
	SetLengthUnit(EHVLengthUnit::Centimeters);
	// This is the pop-up of the last case, still open, and the wall still has the 5 cm from that
	// case.
	UGUISelection_Wall* Popup = Cast<UGUISelection_Wall>(CurrentPopup());
	ASSERT_NE(Popup, nullptr);
	// 40 lies above the lower limit, so only the way the edit ended can be the reason that it is
	// not applied.
	Popup->OnThicknessCommitted(FText::FromString(TEXT("40")), ETextCommit::OnUserMovedFocus);
	EXPECT_NEAR(Wall->GetWallThickness(), 5.0f, 1e-3);
}

// The two boxes treat small values differently. A height of 30 cm or less is ignored, while a
// thickness below 30 cm is raised to 30. Both walls are checked, since a change must reach the
// whole group.
TEST_F(FPopupsTest, GroupWallHeightAboveThirtyCentimetresIsAppliedToEveryWallAndThicknessIsAtLeastThirty)
{
	AWallDynamic* First = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	AWallDynamic* Second = MakeWall(FVector2D(0, 200), FVector2D(300, 200));
	ASSERT_TRUE(First && Second);
	const float StartHeight = First->GetWallHeight();
	// The starting height must differ from the 31 typed later, or that step would prove nothing.
	ASSERT_GT(StartHeight, 31.0f);
	ASelectionManager* Selection = Controller()->SelectionManager;
	ASSERT_NE(Selection, nullptr);
	Selection->CreateMultiSelection({TScriptInterface<IInteractable>(First), TScriptInterface<IInteractable>(Second)}, true);
	TickFrame();
	UGUISelection_GroupWall* Popup = Cast<UGUISelection_GroupWall>(ShowPopupFor(Selection->SingleSelectedObject.GetObject()));
	ASSERT_NE(Popup, nullptr) << "a group of walls shows the group-wall pop-up";
	Keep.Emplace(Popup);
	ASSERT_NE(Popup->TargetGroup, nullptr);
	EXPECT_EQ(ShownText(Popup->ThicknessInput), TEXT("20"));
	EXPECT_EQ(Popup->HeightUnitText->GetText().ToString(), TEXT("cm"));

	// Exactly on the limit: the height must be greater than 30 to count. The walls keep their
	// height, yet the box goes on showing the typed 30.
	TypeInto(Popup->HeightInput, TEXT("30"));
	Quiet();
	EXPECT_NEAR(First->GetWallHeight(), StartHeight, 1e-3) << "30 cm is ignored";
	EXPECT_EQ(ShownText(Popup->HeightInput), TEXT("30")) << "an ignored height does not refresh the box";
	TypeInto(Popup->HeightInput, TEXT("31"));
	Quiet();
	EXPECT_NEAR(First->GetWallHeight(), 31.0f, 1e-3);
	EXPECT_NEAR(Second->GetWallHeight(), 31.0f, 1e-3);

	// A single wall accepts 12.5 cm in its own pop-up, but in the group 12 becomes 30 for both
	// walls.
	TypeInto(Popup->ThicknessInput, TEXT("12"));
	Quiet();
	EXPECT_NEAR(First->GetWallThickness(), 30.0f, 1e-3);
	EXPECT_NEAR(Second->GetWallThickness(), 30.0f, 1e-3);
	EXPECT_EQ(ShownText(Popup->ThicknessInput), TEXT("30"));
}

// On both pop-ups the button is selected when the moulding is missing, so it starts unselected
// while both mouldings are present. The base and crown flags both live on the room, and each click
// is checked to leave the other flag alone.
TEST_F(FPopupsTest, MouldingButtonsStandForTheMissingMouldingOfTheRoomAndItsCeiling)
{
	const FVector2D Corners[] = {{0, 0}, {400, 0}, {400, 300}, {0, 300}};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		// The remainder joins the last corner to the first: index 3 draws from (0, 300) back to
		// (0, 0). Without that wall the outline would stay open and no room could form.
		ASSERT_NE(MakeWall(Corners[Index], Corners[(Index + 1) % 4]), nullptr);
	}
	// Past the room detection's quiet second.
	Harness->AdvanceSeconds(1.5);
	ARoomDynamic* Room = Harness->FindActor<ARoomDynamic>();
	ARoofDynamic* Roof = Harness->FindActor<ARoofDynamic>();
	ASSERT_NE(Room, nullptr) << "four joined walls make a room";
	ASSERT_NE(Roof, nullptr);
	ASSERT_TRUE(Room->bHasBaseMolding);
	ASSERT_TRUE(Room->bHasCrownMolding);

	UGUISelection_Room* RoomPopup = SelectAs<UGUISelection_Room>(Room);
	ASSERT_NE(RoomPopup, nullptr) << "a floor shows the room pop-up";
	Keep.Emplace(RoomPopup);
	EXPECT_FALSE(RoomPopup->ToggleMoldingButton->bIsSelected);
	ClickOn(RoomPopup->ToggleMoldingButton);
	EXPECT_FALSE(Room->bHasBaseMolding);
	EXPECT_TRUE(Room->bHasCrownMolding);
	ClickOn(RoomPopup->ToggleMoldingButton);
	EXPECT_TRUE(Room->bHasBaseMolding);

	// Clears the room's selection before the ceiling is selected for the second half.
	Controller()->HandleObjectSelection(TScriptInterface<IInteractable>());
	UGUISelection_Roof* RoofPopup = SelectAs<UGUISelection_Roof>(Roof);
	ASSERT_NE(RoofPopup, nullptr) << "a ceiling shows the ceiling pop-up";
	Keep.Emplace(RoofPopup);
	EXPECT_FALSE(RoofPopup->ToggleMoldingButton->bIsSelected);
	ClickOn(RoofPopup->ToggleMoldingButton);
	EXPECT_FALSE(Room->bHasCrownMolding) << "the ceiling's button switches its room's crown moulding";
	EXPECT_TRUE(Room->bHasBaseMolding);
}

// Calls InitWidget by hand with a missing object, a missing controller and an object of the wrong
// kind. The first two close the pop-up; the third only leaves it without a target, which its
// handlers must cope with.
TEST_F(FPopupsTest, PopupWithoutAValidObjectOrControllerClosesAndOneOfAnotherKindActsOnNothing)
{
	// The layout is loaded by path because these pop-ups are created here and not by the
	// controller.
	UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Popups/Selections/WBP_GUISelection_Beam.WBP_GUISelection_Beam_C"));
	ASSERT_NE(Layout, nullptr);
	ABeamDynamic* Beam = MakeBeam(EBeamType::Beam);
	AWallDynamic* Wall = MakeWall(FVector2D(0, 300), FVector2D(300, 300));
	ASSERT_TRUE(Beam && Wall);

	struct FCase
	{
		const char* Name;
		UObject* Object;
		bool bController;
	};
	const FCase Closing[] = {{"no object", nullptr, true}, {"no controller", Beam, false}};
	for (const FCase& Case : Closing)
	{
		UGUISelection_Beam* Popup = CreateWidget<UGUISelection_Beam>(Controller(), Layout);
		ASSERT_NE(Popup, nullptr);
		Keep.Emplace(Popup);
		// It has to be on screen first, otherwise the check that InitWidget closed it would pass
		// without any effect.
		Popup->AddToViewport(25);
		TScriptInterface<IInteractable> Target;
		// An interface reference needs both the object and its interface pointer. For the null
		// case the cast gives null, so the target is simply empty.
		Target.SetObject(Case.Object);
		Target.SetInterface(Cast<IInteractable>(Case.Object));
		Popup->InitWidget(Target, Case.bController ? Controller() : nullptr);
		EXPECT_FALSE(Popup->IsInViewport()) << Case.Name;
		// Without a controller the target stays empty too, although a valid beam was passed.
		EXPECT_EQ(Popup->TargetBeam, nullptr) << Case.Name;
		EXPECT_FALSE(Controller()->OnDeleteButtonPressed.Contains(Popup, TEXT("OnDeleteButtonClicked"))) << Case.Name << ": nothing is bound";
	}

	// A wall handed to the beam pop-up leaves its target empty, so its buttons and the Delete key do nothing.
	UGUISelection_Beam* Popup = CreateWidget<UGUISelection_Beam>(Controller(), Layout);
	Keep.Emplace(Popup);
	Popup->InitWidget(TScriptInterface<IInteractable>(Wall), Controller());
	EXPECT_EQ(Popup->TargetBeam, nullptr);
	Popup->OnDeleteButtonClicked();
	Popup->OnRotateButtonClicked();
	Quiet();
	// The wall is the object that was passed in and the beam is one the pop-up could have handled;
	// neither may be touched.
	EXPECT_TRUE(IsValid(Wall));
	EXPECT_TRUE(IsValid(Beam));
}
