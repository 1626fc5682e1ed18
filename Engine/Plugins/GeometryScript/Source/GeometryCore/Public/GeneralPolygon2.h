/*
 * Fixes the winding of an outline and its holes as they are stored, so that area becomes a plain
 * sum and containment is a test of the outline followed by each hole.
 */
#pragma once

#include "CoreMinimal.h"
#include "Polygon2.h"

namespace UE::Geometry
{
// An outer polygon with holes. The outer is kept counter-clockwise and every hole clockwise.
class FGeneralPolygon2d
{
public:
	FGeneralPolygon2d() = default;
	explicit FGeneralPolygon2d(const FPolygon2d& InOuter) { SetOuter(InOuter); }

	void SetOuter(const FPolygon2d& InOuter)
	{
		Outer = InOuter;
		if (Outer.IsClockwise())
		{
			Outer.Reverse();
		}
	}
	const FPolygon2d& GetOuter() const { return Outer; }

	void AddHole(const FPolygon2d& Hole)
	{
		FPolygon2d Added = Hole;
		if (!Added.IsClockwise())
		{
			Added.Reverse();
		}
		Holes.Add(Added);
	}
	const TArray<FPolygon2d>& GetHoles() const { return Holes; }

	double SignedArea() const
	{
		double Area = Outer.SignedArea();
		for (const FPolygon2d& Hole : Holes)
		{
			// Clockwise holes have negative area, so adding subtracts them: a 10 by 10 outer with
			// a 2 by 2 hole gives 100 + -4 = 96.
			Area += Hole.SignedArea();
		}
		return Area;
	}

	bool Contains(const FVector2d& Point) const
	{
		if (!Outer.Contains(Point))
		{
			return false;
		}
		for (const FPolygon2d& Hole : Holes)
		{
			if (Hole.Contains(Point))
			{
				return false;
			}
		}
		return true;
	}

private:
	FPolygon2d Outer;
	TArray<FPolygon2d> Holes;
};
} // namespace UE::Geometry
