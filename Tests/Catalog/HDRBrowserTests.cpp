/*
 * Tests the environment browser from the address of a file to the cubemap on the sky light. The
 * service's list becomes tiles; a click on a tile downloads a missing file, and a later click has
 * the browser load the stored file and hand it to the light manager. The tests watch the tile's
 * buttons, progress bar and throbber for the state of that work, and compare the sky light's
 * cubemap before and after to see whether the scene changed.
 */
#include "CatalogTestFixture.h"

#include "Components/Button.h"
#include "Components/CircularThrobber.h"
#include "Components/RadialSlider.h"
#include "Components/SkyLightComponent.h"
#include "Engine/TextureCube.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Catalog/GUIHDRBrowser.h"
#include "GUI/Panels/Catalog/GUIHDRItem.h"
#include "Managers/HVStudioLightManager.h"
#include "Misc/FileHelper.h"
#include "Projects/ModelDownloadLibrary.h"

namespace
{
// Only plain Visible counts as shown: a null widget, or one that is visible but not hit-testable,
// counts as not shown.
bool IsShown(const UWidget* Widget)
{
	return Widget && Widget->GetVisibility() == ESlateVisibility::Visible;
}
} // namespace

class FHDRBrowserTest : public FCatalogTest
{
protected:
	UGUIHDRBrowser* MakeBrowser()
	{
		UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Panels/Catalog/WBP_GUIHDRBrowser.WBP_GUIHDRBrowser_C"));
		UGUIHDRBrowser* Browser = Layout ? CreateWidget<UGUIHDRBrowser>(Controller(), Layout) : nullptr;
		if (!Browser || !Browser->HDRGridPanel)
		{
			ADD_FAILURE() << "the environment browser's layout does not make its children";
			return nullptr;
		}
		// Kept before the wait, since the list request and the frame after it run while no parent
		// widget holds the browser.
		Keep.Emplace(Browser);
		WaitForIdle();
		TickFrame();
		return Browser;
	}

	AHVStudioLightManager* LightManager()
	{
		AHVStudioLightManager* Manager = Harness->FindActor<AHVStudioLightManager>();
		// The map need not contain a light manager; one is spawned if none is found.
		return Manager ? Manager : Harness->GetWorld()->SpawnActor<AHVStudioLightManager>();
	}

	static UGUIHDRItem* TileOf(UGUIHDRBrowser* Browser, const FString& Slug)
	{
		for (UGUIHDRItem* Tile : Browser->Tiles)
		{
			if (Tile && Tile->HDRData.Slug == Slug)
			{
				return Tile;
			}
		}
		return nullptr;
	}

	// Waits for the throbber to go, which happens on failure as well as on success, so callers
	// must check the cubemap themselves. It returns at once if the throbber is not up, so the
	// click has to come first.
	bool WaitApplied(UGUIHDRItem* Tile)
	{
		return PumpGameThreadUntil([Tile]
								   { return !IsShown(Tile->LoadingThrobber); });
	}
};

TEST_F(FHDRBrowserTest, TheStoredFileTakesItsExtensionFromTheAddressPath)
{
	struct FCase
	{
		const TCHAR* Url;
		const TCHAR* Extension;
		const TCHAR* Stored;
	};
	// The extension is read from the last path segment in lower case, with query and fragment cut
	// off: "studio.exr?v=2.png" gives exr. A segment without a dot falls back to hdr, even when a
	// folder such as "env.v2" has one. A null Stored marks an extension that must not be stored,
	// like png or the empty one after a bare final dot.
	const FCase Cases[] = {
		{TEXT("https://cdn.example/env/studio.exr"), TEXT("exr"), TEXT("HDRs/loft/loft.exr")},
		{TEXT("https://cdn.example/env/studio"), TEXT("hdr"), TEXT("HDRs/loft/loft.hdr")},
		{TEXT("https://cdn.example/env.v2/studio"), TEXT("hdr"), TEXT("HDRs/loft/loft.hdr")},
		{TEXT("https://cdn.example/env/studio.HDR?x=1"), TEXT("hdr"), TEXT("HDRs/loft/loft.hdr")},
		{TEXT("https://cdn.example/env/studio.exr?v=2.png"), TEXT("exr"), TEXT("HDRs/loft/loft.exr")},
		{TEXT("https://cdn.example/env/studio.Exr#part.png"), TEXT("exr"), TEXT("HDRs/loft/loft.exr")},
		{TEXT("https://cdn.example/env/studio.png"), TEXT("png"), nullptr},
		{TEXT("https://cdn.example/env/studio."), TEXT(""), nullptr},
	};
	for (const FCase& Case : Cases)
	{
		const FString Row = Case.Url;
		EXPECT_EQ(UGUIHDRItem::GetHDRExtension(Case.Url), FString(Case.Extension)) << FStringToUTF8(Row);
		FHDRItemData Data;
		Data.Slug = TEXT("loft");
		Data.HdrUrl = Case.Url;
		const FString Path = UGUIHDRItem::GetStoredFilePath(Data);
		if (Case.Stored)
		{
			// Only the end is compared, as the folder above "HDRs" depends on where the project
			// keeps its files.
			EXPECT_TRUE(Path.EndsWith(Case.Stored)) << FStringToUTF8(Row) << " -> " << FStringToUTF8(Path);
		}
		else
		{
			EXPECT_TRUE(Path.IsEmpty()) << FStringToUTF8(Row);
		}
	}
	// The slug names both the folder and the file, so an empty one, a path separator, a parent
	// step or a leading hyphen must give no path at all, even with a good address.
	for (const TCHAR* Hostile : {TEXT("../loft"), TEXT(""), TEXT("a/b"), TEXT(".."), TEXT("-x")})
	{
		FHDRItemData Data;
		Data.Slug = Hostile;
		Data.HdrUrl = TEXT("https://cdn.example/a.hdr");
		EXPECT_TRUE(UGUIHDRItem::GetStoredFilePath(Data).IsEmpty()) << FStringToUTF8(Hostile);
	}
}

TEST_F(FHDRBrowserTest, AMissingEnvironmentDownloadsOnceAndThenLightsTheScene)
{
	UGUIHDRBrowser* Browser = MakeBrowser();
	ASSERT_NE(Browser, nullptr);
	ASSERT_EQ(Browser->Tiles.Num(), 3);
	ASSERT_EQ(Count(TEXT("/api/v1/hdrs")), 1);
	// The list is asked for with the user's authorization header.
	EXPECT_FALSE(Header(Received(TEXT("/api/v1/hdrs"))[0], TEXT("Authorization")).IsEmpty());
	AHVStudioLightManager* Manager = LightManager();
	ASSERT_NE(Manager, nullptr);
	Browser->LightManager = Manager;
	// The starting cubemap is the yardstick: the download must leave it alone, and only the click
	// after it may replace it.
	UTextureCube* Before = Manager->GetSkyLight()->GetCubemap();
	UGUIHDRItem* Tile = TileOf(Browser, TEXT("studio-soft"));
	ASSERT_NE(Tile, nullptr);
	EXPECT_TRUE(IsShown(Tile->DownloadButton));

	// A click on a missing environment downloads it; further clicks while it downloads do nothing.
	Tile->OnMainButtonClicked();
	EXPECT_TRUE(Tile->IsDownloading());
	EXPECT_TRUE(IsShown(Tile->DownloadProgressBar));
	EXPECT_FALSE(IsShown(Tile->DownloadButton));
	// Both ways to start a download are tried while one is running; the single file request
	// counted below shows that neither began another.
	Tile->OnMainButtonClicked();
	Tile->OnDownloadButtonClicked();
	ASSERT_TRUE(PumpGameThreadUntil([Tile]
									{ return !Tile->IsDownloading(); }));
	EXPECT_EQ(Count(TEXT("/files/hdrs/studio-soft/studio-soft.hdr")), 1);
	EXPECT_FALSE(IsShown(Tile->DownloadProgressBar));
	EXPECT_EQ(Tile->DownloadButton->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_TRUE(UModelDownloadLibrary::DoesHDRExist(TEXT("studio-soft")));
	// A finished download does not apply itself.
	EXPECT_EQ(Manager->GetSkyLight()->GetCubemap(), Before);

	// Stored, the click applies it: the tile is busy until the cubemap arrives.
	Tile->OnMainButtonClicked();
	EXPECT_TRUE(IsShown(Tile->LoadingThrobber));
	// The button is locked while the file loads, so the same tile cannot be applied twice at once.
	EXPECT_FALSE(Tile->SelectButton->GetIsEnabled());
	ASSERT_TRUE(WaitApplied(Tile));
	EXPECT_TRUE(Tile->SelectButton->GetIsEnabled());
	UTextureCube* Applied = Manager->GetSkyLight()->GetCubemap();
	ASSERT_NE(Applied, nullptr);
	EXPECT_NE(Applied, Before);
}

TEST_F(FHDRBrowserTest, HostileAndOddAddressesAreStoredSafelyOrNotAtAll)
{
	// These files are only downloaded and looked up on disk in this test, never applied, so a few
	// bytes are enough.
	const FString Exr = PutFile(TEXT("studio.exr"), TArray<uint8>({'v', '2', 0, 1}), TEXT("image/x-exr"));
	const FString Upper = PutFile(TEXT("ENV.HDR"), TArray<uint8>({'#', '?', 'R', 'A'}), TEXT("image/vnd.radiance"));
	// Of the five elements three become tiles: the slug with parent steps and the bare string are
	// dropped. "Picture" keeps its tile because its slug is valid, though its address has an
	// extension that cannot be stored.
	const FString List = FString::Printf(TEXT(R"([
		{"name":"Studio","slug":"studio","hdrUrl":"%s","thumbnailUrl":""},
		{"name":"Upper","slug":"upper","hdrUrl":"%s?x=1","thumbnailUrl":""},
		{"name":"Escape","slug":"../../Config","hdrUrl":"%s","thumbnailUrl":""},
		{"name":"Picture","slug":"picture","hdrUrl":"%s/x.png","thumbnailUrl":""},
		"junk"])"),
										 *Exr, *Upper, *Exr, *Service->GetRoot());
	Script(TEXT("GET"), TEXT("/api/v1/hdrs"), 200, List);
	// The list is scripted before this call because the browser asks for it while it is being
	// made.
	UGUIHDRBrowser* Browser = MakeBrowser();
	ASSERT_NE(Browser, nullptr);
	EXPECT_EQ(Browser->Tiles.Num(), 3);
	EXPECT_EQ(TileOf(Browser, TEXT("../../Config")), nullptr);

	for (const TCHAR* Slug : {TEXT("studio"), TEXT("upper")})
	{
		UGUIHDRItem* Tile = TileOf(Browser, Slug);
		ASSERT_NE(Tile, nullptr) << FStringToUTF8(Slug);
		Tile->OnDownloadButtonClicked();
		ASSERT_TRUE(PumpGameThreadUntil([Tile]
										{ return !Tile->IsDownloading(); }));
		EXPECT_EQ(Tile->DownloadButton->GetVisibility(), ESlateVisibility::Collapsed) << FStringToUTF8(Slug);
	}
	EXPECT_TRUE(FPaths::FileExists(UModelDownloadLibrary::GetHDRFilePath(TEXT("studio"), TEXT("exr"))));
	// The address ends in "ENV.HDR?x=1", yet the file is stored under the slug with a lower-case
	// extension.
	EXPECT_TRUE(FPaths::FileExists(UModelDownloadLibrary::GetHDRFilePath(TEXT("upper"), TEXT("hdr"))));

	// An address that is not an environment file is never fetched.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	UGUIHDRItem* Picture = TileOf(Browser, TEXT("picture"));
	ASSERT_NE(Picture, nullptr);
	Picture->OnMainButtonClicked();
	EXPECT_FALSE(Picture->IsDownloading());
	// The empty log covers more than the download flag: a request that started and ended within
	// the click would show here.
	EXPECT_EQ(Received().Num(), 0);
}

TEST_F(FHDRBrowserTest, AnUndecodableFileFreesTheTileAndKeepsTheScene)
{
	UGUIHDRBrowser* Browser = MakeBrowser();
	ASSERT_NE(Browser, nullptr);
	AHVStudioLightManager* Manager = LightManager();
	Browser->LightManager = Manager;
	UTextureCube* Before = Manager->GetSkyLight()->GetCubemap();
	UGUIHDRItem* Tile = TileOf(Browser, TEXT("sunset-terrace"));
	ASSERT_NE(Tile, nullptr);
	// The path is taken from the tile's own data, so the broken file lies exactly where a real
	// download would have put it.
	const FString Path = UGUIHDRItem::GetStoredFilePath(Tile->HDRData);
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("not an image"), *Path));
	// The tile was set up before the file existed. Setting the same data again makes it look at
	// the disk, after which it no longer offers the download.
	Tile->SetHDRData(Tile->HDRData);
	EXPECT_EQ(Tile->DownloadButton->GetVisibility(), ESlateVisibility::Collapsed);

	Tile->OnMainButtonClicked();
	// Checked without any wait, so the tile must be free again by the time the click returns;
	// otherwise it would stay locked with no cubemap to come.
	EXPECT_FALSE(IsShown(Tile->LoadingThrobber));
	EXPECT_TRUE(Tile->SelectButton->GetIsEnabled());
	// One more frame gives a late change to the sky light the chance to show before the
	// comparison.
	TickFrame();
	EXPECT_EQ(Manager->GetSkyLight()->GetCubemap(), Before);

	// Clicked directly for an environment that is not stored, the browser does nothing.
	UGUIHDRItem* Missing = TileOf(Browser, TEXT("overcast-courtyard"));
	ASSERT_NE(Missing, nullptr);
	// This call skips the tile, whose own click would start a download, and so tests the browser's
	// check for a stored file by itself.
	Browser->OnHDRItemClicked(Missing->HDRData, Missing);
	EXPECT_FALSE(IsShown(Missing->LoadingThrobber));
	EXPECT_EQ(Manager->GetSkyLight()->GetCubemap(), Before);
}
