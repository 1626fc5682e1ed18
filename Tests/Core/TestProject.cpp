/*
 * Builds and removes the temporary project folders on which tests start the engine. The
 * constructor copies Config/, then links or creates Content/, and publishes the path last.
 */
#include "TestProject.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <string>

FString FTemporaryProject::GetProjectDir()
{
	// The harness makes the engine find the project upward from the test program.
	FString ProjectDir = FPaths::ProjectDir();
	FPaths::NormalizeDirectoryName(ProjectDir);
	return ProjectDir;
}

FTemporaryProject::FTemporaryProject(bool bLinkContent)
{
	// mkdtemp replaces the X's in place, so afterwards Pattern holds the real path.
	std::string Pattern = "/tmp/halvorin-core-project-XXXXXX";
	if (!mkdtemp(Pattern.data()))
	{
		return;
	}
	const std::filesystem::path Root(Pattern);
	const std::filesystem::path Source(FStringToUTF8(GetProjectDir()));
	// The error-code overloads keep the constructor from throwing; a failed step falls through to
	// the clean-up below.
	std::error_code Error;
	std::filesystem::copy(Source / "Config", Root / "Config", std::filesystem::copy_options::recursive, Error);
	if (!Error && bLinkContent)
	{
		std::filesystem::create_directory_symlink(Source / "Content", Root / "Content", Error);
	}
	else if (!Error)
	{
		std::filesystem::create_directory(Root / "Content", Error);
	}
	if (Error)
	{
		std::filesystem::remove_all(Root, Error);
		return;
	}
	// Set only after everything worked: an empty Dir is what makes IsValid() false and the
	// destructor leave the disk alone.
	Dir = UTF8ToFString(Pattern.c_str());
}

FTemporaryProject::~FTemporaryProject()
{
	if (!Dir.IsEmpty())
	{
		std::error_code Error;
		// remove_all removes the link to Content/, not what it points to.
		std::filesystem::remove_all(std::filesystem::path(FStringToUTF8(Dir)), Error);
	}
}

bool FTemporaryProject::AppendToConfig(const FString& FileName, const FString& Text) const
{
	const FString Path = FPaths::Combine(Dir, TEXT("Config"), FileName);
	FString Existing;
	// The result is ignored: if the file cannot be read, the text is written to a new one.
	FFileHelper::LoadFileToString(Existing, *Path);
	return FFileHelper::SaveStringToFile(Existing + TEXT("\n") + Text + TEXT("\n"), *Path);
}
