#pragma once

#include "CoreMinimal.h"
#include "Actors/WallBooleanBaseActor.h"
#include "NicheGLTFActor.generated.h"

/**
 * A niche: a placed model set into a wall face. It turns to face out of the wall it is put on, sinks into the wall by
 * its own depth and stays inside the wall's thickness; its cutter reaches from the model's back to just beyond the
 * face it opens on, so the wall's other face stays whole. It has no plan widget: it is placed and dragged in 3D,
 * and the rotate input rolls it while it is dragged.
 */
UCLASS()
class ANicheGLTFActor : public AWallBooleanBaseActor
{
	GENERATED_BODY()

public:
	ANicheGLTFActor();

	/** How far the placement trace reaches along the mouse ray (cm). */
	static constexpr double PlacementTraceLength = 10000.0;
	/** How often the niche follows the mouse while dragged. */
	static constexpr float DragStepSeconds = 0.02f;
	/** How far beyond the wall face the cutter reaches, so that the face is cut cleanly (cm). */
	static constexpr double FaceCutMargin = 5.0;

	/** Outward normal of the wall face the niche was last placed against. */
	FVector WallNormal = FVector(0.0, 0.0, 1.0);

	FVectorDelegate OnObjectLocationChanged;
	FRotatorDelegate OnObjectRotationChanged;
	FVectorDelegate OnObjectScaleChanged;
	FTransformDelegate OnObjectTransformChanged;

	/** Adds Input degrees to the roll (bound to the controller's rotate input while dragged). */
	UFUNCTION()
	void UpdateObjectRotation(float Input);

	// ABaseGLTFActor
	AActor* DuplicateActor() override;
	void UpdateObjectPosition() override;
	void PlaceAlongTrace(const FVector& Start, const FVector& Direction) override;

	// AWallBooleanBaseActor
	void SetAttachedWallThickness(float Thickness) override;

	// IInteractable
	void SetSelected(bool bInSelected) override;
	ESelectableTypes GetSelectableType() const override { return SelectableType; }
	ETransformCapability GetTransformCapabilities() const override;
	void SetObjectLocation(FVector NewLocation) override;
	void SetObjectRotation(FRotator NewRotation) override;
	void SetObjectScale(FVector NewScale) override;
	void SetObjectTransform(FTransform NewTransform) override;
	FVectorDelegate* GetOnScaleChangedDelegate() override { return &OnObjectScaleChanged; }
	FRotatorDelegate* GetOnRotationChangedDelegate() override { return &OnObjectRotationChanged; }
	FVectorDelegate* GetOnLocationChangedDelegate() override { return &OnObjectLocationChanged; }
	FTransformDelegate* GetOnTransformChangedDelegate() override { return &OnObjectTransformChanged; }
	void StartDrag() override;
	void EndDrag() override;
	void UpdatePlacementPosition(FVector2D ScreenPosition) override;
	TArray<FVector> GetDimensionDirections() const override;
	TArray<AActor*> GetDimensionIgnoredActors() const override;

	// ISaveInterface
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::Niche; }

protected:
	void BeginPlay() override;
	void OnModelLoaded() override;

	/** The cutter is built once the model's meshes exist (at once, or after a load on workers). */
	void BuildCutter();

	bool bCutterBuilt = false;
};
