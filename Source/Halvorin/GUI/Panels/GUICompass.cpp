/*
 * Turns the compass image by the north offset minus the camera yaw, again whenever either one
 * changes.
 */
#include "GUI/Panels/GUICompass.h"

#include "Components/Image.h"
#include "Core/HVPlayerController.h"

float UGUICompass::NormalizeAxis(float Angle)
{
	// Fmod keeps the sign of its input, so negative results are lifted first: -270 becomes 90, 270
	// becomes -90, and -180 becomes 180.
	float Result = FMath::Fmod(Angle, 360.0f);
	if (Result < 0.0f)
	{
		Result += 360.0f;
	}
	if (Result > 180.0f)
	{
		Result -= 360.0f;
	}
	return Result;
}

void UGUICompass::NativeConstruct()
{
	Super::NativeConstruct();
	if (AHVPlayerController* Controller = Cast<AHVPlayerController>(GetOwningPlayer()))
	{
		Controller->OnCameraRotationChanged.AddUniqueDynamic(this, &UGUICompass::OnCameraRotationChanged);
	}
	CameraYaw = -90.0f;
	ApplyAngle();
}

void UGUICompass::OnCameraRotationChanged(FRotator NewRotation)
{
	CameraYaw = NewRotation.Yaw;
	ApplyAngle();
}

void UGUICompass::SetNorthYaw(float InNorthYaw)
{
	NorthYaw = InNorthYaw;
	ApplyAngle();
}

void UGUICompass::ApplyAngle()
{
	if (CompassImage)
	{
		CompassImage->SetRenderTransformAngle(GetCompassAngle(NorthYaw, CameraYaw));
	}
}
