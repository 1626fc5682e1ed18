// The application's entry: command line, saved folder and log, then the engine loop until the game quits.

#include "CoreMinimal.h"
#include "CoreGlobals.h"
#include "Core/TarvonelApiSettings.h"
#include "EngineLoop.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "HAL/FileManager.h"
#include "Logging/LogCategory.h"
#include "Misc/CommandLine.h"
#include "Misc/OutputDeviceFile.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Misc/ProjectDirSearch.h"
#include "Blueprint/ViewportLayers.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "GameWindow.h"
#include "HAL/MainWindowActivation.h"
#include "ViewportFrameRenderer.h"

#include <cstdio>

DEFINE_LOG_CATEGORY_STATIC(LogHalvorin, Log, All);

namespace
{
// Kept in step with the parsing by hand: the window size named here, for instance, repeats the
// default in RunEngine.
const char* const UsageText =
	"Usage: Halvorin [options]\n"
	"  -saveddir=PATH    folder for settings, logs, save games and downloads\n"
	"                    (default: $XDG_DATA_HOME/Halvorin, else ~/.local/share/Halvorin)\n"
	"  -projectdir=PATH  folder holding Config/ and Content/ (default: HALVORIN_PROJECT_DIR, else the\n"
	"                    installed share/halvorin/, else the build's source folder, else upward from\n"
	"                    the executable)\n"
	"  -serviceroot=URL  the web service to talk to (also HALVORIN_SERVICE_ROOT; default: the built-in one)\n"
	"  -LogCmds=\"...\"    log verbosity per category, e.g. \"LogHalvorin Verbose\"\n"
	"  -ExitAfter=SECONDS end a scripted run after that much game time\n"
	"  -ExecCmds=\"A, B\" console commands to run once the first frame is up\n"
	"  -headless         run without a window (the default when there is no display)\n"
	"  -ResX=W -ResY=H   the window's first size (default 1280 x 720)\n"
	"  -softwarerenderer draw the 3D view on the CPU instead of OpenGL (also HALVORIN_SOFTWARE_RENDERER=1)\n"
	"  MAP               the map to open instead of the default (EntryMap)\n"
	"  -help             this text\n";
}

namespace
{
// Without a display the loop runs at a fixed rate, paced to real time.
constexpr float HeadlessFrameSeconds = 1.0f / 60.0f;

/** The first argument that is not an option names the map. */
FString MapFromCommandLine(const TCHAR* CommandLine)
{
	const TCHAR* Stream = CommandLine;
	FString Argument;
	while (FParse::Token(Stream, Argument, false))
	{
		// NAME=VALUE arguments without a dash are passed over too, so "-headless ResX=800 Lobby"
		// yields Lobby. An empty result means that no map was named.
		if (!Argument.StartsWith(TEXT("-")) && !Argument.Contains(TEXT("=")))
		{
			return Argument.TrimQuotes();
		}
	}
	return FString();
}

// Returns the process's exit code: 0 after a normal run, 1 when the engine does not start, 2 for
// an unreadable -ExitAfter. The interface is created before the engine and the window, and is shut
// down after both.
int32 RunEngine(const TCHAR* CommandLine)
{
	// A negative value means no limit. With -ExitAfter=0 the loop ends before its first tick.
	double ExitAfter = -1.0;
	FString ExitAfterText;
	if (FParse::Value(CommandLine, TEXT("ExitAfter="), ExitAfterText) && !LexTryParseString(ExitAfter, *ExitAfterText))
	{
		UE_LOG(LogHalvorin, Error, TEXT("-ExitAfter= needs a number of seconds, not \"%s\""), *ExitAfterText);
		return 2;
	}

	const bool bHeadless = FParse::Param(CommandLine, TEXT("headless"));
	// Before the engine starts its threads (the web requests of the first map, the hand-over listener).
	const bool bHasDisplay = !bHeadless && FGameWindow::StartVideo();
	// Has to exist before the window, which sets the interface's work area on creation and drops
	// its events while there is no interface.
	FSlateApplication::Create();
	FViewportFrameRenderer::RegisterEngineHooks();
	FEngineLoop Loop;
	if (!Loop.Init(MapFromCommandLine(CommandLine)))
	{
		UE_LOG(LogHalvorin, Error, TEXT("The engine could not start"));
		FSlateApplication::Shutdown();
		return 1;
	}
	FIntPoint WindowSize(1280, 720);
	// A missing option leaves its default, and the clamp below then bounds both: -ResX=100 alone
	// gives 320 x 720.
	FParse::Value(CommandLine, TEXT("ResX="), WindowSize.X);
	FParse::Value(CommandLine, TEXT("ResY="), WindowSize.Y);
	WindowSize = FIntPoint(FMath::Clamp(WindowSize.X, 320, 7680), FMath::Clamp(WindowSize.Y, 180, 4320));
	// Created after Init so that the window's real size can reach the engine's viewport. A null
	// result, whether from a missing display or a failed creation, makes the rest of the run
	// headless.
	TUniquePtr<FGameWindow> Window = !bHasDisplay ? nullptr : FGameWindow::Create(WindowSize, "Halvorin", !FViewportFrameRenderer::IsSoftwareRendererForced());
	if (!Window && !bHeadless)
	{
		UE_LOG(LogHalvorin, Display, TEXT("No display to open a window on: running headless"));
	}
	// The drawing test looks at the current context, so MakeCurrent has to come first. If either
	// fails, the window gives up OpenGL and HasOpenGL answers false from then on.
	if (Window && Window->HasOpenGL() && !(Window->MakeCurrent() && FViewportFrameRenderer::CanDrawInCurrentContext()))
	{
		Window->UsePixelFrames();
	}
	if (Window)
	{
		// The handler refers to the local Window, so it has to be cleared before Window goes.
		FMainWindowActivation::SetRaiseHandler([&Window]() { Window->Raise(); });
	}
	// Console commands for a scripted run, once the first frame has made the interface's windows.
	FString ExecCmds;
	// The last argument keeps the value from ending at the first comma, since commas separate the
	// commands.
	FParse::Value(CommandLine, TEXT("ExecCmds="), ExecCmds, false);
	bool bExecCmdsPending = !ExecCmds.IsEmpty();
	double GameTime = 0.0;
	double LastFrame = FPlatformTime::Seconds();
	double NextFrame = LastFrame;
	TArray<FColor> Frame;
	while (!IsEngineExitRequested())
	{
		// Measured in summed tick time, not on the clock: a headless -ExitAfter=2 ends after about
		// 120 ticks however long they took.
		if (ExitAfter >= 0.0 && GameTime >= ExitAfter)
		{
			RequestEngineExit(TEXT("-ExitAfter reached"));
			break;
		}
		// Events come before the tick, so input takes effect in the same frame.
		if (Window && !Window->PumpEvents())
		{
			RequestEngineExit(TEXT("the window was closed"));
			break;
		}
		// A window runs at the pace of real frames (a stall counts as a tenth of a second); headless at a fixed rate.
		const double Now = FPlatformTime::Seconds();
		// A two-second stall advances the game by 0.1 s, and the rest is dropped, because
		// LastFrame moves on to the real time. A very quick frame still counts as 1/240 s.
		const float DeltaSeconds = Window ? (float)FMath::Clamp(Now - LastFrame, 1.0 / 240.0, 0.1) : HeadlessFrameSeconds;
		LastFrame = Now;
		Loop.Tick(DeltaSeconds);
		FSlateApplication::Get().Tick();
		GameTime += DeltaSeconds;
		if (bExecCmdsPending)
		{
			// Cleared first, so the commands run in one frame only.
			bExecCmdsPending = false;
			TArray<FString> Commands;
			// Empty pieces are dropped and the others trimmed later: "A,, B" runs A and then B.
			ExecCmds.TrimQuotes().ParseIntoArray(Commands, TEXT(","), true);
			for (const FString& Command : Commands)
			{
				UE_LOG(LogHalvorin, Display, TEXT("Running \"%s\""), *Command.TrimStartAndEnd());
				if (GEngine)
				{
					GEngine->Exec(GEngine->GameViewport ? GEngine->GameViewport->GetWorld() : nullptr, *Command.TrimStartAndEnd());
				}
			}
		}
		if (Window)
		{
			Window->SyncSecondaryWindows();
			const FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
			// Any link of this chain may be missing; the null is then passed along, and the frame
			// is still requested, with null Elements.
			const TSharedPtr<SWindow> Interface = Layers ? Layers->GetWindow() : nullptr;
			const FSlateWindowElementList* Elements = Interface ? FSlateApplication::Get().GetDrawElements(Interface.ToSharedRef()) : nullptr;
			const UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport.Get() : nullptr;
			if (Window->HasOpenGL())
			{
				// Captures may have drawn in the headless context during the tick.
				if (Window->MakeCurrent() && FViewportFrameRenderer::DrawFrameInCurrentContext(Viewport, Window->GetSize(), Elements, Window->GetFrameCopyTarget(Window->GetSize())))
				{
					// Swapped only after a successful draw, so a failed frame leaves the window's
					// last image alone.
					Window->SwapBuffers();
				}
			}
			else if (FViewportFrameRenderer::RenderFrame(Viewport, Window->GetSize(), Elements, Frame))
			{
				Window->Present(Frame, Window->GetSize());
			}
			// The fixed-rate wait below is for headless runs; with a window, DeltaSeconds already
			// follows the clock.
			continue;
		}
		// Advances by the fixed step rather than from the current time, so that small oversleeps
		// do not add up.
		NextFrame += HeadlessFrameSeconds;
		const double Wait = NextFrame - FPlatformTime::Seconds();
		if (Wait > 0.0)
		{
			FPlatformProcess::Sleep((float)Wait);
		}
		else
		{
			// A late tick restarts the schedule from now. Otherwise a long stall would be followed
			// by a burst of ticks without any sleep.
			NextFrame = FPlatformTime::Seconds();
		}
	}
	// The order matters: first the handler that refers to Window, then the window, whose
	// destructor still uses the interface's handlers and the renderer, then the engine, and last
	// the interface.
	FMainWindowActivation::SetRaiseHandler(nullptr);
	Window.Reset();
	Loop.Exit();
	FSlateApplication::Shutdown();
	return 0;
}
} // namespace

// Prepares what the engine relies on, in order: command line, log verbosity, saved folder, log
// file, project folder. A failure at any of these steps returns a nonzero code before RunEngine is
// reached.
int main(int ArgC, char** ArgV)
{
	SetGameThreadToCurrent();
	if (!FCommandLine::SetFromArguments(ArgC, ArgV))
	{
		std::fprintf(stderr, "Halvorin: the command line could not be read\n");
		return 2;
	}
	const TCHAR* CommandLine = FCommandLine::Get();
	// The second test matches --help. Answering here, ahead of the folder setup, means that asking
	// for help creates no folder or log file.
	if (FParse::Param(CommandLine, TEXT("help")) || FParse::Param(CommandLine, TEXT("-help")))
	{
		std::fputs(UsageText, stdout);
		return 0;
	}
	// Applied before the first log line so that the chosen verbosity covers the whole start.
	ApplyLogCommandsFromCommandLine(CommandLine);

	const FString SavedDir = FPaths::ProjectSavedDir();
	const FString LogDir = FPaths::ProjectLogDir();
	if (!IFileManager::Get().MakeDirectory(*LogDir, true))
	{
		UE_LOG(LogHalvorin, Error, TEXT("The saved folder %s could not be created"), *SavedDir);
		return 1;
	}

	// Lives on this function's stack while GLog holds a pointer to it, so each return after this
	// point has to remove it from GLog first.
	FOutputDeviceFile LogFile(*FPaths::Combine(LogDir, TEXT("Halvorin.log")));
	GLog->AddOutputDevice(&LogFile);

	// Running on the engine's defaults without the shipped configuration and maps only hides the mistake.
	const FProjectDirSearch Project = FProjectDirSearch::Run();
	FString ProjectError;
	if (!Project.IsFound())
	{
		ProjectError = FString::Printf(TEXT("No project folder holding Config/ and Content/ was found. Tried: %s. Name one with -projectdir=PATH."), *Project.DescribeTried());
	}
	else if (!Project.bHoldsProject)
	{
		ProjectError = FString::Printf(TEXT("The project folder %s given by %s holds no Config/ and Content/ folders"), *Project.Directory, *Project.DescribeSource());
	}
	// Both project failures meet here, so the message reaches the log file before the device is
	// detached.
	if (!ProjectError.IsEmpty())
	{
		UE_LOG(LogHalvorin, Error, TEXT("%s"), *ProjectError);
		GLog->Flush();
		GLog->RemoveOutputDevice(&LogFile);
		return 1;
	}

	UE_LOG(LogHalvorin, Display, TEXT("Halvorin starting; saved folder %s, project folder %s (from %s)"), *SavedDir, *FPaths::ProjectDir(), *Project.DescribeSource());
	UE_LOG(LogHalvorin, Display, TEXT("Web service %s"), *GetServiceRoot());

	const int32 Result = RunEngine(CommandLine);

	UE_LOG(LogHalvorin, Display, TEXT("Halvorin shutting down"));

	// Flushed while the file is still attached, so that the last lines are written to it.
	GLog->Flush();
	GLog->RemoveOutputDevice(&LogFile);
	return Result;
}
