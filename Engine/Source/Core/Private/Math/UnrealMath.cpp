/*
 * Implements the interpolation, angle, random number and geometry routines of FMath. The
 * interpolators either cover a fraction of the remaining way per call or move at a limited speed,
 * and the caller feeds each result back in as the next Current. Random values come from two
 * separate generators: the C library's, and a single atomic seed used by SRand. The geometry
 * routines build on one another, with the triangle test going through the plane test and then
 * barycentric weights. Planes are taken as the points whose dot product with the normal equals W.
 */
#include "Math/UnrealMathUtility.h"

#include "Math/Box.h"
#include "Math/Color.h"
#include "Math/Plane.h"
#include "Math/Quat.h"
#include "Math/RandomStream.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"

#include <atomic>
#include <cstdlib>

// Interpolation.

namespace
{
	// The vector interpolations share one body for FVector and FVector2D.
	template<typename VectorType>
	VectorType InterpToImpl(const VectorType& Current, const VectorType& Target, float DeltaTime, float InterpSpeed)
	{
		// A speed of zero or less means no smoothing: the target is reached at once.
		if (InterpSpeed <= 0.f)
		{
			return Target;
		}
		const VectorType Dist = Target - Current;
		// Moving by a fraction only ever approaches the target, so a small remainder is closed in
		// one go. The limit applies to the squared distance.
		if (Dist.SizeSquared() < UE_KINDA_SMALL_NUMBER)
		{
			return Target;
		}
		// Speed 5 with a step of 0.1 s covers half the remaining distance. The clamp stops a long
		// frame from overshooting and a negative time from moving backwards.
		const VectorType DeltaMove = Dist * FMath::Clamp<double>((double)DeltaTime * InterpSpeed, 0.0, 1.0);
		return Current + DeltaMove;
	}

	// Moves in a straight line by at most InterpSpeed * DeltaTime, so speed does not depend on
	// distance. Unlike InterpToImpl, a speed of zero holds Current instead of jumping to Target.
	template<typename VectorType>
	VectorType InterpConstantToImpl(const VectorType& Current, const VectorType& Target, float DeltaTime, float InterpSpeed)
	{
		const VectorType Delta = Target - Current;
		const double DeltaM = Delta.Size();
		const double MaxStep = (double)InterpSpeed * DeltaTime;

		if (DeltaM > MaxStep)
		{
			if (MaxStep > 0.0)
			{
				// DeltaM exceeds a positive MaxStep here, so the division cannot be by zero. At
				// distance 10, speed 100 and 0.05 s the step is 5.
				const VectorType DeltaN = Delta / DeltaM;
				return Current + DeltaN * MaxStep;
			}
			return Current;
		}
		return Target;
	}
}

FVector FMath::VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed)
{
	return InterpToImpl(Current, Target, DeltaTime, InterpSpeed);
}

FVector FMath::VInterpConstantTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed)
{
	return InterpConstantToImpl(Current, Target, DeltaTime, InterpSpeed);
}

FVector2D FMath::Vector2DInterpTo(const FVector2D& Current, const FVector2D& Target, float DeltaTime, float InterpSpeed)
{
	return InterpToImpl(Current, Target, DeltaTime, InterpSpeed);
}

FVector2D FMath::Vector2DInterpConstantTo(const FVector2D& Current, const FVector2D& Target, float DeltaTime, float InterpSpeed)
{
	return InterpConstantToImpl(Current, Target, DeltaTime, InterpSpeed);
}

FRotator FMath::RInterpTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed)
{
	// The time test comes before the speed test, so a step of no time holds still even when the
	// speed would ask for a jump.
	if (DeltaTime == 0.f || Current == Target)
	{
		return Current;
	}
	if (InterpSpeed <= 0.f)
	{
		return Target;
	}

	const double DeltaInterpSpeed = (double)InterpSpeed * DeltaTime;
	// The shortest way round on each axis.
	const FRotator Delta = (Target - Current).GetNormalized();
	if (Delta.IsNearlyZero())
	{
		return Target;
	}

	// From yaw 350 to 10 the wrapped difference is 20, not -340. Half of it leads to 360, which is
	// normalized to 0.
	const FRotator DeltaMove = Delta * FMath::Clamp<double>(DeltaInterpSpeed, 0.0, 1.0);
	return (Current + DeltaMove).GetNormalized();
}

FRotator FMath::RInterpConstantTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed)
{
	if (DeltaTime == 0.f || Current == Target)
	{
		return Current;
	}
	if (InterpSpeed <= 0.f)
	{
		return Target;
	}

	const double DeltaInterpSpeed = (double)InterpSpeed * DeltaTime;
	const FRotator DeltaMove = (Target - Current).GetNormalized();
	FRotator Result = Current;
	// Each axis has its own limit, so an axis with less to turn arrives earlier than the others.
	Result.Pitch += FMath::Clamp(DeltaMove.Pitch, -DeltaInterpSpeed, DeltaInterpSpeed);
	Result.Yaw += FMath::Clamp(DeltaMove.Yaw, -DeltaInterpSpeed, DeltaInterpSpeed);
	Result.Roll += FMath::Clamp(DeltaMove.Roll, -DeltaInterpSpeed, DeltaInterpSpeed);
	return Result.GetNormalized();
}

FQuat FMath::QInterpTo(const FQuat& Current, const FQuat& Target, float DeltaTime, float InterpSpeed)
{
	if (InterpSpeed <= 0.f)
	{
		return Target;
	}
	if (Current.Equals(Target))
	{
		return Target;
	}
	// Follows the arc between the rotations. The clamped fraction lets a long frame end on the
	// target but not go past it.
	return FQuat::Slerp(Current, Target, FMath::Clamp<double>((double)InterpSpeed * DeltaTime, 0.0, 1.0));
}

FLinearColor FMath::CInterpTo(const FLinearColor& Current, const FLinearColor& Target, float DeltaTime, float InterpSpeed)
{
	if (InterpSpeed <= 0.f)
	{
		return Target;
	}
	const float Dist = FLinearColor::Dist(Target, Current);
	// Compares the plain distance, where InterpToImpl compares the squared one.
	if (Dist < UE_KINDA_SMALL_NUMBER)
	{
		return Target;
	}
	const FLinearColor DeltaMove = (Target - Current) * FMath::Clamp<float>(DeltaTime * InterpSpeed, 0.f, 1.f);
	return Current + DeltaMove;
}

// Angles.

float FMath::FixedTurn(float InCurrent, float InDesired, float InDeltaRate)
{
	// A rate of zero does not turn, but still brings the angle into the 0 to 360 range.
	if (InDeltaRate == 0.f)
	{
		return (float)FRotator::ClampAxis(InCurrent);
	}
	// A full turn per call reaches any angle, so the target is returned directly.
	if (InDeltaRate >= 360.f)
	{
		return (float)FRotator::ClampAxis(InDesired);
	}

	float Result = (float)FRotator::ClampAxis(InCurrent);
	InCurrent = Result;
	InDesired = (float)FRotator::ClampAxis(InDesired);
	// The sign of the rate is dropped; the direction comes only from which way round is shorter.
	const float Rate = FMath::Abs(InDeltaRate);

	if (InCurrent > InDesired)
	{
		if (InCurrent - InDesired < 180.f)
		{
			Result -= FMath::Min(InCurrent - InDesired, Rate);
		}
		else
		{
			// The short way crosses 0. From 350 to 10 the gap is 10 + 360 - 350 = 20, so a rate of
			// 5 gives 355.
			Result += FMath::Min(InDesired + 360.f - InCurrent, Rate);
		}
	}
	else
	{
		if (InDesired - InCurrent < 180.f)
		{
			Result += FMath::Min(InDesired - InCurrent, Rate);
		}
		else
		{
			// Crosses 0 downwards: from 10 to 350 with rate 15 the result is -5, which the final
			// wrap turns into 355. A gap of exactly 180 also takes the way through 0.
			Result -= FMath::Min(InCurrent + 360.f - InDesired, Rate);
		}
	}
	return (float)FRotator::ClampAxis(Result);
}

float FMath::ClampAngle(float AngleDegrees, float MinAngleDegrees, float MaxAngleDegrees)
{
	return (float)ClampAngle((double)AngleDegrees, (double)MinAngleDegrees, (double)MaxAngleDegrees);
}

double FMath::ClampAngle(double AngleDegrees, double MinAngleDegrees, double MaxAngleDegrees)
{
	// Describes the range as a centre and half a width, going upwards from the minimum, so it may
	// cross 0. From 350 to 10 the width is 20, the centre 0 and MaxDelta 10; an angle of 30 then
	// lies 30 from the centre and is cut to 10.
	const double MaxDelta = FRotator::ClampAxis(MaxAngleDegrees - MinAngleDegrees) * 0.5;
	const double RangeCenter = FRotator::ClampAxis(MinAngleDegrees + MaxDelta);
	const double DeltaFromCenter = FRotator::NormalizeAxis(AngleDegrees - RangeCenter);

	// Outside the range the angle snaps to the nearer end.
	if (DeltaFromCenter > MaxDelta)
	{
		return FRotator::NormalizeAxis(RangeCenter + MaxDelta);
	}
	if (DeltaFromCenter < -MaxDelta)
	{
		return FRotator::NormalizeAxis(RangeCenter - MaxDelta);
	}
	return FRotator::NormalizeAxis(AngleDegrees);
}

// Random numbers.

namespace
{
// State of SRand alone. RandInit seeds the C library's generator and leaves this untouched.
std::atomic<int32> GSRandSeed{0};
}

void FMath::RandInit(int32 Seed)
{
	std::srand((unsigned)Seed);
}

void FMath::SRandInit(int32 Seed)
{
	GSRandSeed.store(Seed);
}

int32 FMath::GetRandSeed()
{
	return GSRandSeed.load();
}

int32 FMath::Rand()
{
	return std::rand();
}

float FMath::FRand()
{
	// Only 24 bits fit a float's mantissa; more would round 1 - epsilon up to 1.
	constexpr int32 RandMax = 0x00ffffff < RAND_MAX ? 0x00ffffff : RAND_MAX;
	// The mask keeps the low bits. The division includes both ends, so exactly 1 can be returned
	// and callers that scale the result must allow for it.
	return (Rand() & RandMax) / (float)RandMax;
}

float FMath::SRand()
{
	// One step of a linear congruential generator, done in unsigned arithmetic because there
	// overflow wraps by definition.
	const uint32 Seed = ((uint32)GSRandSeed.load() * 196314165U) + 907633515U;
	// The advanced state is stored, so a value read with GetRandSeed and later given to SRandInit
	// replays the sequence from that point.
	GSRandSeed.store((int32)Seed);
	// The upper 23 bits become the mantissa of a float from 1 up to, but not including, 2.
	// Subtracting 1 therefore never yields 1, unlike FRand.
	const uint32 Bits = 0x3F800000U | (Seed >> 9);
	float Result = 0.0f;
	__builtin_memcpy(&Result, &Bits, sizeof(Result));
	return Result - 1.0f;
}

int32 FMath::RandHelper(int32 A)
{
	// FRand may return 1, which for A = 6 would truncate to 6; the minimum keeps the result in 0
	// to 5.
	return A > 0 ? FMath::Min(FMath::TruncToInt(FRand() * (float)A), A - 1) : 0;
}

int64 FMath::RandHelper64(int64 A)
{
	return A > 0 ? FMath::Min<int64>(FMath::TruncToInt((double)FRand() * (double)A), A - 1) : 0;
}

int32 FMath::RandRange(int32 Min, int32 Max)
{
	// Both ends are included: 1 to 6 gives a range of 6 and a result of 1 plus 0 to 5. If Max is
	// just below Min the range is 0 and Min comes back.
	const int32 Range = (Max - Min) + 1;
	return Min + RandHelper(Range);
}

int64 FMath::RandRange(int64 Min, int64 Max)
{
	const int64 Range = (Max - Min) + 1;
	return Min + RandHelper64(Range);
}

FVector FMath::VRand()
{
	FVector Result;
	double L;
	do
	{
		// Only points inside the unit ball, so the directions are uniform.
		Result.X = FRand() * 2.0 - 1.0;
		Result.Y = FRand() * 2.0 - 1.0;
		Result.Z = FRand() * 2.0 - 1.0;
		// The ball fills about 52 percent of the cube, so about two tries are needed on average.
		// Points close to the centre are rejected too, since the division by their length would be
		// unreliable.
		L = Result.SizeSquared();
	} while (L > 1.0 || L < UE_KINDA_SMALL_NUMBER);

	return Result * (1.0 / Sqrt(L));
}

FVector FMath::VRandCone(const FVector& Dir, float ConeHalfAngleRad)
{
	// The cone sampling lives in the stream class; each call spends one Rand value to seed a
	// temporary stream.
	FRandomStream Stream(Rand());
	return Stream.VRandCone(Dir, ConeHalfAngleRad);
}

FVector FMath::RandPointInBox(const FBox& Box)
{
	return FVector(FRandRange(Box.Min.X, Box.Max.X), FRandRange(Box.Min.Y, Box.Max.Y), FRandRange(Box.Min.Z, Box.Max.Z));
}

// Geometry.

FVector FMath::LinePlaneIntersection(const FVector& Point1, const FVector& Point2, const FVector& PlaneOrigin, const FVector& PlaneNormal)
{
	// The ratio is the fraction of the way from Point1 to Point2. From height 10 to 0 with the
	// plane at 4 it is -6 / -10 = 0.6. It is not limited to 0 to 1, so the hit may lie beyond
	// either point, and the line must not be parallel to the plane. The length of the normal
	// cancels out.
	return Point1 + (Point2 - Point1) * (((PlaneOrigin - Point1) | PlaneNormal) / ((Point2 - Point1) | PlaneNormal));
}

FVector FMath::LinePlaneIntersection(const FVector& Point1, const FVector& Point2, const FPlane& Plane)
{
	return Point1 + (Point2 - Point1) * ((Plane.W - (Point1 | Plane.GetNormal())) / ((Point2 - Point1) | Plane.GetNormal()));
}

FVector FMath::RayPlaneIntersection(const FVector& RayOrigin, const FVector& RayDirection, const FPlane& Plane)
{
	return RayOrigin + RayDirection * RayPlaneIntersectionParam(RayOrigin, RayDirection, Plane);
}

double FMath::RayPlaneIntersectionParam(const FVector& RayOrigin, const FVector& RayDirection, const FPlane& Plane)
{
	const FVector PlaneNormal(Plane.X, Plane.Y, Plane.Z);
	// This is a point on the plane only if the normal has unit length.
	const FVector PlaneOrigin = PlaneNormal * Plane.W;
	// Measured in lengths of RayDirection; negative when the plane lies behind the origin.
	return FVector::DotProduct((PlaneOrigin - RayOrigin), PlaneNormal) / FVector::DotProduct(RayDirection, PlaneNormal);
}

bool FMath::SegmentPlaneIntersection(const FVector& StartPoint, const FVector& EndPoint, const FPlane& Plane, FVector& OutIntersectionPoint)
{
	const FVector Segment = EndPoint - StartPoint;
	const double Denominator = Segment | Plane.GetNormal();
	// Parallel (including lying in the plane) has no single crossing point.
	if (Denominator == 0.0)
	{
		return false;
	}

	// Solves normal | (StartPoint + Segment * T) = W for T. Both segment ends count as hits, and
	// on a miss the output is left as it was.
	const double T = (Plane.W - (StartPoint | Plane.GetNormal())) / Denominator;
	if (T >= 0.0 && T <= 1.0)
	{
		OutIntersectionPoint = StartPoint + Segment * T;
		return true;
	}
	return false;
}

bool FMath::SegmentIntersection2D(const FVector& SegmentStartA, const FVector& SegmentEndA, const FVector& SegmentStartB, const FVector& SegmentEndB, FVector& OutIntersectionPoint)
{
	const FVector VectorA = SegmentEndA - SegmentStartA;
	const FVector VectorB = SegmentEndB - SegmentStartB;

	// The cross product of the two directions in the XY plane; Z plays no part in deciding whether
	// they cross.
	const double Denominator = -VectorB.X * VectorA.Y + VectorA.X * VectorB.Y;
	// Parallel or degenerate segments never report a crossing.
	if (Denominator == 0.0)
	{
		return false;
	}

	// S is the position along segment B and T along segment A. For (0,0)-(2,2) and (0,2)-(2,0) the
	// denominator is -8 and both come out as 0.5, the point (1,1).
	const double S = (-VectorA.Y * (SegmentStartA.X - SegmentStartB.X) + VectorA.X * (SegmentStartA.Y - SegmentStartB.Y)) / Denominator;
	const double T = (VectorB.X * (SegmentStartA.Y - SegmentStartB.Y) - VectorB.Y * (SegmentStartA.X - SegmentStartB.X)) / Denominator;

	const bool bIntersects = (S >= 0 && S <= 1 && T >= 0 && T <= 1);
	if (bIntersects)
	{
		OutIntersectionPoint.X = SegmentStartA.X + (T * VectorA.X);
		OutIntersectionPoint.Y = SegmentStartA.Y + (T * VectorA.Y);
		// The height is taken from segment A; B may pass above or below that point.
		OutIntersectionPoint.Z = SegmentStartA.Z + (T * VectorA.Z);
	}
	return bIntersects;
}

bool FMath::SegmentIntersection2D(const FVector2D& SegmentStartA, const FVector2D& SegmentEndA, const FVector2D& SegmentStartB, const FVector2D& SegmentEndB, FVector2D& OutIntersectionPoint)
{
	FVector Point3D;
	if (SegmentIntersection2D(FVector(SegmentStartA, 0), FVector(SegmentEndA, 0), FVector(SegmentStartB, 0), FVector(SegmentEndB, 0), Point3D))
	{
		OutIntersectionPoint = FVector2D(Point3D.X, Point3D.Y);
		return true;
	}
	return false;
}

bool FMath::SegmentTriangleIntersection(const FVector& StartPoint, const FVector& EndPoint, const FVector& A, const FVector& B, const FVector& C, FVector& OutIntersectPoint, FVector& OutTriangleNormal)
{
	const FVector BA = A - B;
	const FVector CB = B - C;
	const FVector TriNormal = BA ^ CB;
	// The cross product is twice the triangle's area in length, so corners in a line, or nearly
	// so, are refused before a plane is built from them.
	if (TriNormal.SizeSquared() <= UE_SMALL_NUMBER)
	{
		return false;
	}

	// The plane test writes OutIntersectPoint itself, so a hit on the plane outside the triangle
	// leaves that point behind although the result is false.
	if (!SegmentPlaneIntersection(StartPoint, EndPoint, FPlane(A, TriNormal), OutIntersectPoint))
	{
		return false;
	}

	const FVector BaryCentric = ComputeBaryCentric2D(OutIntersectPoint, A, B, C);
	// Strict comparisons: a hit exactly on an edge or corner is not counted.
	if (BaryCentric.X > 0.0 && BaryCentric.Y > 0.0 && BaryCentric.Z > 0.0)
	{
		OutTriangleNormal = TriNormal.GetSafeNormal();
		return true;
	}
	return false;
}

FVector FMath::ClosestPointOnSegment(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint)
{
	const FVector Segment = EndPoint - StartPoint;
	const FVector VectToPoint = Point - StartPoint;

	const double Dot1 = VectToPoint | Segment;
	// The point projects at or before the start. A segment of zero length also ends here, ahead of
	// the division below.
	if (Dot1 <= 0)
	{
		return StartPoint;
	}

	const double Dot2 = Segment | Segment;
	// The projection reaches the end or passes it; no division is needed to know that.
	if (Dot2 <= Dot1)
	{
		return EndPoint;
	}

	// The fraction now lies strictly between 0 and 1. On a segment of length 10, a point 4 along
	// it gives 40 / 100.
	return StartPoint + Segment * (Dot1 / Dot2);
}

FVector2D FMath::ClosestPointOnSegment2D(const FVector2D& Point, const FVector2D& StartPoint, const FVector2D& EndPoint)
{
	const FVector2D Segment = EndPoint - StartPoint;
	const FVector2D VectToPoint = Point - StartPoint;

	const double Dot1 = VectToPoint | Segment;
	if (Dot1 <= 0)
	{
		return StartPoint;
	}

	const double Dot2 = Segment | Segment;
	if (Dot2 <= Dot1)
	{
		return EndPoint;
	}

	return StartPoint + Segment * (Dot1 / Dot2);
}

FVector FMath::ClosestPointOnLine(const FVector& LineStart, const FVector& LineEnd, const FVector& Point)
{
	const double A = (LineStart - Point) | (LineEnd - LineStart);
	const double B = (LineEnd - LineStart).SizeSquared();
	// A zero-length line has the one point; the engine's NaN clamps to the end, which is the same point.
	if (B == 0.0)
	{
		return LineEnd;
	}
	// The clamp keeps the result between LineStart and LineEnd; ClosestPointOnInfiniteLine is the
	// unbounded form.
	const double T = FMath::Clamp<double>(-A / B, 0.0, 1.0);
	return LineStart + (T * (LineEnd - LineStart));
}

FVector FMath::ClosestPointOnInfiniteLine(const FVector& LineStart, const FVector& LineEnd, const FVector& Point)
{
	const double A = (LineStart - Point) | (LineEnd - LineStart);
	const double B = (LineEnd - LineStart).SizeSquared();
	// Points this close together define no usable direction, so the start stands for the line.
	if (B < UE_SMALL_NUMBER)
	{
		return LineStart;
	}
	const double T = -A / B;
	return LineStart + (T * (LineEnd - LineStart));
}

double FMath::PointDistToSegment(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint)
{
	const FVector ClosestPoint = ClosestPointOnSegment(Point, StartPoint, EndPoint);
	return (Point - ClosestPoint).Size();
}

double FMath::PointDistToSegmentSquared(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint)
{
	const FVector ClosestPoint = ClosestPointOnSegment(Point, StartPoint, EndPoint);
	return (Point - ClosestPoint).SizeSquared();
}

double FMath::PointDistToLine(const FVector& Point, const FVector& Direction, const FVector& Origin, FVector& OutClosestPoint)
{
	const FVector SafeDir = Direction.GetSafeNormal();
	// SafeDir has unit length, so the dot product is the distance along the line. A zero direction
	// makes SafeDir zero, and the distance is then measured to Origin.
	OutClosestPoint = Origin + (SafeDir * ((Point - Origin) | SafeDir));
	return (OutClosestPoint - Point).Size();
}

double FMath::PointDistToLine(const FVector& Point, const FVector& Direction, const FVector& Origin)
{
	FVector ClosestPoint;
	return PointDistToLine(Point, Direction, Origin, ClosestPoint);
}

void FMath::SegmentDistToSegment(const FVector& A1, const FVector& B1, const FVector& A2, const FVector& B2, FVector& OutP1, FVector& OutP2)
{
	// Returns the two closest points; the caller works out the distance from them.
	SegmentDistToSegmentSafe(A1, B1, A2, B2, OutP1, OutP2);
}

void FMath::SegmentDistToSegmentSafe(const FVector& A1, const FVector& B1, const FVector& A2, const FVector& B2, FVector& OutP1, FVector& OutP2)
{
	const FVector S1 = B1 - A1;
	const FVector S2 = B2 - A2;
	const FVector S3 = A1 - A2;

	// A segment that is a point: the closest point on the other one to it (the general case below would answer A1).
	if (S2.SizeSquared() < UE_SMALL_NUMBER)
	{
		OutP2 = A2;
		OutP1 = ClosestPointOnSegment(A2, A1, B1);
		return;
	}
	if (S1.SizeSquared() < UE_SMALL_NUMBER)
	{
		OutP1 = A1;
		OutP2 = ClosestPointOnSegment(A1, A2, B2);
		return;
	}

	const FVector S1Norm = S1.GetSafeNormal();
	const FVector S2Norm = S2.GetSafeNormal();

	const double Dot11 = S1 | S1;
	const double Dot22 = S2 | S2;
	const double Dot12 = S1 | S2;
	const double Dot13 = S1 | S3;
	const double Dot23 = S2 | S3;

	// The cosine between the segments, independent of their lengths, unlike D, which shrinks with
	// short segments too.
	const double Dot12Norm = S1Norm | S2Norm;

	// T1 = N1 / D1 along the first segment, T2 = N2 / D2 along the second.
	double N1, N2;
	const double D = Dot11 * Dot22 - Dot12 * Dot12;
	double D1 = D;
	double D2 = D;

	if (D < UE_KINDA_SMALL_NUMBER || Dot12Norm > 0.999 || Dot12Norm < -0.999)
	{
		// Nearly parallel: take A1 and the closest point on the second segment to it.
		N1 = 0.0;
		D1 = 1.0;
		N2 = Dot23;
		D2 = Dot22;
	}
	else
	{
		// Closest points of the two infinite lines, kept as numerator and denominator so that
		// range checks need no division.
		N1 = (Dot12 * Dot23 - Dot22 * Dot13);
		N2 = (Dot11 * Dot23 - Dot12 * Dot13);

		if (N1 < 0.0)
		{
			// T1 is held at 0, so T2 is solved again for the point A1. The next branch does the
			// same for B1.
			N1 = 0.0;
			N2 = Dot23;
			D2 = Dot22;
		}
		else if (N1 > D1)
		{
			N1 = D1;
			N2 = Dot23 + Dot12;
			D2 = Dot22;
		}
	}

	if (N2 < 0.0)
	{
		N2 = 0.0;
		// T2 is held at 0, so T1 becomes the projection of A2 onto the first segment, limited to
		// its ends. Setting N1 to D1 means T1 = 1.
		if (-Dot13 < 0.0)
		{
			N1 = 0.0;
		}
		else if (-Dot13 > Dot11)
		{
			N1 = D1;
		}
		else
		{
			N1 = -Dot13;
			D1 = Dot11;
		}
	}
	else if (N2 > D2)
	{
		// T2 is held at 1 and B2 is projected instead. For (0,0,0)-(10,0,0) and (5,5,0)-(5,1,0),
		// N2 = 2000 exceeds D2 = 1600; N1 becomes 50 over D1 = 100, giving (5,0,0) and (5,1,0).
		N2 = D2;
		if ((-Dot13 + Dot12) < 0.0)
		{
			N1 = 0.0;
		}
		else if ((-Dot13 + Dot12) > Dot11)
		{
			N1 = D1;
		}
		else
		{
			N1 = (-Dot13 + Dot12);
			D1 = Dot11;
		}
	}

	// Tiny numerators are rounded to 0, which places the point exactly on the segment's start.
	const double T1 = (FMath::Abs(N1) < UE_KINDA_SMALL_NUMBER || D1 == 0.0 ? 0.0 : N1 / D1);
	const double T2 = (FMath::Abs(N2) < UE_KINDA_SMALL_NUMBER || D2 == 0.0 ? 0.0 : N2 / D2);

	OutP1 = A1 + T1 * S1;
	OutP2 = A2 + T2 * S2;
}

bool FMath::LineBoxIntersection(const FBox& Box, const FVector& Start, const FVector& End, const FVector& Direction)
{
	return LineBoxIntersection(Box, Start, End, Direction, Direction.Reciprocal());
}

bool FMath::LineBoxIntersection(const FBox& Box, const FVector& Start, const FVector& End, const FVector& Direction, const FVector& OneOverDirection)
{
	// Per axis, the fraction of the way at which the line enters the box's range; it stays 0 where
	// Start is already within. Direction must be End - Start for the 0 to 1 test below to fit.
	FVector Time(0, 0, 0);
	bool bStartIsOutside = false;

	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		if (Start[Axis] < Box.Min[Axis])
		{
			bStartIsOutside = true;
			if (End[Axis] >= Box.Min[Axis])
			{
				Time[Axis] = (Box.Min[Axis] - Start[Axis]) * OneOverDirection[Axis];
			}
			else
			{
				// Both ends lie on the same outer side of this axis, so the segment cannot touch
				// the box.
				return false;
			}
		}
		else if (Start[Axis] > Box.Max[Axis])
		{
			bStartIsOutside = true;
			if (End[Axis] <= Box.Max[Axis])
			{
				Time[Axis] = (Box.Max[Axis] - Start[Axis]) * OneOverDirection[Axis];
			}
			else
			{
				return false;
			}
		}
		else
		{
			Time[Axis] = 0.0;
		}
	}

	if (!bStartIsOutside)
	{
		return true;
	}

	// The line is within all three ranges only once the last one has been entered, hence the
	// largest time.
	const double MaxTime = Max3(Time.X, Time.Y, Time.Z);
	if (MaxTime >= 0.0 && MaxTime <= 1.0)
	{
		const FVector Hit = Start + Direction * MaxTime;
		// The range of one axis may be left before another is entered, so the point itself is
		// checked, with some slack for rounding.
		const double BoxSideThreshold = 0.1;
		if (Hit.X > Box.Min.X - BoxSideThreshold && Hit.X < Box.Max.X + BoxSideThreshold && Hit.Y > Box.Min.Y - BoxSideThreshold && Hit.Y < Box.Max.Y + BoxSideThreshold && Hit.Z > Box.Min.Z - BoxSideThreshold && Hit.Z < Box.Max.Z + BoxSideThreshold)
		{
			return true;
		}
	}
	return false;
}

bool FMath::LineExtentBoxIntersection(const FBox& InBox, const FVector& Start, const FVector& End, const FVector& Extent, FVector& HitLocation, FVector& HitNormal, float& HitTime)
{
	// Sweeping a box of this half size against InBox is the same as running a line against InBox
	// grown by that size.
	const FBox Box(InBox.Min - Extent, InBox.Max + Extent);
	const FVector Dir = End - Start;

	FVector Time(0, 0, 0);
	bool bInside = true;
	double FaceDir[3] = {1, 1, 1};

	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		if (Start[Axis] < Box.Min[Axis])
		{
			// Moving away from the box or parallel to this face can never enter it. This also
			// keeps the division below from being by zero.
			if (Dir[Axis] <= 0.0)
			{
				return false;
			}
			bInside = false;
			// Entry through the minimum face, whose outward normal points in the negative
			// direction.
			FaceDir[Axis] = -1;
			Time[Axis] = (Box.Min[Axis] - Start[Axis]) / Dir[Axis];
		}
		else if (Start[Axis] > Box.Max[Axis])
		{
			if (Dir[Axis] >= 0.0)
			{
				return false;
			}
			bInside = false;
			Time[Axis] = (Box.Max[Axis] - Start[Axis]) / Dir[Axis];
		}
		else
		{
			Time[Axis] = 0.0;
		}
	}

	if (bInside)
	{
		// Already inside at the start: no face was crossed, so the normal is a fixed upward one
		// and the time is 0.
		HitLocation = Start;
		HitNormal = FVector(0, 0, 1);
		HitTime = 0;
		return true;
	}

	double Hit;
	// The axis entered last supplies the face that is hit. Equal times prefer Z over Y, and X wins
	// only if strictly later.
	if (Time.Y > Time.Z)
	{
		Hit = Time.Y;
		HitNormal = FVector(0, FaceDir[1], 0);
	}
	else
	{
		Hit = Time.Z;
		HitNormal = FVector(0, 0, FaceDir[2]);
	}

	if (Time.X > Hit)
	{
		Hit = Time.X;
		HitNormal = FVector(FaceDir[0], 0, 0);
	}

	// Set before the range check, so it is written even when the hit lies past End and false is
	// returned.
	HitTime = (float)Hit;
	if (Hit >= 0.0 && Hit <= 1.0)
	{
		HitLocation = Start + Dir * Hit;
		const double BoxSideThreshold = 0.1;
		if (HitLocation.X > Box.Min.X - BoxSideThreshold && HitLocation.X < Box.Max.X + BoxSideThreshold && HitLocation.Y > Box.Min.Y - BoxSideThreshold && HitLocation.Y < Box.Max.Y + BoxSideThreshold && HitLocation.Z > Box.Min.Z - BoxSideThreshold && HitLocation.Z < Box.Max.Z + BoxSideThreshold)
		{
			return true;
		}
	}
	return false;
}

bool FMath::LineSphereIntersection(const FVector& Start, const FVector& Dir, double Length, const FVector& Origin, double Radius)
{
	const FVector EO = Start - Origin;
	const double V = (Dir | (Origin - Start));
	// The bracket is the squared distance from the centre to the line, which holds only if Dir has
	// unit length. A negative result means the line passes outside the sphere.
	const double Disc = Radius * Radius - ((EO | EO) - V * V);

	if (Disc >= 0.0)
	{
		// Only the entry point counts, so a start inside the sphere gives a negative time and no
		// hit. With the centre 10 ahead, radius 2 and Length 20, entry is at 8 and Time is 0.4.
		const double Time = (V - Sqrt(Disc)) / Length;
		return Time >= 0.0 && Time <= 1.0;
	}
	return false;
}

bool FMath::PointBoxIntersection(const FVector& Point, const FBox& Box)
{
	return Point.X >= Box.Min.X && Point.X <= Box.Max.X && Point.Y >= Box.Min.Y && Point.Y <= Box.Max.Y && Point.Z >= Box.Min.Z && Point.Z <= Box.Max.Z;
}

bool FMath::SphereAABBIntersection(const FVector& SphereCenter, double RadiusSquared, const FBox& AABB)
{
	return AABB.ComputeSquaredDistanceToPoint(SphereCenter) <= RadiusSquared;
}

FVector FMath::ComputeBaryCentric2D(const FVector& Point, const FVector& A, const FVector& B, const FVector& C)
{
	const FVector TriNorm = (B - A) ^ (C - A);
	// Collinear corners have no barycentric frame; the engine asserts, we answer zero.
	if (TriNorm.SizeSquared() <= UE_SMALL_NUMBER)
	{
		return FVector::ZeroVector;
	}
	const FVector N = TriNorm.GetSafeNormal();

	const double AreaABCInv = 1.0 / (N | TriNorm);
	// The weight of A is the share of the area taken by the triangle opposite it, formed by the
	// point with B and C. The areas are signed along N, so a weight turns negative once the point
	// is beyond that edge.
	const double AreaPBC = N | ((B - Point) ^ (C - Point));
	const double U = AreaPBC * AreaABCInv;
	const double AreaPCA = N | ((C - Point) ^ (A - Point));
	const double V = AreaPCA * AreaABCInv;
	return FVector(U, V, 1.0 - U - V);
}

FVector FMath::GetBaryCentric2D(const FVector& Point, const FVector& A, const FVector& B, const FVector& C)
{
	// Twice the signed area in the XY plane; heights are ignored. It is zero for corners in a
	// line, where the zero result can be told from a real one because real weights add up to 1.
	const double Denominator = ((B.Y - C.Y) * (A.X - C.X) + (C.X - B.X) * (A.Y - C.Y));
	if (Denominator == 0.0)
	{
		return FVector::ZeroVector;
	}
	const double U = ((B.Y - C.Y) * (Point.X - C.X) + (C.X - B.X) * (Point.Y - C.Y)) / Denominator;
	const double V = ((C.Y - A.Y) * (Point.X - C.X) + (A.X - C.X) * (Point.Y - C.Y)) / Denominator;
	return FVector(U, V, 1.0 - U - V);
}

FVector FMath::GetBaryCentric2D(const FVector2D& Point, const FVector2D& A, const FVector2D& B, const FVector2D& C)
{
	return GetBaryCentric2D(FVector(Point, 0), FVector(A, 0), FVector(B, 0), FVector(C, 0));
}

bool FMath::IntersectPlanes2(FVector& I, FVector& D, const FPlane& P1, const FPlane& P2)
{
	// The common line is perpendicular to both normals. For unit normals the squared length of D
	// is the squared sine of the angle between the planes, which is what the test below limits.
	D = P1.GetNormal() ^ P2.GetNormal();
	const double DD = D.SizeSquared();
	if (DD < FMath::Square(0.001))
	{
		// Parallel or nearly parallel planes.
		D = I = FVector::ZeroVector;
		return false;
	}

	// Uses D before it is normalized, because DD belongs to that length. The point found is the
	// one on the line nearest the origin.
	I = (P1.W * (P2.GetNormal() ^ D) + P2.W * (D ^ P1.GetNormal())) / DD;
	D.Normalize();
	return true;
}

bool FMath::IntersectPlanes3(FVector& I, const FPlane& P1, const FPlane& P2, const FPlane& P3)
{
	// The triple product P1 | (P2 ^ P3).
	const double Det = (P1.GetNormal() ^ P2.GetNormal()) | P3.GetNormal();
	// Squaring makes the test ignore the sign, which depends only on the order of the planes. The
	// determinant vanishes when the planes share no single point.
	if (FMath::Square(Det) < FMath::Square(0.001))
	{
		I = FVector::ZeroVector;
		return false;
	}

	// Cramer's rule with the signed determinant. The planes x = 1, y = 2 and z = 3 give (1, 2, 3).
	I = (P1.W * (P2.GetNormal() ^ P3.GetNormal()) + P2.W * (P3.GetNormal() ^ P1.GetNormal()) + P3.W * (P1.GetNormal() ^ P2.GetNormal())) / Det;
	return true;
}

FVector FMath::GetReflectionVector(const FVector& Direction, const FVector& SurfaceNormal)
{
	const FVector SafeNormal = SurfaceNormal.GetSafeNormal();
	// Reverses the part along the normal and keeps the rest: (1, 0, -1) on an upward surface
	// becomes (1, 0, 1). A zero normal leaves the direction unchanged.
	return Direction - 2.0 * (Direction | SafeNormal) * SafeNormal;
}
