/*
 * Hands a text from a newly started process to one that is already running, over a Unix socket in
 * the user's runtime folder. SendToRunningInstance connects, sends one frame, closes its writing
 * side and waits for a one-byte answer. On the other side StartListening binds the socket and
 * starts a thread whose Run loop polls the listener, a wake pipe and the open connections. A
 * complete frame goes through DecodeMessage into a queue, which later runs the callback.
 * StopListening wakes and joins the thread before closing anything the thread uses.
 */
#include "HAL/LocalMessageChannel.h"
#include "Async/GameThreadQueue.h"
#include "Containers/StringConv.h"
#include "HAL/UserRuntimeFolder.h"
#include "Logging/LogMacros.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

DEFINE_LOG_CATEGORY_STATIC(LogLocalMessageChannel, Log, All);

namespace
{
using FClock = std::chrono::steady_clock;

// The one-byte answer to a sender. Accepted means the text was queued, not that the callback has
// run.
constexpr uint8 ReplyAccepted = 1;
constexpr uint8 ReplyRefused = 0;
// Between connection attempts while the primary instance is still starting.
constexpr int RetryIntervalMilliseconds = 20;

// Both overrides are atomic because the listening thread reads them while another thread may set
// them. Zero here, and a negative user below, mean no override.
std::atomic<int64> ReadTimeoutMicroseconds{0};
std::atomic<int64> AcceptedUserOverride{-1};

FClock::duration ReadTimeout()
{
	const int64 Override = ReadTimeoutMicroseconds.load();
	return Override > 0 ? FClock::duration(std::chrono::microseconds(Override))
						: std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(FLocalMessageChannel::DefaultReadTimeoutSeconds));
}

uid_t AcceptedUser()
{
	const int64 Override = AcceptedUserOverride.load();
	return Override >= 0 ? static_cast<uid_t>(Override) : geteuid();
}

// Rounds down, so less than a millisecond left counts as expired. The cap of one minute keeps the
// value well inside the int that poll takes.
int MillisecondsUntil(FClock::time_point Deadline)
{
	const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - FClock::now()).count();
	return Left <= 0 ? 0 : static_cast<int>(Left > 60000 ? 60000 : Left);
}

// Lowest byte first whatever the machine's own order: 258 becomes 2, 1, 0, 0. GetUint32 is the
// exact reverse.
void PutUint32(TArray<uint8>& Bytes, uint32 Value)
{
	for (int32 Shift = 0; Shift < 32; Shift += 8)
	{
		Bytes.Add(static_cast<uint8>(Value >> Shift));
	}
}

uint32 GetUint32(const uint8* Bytes)
{
	return uint32(Bytes[0]) | uint32(Bytes[1]) << 8 | uint32(Bytes[2]) << 16 | uint32(Bytes[3]) << 24;
}

bool MakeAddress(const std::string& Path, sockaddr_un& OutAddress)
{
	std::memset(&OutAddress, 0, sizeof(OutAddress));
	OutAddress.sun_family = AF_UNIX;
	// The terminating zero must fit as well, so with the 108 bytes Linux gives sun_path the
	// longest usable path has 107.
	if (Path.empty() || Path.size() >= sizeof(OutAddress.sun_path))
	{
		return false;
	}
	std::memcpy(OutAddress.sun_path, Path.c_str(), Path.size() + 1);
	return true;
}

// The kernel records these credentials itself, so the other side cannot claim to be a different
// user by what it sends.
bool PeerUser(int Socket, uid_t& OutUser)
{
	ucred Credentials{};
	socklen_t Size = sizeof(Credentials);
	if (getsockopt(Socket, SOL_SOCKET, SO_PEERCRED, &Credentials, &Size) != 0 || Size != sizeof(Credentials))
	{
		return false;
	}
	OutUser = Credentials.uid;
	return true;
}

// Waits for Socket to become ready for Events; false on the deadline, an error, or a signal on WakeFd.
bool WaitFor(int Socket, short Events, FClock::time_point Deadline, int WakeFd = -1)
{
	for (;;)
	{
		pollfd Fds[2] = {{Socket, Events, 0}, {WakeFd, POLLIN, 0}};
		const int Result = poll(Fds, WakeFd >= 0 ? 2 : 1, MillisecondsUntil(Deadline));
		if (Result < 0 && errno == EINTR)
		{
			// A signal cut the wait short. The remaining time is worked out again from Deadline,
			// so repeated signals do not prolong it.
			continue;
		}
		if (Result <= 0 || (WakeFd >= 0 && Fds[1].revents != 0))
		{
			return false;
		}
		// A hang-up or error counts as ready: the next recv or send then reports what happened.
		return (Fds[0].revents & (Events | POLLHUP | POLLERR)) != 0;
	}
}

// Reads up to Count bytes; returns how many arrived before the end of the stream, or -1 on a time-out or error.
int32 ReadSome(int Socket, uint8* Buffer, int32 Count, FClock::time_point Deadline, int WakeFd)
{
	int32 Total = 0;
	while (Total < Count)
	{
		// Tries to read first and polls only when nothing is there, so bytes that have already
		// arrived are taken even after the deadline.
		const ssize_t Got = recv(Socket, Buffer + Total, static_cast<size_t>(Count - Total), 0);
		if (Got > 0)
		{
			Total += static_cast<int32>(Got);
			continue;
		}
		if (Got == 0)
		{
			break;
		}
		if (errno == EINTR)
		{
			continue;
		}
		if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(Socket, POLLIN, Deadline, WakeFd))
		{
			return -1;
		}
	}
	return Total;
}

bool WriteAll(int Socket, const uint8* Bytes, int32 Count, FClock::time_point Deadline)
{
	int32 Total = 0;
	while (Total < Count)
	{
		// Without MSG_NOSIGNAL a listener that closed early would raise SIGPIPE and could end the
		// whole process instead of failing the call.
		const ssize_t Sent = send(Socket, Bytes + Total, static_cast<size_t>(Count - Total), MSG_NOSIGNAL);
		if (Sent > 0)
		{
			Total += static_cast<int32>(Sent);
			continue;
		}
		if (Sent < 0 && errno == EINTR)
		{
			continue;
		}
		if (Sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(Socket, POLLOUT, Deadline))
		{
			return false;
		}
	}
	return true;
}

void Reply(int Socket, uint8 Value)
{
	// One attempt without waiting and with the result ignored, because a sender that has gone away
	// must not hold up the listening thread.
	send(Socket, &Value, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

// A connection is attempted without waiting: refused or missing means nobody is listening.
int ConnectNow(const sockaddr_un& Address, int& OutError)
{
	const int Socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	if (Socket < 0)
	{
		OutError = errno;
		return -1;
	}
	if (connect(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) != 0)
	{
		// errno is saved before close, which may overwrite it; callers decide by this value
		// whether to try again.
		OutError = errno;
		close(Socket);
		return -1;
	}
	OutError = 0;
	return Socket;
}

bool SomeoneListens(const sockaddr_un& Address)
{
	int Error = 0;
	const int Socket = ConnectNow(Address, Error);
	if (Socket >= 0)
	{
		close(Socket);
		return true;
	}
	// A full backlog is a live listener too.
	return Error == EAGAIN;
}

// Shared between the channel and the closures it has queued, so a closure that runs after Close
// still finds valid memory and sees that bActive is off.
struct FDelivery
{
	std::atomic<bool> bActive{true};
	FOnLocalMessageReceived OnMessage;
};
} // namespace

// Connections served at once; a further one pushes out the one that has waited longest.
constexpr int32 MaxConnections = 64;

struct FLocalMessageChannel::FImpl
{
	/** One sender being read; every connection is read as its bytes arrive, none waits for another. */
	struct FConnection
	{
		int Socket = -1;
		// Set once on acceptance and not moved by arriving bytes, so a sender that trickles its
		// data still runs out of time.
		FClock::time_point Deadline;
		TArray<uint8> Frame;
	};

	int ListenSocket = -1;
	int WakePipe[2] = {-1, -1};
	std::string SocketPath;
	// Device and inode of the socket file this channel bound, by which Close recognises it.
	dev_t SocketDevice = 0;
	ino_t SocketInode = 0;
	std::thread Thread;
	std::shared_ptr<FDelivery> Delivery;
	FGameThreadQueue* Queue = nullptr;

	void Run();
	void AcceptPending(TArray<FConnection>& Connections);
	// Reads what has arrived; true when the connection is finished with (answered or dropped).
	bool ReadFrom(FConnection& Connection);
	void Deliver(FConnection& Connection);
	void Close();
};

void FLocalMessageChannel::FImpl::Run()
{
	TArray<FConnection> Connections;
	TArray<pollfd> Fds;
	for (;;)
	{
		// The list is rebuilt on each pass: the listener is entry 0, the wake pipe entry 1, and
		// connection Index sits at Index + 2.
		Fds.Reset();
		Fds.Add({ListenSocket, POLLIN, 0});
		Fds.Add({WakePipe[0], POLLIN, 0});
		FClock::time_point Nearest = FClock::time_point::max();
		for (const FConnection& Connection : Connections)
		{
			Fds.Add({Connection.Socket, POLLIN, 0});
			Nearest = std::min(Nearest, Connection.Deadline);
		}
		// With no connection there is no deadline to watch, so the thread sleeps until the
		// listener or the wake pipe stirs.
		const int Timeout = Connections.IsEmpty() ? -1 : MillisecondsUntil(Nearest);
		const int Result = poll(Fds.GetData(), static_cast<nfds_t>(Fds.Num()), Timeout);
		if (Result < 0 && errno != EINTR)
		{
			UE_LOG(LogLocalMessageChannel, Warning, TEXT("The channel stopped: %s"), *UTF8ToFString(std::strerror(errno)));
			break;
		}
		if (Result > 0 && Fds[1].revents != 0)
		{
			break;
		}
		// Connections first, by their place in Fds, before accepting changes the list.
		const FClock::time_point Now = FClock::now();
		// Going backwards means RemoveAt shifts only connections already handled, so Index + 2
		// stays right for those still to come. Deadlines are also checked when poll timed out or
		// was interrupted.
		for (int32 Index = Connections.Num() - 1; Index >= 0; --Index)
		{
			FConnection& Connection = Connections[Index];
			bool bFinished = false;
			if (Result > 0 && Fds[Index + 2].revents != 0)
			{
				bFinished = ReadFrom(Connection);
			}
			// Reading comes first, so a frame completed just at the deadline is still delivered.
			if (!bFinished && Now >= Connection.Deadline)
			{
				// A sender that has announced its text is told it was not taken; a half header is dropped.
				UE_LOG(LogLocalMessageChannel, Verbose, TEXT("An incomplete message was dropped"));
				if (Connection.Frame.Num() >= HeaderBytes)
				{
					Reply(Connection.Socket, ReplyRefused);
				}
				bFinished = true;
			}
			if (bFinished)
			{
				close(Connection.Socket);
				Connections.RemoveAt(Index);
			}
		}
		if (Result > 0 && Fds[0].revents != 0)
		{
			AcceptPending(Connections);
		}
	}
	for (FConnection& Connection : Connections)
	{
		close(Connection.Socket);
	}
}

void FLocalMessageChannel::FImpl::AcceptPending(TArray<FConnection>& Connections)
{
	for (;;)
	{
		// Accepted sockets do not inherit the listener's non-blocking mode on Linux, so it is
		// asked for here; a blocking recv in ReadFrom would stall the other connections. The loop
		// ends when accept4 has nothing more to give.
		const int Client = accept4(ListenSocket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
		if (Client < 0)
		{
			if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
			{
				// The connection stays pending and would wake the loop at once: give the process time to recover.
				poll(nullptr, 0, 100);
			}
			return;
		}
		uid_t User = 0;
		if (!PeerUser(Client, User) || User != AcceptedUser())
		{
			UE_LOG(LogLocalMessageChannel, Warning, TEXT("A message from user %d was refused"), static_cast<int32>(User));
			close(Client);
			continue;
		}
		// All connections get their deadline in the same way, so the earliest one marks the
		// longest wait. It is closed without an answer, which its sender sees as not delivered.
		if (Connections.Num() >= MaxConnections)
		{
			int32 Oldest = 0;
			for (int32 Index = 1; Index < Connections.Num(); ++Index)
			{
				Oldest = Connections[Index].Deadline < Connections[Oldest].Deadline ? Index : Oldest;
			}
			close(Connections[Oldest].Socket);
			Connections.RemoveAt(Oldest);
		}
		FConnection& Connection = Connections.AddDefaulted_GetRef();
		Connection.Socket = Client;
		Connection.Deadline = FClock::now() + ReadTimeout();
	}
}

bool FLocalMessageChannel::FImpl::ReadFrom(FConnection& Connection)
{
	// One byte beyond the largest frame is enough to see that a sender wrote too much.
	constexpr int32 Capacity = HeaderBytes + MaxTextBytes + 1;
	for (;;)
	{
		uint8 Buffer[4096];
		// Room never reaches zero, because a frame longer than its announced size is refused below
		// before the next pass. That matters: recv with a length of zero returns 0 and would look
		// like the end of the stream.
		const int32 Room = Capacity - Connection.Frame.Num();
		const ssize_t Got = recv(Connection.Socket, Buffer, static_cast<size_t>(std::min<int32>(Room, sizeof(Buffer))), 0);
		if (Got < 0)
		{
			if (errno == EINTR)
			{
				continue;
			}
			if (errno == EAGAIN || errno == EWOULDBLOCK)
			{
				return false;
			}
			// A broken connection is finished with and gets no answer.
			return true;
		}
		const bool bEnded = Got == 0;
		// Tells whether this very read completed the header, so tag and size are judged once and
		// not on each later piece.
		const int32 HadBytes = Connection.Frame.Num();
		Connection.Frame.Append(Buffer, static_cast<int32>(Got));
		const int32 Num = Connection.Frame.Num();
		if (Num < HeaderBytes)
		{
			if (bEnded)
			{
				UE_LOG(LogLocalMessageChannel, Verbose, TEXT("An incomplete message was dropped"));
				return true;
			}
			continue;
		}
		// Tag and size are judged as soon as the header is in, so an oversized claim never makes us wait for it.
		const uint32 Count = GetUint32(Connection.Frame.GetData() + 4);
		if (HadBytes < HeaderBytes && (GetUint32(Connection.Frame.GetData()) != MessageTag || Count > uint32(MaxTextBytes)))
		{
			UE_LOG(LogLocalMessageChannel, Warning, TEXT("A message with a wrong tag or size was refused"));
			Reply(Connection.Socket, ReplyRefused);
			return true;
		}
		// Too many bytes are refused at once, too few only when the sender has closed its side.
		// Count is at most MaxTextBytes by now, so the cast and the sum cannot overflow.
		if (Num > HeaderBytes + static_cast<int32>(Count) || (bEnded && Num != HeaderBytes + static_cast<int32>(Count)))
		{
			UE_LOG(LogLocalMessageChannel, Warning, TEXT("A malformed message was refused"));
			Reply(Connection.Socket, ReplyRefused);
			return true;
		}
		// Only the end of the stream completes a message, even if all announced bytes are in. A
		// sender must therefore shut down its writing side before it waits for the answer.
		if (bEnded)
		{
			Deliver(Connection);
			return true;
		}
	}
}

void FLocalMessageChannel::FImpl::Deliver(FConnection& Connection)
{
	FString Text;
	if (!DecodeMessage(Connection.Frame, Text))
	{
		UE_LOG(LogLocalMessageChannel, Warning, TEXT("A malformed message was refused"));
		Reply(Connection.Socket, ReplyRefused);
		return;
	}
	// The closure holds its own reference to the delivery and never touches this FImpl, which may
	// be gone when the queue gets to it.
	std::shared_ptr<FDelivery> Target = Delivery;
	Queue->Enqueue([Target, Text = MoveTemp(Text)]()
				   {
		if (Target->bActive.load())
		{
			Target->OnMessage.ExecuteIfBound(Text);
		} });
	Reply(Connection.Socket, ReplyAccepted);
}

void FLocalMessageChannel::FImpl::Close()
{
	// The thread must be gone before the descriptors are closed, since it polls them, and a closed
	// number could be reused for something else. The written byte is never read; its presence
	// alone ends Run.
	if (Thread.joinable())
	{
		const char Wake = 1;
		[[maybe_unused]] const ssize_t Ignored = write(WakePipe[1], &Wake, 1);
		Thread.join();
	}
	if (ListenSocket >= 0)
	{
		close(ListenSocket);
		ListenSocket = -1;
		// Only our own socket file is removed; another instance may have replaced it since.
		struct stat Info;
		if (lstat(SocketPath.c_str(), &Info) == 0 && Info.st_dev == SocketDevice && Info.st_ino == SocketInode)
		{
			unlink(SocketPath.c_str());
		}
	}
	for (int& Fd : WakePipe)
	{
		if (Fd >= 0)
		{
			close(Fd);
			Fd = -1;
		}
	}
	if (Delivery)
	{
		// Texts still waiting in the queue are dropped from here on, including those already
		// answered as accepted.
		Delivery->bActive.store(false);
		Delivery.reset();
	}
}

FLocalMessageChannel::FLocalMessageChannel(const FString& InName)
	: Name(InName)
{
}

FLocalMessageChannel::~FLocalMessageChannel()
{
	// Destroying a std::thread that is still joinable would terminate the process, so the thread
	// is joined first.
	StopListening();
}

FString FLocalMessageChannel::GetSocketPath() const
{
	return FUserRuntimeFolder::GetPath() + Name + TEXT(".socket");
}

bool FLocalMessageChannel::IsListening() const
{
	return Impl.IsValid();
}

bool FLocalMessageChannel::StartListening(FOnLocalMessageReceived OnMessage, FGameThreadQueue* Queue)
{
	// An earlier channel of this object is closed first; otherwise bind would find our own
	// listener and report the name as taken.
	StopListening();
	FString Folder;
	// A slash in Name would lead the socket path out of the runtime folder.
	if (Name.IsEmpty() || Name.Contains(TEXT("/")) || !FUserRuntimeFolder::Ensure(Folder))
	{
		UE_LOG(LogLocalMessageChannel, Warning, TEXT("No private runtime folder; links from other starts will not arrive"));
		return false;
	}
	TUniquePtr<FImpl> NewImpl = MakeUnique<FImpl>();
	NewImpl->SocketPath = FStringToUTF8(Folder + Name + TEXT(".socket"));
	sockaddr_un Address;
	if (!MakeAddress(NewImpl->SocketPath, Address))
	{
		UE_LOG(LogLocalMessageChannel, Warning, TEXT("The socket path %s is too long"), *UTF8ToFString(NewImpl->SocketPath));
		return false;
	}
	NewImpl->ListenSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	if (NewImpl->ListenSocket < 0)
	{
		return false;
	}
	bool bBound = bind(NewImpl->ListenSocket, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) == 0;
	// A socket file outlives a process that ended without removing it, and bind then fails
	// although nobody listens. The file is removed only if a test connection finds no listener and
	// the name really is a socket; then bind gets one more try.
	if (!bBound && errno == EADDRINUSE)
	{
		struct stat Info;
		if (SomeoneListens(Address))
		{
			UE_LOG(LogLocalMessageChannel, Warning, TEXT("Another process already listens on %s"), *UTF8ToFString(NewImpl->SocketPath));
		}
		else if (lstat(NewImpl->SocketPath.c_str(), &Info) == 0 && S_ISSOCK(Info.st_mode) && unlink(NewImpl->SocketPath.c_str()) == 0)
		{
			bBound = bind(NewImpl->ListenSocket, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) == 0;
		}
	}
	struct stat Bound;
	if (!bBound || listen(NewImpl->ListenSocket, 16) != 0 || lstat(NewImpl->SocketPath.c_str(), &Bound) != 0)
	{
		UE_LOG(LogLocalMessageChannel, Warning, TEXT("The channel %s could not be opened: %s"), *UTF8ToFString(NewImpl->SocketPath), *UTF8ToFString(std::strerror(errno)));
		close(NewImpl->ListenSocket);
		return false;
	}
	// Recorded before the pipe is made, so that Close can remove the socket file if pipe2 fails.
	NewImpl->SocketDevice = Bound.st_dev;
	NewImpl->SocketInode = Bound.st_ino;
	if (pipe2(NewImpl->WakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
	{
		NewImpl->Close();
		return false;
	}
	NewImpl->Delivery = std::make_shared<FDelivery>();
	NewImpl->Delivery->OnMessage = MoveTemp(OnMessage);
	NewImpl->Queue = Queue ? Queue : &FGameThreadQueue::Get();
	// The thread starts last because it reads the fields set above without a lock. Raw stays valid
	// when the unique pointer moves, as the object itself stays where it is.
	FImpl* Raw = NewImpl.Get();
	NewImpl->Thread = std::thread([Raw]
								  { Raw->Run(); });
	Impl = MoveTemp(NewImpl);
	return true;
}

void FLocalMessageChannel::StopListening()
{
	if (Impl.IsValid())
	{
		Impl->Close();
		Impl.Reset();
	}
}

TArray<uint8> FLocalMessageChannel::EncodeMessage(const FString& Text)
{
	// The closing zero is sent and counted: "Hi" has 3 units, announces 6 bytes and has the body
	// 48 00 69 00 00 00 in hex.
	const int32 Units = Text.Len() + 1;
	TArray<uint8> Frame;
	Frame.Reserve(HeaderBytes + Units * 2);
	PutUint32(Frame, MessageTag);
	PutUint32(Frame, static_cast<uint32>(Units * 2));
	const TCHAR* Chars = *Text;
	for (int32 Index = 0; Index < Units; ++Index)
	{
		const uint16 Unit = Index < Text.Len() ? static_cast<uint16>(Chars[Index]) : 0;
		Frame.Add(static_cast<uint8>(Unit));
		Frame.Add(static_cast<uint8>(Unit >> 8));
	}
	return Frame;
}

bool FLocalMessageChannel::DecodeMessage(TArrayView<const uint8> Frame, FString& OutText)
{
	OutText.Reset();
	if (Frame.Num() < HeaderBytes + 2 || GetUint32(Frame.GetData()) != MessageTag)
	{
		return false;
	}
	const uint32 Count = GetUint32(Frame.GetData() + 4);
	const uint8* Body = Frame.GetData() + HeaderBytes;
	// The order matters: Count is checked against the frame's real size before it is used as an
	// index. The last two tests demand the closing zero unit.
	if (Count < 2 || Count > uint32(MaxTextBytes) || Count % 2 != 0 || Count != uint32(Frame.Num() - HeaderBytes) || Body[Count - 2] != 0 || Body[Count - 1] != 0)
	{
		return false;
	}
	std::u16string Text;
	for (uint32 Offset = 0; Offset < Count; Offset += 2)
	{
		const char16_t Unit = static_cast<char16_t>(Body[Offset] | Body[Offset + 1] << 8);
		// Text ends at the first zero unit, so anything between it and the closing one is dropped.
		if (Unit == 0)
		{
			break;
		}
		Text.push_back(Unit);
	}
	// A lone half of a surrogate pair is no text at all; passed on, it would turn into junk wherever it is used.
	for (size_t Index = 0; Index < Text.size(); ++Index)
	{
		const char16_t Unit = Text[Index];
		// D83D followed by DE00 is one character and both are stepped over; DE00 without a leading
		// half falls to the next test and rejects the message.
		if (Unit >= 0xD800 && Unit <= 0xDBFF && Index + 1 < Text.size() && Text[Index + 1] >= 0xDC00 && Text[Index + 1] <= 0xDFFF)
		{
			++Index;
		}
		else if (Unit >= 0xD800 && Unit <= 0xDFFF)
		{
			return false;
		}
	}
	OutText = FString(std::u16string_view(Text));
	return true;
}

bool FLocalMessageChannel::SendToRunningInstance(const FString& Text, double TimeoutSeconds, const FString& Name)
{
	const TArray<uint8> Frame = EncodeMessage(Text);
	// The same limit as the receiver's, closing zero included, so a text that would be refused
	// there fails before connecting.
	if (Frame.Num() - HeaderBytes > MaxTextBytes)
	{
		UE_LOG(LogLocalMessageChannel, Warning, TEXT("A link of %d characters is too long to hand over"), Text.Len());
		return false;
	}
	sockaddr_un Address;
	const std::string Path = FStringToUTF8(FUserRuntimeFolder::GetPath() + Name + TEXT(".socket"));
	if (Name.IsEmpty() || Name.Contains(TEXT("/")) || !MakeAddress(Path, Address))
	{
		return false;
	}
	// One deadline covers connecting, writing and waiting for the answer. Zero or a negative
	// time-out still gives one connection attempt.
	const FClock::time_point Deadline = FClock::now() + std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(TimeoutSeconds > 0.0 ? TimeoutSeconds : 0.0));
	int Socket = -1;
	for (;;)
	{
		int Error = 0;
		Socket = ConnectNow(Address, Error);
		if (Socket >= 0)
		{
			break;
		}
		// No file yet, a file without a listener, or a full backlog may all pass while the other
		// process starts. Other errors end the attempt at once.
		const bool bMayAppear = Error == ENOENT || Error == ECONNREFUSED || Error == EAGAIN;
		if (!bMayAppear || MillisecondsUntil(Deadline) == 0)
		{
			UE_LOG(LogLocalMessageChannel, Warning, TEXT("No running instance answered on %s"), *UTF8ToFString(Path));
			return false;
		}
		poll(nullptr, 0, RetryIntervalMilliseconds);
	}
	uid_t User = 0;
	// Stays false unless the accepting byte arrives in time, so false does not prove that the text
	// was not taken.
	bool bDelivered = false;
	uint8 Answer = ReplyRefused;
	// The link may carry a sign-in code: it goes only to a listener of our own user.
	if (!PeerUser(Socket, User) || User != geteuid())
	{
		UE_LOG(LogLocalMessageChannel, Warning, TEXT("The listener on %s belongs to another user; nothing was sent"), *UTF8ToFString(Path));
	}
	else if (WriteAll(Socket, Frame.GetData(), Frame.Num(), Deadline) && shutdown(Socket, SHUT_WR) == 0 && ReadSome(Socket, &Answer, 1, Deadline, -1) == 1)
	{
		bDelivered = Answer == ReplyAccepted;
	}
	close(Socket);
	return bDelivered;
}

void FLocalMessageChannel::SetReadTimeoutForTesting(double Seconds)
{
	// Kept in microseconds, so 0.25 seconds becomes 250000; zero or less brings back the default.
	ReadTimeoutMicroseconds.store(Seconds > 0.0 ? static_cast<int64>(Seconds * 1e6) : 0);
}

void FLocalMessageChannel::SetAcceptedUserForTesting(int64 UserId)
{
	AcceptedUserOverride.store(UserId);
}
