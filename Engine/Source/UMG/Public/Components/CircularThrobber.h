/*
 * Keeps the settings of a circular progress indicator as reflected properties, together with a
 * shared pointer to its Slate widget; it derives from UWidget directly, not from a panel, so it
 * has no content slot.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Styling/SlateBrush.h"
#include "CircularThrobber.generated.h"

class SCircularThrobber;

/** Pieces on a circle with a highlight going round: work in progress. */
UCLASS()
class UCircularThrobber : public UWidget
{
	GENERATED_BODY()

public:
	UCircularThrobber();

	UPROPERTY(EditAnywhere)
	int32 NumberOfPieces = 6;

	UPROPERTY(EditAnywhere)
	float Period = 0.75f;

	UPROPERTY(EditAnywhere)
	float Radius = 16.0f;

	UPROPERTY(EditAnywhere)
	FSlateBrush Image;

	void SetNumberOfPieces(int32 InNumberOfPieces);
	void SetPeriod(float InPeriod);
	void SetRadius(float InRadius);
	float GetRadius() const { return Radius; }
	TSharedPtr<SCircularThrobber> GetSlateThrobber() const { return MyCircularThrobber; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;

	/* Starts null, so callers of GetSlateThrobber must check the pointer before using it. */
	TSharedPtr<SCircularThrobber> MyCircularThrobber;
};
