/*
 * Shows an FText through an STextBlock, adding font, colour and shadow to the justification,
 * wrapping and margin inherited from UTextLayoutWidget. The properties hold the settings whether
 * or not the Slate widget exists.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/TextWidgetTypes.h"
#include "Fonts/SlateFontInfo.h"
#include "Styling/SlateColor.h"
#include "TextBlock.generated.h"

class STextBlock;

/** Read-only text. */
UCLASS()
class UTextBlock : public UTextLayoutWidget
{
	GENERATED_BODY()

public:
	UTextBlock();

	UPROPERTY(EditAnywhere)
	FText Text;

	UPROPERTY(EditAnywhere)
	FSlateColor ColorAndOpacity = FSlateColor(FLinearColor::White);

	UPROPERTY(EditAnywhere)
	FSlateFontInfo Font;

	/* The offset shows nothing by default, because the shadow colour below starts fully
	   transparent. */
	UPROPERTY(EditAnywhere)
	FVector2D ShadowOffset = FVector2D(1, 1);

	UPROPERTY(EditAnywhere)
	FLinearColor ShadowColorAndOpacity = FLinearColor::Transparent;

	UPROPERTY(EditAnywhere)
	float MinDesiredWidth = 0.0f;

	FText GetText() const { return Text; }
	/* The one setter declared virtual here, so a subclass can step in when the text changes. */
	virtual void SetText(FText InText);
	void SetColorAndOpacity(FSlateColor InColorAndOpacity);
	/* No field of its own backs this: the text's alpha is part of ColorAndOpacity, while
	   RenderOpacity in UWidget is a separate setting. */
	void SetOpacity(float InOpacity);
	void SetFont(FSlateFontInfo InFontInfo);
	void SetShadowOffset(FVector2D InShadowOffset);
	void SetShadowColorAndOpacity(FLinearColor InShadowColorAndOpacity);
	void SetMinDesiredWidth(float InMinDesiredWidth);
	TSharedPtr<STextBlock> GetSlateTextBlock() const { return MyTextBlock; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;

	TSharedPtr<STextBlock> MyTextBlock;
};
