/*
 * Wraps the Slate switch as a UMG widget and keeps bInitialState in step with it, so the state
 * survives a rebuild.
 */
#include "GUI/Slate/AnimatedToggle.h"

#include "GUI/Slate/SAnimatedToggle.h"

namespace
{
// Null selects the switch's built-in brush. The result points at the argument, so pass a lasting
// member, never a temporary.
const FSlateBrush* BrushIfDrawn(const FSlateBrush& Brush)
{
	return Brush.DrawAs == ESlateBrushDrawType::NoDrawType ? nullptr : &Brush;
}
} // namespace

UAnimatedToggle::UAnimatedToggle()
{
	BackgroundBrushOn.DrawAs = ESlateBrushDrawType::NoDrawType;
	BackgroundBrushOff.DrawAs = ESlateBrushDrawType::NoDrawType;
	ThumbBrush.DrawAs = ESlateBrushDrawType::NoDrawType;
}

TSharedRef<SWidget> UAnimatedToggle::RebuildWidget()
{
	// The Slate switch may outlive this object, so the callback holds it weakly.
	TWeakObjectPtr<UAnimatedToggle> WeakThis(this);
	MySlateToggle = SNew(SAnimatedToggle)
						.BackgroundBrushOn(BrushIfDrawn(BackgroundBrushOn))
						.BackgroundBrushOff(BrushIfDrawn(BackgroundBrushOff))
						.ThumbBrush(BrushIfDrawn(ThumbBrush))
						.OuterWidth(OuterWidth)
						.OuterHeight(OuterHeight)
						.ThumbWidth(ThumbWidth)
						.ThumbHeight(ThumbHeight)
						.Padding(Padding)
						.InitialState(bInitialState)
						.AnimationDuration(AnimationDuration)
						.OnToggleStateChanged_Lambda([WeakThis](bool bNewState)
													 {
														 if (UAnimatedToggle* Toggle = WeakThis.Get())
														 {
															 // Stored before the broadcast, so listeners that
															 // read the property see the new state.
															 Toggle->bInitialState = bNewState;
															 Toggle->OnToggleStateChanged.Broadcast(bNewState);
														 } });
	return MySlateToggle.ToSharedRef();
}

void UAnimatedToggle::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	// Only a differing state snaps; otherwise any property sync would cut a running slide short.
	if (MySlateToggle && MySlateToggle->GetState() != bInitialState)
	{
		MySlateToggle->SetStateValue(bInitialState);
		MySlateToggle->SnapToState();
	}
}

void UAnimatedToggle::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MySlateToggle.Reset();
}

bool UAnimatedToggle::GetState() const
{
	return MySlateToggle ? MySlateToggle->GetState() : bInitialState;
}

void UAnimatedToggle::SetState(bool bNewState, bool bAnimate)
{
	// Kept even without a Slate switch, so the next RebuildWidget starts in this state.
	bInitialState = bNewState;
	if (!MySlateToggle || MySlateToggle->GetState() == bNewState)
	{
		return;
	}
	MySlateToggle->SetStateValue(bNewState);
	if (bAnimate)
	{
		MySlateToggle->StartAnimation();
	}
	else
	{
		MySlateToggle->SnapToState();
	}
}
