#pragma once

#include "CoreMinimal.h"
#include "DynamicMesh/DynamicMesh3.h"

// The plain core of the scripting layer: option types with the engine's names and defaults, and the operations on
// a mesh they configure. Operations return false (and leave the mesh as it was) when they fail.
namespace UE::GeometryScript
{
using UE::Geometry::FDynamicMesh3;
}
