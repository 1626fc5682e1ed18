#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "GeometryScriptSelectionTypes.generated.h"

UENUM(BlueprintType)
enum class EGeometryScriptMeshSelectionType : uint8
{
	Triangles = 0,
	Vertices = 1,
	Polygroups = 2
};

/**
 * A subset of a mesh. Operations that take one act on the whole mesh when it is empty, which is how every caller
 * here uses it; a selection of triangles restricts them to those triangles.
 */
USTRUCT(BlueprintType)
struct FGeometryScriptMeshSelection
{
	GENERATED_BODY()

	bool IsEmpty() const { return !Indices.IsValid() || Indices->Num() == 0; }
	int32 Num() const { return Indices.IsValid() ? Indices->Num() : 0; }
	EGeometryScriptMeshSelectionType GetSelectionType() const { return SelectionType; }

	void SetTriangles(const TArray<int32>& TriangleIDs)
	{
		SelectionType = EGeometryScriptMeshSelectionType::Triangles;
		Indices = MakeShared<TArray<int32>>(TriangleIDs);
	}
	const TArray<int32>* GetIndices() const { return Indices.Get(); }

private:
	EGeometryScriptMeshSelectionType SelectionType = EGeometryScriptMeshSelectionType::Triangles;
	TSharedPtr<TArray<int32>> Indices;
};
