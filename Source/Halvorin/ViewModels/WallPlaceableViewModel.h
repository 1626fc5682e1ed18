#pragma once

#include "CoreMinimal.h"
#include "ViewModels/HVViewModelBase.h"
#include "WallPlaceableViewModel.generated.h"

class AWallPlaceableActor;

/**
 * The view model of a door, window or niche on a wall, in whole centimetres. Fields: 0 width, 1 height, 2 distance
 * to the floor, 3 distance to the right end, 4 distance to the left end, 5 centre position; 7 all were re-read.
 */
UCLASS()
class UWallPlaceableViewModel : public UHVViewModelBase
{
	GENERATED_BODY()

public:
	static constexpr uint8 NumFloatFields = 6;
	static constexpr uint8 RefreshEvent = 7;

	TWeakObjectPtr<AWallPlaceableActor> PlaceableActor;

	// UHVViewModelBase
	void Initialize(UObject* InModel) override;
	/** Sizes of 0 or less and negative distances are ignored. */
	void OnFloatValueChanged(uint8 FieldId, float Value) override;

	bool IsWindow() const;
	/** The length of the opening's wall; 1000 without one. */
	float GetWallLength() const;
	/** The height of the opening's wall; 500 without one. */
	float GetWallHeight() const;

	UFUNCTION()
	void OnScaleChanged(FVector NewScale);
	UFUNCTION()
	void OnLocationChanged(FVector NewLocation);
	UFUNCTION()
	void OnTransformChanged(FTransform NewTransform);

	// UObject
	void BeginDestroy() override;

protected:
	/** Fields 0 to 5 without notifying them; the refresh event when notifying. */
	void UpdateAllFields(bool bNotify);
	/** Fields 0 and 1. */
	void UpdateSizeFields(bool bNotify);
	/** Fields 2 to 5. */
	void UpdatePositionFields(bool bNotify);
	void UnbindPlaceable();
};
