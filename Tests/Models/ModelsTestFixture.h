#pragma once

#include "CoreMinimal.h"
#include "FloorPlanEditorTest.h"
#include "ModelsTestGlb.h"
#include "UObject/StrongObjectPtr.h"

class AFloorGLTFActor;
class AModelsTestFloorModel;
class AModelsTestSurface;
class UMeshComponent;
class UStaticMeshComponent;

/**
 * The plan editor without the main toolbar (its collision profiles, controller, selection and undo managers). Models
 * are written into the asset store of the harness's temporary saved folder and spawned as every spawner does: asset,
 * mesh options, id and tags before BeginPlay.
 */
class FModelsTest : public FFloorPlanEditorTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	/** Writes the model as "model.glb" of the store item Id. */
	void StoreModel(const FString& Id, const FTestModel& Model);
	/** Spawns the stored item Id (none when its file does not load). */
	AModelsTestFloorModel* SpawnModel(const FString& Id, const TArray<FName>& Tags = TArray<FName>(), const FTransform& Transform = FTransform::Identity, bool bLoadAsync = false);
	template <class T>
	T* SpawnModelOf(const FString& Id, const TArray<FName>& Tags = TArray<FName>(), const FTransform& Transform = FTransform::Identity, bool bLoadAsync = false)
	{
		return Cast<T>(SpawnModelOfClass(T::StaticClass(), Id, Tags, Transform, bLoadAsync));
	}
	AActor* SpawnModelOfClass(UClass* Class, const FString& Id, const TArray<FName>& Tags, const FTransform& Transform, bool bLoadAsync);
	AModelsTestSurface* SpawnSurface(const FVector& Center, const FVector& HalfExtent, FName Profile);

	/** The model's static mesh component made from the node of that name. */
	static UStaticMeshComponent* FindMesh(const AActor* Model, const FString& NodeName);

	/** Three boxes: "Seat" and "Legs" share material 0, "Cushion" has material 1; together 100 x 40 x 80 cm. */
	static FTestModel MakeChair();

	TArray<TStrongObjectPtr<UObject>> Keep;
};
