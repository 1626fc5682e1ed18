#pragma once

#include "CoreMinimal.h"

namespace UE::Geometry
{
// An orthonormal frame: an origin and a rotation whose X, Y and Z axes span the frame.
struct FFrame3d
{
	FVector3d Origin = FVector3d(0, 0, 0);
	FQuat Rotation = FQuat::Identity;

	FFrame3d() = default;
	explicit FFrame3d(const FVector3d& InOrigin)
		: Origin(InOrigin)
	{
	}
	FFrame3d(const FVector3d& InOrigin, const FQuat& InRotation)
		: Origin(InOrigin), Rotation(InRotation)
	{
	}
	// The frame's Z axis becomes the given normal; X and Y are any perpendicular pair.
	FFrame3d(const FVector3d& InOrigin, const FVector3d& InZAxis)
		: Origin(InOrigin), Rotation(FQuat::FindBetweenNormals(FVector3d(0, 0, 1), InZAxis.GetSafeNormal(UE_SMALL_NUMBER, FVector3d(0, 0, 1))))
	{
	}
	// Scale is dropped: a frame is rigid.
	explicit FFrame3d(const FTransform& Transform)
		: Origin(Transform.GetTranslation()), Rotation(Transform.GetRotation())
	{
	}

	FVector3d X() const { return Rotation.GetAxisX(); }
	FVector3d Y() const { return Rotation.GetAxisY(); }
	FVector3d Z() const { return Rotation.GetAxisZ(); }
	FVector3d GetAxis(int32 Index) const { return Index == 0 ? X() : (Index == 1 ? Y() : Z()); }

	FVector3d ToFramePoint(const FVector3d& P) const { return Rotation.UnrotateVector(P - Origin); }
	FVector3d FromFramePoint(const FVector3d& P) const { return Rotation.RotateVector(P) + Origin; }
	FVector3d ToFrameVector(const FVector3d& V) const { return Rotation.UnrotateVector(V); }
	FVector3d FromFrameVector(const FVector3d& V) const { return Rotation.RotateVector(V); }

	// The 2D coordinates of a point in the plane spanned by the two axes other than PlaneNormalAxis.
	FVector2d ToPlaneUV(const FVector3d& P, int32 PlaneNormalAxis = 2) const
	{
		const FVector3d Local = ToFramePoint(P);
		if (PlaneNormalAxis == 0)
		{
			return FVector2d(Local.Y, Local.Z);
		}
		if (PlaneNormalAxis == 1)
		{
			return FVector2d(Local.X, Local.Z);
		}
		return FVector2d(Local.X, Local.Y);
	}
	FVector3d FromPlaneUV(const FVector2d& UV, int32 PlaneNormalAxis = 2) const
	{
		if (PlaneNormalAxis == 0)
		{
			return FromFramePoint(FVector3d(0, UV.X, UV.Y));
		}
		if (PlaneNormalAxis == 1)
		{
			return FromFramePoint(FVector3d(UV.X, 0, UV.Y));
		}
		return FromFramePoint(FVector3d(UV.X, UV.Y, 0));
	}

	FTransform ToFTransform() const { return FTransform(Rotation, Origin); }
};
} // namespace UE::Geometry
