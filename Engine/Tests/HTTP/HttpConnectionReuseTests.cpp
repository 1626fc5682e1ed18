/*
 * Checks which HTTP verbs the client repeats when a kept-alive connection dies before the reply
 * arrives. A small socket server runs one accept thread and one reader thread per connection, logs
 * requests under a mutex and drops the one it was told to. For each verb the test sends a first
 * GET to leave a connection open, then sends the verb under test, and compares the server's log
 * with the outcome the completion callback recorded.
 */
#include "GameThreadPump.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"

#include "Async/GameThreadQueue.h"
#include "Containers/StringConv.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct FSeenRequest
{
	std::string Method;
	std::string Path;
	// Index of the connection in the order of acceptance, from 0; equal values mean the connection
	// was reused.
	int32 Connection = 0;
};

/**
 * A loopback server that keeps its connections alive and answers every request with an empty 200, except one:
 * the request with the given number (counted from 1 over all connections) is read whole and its connection
 * closed without a reply, as a service killed while it works on it would.
 */
class FDroppingServer
{
public:
	explicit FDroppingServer(int32 InDroppedRequest)
		: DroppedRequest(InDroppedRequest)
	{
	}

	// A failed ASSERT leaves the test early, and destroying a thread that is still joinable would
	// end the process.
	~FDroppingServer() { Stop(); }

	bool Start()
	{
		Listener = ::socket(AF_INET, SOCK_STREAM, 0);
		if (Listener < 0)
		{
			return false;
		}
		// The zeroed address leaves the port at 0, so the system picks a free one and getsockname
		// reads it back.
		sockaddr_in Address{};
		Address.sin_family = AF_INET;
		Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		socklen_t Length = sizeof(Address);
		if (::bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0 || ::listen(Listener, 8) != 0 || ::getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length) != 0)
		{
			return false;
		}
		Port = ntohs(Address.sin_port);
		// Started after listen, so a client can connect as soon as Start returns.
		AcceptThread = std::thread([this]()
								   { AcceptAll(); });
		return true;
	}

	// May be called repeatedly: the first call sets Listener to -1 and later ones return at once.
	// The test calls it and the destructor does so again.
	void Stop()
	{
		if (Listener < 0)
		{
			return;
		}
		// Wakes the blocked accept and every reader; the descriptors are closed only once no thread uses them.
		::shutdown(Listener, SHUT_RDWR);
		// Joined first because this thread appends to Connections and Readers, which are walked
		// below. It is not joinable if Start failed after opening the socket.
		if (AcceptThread.joinable())
		{
			AcceptThread.join();
		}
		for (const int Connection : Connections)
		{
			::shutdown(Connection, SHUT_RDWR);
		}
		// Readers of kept connections sit in recv, so these joins would never return without the
		// shutdowns above.
		for (std::thread& Reader : Readers)
		{
			Reader.join();
		}
		// Closing earlier would let the system give the same number to a new socket while a reader
		// still used it.
		for (const int Connection : Connections)
		{
			::close(Connection);
		}
		::close(Listener);
		Listener = -1;
	}

	FString Url(const char* Path) const { return UTF8ToFString("http://127.0.0.1:" + std::to_string(Port) + Path); }

	// Returns a copy, since readers may still be appending.
	std::vector<FSeenRequest> GetSeen() const
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		return Seen;
	}

private:
	void AcceptAll()
	{
		for (;;)
		{
			const int Connection = ::accept(Listener, nullptr, nullptr);
			if (Connection < 0)
			{
				return;
			}
			const int32 Index = static_cast<int32>(Connections.size());
			Connections.push_back(Connection);
			Readers.emplace_back([this, Connection, Index]()
								 { Serve(Connection, Index); });
		}
	}

	void Serve(int Connection, int32 Index)
	{
		// Lives across requests, so bytes of a following request that arrive early are kept for
		// the next round.
		std::string Buffer;
		for (;;)
		{
			size_t HeaderEnd = std::string::npos;
			while ((HeaderEnd = Buffer.find("\r\n\r\n")) == std::string::npos)
			{
				if (!ReadMore(Connection, Buffer))
				{
					return;
				}
			}
			const std::string Head = Buffer.substr(0, HeaderEnd + 2);
			const size_t BodyLength = ContentLength(Head);
			// Waits for the blank line's four bytes and the body. With HeaderEnd at 120 and an
			// 18-byte body, it reads until 142 bytes are there.
			while (Buffer.size() < HeaderEnd + 4 + BodyLength)
			{
				if (!ReadMore(Connection, Buffer))
				{
					return;
				}
			}
			Buffer.erase(0, HeaderEnd + 4 + BodyLength);

			FSeenRequest Request;
			const size_t MethodEnd = Head.find(' ');
			Request.Method = Head.substr(0, MethodEnd);
			// For "PUT /second HTTP/1.1" the spaces are at 3 and 11, so this takes 7 characters
			// from position 4.
			Request.Path = Head.substr(MethodEnd + 1, Head.find(' ', MethodEnd + 1) - MethodEnd - 1);
			Request.Connection = Index;
			int32 Number = 0;
			{
				// Appending and numbering share one lock, so no two connections can get the same
				// number.
				std::lock_guard<std::mutex> Lock(Mutex);
				Seen.push_back(Request);
				Number = static_cast<int32>(Seen.size());
			}
			// Shutdown ends the connection for the client, while the descriptor stays open for
			// Stop to close.
			if (Number == DroppedRequest)
			{
				::shutdown(Connection, SHUT_RDWR);
				return;
			}
			// The zero length tells the client the reply is complete, so the connection can carry
			// another request.
			static const std::string Reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n";
			// MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
			// could end the test process.
			if (::send(Connection, Reply.data(), Reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(Reply.size()))
			{
				return;
			}
		}
	}

	static bool ReadMore(int Connection, std::string& Buffer)
	{
		char Chunk[4096];
		const ssize_t Read = ::recv(Connection, Chunk, sizeof(Chunk), 0);
		if (Read <= 0)
		{
			return false;
		}
		Buffer.append(Chunk, static_cast<size_t>(Read));
		return true;
	}

	// Takes a copy to lowercase, as header names ignore case. The leading line break ties the
	// match to the start of a line, and 17 is the length of the searched text. No such header
	// counts as length 0.
	static size_t ContentLength(std::string Head)
	{
		std::transform(Head.begin(), Head.end(), Head.begin(), [](unsigned char C)
					   { return static_cast<char>(std::tolower(C)); });
		const size_t Found = Head.find("\r\ncontent-length:");
		return Found == std::string::npos ? 0 : std::strtoul(Head.c_str() + Found + 17, nullptr, 10);
	}

	const int32 DroppedRequest;
	int Listener = -1;
	int Port = 0;
	std::thread AcceptThread;
	// Touched by the accept thread only until it has been joined.
	std::vector<int> Connections;
	std::vector<std::thread> Readers;
	mutable std::mutex Mutex;
	std::vector<FSeenRequest> Seen;
};

struct FReuseOutcome
{
	bool bDone = false;
	bool bConnected = false;
	EHttpRequestStatus::Type Status = EHttpRequestStatus::NotStarted;
	EHttpFailureReason Reason = EHttpFailureReason::None;
	int32 ResponseCode = 0;
};

// Sends one request and pumps the game thread until its callback has run. The callback shares
// ownership of the outcome, so it can still write there if the pump gives up first.
std::shared_ptr<FReuseOutcome> Send(const TCHAR* Verb, const FString& Url, bool bWithBody)
{
	const std::shared_ptr<FReuseOutcome> Outcome = std::make_shared<FReuseOutcome>();
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(Verb);
	Request->SetURL(Url);
	if (bWithBody)
	{
		Request->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
		Request->SetContentAsString(TEXT("{\"name\":\"Save as\"}"));
	}
	Request->OnProcessRequestComplete().BindLambda([Outcome](FHttpRequestPtr Completed, FHttpResponsePtr Response, bool bConnected)
												   {
			Outcome->bDone = true;
			Outcome->bConnected = bConnected;
			Outcome->Status = Completed->GetStatus();
			Outcome->Reason = Completed->GetFailureReason();
			Outcome->ResponseCode = Response.IsValid() ? Response->GetResponseCode() : 0; });
	EXPECT_TRUE(Request->ProcessRequest());
	EXPECT_TRUE(PumpGameThreadUntil([Outcome]()
									{ return Outcome->bDone; }));
	return Outcome;
}
} // namespace

class HttpConnectionReuse : public ::testing::Test
{
protected:
	static void TearDownTestSuite()
	{
		// Flushing before draining means that whatever the flush queues for the game thread is
		// also run here.
		FHttpModule::Get().GetHttpManager().Flush(EHttpFlushReason::Shutdown);
		FGameThreadQueue::Get().Drain();
	}
};

TEST_F(HttpConnectionReuse, ARequestLostOnAKeptConnectionIsSentAgainOnlyWhenThatIsSafe)
{
	struct FCase
	{
		const TCHAR* Verb;
		bool bWithBody;
		bool bMaySendTwice;
	};
	// HTTP defines GET, HEAD, PUT and DELETE as idempotent, so repeating them has the same
	// intended effect; POST and PATCH carry no such promise.
	const FCase Cases[] = {
		{TEXT("GET"), false, true},
		{TEXT("HEAD"), false, true},
		{TEXT("PUT"), true, true},
		{TEXT("DELETE"), false, true},
		{TEXT("POST"), true, false},
		{TEXT("PATCH"), true, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(Case.Verb));
		// The first request is answered and its connection kept; the server dies on the second.
		FDroppingServer Server(2);
		ASSERT_TRUE(Server.Start());
		const std::shared_ptr<FReuseOutcome> First = Send(TEXT("GET"), Server.Url("/first"), false);
		ASSERT_EQ(First->ResponseCode, 200);

		const std::shared_ptr<FReuseOutcome> Outcome = Send(Case.Verb, Server.Url("/second"), Case.bWithBody);
		const std::vector<FSeenRequest> Seen = Server.GetSeen();
		Server.Stop();
		const int32 Arrivals = static_cast<int32>(std::count_if(Seen.begin(), Seen.end(), [](const FSeenRequest& Request)
																{ return Request.Path == "/second"; }));
		// Guards the Seen[1] access below.
		ASSERT_GE(Seen.size(), 2u);
		EXPECT_EQ(Seen[1].Method, FStringToUTF8(Case.Verb));
		if (Case.bMaySendTwice)
		{
			// As before: it went out on the kept connection, and curl's quiet retry got the answer.
			EXPECT_EQ(Seen[1].Connection, Seen[0].Connection);
			// The dropped request is number 2 and the retry number 3, which the server answers.
			EXPECT_EQ(Arrivals, 2);
			EXPECT_EQ(Outcome->Status, EHttpRequestStatus::Succeeded);
			EXPECT_EQ(Outcome->ResponseCode, 200);
		}
		else
		{
			// A single arrival shows there was no repeat; the caller gets the failure instead. The
			// connection is not compared here.
			EXPECT_EQ(Arrivals, 1);
			EXPECT_FALSE(Outcome->bConnected);
			EXPECT_EQ(Outcome->Status, EHttpRequestStatus::Failed);
			EXPECT_EQ(Outcome->Reason, EHttpFailureReason::ConnectionError);
			EXPECT_EQ(Outcome->ResponseCode, 0);
		}
	}
}
