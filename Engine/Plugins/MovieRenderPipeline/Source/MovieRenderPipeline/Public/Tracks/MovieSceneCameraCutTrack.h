#pragma once

#include "CoreMinimal.h"
#include "Misc/FrameNumber.h"
#include "MovieSceneObjectBindingID.h"
#include "MovieSceneTrack.h"
#include "MovieSceneCameraCutTrack.generated.h"

class UMovieSceneCameraCutSection;

/** The cuts between cameras of a sequence: which camera the picture is seen through, and when. */
UCLASS()
class UMovieSceneCameraCutTrack : public UMovieSceneTrack
{
	GENERATED_BODY()

public:
	/** A cut to the camera from StartTime; it lasts until the next cut, or one tick when it is the last. */
	UMovieSceneCameraCutSection* AddNewCameraCut(const FMovieSceneObjectBindingID& CameraBindingID, FFrameNumber StartTime);
	/** The new section for the caller to fill in. */
	UMovieSceneCameraCutSection* CreateNewSection();
	void AddSection(UMovieSceneCameraCutSection& Section);
	/** The cut that shows Time, else the earliest one; null without cuts. */
	UMovieSceneCameraCutSection* FindCutAt(FFrameNumber Time) const;
};
