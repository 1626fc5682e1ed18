/*
 * Drives a button whose look depends on two flags, bIsSelected and bIsHovered. Pointer events from
 * the inner button and the setters change a flag or a property, then go through UpdateAll, which
 * repaints style, caption colour and icon together. Selection outranks hovering throughout. The
 * setters also store their value in the property, so the next NativePreConstruct applies it again
 * instead of undoing it.
 */
#include "GUI/Base/OptionButton.h"

#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Styling/CoreStyle.h"

UOptionButton::UOptionButton()
	: ButtonStyle(FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(FName(TEXT("Button")))), Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 24))
{
}

// Bound here because initialization happens once per widget, while construction can repeat and
// AddDynamic must not bind the same handler twice.
void UOptionButton::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (Button)
	{
		Button->OnClicked.AddDynamic(this, &UOptionButton::OnButtonClicked);
		Button->OnHovered.AddDynamic(this, &UOptionButton::OnButtonHovered);
		Button->OnUnhovered.AddDynamic(this, &UOptionButton::OnButtonUnhovered);
	}
}

void UOptionButton::NativePreConstruct()
{
	Super::NativePreConstruct();
	SetCursor(EMouseCursor::Hand);
	if (OptionSizeBox)
	{
		if (EnableWidthOverride)
		{
			OptionSizeBox->SetWidthOverride(OptionSize.X);
		}
		if (EnableHeightOverride)
		{
			OptionSizeBox->SetHeightOverride(OptionSize.Y);
		}
	}
	if (ButtonIcon)
	{
		ButtonIcon->SetDesiredSizeOverride(ImageSize);
		ButtonIcon->SetRenderOpacity(NormalImage ? 1.0f : 0.0f);
	}
	if (ButtonTextBlock)
	{
		ButtonTextBlock->SetFont(Font);
		ButtonTextBlock->SetText(Text);
		ButtonTextBlock->SetJustification(TextJustification);
		ButtonTextBlock->SetMargin(TextPadding);
	}
	// Comes last and bypasses SetSelected, so a selected state set in the editor is shown without
	// raising OnSelected.
	UpdateVisualState();
}

void UOptionButton::UpdateVisualState()
{
	UpdateAll(GetHoverFlag());
}

void UOptionButton::UpdateAll(bool bHovered)
{
	UpdateButtonStyle(bHovered);
	UpdateTextColor(bHovered);
	UpdateImage(bHovered);
}

namespace
{
void TintBrush(FSlateBrush& Brush, const FLinearColor& Color, const FLinearColor& OutlineColor)
{
	Brush.TintColor = FSlateColor(Color);
	Brush.OutlineSettings.Color = FSlateColor(OutlineColor);
}
} // namespace

void UOptionButton::UpdateButtonStyle(bool bHovered)
{
	if (!Button)
	{
		return;
	}
	// Working on a copy keeps the template's own tints intact; a state brush that no branch below
	// tints is shown as ButtonStyle defines it.
	FButtonStyle Style = ButtonStyle;
	if (bIsSelected)
	{
		TintBrush(Style.Normal, SelectedButtonColor, SelectedButtonOutlineColor);
		if (bOverrideButtonHoverState)
		{
			TintBrush(Style.Hovered, SelectedButtonColor, SelectedButtonOutlineColor);
			TintBrush(Style.Pressed, SelectedButtonColor, SelectedButtonOutlineColor);
		}
		else if (bUseHoverState)
		{
			TintBrush(Style.Hovered, HoveredButtonColor, HoveredButtonOutlineColor);
		}
	}
	else
	{
		TintBrush(Style.Normal, NormalButtonColor, NormalButtonOutlineColor);
		// With hovering switched off, the hovered and pressed brushes get the normal colours, so
		// the inner button's own state changes stay invisible.
		const FLinearColor& Color = bUseHoverState ? HoveredButtonColor : NormalButtonColor;
		const FLinearColor& Outline = bUseHoverState ? HoveredButtonOutlineColor : NormalButtonOutlineColor;
		TintBrush(Style.Hovered, Color, Outline);
		TintBrush(Style.Pressed, Color, Outline);
	}
	Button->SetStyle(Style);
}

void UOptionButton::UpdateTextColor(bool bHovered)
{
	if (!ButtonTextBlock)
	{
		return;
	}
	ButtonTextBlock->SetColorAndOpacity(bIsSelected ? SelectedTextColor : (bHovered ? HoveredTextColor : NormalTextColor));
}

// Starts from the normal image and lets the state replace it. The colour follows the state in both
// modes, but the image is swapped only in image change mode and only if the state has one:
// selected with no SelectedImage shows NormalImage in SelectedImageColor.
void UOptionButton::UpdateImage(bool bHovered)
{
	if (!ButtonIcon)
	{
		return;
	}
	FLinearColor Color = NormalImageColor;
	UObject* Image = NormalImage;
	if (bIsSelected)
	{
		Color = SelectedImageColor;
		if (bIsImageChangeMode && SelectedImage)
		{
			Image = SelectedImage;
		}
	}
	else if (bHovered)
	{
		Color = HoveredImageColor;
		if (bIsImageChangeMode && HoveredImage)
		{
			Image = HoveredImage;
		}
	}
	ButtonIcon->SetBrushResourceObject(Image);
	ButtonIcon->SetColorAndOpacity(Color);
}

void UOptionButton::SetSelected(bool bSelected)
{
	// Stored and painted before the broadcast, so a listener that asks IsWidgetSelected gets the
	// new value.
	bIsSelected = bSelected;
	UpdateVisualState();
	OnSelected.Broadcast(bIsSelected);
}

void UOptionButton::SetButtonText(FText InText)
{
	Text = InText;
	if (ButtonTextBlock)
	{
		ButtonTextBlock->SetText(Text);
	}
}

void UOptionButton::SetButtonIcon(UTexture2D* InIcon)
{
	SetButtonIconResource(InIcon);
}

void UOptionButton::SetButtonIconResource(UObject* InResource)
{
	NormalImage = InResource;
	if (!ButtonIcon)
	{
		return;
	}
	ButtonIcon->SetRenderOpacity(InResource ? 1.0f : 0.0f);
	UpdateVisualState();
}

void UOptionButton::SetButtonStyle(const FButtonStyle& InStyle)
{
	ButtonStyle = InStyle;
	UpdateVisualState();
}

void UOptionButton::SetSelectedButtonColor(FLinearColor InColor)
{
	SelectedButtonColor = InColor;
	UpdateVisualState();
}

void UOptionButton::UpdateButtonTextColor(FSlateColor InColor)
{
	NormalTextColor = InColor;
	UpdateVisualState();
}

void UOptionButton::OnButtonClicked()
{
	// The flip comes first: OnSelected is raised before OnClicked, and click listeners already see
	// the new state.
	if (bIsAutoSwitchState)
	{
		SetSelected(!bIsSelected);
	}
	OnClicked.Broadcast();
}

void UOptionButton::OnButtonHovered()
{
	// Recorded even while selected, when GetHoverFlag is false; deselecting under the pointer then
	// shows the hover colours at once.
	bIsHovered = true;
	UpdateAll(GetHoverFlag());
}

void UOptionButton::OnButtonUnhovered()
{
	bIsHovered = false;
	UpdateAll(false);
}
