#pragma once

#include "CoreMinimal.h"
#include "CatalogTestFixture.h"
#include "GUI/Panels/Catalog/GUIModelBrowser_Item.h"

class UGUIBrowserOptionData;

/** A catalog browser of the project's layout, with the caches of earlier tests forgotten. */
class FBrowserTest : public FCatalogTest
{
protected:
	void SetUp() override;

	UGUIModelBrowser_Item* MakeBrowser(bool bModels = true);
	/** The page-request bodies (or, for GETs, the targets) received for Path, oldest first. */
	TArray<FString> Bodies(const FString& Path);
	TArray<FString> Targets(const FString& Path);
	/** A page reply of Count items with ids from FirstId. */
	static FString PageReply(int32 Page, int32 LastPage, int32 FirstId, int32 Count = UGUIModelBrowser_Item::PageSize);
	/** The options of the grid in order. */
	static TArray<UGUIBrowserOptionData*> Options(const UGUIModelBrowser_Item* Browser);
	static TArray<FString> OptionIds(const UGUIModelBrowser_Item* Browser);
	static TArray<FString> EntryIds(const UGUIModelBrowser_Item* Browser);
	void Settle();
};
