/*
 * Runs an on/off switch whose whole look derives from Alpha, 0 for off and 1 for on. A press flips
 * bState, reports it and starts an active timer; each AnimateStep moves Alpha toward the state's
 * end, and the thumb offset and the upper track's opacity are read from it through bound
 * attributes. The timer stops itself on arrival, so bIsAnimating must match whether one is
 * registered.
 */
#include "GUI/Slate/SAnimatedToggle.h"

#include "Widgets/Images/SImage.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SSpacer.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"

const FLinearColor SAnimatedToggle::DefaultOnColor(0.82f, 0.24f, 0.38f, 1.0f);
const FLinearColor SAnimatedToggle::DefaultOffColor(0.82f, 0.83f, 0.86f, 1.0f);
const FLinearColor SAnimatedToggle::DefaultThumbColor(1.0f, 1.0f, 1.0f, 1.0f);

namespace
{
// The corner radius is left open here, because it depends on heights that may change; SetRadius
// fills it in each time a brush is fetched.
FSlateBrush MakeRoundedBrush(const FLinearColor& Tint)
{
	FSlateBrush Brush;
	Brush.DrawAs = ESlateBrushDrawType::RoundedBox;
	Brush.TintColor = FSlateColor(Tint);
	Brush.OutlineSettings.RoundingType = ESlateBrushRoundingType::FixedRadius;
	return Brush;
}

void SetRadius(FSlateBrush& Brush, float Radius)
{
	Brush.OutlineSettings.CornerRadii = FVector4(Radius, Radius, Radius, Radius);
}
} // namespace

void SAnimatedToggle::Construct(const FArguments& InArgs)
{
	BackgroundBrushOn = InArgs._BackgroundBrushOn;
	BackgroundBrushOff = InArgs._BackgroundBrushOff;
	ThumbBrush = InArgs._ThumbBrush;
	OuterWidth = InArgs._OuterWidth;
	OuterHeight = InArgs._OuterHeight;
	ThumbWidth = InArgs._ThumbWidth;
	ThumbHeight = InArgs._ThumbHeight;
	Padding = InArgs._Padding;
	AnimationDuration = InArgs._AnimationDuration;
	OnToggleStateChanged = InArgs._OnToggleStateChanged;
	bState = InArgs._InitialState;
	bIsAnimating = false;
	// Starts at the end that fits the initial state, so the switch does not slide when it first
	// appears.
	Alpha = bState ? 1.0f : 0.0f;
	DefaultOnBrush = MakeRoundedBrush(DefaultOnColor);
	DefaultOffBrush = MakeRoundedBrush(DefaultOffColor);
	DefaultThumbBrush = MakeRoundedBrush(DefaultThumbColor);

	// The off track lies at the bottom and the on track above it with Alpha as opacity. On top, an
	// empty box as wide as GetThumbOffset pushes the thumb to the right. Sizes go through lambdas,
	// so bound attributes are read anew instead of being fixed at construction.
	ChildSlot
		[SNew(SBox)
			 .WidthOverride_Lambda([this]()
								   { return FOptionalSize(OuterWidth.Get()); })
			 .HeightOverride_Lambda([this]()
									{ return FOptionalSize(OuterHeight.Get()); })
				 [SNew(SOverlay) + SOverlay::Slot()[SNew(SBorder).Padding(FMargin(0)).BorderImage(this, &SAnimatedToggle::GetOffBrush)] + SOverlay::Slot()[SNew(SBorder).Padding(FMargin(0)).BorderImage(this, &SAnimatedToggle::GetOnBrush).BorderBackgroundColor_Lambda([this]()
																																																																		  { return FSlateColor(FLinearColor(1, 1, 1, Alpha)); })] +
				  SOverlay::Slot()
					  [SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[SNew(SBox).WidthOverride_Lambda([this]()
																												 { return FOptionalSize(GetThumbOffset()); })[SNew(SSpacer)]] +
					   SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
						   [SNew(SBox)
								.WidthOverride_Lambda([this]()
													  { return FOptionalSize(ThumbWidth.Get()); })
								.HeightOverride_Lambda([this]()
													   { return FOptionalSize(ThumbHeight.Get()); })[SAssignNew(ThumbImage, SImage).Image(this, &SAnimatedToggle::GetThumb)]] +
					   SHorizontalBox::Slot().FillWidth(1.0f)[SNew(SSpacer)]]]];
}

// With the default sizes the thumb's left edge runs from 2 (off) to 2 + (32 - 14 - 4) = 16 (on),
// where its right edge at 30 again leaves a gap of 2.
float SAnimatedToggle::GetThumbOffset() const
{
	return Padding.Get() + Alpha * (OuterWidth.Get() - ThumbWidth.Get() - 2.0f * Padding.Get());
}

// A supplied brush is returned untouched. The built-in one gets half the height as radius, 9 for a
// height of 18, which makes the ends half circles; it is a member, so the returned pointer lives
// as long as the widget.
const FSlateBrush* SAnimatedToggle::GetOnBrush() const
{
	if (BackgroundBrushOn)
	{
		return BackgroundBrushOn;
	}
	SetRadius(DefaultOnBrush, OuterHeight.Get() * 0.5f);
	return &DefaultOnBrush;
}

const FSlateBrush* SAnimatedToggle::GetOffBrush() const
{
	if (BackgroundBrushOff)
	{
		return BackgroundBrushOff;
	}
	SetRadius(DefaultOffBrush, OuterHeight.Get() * 0.5f);
	return &DefaultOffBrush;
}

const FSlateBrush* SAnimatedToggle::GetThumb() const
{
	if (ThumbBrush)
	{
		return ThumbBrush;
	}
	SetRadius(DefaultThumbBrush, ThumbHeight.Get() * 0.5f);
	return &DefaultThumbBrush;
}

FVector2D SAnimatedToggle::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	return FVector2D(OuterWidth.Get(), OuterHeight.Get());
}

// A slide still running needs no cancelling: its next step finds Alpha at the target and stops.
void SAnimatedToggle::SnapToState()
{
	Alpha = bState ? 1.0f : 0.0f;
	Invalidate(EInvalidateWidgetReason::Layout);
}

FReply SAnimatedToggle::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	bState = !bState;
	// The callback runs after the flip, so GetState already returns the new value. It runs before
	// the animation starts, so a handler that puts the old state back makes the slide end where it
	// began.
	OnToggleStateChanged.ExecuteIfBound(bState);
	StartAnimation();
	return FReply::Handled();
}

// Slate delivers the second press of a quick pair as a double-click; without this, fast clicking
// would lose every other toggle.
FReply SAnimatedToggle::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return OnMouseButtonDown(MyGeometry, MouseEvent);
}

void SAnimatedToggle::StartAnimation()
{
	// A running animation simply heads for the new state from where it is.
	if (bIsAnimating)
	{
		return;
	}
	bIsAnimating = true;
	// A period of 0 runs the step each frame. Registering a second timer would move Alpha twice
	// per frame, which the check above prevents.
	RegisterActiveTimer(0.0f, FWidgetActiveTimerDelegate::CreateSP(this, &SAnimatedToggle::AnimateStep));
}

EActiveTimerReturnType SAnimatedToggle::AnimateStep(double InCurrentTime, float InDeltaTime)
{
	// At 60 frames per second and 0.15 seconds a step is about 0.11, so a full slide takes nine
	// frames. The floor of 0.01 avoids dividing by zero, and a duration of 0 then finishes in one
	// such frame.
	const float Step = InDeltaTime / FMath::Max(AnimationDuration, 0.01f);
	const float Target = bState ? 1.0f : 0.0f;
	Alpha = bState ? FMath::Min(Alpha + Step, 1.0f) : FMath::Max(Alpha - Step, 0.0f);
	// Steps that add up to a whole slide land on the end despite rounding.
	if (FMath::Abs(Alpha - Target) <= 1e-4f)
	{
		Alpha = Target;
	}
	Invalidate(EInvalidateWidgetReason::LayoutAndVolatility);
	if (Alpha == Target)
	{
		// Cleared together with the stop, otherwise StartAnimation would take the timer for
		// running and do nothing from then on.
		bIsAnimating = false;
		return EActiveTimerReturnType::Stop;
	}
	return EActiveTimerReturnType::Continue;
}
