/*
 * Shows native open and save dialogs and passes on only answers that hold up against the file
 * system. A request goes to the current service, which is the test replacement if one is set and
 * otherwise a zenity-backed one. The service's answer lands in a local first, then must pass the
 * matching acceptance check before it is moved to the caller. Cancelling, having no dialog and a
 * rejected path all return false with the output emptied; the log tells the last two apart from a
 * cancel.
 */
#include "HAL/DesktopFileDialogs.h"
#include "Containers/StringConv.h"
#include "HAL/ZenityFileDialogs.h"
#include "Logging/LogMacros.h"

#include <sys/stat.h>

DEFINE_LOG_CATEGORY_STATIC(LogFileDialogs, Log, All);

namespace
{
// Looks for a desktop dialog on each call, so one installed while the application runs is used.
class FDesktopDialogService : public IFileDialogService
{
public:
	EFileDialogResult OpenFile(const FOpenFileDialogRequest& Request, FFileDialogSelection& OutSelection) override
	{
		const FString Zenity = FZenityFileDialogs::FindZenity();
		if (Zenity.IsEmpty())
		{
			OutSelection = FFileDialogSelection();
			return EFileDialogResult::Unavailable;
		}
		return FZenityFileDialogs(Zenity).OpenFile(Request, OutSelection);
	}

	EFileDialogResult SaveFile(const FSaveFileDialogRequest& Request, FString& OutPath) override
	{
		const FString Zenity = FZenityFileDialogs::FindZenity();
		if (Zenity.IsEmpty())
		{
			OutPath.Reset();
			return EFileDialogResult::Unavailable;
		}
		return FZenityFileDialogs(Zenity).SaveFile(Request, OutPath);
	}
};

TSharedPtr<IFileDialogService>& TestService()
{
	// Function-local, so it is built on first use and shared by the setter and GetService; a null
	// pointer selects the desktop service.
	static TSharedPtr<IFileDialogService> Service;
	return Service;
}

bool HasControlCharacter(const FString& Path)
{
	for (int32 Index = 0; Index < Path.Len(); ++Index)
	{
		// A space (0x20) passes, while a tab or line break rejects the whole path.
		if (Path[Index] < 0x20 || Path[Index] == 0x7F)
		{
			return true;
		}
	}
	return false;
}

bool IsPlausibleAbsolutePath(const FString& Path)
{
	return Path.StartsWith(TEXT("/")) && !HasControlCharacter(Path);
}

bool Stat(const FString& Path, struct stat& OutInfo)
{
	// stat follows symbolic links, so callers judge the link's target; OutInfo is meaningful only
	// when this returns true.
	return stat(FStringToUTF8(Path).c_str(), &OutInfo) == 0;
}

void ReportUnavailable(EFileDialogResult Result)
{
	if (Result == EFileDialogResult::Unavailable)
	{
		UE_LOG(LogFileDialogs, Warning, TEXT("No file dialog is available (install zenity); the dialog counts as cancelled"));
	}
}
} // namespace

IFileDialogService& FDesktopFileDialogs::GetService()
{
	static FDesktopDialogService DesktopService;
	return TestService().IsValid() ? *TestService() : static_cast<IFileDialogService&>(DesktopService);
}

void FDesktopFileDialogs::SetServiceForTesting(TSharedPtr<IFileDialogService> Service)
{
	TestService() = MoveTemp(Service);
}

bool FDesktopFileDialogs::IsAcceptableOpenSelection(const FFileDialogSelection& Selection, bool bAllowMultipleSelection)
{
	const TArray<FString> Paths = Selection.ToPaths();
	// An empty selection fails in both modes; two paths fail only when a single file was asked
	// for.
	if (Paths.Num() == 0 || (!bAllowMultipleSelection && Paths.Num() != 1))
	{
		return false;
	}
	for (const FString& Path : Paths)
	{
		struct stat Info;
		if (!IsPlausibleAbsolutePath(Path) || !Stat(Path, Info) || !S_ISREG(Info.st_mode))
		{
			return false;
		}
	}
	return true;
}

bool FDesktopFileDialogs::IsAcceptableSavePath(const FString& Path)
{
	if (!IsPlausibleAbsolutePath(Path) || Path.EndsWith(TEXT("/")))
	{
		return false;
	}
	int32 Slash = INDEX_NONE;
	Path.FindLastChar(TEXT('/'), Slash);
	// For "/home/a.txt" the folder is "/home"; for "/a.txt" the slash is at 0 and Left(0) would
	// give an empty path, hence the explicit root.
	const FString Folder = Slash == 0 ? FString(TEXT("/")) : Path.Left(Slash);
	struct stat Info;
	if (!Stat(Folder, Info) || !S_ISDIR(Info.st_mode))
	{
		return false;
	}
	// A path that cannot be stat'ed counts as a new file, and an existing file may be chosen for
	// overwriting; only a directory is refused.
	return !Stat(Path, Info) || !S_ISDIR(Info.st_mode);
}

bool FDesktopFileDialogs::OpenFile(const FOpenFileDialogRequest& Request, FFileDialogSelection& OutSelection)
{
	FFileDialogSelection Selection;
	const EFileDialogResult Result = GetService().OpenFile(Request, Selection);
	OutSelection = FFileDialogSelection();
	ReportUnavailable(Result);
	if (Result != EFileDialogResult::Accepted)
	{
		return false;
	}
	if (!IsAcceptableOpenSelection(Selection, Request.bAllowMultipleSelection))
	{
		UE_LOG(LogFileDialogs, Warning, TEXT("The file dialog returned a path that is not an existing file; ignored"));
		return false;
	}
	OutSelection = MoveTemp(Selection);
	return true;
}

bool FDesktopFileDialogs::SaveFile(const FSaveFileDialogRequest& Request, FString& OutPath)
{
	FString Path;
	const EFileDialogResult Result = GetService().SaveFile(Request, Path);
	// Cleared before any return, so a failed call never leaves the caller's earlier path in place.
	OutPath.Reset();
	ReportUnavailable(Result);
	if (Result != EFileDialogResult::Accepted)
	{
		return false;
	}
	if (!IsAcceptableSavePath(Path))
	{
		UE_LOG(LogFileDialogs, Warning, TEXT("The save dialog returned a path outside an existing folder; ignored"));
		return false;
	}
	OutPath = MoveTemp(Path);
	return true;
}
