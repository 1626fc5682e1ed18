/*
 * Maps 2D points from one space to another with a single scale factor and an offset. A point is
 * scaled first and then offset, while a vector, which stands for a size or a direction, is scaled
 * but not offset. Concatenate and Inverse build new transforms from that rule, and the free
 * functions forward to the members.
 */
#pragma once

#include "CoreMinimal.h"

// Uniform scale then translation: the transform layout uses from a child's space to its parent's.
class FSlateLayoutTransform
{
public:
	explicit FSlateLayoutTransform(float InScale = 1.0f)
		: Scale(InScale)
	{
	}
	explicit FSlateLayoutTransform(const FVector2D& InTranslation)
		: Scale(1.0f), Translation(InTranslation)
	{
	}
	FSlateLayoutTransform(float InScale, const FVector2D& InTranslation)
		: Scale(InScale), Translation(InTranslation)
	{
	}

	FVector2D TransformPoint(const FVector2D& Point) const { return Point * (double)Scale + Translation; }
	FVector2D TransformVector(const FVector2D& Vector) const { return Vector * (double)Scale; }

	// Applies this, then Other.
	FSlateLayoutTransform Concatenate(const FSlateLayoutTransform& Other) const
	{
		// This offset is a point in Other's input space, so Other both scales and shifts it: scale
		// 2, offset (10, 0) followed by scale 3, offset (1, 1) gives scale 6, offset (31, 1).
		return FSlateLayoutTransform(Scale * Other.Scale, Other.TransformPoint(Translation));
	}

	FSlateLayoutTransform Inverse() const
	{
		// A zero scale cannot be undone, so 0 stands in for the reciprocal and avoids the
		// division. Scale 2 with offset (10, 4) inverts to scale 0.5 with offset (-5, -2).
		const float InverseScale = Scale != 0.0f ? 1.0f / Scale : 0.0f;
		return FSlateLayoutTransform(InverseScale, -Translation * (double)InverseScale);
	}

	float GetScale() const { return Scale; }
	const FVector2D& GetTranslation() const { return Translation; }
	void SetScale(float InScale) { Scale = InScale; }
	void SetTranslation(const FVector2D& InTranslation) { Translation = InTranslation; }

	bool operator==(const FSlateLayoutTransform& Other) const { return Scale == Other.Scale && Translation == Other.Translation; }
	bool operator!=(const FSlateLayoutTransform& Other) const { return !(*this == Other); }

private:
	float Scale;
	FVector2D Translation;
};

inline FVector2D TransformPoint(const FSlateLayoutTransform& Transform, const FVector2D& Point)
{
	return Transform.TransformPoint(Point);
}
inline FVector2D TransformVector(const FSlateLayoutTransform& Transform, const FVector2D& Vector)
{
	return Transform.TransformVector(Vector);
}
inline FSlateLayoutTransform Concatenate(const FSlateLayoutTransform& A, const FSlateLayoutTransform& B)
{
	return A.Concatenate(B);
}
inline FSlateLayoutTransform Inverse(const FSlateLayoutTransform& Transform)
{
	return Transform.Inverse();
}
