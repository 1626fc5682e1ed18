/*
 * Shows a clickable Slate button around one child, and turns its Slate events into broadcasts that
 * game code can bind to. Settings live in the widget object and are pushed to the Slate button
 * whenever one exists, so they survive a release and rebuild. Padding and alignment belong to the
 * slot, which finds the button through its parent instead of holding a reference of its own. The
 * style struct is also described to the reflection system here, field by field.
 */
#include "Components/Button.h"

#include "Styling/CoreStyle.h"
#include "UObject/GeneratedCppIncludes.h"
#include "Widgets/Input/SButton.h"

UScriptStruct* TBaseStructure<FButtonStyle>::Get()
{
	using namespace UECodeGen_Private;
	// The function-local static builds the description on the first call and returns the same
	// pointer on later calls. A new style field needs its own AddProperty line below to be visible
	// to reflection.
	static UScriptStruct* const Struct = ConstructScriptStruct<FButtonStyle>({TEXT("/Script/UMG"), TEXT("ButtonStyle"), nullptr, STRUCT_Native,
																			  [](UScriptStruct* Owner)
																			  {
																				  const EPropertyFlags Flags = CPF_Edit | CPF_BlueprintVisible;
																				  AddProperty(Owner, &FButtonStyle::Normal, TEXT("Normal"), Flags, {});
																				  AddProperty(Owner, &FButtonStyle::Hovered, TEXT("Hovered"), Flags, {});
																				  AddProperty(Owner, &FButtonStyle::Pressed, TEXT("Pressed"), Flags, {});
																				  AddProperty(Owner, &FButtonStyle::Disabled, TEXT("Disabled"), Flags, {});
																				  AddProperty(Owner, &FButtonStyle::NormalForeground, TEXT("NormalForeground"), Flags, {});
																				  AddProperty(Owner, &FButtonStyle::HoveredForeground, TEXT("HoveredForeground"), Flags, {});
																				  AddProperty(Owner, &FButtonStyle::PressedForeground, TEXT("PressedForeground"), Flags, {});
																				  AddProperty(Owner, &FButtonStyle::DisabledForeground, TEXT("DisabledForeground"), Flags, {});
																				  AddProperty(Owner, &FButtonStyle::NormalPadding, TEXT("NormalPadding"), Flags, {});
																				  AddProperty(Owner, &FButtonStyle::PressedPadding, TEXT("PressedPadding"), Flags, {});
																			  },
																			  {}});
	return Struct;
}

static const UECodeGen_Private::TRegisterCompiledInType<&TBaseStructure<FButtonStyle>::Get> Z_Register_ButtonStyle;

void UButtonSlot::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	SynchronizeProperties();
}

void UButtonSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	SynchronizeProperties();
}

void UButtonSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	SynchronizeProperties();
}

void UButtonSlot::SynchronizeProperties()
{
	// A slot with no parent, or whose button has not been built yet, ends up with a null pointer
	// and pushes nothing. The stored values are applied when OnSlotAdded synchronizes the slot.
	UButton* Button = Cast<UButton>(Parent.Get());
	TSharedPtr<SButton> SlateButton = Button ? Button->GetSlateButton() : TSharedPtr<SButton>();
	if (SlateButton)
	{
		SlateButton->SetContentPadding(Padding);
		SlateButton->SetHAlign(HorizontalAlignment);
		SlateButton->SetVAlign(VerticalAlignment);
	}
}

UButton::UButton()
	: WidgetStyle(FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(FName(TEXT("Button"))))
{
}

TSharedRef<SWidget> UButton::RebuildWidget()
{
	// Slate gets the address of WidgetStyle, not a copy, so the style must stay a member of this
	// object. Focusability is passed only here, so a later change to it shows after the next
	// rebuild.
	MyButton = SNew(SButton)
				   .ButtonStyle(&WidgetStyle)
				   .ClickMethod(ClickMethod)
				   .IsFocusable(IsFocusable)
				   .OnClicked_UObject(this, &UButton::SlateHandleClicked)
				   .OnPressed_UObject(this, &UButton::SlateHandlePressed)
				   .OnReleased_UObject(this, &UButton::SlateHandleReleased)
				   .OnHovered_UObject(this, &UButton::SlateHandleHovered)
				   .OnUnhovered_UObject(this, &UButton::SlateHandleUnhovered);
	// A child added before the button was built was skipped by OnSlotAdded, so the call is
	// repeated now. MyButton has to be assigned first, because OnSlotAdded tests it.
	if (GetChildrenCount() > 0)
	{
		OnSlotAdded(GetContentSlot());
	}
	return MyButton.ToSharedRef();
}

void UButton::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyButton)
	{
		MyButton->SetButtonStyle(&WidgetStyle);
		MyButton->SetColorAndOpacity(ColorAndOpacity);
		MyButton->SetButtonColorAndOpacity(FSlateColor(BackgroundColor));
		MyButton->SetClickMethod(ClickMethod);
	}
}

void UButton::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// From here until the next rebuild the setters only store, and IsPressed answers false.
	MyButton.Reset();
}

UClass* UButton::GetSlotClass() const
{
	return UButtonSlot::StaticClass();
}

void UButton::OnSlotAdded(UPanelSlot* InSlot)
{
	if (MyButton && InSlot && InSlot->Content)
	{
		MyButton->SetContent(InSlot->Content->TakeWidget());
		// Padding and alignment sit on the Slate button, so the slot pushes them once its content
		// is in place.
		InSlot->SynchronizeProperties();
	}
}

void UButton::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MyButton)
	{
		// The shared null widget stands for no content, which releases the button's hold on the
		// removed child.
		MyButton->SetContent(SNullWidget::NullWidget);
	}
}

void UButton::SetStyle(const FButtonStyle& InStyle)
{
	WidgetStyle = InStyle;
	if (MyButton)
	{
		// The address is the same as before; the call tells the Slate button that the contents
		// behind it have changed.
		MyButton->SetButtonStyle(&WidgetStyle);
	}
}

void UButton::SetColorAndOpacity(FLinearColor InColorAndOpacity)
{
	ColorAndOpacity = InColorAndOpacity;
	if (MyButton)
	{
		MyButton->SetColorAndOpacity(InColorAndOpacity);
	}
}

void UButton::SetBackgroundColor(FLinearColor InBackgroundColor)
{
	BackgroundColor = InBackgroundColor;
	if (MyButton)
	{
		MyButton->SetButtonColorAndOpacity(FSlateColor(InBackgroundColor));
	}
}

void UButton::SetClickMethod(EButtonClickMethod::Type InClickMethod)
{
	ClickMethod = InClickMethod;
	if (MyButton)
	{
		MyButton->SetClickMethod(InClickMethod);
	}
}

bool UButton::IsPressed() const
{
	return MyButton && MyButton->IsPressed();
}

FReply UButton::SlateHandleClicked()
{
	OnClicked.Broadcast();
	// Reports the click as handled whether or not anything is bound to OnClicked.
	return FReply::Handled();
}

void UButton::SlateHandlePressed()
{
	OnPressed.Broadcast();
}

void UButton::SlateHandleReleased()
{
	OnReleased.Broadcast();
}

void UButton::SlateHandleHovered()
{
	OnHovered.Broadcast();
}

void UButton::SlateHandleUnhovered()
{
	OnUnhovered.Broadcast();
}
