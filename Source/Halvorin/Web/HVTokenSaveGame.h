#pragma once

#include "CoreMinimal.h"
#include "GameFramework/SaveGame.h"
#include "Misc/DateTime.h"
#include "HVTokenSaveGame.generated.h"

/** The sign-in tokens, kept in slot "TokenData"; only ever written to disk through the protected store. */
UCLASS()
class UHVTokenSaveGame : public USaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY()
	FString AccessToken;

	UPROPERTY()
	FString RefreshToken;

	/** UTC. */
	UPROPERTY()
	FDateTime TokenExpiryTime;
};
