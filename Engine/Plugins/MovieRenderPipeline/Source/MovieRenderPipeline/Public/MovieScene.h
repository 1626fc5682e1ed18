#pragma once

#include "CoreMinimal.h"
#include "Math/Range.h"
#include "Misc/FrameNumber.h"
#include "Misc/FrameRate.h"
#include "MovieScenePossessable.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"
#include "MovieScene.generated.h"

class UMovieSceneTrack;

/** What a sequence holds: its bindings, its tracks and its time (a display rate and a finer tick resolution). */
UCLASS()
class UMovieScene : public UObject
{
	GENERATED_BODY()

public:
	/** A new possessable of that name and class; returns its id. */
	FGuid AddPossessable(const FString& Name, UClass* Class);
	FMovieScenePossessable* FindPossessable(const FGuid& Guid);
	int32 GetPossessableCount() const { return Possessables.Num(); }

	/** Playback from StartFrame for Duration ticks. */
	void SetPlaybackRange(FFrameNumber StartFrame, int32 Duration);
	TRange<FFrameNumber> GetPlaybackRange() const { return PlaybackRange; }

	void SetDisplayRate(FFrameRate InDisplayRate) { DisplayRate = InDisplayRate; }
	FFrameRate GetDisplayRate() const { return DisplayRate; }
	/** Changes the ticks' length without moving any section (their numbers stay, their times change). */
	void SetTickResolutionDirectly(FFrameRate InTickResolution) { TickResolution = InTickResolution; }
	FFrameRate GetTickResolution() const { return TickResolution; }

	/** The camera-cut track, made of TrackClass; the existing one when there is one already. */
	UMovieSceneTrack* AddCameraCutTrack(TSubclassOf<UMovieSceneTrack> TrackClass);
	UMovieSceneTrack* GetCameraCutTrack() const { return CameraCutTrack; }
	void RemoveCameraCutTrack() { CameraCutTrack = nullptr; }

private:
	UPROPERTY()
	TArray<FMovieScenePossessable> Possessables;
	UPROPERTY()
	TObjectPtr<UMovieSceneTrack> CameraCutTrack;

	TRange<FFrameNumber> PlaybackRange = TRange<FFrameNumber>(0, 1);
	FFrameRate DisplayRate = FFrameRate(30, 1);
	FFrameRate TickResolution = FFrameRate(24000, 1);
};
