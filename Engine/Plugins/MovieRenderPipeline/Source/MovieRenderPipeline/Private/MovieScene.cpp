/*
 * Holds a sequence's possessables, playback range and single camera cut track.
 */
#include "MovieScene.h"

#include "MovieSceneTrack.h"

FGuid UMovieScene::AddPossessable(const FString& Name, UClass* Class)
{
	return Possessables.Add_GetRef(FMovieScenePossessable(Name, Class)).GetGuid();
}

FMovieScenePossessable* UMovieScene::FindPossessable(const FGuid& Guid)
{
	return Possessables.FindByPredicate([&Guid](const FMovieScenePossessable& Possessable)
										{ return Possessable.GetGuid() == Guid; });
}

void UMovieScene::SetPlaybackRange(FFrameNumber StartFrame, int32 Duration)
{
	// The end is exclusive: start 10 with duration 5 covers frames 10 to 14. A negative duration
	// gives an empty range.
	PlaybackRange = TRange<FFrameNumber>(StartFrame, StartFrame + FFrameNumber(FMath::Max(Duration, 0)));
}

UMovieSceneTrack* UMovieScene::AddCameraCutTrack(TSubclassOf<UMovieSceneTrack> TrackClass)
{
	// An existing track is kept, whatever class is asked for.
	if (!CameraCutTrack && TrackClass.Get())
	{
		CameraCutTrack = Cast<UMovieSceneTrack>(NewObject<UObject>(this, TrackClass.Get()));
	}
	return CameraCutTrack;
}
