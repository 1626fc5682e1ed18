#pragma once

#include "CoreMinimal.h"
#include "Engine/GameViewportClient.h"
#include "Layout/Margin.h"
#include "HVGameViewportClient.generated.h"

/**
 * The application's viewport client: it can keep a margin free around the 3D view, so that the editor's
 * bars do not cover it. The margin is in UI units and scaled by the viewport's DPI scale.
 */
UCLASS(Config = Engine)
class UHVGameViewportClient : public UGameViewportClient
{
	GENERATED_BODY()

public:
	void LayoutPlayers() override;

	/** Takes effect at the next layout of the players. */
	UFUNCTION(BlueprintCallable)
	void SetViewportPaddingUMGUnits(FMargin UMGSettings);

	/** Switching off gives the first player the whole window at once; switching on waits for the next layout. */
	UFUNCTION(BlueprintCallable)
	void SetEnablePadding(bool bInEnablePadding);

	FMargin GetViewportPadding() const { return ViewportPadding; }
	bool IsPaddingEnabled() const { return bEnablePadding; }

private:
	FMargin ViewportPadding = FMargin(0.0f);
	bool bEnablePadding = false;
};
