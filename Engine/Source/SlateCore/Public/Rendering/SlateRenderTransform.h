/*
 * Provides affine transforms for drawing, which unlike layout transforms can also rotate, shear
 * and scale each axis differently. The factories build single steps, Concatenate chains them in
 * the order they are applied, and Inverse undoes the result. A layout transform converts into this
 * form so that both kinds can be combined. FWidgetTransform keeps the separate, editable parts and
 * turns them into one matrix on request.
 */
#pragma once

#include "CoreMinimal.h"
#include "Rendering/SlateLayoutTransform.h"

// A general 2D affine transform: a 2x2 matrix applied to row vectors (P * M), then a translation.
class FSlateRenderTransform
{
public:
	FSlateRenderTransform()
		: M00(1), M01(0), M10(0), M11(1)
	{
	}
	explicit FSlateRenderTransform(float UniformScale, const FVector2D& InTranslation = FVector2D::ZeroVector)
		: M00(UniformScale), M01(0), M10(0), M11(UniformScale), Translation(InTranslation)
	{
	}
	explicit FSlateRenderTransform(const FVector2D& InTranslation)
		: M00(1), M01(0), M10(0), M11(1), Translation(InTranslation)
	{
	}
	FSlateRenderTransform(double InM00, double InM01, double InM10, double InM11, const FVector2D& InTranslation = FVector2D::ZeroVector)
		: M00(InM00), M01(InM01), M10(InM10), M11(InM11), Translation(InTranslation)
	{
	}
	// Not explicit on purpose: a layout transform can be passed wherever a render transform is
	// expected. TransformCast does the same conversion visibly.
	FSlateRenderTransform(const FSlateLayoutTransform& Layout)
		: M00(Layout.GetScale()), M01(0), M10(0), M11(Layout.GetScale()), Translation(Layout.GetTranslation())
	{
	}

	static FSlateRenderTransform MakeScale(const FVector2D& Scale) { return FSlateRenderTransform(Scale.X, 0, 0, Scale.Y); }
	// Counter-clockwise on screen is negative: positive angles turn +X towards +Y (clockwise with Y down).
	static FSlateRenderTransform MakeRotation(float AngleDegrees)
	{
		const double Radians = FMath::DegreesToRadians((double)AngleDegrees);
		const double Cos = FMath::Cos(Radians);
		const double Sin = FMath::Sin(Radians);
		// The rows are the images of the X and Y axes. At 90 degrees they are (0, 1) and (-1, 0),
		// so the point (1, 0) goes to (0, 1).
		return FSlateRenderTransform(Cos, Sin, -Sin, Cos);
	}
	// Shear in degrees: X moves by tan(Shear.X) * Y, Y by tan(Shear.Y) * X.
	static FSlateRenderTransform MakeShear(const FVector2D& ShearDegrees)
	{
		const double ShearX = FMath::Tan(FMath::DegreesToRadians(ShearDegrees.X));
		const double ShearY = FMath::Tan(FMath::DegreesToRadians(ShearDegrees.Y));
		// The determinant is 1 - ShearX * ShearY, so 45 degrees on both axes flattens the plane
		// onto a line and Inverse then returns the zero matrix.
		return FSlateRenderTransform(1, ShearY, ShearX, 1);
	}

	FVector2D TransformPoint(const FVector2D& Point) const { return TransformVector(Point) + Translation; }
	FVector2D TransformVector(const FVector2D& Vector) const { return FVector2D(Vector.X * M00 + Vector.Y * M10, Vector.X * M01 + Vector.Y * M11); }

	// Applies this, then Other.
	FSlateRenderTransform Concatenate(const FSlateRenderTransform& Other) const
	{
		// With row vectors the first transform is the left factor, and swapping the two changes
		// the result. Scale (2, 1) then a 90 degree turn sends (1, 0) to (0, 2); the turn first
		// gives (0, 1).
		return FSlateRenderTransform(
			M00 * Other.M00 + M01 * Other.M10,
			M00 * Other.M01 + M01 * Other.M11,
			M10 * Other.M00 + M11 * Other.M10,
			M10 * Other.M01 + M11 * Other.M11,
			Other.TransformPoint(Translation));
	}

	// The signed area factor: scale (2, -3) gives -6, negative because one axis is mirrored.
	// GetScale drops the sign before taking the root.
	double Determinant() const { return M00 * M11 - M01 * M10; }

	// A singular transform has no inverse; it gives the zero matrix rather than infinities.
	FSlateRenderTransform Inverse() const
	{
		const double Det = Determinant();
		// The limit applies to area, not length: a uniform scale of 0.0000001 has determinant
		// 1e-14 and already counts as singular.
		if (FMath::Abs(Det) < 1e-12)
		{
			return FSlateRenderTransform(0, 0, 0, 0, FVector2D::ZeroVector);
		}
		const double InvDet = 1.0 / Det;
		FSlateRenderTransform Result(M11 * InvDet, -M01 * InvDet, -M10 * InvDet, M00 * InvDet);
		// Undoing P * M + T means subtracting T before applying the inverse matrix, hence the
		// negated T sent through it. The matrix of Result must be set by now. Scale 2 with
		// translation (10, 4) gives scale 0.5 with (-5, -2).
		Result.Translation = -Result.TransformVector(Translation);
		return Result;
	}

	const FVector2D& GetTranslation() const { return Translation; }
	void SetTranslation(const FVector2D& InTranslation) { Translation = InTranslation; }
	// The matrix entries are compared exactly, so a matrix that is off by a rounding error is not
	// an identity.
	bool IsIdentity() const { return M00 == 1 && M01 == 0 && M10 == 0 && M11 == 1 && Translation.IsZero(); }
	// Uniform scale of an unrotated transform; otherwise the square root of the area scale.
	float GetScale() const { return (float)FMath::Sqrt(FMath::Abs(Determinant())); }

	bool operator==(const FSlateRenderTransform& Other) const
	{
		return M00 == Other.M00 && M01 == Other.M01 && M10 == Other.M10 && M11 == Other.M11 && Translation == Other.Translation;
	}
	bool operator!=(const FSlateRenderTransform& Other) const { return !(*this == Other); }

	// M00 and M01 are where the X axis lands, M10 and M11 where the Y axis lands.
	double M00;
	double M01;
	double M10;
	double M11;
	FVector2D Translation;
};

inline FVector2D TransformPoint(const FSlateRenderTransform& Transform, const FVector2D& Point)
{
	return Transform.TransformPoint(Point);
}
inline FVector2D TransformVector(const FSlateRenderTransform& Transform, const FVector2D& Vector)
{
	return Transform.TransformVector(Vector);
}
inline FSlateRenderTransform Concatenate(const FSlateRenderTransform& A, const FSlateRenderTransform& B)
{
	return A.Concatenate(B);
}
inline FSlateRenderTransform Concatenate(const FSlateRenderTransform& A, const FSlateRenderTransform& B, const FSlateRenderTransform& C)
{
	return A.Concatenate(B).Concatenate(C);
}
inline FSlateRenderTransform Inverse(const FSlateRenderTransform& Transform)
{
	return Transform.Inverse();
}
inline FSlateRenderTransform TransformCast(const FSlateLayoutTransform& Layout)
{
	return FSlateRenderTransform(Layout);
}

// The widget-facing description of a render transform: scale, then shear, then rotation, then translation.
struct FWidgetTransform
{
	FVector2D Translation = FVector2D::ZeroVector;
	FVector2D Scale = FVector2D(1, 1);
	FVector2D Shear = FVector2D::ZeroVector;
	float Angle = 0.0f;

	FWidgetTransform() = default;
	FWidgetTransform(const FVector2D& InTranslation, const FVector2D& InScale, const FVector2D& InShear, float InAngle)
		: Translation(InTranslation), Scale(InScale), Shear(InShear), Angle(InAngle)
	{
	}

	// Tests the parts, not their effect: an Angle of 360 is not an identity here.
	bool IsIdentity() const { return Translation.IsZero() && Scale == FVector2D(1, 1) && Shear.IsZero() && Angle == 0.0f; }

	FSlateRenderTransform ToSlateRenderTransform() const
	{
		// Translation goes last so that the other parts do not alter it. With scale (2, 2), angle
		// 90 and translation (10, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
		return Concatenate(FSlateRenderTransform::MakeScale(Scale), FSlateRenderTransform::MakeShear(Shear), FSlateRenderTransform::MakeRotation(Angle))
			.Concatenate(FSlateRenderTransform(Translation));
	}

	bool operator==(const FWidgetTransform& Other) const = default;
};
