/*
 * Turns the sun tool's drag into a drawn overlay and into sun angles. SetDragPoints stores the two
 * ends, and each paint converts them to the widget's own space and strokes the polylines that
 * BuildOverlayLines returns. The drag check and the angle calculation are static and work only on
 * their arguments, so they need no painted widget.
 */
#include "GUI/Panels/GUISunAngleWidget.h"

#include "Blueprint/SlateBlueprintLibrary.h"
#include "Math/RotationMatrix.h"
#include "Rendering/DrawElements.h"

namespace
{
const FLinearColor OverlayColor(1.0f, 1.0f, 0.0f, 1.0f);
constexpr int32 CircleSegments = 16;
} // namespace

void UGUISunAngleWidget::SetDragPoints(FVector2D Start, FVector2D Current)
{
	DragStart = Start;
	DragCurrent = Current;
	// Painting reads the stored points, so the widget has to be invalidated for a move to show.
	InvalidateLayoutAndVolatility();
}

TArray<TArray<FVector2D>> UGUISunAngleWidget::BuildOverlayLines(FVector2D P0, FVector2D P1)
{
	TArray<TArray<FVector2D>> Lines;
	const FVector2D D = P1 - P0;
	const double N = D.Size();
	if (N < 1.0)
	{
		return Lines;
	}

	TArray<FVector2D>& Circle = Lines.AddDefaulted_GetRef();
	// Runs to 16 inclusive: the 17th point, at 2 pi, repeats the first and closes the circle.
	for (int32 K = 0; K <= CircleSegments; ++K)
	{
		const double A = K * UE_DOUBLE_PI / 8.0;
		Circle.Add(P0 + CircleRadius * FVector2D(FMath::Cos(A), FMath::Sin(A)));
	}

	const FVector2D U = D / N;
	double ShaftLength = N;
	if (N >= HeadLength)
	{
		const FVector2D Side = HeadHalfWidth * FVector2D(-U.Y, U.X);
		const FVector2D Base = P1 - HeadLength * U;
		Lines.Add({P1, Base + Side, Base - Side, P1});
		ShaftLength = N - HeadLength;
	}

	// Dashes start at the circle's edge and stop at the head's base. For a 40 pixel drag the shaft
	// ends at 25, giving one dash from 6 to 16 and a last one cut short, from 21 to 25.
	if (ShaftLength > CircleRadius)
	{
		for (double S = CircleRadius; S < ShaftLength; S += DashLength + DashGap)
		{
			Lines.Add({P0 + S * U, P0 + (S + FMath::Min(ShaftLength - S, (double)DashLength)) * U});
		}
	}
	return Lines;
}

bool UGUISunAngleWidget::IsDragLongEnough(FVector2D Start, FVector2D End)
{
	// Compares squares, and strictly: a drag of 6 by 8 pixels is exactly 10 long and does not
	// count.
	return FVector2D::DistSquared(Start, End) > MinDragPixels * MinDragPixels;
}

bool UGUISunAngleWidget::ComputeSunAngles(FVector2D ScreenDirection, const FRotator& CameraRotation, float& OutElevation, float& OutAzimuth)
{
	if (FMath::Abs(ScreenDirection.X) <= 0.0001 && FMath::Abs(ScreenDirection.Y) <= 0.0001)
	{
		return false;
	}
	const FRotationMatrix Matrix(CameraRotation);
	// Screen y grows downward, so a drag upward points the sun below the camera: the light comes from above.
	const FVector World = (ScreenDirection.X * Matrix.GetScaledAxis(EAxis::Y) + ScreenDirection.Y * Matrix.GetScaledAxis(EAxis::Z)).GetSafeNormal(1e-8);
	const double Pitch = FMath::RadiansToDegrees(FMath::Atan2(World.Z, FVector2D(World.X, World.Y).Size()));
	const double Yaw = FMath::RadiansToDegrees(FMath::Atan2(World.Y, World.X));
	// Atan2 gives -180 to 180, so a yaw of -90 becomes 270.
	OutAzimuth = (float)FMath::Fmod(Yaw + 360.0, 360.0);
	// A direction pitched 30 degrees up gives 60; a level one gives 90, which is held to 85.
	OutElevation = (float)FMath::Clamp(90.0 - Pitch, -(double)MaxElevation, (double)MaxElevation);
	return true;
}

int32 UGUISunAngleWidget::NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
									  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const int32 Layer = Super::NativePaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
	UObject* Context = const_cast<UGUISunAngleWidget*>(this);
	FVector2D P0;
	FVector2D P1;
	USlateBlueprintLibrary::ScreenToWidgetLocal(Context, AllottedGeometry, DragStart, P0);
	USlateBlueprintLibrary::ScreenToWidgetLocal(Context, AllottedGeometry, DragCurrent, P1);
	for (const TArray<FVector2D>& Line : BuildOverlayLines(P0, P1))
	{
		FSlateDrawElement::MakeLines(OutDrawElements, Layer + 1, AllottedGeometry.ToPaintGeometry(), Line, ESlateDrawEffect::None, OverlayColor, true, LineThickness);
	}
	return Layer;
}
