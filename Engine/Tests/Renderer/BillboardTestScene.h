#pragma once

#include "CoreMinimal.h"

class UMaterialBillboardComponent;
class UMaterialInterface;
class UWorld;

/** A material billboard of one world-sized or screen-sized element at Location, on an actor of its own. */
UMaterialBillboardComponent* SpawnBillboard(UWorld* World, const FVector& Location, UMaterialInterface* Material, float Size, bool bSizeIsInScreenSpace = false);

/** An icon material as the application's lights use: translucent, a round texture, tinted. */
UMaterialInterface* MakeIconMaterial(const FLinearColor& Tint);

/**
 * The scene both renderers draw with billboards, for a camera at (-300, 0, 80) looking along +X: a lit red box
 * at X 60..140, a yellow translucent icon in front of its left edge, a cyan masked one behind its right edge, a
 * screen-sized icon at the top right, and two large magenta ones that must not show (hidden in game, invisible).
 */
void SpawnBillboardScene(UWorld* World);

/** Checks the colours SpawnBillboardScene's icons and box leave at known pixels of a 96 x 64 picture with a 70 degree view. */
void ExpectBillboardScenePixels(const TArray<FColor>& Pixels, FIntPoint Size);
