#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "Engine/EngineTypes.h"
#include "Engine/HitResult.h"
#include "CollisionQueryParams.h"
#include "CollisionShape.h"

class AActor;
class UPrimitiveComponent;

/** One component found by an overlap query. */
struct FOverlapResult
{
	TWeakObjectPtr<AActor> OverlapObjectHandle;
	TWeakObjectPtr<UPrimitiveComponent> Component;
	/** Instance index for instanced components; -1 otherwise. */
	int32 ItemIndex = INDEX_NONE;
	/** The component blocks the query's channel (rather than only overlapping it). */
	bool bBlockingHit = false;

	AActor* GetActor() const;
	UPrimitiveComponent* GetComponent() const;
};
