// The right-hand panel: a fresh property panel per selection, the choice of page as objects of other kinds are
// selected, folding the panel with its tabs, the mesh hierarchy page, and the selection reaching the panel.

#include "CoreMinimal.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/PointLightActor.h"
#include "Actors/RectLightActor.h"
#include "Actors/SpotLightActor.h"
#include "Actors/WallDynamic.h"
#include "Components/Overlay.h"
#include "Components/TreeView.h"
#include "Components/WidgetSwitcher.h"
#include "Engine/World.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "GUI/Panels/GUIRightPanel.h"
#include "GUI/Panels/MeshHierarchy/GUI_MeshHierarchy.h"
#include "GUI/Panels/MeshHierarchy/GUI_PP_HierarchyItem.h"
#include "GUI/Panels/Properties/GUI_PP_Object.h"
#include "GUI/Panels/Properties/GUI_PP_PointLight.h"
#include "GUI/Panels/Properties/GUI_PP_RectLight.h"
#include "GUI/Panels/Properties/GUI_PP_SpotLight.h"
#include "GUI/Panels/Properties/GUI_PP_Wall.h"
#include "ModelsTestGlb.h"
#include "RightPanelTestFixture.h"
#include "PanelsTestTypes.h"
#include "Projects/ModelItemData.h"

namespace
{
/**
 * A wall, a second wall, a point light, a floor model and a wall-hung model. Walls, floor models and lights have
 * property panels of the test's own; wall-hung models have none. Walls and models take materials, lights do not.
 */
class FRightPanelTest : public FPanelsTest
{
protected:
	void SetUp() override
	{
		FPanelsTest::SetUp();
		// The base SetUp returns here even after a fatal failure, and RightPanel() could then be
		// null.
		if (HasFatalFailure())
		{
			return;
		}
		// Replaces the layout's whole map. WallAttachable is left out on purpose: HungModel
		// depends on having no entry.
		RightPanel()->PropertyWidgetClasses = {
			{ESelectableTypes::Wall, UPanelsTestPropertyPanel::StaticClass()},
			{ESelectableTypes::FloorPlaceable, UPanelsTestPropertyPanel::StaticClass()},
			{ESelectableTypes::PointLight, UPanelsTestLightPanel::StaticClass()},
		};
		// The walls run parallel, 300 apart, and the models are placed halfway between them at Y
		// 150.
		UGUIWall* First = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
		UGUIWall* Second = MakeWall(FVector2D(0, 300), FVector2D(400, 300));
		ASSERT_TRUE(First && First->WallActor && Second && Second->WallActor);
		Wall = First->WallActor;
		OtherWall = Second->WallActor;
		Light = Harness->GetWorld()->SpawnActor<APointLightActor>();
		ASSERT_NE(Light, nullptr);
		FTestModel Box;
		// One part, 40 along each axis, centred on the origin in X and Y and standing on Z 0.
		Box.Parts = {{"Box_1", {-20, -20, 0}, {20, 20, 40}, 0}};
		StoreModel(TEXT("510"), Box);
		StoreRecord(TEXT("510"), TEXT("Box"), {});
		FloorModel = SpawnModel(TEXT("510"), FVector(0, 150, 0));
		HungModel = SpawnModel(TEXT("510"), FVector(100, 150, 0));
		ASSERT_TRUE(FloorModel && HungModel);
		// Both models come from the same asset and class, so this kind is what makes the panel
		// treat them differently. It is set before anything is selected.
		HungModel->SelectableType = ESelectableTypes::WallAttachable;
		Frames();
	}

	UOptionButton* PropertiesTab() const { return RightPanel()->PropertiesPanelButton; }
	UOptionButton* MaterialTab() const { return RightPanel()->MaterialPanelButton; }
	bool IsShown() const { return RightPanel()->MainPanel->GetVisibility() == ESlateVisibility::Visible; }
	int32 Page() const { return RightPanel()->GetCurrentPanelIndex(); }

	// Hands the object straight to the panel, without the controller, and ticks so that the new
	// page is laid out before a test clicks on it. Null clears the selection.
	void Select(UObject* Object)
	{
		RightPanel()->SetSelectedObject(Object);
		Frames();
	}

	AWallDynamic* Wall = nullptr;
	AWallDynamic* OtherWall = nullptr;
	APointLightActor* Light = nullptr;
	AFloorGLTFActor* FloorModel = nullptr;
	AFloorGLTFActor* HungModel = nullptr;
};
} // namespace

// Nothing has been selected yet. The index is already 1 while the panel is hidden, and the
// switcher has to agree with it.
TEST_F(FRightPanelTest, ItStartsHiddenWithBothTabsDisabled)
{
	EXPECT_EQ(RightPanel()->MainPanel->GetVisibility(), ESlateVisibility::Hidden);
	EXPECT_FALSE(PropertiesTab()->GetIsEnabled());
	EXPECT_FALSE(MaterialTab()->GetIsEnabled());
	EXPECT_EQ(Page(), 1);
	EXPECT_EQ(RightPanel()->PanelSwitcher->GetActiveWidgetIndex(), 1);
}

TEST_F(FRightPanelTest, EachSelectionGetsAFreshPanelForItsObjectAndNothingSelectedHidesIt)
{
	Select(Wall);
	UPanelsTestPropertyPanel* First = Cast<UPanelsTestPropertyPanel>(RightPanel()->CurrentPropertiesPanel);
	ASSERT_NE(First, nullptr);
	EXPECT_EQ(First->ShownObject, Wall);
	// The panel is given its object exactly once per selection.
	EXPECT_EQ(First->SetObjectCount, 1);
	EXPECT_EQ(First->GetParent(), RightPanel()->PropertiesPanelContainer.Get());
	EXPECT_TRUE(IsShown());

	Select(OtherWall);
	UPanelsTestPropertyPanel* Second = Cast<UPanelsTestPropertyPanel>(RightPanel()->CurrentPropertiesPanel);
	ASSERT_NE(Second, nullptr);
	EXPECT_NE(Second, First) << "a panel is never re-targeted";
	EXPECT_EQ(Second->ShownObject, OtherWall);
	// The replaced panel must leave the container, otherwise panels would pile up with each
	// selection.
	EXPECT_EQ(First->GetParent(), nullptr);
	EXPECT_EQ(RightPanel()->PropertiesPanelContainer->GetChildrenCount(), 1);

	Select(Light);
	EXPECT_TRUE(RightPanel()->CurrentPropertiesPanel->IsA<UPanelsTestLightPanel>()) << "the class is chosen by the kind of object";

	Select(nullptr);
	EXPECT_EQ(RightPanel()->MainPanel->GetVisibility(), ESlateVisibility::Hidden);
	EXPECT_FALSE(PropertiesTab()->GetIsEnabled());
	EXPECT_FALSE(MaterialTab()->GetIsEnabled());
	EXPECT_EQ(RightPanel()->CurrentPropertiesPanel, nullptr);
	EXPECT_EQ(RightPanel()->PropertiesPanelContainer->GetChildrenCount(), 0);
}

// Each row reaches a start page, selects an object and compares the page, the switcher and both
// tabs. For example, Light leads to page 0, then HungModel has no property panel, so the page
// becomes 1 and only the material tab stays enabled.
TEST_F(FRightPanelTest, ThePageFollowsWhatTheNextObjectSupports)
{
	struct FPageCase
	{
		const TCHAR* What;
		int32 StartPage;
		UObject* Object;
		int32 Page;
		bool bPropertiesTab;
		bool bMaterialTab;
	};
	// How each start page is reached: a light leaves any page for 0, a wall-hung model (materials, no panel) for 1,
	// and the mesh hierarchy is page 2.
	const FPageCase Cases[] = {
		{TEXT("a model with a panel keeps the material page"), 1, FloorModel, 1, true, true},
		{TEXT("a model without a panel leaves the property page for materials"), 0, HungModel, 1, false, true},
		{TEXT("a light leaves the material page for its properties"), 1, Light, 0, true, false},
		{TEXT("a wall keeps the property page"), 0, Wall, 0, true, true},
		{TEXT("a model with a panel goes back from the hierarchy to its properties"), 2, FloorModel, 0, true, true},
		{TEXT("a model without a panel goes back from the hierarchy to materials"), 2, HungModel, 1, false, true},
		{TEXT("a light goes back from the hierarchy to its properties"), 2, Light, 0, true, false},
	};
	// The rows share one panel and run in order, so each sets its own start page instead of
	// relying on what the row before left behind.
	for (const FPageCase& Case : Cases)
	{
		switch (Case.StartPage)
		{
		case 0:
			Select(Light);
			break;
		case 1:
			Select(HungModel);
			break;
		// Start page 2. The hierarchy is opened for FloorModel, so the row that then selects
		// FloorModel also shows that selecting the same object again still leaves the hierarchy.
		default:
			RightPanel()->ShowMeshHierarchy(FloorModel);
			Frames();
			break;
		}
		// Stops the test when the start page was not reached, since the result of the selection
		// would then prove nothing.
		ASSERT_EQ(Page(), Case.StartPage) << FString(Case.What);
		Select(Case.Object);
		EXPECT_EQ(Page(), Case.Page) << FString(Case.What);
		EXPECT_EQ(RightPanel()->PanelSwitcher->GetActiveWidgetIndex(), Case.Page) << FString(Case.What);
		EXPECT_EQ(PropertiesTab()->GetIsEnabled(), Case.bPropertiesTab) << FString(Case.What);
		EXPECT_EQ(MaterialTab()->GetIsEnabled(), Case.bMaterialTab) << FString(Case.What);
		// Enabled and selected are separate states: a wall enables both tabs, but only the tab of
		// the current page is selected.
		EXPECT_EQ(PropertiesTab()->bIsSelected, Case.Page == 0) << FString(Case.What);
		EXPECT_EQ(MaterialTab()->bIsSelected, Case.Page == 1) << FString(Case.What);
		EXPECT_TRUE(IsShown()) << FString(Case.What);
	}
}

// A tab click has two outcomes: on the tab of the page being shown it folds or unfolds the panel,
// and on the other enabled tab it changes the page and leaves the panel open.
TEST_F(FRightPanelTest, ClickingTheTabOfTheShownPageFoldsThePanelAndTheNextClickUnfoldsIt)
{
	Select(Light);
	ASSERT_EQ(Page(), 0);
	ClickWidget(PropertiesTab());
	EXPECT_FALSE(IsShown());
	// While folded, neither tab is marked as selected, although the selected object is kept.
	EXPECT_FALSE(PropertiesTab()->bIsSelected);
	EXPECT_FALSE(MaterialTab()->bIsSelected);
	EXPECT_EQ(RightPanel()->CurrentSelectedObject.GetObject(), Light) << "folding keeps the selection";

	ClickWidget(PropertiesTab());
	EXPECT_TRUE(IsShown());
	EXPECT_EQ(Page(), 0);
	EXPECT_TRUE(PropertiesTab()->bIsSelected);

	EXPECT_FALSE(MaterialTab()->GetIsEnabled()) << "a light takes no materials";
	// Calls the handler directly, because a disabled tab would not pass a click on. The handler
	// itself must leave the page at 0 and the panel open.
	RightPanel()->HandleMaterialButtonClicked();
	EXPECT_TRUE(IsShown());
	EXPECT_EQ(Page(), 0);

	// A wall supports both pages, so from here both tabs can be clicked. The page stays at 0
	// because the wall has a property panel.
	Select(Wall);
	ASSERT_EQ(Page(), 0);
	ClickWidget(MaterialTab());
	EXPECT_EQ(Page(), 1);
	EXPECT_EQ(RightPanel()->PanelSwitcher->GetActiveWidgetIndex(), 1);
	EXPECT_TRUE(MaterialTab()->bIsSelected);
	EXPECT_FALSE(PropertiesTab()->bIsSelected);
	// The second click on the material tab folds the panel and the third unfolds it on page 1, so
	// folding does not reset the page.
	ClickWidget(MaterialTab());
	EXPECT_FALSE(IsShown());
	ClickWidget(MaterialTab());
	EXPECT_TRUE(IsShown());
	EXPECT_EQ(Page(), 1);
	ClickWidget(PropertiesTab());
	EXPECT_EQ(Page(), 0);
	EXPECT_EQ(RightPanel()->PanelSwitcher->GetActiveWidgetIndex(), 0);
}

TEST_F(FRightPanelTest, OpeningTheMeshHierarchyShowsTheModelsTreeOnItsOwnPage)
{
	Select(Wall);
	UGUI_PP_Base* WallPanel = RightPanel()->CurrentPropertiesPanel;
	ASSERT_NE(WallPanel, nullptr);

	// Goes through the controller, so this also covers the way from the controller to the panel.
	// The wall is selected beforehand so that there is a property panel which could be disturbed.
	Controller()->OpenMeshHierarchy(FloorModel);
	Frames();
	EXPECT_EQ(Page(), 2);
	EXPECT_EQ(RightPanel()->PanelSwitcher->GetActiveWidgetIndex(), 2);
	EXPECT_TRUE(IsShown());
	EXPECT_FALSE(PropertiesTab()->bIsSelected);
	EXPECT_FALSE(MaterialTab()->bIsSelected);
	EXPECT_EQ(RightPanel()->CurrentSelectedObject.GetObject(), FloorModel);
	// The selected object and the property panel differ here: the selection is now FloorModel,
	// while the panel is still the one built for the wall.
	EXPECT_EQ(RightPanel()->CurrentPropertiesPanel, WallPanel) << "the property page is left as it is";
	UTreeView* Tree = Hierarchy()->MeshHierarchyTree;
	// The model has a single part, yet the tree holds two items. Both read "Box", so the items are
	// told apart by index and not by name.
	ASSERT_EQ(Tree->GetNumItems(), 2);
	EXPECT_EQ(Cast<UGUI_PP_HierarchyItem>(Tree->GetItemAt(0))->ComponentName, TEXT("Box"));
	EXPECT_EQ(Cast<UGUI_PP_HierarchyItem>(Tree->GetItemAt(1))->ComponentName, TEXT("Box")) << "the part \"Box_1\"";
	// A tree makes entry widgets only for rows it has laid out, so this needs the frames ticked
	// after opening.
	EXPECT_NE(Tree->GetEntryWidgetFromItem(Tree->GetItemAt(1)), nullptr) << "the rows are on screen";

	// Folding from the hierarchy: the properties tab brings page 0 back.
	ClickWidget(PropertiesTab());
	// The hierarchy belongs to neither tab, so this click changes the page from 2 to 0 and does
	// not fold the panel.
	EXPECT_EQ(Page(), 0);
	EXPECT_TRUE(IsShown());
}

// Selects through the controller, unlike the tests that use Select, and checks that both a
// selection and its clearing arrive at the panel.
TEST_F(FRightPanelTest, TheControllersSelectionReachesThePanel)
{
	Controller()->HandleObjectSelection(Wall);
	Frames();
	ASSERT_NE(RightPanel()->CurrentPropertiesPanel, nullptr);
	EXPECT_EQ(Cast<UPanelsTestPropertyPanel>(RightPanel()->CurrentPropertiesPanel)->ShownObject, Wall);
	EXPECT_TRUE(IsShown());

	Controller()->HandleObjectSelection(nullptr);
	Frames();
	EXPECT_FALSE(IsShown());
	EXPECT_EQ(RightPanel()->CurrentPropertiesPanel, nullptr);
}

// The layout names its panels by path: a wrong path only warns and drops the entry, so each kind is checked here.
TEST_F(FPanelsTest, TheShippedLayoutGivesEachKindItsOwnPanel)
{
	// Runs on the base fixture, because FRightPanelTest would overwrite the class map that is
	// being checked here.
	ASSERT_NE(RightPanel(), nullptr);
	// A dropped entry shows up as a lower count, and an entry whose class did not load shows up as
	// null in the loop. The key is printed as a number to identify the kind.
	EXPECT_EQ(RightPanel()->PropertyWidgetClasses.Num(), 10);
	for (const auto& Entry : RightPanel()->PropertyWidgetClasses)
	{
		EXPECT_NE(Entry.Value.Get(), nullptr) << int32(Entry.Key);
	}
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	ASSERT_TRUE(Wall && Wall->WallActor);
	FTestModel Box;
	Box.Parts = {{"Box_1", {-20, -20, 0}, {20, 20, 40}, 0}};
	StoreModel(TEXT("511"), Box);
	StoreRecord(TEXT("511"), TEXT("Box"), {});
	UWorld* World = Harness->GetWorld();
	struct FCase
	{
		UObject* Object;
		UClass* PanelClass;
	};
	// Five kinds are selected for real. The remaining entries are covered only by the count and
	// the null check above.
	const FCase Cases[] = {
		{Wall->WallActor, UGUI_PP_Wall::StaticClass()},
		{SpawnModel(TEXT("511"), FVector(0, 150, 0)), UGUI_PP_Object::StaticClass()},
		{World->SpawnActor<APointLightActor>(), UGUI_PP_PointLight::StaticClass()},
		{World->SpawnActor<ASpotLightActor>(), UGUI_PP_SpotLight::StaticClass()},
		{World->SpawnActor<ARectLightActor>(), UGUI_PP_RectLight::StaticClass()},
	};
	for (const FCase& Case : Cases)
	{
		// A failed spawn would otherwise be passed on as null, which clears the selection and
		// would look like a missing panel.
		ASSERT_NE(Case.Object, nullptr);
		RightPanel()->SetSelectedObject(Case.Object);
		Frames();
		UGUI_PP_Base* Shown = RightPanel()->CurrentPropertiesPanel;
		ASSERT_NE(Shown, nullptr) << FStringToUTF8(Case.PanelClass->GetName());
		// IsA also accepts derived classes, so a widget blueprint based on the expected class
		// passes.
		EXPECT_TRUE(Shown->IsA(Case.PanelClass)) << FStringToUTF8(Shown->GetClass()->GetName());
	}
}
