#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUICameraPositionPopup.generated.h"

class UButton;
class UGUICameraPosition;

/**
 * The one pop-up of the camera-position strip: Update takes the current camera into the selected tile, Delete
 * removes that tile. It stands above the selected tile and follows it every frame while it is shown.
 */
UCLASS()
class UGUICameraPositionPopup : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> UpdateButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> DeleteButton;
	/** Places the pop-up on the current tile every frame while it is shown. */
	UPROPERTY(EditAnywhere, Category = "Camera Position")
	bool bAutoPositionPopup = true;
	/** Added to the placed position, in the parent's units. */
	UPROPERTY(EditAnywhere, Category = "Camera Position")
	FVector2D PopupOffset = FVector2D(0.0, 0.0);
	UPROPERTY(Transient)
	TWeakObjectPtr<UGUICameraPosition> CurrentCameraPosition;

	UFUNCTION(BlueprintPure, Category = "Camera Position")
	UGUICameraPosition* GetCurrentCameraPosition() const;
	UFUNCTION()
	void OnUpdateClicked();
	UFUNCTION()
	void OnDeleteClicked();

	/** The current tile loses its mark and the pop-up collapses. */
	void ClearCurrentCameraPosition();
	/**
	 * Puts the point of the pop-up its canvas alignment names on the matching point of the current tile: with
	 * the default alignment (0.5, 1) its bottom centre sits on the tile's top centre.
	 */
	void UpdatePopupPosition();

	/** The alignment assumed when the pop-up does not sit in a canvas panel. */
	static const FVector2D DefaultAlignment;

protected:
	void NativeConstruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
};
