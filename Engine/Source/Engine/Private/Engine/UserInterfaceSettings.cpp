/*
 * Works out the interface scale for a viewport size. The constructor supplies a default curve,
 * LoadFromConfig may replace the rule, the application scale and the curve from the engine ini,
 * and GetDPIScaleBasedOnSize combines them.
 */
#include "Engine/UserInterfaceSettings.h"

#include "Misc/ConfigCacheIni.h"

namespace
{
const TCHAR* const Section = TEXT("/Script/Engine.UserInterfaceSettings");
}

UUserInterfaceSettings::UUserInterfaceSettings()
{
	UIScaleCurve = {FVector2D(480.0, 0.444), FVector2D(720.0, 0.666), FVector2D(1080.0, 1.0), FVector2D(8640.0, 8.0)};
}

void UUserInterfaceSettings::LoadFromConfig()
{
	if (!GConfig)
	{
		return;
	}
	FString Rule;
	if (GConfig->GetString(Section, TEXT("UIScaleRule"), Rule, GEngineIni))
	{
		const UEnum* Enum = StaticEnum<EUIScalingRule>();
		const int64 Value = Enum ? Enum->GetValueByNameString(Rule.TrimStartAndEnd()) : INDEX_NONE;
		// An unknown rule name leaves the present rule alone.
		if (Value != INDEX_NONE)
		{
			UIScaleRule = (EUIScalingRule)Value;
		}
	}
	float Scale = ApplicationScale;
	if (GConfig->GetFloat(Section, TEXT("ApplicationScale"), Scale, GEngineIni) && Scale > 0.0f && FMath::IsFinite(Scale))
	{
		ApplicationScale = Scale;
	}
	FString Points;
	if (GConfig->GetString(Section, TEXT("UIScaleCurvePoints"), Points, GEngineIni))
	{
		TArray<FString> Pairs;
		// Points are written as side:scale pairs parted by commas, such as 720:0.666,1080:1.
		Points.ParseIntoArray(Pairs, TEXT(","));
		TArray<FVector2D> Curve;
		for (const FString& Pair : Pairs)
		{
			FString Side, Value;
			double SideValue = 0.0, ScaleValue = 0.0;
			// Sides must strictly rise, since the lookup searches in order and divides by the gap
			// between neighbouring points.
			if (!Pair.Split(TEXT(":"), &Side, &Value) || !LexTryParseString(SideValue, *Side.TrimStartAndEnd()) || !LexTryParseString(ScaleValue, *Value.TrimStartAndEnd()) || !FMath::IsFinite(SideValue) || !FMath::IsFinite(ScaleValue) || (!Curve.IsEmpty() && SideValue <= Curve.Last().X))
			{
				// A malformed curve keeps the previous one whole.
				return;
			}
			Curve.Add(FVector2D(SideValue, ScaleValue));
		}
		if (!Curve.IsEmpty())
		{
			UIScaleCurve = MoveTemp(Curve);
		}
	}
}

float UUserInterfaceSettings::GetDPIScaleBasedOnSize(FIntPoint Size) const
{
	double Scale = 1.0;
	if (UIScaleRule == EUIScalingRule::ScaleToFit)
	{
		Scale = (DesignScreenSize.X > 0 && DesignScreenSize.Y > 0) ? FMath::Min((double)Size.X / DesignScreenSize.X, (double)Size.Y / DesignScreenSize.Y) : 1.0;
	}
	else if (!UIScaleCurve.IsEmpty())
	{
		// The shortest side is the default for rules without a case below.
		double Side = FMath::Min(Size.X, Size.Y);
		switch (UIScaleRule)
		{
		case EUIScalingRule::LongestSide:
			Side = FMath::Max(Size.X, Size.Y);
			break;
		case EUIScalingRule::Horizontal:
			Side = Size.X;
			break;
		case EUIScalingRule::Vertical:
			Side = Size.Y;
			break;
		default:
			break;
		}
		// Sizes beyond either end take the end point's scale; nothing is extrapolated.
		if (Side <= UIScaleCurve[0].X)
		{
			Scale = UIScaleCurve[0].Y;
		}
		else if (Side >= UIScaleCurve.Last().X)
		{
			Scale = UIScaleCurve.Last().Y;
		}
		else
		{
			for (int32 Index = 1; Index < UIScaleCurve.Num(); ++Index)
			{
				if (Side <= UIScaleCurve[Index].X)
				{
					const FVector2D& A = UIScaleCurve[Index - 1];
					const FVector2D& B = UIScaleCurve[Index];
					// A side of 900 on the default curve lies halfway between 720 and 1080, giving
					// 0.666 + 0.334 * 180 / 360 = 0.833.
					Scale = A.Y + (B.Y - A.Y) * (Side - A.X) / (B.X - A.X);
					break;
				}
			}
		}
	}
	Scale *= ApplicationScale;
	// A zero, negative or non-finite scale, as from an empty viewport under ScaleToFit, falls back
	// to 1.
	return (Scale > 0.0 && FMath::IsFinite(Scale)) ? (float)Scale : 1.0f;
}
