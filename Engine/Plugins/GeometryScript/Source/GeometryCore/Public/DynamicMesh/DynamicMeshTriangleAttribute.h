/*
 * Keeps a single value for each triangle id in an array that grows on demand, used here for
 * material ids and polygroup layers. Ids the array has not reached read as the type's default, so
 * it may be shorter than the mesh's triangle range.
 */
#pragma once

#include "CoreMinimal.h"

namespace UE::Geometry
{
class FDynamicMesh3;

// One value per triangle.
template <typename AttribValueType>
class TDynamicMeshScalarTriangleAttribute
{
public:
	TDynamicMeshScalarTriangleAttribute() = default;
	explicit TDynamicMeshScalarTriangleAttribute(FDynamicMesh3* InParentMesh)
		: ParentMesh(InParentMesh)
	{
	}

	FDynamicMesh3* GetParentMesh() const { return ParentMesh; }
	void SetParentMesh(FDynamicMesh3* InParentMesh) { ParentMesh = InParentMesh; }

	AttribValueType GetValue(int32 TriangleID) const
	{
		return (TriangleID >= 0 && TriangleID < Values.Num()) ? Values[TriangleID] : AttribValueType();
	}
	void SetValue(int32 TriangleID, AttribValueType Value)
	{
		if (TriangleID < 0)
		{
			return;
		}
		// With two values stored, setting id 4 extends the array to five, and ids 2 and 3 get the
		// default, 0 for int32.
		while (Values.Num() <= TriangleID)
		{
			Values.Add(AttribValueType());
		}
		Values[TriangleID] = Value;
	}
	void SetAll(int32 MaxTriangleID, AttribValueType Value)
	{
		Values.Reset();
		Values.Init(Value, MaxTriangleID);
	}
	void OnNewTriangle(int32 TriangleID) { SetValue(TriangleID, AttribValueType()); }
	void CompactInPlace(const TArray<int32>& TriangleMap, int32 NewTriangleCount)
	{
		TArray<AttribValueType> NewValues;
		// NewTriangleCount must exceed every id in the map, since mapped ids index this array
		// directly. New ids without a stored old value keep the default.
		NewValues.Init(AttribValueType(), NewTriangleCount);
		for (int32 OldTID = 0; OldTID < TriangleMap.Num() && OldTID < Values.Num(); ++OldTID)
		{
			if (TriangleMap[OldTID] >= 0)
			{
				NewValues[TriangleMap[OldTID]] = Values[OldTID];
			}
		}
		Values = MoveTemp(NewValues);
	}
	void CopyFrom(const TDynamicMeshScalarTriangleAttribute& Other) { Values = Other.Values; }
	void Reset() { Values.Reset(); }

private:
	FDynamicMesh3* ParentMesh = nullptr;
	TArray<AttribValueType> Values;
};

using FDynamicMeshMaterialAttribute = TDynamicMeshScalarTriangleAttribute<int32>;
using FDynamicMeshPolygroupAttribute = TDynamicMeshScalarTriangleAttribute<int32>;
} // namespace UE::Geometry
