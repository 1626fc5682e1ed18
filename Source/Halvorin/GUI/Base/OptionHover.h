/*
 * Declares a hover-reactive option made of optional child widgets and editable looks.
 * NativePreConstruct copies the properties into the children, and the mouse handlers then pick
 * between the normal and the hover colours. Writing a property at run time therefore shows only
 * when one of these next reads it.
 */
#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Fonts/SlateFontInfo.h"
#include "OptionHover.generated.h"

class UImage;
class UNamedSlot;
class USizeBox;
class UTextBlock;
class UTexture2D;

/** An icon with a caption over a background image; hovering recolours all three and shows the pop-up slot. */
UCLASS()
class UOptionHover : public UUserWidget
{
	GENERATED_BODY()

public:
	UOptionHover();

	/* Bound by name to a widget in the Blueprint; stays null when there is none, and the code then
	   skips it. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<USizeBox> OptionSizeBox;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> BackgroundImage;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> ButtonIcon;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> ButtonText;

	/* Made visible when the pointer enters and collapsed when it leaves. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UNamedSlot> PopUp;

	/* Tint of the icon at rest, and of the caption once the pointer has left. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor NormalColor = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor HoverColor = FLinearColor(1.0f, 0.0f, 0.0f, 1.0f);

	/* Both axes are applied, so the zero default asks for zero width and height. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FVector2D OptionSize = FVector2D::ZeroVector;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FVector2D ImageSize = FVector2D::ZeroVector;

	/** A texture or material. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<UObject> IconImage;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Text;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateFontInfo Font;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor BackgroundHoverColor = FLinearColor::White;

	/* Colours both the fill and the outline of the background at rest. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor BackgroundColor = FLinearColor::White;

	UFUNCTION(BlueprintCallable)
	void SetButtonIcon(UTexture2D* InIcon);

	UFUNCTION(BlueprintCallable)
	void SetButtonIconResource(UObject* InResource);

	/** Shows the caption; Text itself stays, so the next construction shows Text again. */
	UFUNCTION(BlueprintCallable)
	void SetButtonText(FText InText);

	bool IsPointerOver() const { return bIsPointerOver; }

protected:
	void NativePreConstruct() override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

	void SetBackgroundColour(const FLinearColor& Colour);

	/* Set on entering and cleared on leaving; repeated events of the same kind are ignored. */
	bool bIsPointerOver = false;
};
