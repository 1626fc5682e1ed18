/*
 * Hosts a raw Slate widget inside an SBox. NativeWidget outlives ReleaseSlateResources, so a
 * rebuild shows the same content again.
 */
#include "Components/NativeWidgetHost.h"

#include "Widgets/SNullWidget.h"

UNativeWidgetHost::UNativeWidgetHost()
{
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

void UNativeWidgetHost::SetContent(TSharedRef<SWidget> InContent)
{
	// Setting the widget already held leaves the box untouched.
	if (NativeWidget == InContent)
	{
		return;
	}
	NativeWidget = InContent;
	if (MyBox)
	{
		MyBox->SetContent(InContent);
	}
}

TSharedRef<SWidget> UNativeWidgetHost::RebuildWidget()
{
	MyBox = SNew(SBox);
	MyBox->SetContent(NativeWidget ? NativeWidget.ToSharedRef() : SNullWidget::NullWidget);
	return MyBox.ToSharedRef();
}

void UNativeWidgetHost::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyBox.Reset();
}
