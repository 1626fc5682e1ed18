/*
 * Queues sky lights whose capture inputs changed and runs the captures later in one pass.
 * Registration and the setters mark a light dirty, which puts it on a static pending list.
 * UpdateSkyCaptureContents drains that list for one world or for all of them, and CompleteCapture
 * clears the flag, counts the capture and calls the installed hook, if there is one.
 */
#include "Components/SkyLightComponent.h"

#include "Engine/World.h"

namespace
{
/** Lights waiting for a capture, weakly: a light destroyed before its world updates just drops out. */
TArray<TWeakObjectPtr<USkyLightComponent>>& PendingCaptures()
{
	static TArray<TWeakObjectPtr<USkyLightComponent>> Pending;
	return Pending;
}

USkyLightComponent::FCaptureFunction& CaptureFunction()
{
	static USkyLightComponent::FCaptureFunction Capture;
	return Capture;
}
} // namespace

USkyLightComponent::USkyLightComponent()
{
	Intensity = 1.0f;
}

void USkyLightComponent::OnRegister()
{
	Super::OnRegister();
	// A light entering a world has never captured its environment.
	SetCaptureIsDirty();
}

void USkyLightComponent::SetCubemap(UTextureCube* NewCubemap)
{
	if (Cubemap.Get() != NewCubemap)
	{
		Cubemap = NewCubemap;
		SetCaptureIsDirty();
	}
}

void USkyLightComponent::SetSourceCubemapAngle(float NewValue)
{
	if (SourceCubemapAngle != NewValue)
	{
		SourceCubemapAngle = NewValue;
		SetCaptureIsDirty();
	}
}

void USkyLightComponent::SetSourceType(ESkyLightSourceType NewSourceType)
{
	if (SourceType != NewSourceType)
	{
		SourceType = NewSourceType;
		SetCaptureIsDirty();
	}
}

void USkyLightComponent::SetCubemapResolution(int32 NewResolution)
{
	// The capture works in power-of-two cubes; anything else is rounded up to one.
	const int32 Resolution = (int32)FMath::RoundUpToPowerOfTwo((uint32)FMath::Clamp(NewResolution, 1, 16384));
	// Compared after rounding, so asking for 100 when the cube is already 128 causes no new
	// capture. Zero and negative sizes become 1.
	if (CubemapResolution != Resolution)
	{
		CubemapResolution = Resolution;
		SetCaptureIsDirty();
	}
}

void USkyLightComponent::SetLowerHemisphereIsBlack(bool bNewValue)
{
	if ((bLowerHemisphereIsBlack != 0) != bNewValue)
	{
		bLowerHemisphereIsBlack = bNewValue ? 1 : 0;
		SetCaptureIsDirty();
	}
}

void USkyLightComponent::SetLowerHemisphereColor(const FLinearColor& InLowerHemisphereColor)
{
	if (LowerHemisphereColor != InLowerHemisphereColor)
	{
		LowerHemisphereColor = InLowerHemisphereColor;
		SetCaptureIsDirty();
	}
}

void USkyLightComponent::SetCaptureIsDirty()
{
	// The flag doubles as the list's duplicate guard: a light already waiting is not added again,
	// however many setters run.
	if (!bCaptureDirty)
	{
		bCaptureDirty = true;
		PendingCaptures().Add(this);
	}
}

void USkyLightComponent::SetCaptureFunction(FCaptureFunction InCapture)
{
	CaptureFunction() = MoveTemp(InCapture);
}

void USkyLightComponent::CompleteCapture()
{
	// Cleared before the hook runs, so a change the hook makes to the light can queue it again.
	bCaptureDirty = false;
	++CaptureCount;
	// A copy: the hook may replace itself while it runs.
	const FCaptureFunction Capture = CaptureFunction();
	if (Capture)
	{
		Capture(*this);
	}
}

void USkyLightComponent::UpdateSkyCaptureContents(UWorld* WorldToUpdate)
{
	TArray<TWeakObjectPtr<USkyLightComponent>>& Pending = PendingCaptures();
	for (int32 Index = 0; Index < Pending.Num();)
	{
		USkyLightComponent* Light = Pending[Index].Get();
		if (!Light || !Light->bCaptureDirty)
		{
			Pending.RemoveAt(Index);
			continue;
		}
		// A null world accepts every light; otherwise lights of other worlds keep their place for
		// a later call.
		if (WorldToUpdate && Light->GetWorld() != WorldToUpdate)
		{
			++Index;
			continue;
		}
		// Taken off before the capture, because the hook may append to this same list. The index
		// stays put, since the next entry has moved into it.
		Pending.RemoveAt(Index);
		Light->CompleteCapture();
	}
}
