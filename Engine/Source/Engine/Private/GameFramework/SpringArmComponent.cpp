/*
 * Places a socket at the end of an arm that reaches backwards from the component, for attached
 * children to follow. GetTargetRotation picks the direction, GetSocketTransform turns it into the
 * end transform, and TickComponent refreshes the component when the arm's settings or direction
 * differ from those last placed.
 */
#include "GameFramework/SpringArmComponent.h"

#include "GameFramework/Pawn.h"

const FName USpringArmComponent::SocketName(TEXT("SpringEndpoint"));

USpringArmComponent::USpringArmComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
}

FRotator USpringArmComponent::GetTargetRotation() const
{
	FRotator Rotation = GetComponentRotation();
	if (!bUsePawnControlRotation)
	{
		return Rotation;
	}
	const APawn* Pawn = Cast<APawn>(GetOwner());
	if (!Pawn || !Pawn->GetController())
	{
		return Rotation;
	}
	const FRotator Control = Pawn->GetControlRotation();
	if (bInheritPitch)
	{
		Rotation.Pitch = Control.Pitch;
	}
	if (bInheritYaw)
	{
		Rotation.Yaw = Control.Yaw;
	}
	if (bInheritRoll)
	{
		Rotation.Roll = Control.Roll;
	}
	return Rotation;
}

FTransform USpringArmComponent::GetRelativeEndTransform() const
{
	const FTransform World = GetSocketTransform(SocketName, 0);
	return World.GetRelativeTransform(GetComponentTransform());
}

FTransform USpringArmComponent::GetSocketTransform(FName InSocketName, int32 TransformSpace) const
{
	// Children attached without a socket hang from the end too, as a camera on an arm expects.
	if (InSocketName != SocketName && !InSocketName.IsNone())
	{
		return Super::GetSocketTransform(InSocketName, TransformSpace);
	}
	const FRotator ArmRotation = GetTargetRotation();
	const FQuat ArmQuat = ArmRotation.Quaternion();
	const FVector Origin = GetComponentLocation() + TargetOffset;
	// SocketOffset is added before the rotation and so turns with the arm, while TargetOffset
	// stays in world axes. Length 300, no rotation and SocketOffset (0, 0, 50) put the end at
	// Origin + (-300, 0, 50).
	const FVector End = Origin + ArmQuat.RotateVector(FVector(-TargetArmLength, 0.0, 0.0) + SocketOffset);
	const FTransform WorldEnd(ArmQuat, End, GetComponentScale());
	return TransformSpace == 0 ? WorldEnd : WorldEnd.GetRelativeTransform(GetComponentTransform());
}

void USpringArmComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	const FRotator Rotation = GetTargetRotation();
	// The control rotation can change while the component stands still, so it is compared as well,
	// with no tolerance.
	if (PlacedArmLength == TargetArmLength && PlacedSocketOffset == SocketOffset && PlacedTargetOffset == TargetOffset && PlacedRotation.Equals(Rotation, 0.0))
	{
		return;
	}
	PlacedArmLength = TargetArmLength;
	PlacedSocketOffset = SocketOffset;
	PlacedTargetOffset = TargetOffset;
	PlacedRotation = Rotation;
	UpdateComponentToWorld();
}
