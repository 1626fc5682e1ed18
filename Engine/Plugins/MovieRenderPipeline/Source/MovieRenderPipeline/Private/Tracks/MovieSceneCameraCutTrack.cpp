/*
 * Keeps the camera cuts of a sequence and finds the one for a given frame. Adding a cut shortens
 * the one it interrupts.
 */
#include "Tracks/MovieSceneCameraCutTrack.h"

#include "Sections/MovieSceneCameraCutSection.h"

UMovieSceneCameraCutSection* UMovieSceneCameraCutTrack::CreateNewSection()
{
	return NewObject<UMovieSceneCameraCutSection>(this);
}

void UMovieSceneCameraCutTrack::AddSection(UMovieSceneCameraCutSection& Section)
{
	Sections.AddUnique(&Section);
}

UMovieSceneCameraCutSection* UMovieSceneCameraCutTrack::AddNewCameraCut(const FMovieSceneObjectBindingID& CameraBindingID, FFrameNumber StartTime)
{
	UMovieSceneCameraCutSection* Section = CreateNewSection();
	Section->SetCameraBindingID(CameraBindingID);
	// The new cut covers just its first frame, as the end is exclusive.
	Section->SetRange(TRange<FFrameNumber>(StartTime, StartTime + FFrameNumber(1)));
	// The previous cut now ends where this one starts.
	for (UMovieSceneSection* Other : Sections)
	{
		// Only a cut that starts earlier and reaches past StartTime is trimmed: adding one at 40
		// turns 0-100 into 0-40.
		if (Other && Other->GetInclusiveStartFrame() < StartTime && Other->GetExclusiveEndFrame() > StartTime)
		{
			Other->SetRange(TRange<FFrameNumber>(Other->GetInclusiveStartFrame(), StartTime));
		}
	}
	AddSection(*Section);
	return Section;
}

UMovieSceneCameraCutSection* UMovieSceneCameraCutTrack::FindCutAt(FFrameNumber Time) const
{
	UMovieSceneCameraCutSection* Earliest = nullptr;
	for (UMovieSceneSection* Section : Sections)
	{
		UMovieSceneCameraCutSection* Cut = Cast<UMovieSceneCameraCutSection>(Section);
		if (!Cut)
		{
			continue;
		}
		if (Cut->GetRange().Contains(Time))
		{
			return Cut;
		}
		if (!Earliest || Cut->GetInclusiveStartFrame() < Earliest->GetInclusiveStartFrame())
		{
			Earliest = Cut;
		}
	}
	// No cut contains Time, so the one that starts first stands in; null means the track has no
	// cuts.
	return Earliest;
}
