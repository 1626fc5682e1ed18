/*
 * Paints plan symbols for windows, doors and plain openings straight into the Slate draw list,
 * without child widgets. OnPaint packs geometry, tinted colours and the base layer into an
 * FPaintContext, draws either jambs or opening ends, and hands over to one painter per kind of
 * symbol. Those painters build on three helpers for lines, boxes and swings. Width runs along the
 * wall and height is its depth; door leaves and swings reach beyond the allotted rectangle.
 * Setters only store a value and ask for a repaint.
 */
#include "GUI/Slate/SArchitecturalShape.h"

#include "Application/SlateApplicationBase.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateRenderer.h"
#include "Styling/CoreStyle.h"
#include "Styling/WidgetStyle.h"

namespace
{
/** Rim points of a swing beyond its first one. */
constexpr int32 SwingSegments = 36;
/** The leaf never reaches less than this beyond the wall's depth. */
constexpr float MinReachBeyondDepth = 40.0f;
// Share of the clear width given to the left leaf; mirroring gives it to the right one instead.
constexpr float UnequalDoorRatio = 0.3f;
constexpr float EqualDoorRatio = 0.5f;
} // namespace

// Lives for one OnPaint call only, since it holds references to that call's geometry and element
// list. OnPaint fills it by position, so the order of the fields must match the initializer there.
struct SArchitecturalShape::FPaintContext
{
	const FGeometry& Geometry;
	FSlateWindowElementList& Elements;
	ESlateDrawEffect Effects;
	const FSlateBrush* WhiteBrush;
	int32 BaseLayer;
	float Width;
	float Height;
	/** Line, fill and glass colours with the widget's tint. */
	FLinearColor Line;
	FLinearColor Fill;
	FLinearColor Glass;
};

void SArchitecturalShape::Construct(const FArguments& InArgs)
{
	PlaceableType = InArgs._PlaceableType;
	Color = InArgs._Color;
	FillColor = InArgs._FillColor;
	Thickness = InArgs._Thickness;
	bIsMirrored = InArgs._bIsMirrored;
	bIsBackForth = InArgs._bIsBackForth;
	JambWidth = InArgs._JambWidth;
}

// Invalidates paint and not layout, because the desired size is the same for all types.
void SArchitecturalShape::SetPlaceableType(EPlaceableTypes InType)
{
	PlaceableType = InType;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SArchitecturalShape::SetColor(const FLinearColor& InColor)
{
	Color = InColor;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SArchitecturalShape::SetFillColor(const FLinearColor& InColor)
{
	FillColor = InColor;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SArchitecturalShape::SetMirrored(bool bInMirrored)
{
	bIsMirrored = bInMirrored;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SArchitecturalShape::SetBackForth(bool bInBackForth)
{
	bIsBackForth = bInBackForth;
	Invalidate(EInvalidateWidgetReason::Paint);
}

// A fixed wish only; the painters scale to the size that is really allotted.
FVector2D SArchitecturalShape::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	return FVector2D(100.0, 20.0);
}

// Three times the depth, but no longer than the leaf is wide, and at least depth plus 40. For a
// leaf of 90, depth 20 gives 60 and depth 10 gives max(30, 50) = 50; a leaf of 80 at depth 30 is
// held to 80.
float SArchitecturalShape::GetLeafReach(float LeafWidth, float Height)
{
	return FMath::Max(FMath::Min(3.0f * Height, LeafWidth), Height + MinReachBeyondDepth);
}

void SArchitecturalShape::PaintLine(const FPaintContext& Context, const FVector2D& From, const FVector2D& To, const FLinearColor& LineColor, float LineThickness, int32 Layer) const
{
	FSlateDrawElement::MakeLines(Context.Elements, Layer, Context.Geometry.ToPaintGeometry(), TArray<FVector2D>{From, To}, Context.Effects, LineColor, true, LineThickness);
}

// Takes up two layers, the fill on Layer and the outline on Layer + 1, so callers have to space
// their layers accordingly. A fill with zero alpha or a thickness of 0 leaves that part out.
void SArchitecturalShape::PaintBox(const FPaintContext& Context, const FVector2D& Position, const FVector2D& Size, const FLinearColor& Outline, const FLinearColor& Fill, float LineThickness, int32 Layer) const
{
	if (Fill.A > 0.0f)
	{
		FSlateDrawElement::MakeBox(Context.Elements, Layer, Context.Geometry.ToPaintGeometry(Position, Size), Context.WhiteBrush, Context.Effects, Fill);
	}
	if (LineThickness > 0.0f)
	{
		const FVector2D Far = Position + Size;
		// The first point is repeated because MakeLines draws an open run of segments.
		const TArray<FVector2D> Points{Position, FVector2D(Far.X, Position.Y), Far, FVector2D(Position.X, Far.Y), Position};
		FSlateDrawElement::MakeLines(Context.Elements, Layer + 1, Context.Geometry.ToPaintGeometry(), Points, Context.Effects, Outline, true, LineThickness);
	}
}

// Draws a sector of an ellipse, since the reach across the wall can differ from the leaf's width.
// Local y points down, so a positive sweep from 0 degrees runs from the right of Center towards
// below it.
void SArchitecturalShape::PaintSwing(const FPaintContext& Context, const FVector2D& Center, float RadiusX, float RadiusY, float StartDegrees, float SweepDegrees,
									 const FLinearColor& Outline, const FLinearColor& Fill, int32 Layer) const
{
	TArray<FVector2D> Rim;
	Rim.Reserve(SwingSegments + 1);
	for (int32 Index = 0; Index <= SwingSegments; ++Index)
	{
		// One step is 2.5 degrees for a quarter turn. The loop includes both ends, which gives 37
		// points for 36 segments.
		const double Radians = FMath::DegreesToRadians(double(StartDegrees) + double(Index) * SweepDegrees / SwingSegments);
		Rim.Add(Center + FVector2D(RadiusX * FMath::Cos(Radians), RadiusY * FMath::Sin(Radians)));
	}
	FLinearColor FanColor = Fill;
	// Caps the opacity so that the fan stays lighter than other parts using the same fill colour.
	FanColor.A = FMath::Min(FanColor.A, MaxSwingFillAlpha);
	if (FanColor.A > 0.0f)
	{
		const FColor VertexColor = FanColor.ToFColorSRGB();
		// Custom vertices are given in window space.
		const FSlateRenderTransform& Transform = Context.Geometry.GetAccumulatedRenderTransform();
		const auto MakeVertex = [&Transform, &VertexColor](const FVector2D& Local)
		{
			const FVector2D Window = Transform.TransformPoint(Local);
			return FSlateVertex::Make(FVector2f(float(Window.X), float(Window.Y)), FVector2f(0.0f, 0.0f), VertexColor);
		};
		TArray<FSlateVertex> Vertices;
		TArray<SlateIndex> Indices;
		Vertices.Add(MakeVertex(Center));
		for (const FVector2D& Point : Rim)
		{
			Vertices.Add(MakeVertex(Point));
		}
		// Vertex 0 is the centre and the rim takes 1 to 37, so the last triangle is (0, 36, 37)
		// and Index + 1 stays in range.
		for (int32 Index = 1; Index <= SwingSegments; ++Index)
		{
			Indices.Add(0);
			Indices.Add(SlateIndex(Index));
			Indices.Add(SlateIndex(Index + 1));
		}
		FSlateResourceHandle Resource;
		if (FSlateApplicationBase::IsInitialized() && FSlateApplicationBase::Get().GetRenderer())
		{
			Resource = FSlateApplicationBase::Get().GetRenderer()->GetResourceHandle(*Context.WhiteBrush);
		}
		FSlateDrawElement::MakeCustomVerts(Context.Elements, Layer, Resource, Vertices, Indices, nullptr, 0, 0, Context.Effects);
	}
	// Drawn even when the fan has no fill, so the door's swing remains visible as an arc.
	FSlateDrawElement::MakeLines(Context.Elements, Layer + 1, Context.Geometry.ToPaintGeometry(), Rim, Context.Effects, Outline, true, 1.0f);
}

// The wall's two long edges are drawn even if the jambs leave no clear width; the glass, pane and
// mullion are left out then.
void SArchitecturalShape::PaintWindow(const FPaintContext& Context, bool bWithMullion) const
{
	const float W = Context.Width;
	const float H = Context.Height;
	const float Clear = W - 2.0f * JambWidth;
	const int32 A = Context.BaseLayer;
	if (Clear > 0.0f)
	{
		PaintBox(Context, FVector2D(JambWidth, 0.0), FVector2D(Clear, H), Context.Line, Context.Glass, 1.0f, A);
		// A strip a fifth of the depth, but at least 4: at depth 30 it is 6 thick and starts at
		// (30 - 6) / 2 = 12.
		const float Pane = FMath::Max(0.2f * H, 4.0f);
		const FLinearColor PaneFill(Context.Fill.R, Context.Fill.G, Context.Fill.B, 0.4f);
		PaintBox(Context, FVector2D(JambWidth, (H - Pane) * 0.5), FVector2D(Clear, Pane), Context.Line, PaneFill, 1.0f, A + 1);
		if (bWithMullion)
		{
			PaintLine(Context, FVector2D(W * 0.5, 0.0), FVector2D(W * 0.5, H), Context.Line, Thickness, A + 2);
		}
	}
	PaintLine(Context, FVector2D(0.0, 0.0), FVector2D(W, 0.0), Context.Line, Thickness, A + 2);
	PaintLine(Context, FVector2D(0.0, H), FVector2D(W, H), Context.Line, Thickness, A + 2);
}

// Shows the leaf standing open at right angles to the wall, with the arc its tip travels. The arc
// starts at the opposite jamb, where the closed leaf would end, and finishes at the tip of the
// open one.
void SArchitecturalShape::PaintSingleDoor(const FPaintContext& Context) const
{
	const float W = Context.Width;
	const float H = Context.Height;
	const float Clear = W - 2.0f * JambWidth;
	if (Clear <= 0.0f)
	{
		return;
	}
	const int32 A = Context.BaseLayer;
	const float Reach = GetLeafReach(Clear, H);
	// Mirroring moves the hinge to the right jamb, and bIsBackForth moves it to the other face of
	// the wall. At width 100, depth 20 and jamb 5, the plain hinge is (5,0) and the doubly
	// switched one (95,20).
	const FVector2D Hinge(bIsMirrored ? W - JambWidth : JambWidth, bIsBackForth ? H : 0.0f);
	const float Start = bIsMirrored ? 180.0f : 0.0f;
	float Sweep = bIsMirrored ? -90.0f : 90.0f;
	if (bIsBackForth)
	{
		// Each switch reverses the turn, so with both set the sweep is +90 again: from 180 to 270
		// degrees, upwards from the far face.
		Sweep = -Sweep;
	}
	PaintSwing(Context, Hinge, Clear, Reach, Start, Sweep, Context.Line, Context.Fill, A);
	const FLinearColor LeafFill(Context.Line.R, Context.Line.G, Context.Line.B, 1.0f);
	// The leaf is as thick as a jamb and lies on the clear side of the hinge, hence twice the jamb
	// width when mirrored. On the far face it starts at H - Reach, so that its end meets the
	// hinge.
	const FVector2D LeafPosition(bIsMirrored ? W - 2.0f * JambWidth : JambWidth, bIsBackForth ? H - Reach : 0.0f);
	PaintBox(Context, LeafPosition, FVector2D(JambWidth, Reach), Context.Line, LeafFill, Thickness, A + 2);
}

// Two single leaves hinged on opposite jambs, each with a reach from its own width. Both arcs
// start at the point where the closed leaves would meet.
void SArchitecturalShape::PaintDoubleDoor(const FPaintContext& Context, float Ratio) const
{
	const float W = Context.Width;
	const float H = Context.Height;
	const float Clear = W - 2.0f * JambWidth;
	if (Clear <= 0.0f)
	{
		return;
	}
	const int32 A = Context.BaseLayer;
	// With a clear width of 90 and a ratio of 0.3 the leaves are 27 and 63 wide, or 63 and 27
	// mirrored. An equal pair looks the same either way.
	const float Left = Clear * (bIsMirrored ? 1.0f - Ratio : Ratio);
	const float Right = Clear - Left;
	const float LeftReach = GetLeafReach(Left, H);
	const float RightReach = GetLeafReach(Right, H);
	const float Sweep = bIsBackForth ? -90.0f : 90.0f;
	const float HingeY = bIsBackForth ? H : 0.0f;
	const FLinearColor LeafFill(Context.Line.R, Context.Line.G, Context.Line.B, 1.0f);

	PaintSwing(Context, FVector2D(JambWidth, HingeY), Left, LeftReach, 0.0f, Sweep, Context.Line, Context.Fill, A);
	PaintBox(Context, FVector2D(JambWidth, bIsBackForth ? H - LeftReach : 0.0f), FVector2D(JambWidth, LeftReach), Context.Line, LeafFill, Thickness, A + 2);

	// Starts at 180 degrees with the opposite sweep, so both leaves open to the same side of the
	// wall.
	PaintSwing(Context, FVector2D(W - JambWidth, HingeY), Right, RightReach, 180.0f, -Sweep, Context.Line, Context.Fill, A);
	PaintBox(Context, FVector2D(W - 2.0f * JambWidth, bIsBackForth ? H - RightReach : 0.0f), FVector2D(JambWidth, RightReach), Context.Line, LeafFill, Thickness, A + 2);
}

void SArchitecturalShape::PaintSlidingDoor(const FPaintContext& Context) const
{
	const float W = Context.Width;
	const float H = Context.Height;
	const float Clear = W - 2.0f * JambWidth;
	const int32 A = Context.BaseLayer;
	PaintLine(Context, FVector2D(0.0, 0.0), FVector2D(W, 0.0), Context.Line, Thickness, A);
	PaintLine(Context, FVector2D(0.0, H), FVector2D(W, H), Context.Line, Thickness, A);
	// Two panels half the clear width plus 10 each, so they overlap by 20 in the middle.
	const float Panel = Clear * 0.5f + 10.0f;
	// Each panel takes 0.35 of the depth: at depth 20 one covers 3 to 10 and the other 10 to 17,
	// side by side on two tracks.
	const FVector2D PanelSize(Panel, 0.35f * H);
	PaintBox(Context, FVector2D(JambWidth, 0.15f * H), PanelSize, Context.Line, Context.Fill, Thickness, A + 1);
	// At width 100 with jambs of 5 the panels are 55 wide, so the first spans 5 to 60 and this one
	// 40 to 95.
	PaintBox(Context, FVector2D(W - JambWidth - Panel, 0.5f * H), PanelSize, Context.Line, Context.Fill, Thickness, A + 1);
}

int32 SArchitecturalShape::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
								   const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	const FPaintContext Context{
		AllottedGeometry,
		OutDrawElements,
		ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect,
		FCoreStyle::Get().GetBrush(TEXT("WhiteBrush")),
		LayerId,
		float(Size.X),
		float(Size.Y),
		Tint * Color,
		Tint * FillColor,
		FLinearColor(Tint.R, Tint.G, Tint.B, 0.3f),
	};
	const float W = Context.Width;
	const float H = Context.Height;

	// Plain openings have no jambs and are finished within this branch; the switch below adds
	// nothing to them.
	if (PlaceableType == EPlaceableTypes::WindowOpening || PlaceableType == EPlaceableTypes::DoorOpening)
	{
		// A plain opening: a translucent band between two end lines.
		PaintBox(Context, FVector2D(0.0, 0.0), FVector2D(W, H), FLinearColor::Transparent, Context.Glass, 0.0f, LayerId);
		PaintLine(Context, FVector2D(0.0, 0.0), FVector2D(0.0, H), Context.Line, Thickness, LayerId + 1);
		PaintLine(Context, FVector2D(W, 0.0), FVector2D(W, H), Context.Line, Thickness, LayerId + 1);
	}
	else
	{
		PaintBox(Context, FVector2D(0.0, 0.0), FVector2D(JambWidth, H), Context.Line, Context.Glass, Thickness, LayerId);
		PaintBox(Context, FVector2D(W - JambWidth, 0.0), FVector2D(JambWidth, H), Context.Line, Context.Glass, Thickness, LayerId);
	}

	// A type without a case here still shows the two jambs drawn above.
	switch (PlaceableType)
	{
	case EPlaceableTypes::Window:
	case EPlaceableTypes::FrenchWindow:
		PaintWindow(Context, false);
		break;
	case EPlaceableTypes::DoubleWindow:
		PaintWindow(Context, true);
		break;
	case EPlaceableTypes::InDoor:
	case EPlaceableTypes::OutDoor:
	case EPlaceableTypes::GlassDoor:
		PaintSingleDoor(Context);
		break;
	case EPlaceableTypes::DoubleDoor:
		PaintDoubleDoor(Context, EqualDoorRatio);
		break;
	case EPlaceableTypes::UnequalDoor:
		PaintDoubleDoor(Context, UnequalDoorRatio);
		break;
	case EPlaceableTypes::SlidingDoor:
		PaintSlidingDoor(Context);
		break;
	default:
		break;
	}
	// The highest layer in use: door leaves are boxes on LayerId + 2, and PaintBox puts their
	// outline one above that.
	return LayerId + 3;
}
