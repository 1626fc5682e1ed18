#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Styling/SlateBrush.h"
#include "AnimatedToggle.generated.h"

class SAnimatedToggle;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnAnimatedToggleStateChanged, bool, bNewState);

/**
 * The animated on/off switch for widget layouts. A brush left at "no draw" uses the switch's built-in rounded
 * one. The user's clicks raise OnToggleStateChanged; SetState never does.
 */
UCLASS()
class UAnimatedToggle : public UWidget
{
	GENERATED_BODY()

public:
	UAnimatedToggle();

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush BackgroundBrushOn;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush BackgroundBrushOff;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush ThumbBrush;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float OuterWidth = 32.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float OuterHeight = 18.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float ThumbWidth = 14.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float ThumbHeight = 14.0f;

	/** Gap between the track's ends and the thumb. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float Padding = 2.0f;

	/** The state at construction; afterwards it mirrors the state. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bInitialState = false;

	/** Seconds of a full slide. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float AnimationDuration = 0.15f;

	UPROPERTY(BlueprintAssignable)
	FOnAnimatedToggleStateChanged OnToggleStateChanged;

	UFUNCTION(BlueprintCallable)
	bool GetState() const;

	/** Sets the state without raising OnToggleStateChanged, sliding there when bAnimate. */
	UFUNCTION(BlueprintCallable)
	void SetState(bool bNewState, bool bAnimate);

	TSharedPtr<SAnimatedToggle> GetSlateToggle() const { return MySlateToggle; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;

	TSharedPtr<SAnimatedToggle> MySlateToggle;
};
