/*
 * Answers line, sweep and overlap queries against a world's components. The UWorld methods turn a
 * channel, a set of object types or a profile name into a filter and hand it to LineQuery,
 * SweepQuery or OverlapQuery. Lines and sweeps share GatherHits, which walks the collision bounds
 * tree, filters the candidates, runs the exact test it was given and keeps hits by time; overlaps
 * collect a box of candidates from the same tree. Nothing is kept between calls, as filters and
 * working lists are local to a query. Ties and overlap results follow the world's actor order, not
 * the layout of the tree.
 */
#include "WorldCollision.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/CollisionProfile.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"

#include <algorithm>

DEFINE_LOG_CATEGORY_STATIC(LogWorldCollision, Log, All);

const FCollisionQueryParams FCollisionQueryParams::DefaultQueryParam;
const FCollisionObjectQueryParams FCollisionObjectQueryParams::DefaultObjectQueryParam;
const FCollisionResponseParams FCollisionResponseParams::DefaultResponseParam;
FCollisionShape FCollisionShape::LineShape;

AActor* FOverlapResult::GetActor() const
{
	return OverlapObjectHandle.Get();
}

UPrimitiveComponent* FOverlapResult::GetComponent() const
{
	return Component.Get();
}

namespace
{
/** Who takes part in a query and how each component answers it. */
struct FQueryFilter
{
	// Channel filters weigh two responses against each other, while ObjectType filters just test
	// membership and never yield Overlap.
	enum class EKind
	{
		Channel,
		ObjectType,
	};

	EKind Kind = EKind::Channel;
	ECollisionChannel Channel = ECC_Visibility;
	// Read by channel filters alone; an object-type filter leaves Channel and this at their
	// defaults.
	FCollisionResponseContainer QueryResponses;
	FCollisionObjectQueryParams ObjectTypes;

	/** The component's answer: Ignore (skipped), Overlap or Block. */
	ECollisionResponse Respond(const UPrimitiveComponent& Component) const
	{
		// A listed type counts as Block whatever the component's own responses say, so object-type
		// queries also find components that ignore every channel.
		if (Kind == EKind::ObjectType)
		{
			return ObjectTypes.Contains(Component.GetCollisionObjectType()) ? ECR_Block : ECR_Ignore;
		}
		const ECollisionResponse Theirs = Component.GetCollisionResponseToChannel(Channel);
		const ECollisionResponse Ours = QueryResponses.GetResponse(Component.GetCollisionObjectType());
		// The weaker answer wins, which relies on the enum being ordered Ignore (0), Overlap (1),
		// Block (2). A component that blocks the channel, met by a query that merely overlaps its
		// type, gives Min(2, 1) = 1, an Overlap.
		return (ECollisionResponse)FMath::Min((int32)Theirs, (int32)Ours);
	}
};

FQueryFilter ChannelFilter(ECollisionChannel Channel, const FCollisionResponseParams& ResponseParams)
{
	FQueryFilter Filter;
	Filter.Channel = Channel;
	Filter.QueryResponses = ResponseParams.CollisionResponse;
	return Filter;
}

FQueryFilter ObjectTypeFilter(const FCollisionObjectQueryParams& ObjectTypes)
{
	FQueryFilter Filter;
	Filter.Kind = FQueryFilter::EKind::ObjectType;
	Filter.ObjectTypes = ObjectTypes;
	return Filter;
}

/** The filter of a profile; false (and logged) for an unknown profile or one without queries. */
bool ProfileFilter(FName ProfileName, FQueryFilter& OutFilter)
{
	const FCollisionResponseTemplate* Profile = UCollisionProfile::Get()->FindProfile(ProfileName);
	if (!Profile)
	{
		UE_LOG(LogWorldCollision, Warning, TEXT("Trace by profile: no collision profile named %s"), *ProfileName.ToString());
		return false;
	}
	// Unlike an unknown name, this case returns without a log line; OutFilter stays untouched in
	// both.
	if (!CollisionEnabledHasQuery(Profile->CollisionEnabled))
	{
		return false;
	}
	// The profile's object type serves as the trace channel, so components answer as they would to
	// a body of that type, and the profile's own responses form the query's side.
	OutFilter = ChannelFilter(Profile->ObjectType, FCollisionResponseParams(Profile->ResponseToChannels));
	return true;
}

bool MobilityMatches(const UPrimitiveComponent& Component, EQueryMobilityType Mobility)
{
	switch (Mobility)
	{
	case EQueryMobilityType::Static:
		return Component.GetMobility() == EComponentMobility::Static;
	case EQueryMobilityType::Dynamic:
		// Dynamic means anything that is not Static, so Stationary components match here along
		// with Movable ones.
		return Component.GetMobility() != EComponentMobility::Static;
	default:
		return true;
	}
}

/** Where a component stands in the world's actor walk: its actor's place in the list, then its place in the actor's. */
struct FQueryOrder
{
	// Zero marks an actor that is not in the world's list; SeesComponent turns such actors away.
	uint64 Actor = 0;
	uint64 Component = 0;

	// The actor's place decides first and the component's place matters within one actor: (2, 5)
	// comes before (3, 1).
	bool operator<(const FQueryOrder& Other) const { return Actor != Other.Actor ? Actor < Other.Actor : Component < Other.Component; }
};

// Accepts a component without an owner, because OverlapQuery sorts its candidates before
// SeesComponent has dropped the ownerless ones.
FQueryOrder OrderOf(const UPrimitiveComponent& Component)
{
	const AActor* Actor = Component.GetOwner();
	return FQueryOrder{Actor ? Actor->GetWorldListOrder() : 0, Component.GetOwnerListOrder()};
}

/**
 * Whether the query can see a component that the collision tree offers, and how the component answers it: the
 * checks of a walk over the world's actors and their components. The tree holds only the components that answer
 * queries by their own setting; actors outside the world's list are none of the world's.
 */
bool SeesComponent(const FCollisionQueryParams& Params, const FQueryFilter& Filter, UPrimitiveComponent& Component, ECollisionResponse& OutResponse)
{
	const AActor* Actor = Component.GetOwner();
	// The null test has to come first, since the remaining checks read through Actor.
	if (!Actor || Actor->GetWorldListOrder() == 0 || Actor->IsActorBeingDestroyed() || !Actor->GetActorEnableCollision() || Params.IsActorIgnored(Actor))
	{
		return false;
	}
	if (!Component.IsRegistered() || Component.IsBeingDestroyed() || !Component.IsQueryCollisionEnabled() || Params.IsComponentIgnored(&Component) || !MobilityMatches(Component, Params.MobilityType))
	{
		return false;
	}
	// OutResponse is written once the actor and component checks have passed; on the early returns
	// the caller's initial value stays.
	OutResponse = Filter.Respond(Component);
	// The two ignore flags act on the combined response, not on the component's own setting, so a
	// blocking component that the query reduces to Overlap is dropped by bIgnoreTouches and not by
	// bIgnoreBlocks.
	return !(OutResponse == ECR_Ignore || (OutResponse == ECR_Block && Params.bIgnoreBlocks) || (OutResponse == ECR_Overlap && Params.bIgnoreTouches));
}

/** Whether a segment, fattened by Radius, can reach the bounds at all. */
bool SegmentMayTouchBounds(const FVector& Start, const FVector& End, const FBoxSphereBounds& Bounds, double Radius)
{
	// A little slack keeps flat boxes (a floor's bounds have no height) and rounding from hiding hits.
	const FVector Pad = Bounds.BoxExtent + FVector(Radius + 1e-3);
	// Growing the box by the radius lets the fattened segment be tested as a thin one. A floor
	// with a Z extent of 0 and a Radius of 0 still gets a slab reaching 0.001 to either side.
	const FVector Min = Bounds.Origin - Pad;
	const FVector Max = Bounds.Origin + Pad;
	const FVector Dir = End - Start;
	// TNear and TFar bracket the part of the segment that lies inside the slabs tested so far.
	// Starting from 0 and 1 rules out boxes behind the start or past the end.
	double TNear = 0.0;
	double TFar = 1.0;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		// A segment that does not move along this axis cannot be divided by its direction, so it
		// passes if its start lies within the slab. With Start equal to End every axis takes this
		// branch and the test becomes point-in-box.
		if (FMath::Abs(Dir[Axis]) < 1e-300)
		{
			if (Start[Axis] < Min[Axis] || Start[Axis] > Max[Axis])
			{
				return false;
			}
			continue;
		}
		const double Inv = 1.0 / Dir[Axis];
		double T0 = (Min[Axis] - Start[Axis]) * Inv;
		double T1 = (Max[Axis] - Start[Axis]) * Inv;
		// Travel in the negative direction meets the far face first. From X = 100 to X = 0 with a
		// slab of 40 to 60, T0 is 0.6 and T1 is 0.4, and swapping restores entry before exit.
		if (T0 > T1)
		{
			std::swap(T0, T1);
		}
		TNear = FMath::Max(TNear, T0);
		TFar = FMath::Min(TFar, T1);
		// The slabs share no common stretch: inside X during 0.4 to 0.6 and inside Y during 0.7 to
		// 0.9 gives TNear 0.7 and TFar 0.6, a miss.
		if (TNear > TFar)
		{
			return false;
		}
	}
	return true;
}

/**
 * Runs the narrow phase on the components whose bounds the segment reaches, nearest first, and keeps hits per the
 * query's rules. Once a block is found, components whose bounds begin beyond it are not even looked at: nothing of
 * theirs could be reported. Ties go to the component met first in the world's actor walk.
 */
template <typename NarrowType>
bool GatherHits(const UWorld& World, const FVector& Start, const FVector& End, double Radius, const FCollisionQueryParams& Params, const FQueryFilter& Filter, bool bMulti, TArray<FHitResult>& OutHits, NarrowType&& Narrow)
{
	OutHits.Reset();
	FHitResult NearestBlock;
	FQueryOrder NearestOrder;
	bool bHaveBlock = false;
	struct FTouch
	{
		FHitResult Hit;
		FQueryOrder Order;
	};
	TArray<FTouch> Touches;
	// Keeps the earliest block. Equal times fall back to walk order, since the tree may offer the
	// later component first.
	const auto KeepBlock = [&](FHitResult& Hit, const FQueryOrder& Order)
	{
		Hit.bBlockingHit = true;
		if (!bHaveBlock || Hit.Time < NearestBlock.Time || (Hit.Time == NearestBlock.Time && Order < NearestOrder))
		{
			NearestBlock = Hit;
			NearestOrder = Order;
			bHaveBlock = true;
		}
	};
	// The slack of the bounds test below, so the tree never leaves out a component that test would take.
	World.GetCollisionBoundsTree().Raycast(Start, End - Start, Radius + 1e-3, [&](UPrimitiveComponent* Component, double Entry) -> double
										   {
		// The value handed back to the tree is how far along the segment hits still matter: the
		// whole of it (1.0) until a block is found, then that block's time.
		const double Reach = bHaveBlock ? NearestBlock.Time : 1.0;
		ECollisionResponse Response = ECR_Ignore;
		// The filter and the bounds test run before Narrow, so the exact geometry test is spent on
		// components that could count.
		if (!SeesComponent(Params, Filter, *Component, Response) || !SegmentMayTouchBounds(Start, End, Component->Bounds, Radius))
		{
			return Reach;
		}
		// A single query reports blocks alone, so a touch is dropped before the exact test.
		// Object-type filters never get here, as they do not answer Overlap.
		if (Response == ECR_Overlap && !bMulti)
		{
			return Reach;
		}
		FHitResult Hit;
		if (!Narrow(*Component, Hit))
		{
			return Reach;
		}
		const FQueryOrder Order = OrderOf(*Component);
		// Object-type multi queries report every component as a touch.
		if ((Response == ECR_Block && Filter.Kind == FQueryFilter::EKind::Channel) || (Filter.Kind == FQueryFilter::EKind::ObjectType && !bMulti))
		{
			KeepBlock(Hit, Order);
			// Reach was computed before KeepBlock ran, so the shorter limit must be read afresh
			// from NearestBlock.
			return NearestBlock.Time;
		}
		// Cleared explicitly because object-type multi queries arrive here with a Block response,
		// yet report their hits as touches.
		Hit.bBlockingHit = false;
		Touches.Add(FTouch{Hit, Order});
		return Reach; });
	if (!bMulti)
	{
		if (bHaveBlock)
		{
			OutHits.Add(NearestBlock);
		}
		return bHaveBlock;
	}
	// Touches found before the nearest block was known may lie beyond it, as candidates come by
	// their bounds and not by their exact hit time, so they are filtered again here. With a block
	// at 0.4, touches at 0.3 and 0.4 stay and one at 0.6 goes.
	TArray<FTouch> Kept;
	for (FTouch& Touch : Touches)
	{
		if (!bHaveBlock || Touch.Hit.Time <= NearestBlock.Time)
		{
			Kept.Add(MoveTemp(Touch));
		}
	}
	std::sort(Kept.GetData(), Kept.GetData() + Kept.Num(), [](const FTouch& A, const FTouch& B)
			  { return A.Hit.Time != B.Hit.Time ? A.Hit.Time < B.Hit.Time : A.Order < B.Order; });
	for (const FTouch& Touch : Kept)
	{
		OutHits.Add(Touch.Hit);
	}
	if (bHaveBlock)
	{
		// The block is added after the sorted touches, so a multi query's list runs in time order
		// and a block, if there is one, is its last entry.
		OutHits.Add(NearestBlock);
	}
	// Object-type multi queries never set bHaveBlock, so their success is judged by the number of
	// hits. A channel query that found touches alone returns false with OutHits filled.
	return Filter.Kind == FQueryFilter::EKind::ObjectType ? OutHits.Num() > 0 : bHaveBlock;
}

bool LineQuery(const UWorld& World, const FVector& Start, const FVector& End, const FCollisionQueryParams& Params, const FQueryFilter& Filter, bool bMulti, TArray<FHitResult>& OutHits)
{
	return GatherHits(World, Start, End, 0.0, Params, Filter, bMulti, OutHits,
					  [&](UPrimitiveComponent& Component, FHitResult& Hit)
					  {
						  if (!Component.LineTraceComponent(Hit, Start, End, Params))
						  {
							  return false;
						  }
						  // A start inside a simple shape is a hit at the start unless the query asks to leave those out.
						  return !Hit.bStartPenetrating || Params.bFindInitialOverlaps;
					  });
}

bool SweepQuery(const UWorld& World, const FVector& Start, const FVector& End, const FQuat& Rot, const FCollisionShape& Shape, const FCollisionQueryParams& Params, const FQueryFilter& Filter, bool bMulti, TArray<FHitResult>& OutHits)
{
	// A shape without size has no volume to sweep, so it takes the line path, where Rot and Shape
	// play no part.
	if (Shape.IsLine() || Shape.IsNearlyZero())
	{
		return LineQuery(World, Start, End, Params, Filter, bMulti, OutHits);
	}
	// The length of the half extents covers the shape at any rotation: a box of 3, 4, 12 gives 13.
	// It may admit a component too many to the exact test, which then decides.
	const double Reach = Shape.GetExtent().Size();
	return GatherHits(World, Start, End, Reach, Params, Filter, bMulti, OutHits,
					  [&](UPrimitiveComponent& Component, FHitResult& Hit)
					  {
						  if (!Component.SweepComponent(Hit, Start, End, Rot, Shape, Params.bTraceComplex))
						  {
							  return false;
						  }
						  // SweepComponent is given bTraceComplex and not the whole of Params, so
						  // the request for a face index is applied here.
						  if (!Params.bReturnFaceIndex)
						  {
							  Hit.FaceIndex = INDEX_NONE;
						  }
						  return !Hit.bStartPenetrating || Params.bFindInitialOverlaps;
					  });
}

bool OverlapQuery(const UWorld& World, const FVector& Pos, const FQuat& Rot, const FCollisionShape& Shape, const FCollisionQueryParams& Params, const FQueryFilter& Filter, TArray<FOverlapResult>& OutOverlaps)
{
	OutOverlaps.Reset();
	FVector HalfExtent = Shape.GetExtent();
	// A sphere looks the same at any rotation, so it keeps the identity and its bounds stay tight.
	FQuat BoxRotation = Shape.IsBox() ? Rot : FQuat::Identity;
	if (Shape.IsCapsule())
	{
		BoxRotation = Rot;
	}
	FBox Reach(ForceInit);
	// The three low bits of Corner choose the sign per axis: 5 (binary 101) is +X, -Y, +Z. Adding
	// the eight rotated corners gives the world-aligned box around the turned shape.
	for (int32 Corner = 0; Corner < 8; ++Corner)
	{
		const FVector Local((Corner & 1) ? HalfExtent.X : -HalfExtent.X, (Corner & 2) ? HalfExtent.Y : -HalfExtent.Y, (Corner & 4) ? HalfExtent.Z : -HalfExtent.Z);
		Reach += Pos + BoxRotation.RotateVector(Local);
	}
	bool bAnyBlock = false;
	// The tree's candidates, visited in the order of the world's actor walk so that the results come in that order.
	TArray<UPrimitiveComponent*> Candidates;
	World.GetCollisionBoundsTree().QueryBox(Reach.ExpandBy(1e-3), Candidates);
	std::sort(Candidates.GetData(), Candidates.GetData() + Candidates.Num(), [](const UPrimitiveComponent* A, const UPrimitiveComponent* B)
			  { return OrderOf(*A) < OrderOf(*B); });
	for (UPrimitiveComponent* Candidate : Candidates)
	{
		UPrimitiveComponent& Component = *Candidate;
		ECollisionResponse Response = ECR_Ignore;
		// Expanding the component's bounds by the same 1e-3 as the tree query keeps the two tests
		// in step and gives flat bounds some thickness.
		if (!SeesComponent(Params, Filter, Component, Response) || !Component.Bounds.GetBox().ExpandBy(1e-3).Intersect(Reach))
		{
			continue;
		}
		const bool bTouches = Shape.IsSphere() ? Component.OverlapComponentWithSphere(Pos, Shape.GetSphereRadius(), Params.bTraceComplex)
											   : Component.OverlapComponentWithBox(Pos, BoxRotation, HalfExtent, Params.bTraceComplex);
		if (!bTouches)
		{
			continue;
		}
		FOverlapResult Result;
		Result.Component = &Component;
		Result.OverlapObjectHandle = Component.GetOwner();
		Result.bBlockingHit = Response == ECR_Block;
		bAnyBlock |= Result.bBlockingHit;
		OutOverlaps.Add(Result);
	}
	// Tells whether anything blocks; mere touches are in OutOverlaps but do not make this true.
	return bAnyBlock;
}
} // namespace

// Runs the full single trace and drops the hit, so the test and the single query cannot disagree.
bool UWorld::LineTraceTestByChannel(const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	FHitResult Hit;
	return LineTraceSingleByChannel(Hit, Start, End, TraceChannel, Params, ResponseParam);
}

bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	TArray<FHitResult> Hits;
	const bool bHit = LineQuery(*this, Start, End, Params, ChannelFilter(TraceChannel, ResponseParam), false, Hits);
	// A miss overwrites OutHit with an empty result for this segment, so nothing from an earlier
	// query survives. Hits[0] exists whenever bHit is true, as a single query adds its one block
	// before returning true.
	OutHit = bHit ? Hits[0] : FHitResult(Start, End);
	return bHit;
}

bool UWorld::LineTraceMultiByChannel(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	return LineQuery(*this, Start, End, Params, ChannelFilter(TraceChannel, ResponseParam), true, OutHits);
}

bool UWorld::LineTraceTestByObjectType(const FVector& Start, const FVector& End, const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionQueryParams& Params) const
{
	FHitResult Hit;
	return LineTraceSingleByObjectType(Hit, Start, End, ObjectQueryParams, Params);
}

bool UWorld::LineTraceSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionQueryParams& Params) const
{
	TArray<FHitResult> Hits;
	// Invalid object parameters skip the query and count as a miss.
	const bool bHit = ObjectQueryParams.IsValid() && LineQuery(*this, Start, End, Params, ObjectTypeFilter(ObjectQueryParams), false, Hits);
	OutHit = bHit ? Hits[0] : FHitResult(Start, End);
	return bHit;
}

bool UWorld::LineTraceMultiByObjectType(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionQueryParams& Params) const
{
	// LineQuery resets the list itself, but it does not run when the parameters are invalid, so
	// the reset is needed here too.
	OutHits.Reset();
	return ObjectQueryParams.IsValid() && LineQuery(*this, Start, End, Params, ObjectTypeFilter(ObjectQueryParams), true, OutHits);
}

bool UWorld::LineTraceTestByProfile(const FVector& Start, const FVector& End, FName ProfileName, const FCollisionQueryParams& Params) const
{
	FHitResult Hit;
	return LineTraceSingleByProfile(Hit, Start, End, ProfileName, Params);
}

bool UWorld::LineTraceSingleByProfile(FHitResult& OutHit, const FVector& Start, const FVector& End, FName ProfileName, const FCollisionQueryParams& Params) const
{
	// Set up front so that an unusable profile and a plain miss both leave the same empty result.
	OutHit = FHitResult(Start, End);
	FQueryFilter Filter;
	TArray<FHitResult> Hits;
	if (!ProfileFilter(ProfileName, Filter) || !LineQuery(*this, Start, End, Params, Filter, false, Hits))
	{
		return false;
	}
	OutHit = Hits[0];
	return true;
}

bool UWorld::LineTraceMultiByProfile(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, FName ProfileName, const FCollisionQueryParams& Params) const
{
	// Clears old hits even when the profile is unusable and the query never runs.
	OutHits.Reset();
	FQueryFilter Filter;
	return ProfileFilter(ProfileName, Filter) && LineQuery(*this, Start, End, Params, Filter, true, OutHits);
}

bool UWorld::SweepTestByChannel(const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	FHitResult Hit;
	return SweepSingleByChannel(Hit, Start, End, Rot, TraceChannel, CollisionShape, Params, ResponseParam);
}

bool UWorld::SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	TArray<FHitResult> Hits;
	const bool bHit = SweepQuery(*this, Start, End, Rot, CollisionShape, Params, ChannelFilter(TraceChannel, ResponseParam), false, Hits);
	OutHit = bHit ? Hits[0] : FHitResult(Start, End);
	return bHit;
}

bool UWorld::SweepMultiByChannel(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	return SweepQuery(*this, Start, End, Rot, CollisionShape, Params, ChannelFilter(TraceChannel, ResponseParam), true, OutHits);
}

bool UWorld::OverlapMultiByChannel(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	return OverlapQuery(*this, Pos, Rot, CollisionShape, Params, ChannelFilter(TraceChannel, ResponseParam), OutOverlaps);
}

// Relies on the multi query returning true for blocks alone, so touching components do not count.
bool UWorld::OverlapBlockingTestByChannel(const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	TArray<FOverlapResult> Overlaps;
	return OverlapMultiByChannel(Overlaps, Pos, Rot, TraceChannel, CollisionShape, Params, ResponseParam);
}

bool UWorld::OverlapAnyTestByChannel(const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	TArray<FOverlapResult> Overlaps;
	// The return value is passed over on purpose: it covers blocks, whereas this test also counts
	// touches.
	OverlapMultiByChannel(Overlaps, Pos, Rot, TraceChannel, CollisionShape, Params, ResponseParam);
	return Overlaps.Num() > 0;
}

bool UWorld::OverlapMultiByObjectType(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params) const
{
	OutOverlaps.Reset();
	if (!ObjectQueryParams.IsValid())
	{
		return false;
	}
	// Success is the number of overlaps, which works even though bIgnoreBlocks can empty the list,
	// since object-type matches count as Block.
	OverlapQuery(*this, Pos, Rot, CollisionShape, Params, ObjectTypeFilter(ObjectQueryParams), OutOverlaps);
	return OutOverlaps.Num() > 0;
}
