/*
 * Fills in caption and icon before construction, then forwards the inner button's click to
 * OnClicked and turns its hover changes into one animation; a part that the layout lacks is
 * skipped.
 */
#include "GUI/Base/IconWaveButton.h"

#include "Animation/WidgetAnimation.h"
#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"

void UIconWaveButton::NativePreConstruct()
{
	Super::NativePreConstruct();
	if (TextElement)
	{
		TextElement->SetText(ButtonText);
	}
	if (IconElement)
	{
		if (!ButtonIcon)
		{
			IconElement->SetVisibility(ESlateVisibility::Collapsed);
		}
		else
		{
			IconElement->SetBrushFromTexture(ButtonIcon, false);
			// Shown, but not hit-testable, so the icon cannot take clicks meant for the button.
			IconElement->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
		}
	}
}

void UIconWaveButton::NativeConstruct()
{
	Super::NativeConstruct();
	if (MainButton)
	{
		// Construction can repeat for the same widget; add-unique keeps one binding per event.
		MainButton->OnHovered.AddUniqueDynamic(this, &UIconWaveButton::OnButtonHovered);
		MainButton->OnUnhovered.AddUniqueDynamic(this, &UIconWaveButton::OnButtonUnhovered);
		MainButton->OnClicked.AddUniqueDynamic(this, &UIconWaveButton::HandleInternalButtonClicked);
	}
}

void UIconWaveButton::HandleInternalButtonClicked()
{
	OnClicked.Broadcast();
}

void UIconWaveButton::OnButtonHovered()
{
	if (HoverWaveAndScaleAnim)
	{
		PlayAnimation(HoverWaveAndScaleAnim, 0.0f, 1, EUMGSequencePlayMode::Forward, 1.0f, false);
	}
}

void UIconWaveButton::OnButtonUnhovered()
{
	if (HoverWaveAndScaleAnim)
	{
		// In reverse the start time counts back from the end, so 0.0 begins at the last frame.
		PlayAnimation(HoverWaveAndScaleAnim, 0.0f, 1, EUMGSequencePlayMode::Reverse, 1.0f, false);
	}
}
