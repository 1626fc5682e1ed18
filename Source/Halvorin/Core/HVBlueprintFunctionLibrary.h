#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Layout/Margin.h"
#include "HVBlueprintFunctionLibrary.generated.h"

class UHVGameViewportClient;

/** Calls that code and content reach without an object of their own. */
UCLASS()
class UHVBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	/** The engine's viewport client when it is the application's own, else null. */
	UFUNCTION(BlueprintCallable)
	static UHVGameViewportClient* GetHVGameViewportClient();

	UFUNCTION(BlueprintCallable)
	static void SetEnablePadding(bool bEnablePadding);

	UFUNCTION(BlueprintCallable)
	static void SetViewportPaddingUMGUnits(FMargin UMGSettings);
};
