// The material panel's preview tile under the real pointer: the edited slot highlighted while the pointer is over
// it, dragging it through the scene onto another slot, materials dropped onto it, and the colour pickers' cancel.

#include "CoreMinimal.h"
#include "ChairSceneTestFixture.h"
#include "Actors/FloorGLTFActor.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "CineCameraComponent.h"
#include "Components/Image.h"
#include "Components/MeshComponent.h"
#include "Core/HVBasePawn.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Panels/Catalog/GUIModelMaterial.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "GUI/Panels/GUIMaterialPanel.h"
#include "GUI/Panels/GUIMaterialSimpleItem.h"
#include "GUI/Panels/GUIRightPanel.h"
#include "GUI/Slate/SHVColorPicker.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "ProceduralMeshComponent.h"
#include "Projects/ThumbnailRenderSubsystem.h"
#include "ModelsTestGlb.h"
#include "Utils/HVColorPickerUtils.h"
#include "Widgets/Colors/SColorPicker.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/SWindow.h"

namespace
{
/** The chair scene, edited by the material panel on its seat. */
class FMaterialPreviewTileTest : public FChairSceneTest
{
protected:
	void SetUp() override
	{
		FChairSceneTest::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		RightPanel()->SetSelectedObject(ChairModel);
		Frames();
		ASSERT_NE(Panel(), nullptr);
		// Selecting the model only implies a slot. The tests below change and watch the seat, so
		// they depend on the panel having chosen it.
		ASSERT_EQ(Panel()->CurrentMesh, Seat);
		ASSERT_NE(Tile(), nullptr) << "the panel's layout holds the preview tile";
	}

	UGUIMaterialPanel* Panel() const { return RightPanel() ? RightPanel()->MaterialPanel.Get() : nullptr; }
	// Uses the panel without a check, so it may be called only after SetUp has asserted that the
	// panel exists.
	UGUIMaterialSimpleItem* Tile() const { return Panel()->PreviewImage; }

	/** Where a world point shows in the viewport. */
	FVector2D OnScreen(const FVector& World) const
	{
		FVector2D Screen;
		// Fails the test when the point cannot be projected, for example when it lies behind the
		// camera. The view must already have been updated by some frames after a camera move.
		EXPECT_TRUE(Controller()->ProjectWorldLocationToScreen(World, Screen));
		return Screen;
	}

	/** Presses on a widget and moves past the drag distance, as a user starts a drag. */
	void StartDragOn(const UWidget* Widget)
	{
		const FVector2D Start = PointOf(Widget);
		MoveTo(Start);
		// A frame with the pointer at rest on the widget lets it receive its enter before the
		// press, so a drag here starts from the hovered state.
		Frames(1);
		App().PressMouseButton();
		Frames(1);
		MoveTo(Start + FVector2D(12, 0));
		// The button is still down on return. Each caller has to release it, whether or not a drag
		// has started.
		Frames(1);
	}
};
} // namespace

TEST_F(FMaterialPreviewTileTest, HoveringThePreviewHighlightsTheEditedSlotUntilThePointerLeaves)
{
	EXPECT_EQ(Tile()->CachedMesh, Seat);
	EXPECT_EQ(Tile()->CachedMaterialIndex, 0);
	EXPECT_EQ(Tile()->HVPlayerController, Controller());
	MoveTo(PointOf(Tile()));
	Frames(1);
	EXPECT_EQ(Seat->GetMaterial(0), Overlay) << "the edited slot shows the overlay while the pointer is on the tile";
	EXPECT_EQ(Tile()->Cursor, EMouseCursor::GrabHand);
	EXPECT_EQ(Panel()->GetVisibility(), ESlateVisibility::Visible);

	// A point near the corner of the window, away from the tile, so that the tile receives a
	// leave.
	MoveTo(FVector2D(5, 5));
	Frames(1);
	EXPECT_EQ(Seat->GetMaterial(0), SeatMaterial);
	EXPECT_EQ(Tile()->Cursor, EMouseCursor::Default);

	// Closing the panel empties the tile: nothing to highlight or drag any more.
	RightPanel()->SetSelectedObject(nullptr);
	Frames();
	// The tile keeps its own copy of the mesh and index, so closing the panel has to clear them as
	// well, or a later hover would still touch the old model.
	EXPECT_EQ(Tile()->CachedMesh, nullptr);
	EXPECT_EQ(Tile()->CachedMaterialIndex, -1);
	EXPECT_TRUE(Tile()->GetMaterialToApply().MaterialId.IsEmpty() && Tile()->GetMaterialToApply().SourceModelId.IsEmpty()) << "a default record";
}

TEST_F(FMaterialPreviewTileTest, DraggedThroughTheSceneThePreviewCopiesTheEditedSlotOntoTheSlotUnderThePointer)
{
	FMaterialTextureData& Edited = ChairModel->GetMaterialTextureData(Seat, 0);
	// At least one of the two IDs must be set, since a slot with neither cannot be dragged. This
	// stops the test early when the scene does not meet that condition.
	ASSERT_FALSE(Edited.MaterialId.IsEmpty() && Edited.SourceModelId.IsEmpty()) << "the seat names its material";
	ChairModel->UpdateBaseColorFactor(Seat, 0, FLinearColor(0.1f, 0.5f, 0.3f, 1.0f));
	// Scale, rotation, offset and roughness each get a distinctive value, with different numbers
	// for X and Y, so a property that was left out or had its axes swapped would show up after the
	// drop.
	ChairModel->UpdateScale(Seat, 0, FVector2D(2.0, 3.0));
	ChairModel->UpdateRotation(Seat, 0, 0.25f);
	ChairModel->UpdateOffset(Seat, 0, FVector2D(0.1, 0.2));
	ChairModel->EnableRoughness(Seat, 0);
	ChairModel->UpdateRoughnessFactor(Seat, 0, 0.4f);

	// The 3D view, looking at the chair from the front at the backrest's height.
	Controller()->SwitchTo3DMode();
	// A yaw of 90 degrees looks along positive Y, so from Y = -150 the camera faces the chair. The
	// frames that follow bring the view up to date before OnScreen projects points through it.
	Controller()->GetHVSpectatorPawn()->GetCameraComponent()->SetWorldLocationAndRotation(FVector(0, -150, 70), FRotator(0, 90, 0));
	Frames();

	StartDragOn(Tile());
	ASSERT_TRUE(App().IsDragDropping()) << "the preview starts a drag";
	EXPECT_TRUE(Tile()->bIsDragging);
	EXPECT_EQ(Tile()->Cursor, EMouseCursor::GrabHandClosed);
	// Pressing on the tile meant hovering it first, which put the overlay on the seat. The seat
	// must have its own material back before the drag starts highlighting slots itself.
	EXPECT_EQ(Seat->GetMaterial(0), SeatMaterial) << "starting the drag ends the tile's own hover highlight";

	// Over the backrest the pointer's ray finds its slot; over the seat it moves there.
	MoveTo(OnScreen(Backrest->Bounds.Origin));
	Frames(1);
	EXPECT_EQ(Backrest->GetMaterial(0), Overlay);
	MoveTo(OnScreen(Seat->Bounds.Origin));
	Frames(1);
	// Moving to another slot has to give the previous one its own material back before the new one
	// is covered, or the overlay would stay behind on it.
	EXPECT_EQ(Backrest->GetMaterial(0), BackrestMaterial);
	EXPECT_EQ(Seat->GetMaterial(0), Overlay);
	MoveTo(OnScreen(Backrest->Bounds.Origin));
	Frames(1);
	App().ReleaseMouseButton();
	Frames(1);

	EXPECT_FALSE(App().IsDragDropping());
	EXPECT_FALSE(Tile()->bIsDragging);
	EXPECT_EQ(Tile()->Cursor, EMouseCursor::Default);
	// The drop makes a new material whose identity is not known here, so the check is only that
	// the highlight is gone. The data comparisons below show what was applied.
	EXPECT_NE(Backrest->GetMaterial(0), Overlay);
	EXPECT_EQ(Seat->GetMaterial(0), SeatMaterial) << "the edited slot is left as it was";
	const FMaterialTextureData& Source = ChairModel->GetMaterialTextureData(Seat, 0);
	const FMaterialTextureData& Copied = ChairModel->GetMaterialTextureData(Backrest, 0);
	EXPECT_TRUE(Copied.CurrentColor.Equals(Source.CurrentColor, 1e-4f));
	EXPECT_TRUE(Copied.CurrentScale.Equals(FVector2D(2.0, 3.0), 1e-4)) << "applied as it is, not fitted to the backrest";
	EXPECT_NEAR(Copied.CurrentRotation, 0.25f, 1e-4f);
	EXPECT_TRUE(Copied.CurrentOffset.Equals(FVector2D(0.1, 0.2), 1e-4));
	EXPECT_TRUE(Copied.bHasRoughnessFactor);
	EXPECT_NEAR(Copied.CurrentRoughness, 0.4f, 1e-4f);
	// The IDs travel with the values, so the backrest names its material afterwards, which is the
	// condition for dragging a slot from the preview.
	EXPECT_EQ(Copied.MaterialId, Source.MaterialId);
	EXPECT_EQ(Copied.SourceModelId, Source.SourceModelId);
}

TEST_F(FMaterialPreviewTileTest, ASlotThatNamesNoMaterialCannotBeDraggedFromThePreview)
{
	FMaterialTextureData& Edited = ChairModel->GetMaterialTextureData(Seat, 0);
	// Both IDs are emptied because one of them would be enough to name the material.
	Edited.MaterialId.Empty();
	Edited.SourceModelId.Empty();
	StartDragOn(Tile());
	EXPECT_FALSE(App().IsDragDropping());
	EXPECT_FALSE(Tile()->bIsDragging);
	App().ReleaseMouseButton();
	Frames(1);
}

TEST_F(FMaterialPreviewTileTest, ACatalogMaterialDroppedOnThePreviewGoesToTheEditedSlotAndLeavesNoHighlight)
{
	// The class generated from the widget blueprint brings the layout. Creating the C++ class
	// alone would leave the tile without the blueprint's widgets.
	UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Panels/Catalog/WBP_GUIModelMaterial.WBP_GUIModelMaterial_C"));
	ASSERT_NE(Layout, nullptr);
	UGUIModelMaterial* Material = CreateWidget<UGUIModelMaterial>(Controller(), Layout);
	ASSERT_NE(Material, nullptr);
	UModelListEntry* Entry = NewObject<UModelListEntry>(Material);
	Entry->ModelData.Id = TEXT("mat-velvet");
	Material->SetModelListEntry(Entry);
	// The Z order of 50 places the tile above widgets with a lower one, so the press lands on it.
	// The frames below give it the geometry that StartDragOn needs.
	Material->AddToViewport(50);
	Material->SetPositionInViewport(FVector2D(300, 300));
	Frames();

	StartDragOn(Material);
	ASSERT_TRUE(App().IsDragDropping()) << "the catalog tile starts a drag";
	EXPECT_EQ(Material->Cursor, EMouseCursor::GrabHandClosed);
	MoveTo(PointOf(Tile()));
	Frames(1);
	EXPECT_EQ(Seat->GetMaterial(0), Overlay) << "a material dragged over the preview highlights the edited slot";
	App().ReleaseMouseButton();
	Frames(1);

	EXPECT_FALSE(App().IsDragDropping());
	EXPECT_EQ(ChairModel->GetMaterialTextureData(Seat, 0).MaterialId, TEXT("mat-velvet"));
	EXPECT_NEAR(ChairModel->GetMaterialTextureData(Seat, 0).CurrentColor.R, 0.7f, 0.01f) << "the catalog material's own colour";
	EXPECT_NE(Seat->GetMaterial(0), Overlay);
	// Neither the overlay nor the old material: putting the original back when the highlight ends
	// must not undo the drop.
	EXPECT_NE(Seat->GetMaterial(0), SeatMaterial);
	// The tile dropped on and the tile being dragged each hold a hover state of their own, so both
	// have to be released.
	EXPECT_FALSE(Tile()->DragHoverState.HoveredMeshComponent.IsValid());
	EXPECT_FALSE(Material->DragHoverState.HoveredMeshComponent.IsValid());
	EXPECT_EQ(Material->Cursor, EMouseCursor::GrabHand);
	EXPECT_EQ(Backrest->GetMaterial(0), BackrestMaterial);
	EXPECT_EQ(Panel()->CurrentMesh, Seat) << "the panel follows the replaced slot";

	// The pointer is still on the preview: the enter that follows the drop highlights nothing, a later one does.
	MoveTo(PointOf(Tile()) + FVector2D(1, 1));
	Frames(1);
	// The flag covers just the one enter after the drop and must be cleared by it. The pointer
	// then has to leave the tile, since a new highlight needs a new enter.
	EXPECT_FALSE(Tile()->bDropHandled);
	EXPECT_NE(Seat->GetMaterial(0), Overlay);
	MoveTo(FVector2D(5, 5));
	Frames(1);
	MoveTo(PointOf(Tile()));
	Frames(1);
	EXPECT_EQ(Seat->GetMaterial(0), Overlay) << "a later hover highlights again";
	MoveTo(FVector2D(5, 5));
	Frames(1);
	Material->RemoveFromParent();
}

TEST_F(FMaterialPreviewTileTest, CancellingEitherColourPickerRestoresTheColourItOpenedWith)
{
	// Copied before a picker opens, because the picker writes to the slot while it is being used.
	const FLinearColor Base = ChairModel->GetMaterialTextureData(Seat, 0).CurrentColor;
	struct FPickerCase
	{
		const TCHAR* Name;
		bool bEmissive;
	};
	for (const FPickerCase& Case : {FPickerCase{TEXT("base colour"), false}, FPickerCase{TEXT("emission"), true}})
	{
		if (Case.bEmissive)
		{
			ChairModel->EnableEmissive(Seat, 0);
			// Emission was switched on directly in the model, so the panel reloads the slot before
			// its picker opens.
			Panel()->UpdateUIFromSlot();
			Panel()->OpenEmissiveColorPicker();
		}
		else
		{
			Panel()->OpenColorPicker();
		}
		// Read after opening but before a colour is picked. It is a copy, so it still holds the
		// starting colour when the slot changes.
		const FLinearColor Opened = Case.bEmissive ? ChairModel->GetMaterialTextureData(Seat, 0).CurrentEmissiveFactor : Base;
		TSharedPtr<SWindow> Window = HVColorPickerUtils::GetColorPickerWindow();
		ASSERT_TRUE(Window.IsValid()) << FString(Case.Name);
		// The cast is unchecked and relies on the picker window holding an SHVColorPicker as its
		// content.
		TSharedPtr<SColorPicker> Picker = StaticCastSharedRef<SHVColorPicker>(Window->GetContent())->GetColorPicker();
		ASSERT_TRUE(Picker.IsValid());
		Picker->SetCurrentColor(FLinearColor(0.0f, 1.0f, 0.0f, 1.0f));
		const FMaterialTextureData& Picked = ChairModel->GetMaterialTextureData(Seat, 0);
		// The pick must reach the slot at once, without a confirmation. Otherwise the check after
		// Cancel would pass with nothing to restore.
		EXPECT_TRUE((Case.bEmissive ? Picked.CurrentEmissiveFactor : Picked.CurrentColor).Equals(FLinearColor(0.0f, 1.0f, 0.0f, 1.0f), 1e-4f)) << FString(Case.Name);

		// The new window needs a tick to be laid out, because the click below aims at the cached
		// rectangle of its Cancel button.
		App().Tick();
		Click(Picker->GetCancelButton()->GetCachedGeometry().GetRenderBoundingRect().GetCenter());
		const FMaterialTextureData& After = ChairModel->GetMaterialTextureData(Seat, 0);
		EXPECT_TRUE((Case.bEmissive ? After.CurrentEmissiveFactor : After.CurrentColor).Equals(Opened, 1e-4f)) << FString(Case.Name);
		UButton* Swatch = Case.bEmissive ? Panel()->EmissiveColorButton.Get() : Panel()->ColorButton.Get();
		ASSERT_NE(Swatch, nullptr);
		EXPECT_TRUE(Swatch->BackgroundColor.Equals(Opened, 1e-4f)) << FString(Case.Name);
		if (!Case.bEmissive)
		{
			EXPECT_EQ(Panel()->ColorHex_Input->GetText().ToString(), UGUIMaterialPanel::ToHexText(Opened));
		}
		// Closes the shared picker, so the next case cannot find the window left by this one.
		HVColorPickerUtils::DestroyColorPicker();
	}
}

TEST_F(FMaterialPreviewTileTest, ThePreviewShowsTheSlotsOwnMaterialThroughTheRenderTargetEvenUnderAHighlight)
{
	UThumbnailRenderSubsystem* Thumbnails = Harness->GetGameInstanceSubsystem<UThumbnailRenderSubsystem>();
	ASSERT_NE(Thumbnails, nullptr);
	ASSERT_NE(Thumbnails->MaterialPreviewMesh, nullptr);
	EXPECT_TRUE(Thumbnails->IsMaterialPreviewActive());
	UImage* Surface = Tile()->PreviewImage;
	ASSERT_NE(Surface, nullptr);
	EXPECT_EQ(Surface->ColorAndOpacity, FLinearColor(1, 1, 1, 1));
	ASSERT_NE(Surface->GetDynamicMaterial(), nullptr) << "the surface draws through the panel's brush material";
	UTexture* Shown = nullptr;
	EXPECT_TRUE(Surface->GetDynamicMaterial()->GetTextureParameterValue(FHashedMaterialParameterInfo(TEXT("Texture")), Shown));
	EXPECT_EQ(Shown, Thumbnails->GetMaterialRenderTarget());
	EXPECT_EQ(Tile()->CachedRenderTarget, Thumbnails->GetMaterialRenderTarget());

	// Hovering the tile puts the overlay on the seat; following the seat again previews its own material.
	MoveTo(PointOf(Tile()));
	Frames(1);
	// The overlay must really be on the seat here. A preview that simply copied the component's
	// current material would then show the overlay, and the next check would catch it.
	ASSERT_EQ(Seat->GetMaterial(0), Overlay);
	Panel()->HandleTargetMaterialChanged(Seat, 0);
	EXPECT_EQ(Thumbnails->MaterialPreviewMesh->GetMaterial(0), SeatMaterial);
	EXPECT_EQ(Seat->GetMaterial(0), SeatMaterial) << "following a slot ends the tile's highlight";
	Panel()->HandleTargetMaterialChanged(Backrest, 0);
	EXPECT_EQ(Thumbnails->MaterialPreviewMesh->GetMaterial(0), BackrestMaterial);
	EXPECT_EQ(Tile()->CachedMesh, Backrest);

	RightPanel()->SetSelectedObject(nullptr);
	Frames();
	EXPECT_EQ(Surface->ColorAndOpacity, FLinearColor(0, 0, 0, 0));
	// Shown is set to the render target again, so the null below can only have been written by the
	// lookup. A call that left it alone would fail the check.
	Shown = Thumbnails->GetMaterialRenderTarget();
	Surface->GetDynamicMaterial()->GetTextureParameterValue(FHashedMaterialParameterInfo(TEXT("Texture")), Shown);
	EXPECT_EQ(Shown, nullptr);
	EXPECT_FALSE(Thumbnails->IsMaterialPreviewActive());
}
