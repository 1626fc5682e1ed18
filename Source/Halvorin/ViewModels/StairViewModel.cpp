#include "ViewModels/StairViewModel.h"

#include "Actors/StairDynamic.h"

namespace
{
constexpr double MinGoing = 15.0;
constexpr double MaxGoing = 80.0;
constexpr double MinRiser = 5.0;
constexpr double MaxRiser = 35.0;

/** The comfort rule's cost of n steps of riser R and going G, with the unlimited Wanted value of the limited one. */
double StepCost(double Riser, double Going, double Wanted, double Limited)
{
	return FMath::Abs(2.0 * Riser + Going - 62.0) + 10.0 * FMath::Abs(Wanted - Limited) + FMath::Abs(Going - 28.0) + FMath::Abs(Riser - 17.0);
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
		const float MaxAngle = Parameters.StairType == EStairType::Spiral ? 1080.0f : 360.0f;
		Parameters.CurveAngle = FMath::Max(10.0f, FMath::Min(Value, MaxAngle));
		break;
	}
	case 6:
		Parameters.InnerRadius = Value;
		break;
	default:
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
	const double H = TotalHeight;
	double L = GetFloatValue(1);
	const int32 MinCount = FMath::Max(2, FMath::FloorToInt32(H / MaxRiser));
	const int32 MaxCount = FMath::Max(2, FMath::CeilToInt32(H / MinRiser));
	int32 Chosen = FMath::Max(2, static_cast<int32>(FMath::FloorToDouble(H / 17.0 + 0.5)));
	double BestCost = 999999.0;
	for (int32 Count = MinCount; Count <= MaxCount; ++Count)
	{
		const double Riser = H / Count;
		const double Going = FMath::Clamp(L / Count, MinGoing, MaxGoing);
		const double Cost = StepCost(Riser, Going, L / Count, Going);
		// Only a strictly lower cost wins, so the smaller count stays on a tie.
		if (Cost < BestCost)
		{
			BestCost = Cost;
			Chosen = Count;
		}
	}
	double Going = L / Chosen;
	if (Going < MinGoing)
	{
		L = MinGoing * Chosen;
		Going = MinGoing;
	}
	else if (Going > MaxGoing)
	{
		L = MaxGoing * Chosen;
		Going = MaxGoing;
	}
	FStairParameters& Parameters = Stair->StairParameters;
	Parameters.NumberOfSteps = Chosen;
	Parameters.StepHeight = static_cast<float>(H / Chosen);
	Parameters.StepDepth = static_cast<float>(Going);
	BroadcastFieldChanged(ParametersEvent);
	TakeOverFloat(0, static_cast<float>(H), true);
	TakeOverFloat(1, static_cast<float>(L), true);
	RebuildStair();
}

void UStairViewModel::FitStepsToTotalLength(float TotalLength)
{
	AStairDynamic* Stair = StairActor.Get();
	if (!Stair)
	{
		return;
	}
	const double L = TotalLength;
	double H = GetFloatValue(0);
	const int32 MinCount = FMath::Max(2, FMath::FloorToInt32(L / MaxGoing));
	const int32 MaxCount = FMath::Max(2, FMath::CeilToInt32(L / MinGoing));
	int32 Chosen = FMath::Max(2, static_cast<int32>(FMath::FloorToDouble(L / 28.0 + 0.5)));
	double BestCost = 999999.0;
	for (int32 Count = MinCount; Count <= MaxCount; ++Count)
	{
		const double Going = L / Count;
		const double Riser = FMath::Clamp(H / Count, MinRiser, MaxRiser);
		const double Cost = StepCost(Riser, Going, H / Count, Riser);
		if (Cost < BestCost)
		{
			BestCost = Cost;
			Chosen = Count;
		}
	}
	double Riser = H / Chosen;
	if (Riser < MinRiser)
	{
		H = MinRiser * Chosen;
		Riser = MinRiser;
	}
	else if (Riser > MaxRiser)
	{
		H = MaxRiser * Chosen;
		Riser = MaxRiser;
	}
	FStairParameters& Parameters = Stair->StairParameters;
	Parameters.NumberOfSteps = Chosen;
	Parameters.StepHeight = static_cast<float>(Riser);
	Parameters.StepDepth = static_cast<float>(L / Chosen);
	BroadcastFieldChanged(ParametersEvent);
	TakeOverFloat(1, static_cast<float>(L), true);
	TakeOverFloat(0, static_cast<float>(H), true);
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
