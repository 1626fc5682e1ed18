#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Web/DeepLinkTypes.h"
#include "AuthActionHandler.generated.h"

class UProtocolLinkSubsystem;

/** The "auth" link: the browser sign-in's answer, carrying the code and state, or an error. */
UCLASS()
class UAuthActionHandler : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	TWeakObjectPtr<UProtocolLinkSubsystem> OwnerSubsystem;

	EDeepLinkActionResult HandleAction(const FParsedDeepLink& Link);
};
