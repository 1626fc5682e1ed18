/*
 * Holds the small shared pieces beneath the widgets: visibility constants, the null widget, slot
 * ownership, geometry composition, clipping tests, colours, brushes, timers and the application
 * base. Slots keep a widget's parent link in step with the owner that holds it, using one shared
 * null widget in place of a null pointer. Geometry keeps two accumulated transforms, one for
 * layout and one for rendering, and the render transform affects just the second. Active timers
 * report through a boolean whether their owner should keep them.
 */
#include "Application/SlateApplicationBase.h"
#include "Layout/ArrangedChildren.h"
#include "Layout/Children.h"
#include "Layout/Clipping.h"
#include "Layout/Geometry.h"
#include "Layout/Visibility.h"
#include "Rendering/SlateRenderer.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Styling/WidgetStyle.h"
#include "Types/WidgetActiveTimerDelegate.h"
#include "Widgets/SLeafWidget.h"
#include "Widgets/SNullWidget.h"

#include "HAL/ProcessClock.h"

const EVisibility EVisibility::Visible(EVisibility::VIS_Visible);
const EVisibility EVisibility::Collapsed(EVisibility::VIS_Collapsed);
const EVisibility EVisibility::Hidden(EVisibility::VIS_Hidden);
const EVisibility EVisibility::HitTestInvisible(EVisibility::VIS_HitTestInvisible);
const EVisibility EVisibility::SelfHitTestInvisible(EVisibility::VIS_SelfHitTestInvisible);
const EVisibility EVisibility::All(EVisibility::VIS_All);

FString EVisibility::ToString() const
{
	switch (Value)
	{
	case VIS_Visible:
		return TEXT("Visible");
	case VIS_Collapsed:
		return TEXT("Collapsed");
	case VIS_Hidden:
		return TEXT("Hidden");
	case VIS_HitTestInvisible:
		return TEXT("HitTestInvisible");
	case VIS_SelfHitTestInvisible:
		return TEXT("SelfHitTestInvisible");
	default:
		return TEXT("All");
	}
}

namespace
{
// The null widget: collapsed, no size, paints nothing.
class SNullWidgetContent : public SLeafWidget
{
public:
	SNullWidgetContent()
	{
		// Written to the member directly, because SetVisibility is overridden below to do nothing.
		Visibility = EVisibility::Collapsed;
		SetTypeName(FName(TEXT("SNullWidget")));
	}
	// One instance stands in wherever a slot is empty, so a change made through one slot would
	// show up in all the others. Ignoring the setters prevents that.
	virtual void SetVisibility(TAttribute<EVisibility>) override {}
	virtual void SetEnabled(TAttribute<bool>) override {}

protected:
	virtual int32 OnPaint(const FPaintArgs&, const FGeometry&, const FSlateRect&, FSlateWindowElementList&, int32 LayerId, const FWidgetStyle&, bool) const override { return LayerId; }
	virtual FVector2D ComputeDesiredSize(float) const override { return FVector2D::ZeroVector; }
};
} // namespace

// Objects in one source file are initialised from top to bottom. The constructor copies
// EVisibility::Collapsed, so this definition has to stay below the visibility constants.
TSharedRef<SWidget> SNullWidget::NullWidget = MakeShared<SNullWidgetContent>();

FNoChildren FNoChildren::NoChildrenInstance;

TSharedRef<SWidget> FNoChildren::GetChildAt(int32 Index)
{
	// There is no valid index in an empty list. The return below satisfies the reference type
	// where checks are compiled out.
	check(false);
	return SNullWidget::NullWidget;
}

TSharedRef<const SWidget> FNoChildren::GetChildAt(int32 Index) const
{
	check(false);
	return SNullWidget::NullWidget;
}

// A slot starts with the null widget, so code reading its widget needs no null test.
FSlotBase::FSlotBase()
	: Widget(SNullWidget::NullWidget)
{
}

FSlotBase::~FSlotBase()
{
	if (OwnerWidget)
	{
		// The link is cleared if it still points to this owner, so a widget that has already moved
		// elsewhere keeps its new parent.
		Widget->ConditionallyDetatchParentWidget(OwnerWidget);
	}
}

void FSlotBase::AttachWidget(const TSharedRef<SWidget>& InWidget)
{
	if (OwnerWidget)
	{
		// The old widget is released before it is overwritten, as the slot has no other way to
		// reach it afterwards.
		Widget->ConditionallyDetatchParentWidget(OwnerWidget);
	}
	Widget = InWidget;
	// The null widget is shared and must not get a parent. AsShared needs an existing shared
	// pointer to the owner, and there is none while the owner's constructor runs; in that case the
	// link waits for a later SetOwnerWidget call.
	if (OwnerWidget && &InWidget.Get() != &SNullWidget::NullWidget.Get() && OwnerWidget->DoesSharedInstanceExist())
	{
		Widget->AssignParentWidget(OwnerWidget->AsShared());
	}
	InvalidateOwner(EInvalidateWidgetReason::Layout | EInvalidateWidgetReason::ChildOrder);
}

TSharedPtr<SWidget> FSlotBase::DetachWidget()
{
	if (&Widget.Get() == &SNullWidget::NullWidget.Get())
	{
		return TSharedPtr<SWidget>();
	}
	// This reference keeps the widget alive when the slot held the last one and is then given the
	// null widget.
	TSharedRef<SWidget> Old = Widget;
	if (OwnerWidget)
	{
		Old->ConditionallyDetatchParentWidget(OwnerWidget);
	}
	Widget = SNullWidget::NullWidget;
	InvalidateOwner(EInvalidateWidgetReason::Layout | EInvalidateWidgetReason::ChildOrder);
	return Old;
}

void FSlotBase::SetOwnerWidget(SWidget* InOwner)
{
	OwnerWidget = InOwner;
	// Also makes the link for a widget that was attached earlier, when the owner was unset or not
	// yet held by a shared pointer.
	if (OwnerWidget && &Widget.Get() != &SNullWidget::NullWidget.Get() && OwnerWidget->DoesSharedInstanceExist())
	{
		Widget->AssignParentWidget(OwnerWidget->AsShared());
	}
}

void FSlotBase::InvalidateOwner(EInvalidateWidgetReason Reason) const
{
	if (OwnerWidget)
	{
		OwnerWidget->Invalidate(Reason);
	}
}

FGeometry FGeometry::MakeChild(const FVector2D& InLocalSize, const FSlateLayoutTransform& LayoutTransform) const
{
	// The child's transform is applied first, then the parent's. With a parent at (100, 50) and
	// scale 2, a child offset of (10, 5) at scale 1 lands at (120, 60) with scale 2.
	const FSlateLayoutTransform Accumulated = LayoutTransform.Concatenate(GetAccumulatedLayoutTransform());
	const FSlateRenderTransform Render = FSlateRenderTransform(LayoutTransform).Concatenate(AccumulatedRenderTransform);
	return FGeometry(InLocalSize, Accumulated, Render, LayoutTransform.GetTranslation());
}

FGeometry FGeometry::MakeChild(const FVector2D& InLocalSize, const FSlateLayoutTransform& LayoutTransform, const FSlateRenderTransform& RenderTransform, const FVector2D& RenderTransformPivot) const
{
	const FSlateLayoutTransform Accumulated = LayoutTransform.Concatenate(GetAccumulatedLayoutTransform());
	const FVector2D PivotOffset = InLocalSize * RenderTransformPivot;
	// Moves the pivot to the origin, transforms, and moves it back, so rotation and scale act
	// around the pivot. For a size of 100 by 40 and a pivot of (0.5, 0.5), the pivot point is (50,
	// 20). The order of the three steps cannot be changed.
	const FSlateRenderTransform AboutPivot = FSlateRenderTransform(-PivotOffset).Concatenate(RenderTransform).Concatenate(FSlateRenderTransform(PivotOffset));
	const FSlateRenderTransform Render = AboutPivot.Concatenate(FSlateRenderTransform(LayoutTransform)).Concatenate(AccumulatedRenderTransform);
	return FGeometry(InLocalSize, Accumulated, Render, LayoutTransform.GetTranslation());
}

FArrangedWidget FGeometry::MakeChild(const TSharedRef<SWidget>& ChildWidget, const FVector2D& ChildOffset, const FVector2D& InLocalSize, float ChildScale) const
{
	return MakeChild(ChildWidget, InLocalSize, FSlateLayoutTransform(ChildScale, ChildOffset));
}

FArrangedWidget FGeometry::MakeChild(const TSharedRef<SWidget>& ChildWidget, const FVector2D& InLocalSize, const FSlateLayoutTransform& LayoutTransform) const
{
	// The transform is optional, and an unset one takes the shorter overload, which skips the
	// pivot arithmetic.
	const TOptional<FSlateRenderTransform> ChildRenderTransform = ChildWidget->GetRenderTransform();
	if (ChildRenderTransform.IsSet())
	{
		return FArrangedWidget(ChildWidget, MakeChild(InLocalSize, LayoutTransform, ChildRenderTransform.GetValue(), ChildWidget->GetRenderTransformPivot()));
	}
	return FArrangedWidget(ChildWidget, MakeChild(InLocalSize, LayoutTransform));
}

// Describes a part of this widget for drawing without needing a child widget; the window title is
// placed this way.
FPaintGeometry FGeometry::ToPaintGeometry(const FVector2D& InLocalSize, const FSlateLayoutTransform& LayoutTransform) const
{
	const FSlateRenderTransform Render = FSlateRenderTransform(LayoutTransform).Concatenate(AccumulatedRenderTransform);
	return FPaintGeometry(Render, InLocalSize, Scale * LayoutTransform.GetScale());
}

FSlateRect FGeometry::GetRenderBoundingRect() const
{
	// The box is taken around the transformed corners, so for a rotated widget it is larger than
	// the widget.
	return FSlateClippingZone(*this).GetBoundingBox();
}

FString FGeometry::ToString() const
{
	return FString::Printf(TEXT("[Abs=(%g, %g) Scale=%g Size=(%g, %g)]"), AbsolutePosition.X, AbsolutePosition.Y, (double)Scale, Size.X, Size.Y);
}

FString FArrangedWidget::ToString() const
{
	return Widget->ToString() + TEXT(" @ ") + Geometry.ToString();
}

void FArrangedChildren::AddWidget(const FArrangedWidget& InWidgetGeometry)
{
	AddWidget(InWidgetGeometry.Widget->GetVisibility(), InWidgetGeometry);
}

bool FSlateClippingZone::IsPointInside(const FVector2D& Point) const
{
	// Convex quad: the point is on the same side of every edge.
	const FVector2D Corners[4] = {TopLeft, TopRight, BottomRight, BottomLeft};
	int32 Sign = 0;
	for (int32 Index = 0; Index < 4; ++Index)
	{
		const FVector2D& A = Corners[Index];
		const FVector2D& B = Corners[(Index + 1) % 4];
		// The sign tells on which side of edge A to B the point lies. In a unit square with its
		// top left at (0, 0), the point (0.5, 0.5) gives 0.5 for every edge. The point (0.5, -0.5)
		// gives -0.5 for the top edge and 0.5 for the right one, so it is outside.
		const double Cross = (B.X - A.X) * (Point.Y - A.Y) - (B.Y - A.Y) * (Point.X - A.X);
		const int32 ThisSign = Cross > 0 ? 1 : (Cross < 0 ? -1 : 0);
		// Zero means the point is on the line of that edge. It decides nothing, so points on the
		// border count as inside. Comparing signs with each other, not with a fixed one, also
		// handles mirrored quads.
		if (ThisSign != 0)
		{
			if (Sign != 0 && ThisSign != Sign)
			{
				return false;
			}
			Sign = ThisSign;
		}
	}
	return true;
}

// Foreground modes take the colour from the style passed down during painting, so the same colour
// object can look different in different parents. Copy the result if it must outlive this object
// or the style.
const FLinearColor& FSlateColor::GetColor(const FWidgetStyle& InWidgetStyle) const
{
	switch (ColorUseRule)
	{
	case ESlateColorStylingMode::UseColor_Foreground:
		return InWidgetStyle.GetForegroundColor();
	case ESlateColorStylingMode::UseColor_Foreground_Subdued:
		return InWidgetStyle.GetSubduedForegroundColor();
	default:
		return SpecifiedColor;
	}
}

FSlateBrush::FSlateBrush()
	: ImageSize(32, 32), Margin(0), TintColor(FLinearColor::White), DrawAs(ESlateBrushDrawType::Image)
{
}

FSlateBrush::FSlateBrush(ESlateBrushDrawType::Type InDrawType, FName InResourceName, const FMargin& InMargin, ESlateBrushTileType::Type InTiling,
						 ESlateBrushImageType::Type InImageType, const FVector2D& InImageSize, const FSlateColor& InTint, UObject* InObject)
	: ImageSize(InImageSize), Margin(InMargin), TintColor(InTint), DrawAs(InDrawType), Tiling(InTiling), ImageType(InImageType), ResourceObject(InObject), ResourceName(InResourceName)
{
}

const FSlateBrush* FSlateBrush::GetNoBrush()
{
	// One brush serves all callers and belongs to this function, so it must not be deleted.
	static const FSlateNoResource NoBrush;
	return &NoBrush;
}

// A true result keeps the timer registered, whether or not it ran. With a period of 0.5 and a due
// time of 10.0, a call at 10.1 sets the next one to 10.5, while a call at 12.0 sets it to 12.0.
bool FActiveTimerHandle::ExecuteIfPending(double CurrentTime, float DeltaTime)
{
	if (bPendingUnregister)
	{
		return false;
	}
	// The small margin stops rounding in the added periods from delaying a timer by a whole frame.
	if (CurrentTime + 1e-9 < NextExecutionTime)
	{
		return true;
	}
	// Keep the period steady; a long frame runs the timer once, not once per missed period.
	NextExecutionTime = TickPeriod > 0 ? FMath::Max(NextExecutionTime + TickPeriod, CurrentTime) : CurrentTime;
	// An unbound delegate counts as a request to stop. The next due time is already stored when
	// the delegate runs.
	if (!TimerFunction.IsBound() || TimerFunction.Execute(CurrentTime, DeltaTime) == EActiveTimerReturnType::Stop)
	{
		bPendingUnregister = true;
		return false;
	}
	return true;
}

FSlateRenderer::FSlateRenderer()
	: FontMeasure(FSlateFontMeasure::Create())
{
}

FSlateResourceHandle FSlateRenderer::GetResourceHandle(const FSlateBrush& Brush, FVector2f LocalSize, float DrawScale)
{
	if (Brush.GetResourceObject() == nullptr && Brush.GetResourceName().IsNone())
	{
		return FSlateResourceHandle();
	}
	return FSlateResourceHandle(Brush.GetResourceObject(), Brush.GetResourceName());
}

FSlateApplicationBase* FSlateApplicationBase::CurrentBaseApplication = nullptr;

FSlateApplicationBase::FSlateApplicationBase()
	: Renderer(MakeShared<FSlateRenderer>())
{
}

FSlateApplicationBase::~FSlateApplicationBase()
{
	// Destroying an application that is not the current one must leave the current pointer alone.
	if (CurrentBaseApplication == this)
	{
		CurrentBaseApplication = nullptr;
	}
}

double FSlateApplicationBase::GetCurrentTime() const
{
	return FProcessClock::GetSeconds();
}
