#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "LevelSequence.generated.h"

class UMovieScene;

/** A sequence of a level: a movie scene and the level objects its possessables are bound to. */
UCLASS()
class ULevelSequence : public UObject
{
	GENERATED_BODY()

public:
	/** Makes the movie scene (once). */
	void Initialize();
	UMovieScene* GetMovieScene() const { return MovieScene; }

	/** Binds the possessable to Object; Context is the world it lives in. */
	void BindPossessableObject(const FGuid& ObjectId, UObject& PossessedObject, UObject* Context);
	/** The objects bound to ObjectId that still exist and live in Context's world (any world without a context). */
	TArray<UObject*> LocateBoundObjects(const FGuid& ObjectId, UObject* Context) const;
	void UnbindPossessableObjects(const FGuid& ObjectId) { Bindings.Remove(ObjectId); }

private:
	UPROPERTY()
	TObjectPtr<UMovieScene> MovieScene;

	/** Weak, so a sequence never keeps a destroyed camera alive. */
	TMap<FGuid, TArray<TWeakObjectPtr<UObject>>> Bindings;
};
