#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"

class AActor;
class UPrimitiveComponent;

/** A name for the query, as profiling tools would label it; here it only names the query. */
#define SCENE_QUERY_STAT(Name) FName(TEXT(#Name))
#define SCENE_QUERY_STAT_NAME_ONLY(Name) FName(TEXT(#Name))

#define ECC_TO_BITFIELD(x) (1 << (x))

/** Which components a query looks at by mobility. */
enum class EQueryMobilityType : uint8
{
	Any,
	Static,
	Dynamic,
};

/** How a query runs: what it skips and what the hits report. */
struct FCollisionQueryParams
{
	FName TraceTag;
	FName OwnerTag;
	/** Triangles instead of simple shapes, for components that have both. */
	bool bTraceComplex = false;
	bool bFindInitialOverlaps = true;
	/** Hits on triangle geometry carry the triangle's index. Needs bTraceComplex (or complex-as-simple geometry). */
	bool bReturnFaceIndex = false;
	bool bReturnPhysicalMaterial = false;
	bool bIgnoreBlocks = false;
	bool bIgnoreTouches = false;
	bool bSkipNarrowPhase = false;
	bool bTraceIntoSubComponents = true;
	EQueryMobilityType MobilityType = EQueryMobilityType::Any;

	FCollisionQueryParams() = default;
	explicit FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex = false, const AActor* InIgnoreActor = nullptr)
		: TraceTag(InTraceTag), bTraceComplex(bInTraceComplex)
	{
		AddIgnoredActor(InIgnoreActor);
	}

	/** Every component of the actor is skipped. Null is ignored. */
	void AddIgnoredActor(const AActor* InIgnoreActor)
	{
		if (InIgnoreActor)
		{
			IgnoredActors.AddUnique(InIgnoreActor);
		}
	}
	template <typename ActorPtrType>
	void AddIgnoredActors(const TArray<ActorPtrType>& InIgnoreActors)
	{
		for (const auto& Actor : InIgnoreActors)
		{
			AddIgnoredActor(ToRawPointer(Actor));
		}
	}
	void AddIgnoredComponent(const UPrimitiveComponent* InIgnoreComponent)
	{
		if (InIgnoreComponent)
		{
			IgnoredComponents.AddUnique(InIgnoreComponent);
		}
	}
	template <typename ComponentPtrType>
	void AddIgnoredComponents(const TArray<ComponentPtrType>& InIgnoreComponents)
	{
		for (const auto& Component : InIgnoreComponents)
		{
			AddIgnoredComponent(ToRawPointer(Component));
		}
	}
	void ClearIgnoredActors() { IgnoredActors.Reset(); }
	void ClearIgnoredComponents() { IgnoredComponents.Reset(); }
	void ClearIgnoredSourceObjects()
	{
		ClearIgnoredActors();
		ClearIgnoredComponents();
	}
	/** Compared by identity only; the pointers are never followed. */
	const TArray<const AActor*>& GetIgnoredActors() const { return IgnoredActors; }
	const TArray<const UPrimitiveComponent*>& GetIgnoredComponents() const { return IgnoredComponents; }
	bool IsActorIgnored(const AActor* Actor) const { return Actor && IgnoredActors.Contains(Actor); }
	bool IsComponentIgnored(const UPrimitiveComponent* Component) const { return Component && IgnoredComponents.Contains(Component); }

	static const FCollisionQueryParams DefaultQueryParam;

private:
	template <typename T>
	static const T* ToRawPointer(T* Pointer)
	{
		return Pointer;
	}
	template <typename PtrType>
	static auto ToRawPointer(const PtrType& Pointer) -> decltype(Pointer.Get())
	{
		return Pointer.Get();
	}

	TArray<const AActor*> IgnoredActors;
	TArray<const UPrimitiveComponent*> IgnoredComponents;
};

/** Component queries take the same parameters. */
using FComponentQueryParams = FCollisionQueryParams;

/** The object types a query by object type looks for, as a bit per channel. */
struct FCollisionObjectQueryParams
{
	enum InitType
	{
		AllObjects,
		AllStaticObjects,
		AllDynamicObjects,
	};

	int32 ObjectTypesToQuery = 0;

	FCollisionObjectQueryParams() = default;
	explicit FCollisionObjectQueryParams(ECollisionChannel QueryChannel) { AddObjectTypesToQuery(QueryChannel); }
	explicit FCollisionObjectQueryParams(int32 InObjectTypesToQuery)
		: ObjectTypesToQuery(InObjectTypesToQuery)
	{
	}
	explicit FCollisionObjectQueryParams(InitType QueryType)
	{
		const int32 StaticBits = ECC_TO_BITFIELD(ECC_WorldStatic);
		const int32 DynamicBits = ECC_TO_BITFIELD(ECC_WorldDynamic) | ECC_TO_BITFIELD(ECC_Pawn) | ECC_TO_BITFIELD(ECC_PhysicsBody) | ECC_TO_BITFIELD(ECC_Vehicle) | ECC_TO_BITFIELD(ECC_Destructible);
		switch (QueryType)
		{
		case AllObjects:
			ObjectTypesToQuery = StaticBits | DynamicBits;
			break;
		case AllStaticObjects:
			ObjectTypesToQuery = StaticBits;
			break;
		case AllDynamicObjects:
			ObjectTypesToQuery = DynamicBits;
			break;
		}
	}
	/** ObjectTypeQueryN names channel N - 1; out-of-range entries are skipped. */
	explicit FCollisionObjectQueryParams(const TArray<TEnumAsByte<EObjectTypeQuery>>& ObjectTypes)
	{
		for (const TEnumAsByte<EObjectTypeQuery>& ObjectType : ObjectTypes)
		{
			AddObjectTypesToQuery((ECollisionChannel)ObjectType.GetValue());
		}
	}

	void AddObjectTypesToQuery(ECollisionChannel QueryChannel)
	{
		if (IsValidObjectQuery(QueryChannel))
		{
			ObjectTypesToQuery |= ECC_TO_BITFIELD(QueryChannel);
		}
	}
	void RemoveObjectTypesToQuery(ECollisionChannel QueryChannel)
	{
		if (IsValidObjectQuery(QueryChannel))
		{
			ObjectTypesToQuery &= ~ECC_TO_BITFIELD(QueryChannel);
		}
	}
	bool IsValid() const { return ObjectTypesToQuery != 0; }
	bool Contains(ECollisionChannel Channel) const { return IsValidObjectQuery(Channel) && (ObjectTypesToQuery & ECC_TO_BITFIELD(Channel)) != 0; }
	static bool IsValidObjectQuery(ECollisionChannel QueryChannel) { return (int32)QueryChannel >= 0 && (int32)QueryChannel < NumCollisionChannels; }
	static int32 GetCollisionChannelBit(ECollisionChannel Channel) { return IsValidObjectQuery(Channel) ? ECC_TO_BITFIELD(Channel) : 0; }

	static const FCollisionObjectQueryParams DefaultObjectQueryParam;
};

/** How the query itself answers each object type; a component blocks only where both sides block. */
struct FCollisionResponseParams
{
	FCollisionResponseContainer CollisionResponse;

	FCollisionResponseParams(ECollisionResponse DefaultResponse = ECR_Block)
		: CollisionResponse(DefaultResponse)
	{
	}
	FCollisionResponseParams(const FCollisionResponseContainer& ResponseContainer)
		: CollisionResponse(ResponseContainer)
	{
	}

	static const FCollisionResponseParams DefaultResponseParam;
};
