#pragma once

#include "CoreMinimal.h"
#include "Actors/BaseGLTFActor.h"
#include "WallBooleanBaseActor.generated.h"

class AWallDynamic;
class UDynamicMeshComponent;
class UMaterialInstanceDynamic;
class UPrimitiveComponent;
struct FHitResult;

/**
 * A placed model that cuts a hole into the wall it belongs to: doors, windows and niches. Besides its visible meshes
 * it carries a hidden cutter mesh (the model's part named "boolean", else the box of its bounds) that its owner wall
 * subtracts at every rebuild. The opening is a child actor of that wall and listed in the wall's PlacedPlaceables;
 * attaching, re-attaching and detaching always update both sides and rebuild the walls concerned. Cutters of two
 * openings that overlap mark both as badly placed until they part.
 */
UCLASS()
class AWallBooleanBaseActor : public ABaseGLTFActor
{
	GENERATED_BODY()

public:
	AWallBooleanBaseActor();

	/** The collision profile of the cutter: query only, overlaps other cutters, ignores the rest. */
	static const FName CutterCollisionProfile;
	/** Overlay colour of a cutter that overlaps no other one, and of one that does. */
	static const FLinearColor ValidPlacementColor;
	static const FLinearColor InvalidPlacementColor;

	/** Holds the cutter mesh that the owner wall subtracts. */
	UPROPERTY()
	TObjectPtr<UDynamicMeshComponent> DynamicMeshComponent;

	/** Text that marks the model's cutter part in a component or mesh name. */
	UPROPERTY(EditAnywhere)
	FString SimpleMeshNodeName = TEXT("boolean");

	/** A window keeps its height in the wall; a door stands on the floor. */
	UPROPERTY(EditAnywhere)
	bool bIsWindow = false;

	UPROPERTY()
	TObjectPtr<AWallDynamic> OwnerWall;

	/** Other openings whose cutters overlap this one's now. */
	UPROPERTY()
	TArray<TObjectPtr<AWallBooleanBaseActor>> OverlappedPlaceables;

	UPROPERTY()
	TObjectPtr<UMaterialInstanceDynamic> OverlayMaterialInstance;

	/** Depth (local Y size) of the cutter mesh in model units; the divisor when the cutter is fitted to a wall. */
	float ModelDepth = 0.0f;
	/** False while OverlappedPlaceables is not empty. */
	bool bIsPlacementValid = true;

	/** Makes the wall the owner wall and cuts it at once, without listing the opening on it. */
	virtual void PlaceInWall(AWallDynamic* Wall);
	/** Attaches to the wall at a distance along it (centred on its height); without a wall, detaches. */
	virtual void AttachToWall(AWallDynamic* Wall, float DistanceAlongWall);
	/** Fits the cutter to the owner wall's thickness; each kind of opening does it its own way. */
	virtual void SetAttachedWallThickness(float Thickness) {}
	/** The cutter's transform in the owner wall's local space. */
	UFUNCTION(BlueprintPure)
	virtual FTransform GetHoleRelativeTransform() const;
	virtual void OnPlacementValidityChanged(bool bValid) {}

	UFUNCTION()
	virtual void DynamicMeshBeginOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, bool bFromSweep, const FHitResult& SweepResult);
	UFUNCTION()
	virtual void DynamicMeshEndOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex);

	/** Builds the cutter mesh, its collision and overlay once, when the opening is set up. */
	void UpdateDynamicBooleanMesh();

	// IInteractable
	void DeleteObject() override;

	// ISaveInterface: only the kinds of opening are saved and restored.
	void ApplySaveData(const FInstancedStruct& SaveData) override {}

protected:
	/** Removes the opening from its owner wall's list and rebuilds that wall; OwnerWall stays. */
	void LeaveOwnerWall();
	/** Sets the overlay's "Color" when there is an overlay. */
	void SetOverlayColor(const FLinearColor& Color);
};
