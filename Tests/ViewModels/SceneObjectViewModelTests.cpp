/*
 * Checks the view models of imported models, beams, walls and wall openings against live actors
 * and their plan drawings. Writes by field number must reach the actor or the drawing, and changes
 * made there must come back to the fields and their listeners. The numbers are passed bare and
 * mean different things per view model: field 0 is a length for a beam or a wall but a width for
 * an opening. The wall test lets a frame run after a plan edit or an undo before it reads the view
 * model.
 */
#include "Actors/BeamDynamic.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "GUI/Drawings/GUIBeam.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "ViewModels/BeamViewModel.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/ObjectViewModel.h"
#include "ViewModels/WallPlaceableViewModel.h"
#include "ViewModels/WallViewModel.h"
#include "ViewModelsTestFixture.h"
#include "ViewModelsTestTypes.h"

namespace
{
// Records a mismatch without stopping the test, so one run can report several wrong scales.
void ExpectScale(const AActor* Actor, const FVector& Expected, const char* What)
{
	EXPECT_TRUE(Actor->GetActorScale3D().Equals(Expected, 1e-5)) << What << ": " << TCHAR_TO_UTF8(*Actor->GetActorScale3D().ToString());
}
} // namespace

class FSceneObjectViewModelTest : public FViewModelsTest
{
protected:
	/** The box model, its bounds checked, with its view model. */
	UObjectViewModel* BoxViewModel(const FTransform& Transform, AFloorGLTFActor*& OutBox)
	{
		// OutBox is written even when the spawn fails; it is then null, as is the result, so
		// callers need to check only the returned pointer.
		OutBox = SpawnBox(Transform);
		if (!OutBox)
		{
			return nullptr;
		}
		// The bounds do not include the actor's scale. They give the numbers that the tests below
		// build on: 100 long, 50 wide and 80 high, with the bottom 10 below the origin.
		const FBox Bounds = OutBox->GetModelBounds();
		EXPECT_TRUE(Bounds.Min.Equals(FVector(-50, -25, -10), 1e-3) && Bounds.Max.Equals(FVector(50, 25, 70), 1e-3)) << TCHAR_TO_UTF8(*Bounds.ToString());
		return Subsystem()->GetOrCreateViewModel<UObjectViewModel>(OutBox);
	}
};

TEST_F(FSceneObjectViewModelTest, AModelShowsItsScaledSizeAndResizesInProportion)
{
	AFloorGLTFActor* Box = nullptr;
	// The size is the bounds times the scale without its sign: 100 * 1, 50 * 2 and 80 * 1. The
	// negative X scale mirrors the model and must not show as a negative length.
	UObjectViewModel* ViewModel = BoxViewModel(FTransform(FRotator::ZeroRotator, FVector::ZeroVector, FVector(-1, 2, 1)), Box);
	ASSERT_NE(ViewModel, nullptr);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(0), 100.0f);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(1), 100.0f);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(2), 80.0f);
	EXPECT_TRUE(ViewModel->CanResetSize());
	UViewModelsTestListener* Panel = MakeListener();
	Panel->Listen(ViewModel, 1, TEXT("width"));
	Panel->Listen(ViewModel, UObjectViewModel::RefreshEvent, TEXT("refresh"));

	// In proportion means one factor for all axes, 150 / 100 = 1.5, which replaces the old scales:
	// Y goes from 2 to 1.5, not to 3. The sign of X is kept. The width then reads 50 * 1.5 = 75.
	ViewModel->ResizeLength(150.0f, true);
	ExpectScale(Box, FVector(-1.5, 1.5, 1.5), "proportional length");
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(0), 150.0f);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(1), 75.0f);
	EXPECT_EQ(Panel->Heard, (TArray<FString>{TEXT("width"), TEXT("refresh")})) << "the scale event re-read the sizes";

	// Without proportion only Z changes: 40 / 80 = 0.5.
	ViewModel->ResizeHeight(40.0f, false);
	ExpectScale(Box, FVector(-1.5, 1.5, 0.5), "height alone");
	ViewModel->ResizeWidth(0.01f, true);
	ExpectScale(Box, FVector(-1.5, 1.5, 0.5), "0.01 is too small");

	// The reset keeps a sign but not a size: -0.5 becomes -1 and 2 becomes 1. A scale of 0 has no
	// sign to keep and becomes 1.
	Box->SetObjectScale(FVector(-0.5, 0.0, 2.0));
	ViewModel->ResetSize();
	ExpectScale(Box, FVector(-1, 1, 1), "reset");
	EXPECT_FALSE(ViewModel->CanResetSize());
}

TEST_F(FSceneObjectViewModelTest, AFlatAxisIgnoresResizes)
{
	AFloorGLTFActor* Box = nullptr;
	UObjectViewModel* ViewModel = BoxViewModel(FTransform::Identity, Box);
	ASSERT_NE(ViewModel, nullptr);
	// A flat model: no height to scale against.
	Box->ModelBounds = FBox(FVector(-50, -25, 0), FVector(50, 25, 1e-5));
	// Dividing by this height would give a scale of 100 / 0.00001 = 10 million, so the edit has to
	// be dropped in both modes, and in proportion it must not spread to the other axes.
	for (bool bKeep : {false, true})
	{
		ViewModel->ResizeHeight(100.0f, bKeep);
		ExpectScale(Box, FVector(1, 1, 1), bKeep ? "height, in proportion" : "height");
	}
	// The factor 200 / 100 = 2 comes from the length and is applied to the flat axis as well.
	ViewModel->ResizeLength(200.0f, true);
	ExpectScale(Box, FVector(2, 2, 2), "its other axes still resize");
	EXPECT_TRUE(FMath::IsFinite(ViewModel->GetFloatValue(2)));
}

TEST_F(FSceneObjectViewModelTest, TheDistanceToTheFloorIsThatOfTheModelsBottom)
{
	AFloorGLTFActor* Box = nullptr;
	UObjectViewModel* ViewModel = BoxViewModel(FTransform::Identity, Box);
	ASSERT_NE(ViewModel, nullptr);
	// The actor stands at height 0 and its bottom is 10 lower, so field 3 differs from the actor's
	// own Z.
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(3), -10.0f);
	EXPECT_TRUE(ViewModel->CanResetRotation()) << "its bottom is below the floor";

	// Putting the bottom on the floor lifts the origin by those 10 units.
	ViewModel->SetFloatValue(3, 0.0f);
	EXPECT_DOUBLE_EQ(Box->GetActorLocation().Z, 10.0);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(3), 0.0f);

	struct FRotationCase
	{
		FRotator Rotation;
		double Z;
		bool bCanReset;
	};
	// At Z 10 the bottom is on the floor. A yaw of 359.99995 counts as no rotation, so the first
	// row has nothing to reset; the second is 0.2 above the floor and the third is turned.
	const FRotationCase Cases[] = {
		{FRotator(0.0, 359.99995, 0.0), 10.0, false},
		{FRotator(0.0, 359.99995, 0.0), 10.2, true},
		{FRotator(0.0, 90.0, 0.0), 10.0, true},
	};
	for (const FRotationCase& Case : Cases)
	{
		Box->SetActorLocationAndRotation(FVector(0, 0, Case.Z), Case.Rotation);
		EXPECT_EQ(ViewModel->CanResetRotation(), Case.bCanReset) << TCHAR_TO_UTF8(*Case.Rotation.ToString()) << " at " << Case.Z;
	}

	ViewModel->SetFloatValue(5, 30.0f);
	EXPECT_NEAR(Box->GetActorRotation().Yaw, 30.0, 1e-3) << "field 5 is the yaw";
	// Moves the bottom 10 below the floor and away from the origin. The reset brings Z back to 10,
	// keeps X and Y, and clears the yaw of 30 as well.
	Box->SetObjectLocation(FVector(40, 20, 0));
	ViewModel->ResetLocation();
	EXPECT_TRUE(Box->GetActorLocation().Equals(FVector(40, 20, 10), 1e-6)) << TCHAR_TO_UTF8(*Box->GetActorLocation().ToString());
	EXPECT_TRUE(Box->GetActorRotation().IsNearlyZero(1e-4));
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(5), 0.0f);
	EXPECT_FALSE(ViewModel->CanResetRotation());
}

TEST_F(FSceneObjectViewModelTest, ShrinkGoesToTheModelAndBack)
{
	AFloorGLTFActor* Box = nullptr;
	UObjectViewModel* ViewModel = BoxViewModel(FTransform::Identity, Box);
	ASSERT_NE(ViewModel, nullptr);
	EXPECT_FALSE(ViewModel->CanResetShrink());
	// Field 8 is the shrink along Y, so X and Z must stay at 0.
	ViewModel->SetFloatValue(8, 5.0f);
	EXPECT_TRUE(Box->Shrink.Equals(FVector(0, 5, 0)));
	EXPECT_TRUE(ViewModel->CanResetShrink());
	ViewModel->ResetShrink();
	EXPECT_TRUE(Box->Shrink.IsZero());
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(8), 0.0f);
	EXPECT_EQ(ViewModel->GetModelName().ToString(), Box->GetName()) << "without a catalog record, the actor's name";
}

TEST_F(FSceneObjectViewModelTest, ABeamShowsItsPlanValuesAndItsNormalisedYaw)
{
	ABeamDynamic* Beam = MakeBeam();
	ASSERT_NE(Beam, nullptr);
	UBeamViewModel* ViewModel = Subsystem()->GetOrCreateViewModel<UBeamViewModel>(Beam);
	ASSERT_NE(ViewModel, nullptr);
	// The beam's sizes are owned by its plan drawing, so the fields are compared with the drawing
	// rather than with fixed numbers.
	UGUIBeam* Widget = Beam->GUIBeam;
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(0), Widget->Length);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(1), Widget->Width);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(2), Widget->Height);

	Beam->SetObjectRotation(FRotator(0.0, -45.0, 0.0));
	// The yaw is shown as a positive angle: -45 + 360 = 315.
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(4), 315.0f);

	// Remembered before the length is edited, so a mix-up of fields 0 and 1 would be noticed.
	const float Width = Widget->Width;
	ViewModel->SetFloatValue(0, 320.0f);
	EXPECT_FLOAT_EQ(Widget->Length, 320.0f) << "field 0 is the length";
	EXPECT_FLOAT_EQ(Widget->Width, Width);
	ViewModel->SetFloatValue(1, 35.0f);
	EXPECT_FLOAT_EQ(Widget->Width, 35.0f) << "field 1 is the width";
	EXPECT_FLOAT_EQ(Widget->Length, 320.0f);
	// Field 3 is the beam's height above the floor and ends up in the actor's Z, unlike the sizes,
	// which go to the drawing.
	ViewModel->SetFloatValue(3, 40.0f);
	EXPECT_DOUBLE_EQ(Beam->GetActorLocation().Z, 40.0);
	ViewModel->SetFloatValue(4, 90.0f);
	EXPECT_NEAR(Beam->GetActorRotation().Yaw, 90.0, 1e-3);
}

TEST_F(FSceneObjectViewModelTest, PlanEditsAndTheirUndoReachTheWallViewModel)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400.4, 0));
	ASSERT_NE(Wall, nullptr);
	ASSERT_NE(Wall->WallActor, nullptr);
	UWallViewModel* ViewModel = Subsystem()->GetOrCreateViewModel<UWallViewModel>(Wall->WallActor);
	ASSERT_NE(ViewModel, nullptr);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(0), 400.0f) << "rounded";
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(1), 20.0f);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(2), Wall->WallActor->GetWallHeight());
	UViewModelsTestListener* Panel = MakeListener();
	Panel->Listen(ViewModel, 0, TEXT("length"));
	Panel->Listen(ViewModel, UWallViewModel::RefreshEvent, TEXT("refresh"));

	// This edit goes to the drawing, not to the view model. The frame that follows lets the change
	// through before the fields are read.
	Wall->SetWallLength(500.0f);
	TickFrame();
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(0), 500.0f);
	// Contains is used because one edit may announce a field more than once, and in no fixed
	// order.
	EXPECT_TRUE(Panel->Heard.Contains(TEXT("length")));
	EXPECT_TRUE(Panel->Heard.Contains(TEXT("refresh")));
	Quiet();

	// An edit from the panel is one undo step; undoing it reaches the view model too.
	ViewModel->SetFloatValue(0, 600.0f);
	EXPECT_NEAR(Wall->Length, 600.0f, 1e-3f);
	Quiet();
	// Takes back only the panel's step, from 600 to 500; the wall does not return to its first
	// length of 400.4.
	Undo()->Undo();
	TickFrame();
	Quiet();
	EXPECT_NEAR(Wall->Length, 500.0f, 1e-3f);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(0), 500.0f);

	// Field 2 is the height, kept by the wall actor; field 1 is the thickness, kept by the
	// drawing.
	ViewModel->SetFloatValue(2, 250.0f);
	EXPECT_FLOAT_EQ(Wall->WallActor->GetWallHeight(), 250.0f);
	ViewModel->SetFloatValue(1, 30.0f);
	EXPECT_FLOAT_EQ(Wall->Thickness, 30.0f);
}

TEST_F(FSceneObjectViewModelTest, AnOpeningShowsWholeCentimetresAndIgnoresNegativeDistances)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(500, 0));
	ASSERT_NE(Wall, nullptr);
	// Placed at 250 on a wall 500 long, halfway along; field 5 gives that distance back.
	AWallPlaceableActor* Window = PlaceOpening(EPlaceableTypes::Window, Wall, 250.0f);
	ASSERT_NE(Window, nullptr);
	UWallPlaceableViewModel* ViewModel = Subsystem()->GetOrCreateViewModel<UWallPlaceableViewModel>(Window);
	ASSERT_NE(ViewModel, nullptr);
	EXPECT_TRUE(ViewModel->IsWindow());
	EXPECT_FLOAT_EQ(ViewModel->GetWallLength(), 500.0f);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(5), 250.0f);
	UViewModelsTestListener* Panel = MakeListener();
	Panel->Listen(ViewModel, 0, TEXT("width"));

	Window->SetNewWidth(89.6f);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(0), 90.0f) << "89.6 is shown as 90";
	// A single change of width is announced exactly once.
	EXPECT_EQ(Panel->Heard, (TArray<FString>{TEXT("width")}));

	// Both are kept because the two refused edits would show in different places: a distance moves
	// the window, a width changes its scale.
	const FVector Before = Window->GetActorLocation();
	const FVector ScaleBefore = Window->GetActorScale3D();
	ViewModel->SetFloatValue(2, -5.0f);
	ViewModel->SetFloatValue(0, 0.0f);
	EXPECT_TRUE(Window->GetActorLocation().Equals(Before, 1e-6)) << "a negative distance is ignored";
	EXPECT_TRUE(Window->GetActorScale3D().Equals(ScaleBefore, 1e-6)) << "a zero width is ignored";

	// The same field takes a valid distance, so -5 was refused for its value and not for its id.
	ViewModel->SetFloatValue(2, 100.0f);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(2), 100.0f);
}
