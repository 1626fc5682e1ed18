#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "WebTestTypes.generated.h"

/** Stands in for the sign-in screen: counts the two-factor requests and keeps version-check answers. */
UCLASS()
class UWebTestListener : public UObject
{
	GENERATED_BODY()

public:
	int32 TwoFactorRequests = 0;

	UFUNCTION()
	void HandleTwoFactorRequired() { ++TwoFactorRequests; }
};
