#pragma once

#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "ProtocolLinkSubsystem.generated.h"

/**
 * Links of the application's own scheme that reach the running instance. A link that needs a signed-in user or a
 * loaded map waits here until ResumePendingLink is called (after the profile arrives, after a project load).
 * Receiving and dispatching links are added to this class by the deep-link work; until then no link ever waits.
 */
UCLASS()
class UProtocolLinkSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	/** Dispatches the waiting link, when one waits. */
	void ResumePendingLink();

	bool HasPendingLink() const { return bHasPendingLink; }
	int32 GetResumeCountForTesting() const { return ResumeCount; }

private:
	bool bHasPendingLink = false;
	int32 ResumeCount = 0;
};
