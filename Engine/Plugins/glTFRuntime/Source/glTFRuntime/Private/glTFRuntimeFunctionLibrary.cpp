#include "glTFRuntimeFunctionLibrary.h"

#include "glTFRuntimeAsset.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

UglTFRuntimeAsset* UglTFRuntimeFunctionLibrary::glTFLoadAssetFromFilename(const FString& Filename, bool bPathRelativeToContent, const FglTFRuntimeConfig& LoaderConfig)
{
	const FString Path = bPathRelativeToContent ? FPaths::Combine(FPaths::ProjectContentDir(), Filename) : Filename;
	TArray<uint8> Bytes;
	if (Filename.IsEmpty() || !FFileHelper::LoadFileToArray(Bytes, *Path))
	{
		return nullptr;
	}
	UglTFRuntimeAsset* Asset = NewObject<UglTFRuntimeAsset>();
	// A text glTF may read its buffers and images from its own folder and below.
	return Asset->LoadFromData(Bytes, LoaderConfig, FPaths::GetPath(FPaths::ConvertRelativePathToFull(Path))) ? Asset : nullptr;
}

UglTFRuntimeAsset* UglTFRuntimeFunctionLibrary::glTFLoadAssetFromData(const TArray<uint8>& Data, const FglTFRuntimeConfig& LoaderConfig)
{
	UglTFRuntimeAsset* Asset = NewObject<UglTFRuntimeAsset>();
	return Asset->LoadFromData(Data, LoaderConfig) ? Asset : nullptr;
}
