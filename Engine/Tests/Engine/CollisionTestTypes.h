#pragma once

#include "CoreMinimal.h"
#include "Components/MeshComponent.h"
#include "Collision/CollisionTriangleMesh.h"
#include "CollisionTestTypes.generated.h"

/** A mesh component with triangles handed in by the test, the way any mesh type hands them to traces. */
UCLASS()
class UTestTriangleMeshComponent : public UMeshComponent
{
	GENERATED_BODY()

public:
	void SetTriangles(const TArray<FVector>& Vertices, const TArray<int32>& Indices)
	{
		Mesh.Build(Vertices, Indices);
		UpdateBounds();
	}
	const FCollisionTriangleMesh* GetCollisionTriangleMesh() const override { return &Mesh; }
	ECollisionTraceFlag GetCollisionTraceFlag() const override { return TraceFlag; }
	FBox GetLocalBounds() const override { return Mesh.GetBounds(); }

	ECollisionTraceFlag TraceFlag = CTF_UseDefault;
	FCollisionTriangleMesh Mesh;
};
