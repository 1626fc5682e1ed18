// The floor model's save record, undo re-creation, copies, the 3D marquee and loading on workers.

#include "CoreMinimal.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/SaveData/FloorGltfSaveData.h"
#include "Actors/SaveData/WallSaveData.h"
#include "Async/GameThreadQueue.h"
#include "CineCameraComponent.h"
#include "Components/BoxComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/HVBasePawn.h"
#include "Engine/World.h"
#include "Managers/SelectionManager.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/FileHelper.h"
#include "ModelsTestFixture.h"
#include "ModelsTestTypes.h"
#include "Projects/ModelDownloadLibrary.h"

#include <chrono>
#include <thread>

namespace
{
// FindChecked asserts when the mesh or the slot is missing, so a wrong mesh stops the whole test
// run instead of failing one expectation. Pass only meshes the model has registered.
const FMaterialTextureData& SlotOf(ABaseGLTFActor* Model, UStaticMeshComponent* Mesh, int32 Slot = 0)
{
	return Model->GetMeshToMaterialIndexTextureMap().FindChecked(Mesh).MaterialIndexToData.FindChecked(Slot);
}

// Reads the colour from the material the mesh renders with, while SlotOf reads the model's own
// record of it; the tests check both because one could change without the other. If slot 0 holds
// no dynamic instance the result is transparent black, which cannot equal Green with its alpha of
// 1.
FLinearColor ShownColor(UStaticMeshComponent* Mesh)
{
	const UMaterialInstanceDynamic* Instance = Cast<UMaterialInstanceDynamic>(Mesh->GetMaterial(0));
	return Instance ? Instance->K2_GetVectorParameterValue(TEXT("baseColorFactor")) : FLinearColor::Transparent;
}

// Differs from both chair colours, (0.8, 0.2, 0.2) and (0.1, 0.3, 0.9), so finding it on a mesh
// proves that an edit arrived there.
const FLinearColor Green(0.1f, 0.8f, 0.2f, 1.0f);
} // namespace

// Edits a chair, saves it, destroys it and applies the record to a second actor, so nothing can be
// carried over except through the record.
TEST_F(FModelsTest, ARecordRoundTripsAMirroredModelWithEditedMaterials)
{
	StoreModel(TEXT("300"), MakeChair());
	AModelsTestFloorModel* Model = SpawnModel(TEXT("300"), {FName(TEXT("sofa"))}, FTransform(FRotator(0, 20, 0), FVector(120, 40, 0)));
	ASSERT_NE(Model, nullptr);
	Model->MirrorObject();
	// The edit names only Seat, but Seat and Legs both use material 0, so Legs must turn green as
	// well. Cushion uses material 1 and gets a roughness edit instead, which shows that the two
	// groups stay apart.
	Model->UpdateBaseColorFactor(FindMesh(Model, TEXT("Seat")), 0, Green);
	Model->UpdateRoughnessFactor(FindMesh(Model, TEXT("Cushion")), 0, 0.25f);
	const FString Id = Model->GetInstanceUniqueId();

	const FInstancedStruct Saved = Model->ToSaveData();
	ASSERT_EQ(Saved.GetScriptStruct(), FFloorGltfSaveData::StaticStruct());
	// This refers into Saved, not into the actor, so it stays valid for the comparisons made after
	// the model is destroyed.
	const FFloorGltfSaveData& Record = Saved.Get<FFloorGltfSaveData>();
	EXPECT_EQ(Record.InstanceUniqueId, Id);
	EXPECT_EQ(Record.ModelId, TEXT("300"));
	EXPECT_EQ(Record.Tags, TArray<FName>({FName(TEXT("sofa"))}));
	EXPECT_LT(Record.ActorTransform.GetScale3D().X, 0.0) << "mirroring is saved as a negative scale";
	TArray<FString> Keys;
	Record.MeshData.GetKeys(Keys);
	// A map gives no promise about the order of its keys, so they are sorted before being compared
	// with the part indices 0, 1 and 2.
	Keys.Sort();
	EXPECT_EQ(Keys, TArray<FString>({TEXT("0"), TEXT("1"), TEXT("2")})) << "meshes are saved by their node index";
	EXPECT_TRUE(Record.AppliedCuts.IsEmpty());
	EXPECT_TRUE(Record.PartEdits.IsEmpty());
	EXPECT_FALSE(Record.bIsDynamicCutter);

	// A fresh model of the same file takes everything back: place, mirror, id and materials, shared as before.
	Model->Destroy();
	// Spawned without tags and at the identity transform, so the tag, place and mirror checked
	// below can have come only from the record.
	AModelsTestFloorModel* Back = SpawnModel(TEXT("300"));
	ASSERT_NE(Back, nullptr);
	Back->ApplySaveData(Saved);
	EXPECT_TRUE(Back->GetActorTransform().Equals(Record.ActorTransform, 1e-3));
	EXPECT_TRUE(Back->bIsMirrored);
	EXPECT_EQ(Back->GetInstanceUniqueId(), Id);
	EXPECT_EQ(Back->Tags, Record.Tags);
	// The lookup by the saved id must lead to the new actor, since undo steps find their objects
	// through it.
	EXPECT_EQ(Undo()->FindActorById(Id).GetObject(), Back);
	UStaticMeshComponent* Seat = FindMesh(Back, TEXT("Seat"));
	UStaticMeshComponent* Legs = FindMesh(Back, TEXT("Legs"));
	UStaticMeshComponent* Cushion = FindMesh(Back, TEXT("Cushion"));
	EXPECT_TRUE(SlotOf(Back, Seat).CurrentColor.Equals(Green));
	EXPECT_TRUE(SlotOf(Back, Legs).CurrentColor.Equals(Green)) << "the shared slot took the edit";
	EXPECT_TRUE(ShownColor(Legs).Equals(Green));
	EXPECT_EQ(Seat->GetMaterial(0), Legs->GetMaterial(0)) << "one instance for the shared group";
	EXPECT_NE(Seat->GetMaterial(0), Cushion->GetMaterial(0));
	EXPECT_FLOAT_EQ(SlotOf(Back, Cushion).CurrentRoughness, 0.25f);
	// The mirror state and the sign of the scale have to be restored together: X is negative here,
	// and one more mirror must make it positive.
	Back->MirrorObject();
	EXPECT_GT(Back->GetActorScale3D().X, 0.0) << "the next mirror undoes the saved one";
}

// Feeds the model records it cannot use, first whole ones and then single entries inside a valid
// one, and expects each to be skipped without disturbing the rest.
TEST_F(FModelsTest, RecordsOfAnotherTypeAndUnknownSlotsAndMeshesAreIgnored)
{
	StoreModel(TEXT("301"), MakeChair());
	AModelsTestFloorModel* Model = SpawnModel(TEXT("301"), {}, FTransform(FVector(10, 20, 0)));
	ASSERT_NE(Model, nullptr);
	const FTransform Before = Model->GetActorTransform();
	const FString Id = Model->GetInstanceUniqueId();

	FWallSaveData Wall;
	// The foreign record carries a well-formed id, so if its type were not checked the model's id
	// would visibly change.
	Wall.InstanceUniqueId = TEXT("0123456789ABCDEF0123456789ABCDEF");
	Model->ApplySaveData(FInstancedStruct::Make(Wall));
	Model->ApplySaveData(FInstancedStruct());
	EXPECT_TRUE(Model->GetActorTransform().Equals(Before));
	EXPECT_EQ(Model->GetInstanceUniqueId(), Id);

	FFloorGltfSaveData Record = Model->ToSaveData().Get<FFloorGltfSaveData>();
	const FMaterialSaveData Seat = Record.MeshData.FindChecked(TEXT("0")).MaterialData[0];
	FMaterialSaveData Stray = Seat;
	Stray.Color = Green;
	// Unshared and with an id of its own, the stray entry belongs to no existing material group,
	// so the green could reach a mesh only through the slot or mesh key it names.
	Stray.bIsShared = false;
	Stray.MaterialInstanceID = FGuid::NewGuid();
	// Seat has a single slot, 0, so 5 lies past its end and -1 before its start; both ends of the
	// range check are covered.
	Stray.MaterialIndex = 5;
	Record.MeshData.FindChecked(TEXT("0")).MaterialData.Add(Stray);
	Stray.MaterialIndex = -1;
	Record.MeshData.FindChecked(TEXT("0")).MaterialData.Add(Stray);
	// Slot 0 would be valid, which leaves the mesh key as the only reason to reject the entry: the
	// chair's nodes end at 2, and no node is called NoSuchMesh.
	Stray.MaterialIndex = 0;
	FMeshMaterialSaveData Unknown;
	Unknown.MaterialData.Add(Stray);
	Record.MeshData.Add(TEXT("99"), Unknown);
	Record.MeshData.Add(TEXT("NoSuchMesh"), Unknown);
	Model->ApplySaveData(FInstancedStruct::Make(Record));
	EXPECT_FALSE(SlotOf(Model, FindMesh(Model, TEXT("Seat"))).CurrentColor.Equals(Green));
	// Unusable entries must not be added to the map either: one slot for Seat and three meshes, as
	// before.
	EXPECT_EQ(Model->GetMeshToMaterialIndexTextureMap().FindChecked(FindMesh(Model, TEXT("Seat"))).MaterialIndexToData.Num(), 1);
	EXPECT_EQ(Model->GetMeshToMaterialIndexTextureMap().Num(), 3);
}

// Deletes a registered rug and undoes it, so the model is built anew from its record and its
// stored file. The checks cover what depends on the tags being known early, such as the trace
// channel and the collision profile.
TEST_F(FModelsTest, UndoingTheDeletionOfARugBringsBackARug)
{
	FTestModel Carpet;
	Carpet.Parts = {{"Carpet", {-100, -100, 0}, {100, 100, 2}, 0}};
	StoreModel(TEXT("302"), Carpet);
	AModelsTestFloorModel* Rug = SpawnModel(TEXT("302"), {FName(TEXT("Hali")), FName(TEXT("textile"))}, FTransform(FVector(50, 60, 0)));
	ASSERT_NE(Rug, nullptr);
	ASSERT_TRUE(Rug->IsRug());
	Rug->RegisterWithController();
	Quiet();
	// Kept before the deletion because undo makes a new actor; the old pointer must not be used
	// again, and the id is the way to find the successor.
	const FString Id = Rug->GetInstanceUniqueId();
	Rug->DeleteObject();
	Controller()->Undo();

	AFloorGLTFActor* Back = Cast<AFloorGLTFActor>(Undo()->FindActorById(Id).GetObject());
	ASSERT_NE(Back, nullptr);
	// The exact class is restored, not just the floor model base class.
	EXPECT_TRUE(Back->IsA<AModelsTestFloorModel>());
	EXPECT_EQ(Back->ModelId, TEXT("302"));
	EXPECT_EQ(Back->Tags, TArray<FName>({FName(TEXT("Hali")), FName(TEXT("textile"))}));
	EXPECT_TRUE(Back->IsRug());
	EXPECT_EQ(Back->TraceChannel.GetValue(), ECC_Camera) << "the tags were there before BeginPlay";
	EXPECT_EQ(FindMesh(Back, TEXT("Carpet"))->GetCollisionProfileName(), FName(TEXT("Zemin")));
	EXPECT_TRUE(Back->GetActorLocation().Equals(FVector(50, 60, 0)));
	EXPECT_EQ(Back->StaticMeshConfig.MaterialsConfig.CacheMode, EglTFRuntimeCacheMode::None);

	// A model whose file no longer loads comes back as nothing.
	Back->DeleteObject();
	const TArray<uint8> Garbage = {1, 2, 3, 4};
	// The file is spoiled between the deletion and the undo, so the re-creation is the first to
	// meet it. Four bytes are less than the 12-byte header of a GLB.
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Garbage, *UModelDownloadLibrary::GetModelFilePath(TEXT("302"))));
	Controller()->Undo();
	EXPECT_EQ(Undo()->FindActorById(Id).GetObject(), nullptr);
	// No half-built actor may stay in the world after the failed load.
	EXPECT_TRUE(Harness->FindActors<AFloorGLTFActor>().IsEmpty());
}

// Both originals come from the same stored file and differ only in tags and placement, so the
// different collision and shadow settings of the copies must follow from the tags.
TEST_F(FModelsTest, ACopyKeepsTheCatalogConventionsMirrorAndMaterials)
{
	StoreModel(TEXT("303"), MakeChair());
	AModelsTestFloorModel* Rug = SpawnModel(TEXT("303"), {FName(TEXT("hali"))});
	AModelsTestFloorModel* Backdrop = SpawnModel(TEXT("303"), {FName(TEXT("background"))}, FTransform(FRotator(0, 45, 0), FVector(300, 0, 0)));
	ASSERT_TRUE(Rug && Backdrop);

	AFloorGLTFActor* RugCopy = Cast<AFloorGLTFActor>(Rug->DuplicateActor());
	ASSERT_NE(RugCopy, nullptr);
	EXPECT_TRUE(RugCopy->IsA<AModelsTestFloorModel>());
	EXPECT_EQ(RugCopy->ModelId, TEXT("303"));
	EXPECT_EQ(RugCopy->TraceChannel.GetValue(), ECC_Camera);
	EXPECT_EQ(FindMesh(RugCopy, TEXT("Seat"))->GetCollisionProfileName(), FName(TEXT("Zemin"))) << "a copied rug is a rug";
	// The copy uses the already loaded asset object and does not load another.
	EXPECT_EQ(RugCopy->Asset, Rug->Asset);

	Backdrop->MirrorObject();
	Backdrop->UpdateBaseColorFactor(FindMesh(Backdrop, TEXT("Seat")), 0, Green);
	AFloorGLTFActor* BackdropCopy = Cast<AFloorGLTFActor>(Backdrop->DuplicateActor());
	ASSERT_NE(BackdropCopy, nullptr);
	UStaticMeshComponent* CopySeat = FindMesh(BackdropCopy, TEXT("Seat"));
	EXPECT_FALSE(CopySeat->CastShadow) << "a copied background model casts no shadow";
	EXPECT_FALSE(CopySeat->bAffectDistanceFieldLighting);
	// The transform includes the negative X scale, but the mirror flag is separate state and is
	// therefore checked on its own.
	EXPECT_TRUE(BackdropCopy->GetActorTransform().Equals(Backdrop->GetActorTransform(), 1e-3));
	EXPECT_TRUE(BackdropCopy->bIsMirrored) << "the copy knows it is mirrored";
	EXPECT_TRUE(ShownColor(CopySeat).Equals(Green));
	EXPECT_TRUE(ShownColor(FindMesh(BackdropCopy, TEXT("Legs"))).Equals(Green));
	// With shared instances, recolouring the copy would recolour the original too.
	EXPECT_NE(CopySeat->GetMaterial(0), FindMesh(Backdrop, TEXT("Seat"))->GetMaterial(0)) << "the copy's instances are its own";
	EXPECT_NE(BackdropCopy->GetInstanceUniqueId(), Backdrop->GetInstanceUniqueId());

	// Without its asset a model cannot be copied.
	Rug->Asset = nullptr;
	EXPECT_EQ(Rug->DuplicateActor(), nullptr);
}

TEST_F(FModelsTest, TheThreeDMarqueeSelectsFloorModelsAndNothingElse)
{
	StoreModel(TEXT("304"), MakeChair());
	AModelsTestFloorModel* First = SpawnModel(TEXT("304"), {}, FTransform(FVector(0, 0, 0)));
	AModelsTestFloorModel* Second = SpawnModel(TEXT("304"), {}, FTransform(FVector(300, 0, 0)));
	// The door stands at X 150, halfway between the chairs at 0 and 300, so any rectangle around
	// both chairs also covers it and only its class can keep it out.
	AModelsTestWallModel* Door = SpawnModelOf<AModelsTestWallModel>(TEXT("304"), {}, FTransform(FVector(150, 0, 0)));
	ASSERT_TRUE(First && Second && Door);
	ASelectionManager* Selection = Controller()->SelectionManager;
	ASSERT_NE(Selection, nullptr);

	Controller()->SwitchTo3DMode();
	// Yaw 90 looks along +Y from 1500 cm away. Pitch -10 drops the view by about 264 cm over that
	// distance, from 300 to about 36, so the row sits near the middle of the screen.
	Controller()->GetHVSpectatorPawn()->GetCameraComponent()->SetWorldLocationAndRotation(FVector(150, -1500, 300), FRotator(-10, 90, 0));
	// The projection below has to see the moved camera, so a frame runs first.
	Harness->Tick(1.0f / 60.0f);
	FSlateApplication::Get().Tick();
	// The limits start inside out, so the first projected point sets all four.
	FVector2D Min(1e9, 1e9);
	FVector2D Max(-1e9, -1e9);
	for (const AActor* Actor : TArray<AActor*>({First, Second, Door}))
	{
		FVector2D Screen;
		ASSERT_TRUE(Controller()->ProjectWorldLocationToScreen(Actor->GetActorLocation(), Screen));
		// The three origins share one height and depth and project to the same screen Y. Without
		// the 2 pixel margin the rectangle would have no height; with it, it is 4 pixels high.
		Min = FVector2D(FMath::Min(Min.X, Screen.X - 2), FMath::Min(Min.Y, Screen.Y - 2));
		Max = FVector2D(FMath::Max(Max.X, Screen.X + 2), FMath::Max(Max.Y, Screen.Y + 2));
	}
	Selection->SelectActorsInRect(Min, Max, EPawnMode::Spectator);
	EXPECT_EQ(Selection->MultiSelectedObjects, TArray<TScriptInterface<IInteractable>>({First, Second}));
	EXPECT_TRUE(First->GetSelected());
	EXPECT_FALSE(Door->GetSelected());
}

// Covers a record that arrives before the meshes exist: placement and id apply immediately, while
// materials have to wait until the model is built.
TEST_F(FModelsTest, AModelLoadingOnWorkersTakesARecordGivenMeanwhileOnceItIsReady)
{
	StoreModel(TEXT("305"), MakeChair());
	AModelsTestFloorModel* Source = SpawnModel(TEXT("305"));
	ASSERT_NE(Source, nullptr);
	Source->UpdateBaseColorFactor(FindMesh(Source, TEXT("Cushion")), 0, Green);
	Source->SetActorLocation(FVector(0, 300, 0));
	FFloorGltfSaveData Record = Source->ToSaveData().Get<FFloorGltfSaveData>();
	// An id different from the source's shows that the loading model took it from the record.
	Record.InstanceUniqueId = TEXT("00000000000000000000000000000305");
	Source->Destroy();

	AModelsTestFloorModel* Model = SpawnModel(TEXT("305"), {FName(TEXT("hali"))}, FTransform::Identity, true);
	ASSERT_NE(Model, nullptr);
	// If the model were ready already, the record would take the ordinary path and the test would
	// prove nothing.
	ASSERT_FALSE(Model->IsModelReady());
	Model->ApplySaveData(FInstancedStruct::Make(Record));
	EXPECT_TRUE(Model->GetActorLocation().Equals(FVector(0, 300, 0))) << "the place is taken at once";
	EXPECT_EQ(Model->GetInstanceUniqueId(), Record.InstanceUniqueId);

	// Real time, not ticked time, limits the wait, because workers run independently of the
	// frames. A stuck load ends in a failed assertion instead of a hang.
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
	while (!Model->IsModelReady() && std::chrono::steady_clock::now() < Deadline)
	{
		Harness->Tick(1.0f / 60.0f);
		// Waits until a worker has queued something for the game thread, so frames are not spent
		// on an empty queue.
		while (FGameThreadQueue::Get().Num() == 0 && !Model->IsModelReady() && std::chrono::steady_clock::now() < Deadline)
		{
			std::this_thread::yield();
		}
	}
	ASSERT_TRUE(Model->IsModelReady());
	UStaticMeshComponent* Cushion = FindMesh(Model, TEXT("Cushion"));
	ASSERT_NE(Cushion, nullptr);
	EXPECT_TRUE(SlotOf(Model, Cushion).CurrentColor.Equals(Green));
	EXPECT_TRUE(ShownColor(Cushion).Equals(Green));
	EXPECT_TRUE(Model->GetModelBounds().IsValid);
	// Half of the chair's 100 x 40 x 80 cm.
	EXPECT_TRUE(Model->BoundingBoxVisual->GetUnscaledBoxExtent().Equals(FVector(50, 20, 40), 0.01));
	EXPECT_TRUE(SlotOf(Model, FindMesh(Model, TEXT("Seat"))).bIsShared);
	// The source had no tags, so its record clears the rug tag given at the spawn; a rug would
	// trace on ECC_Camera.
	EXPECT_EQ(Model->TraceChannel.GetValue(), ECC_Visibility) << "the record's tags replaced the spawner's before the model was built";
}
