#pragma once

#include "CoreMinimal.h"
#include "AssetStoreTestTypes.h"
#include "DevServiceProcess.h"
#include "EngineTestHarness.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Templates/Function.h"
#include "Templates/UniquePtr.h"

#include "GameThreadPump.h"

#include <gtest/gtest.h>

namespace AssetStoreTest
{
TArray<uint8> BytesOf(const FString& Ascii);
/** A PNG of the size filled with one colour. */
TArray<uint8> MakePng(int32 Width, int32 Height, FColor Colour);
/** A glTF binary holding one scene without nodes: the smallest file the loader takes. */
TArray<uint8> MakeEmptyGlb();

/** Every file and folder below Root, one "relative path|size" line each (folders with size -1), sorted. */
FString Snapshot(const FString& Root);

FString SavedDir();
/** A path below the saved-data folder. */
FString InSaved(const FString& Relative);
bool WriteBytes(const FString& Path, const TArray<uint8>& Bytes);
TArray<uint8> ReadBytes(const FString& Path);
} // namespace AssetStoreTest

/**
 * One engine per test with a fresh saved folder, and the local web service (one per suite) serving files the
 * test puts up at /__test/files/<name>.
 */
class FAssetStoreTest : public ::testing::Test
{
protected:
	static inline FDevServiceProcess* Service = nullptr;

	static void SetUpTestSuite();
	static void TearDownTestSuite();

	void SetUp() override;
	void TearDown() override;

	/** The engine's options; the browser option tests need the project's content. */
	virtual FEngineTestOptions MakeOptions() const { return FEngineTestOptions(); }

	struct FAdminReply
	{
		bool bConnected = false;
		int32 Status = 0;
		FString Body;
	};
	FAdminReply Admin(const FString& Verb, const FString& Path, const FString& Body = FString());

	/** Serves Body at FileUrl(Name) with Status; a chunked reply carries no Content-Length. */
	void PutFile(const FString& Name, const TArray<uint8>& Body, int32 Status = 200, bool bChunked = false);
	FString FileUrl(const FString& Name) const;
	/** How many requests for the file the service received since the test began. */
	int32 RequestsFor(const FString& Name);

	FModelDownloadCompleted CompletedDelegate() const;
	FModelDownloadProgress ProgressDelegate() const;
	FTextureDownloadCompleted TextureDelegate() const;

	TUniquePtr<FEngineTestHarness> Harness;
	UAssetStoreTestListener* Listener = nullptr;
};
