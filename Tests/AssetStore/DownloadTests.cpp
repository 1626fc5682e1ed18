/*
 * Runs the model download library against files served by the test fixture, from plain downloads
 * through thumbnails to environment textures. The download tests register a body and status with
 * PutFile, start a call with delegates bound to Listener, pump the game thread until Listener has
 * counted the completion, and then compare what is on disk. Listener adds up over a whole test, so
 * later steps wait for a higher count instead of starting from zero. The decoding tests write
 * their input straight to disk and call LoadHDRTexture without pumping.
 */
#include "AssetStoreTestFixture.h"

#include "Engine/Texture2D.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Math/Float16.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

using namespace AssetStoreTest;

namespace
{
// Bytes run 7, 38, 69 and so on, wrapping at 256: index 8 gives 255 and index 9 gives 30. As 31 is
// odd, all 256 values occur before the sequence repeats, so lost or swapped pieces of a body show
// up in a comparison unless they shift it by a multiple of 256.
TArray<uint8> Pattern(int32 Size)
{
	TArray<uint8> Bytes;
	Bytes.SetNumUninitialized(Size);
	for (int32 Index = 0; Index < Size; ++Index)
	{
		Bytes[Index] = uint8((Index * 31 + 7) & 0xFF);
	}
	return Bytes;
}

/** The files of a folder whose names mark an unfinished download. */
TArray<FString> TemporaryFiles(const FString& Folder)
{
	// A folder that does not exist also gives an empty list.
	TArray<FString> Found;
	IFileManager::Get().IterateDirectoryRecursively(*Folder, [&Found](const TCHAR* Path, bool bIsDirectory)
													{
		if (!bIsDirectory && FString(Path).EndsWith(TEXT(".part")))
		{
			Found.Add(Path);
		}
		// True keeps the walk going; false would end it at this entry.
		return true; });
	return Found;
}

/** A Radiance file with flat scanlines; Pixels holds R, G, B, E per pixel, as the file stores them. */
TArray<uint8> MakeRadiance(int32 Width, int32 Height, const TArray<uint8>& Pixels)
{
	// The empty line ends the header, and the size line names the height before the width. A
	// complete image needs Width * Height * 4 bytes after it; the length is not checked here, so a
	// test can build a file that is too short.
	TArray<uint8> Bytes = BytesOf(FString::Printf(TEXT("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y %d +X %d\n"), Height, Width));
	Bytes.Append(Pixels);
	return Bytes;
}

// Returns four values per pixel from mip 0, or an empty array when there is no texture or its data
// cannot be read. Callers assert on the count before they index into it.
TArray<float> TexelsOf(UTexture2D* Texture)
{
	TArray<float> Values;
	TArray<uint8> Mip;
	if (!Texture || !Texture->GetMipData(Mip, 0))
	{
		return Values;
	}
	// Reading the bytes as half floats is right only for PF_FloatRGBA, which
	// ExpectEnvironmentTexture checks before the tests come here.
	const FFloat16* Halves = reinterpret_cast<const FFloat16*>(Mip.GetData());
	for (int32 Index = 0; Index < Mip.Num() / int32(sizeof(FFloat16)); ++Index)
	{
		Values.Add(Halves[Index].GetFloat());
	}
	return Values;
}

// The ASSERT leaves only this helper, not the calling test. After a null texture the caller goes
// on, gets an empty array from TexelsOf and stops at its own count check.
void ExpectEnvironmentTexture(UTexture2D* Texture, int32 Width, int32 Height)
{
	ASSERT_NE(Texture, nullptr);
	EXPECT_EQ(Texture->GetSizeX(), Width);
	EXPECT_EQ(Texture->GetSizeY(), Height);
	EXPECT_EQ(Texture->GetPixelFormat(), PF_FloatRGBA);
	// The texels hold linear light, so sampling must not apply an sRGB conversion.
	EXPECT_FALSE(Texture->SRGB);
	EXPECT_EQ(Texture->CompressionSettings, TC_HDR);
	EXPECT_EQ(Texture->Filter, TF_Trilinear);
	EXPECT_NE(Texture->GetResource(), nullptr);
}
} // namespace

// --- File downloads ---

TEST_F(FAssetStoreTest, ModelDownloadReportsProgressAndStoresTheBody)
{
	const TArray<uint8> Body = Pattern(300 * 1024);
	PutFile(TEXT("sofa.glb"), Body);
	// A previous file is replaced whole.
	ASSERT_TRUE(WriteBytes(UModelDownloadLibrary::GetModelFilePath(TEXT("321")), BytesOf(TEXT("old"))));

	// The file written above is much shorter than the new body, so leftovers or an append would
	// break the byte comparison below.
	UModelDownloadLibrary::DownloadGLBToLocal(TEXT("321"), FileUrl(TEXT("sofa.glb")), CompletedDelegate(), ProgressDelegate());
	EXPECT_TRUE(Listener->Completions.IsEmpty()) << "completion comes later, on the game thread";
	ASSERT_TRUE(PumpGameThreadUntil([this]
						  { return !Listener->Completions.IsEmpty(); }));
	EXPECT_EQ(Listener->Completions, TArray<bool>({true}));
	EXPECT_EQ(ReadBytes(UModelDownloadLibrary::GetModelFilePath(TEXT("321"))), Body);
	// The unfinished download must not leave its .part file behind once the model is in place.
	EXPECT_TRUE(TemporaryFiles(InSaved(TEXT("Models"))).IsEmpty());

	ASSERT_FALSE(Listener->Progress.IsEmpty());
	// Listener notes how many reports it had when the completion came. If that equals the final
	// number, none arrived afterwards.
	EXPECT_EQ(Listener->ProgressAtCompletion, Listener->Progress.Num()) << "every progress report comes before the completion";
	uint32 Previous = 0;
	for (const UAssetStoreTestListener::FProgress& Report : Listener->Progress)
	{
		EXPECT_EQ(Report.Id, TEXT("321"));
		// Equal values may repeat, but the count must never go back.
		EXPECT_GE(Report.Received, Previous);
		Previous = Report.Received;
		// Until the length is known a report carries 0; after that it must be the full 307200
		// bytes.
		EXPECT_TRUE(Report.Total == 0 || Report.Total == uint32(Body.Num())) << Report.Total;
	}
	EXPECT_EQ(Listener->Progress.Last().Received, uint32(Body.Num()));
	EXPECT_EQ(Listener->Progress.Last().Total, uint32(Body.Num())) << "the announced length, once known";

	// Unbound delegates are simply not called.
	UModelDownloadLibrary::DownloadGLBToLocal(TEXT("322"), FileUrl(TEXT("sofa.glb")), FModelDownloadCompleted(), FModelDownloadProgress());
	// With no delegate bound, the file itself is the only sign that the download has ended.
	ASSERT_TRUE(PumpGameThreadUntil([]
						  { return FPaths::FileExists(UModelDownloadLibrary::GetItemFolder(TEXT("322")) + TEXT("/model.glb")); }));
	// Still the one completion from the first download.
	EXPECT_EQ(Listener->Completions.Num(), 1);
}

TEST_F(FAssetStoreTest, FileDownloadWithoutLengthReportsZeroTotals)
{
	const TArray<uint8> Body = Pattern(64 * 1024 + 5);
	// The last argument sends the body chunked, so no Content-Length tells the client how much
	// will come.
	PutFile(TEXT("studio.hdr"), Body, 200, true);
	const FString Target = UModelDownloadLibrary::GetHDRFilePath(TEXT("studio"), TEXT("hdr"));
	UModelDownloadLibrary::DownloadFileToPath(FileUrl(TEXT("studio.hdr")), Target, CompletedDelegate(), ProgressDelegate());
	ASSERT_TRUE(PumpGameThreadUntil([this]
						  { return !Listener->Completions.IsEmpty(); }));
	EXPECT_EQ(Listener->Completions, TArray<bool>({true})) << "a chunked body without Content-Length still counts";
	EXPECT_EQ(ReadBytes(Target), Body);
	ASSERT_FALSE(Listener->Progress.IsEmpty());
	for (const UAssetStoreTestListener::FProgress& Report : Listener->Progress)
	{
		// This call takes a path and no item id, so its reports come under a fixed one.
		EXPECT_EQ(Report.Id, TEXT("HDR_Download"));
		EXPECT_EQ(Report.Total, 0u) << "no length was announced";
	}
	EXPECT_EQ(Listener->Progress.Last().Received, uint32(Body.Num()));

	// A download into a folder that does not exist yet makes it.
	const FString Nested = InSaved(TEXT("HDRs/new-slug/new-slug.exr"));
	// Only the progress delegate is unbound here; the completion must still arrive, as the second
	// of this test.
	UModelDownloadLibrary::DownloadFileToPath(FileUrl(TEXT("studio.hdr")), Nested, CompletedDelegate(), FModelDownloadProgress());
	ASSERT_TRUE(PumpGameThreadUntil([this]
						  { return Listener->Completions.Num() == 2; }));
	EXPECT_TRUE(Listener->Completions.Last());
	EXPECT_EQ(ReadBytes(Nested), Body);
}

TEST_F(FAssetStoreTest, FailedDownloadsStoreNothing)
{
	struct FCase
	{
		const TCHAR* Name;
		TArray<uint8> Body;
		int32 Status;
		bool bChunked;
	};
	// Two cases answer 200 with an empty body, once with a length and once chunked. A good status
	// alone does not make a download succeed.
	const FCase Cases[] = {
		{TEXT("missing.glb"), BytesOf(TEXT("{\"message\":\"Not found.\"}")), 404, false},
		{TEXT("error.glb"), BytesOf(TEXT("<html>server error</html>")), 500, false},
		{TEXT("empty.glb"), TArray<uint8>(), 200, false},
		{TEXT("empty-chunked.glb"), TArray<uint8>(), 200, true},
		{TEXT("gone.glb"), BytesOf(TEXT("gone")), 410, true},
	};
	const TArray<uint8> Old = BytesOf(TEXT("the model that was there"));
	int32 Index = 0;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Name));
		PutFile(Case.Name, Case.Body, Case.Status, Case.bChunked);
		// The first case uses ids 600 and 650, the fifth 604 and 654, so no case meets files of
		// another.
		const FString Fresh = FString::Printf(TEXT("%d"), 600 + Index);
		const FString Existing = FString::Printf(TEXT("%d"), 650 + Index);
		++Index;
		ASSERT_TRUE(WriteBytes(UModelDownloadLibrary::GetModelFilePath(Existing), Old));
		// Three downloads start per case, and each must complete exactly once, so the wait is for
		// this count plus three.
		const int32 Before = Listener->Completions.Num();
		UModelDownloadLibrary::DownloadGLBToLocal(Fresh, FileUrl(Case.Name), CompletedDelegate(), ProgressDelegate());
		UModelDownloadLibrary::DownloadGLBToLocal(Existing, FileUrl(Case.Name), CompletedDelegate(), ProgressDelegate());
		// Every case can share this path because none of them may ever create the file.
		UModelDownloadLibrary::DownloadFileToPath(FileUrl(Case.Name), InSaved(TEXT("HDRs/x/x.hdr")), CompletedDelegate(), ProgressDelegate());
		ASSERT_TRUE(PumpGameThreadUntil([this, Before]
							  { return Listener->Completions.Num() == Before + 3; }));
		// The list is never cleared, so this covers the earlier cases too.
		EXPECT_FALSE(Listener->Completions.Contains(true));
		EXPECT_FALSE(UModelDownloadLibrary::DoesModelExist(Fresh));
		EXPECT_EQ(ReadBytes(UModelDownloadLibrary::GetModelFilePath(Existing)), Old) << "a failure keeps the stored file";
		EXPECT_FALSE(FPaths::FileExists(InSaved(TEXT("HDRs/x/x.hdr"))));
	}
	// No connection at all.
	const int32 Before = Listener->Completions.Num();
	// One address where nothing answers and one empty address. Both must still report through the
	// delegate, or a caller would wait forever.
	UModelDownloadLibrary::DownloadGLBToLocal(TEXT("690"), FDevServiceProcess::MakeDeadRoot() + TEXT("/a.glb"), CompletedDelegate(), ProgressDelegate());
	UModelDownloadLibrary::DownloadGLBToLocal(TEXT("691"), FString(), CompletedDelegate(), ProgressDelegate());
	ASSERT_TRUE(PumpGameThreadUntil([this, Before]
						  { return Listener->Completions.Num() == Before + 2; }));
	EXPECT_FALSE(Listener->Completions.Contains(true));
	EXPECT_FALSE(UModelDownloadLibrary::DoesModelExist(TEXT("690")));
	// Searches the whole saved folder, so partial files of all the failed downloads above would be
	// found.
	EXPECT_TRUE(TemporaryFiles(SavedDir()).IsEmpty());
}

// --- Images ---

TEST_F(FAssetStoreTest, ThumbnailIsStoredOnceAndThenReadFromDisk)
{
	// Width and height differ, and so do the three colour channels, so a swap of either would be
	// noticed.
	const TArray<uint8> Png = MakePng(3, 2, FColor(10, 200, 30, 255));
	PutFile(TEXT("thumb.png"), Png);
	// Only looks on disk: with nothing stored it gives null.
	EXPECT_EQ(UModelDownloadLibrary::GetModelThumbnail(TEXT("410")), nullptr);

	UModelDownloadLibrary::LoadOrDownloadTexture(TEXT("410"), FileUrl(TEXT("thumb.png")), TextureDelegate());
	ASSERT_TRUE(PumpGameThreadUntil([this]
						  { return Listener->TextureCompletions == 1; }));
	ASSERT_NE(Listener->LastTexture, nullptr);
	EXPECT_EQ(Listener->LastTexture->GetSizeX(), 3);
	EXPECT_EQ(Listener->LastTexture->GetSizeY(), 2);
	EXPECT_EQ(ReadBytes(InSaved(TEXT("Models/410/model.png"))), Png);

	// The second time the stored file answers at once, and the service sees nothing.
	Listener->LastTexture = nullptr;
	// The count is checked with no pumping in between, so for a stored thumbnail the delegate must
	// run inside the call. Callers have to be ready for that.
	UModelDownloadLibrary::LoadOrDownloadTexture(TEXT("410"), FileUrl(TEXT("thumb.png")), TextureDelegate());
	EXPECT_EQ(Listener->TextureCompletions, 2);
	ASSERT_NE(Listener->LastTexture, nullptr);
	EXPECT_EQ(Listener->LastTexture->GetSizeX(), 3);
	TArray<uint8> Texels;
	ASSERT_TRUE(Listener->LastTexture->GetMipData(Texels, 0));
	// 3 * 2 pixels of 4 bytes make 24, in the order R, G, B, A.
	ASSERT_EQ(Texels.Num(), 3 * 2 * 4);
	EXPECT_EQ(Texels[0], 10);
	EXPECT_EQ(Texels[1], 200);
	EXPECT_EQ(Texels[2], 30);
	UTexture2D* Direct = UModelDownloadLibrary::GetModelThumbnail(TEXT("410"));
	ASSERT_NE(Direct, nullptr);
	EXPECT_EQ(Direct->GetSizeY(), 2);
	EXPECT_EQ(RequestsFor(TEXT("thumb.png")), 1);

	// Failures hand back none and store nothing; a stored file that does not decode stays where it is.
	PutFile(TEXT("missing.png"), BytesOf(TEXT("not found")), 404);
	UModelDownloadLibrary::LoadOrDownloadTexture(TEXT("411"), FileUrl(TEXT("missing.png")), TextureDelegate());
	ASSERT_TRUE(PumpGameThreadUntil([this]
						  { return Listener->TextureCompletions == 3; }));
	EXPECT_EQ(Listener->LastTexture, nullptr);
	EXPECT_FALSE(FPaths::FileExists(InSaved(TEXT("Models/411/model.png"))));

	// The status is 200 here, so only decoding the body can reveal that it is no image.
	PutFile(TEXT("page.png"), BytesOf(TEXT("<html>sign in first</html>")));
	UModelDownloadLibrary::LoadOrDownloadTexture(TEXT("413"), FileUrl(TEXT("page.png")), TextureDelegate());
	ASSERT_TRUE(PumpGameThreadUntil([this]
						  { return Listener->TextureCompletions == 4; }));
	EXPECT_EQ(Listener->LastTexture, nullptr);
	EXPECT_FALSE(FPaths::FileExists(InSaved(TEXT("Models/413/model.png")))) << "a page that is no image is not kept as the thumbnail";

	// A JPEG is kept under the item's one thumbnail name all the same.
	TArray<uint8> Raw;
	// 4 * 4 pixels of 4 channels make 64 bytes, all mid grey.
	Raw.Init(128, 4 * 4 * 4);
	TArray<uint8> Jpeg;
	ASSERT_TRUE(IImageWrapperModule::Get().CompressImage(Jpeg, EImageFormat::JPEG, Raw.GetData(), Raw.Num(), 4, 4, ERGBFormat::RGBA, 8));
	PutFile(TEXT("photo.jpg"), Jpeg);
	UModelDownloadLibrary::LoadOrDownloadTexture(TEXT("414"), FileUrl(TEXT("photo.jpg")), TextureDelegate());
	ASSERT_TRUE(PumpGameThreadUntil([this]
						  { return Listener->TextureCompletions == 5; }));
	EXPECT_NE(Listener->LastTexture, nullptr);
	// The bytes are stored as they came, so the .png name does not tell the format and a reader
	// has to go by the content.
	EXPECT_EQ(ReadBytes(InSaved(TEXT("Models/414/model.png"))), Jpeg);

	// The URL passed next would give a good picture, but the stored file takes precedence even
	// though it cannot be decoded: null comes back at once, and the request count stays at 1.
	ASSERT_TRUE(WriteBytes(InSaved(TEXT("Models/412/model.png")), BytesOf(TEXT("garbage"))));
	UModelDownloadLibrary::LoadOrDownloadTexture(TEXT("412"), FileUrl(TEXT("thumb.png")), TextureDelegate());
	EXPECT_EQ(Listener->TextureCompletions, 6);
	EXPECT_EQ(Listener->LastTexture, nullptr);
	EXPECT_EQ(ReadBytes(InSaved(TEXT("Models/412/model.png"))), BytesOf(TEXT("garbage")));
	EXPECT_EQ(UModelDownloadLibrary::GetModelThumbnail(TEXT("412")), nullptr);
	EXPECT_EQ(RequestsFor(TEXT("thumb.png")), 1);
}

TEST_F(FAssetStoreTest, ImageDownloadsHandBackTexturesAndStoreNothing)
{
	PutFile(TEXT("brand.png"), MakePng(4, 4, FColor::White));
	PutFile(TEXT("page.png"), BytesOf(TEXT("<html>sign in</html>")));
	// A valid PNG behind a 403, the reverse of the page above: here the status decides, whatever
	// the body holds.
	PutFile(TEXT("denied.png"), MakePng(4, 4, FColor::White), 403);
	const FString Before = Snapshot(SavedDir());

	struct FCase
	{
		FString Url;
		bool bTexture;
	};
	// The last two never reach the service, having an empty address and a scheme that is not HTTP,
	// yet they too must call the delegate with no texture.
	const FCase Cases[] = {
		{FileUrl(TEXT("brand.png")), true},
		{FileUrl(TEXT("page.png")), false},
		{FileUrl(TEXT("denied.png")), false},
		{FString(), false},
		{TEXT("ftp://example.com/a.png"), false},
	};
	for (const FCase& Case : Cases)
	{
		const int32 Count = Listener->TextureCompletions;
		// Cleared so that a texture from the case before cannot pass for this one's result.
		Listener->LastTexture = nullptr;
		UModelDownloadLibrary::DownloadTextureFromUrl(Case.Url, TextureDelegate());
		ASSERT_TRUE(PumpGameThreadUntil([this, Count]
							  { return Listener->TextureCompletions == Count + 1; }))
			<< Case.Url;
		EXPECT_EQ(Listener->LastTexture != nullptr, Case.bTexture) << Case.Url;
	}
	// Unlike thumbnails, these pictures leave no file, whether they decode or not.
	EXPECT_EQ(Snapshot(SavedDir()), Before);
}

// --- Environments ---

TEST_F(FAssetStoreTest, RadianceFileDecodesToHalfFloats)
{
	// Pixel 0: R 255, G 128, B 0 with exponent 128; pixel 1: exponent 0 (black whatever its bytes); pixel 2: 2^(130-128)/256.
	const TArray<uint8> Pixels = {255, 128, 0, 128, 77, 66, 55, 0, 64, 32, 16, 130};
	const FString Path = InSaved(TEXT("HDRs/tiny/tiny.hdr"));
	ASSERT_TRUE(WriteBytes(Path, MakeRadiance(3, 1, Pixels)));
	UTexture2D* Texture = UModelDownloadLibrary::LoadHDRTexture(Path);
	ExpectEnvironmentTexture(Texture, 3, 1);
	const TArray<float> Texels = TexelsOf(Texture);
	ASSERT_EQ(Texels.Num(), 12);
	// Each channel is its byte * 2^(E - 128) / 256, so pixel 2 comes to 1.0, 0.5 and 0.25. The
	// file has no alpha; the decoder has to fill in 1.
	const float Expected[] = {
		255.0f / 256.0f, 128.0f / 256.0f, 0.0f, 1.0f,
		0.0f, 0.0f, 0.0f, 1.0f,
		64.0f * 4.0f / 256.0f, 32.0f * 4.0f / 256.0f, 16.0f * 4.0f / 256.0f, 1.0f};
	for (int32 Index = 0; Index < 12; ++Index)
	{
		// The tolerance leaves room for small rounding differences in the decoder.
		EXPECT_NEAR(Texels[Index], Expected[Index], 1e-3f) << "channel " << Index;
	}
}

TEST_F(FAssetStoreTest, ExrFileDecodesToHalfFloats)
{
	// Two RGBA pixels whose values all fit a half float exactly, so the round trip can be compared
	// without a loose tolerance. Values above 1 would expose clamping, and the alpha of 0.5 shows
	// that the file's own alpha is kept.
	const float Values[] = {0.25f, 1.5f, 4.0f, 1.0f, 0.0f, 0.125f, 2.0f, 0.5f};
	TArray<FFloat16> Raw;
	for (const float Value : Values)
	{
		Raw.Add(FFloat16(Value));
	}
	TArray<uint8> Exr;
	// 8 half floats make 16 bytes for a 2 by 1 image, at 16 bits per channel.
	ASSERT_TRUE(IImageWrapperModule::Get().CompressImage(Exr, EImageFormat::EXR, Raw.GetData(), Raw.Num() * int64(sizeof(FFloat16)), 2, 1, ERGBFormat::RGBAF, 16));
	const FString Path = InSaved(TEXT("HDRs/tiny/tiny.exr"));
	ASSERT_TRUE(WriteBytes(Path, Exr));
	UTexture2D* Texture = UModelDownloadLibrary::LoadHDRTexture(Path);
	ExpectEnvironmentTexture(Texture, 2, 1);
	const TArray<float> Texels = TexelsOf(Texture);
	ASSERT_EQ(Texels.Num(), 8);
	for (int32 Index = 0; Index < 8; ++Index)
	{
		EXPECT_FLOAT_EQ(Texels[Index], Values[Index]) << "channel " << Index;
	}
}

TEST_F(FAssetStoreTest, NonEnvironmentFilesGiveNoTexture)
{
	struct FCase
	{
		const TCHAR* Label;
		TArray<uint8> Bytes;
	};
	// The header promises 4 * 4 pixels, or 64 bytes, but only 4 bytes follow.
	TArray<uint8> Short = MakeRadiance(4, 4, {1, 2, 3, 128});
	const FCase Cases[] = {
		{TEXT("a PNG"), MakePng(2, 2, FColor::Red)},
		{TEXT("short pixel data"), Short},
		{TEXT("zero size"), MakeRadiance(0, 0, {})},
		{TEXT("a header only"), BytesOf(TEXT("#?RADIANCE\n"))},
		{TEXT("text"), BytesOf(TEXT("hello"))},
		{TEXT("empty"), TArray<uint8>()},
		{TEXT("a truncated EXR signature"), TArray<uint8>({0x76, 0x2F, 0x31, 0x01, 0x02})},
	};
	for (const FCase& Case : Cases)
	{
		// Every case overwrites the same .hdr file, so only the content differs from one to the
		// next.
		const FString Path = InSaved(TEXT("HDRs/bad/bad.hdr"));
		ASSERT_TRUE(WriteBytes(Path, Case.Bytes));
		EXPECT_EQ(UModelDownloadLibrary::LoadHDRTexture(Path), nullptr) << FString(Case.Label);
	}
	// A missing file and an empty path give null in the same way as a bad file.
	EXPECT_EQ(UModelDownloadLibrary::LoadHDRTexture(InSaved(TEXT("HDRs/none/none.hdr"))), nullptr);
	EXPECT_EQ(UModelDownloadLibrary::LoadHDRTexture(FString()), nullptr);
}
