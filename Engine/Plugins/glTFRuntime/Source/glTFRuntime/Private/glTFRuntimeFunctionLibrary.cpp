/*
 * Loads glTF assets from a file or from memory, either at once on the calling thread or with
 * reading and parsing moved to a pool thread. The synchronous functions create the asset first and
 * let it load itself, returning null when that fails. The asynchronous one parses into a plain
 * document off the game thread, then goes back to the game thread to create the asset and run the
 * callback.
 */
#include "glTFRuntimeFunctionLibrary.h"

#include "glTFRuntimeAsset.h"
#include "Async/Async.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <tiny_gltf.h>

DEFINE_LOG_CATEGORY_STATIC(LogglTFRuntimeLoad, Log, All);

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

void UglTFRuntimeFunctionLibrary::glTFLoadAssetFromFilenameAsync(const FString& Filename, bool bPathRelativeToContent, const FglTFRuntimeConfig& LoaderConfig, TFunction<void(UglTFRuntimeAsset*)> OnLoaded)
{
	const FString Path = bPathRelativeToContent ? FPaths::Combine(FPaths::ProjectContentDir(), Filename) : Filename;
	const FString BaseDirectory = FPaths::GetPath(FPaths::ConvertRelativePathToFull(Path));
	// Whether the name was empty is captured separately, because an empty name joined to the
	// content directory still gives a non-empty path.
	Async(EAsyncExecution::ThreadPool, [Path, BaseDirectory, LoaderConfig, OnLoaded = MoveTemp(OnLoaded), bEmpty = Filename.IsEmpty()]() mutable
		  {
			TArray<uint8> Bytes;
			FString Error;
			TArray<FString> Ignored;
			TSharedPtr<tinygltf::Model> Document;
			if (!bEmpty && FFileHelper::LoadFileToArray(Bytes, *Path))
			{
				Document = UglTFRuntimeAsset::ParseDocument(Bytes, LoaderConfig, BaseDirectory, Error, Ignored);
			}
			AsyncTask(ENamedThreads::GameThread, [Document, Error, Ignored, LoaderConfig, OnLoaded = MoveTemp(OnLoaded)]() mutable
				{
					UglTFRuntimeAsset* Asset = nullptr;
					// A file that could not be read leaves both Document and Error empty, so
					// nothing is logged and the callback gets null.
					if (Document)
					{
						Asset = NewObject<UglTFRuntimeAsset>();
						Asset->InitFromDocument(Document, LoaderConfig, Ignored);
					}
					else if (!Error.IsEmpty())
					{
						UE_LOG(LogglTFRuntimeLoad, Warning, TEXT("glTF document refused: %s"), *Error);
					}
					if (OnLoaded)
					{
						OnLoaded(Asset);
					}
				}); });
}
