/*
 * Keeps downloaded and imported store items below the project's saved-data folder and moves them
 * between the network, the disk and textures. Ids, slugs and project names are checked first and
 * then turned into paths that must lie strictly below their category folder; an empty path means
 * the input was refused. Downloads go through StartDownload, which caps the body and hands it, or
 * null, to a callback; bodies to be kept are written to a temporary file and renamed.
 * SyncModelFiles joins these parts: it compares the stored record with a fresh one, clears the
 * item folder when UpdatedAt differs, and starts a download when model.glb is missing. No state is
 * kept here between calls, so what is on disk decides what is fetched again.
 */
#include "Projects/ModelDownloadLibrary.h"

#include "Async/GameThreadQueue.h"
#include "Engine/Texture2D.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformProcess.h"
#include "HttpModule.h"
#include "IImageWrapper.h"
#include "IImageWrapperModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "JsonObjectConverter.h"
#include "Math/Float16.h"
#include "Misc/FileHelper.h"
#include "Misc/Guid.h"
#include "Misc/Paths.h"
#include "Projects/AssetStoreCollectors.h"
#include "Utils/HVUtils.h"
#include "glTFRuntimeAsset.h"
#include "glTFRuntimeFunctionLibrary.h"

#include <cmath>

DEFINE_LOG_CATEGORY(LogHalvorinAssetStore);

namespace
{
const TCHAR* const LocalMaterialPrefix = TEXT("LOCALMAT_");
const TCHAR* const LocalModelPrefix = TEXT("LOCAL_");
const TCHAR* const HDRProgressId = TEXT("HDR_Download");
// Upper limit, in characters, for item ids and slugs; project names have their own limit in
// GetProjectBaseDir.
constexpr int32 MaxNameLength = 64;

bool IsNameCharacter(TCHAR Ch)
{
	return (Ch >= TEXT('a') && Ch <= TEXT('z')) || (Ch >= TEXT('A') && Ch <= TEXT('Z')) || (Ch >= TEXT('0') && Ch <= TEXT('9')) || Ch == TEXT('-') || Ch == TEXT('_');
}

// Allows a fixed set of characters rather than banning some. Dots, slashes and colons are not in
// the set, so an accepted name is one folder name and can never be "..".
bool IsPlainName(const FString& Text)
{
	if (Text.IsEmpty() || Text.Len() > MaxNameLength)
	{
		return false;
	}
	for (const TCHAR Ch : Text)
	{
		if (!IsNameCharacter(Ch))
		{
			return false;
		}
	}
	return true;
}

// Absolute and without a trailing slash. The path builders and the containment checks both start
// from this spelling, so their prefixes agree.
FString SavedRoot()
{
	FString Root = FPaths::ConvertRelativePathToFull(FPaths::ProjectSavedDir());
	FPaths::NormalizeDirectoryName(Root);
	return Root;
}

/**
 * The absolute spelling the system resolves: single separators, "." and ".." applied. Empty when a ".." climbs
 * above the root, since such a spelling cannot be judged by its prefix.
 */
FString Canonical(const FString& Path)
{
	// A relative path is taken from the executable's folder, not from the process's current
	// directory, which may change while running.
	FString Full = FPaths::IsRelative(Path) ? FPaths::Combine(FPlatformProcess::BaseDir(), Path) : Path;
	if (!FPaths::CollapseRelativeDirectories(Full))
	{
		return FString();
	}
	FPaths::RemoveDuplicateSlashes(Full);
	FPaths::NormalizeDirectoryName(Full);
	return Full;
}

/** The one test every built path passes before use: below Folder, and not Folder itself. */
bool IsStrictlyInside(const FString& Path, const FString& Folder)
{
	if (Path.IsEmpty() || Folder.IsEmpty())
	{
		return false;
	}
	// Both sides get the same treatment, because a plain prefix comparison is only meaningful
	// between two collapsed, absolute spellings.
	const FString FullPath = Canonical(Path);
	FString FullFolder = Canonical(Folder);
	if (FullPath.IsEmpty() || FullFolder.IsEmpty())
	{
		return false;
	}
	if (!FullFolder.EndsWith(TEXT("/")))
	{
		// The closing slash makes the prefix end at a folder boundary. Without it,
		// "/Saved/HDRsOld/a" would pass as being inside "/Saved/HDRs".
		FullFolder += TEXT("/");
	}
	// Canonical strips a trailing slash from the path, so the folder itself is shorter than
	// FullFolder and fails. Case must match too: a path that spells the folder in another case is
	// refused.
	return FullPath.Len() > FullFolder.Len() && FullPath.StartsWith(FullFolder, ESearchCase::CaseSensitive);
}

/** The category folder of a valid id: local materials first, as their prefix also begins with the local models' one. */
FString CategoryFolderOf(const FString& Id)
{
	if (Id.StartsWith(LocalMaterialPrefix, ESearchCase::IgnoreCase))
	{
		return FPaths::Combine(SavedRoot(), TEXT("Local"), TEXT("Materials"));
	}
	if (Id.StartsWith(LocalModelPrefix, ESearchCase::IgnoreCase))
	{
		return FPaths::Combine(SavedRoot(), TEXT("Local"), TEXT("Models"));
	}
	return FPaths::Combine(SavedRoot(), TEXT("Models"));
}

// Callers that only read, test or delete pass false for bCreateFolder, so asking about an unknown
// item leaves no empty folder behind. The public path getters pass true, because their result may
// be written to next. An invalid id gives an empty path either way.
FString FileInItemFolder(const FString& Id, const TCHAR* FileName, bool bCreateFolder)
{
	const FString Folder = bCreateFolder ? UModelDownloadLibrary::GetModelBaseDir(Id) : UModelDownloadLibrary::GetItemFolder(Id);
	return Folder.IsEmpty() ? FString() : FPaths::Combine(Folder, FileName);
}

/** The brand's folder (or a sub-folder of it), created; empty for an invalid slug. */
FString BrandFolder(const FString& Slug, const TCHAR* SubFolder = nullptr)
{
	if (!UModelDownloadLibrary::IsValidSlug(Slug))
	{
		return FString();
	}
	const FString Brands = FPaths::Combine(SavedRoot(), TEXT("Brands"));
	const FString Folder = SubFolder ? FPaths::Combine(Brands, Slug, SubFolder) : FPaths::Combine(Brands, Slug);
	if (!IsStrictlyInside(Folder, Brands))
	{
		return FString();
	}
	IFileManager::Get().MakeDirectory(*Folder, true);
	return Folder;
}

// Existence is tested on the canonical spelling, the same one the containment check judged, so
// both answers concern one file.
bool FileExistsInsideSaved(const FString& Path)
{
	return IsStrictlyInside(Path, SavedRoot()) && IFileManager::Get().FileExists(*Canonical(Path));
}

/** The body goes to a temporary file beside the target first, so a failed write never leaves a partial target. */
bool WriteFileAtomically(TConstArrayView<uint8> Bytes, const FString& Target)
{
	IFileManager& FileManager = IFileManager::Get();
	const FString Folder = FPaths::GetPath(Target);
	FileManager.MakeDirectory(*Folder, true);
	// For a target "model.png" the name is ".model.png.<guid>.part". The fresh GUID keeps two
	// writes of one target from sharing a temporary file, and staying in the target's folder lets
	// the move be a rename on the same volume.
	const FString Temp = FPaths::Combine(Folder, FString::Printf(TEXT(".%s.%s.part"), *FPaths::GetCleanFilename(Target), *FGuid::NewGuid().ToString()));
	// The move runs only after a complete save and replaces an existing target, so the old file
	// stays in place until the new one is whole.
	if (FFileHelper::SaveArrayToFile(Bytes, *Temp) && FileManager.Move(*Target, *Temp, true))
	{
		return true;
	}
	// The temporary file may not exist if the save itself failed, so the deletion does not require
	// it and stays quiet.
	FileManager.Delete(*Temp, false, true, true);
	UE_LOG(LogHalvorinAssetStore, Warning, TEXT("Could not write %s"), *Target);
	return false;
}

/** The file's bytes when it exists and is no larger than MaxBytes. */
bool ReadCappedFile(const FString& Path, int64 MaxBytes, TArray<uint8>& OutBytes)
{
	// FileSize gives -1 for a missing file, which the Size < 0 test catches. The cap is applied
	// before loading, so an oversized file is never read into memory.
	const int64 Size = IFileManager::Get().FileSize(*Path);
	if (Size < 0 || Size > MaxBytes)
	{
		return false;
	}
	return FFileHelper::LoadFileToArray(OutBytes, *Path);
}

// Reports through the queue instead of calling the delegate on the spot. The lambda holds its own
// copy of the delegate, so the caller's need not outlive the call.
void ReportLater(const FModelDownloadCompleted& Completed, bool bSuccess)
{
	FGameThreadQueue::Get().Enqueue([Completed, bSuccess]()
									{ Completed.ExecuteIfBound(bSuccess); });
}

using FOnProgress = TFunction<void(uint64 Received, uint64 Total)>;
/** Called with the response when the download succeeded (connected, 2xx, a body), else with null. */
using FOnBody = TFunction<void(FHttpResponsePtr Response)>;

/** A plain GET of an address handed out by the service: no headers, no time-out of its own, a body cap. */
void StartDownload(const FString& Url, uint64 MaxBytes, FOnProgress OnProgress, FOnBody OnBody)
{
	const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("GET"));
	Request->SetURL(Url);
	Request->SetMaxResponseBodySize(MaxBytes);
	// An unset progress function leaves the handler unbound; the image downloads make use of this.
	if (OnProgress)
	{
		Request->OnRequestProgress64().BindLambda([OnProgress = MoveTemp(OnProgress)](FHttpRequestPtr InRequest, uint64, uint64 Received)
												  { OnProgress(Received, InRequest.IsValid() ? InRequest->GetResponseContentLengthSoFar() : 0); });
	}
	// OnBody also runs when the request fails, with null, so callers report success and failure
	// from one place.
	Request->OnProcessRequestComplete().BindLambda([OnBody = MoveTemp(OnBody)](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnectedSuccessfully)
												   {
			// The body's own size decides, not an announced length: a chunked reply announces none.
			const bool bSuccess = bConnectedSuccessfully && Response.IsValid() && EHttpResponseCodes::IsOk(Response->GetResponseCode()) && !Response->GetContent().IsEmpty();
			OnBody(bSuccess ? Response : FHttpResponsePtr()); });
	Request->ProcessRequest();
}

// Does not check Target itself: callers must pass a path that has already been through the
// containment test. Completed gets true only when the body arrived and was also stored.
void DownloadToFile(const FString& Url, const FString& Target, const FString& ProgressId, const FModelDownloadCompleted& Completed, const FModelDownloadProgress& Progress)
{
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(Target), true);
	FOnProgress OnProgress;
	if (Progress.IsBound())
	{
		OnProgress = [Progress, ProgressId](uint64 Received, uint64 Total)
		{
			// The delegate is given 32-bit counts, so only the low 32 bits are kept: a count of
			// 4294967306 would arrive as 10.
			Progress.ExecuteIfBound(ProgressId, uint32(Received & 0xFFFFFFFFull), uint32(Total & 0xFFFFFFFFull));
		};
	}
	StartDownload(Url, UModelDownloadLibrary::GetMaxModelBytes(), MoveTemp(OnProgress), [Target, Completed](FHttpResponsePtr Response)
				  {
			const bool bStored = Response.IsValid() && WriteFileAtomically(Response->GetContent(), Target);
			Completed.ExecuteIfBound(bStored); });
}

// Expects Width * Height * 4 half floats in RGBA order, row by row. A 2 x 2 image thus needs 16
// values, or 32 bytes.
UTexture2D* MakeFloatTexture(int32 Width, int32 Height, const TArray<FFloat16>& Texels)
{
	const TConstArrayView<uint8> Bytes(reinterpret_cast<const uint8*>(Texels.GetData()), Texels.Num() * int32(sizeof(FFloat16)));
	UTexture2D* Texture = UTexture2D::CreateTransient(Width, Height, PF_FloatRGBA, NAME_None, Bytes);
	if (!Texture)
	{
		return nullptr;
	}
	// The values are linear light, so no sRGB conversion may be applied. These settings come
	// before UpdateResource because that call builds the render resource from them.
	Texture->SRGB = false;
	Texture->CompressionSettings = TC_HDR;
	Texture->Filter = TF_Trilinear;
	Texture->UpdateResource();
	return Texture;
}
} // namespace

// --- Validation ---

bool UModelDownloadLibrary::IsValidItemId(const FString& Id)
{
	if (!IsPlainName(Id))
	{
		return false;
	}
	// A prefix with nothing after it is refused: "LOCAL_" has length 6, which is not above 6,
	// while "LOCAL_a" passes. The prefix is matched without regard to case, as in
	// CategoryFolderOf.
	for (const TCHAR* Prefix : {LocalMaterialPrefix, LocalModelPrefix})
	{
		if (Id.StartsWith(Prefix, ESearchCase::IgnoreCase))
		{
			return Id.Len() > FCString::Strlen(Prefix);
		}
	}
	return true;
}

bool UModelDownloadLibrary::IsValidSlug(const FString& Slug)
{
	// IsPlainName must come first: it refuses an empty string, which makes reading Slug[0] valid.
	return IsPlainName(Slug) && Slug[0] != TEXT('-') && Slug[0] != TEXT('_');
}

bool UModelDownloadLibrary::IsValidHDRExtension(const FString& Extension)
{
	// The extension is expected without its dot: "HDR" passes and ".hdr" does not.
	return Extension.Equals(TEXT("hdr"), ESearchCase::IgnoreCase) || Extension.Equals(TEXT("exr"), ESearchCase::IgnoreCase);
}

// --- Paths ---

FString UModelDownloadLibrary::GetItemFolder(const FString& ItemId)
{
	// Only computes the path and creates nothing; GetModelBaseDir is the variant that also makes
	// the folder.
	if (!IsValidItemId(ItemId))
	{
		return FString();
	}
	const FString Category = CategoryFolderOf(ItemId);
	const FString Folder = FPaths::Combine(Category, ItemId);
	return IsStrictlyInside(Folder, Category) ? Folder : FString();
}

FString UModelDownloadLibrary::GetModelBaseDir(const FString& ModelId)
{
	const FString Folder = GetItemFolder(ModelId);
	if (!Folder.IsEmpty())
	{
		// A folder that cannot be made is still named; the reads and writes in it then fail.
		IFileManager::Get().MakeDirectory(*Folder, true);
	}
	return Folder;
}

FString UModelDownloadLibrary::GetModelFilePath(const FString& ModelId)
{
	// Asking for this path creates the item's folder as a side effect. Use DoesModelExist for a
	// mere test.
	return FileInItemFolder(ModelId, TEXT("model.glb"), true);
}

FString UModelDownloadLibrary::GetModelThumbnailPath(const FString& ModelId)
{
	return FileInItemFolder(ModelId, TEXT("model.png"), true);
}

FString UModelDownloadLibrary::GetMetadataFilePath(const FString& ModelId)
{
	return FileInItemFolder(ModelId, TEXT("metadata.json"), true);
}

FString UModelDownloadLibrary::GetHDRBaseDir(const FString& Slug)
{
	if (!IsValidSlug(Slug))
	{
		return FString();
	}
	const FString HDRs = FPaths::Combine(SavedRoot(), TEXT("HDRs"));
	const FString Folder = FPaths::Combine(HDRs, Slug);
	if (!IsStrictlyInside(Folder, HDRs))
	{
		return FString();
	}
	IFileManager::Get().MakeDirectory(*Folder, true);
	return Folder;
}

FString UModelDownloadLibrary::GetHDRFilePath(const FString& Slug, const FString& Extension)
{
	if (!IsValidHDRExtension(Extension))
	{
		return FString();
	}
	const FString Folder = GetHDRBaseDir(Slug);
	// Lower case matters here because DoesHDRExist looks for ".hdr" and ".exr". Slug "sky" with
	// extension "EXR" gives HDRs/sky/sky.exr.
	return Folder.IsEmpty() ? FString() : FPaths::Combine(Folder, Slug + TEXT(".") + Extension.ToLower());
}

FString UModelDownloadLibrary::GetBrandMetaFilePath(const FString& Slug)
{
	const FString Folder = BrandFolder(Slug);
	return Folder.IsEmpty() ? FString() : FPaths::Combine(Folder, TEXT("meta.txt"));
}

FString UModelDownloadLibrary::GetBrandThumbnailPath(const FString& Slug)
{
	const FString Folder = BrandFolder(Slug);
	return Folder.IsEmpty() ? FString() : FPaths::Combine(Folder, TEXT("thumbnail.png"));
}

FString UModelDownloadLibrary::GetCollectionMetaFilePath(const FString& Slug, int32 Index)
{
	// A negative index takes the empty branch before BrandFolder is called, so it creates no
	// folder.
	const FString Folder = Index >= 0 ? BrandFolder(Slug, TEXT("collections")) : FString();
	// Index 0 gives collections/0_meta.txt, next to the thumbnail 0.png.
	return Folder.IsEmpty() ? FString() : FPaths::Combine(Folder, FString::Printf(TEXT("%d_meta.txt"), Index));
}

FString UModelDownloadLibrary::GetCollectionThumbnailPath(const FString& Slug, int32 Index)
{
	const FString Folder = Index >= 0 ? BrandFolder(Slug, TEXT("collections")) : FString();
	return Folder.IsEmpty() ? FString() : FPaths::Combine(Folder, FString::Printf(TEXT("%d.png"), Index));
}

FString UModelDownloadLibrary::GetProjectBaseDir(const FString& UserId, const FString& ProjectName)
{
	// Project names are typed by users and come from the service: only a single, plain folder name is taken.
	const auto IsFolderName = [](const FString& Name)
	{
		// Looser than a slug: inner spaces, dots and letters beyond ASCII are allowed. Names with
		// outer white space are refused rather than trimmed, so two different inputs never end up
		// in one folder that way.
		if (Name.IsEmpty() || Name.Len() > 128 || Name == TEXT(".") || Name == TEXT("..") || Name.TrimStartAndEnd() != Name)
		{
			return false;
		}
		for (const TCHAR Ch : Name)
		{
			// A slash or backslash would split the name into several folders, and a colon has a
			// special meaning in Windows paths. Control characters are refused as well.
			if (Ch < 0x20 || Ch == 0x7F || Ch == TEXT('/') || Ch == TEXT('\\') || Ch == TEXT(':'))
			{
				return false;
			}
		}
		return true;
	};
	if (!IsValidSlug(UserId) || !IsFolderName(ProjectName))
	{
		return FString();
	}
	const FString Projects = FPaths::Combine(SavedRoot(), TEXT("Projects"));
	const FString Folder = FPaths::Combine(Projects, UserId, ProjectName);
	if (!IsStrictlyInside(Folder, Projects))
	{
		return FString();
	}
	IFileManager::Get().MakeDirectory(*Folder, true);
	return Folder;
}

// --- Files ---

bool UModelDownloadLibrary::DoesFileExist(const FString& FilePath)
{
	return !FilePath.IsEmpty() && IFileManager::Get().FileExists(*FilePath);
}

bool UModelDownloadLibrary::DoesModelExist(const FString& ModelId)
{
	return DoesFileExist(FileInItemFolder(ModelId, TEXT("model.glb"), false));
}

bool UModelDownloadLibrary::DoesHDRExist(const FString& Slug)
{
	if (!IsValidSlug(Slug))
	{
		return false;
	}
	// Built by hand instead of through GetHDRBaseDir, which would create the folder merely by
	// being asked.
	const FString Folder = FPaths::Combine(SavedRoot(), TEXT("HDRs"), Slug);
	return DoesFileExist(FPaths::Combine(Folder, Slug + TEXT(".hdr"))) || DoesFileExist(FPaths::Combine(Folder, Slug + TEXT(".exr")));
}

void UModelDownloadLibrary::DeleteFile(const FString& FilePath)
{
	// A path outside the saved-data folder and a missing file are both ignored without a message,
	// so callers cannot tell them from a deletion.
	if (!FileExistsInsideSaved(FilePath))
	{
		return;
	}
	// The spelling that was judged is the one deleted.
	IFileManager::Get().Delete(*Canonical(FilePath), false, false, true);
}

void UModelDownloadLibrary::DeleteModelFile(const FString& ModelId)
{
	const FString Path = FileInItemFolder(ModelId, TEXT("model.glb"), false);
	if (!Path.IsEmpty())
	{
		DeleteFile(Path);
	}
}

bool UModelDownloadLibrary::DeleteModelFiles(const FString& ModelId)
{
	// GetItemFolder returns either a folder strictly below its category or nothing. The recursive
	// deletion below relies on this, as it could otherwise take a whole category with it.
	const FString Folder = GetItemFolder(ModelId);
	if (Folder.IsEmpty())
	{
		UE_LOG(LogHalvorinAssetStore, Warning, TEXT("Not deleting the item folder of an invalid id"));
		return false;
	}
	IFileManager& FileManager = IFileManager::Get();
	if (!FileManager.DirectoryExists(*Folder))
	{
		// A missing folder counts as success, since the item has no files left either way.
		return true;
	}
	return FileManager.DeleteDirectory(*Folder, false, true);
}

// --- Records ---

bool UModelDownloadLibrary::LoadModelData(const FString& ModelId, FModelItemData& OutData)
{
	const FString Path = FileInItemFolder(ModelId, TEXT("metadata.json"), false);
	if (Path.IsEmpty())
	{
		return false;
	}
	TArray<uint8> Bytes;
	if (!ReadCappedFile(Path, GetMaxMetadataBytes(), Bytes))
	{
		return false;
	}
	FString Text;
	// Detects the encoding from the bytes, which fits SaveModelData: its AutoDetect option may
	// write plain or wide text depending on the characters.
	FFileHelper::BufferToString(Text, Bytes.GetData(), Bytes.Num());
	// A member of the wrong type fails the record; into a fresh record, so the caller's stays whole.
	FModelItemData Record;
	if (!FJsonObjectConverter::JsonObjectStringToUStruct(Text, &Record))
	{
		return false;
	}
	OutData = MoveTemp(Record);
	return true;
}

bool UModelDownloadLibrary::SaveModelData(const FModelItemData& DataToSave)
{
	if (!IsValidItemId(DataToSave.Id))
	{
		return false;
	}
	FModelItemData Copy = DataToSave;
	// The version is stamped on the copy, whatever the caller's record says. SyncModelFiles later
	// treats a stored value below 1 as a record to be rewritten.
	Copy.MetadataVersion = 1;
	FString Text;
	if (!FJsonObjectConverter::UStructToJsonObjectString(Copy, Text))
	{
		return false;
	}
	// This getter also creates the folder, so saving works straight after DeleteModelFiles has
	// removed it.
	const FString Path = GetMetadataFilePath(Copy.Id);
	return !Path.IsEmpty() && FFileHelper::SaveStringToFile(Text, *Path, FFileHelper::EEncodingOptions::AutoDetect);
}

bool UModelDownloadLibrary::SyncModelFiles(const FModelItemData& FreshData, FModelDownloadCompleted ModelDownloadCompleted, FModelDownloadProgress ModelDownloadProgress)
{
	// Returns true only when a download was started. On false, for an invalid id or a model
	// already on disk, neither delegate is called, so the caller must not wait for them.
	const FString& Id = FreshData.Id;
	if (!IsValidItemId(Id))
	{
		UE_LOG(LogHalvorinAssetStore, Warning, TEXT("Item record with an invalid id skipped"));
		return false;
	}
	FModelItemData Stored;
	// A missing or unreadable record is handled like an outdated one. Any difference in UpdatedAt
	// counts, not only a later value.
	if (!LoadModelData(Id, Stored) || Stored.UpdatedAt != FreshData.UpdatedAt)
	{
		// The old thumbnail and model go with the folder; the download below and the next tile fetch them again.
		DeleteModelFiles(Id);
		SaveModelData(FreshData);
	}
	else if (Stored.MetadataVersion < 1)
	{
		// UpdatedAt is the same and only the record's version is old, so the metadata is rewritten
		// while the model and thumbnail are kept.
		SaveModelData(FreshData);
	}
	// Checked after the refresh above, so a model removed there is fetched again, and one that is
	// missing beside a current record is fetched too.
	if (DoesModelExist(Id))
	{
		return false;
	}
	DownloadGLBToLocal(Id, FreshData.GltfLink, ModelDownloadCompleted, ModelDownloadProgress);
	return true;
}

bool UModelDownloadLibrary::ImportLocalItemToDisk(const FString& SourceFilePath, const FModelItemData& ItemData, bool bIsMaterial)
{
	// The id's prefix alone picks the folder; bIsMaterial is the caller's to record.
	if (!IsValidItemId(ItemData.Id) || SourceFilePath.IsEmpty() || !IFileManager::Get().FileExists(*SourceFilePath))
	{
		return false;
	}
	const FString Target = GetModelFilePath(ItemData.Id);
	if (Target.IsEmpty())
	{
		return false;
	}
	// Same scheme as WriteFileAtomically, but as a file copy, so a large source need not be held
	// in memory.
	const FString Temp = FPaths::Combine(FPaths::GetPath(Target), FString::Printf(TEXT(".model.glb.%s.part"), *FGuid::NewGuid().ToString()));
	IFileManager& FileManager = IFileManager::Get();
	// The move is tried only after a full copy. If either step fails, the temporary file is
	// removed and a model already at the target stays as it was.
	if (FileManager.Copy(*Temp, *SourceFilePath, true) != COPY_OK || !FileManager.Move(*Target, *Temp, true))
	{
		FileManager.Delete(*Temp, false, true, true);
		return false;
	}
	// The record is written last, so a failed copy never leaves new metadata for a model that did
	// not arrive.
	return SaveModelData(ItemData);
}

TArray<FModelItemData> UModelDownloadLibrary::GetAllLocalModels()
{
	const FString Folder = FPaths::Combine(SavedRoot(), TEXT("Local"), TEXT("Models"));
	FLocalItemCollector Collector;
	// The folder may not exist before the first import; the result is then an empty array.
	// IterateDirectory visits only the direct children, which here are the item folders.
	if (IFileManager::Get().DirectoryExists(*Folder))
	{
		IFileManager::Get().IterateDirectory(*Folder, Collector);
	}
	return MoveTemp(Collector.Items);
}

TArray<FModelItemData> UModelDownloadLibrary::GetAllLocalMaterials()
{
	const FString Folder = FPaths::Combine(SavedRoot(), TEXT("Local"), TEXT("Materials"));
	FLocalItemCollector Collector;
	if (IFileManager::Get().DirectoryExists(*Folder))
	{
		IFileManager::Get().IterateDirectory(*Folder, Collector);
	}
	return MoveTemp(Collector.Items);
}

bool UModelDownloadLibrary::GetGLTFAssetForModelId(const FString& ModelID, UglTFRuntimeAsset*& OutAsset)
{
	// Cleared first, so a caller that ignores the return value does not go on with an older asset.
	OutAsset = nullptr;
	const FString FilePath = FileInItemFolder(ModelID, TEXT("model.glb"), false);
	if (!DoesFileExist(FilePath))
	{
		return false;
	}
	FglTFRuntimeConfig Config;
	Config.TransformBaseType = EglTFRuntimeTransformBaseType::YForward;
	// FRotator takes pitch, yaw and roll, so this is a quarter turn about the vertical axis.
	Config.BaseTransform = FTransform(FRotator(0.0, 90.0, 0.0));
	// The false says that the path is not relative to the content folder; FilePath is already
	// absolute.
	OutAsset = UglTFRuntimeFunctionLibrary::glTFLoadAssetFromFilename(FilePath, false, Config);
	return OutAsset != nullptr;
}

// --- Downloads and images ---

void UModelDownloadLibrary::DownloadGLBToLocal(const FString& ModelId, const FString& Url, FModelDownloadCompleted Completed, FModelDownloadProgress Progress)
{
	// The target is derived from the id alone, so the address has no influence on where the file
	// goes. The id is also what the progress delegate receives.
	const FString Target = GetModelFilePath(ModelId);
	if (Target.IsEmpty())
	{
		ReportLater(Completed, false);
		return;
	}
	DownloadToFile(Url, Target, ModelId, Completed, Progress);
}

void UModelDownloadLibrary::DownloadFileToPath(const FString& Url, const FString& SavePath, FModelDownloadCompleted Completed, FModelDownloadProgress Progress)
{
	// Content may pass any path; only the store's own folder is written.
	if (!IsStrictlyInside(SavePath, SavedRoot()))
	{
		UE_LOG(LogHalvorinAssetStore, Warning, TEXT("Download not started: %s is outside the saved-data folder"), *SavePath);
		ReportLater(Completed, false);
		return;
	}
	// The canonical path is passed on, so the file written is the one that was checked. Progress
	// from this method carries the same fixed id for every file, so that id does not tell parallel
	// downloads apart.
	DownloadToFile(Url, Canonical(SavePath), HDRProgressId, Completed, Progress);
}

void UModelDownloadLibrary::DownloadImage(const FString& Url, FOnImageLoaded OnDone)
{
	StartDownload(Url, GetMaxImageBytes(), FOnProgress(), [OnDone = MoveTemp(OnDone)](FHttpResponsePtr Response)
				  {
			// A failed download and a body that does not decode both reach the callback as a null
			// texture.
			UTexture2D* Texture = Response.IsValid() ? HVUtils::CreateTextureFromBytes(Response->GetContent()) : nullptr;
			if (OnDone)
			{
				OnDone(Texture);
			} });
}

void UModelDownloadLibrary::DownloadImageToFile(const FString& Url, const FString& SavePath, FOnImageLoaded OnDone)
{
	// Unlike DownloadFileToPath, a path outside the folder is no failure here: the image is still
	// fetched and delivered, just not stored.
	if (!IsStrictlyInside(SavePath, SavedRoot()))
	{
		DownloadImage(Url, MoveTemp(OnDone));
		return;
	}
	StartDownload(Url, GetMaxImageBytes(), FOnProgress(), [Target = Canonical(SavePath), OnDone = MoveTemp(OnDone)](FHttpResponsePtr Response)
				  {
			UTexture2D* Texture = Response.IsValid() ? HVUtils::CreateTextureFromBytes(Response->GetContent()) : nullptr;
			// Only an image is kept: an error page or junk would otherwise be shown from disk for ever.
			if (Texture)
			{
				// The write result is not passed on: the caller gets its texture even when storing
				// failed, and the file is then simply absent.
				WriteFileAtomically(Response->GetContent(), Target);
			}
			if (OnDone)
			{
				OnDone(Texture);
			} });
}

UTexture2D* UModelDownloadLibrary::LoadImageFile(const FString& FilePath)
{
	TArray<uint8> Bytes;
	// Uses the same cap as the image downloads, so a file stored by them is not refused for its
	// size here.
	if (FilePath.IsEmpty() || !ReadCappedFile(FilePath, int64(GetMaxImageBytes()), Bytes))
	{
		return nullptr;
	}
	return HVUtils::CreateTextureFromBytes(Bytes);
}

void UModelDownloadLibrary::DownloadTextureFromUrl(const FString& InThumbnailUrl, FTextureDownloadCompleted Completed)
{
	DownloadImage(InThumbnailUrl, [Completed](UTexture2D* Texture)
				  { Completed.ExecuteIfBound(Texture); });
}

void UModelDownloadLibrary::LoadOrDownloadTexture(const FString& InModelId, const FString& InThumbnailUrl, FTextureDownloadCompleted Completed)
{
	const FString Path = GetModelThumbnailPath(InModelId);
	if (Path.IsEmpty())
	{
		FGameThreadQueue::Get().Enqueue([Completed]()
										{ Completed.ExecuteIfBound(nullptr); });
		return;
	}
	// With a stored thumbnail the callback runs before this method returns, while a download
	// reports later. Callers must therefore have their state ready before the call.
	if (IFileManager::Get().FileExists(*Path))
	{
		// A stored thumbnail that does not decode stays; the item folder's next refresh replaces it.
		Completed.ExecuteIfBound(LoadImageFile(Path));
		return;
	}
	StartDownload(InThumbnailUrl, GetMaxImageBytes(), FOnProgress(), [Path, Completed](FHttpResponsePtr Response)
				  {
			UTexture2D* Texture = Response.IsValid() ? HVUtils::CreateTextureFromBytes(Response->GetContent()) : nullptr;
			// Kept whatever its image format, but only when it is an image: a stored thumbnail is never fetched again.
			if (Texture)
			{
				WriteFileAtomically(Response->GetContent(), Path);
			}
			Completed.ExecuteIfBound(Texture); });
}

UTexture2D* UModelDownloadLibrary::GetModelThumbnail(const FString& InModelId)
{
	// Reads the disk only: null means there is no usable stored thumbnail, and no download is
	// started.
	return LoadImageFile(FileInItemFolder(InModelId, TEXT("model.png"), false));
}

UTexture2D* UModelDownloadLibrary::LoadHDRTexture(const FString& FilePath)
{
	TArray<uint8> Bytes;
	if (FilePath.IsEmpty() || !ReadCappedFile(FilePath, int64(GetMaxModelBytes()), Bytes) || Bytes.IsEmpty())
	{
		return nullptr;
	}
	IImageWrapperModule& Images = IImageWrapperModule::Get();
	// The format comes from the bytes, not from the file's extension, so a wrongly named file
	// still loads if it holds one of the two formats.
	const EImageFormat Format = Images.DetectImageFormat(Bytes.GetData(), Bytes.Num());
	if (Format != EImageFormat::EXR && Format != EImageFormat::HDR)
	{
		return nullptr;
	}
	const TSharedPtr<IImageWrapper> Wrapper = Images.CreateImageWrapper(Format);
	if (!Wrapper.IsValid() || !Wrapper->SetCompressed(Bytes.GetData(), Bytes.Num()))
	{
		return nullptr;
	}
	const int32 Width = Wrapper->GetWidth();
	const int32 Height = Wrapper->GetHeight();
	if (Width <= 0 || Height <= 0)
	{
		return nullptr;
	}
	// Widened before multiplying: 65536 x 32768 pixels is 2147483648, one more than an int32 can
	// hold.
	const int64 PixelCount = int64(Width) * Height;
	TArray<FFloat16> Texels;

	if (Format == EImageFormat::EXR)
	{
		TArray<uint8> Raw;
		// Four half floats make 8 bytes a pixel, so 1024 x 512 needs exactly 4194304 bytes. The
		// match bounds the copy below, and as Raw.Num() fits an int32, so does the smaller element
		// count.
		if (!Wrapper->GetRaw(ERGBFormat::RGBAF, 16, Raw) || int64(Raw.Num()) != PixelCount * 4 * int64(sizeof(FFloat16)))
		{
			return nullptr;
		}
		Texels.SetNumUninitialized(int32(PixelCount * 4));
		FMemory::Memcpy(Texels.GetData(), Raw.GetData(), Raw.Num());
		return MakeFloatTexture(Width, Height, Texels);
	}

	TArray<uint8> Rgbe;
	// One byte per channel gives 4 bytes a pixel. The exact size match keeps the loop's reads in
	// range and its int32 casts from overflowing.
	if (!Wrapper->GetRaw(ERGBFormat::BGRE, 8, Rgbe) || int64(Rgbe.Num()) != PixelCount * 4)
	{
		return nullptr;
	}
	Texels.SetNumUninitialized(int32(PixelCount * 4));
	for (int64 Pixel = 0; Pixel < PixelCount; ++Pixel)
	{
		const uint8* In = &Rgbe[int32(Pixel * 4)];
		FFloat16* Out = &Texels[int32(Pixel * 4)];
		const uint8 Exponent = In[3];
		// Radiance's shared exponent: each mantissa byte times 2^(e - 128) / 256; e = 0 is black.
		const float Scale = Exponent == 0 ? 0.0f : std::ldexp(1.0f, int32(Exponent) - 128 - 8);
		// The source order is blue, green, red, exponent, so red comes from index 2 and blue from
		// index 0. With bytes 0, 64, 128 and exponent 129 the scale is 2^-7, giving red 1.0, green
		// 0.5 and blue 0.
		Out[0] = FFloat16(float(In[2]) * Scale);
		Out[1] = FFloat16(float(In[1]) * Scale);
		Out[2] = FFloat16(float(In[0]) * Scale);
		// The fourth source byte was the exponent, not an alpha value, so the texture is made
		// fully opaque.
		Out[3] = FFloat16(1.0f);
	}
	return MakeFloatTexture(Width, Height, Texels);
}
