#pragma once

#include "CoreMinimal.h"
#include "GameFramework/SaveGame.h"
#include "HVUserSaveGame.generated.h"

/** The cached profile of the signed-in user, slot "UserData"; personal data but no credentials. */
UCLASS()
class UHVUserSaveGame : public USaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY()
	FString UserName;

	UPROPERTY()
	FString UserEmail;

	UPROPERTY()
	int32 UserId = -1;

	/** Address of the organisation logo. */
	UPROPERTY()
	FString OrganizationThumbnailUrl;

	UPROPERTY()
	FString OrganizationName;

	UPROPERTY()
	FString OrganizationSlug;

	UPROPERTY()
	FString BannerUrl;

	UPROPERTY()
	FString PrimaryColor;

	UPROPERTY()
	FString LoginImageUrl;
};
