/*
 * Orientation as three separate angles, with conversions to quaternions, direction vectors and
 * text. The operators work on each angle alone and never wrap, so values may grow beyond a full
 * turn until Normalize, Clamp or GetDenormalized brings them back. Those all rest on ClampAxis,
 * with NormalizeAxis shifting the upper half to negative angles. The compress helpers pack an
 * angle into 8 or 16 bits.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Vector.h"

// Degrees. Pitch turns about Y (nose up is positive), Yaw about Z (towards +Y), Roll about X.
struct FRotator
{
	using FReal = double;

	double Pitch;
	double Yaw;
	double Roll;

	static const FRotator ZeroRotator;

	constexpr FRotator()
		: Pitch(0), Yaw(0), Roll(0)
	{
	}

	explicit constexpr FRotator(double InF)
		: Pitch(InF), Yaw(InF), Roll(InF)
	{
	}

	// The order is pitch, yaw, roll, which differs from the roll, pitch, yaw order of Euler.
	constexpr FRotator(double InPitch, double InYaw, double InRoll)
		: Pitch(InPitch), Yaw(InYaw), Roll(InRoll)
	{
	}

	explicit constexpr FRotator(EForceInit)
		: Pitch(0), Yaw(0), Roll(0)
	{
	}

	explicit FRotator(ENoInit)
	{
	}

	explicit FRotator(const FQuat& Quat);

	// Adds angles; this is not in general the same as applying one rotation after the other, for
	// which quaternions are used.
	FRotator operator+(const FRotator& R) const { return FRotator(Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll); }
	// The difference is not wound: yaw 350 minus yaw 10 gives 340, which Normalize turns into -20.
	FRotator operator-(const FRotator& R) const { return FRotator(Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll); }
	// Negating the angles does not in general undo the rotation; GetInverse is for that.
	FRotator operator-() const { return FRotator(-Pitch, -Yaw, -Roll); }

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		FRotator operator*(FArg Scale) const
	{
		return FRotator(Pitch * (double)Scale, Yaw * (double)Scale, Roll * (double)Scale);
	}

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
	friend FRotator operator*(FArg Scale, const FRotator& R)
	{
		return R * Scale;
	}

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		FRotator& operator*=(FArg Scale)
	{
		Pitch *= (double)Scale;
		Yaw *= (double)Scale;
		Roll *= (double)Scale;
		return *this;
	}

	FRotator& operator+=(const FRotator& R)
	{
		Pitch += R.Pitch;
		Yaw += R.Yaw;
		Roll += R.Roll;
		return *this;
	}
	FRotator& operator-=(const FRotator& R)
	{
		Pitch -= R.Pitch;
		Yaw -= R.Yaw;
		Roll -= R.Roll;
		return *this;
	}

	// Compares raw angles, so 0 and 360 differ here.
	bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
	bool operator!=(const FRotator& V) const { return !(*this == V); }

	bool IsNearlyZero(double Tolerance = UE_KINDA_SMALL_NUMBER) const;
	bool IsZero() const;

	// Compares each axis after winding, so 0 and 360 are equal.
	bool Equals(const FRotator& R, double Tolerance = UE_KINDA_SMALL_NUMBER) const;

	// Changes this rotator and returns a copy of the result, so chained calls would act on the
	// copy.
	FRotator Add(double DeltaPitch, double DeltaYaw, double DeltaRoll)
	{
		Yaw += DeltaYaw;
		Pitch += DeltaPitch;
		Roll += DeltaRoll;
		return *this;
	}

	FRotator GetInverse() const;
	FRotator GridSnap(const FRotator& RotGrid) const;

	FVector Vector() const;
	FQuat Quaternion() const;
	// X is roll, Y is pitch and Z is yaw; MakeFromEuler reads them back in the same order.
	FVector Euler() const { return FVector(Roll, Pitch, Yaw); }
	FVector RotateVector(const FVector& V) const;
	FVector UnrotateVector(const FVector& V) const;

	FRotator Clamp() const { return FRotator(ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)); }
	FRotator GetNormalized() const
	{
		FRotator Rot = *this;
		Rot.Normalize();
		return Rot;
	}
	FRotator GetDenormalized() const
	{
		FRotator Rot = *this;
		Rot.Pitch = ClampAxis(Rot.Pitch);
		Rot.Yaw = ClampAxis(Rot.Yaw);
		Rot.Roll = ClampAxis(Rot.Roll);
		return Rot;
	}
	void Normalize()
	{
		Pitch = NormalizeAxis(Pitch);
		Yaw = NormalizeAxis(Yaw);
		Roll = NormalizeAxis(Roll);
	}

	double GetComponentForAxis(EAxis::Type Axis) const;
	void SetComponentForAxis(EAxis::Type Axis, double Component);

	void GetWindingAndRemainder(FRotator& Winding, FRotator& Remainder) const;
	double GetManhattanDistance(const FRotator& Rotator) const;
	// The same orientation with pitch taken over the top: (100, 0, 0) becomes (80, 180, 180). The
	// result is not wound.
	FRotator GetEquivalentRotator() const { return FRotator(180.0 - Pitch, Yaw + 180.0, Roll + 180.0); }
	void SetClosestToMe(FRotator& MakeClosest) const;

	bool ContainsNaN() const { return !FMath::IsFinite(Pitch) || !FMath::IsFinite(Yaw) || !FMath::IsFinite(Roll); }

	FString ToString() const;
	FString ToCompactString() const;
	bool InitFromString(const FString& InSourceString);

	// Into [0, 360).
	static double ClampAxis(double Angle)
	{
		// Fmod keeps the sign of its input, hence the correction below: -450 leaves -90, which
		// becomes 270.
		Angle = FMath::Fmod(Angle, 360.0);
		if (Angle < 0.0)
		{
			Angle += 360.0;
		}
		return Angle;
	}

	// Into (-180, 180].
	static double NormalizeAxis(double Angle)
	{
		Angle = ClampAxis(Angle);
		// 270 becomes -90, while exactly 180 stays positive.
		if (Angle > 180.0)
		{
			Angle -= 360.0;
		}
		return Angle;
	}

	// One step is 360 / 256, about 1.4 degrees. The mask wraps full turns and negatives: 360 gives
	// 0, and -90 gives 192, which decompresses to 270.
	static uint8 CompressAxisToByte(double Angle) { return (uint8)(FMath::RoundToInt(Angle * 256.0 / 360.0) & 0xFF); }
	static double DecompressAxisFromByte(uint8 Angle) { return Angle * 360.0 / 256.0; }
	// Same scheme with steps of about 0.0055 degrees; 90 gives 16384.
	static uint16 CompressAxisToShort(double Angle) { return (uint16)(FMath::RoundToInt(Angle * 65536.0 / 360.0) & 0xFFFF); }
	static double DecompressAxisFromShort(uint16 Angle) { return Angle * 360.0 / 65536.0; }

	static FRotator MakeFromEuler(const FVector& Euler) { return FRotator(Euler.Y, Euler.Z, Euler.X); }
};

inline const FRotator FRotator::ZeroRotator(0, 0, 0);

FArchive& operator<<(FArchive& Ar, FRotator& R);
