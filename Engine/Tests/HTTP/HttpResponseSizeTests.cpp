/*
 * Checks the limits on response body size and what a request reports about the announced length
 * while it downloads. One in-process server, shared by the whole suite, offers a body with a
 * Content-Length and a chunked one without. Fetch sends a request with its own cap, pumps the game
 * thread until completion and returns what the callbacks recorded. The module-wide cap is shared
 * state, so the fixture sets it back after each test.
 */
#include "GameThreadPump.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"

#include "Async/GameThreadQueue.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace
{
constexpr size_t SizedBody = 4096;
constexpr size_t ChunkedBody = 3 * 4096;

/** A loopback server with one reply that announces its length and one that is sent in chunks without it. */
class FSizeServer
{
public:
	// Returns void because gtest's ASSERT macros need that; a failure only leaves this method.
	void Start()
	{
		Server.Get("/sized", [](const httplib::Request&, httplib::Response& Response)
				   { Response.set_content(std::string(SizedBody, 'S'), "application/octet-stream"); });
		Server.Get("/chunked", [](const httplib::Request&, httplib::Response& Response)
				   { Response.set_chunked_content_provider("application/octet-stream", [](size_t Offset, httplib::DataSink& Sink)
														   {
					// Called again with the bytes sent so far: offsets 0, 4096 and 8192 each write
					// a chunk, and 12288 ends the body.
					if (Offset >= ChunkedBody)
					{
						Sink.done();
						return true;
					}
					const std::string Chunk(4096, 'C');
					return Sink.write(Chunk.data(), Chunk.size()); }); });
		// Binding here, before the thread starts, makes Port known to Url without any locking.
		Port = Server.bind_to_any_port("127.0.0.1");
		ASSERT_GT(Port, 0);
		Thread = std::thread([this]()
							 { Server.listen_after_bind(); });
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		// Listening begins on the other thread, so wait for it, but with a limit so that a server
		// that fails to start cannot hang the suite.
		while (!Server.is_running() && std::chrono::steady_clock::now() < Deadline)
		{
			std::this_thread::yield();
		}
		ASSERT_TRUE(Server.is_running());
	}

	void Stop()
	{
		Server.stop();
		// Not joinable if Start gave up at the bind.
		if (Thread.joinable())
		{
			Thread.join();
		}
	}

	FString Url(const char* Path) const { return UTF8ToFString("http://127.0.0.1:" + std::to_string(Port) + Path); }

private:
	httplib::Server Server;
	std::thread Thread;
	int Port = 0;
};

struct FSizeOutcome
{
	bool bDone = false;
	bool bConnected = false;
	EHttpFailureReason Reason = EHttpFailureReason::None;
	uint64 BodySize = 0;
	// One entry per progress callback, in order, holding the content length the request reported
	// at that moment.
	std::vector<uint64> AnnouncedAtProgress;
};

// A RequestCap of 0 sets no limit of the request's own.
std::shared_ptr<FSizeOutcome> Fetch(const FString& Url, uint64 RequestCap)
{
	const std::shared_ptr<FSizeOutcome> Outcome = std::make_shared<FSizeOutcome>();
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(Url);
	Request->SetMaxResponseBodySize(RequestCap);
	// Nothing is announced before the request is sent.
	EXPECT_EQ(Request->GetResponseContentLengthSoFar(), 0u);
	Request->OnRequestProgress64().BindLambda([Outcome](FHttpRequestPtr InRequest, uint64, uint64)
											  { Outcome->AnnouncedAtProgress.push_back(InRequest->GetResponseContentLengthSoFar()); });
	Request->OnProcessRequestComplete().BindLambda([Outcome](FHttpRequestPtr InRequest, FHttpResponsePtr Response, bool bConnected)
												   {
			Outcome->bDone = true;
			Outcome->bConnected = bConnected;
			Outcome->Reason = InRequest->GetFailureReason();
			Outcome->BodySize = Response.IsValid() ? Response->GetContentLength() : 0; });
	Request->ProcessRequest();
	EXPECT_TRUE(PumpGameThreadUntil([Outcome]()
						  { return Outcome->bDone; }));
	return Outcome;
}
} // namespace

class HttpResponseSize : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		Server = new FSizeServer();
		Server->Start();
	}

	static void TearDownTestSuite()
	{
		// The client is flushed while the server still runs; only then is the server stopped and
		// deleted.
		FHttpModule::Get().GetHttpManager().Flush(EHttpFlushReason::Shutdown);
		Server->Stop();
		delete Server;
		Server = nullptr;
		FGameThreadQueue::Get().Drain();
	}

	// Without this, the 1000-byte cap of the last case below would stay in force and make later
	// 4096-byte downloads fail.
	void TearDown() override { FHttpModule::Get().SetMaxResponseBodySize(512ull * 1024ull * 1024ull); }

	static inline FSizeServer* Server = nullptr;
};

TEST_F(HttpResponseSize, TheLowerOfTheRequestAndModuleCapsApplies)
{
	struct FCase
	{
		const char* Path;
		uint64 ModuleCap;
		uint64 RequestCap;
		bool bSucceeds;
	};
	// The caps are inclusive: 12288 bytes pass a cap of 12288 but fail one of 12287. That failure
	// has no announced length to go by, so received bytes must be counted. In the last row the
	// request allows 1 MiB, yet the module's 1000 still stops the 4096-byte body: a request can
	// tighten the module cap but not raise it.
	const FCase Cases[] = {
		{"/sized", 512ull << 20, 1000, false},
		{"/chunked", 512ull << 20, ChunkedBody - 1, false},
		{"/sized", 512ull << 20, SizedBody, true},
		{"/chunked", 512ull << 20, ChunkedBody, true},
		{"/sized", 512ull << 20, 0, true},
		{"/sized", 1000, 1ull << 20, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.Path << " module " << Case.ModuleCap << " request " << Case.RequestCap);
		FHttpModule::Get().SetMaxResponseBodySize(Case.ModuleCap);
		const std::shared_ptr<FSizeOutcome> Outcome = Fetch(Server->Url(Case.Path), Case.RequestCap);
		EXPECT_EQ(Outcome->bConnected, Case.bSucceeds);
		if (!Case.bSucceeds)
		{
			// A body over the cap is reported as Other, not as a connection error.
			EXPECT_EQ(Outcome->Reason, EHttpFailureReason::Other);
		}
	}
}

TEST_F(HttpResponseSize, ProgressSeesTheAnnouncedLengthOnlyWhenThereIsOne)
{
	const std::shared_ptr<FSizeOutcome> Sized = Fetch(Server->Url("/sized"), 0);
	ASSERT_TRUE(Sized->bConnected);
	ASSERT_FALSE(Sized->AnnouncedAtProgress.empty());
	EXPECT_EQ(Sized->AnnouncedAtProgress.back(), SizedBody);
	// Early callbacks may come before the length is known, so 0 is accepted too; the last one must
	// have it.
	for (const uint64 Announced : Sized->AnnouncedAtProgress)
	{
		EXPECT_TRUE(Announced == 0 || Announced == SizedBody) << Announced;
	}

	const std::shared_ptr<FSizeOutcome> Chunked = Fetch(Server->Url("/chunked"), 0);
	ASSERT_TRUE(Chunked->bConnected);
	// The whole body arrived, so the zeros below mean that no length was announced, not that
	// nothing was received.
	EXPECT_EQ(Chunked->BodySize, ChunkedBody);
	ASSERT_FALSE(Chunked->AnnouncedAtProgress.empty());
	for (const uint64 Announced : Chunked->AnnouncedAtProgress)
	{
		EXPECT_EQ(Announced, 0u);
	}
}
