#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "GameFramework/Actor.h"
#include "LightTargetActor.generated.h"

class ABaseLightActor;
class AHVPlayerController;
class UMaterialInterface;
class UProceduralMeshComponent;
class USceneComponent;

/**
 * The look-at target of a rect light: a 20 cm cube that the user drags over the scene and that its light keeps
 * aiming at. It is shown while the light or the target is selected, and deleting it deletes its light.
 */
UCLASS()
class ALightTargetActor : public AActor, public IInteractable
{
	GENERATED_BODY()

public:
	ALightTargetActor();

	/** Half the cube's edge (cm). */
	static constexpr double HalfSize = 10.0;

	UPROPERTY(VisibleAnywhere, Category = "Light")
	TObjectPtr<USceneComponent> Root;
	UPROPERTY(VisibleAnywhere, Category = "Light")
	TObjectPtr<UProceduralMeshComponent> TargetVisualMesh;
	UPROPERTY(Transient)
	TObjectPtr<ABaseLightActor> ParentLightActor;
	UPROPERTY(Transient)
	TObjectPtr<AHVPlayerController> HVPlayerController;

	/** Remembers the light and draws the cube with Material (none keeps the cube's material). */
	void LinkToLight(ABaseLightActor* Light, UMaterialInterface* Material);
	/** Bound to the mouse drag timer: moves the target onto the surface under the mouse. */
	void UpdateObjectPosition();

	// --- IInteractable ---
	void SetSelected(bool bInSelected) override;
	bool GetSelected() const override;
	void DeleteObject() override;
	ESelectableTypes GetSelectableType() const override { return ESelectableTypes::LightHelper; }
	ETransformCapability GetTransformCapabilities() const override { return ETransformCapability::Translation; }
	void SetObjectLocation(FVector NewLocation) override;
	FTransform GetObjectTransform() const override { return GetActorTransform(); }
	void StartDrag() override;
	void EndDrag() override;
	bool CanBeMoved() const override { return true; }
	FBox GetObjectBounds() const override;
	TArray<AActor*> GetDimensionIgnoredActors() const override;

protected:
	void BeginPlay() override;

	/** Six outward-facing quads of the cube, one section with collision. */
	void BuildCube();
};
