/*
 * Wraps an STextBlock and keeps the UMG copy of its text, font, colour and layout. RebuildWidget
 * makes an empty block and SynchronizeProperties fills it in, so a rebuild needs a sync afterwards
 * to show the text. SetText, SetFont and SetColorAndOpacity store first and forward only while a
 * block exists; otherwise the stored value waits for the next sync.
 */
#include "Components/TextBlock.h"

#include "Styling/CoreStyle.h"
#include "Widgets/Text/STextBlock.h"

UTextBlock::UTextBlock()
	: Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 24))
{
}

TSharedRef<SWidget> UTextBlock::RebuildWidget()
{
	MyTextBlock = SNew(STextBlock);
	return MyTextBlock.ToSharedRef();
}

void UTextBlock::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyTextBlock)
	{
		MyTextBlock->SetText(Text);
		MyTextBlock->SetFont(Font);
		MyTextBlock->SetColorAndOpacity(ColorAndOpacity);
		MyTextBlock->SetJustification(Justification.GetValue());
		MyTextBlock->SetAutoWrapText(AutoWrapText);
		MyTextBlock->SetWrapTextAt(WrapTextAt);
		MyTextBlock->SetMargin(Margin);
		MyTextBlock->SetMinDesiredWidth(MinDesiredWidth);
	}
}

void UTextBlock::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyTextBlock.Reset();
}

void UTextBlock::SetText(FText InText)
{
	Text = InText;
	if (MyTextBlock)
	{
		MyTextBlock->SetText(Text);
	}
}

void UTextBlock::SetColorAndOpacity(FSlateColor InColorAndOpacity)
{
	ColorAndOpacity = InColorAndOpacity;
	if (MyTextBlock)
	{
		MyTextBlock->SetColorAndOpacity(ColorAndOpacity);
	}
}

void UTextBlock::SetOpacity(float InOpacity)
{
	// A colour that follows the foreground has no fixed value to reuse, so white stands in and the
	// text stops following the foreground. A specified red at opacity 0.5 stays red, with only A
	// changed to 0.5.
	FLinearColor Color = ColorAndOpacity.IsColorSpecified() ? ColorAndOpacity.GetSpecifiedColor() : FLinearColor::White;
	Color.A = InOpacity;
	SetColorAndOpacity(FSlateColor(Color));
}

void UTextBlock::SetFont(FSlateFontInfo InFontInfo)
{
	Font = InFontInfo;
	if (MyTextBlock)
	{
		MyTextBlock->SetFont(Font);
	}
}

void UTextBlock::SetShadowOffset(FVector2D InShadowOffset)
{
	ShadowOffset = InShadowOffset;
}

void UTextBlock::SetShadowColorAndOpacity(FLinearColor InShadowColorAndOpacity)
{
	ShadowColorAndOpacity = InShadowColorAndOpacity;
}

void UTextBlock::SetMinDesiredWidth(float InMinDesiredWidth)
{
	MinDesiredWidth = InMinDesiredWidth;
	if (MyTextBlock)
	{
		MyTextBlock->SetMinDesiredWidth(MinDesiredWidth);
	}
}
