#pragma once

#include "CoreMinimal.h"

/**
 * A copy of the project's Config/ in a temporary folder, with the project's Content/ linked beside it, so a
 * test can start the engine on changed defaults. Removed when it goes out of scope.
 */
class FTemporaryProject
{
public:
	/** Without bLinkContent the project has an empty Content/ folder. */
	explicit FTemporaryProject(bool bLinkContent = true);
	~FTemporaryProject();
	FTemporaryProject(const FTemporaryProject&) = delete;
	FTemporaryProject& operator=(const FTemporaryProject&) = delete;

	bool IsValid() const { return !Dir.IsEmpty(); }
	const FString& GetDir() const { return Dir; }
	/** Appends text to one of the copied config files (e.g. "DefaultGameUserSettings.ini"). */
	bool AppendToConfig(const FString& FileName, const FString& Text) const;

	/** The real project folder (the one holding Config/ and Content/). */
	static FString GetProjectDir();

private:
	FString Dir;
};
