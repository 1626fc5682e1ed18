/*
 * Turns a few dimensions into the vertices, triangle indices, normals, UVs and tangents of a
 * procedural mesh. The four per-vertex arrays run in parallel, so each vertex needs an entry in
 * all of them, and triangles are triples of positions in those arrays. The round shapes step
 * through angles, store the seam column twice so that U can be both 0 and 1 there, and then join
 * neighbours by index arithmetic. That arithmetic relies on the order in which the vertices were
 * added, so both must change together.
 */
#include "Utils/ProceduralShapeGenerator.h"

void FProceduralShapeGenerator::ResetOutputs(TArray<FVector>& OutVertices, TArray<int32>& OutTriangles, TArray<FVector>& OutNormals, TArray<FVector2D>& OutUV0, TArray<FProcMeshTangent>& OutTangents)
{
	// Reset keeps the allocated memory, so refilling the same arrays need not allocate again. As
	// this runs before the count checks, a rejected call leaves empty outputs and not the previous
	// shape.
	OutVertices.Reset();
	OutTriangles.Reset();
	OutNormals.Reset();
	OutUV0.Reset();
	OutTangents.Reset();
}

void FProceduralShapeGenerator::GenerateSphere(float Radius, int32 Rings, int32 Segments, TArray<FVector>& OutVertices, TArray<int32>& OutTriangles, TArray<FVector>& OutNormals, TArray<FVector2D>& OutUV0,
											   TArray<FProcMeshTangent>& OutTangents)
{
	ResetOutputs(OutVertices, OutTriangles, OutNormals, OutUV0, OutTangents);
	// Two rings and one segment are the least that span a surface; fewer would divide by zero.
	if (Rings < 2 || Segments < 1)
	{
		return;
	}
	for (int32 Ring = 0; Ring < Rings; ++Ring)
	{
		// V runs from 0 at the bottom pole to 1 at the top one. With 3 rings it is 0, 0.5 and 1,
		// which makes Phi -90, 0 and 90 degrees.
		const double V = static_cast<double>(Ring) / static_cast<double>(Rings - 1);
		const double Phi = (V - 0.5) * UE_DOUBLE_PI;
		for (int32 Column = 0; Column <= Segments; ++Column)
		{
			const double Theta = static_cast<double>(Column) * 2.0 * UE_DOUBLE_PI / static_cast<double>(Segments);
			const FVector Normal(FMath::Cos(Theta) * FMath::Cos(Phi), FMath::Sin(Theta) * FMath::Cos(Phi), FMath::Sin(Phi));
			OutVertices.Add(Normal * Radius);
			OutNormals.Add(Normal);
			OutUV0.Add(FVector2D(static_cast<double>(Column) / static_cast<double>(Segments), V));
			// The direction of growing Theta, without the factor cos(Phi). It therefore keeps its
			// length at the poles, where the ring itself shrinks to a point.
			FVector Tangent(-FMath::Sin(Theta), FMath::Cos(Theta), 0.0);
			const double SizeSquared = Tangent.SizeSquared();
			if (SizeSquared < 1e-8)
			{
				Tangent = FVector::ZeroVector;
			}
			else if (FMath::Abs(SizeSquared - 1.0) > UE_KINDA_SMALL_NUMBER)
			{
				Tangent /= FMath::Sqrt(SizeSquared);
			}
			OutTangents.Add(FProcMeshTangent(Tangent, false));
		}
	}
	for (int32 Ring = 0; Ring < Rings - 1; ++Ring)
	{
		for (int32 Column = 0; Column < Segments; ++Column)
		{
			// B lies one ring above A, a row of Segments + 1 vertices further on. With 4 segments
			// the first cell is {0, 5, 1, 1, 5, 6}. In the cells next to a pole one of the two
			// triangles has no area, since the pole's vertices coincide.
			const int32 A = Ring * (Segments + 1) + Column;
			const int32 B = A + Segments + 1;
			OutTriangles.Append({A, B, A + 1, A + 1, B, B + 1});
		}
	}
}

namespace
{
/** The sphere's rule for tangents: normalised unless already unit length, zero when too short to have a direction. */
FVector NormalizedTangent(const FVector& Tangent)
{
	// The limit applies to the squared length, so 1e-8 stands for a vector shorter than 1e-4.
	const double SizeSquared = Tangent.SizeSquared();
	if (SizeSquared < 1e-8)
	{
		return FVector::ZeroVector;
	}
	if (FMath::Abs(SizeSquared - 1.0) > UE_KINDA_SMALL_NUMBER)
	{
		return Tangent / FMath::Sqrt(SizeSquared);
	}
	return Tangent;
}

/** The two triangles of every cell between ring Ring and the next, Columns + 1 vertices a ring, starting at First. */
void AddRingBand(TArray<int32>& OutTriangles, int32 First, int32 Rings, int32 Segments)
{
	for (int32 Ring = 0; Ring < Rings - 1; ++Ring)
	{
		for (int32 Column = 0; Column < Segments; ++Column)
		{
			const int32 A = First + Ring * (Segments + 1) + Column;
			const int32 B = A + Segments + 1;
			OutTriangles.Append({A, B, A + 1, A + 1, B, B + 1});
		}
	}
}
} // namespace

void FProceduralShapeGenerator::GenerateCapsule(float Radius, float HalfLength, int32 Rings, int32 Segments, TArray<FVector>& OutVertices, TArray<int32>& OutTriangles, TArray<FVector>& OutNormals,
												TArray<FVector2D>& OutUV0, TArray<FProcMeshTangent>& OutTangents)
{
	ResetOutputs(OutVertices, OutTriangles, OutNormals, OutUV0, OutTangents);
	if (Segments < 1)
	{
		return;
	}
	// The minimum of 2 keeps the divisor of Step at 1 or more, so only Segments needs a check.
	// Rings = 8 gives 4 rings a half, Step 1/3 and, in the upper half, Phi of 90, 60, 30 and 0
	// degrees.
	const int32 HemisphereRings = FMath::Max(2, Rings / 2);
	const double Step = 1.0 / static_cast<double>(HemisphereRings - 1);
	// Upper hemisphere from the pole down to the equator, then the lower one from the equator down to its pole.
	for (int32 Half = 0; Half < 2; ++Half)
	{
		const bool bUpper = Half == 0;
		for (int32 Ring = 0; Ring < HemisphereRings; ++Ring)
		{
			const double Fraction = static_cast<double>(Ring) * Step;
			const double Phi = bUpper ? UE_DOUBLE_HALF_PI - Fraction * UE_DOUBLE_HALF_PI : -Fraction * UE_DOUBLE_HALF_PI;
			const double V = bUpper ? Fraction / 2.0 : 1.0 - Fraction / 2.0;
			for (int32 Column = 0; Column <= Segments; ++Column)
			{
				const double Theta = static_cast<double>(Column) * 2.0 * UE_DOUBLE_PI / static_cast<double>(Segments);
				const FVector Normal(FMath::Cos(Theta) * FMath::Cos(Phi), FMath::Sin(Theta) * FMath::Cos(Phi), FMath::Sin(Phi));
				// Only the position is shifted; the normal stays that of a sphere around the
				// hemisphere's own centre.
				OutVertices.Add(Normal * Radius + FVector(0.0, 0.0, bUpper ? HalfLength : -HalfLength));
				OutNormals.Add(Normal);
				OutUV0.Add(FVector2D(static_cast<double>(Column) / static_cast<double>(Segments), V));
				OutTangents.Add(FProcMeshTangent(NormalizedTangent(FVector(-FMath::Sin(Theta), FMath::Cos(Theta), 0.0)), false));
			}
		}
	}
	const int32 RingSize = Segments + 1;
	AddRingBand(OutTriangles, 0, HemisphereRings, Segments);
	AddRingBand(OutTriangles, HemisphereRings * RingSize, HemisphereRings, Segments);
	// The last ring of the upper half and the first of the lower one. With 4 rings a half and 12
	// segments they start at 39 and 52. The cells between them form the straight wall, which
	// neither band covers.
	const int32 UpperEquator = (HemisphereRings - 1) * RingSize;
	const int32 LowerEquator = HemisphereRings * RingSize;
	for (int32 Column = 0; Column < Segments; ++Column)
	{
		const int32 Top = UpperEquator + Column;
		const int32 Bottom = LowerEquator + Column;
		OutTriangles.Append({Top, Bottom, Top + 1, Top + 1, Bottom, Bottom + 1});
	}
}

void FProceduralShapeGenerator::GenerateCone(float Radius, float Height, int32 Segments, TArray<FVector>& OutVertices, TArray<int32>& OutTriangles, TArray<FVector>& OutNormals, TArray<FVector2D>& OutUV0,
											 TArray<FProcMeshTangent>& OutTangents)
{
	ResetOutputs(OutVertices, OutTriangles, OutNormals, OutUV0, OutTangents);
	if (Segments < 1)
	{
		return;
	}
	// The arrays hold the apex, the side's ring, the base centre and the base's own ring, in that
	// order. With 4 segments these are 0, 1 to 5, 6 and 7 to 11.
	const FVector Apex = FVector::ZeroVector;
	OutVertices.Add(Apex);
	OutNormals.Add(FVector(-1.0, 0.0, 0.0));
	OutUV0.Add(FVector2D(0.5, 0.0));
	OutTangents.Add(FProcMeshTangent(FVector(0.0, 0.0, 1.0), false));
	// Theta starts at +Z and turns towards +Y. Callers may use their Theta only after this call
	// has set it.
	auto RingVertex = [Radius, Height, Segments](int32 Index, double& OutTheta)
	{
		OutTheta = static_cast<double>(Index) * 2.0 * UE_DOUBLE_PI / static_cast<double>(Segments);
		return FVector(Height, Radius * FMath::Sin(OutTheta), Radius * FMath::Cos(OutTheta));
	};
	for (int32 Index = 0; Index <= Segments; ++Index)
	{
		double Theta = 0.0;
		const FVector Vertex = RingVertex(Index, Theta);
		const FVector Tangent = FVector(0.0, FMath::Cos(Theta), -FMath::Sin(Theta)).GetSafeNormal();
		OutVertices.Add(Vertex);
		OutNormals.Add(FVector::CrossProduct((Apex - Vertex).GetSafeNormal(), Tangent).GetSafeNormal());
		OutUV0.Add(FVector2D(static_cast<double>(Index) / static_cast<double>(Segments), 1.0));
		OutTangents.Add(FProcMeshTangent(Tangent, false));
	}
	const int32 BaseCentre = OutVertices.Num();
	OutVertices.Add(FVector(Height, 0.0, 0.0));
	OutNormals.Add(FVector(1.0, 0.0, 0.0));
	OutUV0.Add(FVector2D(0.5, 0.5));
	OutTangents.Add(FProcMeshTangent(FVector(0.0, 0.0, 1.0), false));
	// The rim is stored a second time because the base needs a flat +X normal and disc UVs, which
	// vertices shared with the side could not carry.
	for (int32 Index = 0; Index <= Segments; ++Index)
	{
		double Theta = 0.0;
		OutVertices.Add(RingVertex(Index, Theta));
		OutNormals.Add(FVector(1.0, 0.0, 0.0));
		OutUV0.Add(FVector2D((FMath::Sin(Theta) + 1.0) / 2.0, (FMath::Cos(Theta) + 1.0) / 2.0));
		OutTangents.Add(FProcMeshTangent(FVector(0.0, 0.0, 1.0), false));
	}
	for (int32 Index = 0; Index < Segments; ++Index)
	{
		// The last step ends on the repeated seam vertex, Segments + 1, so the index need not wrap
		// around.
		OutTriangles.Append({0, Index + 2, Index + 1});
	}
	for (int32 Index = 0; Index < Segments; ++Index)
	{
		OutTriangles.Append({BaseCentre, BaseCentre + 1 + Index, BaseCentre + 2 + Index});
	}
}

void FProceduralShapeGenerator::GeneratePlane(float Width, float Height, TArray<FVector>& OutVertices, TArray<int32>& OutTriangles, TArray<FVector>& OutNormals, TArray<FVector2D>& OutUV0,
											  TArray<FProcMeshTangent>& OutTangents)
{
	ResetOutputs(OutVertices, OutTriangles, OutNormals, OutUV0, OutTangents);
	const double HalfWidth = Width / 2.0;
	const double HalfHeight = Height / 2.0;
	// The bottom corners come first, then the top ones, each from -Y to +Y; the UVs and indices
	// below depend on this order. A 200 x 100 plane spans Y from -100 to 100 and Z from -50 to 50.
	OutVertices = {FVector(0.0, -HalfWidth, -HalfHeight), FVector(0.0, HalfWidth, -HalfHeight), FVector(0.0, -HalfWidth, HalfHeight), FVector(0.0, HalfWidth, HalfHeight)};
	OutNormals.Init(FVector(1.0, 0.0, 0.0), 4);
	OutUV0 = {FVector2D(0.0, 1.0), FVector2D(1.0, 1.0), FVector2D(0.0, 0.0), FVector2D(1.0, 0.0)};
	OutTangents.Init(FProcMeshTangent(FVector(0.0, 1.0, 0.0), false), 4);
	OutTriangles = {0, 2, 1, 1, 2, 3};
}

void FProceduralShapeGenerator::GenerateFrustum(const FVector& P0, const FVector& P1, const FVector& P2, const FVector& P3, TArray<FVector>& OutVertices, TArray<int32>& OutTriangles,
												TArray<FVector>& OutNormals, TArray<FVector2D>& OutUV0, TArray<FProcMeshTangent>& OutTangents)
{
	ResetOutputs(OutVertices, OutTriangles, OutNormals, OutUV0, OutTangents);
	OutVertices = {P0, P1, P2, P3};
	// A door folded to nothing has no normal; zero rather than a made-up direction.
	OutNormals.Init(FVector::CrossProduct(P2 - P0, P1 - P0).GetSafeNormal(), 4);
	OutUV0 = {FVector2D(0.0, 1.0), FVector2D(1.0, 1.0), FVector2D(0.0, 0.0), FVector2D(1.0, 0.0)};
	OutTangents.Init(FProcMeshTangent((P1 - P0).GetSafeNormal(), false), 4);
	// Both triangles share the edge from P1 to P2, so four points that are not in one plane fold
	// along that diagonal.
	OutTriangles = {0, 2, 1, 1, 2, 3};
}
