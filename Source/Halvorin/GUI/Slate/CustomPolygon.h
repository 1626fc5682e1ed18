#pragma once

#include "CoreMinimal.h"
#include "Layout/SlateRect.h"
#include "Rendering/RenderingCommon.h"
#include "Styling/SlateBrush.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

DECLARE_DELEGATE_OneParam(FOnPolygonPointerX, float);
DECLARE_DELEGATE(FOnPolygonEvent);

/**
 * A polygon given by its corners in local space: a triangulated fill textured with a brush and tinted, and an
 * outline of straight segments, optionally closed. The pointer is tested against the true shape, not the
 * widget's rectangle, both for plain moves and while a drag passes over it. The hover and move events carry the
 * pointer's local x, which is the position along a wall for the plan's footprints.
 */
class SCustomPolygon : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SCustomPolygon)
		: _PolygonColor(FLinearColor(1, 1, 1, 1)), _FillColor(FLinearColor(0, 0, 0, 0)), _LineThickness(1.0f), _bIsClosed(true)
	{
	}
	SLATE_ARGUMENT(TArray<FVector2D>, Vertices)
	SLATE_ARGUMENT(FLinearColor, PolygonColor)
	SLATE_ARGUMENT(FSlateBrush, FillBrush)
	/** Alpha 0 draws no fill. */
	SLATE_ARGUMENT(FLinearColor, FillColor)
	SLATE_ARGUMENT(float, LineThickness)
	SLATE_ARGUMENT(bool, bIsClosed)
	SLATE_EVENT(FOnPolygonPointerX, OnPolygonMouseMove)
	SLATE_EVENT(FOnPolygonEvent, OnPolygonClicked)
	SLATE_EVENT(FOnPolygonEvent, OnPolygonUnhovered)
	SLATE_EVENT(FOnPolygonPointerX, OnPolygonHovered)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	/** Nothing happens for the same corners again; otherwise the fill is triangulated anew. */
	void SetVertices(const TArray<FVector2D>& InVertices);
	void SetPolygonColor(const FLinearColor& InColor);
	void SetFillColor(const FLinearColor& InColor);
	void SetLineThickness(float InThickness);
	void SetIsClosed(bool bInIsClosed);

	// The plan widgets rebind these while a gesture runs.
	FOnPolygonPointerX OnPolygonMouseMove;
	FOnPolygonEvent OnPolygonClicked;
	FOnPolygonEvent OnPolygonUnhovered;
	FOnPolygonPointerX OnPolygonHovered;

	const TArray<FVector2D>& GetVertices() const { return Vertices; }
	FLinearColor GetPolygonColor() const { return PolygonColor; }
	FLinearColor GetFillColor() const { return FillColor; }
	float GetLineThickness() const { return LineThickness; }
	bool IsClosed() const { return bIsClosed; }
	/** Three points per fill triangle, counter-clockwise; empty when the corners cannot be triangulated. */
	const TArray<FVector2D>& GetTrianglePoints() const { return TrianglePoints; }
	const TArray<FSlateVertex>& GetRenderVertices() const { return RenderVertices; }
	/** How often the fill was triangulated; for tests. */
	int32 GetCacheBuildCount() const { return CacheBuildCount; }
	bool IsPolygonHovered() const { return bIsHovered; }
	bool IsPolygonDragHovered() const { return bIsDragHovered; }

	/** Whether a screen position lies inside the shape under the accumulated render transform. */
	bool IsPointInsidePolygon(const FGeometry& Geometry, const FVector2D& ScreenPosition) const;
	/** The same test for a point already in local space. */
	bool IsLocalPointInsidePolygon(const FVector2D& LocalPoint) const;

	/** Ear clipping of a simple polygon that keeps collinear corners; empty when no ear can be cut. */
	static TArray<FVector2D> TriangulateByEarClipping(const TArray<FVector2D>& Polygon);

	bool SupportsKeyboardFocus() const override { return true; }

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
				  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	void OnMouseLeave(const FPointerEvent& MouseEvent) override;
	void OnDragEnter(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent) override;
	void OnDragLeave(const FDragDropEvent& DragDropEvent) override;
	FReply OnDragOver(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent) override;

private:
	void UpdatePolygonCache();
	static float LocalX(const FGeometry& Geometry, const FVector2D& ScreenPosition);

	TArray<FVector2D> Vertices;
	FLinearColor PolygonColor = FLinearColor(1, 1, 1, 1);
	FSlateBrush FillBrush;
	FLinearColor FillColor = FLinearColor(0, 0, 0, 0);
	float LineThickness = 1.0f;
	bool bIsClosed = true;

	TArray<FSlateVertex> RenderVertices;
	TArray<SlateIndex> RenderIndices;
	TArray<FVector2D> TrianglePoints;
	FBox2D Bounds = FBox2D(ForceInit);
	int32 CacheBuildCount = 0;

	bool bIsHovered = false;
	bool bIsDragHovered = false;
};
