// Dragging a material over the scene: the slot highlight that follows the pointer, what a release applies, and the
// Shift release that asks through the assignment pop-up.

#include "CoreMinimal.h"
#include "ChairSceneTestFixture.h"
#include "Actors/FloorGLTFActor.h"
#include "Components/MeshComponent.h"
#include "GUI/Panels/Catalog/GUIModelMaterial.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "GUI/Panels/MaterialPickerState.h"
#include "GUI/Popups/MaterialAssignmentPopup.h"
#include "Materials/MaterialInterface.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelItemData.h"
#include "UObject/UObjectGlobals.h"

namespace
{
/** The chair scene and a catalog material's tile to drag from. */
class FMaterialDragDropTest : public FChairSceneTest
{
protected:
	// The tile needs the controller from the base setup, and its entry carries only the material
	// id that a drop applies.
	void SetUp() override
	{
		FChairSceneTest::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		Tile = CreateWidget<UGUIModelMaterial>(Controller(), UGUIModelMaterial::StaticClass());
		ASSERT_NE(Tile, nullptr);
		UModelListEntry* Entry = NewObject<UModelListEntry>(Tile);
		Entry->ModelData.Id = TEXT("mat-velvet");
		Tile->SetModelListEntry(Entry);
	}

	UGUIModelMaterial* Tile = nullptr;
};
} // namespace

// Only one slot may be highlighted at a time: moving on first puts back the earlier slot's
// material, and a pointer over nothing clears the state.
TEST_F(FMaterialDragDropTest, TheHighlightMovesFromSlotToSlotAndLeavingRestoresBoth)
{
	FMaterialPickerState State;
	FMaterialPickerState::SetHoverPreview(State, Seat, 0, Controller());
	EXPECT_EQ(Seat->GetMaterial(0), Overlay);
	EXPECT_EQ(Backrest->GetMaterial(0), BackrestMaterial);
	// While the overlay is showing, the slot's real material can be had only from the state, not
	// from the mesh.
	EXPECT_EQ(FMaterialPickerState::GetOriginalMaterial(State, Seat, 0), SeatMaterial) << "the material under the highlight";

	FMaterialPickerState::SetHoverPreview(State, Backrest, 0, Controller());
	EXPECT_EQ(Seat->GetMaterial(0), SeatMaterial);
	EXPECT_EQ(Backrest->GetMaterial(0), Overlay);

	// Off the chair: a position over empty sky hits nothing.
	EXPECT_FALSE(FMaterialPickerState::UpdateHoverPreview(State, Tile, Controller(), FVector2D(5, 5)));
	EXPECT_EQ(Seat->GetMaterial(0), SeatMaterial);
	EXPECT_EQ(Backrest->GetMaterial(0), BackrestMaterial);
	EXPECT_EQ(State.HoveredMaterialIndex, -1);
	EXPECT_FALSE(State.HoveredMeshComponent.IsValid());
}

// Highlighting an already highlighted slot must not record the overlay as the original, or
// clearing would put the overlay back for good.
TEST_F(FMaterialDragDropTest, ARepeatedHighlightRecordsNothingNew)
{
	FMaterialPickerState State;
	FMaterialPickerState::SetHoverPreview(State, Seat, 0, Controller());
	FMaterialPickerState::SetHoverPreview(State, Seat, 0, Controller());
	EXPECT_EQ(State.CachedOriginalMaterial.Get(), SeatMaterial);

	// A second record that meets the slot already showing the overlay keeps nothing of it.
	FMaterialPickerState Other;
	// This state has no record of the real material, so it must not claim the slot; State still
	// owns the restore.
	FMaterialPickerState::SetHoverPreview(Other, Seat, 0, Controller());
	EXPECT_FALSE(Other.HoveredMeshComponent.IsValid());
	FMaterialPickerState::ClearHoverPreview(State);
	EXPECT_EQ(Seat->GetMaterial(0), SeatMaterial) << "the material recorded first is the one put back";
}

// A release without Shift applies the dragged material straight to the highlighted slot and
// empties the tile's hover state.
TEST_F(FMaterialDragDropTest, AReleaseAppliesTheCatalogMaterialWithItsOwnFactors)
{
	// Uses the tile's own state, because that is where the release looks for its target.
	FMaterialPickerState::SetHoverPreview(Tile->DragHoverState, Seat, 0, Controller());
	Controller()->bIsShiftDown = false;
	Tile->DragCancelled(nullptr);
	const FMaterialTextureData& Data = ChairModel->GetMaterialTextureData(Seat, 0);
	EXPECT_EQ(Data.MaterialId, TEXT("mat-velvet"));
	EXPECT_NE(Seat->GetMaterial(0), Overlay);
	// Neither the overlay nor the old material may remain, so the slot must hold a new one.
	EXPECT_NE(Seat->GetMaterial(0), SeatMaterial);
	// The fixture stored velvet with a red factor of 0.7, while the seat started at 0.8; the
	// tolerance of 0.01 tells them apart.
	EXPECT_NEAR(Data.CurrentColor.R, 0.7f, 0.01f) << "the catalog material's own colour";
	EXPECT_EQ(Backrest->GetMaterial(0), BackrestMaterial);
	EXPECT_FALSE(Tile->DragHoverState.HoveredMeshComponent.IsValid());

	// A release over nothing applies nothing.
	const FGuid Before = ChairModel->GetMaterialTextureData(Backrest, 0).MaterialInstanceID;
	// The first release emptied the hover state, so this one has no target. Comparing the instance
	// id would reveal even the same material being applied again.
	Tile->DragCancelled(nullptr);
	EXPECT_EQ(ChairModel->GetMaterialTextureData(Backrest, 0).MaterialInstanceID, Before);
}

// With Shift held, the release restores the slot and leaves the decision to the pop-up, which must
// carry the target, the material id and the request for material defaults.
TEST_F(FMaterialDragDropTest, AShiftReleaseOpensThePopupWithTheHighlightCleared)
{
	Controller()->MaterialAssignmentPopupClass = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Popups/WBP_MaterialAssignmentPopup.WBP_MaterialAssignmentPopup_C"));
	ASSERT_NE(Controller()->MaterialAssignmentPopupClass.Get(), nullptr);
	FMaterialPickerState::SetHoverPreview(Tile->DragHoverState, Backrest, 0, Controller());
	Controller()->bIsShiftDown = true;
	Tile->DragCancelled(nullptr);
	// Reset before the checks, so that a failed one cannot leave Shift held down.
	Controller()->bIsShiftDown = false;
	EXPECT_EQ(Backrest->GetMaterial(0), BackrestMaterial) << "the highlight is cleared, nothing applied yet";
	UMaterialAssignmentPopup* Popup = Cast<UMaterialAssignmentPopup>(Controller()->ActiveAssignmentPopup.Get());
	ASSERT_NE(Popup, nullptr);
	EXPECT_EQ(Popup->TargetMesh.Get(), Backrest);
	EXPECT_EQ(Popup->MaterialData.MaterialId, TEXT("mat-velvet"));
	EXPECT_TRUE(Popup->bUseMaterialDefaults);
	// Calls the single-slot handler directly; only now does the backrest get the material.
	Popup->OnApplySingleClicked();
	EXPECT_EQ(ChairModel->GetMaterialTextureData(Backrest, 0).MaterialId, TEXT("mat-velvet"));
}

// The state can still name a component whose actor is gone. Applying then has to skip the mesh and
// still reset the slot index to -1.
TEST_F(FMaterialDragDropTest, AHighlightOnAVanishedComponentIsSkipped)
{
	FMaterialPickerState State;
	FMaterialPickerState::SetHoverPreview(State, Seat, 0, Controller());
	ChairModel->Destroy();
	Frames();
	FMaterialPickerState::ApplyMaterialData(State, FMaterialTextureData(), true);
	EXPECT_EQ(State.HoveredMaterialIndex, -1);
}
