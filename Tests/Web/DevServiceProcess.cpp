/*
 * Runs the development web service as a child process for the lifetime of one object. The
 * constructor makes a fresh data directory, forks, and polls the child's log until it reports
 * listening; then it reads the service address from the root file and the demo code from the log.
 * When the start fails Root is not set, so callers have to check it. The destructor ends the child
 * and deletes the directory.
 */
#include "DevServiceProcess.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Guid.h"
#include "Misc/Paths.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
FString TempRoot()
{
	const char* Tmp = std::getenv("TMPDIR");
	return FString(Tmp && *Tmp ? UTF8ToFString(Tmp) : FString(TEXT("/tmp")));
}
} // namespace

FDevServiceProcess::FDevServiceProcess(const TArray<FString>& ExtraArguments)
{
	DataDir = FPaths::Combine(TempRoot(), FString::Printf(TEXT("HalvorinWebTests-%s"), *FGuid::NewGuid().ToString()));
	IFileManager::Get().MakeDirectory(*DataDir, true);
	const FString RootFile = FPaths::Combine(DataDir, TEXT("root.txt"));
	const FString LogFile = FPaths::Combine(DataDir, TEXT("service.log"));

	// Port 0 leaves the choice to the system, which is why the address has to come back through
	// the root file.
	std::vector<std::string> Arguments = {DEVSERVICE_PATH, "--port", "0", "--data", FStringToUTF8(FPaths::Combine(DataDir, TEXT("data"))), "--root-file", FStringToUTF8(RootFile), "--test-hooks", "--quiet"};
	for (const FString& Extra : ExtraArguments)
	{
		Arguments.push_back(FStringToUTF8(Extra));
	}
	const std::string LogPath = FStringToUTF8(LogFile);

	Child = fork();
	if (Child == 0)
	{
		const int Output = open(LogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		if (Output >= 0)
		{
			dup2(Output, STDOUT_FILENO);
			close(Output);
		}
		std::vector<char*> Argv;
		for (std::string& Argument : Arguments)
		{
			Argv.push_back(Argument.data());
		}
		Argv.push_back(nullptr);
		execv(Argv[0], Argv.data());
		// Reached only if execv failed; _exit skips the exit handlers and buffered output copied
		// from the parent.
		_exit(127);
	}
	if (Child < 0)
	{
		return;
	}

	// The service prints its demo line and then "listening on" once its root file is in place.
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	FString Log;
	while (std::chrono::steady_clock::now() < Deadline)
	{
		Log.Empty();
		if (FFileHelper::LoadFileToString(Log, *LogFile) && Log.Contains(TEXT("listening on ")))
		{
			break;
		}
		if (waitpid(Child, nullptr, WNOHANG) == Child)
		{
			// waitpid has already reaped the child, so its id may be reused and the destructor
			// must not signal it.
			Child = -1;
			return;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	FString RootText;
	if (!FFileHelper::LoadFileToString(RootText, *RootFile))
	{
		return;
	}
	Root = RootText.TrimStartAndEnd();
	const FString Marker = TEXT("two-factor code ");
	const int32 At = Log.Find(Marker);
	if (At != INDEX_NONE)
	{
		// The code is the six characters right after the marker.
		DemoCode = Log.Mid(At + Marker.Len(), 6);
	}
}

FDevServiceProcess::~FDevServiceProcess()
{
	// Also guards against -1, for which kill would signal every process it may reach.
	if (Child > 0)
	{
		kill(Child, SIGTERM);
		waitpid(Child, nullptr, 0);
	}
	IFileManager::Get().DeleteDirectory(*DataDir, false, true);
}

FString FDevServiceProcess::MakeDeadRoot()
{
	// A port the system just handed out and that is closed again: nothing listens there.
	const int Socket = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in Address{};
	Address.sin_family = AF_INET;
	Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	Address.sin_port = 0;
	socklen_t Length = sizeof(Address);
	// Used only when no free port could be obtained below.
	int Port = 9;
	if (Socket >= 0 && bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0 && getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length) == 0)
	{
		Port = ntohs(Address.sin_port);
	}
	if (Socket >= 0)
	{
		close(Socket);
	}
	return FString::Printf(TEXT("http://127.0.0.1:%d"), Port);
}
