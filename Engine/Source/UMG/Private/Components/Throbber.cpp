/*
 * Wraps an SThrobber, which is given the address of Image rather than a copy, so this object must
 * stay alive while the widget uses it.
 */
#include "Components/Throbber.h"

#include "Widgets/Images/SThrobber.h"

UThrobber::UThrobber()
	: Image(FSlateRoundedBoxBrush(FLinearColor::White, 4.0f, FLinearColor::Transparent, 0.0f, FVector2D(8, 8)))
{
}

TSharedRef<SWidget> UThrobber::RebuildWidget()
{
	MyThrobber = SNew(SThrobber).PieceImage(&Image).NumPieces(NumberOfPieces);
	return MyThrobber.ToSharedRef();
}

void UThrobber::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyThrobber)
	{
		// Horizontal and opacity on with vertical off gives Horizontal | Opacity. With all three
		// off the mask is 0, which means no animation.
		const int32 Animate = (bAnimateHorizontally ? SThrobber::Horizontal : 0) | (bAnimateVertically ? SThrobber::Vertical : 0) | (bAnimateOpacity ? SThrobber::Opacity : 0);
		MyThrobber->SetPieceImage(&Image);
		MyThrobber->SetNumPieces(NumberOfPieces);
		MyThrobber->SetAnimate((SThrobber::EAnimation)Animate);
	}
}

void UThrobber::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyThrobber.Reset();
}

void UThrobber::SetNumberOfPieces(int32 InNumberOfPieces)
{
	// Values outside 1 to 25 are pulled in: 0 becomes 1 and 40 becomes 25.
	NumberOfPieces = FMath::Clamp(InNumberOfPieces, 1, 25);
	SynchronizeProperties();
}

void UThrobber::SetAnimateHorizontally(bool bInAnimate)
{
	bAnimateHorizontally = bInAnimate;
	SynchronizeProperties();
}

void UThrobber::SetAnimateVertically(bool bInAnimate)
{
	bAnimateVertically = bInAnimate;
	SynchronizeProperties();
}

void UThrobber::SetAnimateOpacity(bool bInAnimate)
{
	bAnimateOpacity = bInAnimate;
	SynchronizeProperties();
}
