#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectPtr.h"
#include "MovieSceneObjectBindingID.generated.h"

namespace UE::MovieScene
{
/** A binding of the sequence that holds the reference (no sub-sequences here). */
struct FRelativeObjectBindingID
{
	FRelativeObjectBindingID() = default;
	explicit FRelativeObjectBindingID(const FGuid& InGuid)
		: Guid(InGuid)
	{
	}
	FGuid Guid;
};
} // namespace UE::MovieScene

/** Which of a sequence's bindings a section refers to (the camera a camera cut looks through). */
USTRUCT()
struct FMovieSceneObjectBindingID
{
	GENERATED_BODY()

	FMovieSceneObjectBindingID() = default;
	FMovieSceneObjectBindingID(const UE::MovieScene::FRelativeObjectBindingID& Relative)
		: Guid(Relative.Guid)
	{
	}

	const FGuid& GetGuid() const { return Guid; }
	bool IsValid() const { return Guid.IsValid(); }

	UPROPERTY()
	FGuid Guid;
};
