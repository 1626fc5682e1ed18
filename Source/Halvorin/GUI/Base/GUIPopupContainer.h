#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUIPopupContainer.generated.h"

class UNamedSlot;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnPopupMouseLeft);

/** A slot for pop-up content that knows whether the pointer is over it and says when the pointer leaves it. */
UCLASS()
class UGUIPopupContainer : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(BlueprintAssignable)
	FOnPopupMouseLeft OnPopupMouseLeft;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UNamedSlot> ContentSlot;

	UFUNCTION(BlueprintCallable)
	bool IsContainerHovered() const { return bIsContainerHovered; }

protected:
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

	bool bIsContainerHovered = false;
};
