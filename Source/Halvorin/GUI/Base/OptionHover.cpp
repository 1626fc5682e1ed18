/*
 * Applies the designer's settings on construction and switches between a resting and a hovered
 * look. The mouse enter and leave handlers mirror each other, and bIsPointerOver lets each act
 * only on a real change. Both end in SetBackgroundColour, as does construction, so the background
 * is coloured in one place.
 */
#include "GUI/Base/OptionHover.h"

#include "Components/Image.h"
#include "Components/NamedSlot.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Styling/CoreStyle.h"

UOptionHover::UOptionHover()
	: Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 10))
{
}

void UOptionHover::SetBackgroundColour(const FLinearColor& Colour)
{
	if (!BackgroundImage)
	{
		return;
	}
	// The outline colour lives inside the brush, so a copy is edited and set back; the fill is
	// coloured separately through the image's own colour.
	FSlateBrush Brush = BackgroundImage->GetBrush();
	Brush.OutlineSettings.Color = FSlateColor(Colour);
	BackgroundImage->SetBrush(Brush);
	BackgroundImage->SetColorAndOpacity(Colour);
}

void UOptionHover::NativePreConstruct()
{
	Super::NativePreConstruct();
	if (OptionSizeBox)
	{
		OptionSizeBox->SetWidthOverride(OptionSize.X);
		OptionSizeBox->SetHeightOverride(OptionSize.Y);
	}
	if (ButtonIcon)
	{
		ButtonIcon->SetBrushResourceObject(IconImage);
		ButtonIcon->SetColorAndOpacity(NormalColor);
		ButtonIcon->SetDesiredSizeOverride(ImageSize);
	}
	if (ButtonText)
	{
		ButtonText->SetFont(Font);
		ButtonText->SetText(Text);
	}
	SetBackgroundColour(BackgroundColor);
}

void UOptionHover::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	if (bIsPointerOver)
	{
		return;
	}
	bIsPointerOver = true;
	if (ButtonIcon)
	{
		ButtonIcon->SetColorAndOpacity(HoverColor);
	}
	if (ButtonText)
	{
		ButtonText->SetColorAndOpacity(FSlateColor(HoverColor));
	}
	if (PopUp)
	{
		// The slot itself takes no pointer input in this mode, but its content still can.
		PopUp->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	}
	SetBackgroundColour(BackgroundHoverColor);
}

void UOptionHover::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	if (!bIsPointerOver)
	{
		return;
	}
	bIsPointerOver = false;
	if (PopUp)
	{
		PopUp->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (ButtonIcon)
	{
		ButtonIcon->SetColorAndOpacity(NormalColor);
	}
	if (ButtonText)
	{
		ButtonText->SetColorAndOpacity(FSlateColor(NormalColor));
	}
	SetBackgroundColour(BackgroundColor);
}

void UOptionHover::SetButtonIcon(UTexture2D* InIcon)
{
	SetButtonIconResource(InIcon);
}

void UOptionHover::SetButtonIconResource(UObject* InResource)
{
	// Stored even without an icon widget, so the next NativePreConstruct shows this resource and
	// not the former one.
	IconImage = InResource;
	if (ButtonIcon)
	{
		ButtonIcon->SetBrushResourceObject(InResource);
	}
}

void UOptionHover::SetButtonText(FText InText)
{
	if (ButtonText)
	{
		ButtonText->SetText(InText);
	}
}
