/*
 * Sends the catalog's web requests through the sign-in subsystem and answers the callers through
 * delegates. The metadata call changes threads: a worker builds the body, the game thread sends
 * it, a worker parses the reply, and the game thread hands the items to the asset store.
 * Image-to-3D generation is the one request that keeps its state in members: the upload stores the
 * callbacks, its reply starts a ticker, the ticker polls the status, and FinishGeneration clears
 * that state before it tells the outcome. The other requests carry what they need in their
 * completion lambdas, so they do not disturb each other. Lambdas that use the subsystem hold it
 * weakly, because a reply can arrive after it is gone.
 */
#include "Web/HVCatalogSubsystem.h"

#include "Actors/Materials/TextureAssignable.h"
#include "Async/Async.h"
#include "Core/TarvonelApiSettings.h"
#include "Engine/GameInstance.h"
#include "HAL/FileManager.h"
#include "Halvorin.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "JsonObjectConverter.h"
#include "Managers/NotificationSubsystem.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/FileHelper.h"
#include "Misc/Guid.h"
#include "Misc/Paths.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/HVWebRequest.h"
#include "glTFRuntimeAsset.h"

namespace
{
const TCHAR* const JsonContentType = TEXT("application/json");
// Both prefixes are needed: "LOCALMAT_7" does not begin with "LOCAL_", since its sixth character
// is "M" and not the underscore.
const TCHAR* const LocalModelPrefix = TEXT("LOCAL_");
const TCHAR* const LocalMaterialPrefix = TEXT("LOCALMAT_");

/** The records of a JSON array; elements that are no object or do not convert are skipped. */
template <typename TRecord>
bool ParseRecordArray(const FString& Text, TArray<TRecord>& OutRecords)
{
	TArray<TSharedPtr<FJsonValue>> Values;
	// Fails when the text is no JSON or its root is not an array: "{}" gives false, while "[]"
	// gives true with no records.
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Values))
	{
		return false;
	}
	for (const TSharedPtr<FJsonValue>& Value : Values)
	{
		const TSharedPtr<FJsonObject>* Object = nullptr;
		// A fresh record for each element, so a field missing from one object keeps the struct's
		// default and not the previous element's value.
		TRecord Record;
		// Each test guards the next one, so their order matters. TryGetObject hands out a pointer
		// into Value, which stays usable only while Values lives.
		if (Value.IsValid() && Value->TryGetObject(Object) && Object && Object->IsValid() && FJsonObjectConverter::JsonObjectToUStruct(Object->ToSharedRef(), &Record))
		{
			OutRecords.Add(MoveTemp(Record));
		}
	}
	return true;
}

/** The list calls share one reply rule; only their failure text differs. */
template <typename TRecord, typename TDelegate>
void HandleListReply(const TWeakObjectPtr<UHVCatalogSubsystem>& WeakThis, const TCHAR* CallName, const FHttpResponsePtr& Response, bool bConnected, const TDelegate& OnDone,
					 TFunctionRef<void(UHVCatalogSubsystem&, const FString&)> Report)
{
	if (!HVWeb::IsSuccess(Response, bConnected))
	{
		// The toast needs a live subsystem, the answer does not: OnDone is executed even when the
		// subsystem has gone.
		if (UHVCatalogSubsystem* Self = WeakThis.Get())
		{
			Report(*Self, FString::Printf(TEXT("%s failed: HTTP %d"), CallName, HVWeb::GetStatusCode(Response)));
		}
		OnDone.ExecuteIfBound(false, TArray<TRecord>());
		return;
	}
	TArray<TRecord> Records;
	// A successful reply that is not a JSON array ends like a failed request for the caller, but
	// without a toast or a log entry.
	if (!ParseRecordArray(Response->GetContentAsString(), Records))
	{
		OnDone.ExecuteIfBound(false, TArray<TRecord>());
		return;
	}
	OnDone.ExecuteIfBound(true, Records);
}
/** "scheme://host[:port]" in lower case; empty when Url has no scheme. */
FString OriginOf(const FString& Url)
{
	const int32 Separator = Url.Find(TEXT("://"));
	// Covers both a missing "://" (-1) and an empty scheme, where the separator stands at 0.
	if (Separator <= 0)
	{
		return FString();
	}
	int32 End = Url.Len();
	for (int32 Index = Separator + 3; Index < Url.Len(); ++Index)
	{
		if (Url[Index] == TEXT('/') || Url[Index] == TEXT('?') || Url[Index] == TEXT('#'))
		{
			End = Index;
			break;
		}
	}
	return Url.Left(End).ToLower();
}

/** Control characters of a service text go; what is left is cut to Limit characters. */
FString CleanServiceText(const FString& Text, int32 Limit)
{
	FString Result;
	Result.Reserve(FMath::Min(Text.Len(), Limit));
	for (TCHAR Char : Text)
	{
		// The limit counts kept characters, so removed ones do not use it up: "ab", a line feed
		// and "cd" with a limit of 3 give "abc".
		if (Result.Len() >= Limit)
		{
			break;
		}
		// CR, LF and tab fall into the first range; the last range is the C1 control block.
		if (Char < 0x20 || Char == 0x7F || (Char >= 0x80 && Char < 0xA0))
		{
			continue;
		}
		Result.AppendChar(Char);
	}
	return Result;
}

// Leaves bSuccess false and ResponseJson empty through the struct's defaults, as the callback's
// contract wants for a failure.
FFloorPlanExtractionResult ExtractionFailure(const TCHAR* Message, const TCHAR* Code)
{
	FFloorPlanExtractionResult Result;
	Result.Message = Message;
	Result.ErrorCode = Code;
	return Result;
}

// Begins with a slash because it is appended directly to the configured root; the paths given to
// CreateServiceRequest have none and go through HVWeb::MakeServiceUrl.
const TCHAR* const FloorPlanExtractPath = TEXT("/api/v1/floor-plan/extract");
} // namespace

void UHVCatalogSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// Brings the sign-in subsystem up before this one goes on. The result may still be null, which
	// IsSignedIn and CreateServiceRequest treat as signed out and as no request.
	Auth = Collection.InitializeDependency<UHVAuthSubsystem>();
	const FString ModelsFolder = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Models"));
	if (!IFileManager::Get().DirectoryExists(*ModelsFolder))
	{
		IFileManager::Get().MakeDirectory(*ModelsFolder, true);
	}
}

void UHVCatalogSubsystem::Deinitialize()
{
	// The core ticker does not belong to this subsystem, so a running status ticker has to be
	// removed here. The stored callbacks are only unbound: a generation cut off this way gets no
	// outcome.
	StopGenerationPolling();
	Super::Deinitialize();
}

void UHVCatalogSubsystem::RequestBrands(FOnBrandsRequestDone OnDone)
{
	FHttpRequestPtr Request = IsSignedIn() ? CreateServiceRequest(TEXT("api/v1/brands"), TEXT("GET"), JsonContentType, ListTimeoutSeconds) : nullptr;
	// Signed out and no request available end the same way: OnDone runs before this method
	// returns, so a caller must be ready for its answer inside its own call.
	if (!Request.IsValid())
	{
		OnDone.ExecuteIfBound(false, TArray<FBrandData>());
		return;
	}
	TWeakObjectPtr<UHVCatalogSubsystem> WeakThis(this);
	Request->OnProcessRequestComplete().BindLambda([WeakThis, OnDone](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
												   { HandleListReply<FBrandData>(WeakThis, TEXT("RequestBrands"), Response, bConnected, OnDone, [](UHVCatalogSubsystem& Self, const FString& Message)
																				 { Self.ReportFailure(Message); }); });
	Request->ProcessRequest();
}

void UHVCatalogSubsystem::RequestCategories(FOnCategoriesRequestDone OnDone, bool bModels)
{
	// With bModels true the path is "api/v1/models/categories", otherwise
	// "api/v1/materials/categories".
	const FString Path = FString::Printf(TEXT("api/v1/%s/categories"), bModels ? TEXT("models") : TEXT("materials"));
	FHttpRequestPtr Request = IsSignedIn() ? CreateServiceRequest(Path, TEXT("GET"), JsonContentType, ListTimeoutSeconds) : nullptr;
	if (!Request.IsValid())
	{
		OnDone.ExecuteIfBound(false, TArray<FCategoryData>());
		return;
	}
	TWeakObjectPtr<UHVCatalogSubsystem> WeakThis(this);
	Request->OnProcessRequestComplete().BindLambda([WeakThis, OnDone](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
												   { HandleListReply<FCategoryData>(WeakThis, TEXT("RequestCategories"), Response, bConnected, OnDone, [](UHVCatalogSubsystem& Self, const FString& Message)
																					{ Self.ReportFailure(Message); }); });
	Request->ProcessRequest();
}

void UHVCatalogSubsystem::RequestModelsData(const TSet<FString>& ModelIds, const TSet<FString>& MaterialIds, FOnModelsDataRequestDone OnDone, FModelDownloadCompleted Completed, FModelDownloadProgress Progress)
{
	// Unlike the list calls, a signed-out start is also shown to the user.
	if (!IsSignedIn())
	{
		ReportFailure(TEXT("ModelsData Request Failed: Valid Access Token not found."));
		OnDone.ExecuteIfBound(0);
		return;
	}
	// Nothing to ask for is no failure: the answer is 0 at once, without a toast or a request.
	if (ModelIds.IsEmpty() && MaterialIds.IsEmpty())
	{
		OnDone.ExecuteIfBound(0);
		return;
	}
	// The ids and the three delegates travel as one value through the thread changes. The
	// initializers follow the member order of FModelsDataJob, so reordering that struct means
	// changing this line too.
	FModelsDataJob Job{ModelIds.Array(), MaterialIds.Array(), MoveTemp(OnDone), MoveTemp(Completed), MoveTemp(Progress)};
	// The worker holds the weak reference without asking it: objects are only looked up on the game thread.
	TWeakObjectPtr<UHVCatalogSubsystem> WeakThis(this);
	// Mutable, since the captures of a plain lambda are const and Job could then only be copied
	// into the next task.
	AsyncTask(ENamedThreads::AnyBackgroundThreadNormalTask, [WeakThis, Job = MoveTemp(Job)]() mutable
			  {
			// BuildModelsDataBody is static and works on its arguments alone, so it can run away
			// from the game thread.
			TArray<uint8> Body = BuildModelsDataBody(Job.ModelIds, Job.MaterialIds);
			AsyncTask(ENamedThreads::GameThread, [WeakThis, Job = MoveTemp(Job), Body = MoveTemp(Body)]() mutable
				{
					// When the subsystem has gone by now, the job is dropped: nothing is sent and
					// no delegate runs.
					if (UHVCatalogSubsystem* Self = WeakThis.Get())
					{
						Self->SendModelsDataRequest(MoveTemp(Body), MoveTemp(Job));
					}
				}); });
}

void UHVCatalogSubsystem::SendModelsDataRequest(TArray<uint8> Body, FModelsDataJob Job)
{
	FHttpRequestPtr Request = CreateServiceRequest(TEXT("api/v1/assets"), TEXT("POST"), TEXT("application/json; charset=utf-8"), ModelsDataTimeoutSeconds);
	if (!Request.IsValid())
	{
		ReportFailure(TEXT("ModelsData Request Failed."));
		Job.OnDone.ExecuteIfBound(0);
		return;
	}
	Request->SetContent(MoveTemp(Body));
	// Lets the transport stop an oversized reply early; the completion handler compares the
	// received length with the same limit.
	Request->SetMaxResponseBodySize(MaxModelsDataReplyBytes);
	TWeakObjectPtr<UHVCatalogSubsystem> WeakThis(this);
	Request->OnProcessRequestComplete().BindLambda([WeakThis, Job = MoveTemp(Job)](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
												   {
			UHVCatalogSubsystem* Self = WeakThis.Get();
			if (!Self)
			{
				return;
			}
			// A reply of exactly 33,554,432 bytes still passes, one byte more fails. The success
			// test comes first because Response is used right after it.
			if (!HVWeb::IsSuccess(Response, bConnected) || Response->GetContent().Num() > int64(MaxModelsDataReplyBytes))
			{
				Self->ReportFailure(TEXT("ModelsData Request Failed."));
				Job.OnDone.ExecuteIfBound(0);
				return;
			}
			// A successful reply without a body means no items, not a parse error, so the answer
			// is 0 and nothing is reported.
			if (Response->GetContent().IsEmpty())
			{
				AsyncTask(ENamedThreads::GameThread, [WeakThis, OnDone = Job.OnDone]()
					{
						if (WeakThis.IsValid())
						{
							OnDone.ExecuteIfBound(0);
						}
					});
				return;
			}
			// Job is copied here, because the completion lambda is not mutable and its captures
			// are const. The text is taken out of the response before the task starts, so the
			// worker does not touch the response object.
			AsyncTask(ENamedThreads::AnyBackgroundThreadNormalTask, [WeakThis, Job, Text = Response->GetContentAsString()]() mutable
				{
					TArray<FModelItemData> Items;
					int32 Skipped = 0;
					const bool bParsed = ParseModelsDataReply(Text, Items, Skipped);
					// Back to the game thread, where the weak reference may be resolved and the
					// delegates and the toast belong.
					AsyncTask(ENamedThreads::GameThread, [WeakThis, Job = MoveTemp(Job), Items = MoveTemp(Items), Skipped, bParsed]()
						{
							UHVCatalogSubsystem* Self = WeakThis.Get();
							// Tested before Self, so a parse error reaches the caller even without
							// a subsystem; a parsed reply needs the subsystem to go on.
							if (!bParsed)
							{
								if (Self)
								{
									Self->ReportFailure(TEXT("JSON Parse Error"));
								}
								Job.OnDone.ExecuteIfBound(0);
								return;
							}
							if (!Self)
							{
								return;
							}
							if (Skipped > 0)
							{
								UE_LOG(LogHalvorin, Warning, TEXT("%d catalog items of the metadata reply had unusable ids and were skipped"), Skipped);
							}
							Self->SyncReceivedItems(Items, Job);
						});
				}); });
	Request->ProcessRequest();
}

void UHVCatalogSubsystem::SyncReceivedItems(const TArray<FModelItemData>& Items, const FModelsDataJob& Job)
{
	int32 Started = 0;
	for (const FModelItemData& Item : Items)
	{
		// Only items for which SyncModelFiles returns true are counted. OnDone therefore tells how
		// many downloads were started, not how many are finished: three items with one refused
		// give 2.
		if (UModelDownloadLibrary::SyncModelFiles(Item, Job.Completed, Job.Progress))
		{
			++Started;
		}
	}
	Job.OnDone.ExecuteIfBound(Started);
}

void UHVCatalogSubsystem::SetFavorite(const FString& AssetId, bool bFavorited, FOnFavoriteRequestDone OnDone)
{
	// Stays null when signed out or when the id is refused, so both cases share the failure answer
	// below.
	FHttpRequestPtr Request;
	if (IsSignedIn())
	{
		// The id becomes part of the address: only the store's plain ids are sent, and those still encoded.
		if (UModelDownloadLibrary::IsValidItemId(AssetId))
		{
			Request = CreateServiceRequest(FString::Printf(TEXT("api/v1/assets/%s/favorite"), *HVWeb::EncodePathSegment(AssetId)), TEXT("POST"), JsonContentType, 0.0f);
		}
		else
		{
			UE_LOG(LogHalvorin, Warning, TEXT("A favourite for an unusable asset id was not sent"));
		}
	}
	if (!Request.IsValid())
	{
		// The state before the request is taken to be the opposite of the one asked for: a failed
		// call with bFavorited true answers (false, false), and the caller's button goes back to
		// unmarked.
		OnDone.ExecuteIfBound(false, !bFavorited);
		return;
	}
	TSharedRef<FJsonObject> Body = MakeShared<FJsonObject>();
	Body->SetBoolField(TEXT("favorited"), bFavorited);
	Request->SetContentAsString(HVWeb::WriteJsonObject(Body));
	// Runs whatever becomes of the subsystem: the caller restores its button either way.
	Request->OnProcessRequestComplete().BindLambda([OnDone, bFavorited](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
												   {
			TSharedPtr<FJsonObject> Reply;
			bool bNewState = false;
			// The state in the reply counts, not the one asked for. A reply without a boolean
			// "favorited" is a failure even under a success status.
			if (HVWeb::IsSuccess(Response, bConnected) && HVWeb::ParseJsonObject(Response->GetContentAsString(), Reply) && Reply->TryGetBoolField(TEXT("favorited"), bNewState))
			{
				OnDone.ExecuteIfBound(true, bNewState);
				return;
			}
			OnDone.ExecuteIfBound(false, !bFavorited); });
	Request->ProcessRequest();
}

bool UHVCatalogSubsystem::IsCatalogItemId(const FString& Id)
{
	// A local id would put the service's record over the user's own imported item.
	return UModelDownloadLibrary::IsValidItemId(Id) && !Id.StartsWith(LocalModelPrefix, ESearchCase::IgnoreCase) && !Id.StartsWith(LocalMaterialPrefix, ESearchCase::IgnoreCase);
}

TArray<uint8> UHVCatalogSubsystem::BuildModelsDataBody(const TArray<FString>& ModelIds, const TArray<FString>& MaterialIds)
{
	auto ToValues = [](const TArray<FString>& Ids)
	{
		TArray<TSharedPtr<FJsonValue>> Values;
		for (const FString& Id : Ids)
		{
			// The ids go in as JSON values, so the serializer escapes quotes and backslashes in
			// them.
			Values.Add(MakeShared<FJsonValueString>(Id));
		}
		return Values;
	};
	TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetArrayField(TEXT("models"), ToValues(ModelIds));
	Object->SetArrayField(TEXT("materials"), ToValues(MaterialIds));
	FString Text;
	FJsonSerializer::Serialize(Object, TJsonWriterFactory<>::Create(&Text));
	// Utf8 owns the converted bytes, so they are copied while it lives. Length counts bytes, not
	// characters, and leaves out the terminating zero.
	const FTCHARToUTF8 Utf8(Text);
	return TArray<uint8>(reinterpret_cast<const uint8*>(Utf8.Get()), Utf8.Length());
}

bool UHVCatalogSubsystem::ParseModelsDataReply(const FString& Text, TArray<FModelItemData>& OutItems, int32& OutSkipped)
{
	// Both outputs are cleared first, so a caller that reuses them gets no old items, not even
	// when the result is false.
	OutItems.Reset();
	OutSkipped = 0;
	TSharedPtr<FJsonObject> Reply;
	if (!HVWeb::ParseJsonObject(Text, Reply))
	{
		return false;
	}
	// The fixed order puts models before materials. Either array may be missing: "{}" gives true
	// with no items.
	for (const TCHAR* Member : {TEXT("models"), TEXT("materials")})
	{
		const TArray<TSharedPtr<FJsonValue>>* Values = nullptr;
		if (!Reply->TryGetArrayField(Member, Values) || !Values)
		{
			continue;
		}
		for (const TSharedPtr<FJsonValue>& Value : *Values)
		{
			const TSharedPtr<FJsonObject>* Object = nullptr;
			FModelItemData Item;
			if (!Value.IsValid() || !Value->TryGetObject(Object) || !Object || !Object->IsValid() || !FJsonObjectConverter::JsonObjectToUStruct(Object->ToSharedRef(), &Item))
			{
				// Elements that are no object or do not convert are dropped uncounted; OutSkipped
				// counts refused ids only. A "models" array holding the number 5, an item
				// "LOCAL_1" and one accepted item gives one item and an OutSkipped of 1.
				continue;
			}
			if (!IsCatalogItemId(Item.Id))
			{
				++OutSkipped;
				continue;
			}
			OutItems.Add(MoveTemp(Item));
		}
	}
	return true;
}

bool UHVCatalogSubsystem::IsSignedIn() const
{
	return Auth && Auth->IsLoggedIn();
}

FHttpRequestPtr UHVCatalogSubsystem::CreateServiceRequest(const FString& Path, const FString& Verb, const FString& ContentType, float TimeoutSeconds) const
{
	// Null is passed on to the caller, so each use has to test the request before it sets content
	// or sends it.
	return Auth ? Auth->CreateRequest(HVWeb::MakeServiceUrl(Path), Verb, TimeoutSeconds, ContentType, false) : nullptr;
}

void UHVCatalogSubsystem::ReportFailure(const FString& Message) const
{
	UE_LOG(LogHalvorin, Warning, TEXT("Web request failed: %s"), *Message);
	UGameInstance* GameInstance = GetGameInstance();
	// The log entry above is written in any case; the toast is left out when there is no game
	// instance or no notification subsystem.
	if (UNotificationSubsystem* Notifications = GameInstance ? GameInstance->GetSubsystem<UNotificationSubsystem>() : nullptr)
	{
		Notifications->ShowNotification(ENotificationType::Error, Message, FailureToastSeconds);
	}
}

void UHVCatalogSubsystem::RequestFloorPlanExtraction(const FString& ImagePath, FOnFloorPlanExtracted OnDone)
{
	// The request owns the callback; the shared flag keeps it to one call whatever the transport reports.
	TSharedRef<FOnFloorPlanExtracted> Callback = MakeShared<FOnFloorPlanExtracted>(MoveTemp(OnDone));
	// Copies of this lambda share one callback through the shared reference. The callback itself
	// is a TUniqueFunction and cannot be copied, while the completion lambda below needs Finish by
	// value.
	auto Finish = [Callback](const FFloorPlanExtractionResult& Result)
	{
		if (*Callback)
		{
			// Moved out and cleared before the call, so a second Finish, even one made from inside
			// the callback, finds nothing to run.
			FOnFloorPlanExtracted Once = MoveTemp(*Callback);
			*Callback = nullptr;
			Once(Result.bSuccess, Result.ResponseJson, Result.Message, Result.ErrorCode);
		}
	};
	if (!IsSignedIn())
	{
		Finish(ExtractionFailure(TEXT("You must be signed in to use AI generation."), TEXT("unauthenticated")));
		return;
	}
	const FString FileName = FPaths::GetCleanFilename(ImagePath);
	TArray<uint8> FileBytes;
	// The file is read on the calling thread, before this method returns. The message names only
	// the file, not its folder.
	if (ImagePath.IsEmpty() || !FFileHelper::LoadFileToArray(FileBytes, *ImagePath))
	{
		Finish(ExtractionFailure(*FString::Printf(TEXT("Could not read image: %s"), *FileName), TEXT("client_read_failed")));
		return;
	}
	// The configured root is a setting a user file can change: the token and the image go only where every
	// other request of the application goes.
	const FString Root = GetApiBaseUrl();
	// The test for an empty origin is needed on its own: two roots without a scheme both give an
	// empty text and would otherwise count as equal.
	if (OriginOf(Root).IsEmpty() || OriginOf(Root) != OriginOf(GetServiceRoot()))
	{
		UE_LOG(LogHalvorin, Warning, TEXT("The floor-plan extraction root is not the service root; nothing was sent"));
		Finish(ExtractionFailure(TEXT("The AI service address in the settings is not the application's service, so the image was not sent."), TEXT("network")));
		return;
	}
	const FString Boundary = MakeMultipartBoundary();
	TArray<uint8> Body;
	// The extra 1024 bytes leave room for the part header and the closing line; a longer header
	// only costs a reallocation.
	Body.Reserve(FileBytes.Num() + 1024);
	AppendMultipartFilePart(Body, Boundary, TEXT("image"), FileName, MimeTypeForFile(FileName), FileBytes);
	AppendMultipartClosing(Body, Boundary);

	// Goes to Auth directly and not through CreateServiceRequest, because the address is built
	// from the configured root.
	FHttpRequestPtr Request = Auth ? Auth->CreateRequest(Root + FloorPlanExtractPath, TEXT("POST"), FloorPlanTimeoutSeconds, MultipartContentType(Boundary), false) : nullptr;
	if (!Request.IsValid())
	{
		Finish(ExtractionFailure(TEXT("The request failed before the server could respond."), TEXT("network")));
		return;
	}
	Request->SetHeader(TEXT("Accept"), TEXT("application/json"));
	// The activity time-out ends a request on which no data moves for that long. It equals the
	// total limit, so a long silent wait for the result is not cut off earlier.
	Request->SetActivityTimeout(FloorPlanTimeoutSeconds);
	Request->SetMaxResponseBodySize(MaxFloorPlanReplyBytes);
	Request->SetContent(MoveTemp(Body));
	// Without a request object to ask, the reason is Other, which takes the default branch of
	// InterpretFloorPlanReply.
	Request->OnProcessRequestComplete().BindLambda([Finish](FHttpRequestPtr Sent, FHttpResponsePtr Response, bool bConnected)
												   { Finish(InterpretFloorPlanReply(Response, bConnected, Sent.IsValid() ? Sent->GetFailureReason() : EHttpFailureReason::Other)); });
	Request->ProcessRequest();
}

FFloorPlanExtractionResult UHVCatalogSubsystem::InterpretFloorPlanReply(const FHttpResponsePtr& Response, bool bConnected, EHttpFailureReason FailureReason)
{
	if (!bConnected || !Response.IsValid())
	{
		// The failure reason is read only without a response; as soon as there is one, its body
		// and status decide.
		switch (FailureReason)
		{
		case EHttpFailureReason::ConnectionError:
			return ExtractionFailure(TEXT("Could not reach the server. Check your connection."), TEXT("network"));
		case EHttpFailureReason::Cancelled:
			return ExtractionFailure(TEXT("The request was cancelled."), TEXT("cancelled"));
		case EHttpFailureReason::TimedOut:
			return ExtractionFailure(TEXT("The AI took too long to respond. Please try again."), TEXT("client_timeout"));
		default:
			return ExtractionFailure(TEXT("The request failed before the server could respond."), TEXT("network"));
		}
	}
	TSharedPtr<FJsonObject> Reply;
	// An oversized reply is turned into an empty text and so ends in the "invalid_response"
	// branch, without being converted or parsed.
	const FString Text = Response->GetContent().Num() <= int64(MaxFloorPlanReplyBytes) ? Response->GetContentAsString() : FString();
	if (Text.IsEmpty() || !HVWeb::ParseJsonObject(Text, Reply))
	{
		return ExtractionFailure(TEXT("The server returned an unreadable response."), TEXT("invalid_response"));
	}
	bool bServiceSuccess = false;
	// All three conditions must hold: "success" true under status 500 still takes the failure path
	// below.
	if (Reply->TryGetBoolField(TEXT("success"), bServiceSuccess) && bServiceSuccess && Response->GetResponseCode() < 400)
	{
		FFloorPlanExtractionResult Result;
		Result.bSuccess = true;
		Result.ResponseJson = Text;
		return Result;
	}
	FFloorPlanExtractionResult Result;
	FString Error;
	FString Code;
	// A missing "error" or "code" leaves its text empty, so a failure may reach the callback
	// without a message. Both are cleaned and cut before they are passed on, since they come from
	// the service.
	Reply->TryGetStringField(TEXT("error"), Error);
	Reply->TryGetStringField(TEXT("code"), Code);
	Result.Message = CleanServiceText(Error, MaxServiceErrorChars);
	Result.ErrorCode = CleanServiceText(Code, MaxServiceErrorChars);
	return Result;
}

FString UHVCatalogSubsystem::MimeTypeForFile(const FString& FilePath)
{
	// Judged by the name alone, not by the bytes: "Plan.JPG" gives "jpg" and so "image/jpeg". A
	// name without an extension or with an unlisted one falls through to the general type.
	const FString Extension = FPaths::GetExtension(FilePath).ToLower();
	if (Extension == TEXT("png"))
	{
		return TEXT("image/png");
	}
	if (Extension == TEXT("jpg") || Extension == TEXT("jpeg"))
	{
		return TEXT("image/jpeg");
	}
	if (Extension == TEXT("webp"))
	{
		return TEXT("image/webp");
	}
	return TEXT("application/octet-stream");
}

void UHVCatalogSubsystem::AppendUtf8(TArray<uint8>& Body, const FString& Text)
{
	// The converter must outlive the Append, since Get points into its buffer.
	const FTCHARToUTF8 Utf8(Text);
	Body.Append(reinterpret_cast<const uint8*>(Utf8.Get()), Utf8.Length());
}

FString UHVCatalogSubsystem::MakeMultipartBoundary()
{
	// Gives 15 + 32 = 47 characters, within the 70 that multipart boundaries may have. The file
	// bytes are not searched for the boundary; the new GUID is what keeps the two from colliding.
	return FString(TEXT("----ZelBoundary")) + FGuid::NewGuid().ToString(EGuidFormats::Digits).ToUpper();
}

FString UHVCatalogSubsystem::SanitizeMultipartFileName(const FString& FileName)
{
	FString Result = FileName;
	for (TCHAR& Char : Result)
	{
		// Characters are replaced one for one, so the length stays the same. U+2028 and U+2029 are
		// line and paragraph separators; letters outside ASCII pass and are written as UTF-8.
		if (Char == TEXT('"') || Char == TEXT('\\') || Char < 0x20 || Char == 0x7F || (Char >= 0x80 && Char < 0xA0) || Char == 0x2028 || Char == 0x2029)
		{
			Char = TEXT('_');
		}
	}
	return Result;
}

void UHVCatalogSubsystem::AppendMultipartFilePart(TArray<uint8>& Body, const FString& Boundary, const FString& FieldName, const FString& FileName, const FString& ContentType, const TArray<uint8>& FileBytes)
{
	// The two hyphens are the multipart delimiter and come on top of the four that the boundary
	// itself begins with. A receiver finds the parts only if the same Boundary goes into the
	// content type.
	AppendUtf8(Body, FString::Printf(TEXT("--%s\r\n"), *Boundary));
	AppendUtf8(Body, FString::Printf(TEXT("Content-Disposition: form-data; name=\"%s\"; filename=\"%s\"\r\n"), *FieldName, *SanitizeMultipartFileName(FileName)));
	// The second CR LF makes the empty line that ends the part's headers; without it the file
	// bytes would be read as header text.
	AppendUtf8(Body, FString::Printf(TEXT("Content-Type: %s\r\n\r\n"), *ContentType));
	// The bytes go in raw; a trip through FString would damage binary data.
	Body.Append(FileBytes);
	// This CR LF belongs to the next delimiter, which has to start on a new line, and is not part
	// of the file.
	AppendUtf8(Body, TEXT("\r\n"));
}

void UHVCatalogSubsystem::AppendMultipartTextField(TArray<uint8>& Body, const FString& Boundary, const FString& FieldName, const FString& Value)
{
	AppendUtf8(Body, FString::Printf(TEXT("--%s\r\n"), *Boundary));
	AppendUtf8(Body, FString::Printf(TEXT("Content-Disposition: form-data; name=\"%s\"\r\n\r\n"), *FieldName));
	AppendUtf8(Body, Value + TEXT("\r\n"));
}

void UHVCatalogSubsystem::AppendMultipartClosing(TArray<uint8>& Body, const FString& Boundary)
{
	// The trailing hyphens mark the end of the whole body, so this comes once, after the last
	// part.
	AppendUtf8(Body, FString::Printf(TEXT("--%s--\r\n"), *Boundary));
}

FString UHVCatalogSubsystem::MultipartContentType(const FString& Boundary)
{
	// Takes the boundary without the two leading hyphens that stand in the body.
	return FString::Printf(TEXT("multipart/form-data; boundary=%s"), *Boundary);
}

void UHVCatalogSubsystem::EmplaceDefaultWallMaterial()
{
	// Only a successful load sets the member, so after a failed one the next call tries again.
	if (DefaultWallMaterial)
	{
		return;
	}
	UglTFRuntimeAsset* Asset = nullptr;
	if (!UModelDownloadLibrary::GetGLTFAssetForModelId(TEXT("617"), Asset) || !Asset)
	{
		return;
	}
	UMaterialInstanceDynamic* Material = Cast<UMaterialInstanceDynamic>(Asset->LoadMaterial(0, FglTFRuntimeMaterialsConfig(), false));
	if (!Material)
	{
		return;
	}
	// The material and its slot state are set together, after all the checks, so TextureData is
	// not filled for a material that did not load.
	DefaultWallMaterial = Material;
	TextureData.MaterialId = TEXT("617");
	ITextureAssignable::ReadMaterialDataFromInstance(Material, TextureData);
}

void UHVCatalogSubsystem::RequestModelGeneration(const TArray<FString>& ImagePaths, const FString& Quality, FOnModelGenerationProgress OnProgress, FOnModelGenerationComplete OnComplete)
{
	if (!IsSignedIn())
	{
		OnComplete.ExecuteIfBound(false, FString(), TEXT("You must be logged in to generate models."));
		return;
	}
	// The flag covers the upload, when there is no ticker yet; the handle covers the polling. The
	// refusal goes to the delegate just passed in, and the stored ones stay untouched.
	if (bGenerationInProgress || GenerationTickerHandle.IsValid())
	{
		OnComplete.ExecuteIfBound(false, FString(), TEXT("A generation is already in progress."));
		return;
	}
	// Every image is read before anything is stored or sent, so a refused start leaves no generation behind.
	const FString Boundary = MakeMultipartBoundary();
	TArray<uint8> Body;
	for (const FString& ImagePath : ImagePaths)
	{
		const FString FileName = FPaths::GetCleanFilename(ImagePath);
		TArray<uint8> FileBytes;
		if (ImagePath.IsEmpty() || !FFileHelper::LoadFileToArray(FileBytes, *ImagePath))
		{
			OnComplete.ExecuteIfBound(false, FString(), FString::Printf(TEXT("Failed to read: %s"), *FileName));
			return;
		}
		AppendMultipartFilePart(Body, Boundary, TEXT("images[]"), FileName, MimeTypeForFile(FileName), FileBytes);
	}
	AppendMultipartTextField(Body, Boundary, TEXT("quality"), Quality);
	AppendMultipartClosing(Body, Boundary);

	FHttpRequestPtr Request = CreateServiceRequest(TEXT("api/v1/image-to-3d/generate"), TEXT("POST"), MultipartContentType(Boundary), 0.0f);
	if (!Request.IsValid())
	{
		OnComplete.ExecuteIfBound(false, FString(), TEXT("Upload failed \u2014 network error."));
		return;
	}
	// The members change only once a request exists and before it is sent, because the reply
	// handler relies on the flag and the callbacks.
	GenerationProgress = MoveTemp(OnProgress);
	GenerationComplete = MoveTemp(OnComplete);
	bGenerationInProgress = true;
	GenerationPredictionId.Reset();
	GenerationPolledSeconds = 0.0;
	Request->SetHeader(TEXT("Accept"), JsonContentType);
	Request->SetContent(MoveTemp(Body));
	TWeakObjectPtr<UHVCatalogSubsystem> WeakThis(this);
	Request->OnProcessRequestComplete().BindLambda([WeakThis](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
												   {
			if (UHVCatalogSubsystem* Self = WeakThis.Get())
			{
				Self->HandleGenerationUploadReply(Response, bConnected);
			} });
	Request->ProcessRequest();
	// One path gives "Uploading image...", three give "Uploading 3 images...".
	GenerationProgress.ExecuteIfBound(ImagePaths.Num() == 1 ? FString(TEXT("Uploading image...")) : FString::Printf(TEXT("Uploading %d images..."), ImagePaths.Num()));
}

void UHVCatalogSubsystem::HandleGenerationUploadReply(const FHttpResponsePtr& Response, bool bConnected)
{
	// Ignores an upload reply that arrives after the generation was stopped, or while a ticker is
	// already polling.
	if (!bGenerationInProgress || GenerationTickerHandle.IsValid())
	{
		return;
	}
	if (!bConnected || !Response.IsValid())
	{
		FinishGeneration(false, FString(), TEXT("Upload failed \u2014 network error."));
		return;
	}
	TSharedPtr<FJsonObject> Reply;
	if (!HVWeb::ParseJsonObject(Response->GetContentAsString(), Reply))
	{
		FinishGeneration(false, FString(), TEXT("Upload failed \u2014 invalid server response."));
		return;
	}
	bool bServiceSuccess = false;
	// The same rule as for the extraction: "success" must be true and the status under 400.
	if (!Reply->TryGetBoolField(TEXT("success"), bServiceSuccess) || !bServiceSuccess || Response->GetResponseCode() >= 400)
	{
		FString Error;
		Reply->TryGetStringField(TEXT("error"), Error);
		FinishGeneration(false, FString(), FString::Printf(TEXT("Upload rejected: %s"), *CleanServiceText(Error, MaxServiceErrorChars)));
		return;
	}
	FString PredictionId;
	// Without an id there is nothing to poll, so an otherwise successful reply ends the generation
	// here.
	if (!Reply->TryGetStringField(TEXT("prediction_id"), PredictionId) || PredictionId.IsEmpty())
	{
		FinishGeneration(false, FString(), TEXT("Server did not return a prediction id."));
		return;
	}
	GenerationProgress.ExecuteIfBound(TEXT("Generating 3D model..."));
	StartGenerationPolling(PredictionId);
}

void UHVCatalogSubsystem::StartGenerationPolling(const FString& PredictionId)
{
	// Without this an earlier ticker would go on beside the new one, and its handle would be lost
	// when the member is overwritten.
	if (GenerationTickerHandle.IsValid())
	{
		FTSTicker::RemoveTicker(GenerationTickerHandle);
	}
	GenerationPredictionId = PredictionId;
	GenerationPolledSeconds = 0.0;
	bGenerationPollInFlight = false;
	bGenerationInProgress = true;
	TWeakObjectPtr<UHVCatalogSubsystem> WeakThis(this);
	// The first poll comes after one interval, not at once. The lambda keeps its own copy of the
	// id, and returning false takes the ticker off.
	GenerationTickerHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("HVGenerationStatus"), GenerationPollSeconds, [WeakThis, PredictionId](float DeltaSeconds)
																  {
			UHVCatalogSubsystem* Self = WeakThis.Get();
			if (!Self)
			{
				return false;
			}
			Self->GenerationPolledSeconds += DeltaSeconds;
			// The limit is 900 seconds, about 450 ticks of 2 seconds. It is tested before the
			// poll, so no request goes out once the time is up.
			if (Self->GenerationPolledSeconds >= GenerationTimeLimitSeconds)
			{
				Self->FinishGeneration(false, FString(), TEXT("Generation timed out."));
				return false;
			}
			Self->PollGenerationStatus(PredictionId);
			return true; });
}

void UHVCatalogSubsystem::PollGenerationStatus(const FString& PredictionId)
{
	// An unanswered poll is still the newest word on the status: polls do not pile up behind a slow service.
	if (!IsSignedIn() || bGenerationPollInFlight || PredictionId.IsEmpty())
	{
		return;
	}
	// The id comes from the service's reply and becomes part of the address, so it goes encoded.
	FHttpRequestPtr Request = CreateServiceRequest(FString::Printf(TEXT("api/v1/image-to-3d/status/%s"), *HVWeb::EncodePathSegment(PredictionId)), TEXT("GET"), FString(), 0.0f);
	// The in-flight flag is still false here, so the next tick simply tries again.
	if (!Request.IsValid())
	{
		return;
	}
	Request->SetHeader(TEXT("Accept"), JsonContentType);
	TWeakObjectPtr<UHVCatalogSubsystem> WeakThis(this);
	Request->OnProcessRequestComplete().BindLambda([WeakThis, PredictionId](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
												   {
			if (UHVCatalogSubsystem* Self = WeakThis.Get())
			{
				Self->HandleGenerationStatusReply(PredictionId, Response, bConnected);
			} });
	// Set before sending, because the reply handler clears it. Set afterwards, it could overwrite
	// the clearing of a request that completes at once and block all later polls.
	bGenerationPollInFlight = true;
	Request->ProcessRequest();
}

void UHVCatalogSubsystem::HandleGenerationStatusReply(const FString& PolledId, const FHttpResponsePtr& Response, bool bConnected)
{
	// A reply to a poll of an earlier generation is not this one's.
	if (PolledId != GenerationPredictionId)
	{
		return;
	}
	// Cleared only after the id test, so a late reply of an earlier generation does not open the
	// way for a second poll of this one.
	bGenerationPollInFlight = false;
	TSharedPtr<FJsonObject> Reply;
	// A lost or unreadable status reply is not final: the ticker asks again, and the time limit
	// bounds the retries.
	if (!bConnected || !Response.IsValid() || !HVWeb::ParseJsonObject(Response->GetContentAsString(), Reply))
	{
		return;
	}
	FString ReplyId;
	// Only a different id is turned away; a reply without one is accepted on the strength of the
	// polled id.
	if (Reply->TryGetStringField(TEXT("id"), ReplyId) && ReplyId != GenerationPredictionId)
	{
		return;
	}
	FString Status;
	// A missing status stays empty and matches neither branch below, so the polling goes on as it
	// does for an unfinished generation.
	Reply->TryGetStringField(TEXT("status"), Status);
	if (Status.Equals(TEXT("succeeded"), ESearchCase::IgnoreCase))
	{
		const TSharedPtr<FJsonObject>* Output = nullptr;
		// The model's address is required: without it a "succeeded" status is told as a failure,
		// so a successful outcome always carries an address.
		if (!Reply->TryGetObjectField(TEXT("output"), Output) || !Output || !Output->IsValid())
		{
			FinishGeneration(false, FString(), TEXT("Generation succeeded but no output returned."));
			return;
		}
		FString ModelFile;
		if (!(*Output)->TryGetStringField(TEXT("model_file"), ModelFile) || ModelFile.IsEmpty())
		{
			FinishGeneration(false, FString(), TEXT("Generation succeeded but GLB url missing."));
			return;
		}
		FinishGeneration(true, ModelFile, FString());
		return;
	}
	// Only these two end the generation as failed; for any other status this method returns and
	// leaves the ticker running.
	if (Status.Equals(TEXT("failed"), ESearchCase::IgnoreCase) || Status.Equals(TEXT("canceled"), ESearchCase::IgnoreCase))
	{
		FString Error;
		Reply->TryGetStringField(TEXT("error"), Error);
		FinishGeneration(false, FString(), FString::Printf(TEXT("Generation %s: %s"), *CleanServiceText(Status, MaxServiceErrorChars), *CleanServiceText(Error, MaxServiceErrorChars)));
	}
}

void UHVCatalogSubsystem::FinishGeneration(bool bSuccess, const FString& ModelUrl, const FString& Message)
{
	// Moved out first, because StopGenerationPolling unbinds the member. It runs last, when the
	// state is already clear, so the callback may start the next generation itself.
	FOnModelGenerationComplete Complete = MoveTemp(GenerationComplete);
	StopGenerationPolling();
	Complete.ExecuteIfBound(bSuccess, ModelUrl, Message);
}

void UHVCatalogSubsystem::StopGenerationPolling()
{
	if (GenerationTickerHandle.IsValid())
	{
		FTSTicker::RemoveTicker(GenerationTickerHandle);
	}
	// Removing the ticker does not empty the handle, and a valid handle counts as a running
	// generation in RequestModelGeneration and HandleGenerationUploadReply.
	GenerationTickerHandle.Reset();
	GenerationProgress.Unbind();
	GenerationComplete.Unbind();
	// A request already on its way is not cancelled. Its reply is turned away later by this
	// cleared flag in the upload handler or by the emptied id in the status handler.
	bGenerationInProgress = false;
	bGenerationPollInFlight = false;
	GenerationPredictionId.Reset();
	GenerationPolledSeconds = 0.0;
}
