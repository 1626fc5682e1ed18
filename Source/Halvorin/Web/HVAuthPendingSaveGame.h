#pragma once

#include "CoreMinimal.h"
#include "GameFramework/SaveGame.h"
#include "Misc/DateTime.h"
#include "HVAuthPendingSaveGame.generated.h"

/**
 * The browser sign-in waiting for its answer, kept in slot "AuthPending" so that the answer still finds it after
 * a restart. The verifier is a secret of the flow: the record is only ever written through the protected store.
 */
UCLASS()
class UHVAuthPendingSaveGame : public USaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY()
	FString CodeVerifier;

	UPROPERTY()
	FString State;

	/** UTC. */
	UPROPERTY()
	FDateTime IssuedAt;
};
