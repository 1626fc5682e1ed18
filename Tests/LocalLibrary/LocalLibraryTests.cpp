/*
 * Uses the models and materials pages as a user does, through scripted dialogs, clicks and typed
 * text, and compares what the widgets show with what UModelDownloadLibrary has stored. Tests that
 * need existing items put them there with StoreItem, refresh the browser and then fetch a tile by
 * its record's name. An imported model is listed after its thumbnail is written, so that test
 * waits for the renderer, while the search test moves the simulated clock around the typing delay.
 * The helpers examine a written GLB independently of the library, by its JSON chunk and with an
 * external validator.
 */
#include "LocalLibraryTestFixture.h"

#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "Components/WidgetSwitcher.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "GUI/Panels/Local/GUILocalMaterialItem.h"
#include "GUI/Panels/Local/GUILocalModelItem.h"
#include "Misc/FileHelper.h"
#include "Projects/ModelDownloadLibrary.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <regex>
#include <string>

namespace
{
bool IsLocalId(const FString& Id, const char* Prefix)
{
	// regex_match has to cover the whole text, so one digit too many or too few, or a small
	// letter, fails. The prefix LOCAL_ does not accept a LOCALMAT_ id, because "M" stands where
	// the underscore is expected.
	return std::regex_match(FStringToUTF8(Id), std::regex(std::string(Prefix) + "[0-9A-F]{32}"));
}

/** The JSON chunk of a GLB file, or null when the file is none. */
nlohmann::json GlbJson(const FString& Path)
{
	TArray<uint8> Bytes;
	// 20 bytes are the 12-byte file header and the 8-byte header of the first chunk, so the length
	// bytes read below exist.
	if (!FFileHelper::LoadFileToArray(Bytes, *Path) || Bytes.Num() < 20 || std::string(reinterpret_cast<const char*>(Bytes.GetData()), 4) != "glTF")
	{
		return nullptr;
	}
	// The length of the first chunk is stored at offset 12, lowest byte first: 2C 01 00 00 gives
	// 0x12C, which is 300.
	const uint32 Length = uint32(Bytes[12]) | (uint32(Bytes[13]) << 8) | (uint32(Bytes[14]) << 16) | (uint32(Bytes[15]) << 24);
	// With exceptions switched off, malformed text gives a discarded value. It is not an object
	// either, so the caller's is_object() check covers it together with null.
	return nlohmann::json::parse(std::string(reinterpret_cast<const char*>(Bytes.GetData() + 20), Length), nullptr, false);
}

/** The Khronos validator's verdict: empty when it found no error or could not run here, else its report. */
std::string ValidatorErrors(const FString& Path)
{
	const FString Dir = FPaths::Combine(TEXT(HALVORIN_PROJECT_DIR), TEXT("Scripts/gltf-validator"));
	// A machine without Node or without the installed package skips the check instead of failing
	// the test.
	if (std::system("node --version > /dev/null 2>&1") != 0 || !FPaths::FileExists(FPaths::Combine(Dir, TEXT("node_modules/gltf-validator/package.json"))))
	{
		return std::string();
	}
	// The quotes keep paths with spaces whole, and 2>&1 brings error messages into the same
	// report.
	const std::string Command = "node '" + FStringToUTF8(FPaths::Combine(Dir, TEXT("validate.js"))) + "' '" + FStringToUTF8(Path) + "' 2>&1";
	std::string Output;
	if (FILE* Pipe = popen(Command.c_str(), "r"))
	{
		char Buffer[512];
		// A line longer than 511 characters arrives in several pieces, which appending joins
		// again.
		while (fgets(Buffer, sizeof(Buffer), Pipe))
		{
			Output += Buffer;
		}
		pclose(Pipe);
	}
	// The verdict depends on the exact text "errors":0, with no space and with the comma. A report
	// with "errors":2 is returned whole, so the failed comparison prints it.
	return Output.find("\"errors\":0,") != std::string::npos ? std::string() : Output;
}

bool IsShown(const UWidget* Widget)
{
	// Just the value Visible counts. A widget that is drawn but ignores the mouse, such as
	// HitTestInvisible, is not shown by this measure, and neither is null.
	return Widget && Widget->GetVisibility() == ESlateVisibility::Visible;
}
} // namespace

TEST_F(FLocalLibraryTest, TheToolbarsLocalPageOpensOnTheModelsAndItsTabsSwitchPages)
{
	// The toolbar's own switcher counts from 0, so the fourth page has index 3.
	EXPECT_EQ(Toolbar()->WidgetSwitcher->GetActiveWidgetIndex(), 3);
	UGUILocalPanel* Local = Panel();
	struct FStep
	{
		UOptionButton* Tab;
		int32 Page;
	};
	// The first step has no tab and checks the state before any click. Materials is clicked twice,
	// since a second click on a selected tab must neither deselect it nor change the page.
	const FStep Steps[] = {
		{nullptr, 0},
		{Local->Btn_LocalMaterials, 1},
		{Local->Btn_LocalMaterials, 1},
		{Local->Btn_LocalGenerator, 2},
		{Local->Btn_LocalModels, 0},
	};
	for (const FStep& Step : Steps)
	{
		if (Step.Tab)
		{
			ClickOn(Step.Tab);
		}
		SCOPED_TRACE(Step.Page);
		EXPECT_EQ(Local->Switcher_Panels->GetActiveWidgetIndex(), Step.Page);
		// All three tabs are compared at each step, so a tab that stays selected after another is
		// clicked is noticed.
		EXPECT_EQ(Local->Btn_LocalModels->IsWidgetSelected(), Step.Page == 0);
		EXPECT_EQ(Local->Btn_LocalMaterials->IsWidgetSelected(), Step.Page == 1);
		EXPECT_EQ(Local->Btn_LocalGenerator->IsWidgetSelected(), Step.Page == 2);
	}
}

TEST_F(FLocalLibraryTest, AnImportedModelIsNamedAfterItsFileAndListedOnceItsThumbnailIsWritten)
{
	// The name has two dots on purpose of the check below: just the last extension is cut off,
	// which leaves "Sofa.Large".
	const FString Source = WriteModelFile(TEXT("Sofa.Large.glb"));
	Dialogs->AddOpenAnswer({Source});
	ClickOn(Models()->ImportButton);

	ASSERT_EQ(Dialogs->GetOpenRequests().Num(), 1);
	const FOpenFileDialogRequest& Request = Dialogs->GetOpenRequests()[0];
	ASSERT_EQ(Request.Filters.Num(), 1);
	EXPECT_FSTR(Request.Filters[0].Description, TEXT("GLB Dosyası"));
	EXPECT_FSTR(Request.Filters[0].Patterns, TEXT("*.glb"));
	EXPECT_FALSE(Request.bAllowMultipleSelection);

	// The record is stored by the time the click returns, but the list entry is not there yet. The
	// checks from here to the wait depend on that gap, so no waiting may come between.
	const TArray<FModelItemData> Stored = UModelDownloadLibrary::GetAllLocalModels();
	ASSERT_EQ(Stored.Num(), 1);
	const FModelItemData& Record = Stored[0];
	EXPECT_FSTR(Record.Name, TEXT("Sofa.Large"));
	EXPECT_TRUE(IsLocalId(Record.Id, "LOCAL_")) << FStringToUTF8(Record.Id);
	EXPECT_FSTR(Record.Category, TEXT("Local"));
	EXPECT_FSTR(Record.SnapTo, TEXT("floor"));
	EXPECT_FSTR(Record.Type, TEXT("object"));
	EXPECT_FALSE(Record.Favorite);
	// Checks the form of the time and not its value, for example 2026.01.05-09.00.00.
	EXPECT_TRUE(std::regex_match(FStringToUTF8(Record.UpdatedAt), std::regex("[0-9]{4}\\.[0-9]{2}\\.[0-9]{2}-[0-9]{2}\\.[0-9]{2}\\.[0-9]{2}"))) << FStringToUTF8(Record.UpdatedAt);
	EXPECT_TRUE(UModelDownloadLibrary::DoesModelExist(Record.Id));
	EXPECT_TRUE(ListedNames(Models()).IsEmpty()) << "the list waits for the thumbnail";
	EXPECT_TRUE(Materials()->LocalItemsTileView->GetListItems().IsEmpty());

	ASSERT_TRUE(WaitForThumbnails());
	EXPECT_TRUE(FPaths::FileExists(UModelDownloadLibrary::GetModelThumbnailPath(Record.Id)));
	EXPECT_EQ(ListedNames(Models()), TArray<FString>({TEXT("Sofa.Large")}));
	EXPECT_TRUE(ListedNames(Materials()).IsEmpty()) << "a model's thumbnail does not concern the material library";
}

TEST_F(FLocalLibraryTest, AnImageBecomesAMaterialModelWhoseFirstMaterialShowsIt)
{
	// The materials page has to be in front before its import button can be clicked.
	ClickOn(Panel()->Btn_LocalMaterials);
	Dialogs->AddOpenAnswer({WriteImageFile(TEXT("Oak Floor.png"), 8)});
	ClickOn(Materials()->ImportButton);

	ASSERT_EQ(Dialogs->GetOpenRequests().Num(), 1);
	const FOpenFileDialogRequest& Request = Dialogs->GetOpenRequests()[0];
	ASSERT_EQ(Request.Filters.Num(), 2);
	EXPECT_FSTR(Request.Filters[0].Description, TEXT("Resim Dosyaları"));
	EXPECT_FSTR(Request.Filters[0].Patterns, TEXT("*.png;*.jpg;*.jpeg"));
	EXPECT_FSTR(Request.Filters[1].Description, TEXT("Tüm Dosyalar"));
	EXPECT_FSTR(Request.Filters[1].Patterns, TEXT("*.*"));
	EXPECT_EQ(Request.FilterIndex, 0);

	const TArray<FModelItemData> Stored = UModelDownloadLibrary::GetAllLocalMaterials();
	ASSERT_EQ(Stored.Num(), 1);
	const FModelItemData& Record = Stored[0];
	EXPECT_FSTR(Record.Name, TEXT("Oak Floor"));
	EXPECT_TRUE(IsLocalId(Record.Id, "LOCALMAT_")) << FStringToUTF8(Record.Id);
	EXPECT_FSTR(Record.Category, TEXT("Local Material"));
	EXPECT_FSTR(Record.SnapTo, TEXT(""));
	EXPECT_FSTR(Record.Type, TEXT("material"));
	EXPECT_EQ(ListedNames(Materials()), TArray<FString>({TEXT("Oak Floor")})) << "a material is listed at once";
	EXPECT_TRUE(UModelDownloadLibrary::GetAllLocalModels().IsEmpty());

	// The picked image is not stored as a bare picture: the library holds a GLB whose material
	// carries it, and the checks below open that file.
	const FString Glb = UModelDownloadLibrary::GetModelFilePath(Record.Id);
	const nlohmann::json Json = GlbJson(Glb);
	ASSERT_TRUE(Json.is_object()) << "no GLB at " << FStringToUTF8(Glb);
	// Reading a missing key from a const JSON value is not allowed, so the presence of a material
	// is settled before it is indexed.
	ASSERT_TRUE(Json.contains("materials") && !Json["materials"].empty());
	// glTF links its parts by index: the material's baseColorTexture gives an entry in "textures",
	// whose "source" gives the entry in "images".
	const nlohmann::json& Base = Json["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"];
	ASSERT_TRUE(Base.contains("index"));
	const nlohmann::json& Texture = Json["textures"][Base["index"].get<int>()];
	const nlohmann::json& Image = Json["images"][Texture["source"].get<int>()];
	// The empty default turns a missing mimeType into a failed comparison instead of an exception.
	EXPECT_EQ(Image.value("mimeType", std::string()), "image/png");
	EXPECT_EQ(ValidatorErrors(Glb), "");
	// The material is listed without its thumbnail, but a capture still under way is allowed to
	// finish before the test ends.
	ASSERT_TRUE(WaitForThumbnails());
}

TEST_F(FLocalLibraryTest, AFileThatDoesNotLoadIsRefusedWithAnErrorAndNothingIsStored)
{
	struct FCase
	{
		bool bMaterial;
		const TCHAR* File;
		const TCHAR* Message;
	};
	// One case for each library. The files have the right extension and the wrong content, so the
	// refusal has to come from loading them.
	const FCase Cases[] = {
		{false, TEXT("NotAModel.glb"), TEXT("ST_LOCAL_MODEL_IMPORT_FAILED")},
		{true, TEXT("NotAnImage.png"), TEXT("ST_LOCAL_MATERIAL_IMPORT_FAILED")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(FString(Case.File)));
		ClickOn(Case.bMaterial ? Panel()->Btn_LocalMaterials : Panel()->Btn_LocalModels);
		Dialogs->AddOpenAnswer({WriteTextFile(Case.File)});
		ClickOn((Case.bMaterial ? Materials() : Models())->ImportButton);
		// Both libraries are checked in both cases, so a file stored in the wrong one is noticed
		// as well.
		EXPECT_TRUE(UModelDownloadLibrary::GetAllLocalModels().IsEmpty());
		EXPECT_TRUE(UModelDownloadLibrary::GetAllLocalMaterials().IsEmpty());
		const FString Folder = FPaths::Combine(Harness->GetSavedDir(), TEXT("Local"), Case.bMaterial ? TEXT("Materials") : TEXT("Models"));
		TArray<FString> Left;
		// Library queries could miss a half-made item, so the folder itself is searched. The two
		// flags include files and directories.
		IFileManager::Get().FindFiles(Left, *FPaths::Combine(Folder, TEXT("*")), true, true);
		EXPECT_TRUE(Left.IsEmpty()) << FStringToUTF8(FString::Join(Left, TEXT(", ")));
		EXPECT_TRUE(Toasts().Contains(UIString(Case.Message).ToString())) << FStringToUTF8(FString::Join(Toasts(), TEXT(" | ")));
	}
	// A cancelled dialog stores nothing and says nothing.
	const int32 ToastsBefore = Toasts().Num();
	Dialogs->AddCancel();
	ClickOn(Materials()->ImportButton);
	EXPECT_TRUE(UModelDownloadLibrary::GetAllLocalMaterials().IsEmpty());
	// Toasts of the two failures above may still be on the screen, so the count is compared
	// instead of expecting none.
	EXPECT_EQ(Toasts().Num(), ToastsBefore);
}

TEST_F(FLocalLibraryTest, SearchWaitsForTwoLettersAndHalfASecondOrEnterAndIgnoresCase)
{
	for (const TCHAR* Name : {TEXT("Sofa"), TEXT("Armchair"), TEXT("blue sofa")})
	{
		StoreItem(Name);
	}
	UGUILocalModelBrowser* Browser = Models();
	// The items were stored behind the browser's back, so it has to read the library again.
	Browser->RefreshLocalItems();
	ASSERT_EQ(ListedNames(Browser).Num(), 3);
	auto Listed = [Browser]
	{
		TArray<FString> Names = ListedNames(Browser);
		// The names are sorted because the search is under test and not the list's order. The sort
		// ignores case, which puts "blue sofa" before "Sofa".
		Names.Sort();
		return FString::Join(Names, TEXT(","));
	};

	ClickOn(Browser->SearchBox);
	FSlateApplication::Get().TypeText(TEXT("s"));
	// A full second is well past the typing delay, so the length of the text is the one reason
	// left for the list to stay whole.
	AdvanceSeconds(1.0);
	EXPECT_FSTR(Listed(), TEXT("Armchair,blue sofa,Sofa")) << "one letter filters nothing";

	FSlateApplication::Get().TypeText(TEXT("o"));
	AdvanceSeconds(0.4);
	EXPECT_FSTR(Listed(), TEXT("Armchair,blue sofa,Sofa"));
	// 0.4 + 0.15 = 0.55 seconds, just past the half second, while the check before it at 0.4 falls
	// short of it.
	AdvanceSeconds(0.15);
	EXPECT_FSTR(Listed(), TEXT("blue sofa,Sofa"));

	// Enter filters at once; capitals find small letters.
	FSlateApplication::Get().TypeText(TEXT("FA"));
	FSlateApplication::Get().TypeKey(EKeys::Enter);
	TickFrame();
	// The typed pieces add up: "s", "o" and "FA" make "soFA", which still finds both sofas.
	EXPECT_FSTR(Browser->SearchText, TEXT("soFA"));
	EXPECT_FSTR(Listed(), TEXT("blue sofa,Sofa"));
	Browser->SearchBox->SetText(FText::FromString(TEXT("ARM")));
	// The handler is called directly to choose the kind of commit. The clock does not move between
	// the two calls, so a delayed search cannot be mistaken for an immediate one.
	Browser->OnSearchTextCommitted(FText::FromString(TEXT("ARM")), ETextCommit::OnUserMovedFocus);
	EXPECT_FSTR(Listed(), TEXT("blue sofa,Sofa")) << "only Enter searches at once";
	Browser->OnSearchTextCommitted(FText::FromString(TEXT("ARM")), ETextCommit::OnEnter);
	EXPECT_FSTR(Listed(), TEXT("Armchair"));

	// Clearing the box shows everything again after the wait.
	Browser->SearchBox->SetText(FText());
	// Empty text is shorter than two letters too, but unlike a single letter it lifts the filter,
	// after the same delay.
	Browser->OnSearchTextChanged(FText());
	AdvanceSeconds(0.4);
	EXPECT_FSTR(Listed(), TEXT("Armchair"));
	AdvanceSeconds(0.15);
	EXPECT_FSTR(Listed(), TEXT("Armchair,blue sofa,Sofa"));
}

TEST_F(FLocalLibraryTest, FavouritesModeListsMarkedItemsAndTheSameModeAgainRebuildsNothing)
{
	StoreItem(TEXT("Lamp"), true);
	StoreItem(TEXT("Table"));
	UGUILocalModelBrowser* Browser = Models();
	Browser->RefreshLocalItems();
	ASSERT_EQ(ListedNames(Browser).Num(), 2);

	// The tile's mark goes to the item's own record, not to the service.
	UGUILocalModelItem* Table = TileOf<UGUILocalModelItem>(Browser, TEXT("Table"));
	ASSERT_NE(Table, nullptr);
	// The request log is emptied first, so the search for "favorite" below concerns what the two
	// clicks caused.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	ClickOn(Table->FavoriteButton);
	EXPECT_TRUE(Table->FavoriteButton->IsWidgetSelected());
	FModelItemData Stored;
	// The selected button shows just the tile's state; loading the record again shows that the
	// mark was stored.
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Table->GetModelData().Id, Stored));
	EXPECT_TRUE(Stored.Favorite);
	ClickOn(Table->FavoriteButton);
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Table->GetModelData().Id, Stored));
	EXPECT_FALSE(Stored.Favorite);
	EXPECT_FALSE(Table->FavoriteButton->IsWidgetSelected());
	for (const TSharedPtr<FJsonObject>& Entry : Received())
	{
		EXPECT_FALSE(Entry->GetStringField(TEXT("path")).Contains(TEXT("favorite"))) << FStringToUTF8(Entry->GetStringField(TEXT("path")));
	}

	Browser->SetBrowserMode(1);
	// Table's mark was taken back by the second click, so Lamp is the one favourite left.
	EXPECT_EQ(ListedNames(Browser), TArray<FString>({TEXT("Lamp")}));
	const TArray<UObject*> Before = Browser->LocalItemsTileView->GetListItems();
	Browser->SetBrowserMode(1);
	// The arrays hold pointers, so entries rebuilt with the same names would show up as different
	// objects.
	EXPECT_EQ(Browser->LocalItemsTileView->GetListItems(), Before) << "the same mode keeps the same entries";
	Browser->SetBrowserMode(7);
	EXPECT_EQ(ListedNames(Browser).Num(), 2) << "any other mode shows every item";
}

TEST_F(FLocalLibraryTest, ANameIsStoredOnEnterOrFocusLossAndEveryOtherCommitKeepsIt)
{
	const FModelItemData Record = StoreItem(TEXT("Chair"));
	Models()->RefreshLocalItems();
	UGUILocalModelItem* Tile = TileOf<UGUILocalModelItem>(Models(), TEXT("Chair"));
	ASSERT_NE(Tile, nullptr);
	EXPECT_FSTR(Tile->ModelNameTextBox->GetText().ToString(), TEXT("Chair"));
	struct FCase
	{
		ETextCommit::Type Method;
		const TCHAR* Typed;
		const TCHAR* Stored;
	};
	// The cases run in order on one record, so each result is the starting point of the next: the
	// first two commits leave "Chair", then the name changes twice. The last case shows that an
	// empty name is accepted and stored.
	const FCase Cases[] = {
		{ETextCommit::OnCleared, TEXT("Escaped"), TEXT("Chair")},
		{ETextCommit::Default, TEXT("Other"), TEXT("Chair")},
		{ETextCommit::OnEnter, TEXT("Reading Chair"), TEXT("Reading Chair")},
		{ETextCommit::OnUserMovedFocus, TEXT("Desk Chair"), TEXT("Desk Chair")},
		{ETextCommit::OnEnter, TEXT(""), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(FString(Case.Typed)));
		// Broadcasting the delegate allows commit kinds that are hard to bring about with keys,
		// such as Default.
		Tile->ModelNameTextBox->OnTextCommitted.Broadcast(FText::FromString(Case.Typed), Case.Method);
		FModelItemData Stored;
		ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Record.Id, Stored));
		EXPECT_FSTR(Stored.Name, Case.Stored);
	}

	// Typed into the box and ended with Enter, through the application.
	Tile->ModelNameTextBox->SetText(FText());
	// The box was emptied before the click, so "Stool" becomes the whole name and is not added to
	// an older text.
	ClickOn(Tile->ModelNameTextBox);
	FSlateApplication::Get().TypeText(TEXT("Stool"));
	FSlateApplication::Get().TypeKey(EKeys::Enter);
	TickFrame();
	FModelItemData Stored;
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Record.Id, Stored));
	EXPECT_FSTR(Stored.Name, TEXT("Stool"));
}

TEST_F(FLocalLibraryTest, DeleteAsksFirstAndOnlyTheSecondClickRemovesTheItem)
{
	// A second item stays in the library to show that the deletion affects just the chosen one.
	const FModelItemData Kept = StoreItem(TEXT("Kept"));
	const FModelItemData Gone = StoreItem(TEXT("Gone"));
	Models()->RefreshLocalItems();
	UGUILocalModelItem* Tile = TileOf<UGUILocalModelItem>(Models(), TEXT("Gone"));
	ASSERT_NE(Tile, nullptr);
	EXPECT_FALSE(IsShown(Tile->DeleteQuestionText));

	ClickOn(Tile->DeleteButton);
	EXPECT_TRUE(Tile->IsDeleteQuestionShown());
	EXPECT_TRUE(IsShown(Tile->DeleteQuestionText));
	EXPECT_FSTR(Tile->DeleteQuestionText->GetText().ToString(), UIString(TEXT("ST_CONFIRM_DELETE_LOCAL_ITEM")).ToString());
	EXPECT_TRUE(UModelDownloadLibrary::DoesModelExist(Gone.Id)) << "one click only asks";

	// Leaving the tile withdraws the question.
	FSlateApplication::Get().MoveMouse(FVector2D(1270.0, 710.0));
	// The tile gets a frame in which to notice that the pointer has left.
	TickFrame();
	EXPECT_FALSE(Tile->IsDeleteQuestionShown());
	EXPECT_FALSE(IsShown(Tile->DeleteQuestionText));
	// The withdrawn question makes this a first click again, so it asks and the item stays. The
	// next click, with the pointer still on the tile, is the one that deletes.
	ClickOn(Tile->DeleteButton);
	EXPECT_TRUE(UModelDownloadLibrary::DoesModelExist(Gone.Id));

	ClickOn(Tile->DeleteButton);
	// The item's whole folder has to be gone, not just its entry in the list.
	EXPECT_FALSE(IFileManager::Get().DirectoryExists(*UModelDownloadLibrary::GetItemFolder(Gone.Id)));
	EXPECT_EQ(ListedNames(Models()), TArray<FString>({TEXT("Kept")}));
	EXPECT_TRUE(UModelDownloadLibrary::DoesModelExist(Kept.Id));
}

TEST_F(FLocalLibraryTest, MaterialTilesRenameMarkAndDeleteTheirOwnRecords)
{
	// The last argument makes this a material record, with a LOCALMAT_ id and no surface to snap
	// to.
	const FModelItemData Record = StoreItem(TEXT("Marble"), false, true);
	ClickOn(Panel()->Btn_LocalMaterials);
	Materials()->RefreshLocalItems();
	UGUILocalMaterialItem* Tile = TileOf<UGUILocalMaterialItem>(Materials(), TEXT("Marble"));
	ASSERT_NE(Tile, nullptr);
	Tile->ModelNameTextBox->OnTextCommitted.Broadcast(FText::FromString(TEXT("White Marble")), ETextCommit::OnEnter);
	ClickOn(Tile->FavoriteButton);
	FModelItemData Stored;
	// Both changes are read from one record, so a favourite click that saved an older copy would
	// be noticed by the lost name.
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Record.Id, Stored));
	EXPECT_FSTR(Stored.Name, TEXT("White Marble"));
	EXPECT_TRUE(Stored.Favorite);

	ClickOn(Tile->DeleteButton);
	EXPECT_TRUE(UModelDownloadLibrary::DoesModelExist(Record.Id));
	// The question is still open from the click before, so this one deletes the record.
	ClickOn(Tile->DeleteButton);
	EXPECT_FALSE(UModelDownloadLibrary::DoesModelExist(Record.Id));
	EXPECT_TRUE(ListedNames(Materials()).IsEmpty());
}
