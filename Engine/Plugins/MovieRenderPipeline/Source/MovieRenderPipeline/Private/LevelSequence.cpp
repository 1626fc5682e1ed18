/*
 * Keeps weak bindings from possessable IDs to objects, and filters out dead or foreign-world ones
 * at lookup.
 */
#include "LevelSequence.h"

#include "Engine/World.h"
#include "MovieScene.h"

void ULevelSequence::Initialize()
{
	if (!MovieScene)
	{
		MovieScene = NewObject<UMovieScene>(this, TEXT("MovieScene"));
	}
}

void ULevelSequence::BindPossessableObject(const FGuid& ObjectId, UObject& PossessedObject, UObject* Context)
{
	// One possessable is bound to one object here; binding again replaces it.
	(void)Context;
	Bindings.FindOrAdd(ObjectId) = {TWeakObjectPtr<UObject>(&PossessedObject)};
}

TArray<UObject*> ULevelSequence::LocateBoundObjects(const FGuid& ObjectId, UObject* Context) const
{
	TArray<UObject*> Result;
	const TArray<TWeakObjectPtr<UObject>>* Bound = Bindings.Find(ObjectId);
	if (!Bound)
	{
		return Result;
	}
	// A context that has no world turns the world filter off, just as a null context does.
	const UWorld* ContextWorld = Context ? Context->GetWorld() : nullptr;
	for (const TWeakObjectPtr<UObject>& Object : *Bound)
	{
		// Get returns null once the object is gone; its entry stays in Bindings and is skipped
		// here.
		UObject* Resolved = Object.Get();
		if (Resolved && IsValid(Resolved) && (!ContextWorld || Resolved->GetWorld() == ContextWorld))
		{
			Result.Add(Resolved);
		}
	}
	return Result;
}
