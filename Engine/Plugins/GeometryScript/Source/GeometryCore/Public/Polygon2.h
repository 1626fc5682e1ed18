/*
 * Holds a 2D outline as an ordered vertex list and measures or tests it by walking the edges. The
 * closing edge is implied: loops pair each vertex with its neighbour, wrapping at the end. Nothing
 * is cached, so vertices can change between calls, and winding is read from the sign of the area
 * each time.
 */
#pragma once

#include "CoreMinimal.h"
#include "Algo/Reverse.h"

namespace UE::Geometry
{
// A closed 2D polygon; the last vertex joins the first. Counter-clockwise polygons have positive area.
class FPolygon2d
{
public:
	FPolygon2d() = default;
	explicit FPolygon2d(const TArray<FVector2d>& InVertices)
		: Vertices(InVertices)
	{
	}

	const TArray<FVector2d>& GetVertices() const { return Vertices; }
	int32 VertexCount() const { return Vertices.Num(); }
	const FVector2d& operator[](int32 Index) const { return Vertices[Index]; }
	FVector2d& operator[](int32 Index) { return Vertices[Index]; }
	void AppendVertex(const FVector2d& Vertex) { Vertices.Add(Vertex); }
	void SetVertex(int32 Index, const FVector2d& Vertex) { Vertices[Index] = Vertex; }

	double SignedArea() const
	{
		double Area = 0;
		const int32 N = Vertices.Num();
		for (int32 Index = 0; Index < N; ++Index)
		{
			const FVector2d& A = Vertices[Index];
			const FVector2d& B = Vertices[(Index + 1) % N];
			// Shoelace sum: the square (0,0), (2,0), (2,2), (0,2) adds 0 + 4 + 4 + 0 = 8, halved
			// to 4.
			Area += A.X * B.Y - B.X * A.Y;
		}
		return Area * 0.5;
	}
	double Area() const { return FMath::Abs(SignedArea()); }
	bool IsClockwise() const { return SignedArea() < 0; }
	void Reverse() { Algo::Reverse(Vertices); }

	double Perimeter() const
	{
		double Length = 0;
		const int32 N = Vertices.Num();
		for (int32 Index = 0; Index < N; ++Index)
		{
			Length += FVector2d::Distance(Vertices[Index], Vertices[(Index + 1) % N]);
		}
		return Length;
	}

	// Even-odd rule, so a point on a hole's side of an outline counts as outside.
	bool Contains(const FVector2d& Point) const
	{
		bool bInside = false;
		const int32 N = Vertices.Num();
		for (int32 Index = 0, Prev = N - 1; Index < N; Prev = Index++)
		{
			const FVector2d& A = Vertices[Index];
			const FVector2d& B = Vertices[Prev];
			// Only edges whose ends lie on different sides of the point's Y pass, so horizontal
			// edges are skipped and the division below cannot be by zero.
			if ((A.Y > Point.Y) != (B.Y > Point.Y))
			{
				const double X = (B.X - A.X) * (Point.Y - A.Y) / (B.Y - A.Y) + A.X;
				if (Point.X < X)
				{
					bInside = !bInside;
				}
			}
		}
		return bInside;
	}

	FBox2D Bounds() const
	{
		// Starts as an invalid box, which is what an empty polygon returns.
		FBox2D Box(ForceInit);
		for (const FVector2d& Vertex : Vertices)
		{
			Box += Vertex;
		}
		return Box;
	}

	// Vertices that repeat their predecessor (within Tolerance) are dropped, the closing one too.
	void RemoveDuplicateVertices(double Tolerance = 1e-8)
	{
		TArray<FVector2d> Kept;
		for (const FVector2d& Vertex : Vertices)
		{
			// Compares with the last kept vertex, not the last one read, so a run of tiny steps
			// still leaves a vertex once it has moved far enough.
			if (Kept.Num() == 0 || FVector2d::Distance(Kept.Last(), Vertex) > Tolerance)
			{
				Kept.Add(Vertex);
			}
		}
		while (Kept.Num() > 1 && FVector2d::Distance(Kept.Last(), Kept[0]) <= Tolerance)
		{
			Kept.Pop();
		}
		Vertices = MoveTemp(Kept);
	}

private:
	TArray<FVector2d> Vertices;
};

using FPolygon2f = FPolygon2d;
} // namespace UE::Geometry
