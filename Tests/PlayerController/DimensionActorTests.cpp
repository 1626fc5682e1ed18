/*
 * Checks the gizmo's distance lines from start to finish: which directions get a line, what the
 * label reads, how a typed distance moves the object, how a line is laid out, and how hover and
 * press behave. The fixture builds one fixed scene and selects the box, and the tests then switch
 * the gizmo into its dimension mode or refresh a line directly. Lines live in a pool on the gizmo,
 * so the tests read it through helpers that skip hidden entries and find a line by its direction.
 * The expected numbers all come from the scene's geometry, so moving a wall or the box changes
 * them.
 */
#include "PlayerControllerTestFixture.h"

#include "Components/CapsuleComponent.h"
#include "Components/EditableText.h"
#include "Components/SplineMeshComponent.h"
#include "Components/WidgetComponent.h"
#include "Engine/GameViewportClient.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GUI/Drawings/DimensionWidget.h"
#include "GizmoTestTypes.h"
#include "Managers/CustomTransformGizmo.h"
#include "Managers/DimensionActor.h"
#include "Managers/SelectionManager.h"
#include "Materials/MaterialInstanceDynamic.h"

namespace
{
/**
 * The editing map's own gizmo (from its content class) on a 100-unit box at the origin, in the 3D view, with walls
 * 200 away behind it (-X), 250 in front (+X) and 350 to its left (+Y); it measures along X and Y both ways.
 */
class FDimensionTest : public FPlayerControllerTest
{
protected:
	void SetUp() override
	{
		// The base fixture must run first, because the controller and the world used below come
		// from it.
		FPlayerControllerTest::SetUp();
		Controller()->SwitchTo3DMode();
		TickFrame();
		UWorld* World = Harness->GetWorld();
		Gizmo = Cast<ACustomTransformGizmo>(Controller()->CustomTransformGizmo);
		ASSERT_NE(Gizmo, nullptr) << "the editing map spawns the content gizmo";
		// Centred at a height of 50, the box rests on Z = 0 and its side faces lie at 50 and -50
		// on X and Y, where the lines start.
		Target = World->SpawnActor<AGizmoTestTarget>(FVector(0.0, 0.0, 50.0), FRotator::ZeroRotator);
		Target->Capabilities = Target->Capabilities | ETransformCapability::Dimensions;
		Target->Directions = {FVector(1.0, 0.0, 0.0), FVector(-1.0, 0.0, 0.0), FVector(0.0, 1.0, 0.0), FVector(0.0, -1.0, 0.0)};
		// The centre is the gap plus half the box plus half the wall's thickness: 250 + 50 + 10 =
		// 310. Likewise 200 + 50 + 10 = 260 behind and 350 + 50 + 10 = 410 to the left.
		Wall(FVector(310.0, 0.0, 50.0));
		Wall(FVector(-260.0, 0.0, 50.0));
		Wall(FVector(0.0, 410.0, 50.0));
		// Selected last, so the capability, the directions and the walls are already in place when
		// the selection is made.
		ASSERT_TRUE(Controller()->SelectionManager->SelectObject(TScriptInterface<IInteractable>(Target)));
	}

	// Spawns an obstacle that is thin along the axis it stands on and wide across the other one.
	// Centre must lie on exactly one of the two axes, since a zero coordinate is what marks the
	// wide side.
	AGizmoTestObstacle* Wall(const FVector& Centre)
	{
		AGizmoTestObstacle* Obstacle = Harness->GetWorld()->SpawnActor<AGizmoTestObstacle>(Centre, FRotator::ZeroRotator);
		// Extents are half sizes. A centre of (310, 0, 50) gives (10, 1010, 500), so the face
		// towards the box is at X = 300; a centre of (0, 410, 50) gives (1010, 10, 500).
		Obstacle->Box->SetBoxExtent(FVector(10.0, 10.0, 500.0) + FVector(Centre.X == 0.0 ? 1000.0 : 0.0, Centre.Y == 0.0 ? 1000.0 : 0.0, 0.0));
		return Obstacle;
	}

	// The gizmo keeps unused lines hidden in its pool, so the array's length says nothing about
	// what the user sees; only unhidden entries are returned.
	TArray<ADimensionActor*> Shown() const
	{
		TArray<ADimensionActor*> Lines;
		for (ADimensionActor* Line : Gizmo->ActiveDimensions)
		{
			if (Line && !Line->IsHidden())
			{
				Lines.Add(Line);
			}
		}
		return Lines;
	}

	/** The shown line that leaves the box along Direction. */
	ADimensionActor* LineAlong(const FVector& Direction) const
	{
		for (ADimensionActor* Line : Shown())
		{
			// The dot product of two unit vectors exceeds 0.99 within about 8 degrees, far less
			// than the 90 between the measured directions. A line without length normalizes to
			// zero and matches nothing.
			if (((Line->PointB - Line->PointA).GetSafeNormal() | Direction) > 0.99)
			{
				return Line;
			}
		}
		return nullptr;
	}

	// Gives an empty string when the label or its text field is missing, so a comparison fails
	// with a readable message instead of crashing the run.
	FString LabelText(ADimensionActor* Line) const
	{
		UDimensionWidget* Label = Line->GetDimensionDisplayWidget();
		return Label && Label->InputDistance ? Label->InputDistance->GetText().ToString() : FString();
	}

	ACustomTransformGizmo* Gizmo = nullptr;
	AGizmoTestTarget* Target = nullptr;
};
} // namespace

TEST_F(FDimensionTest, EachDirectionWithAnObstacleShowsALineAndTheRestOfThePoolHides)
{
	Gizmo->SetGizmoMode(EGizmoMode::Dimensions);
	ASSERT_EQ(Gizmo->GetCurrentMode(), EGizmoMode::Dimensions);
	ASSERT_EQ(Shown().Num(), 3) << "nothing stands to the right (-Y)";
	ADimensionActor* Front = LineAlong(FVector(1.0, 0.0, 0.0));
	ADimensionActor* Back = LineAlong(FVector(-1.0, 0.0, 0.0));
	ADimensionActor* Left = LineAlong(FVector(0.0, 1.0, 0.0));
	ASSERT_TRUE(Front && Back && Left);
	EXPECT_TRUE(Front->PointA.Equals(FVector(50.0, 0.0, 50.0), 1e-3)) << "from the box's surface";
	// The wall's centre at 310 less its half thickness of 10; from the box's face at 50 that
	// leaves the 250 on the label.
	EXPECT_NEAR(Front->PointB.X, 300.0, 1e-3);
	EXPECT_EQ(LabelText(Front), TEXT("250.00 cm"));
	EXPECT_EQ(LabelText(Back), TEXT("200.00 cm"));
	EXPECT_EQ(LabelText(Left), TEXT("350.00 cm"));
	EXPECT_TRUE(Front->IsA(Gizmo->DimensionActorClass)) << "lines are the content class, with its meshes";
	ASSERT_NE(Front->Cone_A, nullptr);
	EXPECT_NE(Front->Line_A->GetStaticMesh(), nullptr);
	EXPECT_TRUE(Front->Cone_B->GetComponentLocation().Equals(Front->PointB, 1e-3));

	// A fourth obstacle takes a fourth line; when it goes the lines follow the object's move and that one hides.
	AGizmoTestObstacle* Right = Wall(FVector(0.0, -160.0, 50.0));
	// The box is already here. The call is made for the update it sets off, which makes the gizmo
	// measure again and find the new wall: its face is at -150 and the box's at -50, hence 100.
	Target->SetObjectLocation(FVector(0.0, 0.0, 50.0));
	ASSERT_EQ(Shown().Num(), 4);
	EXPECT_EQ(LabelText(LineAlong(FVector(0.0, -1.0, 0.0))), TEXT("100.00 cm"));
	Right->Destroy();
	// Destroying the wall alone is not checked; the move brings the new measurement. The box's
	// front face is now at 80, so 300 - 80 = 220.
	Target->SetObjectLocation(FVector(30.0, 0.0, 50.0));
	EXPECT_EQ(Gizmo->ActiveDimensions.Num(), 4) << "the pool is reused";
	EXPECT_EQ(Shown().Num(), 3);
	EXPECT_EQ(LabelText(LineAlong(FVector(1.0, 0.0, 0.0))), TEXT("220.00 cm"));

	// Leaving the mode hides them all and stops following the object.
	Gizmo->SetGizmoMode(EGizmoMode::Translation);
	EXPECT_EQ(Shown().Num(), 0);
	// A gizmo still following the object would show its lines again on this move.
	Target->SetObjectLocation(FVector(0.0, 0.0, 50.0));
	EXPECT_EQ(Shown().Num(), 0);
}

// The label reads 200 from the box's back face at -50 to the wall's face at -250. Typing 250
// pushes the box 50 away from the wall, to X = 50; 1500 mm is 150 cm and pulls it to X = -50. The
// last case is a change of 0.004 cm, which must not move the box at all, as the tolerance is
// 0.001.
TEST_F(FDimensionTest, ATypedDistanceIsReadInTheLabelsUnitAndMovesTheObjectAlongTheLine)
{
	struct FCase
	{
		EDimensionUnit Unit;
		const TCHAR* Shown;
		const TCHAR* Typed;
		double MovedX;
	};
	const FCase Cases[] = {
		{EDimensionUnit::Centimeters, TEXT("200.00 cm"), TEXT("250"), 50.0},
		{EDimensionUnit::Meters, TEXT("2.00 m"), TEXT("2.50"), 50.0},
		{EDimensionUnit::Millimeters, TEXT("2000.00 mm"), TEXT("1500"), -50.0},
		{EDimensionUnit::Centimeters, TEXT("200.00 cm"), TEXT("200.004"), 0.0},
	};
	Gizmo->SetGizmoMode(EGizmoMode::Dimensions);
	for (const FCase& Case : Cases)
	{
		// Each case starts from the same distance of 200, because the case before it may have
		// moved the box.
		Target->SetObjectLocation(FVector(0.0, 0.0, 50.0));
		ADimensionActor* Back = LineAlong(FVector(-1.0, 0.0, 0.0));
		ASSERT_NE(Back, nullptr);
		Back->UnitType = Case.Unit;
		// The unit is set straight on the field, so a refresh with unchanged ends is needed to
		// rewrite the label in it.
		Back->RefreshDimension(Back->PointA, Back->PointB);
		EXPECT_EQ(LabelText(Back), Case.Shown);
		UDimensionWidget* Label = Back->GetDimensionDisplayWidget();
		ASSERT_NE(Label, nullptr);
		Label->InputDistance->SetText(FText::FromString(Case.Typed));
		Label->HandleOnTextCommitted(Label->InputDistance->GetText(), ETextCommit::OnEnter);
		EXPECT_NEAR(Target->GetActorLocation().X, Case.MovedX, 1e-3) << FStringToUTF8(Case.Typed);
		EXPECT_NEAR(Target->GetActorLocation().Y, 0.0, 1e-6);
		// Pooled lines are used again, so the unit is put back before the next measurement.
		Back->UnitType = EDimensionUnit::Centimeters;
	}
}

TEST_F(FDimensionTest, TheLabelSitsInAGapOfTenAtItsDefaultSizeAndShortLinesKeepTheirHalves)
{
	ADimensionActor* Line = Harness->GetWorld()->SpawnActor<ADimensionActor>(Gizmo->DimensionActorClass, FVector::ZeroVector, FRotator::ZeroRotator);
	ASSERT_NE(Line, nullptr);
	Line->RefreshDimension(FVector(0.0, 0.0, 100.0), FVector(300.0, 0.0, 100.0));
	// The larger side gives the gap: 100 * 0.05 + 5 = 10. It is kept free on each side of the
	// middle, so a line of 300 breaks at 150 - 10 = 140 and resumes at 160.
	EXPECT_FLOAT_EQ(Line->TextGapSize, 10.0f) << "a label not laid out yet counts as 100 x 40";
	// The actor sits at the first point, which is why the spline positions below have Z = 0 while
	// the label's world position keeps Z = 100.
	EXPECT_TRUE(Line->GetActorLocation().Equals(FVector(0.0, 0.0, 100.0)));
	EXPECT_TRUE(Line->Line_A->GetEndPosition().Equals(FVector(140.0, 0.0, 0.0), 1e-3)) << "halves in the actor's space";
	EXPECT_TRUE(Line->Line_B->GetStartPosition().Equals(FVector(160.0, 0.0, 0.0), 1e-3));
	EXPECT_TRUE(Line->Line_B->GetEndPosition().Equals(FVector(300.0, 0.0, 0.0), 1e-3));
	EXPECT_TRUE(Line->Line_A->GetStartTangent().Equals(FVector(140.0, 0.0, 0.0), 1e-3)) << "straight halves";
	EXPECT_TRUE(Line->WidgetComponent->GetComponentLocation().Equals(FVector(150.0, 0.0, 100.0)));
	EXPECT_NEAR(Line->CapsuleComponent->GetUnscaledCapsuleRadius(), 36.0, 1e-3);
	EXPECT_EQ(Line->CapsuleComponent->GetCollisionResponseToChannel(ECC_GameTraceChannel4), ECR_Block);
	EXPECT_EQ(Line->CapsuleComponent->GetCollisionResponseToChannel(ECC_Visibility), ECR_Ignore);

	// Once drawn, the gap follows the label's size.
	TickFrame();
	TickFrame();
	Line->RefreshDimension(FVector(0.0, 0.0, 100.0), FVector(300.0, 0.0, 100.0));
	const FVector2D Size = Line->WidgetComponent->GetCurrentDrawSize();
	// Without a drawn label both sizes are zero and the default applies, so the formula is checked
	// only when there is a size.
	if (Size.X > 0.0001 || Size.Y > 0.0001)
	{
		EXPECT_NEAR(Line->TextGapSize, FMath::Max(Size.X, Size.Y) * 0.05 + 5.0, 1e-3);
	}

	// The update count shows whether the spline was rebuilt even if it were rebuilt with the same
	// ends.
	const int32 Updates = Line->Line_A->GetMeshUpdateCount();
	const FVector EndBefore = Line->Line_A->GetEndPosition();
	Line->RefreshDimension(FVector(0.0, 0.0, 100.0), FVector(0.5, 0.0, 100.0));
	EXPECT_EQ(LabelText(Line), TEXT("0.50 cm"));
	EXPECT_TRUE(Line->Cone_B->GetComponentLocation().Equals(FVector(0.5, 0.0, 100.0), 1e-6));
	EXPECT_EQ(Line->Line_A->GetMeshUpdateCount(), Updates) << "a line shorter than 1 leaves its halves";
	EXPECT_TRUE(Line->Line_A->GetEndPosition().Equals(EndBefore));
}

TEST_F(FDimensionTest, TheLineUnderTheCursorIsHighlightedAndAPressFocusesItsLabel)
{
	Gizmo->SetGizmoMode(EGizmoMode::Dimensions);
	ADimensionActor* Front = LineAlong(FVector(1.0, 0.0, 0.0));
	ASSERT_NE(Front, nullptr);
	FVector2D Screen;
	ASSERT_TRUE(Controller()->ProjectWorldLocationToScreen(Front->WidgetComponent->GetComponentLocation(), Screen));
	// The interface's pointer and the viewport's mouse position are both set, so hover code finds
	// the same point whichever of them it asks.
	App().MoveMouse(Screen);
	Harness->GetEngine()->GameViewport->SetMousePosition(Screen);
	Gizmo->CheckHoveredHandle();
	EXPECT_EQ(Gizmo->HoveredDimensionActor, Front);
	EXPECT_TRUE(Controller()->bIsGizmoInteracting);
	UMaterialInstanceDynamic* Material = Cast<UMaterialInstanceDynamic>(Front->Line_A->GetMaterial(0));
	ASSERT_NE(Material, nullptr);
	EXPECT_EQ(Material->K2_GetVectorParameterValue(FName(TEXT("Color"))), FLinearColor(1.0f, 1.0f, 0.0f, 1.0f));

	int32 Clicks = 0;
	// The comparison adds 1 for the left button and 0 for others, so the count below stands for
	// left clicks alone.
	Front->WidgetComponent->OnClicked.AddLambda([&Clicks](UWidgetComponent*, FKey Key)
												{ Clicks += Key == EKeys::LeftMouseButton; });
	TickFrame();
	Gizmo->OnPointerDown();
	EXPECT_EQ(Clicks, 1);
	EXPECT_TRUE(Front->GetDimensionDisplayWidget()->InputDistance->HasKeyboardFocus());
	EXPECT_FALSE(Gizmo->IsDragging()) << "a press on a label starts no drag";

	const FVector2D Away(5.0, 5.0);
	App().MoveMouse(Away);
	Harness->GetEngine()->GameViewport->SetMousePosition(Away);
	TickFrame();
	Gizmo->CheckHoveredHandle();
	EXPECT_EQ(Gizmo->HoveredDimensionActor, nullptr);
	EXPECT_FALSE(Controller()->bIsGizmoInteracting);
	// The instance fetched while hovered is read again: leaving the line recolours that same
	// material from yellow to black.
	EXPECT_EQ(Material->K2_GetVectorParameterValue(FName(TEXT("Color"))), FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
}
