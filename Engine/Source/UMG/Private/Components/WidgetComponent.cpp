/*
 * Places a user widget on its owning player's screen at the projected position of this component.
 * UpdateScreenPlacement is the single place that decides whether the widget is shown, and it runs
 * from the tick and after changes. bOnScreen records whether this component added the widget, so
 * removal happens once.
 */
#include "Components/WidgetComponent.h"

#include "Blueprint/UserWidget.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"

UWidgetComponent::UWidgetComponent()
{
	// Ticking is needed because camera or component movement changes the projected position.
	PrimaryComponentTick.bCanEverTick = true;
	SetCollisionEnabled(ECollisionEnabled::NoCollision);
	SetCastShadow(false);
}

void UWidgetComponent::BeginPlay()
{
	Super::BeginPlay();
	InitWidget();
	UpdateScreenPlacement();
}

void UWidgetComponent::InitWidget()
{
	// An existing widget is kept, so repeated calls are harmless. When no class or player is
	// available yet, a later call can still create it.
	if (Widget || !WidgetClass)
	{
		return;
	}
	UWorld* World = GetWorld();
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	if (!Player)
	{
		return;
	}
	Widget = CreateWidget<UUserWidget>(Player, WidgetClass);
}

void UWidgetComponent::SetWidget(UUserWidget* InWidget)
{
	if (InWidget == Widget)
	{
		return;
	}
	// Must come before the assignment, as RemoveFromScreen acts on the current Widget.
	RemoveFromScreen();
	Widget = InWidget;
	UpdateScreenPlacement();
}

void UWidgetComponent::SetWidgetClass(TSubclassOf<UUserWidget> InWidgetClass)
{
	if (WidgetClass == InWidgetClass)
	{
		return;
	}
	WidgetClass = InWidgetClass;
	// A widget of the new class or a subclass of it stays. Otherwise it is dropped, and InitWidget
	// has to be called to create the next one.
	if (Widget && !(WidgetClass && Widget->IsA(WidgetClass)))
	{
		SetWidget(nullptr);
	}
}

void UWidgetComponent::SetWidgetSpace(EWidgetSpace NewSpace)
{
	Space = NewSpace;
	UpdateScreenPlacement();
}

void UWidgetComponent::SetDrawSize(FVector2D Size)
{
	DrawSize = Size;
	UpdateScreenPlacement();
}

void UWidgetComponent::RequestRenderUpdate()
{
	UpdateScreenPlacement();
}

bool UWidgetComponent::GetScreenLocation(FVector2D& OutLocation) const
{
	// Written even when the result is false; it then holds the last position used.
	OutLocation = ScreenLocation;
	return bOnScreen;
}

void UWidgetComponent::DispatchOnClicked(FKey ButtonPressed)
{
	OnClicked.Broadcast(this, ButtonPressed);
}

void UWidgetComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	UpdateScreenPlacement();
}

void UWidgetComponent::UpdateScreenPlacement()
{
	UWorld* World = GetWorld();
	APlayerController* Player = Widget ? Widget->GetOwningPlayer() : nullptr;
	FVector2D Projected;
	const bool bWanted = Widget && Space == EWidgetSpace::Screen && IsRegistered() && ShouldRender() && World && Player;
	// The tests short-circuit, so Player is known to be non-null before it projects. Projection
	// fails for a point behind the camera, which hides the widget.
	if (!bWanted || !Player->ProjectWorldLocationToScreen(GetComponentLocation(), Projected))
	{
		RemoveFromScreen();
		return;
	}
	if (!bOnScreen)
	{
		bOnScreen = Widget->AddToPlayerScreen(ScreenZOrder);
		// A failed add leaves the flag false, so the next tick tries again.
		if (!bOnScreen)
		{
			return;
		}
	}
	Widget->SetAlignmentInViewport(Pivot);
	if (bDrawAtDesiredSize)
	{
		CurrentDrawSize = Widget->GetDesiredSize();
	}
	else
	{
		Widget->SetDesiredSizeInViewport(DrawSize);
		CurrentDrawSize = DrawSize;
	}
	ScreenLocation = Projected;
	Widget->SetPositionInViewport(Projected);
}

void UWidgetComponent::RemoveFromScreen()
{
	if (bOnScreen && Widget)
	{
		Widget->RemoveFromParent();
	}
	// Cleared whether or not a widget was left to remove, so the teardown hooks can each call this
	// without harm.
	bOnScreen = false;
}

void UWidgetComponent::OnUnregister()
{
	RemoveFromScreen();
	Super::OnUnregister();
}

void UWidgetComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
	RemoveFromScreen();
	Super::OnComponentDestroyed(bDestroyingHierarchy);
}
