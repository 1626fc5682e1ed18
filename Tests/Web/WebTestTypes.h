/*
 * Receives events on a UObject, because dynamic delegates bind to UFUNCTION members, and keeps
 * counts that tests compare or wait on.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/Texture2D.h"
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

	int32 LogoEvents = 0;
	int32 BannerEvents = 0;
	int32 LoginImageEvents = 0;
	/* A property, so that the garbage collector keeps the texture while the listener lives. */
	UPROPERTY()
	TObjectPtr<UTexture2D> LastBanner;

	UFUNCTION()
	void HandleLogo(UTexture2D* Texture) { ++LogoEvents; }

	UFUNCTION()
	void HandleBanner(UTexture2D* Texture)
	{
		++BannerEvents;
		LastBanner = Texture;
	}

	UFUNCTION()
	void HandleLoginImage(UTexture2D* Texture) { ++LoginImageEvents; }
};
