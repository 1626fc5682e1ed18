/*
 * Builds catalog browsers from the project's widget layouts and turns what they hold or have sent
 * into string arrays that a test compares in one step. SetUp drops the browser's process caches
 * before the base fixture starts, MakeBrowser creates a widget and settles it, and the readers
 * then look at its lists or at the request log. PageReply writes the JSON for tests that feed or
 * script a page themselves.
 */
#include "BrowserTestFixture.h"

#include "Components/TileView.h"
#include "GUI/Base/GUIBrowserOptionData.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"

void FBrowserTest::SetUp()
{
	// The caches outlive a single test, so without this the number of category requests a test
	// counts would depend on the tests run before it.
	UGUIModelBrowser_Item::ClearProcessCaches();
	FCatalogTest::SetUp();
}

UGUIModelBrowser_Item* FBrowserTest::MakeBrowser(bool bModels)
{
	const TCHAR* Path = bModels ? TEXT("/Game/UI/Panels/Catalog/WBP_GUIModelBrowser_Item.WBP_GUIModelBrowser_Item_C") : TEXT("/Game/UI/Panels/Catalog/WBP_GUIMaterialBrowser_Item.WBP_GUIMaterialBrowser_Item_C");
	UClass* Layout = LoadClass<UUserWidget>(nullptr, Path);
	UGUIModelBrowser_Item* Browser = Layout ? CreateWidget<UGUIModelBrowser_Item>(Controller(), Layout) : nullptr;
	// Tests use these children without null checks of their own, so a missing one is reported here
	// and null is returned.
	if (!Browser || !Browser->ModelsTileView || !Browser->CategoryButtonsPanel || !Browser->SearchBox || !Browser->WidgetSwitcher || !Browser->PublicButton)
	{
		ADD_FAILURE() << "the browser's layout does not make its children";
		return nullptr;
	}
	Keep.Emplace(Browser);
	Settle();
	return Browser;
}

void FBrowserTest::Settle()
{
	// The wait comes first, so that the frame after it runs on the state the replies left.
	WaitForIdle();
	TickFrame();
}

TArray<FString> FBrowserTest::Bodies(const FString& Path)
{
	TArray<FString> Result;
	for (const TSharedPtr<FJsonObject>& Entry : Received(Path))
	{
		Result.Add(Entry->GetStringField(TEXT("body")));
	}
	return Result;
}

TArray<FString> FBrowserTest::Targets(const FString& Path)
{
	TArray<FString> Result;
	for (const TSharedPtr<FJsonObject>& Entry : Received(Path))
	{
		Result.Add(Entry->GetStringField(TEXT("target")));
	}
	return Result;
}

FString FBrowserTest::PageReply(int32 Page, int32 LastPage, int32 FirstId, int32 Count)
{
	FString Data;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		// Each item but the first brings its own comma, so FirstId 300 and Count 2 give ids 300
		// and 301. The fixed tail below starts with a comma too, so Count must be at least 1 for
		// the reply to be valid JSON.
		Data += FString::Printf(TEXT("%s{\"id\":\"%d\",\"name\":\"Item %d\",\"snapTo\":\"floor\"}"), Index ? TEXT(",") : TEXT(""), FirstId + Index, FirstId + Index);
	}
	// Elements that are not items are skipped.
	return FString::Printf(TEXT("{\"meta\":{\"current_page\":%d,\"last_page\":%d},\"data\":[%s,7,\"x\"]}"), Page, LastPage, *Data);
}

TArray<UGUIBrowserOptionData*> FBrowserTest::Options(const UGUIModelBrowser_Item* Browser)
{
	TArray<UGUIBrowserOptionData*> Result;
	for (UObject* Item : Browser->CategoryButtonsPanel->GetListItems())
	{
		// An item of another class stays in the array as null, which keeps positions equal to
		// those in the grid.
		Result.Add(Cast<UGUIBrowserOptionData>(Item));
	}
	return Result;
}

TArray<FString> FBrowserTest::OptionIds(const UGUIModelBrowser_Item* Browser)
{
	TArray<FString> Result;
	for (const UGUIBrowserOptionData* Option : Options(Browser))
	{
		// An option without an id is listed by its name and a null as "?", so no entry drops out
		// of a comparison.
		Result.Add(Option ? (Option->OptionId.IsEmpty() ? Option->OptionName : Option->OptionId) : FString(TEXT("?")));
	}
	return Result;
}

TArray<FString> FBrowserTest::EntryIds(const UGUIModelBrowser_Item* Browser)
{
	TArray<FString> Result;
	for (UObject* Item : Browser->ModelsTileView->GetListItems())
	{
		const UModelListEntry* Entry = Cast<UModelListEntry>(Item);
		Result.Add(Entry ? Entry->ModelData.Id : FString(TEXT("?")));
	}
	return Result;
}
