#pragma once

#include "CoreMinimal.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

struct FSlateBrush;

/**
 * The top-down plan symbol of an opening in a wall, painted in the widget's rectangle of width W (along the opening)
 * and height H (across it): a plain opening, a window (single, double, French) or a door (single, glass, double,
 * unequal double, sliding). Door swings reach beyond the rectangle on one side, so the parent must not clip it.
 * Angles are in degrees, 0 along +x and +90 along +y (down on screen).
 */
class SArchitecturalShape : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SArchitecturalShape)
		: _PlaceableType(EPlaceableTypes::Window), _Color(FLinearColor(0.0f, 0.0f, 0.0f, 1.0f)), _FillColor(FLinearColor(0.7f, 0.7f, 0.7f, 1.0f)), _Thickness(2.0f), _bIsMirrored(false), _bIsBackForth(false), _JambWidth(5.0f)
	{
	}
	SLATE_ARGUMENT(EPlaceableTypes, PlaceableType)
	/** Line colour. */
	SLATE_ARGUMENT(FLinearColor, Color)
	/** Fill of swings, panes and sliding panels. */
	SLATE_ARGUMENT(FLinearColor, FillColor)
	SLATE_ARGUMENT(float, Thickness)
	/** Hinge on the right (single door); split ratio mirrored (unequal double door). */
	SLATE_ARGUMENT(bool, bIsMirrored)
	/** The door opens to the other side of the wall. */
	SLATE_ARGUMENT(bool, bIsBackForth)
	/** Width of the jamb blocks and the door leaves. */
	SLATE_ARGUMENT(float, JambWidth)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	void SetPlaceableType(EPlaceableTypes InType);
	void SetColor(const FLinearColor& InColor);
	void SetFillColor(const FLinearColor& InColor);
	void SetMirrored(bool bInMirrored);
	void SetBackForth(bool bInBackForth);

	EPlaceableTypes GetPlaceableType() const { return PlaceableType; }
	float GetThickness() const { return Thickness; }
	float GetJambWidth() const { return JambWidth; }

	/** The largest alpha a swing's fill is drawn with. */
	static constexpr float MaxSwingFillAlpha = 0.3f;
	/** How far a door leaf reaches across the wall: at least H + 40, else the leaf width limited to 3 H. */
	static float GetLeafReach(float LeafWidth, float Height);

	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
				  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

protected:
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;

private:
	struct FPaintContext;
	void PaintBox(const FPaintContext& Context, const FVector2D& Position, const FVector2D& Size, const FLinearColor& Outline, const FLinearColor& Fill, float LineThickness, int32 Layer) const;
	void PaintSwing(const FPaintContext& Context, const FVector2D& Center, float RadiusX, float RadiusY, float StartDegrees, float SweepDegrees, const FLinearColor& Outline,
					const FLinearColor& Fill, int32 Layer) const;
	void PaintLine(const FPaintContext& Context, const FVector2D& From, const FVector2D& To, const FLinearColor& LineColor, float LineThickness, int32 Layer) const;
	void PaintWindow(const FPaintContext& Context, bool bWithMullion) const;
	void PaintSingleDoor(const FPaintContext& Context) const;
	void PaintDoubleDoor(const FPaintContext& Context, float Ratio) const;
	void PaintSlidingDoor(const FPaintContext& Context) const;

	EPlaceableTypes PlaceableType = EPlaceableTypes::Window;
	FLinearColor Color = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
	FLinearColor FillColor = FLinearColor(0.7f, 0.7f, 0.7f, 1.0f);
	float Thickness = 2.0f;
	bool bIsMirrored = false;
	bool bIsBackForth = false;
	float JambWidth = 5.0f;
};
