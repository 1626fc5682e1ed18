/*
 * Makes a size box the root of the toast's tree, so its size needs no layout asset.
 */
#include "NotificationTestTypes.h"

#include "Blueprint/WidgetTree.h"
#include "Components/SizeBox.h"

void UFixedSizeTestToast::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	USizeBox* Box = WidgetTree->ConstructWidget<USizeBox>();
	Box->SetWidthOverride(300.0f);
	Box->SetHeightOverride(80.0f);
	WidgetTree->RootWidget = Box;
}
