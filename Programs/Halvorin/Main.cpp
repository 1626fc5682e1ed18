// The application's entry: command line, saved folder and log. The engine loop starts here once it exists.

#include "CoreMinimal.h"
#include "CoreGlobals.h"
#include "HAL/FileManager.h"
#include "Logging/LogCategory.h"
#include "Misc/CommandLine.h"
#include "Misc/OutputDeviceFile.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"

#include <cstdio>

DEFINE_LOG_CATEGORY_STATIC(LogHalvorin, Log, All);

namespace
{
	const char* const UsageText =
		"Usage: Halvorin [options]\n"
		"  -saveddir=PATH    folder for settings, logs, save games and downloads\n"
		"                    (default: $XDG_DATA_HOME/Halvorin, else ~/.local/share/Halvorin)\n"
		"  -projectdir=PATH  folder holding Config/ and Content/ (default: found beside the executable)\n"
		"  -LogCmds=\"...\"    log verbosity per category, e.g. \"LogHalvorin Verbose\"\n"
		"  -help             this text\n";
}

int main(int ArgC, char** ArgV)
{
	SetGameThreadToCurrent();
	if (!FCommandLine::SetFromArguments(ArgC, ArgV))
	{
		std::fprintf(stderr, "Halvorin: the command line could not be read\n");
		return 2;
	}
	const TCHAR* CommandLine = FCommandLine::Get();
	if (FParse::Param(CommandLine, TEXT("help")) || FParse::Param(CommandLine, TEXT("-help")))
	{
		std::fputs(UsageText, stdout);
		return 0;
	}
	ApplyLogCommandsFromCommandLine(CommandLine);

	const FString SavedDir = FPaths::ProjectSavedDir();
	const FString LogDir = FPaths::ProjectLogDir();
	if (!IFileManager::Get().MakeDirectory(*LogDir, true))
	{
		UE_LOG(LogHalvorin, Error, TEXT("The saved folder %s could not be created"), *SavedDir);
		return 1;
	}

	FOutputDeviceFile LogFile(*FPaths::Combine(LogDir, TEXT("Halvorin.log")));
	GLog->AddOutputDevice(&LogFile);

	UE_LOG(LogHalvorin, Display, TEXT("Halvorin starting; saved folder %s, project folder %s"), *SavedDir, *FPaths::ProjectDir());
	UE_LOG(LogHalvorin, Display, TEXT("Halvorin shutting down"));

	GLog->Flush();
	GLog->RemoveOutputDevice(&LogFile);
	return 0;
}
