/*
 * Links a controller to at most one pawn: any old pair is released first, then the hooks set or
 * clear the pointer here and tell the pawn.
 */
#include "GameFramework/Controller.h"

#include "GameFramework/Pawn.h"

void AController::Possess(APawn* InPawn)
{
	if (InPawn == Pawn)
	{
		return;
	}
	if (Pawn)
	{
		UnPossess();
	}
	if (InPawn && !InPawn->IsActorBeingDestroyed())
	{
		if (AController* OldController = InPawn->GetController())
		{
			OldController->UnPossess();
		}
		OnPossess(InPawn);
	}
}

void AController::UnPossess()
{
	if (Pawn)
	{
		OnUnPossess();
	}
}

void AController::OnPossess(APawn* InPawn)
{
	Pawn = InPawn;
	InPawn->PossessedBy(this);
	SetControlRotation(InPawn->GetActorRotation());
}

void AController::OnUnPossess()
{
	APawn* OldPawn = Pawn;
	// Cleared before the pawn is told, so a nested UnPossess finds no pawn and stops.
	Pawn = nullptr;
	if (OldPawn)
	{
		OldPawn->UnPossessed();
	}
}

void AController::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	Super::EndPlay(EndPlayReason);
}
