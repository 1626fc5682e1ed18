// The placed model: what it makes of the plug-in's components at load (material records, bounds, outline, the
// catalog conventions), its transform and settle timer, mirroring, deletion and the outline's visibility.

#include "CoreMinimal.h"
#include "Actors/FloorGLTFActor.h"
#include "Components/BoxComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/World.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "ModelsTestFixture.h"
#include "ModelsTestTypes.h"
#include "TimerManager.h"

namespace
{
// Both lookups use FindChecked, so a mesh or slot without a record stops the run instead of
// yielding a blank one. The result is a reference, to be read before the model's records change.
const FMaterialTextureData& SlotOf(ABaseGLTFActor* Model, UStaticMeshComponent* Mesh, int32 Slot = 0)
{
	return Model->GetMeshToMaterialIndexTextureMap().FindChecked(Mesh).MaterialIndexToData.FindChecked(Slot);
}
} // namespace

// The chair's seat and legs use one material and its cushion another, which gives a shared pair
// and a single slot to compare.
TEST_F(FModelsTest, SlotsShowingOneMaterialShareOneIdAndOthersDoNot)
{
	StoreModel(TEXT("100"), MakeChair());
	AModelsTestFloorModel* Model = SpawnModel(TEXT("100"));
	ASSERT_NE(Model, nullptr);
	UStaticMeshComponent* Seat = FindMesh(Model, TEXT("Seat"));
	UStaticMeshComponent* Legs = FindMesh(Model, TEXT("Legs"));
	UStaticMeshComponent* Cushion = FindMesh(Model, TEXT("Cushion"));
	ASSERT_TRUE(Seat && Legs && Cushion);
	// Precondition for the rest: the two slots hold the very same object. Without it, equal ids
	// below would prove nothing about sharing.
	ASSERT_EQ(Seat->GetMaterial(0), Legs->GetMaterial(0)) << "the plug-in hands both slots one material object";

	const FMaterialTextureData& SeatSlot = SlotOf(Model, Seat);
	const FMaterialTextureData& LegsSlot = SlotOf(Model, Legs);
	const FMaterialTextureData& CushionSlot = SlotOf(Model, Cushion);
	EXPECT_EQ(SeatSlot.MaterialInstanceID, LegsSlot.MaterialInstanceID);
	EXPECT_TRUE(SeatSlot.bIsShared);
	EXPECT_TRUE(LegsSlot.bIsShared);
	EXPECT_NE(CushionSlot.MaterialInstanceID, SeatSlot.MaterialInstanceID);
	EXPECT_FALSE(CushionSlot.bIsShared);
	// This map serves the loading and must be empty once the model stands.
	EXPECT_TRUE(Model->InitialLoadingMaterialMap.IsEmpty());

	// Each record knows where its material came from, and reads the file's factors.
	EXPECT_EQ(CushionSlot.SourceModelId, TEXT("100"));
	// The cushion is the third node of the file, so its index is 2, the same number the component
	// map gives below.
	EXPECT_EQ(CushionSlot.SourceNodeIndex, 2);
	EXPECT_EQ(CushionSlot.SourceMaterialIndex, 0);
	EXPECT_NEAR(CushionSlot.CurrentColor.B, 0.9f, 1e-4f);
	EXPECT_EQ(Model->ComponentToGLTFNodeIndexMap.FindRef(Seat), 0);
	EXPECT_EQ(Model->ComponentToGLTFNodeIndexMap.FindRef(Cushion), 2);
	EXPECT_EQ(Seat->GetCollisionProfileName(), FName(TEXT("Placeable")));
}

TEST_F(FModelsTest, TheBoundsAndTheOutlineBoxCoverEveryMesh)
{
	StoreModel(TEXT("101"), MakeChair());
	// The bounds are local: neither the place nor the scale of the actor enters them.
	AModelsTestFloorModel* Model = SpawnModel(TEXT("101"), {}, FTransform(FRotator(0, 30, 0), FVector(300, 200, 10), FVector(2, 2, 2)));
	ASSERT_NE(Model, nullptr);
	const FBox Bounds = Model->GetModelBounds();
	ASSERT_TRUE(Bounds.IsValid);
	EXPECT_TRUE(Bounds.Min.Equals(FVector(-50, -20, 0), 0.01)) << Bounds.Min.ToString();
	EXPECT_TRUE(Bounds.Max.Equals(FVector(50, 20, 80), 0.01)) << Bounds.Max.ToString();
	UBoxComponent* Outline = Model->BoundingBoxVisual;
	ASSERT_NE(Outline, nullptr);
	// The box is placed at the middle of the bounds, Z from 0 to 80 giving 40, and its extent is
	// half the size: 100 by 40 by 80 becomes (50, 20, 40).
	EXPECT_TRUE(Outline->GetRelativeLocation().Equals(FVector(0, 0, 40), 0.01));
	EXPECT_TRUE(Outline->GetUnscaledBoxExtent().Equals(FVector(50, 20, 40), 0.01));
	// Two separate flags: visibility says whether the outline is wanted, and hidden-in-game
	// follows the actor. A new model has an unwanted outline that is not hidden.
	EXPECT_FALSE(Outline->IsVisible());
	EXPECT_FALSE(Outline->bHiddenInGame);
	EXPECT_EQ(Outline->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	EXPECT_EQ(Outline->ShapeColor, FColor(208, 3, 32, 255));
	// The world box of the selection and gizmo does take the actor's transform.
	const FBox World = Model->GetObjectBounds();
	// The local centre (0, 0, 40) doubles to (0, 0, 80), the yaw leaves it on the axis, and the
	// actor's place adds (300, 200, 10), which makes (300, 200, 90).
	EXPECT_TRUE(World.GetCenter().Equals(FVector(300, 200, 90), 0.01)) << World.GetCenter().ToString();

	// Hiding the model hides its outline; showing it shows the outline again.
	Model->SetBoundingBoxVisible(true);
	Model->SetActorHiddenInGame(true);
	EXPECT_TRUE(Outline->bHiddenInGame);
	Model->SetActorHiddenInGame(false);
	EXPECT_FALSE(Outline->bHiddenInGame);
	EXPECT_TRUE(Outline->IsVisible());
}

// Mirroring flips the sign of the X scale and the back-and-forth flip that of Y. The scale (1, 2,
// 3) differs on each axis, so a change to the wrong axis or a lost size would show.
TEST_F(FModelsTest, MirroringAndFlippingToggleTheirScaleAndFlag)
{
	StoreModel(TEXT("102"), MakeChair());
	AModelsTestFloorModel* Model = SpawnModel(TEXT("102"), {}, FTransform(FRotator::ZeroRotator, FVector::ZeroVector, FVector(1, 2, 3)));
	ASSERT_NE(Model, nullptr);
	EXPECT_FALSE(Model->bIsMirrored);
	// Counted before the change, because mirroring must also mark the meshes' render state dirty
	// and not just alter the scale.
	const int32 DirtyBefore = FindMesh(Model, TEXT("Seat"))->GetRenderStateDirtyCount();
	Model->MirrorObject();
	EXPECT_TRUE(Model->bIsMirrored);
	EXPECT_TRUE(Model->GetActorScale3D().Equals(FVector(-1, 2, 3)));
	EXPECT_GT(FindMesh(Model, TEXT("Seat"))->GetRenderStateDirtyCount(), DirtyBefore);
	Model->MirrorObject();
	EXPECT_FALSE(Model->bIsMirrored);
	EXPECT_TRUE(Model->GetActorScale3D().Equals(FVector(1, 2, 3)));
	Model->BackForthFlip();
	EXPECT_TRUE(Model->bIsBackForth);
	EXPECT_TRUE(Model->GetActorScale3D().Equals(FVector(1, -2, 3)));
	Model->BackForthFlip();
	EXPECT_FALSE(Model->bIsBackForth);
	EXPECT_TRUE(Model->GetActorScale3D().Equals(FVector(1, 2, 3)));

	// Spawned with negative scales (a saved mirrored model), it starts mirrored and flipped.
	AModelsTestFloorModel* Loaded = SpawnModel(TEXT("102"), {}, FTransform(FRotator::ZeroRotator, FVector::ZeroVector, FVector(-1, -1, 1)));
	ASSERT_NE(Loaded, nullptr);
	EXPECT_TRUE(Loaded->bIsMirrored);
	EXPECT_TRUE(Loaded->bIsBackForth);
	Loaded->MirrorObject();
	EXPECT_FALSE(Loaded->bIsMirrored);
	EXPECT_GT(Loaded->GetActorScale3D().X, 0.0);
}

// Changes fall at 0, 0.2 and 0.4 seconds. A timer started by the first one fires at 0.5, whereas
// one restarted by each change would fire at 0.9.
TEST_F(FModelsTest, ABurstOfChangesSettlesOnceHalfASecondAfterItsFirstChange)
{
	StoreModel(TEXT("103"), MakeChair());
	AModelsTestFloorModel* Model = SpawnModel(TEXT("103"));
	ASSERT_NE(Model, nullptr);
	FTimerManager& Timers = Harness->GetWorld()->GetTimerManager();
	const double Start = Timers.GetCurrentTime();
	Model->SetObjectLocation(FVector(10, 0, 0));
	Harness->AdvanceSeconds(0.2, 0.05f);
	Model->SetObjectRotation(FRotator(0, 45, 0));
	Harness->AdvanceSeconds(0.2, 0.05f);
	Model->SetObjectScale(FVector(2, 2, 2));
	EXPECT_TRUE(Model->bTransformDirty);
	// Brings the clock to about 0.45 seconds, just short of the end of the burst; the next advance
	// takes it to 0.55, just past it.
	Harness->AdvanceSeconds(0.05, 0.05f);
	EXPECT_EQ(Model->FinalizeCount, 0) << "not restarted by later changes, but not early either";
	Harness->AdvanceSeconds(0.1, 0.05f);
	ASSERT_EQ(Model->FinalizeCount, 1);
	// Time moves in steps of 0.05, so the timer may fire up to one step late. The tolerance of
	// 0.051 covers that step.
	EXPECT_NEAR(Model->FinalizeTimes[0] - Start, 0.5, 0.051);
	EXPECT_FALSE(Model->bTransformDirty);
	// Runs well past 0.9 seconds, where a timer restarted by the last change would have fired a
	// second time.
	Harness->AdvanceSeconds(1.0);
	EXPECT_EQ(Model->FinalizeCount, 1) << "the later changes belong to the same burst";

	// The next change starts a new burst.
	Model->RotateObject();
	// RotateObject adds a quarter turn to the 45 degrees set above.
	EXPECT_NEAR(Model->GetActorRotation().Yaw, 135.0, 1e-3);
	Harness->AdvanceSeconds(0.6, 0.05f);
	EXPECT_EQ(Model->FinalizeCount, 2);
}

// The lock stops movement but not deletion, and deleting a locked model is still recorded for
// undo.
TEST_F(FModelsTest, ALockedModelCannotMoveYetCanBeDeleted)
{
	StoreModel(TEXT("104"), MakeChair());
	AModelsTestFloorModel* Model = SpawnModel(TEXT("104"));
	ASSERT_NE(Model, nullptr);
	Model->RegisterWithController();
	Quiet();
	EXPECT_TRUE(Model->CanBeMoved());
	Model->LockObject(true);
	EXPECT_TRUE(Model->LockEnabled());
	EXPECT_FALSE(Model->CanBeMoved());

	UModelsTestListener* Listener = NewObject<UModelsTestListener>();
	Keep.Emplace(Listener);
	Model->OnObjectDestroyed.AddDynamic(Listener, &UModelsTestListener::HandleDestroyed);
	// Counted after the locking, so the one extra step expected below can come from the deletion
	// alone.
	const int32 Steps = Undo()->GetUndoStack().Num();
	Model->DeleteObject();
	EXPECT_EQ(Listener->Destroyed, TArray<UObject*>({Model}));
	// The actor is destroyed but the test still holds its address, so IsValid is the question to
	// ask here, not a comparison with null.
	EXPECT_FALSE(IsValid(Model));
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps + 1) << "the deletion is an undo step";
}

TEST_F(FModelsTest, OnlyTheFirstBooleanMeshBecomesTheHiddenCutter)
{
	FTestModel Sink;
	// Two names contain the word boolean, at the start and in different letter case. The order in
	// this list matters: the cutter is expected to be the earlier one.
	Sink.Parts = {{"Basin", {-30, -20, 0}, {30, 20, 20}, 0}, {"Boolean_Cutter", {-25, -15, 0}, {25, 15, 25}, 0}, {"BOOLEAN_Spare", {-5, -5, 0}, {5, 5, 5}, 0}};
	StoreModel(TEXT("105"), Sink);
	AModelsTestFloorModel* Model = SpawnModel(TEXT("105"));
	ASSERT_NE(Model, nullptr);
	UStaticMeshComponent* Cutter = FindMesh(Model, TEXT("Boolean_Cutter"));
	UStaticMeshComponent* Spare = FindMesh(Model, TEXT("BOOLEAN_Spare"));
	UStaticMeshComponent* Basin = FindMesh(Model, TEXT("Basin"));
	ASSERT_TRUE(Cutter && Spare && Basin);
	EXPECT_EQ(Model->CutterMeshComponent, Cutter);
	EXPECT_TRUE(Cutter->bHiddenInGame);
	EXPECT_EQ(Cutter->GetCollisionProfileName(), FName(TEXT("NoCollision")));
	// Visibility traces must pass through the cutter, or clicks on the basin would meet an
	// invisible mesh.
	EXPECT_EQ(Cutter->GetCollisionResponseToChannel(ECC_Visibility), ECR_Ignore);
	// The second match is treated like an ordinary mesh: shown, and with the normal collision
	// profile.
	EXPECT_FALSE(Spare->bHiddenInGame);
	EXPECT_EQ(Spare->GetCollisionProfileName(), FName(TEXT("Placeable")));
	EXPECT_FALSE(Basin->bHiddenInGame);
}

TEST_F(FModelsTest, RugAndBackgroundTagsIgnoreAsciiLetterCaseOnly)
{
	StoreModel(TEXT("106"), MakeChair());
	// A catalog tag and which of the two conventions, rug or background, it should switch on.
	struct FTagCase
	{
		const TCHAR* Tag;
		bool bRug;
		bool bBackground;
	};
	const FTagCase Cases[] = {
		{TEXT("hali"), true, false},
		{TEXT("HALI"), true, false},
		{TEXT("halı"), true, false},
		{TEXT("HALİ"), false, false},
		{TEXT("hali2"), false, false},
		{TEXT("Background"), false, true},
		{TEXT("sofa"), false, false},
	};
	for (const FTagCase& Case : Cases)
	{
		AModelsTestFloorModel* Model = SpawnModel(TEXT("106"), {FName(Case.Tag)});
		ASSERT_NE(Model, nullptr) << FString(Case.Tag);
		UStaticMeshComponent* Seat = FindMesh(Model, TEXT("Seat"));
		EXPECT_EQ(Model->IsRug(), Case.bRug) << FString(Case.Tag);
		// A rug answers on the camera channel and uses the profile Zemin; other models answer on
		// the visibility channel with Placeable.
		EXPECT_EQ(Model->TraceChannel.GetValue(), Case.bRug ? ECC_Camera : ECC_Visibility) << FString(Case.Tag);
		EXPECT_EQ(Seat->GetCollisionProfileName(), FName(Case.bRug ? TEXT("Zemin") : TEXT("Placeable"))) << FString(Case.Tag);
		// A background model casts no shadow and takes no part in indirect or distance field
		// lighting. The four flags are checked one by one, since each is set on its own.
		EXPECT_EQ(Seat->CastShadow, !Case.bBackground) << FString(Case.Tag);
		EXPECT_EQ(Seat->bCastStaticShadow, !Case.bBackground) << FString(Case.Tag);
		EXPECT_EQ(Seat->bAffectDynamicIndirectLighting, !Case.bBackground) << FString(Case.Tag);
		EXPECT_EQ(Seat->bAffectDistanceFieldLighting, !Case.bBackground) << FString(Case.Tag);
		// Removed before the next case, so the models do not pile up on the same spot.
		Model->Destroy();
	}
}

TEST_F(FModelsTest, ABackdropInThePlanIsItsOutlineAndShadowAndComesBackInThreeD)
{
	StoreModel(TEXT("107"), MakeChair());
	AModelsTestFloorModel* Model = SpawnModel(TEXT("107"), {FName(TEXT("backdrop"))});
	ASSERT_NE(Model, nullptr);
	TArray<UStaticMeshComponent*> Meshes = Model->GetModelMeshComponents();
	ASSERT_EQ(Meshes.Num(), 3);
	// This binding is what lets the controller's view switches below reach the model; the first
	// change is made by a direct call and does not need it.
	Controller()->OnPawnModeChanged.AddDynamic(Model, &ABaseGLTFActor::HandlePawnModeChange);

	Model->HandlePawnModeChange(EPawnMode::TopDown);
	EXPECT_TRUE(Model->BoundingBoxVisual->IsVisible());
	for (UStaticMeshComponent* Mesh : Meshes)
	{
		EXPECT_FALSE(Mesh->IsVisible()) << Mesh->GetName();
		// An invisible mesh normally casts no shadow. This flag keeps the shadow in the plan while
		// the mesh itself is not drawn.
		EXPECT_TRUE(Mesh->bCastHiddenShadow) << Mesh->GetName();
		EXPECT_EQ(Mesh->GetCollisionEnabled(), ECollisionEnabled::NoCollision) << Mesh->GetName();
	}

	// Through the controller's own view switch, as the catalog placement binds it.
	Controller()->SwitchTo3DMode();
	EXPECT_FALSE(Model->BoundingBoxVisual->IsVisible());
	for (UStaticMeshComponent* Mesh : Meshes)
	{
		EXPECT_TRUE(Mesh->IsVisible()) << Mesh->GetName();
		EXPECT_FALSE(Mesh->bCastHiddenShadow) << Mesh->GetName();
		// The way back must undo all three changes: visibility, the hidden shadow and the
		// collision, which returns as query only.
		EXPECT_EQ(Mesh->GetCollisionEnabled(), ECollisionEnabled::QueryOnly) << Mesh->GetName();
	}
	// A second switch to the plan shows that the change can be repeated and was not used up by the
	// first round trip.
	Controller()->SwitchTo2DMode();
	EXPECT_TRUE(Model->BoundingBoxVisual->IsVisible());
	EXPECT_FALSE(Meshes[0]->IsVisible());
}

TEST_F(FModelsTest, ACutterReachesTheModelsItOverlapsAndLetsThemGoWhenSwitchedOff)
{
	StoreModel(TEXT("108"), MakeChair());
	AModelsTestFloorModel* Cutter = SpawnModel(TEXT("108"));
	// The chair is 100 wide, from -50 to 50. Near, moved by 60, covers 10 to 110 and overlaps the
	// cutter, while Far starts at 950 and does not.
	AModelsTestFloorModel* Near = SpawnModel(TEXT("108"), {}, FTransform(FVector(60, 0, 0)));
	AModelsTestFloorModel* Far = SpawnModel(TEXT("108"), {}, FTransform(FVector(1000, 0, 0)));
	ASSERT_TRUE(Cutter && Near && Far);
	UModelsTestListener* Listener = NewObject<UModelsTestListener>();
	Keep.Emplace(Listener);
	Cutter->OnActorDragEnded.AddDynamic(Listener, &UModelsTestListener::HandleDragEnded);

	Cutter->SetIsDynamicCutter(true, true);
	EXPECT_TRUE(Cutter->bIsDynamicCutter);
	EXPECT_TRUE(Cutter->CutHosts.IsEmpty()) << "project loading only stores the flag";
	// With the second argument false the cutter looks for overlapping models at once. Near is the
	// single host: the distant model and the cutter itself are left out.
	Cutter->SetIsDynamicCutter(true, false);
	EXPECT_EQ(Cutter->CutHosts, TArray<ABaseGLTFActor*>({Near}));

	// A moved cutter announces itself when its burst settles, and cuts again.
	Cutter->CutHosts.Empty();
	Cutter->SetObjectLocation(FVector(5, 0, 0));
	// Lets the settle timer run out; the announcement and the new cut come with it. At X = 5 the
	// cutter covers -45 to 55 and still overlaps Near.
	Quiet();
	// Exactly one announcement so far, so switching the cutter on did not make one.
	EXPECT_EQ(Listener->DragEnded, TArray<ABaseGLTFActor*>({Cutter}));
	EXPECT_EQ(Cutter->CutHosts, TArray<ABaseGLTFActor*>({Near}));

	Cutter->SetIsDynamicCutter(false, false);
	EXPECT_FALSE(Cutter->bIsDynamicCutter);
	// Switching off announces the cutter once more, which brings the count to two.
	EXPECT_EQ(Listener->DragEnded.Num(), 2) << "the models it cut re-check it";
	EXPECT_FALSE(Cutter->HasBooleanCuts());
}

TEST_F(FModelsTest, SelectionOverlayAndReplacementGoThroughTheController)
{
	StoreModel(TEXT("109"), MakeChair());
	AModelsTestFloorModel* Model = SpawnModel(TEXT("109"));
	ASSERT_NE(Model, nullptr);
	// The selection, overlay and replacement below all pass through this controller, so a model
	// without it would make the rest meaningless.
	ASSERT_EQ(Model->HVPlayerController, Controller());
	UStaticMeshComponent* Seat = FindMesh(Model, TEXT("Seat"));

	Model->HandleSelection();
	EXPECT_TRUE(Model->GetSelected());
	// The outline around a selected model is drawn from the custom depth of its meshes, so the
	// flag must follow the selection both ways.
	EXPECT_TRUE(Seat->bRenderCustomDepth) << "the selection outline";
	Model->SetSelected(false);
	EXPECT_FALSE(Seat->bRenderCustomDepth);

	// A blank material instance is enough, since the check is whether the same object arrives on
	// the mesh and not how it looks.
	UMaterialInterface* Overlay = NewObject<UMaterialInstanceDynamic>();
	Keep.Emplace(Overlay);
	// The model takes the overlay from the controller, so it has to be set there before
	// ApplyOverlay.
	Controller()->OverlayMaterial = Overlay;
	Model->ApplyOverlay();
	EXPECT_EQ(Seat->GetOverlayMaterial(), Overlay);
	Model->RemoveOverlay();
	EXPECT_EQ(Seat->GetOverlayMaterial(), nullptr);

	UModelsTestListener* Listener = NewObject<UModelsTestListener>();
	Keep.Emplace(Listener);
	Controller()->OnReplaceObject.BindDynamic(Listener, &UModelsTestListener::HandleReplace);
	Model->RequestReplace();
	// The request carries the id of the placed instance and not the catalog id, which several
	// placed models may share.
	EXPECT_EQ(Listener->Replaced, TArray<FString>({Model->GetInstanceUniqueId()}));
	EXPECT_EQ(Model->GetSaveableActorType(), ESaveableActorType::GltfObject);
	EXPECT_EQ(Model->GetSelectableType(), ESelectableTypes::FloorPlaceable);
	EXPECT_EQ(Model->GetGroupType(), EGroupType::FloorGLTF);
}
