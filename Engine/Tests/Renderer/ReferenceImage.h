#pragma once

#include "CoreMinimal.h"

/** Writes Pixels (BGRA, top row first) as a PNG, making its folder. */
bool SavePng(const FString& Path, const TArray<FColor>& Pixels, FIntPoint Size);

/**
 * Compares Pixels with the committed reference image Fixtures/Reference/Name.png: per pixel, each channel within
 * Tolerance, with a few stray edge pixels (one in 500) allowed. A mismatch fails the test and writes the actual and a
 * difference picture to the temporary folder's halvorin-reference-failures/. With HALVORIN_UPDATE_REFERENCE_IMAGES=1
 * the reference is written instead.
 */
void ExpectMatchesReference(const FString& Name, const TArray<FColor>& Pixels, FIntPoint Size, int32 Tolerance = 10);
