/*
 * Runs the surroundings of the asset store tests: byte and file helpers, a fresh engine and
 * listener for each test, and an HTTP client for the local service's admin routes. A test puts
 * files up with PutFile, hands FileUrl and the listener's delegates to the code under test, pumps
 * the game thread until the reports arrive, and may then ask RequestsFor what was really fetched.
 * The service is shared by the whole suite, so SetUp empties its files and its request log.
 */
#include "AssetStoreTestFixture.h"

#include "Async/GameThreadQueue.h"
#include "Dom/JsonObject.h"
#include "HAL/FileManager.h"
#include "HttpModule.h"
#include "IImageWrapperModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/Base64.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/JsonSerializer.h"

#include <chrono>
#include <thread>

namespace AssetStoreTest
{
TArray<uint8> BytesOf(const FString& Ascii)
{
	TArray<uint8> Bytes;
	for (const TCHAR Ch : Ascii)
	{
		// Each character is cut to one byte, so the text must be plain ASCII for the bytes to
		// match it.
		Bytes.Add(uint8(Ch));
	}
	return Bytes;
}

TArray<uint8> MakePng(int32 Width, int32 Height, FColor Colour)
{
	TArray<uint8> Raw;
	for (int32 Index = 0; Index < Width * Height; ++Index)
	{
		// The channels are added by name because FColor's memory order differs from the RGBA order
		// announced to the compressor.
		Raw.Append({Colour.R, Colour.G, Colour.B, Colour.A});
	}
	TArray<uint8> Png;
	IImageWrapperModule::Get().CompressImage(Png, EImageFormat::PNG, Raw.GetData(), Raw.Num(), Width, Height, ERGBFormat::RGBA, 8);
	return Png;
}

TArray<uint8> MakeEmptyGlb()
{
	FString Json = TEXT("{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[]}]}");
	// A glTF chunk must end on a 4-byte boundary, and a JSON chunk is padded with spaces. The 61
	// characters here become 64, so the total written below is 12 + 8 + 64 = 84.
	while (Json.Len() % 4 != 0)
	{
		Json += TEXT(" ");
	}
	const auto AddUint32 = [](TArray<uint8>& Bytes, uint32 Value)
	{
		// Low byte first, as the format demands: 0x46546C67 becomes 67 6C 54 46, which reads
		// "glTF".
		for (int32 Shift = 0; Shift < 32; Shift += 8)
		{
			Bytes.Add(uint8((Value >> Shift) & 0xFF));
		}
	};
	TArray<uint8> Glb;
	AddUint32(Glb, 0x46546C67); // "glTF"
	AddUint32(Glb, 2);
	AddUint32(Glb, uint32(12 + 8 + Json.Len()));
	AddUint32(Glb, uint32(Json.Len()));
	AddUint32(Glb, 0x4E4F534A); // "JSON"
	Glb.Append(BytesOf(Json));
	return Glb;
}

FString Snapshot(const FString& Root)
{
	TArray<FString> Entries;
	FString Prefix = Root;
	// Without a trailing slash on the prefix, each remaining path starts with "/".
	FPaths::NormalizeDirectoryName(Prefix);
	IFileManager::Get().IterateDirectoryRecursively(*Root, [&Entries, &Prefix](const TCHAR* Path, bool bIsDirectory)
													{
		FString Relative = Path;
		Relative.RightChopInline(Prefix.Len());
		Entries.Add(FString::Printf(TEXT("%s|%lld"), *Relative, bIsDirectory ? -1ll : (long long)IFileManager::Get().FileSize(Path)));
		return true; });
	// Directory iteration promises no order, so two snapshots of the same tree could differ
	// without this sort.
	Entries.Sort([](const FString& A, const FString& B)
				 { return A.Compare(B, ESearchCase::CaseSensitive) < 0; });
	return FString::Join(Entries, TEXT("\n"));
}

FString SavedDir()
{
	// Absolute and without a trailing slash, so tests can append "/..." and compare whole paths as
	// text.
	FString Saved = FPaths::ConvertRelativePathToFull(FPaths::ProjectSavedDir());
	FPaths::NormalizeDirectoryName(Saved);
	return Saved;
}

FString InSaved(const FString& Relative)
{
	return FPaths::Combine(SavedDir(), Relative);
}

bool WriteBytes(const FString& Path, const TArray<uint8>& Bytes)
{
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), true);
	return FFileHelper::SaveArrayToFile(Bytes, *Path);
}

TArray<uint8> ReadBytes(const FString& Path)
{
	TArray<uint8> Bytes;
	FFileHelper::LoadFileToArray(Bytes, *Path);
	return Bytes;
}
} // namespace AssetStoreTest

void FAssetStoreTest::SetUpTestSuite()
{
	Service = new FDevServiceProcess();
}

void FAssetStoreTest::TearDownTestSuite()
{
	delete Service;
	Service = nullptr;
}

void FAssetStoreTest::SetUp()
{
	ASSERT_TRUE(Service && Service->IsRunning()) << "the local web service did not start";
	Harness = MakeUnique<FEngineTestHarness>(MakeOptions());
	ASSERT_TRUE(Harness->IsReady());
	// The harness must be up before an object is made. The fixture is no UObject, so its plain
	// pointer does not hold the listener against garbage collection; the root set does.
	Listener = NewObject<UAssetStoreTestListener>();
	Listener->AddToRoot();
	Admin(TEXT("DELETE"), TEXT("/__admin/files"));
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
}

void FAssetStoreTest::TearDown()
{
	// Late completions of this test must not reach the next one.
	PumpGameThreadUntil([]
							  { return false; },
							  0.05);
	// TearDown also runs when an assertion in SetUp failed, in which case there may be no listener
	// yet.
	if (Listener)
	{
		Listener->RemoveFromRoot();
		Listener = nullptr;
	}
	// The engine goes last, since unrooting the listener still needs its object system.
	Harness.Reset();
}

FAssetStoreTest::FAdminReply FAssetStoreTest::Admin(const FString& Verb, const FString& Path, const FString& Body)
{
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(Service->GetRoot() + Path);
	Request->SetVerb(Verb);
	if (!Body.IsEmpty())
	{
		Request->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
		Request->SetContentAsString(Body);
	}
	// The callback shares ownership of the reply and the flag. Should the wait end first, a late
	// answer writes to live memory, and the caller gets the defaults: not connected, status 0.
	TSharedRef<FAdminReply> Reply = MakeShared<FAdminReply>();
	TSharedRef<bool> bDone = MakeShared<bool>(false);
	Request->OnProcessRequestComplete().BindLambda([Reply, bDone](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
												   {
			*bDone = true;
			Reply->bConnected = bConnected;
			Reply->Status = Response.IsValid() ? Response->GetResponseCode() : 0;
			Reply->Body = Response.IsValid() ? Response->GetContentAsString() : FString(); });
	Request->ProcessRequest();
	PumpGameThreadUntil([bDone]
							  { return *bDone; });
	return *Reply;
}

void FAssetStoreTest::PutFile(const FString& Name, const TArray<uint8>& Body, int32 Status, bool bChunked)
{
	TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetStringField(TEXT("name"), Name);
	Object->SetStringField(TEXT("base64"), FBase64::Encode(Body));
	Object->SetNumberField(TEXT("status"), Status);
	Object->SetBoolField(TEXT("chunked"), bChunked);
	FString Text;
	FJsonSerializer::Serialize(Object, TJsonWriterFactory<>::Create(&Text));
	// A failed assertion here only leaves this function; the calling test goes on with the failure
	// recorded.
	ASSERT_EQ(Admin(TEXT("POST"), TEXT("/__admin/files"), Text).Status, 201);
}

FString FAssetStoreTest::FileUrl(const FString& Name) const
{
	return Service->GetRoot() + TEXT("/__test/files/") + Name;
}

int32 FAssetStoreTest::RequestsFor(const FString& Name)
{
	TSharedPtr<FJsonObject> Log;
	const TArray<TSharedPtr<FJsonValue>>* Entries = nullptr;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Admin(TEXT("GET"), TEXT("/__admin/requests")).Body), Log) || !Log.IsValid() || !Log->TryGetArrayField(TEXT("requests"), Entries))
	{
		ADD_FAILURE() << "the request log did not read";
		// No real count is negative, so a log that cannot be read never passes for zero requests.
		return -1;
	}
	int32 Count = 0;
	for (const TSharedPtr<FJsonValue>& Entry : *Entries)
	{
		const TSharedPtr<FJsonObject> Object = Entry.IsValid() ? Entry->AsObject() : nullptr;
		if (Object.IsValid() && Object->GetStringField(TEXT("path")) == TEXT("/__test/files/") + Name)
		{
			++Count;
		}
	}
	return Count;
}

FModelDownloadCompleted FAssetStoreTest::CompletedDelegate() const
{
	FModelDownloadCompleted Delegate;
	// The handler is bound by name, so it must match a UFUNCTION of the listener; the compiler
	// does not notice a rename.
	Delegate.BindUFunction(Listener, TEXT("HandleCompleted"));
	return Delegate;
}

FModelDownloadProgress FAssetStoreTest::ProgressDelegate() const
{
	FModelDownloadProgress Delegate;
	Delegate.BindUFunction(Listener, TEXT("HandleProgress"));
	return Delegate;
}

FTextureDownloadCompleted FAssetStoreTest::TextureDelegate() const
{
	FTextureDownloadCompleted Delegate;
	Delegate.BindUFunction(Listener, TEXT("HandleTexture"));
	return Delegate;
}
