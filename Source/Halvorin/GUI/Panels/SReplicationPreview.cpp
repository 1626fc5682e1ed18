/*
 * Draws a schematic of an array of copies. Construct and the setters store attributes, and each
 * setter requests a repaint; OnPaint then reads them, derives a scale from centimetres to widget
 * units that fits the layout, and works out the box centres for a ring or a row. Drawing goes up
 * in layers: background, dashed guide line, then boxes.
 */
#include "GUI/Panels/SReplicationPreview.h"

#include "Layout/Clipping.h"
#include "Rendering/DrawElements.h"

namespace
{
constexpr double Margin = 12.0;
constexpr float DashThickness = 1.5f;
// Gives one dash for each 10 degrees of the ring. The loop in OnPaint has the 10 written in, so
// the two must change together.
constexpr int32 RingDashes = 36;
constexpr double DashLength = 8.0;
// Measured from dash start to dash start: 8 units of line, then a gap of 6.
constexpr double DashPeriod = 14.0;
} // namespace

void SReplicationPreview::Construct(const FArguments& InArgs)
{
	ReplicationType = InArgs._ReplicationType;
	Count = InArgs._Count;
	Distance = InArgs._Distance;
	Angle = InArgs._Angle;
	BackgroundBrush = InArgs._BackgroundBrush;
	PrimaryBoxBrush = InArgs._PrimaryBoxBrush;
	ReplicaBoxBrush = InArgs._ReplicaBoxBrush;
	DashLineColor = InArgs._DashLineColor;
	BoxSize = InArgs._BoxSize;
	ObjectRealSize = InArgs._ObjectRealSize;
}

// Here and in the other setters a paint invalidation is enough, because the desired size is
// constant and no attribute affects layout.
void SReplicationPreview::SetReplicationType(const TAttribute<EReplicationType>& InType)
{
	ReplicationType = InType;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SReplicationPreview::SetCount(const TAttribute<int32>& InCount)
{
	Count = InCount;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SReplicationPreview::SetDistance(const TAttribute<float>& InDistance)
{
	Distance = InDistance;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SReplicationPreview::SetAngle(const TAttribute<float>& InAngle)
{
	Angle = InAngle;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SReplicationPreview::SetBackgroundBrush(const TAttribute<const FSlateBrush*>& InBrush)
{
	BackgroundBrush = InBrush;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SReplicationPreview::SetPrimaryBoxBrush(const TAttribute<const FSlateBrush*>& InBrush)
{
	PrimaryBoxBrush = InBrush;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SReplicationPreview::SetReplicaBoxBrush(const TAttribute<const FSlateBrush*>& InBrush)
{
	ReplicaBoxBrush = InBrush;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SReplicationPreview::SetDashLineColor(const TAttribute<FLinearColor>& InColor)
{
	DashLineColor = InColor;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SReplicationPreview::SetBoxSize(const TAttribute<float>& InSize)
{
	BoxSize = InSize;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SReplicationPreview::SetObjectRealSize(const TAttribute<float>& InSize)
{
	ObjectRealSize = InSize;
	Invalidate(EInvalidateWidgetReason::Paint);
}

FVector2D SReplicationPreview::ComputeDesiredSize(float) const
{
	return FVector2D(DesiredWidth, DesiredHeight);
}

int32 SReplicationPreview::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
								   const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	const double W = Size.X;
	const double H = Size.Y;
	// Without an area there is nothing to draw, and the layer is returned unchanged.
	if (W <= 0.0 || H <= 0.0)
	{
		return LayerId;
	}
	if (const FSlateBrush* Background = BackgroundBrush.Get(); Background && Background->DrawAs != ESlateBrushDrawType::NoDrawType)
	{
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Background, bParentEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect,
								   Background->GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint());
	}
	// Keeps dashes and boxes inside the widget. Each push needs its pop, so nothing may return
	// between here and PopClip.
	OutDrawElements.PushClip(FSlateClippingZone(AllottedGeometry));

	const EReplicationType Type = ReplicationType.Get();
	// At least two boxes are drawn, which also keeps the division by N - 1 in the Fill row from
	// being a division by zero.
	const int32 N = FMath::Max(Count.Get(), 2);
	const double D = Distance.Get();
	// The floor of 10 cm keeps the divisors of both scales above zero, even for an object size of
	// 0.
	const double R = FMath::Max(double(ObjectRealSize.Get()), 10.0);
	const FLinearColor Dash = DashLineColor.Get();
	const FSlateBrush* Primary = PrimaryBoxBrush.Get();
	const FSlateBrush* Replica = ReplicaBoxBrush.Get();

	TArray<FVector2D> Centres;
	double Side = 0.0;
	if (Type == EReplicationType::Circular)
	{
		// The second divisor is 1.25 times the ring's diameter plus one box, leaving a quarter
		// spare. For a 200 by 150 widget with R and D both 100, it is 126 / 375 = 0.336, so the
		// radius and the box side are both 33.6.
		const double Scale = (FMath::Min(W, H) - 2.0 * Margin) / FMath::Max(3.0 * R, 1.25 * R + 2.5 * D);
		const double Radius = Scale * D;
		Side = FMath::Max(6.0, FMath::Min(R * Scale, 0.35 * H));
		const FVector2D Centre(W * 0.5, H * 0.5);
		for (int32 Index = 0; Index < RingDashes; ++Index)
		{
			// Each dash covers the first 5 of its 10 degrees. Subtracting 90 starts at the top,
			// since Y grows downwards.
			const double From = FMath::DegreesToRadians(10.0 * Index - 90.0);
			const double To = FMath::DegreesToRadians(10.0 * Index - 85.0);
			TArray<FVector2D> Points = {Centre + Radius * FVector2D(FMath::Cos(From), FMath::Sin(From)), Centre + Radius * FVector2D(FMath::Cos(To), FMath::Sin(To))};
			FSlateDrawElement::MakeLines(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(), MoveTemp(Points), ESlateDrawEffect::None, Dash, true, DashThickness);
		}
		for (int32 Index = 0; Index < N; ++Index)
		{
			// Dividing by N rather than N - 1 keeps the last box off the first. Four boxes stand
			// at -90, 0, 90 and 180 degrees: top, right, bottom, left.
			const double Radians = FMath::DegreesToRadians(360.0 * Index / N - 90.0);
			Centres.Add(Centre + Radius * FVector2D(FMath::Cos(Radians), FMath::Sin(Radians)));
		}
	}
	else
	{
		const bool bFill = Type == EReplicationType::Fill;
		const double Span = (N - 1) * D;
		// D is the whole span for Fill but a single step for Linear. With N 4, D and R 100 and W
		// 200, Linear gives 176 / 500 = 0.352 and Fill 176 / 300, about 0.587.
		const double Scale = (W - 2.0 * Margin) / FMath::Max(3.0 * R, 1.25 * (bFill ? R + D : Span + R));
		Side = FMath::Max(6.0, FMath::Min(R * Scale, 0.4 * H));
		for (double X = Margin; X < W - Margin; X += DashPeriod)
		{
			// The last dash is cut off at the right margin.
			TArray<FVector2D> Points = {FVector2D(X, H * 0.5), FVector2D(FMath::Min(X + DashLength, W - Margin), H * 0.5)};
			FSlateDrawElement::MakeLines(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(), MoveTemp(Points), ESlateDrawEffect::None, Dash, true, DashThickness);
		}
		for (int32 Index = 0; Index < N; ++Index)
		{
			// Offsets are centred on zero. For N 4 and D 90, Fill gives -45, -15, 15, 45 and
			// Linear gives -135, -45, 45, 135.
			const double Along = bFill ? Index * D / (N - 1) - D * 0.5 : Index * D - Span * 0.5;
			Centres.Add(FVector2D(Along * Scale + W * 0.5, H * 0.5));
		}
	}
	for (int32 Index = 0; Index < Centres.Num(); ++Index)
	{
		// The first centre, leftmost in a row or topmost in a ring, gets the primary brush.
		const FSlateBrush* Brush = Index == 0 ? Primary : Replica;
		if (!Brush)
		{
			continue;
		}
		const FVector2D TopLeft = Centres[Index] - FVector2D(Side * 0.5, Side * 0.5);
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 2, AllottedGeometry.ToPaintGeometry(FVector2D(Side, Side), FSlateLayoutTransform(TopLeft)), Brush, ESlateDrawEffect::None,
								   Brush->GetTint(InWidgetStyle));
	}
	OutDrawElements.PopClip();
	// Reports the highest layer used, so that what the parent draws next can go above the boxes.
	return LayerId + 2;
}
