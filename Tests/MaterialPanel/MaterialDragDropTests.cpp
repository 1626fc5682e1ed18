// Dragging a material over the scene: the slot highlight that follows the pointer, what a release applies, and the
// Shift release that asks through the assignment pop-up.

#include "CoreMinimal.h"
#include "Actors/FloorGLTFActor.h"
#include "Components/MeshComponent.h"
#include "GUI/Panels/Catalog/GUIModelMaterial.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "GUI/Panels/MaterialPickerState.h"
#include "GUI/Popups/MaterialAssignmentPopup.h"
#include "Materials/MaterialInterface.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelItemData.h"
#include "RightPanelTestFixture.h"
#include "UObject/UObjectGlobals.h"

namespace
{
/** A chair (seat and backrest), a catalog material and the controller's overlay. */
class FMaterialDragDropTest : public FPanelsTest
{
protected:
	void SetUp() override
	{
		FPanelsTest::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		FTestModel Sample;
		Sample.Parts = {{"Sample", {-50, -50, 0}, {50, 50, 100}, 0}};
		Sample.Materials = {{0.7f, 0.6f, 0.5f, 1}};
		StoreModel(TEXT("mat-velvet"), Sample);
		StoreRecord(TEXT("mat-velvet"), TEXT("Velvet"), {});
		FTestModel Chair;
		Chair.Parts = {{"Seat", {-25, -25, 40}, {25, 25, 45}, 0}, {"Backrest", {-25, 20, 45}, {25, 25, 95}, 1}};
		Chair.Materials = {{0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.8f, 1}};
		StoreModel(TEXT("720"), Chair);
		StoreRecord(TEXT("720"), TEXT("Chair"), {});
		ChairModel = SpawnModel(TEXT("720"), FVector(0, 150, 0));
		ASSERT_NE(ChairModel, nullptr);
		Frames();
		Seat = Part(TEXT("Seat"));
		Backrest = Part(TEXT("Backrest"));
		ASSERT_TRUE(Seat && Backrest);
		SeatMaterial = Seat->GetMaterial(0);
		BackrestMaterial = Backrest->GetMaterial(0);
		Overlay = LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Materials/M_Overlay.M_Overlay"));
		ASSERT_NE(Overlay, nullptr);
		Controller()->OverlayMaterial = Overlay;

		Tile = CreateWidget<UGUIModelMaterial>(Controller(), UGUIModelMaterial::StaticClass());
		ASSERT_NE(Tile, nullptr);
		UModelListEntry* Entry = NewObject<UModelListEntry>(Tile);
		Entry->ModelData.Id = TEXT("mat-velvet");
		Tile->SetModelListEntry(Entry);
	}

	UMeshComponent* Part(const FString& Name) const
	{
		for (const auto& Entry : ChairModel->GetMeshToMaterialIndexTextureMap())
		{
			if (Entry.Key && Entry.Key->GetName().Contains(Name))
			{
				return Entry.Key;
			}
		}
		return nullptr;
	}

	AFloorGLTFActor* ChairModel = nullptr;
	UMeshComponent* Seat = nullptr;
	UMeshComponent* Backrest = nullptr;
	UMaterialInterface* SeatMaterial = nullptr;
	UMaterialInterface* BackrestMaterial = nullptr;
	UMaterialInterface* Overlay = nullptr;
	UGUIModelMaterial* Tile = nullptr;
};
} // namespace

TEST_F(FMaterialDragDropTest, TheHighlightMovesFromSlotToSlotAndLeavingRestoresBoth)
{
	FMaterialPickerState State;
	FMaterialPickerState::SetHoverPreview(State, Seat, 0, Controller());
	EXPECT_EQ(Seat->GetMaterial(0), Overlay);
	EXPECT_EQ(Backrest->GetMaterial(0), BackrestMaterial);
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

TEST_F(FMaterialDragDropTest, ARepeatedHighlightRecordsNothingNew)
{
	FMaterialPickerState State;
	FMaterialPickerState::SetHoverPreview(State, Seat, 0, Controller());
	FMaterialPickerState::SetHoverPreview(State, Seat, 0, Controller());
	EXPECT_EQ(State.CachedOriginalMaterial.Get(), SeatMaterial);

	// A second record that meets the slot already showing the overlay keeps nothing of it.
	FMaterialPickerState Other;
	FMaterialPickerState::SetHoverPreview(Other, Seat, 0, Controller());
	EXPECT_FALSE(Other.HoveredMeshComponent.IsValid());
	FMaterialPickerState::ClearHoverPreview(State);
	EXPECT_EQ(Seat->GetMaterial(0), SeatMaterial) << "the material recorded first is the one put back";
}

TEST_F(FMaterialDragDropTest, AReleaseAppliesTheCatalogMaterialWithItsOwnFactors)
{
	FMaterialPickerState::SetHoverPreview(Tile->DragHoverState, Seat, 0, Controller());
	Controller()->bIsShiftDown = false;
	Tile->DragCancelled(nullptr);
	const FMaterialTextureData& Data = ChairModel->GetMaterialTextureData(Seat, 0);
	EXPECT_EQ(Data.MaterialId, TEXT("mat-velvet"));
	EXPECT_NE(Seat->GetMaterial(0), Overlay);
	EXPECT_NE(Seat->GetMaterial(0), SeatMaterial);
	EXPECT_NEAR(Data.CurrentColor.R, 0.7f, 0.01f) << "the catalog material's own colour";
	EXPECT_EQ(Backrest->GetMaterial(0), BackrestMaterial);
	EXPECT_FALSE(Tile->DragHoverState.HoveredMeshComponent.IsValid());

	// A release over nothing applies nothing.
	const FGuid Before = ChairModel->GetMaterialTextureData(Backrest, 0).MaterialInstanceID;
	Tile->DragCancelled(nullptr);
	EXPECT_EQ(ChairModel->GetMaterialTextureData(Backrest, 0).MaterialInstanceID, Before);
}

TEST_F(FMaterialDragDropTest, AShiftReleaseOpensThePopupWithTheHighlightCleared)
{
	Controller()->MaterialAssignmentPopupClass = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Popups/WBP_MaterialAssignmentPopup.WBP_MaterialAssignmentPopup_C"));
	ASSERT_NE(Controller()->MaterialAssignmentPopupClass.Get(), nullptr);
	FMaterialPickerState::SetHoverPreview(Tile->DragHoverState, Backrest, 0, Controller());
	Controller()->bIsShiftDown = true;
	Tile->DragCancelled(nullptr);
	Controller()->bIsShiftDown = false;
	EXPECT_EQ(Backrest->GetMaterial(0), BackrestMaterial) << "the highlight is cleared, nothing applied yet";
	UMaterialAssignmentPopup* Popup = Cast<UMaterialAssignmentPopup>(Controller()->ActiveAssignmentPopup.Get());
	ASSERT_NE(Popup, nullptr);
	EXPECT_EQ(Popup->TargetMesh.Get(), Backrest);
	EXPECT_EQ(Popup->MaterialData.MaterialId, TEXT("mat-velvet"));
	EXPECT_TRUE(Popup->bUseMaterialDefaults);
	Popup->OnApplySingleClicked();
	EXPECT_EQ(ChairModel->GetMaterialTextureData(Backrest, 0).MaterialId, TEXT("mat-velvet"));
}

TEST_F(FMaterialDragDropTest, AHighlightOnAVanishedComponentIsSkipped)
{
	FMaterialPickerState State;
	FMaterialPickerState::SetHoverPreview(State, Seat, 0, Controller());
	ChairModel->Destroy();
	Frames();
	FMaterialPickerState::ApplyMaterialData(State, FMaterialTextureData(), true);
	EXPECT_EQ(State.HoveredMaterialIndex, -1);
}
