/*
 * Works the image-to-3D page through its buttons, then reads back its widgets, the requests the
 * service received and the records in the model library. The derived fixture opens the page in
 * StartEngine, after the base has set up the toolbar and the scripted dialogs, so its tests begin
 * on the generator. A run goes from the chosen photographs through the generate request and the
 * status polls to the download, which is why clock steps and waiting for replies alternate. The
 * last two tests leave the page alone and check the mapping between qualities, tags and texts by
 * static calls.
 */
#include "LocalLibraryTestFixture.h"

#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "Components/WidgetSwitcher.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Local/GUIGeneratedModelItem.h"
#include "Misc/FileHelper.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Web/HVCatalogSubsystem.h"

#include <regex>

namespace
{
// Serves both to pick the generate requests out of what the service received and to script a reply
// for them.
const FString GeneratePath = TEXT("/api/v1/image-to-3d/generate");
// Fixed in advance, so that the status route containing it can be scripted before the run asks for
// it.
const FString KnownId = TEXT("0123456789abcdef0123456789abcdef");

FString Shown(const UTextBlock* Text)
{
	return Text ? Text->GetText().ToString() : FString(TEXT("<none>"));
}
} // namespace

/** The image-to-3D page of the local library, against the local web service on the simulated clock. */
class FGenerationPanelTest : public FLocalLibraryTest
{
protected:
	void StartEngine() override
	{
		FLocalLibraryTest::StartEngine();
		// The base has to run first, since Panel() finds the page through the toolbar that it
		// opens.
		ClickOn(Panel()->Btn_LocalGenerator);
		// Index 2 is also where Generator() looks, so the visible page and the one the tests hold
		// are the same.
		ASSERT_EQ(Panel()->Switcher_Panels->GetActiveWidgetIndex(), 2);
	}

	/** Chooses chair.png and two more photographs through the dialog. */
	void ChooseThreePhotographs()
	{
		// The answer is queued before the click that opens the dialog. The order of the files
		// matters: the first one names the model, so this choice becomes "chair (+2)".
		Dialogs->AddOpenAnswer({WriteImageFile(TEXT("chair.png")), WriteImageFile(TEXT("chair-side.png")), WriteImageFile(TEXT("chair-back.png"))});
		ClickOn(Generator()->Btn_UploadImages);
	}

	/** Whether each of the five buttons is enabled. */
	bool AllButtonsEnabled(bool bEnabled) const
	{
		const UGUILocalModelGenerator* Panel = Generator();
		// A braced list needs one element type, hence the casts to UWidget.
		for (const UWidget* Button : {static_cast<const UWidget*>(Panel->Btn_UploadImages.Get()), static_cast<const UWidget*>(Panel->Btn_GenerateModel.Get()),
									  static_cast<const UWidget*>(Panel->Btn_QualityFast.Get()), static_cast<const UWidget*>(Panel->Btn_QualityBalanced.Get()),
									  static_cast<const UWidget*>(Panel->Btn_QualityHigh.Get())})
		{
			// One button in the other state decides the result, so AllButtonsEnabled(false) means
			// that none of the five is enabled, not just that some are disabled.
			if (Button->GetIsEnabled() != bEnabled)
			{
				return false;
			}
		}
		return true;
	}

	/** Moves the simulated clock on, letting the replies of each frame arrive. */
	void AdvanceWithReplies(double Seconds)
	{
		// 6.0 seconds make 12 steps and 2.0 seconds make 4. Rounding keeps a quotient slightly
		// below a whole number from losing a step.
		for (int32 Step = 0; Step < FMath::RoundToInt(Seconds / 0.5); ++Step)
		{
			AdvanceSeconds(0.5);
			// Replies are taken in after each half second, because a poll can depend on the reply
			// before it; one long jump of the clock would leave no room for that exchange.
			WaitForIdle();
			TickFrame();
		}
	}
};

TEST_F(FGenerationPanelTest, ThreePhotographsAreCountedAndACancelledDialogEmptiesTheChoice)
{
	UGUILocalModelGenerator* Panel = Generator();
	EXPECT_NE(Panel->StatusText->GetVisibility(), ESlateVisibility::Visible);
	EXPECT_NE(Panel->GeneratedModelItem->GetVisibility(), ESlateVisibility::Visible);
	// Balanced is the quality selected before any click.
	EXPECT_TRUE(Panel->Btn_QualityBalanced->IsWidgetSelected());

	ChooseThreePhotographs();
	ASSERT_EQ(Dialogs->GetOpenRequests().Num(), 1);
	const FOpenFileDialogRequest& Request = Dialogs->GetOpenRequests()[0];
	EXPECT_TRUE(Request.bAllowMultipleSelection);
	ASSERT_EQ(Request.Filters.Num(), 2);
	EXPECT_FSTR(Request.Filters[0].Description, TEXT("Image Files"));
	EXPECT_FSTR(Request.Filters[0].Patterns, TEXT("*.png;*.jpg;*.jpeg;*.webp"));
	EXPECT_FSTR(Request.Filters[1].Description, TEXT("All Files"));
	ASSERT_EQ(Panel->SelectedImagePaths.Num(), 3);
	// The paths keep the order of the dialog's answer, on which the model's name depends.
	EXPECT_FSTR(Panel->SelectedImagePaths[0], FPaths::Combine(FilesDir, TEXT("chair.png")));
	EXPECT_FSTR(Panel->SelectedImagePaths[2], FPaths::Combine(FilesDir, TEXT("chair-back.png")));
	// The expected text comes from the same string table entry with 3 filled in, so a change of
	// wording does not break the test.
	EXPECT_FSTR(Shown(Panel->StatusText), FText::Format(UIString(TEXT("ST_IMAGES_UPLOADED_COUNT")), 3).ToString());
	EXPECT_EQ(Panel->StatusText->GetVisibility(), ESlateVisibility::Visible);

	// Cancelling is not a step without effect: it drops the three paths chosen before and reports
	// that nothing is chosen.
	Dialogs->AddCancel();
	ClickOn(Panel->Btn_UploadImages);
	EXPECT_TRUE(Panel->SelectedImagePaths.IsEmpty());
	EXPECT_FSTR(Shown(Panel->StatusText), UIString(TEXT("ST_NO_IMAGES_UPLOADED")).ToString());

	// One file alone is its own full path.
	Dialogs->AddOpenAnswer({WriteImageFile(TEXT("lamp.png"))});
	ClickOn(Panel->Btn_UploadImages);
	ASSERT_EQ(Panel->SelectedImagePaths.Num(), 1);
	EXPECT_FSTR(Panel->SelectedImagePaths[0], FPaths::Combine(FilesDir, TEXT("lamp.png")));
	// A single path gets no count and loses its folder and extension, so lamp.png gives "lamp".
	EXPECT_FSTR(UGUILocalModelGenerator::MakeModelName(Panel->SelectedImagePaths), TEXT("lamp"));
}

TEST_F(FGenerationPanelTest, GenerateWithoutPhotographsAsksForThemAndSendsNothing)
{
	// With the user signed in, the missing photographs are what stops the run, not a refused
	// request.
	SignIn();
	ClickOn(Generator()->Btn_GenerateModel);
	EXPECT_FSTR(Shown(Generator()->StatusText), UIString(TEXT("ST_UPLOAD_IMAGES_FIRST")).ToString());
	EXPECT_EQ(Generator()->StatusText->GetVisibility(), ESlateVisibility::Visible);
	EXPECT_TRUE(AllButtonsEnabled(true));
	// The status text alone would not show that the check comes before the request, so the
	// service's side is looked at too.
	EXPECT_TRUE(Received(GeneratePath).IsEmpty());
}

TEST_F(FGenerationPanelTest, AHighQualityRunStoresTheTaggedModelShowsItsTileAndEmptiesThePhotographs)
{
	SignIn();
	UGUILocalModelGenerator* Panel = Generator();
	ChooseThreePhotographs();
	ClickOn(Panel->Btn_QualityHigh);
	EXPECT_TRUE(Panel->Btn_QualityHigh->IsWidgetSelected());
	EXPECT_FALSE(Panel->Btn_QualityBalanced->IsWidgetSelected());
	EXPECT_FALSE(Panel->Btn_QualityFast->IsWidgetSelected());

	ClickOn(Panel->Btn_GenerateModel);
	// Checked straight after the click, while the run is under way; the buttons stay locked until
	// it ends.
	EXPECT_TRUE(AllButtonsEnabled(false));
	// The name is made at the start of the run from the first file and the number of the others: 3
	// - 1 = 2.
	EXPECT_FSTR(Panel->GeneratedModelName, TEXT("chair (+2)"));
	const TArray<TSharedPtr<FJsonObject>> Sent = Received(GeneratePath);
	ASSERT_EQ(Sent.Num(), 1);
	const TArray<TSharedPtr<FJsonValue>> Parts = Sent[0]->GetArrayField(TEXT("parts"));
	// Three photographs and the quality make four parts. The quality comes last, at index 3.
	ASSERT_EQ(Parts.Num(), 4);
	// The value is checked through the digest listed for the part. High quality is sent as
	// "quality", the same word as the part's name.
	EXPECT_FSTR(Parts[3]->AsObject()->GetStringField(TEXT("name")), TEXT("quality"));
	// The sha256 of "quality".
	EXPECT_FSTR(Parts[3]->AsObject()->GetStringField(TEXT("sha256")), TEXT("acef2c15bcd349db900dffece73e1256e881c4416fc1f2d3a494640183490d9a"));

	// The service hands over its model at the third poll; the download follows.
	AdvanceWithReplies(6.0);
	// The end of the download is not tied to a fixed clock step, so the wait is for its visible
	// result, the tile.
	ASSERT_TRUE(PumpGameThreadUntil([Panel]
									{ return Panel->GeneratedModelItem->GetVisibility() == ESlateVisibility::Visible; }));
	TickFrame();
	EXPECT_FSTR(Shown(Panel->StatusText), UIString(TEXT("ST_MODEL_GENERATED_SUCCESS")).ToString());
	EXPECT_TRUE(AllButtonsEnabled(true));
	// Success clears the photographs together with the run's id and name; after a failed download
	// the photographs and the name stay.
	EXPECT_TRUE(Panel->SelectedImagePaths.IsEmpty());
	EXPECT_TRUE(Panel->GeneratedModelId.IsEmpty());
	EXPECT_TRUE(Panel->GeneratedModelName.IsEmpty());

	UGUIGeneratedModelItem* Tile = Panel->GeneratedModelItem;
	// A copy, because the id is still needed below after the tile has discarded its model.
	const FModelItemData Record = Tile->GetModelData();
	EXPECT_TRUE(std::regex_match(FStringToUTF8(Record.Id), std::regex("LOCAL_[0-9A-F]{32}"))) << FStringToUTF8(Record.Id);
	EXPECT_FSTR(Shown(Tile->QualityInfoText), UIString(TEXT("ST_HIGH_QUALITY_INFO")).ToString());
	EXPECT_FSTR(Shown(Tile->PlacementInstructionsText), UIString(TEXT("ST_DRAG_TO_PLACE")).ToString());
	EXPECT_FSTR(Tile->ModelNameTextBox->GetText().ToString(), TEXT("chair (+2)"));
	FModelItemData Stored;
	// Loading the record by its id shows that it was stored, and not just displayed on the tile.
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Record.Id, Stored));
	EXPECT_FSTR(Stored.Name, TEXT("chair (+2)"));
	EXPECT_FSTR(Stored.Category, TEXT("Local"));
	EXPECT_FSTR(Stored.Type, TEXT("object"));
	EXPECT_FSTR(Stored.SnapTo, TEXT("floor"));
	ASSERT_EQ(Stored.Tags.Num(), 1);
	// This is the tag that GetQualityTag gives for quality 2.
	EXPECT_FSTR(Stored.Tags[0].ToString(), TEXT("High Quality \u00B7 ~3 Min"));
	EXPECT_TRUE(FPaths::FileExists(UModelDownloadLibrary::GetModelFilePath(Record.Id)));
	EXPECT_TRUE(FPaths::FileExists(UModelDownloadLibrary::GetMetadataFilePath(Record.Id)));

	// The model library lists it once its thumbnail is written.
	ASSERT_TRUE(WaitForThumbnails());
	EXPECT_EQ(ListedNames(Models()), TArray<FString>({TEXT("chair (+2)")}));

	// Discarding asks first, then removes the folder and hides the tile.
	ClickOn(Tile->DiscardButton);
	EXPECT_TRUE(Tile->IsDiscardQuestionShown());
	EXPECT_FSTR(Shown(Tile->DiscardQuestionText), UIString(TEXT("ST_CONFIRM_DISCARD_GENERATED_MODEL")).ToString());
	EXPECT_TRUE(IFileManager::Get().DirectoryExists(*UModelDownloadLibrary::GetItemFolder(Record.Id)));
	// The same button both asks and confirms: the click counts as consent because the question is
	// showing.
	ClickOn(Tile->DiscardButton);
	EXPECT_FALSE(IFileManager::Get().DirectoryExists(*UModelDownloadLibrary::GetItemFolder(Record.Id)));
	EXPECT_EQ(Tile->GetVisibility(), ESlateVisibility::Collapsed);
}

TEST_F(FGenerationPanelTest, AFailedDownloadKeepsThePhotographsForAnotherTry)
{
	SignIn();
	UGUILocalModelGenerator* Panel = Generator();
	ChooseThreePhotographs();
	// Both replies are scripted before the click. The first status reply already reports success,
	// so the run goes straight on to the download. The file's address must be one where no server
	// answers, since the failure has to come from the download itself.
	Script(TEXT("POST"), GeneratePath, 200, FString::Printf(TEXT("{\"success\":true,\"prediction_id\":\"%s\"}"), *KnownId));
	Script(TEXT("GET"), TEXT("/api/v1/image-to-3d/status/") + KnownId, 200, TEXT("{\"status\":\"succeeded\",\"output\":{\"model_file\":\"http://127.0.0.1:1/m.glb\"}}"));
	ClickOn(Panel->Btn_GenerateModel);
	AdvanceWithReplies(2.0);
	// The tile stays hidden in this case, so the end of the run is recognised by the button coming
	// back.
	ASSERT_TRUE(PumpGameThreadUntil([Panel]
									{ return Panel->Btn_GenerateModel->GetIsEnabled(); }));
	TickFrame();
	EXPECT_FSTR(Shown(Panel->StatusText), UIString(TEXT("ST_DOWNLOAD_GLB_FAILED")).ToString());
	EXPECT_TRUE(AllButtonsEnabled(true));
	EXPECT_EQ(Panel->SelectedImagePaths.Num(), 3);
	// The name stays with the photographs for the next try, while the id of the failed run is
	// dropped.
	EXPECT_FSTR(Panel->GeneratedModelName, TEXT("chair (+2)"));
	EXPECT_TRUE(Panel->GeneratedModelId.IsEmpty());
	EXPECT_NE(Panel->GeneratedModelItem->GetVisibility(), ESlateVisibility::Visible);
	// Nothing may be left in the library by a download that failed.
	EXPECT_TRUE(UModelDownloadLibrary::GetAllLocalModels().IsEmpty());
}

TEST_F(FGenerationPanelTest, AServiceFailureIsShownAsTheServiceSaysIt)
{
	// Not signed in: the service's own message, and the buttons come back.
	ChooseThreePhotographs();
	ClickOn(Generator()->Btn_GenerateModel);
	ASSERT_TRUE(PumpGameThreadUntil([this]
									{ return Generator()->Btn_GenerateModel->GetIsEnabled(); }));
	// The wording belongs to the service, so the test asks just for some text that is no longer
	// the count of chosen images.
	EXPECT_FALSE(Shown(Generator()->StatusText).IsEmpty());
	EXPECT_NE(Shown(Generator()->StatusText), FText::Format(UIString(TEXT("ST_IMAGES_UPLOADED_COUNT")), 3).ToString());
	EXPECT_TRUE(AllButtonsEnabled(true));
	EXPECT_EQ(Generator()->SelectedImagePaths.Num(), 3);
}

// The expected texts come from the UI string table, so this test uses the library fixture although
// GetQualityInfo is static.
TEST_F(FLocalLibraryTest, TheGeneratedTileShowsTheInfoOfItsFirstQualityTag)
{
	struct FCase
	{
		TArray<FName> Tags;
		FString Shown;
	};
	// The first tag that names a quality decides. In {"chair", "high quality"} the first tag is
	// passed over and the second matches despite its small letters. "Studio Quality" is a quality
	// without a text of its own, so it is shown as it stands and hides the "Fast Quality" after
	// it. With no quality tag, or no tags at all, the balanced text is used.
	const FCase Cases[] = {
		{{TEXT("Fast Quality \u00B7 ~1 Min")}, UIString(TEXT("ST_FAST_QUALITY_INFO")).ToString()},
		{{TEXT("chair"), TEXT("high quality")}, UIString(TEXT("ST_HIGH_QUALITY_INFO")).ToString()},
		{{TEXT("Studio Quality")}, TEXT("Studio Quality")},
		{{TEXT("Studio Quality"), TEXT("Fast Quality")}, TEXT("Studio Quality")},
		{{TEXT("chair")}, UIString(TEXT("ST_BALANCED_QUALITY_INFO")).ToString()},
		{{}, UIString(TEXT("ST_BALANCED_QUALITY_INFO")).ToString()},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_FSTR(UGUIGeneratedModelItem::GetQualityInfo(Case.Tags).ToString(), Case.Shown) << FStringToUTF8(Case.Shown);
	}
}

// Static functions and literal texts are enough here, so no fixture is needed.
TEST(HalvorinLocalLibraryQuality, QualitiesMapToServiceValuesTagsAndTileTexts)
{
	struct FCase
	{
		int32 Quality;
		const TCHAR* Value;
		const TCHAR* Tag;
	};
	// The index 5 lies outside 0 to 2: it is sent to the service as "balanced" but gets an empty
	// tag, so value and tag do not share a fallback.
	const FCase Cases[] = {
		{0, TEXT("fast"), TEXT("Fast Quality \u00B7 ~1 Min")},
		{1, TEXT("balanced"), TEXT("Balanced Quality \u00B7 ~2 Min")},
		{2, TEXT("quality"), TEXT("High Quality \u00B7 ~3 Min")},
		{5, TEXT("balanced"), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_FSTR(UGUILocalModelGenerator::GetQualityValue(Case.Quality), Case.Value) << Case.Quality;
		EXPECT_FSTR(UGUILocalModelGenerator::GetQualityTag(Case.Quality), Case.Tag) << Case.Quality;
	}
	// Folder and extension are dropped from the first path, and the other two are counted.
	EXPECT_FSTR(UGUILocalModelGenerator::MakeModelName({TEXT("/p/chair.jpg"), TEXT("/p/b.jpg"), TEXT("/p/c.jpg")}), TEXT("chair (+2)"));
	// No paths give an empty name, without a count.
	EXPECT_FSTR(UGUILocalModelGenerator::MakeModelName({}), TEXT(""));
}
