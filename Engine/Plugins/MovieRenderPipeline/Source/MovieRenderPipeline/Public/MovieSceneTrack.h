/*
 * Gives tracks one shared section list: derived classes reach the protected array, while callers
 * get a copy of its pointers, so changing the returned array leaves the track itself alone.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "MovieSceneTrack.generated.h"

class UMovieSceneSection;

/** A row of sections in a movie scene. */
UCLASS(Abstract)
class UMovieSceneTrack : public UObject
{
	GENERATED_BODY()

public:
	TArray<UMovieSceneSection*> GetAllSections() const
	{
		TArray<UMovieSceneSection*> Result;
		for (const TObjectPtr<UMovieSceneSection>& Section : Sections)
		{
			Result.Add(Section.Get());
		}
		return Result;
	}
	void RemoveAllSections() { Sections.Reset(); }

protected:
	UPROPERTY()
	TArray<TObjectPtr<UMovieSceneSection>> Sections;
};
