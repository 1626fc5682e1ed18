// The canvas's snapping services and its two guide lines: the snap distance, the axis rule, the snap rules of
// beams and columns, and the snap line's look for each kind of snap.
#include "Components/CanvasPanelSlot.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Core/HVGameUserSettings.h"
#include "DrawingTestFixture.h"
#include "GUI/Drawings/GUIAxisLine.h"
#include "GUI/Drawings/GUISnapLine.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "InputCoreTypes.h"
#include "Managers/RoomManager.h"
#include "Materials/MaterialInstanceDynamic.h"

namespace
{
// The two ends of a wall in plan units, so {{0, 0}, {200, 0}} is a horizontal wall 200 long.
struct FWallSpec
{
	FVector2D Start;
	FVector2D End;
};
} // namespace

// Walls are added and removed again inside a test, so one canvas can serve a whole table of cases.
class FSnappingTest : public FDrawingFieldTest
{
protected:
	void SetUp() override
	{
		FDrawingFieldTest::SetUp();
		if (UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
		{
			// The expected labels are in centimetres, where a plan length of 100 reads 100.00. A
			// different saved unit would change the text.
			Settings->SetSavedLengthUnit(EHVLengthUnit::Centimeters);
		}
	}

	/** Wall widgets of the wall layout on the canvas, registered with its room manager in this order. */
	TArray<UGUIWall*> AddWalls(const TArray<FWallSpec>& Specs)
	{
		TArray<UGUIWall*> Walls;
		UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Drawings/Wall/WBP_GUIWall.WBP_GUIWall_C"));
		for (const FWallSpec& Spec : Specs)
		{
			UGUIWall* Wall = Layout ? CreateWidget<UGUIWall>(Player(), Layout) : nullptr;
			if (!Wall)
			{
				// The walls made so far are still returned, so a caller that needs a certain
				// number has to check it.
				ADD_FAILURE() << "the wall widget is not made";
				return Walls;
			}
			Canvas()->AddWidgetToCanvas(Wall);
			Wall->Init(Canvas());
			// With centre alignment the expected snap points fall exactly on the ends, midpoints
			// and lines given in the specs.
			Wall->SetAlignmentMode(EWallAlignmentMode::Center);
			Wall->SetWallPoints(Spec.Start, Spec.End);
			// The order of registration matters: the tie and first-corner cases below depend on
			// which wall comes earlier.
			Canvas()->RoomManager->AddWall(Wall);
			Walls.Add(Wall);
		}
		return Walls;
	}

	// Undoes both halves of AddWalls, the registration and the widget. A wall left behind could
	// catch the pointer of the next case.
	void RemoveWalls(const TArray<UGUIWall*>& Walls)
	{
		for (UGUIWall* Wall : Walls)
		{
			Canvas()->RoomManager->RemoveWall(Wall);
			Wall->RemoveFromParent();
		}
	}

	// Turns the wheel over the centre of the view, inwards for positive steps and outwards for
	// negative ones, then runs a frame.
	void Zoom(int32 Steps)
	{
		const FVector2D Centre = ScreenFromCentre(FVector2D::ZeroVector);
		App().MoveMouse(Centre);
		for (int32 Step = 0; Step < FMath::Abs(Steps); ++Step)
		{
			App().ScrollWheel(Steps > 0 ? 1.0f : -1.0f);
		}
		TickFrame();
	}
};

TEST_F(FSnappingTest, TheSnapDistanceKeepsAboutFifteenScreenUnitsUpToThirtyPlanUnits)
{
	EXPECT_FLOAT_EQ(Canvas()->GetSnapThreshold(), 15.0f);
	Zoom(12);
	const float ZoomedIn = float(Canvas()->GetZoom().X);
	ASSERT_GT(ZoomedIn, 3.0f);
	EXPECT_NEAR(Canvas()->GetSnapThreshold(), 15.0f / ZoomedIn, 1e-4) << "zoomed in it shrinks";
	// Twelve steps take back the first zoom and five more go below the starting scale.
	Zoom(-12 - 5);
	const float ZoomedOut = float(Canvas()->GetZoom().X);
	ASSERT_LT(ZoomedOut, 1.0f);
	// The scale must stay above 0.5, because 15 / 0.5 is already 30 and the cap would hide the
	// growth being measured.
	ASSERT_GT(ZoomedOut, 0.5f);
	EXPECT_NEAR(Canvas()->GetSnapThreshold(), 15.0f / ZoomedOut, 1e-4) << "zoomed out it grows";
	Zoom(-12);
	// Below 0.25 the uncapped distance would be more than 60, so a result of 30 can only come from
	// the cap.
	ASSERT_LT(Canvas()->GetZoom().X, 0.25);
	EXPECT_FLOAT_EQ(Canvas()->GetSnapThreshold(), 30.0f) << "and stops at 30";
}

TEST_F(FSnappingTest, TheAxisRuleLocksTheNearerAxisHorizontalFirst)
{
	ASSERT_TRUE(Canvas()->AxisLine && Canvas()->SnapLine);
	const FVector2D Reference(100, 100);
	struct FCase
	{
		FVector2D Offset;
		FVector2D Expected;
		bool bAxisShown;
		// Read only in rows that show the axis line: 0 for a horizontal lock, 90 for a vertical
		// one.
		float Angle;
	};
	// The reach is 15 at the starting zoom. In the second row the pointer is 20 below and out of
	// reach, but 10 to the right, so X locks to 100 and Y stays 120. In the third both distances
	// are 20 and nothing moves.
	const FCase Cases[] = {
		// 14 below and 10 right: both axes are within reach and the horizontal wins.
		{FVector2D(10, 14), FVector2D(110, 100), true, 0.0f},
		{FVector2D(10, 20), FVector2D(100, 120), true, 90.0f},
		{FVector2D(20, 20), FVector2D(120, 120), false, 0.0f},
	};
	for (const FCase& Case : Cases)
	{
		// FindSnapPoint takes the pointer by reference and overwrites it with the snapped point,
		// so each row needs a fresh copy.
		FVector2D Position = Reference + Case.Offset;
		Canvas()->FindSnapPoint(Position, Reference);
		EXPECT_EQ(Position, Case.Expected) << "offset " << Case.Offset.X << ", " << Case.Offset.Y;
		EXPECT_EQ(Canvas()->AxisLine->IsVisible(), Case.bAxisShown);
		EXPECT_FALSE(Canvas()->SnapLine->IsVisible()) << "no wall, no snap line";
		if (Case.bAxisShown)
		{
			EXPECT_EQ(Canvas()->AxisLine->GetRenderTransformAngle(), Case.Angle);
			// The axis line is placed at the snapped point, not at the reference.
			EXPECT_EQ(Cast<UCanvasPanelSlot>(Canvas()->AxisLine->Slot)->GetPosition(), Case.Expected);
		}
	}

	// With snapping off nothing moves and no guide shows.
	Canvas()->ToogleSnapping();
	Canvas()->HideGuideLines();
	// The same offset locked to the horizontal in the first row, so only the switch can keep it in
	// place here.
	FVector2D Position = Reference + FVector2D(10, 14);
	Canvas()->FindSnapPoint(Position, Reference);
	EXPECT_EQ(Position, Reference + FVector2D(10, 14));
	EXPECT_FALSE(Canvas()->AxisLine->IsVisible());
}

TEST_F(FSnappingTest, FindSnapPointPrioritiesAndTies)
{
	// A reference this far away keeps the axis rule out of a case, since no pointer comes within
	// 15 of its X or Y.
	const FVector2D Far(-5000, -5000);
	struct FCase
	{
		const char* Name;
		TArray<FWallSpec> Walls;
		FVector2D Pointer;
		// A reference on nearly the same height locks Y. With {-1000, 8} the pointer {400, 10}
		// goes to Y 8, and a horizontal wall's line never crosses that. With {-1000, 150} Y
		// becomes 150, and the diagonal wall crosses it at X 150.
		FVector2D Reference;
		FVector2D Expected;
		// The loop only tells None from the rest, by the snap line's visibility. Which candidate
		// won shows in the position.
		ESnapPointType Type;
	};
	const FCase Cases[] = {
		{"the first wall's corner wins though another's is nearer", {{{0, 0}, {200, 0}}, {{212, 5}, {212, 300}}}, {209, 3}, Far, {200, 0}, ESnapPointType::Corner},
		{"a midpoint ends the search", {{{0, 0}, {200, 0}}, {{100, 10}, {100, 200}}}, {104, 6}, Far, {100, 0}, ESnapPointType::MidPoint},
		{"a later wall's corner beats an earlier guide line", {{{0, 0}, {200, 0}}, {{300, 10}, {300, 200}}}, {305, 6}, Far, {300, 10}, ESnapPointType::Corner},
		{"the nearest guide line wins", {{{0, 0}, {200, 0}}, {{0, 20}, {200, 20}}}, {400, 12}, Far, {400, 20}, ESnapPointType::ParallelAxis},
		{"a tie goes to the earlier wall", {{{0, 0}, {200, 0}}, {{0, 20}, {200, 20}}}, {400, 10}, Far, {400, 0}, ESnapPointType::ParallelAxis},
		{"the line across a wall's nearer end", {{{0, 0}, {200, 0}}}, {205, 100}, Far, {200, 100}, ESnapPointType::PerpendicularAxis},
		{"on a horizontal lock a horizontal wall's own line is no candidate", {{{0, 0}, {200, 0}}}, {400, 10}, {-1000, 8}, {400, 8}, ESnapPointType::None},
		{"a guide line meets the locked axis where it crosses it", {{{0, 0}, {200, 200}}}, {152, 146}, {-1000, 150}, {150, 150}, ESnapPointType::ParallelAxis},
	};
	for (const FCase& Case : Cases)
	{
		const TArray<UGUIWall*> Walls = AddWalls(Case.Walls);
		FVector2D Position = Case.Pointer;
		Canvas()->FindSnapPoint(Position, Case.Reference);
		EXPECT_NEAR(Position.X, Case.Expected.X, 1e-3) << Case.Name;
		EXPECT_NEAR(Position.Y, Case.Expected.Y, 1e-3) << Case.Name;
		EXPECT_EQ(Canvas()->SnapLine->IsVisible(), Case.Type != ESnapPointType::None) << Case.Name;
		RemoveWalls(Walls);
	}
}

TEST_F(FSnappingTest, TheSnapLineIsColouredAndLabelledByTheKindOfSnap)
{
	// The records below are filled by hand and handed straight to UpdateSnapLine, so the search
	// plays no part. This wall, 200 long, is the source of the expected lengths.
	const TArray<UGUIWall*> Walls = AddWalls({{{0, 0}, {200, 0}}});
	ASSERT_EQ(Walls.Num(), 1);
	UGUISnapLine* Line = Canvas()->SnapLine;
	ASSERT_TRUE(Line && Line->SnapLineImage && Line->SnapPointImage && Line->LeftMeasurementText && Line->RightMeasurementText && Line->LeftSizeBox && Line->RightSizeBox);
	// One instance is read for all rows, so the snap line has to keep writing its parameters into
	// this same material.
	UMaterialInstanceDynamic* Material = Line->SnapLineImage->GetDynamicMaterial();
	ASSERT_NE(Material, nullptr) << "the layout gives the line its dashed-line material";
	UCanvasPanelSlot* LineSlot = Cast<UCanvasPanelSlot>(Line->Slot);
	ASSERT_NE(LineSlot, nullptr);

	struct FCase
	{
		const char* Name;
		ESnapPointType Type;
		FVector2D Position;
		// Tells which wall end is nearer. In the parallel row the end is nearer, yet the line
		// starts from the far end at 0 and measures 300; in the perpendicular row it starts from
		// the near end at 200.
		bool bStartCloser;
		FLinearColor Color;
		float Length;
		FVector2D From;
		float Angle;
		// A null label means that the text must be hidden.
		const TCHAR* Left;
		const TCHAR* Right;
		bool bLineShown;
		bool bPointShown;
	};
	// Midpoint and split lines span the whole wall and label both parts: a split at 50 gives 50.00
	// and 150.00, together 200. The guide lines carry only the left label, their full length. A
	// corner shows just its point, though its hidden line still gets a length of 24.
	const FCase Cases[] = {
		{"corner", ESnapPointType::Corner, {200, 0}, false, {1, 0, 0, 0.7f}, 24.0f, {200, 0}, 0.0f, nullptr, nullptr, false, true},
		{"midpoint", ESnapPointType::MidPoint, {100, 0}, true, {1, 1, 0, 0.7f}, 200.0f, {0, 0}, 0.0f, TEXT("100.00"), TEXT("100.00"), true, true},
		{"parallel", ESnapPointType::ParallelAxis, {300, 0}, false, {0, 1, 0, 0.7f}, 300.0f, {0, 0}, 0.0f, TEXT("300.00"), nullptr, true, false},
		{"perpendicular", ESnapPointType::PerpendicularAxis, {200, 100}, false, {0, 1, 0, 0.7f}, 100.0f, {200, 0}, 90.0f, TEXT("100.00"), nullptr, true, false},
		{"split", ESnapPointType::SplitPoint, {50, 0}, true, {0.5f, 0, 0.5f, 0.7f}, 200.0f, {0, 0}, 0.0f, TEXT("50.00"), TEXT("150.00"), true, true},
	};
	for (const FCase& Case : Cases)
	{
		FSnapPoint Snap;
		Snap.Position = Case.Position;
		Snap.bIsStartCloser = Case.bStartCloser;
		Snap.Wall = Walls[0];
		Snap.Type = Case.Type;
		Canvas()->UpdateSnapLine(Snap);
		EXPECT_TRUE(Line->IsVisible()) << Case.Name;
		EXPECT_EQ(Material->K2_GetVectorParameterValue(TEXT("Color")), Case.Color) << Case.Name;
		EXPECT_EQ(Line->SnapPointImage->GetBrush().TintColor.GetSpecifiedColor(), Case.Color) << Case.Name;
		EXPECT_NEAR(Line->LineLength, Case.Length, 1e-3) << Case.Name;
		// The dash parameter follows the length at one half, so a line of 200 gets 100.
		EXPECT_NEAR(Material->K2_GetScalarParameterValue(TEXT("DashLength")), Case.Length * 0.5f, 1e-3) << Case.Name;
		EXPECT_EQ(LineSlot->GetSize(), FVector2D(Case.Length, Line->LineThickness)) << Case.Name;
		EXPECT_EQ(LineSlot->GetPosition(), Case.From) << Case.Name;
		EXPECT_NEAR(Line->GetRenderTransformAngle(), Case.Angle, 1e-3) << Case.Name;
		// The label turns back by the line's angle, which keeps its text level on a vertical line.
		EXPECT_NEAR(Line->LeftMeasurementText->GetRenderTransformAngle(), -Case.Angle, 1e-3) << Case.Name;
		EXPECT_EQ(Line->LeftMeasurementText->IsVisible(), Case.Left != nullptr) << Case.Name;
		EXPECT_EQ(Line->RightMeasurementText->IsVisible(), Case.Right != nullptr) << Case.Name;
		if (Case.Left)
		{
			EXPECT_EQ(Line->LeftMeasurementText->GetText().ToString(), FString(Case.Left)) << Case.Name;
		}
		if (Case.Right)
		{
			EXPECT_EQ(Line->RightMeasurementText->GetText().ToString(), FString(Case.Right)) << Case.Name;
		}
		EXPECT_EQ(Line->SnapLineImage->IsVisible(), Case.bLineShown) << Case.Name;
		EXPECT_EQ(Line->SnapPointImage->IsVisible(), Case.bPointShown) << Case.Name;
	}

	// A record of no kind takes the line's own colour.
	FSnapPoint None;
	// The material still holds the split row's colour at this point, so the new record has to set
	// it again.
	None.Position = FVector2D(10, 10);
	Canvas()->UpdateSnapLine(None);
	EXPECT_EQ(Material->K2_GetVectorParameterValue(TEXT("Color")), Line->LineColor);
	RemoveWalls(Walls);
}
