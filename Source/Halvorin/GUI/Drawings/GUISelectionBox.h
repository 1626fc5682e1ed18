#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUISelectionBox.generated.h"

/**
 * The marquee: the translucent box the controller shows while the user drags over empty space to select several
 * objects. It only draws; the controller picks the objects. It must cover the viewport from its top-left corner,
 * since the corners arrive in viewport pixels and are turned into its own units by the viewport scale.
 */
UCLASS()
class UGUISelectionBox : public UUserWidget
{
	GENERATED_BODY()

public:
	void StartSelection(FVector2D Point);
	void UpdateSelection(FVector2D Point);
	void EndSelection();

	bool IsActive() const { return bIsActive; }
	FVector2D GetSelectionStart() const { return SelectionStart; }
	FVector2D GetSelectionEnd() const { return SelectionEnd; }

protected:
	int32 NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
					  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	bool bIsActive = false;
	/** Viewport pixels, as the controller reads the mouse. */
	FVector2D SelectionStart = FVector2D::ZeroVector;
	FVector2D SelectionEnd = FVector2D::ZeroVector;
};
