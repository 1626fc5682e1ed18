#include "GUI/Panels/GUIFullscreenBackgroundBase.h"

#include "Components/Image.h"
#include "Engine/Texture2D.h"

void UGUIFullscreenBackgroundBase::ChangeBackground()
{
	if (!BackgroundImage || BackgroundImages.IsEmpty())
	{
		return;
	}
	const int32 Index = FMath::RandRange(0, BackgroundImages.Num() - 1);
	// The image keeps the size the layout gave it; the picture only fills it.
	BackgroundImage->SetBrushFromTexture(BackgroundImages[Index], false);
}
