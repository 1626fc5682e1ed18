/*
 * Builds the chair scene by storing a velvet material and a two-part chair, spawning the chair,
 * then recording its parts and their starting materials. The records must be stored before the
 * spawn, and the parts are looked up only after frames have run.
 */
#include "ChairSceneTestFixture.h"

#include "Actors/FloorGLTFActor.h"
#include "Components/MeshComponent.h"
#include "Core/HVPlayerController.h"
#include "Materials/MaterialInterface.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelItemData.h"
#include "UObject/UObjectGlobals.h"

void FChairSceneTest::SetUp()
{
	FPanelsTest::SetUp();
	// A fatal failure in the base returns only from the base, so it has to be checked here.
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
	// Recorded before any highlight, as the reference for later restores.
	SeatMaterial = Seat->GetMaterial(0);
	BackrestMaterial = Backrest->GetMaterial(0);
	Overlay = LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Materials/M_Overlay.M_Overlay"));
	ASSERT_NE(Overlay, nullptr);
	Controller()->OverlayMaterial = Overlay;
}

UMeshComponent* FChairSceneTest::Part(const FString& Name) const
{
	// Returns the first match, or null if no name contains the text.
	for (const auto& Entry : ChairModel->GetMeshToMaterialIndexTextureMap())
	{
		if (Entry.Key && Entry.Key->GetName().Contains(Name))
		{
			return Entry.Key;
		}
	}
	return nullptr;
}
