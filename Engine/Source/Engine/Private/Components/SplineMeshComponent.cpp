/*
 * Bends a static mesh along a cubic Hermite curve, alike for rendering, bounds and triangle
 * collision. A vertex's place along the forward axis picks an offset on the curve,
 * CalcSliceTransformAtSplineOffset builds the frame there, and the other two coordinates are laid
 * out across it. Setters call UpdateMesh unless the caller defers it, and that call invalidates
 * the cached bent collision. The collision is rebuilt at the next request, while render geometry
 * and bounds are bent afresh on each call.
 */
#include "Components/SplineMeshComponent.h"

#include "Collision/CollisionTriangleMesh.h"
#include "Engine/StaticMesh.h"
#include "Rendering/PrimitiveRenderGeometry.h"

namespace
{
FVector Hermite(const FVector& P0, const FVector& T0, const FVector& P1, const FVector& T1, double A)
{
	const double A2 = A * A, A3 = A2 * A;
	return P0 * (2.0 * A3 - 3.0 * A2 + 1.0) + T0 * (A3 - 2.0 * A2 + A) + P1 * (-2.0 * A3 + 3.0 * A2) + T1 * (A3 - A2);
}

// Equals T0 at A = 0 and T1 at A = 1, so the end tangents set the direction of the mesh's end
// slices.
FVector HermiteDerivative(const FVector& P0, const FVector& T0, const FVector& P1, const FVector& T1, double A)
{
	const double A2 = A * A;
	return P0 * (6.0 * A2 - 6.0 * A) + T0 * (3.0 * A2 - 4.0 * A + 1.0) + P1 * (-6.0 * A2 + 6.0 * A) + T1 * (3.0 * A2 - 2.0 * A);
}

/** The component of a mesh-space vector along the forward axis, and the two across it (right, up). */
void SplitByAxis(ESplineMeshAxis::Type Axis, const FVector3f& V, double& OutForward, double& OutRight, double& OutUp)
{
	switch (Axis)
	{
	// The three orders are cyclic shifts of X, Y, Z, which keeps handedness; a plain swap of two
	// axes would mirror the mesh.
	case ESplineMeshAxis::Y:
		OutForward = V.Y;
		OutRight = V.Z;
		OutUp = V.X;
		break;
	case ESplineMeshAxis::Z:
		OutForward = V.Z;
		OutRight = V.X;
		OutUp = V.Y;
		break;
	default:
		OutForward = V.X;
		OutRight = V.Y;
		OutUp = V.Z;
		break;
	}
}
} // namespace

USplineMeshComponent::USplineMeshComponent()
{
}

USplineMeshComponent::~USplineMeshComponent() = default;

void USplineMeshComponent::SetStartAndEnd(FVector StartPos, FVector StartTangent, FVector EndPos, FVector EndTangent, bool bUpdateMesh)
{
	SplineParams.StartPos = StartPos;
	SplineParams.StartTangent = StartTangent;
	SplineParams.EndPos = EndPos;
	SplineParams.EndTangent = EndTangent;
	if (bUpdateMesh)
	{
		UpdateMesh();
	}
}

// Passing false for bUpdateMesh lets several changes share one refresh, but the bent collision and
// bounds stay as they were until UpdateMesh runs.
#define SPLINE_MESH_SETTER(Function, Type, Field)                     \
	void USplineMeshComponent::Function(Type Value, bool bUpdateMesh) \
	{                                                                 \
		Field = Value;                                                \
		if (bUpdateMesh)                                              \
		{                                                             \
			UpdateMesh();                                             \
		}                                                             \
	}
SPLINE_MESH_SETTER(SetStartPosition, FVector, SplineParams.StartPos)
SPLINE_MESH_SETTER(SetStartTangent, FVector, SplineParams.StartTangent)
SPLINE_MESH_SETTER(SetEndPosition, FVector, SplineParams.EndPos)
SPLINE_MESH_SETTER(SetEndTangent, FVector, SplineParams.EndTangent)
SPLINE_MESH_SETTER(SetStartScale, FVector2D, SplineParams.StartScale)
SPLINE_MESH_SETTER(SetEndScale, FVector2D, SplineParams.EndScale)
SPLINE_MESH_SETTER(SetStartRoll, float, SplineParams.StartRoll)
SPLINE_MESH_SETTER(SetEndRoll, float, SplineParams.EndRoll)
SPLINE_MESH_SETTER(SetForwardAxis, ESplineMeshAxis::Type, ForwardAxis)
#undef SPLINE_MESH_SETTER

void USplineMeshComponent::SetSplineUpDir(const FVector& InSplineUpDir, bool bUpdateMesh)
{
	// A zero vector stays zero here, and the slice transform then uses Z as up.
	SplineUpDir = InSplineUpDir.GetSafeNormal();
	if (bUpdateMesh)
	{
		UpdateMesh();
	}
}

void USplineMeshComponent::UpdateMesh()
{
	// Without this, GetCollisionTriangleMesh would go on returning triangles bent along the
	// previous curve.
	bBentCollisionValid = false;
	++MeshUpdateCount;
	UpdateBounds();
	MarkRenderStateDirty();
}

bool USplineMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
	// The base class returns false when the mesh is the one already set, so the bent collision
	// remains valid and no refresh is needed.
	if (!Super::SetStaticMesh(NewMesh))
	{
		return false;
	}
	UpdateMesh();
	return true;
}

// Returns the frame of one cross-section: X follows the curve, Y is right and Z is up. Alpha is 0
// at the start and 1 at the end.
FTransform USplineMeshComponent::CalcSliceTransformAtSplineOffset(float Alpha) const
{
	const FSplineMeshParams& P = SplineParams;
	const FVector Location = Hermite(P.StartPos, P.StartTangent, P.EndPos, P.EndTangent, Alpha);
	FVector Forward = HermiteDerivative(P.StartPos, P.StartTangent, P.EndPos, P.EndTangent, Alpha).GetSafeNormal();
	if (Forward.IsNearlyZero())
	{
		// Zero tangents: the straight line between the ends gives the direction.
		Forward = (P.EndPos - P.StartPos).GetSafeNormal();
	}
	if (Forward.IsNearlyZero())
	{
		Forward = FVector(1.0, 0.0, 0.0);
	}
	FVector Up = SplineUpDir.IsNearlyZero() ? FVector(0.0, 0.0, 1.0) : SplineUpDir;
	// The operand order matters: up Z with forward X gives right Y, and the reverse would mirror
	// the section.
	FVector Right = (Up ^ Forward).GetSafeNormal();
	if (Right.IsNearlyZero())
	{
		// A curve running along the up direction takes another up, so the cross-section keeps a frame.
		Up = FMath::Abs(Forward.X) < 0.9 ? FVector(1.0, 0.0, 0.0) : FVector(0.0, 1.0, 0.0);
		Right = (Up ^ Forward).GetSafeNormal();
	}
	// Recomputed from the other two, so the axes are perpendicular even when the requested up
	// leans along the curve.
	Up = Forward ^ Right;
	const double Roll = FMath::Lerp((double)P.StartRoll, (double)P.EndRoll, (double)Alpha);
	const FQuat Frame = FQuat(FMatrix(Forward, Right, Up, FVector::ZeroVector));
	// The roll, in radians, is on the right of the product and so turns the section about its own
	// forward axis before the frame orients it.
	const FQuat Rolled = Frame * FQuat(FVector(1.0, 0.0, 0.0), Roll);
	const FVector2D Scale = FMath::Lerp(P.StartScale, P.EndScale, (double)Alpha);
	// The scale applies across the curve only; stretching along it comes from how the vertices
	// spread over the offsets.
	return FTransform(Rolled, Location, FVector(1.0, Scale.X, Scale.Y));
}

void USplineMeshComponent::GetForwardRange(double& OutMin, double& OutLength) const
{
	// The fallback of 0 and 1 keeps callers' divisions valid when there is no mesh or render data.
	// A mesh flat along the forward axis also gets length 1.
	OutMin = 0.0;
	OutLength = 1.0;
	if (!GetStaticMesh() || !GetStaticMesh()->HasValidRenderData())
	{
		return;
	}
	const FBox Box = GetStaticMesh()->GetBoundingBox();
	double MinRight, MinUp, MaxForward, MaxRight, MaxUp;
	SplitByAxis(ForwardAxis, FVector3f(Box.Min), OutMin, MinRight, MinUp);
	SplitByAxis(ForwardAxis, FVector3f(Box.Max), MaxForward, MaxRight, MaxUp);
	OutLength = MaxForward - OutMin;
	if (OutLength <= UE_SMALL_NUMBER)
	{
		OutLength = 1.0;
	}
}

FVector3f USplineMeshComponent::BendPosition(const FVector3f& Position) const
{
	double Min, Length, Forward, Right, Up;
	GetForwardRange(Min, Length);
	SplitByAxis(ForwardAxis, Position, Forward, Right, Up);
	// With a mesh reaching from -50 to 150, a vertex at 0 gets (0 + 50) / 200 = 0.25. Its forward
	// coordinate is used up by that, so the point passed to the slice has 0 there.
	const FTransform Slice = CalcSliceTransformAtSplineOffset((float)((Forward - Min) / Length));
	return FVector3f(Slice.TransformPosition(FVector(0.0, Right, Up)));
}

// Position must be the unbent one, as it selects the slice. Only the slice's rotation is applied,
// not its scale or location.
FVector3f USplineMeshComponent::BendNormal(const FVector3f& Position, const FVector3f& Normal) const
{
	double Min, Length, Forward, Right, Up;
	GetForwardRange(Min, Length);
	SplitByAxis(ForwardAxis, Position, Forward, Right, Up);
	const FTransform Slice = CalcSliceTransformAtSplineOffset((float)((Forward - Min) / Length));
	double NormalForward, NormalRight, NormalUp;
	SplitByAxis(ForwardAxis, Normal, NormalForward, NormalRight, NormalUp);
	return FVector3f(Slice.GetRotation().RotateVector(FVector(NormalForward, NormalRight, NormalUp)).GetSafeNormal());
}

bool USplineMeshComponent::GetRenderGeometry(FPrimitiveRenderGeometry& OutGeometry) const
{
	if (!Super::GetRenderGeometry(OutGeometry))
	{
		return false;
	}
	for (int32 Index = 0; Index < OutGeometry.Positions.Num(); ++Index)
	{
		if (OutGeometry.Normals.IsValidIndex(Index))
		{
			// The normal goes first, because the next step overwrites the unbent position that
			// BendNormal needs.
			OutGeometry.Normals[Index] = BendNormal(OutGeometry.Positions[Index], OutGeometry.Normals[Index]);
		}
		OutGeometry.Positions[Index] = BendPosition(OutGeometry.Positions[Index]);
	}
	return true;
}

FBox USplineMeshComponent::GetLocalBounds() const
{
	const FStaticMeshRenderData* RenderData = GetStaticMesh() ? GetStaticMesh()->GetRenderData() : nullptr;
	if (!RenderData || RenderData->LODResources.Num() == 0)
	{
		return FBox(ForceInit);
	}
	FBox Box(ForceInit);
	// Every vertex is bent, since a curve can bulge well outside a box drawn around its two ends.
	for (const FVector3f& Position : RenderData->LODResources[0].VertexBuffers.PositionVertexBuffer.Positions)
	{
		Box += FVector(BendPosition(Position));
	}
	return Box;
}

// Builds the bent triangles on first use and keeps them until UpdateMesh. The component owns the
// result, and a rebuild replaces it, so callers should not hold the pointer across changes.
const FCollisionTriangleMesh* USplineMeshComponent::GetCollisionTriangleMesh() const
{
	const FCollisionTriangleMesh* Source = Super::GetCollisionTriangleMesh();
	if (!Source || Source->IsEmpty())
	{
		return Source;
	}
	if (!bBentCollisionValid || !BentCollision)
	{
		// Bent copies of the same triangles, so face indices still name the mesh's collision faces.
		TArray<FVector> Vertices;
		TArray<int32> Indices;
		for (int32 Triangle = 0; Triangle < Source->NumTriangles(); ++Triangle)
		{
			FVector Corners[3];
			if (!Source->GetTriangle(Triangle, Corners[0], Corners[1], Corners[2]))
			{
				// An unreadable triangle still takes up its slot, collapsed to a point, so the
				// faces after it keep their numbers.
				Corners[0] = Corners[1] = Corners[2] = FVector::ZeroVector;
			}
			for (const FVector& Corner : Corners)
			{
				// Corners are not shared between triangles: triangle 2 uses vertices 6, 7 and 8.
				Indices.Add(Vertices.Add(FVector(BendPosition(FVector3f(Corner)))));
			}
		}
		BentCollision = MakeUnique<FCollisionTriangleMesh>();
		BentCollision->Build(Vertices, Indices);
		bBentCollisionValid = true;
	}
	return BentCollision.Get();
}
