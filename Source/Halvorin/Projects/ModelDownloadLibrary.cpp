#include "Projects/ModelDownloadLibrary.h"

#include "Misc/Paths.h"
#include "glTFRuntimeAsset.h"
#include "glTFRuntimeFunctionLibrary.h"

namespace
{
/** Ids come from saved projects and the web service: one that could leave the store names no item. */
bool IsPlainItemId(const FString& Id)
{
	return !Id.IsEmpty() && Id != TEXT(".") && Id != TEXT("..") && !Id.Contains(TEXT("/")) && !Id.Contains(TEXT("\\")) && !Id.Contains(TEXT(":"));
}
} // namespace

FString UModelDownloadLibrary::GetItemFolder(const FString& Id)
{
	if (!IsPlainItemId(Id))
	{
		return FString();
	}
	const FString Saved = FPaths::ProjectSavedDir();
	// Local materials first: their prefix also begins with the local models' one.
	if (Id.StartsWith(TEXT("LOCALMAT_"), ESearchCase::IgnoreCase))
	{
		return FPaths::Combine(Saved, TEXT("Local"), TEXT("Materials"), Id);
	}
	if (Id.StartsWith(TEXT("LOCAL_"), ESearchCase::IgnoreCase))
	{
		return FPaths::Combine(Saved, TEXT("Local"), TEXT("Models"), Id);
	}
	return FPaths::Combine(Saved, TEXT("Models"), Id);
}

bool UModelDownloadLibrary::GetGLTFAssetForModelId(const FString& ModelID, UglTFRuntimeAsset*& OutAsset)
{
	OutAsset = nullptr;
	const FString Folder = GetItemFolder(ModelID);
	if (Folder.IsEmpty())
	{
		return false;
	}
	const FString FilePath = FPaths::Combine(Folder, TEXT("model.glb"));
	if (!FPaths::FileExists(FilePath))
	{
		return false;
	}
	FglTFRuntimeConfig Config;
	Config.TransformBaseType = EglTFRuntimeTransformBaseType::YForward;
	Config.BaseTransform = FTransform(FRotator(0.0, 90.0, 0.0));
	OutAsset = UglTFRuntimeFunctionLibrary::glTFLoadAssetFromFilename(FilePath, false, Config);
	return OutAsset != nullptr;
}
