/*
 * Gives the line's image its material once at initialization, then applies the look settings at
 * each construct and leaves the line collapsed until it is shown.
 */
#include "GUI/Drawings/GUIAxisLine.h"

#include "Components/Image.h"
#include "GUI/Drawings/GUISnapLine.h"

void UGUIAxisLine::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (SnapLineImage && LineMaterial)
	{
		SnapLineImage->SetBrushFromMaterial(LineMaterial);
	}
}

void UGUIAxisLine::NativeConstruct()
{
	Super::NativeConstruct();
	if (!SnapLineImage)
	{
		return;
	}
	UGUISnapLine::ApplyLineMaterial(SnapLineImage, LineColor, LineThickness, bDashedLine, DashLength, DashGap);
	SetVisibility(ESlateVisibility::Collapsed);
}
