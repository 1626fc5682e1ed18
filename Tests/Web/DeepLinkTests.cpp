#include "CoreMinimal.h"
#include "DeepLinkTestTypes.h"
#include "GameThreadPump.h"
#include "HAL/LocalMessageChannel.h"
#include "HAL/MainWindowActivation.h"
#include "Misc/CommandLine.h"
#include "Web/ProtocolLinkSubsystem.h"
#include "WebServiceTestBase.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

TEST(HalvorinWebDeepLinkParse, LinksTakenApart)
{
	struct FCase
	{
		const TCHAR* Text;
		EDeepLinkParseResult Result;
		const TCHAR* Action;
		/** Key=value pairs separated by "|", in any order. */
		const TCHAR* Params;
	};
	// Scheme, action and keys match in any letter case. For a repeated key the last value wins, so
	// project=1&project=7 gives 7. A key without a value is kept with an empty one, and a pair
	// without a key is dropped. Malformed escapes such as %zz stay as written, and a plus sign
	// does not become a space.
	const FCase Cases[] = {
		{TEXT("tarvonel://open?project=12&user=3"), EDeepLinkParseResult::Ok, TEXT("open"), TEXT("project=12|user=3")},
		{TEXT("TARVONEL://OPEN?Project=12&USER=3&Purchased=True"), EDeepLinkParseResult::Ok, TEXT("open"), TEXT("project=12|user=3|purchased=True")},
		{TEXT("  \"tarvonel://auth?code=AbC&state=xY\"  "), EDeepLinkParseResult::Ok, TEXT("auth"), TEXT("code=AbC|state=xY")},
		{TEXT("tarvonel://open?&&project=1&&user=2&/"), EDeepLinkParseResult::Ok, TEXT("open"), TEXT("project=1|user=2")},
		{TEXT("tarvonel://open?project=1&project=7"), EDeepLinkParseResult::Ok, TEXT("open"), TEXT("project=7")},
		{TEXT("tarvonel://open/extra/path?flag&=skipped"), EDeepLinkParseResult::Ok, TEXT("open"), TEXT("flag=")},
		{TEXT("tarvonel://open"), EDeepLinkParseResult::Ok, TEXT("open"), TEXT("")},
		{TEXT("tarvonel://open?name=a%20b%2Bc+d&%55ser=%u0041%C3%A9"), EDeepLinkParseResult::Ok, TEXT("open"), TEXT("name=a b+c+d|user=A\u00e9")},
		{TEXT("tarvonel://open?v=100%&w=%zz"), EDeepLinkParseResult::Ok, TEXT("open"), TEXT("v=100%|w=%zz")},
		{TEXT("tarvonel://open?%20Key%20=1"), EDeepLinkParseResult::Ok, TEXT("open"), TEXT("key=1")},
		{TEXT("tarvonel://?project=1"), EDeepLinkParseResult::NoAction, TEXT(""), TEXT("")},
		{TEXT("tarvonel:// /x"), EDeepLinkParseResult::NoAction, TEXT(""), TEXT("")},
		{TEXT("https://example.com/open?project=1"), EDeepLinkParseResult::WrongScheme, TEXT(""), TEXT("")},
		{TEXT("tarvonel:open"), EDeepLinkParseResult::WrongScheme, TEXT(""), TEXT("")},
		{TEXT(" \t\n"), EDeepLinkParseResult::Empty, TEXT(""), TEXT("")},
		{TEXT("\"\""), EDeepLinkParseResult::Empty, TEXT(""), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(FString(Case.Text)));
		FParsedDeepLink Link;
		// A leftover entry from an earlier use: the count check below fails if the parser does not
		// clear it, for failing links too.
		Link.Params.Add(TEXT("stale"), TEXT("value"));
		EXPECT_EQ(UProtocolLinkSubsystem::ParseDeepLink(Case.Text, Link), Case.Result);
		EXPECT_EQ(Link.Action, FString(Case.Action).IsEmpty() ? FName() : FName(Case.Action));
		// The raw link is expected exactly as passed in, with its outer spaces and quotes, unless
		// nothing was left to parse.
		EXPECT_EQ(Link.RawUrl, Case.Result == EDeepLinkParseResult::Empty ? FString() : FString(Case.Text));
		TArray<FString> Pairs;
		FString(Case.Params).ParseIntoArray(Pairs, TEXT("|"), true);
		// Equal counts plus a successful lookup of each expected pair prove the two sets equal
		// without depending on order.
		EXPECT_EQ(Link.Params.Num(), Pairs.Num());
		for (const FString& Pair : Pairs)
		{
			FString Key;
			FString Value;
			Pair.Split(TEXT("="), &Key, &Value);
			EXPECT_EQ(Link.GetParam(Key.ToUpper()), Value) << FStringToUTF8(Key);
		}
	}
}

TEST(HalvorinWebDeepLinkParse, PositiveIds)
{
	// An expected -1 means refusal. Ten characters are the most accepted, so 0000000001 reads as 1
	// while the same number with one more zero is refused; 2147483648 has ten digits but does not
	// fit an int32.
	const TPair<const TCHAR*, int32> Cases[] = {
		{TEXT("1"), 1},
		{TEXT("0042"), 42},
		{TEXT("2147483647"), 2147483647},
		{TEXT("0000000001"), 1},
		{TEXT("0"), -1},
		{TEXT("-5"), -1},
		{TEXT("+5"), -1},
		{TEXT("2147483648"), -1},
		{TEXT("99999999999"), -1},
		{TEXT("00000000001"), -1},
		{TEXT(""), -1},
		{TEXT(" 5"), -1},
		{TEXT("5x"), -1},
	};
	for (const auto& [Text, Expected] : Cases)
	{
		// Starts at a value no case expects, which shows that a refused text still writes -1 to
		// the output.
		int32 Id = 77;
		EXPECT_EQ(UProtocolLinkSubsystem::TryParsePositiveId(Text, Id), Expected > 0) << FStringToUTF8(Text);
		EXPECT_EQ(Id, Expected) << FStringToUTF8(Text);
	}
}

/** The link subsystem of a running engine, signed out, with the local web service for signing in. */
class HalvorinWebDeepLink : public FWebServiceTestBase
{
protected:
	void StartEngine() override
	{
		FWebServiceTestBase::StartEngine();
		Links = Harness->GetGameInstanceSubsystem<UProtocolLinkSubsystem>();
		ASSERT_NE(Links, nullptr);
		// The callback captures this fixture, so StopEngine has to replace it with an empty one
		// before the fixture goes away.
		FMainWindowActivation::SetRaiseHandler([this]()
											   { ++Raises; });
	}

	void StopEngine() override
	{
		FMainWindowActivation::SetRaiseHandler(TFunction<void()>());
		for (UObject* Handler : TestHandlers)
		{
			// Unrooting comes before the engine stops, so the handlers do not outlive it as rooted
			// objects.
			Handler->RemoveFromRoot();
		}
		TestHandlers.Empty();
		Links = nullptr;
		FWebServiceTestBase::StopEngine();
	}

	// Counts the log lines whose text after the 13 characters of "Link notice: " equals the text
	// for Key exactly; a longer notice that merely contains it is not counted.
	int32 Notices(FWebLogCapture& Log, const FString& Key)
	{
		const FString Text = UProtocolLinkSubsystem::GetLinkText(*Key).ToString();
		int32 Count = 0;
		TArray<FString> Lines;
		Log.AllText().ParseIntoArrayLines(Lines);
		for (const FString& Line : Lines)
		{
			const int32 At = Line.Find(TEXT("Link notice: "));
			Count += At != INDEX_NONE && Line.Mid(At + 13) == Text ? 1 : 0;
		}
		return Count;
	}

	UTestOpenProjectActionHandler* InstallOpenHandler()
	{
		UTestOpenProjectActionHandler* Handler = NewObject<UTestOpenProjectActionHandler>(Links);
		Handler->OwnerSubsystem = Links;
		Handler->AddToRoot();
		TestHandlers.Add(Handler);
		// The lambda holds a bare pointer to the handler, which stays valid because the handler is
		// rooted until StopEngine.
		Links->RegisterActionHandler(TEXT("open"), Handler, [Handler](const FParsedDeepLink& Link)
									 { return Handler->HandleAction(Link); });
		return Handler;
	}

	/** Writes Frame to the running instance's channel as another program might, and closes. */
	void SendRawFrame(const TArray<uint8>& Frame)
	{
		const std::string Path = FStringToUTF8(FLocalMessageChannel().GetSocketPath());
		const int Socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		ASSERT_GE(Socket, 0);
		sockaddr_un Address{};
		Address.sun_family = AF_UNIX;
		// Strictly less, so at least one zero byte of the cleared address remains after the path
		// to end it.
		ASSERT_LT(Path.size(), sizeof(Address.sun_path));
		memcpy(Address.sun_path, Path.c_str(), Path.size());
		ASSERT_EQ(connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);
		int64 Written = 0;
		// A stream socket may take only part of the frame per call. An error ends the loop without
		// failing the test, since the receiver may hang up on a bad frame early.
		while (Written < Frame.Num())
		{
			const ssize_t Now = write(Socket, Frame.GetData() + Written, Frame.Num() - Written);
			if (Now <= 0)
			{
				break;
			}
			Written += Now;
		}
		// Closes only the sending side: the receiver sees the end of the frame while the answer
		// byte can still come back.
		shutdown(Socket, SHUT_WR);
		uint8 Answer = 0xFF;
		const ssize_t Read = read(Socket, &Answer, 1);
		close(Socket);
		EXPECT_TRUE(Read <= 0 || Answer == 0) << "a bad frame is never accepted";
	}

	UProtocolLinkSubsystem* Links = nullptr;
	int32 Raises = 0;
	/** Rooted while the engine runs: the subsystem keeps only a weak reference to a registered handler. */
	TArray<UObject*> TestHandlers;
};

TEST_F(HalvorinWebDeepLink, BadAndUnknownLinksAreReportedAndNeverWait)
{
	FWebLogCapture Log;
	Links->HandleIncomingLink(TEXT("https://example.com/open"));
	Links->HandleIncomingLink(TEXT("   "));
	EXPECT_EQ(Notices(Log, TEXT("ST_LINK_INVALID_URL")), 2);
	Links->HandleIncomingLink(TEXT("tarvonel://delete?project=1"));
	EXPECT_EQ(Notices(Log, TEXT("ST_LINK_UNSUPPORTED_ACTION")), 1);

	// A handler object that is gone counts as none.
	UObject* Gone = NewObject<UTestOpenProjectActionHandler>();
	Links->RegisterActionHandler(TEXT("gone"), Gone, [](const FParsedDeepLink&)
								 { return EDeepLinkActionResult::Handled; });
	// The callback would return Handled if it ran, so the second "unsupported" notice shows that
	// it is not called once its object has been collected.
	Gone->MarkAsGarbage();
	CollectGarbage();
	Links->HandleIncomingLink(TEXT("tarvonel://gone"));
	EXPECT_EQ(Notices(Log, TEXT("ST_LINK_UNSUPPORTED_ACTION")), 2);
	EXPECT_FALSE(Links->HasPendingLink());
}

TEST_F(HalvorinWebDeepLink, OpenLinkWaitsForTheProfileAndAProjectLoadThenOpens)
{
	UTestOpenProjectActionHandler* Handler = InstallOpenHandler();
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	FWebLogCapture Log;

	// The value decodes to " YES" with a leading space and must still count as purchased, as the
	// last checks confirm.
	Links->HandleIncomingLink(TEXT("tarvonel://open?project=5&user=1&purchased=%20YES"));
	EXPECT_TRUE(Links->HasPendingLink()) << "nobody is signed in yet";
	EXPECT_TRUE(Handler->Opened.IsEmpty());

	// Set before signing in, so that the arriving profile meets a running load and cannot release
	// the link by itself.
	Handler->bLoading = true;
	SignIn();
	ASSERT_EQ(Auth->UserId, 1) << "the demo account";
	EXPECT_TRUE(Links->HasPendingLink()) << "the profile arrived during a project load";
	EXPECT_TRUE(Handler->Opened.IsEmpty());

	Handler->bLoading = false;
	// Clearing the flag notifies nobody, so the test asks for the retry itself.
	Links->ResumePendingLink();
	EXPECT_FALSE(Links->HasPendingLink());
	ASSERT_EQ(Handler->Opened.Num(), 1);
	EXPECT_EQ(Handler->Opened[0].Key, 5);
	EXPECT_TRUE(Handler->Opened[0].Value);
	EXPECT_EQ(Log.AllText().Find(TEXT("Link notice")), INDEX_NONE);
}

TEST_F(HalvorinWebDeepLink, OpenLinkRefusals)
{
	UTestOpenProjectActionHandler* Handler = InstallOpenHandler();
	SignIn();
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	struct FCase
	{
		const TCHAR* Link;
		bool bWrongAccount;
	};
	// The ids cover zero, a negative, eleven digits, one past the int32 maximum and a missing
	// value. The last link is well formed but names user 2 while user 1 is signed in.
	const FCase Cases[] = {
		{TEXT("tarvonel://open?project=0&user=1"), false},
		{TEXT("tarvonel://open?project=-3&user=1"), false},
		{TEXT("tarvonel://open?project=12345678901&user=1"), false},
		{TEXT("tarvonel://open?project=2147483648&user=1"), false},
		{TEXT("tarvonel://open?user=1"), false},
		{TEXT("tarvonel://open?project=5"), false},
		{TEXT("tarvonel://open?project=5&user=2"), true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(FString(Case.Link)));
		FWebLogCapture Log;
		Links->HandleIncomingLink(Case.Link);
		EXPECT_EQ(Notices(Log, TEXT("ST_LINK_INVALID_ACTION")), 1);
		EXPECT_FALSE(Links->HasPendingLink());
		// The link's user comes first and the signed-in one second. This notice appears in
		// addition to the general refusal, which is counted once in each case.
		const FString WrongAccount = FText::Format(UProtocolLinkSubsystem::GetLinkText(TEXT("ST_LINK_WRONG_ACCOUNT")), FText::AsNumber(2), FText::AsNumber(1)).ToString();
		EXPECT_EQ(Log.AllText().Contains(TEXT("Link notice: ") + WrongAccount), Case.bWrongAccount);
	}
	EXPECT_TRUE(Handler->Opened.IsEmpty());

	// The largest int32 is still a valid project id, and its opening shows that the refusals above
	// left the handler working.
	Links->HandleIncomingLink(TEXT("tarvonel://open?project=2147483647&user=1&purchased=no"));
	ASSERT_EQ(Handler->Opened.Num(), 1);
	EXPECT_EQ(Handler->Opened[0].Key, 2147483647);
	EXPECT_FALSE(Handler->Opened[0].Value);
}

TEST_F(HalvorinWebDeepLink, OpenLinkWithoutProjectOpeningStillWaits)
{
	// The built-in handler cannot open web projects yet: a valid link must wait, not be reported as done.
	SignIn();
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	Links->HandleIncomingLink(TEXT("tarvonel://open?project=5&user=1"));
	EXPECT_TRUE(Links->HasPendingLink());
	EXPECT_EQ(Links->GetPendingLink().GetParam(TEXT("project")), TEXT("5"));
}

TEST_F(HalvorinWebDeepLink, CommandLineLinkWaitsAndIsNotDispatchedAtStart)
{
	const FString Saved = FCommandLine::Get();
	for (const TPair<const TCHAR*, bool>& Case : {TPair<const TCHAR*, bool>(TEXT(" -DeepLink=\"tarvonel://open?project=9&user=1\""), true), TPair<const TCHAR*, bool>(TEXT(" -DeepLink=https://example.com"), false)})
	{
		SCOPED_TRACE(FStringToUTF8(FString(Case.Key)));
		// The start link is taken up while the engine starts, so the running one is stopped and
		// started again under the changed command line.
		StopEngine();
		FCommandLine::Set(*(Saved + Case.Key));
		FWebLogCapture Log;
		StartEngine();
		// Restored before any check can leave the test early, so neither the next case nor a later
		// test sees this link.
		FCommandLine::Set(*Saved);
		ASSERT_NE(Links, nullptr);
		EXPECT_EQ(Links->HasPendingLink(), Case.Value);
		EXPECT_EQ(Log.AllText().Find(TEXT("Link notice")), INDEX_NONE) << "a start link that does not parse is dropped silently";
		if (Case.Value)
		{
			EXPECT_EQ(Links->GetPendingLink().Action, FName(TEXT("open")));
			EXPECT_EQ(Links->GetPendingLink().GetParam(TEXT("project")), TEXT("9"));
		}
	}
}

TEST_F(HalvorinWebDeepLink, LinksHandedOverBySecondStartsRaiseTheWindow)
{
	ASSERT_TRUE(Links->IsPrimaryInstance());
	ASSERT_TRUE(Links->IsListening());
	FWebLogCapture Log;

	// The test process plays the second start itself, sending to the channel its own subsystem
	// listens on.
	ASSERT_TRUE(FLocalMessageChannel::SendToRunningInstance(TEXT("tarvonel://nothing-here")));
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{ return Raises == 1; }));
	EXPECT_EQ(Notices(Log, TEXT("ST_LINK_UNSUPPORTED_ACTION")), 1) << "the link was dispatched";

	ASSERT_TRUE(FLocalMessageChannel::SendToRunningInstance(FString()));
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{ return Raises == 2; }));
	EXPECT_EQ(Log.AllText().Find(TEXT("ST_LINK")), INDEX_NONE);
	EXPECT_EQ(Notices(Log, TEXT("ST_LINK_INVALID_URL")), 0) << "a start without a link only raises the window";

	// Frames of other programs that do not follow the protocol change nothing.
	TArray<uint8> WrongTag = FLocalMessageChannel::EncodeMessage(TEXT("tarvonel://nothing-here"));
	// One flipped bit in the first byte is enough to make the frame foreign.
	WrongTag[0] ^= 0x01;
	TArray<uint8> Oversized = FLocalMessageChannel::EncodeMessage(FString::ChrN(FLocalMessageChannel::MaxTextBytes, TEXT('a')));
	TArray<uint8> NoZero = FLocalMessageChannel::EncodeMessage(TEXT("tarvonel://nothing-here"));
	// Cuts the last two bytes and lowers the size at index 4 by the same two, so the size still
	// agrees with what is sent and only the ending is wrong.
	NoZero.SetNum(NoZero.Num() - 2);
	NoZero[4] -= 2;
	for (const TArray<uint8>* Frame : {&WrongTag, &Oversized, &NoZero})
	{
		SendRawFrame(*Frame);
	}
	// Another user's instance is never given a link.
	FLocalMessageChannel::SetAcceptedUserForTesting(int64(getuid()) + 1);
	EXPECT_FALSE(FLocalMessageChannel::SendToRunningInstance(TEXT("tarvonel://nothing-here"), 0.5));
	FLocalMessageChannel::SetAcceptedUserForTesting(-1);

	// A good frame after them shows they were read and dropped.
	ASSERT_TRUE(FLocalMessageChannel::SendToRunningInstance(FString()));
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{ return Raises == 3; }));
	// Two of the bad frames carried a link with an unknown action; had either been dispatched,
	// this count would have risen above 1.
	EXPECT_EQ(Notices(Log, TEXT("ST_LINK_UNSUPPORTED_ACTION")), 1);
}
