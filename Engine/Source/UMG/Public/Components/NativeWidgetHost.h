#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Widgets/Layout/SBox.h"
#include "NativeWidgetHost.generated.h"

/** Shows a Slate widget made in code inside a widget tree. */
UCLASS()
class UNativeWidgetHost : public UWidget
{
	GENERATED_BODY()

public:
	UNativeWidgetHost();

	/** Replaces the hosted widget, also while it is shown. */
	void SetContent(TSharedRef<SWidget> InContent);
	TSharedPtr<SWidget> GetContent() const { return NativeWidget; }
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;

	// Kept across rebuilds: the hosted widget belongs to whoever made it, not to this wrapper's Slate widget.
	TSharedPtr<SWidget> NativeWidget;
	TSharedPtr<SBox> MyBox;
};
