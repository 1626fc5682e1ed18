#pragma once

#include "CoreMinimal.h"
#include "Components/SlateWrapperTypes.h"
#include "Components/Widget.h"
#include "Styling/SlateBrush.h"
#include "LinearIndeterminateProgressBar.generated.h"

class SLinearIndeterminateProgressBar;

/** Shows that work is going on without telling how much: a segment that slides along a thin bar. */
UCLASS()
class ULinearIndeterminateProgressBar : public UWidget
{
	GENERATED_BODY()

public:
	ULinearIndeterminateProgressBar();

	/** Tint of the background bar. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor BarColor = FLinearColor(0.8f, 0.8f, 0.8f, 1.0f);

	/** Tint of the moving segment. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor ProgressColor = FLinearColor(0.0f, 0.45f, 1.0f, 1.0f);

	/** Sweeps per second. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float AnimationSpeed = 1.5f;

	/** Width of the segment as a fraction of the bar's width. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float ProgressFractionWidth = 0.4f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush BackgroundImage;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush ProgressImage;

	/** Desired height of the bar. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float BarThickness = 4.0f;

	/** False: only the background shows. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bIsAnimating = true;

	UFUNCTION(BlueprintCallable)
	void SetAnimationSpeed(float InSpeed);

	UFUNCTION(BlueprintCallable)
	void SetBarColor(FLinearColor InColor);

	UFUNCTION(BlueprintCallable)
	void SetProgressColor(FLinearColor InColor);

	UFUNCTION(BlueprintCallable)
	void SetBarThickness(float InThickness);

	UFUNCTION(BlueprintCallable)
	void SetIsAnimating(bool InIsAnimating);

	UFUNCTION(BlueprintCallable)
	void SetBackgroundImage(FSlateBrush InBrush);

	UFUNCTION(BlueprintCallable)
	void SetProgressImage(FSlateBrush InBrush);

	TSharedPtr<SLinearIndeterminateProgressBar> GetSlateProgressBar() const { return MyProgressBar; }

	void ReleaseSlateResources(bool bReleaseChildren) override;
	void SynchronizeProperties() override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;

	TSharedPtr<SLinearIndeterminateProgressBar> MyProgressBar;
};
