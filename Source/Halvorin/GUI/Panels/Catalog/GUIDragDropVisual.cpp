/*
 * Puts the given brush on the image, if there is one.
 */
#include "GUI/Panels/Catalog/GUIDragDropVisual.h"

#include "Components/Image.h"

void UGUIDragDropVisual::SetVisualTexture(const FSlateBrush& Brush)
{
	if (VisualImage)
	{
		VisualImage->SetBrush(Brush);
	}
}
