#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "MoldingGenerator.generated.h"

class UDynamicMeshComponent;

/**
 * The moulding sweeps shared by rooms and columns: a cross-section swept along a path of transforms into a mesh
 * component, the crown's profile taken from the project's crown library.
 */
UCLASS()
class UMoldingGenerator : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	/** The library key the rooms' crown mouldings use. */
	static const FString DefaultProfileKey;

	/** Replaces the component's mesh with the profile swept along the path; nothing with fewer than 2 points of either. */
	static void SweepMoldingProfile(UDynamicMeshComponent* Component, const TArray<FVector2D>& Profile, const TArray<FTransform>& Path, bool bLoop);
	/**
	 * The crown library's profile for the key (ignoring case), else the built-in one, lowered so that it hangs below
	 * the path, then swept.
	 */
	static void SweepCrownMolding(UDynamicMeshComponent* Component, const FString& LibraryKey, const TArray<FTransform>& Path, bool bLoop);
	/** The built-in skirting: 2 cm deep and 10 cm high. */
	static TArray<FVector2D> DefaultMoldingProfile();
	/** The vertices of the crown library's entry for the key (loaded when needed); empty without entry, asset or points. */
	static TArray<FVector2D> FindCrownProfile(const FString& LibraryKey);
};
