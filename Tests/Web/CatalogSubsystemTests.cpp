/*
 * Checks the catalog calls (brands, categories, item metadata, favourites) against a local service
 * process, with its own replies and with replies scripted for one path. The fixture's helpers turn
 * a callback into a plain answer: they start the call, pump the game thread until the callback has
 * run and return what it stored. StartModelsData leaves out the pumping, for tests that need an
 * immediate answer or act before the reply. Metadata replies also start downloads, which report to
 * one rooted listener and fill the local model store.
 */
#include "CoreMinimal.h"
#include "CatalogTestTypes.h"
#include "Misc/FileHelper.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Web/HVCatalogSubsystem.h"
#include "WebServiceTestBase.h"

#include <string>

namespace
{
// What a list callback delivered. bDone separates a call that failed from one that has not
// answered yet, as bSuccess is false in both.
template <typename TRecord>
struct TListAnswer
{
	bool bDone = false;
	bool bSuccess = false;
	TArray<TRecord> Records;
};

// Calls is a number and not a flag, so a callback that runs twice is noticed. Count starts at -1
// because 0 is a valid answer.
struct FCountAnswer
{
	int32 Calls = 0;
	int32 Count = -1;
};

// Like FCountAnswer, it counts the calls; bFavorited is the state the callback reported, not the
// one requested.
struct FFavoriteAnswer
{
	int32 Calls = 0;
	bool bSuccess = false;
	bool bFavorited = false;
};

/** Every file and folder below Root, relative to it, sorted. */
TArray<FString> ListTree(const FString& Root)
{
	TArray<FString> Found;
	IFileManager::Get().IterateDirectoryRecursively(*Root, [&Found, &Root](const TCHAR* Path, bool)
													{
			FString Relative = Path;
			// MakePathRelativeTo measures from the folder part of its second argument, so the
			// slash is needed: with it a file in Root/Models becomes "Models/...", without it the
			// name of Root would stay in front.
			FPaths::MakePathRelativeTo(Relative, *(Root + TEXT("/")));
			Found.Add(Relative);
			return true; });
	// The file system promises no order; sorting lets two listings be compared directly. Names are
	// compared, not contents.
	Found.Sort();
	return Found;
}
} // namespace

/** The catalog calls against the local web service, signed in as the demo user unless a test says otherwise. */
class HalvorinWebCatalog : public FWebServiceTestBase
{
protected:
	void StartEngine() override
	{
		FWebServiceTestBase::StartEngine();
		Catalog = Harness->GetGameInstanceSubsystem<UHVCatalogSubsystem>();
		ASSERT_NE(Catalog, nullptr);
		Listener = NewObject<UCatalogTestListener>();
		// The fixture holds the listener by a plain pointer, which the garbage collector does not
		// see; the root set keeps it alive between calls.
		Listener->AddToRoot();
	}

	void StopEngine() override
	{
		// Null when StartEngine stopped at its assertion before making the listener.
		if (Listener)
		{
			Listener->RemoveFromRoot();
			Listener = nullptr;
		}
		Catalog = nullptr;
		FWebServiceTestBase::StopEngine();
	}

	// Requests the brands and waits for the answer. The lambda shares ownership of the answer, so
	// a callback that comes after the wait has timed out still writes to live memory.
	TListAnswer<FBrandData> Brands()
	{
		TSharedRef<TListAnswer<FBrandData>> Answer = MakeShared<TListAnswer<FBrandData>>();
		Catalog->RequestBrands(FOnBrandsRequestDone::CreateLambda([Answer](bool bSuccess, const TArray<FBrandData>& Records)
																  {
				Answer->bDone = true;
				Answer->bSuccess = bSuccess;
				Answer->Records = Records; }));
		EXPECT_TRUE(PumpGameThreadUntil([Answer]
										{ return Answer->bDone; }));
		return *Answer;
	}

	// Like Brands; bModels chooses between the categories of models and those of materials.
	TListAnswer<FCategoryData> Categories(bool bModels)
	{
		TSharedRef<TListAnswer<FCategoryData>> Answer = MakeShared<TListAnswer<FCategoryData>>();
		Catalog->RequestCategories(FOnCategoriesRequestDone::CreateLambda([Answer](bool bSuccess, const TArray<FCategoryData>& Records)
																		  {
				Answer->bDone = true;
				Answer->bSuccess = bSuccess;
				Answer->Records = Records; }),
								   bModels);
		EXPECT_TRUE(PumpGameThreadUntil([Answer]
										{ return Answer->bDone; }));
		return *Answer;
	}

	/** Starts the metadata call; the answer fills in as the game thread runs. */
	TSharedRef<FCountAnswer> StartModelsData(const TSet<FString>& ModelIds, const TSet<FString>& MaterialIds)
	{
		TSharedRef<FCountAnswer> Answer = MakeShared<FCountAnswer>();
		FModelDownloadCompleted Completed;
		// The function is bound by name at run time, so renaming it in the listener has to be
		// matched here and two lines below.
		Completed.BindUFunction(Listener, TEXT("HandleCompleted"));
		FModelDownloadProgress Progress;
		Progress.BindUFunction(Listener, TEXT("HandleProgress"));
		Catalog->RequestModelsData(ModelIds, MaterialIds, FOnModelsDataRequestDone::CreateLambda([Answer](int32 Count)
																								 {
				++Answer->Calls;
				Answer->Count = Count; }),
								   Completed, Progress);
		return Answer;
	}

	/** The number of downloads the call started, once it answered; then waits for those downloads. */
	int32 ModelsData(const TSet<FString>& ModelIds, const TSet<FString>& MaterialIds)
	{
		// The listener keeps the completions of earlier calls. With 3 from before and 2 started
		// now, the wait ends at 5; with 0 started it ends at once.
		const int32 Before = Listener->Completions.Num();
		TSharedRef<FCountAnswer> Answer = StartModelsData(ModelIds, MaterialIds);
		EXPECT_TRUE(PumpGameThreadUntil([Answer]
										{ return Answer->Calls > 0; }));
		EXPECT_EQ(Answer->Calls, 1);
		EXPECT_TRUE(PumpGameThreadUntil([&]
										{ return Listener->Completions.Num() == Before + Answer->Count; }));
		return Answer->Count;
	}

	// Sets or clears a favourite and waits for the callback; Calls in the result lets a test check
	// that it ran once.
	FFavoriteAnswer Favorite(const FString& Id, bool bFavorited)
	{
		TSharedRef<FFavoriteAnswer> Answer = MakeShared<FFavoriteAnswer>();
		Catalog->SetFavorite(Id, bFavorited, FOnFavoriteRequestDone::CreateLambda([Answer](bool bSuccess, bool bState)
																				  {
				++Answer->Calls;
				Answer->bSuccess = bSuccess;
				Answer->bFavorited = bState; }));
		EXPECT_TRUE(PumpGameThreadUntil([Answer]
										{ return Answer->Calls > 0; }));
		return *Answer;
	}

	/** One reply item as the service writes it, its model served by the local service. */
	FString ItemJson(const FString& Id, const FString& ModelFileId = TEXT("616")) const
	{
		// Id goes into the JSON as it is, so a caller has to escape a backslash itself. Id and
		// ModelFileId are separate so that an item with an odd id can still point to a file the
		// service has.
		return FString::Printf(TEXT("{\"metadataVersion\":1,\"id\":\"%s\",\"name\":\"Item\",\"gltfLink\":\"%s/files/models/%s/model.glb\",\"updatedAt\":\"2026-01-01T00:00:00Z\"}"), *Id, *Service->GetRoot(), *ModelFileId);
	}

	FString ModelsFolder() const { return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Models")); }

	UHVCatalogSubsystem* Catalog = nullptr;
	UCatalogTestListener* Listener = nullptr;
};

TEST_F(HalvorinWebCatalog, InitialisesAfterSignInAndMakesTheModelsFolder)
{
	// Both sides use the same sign-in object, so a sign-in made through the fixture holds for the
	// catalog's calls too.
	EXPECT_EQ(Catalog->Auth, Auth);
	EXPECT_TRUE(IFileManager::Get().DirectoryExists(*ModelsFolder()));
	EXPECT_EQ(Catalog->DefaultWallMaterial, nullptr);
}

TEST_F(HalvorinWebCatalog, SignedOutNothingIsSentAndOnlyTheMetadataCallSaysSo)
{
	FWebLogCapture Log;
	const TListAnswer<FBrandData> BrandAnswer = Brands();
	EXPECT_FALSE(BrandAnswer.bSuccess);
	EXPECT_TRUE(BrandAnswer.Records.IsEmpty());
	const TListAnswer<FCategoryData> CategoryAnswer = Categories(true);
	EXPECT_FALSE(CategoryAnswer.bSuccess);
	for (bool bRequested : {true, false})
	{
		const FFavoriteAnswer Answer = Favorite(TEXT("13"), bRequested);
		EXPECT_FALSE(Answer.bSuccess);
		// A failure reports the opposite of the request, which is the state before the press:
		// asked for true, it answers false.
		EXPECT_EQ(Answer.bFavorited, !bRequested);
	}
	// Checked before the metadata call, which adds the single failure expected below.
	EXPECT_TRUE(Log.Failures().IsEmpty());

	// Uses the variant without pumping, so Calls being 1 proves that the callback ran inside the
	// call itself.
	TSharedRef<FCountAnswer> Answer = StartModelsData({TEXT("13")}, {});
	EXPECT_EQ(Answer->Calls, 1) << "answered at once";
	EXPECT_EQ(Answer->Count, 0);
	ASSERT_EQ(Log.Failures().Num(), 1);
	EXPECT_EQ(Log.Failures()[0], TEXT("ModelsData Request Failed: Valid Access Token not found."));
	// Without a path this covers every request, so not one of the four kinds of call reached the
	// service.
	EXPECT_TRUE(Received().IsEmpty());
}

TEST_F(HalvorinWebCatalog, BrandsAndCategoriesComeBackInReplyOrder)
{
	SignIn();
	const TListAnswer<FBrandData> BrandAnswer = Brands();
	ASSERT_TRUE(BrandAnswer.bSuccess);
	ASSERT_EQ(BrandAnswer.Records.Num(), 3);
	EXPECT_EQ(BrandAnswer.Records[0].Name, TEXT("Nordvik Living"));
	EXPECT_EQ(BrandAnswer.Records[0].Slug, TEXT("nordvik"));
	EXPECT_EQ(BrandAnswer.Records[2].Slug, TEXT("lumen-works"));
	EXPECT_TRUE(BrandAnswer.Records[1].ImageUrl.EndsWith(TEXT("/files/brands/casa-terra.png")));
	EXPECT_FALSE(BrandAnswer.Records[1].UpdatedAt.IsEmpty());

	struct FCase
	{
		bool bModels;
		const TCHAR* Path;
		const TCHAR* First;
		int32 Count;
	};
	for (const FCase& Case : {FCase{true, TEXT("/api/v1/models/categories"), TEXT("Doors"), 8}, FCase{false, TEXT("/api/v1/materials/categories"), TEXT("Floors"), 3}})
	{
		const TListAnswer<FCategoryData> Answer = Categories(Case.bModels);
		ASSERT_TRUE(Answer.bSuccess) << FStringToUTF8(Case.Path);
		ASSERT_EQ(Answer.Records.Num(), Case.Count) << FStringToUTF8(Case.Path);
		EXPECT_EQ(Answer.Records[0].Name, Case.First);
		EXPECT_FALSE(Answer.Records[0].ImageUrl.IsEmpty());
		// One request on this path per round shows that the flag chose the right address and that
		// the list was asked for once.
		ASSERT_EQ(Received(Case.Path).Num(), 1) << FStringToUTF8(Case.Path);
	}

	const TArray<TSharedPtr<FJsonObject>> Sent = Received(TEXT("/api/v1/brands"));
	ASSERT_EQ(Sent.Num(), 1);
	EXPECT_EQ(Sent[0]->GetStringField(TEXT("method")), TEXT("GET"));
	EXPECT_EQ(Header(Sent[0], TEXT("Authorization")), TEXT("Bearer ") + Auth->AccessToken);
	EXPECT_EQ(Header(Sent[0], TEXT("Content-Type")), TEXT("application/json"));

	// Keys match in any case; elements that are not objects are skipped, the rest keep their order.
	Script(TEXT("GET"), TEXT("/api/v1/brands"), 200, TEXT("[{\"name\":\"Second\"}, 5, \"text\", null, {\"NAME\":\"First\",\"SLUG\":\"first\",\"imageurl\":\"u\"}, []]"));
	const TListAnswer<FBrandData> Mixed = Brands();
	ASSERT_TRUE(Mixed.bSuccess);
	ASSERT_EQ(Mixed.Records.Num(), 2);
	EXPECT_EQ(Mixed.Records[0].Name, TEXT("Second"));
	// A member missing from the reply leaves its field empty and does not drop the record.
	EXPECT_TRUE(Mixed.Records[0].Slug.IsEmpty());
	EXPECT_EQ(Mixed.Records[1].Name, TEXT("First"));
	EXPECT_EQ(Mixed.Records[1].Slug, TEXT("first"));
	EXPECT_EQ(Mixed.Records[1].ImageUrl, TEXT("u"));
}

TEST_F(HalvorinWebCatalog, ListRepliesThatAreNoArrayFailSilently)
{
	SignIn();
	// An object around the array, text that is no JSON, an empty body and a bare string. The
	// status is 200 each time, so the shape of the body is all that can make the call fail.
	for (const TCHAR* Body : {TEXT("{\"brands\":[{\"name\":\"A\"}]}"), TEXT("not json"), TEXT(""), TEXT("\"A\"")})
	{
		FWebLogCapture Log;
		Script(TEXT("GET"), TEXT("/api/v1/brands"), 200, Body);
		const TListAnswer<FBrandData> Answer = Brands();
		EXPECT_FALSE(Answer.bSuccess) << FStringToUTF8(Body);
		EXPECT_TRUE(Answer.Records.IsEmpty());
		Script(TEXT("GET"), TEXT("/api/v1/materials/categories"), 200, Body);
		EXPECT_FALSE(Categories(false).bSuccess) << FStringToUTF8(Body);
		EXPECT_TRUE(Log.Failures().IsEmpty()) << FStringToUTF8(Body);
	}
}

TEST_F(HalvorinWebCatalog, SuccessIs200To206AndFailuresNameTheStatus)
{
	SignIn();
	struct FCase
	{
		int32 Status;
		bool bSuccess;
	};
	// 206 and 207 mark the edge of the accepted range. The body is a good list in each case, so a
	// failure can come from the status alone.
	for (const FCase& Case : {FCase{200, true}, FCase{206, true}, FCase{207, false}, FCase{300, false}, FCase{401, false}, FCase{500, false}})
	{
		FWebLogCapture Log;
		Script(TEXT("GET"), TEXT("/api/v1/brands"), Case.Status, TEXT("[{\"name\":\"A\"}]"));
		Script(TEXT("GET"), TEXT("/api/v1/models/categories"), Case.Status, TEXT("[{\"name\":\"C\"}]"));
		const TListAnswer<FBrandData> BrandAnswer = Brands();
		const TListAnswer<FCategoryData> CategoryAnswer = Categories(true);
		EXPECT_EQ(BrandAnswer.bSuccess, Case.bSuccess) << Case.Status;
		EXPECT_EQ(CategoryAnswer.bSuccess, Case.bSuccess) << Case.Status;
		if (Case.bSuccess)
		{
			EXPECT_EQ(BrandAnswer.Records.Num(), 1);
			EXPECT_EQ(CategoryAnswer.Records.Num(), 1);
			EXPECT_TRUE(Log.Failures().IsEmpty());
			continue;
		}
		EXPECT_TRUE(BrandAnswer.Records.IsEmpty());
		// Brands were requested and awaited first, so their message stands at index 0.
		ASSERT_EQ(Log.Failures().Num(), 2) << Case.Status;
		EXPECT_EQ(Log.Failures()[0], FString::Printf(TEXT("RequestBrands failed: HTTP %d"), Case.Status));
		EXPECT_EQ(Log.Failures()[1], FString::Printf(TEXT("RequestCategories failed: HTTP %d"), Case.Status));
	}

	FWebLogCapture Log;
	// Nothing answers at this root, so there is no HTTP status to name and the message shows 0.
	SetServiceRoot(FDevServiceProcess::MakeDeadRoot());
	EXPECT_FALSE(Brands().bSuccess);
	ASSERT_EQ(Log.Failures().Num(), 1);
	EXPECT_EQ(Log.Failures()[0], TEXT("RequestBrands failed: HTTP 0"));
	SetServiceRoot(Service->GetRoot());
}

TEST_F(HalvorinWebCatalog, MetadataBringsTheStoreUpToDateAndCountsStartedDownloads)
{
	SignIn();
	// Three of the four ids are known to the service: 13, 14 and 616. LOCAL_NOTSENT does go out,
	// as the check of the body below shows, and is missing from the reply.
	const int32 Started = ModelsData({TEXT("14"), TEXT("13"), TEXT("LOCAL_NOTSENT")}, {TEXT("616")});
	EXPECT_EQ(Started, 3) << "the service leaves out ids it does not know";
	EXPECT_EQ(Listener->Completions, TArray<bool>({true, true, true}));
	for (const TCHAR* Id : {TEXT("13"), TEXT("14"), TEXT("616")})
	{
		EXPECT_TRUE(UModelDownloadLibrary::DoesModelExist(Id)) << FStringToUTF8(Id);
		FModelItemData Stored;
		ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Id, Stored)) << FStringToUTF8(Id);
		EXPECT_EQ(Stored.Id, Id);
		EXPECT_TRUE(Listener->ProgressIds.Contains(Id)) << FStringToUTF8(Id);
	}

	// The body: both members, each in the set's order, in the indented layout, as UTF-8.
	const TArray<TSharedPtr<FJsonObject>> Sent = Received(TEXT("/api/v1/assets"));
	ASSERT_EQ(Sent.Num(), 1);
	EXPECT_EQ(Sent[0]->GetStringField(TEXT("method")), TEXT("POST"));
	EXPECT_EQ(Header(Sent[0], TEXT("Content-Type")), TEXT("application/json; charset=utf-8"));
	EXPECT_EQ(Header(Sent[0], TEXT("Authorization")), TEXT("Bearer ") + Auth->AccessToken);
	const FString Body = Sent[0]->GetStringField(TEXT("body"));
	TSharedPtr<FJsonObject> Parsed;
	ASSERT_TRUE(HVWeb::ParseJsonObject(Body, Parsed));
	TArray<FString> Models;
	Parsed->TryGetStringArrayField(TEXT("models"), Models);
	// 14 before 13, as passed in: the ids are not sorted on the way.
	EXPECT_EQ(Models, TArray<FString>({TEXT("14"), TEXT("13"), TEXT("LOCAL_NOTSENT")}));
	EXPECT_TRUE(Body.Contains(TEXT("\n\t\"models\"")));
	// "models" was found just above, so a missing "materials" would give INDEX_NONE and fail this
	// check too.
	EXPECT_LT(Body.Find(TEXT("\"models\"")), Body.Find(TEXT("\"materials\"")));

	// Everything current: the same call starts nothing and fetches no model again.
	EXPECT_EQ(ModelsData({TEXT("13"), TEXT("14")}, {TEXT("616")}), 0);
	EXPECT_EQ(Received(TEXT("/files/models/13/model.glb")).Num(), 1);

	// A changed stamp replaces the item and downloads it again.
	Script(TEXT("POST"), TEXT("/api/v1/assets"), 200, FString::Printf(TEXT("{\"models\":[%s],\"materials\":[]}"), *ItemJson(TEXT("13"), TEXT("13")).Replace(TEXT("2026-01-01"), TEXT("2027-01-01"))));
	EXPECT_EQ(ModelsData({TEXT("13")}, {}), 1);
	// The list of requests is not emptied within this test, so the first fetch still counts: 1 + 1
	// = 2.
	EXPECT_EQ(Received(TEXT("/files/models/13/model.glb")).Num(), 2);
}

TEST_F(HalvorinWebCatalog, MetadataRepliesOfEveryShape)
{
	SignIn();
	struct FCase
	{
		const TCHAR* Name;
		int32 Status;
		FString Body;
		int32 Started;
		// The one message expected, or null when the call must stay silent.
		const TCHAR* Failure;
	};
	// Elements without a usable id are passed over, so the first case starts 1 download out of
	// three elements. An empty body counts as success with nothing to do, while text that is no
	// JSON object is a parse error. A status past 206 fails before the body matters.
	const TArray<FCase> Cases = {
		{TEXT("only materials"), 200, FString::Printf(TEXT("{\"materials\":[%s, 7, {\"id\":[1]}]}"), *ItemJson(TEXT("616"))), 1, nullptr},
		{TEXT("empty arrays"), 200, TEXT("{\"models\":[],\"materials\":[]}"), 0, nullptr},
		{TEXT("members of other types"), 200, TEXT("{\"models\":{},\"materials\":\"x\"}"), 0, nullptr},
		{TEXT("206"), 206, FString::Printf(TEXT("{\"models\":[%s]}"), *ItemJson(TEXT("13"), TEXT("13"))), 1, nullptr},
		{TEXT("empty body"), 200, FString(), 0, nullptr},
		{TEXT("204"), 204, FString(), 0, nullptr},
		{TEXT("array"), 200, TEXT("[]"), 0, TEXT("JSON Parse Error")},
		{TEXT("not json"), 200, TEXT("<html>"), 0, TEXT("JSON Parse Error")},
		{TEXT("207"), 207, TEXT("{\"models\":[]}"), 0, TEXT("ModelsData Request Failed.")},
		{TEXT("500"), 500, TEXT("{}"), 0, TEXT("ModelsData Request Failed.")},
	};
	for (const FCase& Case : Cases)
	{
		// Items stored by an earlier case would count as current and start nothing; deleting both
		// makes each expected number independent of the order of the cases.
		UModelDownloadLibrary::DeleteModelFiles(TEXT("616"));
		UModelDownloadLibrary::DeleteModelFiles(TEXT("13"));
		FWebLogCapture Log;
		Script(TEXT("POST"), TEXT("/api/v1/assets"), Case.Status, Case.Body);
		EXPECT_EQ(ModelsData({TEXT("13")}, {TEXT("616")}), Case.Started) << FStringToUTF8(Case.Name);
		if (Case.Failure)
		{
			// Compares the complete list, so a second message would fail as well.
			EXPECT_EQ(Log.Failures(), TArray<FString>({Case.Failure})) << FStringToUTF8(Case.Name);
		}
		else
		{
			EXPECT_TRUE(Log.Failures().IsEmpty()) << FStringToUTF8(Case.Name);
		}
	}

	FWebLogCapture Log;
	SetServiceRoot(FDevServiceProcess::MakeDeadRoot());
	EXPECT_EQ(ModelsData({TEXT("13")}, {}), 0);
	EXPECT_EQ(Log.Failures(), TArray<FString>({TEXT("ModelsData Request Failed.")}));
	SetServiceRoot(Service->GetRoot());
}

TEST_F(HalvorinWebCatalog, TwoEmptySetsAnswerAtOnceWithoutARequest)
{
	SignIn();
	// The user is signed in here, so the immediate 0 comes from the empty sets and not from a
	// missing token.
	TSharedRef<FCountAnswer> Answer = StartModelsData({}, {});
	EXPECT_EQ(Answer->Calls, 1);
	EXPECT_EQ(Answer->Count, 0);
	EXPECT_TRUE(Received(TEXT("/api/v1/assets")).IsEmpty());
}

TEST_F(HalvorinWebCatalog, AnOversizedMetadataReplyFailsUnparsed)
{
	SignIn();
	// A reply that would start a download if it were read, padded past the cap; the script is written as bytes,
	// since 32 MiB through the JSON writer would take most of the test's time.
	std::string Reply = FStringToUTF8(FString::Printf(TEXT("{\"models\":[%s],\"pad\":\""), *ItemJson(TEXT("13"), TEXT("13"))));
	// The padding alone equals the cap, and the item in front takes the reply past it. It sits
	// inside a string, so the reply stays valid JSON and its size is the one reason to refuse it.
	Reply.append(UHVCatalogSubsystem::MaxModelsDataReplyBytes, ' ');
	Reply += "\"}";
	std::string Escaped;
	Escaped.reserve(Reply.size() + 64);
	for (char Char : Reply)
	{
		// The reply becomes a string inside the script's own JSON. Quotes and backslashes are the
		// characters in it that need escaping, as it holds no control characters.
		if (Char == '"' || Char == '\\')
		{
			Escaped += '\\';
		}
		Escaped += Char;
	}
	const std::string ScriptText = "{\"method\":\"POST\",\"path\":\"/api/v1/assets\",\"status\":200,\"body\":\"" + Escaped + "\"}";
	FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(Service->GetRoot() + TEXT("/__admin/scripts"));
	Request->SetVerb(TEXT("POST"));
	Request->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
	Request->SetContent(TArray<uint8>(reinterpret_cast<const uint8*>(ScriptText.data()), int32(ScriptText.size())));
	// Makes sure the script was taken; otherwise the call below would get the service's ordinary
	// answer.
	ASSERT_EQ(SendAndWait(Request).Status, 201);
	FWebLogCapture Log;
	EXPECT_EQ(ModelsData({TEXT("13")}, {}), 0);
	EXPECT_EQ(Log.Failures(), TArray<FString>({TEXT("ModelsData Request Failed.")}));
	// The item is complete and its file exists on the service, so a reply that was read after all
	// would show up here or in the requests.
	EXPECT_FALSE(UModelDownloadLibrary::DoesModelExist(TEXT("13")));
	EXPECT_TRUE(Received(TEXT("/files/models/13/model.glb")).IsEmpty());
}

TEST_F(HalvorinWebCatalog, NoCallbackWhenTheSubsystemIsGoneBeforeTheReply)
{
	SignIn();
	Script(TEXT("POST"), TEXT("/api/v1/assets"), 200, FString::Printf(TEXT("{\"models\":[%s]}"), *ItemJson(TEXT("13"), TEXT("13"))), 500);
	FWebLogCapture Log;
	TSharedRef<FCountAnswer> Answer = StartModelsData({TEXT("13")}, {});
	// Waits until the request is under way, so that the engine stops with a reply still to come
	// and not before anything was sent.
	ASSERT_TRUE(PumpGameThreadUntil([]
									{ return FHttpModule::Get().GetHttpManager().GetNumActiveRequests() > 0; }));
	StopEngine();
	EXPECT_TRUE(WaitForIdle());
	// Gives a late callback time to show itself. The result is ignored because the condition is
	// expected never to come true.
	PumpGameThreadUntil([Answer]
						{ return Answer->Calls > 0; },
						1.0);
	EXPECT_EQ(Answer->Calls, 0);
	EXPECT_TRUE(Log.Failures().IsEmpty());
	// Leaves a running engine behind, as the other tests do.
	StartEngine();
}

TEST_F(HalvorinWebCatalog, HostileReplyIdsLeaveTheDiskUntouched)
{
	SignIn();
	// The user's own imported model, which a reply naming its id must not replace.
	FModelItemData Local;
	Local.Id = TEXT("LOCAL_0123456789ABCDEF0123456789ABCDEF");
	Local.Name = TEXT("My sofa");
	ASSERT_TRUE(UModelDownloadLibrary::SaveModelData(Local));
	const FString Saved = FPaths::ProjectSavedDir();
	// Taken after the local model was saved, so its files belong to the state that must not
	// change.
	const TArray<FString> Before = ListTree(Saved);

	// Four backslashes here are two in the JSON and one in the parsed id. The last id has nothing
	// but digits, as valid ids may, so its length of 65 is what rules it out.
	const TArray<FString> Hostile = {TEXT(".."), TEXT("../../escape"), TEXT("a/b"), TEXT("a\\\\b"), TEXT(""), TEXT("."), TEXT("%2e%2e"), TEXT("13 "), Local.Id, TEXT("localmat_1"),
									 FString::ChrN(65, TEXT('9'))};
	FString Items;
	for (const FString& Id : Hostile)
	{
		// Each item points to the existing file 13, so accepting any id would be visible as a
		// request for that file.
		Items += (Items.IsEmpty() ? TEXT("") : TEXT(",")) + ItemJson(Id, TEXT("13"));
	}
	// The same items stand in both arrays, so the rule is tested for materials as well as models.
	Script(TEXT("POST"), TEXT("/api/v1/assets"), 200, FString::Printf(TEXT("{\"models\":[%s],\"materials\":[%s]}"), *Items, *Items));
	EXPECT_EQ(ModelsData({TEXT("13")}, {}), 0);
	EXPECT_EQ(ListTree(Saved), Before);
	EXPECT_TRUE(Received(TEXT("/files/models/13/model.glb")).IsEmpty());
	FModelItemData Stored;
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Local.Id, Stored));
	EXPECT_EQ(Stored.Name, TEXT("My sofa"));
	// From the Models folder "../../escape" leads to a folder beside the saved one. ListTree looks
	// below the saved folder and would miss it, so it is checked separately.
	EXPECT_FALSE(IFileManager::Get().DirectoryExists(*FPaths::Combine(Saved, TEXT(".."), TEXT("escape"))));
}

TEST_F(HalvorinWebCatalog, ReplyIdRule)
{
	struct FCase
	{
		FString Id;
		bool bAccepted;
	};
	// The prefixes "LOCAL_" and "LOCALMAT_" mark the user's own items and are refused in any case.
	// The underscore is part of the prefix, so "LOCALX" passes.
	const TArray<FCase> Cases = {
		{TEXT("13"), true},
		{TEXT("abc-DEF_9"), true},
		{TEXT(""), false},
		{TEXT(".."), false},
		{TEXT("a/b"), false},
		{TEXT("LOCAL_ABC"), false},
		{TEXT("local_abc"), false},
		{TEXT("LOCALMAT_ABC"), false},
		{TEXT("LOCALX"), true},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UHVCatalogSubsystem::IsCatalogItemId(Case.Id), Case.bAccepted) << FStringToUTF8(Case.Id);
	}
}

TEST_F(HalvorinWebCatalog, FavouritesReachTheCallbackOnSuccessAndFailure)
{
	SignIn();
	FWebLogCapture Log;
	const FFavoriteAnswer On = Favorite(TEXT("13"), true);
	EXPECT_TRUE(On.bSuccess);
	EXPECT_TRUE(On.bFavorited);
	TArray<TSharedPtr<FJsonObject>> Sent = Received(TEXT("/api/v1/assets/13/favorite"));
	ASSERT_EQ(Sent.Num(), 1);
	EXPECT_EQ(Sent[0]->GetStringField(TEXT("method")), TEXT("POST"));
	EXPECT_EQ(Header(Sent[0], TEXT("Content-Type")), TEXT("application/json"));
	EXPECT_EQ(Header(Sent[0], TEXT("Authorization")), TEXT("Bearer ") + Auth->AccessToken);
	TSharedPtr<FJsonObject> Body;
	ASSERT_TRUE(HVWeb::ParseJsonObject(Sent[0]->GetStringField(TEXT("body")), Body));
	// Starts as the opposite of the expected value, so the check below cannot pass on the default.
	bool bSent = false;
	ASSERT_TRUE(Body->TryGetBoolField(TEXT("favorited"), bSent));
	EXPECT_TRUE(bSent);

	const FFavoriteAnswer Off = Favorite(TEXT("13"), false);
	EXPECT_TRUE(Off.bSuccess);
	EXPECT_FALSE(Off.bFavorited);

	// The service's word holds, even against the request.
	Script(TEXT("POST"), TEXT("/api/v1/assets/13/favorite"), 200, TEXT("{\"favorited\":false}"));
	const FFavoriteAnswer Overruled = Favorite(TEXT("13"), true);
	EXPECT_TRUE(Overruled.bSuccess);
	EXPECT_FALSE(Overruled.bFavorited);

	struct FCase
	{
		int32 Status;
		const TCHAR* Body;
	};
	// Two statuses outside the accepted range, then four bodies without a boolean "favorited"; the
	// text "yes" is not taken for true.
	for (const FCase& Case : {FCase{500, TEXT("{\"favorited\":true}")}, FCase{207, TEXT("{\"favorited\":true}")}, FCase{200, TEXT("{}")}, FCase{200, TEXT("{\"favorited\":\"yes\"}")},
							  FCase{200, TEXT("[true]")}, FCase{200, TEXT("")}})
	{
		// Both directions show that a failed reply's body is ignored: asked for true, the 500 case
		// answers false although its body says true.
		for (bool bRequested : {true, false})
		{
			Script(TEXT("POST"), TEXT("/api/v1/assets/13/favorite"), Case.Status, Case.Body);
			const FFavoriteAnswer Answer = Favorite(TEXT("13"), bRequested);
			EXPECT_EQ(Answer.Calls, 1);
			EXPECT_FALSE(Answer.bSuccess) << Case.Status << " " << FStringToUTF8(Case.Body);
			EXPECT_EQ(Answer.bFavorited, !bRequested) << Case.Status << " " << FStringToUTF8(Case.Body);
		}
	}
	const FFavoriteAnswer Unknown = Favorite(TEXT("999999"), true);
	EXPECT_FALSE(Unknown.bSuccess) << "the service does not know the asset";
	EXPECT_FALSE(Unknown.bFavorited);
	EXPECT_TRUE(Log.Failures().IsEmpty()) << "no favourite failure is shown";
}

TEST_F(HalvorinWebCatalog, FavouriteIdsThatWouldBendTheAddressAreNotSent)
{
	SignIn();
	// Put into the path unchecked, "13/../14" would reach another asset, and "13?x=1" or "13#a"
	// would cut off "/favorite".
	for (const TCHAR* Id : {TEXT("../../logout"), TEXT("13/../14"), TEXT("13?x=1"), TEXT("13#a"), TEXT("a b"), TEXT(""), TEXT(".."), TEXT("%2e%2e")})
	{
		TSharedRef<FFavoriteAnswer> Answer = MakeShared<FFavoriteAnswer>();
		// Calls SetFavorite directly, because the Favorite helper pumps the game thread and would
		// hide whether the answer came at once.
		Catalog->SetFavorite(Id, true, FOnFavoriteRequestDone::CreateLambda([Answer](bool bSuccess, bool bState)
																			{
				++Answer->Calls;
				Answer->bSuccess = bSuccess;
				Answer->bFavorited = bState; }));
		EXPECT_EQ(Answer->Calls, 1) << "answered at once: " << FStringToUTF8(Id);
		EXPECT_FALSE(Answer->bSuccess);
		EXPECT_FALSE(Answer->bFavorited);
	}
	// Looks at every path, so a request that ended up at another address would be seen as well.
	EXPECT_TRUE(Received().IsEmpty());
	EXPECT_TRUE(Auth->IsLoggedIn()) << "no logout was reached";
}

// Needs no fixture, since the body is built by a static function without a service or a sign-in.
TEST(HalvorinWebCatalogBody, IndentedUtf8WithBothMembers)
{
	const TArray<uint8> Bytes = UHVCatalogSubsystem::BuildModelsDataBody({TEXT("2"), TEXT("1")}, {TEXT("\u00e7")});
	const std::string Text(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num());
	EXPECT_NE(Text.find("\t\"models\""), std::string::npos) << Text;
	// C3 A7 is the UTF-8 form of U+00E7, the material id above.
	EXPECT_NE(Text.find("\xc3\xa7"), std::string::npos) << "UTF-8, not UTF-16";
	TSharedPtr<FJsonObject> Parsed;
	ASSERT_TRUE(HVWeb::ParseJsonObject(UTF8ToFString(Text), Parsed));
	TArray<FString> Models;
	TArray<FString> Materials;
	ASSERT_TRUE(Parsed->TryGetStringArrayField(TEXT("models"), Models));
	ASSERT_TRUE(Parsed->TryGetStringArrayField(TEXT("materials"), Materials));
	EXPECT_EQ(Models, TArray<FString>({TEXT("2"), TEXT("1")}));
	EXPECT_EQ(Materials, TArray<FString>({TEXT("\u00e7")}));

	const TArray<uint8> Empty = UHVCatalogSubsystem::BuildModelsDataBody({}, {});
	// Emptied so that the checks below cannot pass on the object from the first body.
	Parsed.Reset();
	ASSERT_TRUE(HVWeb::ParseJsonObject(UTF8ToFString(std::string(reinterpret_cast<const char*>(Empty.GetData()), Empty.Num())), Parsed));
	// Empty sets still produce both members, so the service finds the same layout each time.
	EXPECT_TRUE(Parsed->HasField(TEXT("models")));
	EXPECT_TRUE(Parsed->HasField(TEXT("materials")));
}
