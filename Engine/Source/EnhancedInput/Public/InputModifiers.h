#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "InputActionValue.h"
#include "InputModifiers.generated.h"

/** Changes a key's raw value before it counts towards its action. */
UCLASS(Abstract)
class UInputModifier : public UObject
{
	GENERATED_BODY()

public:
	virtual FVector ModifyRaw(const FVector& Value, float DeltaTime) const { return Value; }
};

UCLASS()
class UInputModifierNegate : public UInputModifier
{
	GENERATED_BODY()

public:
	FVector ModifyRaw(const FVector& Value, float DeltaTime) const override { return FVector(bX ? -Value.X : Value.X, bY ? -Value.Y : Value.Y, bZ ? -Value.Z : Value.Z); }
	UPROPERTY()
	bool bX = true;
	UPROPERTY()
	bool bY = true;
	UPROPERTY()
	bool bZ = true;
};

UENUM()
enum class EInputAxisSwizzle : uint8
{
	YXZ,
	ZYX,
	XZY,
	YZX,
	ZXY,
};

/** Moves a 1D key onto another axis, as WASD maps W and S onto Y. */
UCLASS()
class UInputModifierSwizzleAxis : public UInputModifier
{
	GENERATED_BODY()

public:
	FVector ModifyRaw(const FVector& Value, float DeltaTime) const override;
	UPROPERTY()
	EInputAxisSwizzle Order = EInputAxisSwizzle::YXZ;
};

UCLASS()
class UInputModifierScalar : public UInputModifier
{
	GENERATED_BODY()

public:
	FVector ModifyRaw(const FVector& Value, float DeltaTime) const override { return Value * Scalar; }
	UPROPERTY()
	FVector Scalar = FVector::OneVector;
};
