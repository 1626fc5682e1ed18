#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectPtr.h"
#include "MovieScenePossessable.generated.h"

/** An object that exists outside the sequence and that the sequence animates once bound to it. */
USTRUCT()
struct FMovieScenePossessable
{
	GENERATED_BODY()

	FMovieScenePossessable() = default;
	FMovieScenePossessable(const FString& InName, UClass* InClass)
		: Guid(FGuid::NewGuid()), Name(InName), PossessedObjectClass(InClass)
	{
	}

	const FGuid& GetGuid() const { return Guid; }
	const FString& GetName() const { return Name; }
	UClass* GetPossessedObjectClass() const { return PossessedObjectClass; }

	UPROPERTY()
	FGuid Guid;
	UPROPERTY()
	FString Name;
	UPROPERTY()
	TObjectPtr<UClass> PossessedObjectClass;
};
