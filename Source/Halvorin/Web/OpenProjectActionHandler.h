#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Web/DeepLinkTypes.h"
#include "OpenProjectActionHandler.generated.h"

class UHVProjectSubsystem;
class UProtocolLinkSubsystem;

/** The "open" link: opens a web project of the signed-in user, once a map that can open one is up. */
UCLASS()
class UOpenProjectActionHandler : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	TWeakObjectPtr<UProtocolLinkSubsystem> OwnerSubsystem;

	EDeepLinkActionResult HandleAction(const FParsedDeepLink& Link);

	/** "true", "1" or "yes", trimmed and in any case. */
	static bool IsPurchasedValue(const FString& Value);

protected:
	/** Whether a project is being loaded now; such a link waits until the load ends. */
	virtual bool IsProjectLoading(UHVProjectSubsystem* Projects) const;

	/**
	 * Opens the project through the project subsystem, which asks before unsaved work is dropped; false when it
	 * could not start, and the link keeps waiting.
	 */
	virtual bool OpenProject(UHVProjectSubsystem* Projects, int32 ProjectId, bool bPurchased);
};
