#pragma once

#include "CoreMinimal.h"
#include "Web/OpenProjectActionHandler.h"
#include "DeepLinkTestTypes.generated.h"

/** The "open" handler with the project load and the opening under the test's control. */
UCLASS()
class UTestOpenProjectActionHandler : public UOpenProjectActionHandler
{
	GENERATED_BODY()

public:
	bool bLoading = false;
	TArray<TPair<int32, bool>> Opened;

protected:
	virtual bool IsProjectLoading(UHVProjectSubsystem* Projects) const override { return bLoading; }
	virtual bool OpenProject(UHVProjectSubsystem* Projects, int32 ProjectId, bool bPurchased) override
	{
		Opened.Emplace(ProjectId, bPurchased);
		return true;
	}
};
