/*
 * Gives web tests an engine, a local service to talk to and the means to steer that service and
 * look into its request log. SetUp puts the key folder and the service address in place before the
 * engine starts, and TearDown lets requests drain before it takes the engine down. Scripts, served
 * files and log queries go through Admin and SendAndWait, which pump the game thread until the
 * reply is in, so a test can be written as plain steps. The log capture stands apart and is
 * created by a test around the calls it watches.
 */
#pragma once

#include "CoreMinimal.h"
#include "DevServiceProcess.h"
#include "EngineTestHarness.h"
#include "GameThreadPump.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformDataProtection.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/Base64.h"
#include "Misc/BufferedOutputDevice.h"
#include "Misc/Guid.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Paths.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/HVWebRequest.h"

#include <gtest/gtest.h>

#include <cstdlib>

/** What reaches the log while it lives, and the web failures (error toasts) among it. */
class FWebLogCapture
{
public:
	/* The log is given the address of a member, so the destructor has to take it out again before
	   that member goes. */
	FWebLogCapture() { GLog->AddOutputDevice(&Device); }
	~FWebLogCapture() { GLog->RemoveOutputDevice(&Device); }

	FString AllText()
	{
		FString Text;
		for (const FString& Line : Lines())
		{
			Text += Line + TEXT("\n");
		}
		return Text;
	}

	/** The texts reported as web failures, in order. */
	TArray<FString> Failures()
	{
		const FString Marker = TEXT("Web request failed: ");
		TArray<FString> Result;
		for (const FString& Line : Lines())
		{
			/* A line ending in "Web request failed: UserInfo Request Failed: HTTP 500" gives
			   "UserInfo Request Failed: HTTP 500"; whatever stands before the marker is cut off
			   with it. */
			const int32 At = Line.Find(Marker);
			if (At != INDEX_NONE)
			{
				Result.Add(Line.Mid(At + Marker.Len()));
			}
		}
		return Result;
	}

private:
	/* Moves newly buffered lines into Kept, so that later calls still see the earlier ones. The
	   reference is to the member itself, which grows with the next call. */
	const TArray<FString>& Lines()
	{
		TArray<FBufferedLine> Taken;
		Device.GetContents(Taken);
		for (const FBufferedLine& Line : Taken)
		{
			Kept.Add(Line.Data);
		}
		return Kept;
	}

	FBufferedOutputDevice Device;
	TArray<FString> Kept;
};

/**
 * One engine per test with the service root pointed at a local web service (no two-factor step) that runs for the
 * whole suite, protection keys in a folder of the test's own, and the service's scripts and request log cleared.
 */
class FWebServiceTestBase : public ::testing::Test
{
protected:
	/* Null before a suite starts and after it ends; SetUp checks it before using it. */
	static inline FDevServiceProcess* Service = nullptr;

	static void SetUpTestSuite() { Service = new FDevServiceProcess({TEXT("--no-two-factor")}); }

	static void TearDownTestSuite()
	{
		delete Service;
		Service = nullptr;
		/* The service at that address has just been stopped, so later suites in this process must
		   not inherit it. */
		unsetenv("HALVORIN_SERVICE_ROOT");
	}

	void SetUp() override
	{
		ASSERT_TRUE(Service && Service->IsRunning()) << "the local web service did not start";
		/* The GUID keeps the keys of one test away from the next and from a run going on at the
		   same time. */
		KeyDir = FPaths::Combine(FString(TEXT("/tmp")), FString::Printf(TEXT("HalvorinWebKeys-%s"), *FGuid::NewGuid().ToString()));
		FPlatformDataProtection::SetKeyFolderForTesting(KeyDir);
		SetServiceRoot(Service->GetRoot());
		StartEngine();
		/* Cleared after the engine has started, so that requests already received during the start
		   leave the log as well. */
		Admin(TEXT("DELETE"), TEXT("/__admin/scripts"));
		Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
		Admin(TEXT("DELETE"), TEXT("/__admin/files"));
	}

	void TearDown() override
	{
		/* Lets open requests finish while the objects their callbacks may use still exist. */
		WaitForIdle();
		StopEngine();
		FPlatformDataProtection::SetKeyFolderForTesting(FString());
		IFileManager::Get().DeleteDirectory(*KeyDir, false, true);
	}

	virtual void StartEngine()
	{
		Harness = MakeUnique<FEngineTestHarness>();
		ASSERT_TRUE(Harness->IsReady());
		Auth = Harness->GetGameInstanceSubsystem<UHVAuthSubsystem>();
		ASSERT_NE(Auth, nullptr);
	}

	virtual void StopEngine()
	{
		/* Auth comes from the harness's game instance and is not owned here, so the pointer is
		   dropped before the harness goes. */
		Auth = nullptr;
		Harness.Reset();
	}

	static void SetServiceRoot(const FString& Root) { setenv("HALVORIN_SERVICE_ROOT", FStringToUTF8(Root).c_str(), 1); }

	/* Pumps instead of sleeping, so that work on the game thread goes on while it waits. */
	static bool WaitForIdle()
	{
		return PumpGameThreadUntil([]
								   { return FHttpModule::Get().GetHttpManager().GetNumActiveRequests() == 0; });
	}

	/* The defaults describe a request that never completed: its status of 0 fails a comparison
	   with 201. */
	struct FReply
	{
		bool bDone = false;
		bool bConnected = false;
		int32 Status = 0;
		FString Body;
	};

	static FReply SendAndWait(const FHttpRequestPtr& Request)
	{
		/* Both lambdas share ownership of the reply, so a completion that arrives after the pump
		   has given up still writes to live memory. The caller gets a copy. */
		TSharedRef<FReply> Reply = MakeShared<FReply>();
		Request->OnProcessRequestComplete().BindLambda([Reply](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
													   {
				Reply->bDone = true;
				Reply->bConnected = bConnected;
				Reply->Status = HVWeb::GetStatusCode(Response);
				Reply->Body = Response.IsValid() ? Response->GetContentAsString() : FString(); });
		Request->ProcessRequest();
		PumpGameThreadUntil([Reply]
							{ return Reply->bDone; });
		return *Reply;
	}

	/* Uses the same HTTP module that WaitForIdle watches. An empty Body sends neither content nor
	   a content type. */
	FReply Admin(const FString& Verb, const FString& Path, const FString& Body = FString())
	{
		FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
		Request->SetURL(Service->GetRoot() + Path);
		Request->SetVerb(Verb);
		if (!Body.IsEmpty())
		{
			Request->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
			Request->SetContentAsString(Body);
		}
		return SendAndWait(Request);
	}

	/** The next request to Path is answered with Status and Body (after DelayMs) instead of the service's own reply. */
	void Script(const FString& Method, const FString& Path, int32 Status, const FString& Body, int32 DelayMs = 0, const FString& ContentType = TEXT("application/json"))
	{
		TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
		Object->SetStringField(TEXT("method"), Method);
		Object->SetStringField(TEXT("path"), Path);
		Object->SetNumberField(TEXT("status"), Status);
		Object->SetStringField(TEXT("body"), Body);
		Object->SetNumberField(TEXT("delay_ms"), DelayMs);
		Object->SetStringField(TEXT("content_type"), ContentType);
		/* Waiting for the 201 means the script is in place before the test sends the request it is
		   meant for. */
		ASSERT_EQ(Admin(TEXT("POST"), TEXT("/__admin/scripts"), HVWeb::WriteJsonObject(Object)).Status, 201);
	}

	/** Serves Bytes at the address returned. */
	FString PutFile(const FString& Name, const TArray<uint8>& Bytes, const FString& ContentType = TEXT("image/png"))
	{
		/* The bytes travel as Base64 because the upload is JSON text. Name is appended to the
		   address unchanged, so it must need no URL escaping. */
		TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
		Object->SetStringField(TEXT("name"), Name);
		Object->SetStringField(TEXT("base64"), FBase64::Encode(Bytes));
		Object->SetStringField(TEXT("content_type"), ContentType);
		/* An expectation and not an assertion, since GoogleTest's fatal assertions work only in
		   functions that return void. */
		EXPECT_EQ(Admin(TEXT("POST"), TEXT("/__admin/files"), HVWeb::WriteJsonObject(Object)).Status, 201);
		return Service->GetRoot() + TEXT("/__test/files/") + Name;
	}

	/** Every request the service received for Path (all paths when empty), oldest first. */
	TArray<TSharedPtr<FJsonObject>> Received(const FString& Path = FString())
	{
		/* A request still under way could be missing from the log, which would make a count too
		   low. */
		WaitForIdle();
		TArray<TSharedPtr<FJsonObject>> Result;
		TSharedPtr<FJsonObject> Log;
		const TArray<TSharedPtr<FJsonValue>>* Entries = nullptr;
		if (!HVWeb::ParseJsonObject(Admin(TEXT("GET"), TEXT("/__admin/requests")).Body, Log) || !Log->TryGetArrayField(TEXT("requests"), Entries))
		{
			/* Fails the test outright, because the empty list returned next would otherwise read
			   as "no requests". */
			ADD_FAILURE() << "the request log did not read";
			return Result;
		}
		for (const TSharedPtr<FJsonValue>& Entry : *Entries)
		{
			const TSharedPtr<FJsonObject> Object = Entry.IsValid() ? Entry->AsObject() : nullptr;
			if (Object.IsValid() && (Path.IsEmpty() || Object->GetStringField(TEXT("path")) == Path))
			{
				Result.Add(Object);
			}
		}
		return Result;
	}

	/* HTTP header names ignore case, hence the walk over the pairs instead of a lookup by key. A
	   header that is not there gives an empty string. */
	static FString Header(const TSharedPtr<FJsonObject>& Entry, const FString& Name)
	{
		const TSharedPtr<FJsonObject> Headers = Entry->GetObjectField(TEXT("headers"));
		FString Value;
		if (Headers.IsValid())
		{
			for (const auto& Pair : Headers->Values)
			{
				if (Pair.Key.Equals(Name, ESearchCase::IgnoreCase) && Pair.Value.IsValid())
				{
					Value = Pair.Value->AsString();
				}
			}
		}
		return Value;
	}

	/** Password sign-in of the demo account, until the profile has arrived. */
	void SignIn()
	{
		Auth->LoginWithEmail(TEXT("demo@example.com"), TEXT("demo1234"), FString(), FOnTwoFactorRequired());
		/* An id of -1 stands for no profile yet. */
		ASSERT_TRUE(PumpGameThreadUntil([&]
										{ return Auth->UserId != -1; }));
		ASSERT_TRUE(WaitForIdle());
		ASSERT_TRUE(Auth->IsLoggedIn());
		/* Forgets the sign-in's own requests, so that a test counts from here. */
		Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	}

	TUniquePtr<FEngineTestHarness> Harness;
	UHVAuthSubsystem* Auth = nullptr;
	FString KeyDir;
};
