/*
 * Runs an asynchronous HTTP client against a real web server on the loopback interface, and checks
 * the URL helper functions without any network. A typical network test builds a request whose
 * callbacks write into a shared FOutcome, starts it, and pumps the game-thread queue until a
 * completion has been counted; only then are the recorded results examined. The server runs on its
 * own threads, is shared by the whole HttpRequests suite, and reflects what it received in
 * response headers and bodies. Module-wide settings outlive a test, so whatever a test changes has
 * to be put back, either in the test itself or in the fixture's TearDown.
 */
#include "GameThreadPump.h"
#include "HttpModule.h"
#include "HttpManager.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "GenericPlatform/GenericPlatformHttp.h"

#include "Async/GameThreadQueue.h"
#include "Containers/StringConv.h"
#include "CoreGlobals.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// FString's == ignores case; bodies and header values must match exactly.
#define EXPECT_TEXT(Actual, Expected) EXPECT_EQ(FStringToUTF8(FString(Actual)), FStringToUTF8(FString(Expected)))

namespace
{
/** A loopback web server on a free port, with the endpoints the tests talk to. */
class FLoopbackServer
{
public:
	// Registers the handlers first, then binds, then starts the listening thread, so the routes
	// are in place before a request can arrive. The ASSERT macros return from this method alone;
	// the caller is not stopped by them.
	void Start()
	{
		// 16 MiB is 16,777,216 bytes, far above the largest body the tests upload, which is 65,536
		// bytes.
		Server.set_payload_max_length(16 * 1024 * 1024);
		// Reflects the request as response headers so a test can see what really went over the
		// wire. httplib returns an empty string for a header that was not sent, so an empty
		// X-Echo-Authorization means the client left the header out or sent it blank.
		const auto Echo = [](const httplib::Request& Request, httplib::Response& Response)
		{
			Response.set_header("X-Method", Request.method);
			Response.set_header("X-Echo-Test", Request.get_header_value("X-Test"));
			Response.set_header("X-Echo-Content-Type", Request.get_header_value("Content-Type"));
			Response.set_header("X-Echo-Authorization", Request.get_header_value("Authorization"));
			// httplib hands out the decoded parameter, so a query of q=a%20b is echoed as "a b".
			Response.set_header("X-Echo-Query", Request.get_param_value("q"));
			Response.set_content(Request.body, "application/octet-stream");
		};
		// httplib also routes HEAD requests to Get handlers, which is how the HEAD case of the
		// verb test reaches this lambda without a registration of its own.
		Server.Get("/echo", Echo);
		Server.Post("/echo", Echo);
		Server.Put("/echo", Echo);
		Server.Patch("/echo", Echo);
		Server.Delete("/echo", Echo);

		// The captured digits become the status code: /status/404 yields matches[1] = "404" and a
		// 404 answer with the body "status 404".
		Server.Get(R"(/status/(\d+))", [](const httplib::Request& Request, httplib::Response& Response)
				   {
				Response.status = std::stoi(Request.matches[1].str());
				// A 204 answer has no content by definition, so no body is attached to it.
				if (Response.status != 204)
				{
					Response.set_content("status " + Request.matches[1].str(), "text/plain");
				} });

		Server.Get("/binary", [](const httplib::Request&, httplib::Response& Response)
				   { Response.set_content(BinaryBody(), "application/octet-stream"); });

		Server.Get("/large", [](const httplib::Request&, httplib::Response& Response)
				   { Response.set_content(std::string(LargeSize, 'L'), "application/octet-stream"); });

		// httplib calls the provider repeatedly, with Offset counting the bytes produced so far.
		// Sixteen chunks of 4096 make 65,536, and the next call finds Offset equal to LargeSize
		// and finishes. Chunked transfer announces no total length, so a client can notice an
		// oversized body only by counting what arrives.
		Server.Get("/large-chunked", [](const httplib::Request&, httplib::Response& Response)
				   { Response.set_chunked_content_provider("application/octet-stream", [](size_t Offset, httplib::DataSink& Sink)
														   {
					if (Offset >= LargeSize)
					{
						Sink.done();
						return true;
					}
					const std::string Chunk(4096, 'C');
					return Sink.write(Chunk.data(), Chunk.size()); }); });

		// Answers only after three seconds, or as soon as the server is told to stop.
		Server.Get("/delay", [this](const httplib::Request&, httplib::Response& Response)
				   {
				// Far longer than the half-second limits used by the time-out test, so the client
				// gives up first. The handler itself may stay blocked here after the client has
				// left.
				WaitForRelease(std::chrono::seconds(3));
				Response.set_content("late", "text/plain"); });

		// Sends one chunk, then holds the connection open until released.
		Server.Get("/stream", [this](const httplib::Request&, httplib::Response& Response)
				   { Response.set_chunked_content_provider("text/plain", [this](size_t Offset, httplib::DataSink& Sink)
														   {
					if (Offset == 0)
					{
						// Set before the write, so a test that sees the flag knows the request has
						// reached the server, not that the client already has the chunk.
						bStreamStarted.store(true);
						return Sink.write("first", 5);
					}
					// The second call comes with Offset 5, after "first" was written. The silence
					// that follows is what the activity time-out and cancellation tests rely on.
					WaitForRelease(std::chrono::seconds(3));
					Sink.done();
					return true; }); });

		// The q=moved parameter comes back in X-Echo-Query, which proves that the client really
		// fetched the redirect target.
		Server.Get("/redirect/echo", [](const httplib::Request&, httplib::Response& Response)
				   { Response.set_redirect("/echo?q=moved", 302); });
		Server.Get("/redirect/file", [](const httplib::Request&, httplib::Response& Response)
				   { Response.set_redirect("file:///etc/passwd", 302); });
		Server.Get("/redirect/outside", [](const httplib::Request&, httplib::Response& Response)
				   { Response.set_redirect("http://example.com/", 302); });
		// Points at itself, so following it never reaches a final answer and the client has to
		// give up by its own limit.
		Server.Get("/redirect/loop", [](const httplib::Request&, httplib::Response& Response)
				   { Response.set_redirect("/redirect/loop", 302); });
		// Status 303 tells the client to fetch the target with GET, whatever method it used
		// before.
		Server.Post("/redirect/see-other", [](const httplib::Request&, httplib::Response& Response)
					{ Response.set_redirect("/echo", 303); });
		// Names the same server and port through a different host name. The origin changes, yet
		// the redirected request still arrives here, where its headers can be inspected. Port is
		// read when the handler runs, so registering the route before binding is fine.
		Server.Get("/redirect/other-origin", [this](const httplib::Request&, httplib::Response& Response)
				   { Response.set_redirect("http://localhost:" + std::to_string(Port) + "/echo", 302); });

		// Binding on the calling thread makes Port known before the server thread exists. A failed
		// bind gives a negative number, which the check below catches.
		Port = Server.bind_to_any_port("127.0.0.1");
		ASSERT_GT(Port, 0);
		// listen_after_bind blocks until the server is stopped, hence the thread of its own.
		Thread = std::thread([this]()
							 { Server.listen_after_bind(); });
		// Bounds the wait for the listening thread to come up, so a server that never starts fails
		// the check below instead of hanging the run.
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		while (!Server.is_running() && std::chrono::steady_clock::now() < Deadline)
		{
			std::this_thread::yield();
		}
		ASSERT_TRUE(Server.is_running());
	}

	// Releases held handlers before stopping; otherwise the join could have to sit out the rest of
	// a three-second wait in /delay or /stream. The joinable check covers a Start that gave up
	// before creating the thread.
	void Stop()
	{
		Release();
		Server.stop();
		if (Thread.joinable())
		{
			Thread.join();
		}
	}

	// The flag changes under the mutex so that a handler cannot test it, miss the notification and
	// then sleep until its limit. Nothing sets it back to false, so after the first call later
	// waits return at once.
	void Release()
	{
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			bReleased = true;
		}
		Released.notify_all();
	}

	// Path is appended directly after the port number and therefore has to begin with a slash.
	FString Url(const char* Path) const { return UTF8ToFString("http://127.0.0.1:" + std::to_string(Port) + Path); }

	// Produces each byte value from 0 to 255 four times over, 1024 bytes in total. It contains
	// zero bytes, line breaks and invalid UTF-8, so a transfer that treats the body as text would
	// change it.
	static std::string BinaryBody()
	{
		std::string Body;
		for (int32 Round = 0; Round < 4; ++Round)
		{
			for (int32 Byte = 0; Byte < 256; ++Byte)
			{
				Body += static_cast<char>(Byte);
			}
		}
		return Body;
	}

	// 65,536 bytes. Both large endpoints produce exactly this amount, and the size-cap test uses
	// the same constant as its limit, so they must stay in step.
	static constexpr size_t LargeSize = 64 * 1024;

	int Port = 0;
	// Atomic because a server thread sets it while the test thread polls it. It stays true until a
	// test clears it, so a test that waits for it must store false before sending its request.
	std::atomic<bool> bStreamStarted{false};

private:
	// Blocks until Release has been called or Limit has passed, whichever is first. The predicate
	// absorbs spurious wake-ups and returns immediately if the release has already happened; the
	// mutex is given up while waiting, so several handlers can be held at the same time.
	void WaitForRelease(std::chrono::seconds Limit)
	{
		std::unique_lock<std::mutex> Lock(Mutex);
		Released.wait_for(Lock, Limit, [this]()
						  { return bReleased; });
	}

	httplib::Server Server;
	std::thread Thread;
	std::mutex Mutex;
	std::condition_variable Released;
	bool bReleased = false;
};

// Record of what a request's callbacks reported. The callbacks hold it through a shared_ptr, so a
// late call still has a live object to write to. The fields are plain, not atomic, because the
// callbacks are expected on the same thread that pumps the queue and reads them.
struct FOutcome
{
	// A count rather than a flag, so that a duplicate completion shows up and one outcome can
	// serve several runs of the same request.
	int32 Calls = 0;
	FHttpResponsePtr Response;
	bool bConnectedSuccessfully = false;
	EHttpRequestStatus::Type Status = EHttpRequestStatus::NotStarted;
	EHttpFailureReason Reason = EHttpFailureReason::None;
	std::thread::id Thread;
	int32 ProgressCalls = 0;
	// Snapshot of ProgressCalls taken inside the completion callback. If the two differ later,
	// progress was reported after the request had completed.
	int32 ProgressCallsAtCompletion = 0;
	uint64 LastSent = 0;
	uint64 LastReceived = 0;
	// Once set it stays set. The last counts are not cleared between runs, so an outcome reused
	// for a second run would compare its first progress report with the end of the previous one.
	bool bProgressWentBackwards = false;
	bool bProgressOffGameThread = false;
};

// Creates a request and wires both callbacks to Outcome, but does not start it, so the caller can
// still change headers, body or limits.
TSharedRef<IHttpRequest, ESPMode::ThreadSafe> MakeRequest(const TCHAR* Verb, const FString& Url, const std::shared_ptr<FOutcome>& Outcome)
{
	TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(Verb);
	Request->SetURL(Url);
	Request->OnProcessRequestComplete().BindLambda([Outcome](FHttpRequestPtr Completed, FHttpResponsePtr Response, bool bConnectedSuccessfully)
												   {
			++Outcome->Calls;
			Outcome->Response = Response;
			Outcome->bConnectedSuccessfully = bConnectedSuccessfully;
			// Read from the request inside the callback, so the tests also verify that status and
			// failure reason are already final when the completion is delivered.
			Outcome->Status = Completed->GetStatus();
			Outcome->Reason = Completed->GetFailureReason();
			Outcome->Thread = std::this_thread::get_id();
			Outcome->ProgressCallsAtCompletion = Outcome->ProgressCalls; });
	Request->OnRequestProgress64().BindLambda([Outcome](FHttpRequestPtr, uint64 Sent, uint64 Received)
											  {
			++Outcome->ProgressCalls;
			// Has to run before the last counts are overwritten below, since it compares the new
			// report with the previous one.
			Outcome->bProgressWentBackwards |= Sent < Outcome->LastSent || Received < Outcome->LastReceived;
			Outcome->bProgressOffGameThread |= !IsInGameThread();
			Outcome->LastSent = Sent;
			Outcome->LastReceived = Received; });
	return Request;
}

// Copies by explicit length, so zero bytes inside the text are kept.
TArray<uint8> BytesOf(const std::string& Text)
{
	TArray<uint8> Bytes;
	Bytes.Append(reinterpret_cast<const uint8*>(Text.data()), static_cast<int32>(Text.size()));
	return Bytes;
}

std::string TextOf(const TArray<uint8>& Bytes)
{
	return std::string(reinterpret_cast<const char*>(Bytes.GetData()), static_cast<size_t>(Bytes.Num()));
}
} // namespace

// Shares one server between the tests of the suite. Since a test may leave a handler waiting or a
// setting changed, TearDown restores the body cap and waits for outstanding transfers.
class HttpRequests : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		Server = new FLoopbackServer();
		Server->Start();
	}

	static void TearDownTestSuite()
	{
		// Ends the remaining transfers while the server still exists. The drain at the end then
		// clears whatever tasks are still queued.
		FHttpModule::Get().GetHttpManager().Flush(EHttpFlushReason::Shutdown);
		Server->Stop();
		delete Server;
		Server = nullptr;
		FGameThreadQueue::Get().Drain();
	}

	// gtest calls this even when an assertion ended the test early, so the module-wide cap of 512
	// MiB comes back in that case too. Waiting for zero active requests keeps one test's transfers
	// from running on into the next.
	void TearDown() override
	{
		FHttpModule::Get().SetMaxResponseBodySize(512ull * 1024ull * 1024ull);
		EXPECT_TRUE(PumpGameThreadUntil([]()
							  { return FHttpModule::Get().GetHttpManager().GetNumActiveRequests() == 0; }));
	}

	// Processes the request and drains the queue until its one completion has arrived.
	static void Run(const TSharedRef<IHttpRequest, ESPMode::ThreadSafe>& Request, const std::shared_ptr<FOutcome>& Outcome, bool bExpectAccepted = true)
	{
		// Remembered so that the wait below looks for a new completion, not one left over from an
		// earlier run with the same outcome.
		const int32 CallsBefore = Outcome->Calls;
		// A refused request is expected to deliver a completion as well, so the wait below applies
		// whether or not ProcessRequest accepted it.
		EXPECT_EQ(Request->ProcessRequest(), bExpectAccepted);
		// A failure here returns from Run only and the calling test goes on, which is why callers
		// check Response for themselves before using it.
		ASSERT_TRUE(PumpGameThreadUntil([&Outcome, CallsBefore]()
							  { return Outcome->Calls > CallsBefore; }));
		EXPECT_EQ(Outcome->Calls, CallsBefore + 1);
	}

	static FLoopbackServer* Server;
};

FLoopbackServer* HttpRequests::Server = nullptr;

TEST_F(HttpRequests, EveryVerbSendsItsHeadersAndBody)
{
	struct FVerbCase
	{
		const TCHAR* Verb;
		bool bSendsBody;
	};
	const FVerbCase Cases[] = {
		{TEXT("GET"), false},
		{TEXT("POST"), true},
		{TEXT("PUT"), true},
		{TEXT("PATCH"), true},
		{TEXT("DELETE"), true},
		{TEXT("HEAD"), false},
	};
	for (const FVerbCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(Case.Verb));
		const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
		// Starts with a lower-case "get" that SetVerb replaces, which shows that the later verb
		// wins.
		const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = MakeRequest(TEXT("get"), Server->Url("/echo?q=a%20b"), Outcome);
		Request->SetVerb(Case.Verb);
		Request->SetHeader(TEXT("X-Test"), TEXT("value one"));
		// A name in different case must find the existing header and extend it: "value one" plus
		// "two" becomes "value one, two".
		Request->AppendToHeader(TEXT("x-test"), TEXT("two"));
		Request->SetHeader(TEXT("Content-Type"), TEXT("text/plain; charset=utf-8"));
		// The accented letter is one character but two bytes in UTF-8. For POST the body has 14
		// characters and 15 bytes, so the content length check further down would expose a count
		// made in characters.
		const FString Body = FString(TEXT("payload \u00e9 ")) + Case.Verb;
		if (Case.bSendsBody)
		{
			Request->SetContentAsString(Body);
		}
		EXPECT_TEXT(Request->GetVerb(), Case.Verb);
		EXPECT_TEXT(Request->GetHeader(TEXT("X-TEST")), TEXT("value one, two"));
		EXPECT_TEXT(Request->GetURLParameter(TEXT("q")), TEXT("a b"));

		Run(Request, Outcome);
		ASSERT_TRUE(Outcome->Response.IsValid());
		EXPECT_TRUE(Outcome->bConnectedSuccessfully);
		EXPECT_EQ(Outcome->Status, EHttpRequestStatus::Succeeded);
		EXPECT_EQ(Outcome->Reason, EHttpFailureReason::None);
		EXPECT_EQ(Outcome->Response->GetResponseCode(), EHttpResponseCodes::Ok);
		EXPECT_TEXT(Outcome->Response->GetHeader(TEXT("x-method")), Case.Verb);
		EXPECT_TEXT(Outcome->Response->GetHeader(TEXT("X-Echo-Test")), TEXT("value one, two"));
		EXPECT_TEXT(Outcome->Response->GetHeader(TEXT("X-Echo-Query")), TEXT("a b"));
		EXPECT_TEXT(Outcome->Response->GetContentType(), TEXT("application/octet-stream"));
		if (Case.bSendsBody)
		{
			EXPECT_TEXT(Outcome->Response->GetHeader(TEXT("X-Echo-Content-Type")), TEXT("text/plain; charset=utf-8"));
			EXPECT_TEXT(Outcome->Response->GetContentAsString(), Body);
			EXPECT_EQ(Outcome->Response->GetContentLength(), static_cast<uint64>(FStringToUTF8(Body).size()));
		}
		else
		{
			// GET sent no body, so the echo is empty, and a HEAD answer carries no body at all.
			EXPECT_EQ(Outcome->Response->GetContentLength(), 0u);
		}
		EXPECT_TRUE(Outcome->Response->GetAllHeaders().Contains(FString(TEXT("X-Method: ")) + Case.Verb));
		EXPECT_TRUE(Outcome->Response->GetURL().Contains(TEXT("/echo")));
	}
}

// A 404 or 500 is still a completed exchange: the request succeeds and the code is left for the
// caller to judge.
TEST_F(HttpRequests, StatusCodesAreResponsesNotFailures)
{
	const int32 Codes[] = {200, 201, 204, 404, 500};
	for (const int32 Code : Codes)
	{
		SCOPED_TRACE(Code);
		const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
		const std::string Path = "/status/" + std::to_string(Code);
		Run(MakeRequest(TEXT("GET"), Server->Url(Path.c_str()), Outcome), Outcome);
		ASSERT_TRUE(Outcome->Response.IsValid());
		EXPECT_TRUE(Outcome->bConnectedSuccessfully);
		EXPECT_EQ(Outcome->Status, EHttpRequestStatus::Succeeded);
		EXPECT_EQ(Outcome->Response->GetResponseCode(), Code);
		// IsOk must hold for 200, 201 and 204 and must not hold for 404 and 500.
		EXPECT_EQ(EHttpResponseCodes::IsOk(Outcome->Response->GetResponseCode()), Code < 300);
	}
}

TEST_F(HttpRequests, BinaryBodiesArriveByteForByte)
{
	const std::shared_ptr<FOutcome> Download = std::make_shared<FOutcome>();
	Run(MakeRequest(TEXT("GET"), Server->Url("/binary"), Download), Download);
	ASSERT_TRUE(Download->Response.IsValid());
	EXPECT_EQ(TextOf(Download->Response->GetContent()), FLoopbackServer::BinaryBody());

	const std::shared_ptr<FOutcome> Upload = std::make_shared<FOutcome>();
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = MakeRequest(TEXT("POST"), Server->Url("/echo"), Upload);
	// The explicit length of 5 matters because the literal begins with a zero byte; without it the
	// string would come out empty. With the 1024 bytes of BinaryBody the upload is 1029 bytes.
	const std::string Bytes = std::string("\0\x01\xff\r\n", 5) + FLoopbackServer::BinaryBody();
	Request->SetContent(BytesOf(Bytes));
	EXPECT_EQ(Request->GetContentLength(), static_cast<uint64>(Bytes.size()));
	Run(Request, Upload);
	ASSERT_TRUE(Upload->Response.IsValid());
	EXPECT_EQ(TextOf(Upload->Response->GetContent()), Bytes);
}

TEST_F(HttpRequests, StreamedFileBecomesTheBody)
{
	// The process id keeps test runs that overlap on one machine out of each other's folder.
	const std::filesystem::path Folder = std::filesystem::temp_directory_path() / ("HttpTests-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Folder);
	const std::filesystem::path File = Folder / "body.bin";
	{
		// The enclosing braces close the stream, so the bytes are written out before the request
		// opens the file.
		std::ofstream Out(File, std::ios::binary);
		Out << FLoopbackServer::BinaryBody();
	}
	const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = MakeRequest(TEXT("PUT"), Server->Url("/echo"), Outcome);
	// A missing file is refused at once, and the refusal must not prevent the valid file on the
	// next line from being accepted.
	EXPECT_FALSE(Request->SetContentAsStreamedFile(UTF8ToFString((Folder / "missing.bin").string())));
	ASSERT_TRUE(Request->SetContentAsStreamedFile(UTF8ToFString(File.string())));
	Run(Request, Outcome);
	// Deleted only after Run has returned, as the file is the source of the body while the
	// transfer is under way.
	std::filesystem::remove_all(Folder);
	ASSERT_TRUE(Outcome->Response.IsValid());
	EXPECT_EQ(TextOf(Outcome->Response->GetContent()), FLoopbackServer::BinaryBody());
}

TEST_F(HttpRequests, TimeOutFailsTheRequest)
{
	const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = MakeRequest(TEXT("GET"), Server->Url("/delay"), Outcome);
	// Half a second against a handler that answers after three, so the limit is reached with a
	// wide margin.
	Request->SetTimeout(0.5f);
	ASSERT_TRUE(Request->GetTimeout().IsSet());
	Run(Request, Outcome);
	EXPECT_FALSE(Outcome->bConnectedSuccessfully);
	EXPECT_FALSE(Outcome->Response.IsValid());
	EXPECT_EQ(Outcome->Status, EHttpRequestStatus::Failed);
	EXPECT_EQ(Outcome->Reason, EHttpFailureReason::TimedOut);
	EXPECT_EQ(Request->GetFailureReason(), EHttpFailureReason::TimedOut);

	// Without a time-out of its own a request gets the module's.
	Request->ClearTimeout();
	EXPECT_FALSE(Request->GetTimeout().IsSet());
	// This setting belongs to the module and TearDown does not restore it, so the old value is
	// saved here and put back right after the run. A failed assertion inside Run does not skip
	// that step, because it returns from Run alone.
	const float DefaultTimeout = FHttpModule::Get().GetHttpTimeout();
	FHttpModule::Get().SetHttpTimeout(0.5f);
	Run(Request, Outcome);
	FHttpModule::Get().SetHttpTimeout(DefaultTimeout);
	// The reason was TimedOut already after the first run, but Run insists on a new completion,
	// and that callback writes the field again.
	EXPECT_EQ(Outcome->Reason, EHttpFailureReason::TimedOut);
}

TEST_F(HttpRequests, SilenceLongerThanTheActivityTimeOutFailsTheRequest)
{
	const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = MakeRequest(TEXT("GET"), Server->Url("/stream"), Outcome);
	// The first chunk arrives promptly and then nothing follows for up to three seconds, so it is
	// the gap, not the time to the first byte, that exceeds this limit.
	Request->SetActivityTimeout(1.0f);
	Run(Request, Outcome);
	EXPECT_EQ(Outcome->Status, EHttpRequestStatus::Failed);
	EXPECT_EQ(Outcome->Reason, EHttpFailureReason::TimedOut);
}

TEST_F(HttpRequests, ConcurrentRequestsEachGetTheirOwnAnswer)
{
	constexpr int32 Count = 12;
	std::vector<std::shared_ptr<FOutcome>> Outcomes;
	std::vector<FHttpRequestRef> Requests;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Outcomes.push_back(std::make_shared<FOutcome>());
		Requests.push_back(MakeRequest(TEXT("POST"), Server->Url("/echo"), Outcomes.back()));
		Requests.back()->SetContentAsString(FString::Printf(TEXT("body %d"), Index));
		// Started inside the loop without any pumping in between, so the transfers can overlap
		// while their completions wait in the queue.
		ASSERT_TRUE(Requests.back()->ProcessRequest());
	}
	ASSERT_TRUE(PumpGameThreadUntil([&Outcomes]()
						  { return std::all_of(Outcomes.begin(), Outcomes.end(), [](const std::shared_ptr<FOutcome>& Outcome)
											   { return Outcome->Calls > 0; }); }));
	for (int32 Index = 0; Index < Count; ++Index)
	{
		SCOPED_TRACE(Index);
		EXPECT_EQ(Outcomes[Index]->Calls, 1);
		ASSERT_TRUE(Outcomes[Index]->Response.IsValid());
		// Each body carries its own index, so answers swapped between requests would be noticed.
		EXPECT_TEXT(Outcomes[Index]->Response->GetContentAsString(), FString::Printf(TEXT("body %d"), Index));
	}
}

TEST_F(HttpRequests, ClosedPortIsAConnectionError)
{
	// Port 1 on loopback has no listener on a test machine.
	const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
	// The address is acceptable in form, so ProcessRequest returns true and the failure arrives
	// through the completion.
	Run(MakeRequest(TEXT("GET"), TEXT("http://127.0.0.1:1/"), Outcome), Outcome);
	EXPECT_FALSE(Outcome->bConnectedSuccessfully);
	EXPECT_EQ(Outcome->Status, EHttpRequestStatus::Failed);
	EXPECT_EQ(Outcome->Reason, EHttpFailureReason::ConnectionError);
}

TEST_F(HttpRequests, CancelBeforeProcessingCompletesOnceAsCancelled)
{
	const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = MakeRequest(TEXT("GET"), Server->Url("/echo"), Outcome);
	Request->CancelRequest();
	// The second cancel must not queue a second completion; the count is checked after an extra
	// drain.
	Request->CancelRequest();
	// Refused because the completion of the cancelled run has not been delivered yet.
	EXPECT_FALSE(Request->ProcessRequest());
	ASSERT_TRUE(PumpGameThreadUntil([&Outcome]()
						  { return Outcome->Calls > 0; }));
	FGameThreadQueue::Get().Drain();
	EXPECT_EQ(Outcome->Calls, 1);
	EXPECT_EQ(Outcome->Reason, EHttpFailureReason::Cancelled);
	EXPECT_EQ(Outcome->Status, EHttpRequestStatus::Failed);
	EXPECT_FALSE(Outcome->bConnectedSuccessfully);
	EXPECT_FALSE(Outcome->Response.IsValid());

	// Once its completion has been delivered the request can run again.
	Run(Request, Outcome);
	// The counter carries on from the cancelled run, hence two.
	EXPECT_EQ(Outcome->Calls, 2);
	EXPECT_EQ(Outcome->Status, EHttpRequestStatus::Succeeded);
}

TEST_F(HttpRequests, CancelDuringTransferCompletesOnceAndThenStaysQuiet)
{
	// An earlier test may have used /stream and left the flag true, which would end the wait below
	// before this request has reached the server.
	Server->bStreamStarted.store(false);
	const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = MakeRequest(TEXT("GET"), Server->Url("/stream"), Outcome);
	ASSERT_TRUE(Request->ProcessRequest());
	// A request that is already running cannot be started a second time, and the attempt must
	// leave the running transfer alone.
	EXPECT_FALSE(Request->ProcessRequest());
	ASSERT_TRUE(PumpGameThreadUntil([this]()
						  { return Server->bStreamStarted.load(); }));
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Processing);

	Request->CancelRequest();
	ASSERT_TRUE(PumpGameThreadUntil([&Outcome]()
						  { return Outcome->Calls > 0; }));
	EXPECT_EQ(Outcome->Reason, EHttpFailureReason::Cancelled);
	EXPECT_FALSE(Outcome->bConnectedSuccessfully);

	// Whatever the network side still had in flight is dropped.
	Request->CancelRequest();
	FHttpModule::Get().GetHttpManager().Flush(EHttpFlushReason::Default);
	// Two drains, so that work queued while the first one runs also gets its chance to cause an
	// unwanted callback.
	FGameThreadQueue::Get().Drain();
	FGameThreadQueue::Get().Drain();
	EXPECT_EQ(Outcome->Calls, 1);
	EXPECT_EQ(Outcome->ProgressCalls, Outcome->ProgressCallsAtCompletion);
	EXPECT_EQ(Request->GetFailureReason(), EHttpFailureReason::Cancelled);
}

TEST_F(HttpRequests, CompletionWaitsForTheQueueAndRunsOnTheDrainingThread)
{
	const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = MakeRequest(TEXT("GET"), Server->Url("/echo"), Outcome);
	ASSERT_TRUE(Request->ProcessRequest());
	// The transfer ends on the network thread; its news waits in the queue.
	FHttpModule::Get().GetHttpManager().Flush(EHttpFlushReason::Default);
	// Flush waits for the network side but must not run game-thread work itself. The outcome is
	// therefore untouched, the queue holds the news, and the status stays Processing until
	// somebody drains.
	EXPECT_EQ(Outcome->Calls, 0);
	EXPECT_GT(FGameThreadQueue::Get().Num(), 0);
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Processing);

	ASSERT_TRUE(PumpGameThreadUntil([&Outcome]()
						  { return Outcome->Calls > 0; }));
	// Ids are compared because the completion has to run on the thread that pumps, which here is
	// the test's own.
	EXPECT_EQ(Outcome->Thread, std::this_thread::get_id());
	EXPECT_TRUE(IsInGameThread());
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Succeeded);
	EXPECT_GE(Request->GetElapsedTime(), 0.0f);
}

TEST_F(HttpRequests, ProgressIsReportedOnTheGameThread)
{
	const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = MakeRequest(TEXT("POST"), Server->Url("/echo"), Outcome);
	const std::string Body(FLoopbackServer::LargeSize, 'P');
	Request->SetContent(BytesOf(Body));
	Run(Request, Outcome);
	ASSERT_TRUE(Outcome->Response.IsValid());
	EXPECT_GT(Outcome->ProgressCalls, 0);
	// The final counts arrive before the completion.
	EXPECT_EQ(Outcome->LastSent, Body.size());
	// The echo returns the uploaded 65,536 bytes, so the sent and received totals are the same
	// number.
	EXPECT_EQ(Outcome->LastReceived, Body.size());
	EXPECT_FALSE(Outcome->bProgressWentBackwards);
	EXPECT_FALSE(Outcome->bProgressOffGameThread);
	EXPECT_EQ(Outcome->ProgressCalls, Outcome->ProgressCallsAtCompletion);
}

TEST_F(HttpRequests, HeadersAreReportedBeforeTheCompletion)
{
	const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = MakeRequest(TEXT("GET"), Server->Url("/echo"), Outcome);
	std::shared_ptr<std::string> Method = std::make_shared<std::string>();
	// -1 means the header was never reported, 0 that it came before the completion, and 1 that it
	// came after. Calls is copied at the moment the header arrives to tell these apart.
	std::shared_ptr<int32> CallsBeforeCompletion = std::make_shared<int32>(-1);
	Request->OnHeaderReceived().BindLambda([Method, Outcome, CallsBeforeCompletion](FHttpRequestPtr, const FString& Name, const FString& Value)
										   {
		if (Name.Equals(TEXT("X-Method"), ESearchCase::IgnoreCase))
		{
			*Method = FStringToUTF8(Value);
			*CallsBeforeCompletion = Outcome->Calls;
		} });
	Run(Request, Outcome);
	EXPECT_EQ(*Method, "GET");
	EXPECT_EQ(*CallsBeforeCompletion, 0);
}

namespace
{
// Stands for an object that binds itself to a request and is destroyed before the answer comes.
// Calls is static so that it can still be read once the object is gone.
class FRequestOwner : public TSharedFromThis<FRequestOwner>
{
public:
	void OnComplete(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully) { ++Calls; }
	static inline int32 Calls = 0;
};
} // namespace

TEST_F(HttpRequests, OwnerGoneMeansNobodyIsCalled)
{
	TSharedPtr<FRequestOwner> Owner = MakeShared<FRequestOwner>();
	FRequestOwner::Calls = 0;
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(Server->Url("/echo"));
	// BindSP keeps only a weak reference, so the binding does not prolong the owner's life and is
	// skipped once the owner has been destroyed.
	Request->OnProcessRequestComplete().BindSP(Owner.ToSharedRef(), &FRequestOwner::OnComplete);
	ASSERT_TRUE(Request->ProcessRequest());
	// Drops the only strong reference before the queue has been pumped, so the completion cannot
	// have run yet.
	Owner.Reset();
	// With no callback left to count, the request's own status is the sign that it has finished.
	ASSERT_TRUE(PumpGameThreadUntil([&Request]()
						  { return EHttpRequestStatus::IsFinished(Request->GetStatus()); }));
	EXPECT_EQ(FRequestOwner::Calls, 0);
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Succeeded);
}

TEST_F(HttpRequests, RefusedAddressesFailBeforeAnyConnection)
{
	// Covers empty and malformed text, schemes other than HTTP, and plain HTTP to hosts that are
	// not loopback. Some of those merely contain a loopback name, as a prefix of a longer domain
	// or as user information before the @. Line breaks and spaces inside the address are refused
	// too.
	const FString Refused[] = {
		TEXT(""),
		TEXT("not a url"),
		TEXT("file:///etc/passwd"),
		TEXT("ftp://127.0.0.1/file"),
		TEXT("gopher://127.0.0.1/"),
		TEXT("http://example.com/"),
		TEXT("HTTP://EXAMPLE.COM/"),
		TEXT("http://10.0.0.1/"),
		TEXT("http://127.0.0.1.example.com/"),
		TEXT("http://127.0.0.1@example.com/"),
		TEXT("http://localhost.example.com/"),
		TEXT("https://"),
		TEXT("http://127.0.0.1/a\r\nX-Injected: 1"),
		TEXT("http://127.0.0.1/a b"),
		TEXT("http://[::2]/"),
	};
	for (const FString& Url : Refused)
	{
		SCOPED_TRACE(FStringToUTF8(Url));
		const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
		// ProcessRequest returns false, yet exactly one completion still arrives, so callers can
		// rely on the callback even for an address that is turned down.
		Run(MakeRequest(TEXT("GET"), Url, Outcome), Outcome, false);
		EXPECT_FALSE(Outcome->bConnectedSuccessfully);
		EXPECT_FALSE(Outcome->Response.IsValid());
		EXPECT_EQ(Outcome->Status, EHttpRequestStatus::Failed);
		EXPECT_EQ(Outcome->Reason, EHttpFailureReason::Other);
	}

	// The verb goes into the request line, so one containing spaces or line breaks would alter
	// that line or add headers of its own.
	const TCHAR* const RefusedVerbs[] = {TEXT("GET /other HTTP/1.1\r\nX-Injected: 1\r\n"), TEXT("BAD VERB"), TEXT("GET\n")};
	for (const TCHAR* Verb : RefusedVerbs)
	{
		SCOPED_TRACE(FStringToUTF8(Verb));
		const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
		Run(MakeRequest(Verb, Server->Url("/echo"), Outcome), Outcome, false);
		EXPECT_EQ(Outcome->Reason, EHttpFailureReason::Other);
	}

	// The loopback names themselves are fine, in any case.
	const std::shared_ptr<FOutcome> Loopback = std::make_shared<FOutcome>();
	// Host names ignore case, so the upper-case spelling has to be recognised as loopback as well.
	Run(MakeRequest(TEXT("GET"), UTF8ToFString("http://LOCALHOST:" + std::to_string(Server->Port) + "/echo"), Loopback), Loopback);
	EXPECT_TRUE(Loopback->bConnectedSuccessfully);
}

TEST_F(HttpRequests, RedirectsAreFollowedOnlyWithinTheRules)
{
	const std::shared_ptr<FOutcome> Followed = std::make_shared<FOutcome>();
	Run(MakeRequest(TEXT("GET"), Server->Url("/redirect/echo"), Followed), Followed);
	ASSERT_TRUE(Followed->Response.IsValid());
	EXPECT_EQ(Followed->Response->GetResponseCode(), 200);
	EXPECT_TEXT(Followed->Response->GetHeader(TEXT("X-Echo-Query")), TEXT("moved"));
	// The original address has no q parameter, so finding "moved" here shows that the response
	// reports the address it finally came from.
	EXPECT_TEXT(Followed->Response->GetURLParameter(TEXT("q")), TEXT("moved"));

	const char* const RefusedPaths[] = {"/redirect/file", "/redirect/outside", "/redirect/loop"};
	for (const char* Path : RefusedPaths)
	{
		SCOPED_TRACE(Path);
		const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
		// The first address is acceptable, so the request is accepted; the failure comes only once
		// the server has answered with the redirect.
		Run(MakeRequest(TEXT("GET"), Server->Url(Path), Outcome), Outcome);
		EXPECT_FALSE(Outcome->bConnectedSuccessfully);
		EXPECT_EQ(Outcome->Status, EHttpRequestStatus::Failed);
		EXPECT_EQ(Outcome->Reason, EHttpFailureReason::Other);
	}
}

TEST_F(HttpRequests, SeeOtherTurnsAPostIntoAGet)
{
	const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = MakeRequest(TEXT("POST"), Server->Url("/redirect/see-other"), Outcome);
	Request->SetContentAsString(TEXT("form"));
	Run(Request, Outcome);
	ASSERT_TRUE(Outcome->Response.IsValid());
	EXPECT_TEXT(Outcome->Response->GetHeader(TEXT("X-Method")), TEXT("GET"));
	// The body "form" must be dropped along with the POST method; had it been sent on, the echo
	// would return four bytes.
	EXPECT_EQ(Outcome->Response->GetContentLength(), 0u);
}

TEST_F(HttpRequests, CredentialsStayBehindWhenARedirectChangesOrigin)
{
	const std::shared_ptr<FOutcome> Same = std::make_shared<FOutcome>();
	// Control case: the redirect stays on the same host and port, so the Authorization header has
	// to be sent again.
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> SameOrigin = MakeRequest(TEXT("GET"), Server->Url("/redirect/echo"), Same);
	SameOrigin->SetHeader(TEXT("Authorization"), TEXT("Bearer secret"));
	Run(SameOrigin, Same);
	ASSERT_TRUE(Same->Response.IsValid());
	EXPECT_TEXT(Same->Response->GetHeader(TEXT("X-Echo-Authorization")), TEXT("Bearer secret"));

	const std::shared_ptr<FOutcome> Other = std::make_shared<FOutcome>();
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> OtherOrigin = MakeRequest(TEXT("GET"), Server->Url("/redirect/other-origin"), Other);
	OtherOrigin->SetHeader(TEXT("Authorization"), TEXT("Bearer secret"));
	OtherOrigin->SetHeader(TEXT("X-Test"), TEXT("kept"));
	Run(OtherOrigin, Other);
	ASSERT_TRUE(Other->Response.IsValid());
	EXPECT_TEXT(Other->Response->GetHeader(TEXT("X-Echo-Authorization")), TEXT(""));
	// An ordinary header survives the change of origin, which shows that the client drops the
	// credentials selectively, not the whole header set.
	EXPECT_TEXT(Other->Response->GetHeader(TEXT("X-Echo-Test")), TEXT("kept"));
}

TEST_F(HttpRequests, ResponseLargerThanTheCapFails)
{
	// 1000 bytes is below the size /large announces up front and below the very first 4096-byte
	// chunk of /large-chunked, so both ways of exceeding the cap are tried.
	FHttpModule::Get().SetMaxResponseBodySize(1000);
	const char* const Paths[] = {"/large", "/large-chunked"};
	for (const char* Path : Paths)
	{
		SCOPED_TRACE(Path);
		const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
		Run(MakeRequest(TEXT("GET"), Server->Url(Path), Outcome), Outcome);
		EXPECT_FALSE(Outcome->bConnectedSuccessfully);
		EXPECT_EQ(Outcome->Status, EHttpRequestStatus::Failed);
		EXPECT_EQ(Outcome->Reason, EHttpFailureReason::Other);
	}

	// The cap is inclusive: a body of exactly 65,536 bytes passes under a limit of 65,536.
	// TearDown puts the usual limit back afterwards.
	FHttpModule::Get().SetMaxResponseBodySize(FLoopbackServer::LargeSize);
	const std::shared_ptr<FOutcome> Exact = std::make_shared<FOutcome>();
	Run(MakeRequest(TEXT("GET"), Server->Url("/large"), Exact), Exact);
	ASSERT_TRUE(Exact->Response.IsValid());
	EXPECT_EQ(Exact->Response->GetContentLength(), static_cast<uint64>(FLoopbackServer::LargeSize));
}

TEST_F(HttpRequests, HeadersWithLineBreaksAreRefused)
{
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = FHttpModule::Get().CreateRequest();
	Request->SetHeader(TEXT("X-Good"), TEXT("yes"));
	Request->SetHeader(TEXT("X-Bad"), TEXT("a\r\nInjected: 1"));
	Request->SetHeader(TEXT("Bad Name"), TEXT("x"));
	Request->SetHeader(TEXT("X-Split\r\nInjected"), TEXT("x"));
	// A refused header is dropped whole, not trimmed or cut at the line break, and it leaves the
	// header set before it untouched.
	EXPECT_EQ(Request->GetAllHeaders(), (TArray<FString>{TEXT("X-Good: yes")}));
}

TEST_F(HttpRequests, ShutdownAbandonsRequestsWithoutCallingBack)
{
	// Cleared so that the wait below reflects this request and not an earlier use of /stream.
	Server->bStreamStarted.store(false);
	const std::shared_ptr<FOutcome> Outcome = std::make_shared<FOutcome>();
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = MakeRequest(TEXT("GET"), Server->Url("/stream"), Outcome);
	ASSERT_TRUE(Request->ProcessRequest());
	ASSERT_TRUE(PumpGameThreadUntil([this]()
						  { return Server->bStreamStarted.load(); }));
	// Unlike the default flush used in the tests above, the shutdown flush gives up the transfer
	// and unbinds its callbacks. The request ends as Failed, but no completion is delivered.
	FHttpModule::Get().GetHttpManager().Flush(EHttpFlushReason::Shutdown);
	FGameThreadQueue::Get().Drain();
	FGameThreadQueue::Get().Drain();
	EXPECT_EQ(Outcome->Calls, 0);
	EXPECT_FALSE(Request->OnProcessRequestComplete().IsBound());
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed);
	EXPECT_EQ(FHttpModule::Get().GetHttpManager().GetNumActiveRequests(), 0);

	// The manager starts again for the next request.
	const std::shared_ptr<FOutcome> After = std::make_shared<FOutcome>();
	Run(MakeRequest(TEXT("GET"), Server->Url("/echo"), After), After);
	EXPECT_TRUE(After->bConnectedSuccessfully);
}

TEST(HttpUrl, EncodeKeepsOnlyTheUnreservedSet)
{
	struct FEncodeCase
	{
		const TCHAR* Plain;
		const TCHAR* Encoded;
	};
	// Letters, digits and the characters - . _ ~ pass unchanged; anything else becomes one escape
	// per UTF-8 byte. The accented letter U+00E9 is the two bytes C3 A9 and so gives two escapes,
	// and the emoji gives four.
	const FEncodeCase Cases[] = {
		{TEXT(""), TEXT("")},
		{TEXT("AZaz09-._~"), TEXT("AZaz09-._~")},
		{TEXT("a b+c"), TEXT("a%20b%2Bc")},
		{TEXT("x=1&y=2/3?#"), TEXT("x%3D1%26y%3D2%2F3%3F%23")},
		{TEXT("http://127.0.0.1:80/cb"), TEXT("http%3A%2F%2F127.0.0.1%3A80%2Fcb")},
		{TEXT("\u00e9"), TEXT("%C3%A9")},
		{TEXT("hal\u0131"), TEXT("hal%C4%B1")},
		{TEXT("\U0001F600"), TEXT("%F0%9F%98%80")},
		{TEXT("%"), TEXT("%25")},
	};
	for (const FEncodeCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(Case.Plain));
		EXPECT_TEXT(FGenericPlatformHttp::UrlEncode(Case.Plain), Case.Encoded);
		// The same table is read backwards, so an addition to it has to survive the round trip in
		// both directions.
		EXPECT_TEXT(FGenericPlatformHttp::UrlDecode(Case.Encoded), Case.Plain);
	}
}

TEST(HttpUrl, DecodeHandlesUnicodeEscapesAndLeavesMalformedOnesAlone)
{
	struct FDecodeCase
	{
		const TCHAR* Encoded;
		const TCHAR* Plain;
	};
	// A plus sign stays a plus. %uXXXX escapes are UTF-16 units: D83D and DE00 combine to U+1F600,
	// while a lone D83D or a stray byte FF turns into U+FFFD. Incomplete escapes are copied as
	// they stand. In "%%41" the first percent sign has no two hex digits after it and is kept,
	// then %41 decodes to A, giving "%A".
	const FDecodeCase Cases[] = {
		{TEXT("a%20b"), TEXT("a b")},
		{TEXT("a+b"), TEXT("a+b")},
		{TEXT("%c3%a9"), TEXT("\u00e9")},
		{TEXT("%u00e9"), TEXT("\u00e9")},
		{TEXT("%u0131x"), TEXT("\u0131x")},
		{TEXT("%uD83D%uDE00"), TEXT("\U0001F600")},
		{TEXT("%uD83D"), TEXT("\uFFFD")},
		{TEXT("%"), TEXT("%")},
		{TEXT("%4"), TEXT("%4")},
		{TEXT("%zz"), TEXT("%zz")},
		{TEXT("%u12"), TEXT("%u12")},
		{TEXT("%u12zz"), TEXT("%u12zz")},
		{TEXT("100%"), TEXT("100%")},
		{TEXT("%%41"), TEXT("%A")},
		{TEXT("%ff"), TEXT("\uFFFD")},
	};
	for (const FDecodeCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(Case.Encoded));
		EXPECT_TEXT(FGenericPlatformHttp::UrlDecode(Case.Encoded), Case.Plain);
	}
}

TEST(HttpUrl, DomainPathAndSecurity)
{
	// Secure holds 1 for a secure scheme, 0 for an insecure one and -1 where the answer is
	// expected to be unset.
	struct FUrlCase
	{
		const TCHAR* Url;
		const TCHAR* Domain;
		const TCHAR* Path;
		const TCHAR* PathWithQuery;
		int32 Secure;
	};
	// The domain excludes user information, port and the brackets of an IPv6 address, and the
	// fragment is left out of both path forms. An address without a path yields an empty string,
	// not a slash, and a query directly after the host still shows up in PathWithQuery.
	const FUrlCase Cases[] = {
		{TEXT("https://api.example.com/v1/items?x=1#top"), TEXT("api.example.com"), TEXT("/v1/items"), TEXT("/v1/items?x=1"), 1},
		{TEXT("http://user:pw@127.0.0.1:8080/a"), TEXT("127.0.0.1"), TEXT("/a"), TEXT("/a"), 0},
		{TEXT("http://[::1]:9000/b?c"), TEXT("::1"), TEXT("/b"), TEXT("/b?c"), 0},
		{TEXT("https://example.com"), TEXT("example.com"), TEXT(""), TEXT(""), 1},
		{TEXT("https://example.com?q=1"), TEXT("example.com"), TEXT(""), TEXT("?q=1"), 1},
		{TEXT("wss://socket.example.com/s"), TEXT("socket.example.com"), TEXT("/s"), TEXT("/s"), 1},
		{TEXT("example.com/path"), TEXT("example.com"), TEXT("/path"), TEXT("/path"), -1},
		{TEXT("file:///etc/passwd"), TEXT(""), TEXT("/etc/passwd"), TEXT("/etc/passwd"), -1},
	};
	for (const FUrlCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(Case.Url));
		EXPECT_TEXT(FGenericPlatformHttp::GetUrlDomain(Case.Url), Case.Domain);
		EXPECT_TEXT(FGenericPlatformHttp::GetUrlPath(Case.Url), Case.Path);
		EXPECT_TEXT(FGenericPlatformHttp::GetUrlPath(Case.Url, true), Case.PathWithQuery);
		const TOptional<bool> Secure = FGenericPlatformHttp::IsSecureProtocol(Case.Url);
		// Flattens the optional into the table's three values, so that an unset result cannot be
		// mistaken for false.
		EXPECT_EQ(Secure.IsSet() ? (Secure.GetValue() ? 1 : 0) : -1, Case.Secure);
	}
}
