#pragma once

#include "CoreMinimal.h"
#include "Components/StaticMeshComponent.h"
#include "Templates/UniquePtr.h"
#include "SplineMeshComponent.generated.h"

class FCollisionTriangleMesh;

namespace ESplineMeshAxis
{
enum Type : int
{
	X,
	Y,
	Z,
};
}

/** The curve a spline mesh follows, in component space: a cubic Hermite segment with scale and roll at both ends. */
USTRUCT()
struct FSplineMeshParams
{
	GENERATED_BODY()

	UPROPERTY()
	FVector StartPos = FVector::ZeroVector;
	UPROPERTY()
	FVector StartTangent = FVector(100.0, 0.0, 0.0);
	UPROPERTY()
	FVector2D StartScale = FVector2D(1.0, 1.0);
	UPROPERTY()
	float StartRoll = 0.0f;
	UPROPERTY()
	FVector EndPos = FVector(100.0, 0.0, 0.0);
	UPROPERTY()
	FVector EndTangent = FVector(100.0, 0.0, 0.0);
	UPROPERTY()
	FVector2D EndScale = FVector2D(1.0, 1.0);
	UPROPERTY()
	float EndRoll = 0.0f;
};

/**
 * A static mesh bent along one curve segment: the mesh's extent along its forward axis is stretched from the start
 * to the end of the segment, its cross-section follows the curve's direction, scale and roll. Drawing, bounds and
 * collision use the bent mesh; changes take effect at UpdateMesh (or at once with bUpdateMesh).
 */
UCLASS()
class USplineMeshComponent : public UStaticMeshComponent
{
	GENERATED_BODY()

public:
	USplineMeshComponent();
	~USplineMeshComponent() override;

	void SetStartAndEnd(FVector StartPos, FVector StartTangent, FVector EndPos, FVector EndTangent, bool bUpdateMesh = true);
	FVector GetStartPosition() const { return SplineParams.StartPos; }
	void SetStartPosition(FVector StartPos, bool bUpdateMesh = true);
	FVector GetStartTangent() const { return SplineParams.StartTangent; }
	void SetStartTangent(FVector StartTangent, bool bUpdateMesh = true);
	FVector GetEndPosition() const { return SplineParams.EndPos; }
	void SetEndPosition(FVector EndPos, bool bUpdateMesh = true);
	FVector GetEndTangent() const { return SplineParams.EndTangent; }
	void SetEndTangent(FVector EndTangent, bool bUpdateMesh = true);
	FVector2D GetStartScale() const { return SplineParams.StartScale; }
	void SetStartScale(FVector2D StartScale, bool bUpdateMesh = true);
	FVector2D GetEndScale() const { return SplineParams.EndScale; }
	void SetEndScale(FVector2D EndScale, bool bUpdateMesh = true);
	float GetStartRoll() const { return SplineParams.StartRoll; }
	void SetStartRoll(float StartRoll, bool bUpdateMesh = true);
	float GetEndRoll() const { return SplineParams.EndRoll; }
	void SetEndRoll(float EndRoll, bool bUpdateMesh = true);
	FVector GetSplineUpDir() const { return SplineUpDir; }
	void SetSplineUpDir(const FVector& InSplineUpDir, bool bUpdateMesh = true);
	ESplineMeshAxis::Type GetForwardAxis() const { return ForwardAxis; }
	void SetForwardAxis(ESplineMeshAxis::Type InForwardAxis, bool bUpdateMesh = true);

	/** Applies the changed curve: bounds, drawing and collision follow. */
	void UpdateMesh();
	/** How many times the bent mesh was brought up to date; tests read it. */
	int32 GetMeshUpdateCount() const { return MeshUpdateCount; }

	/** The frame of the cross-section at that fraction of the segment (0 start, 1 end): X along the curve, scaled. */
	FTransform CalcSliceTransformAtSplineOffset(float Alpha) const;

	bool SetStaticMesh(UStaticMesh* NewMesh) override;
	bool GetRenderGeometry(FPrimitiveRenderGeometry& OutGeometry) const override;
	FBox GetLocalBounds() const override;
	const FCollisionTriangleMesh* GetCollisionTriangleMesh() const override;

	UPROPERTY()
	FSplineMeshParams SplineParams;
	UPROPERTY()
	FVector SplineUpDir = FVector(0.0, 0.0, 1.0);

private:
	/** A mesh-space position or normal taken onto the curve. */
	FVector3f BendPosition(const FVector3f& Position) const;
	FVector3f BendNormal(const FVector3f& Position, const FVector3f& Normal) const;
	/** The mesh's extent along the forward axis. */
	void GetForwardRange(double& OutMin, double& OutLength) const;

	ESplineMeshAxis::Type ForwardAxis = ESplineMeshAxis::X;
	int32 MeshUpdateCount = 0;
	/** The bent triangles of LOD 0, made on first use after a change. */
	mutable TUniquePtr<FCollisionTriangleMesh> BentCollision;
	mutable bool bBentCollisionValid = false;
};
