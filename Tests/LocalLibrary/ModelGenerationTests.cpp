/*
 * Drives the catalog subsystem's image-to-3D generation from end to end: images are uploaded, a
 * prediction id comes back, and status polls run until a final status, a refusal or the time
 * limit. The fixture's Start collects one start's callbacks in a shared answer that the cases then
 * read. StartPolling scripts the upload reply first and returns once the poll ticker runs, so a
 * case can script a status reply before the clock moves. Polls depend on simulated time, while
 * requests and replies travel for real, so each clock step that expects an answer must also wait
 * for idle.
 */
#include "CoreMinimal.h"
#include "Misc/FileHelper.h"
#include "Web/HVCatalogSubsystem.h"
#include "WebServiceTestBase.h"

#include <string>

namespace
{
const FString GeneratePath = TEXT("/api/v1/image-to-3d/generate");
const FString KnownId = TEXT("0123456789abcdef0123456789abcdef");
// Ends in KnownId, so a reply scripted here reaches only the polls of that prediction. It must
// stay below KnownId, because constants in one source file are initialised in the order they are
// written.
const FString KnownStatusPath = TEXT("/api/v1/image-to-3d/status/") + KnownId;

/** What one start's callbacks received. */
struct FGenerationAnswer
{
	// Texts in order of arrival; the cases rely on the upload text being first and the generating
	// text last.
	TArray<FString> Progress;
	// A count rather than a flag, so that a second completion of the same start would show.
	int32 Calls = 0;
	bool bSuccess = false;
	FString Url;
	FString Message;
};

// Sixteen bytes; the upload case compares this count with the size the service reports for each
// image part.
const TArray<uint8> PngBytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 'I', 'H', 'D', 'R'};
} // namespace

/** The image-to-3D generation against the local web service; the status polls run on the simulated clock. */
class HalvorinLocalLibraryGeneration : public FWebServiceTestBase
{
protected:
	// The base must run first, since Harness is used straight after it to find the subsystem.
	void StartEngine() override
	{
		FWebServiceTestBase::StartEngine();
		Catalog = Harness->GetGameInstanceSubsystem<UHVCatalogSubsystem>();
		ASSERT_NE(Catalog, nullptr);
		ImageDir = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("GenerationImages"));
		IFileManager::Get().MakeDirectory(*ImageDir, true);
	}

	// Writing the same name twice replaces the file. The check is an EXPECT because a gtest ASSERT
	// cannot be used in a function that returns a value.
	FString WriteImage(const FString& Name, const TArray<uint8>& Bytes = PngBytes)
	{
		const FString Path = FPaths::Combine(ImageDir, Name);
		EXPECT_TRUE(FFileHelper::SaveArrayToFile(Bytes, *Path));
		return Path;
	}

	// Both callbacks hold the shared answer by value, so one that arrives after the caller has let
	// go still writes to live memory. A refused start completes before this returns, which is why
	// some cases read Calls without pumping.
	TSharedRef<FGenerationAnswer> Start(const TArray<FString>& Paths, const FString& Quality = TEXT("balanced"))
	{
		TSharedRef<FGenerationAnswer> Answer = MakeShared<FGenerationAnswer>();
		Catalog->RequestModelGeneration(Paths, Quality, FOnModelGenerationProgress::CreateLambda([Answer](const FString& Text)
																								 { Answer->Progress.Add(Text); }),
										FOnModelGenerationComplete::CreateLambda([Answer](bool bSuccess, const FString& Url, const FString& Message)
																				 {
				++Answer->Calls;
				Answer->bSuccess = bSuccess;
				Answer->Url = Url;
				Answer->Message = Message; }));
		return Answer;
	}

	/** Starts a generation whose upload the service answers with KnownId, and waits until polling runs. */
	TSharedRef<FGenerationAnswer> StartPolling()
	{
		// Scripted before the start, so that the reply is in place when the upload arrives.
		Script(TEXT("POST"), GeneratePath, 200, FString::Printf(TEXT("{\"success\":true,\"prediction_id\":\"%s\"}"), *KnownId));
		TSharedRef<FGenerationAnswer> Answer = Start({WriteImage(TEXT("chair.png"))});
		// A valid ticker handle means the upload reply has been handled; no status poll is due
		// until the simulated clock moves.
		EXPECT_TRUE(PumpGameThreadUntil([this]
										{ return Catalog->GetGenerationTickerHandle().IsValid(); }));
		return Answer;
	}

	/** Moves the simulated clock on in half-second frames, then lets every reply arrive. */
	void Advance(double Seconds)
	{
		// Advance(2.0) runs four frames, which is just enough for one poll to fall due.
		Harness->AdvanceSeconds(Seconds, 0.5f);
		WaitForIdle();
	}

	UHVCatalogSubsystem* Catalog = nullptr;
	FString ImageDir;
};

// Covers the multipart body and the progress text for one, two and no images, running each
// generation to its end so that the next case is not refused.
TEST_F(HalvorinLocalLibraryGeneration, TheUploadSendsTheImagesThenTheQualityAndSaysHowManyImages)
{
	SignIn();
	struct FCase
	{
		int32 Images;
		const TCHAR* Progress;
	};
	// One image gets wording without a number; zero takes the plural form, and the upload is still
	// sent.
	const FCase Cases[] = {{1, TEXT("Uploading image...")}, {2, TEXT("Uploading 2 images...")}, {0, TEXT("Uploading 0 images...")}};
	for (const FCase& Case : Cases)
	{
		// Empties the service's request log, so the count of one below covers this case alone.
		Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
		TArray<FString> Paths;
		for (int32 Index = 0; Index < Case.Images; ++Index)
		{
			Paths.Add(WriteImage(FString::Printf(TEXT("photo%d.png"), Index)));
		}
		TSharedRef<FGenerationAnswer> Answer = Start(Paths, TEXT("quality"));
		ASSERT_GE(Answer->Progress.Num(), 1);
		EXPECT_EQ(Answer->Progress[0], Case.Progress);
		const TArray<TSharedPtr<FJsonObject>> Sent = Received(GeneratePath);
		ASSERT_EQ(Sent.Num(), 1) << Case.Images;
		EXPECT_TRUE(Header(Sent[0], TEXT("Authorization")).StartsWith(TEXT("Bearer ")));
		EXPECT_EQ(Header(Sent[0], TEXT("Accept")), TEXT("application/json"));
		EXPECT_TRUE(Header(Sent[0], TEXT("Content-Type")).StartsWith(TEXT("multipart/form-data; boundary=----ZelBoundary")));
		const TArray<TSharedPtr<FJsonValue>> Parts = Sent[0]->GetArrayField(TEXT("parts"));
		// One part per image plus the quality part, which comes last: two images give three parts.
		ASSERT_EQ(Parts.Num(), Case.Images + 1);
		for (int32 Index = 0; Index < Case.Images; ++Index)
		{
			EXPECT_EQ(Parts[Index]->AsObject()->GetStringField(TEXT("name")), TEXT("images[]"));
			EXPECT_EQ(Parts[Index]->AsObject()->GetStringField(TEXT("filename")), FString::Printf(TEXT("photo%d.png"), Index));
			EXPECT_EQ(Parts[Index]->AsObject()->GetStringField(TEXT("content_type")), TEXT("image/png"));
			EXPECT_EQ(int32(Parts[Index]->AsObject()->GetNumberField(TEXT("size"))), PngBytes.Num());
		}
		EXPECT_EQ(Parts.Last()->AsObject()->GetStringField(TEXT("name")), TEXT("quality"));

		// The service refuses an upload without images; that ends the generation, so the next start is free.
		PumpGameThreadUntil([Answer]
							{ return Answer->Calls > 0 || Answer->Progress.Num() > 1; });
		// Only the service turns down an empty image list; the client has already sent the
		// request, as the single logged upload above shows.
		if (Case.Images == 0)
		{
			EXPECT_EQ(Answer->Calls, 1);
			EXPECT_FALSE(Answer->bSuccess);
			EXPECT_EQ(Answer->Message, TEXT("Upload rejected: At least one image is required."));
		}
		else
		{
			EXPECT_EQ(Answer->Progress.Last(), TEXT("Generating 3D model..."));
			// The service answers its third poll with the model.
			for (int32 Poll = 0; Poll < 3; ++Poll)
			{
				// Three steps of two seconds give three polls, the last of which brings the model.
				Advance(2.0);
			}
			EXPECT_EQ(Answer->Calls, 1);
			EXPECT_TRUE(Answer->bSuccess) << FStringToUTF8(Answer->Message);
		}
		// Holds for the rejected upload as well as for the finished model; a generation left
		// running would make the next start fail.
		EXPECT_FALSE(Catalog->IsGenerationInProgress());
	}
}

// Follows one generation against the service's own replies, with nothing scripted, and checks the
// poll count on either side of the two-second mark.
TEST_F(HalvorinLocalLibraryGeneration, PollsEveryTwoSecondsUntilTheServiceHandsOverItsModel)
{
	SignIn();
	TSharedRef<FGenerationAnswer> Answer = Start({WriteImage(TEXT("chair.png")), WriteImage(TEXT("chair-side.png"))});
	ASSERT_TRUE(PumpGameThreadUntil([this]
									{ return Catalog->GetGenerationTickerHandle().IsValid(); }));
	EXPECT_EQ(Answer->Progress, (TArray<FString>{TEXT("Uploading 2 images..."), TEXT("Generating 3D model...")}));
	// Matches on the path's prefix because the service picks the prediction id here and the case
	// does not know it.
	auto StatusPolls = [this]
	{
		int32 Count = 0;
		for (const TSharedPtr<FJsonObject>& Entry : Received())
		{
			Count += Entry->GetStringField(TEXT("path")).StartsWith(TEXT("/api/v1/image-to-3d/status/")) ? 1 : 0;
		}
		return Count;
	};
	// At 1.5 seconds no poll is due; the next half second completes the interval and sends the
	// first.
	Advance(1.5);
	EXPECT_EQ(StatusPolls(), 0);
	Advance(0.5);
	EXPECT_EQ(StatusPolls(), 1);
	Advance(2.0);
	EXPECT_EQ(StatusPolls(), 2);
	EXPECT_EQ(Answer->Calls, 0);
	Advance(2.0);
	EXPECT_EQ(StatusPolls(), 3);
	ASSERT_EQ(Answer->Calls, 1);
	EXPECT_TRUE(Answer->bSuccess) << FStringToUTF8(Answer->Message);
	EXPECT_TRUE(Answer->Message.IsEmpty());
	// The ticker must be gone along with the running state, otherwise polls would go on after
	// completion.
	EXPECT_FALSE(Catalog->GetGenerationTickerHandle().IsValid());
	EXPECT_FALSE(Catalog->IsGenerationInProgress());

	// The address is the service's own generated model, a binary glTF.
	FHttpRequestRef Download = FHttpModule::Get().CreateRequest();
	Download->SetURL(Answer->Url);
	Download->SetVerb(TEXT("GET"));
	// Shared with the callback, which may run after this scope has ended if the wait gives up.
	TSharedRef<TArray<uint8>> Bytes = MakeShared<TArray<uint8>>();
	Download->OnProcessRequestComplete().BindLambda([Bytes](FHttpRequestPtr, FHttpResponsePtr Response, bool)
													{ if (Response.IsValid()) { *Bytes = Response->GetContent(); } });
	Download->ProcessRequest();
	// A failed or empty download leaves the array empty, so the wait itself reports it.
	ASSERT_TRUE(PumpGameThreadUntil([Bytes]
									{ return Bytes->Num() > 0; }));
	// A binary glTF header is 12 bytes long and starts with the four characters compared next.
	ASSERT_GE(Bytes->Num(), 12);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(Bytes->GetData()), 4), "glTF");

	// Nothing polls after the end.
	Advance(6.0);
	// Six seconds would have been enough for three more polls.
	EXPECT_EQ(StatusPolls(), 3);
	EXPECT_EQ(Answer->Calls, 1);
}

// A reply ends the generation only if its status is final and any id it carries is the running
// prediction's. Other replies are passed over and polling continues.
TEST_F(HalvorinLocalLibraryGeneration, StatusRepliesEndTheGenerationOnlyWithAFinalStatusOfItsOwnPrediction)
{
	SignIn();
	struct FCase
	{
		int32 Status;
		const TCHAR* Body;
		bool bFinal;
		bool bSuccess;
		const TCHAR* Message;
	};
	// The status is compared without regard to case, and a final status counts even in an HTTP 500
	// reply. A success without a usable model address is a failure, with separate messages for a
	// missing output and an empty address. The status "error" is not final, and the last row's
	// foreign id makes its success irrelevant.
	const FCase Cases[] = {
		{200, TEXT("{\"status\":\"SUCCEEDED\",\"output\":{\"model_file\":\"http://127.0.0.1:1/m.glb\"}}"), true, true, TEXT("")},
		{500, TEXT("{\"status\":\"failed\",\"error\":\"GPU lost\"}"), true, false, TEXT("Generation failed: GPU lost")},
		{200, TEXT("{\"status\":\"canceled\"}"), true, false, TEXT("Generation canceled: ")},
		{200, TEXT("{\"status\":\"succeeded\"}"), true, false, TEXT("Generation succeeded but no output returned.")},
		{200, TEXT("{\"status\":\"succeeded\",\"output\":{\"model_file\":\"\"}}"), true, false, TEXT("Generation succeeded but GLB url missing.")},
		{200, TEXT("{\"status\":\"error\"}"), false, false, TEXT("")},
		{200, TEXT("{\"status\":\"processing\"}"), false, false, TEXT("")},
		{200, TEXT("not json"), false, false, TEXT("")},
		{200, TEXT("{\"id\":\"ffffffffffffffffffffffffffffffff\",\"status\":\"succeeded\",\"output\":{\"model_file\":\"http://127.0.0.1:1/other.glb\"}}"), false, false, TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(FString(Case.Body)));
		// Each round needs the previous generation to be over: final rows end it at once, the
		// others through the second poll below.
		TSharedRef<FGenerationAnswer> Answer = StartPolling();
		// Scripted after polling has begun but before the clock moves, so the first poll meets it.
		// The script answers one poll; the next gets the service's own reply.
		Script(TEXT("GET"), KnownStatusPath, Case.Status, Case.Body);
		Advance(2.0);
		if (Case.bFinal)
		{
			ASSERT_EQ(Answer->Calls, 1);
			EXPECT_EQ(Answer->bSuccess, Case.bSuccess);
			EXPECT_EQ(Answer->Message, Case.Message);
			// A failed generation hands over no address.
			EXPECT_EQ(Answer->Url, Case.bSuccess ? TEXT("http://127.0.0.1:1/m.glb") : TEXT(""));
			EXPECT_FALSE(Catalog->GetGenerationTickerHandle().IsValid());
			continue;
		}
		EXPECT_EQ(Answer->Calls, 0);
		EXPECT_TRUE(Catalog->GetGenerationTickerHandle().IsValid());
		// Polling went on: the service itself does not know this prediction and says so.
		Advance(2.0);
		ASSERT_EQ(Answer->Calls, 1);
		EXPECT_EQ(Answer->Message, TEXT("Generation failed: Unknown prediction."));
	}
}

// Every row must end the generation before any ticker starts, leaving the subsystem free for the
// next row.
TEST_F(HalvorinLocalLibraryGeneration, UploadRepliesThatStartNoPollingFailWithTheirOwnMessage)
{
	SignIn();
	struct FCase
	{
		int32 Status;
		const TCHAR* Body;
		const TCHAR* Message;
	};
	// Success needs three things: a good HTTP status, a true success field and a non-empty
	// prediction id. A 500 is rejected although its body claims success, and a body without the
	// success field is rejected although it has an id. When the service gives no error text, the
	// message stops after the colon.
	const FCase Cases[] = {
		{200, TEXT("{\"success\":true}"), TEXT("Server did not return a prediction id.")},
		{200, TEXT("{\"success\":true,\"prediction_id\":\"\"}"), TEXT("Server did not return a prediction id.")},
		{422, TEXT("{\"success\":false,\"error\":\"Too blurry\"}"), TEXT("Upload rejected: Too blurry")},
		{500, TEXT("{\"success\":true,\"prediction_id\":\"abc\"}"), TEXT("Upload rejected: ")},
		{200, TEXT("{\"prediction_id\":\"abc\"}"), TEXT("Upload rejected: ")},
		{200, TEXT("<html>"), TEXT("Upload failed \u2014 invalid server response.")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(FString(Case.Body)));
		Script(TEXT("POST"), GeneratePath, Case.Status, Case.Body);
		TSharedRef<FGenerationAnswer> Answer = Start({WriteImage(TEXT("chair.png"))});
		ASSERT_TRUE(PumpGameThreadUntil([Answer]
										{ return Answer->Calls > 0; }));
		EXPECT_FALSE(Answer->bSuccess);
		EXPECT_EQ(Answer->Message, Case.Message);
		EXPECT_FALSE(Catalog->IsGenerationInProgress());
		EXPECT_FALSE(Catalog->GetGenerationTickerHandle().IsValid());
	}
}

// Refusals come in four situations: signed out, unreadable file, upload under way and polling
// under way. Each must complete its own callbacks once without touching those of the running
// generation.
TEST_F(HalvorinLocalLibraryGeneration, ARefusedStartSendsNothingAndLeavesTheRunningGenerationAlone)
{
	// Signed out.
	TSharedRef<FGenerationAnswer> SignedOut = Start({WriteImage(TEXT("chair.png"))});
	// Read without pumping, so the refusal has to arrive within the start call itself.
	EXPECT_EQ(SignedOut->Calls, 1);
	EXPECT_EQ(SignedOut->Message, TEXT("You must be logged in to generate models."));

	// An unreadable second image.
	SignIn();
	// One bad file refuses the whole start, although the first image is readable. The message
	// carries the file name without its folder.
	TSharedRef<FGenerationAnswer> Unreadable = Start({WriteImage(TEXT("chair.png")), FPaths::Combine(ImageDir, TEXT("missing.jpg"))});
	EXPECT_EQ(Unreadable->Calls, 1);
	EXPECT_EQ(Unreadable->Message, TEXT("Failed to read: missing.jpg"));
	EXPECT_TRUE(Unreadable->Progress.IsEmpty());
	EXPECT_FALSE(Catalog->IsGenerationInProgress());
	EXPECT_TRUE(Received(GeneratePath).IsEmpty());

	// While the upload is still on its way.
	Script(TEXT("POST"), GeneratePath, 200, FString::Printf(TEXT("{\"success\":true,\"prediction_id\":\"%s\"}"), *KnownId), 300);
	// The delayed reply keeps this upload open while the second start is made.
	TSharedRef<FGenerationAnswer> First = Start({WriteImage(TEXT("chair.png"))});
	TSharedRef<FGenerationAnswer> DuringUpload = Start({WriteImage(TEXT("lamp.png"))});
	EXPECT_EQ(DuringUpload->Calls, 1);
	EXPECT_EQ(DuringUpload->Message, TEXT("A generation is already in progress."));
	ASSERT_TRUE(PumpGameThreadUntil([this]
									{ return Catalog->GetGenerationTickerHandle().IsValid(); }));
	EXPECT_EQ(First->Progress.Last(), TEXT("Generating 3D model..."));
	EXPECT_TRUE(DuringUpload->Progress.IsEmpty());

	// While polling.
	TSharedRef<FGenerationAnswer> DuringPolling = Start({WriteImage(TEXT("lamp.png"))});
	EXPECT_EQ(DuringPolling->Calls, 1);
	EXPECT_EQ(DuringPolling->Message, TEXT("A generation is already in progress."));
	// Five starts so far, but only First reached the service.
	EXPECT_EQ(Received(GeneratePath).Num(), 1);

	// The first generation still reaches its own callbacks.
	Script(TEXT("GET"), KnownStatusPath, 200, TEXT("{\"status\":\"succeeded\",\"output\":{\"model_file\":\"http://127.0.0.1:1/m.glb\"}}"));
	Advance(2.0);
	EXPECT_EQ(First->Calls, 1);
	EXPECT_TRUE(First->bSuccess);
	// Still one call each: the finished generation must not complete the refused starts a second
	// time.
	EXPECT_EQ(DuringUpload->Calls, 1);
	EXPECT_EQ(DuringPolling->Calls, 1);
}

// A poll that falls due while an earlier one is unanswered is skipped, not queued.
TEST_F(HalvorinLocalLibraryGeneration, OnlyOnePollIsInFlightWhileTheServiceAnswersSlowly)
{
	SignIn();
	TSharedRef<FGenerationAnswer> Answer = StartPolling();
	Script(TEXT("GET"), KnownStatusPath, 200, TEXT("{\"status\":\"processing\"}"), 1500);
	// Moves the clock directly, because Advance would wait for the slow reply and so end the very
	// state under examination. Two seconds send the first poll; the next six pass three more poll
	// times without a request.
	Harness->AdvanceSeconds(2.0, 0.5f);
	Harness->AdvanceSeconds(6.0, 0.5f);
	EXPECT_EQ(Received(KnownStatusPath).Num(), 1);
	EXPECT_EQ(Answer->Calls, 0);
	// Once answered, the next tick polls again.
	Script(TEXT("GET"), KnownStatusPath, 200, TEXT("{\"status\":\"failed\",\"error\":\"stop\"}"));
	Advance(2.0);
	EXPECT_EQ(Received(KnownStatusPath).Num(), 2);
	EXPECT_EQ(Answer->Message, TEXT("Generation failed: stop"));
}

// The time limit must hold even when no reply can arrive, as happens once the user has signed out.
TEST_F(HalvorinLocalLibraryGeneration, AGenerationWithoutAFinalStatusForFifteenMinutesTimesOutEvenSignedOut)
{
	SignIn();
	TSharedRef<FGenerationAnswer> Answer = StartPolling();
	// Signed out, the polls send nothing, but the generation goes on until its time limit.
	Auth->LogOut();
	WaitForIdle();
	// Stops two seconds short of the limit, so the next step lands exactly on it.
	Advance(UHVCatalogSubsystem::GenerationTimeLimitSeconds - 2.0);
	EXPECT_EQ(Answer->Calls, 0);
	EXPECT_TRUE(Catalog->IsGenerationInProgress());
	// The ticker has been running all this time, yet no status request went out without a
	// signed-in user.
	EXPECT_TRUE(Received(KnownStatusPath).IsEmpty());
	Advance(2.0);
	ASSERT_EQ(Answer->Calls, 1);
	EXPECT_FALSE(Answer->bSuccess);
	EXPECT_EQ(Answer->Message, TEXT("Generation timed out."));
	EXPECT_FALSE(Catalog->GetGenerationTickerHandle().IsValid());
	EXPECT_FALSE(Catalog->IsGenerationInProgress());
}
