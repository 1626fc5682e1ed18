#pragma once

#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "HVProjectSubsystem.generated.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnProjectNameChanged, const FString&, NewProjectName);

/**
 * The current project of the process: its name, id and description. Sign-out resets it and the autosave of the
 * editing map saves through it. Saving, loading and listing projects are added to this class by the project work.
 */
UCLASS()
class UHVProjectSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	/** Fired whenever the name shown for the current project may have changed. */
	UPROPERTY(BlueprintAssignable)
	FOnProjectNameChanged OnProjectNameChanged;

	/** Empty while the project has no name. */
	UPROPERTY(BlueprintReadOnly)
	FString CurrentLevelName;

	/** The project's id on the web service; -1 while it has never been saved there. */
	UPROPERTY(BlueprintReadOnly)
	int32 CurrentLevelId = -1;

	UPROPERTY(BlueprintReadOnly)
	FString CurrentProjectDescription;

	/** The current project was opened from the purchased list. */
	UPROPERTY(BlueprintReadOnly)
	bool bIsPurchasedProject = false;

	/** Forgets the current project (name empty, id -1) and tells the name's listeners. */
	void ResetCurrentProject();

	/**
	 * Writes the open design to the local working copy. The level serialisation is not built yet, so this only
	 * counts the calls; the autosave timer and the end of play already go through it.
	 */
	UFUNCTION(BlueprintCallable, Category = "Projects")
	void SaveProjectLocally();

	int32 GetLocalSaveCountForTesting() const { return LocalSaveCount; }

private:
	int32 LocalSaveCount = 0;
};
