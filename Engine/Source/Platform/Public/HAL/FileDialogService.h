#pragma once

#include "CoreMinimal.h"

// One choice of the dialog's file-type list, e.g. { "Image Files", "*.png;*.jpg;*.jpeg" }.
struct FFileDialogFilter
{
	FString Description;
	// Patterns separated by ";".
	FString Patterns;
};

struct FOpenFileDialogRequest
{
	// Empty: the desktop's own title.
	FString Title;
	TArray<FFileDialogFilter> Filters;
	// The filter shown first, counted from 0.
	int32 FilterIndex = 0;
	// Empty: the desktop decides.
	FString DefaultFolder;
	bool bAllowMultipleSelection = false;
};

struct FSaveFileDialogRequest
{
	FString Title;
	// A bare name starts in the user's documents folder; an absolute path names the folder too.
	FString DefaultFileName;
	// Without the dot; added to a chosen name that has no extension.
	FString DefaultExtension;
	TArray<FFileDialogFilter> Filters;
	int32 FilterIndex = 0;
	bool bOverwritePrompt = true;
};

enum class EFileDialogResult : uint8
{
	Accepted,
	Cancelled,
	// No desktop dialog could be shown (no zenity, no portal); callers treat it as a cancel.
	Unavailable,
};

/**
 * What the open dialog returns, in the classic form the callers parse: every entry ends with a zero and the
 * list with one more. One file is its full path alone; several files are their common folder followed by each
 * file's name relative to it.
 */
struct FFileDialogSelection
{
	TArray<TCHAR> Buffer;

	// Builds the classic form from absolute paths; names keep their order.
	static FFileDialogSelection FromPaths(const TArray<FString>& Paths);

	// The entries before the first empty one. A buffer without its final zeros ends at its last character.
	TArray<FString> GetEntries() const;

	// One entry: the path itself; more: the first is the folder and each later one a file in it, joined with "/".
	TArray<FString> ToPaths() const;

	bool IsEmpty() const { return GetEntries().Num() == 0; }
};

/** A way of asking the user for files: the desktop's dialog, or a scripted fake in tests. Game thread only. */
class IFileDialogService
{
public:
	virtual ~IFileDialogService() = default;

	virtual EFileDialogResult OpenFile(const FOpenFileDialogRequest& Request, FFileDialogSelection& OutSelection) = 0;

	virtual EFileDialogResult SaveFile(const FSaveFileDialogRequest& Request, FString& OutPath) = 0;
};
