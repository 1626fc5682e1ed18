/*
 * Builds 3D boxes, 2D boxes and spheres from points, merges them, and answers distance, overlap
 * and transform queries. Boxes carry a validity flag: the += operators treat an unset box as
 * empty, so the first point replaces its zeros. Distance, closest-point and intersection queries
 * read Min and Max without looking at that flag, so callers must check it first. Spheres have no
 * flag, and merging treats a radius of zero as empty instead.
 */
#include "Math/Box.h"

#include "Math/Box2D.h"
#include "Math/Matrix.h"
#include "Math/Sphere.h"
#include "Math/Transform.h"

FBox::FBox(const FVector* Points, int32 Count)
	: Min(0, 0, 0), Max(0, 0, 0), IsValid(0)
{
	// Null Points or a Count of zero or less leaves the box unset.
	for (int32 Index = 0; Points && Index < Count; ++Index)
	{
		*this += Points[Index];
	}
}

FBox& FBox::operator+=(const FVector& Other)
{
	if (IsValid)
	{
		Min = Min.ComponentMin(Other);
		Max = Max.ComponentMax(Other);
	}
	else
	{
		// Replacing instead of merging keeps the origin out: a first point of (5, 5, 5) gives a
		// box from 5 to 5, not from 0 to 5.
		Min = Max = Other;
		IsValid = 1;
	}
	return *this;
}

FBox& FBox::operator+=(const FBox& Other)
{
	// An unset Other changes nothing, and an unset box takes Other whole.
	if (IsValid && Other.IsValid)
	{
		Min = Min.ComponentMin(Other.Min);
		Max = Max.ComponentMax(Other.Max);
	}
	else if (Other.IsValid)
	{
		*this = Other;
	}
	return *this;
}

double FBox::ComputeSquaredDistanceToPoint(const FVector& Point) const
{
	double DistSquared = 0.0;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		// Only axes on which the point lies outside add to the sum. For a box from 0 to 1 on each
		// axis, (3, 0.5, -2) gives 4 + 0 + 4 = 8; a point inside gives 0.
		if (Point[Axis] < Min[Axis])
		{
			DistSquared += FMath::Square(Point[Axis] - Min[Axis]);
		}
		else if (Point[Axis] > Max[Axis])
		{
			DistSquared += FMath::Square(Point[Axis] - Max[Axis]);
		}
	}
	return DistSquared;
}

double FBox::ComputeSquaredDistanceToBox(const FBox& Box) const
{
	FVector AxisDistances(0, 0, 0);
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		// The gap on this axis, or 0 when the ranges overlap: 0..2 against 5..6 gives max(5 - 2, 0
		// - 6) = 3.
		AxisDistances[Axis] = FMath::Max(FMath::Max(Box.Min[Axis] - Max[Axis], Min[Axis] - Box.Max[Axis]), 0.0);
	}
	// The | operator is the dot product, so this sums the squared gaps.
	return AxisDistances | AxisDistances;
}

FVector FBox::GetClosestPointTo(const FVector& Point) const
{
	return FVector(FMath::Clamp(Point.X, Min.X, Max.X), FMath::Clamp(Point.Y, Min.Y, Max.Y), FMath::Clamp(Point.Z, Min.Z, Max.Z));
}

bool FBox::Intersect(const FBox& Other) const
{
	// Strict comparisons make touching boxes intersect, so Overlap can return a box of zero
	// thickness.
	if ((Min.X > Other.Max.X) || (Other.Min.X > Max.X))
	{
		return false;
	}
	if ((Min.Y > Other.Max.Y) || (Other.Min.Y > Max.Y))
	{
		return false;
	}
	if ((Min.Z > Other.Max.Z) || (Other.Min.Z > Max.Z))
	{
		return false;
	}
	return true;
}

bool FBox::IntersectXY(const FBox& Other) const
{
	if ((Min.X > Other.Max.X) || (Other.Min.X > Max.X))
	{
		return false;
	}
	if ((Min.Y > Other.Max.Y) || (Other.Min.Y > Max.Y))
	{
		return false;
	}
	return true;
}

FBox FBox::Overlap(const FBox& Other) const
{
	if (!Intersect(Other))
	{
		return FBox(ForceInit);
	}
	return FBox(Min.ComponentMax(Other.Min), Max.ComponentMin(Other.Max));
}

FBox FBox::InverseTransformBy(const FTransform& M) const
{
	FVector Vertices[8];
	GetVertices(Vertices);

	// A rotated box is no longer axis-aligned, so the result is the box that encloses all eight
	// moved corners.
	FBox NewBox(ForceInit);
	for (const FVector& Vertex : Vertices)
	{
		NewBox += M.InverseTransformPosition(Vertex);
	}
	return NewBox;
}

FBox FBox::TransformBy(const FMatrix& M) const
{
	// Without this, an unset box would come out as a valid one at the matrix's translation.
	if (!IsValid)
	{
		return FBox(ForceInit);
	}

	// Centre and half-extent: the same box as the eight transformed corners would give, for affine matrices.
	const FVector Origin = (Max + Min) * 0.5;
	const FVector Extent = (Max - Min) * 0.5;

	// Points are row vectors here, so the translation sits in row 3.
	FVector NewOrigin(M.M[3][0], M.M[3][1], M.M[3][2]);
	FVector NewExtent(0, 0, 0);
	for (int32 Row = 0; Row < 3; ++Row)
	{
		const FVector Axis(M.M[Row][0], M.M[Row][1], M.M[Row][2]);
		NewOrigin += Axis * Origin[Row];
		// Absolute values keep the extent positive under rotation. A quarter turn about Z takes
		// extent (1, 2, 3) to (2, 1, 3); without them, a negative component would swap Min and Max
		// on that axis.
		NewExtent += (Axis * Extent[Row]).GetAbs();
	}
	return FBox(NewOrigin - NewExtent, NewOrigin + NewExtent);
}

FBox FBox::TransformBy(const FTransform& M) const
{
	return TransformBy(M.ToMatrixWithScale());
}

FBox FBox::TransformProjectBy(const FMatrix& ProjM) const
{
	FVector Vertices[8];
	GetVertices(Vertices);

	FBox NewBox(ForceInit);
	for (const FVector& Vertex : Vertices)
	{
		const FVector4 ProjectedVertex = ProjM.TransformPosition(Vertex);
		// The divide by W differs per corner, so the centre and half-extent shortcut of
		// TransformBy does not work for projections. Each corner needs a non-zero W.
		NewBox += FVector(ProjectedVertex) / ProjectedVertex.W;
	}
	return NewBox;
}

void FBox::GetVertices(FVector* Vertices) const
{
	// The caller supplies room for eight vectors, one for each combination of Min and Max
	// components.
	Vertices[0] = FVector(Min);
	Vertices[1] = FVector(Min.X, Min.Y, Max.Z);
	Vertices[2] = FVector(Min.X, Max.Y, Min.Z);
	Vertices[3] = FVector(Max.X, Min.Y, Min.Z);
	Vertices[4] = FVector(Max.X, Max.Y, Min.Z);
	Vertices[5] = FVector(Max.X, Min.Y, Max.Z);
	Vertices[6] = FVector(Min.X, Max.Y, Max.Z);
	Vertices[7] = FVector(Max);
}

FBox2D::FBox2D(const FVector2D* Points, int32 Count)
	: Min(0, 0), Max(0, 0), bIsValid(false)
{
	for (int32 Index = 0; Points && Index < Count; ++Index)
	{
		*this += Points[Index];
	}
}

FBox2D& FBox2D::operator+=(const FVector2D& Other)
{
	if (bIsValid)
	{
		Min = FVector2D::Min(Min, Other);
		Max = FVector2D::Max(Max, Other);
	}
	else
	{
		// As in FBox, the first point replaces the zeros so that the origin is not included.
		Min = Max = Other;
		bIsValid = true;
	}
	return *this;
}

FBox2D& FBox2D::operator+=(const FBox2D& Other)
{
	if (bIsValid && Other.bIsValid)
	{
		Min = FVector2D::Min(Min, Other.Min);
		Max = FVector2D::Max(Max, Other.Max);
	}
	else if (Other.bIsValid)
	{
		*this = Other;
	}
	return *this;
}

double FBox2D::ComputeSquaredDistanceToPoint(const FVector2D& Point) const
{
	double DistSquared = 0.0;
	for (int32 Axis = 0; Axis < 2; ++Axis)
	{
		if (Point[Axis] < Min[Axis])
		{
			DistSquared += FMath::Square(Point[Axis] - Min[Axis]);
		}
		else if (Point[Axis] > Max[Axis])
		{
			DistSquared += FMath::Square(Point[Axis] - Max[Axis]);
		}
	}
	return DistSquared;
}

FVector2D FBox2D::GetClosestPointTo(const FVector2D& Point) const
{
	return FVector2D(FMath::Clamp(Point.X, Min.X, Max.X), FMath::Clamp(Point.Y, Min.Y, Max.Y));
}

bool FBox2D::Intersect(const FBox2D& Other) const
{
	// Edges that only touch count as intersecting here too.
	if ((Min.X > Other.Max.X) || (Other.Min.X > Max.X))
	{
		return false;
	}
	if ((Min.Y > Other.Max.Y) || (Other.Min.Y > Max.Y))
	{
		return false;
	}
	return true;
}

FBox2D FBox2D::Overlap(const FBox2D& Other) const
{
	if (!Intersect(Other))
	{
		return FBox2D(ForceInit);
	}
	return FBox2D(FVector2D::Max(Min, Other.Min), FVector2D::Min(Max, Other.Max));
}

FSphere::FSphere(const FVector* Pts, int32 Count)
	: Center(0, 0, 0), W(0)
{
	if (Pts && Count > 0)
	{
		const FBox Box(Pts, Count);
		// The centre of the points' bounding box, which is simple to find but does not always give
		// the smallest enclosing sphere.
		Center = (Box.Min + Box.Max) / 2;
		W = 0;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// W holds a squared distance until the root is taken after the loop. Points at 0 and
			// 10 on X give centre 5 and radius 5 * 1.001 = 5.005.
			const double Dist = FVector::DistSquared(Pts[Index], Center);
			if (Dist > W)
			{
				W = Dist;
			}
		}
		// A little slack so points on the surface test as inside.
		W = FMath::Sqrt(W) * 1.001;
	}
}

bool FSphere::IsInside(const FSphere& Other, double Tolerance) const
{
	// Tests whether this sphere lies within Other. The check must precede the squaring below,
	// which would hide a negative difference: radii 5 and 2 give -3, whose square 9 would pass for
	// close centres.
	if (W > Other.W + Tolerance)
	{
		return false;
	}
	return (Center - Other.Center).SizeSquared() <= FMath::Square(Other.W + Tolerance - W);
}

bool FSphere::IsInside(const FVector& In, double Tolerance) const
{
	return (Center - In).SizeSquared() <= FMath::Square(W + Tolerance);
}

bool FSphere::Intersects(const FSphere& Other, double Tolerance) const
{
	// Clamping at zero stops a large negative tolerance from turning positive when squared.
	return (Center - Other.Center).SizeSquared() <= FMath::Square(FMath::Max(0.0, Other.W + W + Tolerance));
}

FSphere FSphere::TransformBy(const FMatrix& M) const
{
	FSphere Result;
	Result.Center = FVector(M.TransformPosition(Center));

	const FVector XAxis(M.M[0][0], M.M[0][1], M.M[0][2]);
	const FVector YAxis(M.M[1][0], M.M[1][1], M.M[1][2]);
	const FVector ZAxis(M.M[2][0], M.M[2][1], M.M[2][2]);
	// The longest axis sets the radius, so the sphere still covers a shape scaled unevenly: scale
	// (1, 2, 3) turns radius 2 into 6. Comparing squared lengths needs only one root.
	Result.W = FMath::Sqrt(FMath::Max(XAxis | XAxis, FMath::Max(YAxis | YAxis, ZAxis | ZAxis))) * W;
	return Result;
}

FSphere FSphere::TransformBy(const FTransform& M) const
{
	FSphere Result;
	Result.Center = M.TransformPosition(Center);
	Result.W = M.GetMaximumAxisScale() * W;
	return Result;
}

double FSphere::GetVolume() const
{
	return (4.0 / 3.0) * UE_DOUBLE_PI * (W * W * W);
}

FSphere& FSphere::operator+=(const FSphere& Other)
{
	// A zero radius means "empty" here, so the old centre is dropped and not enclosed.
	if (W == 0.0)
	{
		*this = Other;
	}
	else if (IsInside(Other))
	{
		*this = Other;
	}
	else if (Other.IsInside(*this))
	{
		// Already encloses Other.
	}
	else
	{
		const FVector DirToOther = Other.Center - Center;
		FVector UnitDirToOther = DirToOther;
		// Equal centres do not get this far, since one sphere would then lie inside the other, so
		// there is a direction to normalize.
		UnitDirToOther.Normalize();

		// Centres 0 and 10 on X with radii 2 and 3 give (10 + 3 + 2) / 2 = 7.5. The ends are 13
		// and -2, so the new centre is 5.5.
		const double NewRadius = (DirToOther.Size() + Other.W + W) * 0.5;

		// The new sphere spans from the far side of this one to the far side of Other.
		const FVector End1 = Other.Center + UnitDirToOther * Other.W;
		const FVector End2 = Center - UnitDirToOther * W;
		// Center and W change only after both ends are computed, because the ends depend on the
		// old values.
		Center = (End1 + End2) * 0.5;
		W = NewRadius;
	}
	return *this;
}
