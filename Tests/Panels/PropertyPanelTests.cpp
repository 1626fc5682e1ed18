/*
 * Checks that property panels and the walls, openings, beams, models and stairs they edit stay in
 * step. A typical test makes an object, builds its panel, types into a box or changes the object
 * directly, and compares the stored centimetres with the number shown. An edit goes from the box
 * through the panel's view model to the object, and the view model's field announcements bring
 * changes back to the panel. Making a panel takes the previous one out of the window, so typing
 * has to go to the latest one.
 */
#include "Actors/BeamDynamic.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/StairDynamic.h"
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Components/Button.h"
#include "Components/ComboBoxString.h"
#include "Components/TextBlock.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Drawings/GUIBeam.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "GUI/Panels/Properties/GUI_PP_Beam.h"
#include "GUI/Panels/Properties/GUI_PP_Object.h"
#include "GUI/Panels/Properties/GUI_PP_Stair.h"
#include "GUI/Panels/Properties/GUI_PP_Wall.h"
#include "GUI/Panels/Properties/GUI_PP_WallPlaceable.h"
#include "Kismet/KismetInternationalizationLibrary.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "PanelsTestFixture.h"
#include "ViewModels/BeamViewModel.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/ObjectViewModel.h"
#include "ViewModels/StairViewModel.h"
#include "ViewModels/WallPlaceableViewModel.h"
#include "ViewModels/WallViewModel.h"

namespace
{
// Returns an owning string because the converted pointer is valid only until the end of the
// expression that made it. The result can also be streamed into a test message.
std::string Utf8(const FString& Text)
{
	return TCHAR_TO_UTF8(*Text);
}

/** Counts the announcements of one field of a view model while it lives. */
struct FAnnouncementCounter
{
	FAnnouncementCounter(UHVViewModelBase* ViewModel, uint8 FieldId)
		: Delegate(ViewModel->GetFieldChangedDelegate(FieldId))
	{
		// The lambda holds this object's address, so a counter must stay where it was made, and
		// the destructor has to take the lambda off before the memory goes.
		Handle = Delegate.AddLambda([this]()
									{ ++Count; });
	}
	~FAnnouncementCounter() { Delegate.Remove(Handle); }

	// Refers to the view model's own delegate, which therefore has to outlive the counter.
	FOnViewModelFieldChanged& Delegate;
	FDelegateHandle Handle;
	int32 Count = 0;
};
} // namespace

// --- The binding protocol ---

TEST_F(FPropertyPanelTest, ASecondWallGetsANewPanelAndEditsReachOnlyIt)
{
	// Two different lengths, so that a panel showing the wrong wall cannot pass.
	UGUIWall* First = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	UGUIWall* Second = MakeWall(FVector2D(0, 200), FVector2D(500, 200));
	ASSERT_TRUE(First && Second && First->WallActor && Second->WallActor);

	UGUI_PP_Wall* FirstPanel = MakePanel<UGUI_PP_Wall>(TEXT("Wall"), First->WallActor);
	ASSERT_NE(FirstPanel, nullptr);
	EXPECT_EQ(FirstPanel->LengthBlock->GetValue(), 300.0f);
	UGUI_PP_Wall* SecondPanel = MakePanel<UGUI_PP_Wall>(TEXT("Wall"), Second->WallActor);
	ASSERT_NE(SecondPanel, nullptr);
	// Both panels come from the same layout, yet a second object must not be given the first one's
	// instance.
	EXPECT_NE(SecondPanel, FirstPanel);
	EXPECT_EQ(SecondPanel->LengthBlock->GetValue(), 500.0f);

	Type(SecondPanel->LengthBlock, TEXT("450"));
	Quiet();
	EXPECT_NEAR(Second->Length, 450.0f, 0.01f);
	EXPECT_NEAR(First->Length, 300.0f, 0.01f) << "the first wall is not the second panel's";
	EXPECT_EQ(FirstPanel->LengthBlock->GetValue(), 300.0f) << "the first panel hears only its own wall";

	// An edit of the first wall elsewhere reaches its own panel, never the second one.
	First->SetWallLength(320.0f);
	TickFrame();
	// The first panel has left the window but still listens to its own view model, so it has to
	// follow from 300 to 320.
	EXPECT_EQ(FirstPanel->LengthBlock->GetValue(), 320.0f);
	EXPECT_EQ(SecondPanel->LengthBlock->GetValue(), 450.0f);
}

TEST_F(FPropertyPanelTest, ValuesSetDuringSetUpNeverReachTheObjectEvenWhenClamped)
{
	// Thicker than the thickness box allows: the box shows its maximum, the wall keeps its thickness.
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0), 150.0f);
	ASSERT_TRUE(Wall && Wall->WallActor);
	ASSERT_NEAR(Wall->Thickness, 150.0f, 0.01f);
	// Taken before the panel is made, so that a step recorded by the set-up itself would count.
	const int32 UndoSteps = Undo()->GetNumUndoSteps();
	UGUI_PP_Wall* Panel = MakePanel<UGUI_PP_Wall>(TEXT("Wall"), Wall->WallActor);
	ASSERT_NE(Panel, nullptr);
	// The box cuts 150 to its maximum of 100. If that were taken for an edit, merely opening the
	// panel would make the wall thinner.
	EXPECT_EQ(Panel->ThicknessBlock->GetValue(), 100.0f);

	// A second set-up and a refresh, with the handlers bound by now, set every box again.
	Panel->SetupSpinBoxes();
	// The announcement makes the panel write its boxes anew, this time with the handlers
	// listening.
	Subsystem()->FindViewModel(Wall->WallActor)->BroadcastFieldChanged(UWallViewModel::RefreshEvent);
	TickFrame();
	Quiet();
	EXPECT_NEAR(Wall->Thickness, 150.0f, 0.01f);
	EXPECT_NEAR(Wall->Length, 400.0f, 0.01f);
	EXPECT_EQ(Undo()->GetNumUndoSteps(), UndoSteps) << "nothing was edited, so there is nothing to undo";
}

TEST_F(FPropertyPanelTest, SettingUpTwiceBindsEachHandlerOnce)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	ASSERT_TRUE(Wall && Wall->WallActor);
	UGUI_PP_Wall* Panel = MakePanel<UGUI_PP_Wall>(TEXT("Wall"), Wall->WallActor);
	ASSERT_NE(Panel, nullptr);
	// MakePanel has already set the panel up once, so handlers that were simply added each time
	// would pile up here.
	Panel->SetupSpinBoxes();
	Panel->SetupSpinBoxes();
	TickFrame();
	for (UGUIPropertySpinBox* SpinBox : {Panel->LengthBlock.Get(), Panel->ThicknessBlock.Get(), Panel->HeightBlock.Get(), Panel->AngleSlider.Get()})
	{
		// A second binding would run the handler twice for a single edit.
		EXPECT_EQ(SpinBox->OnValueChanged.GetNumBindings(), 1) << Utf8(SpinBox->GetName());
	}

	// One listener per field too: a panel bound again hears each announcement once.
	UWallViewModel* ViewModel = Panel->ViewModel;
	// The same object again: the view model's listeners must be replaced and not doubled.
	Panel->SetObject(TScriptInterface<IInteractable>(Wall->WallActor));
	TickFrame();
	Type(Panel->HeightBlock, TEXT("250"));
	EXPECT_FLOAT_EQ(Wall->WallActor->GetWallHeight(), 250.0f);
	EXPECT_FLOAT_EQ(Panel->HeightBlock->GetValue(), 250.0f);
	for (uint8 FieldId : {0, 1, 2, 3, int32(UWallViewModel::RefreshEvent)})
	{
		// RemoveAll returns how many bindings the panel had, which serves as the count. It also
		// takes them away, so this check has to come last.
		EXPECT_EQ(ViewModel->GetFieldChangedDelegate(FieldId).RemoveAll(Panel), 1) << "field " << int32(FieldId);
	}
}

TEST_F(FPropertyPanelTest, ADestroyedPanelTakesItsHandlersOffItsBoxes)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	ASSERT_TRUE(Wall && Wall->WallActor);
	UGUI_PP_Wall* Panel = MakePanel<UGUI_PP_Wall>(TEXT("Wall"), Wall->WallActor);
	ASSERT_NE(Panel, nullptr);
	// Fetched before the removal. The local Panel hides the fixture's member of that name, which
	// RemovePanel sets to null, and the box stays alive because the fixture still keeps the panel.
	UGUIPropertySpinBox* Length = Panel->LengthBlock;
	ASSERT_EQ(Length->OnValueChanged.GetNumBindings(), 1);
	RemovePanel();
	EXPECT_EQ(Length->OnValueChanged.GetNumBindings(), 0);
}

TEST_F(FPropertyPanelTest, APanelWithoutAViewModelIgnoresEdits)
{
	// No panel is bound to this wall. It is there to show that the edit below went nowhere.
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	ASSERT_TRUE(Wall && Wall->WallActor);
	UGUI_PP_Wall* Panel = MakePanel<UGUI_PP_Wall>(TEXT("Wall"), nullptr);
	ASSERT_NE(Panel, nullptr);
	EXPECT_EQ(Panel->ViewModel, nullptr);
	EXPECT_EQ(Panel->LengthBlock->OnValueChanged.GetNumBindings(), 0) << "nothing is bound without an object";
	// Bound all the same, its handlers have nothing to change.
	Panel->BindDelegates();
	Type(Panel->LengthBlock, TEXT("250"));
	Quiet();
	EXPECT_NEAR(Wall->Length, 400.0f, 0.01f);
}

// --- Walls and openings ---

TEST_F(FPropertyPanelTest, WallLengthsShowInTheDisplayUnitAndTypedValuesAreStoredInCentimetres)
{
	struct FCase
	{
		EHVLengthUnit Unit;
		float WallCm;
		float Shown;
		const TCHAR* Suffix;
		const TCHAR* Typed;
		float StoredCm;
	};
	// In metres a wall of 350 cm shows 3.5, and a typed 4 is stored as 400. In millimetres 1000 cm
	// shows 10000, and 12500 comes back as 1250.
	const FCase Cases[] = {
		{EHVLengthUnit::Meters, 350.0f, 3.5f, TEXT("m"), TEXT("4"), 400.0f},
		{EHVLengthUnit::Millimeters, 1000.0f, 10000.0f, TEXT("mm"), TEXT("12500"), 1250.0f},
		{EHVLengthUnit::Centimeters, 420.0f, 420.0f, TEXT("cm"), TEXT("380.5"), 380.5f},
	};
	float Y = 0.0f;
	for (const FCase& Case : Cases)
	{
		const std::string Row = Utf8(UEnum::GetValueAsString(Case.Unit));
		// Switched before the panel is made, so that its values, limits and suffixes are set up in
		// this unit.
		SetUnit(Case.Unit);
		UGUIWall* Wall = MakeWall(FVector2D(0, Y), FVector2D(Case.WallCm, Y));
		// The next wall lies 200 cm further on, apart from the ones already drawn.
		Y += 200.0f;
		ASSERT_TRUE(Wall && Wall->WallActor) << Row;
		UGUI_PP_Wall* Panel = MakePanel<UGUI_PP_Wall>(TEXT("Wall"), Wall->WallActor);
		ASSERT_NE(Panel, nullptr) << Row;
		EXPECT_FLOAT_EQ(Panel->LengthBlock->GetValue(), Case.Shown) << Row;
		EXPECT_EQ(Panel->LengthBlock->UnitText.ToString(), Case.Suffix) << Row;
		EXPECT_EQ(Panel->HeightBlock->UnitText.ToString(), Case.Suffix) << Row;
		// The quotient is the size of one centimetre in the display unit: 3.5 / 350 = 0.01 m,
		// 10000 / 1000 = 10 mm and 420 / 420 = 1 cm.
		EXPECT_FLOAT_EQ(Panel->LengthBlock->MinValue, Case.Shown / Case.WallCm) << Row << ": one centimetre";
		EXPECT_EQ(Panel->AngleSlider->UnitText.ToString(), TEXT("\u00B0")) << Row;
		Type(Panel->LengthBlock, Case.Typed);
		Quiet();
		EXPECT_NEAR(Wall->Length, Case.StoredCm, 0.01f) << Row;
		// The view model reports whole centimetres, rounded half up: for 380.5 that is
		// floor(381.0) = 381, while the wall itself keeps 380.5.
		EXPECT_NEAR(Panel->ViewModel->GetFloatValue(0), FMath::FloorToFloat(Case.StoredCm + 0.5f), 0.01f) << Row;
	}
}

TEST_F(FPropertyPanelTest, TypingTheShownValueChangesNothing)
{
	struct FCase
	{
		EHVLengthUnit Unit;
		float WallCm;
	};
	// 333 cm is about 131.102 inches, so a shortened text does not convert back exactly: 131.1
	// inches would be 332.994 cm. Such a difference must not be taken for an edit.
	const FCase Cases[] = {{EHVLengthUnit::Meters, 350.0f}, {EHVLengthUnit::Meters, 347.0f}, {EHVLengthUnit::Inch, 333.0f}, {EHVLengthUnit::Millimeters, 1000.0f}};
	float Y = 0.0f;
	for (const FCase& Case : Cases)
	{
		const std::string Row = Utf8(FString::Printf(TEXT("%g cm in %s"), Case.WallCm, *UEnum::GetValueAsString(Case.Unit)));
		SetUnit(Case.Unit);
		UGUIWall* Wall = MakeWall(FVector2D(0, Y), FVector2D(Case.WallCm, Y));
		Y += 200.0f;
		ASSERT_TRUE(Wall && Wall->WallActor) << Row;
		UGUI_PP_Wall* Panel = MakePanel<UGUI_PP_Wall>(TEXT("Wall"), Wall->WallActor);
		ASSERT_NE(Panel, nullptr) << Row;
		// The height and thickness are noted before any typing, since the wall got them as
		// defaults and no expected number is written here.
		const float Height = Wall->WallActor->GetWallHeight();
		const float Thickness = Wall->Thickness;
		for (UGUIPropertySpinBox* SpinBox : {Panel->LengthBlock.Get(), Panel->ThicknessBlock.Get(), Panel->HeightBlock.Get()})
		{
			// All three fields are watched whichever box is typed into, so an edit that spills
			// over to another field is caught too. New counters for each box start from zero.
			FAnnouncementCounter Length(Panel->ViewModel, 0), ThicknessHeard(Panel->ViewModel, 1), HeightHeard(Panel->ViewModel, 2);
			// The shown text itself, and the same number written with one more digit.
			const FString Text = Shown(SpinBox);
			// "3.5" is typed again as "3.50" and "350" as "350.0". The second text differs from
			// the shown one, so the comparison has to be made by value.
			for (const FString& Typed : {Text, Text + (Text.Contains(TEXT(".")) ? TEXT("0") : TEXT(".0"))})
			{
				Type(SpinBox, Typed);
				Quiet();
				EXPECT_EQ(Length.Count + ThicknessHeard.Count + HeightHeard.Count, 0) << Row << ", typed " << Utf8(Typed);
			}
		}
		// Compared exactly and without tolerance, because even a tiny drift from converting there
		// and back would be a change.
		EXPECT_EQ(Wall->Length, Case.WallCm) << Row;
		EXPECT_EQ(Wall->Thickness, Thickness) << Row;
		EXPECT_EQ(Wall->WallActor->GetWallHeight(), Height) << Row;
	}
}

TEST_F(FPropertyPanelTest, AWallLongerThanTenMetresKeepsItsLengthThroughOtherEdits)
{
	SetUnit(EHVLengthUnit::Meters);
	// From -750 to 750 makes 1500 cm, shown as 15 m.
	UGUIWall* Wall = MakeWall(FVector2D(-750, 0), FVector2D(750, 0));
	ASSERT_TRUE(Wall && Wall->WallActor);
	UGUI_PP_Wall* Panel = MakePanel<UGUI_PP_Wall>(TEXT("Wall"), Wall->WallActor);
	ASSERT_NE(Panel, nullptr);
	EXPECT_FLOAT_EQ(Panel->LengthBlock->GetValue(), 15.0f);

	// Editing the height must not send the length box's value along, which would cut the wall if
	// that box had a lower limit.
	Type(Panel->HeightBlock, TEXT("3"));
	Quiet();
	EXPECT_FLOAT_EQ(Wall->WallActor->GetWallHeight(), 300.0f);
	EXPECT_NEAR(Wall->Length, 1500.0f, 0.01f);
	EXPECT_FLOAT_EQ(Panel->LengthBlock->GetValue(), 15.0f);

	// 22.5 m is stored as 2250 cm. The 2000 m typed after it is cut to the box's limit of 1000 m,
	// or 100000 cm.
	Type(Panel->LengthBlock, TEXT("22.5"));
	Quiet();
	EXPECT_NEAR(Wall->Length, 2250.0f, 0.01f) << "the length box reaches beyond ten metres";
	Type(Panel->LengthBlock, TEXT("2000"));
	Quiet();
	EXPECT_NEAR(Wall->Length, 100000.0f, 0.01f) << "a kilometre is the limit";
}

TEST_F(FPropertyPanelTest, AnOpeningCannotOutgrowItsWallAndTheLimitFollowsTheWall)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_TRUE(Wall && Wall->WallActor);
	AWallPlaceableActor* Window = PlaceOpening(EPlaceableTypes::Window, Wall, 150.0f);
	ASSERT_NE(Window, nullptr);
	UGUI_PP_WallPlaceable* Panel = MakePanel<UGUI_PP_WallPlaceable>(TEXT("WallPlaceable"), Window);
	ASSERT_NE(Panel, nullptr);
	EXPECT_EQ(Panel->PropertiesText->GetText().ToString(), TEXT("Window Properties"));
	// The width's limit is the wall's length, while the height and the distance from the floor are
	// limited by the wall's height.
	EXPECT_FLOAT_EQ(Panel->WidthBlock->MaxValue, 300.0f);
	EXPECT_FLOAT_EQ(Panel->HeightBlock->MaxValue, Wall->WallActor->GetWallHeight());
	EXPECT_FLOAT_EQ(Panel->DistanceFloorBlock->MaxValue, Wall->WallActor->GetWallHeight());

	Type(Panel->WidthBlock, TEXT("450"));
	Quiet();
	// Just an upper bound is checked, as the opening may end up narrower than the wall.
	EXPECT_LE(Panel->ViewModel->GetFloatValue(0), 300.0f);
	EXPECT_LE(Panel->WidthBlock->GetValue(), 300.0f);

	// The wall grows while the panel stays open, so the new limits have to arrive through the
	// announcement and not through a new set-up.
	Wall->SetWallLength(500.0f);
	TickFrame();
	Quiet();
	EXPECT_FLOAT_EQ(Panel->WidthBlock->MaxValue, 500.0f) << "the refresh renews the limits from the wall";
	EXPECT_FLOAT_EQ(Panel->CenterPositionBlock->MaxValue, 500.0f);

	AWallPlaceableActor* Door = PlaceOpening(EPlaceableTypes::InDoor, Wall, 100.0f);
	ASSERT_NE(Door, nullptr);
	UGUI_PP_WallPlaceable* DoorPanel = MakePanel<UGUI_PP_WallPlaceable>(TEXT("WallPlaceable"), Door);
	ASSERT_NE(DoorPanel, nullptr);
	// Windows and doors share one layout, so the title has to be chosen from the kind of opening.
	EXPECT_EQ(DoorPanel->PropertiesText->GetText().ToString(), TEXT("Door Properties"));
	EXPECT_FLOAT_EQ(DoorPanel->WidthBlock->GetValue(), DoorPanel->ViewModel->GetFloatValue(0));
}

// --- Beams and models ---

TEST_F(FPropertyPanelTest, ABeamLengthReachesBeyondTenMetres)
{
	SetUnit(EHVLengthUnit::Meters);
	Canvas()->MousePositionOnCanvas = FVector2D::ZeroVector;
	ABeamDynamic* Beam = Cast<ABeamDynamic>(Controller()->SpawnBeam(EBeamType::Beam, true));
	ASSERT_TRUE(Beam && Beam->GUIBeam);
	// Puts the beam at the origin without rotation, handing its own elevation back as the height
	// so that it is not reset to 0.
	Beam->GUIBeam->UpdateFromActorTransform(FVector(0.0, 0.0, Beam->GUIBeam->Elevation), FRotator::ZeroRotator);
	Beam->GUIBeam->UpdateDynamicBeam();
	Quiet();
	UGUI_PP_Beam* Panel = MakePanel<UGUI_PP_Beam>(TEXT("Beam"), Beam);
	ASSERT_NE(Panel, nullptr);
	EXPECT_EQ(Panel->LengthBlock->UnitText.ToString(), TEXT("m"));
	// The length may go up to 1000 m, while the width stops at 10 m.
	EXPECT_FLOAT_EQ(Panel->LengthBlock->MaxValue, 1000.0f);
	EXPECT_FLOAT_EQ(Panel->WidthBlock->MaxValue, 10.0f);
	EXPECT_FLOAT_EQ(Panel->ElevationBlock->MinValue, 0.0f);
	EXPECT_EQ(Panel->ElevationBlock->UnitText.ToString(), TEXT("m"));

	// 15 m lies beyond the ten metres allowed for the width and must be stored as 1500 cm without
	// being cut.
	Type(Panel->LengthBlock, TEXT("15"));
	Quiet();
	EXPECT_NEAR(Beam->GUIBeam->Length, 1500.0f, 0.01f);
	EXPECT_FLOAT_EQ(Panel->LengthBlock->GetValue(), 15.0f);
	// An edit of another field makes the panel write its length box again, and that must not reach
	// the beam.
	Type(Panel->ElevationBlock, TEXT("0.5"));
	Quiet();
	EXPECT_NEAR(Beam->GUIBeam->Elevation, 50.0f, 0.01f);
	EXPECT_NEAR(Beam->GUIBeam->Length, 1500.0f, 0.01f) << "the refresh shows the length, never cuts it";
}

TEST_F(FPropertyPanelTest, AModelAllowsFiftyTimesItsBoundsAndAnAxisWithoutExtentDisablesItsBox)
{
	AFloorGLTFActor* Box = SpawnBox();
	ASSERT_NE(Box, nullptr);
	UGUI_PP_Object* Panel = MakePanel<UGUI_PP_Object>(TEXT("Object"), Box);
	ASSERT_NE(Panel, nullptr);
	struct FAxis
	{
		UGUIPropertySpinBox* Size;
		UGUIPropertySpinBox* Shrink;
		float Extent;
	};
	// The extents are those of the box model. For the length of 200 this gives a largest size of
	// 50 x 200 = 10000 and a largest shrink of 100.
	const FAxis Axes[] = {{Panel->LenghtSlider, Panel->ShrinkXSlider, 200.0f}, {Panel->WidthSlider, Panel->ShrinkYSlider, 50.0f}, {Panel->HeightSlider, Panel->ShrinkZSlider, 80.0f}};
	for (const FAxis& Axis : Axes)
	{
		EXPECT_FLOAT_EQ(Axis.Size->GetValue(), Axis.Extent) << Utf8(Axis.Size->GetName());
		EXPECT_FLOAT_EQ(Axis.Size->MinValue, 0.01f) << Utf8(Axis.Size->GetName());
		EXPECT_FLOAT_EQ(Axis.Size->MaxValue, 50.0f * Axis.Extent) << Utf8(Axis.Size->GetName());
		EXPECT_TRUE(Axis.Size->GetIsEnabled()) << Utf8(Axis.Size->GetName());
		EXPECT_FLOAT_EQ(Axis.Shrink->MaxValue, 0.5f * Axis.Extent) << Utf8(Axis.Shrink->GetName());
	}
	EXPECT_EQ(Panel->ModelNameTextBlock->GetText().ToString(), Panel->ViewModel->GetModelName().ToString());
	EXPECT_FALSE(Panel->ModelNameTextBlock->GetText().IsEmpty());

	// 12000 is above the limit of 10000 and is cut to it; 10000 / 200 gives the scale of 50.
	Type(Panel->LenghtSlider, TEXT("12000"));
	Quiet();
	EXPECT_NEAR(Panel->ViewModel->GetFloatValue(0), 10000.0f, 0.01f);
	EXPECT_NEAR(Box->GetActorScale3D().X, 50.0, 1e-4);
	EXPECT_NEAR(Box->GetActorScale3D().Y, 1.0, 1e-4) << "without keeping proportions only the length changes";

	// A flat model: its height cannot be resized, so its box is off while the other axes stay on.
	Box->ModelBounds = FBox(FVector(-100, -25, 0), FVector(100, 25, 0));
	// A new panel is made because the changed bounds have to be read when it is set up.
	UGUI_PP_Object* FlatPanel = MakePanel<UGUI_PP_Object>(TEXT("Object"), Box);
	ASSERT_NE(FlatPanel, nullptr);
	EXPECT_FALSE(FlatPanel->HeightSlider->GetIsEnabled());
	EXPECT_TRUE(FlatPanel->LenghtSlider->GetIsEnabled());
	EXPECT_TRUE(FlatPanel->WidthSlider->GetIsEnabled());
	// Fifty times an extent of 0 is 0, which is below the usual minimum of 0.01, so the limits
	// must be kept from crossing.
	EXPECT_LE(FlatPanel->HeightSlider->MinValue, FlatPanel->HeightSlider->MaxValue);
}

TEST_F(FPropertyPanelTest, ModelEditsKeepProportionsOnRequestAndSwitchTheResetButtons)
{
	AFloorGLTFActor* Box = SpawnBox();
	ASSERT_NE(Box, nullptr);
	UGUI_PP_Object* Panel = MakePanel<UGUI_PP_Object>(TEXT("Object"), Box);
	ASSERT_NE(Panel, nullptr);
	// On an unchanged model there is nothing to reset, so all three buttons start disabled.
	EXPECT_FALSE(Panel->ResetSizeButton->GetIsEnabled());
	EXPECT_FALSE(Panel->ResetLocationButton->GetIsEnabled());
	EXPECT_FALSE(Panel->ResetBooleanButton->GetIsEnabled());

	// With proportions kept, going from 200 to 400 doubles every axis: the width goes from 50 to
	// 100 and the height from 80 to 160.
	Panel->SameResizeButton->SetSelected(true);
	Type(Panel->LenghtSlider, TEXT("400"));
	Quiet();
	EXPECT_TRUE(Box->GetActorScale3D().Equals(FVector(2.0), 1e-4)) << Utf8(Box->GetActorScale3D().ToString());
	EXPECT_FLOAT_EQ(Panel->WidthSlider->GetValue(), 100.0f);
	EXPECT_FLOAT_EQ(Panel->HeightSlider->GetValue(), 160.0f);
	EXPECT_TRUE(Panel->ResetSizeButton->GetIsEnabled());

	Type(Panel->ZAngleSlider, TEXT("30"));
	Quiet();
	EXPECT_NEAR(Panel->ViewModel->GetFloatValue(6), 30.0f, 1e-3);
	// Turning the model counts as a change of its placement, so the location's button is the one
	// that becomes available.
	EXPECT_TRUE(Panel->ResetLocationButton->GetIsEnabled());
	Type(Panel->ShrinkXSlider, TEXT("20"));
	Quiet();
	EXPECT_NEAR(Panel->ViewModel->GetFloatValue(7), 20.0f, 1e-3);
	EXPECT_TRUE(Panel->ResetBooleanButton->GetIsEnabled());

	// Moved in the 3D view: the panel follows.
	Box->SetActorLocation(Box->GetActorLocation() + FVector(0, 0, 55));
	// The test moves the actor itself, so it also has to raise the announcement that the panel
	// listens to.
	Box->OnObjectLocationChanged.Broadcast(Box->GetActorLocation());
	TickFrame();
	EXPECT_NEAR(Panel->DistanceFloorSlider->GetValue(), Panel->ViewModel->GetFloatValue(3), 1e-3);
	EXPECT_NEAR(Panel->ViewModel->GetFloatValue(3), 55.0f, 0.01f);

	// Clicked with the mouse and not called directly, so the buttons' own bindings are tried as
	// well. After its click each button has to be disabled again.
	for (UButton* Button : {Panel->ResetSizeButton.Get(), Panel->ResetLocationButton.Get(), Panel->ResetBooleanButton.Get()})
	{
		const TSharedPtr<SWidget> Slate = Button->GetCachedWidget();
		ASSERT_TRUE(Slate.IsValid()) << Utf8(Button->GetName());
		const FGeometry& Geometry = Slate->GetCachedGeometry();
		App().MoveMouse(Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5));
		App().PressMouseButton();
		App().ReleaseMouseButton();
		TickFrame();
		Quiet();
		EXPECT_FALSE(Button->GetIsEnabled()) << Utf8(Button->GetName()) << " is used up";
	}
	// Size and shrink are back at the model's own values: scale 1, no shrink and a length of 200.
	EXPECT_TRUE(Box->GetActorScale3D().Equals(FVector(1.0), 1e-4));
	EXPECT_NEAR(Panel->ViewModel->GetFloatValue(7), 0.0f, 1e-3);
	EXPECT_FLOAT_EQ(Panel->LenghtSlider->GetValue(), 200.0f);
}

// --- Stairs ---

class FStairPanelTest : public FPropertyPanelTest
{
protected:
	UGUI_PP_Stair* MakeStairPanel(AStairDynamic* Stair) { return MakePanel<UGUI_PP_Stair>(TEXT("Stair"), Stair); }

	/** Chooses a type in the combo as the user does, through its selection event. */
	void Choose(UGUI_PP_Stair* Panel, EStairType Type)
	{
		// The enum's value is used as the index, so the combo must list its types in the order of
		// EStairType.
		Panel->StairTypeCombo->SetSelectedIndex(int32(Type));
		TickFrame();
		Quiet();
	}

	// A hidden widget counts as shown here, since it still takes up room; a collapsed one does
	// not.
	static bool IsShown(const UWidget* Widget) { return Widget->GetVisibility() != ESlateVisibility::Collapsed; }
};

TEST_F(FStairPanelTest, TurningStairsSwapTheirFieldsAndLimitTheCurveAngle)
{
	AStairDynamic* Stair = SpawnStair();
	ASSERT_NE(Stair, nullptr);
	UGUI_PP_Stair* Panel = MakeStairPanel(Stair);
	ASSERT_NE(Panel, nullptr);
	ASSERT_EQ(Panel->StairTypeCombo->GetOptionCount(), 4);
	EXPECT_EQ(Panel->StairTypeCombo->GetOptionAtIndex(2), TEXT("Curved"));
	EXPECT_EQ(Panel->StairTypeCombo->GetSelectedIndex(), int32(Stair->StairParameters.StairType));

	struct FCase
	{
		EStairType Type;
		bool bTurning;
		const TCHAR* TypedAngle;
		float Angle;
	};
	// A curved stair cuts 500 to 360, while a spiral takes 1000 and cuts 1200 to 1080. The linear
	// stair between the two spirals makes the fields change in both directions.
	const FCase Cases[] = {
		{EStairType::Curved, true, TEXT("500"), 360.0f},
		{EStairType::Spiral, true, TEXT("1000"), 1000.0f},
		{EStairType::Linear, false, nullptr, 0.0f},
		{EStairType::Spiral, true, TEXT("1200"), 1080.0f},
	};
	for (const FCase& Case : Cases)
	{
		const std::string Row = Utf8(UEnum::GetValueAsString(Case.Type));
		Choose(Panel, Case.Type);
		ASSERT_EQ(Stair->StairParameters.StairType, Case.Type) << Row;
		// The list is built once, before the loop starts, so the new panel is already made when
		// the old one is checked. The old one has then left the window but can still be read.
		for (UGUI_PP_Stair* Shown : {Panel, MakeStairPanel(Stair)})
		{
			const std::string Which = Row + (Shown == Panel ? " after the change" : " in a new panel");
			ASSERT_NE(Shown, nullptr);
			EXPECT_EQ(IsShown(Shown->TotalLengthSpinBox), !Case.bTurning) << Which;
			EXPECT_EQ(IsShown(Shown->StepDepthSpinBox), !Case.bTurning) << Which;
			EXPECT_EQ(IsShown(Shown->CurveAngleSpinBox), Case.bTurning) << Which;
			EXPECT_EQ(IsShown(Shown->InnerRadiusSpinBox), Case.bTurning) << Which;
			if (Case.bTurning)
			{
				EXPECT_FLOAT_EQ(Shown->CurveAngleSpinBox->MinValue, 10.0f) << Which;
				EXPECT_FLOAT_EQ(Shown->CurveAngleSpinBox->MaxValue, Case.Type == EStairType::Spiral ? 1080.0f : 360.0f) << Which;
			}
		}
		// Typing needs a panel that is in the window, and the loop above has pushed this one out.
		Panel = MakeStairPanel(Stair);
		ASSERT_NE(Panel, nullptr);
		if (Case.TypedAngle)
		{
			Type(Panel->CurveAngleSpinBox, Case.TypedAngle);
			Quiet();
			EXPECT_FLOAT_EQ(Stair->StairParameters.CurveAngle, Case.Angle) << Row;
			EXPECT_FLOAT_EQ(Panel->CurveAngleSpinBox->GetValue(), Case.Angle) << Row;
		}
	}
}

TEST_F(FStairPanelTest, StepCountsRoundHalfUp)
{
	AStairDynamic* Stair = SpawnStair();
	ASSERT_NE(Stair, nullptr);
	UGUI_PP_Stair* Panel = MakeStairPanel(Stair);
	ASSERT_NE(Panel, nullptr);
	struct FCase
	{
		const TCHAR* Typed;
		int32 Steps;
	};
	// 7.5 goes up to 8, 7.4 down to 7 and 12.51 up to 13. A typed 1 ends as 2, the smallest count
	// accepted.
	const FCase Cases[] = {{TEXT("7.5"), 8}, {TEXT("7.4"), 7}, {TEXT("12.51"), 13}, {TEXT("1"), 2}};
	for (const FCase& Case : Cases)
	{
		Type(Panel->NumberOfStepsSpinBox, Case.Typed);
		Quiet();
		EXPECT_EQ(Stair->StairParameters.NumberOfSteps, Case.Steps) << Utf8(Case.Typed);
		EXPECT_FLOAT_EQ(Panel->NumberOfStepsSpinBox->GetValue(), float(Case.Steps)) << Utf8(Case.Typed);
		// The total height is the product of the count and the height of a step, so the box has to
		// follow a new count at once.
		EXPECT_NEAR(Panel->TotalHeightSpinBox->GetValue(), Case.Steps * Stair->StairParameters.StepHeight, 0.01f) << Utf8(Case.Typed);
	}
}

TEST_F(FStairPanelTest, ThePanelsOwnRefreshNeverSetsTheStairType)
{
	AStairDynamic* Stair = SpawnStair();
	ASSERT_NE(Stair, nullptr);
	// Written straight into the parameters before the panel exists, so the panel starts out on a
	// spiral.
	Stair->StairParameters.StairType = EStairType::Spiral;
	UGUI_PP_Stair* Panel = MakeStairPanel(Stair);
	ASSERT_NE(Panel, nullptr);

	// Changed behind the panel's back: setting the type would bring the angle down to a curved stair's 360.
	Stair->StairParameters.StairType = EStairType::Curved;
	Stair->StairParameters.CurveAngle = 500.0f;
	FAnnouncementCounter Announced(Panel->ViewModel, UStairViewModel::ParametersEvent);
	Panel->ViewModel->BroadcastFieldChanged(UStairViewModel::ParametersEvent);
	TickFrame();
	// The one announcement is the test's own. A second would mean that the refresh had written
	// something back to the stair.
	EXPECT_EQ(Announced.Count, 1);
	EXPECT_EQ(Panel->StairTypeCombo->GetSelectedIndex(), int32(EStairType::Curved));
	// The combo has moved to the curved type and the angle box is limited to 360, yet the stair
	// keeps its 500 because showing a value is not an edit.
	EXPECT_FLOAT_EQ(Stair->StairParameters.CurveAngle, 500.0f);
	EXPECT_FLOAT_EQ(Panel->CurveAngleSpinBox->MaxValue, 360.0f);
	EXPECT_FALSE(IsShown(Panel->TotalLengthSpinBox));
}

TEST_F(FStairPanelTest, MetresShowStairLengthsConvertedAndACommitKeepsCentimetres)
{
	SetUnit(EHVLengthUnit::Meters);
	AStairDynamic* Stair = SpawnStair();
	ASSERT_NE(Stair, nullptr);
	Stair->StairParameters.StairType = EStairType::Spiral;
	Stair->StairParameters.InnerRadius = 50.0f;
	UGUI_PP_Stair* Panel = MakeStairPanel(Stair);
	ASSERT_NE(Panel, nullptr);
	EXPECT_FLOAT_EQ(Panel->InnerRadiusSpinBox->GetValue(), 0.5f);
	EXPECT_EQ(Panel->InnerRadiusSpinBox->UnitText.ToString(), TEXT("m"));
	// The limits are converted as well: 0.3 m and 50 m stand for 30 and 5000 cm.
	EXPECT_FLOAT_EQ(Panel->TotalHeightSpinBox->MinValue, 0.3f);
	EXPECT_FLOAT_EQ(Panel->TotalHeightSpinBox->MaxValue, 50.0f);

	Type(Panel->TotalHeightSpinBox, TEXT("2.8"));
	Quiet();
	EXPECT_NEAR(Panel->ViewModel->GetFloatValue(0), 280.0f, 0.01f);
	// The stair keeps no total here but a count and a step height, whose product has to give the
	// typed 2.8 m as 280 cm.
	EXPECT_NEAR(Stair->StairParameters.NumberOfSteps * Stair->StairParameters.StepHeight, 280.0f, 0.01f);
	// Compares the text itself, so conversion remainders or added zeros would show.
	EXPECT_EQ(Shown(Panel->TotalHeightSpinBox), TEXT("2.8"));

	Type(Panel->InnerRadiusSpinBox, TEXT("0.75"));
	Quiet();
	EXPECT_NEAR(Stair->StairParameters.InnerRadius, 75.0f, 0.01f);
}

TEST_F(FStairPanelTest, TypesAndOpeningTitlesComeFromTheStringTableInTheUsersLanguage)
{
	struct FCase
	{
		const TCHAR* Culture;
		TArray<FString> Types;
		const TCHAR* WindowTitle;
		const TCHAR* DoorTitle;
	};
	const FCase Cases[] = {
		{TEXT("tr"), {TEXT("Düz"), TEXT("Yüzen"), TEXT("Eğrisel"), TEXT("Döner")}, TEXT("Pencere Özellikleri"), TEXT("Kapı Özellikleri")},
		{TEXT("en"), {TEXT("Linear"), TEXT("Floating"), TEXT("Curved"), TEXT("Spiral")}, TEXT("Window Properties"), TEXT("Door Properties")},
	};
	// The objects are made once, ahead of the loop. Just the panels are made anew for each
	// language, so the texts have to be looked up when a panel is set up.
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(500, 0));
	ASSERT_TRUE(Wall && Wall->WallActor);
	AWallPlaceableActor* Window = PlaceOpening(EPlaceableTypes::Window, Wall, 120.0f);
	AWallPlaceableActor* Door = PlaceOpening(EPlaceableTypes::InDoor, Wall, 350.0f);
	AStairDynamic* Stair = SpawnStair();
	ASSERT_TRUE(Window && Door && Stair);
	for (const FCase& Case : Cases)
	{
		const std::string Row = Utf8(Case.Culture);
		// Has to come before the panels are made. It returns false when the culture cannot be set,
		// and the comparisons below would then mean nothing.
		ASSERT_TRUE(UKismetInternationalizationLibrary::SetCurrentCulture(Case.Culture)) << Row;
		UGUI_PP_Stair* Panel = MakeStairPanel(Stair);
		ASSERT_NE(Panel, nullptr) << Row;
		TArray<FString> Options;
		for (int32 Index = 0; Index < Panel->StairTypeCombo->GetOptionCount(); ++Index)
		{
			Options.Add(Panel->StairTypeCombo->GetOptionAtIndex(Index));
		}
		// The order matters as much as the words, since a type is chosen by its index.
		EXPECT_EQ(Options, Case.Types) << Row;
		UGUI_PP_WallPlaceable* WindowPanel = MakePanel<UGUI_PP_WallPlaceable>(TEXT("WallPlaceable"), Window);
		ASSERT_NE(WindowPanel, nullptr) << Row;
		EXPECT_EQ(WindowPanel->PropertiesText->GetText().ToString(), Case.WindowTitle) << Row;
		UGUI_PP_WallPlaceable* DoorPanel = MakePanel<UGUI_PP_WallPlaceable>(TEXT("WallPlaceable"), Door);
		ASSERT_NE(DoorPanel, nullptr) << Row;
		EXPECT_EQ(DoorPanel->PropertiesText->GetText().ToString(), Case.DoorTitle) << Row;
	}
}
