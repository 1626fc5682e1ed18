/*
 * Holds the space on the four sides of a box as plain floats and does side-by-side arithmetic on
 * them. The totals add opposite sides, giving the width and height that a margin adds around its
 * content. Nothing clamps or validates the sides, so negative values pass through every operation.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Vector2D.h"
#include "Math/Vector4.h"

// Layout orientation, shared by Slate's panels and the margin helpers below.
enum EOrientation : int
{
	Orient_Horizontal,
	Orient_Vertical,
};

// Space around a widget, in slate units.
struct FMargin
{
	float Left;
	float Top;
	float Right;
	float Bottom;

	constexpr FMargin()
		: Left(0.0f), Top(0.0f), Right(0.0f), Bottom(0.0f)
	{
	}

	// Implicit, so a bare float works where a margin is expected: Margin + 4.0f adds 4 to each
	// side.
	constexpr FMargin(float UniformMargin)
		: Left(UniformMargin), Top(UniformMargin), Right(UniformMargin), Bottom(UniformMargin)
	{
	}

	constexpr FMargin(float Horizontal, float Vertical)
		: Left(Horizontal), Top(Vertical), Right(Horizontal), Bottom(Vertical)
	{
	}

	// Clockwise from the left, unlike the two-value form, which takes horizontal then vertical.
	constexpr FMargin(float InLeft, float InTop, float InRight, float InBottom)
		: Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom)
	{
	}

	// X left and right, Y top and bottom.
	FMargin(const FVector2D& InVector)
		: Left((float)InVector.X), Top((float)InVector.Y), Right((float)InVector.X), Bottom((float)InVector.Y)
	{
	}

	FMargin(const FVector2f& InVector)
		: Left(InVector.X), Top(InVector.Y), Right(InVector.X), Bottom(InVector.Y)
	{
	}

	// Left, Top, Right, Bottom from X, Y, Z, W.
	FMargin(const FVector4& InVector)
		: Left((float)InVector.X), Top((float)InVector.Y), Right((float)InVector.Z), Bottom((float)InVector.W)
	{
	}

	FMargin operator*(float Scale) const { return FMargin(Left * Scale, Top * Scale, Right * Scale, Bottom * Scale); }
	// Multiplies side by side, so a scale of (2, 1, 2, 1) doubles the left and right and keeps the
	// top and bottom.
	FMargin operator*(const FMargin& InScale) const { return FMargin(Left * InScale.Left, Top * InScale.Top, Right * InScale.Right, Bottom * InScale.Bottom); }
	FMargin operator+(const FMargin& Other) const { return FMargin(Left + Other.Left, Top + Other.Top, Right + Other.Right, Bottom + Other.Bottom); }
	FMargin operator-(const FMargin& Other) const { return FMargin(Left - Other.Left, Top - Other.Top, Right - Other.Right, Bottom - Other.Bottom); }
	FMargin& operator+=(const FMargin& Other) { return *this = *this + Other; }
	FMargin& operator-=(const FMargin& Other) { return *this = *this - Other; }

	// Exact float comparison with no tolerance; a NaN side makes a margin unequal even to itself.
	bool operator==(const FMargin& Other) const { return Left == Other.Left && Right == Other.Right && Top == Other.Top && Bottom == Other.Bottom; }
	bool operator!=(const FMargin& Other) const { return !(*this == Other); }

	FVector2D GetTopLeft() const { return FVector2D(Left, Top); }
	// The space taken by the margin alone: (4, 2, 6, 3) gives (10, 5).
	FVector2D GetDesiredSize() const { return FVector2D(Left + Right, Top + Bottom); }

	// For an orientation known at compile time; the branch not taken is discarded.
	template <EOrientation Orientation>
	float GetTotalSpaceAlong() const
	{
		if constexpr (Orientation == Orient_Horizontal)
		{
			return Left + Right;
		}
		else
		{
			return Top + Bottom;
		}
	}

	// The run-time counterpart; a value other than Orient_Horizontal counts as vertical.
	float GetTotalSpaceAlong(EOrientation Orientation) const { return Orientation == Orient_Horizontal ? Left + Right : Top + Bottom; }
	float GetTotalHorizontalSpace() const { return Left + Right; }
	float GetTotalVerticalSpace() const { return Top + Bottom; }

	// Tests each side rather than the totals, so (4, 0, -4, 0) gives false although its horizontal
	// total is 0.
	bool IsTouching() const { return Left == 0.0f && Top == 0.0f && Right == 0.0f && Bottom == 0.0f; }
};

FArchive& operator<<(FArchive& Ar, FMargin& Margin);
