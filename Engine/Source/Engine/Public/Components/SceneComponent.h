#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Math/BoxSphereBounds.h"
#include "SceneComponent.generated.h"

struct FHitResult;

/**
 * A component with a transform, attachable to another. The world transform is the relative one composed with
 * the parent's (location, rotation or scale may each be absolute instead), and is kept up to date for the
 * whole subtree whenever anything above it moves.
 */
UCLASS()
class USceneComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	USceneComponent();

	// Relative transform.
	FVector GetRelativeLocation() const { return RelativeLocation; }
	FRotator GetRelativeRotation() const { return RelativeRotation; }
	FVector GetRelativeScale3D() const { return RelativeScale3D; }
	FTransform GetRelativeTransform() const { return FTransform(RelativeRotation, RelativeLocation, RelativeScale3D); }
	void SetRelativeLocation(FVector NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeRotation(FRotator NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeRotation(const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeScale3D(FVector NewScale3D);
	void SetRelativeTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeLocationAndRotation(FVector NewLocation, const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddRelativeLocation(FVector DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddRelativeRotation(FRotator DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddLocalOffset(FVector DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddLocalRotation(FRotator DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddLocalTransform(const FTransform& DeltaTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);

	// World transform.
	const FTransform& GetComponentTransform() const { return ComponentToWorld; }
	const FTransform& GetComponentToWorld() const { return ComponentToWorld; }
	FVector GetComponentLocation() const { return ComponentToWorld.GetLocation(); }
	FRotator GetComponentRotation() const { return ComponentToWorld.Rotator(); }
	FQuat GetComponentQuat() const { return ComponentToWorld.GetRotation(); }
	FVector GetComponentScale() const { return ComponentToWorld.GetScale3D(); }
	FVector GetComponentVelocity() const { return ComponentVelocity; }
	FVector GetForwardVector() const;
	FVector GetRightVector() const;
	FVector GetUpVector() const;
	void SetWorldLocation(FVector NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldRotation(FRotator NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldRotation(const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldScale3D(FVector NewScale);
	void SetWorldTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldLocationAndRotation(FVector NewLocation, const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddWorldOffset(FVector DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddWorldRotation(FRotator DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddWorldRotation(const FQuat& DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddWorldTransform(const FTransform& DeltaTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);

	/** Each part taken as world space instead of relative to the parent. */
	void SetAbsolute(bool bNewAbsoluteLocation = false, bool bNewAbsoluteRotation = false, bool bNewAbsoluteScale = false);
	bool IsUsingAbsoluteLocation() const { return bAbsoluteLocation; }
	bool IsUsingAbsoluteRotation() const { return bAbsoluteRotation; }
	bool IsUsingAbsoluteScale() const { return bAbsoluteScale; }
	void SetUsingAbsoluteLocation(bool bInAbsoluteLocation);
	void SetUsingAbsoluteRotation(bool bInAbsoluteRotation);
	void SetUsingAbsoluteScale(bool bInAbsoluteScale);

	/** Recomputes this component's world transform from its parent and then its children's. */
	void UpdateComponentToWorld(ETeleportType Teleport = ETeleportType::None);
	/** A socket's world transform; components without sockets answer their own transform. */
	virtual FTransform GetSocketTransform(FName InSocketName, int32 TransformSpace = 0) const;
	virtual bool DoesSocketExist(FName InSocketName) const { return false; }
	FVector GetSocketLocation(FName InSocketName) const { return GetSocketTransform(InSocketName).GetLocation(); }

	// Attachment.
	/** In a constructor: the parent this component will hang from, keeping its relative transform. */
	void SetupAttachment(USceneComponent* InParent, FName InSocketName = NAME_None);
	/** False (and nothing changes) for a null parent, itself, or one of its own descendants. */
	bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName = NAME_None);
	void DetachFromComponent(const FDetachmentTransformRules& DetachmentRules);
	USceneComponent* GetAttachParent() const { return AttachParent; }
	AActor* GetAttachParentActor() const;
	FName GetAttachSocketName() const { return AttachSocketName; }
	const TArray<TObjectPtr<USceneComponent>>& GetAttachChildren() const { return AttachChildren; }
	int32 GetNumChildrenComponents() const { return AttachChildren.Num(); }
	USceneComponent* GetChildComponent(int32 ChildIndex) const;
	/** Direct children, or every descendant depth-first, in attachment order. */
	void GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const;
	/** The parent, its parent and so on. */
	void GetParentComponents(TArray<USceneComponent*>& Parents) const;
	bool IsAttachedTo(const USceneComponent* TestComp) const;

	// Visibility.
	void SetVisibility(bool bNewVisibility, bool bPropagateToChildren = false);
	void ToggleVisibility(bool bPropagateToChildren = false) { SetVisibility(!bVisible, bPropagateToChildren); }
	bool IsVisible() const { return bVisible; }
	bool GetVisibleFlag() const { return bVisible; }
	void SetHiddenInGame(bool NewHidden, bool bPropagateToChildren = false);
	/** Visible, not hidden in game, and its owner not hidden. */
	bool ShouldRender() const;

	void SetMobility(EComponentMobility::Type NewMobility) { Mobility = NewMobility; }
	EComponentMobility::Type GetMobility() const { return Mobility; }
	bool IsMoveable() const { return Mobility == EComponentMobility::Movable; }

	/** The component's bounds in world space for the given transform; a bare scene component is a point. */
	virtual FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const;
	virtual void UpdateBounds();
	/** World-space bounds, updated with every move. */
	FBoxSphereBounds Bounds;

	void DestroyComponent(bool bPromoteChildren = false) override;

	/** Set only in constructors or before registration; use the setters afterwards. */
	UPROPERTY()
	FVector RelativeLocation = FVector::ZeroVector;
	UPROPERTY()
	FRotator RelativeRotation = FRotator::ZeroRotator;
	UPROPERTY()
	FVector RelativeScale3D = FVector::OneVector;

	uint8 bAbsoluteLocation : 1 = 0;
	uint8 bAbsoluteRotation : 1 = 0;
	uint8 bAbsoluteScale : 1 = 0;
	uint8 bVisible : 1 = 1;
	uint8 bHiddenInGame : 1 = 0;
	uint8 bUseAttachParentBound : 1 = 0;
	EComponentMobility::Type Mobility = EComponentMobility::Movable;
	FVector ComponentVelocity = FVector::ZeroVector;

protected:
	void OnRegister() override;
	virtual void OnUpdateTransform(ETeleportType Teleport) {}
	virtual void OnVisibilityChanged() {}
	virtual void OnHiddenInGameChanged() {}

private:
	void SetRelativeTransformInternal(const FVector& NewLocation, const FRotator& NewRotation, const FVector& NewScale, ETeleportType Teleport);
	FTransform GetParentTransform() const;
	void AddChild(USceneComponent* Child);
	void RemoveChild(USceneComponent* Child);

	UPROPERTY()
	TObjectPtr<USceneComponent> AttachParent;
	FName AttachSocketName;
	UPROPERTY()
	TArray<TObjectPtr<USceneComponent>> AttachChildren;
	FTransform ComponentToWorld;
};
