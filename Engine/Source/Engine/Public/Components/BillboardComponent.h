#pragma once

#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "BillboardComponent.generated.h"

class UTexture2D;

/** A camera-facing sprite; an editor icon, hidden in game and without collision by default. */
UCLASS()
class UBillboardComponent : public UPrimitiveComponent
{
	GENERATED_BODY()

public:
	UBillboardComponent();

	void SetSprite(UTexture2D* NewSprite);
	void SetUV(int32 NewU, int32 NewUL, int32 NewV, int32 NewVL);

	FBox GetLocalBounds() const override;

	UPROPERTY()
	TObjectPtr<UTexture2D> Sprite;
	UPROPERTY()
	bool bIsScreenSizeScaled = false;
	/** Size on screen as a fraction of the view, when screen-size scaled. */
	UPROPERTY()
	float ScreenSize = 0.0025f;
	UPROPERTY()
	float U = 0.0f;
	UPROPERTY()
	float UL = 0.0f;
	UPROPERTY()
	float V = 0.0f;
	UPROPERTY()
	float VL = 0.0f;
	UPROPERTY()
	float OpacityMaskRefVal = 0.5f;
};
