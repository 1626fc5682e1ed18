#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Types/SlateEnums.h"
#include "TextWidgetTypes.generated.h"

/** The layout settings text widgets share: justification, margin, wrapping. */
UCLASS(Abstract)
class UTextLayoutWidget : public UWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	TEnumAsByte<ETextJustify::Type> Justification = ETextJustify::Left;

	UPROPERTY(EditAnywhere)
	bool AutoWrapText = false;

	/** Wraps at this width when above zero (and AutoWrapText is off). */
	UPROPERTY(EditAnywhere)
	float WrapTextAt = 0.0f;

	UPROPERTY(EditAnywhere)
	FMargin Margin;

	UPROPERTY(EditAnywhere)
	float LineHeightPercentage = 1.0f;

	virtual void SetJustification(ETextJustify::Type InJustification);
	ETextJustify::Type GetJustification() const { return Justification; }
	virtual void SetAutoWrapText(bool InAutoWrapText);
	virtual void SetWrapTextAt(float InWrapTextAt);
	virtual void SetMargin(FMargin InMargin);
};
