#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUIFullscreenBackgroundBase.generated.h"

class UImage;
class UTexture2D;

/** Base of the full-screen screens: a background image that can show one of a set of pictures. */
UCLASS()
class UGUIFullscreenBackgroundBase : public UUserWidget
{
	GENERATED_BODY()

public:
	/** The pictures ChangeBackground picks from; set in the layout's defaults. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Background")
	TArray<TObjectPtr<UTexture2D>> BackgroundImages;

	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UImage> BackgroundImage;

	/** Shows a picture of BackgroundImages picked at random; without pictures the layout's background stays. */
	UFUNCTION(BlueprintCallable, Category = "Background")
	void ChangeBackground();
};
