/*
 * Checks the floor-plan upload from both ends: the multipart request as the local service logged
 * it, and the single callback into which replies, refusals and transport failures are turned.
 * Start hands an image file to the catalog subsystem together with a shared FExtractionAnswer that
 * the callback fills. Extract adds the waiting, so Start alone serves where the callback has to
 * come before the call returns. Scripted replies and changed service roots steer the outcome, and
 * several static helpers are also called directly.
 */
#include "CoreMinimal.h"
#include "Core/TarvonelApiSettings.h"
#include "Misc/FileHelper.h"
#include "Web/HVCatalogSubsystem.h"
#include "WebServiceTestBase.h"

namespace
{
// Holds what the callback delivered. It is shared between the test and the callback, so it stays
// alive for as long as either needs it.
struct FExtractionAnswer
{
	// Counted rather than flagged, so a second callback for the same request shows up too.
	int32 Calls = 0;
	bool bSuccess = false;
	FString Json;
	FString Message;
	FString Code;
};

const FString ExtractPath = TEXT("/api/v1/floor-plan/extract");

} // namespace

/** The floor-plan extraction request against the local web service, signed in as the demo user unless said otherwise. */
class HalvorinWebFloorPlanExtraction : public FWebServiceTestBase
{
protected:
	void StartEngine() override
	{
		FWebServiceTestBase::StartEngine();
		Catalog = Harness->GetGameInstanceSubsystem<UHVCatalogSubsystem>();
		ASSERT_NE(Catalog, nullptr);
		ImageDir = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("FloorPlanImages"));
		IFileManager::Get().MakeDirectory(*ImageDir, true);
	}

	void TearDown() override
	{
		// The setting lives on the class default object, which outlasts the test, so a root
		// changed by one test would otherwise reach the next.
		GetMutableDefault<UTarvonelApiSettings>()->ApiBaseUrl = UTarvonelApiSettings::GetBuiltInServiceRoot();
		FWebServiceTestBase::TearDown();
	}

	// Returns the path even when saving failed; the failure is recorded, and the test goes on.
	FString WriteImage(const FString& Name, const TArray<uint8>& Bytes)
	{
		const FString Path = FPaths::Combine(ImageDir, Name);
		EXPECT_TRUE(FFileHelper::SaveArrayToFile(Bytes, *Path)) << FStringToUTF8(FString(Path));
		return Path;
	}

	/** Starts one extraction; Answer fills in when it calls back. */
	TSharedRef<FExtractionAnswer> Start(const FString& Path)
	{
		TSharedRef<FExtractionAnswer> Answer = MakeShared<FExtractionAnswer>();
		// Answer is captured by value as a shared reference, so a callback arriving after Start
		// has returned still writes to a live object.
		Catalog->RequestFloorPlanExtraction(Path, [Answer](bool bSuccess, const FString& Json, const FString& Message, const FString& Code)
											{
			++Answer->Calls;
			Answer->bSuccess = bSuccess;
			Answer->Json = Json;
			Answer->Message = Message;
			Answer->Code = Code; });
		return Answer;
	}

	// Starts an extraction and pumps the game thread until it has called back, for requests whose
	// outcome arrives later.
	TSharedRef<FExtractionAnswer> Extract(const FString& Path)
	{
		TSharedRef<FExtractionAnswer> Answer = Start(Path);
		EXPECT_TRUE(PumpGameThreadUntil([Answer]
										{ return Answer->Calls > 0; }));
		// Waiting on after the first callback gives a wrong second one time to arrive before the
		// count is checked.
		WaitForIdle();
		EXPECT_EQ(Answer->Calls, 1);
		return Answer;
	}

	UHVCatalogSubsystem* Catalog = nullptr;
	FString ImageDir;
};

TEST_F(HalvorinWebFloorPlanExtraction, TheBodyIsOneFilePartByteForByteWithANewBoundaryEachTime)
{
	SignIn();
	// Holds a zero, 0xFF and line-break bytes, which text handling would damage. It also ends in
	// CR LF, right before the line break that belongs to the closing delimiter, so trimming would
	// show as well.
	const TArray<uint8> Bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0xFF, 0x10, 0x0D, 0x0A};
	const FString Path = WriteImage(TEXT("plan.png"), Bytes);
	Extract(Path);
	Extract(Path);
	const TArray<TSharedPtr<FJsonObject>> Sent = Received(ExtractPath);
	ASSERT_EQ(Sent.Num(), 2);
	TArray<FString> Boundaries;
	for (const TSharedPtr<FJsonObject>& Entry : Sent)
	{
		EXPECT_EQ(Entry->GetStringField(TEXT("method")), TEXT("POST"));
		EXPECT_TRUE(Header(Entry, TEXT("Authorization")).StartsWith(TEXT("Bearer ")));
		EXPECT_EQ(Header(Entry, TEXT("Accept")), TEXT("application/json"));
		const FString ContentType = Header(Entry, TEXT("Content-Type"));
		const FString Prefix = TEXT("multipart/form-data; boundary=");
		ASSERT_TRUE(ContentType.StartsWith(Prefix)) << FStringToUTF8(ContentType);
		const FString Boundary = ContentType.Mid(Prefix.Len());
		// "----ZelBoundary" has 15 characters, and 32 more follow it: 15 + 32 = 47. Mid(15) below
		// is that varying part.
		EXPECT_EQ(Boundary.Len(), 47);
		EXPECT_TRUE(Boundary.StartsWith(TEXT("----ZelBoundary")));
		// Equal to its own upper-case form, so it has no lower-case letters; digits pass.
		EXPECT_EQ(Boundary.Mid(15), Boundary.Mid(15).ToUpper());
		Boundaries.Add(Boundary);

		// The service parses the upload: it must find exactly one part, named as sent, with the file's bytes.
		const TArray<TSharedPtr<FJsonValue>> Parts = Entry->GetArrayField(TEXT("parts"));
		ASSERT_EQ(Parts.Num(), 1);
		EXPECT_EQ(Parts[0]->AsObject()->GetStringField(TEXT("name")), TEXT("image"));
		EXPECT_EQ(Parts[0]->AsObject()->GetStringField(TEXT("filename")), TEXT("plan.png"));
		EXPECT_EQ(Parts[0]->AsObject()->GetStringField(TEXT("content_type")), TEXT("image/png"));
		EXPECT_EQ(int32(Parts[0]->AsObject()->GetNumberField(TEXT("size"))), Bytes.Num());

		// The body as it came over the wire, against the form spelled out by hand.
		FString Logged;
		// The body is logged as base64 because the raw image bytes are not valid text.
		ASSERT_TRUE(Entry->TryGetStringField(TEXT("body_base64"), Logged)) << "the service logged no body";
		TArray<uint8> Received;
		ASSERT_TRUE(FBase64::Decode(Logged, Received));
		const std::string B = FStringToUTF8(Boundary);
		// The empty line ends the part's headers; the file's bytes begin directly after it.
		const std::string Head = "--" + B + "\r\nContent-Disposition: form-data; name=\"image\"; filename=\"plan.png\"\r\nContent-Type: image/png\r\n\r\n";
		// The leading CR LF belongs to the delimiter and not to the file, which is why the logged
		// size above equals Bytes.Num().
		const std::string Tail = "\r\n--" + B + "--\r\n";
		TArray<uint8> Expected(reinterpret_cast<const uint8*>(Head.data()), int32(Head.size()));
		Expected.Append(Bytes);
		Expected.Append(reinterpret_cast<const uint8*>(Tail.data()), int32(Tail.size()));
		EXPECT_EQ(Received, Expected);
		// The announced length covers delimiters and headers as well as the image.
		EXPECT_EQ(Header(Entry, TEXT("Content-Length")), FString::FromInt(Expected.Num()));
	}
	EXPECT_NE(Boundaries[0], Boundaries[1]);
}

// Calls the body helpers without a request. The fixed boundary "B" makes the whole body
// predictable, which the random one of a real upload does not.
TEST_F(HalvorinWebFloorPlanExtraction, TheMultipartBodyIsExactToTheByte)
{
	const TArray<uint8> File = {0x00, 0x0D, 0x0A, 0xFF};
	TArray<uint8> Body;
	UHVCatalogSubsystem::AppendMultipartFilePart(Body, TEXT("B"), TEXT("image"), TEXT("pl\u00e4n.png"), TEXT("image/png"), File);
	// A text field after the file shows that parts can be chained: one CR LF stands between a
	// part's content and the next delimiter, and a text field has no Content-Type line.
	UHVCatalogSubsystem::AppendMultipartTextField(Body, TEXT("B"), TEXT("quality"), TEXT("high"));
	UHVCatalogSubsystem::AppendMultipartClosing(Body, TEXT("B"));
	const std::string Head = "--B\r\nContent-Disposition: form-data; name=\"image\"; filename=\"pl\xC3\xA4n.png\"\r\nContent-Type: image/png\r\n\r\n";
	const std::string Tail = "\r\n--B\r\nContent-Disposition: form-data; name=\"quality\"\r\n\r\nhigh\r\n--B--\r\n";
	TArray<uint8> Expected(reinterpret_cast<const uint8*>(Head.data()), int32(Head.size()));
	Expected.Append(File);
	Expected.Append(reinterpret_cast<const uint8*>(Tail.data()), int32(Tail.size()));
	EXPECT_EQ(Body, Expected);
	EXPECT_EQ(UHVCatalogSubsystem::MultipartContentType(TEXT("B")), TEXT("multipart/form-data; boundary=B"));
	EXPECT_NE(UHVCatalogSubsystem::MakeMultipartBoundary(), UHVCatalogSubsystem::MakeMultipartBoundary());
}

TEST_F(HalvorinWebFloorPlanExtraction, ContentTypesFollowTheExtension)
{
	struct FCase
	{
		const TCHAR* Path;
		const TCHAR* Type;
	};
	// Case does not matter, as PLAN.JPG and plan.WebP show. Other extensions fall back to the
	// general binary type, and so does "/a.b/plan", whose only dot is in the folder name.
	const FCase Cases[] = {
		{TEXT("/a/plan.png"), TEXT("image/png")},
		{TEXT("/a/PLAN.JPG"), TEXT("image/jpeg")},
		{TEXT("plan.jpeg"), TEXT("image/jpeg")},
		{TEXT("plan.WebP"), TEXT("image/webp")},
		{TEXT("plan.gif"), TEXT("application/octet-stream")},
		{TEXT("/a.b/plan"), TEXT("application/octet-stream")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UHVCatalogSubsystem::MimeTypeForFile(Case.Path), Case.Type) << FStringToUTF8(FString(Case.Path));
	}
	SignIn();
	// Repeats one case through a real upload, so the type is checked in the sent part and not just
	// in the helper.
	Extract(WriteImage(TEXT("Scan.JPG"), {0xFF, 0xD8, 0xFF, 0xE0}));
	const TArray<TSharedPtr<FJsonObject>> Sent = Received(ExtractPath);
	ASSERT_EQ(Sent.Num(), 1);
	const TArray<TSharedPtr<FJsonValue>> Parts = Sent[0]->GetArrayField(TEXT("parts"));
	ASSERT_EQ(Parts.Num(), 1);
	EXPECT_EQ(Parts[0]->AsObject()->GetStringField(TEXT("content_type")), TEXT("image/jpeg"));
	EXPECT_EQ(Parts[0]->AsObject()->GetStringField(TEXT("name")), TEXT("image"));
}

TEST_F(HalvorinWebFloorPlanExtraction, AHostileFileNameStaysInsideItsHeaderLine)
{
	// The quote, the backslash and each control character turn into one underscore, so CR LF gives
	// two: a"b\c, CR, LF, d, tab, e, DEL becomes a_b_c__d_e_.
	EXPECT_EQ(UHVCatalogSubsystem::SanitizeMultipartFileName(TEXT("a\"b\\c\r\nd\te\x7F.png")), TEXT("a_b_c__d_e_.png"));
	SignIn();
	// Written raw, this name would close the quoted value and begin a header line of its own. The
	// semicolon, equals sign and colon remain, as they are ordinary characters inside the quotes.
	Extract(WriteImage(TEXT("x\"; name=\"other\r\nContent-Type: text.png"), {0x89, 'P', 'N', 'G'}));
	const TArray<TSharedPtr<FJsonObject>> Sent = Received(ExtractPath);
	ASSERT_EQ(Sent.Num(), 1);
	const TArray<TSharedPtr<FJsonValue>> Parts = Sent[0]->GetArrayField(TEXT("parts"));
	ASSERT_EQ(Parts.Num(), 1);
	const TSharedPtr<FJsonObject> Part = Parts[0]->AsObject();
	EXPECT_EQ(Part->GetStringField(TEXT("name")), TEXT("image"));
	EXPECT_EQ(Part->GetStringField(TEXT("filename")), TEXT("x_; name=_other__Content-Type: text.png"));
	EXPECT_EQ(Part->GetStringField(TEXT("content_type")), TEXT("image/png"));
}

TEST_F(HalvorinWebFloorPlanExtraction, ScriptedRepliesGiveTheOutcomeTable)
{
	struct FCase
	{
		int32 Status;
		const TCHAR* Body;
		bool bSuccess;
		const TCHAR* Message;
		const TCHAR* Code;
	};
	const FCase Cases[] = {
		{200, TEXT("{\"success\":true,\"walls\":[]}"), true, TEXT(""), TEXT("")},
		{200, TEXT("{\"success\":false,\"error\":\"Not a plan\",\"code\":\"validation\"}"), false, TEXT("Not a plan"), TEXT("validation")},
		{422, TEXT("{\"success\":true,\"walls\":[]}"), false, TEXT(""), TEXT("")},
		{200, TEXT("<html><body>oops</body></html>"), false, TEXT("The server returned an unreadable response."), TEXT("invalid_response")},
		{200, TEXT("{\"walls\":[]}"), false, TEXT(""), TEXT("")},
		{429, TEXT("{\"error\":\"Slow\\u0007 down\\n\",\"code\":\"RATE_LIMITED\"}"), false, TEXT("Slow down"), TEXT("RATE_LIMITED")},
	};
	SignIn();
	const FString Path = WriteImage(TEXT("plan.png"), {0x89, 'P', 'N', 'G'});
	for (const FCase& Case : Cases)
	{
		Script(TEXT("POST"), ExtractPath, Case.Status, Case.Body);
		const TSharedRef<FExtractionAnswer> Answer = Extract(Path);
		const FString Row = FString::Printf(TEXT("%d %s"), Case.Status, Case.Body);
		EXPECT_EQ(Answer->bSuccess, Case.bSuccess) << FStringToUTF8(Row);
		// Callers receive the reply's body unchanged on success and an empty string on failure.
		EXPECT_EQ(Answer->Json, Case.bSuccess ? FString(Case.Body) : FString()) << FStringToUTF8(Row);
		EXPECT_EQ(Answer->Message, Case.Message) << FStringToUTF8(Row);
		EXPECT_EQ(Answer->Code, Case.Code) << FStringToUTF8(Row);
	}
	// The service's text is shown to the user: it is cut.
	Script(TEXT("POST"), ExtractPath, 500, FString::Printf(TEXT("{\"error\":\"%s\",\"code\":\"x\"}"), *FString::ChrN(1000, TEXT('e'))));
	// The 1000 characters have to come out at exactly the limit, so this holds only while
	// MaxServiceErrorChars is at most 1000.
	EXPECT_EQ(Extract(Path)->Message.Len(), UHVCatalogSubsystem::MaxServiceErrorChars);
}

TEST_F(HalvorinWebFloorPlanExtraction, RefusedStartsCallBackBeforeReturning)
{
	// Start is used without pumping, so a count of 1 right after it proves that the callback ran
	// inside the call.
	TSharedRef<FExtractionAnswer> SignedOut = Start(WriteImage(TEXT("plan.png"), {1, 2, 3}));
	EXPECT_EQ(SignedOut->Calls, 1);
	EXPECT_FALSE(SignedOut->bSuccess);
	EXPECT_EQ(SignedOut->Message, TEXT("You must be signed in to use AI generation."));
	EXPECT_EQ(SignedOut->Code, TEXT("unauthenticated"));

	SignIn();
	TSharedRef<FExtractionAnswer> Missing = Start(FPaths::Combine(ImageDir, TEXT("gone.png")));
	EXPECT_EQ(Missing->Calls, 1);
	// The message names the file alone, without its folder.
	EXPECT_EQ(Missing->Message, TEXT("Could not read image: gone.png"));
	EXPECT_EQ(Missing->Code, TEXT("client_read_failed"));
	// Neither refusal, signed out or unreadable file, got as far as a request.
	EXPECT_TRUE(Received(ExtractPath).IsEmpty());
}

TEST_F(HalvorinWebFloorPlanExtraction, AForeignExtractionRootGetsNeitherTokenNorImage)
{
	SignIn();
	const FString Path = WriteImage(TEXT("plan.png"), {0x89, 'P', 'N', 'G'});
	// The second root is on the loopback host like the service but on another port, so a matching
	// host alone is not enough. Both are refused inside the call, before anything is sent.
	for (const TCHAR* Root : {TEXT("https://evil.example"), TEXT("http://127.0.0.1:1")})
	{
		GetMutableDefault<UTarvonelApiSettings>()->ApiBaseUrl = Root;
		TSharedRef<FExtractionAnswer> Answer = Start(Path);
		EXPECT_EQ(Answer->Calls, 1) << FStringToUTF8(FString(Root));
		EXPECT_FALSE(Answer->bSuccess) << FStringToUTF8(FString(Root));
		EXPECT_EQ(Answer->Code, TEXT("network")) << FStringToUTF8(FString(Root));
		EXPECT_FALSE(Answer->Message.IsEmpty()) << FStringToUTF8(FString(Root));
	}
	// Without a path this covers every request, so the local service was not contacted at all.
	EXPECT_TRUE(Received().IsEmpty());
	// The configured root that names the service itself is used.
	GetMutableDefault<UTarvonelApiSettings>()->ApiBaseUrl = Service->GetRoot() + TEXT("/");
	// The trailing slash on the root must not make it count as foreign. The outcome itself is left
	// open, since any code other than "network" shows that the request went through.
	EXPECT_NE(Extract(Path)->Code, TEXT("network"));
	EXPECT_EQ(Received(ExtractPath).Num(), 1);
}

TEST_F(HalvorinWebFloorPlanExtraction, TransportFailuresNameTheirCode)
{
	SignIn();
	const FString Path = WriteImage(TEXT("plan.png"), {0x89, 'P', 'N', 'G'});
	// Nothing listens at this address, so a real connection failure is seen before the table below
	// feeds in the reasons directly.
	SetServiceRoot(FDevServiceProcess::MakeDeadRoot());
	TSharedRef<FExtractionAnswer> Dead = Extract(Path);
	EXPECT_EQ(Dead->Code, TEXT("network"));
	EXPECT_EQ(Dead->Message, TEXT("Could not reach the server. Check your connection."));
	SetServiceRoot(Service->GetRoot());

	struct FCase
	{
		EHttpFailureReason Reason;
		const TCHAR* Message;
		const TCHAR* Code;
	};
	// Other and None share the general message, so a failed request without a stated reason still
	// tells the user something.
	const FCase Cases[] = {
		{EHttpFailureReason::ConnectionError, TEXT("Could not reach the server. Check your connection."), TEXT("network")},
		{EHttpFailureReason::Cancelled, TEXT("The request was cancelled."), TEXT("cancelled")},
		{EHttpFailureReason::TimedOut, TEXT("The AI took too long to respond. Please try again."), TEXT("client_timeout")},
		{EHttpFailureReason::Other, TEXT("The request failed before the server could respond."), TEXT("network")},
		{EHttpFailureReason::None, TEXT("The request failed before the server could respond."), TEXT("network")},
	};
	for (const FCase& Case : Cases)
	{
		// With no response and no success, the failure reason is the only input that can decide
		// the result.
		const FFloorPlanExtractionResult Result = UHVCatalogSubsystem::InterpretFloorPlanReply(nullptr, false, Case.Reason);
		EXPECT_FALSE(Result.bSuccess) << FStringToUTF8(FString(LexToString(Case.Reason)));
		EXPECT_TRUE(Result.ResponseJson.IsEmpty());
		EXPECT_EQ(Result.Message, Case.Message) << FStringToUTF8(FString(LexToString(Case.Reason)));
		EXPECT_EQ(Result.ErrorCode, Case.Code) << FStringToUTF8(FString(LexToString(Case.Reason)));
	}
}
