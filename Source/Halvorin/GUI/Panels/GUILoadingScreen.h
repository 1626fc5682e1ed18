#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/GUIFullscreenBackgroundBase.h"
#include "GUILoadingScreen.generated.h"

class UHVAuthSubsystem;
class UProgressBar;
class UTextBlock;

/**
 * The screen over the view while a project is rebuilt, and while a map changes: a progress bar with its percentage,
 * the current stage, and the organisation's logo, name and banner. The bar eases towards the last reported value
 * and never runs back for small steps back; a step back of more than SnapDownThreshold is shown at once.
 */
UCLASS()
class UGUILoadingScreen : public UGUIFullscreenBackgroundBase
{
	GENERATED_BODY()

public:
	/** Per second: each frame closes this times its length of the remaining gap. */
	static constexpr float SmoothingSpeed = 2.0f;
	static constexpr float SnapDownThreshold = 0.1f;
	/** Squared distance below which the target counts as reached. */
	static constexpr float ReachedDistanceSquared = 1e-8f;

	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UProgressBar> LoadingProgressBar;

	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> StatusTextBlock;

	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> ProgressTextBlock;

	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UImage> OrganizationLogoImage;

	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> OrganizationNameTextBlock;

	/** The last value the loader reported, 0 to 1. */
	UPROPERTY(BlueprintReadOnly, Category = "Loading")
	float TargetProgress = 0.0f;

	/** The value the bar shows now, 0 to 1. */
	UPROPERTY(BlueprintReadOnly, Category = "Loading")
	float DisplayedProgress = 0.0f;

	/** The loader's progress; values outside 0 to 1 are taken as the nearer end. */
	UFUNCTION(BlueprintCallable, Category = "Loading")
	void SetProgress(float Progress);

	UFUNCTION(BlueprintCallable, Category = "Loading")
	void SetStatusText(const FText& Status);

	/** The organisation's name, its logo when there is one, and its banner or else a random background. */
	UFUNCTION(BlueprintCallable, Category = "Loading")
	void SetOrganizationLogoAndName(UHVAuthSubsystem* AuthSubsystem);

	/** "%d%%" of a progress value, rounded to the nearest whole per cent, halves upward. */
	static FText FormatPercentage(float Progress);

protected:
	virtual void NativeConstruct() override;
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	void ShowDisplayedProgress();
};
