/*
 * Converts and compares rotations held as pitch, yaw and roll in degrees, where an angle may hold
 * more than one turn. Comparisons wrap each axis first, so a full turn counts as zero. Conversions
 * to vectors and quaternions take angles modulo 360, and inversion goes through the quaternion.
 * The winding and closest-form functions work on the raw values, because there the extra turns
 * matter.
 */
#include "Math/Rotator.h"

#include "Math/Quat.h"
#include "Math/RotationMatrix.h"

FRotator::FRotator(const FQuat& Quat)
{
	*this = Quat.Rotator();
}

bool FRotator::IsNearlyZero(double Tolerance) const
{
	return FMath::Abs(NormalizeAxis(Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw)) <= Tolerance && FMath::Abs(NormalizeAxis(Roll)) <= Tolerance;
}

bool FRotator::IsZero() const
{
	return ClampAxis(Pitch) == 0.0 && ClampAxis(Yaw) == 0.0 && ClampAxis(Roll) == 0.0;
}

bool FRotator::Equals(const FRotator& R, double Tolerance) const
{
	// The difference is wrapped rather than the operands: 359 against 1 gives 358, which wraps to
	// -2, so the two are 2 degrees apart.
	return FMath::Abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance && FMath::Abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
}

FRotator FRotator::GetInverse() const
{
	// The axes are applied in sequence, so negating the three angles would not undo the rotation
	// in general.
	return Quaternion().Inverse().Rotator();
}

FRotator FRotator::GridSnap(const FRotator& RotGrid) const
{
	return FRotator(FMath::GridSnap(Pitch, RotGrid.Pitch), FMath::GridSnap(Yaw, RotGrid.Yaw), FMath::GridSnap(Roll, RotGrid.Roll));
}

FVector FRotator::Vector() const
{
	// Winding is removed first so huge angles keep their precision.
	const double PitchNoWinding = FMath::Fmod(Pitch, 360.0);
	const double YawNoWinding = FMath::Fmod(Yaw, 360.0);

	double CP, SP, CY, SY;
	FMath::SinCos(&SP, &CP, FMath::DegreesToRadians(PitchNoWinding));
	FMath::SinCos(&SY, &CY, FMath::DegreesToRadians(YawNoWinding));
	// Roll turns about this very direction and so has no part in it. Pitch 0 and yaw 90 give (0,
	// 1, 0).
	return FVector(CP * CY, CP * SY, SP);
}

FQuat FRotator::Quaternion() const
{
	// Joins degrees to radians with the halving a quaternion needs: 90 * pi / 360 is pi / 4.
	const double RadsDividedBy2 = UE_DOUBLE_PI / 360.0;
	const double PitchNoWinding = FMath::Fmod(Pitch, 360.0);
	const double YawNoWinding = FMath::Fmod(Yaw, 360.0);
	const double RollNoWinding = FMath::Fmod(Roll, 360.0);

	double SP, SY, SR;
	double CP, CY, CR;
	FMath::SinCos(&SP, &CP, PitchNoWinding * RadsDividedBy2);
	FMath::SinCos(&SY, &CY, YawNoWinding * RadsDividedBy2);
	FMath::SinCos(&SR, &CR, RollNoWinding * RadsDividedBy2);

	FQuat RotationQuat;
	RotationQuat.X = CR * SP * SY - SR * CP * CY;
	RotationQuat.Y = -CR * SP * CY - SR * CP * SY;
	RotationQuat.Z = CR * CP * SY - SR * SP * CY;
	RotationQuat.W = CR * CP * CY + SR * SP * SY;
	return RotationQuat;
}

FVector FRotator::RotateVector(const FVector& V) const
{
	return FVector(FRotationMatrix(*this).TransformVector(V));
}

FVector FRotator::UnrotateVector(const FVector& V) const
{
	// For a pure rotation the transpose is the inverse.
	return FVector(FRotationMatrix(*this).GetTransposed().TransformVector(V));
}

double FRotator::GetComponentForAxis(EAxis::Type Axis) const
{
	switch (Axis)
	{
	case EAxis::X:
		return Roll;
	case EAxis::Y:
		return Pitch;
	case EAxis::Z:
		return Yaw;
	default:
		return 0.0;
	}
}

void FRotator::SetComponentForAxis(EAxis::Type Axis, double Component)
{
	switch (Axis)
	{
	case EAxis::X:
		Roll = Component;
		break;
	case EAxis::Y:
		Pitch = Component;
		break;
	case EAxis::Z:
		Yaw = Component;
		break;
	default:
		break;
	}
}

void FRotator::GetWindingAndRemainder(FRotator& Winding, FRotator& Remainder) const
{
	Remainder.Yaw = NormalizeAxis(Yaw);
	// Winding plus remainder restores the input: 450 splits into 360 and 90.
	Winding.Yaw = Yaw - Remainder.Yaw;
	Remainder.Pitch = NormalizeAxis(Pitch);
	Winding.Pitch = Pitch - Remainder.Pitch;
	Remainder.Roll = NormalizeAxis(Roll);
	Winding.Roll = Roll - Remainder.Roll;
}

double FRotator::GetManhattanDistance(const FRotator& Rotator) const
{
	return FMath::Abs(Yaw - Rotator.Yaw) + FMath::Abs(Pitch - Rotator.Pitch) + FMath::Abs(Roll - Rotator.Roll);
}

void FRotator::SetClosestToMe(FRotator& MakeClosest) const
{
	const FRotator OtherChoice = MakeClosest.GetEquivalentRotator();
	const double FirstDiff = GetManhattanDistance(MakeClosest);
	const double SecondDiff = GetManhattanDistance(OtherChoice);
	// The strict comparison keeps the caller's form on a tie.
	if (SecondDiff < FirstDiff)
	{
		MakeClosest = OtherChoice;
	}
}
