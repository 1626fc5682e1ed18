#pragma once

#include "CoreMinimal.h"
#include "HAL/FileDialogService.h"
#include "Templates/Function.h"

/**
 * The desktop's file dialog through the zenity program, started with an argument vector (never a shell).
 * Zenity prints the chosen paths one per line; exit status 0 is a choice, 1 a cancel.
 */
class FZenityFileDialogs : public IFileDialogService
{
public:
	// Runs Argv (Argv[0] is the program) and returns its exit status (-1 when it could not start), with what it
	// printed on standard output in OutOutput.
	using FRunner = TFunction<int32(const TArray<FString>& Argv, FString& OutOutput)>;

	// ZenityPath is the program to run; Runner replaces starting it (tests).
	explicit FZenityFileDialogs(const FString& ZenityPath, FRunner Runner = nullptr);

	// The zenity program on the PATH, or empty.
	static FString FindZenity();

	EFileDialogResult OpenFile(const FOpenFileDialogRequest& Request, FFileDialogSelection& OutSelection) override;
	EFileDialogResult SaveFile(const FSaveFileDialogRequest& Request, FString& OutPath) override;

	// The argument vectors the two calls start.
	TArray<FString> MakeOpenArguments(const FOpenFileDialogRequest& Request) const;
	TArray<FString> MakeSaveArguments(const FSaveFileDialogRequest& Request) const;

private:
	int32 Run(const TArray<FString>& Argv, FString& OutOutput) const;

	FString ZenityPath;
	FRunner Runner;
};
