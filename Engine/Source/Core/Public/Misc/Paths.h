#pragma once

#include "CoreMinimal.h"
#include "Containers/UnrealString.h"

#include <initializer_list>

/**
 * Path text and the application's folders. Separators are "/", and every folder this class returns is
 * absolute and ends with "/".
 *
 * ProjectDir, the folder holding Config/ and Content/, is found by FProjectDirSearch: "-projectdir=", else
 * HALVORIN_PROJECT_DIR, else the installed layout beside the executable, else the build's source folder for
 * a program in that build, else upward from the executable. When none holds a project it is the
 * executable's folder. The project folder is also the root: EngineDir is RootDir/Engine/.
 *
 * ProjectSavedDir, the root of the user's saved data, comes from SetProjectSavedDir, else "-saveddir=",
 * else $XDG_DATA_HOME/Halvorin/, else ~/.local/share/Halvorin/.
 */
class FPaths
{
public:
	static FString RootDir();
	static FString EngineDir();
	static FString LaunchDir();
	static FString ProjectDir();
	static FString ProjectContentDir();
	static FString ProjectConfigDir();
	static FString ProjectSavedDir();
	// Saved/Config/: the user's changed settings.
	static FString GeneratedConfigDir();
	static FString ProjectLogDir();
	static FString ProjectPersistentDownloadDir();
	// "-userdir=" or the project folder, as in the engine.
	static FString ProjectUserDir();
	static FString ProjectIntermediateDir();
	// Saved/Screenshots/Linux/, where high-resolution shots go.
	static FString ScreenShotDir();
	static FString EngineContentDir();
	static FString EngineConfigDir();

	/** Overrides the saved-data root for the rest of the run (tests); an empty path returns to the default. */
	static void SetProjectSavedDir(const FString& Directory);

	static bool FileExists(const FString& InPath);
	static bool DirectoryExists(const FString& InPath);

	/** Joins the parts with exactly one "/" between them; empty parts are skipped. */
	static FString Combine(std::initializer_list<FString> Parts);
	template <typename... PathTypes>
	static FString Combine(const PathTypes&... InPaths)
	{
		return Combine({FString(InPaths)...});
	}

	// After the last separator.
	static FString GetCleanFilename(const FString& InPath);
	// The name without its extension; with !bRemovePath the folders stay.
	static FString GetBaseFilename(const FString& InPath, bool bRemovePath = true);
	// Of the file name only, so dots in folder names do not count; "" when there is none.
	static FString GetExtension(const FString& InPath, bool bIncludeDot = false);
	// Up to the last separator, without it.
	static FString GetPath(const FString& InPath);
	// The last component, for a folder with or without its trailing "/".
	static FString GetPathLeaf(const FString& InPath);
	// Replaces an existing extension only.
	static FString ChangeExtension(const FString& InPath, const FString& InNewExtension);
	// Replaces or adds.
	static FString SetExtension(const FString& InPath, const FString& InNewExtension);
	static void Split(const FString& InPath, FString& PathPart, FString& FilenamePart, FString& ExtensionPart);

	static bool IsRelative(const FString& InPath);
	// "/", "C:", "C:/" and "C:\".
	static bool IsDrive(const FString& InPath);

	// Relative paths are taken from the executable's folder, as the engine does.
	static FString ConvertRelativePathToFull(const FString& InPath);
	static FString ConvertRelativePathToFull(const FString& BasePath, const FString& InPath);

	static void NormalizeFilename(FString& InPath);
	// As NormalizeFilename, and without a trailing "/" (except for a root).
	static void NormalizeDirectoryName(FString& InPath);
	/** Resolves "." and ".." components; false (the path unchanged) when ".." climbs above the start. */
	static bool CollapseRelativeDirectories(FString& InPath);
	static void RemoveDuplicateSlashes(FString& InPath);
	/** Rewrites InPath relative to the folder of InRelativeTo ("a/b/" or the folder of the file "a/b/c.txt"). */
	static bool MakePathRelativeTo(FString& InPath, const TCHAR* InRelativeTo);
	// Relative to the executable's folder when under the root, else full.
	static void MakeStandardFilename(FString& InPath);
	/** Replaces (or with 0 removes) characters that are not allowed in a file name. */
	static FString MakeValidFileName(const FString& InString, TCHAR InReplacementChar = 0);
	// Both resolved to full paths and compared, case-sensitively as Linux file systems are.
	static bool IsSamePath(const FString& PathA, const FString& PathB);
	// True also for the directory itself.
	static bool IsUnderDirectory(const FString& InPath, const FString& InDirectory);
	/** False, with the reason when asked, for characters that no supported file system allows in a path. */
	static bool ValidatePath(const FString& InPath, FString* OutReason = nullptr);
	// A name in Path that does not exist yet: Prefix, a random part, Extension.
	static FString CreateTempFilename(const TCHAR* Path, const TCHAR* Prefix = TEXT(""), const TCHAR* Extension = TEXT(".tmp"));
	static const FString& GetInvalidFileSystemChars();
};
