#pragma once

#include "CoreMinimal.h"
#include "Components/ContentWidget.h"
#include "Components/PanelSlot.h"
#include "Styling/SlateTypes.h"
#include "UObject/Class.h"
#include "Button.generated.h"

// The button style lives in a module without generated code; it is described for reflection here so that a
// layout can set a button's style by property name.
DECLARE_BASE_STRUCTURE(FButtonStyle)

class SButton;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnButtonClickedEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnButtonPressedEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnButtonReleasedEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnButtonHoverEvent);

/** The slot of a button's content: padding and alignment inside the button. */
UCLASS()
class UButtonSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	FMargin Padding = FMargin(4.0f, 2.0f);

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EHorizontalAlignment> HorizontalAlignment = HAlign_Center;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EVerticalAlignment> VerticalAlignment = VAlign_Center;

	void SetPadding(FMargin InPadding);
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);
	void SynchronizeProperties() override;
};

/**
 * A clickable button with one child. Clicked fires on release over the button after a press on it (the
 * default click method); Pressed and Released bracket every press, Hovered and Unhovered follow the pointer.
 * BackgroundColor tints the state brushes, ColorAndOpacity tints the content.
 */
UCLASS()
class UButton : public UContentWidget
{
	GENERATED_BODY()

public:
	UButton();

	/** The per-state brushes; by default the application style "Button". */
	UPROPERTY(EditAnywhere)
	FButtonStyle WidgetStyle;

	UPROPERTY(EditAnywhere)
	FLinearColor ColorAndOpacity = FLinearColor::White;

	UPROPERTY(EditAnywhere)
	FLinearColor BackgroundColor = FLinearColor::White;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EButtonClickMethod::Type> ClickMethod = EButtonClickMethod::DownAndUp;

	UPROPERTY(EditAnywhere)
	bool IsFocusable = true;

	UPROPERTY(BlueprintAssignable)
	FOnButtonClickedEvent OnClicked;

	UPROPERTY(BlueprintAssignable)
	FOnButtonPressedEvent OnPressed;

	UPROPERTY(BlueprintAssignable)
	FOnButtonReleasedEvent OnReleased;

	UPROPERTY(BlueprintAssignable)
	FOnButtonHoverEvent OnHovered;

	UPROPERTY(BlueprintAssignable)
	FOnButtonHoverEvent OnUnhovered;

	void SetStyle(const FButtonStyle& InStyle);
	const FButtonStyle& GetStyle() const { return WidgetStyle; }
	void SetColorAndOpacity(FLinearColor InColorAndOpacity);
	void SetBackgroundColor(FLinearColor InBackgroundColor);
	void SetClickMethod(EButtonClickMethod::Type InClickMethod);
	/** Whether the button is held down by the pointer now. */
	bool IsPressed() const;
	TSharedPtr<SButton> GetSlateButton() const { return MyButton; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	UClass* GetSlotClass() const override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

	FReply SlateHandleClicked();
	void SlateHandlePressed();
	void SlateHandleReleased();
	void SlateHandleHovered();
	void SlateHandleUnhovered();

	TSharedPtr<SButton> MyButton;
};
