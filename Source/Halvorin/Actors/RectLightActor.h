#pragma once

#include "CoreMinimal.h"
#include "Actors/BaseLightActor.h"
#include "RectLightActor.generated.h"

class ALightTargetActor;
class URectLightComponent;

/**
 * Light from a rectangle, pointing down when placed, optionally framed by barn doors. It can get a look-at target
 * that it keeps aiming at while either of them moves; the target goes with the light.
 */
UCLASS()
class ARectLightActor : public ABaseLightActor
{
	GENERATED_BODY()

public:
	ARectLightActor();

	/** How far ahead of the light a new target is looked for (cm). */
	static constexpr double TargetSearchDistance = 500.0;

	UPROPERTY(VisibleAnywhere, Category = "Light")
	TObjectPtr<URectLightComponent> RectLightComponent;
	UPROPERTY(Transient)
	TObjectPtr<ALightTargetActor> LookAtTargetActor;

	/** Display flags of the wireframe, written by the light panel; saved and copied with the light. */
	bool bIsAttenuationRadiusVisible = false;
	bool bIsBarnDoorVisible = false;

	void SetSourceWidth(float NewValue);
	void SetSourceHeight(float NewValue);
	void SetBarnDoorAngle(float NewValue);
	void SetBarnDoorLength(float NewValue);
	float GetSourceWidth() const;
	float GetSourceHeight() const;
	float GetBarnDoorAngle() const;
	float GetBarnDoorLength() const;

	// ABaseLightActor
	void BuildVisualizationMesh() override;
	ULightComponent* GetLightComponent() const override;
	bool SupportsTargetActor() const override { return true; }
	bool HasTargetActor() const override { return LookAtTargetActor != nullptr; }
	/** Adds a target where the light points (on the first surface within 500 cm), or removes the one it has. */
	void ToggleTargetActor() override;
	void LookAtTarget(FVector TargetLocation) override;
	/** The copy has no target. */
	ABaseLightActor* DuplicateActor() override;

	// AActor
	void Destroyed() override;

	// IInteractable
	ESelectableTypes GetSelectableType() const override { return ESelectableTypes::RectLight; }
	ETransformCapability GetTransformCapabilities() const override;
	void SetSelected(bool bInSelected) override;
	void SetObjectLocation(FVector NewLocation) override;

	// ISaveInterface
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;

private:
	/** Snapshot, the value on the component through Set, then the wireframe when selected. */
	void SetShapeValue(TFunctionRef<void(URectLightComponent&)> Set);
	/** The target when it exists and is not on its way out. */
	ALightTargetActor* GetLiveTarget() const;
	void DestroyTarget();
};
