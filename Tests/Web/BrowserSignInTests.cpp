#include "CoreMinimal.h"
#include "Core/TarvonelApiSettings.h"
#include "GameThreadPump.h"
#include "GenericPlatform/GenericPlatformHttp.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/FileHelper.h"
#include "Misc/SecureHash.h"
#include "Web/HVAuthPendingSaveGame.h"
#include "Web/HVProtectedSlot.h"
#include "Web/ProtocolLinkSubsystem.h"
#include "WebServiceTestBase.h"

#include <gtest/gtest.h>

namespace
{
// 26 + 26 + 10 + 4 = 66 characters. The uniformity test relies on that count, so its 66s must
// change with this string.
const FString Unreserved = TEXT("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
/** A code of the form the service issues (64 hexadecimal digits); the service has never issued it. */
const FString UnknownCode = TEXT("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// True for an empty text as well, so callers check the length separately.
bool IsUnreserved(const FString& Text)
{
	for (const TCHAR Char : Text)
	{
		int32 At = INDEX_NONE;
		if (!Unreserved.FindChar(Char, At))
		{
			return false;
		}
	}
	return true;
}

/** The form fields of a request body, decoded. */
TMap<FString, FString> ReadForm(const FString& Body)
{
	TMap<FString, FString> Fields;
	TArray<FString> Pieces;
	Body.ParseIntoArray(Pieces, TEXT("&"), true);
	for (const FString& Piece : Pieces)
	{
		FString Key;
		FString Value;
		// Split cuts at the first "=", so a later one stays in the value. A piece without any "="
		// becomes a key with an empty value.
		if (!Piece.Split(TEXT("="), &Key, &Value))
		{
			Key = Piece;
		}
		// Decoding comes after both splits; done earlier, an encoded "&" or "=" inside a value
		// would be taken for a separator. If a key repeats, the last value wins.
		Fields.Add(FGenericPlatformHttp::UrlDecode(Key), FGenericPlatformHttp::UrlDecode(Value));
	}
	return Fields;
}
} // namespace

/**
 * The browser sign-in against the local web service (two-factor on for the demo account): the proof key, the
 * pending record, the "auth" link and the pasted code.
 */
class HalvorinWebBrowserSignIn : public FWebServiceTestBase
{
protected:
	// Runs once before the first test of the suite, so the tests here share one service process.
	static void SetUpTestSuite() { Service = new FDevServiceProcess(); }

	void StartEngine() override
	{
		FWebServiceTestBase::StartEngine();
		// The lookup goes through Harness, so the base has to start first. A restart gives new
		// subsystems, and this line fetches the pointer again.
		Links = Harness->GetGameInstanceSubsystem<UProtocolLinkSubsystem>();
		ASSERT_NE(Links, nullptr);
	}

	void StopEngine() override
	{
		// Dropped before the base shuts the engine down, so no pointer to a dead subsystem is left
		// behind.
		Links = nullptr;
		FWebServiceTestBase::StopEngine();
	}

	/** The token exchanges the service received, as their decoded form fields. */
	TArray<TMap<FString, FString>> TokenRequests()
	{
		TArray<TMap<FString, FString>> Result;
		for (const TSharedPtr<FJsonObject>& Entry : Received(TEXT("/oauth/token")))
		{
			EXPECT_EQ(Header(Entry, TEXT("Content-Type")), TEXT("application/x-www-form-urlencoded"));
			EXPECT_TRUE(Header(Entry, TEXT("Authorization")).IsEmpty());
			Result.Add(ReadForm(Entry->GetStringField(TEXT("body"))));
		}
		return Result;
	}

	// Counts the log lines that end with the notice for Key. The marker is built from the text the
	// subsystem itself looks up, so the count does not depend on the wording, and the end match
	// ignores whatever prefix the log puts before it.
	static int32 CountNotices(FWebLogCapture& Log, const FString& Key)
	{
		const FString Marker = TEXT("Link notice: ") + UProtocolLinkSubsystem::GetLinkText(*Key).ToString();
		int32 Count = 0;
		TArray<FString> Lines;
		Log.AllText().ParseIntoArrayLines(Lines);
		for (const FString& Line : Lines)
		{
			Count += Line.EndsWith(Marker) ? 1 : 0;
		}
		return Count;
	}

	// Stores a flow with a chosen issue time through the same protected slot the sign-in uses,
	// without touching the values in memory. The assertion leaves this helper alone, not the test
	// that called it.
	void WritePendingRecord(const FString& Verifier, const FString& State, const FDateTime& IssuedAt)
	{
		UHVAuthPendingSaveGame* Record = NewObject<UHVAuthPendingSaveGame>();
		Record->CodeVerifier = Verifier;
		Record->State = State;
		Record->IssuedAt = IssuedAt;
		ASSERT_TRUE(HVProtectedSlot::Save(Record, UHVAuthSubsystem::PendingAuthSlotName));
	}

	/** Signs the demo account in on the service's own page, as a browser would; returns the link the callback offers. */
	FString SignInOnServicePage(const FString& AuthorizeUrl)
	{
		FHttpRequestRef Page = FHttpModule::Get().CreateRequest();
		Page->SetURL(AuthorizeUrl);
		Page->SetVerb(TEXT("GET"));
		const FReply Form = SendAndWait(Page);
		EXPECT_EQ(Form.Status, 200) << FStringToUTF8(Form.Body);
		EXPECT_TRUE(Form.Body.Contains(TEXT("name=\"two_factor_code\"")));

		// The page's form: its hidden fields come from the address, the rest is what the user types.
		FString Query;
		// Passing nullptr drops the part before the "?". The query is already percent-encoded,
		// which is also what a form body needs, so it is reused without decoding.
		AuthorizeUrl.Split(TEXT("?"), nullptr, &Query);
		const FString Body = Query + TEXT("&email=") + HVWeb::EncodeQueryValue(TEXT("demo@example.com")) + TEXT("&password=demo1234&two_factor_code=") + Service->GetDemoCode() + TEXT("&decision=allow");
		FHttpRequestRef Post = FHttpModule::Get().CreateRequest();
		Post->SetURL(Service->GetRoot() + TEXT("/oauth/authorize"));
		Post->SetVerb(TEXT("POST"));
		Post->SetHeader(TEXT("Content-Type"), TEXT("application/x-www-form-urlencoded"));
		Post->SetContentAsString(Body);
		const FReply Callback = SendAndWait(Post);
		EXPECT_EQ(Callback.Status, 200) << FStringToUTF8(Callback.Body);

		// The callback page offers the link in its text, with "&" escaped for HTML.
		const int32 At = Callback.Body.Find(TEXT("<code>tarvonel://"));
		// A fatal assertion needs a function returning void; this one returns a string, so it
		// records the failure and hands back an empty link.
		if (At == INDEX_NONE)
		{
			ADD_FAILURE() << "the callback page holds no link: " << FStringToUTF8(Callback.Body);
			return FString();
		}
		FString Link = Callback.Body.Mid(At + 6);
		Link.LeftInline(Link.Find(TEXT("</code>")));
		return Link.Replace(TEXT("&amp;"), TEXT("&"));
	}

	UProtocolLinkSubsystem* Links = nullptr;
};

TEST_F(HalvorinWebBrowserSignIn, ProofKeyFollowsRfc7636AndDrawsFreshUniformValues)
{
	// The pair is the worked example in appendix B of RFC 7636, so the hash and the encoding are
	// checked against values this project did not produce.
	EXPECT_EQ(UHVAuthSubsystem::MakePkceChallenge(TEXT("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")), TEXT("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
	EXPECT_TRUE(UHVAuthSubsystem::GenerateUrlSafeString(0).IsEmpty());

	TSet<FString> Verifiers;
	TSet<int32> Lengths;
	for (int32 Round = 0; Round < 300; ++Round)
	{
		const FString Challenge = Auth->GeneratePkceChallenge();
		const FString Verifier = Auth->SavedCodeVerifier;
		// RFC 7636 allows a verifier of 43 to 128 characters, all from the unreserved set.
		ASSERT_GE(Verifier.Len(), 43);
		ASSERT_LE(Verifier.Len(), 128);
		ASSERT_TRUE(IsUnreserved(Verifier)) << FStringToUTF8(Verifier);
		ASSERT_EQ(Auth->SavedState.Len(), 32);
		ASSERT_TRUE(IsUnreserved(Auth->SavedState));
		// A SHA-256 digest has 32 bytes, which Base64 without padding writes as 43 characters,
		// whatever the verifier's length.
		ASSERT_EQ(Challenge.Len(), 43);
		// Ties the returned challenge to the verifier left in SavedCodeVerifier; if the two came
		// from different draws, the later exchange could not prove the challenge.
		ASSERT_EQ(Challenge, UHVAuthSubsystem::MakePkceChallenge(Verifier));
		Verifiers.Add(Verifier);
		Lengths.Add(Verifier.Len());
	}
	EXPECT_EQ(Verifiers.Num(), 300);
	// 43 to 128 gives 86 possible lengths, and 300 even draws would hit about 83 of them, so 40
	// leaves wide room for chance. A fixed length would give 1.
	EXPECT_GT(Lengths.Num(), 40) << "the length is drawn, not fixed";

	// Every character equally likely: a byte taken modulo 66 would make the first 58 a third likelier.
	const FString Draws = UHVAuthSubsystem::GenerateUrlSafeString(66 * 2000);
	ASSERT_EQ(Draws.Len(), 66 * 2000);
	TMap<TCHAR, int32> Counts;
	for (const TCHAR Char : Draws)
	{
		++Counts.FindOrAdd(Char);
	}
	// 66 different characters, with each unreserved one found in the loop below, leave no room for
	// a character outside the set.
	EXPECT_EQ(Counts.Num(), 66);
	for (const TCHAR Char : Unreserved)
	{
		// Each character is expected 2000 times with a standard deviation of about 44, so the
		// bounds lie nearly six deviations out. With a byte modulo 66, 256 = 3 x 66 + 58 leaves
		// eight characters with 3 values of 256 each, about 1547 hits, and the lower bound catches
		// them. FindRef gives 0 for a character that never came.
		const int32 Count = Counts.FindRef(Char);
		EXPECT_GT(Count, 1740) << "character " << int32(Char);
		EXPECT_LT(Count, 2260) << "character " << int32(Char);
	}
}

TEST_F(HalvorinWebBrowserSignIn, PendingRecordIsProtectedReplacedAndClearedAndTheVerifierNeverLogged)
{
	// Opened before the first verifier is drawn, so a log line from any later step of either flow
	// would be found at the end.
	FWebLogCapture Log;
	Auth->GeneratePkceChallenge();
	const FString FirstVerifier = Auth->SavedCodeVerifier;
	Auth->PersistPendingAuth();
	Auth->GeneratePkceChallenge();
	Auth->PersistPendingAuth();

	FString Bytes;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Bytes, *UGameplayStatics::GetSaveGameSlotPath(UHVAuthSubsystem::PendingAuthSlotName)));
	EXPECT_FALSE(Bytes.Contains(Auth->SavedState)) << "the record is encrypted on disk";

	USaveGame* Loaded = nullptr;
	ASSERT_EQ(HVProtectedSlot::Load(UHVAuthSubsystem::PendingAuthSlotName, UHVAuthPendingSaveGame::StaticClass(), Loaded), EProtectedSlotResult::Loaded);
	const UHVAuthPendingSaveGame* Record = Cast<UHVAuthPendingSaveGame>(Loaded);
	ASSERT_NE(Record, nullptr);
	EXPECT_EQ(Record->CodeVerifier, Auth->SavedCodeVerifier);
	EXPECT_NE(Record->CodeVerifier, FirstVerifier) << "a new press replaces the older flow";
	EXPECT_EQ(Record->State, Auth->SavedState);
	// The comparison is exact to the tick, so the test needs UtcNow to give the same value here as
	// when the record was written.
	EXPECT_EQ(Record->IssuedAt, FDateTime::UtcNow());

	// Copied first because ClearPendingAuth empties the member; searching the log needs the old
	// value.
	const FString Verifier = Auth->SavedCodeVerifier;
	Auth->ClearPendingAuth();
	EXPECT_TRUE(Auth->SavedCodeVerifier.IsEmpty());
	EXPECT_TRUE(Auth->SavedState.IsEmpty());
	EXPECT_FALSE(HVProtectedSlot::Exists(UHVAuthSubsystem::PendingAuthSlotName));
	EXPECT_FALSE(Log.AllText().Contains(Verifier));
	EXPECT_FALSE(Log.AllText().Contains(FirstVerifier));
}

TEST_F(HalvorinWebBrowserSignIn, StoredFlowIsAcceptedUpTo600SecondsAndRefusedAndDeletedAfter)
{
	struct FCase
	{
		const TCHAR* Name;
		// 600 seconds are 6,000,000,000 ticks of 100 ns, more than an int32 holds.
		int64 AgeTicks;
		bool bAccepted;
	};
	// The two middle cases differ by one tick and pin the limit as inclusive: an age of exactly
	// 600 s still passes.
	const FCase Cases[] = {
		{TEXT("just issued"), 0, true},
		{TEXT("exactly 600 s"), 600 * ETimespan::TicksPerSecond, true},
		{TEXT("600 s and one tick"), 600 * ETimespan::TicksPerSecond + 1, false},
		{TEXT("an hour"), 3600 * ETimespan::TicksPerSecond, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(FString(Case.Name)));
		Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
		FWebLogCapture Log;
		// The state in the link below matches the stored one in each case, so the age of the
		// record is the one thing that can decide.
		const FString Verifier = UHVAuthSubsystem::GenerateUrlSafeString(64);
		const FString State = UHVAuthSubsystem::GenerateUrlSafeString(32);
		WritePendingRecord(Verifier, State, FDateTime::UtcNow() - FTimespan(Case.AgeTicks));
		// As after a restart: nothing of the flow in memory.
		Auth->SavedCodeVerifier.Empty();
		Auth->SavedState.Empty();

		Links->HandleIncomingLink(FString::Printf(TEXT("tarvonel://auth?code=%s&state=%s"), *UnknownCode, *State));
		const TArray<TMap<FString, FString>> Exchanges = TokenRequests();
		EXPECT_FALSE(HVProtectedSlot::Exists(UHVAuthSubsystem::PendingAuthSlotName)) << "used or expired, the record goes";
		EXPECT_TRUE(Auth->SavedCodeVerifier.IsEmpty());
		// Accepted means that the exchange was sent, not that the sign-in worked: the service
		// answers 400 because it never issued UnknownCode. The verifier in the request can come
		// from the stored record alone, since memory was emptied.
		if (Case.bAccepted)
		{
			ASSERT_EQ(Exchanges.Num(), 1);
			EXPECT_EQ(Exchanges[0].FindRef(TEXT("code_verifier")), Verifier);
			EXPECT_EQ(Exchanges[0].FindRef(TEXT("code")), UnknownCode);
			EXPECT_EQ(CountNotices(Log, TEXT("ST_LINK_INVALID_ACTION")), 0);
			EXPECT_TRUE(Log.Failures().Contains(TEXT("Token Request Failed: HTTP 400"))) << "the service does not know the code";
		}
		else
		{
			// An expired flow is stopped before the network: no request, and one notice to the
			// user.
			EXPECT_EQ(Exchanges.Num(), 0);
			EXPECT_EQ(CountNotices(Log, TEXT("ST_LINK_INVALID_ACTION")), 1);
		}
	}
}

TEST_F(HalvorinWebBrowserSignIn, AuthLinksThatAreRefused)
{
	struct FCase
	{
		const TCHAR* Name;
		/** %s is the state of the pending flow. */
		const TCHAR* Link;
		bool bFlowStays;
	};
	// A foreign state, a missing state and a reported error each end the flow. A link with the
	// right state but no code is refused too, yet leaves the flow in memory and on disk.
	const FCase Cases[] = {
		{TEXT("another state"), TEXT("tarvonel://auth?code=0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef&state=someone-elses-state"), false},
		{TEXT("no state"), TEXT("tarvonel://auth?code=0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"), false},
		{TEXT("an error"), TEXT("tarvonel://auth?error=access_denied&state=%s"), false},
		{TEXT("no code"), TEXT("tarvonel://auth?state=%s"), true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(FString(Case.Name)));
		Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
		FWebLogCapture Log;
		Auth->GeneratePkceChallenge();
		Auth->PersistPendingAuth();
		const FString State = Auth->SavedState;
		Links->HandleIncomingLink(FString::Printf(Case.Link, *State));
		EXPECT_EQ(CountNotices(Log, TEXT("ST_LINK_INVALID_ACTION")), 1);
		EXPECT_EQ(TokenRequests().Num(), 0);
		EXPECT_EQ(HVProtectedSlot::Exists(UHVAuthSubsystem::PendingAuthSlotName), Case.bFlowStays);
		// State is a copy taken before the link arrived, so this also notices a flow that was
		// replaced instead of kept.
		EXPECT_EQ(Auth->SavedState == State, Case.bFlowStays);
		if (!Case.bFlowStays)
		{
			// The flow is forgotten, so even the right answer arriving next is refused.
			Links->HandleIncomingLink(FString::Printf(TEXT("tarvonel://auth?code=%s&state=%s"), *UnknownCode, *State));
			// The capture still holds the first refusal, so the second one brings the total to 2.
			EXPECT_EQ(CountNotices(Log, TEXT("ST_LINK_INVALID_ACTION")), 2);
			EXPECT_EQ(TokenRequests().Num(), 0);
		}
		EXPECT_FALSE(Links->HasPendingLink()) << "a refused link does not wait";
		// The "no code" case leaves its flow alive; clearing here gives the next case a clean
		// start.
		Auth->ClearPendingAuth();
	}
}

TEST_F(HalvorinWebBrowserSignIn, PastedTextsExchangeOnlyTheirCode)
{
	struct FCase
	{
		const TCHAR* Name;
		/** %s is the state of the flow in memory. */
		const TCHAR* Text;
		/** Empty: nothing is exchanged. */
		const TCHAR* Code;
		// Whether the message about an invalid code format is expected.
		bool bFormatToast;
	};
	// Without "code=" the whole trimmed text is the code, so "a+b/c=d" goes out complete. With it,
	// the name matches in any case and the value ends at "&" or "#", so a state behind "#" is not
	// compared. A blank value and a foreign state both end in the format message.
	const FCase Cases[] = {
		{TEXT("a bare code"), TEXT("abc123"), TEXT("abc123"), false},
		{TEXT("a bare code in blanks"), TEXT("  \tabc123 \n"), TEXT("abc123"), false},
		{TEXT("the callback address"), TEXT("http://127.0.0.1/auth/callback?code=abc123&state=%s"), TEXT("abc123"), false},
		{TEXT("capitals, more parameters and a fragment"), TEXT("CODE=abc123&state=%s&x=1#frag"), TEXT("abc123"), false},
		{TEXT("a fragment right after the code"), TEXT("code=abc123#state=%s"), TEXT("abc123"), false},
		{TEXT("characters the form must encode"), TEXT("a+b/c=d"), TEXT("a+b/c=d"), false},
		{TEXT("empty"), TEXT(""), TEXT(""), true},
		{TEXT("blanks"), TEXT("   "), TEXT(""), true},
		{TEXT("code= alone"), TEXT("code="), TEXT(""), true},
		{TEXT("code= and a blank before the next parameter"), TEXT("code= &state=%s"), TEXT(""), true},
		{TEXT("another flow's address"), TEXT("http://127.0.0.1/auth/callback?code=abc123&state=foreign"), TEXT(""), true},
	};
	// One flow serves all the cases, so each exchange must carry the same verifier and no case may
	// use the flow up.
	Auth->GeneratePkceChallenge();
	Auth->PersistPendingAuth();
	const FString Verifier = Auth->SavedCodeVerifier;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(FString(Case.Name)));
		Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
		FWebLogCapture Log;
		Auth->LoginWithOAuthCode(FString::Printf(Case.Text, *Auth->SavedState));
		const TArray<TMap<FString, FString>> Exchanges = TokenRequests();
		// Looks for this one message instead of an empty list, because an exchange with a code the
		// service did not issue can leave failures of its own.
		const bool bFormatToast = Log.Failures().Contains(TEXT("Invalid code format. Please check the URL and try again."));
		EXPECT_EQ(bFormatToast, Case.bFormatToast);
		if (FString(Case.Code).IsEmpty())
		{
			EXPECT_EQ(Exchanges.Num(), 0);
			continue;
		}
		ASSERT_EQ(Exchanges.Num(), 1);
		EXPECT_EQ(Exchanges[0].FindRef(TEXT("grant_type")), TEXT("authorization_code"));
		// ReadForm has decoded the body, so a code with "+", "/" or "=" matches here if it was
		// encoded properly on the way out.
		EXPECT_EQ(Exchanges[0].FindRef(TEXT("code")), Case.Code);
		EXPECT_EQ(Exchanges[0].FindRef(TEXT("code_verifier")), Verifier);
		EXPECT_EQ(Exchanges[0].FindRef(TEXT("client_id")), GetDefault<UTarvonelApiSettings>()->OAuthClientId);
		EXPECT_EQ(Exchanges[0].FindRef(TEXT("redirect_uri")), Service->GetRoot() + TEXT("/auth/callback"));
	}
	EXPECT_EQ(Auth->SavedCodeVerifier, Verifier) << "pasting does not end the pending flow";
	EXPECT_TRUE(HVProtectedSlot::Exists(UHVAuthSubsystem::PendingAuthSlotName));
}

TEST_F(HalvorinWebBrowserSignIn, AuthorizeAddressCarriesTheFlowAndEncodesOnlyTheRedirect)
{
	const FString Url = UHVAuthSubsystem::BuildAuthorizeUrl(TEXT("CHALLENGE"), TEXT("STATE"), TEXT("00000000-0000-4000-8000-000000000000"));
	// Compares the whole address, which also fixes the order of the parameters and the list of
	// scopes.
	EXPECT_EQ(Url, Service->GetRoot() + TEXT("/oauth/authorize?response_type=code&client_id=00000000-0000-4000-8000-000000000000&redirect_uri=") + HVWeb::EncodeQueryValue(Service->GetRoot() + TEXT("/auth/callback")) +
					   TEXT("&code_challenge=CHALLENGE&code_challenge_method=S256&state=STATE&scope=user-read%20user-modify%20assets-read%20assets-modify%20projects-read%20projects-modify%20quotation-read%20quotation-modify"));
	// The expected address above uses the same encoder as the code under test; this literal would
	// expose a mistake they share.
	EXPECT_TRUE(Url.Contains(TEXT("redirect_uri=http%3A%2F%2F127.0.0.1%3A")));
}

TEST_F(HalvorinWebBrowserSignIn, SignInOnTheServicePageThroughTheAuthLinkAlsoAcrossARestart)
{
	// The second round puts an engine restart between the page and the link, so the verifier has
	// to come from disk.
	for (const bool bRestart : {false, true})
	{
		SCOPED_TRACE(FStringToUTF8(FString(bRestart ? TEXT("with a restart") : TEXT("in one run"))));
		Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
		const FString Challenge = Auth->GeneratePkceChallenge();
		Auth->PersistPendingAuth();
		const FString Link = SignInOnServicePage(UHVAuthSubsystem::BuildAuthorizeUrl(Challenge, Auth->SavedState, GetDefault<UTarvonelApiSettings>()->OAuthClientId));
		ASSERT_TRUE(Link.StartsWith(TEXT("tarvonel://auth?code="))) << FStringToUTF8(Link);

		if (bRestart)
		{
			// The saved folder is the harness's own: the stored record is carried over to the new one.
			const FString SlotPath = UGameplayStatics::GetSaveGameSlotPath(UHVAuthSubsystem::PendingAuthSlotName);
			TArray<uint8> Record;
			ASSERT_TRUE(FFileHelper::LoadFileToArray(Record, *SlotPath));
			// Auth and Links point to new objects after this pair of calls; Challenge and Link are
			// local and carry over.
			StopEngine();
			StartEngine();
			// Shows that the new engine knows nothing of the flow before the record is put in
			// place.
			ASSERT_TRUE(Auth->SavedCodeVerifier.IsEmpty());
			ASSERT_TRUE(FFileHelper::SaveArrayToFile(Record, *UGameplayStatics::GetSaveGameSlotPath(UHVAuthSubsystem::PendingAuthSlotName)));
		}

		FWebLogCapture Log;
		Links->HandleIncomingLink(Link);
		// The link starts requests that finish as the game thread runs; the account checks below
		// have to wait until UserId has left -1.
		ASSERT_TRUE(PumpGameThreadUntil([&]
										{ return Auth->UserId != -1; }));
		EXPECT_TRUE(Auth->IsLoggedIn());
		EXPECT_EQ(Auth->UserEmail, TEXT("demo@example.com"));
		EXPECT_TRUE(Log.Failures().IsEmpty());
		EXPECT_FALSE(HVProtectedSlot::Exists(UHVAuthSubsystem::PendingAuthSlotName));

		const TArray<TMap<FString, FString>> Exchanges = TokenRequests();
		ASSERT_EQ(Exchanges.Num(), 1);
		EXPECT_EQ(UHVAuthSubsystem::MakePkceChallenge(Exchanges[0].FindRef(TEXT("code_verifier"))), Challenge) << "the verifier proves the challenge sent";
		EXPECT_FALSE(Log.AllText().Contains(Exchanges[0].FindRef(TEXT("code_verifier"))));
		Auth->LogOut();
		// Requests still under way would otherwise reach the service after the next round has
		// emptied its list, and be counted there.
		WaitForIdle();
	}
}
