#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UserInterfaceSettings.generated.h"

UENUM()
enum class EUIScalingRule : uint8
{
	ShortestSide,
	LongestSide,
	Horizontal,
	Vertical,
	ScaleToFit,
	Custom,
};

/** How the user interface scales with the viewport: a curve over one side of the viewport, times ApplicationScale. */
UCLASS(Config = Engine)
class UUserInterfaceSettings : public UObject
{
	GENERATED_BODY()

public:
	UUserInterfaceSettings();

	/** The scale for a viewport of that size; never zero or less. */
	float GetDPIScaleBasedOnSize(FIntPoint Size) const;
	/** Reads UIScaleRule, ApplicationScale and UIScaleCurvePoints ("480:0.444,1080:1.0") from [/Script/Engine.UserInterfaceSettings]. */
	void LoadFromConfig();

	UPROPERTY()
	EUIScalingRule UIScaleRule = EUIScalingRule::ShortestSide;
	UPROPERTY()
	float ApplicationScale = 1.0f;
	/** Side length in pixels to scale, in increasing order of length; between points the scale is linear. */
	TArray<FVector2D> UIScaleCurve;
	/** For ScaleToFit: the size the interface was designed at. */
	FIntPoint DesignScreenSize = FIntPoint(1920, 1080);
};
