// The project subsystem's web project lists and their mirroring into the local project folders.
#include "Projects/HVProjectSubsystem.h"

#include "HAL/FileManager.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Managers/NotificationSubsystem.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/HVWebRequest.h"

namespace
{
/** The integer value of a project folder's name: the part before the decimal point, saturated to int64. */
int64 FolderNameValue(const FString& Name)
{
	// The walk stops at the first character that is no digit, so "12.5" gives 12, "-3" gives -3
	// and ".5" gives 0.
	int64 Value = 0;
	bool bNegative = false;
	for (int32 Index = 0; Index < Name.Len(); ++Index)
	{
		const TCHAR Ch = Name[Index];
		if (Index == 0 && (Ch == TEXT('-') || Ch == TEXT('+')))
		{
			bNegative = Ch == TEXT('-');
			continue;
		}
		if (Ch < TEXT('0') || Ch > TEXT('9'))
		{
			break;
		}
		// Above (MAX_int64 - 9) / 10 another digit could overflow, so the value jumps to MAX_int64
		// and stays there for all further digits.
		Value = Value > (MAX_int64 - 9) / 10 ? MAX_int64 : Value * 10 + (Ch - TEXT('0'));
	}
	return bNegative ? -Value : Value;
}

/** Whether the folder's "metadata.json" no longer matches Entry, so its files are out of date. */
bool IsMetadataStale(const FString& Path, const FServerProjectData& Entry)
{
	// The size is tested before the load, so an oversized file is not read into memory.
	if (IFileManager::Get().FileSize(*Path) > UHVProjectSubsystem::MaxMetadataFileBytes)
	{
		// Not metadata the program wrote: rewritten like any other damaged file.
		return true;
	}
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Path))
	{
		// Unreadable now is no proof of change; the next mirroring looks again.
		return false;
	}
	TSharedPtr<FJsonObject> Object;
	if (!HVWeb::ParseJsonObject(Text, Object))
	{
		return true;
	}
	const TSharedPtr<FJsonValue> Stamp = Object->TryGetField(TEXT("updatedAt"));
	// Metadata without a stamp cannot be compared, so it counts as current and the project's files
	// stay. A stamp that is no string counts as stale.
	if (!Stamp.IsValid())
	{
		return false;
	}
	FString Local;
	if (Stamp->Type != EJson::String || !Stamp->TryGetString(Local))
	{
		return true;
	}
	// The stamps are compared as text, not as times: any difference makes the folder stale, even
	// if the local stamp is the later one.
	return !Local.Equals(Entry.updatedAt, ESearchCase::IgnoreCase);
}
} // namespace

// --- Requests ---

void UHVProjectSubsystem::SyncProjectList()
{
	RequestProjectList();
}

void UHVProjectSubsystem::SyncExploreList()
{
	RequestExploreList();
}

void UHVProjectSubsystem::RequestProjectList()
{
	SendProjectListRequest(false);
}

void UHVProjectSubsystem::RequestExploreList()
{
	SendProjectListRequest(true);
}

// bPurchased picks the address, the toast and the completion handler. The handler passes the same
// value on to HandleListResponse, so a reply is mirrored into the root it was requested for.
void UHVProjectSubsystem::SendProjectListRequest(bool bPurchased)
{
	const FHttpRequestPtr Request = Auth ? Auth->CreateRequest(HVWeb::MakeServiceUrl(bPurchased ? TEXT("api/v1/explore") : TEXT("api/v1/projects")), TEXT("GET"), ListRequestTimeoutSeconds, TEXT("application/json"), true) : nullptr;
	if (!Request.IsValid())
	{
		Notify(ENotificationType::Error, bPurchased ? TEXT("Explore list request failed: Valid Access Token not found.") : TEXT("Project list request failed: Valid Access Token not found."), ErrorToastSeconds);
		return;
	}
	if (bPurchased)
	{
		Request->OnProcessRequestComplete().BindUObject(this, &UHVProjectSubsystem::HandleExploreListResponse);
	}
	else
	{
		Request->OnProcessRequestComplete().BindUObject(this, &UHVProjectSubsystem::HandleProjectListResponse);
	}
	Request->ProcessRequest();
}

void UHVProjectSubsystem::HandleProjectListResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully)
{
	HandleListResponse(Response, bConnectedSuccessfully, false);
}

void UHVProjectSubsystem::HandleExploreListResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully)
{
	HandleListResponse(Response, bConnectedSuccessfully, true);
}

// Folders are touched only after both the status and the body have passed. Going on with an empty
// list after a failure would make MirrorProjectList delete every folder named by a number.
void UHVProjectSubsystem::HandleListResponse(FHttpResponsePtr Response, bool bConnectedSuccessfully, bool bPurchased)
{
	if (!HVWeb::IsSuccess(Response, bConnectedSuccessfully))
	{
		Notify(ENotificationType::Error, FString::Printf(bPurchased ? TEXT("ExploreList Request Failed: HTTP %d") : TEXT("ProjectList Request Failed: HTTP %d"), HVWeb::GetStatusCode(Response)), ErrorToastSeconds);
		return;
	}
	TArray<FServerProjectData> List;
	if (!ReadProjectList(Response->GetContentAsString(), List))
	{
		Notify(ENotificationType::Error, bPurchased ? TEXT("Explore List response could not be parsed.") : TEXT("Project List response could not be parsed."), ErrorToastSeconds);
		return;
	}
	if (bPurchased)
	{
		SyncPurchasedProjectFolders(List);
	}
	else
	{
		SyncLocalProjectFolders(List);
	}
}

// False means the body is no JSON array; an empty array is a valid list. Elements that are no
// object, or that ReadServerProjectData refuses, are left out.
bool UHVProjectSubsystem::ReadProjectList(const FString& Body, TArray<FServerProjectData>& OutList)
{
	OutList.Reset();
	TArray<TSharedPtr<FJsonValue>> Values;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Body), Values))
	{
		return false;
	}
	for (const TSharedPtr<FJsonValue>& Value : Values)
	{
		if (!Value.IsValid() || Value->Type != EJson::Object)
		{
			continue;
		}
		FServerProjectData Entry;
		if (ReadServerProjectData(Value->AsObject(), Entry))
		{
			OutList.Add(Entry);
		}
	}
	return true;
}

// --- Mirroring ---

bool UHVProjectSubsystem::IsProjectFolderName(const FString& Name)
{
	// A name needs at least one digit and may have one point: "12", "-3", "+4.5" and ".5" pass,
	// while "", "-", "1.2.3" and "12a" fail. MirrorProjectList may delete a folder whose name
	// passes, so loosening this test widens what can be removed.
	int32 Digits = 0;
	int32 Points = 0;
	for (int32 Index = 0; Index < Name.Len(); ++Index)
	{
		const TCHAR Ch = Name[Index];
		if (Index == 0 && (Ch == TEXT('-') || Ch == TEXT('+')))
		{
			continue;
		}
		if (Ch == TEXT('.'))
		{
			if (++Points > 1)
			{
				return false;
			}
		}
		else if (Ch >= TEXT('0') && Ch <= TEXT('9'))
		{
			++Digits;
		}
		else
		{
			return false;
		}
	}
	return Digits > 0;
}

void UHVProjectSubsystem::SyncLocalProjectFolders(const TArray<FServerProjectData>& List)
{
	MirrorProjectList(List, false);
}

void UHVProjectSubsystem::SyncPurchasedProjectFolders(const TArray<FServerProjectData>& List)
{
	MirrorProjectList(List, true);
}

// The first pass removes folders whose id is no longer listed, the second creates or refreshes one
// for each entry. Without a user root nothing is done and OnProjectSyncCompleted is not sent.
void UHVProjectSubsystem::MirrorProjectList(const TArray<FServerProjectData>& List, bool bPurchased)
{
	const FString UserRoot = GetUserSavedProjects();
	if (UserRoot.IsEmpty())
	{
		return;
	}
	const FString Root = bPurchased ? FPaths::Combine(UserRoot, PurchasedFolderName) : UserRoot;
	IFileManager& Files = IFileManager::Get();
	if (!Files.DirectoryExists(*Root))
	{
		Files.MakeDirectory(*Root, true);
	}

	// Ids are matched as numbers rather than as names, so "7", "+7" and "007" all stand for id 7.
	TSet<int64> Listed;
	for (const FServerProjectData& Entry : List)
	{
		Listed.Add(Entry.id);
	}
	TArray<FString> Folders;
	Files.FindFiles(Folders, *FPaths::Combine(Root, TEXT("*")), false, true);
	for (const FString& Name : Folders)
	{
		// "dirty", "Purchased" and anything else not named by a number is never a project.
		if (IsProjectFolderName(Name) && !Listed.Contains(FolderNameValue(Name)))
		{
			Files.DeleteDirectory(*FPaths::Combine(Root, Name), false, true);
		}
	}

	for (const FServerProjectData& Entry : List)
	{
		// GetProjectSaveFolder makes a folder that does not exist yet, so a newly listed project
		// starts with metadata alone.
		const FString Folder = GetProjectSaveFolder(Entry.id, bPurchased);
		if (Folder.IsEmpty())
		{
			continue;
		}
		const FString MetadataPath = FPaths::Combine(Folder, MetadataFileName);
		if (Files.FileExists(*MetadataPath))
		{
			if (!IsMetadataStale(MetadataPath, Entry))
			{
				continue;
			}
			// Changed on the service: the files are fetched again when the project is shown or opened.
			Files.Delete(*FPaths::Combine(Folder, SaveFileName));
			Files.Delete(*FPaths::Combine(Folder, ThumbnailFileName));
		}
		// The metadata is written after the deletions. If the run stops in between, the old stamp
		// is still there and the next mirroring finds the folder stale again.
		WriteProjectMetadata(Folder, Entry);
	}
	OnProjectSyncCompleted.Broadcast();
}
