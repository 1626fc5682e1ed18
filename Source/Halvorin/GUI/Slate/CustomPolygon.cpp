/*
 * Draws a polygon from its corners and reports pointer and drag hovering over its true outline.
 * Construct and SetVertices feed UpdatePolygonCache, which orders the corners, cuts them into
 * triangles and stores vertices, indices and bounds in local space. OnPaint takes the fill from
 * that cache and the outline from the raw corners, while sizing uses the bounds. The event
 * handlers share one point test and turn its result into enter and leave callbacks through two
 * flags, one for plain moves and one for drags. A change to the corners must be followed by a
 * cache rebuild, or fill and bounds go stale.
 */
#include "GUI/Slate/CustomPolygon.h"

#include "Application/SlateApplicationBase.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "InputCoreTypes.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateRenderer.h"
#include "Styling/WidgetStyle.h"

namespace
{
// Twice the signed area of triangle ABC: positive for a turn the ear cutting treats as convex,
// zero when the three are collinear. For (0,0), (100,0), (100,100) it is 100 * 100 - 0 * 100 =
// 10000.
double Cross(const FVector2D& A, const FVector2D& B, const FVector2D& C)
{
	return (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X);
}

// Inside or on the triangle's edges, for a counter-clockwise triangle.
bool IsInTriangle(const FVector2D& P, const FVector2D& A, const FVector2D& B, const FVector2D& C)
{
	// A point on an edge gives a zero product and counts as inside, so a corner that merely
	// touches a candidate ear also blocks the cut.
	return Cross(A, B, P) >= 0.0 && Cross(B, C, P) >= 0.0 && Cross(C, A, P) >= 0.0;
}
} // namespace

void SCustomPolygon::Construct(const FArguments& InArgs)
{
	Vertices = InArgs._Vertices;
	PolygonColor = InArgs._PolygonColor;
	FillBrush = InArgs._FillBrush;
	FillColor = InArgs._FillColor;
	LineThickness = InArgs._LineThickness;
	bIsClosed = InArgs._bIsClosed;
	OnPolygonMouseMove = InArgs._OnPolygonMouseMove;
	OnPolygonClicked = InArgs._OnPolygonClicked;
	OnPolygonUnhovered = InArgs._OnPolygonUnhovered;
	OnPolygonHovered = InArgs._OnPolygonHovered;
	// Must come after the corners are stored, because the cache is built from Vertices.
	UpdatePolygonCache();
}

void SCustomPolygon::SetVertices(const TArray<FVector2D>& InVertices)
{
	// An exact comparison, so pushing the same corners again costs no triangulation, while the
	// smallest change in a coordinate does.
	if (InVertices == Vertices)
	{
		return;
	}
	Vertices = InVertices;
	UpdatePolygonCache();
	// The desired size follows the bounds of the corners, so a repaint alone would not be enough.
	Invalidate(EInvalidateWidgetReason::LayoutAndVolatility);
}

void SCustomPolygon::SetPolygonColor(const FLinearColor& InColor)
{
	PolygonColor = InColor;
	Invalidate(EInvalidateWidgetReason::Paint);
}

// The colour is written into the vertices in OnPaint and is not cached, so a repaint suffices.
void SCustomPolygon::SetFillColor(const FLinearColor& InColor)
{
	FillColor = InColor;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SCustomPolygon::SetLineThickness(float InThickness)
{
	LineThickness = InThickness;
	Invalidate(EInvalidateWidgetReason::Paint);
}

// Only the last outline segment depends on this; the fill and the hit test join the last corner to
// the first either way.
void SCustomPolygon::SetIsClosed(bool bInIsClosed)
{
	bIsClosed = bInIsClosed;
	Invalidate(EInvalidateWidgetReason::Paint);
}

// Expects corners whose convex turns give a positive Cross, which UpdatePolygonCache arranges.
// Each pass cuts one ear and drops its tip, so n corners end as n - 2 triangles: the square (0,0),
// (100,0), (100,100), (0,100) first loses corner 0 and yields 6 points.
TArray<FVector2D> SCustomPolygon::TriangulateByEarClipping(const TArray<FVector2D>& Polygon)
{
	TArray<FVector2D> Triangles;
	// Holds indices into Polygon, so a corner can be dropped without moving the points that A, B
	// and C refer to.
	TArray<int32> Remaining;
	for (int32 Index = 0; Index < Polygon.Num(); ++Index)
	{
		Remaining.Add(Index);
	}
	while (Remaining.Num() > 3)
	{
		bool bCut = false;
		const int32 Count = Remaining.Num();
		for (int32 Corner = 0; Corner < Count; ++Corner)
		{
			// Adding Count before the modulo keeps the predecessor of corner 0 in range: with 4
			// corners it is (0 + 4 - 1) % 4 = 3.
			const FVector2D& A = Polygon[Remaining[(Corner + Count - 1) % Count]];
			const FVector2D& B = Polygon[Remaining[Corner]];
			const FVector2D& C = Polygon[Remaining[(Corner + 1) % Count]];
			// Only a strictly convex corner is an ear; a collinear one stays for a later, wider ear.
			if (Cross(A, B, C) <= 0.0)
			{
				continue;
			}
			bool bBlocked = false;
			for (int32 Other = 0; Other < Count && !bBlocked; ++Other)
			{
				const FVector2D& P = Polygon[Remaining[Other]];
				// Compared by value as well as by index, so a duplicate of one of the ear's own
				// corners does not block it.
				if (Other == Corner || P == A || P == B || P == C)
				{
					continue;
				}
				bBlocked = IsInTriangle(P, A, B, C);
			}
			if (bBlocked)
			{
				continue;
			}
			Triangles.Append({A, B, C});
			Remaining.RemoveAt(Corner);
			bCut = true;
			// Corner and Count describe the list before the removal, so the scan has to start
			// over.
			break;
		}
		// A full round without an ear, as a self-crossing outline can cause, would otherwise loop
		// forever. The triangles cut so far are discarded, so a caller gets the whole shape or
		// nothing.
		if (!bCut)
		{
			return TArray<FVector2D>();
		}
	}
	if (Remaining.Num() == 3)
	{
		const FVector2D& A = Polygon[Remaining[0]];
		const FVector2D& B = Polygon[Remaining[1]];
		const FVector2D& C = Polygon[Remaining[2]];
		if (Cross(A, B, C) <= 0.0)
		{
			return TArray<FVector2D>();
		}
		Triangles.Append({A, B, C});
	}
	return Triangles;
}

// Clears everything first, so either early return leaves no fill and an invalid Bounds, which
// sizing and the hit test check for. The counter rises even when there are too few corners to
// triangulate.
void SCustomPolygon::UpdatePolygonCache()
{
	++CacheBuildCount;
	RenderVertices.Reset();
	RenderIndices.Reset();
	TrianglePoints.Reset();
	Bounds = FBox2D(ForceInit);
	if (Vertices.Num() < 3)
	{
		return;
	}
	// A negative sum is the winding whose convex corners turn left (positive cross products), as the ears need.
	double Winding = 0.0;
	// For the square (0,0), (100,0), (100,100), (0,100) the terms are 0, 0, -100 * 200 and 0, so
	// the order is kept; the same corners listed backwards give +20000 and are reversed below.
	for (int32 Index = 0; Index < Vertices.Num(); ++Index)
	{
		const FVector2D& A = Vertices[Index];
		const FVector2D& B = Vertices[(Index + 1) % Vertices.Num()];
		Winding += (B.X - A.X) * (B.Y + A.Y);
	}
	TArray<FVector2D> Ordered;
	for (int32 Index = 0; Index < Vertices.Num(); ++Index)
	{
		Ordered.Add(Vertices[Winding < 0.0 ? Index : Vertices.Num() - 1 - Index]);
	}
	TrianglePoints = TriangulateByEarClipping(Ordered);
	if (TrianglePoints.Num() == 0)
	{
		return;
	}
	Bounds = FBox2D(TrianglePoints);
	FVector2D Size = Bounds.GetSize();
	// A nearly flat side would make the division below blow up; with 1 as divisor the texture
	// coordinate just stays close to 0.
	Size.X = Size.X < 0.0001 ? 1.0 : Size.X;
	Size.Y = Size.Y < 0.0001 ? 1.0 : Size.Y;
	for (const FVector2D& Point : TrianglePoints)
	{
		// Stretches the brush once over the bounding box: in a box from (0,0) to (100,100), the
		// point (100,0) gets UV (1,0).
		const FVector2f UV(float((Point.X - Bounds.Min.X) / Size.X), float((Point.Y - Bounds.Min.Y) / Size.Y));
		// Triangles share no vertices, so the indices simply count up. Num() is read before the
		// Add and is therefore the index of the vertex about to be added.
		RenderIndices.Add(SlateIndex(RenderVertices.Num()));
		RenderVertices.Add(FSlateVertex::Make(FVector2f(float(Point.X), float(Point.Y)), UV, FColor::White));
	}
}

FVector2D SCustomPolygon::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	if (!Bounds.bIsValid)
	{
		return FVector2D(50.0, 50.0);
	}
	// Room for the line, at least 10 in total: a 100 by 100 shape asks for 110 by 110 at thickness
	// 1 and 116 by 116 at thickness 8.
	const double Margin = FMath::Max(2.0 * LineThickness, 10.0);
	return Bounds.GetSize() + FVector2D(Margin, Margin);
}

// The fill goes on LayerId and the lines on LayerId + 1, which keeps the outline on top. The
// outline is drawn even when triangulation failed, because its points come straight from Vertices.
int32 SCustomPolygon::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
							  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	if (Vertices.Num() < 3)
	{
		return LayerId;
	}
	const ESlateDrawEffect Effects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
	const FLinearColor LineColor = Tint * PolygonColor;

	if (FillColor.A > 0.0f && RenderVertices.Num() > 0)
	{
		const FColor Fill = (Tint * FillColor).ToFColorSRGB();
		const FSlateRenderTransform& Transform = AllottedGeometry.GetAccumulatedRenderTransform();
		// Painted is a copy because the cached vertices must stay in local space for the next
		// paint, when geometry and tint may differ, while custom vertices are given in window
		// space.
		TArray<FSlateVertex> Painted = RenderVertices;
		for (FSlateVertex& Vertex : Painted)
		{
			const FVector2D Position = Transform.TransformPoint(FVector2D(Vertex.Position.X, Vertex.Position.Y));
			Vertex.Position = FVector2f(float(Position.X), float(Position.Y));
			Vertex.Color = Fill;
		}
		FSlateResourceHandle Resource;
		if (FSlateApplicationBase::IsInitialized() && FSlateApplicationBase::Get().GetRenderer())
		{
			Resource = FSlateApplicationBase::Get().GetRenderer()->GetResourceHandle(FillBrush);
		}
		FSlateDrawElement::MakeCustomVerts(OutDrawElements, LayerId, Resource, Painted, RenderIndices, nullptr, 0, 0, Effects);
	}

	// Each segment on its own: the corners are not mitred.
	const FPaintGeometry Geometry = AllottedGeometry.ToPaintGeometry();
	for (int32 Index = 0; Index + 1 < Vertices.Num(); ++Index)
	{
		FSlateDrawElement::MakeLines(OutDrawElements, LayerId + 1, Geometry, TArray<FVector2D>{Vertices[Index], Vertices[Index + 1]}, Effects, LineColor, true, LineThickness);
	}
	if (bIsClosed)
	{
		FSlateDrawElement::MakeLines(OutDrawElements, LayerId + 1, Geometry, TArray<FVector2D>{Vertices.Last(), Vertices[0]}, Effects, LineColor, true, LineThickness);
	}
	return LayerId + 2;
}

// Sums the signed angles under which the edges are seen from the point. From the centre of a
// square, four edges of 90 degrees add up to about 6.283, or its negative for the other winding;
// from outside they cancel to about 0. No triangles are needed, so concave shapes work too.
bool SCustomPolygon::IsLocalPointInsidePolygon(const FVector2D& LocalPoint) const
{
	if (Vertices.Num() < 3)
	{
		return false;
	}
	// A cheap way out for points beyond the box. After a failed triangulation there is no box and
	// the angles alone decide.
	if (Bounds.bIsValid && !Bounds.IsInside(LocalPoint))
	{
		return false;
	}
	double AngleSum = 0.0;
	for (int32 Index = 0; Index < Vertices.Num(); ++Index)
	{
		const FVector2D A = Vertices[Index] - LocalPoint;
		const FVector2D B = Vertices[(Index + 1) % Vertices.Num()] - LocalPoint;
		const double LengthA = A.Size();
		const double LengthB = B.Size();
		// The point sits on a corner, so there is no direction to normalise and the division below
		// would be by zero.
		if (LengthA <= 0.0 || LengthB <= 0.0)
		{
			continue;
		}
		const double Dot = FMath::Clamp(FVector2D::DotProduct(A / LengthA, B / LengthB), -1.0, 1.0);
		const double Angle = FMath::Acos(Dot);
		AngleSum += FVector2D::CrossProduct(A, B) >= 0.0 ? Angle : -Angle;
	}
	return FMath::Abs(AngleSum) > 0.001;
}

bool SCustomPolygon::IsPointInsidePolygon(const FGeometry& Geometry, const FVector2D& ScreenPosition) const
{
	if (Vertices.Num() < 3)
	{
		return false;
	}
	return IsLocalPointInsidePolygon(Geometry.AbsoluteToLocal(ScreenPosition));
}

float SCustomPolygon::LocalX(const FGeometry& Geometry, const FVector2D& ScreenPosition)
{
	return float(Geometry.AbsoluteToLocal(ScreenPosition).X);
}

// The pointer may enter the widget's rectangle outside the shape. Nothing is reported then, and
// OnMouseMove raises the hover once the shape is reached.
void SCustomPolygon::OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (IsPointInsidePolygon(MyGeometry, MouseEvent.GetScreenSpacePosition()))
	{
		bIsHovered = true;
		OnPolygonHovered.ExecuteIfBound(LocalX(MyGeometry, MouseEvent.GetScreenSpacePosition()));
	}
	else
	{
		bIsHovered = false;
	}
	SCompoundWidget::OnMouseEnter(MyGeometry, MouseEvent);
}

// Compares a fresh test with bIsHovered, so hovered and unhovered fire on a crossing, while the
// move callback fires for each move inside, after any hovered call.
FReply SCustomPolygon::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	const FVector2D Screen = MouseEvent.GetScreenSpacePosition();
	if (IsPointInsidePolygon(MyGeometry, Screen))
	{
		if (!bIsHovered)
		{
			bIsHovered = true;
			OnPolygonHovered.ExecuteIfBound(LocalX(MyGeometry, Screen));
		}
		if (OnPolygonMouseMove.IsBound())
		{
			OnPolygonMouseMove.Execute(LocalX(MyGeometry, Screen));
			return FReply::Handled();
		}
		return FReply::Unhandled();
	}
	if (bIsHovered)
	{
		bIsHovered = false;
		OnPolygonUnhovered.ExecuteIfBound();
	}
	return FReply::Unhandled();
}

void SCustomPolygon::OnMouseLeave(const FPointerEvent& MouseEvent)
{
	if (bIsHovered)
	{
		bIsHovered = false;
		OnPolygonUnhovered.ExecuteIfBound();
	}
	SCompoundWidget::OnMouseLeave(MouseEvent);
}

FReply SCustomPolygon::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// Relies on the hover state left by the last enter or move and does not test the position
	// again.
	if (MouseEvent.GetEffectingButton() == EKeys::LeftMouseButton && bIsHovered && OnPolygonClicked.IsBound())
	{
		OnPolygonClicked.Execute();
	}
	// Unhandled, so the press also reaches the plan widget beneath, which starts its own drags from it.
	return FReply::Unhandled();
}

void SCustomPolygon::OnDragEnter(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent)
{
	const FVector2D Screen = DragDropEvent.GetScreenSpacePosition();
	if (IsPointInsidePolygon(MyGeometry, Screen))
	{
		bIsDragHovered = true;
		OnPolygonHovered.ExecuteIfBound(LocalX(MyGeometry, Screen));
	}
	else
	{
		bIsDragHovered = false;
	}
}

void SCustomPolygon::OnDragLeave(const FDragDropEvent& DragDropEvent)
{
	if (bIsDragHovered)
	{
		bIsDragHovered = false;
		OnPolygonUnhovered.ExecuteIfBound();
	}
}

// Without a move callback it returns before the shape test, so drag hover then changes on enter
// and leave only.
FReply SCustomPolygon::OnDragOver(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent)
{
	if (!OnPolygonMouseMove.IsBound())
	{
		return FReply::Unhandled();
	}
	const FVector2D Screen = DragDropEvent.GetScreenSpacePosition();
	if (IsPointInsidePolygon(MyGeometry, Screen))
	{
		if (!bIsDragHovered)
		{
			bIsDragHovered = true;
			OnPolygonHovered.ExecuteIfBound(LocalX(MyGeometry, Screen));
		}
		// The hovered callback above may have unbound this delegate since the check at the top,
		// hence the second bound test.
		OnPolygonMouseMove.ExecuteIfBound(LocalX(MyGeometry, Screen));
		return FReply::Handled();
	}
	if (bIsDragHovered)
	{
		bIsDragHovered = false;
		OnPolygonUnhovered.ExecuteIfBound();
	}
	return FReply::Unhandled();
}
