#pragma once

#include "CoreMinimal.h"

namespace ECollisionShape
{
enum Type : int32
{
	Line,
	Box,
	Sphere,
	Capsule,
};
}

/** A query shape: a point (line), an axis-aligned box, a sphere or an upright capsule; sizes in cm. */
struct FCollisionShape
{
	ECollisionShape::Type ShapeType = ECollisionShape::Line;
	/** Box half extents; sphere radius in X; capsule radius in X and half height (caps included) in Y. */
	FVector Extent = FVector::ZeroVector;

	FCollisionShape() = default;

	static FCollisionShape MakeBox(const FVector& BoxHalfExtent)
	{
		FCollisionShape Shape;
		Shape.SetBox(BoxHalfExtent);
		return Shape;
	}
	static FCollisionShape MakeSphere(float SphereRadius)
	{
		FCollisionShape Shape;
		Shape.SetSphere(SphereRadius);
		return Shape;
	}
	static FCollisionShape MakeCapsule(float CapsuleRadius, float CapsuleHalfHeight)
	{
		FCollisionShape Shape;
		Shape.SetCapsule(CapsuleRadius, CapsuleHalfHeight);
		return Shape;
	}
	static FCollisionShape MakeCapsule(const FVector& Extent)
	{
		return MakeCapsule((float)Extent.X, (float)Extent.Z);
	}

	void SetBox(const FVector& HalfExtent)
	{
		ShapeType = ECollisionShape::Box;
		Extent = FVector(FMath::Abs(HalfExtent.X), FMath::Abs(HalfExtent.Y), FMath::Abs(HalfExtent.Z));
	}
	void SetSphere(float Radius)
	{
		ShapeType = ECollisionShape::Sphere;
		Extent = FVector(FMath::Abs(Radius), 0.0, 0.0);
	}
	/** The half height never drops below the radius. */
	void SetCapsule(float Radius, float HalfHeight)
	{
		ShapeType = ECollisionShape::Capsule;
		const double R = FMath::Abs(Radius);
		Extent = FVector(R, FMath::Max(R, (double)FMath::Abs(HalfHeight)), 0.0);
	}

	bool IsLine() const { return ShapeType == ECollisionShape::Line; }
	bool IsBox() const { return ShapeType == ECollisionShape::Box; }
	bool IsSphere() const { return ShapeType == ECollisionShape::Sphere; }
	bool IsCapsule() const { return ShapeType == ECollisionShape::Capsule; }
	/** A shape with no size behaves as a line. */
	bool IsNearlyZero() const
	{
		switch (ShapeType)
		{
		case ECollisionShape::Box:
			return Extent.X <= UE_KINDA_SMALL_NUMBER && Extent.Y <= UE_KINDA_SMALL_NUMBER && Extent.Z <= UE_KINDA_SMALL_NUMBER;
		case ECollisionShape::Sphere:
		case ECollisionShape::Capsule:
			return Extent.X <= UE_KINDA_SMALL_NUMBER;
		default:
			return true;
		}
	}

	FVector GetBox() const { return IsBox() ? Extent : FVector::ZeroVector; }
	float GetSphereRadius() const { return IsSphere() ? (float)Extent.X : 0.0f; }
	float GetCapsuleRadius() const { return IsCapsule() ? (float)Extent.X : 0.0f; }
	float GetCapsuleHalfHeight() const { return IsCapsule() ? (float)Extent.Y : 0.0f; }
	float GetCapsuleAxisHalfLength() const { return IsCapsule() ? (float)(Extent.Y - Extent.X) : 0.0f; }
	/** Half extents of the box around the shape. */
	FVector GetExtent() const
	{
		switch (ShapeType)
		{
		case ECollisionShape::Box:
			return Extent;
		case ECollisionShape::Sphere:
			return FVector(Extent.X);
		case ECollisionShape::Capsule:
			return FVector(Extent.X, Extent.X, Extent.Y);
		default:
			return FVector::ZeroVector;
		}
	}

	static FCollisionShape LineShape;
};
