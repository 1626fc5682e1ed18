/*
 * Finds the application's viewport client through the global engine and forwards padding calls to
 * it; without an engine, or with a viewport client of another class, the setters do nothing and
 * the getter returns null.
 */
#include "Core/HVBlueprintFunctionLibrary.h"

#include "Core/HVGameViewportClient.h"
#include "Engine/Engine.h"

UHVGameViewportClient* UHVBlueprintFunctionLibrary::GetHVGameViewportClient()
{
	return GEngine ? Cast<UHVGameViewportClient>(GEngine->GameViewport.Get()) : nullptr;
}

void UHVBlueprintFunctionLibrary::SetEnablePadding(bool bEnablePadding)
{
	if (UHVGameViewportClient* ViewportClient = GetHVGameViewportClient())
	{
		ViewportClient->SetEnablePadding(bEnablePadding);
	}
}

void UHVBlueprintFunctionLibrary::SetViewportPaddingUMGUnits(FMargin UMGSettings)
{
	if (UHVGameViewportClient* ViewportClient = GetHVGameViewportClient())
	{
		ViewportClient->SetViewportPaddingUMGUnits(UMGSettings);
	}
}
