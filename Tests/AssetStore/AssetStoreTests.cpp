/*
 * Exercises the on-disk asset store through UModelDownloadLibrary: how ids map to folders, which
 * names are refused, how records are encoded and read, when an item is fetched again, how local
 * items are listed, and what deleting may touch. Each test starts with a fresh saved folder and
 * judges the outcome from the files themselves, the library's return values, the listener's
 * reports and the service's request log. Downloads finish later on the game thread, so a test must
 * pump before it looks at a completion. Snapshots of the saved folder taken before and after show
 * that refused calls changed nothing there.
 */
#include "AssetStoreTestFixture.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Projects/AssetStoreCollectors.h"
#include "glTFRuntimeAsset.h"

#include <sys/stat.h>

using namespace AssetStoreTest;

namespace
{
// Sets nearly every field to a value that is not its default, so a member lost in saving or
// loading shows up. The version is left alone, because the library writes it. The example links
// only stand for text; tests that download replace GltfLink first.
FModelItemData MakeRecord(const FString& Id, const FString& UpdatedAt = TEXT("2024-01-01T10:00:00Z"))
{
	FModelItemData Record;
	Record.Id = Id;
	Record.Name = TEXT("Armchair");
	Record.GltfLink = TEXT("https://example.com/a.glb");
	Record.Thumbnail = TEXT("https://example.com/a.png");
	Record.UpdatedAt = UpdatedAt;
	Record.SnapTo = TEXT("door:double_door");
	Record.Type = TEXT("object");
	Record.Category = TEXT("Backdrop");
	// The fractions .5 here and .25 below are exact in binary, so a round trip through text has no
	// rounding to hide behind.
	Record.Price = 1499.5f;
	Record.PhysicalSizeXCm = 80.0f;
	Record.PhysicalSizeYCm = 45.25f;
	Record.Tags = {FName(TEXT("hali")), FName(TEXT("background"))};
	Record.Favorite = true;
	Record.Company.Name = TEXT("Oakwood");
	Record.Company.Code = TEXT("OAK");
	FNodeMaterialOptions Options;
	Options.NodeIndex = 2;
	Options.MaterialIndex = 1;
	Options.MaterialIds = {TEXT("801"), TEXT("802")};
	Record.Variants.Add(Options);
	return Record;
}

// Compares strings with their case, which FString's == would ignore. The metadata version is left
// out and has to be checked by the caller.
void ExpectSameRecord(const FModelItemData& A, const FModelItemData& B)
{
	EXPECT_TRUE(A.Id.Equals(B.Id, ESearchCase::CaseSensitive)) << A.Id;
	EXPECT_TRUE(A.Name.Equals(B.Name, ESearchCase::CaseSensitive)) << A.Name << " / " << B.Name;
	EXPECT_TRUE(A.GltfLink.Equals(B.GltfLink, ESearchCase::CaseSensitive));
	EXPECT_TRUE(A.Thumbnail.Equals(B.Thumbnail, ESearchCase::CaseSensitive));
	EXPECT_TRUE(A.UpdatedAt.Equals(B.UpdatedAt, ESearchCase::CaseSensitive));
	EXPECT_TRUE(A.SnapTo.Equals(B.SnapTo, ESearchCase::CaseSensitive));
	EXPECT_TRUE(A.Type.Equals(B.Type, ESearchCase::CaseSensitive));
	EXPECT_TRUE(A.Category.Equals(B.Category, ESearchCase::CaseSensitive));
	EXPECT_FLOAT_EQ(A.Price, B.Price);
	EXPECT_FLOAT_EQ(A.PhysicalSizeXCm, B.PhysicalSizeXCm);
	EXPECT_FLOAT_EQ(A.PhysicalSizeYCm, B.PhysicalSizeYCm);
	EXPECT_EQ(A.Tags, B.Tags);
	EXPECT_EQ(A.Favorite, B.Favorite);
	EXPECT_TRUE(A.Company.Name.Equals(B.Company.Name, ESearchCase::CaseSensitive));
	EXPECT_TRUE(A.Company.Code.Equals(B.Company.Code, ESearchCase::CaseSensitive));
	// The loop indexes both lists by the count of the first, so it must not run on lists of
	// different length.
	ASSERT_EQ(A.Variants.Num(), B.Variants.Num());
	for (int32 Index = 0; Index < A.Variants.Num(); ++Index)
	{
		EXPECT_EQ(A.Variants[Index].NodeIndex, B.Variants[Index].NodeIndex);
		EXPECT_EQ(A.Variants[Index].MaterialIndex, B.Variants[Index].MaterialIndex);
		EXPECT_EQ(A.Variants[Index].MaterialIds, B.Variants[Index].MaterialIds);
	}
}

// Spells the path out by hand instead of asking the library, so a test can plant a record in a
// folder the library would not choose or accept.
FString MetadataPath(const FString& Relative)
{
	return InSaved(Relative + TEXT("/metadata.json"));
}
} // namespace

// --- Folders and paths ---

TEST_F(FAssetStoreTest, ItemFoldersFollowTheIdPrefix)
{
	struct FCase
	{
		const TCHAR* Id;
		const TCHAR* Folder;
	};
	// The prefixes match in any case, but the underscore belongs to them: LOCALX and LOCALMATX are
	// ordinary ids and land in Models. An id keeps its own spelling in the folder name.
	const FCase Cases[] = {
		{TEXT("LocalMat_12"), TEXT("Local/Materials/LocalMat_12")},
		{TEXT("local_x"), TEXT("Local/Models/local_x")},
		{TEXT("LOCALX"), TEXT("Models/LOCALX")},
		{TEXT("LOCALMATX"), TEXT("Models/LOCALMATX")},
		{TEXT("localmat_ab-9"), TEXT("Local/Materials/localmat_ab-9")},
		{TEXT("1234"), TEXT("Models/1234")},
	};
	for (const FCase& Case : Cases)
	{
		const FString Expected = InSaved(Case.Folder);
		// This must come before GetModelBaseDir, which makes the folder; afterwards nothing would
		// show that GetItemFolder merely names it.
		EXPECT_EQ(UModelDownloadLibrary::GetItemFolder(Case.Id), Expected) << FString(Case.Id);
		EXPECT_FALSE(IFileManager::Get().DirectoryExists(*Expected)) << "naming a folder does not make it: " << FString(Case.Id);
		EXPECT_EQ(UModelDownloadLibrary::GetModelBaseDir(Case.Id), Expected) << FString(Case.Id);
		EXPECT_TRUE(IFileManager::Get().DirectoryExists(*Expected)) << "the base folder is made: " << FString(Case.Id);
		EXPECT_EQ(UModelDownloadLibrary::GetModelFilePath(Case.Id), Expected + TEXT("/model.glb"));
		EXPECT_EQ(UModelDownloadLibrary::GetModelThumbnailPath(Case.Id), Expected + TEXT("/model.png"));
		EXPECT_EQ(UModelDownloadLibrary::GetMetadataFilePath(Case.Id), Expected + TEXT("/metadata.json"));
	}
}

TEST_F(FAssetStoreTest, EnvironmentBrandAndProjectPaths)
{
	EXPECT_EQ(UModelDownloadLibrary::GetHDRBaseDir(TEXT("studio-1")), InSaved(TEXT("HDRs/studio-1")));
	EXPECT_TRUE(IFileManager::Get().DirectoryExists(*InSaved(TEXT("HDRs/studio-1"))));
	// The extension is written in lower case whatever the caller passes, so "HDR" and "hdr" lead
	// to one file.
	EXPECT_EQ(UModelDownloadLibrary::GetHDRFilePath(TEXT("studio-1"), TEXT("HDR")), InSaved(TEXT("HDRs/studio-1/studio-1.hdr")));
	EXPECT_EQ(UModelDownloadLibrary::GetHDRFilePath(TEXT("studio-1"), TEXT("exr")), InSaved(TEXT("HDRs/studio-1/studio-1.exr")));

	EXPECT_EQ(UModelDownloadLibrary::GetBrandMetaFilePath(TEXT("oak_wood")), InSaved(TEXT("Brands/oak_wood/meta.txt")));
	EXPECT_EQ(UModelDownloadLibrary::GetBrandThumbnailPath(TEXT("oak_wood")), InSaved(TEXT("Brands/oak_wood/thumbnail.png")));
	// Collections are numbered from 0. The record carries the suffix "_meta.txt" and the picture
	// just the number, so both can share one folder.
	EXPECT_EQ(UModelDownloadLibrary::GetCollectionMetaFilePath(TEXT("oak_wood"), 12), InSaved(TEXT("Brands/oak_wood/collections/12_meta.txt")));
	EXPECT_EQ(UModelDownloadLibrary::GetCollectionThumbnailPath(TEXT("oak_wood"), 0), InSaved(TEXT("Brands/oak_wood/collections/0.png")));
	EXPECT_TRUE(IFileManager::Get().DirectoryExists(*InSaved(TEXT("Brands/oak_wood/collections"))));

	// A project's name is freer than a slug: spaces and letters beyond ASCII are kept as they are.
	EXPECT_EQ(UModelDownloadLibrary::GetProjectBaseDir(TEXT("42"), TEXT("Salon Çalışması")), InSaved(TEXT("Projects/42/Salon Çalışması")));
	EXPECT_TRUE(IFileManager::Get().DirectoryExists(*InSaved(TEXT("Projects/42/Salon Çalışması"))));

	// Environment presence: .hdr first, then .exr.
	EXPECT_FALSE(UModelDownloadLibrary::DoesHDRExist(TEXT("studio-1")));
	// The folder exists already and holds no .hdr, so a positive answer can only come from the
	// second extension.
	ASSERT_TRUE(WriteBytes(InSaved(TEXT("HDRs/studio-1/studio-1.exr")), BytesOf(TEXT("x"))));
	EXPECT_TRUE(UModelDownloadLibrary::DoesHDRExist(TEXT("studio-1")));
}

TEST_F(FAssetStoreTest, ValidationRules)
{
	struct FCase
	{
		FString Text;
		bool bItemId;
		bool bSlug;
	};
	// The two rules part in both directions. A bare local prefix is no item id but is a valid
	// slug, while a leading dash or underscore is fine for an id and not for a slug. Both allow 64
	// characters and refuse 65, and both refuse dots, separators, spaces and letters beyond ASCII.
	const TArray<FCase> Cases = {
		{TEXT("123"), true, true},
		{TEXT("LOCAL_9F8E"), true, true},
		{TEXT("LOCALMAT_x"), true, true},
		{TEXT("oak-wood_2"), true, true},
		{FString::ChrN(64, TEXT('a')), true, true},
		{TEXT("LOCAL_"), false, true},
		{TEXT("localmat_"), false, true},
		{TEXT("-lead"), true, false},
		{TEXT("_lead"), true, false},
		{TEXT(""), false, false},
		{TEXT("."), false, false},
		{TEXT(".."), false, false},
		{TEXT("../x"), false, false},
		{TEXT("a/b"), false, false},
		{TEXT("a\\b"), false, false},
		{TEXT("a.b"), false, false},
		{TEXT("a b"), false, false},
		{TEXT("C:x"), false, false},
		{TEXT("çay"), false, false},
		{FString::ChrN(65, TEXT('a')), false, false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UModelDownloadLibrary::IsValidItemId(Case.Text), Case.bItemId) << Case.Text;
		EXPECT_EQ(UModelDownloadLibrary::IsValidSlug(Case.Text), Case.bSlug) << Case.Text;
	}
	for (const TCHAR* Extension : {TEXT("hdr"), TEXT("EXR"), TEXT("Hdr")})
	{
		EXPECT_TRUE(UModelDownloadLibrary::IsValidHDRExtension(Extension)) << FString(Extension);
	}
	// The extension is expected without its dot and must be the whole text, so a leftover query or
	// a path behind "hdr" is refused. The path builder answers the same inputs with an empty
	// string.
	for (const TCHAR* Extension : {TEXT(""), TEXT("png"), TEXT("hdr?x=1"), TEXT("hdr/../x"), TEXT(".hdr")})
	{
		EXPECT_FALSE(UModelDownloadLibrary::IsValidHDRExtension(Extension)) << FString(Extension);
		EXPECT_TRUE(UModelDownloadLibrary::GetHDRFilePath(TEXT("studio"), Extension).IsEmpty()) << FString(Extension);
	}
}

// Ids and slugs from the web and from files reach no file outside their own folder: the store is unchanged.
TEST_F(FAssetStoreTest, HostileIdsAndSlugsLeaveTheDiskUntouched)
{
	// Something in every category, so a deleted or overwritten category folder would show.
	ASSERT_TRUE(UModelDownloadLibrary::SaveModelData(MakeRecord(TEXT("900"))));
	ASSERT_TRUE(WriteBytes(UModelDownloadLibrary::GetModelFilePath(TEXT("900")), MakeEmptyGlb()));
	ASSERT_TRUE(UModelDownloadLibrary::SaveModelData(MakeRecord(TEXT("LOCAL_A"))));
	ASSERT_TRUE(UModelDownloadLibrary::SaveModelData(MakeRecord(TEXT("LOCALMAT_A"))));
	// These two lie right in the saved folder, where an id of ".." joined below Models would lead.
	ASSERT_TRUE(WriteBytes(InSaved(TEXT("metadata.json")), BytesOf(TEXT("{}"))));
	ASSERT_TRUE(WriteBytes(InSaved(TEXT("model.glb")), MakeEmptyGlb()));
	ASSERT_TRUE(WriteBytes(UModelDownloadLibrary::GetBrandThumbnailPath(TEXT("oak")), MakePng(1, 1, FColor::Red)));
	ASSERT_TRUE(WriteBytes(UModelDownloadLibrary::GetHDRFilePath(TEXT("studio"), TEXT("hdr")), BytesOf(TEXT("#?RADIANCE"))));
	// This file lies beside the saved folder, so no snapshot covers it; its content is checked
	// separately at the end. The GUID keeps the name clear of files already there.
	const FString Outside = FPaths::Combine(FPaths::GetPath(SavedDir()), FString::Printf(TEXT("AssetStoreOutside-%s.txt"), *FGuid::NewGuid().ToString()));
	ASSERT_TRUE(WriteBytes(Outside, BytesOf(TEXT("keep"))));
	PutFile(TEXT("hostile.glb"), MakeEmptyGlb());

	// Taken once all the setup files exist, since anything written later counts as a change.
	const FString Before = Snapshot(SavedDir());
	// Some entries come close to being valid: "900/" would name the stored item 900 if the slash
	// were dropped, "LOCAL_/../../x" starts with a good prefix, and the sevens are legal
	// characters but 300 of them.
	const TArray<FString> Common = {
		TEXT(""),
		TEXT("."),
		TEXT(".."),
		TEXT("../x"),
		TEXT("../../Models"),
		TEXT("a/b"),
		TEXT("a\\b"),
		TEXT("LOCAL_/../../x"),
		FString::ChrN(300, TEXT('7')),
		TEXT("brand/1"),
		TEXT("900/"),
		TEXT("/tmp"),
		TEXT("a\nb"),
	};
	TArray<FString> HostileIds = Common;
	// Bare prefixes are refused as item ids only. They are valid slugs, so they cannot join the
	// common list; the same holds the other way round for the two slugs added further down.
	HostileIds.Append({TEXT("LOCALMAT_"), TEXT("LOCAL_")});
	for (const FString& Id : HostileIds)
	{
		SCOPED_TRACE(Id);
		EXPECT_TRUE(UModelDownloadLibrary::GetItemFolder(Id).IsEmpty());
		EXPECT_TRUE(UModelDownloadLibrary::GetModelBaseDir(Id).IsEmpty());
		EXPECT_TRUE(UModelDownloadLibrary::GetModelFilePath(Id).IsEmpty());
		EXPECT_TRUE(UModelDownloadLibrary::GetModelThumbnailPath(Id).IsEmpty());
		EXPECT_TRUE(UModelDownloadLibrary::GetMetadataFilePath(Id).IsEmpty());
		EXPECT_FALSE(UModelDownloadLibrary::DoesModelExist(Id));
		UModelDownloadLibrary::DeleteModelFile(Id);
		EXPECT_FALSE(UModelDownloadLibrary::DeleteModelFiles(Id));
		FModelItemData Loaded;
		Loaded.Name = TEXT("untouched");
		EXPECT_FALSE(UModelDownloadLibrary::LoadModelData(Id, Loaded));
		EXPECT_EQ(Loaded.Name, TEXT("untouched"));
		FModelItemData Record = MakeRecord(Id);
		// The link points at a file the service really has, so a refusal can only be due to the
		// id.
		Record.GltfLink = FileUrl(TEXT("hostile.glb"));
		EXPECT_FALSE(UModelDownloadLibrary::SaveModelData(Record));
		// A refused sync says so by its return value alone. It adds no completion, which the exact
		// count below depends on.
		EXPECT_FALSE(UModelDownloadLibrary::SyncModelFiles(Record, CompletedDelegate(), ProgressDelegate()));
		// The source is an existing file, so here too only the id can be the reason for failing.
		EXPECT_FALSE(UModelDownloadLibrary::ImportLocalItemToDisk(Outside, Record, false));
		UModelDownloadLibrary::DownloadGLBToLocal(Id, FileUrl(TEXT("hostile.glb")), CompletedDelegate(), ProgressDelegate());
		UModelDownloadLibrary::LoadOrDownloadTexture(Id, FileUrl(TEXT("hostile.glb")), TextureDelegate());
		EXPECT_EQ(UModelDownloadLibrary::GetModelThumbnail(Id), nullptr);
		// Starts as a real object to show that a refusal clears the caller's pointer instead of
		// leaving the old asset in it.
		UglTFRuntimeAsset* Asset = NewObject<UglTFRuntimeAsset>();
		EXPECT_FALSE(UModelDownloadLibrary::GetGLTFAssetForModelId(Id, Asset));
		EXPECT_EQ(Asset, nullptr);
	}
	TArray<FString> HostileSlugs = Common;
	HostileSlugs.Append({TEXT("-x"), TEXT("_x")});
	for (const FString& Slug : HostileSlugs)
	{
		SCOPED_TRACE(Slug);
		EXPECT_TRUE(UModelDownloadLibrary::GetHDRBaseDir(Slug).IsEmpty());
		EXPECT_TRUE(UModelDownloadLibrary::GetHDRFilePath(Slug, TEXT("hdr")).IsEmpty());
		EXPECT_FALSE(UModelDownloadLibrary::DoesHDRExist(Slug));
		EXPECT_TRUE(UModelDownloadLibrary::GetBrandMetaFilePath(Slug).IsEmpty());
		EXPECT_TRUE(UModelDownloadLibrary::GetBrandThumbnailPath(Slug).IsEmpty());
		EXPECT_TRUE(UModelDownloadLibrary::GetCollectionMetaFilePath(Slug, 1).IsEmpty());
		EXPECT_TRUE(UModelDownloadLibrary::GetCollectionThumbnailPath(Slug, 1).IsEmpty());
		EXPECT_TRUE(UModelDownloadLibrary::GetProjectBaseDir(Slug, TEXT("Project")).IsEmpty());
	}
	// The slug is valid here, so these two show that a negative collection number is refused by
	// itself.
	EXPECT_TRUE(UModelDownloadLibrary::GetCollectionMetaFilePath(TEXT("oak"), -1).IsEmpty());
	EXPECT_TRUE(UModelDownloadLibrary::GetCollectionThumbnailPath(TEXT("oak"), -1).IsEmpty());
	// Besides separators and dot names, blanks around a project name and control characters inside
	// it are refused.
	for (const TCHAR* ProjectName : {TEXT(""), TEXT("."), TEXT(".."), TEXT("a/b"), TEXT("a\\b"), TEXT(" padded "), TEXT("line\nbreak")})
	{
		EXPECT_TRUE(UModelDownloadLibrary::GetProjectBaseDir(TEXT("42"), ProjectName).IsEmpty()) << FString(ProjectName);
	}

	// Whole paths: only files inside the saved-data folder are deleted or downloaded to.
	UModelDownloadLibrary::DeleteFile(Outside);
	UModelDownloadLibrary::DeleteFile(SavedDir());
	// Going up twice from Models leads to the saved folder's parent, so this is another spelling
	// of the outside file.
	UModelDownloadLibrary::DeleteFile(InSaved(TEXT("Models/../../")) + FPaths::GetCleanFilename(Outside));
	UModelDownloadLibrary::DownloadFileToPath(FileUrl(TEXT("hostile.glb")), Outside, CompletedDelegate(), ProgressDelegate());
	UModelDownloadLibrary::DownloadFileToPath(FileUrl(TEXT("hostile.glb")), InSaved(TEXT("../stolen.glb")), CompletedDelegate(), ProgressDelegate());

	// Every refused download still reports its failure, later and once.
	const int32 Downloads = HostileIds.Num() + 2;
	const int32 Textures = HostileIds.Num();
	ASSERT_TRUE(PumpGameThreadUntil([this, Downloads, Textures]
						  { return Listener->Completions.Num() >= Downloads && Listener->TextureCompletions >= Textures; }));
	EXPECT_FALSE(Listener->Completions.Contains(true));
	// The wait accepts more reports than expected, so this equality is what catches one that came
	// twice.
	EXPECT_EQ(Listener->Completions.Num(), Downloads);
	EXPECT_EQ(Listener->LastTexture, nullptr);
	EXPECT_TRUE(Listener->Progress.IsEmpty());
	EXPECT_EQ(RequestsFor(TEXT("hostile.glb")), 0) << "nothing was fetched for a refused target";

	EXPECT_EQ(Snapshot(SavedDir()), Before);
	EXPECT_EQ(ReadBytes(Outside), BytesOf(TEXT("keep")));
	EXPECT_FALSE(FPaths::FileExists(FPaths::Combine(FPaths::GetPath(SavedDir()), TEXT("stolen.glb"))));
	// The file is not below the saved folder, so the test has to remove it itself.
	IFileManager::Get().Delete(*Outside);
}

TEST_F(FAssetStoreTest, SpellingsThatClimbOutOfTheSavedFolderAreRefusedByEveryPathOperation)
{
	PutFile(TEXT("picture.png"), MakePng(2, 2, FColor::Red));
	PutFile(TEXT("hostile.glb"), MakeEmptyGlb());
	const FString Parent = FPaths::GetPath(SavedDir());
	const FString Unique = FGuid::NewGuid().ToString();
	const FString VictimName = FString::Printf(TEXT("AssetStoreVictim-%s.txt"), *Unique);
	const FString Victim = FPaths::Combine(Parent, VictimName);
	ASSERT_TRUE(WriteBytes(Victim, BytesOf(TEXT("keep"))));
	// The system can only resolve ".." behind folders that exist, so Models/900 is made for the
	// spellings that pass through it.
	ASSERT_TRUE(WriteBytes(InSaved(TEXT("Models/900/metadata.json")), BytesOf(TEXT("{}"))));
	const FString Before = Snapshot(SavedDir());

	// Each spelling names a file beside the saved folder, as the system resolves it; the last one climbs
	// past the root, where ".." stays at "/".
	FString PastTheRoot = TEXT("/");
	// Climbing 64 levels is meant to overshoot the root from the saved folder. The parent's path
	// is then appended without its leading slash, so the whole still resolves to the parent.
	for (int32 Level = 0; Level < 64; ++Level)
	{
		PastTheRoot += TEXT("../");
	}
	PastTheRoot += Parent.RightChop(1) + TEXT("/");
	// These are appended to the saved folder's path as raw text, because joining helpers might
	// tidy them first. Taking "/Models/900//..//../../" step by step: 900 back to Models, then to
	// the saved folder, then to its parent. The backslash spelling must be treated like one with
	// forward slashes.
	const FString Climbs[] = {
		TEXT("//../"),
		TEXT("/.//../"),
		TEXT("/Models//../../"),
		TEXT("/Models/..//../"),
		TEXT("/Models/900//..//../../"),
		TEXT("\\..\\"),
		PastTheRoot,
	};
	int32 Images = 0;
	for (const FString& Climb : Climbs)
	{
		SCOPED_TRACE(Climb);
		UModelDownloadLibrary::DeleteFile(SavedDir() + Climb + VictimName);
		// Checked within the loop, so the trace names the spelling that got through.
		EXPECT_TRUE(FPaths::FileExists(Victim));
		UModelDownloadLibrary::DownloadFileToPath(FileUrl(TEXT("hostile.glb")), SavedDir() + Climb + TEXT("stolen-") + Unique + TEXT(".glb"), CompletedDelegate(), ProgressDelegate());
		// This call takes a plain callback instead of a delegate, so its reports are counted in a
		// local variable. A refused image must call back as well, or the wait below would run out.
		UModelDownloadLibrary::DownloadImageToFile(FileUrl(TEXT("picture.png")), SavedDir() + Climb + TEXT("stolen-") + Unique + TEXT(".png"), [&Images](UTexture2D*)
												   { ++Images; });
	}
	const int32 Count = UE_ARRAY_COUNT(Climbs);
	ASSERT_TRUE(PumpGameThreadUntil([this, &Images, Count]
									{ return Listener->Completions.Num() >= Count && Images >= Count; }));
	// Completions carry no path, so a single true among them is enough to show that some spelling
	// was accepted.
	EXPECT_FALSE(Listener->Completions.Contains(true));
	EXPECT_EQ(RequestsFor(TEXT("hostile.glb")), 0);
	EXPECT_EQ(ReadBytes(Victim), BytesOf(TEXT("keep")));
	EXPECT_FALSE(FPaths::FileExists(FPaths::Combine(Parent, TEXT("stolen-") + Unique + TEXT(".glb"))));
	EXPECT_FALSE(FPaths::FileExists(FPaths::Combine(Parent, TEXT("stolen-") + Unique + TEXT(".png"))));
	EXPECT_EQ(Snapshot(SavedDir()), Before);
	IFileManager::Get().Delete(*Victim);

	// A doubled separator that stays inside names the file it seems to.
	const int32 ImagesBefore = Images;
	// Doubled separators alone are no reason to refuse. Brands/oak does not exist yet, so the
	// download has to make the folder too.
	UModelDownloadLibrary::DownloadImageToFile(FileUrl(TEXT("picture.png")), SavedDir() + TEXT("/Brands//oak/picture.png"), [&Images](UTexture2D*)
											   { ++Images; });
	ASSERT_TRUE(PumpGameThreadUntil([&Images, ImagesBefore]
									{ return Images > ImagesBefore; }));
	EXPECT_TRUE(FPaths::FileExists(InSaved(TEXT("Brands/oak/picture.png"))));
	// Deleting resolves the path in the same way, so a different spelling with "/./" in it reaches
	// the same file.
	UModelDownloadLibrary::DeleteFile(SavedDir() + TEXT("/Brands//oak/.//picture.png"));
	EXPECT_FALSE(FPaths::FileExists(InSaved(TEXT("Brands/oak/picture.png"))));
}

// --- Records ---

TEST_F(FAssetStoreTest, RecordsRoundTripInTheirEncoding)
{
	struct FCase
	{
		const TCHAR* Id;
		FString Name;
		bool bUtf16;
	};
	// The name decides the expected encoding: plain ASCII is stored as single bytes, while Turkish
	// letters or a dash beyond ASCII lead to UTF-16 with a byte order mark.
	const FCase Cases[] = {
		{TEXT("700"), TEXT("Armchair"), false},
		{TEXT("LOCAL_701"), TEXT("Köşe koltuğu · Ümit"), true},
		{TEXT("LOCALMAT_702"), TEXT("Oak \u2014 light"), true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Id));
		FModelItemData Record = MakeRecord(Case.Id);
		Record.Name = Case.Name;
		// Saved as 0 but written as 1: the library stamps the file with its own version and must
		// do so on a copy, not on the caller's record.
		Record.MetadataVersion = 0;
		ASSERT_TRUE(UModelDownloadLibrary::SaveModelData(Record));
		EXPECT_EQ(Record.MetadataVersion, 0) << "the caller's record is not changed";

		const TArray<uint8> Bytes = ReadBytes(UModelDownloadLibrary::GetMetadataFilePath(Case.Id));
		// The next line reads the first two bytes, so a shorter file must stop the test here.
		ASSERT_GT(Bytes.Num(), 2);
		const bool bHasBom = Bytes[0] == 0xFF && Bytes[1] == 0xFE;
		EXPECT_EQ(bHasBom, Case.bUtf16);
		// An opening brace as the first byte rules out a UTF-8 mark as well, and no byte at or
		// above 0x80 means the text is pure ASCII.
		if (!Case.bUtf16)
		{
			EXPECT_EQ(Bytes[0], uint8('{'));
			EXPECT_FALSE(Bytes.ContainsByPredicate([](uint8 Byte)
												   { return Byte >= 0x80; }));
		}
		FString Text;
		ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *UModelDownloadLibrary::GetMetadataFilePath(Case.Id)));
		// Pretty-printed, lower-camel member names, the version written as 1.
		EXPECT_TRUE(Text.Contains(TEXT("\n")));
		// The exact spacing matters: the sync test ages a record by replacing the text
		// "metadataVersion": 1 in the file, which would find nothing if the writer's layout
		// changed.
		for (const TCHAR* Member : {TEXT("\"metadataVersion\": 1"), TEXT("\"gltfLink\""), TEXT("\"physicalSizeXCm\""), TEXT("\"favorite\": true"), TEXT("\"company\""), TEXT("\"nodeIndex\": 2"), TEXT("\"materialIds\"")})
		{
			EXPECT_TRUE(Text.Contains(Member, ESearchCase::CaseSensitive)) << FString(Member) << "\n"
																		   << Text;
		}

		FModelItemData Loaded;
		ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Case.Id, Loaded));
		EXPECT_EQ(Loaded.MetadataVersion, 1);
		Record.MetadataVersion = 1;
		ExpectSameRecord(Loaded, Record);
	}
}

TEST_F(FAssetStoreTest, RecordsReadInEveryEncodingAndFailOnWrongTypes)
{
	// Reading is lenient about form: member names match in any case, a number may arrive as text
	// ("12.5" becomes 12.5), and unknown members are skipped. The letter beyond ASCII makes the
	// three encodings below differ in more than their marks.
	const FString Utf8Text = TEXT("{ \"ID\": \"703\", \"NAME\": \"Sandalye ğ\", \"GLTFLINK\": \"g\", \"Price\": \"12.5\", \"extra\": [1, 2], \"company\": {\"CODE\": \"C\"} }");
	const TArray<uint8> Utf8 = FFileHelper::EncodeString(Utf8Text, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
	const TArray<uint8> Utf8Bom = FFileHelper::EncodeString(Utf8Text, FFileHelper::EEncodingOptions::ForceUTF8);
	const TArray<uint8> Utf16 = FFileHelper::EncodeString(Utf8Text, FFileHelper::EEncodingOptions::ForceUnicode);
	for (const TArray<uint8>* Bytes : {&Utf8, &Utf8Bom, &Utf16})
	{
		ASSERT_TRUE(WriteBytes(MetadataPath(TEXT("Models/703")), *Bytes));
		FModelItemData Loaded;
		ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(TEXT("703"), Loaded));
		EXPECT_EQ(Loaded.Id, TEXT("703"));
		EXPECT_TRUE(Loaded.Name.Equals(TEXT("Sandalye ğ"), ESearchCase::CaseSensitive));
		EXPECT_EQ(Loaded.GltfLink, TEXT("g"));
		EXPECT_FLOAT_EQ(Loaded.Price, 12.5f);
		EXPECT_EQ(Loaded.Company.Code, TEXT("C"));
		EXPECT_EQ(Loaded.MetadataVersion, 0) << "a missing member keeps its default";
		EXPECT_TRUE(Loaded.Tags.IsEmpty());
	}

	struct FCase
	{
		const TCHAR* Label;
		TArray<uint8> Bytes;
	};
	// The opening part is 10 bytes long, which is why the fill starts at offset 10. With the
	// filler and the closing two bytes the text is 12 bytes over the cap and still valid JSON, so
	// its size is the only reason to refuse it.
	TArray<uint8> Huge = BytesOf(TEXT("{\"name\": \""));
	Huge.AddUninitialized(int32(UModelDownloadLibrary::GetMaxMetadataBytes()));
	FMemory::Memset(Huge.GetData() + 10, 'a', Huge.Num() - 10);
	Huge.Append(BytesOf(TEXT("\"}")));
	const FCase Failures[] = {
		{TEXT("a number as text that is not one"), BytesOf(TEXT("{\"price\": \"cheap\"}"))},
		{TEXT("an object for a string"), BytesOf(TEXT("{\"name\": {}}"))},
		{TEXT("a number for the tag list"), BytesOf(TEXT("{\"tags\": 5}"))},
		{TEXT("a string for the company"), BytesOf(TEXT("{\"company\": \"x\"}"))},
		{TEXT("an array at the top"), BytesOf(TEXT("[{\"name\": \"x\"}]"))},
		{TEXT("broken text"), BytesOf(TEXT("{\"name\": \"x\""))},
		{TEXT("no text at all"), TArray<uint8>()},
		{TEXT("binary junk"), TArray<uint8>({0x00, 0xFF, 0x10, 0x80, 0x7B})},
		{TEXT("larger than the cap"), Huge},
	};
	for (const FCase& Case : Failures)
	{
		ASSERT_TRUE(WriteBytes(MetadataPath(TEXT("Models/704")), Case.Bytes));
		// The record is filled beforehand, so a load that fails halfway and still writes to it
		// would lose the id "keep".
		FModelItemData Loaded = MakeRecord(TEXT("keep"));
		EXPECT_FALSE(UModelDownloadLibrary::LoadModelData(TEXT("704"), Loaded)) << FString(Case.Label);
		EXPECT_EQ(Loaded.Id, TEXT("keep")) << FString(Case.Label) << ": the caller's record stays whole";
	}
	FModelItemData Missing;
	// No file was ever written for this id. The check after it matters because some path calls
	// make folders, and a read must not go through one of those.
	EXPECT_FALSE(UModelDownloadLibrary::LoadModelData(TEXT("705"), Missing));
	EXPECT_FALSE(IFileManager::Get().DirectoryExists(*InSaved(TEXT("Models/705")))) << "a read leaves no folder behind";
}

// --- Bringing items up to date ---

TEST_F(FAssetStoreTest, SyncKeepsCurrentItemsAndReplacesStaleOnes)
{
	const TArray<uint8> Glb = MakeEmptyGlb();
	PutFile(TEXT("fresh.glb"), Glb);
	const TArray<uint8> OldModel = BytesOf(TEXT("old model"));
	const TArray<uint8> OldPicture = BytesOf(TEXT("old picture"));

	// What lies on disk before the sync. Current and StaleStamp store the same files; the stale
	// case differs only by the newer stamp of the fresh record.
	enum class EStored
	{
		Nothing,
		Unreadable,
		Current,
		StaleStamp,
		OldVersion,
		CurrentWithoutModel,
	};
	struct FCase
	{
		const TCHAR* Label;
		EStored Stored;
		const TCHAR* FreshStamp;
		bool bStarts;
		bool bFilesKept;
		const TCHAR* ExpectedName;
	};
	// There are three outcomes. A missing, unreadable or outdated item is replaced as a whole and
	// fetched. A record of an old version is rewritten from the fresh data, while its files stay
	// and nothing is fetched. If only the model is missing, it is fetched, and the stored record
	// and the other files stay. Stamps are compared without regard to case.
	const FCase Cases[] = {
		{TEXT("missing"), EStored::Nothing, TEXT("2024-01-01T10:00:00Z"), true, false, TEXT("Fresh")},
		{TEXT("unreadable record"), EStored::Unreadable, TEXT("2024-01-01T10:00:00Z"), true, false, TEXT("Fresh")},
		{TEXT("stamp differs only in case"), EStored::Current, TEXT("2024-01-01t10:00:00z"), false, true, TEXT("Stored")},
		{TEXT("stale stamp"), EStored::StaleStamp, TEXT("2024-02-01T10:00:00Z"), true, false, TEXT("Fresh")},
		{TEXT("record version 0"), EStored::OldVersion, TEXT("2024-01-01T10:00:00Z"), false, true, TEXT("Fresh")},
		{TEXT("current, model missing"), EStored::CurrentWithoutModel, TEXT("2024-01-01T10:00:00Z"), true, true, TEXT("Stored")},
	};
	int32 Expected = 0;
	for (int32 Index = 0; Index < int32(UE_ARRAY_COUNT(Cases)); ++Index)
	{
		const FCase& Case = Cases[Index];
		SCOPED_TRACE(FString(Case.Label));
		// Ids run from 500 to 505 in the table's order, so no case meets the files of another; 500
		// is the one that starts from nothing.
		const FString Id = FString::Printf(TEXT("%d"), 500 + Index);
		const FString Folder = InSaved(TEXT("Models/") + Id);
		if (Case.Stored != EStored::Nothing)
		{
			FModelItemData Stored = MakeRecord(Id);
			Stored.Name = TEXT("Stored");
			ASSERT_TRUE(UModelDownloadLibrary::SaveModelData(Stored));
			if (Case.Stored == EStored::OldVersion)
			{
				FString Text;
				FFileHelper::LoadFileToString(Text, *(Folder + TEXT("/metadata.json")));
				// The library always saves version 1, so an old record can only be made by editing
				// the file.
				Text.ReplaceInline(TEXT("\"metadataVersion\": 1"), TEXT("\"metadataVersion\": 0"));
				ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, *(Folder + TEXT("/metadata.json"))));
			}
			if (Case.Stored == EStored::Unreadable)
			{
				// This is well-formed JSON with an array where the price belongs, so it is the
				// failed conversion that makes the record unreadable.
				ASSERT_TRUE(WriteBytes(Folder + TEXT("/metadata.json"), BytesOf(TEXT("{\"price\": []}"))));
			}
			if (Case.Stored != EStored::CurrentWithoutModel)
			{
				ASSERT_TRUE(WriteBytes(Folder + TEXT("/model.glb"), OldModel));
			}
			ASSERT_TRUE(WriteBytes(Folder + TEXT("/model.png"), OldPicture));
			// The store has no use for this file. If it is gone, the folder was removed as a whole
			// rather than cleared of known files one by one.
			ASSERT_TRUE(WriteBytes(Folder + TEXT("/notes.txt"), OldPicture));
		}
		FModelItemData Fresh = MakeRecord(Id, Case.FreshStamp);
		Fresh.Name = TEXT("Fresh");
		Fresh.GltfLink = FileUrl(TEXT("fresh.glb"));

		EXPECT_EQ(UModelDownloadLibrary::SyncModelFiles(Fresh, CompletedDelegate(), ProgressDelegate()), Case.bStarts);
		FModelItemData Now;
		// Read before any pumping, so the record must already be on disk when the sync call
		// returns, whether or not a download is still running.
		ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Id, Now));
		EXPECT_EQ(Now.Name, Case.ExpectedName);
		EXPECT_EQ(Now.MetadataVersion, 1);
		EXPECT_EQ(FPaths::FileExists(Folder + TEXT("/model.png")), Case.bFilesKept);
		EXPECT_EQ(FPaths::FileExists(Folder + TEXT("/notes.txt")), Case.bFilesKept) << "a replaced item loses its whole folder";
		if (Case.bStarts)
		{
			++Expected;
			// The listener keeps the completions of all earlier cases, so the wait is for the
			// running total and not for one.
			ASSERT_TRUE(PumpGameThreadUntil([this, Expected]
								  { return Listener->Completions.Num() >= Expected; }));
			EXPECT_TRUE(Listener->Completions.Last());
			EXPECT_EQ(ReadBytes(Folder + TEXT("/model.glb")), Glb);
		}
		else
		{
			EXPECT_EQ(ReadBytes(Folder + TEXT("/model.glb")), OldModel) << "a current model is not fetched again";
		}
	}
	// Four of the six cases start a download, and each must have asked the service exactly once.
	// The cases that keep their model must not have asked at all.
	EXPECT_EQ(RequestsFor(TEXT("fresh.glb")), Expected);
	EXPECT_EQ(Listener->Completions.Num(), Expected);

	// The downloaded file is a model the loader takes.
	UglTFRuntimeAsset* Asset = nullptr;
	EXPECT_TRUE(UModelDownloadLibrary::GetGLTFAssetForModelId(TEXT("500"), Asset));
	EXPECT_NE(Asset, nullptr);
}

// --- Local items ---

TEST_F(FAssetStoreTest, ImportedItemsAreListedInFileSystemOrder)
{
	const FString Source = InSaved(TEXT("Import/source.glb"));
	ASSERT_TRUE(WriteBytes(Source, MakeEmptyGlb()));
	// Neither sorted nor in one letter case, so a list sorted by name would probably not match the
	// order the folder gives.
	for (const TCHAR* Id : {TEXT("LOCAL_C"), TEXT("LOCAL_A"), TEXT("local_b"), TEXT("LOCALMAT_Z"), TEXT("LocalMat_Y")})
	{
		FModelItemData Record = MakeRecord(Id);
		// The material flag does not choose the folder: LOCAL_A goes to the models although flagged.
		EXPECT_TRUE(UModelDownloadLibrary::ImportLocalItemToDisk(Source, Record, FString(Id) == TEXT("LOCAL_A"))) << FString(Id);
		EXPECT_EQ(ReadBytes(UModelDownloadLibrary::GetModelFilePath(Id)), MakeEmptyGlb()) << FString(Id);
	}
	// The source has to be checked before anything is stored; otherwise a record without a model
	// would remain and be listed.
	EXPECT_FALSE(UModelDownloadLibrary::ImportLocalItemToDisk(InSaved(TEXT("Import/missing.glb")), MakeRecord(TEXT("LOCAL_M")), false));
	EXPECT_FALSE(FPaths::FileExists(InSaved(TEXT("Local/Models/LOCAL_M/metadata.json")))) << "no record without its model";
	EXPECT_FALSE(UModelDownloadLibrary::ImportLocalItemToDisk(InSaved(TEXT("Import")), MakeRecord(TEXT("LOCAL_N")), false)) << "a folder is no file";

	// Not listed: a folder without the prefix (even with a record), one without a record, a material's id in the
	// models' folder, a record naming another item, and plain files.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("{\"id\": \"chair\"}"), *MetadataPath(TEXT("Local/Models/chair"))));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("{\"id\": \"LOCALMAT_Q\"}"), *MetadataPath(TEXT("Local/Models/LOCALMAT_Q"))));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("{\"id\": \"LOCAL_A\"}"), *MetadataPath(TEXT("Local/Models/LOCAL_D"))));
	IFileManager::Get().MakeDirectory(*InSaved(TEXT("Local/Models/LOCAL_EMPTY")), true);
	ASSERT_TRUE(WriteBytes(InSaved(TEXT("Local/Models/LOCAL_FILE")), BytesOf(TEXT("x"))));

	// The file system's order cannot be known beforehand, so the expected list is made by walking
	// the same folder and keeping only the named sub-folders. The names must therefore be those of
	// the folders, not just of the records.
	const auto ExpectedOrder = [](const FString& Folder, const TSet<FString>& Listed)
	{
		TArray<FString> Order;
		IFileManager::Get().IterateDirectory(*Folder, [&Order, &Listed](const TCHAR* Path, bool bIsDirectory)
											 {
			const FString Name = FPaths::GetCleanFilename(Path);
			if (bIsDirectory && Listed.Contains(Name))
			{
				Order.Add(Name);
			}
			return true; });
		return Order;
	};
	const auto Ids = [](const TArray<FModelItemData>& Records)
	{
		TArray<FString> Result;
		for (const FModelItemData& Record : Records)
		{
			Result.Add(Record.Id);
		}
		return Result;
	};
	EXPECT_EQ(Ids(UModelDownloadLibrary::GetAllLocalModels()), ExpectedOrder(InSaved(TEXT("Local/Models")), {TEXT("LOCAL_C"), TEXT("LOCAL_A"), TEXT("local_b")}));
	EXPECT_EQ(Ids(UModelDownloadLibrary::GetAllLocalMaterials()), ExpectedOrder(InSaved(TEXT("Local/Materials")), {TEXT("LOCALMAT_Z"), TEXT("LocalMat_Y")}));
	// The expected list above is built from the disk as well, so missing folders would shorten
	// both sides alike. The fixed count rules that out.
	EXPECT_EQ(UModelDownloadLibrary::GetAllLocalModels().Num(), 3);

	FSubfolderCollector Folders;
	IFileManager::Get().IterateDirectory(*InSaved(TEXT("Local/Models")), Folders);
	// The seven are the three imported models, chair, LOCALMAT_Q, LOCAL_D and LOCAL_EMPTY. The
	// failed imports LOCAL_M and LOCAL_N are not among them, so they left no folder either.
	EXPECT_EQ(Folders.Folders.Num(), 7) << "every sub-folder, no plain file";
	EXPECT_TRUE(Folders.Folders.Contains(InSaved(TEXT("Local/Models/chair"))));
	EXPECT_FALSE(Folders.Folders.Contains(InSaved(TEXT("Local/Models/LOCAL_FILE"))));

	// Without the folders there is nothing to list.
	IFileManager::Get().DeleteDirectory(*InSaved(TEXT("Local")), false, true);
	EXPECT_TRUE(UModelDownloadLibrary::GetAllLocalModels().IsEmpty());
	EXPECT_TRUE(UModelDownloadLibrary::GetAllLocalMaterials().IsEmpty());
}

// --- Deleting ---

TEST_F(FAssetStoreTest, DeletesReachOnlyTheirOwnFiles)
{
	ASSERT_TRUE(UModelDownloadLibrary::SaveModelData(MakeRecord(TEXT("800"))));
	ASSERT_TRUE(WriteBytes(UModelDownloadLibrary::GetModelFilePath(TEXT("800")), MakeEmptyGlb()));
	ASSERT_TRUE(WriteBytes(UModelDownloadLibrary::GetModelThumbnailPath(TEXT("800")), MakePng(1, 1, FColor::Blue)));
	// A neighbour in the same category folder, there to show that deleting 800 stops at its own
	// folder.
	ASSERT_TRUE(UModelDownloadLibrary::SaveModelData(MakeRecord(TEXT("801"))));

	UModelDownloadLibrary::DeleteModelFile(TEXT("800"));
	EXPECT_FALSE(UModelDownloadLibrary::DoesModelExist(TEXT("800")));
	EXPECT_TRUE(FPaths::FileExists(InSaved(TEXT("Models/800/model.png")))) << "only the model goes";

	EXPECT_TRUE(UModelDownloadLibrary::DeleteModelFiles(TEXT("800")));
	EXPECT_FALSE(IFileManager::Get().DirectoryExists(*InSaved(TEXT("Models/800"))));
	EXPECT_TRUE(FPaths::FileExists(InSaved(TEXT("Models/801/metadata.json")))) << "the category folder and its other items stay";

	// Nothing to delete counts as success, unlike an invalid id, for which the same call returns
	// false.
	EXPECT_TRUE(UModelDownloadLibrary::DeleteModelFiles(TEXT("999")));
	EXPECT_FALSE(IFileManager::Get().DirectoryExists(*InSaved(TEXT("Models/999")))) << "a never-stored id leaves no folder";

	// DeleteFile: a missing file is no error, a read-only one stays.
	const FString ReadOnly = InSaved(TEXT("Models/801/metadata.json"));
	// On POSIX systems the folder's permissions decide whether a file can be removed, not the
	// file's own. The read-only file therefore survives only if the delete call respects its mode.
	ASSERT_EQ(chmod(FStringToUTF8(ReadOnly).c_str(), 0444), 0);
	UModelDownloadLibrary::DeleteFile(ReadOnly);
	EXPECT_TRUE(FPaths::FileExists(ReadOnly));
	// With write permission back, the same call must succeed, which shows that the mode was what
	// held it before.
	ASSERT_EQ(chmod(FStringToUTF8(ReadOnly).c_str(), 0644), 0);
	UModelDownloadLibrary::DeleteFile(ReadOnly);
	EXPECT_FALSE(FPaths::FileExists(ReadOnly));
	UModelDownloadLibrary::DeleteFile(ReadOnly);
	EXPECT_FALSE(UModelDownloadLibrary::DoesFileExist(InSaved(TEXT("Models/801")))) << "a folder is not a file";
}
