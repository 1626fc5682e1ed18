#pragma once

#include "CoreMinimal.h"
#include "Animation/WidgetAnimation.h"
#include "Blueprint/UserWidget.h"
#include "Components/CanvasPanel.h"
#include "Components/Overlay.h"
#include "UMGCoreTestTypes.h"
#include "UserWidgetTestTypes.generated.h"

/** "Name:Event" for every life-cycle call of the test widgets, in order. */
TArray<FString>& UserWidgetTestEvents();

/** Records its life cycle, ticks and presses. */
UCLASS()
class UTestLifecycleWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	void NativeOnInitialized() override;
	void NativePreConstruct() override;
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override { ++Enters; }
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override { ++Leaves; }
	int32 NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
					  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

	/** Whether the widget was already in the viewport when it was constructed. */
	bool bInViewportAtConstruct = false;
	int32 Ticks = 0;
	float TickedSeconds = 0.0f;
	int32 Presses = 0;
	int32 Enters = 0;
	int32 Leaves = 0;
	TArray<FKey> KeysDown;
	mutable int32 Paints = 0;
	mutable int32 LastPaintLayer = -1;
};

/** A widget whose layout must provide its bound members. */
UCLASS()
class UTestBoundWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UCanvasPanel> RootCanvas;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTestLeafWidget> Box;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOverlay> OptionalOverlay;

	UPROPERTY(meta = (BindWidgetAnimOptional))
	TObjectPtr<UWidgetAnimation> FadeIn;

	/** Not bound: a member without the metadata stays empty even when a widget has its name. */
	UPROPERTY()
	TObjectPtr<UWidget> Unbound;

	UFUNCTION()
	void HandleFadeInFinished() { ++FadeInFinished; }

	UFUNCTION()
	void HandleFadeInStarted() { ++FadeInStarted; }

	int32 FadeInFinished = 0;
	int32 FadeInStarted = 0;
};

/** A layout parent that requires an animation. */
UCLASS()
class UTestAnimatedWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidgetAnim))
	TObjectPtr<UWidgetAnimation> Pulse;
};

/** Counts the presses and wheel steps that reach it and takes them only when told. */
UCLASS()
class UTestPointerWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;

	bool bTakePointer = false;
	int32 Presses = 0;
	int32 WheelSteps = 0;
};
