/*
 * Generates extruded polygons, boxes, straight and curved stairs and swept profiles, and appends
 * them to a dynamic mesh. Each generator checks its input, fills a local triangle soup and hands
 * it to AppendSoup, which orients, transforms and merges it. The target mesh is touched only in
 * that last step, so a refused input returns false and leaves it unchanged. Outlines pass through
 * CleanPolygon first, because the winding of walls and caps depends on its counter-clockwise
 * order. Boxes reuse the extrusion, and both kinds of stairs share one builder that differs only
 * in how points are mapped.
 */
#include "GeometryScript/MeshPrimitiveFunctions.h"

#include "CompGeom/PolygonTriangulation.h"
#include "DynamicMesh/MeshTriangleSoup.h"
#include "DynamicMeshEditor.h"
#include "FrameTypes.h"

namespace UE::GeometryScript
{
using namespace UE::Geometry;

namespace
{
// Steps (of stairs or of an extrusion's height) beyond this are refused or clamped.
constexpr int32 MaxGeneratedSteps = 1000;

FVector3f ToFloat(const FVector3d& V)
{
	return FVector3f((float)V.X, (float)V.Y, (float)V.Z);
}

FVector2f ToFloat(const FVector2d& V)
{
	return FVector2f((float)V.X, (float)V.Y);
}

// Group ids within a generated part: per face, per quad or one for all.
struct FGroupCounter
{
	// A counter belongs to one generated part, so ids restart at 0 for each shape.
	EGeometryScriptPrimitivePolygroupMode Mode;
	int32 Next = 0;

	// In PerQuad mode this uses up an id too, so ids can have gaps: a one-step box gives its walls
	// quad ids 1, 3, 5 and 7, and its caps 8 and 9. One group per face gives 0 to 3 for the walls,
	// then 4 and 5.
	int32 NewFace()
	{
		if (Mode == EGeometryScriptPrimitivePolygroupMode::SingleGroup)
		{
			return 0;
		}
		return Next++;
	}
	// A quad of the current face: its own group only per quad.
	int32 Quad(int32 FaceGroup)
	{
		return Mode == EGeometryScriptPrimitivePolygroupMode::PerQuad ? Next++ : FaceGroup;
	}
};

// Builders call this before adding triangles, since AddFlatTriangle writes to UV layer 0 and
// normal layer 0.
void StartSoup(FMeshTriangleSoup& Soup)
{
	Soup.SetLayout(true, 1, 1, true, true);
}

// A flat triangle with per-face normal and the given corner UVs.
void AddFlatTriangle(FMeshTriangleSoup& Soup, const FIndex3i& Tri, int32 Group, int32 MaterialID, const FVector2f& UVA, const FVector2f& UVB,
					 const FVector2f& UVC)
{
	const FVector3d& A = Soup.Positions[Tri.A];
	const FVector3d& B = Soup.Positions[Tri.B];
	const FVector3d& C = Soup.Positions[Tri.C];
	// The cross product makes the normal follow the winding: corners that run counter-clockwise
	// seen from outside give an outward normal. Callers therefore choose the facing purely by
	// corner order.
	const FVector3f Normal = ToFloat(((B - A) ^ (C - A)).GetSafeNormal(0.0, FVector3d(0, 0, 1)));
	const int32 New = Soup.AppendTriangle(Tri, Group, MaterialID);
	Soup.SetUVs(0, New, UVA, UVB, UVC);
	Soup.SetNormals(0, New, Normal, Normal, Normal);
}

// Places the generated part and appends it to the mesh.
bool AppendSoup(FDynamicMesh3& Mesh, FMeshTriangleSoup& Soup, const FGeometryScriptPrimitiveOptions& Options, const FTransform& Transform)
{
	// An empty soup is reported as failure before the mesh gains any attributes or groups.
	if (Soup.TriangleCount() == 0)
	{
		return false;
	}
	if (Options.bFlipOrientation)
	{
		// Corner normals are stored explicitly, three in a row per triangle, so they are negated
		// along with the winding; otherwise shading and facing would disagree.
		for (int32 Triangle = 0; Triangle < Soup.TriangleCount(); ++Triangle)
		{
			Soup.FlipTriangle(Triangle);
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				Soup.Normals[0][3 * Triangle + Corner] = -Soup.Normals[0][3 * Triangle + Corner];
			}
		}
	}
	// The part is built as a separate mesh so that the transform moves only the new geometry and
	// not what the target already holds.
	FDynamicMesh3 Part;
	Soup.ToMesh(Part);
	MeshTransforms::ApplyTransform(Part, Transform, true);
	// Attributes must exist before Attributes() is dereferenced on the next step. Material ids and
	// triangle groups are enabled ahead of the append so the target has somewhere to keep those of
	// the part.
	if (!Mesh.HasAttributes())
	{
		Mesh.EnableAttributes();
	}
	Mesh.Attributes()->EnableMaterialID();
	if (!Mesh.HasTriangleGroups())
	{
		Mesh.EnableTriangleGroups();
	}
	FDynamicMeshEditor(&Mesh).AppendMesh(&Part);
	return true;
}

// Prism of a counter-clockwise polygon from Z0 to Z0 + Height, in Steps segments, with or without caps.
void BuildPrism(FMeshTriangleSoup& Soup, const TArray<FVector2d>& Polygon, const TArray<FIndex3i>& CapTriangles, double Z0, double Height, int32 Steps,
				bool bCapped, const FGeometryScriptPrimitiveOptions& Options, FGroupCounter& Groups)
{
	// Steps must be at least 1, because it is a divisor below, and CapTriangles must index Polygon
	// and wind counter-clockwise. CapTriangles is read only when bCapped is set.
	const int32 N = Polygon.Num();
	TArray<TArray<int32>> Rings;
	// Steps segments need Steps + 1 rings. With Z0 = 0, Height = 100 and Steps = 4 the rings lie
	// at 0, 25, 50, 75 and 100; the product is formed in double, so nothing is lost to integer
	// division.
	for (int32 Ring = 0; Ring <= Steps; ++Ring)
	{
		TArray<int32>& Indices = Rings.AddDefaulted_GetRef();
		const double Z = Z0 + Height * Ring / Steps;
		for (const FVector2d& Point : Polygon)
		{
			Indices.Add(Soup.AppendVertex(FVector3d(Point.X, Point.Y, Z)));
		}
	}
	double Perimeter = 0;
	TArray<double> Distance;
	// Distance[i] is the length walked before vertex i, while Perimeter also ends up including the
	// closing edge. A 100 by 50 rectangle gives 0, 100, 150 and 250, with a perimeter of 300.
	for (int32 Index = 0; Index < N; ++Index)
	{
		Distance.Add(Perimeter);
		Perimeter += FVector2d::Distance(Polygon[Index], Polygon[(Index + 1) % N]);
	}
	FBox2D Bounds(ForceInit);
	for (const FVector2d& Point : Polygon)
	{
		Bounds += Point;
	}
	const FVector2d Size = Bounds.Max - Bounds.Min;
	const bool bFill = Options.UVMode == EGeometryScriptPrimitiveUVMode::ScaleToFill;
	// Filling stretches U over the perimeter and V over the height independently. Otherwise both
	// share the larger length, which keeps proportions: perimeter 300 and height 100 let V reach
	// only a third.
	const double SideU = bFill ? Perimeter : FMath::Max(Perimeter, Height);
	const double SideV = bFill ? Height : FMath::Max(Perimeter, Height);
	const double CapMax = FMath::Max(Size.X, Size.Y);
	const FVector2d CapScale = bFill ? Size : FVector2d(CapMax, CapMax);
	auto SafeDivide = [](double Value, double By)
	{ return By > 1e-12 ? Value / By : 0.0; };

	for (int32 Index = 0; Index < N; ++Index)
	{
		const int32 Next = (Index + 1) % N;
		const int32 FaceGroup = Groups.NewFace();
		const float U0 = (float)SafeDivide(Distance[Index], SideU);
		// The end is the start plus the edge length, not Distance[Next], which would fall back to
		// 0 on the last wall. In the 300 perimeter example that wall runs from 250 / 300 to 1 when
		// filling.
		const float U1 = (float)SafeDivide(Distance[Index] + FVector2d::Distance(Polygon[Index], Polygon[Next]), SideU);
		for (int32 Ring = 0; Ring < Steps; ++Ring)
		{
			const int32 Group = Groups.Quad(FaceGroup);
			const float V0 = (float)SafeDivide(Height * Ring / Steps, SideV);
			const float V1 = (float)SafeDivide(Height * (Ring + 1) / Steps, SideV);
			// A and B lie on the lower ring, C and D above them. With a counter-clockwise polygon,
			// the order A, B, C turns the wall outwards. Neighbouring walls share vertices but
			// stay hard-edged, as normals are set per corner.
			const int32 A = Rings[Ring][Index], B = Rings[Ring][Next], C = Rings[Ring + 1][Next], D = Rings[Ring + 1][Index];
			AddFlatTriangle(Soup, FIndex3i(A, B, C), Group, Options.MaterialID, FVector2f(U0, V0), FVector2f(U1, V0), FVector2f(U1, V1));
			AddFlatTriangle(Soup, FIndex3i(A, C, D), Group, Options.MaterialID, FVector2f(U0, V0), FVector2f(U1, V1), FVector2f(U0, V1));
		}
	}
	if (!bCapped)
	{
		return;
	}
	auto CapUV = [&](int32 Index)
	{
		return FVector2f((float)SafeDivide(Polygon[Index].X - Bounds.Min.X, CapScale.X), (float)SafeDivide(Polygon[Index].Y - Bounds.Min.Y, CapScale.Y));
	};
	const int32 TopGroup = Groups.NewFace();
	for (const FIndex3i& Tri : CapTriangles)
	{
		AddFlatTriangle(Soup, FIndex3i(Rings[Steps][Tri.A], Rings[Steps][Tri.B], Rings[Steps][Tri.C]), TopGroup, Options.MaterialID, CapUV(Tri.A),
						CapUV(Tri.B), CapUV(Tri.C));
	}
	const int32 BottomGroup = Groups.NewFace();
	for (const FIndex3i& Tri : CapTriangles)
	{
		// Swapping B and C turns the bottom cap downwards; the UVs are swapped the same way so
		// each stays with its vertex.
		AddFlatTriangle(Soup, FIndex3i(Rings[0][Tri.A], Rings[0][Tri.C], Rings[0][Tri.B]), BottomGroup, Options.MaterialID, CapUV(Tri.A),
						CapUV(Tri.C), CapUV(Tri.B));
	}
}

// The polygon without repeated points and collinear runs, counter-clockwise; false when it has no area.
bool CleanPolygon(const TArray<FVector2D>& Input, TArray<FVector2d>& Out)
{
	FPolygon2d Polygon;
	for (const FVector2D& Point : Input)
	{
		// Non-finite points have to be caught here, because a NaN area would compare false against
		// the limit below and slip through.
		if (!std::isfinite(Point.X) || !std::isfinite(Point.Y))
		{
			return false;
		}
		Polygon.AppendVertex(Point);
	}
	Polygon.RemoveDuplicateVertices(1e-6);
	if (Polygon.VertexCount() < 3 || Polygon.Area() < 1e-10)
	{
		return false;
	}
	// Out always receives counter-clockwise points: (0,0), (0,1), (1,1), (1,0) is clockwise and
	// gets reversed. Out is not written on failure.
	if (Polygon.IsClockwise())
	{
		Polygon.Reverse();
	}
	Out = Polygon.GetVertices();
	return true;
}
} // namespace

bool AppendSimpleExtrudePolygon(FDynamicMesh3& Mesh, const FGeometryScriptPrimitiveOptions& Options, const FTransform& Transform,
								const TArray<FVector2D>& PolygonVertices, double Height, int32 HeightSteps, bool bCapped, EGeometryScriptPrimitiveOriginMode Origin)
{
	TArray<FVector2d> Polygon;
	if (!CleanPolygon(PolygonVertices, Polygon) || !std::isfinite(Height) || FMath::Abs(Height) < 1e-9)
	{
		return false;
	}
	TArray<FIndex3i> CapTriangles;
	// Triangulation is attempted only for capped prisms, so an outline that cannot be triangulated
	// is still accepted as an open tube.
	if (bCapped && !PolygonTriangulation::TriangulateSimplePolygon(Polygon, CapTriangles))
	{
		return false;
	}
	FMeshTriangleSoup Soup;
	StartSoup(Soup);
	FGroupCounter Groups{Options.PolygroupMode};
	// For a height of 100, Base spans 0 to 100 and any other origin mode spans -50 to 50.
	const double Z0 = Origin == EGeometryScriptPrimitiveOriginMode::Base ? 0.0 : -Height * 0.5;
	// Step counts out of range are adjusted here rather than refused: 0 becomes 1 and 5000 becomes
	// 1000.
	BuildPrism(Soup, Polygon, CapTriangles, Z0, Height, FMath::Clamp(HeightSteps, 1, MaxGeneratedSteps), bCapped, Options, Groups);
	if (Height < 0)
	{
		// A negative height turns the prism inside out; flip it back so it faces outwards.
		for (int32 Triangle = 0; Triangle < Soup.TriangleCount(); ++Triangle)
		{
			Soup.FlipTriangle(Triangle);
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				Soup.Normals[0][3 * Triangle + Corner] = -Soup.Normals[0][3 * Triangle + Corner];
			}
		}
	}
	// Options.bFlipOrientation is applied in here, after the correction for negative height, so it
	// means the same for either sign.
	return AppendSoup(Mesh, Soup, Options, Transform);
}

bool AppendBox(FDynamicMesh3& Mesh, const FGeometryScriptPrimitiveOptions& Options, const FTransform& Transform, double DimensionX, double DimensionY,
			   double DimensionZ, int32 StepsX, int32 StepsY, int32 StepsZ, EGeometryScriptPrimitiveOriginMode Origin)
{
	// Negative dimensions are taken by size. A zero X or Y leaves a rectangle without area and a
	// zero Z leaves no height, so the extrusion refuses both.
	const double X = FMath::Abs(DimensionX) * 0.5;
	const double Y = FMath::Abs(DimensionY) * 0.5;
	const TArray<FVector2D> Rectangle = {FVector2D(-X, -Y), FVector2D(X, -Y), FVector2D(X, Y), FVector2D(-X, Y)};
	return AppendSimpleExtrudePolygon(Mesh, Options, Transform, Rectangle, FMath::Abs(DimensionZ), FMath::Max(1, StepsZ), true, Origin);
}

namespace
{
// Side profile of a flight in the XZ plane (counter-clockwise, X along the run), with a vertex at every step
// boundary on both the top and the bottom so that each step column can be triangulated on its own.
struct FStairProfile
{
	TArray<FVector2d> Points;
	TArray<double> Bottoms;
	TArray<double> Tops;
};

FStairProfile MakeStairProfile(double StepHeight, double StepDepth, int32 NumSteps, bool bFloating)
{
	FStairProfile Profile;
	for (int32 Step = 0; Step < NumSteps; ++Step)
	{
		// A floating column starts one step below the previous tread, so neighbouring columns
		// overlap by a full step height instead of touching along a line. With height 20 and four
		// steps the bottoms are 0, 0, 20, 40 and the tops 20, 40, 60, 80.
		Profile.Bottoms.Add(bFloating ? FMath::Max(0, Step - 1) * StepHeight : 0.0);
		Profile.Tops.Add((Step + 1) * StepHeight);
	}
	auto Add = [&Profile](double X, double Z)
	{
		const FVector2d Point(X, Z);
		// Where neighbouring columns have equal bottoms, the end of one is the start of the next
		// and is stored once. Two solid steps of height 20 and depth 30 thus give seven points:
		// (0,0), (30,0), (60,0), (60,40), (30,40), (30,20), (0,20).
		if (Profile.Points.Num() == 0 || FVector2d::Distance(Profile.Points.Last(), Point) > 1e-9)
		{
			Profile.Points.Add(Point);
		}
	};
	for (int32 Step = 0; Step < NumSteps; ++Step)
	{
		Add(Step * StepDepth, Profile.Bottoms[Step]);
		Add((Step + 1) * StepDepth, Profile.Bottoms[Step]);
	}
	// The top is walked backwards after the bottom was walked forwards, which closes the outline
	// counter-clockwise.
	for (int32 Step = NumSteps - 1; Step >= 0; --Step)
	{
		Add((Step + 1) * StepDepth, Profile.Tops[Step]);
		Add(Step * StepDepth, Profile.Tops[Step]);
	}
	if (Profile.Points.Num() > 1 && FVector2d::Distance(Profile.Points.Last(), Profile.Points[0]) <= 1e-9)
	{
		Profile.Points.Pop();
	}
	return Profile;
}

// A flight as a closed mesh: profile at Y = 0 and Y = Width, joined by one quad per profile edge. Map places each
// (x, y, z) of the straight flight.
bool BuildStairs(FMeshTriangleSoup& Soup, double StepWidth, double StepHeight, double StepDepth, int32 NumSteps, bool bFloating,
				 const FGeometryScriptPrimitiveOptions& Options, TFunctionRef<FVector3d(const FVector3d&)> Map)
{
	// Parameters come from saved projects: refuse what cannot be a flight instead of building something huge.
	const bool bFinite = std::isfinite(StepWidth) && std::isfinite(StepHeight) && std::isfinite(StepDepth);
	if (!bFinite || NumSteps < 1 || NumSteps > MaxGeneratedSteps || StepWidth <= 0 || StepHeight <= 0 || StepDepth <= 0)
	{
		return false;
	}
	const FStairProfile Profile = MakeStairProfile(StepHeight, StepDepth, NumSteps, bFloating);
	const int32 N = Profile.Points.Num();
	TArray<int32> Near;
	TArray<int32> Far;
	for (const FVector2d& Point : Profile.Points)
	{
		// Near and Far are filled in step, so one profile index addresses the matching vertex on
		// both sides. Only positions go through Map; triangulation and UVs use the straight
		// profile.
		Near.Add(Soup.AppendVertex(Map(FVector3d(Point.X, 0, Point.Y))));
		Far.Add(Soup.AppendVertex(Map(FVector3d(Point.X, StepWidth, Point.Y))));
	}
	FGroupCounter Groups{Options.PolygroupMode};
	const double TotalX = NumSteps * StepDepth;
	const double TotalZ = Profile.Tops.Last();
	auto SideUV = [&](const FVector2d& Point)
	{ return FVector2f((float)(Point.X / TotalX), (float)(1.0 - Point.Y / TotalZ)); };

	// The two sides, one column per step, zipping the column's left and right edges from the bottom up.
	const int32 NearGroup = Groups.NewFace();
	const int32 FarGroup = Groups.NewFace();
	for (int32 Step = 0; Step < NumSteps; ++Step)
	{
		const double X0 = Step * StepDepth;
		const double X1 = (Step + 1) * StepDepth;
		TArray<int32> Left;
		TArray<int32> Right;
		for (int32 Index = 0; Index < N; ++Index)
		{
			const FVector2d& P = Profile.Points[Index];
			// Points at the column's X but outside its height range belong to a neighbour. In the
			// seven-point example, (30,40) is skipped for the first column, whose top is 20.
			if (P.Y < Profile.Bottoms[Step] - 1e-9 || P.Y > Profile.Tops[Step] + 1e-9)
			{
				continue;
			}
			if (FMath::Abs(P.X - X0) < 1e-9)
			{
				Left.Add(Index);
			}
			else if (FMath::Abs(P.X - X1) < 1e-9)
			{
				Right.Add(Index);
			}
		}
		auto ByHeight = [&Profile](int32 L, int32 R)
		{ return Profile.Points[L].Y < Profile.Points[R].Y; };
		Left.Sort(ByHeight);
		Right.Sort(ByHeight);
		int32 L = 0;
		int32 R = 0;
		while (L + 1 < Left.Num() || R + 1 < Right.Num())
		{
			// Advances the side whose next point is lower, the right one on a tie, until both
			// edges are used up. The second column of that example has left heights 0, 20, 40 and
			// right heights 0, 40, giving three triangles. Keeping the point at 20 avoids a crack
			// against the first riser.
			const bool bAdvanceRight = L + 1 >= Left.Num() || (R + 1 < Right.Num() && Profile.Points[Right[R + 1]].Y <= Profile.Points[Left[L + 1]].Y);
			FIndex3i Tri;
			if (bAdvanceRight)
			{
				Tri = FIndex3i(Left[L], Right[R], Right[R + 1]);
				++R;
			}
			else
			{
				Tri = FIndex3i(Left[L], Right[R], Left[L + 1]);
				++L;
			}
			// Counter-clockwise in XZ faces -Y: the near side.
			AddFlatTriangle(Soup, FIndex3i(Near[Tri.A], Near[Tri.B], Near[Tri.C]), Groups.Quad(NearGroup), Options.MaterialID,
							SideUV(Profile.Points[Tri.A]), SideUV(Profile.Points[Tri.B]), SideUV(Profile.Points[Tri.C]));
			// The far side uses the same triangle with two corners swapped, so it faces +Y.
			AddFlatTriangle(Soup, FIndex3i(Far[Tri.A], Far[Tri.C], Far[Tri.B]), Groups.Quad(FarGroup), Options.MaterialID,
							SideUV(Profile.Points[Tri.A]), SideUV(Profile.Points[Tri.C]), SideUV(Profile.Points[Tri.B]));
		}
	}
	for (int32 Index = 0; Index < N; ++Index)
	{
		const int32 Next = (Index + 1) % N;
		const int32 Group = Groups.NewFace();
		// V is measured in step widths, so the texture keeps its proportions: an edge of 30 on a
		// flight 120 wide covers 0.25.
		const float Length = (float)(FVector2d::Distance(Profile.Points[Index], Profile.Points[Next]) / FMath::Max(StepWidth, 1e-9));
		AddFlatTriangle(Soup, FIndex3i(Near[Index], Far[Next], Near[Next]), Group, Options.MaterialID, FVector2f(0, 0), FVector2f(1, Length),
						FVector2f(0, Length));
		AddFlatTriangle(Soup, FIndex3i(Near[Index], Far[Index], Far[Next]), Group, Options.MaterialID, FVector2f(0, 0), FVector2f(1, 0),
						FVector2f(1, Length));
	}
	return true;
}
} // namespace

bool AppendLinearStairs(FDynamicMesh3& Mesh, const FGeometryScriptPrimitiveOptions& Options, const FTransform& Transform, double StepWidth,
						double StepHeight, double StepDepth, int32 NumSteps, bool bFloating)
{
	FMeshTriangleSoup Soup;
	StartSoup(Soup);
	if (!BuildStairs(Soup, StepWidth, StepHeight, StepDepth, NumSteps, bFloating, Options, [](const FVector3d& P)
					 { return P; }))
	{
		return false;
	}
	return AppendSoup(Mesh, Soup, Options, Transform);
}

bool AppendCurvedStairs(FDynamicMesh3& Mesh, const FGeometryScriptPrimitiveOptions& Options, const FTransform& Transform, double StepWidth,
						double StepHeight, double InnerRadius, double CurveAngle, int32 NumSteps, bool bFloating)
{
	// The sign of CurveAngle sets the turning direction, so only its size is limited; a full 360
	// degrees is allowed.
	if (!std::isfinite(InnerRadius) || !std::isfinite(CurveAngle) || InnerRadius < 0 || FMath::Abs(CurveAngle) < 1e-6 || FMath::Abs(CurveAngle) > 360.0 || NumSteps < 1)
	{
		return false;
	}
	FMeshTriangleSoup Soup;
	StartSoup(Soup);
	// The straight flight with unit run per step; X becomes the angle, and Y runs from the outer edge inwards so the
	// bend keeps the faces' orientation.
	const double AngleRad = FMath::DegreesToRadians(FMath::Abs(CurveAngle));
	const double Sign = CurveAngle >= 0 ? 1.0 : -1.0;
	auto Map = [&](const FVector3d& P)
	{
		// Each step is one unit deep, so P.X runs from 0 to NumSteps. For 90 degrees over 6 steps,
		// P.X = 2 lands at 30 degrees.
		const double Angle = Sign * P.X / NumSteps * AngleRad;
		// Reversing the turn alone would mirror the flight and turn its faces inwards, so the
		// width direction reverses too. With inner radius 100 and width 50, P.Y = 0 lies at 150
		// for a positive angle and at 100 for a negative one.
		const double Radius = Sign > 0 ? InnerRadius + StepWidth - P.Y : InnerRadius + P.Y;
		return FVector3d(Radius * FMath::Cos(Angle), Radius * FMath::Sin(Angle), P.Z);
	};
	if (!BuildStairs(Soup, StepWidth, StepHeight, 1.0, NumSteps, bFloating, Options, Map))
	{
		return false;
	}
	return AppendSoup(Mesh, Soup, Options, Transform);
}
} // namespace UE::GeometryScript

namespace UE::GeometryScript
{
bool AppendSweepPolygon(FDynamicMesh3& Mesh, const FGeometryScriptPrimitiveOptions& Options, const FTransform& Transform,
						const TArray<FVector2D>& PolygonVertices, const TArray<FTransform>& SweepPath, bool bLoop, bool bCapped, double StartScale, double EndScale,
						double RotationAngleDeg, double MiterLimit)
{
	TArray<FVector2d> Profile;
	if (!CleanPolygon(PolygonVertices, Profile))
	{
		return false;
	}
	TArray<FVector3d> Path;
	for (const FTransform& Point : SweepPath)
	{
		const FVector3d Location = Point.GetLocation();
		if (!std::isfinite(Location.X) || !std::isfinite(Location.Y) || !std::isfinite(Location.Z))
		{
			return false;
		}
		// Dropping repeated locations guarantees every remaining segment a length, which the
		// directions below need.
		if (Path.Num() == 0 || FVector3d::Distance(Path.Last(), Location) > 1e-6)
		{
			Path.Add(Location);
		}
	}
	// A loop closes by wrapping from the last point to the first, so a repeated start point would
	// add an empty segment.
	if (bLoop && Path.Num() > 2 && FVector3d::Distance(Path.Last(), Path[0]) <= 1e-6)
	{
		Path.Pop();
	}
	const int32 M = Path.Num();
	if (M < 2 || (bLoop && M < 3) || !std::isfinite(StartScale) || !std::isfinite(EndScale) || !std::isfinite(RotationAngleDeg) || !std::isfinite(MiterLimit))
	{
		return false;
	}
	TArray<FIndex3i> CapTriangles;
	const bool bMakeCaps = bCapped && !bLoop;
	if (bMakeCaps && !PolygonTriangulation::TriangulateSimplePolygon(Profile, CapTriangles))
	{
		return false;
	}

	// Adding M before the modulo lets callers pass -1 or M: on a loop they wrap to the last and
	// first points.
	auto Direction = [&](int32 From, int32 To)
	{ return (Path[(To + M) % M] - Path[(From + M) % M]).GetSafeNormal(0.0, FVector3d(1, 0, 0)); };
	TArray<FVector3d> Tangents;
	TArray<FVector3d> Incoming;
	TArray<FVector3d> Outgoing;
	for (int32 K = 0; K < M; ++K)
	{
		const bool bHasIn = bLoop || K > 0;
		const bool bHasOut = bLoop || K < M - 1;
		// The ends of an open path have one segment, used for both directions, so the end rings
		// stand square to it.
		const FVector3d In = bHasIn ? Direction(K - 1, K) : Direction(K, K + 1);
		const FVector3d Out = bHasOut ? Direction(K, K + 1) : In;
		Incoming.Add(In);
		Outgoing.Add(Out);
		// The tangent bisects the corner. If the path doubles straight back, the sum vanishes and
		// the incoming direction is used.
		Tangents.Add((In + Out).GetSafeNormal(1e-12, In));
	}

	// Frames by parallel transport, starting from the first transform's rotation turned onto the first tangent.
	TArray<FQuat> Frames;
	const FQuat First = SweepPath[0].GetRotation().GetNormalized();
	// The right-hand rotation applies first: the initial orientation, then the shortest turn onto
	// the tangent. Later path transforms contribute only their locations.
	Frames.Add((FQuat::FindBetweenNormals(First.GetAxisX(), Tangents[0]) * First).GetNormalized());
	for (int32 K = 1; K < M; ++K)
	{
		Frames.Add((FQuat::FindBetweenNormals(Tangents[K - 1], Tangents[K]) * Frames[K - 1]).GetNormalized());
	}

	TArray<double> PathDistance = {0.0};
	for (int32 K = 1; K < M; ++K)
	{
		PathDistance.Add(PathDistance.Last() + FVector3d::Distance(Path[K - 1], Path[K]));
	}
	const double PathLength = PathDistance.Last() + (bLoop ? FVector3d::Distance(Path.Last(), Path[0]) : 0.0);
	const int32 N = Profile.Num();
	double Perimeter = 0;
	TArray<double> ProfileDistance;
	for (int32 J = 0; J < N; ++J)
	{
		ProfileDistance.Add(Perimeter);
		Perimeter += FVector2d::Distance(Profile[J], Profile[(J + 1) % N]);
	}
	// The extra entry lets the last face read J + 1 and end at the full perimeter instead of at 0.
	ProfileDistance.Add(Perimeter);

	FMeshTriangleSoup Soup;
	StartSoup(Soup);
	TArray<TArray<int32>> Rings;
	for (int32 K = 0; K < M; ++K)
	{
		// Scale and twist progress by distance, not by point index. Distances 0, 100, 400 give 0,
		// 0.25 and 1, so scaling from 1 to 2 yields 1, 1.25 and 2.
		const double Alpha = PathLength > 0 ? PathDistance[K] / PathLength : 0.0;
		const double Scale = FMath::Lerp(StartScale, EndScale, Alpha);
		const FQuat Twist(Tangents[K], FMath::DegreesToRadians(RotationAngleDeg * Alpha));
		const FVector3d Y = Twist.RotateVector(Frames[K].GetAxisY());
		const FVector3d Z = Twist.RotateVector(Frames[K].GetAxisZ());
		// Corner: points stretch across the bisecting plane by 1 / cos of half the turn.
		const FVector3d MiterAxis = (Outgoing[K] - Incoming[K]).GetSafeNormal(1e-12, FVector3d(0, 0, 0));
		// Both vectors are unit length, so the dot product is the cosine of half the turn. A right
		// angle gives 0.707 and a stretch of 1.414, unless MiterLimit is lower; limits below 1
		// count as 1.
		const double CosHalf = FMath::Max(1e-6, Incoming[K] | Tangents[K]);
		const double Stretch = FMath::Min(1.0 / CosHalf, FMath::Max(1.0, MiterLimit));
		TArray<int32>& Ring = Rings.AddDefaulted_GetRef();
		for (const FVector2d& Point : Profile)
		{
			FVector3d Offset = (Y * Point.X + Z * Point.Y) * Scale;
			// Only the component along the miter axis grows, from 10 to 14.14 at a right angle. On
			// a straight run the axis is zero and the offset stays as it is.
			Offset += MiterAxis * ((Offset | MiterAxis) * (Stretch - 1.0));
			Ring.Add(Soup.AppendVertex(Path[K] + Offset));
		}
	}

	const bool bFill = Options.UVMode == EGeometryScriptPrimitiveUVMode::ScaleToFill;
	const double UScale = bFill ? Perimeter : FMath::Max(Perimeter, PathLength);
	const double VScale = bFill ? PathLength : FMath::Max(Perimeter, PathLength);
	FGroupCounter Groups{Options.PolygroupMode};
	const int32 Segments = bLoop ? M : M - 1;
	for (int32 J = 0; J < N; ++J)
	{
		const int32 FaceGroup = Groups.NewFace();
		const float U0 = (float)(ProfileDistance[J] / UScale);
		const float U1 = (float)(ProfileDistance[J + 1] / UScale);
		for (int32 K = 0; K < Segments; ++K)
		{
			const int32 K1 = (K + 1) % M;
			const float V0 = (float)(PathDistance[K] / VScale);
			// The closing segment of a loop ends at PathLength, not at the first point's 0. A
			// square path of side 100 runs its last segment from 300 to 400.
			const float V1 = (float)((K + 1 < M ? PathDistance[K + 1] : PathLength) / VScale);
			const int32 Group = Groups.Quad(FaceGroup);
			const int32 P0 = Rings[K][J], Q0 = Rings[K][(J + 1) % N], Q1 = Rings[K1][(J + 1) % N], P1 = Rings[K1][J];
			AddFlatTriangle(Soup, FIndex3i(P0, Q0, Q1), Group, Options.MaterialID, FVector2f(U0, V0), FVector2f(U1, V0), FVector2f(U1, V1));
			AddFlatTriangle(Soup, FIndex3i(P0, Q1, P1), Group, Options.MaterialID, FVector2f(U0, V0), FVector2f(U1, V1), FVector2f(U0, V1));
		}
	}
	if (bMakeCaps)
	{
		FBox2D Bounds(ForceInit);
		for (const FVector2d& Point : Profile)
		{
			Bounds += Point;
		}
		const FVector2d Size = Bounds.Max - Bounds.Min;
		// Caps use one scale for both axes whatever the UV mode, so the profile is not distorted.
		const double CapScale = FMath::Max(1e-9, FMath::Max(Size.X, Size.Y));
		auto CapUV = [&](int32 Index)
		{ return ToFloat((Profile[Index] - Bounds.Min) / CapScale); };
		const int32 StartGroup = Groups.NewFace();
		for (const FIndex3i& Tri : CapTriangles)
		{
			// The swapped corners make the start cap face back along the path, while the end cap
			// keeps the profile's winding and faces forward.
			AddFlatTriangle(Soup, FIndex3i(Rings[0][Tri.A], Rings[0][Tri.C], Rings[0][Tri.B]), StartGroup, Options.MaterialID, CapUV(Tri.A), CapUV(Tri.C),
							CapUV(Tri.B));
		}
		const int32 EndGroup = Groups.NewFace();
		for (const FIndex3i& Tri : CapTriangles)
		{
			AddFlatTriangle(Soup, FIndex3i(Rings[M - 1][Tri.A], Rings[M - 1][Tri.B], Rings[M - 1][Tri.C]), EndGroup, Options.MaterialID, CapUV(Tri.A),
							CapUV(Tri.B), CapUV(Tri.C));
		}
	}
	return AppendSoup(Mesh, Soup, Options, Transform);
}
} // namespace UE::GeometryScript
