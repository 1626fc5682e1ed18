#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"
#include "HVBasePawn.generated.h"

class UCineCameraComponent;
class UInputMappingContext;
class USceneComponent;

/**
 * A camera pawn of the editing map. It owns the view's cine camera, the scene root and its own input mapping,
 * which is active only while a player possesses the pawn (above the controller's own mapping). Subclasses attach
 * the camera to the root and choose its projection.
 */
UCLASS()
class AHVBasePawn : public APawn
{
	GENERATED_BODY()

public:
	AHVBasePawn();

	void Tick(float DeltaSeconds) override;
	void PossessedBy(AController* NewController) override;
	void UnPossessed() override;

	UFUNCTION(BlueprintPure, Category = "Input")
	virtual UInputMappingContext* GetPawnMappingContext() const;

	UCineCameraComponent* GetCameraComponent() const { return MainCamera; }
	float GetOrthoWidth() const;

	/** The priority of a pawn's mapping: above the controller's, which has 0. */
	static constexpr int32 PawnMappingPriority = 1;

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Camera")
	TObjectPtr<UCineCameraComponent> MainCamera;

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Camera")
	TObjectPtr<USceneComponent> SceneRoot;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Input")
	TObjectPtr<UInputMappingContext> PawnMappingContext;

protected:
	void BeginPlay() override;
};
