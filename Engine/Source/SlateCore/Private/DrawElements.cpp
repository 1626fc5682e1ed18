/*
 * Builds the flat, ordered list of drawing commands that painting produces. The Make functions
 * turn their arguments into one element each, or none when there is nothing to draw: a shared
 * helper appends the element with its common fields, and the caller fills in those its type needs.
 * Clipping is kept beside the elements as a stack of indices into stored clip states, and each
 * element carries the index that applied when it was added. Pushes and pops also leave marker
 * elements, so the order of the list matters. Resetting the list clears elements and clip states
 * together.
 */
#include "Rendering/DrawElements.h"

namespace
{
// The reference points into the list's element array. Finish filling the element in before adding
// another, as growth of the array may move it.
FSlateDrawElement& AddElement(FSlateWindowElementList& List, EElementType Type, int32 Layer, const FPaintGeometry& Geometry, ESlateDrawEffect Effects, const FLinearColor& Tint)
{
	FSlateDrawElement& Element = List.AddUninitialized();
	Element.ElementType = Type;
	Element.Layer = Layer;
	Element.PaintGeometry = Geometry;
	Element.DrawEffects = Effects;
	Element.Tint = Tint;
	return Element;
}

// Needs PaintGeometry to be set already, which AddElement does. Points receives the transformed
// positions, LocalPoints the positions as given.
void SetPoints(FSlateDrawElement& Element, TArray<FVector2D> LocalPoints)
{
	Element.Points.Reset(LocalPoints.Num());
	for (const FVector2D& Point : LocalPoints)
	{
		Element.Points.Add(Element.PaintGeometry.GetAccumulatedRenderTransform().TransformPoint(Point));
	}
	// Moved after the loop, which still reads the array.
	Element.LocalPoints = MoveTemp(LocalPoints);
}
} // namespace

void FSlateDrawElement::MakeBox(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush, ESlateDrawEffect InDrawEffects,
								const FLinearColor& InTint)
{
	// Nothing to draw, as in the engine: no brush, or a brush that draws nothing.
	if (InBrush == nullptr || InBrush->DrawAs == ESlateBrushDrawType::NoDrawType)
	{
		return;
	}
	// Draw types other than rounded box and border become a plain box.
	const EElementType Type = InBrush->DrawAs == ESlateBrushDrawType::RoundedBox ? EElementType::ET_RoundedBox
							  : InBrush->DrawAs == ESlateBrushDrawType::Border	 ? EElementType::ET_Border
																				 : EElementType::ET_Box;
	FSlateDrawElement& Element = AddElement(ElementList, Type, InLayer, PaintGeometry, InDrawEffects, InTint);
	// The element holds a copy, so later changes to the caller's brush do not alter what was
	// recorded.
	Element.Brush = *InBrush;
}

// Takes the angle in radians and the rotation point in local coordinates; the rotation goes into
// the element's geometry.
void FSlateDrawElement::MakeRotatedBox(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush, ESlateDrawEffect InDrawEffects,
									   float InAngle, TOptional<FVector2D> InRotationPoint, const FLinearColor& InTint)
{
	if (InBrush == nullptr || InBrush->DrawAs == ESlateBrushDrawType::NoDrawType)
	{
		return;
	}
	// Without a rotation point the box turns about its centre: (100, 50) for a size of 200 by 100.
	const FVector2D Pivot = InRotationPoint.IsSet() ? InRotationPoint.GetValue() : PaintGeometry.GetLocalSize() * 0.5;
	// Moves the pivot to the origin, rotates, and moves it back, so the pivot stays where it is.
	// MakeRotation is given degrees, so half of pi becomes 90.
	const FSlateRenderTransform Rotation = FSlateRenderTransform(-Pivot).Concatenate(FSlateRenderTransform::MakeRotation(FMath::RadiansToDegrees(InAngle))).Concatenate(FSlateRenderTransform(Pivot));
	// The rotation comes before the accumulated transform because the pivot is in local space; the
	// other order would turn the box about a point in the outer space.
	const FPaintGeometry Rotated(Rotation.Concatenate(PaintGeometry.GetAccumulatedRenderTransform()), PaintGeometry.GetLocalSize(), PaintGeometry.DrawScale);
	FSlateDrawElement& Element = AddElement(ElementList, EElementType::ET_Box, InLayer, Rotated, InDrawEffects, InTint);
	Element.Brush = *InBrush;
	Element.Angle = InAngle;
}

void FSlateDrawElement::MakeText(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FString& InText, const FSlateFontInfo& InFontInfo,
								 ESlateDrawEffect InDrawEffects, const FLinearColor& InTint)
{
	if (InText.IsEmpty())
	{
		return;
	}
	FSlateDrawElement& Element = AddElement(ElementList, EElementType::ET_Text, InLayer, PaintGeometry, InDrawEffects, InTint);
	Element.Text = InText;
	Element.Font = InFontInfo;
}

void FSlateDrawElement::MakeLines(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, TArray<FVector2D> Points, ESlateDrawEffect InDrawEffects,
								  const FLinearColor& InTint, bool bAntialias, float Thickness)
{
	// A line needs two points; fewer add no element.
	if (Points.Num() < 2)
	{
		return;
	}
	FSlateDrawElement& Element = AddElement(ElementList, EElementType::ET_Line, InLayer, PaintGeometry, InDrawEffects, InTint);
	SetPoints(Element, MoveTemp(Points));
	Element.bAntialias = bAntialias;
	Element.Thickness = Thickness;
}

void FSlateDrawElement::MakeLines(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const TArray<FVector2f>& Points, ESlateDrawEffect InDrawEffects,
								  const FLinearColor& InTint, bool bAntialias, float Thickness)
{
	// Widens the points to double precision so that the other overload does the work, including
	// its check for too few points.
	TArray<FVector2D> Converted;
	Converted.Reserve(Points.Num());
	for (const FVector2f& Point : Points)
	{
		Converted.Add(FVector2D(Point));
	}
	MakeLines(ElementList, InLayer, PaintGeometry, MoveTemp(Converted), InDrawEffects, InTint, bAntialias, Thickness);
}

// For a start of (0, 0), an end of (100, 0) and both tangents (90, 0), the control points are (30,
// 0) and (70, 0).
void FSlateDrawElement::MakeSpline(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FVector2D& InStart, const FVector2D& InStartDir,
								   const FVector2D& InEnd, const FVector2D& InEndDir, float InThickness, ESlateDrawEffect InDrawEffects, const FLinearColor& InTint)
{
	// Hermite to Bezier: the control points are a third of each tangent away.
	MakeCubicBezierSpline(ElementList, InLayer, PaintGeometry, InStart, InStart + InStartDir / 3.0, InEnd - InEndDir / 3.0, InEnd, InThickness, InDrawEffects, InTint);
}

// Stores exactly four points in curve order: start, two control points, end. Both spline functions
// end here.
void FSlateDrawElement::MakeCubicBezierSpline(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FVector2D& P0, const FVector2D& P1,
											  const FVector2D& P2, const FVector2D& P3, float InThickness, ESlateDrawEffect InDrawEffects, const FLinearColor& InTint)
{
	FSlateDrawElement& Element = AddElement(ElementList, EElementType::ET_Spline, InLayer, PaintGeometry, InDrawEffects, InTint);
	SetPoints(Element, TArray<FVector2D>{P0, P1, P2, P3});
	Element.Thickness = InThickness;
}

void FSlateDrawElement::MakeGradient(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, TArray<FSlateGradientStop> InGradientStops,
									 EOrientation InGradientType, ESlateDrawEffect InDrawEffects)
{
	// The tint is white because the colours come from the gradient stops.
	FSlateDrawElement& Element = AddElement(ElementList, EElementType::ET_Gradient, InLayer, PaintGeometry, InDrawEffects, FLinearColor::White);
	Element.GradientStops = MoveTemp(InGradientStops);
	Element.GradientType = InGradientType;
}

void FSlateDrawElement::MakeCustomVerts(FSlateWindowElementList& ElementList, int32 InLayer, const FSlateResourceHandle& InRenderResourceHandle, const TArray<FSlateVertex>& InVerts,
										const TArray<SlateIndex>& InIndexes, void* InInstanceData, uint32 InInstanceOffset, uint32 InNumInstances, ESlateDrawEffect InDrawEffects)
{
	// The call takes no paint geometry, so the element gets a default one and no transform is
	// applied to the vertices here.
	FSlateDrawElement& Element = AddElement(ElementList, EElementType::ET_CustomVerts, InLayer, FPaintGeometry(), InDrawEffects, FLinearColor::White);
	Element.ResourceHandle = InRenderResourceHandle;
	Element.Vertices = InVerts;
	// Indices that point past the vertices would read garbage in a renderer; drop the broken triangles.
	for (int32 Index = 0; Index + 2 < InIndexes.Num(); Index += 3)
	{
		// A triangle is kept or dropped whole, which keeps the indices in groups of three. With 4
		// vertices, 1, 2, 4 is dropped because 4 is past the last index, 3. One or two indices
		// left over at the end are ignored by the loop condition.
		if (InIndexes[Index] < (uint32)InVerts.Num() && InIndexes[Index + 1] < (uint32)InVerts.Num() && InIndexes[Index + 2] < (uint32)InVerts.Num())
		{
			Element.Indices.Add(InIndexes[Index]);
			Element.Indices.Add(InIndexes[Index + 1]);
			Element.Indices.Add(InIndexes[Index + 2]);
		}
	}
}

// The element is default-constructed despite the name, so fields a caller leaves alone hold their
// defaults.
FSlateDrawElement& FSlateWindowElementList::AddUninitialized()
{
	FSlateDrawElement& Element = Elements.AddDefaulted_GetRef();
	Element.ClippingIndex = GetClippingIndex();
	return Element;
}

// Each state lists every zone in force, outermost first. Pushing A, then B, stores {A} and {A, B};
// after a pop, pushing C stores {A, C} as a third state.
int32 FSlateWindowElementList::PushClip(const FSlateClippingZone& InClipZone)
{
	TArray<FSlateClippingZone> State;
	if (ClipStateStack.Num() > 0)
	{
		// Copies the enclosing state rather than extending it, since elements already recorded
		// refer to it by index.
		State = ClipStates[ClipStateStack.Last()];
	}
	State.Add(InClipZone);
	const int32 StateIndex = ClipStates.Add(MoveTemp(State));
	ClipStateStack.Add(StateIndex);

	FSlateDrawElement& Element = Elements.AddDefaulted_GetRef();
	Element.ElementType = EElementType::ET_PushClip;
	Element.ClipZone = InClipZone;
	// The push marker carries the state it opens, not the one around it.
	Element.ClippingIndex = StateIndex;
	return StateIndex;
}

void FSlateWindowElementList::PopClip()
{
	// An unbalanced pop is a widget bug; ignore it rather than corrupt the stack.
	if (ClipStateStack.Num() == 0)
	{
		return;
	}
	// Only the stack shrinks. The popped state stays in ClipStates for the elements that use its
	// index.
	ClipStateStack.Pop();
	FSlateDrawElement& Element = Elements.AddDefaulted_GetRef();
	Element.ElementType = EElementType::ET_PopClip;
	// Read after the pop, so the marker belongs to the enclosing state.
	Element.ClippingIndex = GetClippingIndex();
}

void FSlateWindowElementList::ResetElementList()
{
	// The three are cleared together, because elements and stack both hold indices into
	// ClipStates.
	Elements.Reset();
	ClipStates.Reset();
	ClipStateStack.Reset();
}

// The pointers lead into the element array, so they hold until elements are added or the list is
// reset. Clip markers can be asked for like other types.
TArray<const FSlateDrawElement*> FSlateWindowElementList::GetElementsOfType(EElementType Type) const
{
	TArray<const FSlateDrawElement*> Result;
	for (const FSlateDrawElement& Element : Elements)
	{
		if (Element.ElementType == Type)
		{
			Result.Add(&Element);
		}
	}
	return Result;
}

int32 FSlateWindowElementList::GetMaxLayer() const
{
	// Starting from 0 makes this the answer for an empty list too.
	int32 MaxLayer = 0;
	for (const FSlateDrawElement& Element : Elements)
	{
		MaxLayer = FMath::Max(MaxLayer, Element.Layer);
	}
	return MaxLayer;
}
