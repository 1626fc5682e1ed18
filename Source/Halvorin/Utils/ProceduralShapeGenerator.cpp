#include "Utils/ProceduralShapeGenerator.h"

void FProceduralShapeGenerator::ResetOutputs(TArray<FVector>& OutVertices, TArray<int32>& OutTriangles, TArray<FVector>& OutNormals, TArray<FVector2D>& OutUV0, TArray<FProcMeshTangent>& OutTangents)
{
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
		const double V = static_cast<double>(Ring) / static_cast<double>(Rings - 1);
		const double Phi = (V - 0.5) * UE_DOUBLE_PI;
		for (int32 Column = 0; Column <= Segments; ++Column)
		{
			const double Theta = static_cast<double>(Column) * 2.0 * UE_DOUBLE_PI / static_cast<double>(Segments);
			const FVector Normal(FMath::Cos(Theta) * FMath::Cos(Phi), FMath::Sin(Theta) * FMath::Cos(Phi), FMath::Sin(Phi));
			OutVertices.Add(Normal * Radius);
			OutNormals.Add(Normal);
			OutUV0.Add(FVector2D(static_cast<double>(Column) / static_cast<double>(Segments), V));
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
			const int32 A = Ring * (Segments + 1) + Column;
			const int32 B = A + Segments + 1;
			OutTriangles.Append({A, B, A + 1, A + 1, B, B + 1});
		}
	}
}
