#pragma once

#include "CoreMinimal.h"

namespace UE::Geometry
{
class FDynamicMesh3;

// Cuts a mesh by a plane and removes the part on the side the normal points to. Triangles across the plane are
// split at shared edge points, so the cut leaves clean boundary loops in the plane, which HoleFill closes.
class FMeshPlaneCut
{
public:
	FMeshPlaneCut(FDynamicMesh3* InMesh, const FVector3d& InPlaneOrigin, const FVector3d& InPlaneNormal)
		: Mesh(InMesh), PlaneOrigin(InPlaneOrigin), PlaneNormal(InPlaneNormal.GetSafeNormal(0.0, FVector3d(0, 0, 1)))
	{
	}

	// Points closer to the plane than this count as on it.
	double PlaneTolerance = 1e-6;

	bool Cut();
	// Triangulates every closed boundary loop lying in the plane (outer loops with the loops inside them as holes).
	// The fill faces along the normal, gets a new polygroup, a planar UV projection with one unit per
	// UVWorldDimension and the material id given, or, for -1, that of the triangle it borders.
	bool HoleFill(int32 MaterialID = -1, double UVWorldDimension = 1.0);

	int32 NumFilledLoops() const { return FilledLoops; }

private:
	FDynamicMesh3* Mesh;
	FVector3d PlaneOrigin;
	FVector3d PlaneNormal;
	int32 FilledLoops = 0;
};
} // namespace UE::Geometry
