// Model parts: which nodes are parts, the part cache and its edits, deleting and restoring parts, the part and
// group proxies with their pivots, and the edits travelling through the record, undo and copies.

#include "CoreMinimal.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/GltfPartGroupProxy.h"
#include "Actors/GltfPartProxy.h"
#include "Actors/SaveData/FloorGltfSaveData.h"
#include "Components/BoxComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Managers/CustomTransformGizmo.h"
#include "Managers/SelectionManager.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "ModelsTestFixture.h"
#include "ModelsTestTypes.h"

namespace
{
// Looks a node up by the tag glTFRuntime:NodeName: plus its name, and returns the first component
// that carries it, or null when none does. Tags are FNames, so letter case does not matter. Most
// callers here use the result without a null check, so a misspelt node name ends in a null access
// rather than a failed expectation.
USceneComponent* FindNode(const AActor* Model, const FString& NodeName)
{
	TArray<USceneComponent*> Components;
	Model->GetComponents(Components);
	const FName Tag(*(TEXT("glTFRuntime:NodeName:") + NodeName));
	for (USceneComponent* Component : Components)
	{
		if (Component->ComponentHasTag(Tag))
		{
			return Component;
		}
	}
	return nullptr;
}

// Goes from each part component to its key and from the key to the node name recorded in
// PartNodeNames. FindRef gives an empty string for a key without a name, so such a part shows up
// as a blank entry in the list instead of vanishing from it.
TArray<FString> PartNamesOf(AFloorGLTFActor* Model)
{
	TArray<FString> Names;
	for (USceneComponent* Part : Model->GetPartComponents())
	{
		Names.Add(Model->PartNodeNames.FindRef(Model->GetPartKeyForComponent(Part)));
	}
	// Sorted so that the comparison does not depend on the order in which the model lists its
	// parts. The expected lists must therefore be written in alphabetical order.
	Names.Sort();
	return Names;
}

/** A sink with its hidden cutter mesh below it, and a counter beside it. */
FTestModel MakeSinkUnit()
{
	FTestModel Unit;
	// The trailing number of a part is the index of its parent in this list, so SinkBoolean hangs
	// below Sink. The counter reaches X = 100 while the sink ends at 30, which lets a test see
	// from the bounds alone whether the counter is counted.
	Unit.Parts = {
		{"Sink", {-30, -20, 60}, {30, 20, 80}, 0},
		{"Counter", {40, -30, 0}, {100, 30, 80}, 0},
		{"SinkBoolean", {-28, -18, 62}, {28, 18, 82}, 0, 0},
	};
	return Unit;
}

// The part's key is asked from the model after the listing, so the proxy and the model name the
// part alike. Nothing here holds on to the new proxy: callers put it in Keep, as an unreferenced
// UObject may be garbage collected in the middle of a test.
UGltfPartProxy* MakeProxy(AFloorGLTFActor* Model, const FString& NodeName, AHVPlayerController* Controller)
{
	// As the part-edit mode does, the parts are listed before any proxy is made.
	Model->CachePartTree();
	USceneComponent* Part = FindNode(Model, NodeName);
	UGltfPartProxy* Proxy = NewObject<UGltfPartProxy>();
	Proxy->Initialize(Model, Part, Model->GetPartKeyForComponent(Part), Controller);
	return Proxy;
}
} // namespace

// Three shapes of node tree: a flat one, one with a single meshless root, and a chain of meshless
// nodes that is deeper than the unwrapping goes.
TEST_F(FModelsTest, WrapperNodesUnwrapToTheirChildrenAtMostEightDeep)
{
	StoreModel(TEXT("600"), MakeChair());
	FTestModel Wrapped;
	// Root has parent -1, meaning none, and the final false leaves it without a mesh. The other
	// three name index 0 as their parent, so they are its children and should be listed in its
	// place.
	Wrapped.Parts = {
		{"Root", {}, {}, 0, -1, false},
		{"Seat", {-50, -20, 40}, {50, 20, 50}, 0, 0},
		{"Legs", {-50, -20, 0}, {50, 20, 40}, 0, 0},
		{"Back", {-50, 15, 50}, {50, 20, 90}, 0, 0},
	};
	StoreModel(TEXT("601"), Wrapped);
	FTestModel Nested;
	// Builds Wrap0 to Wrap8, each the single child of the one before; Level - 1 gives Wrap0 the
	// parent -1. Going from Wrap0 down to Wrap8 takes eight steps, which uses up the limit.
	for (int Level = 0; Level < 9; ++Level)
	{
		Nested.Parts.push_back({"Wrap" + std::to_string(Level), {}, {}, 0, Level - 1, false});
	}
	// Left and Right hang below Wrap8. They would become the parts if a ninth step were taken, so
	// the expected answer for this model is Wrap8 alone.
	Nested.Parts.push_back({"Left", {-50, -20, 0}, {0, 20, 40}, 0, 8});
	Nested.Parts.push_back({"Right", {0, -20, 0}, {50, 20, 40}, 0, 8});
	StoreModel(TEXT("602"), Nested);

	// A stored model's id with the sorted names of the parts it should yield.
	struct FCase
	{
		const TCHAR* Id;
		TArray<FString> Parts;
	};
	const FCase Cases[] = {
		{TEXT("600"), {TEXT("Cushion"), TEXT("Legs"), TEXT("Seat")}},
		{TEXT("601"), {TEXT("Back"), TEXT("Legs"), TEXT("Seat")}},
		{TEXT("602"), {TEXT("Wrap8")}},
	};
	for (const FCase& Case : Cases)
	{
		AModelsTestFloorModel* Model = SpawnModel(Case.Id);
		ASSERT_NE(Model, nullptr) << FString(Case.Id);
		EXPECT_EQ(PartNamesOf(Model), Case.Parts) << FString(Case.Id);
		EXPECT_EQ(Model->GetPartCount(), Case.Parts.Num()) << FString(Case.Id);
	}

	// Keys are node indices in decimal, and a component inside a part finds its part.
	AModelsTestFloorModel* Model = SpawnModel(TEXT("601"));
	Model->CachePartTree();
	USceneComponent* Seat = FindNode(Model, TEXT("Seat"));
	// Seat is the second entry of the list, after Root, hence node index 1.
	EXPECT_EQ(Model->GetPartKeyForComponent(Seat), TEXT("1"));
	// A part counts as lying inside itself. The unwrapped root lies above the parts, so it belongs
	// to none and the lookup gives null.
	EXPECT_EQ(Model->FindPartComponent(Seat), Seat);
	EXPECT_EQ(Model->FindPartComponent(FindNode(Model, TEXT("Root"))), nullptr);
	EXPECT_EQ(Model->GetPartKeyForComponent(nullptr), FString());
}

// Runs one empty map through ApplyPartEdits twice: first on a model whose parts were never listed,
// then on one with a moved and a deleted part. The same argument must cost nothing in the first
// case and clear everything in the second.
TEST_F(FModelsTest, AnEmptyEditMapTouchesNothingUntilPartsAreCachedAndThenUndoesEveryEdit)
{
	StoreModel(TEXT("610"), MakeChair());
	AModelsTestFloorModel* Model = SpawnModel(TEXT("610"));
	ASSERT_NE(Model, nullptr);
	Model->ApplyPartEdits({});
	// Neither applying nothing nor the two queries below should need the part list, so an unedited
	// model can be loaded without building it.
	EXPECT_FALSE(Model->bPartsCached);
	EXPECT_TRUE(Model->CollectPartEdits().IsEmpty());
	EXPECT_FALSE(Model->ModelHasModifiedParts());

	USceneComponent* Seat = FindNode(Model, TEXT("Seat"));
	USceneComponent* Legs = FindNode(Model, TEXT("Legs"));
	const FTransform SeatLoaded = Seat->GetRelativeTransform();
	// The list is made while the seat still stands as loaded. The reset further down has to bring
	// it back to exactly that pose, so moving the seat first would spoil the starting point.
	Model->CachePartTree();
	Seat->SetRelativeLocation(Seat->GetRelativeLocation() + FVector(0, 0, 25));
	Model->DeletePart(Model->GetPartKeyForComponent(Legs));
	EXPECT_TRUE(Legs->bHiddenInGame);
	// One edit for the moved seat and one for the deleted legs; the untouched cushion adds none.
	EXPECT_EQ(Model->CollectPartEdits().Num(), 2);

	// With the parts listed, a part that is absent from the map goes back to its loaded state. An
	// empty map therefore moves the seat back, shows the legs and clears DeletedParts.
	Model->ApplyPartEdits({});
	EXPECT_TRUE(Seat->GetRelativeTransform().Equals(SeatLoaded, 1e-6));
	EXPECT_FALSE(Legs->bHiddenInGame);
	EXPECT_TRUE(Model->DeletedParts.IsEmpty());
	EXPECT_FALSE(Model->ModelHasModifiedParts());

	// An edit taken for another node under the same key is not this part's: the part stays as loaded.
	FGltfPartEditData Foreign;
	Foreign.NodeName = TEXT("Armrest");
	Foreign.bDeleted = true;
	FGltfPartEditData Own;
	Own.NodeName = TEXT("SEAT");
	Own.bDeleted = true;
	const FString SeatKey = Model->GetPartKeyForComponent(Seat);
	const FString LegsKey = Model->GetPartKeyForComponent(Legs);
	// Both entries ask for a deletion under a valid key, and just the node name tells them apart.
	// Armrest does not match Legs, so that entry is passed over, while SEAT matches Seat and is
	// carried out.
	Model->ApplyPartEdits({{LegsKey, Foreign}, {SeatKey, Own}});
	EXPECT_FALSE(Legs->bHiddenInGame);
	EXPECT_TRUE(Seat->bHiddenInGame) << "node names are compared ignoring case";
	EXPECT_TRUE(Model->DeletedParts.Contains(SeatKey));
}

// Fixes the tolerance of the change check from both sides. A move of 0.0008 must be ignored and
// one of 0.01 noticed, so the threshold has to lie between them.
TEST_F(FModelsTest, TinyMovesAndFullTurnsLeaveAPartUnchanged)
{
	StoreModel(TEXT("620"), MakeChair());
	AModelsTestFloorModel* Model = SpawnModel(TEXT("620"));
	ASSERT_NE(Model, nullptr);
	USceneComponent* Cushion = FindNode(Model, TEXT("Cushion"));
	Model->CachePartTree();
	const FTransform Loaded = Cushion->GetRelativeTransform();

	// An offset, an added yaw and a scale factor to apply to the loaded pose, and whether the
	// result should count as an edit.
	struct FCase
	{
		const char* Name;
		FVector Move;
		double TurnDegrees;
		FVector Scale;
		bool bChanged;
	};
	// The full turn adds 360 degrees of yaw, which changes the number but not the orientation. The
	// check must therefore compare orientations and not raw angles.
	const FCase Cases[] = {
		{"a move of 0.0008", FVector(0.0008, 0, 0), 0.0, FVector::OneVector, false},
		{"a full turn", FVector::ZeroVector, 360.0, FVector::OneVector, false},
		{"a move of 0.01", FVector(0, 0.01, 0), 0.0, FVector::OneVector, true},
		{"a quarter turn", FVector::ZeroVector, 90.0, FVector::OneVector, true},
		{"a scale of 1.002", FVector::ZeroVector, 0.0, FVector(1.002, 1, 1), true},
	};
	for (const FCase& Case : Cases)
	{
		// Each case sets location, rotation and scale anew from the loaded pose, so no case
		// inherits the change of the one before it.
		FRotator Rotation = Loaded.Rotator();
		Rotation.Yaw += Case.TurnDegrees;
		Cushion->SetRelativeLocation(Loaded.GetLocation() + Case.Move);
		Cushion->SetRelativeRotation(Rotation);
		Cushion->SetRelativeScale3D(Loaded.GetScale3D() * Case.Scale);
		EXPECT_EQ(Model->ModelHasModifiedParts(), Case.bChanged) << Case.Name;
		const TMap<FString, FGltfPartEditData> Edits = Model->CollectPartEdits();
		EXPECT_EQ(Edits.Num(), Case.bChanged ? 1 : 0) << Case.Name;
		// An unchanged part has no entry and Find returns null, so the fields are looked at just
		// for parts that count as edited.
		if (const FGltfPartEditData* Edit = Edits.Find(Model->GetPartKeyForComponent(Cushion)))
		{
			EXPECT_EQ(Edit->NodeName, TEXT("Cushion"));
			EXPECT_TRUE(Edit->bHasTransformOverride);
			EXPECT_FALSE(Edit->bDeleted);
		}
	}
	// The last case leaves the cushion with a scale of 1.002, so there is a real edit for the
	// reset to remove.
	Model->ResetPartEdits();
	EXPECT_FALSE(Model->ModelHasModifiedParts());
}

// The cutter mesh is hidden from the start although its part is visible. Deleting and restoring
// the part around it must not mistake that for a hiding of its own.
TEST_F(FModelsTest, DeletingAndRestoringAPartLeavesTheCutterMeshHiddenAndTheBoundsFollow)
{
	StoreModel(TEXT("630"), MakeSinkUnit());
	AModelsTestFloorModel* Model = SpawnModel(TEXT("630"));
	ASSERT_NE(Model, nullptr);
	UStaticMeshComponent* Sink = FindMesh(Model, TEXT("Sink"));
	UStaticMeshComponent* Counter = FindMesh(Model, TEXT("Counter"));
	UStaticMeshComponent* Cutter = FindMesh(Model, TEXT("SinkBoolean"));
	ASSERT_TRUE(Sink && Counter && Cutter);
	ASSERT_EQ(Model->CutterMeshComponent, Cutter);
	// The cutter sits below Sink and is no part by itself, so three nodes make two parts.
	ASSERT_EQ(Model->GetPartCount(), 2);
	const FString SinkKey = Model->GetPartKeyForComponent(Sink);
	const FString CounterKey = Model->GetPartKeyForComponent(Counter);

	Model->DeletePart(SinkKey);
	EXPECT_TRUE(Sink->bHiddenInGame);
	EXPECT_EQ(Sink->GetCollisionProfileName(), FName(TEXT("NoCollision")));
	// HiddenByDeletion holds what a deletion itself has hidden. If the cutter were listed,
	// restoring the sink would show it and give it collision again.
	EXPECT_FALSE(Model->HiddenByDeletion.Contains(Cutter)) << "the cutter mesh was hidden before";
	EXPECT_EQ(Model->GetVisiblePartCount(), 1);
	Model->RestorePart(SinkKey);
	EXPECT_FALSE(Sink->bHiddenInGame);
	EXPECT_EQ(Sink->GetCollisionProfileName(), FName(TEXT("Placeable")));
	EXPECT_TRUE(Cutter->bHiddenInGame);
	EXPECT_EQ(Cutter->GetCollisionProfileName(), FName(TEXT("NoCollision")));

	// The bounds leave a deleted part out and take it back on restore.
	const FBox Whole = Model->GetModelBounds();
	Model->DeletePart(CounterKey);
	// The test asks for new bounds after each deletion or restoring, before it reads them.
	Model->RecalculateModelBounds();
	// Without the counter the box runs from X = -30 to 30, a half extent of 30. With it the box
	// would run from -30 to 100, a half extent of 65.
	EXPECT_NEAR(Model->GetModelBounds().Max.X, 30.0, 0.01) << Model->GetModelBounds().ToString();
	EXPECT_NEAR(Model->BoundingBoxVisual->GetUnscaledBoxExtent().X, 30.0, 0.01);
	Model->RestorePart(CounterKey);
	Model->RecalculateModelBounds();
	EXPECT_TRUE(Model->GetModelBounds().Max.Equals(Whole.Max, 0.01));
}

TEST_F(FModelsTest, APartProxyTurnsAndScalesItsPartAboutItsPivot)
{
	StoreModel(TEXT("640"), MakeChair());
	// The model is turned and moved so that world and model space differ. A proxy that mixed them
	// up would pass on a model at the origin but not here.
	AModelsTestFloorModel* Model = SpawnModel(TEXT("640"), {}, FTransform(FRotator(0, 30, 0), FVector(200, 100, 0)));
	ASSERT_NE(Model, nullptr);
	UGltfPartProxy* Proxy = MakeProxy(Model, TEXT("Cushion"), Controller());
	Keep.Emplace(Proxy);
	const FVector Centre = Proxy->GetObjectBounds().GetCenter();
	EXPECT_TRUE(Proxy->GetPivotWorldLocation().Equals(Centre, 0.01)) << Proxy->GetPivotWorldLocation().ToString();
	// The cushion's centre is (0, 0, 65) in the model. A yaw leaves a point on the Z axis where it
	// is, so the expected world centre is (200, 100, 65).
	EXPECT_TRUE(Centre.Equals(FVector(200, 100, 0) + FRotator(0, 30, 0).RotateVector(FVector(0, 0, 65)), 0.01)) << Centre.ToString();
	EXPECT_EQ(Proxy->GetSelectableType(), ESelectableTypes::GltfPart);
	EXPECT_EQ(Proxy->GetTransformCapabilities(), ETransformCapability::Translation | ETransformCapability::Rotation | ETransformCapability::Scale);

	// The angles are world angles: the model already has a yaw of 30, and the proxy must still
	// read back the 75 it was given. The pivot is the fixed point, so the component itself has to
	// shift whenever its origin lies elsewhere.
	Proxy->SetObjectRotation(FRotator(0, 75, 20));
	EXPECT_TRUE(Proxy->GetPivotWorldLocation().Equals(Centre, 0.01)) << "turned about the pivot";
	EXPECT_TRUE(Proxy->GetObjectTransform().GetRotation().Equals(FRotator(0, 75, 20).Quaternion(), 1e-4));
	Proxy->SetObjectScale(FVector(2, 1, 0.5));
	EXPECT_TRUE(Proxy->GetPivotWorldLocation().Equals(Centre, 0.01)) << "scaled about the pivot";
	// A location given to the proxy is the place of its pivot, not of the component's origin.
	Proxy->SetObjectLocation(FVector(0, 0, 100));
	EXPECT_TRUE(Proxy->GetPivotWorldLocation().Equals(FVector(0, 0, 100), 0.01));
	// The unit scale also has to replace the (2, 1, 0.5) set above, so this shows that the three
	// values are set and not added to the present ones.
	const FTransform Wanted(FRotator(10, 0, 0).Quaternion(), FVector(50, 50, 50), FVector(1, 1, 1));
	Proxy->SetObjectTransform(Wanted);
	EXPECT_TRUE(Proxy->GetObjectTransform().Equals(Wanted, 0.01));
	EXPECT_TRUE(Model->ModelHasModifiedParts());

	// A group moves its members as one, about the centre of their bounds.
	UGltfPartGroupProxy* Group = NewObject<UGltfPartGroupProxy>();
	Keep.Emplace(Group);
	Group->InitializeGroup(Model, Controller());
	UGltfPartProxy* Seat = MakeProxy(Model, TEXT("Seat"), Controller());
	UGltfPartProxy* Legs = MakeProxy(Model, TEXT("Legs"), Controller());
	Keep.Emplace(Seat);
	Keep.Emplace(Legs);
	// The null entry is dropped, leaving two members.
	Group->SetMembers({Seat, Legs, nullptr});
	ASSERT_EQ(Group->Members.Num(), 2);
	const FVector GroupCentre = Group->GetObjectTransform().GetLocation();
	EXPECT_TRUE(GroupCentre.Equals(Group->GetObjectBounds().GetCenter(), 0.01));
	// The offset between the two pivots is the measure of moving as one: it must stay the same
	// under a shift and turn with the group under a rotation.
	const FVector SeatToLegs = Legs->GetPivotWorldLocation() - Seat->GetPivotWorldLocation();
	Group->SetObjectLocation(GroupCentre + FVector(0, 0, 40));
	EXPECT_TRUE(Seat->GetPivotWorldLocation().Equals(Seat->GetPivotWorldLocation(), 0.01));
	EXPECT_TRUE((Legs->GetPivotWorldLocation() - Seat->GetPivotWorldLocation()).Equals(SeatToLegs, 0.01));
	EXPECT_TRUE(Group->GetObjectBounds().GetCenter().Equals(GroupCentre + FVector(0, 0, 40), 0.01));
	Group->SetObjectRotation(FRotator(0, 90, 0));
	EXPECT_TRUE((Legs->GetPivotWorldLocation() - Seat->GetPivotWorldLocation()).Equals(FRotator(0, 90, 0).RotateVector(SeatToLegs), 0.01));

	// The reset goes through the model and not through the proxies. The cushion's proxy must still
	// report the loaded pivot afterwards, so it may not keep a stale one.
	Model->ResetPartEdits();
	EXPECT_FALSE(Model->ModelHasModifiedParts());
	EXPECT_TRUE(Proxy->GetPivotWorldLocation().Equals(Centre, 0.01));
}

// The chair has three parts. The group removes two of them, which must leave the model alive, and
// the cushion's proxy then removes the last.
TEST_F(FModelsTest, DeletingTheLastVisiblePartsThroughProxiesDeletesTheModel)
{
	StoreModel(TEXT("650"), MakeChair());
	AModelsTestFloorModel* Model = SpawnModel(TEXT("650"));
	ASSERT_NE(Model, nullptr);
	UGltfPartProxy* Seat = MakeProxy(Model, TEXT("Seat"), Controller());
	UGltfPartProxy* Legs = MakeProxy(Model, TEXT("Legs"), Controller());
	UGltfPartProxy* Cushion = MakeProxy(Model, TEXT("Cushion"), Controller());
	UGltfPartGroupProxy* Group = NewObject<UGltfPartGroupProxy>();
	Keep.Emplace(Seat);
	Keep.Emplace(Legs);
	Keep.Emplace(Cushion);
	Keep.Emplace(Group);
	UModelsTestListener* Listener = NewObject<UModelsTestListener>();
	Keep.Emplace(Listener);
	// The listener is bound to the group alone, so the list checked below shows that the group
	// reports itself, once, and not its members.
	Group->OnObjectDestroyed.AddDynamic(Listener, &UModelsTestListener::HandleDestroyed);
	Group->InitializeGroup(Model, Controller());
	Group->SetMembers({Seat, Legs});

	Group->DeleteObject();
	ASSERT_TRUE(IsValid(Model)) << "one part is left";
	EXPECT_EQ(Model->GetVisiblePartCount(), 1);
	EXPECT_TRUE(FindNode(Model, TEXT("Seat"))->bHiddenInGame);
	EXPECT_TRUE(FindNode(Model, TEXT("Legs"))->bHiddenInGame);
	EXPECT_EQ(Listener->Destroyed, TArray<UObject*>({Group}));

	// Destroying the model may leave the raw pointer dangling once the object is collected, so a
	// weak pointer is taken beforehand. The check accepts either outcome: object gone, or actor
	// still there but being destroyed.
	TWeakObjectPtr<AModelsTestFloorModel> Weak(Model);
	Cushion->DeleteObject();
	EXPECT_FALSE(Weak.IsValid() && !Weak->IsActorBeingDestroyed()) << "the last part took the model with it";
	// A proxy whose model is gone does nothing.
	Cushion->SetObjectLocation(FVector(1, 2, 3));
	Cushion->DeleteObject();
	// Without a model the proxy reports itself locked.
	EXPECT_TRUE(Cushion->LockEnabled());
}

TEST_F(FModelsTest, UndoBringsADeletedPartBackWithItsCollisionProfile)
{
	StoreModel(TEXT("660"), MakeChair());
	// The hali tag makes the model a rug, whose meshes use the profile Zemin and not Placeable.
	// Undo must bring back the profile the part really had; a fixed Placeable would fail here.
	AModelsTestFloorModel* Model = SpawnModel(TEXT("660"), {FName(TEXT("hali"))});
	ASSERT_NE(Model, nullptr);
	Model->RegisterWithController();
	Quiet();
	UGltfPartProxy* Legs = MakeProxy(Model, TEXT("Legs"), Controller());
	Keep.Emplace(Legs);
	USceneComponent* LegsNode = FindNode(Model, TEXT("Legs"));
	Legs->DeleteObject();
	EXPECT_TRUE(LegsNode->bHiddenInGame);
	Quiet();

	Controller()->Undo();
	EXPECT_FALSE(LegsNode->bHiddenInGame);
	// FindNode returns a scene component, and the collision profile belongs to primitives, hence
	// the cast.
	EXPECT_EQ(Cast<UPrimitiveComponent>(LegsNode)->GetCollisionProfileName(), FName(TEXT("Zemin")));
	EXPECT_TRUE(Model->DeletedParts.IsEmpty());
	// Redo has to repeat the whole deletion, collision included, and not just hide the part again.
	Controller()->Redo();
	EXPECT_TRUE(LegsNode->bHiddenInGame);
	EXPECT_EQ(Cast<UPrimitiveComponent>(LegsNode)->GetCollisionProfileName(), FName(TEXT("NoCollision")));
}

// One moved and one deleted part are followed along two routes: into a duplicate made directly,
// and into a save record applied to a newly spawned model.
TEST_F(FModelsTest, PartEditsTravelThroughTheRecordAndIntoCopies)
{
	StoreModel(TEXT("670"), MakeChair());
	AModelsTestFloorModel* Model = SpawnModel(TEXT("670"));
	ASSERT_NE(Model, nullptr);
	Model->HVPlayerController = Controller();
	Model->CachePartTree();
	USceneComponent* Cushion = FindNode(Model, TEXT("Cushion"));
	Cushion->SetRelativeLocation(Cushion->GetRelativeLocation() + FVector(0, 0, 12));
	Model->DeletePart(Model->GetPartKeyForComponent(FindNode(Model, TEXT("Legs"))));

	const FFloorGltfSaveData Record = Model->ToSaveData().Get<FFloorGltfSaveData>();
	ASSERT_EQ(Record.PartEdits.Num(), 2);
	// The keys are node indices: Legs is 1 and Cushion is 2. Seat, at 0, is unedited and has no
	// entry.
	EXPECT_TRUE(Record.PartEdits.FindChecked(TEXT("1")).bDeleted);
	EXPECT_TRUE(Record.PartEdits.FindChecked(TEXT("2")).bHasTransformOverride);
	EXPECT_EQ(Record.PartEdits.FindChecked(TEXT("2")).NodeName, TEXT("Cushion"));

	AFloorGLTFActor* Copy = Cast<AFloorGLTFActor>(Model->DuplicateActor());
	ASSERT_NE(Copy, nullptr);
	EXPECT_TRUE(FindNode(Copy, TEXT("Legs"))->bHiddenInGame);
	// Relative transforms are compared, so the place where the copy itself stands does not matter.
	EXPECT_TRUE(FindNode(Copy, TEXT("Cushion"))->GetRelativeTransform().Equals(Cushion->GetRelativeTransform(), 1e-4));
	EXPECT_EQ(Copy->CollectPartEdits().Num(), 2);

	// A fresh model given the record takes the same state.
	AModelsTestFloorModel* Loaded = SpawnModel(TEXT("670"));
	Loaded->ApplySaveData(FInstancedStruct::Make(Record));
	EXPECT_TRUE(FindNode(Loaded, TEXT("Legs"))->bHiddenInGame);
	EXPECT_TRUE(FindNode(Loaded, TEXT("Cushion"))->GetRelativeTransform().Equals(Cushion->GetRelativeTransform(), 1e-4));
	EXPECT_TRUE(Loaded->ModelHasModifiedParts());
}

TEST_F(FModelsTest, TheGizmoFollowsASelectedPartOrGroupOfParts)
{
	StoreModel(TEXT("680"), MakeChair());
	AModelsTestFloorModel* Model = SpawnModel(TEXT("680"), {}, FTransform(FVector(100, 0, 0)));
	ASSERT_NE(Model, nullptr);
	ASelectionManager* Selection = Controller()->SelectionManager;
	ASSERT_NE(Selection, nullptr);
	// The editing map of the tests sets no gizmo class.
	if (!Selection->TransformGizmo)
	{
		// Spawned by hand when absent, since the checks below need a gizmo to follow the
		// selection.
		Selection->TransformGizmo = Harness->GetWorld()->SpawnActor<ACustomTransformGizmo>();
	}
	AActor* Gizmo = Selection->TransformGizmo;
	ASSERT_NE(Gizmo, nullptr);
	UGltfPartProxy* Cushion = MakeProxy(Model, TEXT("Cushion"), Controller());
	UGltfPartProxy* Legs = MakeProxy(Model, TEXT("Legs"), Controller());
	UGltfPartGroupProxy* Group = NewObject<UGltfPartGroupProxy>();
	Keep.Emplace(Cushion);
	Keep.Emplace(Legs);
	Keep.Emplace(Group);

	Controller()->HandleObjectSelection(TScriptInterface<IInteractable>(Cushion));
	// The gizmo hangs on the part's component but stands at the pivot, so the attachment and the
	// location are checked separately.
	EXPECT_EQ(Gizmo->GetRootComponent()->GetAttachParent(), Cushion->PartComponent.Get());
	EXPECT_TRUE(Gizmo->GetActorLocation().Equals(Cushion->GetPivotWorldLocation(), 0.01)) << Gizmo->GetActorLocation().ToString();

	Group->InitializeGroup(Model, Controller());
	Group->SetMembers({Legs, Cushion});
	Controller()->HandleObjectSelection(TScriptInterface<IInteractable>(Group));
	// A group has no component of its own, so the gizmo attaches to the first member, here Legs,
	// while standing at the centre of the group. The order given to SetMembers decides this.
	EXPECT_EQ(Gizmo->GetRootComponent()->GetAttachParent(), Legs->PartComponent.Get());
	EXPECT_TRUE(Gizmo->GetActorLocation().Equals(Group->GetObjectTransform().GetLocation(), 0.01));
}
