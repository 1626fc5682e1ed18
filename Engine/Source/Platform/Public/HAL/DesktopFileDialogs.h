#pragma once

#include "CoreMinimal.h"
#include "HAL/FileDialogService.h"
#include "Templates/SharedPointer.h"

/**
 * The application's file dialogs. Both calls block the game thread until the user answers, as the modal
 * dialogs they stand in for do. Whatever the service answers is checked before the caller sees it: open gives
 * only absolute paths of existing regular files, save an absolute path in an existing folder that is not a
 * folder itself. A refused answer, a cancel and a missing dialog all come back as false with nothing filled.
 */
class FDesktopFileDialogs
{
public:
	static bool OpenFile(const FOpenFileDialogRequest& Request, FFileDialogSelection& OutSelection);

	static bool SaveFile(const FSaveFileDialogRequest& Request, FString& OutPath);

	// The service in use: the one tests installed, else the desktop's (zenity when it is on the PATH).
	static IFileDialogService& GetService();

	// An empty pointer restores the desktop's service.
	static void SetServiceForTesting(TSharedPtr<IFileDialogService> Service);

	// The checks OpenFile and SaveFile apply, exposed for their tests.
	static bool IsAcceptableOpenSelection(const FFileDialogSelection& Selection, bool bAllowMultipleSelection);
	static bool IsAcceptableSavePath(const FString& Path);
};
