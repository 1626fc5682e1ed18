#pragma once

#include "CoreMinimal.h"
#include "Actors/BaseLightActor.h"
#include "SpotLightActor.generated.h"

class USpotLightComponent;

/** A cone of light, pointing down when placed: full inside the inner cone, fading out to the outer one. */
UCLASS()
class ASpotLightActor : public ABaseLightActor
{
	GENERATED_BODY()

public:
	ASpotLightActor();

	UPROPERTY(VisibleAnywhere, Category = "Light")
	TObjectPtr<USpotLightComponent> SpotLightComponent;

	/** Display flag of the wireframe's source shape, written by the light panel; never saved. */
	bool bIsSourceRadiusVisible = false;

	void SetSourceRadius(float NewValue);
	void SetSoftSourceRadius(float NewValue);
	void SetSourceLength(float NewValue);
	/** Widens the outer cone first when the inner one would be wider. */
	void SetInnerConeAngle(float NewValue);
	/** Leaves the inner cone as it is. */
	void SetOuterConeAngle(float NewValue);
	float GetSourceRadius() const;
	float GetSoftSourceRadius() const;
	float GetSourceLength() const;
	float GetInnerConeAngle() const;
	float GetOuterConeAngle() const;

	// ABaseLightActor
	void BuildVisualizationMesh() override;
	ULightComponent* GetLightComponent() const override;
	ABaseLightActor* DuplicateActor() override;

	// IInteractable
	ESelectableTypes GetSelectableType() const override { return ESelectableTypes::SpotLight; }

	// ISaveInterface
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;

private:
	/** Snapshot, the value on the component through Set, then the wireframe when selected. */
	void SetShapeValue(TFunctionRef<void(USpotLightComponent&)> Set);
};
