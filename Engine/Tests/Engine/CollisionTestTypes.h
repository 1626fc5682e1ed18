/*
 * Gives collision tests two helpers: a mesh component that serves triangles supplied by the test,
 * and a recorder that turns overlap events into strings. Triangles go in through SetTriangles and
 * reach queries through the overridden getters, while the recorder collects events in arrival
 * order from the components it watches.
 */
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
		/* Must follow Build, because GetLocalBounds reads the box from the mesh just built. */
		UpdateBounds();
	}
	/* Points into this component, so it is valid while the component lives. */
	const FCollisionTriangleMesh* GetCollisionTriangleMesh() const override { return &Mesh; }
	ECollisionTraceFlag GetCollisionTraceFlag() const override { return TraceFlag; }
	FBox GetLocalBounds() const override { return Mesh.GetBounds(); }

	ECollisionTraceFlag TraceFlag = CTF_UseDefault;
	FCollisionTriangleMesh Mesh;
};

/** Records a component's overlap events as "Begin Self Other" and "End Self Other". */
UCLASS()
class UTestOverlapRecorder : public UObject
{
	GENERATED_BODY()

public:
	void Watch(UPrimitiveComponent* Component)
	{
		/* Dynamic delegates bind by function name, so both handlers need UFUNCTION. */
		Component->OnComponentBeginOverlap.AddDynamic(this, &UTestOverlapRecorder::HandleBegin);
		Component->OnComponentEndOverlap.AddDynamic(this, &UTestOverlapRecorder::HandleEnd);
	}

	UFUNCTION()
	void HandleBegin(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, bool bFromSweep, const FHitResult& SweepResult)
	{
		Events.Add(FString::Printf(TEXT("Begin %s %s"), *OverlappedComponent->GetName(), *OtherComp->GetName()));
	}

	UFUNCTION()
	void HandleEnd(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex)
	{
		Events.Add(FString::Printf(TEXT("End %s %s"), *OverlappedComponent->GetName(), *OtherComp->GetName()));
	}

	TArray<FString> Events;
};
