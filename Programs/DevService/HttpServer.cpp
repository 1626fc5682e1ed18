#include "HttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
using FClock = std::chrono::steady_clock;

// Waits are cut into slices so that a stopping server is never held up by a quiet client.
constexpr int SliceMilliseconds = 50;
// After a refusal the rest of an unread body is drained for at most this long, so the client sees the answer
// instead of a reset connection.
constexpr auto DrainTime = std::chrono::milliseconds(1000);

thread_local bool bCloseAfterResponse = false;

// Room for the request line and headers on top of the payload cap in what a worker keeps of one request.
constexpr size_t HeaderAllowance = 64 * 1024;

// What the calling worker has read of the request it serves; bReceivedWhole goes false once the bound is passed.
thread_local std::string ReceivedBytes;
thread_local bool bReceivedWhole = false;

int MillisecondsUntil(FClock::time_point Deadline)
{
	const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - FClock::now()).count();
	return static_cast<int>(std::clamp<long long>(Left, 0, SliceMilliseconds));
}

// Ready for Events before Deadline, while the server still runs.
bool WaitFor(int Socket, short Events, FClock::time_point Deadline, const std::atomic<socket_t>& ServerSocket)
{
	for (;;)
	{
		if (ServerSocket.load() == INVALID_SOCKET)
		{
			return false;
		}
		pollfd Fd{Socket, Events, 0};
		const int Result = poll(&Fd, 1, MillisecondsUntil(Deadline));
		if (Result < 0 && errno == EINTR)
		{
			continue;
		}
		if (Result < 0)
		{
			return false;
		}
		if (Result > 0)
		{
			return true;
		}
		if (FClock::now() >= Deadline)
		{
			return false;
		}
	}
}

void AddressOf(const sockaddr_storage& Address, std::string& OutIp, int& OutPort)
{
	char Text[INET6_ADDRSTRLEN] = {};
	if (Address.ss_family == AF_INET)
	{
		const sockaddr_in& V4 = reinterpret_cast<const sockaddr_in&>(Address);
		inet_ntop(AF_INET, &V4.sin_addr, Text, sizeof(Text));
		OutPort = ntohs(V4.sin_port);
	}
	else if (Address.ss_family == AF_INET6)
	{
		const sockaddr_in6& V6 = reinterpret_cast<const sockaddr_in6&>(Address);
		inet_ntop(AF_INET6, &V6.sin6_addr, Text, sizeof(Text));
		OutPort = ntohs(V6.sin6_port);
	}
	OutIp = Text;
}

/** The connection as the library reads and writes it, with a deadline on everything read for one request. */
class FDeadlineStream final : public httplib::Stream
{
public:
	FDeadlineStream(int InSocket, const std::atomic<socket_t>& InServerSocket, std::chrono::milliseconds InReadTimeout, std::chrono::milliseconds InWriteTimeout)
		: Socket(InSocket), ServerSocket(InServerSocket), ReadTimeout(InReadTimeout), WriteTimeout(InWriteTimeout)
	{
	}

	void BeginRequest(FClock::time_point InDeadline, size_t InKeepLimit)
	{
		Deadline = InDeadline;
		KeepLimit = InKeepLimit;
		ReceivedBytes.clear();
		bReceivedWhole = KeepLimit > 0;
	}
	bool HasBuffered() const { return BufferStart < BufferEnd; }

	bool is_readable() const override
	{
		return HasBuffered() || WaitFor(Socket, POLLIN, NextReadLimit(), ServerSocket);
	}

	bool is_writable() const override
	{
		return WaitFor(Socket, POLLOUT, FClock::now() + WriteTimeout, ServerSocket);
	}

	ssize_t read(char* Ptr, size_t Size) override
	{
		if (!HasBuffered())
		{
			if (!WaitFor(Socket, POLLIN, NextReadLimit(), ServerSocket))
			{
				return -1;
			}
			const ssize_t Got = recv(Socket, Buffer, sizeof(Buffer), 0);
			if (Got <= 0)
			{
				return Got;
			}
			BufferStart = 0;
			BufferEnd = static_cast<size_t>(Got);
		}
		const size_t Count = std::min(Size, BufferEnd - BufferStart);
		std::memcpy(Ptr, Buffer + BufferStart, Count);
		Keep(Buffer + BufferStart, Count);
		BufferStart += Count;
		return static_cast<ssize_t>(Count);
	}

	ssize_t write(const char* Ptr, size_t Size) override
	{
		if (!is_writable())
		{
			return -1;
		}
		return send(Socket, Ptr, Size, MSG_NOSIGNAL);
	}

	void get_remote_ip_and_port(std::string& Ip, int& Port) const override
	{
		sockaddr_storage Address{};
		socklen_t Length = sizeof(Address);
		if (getpeername(Socket, reinterpret_cast<sockaddr*>(&Address), &Length) == 0)
		{
			AddressOf(Address, Ip, Port);
		}
	}

	void get_local_ip_and_port(std::string& Ip, int& Port) const override
	{
		sockaddr_storage Address{};
		socklen_t Length = sizeof(Address);
		if (getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length) == 0)
		{
			AddressOf(Address, Ip, Port);
		}
	}

	socket_t socket() const override { return Socket; }

private:
	// Only what the library has consumed is kept, so a pipelined next request never shows in this one's bytes.
	void Keep(const char* Data, size_t Count)
	{
		if (!bReceivedWhole)
		{
			return;
		}
		if (ReceivedBytes.size() + Count > KeepLimit)
		{
			ReceivedBytes.clear();
			ReceivedBytes.shrink_to_fit();
			bReceivedWhole = false;
			return;
		}
		ReceivedBytes.append(Data, Count);
	}

	// Each wait lasts the read time-out at most, and never past the request's deadline.
	FClock::time_point NextReadLimit() const { return std::min(Deadline, FClock::now() + ReadTimeout); }

	int Socket;
	const std::atomic<socket_t>& ServerSocket;
	std::chrono::milliseconds ReadTimeout;
	std::chrono::milliseconds WriteTimeout;
	FClock::time_point Deadline = FClock::time_point::max();
	size_t KeepLimit = 0;
	char Buffer[16 * 1024];
	size_t BufferStart = 0;
	size_t BufferEnd = 0;
};

void DrainAndClose(int Socket)
{
	shutdown(Socket, SHUT_WR);
	const FClock::time_point End = FClock::now() + DrainTime;
	char Sink[16 * 1024];
	for (;;)
	{
		pollfd Fd{Socket, POLLIN, 0};
		const int Left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(End - FClock::now()).count());
		if (Left <= 0 || poll(&Fd, 1, Left) <= 0 || recv(Socket, Sink, sizeof(Sink), 0) <= 0)
		{
			break;
		}
	}
}
} // namespace

void FDevHttpServer::CloseAfterResponse()
{
	bCloseAfterResponse = true;
}

std::string FDevHttpServer::ReceivedBody()
{
	if (!bReceivedWhole)
	{
		return std::string();
	}
	const size_t HeadEnd = ReceivedBytes.find("\r\n\r\n");
	if (HeadEnd == std::string::npos)
	{
		return std::string();
	}
	const std::string Head = ReceivedBytes.substr(0, HeadEnd + 2);
	std::string Lower = Head;
	std::transform(Lower.begin(), Lower.end(), Lower.begin(), [](unsigned char C)
				   { return static_cast<char>(std::tolower(C)); });
	// A chunked body carries its framing in these bytes; only a body of announced length is the body as sent.
	if (Lower.find("\r\ntransfer-encoding:") != std::string::npos)
	{
		return std::string();
	}
	const size_t LengthAt = Lower.find("\r\ncontent-length:");
	if (LengthAt == std::string::npos)
	{
		return std::string();
	}
	const size_t ValueAt = LengthAt + std::strlen("\r\ncontent-length:");
	const unsigned long long Length = std::strtoull(Head.c_str() + ValueAt, nullptr, 10);
	const std::string Body = ReceivedBytes.substr(HeadEnd + 4);
	return Body.size() == Length ? Body : std::string();
}

bool FDevHttpServer::process_and_close_socket(socket_t Socket)
{
	using std::chrono::microseconds;
	using std::chrono::milliseconds;
	using std::chrono::seconds;
	const milliseconds ReadTimeout = std::chrono::duration_cast<milliseconds>(seconds(read_timeout_sec_) + microseconds(read_timeout_usec_));
	const milliseconds WriteTimeout = std::chrono::duration_cast<milliseconds>(seconds(write_timeout_sec_) + microseconds(write_timeout_usec_));
	// A reply goes out as soon as it is written: small answers on a kept-alive connection would otherwise wait for
	// the client's delayed acknowledgement of the previous one.
	const int NoDelay = 1;
	setsockopt(Socket, IPPROTO_TCP, TCP_NODELAY, &NoDelay, sizeof(NoDelay));
	FDeadlineStream Stream(Socket, svr_sock_, ReadTimeout, WriteTimeout);
	bool bResult = true;
	bool bDrain = false;
	for (size_t Left = keep_alive_max_count_; Left > 0; --Left)
	{
		// Between requests the connection may idle for the keep-alive time-out.
		if (!Stream.HasBuffered() && !WaitFor(Socket, POLLIN, FClock::now() + seconds(keep_alive_timeout_sec_), svr_sock_))
		{
			break;
		}
		Stream.BeginRequest(FClock::now() + RequestReceiveTime, bKeepReceivedBytes ? payload_max_length_ + HeaderAllowance : 0);
		bCloseAfterResponse = false;
		bool bConnectionClosed = false;
		bResult = process_request(Stream, Left == 1, bConnectionClosed, nullptr);
		bDrain = bCloseAfterResponse;
		bCloseAfterResponse = false;
		if (!bResult || bConnectionClosed || bDrain)
		{
			break;
		}
	}
	if (bDrain)
	{
		DrainAndClose(Socket);
	}
	shutdown(Socket, SHUT_RDWR);
	close(Socket);
	return bResult;
}
