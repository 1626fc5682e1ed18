#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Components/TextBlock.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "GUI/Panels/Properties/GUI_PP_Wall.h"
#include "GUI/Panels/Properties/GUI_PP_WallPlaceable.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "PanelsTestFixture.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/WallPlaceableViewModel.h"
#include "ViewModels/WallViewModel.h"

namespace
{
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
		Handle = Delegate.AddLambda([this]()
									{ ++Count; });
	}
	~FAnnouncementCounter() { Delegate.Remove(Handle); }

	FOnViewModelFieldChanged& Delegate;
	FDelegateHandle Handle;
	int32 Count = 0;
};
} // namespace

// --- The binding protocol ---

TEST_F(FPropertyPanelTest, ASecondWallGetsANewPanelAndEditsReachOnlyIt)
{
	UGUIWall* First = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	UGUIWall* Second = MakeWall(FVector2D(0, 200), FVector2D(500, 200));
	ASSERT_TRUE(First && Second && First->WallActor && Second->WallActor);

	UGUI_PP_Wall* FirstPanel = MakePanel<UGUI_PP_Wall>(TEXT("Wall"), First->WallActor);
	ASSERT_NE(FirstPanel, nullptr);
	EXPECT_EQ(FirstPanel->LengthBlock->GetValue(), 300.0f);
	UGUI_PP_Wall* SecondPanel = MakePanel<UGUI_PP_Wall>(TEXT("Wall"), Second->WallActor);
	ASSERT_NE(SecondPanel, nullptr);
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
	EXPECT_EQ(FirstPanel->LengthBlock->GetValue(), 320.0f);
	EXPECT_EQ(SecondPanel->LengthBlock->GetValue(), 450.0f);
}

TEST_F(FPropertyPanelTest, ValuesSetDuringSetUpNeverReachTheObjectEvenWhenClamped)
{
	// Thicker than the thickness box allows: the box shows its maximum, the wall keeps its thickness.
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0), 150.0f);
	ASSERT_TRUE(Wall && Wall->WallActor);
	ASSERT_NEAR(Wall->Thickness, 150.0f, 0.01f);
	const int32 UndoSteps = Undo()->GetNumUndoSteps();
	UGUI_PP_Wall* Panel = MakePanel<UGUI_PP_Wall>(TEXT("Wall"), Wall->WallActor);
	ASSERT_NE(Panel, nullptr);
	EXPECT_EQ(Panel->ThicknessBlock->GetValue(), 100.0f);

	// A second set-up and a refresh, with the handlers bound by now, set every box again.
	Panel->SetupSpinBoxes();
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
	Panel->SetupSpinBoxes();
	Panel->SetupSpinBoxes();
	TickFrame();
	for (UGUIPropertySpinBox* SpinBox : {Panel->LengthBlock.Get(), Panel->ThicknessBlock.Get(), Panel->HeightBlock.Get(), Panel->AngleSlider.Get()})
	{
		EXPECT_EQ(SpinBox->OnValueChanged.GetNumBindings(), 1) << Utf8(SpinBox->GetName());
	}

	// One listener per field too: a panel bound again hears each announcement once.
	UWallViewModel* ViewModel = Panel->ViewModel;
	Panel->SetObject(TScriptInterface<IInteractable>(Wall->WallActor));
	TickFrame();
	Type(Panel->HeightBlock, TEXT("250"));
	EXPECT_FLOAT_EQ(Wall->WallActor->GetWallHeight(), 250.0f);
	EXPECT_FLOAT_EQ(Panel->HeightBlock->GetValue(), 250.0f);
	for (uint8 FieldId : {0, 1, 2, 3, int32(UWallViewModel::RefreshEvent)})
	{
		EXPECT_EQ(ViewModel->GetFieldChangedDelegate(FieldId).RemoveAll(Panel), 1) << "field " << int32(FieldId);
	}
}

TEST_F(FPropertyPanelTest, ADestroyedPanelTakesItsHandlersOffItsBoxes)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	ASSERT_TRUE(Wall && Wall->WallActor);
	UGUI_PP_Wall* Panel = MakePanel<UGUI_PP_Wall>(TEXT("Wall"), Wall->WallActor);
	ASSERT_NE(Panel, nullptr);
	UGUIPropertySpinBox* Length = Panel->LengthBlock;
	ASSERT_EQ(Length->OnValueChanged.GetNumBindings(), 1);
	RemovePanel();
	EXPECT_EQ(Length->OnValueChanged.GetNumBindings(), 0);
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
	const FCase Cases[] = {
		{EHVLengthUnit::Meters, 350.0f, 3.5f, TEXT("m"), TEXT("4"), 400.0f},
		{EHVLengthUnit::Millimeters, 1000.0f, 10000.0f, TEXT("mm"), TEXT("12500"), 1250.0f},
		{EHVLengthUnit::Centimeters, 420.0f, 420.0f, TEXT("cm"), TEXT("380.5"), 380.5f},
	};
	float Y = 0.0f;
	for (const FCase& Case : Cases)
	{
		const std::string Row = Utf8(UEnum::GetValueAsString(Case.Unit));
		SetUnit(Case.Unit);
		UGUIWall* Wall = MakeWall(FVector2D(0, Y), FVector2D(Case.WallCm, Y));
		Y += 200.0f;
		ASSERT_TRUE(Wall && Wall->WallActor) << Row;
		UGUI_PP_Wall* Panel = MakePanel<UGUI_PP_Wall>(TEXT("Wall"), Wall->WallActor);
		ASSERT_NE(Panel, nullptr) << Row;
		EXPECT_FLOAT_EQ(Panel->LengthBlock->GetValue(), Case.Shown) << Row;
		EXPECT_EQ(Panel->LengthBlock->UnitText.ToString(), Case.Suffix) << Row;
		EXPECT_EQ(Panel->HeightBlock->UnitText.ToString(), Case.Suffix) << Row;
		EXPECT_FLOAT_EQ(Panel->LengthBlock->MinValue, Case.Shown / Case.WallCm) << Row << ": one centimetre";
		EXPECT_EQ(Panel->AngleSlider->UnitText.ToString(), TEXT("\u00B0")) << Row;
		Type(Panel->LengthBlock, Case.Typed);
		Quiet();
		EXPECT_NEAR(Wall->Length, Case.StoredCm, 0.01f) << Row;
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
		const float Height = Wall->WallActor->GetWallHeight();
		const float Thickness = Wall->Thickness;
		for (UGUIPropertySpinBox* SpinBox : {Panel->LengthBlock.Get(), Panel->ThicknessBlock.Get(), Panel->HeightBlock.Get()})
		{
			FAnnouncementCounter Length(Panel->ViewModel, 0), ThicknessHeard(Panel->ViewModel, 1), HeightHeard(Panel->ViewModel, 2);
			// The shown text itself, and the same number written with one more digit.
			const FString Text = Shown(SpinBox);
			for (const FString& Typed : {Text, Text + (Text.Contains(TEXT(".")) ? TEXT("0") : TEXT(".0"))})
			{
				Type(SpinBox, Typed);
				Quiet();
				EXPECT_EQ(Length.Count + ThicknessHeard.Count + HeightHeard.Count, 0) << Row << ", typed " << Utf8(Typed);
			}
		}
		EXPECT_EQ(Wall->Length, Case.WallCm) << Row;
		EXPECT_EQ(Wall->Thickness, Thickness) << Row;
		EXPECT_EQ(Wall->WallActor->GetWallHeight(), Height) << Row;
	}
}

TEST_F(FPropertyPanelTest, AWallLongerThanTenMetresKeepsItsLengthThroughOtherEdits)
{
	SetUnit(EHVLengthUnit::Meters);
	UGUIWall* Wall = MakeWall(FVector2D(-750, 0), FVector2D(750, 0));
	ASSERT_TRUE(Wall && Wall->WallActor);
	UGUI_PP_Wall* Panel = MakePanel<UGUI_PP_Wall>(TEXT("Wall"), Wall->WallActor);
	ASSERT_NE(Panel, nullptr);
	EXPECT_FLOAT_EQ(Panel->LengthBlock->GetValue(), 15.0f);

	Type(Panel->HeightBlock, TEXT("3"));
	Quiet();
	EXPECT_FLOAT_EQ(Wall->WallActor->GetWallHeight(), 300.0f);
	EXPECT_NEAR(Wall->Length, 1500.0f, 0.01f);
	EXPECT_FLOAT_EQ(Panel->LengthBlock->GetValue(), 15.0f);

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
	EXPECT_FLOAT_EQ(Panel->WidthBlock->MaxValue, 300.0f);
	EXPECT_FLOAT_EQ(Panel->HeightBlock->MaxValue, Wall->WallActor->GetWallHeight());
	EXPECT_FLOAT_EQ(Panel->DistanceFloorBlock->MaxValue, Wall->WallActor->GetWallHeight());

	Type(Panel->WidthBlock, TEXT("450"));
	Quiet();
	EXPECT_LE(Panel->ViewModel->GetFloatValue(0), 300.0f);
	EXPECT_LE(Panel->WidthBlock->GetValue(), 300.0f);

	Wall->SetWallLength(500.0f);
	TickFrame();
	Quiet();
	EXPECT_FLOAT_EQ(Panel->WidthBlock->MaxValue, 500.0f) << "the refresh renews the limits from the wall";
	EXPECT_FLOAT_EQ(Panel->CenterPositionBlock->MaxValue, 500.0f);

	AWallPlaceableActor* Door = PlaceOpening(EPlaceableTypes::InDoor, Wall, 100.0f);
	ASSERT_NE(Door, nullptr);
	UGUI_PP_WallPlaceable* DoorPanel = MakePanel<UGUI_PP_WallPlaceable>(TEXT("WallPlaceable"), Door);
	ASSERT_NE(DoorPanel, nullptr);
	EXPECT_EQ(DoorPanel->PropertiesText->GetText().ToString(), TEXT("Door Properties"));
	EXPECT_FLOAT_EQ(DoorPanel->WidthBlock->GetValue(), DoorPanel->ViewModel->GetFloatValue(0));
}
