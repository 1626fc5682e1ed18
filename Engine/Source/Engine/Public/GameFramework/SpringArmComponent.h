#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "SpringArmComponent.generated.h"

/**
 * Holds its children at the end of an arm that reaches back from the component along its -X axis by
 * TargetArmLength. Children attached at SocketName (or at no socket) hang from the arm's end. The arm follows the
 * owning pawn's control rotation while bUsePawnControlRotation is set; with bDoCollisionTest it would shorten in
 * front of blocking geometry, which this arm does not do (its users switch the test off), so the end always lies
 * at the full length.
 */
UCLASS()
class USpringArmComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	USpringArmComponent();

	/** The socket at the end of the arm. */
	static const FName SocketName;

	/** The arm's end in world space (or relative to the arm for a TransformSpace other than 0). */
	FTransform GetSocketTransform(FName InSocketName, int32 TransformSpace = 0) const override;
	bool DoesSocketExist(FName InSocketName) const override { return InSocketName == SocketName; }
	/** Moves the children to a new arm length or rotation at once. */
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

	/** The arm's end relative to the component, as the next tick or transform update places it. */
	FTransform GetRelativeEndTransform() const;
	/** The end of the arm in world space. */
	FVector GetUnfixedCameraPosition() const { return GetSocketTransform(SocketName).GetLocation(); }

	/** Centimetres from the component back to the arm's end. */
	UPROPERTY()
	float TargetArmLength = 300.0f;
	/** Offset of the end in the arm's own frame. */
	UPROPERTY()
	FVector SocketOffset = FVector::ZeroVector;
	/** Offset of the arm's start in world space. */
	UPROPERTY()
	FVector TargetOffset = FVector::ZeroVector;
	UPROPERTY()
	float ProbeSize = 12.0f;
	UPROPERTY()
	uint8 bDoCollisionTest : 1 = 1;
	UPROPERTY()
	uint8 bUsePawnControlRotation : 1 = 0;
	UPROPERTY()
	uint8 bInheritPitch : 1 = 1;
	UPROPERTY()
	uint8 bInheritYaw : 1 = 1;
	UPROPERTY()
	uint8 bInheritRoll : 1 = 1;
	UPROPERTY()
	uint8 bEnableCameraLag : 1 = 0;
	UPROPERTY()
	uint8 bEnableCameraRotationLag : 1 = 0;

private:
	/** The arm's world rotation: the component's, or the pawn's control rotation with the inherit flags. */
	FRotator GetTargetRotation() const;

	/** The arm as the children were last placed, so a tick moves them only after a change. */
	float PlacedArmLength = -1.0f;
	FVector PlacedSocketOffset = FVector::ZeroVector;
	FVector PlacedTargetOffset = FVector::ZeroVector;
	FRotator PlacedRotation = FRotator::ZeroRotator;
};
