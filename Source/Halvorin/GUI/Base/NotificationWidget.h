#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Engine/TimerHandle.h"
#include "Managers/NotificationTypes.h"
#include "NotificationWidget.generated.h"

class UBorder;
class UImage;
class UTextBlock;
class UWidgetAnimation;

/**
 * The toast of one notification: the style's icon and background colour, the message, an optional sound, and the
 * intro animation, which plays backwards as the outro once the display time is up; then the toast removes itself.
 */
UCLASS()
class UNotificationWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	/** Called once, right after creation; each part is skipped when its widget is missing. */
	void Setup(const FString& Message, const FNotificationStyle& Style, float Duration);

	/** Starts the closing; later calls while it closes do nothing. */
	UFUNCTION(BlueprintCallable)
	void StartOutro();

	UFUNCTION()
	void OnOutroFinished();

	bool IsClosing() const { return bOutroStarted; }

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UImage> IconImage;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTextBlock> MessageText;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UBorder> BackgroundBorder;

	UPROPERTY(Transient, meta = (BindWidgetAnimOptional))
	TObjectPtr<UWidgetAnimation> Anim_Intro;

protected:
	void NativeDestruct() override;

	FTimerHandle OutroTimer;
	/** Kept, unlike the engine's habit, so a toast removed early leaves no timer behind. */
	FTimerHandle OutroFinishedTimer;
	bool bOutroStarted = false;
	/**
	 * The world whose timer manager holds the timers. Asked for weakly on destruction: at engine shut-down a toast
	 * still on screen is destroyed after its world, when GetWorld() is no longer safe to call.
	 */
	TWeakObjectPtr<UWorld> TimerWorld;
};
