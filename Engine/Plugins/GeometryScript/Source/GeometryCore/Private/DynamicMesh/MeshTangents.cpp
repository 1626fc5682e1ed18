/*
 * Computes a tangent and a bitangent for each triangle corner from positions, normals and UVs, and
 * writes them into a mesh's tangent overlays. A first pass sums angle-weighted face tangents under
 * a key that says which corners may share a result. A second pass turns each sum into a vector
 * perpendicular to the corner normal. Results sit at 3 * TriangleID + Corner, so copying them must
 * come after computing them, and the target mesh must use the same triangle ids.
 */
#include "DynamicMesh/MeshTangents.h"

#include "DynamicMesh/DynamicMesh3.h"

namespace UE::Geometry
{
namespace
{
// Corners with equal keys are smoothed together. A split normal or a UV seam gives different
// element ids and so separate sums, and bPositive keeps mirrored UV faces from cancelling the
// tangents of unmirrored ones.
struct FCornerKey
{
	int32 Vertex;
	int32 NormalElement;
	int32 UVElement;
	bool bPositive;

	bool operator==(const FCornerKey& Other) const
	{
		return Vertex == Other.Vertex && NormalElement == Other.NormalElement && UVElement == Other.UVElement && bPositive == Other.bPositive;
	}
	friend uint32 GetTypeHash(const FCornerKey& Key)
	{
		return HashCombineFast(HashCombineFast(::GetTypeHash(Key.Vertex), ::GetTypeHash(Key.NormalElement)),
							   HashCombineFast(::GetTypeHash(Key.UVElement), ::GetTypeHash(Key.bPositive)));
	}
};

FVector3d ToDouble(const FVector3f& V)
{
	return FVector3d(V.X, V.Y, V.Z);
}

// Any unit vector perpendicular to N, for corners without a usable UV gradient.
FVector3d AnyPerpendicular(const FVector3d& N)
{
	// The axis must not be nearly parallel to N, or the projection below would vanish. N = (0,0,1)
	// uses X and returns (1,0,0); N = (1,0,0) switches to Y and returns (0,1,0).
	const FVector3d Axis = FMath::Abs(N.X) < 0.9 ? FVector3d(1, 0, 0) : FVector3d(0, 1, 0);
	return (Axis - N * (Axis | N)).GetSafeNormal(0.0, FVector3d(1, 0, 0));
}
} // namespace

bool FMeshTangentsd::ComputeTriVertexTangents(const FDynamicMeshNormalOverlay* NormalOverlay, const FDynamicMeshUVOverlay* UVOverlay)
{
	// Sized by the highest id, not the triangle count, so gaps in the ids keep zero vectors. Done
	// before the overlay check, so a false return leaves no results of an earlier run.
	Tangents.Init(FVector3d(0, 0, 0), 3 * Mesh->MaxTriangleID());
	Bitangents.Init(FVector3d(0, 0, 0), 3 * Mesh->MaxTriangleID());
	if (!NormalOverlay || !UVOverlay)
	{
		return false;
	}

	TArray<FCornerKey> CornerKeys;
	CornerKeys.SetNum(3 * Mesh->MaxTriangleID());
	TArray<FVector3d> CornerNormals;
	CornerNormals.Init(FVector3d(0, 0, 1), 3 * Mesh->MaxTriangleID());
	TMap<FCornerKey, FVector3d> TangentSums;
	TMap<FCornerKey, FVector3d> BitangentSums;

	for (int32 TriangleID : Mesh->TriangleIndicesItr())
	{
		FVector3d P[3];
		Mesh->GetTriVertices(TriangleID, P[0], P[1], P[2]);
		const FIndex3i Tri = Mesh->GetTriangle(TriangleID);
		const FIndex3i NormalTri = NormalOverlay->GetTriangle(TriangleID);
		const FIndex3i UVTri = UVOverlay->GetTriangle(TriangleID);
		const bool bHasNormals = NormalOverlay->IsSetTriangle(TriangleID);
		const bool bHasUVs = UVOverlay->IsSetTriangle(TriangleID);
		FVector2f UV[3] = {FVector2f(0, 0), FVector2f(0, 0), FVector2f(0, 0)};
		if (bHasUVs)
		{
			UVOverlay->GetTriElements(TriangleID, UV[0], UV[1], UV[2]);
		}
		const FVector3d E1 = P[1] - P[0];
		const FVector3d E2 = P[2] - P[0];
		const double S1 = UV[1].X - UV[0].X, T1 = UV[1].Y - UV[0].Y;
		const double S2 = UV[2].X - UV[0].X, T2 = UV[2].Y - UV[0].Y;
		// Twice the signed area of the triangle in UV space; near zero, the UVs give no direction
		// and both face vectors stay zero. With E1 = (2,0,0), E2 = (0,2,0) and UVs (0,0), (1,0),
		// (0,1) it is 1, and the tangent is (2,0,0).
		const double Determinant = S1 * T2 - S2 * T1;
		FVector3d FaceTangent(0, 0, 0);
		FVector3d FaceBitangent(0, 0, 0);
		if (FMath::Abs(Determinant) > 1e-20)
		{
			FaceTangent = (E1 * T2 - E2 * T1) / Determinant;
			FaceBitangent = (E2 * S1 - E1 * S2) / Determinant;
		}
		const FVector3d FaceNormal = Mesh->GetTriNormal(TriangleID);
		const bool bPositive = ((FaceNormal ^ FaceTangent) | FaceBitangent) >= 0;
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			const FVector3d N = bHasNormals ? ToDouble(NormalOverlay->GetElement(NormalTri[Corner])).GetSafeNormal(0.0, FaceNormal) : FaceNormal;
			const FCornerKey Key{Tri[Corner], bHasNormals ? NormalTri[Corner] : -1 - TriangleID, bHasUVs ? UVTri[Corner] : -1 - TriangleID, bPositive};
			CornerKeys[3 * TriangleID + Corner] = Key;
			CornerNormals[3 * TriangleID + Corner] = N;
			const FVector3d A = (P[(Corner + 1) % 3] - P[Corner]).GetSafeNormal(0.0);
			const FVector3d B = (P[(Corner + 2) % 3] - P[Corner]).GetSafeNormal(0.0);
			// Weighting by corner angle makes the result independent of how a flat face is cut: a
			// square corner split by a diagonal adds 45 + 45 degrees, the same as an uncut 90.
			const double Angle = FMath::Acos(FMath::Clamp(A | B, -1.0, 1.0));
			const FVector3d ProjectedTangent = (FaceTangent - N * (FaceTangent | N)).GetSafeNormal(0.0);
			const FVector3d ProjectedBitangent = (FaceBitangent - N * (FaceBitangent | N)).GetSafeNormal(0.0);
			if (FVector3d* Sum = TangentSums.Find(Key))
			{
				*Sum += ProjectedTangent * Angle;
				BitangentSums[Key] += ProjectedBitangent * Angle;
			}
			else
			{
				TangentSums.Add(Key, ProjectedTangent * Angle);
				BitangentSums.Add(Key, ProjectedBitangent * Angle);
			}
		}
	}

	for (int32 TriangleID : Mesh->TriangleIndicesItr())
	{
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			const FCornerKey& Key = CornerKeys[3 * TriangleID + Corner];
			const FVector3d& N = CornerNormals[3 * TriangleID + Corner];
			FVector3d T = TangentSums[Key];
			// The sum may lean out of the tangent plane, so it is projected again. Opposed or
			// missing contributions come out as zero and take the fallback below.
			T = (T - N * (T | N)).GetSafeNormal(1e-12, FVector3d(0, 0, 0));
			if (T.IsZero())
			{
				T = AnyPerpendicular(N);
			}
			const double Sign = Key.bPositive ? 1.0 : -1.0;
			Tangents[3 * TriangleID + Corner] = T;
			// Derived from N and T rather than averaged, which keeps it perpendicular to both; the
			// sign restores the handedness of the UV mapping.
			Bitangents[3 * TriangleID + Corner] = (N ^ T) * Sign;
		}
	}
	return true;
}

void FMeshTangentsd::CopyToOverlays(FDynamicMesh3& TargetMesh) const
{
	if (!TargetMesh.HasAttributes())
	{
		return;
	}
	TargetMesh.Attributes()->EnableTangents();
	FDynamicMeshNormalOverlay* TangentOverlay = TargetMesh.Attributes()->PrimaryTangents();
	FDynamicMeshNormalOverlay* BitangentOverlay = TargetMesh.Attributes()->PrimaryBitangents();
	TangentOverlay->ClearElements();
	BitangentOverlay->ClearElements();
	for (int32 TriangleID : TargetMesh.TriangleIndicesItr())
	{
		// Triangles beyond the computed range are passed over. With 12 stored tangents, triangle 3
		// uses 9 to 11 and is written, while triangle 4 would need 14.
		if (3 * TriangleID + 2 >= Tangents.Num())
		{
			continue;
		}
		const FIndex3i Tri = TargetMesh.GetTriangle(TriangleID);
		FIndex3i TangentElements;
		FIndex3i BitangentElements;
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			const FVector3d& T = Tangents[3 * TriangleID + Corner];
			const FVector3d& B = Bitangents[3 * TriangleID + Corner];
			// Each corner gets its own element, even where neighbours hold equal vectors.
			TangentElements[Corner] = TangentOverlay->AppendElement(FVector3f((float)T.X, (float)T.Y, (float)T.Z), Tri[Corner]);
			BitangentElements[Corner] = BitangentOverlay->AppendElement(FVector3f((float)B.X, (float)B.Y, (float)B.Z), Tri[Corner]);
		}
		TangentOverlay->SetTriangle(TriangleID, TangentElements);
		BitangentOverlay->SetTriangle(TriangleID, BitangentElements);
	}
}
} // namespace UE::Geometry
