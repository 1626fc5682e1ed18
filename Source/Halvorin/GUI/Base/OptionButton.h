#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Components/Button.h"
#include "Fonts/SlateFontInfo.h"
#include "Styling/SlateColor.h"
#include "Styling/SlateTypes.h"
#include "Types/SlateEnums.h"
#include "OptionButton.generated.h"

class UImage;
class UNamedSlot;
class USizeBox;
class UTextBlock;
class UTexture2D;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnOptionButtonClicked);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnOptionButtonSelected, bool, bIsSelected);

/**
 * The toolkit's general button: an icon, a caption and a selected state, with colours and images per visual state
 * (normal, hovered, selected). A click flips the selected state unless automatic switching is off, then raises
 * OnClicked. Every bound child may be missing; each operation skips what is not there.
 */
UCLASS()
class UOptionButton : public UUserWidget
{
	GENERATED_BODY()

public:
	UOptionButton();

	UPROPERTY(BlueprintAssignable)
	FOnOptionButtonClicked OnClicked;

	UPROPERTY(BlueprintAssignable)
	FOnOptionButtonSelected OnSelected;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<USizeBox> OptionSizeBox;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> ButtonIcon;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> Button;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> ButtonTextBlock;

	/** A place for pop-up content; the button never touches it. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UNamedSlot> PopUp;

	UPROPERTY(EditAnywhere)
	bool EnableHeightOverride = true;

	UPROPERTY(EditAnywhere)
	bool EnableWidthOverride = true;

	/** Hovered and selected states may swap the icon image. */
	UPROPERTY(EditAnywhere)
	bool bIsImageChangeMode = false;

	UPROPERTY(EditAnywhere)
	bool bIsAutoSwitchState = true;

	UPROPERTY(EditAnywhere)
	bool bUseHoverState = true;

	/** While selected, the hovered and pressed looks are the selected look. */
	UPROPERTY(EditAnywhere)
	bool bOverrideButtonHoverState = true;

	UPROPERTY(EditAnywhere)
	bool bIsSelected = false;

	UPROPERTY(Transient)
	bool bIsHovered = false;

	UPROPERTY(EditAnywhere)
	FVector2D OptionSize = FVector2D(64.0, 64.0);

	/** Template of the inner button's style; the state tints are applied to a copy. */
	UPROPERTY(EditAnywhere)
	FButtonStyle ButtonStyle;

	UPROPERTY(EditAnywhere)
	FLinearColor NormalButtonColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);

	UPROPERTY(EditAnywhere)
	FLinearColor NormalButtonOutlineColor = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);

	UPROPERTY(EditAnywhere)
	FLinearColor HoveredButtonColor = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);

	UPROPERTY(EditAnywhere)
	FLinearColor HoveredButtonOutlineColor = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);

	UPROPERTY(EditAnywhere)
	FLinearColor SelectedButtonColor = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);

	UPROPERTY(EditAnywhere)
	FLinearColor SelectedButtonOutlineColor = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);

	UPROPERTY(EditAnywhere)
	FText Text;

	UPROPERTY(EditAnywhere)
	FSlateFontInfo Font;

	UPROPERTY(EditAnywhere)
	FMargin TextPadding = FMargin(0.0f);

	UPROPERTY(EditAnywhere)
	TEnumAsByte<ETextJustify::Type> TextJustification = ETextJustify::Center;

	UPROPERTY(EditAnywhere)
	FSlateColor NormalTextColor = FSlateColor(FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));

	UPROPERTY(EditAnywhere)
	FSlateColor HoveredTextColor = FSlateColor(FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));

	UPROPERTY(EditAnywhere)
	FSlateColor SelectedTextColor = FSlateColor(FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));

	UPROPERTY(EditAnywhere)
	FVector2D ImageSize = FVector2D(32.0, 32.0);

	UPROPERTY(EditAnywhere)
	FLinearColor NormalImageColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);

	UPROPERTY(EditAnywhere)
	FLinearColor HoveredImageColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);

	UPROPERTY(EditAnywhere)
	FLinearColor SelectedImageColor = FLinearColor(1.0f, 0.0f, 1.0f, 1.0f);

	/** A texture or a material. */
	UPROPERTY(EditAnywhere)
	TObjectPtr<UObject> NormalImage;

	UPROPERTY(EditAnywhere)
	TObjectPtr<UObject> HoveredImage;

	UPROPERTY(EditAnywhere)
	TObjectPtr<UObject> SelectedImage;

	/** Stores the state and shows it; broadcasts OnSelected on every call, also when nothing changed. */
	UFUNCTION(BlueprintCallable)
	virtual void SetSelected(bool bSelected);

	UFUNCTION(BlueprintCallable)
	bool IsWidgetSelected() const { return bIsSelected; }

	UFUNCTION(BlueprintCallable)
	void SetButtonText(FText InText);

	UFUNCTION(BlueprintCallable)
	FText GetButtonText() const { return Text; }

	UFUNCTION(BlueprintCallable)
	void SetButtonIcon(UTexture2D* InIcon);

	/** None hides the icon but keeps its space. */
	UFUNCTION(BlueprintCallable)
	void SetButtonIconResource(UObject* InResource);

	UFUNCTION(BlueprintCallable)
	void SetButtonStyle(const FButtonStyle& InStyle);

	UFUNCTION(BlueprintCallable)
	FButtonStyle GetButtonStyle() const { return ButtonStyle; }

	UFUNCTION(BlueprintCallable)
	void SetSelectedButtonColor(FLinearColor InColor);

	UFUNCTION(BlueprintCallable)
	void UpdateButtonTextColor(FSlateColor InColor);

	UFUNCTION()
	void OnButtonClicked();

	UFUNCTION()
	void OnButtonHovered();

	UFUNCTION()
	void OnButtonUnhovered();

	/** The style, caption and icon for the current state. */
	void UpdateVisualState();

protected:
	void NativeOnInitialized() override;
	void NativePreConstruct() override;

	/** The flag is unused here: the inner button switches between its own state brushes. */
	virtual void UpdateButtonStyle(bool bHovered);
	virtual void UpdateTextColor(bool bHovered);
	virtual void UpdateImage(bool bHovered);

	/** Not selected, and the pointer is over the inner button, and hovering changes the visuals. */
	bool GetHoverFlag() const { return !bIsSelected && bIsHovered && bUseHoverState; }
	void UpdateAll(bool bHovered);
};
