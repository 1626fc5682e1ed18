#pragma once

#include "CoreMinimal.h"
#include "ServerProjectData.generated.h"

/**
 * One project as the web service lists it: an entry of the project lists, the content of a project folder's
 * "metadata.json", the data behind a project tile and the target of a pending switch. The members keep the
 * service's lower camel case spelling, since JSON conversion matches them by name.
 */
USTRUCT(BlueprintType)
struct FServerProjectData
{
	GENERATED_BODY()

	/** -1 for a project the service does not know yet. */
	UPROPERTY(BlueprintReadWrite, Category = "Projects")
	int32 id = -1;

	UPROPERTY(BlueprintReadWrite, Category = "Projects")
	FString name;

	UPROPERTY(BlueprintReadWrite, Category = "Projects")
	FString description;

	/** The service's time stamp as it sent it; in the working copy the UTC time of the local save. */
	UPROPERTY(BlueprintReadWrite, Category = "Projects")
	FString updatedAt;

	/** Lists skip entries without an id or a name. */
	bool IsValidEntry() const { return id != -1 && !name.IsEmpty(); }
};
