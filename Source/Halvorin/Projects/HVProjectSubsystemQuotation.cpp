// The project subsystem's quotation drafts: the placed catalog models by room, the request and its reply.
#include "Actors/FloorGLTFActor.h"
#include "Actors/RoomDynamic.h"
#include "Components/MeshComponent.h"
#include "Components/SceneComponent.h"
#include "Core/HVGameInstance.h"
#include "Core/HVPlayerController.h"
#include "Core/TarvonelApiSettings.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "HAL/PlatformProcess.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Managers/NotificationTypes.h"
#include "Managers/RoomManager.h"
#include "Projects/HVProjectSubsystem.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/HVWebRequest.h"

// Turns the catalog models placed in the open level into a JSON quotation request, posts it and
// opens the page the reply names. CreateQuotation gives each described model to one room's list or
// to the outside list, with BuildQuotationItem describing a single model and its materials. The
// text then goes to RequestQuotationDraft, whose completion callback hands the reply to
// HandleQuotationDraftResponse. There the address must pass IsQuotationUrlAllowed before the
// desktop gets it. FinishQuotationRequest tells the drawing tools that the attempt has ended, on
// failures as well as on a reply.
const TCHAR* const UHVProjectSubsystem::QuotationOutsideName = TEXT("Outside");

namespace
{
/** Optional leading blanks and sign, then decimal digits up to the first other character; unset without digits. */
TOptional<int64> ParseCatalogNumber(const FString& Text)
{
	int32 At = 0;
	// The range from tab to carriage return also covers line feed, vertical tab and form feed.
	while (At < Text.Len() && (Text[At] == TEXT(' ') || (Text[At] >= TEXT('\t') && Text[At] <= TEXT('\r'))))
	{
		++At;
	}
	bool bNegative = false;
	if (At < Text.Len() && (Text[At] == TEXT('+') || Text[At] == TEXT('-')))
	{
		bNegative = Text[At] == TEXT('-');
		++At;
	}
	// Remembered so that text without digits can be told from a real zero: "0" gives 0, while
	// "LOCALMAT_3" stops at its first letter and gives unset.
	const int32 DigitsStart = At;
	int64 Value = 0;
	// Clamped, not wrapped: an absurdly long id must not turn into some other catalog item.
	constexpr int64 Limit = MAX_int32;
	for (; At < Text.Len() && Text[At] >= TEXT('0') && Text[At] <= TEXT('9'); ++At)
	{
		// Clamping at every digit keeps the next multiplication far inside int64. "9999999999"
		// ends at 2147483647, and further digits leave it there.
		Value = FMath::Min<int64>(Value * 10 + (Text[At] - TEXT('0')), Limit);
	}
	if (At == DigitsStart)
	{
		return TOptional<int64>();
	}
	return bNegative ? -Value : Value;
}

FVector2D PlanLocationOf(const AActor& Model)
{
	// Height is dropped because rooms are polygons in plan. An actor without a root component
	// counts as standing at the origin.
	const USceneComponent* Root = Model.GetRootComponent();
	const FVector Location = Root ? Root->GetComponentLocation() : FVector::ZeroVector;
	return FVector2D(Location.X, Location.Y);
}

/** Appends Items to the array entered under Name, entering it when the name is new. */
void EnterItems(TMap<FString, TArray<TSharedPtr<FJsonValue>>>& Members, const FString& Name, TArray<TSharedPtr<FJsonValue>>&& Items)
{
	// A room without items gets no member in the request, not an empty array.
	if (Items.Num() == 0)
	{
		return;
	}
	// Rooms of one name (and a room called like the outside list) share one member: replacing it would drop models.
	if (TArray<TSharedPtr<FJsonValue>>* Existing = Members.Find(Name))
	{
		Existing->Append(MoveTemp(Items));
		return;
	}
	Members.Add(Name, MoveTemp(Items));
}
} // namespace

int64 UHVProjectSubsystem::ParseQuotationId(const FString& Id)
{
	// Text without leading digits becomes 0 here, so callers that must tell "no number" from 0 use
	// ParseCatalogNumber directly.
	return ParseCatalogNumber(Id).Get(0);
}

bool UHVProjectSubsystem::IsQuotationUrlAllowed(const FString& Url)
{
	if (Url.IsEmpty() || !FPlatformProcess::CanLaunchURL(*Url))
	{
		return false;
	}
	if (Url.StartsWith(TEXT("https://"), ESearchCase::IgnoreCase))
	{
		return true;
	}
	// Plain http only for the pages of the local web service that the request itself went to.
	const FString Root = GetServiceRoot();
	// The slash added to the root keeps a longer host or port that merely begins with the same
	// text from matching: a root ending in port 80 does not admit port 8080. With an https root,
	// every plain http address is refused.
	return Root.StartsWith(TEXT("http://"), ESearchCase::IgnoreCase) && (Url.Equals(Root, ESearchCase::IgnoreCase) || Url.StartsWith(Root + TEXT("/"), ESearchCase::IgnoreCase));
}

void UHVProjectSubsystem::CreateQuotation()
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	// The request carries the project's id, so a design that has none yet ends here with a notice.
	if (CurrentLevelId == -1)
	{
		Notify(ENotificationType::Info, FText::FromStringTable(FName(UHVGameInstance::UIStringTableId), TEXT("ST_PROJECT_SHOULD_BE_SAVED")).ToString(), ResultToastSeconds);
		FinishQuotationRequest();
		return;
	}

	TArray<AFloorGLTFActor*> Unassigned;
	for (TActorIterator<AFloorGLTFActor> It(World); It; ++It)
	{
		Unassigned.Add(*It);
	}
	TArray<ARoomDynamic*> Rooms;
	for (TActorIterator<ARoomDynamic> It(World); It; ++It)
	{
		Rooms.Add(*It);
	}

	TMap<FString, TArray<TSharedPtr<FJsonValue>>> Members;
	for (ARoomDynamic* Room : Rooms)
	{
		// Fewer than three corners enclose no area; models there remain for a later room or the
		// outside list.
		if (!Room || Room->RoomData.Vertices.Num() < 3)
		{
			continue;
		}
		TArray<TSharedPtr<FJsonValue>> Items;
		// A model in two overlapping rooms counts only for the first of them.
		for (int32 Index = 0; Index < Unassigned.Num();)
		{
			AFloorGLTFActor* Model = Unassigned[Index];
			// Only the root's position decides, so a model reaching across a wall belongs to the
			// room that holds that point.
			if (URoomManager::IsPointInPolygon(PlanLocationOf(*Model), Room->RoomData.Vertices))
			{
				// A model that yields no item stays in the list, yields none again in the outside
				// pass, and so appears nowhere in the request.
				if (const TSharedPtr<FJsonObject> Item = BuildQuotationItem(Model))
				{
					Items.Add(MakeShared<FJsonValueObject>(Item));
					// Removal moves the next model into this index, so the index must not advance:
					// after removing entry 2, the former entry 3 is tested as entry 2.
					Unassigned.RemoveAt(Index);
					continue;
				}
			}
			++Index;
		}
		EnterItems(Members, Room->RoomData.RoomName, MoveTemp(Items));
	}

	TArray<TSharedPtr<FJsonValue>> Outside;
	for (AFloorGLTFActor* Model : Unassigned)
	{
		if (const TSharedPtr<FJsonObject> Item = BuildQuotationItem(Model))
		{
			Outside.Add(MakeShared<FJsonValueObject>(Item));
		}
	}
	EnterItems(Members, QuotationOutsideName, MoveTemp(Outside));

	TSharedRef<FJsonObject> Body = MakeShared<FJsonObject>();
	for (TPair<FString, TArray<TSharedPtr<FJsonValue>>>& Member : Members)
	{
		Body->SetArrayField(Member.Key, Member.Value);
	}
	Body->SetNumberField(TEXT("project_id"), CurrentLevelId);
	RequestQuotationDraft(HVWeb::WriteJsonObject(Body));
}

TSharedPtr<FJsonObject> UHVProjectSubsystem::BuildQuotationItem(AFloorGLTFActor* Model) const
{
	// Models from the local library have no catalog number, so the callers get null and leave them
	// out.
	if (!Model || Model->ModelId.StartsWith(TEXT("LOCAL_"), ESearchCase::IgnoreCase))
	{
		return nullptr;
	}
	TSharedRef<FJsonObject> Item = MakeShared<FJsonObject>();
	Item->SetNumberField(TEXT("id"), double(ParseQuotationId(Model->ModelId)));
	TSharedRef<FJsonObject> Meshes = MakeShared<FJsonObject>();
	for (const TPair<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& Entry : Model->GetMeshToMaterialIndexTextureMap())
	{
		const UMeshComponent* Component = Entry.Key.Get();
		if (!Component)
		{
			continue;
		}
		TArray<TSharedPtr<FJsonValue>> Slots;
		// An entry's position in the array is its slot number, so a slot without a material still
		// needs its null. Three slots with only "42" on slot 1 give null, 42, null.
		for (int32 Slot = 0; Slot < Component->GetNumMaterials(); ++Slot)
		{
			const FMaterialTextureData* Data = Entry.Value.MaterialIndexToData.Find(Slot);
			// A local-library material ("LOCALMAT_") is no catalog number: it is sent as no material, never as item 0.
			const TOptional<int64> MaterialId = Data ? ParseCatalogNumber(Data->MaterialId) : TOptional<int64>();
			if (MaterialId.IsSet())
			{
				Slots.Add(MakeShared<FJsonValueNumber>(double(MaterialId.GetValue())));
			}
			else
			{
				Slots.Add(MakeShared<FJsonValueNull>());
			}
		}
		Meshes->SetArrayField(Component->GetName(), Slots);
	}
	Item->SetObjectField(TEXT("meshes"), Meshes);
	return Item;
}

void UHVProjectSubsystem::RequestQuotationDraft(const FString& JsonText)
{
	const FHttpRequestPtr Request = Auth ? Auth->CreateRequest(HVWeb::MakeServiceUrl(TEXT("api/v1/quotation/draft")), TEXT("POST"), QuotationTimeoutSeconds, TEXT("application/json"), true) : nullptr;
	if (!Request.IsValid())
	{
		FinishQuotationRequest();
		Notify(ENotificationType::Error, TEXT("QuotationDraft Request Failed: Valid Access Token not found."), ErrorToastSeconds);
		return;
	}
	Request->SetContentAsString(JsonText);
	// The weak binding skips the callback once this subsystem is destroyed, so the captured
	// pointer is not used after that.
	Request->OnProcessRequestComplete().BindWeakLambda(this, [this](FHttpRequestPtr InRequest, FHttpResponsePtr Response, bool bConnectedSuccessfully)
													   { HandleQuotationDraftResponse(InRequest, Response, bConnectedSuccessfully); });
	Request->ProcessRequest();
}

void UHVProjectSubsystem::HandleQuotationDraftResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully)
{
	if (!HVWeb::IsSuccess(Response, bConnectedSuccessfully))
	{
		FinishQuotationRequest();
		Notify(ENotificationType::Error, FString::Printf(TEXT("QuotationDraft Request Failed: HTTP %d"), HVWeb::GetStatusCode(Response)), ErrorToastSeconds);
		return;
	}
	TSharedPtr<FJsonObject> Reply;
	const TSharedPtr<FJsonValue> OpenUrl = HVWeb::ParseJsonObject(Response->GetContentAsString(), Reply) ? Reply->TryGetField(TEXT("open_url")) : nullptr;
	FString Url;
	// Called before the address is examined, so that each of the exits below leaves the drawing
	// tools informed.
	FinishQuotationRequest();
	// The type is checked as well because TryGetString also converts numbers and booleans to text.
	if (!OpenUrl.IsValid() || OpenUrl->Type != EJson::String || !OpenUrl->TryGetString(Url))
	{
		Notify(ENotificationType::Error, TEXT("Quotation Draft JSON response could not be parsed."), ErrorToastSeconds);
		return;
	}
	// An empty address ends the request quietly, without a toast.
	if (Url.IsEmpty())
	{
		return;
	}
	// The reply decides what the desktop opens: only a web page, never a file, a program or another scheme.
	if (!IsQuotationUrlAllowed(Url))
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("The quotation draft's address was refused: it is not an https page"));
		Notify(ENotificationType::Error, TEXT("Quotation Draft JSON response could not be parsed."), ErrorToastSeconds);
		return;
	}
	FString Error;
	if (!FPlatformProcess::LaunchURL(*Url, nullptr, &Error))
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("The quotation draft could not be opened: %s"), *Error);
	}
}

void UHVProjectSubsystem::FinishQuotationRequest()
{
	UWorld* World = GetWorld();
	// Without a world, a player controller of this class or its drawing tools there is nobody to
	// tell, and the call does nothing.
	AHVPlayerController* Controller = World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
	if (Controller && Controller->DrawingTools)
	{
		Controller->DrawingTools->QuotationRequestFinished();
	}
}
