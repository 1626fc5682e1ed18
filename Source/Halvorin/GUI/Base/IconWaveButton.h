/*
 * Declares a button whose look comes from a widget blueprint: its parts are bound by name, and its
 * handlers are reflected functions because dynamic delegates can bind only those.
 */
#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "IconWaveButton.generated.h"

class UButton;
class UImage;
class UTextBlock;
class UTexture2D;
class UWidgetAnimation;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnIconWaveButtonClicked);

/** An icon and caption on a button that plays its hover animation forward on hover and back on unhover. */
UCLASS()
class UIconWaveButton : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(BlueprintAssignable)
	FOnIconWaveButtonClicked OnClicked;

	/* Read in NativePreConstruct, so a later change is applied when that runs again. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText ButtonText;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<UTexture2D> ButtonIcon;

	/* Bound to the layout's widget of the same name; null when there is none, so test it before
	   use. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> MainButton;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> TextElement;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> IconElement;

	UPROPERTY(Transient, meta = (BindWidgetAnimOptional))
	TObjectPtr<UWidgetAnimation> HoverWaveAndScaleAnim;

	UFUNCTION()
	void HandleInternalButtonClicked();

	UFUNCTION()
	void OnButtonHovered();

	UFUNCTION()
	void OnButtonUnhovered();

protected:
	void NativePreConstruct() override;
	void NativeConstruct() override;
};
