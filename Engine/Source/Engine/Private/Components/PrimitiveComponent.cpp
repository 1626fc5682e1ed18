/*
 * Implements the collision settings, overlap events, shape queries, bounds and render flags shared
 * by primitive components. Collision settings decide whether the component has a leaf in the
 * world's collision tree; UpdateOverlaps takes its candidates from that tree, filters them by
 * response and geometry, and turns the difference from the stored list into begin and end events.
 * Traces, sweeps and overlap tests move the query into component space and ask either the triangle
 * mesh or the simple shape. Render setters report changes through MarkRenderStateDirty.
 */
#include "Components/PrimitiveComponent.h"

#include "Collision/CollisionTriangleMesh.h"
#include "Engine/CollisionProfile.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Materials/MaterialInstanceDynamic.h"

#include <algorithm>
#include <atomic>

DEFINE_LOG_CATEGORY_STATIC(LogPrimitiveComponent, Log, All);

namespace
{
/** Segment against an axis-aligned box centred at the origin; the normal is that of the face entered. */
bool SegmentBox(const FVector& Start, const FVector& Dir, const FVector& Extent, double& OutTime, FVector& OutNormal, bool& bOutInside)
{
	// A start on the surface counts as inside. There is no entered face then, so the normal simply
	// points back along the segment.
	bOutInside = FMath::Abs(Start.X) <= Extent.X && FMath::Abs(Start.Y) <= Extent.Y && FMath::Abs(Start.Z) <= Extent.Z;
	if (bOutInside)
	{
		OutTime = 0.0;
		OutNormal = -Dir.GetSafeNormal();
		return true;
	}
	// TNear is the latest entry into the three slabs and TFar the earliest exit; the segment hits
	// only while TNear stays at or below TFar. For X with start -10, direction 20 and extent 5,
	// entry is at 5 / 20 = 0.25 and exit at 15 / 20 = 0.75, with normal -1.
	double TNear = 0.0;
	double TFar = 1.0;
	int32 NearAxis = INDEX_NONE;
	double NearSign = 0.0;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		// Parallel to this slab: dividing would blow up, so the start alone decides. Outside the
		// slab is a miss, inside puts no limit on the time.
		if (FMath::Abs(Dir[Axis]) < 1e-300)
		{
			if (Start[Axis] < -Extent[Axis] || Start[Axis] > Extent[Axis])
			{
				return false;
			}
			continue;
		}
		const double Inv = 1.0 / Dir[Axis];
		double T0 = (-Extent[Axis] - Start[Axis]) * Inv;
		double T1 = (Extent[Axis] - Start[Axis]) * Inv;
		double Sign = -1.0;
		// Travel towards the negative side enters through the positive face, so the times swap and
		// the normal's sign flips.
		if (T0 > T1)
		{
			std::swap(T0, T1);
			Sign = 1.0;
		}
		if (T0 > TNear)
		{
			TNear = T0;
			NearAxis = Axis;
			NearSign = Sign;
		}
		TFar = FMath::Min(TFar, T1);
		if (TNear > TFar)
		{
			return false;
		}
	}
	// No face was entered after the start, so there is no normal to report.
	if (NearAxis == INDEX_NONE)
	{
		return false;
	}
	OutTime = TNear;
	OutNormal = FVector::ZeroVector;
	OutNormal[NearAxis] = NearSign;
	return true;
}

/** Segment against a sphere at the origin. */
bool SegmentSphere(const FVector& Start, const FVector& Dir, double Radius, double& OutTime, FVector& OutNormal, bool& bOutInside)
{
	const double C = Start.SizeSquared() - Radius * Radius;
	bOutInside = C <= 0.0;
	if (bOutInside)
	{
		OutTime = 0.0;
		OutNormal = -Dir.GetSafeNormal();
		return true;
	}
	const double A = Dir.SizeSquared();
	const double B = Start | Dir;
	const double Disc = B * B - A * C;
	// With the start outside, B above 0 means moving away from the centre. A is 0 for a segment
	// without length, which must be caught before the division below.
	if (A <= 0.0 || Disc < 0.0 || B > 0.0)
	{
		return false;
	}
	// The smaller root is the entry point. Start (-10, 0, 0), direction (20, 0, 0) and radius 5
	// give A = 400, B = -200, C = 75, Disc = 10000, so T = (200 - 100) / 400 = 0.25.
	const double T = (-B - FMath::Sqrt(Disc)) / A;
	if (T < 0.0 || T > 1.0)
	{
		return false;
	}
	OutTime = T;
	OutNormal = (Start + Dir * T).GetSafeNormal();
	return true;
}

/** Segment against an upright capsule at the origin: a cylinder of AxisHalfLength and two caps. */
bool SegmentCapsule(const FVector& Start, const FVector& Dir, double Radius, double AxisHalfLength, double& OutTime, FVector& OutNormal, bool& bOutInside)
{
	const FVector Top(0, 0, AxisHalfLength);
	const FVector Bottom(0, 0, -AxisHalfLength);
	// Clamping Z finds the nearest point of the core segment; within Radius of it is inside the
	// capsule.
	const double StartZ = FMath::Clamp(Start.Z, -AxisHalfLength, AxisHalfLength);
	bOutInside = (Start - FVector(0, 0, StartZ)).SizeSquared() <= Radius * Radius;
	if (bOutInside)
	{
		OutTime = 0.0;
		OutNormal = -Dir.GetSafeNormal();
		return true;
	}
	// Valid times lie in 0 to 1, so 2 stands for no hit yet.
	double Best = 2.0;
	FVector BestNormal = FVector::ZeroVector;
	// The side: the 2D circle in XY, limited to the axis span.
	const double A = Dir.X * Dir.X + Dir.Y * Dir.Y;
	// A segment along Z never crosses the side from outside, and A would be a zero divisor; the
	// caps alone answer then.
	if (A > 0.0)
	{
		const double B = Start.X * Dir.X + Start.Y * Dir.Y;
		const double C = Start.X * Start.X + Start.Y * Start.Y - Radius * Radius;
		const double Disc = B * B - A * C;
		if (Disc >= 0.0)
		{
			const double T = (-B - FMath::Sqrt(Disc)) / A;
			const double Z = Start.Z + Dir.Z * T;
			// The circle belongs to an endless cylinder. A hit above or below the axis span is
			// dropped here and left to the cap spheres.
			if (T >= 0.0 && T <= 1.0 && Z >= -AxisHalfLength && Z <= AxisHalfLength)
			{
				Best = T;
				const FVector P = Start + Dir * T;
				BestNormal = FVector(P.X, P.Y, 0.0).GetSafeNormal();
			}
		}
	}
	// Whole spheres are enough for the caps: their inner halves lie within the capsule, so a
	// segment from outside cannot reach them before the real surface. Subtracting Cap moves each
	// sphere to the origin, where SegmentSphere expects it.
	for (const FVector& Cap : {Top, Bottom})
	{
		double T = 0.0;
		FVector Normal;
		bool bInside = false;
		if (SegmentSphere(Start - Cap, Dir, Radius, T, Normal, bInside) && T < Best)
		{
			Best = T;
			BestNormal = Normal;
		}
	}
	if (Best > 1.0)
	{
		return false;
	}
	OutTime = Best;
	OutNormal = BestNormal;
	return true;
}

/** A local-space normal to world space under a transform that may scale unevenly. */
FVector LocalNormalToWorld(const FTransform& Transform, const FVector& LocalNormal)
{
	const FVector Scale = Transform.GetScale3D();
	// Normals take the inverse scale to stay perpendicular to the surface. Under scale (2, 1, 1)
	// the normal (0.707, 0.707, 0) becomes (0.354, 0.707, 0), which normalizes to about (0.447,
	// 0.894, 0).
	const FVector Scaled(Scale.X != 0.0 ? LocalNormal.X / Scale.X : 0.0, Scale.Y != 0.0 ? LocalNormal.Y / Scale.Y : 0.0, Scale.Z != 0.0 ? LocalNormal.Z / Scale.Z : 0.0);
	return Transform.GetRotation().RotateVector(Scaled).GetSafeNormal();
}

// A zero axis flattens the component and has no inverse. The traces, sweeps and overlap tests
// return no hit for it before they map into local space or divide by the scale.
bool HasZeroScale(const FTransform& Transform)
{
	const FVector Scale = Transform.GetScale3D();
	return Scale.X == 0.0 || Scale.Y == 0.0 || Scale.Z == 0.0;
}

/** Process-wide, so that a component made where a destroyed one lived never takes over its revision. */
uint64 NextRenderStateRevision()
{
	static std::atomic<uint64> Last{0};
	// fetch_add returns the old value, so the first revision handed out is 1. Relaxed order is
	// enough because only the uniqueness of the number matters, not the order of other memory.
	return Last.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace

UPrimitiveComponent::UPrimitiveComponent()
	: RenderStateRevision(NextRenderStateRevision())
{
	CollisionProfileName = UCollisionProfile::CustomCollisionProfileName;
}

void UPrimitiveComponent::MarkRenderStateDirty()
{
	// The count is this component's own, while the revision is drawn from the shared counter and
	// so also differs between components.
	++RenderStateDirtyCount;
	RenderStateRevision = NextRenderStateRevision();
}

// Collision settings.

void UPrimitiveComponent::SetCollisionEnabled(ECollisionEnabled::Type NewType)
{
	if (CollisionEnabled != NewType)
	{
		CollisionEnabled = NewType;
		InvalidateCollisionProfileName();
		// The tree is settled before UpdateOverlaps, whose events run foreign handlers; queries
		// made from those already see the new setting.
		UpdateCollisionTreeLeaf();
		if (IsRegistered())
		{
			UpdateOverlaps();
		}
	}
}

ECollisionEnabled::Type UPrimitiveComponent::GetCollisionEnabled() const
{
	// The owner's switch masks the stored setting without changing it, so the old value shows
	// again once the owner's collision is back on.
	const AActor* Owner = GetOwner();
	if (Owner && !Owner->GetActorEnableCollision())
	{
		return ECollisionEnabled::NoCollision;
	}
	return CollisionEnabled;
}

bool UPrimitiveComponent::IsCollisionEnabled() const
{
	return GetCollisionEnabled() != ECollisionEnabled::NoCollision;
}

void UPrimitiveComponent::SetCollisionProfileName(FName InCollisionProfileName, bool bUpdateOverlaps)
{
	// The custom name only relabels the component; the current settings stay in force.
	if (InCollisionProfileName == UCollisionProfile::CustomCollisionProfileName)
	{
		CollisionProfileName = UCollisionProfile::CustomCollisionProfileName;
		return;
	}
	const FCollisionResponseTemplate* Template = UCollisionProfile::Get()->FindProfile(InCollisionProfileName);
	// An unknown name leaves both the settings and the previous profile name untouched.
	if (!Template)
	{
		UE_LOG(LogPrimitiveComponent, Warning, TEXT("%s: no collision profile named %s"), *GetName(), *InCollisionProfileName.ToString());
		return;
	}
	ApplyProfileSettings(Template->CollisionEnabled, Template->ObjectType, Template->ResponseToChannels);
	CollisionProfileName = Template->Name;
	// Without bUpdateOverlaps the overlap list keeps its old pairs until the next UpdateOverlaps.
	if (bUpdateOverlaps && IsRegistered())
	{
		UpdateOverlaps();
	}
}

// Writes the fields directly instead of calling the setters: SetCollisionEnabled would run
// UpdateOverlaps while the old object type and responses were still in place.
void UPrimitiveComponent::ApplyProfileSettings(ECollisionEnabled::Type InCollisionEnabled, ECollisionChannel InObjectType, const FCollisionResponseContainer& InResponses)
{
	CollisionEnabled = InCollisionEnabled;
	ObjectType = InObjectType;
	ResponseToChannels = InResponses;
	UpdateCollisionTreeLeaf();
}

void UPrimitiveComponent::InvalidateCollisionProfileName()
{
	CollisionProfileName = UCollisionProfile::CustomCollisionProfileName;
}

void UPrimitiveComponent::SetCollisionObjectType(ECollisionChannel Channel)
{
	// Setting the value already held must not turn a named profile into a custom one.
	if (ObjectType.GetValue() != Channel)
	{
		ObjectType = Channel;
		InvalidateCollisionProfileName();
	}
}

void UPrimitiveComponent::SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse)
{
	// The profile name is given up only when SetResponse returns true.
	if (ResponseToChannels.SetResponse(Channel, NewResponse))
	{
		InvalidateCollisionProfileName();
	}
}

void UPrimitiveComponent::SetCollisionResponseToAllChannels(ECollisionResponse NewResponse)
{
	if (ResponseToChannels.SetAllChannels(NewResponse))
	{
		InvalidateCollisionProfileName();
	}
}

void UPrimitiveComponent::SetCollisionResponseToChannels(const FCollisionResponseContainer& NewResponses)
{
	if (ResponseToChannels != NewResponses)
	{
		ResponseToChannels = NewResponses;
		InvalidateCollisionProfileName();
	}
}

void UPrimitiveComponent::SetGenerateOverlapEvents(bool bInGenerateOverlapEvents)
{
	if (bGenerateOverlapEvents != bInGenerateOverlapEvents)
	{
		bGenerateOverlapEvents = bInGenerateOverlapEvents;
		// An unregistered component needs nothing here, since OnRegister runs UpdateOverlaps
		// later.
		if (IsRegistered())
		{
			UpdateOverlaps();
		}
	}
}

void UPrimitiveComponent::IgnoreActorWhenMoving(AActor* Actor, bool bShouldIgnore)
{
	if (!Actor)
	{
		return;
	}
	// Entries of destroyed actors are swept out on each call, so the list does not keep growing
	// with dead weak pointers.
	MoveIgnoreActors.RemoveAll([](const TWeakObjectPtr<AActor>& Entry)
							   { return !Entry.IsValid(); });
	if (bShouldIgnore)
	{
		// Keeping one entry per actor makes ignoring it twice the same as once, and a single
		// Remove undoes it.
		if (!MoveIgnoreActors.Contains(Actor))
		{
			MoveIgnoreActors.Add(Actor);
		}
	}
	else
	{
		MoveIgnoreActors.Remove(Actor);
	}
}

void UPrimitiveComponent::IgnoreComponentWhenMoving(UPrimitiveComponent* Component, bool bShouldIgnore)
{
	if (!Component)
	{
		return;
	}
	MoveIgnoreComponents.RemoveAll([](const TWeakObjectPtr<UPrimitiveComponent>& Entry)
								   { return !Entry.IsValid(); });
	if (bShouldIgnore)
	{
		if (!MoveIgnoreComponents.Contains(Component))
		{
			MoveIgnoreComponents.Add(Component);
		}
	}
	else
	{
		MoveIgnoreComponents.Remove(Component);
	}
}

// Overlap events.

bool UPrimitiveComponent::WantsOverlapEvents() const
{
	// UpdateOverlaps asks this of both components of a pair, so one that fails it neither gets
	// events nor causes them.
	if (!bGenerateOverlapEvents || !IsRegistered() || IsBeingDestroyed() || !IsQueryCollisionEnabled())
	{
		return false;
	}
	// Only a component that overlaps some channel can be in an overlapping pair; this spares most moves the scan.
	for (int32 Channel = 0; Channel < NumCollisionChannels; ++Channel)
	{
		if (ResponseToChannels.EnumArray[Channel] == ECR_Overlap)
		{
			return true;
		}
	}
	return false;
}

void UPrimitiveComponent::OnRegister()
{
	Super::OnRegister();
	// The leaf goes in before the overlaps are worked out, so handlers of the begin events can
	// already find this component through the tree.
	UpdateCollisionTreeLeaf();
	UpdateOverlaps();
}

void UPrimitiveComponent::OnUnregister()
{
	// End events go out first, while the leaf is still in the tree.
	ClearOverlaps();
	Super::OnUnregister();
	// Still marked as registered here; the leaf goes all the same.
	if (CollisionTreeLeaf != INDEX_NONE)
	{
		if (UWorld* World = GetWorld())
		{
			World->GetCollisionBoundsTree().Remove(CollisionTreeLeaf);
		}
		// The index is dropped even without a world, as it means nothing outside the tree that
		// issued it.
		CollisionTreeLeaf = INDEX_NONE;
	}
}

void UPrimitiveComponent::UpdateBounds()
{
	Super::UpdateBounds();
	// This only moves an existing leaf. Whether the component should have one is decided in
	// UpdateCollisionTreeLeaf.
	if (CollisionTreeLeaf != INDEX_NONE)
	{
		if (UWorld* World = GetWorld())
		{
			World->GetCollisionBoundsTree().Move(CollisionTreeLeaf, Bounds.GetBox());
		}
	}
}

// Brings the leaf in line with the current state by removing, inserting or moving it, so it can be
// called repeatedly after any change to registration or collision.
void UPrimitiveComponent::UpdateCollisionTreeLeaf()
{
	UWorld* World = GetWorld();
	if (!World)
	{
		CollisionTreeLeaf = INDEX_NONE;
		return;
	}
	FCollisionBoundsTree& Tree = World->GetCollisionBoundsTree();
	// The owner's actor collision is judged at query time: switching it must not have to visit every component.
	const bool bWanted = IsRegistered() && GetOwner() && CollisionEnabledHasQuery(CollisionEnabled);
	if (!bWanted)
	{
		if (CollisionTreeLeaf != INDEX_NONE)
		{
			Tree.Remove(CollisionTreeLeaf);
			CollisionTreeLeaf = INDEX_NONE;
		}
		return;
	}
	// An index that the tree gives to another component is not ours; moving it would shift that
	// component's box, so a new leaf is inserted instead.
	if (CollisionTreeLeaf == INDEX_NONE || Tree.GetComponent(CollisionTreeLeaf) != this)
	{
		CollisionTreeLeaf = Tree.Insert(this, Bounds.GetBox());
		return;
	}
	Tree.Move(CollisionTreeLeaf, Bounds.GetBox());
}

void UPrimitiveComponent::OnUpdateTransform(ETeleportType Teleport)
{
	Super::OnUpdateTransform(Teleport);
	UpdateOverlaps();
}

// Overlap has to hold both ways: this component's oriented local box against the other's collision
// geometry, then the other's box against this geometry. The cheap test of world bounds comes
// first, with the same 1e-3 slack that UpdateOverlaps uses for its tree query.
bool UPrimitiveComponent::ComponentOverlapsComponent(const UPrimitiveComponent& Other) const
{
	if (!Bounds.GetBox().ExpandBy(1e-3).Intersect(Other.Bounds.GetBox()))
	{
		return false;
	}
	auto OrientedBox = [](const UPrimitiveComponent& Component, FVector& OutCenter, FQuat& OutRotation, FVector& OutHalf)
	{
		const FBox Local = Component.GetLocalBounds();
		// A component without valid local bounds has no box to test, so the pair does not overlap.
		if (!Local.IsValid)
		{
			return false;
		}
		const FTransform& ToWorld = Component.GetComponentTransform();
		OutCenter = ToWorld.TransformPosition(Local.GetCenter());
		OutRotation = ToWorld.GetRotation();
		// Absolute scale keeps the half sizes positive for mirrored components.
		OutHalf = Local.GetExtent() * ToWorld.GetScale3D().GetAbs();
		return true;
	};
	FVector Center, Half;
	FQuat Rotation;
	if (!OrientedBox(*this, Center, Rotation, Half) || !Other.OverlapComponentWithBox(Center, Rotation, Half, true))
	{
		return false;
	}
	// Center, Rotation and Half are reused here and now describe the other component's box.
	return OrientedBox(Other, Center, Rotation, Half) && OverlapComponentWithBox(Center, Rotation, Half, true);
}

void UPrimitiveComponent::UpdateOverlaps()
{
	// Event handlers may move or change this component and land here again. The nested call must
	// do nothing, since the outer one is still working through the lists.
	if (bUpdatingOverlaps)
	{
		return;
	}
	UWorld* World = GetWorld();
	// A component that stops qualifying ends all its pairs, so its partners receive end events as
	// well.
	if (!WantsOverlapEvents() || !World || World->IsTearingDown())
	{
		ClearOverlaps();
		return;
	}
	// Only components whose bounds touch these can overlap, and each of them answers queries, so it is in the
	// world's collision tree; taken in the order of the world's actor list, as the events have always come.
	TArray<UPrimitiveComponent*> Candidates;
	World->GetCollisionBoundsTree().QueryBox(Bounds.GetBox().ExpandBy(1e-3), Candidates);
	const auto ListOrder = [](const UPrimitiveComponent* Component)
	{
		const AActor* Owner = Component->GetOwner();
		// Actors are ordered first, then components within their owner. Actor order 3 with
		// component 9 comes before actor order 4 with component 1.
		return TPair<uint64, uint64>(Owner ? Owner->GetWorldListOrder() : 0, Component->GetOwnerListOrder());
	};
	// The order of events follows these keys and not the layout of the tree, which changes as
	// leaves come and go.
	std::sort(Candidates.GetData(), Candidates.GetData() + Candidates.Num(), [&ListOrder](const UPrimitiveComponent* A, const UPrimitiveComponent* B)
			  {
		const TPair<uint64, uint64> OrderA = ListOrder(A);
		const TPair<uint64, uint64> OrderB = ListOrder(B);
		return OrderA.Key != OrderB.Key ? OrderA.Key < OrderB.Key : OrderA.Value < OrderB.Value; });
	TArray<UPrimitiveComponent*> Found;
	for (UPrimitiveComponent* Other : Candidates)
	{
		AActor* Actor = Other->GetOwner();
		// A list order of 0 is taken as not being in the world's actor list, so such actors are
		// passed over.
		if (!Actor || Actor->GetWorldListOrder() == 0 || Actor->IsActorBeingDestroyed() || MoveIgnoreActors.Contains(Actor))
		{
			continue;
		}
		if (Other == this || !Other->WantsOverlapEvents() || MoveIgnoreComponents.Contains(Other))
		{
			continue;
		}
		// The weaker response of the pair decides: both blocking collide, either ignoring passes.
		const ECollisionResponse Mine = GetCollisionResponseToChannel(Other->GetCollisionObjectType());
		const ECollisionResponse Theirs = Other->GetCollisionResponseToChannel(GetCollisionObjectType());
		// Relies on the enum order Ignore 0, Overlap 1, Block 2. Block against Overlap gives 1 and
		// passes on; Block against Block gives 2 and is skipped.
		if ((ECollisionResponse)FMath::Min((int32)Mine, (int32)Theirs) != ECR_Overlap)
		{
			continue;
		}
		if (ComponentOverlapsComponent(*Other))
		{
			Found.Add(Other);
		}
	}
	TGuardValue<bool> Guard(bUpdatingOverlaps, true);
	// A copy is walked because RemoveOverlapPair and the handlers it calls edit
	// OverlappingComponents during the loop.
	const TArray<TWeakObjectPtr<UPrimitiveComponent>> Previous = OverlappingComponents;
	for (const TWeakObjectPtr<UPrimitiveComponent>& Entry : Previous)
	{
		UPrimitiveComponent* Other = Entry.Get();
		if (!Other)
		{
			// The partner no longer exists, so its entry goes without an end event.
			OverlappingComponents.Remove(Entry);
		}
		else if (!Found.Contains(Other))
		{
			RemoveOverlapPair(*Other);
		}
	}
	for (UPrimitiveComponent* Other : Found)
	{
		// An earlier handler may have destroyed this component or already formed the pair, so both
		// are checked again. Pairs that simply persist get no second begin event.
		if (IsValid(Other) && !IsOverlappingComponent(Other))
		{
			AddOverlapPair(*Other);
		}
	}
}

// Both lists are filled before either event is sent, so a handler on either side sees the complete
// pair.
void UPrimitiveComponent::AddOverlapPair(UPrimitiveComponent& Other)
{
	OverlappingComponents.Add(&Other);
	// Avoids a duplicate entry when the other side already lists this component.
	if (!Other.IsOverlappingComponent(this))
	{
		Other.OverlappingComponents.Add(this);
	}
	const FHitResult NoSweep;
	OnComponentBeginOverlap.Broadcast(this, Other.GetOwner(), &Other, 0, false, NoSweep);
	Other.OnComponentBeginOverlap.Broadcast(&Other, GetOwner(), this, 0, false, NoSweep);
}

void UPrimitiveComponent::RemoveOverlapPair(UPrimitiveComponent& Other)
{
	// As with adding, both sides forget each other before the first handler runs.
	OverlappingComponents.Remove(&Other);
	Other.OverlappingComponents.Remove(this);
	OnComponentEndOverlap.Broadcast(this, Other.GetOwner(), &Other, 0);
	Other.OnComponentEndOverlap.Broadcast(&Other, GetOwner(), this, 0);
}

void UPrimitiveComponent::ClearOverlaps()
{
	// During a running update the list is left alone, because the outer call is still changing it.
	if (OverlappingComponents.Num() == 0 || bUpdatingOverlaps)
	{
		return;
	}
	TGuardValue<bool> Guard(bUpdatingOverlaps, true);
	const TArray<TWeakObjectPtr<UPrimitiveComponent>> Previous = OverlappingComponents;
	for (const TWeakObjectPtr<UPrimitiveComponent>& Entry : Previous)
	{
		if (UPrimitiveComponent* Other = Entry.Get())
		{
			RemoveOverlapPair(*Other);
		}
	}
	// Clears what the loop could not pair off, such as entries whose component is gone.
	OverlappingComponents.Reset();
}

bool UPrimitiveComponent::IsOverlappingComponent(const UPrimitiveComponent* OtherComp) const
{
	// A dead weak entry resolves to null, so a null argument would otherwise match it.
	if (!OtherComp)
	{
		return false;
	}
	for (const TWeakObjectPtr<UPrimitiveComponent>& Entry : OverlappingComponents)
	{
		if (Entry.Get() == OtherComp)
		{
			return true;
		}
	}
	return false;
}

bool UPrimitiveComponent::IsOverlappingActor(const AActor* Other) const
{
	if (!Other)
	{
		return false;
	}
	for (const TWeakObjectPtr<UPrimitiveComponent>& Entry : OverlappingComponents)
	{
		const UPrimitiveComponent* Component = Entry.Get();
		if (Component && Component->GetOwner() == Other)
		{
			return true;
		}
	}
	return false;
}

void UPrimitiveComponent::GetOverlappingComponents(TArray<UPrimitiveComponent*>& OutOverlappingComponents) const
{
	OutOverlappingComponents.Reset();
	for (const TWeakObjectPtr<UPrimitiveComponent>& Entry : OverlappingComponents)
	{
		if (UPrimitiveComponent* Component = Entry.Get())
		{
			OutOverlappingComponents.Add(Component);
		}
	}
}

void UPrimitiveComponent::GetOverlappingActors(TArray<AActor*>& OutOverlappingActors) const
{
	OutOverlappingActors.Reset();
	for (const TWeakObjectPtr<UPrimitiveComponent>& Entry : OverlappingComponents)
	{
		const UPrimitiveComponent* Component = Entry.Get();
		if (AActor* Owner = Component ? Component->GetOwner() : nullptr)
		{
			// An actor with several overlapping components is listed once.
			OutOverlappingActors.AddUnique(Owner);
		}
	}
}

// Collision geometry.

FCollisionShape UPrimitiveComponent::GetCollisionShape(float Inflation) const
{
	FCollisionShape Shape;
	const FVector Scale = GetComponentTransform().GetScale3D().GetAbs();
	if (GetSimpleCollisionShape(Shape))
	{
		switch (Shape.ShapeType)
		{
		case ECollisionShape::Box:
			// Inflation is added after scaling, so it is in world units and does not grow with the
			// component.
			return FCollisionShape::MakeBox(Shape.Extent * Scale + FVector(Inflation));
		case ECollisionShape::Sphere:
			// A sphere stays round under uneven scale by taking the smallest axis: radius 10 under
			// scale (1, 2, 3) stays 10.
			return FCollisionShape::MakeSphere((float)(Shape.Extent.X * Scale.GetMin() + Inflation));
		case ECollisionShape::Capsule:
			// Radius follows the smaller of X and Y, height follows Z. Radius 30 and half height
			// 80 under scale (2, 1, 1.5) give 30 and 120.
			return FCollisionShape::MakeCapsule((float)(Shape.Extent.X * FMath::Min(Scale.X, Scale.Y) + Inflation), (float)(Shape.Extent.Y * Scale.Z + Inflation));
		default:
			break;
		}
	}
	// World bounds already contain the scale, so it is not applied again.
	return FCollisionShape::MakeBox(Bounds.BoxExtent + FVector(Inflation));
}

bool UPrimitiveComponent::LineTraceSimpleShape(const FCollisionShape& Shape, const FVector& LocalStart, const FVector& LocalEnd, double& OutTime, FVector& OutLocalNormal, bool& bOutStartInside) const
{
	const FVector Dir = LocalEnd - LocalStart;
	switch (Shape.ShapeType)
	{
	case ECollisionShape::Box:
		return SegmentBox(LocalStart, Dir, Shape.Extent, OutTime, OutLocalNormal, bOutStartInside);
	case ECollisionShape::Sphere:
		return SegmentSphere(LocalStart, Dir, Shape.Extent.X, OutTime, OutLocalNormal, bOutStartInside);
	case ECollisionShape::Capsule:
		// The stored half height includes the cap, while SegmentCapsule wants only the straight
		// part: 88 - 34 = 54.
		return SegmentCapsule(LocalStart, Dir, Shape.Extent.X, Shape.Extent.Y - Shape.Extent.X, OutTime, OutLocalNormal, bOutStartInside);
	default:
		return false;
	}
}

bool UPrimitiveComponent::LineTraceLocal(const FVector& LocalStart, const FVector& LocalEnd, bool bComplex, double& OutTime, FVector& OutLocalNormal, int32& OutFaceIndex, bool& bOutStartInside) const
{
	OutFaceIndex = INDEX_NONE;
	bOutStartInside = false;
	const ECollisionTraceFlag TraceFlag = GetCollisionTraceFlag();
	FCollisionShape Shape;
	const bool bHasSimple = GetSimpleCollisionShape(Shape);
	const FCollisionTriangleMesh* Mesh = GetCollisionTriangleMesh();
	const bool bHasComplex = Mesh && !Mesh->IsEmpty();
	// Without simple shapes the triangles answer simple queries too, so a mesh is never invisible to them.
	const bool bUseTriangles = bHasComplex && (TraceFlag == CTF_UseComplexAsSimple || !bHasSimple || (bComplex && TraceFlag != CTF_UseSimpleAsComplex));
	// Once triangles are chosen, their miss is final; the simple shape is not tried as well. This
	// path leaves bOutStartInside false.
	if (bUseTriangles)
	{
		FTriangleMeshHit Hit;
		if (!Mesh->LineTrace(LocalStart, LocalEnd, Hit))
		{
			return false;
		}
		OutTime = Hit.Time;
		OutLocalNormal = Hit.Normal;
		OutFaceIndex = Hit.TriangleIndex;
		return true;
	}
	if (bHasSimple)
	{
		return LineTraceSimpleShape(Shape, LocalStart, LocalEnd, OutTime, OutLocalNormal, bOutStartInside);
	}
	return false;
}

bool UPrimitiveComponent::LineTraceComponent(FHitResult& OutHit, const FVector Start, const FVector End, const FCollisionQueryParams& Params)
{
	const FTransform& ToWorld = GetComponentTransform();
	if (HasZeroScale(ToWorld))
	{
		return false;
	}
	// An affine map keeps the fraction along the segment, so the local hit time is the world one.
	const FVector LocalStart = ToWorld.InverseTransformPosition(Start);
	const FVector LocalEnd = ToWorld.InverseTransformPosition(End);
	double Time = 1.0;
	FVector LocalNormal;
	int32 FaceIndex = INDEX_NONE;
	bool bStartInside = false;
	if (!LineTraceLocal(LocalStart, LocalEnd, Params.bTraceComplex, Time, LocalNormal, FaceIndex, bStartInside))
	{
		return false;
	}
	const FVector Point = Start + (End - Start) * Time;
	// The reversed trace direction is already in world space, so only a surface normal needs
	// converting.
	FVector Normal = bStartInside ? -(End - Start).GetSafeNormal() : LocalNormalToWorld(ToWorld, LocalNormal);
	OutHit = FHitResult(Start, End);
	OutHit.Time = (float)Time;
	OutHit.Distance = (float)(Point - Start).Size();
	OutHit.Location = Point;
	OutHit.ImpactPoint = Point;
	OutHit.Normal = Normal;
	OutHit.ImpactNormal = Normal;
	OutHit.bBlockingHit = true;
	OutHit.bStartPenetrating = bStartInside;
	OutHit.FaceIndex = Params.bReturnFaceIndex ? FaceIndex : INDEX_NONE;
	OutHit.Component = this;
	OutHit.HitObjectHandle = GetOwner();
	return true;
}

bool UPrimitiveComponent::SweepComponent(FHitResult& OutHit, const FVector Start, const FVector End, const FQuat& ShapeWorldRotation, const FCollisionShape& CollisionShape, bool bTraceComplex)
{
	if (!CollisionShape.IsSphere() || CollisionShape.IsNearlyZero())
	{
		// Boxes and capsules sweep as their bounding sphere; a line is a trace.
		if (CollisionShape.IsLine() || CollisionShape.IsNearlyZero())
		{
			FCollisionQueryParams Params;
			Params.bTraceComplex = bTraceComplex;
			return LineTraceComponent(OutHit, Start, End, Params);
		}
		// The length of the half extents reaches the corners: a (3, 4, 12) box sweeps with radius
		// 13. The call recurses once, as the new shape is a sphere.
		return SweepComponent(OutHit, Start, End, ShapeWorldRotation, FCollisionShape::MakeSphere((float)CollisionShape.GetExtent().Size()), bTraceComplex);
	}
	const FTransform& ToWorld = GetComponentTransform();
	if (HasZeroScale(ToWorld))
	{
		return false;
	}
	const double Radius = CollisionShape.GetSphereRadius();
	const FVector Scale = ToWorld.GetScale3D().GetAbs();
	const double MinScale = Scale.GetMin();
	// Local space keeps the sphere round only under even scale; uneven scale uses the smallest axis, which errs towards contact.
	const double LocalRadius = Radius / MinScale;
	const FVector LocalStart = ToWorld.InverseTransformPosition(Start);
	const FVector LocalEnd = ToWorld.InverseTransformPosition(End);
	const FVector Dir = End - Start;

	double Time = 1.0;
	FVector LocalContact;
	FVector LocalNormal;
	int32 FaceIndex = INDEX_NONE;
	bool bStartInside = false;
	const FCollisionTriangleMesh* Mesh = GetCollisionTriangleMesh();
	FCollisionShape Shape;
	const bool bHasSimple = GetSimpleCollisionShape(Shape);
	const ECollisionTraceFlag TraceFlag = GetCollisionTraceFlag();
	const bool bUseTriangles = Mesh && !Mesh->IsEmpty() && (TraceFlag == CTF_UseComplexAsSimple || !bHasSimple || (bTraceComplex && TraceFlag != CTF_UseSimpleAsComplex));
	if (bUseTriangles)
	{
		FTriangleMeshHit Hit;
		if (!Mesh->SweepSphere(LocalStart, LocalEnd, LocalRadius, Hit))
		{
			return false;
		}
		Time = Hit.Time;
		LocalContact = Hit.Point;
		LocalNormal = Hit.Normal;
		FaceIndex = Hit.TriangleIndex;
		// Contact at time 0 is reported as a penetrating start, since the mesh hit carries no such
		// flag into this code.
		bStartInside = Hit.Time <= 0.0;
	}
	else if (bHasSimple)
	{
		// Grow the shape by the radius and trace its centre: exact for spheres, close for boxes and capsules.
		FCollisionShape Grown = Shape;
		if (Shape.IsBox())
		{
			Grown.Extent += FVector(LocalRadius);
		}
		else if (Shape.IsSphere())
		{
			Grown.Extent.X += LocalRadius;
		}
		else if (Shape.IsCapsule())
		{
			// Radius and half height grow together so that the straight part keeps its length:
			// (34, 88) grown by 10 is (44, 98), still 54 along the axis.
			Grown.Extent.X += LocalRadius;
			Grown.Extent.Y += LocalRadius;
		}
		if (!LineTraceSimpleShape(Grown, LocalStart, LocalEnd, Time, LocalNormal, bStartInside))
		{
			return false;
		}
		// The trace gives the sphere's centre at contact; stepping back one radius against the
		// normal lands on the shape's surface.
		LocalContact = LocalStart + (LocalEnd - LocalStart) * Time - LocalNormal * LocalRadius;
	}
	else
	{
		return false;
	}
	const FVector Centre = Start + Dir * Time;
	const FVector WorldNormal = bStartInside ? -Dir.GetSafeNormal() : LocalNormalToWorld(ToWorld, LocalNormal);
	OutHit = FHitResult(Start, End);
	OutHit.Time = (float)Time;
	OutHit.Distance = (float)(Centre - Start).Size();
	// Location is the centre of the swept sphere, while ImpactPoint is where it touches.
	OutHit.Location = Centre;
	OutHit.ImpactPoint = ToWorld.TransformPosition(LocalContact);
	// On an edge or corner of the mesh the direction from contact to centre differs from the
	// triangle's normal, which stays in ImpactNormal. If the centre lies on the contact point,
	// that direction is undefined and WorldNormal takes over.
	OutHit.Normal = bUseTriangles ? (Centre - OutHit.ImpactPoint).GetSafeNormal(UE_SMALL_NUMBER, WorldNormal) : WorldNormal;
	OutHit.ImpactNormal = WorldNormal;
	OutHit.bBlockingHit = true;
	OutHit.bStartPenetrating = bStartInside;
	OutHit.FaceIndex = FaceIndex;
	OutHit.Component = this;
	OutHit.HitObjectHandle = GetOwner();
	return true;
}

bool UPrimitiveComponent::OverlapComponentWithBox(const FVector& Center, const FQuat& Rotation, const FVector& HalfExtent, bool bTraceComplex) const
{
	const FTransform& ToWorld = GetComponentTransform();
	if (HasZeroScale(ToWorld))
	{
		return false;
	}
	const FCollisionTriangleMesh* Mesh = GetCollisionTriangleMesh();
	FCollisionShape Shape;
	const bool bHasSimple = GetSimpleCollisionShape(Shape);
	const ECollisionTraceFlag TraceFlag = GetCollisionTraceFlag();
	const bool bUseTriangles = Mesh && !Mesh->IsEmpty() && (TraceFlag == CTF_UseComplexAsSimple || !bHasSimple || (bTraceComplex && TraceFlag != CTF_UseSimpleAsComplex));
	const FVector Scale = ToWorld.GetScale3D();
	// The query box in component space; uneven component scale is taken per axis of the box, which is exact when the rotations line up.
	const FVector LocalCenter = ToWorld.InverseTransformPosition(Center);
	// Rotation of the query box relative to the component, so the shape itself can be treated as
	// axis-aligned below.
	const FQuat LocalRotation = ToWorld.GetRotation().Inverse() * Rotation;
	const FVector LocalHalf = HalfExtent / Scale.GetAbs().GetMin();
	if (bUseTriangles)
	{
		return Mesh->OverlapsOrientedBox(LocalCenter, LocalRotation, LocalHalf);
	}
	if (!bHasSimple)
	{
		return false;
	}
	if (Shape.IsBox())
	{
		// Separating axes of two boxes: the three axes of each.
		const FVector AxesA[3] = {FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)};
		const FVector AxesB[3] = {LocalRotation.GetAxisX(), LocalRotation.GetAxisY(), LocalRotation.GetAxisZ()};
		TArray<FVector> Axes;
		for (const FVector& A : AxesA)
		{
			Axes.Add(A);
		}
		for (const FVector& B : AxesB)
		{
			Axes.Add(B);
		}
		for (const FVector& A : AxesA)
		{
			for (const FVector& B : AxesB)
			{
				const FVector Cross = A ^ B;
				// Cross products catch boxes that are separated only edge to edge. Nearly parallel
				// edges give almost no vector to normalize, and the face axes already cover that
				// case.
				if (Cross.SizeSquared() > 1e-12)
				{
					Axes.Add(Cross.GetSafeNormal());
				}
			}
		}
		for (const FVector& Axis : Axes)
		{
			const double RA = Shape.Extent.X * FMath::Abs(Axis.X) + Shape.Extent.Y * FMath::Abs(Axis.Y) + Shape.Extent.Z * FMath::Abs(Axis.Z);
			const double RB = LocalHalf.X * FMath::Abs(Axis | AxesB[0]) + LocalHalf.Y * FMath::Abs(Axis | AxesB[1]) + LocalHalf.Z * FMath::Abs(Axis | AxesB[2]);
			// RA and RB are the half lengths of the boxes projected on the axis. Half sizes 10 and
			// 5 with centres 16 apart leave a gap, as 16 > 15; at exactly 15 they touch and count
			// as overlapping.
			if (FMath::Abs(LocalCenter | Axis) > RA + RB)
			{
				return false;
			}
		}
		// Two convex boxes without a separating axis must intersect.
		return true;
	}
	// Sphere or capsule: the distance from the core (point or segment) to the box.
	const double Radius = Shape.Extent.X;
	const double AxisHalf = Shape.IsCapsule() ? Shape.Extent.Y - Shape.Extent.X : 0.0;
	// Sample the core segment finely enough for the box's size; exact for a sphere.
	const int32 Steps = AxisHalf > 0.0 ? 16 : 0;
	for (int32 Step = 0; Step <= Steps; ++Step)
	{
		// Seventeen samples run from one end of the core to the other; with AxisHalf 54 they are
		// 6.75 apart. A sphere has the single sample at 0.
		const double Z = Steps > 0 ? -AxisHalf + 2.0 * AxisHalf * Step / Steps : 0.0;
		// In the box's own frame, clamping gives its closest point to the sample. A sample inside
		// the box clamps to itself, at distance 0.
		const FVector InBox = LocalRotation.UnrotateVector(FVector(0, 0, Z) - LocalCenter);
		const FVector Clamped(FMath::Clamp(InBox.X, -LocalHalf.X, LocalHalf.X), FMath::Clamp(InBox.Y, -LocalHalf.Y, LocalHalf.Y), FMath::Clamp(InBox.Z, -LocalHalf.Z, LocalHalf.Z));
		if ((InBox - Clamped).SizeSquared() <= Radius * Radius)
		{
			return true;
		}
	}
	return false;
}

bool UPrimitiveComponent::OverlapComponentWithSphere(const FVector& Center, double Radius, bool bTraceComplex) const
{
	const FTransform& ToWorld = GetComponentTransform();
	if (HasZeroScale(ToWorld))
	{
		return false;
	}
	const FCollisionTriangleMesh* Mesh = GetCollisionTriangleMesh();
	FCollisionShape Shape;
	const bool bHasSimple = GetSimpleCollisionShape(Shape);
	const ECollisionTraceFlag TraceFlag = GetCollisionTraceFlag();
	const bool bUseTriangles = Mesh && !Mesh->IsEmpty() && (TraceFlag == CTF_UseComplexAsSimple || !bHasSimple || (bTraceComplex && TraceFlag != CTF_UseSimpleAsComplex));
	const FVector LocalCenter = ToWorld.InverseTransformPosition(Center);
	// Dividing by the smallest scale keeps the query from missing contact under uneven scale:
	// radius 10 under (0.5, 1, 2) becomes 20.
	const double LocalRadius = FMath::Abs(Radius) / ToWorld.GetScale3D().GetAbs().GetMin();
	if (bUseTriangles)
	{
		return Mesh->OverlapsSphere(LocalCenter, LocalRadius);
	}
	if (!bHasSimple)
	{
		return false;
	}
	// Each shape reduces to a closest point of its core and a reach around it. The box is its own
	// core, while the sphere and capsule add their radius to the reach.
	FVector Closest = FVector::ZeroVector;
	double Reach = LocalRadius;
	switch (Shape.ShapeType)
	{
	case ECollisionShape::Box:
		Closest = FVector::Max(-Shape.Extent, FVector::Min(LocalCenter, Shape.Extent));
		break;
	case ECollisionShape::Sphere:
		Reach += Shape.Extent.X;
		break;
	case ECollisionShape::Capsule:
	{
		const double AxisHalf = Shape.Extent.Y - Shape.Extent.X;
		Closest = FVector(0, 0, FMath::Clamp(LocalCenter.Z, -AxisHalf, AxisHalf));
		Reach += Shape.Extent.X;
		break;
	}
	default:
		return false;
	}
	// Touching counts. For a box of extent 10, centre (13, 14, 0) and radius 5, the closest point
	// is (10, 10, 0), and 9 + 16 = 25 is within 5 squared.
	return (LocalCenter - Closest).SizeSquared() <= Reach * Reach;
}

// Bounds.

FBoxSphereBounds UPrimitiveComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	const FBox Local = GetLocalBounds();
	// Without a valid local box the parent class supplies the bounds.
	if (!Local.IsValid)
	{
		return Super::CalcBounds(LocalToWorld);
	}
	return FBoxSphereBounds(Local).TransformBy(LocalToWorld);
}

UMaterialInstanceDynamic* UPrimitiveComponent::CreateDynamicMaterialInstance(int32 ElementIndex, UMaterialInterface* SourceMaterial, FName OptionalName)
{
	if (SourceMaterial)
	{
		// The source goes into the slot first, so the lookup below finds it and the instance is
		// made from it.
		SetMaterial(ElementIndex, SourceMaterial);
	}
	UMaterialInterface* Current = GetMaterial(ElementIndex);
	if (!Current)
	{
		UE_LOG(LogPrimitiveComponent, Warning, TEXT("%s: no material in slot %d to make a dynamic instance of"), *GetName(), ElementIndex);
		return nullptr;
	}
	if (UMaterialInstanceDynamic* Existing = Cast<UMaterialInstanceDynamic>(Current))
	{
		// Repeated calls share the instance already in the slot, and OptionalName has no effect
		// then. Changing its parameters therefore affects whoever else holds it.
		return Existing;
	}
	UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Current, this, OptionalName);
	SetMaterial(ElementIndex, Instance);
	return Instance;
}

UMaterialInterface* UPrimitiveComponent::GetMaterialFromCollisionFaceIndex(int32 FaceIndex, int32& SectionIndex) const
{
	// The face index is not consulted here: any face maps to section 0 and the material of slot 0,
	// or null without slots.
	SectionIndex = 0;
	return GetNumMaterials() > 0 ? GetMaterial(0) : nullptr;
}

// Rendering flags.

void UPrimitiveComponent::SetCastShadow(bool bNewCastShadow)
{
	// The render setters below follow the same pattern: an unchanged value returns without a new
	// revision, so repeated calls do not look like changes to whatever compares revisions.
	if (CastShadow != bNewCastShadow)
	{
		CastShadow = bNewCastShadow;
		MarkRenderStateDirty();
	}
}

void UPrimitiveComponent::SetCastHiddenShadow(bool bNewCastHiddenShadow)
{
	if (bCastHiddenShadow != bNewCastHiddenShadow)
	{
		bCastHiddenShadow = bNewCastHiddenShadow;
		MarkRenderStateDirty();
	}
}

void UPrimitiveComponent::SetAffectIndirectLightingWhileHidden(bool bNewAffectIndirectLightingWhileHidden)
{
	if (bAffectIndirectLightingWhileHidden != bNewAffectIndirectLightingWhileHidden)
	{
		bAffectIndirectLightingWhileHidden = bNewAffectIndirectLightingWhileHidden;
		MarkRenderStateDirty();
	}
}

void UPrimitiveComponent::SetAffectDynamicIndirectLighting(bool bNewAffectDynamicIndirectLighting)
{
	if (bAffectDynamicIndirectLighting != bNewAffectDynamicIndirectLighting)
	{
		bAffectDynamicIndirectLighting = bNewAffectDynamicIndirectLighting;
		MarkRenderStateDirty();
	}
}

void UPrimitiveComponent::SetAffectDistanceFieldLighting(bool bNewAffectDistanceFieldLighting)
{
	if (bAffectDistanceFieldLighting != bNewAffectDistanceFieldLighting)
	{
		bAffectDistanceFieldLighting = bNewAffectDistanceFieldLighting;
		MarkRenderStateDirty();
	}
}

void UPrimitiveComponent::SetVisibleInRayTracing(bool bNewVisibleInRayTracing)
{
	if (bVisibleInRayTracing != bNewVisibleInRayTracing)
	{
		bVisibleInRayTracing = bNewVisibleInRayTracing;
		MarkRenderStateDirty();
	}
}

void UPrimitiveComponent::SetVisibleInSceneCaptureOnly(bool bValue)
{
	if (bVisibleInSceneCaptureOnly != bValue)
	{
		bVisibleInSceneCaptureOnly = bValue;
		MarkRenderStateDirty();
	}
}

void UPrimitiveComponent::SetReceivesDecals(bool bNewReceivesDecals)
{
	if (bReceivesDecals != bNewReceivesDecals)
	{
		bReceivesDecals = bNewReceivesDecals;
		MarkRenderStateDirty();
	}
}

void UPrimitiveComponent::SetRenderInMainPass(bool bValue)
{
	if (bRenderInMainPass != bValue)
	{
		bRenderInMainPass = bValue;
		MarkRenderStateDirty();
	}
}

void UPrimitiveComponent::SetOnlyOwnerSee(bool bNewOnlyOwnerSee)
{
	if (bOnlyOwnerSee != bNewOnlyOwnerSee)
	{
		bOnlyOwnerSee = bNewOnlyOwnerSee;
		MarkRenderStateDirty();
	}
}

void UPrimitiveComponent::SetOwnerNoSee(bool bNewOwnerNoSee)
{
	if (bOwnerNoSee != bNewOwnerNoSee)
	{
		bOwnerNoSee = bNewOwnerNoSee;
		MarkRenderStateDirty();
	}
}

void UPrimitiveComponent::SetRenderCustomDepth(bool bValue)
{
	if (bRenderCustomDepth != bValue)
	{
		bRenderCustomDepth = bValue;
		MarkRenderStateDirty();
	}
}

void UPrimitiveComponent::SetCustomDepthStencilValue(int32 Value)
{
	// Clamping comes before the comparison, so asking for 300 when 255 is stored changes nothing.
	// The range is that of an eight-bit stencil.
	const int32 Clamped = FMath::Clamp(Value, 0, 255);
	if (CustomDepthStencilValue != Clamped)
	{
		CustomDepthStencilValue = Clamped;
		MarkRenderStateDirty();
	}
}

void UPrimitiveComponent::SetTranslucentSortPriority(int32 NewTranslucentSortPriority)
{
	// Priorities are not clamped, so negative values are kept as given.
	if (TranslucencySortPriority != NewTranslucentSortPriority)
	{
		TranslucencySortPriority = NewTranslucentSortPriority;
		MarkRenderStateDirty();
	}
}
