#pragma once

#include "CoreMinimal.h"

namespace UE::Geometry
{
class FDynamicMesh3;

// Closes every boundary loop of a mesh with a fan of triangles around a new vertex at the loop's centroid, which
// suits the small, roughly flat holes left in otherwise closed models. The fill takes the material id of the
// triangle next to the loop and a new polygroup; its UV and normal corners stay unset.
class FSimpleHoleFiller
{
public:
	explicit FSimpleHoleFiller(FDynamicMesh3* InMesh)
		: Mesh(InMesh)
	{
	}

	// Returns true when every loop was closed.
	bool FillAllHoles();
	int32 NumFilledLoops() const { return FilledLoops; }

private:
	FDynamicMesh3* Mesh;
	int32 FilledLoops = 0;
};
} // namespace UE::Geometry
