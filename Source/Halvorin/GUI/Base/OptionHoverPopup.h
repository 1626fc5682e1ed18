#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Engine/TimerHandle.h"
#include "Fonts/SlateFontInfo.h"
#include "Styling/SlateBrush.h"
#include "OptionHoverPopup.generated.h"

class UGUIPopupContainer;
class UImage;
class USizeBox;
class UTextBlock;

/**
 * An icon button that opens its pop-up container while the pointer is over the button or the pop-up and closes it
 * when the pointer has left both, at once or after CloseDelay seconds; coming back in the meantime keeps it open.
 * With bAutoPositionPopup the pop-up follows the button's bottom-left corner every frame (in a canvas panel).
 */
UCLASS()
class UOptionHoverPopup : public UUserWidget
{
	GENERATED_BODY()

public:
	UOptionHoverPopup();

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<USizeBox> OptionSizeBox;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> BackgroundImage;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> ButtonIcon;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> ButtonText;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIPopupContainer> PopupContainer;

	/** Seconds between the pointer leaving both and the pop-up closing; 0 closes at once. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float CloseDelay = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAutoPositionPopup = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FVector2D PopupOffset = FVector2D::ZeroVector;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool EnableHeightOverride = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool EnableWidthOverride = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush NormalBrush;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush HoverBrush;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FVector2D OptionSize = FVector2D(64, 64);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FVector2D ImageSize = FVector2D(48, 48);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Text;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateFontInfo Font;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush BackgroundNormalBrush;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush BackgroundHoverBrush;

	UFUNCTION(BlueprintCallable)
	void SetButtonIcon(FSlateBrush InBrush);

	/** Shows the caption; Text itself stays. */
	UFUNCTION(BlueprintCallable)
	void SetButtonText(FText InText);

	/** The pointer left the pop-up. */
	UFUNCTION()
	void OnPopupContainerMouseLeft();

	bool IsPointerOver() const { return bIsPointerOver; }
	bool IsCloseTimerActive() const;

protected:
	void NativeOnInitialized() override;
	void NativePreConstruct() override;
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

	void ClosePopup();
	void StartCloseTimer();
	void OnCloseTimerFired();
	void UpdatePopupPosition();
	void ClearCloseTimer();

	FTimerHandle CloseTimer;
	bool bIsPointerOver = false;
};
