#pragma once

#include "CoreMinimal.h"
#include "MovieSceneObjectBindingID.h"
#include "MovieSceneSection.h"
#include "MovieSceneCameraCutSection.generated.h"

/** While it runs, the view is that of the camera it is bound to. */
UCLASS()
class UMovieSceneCameraCutSection : public UMovieSceneSection
{
	GENERATED_BODY()

public:
	void SetCameraBindingID(const FMovieSceneObjectBindingID& InCameraBindingID) { CameraBindingID = InCameraBindingID; }
	const FMovieSceneObjectBindingID& GetCameraBindingID() const { return CameraBindingID; }

private:
	UPROPERTY()
	FMovieSceneObjectBindingID CameraBindingID;
};
