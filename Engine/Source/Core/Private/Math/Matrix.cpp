/*
 * Implements 4x4 matrix arithmetic, plane transforms and the builders for rotation, scale, view
 * and projection matrices. Vectors are rows multiplied from the left, so A * B applies A first,
 * rows 0 to 2 hold the transformed axes and row 3 holds the translation. The specialised matrix
 * types only fill in M in their constructors and then behave as a plain FMatrix. Planes satisfy
 * normal dot point = W, and the mirror, frustum and plane transform code depend on that sign. A
 * failed inversion returns Identity, which callers cannot tell apart from a real identity result.
 */
#include "Math/Matrix.h"

#include "Math/InverseRotationMatrix.h"
#include "Math/OrthoMatrix.h"
#include "Math/ProjectionMatrix.h"
#include "Math/QuatRotationTranslationMatrix.h"
#include "Math/RotationAboutPointMatrix.h"
#include "Math/RotationMatrix.h"
#include "Math/RotationTranslationMatrix.h"
#include "Math/ScaleMatrix.h"
#include "Math/ScaleRotationTranslationMatrix.h"
#include "Math/TranslationMatrix.h"

// Each vector becomes a row, and the last column is set to 0, 0, 0, 1, so the result is affine.
FMatrix::FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InW)
{
	M[0][0] = InX.X;
	M[0][1] = InX.Y;
	M[0][2] = InX.Z;
	M[0][3] = 0.0;
	M[1][0] = InY.X;
	M[1][1] = InY.Y;
	M[1][2] = InY.Z;
	M[1][3] = 0.0;
	M[2][0] = InZ.X;
	M[2][1] = InZ.Y;
	M[2][2] = InZ.Z;
	M[2][3] = 0.0;
	M[3][0] = InW.X;
	M[3][1] = InW.Y;
	M[3][2] = InW.Z;
	M[3][3] = 1.0;
}

void FMatrix::SetIdentity()
{
	*this = Identity;
}

FMatrix FMatrix::operator*(const FMatrix& Other) const
{
	// Built in a separate matrix because each output row needs the whole of both inputs; this also
	// lets operator*= pass the same object on both sides.
	FMatrix Result;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			Result.M[Row][Col] = M[Row][0] * Other.M[0][Col] + M[Row][1] * Other.M[1][Col] + M[Row][2] * Other.M[2][Col] + M[Row][3] * Other.M[3][Col];
		}
	}
	return Result;
}

void FMatrix::operator*=(const FMatrix& Other)
{
	*this = *this * Other;
}

FMatrix FMatrix::operator+(const FMatrix& Other) const
{
	FMatrix Result;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			Result.M[Row][Col] = M[Row][Col] + Other.M[Row][Col];
		}
	}
	return Result;
}

void FMatrix::operator+=(const FMatrix& Other)
{
	*this = *this + Other;
}

FMatrix FMatrix::operator*(double Other) const
{
	FMatrix Result;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			Result.M[Row][Col] = M[Row][Col] * Other;
		}
	}
	return Result;
}

void FMatrix::operator*=(double Other)
{
	*this = *this * Other;
}

// Exact comparison: a NaN element makes a matrix unequal even to itself. Equals is the version
// with a tolerance.
bool FMatrix::operator==(const FMatrix& Other) const
{
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			if (M[Row][Col] != Other.M[Row][Col])
			{
				return false;
			}
		}
	}
	return true;
}

bool FMatrix::Equals(const FMatrix& Other, double Tolerance) const
{
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			if (FMath::Abs(M[Row][Col] - Other.M[Row][Col]) > Tolerance)
			{
				return false;
			}
		}
	}
	return true;
}

// Row vector times matrix: each result component is P dotted with a column of M.
FVector4 FMatrix::TransformFVector4(const FVector4& P) const
{
	return FVector4(
		P.X * M[0][0] + P.Y * M[1][0] + P.Z * M[2][0] + P.W * M[3][0],
		P.X * M[0][1] + P.Y * M[1][1] + P.Z * M[2][1] + P.W * M[3][1],
		P.X * M[0][2] + P.Y * M[1][2] + P.Z * M[2][2] + P.W * M[3][2],
		P.X * M[0][3] + P.Y * M[1][3] + P.Z * M[2][3] + P.W * M[3][3]);
}

// W of 1 picks up the translation row; TransformVector uses 0 so that directions ignore it.
FVector4 FMatrix::TransformPosition(const FVector& V) const
{
	return TransformFVector4(FVector4(V.X, V.Y, V.Z, 1.0));
}

FVector4 FMatrix::TransformVector(const FVector& V) const
{
	return TransformFVector4(FVector4(V.X, V.Y, V.Z, 0.0));
}

// Inverts the whole matrix on each call, so for many points it is cheaper to invert once and reuse
// it. A singular matrix inverts to Identity, which returns V unchanged.
FVector FMatrix::InverseTransformPosition(const FVector& V) const
{
	const FMatrix InvSelf = InverseFast();
	return FVector(InvSelf.TransformPosition(V));
}

FVector FMatrix::InverseTransformVector(const FVector& V) const
{
	const FMatrix InvSelf = InverseFast();
	return FVector(InvSelf.TransformVector(V));
}

FMatrix FMatrix::GetTransposed() const
{
	FMatrix Result;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			Result.M[Row][Col] = M[Col][Row];
		}
	}
	return Result;
}

// Cofactor expansion down the first column, with signs alternating by row.
double FMatrix::Determinant() const
{
	return M[0][0] * (M[1][1] * (M[2][2] * M[3][3] - M[2][3] * M[3][2]) - M[2][1] * (M[1][2] * M[3][3] - M[1][3] * M[3][2]) + M[3][1] * (M[1][2] * M[2][3] - M[1][3] * M[2][2])) - M[1][0] * (M[0][1] * (M[2][2] * M[3][3] - M[2][3] * M[3][2]) - M[2][1] * (M[0][2] * M[3][3] - M[0][3] * M[3][2]) + M[3][1] * (M[0][2] * M[2][3] - M[0][3] * M[2][2])) + M[2][0] * (M[0][1] * (M[1][2] * M[3][3] - M[1][3] * M[3][2]) - M[1][1] * (M[0][2] * M[3][3] - M[0][3] * M[3][2]) + M[3][1] * (M[0][2] * M[1][3] - M[0][3] * M[1][2])) - M[3][0] * (M[0][1] * (M[1][2] * M[2][3] - M[1][3] * M[2][2]) - M[1][1] * (M[0][2] * M[2][3] - M[0][3] * M[2][2]) + M[2][1] * (M[0][2] * M[1][3] - M[0][3] * M[1][2]));
}

// Covers only the upper 3x3 part, so translation and projection terms play no role. A negative
// result means the axes are mirrored.
double FMatrix::RotDeterminant() const
{
	return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[1][0] * (M[0][1] * M[2][2] - M[0][2] * M[2][1]) + M[2][0] * (M[0][1] * M[1][2] - M[0][2] * M[1][1]);
}

namespace
{
// General 4x4 inverse by cofactors; false when the matrix is singular.
bool InvertGeneral(const double (&Src)[4][4], double (&Dst)[4][4])
{
	// Views the matrix as 16 consecutive values, so m[4 * Row + Col] is Src[Row][Col]. Inv is
	// filled with the transposed cofactors, still to be divided by the determinant.
	const double* m = &Src[0][0];
	double Inv[16];

	Inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
	Inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
	Inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
	Inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
	Inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
	Inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
	Inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
	Inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
	Inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
	Inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
	Inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
	Inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
	Inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
	Inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
	Inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
	Inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

	// The first row of the source times the first column of the cofactors gives the determinant,
	// with no separate expansion.
	const double Det = m[0] * Inv[0] + m[1] * Inv[4] + m[2] * Inv[8] + m[3] * Inv[12];
	// Only an exact zero or a non-finite value counts as singular; a tiny determinant still goes
	// through. Dst is not written on failure.
	if (Det == 0.0 || !FMath::IsFinite(Det))
	{
		return false;
	}

	const double InvDet = 1.0 / Det;
	for (int32 I = 0; I < 16; ++I)
	{
		Dst[I / 4][I % 4] = Inv[I] * InvDet;
	}
	return true;
}
} // namespace

FMatrix FMatrix::Inverse() const
{
	// A matrix that scales everything to nothing is left alone instead of spreading NaN to its children.
	if (GetScaledAxis(EAxis::X).IsNearlyZero(UE_SMALL_NUMBER) && GetScaledAxis(EAxis::Y).IsNearlyZero(UE_SMALL_NUMBER) && GetScaledAxis(EAxis::Z).IsNearlyZero(UE_SMALL_NUMBER))
	{
		return Identity;
	}

	// Determinant adds its terms in another order than InvertGeneral, so the two can round
	// differently; InvertGeneral therefore still has its own test and its result is checked below.
	const double Det = Determinant();
	if (Det == 0.0 || !FMath::IsFinite(Det))
	{
		return Identity;
	}

	FMatrix Result;
	if (!InvertGeneral(M, Result.M))
	{
		return Identity;
	}
	return Result;
}

// Skips Inverse's test for vanishing axes. With three axes of length 1e-9 Inverse gives Identity,
// while this returns axes of length 1e9.
FMatrix FMatrix::InverseFast() const
{
	FMatrix Result;
	if (!InvertGeneral(M, Result.M))
	{
		return Identity;
	}
	return Result;
}

// Each of the first three rows is the cross product of the other two source rows, which equals the
// determinant times the inverse transpose. Normals need this under uneven scale, and no division
// is involved, so it also works for singular matrices. A scale of (2, 1, 1) gives the diagonal 1,
// 2, 2.
FMatrix FMatrix::TransposeAdjoint() const
{
	FMatrix TA;

	TA.M[0][0] = M[1][1] * M[2][2] - M[1][2] * M[2][1];
	TA.M[0][1] = M[1][2] * M[2][0] - M[1][0] * M[2][2];
	TA.M[0][2] = M[1][0] * M[2][1] - M[1][1] * M[2][0];
	TA.M[0][3] = 0.0;

	TA.M[1][0] = M[2][1] * M[0][2] - M[2][2] * M[0][1];
	TA.M[1][1] = M[2][2] * M[0][0] - M[2][0] * M[0][2];
	TA.M[1][2] = M[2][0] * M[0][1] - M[2][1] * M[0][0];
	TA.M[1][3] = 0.0;

	TA.M[2][0] = M[0][1] * M[1][2] - M[0][2] * M[1][1];
	TA.M[2][1] = M[0][2] * M[1][0] - M[0][0] * M[1][2];
	TA.M[2][2] = M[0][0] * M[1][1] - M[0][1] * M[1][0];
	TA.M[2][3] = 0.0;

	TA.M[3][0] = 0.0;
	TA.M[3][1] = 0.0;
	TA.M[3][2] = 0.0;
	TA.M[3][3] = 1.0;

	return TA;
}

void FMatrix::RemoveScaling(double Tolerance)
{
	for (int32 Row = 0; Row < 3; ++Row)
	{
		const double SquareSum = M[Row][0] * M[Row][0] + M[Row][1] * M[Row][1] + M[Row][2] * M[Row][2];
		// Tolerance is compared with the squared length. Rows shorter than that keep their values,
		// which avoids dividing by zero. Lengths are positive, so a mirrored axis stays mirrored,
		// and shear is not removed.
		const double Scale = (SquareSum - Tolerance >= 0.0) ? FMath::InvSqrt(SquareSum) : 1.0;
		M[Row][0] *= Scale;
		M[Row][1] *= Scale;
		M[Row][2] *= Scale;
	}
}

FMatrix FMatrix::GetMatrixWithoutScale(double Tolerance) const
{
	FMatrix Result = *this;
	Result.RemoveScaling(Tolerance);
	return Result;
}

// Normalises the rows in place and returns their former lengths. A row (0, 3, 4) has a squared
// length of 25, so it reports 5 and becomes (0, 0.6, 0.8). Rows at or below Tolerance report 0 and
// are left as they are.
FVector FMatrix::ExtractScaling(double Tolerance)
{
	FVector Scale3D(0, 0, 0);
	for (int32 Row = 0; Row < 3; ++Row)
	{
		const double SquareSum = M[Row][0] * M[Row][0] + M[Row][1] * M[Row][1] + M[Row][2] * M[Row][2];
		if (SquareSum > Tolerance)
		{
			const double Scale = FMath::Sqrt(SquareSum);
			Scale3D[Row] = Scale;
			const double InvScale = 1.0 / Scale;
			M[Row][0] *= InvScale;
			M[Row][1] *= InvScale;
			M[Row][2] *= InvScale;
		}
		else
		{
			Scale3D[Row] = 0.0;
		}
	}
	return Scale3D;
}

// Measures the same lengths as ExtractScaling but leaves the matrix alone.
FVector FMatrix::GetScaleVector(double Tolerance) const
{
	FVector Scale3D(1, 1, 1);
	for (int32 Row = 0; Row < 3; ++Row)
	{
		const double SquareSum = M[Row][0] * M[Row][0] + M[Row][1] * M[Row][1] + M[Row][2] * M[Row][2];
		Scale3D[Row] = (SquareSum > Tolerance) ? FMath::Sqrt(SquareSum) : 0.0;
	}
	return Scale3D;
}

FMatrix FMatrix::RemoveTranslation() const
{
	FMatrix Result = *this;
	Result.M[3][0] = 0.0;
	Result.M[3][1] = 0.0;
	Result.M[3][2] = 0.0;
	return Result;
}

// Adds straight to row 3, so the shift happens after the rest of the transform, in the output
// space. For an affine matrix this equals multiplying by a translation on the right.
FMatrix FMatrix::ConcatTranslation(const FVector& Translation) const
{
	FMatrix Result = *this;
	Result.M[3][0] += Translation.X;
	Result.M[3][1] += Translation.Y;
	Result.M[3][2] += Translation.Z;
	return Result;
}

bool FMatrix::ContainsNaN() const
{
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			// Infinities are reported as well as NaN.
			if (!FMath::IsFinite(M[Row][Col]))
			{
				return true;
			}
		}
	}
	return false;
}

// Scales the translation row only; the axes keep their lengths.
void FMatrix::ScaleTranslation(const FVector& Scale3D)
{
	M[3][0] *= Scale3D.X;
	M[3][1] *= Scale3D.Y;
	M[3][2] *= Scale3D.Z;
}

double FMatrix::GetMinimumAxisScale() const
{
	// Compares squared lengths so that a single square root is enough.
	const double MinRowScaleSquared = FMath::Min(GetScaledAxis(EAxis::X).SizeSquared(), FMath::Min(GetScaledAxis(EAxis::Y).SizeSquared(), GetScaledAxis(EAxis::Z).SizeSquared()));
	return FMath::Sqrt(MinRowScaleSquared);
}

double FMatrix::GetMaximumAxisScale() const
{
	const double MaxRowScaleSquared = FMath::Max(GetScaledAxis(EAxis::X).SizeSquared(), FMath::Max(GetScaledAxis(EAxis::Y).SizeSquared(), GetScaledAxis(EAxis::Z).SizeSquared()));
	return FMath::Sqrt(MaxRowScaleSquared);
}

// The scale is on the left, so it acts before this matrix: rows 0 to 2 are scaled and the
// translation stays as it was.
FMatrix FMatrix::ApplyScale(double Scale) const
{
	return FScaleMatrix(Scale) * (*this);
}

FMatrix FMatrix::ApplyScale(const FVector& Scale) const
{
	return FScaleMatrix(Scale) * (*this);
}

FVector FMatrix::GetScaledAxis(EAxis::Type InAxis) const
{
	switch (InAxis)
	{
	case EAxis::X:
		return FVector(M[0][0], M[0][1], M[0][2]);
	case EAxis::Y:
		return FVector(M[1][0], M[1][1], M[1][2]);
	case EAxis::Z:
		return FVector(M[2][0], M[2][1], M[2][2]);
	default:
		return FVector::ZeroVector;
	}
}

void FMatrix::GetScaledAxes(FVector& X, FVector& Y, FVector& Z) const
{
	X = GetScaledAxis(EAxis::X);
	Y = GetScaledAxis(EAxis::Y);
	Z = GetScaledAxis(EAxis::Z);
}

// An axis too short to normalise comes back as a zero vector, so callers cannot assume unit length
// for a collapsed matrix.
FVector FMatrix::GetUnitAxis(EAxis::Type InAxis) const
{
	return GetScaledAxis(InAxis).GetSafeNormal();
}

void FMatrix::GetUnitAxes(FVector& X, FVector& Y, FVector& Z) const
{
	GetScaledAxes(X, Y, Z);
	X.Normalize();
	Y.Normalize();
	Z.Normalize();
}

// Writes three components only; the fourth column keeps its value.
void FMatrix::SetAxis(int32 i, const FVector& Axis)
{
	check(i >= 0 && i <= 2);
	M[i][0] = Axis.X;
	M[i][1] = Axis.Y;
	M[i][2] = Axis.Z;
}

// A null pointer means that row is kept, so a caller can replace a single axis or just the origin.
void FMatrix::SetAxes(const FVector* Axis0, const FVector* Axis1, const FVector* Axis2, const FVector* Origin)
{
	if (Axis0)
	{
		SetAxis(0, *Axis0);
	}
	if (Axis1)
	{
		SetAxis(1, *Axis1);
	}
	if (Axis2)
	{
		SetAxis(2, *Axis2);
	}
	if (Origin)
	{
		SetOrigin(*Origin);
	}
}

// Takes rows 0 to 2 only. The translation element of the column is left out, and SetColumn leaves
// it unchanged too.
FVector FMatrix::GetColumn(int32 i) const
{
	check(i >= 0 && i <= 3);
	return FVector(M[0][i], M[1][i], M[2][i]);
}

void FMatrix::SetColumn(int32 i, const FVector& Value)
{
	check(i >= 0 && i <= 3);
	M[0][i] = Value.X;
	M[1][i] = Value.Y;
	M[2][i] = Value.Z;
}

FRotator FMatrix::Rotator() const
{
	const FVector XAxis = GetScaledAxis(EAxis::X);
	const FVector YAxis = GetScaledAxis(EAxis::Y);
	const FVector ZAxis = GetScaledAxis(EAxis::Z);
	const double RadToDeg = 180.0 / UE_DOUBLE_PI;

	// Pitch and yaw come from the X axis alone, because roll turns about that axis and cannot move
	// it. An X axis of (0, 1, 0) gives pitch 0 and yaw 90. Roll starts at 0 so that the next step
	// can build the frame without it.
	FRotator Rotator(FMath::Atan2(XAxis.Z, FMath::Sqrt(FMath::Square(XAxis.X) + FMath::Square(XAxis.Y))) * RadToDeg, FMath::Atan2(XAxis.Y, XAxis.X) * RadToDeg, 0);

	// Roll is what turns the pitch-and-yaw frame's Y axis onto this matrix's.
	const FVector SYAxis = FRotationMatrix(Rotator).GetScaledAxis(EAxis::Y);
	// Against the unrolled Y axis, this matrix's Y axis projects to the cosine of the roll and its
	// Z axis to the sine. Atan2 needs only their ratio, so equal scale on both axes cancels out.
	Rotator.Roll = FMath::Atan2(ZAxis | SYAxis, YAxis | SYAxis) * RadToDeg;
	return Rotator;
}

FQuat FMatrix::ToQuat() const
{
	return FQuat(*this);
}

// Negating a column reflects the output coordinate, translation included; negating a row reverses
// one local axis. Doing both flips the handedness twice, so it ends up unchanged. An axis outside
// X to Z skips its step.
void FMatrix::Mirror(EAxis::Type MirrorAxis, EAxis::Type FlipAxis)
{
	if (MirrorAxis >= EAxis::X && MirrorAxis <= EAxis::Z)
	{
		const int32 Col = (int32)MirrorAxis - 1;
		M[0][Col] *= -1.0;
		M[1][Col] *= -1.0;
		M[2][Col] *= -1.0;
		M[3][Col] *= -1.0;
	}

	if (FlipAxis >= EAxis::X && FlipAxis <= EAxis::Z)
	{
		const int32 Row = (int32)FlipAxis - 1;
		M[Row][0] *= -1.0;
		M[Row][1] *= -1.0;
		M[Row][2] *= -1.0;
	}
}

namespace
{
// Takes the half-space A*x + B*y + C*z + D >= 0 and turns it into a unit plane whose normal points
// out of the frustum. Negating the normal but not D matches the normal dot point = W form.
// OutPlane is untouched when the direction is too short to normalise.
bool MakeFrustumPlane(double A, double B, double C, double D, FPlane& OutPlane)
{
	const double LengthSquared = A * A + B * B + C * C;
	if (LengthSquared > UE_DELTA * UE_DELTA)
	{
		const double InvLength = FMath::InvSqrt(LengthSquared);
		OutPlane = FPlane(-A * InvLength, -B * InvLength, -C * InvLength, D * InvLength);
		return true;
	}
	return false;
}
} // namespace

// The six getters combine matrix columns according to the clip rules 0 <= z <= w and -w <= x, y <=
// w. A column 2 of (0, 0, 1, -10) gives the normal (0, 0, -1) with W = -10, the plane z = 10.
bool FMatrix::GetFrustumNearPlane(FPlane& OutPlane) const
{
	return MakeFrustumPlane(M[0][2], M[1][2], M[2][2], M[3][2], OutPlane);
}

// From w - z >= 0. The perspective matrix built without a MaxZ has equal Z terms in both columns,
// so no direction is left and this returns false.
bool FMatrix::GetFrustumFarPlane(FPlane& OutPlane) const
{
	return MakeFrustumPlane(M[0][3] - M[0][2], M[1][3] - M[1][2], M[2][3] - M[2][2], M[3][3] - M[3][2], OutPlane);
}

bool FMatrix::GetFrustumLeftPlane(FPlane& OutPlane) const
{
	return MakeFrustumPlane(M[0][3] + M[0][0], M[1][3] + M[1][0], M[2][3] + M[2][0], M[3][3] + M[3][0], OutPlane);
}

bool FMatrix::GetFrustumRightPlane(FPlane& OutPlane) const
{
	return MakeFrustumPlane(M[0][3] - M[0][0], M[1][3] - M[1][0], M[2][3] - M[2][0], M[3][3] - M[3][0], OutPlane);
}

bool FMatrix::GetFrustumTopPlane(FPlane& OutPlane) const
{
	return MakeFrustumPlane(M[0][3] - M[0][1], M[1][3] - M[1][1], M[2][3] - M[2][1], M[3][3] - M[3][1], OutPlane);
}

bool FMatrix::GetFrustumBottomPlane(FPlane& OutPlane) const
{
	return MakeFrustumPlane(M[0][1] + M[0][3], M[1][1] + M[1][3], M[2][1] + M[2][3], M[3][1] + M[3][3], OutPlane);
}

// Maps world space to view space. UpVector must not be parallel to LookDirection: their cross
// product would be zero, and both XAxis and YAxis would collapse with it.
FLookFromMatrix::FLookFromMatrix(const FVector& EyePosition, const FVector& LookDirection, const FVector& UpVector)
{
	const FVector ZAxis = LookDirection.GetSafeNormal();
	const FVector XAxis = (UpVector ^ ZAxis).GetSafeNormal();
	const FVector YAxis = ZAxis ^ XAxis;

	for (int32 RowIndex = 0; RowIndex < 3; RowIndex++)
	{
		// The axes go into columns, the transpose of a normal rotation, because this is the
		// inverse of the camera's orientation.
		M[RowIndex][0] = XAxis[RowIndex];
		M[RowIndex][1] = YAxis[RowIndex];
		M[RowIndex][2] = ZAxis[RowIndex];
		M[RowIndex][3] = 0.0;
	}
	// The negated eye position measured along each view axis, so that EyePosition itself maps to
	// the origin.
	M[3][0] = -EyePosition | XAxis;
	M[3][1] = -EyePosition | YAxis;
	M[3][2] = -EyePosition | ZAxis;
	M[3][3] = 1.0;
}

// LookAtPosition must differ from EyePosition, as their difference supplies the view direction.
FLookAtMatrix::FLookAtMatrix(const FVector& EyePosition, const FVector& LookAtPosition, const FVector& UpVector)
	: FLookFromMatrix(EyePosition, LookAtPosition - EyePosition, UpVector)
{
}

// Reflects a point p as p - 2 * (N dot p - W) * N, which needs a unit normal. For the plane (0, 0,
// 1, 5), z becomes -z + 10, so 3 maps to 7.
FMirrorMatrix::FMirrorMatrix(const FPlane& Plane)
	: FMatrix(
		  FPlane(-2.0 * Plane.X * Plane.X + 1.0, -2.0 * Plane.Y * Plane.X, -2.0 * Plane.Z * Plane.X, 0.0),
		  FPlane(-2.0 * Plane.X * Plane.Y, -2.0 * Plane.Y * Plane.Y + 1.0, -2.0 * Plane.Z * Plane.Y, 0.0),
		  FPlane(-2.0 * Plane.X * Plane.Z, -2.0 * Plane.Y * Plane.Z, -2.0 * Plane.Z * Plane.Z + 1.0, 0.0),
		  FPlane(2.0 * Plane.X * Plane.W, 2.0 * Plane.Y * Plane.W, 2.0 * Plane.Z * Plane.W, 1.0))
{
}

// Planes.

FPlane::FPlane(FVector A, FVector B, FVector C)
	: FVector(((B - A) ^ (C - A)).GetSafeNormal())
{
	// W is the plane's distance along its normal, taken from A; B and C would give the same value.
	// Three points on one line leave a zero normal and a W of 0.
	W = A | static_cast<const FVector&>(*this);
}

bool FPlane::Normalize(double Tolerance)
{
	const double SquareSum = X * X + Y * Y + Z * Z;
	if (SquareSum > Tolerance)
	{
		// W is scaled with the normal so that the plane stays where it is: (0, 0, 2, 10) becomes
		// (0, 0, 1, 5).
		const double Scale = FMath::InvSqrt(SquareSum);
		X *= Scale;
		Y *= Scale;
		Z *= Scale;
		W *= Scale;
		return true;
	}
	return false;
}

// For many planes and one matrix, compute the adjoint and determinant once and call
// TransformByUsingAdjointT directly.
FPlane FPlane::TransformBy(const FMatrix& M) const
{
	const FMatrix TmpTA = M.TransposeAdjoint();
	const double DetM = M.Determinant();
	return TransformByUsingAdjointT(M, DetM, TmpTA);
}

FPlane FPlane::TransformByUsingAdjointT(const FMatrix& M, double DetM, const FMatrix& TA) const
{
	// The adjoint keeps the normal perpendicular to the plane under uneven scale, where M itself
	// would tilt it. Its length is arbitrary, hence the normalisation.
	FVector NewNorm = FVector(TA.TransformVector(GetNormal())).GetSafeNormal();
	// A mirroring matrix would turn the normal inside out.
	if (DetM < 0.0)
	{
		NewNorm *= -1.0;
	}
	// The normal times W is a point on the plane if the normal has unit length. Moving that point
	// with M itself and pairing it with the new normal fixes the new W.
	return FPlane(FVector(M.TransformPosition(GetNormal() * W)), NewNorm);
}

// Rotation, scale and translation matrices.

FRotationTranslationMatrix::FRotationTranslationMatrix(const FRotator& Rot, const FVector& Origin)
{
	double SP, SY, SR;
	double CP, CY, CR;
	// Rotator angles are in degrees, while SinCos takes radians.
	FMath::SinCos(&SP, &CP, FMath::DegreesToRadians(Rot.Pitch));
	FMath::SinCos(&SY, &CY, FMath::DegreesToRadians(Rot.Yaw));
	FMath::SinCos(&SR, &CR, FMath::DegreesToRadians(Rot.Roll));

	// The rows are the rotated X, Y and Z axes. Roll acts first, then pitch, then yaw, which is
	// why row 0 contains no roll term. A yaw of 90 turns X into (0, 1, 0), and a pitch of 90 turns
	// it into (0, 0, 1).
	M[0][0] = CP * CY;
	M[0][1] = CP * SY;
	M[0][2] = SP;
	M[0][3] = 0.0;

	M[1][0] = SR * SP * CY - CR * SY;
	M[1][1] = SR * SP * SY + CR * CY;
	M[1][2] = -SR * CP;
	M[1][3] = 0.0;

	M[2][0] = -(CR * SP * CY + SR * SY);
	M[2][1] = CY * SR - CR * SP * SY;
	M[2][2] = CR * CP;
	M[2][3] = 0.0;

	M[3][0] = Origin.X;
	M[3][1] = Origin.Y;
	M[3][2] = Origin.Z;
	M[3][3] = 1.0;
}

FMatrix FRotationMatrix::Make(const FQuat& Rot)
{
	return FQuatRotationTranslationMatrix(Rot, FVector::ZeroVector);
}

namespace
{
// World Z unless Axis is (nearly) vertical, then world X.
FVector SafeUpFor(const FVector& Axis)
{
	// Expects a unit Axis, since the Z component is read as the cosine to the vertical. The switch
	// keeps the callers' cross products from vanishing.
	return (FMath::Abs(Axis.Z) < (1.0 - UE_KINDA_SMALL_NUMBER)) ? FVector(0, 0, 1) : FVector(1, 0, 0);
}

// The second axis, replaced when it is parallel to the first (or zero after normalising).
FVector SafeSecondAxis(const FVector& First, const FVector& Second)
{
	const FVector Norm = Second.GetSafeNormal();
	// First must already have unit length for a dot product of 1 to mean parallel. A zero Second
	// gives a dot product of 0, so it needs its own test.
	if (FMath::IsNearlyEqual(FMath::Abs(First | Norm), 1.0) || Norm.IsZero())
	{
		return SafeUpFor(First);
	}
	return Norm;
}
} // namespace

// Only X is given, so the roll about it is chosen to keep Z as close to the up vector as possible.
// For (1, 0, 0), up is (0, 0, 1), Y becomes (0, 1, 0) and Z (0, 0, 1).
FMatrix FRotationMatrix::MakeFromX(const FVector& XAxis)
{
	const FVector NewX = XAxis.GetSafeNormal();
	const FVector UpVector = SafeUpFor(NewX);
	const FVector NewY = (UpVector ^ NewX).GetSafeNormal();
	// The cross product of two perpendicular unit vectors already has unit length, so no further
	// normalising is needed; the other builders rely on the same fact for their last axis.
	const FVector NewZ = NewX ^ NewY;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromY(const FVector& YAxis)
{
	const FVector NewY = YAxis.GetSafeNormal();
	const FVector UpVector = SafeUpFor(NewY);
	const FVector NewX = (NewY ^ UpVector).GetSafeNormal();
	const FVector NewZ = NewX ^ NewY;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

// A vertical ZAxis uses world X as the up vector: (0, 0, 1) gives X = (0, -1, 0) and Y = (1, 0,
// 0).
FMatrix FRotationMatrix::MakeFromZ(const FVector& ZAxis)
{
	const FVector NewZ = ZAxis.GetSafeNormal();
	const FVector UpVector = SafeUpFor(NewZ);
	const FVector NewX = (UpVector ^ NewZ).GetSafeNormal();
	const FVector NewY = NewZ ^ NewX;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

// In the two-axis builders the first named axis keeps its direction, and the second is only bent
// until it is perpendicular. X = (1, 0, 0) with Y = (1, 1, 0) gives Z = (0, 0, 1) and a final Y of
// (0, 1, 0).
FMatrix FRotationMatrix::MakeFromXY(const FVector& XAxis, const FVector& YAxis)
{
	const FVector NewX = XAxis.GetSafeNormal();
	const FVector Norm = SafeSecondAxis(NewX, YAxis);
	const FVector NewZ = (NewX ^ Norm).GetSafeNormal();
	const FVector NewY = NewZ ^ NewX;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

// The missing axis is built first, here Y = Z cross X, and the second axis is then recomputed from
// the two finished ones. The operand order keeps the cyclic rule X cross Y = Z, so swapping
// operands would mirror the result.
FMatrix FRotationMatrix::MakeFromXZ(const FVector& XAxis, const FVector& ZAxis)
{
	const FVector NewX = XAxis.GetSafeNormal();
	const FVector Norm = SafeSecondAxis(NewX, ZAxis);
	const FVector NewY = (Norm ^ NewX).GetSafeNormal();
	const FVector NewZ = NewX ^ NewY;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromYX(const FVector& YAxis, const FVector& XAxis)
{
	const FVector NewY = YAxis.GetSafeNormal();
	const FVector Norm = SafeSecondAxis(NewY, XAxis);
	const FVector NewZ = (Norm ^ NewY).GetSafeNormal();
	const FVector NewX = NewY ^ NewZ;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromYZ(const FVector& YAxis, const FVector& ZAxis)
{
	const FVector NewY = YAxis.GetSafeNormal();
	const FVector Norm = SafeSecondAxis(NewY, ZAxis);
	const FVector NewX = (NewY ^ Norm).GetSafeNormal();
	const FVector NewZ = NewX ^ NewY;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

// Same inputs as MakeFromXZ but with the priority reversed: Z keeps its direction and X gives way
// when the two are not perpendicular.
FMatrix FRotationMatrix::MakeFromZX(const FVector& ZAxis, const FVector& XAxis)
{
	const FVector NewZ = ZAxis.GetSafeNormal();
	const FVector Norm = SafeSecondAxis(NewZ, XAxis);
	const FVector NewY = (NewZ ^ Norm).GetSafeNormal();
	const FVector NewX = NewY ^ NewZ;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromZY(const FVector& ZAxis, const FVector& YAxis)
{
	const FVector NewZ = ZAxis.GetSafeNormal();
	const FVector Norm = SafeSecondAxis(NewZ, YAxis);
	const FVector NewX = (Norm ^ NewZ).GetSafeNormal();
	const FVector NewY = NewZ ^ NewX;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

// Needs a unit quaternion, otherwise the rows are no longer unit axes. An all-zero quaternion
// leaves 1 on the diagonal and so no rotation.
FQuatRotationTranslationMatrix::FQuatRotationTranslationMatrix(const FQuat& Q, const FVector& Origin)
{
	// Doubling first folds the factor 2 of the standard formula into each product. For Q = (0, 0,
	// 0.7071, 0.7071), ZZ and WZ are both 1, so row 0 becomes (0, 1, 0), a yaw of 90.
	const double X2 = Q.X + Q.X;
	const double Y2 = Q.Y + Q.Y;
	const double Z2 = Q.Z + Q.Z;
	const double XX = Q.X * X2;
	const double XY = Q.X * Y2;
	const double XZ = Q.X * Z2;
	const double YY = Q.Y * Y2;
	const double YZ = Q.Y * Z2;
	const double ZZ = Q.Z * Z2;
	const double WX = Q.W * X2;
	const double WY = Q.W * Y2;
	const double WZ = Q.W * Z2;

	M[0][0] = 1.0 - (YY + ZZ);
	M[1][0] = XY - WZ;
	M[2][0] = XZ + WY;
	M[3][0] = Origin.X;

	M[0][1] = XY + WZ;
	M[1][1] = 1.0 - (XX + ZZ);
	M[2][1] = YZ - WX;
	M[3][1] = Origin.Y;

	M[0][2] = XZ - WY;
	M[1][2] = YZ + WX;
	M[2][2] = 1.0 - (XX + YY);
	M[3][2] = Origin.Z;

	M[0][3] = 0.0;
	M[1][3] = 0.0;
	M[2][3] = 0.0;
	M[3][3] = 1.0;
}

FScaleMatrix::FScaleMatrix(double Scale)
	: FMatrix(FPlane(Scale, 0, 0, 0), FPlane(0, Scale, 0, 0), FPlane(0, 0, Scale, 0), FPlane(0, 0, 0, 1))
{
}

FScaleMatrix::FScaleMatrix(const FVector& Scale)
	: FMatrix(FPlane(Scale.X, 0, 0, 0), FPlane(0, Scale.Y, 0, 0), FPlane(0, 0, Scale.Z, 0), FPlane(0, 0, 0, 1))
{
}

FTranslationMatrix::FTranslationMatrix(const FVector& Delta)
	: FMatrix(FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 1, 0), FPlane(Delta.X, Delta.Y, Delta.Z, 1))
{
}

FScaleRotationTranslationMatrix::FScaleRotationTranslationMatrix(const FVector& Scale, const FRotator& Rot, const FVector& Origin)
{
	const FRotationTranslationMatrix RotTrans(Rot, Origin);
	*static_cast<FMatrix*>(this) = RotTrans;
	// Multiplying whole rows applies the scale along the local axes, before the rotation. Row 3 is
	// skipped so that Origin is not scaled.
	for (int32 Col = 0; Col < 3; ++Col)
	{
		M[0][Col] *= Scale.X;
		M[1][Col] *= Scale.Y;
		M[2][Col] *= Scale.Z;
	}
}

// The transpose serves as the inverse because the rows of a pure rotation are perpendicular unit
// vectors.
FInverseRotationMatrix::FInverseRotationMatrix(const FRotator& Rot)
	: FMatrix(FRotationMatrix(Rot).GetTransposed())
{
}

FRotationAboutPointMatrix::FRotationAboutPointMatrix(const FRotator& Rot, const FVector& Origin)
	: FRotationTranslationMatrix(Rot, Origin)
{
	// Move the rotated origin back so Origin itself stays put.
	const FVector XAxis(M[0][0], M[1][0], M[2][0]);
	// These vectors are columns of the rotation, so each dot product below is one component of
	// Origin after rotation. With a yaw of 90 about (1, 0, 0), row 3 becomes (1, -1, 0), and
	// Origin rotates to (0, 1, 0) and lands back on (1, 0, 0).
	const FVector YAxis(M[0][1], M[1][1], M[2][1]);
	const FVector ZAxis(M[0][2], M[1][2], M[2][2]);
	M[3][0] -= XAxis | Origin;
	M[3][1] -= YAxis | Origin;
	M[3][2] -= ZAxis | Origin;
}

// Goes through Euler angles, since the constructor takes a rotator.
FMatrix FRotationAboutPointMatrix::Make(const FQuat& Rot, const FVector& Origin)
{
	return FRotationAboutPointMatrix(Rot.Rotator(), Origin);
}

// Projections.

FPerspectiveMatrix::FPerspectiveMatrix(float HalfFOVX, float HalfFOVY, float MultFOVX, float MultFOVY, float MinZ, float MaxZ)
	: FMatrix(
		  FPlane(MultFOVX / FMath::Tan((double)HalfFOVX), 0, 0, 0),
		  FPlane(0, MultFOVY / FMath::Tan((double)HalfFOVY), 0, 0),
		  FPlane(0, 0, (MinZ == MaxZ) ? 1.0 : (double)MaxZ / (MaxZ - MinZ), 1),
		  FPlane(0, 0, -(double)MinZ * ((MinZ == MaxZ) ? 1.0 : (double)MaxZ / (MaxZ - MinZ)), 0))
{
}

// HalfFOV is the horizontal half angle in radians; the vertical scale follows from the aspect
// ratio, so 45 degrees at 1920 by 1080 gives 1 and 1.778. The 1 in row 2 copies view depth into w.
// Depth runs from 0 at MinZ to 1 at MaxZ, and equal values mean no far limit.
FPerspectiveMatrix::FPerspectiveMatrix(float HalfFOV, float Width, float Height, float MinZ, float MaxZ)
	: FMatrix(
		  FPlane(1.0 / FMath::Tan((double)HalfFOV), 0, 0, 0),
		  FPlane(0, (double)Width / FMath::Tan((double)HalfFOV) / Height, 0, 0),
		  FPlane(0, 0, (MinZ == MaxZ) ? 1.0 : (double)MaxZ / (MaxZ - MinZ), 1),
		  FPlane(0, 0, -(double)MinZ * ((MinZ == MaxZ) ? 1.0 : (double)MaxZ / (MaxZ - MinZ)), 0))
{
}

// No far plane: depth is (z - MinZ) / z, which approaches 1 with distance.
FPerspectiveMatrix::FPerspectiveMatrix(float HalfFOV, float Width, float Height, float MinZ)
	: FMatrix(
		  FPlane(1.0 / FMath::Tan((double)HalfFOV), 0, 0, 0),
		  FPlane(0, (double)Width / FMath::Tan((double)HalfFOV) / Height, 0, 0),
		  FPlane(0, 0, 1, 1),
		  FPlane(0, 0, -(double)MinZ, 0))
{
}

// Depth runs from 1 at MinZ down to 0 at MaxZ. With 10 and 100 the terms are -0.111 and 11.11, so
// z = 10 gives 10 / 10 = 1 and z = 100 gives 0. Equal values select the form without a far limit
// and avoid a division by zero.
FReversedZPerspectiveMatrix::FReversedZPerspectiveMatrix(float HalfFOVX, float HalfFOVY, float MultFOVX, float MultFOVY, float MinZ, float MaxZ)
	: FMatrix(
		  FPlane(MultFOVX / FMath::Tan((double)HalfFOVX), 0, 0, 0),
		  FPlane(0, MultFOVY / FMath::Tan((double)HalfFOVY), 0, 0),
		  FPlane(0, 0, (MinZ == MaxZ) ? 0.0 : (double)MinZ / (MinZ - MaxZ), 1),
		  FPlane(0, 0, (MinZ == MaxZ) ? (double)MinZ : -(double)MaxZ * MinZ / (MinZ - MaxZ), 0))
{
}

FReversedZPerspectiveMatrix::FReversedZPerspectiveMatrix(float HalfFOV, float Width, float Height, float MinZ, float MaxZ)
	: FMatrix(
		  FPlane(1.0 / FMath::Tan((double)HalfFOV), 0, 0, 0),
		  FPlane(0, (double)Width / FMath::Tan((double)HalfFOV) / Height, 0, 0),
		  FPlane(0, 0, (MinZ == MaxZ) ? 0.0 : (double)MinZ / (MinZ - MaxZ), 1),
		  FPlane(0, 0, (MinZ == MaxZ) ? (double)MinZ : -(double)MaxZ * MinZ / (MinZ - MaxZ), 0))
{
}

// Depth is simply MinZ / z: 1 at the near plane and falling towards 0 with distance.
FReversedZPerspectiveMatrix::FReversedZPerspectiveMatrix(float HalfFOV, float Width, float Height, float MinZ)
	: FMatrix(
		  FPlane(1.0 / FMath::Tan((double)HalfFOV), 0, 0, 0),
		  FPlane(0, (double)Width / FMath::Tan((double)HalfFOV) / Height, 0, 0),
		  FPlane(0, 0, 0, 1),
		  FPlane(0, 0, MinZ, 0))
{
}

// Width and Height act as half extents, since x = Width maps to 1; a zero extent falls back to a
// scale of 1. Depth is (z + ZOffset) * ZScale, and w stays 1, so there is no perspective divide.
FOrthoMatrix::FOrthoMatrix(float Width, float Height, float ZScale, float ZOffset)
	: FMatrix(
		  FPlane((Width != 0.0f) ? (1.0 / Width) : 1.0, 0, 0, 0),
		  FPlane(0, (Height != 0.0f) ? (1.0 / Height) : 1.0, 0, 0),
		  FPlane(0, 0, ZScale, 0),
		  FPlane(0, 0, (double)ZOffset * ZScale, 1))
{
}

// Depth is 1 minus that of FOrthoMatrix with the same arguments.
FReversedZOrthoMatrix::FReversedZOrthoMatrix(float Width, float Height, float ZScale, float ZOffset)
	: FMatrix(
		  FPlane((Width != 0.0f) ? (1.0 / Width) : 1.0, 0, 0, 0),
		  FPlane(0, (Height != 0.0f) ? (1.0 / Height) : 1.0, 0, 0),
		  FPlane(0, 0, -(double)ZScale, 0),
		  FPlane(0, 0, 1.0 - (double)ZOffset * ZScale, 1))
{
}

// Off-centre version: Left maps to -1 and Right to 1, and likewise Bottom and Top. With 0 and 800
// the scale is 0.0025 and the offset -1. Opposite edges must differ, since their difference is a
// divisor.
FReversedZOrthoMatrix::FReversedZOrthoMatrix(float Left, float Right, float Bottom, float Top, float ZScale, float ZOffset)
	: FMatrix(
		  FPlane(2.0 / ((double)Right - Left), 0, 0, 0),
		  FPlane(0, 2.0 / ((double)Top - Bottom), 0, 0),
		  FPlane(0, 0, -(double)ZScale, 0),
		  FPlane(((double)Left + Right) / ((double)Left - Right), ((double)Top + Bottom) / ((double)Bottom - Top), 1.0 - (double)ZOffset * ZScale, 1))
{
}
