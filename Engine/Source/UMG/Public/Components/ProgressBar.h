/*
 * Wraps Slate's SProgressBar as a widget without children. The settings live in this object, so
 * they outlast the Slate bar, which RebuildWidget supplies and SynchronizeProperties brings into
 * line with them.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Widgets/Notifications/SProgressBar.h"
#include "ProgressBar.generated.h"

/** A bar filled to Percent (0..1); with bIsMarquee it sweeps instead, for work of unknown length. */
UCLASS()
class UProgressBar : public UWidget
{
	GENERATED_BODY()

public:
	/* Not a UPROPERTY, so unlike the settings below it is invisible to reflection: layouts cannot
	   set it by name, and it has to come from code. */
	FProgressBarStyle WidgetStyle;

	UPROPERTY(EditAnywhere)
	float Percent = 0.0f;

	/* The side the fill grows from: with LeftToRight, a Percent of 0.25 covers the left quarter. */
	UPROPERTY(EditAnywhere)
	TEnumAsByte<EProgressBarFillType::Type> BarFillType = EProgressBarFillType::LeftToRight;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EProgressBarFillStyle::Type> BarFillStyle = EProgressBarFillStyle::Mask;

	UPROPERTY(EditAnywhere)
	bool bIsMarquee = false;

	UPROPERTY(EditAnywhere)
	FVector2D BorderPadding = FVector2D::ZeroVector;

	UPROPERTY(EditAnywhere)
	FLinearColor FillColorAndOpacity = FLinearColor::White;

	/* Reads the stored property rather than the Slate bar, so it also works before the bar is
	   built. */
	float GetPercent() const { return Percent; }
	void SetPercent(float InPercent);
	void SetFillColorAndOpacity(FLinearColor InColor);
	void SetIsMarquee(bool InbIsMarquee);
	void SetBarFillType(EProgressBarFillType::Type InBarFillType);
	void SetBarFillStyle(EProgressBarFillStyle::Type InBarFillStyle);
	void SetBorderPadding(FVector2D InBorderPadding);
	void SetWidgetStyle(const FProgressBarStyle& InStyle);
	TSharedPtr<SProgressBar> GetSlateProgressBar() const { return MyProgressBar; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;

	TSharedPtr<SProgressBar> MyProgressBar;
};
