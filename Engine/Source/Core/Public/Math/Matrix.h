#pragma once

#include "CoreTypes.h"
#include "Math/Vector.h"
#include "Math/Vector4.h"
#include "Math/Plane.h"
#include "Math/Rotator.h"
#include "Math/Quat.h"

// Row-major, used with row vectors: v' = v * M, so A * B applies A first. Translation is in M[3][0..2].
struct alignas(16) FMatrix
{
	using FReal = double;

	double M[4][4];

	static const FMatrix Identity;

	// All zeros.
	constexpr FMatrix()
		: M{}
	{
	}

	explicit constexpr FMatrix(EForceInit)
		: M{}
	{
	}

	explicit FMatrix(ENoInit)
	{
	}

	constexpr FMatrix(const FPlane& InX, const FPlane& InY, const FPlane& InZ, const FPlane& InW)
		: M{{InX.X, InX.Y, InX.Z, InX.W}, {InY.X, InY.Y, InY.Z, InY.W}, {InZ.X, InZ.Y, InZ.Z, InZ.W}, {InW.X, InW.Y, InW.Z, InW.W}}
	{
	}

	FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InW);

	void SetIdentity();

	FMatrix operator*(const FMatrix& Other) const;
	void operator*=(const FMatrix& Other);
	FMatrix operator+(const FMatrix& Other) const;
	void operator+=(const FMatrix& Other);
	FMatrix operator*(double Other) const;
	void operator*=(double Other);

	bool operator==(const FMatrix& Other) const;
	bool operator!=(const FMatrix& Other) const { return !(*this == Other); }
	bool Equals(const FMatrix& Other, double Tolerance = UE_KINDA_SMALL_NUMBER) const;

	FVector4 TransformFVector4(const FVector4& V) const;
	// Point (W = 1) and direction (W = 0); both give a four-component result as in the engine.
	FVector4 TransformPosition(const FVector& V) const;
	FVector4 TransformVector(const FVector& V) const;
	FVector InverseTransformPosition(const FVector& V) const;
	FVector InverseTransformVector(const FVector& V) const;

	FMatrix GetTransposed() const;
	double Determinant() const;
	double RotDeterminant() const;

	// A singular matrix (or one that scales every axis to zero) gives the identity.
	FMatrix Inverse() const;
	// Assumes an invertible matrix; a singular one still gives the identity rather than NaN.
	FMatrix InverseFast() const;
	FMatrix TransposeAdjoint() const;

	void RemoveScaling(double Tolerance = UE_SMALL_NUMBER);
	FMatrix GetMatrixWithoutScale(double Tolerance = UE_SMALL_NUMBER) const;
	FVector ExtractScaling(double Tolerance = UE_SMALL_NUMBER);
	FVector GetScaleVector(double Tolerance = UE_SMALL_NUMBER) const;
	FMatrix RemoveTranslation() const;
	FMatrix ConcatTranslation(const FVector& Translation) const;
	bool ContainsNaN() const;
	void ScaleTranslation(const FVector& Scale3D);
	double GetMinimumAxisScale() const;
	double GetMaximumAxisScale() const;
	FMatrix ApplyScale(double Scale) const;
	FMatrix ApplyScale(const FVector& Scale) const;

	FVector GetOrigin() const { return FVector(M[3][0], M[3][1], M[3][2]); }
	void SetOrigin(const FVector& NewOrigin)
	{
		M[3][0] = NewOrigin.X;
		M[3][1] = NewOrigin.Y;
		M[3][2] = NewOrigin.Z;
	}

	FVector GetScaledAxis(EAxis::Type Axis) const;
	void GetScaledAxes(FVector& X, FVector& Y, FVector& Z) const;
	FVector GetUnitAxis(EAxis::Type Axis) const;
	void GetUnitAxes(FVector& X, FVector& Y, FVector& Z) const;
	void SetAxis(int32 i, const FVector& Axis);
	void SetAxes(const FVector* Axis0 = nullptr, const FVector* Axis1 = nullptr, const FVector* Axis2 = nullptr, const FVector* Origin = nullptr);
	FVector GetColumn(int32 i) const;
	void SetColumn(int32 i, const FVector& Value);

	FRotator Rotator() const;
	FQuat ToQuat() const;

	// Negates the column of MirrorAxis (reflecting the space) and the row of FlipAxis (flipping that axis back).
	void Mirror(EAxis::Type MirrorAxis, EAxis::Type FlipAxis);

	bool GetFrustumNearPlane(FPlane& OutPlane) const;
	bool GetFrustumFarPlane(FPlane& OutPlane) const;
	bool GetFrustumLeftPlane(FPlane& OutPlane) const;
	bool GetFrustumRightPlane(FPlane& OutPlane) const;
	bool GetFrustumTopPlane(FPlane& OutPlane) const;
	bool GetFrustumBottomPlane(FPlane& OutPlane) const;

	FString ToString() const;
};

inline const FMatrix FMatrix::Identity(FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 1, 0), FPlane(0, 0, 0, 1));

// A view matrix: the eye at the origin looking down +Z with +Y up and +X right.
struct FLookFromMatrix : FMatrix
{
	FLookFromMatrix(const FVector& EyePosition, const FVector& LookDirection, const FVector& UpVector);
};

struct FLookAtMatrix : FLookFromMatrix
{
	FLookAtMatrix(const FVector& EyePosition, const FVector& LookAtPosition, const FVector& UpVector);
};

// Reflects about a plane.
struct FMirrorMatrix : FMatrix
{
	explicit FMirrorMatrix(const FPlane& Plane);
};

FArchive& operator<<(FArchive& Ar, FMatrix& M);
