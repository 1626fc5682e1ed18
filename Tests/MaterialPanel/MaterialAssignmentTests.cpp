// The material assignment pop-up and the apply-to-matching-slots operation, on a sofa whose four cushions share one
// catalog material and whose legs use another.

#include "CoreMinimal.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/Materials/MeshUVDensityLibrary.h"
#include "Components/Button.h"
#include "Components/MeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "GUI/Panels/GUIMaterialPanel.h"
#include "GUI/Panels/GUIRightPanel.h"
#include "GUI/Popups/MaterialAssignmentPopup.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/ModelItemData.h"
#include "RightPanelTestFixture.h"

namespace
{
// Sets up a sofa whose cushions all carry "mat-fabric" and whose legs carry "mat-wood", so an
// operation on one cushion's matches should reach four slots and leave two alone.
class FMaterialAssignmentTest : public FPanelsTest
{
protected:
	void SetUp() override
	{
		FPanelsTest::SetUp();
		// Fatal failures in the base do not leave this function by themselves; going on would use
		// a scene that was never built.
		if (HasFatalFailure())
		{
			return;
		}
		// Catalog materials are GLBs whose material 0 is the material.
		for (const auto& [Id, Colour] : {std::pair{TEXT("mat-fabric"), 0.1f}, std::pair{TEXT("mat-wood"), 0.4f}, std::pair{TEXT("mat-velvet"), 0.7f}})
		{
			FTestModel Sample;
			Sample.Parts = {{"Sample", {-50, -50, 0}, {50, 50, 100}, 0}};
			Sample.Materials = {{Colour, Colour, Colour, 1}};
			StoreModel(Id, Sample);
			StoreRecord(Id, Id, {});
		}
		FTestModel Sofa;
		for (int32 Index = 0; Index < 4; ++Index)
		{
			const float X = -100.0f + Index * 50.0f;
			// Cushions lie side by side, each 50 wide: index 0 spans -100 to -50 and index 3 spans
			// 50 to 100. All use material 0.
			Sofa.Parts.push_back({"Cushion" + std::to_string(Index), {X, -40, 40}, {X + 50, 40, 55}, 0});
		}
		for (int32 Index = 0; Index < 2; ++Index)
		{
			// The legs stand at the two ends, from -100 to -90 and from 90 to 100, and use
			// material 1.
			const float X = Index == 0 ? -100.0f : 90.0f;
			Sofa.Parts.push_back({"Leg" + std::to_string(Index), {X, -40, 0}, {X + 10, -30, 40}, 1});
		}
		Sofa.Materials = {{1, 1, 1, 1}, {0.3f, 0.2f, 0.1f, 1}};
		StoreModel(TEXT("730"), Sofa);
		StoreRecord(TEXT("730"), TEXT("Sofa"), {});
		SofaModel = SpawnModel(TEXT("730"), FVector(0, 200, 0));
		ASSERT_NE(SofaModel, nullptr);
		// As placing a model does, so that its changes are undo steps.
		Undo()->RegisterActor(SofaModel->GetInstanceUniqueId(), SofaModel);
		Frames();
		for (int32 Index = 0; Index < 4; ++Index)
		{
			Cushions.Add(Part(FString::Printf(TEXT("Cushion%d"), Index)));
			ASSERT_NE(Cushions.Last(), nullptr);
			// Gives the slot a catalog id; the file's own materials have none, and the matching
			// cases need the cushions to share one.
			SofaModel->SetMaterialForSlot(Cushions.Last(), 0, CatalogRecord(TEXT("mat-fabric")), true);
		}
		for (int32 Index = 0; Index < 2; ++Index)
		{
			Legs.Add(Part(FString::Printf(TEXT("Leg%d"), Index)));
			ASSERT_NE(Legs.Last(), nullptr);
			SofaModel->SetMaterialForSlot(Legs.Last(), 0, CatalogRecord(TEXT("mat-wood")), true);
		}
		Quiet();
	}

	// Only the id is filled in; every other field keeps its default.
	static FMaterialTextureData CatalogRecord(const FString& Id)
	{
		FMaterialTextureData Record;
		Record.MaterialId = Id;
		return Record;
	}

	// Matches by substring and returns the first hit, or null when no part fits. Results go stale
	// when components are rebuilt, so look them up again after an undo.
	UMeshComponent* Part(const FString& Name) const
	{
		for (const auto& Entry : SofaModel->GetMeshToMaterialIndexTextureMap())
		{
			if (Entry.Key && Entry.Key->GetName().Contains(Name))
			{
				return Entry.Key;
			}
		}
		return nullptr;
	}

	// Hands out a reference into the model's own data, so a case can also change the record
	// through it.
	FMaterialTextureData& Record(UMeshComponent* Component) { return SofaModel->GetMaterialTextureData(Component, 0); }

	/** Opens the pop-up as a Shift release over the first cushion does. */
	UMaterialAssignmentPopup* OpenPopup(const FString& MaterialId)
	{
		// Cushion 0, slot 0 is the target each time. The result is null if no pop-up opened or it
		// has another class, so callers check it before use.
		Controller()->ShowMaterialAssignmentPopup(SofaModel, Cushions[0], 0, CatalogRecord(MaterialId), true);
		Frames(1);
		return Cast<UMaterialAssignmentPopup>(Controller()->ActiveAssignmentPopup.Get());
	}

	// The vanished-object case points this and Cushions at a newly spawned sofa, and the helpers
	// above follow.
	AFloorGLTFActor* SofaModel = nullptr;
	TArray<UMeshComponent*> Cushions;
	TArray<UMeshComponent*> Legs;
};
} // namespace

// Shared mode must leave one instance id and one material object on all the cushions, so that a
// later edit of any one shows on the rest.
TEST_F(FMaterialAssignmentTest, TheSharedButtonGivesAllCushionsOneInstanceThatStaysInStep)
{
	// Taken before the pop-up opens, to prove later that the legs were not touched.
	const FGuid LegId = Record(Legs[0]).MaterialInstanceID;
	UMaterialInterface* LegMaterial = Legs[0]->GetMaterial(0);
	UMaterialAssignmentPopup* Popup = OpenPopup(TEXT("mat-velvet"));
	ASSERT_NE(Popup, nullptr) << "the configured pop-up opens";
	EXPECT_TRUE(Popup->IsInViewport());
	Popup->Button_ApplyAllShared->OnClicked.Broadcast();
	EXPECT_FALSE(Popup->IsInViewport()) << "a button closes the pop-up";

	const FGuid Shared = Record(Cushions[0]).MaterialInstanceID;
	EXPECT_NE(Shared, LegId);
	for (UMeshComponent* Cushion : Cushions)
	{
		EXPECT_EQ(Record(Cushion).MaterialInstanceID, Shared) << TCHAR_TO_UTF8(*Cushion->GetName());
		EXPECT_TRUE(Record(Cushion).bIsShared);
		EXPECT_EQ(Record(Cushion).MaterialId, TEXT("mat-velvet"));
		// Compares pointers: equal-looking copies would not be enough.
		EXPECT_EQ(Cushion->GetMaterial(0), Cushions[0]->GetMaterial(0)) << "one instance";
	}
	EXPECT_EQ(Record(Legs[0]).MaterialInstanceID, LegId) << "the legs keep theirs";
	EXPECT_EQ(Record(Legs[0]).MaterialId, TEXT("mat-wood"));
	EXPECT_EQ(Legs[0]->GetMaterial(0), LegMaterial);

	// A colour edit in the material panel on one cushion reaches all four.
	RightPanel()->SetSelectedObject(SofaModel);
	Frames();
	UGUIMaterialPanel* Panel = RightPanel()->MaterialPanel;
	ASSERT_NE(Panel, nullptr);
	// Picks the third cushion, not the one the pop-up was opened on, to show that an edit spreads
	// from any member of the group.
	Panel->HandleTargetMaterialChanged(Cushions[2], 0);
	Panel->OnColorChanged(FLinearColor(0.5f, 0.0f, 0.0f, 1.0f));
	for (UMeshComponent* Cushion : Cushions)
	{
		EXPECT_EQ(Record(Cushion).CurrentColor, FLinearColor(0.5f, 0.0f, 0.0f, 1.0f)) << TCHAR_TO_UTF8(*Cushion->GetName());
	}
	EXPECT_NE(Record(Legs[0]).CurrentColor, FLinearColor(0.5f, 0.0f, 0.0f, 1.0f));
}

// Unique mode changes the same four slots but gives each its own instance id, and still records
// the whole change as a single undo step.
TEST_F(FMaterialAssignmentTest, TheUniqueButtonGivesEachCushionItsOwnInstanceAndOneUndoRestoresThemAll)
{
	TArray<FGuid> Before;
	TArray<UMaterialInterface*> MaterialsBefore;
	for (UMeshComponent* Cushion : Cushions)
	{
		Before.Add(Record(Cushion).MaterialInstanceID);
		MaterialsBefore.Add(Cushion->GetMaterial(0));
	}
	// Setup may already have left steps on the stack, so the count is compared with this starting
	// value.
	const int32 Steps = Undo()->GetUndoStack().Num();
	UMaterialAssignmentPopup* Popup = OpenPopup(TEXT("mat-velvet"));
	ASSERT_NE(Popup, nullptr);
	Popup->Button_ApplyAllUnique->OnClicked.Broadcast();
	Quiet();

	TSet<FGuid> Ids;
	for (UMeshComponent* Cushion : Cushions)
	{
		EXPECT_FALSE(Record(Cushion).bIsShared);
		EXPECT_EQ(Record(Cushion).MaterialId, TEXT("mat-velvet"));
		Ids.Add(Record(Cushion).MaterialInstanceID);
	}
	// The set drops duplicates, so it reaches four only if no two cushions share an id.
	EXPECT_EQ(Ids.Num(), 4) << "four different instance ids";
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps + 1) << "one undo step";

	Undo()->Undo();
	Quiet();
	for (int32 Index = 0; Index < Cushions.Num(); ++Index)
	{
		// The undo may rebuild components; look each cushion up again.
		UMeshComponent* Cushion = Part(FString::Printf(TEXT("Cushion%d"), Index));
		ASSERT_NE(Cushion, nullptr);
		EXPECT_EQ(Record(Cushion).MaterialId, TEXT("mat-fabric")) << Index;
	}
}

// With no ids to compare, matching falls back to the identity of the material object in the slot.
TEST_F(FMaterialAssignmentTest, SlotsWithoutIdsMatchOnlyTheVerySameMaterialObject)
{
	// Records without ids: the first two cushions show one material object, the other two another.
	UMaterialInterface* Common = Cushions[0]->GetMaterial(0);
	// Cushions 0 and 1 now show the same object, while cushion 2 keeps its own.
	Cushions[1]->SetMaterial(0, Common);
	for (UMeshComponent* Cushion : Cushions)
	{
		// The material id, source model id and instance id all have to go, so that none of them
		// can make the slots match.
		Record(Cushion).MaterialId.Empty();
		Record(Cushion).SourceModelId.Empty();
		Record(Cushion).MaterialInstanceID = FGuid();
	}
	UMaterialInterface* Third = Cushions[2]->GetMaterial(0);
	// Neither the material's defaults nor sharing is asked for, so only the choice of slots
	// matters here.
	SofaModel->ApplyMaterialToMatchingSlots(Cushions[0], 0, CatalogRecord(TEXT("mat-velvet")), false, false);
	EXPECT_EQ(Record(Cushions[0]).MaterialId, TEXT("mat-velvet"));
	EXPECT_EQ(Record(Cushions[1]).MaterialId, TEXT("mat-velvet"));
	EXPECT_TRUE(Record(Cushions[2]).MaterialId.IsEmpty());
	EXPECT_EQ(Cushions[2]->GetMaterial(0), Third);
}

// The id "mat-missing" was never stored, so loading it fails. The cushions must still end up with
// one shared instance id and a material to show.
TEST_F(FMaterialAssignmentTest, AMaterialThatDoesNotLoadFallsBackToTheSlotsOwn)
{
	SofaModel->ApplyMaterialToMatchingSlots(Cushions[0], 0, CatalogRecord(TEXT("mat-missing")), false, true);
	const FGuid Shared = Record(Cushions[0]).MaterialInstanceID;
	for (UMeshComponent* Cushion : Cushions)
	{
		EXPECT_EQ(Record(Cushion).MaterialInstanceID, Shared);
		ASSERT_NE(Cushion->GetMaterial(0), nullptr);
	}
	EXPECT_NE(Record(Legs[0]).MaterialInstanceID, Shared);
}

// The pop-up can outlive its target. Each button then has to close it without using the destroyed
// sofa.
TEST_F(FMaterialAssignmentTest, EveryButtonOnAVanishedObjectOnlyCloses)
{
	for (int32 Button = 0; Button < 3; ++Button)
	{
		// Every round destroys its sofa, so the next needs a new one.
		SofaModel = SpawnModel(TEXT("730"), FVector(0, 400, 0));
		ASSERT_NE(SofaModel, nullptr);
		Frames();
		// Replaces the whole list, so that OpenPopup targets the new sofa's cushion and not one
		// left from the earlier sofa.
		Cushions = {Part(TEXT("Cushion0"))};
		UMaterialAssignmentPopup* Popup = OpenPopup(TEXT("mat-velvet"));
		ASSERT_NE(Popup, nullptr);
		// Destroyed only after the pop-up is open, so the pop-up already holds its target.
		SofaModel->Destroy();
		Frames();
		UButton* Buttons[] = {Popup->Button_ApplySingle, Popup->Button_ApplyAllShared, Popup->Button_ApplyAllUnique};
		// One button per round, since the first click closes the pop-up.
		Buttons[Button]->OnClicked.Broadcast();
		EXPECT_FALSE(Popup->IsInViewport()) << Button;
	}
}

// The other three cushions match the target too, so they would change if this button went through
// the matching operation.
TEST_F(FMaterialAssignmentTest, TheSingleButtonChangesOnlyTheSlotUnderThePointer)
{
	UMaterialAssignmentPopup* Popup = OpenPopup(TEXT("mat-velvet"));
	ASSERT_NE(Popup, nullptr);
	Popup->Button_ApplySingle->OnClicked.Broadcast();
	EXPECT_EQ(Record(Cushions[0]).MaterialId, TEXT("mat-velvet"));
	for (int32 Index = 1; Index < 4; ++Index)
	{
		EXPECT_EQ(Record(Cushions[Index]).MaterialId, TEXT("mat-fabric")) << Index;
	}
}

namespace
{
/** A 1 m x 1 m quad on the ground whose UVs run from 0 to UvMax: UvMax repeats per metre. */
UStaticMesh* MakeQuadMesh(float UvMax)
{
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	FStaticMeshBuildData Data;
	// Unreal units are centimetres, so 100 is one metre. With UvMax 2 the texture coordinate runs
	// from 0 to 2 over that metre, which is two repeats.
	Data.Positions = {FVector3f(0, 0, 0), FVector3f(100, 0, 0), FVector3f(100, 100, 0), FVector3f(0, 100, 0)};
	Data.UVs.Add({FVector2f(0, 0), FVector2f(UvMax, 0), FVector2f(UvMax, UvMax), FVector2f(0, UvMax)});
	// Two triangles that share the diagonal between corners 0 and 2.
	Data.Indices = {0, 1, 2, 0, 2, 3};
	EXPECT_TRUE(Mesh->BuildFromData(Data));
	// The mesh needs a slot 0, because the scale and material calls all address that index.
	Mesh->AddMaterial(nullptr, TEXT("Slot"));
	// Keeps the vertex data readable on the CPU, where the UV density is worked out.
	Mesh->bAllowCPUAccess = true;
	return Mesh;
}
} // namespace

// With material defaults on, the scale follows from the tile's physical size and a slot's UV
// density. Unique slots are each fitted to their own mesh; shared slots have one instance and so
// take the scale of the target slot.
TEST_F(FMaterialAssignmentTest, WithDefaultsEachUniqueSlotFitsItsOwnGeometryAndSharedSlotsTheTargets)
{
	// A 25 cm tile, on two cushions whose surfaces carry one and two UV repeats per metre.
	FTestModel Sample;
	Sample.Parts = {{"Sample", {-50, -50, 0}, {50, 50, 100}, 0}};
	StoreModel(TEXT("mat-tile"), Sample);
	FModelItemData Tile;
	Tile.Id = TEXT("mat-tile");
	Tile.Name = TEXT("Tile");
	Tile.PhysicalSizeXCm = 25.0f;
	Tile.PhysicalSizeYCm = 25.0f;
	// Saved directly, as the record needs physical sizes for a scale to be derived.
	ASSERT_TRUE(UModelDownloadLibrary::SaveModelData(Tile));
	for (int32 Index = 0; Index < 2; ++Index)
	{
		UStaticMeshComponent* Cushion = Cast<UStaticMeshComponent>(Cushions[Index]);
		ASSERT_NE(Cushion, nullptr);
		// The second cushion repeats its UVs twice as often per metre, so the same 25 cm tile
		// needs another scale there.
		Cushion->SetStaticMesh(MakeQuadMesh(Index == 0 ? 1.0f : 2.0f));
	}
	FVector2D Fitted[2];
	for (int32 Index = 0; Index < 2; ++Index)
	{
		// Expected values come from the library itself; the case checks which mesh each scale was
		// fitted to, not the formula.
		ASSERT_TRUE(UMeshUVDensityLibrary::ComputePhysicalScale(FVector2D(25, 25), Cushions[Index], 0, Fitted[Index]));
	}
	// With equal scales the unique and shared rows would expect the same result and could not be
	// told apart.
	ASSERT_FALSE(Fitted[0].Equals(Fitted[1], 1e-3)) << "the two cushions need different scales";

	struct FModeCase
	{
		const TCHAR* Name;
		bool bShared;
		FVector2D Expected[2];
	};
	// The rows differ only in cushion 1: its own scale when unique, cushion 0's when shared.
	const FModeCase Cases[] = {
		{TEXT("unique"), false, {Fitted[0], Fitted[1]}},
		{TEXT("shared"), true, {Fitted[0], Fitted[0]}},
	};
	for (const FModeCase& Case : Cases)
	{
		// Every cushion back on the one fabric, so that all four match again.
		for (UMeshComponent* Cushion : Cushions)
		{
			SofaModel->SetMaterialForSlot(Cushion, 0, CatalogRecord(TEXT("mat-fabric")), true);
		}
		// Cushion 0 is the target, so in shared mode its scale is the one all of them get.
		SofaModel->ApplyMaterialToMatchingSlots(Cushions[0], 0, CatalogRecord(TEXT("mat-tile")), true, Case.bShared);
		for (int32 Index = 0; Index < 2; ++Index)
		{
			EXPECT_EQ(Record(Cushions[Index]).MaterialId, TEXT("mat-tile")) << FString(Case.Name);
			EXPECT_TRUE(Record(Cushions[Index]).CurrentScale.Equals(Case.Expected[Index], 1e-4)) << FString(Case.Name) << " cushion " << Index << ": " << FString(Record(Cushions[Index]).CurrentScale.ToString());
		}
		EXPECT_EQ(Record(Cushions[2]).MaterialId, TEXT("mat-tile")) << FString(Case.Name) << ": a cushion without UVs still takes the material";
	}
}
