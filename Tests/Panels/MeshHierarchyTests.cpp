// The mesh hierarchy of a placed model in the right-hand panel: the tree from the model's scene root, the names,
// showing and hiding parts, the rows' looks, the hover overlay and the material options of a clicked mesh.

#include "CoreMinimal.h"
#include "Actors/FloorGLTFActor.h"
#include "Components/Border.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Spacer.h"
#include "Components/StaticMeshComponent.h"
#include "Components/TextBlock.h"
#include "Components/TreeView.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/GUIRightPanel.h"
#include "GUI/Panels/MeshHierarchy/GUI_HierarchyRow.h"
#include "GUI/Panels/MeshHierarchy/GUI_MeshHierarchy.h"
#include "GUI/Panels/MeshHierarchy/GUI_PP_HierarchyItem.h"
#include "Materials/Material.h"
#include "ModelsTestGlb.h"
#include "RightPanelTestFixture.h"
#include "Projects/ModelItemData.h"

namespace
{
// Expected both before the first click and after a click on a row whose option count is zero.
const TCHAR* const NoOptions = TEXT("No material options");

/**
 * An armchair whose frame is a wrapper node around the seat and a leg, with a cushion beside it. The catalog
 * offers 3 and 2 materials for the seat's two slots, and for the cushion's slot first one list and then, in a
 * later variant for the same slot, another of two.
 */
class FMeshHierarchyTest : public FPanelsTest
{
protected:
	void SetUp() override
	{
		FPanelsTest::SetUp();
		// A fatal assertion returns only from the function it stands in, so a failure in the base
		// set-up has to be asked for here before its world is used.
		if (HasFatalFailure())
		{
			return;
		}
		FTestModel Chair;
		// The seat and the leg name entry 0, the frame, as their parent, while -1 makes a root
		// node. The closing false leaves the frame without a mesh, which is why its row is
		// expected to be a plain group.
		Chair.Parts = {
			{"Frame_Group_01", {0, 0, 0}, {1, 1, 1}, 0, -1, false},
			{"Seat_Top_2", {-50, -20, 40}, {50, 20, 50}, 0, 0},
			{"Leg_3", {-50, -20, 0}, {-40, -10, 40}, 0, 0},
			{"Cushion", {-40, -15, 50}, {40, 15, 80}, 1, -1},
		};
		Chair.Materials = {{0.8f, 0.2f, 0.2f, 1.0f}, {0.1f, 0.3f, 0.9f, 1.0f}};
		StoreModel(TEXT("500"), Chair);
		// Each entry starts with a part's index in the list above, then the material slot: 1 is
		// the seat and 3 the cushion. The seat's slots add up to 3 + 2 = 5 options. The cushion
		// has slot 0 twice, and the later list of two counts, not 1 + 2.
		StoreRecord(TEXT("500"), TEXT("Armchair"),
					{
						{1, 0, {TEXT("901"), TEXT("902"), TEXT("903")}},
						{1, 1, {TEXT("904"), TEXT("905")}},
						{3, 0, {TEXT("906")}},
						{3, 0, {TEXT("907"), TEXT("908")}},
					});
		Model = SpawnModel(TEXT("500"));
		ASSERT_NE(Model, nullptr);
		Frames();
	}

	UTreeView* Tree() const { return Hierarchy()->MeshHierarchyTree; }

	/** Opens the model's hierarchy as its pop-up's button does, with every node expanded. */
	void OpenExpanded()
	{
		Controller()->OpenMeshHierarchy(Model);
		Frames();
		Tree()->ExpandAll();
		// The tree view makes row widgets while it is laid out, so a frame has to pass after
		// expanding before RowOf can find the children's rows.
		Frames();
	}

	// Compares with the name as displayed, so the part stored as Seat_Top_2 is asked for as
	// Seat_Top. The first match wins, and the result is null when there is none; callers that use
	// it unchecked rely on the name being present.
	UGUI_PP_HierarchyItem* ItemNamed(const FString& Name) const
	{
		for (UGUI_PP_HierarchyItem* Item : Hierarchy()->TreeItems)
		{
			if (Item->ComponentName == Name)
			{
				return Item;
			}
		}
		return nullptr;
	}

	// Null when there is no such item, and also when the item has no row widget at the moment, as
	// for a child of a collapsed node.
	UGUI_HierarchyRow* RowOf(const FString& Name) const
	{
		UGUI_PP_HierarchyItem* Item = ItemNamed(Name);
		return Item ? Cast<UGUI_HierarchyRow>(Tree()->GetEntryWidgetFromItem(Item)) : nullptr;
	}

	FString Caption() const { return Hierarchy()->MaterialOptionsTitle->GetText().ToString(); }

	// SetUp asserts that this is not null, and a fatal failure there skips the test body, so the
	// tests use it unchecked.
	AFloorGLTFActor* Model = nullptr;
};
} // namespace

TEST_F(FMeshHierarchyTest, WithoutASceneRootTheTreeIsEmpty)
{
	USceneComponent* SceneRoot = nullptr;
	TArray<USceneComponent*> Components;
	Model->GetComponents(Components);
	for (USceneComponent* Component : Components)
	{
		// The plain name leaves out the number that FName splits off a trailing underscore and
		// digits, so a component called "Scene 0_3" would match as well.
		if (Component->GetFName().GetPlainNameString() == TEXT("Scene 0"))
		{
			SceneRoot = Component;
		}
	}
	ASSERT_NE(SceneRoot, nullptr) << "the store's loading makes the scene root";
	// The hierarchy finds its root by name. Once that name is gone, not even the header row is
	// expected.
	ASSERT_TRUE(SceneRoot->Rename(TEXT("Imported Root")));

	Controller()->OpenMeshHierarchy(Model);
	Frames();
	// Opening still brings the right panel to this page although there is nothing to list.
	EXPECT_EQ(RightPanel()->GetCurrentPanelIndex(), 2);
	EXPECT_EQ(Tree()->GetNumItems(), 0);
	EXPECT_EQ(Hierarchy()->TreeItems.Num(), 0);
	EXPECT_EQ(Caption(), NoOptions);
}

TEST_F(FMeshHierarchyTest, TheTreeShowsTheModelsNameThenItsPartsWithoutTheLastSuffixOfTheirNames)
{
	OpenExpanded();
	// This counts the top-level items, so it stays at three with everything expanded; the seat and
	// the leg belong to the frame's children.
	ASSERT_EQ(Tree()->GetNumItems(), 3) << "the header, then the two root nodes";
	const UGUI_PP_HierarchyItem* Header = Cast<UGUI_PP_HierarchyItem>(Tree()->GetItemAt(0));
	ASSERT_NE(Header, nullptr);
	EXPECT_TRUE(Header->bIsHeader);

	struct FRowCase
	{
		const TCHAR* Shown;
		int32 Depth;
		bool bMesh;
	};
	// In display order, with children directly below their parent. A mesh loses its last
	// underscore and what follows, so Seat_Top_2 becomes Seat_Top and Leg_3 becomes Leg, while the
	// group keeps Frame_Group_01 whole.
	const FRowCase Rows[] = {
		{TEXT("Armchair"), 0, false},
		{TEXT("Frame_Group_01"), 0, false},
		{TEXT("Seat_Top"), 1, true},
		{TEXT("Leg"), 1, true},
		{TEXT("Cushion"), 0, true},
	};
	const TArray<UObject*> Visible = Tree()->GetVisibleItems();
	// Fatal, because the loop below uses the same index for both lists.
	ASSERT_EQ(Visible.Num(), int32(UE_ARRAY_COUNT(Rows)));
	for (int32 Index = 0; Index < Visible.Num(); ++Index)
	{
		const FRowCase& Case = Rows[Index];
		const UGUI_PP_HierarchyItem* Item = Cast<UGUI_PP_HierarchyItem>(Visible[Index]);
		ASSERT_NE(Item, nullptr) << Index;
		EXPECT_EQ(Item->ComponentName, Case.Shown) << Index;
		EXPECT_EQ(Item->Depth, Case.Depth) << FString(Case.Shown);
		EXPECT_EQ(Item->bIsMesh, Case.bMesh) << FString(Case.Shown);
		const UGUI_HierarchyRow* Row = Cast<UGUI_HierarchyRow>(Tree()->GetEntryWidgetFromItem(Item));
		ASSERT_NE(Row, nullptr) << FString(Case.Shown);
		EXPECT_EQ(Row->ComponentNameText->GetText().ToString(), Case.Shown);
		// Ten units of indent per level: the seat at depth 1 is moved in by 10, a root row by 0.
		EXPECT_EQ(Row->IndentSpacer->Size, FVector2D(10.0 * Case.Depth, 1.0)) << FString(Case.Shown);
		// The arrow is collapsed exactly when an item has no children, so of these five rows the
		// frame's alone shows one.
		EXPECT_EQ(Row->ExpansionArrow->GetVisibility() == ESlateVisibility::Collapsed, Item->Children.Num() == 0) << FString(Case.Shown);
	}
	// The arrow is turned by 90 degrees while the node is open and goes back to 0 when it closes.
	EXPECT_EQ(RowOf(TEXT("Frame_Group_01"))->ExpansionArrow->GetRenderTransformAngle(), 90.0f);
	Tree()->SetItemExpansion(ItemNamed(TEXT("Frame_Group_01")), false);
	Frames();
	EXPECT_FALSE(ItemNamed(TEXT("Frame_Group_01"))->bIsExpanded);
	EXPECT_EQ(RowOf(TEXT("Frame_Group_01"))->ExpansionArrow->GetRenderTransformAngle(), 0.0f);
	// Of the five rows the seat's and the leg's go with their parent, leaving the header, the
	// frame and the cushion.
	EXPECT_EQ(Tree()->GetVisibleItems().Num(), 3);
}

TEST_F(FMeshHierarchyTest, HidingAGroupRowHidesItsSubtreeAndAMeshRowOnlyItsMesh)
{
	OpenExpanded();
	UStaticMeshComponent* Seat = Cast<UStaticMeshComponent>(ItemNamed(TEXT("Seat_Top"))->SceneComponent.Get());
	UStaticMeshComponent* Leg = Cast<UStaticMeshComponent>(ItemNamed(TEXT("Leg"))->SceneComponent.Get());
	UStaticMeshComponent* Cushion = Cast<UStaticMeshComponent>(ItemNamed(TEXT("Cushion"))->SceneComponent.Get());
	USceneComponent* Frame = ItemNamed(TEXT("Frame_Group_01"))->SceneComponent.Get();
	ASSERT_TRUE(Seat && Leg && Cushion && Frame);

	UGUI_HierarchyRow* FrameRow = RowOf(TEXT("Frame_Group_01"));
	ASSERT_NE(FrameRow, nullptr);
	// The frame has no mesh to hide, so the click has to be passed down to its children. The
	// cushion is its sibling and shows that the change stays inside the subtree.
	ClickWidget(FrameRow->VisibilityButton);
	EXPECT_FALSE(Frame->IsVisible());
	EXPECT_FALSE(Seat->IsVisible());
	EXPECT_FALSE(Leg->IsVisible());
	EXPECT_TRUE(Cushion->IsVisible());
	EXPECT_FALSE(FrameRow->bIsComponentVisible);
	EXPECT_TRUE(FrameRow->VisibilityButton->bIsSelected);
	EXPECT_EQ(FrameRow->StrikeThroughLine->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(FrameRow->ComponentNameText->ColorAndOpacity.GetSpecifiedColor(), FrameRow->TextColorHidden);
	EXPECT_EQ(FrameRow->StrikeThroughLine->ColorAndOpacity, FrameRow->TextColorHidden);

	// The same button works as a toggle, and the second click brings back the whole subtree along
	// with the row's normal look.
	ClickWidget(FrameRow->VisibilityButton);
	EXPECT_TRUE(Frame->IsVisible() && Seat->IsVisible() && Leg->IsVisible());
	EXPECT_EQ(FrameRow->StrikeThroughLine->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(FrameRow->ComponentNameText->ColorAndOpacity.GetSpecifiedColor(), FrameRow->TextColorScene);

	UGUI_HierarchyRow* SeatRow = RowOf(TEXT("Seat_Top"));
	ASSERT_NE(SeatRow, nullptr);
	// A mesh row acts on its own component: neither the parent above it nor the leg beside it may
	// change.
	ClickWidget(SeatRow->VisibilityButton);
	EXPECT_FALSE(Seat->IsVisible());
	EXPECT_TRUE(Leg->IsVisible());
	EXPECT_TRUE(Frame->IsVisible());
	EXPECT_EQ(SeatRow->StrikeThroughLine->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(SeatRow->ComponentNameText->ColorAndOpacity.GetSpecifiedColor(), SeatRow->TextColorHidden);

	// A hierarchy opened again shows the hidden mesh as hidden.
	Controller()->OpenMeshHierarchy(Model);
	Frames();
	Tree()->ExpandAll();
	Frames();
	// Looked up again because the reopened hierarchy may have made a new row; what it shows must
	// come from the component's visibility and not from the earlier row.
	UGUI_HierarchyRow* Reopened = RowOf(TEXT("Seat_Top"));
	ASSERT_NE(Reopened, nullptr);
	EXPECT_FALSE(Reopened->bIsComponentVisible);
	EXPECT_TRUE(Reopened->VisibilityButton->bIsSelected);
}

TEST_F(FMeshHierarchyTest, TheHeaderRowIsNeverShownSelected)
{
	OpenExpanded();
	UGUI_HierarchyRow* HeaderRow = RowOf(TEXT("Armchair"));
	ASSERT_NE(HeaderRow, nullptr);
	// The click lands on the text, away from the row's own buttons, as a user selecting the row
	// would do it.
	ClickWidget(HeaderRow->ComponentNameText);
	EXPECT_FALSE(Tree()->IsItemSelected(HeaderRow->Item));
	EXPECT_FALSE(HeaderRow->bIsSelected);
	EXPECT_EQ(HeaderRow->RowBorder->Background.TintColor.GetSpecifiedColor(), HeaderRow->Surface3Color);

	UGUI_HierarchyRow* SeatRow = RowOf(TEXT("Seat_Top"));
	ClickWidget(SeatRow->ComponentNameText);
	EXPECT_TRUE(Tree()->IsItemSelected(SeatRow->Item));
	EXPECT_TRUE(SeatRow->bIsSelected);
	EXPECT_EQ(SeatRow->ComponentNameText->ColorAndOpacity.GetSpecifiedColor(), SeatRow->Pink600Color);
	EXPECT_EQ(SeatRow->RowBorder->Background.TintColor.GetSpecifiedColor(), SeatRow->Pink50Color);
	EXPECT_EQ(SeatRow->RowBorder->Background.OutlineSettings.Color.GetSpecifiedColor(), SeatRow->PinkColor);
	EXPECT_EQ(SeatRow->BadgeBorder->BrushColor, SeatRow->PinkColor) << "a selected row's badge is pink";

	// Now another row is selected beforehand, so the header is also tried against a tree that has
	// a selection. Whether the seat stays selected is left open.
	ClickWidget(HeaderRow->ComponentNameText);
	EXPECT_FALSE(HeaderRow->bIsSelected);
	EXPECT_FALSE(Tree()->IsItemSelected(HeaderRow->Item));
}

TEST_F(FMeshHierarchyTest, AClickedRowShowsTheCountOfItsMaterialOptionsOrSaysThereAreNone)
{
	OpenExpanded();
	EXPECT_EQ(Caption(), NoOptions) << "before any click";
	struct FClickCase
	{
		const TCHAR* Row;
		int32 Badge;
		const TCHAR* Caption;
	};
	// Rows without options come after rows that have some, so a caption or an option list left
	// over from the previous click would be noticed.
	const FClickCase Cases[] = {
		{TEXT("Seat_Top"), 5, TEXT("Material options (5)")},
		{TEXT("Armchair"), 0, NoOptions},
		{TEXT("Cushion"), 2, TEXT("Material options (2)")},
		{TEXT("Frame_Group_01"), 0, NoOptions},
		{TEXT("Leg"), 0, NoOptions},
	};
	for (const FClickCase& Case : Cases)
	{
		UGUI_HierarchyRow* Row = RowOf(Case.Row);
		ASSERT_NE(Row, nullptr) << FString(Case.Row);
		EXPECT_EQ(Row->OptionCount, Case.Badge) << FString(Case.Row);
		if (Case.Badge > 0)
		{
			// Any state but collapsed will do, since a badge may be shown with or without taking
			// hits.
			EXPECT_NE(Row->BadgeBorder->GetVisibility(), ESlateVisibility::Collapsed) << FString(Case.Row);
			EXPECT_EQ(Row->BadgeText->GetText().ToString(), FString::FromInt(Case.Badge)) << FString(Case.Row);
		}
		else
		{
			EXPECT_EQ(Row->BadgeBorder->GetVisibility(), ESlateVisibility::Collapsed) << FString(Case.Row);
		}
		ClickWidget(Row->ComponentNameText);
		EXPECT_EQ(Caption(), Case.Caption) << FString(Case.Row);
		// Compares two conditions: the container has to be collapsed when the count is zero and
		// must not be otherwise.
		EXPECT_EQ(Hierarchy()->MaterialOptionsContainer->GetVisibility() == ESlateVisibility::Collapsed, Case.Badge == 0) << FString(Case.Row);
	}
	const UGUI_PP_HierarchyItem* Seat = ItemNamed(TEXT("Seat_Top"));
	// One list per slot, in slot order; the five options counted on the badge are the sum of both.
	ASSERT_EQ(Seat->AvailableMaterialOptions.Num(), 2);
	EXPECT_EQ(Seat->AvailableMaterialOptions[0].Ids, TArray<FString>({TEXT("901"), TEXT("902"), TEXT("903")}));
	EXPECT_EQ(Seat->AvailableMaterialOptions[1].Ids, TArray<FString>({TEXT("904"), TEXT("905")}));
	EXPECT_EQ(ItemNamed(TEXT("Cushion"))->AvailableMaterialOptions[0].Ids, TArray<FString>({TEXT("907"), TEXT("908")})) << "a later variant for a slot replaces an earlier one";
}

TEST_F(FMeshHierarchyTest, TheHoverOverlayFollowsThePointerOverMeshRowsOnly)
{
	OpenExpanded();
	UMaterial* Overlay = NewObject<UMaterial>();
	// A local pointer does not protect the material from garbage collection, so it is handed to
	// the fixture's list as well.
	Keep.Emplace(Overlay);
	for (const TCHAR* Name : {TEXT("Armchair"), TEXT("Frame_Group_01"), TEXT("Seat_Top"), TEXT("Leg"), TEXT("Cushion")})
	{
		ASSERT_NE(RowOf(Name), nullptr) << FString(Name);
		// The header and the group get the material too. If no overlay appears for them, that is
		// the row's own rule and not a missing material.
		RowOf(Name)->HoverOverlayMaterial = Overlay;
	}
	UStaticMeshComponent* Seat = Cast<UStaticMeshComponent>(ItemNamed(TEXT("Seat_Top"))->SceneComponent.Get());
	UStaticMeshComponent* Leg = Cast<UStaticMeshComponent>(ItemNamed(TEXT("Leg"))->SceneComponent.Get());
	UGUI_HierarchyRow* SeatRow = RowOf(TEXT("Seat_Top"));

	MoveTo(PointOf(SeatRow->ComponentNameText));
	EXPECT_TRUE(SeatRow->bIsHovered);
	EXPECT_EQ(Seat->GetOverlayMaterial(), Overlay);
	EXPECT_EQ(Leg->GetOverlayMaterial(), nullptr);
	EXPECT_EQ(SeatRow->RowBorder->Background.OutlineSettings.Color.GetSpecifiedColor(), SeatRow->PinkColor);

	// Entering the group row must undo the seat's overlay and add none, although both the seat and
	// the leg lie below that group.
	MoveTo(PointOf(RowOf(TEXT("Frame_Group_01"))->ComponentNameText));
	EXPECT_FALSE(SeatRow->bIsHovered);
	EXPECT_EQ(Seat->GetOverlayMaterial(), nullptr);
	EXPECT_EQ(Leg->GetOverlayMaterial(), nullptr) << "a group row puts no overlay on its meshes";
	EXPECT_EQ(SeatRow->RowBorder->Background.OutlineSettings.Color.GetSpecifiedColor(), SeatRow->BorderColorNormal);

	MoveTo(PointOf(RowOf(TEXT("Leg"))->ComponentNameText));
	EXPECT_EQ(Leg->GetOverlayMaterial(), Overlay);
	// Away from the rows, so the overlay has to come off without another row being entered.
	MoveTo(FVector2D(20, 700));
	EXPECT_EQ(Leg->GetOverlayMaterial(), nullptr);
}
