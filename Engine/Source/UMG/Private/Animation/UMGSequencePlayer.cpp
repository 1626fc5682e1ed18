/*
 * Drives one animation on one user widget by moving a current time through a range and having the
 * animation write its values at that time. Play and PlayTo turn their arguments into a range and a
 * first time, and Start resets the run. Tick then advances, loops or turns around until the
 * requested loops are done. Both a natural end and Stop go through Finish, which applies the last
 * values, restores captured ones if asked, and notifies the widget last.
 */
#include "Animation/UMGSequencePlayer.h"

#include "Animation/WidgetAnimation.h"
#include "Blueprint/UserWidget.h"

void UUMGSequencePlayer::InitSequencePlayer(UWidgetAnimation* InAnimation, UUserWidget* InUserWidget)
{
	Animation = InAnimation;
	UserWidget = InUserWidget;
}

void UUMGSequencePlayer::Play(float StartAtTime, int32 InNumLoopsToPlay, EUMGSequencePlayMode InPlayMode, float InPlaybackSpeed, bool bInRestoreState)
{
	if (!Animation)
	{
		return;
	}
	const float AnimationStart = Animation->GetStartTime();
	// Keeps the range from being inverted when an explicit end time lies before the start; it then
	// becomes empty.
	const float AnimationEnd = FMath::Max(AnimationStart, Animation->GetEndTime());
	// StartAtTime counts from where travel begins: forward from the start, reverse back from the end.
	const bool bForward = (InPlayMode != EUMGSequencePlayMode::Reverse) == (InPlaybackSpeed >= 0.0f);
	// For an animation from 0 to 2 and StartAtTime 0.5, forward play begins at 0.5 and reverse
	// play at 1.5.
	const float FirstTime = bForward ? AnimationStart + StartAtTime : AnimationEnd - StartAtTime;
	Start(AnimationStart, AnimationEnd, FMath::Clamp(FirstTime, AnimationStart, AnimationEnd), InNumLoopsToPlay, InPlayMode, InPlaybackSpeed, bInRestoreState);
}

void UUMGSequencePlayer::PlayTo(float StartAtTime, float EndAtTime, int32 InNumLoopsToPlay, EUMGSequencePlayMode InPlayMode, float InPlaybackSpeed, bool bInRestoreState)
{
	if (!Animation)
	{
		return;
	}
	const float AnimationStart = Animation->GetStartTime();
	const float AnimationEnd = FMath::Max(AnimationStart, Animation->GetEndTime());
	// The two times may come in either order, since direction comes from the mode and speed. With
	// an animation from 0 to 5, PlayTo(3, 1) plays the range 1 to 3.
	const float Low = FMath::Clamp(AnimationStart + FMath::Min(StartAtTime, EndAtTime), AnimationStart, AnimationEnd);
	const float High = FMath::Clamp(AnimationStart + FMath::Max(StartAtTime, EndAtTime), Low, AnimationEnd);
	// A negative speed flips the mode's direction, so Reverse at speed -1 runs forward.
	const bool bForward = (InPlayMode != EUMGSequencePlayMode::Reverse) == (InPlaybackSpeed >= 0.0f);
	Start(Low, High, bForward ? Low : High, InNumLoopsToPlay, InPlayMode, InPlaybackSpeed, bInRestoreState);
}

void UUMGSequencePlayer::Start(float InRangeStart, float InRangeEnd, float FirstTime, int32 InNumLoopsToPlay, EUMGSequencePlayMode InPlayMode, float InPlaybackSpeed, bool bInRestoreState)
{
	UUserWidget* Widget = UserWidget.Get();
	// Replaying an animation that restores its state puts the old state back before capturing it again.
	if (bRestoreState && PlayerStatus != EUMGSequencePlayerStatus::Stopped && Widget)
	{
		Animation->RestoreState(Widget, RestoreValues);
	}
	RangeStart = InRangeStart;
	RangeEnd = InRangeEnd;
	CurrentTime = FirstTime;
	PlayMode = InPlayMode;
	// Zero means looping without end, and a negative count is treated the same way.
	NumLoopsToPlay = FMath::Max(0, InNumLoopsToPlay);
	NumLoopsCompleted = 0;
	// The sign has gone into bPlayingForward, so Tick works with a magnitude and a direction flag.
	PlaybackSpeed = FMath::Abs(InPlaybackSpeed);
	bPlayingForward = (InPlayMode != EUMGSequencePlayMode::Reverse) == (InPlaybackSpeed >= 0.0f);
	bRestoreState = bInRestoreState;
	// Has to come before Evaluate, which overwrites the very values being captured.
	RestoreValues = (bRestoreState && Widget) ? Animation->CaptureState(Widget) : TArray<float>();
	PlayerStatus = EUMGSequencePlayerStatus::Playing;
	// Applies the first values at once, so the widget does not show its old state until the next
	// tick.
	Evaluate();
	if (Widget)
	{
		Widget->OnAnimationStartedPlaying(*this);
	}
}

void UUMGSequencePlayer::Stop()
{
	if (PlayerStatus == EUMGSequencePlayerStatus::Stopped)
	{
		return;
	}
	// Stopping goes back to the start, as the engine does; restored state wins when asked for.
	CurrentTime = RangeStart;
	Finish();
}

void UUMGSequencePlayer::Pause()
{
	if (PlayerStatus == EUMGSequencePlayerStatus::Playing)
	{
		PlayerStatus = EUMGSequencePlayerStatus::Paused;
	}
}

void UUMGSequencePlayer::Reverse()
{
	// Flips direction and keeps the current time, so playback goes back over the same path. In
	// ping-pong a loop is counted on reaching the range start, so a flip also changes which leg
	// comes next.
	bPlayingForward = !bPlayingForward;
}

void UUMGSequencePlayer::SetCurrentTime(float InTime)
{
	const float AnimationStart = Animation ? Animation->GetStartTime() : 0.0f;
	// InTime counts from the animation's start, while the clamp uses the range being played, so a
	// time outside a PlayTo range lands on its nearest edge.
	CurrentTime = FMath::Clamp(AnimationStart + InTime, RangeStart, RangeEnd);
	Evaluate();
}

void UUMGSequencePlayer::Tick(float DeltaTime)
{
	if (!IsPlaying() || !Animation || DeltaTime <= 0.0f)
	{
		return;
	}
	const float Length = RangeEnd - RangeStart;
	float Step = DeltaTime * PlaybackSpeed;
	int32 PassesThisTick = 0;
	// One pass handles travel up to a range edge. With range 0 to 1, time 0.9 and a step of 0.3,
	// looping forward play reaches 1 with 0.2 left over, wraps to 0 and ends at 0.2; ping-pong
	// turns at 1 and ends at 0.8.
	while (true)
	{
		const float Target = bPlayingForward ? RangeEnd : RangeStart;
		const float Next = CurrentTime + (bPlayingForward ? Step : -Step);
		const bool bReachedEnd = bPlayingForward ? Next >= Target : Next <= Target;
		if (!bReachedEnd)
		{
			CurrentTime = Next;
			break;
		}
		const float Leftover = FMath::Abs(Next - Target);
		bool bLoopDone = true;
		if (PlayMode == EUMGSequencePlayMode::PingPong)
		{
			// A ping-pong loop is the way there and the way back.
			bLoopDone = !bPlayingForward;
			bPlayingForward = !bPlayingForward;
			CurrentTime = Target;
		}
		if (bLoopDone)
		{
			++NumLoopsCompleted;
			if (NumLoopsToPlay > 0 && NumLoopsCompleted >= NumLoopsToPlay)
			{
				CurrentTime = Target;
				// Finish evaluates at the end position itself, so returning here avoids writing
				// values over a restored state.
				Finish();
				return;
			}
			if (PlayMode != EUMGSequencePlayMode::PingPong)
			{
				CurrentTime = bPlayingForward ? RangeStart : RangeEnd;
			}
		}
		// An empty range loops in place instead of spinning; a huge frame does not loop without end either.
		if (Length <= 0.0f || ++PassesThisTick > 1000)
		{
			break;
		}
		Step = Leftover;
	}
	Evaluate();
}

void UUMGSequencePlayer::Evaluate()
{
	if (UUserWidget* Widget = UserWidget.Get(); Widget && Animation)
	{
		Animation->Evaluate(Widget, CurrentTime);
	}
}

void UUMGSequencePlayer::Finish()
{
	// Set before the notification, so a listener sees a stopped player and may start it again; a
	// Stop from inside the callback returns early.
	PlayerStatus = EUMGSequencePlayerStatus::Stopped;
	UUserWidget* Widget = UserWidget.Get();
	Evaluate();
	if (bRestoreState && Widget && Animation)
	{
		// Follows Evaluate so that the captured values win over the final animated ones.
		Animation->RestoreState(Widget, RestoreValues);
	}
	if (Widget)
	{
		Widget->OnAnimationFinishedPlaying(*this);
	}
}
