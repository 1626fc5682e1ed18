/*
 * Runs the authentication subsystem inside a live engine against a local web service process and
 * checks sign-in, token storage, expiry, profile caching, heartbeats, logout and the version
 * check. A test typically starts a call on Auth, pumps the game thread until a condition holds,
 * and then compares the subsystem's fields, the captured log failures and the requests the service
 * recorded. The service process is shared by the suite, so a test that moves the service root
 * elsewhere puts it back at its end. Where request counts matter after a sign-in, the recorded
 * requests are cleared first. The last test needs no engine and checks the URL and status helpers
 * alone.
 */
#include "CoreMinimal.h"
#include "DevServiceProcess.h"
#include "EngineTestHarness.h"
#include "GameThreadPump.h"
#include "GenericPlatform/GenericPlatformHttp.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformDataProtection.h"
#include "HAL/ProcessClock.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Async/GameThreadQueue.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/BufferedOutputDevice.h"
#include "Misc/FileHelper.h"
#include "Misc/Guid.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Paths.h"
#include "Projects/HVProjectSubsystem.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/HVTokenSaveGame.h"
#include "Web/HVUserSaveGame.h"
#include "Web/HVWebRequest.h"
#include "Web/ProtocolLinkSubsystem.h"
#include "WebServiceTestBase.h"
#include "WebTestTypes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
const FString DemoEmail = TEXT("demo@example.com");
const FString DemoPassword = TEXT("demo1234");

// Holds what a version check callback delivered. Tests share it with the lambda through a
// TSharedRef, so a callback that arrives after the test body has left still writes to live memory.
struct FVersionAnswer
{
	// Kept apart from bSuccess because a failed check completes too, and the pump needs a flag
	// that turns true in both cases.
	bool bDone = false;
	bool bSuccess = false;
	bool bHasUpdate = false;
	FString DownloadUrl;
	FString UpdateText;
};
} // namespace

/**
 * One engine per test, signed out, with the service root pointed at a local web service (two-factor on for the
 * demo account) that runs for the whole suite, and protection keys in a folder of the test's own.
 */
class HalvorinWebAuth : public FWebServiceTestBase
{
protected:
	// With the two-factor step, unlike the other web suites.
	static void SetUpTestSuite() { Service = new FDevServiceProcess(); }

	// A fatal assertion inside the base SetUp only returns from that function, so the result has
	// to be asked for before the service is used here.
	void SetUp() override
	{
		FWebServiceTestBase::SetUp();
		if (!HasFatalFailure())
		{
			// Later code changes the first character of this code by index, which needs a code
			// that is not empty.
			ASSERT_EQ(Service->GetDemoCode().Len(), 6);
		}
	}

	void StartEngine() override
	{
		// The base goes first because the listener is a UObject and can only be created once the
		// engine is up.
		FWebServiceTestBase::StartEngine();
		Listener = NewObject<UWebTestListener>();
		// Listener is a plain pointer in a class the garbage collector does not scan. Without the
		// root reference a collection, such as the one forced in the closed-screen test, would
		// free it.
		Listener->AddToRoot();
	}

	void StopEngine() override
	{
		// Listener is null when a start never got as far as creating it or when a stop has already
		// run, so stopping twice does no harm.
		if (Listener)
		{
			// The root reference is dropped while the object system is still up; after the base
			// has stopped the engine the pointer must not be touched.
			Listener->RemoveFromRoot();
			Listener = nullptr;
		}
		FWebServiceTestBase::StopEngine();
	}

	// Builds a fresh delegate bound to the listener. The method is found by its name at run time,
	// so renaming HandleTwoFactorRequired breaks this without a compile error.
	FOnTwoFactorRequired TwoFactorCallback() const
	{
		FOnTwoFactorRequired Callback;
		Callback.BindUFunction(Listener, TEXT("HandleTwoFactorRequired"));
		return Callback;
	}

	// Tells an absent header from an empty one. The loop compares names without regard to case, as
	// HTTP header names require, where a plain key lookup would depend on the spelling that was
	// recorded. An entry without a headers object counts as having none.
	static bool HasHeader(const TSharedPtr<FJsonObject>& Entry, const FString& Name)
	{
		const TSharedPtr<FJsonObject> Headers = Entry->GetObjectField(TEXT("headers"));
		if (Headers.IsValid())
		{
			for (const auto& Pair : Headers->Values)
			{
				if (Pair.Key.Equals(Name, ESearchCase::IgnoreCase))
				{
					return true;
				}
			}
		}
		return false;
	}

	/** Password sign-in through the two-factor step, until the profile has arrived. */
	void SignIn()
	{
		// Counting from the current value lets the helper work in a test that has already seen a
		// two-factor request.
		const int32 Before = Listener->TwoFactorRequests;
		// The empty code makes the service ask for one; the second call repeats the credentials
		// together with the code.
		Auth->LoginWithEmail(DemoEmail, DemoPassword, FString(), TwoFactorCallback());
		ASSERT_TRUE(PumpGameThreadUntil([&]
										{ return Listener->TwoFactorRequests == Before + 1; }));
		Auth->LoginWithEmail(DemoEmail, DemoPassword, Service->GetDemoCode(), TwoFactorCallback());
		// UserId leaves -1 only when the profile has been taken over, which happens after the
		// tokens are stored, so this waits for both replies.
		ASSERT_TRUE(PumpGameThreadUntil([&]
										{ return Auth->UserId != -1; }));
		// Lets the requests that follow the profile finish, so they do not turn up in counts taken
		// later by the calling test.
		ASSERT_TRUE(WaitForIdle());
	}

	// Gives the file behind the token slot, so tests can read, damage or replace the stored record
	// without going through the subsystem.
	FString TokenSlotPath() const
	{
		return UGameplayStatics::GetSaveGameSlotPath(UHVAuthSubsystem::TokenSlotName);
	}

	UWebTestListener* Listener = nullptr;
};

TEST_F(HalvorinWebAuth, NewSubsystemStartsSignedOut)
{
	EXPECT_TRUE(Auth->AccessToken.IsEmpty());
	EXPECT_EQ(Auth->UserId, -1);
	EXPECT_EQ(Auth->OrganizationName, TEXT("Tarvonel"));
	EXPECT_EQ(Auth->TokenExpiryTime, FDateTime());
	EXPECT_TRUE(Auth->HeartbeatTickerHandle.IsValid());
	EXPECT_FALSE(Auth->IsLoggedIn());
	// With no token held, no request is created whether or not the lifetime test is asked for by
	// the last argument.
	EXPECT_FALSE(Auth->CreateRequest(HVWeb::MakeServiceUrl(TEXT("api/v1/user")), TEXT("POST"), 3.0f, TEXT("application/json"), false).IsValid());
	EXPECT_FALSE(Auth->CreateRequest(HVWeb::MakeServiceUrl(TEXT("api/v1/user")), TEXT("POST"), 3.0f, TEXT("application/json"), true).IsValid());
}

TEST_F(HalvorinWebAuth, PasswordSignInAsksForTheCodeThenStoresTokensAndProfile)
{
	FWebLogCapture Log;
	Auth->LoginWithEmail(DemoEmail, DemoPassword, FString(), TwoFactorCallback());
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{ return Listener->TwoFactorRequests == 1; }));
	EXPECT_FALSE(Auth->IsLoggedIn());
	EXPECT_TRUE(Log.Failures().IsEmpty()) << "a 403 shows no toast";

	// Taken before the call and compared for equality further down, which works only while UtcNow
	// stands still as the game thread is pumped.
	const FDateTime SignedInAt = FDateTime::UtcNow();
	Auth->LoginWithEmail(DemoEmail, DemoPassword, Service->GetDemoCode(), TwoFactorCallback());
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{ return Auth->UserId != -1; }));
	// The count stays at 1 from the first attempt: a sign-in that carries the right code does not
	// ask again.
	EXPECT_EQ(Listener->TwoFactorRequests, 1);
	EXPECT_TRUE(Auth->IsLoggedIn());
	EXPECT_FALSE(Auth->AccessToken.IsEmpty());
	EXPECT_FALSE(Auth->RefreshToken.IsEmpty());
	EXPECT_EQ(Auth->TokenExpiryTime, SignedInAt + FTimespan::FromSeconds(3600.0));
	EXPECT_EQ(Auth->UserEmail, DemoEmail);
	EXPECT_FALSE(Auth->OrganizationName.IsEmpty());
	EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(UHVAuthSubsystem::UserSlotName, 0));
	// Read back from the slot rather than from Auth, to show that the profile reached the disk
	// with the same values.
	const UHVUserSaveGame* Profile = Cast<UHVUserSaveGame>(UGameplayStatics::LoadGameFromSlot(UHVAuthSubsystem::UserSlotName, 0));
	ASSERT_NE(Profile, nullptr);
	EXPECT_EQ(Profile->UserId, Auth->UserId);
	EXPECT_EQ(Profile->OrganizationName, Auth->OrganizationName);
	EXPECT_FALSE(Profile->OrganizationThumbnailUrl.IsEmpty());

	const TArray<TSharedPtr<FJsonObject>> SignIns = Received(TEXT("/api/v1/auth/token"));
	ASSERT_EQ(SignIns.Num(), 2);
	// Both attempts are checked, since neither may carry a bearer token: there is none before the
	// sign-in has succeeded.
	for (const TSharedPtr<FJsonObject>& Entry : SignIns)
	{
		EXPECT_EQ(Entry->GetStringField(TEXT("method")), TEXT("POST"));
		EXPECT_EQ(Header(Entry, TEXT("Content-Type")), TEXT("application/json"));
		EXPECT_EQ(Header(Entry, TEXT("Accept")), TEXT("application/json"));
		EXPECT_FALSE(HasHeader(Entry, TEXT("Authorization")));
	}
	TSharedPtr<FJsonObject> First;
	TSharedPtr<FJsonObject> Second;
	ASSERT_TRUE(HVWeb::ParseJsonObject(SignIns[0]->GetStringField(TEXT("body")), First));
	ASSERT_TRUE(HVWeb::ParseJsonObject(SignIns[1]->GetStringField(TEXT("body")), Second));
	// An empty code is left out of the body altogether instead of being sent as an empty string.
	EXPECT_FALSE(First->HasField(TEXT("two_factor_code")));
	EXPECT_EQ(Second->GetStringField(TEXT("two_factor_code")), Service->GetDemoCode());
	EXPECT_EQ(Second->GetStringField(TEXT("email")), DemoEmail);

	const TArray<TSharedPtr<FJsonObject>> Profiles = Received(TEXT("/api/v1/user"));
	ASSERT_EQ(Profiles.Num(), 1);
	// The profile request already uses the token from the reply just before it, and its body is an
	// empty JSON object.
	EXPECT_EQ(Header(Profiles[0], TEXT("Authorization")), TEXT("Bearer ") + Auth->AccessToken);
	EXPECT_EQ(Profiles[0]->GetStringField(TEXT("body")), TEXT("{}"));
	EXPECT_EQ(Received(TEXT("/api/v1/activity/heartbeat")).Num(), 1) << "a heartbeat follows the profile";
	const UProtocolLinkSubsystem* Links = Harness->GetGameInstance()->GetSubsystem<UProtocolLinkSubsystem>();
	ASSERT_NE(Links, nullptr);
	EXPECT_EQ(Links->GetResumeCountForTesting(), 1) << "a link waiting for the profile is dispatched when it arrives";

	// Secrets stay out of the log (and so out of every toast, which is logged too).
	const FString Text = Log.AllText();
	// The capture was opened before the first attempt, so the text covers both sign-ins and the
	// profile request.
	EXPECT_FALSE(Text.Contains(DemoPassword));
	EXPECT_FALSE(Text.Contains(Service->GetDemoCode()));
	EXPECT_FALSE(Text.Contains(Auth->AccessToken));
	EXPECT_FALSE(Text.Contains(Auth->RefreshToken));
	EXPECT_TRUE(Log.Failures().IsEmpty());
}

TEST_F(HalvorinWebAuth, PasswordSignInWithoutTwoFactor)
{
	// A second service process for this test alone, started without the two-factor step and
	// stopped when the variable leaves scope.
	FDevServiceProcess Plain({TEXT("--no-two-factor")});
	ASSERT_TRUE(Plain.IsRunning());
	SetServiceRoot(Plain.GetRoot());
	Auth->LoginWithEmail(DemoEmail, DemoPassword, FString(), TwoFactorCallback());
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{ return Auth->UserId != -1; }));
	// Requests that follow the profile still go to this process, so they have to finish before it
	// ends.
	WaitForIdle();
	EXPECT_EQ(Listener->TwoFactorRequests, 0);
	EXPECT_TRUE(Auth->IsLoggedIn());
	SetServiceRoot(Service->GetRoot());
}

TEST_F(HalvorinWebAuth, RefusedSignInsShowTheServiceMessageAndStoreNothing)
{
	FString WrongCode = Service->GetDemoCode();
	// Changes one digit so the code is certainly wrong but keeps its length: 123456 becomes
	// 223456, and 912345 wraps to 012345.
	WrongCode[0] = WrongCode[0] == TEXT('9') ? TEXT('0') : TCHAR(WrongCode[0] + 1);
	struct FCase
	{
		FString Password;
		FString Code;
		FString Expected;
	};
	// The first row fails on the password before any code is asked for; the second has the right
	// password, so only the code can be at fault.
	const TArray<FCase> Cases = {
		{TEXT("not-the-password"), FString(), TEXT("Invalid e-mail or password.")},
		{DemoPassword, WrongCode, TEXT("Invalid two-factor code.")},
	};
	for (const FCase& Case : Cases)
	{
		// A new capture for each row starts the failure count at zero, which is what the wait for
		// exactly one failure relies on.
		FWebLogCapture Log;
		Auth->LoginWithEmail(DemoEmail, Case.Password, Case.Code, TwoFactorCallback());
		ASSERT_TRUE(PumpGameThreadUntil([&]
										{ return Log.Failures().Num() == 1; }));
		EXPECT_EQ(Log.Failures()[0], Case.Expected);
		EXPECT_FALSE(Log.AllText().Contains(Case.Password));
		// Neither refusal may be mistaken for the service asking for a code.
		EXPECT_EQ(Listener->TwoFactorRequests, 0);
		EXPECT_FALSE(FPaths::FileExists(TokenSlotPath()));
		EXPECT_FALSE(Auth->IsLoggedIn());
	}
}

// The status alone decides whether a sign-in counts, even when the body holds usable tokens.
TEST_F(HalvorinWebAuth, SignInSucceedsOnlyOnExactly200)
{
	struct FCase
	{
		int32 Status;
		FString Body;
		FString Expected;
	};
	// Holds both tokens and a message, so the 201 row would sign in if only the body were looked
	// at.
	const FString Tokens = TEXT("{\"access_token\":\"a\",\"refresh_token\":\"r\",\"message\":\"Created.\"}");
	// The failure text is the message from a JSON body if there is one. HTML, plain text and an
	// empty body fall back to the generic text with the status number.
	const TArray<FCase> Cases = {
		{201, Tokens, TEXT("Created.")},
		{201, TEXT("<html>created</html>"), TEXT("Login failed (HTTP 201)")},
		{500, TEXT("oops"), TEXT("Login failed (HTTP 500)")},
		{204, FString(), TEXT("Login failed (HTTP 204)")},
	};
	for (const FCase& Case : Cases)
	{
		FWebLogCapture Log;
		Script(TEXT("POST"), TEXT("/api/v1/auth/token"), Case.Status, Case.Body);
		Auth->LoginWithEmail(DemoEmail, DemoPassword, FString(), TwoFactorCallback());
		ASSERT_TRUE(PumpGameThreadUntil([&]
										{ return Log.Failures().Num() == 1; }))
			<< Case.Status;
		EXPECT_EQ(Log.Failures()[0], Case.Expected);
		EXPECT_FALSE(Auth->IsLoggedIn());
		EXPECT_TRUE(Auth->AccessToken.IsEmpty());
	}
}

TEST_F(HalvorinWebAuth, TokenReplyNeedsBothTokensAndDefaultsToOneHour)
{
	{
		FWebLogCapture Log;
		const FDateTime Now = FDateTime::UtcNow();
		// A token no log line can hold by chance (the key store's random folder name is hexadecimal).
		EXPECT_TRUE(Auth->OnTokenReceived(TEXT("{\"access_token\":\"tok-Quartz-Wren\",\"refresh_token\":\"ref\"}")));
		// The reply names no lifetime, so the expiry is one hour from now.
		EXPECT_EQ(Auth->TokenExpiryTime, Now + FTimespan::FromSeconds(3600.0));
		EXPECT_TRUE(Auth->IsLoggedIn());
		// The made-up token is refused by the service; the profile request reports it.
		ASSERT_TRUE(PumpGameThreadUntil([&]
										{ return Log.Failures().Num() == 1; }));
		EXPECT_EQ(Log.Failures()[0], TEXT("UserInfo Request Failed: HTTP 401"));
		EXPECT_FALSE(Log.AllText().Contains(TEXT("tok-Quartz-Wren"), ESearchCase::CaseSensitive));
	}
	// Clears the held token and its file, so the loop below can show that a refused reply leaves
	// both absent.
	Auth->LogOut();
	// In order: no refresh token, no access token, an array instead of an object, text that is not
	// JSON, and a number where a string is needed.
	const TArray<FString> Refused = {
		TEXT("{\"access_token\":\"acc\",\"expires_in\":60}"),
		TEXT("{\"refresh_token\":\"ref\"}"),
		TEXT("[\"access_token\",\"refresh_token\"]"),
		TEXT("not json"),
		TEXT("{\"access_token\":1,\"refresh_token\":\"ref\"}"),
	};
	for (const FString& Reply : Refused)
	{
		FWebLogCapture Log;
		EXPECT_FALSE(Auth->OnTokenReceived(Reply)) << FStringToUTF8(Reply);
		// Nothing is pumped in this loop, so the failure has to be reported inside the call
		// itself.
		ASSERT_EQ(Log.Failures().Num(), 1);
		EXPECT_EQ(Log.Failures()[0], TEXT("Token JSON response parsing failed."));
		EXPECT_FALSE(FPaths::FileExists(TokenSlotPath()));
		EXPECT_TRUE(Auth->AccessToken.IsEmpty());
	}
}

TEST_F(HalvorinWebAuth, ValidityNeedsMoreThan300SecondsLeft)
{
	struct FCase
	{
		int32 Lifetime;
		bool bLoggedIn;
	};
	// The margin is strict: exactly 300 seconds left is too few, 301 is enough. Zero and negative
	// lifetimes give an expiry that is already reached.
	for (const FCase& Case : TArray<FCase>{{300, false}, {301, true}, {0, false}, {-10, false}, {3600, true}})
	{
		Auth->SaveTokenData(TEXT("tok"), TEXT("ref"), Case.Lifetime);
		EXPECT_EQ(Auth->IsLoggedIn(), Case.bLoggedIn) << Case.Lifetime;
		// The request is only created and not sent, so nothing has to listen at this address. It
		// is a loopback address because plain http to another host would be refused for a
		// different reason.
		EXPECT_EQ(Auth->CreateRequest(TEXT("http://127.0.0.1:1/x"), TEXT("GET"), 3.0f, FString(), true).IsValid(), Case.bLoggedIn) << Case.Lifetime;
		// Without the lifetime test any held token will do, even an expired one.
		EXPECT_TRUE(Auth->CreateRequest(TEXT("http://127.0.0.1:1/x"), TEXT("GET"), 3.0f, FString(), false).IsValid());
	}
}

TEST_F(HalvorinWebAuth, ExpiryMarginOnTheClock)
{
	SignIn();
	const FString Url = HVWeb::MakeServiceUrl(TEXT("api/v1/user"));
	// The token lives 3600 seconds, so moving the clock by 3299 leaves 301, the smallest whole
	// number that still passes.
	FProcessClock::AdvanceSeconds(3600.0 - 301.0);
	FHttpRequestPtr Request = Auth->CreateRequest(Url, TEXT("POST"), 3.0f, TEXT("application/json"), true);
	ASSERT_TRUE(Request.IsValid()) << "301 s left";
	Request->SetContentAsString(TEXT("{}"));
	const FReply Reply = SendAndWait(Request);
	EXPECT_TRUE(Reply.bConnected);
	EXPECT_EQ(Reply.Status, 200);

	// One more second leaves exactly 300, which no longer passes.
	FProcessClock::AdvanceSeconds(1.0);
	EXPECT_FALSE(Auth->CreateRequest(Url, TEXT("POST"), 3.0f, TEXT("application/json"), true).IsValid()) << "300 s left";
	EXPECT_FALSE(Auth->IsLoggedIn());
	EXPECT_FALSE(Auth->AccessToken.IsEmpty()) << "an expired token stays held";
}

TEST_F(HalvorinWebAuth, CreateRequestSetsOnlyTheHeadersAskedFor)
{
	Auth->SaveTokenData(TEXT("tok-123"), TEXT("ref-456"), 3600);
	const FString Url = HVWeb::MakeServiceUrl(TEXT("api/v1/projects"));

	// An empty content type means that the header is not set at all.
	FHttpRequestPtr Plain = Auth->CreateRequest(Url, TEXT("GET"), 20.0f, FString(), true);
	ASSERT_TRUE(Plain.IsValid());
	EXPECT_EQ(Plain->GetURL(), Url);
	EXPECT_EQ(Plain->GetVerb(), TEXT("GET"));
	EXPECT_EQ(Plain->GetHeader(TEXT("Authorization")), TEXT("Bearer tok-123"));
	EXPECT_EQ(Plain->GetHeader(TEXT("Content-Type")), FString());
	ASSERT_TRUE(Plain->GetTimeout().IsSet());
	EXPECT_FLOAT_EQ(Plain->GetTimeout().GetValue(), 20.0f);
	// Sent and awaited before the second request is made, so the service records the two in a
	// known order. The made-up token does not matter, because only the recorded headers are
	// examined.
	SendAndWait(Plain);

	FHttpRequestPtr Json = Auth->CreateRequest(Url, TEXT("GET"), 60.0f, TEXT("application/json"), false);
	ASSERT_TRUE(Json.IsValid());
	EXPECT_EQ(Json->GetHeader(TEXT("Content-Type")), TEXT("application/json"));
	SendAndWait(Json);

	const TArray<TSharedPtr<FJsonObject>> Sent = Received(TEXT("/api/v1/projects"));
	ASSERT_EQ(Sent.Num(), 2);
	// GetHeader above gives an empty string for a header that is not set, so absence is confirmed
	// on what the service received.
	EXPECT_FALSE(HasHeader(Sent[0], TEXT("Content-Type")));
	EXPECT_EQ(Header(Sent[0], TEXT("Authorization")), TEXT("Bearer tok-123"));
	EXPECT_EQ(Header(Sent[1], TEXT("Content-Type")), TEXT("application/json"));
}

TEST_F(HalvorinWebAuth, CreateRequestSendsTheTokenOnlyOverHttpsOrToThisMachine)
{
	// The token is fresh and the lifetime test is switched off below, so the address alone decides
	// each row.
	Auth->SaveTokenData(TEXT("tok"), TEXT("ref"), 3600);
	struct FCase
	{
		FString Url;
		bool bAllowed;
	};
	const TArray<FCase> Cases = {
		{TEXT("https://service.example/api/v1/user"), true},
		{TEXT("https://service.example:8443/api/v1/projects/12"), true},
		{TEXT("http://127.0.0.1:8080/api/v1/user"), true},
		{TEXT("http://localhost/api/v1/user"), true},
		{TEXT("http://service.example/api/v1/user"), false},
		{TEXT("ftp://service.example/api/v1/user"), false},
		{TEXT("https://user@service.example/api/v1/user"), false},
		{TEXT("file:///etc/passwd"), false},
		{TEXT("api/v1/user"), false},
		{FString(), false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Auth->CreateRequest(Case.Url, TEXT("GET"), 3.0f, FString(), false).IsValid(), Case.bAllowed) << FStringToUTF8(Case.Url);
	}
}

TEST_F(HalvorinWebAuth, CachedProfileIsRestoredOnlyWithAnOrganisation)
{
	Auth->SetUserData(TEXT("Ada"), TEXT("ada@example.com"), 42, TEXT("https://x/logo.png"), TEXT("Studio"), TEXT("https://x/b.png"), TEXT("https://x/l.png"), TEXT("#112233"), TEXT("studio"));
	// The restart shows that a cached profile from the earlier engine is not picked up, so the
	// profile is set again before the restore is tried.
	StopEngine();
	StartEngine();
	EXPECT_EQ(Auth->UserId, -1) << "a new engine has its own saved folder";
	Auth->SetUserData(TEXT("Ada"), TEXT("ada@example.com"), 42, TEXT("https://x/logo.png"), TEXT("Studio"), TEXT("https://x/b.png"), TEXT("https://x/l.png"), TEXT("#112233"), TEXT("studio"));
	// The fields in memory are reset so that the values checked next can only come from the saved
	// profile.
	Auth->UserId = -1;
	Auth->UserName.Empty();
	Auth->RestoreUserImages();
	EXPECT_EQ(Auth->UserId, 42);
	EXPECT_EQ(Auth->UserName, TEXT("Ada"));
	EXPECT_EQ(Auth->OrganizationSlug, TEXT("studio"));
	EXPECT_EQ(Auth->UserBannerUrl, TEXT("https://x/b.png"));
	EXPECT_EQ(Auth->PrimaryColor, TEXT("#112233"));

	// A profile without an organisation is cached but not restored.
	Auth->SetUserData(TEXT("Bob"), TEXT("bob@example.com"), 7, FString(), FString(), FString(), FString(), FString(), FString());
	// UserId was 7 after the call above. It is reset so that a wrong restore would show as 7
	// instead of -1.
	Auth->UserId = -1;
	Auth->RestoreUserImages();
	EXPECT_EQ(Auth->UserId, -1);
}

TEST_F(HalvorinWebAuth, ProfileImagesAreCachedPerUserAndReusedWhileTheirAddressStays)
{
	// The handlers are bound before signing in because the first downloads follow directly from
	// the profile.
	Auth->OnOrganizationLogoImageDownloaded.AddDynamic(Listener, &UWebTestListener::HandleLogo);
	Auth->OnUserBannerDownloaded.AddDynamic(Listener, &UWebTestListener::HandleBanner);
	Auth->OnUserLoginImageDownloaded.AddDynamic(Listener, &UWebTestListener::HandleLoginImage);
	SignIn();
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{ return Listener->LogoEvents == 1 && Listener->BannerEvents == 1 && Listener->LoginImageEvents == 1; }));
	EXPECT_NE(Auth->OrganizationLogo, nullptr);
	EXPECT_NE(Auth->UserBanner, nullptr);
	EXPECT_NE(Auth->UserLoginImage, nullptr);
	// The folder depends on the user id, which keeps one user's images apart from another's.
	const FString Folder = UHVAuthSubsystem::GetUserImageFolder(Auth->UserId);
	for (const TCHAR* File : {TEXT("org_thumbnail.png"), TEXT("user_banner.png"), TEXT("login_image.png")})
	{
		EXPECT_TRUE(FPaths::FileExists(FPaths::Combine(Folder, File))) << FStringToUTF8(File);
	}

	// The same addresses again: read from the cache, nothing fetched.
	const UHVUserSaveGame* Profile = Cast<UHVUserSaveGame>(UGameplayStatics::LoadGameFromSlot(UHVAuthSubsystem::UserSlotName, 0));
	ASSERT_NE(Profile, nullptr);
	// Empties the service's record of requests, so the count of zero below speaks for the next
	// call alone.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	// Passes back the same three image addresses, taken from the saved profile, so the cached
	// files still match.
	Auth->SetUserData(Auth->UserName, Auth->UserEmail, Auth->UserId, Profile->OrganizationThumbnailUrl, Auth->OrganizationName, Profile->BannerUrl, Profile->LoginImageUrl, Auth->PrimaryColor, Auth->OrganizationSlug);
	// Checked without pumping: cached images are announced within the call itself, one more event
	// for each.
	EXPECT_EQ(Listener->LogoEvents, 2);
	EXPECT_EQ(Listener->BannerEvents, 2);
	EXPECT_EQ(Listener->LoginImageEvents, 2);
	TSharedPtr<FJsonObject> Log;
	ASSERT_TRUE(HVWeb::ParseJsonObject(Admin(TEXT("GET"), TEXT("/__admin/requests")).Body, Log));
	EXPECT_EQ(Log->GetArrayField(TEXT("requests")).Num(), 0);

	// An empty banner address clears the banner and says so; the logo falls back to the default.
	Auth->SetUserData(Auth->UserName, Auth->UserEmail, Auth->UserId, FString(), Auth->OrganizationName, FString(), Profile->LoginImageUrl, Auth->PrimaryColor, Auth->OrganizationSlug);
	// The banner event fires a third time with a null image, so a listener learns that the old
	// banner is gone.
	EXPECT_EQ(Listener->BannerEvents, 3);
	EXPECT_EQ(Listener->LastBanner, nullptr);
	EXPECT_EQ(Auth->UserBanner, nullptr);
	EXPECT_EQ(Listener->LogoEvents, 3);
	// Lets any work still under way end before the engine is torn down.
	WaitForIdle();
}

TEST_F(HalvorinWebAuth, SuccessIs200To206)
{
	Auth->SaveTokenData(TEXT("tok"), TEXT("ref"), 3600);
	struct FCase
	{
		int32 Status;
		bool bSuccess;
	};
	// 206 is the last status that counts as success; 207 and 226 are 2xx codes beyond it. The 302
	// is reported with its own number rather than followed.
	for (const FCase& Case : TArray<FCase>{{204, true}, {206, true}, {200, true}, {207, false}, {226, false}, {302, false}})
	{
		FWebLogCapture Log;
		Script(TEXT("POST"), TEXT("/api/v1/user"), Case.Status, FString());
		Auth->RequestUserInfo();
		ASSERT_TRUE(WaitForIdle());
		if (Case.bSuccess)
		{
			// A success whose body is no object changes nothing and shows nothing.
			EXPECT_TRUE(Log.Failures().IsEmpty()) << Case.Status;
		}
		else
		{
			ASSERT_EQ(Log.Failures().Num(), 1) << Case.Status;
			EXPECT_EQ(Log.Failures()[0], FString::Printf(TEXT("UserInfo Request Failed: HTTP %d"), Case.Status));
		}
		// Holds for both kinds of row, since an empty body brings no profile even with a success
		// status.
		EXPECT_EQ(Auth->UserId, -1);
	}
}

TEST_F(HalvorinWebAuth, DeadPortReportsStatusZero)
{
	SetServiceRoot(FDevServiceProcess::MakeDeadRoot());
	// Without a held token no request would be created, and the logout further down would send
	// nothing and report nothing.
	Auth->SaveTokenData(TEXT("tok"), TEXT("ref"), 3600);

	const FReply Direct = SendAndWait(Auth->CreateRequest(HVWeb::MakeServiceUrl(TEXT("api/v1/user")), TEXT("POST"), 3.0f, TEXT("application/json"), true));
	// A request that cannot connect still completes, so callers are not left waiting. They see no
	// connection and status 0.
	EXPECT_TRUE(Direct.bDone);
	EXPECT_FALSE(Direct.bConnected);
	EXPECT_EQ(Direct.Status, 0);

	// One capture serves all three calls. Each failure is awaited before the next call starts,
	// which fixes the order of the indices 0 to 2.
	FWebLogCapture Log;
	Auth->RequestUserInfo();
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{ return Log.Failures().Num() == 1; }));
	EXPECT_EQ(Log.Failures()[0], TEXT("UserInfo Request Failed: HTTP 0"));

	Auth->LoginWithEmail(DemoEmail, DemoPassword, FString(), TwoFactorCallback());
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{ return Log.Failures().Num() == 2; }));
	EXPECT_EQ(Log.Failures()[1], TEXT("Connection failed."));

	Auth->LogOut();
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{ return Log.Failures().Num() == 3; }));
	EXPECT_EQ(Log.Failures()[2], TEXT("LogOut Request Failed."));
	SetServiceRoot(Service->GetRoot());
}

TEST_F(HalvorinWebAuth, HeartbeatEvery180SecondsWhileSignedIn)
{
	// A map other than the entry map is opened first, so the change made by the logout can be seen
	// at the end.
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	SignIn();
	// The sign-in has sent a heartbeat of its own, which must not count towards the timed ones.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	// Copied because the logout clears the field, while the recorded headers are compared with it
	// afterwards.
	const FString Token = Auth->AccessToken;
	UHVProjectSubsystem* Projects = Harness->GetGameInstance()->GetSubsystem<UHVProjectSubsystem>();
	ASSERT_NE(Projects, nullptr);
	Projects->CurrentLevelName = TEXT("Kitchen");
	Projects->CurrentLevelId = 42;

	// After 179 seconds nothing has been sent; the one second that follows completes the interval
	// and brings the first heartbeat.
	Harness->AdvanceSeconds(179.0, 1.0f);
	EXPECT_EQ(Received(TEXT("/api/v1/activity/heartbeat")).Num(), 0);
	Harness->AdvanceSeconds(1.0, 1.0f);
	TArray<TSharedPtr<FJsonObject>> Beats = Received(TEXT("/api/v1/activity/heartbeat"));
	ASSERT_EQ(Beats.Num(), 1);
	EXPECT_EQ(Beats[0]->GetStringField(TEXT("method")), TEXT("POST"));
	EXPECT_EQ(Header(Beats[0], TEXT("Authorization")), TEXT("Bearer ") + Token);
	EXPECT_EQ(Header(Beats[0], TEXT("Accept")), TEXT("application/json"));
	// A heartbeat has no body, so it names no content type either.
	EXPECT_FALSE(HasHeader(Beats[0], TEXT("Content-Type")));
	EXPECT_EQ(Beats[0]->GetStringField(TEXT("body")), FString());
	Harness->AdvanceSeconds(180.0, 1.0f);
	EXPECT_EQ(Received(TEXT("/api/v1/activity/heartbeat")).Num(), 2);

	Auth->LogOut();
	// Checked straight after the call, without pumping: memory and both slots are cleared before
	// the service's answer is waited for.
	EXPECT_TRUE(Auth->AccessToken.IsEmpty());
	EXPECT_EQ(Auth->UserId, -1);
	EXPECT_TRUE(Auth->UserEmail.IsEmpty());
	EXPECT_FALSE(FPaths::FileExists(TokenSlotPath()));
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(UHVAuthSubsystem::UserSlotName, 0));
	EXPECT_TRUE(Projects->CurrentLevelName.IsEmpty()) << "the next user does not continue this user's project";
	EXPECT_EQ(Projects->CurrentLevelId, -1);
	const TArray<TSharedPtr<FJsonObject>> Logouts = Received(TEXT("/api/v1/logout"));
	ASSERT_EQ(Logouts.Num(), 1);
	EXPECT_EQ(Header(Logouts[0], TEXT("Authorization")), TEXT("Bearer ") + Token);
	EXPECT_EQ(Logouts[0]->GetStringField(TEXT("body")), TEXT("{}"));

	// 540 seconds would hold three more intervals of 180, so an unchanged count of 2 shows that
	// the heartbeats have stopped.
	Harness->AdvanceSeconds(540.0, 1.0f);
	EXPECT_EQ(Received(TEXT("/api/v1/activity/heartbeat")).Num(), 2) << "no heartbeat after logout";
	ASSERT_NE(Harness->GetWorld(), nullptr);
	EXPECT_TRUE(Harness->GetWorld()->GetMapName().Contains(TEXT("EntryMap"))) << FStringToUTF8(Harness->GetWorld()->GetMapName());

	// Signed out already: nothing is sent, the slots stay gone.
	Auth->LogOut();
	// The count stays at the one logout already recorded.
	EXPECT_EQ(Received(TEXT("/api/v1/logout")).Num(), 1);
}

TEST_F(HalvorinWebAuth, TokensSurviveARestartThroughTheProtectedStore)
{
	SignIn();
	// Both tokens are copied, since the subsystem holding them goes away with the engine.
	const FString Token = Auth->AccessToken;
	const FString Refresh = Auth->RefreshToken;
	TArray<uint8> Stored;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Stored, *TokenSlotPath()));
	// Neither token may be readable on disk, in any of the encodings a save file could use.
	const std::string Bytes(reinterpret_cast<const char*>(Stored.GetData()), Stored.Num());
	EXPECT_EQ(Bytes.find(FStringToUTF8(Token)), std::string::npos);
	EXPECT_EQ(Bytes.find(FStringToUTF8(Refresh)), std::string::npos);
	std::string Utf16;
	// Builds the two-byte form of the first 16 characters, low byte first, so "ab" becomes 61 00
	// 62 00. This would find a token stored as wide text, which the plain search above misses.
	for (TCHAR Char : Token.Left(16))
	{
		Utf16.push_back(char(Char));
		Utf16.push_back('\0');
	}
	EXPECT_EQ(Bytes.find(Utf16), std::string::npos);

	StopEngine();
	// Drops the key held in memory, so reading the record again depends on the key kept in the key
	// folder, as in a new process.
	FPlatformDataProtection::ClearCachedKey();
	StartEngine();
	EXPECT_TRUE(Auth->AccessToken.IsEmpty()) << "a new engine has its own saved folder";
	// Puts the old record into the new engine's folder, which stands for a restart that keeps the
	// same folder.
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Stored, *TokenSlotPath()));
	// This call has to come before the field checks: it is what reads the record from disk and
	// fills the tokens.
	EXPECT_TRUE(Auth->IsLoggedIn());
	EXPECT_EQ(Auth->AccessToken, Token);
	EXPECT_EQ(Auth->RefreshToken, Refresh);
	FHttpRequestPtr Request = Auth->CreateRequest(HVWeb::MakeServiceUrl(TEXT("api/v1/user")), TEXT("POST"), 3.0f, TEXT("application/json"), true);
	ASSERT_TRUE(Request.IsValid());
	Request->SetContentAsString(TEXT("{}"));
	EXPECT_EQ(SendAndWait(Request).Status, 200);
}

TEST_F(HalvorinWebAuth, DamagedOrForeignStoreMeansSignedOut)
{
	Auth->SaveTokenData(TEXT("tok"), TEXT("ref"), 3600);
	TArray<uint8> Good;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Good, *TokenSlotPath()));
	ASSERT_GT(Good.Num(), 40);

	TArray<uint8> Flipped = Good;
	// A single changed bit in the middle of the record must be enough to have it refused.
	Flipped[Flipped.Num() / 2] ^= 0x01;
	TArray<uint8> Truncated = Good;
	Truncated.SetNum(Good.Num() - 5);

	// What an unprotected store would have written: the plain save file of the same record.
	UHVTokenSaveGame* PlainRecord = Cast<UHVTokenSaveGame>(UGameplayStatics::CreateSaveGameObject(UHVTokenSaveGame::StaticClass()));
	PlainRecord->AccessToken = TEXT("tok");
	PlainRecord->RefreshToken = TEXT("ref");
	PlainRecord->TokenExpiryTime = FDateTime::UtcNow() + FTimespan::FromHours(1.0);
	TArray<uint8> Plain;
	ASSERT_TRUE(UGameplayStatics::SaveGameToMemory(PlainRecord, Plain));

	// Four kinds of damage: one changed bit, five bytes missing at the end, an unprotected save
	// file, and an empty file.
	for (const TArray<uint8>& Damaged : TArray<TArray<uint8>>{Flipped, Truncated, Plain, TArray<uint8>()})
	{
		// Writes a good record again, so each kind of damage starts from a signed-in state and not
		// from the previous round.
		Auth->SaveTokenData(TEXT("tok"), TEXT("ref"), 3600);
		ASSERT_TRUE(Auth->IsLoggedIn());
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Damaged, *TokenSlotPath()));
		EXPECT_FALSE(Auth->IsLoggedIn());
		EXPECT_EQ(Auth->AccessToken, TEXT("tok")) << "an unreadable record changes nothing in memory";
		EXPECT_EQ(Auth->RefreshToken, TEXT("ref"));
		// Refused although the token in memory has nearly an hour left: the lifetime test goes by
		// the stored record.
		EXPECT_FALSE(Auth->CreateRequest(TEXT("http://127.0.0.1:1/x"), TEXT("GET"), 3.0f, FString(), true).IsValid());
	}

	// Another user's key (here: another key folder) does not open the record either.
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Good, *TokenSlotPath()));
	// The good record is accepted again at once, so an earlier refusal leaves nothing behind that
	// would block it.
	EXPECT_TRUE(Auth->IsLoggedIn());
	const FString OtherKeys = KeyDir + TEXT("-other");
	FPlatformDataProtection::SetKeyFolderForTesting(OtherKeys);
	EXPECT_FALSE(Auth->IsLoggedIn());
	// The fixture's own key folder is set again before the other one is deleted, since the rest of
	// the test needs a working key.
	FPlatformDataProtection::SetKeyFolderForTesting(KeyDir);
	IFileManager::Get().DeleteDirectory(*OtherKeys, false, true);

	// A damaged record does not lock the user out: the next sign-in replaces it.
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Flipped, *TokenSlotPath()));
	// Saving replaces the record without having to read the damaged one.
	Auth->SaveTokenData(TEXT("tok2"), TEXT("ref2"), 3600);
	EXPECT_TRUE(Auth->IsLoggedIn());
	EXPECT_EQ(Auth->AccessToken, TEXT("tok2"));
}

TEST_F(HalvorinWebAuth, ALogoutAfterADamagedRecordStillEndsTheSessionAtTheService)
{
	SignIn();
	const FString Token = Auth->AccessToken;
	ASSERT_FALSE(Token.IsEmpty());
	TArray<uint8> Damaged;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Damaged, *TokenSlotPath()));
	Damaged[Damaged.Num() / 2] ^= 0x01;
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Damaged, *TokenSlotPath()));
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));

	// With the record unreadable the user counts as signed out, but the token stays in memory and
	// is what the logout sends.
	EXPECT_FALSE(Auth->IsLoggedIn());
	EXPECT_EQ(Auth->AccessToken, Token);
	// The logout has to go by the held token and not by IsLoggedIn, which is false here. Otherwise
	// the session would stay open at the service.
	Auth->LogOut();
	const TArray<TSharedPtr<FJsonObject>> Logouts = Received(TEXT("/api/v1/logout"));
	ASSERT_EQ(Logouts.Num(), 1);
	EXPECT_EQ(Header(Logouts[0], TEXT("Authorization")), TEXT("Bearer ") + Token);
	EXPECT_TRUE(Auth->AccessToken.IsEmpty());
	EXPECT_FALSE(FPaths::FileExists(TokenSlotPath())) << "the damaged record goes with the logout";
	// The service ended the session: the old token opens nothing any more.
	FHttpRequestRef Check = FHttpModule::Get().CreateRequest();
	// Built by hand because CreateRequest gives nothing once the token has been cleared.
	Check->SetURL(HVWeb::MakeServiceUrl(TEXT("api/v1/activity/heartbeat")));
	Check->SetVerb(TEXT("POST"));
	Check->SetHeader(TEXT("Authorization"), TEXT("Bearer ") + Token);
	EXPECT_EQ(SendAndWait(Check).Status, 401);
}

TEST_F(HalvorinWebAuth, VersionCheck)
{
	struct FCase
	{
		FString Version;
		bool bSuccess;
		bool bHasUpdate;
	};
	// An older version is offered an update and the current one is not. The third string is
	// refused by the service because it arrives whole, as one unknown version.
	for (const FCase& Case : TArray<FCase>{{TEXT("0.9.0"), true, true}, {TEXT("1.0.0"), true, false}, {TEXT("1.0.0&x=1#frag"), false, false}})
	{
		TSharedRef<FVersionAnswer> Answer = MakeShared<FVersionAnswer>();
		Auth->RequestVersionCheck(Case.Version, FOnVersionCheckComplete::CreateLambda([Answer](bool bSuccess, bool bHasUpdate, const FString& Url, const FString& Text)
																					  {
				Answer->bDone = true;
				Answer->bSuccess = bSuccess;
				Answer->bHasUpdate = bHasUpdate;
				Answer->DownloadUrl = Url;
				Answer->UpdateText = Text; }));
		ASSERT_TRUE(PumpGameThreadUntil([Answer]
										{ return Answer->bDone; }));
		EXPECT_EQ(Answer->bSuccess, Case.bSuccess) << FStringToUTF8(Case.Version);
		EXPECT_EQ(Answer->bHasUpdate, Case.bHasUpdate) << FStringToUTF8(Case.Version);
		// The address is present exactly when there is an update.
		EXPECT_EQ(Answer->DownloadUrl.IsEmpty(), !Case.bHasUpdate) << FStringToUTF8(Case.Version);
	}

	// The version is one query value: its "&" and "#" cannot add parameters or cut the address.
	const TArray<TSharedPtr<FJsonObject>> Sent = Received(TEXT("/api/v1/apps/drevanto/version"));
	// One request for each row above, in order, so the last entry belongs to the version with the
	// special characters.
	ASSERT_EQ(Sent.Num(), 3);
	const TSharedPtr<FJsonObject> Query = Sent[2]->GetObjectField(TEXT("query"));
	ASSERT_TRUE(Query.IsValid());
	// Unescaped, the address would have carried a second parameter x=1 and lost everything from
	// the "#" on.
	EXPECT_EQ(Query->Values.Num(), 1);
	EXPECT_EQ(Query->GetStringField(TEXT("current_version")), TEXT("1.0.0&x=1#frag"));
	EXPECT_EQ(Header(Sent[0], TEXT("Content-Type")), TEXT("application/json"));
	EXPECT_FALSE(HasHeader(Sent[0], TEXT("Authorization")));

	struct FScripted
	{
		int32 Status;
		FString Body;
		bool bSuccess;
	};
	// Only a boolean has_update in a JSON object with a status up to 206 counts; the address may
	// be missing. The other rows fail on the status, on the missing field, on a string in its
	// place, and on an array.
	const TArray<FScripted> Scripted = {
		{206, TEXT("{\"has_update\":true}"), true},
		{207, TEXT("{\"has_update\":true,\"download_url\":\"u\"}"), false},
		{200, TEXT("{\"download_url\":\"u\"}"), false},
		{200, TEXT("{\"has_update\":\"yes\"}"), false},
		{200, TEXT("[true]"), false},
	};
	for (const FScripted& Case : Scripted)
	{
		Script(TEXT("GET"), TEXT("/api/v1/apps/drevanto/version"), Case.Status, Case.Body);
		TSharedRef<FVersionAnswer> Answer = MakeShared<FVersionAnswer>();
		Auth->RequestVersionCheck(TEXT("1.0.0"), FOnVersionCheckComplete::CreateLambda([Answer](bool bSuccess, bool bHasUpdate, const FString& Url, const FString&)
																					   {
				Answer->bDone = true;
				Answer->bSuccess = bSuccess;
				Answer->bHasUpdate = bHasUpdate;
				Answer->DownloadUrl = Url; }));
		ASSERT_TRUE(PumpGameThreadUntil([Answer]
										{ return Answer->bDone; }));
		EXPECT_EQ(Answer->bSuccess, Case.bSuccess) << FStringToUTF8(Case.Body);
		if (!Case.bSuccess)
		{
			// A failed check hands over neither the flag nor the address, even where the body held
			// them, as in the 207 row.
			EXPECT_FALSE(Answer->bHasUpdate);
			EXPECT_TRUE(Answer->DownloadUrl.IsEmpty());
		}
	}
}

TEST_F(HalvorinWebAuth, TwoFactorRequestForAClosedScreenIsDropped)
{
	// Not added to the root, unlike the fixture's listener, so a collection can free it while the
	// sign-in is under way.
	UWebTestListener* Closed = NewObject<UWebTestListener>();
	FOnTwoFactorRequired Callback;
	Callback.BindUFunction(Closed, TEXT("HandleTwoFactorRequired"));
	FWebLogCapture Log;
	Auth->LoginWithEmail(DemoEmail, DemoPassword, FString(), Callback);
	Closed = nullptr;
	// Runs after the request has started but before its reply is pumped, so the reply meets a
	// delegate whose object is gone.
	CollectGarbage();
	ASSERT_TRUE(WaitForIdle());
	EXPECT_TRUE(Log.Failures().IsEmpty());
	EXPECT_FALSE(Auth->IsLoggedIn());
	// Shows that the sign-in did reach the service, so the silence comes from the dropped callback
	// and not from a request that was never sent.
	EXPECT_EQ(Received(TEXT("/api/v1/auth/token")).Num(), 1);
}

TEST_F(HalvorinWebAuth, RepliesAfterTheSubsystemIsGoneAreDropped)
{
	FWebLogCapture Log;
	// A dead port makes the reply a connection failure, which a living subsystem would log as
	// "Connection failed."
	SetServiceRoot(FDevServiceProcess::MakeDeadRoot());
	Auth->LoginWithEmail(DemoEmail, DemoPassword, FString(), TwoFactorCallback());
	// The engine stops before anything is pumped, so the completion can only arrive once the
	// subsystem is gone.
	StopEngine();
	EXPECT_TRUE(WaitForIdle());
	EXPECT_TRUE(Log.Failures().IsEmpty());
	SetServiceRoot(Service->GetRoot());
	// Leaves the fixture with a running engine and a listener, as its teardown finds them after
	// other tests.
	StartEngine();
}

TEST(HalvorinWebConventions, SuccessRuleAndEncoding)
{
	// Walks every status from 100 to 599, so both edges are covered: 199 and 207 fail, 200 and 206
	// pass.
	for (int32 Status = 100; Status < 600; ++Status)
	{
		EXPECT_EQ(HVWeb::IsSuccessStatus(Status), Status >= 200 && Status <= 206) << Status;
	}
	struct FCase
	{
		FString Raw;
		FString Encoded;
	};
	// Letters, digits and "-", "_", ".", "~" stay as they are. A percent sign is escaped too, so
	// "%2F" becomes "%252F" and decodes to the original text. Other characters are escaped byte by
	// byte in UTF-8, which gives two escapes for U+00E7.
	const TArray<FCase> Cases = {
		{TEXT("1.0.0"), TEXT("1.0.0")},
		{TEXT("A-z_0~9"), TEXT("A-z_0~9")},
		{TEXT("../x"), TEXT("..%2Fx")},
		{TEXT("a b&c=d#e?f"), TEXT("a%20b%26c%3Dd%23e%3Ff")},
		{TEXT("%2F"), TEXT("%252F")},
		{TEXT("\u00e7"), TEXT("%C3%A7")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(HVWeb::EncodePathSegment(Case.Raw), Case.Encoded) << FStringToUTF8(Case.Raw);
		EXPECT_EQ(HVWeb::EncodeQueryValue(Case.Raw), Case.Encoded) << FStringToUTF8(Case.Raw);
	}
	// The root ends in a slash and the second path below begins with one; both spellings must join
	// with a single slash.
	setenv("HALVORIN_SERVICE_ROOT", "http://127.0.0.1:4321/", 1);
	EXPECT_EQ(HVWeb::MakeServiceUrl(TEXT("api/v1/user")), TEXT("http://127.0.0.1:4321/api/v1/user"));
	EXPECT_EQ(HVWeb::MakeServiceUrl(TEXT("/api/v1/user")), TEXT("http://127.0.0.1:4321/api/v1/user"));
	// The variable belongs to the whole process, so it is removed to keep this address from
	// reaching tests that run later.
	unsetenv("HALVORIN_SERVICE_ROOT");
}
