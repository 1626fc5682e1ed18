/*
 * Drives a stair through its view model and checks what reaches the actor. Values go in by field
 * number (0 total height, 1 total length, 2 step width, 3 step height, 5 curve angle); the actor's
 * parameters change at once, while its rebuild waits for a delay. SetUp spawns the stair first,
 * since the view model is requested for that actor.
 */
#include "Actors/StairDynamic.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/StairViewModel.h"
#include "ViewModelsTestFixture.h"
#include "ViewModelsTestTypes.h"

class FStairViewModelTest : public FViewModelsTest
{
protected:
	void SetUp() override
	{
		FViewModelsTest::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		Stair = SpawnStair();
		ASSERT_NE(Stair, nullptr);
		Quiet();
		ViewModel = Subsystem()->GetOrCreateViewModel<UStairViewModel>(Stair);
		ASSERT_NE(ViewModel, nullptr);
	}

	AStairDynamic* Stair = nullptr;
	UStairViewModel* ViewModel = nullptr;
};

TEST_F(FStairViewModelTest, FittingChoosesTheStepsByTheComfortRule)
{
	// Total height and length of the default stair: 8 steps of 16 x 30.
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(0), 128.0f);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(1), 240.0f);

	struct FFitCase
	{
		const char* Name;
		bool bFitHeight;
		/** The other total, stored in its field first. */
		float Other;
		float Typed;
		int32 Steps;
		float Riser;
		float Going;
		float TotalHeight;
		float TotalLength;
	};
	// In the last two rows a limit on the single step wins over the stored total. 280 / 7 would
	// need a riser of 40, but 35 is kept, so the height ends at 7 x 35 = 245; 2000 / 6 would need
	// a going of 333, but 80 is kept, so the length ends at 480.
	const FFitCase Cases[] = {
		{"length 350, height 280", true, 350.0f, 280.0f, 15, 18.6667f, 23.3333f, 280.0f, 350.0f},
		{"length 120, height 280", true, 120.0f, 280.0f, 8, 35.0f, 15.0f, 280.0f, 120.0f},
		{"height 280, length 100", false, 280.0f, 100.0f, 7, 35.0f, 14.2857f, 245.0f, 100.0f},
		{"length 2000, height 30", true, 2000.0f, 30.0f, 6, 5.0f, 80.0f, 30.0f, 480.0f},
	};
	UViewModelsTestListener* Panel = MakeListener();
	Panel->Listen(ViewModel, UStairViewModel::ParametersEvent, TEXT("parameters"));
	for (const FFitCase& Case : Cases)
	{
		// Cleared before both calls, so storing the other total and fitting must together raise
		// the parameters event exactly once.
		Panel->Heard.Reset();
		if (Case.bFitHeight)
		{
			ViewModel->SetFloatValue(1, Case.Other);
			ViewModel->FitStepsToTotalHeight(Case.Typed);
		}
		else
		{
			ViewModel->SetFloatValue(0, Case.Other);
			ViewModel->FitStepsToTotalLength(Case.Typed);
		}
		const FStairParameters Parameters = ViewModel->GetParameters();
		EXPECT_EQ(Parameters.NumberOfSteps, Case.Steps) << Case.Name;
		EXPECT_NEAR(Parameters.StepHeight, Case.Riser, 1e-3) << Case.Name;
		EXPECT_NEAR(Parameters.StepDepth, Case.Going, 1e-3) << Case.Name;
		EXPECT_NEAR(ViewModel->GetFloatValue(0), Case.TotalHeight, 1e-3) << Case.Name;
		EXPECT_NEAR(ViewModel->GetFloatValue(1), Case.TotalLength, 1e-3) << Case.Name;
		EXPECT_EQ(Panel->Heard.Num(), 1) << Case.Name;
	}
}

TEST_F(FStairViewModelTest, CurveAnglesAreLimitedByTheStairType)
{
	// The type goes first because it selects the upper limit: 1080 degrees for a spiral, 360 for a
	// curved stair.
	ViewModel->SetStairType(static_cast<uint8>(EStairType::Spiral));
	ViewModel->SetFloatValue(5, 1000.0f);
	EXPECT_FLOAT_EQ(Stair->StairParameters.CurveAngle, 1000.0f);
	ViewModel->SetFloatValue(5, 2000.0f);
	EXPECT_FLOAT_EQ(Stair->StairParameters.CurveAngle, 1080.0f);
	ViewModel->SetStairType(static_cast<uint8>(EStairType::Curved));
	// Changing the type alone limits the stored angle again, from 1080 to 360.
	EXPECT_FLOAT_EQ(Stair->StairParameters.CurveAngle, 360.0f);
	ViewModel->SetFloatValue(5, 5.0f);
	EXPECT_FLOAT_EQ(Stair->StairParameters.CurveAngle, 10.0f);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(5), 5.0f) << "the field keeps what the panel stored";
}

TEST_F(FStairViewModelTest, AChangeRebuildsTheStairOnceHalfASecondLater)
{
	const int32 Rebuilds = Stair->GetRebuildCount();
	ViewModel->SetFloatValue(2, 120.0f);
	ViewModel->SetFloatValue(3, 18.0f);
	ViewModel->SetNumberOfSteps(10);
	EXPECT_FLOAT_EQ(Stair->StairParameters.StepWidth, 120.0f);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(0), 180.0f);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(1), 300.0f);
	// The checks fall on both sides of the half second: 0.4 s is too early, 0.4 + 0.2 = 0.6 s is
	// past it, and one more second would expose a second rebuild from the three changes.
	Harness->AdvanceSeconds(0.4);
	EXPECT_EQ(Stair->GetRebuildCount(), Rebuilds) << "not before the delay";
	Harness->AdvanceSeconds(0.2);
	EXPECT_EQ(Stair->GetRebuildCount(), Rebuilds + 1);
	Harness->AdvanceSeconds(1.0);
	EXPECT_EQ(Stair->GetRebuildCount(), Rebuilds + 1) << "one burst, one rebuild";
}
