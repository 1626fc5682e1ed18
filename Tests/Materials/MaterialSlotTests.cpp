/*
 * Checks how an actor keeps one material record per mesh slot and mirrors it into the dynamic
 * material instance that slot shows. Most tests follow one path: give a slot an instance or a
 * stored item, call the actor, then compare the record from GetMaterialTextureData with the
 * instance's parameters, since the two must agree. A new engine harness and actor are made for
 * each test, and the actor's meshes have known UV layouts so that expected scales can be worked
 * out by hand. Stored items are written under the project's saved folder before the actor looks
 * them up by id. Later tests take the records through groups, copies, cuts, undo and save data,
 * and then cover UV density and the model store.
 */
#include "CoreMinimal.h"
#include "Actors/Materials/MeshUVDensityLibrary.h"
#include "Actors/Materials/TextureAssignable.h"
#include "Components/DynamicMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/StaticMesh.h"
#include "EngineTestHarness.h"
#include "HAL/FileManager.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/ModelItemData.h"
#include "Serialization/SaveGameArchive.h"
#include "Web/HVCatalogSubsystem.h"
#include "glTFRuntimeAsset.h"
#include "MaterialsTestTypes.h"
#include "TestGlbWriter.h"

#include <gtest/gtest.h>

namespace
{
// Prefixes of parameter names: the tests append Rotation, Scale or Offset to get a full name such
// as baseColorRotation, so the spelling and case must match what the setters write.
const TArray<FString> TextureSlots = {TEXT("baseColor"), TEXT("normal"), TEXT("metallicRoughness"), TEXT("emissive"), TEXT("specular"), TEXT("occlusion")};

// Tells whether the instance itself sets the parameter, as a scalar or as a vector. Passing true
// as the last argument leaves out values inherited from the parent, which a plain read would
// return as if they had been written. Texture parameters are not looked up.
bool Overrides(UMaterialInstanceDynamic* Instance, const FString& Name)
{
	float Scalar = 0.0f;
	FLinearColor Vector;
	const FHashedMaterialParameterInfo Info{FName(*Name)};
	return Instance->GetScalarParameterValue(Info, Scalar, true) || Instance->GetVectorParameterValue(Info, Vector, true);
}

// Compares channel by channel with an absolute tolerance. The failure lines point into this
// helper, so a caller inside a loop gets no hint of which case failed.
void ExpectColor(const FLinearColor& Actual, const FLinearColor& Expected)
{
	EXPECT_NEAR(Actual.R, Expected.R, 1e-5f);
	EXPECT_NEAR(Actual.G, Expected.G, 1e-5f);
	EXPECT_NEAR(Actual.B, Expected.B, 1e-5f);
	EXPECT_NEAR(Actual.A, Expected.A, 1e-5f);
}

// The components are doubles, but many of the values have passed through the floats of a colour
// parameter, where 0.1 comes back as about 0.1000000015. Exact equality would fail on those, hence
// the tolerance.
void ExpectVector2(const FVector2D& Actual, const FVector2D& Expected)
{
	EXPECT_NEAR(Actual.X, Expected.X, 1e-5);
	EXPECT_NEAR(Actual.Y, Expected.Y, 1e-5);
}

/** A 1 m x 1 m quad on the ground whose UVs run from 0 to UvMax, in slot 0 of two. */
UStaticMesh* MakeQuadMesh(float UvMax, bool bCpuAccess = true)
{
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	FStaticMeshBuildData Data;
	// Positions are in centimetres, so the side of 100 is one metre and UvMax is also the quad's
	// UV units per metre at scale 1.
	Data.Positions = {FVector3f(0, 0, 0), FVector3f(100, 0, 0), FVector3f(100, 100, 0), FVector3f(0, 100, 0)};
	Data.UVs.Add({FVector2f(0, 0), FVector2f(UvMax, 0), FVector2f(UvMax, UvMax), FVector2f(0, UvMax)});
	// Two triangles sharing the diagonal from corner 0 to corner 2, which together cover the quad
	// once. Area sums taken over them are therefore exactly one square metre.
	Data.Indices = {0, 1, 2, 0, 2, 3};
	// EXPECT is used because the ASSERT macros return without a value and do not compile in a
	// function that returns a pointer.
	EXPECT_TRUE(Mesh->BuildFromData(Data));
	// Two slots are declared but the geometry uses the first. The second exists without triangles,
	// which the density tests need as a case of its own.
	Mesh->AddMaterial(nullptr, TEXT("First"));
	Mesh->AddMaterial(nullptr, TEXT("Second"));
	Mesh->bAllowCPUAccess = bCpuAccess;
	return Mesh;
}

/** A slot material as a catalog load makes it: a base-colour texture, the glTF factors set. */
UMaterialInstanceDynamic* MakeTexturedInstance(UObject* Outer)
{
	// No parent is given. Tests that need to know where a copy came from compare the parents of
	// both instances instead of naming one.
	UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(nullptr, Outer);
	// The texture is null, yet setting it leaves an entry for the parameter. The setter test
	// counts the base-colour slot as textured because of it and expects scale and offset there,
	// but not on the other five slots.
	Instance->SetTextureParameterValue(TEXT("baseColorTexture"), nullptr);
	Instance->SetVectorParameterValue(TEXT("baseColorFactor"), FLinearColor(0.2f, 0.3f, 0.4f, 1.0f));
	return Instance;
}

/** A record whose every field differs from the defaults. */
FMaterialTextureData MakeFullRecord()
{
	// The numbers differ from one another wherever they can, so that two fields swapped on the way
	// through a save show up as a mismatch. A field added to the record needs a non-default value
	// here, or its loss would go unnoticed.
	FMaterialTextureData Data;
	Data.MaterialId = TEXT("701");
	Data.Name = TEXT("Oak");
	Data.CurrentColor = FLinearColor(0.1f, 0.2f, 0.3f, 0.4f);
	Data.CurrentScale = FVector2D(2.5, 3.5);
	Data.CurrentRotation = 0.125f;
	Data.CurrentOffset = FVector2D(0.25, 0.75);
	Data.CurrentMetallic = 0.3f;
	Data.CurrentRoughness = 0.6f;
	Data.CurrentNormalTexScale = 0.7f;
	Data.CurrentEmissiveStrength = 5.0f;
	Data.CurrentEmissiveFactor = FLinearColor(0.9f, 0.8f, 0.7f, 0.6f);
	Data.bHasMetallicFactor = true;
	Data.bHasRoughnessFactor = true;
	Data.bHasEmissiveStrength = true;
	Data.bHasEmissiveFactor = true;
	Data.bIsShared = true;
	// A fixed id replaces the fresh one a default record gets, so the id's round trip can be
	// checked against a known value.
	Data.MaterialInstanceID = FGuid(1, 2, 3, 4);
	Data.SourceModelId = TEXT("990");
	Data.SourceNodeIndex = 4;
	Data.SourceMaterialIndex = 2;
	return Data;
}

// Compares two records field by field. Name is left out on purpose, because the saved form does
// not carry it. A new field has to be added here as well as in MakeFullRecord before the
// round-trip tests cover it.
void ExpectSameSlot(const FMaterialTextureData& Actual, const FMaterialTextureData& Expected)
{
	EXPECT_EQ(Actual.MaterialId, Expected.MaterialId);
	ExpectColor(Actual.CurrentColor, Expected.CurrentColor);
	ExpectVector2(Actual.CurrentScale, Expected.CurrentScale);
	EXPECT_FLOAT_EQ(Actual.CurrentRotation, Expected.CurrentRotation);
	ExpectVector2(Actual.CurrentOffset, Expected.CurrentOffset);
	EXPECT_FLOAT_EQ(Actual.CurrentMetallic, Expected.CurrentMetallic);
	EXPECT_FLOAT_EQ(Actual.CurrentRoughness, Expected.CurrentRoughness);
	EXPECT_FLOAT_EQ(Actual.CurrentNormalTexScale, Expected.CurrentNormalTexScale);
	EXPECT_FLOAT_EQ(Actual.CurrentEmissiveStrength, Expected.CurrentEmissiveStrength);
	ExpectColor(Actual.CurrentEmissiveFactor, Expected.CurrentEmissiveFactor);
	EXPECT_EQ(Actual.bHasMetallicFactor, Expected.bHasMetallicFactor);
	EXPECT_EQ(Actual.bHasRoughnessFactor, Expected.bHasRoughnessFactor);
	EXPECT_EQ(Actual.bHasEmissiveStrength, Expected.bHasEmissiveStrength);
	EXPECT_EQ(Actual.bHasEmissiveFactor, Expected.bHasEmissiveFactor);
	EXPECT_EQ(Actual.bIsShared, Expected.bIsShared);
	EXPECT_EQ(Actual.MaterialInstanceID, Expected.MaterialInstanceID);
	EXPECT_EQ(Actual.SourceModelId, Expected.SourceModelId);
	EXPECT_EQ(Actual.SourceNodeIndex, Expected.SourceNodeIndex);
	EXPECT_EQ(Actual.SourceMaterialIndex, Expected.SourceMaterialIndex);
}

// Owns the engine for one test and offers helpers to fill the item store, build groups and read a
// slot's instance. gtest makes a new fixture object for each test, so records and groups do not
// leak from one test to the next.
class MaterialSlots : public ::testing::Test
{
protected:
	// Starts the harness before spawning, since Spawn needs its world. If the harness is not
	// ready, ASSERT_TRUE leaves this method with Actor still null, and gtest then skips the test
	// body.
	void SetUp() override
	{
		FEngineTestOptions Options;
		Options.ProjectDir = FString(TEXT(MATERIALS_TEST_FIXTURES_DIR)) + TEXT("/Project");
		Options.Map = TEXT("MaterialsTestMap");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
		Actor = Spawn();
	}

	// Ends the engine run explicitly. Actor points into the harness's world and must not be used
	// after this.
	void TearDown() override
	{
		Harness.Reset();
	}

	// Makes an actor whose MeshA and MeshB have one UV unit per metre and whose MeshC has two. The
	// scale tests depend on that ratio. Copy and restore tests call it again to get a target with
	// the same component names and layout.
	AMaterialsTestActor* Spawn()
	{
		AMaterialsTestActor* Spawned = Harness->GetWorld()->SpawnActor<AMaterialsTestActor>();
		Spawned->MeshA->SetStaticMesh(MakeQuadMesh(1.0f));
		Spawned->MeshB->SetStaticMesh(MakeQuadMesh(1.0f));
		Spawned->MeshC->SetStaticMesh(MakeQuadMesh(2.0f));
		return Spawned;
	}

	/** Stores an item in the asset store the way a download leaves it. */
	void StoreItem(const FString& Id, const FTestGlb& Glb, const FString& Metadata = FString())
	{
		// Items live in a folder named after their id below Models in the saved directory, with
		// fixed file names inside. The lookups by id in the tests succeed only if this layout is
		// kept.
		const FString Folder = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Models"), Id);
		// The ASSERT macros leave just this helper when they fail. The calling test carries on and
		// will then usually fail again at its own checks, so read the first failure.
		ASSERT_TRUE(IFileManager::Get().MakeDirectory(*Folder, true));
		const std::vector<uint8_t> Bytes = Glb.Build();
		TArray<uint8> Array;
		Array.Append(Bytes.data(), int32(Bytes.size()));
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Array, *FPaths::Combine(Folder, TEXT("model.glb"))));
		// With no metadata given, no metadata.json is written and the item has no stored tile
		// size. Tests use this to keep the physical size out of the resulting scale.
		if (!Metadata.IsEmpty())
		{
			ASSERT_TRUE(FFileHelper::SaveStringToFile(Metadata, *FPaths::Combine(Folder, TEXT("metadata.json"))));
		}
	}

	// Writes a metadata record without a model beside it, which is enough for the tile-size
	// lookup. The text is stored as given, so a test can pass broken JSON.
	void StoreMetadata(const FString& Id, const FString& Metadata)
	{
		const FString Folder = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Models"), Id);
		ASSERT_TRUE(IFileManager::Get().MakeDirectory(*Folder, true));
		ASSERT_TRUE(FFileHelper::SaveStringToFile(Metadata, *FPaths::Combine(Folder, TEXT("metadata.json"))));
	}

	/** Puts one instance on the given slots as one shared group. */
	UMaterialInstanceDynamic* ShareSlots(const TArray<TPair<UMeshComponent*, int32>>& Slots, const FGuid& Id)
	{
		// One instance serves the whole group, and it is returned so that a test can check whether
		// a member still shows it.
		UMaterialInstanceDynamic* Instance = MakeTexturedInstance(Actor);
		for (const TPair<UMeshComponent*, int32>& Slot : Slots)
		{
			Slot.Key->SetMaterial(Slot.Value, Instance);
			// This is a reference into the actor's own map, and the record is made on first
			// request. The writes below therefore change the stored record directly, with no
			// setter, snapshot or group update involved.
			FMaterialTextureData& Data = Actor->GetMaterialTextureData(Slot.Key, Slot.Value);
			// Membership takes both parts: the flag and an id in common with the other members.
			// The assigned instance alone does not make a group.
			Data.bIsShared = true;
			Data.MaterialInstanceID = Id;
		}
		return Instance;
	}

	// Gives null when the slot is empty or shows a material that is not a dynamic instance, so
	// tests check the result before reading parameters from it.
	UMaterialInstanceDynamic* SlotInstance(AMaterialsTestActor* Owner, UMeshComponent* Mesh, int32 Index)
	{
		return Cast<UMaterialInstanceDynamic>(Mesh->GetMaterial(Index));
	}

	// Owns the world in which the actors live. Resetting it ends their use.
	TUniquePtr<FEngineTestHarness> Harness;
	// The actor under test, spawned in SetUp and not owned by the fixture.
	AMaterialsTestActor* Actor = nullptr;
};

// --- Parameters of the slot's instance ---

TEST_F(MaterialSlots, SettersWriteTheRecordAndTheNamedParameters)
{
	// The instance has to be in the slot before the setters run, because they write into whatever
	// the slot shows at that moment.
	UMaterialInstanceDynamic* Instance = MakeTexturedInstance(Actor);
	Actor->MeshA->SetMaterial(0, Instance);

	Actor->UpdateBaseColorFactor(Actor->MeshA, 0, FLinearColor(0.5f, 0.6f, 0.7f, 1.0f));
	Actor->UpdateMetallicFactor(Actor->MeshA, 0, 0.25f);
	Actor->UpdateRoughnessFactor(Actor->MeshA, 0, 0.75f);
	Actor->UpdateNormalTexScale(Actor->MeshA, 0, 0.4f);
	Actor->UpdateEmissiveStrength(Actor->MeshA, 0, 3.0f);
	Actor->UpdateEmissiveFactor(Actor->MeshA, 0, FLinearColor(0.1f, 0.2f, 0.3f, 1.0f));
	Actor->UpdateScale(Actor->MeshA, 0, FVector2D(2.0, 3.0));
	// Replaces X and keeps Y from the call before, so (2, 3) becomes (4, 3). Both the parameter
	// and the record are checked for that pair below.
	Actor->UpdateScaleX(Actor->MeshA, 0, 4.0f);
	// The record holds turns, so 0.25 is a quarter turn and reaches the material as 0.25 * 2 * pi
	// = 0.5 * pi radians.
	Actor->UpdateRotation(Actor->MeshA, 0, 0.25f);
	Actor->UpdateOffset(Actor->MeshA, 0, FVector2D(0.1, 0.2));

	ExpectColor(Instance->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(0.5f, 0.6f, 0.7f, 1.0f));
	EXPECT_FLOAT_EQ(Instance->K2_GetScalarParameterValue(TEXT("metallicFactor")), 0.25f);
	EXPECT_FLOAT_EQ(Instance->K2_GetScalarParameterValue(TEXT("roughnessFactor")), 0.75f);
	// The normal scale is one number in the record but a vector in the material: it goes into R
	// and G, while B and A stay 1.
	ExpectColor(Instance->K2_GetVectorParameterValue(TEXT("normalTexScale")), FLinearColor(0.4f, 0.4f, 1.0f, 1.0f));
	EXPECT_FLOAT_EQ(Instance->K2_GetScalarParameterValue(TEXT("emissiveStrength")), 3.0f);
	ExpectColor(Instance->K2_GetVectorParameterValue(TEXT("emissiveFactor")), FLinearColor(0.1f, 0.2f, 0.3f, 1.0f));
	ExpectColor(Instance->K2_GetVectorParameterValue(TEXT("baseColorScale")), FLinearColor(4.0f, 3.0f, 1.0f, 1.0f));
	// The spare channels of an offset are 0, whereas those of a scale are 1.
	ExpectColor(Instance->K2_GetVectorParameterValue(TEXT("baseColorOffset")), FLinearColor(0.1f, 0.2f, 0.0f, 0.0f));

	// Rotation goes to all six texture slots, in radians as glTF's texture transform holds it; scale and offset
	// only to the one with a texture.
	for (const FString& Slot : TextureSlots)
	{
		EXPECT_FLOAT_EQ(Instance->K2_GetScalarParameterValue(FName(*(Slot + TEXT("Rotation")))), 0.5f * UE_PI) << Slot;
		if (Slot != TEXT("baseColor"))
		{
			// Reading the value would not be enough here, because a parameter that was never
			// written still reads as some default. Overrides tells the two apart.
			EXPECT_FALSE(Overrides(Instance, Slot + TEXT("Scale"))) << Slot;
			EXPECT_FALSE(Overrides(Instance, Slot + TEXT("Offset"))) << Slot;
		}
	}

	const FMaterialTextureData& Data = Actor->GetMaterialTextureData(Actor->MeshA, 0);
	ExpectColor(Data.CurrentColor, FLinearColor(0.5f, 0.6f, 0.7f, 1.0f));
	// Setting a factor also raises its flag. Without the flag, a later apply of this record would
	// leave the factor out.
	EXPECT_TRUE(Data.bHasMetallicFactor);
	EXPECT_TRUE(Data.bHasRoughnessFactor);
	EXPECT_TRUE(Data.bHasEmissiveStrength);
	EXPECT_TRUE(Data.bHasEmissiveFactor);
	EXPECT_FLOAT_EQ(Data.CurrentNormalTexScale, 0.4f);
	ExpectVector2(Data.CurrentScale, FVector2D(4.0, 3.0));
	EXPECT_FLOAT_EQ(Data.CurrentRotation, 0.25f);
	ExpectVector2(Data.CurrentOffset, FVector2D(0.1, 0.2));
	// Ten setter calls were made above and each takes one snapshot. UpdateScaleX counts as a call
	// of its own and must not add a second one through UpdateScale.
	EXPECT_EQ(Actor->SnapshotCount, 10);
}

// Metallic 0.1 and emissive strength 9 are given without their flags and must not reach the
// instance, while the flagged roughness of 0.2 must. This keeps a factor the material never set
// from being overridden by a record's number.
TEST_F(MaterialSlots, ApplyWritesOnlyFlaggedFactors)
{
	UMaterialInstanceDynamic* Instance = MakeTexturedInstance(Actor);
	Actor->MeshA->SetMaterial(0, Instance);
	FMaterialTextureData Data;
	Data.CurrentMetallic = 0.1f;
	Data.CurrentEmissiveStrength = 9.0f;
	Data.bHasRoughnessFactor = true;
	Data.CurrentRoughness = 0.2f;

	Actor->ApplyMaterialTextureData(Actor->MeshA, 0, Data, false);

	EXPECT_FALSE(Overrides(Instance, TEXT("metallicFactor")));
	EXPECT_FALSE(Overrides(Instance, TEXT("emissiveStrength")));
	EXPECT_FALSE(Overrides(Instance, TEXT("emissiveFactor")));
	EXPECT_FLOAT_EQ(Instance->K2_GetScalarParameterValue(TEXT("roughnessFactor")), 0.2f);
	// Normal scale has no flag, so it is written even here, with the record's default of 1.
	ExpectColor(Instance->K2_GetVectorParameterValue(TEXT("normalTexScale")), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	// Without a group update, the slot still takes over the identity of the record that was
	// applied.
	EXPECT_EQ(Actor->GetMaterialTextureData(Actor->MeshA, 0).MaterialInstanceID, Data.MaterialInstanceID);
}

// Reading brings rotation and offset into the range from 0 up to but not including 1. A stored
// -0.25 turn becomes 0.75, 1.5 becomes 0.5, and -1.75 becomes 0.25 after adding two whole turns.
TEST_F(MaterialSlots, ReadingALoadedMaterialWrapsRotationAndOffset)
{
	struct FCase
	{
		float Stored;
		float Read;
	};
	// Stored turns; the material holds the rotation in radians (a model's 45 degrees is 0.785), the record in turns.
	const FCase Cases[] = {{-0.25f, 0.75f}, {1.5f, 0.5f}, {0.25f, 0.25f}, {-1.75f, 0.25f}, {0.125f, 0.125f}};
	for (const FCase& Case : Cases)
	{
		UMaterialInstanceDynamic* Instance = MakeTexturedInstance(Actor);
		// The case gives turns, so they are converted to the radians the material holds. Reading
		// has to undo this: -0.25 turns goes in as -0.5 * pi and comes back as 0.75.
		Instance->SetScalarParameterValue(TEXT("baseColorRotation"), Case.Stored * 2.0f * UE_PI);
		// The offset is already in UV units, so X is stored as it is, with no factor of 2 * pi.
		Instance->SetVectorParameterValue(TEXT("baseColorOffset"), FLinearColor(Case.Stored, -Case.Stored, 0, 0));
		FMaterialTextureData Data;
		ITextureAssignable::ReadMaterialDataFromInstance(Instance, Data);
		EXPECT_NEAR(Data.CurrentRotation, Case.Read, 1e-5f) << Case.Stored;
		EXPECT_GE(Data.CurrentOffset.X, 0.0);
		EXPECT_LT(Data.CurrentOffset.X, 1.0);
		EXPECT_NEAR(Data.CurrentOffset.X, Case.Read, 1e-5) << Case.Stored;
	}
}

// Reading treats missing parameters in three ways: metallic is cleared, emission keeps the
// record's old state, and texture transforms keep the old values. The records start with
// non-default numbers where something is to be kept, so that an overwrite would show.
TEST_F(MaterialSlots, ReadingTakesOnlyTheFactorsTheMaterialSets)
{
	UMaterialInstanceDynamic* Instance = MakeTexturedInstance(Actor);
	Instance->SetScalarParameterValue(TEXT("roughnessFactor"), 0.4f);
	Instance->SetVectorParameterValue(TEXT("baseColorScale"), FLinearColor(3, 4, 1, 1));
	FMaterialTextureData Data;
	Data.CurrentEmissiveStrength = 7.0f;
	Data.bHasEmissiveStrength = true;

	ITextureAssignable::ReadMaterialDataFromInstance(Instance, Data);

	ExpectColor(Data.CurrentColor, FLinearColor(0.2f, 0.3f, 0.4f, 1.0f));
	ExpectVector2(Data.CurrentScale, FVector2D(3, 4));
	// An unset metallic factor clears the flag and also puts the value at 0, which differs from
	// the 1 a default record starts with.
	EXPECT_FALSE(Data.bHasMetallicFactor);
	EXPECT_FLOAT_EQ(Data.CurrentMetallic, 0.0f);
	EXPECT_TRUE(Data.bHasRoughnessFactor);
	EXPECT_FLOAT_EQ(Data.CurrentRoughness, 0.4f);
	// A normal scale the material does not set is read as 0, not as the record's default of 1.
	EXPECT_FLOAT_EQ(Data.CurrentNormalTexScale, 0.0f);
	// Emission the material does not set is left as the record had it.
	EXPECT_TRUE(Data.bHasEmissiveStrength);
	EXPECT_FLOAT_EQ(Data.CurrentEmissiveStrength, 7.0f);

	// A material without texture transforms leaves the record's scale, rotation and offset alone.
	UMaterialInstanceDynamic* Plain = UMaterialInstanceDynamic::Create(nullptr, Actor);
	// These numbers are not the defaults, so a read that reset the fields would be caught.
	FMaterialTextureData Kept;
	Kept.CurrentScale = FVector2D(5, 6);
	Kept.CurrentRotation = 0.5f;
	Kept.CurrentOffset = FVector2D(0.25, 0.5);
	ITextureAssignable::ReadMaterialDataFromInstance(Plain, Kept);
	ExpectVector2(Kept.CurrentScale, FVector2D(5, 6));
	EXPECT_FLOAT_EQ(Kept.CurrentRotation, 0.5f);
	ExpectVector2(Kept.CurrentOffset, FVector2D(0.25, 0.5));
}

// Enabling has to give a visible result even from black or unlit values, and switching off must
// lose nothing. Each case therefore enables, disables and enables again, checking the record and
// the instance.
TEST_F(MaterialSlots, EnablingEmissionMakesItVisibleAndDisablingKeepsTheValues)
{
	struct FCase
	{
		FLinearColor Color;
		float Strength;
		FLinearColor ExpectedColor;
		float ExpectedStrength;
	};
	// In the first case the colour is almost black and the strength 0, so they become white and 1.
	// In the second, 0.01 red is bright enough to keep, but a strength of -2 still becomes 1. The
	// third is visible already and passes unchanged. The limit for a colour thus lies above 0.002
	// and no higher than 0.01.
	const FCase Cases[] = {
		{FLinearColor(0.001f, 0.002f, 0, 0), 0.0f, FLinearColor(1, 1, 1, 1), 1.0f},
		{FLinearColor(0.01f, 0, 0, 0), -2.0f, FLinearColor(0.01f, 0, 0, 0), 1.0f},
		{FLinearColor(0.5f, 0.25f, 0, 1), 4.0f, FLinearColor(0.5f, 0.25f, 0, 1), 4.0f},
	};
	for (const FCase& Case : Cases)
	{
		UMaterialInstanceDynamic* Instance = MakeTexturedInstance(Actor);
		Actor->MeshA->SetMaterial(0, Instance);
		FMaterialTextureData& Data = Actor->GetMaterialTextureData(Actor->MeshA, 0);
		// The values go straight into the stored record, so the instance knows nothing of them
		// until EnableEmissive writes them.
		Data.CurrentEmissiveFactor = Case.Color;
		Data.CurrentEmissiveStrength = Case.Strength;

		Actor->EnableEmissive(Actor->MeshA, 0);
		const FMaterialTextureData& Enabled = Actor->GetMaterialTextureData(Actor->MeshA, 0);
		EXPECT_TRUE(Enabled.bHasEmissiveStrength && Enabled.bHasEmissiveFactor);
		ExpectColor(Enabled.CurrentEmissiveFactor, Case.ExpectedColor);
		EXPECT_FLOAT_EQ(Enabled.CurrentEmissiveStrength, Case.ExpectedStrength);
		ExpectColor(Instance->K2_GetVectorParameterValue(TEXT("emissiveFactor")), Case.ExpectedColor);
		EXPECT_FLOAT_EQ(Instance->K2_GetScalarParameterValue(TEXT("emissiveStrength")), Case.ExpectedStrength);

		// Disabling clears the strength flag and makes the instance read 0, but the strength
		// number stays in the record. The second EnableEmissive brings it back from there, for
		// example 4 in the third case.
		Actor->DisableEmissive(Actor->MeshA, 0);
		EXPECT_FALSE(Actor->GetMaterialTextureData(Actor->MeshA, 0).bHasEmissiveStrength);
		EXPECT_FLOAT_EQ(Instance->K2_GetScalarParameterValue(TEXT("emissiveStrength")), 0.0f);

		Actor->EnableEmissive(Actor->MeshA, 0);
		EXPECT_FLOAT_EQ(Actor->GetMaterialTextureData(Actor->MeshA, 0).CurrentEmissiveStrength, Case.ExpectedStrength);
		ExpectColor(Actor->GetMaterialTextureData(Actor->MeshA, 0).CurrentEmissiveFactor, Case.ExpectedColor);
	}
}

// The two numbers are put in the record without a setter, so the instance can have received them
// only from the enable calls, which must also raise the flags.
TEST_F(MaterialSlots, EnablingMetallicAndRoughnessWritesTheStoredValues)
{
	UMaterialInstanceDynamic* Instance = MakeTexturedInstance(Actor);
	Actor->MeshA->SetMaterial(0, Instance);
	Actor->GetMaterialTextureData(Actor->MeshA, 0).CurrentMetallic = 0.35f;
	Actor->GetMaterialTextureData(Actor->MeshA, 0).CurrentRoughness = 0.65f;

	Actor->EnableMetallic(Actor->MeshA, 0);
	Actor->EnableRoughness(Actor->MeshA, 0);

	EXPECT_FLOAT_EQ(Instance->K2_GetScalarParameterValue(TEXT("metallicFactor")), 0.35f);
	EXPECT_FLOAT_EQ(Instance->K2_GetScalarParameterValue(TEXT("roughnessFactor")), 0.65f);
	EXPECT_TRUE(Actor->GetMaterialTextureData(Actor->MeshA, 0).bHasMetallicFactor);
	EXPECT_TRUE(Actor->GetMaterialTextureData(Actor->MeshA, 0).bHasRoughnessFactor);
}

// Covers the inputs a setter has to refuse: no component, a negative slot and a slot far out of
// range. A refused call may leave neither a record nor an applied event behind.
TEST_F(MaterialSlots, SettersWithoutAComponentChangeNothing)
{
	Actor->UpdateBaseColorFactor(nullptr, 0, FLinearColor::Red);
	Actor->EnableEmissive(nullptr, 0);
	Actor->SetMaterialForSlot(nullptr, 0, FMaterialTextureData(), true);
	Actor->UpdateScale(Actor->MeshA, -1, FVector2D(2, 2));
	// A damaged record's slot index must not make the component grow its material list.
	FMaterialSaveData Damaged;
	Damaged.MaterialIndex = 1000000;
	Damaged.MaterialId = TEXT("740");
	// The item is really in the store, so the restore cannot stop just because the material is
	// missing. The slot index alone has to make it refuse.
	StoreItem(TEXT("740"), MakeSampleGlb());
	Actor->RestoreMaterialFromSaveData(Actor->Surface, Damaged.MaterialIndex, Damaged, nullptr, FString(), -1, nullptr);
	Actor->UpdateOffset(Actor->Surface, Damaged.MaterialIndex, FVector2D(1, 1));
	// Setting a material at slot 1000000 would make the component's override list grow to that
	// length. The bound shows it did not.
	EXPECT_LT(Actor->Surface->GetNumOverrideMaterials(), 256);
	// Refused calls must not add empty entries either, since an entry in this map counts as a
	// record the actor holds.
	EXPECT_EQ(Actor->MeshToMaterialIndexTextureMap.Num(), 0);
	EXPECT_TRUE(Actor->AppliedEvents.IsEmpty());
	// The null-component record is a throw-away default, whatever was written into it before.
	Actor->GetMaterialTextureData(nullptr, 0).CurrentMetallic = 0.0f;
	EXPECT_FLOAT_EQ(Actor->GetMaterialTextureData(nullptr, 0).CurrentMetallic, 1.0f);
}

// --- Shared slots ---

TEST_F(MaterialSlots, SharedSlotsChangeTogetherAndUniqueOnesAlone)
{
	// Three slots form the group and MeshC stays outside. The first half changes the group and
	// checks that MeshC is untouched, the second changes MeshC and checks the group.
	const FGuid Group(10, 20, 30, 40);
	UMaterialInstanceDynamic* Shared = ShareSlots({{Actor->MeshA, 0}, {Actor->MeshB, 0}, {Actor->MeshB, 1}}, Group);
	UMaterialInstanceDynamic* Unique = MakeTexturedInstance(Actor);
	Actor->MeshC->SetMaterial(0, Unique);
	// Creates the record without reading the instance, so its colour is the default white although
	// the instance holds (0.2, 0.3, 0.4). The check on MeshC below expects exactly that
	// difference.
	Actor->GetMaterialTextureData(Actor->MeshC, 0);
	// A member that shows another instance is brought back to the group's.
	Actor->MeshB->SetMaterial(1, MakeTexturedInstance(Actor));

	Actor->UpdateBaseColorFactor(Actor->MeshA, 0, FLinearColor(1, 0, 0, 1));
	Actor->UpdateScale(Actor->MeshA, 0, FVector2D(5, 6));

	for (const TPair<UMeshComponent*, int32>& Member : TArray<TPair<UMeshComponent*, int32>>{{Actor->MeshB, 0}, {Actor->MeshB, 1}})
	{
		const FMaterialTextureData& Data = Actor->GetMaterialTextureData(Member.Key, Member.Value);
		ExpectColor(Data.CurrentColor, FLinearColor(1, 0, 0, 1));
		ExpectVector2(Data.CurrentScale, FVector2D(5, 6));
		EXPECT_TRUE(Data.bIsShared);
		// Slot 1 of MeshB was given a different instance above. The update must repair it, or
		// later parameter writes to the group's instance would not be seen on that slot.
		EXPECT_EQ(Member.Key->GetMaterial(Member.Value), Shared);
	}
	ExpectColor(Actor->GetMaterialTextureData(Actor->MeshC, 0).CurrentColor, FLinearColor(1, 1, 1, 1));
	ExpectColor(Unique->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(0.2f, 0.3f, 0.4f, 1.0f));

	Actor->UpdateBaseColorFactor(Actor->MeshC, 0, FLinearColor(0, 1, 0, 1));
	ExpectColor(Actor->GetMaterialTextureData(Actor->MeshA, 0).CurrentColor, FLinearColor(1, 0, 0, 1));
	ExpectColor(Shared->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(1, 0, 0, 1));
}

// Follows a group of two while one member leaves. The one left behind keeps its flag until its
// next update, which finds no partner and clears it.
TEST_F(MaterialSlots, AssigningOneSlotTakesItOutOfItsGroupAndALoneMemberStopsSharing)
{
	const FGuid Group(1, 1, 1, 1);
	UMaterialInstanceDynamic* Shared = ShareSlots({{Actor->MeshA, 0}, {Actor->MeshB, 0}}, Group);

	// Copy of the group's material onto B alone: B gets a new instance and identity.
	FMaterialTextureData Copy;
	// The record names no stored item; the group's id is what leads to the instance to copy from.
	Copy.MaterialInstanceID = Group;
	Actor->SetMaterialForSlot(Actor->MeshB, 0, Copy, false);

	const FMaterialTextureData& B = Actor->GetMaterialTextureData(Actor->MeshB, 0);
	EXPECT_NE(B.MaterialInstanceID, Group);
	EXPECT_FALSE(B.bIsShared);
	EXPECT_NE(Actor->MeshB->GetMaterial(0), Shared);
	ASSERT_NE(SlotInstance(Actor, Actor->MeshB, 0), nullptr);
	// The copy is a separate instance on the same parent, so it renders with the same base
	// material but has its own parameters.
	EXPECT_EQ(SlotInstance(Actor, Actor->MeshB, 0)->GetParent(), Shared->GetParent());
	ASSERT_EQ(Actor->AppliedEvents.Num(), 1);
	EXPECT_EQ(Actor->AppliedEvents[0].Key, Actor->MeshB.Get());

	// B has left, but nothing has touched A yet, so its flag is still set. The roughness update on
	// the next line is what finds A alone.
	EXPECT_TRUE(Actor->GetMaterialTextureData(Actor->MeshA, 0).bIsShared);
	Actor->UpdateRoughnessFactor(Actor->MeshA, 0, 0.5f);
	EXPECT_FALSE(Actor->GetMaterialTextureData(Actor->MeshA, 0).bIsShared);
	// The change to A must not have travelled to the former member.
	EXPECT_FALSE(Actor->GetMaterialTextureData(Actor->MeshB, 0).bHasRoughnessFactor);
}

// The last argument decides whether the other members of a group get the record too. Both settings
// are tried with the same data, the quiet one first, so that B is known to be unchanged before the
// second call.
TEST_F(MaterialSlots, ApplyingDataSyncsTheGroupOnlyWhenAsked)
{
	const FGuid Group(2, 2, 2, 2);
	ShareSlots({{Actor->MeshA, 0}, {Actor->MeshB, 0}}, Group);
	// Taken by value, so changing the colour does not touch the stored record before it is
	// applied.
	FMaterialTextureData Data = Actor->GetMaterialTextureData(Actor->MeshA, 0);
	Data.CurrentColor = FLinearColor(0, 0, 1, 1);

	Actor->ApplyMaterialTextureData(Actor->MeshA, 0, Data, false);
	ExpectColor(Actor->GetMaterialTextureData(Actor->MeshB, 0).CurrentColor, FLinearColor(1, 1, 1, 1));

	Actor->ApplyMaterialTextureData(Actor->MeshA, 0, Data, true);
	ExpectColor(Actor->GetMaterialTextureData(Actor->MeshB, 0).CurrentColor, FLinearColor(0, 0, 1, 1));
}

TEST_F(MaterialSlots, AGroupWhoseOtherMembersAreGoneStopsSharing)
{
	const FGuid Group(9, 9, 9, 9);
	UMaterialInstanceDynamic* Shared = ShareSlots({{Actor->MeshA, 0}}, Group);
	// A record left behind by a component that no longer exists.
	FMaterialTextureData Orphan;
	Orphan.bIsShared = true;
	Orphan.MaterialInstanceID = Group;
	// The null key stands for the vanished component. Its record has the flag and the group's id,
	// so counting records alone would still find two members; the component has to exist as well.
	Actor->MeshToMaterialIndexTextureMap.FindOrAdd(nullptr).MaterialIndexToData.Add(0, Orphan);

	Actor->UpdateBaseColorFactor(Actor->MeshA, 0, FLinearColor(0.5f, 0, 0, 1));

	EXPECT_FALSE(Actor->GetMaterialTextureData(Actor->MeshA, 0).bIsShared);
	// Leaving the group must not swallow the change itself, which still has to reach the slot's
	// instance.
	ExpectColor(Shared->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(0.5f, 0, 0, 1));
}

// --- Assigning materials ---

TEST_F(MaterialSlots, ACatalogMaterialComesFromItsStoredGlbWithItsPhysicalTileSize)
{
	// The sizes differ per axis so that swapping X and Y would be noticed: 50 cm gives 100 / 50 =
	// 2 repeats per metre, and 200 cm gives 100 / 200 = 0.5.
	StoreItem(TEXT("701"), MakeSampleGlb(), TEXT("{\"id\": \"701\", \"physicalSizeXCm\": 50, \"physicalSizeYCm\": 200}"));
	FMaterialTextureData Data;
	Data.MaterialId = TEXT("701");
	// The incoming flag has to be dropped, because a slot assigned on its own starts as its own
	// material and belongs to no group.
	Data.bIsShared = true;
	// Kept for comparison: the slot must get a new identity, or assigning the same record twice
	// would tie the two slots together by id.
	const FGuid OldId = Data.MaterialInstanceID;

	// With true as the last argument, the slot's record is filled from the loaded material. The
	// colour, metallic and emission checks below would otherwise see the values of the default
	// record.
	Actor->SetMaterialForSlot(Actor->Surface, 2, Data, true);

	UMaterialInstanceDynamic* Instance = SlotInstance(Actor, Actor->Surface, 2);
	ASSERT_NE(Instance, nullptr);
	const FMaterialTextureData& Slot = Actor->GetMaterialTextureData(Actor->Surface, 2);
	EXPECT_EQ(Slot.MaterialId, TEXT("701"));
	EXPECT_NE(Slot.MaterialInstanceID, OldId);
	EXPECT_FALSE(Slot.bIsShared);
	ExpectColor(Slot.CurrentColor, FLinearColor(0.5f, 0.25f, 1.0f, 1.0f));
	EXPECT_TRUE(Slot.bHasMetallicFactor);
	EXPECT_NEAR(Slot.CurrentMetallic, 0.2f, 1e-5f);
	EXPECT_TRUE(Slot.bHasEmissiveStrength);
	EXPECT_NEAR(Slot.CurrentEmissiveStrength, 4.0f, 1e-5f);
	// A procedural surface has one UV unit per metre: 50 x 200 cm tiles repeat 2 x 0.5 times per unit.
	ExpectVector2(Slot.CurrentScale, FVector2D(2.0, 0.5));
	ExpectColor(Instance->K2_GetVectorParameterValue(TEXT("baseColorScale")), FLinearColor(2.0f, 0.5f, 1.0f, 1.0f));
	// The instance belongs to the component that shows it.
	EXPECT_EQ(Instance->GetOuter(), Actor->Surface.Get());
	ASSERT_EQ(Actor->AppliedEvents.Num(), 1);
	EXPECT_EQ(Actor->AppliedEvents[0].Value, 2);
}

// With false as the last argument, the loaded material supplies the base and the record's colour
// and scale are written over it. No tile size is stored for this item, so the scale of (7, 8)
// arrives unchanged.
TEST_F(MaterialSlots, WithoutReadingTheMaterialTakesTheRecordsValues)
{
	StoreItem(TEXT("702"), MakeSampleGlb());
	FMaterialTextureData Data;
	Data.MaterialId = TEXT("702");
	Data.CurrentColor = FLinearColor(0.9f, 0.1f, 0.1f, 1.0f);
	Data.CurrentScale = FVector2D(7, 8);

	Actor->SetMaterialForSlot(Actor->MeshA, 0, Data, false);

	UMaterialInstanceDynamic* Instance = SlotInstance(Actor, Actor->MeshA, 0);
	ASSERT_NE(Instance, nullptr);
	ExpectColor(Instance->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(0.9f, 0.1f, 0.1f, 1.0f));
	ExpectColor(Instance->K2_GetVectorParameterValue(TEXT("baseColorScale")), FLinearColor(7, 8, 1, 1));
	ExpectVector2(Actor->GetMaterialTextureData(Actor->MeshA, 0).CurrentScale, FVector2D(7, 8));
}

// Tries three sources that give no material: an id that is not stored, a record that names no
// source, and an id that climbs out of the store. None of them may change the slot's instance,
// record or identity, or announce a change.
TEST_F(MaterialSlots, AMissingMaterialLeavesTheSlotAsItWas)
{
	UMaterialInstanceDynamic* Before = MakeTexturedInstance(Actor);
	Actor->MeshA->SetMaterial(0, Before);
	FMaterialTextureData& Existing = Actor->GetMaterialTextureData(Actor->MeshA, 0);
	Existing.CurrentColor = FLinearColor(0.3f, 0.3f, 0.3f, 1.0f);
	// Copied by value, because Existing refers to the stored record and would show the new id if
	// one of the calls below replaced it.
	const FGuid ExistingId = Existing.MaterialInstanceID;

	FMaterialTextureData Missing;
	Missing.MaterialId = TEXT("404");
	Actor->SetMaterialForSlot(Actor->MeshA, 0, Missing, true);
	FMaterialTextureData Nothing;
	// A default record comes with a valid id of its own. It is cleared here so that the record
	// names no item, no model and no instance.
	Nothing.MaterialInstanceID.Invalidate();
	Actor->SetMaterialForSlot(Actor->MeshA, 0, Nothing, true);
	FMaterialTextureData Escaping;
	Escaping.MaterialId = TEXT("../701");
	Actor->SetMaterialForSlot(Actor->MeshA, 0, Escaping, true);

	EXPECT_EQ(Actor->MeshA->GetMaterial(0), Before);
	EXPECT_EQ(Actor->GetMaterialTextureData(Actor->MeshA, 0).MaterialInstanceID, ExistingId);
	ExpectColor(Actor->GetMaterialTextureData(Actor->MeshA, 0).CurrentColor, FLinearColor(0.3f, 0.3f, 0.3f, 1.0f));
	EXPECT_TRUE(Actor->AppliedEvents.IsEmpty());
}

// Fetches a material by model and node in place of a catalog id. The slot's record must keep the
// model id, so that a later restore can find the same source again.
TEST_F(MaterialSlots, ASourceModelMaterialComesFromItsNodesMesh)
{
	StoreItem(TEXT("880"), MakeSampleGlb());
	FMaterialTextureData Data;
	Data.SourceModelId = TEXT("880");
	Data.SourceNodeIndex = 1;

	Actor->SetMaterialForSlot(Actor->MeshA, 0, Data, true);

	UMaterialInstanceDynamic* Instance = SlotInstance(Actor, Actor->MeshA, 0);
	ASSERT_NE(Instance, nullptr);
	ExpectColor(Instance->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(0.5f, 0.25f, 1.0f, 1.0f));
	const FMaterialTextureData& Slot = Actor->GetMaterialTextureData(Actor->MeshA, 0);
	EXPECT_EQ(Slot.SourceModelId, TEXT("880"));
	// No tile size is stored for this model and the default scale is 1, so (2, 3) comes from the
	// material that was read.
	ExpectVector2(Slot.CurrentScale, FVector2D(2.0, 3.0));

	// A node without a mesh supplies nothing.
	FMaterialTextureData Root = Data;
	// Node 0 has no mesh, unlike node 1 used above. MeshB's slot was empty before and must still
	// be empty afterwards.
	Root.SourceNodeIndex = 0;
	Actor->SetMaterialForSlot(Actor->MeshB, 0, Root, true);
	EXPECT_EQ(Actor->MeshB->GetMaterial(0), nullptr);
}

// What must stay the same is the number of repeats per metre, which is density times scale. MeshC
// has 2 * 1.5 = 3 along X, so MeshA with density 1 needs a scale of 3. Along Y, 2 * 0.5 = 1 needs
// a scale of 1.
TEST_F(MaterialSlots, ACopyFromAnotherSlotKeepsThePhysicalTextureSize)
{
	// MeshC lays out two UV units per metre, MeshA one.
	const FGuid SourceId(5, 5, 5, 5);
	UMaterialInstanceDynamic* Source = MakeTexturedInstance(Actor);
	Actor->MeshC->SetMaterial(0, Source);
	FMaterialTextureData& SourceData = Actor->GetMaterialTextureData(Actor->MeshC, 0);
	// The copy carries this id, and it is what links the copy to the slot it came from and so to
	// that slot's density.
	SourceData.MaterialInstanceID = SourceId;
	SourceData.CurrentScale = FVector2D(1.5, 0.5);

	// A separate record is needed, since assigning to MeshA can add an entry to the map that
	// SourceData points into.
	FMaterialTextureData Copy = SourceData;
	Actor->SetMaterialForSlot(Actor->MeshA, 0, Copy, false);

	ExpectVector2(Actor->GetMaterialTextureData(Actor->MeshA, 0).CurrentScale, FVector2D(3.0, 1.0));
	UMaterialInstanceDynamic* Target = SlotInstance(Actor, Actor->MeshA, 0);
	ASSERT_NE(Target, nullptr);
	EXPECT_NE(Target, Source);
	ExpectColor(Target->K2_GetVectorParameterValue(TEXT("baseColorScale")), FLinearColor(3.0f, 1.0f, 1.0f, 1.0f));
	// White is the record's colour. The source instance holds (0.2, 0.3, 0.4), but with reading
	// switched off the record wins.
	ExpectColor(Target->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(1, 1, 1, 1));
}

// --- Copies between components and actors ---

TEST_F(MaterialSlots, CopyingAnActorGivesItsSharedSlotsOneNewInstance)
{
	const FGuid Group(7, 7, 7, 7);
	UMaterialInstanceDynamic* Shared = ShareSlots({{Actor->MeshA, 0}, {Actor->MeshB, 1}}, Group);
	// Set on the instance and not in the record, so finding 0.33 on the copy proves that the
	// parameters of the source instance were copied and not just the records.
	Shared->SetScalarParameterValue(TEXT("roughnessFactor"), 0.33f);
	UMaterialInstanceDynamic* Unique = MakeTexturedInstance(Actor);
	Actor->MeshC->SetMaterial(0, Unique);
	Actor->GetMaterialTextureData(Actor->MeshC, 0).CurrentColor = FLinearColor(0, 1, 1, 1);

	AMaterialsTestActor* Copy = Spawn();
	Copy->CopyMaterialsFrom(Actor);

	UMaterialInstanceDynamic* CopyA = SlotInstance(Copy, Copy->MeshA, 0);
	ASSERT_NE(CopyA, nullptr);
	EXPECT_NE(CopyA, Shared);
	// Both members show the same new instance, so the group still changes as one on the copy.
	EXPECT_EQ(Copy->MeshB->GetMaterial(1), CopyA);
	EXPECT_NE(Copy->MeshC->GetMaterial(0), CopyA);
	EXPECT_NE(Copy->MeshC->GetMaterial(0), Unique);
	EXPECT_FLOAT_EQ(CopyA->K2_GetScalarParameterValue(TEXT("roughnessFactor")), 0.33f);
	EXPECT_EQ(CopyA->GetOuter(), Copy->MeshA.Get());
	// The group id is carried over as it is, so two actors now hold the same id. Group members
	// must therefore be looked up within one actor; the update below would otherwise reach the
	// original.
	EXPECT_EQ(Copy->GetMaterialTextureData(Copy->MeshB, 1).MaterialInstanceID, Group);
	ExpectColor(Copy->GetMaterialTextureData(Copy->MeshC, 0).CurrentColor, FLinearColor(0, 1, 1, 1));

	// The copy's group is its own: changing it leaves the original alone.
	Copy->UpdateBaseColorFactor(Copy->MeshA, 0, FLinearColor(1, 0, 1, 1));
	ExpectColor(Copy->GetMaterialTextureData(Copy->MeshB, 1).CurrentColor, FLinearColor(1, 0, 1, 1));
	ExpectColor(Actor->GetMaterialTextureData(Actor->MeshB, 1).CurrentColor, FLinearColor(1, 1, 1, 1));
}

// Pairs go by position in the two lists. MeshA goes to the other actor's MeshC, the null entry
// leaves its MeshA untouched, and the third source has no partner.
TEST_F(MaterialSlots, CopyingBetweenComponentsPairsThemByPosition)
{
	UMaterialInstanceDynamic* First = MakeTexturedInstance(Actor);
	Actor->MeshA->SetMaterial(0, First);
	Actor->GetMaterialTextureData(Actor->MeshA, 0).CurrentScale = FVector2D(9, 9);
	Actor->GetMaterialTextureData(Actor->MeshB, 0);

	AMaterialsTestActor* Other = Spawn();
	Other->CopyMaterialsFromComponents({Actor->MeshA, nullptr, Actor->MeshC}, {Other->MeshC, Other->MeshA}, Actor->GetMeshToMaterialIndexTextureMap());

	// The scale stays (9, 9) although the target has twice the UV density. Copying between
	// components takes records as they are, unlike SetMaterialForSlot, which converts the scale.
	ExpectVector2(Other->GetMaterialTextureData(Other->MeshC, 0).CurrentScale, FVector2D(9, 9));
	ASSERT_NE(SlotInstance(Other, Other->MeshC, 0), nullptr);
	EXPECT_EQ(SlotInstance(Other, Other->MeshC, 0)->GetParent(), First->GetParent());
	// A skipped pair must not create an entry for its target.
	EXPECT_FALSE(Other->GetMeshToMaterialIndexTextureMap().Contains(Other->MeshA));

	// Copying an object's own components onto itself reads its map while writing it.
	Actor->CopyMaterialsFromComponents({Actor->MeshA}, {Actor->MeshC}, Actor->GetMeshToMaterialIndexTextureMap());
	// The map is passed in by reference and gains an entry for MeshC during the copy. A reference
	// held into it across that insertion could point at freed memory.
	ExpectVector2(Actor->GetMaterialTextureData(Actor->MeshC, 0).CurrentScale, FVector2D(9, 9));
}

// --- Cut parts ---

TEST_F(MaterialSlots, ACutPartStandsForItsSourceMesh)
{
	// While the actor has cuts, a procedural component attached to a mesh is shown in place of
	// that mesh. Calls for it are redirected, so the record belongs to the source mesh and the cut
	// just shows the same instance.
	Actor->bHasCuts = true;
	UDynamicMeshComponent* Cut = NewObject<UDynamicMeshComponent>(Actor, TEXT("CutOfMeshA"));
	Cut->RegisterComponent();
	// The attachment is what names the source mesh, so it must be in place before the first call
	// that goes through the cut.
	ASSERT_TRUE(Cut->AttachToComponent(Actor->MeshA, FAttachmentTransformRules::KeepRelativeTransform));
	UMaterialInstanceDynamic* Instance = MakeTexturedInstance(Actor);
	Actor->MeshA->SetMaterial(0, Instance);

	Actor->UpdateBaseColorFactor(Cut, 0, FLinearColor(0.1f, 0.1f, 0.9f, 1.0f));

	// A record under the cut itself would split one slot's state in two, and it would go missing
	// once the cut is rebuilt.
	EXPECT_FALSE(Actor->GetMeshToMaterialIndexTextureMap().Contains(Cut));
	ExpectColor(Actor->GetMaterialTextureData(Actor->MeshA, 0).CurrentColor, FLinearColor(0.1f, 0.1f, 0.9f, 1.0f));
	EXPECT_EQ(Cut->GetMaterial(0), Instance);

	StoreItem(TEXT("703"), MakeSampleGlb());
	FMaterialTextureData Data;
	Data.MaterialId = TEXT("703");
	// Assigning through the cut replaces the material of MeshA and then shows the new instance on
	// both, so the two do not drift apart.
	Actor->SetMaterialForSlot(Cut, 0, Data, true);
	EXPECT_NE(Actor->MeshA->GetMaterial(0), Instance);
	EXPECT_EQ(Cut->GetMaterial(0), Actor->MeshA->GetMaterial(0));

	// Without cuts the procedural component is a part of its own.
	Actor->bHasCuts = false;
	Actor->UpdateBaseColorFactor(Cut, 0, FLinearColor(1, 1, 0, 1));
	EXPECT_TRUE(Actor->GetMeshToMaterialIndexTextureMap().Contains(Cut));
}

// Joins two rules: a group follows the slot being changed, and a cut follows its source mesh. The
// cut here hangs on the member that is not edited, so it is reached only if the update visits the
// cuts of the other members too.
TEST_F(MaterialSlots, CutPartsOfEveryGroupMemberFollowTheGroup)
{
	Actor->bHasCuts = true;
	UDynamicMeshComponent* CutOfB = NewObject<UDynamicMeshComponent>(Actor, TEXT("CutOfMeshB"));
	CutOfB->RegisterComponent();
	ASSERT_TRUE(CutOfB->AttachToComponent(Actor->MeshB, FAttachmentTransformRules::KeepRelativeTransform));
	const FGuid Group(8, 8, 8, 8);
	ShareSlots({{Actor->MeshA, 0}, {Actor->MeshB, 0}}, Group);
	UMaterialInstanceDynamic* Replacement = MakeTexturedInstance(Actor);
	// Puts the edited slot ahead of its group. The instance shown by the slot being updated wins,
	// so MeshB has to take over Replacement.
	Actor->MeshA->SetMaterial(0, Replacement);

	Actor->UpdateBaseColorFactor(Actor->MeshA, 0, FLinearColor(0, 0, 0, 1));

	EXPECT_EQ(Actor->MeshB->GetMaterial(0), Replacement);
	EXPECT_EQ(CutOfB->GetMaterial(0), Replacement);
}

// --- Undo ---

TEST_F(MaterialSlots, UndoAndRedoBringBackASlotsValues)
{
	AHVPlayerController* Controller = Cast<AHVPlayerController>(Harness->GetPlayerController());
	ASSERT_NE(Controller, nullptr);
	StoreItem(TEXT("730"), MakeSampleGlb());
	FMaterialTextureData Data;
	Data.MaterialId = TEXT("730");
	Actor->SetMaterialForSlot(Actor->MeshA, 0, Data, true);
	// Simulated time separates the assignment from the edits that follow. The two edits come
	// without a pause between them, and one Undo is expected to take back both while leaving the
	// assignment in place.
	Harness->AdvanceSeconds(1.0);
	UMaterialInstanceDynamic* Instance = SlotInstance(Actor, Actor->MeshA, 0);
	ASSERT_NE(Instance, nullptr);

	Actor->UpdateBaseColorFactor(Actor->MeshA, 0, FLinearColor(1, 0, 0, 1));
	Actor->UpdateMetallicFactor(Actor->MeshA, 0, 0.9f);
	Harness->AdvanceSeconds(1.0);

	Controller->Undo();
	ExpectColor(Actor->GetMaterialTextureData(Actor->MeshA, 0).CurrentColor, FLinearColor(0.5f, 0.25f, 1.0f, 1.0f));
	EXPECT_NEAR(Actor->GetMaterialTextureData(Actor->MeshA, 0).CurrentMetallic, 0.2f, 1e-5f);
	// Undo restores values into the existing instance and does not load the material again, so the
	// pointer must be the same. The instance's parameters are checked as well as the record.
	EXPECT_EQ(Actor->MeshA->GetMaterial(0), Instance);
	ExpectColor(Instance->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(0.5f, 0.25f, 1.0f, 1.0f));
	EXPECT_NEAR(Instance->K2_GetScalarParameterValue(TEXT("metallicFactor")), 0.2f, 1e-5f);

	Controller->Redo();
	ExpectColor(Actor->GetMaterialTextureData(Actor->MeshA, 0).CurrentColor, FLinearColor(1, 0, 0, 1));
	ExpectColor(Instance->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(1, 0, 0, 1));
	EXPECT_NEAR(Instance->K2_GetScalarParameterValue(TEXT("metallicFactor")), 0.9f, 1e-5f);
}

// The records are created in the order 3, 0, 2 and must be saved as 0, 2, 3, so that the saved
// data does not depend on the order in which slots were first touched.
TEST_F(MaterialSlots, TheSavedSlotsOfAComponentAreInSlotOrder)
{
	for (const int32 Index : {3, 0, 2})
	{
		Actor->GetMaterialTextureData(Actor->MeshB, Index).CurrentRotation = float(Index) / 10.0f;
	}
	// A component whose entry has no slots is left out.
	Actor->MeshToMaterialIndexTextureMap.FindOrAdd(Actor->MeshC);

	const TMap<FString, FMeshMaterialSaveData> MeshData = Actor->GetMeshMaterialSaveData();
	ASSERT_EQ(MeshData.Num(), 1);
	// The saved map is keyed by component name, not by pointer, which is what lets another actor
	// find the matching component on restore.
	const TArray<FMaterialSaveData>& Slots = MeshData[TEXT("MeshB")].MaterialData;
	ASSERT_EQ(Slots.Num(), 3);
	EXPECT_EQ(Slots[0].MaterialIndex, 0);
	EXPECT_EQ(Slots[1].MaterialIndex, 2);
	EXPECT_EQ(Slots[2].MaterialIndex, 3);
	// Each slot was given a tenth of its index as rotation, so 0.3 shows that the values moved
	// along with their indices when sorted.
	EXPECT_FLOAT_EQ(Slots[2].Rotation, 0.3f);
}

// --- Save records ---

TEST_F(MaterialSlots, TheSavedFormCarriesEverySlotFieldButTheName)
{
	// Takes a record with no default values through the saved form, bytes and back. A field missed
	// by either conversion would return as its default and fail the comparison.
	const FMaterialTextureData Full = MakeFullRecord();
	const FMaterialSaveData Saved = FMaterialSaveData::FromTextureData(3, Full);
	EXPECT_EQ(Saved.MaterialIndex, 3);

	// Through the save-game format, also by a writer that keeps only flagged fields.
	for (const bool bFlaggedOnly : {false, true})
	{
		FSaveGameWriteOptions Options;
		// In the second pass, a field without the save-game flag is not written at all. It would
		// come back as its default and be caught by ExpectSameSlot.
		Options.bSaveGameFlaggedOnly = bFlaggedOnly;
		TArray<uint8> Bytes;
		ASSERT_TRUE(FSaveGameWriter::WriteStruct(FMaterialSaveData::StaticStruct(), &Saved, Bytes, Options));
		FMaterialSaveData Read;
		ASSERT_EQ(FSaveGameReader::ReadStruct(Bytes, FMaterialSaveData::StaticStruct(), &Read), ESaveGameLoadResult::Success);
		EXPECT_EQ(Read.MaterialIndex, 3);

		FMaterialTextureData Restored;
		// Set beforehand to show that ApplyTo leaves the name alone and does not blank it.
		Restored.Name = TEXT("Kept");
		Read.ApplyTo(Restored);
		ExpectSameSlot(Restored, Full);
		EXPECT_EQ(Restored.Name, TEXT("Kept"));
	}
}

// A fresh id for each new record keeps two untouched slots from looking like one group, while a
// copy keeps the id so that its origin can be found. The indices default to -1, since 0 is a real
// slot and a real node.
TEST_F(MaterialSlots, DefaultRecordsEachGetTheirOwnInstanceId)
{
	const FMaterialTextureData First;
	const FMaterialTextureData Second;
	EXPECT_TRUE(First.MaterialInstanceID.IsValid());
	EXPECT_NE(First.MaterialInstanceID, Second.MaterialInstanceID);
	const FMaterialTextureData Copy = First;
	EXPECT_EQ(Copy.MaterialInstanceID, First.MaterialInstanceID);
	const FMaterialSaveData Saved;
	EXPECT_EQ(Saved.MaterialIndex, -1);
	EXPECT_EQ(Saved.SourceNodeIndex, -1);
	EXPECT_TRUE(Saved.MaterialInstanceID.IsValid());
}

// Saves three slots, two of them a group, and restores them on a fresh actor. The records must
// match, and the group must end up on one instance again, not on two that look alike.
TEST_F(MaterialSlots, AnActorsRecordRestoresItsSlotsOnAnotherActor)
{
	StoreItem(TEXT("710"), MakeSampleGlb());
	StoreItem(TEXT("711"), MakeSampleGlb());
	FMaterialTextureData Wood;
	Wood.MaterialId = TEXT("710");
	Actor->SetMaterialForSlot(Actor->MeshA, 0, Wood, true);
	Actor->SetMaterialForSlot(Actor->MeshB, 0, Wood, true);
	FMaterialTextureData Stone;
	Stone.MaterialId = TEXT("711");
	Actor->SetMaterialForSlot(Actor->MeshC, 1, Stone, true);
	// A and B become one group, as the assignment pop-up makes them.
	const FGuid Group(3, 3, 3, 3);
	// Only the records change here; A and B still show the separate instances from their own
	// assignments. The emissive update on MeshA below then treats them as a group and brings B
	// along.
	for (UMeshComponent* Mesh : TArray<UMeshComponent*>{Actor->MeshA, Actor->MeshB})
	{
		FMaterialTextureData& Data = Actor->GetMaterialTextureData(Mesh, 0);
		Data.bIsShared = true;
		Data.MaterialInstanceID = Group;
	}
	Actor->UpdateEmissiveFactor(Actor->MeshA, 0, FLinearColor(0.5f, 0.5f, 0, 1));
	Actor->UpdateNormalTexScale(Actor->MeshC, 1, 0.3f);
	Actor->UpdateOffset(Actor->MeshC, 1, FVector2D(0.4, 0.6));

	const FInstancedStruct Record = Actor->ToSaveData();
	// Typed refers to data inside Record, so Record has to stay alive until the restore below is
	// done.
	const FMaterialsTestRecord& Typed = Record.Get<FMaterialsTestRecord>();
	EXPECT_EQ(Typed.MeshData.Num(), 3);
	ASSERT_TRUE(Typed.MeshData.Contains(TEXT("MeshC")));
	ASSERT_EQ(Typed.MeshData[TEXT("MeshC")].MaterialData.Num(), 1);
	// The used slot is number 1, so the saved index must be the slot's own number and not its
	// place in the list.
	EXPECT_EQ(Typed.MeshData[TEXT("MeshC")].MaterialData[0].MaterialIndex, 1);

	AMaterialsTestActor* Restored = Spawn();
	Restored->RestoreMaterials(Typed.MeshData);

	for (const TPair<UMeshComponent*, int32>& Slot : TArray<TPair<UMeshComponent*, int32>>{{Actor->MeshA, 0}, {Actor->MeshB, 0}, {Actor->MeshC, 1}})
	{
		// Components of the two actors are matched by name, the same key the saved map uses.
		UMeshComponent* Twin = Restored->FindMeshByName(Slot.Key->GetName());
		FMaterialTextureData Expected = Actor->GetMaterialTextureData(Slot.Key, Slot.Value);
		ExpectSameSlot(Restored->GetMaterialTextureData(Twin, Slot.Value), Expected);
		ASSERT_NE(SlotInstance(Restored, Twin, Slot.Value), nullptr);
	}
	EXPECT_EQ(Restored->MeshA->GetMaterial(0), Restored->MeshB->GetMaterial(0));
	EXPECT_NE(Restored->MeshA->GetMaterial(0), Restored->MeshC->GetMaterial(1));
	UMaterialInstanceDynamic* StoneInstance = SlotInstance(Restored, Restored->MeshC, 1);
	// The restored records were compared above. These lines check that the values also reached the
	// new instances, which is what is drawn.
	ExpectColor(StoneInstance->K2_GetVectorParameterValue(TEXT("normalTexScale")), FLinearColor(0.3f, 0.3f, 1, 1));
	ExpectColor(StoneInstance->K2_GetVectorParameterValue(TEXT("baseColorOffset")), FLinearColor(0.4f, 0.6f, 0, 0));
	ExpectColor(SlotInstance(Restored, Restored->MeshA, 0)->K2_GetVectorParameterValue(TEXT("emissiveFactor")), FLinearColor(0.5f, 0.5f, 0, 1));
}

// Restoring a slot that already shows the saved material should just write values. The model file
// is deleted first, so a restore that tried to load it again could not produce the result.
TEST_F(MaterialSlots, RestoringTheSameMaterialReloadsNothing)
{
	StoreItem(TEXT("720"), MakeSampleGlb());
	FMaterialTextureData Data;
	Data.MaterialId = TEXT("720");
	Actor->SetMaterialForSlot(Actor->MeshA, 0, Data, true);
	UMaterialInterface* Before = Actor->MeshA->GetMaterial(0);
	FMaterialSaveData Saved = FMaterialSaveData::FromTextureData(0, Actor->GetMaterialTextureData(Actor->MeshA, 0));
	Saved.Color = FLinearColor(0.6f, 0.6f, 0.6f, 1.0f);
	Saved.MaterialId = TEXT("720");
	// Without the file a reload could not succeed: the values must still arrive.
	ASSERT_TRUE(IFileManager::Get().Delete(*FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Models"), TEXT("720"), TEXT("model.glb"))));

	Actor->RestoreMaterialFromSaveData(Actor->MeshA, 0, Saved, nullptr, FString(), -1, nullptr);

	EXPECT_EQ(Actor->MeshA->GetMaterial(0), Before);
	ExpectColor(Actor->GetMaterialTextureData(Actor->MeshA, 0).CurrentColor, FLinearColor(0.6f, 0.6f, 0.6f, 1.0f));
	ExpectColor(Cast<UMaterialInstanceDynamic>(Before)->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(0.6f, 0.6f, 0.6f, 1.0f));

	// Another material that cannot be loaded keeps the old instance but takes the saved record.
	Saved.MaterialId = TEXT("721");
	Actor->RestoreMaterialFromSaveData(Actor->MeshA, 0, Saved, nullptr, FString(), -1, nullptr);
	EXPECT_EQ(Actor->MeshA->GetMaterial(0), Before);
	EXPECT_EQ(Actor->GetMaterialTextureData(Actor->MeshA, 0).MaterialId, TEXT("721"));
}

TEST_F(MaterialSlots, RestoringASourceModelSlotFallsBackToTheOwnersModel)
{
	UglTFRuntimeAsset* Asset = NewObject<UglTFRuntimeAsset>();
	const std::vector<uint8_t> Bytes = MakeSampleGlb().Build();
	// The view does not own the bytes, so Bytes has to outlive this call.
	ASSERT_TRUE(Asset->LoadFromData(TConstArrayView<uint8>(Bytes.data(), int32(Bytes.size())), FglTFRuntimeConfig()));
	FMaterialSaveData Saved;
	// The record names neither a stored item nor a source model. The asset passed to the restore
	// is the one place left to take a material from.
	Saved.Color = FLinearColor(0.7f, 0.1f, 0.1f, 1.0f);

	Actor->RestoreMaterialFromSaveData(Actor->MeshA, 0, Saved, Asset, TEXT("OwnModel"), 2, nullptr);

	UMaterialInstanceDynamic* Instance = SlotInstance(Actor, Actor->MeshA, 0);
	ASSERT_NE(Instance, nullptr);
	// The saved colour is written over the one from the asset, so the user's change survives the
	// fallback.
	ExpectColor(Instance->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(0.7f, 0.1f, 0.1f, 1.0f));
	UTexture* Texture = nullptr;
	// A base-colour texture entry shows that the instance was made from the asset. A bare instance
	// carrying just the record's factors would not have one.
	EXPECT_TRUE(Instance->GetTextureParameterValue(FHashedMaterialParameterInfo(TEXT("baseColorTexture")), Texture, true));
}

// --- The catalog's default wall material ---

TEST_F(MaterialSlots, TheCatalogHasNoDefaultWallMaterialUntilOneIsMade)
{
	UHVCatalogSubsystem* Catalog = Harness->GetGameInstanceSubsystem<UHVCatalogSubsystem>();
	ASSERT_NE(Catalog, nullptr);
	EXPECT_EQ(Catalog->DefaultWallMaterial, nullptr);
	// An empty material id is how the catalog says that nothing is chosen. The instance id is
	// still valid, as in any default record, so it cannot be used for that test.
	EXPECT_TRUE(Catalog->TextureData.MaterialId.IsEmpty());
	EXPECT_TRUE(Catalog->TextureData.MaterialInstanceID.IsValid());
}

// --- UV density ---

TEST_F(MaterialSlots, DensityIsUvUnitsPerMetreOfTheSlotsWorldSurface)
{
	// Density is the square root of UV area over world area in square metres, and 0 means it could
	// not be found. Callers have to treat 0 as unknown and not divide by it.
	struct FCase
	{
		const TCHAR* What;
		float UvMax;
		bool bCpuAccess;
		int32 Slot;
		FVector WorldScale;
		float Expected;
	};
	// Doubling the UVs gives sqrt(4 / 1) = 2, and scaling the quad to 2 m gives sqrt(1 / 4) = 0.5.
	// Stretching X by 4 also covers 4 square metres and gives 0.5, so the result is an average
	// over both axes and not the density along X, which would be 0.25.
	const FCase Cases[] = {
		{TEXT("1 m quad, UVs 0 to 1"), 1.0f, true, 0, FVector(1, 1, 1), 1.0f},
		{TEXT("1 m quad, UVs 0 to 2"), 2.0f, true, 0, FVector(1, 1, 1), 2.0f},
		{TEXT("scaled to 2 m"), 1.0f, true, 0, FVector(2, 2, 1), 0.5f},
		{TEXT("stretched along X"), 1.0f, true, 0, FVector(4, 1, 1), 0.5f},
		{TEXT("no CPU-readable data"), 1.0f, false, 0, FVector(1, 1, 1), 0.0f},
		{TEXT("slot no section uses"), 1.0f, true, 1, FVector(1, 1, 1), 0.0f},
		{TEXT("negative slot"), 1.0f, true, -1, FVector(1, 1, 1), 0.0f},
	};
	for (const FCase& Case : Cases)
	{
		// A new mesh for each case, because both the UV range and CPU access are fixed when the
		// quad is made.
		Actor->MeshA->SetStaticMesh(MakeQuadMesh(Case.UvMax, Case.bCpuAccess));
		Actor->MeshA->SetWorldScale3D(Case.WorldScale);
		EXPECT_NEAR(UMeshUVDensityLibrary::CalculateUvDensityPerMeter(Actor->MeshA, Case.Slot), Case.Expected, 1e-4f) << FString(Case.What);
	}
	EXPECT_FLOAT_EQ(UMeshUVDensityLibrary::CalculateUvDensityPerMeter(Actor->Surface, 0), 1.0f);
	EXPECT_FLOAT_EQ(UMeshUVDensityLibrary::CalculateUvDensityPerMeter(nullptr, 0), 0.0f);
	// A component that exists but has no mesh gives 0, the same as no component at all.
	Actor->MeshB->SetStaticMesh(nullptr);
	EXPECT_FLOAT_EQ(UMeshUVDensityLibrary::CalculateUvDensityPerMeter(Actor->MeshB, 0), 0.0f);
}

// The scale is 100 / (tile size in cm * density) on each axis. At density 1, 50 cm gives 2 and 200
// cm gives 0.5; on MeshC, with density 2, 100 cm gives 100 / 200 = 0.5. An unusable size or
// density returns false with a neutral scale of 1.
TEST_F(MaterialSlots, APhysicalTileSizeBecomesTheTextureScale)
{
	struct FCase
	{
		const TCHAR* What;
		UMeshComponent* Mesh;
		int32 Slot;
		FVector2D SizeCm;
		bool bResult;
		FVector2D Scale;
	};
	const FCase Cases[] = {
		{TEXT("wall, 50 x 50 cm"), Actor->Surface, 0, FVector2D(50, 50), true, FVector2D(2, 2)},
		{TEXT("wall, 200 x 100 cm"), Actor->Surface, 0, FVector2D(200, 100), true, FVector2D(0.5, 1)},
		{TEXT("UVs 0 to 2, 100 cm"), Actor->MeshC, 0, FVector2D(100, 100), true, FVector2D(0.5, 0.5)},
		{TEXT("one side 0"), Actor->Surface, 0, FVector2D(0, 100), false, FVector2D(1, 1)},
		{TEXT("negative side"), Actor->Surface, 0, FVector2D(100, -5), false, FVector2D(1, 1)},
		{TEXT("slot without triangles"), Actor->MeshC, 1, FVector2D(100, 100), false, FVector2D(1, 1)},
		{TEXT("no component"), nullptr, 0, FVector2D(100, 100), false, FVector2D(1, 1)},
	};
	for (const FCase& Case : Cases)
	{
		// Starts at 7 so that the failing cases prove the output is reset to 1 and not just left
		// alone.
		FVector2D Scale(7, 7);
		EXPECT_EQ(UMeshUVDensityLibrary::ComputePhysicalScale(Case.SizeCm, Case.Mesh, Case.Slot, Scale), Case.bResult) << FString(Case.What);
		ExpectVector2(Scale, Case.Scale);
	}
}

// Reads tile sizes from stored metadata and refuses records without two usable numbers. On failure
// the size comes back as 0 and the scale as 1, so a caller that ignores the result still draws the
// texture unscaled.
TEST_F(MaterialSlots, ACatalogMaterialsTileSizeComesFromItsStoredRecord)
{
	StoreMetadata(TEXT("801"), TEXT("{\"id\": \"801\", \"physicalSizeXCm\": 50.0, \"physicalSizeYCm\": 25.0}"));
	StoreMetadata(TEXT("802"), TEXT("{\"id\": \"802\", \"PhysicalSizeXCm\": 80, \"physicalSizeYCm\": 0}"));
	// The text breaks off in the middle of a value, and the next record is valid JSON but an array
	// where an object is needed. Both must count as having no size.
	StoreMetadata(TEXT("803"), TEXT("{\"id\": \"803\", \"physicalSizeXCm\": "));
	StoreMetadata(TEXT("804"), TEXT("[1, 2]"));
	StoreMetadata(TEXT("805"), TEXT("{\"name\": \"No size\"}"));

	FVector2D Size(9, 9);
	EXPECT_TRUE(UMeshUVDensityLibrary::GetMaterialPhysicalSizeCm(TEXT("801"), Size));
	ExpectVector2(Size, FVector2D(50, 25));
	FVector2D Scale;
	EXPECT_TRUE(UMeshUVDensityLibrary::ComputePhysicalScaleForMaterial(TEXT("801"), Actor->Surface, 0, Scale));
	// The procedural surface has density 1, so 50 x 25 cm tiles repeat 100 / 50 = 2 and 100 / 25 =
	// 4 times per UV unit.
	ExpectVector2(Scale, FVector2D(2, 4));

	// The asset store's reader decides: a UTF-16 record is read, and a record of 2 MiB is refused whatever it says.
	const FString Sized = TEXT("{\"id\": \"807\", \"physicalSizeXCm\": 40, \"physicalSizeYCm\": 20, \"name\": \"Ağaç\"}");
	const FString Folder807 = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Models"), TEXT("807"));
	ASSERT_TRUE(IFileManager::Get().MakeDirectory(*Folder807, true));
	// ForceUnicode stores the text as UTF-16, so a reader that assumed UTF-8 would fail on it.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(Sized, *FPaths::Combine(Folder807, TEXT("metadata.json")), FFileHelper::EEncodingOptions::ForceUnicode));
	EXPECT_TRUE(UMeshUVDensityLibrary::GetMaterialPhysicalSizeCm(TEXT("807"), Size));
	ExpectVector2(Size, FVector2D(40, 20));
	FString Huge = TEXT("{\"id\": \"808\", \"physicalSizeXCm\": 40, \"physicalSizeYCm\": 20, \"description\": \"");
	// The padding alone is 2 MiB, so the whole file is a little larger. The sizes come first and
	// are well formed, which leaves the length as the reason to refuse it.
	Huge += FString::ChrN(2 * 1024 * 1024, TEXT('x'));
	Huge += TEXT("\"}");
	StoreMetadata(TEXT("808"), Huge);
	FModelItemData Record;
	// Confirms that the store's own reader refuses this record, so the matching result in the loop
	// below is known to follow the same rule.
	ASSERT_FALSE(UModelDownloadLibrary::LoadModelData(TEXT("808"), Record));

	// Id 806 was not stored at all. The empty id and the one that climbs out of the store must
	// fail like a missing record.
	for (const TCHAR* Id : {TEXT("802"), TEXT("803"), TEXT("804"), TEXT("805"), TEXT("806"), TEXT("808"), TEXT(""), TEXT("../801")})
	{
		// Reset in every round, because the round before has already overwritten both values with
		// the failure results.
		Size = FVector2D(9, 9);
		Scale = FVector2D(9, 9);
		EXPECT_FALSE(UMeshUVDensityLibrary::GetMaterialPhysicalSizeCm(Id, Size)) << FString(Id);
		ExpectVector2(Size, FVector2D(0, 0));
		EXPECT_FALSE(UMeshUVDensityLibrary::ComputePhysicalScaleForMaterial(Id, Actor->Surface, 0, Scale)) << FString(Id);
		ExpectVector2(Scale, FVector2D(1, 1));
	}
}

// --- The asset store's models ---

TEST_F(MaterialSlots, StoredModelsLoadFromTheirItemFolder)
{
	// Loads stored models by id alone. The id decides the folder, and an id that cannot be mapped
	// to a file inside the store has to give false and a null asset.
	StoreItem(TEXT("900"), MakeSampleGlb());
	UglTFRuntimeAsset* Asset = nullptr;
	ASSERT_TRUE(UModelDownloadLibrary::GetGLTFAssetForModelId(TEXT("900"), Asset));
	ASSERT_NE(Asset, nullptr);
	// The loaded asset must carry the store's own axis settings, Y forward with a yaw of 90
	// degrees. A default configuration would turn the models built from it.
	EXPECT_EQ(Asset->GetConfig().TransformBaseType, EglTFRuntimeTransformBaseType::YForward);
	EXPECT_NEAR(Asset->GetConfig().BaseTransform.Rotator().Yaw, 90.0, 1e-4);
	EXPECT_EQ(Asset->GetNumMaterials(), 1);

	// Local materials and models live in their own folders.
	const std::vector<uint8_t> Bytes = MakeSampleGlb().Build();
	TArray<uint8> Array;
	Array.Append(Bytes.data(), int32(Bytes.size()));
	const FString LocalMaterial = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Local"), TEXT("Materials"), TEXT("LocalMat_12"), TEXT("model.glb"));
	const FString LocalModel = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Local"), TEXT("Models"), TEXT("local_x"), TEXT("model.glb"));
	// The folders need not be made first, as SaveArrayToFile creates missing directories on the
	// way.
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Array, *LocalMaterial));
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Array, *LocalModel));
	EXPECT_TRUE(UModelDownloadLibrary::GetGLTFAssetForModelId(TEXT("LocalMat_12"), Asset));
	EXPECT_TRUE(UModelDownloadLibrary::GetGLTFAssetForModelId(TEXT("local_x"), Asset));

	// A missing file, a file that is no GLB and ids that would leave the store give nothing.
	const FString Broken = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Models"), TEXT("901"), TEXT("model.glb"));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("not a model"), *Broken));
	// The id ../Models/900 would lead back to the model stored above, so the file does exist. It
	// must be refused for its form, which a check for the file alone would not do.
	for (const TCHAR* Id : {TEXT("902"), TEXT("901"), TEXT(""), TEXT(".."), TEXT("../Models/900"), TEXT("x\\y")})
	{
		// Starts from a live object so that the null check proves a failed load clears the output.
		// A caller would otherwise go on with the asset of an earlier load.
		Asset = NewObject<UglTFRuntimeAsset>();
		EXPECT_FALSE(UModelDownloadLibrary::GetGLTFAssetForModelId(Id, Asset)) << FString(Id);
		EXPECT_EQ(Asset, nullptr) << FString(Id);
	}
}
} // namespace
