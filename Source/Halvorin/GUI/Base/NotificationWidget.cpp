/*
 * Fills a toast, times its stay on screen and closes it. Setup loads the style's assets, plays the
 * intro and starts a timer that ends in StartOutro; that plays the intro backwards and starts a
 * second timer for OnOutroFinished, which takes the toast off its parent. TimerWorld remembers
 * where both timers run, so NativeDestruct can clear them.
 */
#include "GUI/Base/NotificationWidget.h"

#include "Animation/WidgetAnimation.h"
#include "Components/Border.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "TimerManager.h"

void UNotificationWidget::Setup(const FString& Message, const FNotificationStyle& Style, float Duration)
{
	if (IconImage)
	{
		IconImage->SetBrushFromTexture(Style.Icon.LoadSynchronous(), false);
	}
	if (BackgroundBorder)
	{
		BackgroundBorder->SetBrushColor(Style.Color);
	}
	if (MessageText)
	{
		MessageText->SetText(FText::FromString(Message));
	}
	if (USoundBase* Sound = Style.Sound.LoadSynchronous())
	{
		UGameplayStatics::PlaySound2D(this, Sound, 1.0f, 1.0f, 0.0f);
	}
	if (Anim_Intro)
	{
		PlayAnimation(Anim_Intro, 0.0f, 1, EUMGSequencePlayMode::Forward, 1.0f, false);
	}
	UWorld* World = GetWorld();
	TimerWorld = World;
	// With a duration of zero or less no timer starts, and the toast stays until something else
	// calls StartOutro.
	if (World && Duration > 0.0f)
	{
		World->GetTimerManager().SetTimer(OutroTimer, this, &UNotificationWidget::StartOutro, Duration, false);
	}
}

void UNotificationWidget::StartOutro()
{
	if (bOutroStarted)
	{
		return;
	}
	bOutroStarted = true;
	UWorld* World = TimerWorld.Get();
	if (!World)
	{
		World = GetWorld();
		TimerWorld = World;
	}
	if (World)
	{
		// A caller may close the toast early, so the pending display timer is dropped.
		World->GetTimerManager().ClearTimer(OutroTimer);
	}
	// The wait equals one full reverse pass at speed 1: an animation running from 0.25 to 0.75
	// gives 0.5 seconds.
	const float OutroSeconds = Anim_Intro ? Anim_Intro->GetEndTime() - Anim_Intro->GetStartTime() : 0.0f;
	// An engine timer of zero length never fires: a toast without an animation of some length goes at once.
	if (!Anim_Intro || !World || OutroSeconds <= 0.0f)
	{
		OnOutroFinished();
		return;
	}
	PlayAnimation(Anim_Intro, 0.0f, 1, EUMGSequencePlayMode::Reverse, 1.0f, false);
	World->GetTimerManager().SetTimer(OutroFinishedTimer, this, &UNotificationWidget::OnOutroFinished, OutroSeconds, false);
}

void UNotificationWidget::OnOutroFinished()
{
	RemoveFromParent();
}

void UNotificationWidget::NativeDestruct()
{
	if (UWorld* World = TimerWorld.Get())
	{
		World->GetTimerManager().ClearTimer(OutroTimer);
		World->GetTimerManager().ClearTimer(OutroFinishedTimer);
	}
	Super::NativeDestruct();
}
