#pragma once

#include "CoreMinimal.h"
#include "Actors/BaseLightActor.h"
#include "PointLightActor.generated.h"

class UPointLightComponent;

/** A light in every direction from a sphere, or from a vertical capsule when its source has a length. */
UCLASS()
class APointLightActor : public ABaseLightActor
{
	GENERATED_BODY()

public:
	APointLightActor();

	UPROPERTY(VisibleAnywhere, Category = "Light")
	TObjectPtr<UPointLightComponent> PointLightComponent;

	/** Display flags of the wireframe, written by the light panel; never saved. */
	bool bIsAttenuationRadiusVisible = false;
	bool bIsSourceRadiusVisible = false;

	void SetSourceRadius(float NewValue);
	void SetSoftSourceRadius(float NewValue);
	void SetSourceLength(float NewValue);
	float GetSourceRadius() const;
	float GetSoftSourceRadius() const;
	float GetSourceLength() const;

	// ABaseLightActor
	void BuildVisualizationMesh() override;
	ULightComponent* GetLightComponent() const override;
	ABaseLightActor* DuplicateActor() override;

	// IInteractable
	ESelectableTypes GetSelectableType() const override { return ESelectableTypes::PointLight; }

	// ISaveInterface
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;
};
