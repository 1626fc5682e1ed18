#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

/** Which rule gave the project folder. */
enum class EProjectDirSource : uint8
{
	None,
	CommandLine,
	Environment,
	Installed,
	SourceTree,
	Executable,
};

/**
 * Finds the folder holding Config/ and Content/. The rules, first match wins:
 * "-projectdir=" on the command line; the environment variable HALVORIN_PROJECT_DIR; the installed layout,
 * the data folder at a fixed place relative to the executable's folder (<prefix>/share/halvorin/ for
 * <prefix>/bin/); the source folder the build was configured from, only for a program inside that build's
 * folder; the first folder upward from the executable. A folder named on the command line or in the
 * environment is taken as given (relative to the working directory); the others count only when they hold
 * both Config/ and Content/. The working directory never matters otherwise, so a program finds the same
 * project wherever it is started from.
 */
struct FProjectDirSearch
{
	/** Everything the rules look at, so that a search can be run on made-up layouts. */
	struct FInputs
	{
		FString CommandLineValue;
		FString EnvironmentValue;
		FString ExecutableDir;
		// The installed data folder relative to the executable's folder, e.g. "../share/halvorin".
		FString InstalledDataFromExecutable;
		FString ConfiguredSourceDir;
		FString ConfiguredBuildDir;
	};

	/** This process's command line, environment, executable and build. */
	static FInputs GetCurrentInputs();
	static FProjectDirSearch Run();
	static FProjectDirSearch Run(const FInputs& Inputs);

	static bool HoldsProject(const FString& Directory);

	bool IsFound() const { return Source != EProjectDirSource::None; }
	/** Says which rule gave the folder, for the start-up log ("the installed layout"). */
	FString DescribeSource() const;
	/** Every place that was looked at, in order, for the error when none held a project. */
	FString DescribeTried() const;

	/** Absolute with "/" at the end; empty when nothing was found. */
	FString Directory;
	EProjectDirSource Source = EProjectDirSource::None;
	/** False only for a folder given explicitly that lacks Config/ or Content/. */
	bool bHoldsProject = false;
	TArray<FString> Tried;
};
