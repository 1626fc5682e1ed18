#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUICompass.generated.h"

class UImage;

/** An image that turns with the 3D camera's yaw against a north offset. */
UCLASS()
class UGUICompass : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> CompassImage;

	UFUNCTION()
	void OnCameraRotationChanged(FRotator NewRotation);
	UFUNCTION(BlueprintCallable)
	void SetNorthYaw(float InNorthYaw);

	/** An angle in degrees brought into (-180, 180]. */
	static float NormalizeAxis(float Angle);
	/** The image's render angle for a north offset and a camera yaw. */
	static float GetCompassAngle(float InNorthYaw, float InCameraYaw) { return NormalizeAxis(InNorthYaw - InCameraYaw); }

	float GetNorthYaw() const { return NorthYaw; }
	float GetCameraYaw() const { return CameraYaw; }

protected:
	void NativeConstruct() override;

private:
	void ApplyAngle();

	float NorthYaw = 0.0f;
	/** Until the first broadcast the camera is taken to look along -90. */
	float CameraYaw = -90.0f;
};
