/*
 * Creates user widgets and carries them from initialization through Slate construction, ticking
 * and animation to teardown. CreateWidgetOfClass makes the object, sets its player and initializes
 * it; the Slate side is built later through RebuildWidget and WrapRebuiltWidget. OnWidgetRebuilt
 * then enters the widget in a shared list that TickConstructedWidgets walks, and
 * HandleSlateWidgetGone takes it out again. Placement and appearance setters store their value on
 * the widget first and push it to the viewport layers or the Slate widget if those exist.
 * Animations run in sequence players that the widget holds and ticks, one for each animation.
 */
#include "Blueprint/UserWidget.h"

#include "Animation/UMGSequencePlayer.h"
#include "Animation/WidgetAnimation.h"
#include "Blueprint/ViewportLayers.h"
#include "Blueprint/WidgetLayout.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Slate/SObjectWidget.h"
#include "UMGLogs.h"
#include "UObject/Package.h"
#include "Widgets/Layout/SSpacer.h"

namespace
{
	// The widgets that are constructed now, shared by all user widgets. The pointers are weak, so
	// the list keeps nothing alive and may hold dead entries until TickConstructedWidgets clears
	// them out.
	TArray<TWeakObjectPtr<UUserWidget>>& ConstructedWidgets()
	{
		static TArray<TWeakObjectPtr<UUserWidget>> Widgets;
		return Widgets;
	}

	// Two callbacks that connect drag and drop operations to Slate. They are empty until
	// SetDragDropBridge is called; until then MakeSlateDragDropOperation gives an empty pointer
	// and GetDragDropOperation gives null.
	struct FDragDropBridge
	{
		UE::UMG::FMakeSlateDragDropOperation Make;
		UE::UMG::FFindUMGDragDropOperation Find;
	};

	FDragDropBridge& DragDropBridge()
	{
		static FDragDropBridge Bridge;
		return Bridge;
	}
}

void UE::UMG::SetDragDropBridge(FMakeSlateDragDropOperation Make, FFindUMGDragDropOperation Find)
{
	DragDropBridge().Make = MoveTemp(Make);
	DragDropBridge().Find = MoveTemp(Find);
}

TSharedPtr<FDragDropOperation> UE::UMG::MakeSlateDragDropOperation(UDragDropOperation* Operation, UUserWidget* Source, const FGeometry& Geometry, const FPointerEvent& PointerEvent)
{
	return DragDropBridge().Make ? DragDropBridge().Make(Operation, Source, Geometry, PointerEvent) : TSharedPtr<FDragDropOperation>();
}

UDragDropOperation* UE::UMG::GetDragDropOperation(const FDragDropEvent& DragDropEvent)
{
	return DragDropBridge().Find ? DragDropBridge().Find(DragDropEvent) : nullptr;
}

APlayerController* UE::UMG::Private::FirstLocalPlayerController(const UObject* WorldContext)
{
	UWorld* World = nullptr;
	if (const UWorld* AsWorld = Cast<UWorld>(WorldContext))
	{
		World = const_cast<UWorld*>(AsWorld);
	}
	else if (WorldContext)
	{
		World = WorldContext->GetWorld();
	}
	// A null context, or one without a world, falls back to the world the engine is playing.
	// Without that either, the result is null.
	if (!World && GEngine)
	{
		World = GEngine->GetCurrentPlayWorld();
	}
	return World ? World->GetFirstPlayerController() : nullptr;
}

UUserWidget* UE::UMG::Private::CreateWidgetOfClass(UClass* UserWidgetClass, UObject* OwningObject, APlayerController* OwningPlayer, FName WidgetName)
{
	if (!UserWidgetClass)
	{
		UE_LOG(LogUMG, Warning, TEXT("CreateWidget was given no class"));
		return nullptr;
	}
	// An abstract class cannot be instantiated, and a class outside UUserWidget would make the
	// NewObject cast below invalid, so both are refused before anything is created.
	if (!UserWidgetClass->IsChildOf(UUserWidget::StaticClass()) || UserWidgetClass->HasAnyClassFlags(CLASS_Abstract))
	{
		UE_LOG(LogUMG, Warning, TEXT("CreateWidget cannot make %s: it is not a user widget class that can be made"), *UserWidgetClass->GetPathName());
		return nullptr;
	}
	// Widgets inside widgets live in their owner; top-level ones in the game instance, as the engine places them.
	UObject* Outer = OwningObject;
	// A game instance is looked for through the player's world first, then in the owning object
	// itself, then through the owning object if that is a world. A player with a world settles the
	// choice, even if that world has no game instance.
	if (!Cast<UWidget>(OwningObject) && !Cast<UWidgetTree>(OwningObject))
	{
		UGameInstance* GameInstance = nullptr;
		if (OwningPlayer && OwningPlayer->GetWorld())
		{
			GameInstance = OwningPlayer->GetWorld()->GetGameInstance();
		}
		else if (UGameInstance* AsGameInstance = Cast<UGameInstance>(OwningObject))
		{
			GameInstance = AsGameInstance;
		}
		else if (UWorld* AsWorld = Cast<UWorld>(OwningObject))
		{
			GameInstance = AsWorld->GetGameInstance();
		}
		// Without a game instance the owning object is used, and without that the transient
		// package. Outer is therefore set by the time the name check below reads its name.
		Outer = GameInstance ? static_cast<UObject*>(GameInstance) : (OwningObject ? OwningObject : static_cast<UObject*>(GetTransientPackage()));
	}
	// Creating an object under a name already used in the same outer would collide with the
	// existing object. NAME_None makes NewObject pick a free name instead.
	if (!WidgetName.IsNone() && StaticFindObjectFast(nullptr, Outer, WidgetName))
	{
		UE_LOG(LogUMG, Warning, TEXT("CreateWidget: the name %s is taken in %s; a unique name is used"), *WidgetName.ToString(), *Outer->GetName());
		WidgetName = NAME_None;
	}
	// A widget can be built and ticked without entering the viewport, so the tick hook is
	// registered here as well. Repeated calls return at once.
	FViewportLayers::RegisterEngineHooks();
	UUserWidget* NewWidget = NewObject<UUserWidget>(Outer, UserWidgetClass, WidgetName);
	if (!NewWidget)
	{
		return nullptr;
	}
	// The player is set before Initialize, so that NativeOnInitialized can already reach it
	// through GetOwningPlayer.
	NewWidget->SetOwningPlayer(OwningPlayer);
	// A widget whose layout could not be set up is not handed out: it is marked as garbage and the
	// caller gets null.
	if (!NewWidget->Initialize())
	{
		NewWidget->MarkAsGarbage();
		return nullptr;
	}
	return NewWidget;
}

UUserWidget::UUserWidget()
{
	// The user widget itself takes no pointer hits, but its children still can. Otherwise a
	// full-screen widget would block everything beneath its empty areas.
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

bool UUserWidget::Initialize()
{
	// Repeated calls are harmless. RebuildWidget relies on this method for widgets that were not
	// initialized at creation.
	if (bInitialized)
	{
		return true;
	}
	if (!WidgetTree)
	{
		WidgetTree = NewObject<UWidgetTree>(this, TEXT("WidgetTree"));
	}
	FString Error;
	// On failure bInitialized stays false, so a later RebuildWidget tries again.
	if (!UE::UMG::Private::InitializeFromLayout(this, Error))
	{
		UE_LOG(LogUMG, Error, TEXT("%s"), *Error);
		return false;
	}
	// Set before NativeOnInitialized, so that a call to Initialize from inside it returns at once
	// instead of recursing.
	bInitialized = true;
	NativeOnInitialized();
	return true;
}

APlayerController* UUserWidget::GetOwningPlayer() const
{
	if (APlayerController* Player = OwningPlayer.Get())
	{
		return Player;
	}
	// A user widget inside another one belongs to that one's player.
	return UWidget::GetOwningPlayer();
}

void UUserWidget::SetOwningPlayer(APlayerController* LocalPlayerController)
{
	OwningPlayer = LocalPlayerController;
}

UWorld* UUserWidget::GetWorld() const
{
	if (APlayerController* Player = GetOwningPlayer())
	{
		return Player->GetWorld();
	}
	// With no player, the outer chain is climbed from the inside out and the nearest game
	// instance, world or widget decides. An enclosing widget answers with its own GetWorld, which
	// may find a player there.
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (UGameInstance* GameInstance = Cast<UGameInstance>(Outer))
		{
			return GameInstance->GetWorld();
		}
		if (UWorld* World = Cast<UWorld>(Outer))
		{
			return World;
		}
		if (const UWidget* OuterWidget = Cast<UWidget>(Outer))
		{
			return OuterWidget->GetWorld();
		}
	}
	return nullptr;
}

UGameInstance* UUserWidget::GetGameInstance() const
{
	UWorld* World = GetWorld();
	// Without a world, the game instance can still be found in the outer chain, where
	// CreateWidgetOfClass places top-level widgets.
	return World ? World->GetGameInstance() : GetTypedOuter<UGameInstance>();
}

UWidget* UUserWidget::GetWidgetFromName(const FName& Name) const
{
	return WidgetTree ? WidgetTree->FindWidget(Name) : nullptr;
}

void UUserWidget::AddToViewport(int32 ZOrder)
{
	// A widget has one place at a time, either in a parent panel or as a viewport layer. Each
	// refusal logs a warning and leaves the widget where it was.
	if (GetParent())
	{
		UE_LOG(LogUMG, Warning, TEXT("%s already has a parent widget and cannot also be added to the viewport"), *GetName());
		return;
	}
	FViewportLayers* Layers = FViewportLayers::GetForGameViewport();
	if (!Layers)
	{
		UE_LOG(LogUMG, Warning, TEXT("%s cannot be added to the viewport: there is no game viewport"), *GetName());
		return;
	}
	if (Layers->Contains(this))
	{
		UE_LOG(LogUMG, Warning, TEXT("%s is already in the viewport"), *GetName());
		return;
	}
	Layers->AddWidget(this, ZOrder);
}

bool UUserWidget::AddToPlayerScreen(int32 ZOrder)
{
	if (IsInViewport() || GetParent())
	{
		return false;
	}
	// AddToViewport returns nothing, so success is read back from the layers afterwards.
	AddToViewport(ZOrder);
	return IsInViewport();
}

bool UUserWidget::IsInViewport() const
{
	const FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
	return Layers && Layers->Contains(this);
}

void UUserWidget::RemoveFromParent()
{
	// The viewport is tried first. RemoveWidget returns false for a widget that is not a layer,
	// and the removal then goes to the base class for a parent panel.
	if (FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false); Layers && Layers->RemoveWidget(this))
	{
		return;
	}
	Super::RemoveFromParent();
}

void UUserWidget::SetPositionInViewport(FVector2D Position, bool bRemoveDPIScale)
{
	if (bRemoveDPIScale)
	{
		// Placement is stored in DPI-independent units, so a pixel position is divided by the
		// scale: at scale 2, (200, 100) becomes (100, 50). If no layers exist yet the viewport
		// client is asked directly, and without one the scale is 1.
		const FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
		const float Scale = Layers ? Layers->GetDPIScale() : (GEngine && GEngine->GameViewport ? GEngine->GameViewport->GetDPIScale() : 1.0f);
		Position /= (double)Scale;
	}
	ViewportPlacement.Offsets.Left = Position.X;
	ViewportPlacement.Offsets.Top = Position.Y;
	// Anchoring to the top-left corner makes Left and Top plain distances from that corner. This
	// replaces anchors set earlier, so SetAnchorsInViewport has to come after this call to take
	// effect.
	ViewportPlacement.Anchors = FAnchors(0, 0);
	// The widget takes its own desired size unless SetDesiredSizeInViewport has fixed one. A size
	// set earlier therefore survives a change of position.
	ViewportPlacement.bAutoSize = !ViewportPlacement.bHasDesiredSize;
	// Without layers the placement is just stored. FViewportLayers::AddWidget applies it when the
	// widget is added.
	if (FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false))
	{
		Layers->UpdatePlacement(this);
	}
}

void UUserWidget::SetDesiredSizeInViewport(FVector2D Size)
{
	ViewportPlacement.Offsets.Right = Size.X;
	ViewportPlacement.Offsets.Bottom = Size.Y;
	// Right and Bottom mean width and height only when the anchors are a single point; on
	// stretched anchors they are margins. The anchors therefore collapse to their minimum: (0, 0)
	// to (1, 1) becomes the point (0, 0).
	ViewportPlacement.Anchors = FAnchors(ViewportPlacement.Anchors.Minimum.X, ViewportPlacement.Anchors.Minimum.Y);
	ViewportPlacement.bHasDesiredSize = true;
	ViewportPlacement.bAutoSize = false;
	if (FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false))
	{
		Layers->UpdatePlacement(this);
	}
}

void UUserWidget::SetAnchorsInViewport(FAnchors Anchors)
{
	// Offsets and the auto-size flag keep their earlier values, and their meaning follows the new
	// anchors.
	ViewportPlacement.Anchors = Anchors;
	if (FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false))
	{
		Layers->UpdatePlacement(this);
	}
}

void UUserWidget::SetAlignmentInViewport(FVector2D Alignment)
{
	// Alignment is a fraction of the widget's own size: (0.5, 0.5) centres it on its position, and
	// (1, 1) puts its bottom-right corner there.
	ViewportPlacement.Alignment = Alignment;
	if (FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false))
	{
		Layers->UpdatePlacement(this);
	}
}

void UUserWidget::SetColorAndOpacity(FLinearColor InColorAndOpacity)
{
	// The value is stored first, so a Slate widget built later receives it in
	// SynchronizeProperties. The cast here, as in the other setters, relies on the cached widget
	// being the SObjectWidget from WrapRebuiltWidget.
	ColorAndOpacity = InColorAndOpacity;
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget())
	{
		StaticCastSharedPtr<SObjectWidget>(SafeWidget)->SetColorAndOpacity(ColorAndOpacity);
	}
}

void UUserWidget::SetForegroundColor(FSlateColor InForegroundColor)
{
	ForegroundColor = InForegroundColor;
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget())
	{
		StaticCastSharedPtr<SObjectWidget>(SafeWidget)->SetForegroundColor(ForegroundColor);
	}
}

void UUserWidget::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget())
	{
		StaticCastSharedPtr<SObjectWidget>(SafeWidget)->SetPadding(Padding);
	}
}

TSharedRef<SWidget> UUserWidget::RebuildWidget()
{
	// Covers widgets that were not made through CreateWidgetOfClass. A failure is not returned
	// from here; if there is no root widget, the spacer below stands in, because a shared
	// reference cannot be null.
	if (!bInitialized)
	{
		Initialize();
	}
	if (UWidget* Root = GetRootWidget())
	{
		return Root->TakeWidget();
	}
	return SNew(SSpacer);
}

TSharedRef<SWidget> UUserWidget::WrapRebuiltWidget(const TSharedRef<SWidget>& Rebuilt)
{
	// The wrapper ties the Slate tree to this object, and the setters and BeginDestroy cast the
	// cached widget back to this type. Changing the type here means changing those casts too.
	return SNew(SObjectWidget, this)[Rebuilt];
}

void UUserWidget::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget())
	{
		TSharedPtr<SObjectWidget> ObjectWidget = StaticCastSharedPtr<SObjectWidget>(SafeWidget);
		ObjectWidget->SetColorAndOpacity(ColorAndOpacity);
		ObjectWidget->SetForegroundColor(ForegroundColor);
		ObjectWidget->SetPadding(Padding);
	}
}

void UUserWidget::OnWidgetRebuilt()
{
	Super::OnWidgetRebuilt();
	// Rebuilding the Slate widget while the user widget is still constructed must not run
	// NativeConstruct a second time.
	if (bConstructed)
	{
		return;
	}
	// The flag and the list entry come before the native calls, so a rebuild triggered from inside
	// them returns at the check above.
	bConstructed = true;
	ConstructedWidgets().Add(this);
	NativePreConstruct();
	NativeConstruct();
}

void UUserWidget::HandleSlateWidgetGone()
{
	// ReleaseSlateResources below lets go of Slate widgets, which can lead back into this method.
	// The guard makes the nested call return, and it resets itself on leaving the scope.
	if (bReleasingSlate)
	{
		return;
	}
	TGuardValue<bool> Guard(bReleasingSlate, true);
	if (bConstructed)
	{
		// Cleared before NativeDestruct, so each construct is matched by at most one destruct. A
		// later rebuild can construct the widget again.
		bConstructed = false;
		ConstructedWidgets().Remove(TWeakObjectPtr<UUserWidget>(this));
		NativeDestruct();
	}
	// Released after NativeDestruct, so that code there runs before the child widgets' Slate
	// resources are let go.
	ReleaseSlateResources(true);
}

void UUserWidget::ReleaseSlateResources(bool bReleaseChildren)
{
	// The widget's own Slate resources go first, then those of the tree from its root down, if
	// children are included.
	Super::ReleaseSlateResources(bReleaseChildren);
	if (bReleaseChildren)
	{
		if (UWidget* Root = GetRootWidget())
		{
			Root->ReleaseSlateResources(bReleaseChildren);
		}
	}
}

void UUserWidget::BeginDestroy()
{
	// Normally the Slate widget keeps this object alive; if it is destroyed anyway, the Slate widget must forget it.
	if (TSharedPtr<SWidget> SafeWidget = GetCachedWidget())
	{
		StaticCastSharedPtr<SObjectWidget>(SafeWidget)->ResetWidget();
	}
	ConstructedWidgets().Remove(TWeakObjectPtr<UUserWidget>(this));
	// With the flag cleared, a later HandleSlateWidgetGone does not call NativeDestruct on an
	// object that is being destroyed.
	bConstructed = false;
	Super::BeginDestroy();
}

int32 UUserWidget::NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
							   const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// The base draws nothing, so it returns the layer it was given. An override that draws returns
	// the highest layer it used, so that later content paints above it.
	return LayerId;
}

const TArray<TWeakObjectPtr<UUserWidget>>& UUserWidget::GetConstructedWidgets()
{
	return ConstructedWidgets();
}

void UUserWidget::TickConstructedWidgets(float DeltaSeconds)
{
	// A copy: ticks may add, remove or destroy widgets.
	const TArray<TWeakObjectPtr<UUserWidget>> Widgets = ConstructedWidgets();
	for (const TWeakObjectPtr<UUserWidget>& Weak : Widgets)
	{
		UUserWidget* Widget = Weak.Get();
		// An earlier widget's tick may have destroyed this one or taken it out of Slate, so both
		// the pointer and the flag are checked again. Widgets constructed during the loop wait for
		// the next call.
		if (Widget && Widget->bConstructed)
		{
			Widget->TickActionsAndAnimation(DeltaSeconds);
		}
	}
	ConstructedWidgets().RemoveAll([](const TWeakObjectPtr<UUserWidget>& Weak) { return !Weak.IsValid(); });
}

void UUserWidget::TickActionsAndAnimation(float InDeltaTime)
{
	// A copy, since callbacks run from a player's tick may start other animations and so change
	// the list.
	const TArray<TObjectPtr<UUMGSequencePlayer>> Players = ActiveSequencePlayers;
	for (UUMGSequencePlayer* Player : Players)
	{
		if (Player)
		{
			Player->Tick(InDeltaTime);
		}
	}
	// Stopped players are dropped here rather than when they stop. Until this point
	// FindSequencePlayer still returns them, and playing the animation again reuses the same
	// player.
	ActiveSequencePlayers.RemoveAll([](const TObjectPtr<UUMGSequencePlayer>& Player) { return !Player || Player->GetPlaybackStatus() == EUMGSequencePlayerStatus::Stopped; });
	// NativeTick comes after the animations, so it sees the values they set for this frame.
	NativeTick(GetCachedGeometry(), InDeltaTime);
}

UUMGSequencePlayer* UUserWidget::FindSequencePlayer(const UWidgetAnimation* InAnimation) const
{
	for (UUMGSequencePlayer* Player : ActiveSequencePlayers)
	{
		if (Player && Player->GetAnimation() == InAnimation)
		{
			return Player;
		}
	}
	return nullptr;
}

UUMGSequencePlayer* UUserWidget::GetOrAddSequencePlayer(UWidgetAnimation* InAnimation)
{
	if (!InAnimation)
	{
		return nullptr;
	}
	if (UUMGSequencePlayer* Existing = FindSequencePlayer(InAnimation))
	{
		return Existing;
	}
	UUMGSequencePlayer* Player = NewObject<UUMGSequencePlayer>(this);
	Player->InitSequencePlayer(InAnimation, this);
	// Listed before the caller starts it, so code run at the start of playback can already find
	// the player by its animation.
	ActiveSequencePlayers.Add(Player);
	return Player;
}

UUMGSequencePlayer* UUserWidget::PlayAnimation(UWidgetAnimation* InAnimation, float StartAtTime, int32 NumLoopsToPlay, EUMGSequencePlayMode PlayMode, float PlaybackSpeed, bool bRestoreState)
{
	// A null animation gives no player, and null is returned without a warning.
	UUMGSequencePlayer* Player = GetOrAddSequencePlayer(InAnimation);
	if (Player)
	{
		Player->Play(StartAtTime, NumLoopsToPlay, PlayMode, PlaybackSpeed, bRestoreState);
	}
	return Player;
}

UUMGSequencePlayer* UUserWidget::PlayAnimationTimeRange(UWidgetAnimation* InAnimation, float StartAtTime, float EndAtTime, int32 NumLoopsToPlay, EUMGSequencePlayMode PlayMode, float PlaybackSpeed,
														bool bRestoreState)
{
	// Shares its player with PlayAnimation, so a range played on a running animation takes over
	// that player instead of adding a second one.
	UUMGSequencePlayer* Player = GetOrAddSequencePlayer(InAnimation);
	if (Player)
	{
		Player->PlayTo(StartAtTime, EndAtTime, NumLoopsToPlay, PlayMode, PlaybackSpeed, bRestoreState);
	}
	return Player;
}

UUMGSequencePlayer* UUserWidget::PlayAnimationForward(UWidgetAnimation* InAnimation, float PlaybackSpeed, bool bRestoreState)
{
	// A reverse play under way turns round from where it is, as the engine does.
	if (UUMGSequencePlayer* Player = FindSequencePlayer(InAnimation); Player && Player->IsPlaying() && !Player->IsPlayingForward())
	{
		Player->Reverse();
		Player->SetPlaybackSpeed(PlaybackSpeed);
		return Player;
	}
	// With no player, or one that is not playing in reverse, a new single forward play starts from
	// time 0 instead.
	return PlayAnimation(InAnimation, 0.0f, 1, EUMGSequencePlayMode::Forward, PlaybackSpeed, bRestoreState);
}

UUMGSequencePlayer* UUserWidget::PlayAnimationReverse(UWidgetAnimation* InAnimation, float PlaybackSpeed, bool bRestoreState)
{
	// The mirror of PlayAnimationForward: a forward play under way turns round at its current
	// position, while any other state starts a new reverse play.
	if (UUMGSequencePlayer* Player = FindSequencePlayer(InAnimation); Player && Player->IsPlaying() && Player->IsPlayingForward())
	{
		Player->Reverse();
		Player->SetPlaybackSpeed(PlaybackSpeed);
		return Player;
	}
	return PlayAnimation(InAnimation, 0.0f, 1, EUMGSequencePlayMode::Reverse, PlaybackSpeed, bRestoreState);
}

void UUserWidget::StopAnimation(const UWidgetAnimation* InAnimation)
{
	if (UUMGSequencePlayer* Player = FindSequencePlayer(InAnimation))
	{
		// The player stays in the list, stopped, until the next TickActionsAndAnimation removes
		// it.
		Player->Stop();
	}
}

void UUserWidget::StopAllAnimations()
{
	// A copy, since stopping a player may run callbacks that change the list.
	const TArray<TObjectPtr<UUMGSequencePlayer>> Players = ActiveSequencePlayers;
	for (UUMGSequencePlayer* Player : Players)
	{
		if (Player)
		{
			Player->Stop();
		}
	}
}

float UUserWidget::PauseAnimation(const UWidgetAnimation* InAnimation)
{
	if (UUMGSequencePlayer* Player = FindSequencePlayer(InAnimation))
	{
		Player->Pause();
		return Player->GetCurrentTime();
	}
	// Zero is also the result when the animation has no player, so it does not prove that anything
	// was paused.
	return 0.0f;
}

bool UUserWidget::IsAnimationPlaying(const UWidgetAnimation* InAnimation) const
{
	const UUMGSequencePlayer* Player = FindSequencePlayer(InAnimation);
	return Player && Player->IsPlaying();
}

bool UUserWidget::IsAnyAnimationPlaying() const
{
	for (const UUMGSequencePlayer* Player : ActiveSequencePlayers)
	{
		if (Player && Player->IsPlaying())
		{
			return true;
		}
	}
	return false;
}

float UUserWidget::GetAnimationCurrentTime(const UWidgetAnimation* InAnimation) const
{
	const UUMGSequencePlayer* Player = FindSequencePlayer(InAnimation);
	// The time is counted from the animation's own start: with a start time of 2, a player at 3.5
	// gives 1.5. Without a player the result is 0.
	return Player ? Player->GetCurrentTime() - (InAnimation ? InAnimation->GetStartTime() : 0.0f) : 0.0f;
}

void UUserWidget::SetAnimationCurrentTime(const UWidgetAnimation* InAnimation, float InTime)
{
	if (UUMGSequencePlayer* Player = FindSequencePlayer(InAnimation))
	{
		Player->SetCurrentTime(InTime);
	}
}

void UUserWidget::SetPlaybackSpeed(const UWidgetAnimation* InAnimation, float PlaybackSpeed)
{
	if (UUMGSequencePlayer* Player = FindSequencePlayer(InAnimation))
	{
		Player->SetPlaybackSpeed(PlaybackSpeed);
	}
}

void UUserWidget::BindToAnimationStarted(UWidgetAnimation* InAnimation, FWidgetAnimationDynamicEvent Delegate)
{
	// Started and finished bindings share one list, told apart by the last member. Duplicates are
	// not filtered, so a delegate bound twice runs twice.
	AnimationCallbacks.Add({ InAnimation, MoveTemp(Delegate), false });
}

void UUserWidget::BindToAnimationFinished(UWidgetAnimation* InAnimation, FWidgetAnimationDynamicEvent Delegate)
{
	AnimationCallbacks.Add({ InAnimation, MoveTemp(Delegate), true });
}

void UUserWidget::UnbindAllFromAnimationFinished(UWidgetAnimation* InAnimation)
{
	// Removes the finished bindings of this one animation; its started bindings stay.
	AnimationCallbacks.RemoveAll([InAnimation](const FAnimationEventBinding& Binding) { return Binding.bOnFinished && Binding.Animation.Get() == InAnimation; });
}

UWidgetAnimation* UUserWidget::FindAnimation(FName AnimationName) const
{
	for (UWidgetAnimation* Animation : Animations)
	{
		if (Animation && Animation->GetFName() == AnimationName)
		{
			return Animation;
		}
	}
	return nullptr;
}

void UUserWidget::OnAnimationStartedPlaying(UUMGSequencePlayer& Player)
{
	UWidgetAnimation* Animation = Player.GetAnimation();
	OnAnimationStarted(Animation);
	// The widget's own handler has run by now, so bindings it added are included. The loop uses a
	// copy because delegates may bind or unbind, and such changes count from the next event on.
	const TArray<FAnimationEventBinding> Bindings = AnimationCallbacks;
	for (const FAnimationEventBinding& Binding : Bindings)
	{
		if (!Binding.bOnFinished && Binding.Animation.Get() == Animation)
		{
			Binding.Delegate.ExecuteIfBound();
		}
	}
}

void UUserWidget::OnAnimationFinishedPlaying(UUMGSequencePlayer& Player)
{
	UWidgetAnimation* Animation = Player.GetAnimation();
	OnAnimationFinished(Animation);
	// Works as for the start event, but picks the bindings marked as finished. A binding removed
	// by an earlier delegate in this loop still runs this time.
	const TArray<FAnimationEventBinding> Bindings = AnimationCallbacks;
	for (const FAnimationEventBinding& Binding : Bindings)
	{
		if (Binding.bOnFinished && Binding.Animation.Get() == Animation)
		{
			Binding.Delegate.ExecuteIfBound();
		}
	}
}
