/*
 * Resolves the actor and component of a hit, resets hits, and splits hit lists into blocking and
 * overlapping ones.
 */
#include "Engine/HitResult.h"

#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"

AActor* FHitResult::GetActor() const
{
	return HitObjectHandle.Get();
}

UPrimitiveComponent* FHitResult::GetComponent() const
{
	return Component.Get();
}

void FHitResult::Reset(float InTime, bool bPreserveTraceData)
{
	// The trace ends are saved first because assigning a default hit wipes every field.
	const FVector SavedStart = TraceStart;
	const FVector SavedEnd = TraceEnd;
	*this = FHitResult();
	Time = InTime;
	if (bPreserveTraceData)
	{
		TraceStart = SavedStart;
		TraceEnd = SavedEnd;
	}
}

FHitResult* FHitResult::GetFirstBlockingHit(TArray<FHitResult>& InHits)
{
	for (FHitResult& Hit : InHits)
	{
		if (Hit.bBlockingHit)
		{
			return &Hit;
		}
	}
	return nullptr;
}

int32 FHitResult::GetNumBlockingHits(const TArray<FHitResult>& InHits)
{
	int32 Count = 0;
	for (const FHitResult& Hit : InHits)
	{
		Count += Hit.bBlockingHit ? 1 : 0;
	}
	return Count;
}

int32 FHitResult::GetNumOverlapHits(const TArray<FHitResult>& InHits)
{
	// Whatever does not block counts as an overlap: five hits with two blocking give three.
	return InHits.Num() - GetNumBlockingHits(InHits);
}
