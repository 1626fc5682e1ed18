#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/HitResult.h"
#include "CollisionQueryParams.h"
#include "CollisionShape.h"
#include "PrimitiveComponent.generated.h"

class FCollisionTriangleMesh;
class UMaterialInterface;
class UMaterialInstanceDynamic;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_SixParams(FComponentBeginOverlapSignature, UPrimitiveComponent*, OverlappedComponent, AActor*, OtherActor, UPrimitiveComponent*, OtherComp, int32, OtherBodyIndex, bool, bFromSweep, const FHitResult&, SweepResult);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FComponentEndOverlapSignature, UPrimitiveComponent*, OverlappedComponent, AActor*, OtherActor, UPrimitiveComponent*, OtherComp, int32, OtherBodyIndex);
struct FPrimitiveRenderGeometry;

/**
 * A scene component with geometry: it has bounds, rendering flags, and takes part in collision with an object
 * type, a response per channel and an enabled state, usually all three from a named collision profile.
 *
 * Geometry reaches the collision queries through two hooks: GetCollisionTriangleMesh (triangles, for complex
 * queries and for simple ones when the component has no simple shapes) and the simple-shape virtuals that the
 * shape components override.
 */
UCLASS(Abstract)
class UPrimitiveComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UPrimitiveComponent();

	// Collision settings.

	virtual void SetCollisionEnabled(ECollisionEnabled::Type NewType);
	/** NoCollision while the owner's actor collision is off; the component's own setting otherwise. */
	ECollisionEnabled::Type GetCollisionEnabled() const;
	/** Collision is on for the component and its owner's collision is enabled. */
	bool IsCollisionEnabled() const;
	bool IsQueryCollisionEnabled() const { return CollisionEnabledHasQuery(GetCollisionEnabled()); }
	bool IsPhysicsCollisionEnabled() const { return CollisionEnabledHasPhysics(GetCollisionEnabled()); }

	/**
	 * Takes the profile's enabled state, object type and responses. An unknown name changes nothing (and is
	 * logged); "Custom" only renames, keeping the current settings.
	 */
	virtual void SetCollisionProfileName(FName InCollisionProfileName, bool bUpdateOverlaps = true);
	/** The last profile applied, or "Custom" once any setting was changed by hand afterwards. */
	FName GetCollisionProfileName() const { return CollisionProfileName; }

	void SetCollisionObjectType(ECollisionChannel Channel);
	ECollisionChannel GetCollisionObjectType() const { return (ECollisionChannel)ObjectType.GetValue(); }
	void SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse);
	void SetCollisionResponseToAllChannels(ECollisionResponse NewResponse);
	void SetCollisionResponseToChannels(const FCollisionResponseContainer& NewResponses);
	ECollisionResponse GetCollisionResponseToChannel(ECollisionChannel Channel) const { return ResponseToChannels.GetResponse(Channel); }
	const FCollisionResponseContainer& GetCollisionResponseToChannels() const { return ResponseToChannels; }

	void SetGenerateOverlapEvents(bool bInGenerateOverlapEvents);
	bool GetGenerateOverlapEvents() const { return bGenerateOverlapEvents; }
	/** While this component moves, overlaps with the actor's components are not reported. */
	void IgnoreActorWhenMoving(AActor* Actor, bool bShouldIgnore);
	const TArray<TWeakObjectPtr<AActor>>& GetMoveIgnoreActors() const { return MoveIgnoreActors; }
	void ClearMoveIgnoreActors() { MoveIgnoreActors.Reset(); }
	void IgnoreComponentWhenMoving(UPrimitiveComponent* Component, bool bShouldIgnore);
	const TArray<TWeakObjectPtr<UPrimitiveComponent>>& GetMoveIgnoreComponents() const { return MoveIgnoreComponents; }

	// Overlap events. A component that generates them and has query collision keeps the set of such components it
	// overlaps (the weaker of the two sides' responses to each other is Overlap); the set is brought up to date whenever it
	// registers, moves or changes collision, and each change fires begin or end overlap on both components.

	/** Brings the overlap set up to date now; components whose geometry changes in place call this. */
	void UpdateOverlaps();
	bool IsOverlappingComponent(const UPrimitiveComponent* OtherComp) const;
	bool IsOverlappingActor(const AActor* Other) const;
	void GetOverlappingComponents(TArray<UPrimitiveComponent*>& OutOverlappingComponents) const;
	void GetOverlappingActors(TArray<AActor*>& OutOverlappingActors) const;

	// Collision geometry. These are the hooks a component type with its own geometry overrides.

	/**
	 * The component's triangles in component space, with their hierarchy, for complex queries; null for none.
	 * Face indices of hits on this component index these triangles. The pointer stays valid until the
	 * component's geometry next changes.
	 */
	virtual const FCollisionTriangleMesh* GetCollisionTriangleMesh() const { return nullptr; }
	/** Which geometry answers simple and complex queries (a mesh may use its triangles for both). */
	virtual ECollisionTraceFlag GetCollisionTraceFlag() const { return CTF_UseDefault; }
	/** A simple shape (box, sphere, capsule) in component space, centred on the component; false when the component has none. */
	virtual bool GetSimpleCollisionShape(FCollisionShape& OutShape) const { return false; }
	/** The shape that stands for this component in sweeps and overlaps, scaled to world size. */
	virtual FCollisionShape GetCollisionShape(float Inflation = 0.0f) const;

	/**
	 * The segment against this component's geometry alone (world space), ignoring channels: the nearest hit
	 * with location, normals, distance and, when asked for and the triangles answered, the face index.
	 */
	virtual bool LineTraceComponent(FHitResult& OutHit, const FVector Start, const FVector End, const FCollisionQueryParams& Params);
	/** A sphere moving from Start to End against this component alone; Location is the sphere's centre at contact. */
	virtual bool SweepComponent(FHitResult& OutHit, const FVector Start, const FVector End, const FQuat& ShapeWorldRotation, const FCollisionShape& CollisionShape, bool bTraceComplex = false);
	/** Whether a box (world-space centre, rotation and half extents) touches this component's geometry. */
	virtual bool OverlapComponentWithBox(const FVector& Center, const FQuat& Rotation, const FVector& HalfExtent, bool bTraceComplex = false) const;
	/** Whether a sphere (world-space centre and radius) touches this component's geometry; uneven scale errs towards contact. */
	virtual bool OverlapComponentWithSphere(const FVector& Center, double Radius, bool bTraceComplex = false) const;

	// Bounds.

	/** The local box this component's geometry occupies; empty (invalid) for none. */
	virtual FBox GetLocalBounds() const { return FBox(ForceInit); }

	/** The triangles the renderer draws this frame, in component space; false when the component draws none. */
	virtual bool GetRenderGeometry(FPrimitiveRenderGeometry& OutGeometry) const { return false; }
	/**
	 * A number that changes whenever what GetRenderGeometry hands over may have changed, never the same for two
	 * components, so that a renderer may keep the geometry it uploaded until then. 0 where the component cannot
	 * tell (its geometry lives elsewhere): the renderer then fetches and compares the geometry every frame.
	 */
	virtual uint64 GetRenderGeometryRevision() const { return 0; }
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
	/** Also moves the component's leaf in its world's collision tree. */
	void UpdateBounds() override;

	// Materials (mesh components hold slots; a bare primitive has none).

	virtual int32 GetNumMaterials() const { return 0; }
	virtual UMaterialInterface* GetMaterial(int32 ElementIndex) const { return nullptr; }
	virtual void SetMaterial(int32 ElementIndex, UMaterialInterface* Material) {}
	virtual void SetMaterialByName(FName MaterialSlotName, UMaterialInterface* Material) {}
	virtual int32 GetMaterialIndex(FName MaterialSlotName) const { return INDEX_NONE; }
	/**
	 * The slot's dynamic material instance: with SourceMaterial the slot takes it first; a slot that already holds a
	 * dynamic instance returns it, any other material gets a new instance of it put in the slot. Null for an empty slot.
	 */
	UMaterialInstanceDynamic* CreateDynamicMaterialInstance(int32 ElementIndex, UMaterialInterface* SourceMaterial = nullptr, FName OptionalName = NAME_None);
	UMaterialInstanceDynamic* CreateAndSetMaterialInstanceDynamic(int32 ElementIndex) { return CreateDynamicMaterialInstance(ElementIndex); }
	UMaterialInstanceDynamic* CreateAndSetMaterialInstanceDynamicFromMaterial(int32 ElementIndex, UMaterialInterface* Parent) { return CreateDynamicMaterialInstance(ElementIndex, Parent); }
	/** The material of the section a collision face index falls in, and that section's index; null when unknown. */
	virtual UMaterialInterface* GetMaterialFromCollisionFaceIndex(int32 FaceIndex, int32& SectionIndex) const;

	// Rendering flags. The stand-in renders nothing; tests and the outline read these.

	void SetCastShadow(bool bNewCastShadow);
	void SetCastHiddenShadow(bool bNewCastHiddenShadow);
	void SetAffectIndirectLightingWhileHidden(bool bNewAffectIndirectLightingWhileHidden);
	void SetAffectDynamicIndirectLighting(bool bNewAffectDynamicIndirectLighting);
	void SetAffectDistanceFieldLighting(bool bNewAffectDistanceFieldLighting);
	void SetVisibleInRayTracing(bool bNewVisibleInRayTracing);
	void SetVisibleInSceneCaptureOnly(bool bValue);
	void SetReceivesDecals(bool bNewReceivesDecals);
	void SetRenderInMainPass(bool bValue);
	void SetOnlyOwnerSee(bool bNewOnlyOwnerSee);
	void SetOwnerNoSee(bool bNewOwnerNoSee);
	/** Draws the component into the custom depth buffer (the selection outline reads it). */
	void SetRenderCustomDepth(bool bValue);
	/** 0..255; the outline pass picks its colour from it. */
	void SetCustomDepthStencilValue(int32 Value);
	void SetTranslucentSortPriority(int32 NewTranslucentSortPriority);
	/** Asks for the component to be drawn again; counted so that tests can see it. */
	void MarkRenderStateDirty();
	int32 GetRenderStateDirtyCount() const { return RenderStateDirtyCount; }
	/** Changes with every MarkRenderStateDirty; unique across components, the new ones included. */
	uint64 GetRenderStateRevision() const { return RenderStateRevision; }

	UPROPERTY()
	bool CastShadow = true;
	UPROPERTY()
	bool bCastDynamicShadow = true;
	UPROPERTY()
	bool bCastStaticShadow = true;
	UPROPERTY()
	bool bCastHiddenShadow = false;
	UPROPERTY()
	bool bAffectIndirectLightingWhileHidden = false;
	UPROPERTY()
	bool bAffectDynamicIndirectLighting = true;
	UPROPERTY()
	bool bAffectDistanceFieldLighting = true;
	UPROPERTY()
	bool bVisibleInReflectionCaptures = true;
	UPROPERTY()
	bool bVisibleInRealTimeSkyCaptures = true;
	UPROPERTY()
	bool bVisibleInRayTracing = true;
	UPROPERTY()
	bool bVisibleInSceneCaptureOnly = false;
	UPROPERTY()
	bool bReceivesDecals = true;
	UPROPERTY()
	bool bRenderInMainPass = true;
	UPROPERTY()
	bool bRenderCustomDepth = false;
	UPROPERTY()
	int32 CustomDepthStencilValue = 0;
	UPROPERTY()
	int32 TranslucencySortPriority = 0;
	UPROPERTY()
	bool bOnlyOwnerSee = false;
	UPROPERTY()
	bool bOwnerNoSee = false;
	UPROPERTY()
	bool bSelectable = true;
	UPROPERTY()
	bool bUseAsOccluder = false;

	UPROPERTY()
	FComponentBeginOverlapSignature OnComponentBeginOverlap;
	UPROPERTY()
	FComponentEndOverlapSignature OnComponentEndOverlap;

protected:
	void OnRegister() override;
	void OnUnregister() override;
	void OnUpdateTransform(ETeleportType Teleport) override;
	/** Whether the two components' geometry touches; bounds first, then each one's box against the other's geometry. */
	bool ComponentOverlapsComponent(const UPrimitiveComponent& Other) const;

	/** The segment against the simple shape in component space; Time is the fraction along it. */
	bool LineTraceSimpleShape(const FCollisionShape& Shape, const FVector& LocalStart, const FVector& LocalEnd, double& OutTime, FVector& OutLocalNormal, bool& bOutStartInside) const;
	/** Hits a component-space segment against this component's geometry; false for none. */
	virtual bool LineTraceLocal(const FVector& LocalStart, const FVector& LocalEnd, bool bComplex, double& OutTime, FVector& OutLocalNormal, int32& OutFaceIndex, bool& bOutStartInside) const;

private:
	/** Stores the setting without touching the profile name. */
	void ApplyProfileSettings(ECollisionEnabled::Type InCollisionEnabled, ECollisionChannel InObjectType, const FCollisionResponseContainer& InResponses);
	void InvalidateCollisionProfileName();
	/** Puts the component in its world's collision tree while it is registered and answers queries, at its bounds. */
	void UpdateCollisionTreeLeaf();

	/** The component's leaf in its world's collision tree, or none. */
	int32 CollisionTreeLeaf = INDEX_NONE;

	ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
	UPROPERTY()
	FName CollisionProfileName;
	TEnumAsByte<ECollisionChannel> ObjectType = ECC_WorldStatic;
	FCollisionResponseContainer ResponseToChannels;
	bool bGenerateOverlapEvents = true;
	TArray<TWeakObjectPtr<UPrimitiveComponent>> OverlappingComponents;
	/** Set while this component's overlap events run, so a handler that moves it does not recurse. */
	bool bUpdatingOverlaps = false;

	void ClearOverlaps();
	void AddOverlapPair(UPrimitiveComponent& Other);
	void RemoveOverlapPair(UPrimitiveComponent& Other);
	bool WantsOverlapEvents() const;
	TArray<TWeakObjectPtr<AActor>> MoveIgnoreActors;
	TArray<TWeakObjectPtr<UPrimitiveComponent>> MoveIgnoreComponents;
	int32 RenderStateDirtyCount = 0;
	uint64 RenderStateRevision = 0;
};
