// The material option tiles of a clicked mesh row in the mesh hierarchy, with records on disk: a tile per offered
// material, a click that applies only what is downloaded, and a failed download that offers the button again.

#include "CoreMinimal.h"
#include "Actors/FloorGLTFActor.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/MeshComponent.h"
#include "Components/RadialSlider.h"
#include "Components/TextBlock.h"
#include "Components/TreeView.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/GUI_MaterialOptionWidget.h"
#include "GUI/Panels/MeshHierarchy/GUI_HierarchyRow.h"
#include "GUI/Panels/MeshHierarchy/GUI_MeshHierarchy.h"
#include "GUI/Panels/MeshHierarchy/GUI_PP_HierarchyItem.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/ModelItemData.h"
#include "RightPanelTestFixture.h"

namespace
{
/**
 * A chair whose seat (node 0) is offered three materials: "801" downloaded with its record, "802" with a record
 * whose GLB is not on disk, and "803" without any record.
 */
class FMaterialOptionTileTest : public FPanelsTest
{
protected:
	void SetUp() override
	{
		FPanelsTest::SetUp();
		// A fatal assertion in the base SetUp only returns from that function, so this check is
		// what keeps the rest from running on a fixture that was never built.
		if (HasFatalFailure())
		{
			return;
		}
		FTestModel Oak;
		Oak.Parts = {{"Sample", {-50, -50, 0}, {50, 50, 100}, 0}};
		Oak.Materials = {{0.6f, 0.4f, 0.2f, 1}};
		StoreModel(TEXT("801"), Oak);
		StoreOption(TEXT("801"), TEXT(""));
		StoreOption(TEXT("802"), TEXT(""));
		FTestModel Chair;
		Chair.Parts = {{"Seat", {-25, -25, 40}, {25, 25, 45}, 0}, {"Backrest", {-25, 20, 45}, {25, 25, 95}, 1}};
		Chair.Materials = {{0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.8f, 1}};
		StoreModel(TEXT("720"), Chair);
		// The one entry belongs to the seat. The backrest gets none, which is what lets the first
		// test expect its row to clear the tiles.
		StoreRecord(TEXT("720"), TEXT("Chair"), {{0, 0, {TEXT("801"), TEXT("802"), TEXT("803")}}});
		Model = SpawnModel(TEXT("720"));
		ASSERT_NE(Model, nullptr);
		Frames();
		Controller()->OpenMeshHierarchy(Model);
		Frames();
		// A tree view makes entry widgets only for the rows it displays, so the part rows need
		// their parents expanded, and then some frames, before RowOf can find them.
		Hierarchy()->MeshHierarchyTree->ExpandAll();
		Frames();
	}

	// ASSERT_TRUE needs a function that returns void, and it ends only this helper. The failure
	// still counts against the fixture, so googletest skips the test body once SetUp is over.
	static void StoreOption(const FString& Id, const FString& GltfLink)
	{
		FModelItemData Record;
		Record.Id = Id;
		Record.Name = Id;
		Record.MetadataVersion = 1;
		Record.GltfLink = GltfLink;
		ASSERT_TRUE(UModelDownloadLibrary::SaveModelData(Record)) << Id;
	}

	// Gives null in two cases: no item carries exactly this name, or the item exists but the tree
	// has no widget for it at the moment.
	UGUI_HierarchyRow* RowOf(const FString& Name) const
	{
		for (UGUI_PP_HierarchyItem* Item : Hierarchy()->TreeItems)
		{
			if (Item->ComponentName == Name)
			{
				return Cast<UGUI_HierarchyRow>(Hierarchy()->MeshHierarchyTree->GetEntryWidgetFromItem(Item));
			}
		}
		return nullptr;
	}

	TArray<UGUI_MaterialOptionWidget*> Tiles() const
	{
		TArray<UGUI_MaterialOptionWidget*> Result;
		for (UWidget* Child : Hierarchy()->MaterialOptionsContainer->GetAllChildren())
		{
			// A child of another class is kept as a null entry, so the count still matches the
			// container. Tests therefore check an element before they use it.
			Result.Add(Cast<UGUI_MaterialOptionWidget>(Child));
		}
		return Result;
	}

	UMeshComponent* Seat() const
	{
		for (const auto& Entry : Model->GetMeshToMaterialIndexTextureMap())
		{
			// The name only has to contain "Seat", so anything the engine adds around the node's
			// name does no harm. Entries with a null key are skipped.
			if (Entry.Key && Entry.Key->GetName().Contains(TEXT("Seat")))
			{
				return Entry.Key;
			}
		}
		return nullptr;
	}

	// Only Collapsed counts as not shown, and so does a null widget. The state of the parents is
	// not looked at, so a visible child of a collapsed container still counts as shown.
	static bool IsShown(const UWidget* Widget) { return Widget && Widget->GetVisibility() != ESlateVisibility::Collapsed; }

	/** Clicks the seat's row and returns its tiles. */
	TArray<UGUI_MaterialOptionWidget*> ShowSeatOptions()
	{
		UGUI_HierarchyRow* Row = RowOf(TEXT("Seat"));
		// This is an EXPECT because the function returns a value, which the plain return inside an
		// ASSERT does not allow. Without a row the current tiles are returned, and the callers
		// stop at their check for three.
		EXPECT_NE(Row, nullptr);
		if (Row)
		{
			ClickWidget(Row->ComponentNameText);
			Frames();
		}
		return Tiles();
	}

	AFloorGLTFActor* Model = nullptr;
};
} // namespace

TEST_F(FMaterialOptionTileTest, AMeshRowListsOneTilePerOfferedMaterialForItsSlot)
{
	const TArray<UGUI_MaterialOptionWidget*> Options = ShowSeatOptions();
	// Has to be fatal, because the loop and the checks below index the array up to 2.
	ASSERT_EQ(Options.Num(), 3);
	EXPECT_TRUE(IsShown(Hierarchy()->MaterialOptionsContainer));
	const TCHAR* const Ids[] = {TEXT("801"), TEXT("802"), TEXT("803")};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		ASSERT_NE(Options[Index], nullptr);
		EXPECT_EQ(Options[Index]->OptionId, Ids[Index]);
		EXPECT_EQ(Options[Index]->SlotIndex, 0);
		ASSERT_NE(Options[Index]->TargetItem, nullptr);
		EXPECT_EQ(Options[Index]->TargetItem->SceneComponent.Get(), Seat());
	}
	EXPECT_TRUE(Options[0]->bIsDownloaded);
	EXPECT_FALSE(IsShown(Options[0]->DownloadButton));
	EXPECT_FALSE(Options[1]->bIsDownloaded);
	EXPECT_TRUE(IsShown(Options[1]->DownloadButton));
	EXPECT_FALSE(IsShown(Options[1]->DownloadProgressBar));

	// The backrest is offered nothing: its row clears the tiles.
	ClickWidget(RowOf(TEXT("Backrest"))->ComponentNameText);
	Frames();
	EXPECT_EQ(Tiles().Num(), 0);
	EXPECT_FALSE(IsShown(Hierarchy()->MaterialOptionsContainer));
}

TEST_F(FMaterialOptionTileTest, AClickAppliesADownloadedOptionToTheSlotAndIgnoresOneNotOnDisk)
{
	const TArray<UGUI_MaterialOptionWidget*> Options = ShowSeatOptions();
	ASSERT_EQ(Options.Num(), 3);
	// Copied by value, so it keeps the ID from before the clicks whatever happens to the slot
	// later.
	const FGuid Before = Model->GetMaterialTextureData(Seat(), 0).MaterialInstanceID;

	ClickWidget(Options[1]->OptionButton);
	Frames();
	EXPECT_EQ(Model->GetMaterialTextureData(Seat(), 0).MaterialInstanceID, Before) << "not on disk: nothing happens";
	EXPECT_TRUE(Model->GetMaterialTextureData(Seat(), 0).MaterialId.IsEmpty());

	ClickWidget(Options[0]->OptionButton);
	Frames();
	const FMaterialTextureData& Applied = Model->GetMaterialTextureData(Seat(), 0);
	EXPECT_EQ(Applied.MaterialId, TEXT("801"));
	// The seat starts with a red of 0.8 and the stored "801" has 0.6, so a tolerance of 0.01
	// clearly tells the two apart.
	EXPECT_NEAR(Applied.CurrentColor.R, 0.6f, 0.01f) << "the option's own colour";

	// A tile whose item has lost its component does nothing.
	Options[0]->TargetItem->SceneComponent.Reset();
	// Applied refers to the slot's live data. The ID is copied out first, since comparing the slot
	// with that reference afterwards would compare it with itself.
	const FGuid Applied801 = Applied.MaterialInstanceID;
	Options[0]->OnButtonClicked();
	EXPECT_EQ(Model->GetMaterialTextureData(Seat(), 0).MaterialInstanceID, Applied801);
}

TEST_F(FMaterialOptionTileTest, AFailedDownloadOffersTheButtonAgainAndWithoutAnAddressNothingStarts)
{
	const TArray<UGUI_MaterialOptionWidget*> Options = ShowSeatOptions();
	ASSERT_EQ(Options.Num(), 3);
	UGUI_MaterialOptionWidget* Option = Options[1];

	Option->OnDownloadButtonClicked();
	EXPECT_TRUE(IsShown(Option->DownloadButton)) << "no address: nothing starts";
	EXPECT_FALSE(IsShown(Option->DownloadProgressBar));

	// Nothing listens on port 9 of this machine.
	Option->GltfLink = TEXT("http://127.0.0.1:9/802/model.glb");
	Option->OnDownloadButtonClicked();
	// Checked before another frame runs, so the swap from button to ring has to happen inside the
	// click handler and not when the first progress arrives.
	EXPECT_FALSE(IsShown(Option->DownloadButton));
	EXPECT_TRUE(IsShown(Option->DownloadProgressBar));
	EXPECT_EQ(Option->DownloadProgressBar->Value, 0.0f);
	// The failure arrives some frames later. The loop stops as soon as the button is back, and the
	// limit of 600 frames turns a missing callback into a failed check below instead of an endless
	// wait.
	for (int32 Frame = 0; Frame < 600 && !IsShown(Option->DownloadButton); ++Frame)
	{
		Frames(1);
	}
	EXPECT_TRUE(IsShown(Option->DownloadButton)) << "the failed download offers the button again";
	EXPECT_FALSE(IsShown(Option->DownloadProgressBar));
	EXPECT_FALSE(Option->bIsDownloaded);

	// Progress is reported by hand under the tile's own ID: 25 of 100 bytes gives 0.25. The second
	// call has a total of 0, which cannot be divided by, so the earlier 0.25 has to remain.
	Option->OnDownloadProgress(TEXT("802"), 25, 100);
	EXPECT_FLOAT_EQ(Option->DownloadProgressBar->Value, 0.25f);
	Option->OnDownloadProgress(TEXT("802"), 25, 0);
	EXPECT_FLOAT_EQ(Option->DownloadProgressBar->Value, 0.25f) << "an unknown total leaves the ring";
}
