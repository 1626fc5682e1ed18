/*
 * Ties an input mapping context to possession: taking the pawn adds it for the controller's local
 * player, and letting go removes it. Both paths reach the Enhanced Input subsystem through one
 * helper and change no mapping when it finds none.
 */
#include "Core/HVBasePawn.h"

#include "CineCameraComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/LocalPlayer.h"
#include "EnhancedInputSubsystems.h"
#include "GameFramework/PlayerController.h"
#include "InputMappingContext.h"

namespace
{
// Null for a null controller, one that is not a player's, or a player controller without a local
// player.
UEnhancedInputLocalPlayerSubsystem* InputSubsystemOf(AController* Controller)
{
	APlayerController* PlayerController = Cast<APlayerController>(Controller);
	ULocalPlayer* Player = PlayerController ? PlayerController->GetLocalPlayer() : nullptr;
	return Player ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
}
} // namespace

AHVBasePawn::AHVBasePawn()
{
	PrimaryActorTick.bCanEverTick = true;
	SceneRoot = CreateDefaultSubobject<USceneComponent>(TEXT("RootComponent"));
	SetRootComponent(SceneRoot);
	MainCamera = CreateDefaultSubobject<UCineCameraComponent>(TEXT("MainCamera"));
	// The view fills whatever part of the window the viewport client gives it, without black bars.
	MainCamera->SetConstraintAspectRatio(false);
}

void AHVBasePawn::BeginPlay()
{
	Super::BeginPlay();
}

void AHVBasePawn::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
}

void AHVBasePawn::PossessedBy(AController* NewController)
{
	Super::PossessedBy(NewController);
	if (UEnhancedInputLocalPlayerSubsystem* Input = InputSubsystemOf(NewController))
	{
		Input->AddMappingContext(GetPawnMappingContext(), PawnMappingPriority);
	}
}

void AHVBasePawn::UnPossessed()
{
	// The mapping goes first, because the base call clears the controller that leads to the
	// subsystem.
	if (UEnhancedInputLocalPlayerSubsystem* Input = InputSubsystemOf(GetController()))
	{
		Input->RemoveMappingContext(GetPawnMappingContext());
	}
	Super::UnPossessed();
}

// Asked once on possession and again on release, so an override has to return the same context
// both times, or the added one stays active.
UInputMappingContext* AHVBasePawn::GetPawnMappingContext() const
{
	return PawnMappingContext;
}

float AHVBasePawn::GetOrthoWidth() const
{
	return MainCamera ? MainCamera->OrthoWidth : 0.0f;
}
