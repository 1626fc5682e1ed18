#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Input/CursorReply.h"
#include "Input/DragAndDrop.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Layout/Margin.h"
#include "Rendering/DrawElements.h"
#include "Styling/WidgetStyle.h"
#include "Templates/SubclassOf.h"
#include "Types/PaintArgs.h"
#include "Widgets/Layout/SConstraintCanvas.h"
#include "Animation/UMGSequencePlayer.h"
#include "Blueprint/WidgetTree.h"
#include "UserWidget.generated.h"

class APlayerController;
class UDragDropOperation;
class UGameInstance;
class UWidgetAnimation;
class UWorld;

DECLARE_DYNAMIC_DELEGATE(FWidgetAnimationDynamicEvent);

/** Where a widget added to the viewport sits: by default it fills the viewport. */
struct FUserWidgetViewportPlacement
{
	FAnchors Anchors = FAnchors(0, 0, 1, 1);
	FMargin Offsets = FMargin(0);
	FVector2D Alignment = FVector2D::ZeroVector;
	bool bAutoSize = false;
	bool bHasDesiredSize = false;
};

/**
 * A widget made of a tree of widgets, from a layout or built in code. Life cycle, as the engine runs it:
 * NativeOnInitialized once when CreateWidget has built the tree and bound the members; NativePreConstruct then
 * NativeConstruct each time its Slate widget is built (shown: added to the viewport or to a shown panel);
 * NativeDestruct when that Slate widget goes (removed). NativeTick and the animations advance every engine
 * frame while it is constructed. Its Slate widget routes painting and every pointer, key, focus and drag event
 * to the Native* overrides.
 */
UCLASS()
class UUserWidget : public UWidget
{
	GENERATED_BODY()

public:
	UUserWidget();

	UPROPERTY(EditAnywhere)
	FLinearColor ColorAndOpacity = FLinearColor::White;

	UPROPERTY(EditAnywhere)
	FSlateColor ForegroundColor;

	UPROPERTY(EditAnywhere)
	FMargin Padding;

	/** Whether the widget itself can take keyboard focus. */
	UPROPERTY(EditAnywhere)
	bool bIsFocusable = false;

	UPROPERTY(Transient)
	TObjectPtr<UWidgetTree> WidgetTree;

	/** The animations of the widget's layout, shared by its instances. */
	UPROPERTY(Transient)
	TArray<TObjectPtr<UWidgetAnimation>> Animations;

	/** Builds the tree (from the class's layout when it has one), binds members, then NativeOnInitialized; once. */
	bool Initialize();
	bool IsInitialized() const { return bInitialized; }

	// The screen

	void AddToViewport(int32 ZOrder = 0);
	/** The player's part of the screen; with one local player, the viewport. */
	bool AddToPlayerScreen(int32 ZOrder = 0);
	bool IsInViewport() const;
	void RemoveFromParent() override;
	/** Places the widget's top-left (moved by its alignment) at Position; viewport pixels unless bRemoveDPIScale is false. */
	void SetPositionInViewport(FVector2D Position, bool bRemoveDPIScale = true);
	void SetDesiredSizeInViewport(FVector2D Size);
	void SetAnchorsInViewport(FAnchors Anchors);
	void SetAlignmentInViewport(FVector2D Alignment);
	FAnchors GetAnchorsInViewport() const { return ViewportPlacement.Anchors; }
	FVector2D GetAlignmentInViewport() const { return ViewportPlacement.Alignment; }
	const FUserWidgetViewportPlacement& GetViewportPlacement() const { return ViewportPlacement; }

	// Ownership

	APlayerController* GetOwningPlayer() const override;
	void SetOwningPlayer(APlayerController* LocalPlayerController);
	UWorld* GetWorld() const override;
	UGameInstance* GetGameInstance() const;
	UWidget* GetWidgetFromName(const FName& Name) const;
	UWidget* GetRootWidget() const { return WidgetTree ? WidgetTree->RootWidget.Get() : nullptr; }

	// Appearance

	void SetColorAndOpacity(FLinearColor InColorAndOpacity);
	void SetForegroundColor(FSlateColor InForegroundColor);
	void SetPadding(FMargin InPadding);

	// Animations

	UUMGSequencePlayer* PlayAnimation(UWidgetAnimation* InAnimation, float StartAtTime = 0.0f, int32 NumLoopsToPlay = 1, EUMGSequencePlayMode PlayMode = EUMGSequencePlayMode::Forward,
									  float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	UUMGSequencePlayer* PlayAnimationForward(UWidgetAnimation* InAnimation, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	UUMGSequencePlayer* PlayAnimationReverse(UWidgetAnimation* InAnimation, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	UUMGSequencePlayer* PlayAnimationTimeRange(UWidgetAnimation* InAnimation, float StartAtTime, float EndAtTime, int32 NumLoopsToPlay = 1,
											   EUMGSequencePlayMode PlayMode = EUMGSequencePlayMode::Forward, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	void StopAnimation(const UWidgetAnimation* InAnimation);
	void StopAllAnimations();
	float PauseAnimation(const UWidgetAnimation* InAnimation);
	bool IsAnimationPlaying(const UWidgetAnimation* InAnimation) const;
	bool IsAnyAnimationPlaying() const;
	float GetAnimationCurrentTime(const UWidgetAnimation* InAnimation) const;
	void SetAnimationCurrentTime(const UWidgetAnimation* InAnimation, float InTime);
	void SetPlaybackSpeed(const UWidgetAnimation* InAnimation, float PlaybackSpeed = 1.0f);
	void BindToAnimationStarted(UWidgetAnimation* InAnimation, FWidgetAnimationDynamicEvent Delegate);
	void BindToAnimationFinished(UWidgetAnimation* InAnimation, FWidgetAnimationDynamicEvent Delegate);
	void UnbindAllFromAnimationFinished(UWidgetAnimation* InAnimation);
	/** The animation of that name among the layout's animations, or null. */
	UWidgetAnimation* FindAnimation(FName AnimationName) const;

	/** One frame for this widget: its animations, then NativeTick. The engine's user-interface tick calls it. */
	void TickActionsAndAnimation(float InDeltaTime);
	/** Called by a player when its animation has started or finished. */
	void OnAnimationStartedPlaying(UUMGSequencePlayer& Player);
	void OnAnimationFinishedPlaying(UUMGSequencePlayer& Player);

	/** Every user widget whose Slate widget is built, ticked by the engine each frame. */
	static const TArray<TWeakObjectPtr<UUserWidget>>& GetConstructedWidgets();
	/** Runs one user-interface frame for every constructed widget (what the engine tick does). */
	static void TickConstructedWidgets(float DeltaSeconds);

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;
	void BeginDestroy() override;

	// The Native* overrides, called by the widget's Slate widget.

	virtual void NativeOnInitialized() {}
	virtual void NativePreConstruct() {}
	virtual void NativeConstruct() {}
	virtual void NativeDestruct() {}
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) {}
	virtual int32 NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
							  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const;
	virtual bool NativeIsInteractable() const { return false; }
	virtual bool NativeSupportsKeyboardFocus() const { return bIsFocusable; }
	virtual FReply NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent) { return FReply::Unhandled(); }
	virtual void NativeOnFocusLost(const FFocusEvent& InFocusEvent) {}
	virtual FReply NativeOnKeyChar(const FGeometry& InGeometry, const FCharacterEvent& InCharEvent) { return FReply::Unhandled(); }
	virtual FReply NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) { return FReply::Unhandled(); }
	virtual FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) { return FReply::Unhandled(); }
	virtual FReply NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) { return FReply::Unhandled(); }
	virtual FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) { return FReply::Unhandled(); }
	virtual FReply NativeOnPreviewMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) { return FReply::Unhandled(); }
	virtual FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) { return FReply::Unhandled(); }
	virtual FReply NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) { return FReply::Unhandled(); }
	virtual void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) {}
	virtual void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) {}
	virtual FReply NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) { return FReply::Unhandled(); }
	virtual FReply NativeOnMouseButtonDoubleClick(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) { return FReply::Unhandled(); }
	virtual FCursorReply NativeOnCursorQuery(const FGeometry& InGeometry, const FPointerEvent& InCursorEvent) { return FCursorReply::Unhandled(); }
	virtual void NativeOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) {}
	/** Return an operation in OutOperation to start dragging it. */
	virtual void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) {}
	virtual void NativeOnDragEnter(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) {}
	virtual void NativeOnDragLeave(const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) {}
	/** True when the widget handles the drag over it (the event then stops bubbling). */
	virtual bool NativeOnDragOver(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) { return false; }
	virtual bool NativeOnDrop(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) { return false; }
	/** On the widget that started a drag nobody accepted. */
	virtual void NativeOnDragCancelled(const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) {}

	/** Animation overrides. */
	virtual void OnAnimationStarted(const UWidgetAnimation* Animation) {}
	virtual void OnAnimationFinished(const UWidgetAnimation* Animation) {}

	/** Whether NativeConstruct has run for the current Slate widget. */
	bool IsConstructedForScreen() const { return bConstructed; }

	/** Called by the Slate widget as it goes away: NativeDestruct, then every Slate resource of the tree is released. */
	void HandleSlateWidgetGone();

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	TSharedRef<SWidget> WrapRebuiltWidget(const TSharedRef<SWidget>& Rebuilt) override;
	void OnWidgetRebuilt() override;

	UUMGSequencePlayer* GetOrAddSequencePlayer(UWidgetAnimation* InAnimation);
	UUMGSequencePlayer* FindSequencePlayer(const UWidgetAnimation* InAnimation) const;

	UPROPERTY(Transient)
	TArray<TObjectPtr<UUMGSequencePlayer>> ActiveSequencePlayers;

	UPROPERTY(Transient)
	TWeakObjectPtr<APlayerController> OwningPlayer;

	FUserWidgetViewportPlacement ViewportPlacement;

private:
	struct FAnimationEventBinding
	{
		TWeakObjectPtr<UWidgetAnimation> Animation;
		FWidgetAnimationDynamicEvent Delegate;
		bool bOnFinished = true;
	};
	TArray<FAnimationEventBinding> AnimationCallbacks;
	bool bInitialized = false;
	bool bConstructed = false;
	bool bReleasingSlate = false;
};

namespace UE::UMG
{
	/**
	 * How a drag the user widget starts (NativeOnDragDetected) becomes the Slate operation the application
	 * routes, and how the UMG operation is found again in drag events. The drag-drop operation's code installs
	 * both; until it does, no UMG drag starts and drag events carry no operation.
	 */
	using FMakeSlateDragDropOperation = TFunction<TSharedPtr<FDragDropOperation>(UDragDropOperation* Operation, UUserWidget* Source, const FGeometry& Geometry, const FPointerEvent& PointerEvent)>;
	using FFindUMGDragDropOperation = TFunction<UDragDropOperation*(const FDragDropEvent& DragDropEvent)>;
	void SetDragDropBridge(FMakeSlateDragDropOperation Make, FFindUMGDragDropOperation Find);
	TSharedPtr<FDragDropOperation> MakeSlateDragDropOperation(UDragDropOperation* Operation, UUserWidget* Source, const FGeometry& Geometry, const FPointerEvent& PointerEvent);
	UDragDropOperation* GetDragDropOperation(const FDragDropEvent& DragDropEvent);
}

namespace UE::UMG::Private
{
	UUserWidget* CreateWidgetOfClass(UClass* UserWidgetClass, UObject* OwningObject, APlayerController* OwningPlayer, FName WidgetName);
	APlayerController* FirstLocalPlayerController(const UObject* WorldContext);
}

/**
 * Makes a user widget of the class (a native class or a layout's class, "/Game/UI/WBP_Name.WBP_Name_C") and
 * initializes it. The owner is a player controller, a world, a game instance, a widget or a widget tree; the
 * owning player is the controller, or the first local player of the owner's world. Null (with a log) for a null,
 * abstract or non-widget class.
 */
template<class WidgetT = UUserWidget, class OwnerT>
WidgetT* CreateWidget(OwnerT* OwningObject, TSubclassOf<UUserWidget> UserWidgetClass = WidgetT::StaticClass(), FName WidgetName = NAME_None)
{
	static_assert(std::is_base_of_v<UUserWidget, WidgetT>, "CreateWidget makes user widgets");
	APlayerController* Player = nullptr;
	if constexpr (std::is_base_of_v<APlayerController, OwnerT>)
	{
		Player = OwningObject;
	}
	else if constexpr (std::is_base_of_v<UWidget, OwnerT>)
	{
		Player = OwningObject ? OwningObject->GetOwningPlayer() : nullptr;
	}
	else if constexpr (std::is_base_of_v<UWidgetTree, OwnerT>)
	{
		UWidget* OuterWidget = OwningObject ? OwningObject->template GetTypedOuter<UWidget>() : nullptr;
		Player = OuterWidget ? OuterWidget->GetOwningPlayer() : nullptr;
	}
	else
	{
		Player = UE::UMG::Private::FirstLocalPlayerController(OwningObject);
	}
	return Cast<WidgetT>(UE::UMG::Private::CreateWidgetOfClass(UserWidgetClass.Get(), OwningObject, Player, WidgetName));
}
