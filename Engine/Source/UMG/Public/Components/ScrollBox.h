#pragma once

#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "Components/ScrollBoxSlot.h"
#include "Widgets/Layout/SScrollBox.h"
#include "ScrollBox.generated.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnUserScrolledEvent, float, CurrentOffset);

/** Children in a list that scrolls along its orientation; the user scrolls with the wheel. */
UCLASS()
class UScrollBox : public UPanelWidget
{
	GENERATED_BODY()

public:
	UScrollBox();

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EOrientation> Orientation = Orient_Vertical;

	UPROPERTY(EditAnywhere)
	EConsumeMouseWheel ConsumeMouseWheel = EConsumeMouseWheel::WhenScrollingPossible;

	UPROPERTY(EditAnywhere)
	float WheelScrollMultiplier = 32.0f;

	UPROPERTY(EditAnywhere)
	ESlateVisibility ScrollBarVisibility = ESlateVisibility::Visible;

	UPROPERTY(EditAnywhere)
	FVector2D ScrollbarThickness = FVector2D(8, 8);

	UPROPERTY(EditAnywhere)
	FMargin ScrollbarPadding = FMargin(2);

	UPROPERTY(EditAnywhere)
	bool AlwaysShowScrollbar = false;

	/** When the user scrolls (the wheel), with the new offset; setting the offset from code does not raise it. */
	UPROPERTY(BlueprintAssignable)
	FOnUserScrolledEvent OnUserScrolled;

	UScrollBoxSlot* AddChildToScrollBox(UWidget* Content) { return Cast<UScrollBoxSlot>(AddChild(Content)); }
	float GetScrollOffset() const;
	float GetScrollOffsetOfEnd() const;
	float GetViewFraction() const;
	/** Kept until the Slate widget exists when it does not yet. */
	void SetScrollOffset(float NewScrollOffset);
	void ScrollToStart();
	void ScrollToEnd();
	void SetOrientation(EOrientation NewOrientation);
	void SetScrollBarVisibility(ESlateVisibility NewScrollBarVisibility);
	void SetScrollbarThickness(const FVector2D& NewScrollbarThickness);
	void SetScrollbarPadding(const FMargin& NewScrollbarPadding);
	void SetAlwaysShowScrollbar(bool NewAlwaysShowScrollbar);

	UClass* GetSlotClass() const override { return UScrollBoxSlot::StaticClass(); }
	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;
	void HandleUserScrolled(float CurrentOffset);
	/** An offset set before the box was laid out waits for its first layout, which it would be clamped by. */
	void QueuePendingScrollOffset();
	EActiveTimerReturnType ApplyPendingScrollOffset(double InCurrentTime, float InDeltaTime);

	TSharedPtr<SScrollBox> MyScrollBox;
	float DesiredScrollOffset = 0.0f;
	bool bScrollOffsetPending = false;
};
