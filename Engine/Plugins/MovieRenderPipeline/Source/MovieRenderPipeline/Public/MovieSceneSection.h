#pragma once

#include "CoreMinimal.h"
#include "Math/Range.h"
#include "Misc/FrameNumber.h"
#include "UObject/Object.h"
#include "MovieSceneSection.generated.h"

/** One stretch of a track, in ticks of the movie scene's tick resolution. */
UCLASS(Abstract)
class UMovieSceneSection : public UObject
{
	GENERATED_BODY()

public:
	void SetRange(const TRange<FFrameNumber>& NewRange) { Range = NewRange; }
	TRange<FFrameNumber> GetRange() const { return Range; }
	FFrameNumber GetInclusiveStartFrame() const { return Range.GetLowerBoundValue(); }
	FFrameNumber GetExclusiveEndFrame() const { return Range.GetUpperBoundValue(); }

private:
	TRange<FFrameNumber> Range;
};
