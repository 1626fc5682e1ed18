/*
 * Shows a ring of animated pieces through a Slate throbber, with the settings kept here so they
 * can be set before it is built. Each setter updates the stored value and then the live throbber,
 * if there is one.
 */
#include "Components/CircularThrobber.h"

#include "Widgets/Images/SThrobber.h"

UCircularThrobber::UCircularThrobber()
	: Image(FSlateRoundedBoxBrush(FLinearColor::White, 4.0f, FLinearColor::Transparent, 0.0f, FVector2D(8, 8)))
{
}

TSharedRef<SWidget> UCircularThrobber::RebuildWidget()
{
	// The image is passed by address and must remain a member of this object.
	MyCircularThrobber = SNew(SCircularThrobber).PieceImage(&Image).NumPieces(NumberOfPieces).Period(Period).Radius(Radius);
	return MyCircularThrobber.ToSharedRef();
}

void UCircularThrobber::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyCircularThrobber)
	{
		MyCircularThrobber->SetPieceImage(&Image);
		MyCircularThrobber->SetNumPieces(NumberOfPieces);
		MyCircularThrobber->SetPeriod(Period);
		MyCircularThrobber->SetRadius(Radius);
	}
}

void UCircularThrobber::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyCircularThrobber.Reset();
}

void UCircularThrobber::SetNumberOfPieces(int32 InNumberOfPieces)
{
	// Keeps the count from 1 to 25: 0 becomes 1 and 40 becomes 25.
	NumberOfPieces = FMath::Clamp(InNumberOfPieces, 1, 25);
	if (MyCircularThrobber)
	{
		MyCircularThrobber->SetNumPieces(NumberOfPieces);
	}
}

void UCircularThrobber::SetPeriod(float InPeriod)
{
	Period = InPeriod;
	if (MyCircularThrobber)
	{
		MyCircularThrobber->SetPeriod(InPeriod);
	}
}

void UCircularThrobber::SetRadius(float InRadius)
{
	Radius = InRadius;
	if (MyCircularThrobber)
	{
		MyCircularThrobber->SetRadius(InRadius);
	}
}
