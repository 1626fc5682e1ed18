/*
 * Drives the single-instance lock, the local message channel and the runtime folder through real
 * files and sockets, partly inside one process and partly against a second one. For the
 * two-process tests SpawnChild runs this same binary again, filtered to SingleInstanceChild.Run,
 * which picks its part from the environment and answers through a pipe or its exit code. In the
 * fixture a received text is first queued and reaches Received only when the test drains Queue, so
 * checks follow a Drain. The overrides the tests use are process-wide, which is why TearDown puts
 * them back. The frame tests at the end call the encoder and decoder directly, without a socket.
 */
#include "CoreMinimal.h"
#include "Async/GameThreadQueue.h"
#include "Containers/StringConv.h"
#include "HAL/LocalMessageChannel.h"
#include "HAL/MainWindowActivation.h"
#include "HAL/PlatformMisc.h"
#include "HAL/SingleInstanceLock.h"
#include "HAL/UserRuntimeFolder.h"
#include "../Core/LogCaptureTestHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; SpawnChild copies the list to build the child's
// environment.
extern char** environ;

namespace
{
using FClock = std::chrono::steady_clock;

// Generous: children start under the sanitizers.
constexpr auto ChildDeadline = std::chrono::seconds(30);

// The child's side of the two-process tests: set in its environment by SpawnChild.
constexpr const char* ChildRoleVariable = "HALVORIN_SINGLE_INSTANCE_CHILD";
// Set for both roles, though only the "second" role sends its value.
constexpr const char* ChildLinkVariable = "HALVORIN_SINGLE_INSTANCE_LINK";
// The child reports to the parent on this descriptor; its standard input stays open while the parent wants it.
constexpr int ReportDescriptor = 3;

// Exit codes of a second-instance child.
constexpr int ChildDelivered = 0;
// Kept apart from 1, which a failed GoogleTest run returns, so a failed assertion in the child is
// not read as one of these outcomes. A primary that cannot take the lock exits with this code too.
constexpr int ChildLockNotContended = 10;
constexpr int ChildNotDelivered = 11;

FString ChannelName()
{
	return FLocalMessageChannel::DefaultName;
}

// A plain handle without a destructor: copies share the same descriptors, and WaitForExit is what
// closes them and reaps the process. -1 in a field means there is nothing to close or wait for.
struct FChild
{
	pid_t Pid = -1;
	// Read end of the pipe whose write end is the child's ReportDescriptor.
	int Report = -1;
	// Write end of the pipe that is the child's standard input. Closing it is the signal for a
	// primary to leave its loop and exit with 0.
	int KeepAlive = -1;
};

// Starts this test program again as the other instance, with XDG_RUNTIME_DIR pointing at RuntimeParent, so the
// child finds the runtime folder the way the application does.
FChild SpawnChild(const char* Role, const std::string& RuntimeParent, const std::string& Link)
{
	FChild Child;
	int ReportPipe[2];
	int KeepAlivePipe[2];
	// Close-on-exec keeps the parent's ends out of the child. If the child inherited the write end
	// of its own standard input, it would never see that input close.
	if (pipe2(ReportPipe, O_CLOEXEC) != 0 || pipe2(KeepAlivePipe, O_CLOEXEC) != 0)
	{
		ADD_FAILURE() << "pipe: " << std::strerror(errno);
		return Child;
	}
	std::vector<std::string> Environment;
	for (char** Entry = environ; *Entry; ++Entry)
	{
		const std::string Line = *Entry;
		// rfind with position 0 is a prefix test. Old values are dropped before the new ones are
		// appended, because with two entries of the same name getenv could return the inherited
		// one and the child would use the real session's folder.
		if (Line.rfind("XDG_RUNTIME_DIR=", 0) != 0 && Line.rfind(ChildRoleVariable, 0) != 0 && Line.rfind(ChildLinkVariable, 0) != 0)
		{
			Environment.push_back(Line);
		}
	}
	Environment.push_back("XDG_RUNTIME_DIR=" + RuntimeParent);
	Environment.push_back(std::string(ChildRoleVariable) + "=" + Role);
	Environment.push_back(std::string(ChildLinkVariable) + "=" + Link);
	std::vector<char*> EnvironmentPointers;
	// The pointers refer to the strings' own buffers, so Environment must not grow or change from
	// here until posix_spawn has returned.
	for (std::string& Line : Environment)
	{
		EnvironmentPointers.push_back(Line.data());
	}
	EnvironmentPointers.push_back(nullptr);

	// Resolved in the new process before its image is replaced, so it still names this test
	// binary, whatever the working directory is.
	std::string Program = "/proc/self/exe";
	// Without the filter the child would run the whole suite and spawn children of its own.
	std::string Filter = "--gtest_filter=SingleInstanceChild.Run";
	char* Argv[] = {Program.data(), Filter.data(), nullptr};

	posix_spawn_file_actions_t Actions;
	posix_spawn_file_actions_init(&Actions);
	// The duplicates made by dup2 do not carry close-on-exec, so exactly descriptors 0 and 3
	// survive into the child. Its standard output goes to /dev/null to keep a second GoogleTest
	// report out of the parent's; standard error stays shared.
	posix_spawn_file_actions_adddup2(&Actions, KeepAlivePipe[0], STDIN_FILENO);
	posix_spawn_file_actions_adddup2(&Actions, ReportPipe[1], ReportDescriptor);
	posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
	// posix_spawn returns the error number instead of setting errno, hence strerror(Error) below.
	const int Error = posix_spawn(&Child.Pid, Program.c_str(), &Actions, nullptr, Argv, EnvironmentPointers.data());
	posix_spawn_file_actions_destroy(&Actions);
	// The parent has to give up the child's ends. With the report pipe's write end still open
	// here, ReadReportLine would see no end of file after the child died and would wait out its
	// full 30 seconds.
	close(ReportPipe[1]);
	close(KeepAlivePipe[0]);
	if (Error != 0)
	{
		ADD_FAILURE() << "posix_spawn: " << std::strerror(Error);
		close(ReportPipe[0]);
		close(KeepAlivePipe[1]);
		// Pid is unspecified after a failed spawn; -1 makes the callers' check for a Pid above 0
		// fail.
		Child.Pid = -1;
		return Child;
	}
	Child.Report = ReportPipe[0];
	Child.KeepAlive = KeepAlivePipe[1];
	return Child;
}

// The child's exit status, or -1 when it has not ended by the deadline (it is then killed).
int WaitForExit(FChild& Child)
{
	// Requires a Pid above 0, since waitpid and kill give -1 a group meaning; callers assert this
	// right after SpawnChild. KeepAlive stays open during the wait, so a primary must be killed
	// first or it runs until the deadline.
	const FClock::time_point Deadline = FClock::now() + ChildDeadline;
	int Status = 0;
	for (;;)
	{
		const pid_t Result = waitpid(Child.Pid, &Status, WNOHANG);
		if (Result == Child.Pid)
		{
			break;
		}
		if (Result < 0 || FClock::now() > Deadline)
		{
			kill(Child.Pid, SIGKILL);
			// This wait blocks, which is fine after SIGKILL, and reaps the process so that no
			// zombie is left. The -1 set next marks the result as no exit status, whatever waitpid
			// stored.
			waitpid(Child.Pid, &Status, 0);
			Status = -1;
			break;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	Child.Pid = -1;
	if (Child.Report >= 0)
	{
		close(Child.Report);
		Child.Report = -1;
	}
	if (Child.KeepAlive >= 0)
	{
		close(Child.KeepAlive);
		Child.KeepAlive = -1;
	}
	// A child ended by a signal also gives -1, because WIFEXITED is false for it. A child that
	// called _exit(11) gives 11.
	return Status >= 0 && WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// One line the child wrote on its report descriptor, without the newline; empty on the deadline.
std::string ReadReportLine(const FChild& Child)
{
	const FClock::time_point Deadline = FClock::now() + ChildDeadline;
	std::string Line;
	while (FClock::now() < Deadline)
	{
		pollfd Fd = {Child.Report, POLLIN, 0};
		// Waits in slices of 100 ms so the deadline is checked again between them; a time-out and
		// an interrupted poll both just go round once more.
		if (poll(&Fd, 1, 100) <= 0)
		{
			continue;
		}
		char Byte;
		// One byte at a time, so nothing behind the newline is taken from the pipe and lost to the
		// next call. End of file, as after the child's death, also ends the loop, and a
		// half-received line is dropped in favour of an empty result.
		if (read(Child.Report, &Byte, 1) != 1)
		{
			break;
		}
		if (Byte == '\n')
		{
			return Line;
		}
		Line.push_back(Byte);
	}
	return std::string();
}

// Writes straight to the descriptor with no buffer in between, because the child leaves through
// _exit or SIGKILL and buffered text would be lost. The newline ends the message, so Line itself
// must not contain one.
void Report(const std::string& Line)
{
	const std::string WithNewline = Line + "\n";
	[[maybe_unused]] const ssize_t Ignored = write(ReportDescriptor, WithNewline.data(), WithNewline.size());
}

// A raw client, for frames the real sender would never write.
class FRawClient
{
public:
	explicit FRawClient(const FString& SocketPath)
	{
		Socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		sockaddr_un Address{};
		Address.sun_family = AF_UNIX;
		const std::string Path = FStringToUTF8(SocketPath);
		// The path and its terminating zero have to fit sun_path, which holds 108 bytes on Linux.
		std::memcpy(Address.sun_path, Path.c_str(), Path.size() + 1);
		// A failed connection is only recorded here; tests assert bConnected before they send.
		bConnected = connect(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) == 0;
		// Bounds each recv, so a receiver that never closes shows up as bTimedOut after 30 seconds
		// instead of hanging the run.
		timeval Timeout{30, 0};
		setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, &Timeout, sizeof(Timeout));
	}

	~FRawClient()
	{
		close(Socket);
	}

	void Send(const std::vector<uint8>& Bytes)
	{
		// MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
		// would end the test program. ASSERT_EQ needs a function returning void and leaves only
		// this function, not the calling test.
		ASSERT_EQ(send(Socket, Bytes.data(), Bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(Bytes.size()));
	}

	// Closes just the sending half: the receiver sees the end of the stream while its answer can
	// still be read.
	void EndSending()
	{
		shutdown(Socket, SHUT_WR);
	}

	// What the receiver answered before it closed the connection: "" when nothing, else the bytes.
	std::string AnswerUntilClosed()
	{
		std::string Answer;
		char Buffer[16];
		for (;;)
		{
			const ssize_t Got = recv(Socket, Buffer, sizeof(Buffer), 0);
			if (Got <= 0)
			{
				// Separates a receiver that stayed silent from one that closed. An orderly close
				// gives 0, and other errors, such as a reset, count as closed as well.
				bTimedOut = Got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
				return Answer;
			}
			Answer.append(Buffer, static_cast<size_t>(Got));
		}
	}

	bool bConnected = false;
	bool bTimedOut = false;

private:
	int Socket = -1;
};

// Writes Tag and Count low byte first, then Body; a Count of 6 becomes 6, 0, 0, 0. Count is not
// checked against Body, which is what lets the tests announce more or less than they send.
std::vector<uint8> Frame(uint32 Tag, uint32 Count, const std::vector<uint8>& Body)
{
	std::vector<uint8> Bytes;
	for (uint32 Value : {Tag, Count})
	{
		for (int32 Shift = 0; Shift < 32; Shift += 8)
		{
			Bytes.push_back(static_cast<uint8>(Value >> Shift));
		}
	}
	Bytes.insert(Bytes.end(), Body.begin(), Body.end());
	return Bytes;
}

// Low byte first per unit, with two zero bytes at the end unless bTerminate is false: u"ab" gives
// 'a', 0, 'b', 0, 0, 0. Surrogates pass through unpaired, as the frame tests need.
std::vector<uint8> Utf16(const std::u16string& Text, bool bTerminate = true)
{
	std::vector<uint8> Bytes;
	for (char16_t Unit : Text)
	{
		Bytes.push_back(static_cast<uint8>(Unit));
		Bytes.push_back(static_cast<uint8>(Unit >> 8));
	}
	if (bTerminate)
	{
		Bytes.push_back(0);
		Bytes.push_back(0);
	}
	return Bytes;
}

// Each test gets its own runtime folder (as XDG_RUNTIME_DIR would give it) and its own game-thread queue.
class FSingleInstanceTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// mkdtemp writes the chosen name into this array, so it cannot be a string literal. The
		// override adds "/Halvorin", the same folder a child derives from RuntimeParent through
		// XDG_RUNTIME_DIR, so both processes meet at one lock and one socket.
		char Template[] = "/tmp/HalvorinSingleInstance-XXXXXX";
		ASSERT_NE(mkdtemp(Template), nullptr);
		RuntimeParent = Template;
		FUserRuntimeFolder::SetOverrideForTesting(UTF8ToFString(RuntimeParent + "/Halvorin"));
	}

	void TearDown() override
	{
		// Static settings outlive the fixture and would otherwise reach the next test. Channels
		// and locks are locals of the test bodies, so they are already destroyed when the folder
		// is removed.
		FLocalMessageChannel::SetReadTimeoutForTesting(0.0);
		FLocalMessageChannel::SetAcceptedUserForTesting(-1);
		FUserRuntimeFolder::SetOverrideForTesting(FString());
		std::error_code Error;
		std::filesystem::remove_all(RuntimeParent, Error);
	}

	// The handler runs inside Queue.Drain(), on the thread that drains, so Received needs no lock.
	// It captures the fixture, which outlives the channels declared in the test bodies.
	bool Listen(FLocalMessageChannel& Channel)
	{
		return Channel.StartListening(FOnLocalMessageReceived::CreateLambda([this](const FString& Text)
																			{ Received.Add(Text); }),
									  &Queue);
	}

	std::string RuntimeParent;
	FGameThreadQueue Queue;
	TArray<FString> Received;
	FTestLogCapture Log;
};
} // namespace

// Not a test of its own: the other instance in the two-process tests, started by SpawnChild.
TEST(SingleInstanceChild, Run)
{
	const char* Role = std::getenv(ChildRoleVariable);
	// In an ordinary run of the suite the variable is not set and the test skips itself.
	if (!Role)
	{
		GTEST_SKIP() << "only runs as the child of a two-process test";
	}
	const char* LinkVariable = std::getenv(ChildLinkVariable);
	const FString Link = UTF8ToFString(LinkVariable ? LinkVariable : "");
	FSingleInstanceLock Lock;
	// Both roles try the lock first and need opposite results: "second" must find it taken, the
	// primary must get it.
	const ESingleInstanceLockResult LockResult = Lock.TryAcquire();
	if (std::strcmp(Role, "second") == 0)
	{
		// As the application's second start: hand over and end at once.
		if (LockResult != ESingleInstanceLockResult::HeldByAnotherInstance)
		{
			_exit(ChildLockNotContended);
		}
		_exit(FLocalMessageChannel::SendToRunningInstance(Link) ? ChildDelivered : ChildNotDelivered);
	}
	// The primary: reports what it receives until the parent closes its standard input or kills it.
	if (LockResult != ESingleInstanceLockResult::Acquired)
	{
		Report("not-acquired");
		_exit(ChildLockNotContended);
	}
	FGameThreadQueue Queue;
	FLocalMessageChannel Channel;
	const bool bListening = Channel.StartListening(FOnLocalMessageReceived::CreateLambda([](const FString& Text)
																						 { Report("received:" + FStringToUTF8(Text)); }),
												   &Queue);
	Report(bListening ? "ready" : "not-listening");
	for (;;)
	{
		// A closed pipe raises POLLHUP, which poll reports without being asked, so the parent
		// closing KeepAlive ends the loop. Otherwise poll returns after 10 ms and the queue is
		// drained, which sends the "received:" lines.
		pollfd Fd = {STDIN_FILENO, POLLIN, 0};
		if (poll(&Fd, 1, 10) > 0)
		{
			_exit(0);
		}
		Queue.Drain();
	}
}

TEST_F(FSingleInstanceTest, SecondStartHandsItsLinkOverAndExits)
{
	// Held for the whole test, because each child must find the lock taken before it goes on to
	// send.
	FSingleInstanceLock Lock;
	ASSERT_EQ(Lock.TryAcquire(), ESingleInstanceLockResult::Acquired);
	FLocalMessageChannel Channel;
	ASSERT_TRUE(Listen(Channel));

	// A second start without a link still hands over the empty text, so the running window comes forward.
	const std::string Links[] = {
		"tarvonel://open?project=12&user=7&purchased=true",
		"",
		"TARVONEL://auth?code=a%20b&state=Çalışma Odası 😀",
	};
	// The last link mixes an upper-case scheme, a percent escape, accented letters and an emoji
	// that takes two UTF-16 units; it must come back byte for byte, neither decoded nor
	// normalised.
	for (const std::string& Link : Links)
	{
		FChild Child = SpawnChild("second", RuntimeParent, Link);
		ASSERT_GT(Child.Pid, 0);
		// Nothing drains the queue while this waits, so the acknowledgement cannot depend on the
		// handler having run.
		EXPECT_EQ(WaitForExit(Child), ChildDelivered) << Link;
		// The child only exits after the receiver acknowledged, which happens once the text is queued.
		Received.Reset();
		EXPECT_EQ(Queue.Drain(), 1) << Link;
		ASSERT_EQ(Received.Num(), 1) << Link;
		EXPECT_EQ(FStringToUTF8(Received[0]), Link);
	}
}

TEST_F(FSingleInstanceTest, KilledPrimaryLeavesLockAndChannelFree)
{
	FChild Child = SpawnChild("primary", RuntimeParent, "");
	ASSERT_GT(Child.Pid, 0);
	// "ready" comes after the child has both lock and socket. Trying the lock before that line
	// would be a race.
	ASSERT_EQ(ReadReportLine(Child), "ready");

	FSingleInstanceLock Lock;
	EXPECT_EQ(Lock.TryAcquire(), ESingleInstanceLockResult::HeldByAnotherInstance);
	EXPECT_FALSE(Lock.IsHeld());

	// A live listener's socket is not taken over.
	FLocalMessageChannel Channel;
	EXPECT_FALSE(Listen(Channel));
	EXPECT_TRUE(std::filesystem::exists(FStringToUTF8(Channel.GetSocketPath())));
	EXPECT_TRUE(FLocalMessageChannel::SendToRunningInstance(TEXT("tarvonel://auth?code=XYZ&state=s")));
	// Shows that the text went to the child and not to the channel here, whose attempt to listen
	// failed.
	EXPECT_EQ(ReadReportLine(Child), "received:tarvonel://auth?code=XYZ&state=s");

	// SIGKILL lets no destructor run, which is what leaves the socket file behind. The wait then
	// makes sure the process is gone before the lock is tried again.
	kill(Child.Pid, SIGKILL);
	WaitForExit(Child);

	// The kernel dropped the lock with the process; its socket file stayed behind and nobody answers on it.
	EXPECT_TRUE(std::filesystem::exists(FStringToUTF8(Channel.GetSocketPath())));
	EXPECT_EQ(Lock.TryAcquire(), ESingleInstanceLockResult::Acquired);
	// The same channel object that was refused above can start now: a failed StartListening does
	// not use it up.
	ASSERT_TRUE(Listen(Channel));
	EXPECT_TRUE(FLocalMessageChannel::SendToRunningInstance(TEXT("tarvonel://open?project=1&user=1")));
	Queue.Drain();
	ASSERT_EQ(Received.Num(), 1);
	EXPECT_TRUE(Received[0].Equals(TEXT("tarvonel://open?project=1&user=1")));
}

TEST_F(FSingleInstanceTest, LockIsExclusiveUntilReleased)
{
	// Both locks live in one process. Ownership per process, as with classic fcntl record locks,
	// would not by itself keep them apart.
	FSingleInstanceLock First;
	FSingleInstanceLock Second;
	ASSERT_EQ(First.TryAcquire(), ESingleInstanceLockResult::Acquired);
	// Asking again while holding the lock succeeds and changes nothing.
	EXPECT_EQ(First.TryAcquire(), ESingleInstanceLockResult::Acquired);
	EXPECT_EQ(Second.TryAcquire(), ESingleInstanceLockResult::HeldByAnotherInstance);
	First.Release();
	EXPECT_FALSE(First.IsHeld());
	EXPECT_EQ(Second.TryAcquire(), ESingleInstanceLockResult::Acquired);

	struct stat Info;
	ASSERT_EQ(lstat((RuntimeParent + "/Halvorin").c_str(), &Info), 0);
	EXPECT_EQ(Info.st_mode & 0777, 0700u);
	ASSERT_EQ(lstat(FStringToUTF8(Second.GetLockFilePath()).c_str(), &Info), 0);
	EXPECT_EQ(Info.st_mode & 0777, 0600u);

	// The descriptor must not leak into programs the application starts (browser, dialogs).
	const std::string Probe = "/proc/self/fd";
	// Each entry is a link named after a descriptor number and pointing at the open file, so the
	// lock's descriptor is found without access to the lock's internals. The error code covers
	// entries that cannot be read as a link.
	for (const auto& Entry : std::filesystem::directory_iterator(Probe))
	{
		std::error_code Error;
		if (std::filesystem::read_symlink(Entry.path(), Error) == std::filesystem::path(FStringToUTF8(Second.GetLockFilePath())))
		{
			const int Fd = std::stoi(Entry.path().filename().string());
			EXPECT_TRUE(fcntl(Fd, F_GETFD) & FD_CLOEXEC);
		}
	}
}

TEST_F(FSingleInstanceTest, UnsafeRuntimeFolderIsRefused)
{
	// A folder others can enter, or a link to one, could let another user take the lock or the socket name.
	const std::string Open = RuntimeParent + "/Open";
	ASSERT_EQ(mkdir(Open.c_str(), 0755), 0);
	// The umask cuts the mode given to mkdir; chmod sets exactly 0755.
	ASSERT_EQ(chmod(Open.c_str(), 0755), 0);
	const std::string Link = RuntimeParent + "/Link";
	ASSERT_EQ(symlink(Open.c_str(), Link.c_str()), 0);

	FString Folder;
	FUserRuntimeFolder::SetOverrideForTesting(UTF8ToFString(Link));
	// The link is refused although its target belongs to the same user and is accepted, and
	// tightened, when named directly below.
	EXPECT_FALSE(FUserRuntimeFolder::Ensure(Folder));
	FSingleInstanceLock Lock;
	// Unavailable is distinct from HeldByAnotherInstance: no other instance was found, the lock
	// simply could not be tried.
	EXPECT_EQ(Lock.TryAcquire(), ESingleInstanceLockResult::Unavailable);
	FLocalMessageChannel Channel;
	EXPECT_FALSE(Listen(Channel));

	// Our own folder with loose rights is tightened.
	FUserRuntimeFolder::SetOverrideForTesting(UTF8ToFString(Open));
	EXPECT_TRUE(FUserRuntimeFolder::Ensure(Folder));
	struct stat Info;
	ASSERT_EQ(lstat(Open.c_str(), &Info), 0);
	EXPECT_EQ(Info.st_mode & 0777, 0700u);
}

TEST_F(FSingleInstanceTest, RuntimeFolderFollowsTheSession)
{
	// Without the override the path is worked out from the environment variables changed below.
	FUserRuntimeFolder::SetOverrideForTesting(FString());
	const FString SavedRuntime = FPlatformMisc::GetEnvironmentVariable(TEXT("XDG_RUNTIME_DIR"));
	const FString SavedData = FPlatformMisc::GetEnvironmentVariable(TEXT("XDG_DATA_HOME"));
	// Points the fallback into the test's folder, so nothing is written to the user's own data
	// folder.
	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_DATA_HOME"), *UTF8ToFString(RuntimeParent + "/Data"));

	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_RUNTIME_DIR"), *UTF8ToFString(RuntimeParent));
	EXPECT_EQ(FStringToUTF8(FUserRuntimeFolder::GetPath()), RuntimeParent + "/Halvorin/");
	// A runtime folder that is missing, relative or open to others is not the session's: the data folder serves.
	const std::string Open = RuntimeParent + "/Open";
	ASSERT_EQ(mkdir(Open.c_str(), 0700), 0);
	ASSERT_EQ(chmod(Open.c_str(), 0777), 0);
	for (const std::string& Runtime : {std::string(), std::string("relative/run"), RuntimeParent + "/Missing", Open})
	{
		FPlatformMisc::SetEnvironmentVar(TEXT("XDG_RUNTIME_DIR"), Runtime.empty() ? nullptr : *UTF8ToFString(Runtime));
		EXPECT_EQ(FStringToUTF8(FUserRuntimeFolder::GetPath()), RuntimeParent + "/Data/Halvorin/Runtime/") << Runtime;
	}
	// XDG_RUNTIME_DIR still names the last case, the folder open to others, so the lock file has
	// to land in the data folder.
	FSingleInstanceLock Lock;
	EXPECT_EQ(Lock.TryAcquire(), ESingleInstanceLockResult::Acquired);
	EXPECT_TRUE(std::filesystem::exists(RuntimeParent + "/Data/Halvorin/Runtime/Halvorin_SingleInstance.lock"));

	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_RUNTIME_DIR"), SavedRuntime.IsEmpty() ? nullptr : *SavedRuntime);
	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_DATA_HOME"), SavedData.IsEmpty() ? nullptr : *SavedData);
}

TEST_F(FSingleInstanceTest, MalformedFramesAreIgnored)
{
	// Shortens the wait for the one case whose sender never ends its stream.
	FLocalMessageChannel::SetReadTimeoutForTesting(0.3);
	FLocalMessageChannel Channel;
	ASSERT_TRUE(Listen(Channel));
	const uint32 Tag = FLocalMessageChannel::MessageTag;
	const std::vector<uint8> Good = Utf16(u"tarvonel://open?project=5&user=5");
	const uint32 GoodCount = static_cast<uint32>(Good.size());
	// 4096 characters and the zero make 8194 bytes, two more than the 8192 allowed.
	std::vector<uint8> TooLong = Utf16(std::u16string(4096, u'a'));
	std::vector<uint8> WithTrailer = Good;
	WithTrailer.insert(WithTrailer.end(), {'x', 0, 0, 0});

	struct FFrameCase
	{
		const char* Name;
		std::vector<uint8> Bytes;
		// False leaves the sending half open. The frame of that case is complete and well formed,
		// so it is refused only because the receiver waits for the end of the stream and gives up.
		bool bEndSending;
	};
	// Each case breaks one rule. The good text is 32 characters and a zero, 66 bytes: the
	// truncated body sends 10 of them, and the unterminated one announces 64, its true length, so
	// only the zero is absent.
	const FFrameCase Cases[] = {
		{"wrong tag", Frame(0x41565851, GoodCount, Good), true},
		{"oversized", Frame(Tag, static_cast<uint32>(TooLong.size()), TooLong), true},
		{"size beyond the cap, body never sent", Frame(Tag, 0xFFFFFFF0u, {}), true},
		{"truncated body", Frame(Tag, GoodCount, std::vector<uint8>(Good.begin(), Good.begin() + 10)), true},
		{"truncated header", std::vector<uint8>({0x41, 0x56, 0x58}), true},
		{"more bytes than announced", Frame(Tag, GoodCount, WithTrailer), true},
		{"odd byte count", Frame(Tag, 3, {'a', 0, 0}), true},
		{"no terminating zero", Frame(Tag, GoodCount - 2, Utf16(u"tarvonel://open?project=5&user=5", false)), true},
		{"zero bytes", Frame(Tag, 0, {}), true},
		{"sender never finishes", Frame(Tag, GoodCount, Good), false},
	};
	for (const FFrameCase& Case : Cases)
	{
		FRawClient Client(Channel.GetSocketPath());
		ASSERT_TRUE(Client.bConnected) << Case.Name;
		Client.Send(Case.Bytes);
		if (Case.bEndSending)
		{
			Client.EndSending();
		}
		const std::string Answer = Client.AnswerUntilClosed();
		EXPECT_FALSE(Client.bTimedOut) << Case.Name;
		// A refusal is either a plain close or a single zero byte. The test accepts both, since
		// the answer depends on how far the receiver got.
		EXPECT_TRUE(Answer.empty() || Answer == std::string(1, '\0')) << Case.Name;
	}
	EXPECT_EQ(Queue.Drain(), 0);
	EXPECT_EQ(Received.Num(), 0);

	// The receiver keeps serving after all of them, and a text cut by an inner zero ends there.
	FRawClient Client(Channel.GetSocketPath());
	// 16 units with their zero, then 11 more with theirs: 54 bytes, announced correctly. The frame
	// is accepted with the byte 1 and the text stops at the first zero.
	std::vector<uint8> Inner = Utf16(u"tarvonel://open");
	const std::vector<uint8> Rest = Utf16(u"?project=9");
	Inner.insert(Inner.end(), Rest.begin(), Rest.end());
	Client.Send(Frame(Tag, static_cast<uint32>(Inner.size()), Inner));
	Client.EndSending();
	EXPECT_EQ(Client.AnswerUntilClosed(), std::string(1, '\1'));
	Queue.Drain();
	ASSERT_EQ(Received.Num(), 1);
	EXPECT_TRUE(Received[0].Equals(TEXT("tarvonel://open")));
}

TEST_F(FSingleInstanceTest, ALinkIsTakenWhileTenIdleClientsHoldConnections)
{
	FLocalMessageChannel Channel;
	ASSERT_TRUE(Listen(Channel));
	// Ten connections that say nothing, and two that stop inside the header and the text.
	std::vector<std::unique_ptr<FRawClient>> Idle;
	for (int32 Index = 0; Index < 12; ++Index)
	{
		Idle.push_back(std::make_unique<FRawClient>(Channel.GetSocketPath()));
		ASSERT_TRUE(Idle.back()->bConnected);
	}
	// Two of the eight header bytes. The next client sends its whole header but only 2 of the 40
	// bytes it announces.
	Idle[10]->Send({0x41, 0x56});
	Idle[11]->Send(Frame(FLocalMessageChannel::MessageTag, 40, {'t', 0}));

	// Served one after another, each idle connection held the channel for its read time-out (2 s).
	const FClock::time_point Start = FClock::now();
	// The limit of 1 second lies below the idle connections' 2 seconds, so this succeeds only if
	// waiting clients do not block a new one.
	EXPECT_TRUE(FLocalMessageChannel::SendToRunningInstance(TEXT("tarvonel://open?project=7&user=7"), 1.0));
	EXPECT_LT(FClock::now() - Start, std::chrono::seconds(1));
	Queue.Drain();
	ASSERT_EQ(Received.Num(), 1);
	EXPECT_TRUE(Received[0].Equals(TEXT("tarvonel://open?project=7&user=7")));

	// Each idle connection ends at its own time-out; the one that announced a text is told it was not taken.
	for (size_t Index = 0; Index < Idle.size(); ++Index)
	{
		const std::string Answer = Idle[Index]->AnswerUntilClosed();
		EXPECT_FALSE(Idle[Index]->bTimedOut) << Index;
		EXPECT_EQ(Answer, Index == 11 ? std::string(1, '\0') : std::string()) << Index;
	}
}

TEST_F(FSingleInstanceTest, SizeCapIsExact)
{
	FLocalMessageChannel Channel;
	ASSERT_TRUE(Listen(Channel));
	// 4095 characters and the zero fill the 8 KiB exactly; one more is refused before anything is sent.
	const FString Largest = FString::ChrN(FLocalMessageChannel::MaxTextBytes / 2 - 1, TEXT('x'));
	EXPECT_TRUE(FLocalMessageChannel::SendToRunningInstance(Largest));
	EXPECT_FALSE(FLocalMessageChannel::SendToRunningInstance(Largest + TEXT("x")));
	Queue.Drain();
	// One text, not two: the refused one left nothing in the queue.
	ASSERT_EQ(Received.Num(), 1);
	EXPECT_EQ(Received[0].Len(), Largest.Len());
}

TEST_F(FSingleInstanceTest, OtherUsersAreRefused)
{
	// Accepting only the next user id makes this process look like a stranger, so no second
	// account is needed.
	FLocalMessageChannel::SetAcceptedUserForTesting(static_cast<int64>(geteuid()) + 1);
	FLocalMessageChannel Channel;
	ASSERT_TRUE(Listen(Channel));
	EXPECT_FALSE(FLocalMessageChannel::SendToRunningInstance(TEXT("tarvonel://open?project=1&user=1"), 1.0));
	EXPECT_EQ(Queue.Drain(), 0);
	EXPECT_EQ(Received.Num(), 0);
}

TEST_F(FSingleInstanceTest, NoReceiverMeansNotDelivered)
{
	EXPECT_FALSE(FLocalMessageChannel::SendToRunningInstance(TEXT("tarvonel://open"), 0.05));
	// A socket file nobody listens on is the same.
	{
		FLocalMessageChannel Channel;
		ASSERT_TRUE(Listen(Channel));
		const std::string Path = FStringToUTF8(Channel.GetSocketPath());
		const std::string Kept = Path + ".kept";
		// A second hard link keeps the socket file alive while StopListening removes the first
		// name. Renaming it back gives a socket nobody listens on, the state a killed process
		// leaves.
		ASSERT_EQ(link(Path.c_str(), Kept.c_str()), 0);
		Channel.StopListening();
		EXPECT_FALSE(std::filesystem::exists(Path));
		ASSERT_EQ(rename(Kept.c_str(), Path.c_str()), 0);
	}
	EXPECT_FALSE(FLocalMessageChannel::SendToRunningInstance(TEXT("tarvonel://open"), 0.05));
}

TEST_F(FSingleInstanceTest, StoppedChannelDeliversNothingMore)
{
	FLocalMessageChannel Channel;
	ASSERT_TRUE(Listen(Channel));
	EXPECT_TRUE(Channel.IsListening());
	EXPECT_TRUE(FLocalMessageChannel::SendToRunningInstance(TEXT("tarvonel://open?project=3&user=3")));
	// The sender already has its success while the text is still only queued.
	EXPECT_EQ(Queue.Num(), 1);
	Channel.StopListening();
	EXPECT_FALSE(Channel.IsListening());
	Queue.Drain();
	// Stopping also cancels a text that was acknowledged but not yet handled; draining afterwards
	// must not call the handler.
	EXPECT_EQ(Received.Num(), 0);
	EXPECT_FALSE(std::filesystem::exists(FStringToUTF8(Channel.GetSocketPath())));
}

TEST(LocalMessageFrame, EncodesTagSizeAndTerminatedText)
{
	const TArray<uint8> Frame = FLocalMessageChannel::EncodeMessage(TEXT("ab"));
	// Four tag bytes, then the count 6 low byte first, then three 16-bit units: 'a', 'b' and the
	// zero, which is included in the count.
	const uint8 Expected[] = {0x41, 0x56, 0x58, 0x51, 6, 0, 0, 0, 'a', 0, 'b', 0, 0, 0};
	ASSERT_EQ(Frame.Num(), static_cast<int32>(sizeof(Expected)));
	EXPECT_EQ(std::memcmp(Frame.GetData(), Expected, sizeof(Expected)), 0);

	const TArray<uint8> Empty = FLocalMessageChannel::EncodeMessage(FString());
	// An empty text still carries its zero, 2 bytes. A count of 0 is refused as malformed.
	EXPECT_EQ(Empty.Num(), FLocalMessageChannel::HeaderBytes + 2);
	FString Text = TEXT("stale");
	EXPECT_TRUE(FLocalMessageChannel::DecodeMessage(Empty, Text));
	EXPECT_TRUE(Text.IsEmpty());

	const FString Link = TEXT("tarvonel://auth?state=\u00e7\u011f");
	EXPECT_TRUE(FLocalMessageChannel::DecodeMessage(FLocalMessageChannel::EncodeMessage(Link), Text));
	EXPECT_TRUE(Text.Equals(Link));
	// A complete surrogate pair is text like any other.
	const FString Paired = TEXT("tarvonel://open?name=\U0001F600");
	EXPECT_TRUE(FLocalMessageChannel::DecodeMessage(FLocalMessageChannel::EncodeMessage(Paired), Text));
	EXPECT_TRUE(Text.Equals(Paired));
}

TEST(LocalMessageFrame, HostileFramesAreRefused)
{
	const uint32 Tag = FLocalMessageChannel::MessageTag;
	const std::vector<uint8> Good = Utf16(u"tarvonel://open");
	const uint32 Count = static_cast<uint32>(Good.size());
	std::vector<uint8> WithTrailer = Good;
	// Good is 15 characters and a zero, 32 bytes, so the wrong counts below are 34 and 30. In the
	// surrogate cases count and terminator are right, leaving the pairing as the only reason to
	// refuse.
	WithTrailer.insert(WithTrailer.end(), {0, 0});
	const std::pair<const char*, std::vector<uint8>> Cases[] = {
		{"empty", {}},
		{"header only", Frame(Tag, 0, {})},
		{"wrong tag", Frame(Tag ^ 1, Count, Good)},
		{"count larger than body", Frame(Tag, Count + 2, Good)},
		{"count smaller than body", Frame(Tag, Count - 2, Good)},
		{"complete text and more", Frame(Tag, Count, WithTrailer)},
		{"odd count", Frame(Tag, 3, {'a', 0, 0})},
		{"no terminating zero", Frame(Tag, 2, {'a', 0})},
		{"count with the high bit", Frame(Tag, 0x80000002u, {0, 0})},
		{"over the cap", Frame(Tag, FLocalMessageChannel::MaxTextBytes + 2, std::vector<uint8>(FLocalMessageChannel::MaxTextBytes + 2, 0))},
		{"lone high surrogate", Frame(Tag, 8, Utf16(u"a\xD800z"))},
		{"lone low surrogate", Frame(Tag, 6, Utf16(u"\xDC00z"))},
		{"high surrogate at the end", Frame(Tag, 6, Utf16(u"a\xDBFF"))},
		{"surrogates in the wrong order", Frame(Tag, 6, Utf16(u"\xDC00\xD800"))},
	};
	for (const auto& [Name, Bytes] : Cases)
	{
		// Starts non-empty to show that a refused frame clears the output instead of leaving the
		// old text.
		FString Text = TEXT("stale");
		EXPECT_FALSE(FLocalMessageChannel::DecodeMessage(TArrayView<const uint8>(Bytes.data(), static_cast<int32>(Bytes.size())), Text)) << Name;
		EXPECT_TRUE(Text.IsEmpty()) << Name;
	}
}

TEST(MainWindowActivation, RaisesThroughTheInstalledHandler)
{
	EXPECT_FALSE(FMainWindowActivation::RaiseMainWindow());
	int32 Raised = 0;
	// The handler refers to the local Raised, so it has to be removed before the test returns; the
	// checks until then are non-fatal and cannot skip that step.
	FMainWindowActivation::SetRaiseHandler([&Raised]
										   { ++Raised; });
	EXPECT_TRUE(FMainWindowActivation::RaiseMainWindow());
	EXPECT_EQ(Raised, 1);
	FMainWindowActivation::SetRaiseHandler(nullptr);
	EXPECT_FALSE(FMainWindowActivation::RaiseMainWindow());
}
