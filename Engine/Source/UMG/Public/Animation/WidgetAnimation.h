#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "WidgetAnimation.generated.h"

class UUserWidget;
class UWidget;

/** One key of a track: a value at a time in seconds. */
USTRUCT(BlueprintType)
struct FWidgetAnimationKey
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere)
	float Time = 0.0f;

	UPROPERTY(EditAnywhere)
	float Value = 0.0f;
};

/**
 * One animated number: a property of a widget of the tree (or of the user widget itself when WidgetName is
 * none), by path: "RenderOpacity", "RenderTransform.Translation.X", "ColorAndOpacity.A". Values between keys
 * are linear; before the first and after the last key the end values hold. Booleans are on above one half,
 * integers and enumerations take the nearest whole value.
 */
USTRUCT(BlueprintType)
struct FWidgetAnimationTrack
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere)
	FName WidgetName;

	UPROPERTY(EditAnywhere)
	FString PropertyPath;

	UPROPERTY(EditAnywhere)
	TArray<FWidgetAnimationKey> Keys;

	float Evaluate(float Time) const;
};

/** A keyed animation of a user widget's layout; played by the widget's sequence players. */
UCLASS()
class UWidgetAnimation : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	TArray<FWidgetAnimationTrack> Tracks;

	/** The playback range; a negative end means the last key. */
	UPROPERTY(EditAnywhere)
	float StartTime = 0.0f;

	UPROPERTY(EditAnywhere)
	float EndTime = -1.0f;

	float GetStartTime() const { return StartTime; }
	float GetEndTime() const;

	/** Sets every track's property on the widget's tree at Time and pushes the changed widgets to Slate. */
	void Evaluate(UUserWidget* Target, float Time) const;
	/** The current values of the animated properties, to put back after a play with bRestoreState. */
	TArray<float> CaptureState(UUserWidget* Target) const;
	void RestoreState(UUserWidget* Target, const TArray<float>& State) const;

	/** Checks that every track names a widget of the tree and a numeric property; false with the first problem. */
	bool Validate(UUserWidget* Target, FString& OutError) const;
};
