#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UMGSequencePlayer.generated.h"

class UUserWidget;
class UWidgetAnimation;

UENUM(BlueprintType)
enum class EUMGSequencePlayMode : uint8
{
	Forward,
	Reverse,
	/** Forward then back; one loop is both ways. */
	PingPong,
};

UENUM(BlueprintType)
enum class EUMGSequencePlayerStatus : uint8
{
	Stopped,
	Playing,
	Paused,
};

/**
 * Plays one animation on one user widget: the time moves by the frame's delta times the speed, between the
 * range's start and end, for a number of loops (zero plays for ever). When the last loop reaches its end the
 * animation is evaluated exactly there, the player stops and the widget is told.
 */
UCLASS()
class UUMGSequencePlayer : public UObject
{
	GENERATED_BODY()

public:
	void InitSequencePlayer(UWidgetAnimation* InAnimation, UUserWidget* InUserWidget);
	void Play(float StartAtTime, int32 InNumLoopsToPlay, EUMGSequencePlayMode InPlayMode, float InPlaybackSpeed, bool bInRestoreState);
	void PlayTo(float StartAtTime, float EndAtTime, int32 InNumLoopsToPlay, EUMGSequencePlayMode InPlayMode, float InPlaybackSpeed, bool bInRestoreState);
	void Stop();
	void Pause();
	void Reverse();
	void Tick(float DeltaTime);

	UWidgetAnimation* GetAnimation() const { return Animation; }
	EUMGSequencePlayerStatus GetPlaybackStatus() const { return PlayerStatus; }
	bool IsPlaying() const { return PlayerStatus == EUMGSequencePlayerStatus::Playing; }
	float GetCurrentTime() const { return CurrentTime; }
	void SetCurrentTime(float InTime);
	float GetPlaybackSpeed() const { return PlaybackSpeed; }
	void SetPlaybackSpeed(float InPlaybackSpeed) { PlaybackSpeed = InPlaybackSpeed; }
	bool IsPlayingForward() const { return bPlayingForward; }
	EUMGSequencePlayMode GetPlayMode() const { return PlayMode; }

private:
	void Start(float InRangeStart, float InRangeEnd, float FirstTime, int32 InNumLoopsToPlay, EUMGSequencePlayMode InPlayMode, float InPlaybackSpeed, bool bInRestoreState);
	void Evaluate();
	void Finish();

	UPROPERTY(Transient)
	TObjectPtr<UWidgetAnimation> Animation;

	UPROPERTY(Transient)
	TWeakObjectPtr<UUserWidget> UserWidget;

	TArray<float> RestoreValues;
	float CurrentTime = 0.0f;
	float RangeStart = 0.0f;
	float RangeEnd = 0.0f;
	float PlaybackSpeed = 1.0f;
	int32 NumLoopsToPlay = 1;
	int32 NumLoopsCompleted = 0;
	EUMGSequencePlayMode PlayMode = EUMGSequencePlayMode::Forward;
	EUMGSequencePlayerStatus PlayerStatus = EUMGSequencePlayerStatus::Stopped;
	bool bPlayingForward = true;
	bool bRestoreState = false;
};
