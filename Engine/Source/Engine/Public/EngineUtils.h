/*
 * Walks a world's actor list and yields the live actors of a class, by hand or in a range-based
 * for. One forward search does the filtering, run at construction and again at each increment. The
 * range form wraps the same iterator, and a walk ends when the search finds nothing.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"

enum class EActorIteratorFlags
{
	AllActors = 0x00000000,
	OnlyActiveLevels = 0x00000001,
	OnlySelectedActors = 0x00000002,
	SkipPendingKill = 0x00000004,
};

/**
 * The world's actors of a class in spawn order. Actors destroyed during the walk are skipped; actors spawned
 * during it are visited at the end.
 */
template <class ActorType>
class TActorIterator
{
public:
	explicit TActorIterator(const UWorld* InWorld, TSubclassOf<AActor> InClass = ActorType::StaticClass(), EActorIteratorFlags InFlags = EActorIteratorFlags::OnlyActiveLevels)
		: World(InWorld), Class(InClass.Get() ? InClass.Get() : ActorType::StaticClass())
	{
		Advance();
	}

	explicit operator bool() const { return Current != nullptr; }
	ActorType* operator*() const { return Current; }
	ActorType* operator->() const { return Current; }
	TActorIterator& operator++()
	{
		Advance();
		return *this;
	}

private:
	void Advance()
	{
		Current = nullptr;
		if (!World)
		{
			return;
		}
		const TArray<TObjectPtr<AActor>>& Actors = World->GetActorList();
		/* Index starts at -1, so the first search begins at slot 0; Num is read at each step, so
		   actors appended mid-walk are reached. */
		while (++Index < Actors.Num())
		{
			AActor* Actor = Actors[Index];
			if (Actor && IsValid(Actor) && !Actor->IsActorBeingDestroyed() && Actor->IsA(Class))
			{
				/* The cast is unchecked and IsA tested only Class, so Class must be ActorType or
				   derive from it. */
				Current = static_cast<ActorType*>(Actor);
				return;
			}
		}
	}

	const UWorld* World = nullptr;
	UClass* Class = nullptr;
	int32 Index = -1;
	ActorType* Current = nullptr;
};

/** TActorIterator for range-based for. */
template <class ActorType>
class TActorRange
{
public:
	explicit TActorRange(const UWorld* InWorld, TSubclassOf<AActor> InClass = ActorType::StaticClass())
		: World(InWorld), Class(InClass)
	{
	}

	struct FIterator
	{
		TActorIterator<ActorType> It;
		ActorType* operator*() const { return *It; }
		FIterator& operator++()
		{
			++It;
			return *this;
		}
		/* The argument is ignored: the loop stops once It has no actor, so end() can be built on a
		   null world. */
		bool operator!=(const FIterator&) const { return static_cast<bool>(It); }
	};

	FIterator begin() const { return FIterator{TActorIterator<ActorType>(World, Class)}; }
	FIterator end() const { return FIterator{TActorIterator<ActorType>(nullptr)}; }

private:
	const UWorld* World;
	TSubclassOf<AActor> Class;
};
