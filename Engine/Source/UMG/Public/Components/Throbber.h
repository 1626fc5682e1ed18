/*
 * Displays an activity indicator through an SThrobber, with the piece count, the brush and the
 * animated aspects kept as properties. It reports no progress and raises no events.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Styling/SlateBrush.h"
#include "Throbber.generated.h"

class SThrobber;

/** A row of pulsing pieces: work in progress. */
UCLASS()
class UThrobber : public UWidget
{
	GENERATED_BODY()

public:
	UThrobber();

	UPROPERTY(EditAnywhere)
	int32 NumberOfPieces = 3;

	/* The three animation flags are independent and can be combined; with all of them false the
	   pieces stand still. */
	UPROPERTY(EditAnywhere)
	bool bAnimateHorizontally = true;

	UPROPERTY(EditAnywhere)
	bool bAnimateVertically = true;

	UPROPERTY(EditAnywhere)
	bool bAnimateOpacity = true;

	UPROPERTY(EditAnywhere)
	FSlateBrush Image;

	void SetNumberOfPieces(int32 InNumberOfPieces);
	void SetAnimateHorizontally(bool bInAnimate);
	void SetAnimateVertically(bool bInAnimate);
	void SetAnimateOpacity(bool bInAnimate);
	/* Null until the Slate throbber has been built. */
	TSharedPtr<SThrobber> GetSlateThrobber() const { return MyThrobber; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;

	TSharedPtr<SThrobber> MyThrobber;
};
