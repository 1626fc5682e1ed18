#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Styling/SlateBrush.h"
#include "GUIDragDropVisual.generated.h"

class UImage;

/** The picture under the pointer while a material is dragged. */
UCLASS()
class UGUIDragDropVisual : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UImage> VisualImage;

	UFUNCTION(BlueprintCallable, Category = "Drag")
	void SetVisualTexture(const FSlateBrush& Brush);
};
