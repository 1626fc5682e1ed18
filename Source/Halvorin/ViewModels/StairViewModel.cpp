/*
 * Keeps a stair's parameters and the seven values shown for it in step with each other. An
 * accepted edit is written straight into the actor's StairParameters, announced with
 * ParametersEvent and finished by RebuildStair, so one edit makes one undo snapshot and one mesh
 * update. Editing the riser, going or step count recomputes the totals, while typing a total runs
 * FitSteps, which tries a range of step counts and takes the cheapest. Without a live stair the
 * setters do nothing, so Initialize must have been given one.
 */
#include "ViewModels/StairViewModel.h"

#include "Actors/StairDynamic.h"

namespace
{
/** A step dimension's bounds, and the size a step of it is most comfortable at. */
struct FStepLimits
{
	double Min;
	double Max;
	double Comfortable;
};

constexpr FStepLimits RiserLimits{5.0, 35.0, 17.0};
constexpr FStepLimits GoingLimits{15.0, 80.0, 28.0};

/** The comfort rule's cost of n steps of riser R and going G, with the unlimited Wanted value of the limited one. */
double StepCost(double Riser, double Going, double Wanted, double Limited)
{
	// The factor 10 makes leaving the other total costly: 1 cm of clamping weighs as much as
	// missing the 62 cm rule by 10 cm. A riser of 18.75 with a going of 25, unclamped, costs 0.5 +
	// 0 + 3 + 1.75 = 5.25.
	return FMath::Abs(2.0 * Riser + Going - 62.0) + 10.0 * FMath::Abs(Wanted - Limited) + FMath::Abs(Going - GoingLimits.Comfortable) + FMath::Abs(Riser - RiserLimits.Comfortable);
}

/** A step count fitted to a given total: the step on the given side, and the other side's total and step. */
struct FStepFit
{
	int32 Count;
	double GivenStep;
	double OtherTotal;
	double OtherStep;
};

/**
 * The count of the lowest cost for a given total (height when bGivenIsHeight, else length), the other total kept
 * where its step stays within its limits and moved to the nearest limit where not. The smaller count wins a tie.
 */
FStepFit FitSteps(double Given, double Other, const FStepLimits& GivenLimits, const FStepLimits& OtherLimits, bool bGivenIsHeight)
{
	// Larger steps need fewer of them, so the upper limit gives the smallest count: a height of
	// 300 tries 8 to 60 steps. Two is the least in every case, which also keeps the divisions
	// below from meeting zero.
	const int32 MinCount = FMath::Max(2, FMath::FloorToInt32(Given / GivenLimits.Max));
	const int32 MaxCount = FMath::Max(2, FMath::CeilToInt32(Given / GivenLimits.Min));
	int32 Chosen = FMath::Max(2, static_cast<int32>(FMath::FloorToDouble(Given / GivenLimits.Comfortable + 0.5)));
	double BestCost = 999999.0;
	for (int32 Count = MinCount; Count <= MaxCount; ++Count)
	{
		const double GivenStep = Given / Count;
		const double OtherStep = FMath::Clamp(Other / Count, OtherLimits.Min, OtherLimits.Max);
		// StepCost takes the riser first, so the two sides swap places when the length is given.
		const double Cost = bGivenIsHeight ? StepCost(GivenStep, OtherStep, Other / Count, OtherStep) : StepCost(OtherStep, GivenStep, Other / Count, OtherStep);
		if (Cost < BestCost)
		{
			BestCost = Cost;
			Chosen = Count;
		}
	}
	double OtherStep = Other / Chosen;
	if (OtherStep < OtherLimits.Min)
	{
		// The total follows the limit: 10 chosen steps with a total length of 100 would be 10 cm
		// deep, so the length becomes 150 at 15 cm each.
		Other = OtherLimits.Min * Chosen;
		OtherStep = OtherLimits.Min;
	}
	else if (OtherStep > OtherLimits.Max)
	{
		Other = OtherLimits.Max * Chosen;
		OtherStep = OtherLimits.Max;
	}
	return {Chosen, Given / Chosen, Other, OtherStep};
}
} // namespace

void UStairViewModel::Initialize(UObject* InModel)
{
	Super::Initialize(InModel);
	StairActor = Cast<AStairDynamic>(InModel);
	InitValueStorage(NumFloatFields, 0, 0);
	const AStairDynamic* Stair = StairActor.Get();
	if (!Stair)
	{
		return;
	}
	const FStairParameters& Parameters = Stair->StairParameters;
	const int32 Steps = FMath::Max(1, Parameters.NumberOfSteps);
	TakeOverFloat(0, Steps * Parameters.StepHeight, false);
	TakeOverFloat(1, Steps * Parameters.StepDepth, false);
	TakeOverFloat(2, Parameters.StepWidth, false);
	TakeOverFloat(3, Parameters.StepHeight, false);
	TakeOverFloat(4, Parameters.StepDepth, false);
	TakeOverFloat(5, Parameters.CurveAngle, false);
	TakeOverFloat(6, Parameters.InnerRadius, false);
}

FStairParameters UStairViewModel::GetParameters() const
{
	if (const AStairDynamic* Stair = StairActor.Get())
	{
		return Stair->StairParameters;
	}
	// A new stair's parameters.
	return FStairParameters();
}

void UStairViewModel::OnFloatValueChanged(uint8 FieldId, float Value)
{
	AStairDynamic* Stair = StairActor.Get();
	if (!Stair)
	{
		return;
	}
	FStairParameters& Parameters = Stair->StairParameters;
	switch (FieldId)
	{
	case 2:
		Parameters.StepWidth = Value;
		break;
	case 3:
		Parameters.StepHeight = Value;
		TakeOverFloat(0, FMath::Max(1, Parameters.NumberOfSteps) * Value, true);
		break;
	case 4:
		Parameters.StepDepth = Value;
		TakeOverFloat(1, FMath::Max(1, Parameters.NumberOfSteps) * Value, true);
		break;
	case 5:
	{
		// A spiral may wind three full turns, the other types one; below, 5 becomes 10 and a
		// curved stair's 400 becomes 360.
		const float MaxAngle = Parameters.StairType == EStairType::Spiral ? 1080.0f : 360.0f;
		Parameters.CurveAngle = FMath::Max(10.0f, FMath::Min(Value, MaxAngle));
		break;
	}
	case 6:
		Parameters.InnerRadius = Value;
		break;
	default:
		// The totals, fields 0 and 1, end here too: they are changed through the two fitting
		// methods, so nothing is announced or rebuilt.
		return;
	}
	BroadcastFieldChanged(ParametersEvent);
	RebuildStair();
}

void UStairViewModel::SetNumberOfSteps(int32 Count)
{
	AStairDynamic* Stair = StairActor.Get();
	if (!Stair)
	{
		return;
	}
	FStairParameters& Parameters = Stair->StairParameters;
	Parameters.NumberOfSteps = Count;
	BroadcastFieldChanged(ParametersEvent);
	TakeOverFloat(0, Count * Parameters.StepHeight, true);
	TakeOverFloat(1, Count * Parameters.StepDepth, true);
	RebuildStair();
}

void UStairViewModel::SetStairType(uint8 Type)
{
	AStairDynamic* Stair = StairActor.Get();
	if (!Stair)
	{
		return;
	}
	FStairParameters& Parameters = Stair->StairParameters;
	Parameters.StairType = static_cast<EStairType>(Type);
	// An angle left over from a spiral, such as 720, is cut to the one turn a curved stair may
	// have.
	if (Parameters.StairType == EStairType::Curved && Parameters.CurveAngle > 360.0f)
	{
		Parameters.CurveAngle = 360.0f;
	}
	BroadcastFieldChanged(ParametersEvent);
	RebuildStair();
}

void UStairViewModel::FitStepsToTotalHeight(float TotalHeight)
{
	AStairDynamic* Stair = StairActor.Get();
	if (!Stair)
	{
		return;
	}
	// The length now shown is the other total. A height of 300 with a length of 400 gives 16 steps
	// of 18.75 by 25; the comfortable riser alone would give 18.
	const FStepFit Fit = FitSteps(TotalHeight, GetFloatValue(1), RiserLimits, GoingLimits, true);
	FStairParameters& Parameters = Stair->StairParameters;
	Parameters.NumberOfSteps = Fit.Count;
	Parameters.StepHeight = static_cast<float>(Fit.GivenStep);
	Parameters.StepDepth = static_cast<float>(Fit.OtherStep);
	BroadcastFieldChanged(ParametersEvent);
	TakeOverFloat(0, TotalHeight, true);
	TakeOverFloat(1, static_cast<float>(Fit.OtherTotal), true);
	RebuildStair();
}

void UStairViewModel::FitStepsToTotalLength(float TotalLength)
{
	AStairDynamic* Stair = StairActor.Get();
	if (!Stair)
	{
		return;
	}
	const FStepFit Fit = FitSteps(TotalLength, GetFloatValue(0), GoingLimits, RiserLimits, false);
	FStairParameters& Parameters = Stair->StairParameters;
	Parameters.NumberOfSteps = Fit.Count;
	Parameters.StepHeight = static_cast<float>(Fit.OtherStep);
	Parameters.StepDepth = static_cast<float>(Fit.GivenStep);
	BroadcastFieldChanged(ParametersEvent);
	TakeOverFloat(1, TotalLength, true);
	TakeOverFloat(0, static_cast<float>(Fit.OtherTotal), true);
	RebuildStair();
}

void UStairViewModel::RebuildStair()
{
	AStairDynamic* Stair = StairActor.Get();
	if (!Stair)
	{
		return;
	}
	Stair->RecordUndoSnapshot();
	Stair->UpdateMesh();
}
