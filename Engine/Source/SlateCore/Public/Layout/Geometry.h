#pragma once

#include "CoreMinimal.h"
#include "Layout/PaintGeometry.h"
#include "Layout/SlateRect.h"
#include "Rendering/SlateLayoutTransform.h"
#include "Rendering/SlateRenderTransform.h"

class SWidget;
struct FArrangedWidget;

// A widget's place for one frame: its local size and the transforms from its local space to window space.
// Layout places widgets with the layout transform; render transforms (rotation, shear, zoom) change only
// where they are drawn and hit, so the absolute helpers below use the accumulated render transform.
struct FGeometry
{
	FGeometry() = default;

	static FGeometry MakeRoot(const FVector2D& InLocalSize, const FSlateLayoutTransform& LayoutTransform)
	{
		return FGeometry(InLocalSize, LayoutTransform, FSlateRenderTransform(LayoutTransform), FVector2D::ZeroVector);
	}
	static FGeometry MakeRoot(const FVector2D& InLocalSize, const FSlateLayoutTransform& LayoutTransform, const FSlateRenderTransform& RenderTransform)
	{
		return FGeometry(InLocalSize, LayoutTransform, RenderTransform, FVector2D::ZeroVector);
	}

	FGeometry MakeChild(const FVector2D& InLocalSize, const FSlateLayoutTransform& LayoutTransform) const;
	// RenderTransform acts in the child's own space about Pivot (a fraction of its size), before the layout.
	FGeometry MakeChild(const FVector2D& InLocalSize, const FSlateLayoutTransform& LayoutTransform, const FSlateRenderTransform& RenderTransform, const FVector2D& RenderTransformPivot) const;
	FGeometry MakeChild(const FVector2D& ChildOffset, const FVector2D& InLocalSize, float ChildScale = 1.0f) const
	{
		return MakeChild(InLocalSize, FSlateLayoutTransform(ChildScale, ChildOffset));
	}
	FGeometry MakeChild(const FSlateRenderTransform& RenderTransform, const FVector2D& RenderTransformPivot = FVector2D(0.5, 0.5)) const
	{
		return MakeChild(Size, FSlateLayoutTransform(), RenderTransform, RenderTransformPivot);
	}
	// Arranges a widget, taking its own render transform into account.
	FArrangedWidget MakeChild(const TSharedRef<SWidget>& ChildWidget, const FVector2D& ChildOffset, const FVector2D& InLocalSize, float ChildScale = 1.0f) const;
	FArrangedWidget MakeChild(const TSharedRef<SWidget>& ChildWidget, const FVector2D& InLocalSize, const FSlateLayoutTransform& LayoutTransform) const;

	FPaintGeometry ToPaintGeometry() const { return FPaintGeometry(AccumulatedRenderTransform, Size, Scale); }
	FPaintGeometry ToPaintGeometry(const FVector2D& InLocalSize, const FSlateLayoutTransform& LayoutTransform) const;
	FPaintGeometry ToPaintGeometry(const FSlateLayoutTransform& LayoutTransform) const { return ToPaintGeometry(Size, LayoutTransform); }
	// The engine's older argument order: offset, then size.
	FPaintGeometry ToPaintGeometry(const FVector2D& LocalOffset, const FVector2D& LocalSize, float LocalScale = 1.0f) const
	{
		return ToPaintGeometry(LocalSize, FSlateLayoutTransform(LocalScale, LocalOffset));
	}
	FPaintGeometry ToOffsetPaintGeometry(const FVector2D& LocalOffset) const { return ToPaintGeometry(Size, FSlateLayoutTransform(LocalOffset)); }
	FPaintGeometry ToInflatedPaintGeometry(const FVector2D& InflateAmount) const { return ToPaintGeometry(Size + InflateAmount * 2.0, FSlateLayoutTransform(-InflateAmount)); }

	FVector2D AbsoluteToLocal(const FVector2D& AbsoluteCoordinate) const { return AccumulatedRenderTransform.Inverse().TransformPoint(AbsoluteCoordinate); }
	FVector2D LocalToAbsolute(const FVector2D& LocalCoordinate) const { return AccumulatedRenderTransform.TransformPoint(LocalCoordinate); }
	FVector2D LocalToRoundedLocal(const FVector2D& LocalCoordinate) const
	{
		const FVector2D Absolute = LocalToAbsolute(LocalCoordinate);
		return AbsoluteToLocal(FVector2D(FMath::RoundToDouble(Absolute.X), FMath::RoundToDouble(Absolute.Y)));
	}
	bool IsUnderLocation(const FVector2D& AbsoluteCoordinate) const
	{
		const FVector2D Local = AbsoluteToLocal(AbsoluteCoordinate);
		return Local.X >= 0 && Local.Y >= 0 && Local.X < Size.X && Local.Y < Size.Y;
	}

	const FVector2D& GetLocalSize() const { return Size; }
	FVector2D GetAbsoluteSize() const { return AccumulatedRenderTransform.TransformVector(Size); }
	FVector2D GetAbsolutePosition() const { return AbsolutePosition; }
	FVector2D GetAbsolutePositionAtCoordinates(const FVector2D& NormalCoordinates) const { return LocalToAbsolute(Size * NormalCoordinates); }
	// The bounding box of the drawn rectangle in window space.
	FSlateRect GetRenderBoundingRect() const;
	FSlateRect GetLayoutBoundingRect() const { return FSlateRect::FromPointAndExtent(AbsolutePosition, Size * (double)Scale); }
	const FSlateRenderTransform& GetAccumulatedRenderTransform() const { return AccumulatedRenderTransform; }
	FSlateLayoutTransform GetAccumulatedLayoutTransform() const { return FSlateLayoutTransform(Scale, AbsolutePosition); }
	// Where this widget sits in its parent, in the parent's units.
	const FVector2D& GetLocalPositionAtCoordinates() const { return Position; }

	bool operator==(const FGeometry& Other) const
	{
		return Size == Other.Size && Scale == Other.Scale && AbsolutePosition == Other.AbsolutePosition && AccumulatedRenderTransform == Other.AccumulatedRenderTransform;
	}
	bool operator!=(const FGeometry& Other) const { return !(*this == Other); }

	FString ToString() const;

	// Local size.
	FVector2D Size = FVector2D::ZeroVector;
	// Accumulated layout scale (application scale times every layout scale above).
	float Scale = 1.0f;
	// Absolute position of the local origin by layout alone.
	FVector2D AbsolutePosition = FVector2D::ZeroVector;
	// Position in the parent's space.
	FVector2D Position = FVector2D::ZeroVector;

private:
	FGeometry(const FVector2D& InLocalSize, const FSlateLayoutTransform& InAccumulatedLayoutTransform, const FSlateRenderTransform& InAccumulatedRenderTransform, const FVector2D& InPosition)
		: Size(InLocalSize), Scale(InAccumulatedLayoutTransform.GetScale()), AbsolutePosition(InAccumulatedLayoutTransform.GetTranslation()), Position(InPosition), AccumulatedRenderTransform(InAccumulatedRenderTransform)
	{
	}

	FSlateRenderTransform AccumulatedRenderTransform;
};
