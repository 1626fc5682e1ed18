/*
 * Checks how browser option tiles fetch, store and reuse their pictures. Each test serves image
 * bytes through PutFile, makes a tile from the project's layout, hands it a data item and pumps
 * the game thread until the icon brush holds a texture. The tests then compare the first texel
 * with the served colour and look at the files in the saved folder. Counting the service's
 * requests separates a picture read from disk from one downloaded again.
 */
#include "AssetStoreTestFixture.h"

#include "Blueprint/IUserObjectListEntry.h"
#include "Blueprint/UserWidget.h"
#include "Components/Image.h"
#include "Engine/Texture2D.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Base/GUIBrowserOption.h"
#include "GUI/Base/GUIBrowserOptionData.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "UObject/StrongObjectPtr.h"

using namespace AssetStoreTest;

/** Browser option tiles from the project's layout, whose brand and collection pictures live in the asset store. */
class FBrowserOptionPictureTest : public FAssetStoreTest
{
protected:
	// The tile layout is loaded from a /Game path, which resolves only when the engine runs with
	// the real project's content, so the project folder comes in as a build macro.
	FEngineTestOptions MakeOptions() const override
	{
		FEngineTestOptions Options;
		Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
		Options.Map = TEXT("EntryMap");
		return Options;
	}

	void SetUp() override
	{
		// Slate starts before the base fixture and shuts down after it, so it is there for as long
		// as widgets can exist.
		FSlateApplication::Create();
		FAssetStoreTest::SetUp();
	}

	void TearDown() override
	{
		// The strong references go first, while the engine that owns the objects is still up.
		Keep.Empty();
		FAssetStoreTest::TearDown();
		FSlateApplication::Shutdown();
	}

	// Gives null after recording a failure. ADD_FAILURE does not end the test, so callers assert
	// on the result before using it. The ButtonIcon check lets Icon() dereference that member
	// without testing it again.
	UGUIBrowserOption* MakeEntry()
	{
		UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Base/WBP_GUIBrowserOption.WBP_GUIBrowserOption_C"));
		if (!Layout)
		{
			ADD_FAILURE() << "layout does not load";
			return nullptr;
		}
		UGUIBrowserOption* Entry = CreateWidget<UGUIBrowserOption>(Harness->GetPlayerController(), Layout);
		if (!Entry || !Entry->ButtonIcon)
		{
			ADD_FAILURE() << "entry is not made with its icon";
			return nullptr;
		}
		// Raw pointers in a test body do not hold off garbage collection, and a test may pump many
		// frames before it looks at the entry again.
		Keep.Emplace(Entry);
		return Entry;
	}

	// OptionId and Slug get the same value. NodeId is the collection's index and names its files;
	// the default of -1 stands for an item without one.
	UGUIBrowserOptionData* MakeItem(EBrowserOptionType Type, const FString& Slug, const FString& UpdatedAt, const FString& Url, int32 NodeId = -1)
	{
		UGUIBrowserOptionData* Data = NewObject<UGUIBrowserOptionData>();
		Keep.Emplace(Data);
		Data->OptionType = Type;
		Data->OptionId = Slug;
		Data->OptionName = TEXT("Oakwood");
		Data->Slug = Slug;
		Data->UpdatedAt = UpdatedAt;
		Data->ImageUrl = Url;
		Data->NodeId = NodeId;
		return Data;
	}

	// Goes through the list entry interface, as a list view does when it gives a row its item. A
	// second call on the same entry plays the part of recycling.
	static void Show(UGUIBrowserOption* Entry, UObject* Item)
	{
		static_cast<IUserObjectListEntry*>(Entry)->NativeOnListItemObjectSet(Item);
	}

	// Null when the brush has no resource or one that is not a UTexture2D, so the tests can wait
	// on it as the sign that a picture has arrived.
	static UTexture2D* Icon(UGUIBrowserOption* Entry)
	{
		return Cast<UTexture2D>(Entry->ButtonIcon->GetBrush().GetResourceObject());
	}

	// Takes the first four bytes of mip 0 in the order R, G, B, A. A missing or unreadable texture
	// gives transparent black, which equals none of the opaque colours the tests expect.
	static FColor FirstTexel(UTexture2D* Texture)
	{
		TArray<uint8> Texels;
		if (!Texture || !Texture->GetMipData(Texels, 0) || Texels.Num() < 4)
		{
			return FColor::Transparent;
		}
		return FColor(Texels[0], Texels[1], Texels[2], Texels[3]);
	}

	// Holds every entry and item of a test until TearDown.
	TArray<TStrongObjectPtr<UObject>> Keep;
};

TEST_F(FBrowserOptionPictureTest, BrandPictureIsKeptUntilItsStampChanges)
{
	const TArray<uint8> Red = MakePng(2, 2, FColor(200, 0, 0, 255));
	const TArray<uint8> Green = MakePng(2, 2, FColor(0, 200, 0, 255));
	PutFile(TEXT("oak.png"), Red);
	const FString Picture = InSaved(TEXT("Brands/oak/thumbnail.png"));
	const FString Stamp = InSaved(TEXT("Brands/oak/meta.txt"));

	// Nothing stored: downloaded into its file, the stamp written.
	UGUIBrowserOption* First = MakeEntry();
	ASSERT_NE(First, nullptr);
	Show(First, MakeItem(EBrowserOptionType::Brand, TEXT("oak"), TEXT("2024-01-01T10:00:00Z"), FileUrl(TEXT("oak.png"))));
	ASSERT_TRUE(PumpGameThreadUntil([First]
						  { return Icon(First) != nullptr; }));
	EXPECT_EQ(FirstTexel(Icon(First)), FColor(200, 0, 0, 255));
	// The stored file holds the served bytes unchanged, not a re-encoded picture.
	EXPECT_EQ(ReadBytes(Picture), Red);
	FString Stored;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Stored, *Stamp));
	EXPECT_EQ(Stored, TEXT("2024-01-01T10:00:00Z"));

	// The same stamp in other letter case, and an empty stamp, keep the picture: shown from disk at once.
	PutFile(TEXT("oak.png"), Green);
	// The service now offers green, so a red texel can only come from the stored file. Nothing is
	// pumped between Show and the check, so the picture must be set inside the call.
	for (const TCHAR* SameStamp : {TEXT("2024-01-01t10:00:00z"), TEXT("")})
	{
		UGUIBrowserOption* Again = MakeEntry();
		ASSERT_NE(Again, nullptr);
		Show(Again, MakeItem(EBrowserOptionType::Brand, TEXT("oak"), SameStamp, FileUrl(TEXT("oak.png"))));
		EXPECT_EQ(FirstTexel(Icon(Again)), FColor(200, 0, 0, 255)) << FString(SameStamp);
	}
	EXPECT_EQ(RequestsFor(TEXT("oak.png")), 1);

	// A new stamp drops the stored picture and fetches the new one.
	UGUIBrowserOption* Changed = MakeEntry();
	ASSERT_NE(Changed, nullptr);
	// A fresh entry has no picture from an earlier showing, so the wait below ends only with the
	// texture of this one.
	Show(Changed, MakeItem(EBrowserOptionType::Brand, TEXT("oak"), TEXT("2024-03-01T00:00:00Z"), FileUrl(TEXT("oak.png"))));
	ASSERT_TRUE(PumpGameThreadUntil([Changed]
						  { return Icon(Changed) != nullptr; }));
	EXPECT_EQ(FirstTexel(Icon(Changed)), FColor(0, 200, 0, 255));
	EXPECT_EQ(ReadBytes(Picture), Green);
	ASSERT_TRUE(FFileHelper::LoadFileToString(Stored, *Stamp));
	EXPECT_EQ(Stored, TEXT("2024-03-01T00:00:00Z"));
	EXPECT_EQ(RequestsFor(TEXT("oak.png")), 2);
}

TEST_F(FBrowserOptionPictureTest, CollectionPicturesAreKeptByIndex)
{
	PutFile(TEXT("c3.png"), MakePng(1, 1, FColor(1, 2, 3, 255)));
	PutFile(TEXT("broken.png"), BytesOf(TEXT("not found")), 404);
	UGUIBrowserOption* Entry = MakeEntry();
	ASSERT_NE(Entry, nullptr);
	// Index 3 gives collections/3.png with its stamp beside it in 3_meta.txt, so collections of
	// one brand do not share a stamp.
	Show(Entry, MakeItem(EBrowserOptionType::Collection, TEXT("oak"), TEXT("v1"), FileUrl(TEXT("c3.png")), 3));
	ASSERT_TRUE(PumpGameThreadUntil([Entry]
						  { return Icon(Entry) != nullptr; }));
	EXPECT_TRUE(FPaths::FileExists(InSaved(TEXT("Brands/oak/collections/3.png"))));
	FString Stored;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Stored, *InSaved(TEXT("Brands/oak/collections/3_meta.txt"))));
	EXPECT_EQ(Stored, TEXT("v1"));

	// A failed download stores no picture, so the next showing tries again.
	UGUIBrowserOption* Failing = MakeEntry();
	ASSERT_NE(Failing, nullptr);
	Show(Failing, MakeItem(EBrowserOptionType::Collection, TEXT("oak"), TEXT("v1"), FileUrl(TEXT("broken.png")), 4));
	ASSERT_TRUE(PumpGameThreadUntil([this]
						  { return RequestsFor(TEXT("broken.png")) == 1; }));
	// The request count only proves that the service was asked. A condition that never holds keeps
	// the pump running to its limit, so the tile gets time to handle the failed answer.
	PumpGameThreadUntil([]
			  { return false; },
			  0.2);
	EXPECT_EQ(Icon(Failing), nullptr);
	EXPECT_FALSE(FPaths::FileExists(InSaved(TEXT("Brands/oak/collections/4.png"))));
}

TEST_F(FBrowserOptionPictureTest, HostileSlugsShowThePictureWithoutKeepingIt)
{
	PutFile(TEXT("any.png"), MakePng(1, 1, FColor(9, 9, 9, 255)));
	const FString Before = Snapshot(SavedDir());
	struct FCase
	{
		EBrowserOptionType Type;
		const TCHAR* Slug;
		int32 NodeId;
	};
	// Put into Brands/<slug>/thumbnail.png, "../Models" would end up in the Models folder, and
	// ".." would lift a collection out of Brands. The last case has a good slug but no usable
	// index.
	const FCase Cases[] = {
		{EBrowserOptionType::Brand, TEXT("../Models"), -1},
		{EBrowserOptionType::Brand, TEXT(""), -1},
		{EBrowserOptionType::Brand, TEXT("a/b"), -1},
		{EBrowserOptionType::Collection, TEXT(".."), 1},
		{EBrowserOptionType::Collection, TEXT("oak"), -1},
	};
	for (const FCase& Case : Cases)
	{
		UGUIBrowserOption* Entry = MakeEntry();
		ASSERT_NE(Entry, nullptr);
		Show(Entry, MakeItem(Case.Type, Case.Slug, TEXT("v9"), FileUrl(TEXT("any.png")), Case.NodeId));
		ASSERT_TRUE(PumpGameThreadUntil([Entry]
							  { return Icon(Entry) != nullptr; }))
			<< FString(Case.Slug);
	}
	// The picture was shown in every case, yet the saved folder is the same as before the first
	// one.
	EXPECT_EQ(Snapshot(SavedDir()), Before);
}

// An entry recycled for another item before its picture arrives must not show the old item's picture.
TEST_F(FBrowserOptionPictureTest, ALatePictureOfARecycledEntryIsDropped)
{
	PutFile(TEXT("late.png"), MakePng(1, 1, FColor(50, 60, 70, 255)));
	UGUIBrowserOption* Entry = MakeEntry();
	ASSERT_NE(Entry, nullptr);
	Show(Entry, MakeItem(EBrowserOptionType::Brand, TEXT("late"), TEXT("v1"), FileUrl(TEXT("late.png"))));
	// Nothing is pumped between the two calls, so the entry already belongs to the second item
	// when the first download is handled on the game thread.
	Show(Entry, MakeItem(EBrowserOptionType::Category, TEXT("chairs"), FString(), FString()));
	// The file is the signal to wait for, since the icon is expected to stay empty: the late
	// picture is still stored, just not shown.
	ASSERT_TRUE(PumpGameThreadUntil([]
						  { return FPaths::FileExists(InSaved(TEXT("Brands/late/thumbnail.png"))); }));
	// Leaves time for a wrong late assignment to reach the icon before it is checked.
	PumpGameThreadUntil([]
			  { return false; },
			  0.2);
	EXPECT_EQ(Icon(Entry), nullptr);

	// Shown again, the stored picture comes from disk.
	Show(Entry, MakeItem(EBrowserOptionType::Brand, TEXT("late"), TEXT("v1"), FileUrl(TEXT("late.png"))));
	EXPECT_EQ(FirstTexel(Icon(Entry)), FColor(50, 60, 70, 255));
	EXPECT_EQ(RequestsFor(TEXT("late.png")), 1);
}
