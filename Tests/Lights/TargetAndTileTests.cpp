// The rect light's look-at target, and the light tile that drags a new light into the scene.

#include "Actors/LightTargetActor.h"
#include "Actors/PointLightActor.h"
#include "Actors/RectLightActor.h"
#include "Blueprint/DragDropOperation.h"
#include "Blueprint/UserWidget.h"
#include "Components/Image.h"
#include "Components/RectLightComponent.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "LightsTestFixture.h"
#include "LightsTestTypes.h"
#include "Managers/UndoRedo/UndoRedoManager.h"

// Follows one target through its life: created by a toggle, moved, hidden, shown and removed. The
// steps build on each other, so changing an early position also changes the directions expected
// further down.
TEST_F(FLightsTest, ATargetLandsWhereTheRectLightPointsAndKeepsItAimed)
{
	ARectLightActor* Light = SpawnLight<ARectLightActor>(TEXT("Rect"), FVector(50, -20, 300));
	ASSERT_NE(Light, nullptr);
	EXPECT_TRUE(Light->SupportsTargetActor());

	// Pointing down at the grid 300 cm below.
	Light->ToggleTargetActor();
	// An ASSERT, because the lines below dereference the target and an EXPECT would carry on with
	// a null pointer.
	ASSERT_TRUE(Light->HasTargetActor());
	ALightTargetActor* Target = Light->LookAtTargetActor;
	// The light looks along -Z from (50, -20, 300), so the target keeps X and Y and lands on the
	// grid at Z 0.
	EXPECT_TRUE(Target->GetActorLocation().Equals(FVector(50, -20, 0), 1e-3)) << Target->GetActorLocation().ToString();
	EXPECT_EQ(Target->ParentLightActor.Get(), Light);
	EXPECT_EQ(Target->TargetVisualMesh->GetMaterial(0), Light->VisualizationMaterial.Get());
	EXPECT_TRUE(Light->RectLightComponent->GetForwardVector().Equals(FVector(0, 0, -1), 1e-4));
	// With a target the light can only be moved, since its rotation follows from the two
	// positions.
	EXPECT_EQ(Light->GetTransformCapabilities(), ETransformCapability::Translation);
	EXPECT_EQ(Target->GetSelectableType(), ESelectableTypes::LightHelper);
	// The cube reaches 10 cm to each side of the target: X 50 ± 10, Y -20 ± 10, Z 0 ± 10.
	EXPECT_TRUE(Target->GetObjectBounds().Equals(FBox(FVector(40, -30, -10), FVector(60, -10, 10)), 1e-3)) << "the 20 cm cube";

	// Moving the target (as its drag does every step) turns the light; moving the light keeps it aimed.
	Target->SetObjectLocation(FVector(350, -20, 0));
	// From (50, -20, 300) to (350, -20, 0) is (300, 0, -300), which normalizes to the direction of
	// (1, 0, -1).
	EXPECT_TRUE(Light->RectLightComponent->GetForwardVector().Equals(FVector(1, 0, -1).GetSafeNormal(), 1e-4)) << Light->RectLightComponent->GetForwardVector().ToString();
	Light->SetObjectLocation(FVector(350, -20, 300));
	// The light now stands 300 cm straight above the target, so it must look straight down again.
	EXPECT_TRUE(Light->RectLightComponent->GetForwardVector().Equals(FVector(0, 0, -1), 1e-4)) << Light->RectLightComponent->GetForwardVector().ToString();

	// Selecting the target shows the light's wireframe; deselecting both hides the target.
	Target->SetSelected(true);
	EXPECT_TRUE(Light->VisualizationComponent->IsVisible());
	// SetSelected was called on the target only, so equal states show that the light follows it.
	EXPECT_TRUE(Target->GetSelected() == Light->GetSelected());
	Target->SetSelected(false);
	EXPECT_TRUE(Target->IsHidden());
	Light->SetSelected(true);
	EXPECT_FALSE(Target->IsHidden());

	// Toggling again removes it.
	Light->ToggleTargetActor();
	EXPECT_FALSE(Light->HasTargetActor());
	Harness->Tick(1.0f / 60.0f);
	EXPECT_EQ(Harness->FindActors<ALightTargetActor>().Num(), 0);
}

TEST_F(FLightsTest, ATargetFindsNothingAheadAndStandsAtFiveMetres)
{
	ARectLightActor* Light = SpawnLight<ARectLightActor>(TEXT("Rect"), FVector(0, 0, 300));
	ASSERT_NE(Light, nullptr);
	// Pitch 90 turns the light's resting direction from -Z to +X. Nothing is there to hit, so the
	// target stands 500 cm ahead of (0, 0, 300).
	Light->SetObjectRotation(FRotator(90, 0, 0));
	Light->ToggleTargetActor();
	ASSERT_TRUE(Light->HasTargetActor());
	EXPECT_TRUE(Light->LookAtTargetActor->GetActorLocation().Equals(FVector(500, 0, 300), 1e-3)) << Light->LookAtTargetActor->GetActorLocation().ToString();
}

TEST_F(FLightsTest, DeletingTheTargetDeletesItsLightAndDeletingTheLightTakesTheTarget)
{
	ARectLightActor* Light = SpawnLight<ARectLightActor>(TEXT("Rect"), FVector(0, 0, 300));
	ASSERT_NE(Light, nullptr);
	// The helper spawns the light straight into the world, so the controller is told of it by hand
	// before its deletion has to be undone.
	Controller()->RegisterActorCreated(Light->GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(Light));
	Light->ToggleTargetActor();
	Quiet();
	// Counted after the toggle and Quiet(), so that the difference below comes from the deletion
	// alone.
	const int32 Steps = Undo()->GetNumUndoSteps();
	Light->LookAtTargetActor->DeleteObject();
	Harness->Tick(1.0f / 60.0f);
	EXPECT_FALSE(IsValid(Light));
	EXPECT_EQ(Harness->FindActors<ALightTargetActor>().Num(), 0);
	EXPECT_EQ(Undo()->GetNumUndoSteps(), Steps + 1) << "the light's deletion is one step";

	// Undone, the light comes back with its target.
	Controller()->Undo();
	Quiet();
	// The old pointer belongs to the deleted actor, so the restored light has to be looked up by
	// class.
	const TArray<ARectLightActor*> Lights = Harness->FindActors<ARectLightActor>();
	ASSERT_EQ(Lights.Num(), 1);
	EXPECT_TRUE(Lights[0]->HasTargetActor());
}

// DetectDrag begins with a null operation, so a null result means that the tile's handler made
// none. The actor count shows that no light was spawned on the way.
TEST_F(FLightsTest, ATileWithoutALightClassStartsNothing)
{
	ULightsTestItem* Tile = CreateWidget<ULightsTestItem>(Controller());
	ASSERT_NE(Tile, nullptr);
	Tile->PlayerController = Controller();
	EXPECT_EQ(Tile->DetectDrag(), nullptr);
	EXPECT_EQ(Harness->FindActors<ABaseLightActor>().Num(), 0);
	// A class that is no light does not start one either.
	Tile->LightActorClass = nullptr;
	EXPECT_EQ(Tile->DetectDrag(), nullptr);
}

TEST_F(FLightsTest, ADragThatNeverReachesTheSceneLeavesTheLightAtItsStartAsOneUndoStep)
{
	ULightsTestItem* Tile = CreateWidget<ULightsTestItem>(Controller());
	ASSERT_NE(Tile, nullptr);
	Tile->PlayerController = Controller();
	Tile->LightActorClass = LightClass(TEXT("Point"));
	Quiet();
	const int32 Steps = Undo()->GetNumUndoSteps();
	UDragDropOperation* Operation = Tile->DetectDrag();
	ASSERT_NE(Operation, nullptr);
	// The light already exists while the drag runs and travels as the operation's payload.
	APointLightActor* Light = Cast<APointLightActor>(Operation->Payload);
	ASSERT_NE(Light, nullptr);
	EXPECT_TRUE(Light->GetActorLocation().Equals(FVector(0, 0, 200)));
	// Broadcasting the delegate ends the drag by hand. No placement position came before it, so
	// the light must still be at (0, 0, 200).
	Operation->OnDragCancelled.Broadcast(Operation);
	Quiet();
	EXPECT_TRUE(Light->GetActorLocation().Equals(FVector(0, 0, 200)));
	// Spawning the light and ending the drag share one step, which is why the single Undo below
	// removes the light altogether. The ASSERT keeps that Undo from running on some other step.
	ASSERT_EQ(Undo()->GetNumUndoSteps(), Steps + 1);
	Controller()->Undo();
	Harness->Tick(1.0f / 60.0f);
	EXPECT_FALSE(IsValid(Light));
	EXPECT_EQ(Harness->FindActors<ABaseLightActor>().Num(), 0);
}

TEST_F(FLightsTest, DragOverPositionsPlaceTheDraggedLightAndTheDropKeepsItThere)
{
	ULightsTestItem* Tile = CreateWidget<ULightsTestItem>(Controller());
	ASSERT_NE(Tile, nullptr);
	Tile->PlayerController = Controller();
	Tile->LightActorClass = LightClass(TEXT("Spot"));
	UDragDropOperation* Operation = Tile->DetectDrag();
	ASSERT_NE(Operation, nullptr);
	ABaseLightActor* Light = Cast<ABaseLightActor>(Operation->Payload);
	ASSERT_NE(Light, nullptr);
	// Until the toolbar reports them, drag-over positions are fed as it will: each one traced from the view.
	Controller()->SwitchTo3DMode();
	Harness->Tick(1.0f / 60.0f);
	FVector Origin, Direction;
	ASSERT_TRUE(Controller()->DeprojectScreenPositionToWorld(640.0f, 400.0f, Origin, Direction));
	// A level or rising ray would never meet the grid, and the trace below would have nothing to
	// compare with.
	ASSERT_LT(Direction.Z, 0.0) << "the view looks down onto the grid";
	FHitResult Hit;
	// The test casts its own ray through pixel (640, 400); the hit is the spot expected when
	// UpdatePlacementPosition gets the same pixel.
	ASSERT_TRUE(Harness->GetWorld()->LineTraceSingleByChannel(Hit, Origin, Origin + Direction * 100000.0, ECC_Visibility));
	Light->UpdatePlacementPosition(FVector2D(640.0, 400.0));
	EXPECT_NEAR(Light->GetActorLocation().X, Hit.Location.X, 1e-2);
	EXPECT_NEAR(Light->GetActorLocation().Y, Hit.Location.Y, 1e-2);
	// Only X and Y follow the hit; the height stays at the 200 the light started with.
	EXPECT_NEAR(Light->GetActorLocation().Z, 200.0, 1e-3);
	const FVector Placed = Light->GetActorLocation();
	// The drag ends through the same delegate as in the test before, but after a placement the
	// light must stay put and not return to its start.
	Operation->OnDragCancelled.Broadcast(Operation);
	EXPECT_TRUE(Light->GetActorLocation().Equals(Placed));
}

TEST_F(FLightsTest, TheTileLayoutBindsItsWidgetsAndHoverSwitchesItsColours)
{
	UClass* LayoutClass = StaticLoadClass(UGUILightItem::StaticClass(), nullptr, TEXT("/Game/UI/Panels/WBP_GUILightItem.WBP_GUILightItem_C"));
	ASSERT_NE(LayoutClass, nullptr);
	UGUILightItem* Tile = CreateWidget<UGUILightItem>(Controller(), LayoutClass);
	ASSERT_NE(Tile, nullptr);
	EXPECT_TRUE(Tile->ItemBorder && Tile->ItemImage && Tile->ItemName && Tile->ContentSizeBox);

	// The same hover colours on a tile of the test class, whose widgets are given by hand.
	ULightsTestItem* Item = CreateWidget<ULightsTestItem>(Controller());
	// Item is created without the layout, so it borrows Tile's widgets. Both tiles now share them,
	// and only Item may be driven from here on, or the colours would overwrite each other.
	Item->ItemBorder = Tile->ItemBorder;
	Item->ItemImage = Tile->ItemImage;
	Item->ItemName = Tile->ItemName;
	Item->ContentSizeBox = Tile->ContentSizeBox;
	Item->ItemNameText = FText::FromString(TEXT("Point light"));
	// The five colours all differ, so a value taken from the wrong property cannot pass the
	// checks.
	Item->HoveredBorderColor = FLinearColor(0.1f, 0.2f, 0.3f, 1.0f);
	Item->HoveredContentColor = FLinearColor(0.9f, 0.8f, 0.7f, 1.0f);
	Item->UnHoveredBorderColor = FLinearColor(0.0f, 0.0f, 0.0f, 0.5f);
	Item->UnHoveredImageColor = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);
	Item->UnHoveredTextColor = FLinearColor(0.4f, 0.4f, 0.4f, 1.0f);
	// Text and colours have to be set before this call, as it is what carries them over to the
	// widgets.
	Item->PreConstruct();
	EXPECT_EQ(Item->ItemName->GetText().ToString(), TEXT("Point light"));
	EXPECT_EQ(Item->ItemBorder->ColorAndOpacity, Item->UnHoveredBorderColor);
	Item->Enter();
	EXPECT_EQ(Item->ItemBorder->ColorAndOpacity, Item->HoveredBorderColor);
	EXPECT_EQ(Item->ItemImage->ColorAndOpacity, Item->HoveredContentColor);
	Item->Leave();
	EXPECT_EQ(Item->ItemBorder->ColorAndOpacity, Item->UnHoveredBorderColor);
	EXPECT_EQ(Item->ItemImage->ColorAndOpacity, Item->UnHoveredImageColor);
}
