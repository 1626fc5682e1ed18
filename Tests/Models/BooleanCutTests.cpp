// Boolean cuts between placed models: the cut box of a cutter, registering and watching cutters, the host's cut
// copies with the real booleans, the re-check after a move, and the saved cuts coming back after loading.

#include "CoreMinimal.h"
#include "Actors/BooleanCutComponent.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/SaveData/FloorGltfSaveData.h"
#include "Components/DynamicMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "GeometryScript/MeshQueryFunctions.h"
#include "ModelsTestFixture.h"
#include "ModelsTestTypes.h"

namespace
{
/** A worktop 200 x 100 x 20 cm standing on its base. */
FTestModel MakeWorktop()
{
	// The base lies at Z 0, so a worktop placed at Z 80 fills 80 to 100. Uncut it encloses 200 *
	// 100 * 20 = 400000 cubic cm, the figure the volume checks start from.
	FTestModel Worktop;
	Worktop.Parts = {{"Top", {-100, -50, 0}, {100, 50, 20}, 0}};
	return Worktop;
}

/** A sink 60 x 40 x 20 cm. */
FTestModel MakeSink()
{
	// Same height as the worktop, so at equal Z the sink cuts right through and takes up to 60 *
	// 40 * 20 = 48000 cubic cm.
	FTestModel Sink;
	Sink.Parts = {{"Basin", {-30, -20, 0}, {30, 20, 20}, 0}};
	return Sink;
}

// Hidden copies are included, so an empty result means that the host has no copy at all, not
// merely none showing.
TArray<UDynamicMeshComponent*> CopiesOf(const AActor* Host)
{
	TArray<UDynamicMeshComponent*> Copies;
	Host->GetComponents(Copies);
	return Copies;
}

/** The volume the host's visible copies enclose, in world units. */
double CutVolumeOf(const AActor* Host)
{
	double Total = 0.0;
	for (const UDynamicMeshComponent* Copy : CopiesOf(Host))
	{
		if (!Copy->IsVisible())
		{
			continue;
		}
		double Area = 0.0;
		double Volume = 0.0;
		// The volume is measured in the mesh's own space, so the component's scale is multiplied
		// in afterwards. The absolute value keeps a mirrored copy from counting as negative.
		UE::GeometryScript::GetMeshVolumeArea(*Copy->GetMesh(), Area, Volume);
		const FVector Scale = Copy->GetComponentTransform().GetScale3D();
		Total += Volume * FMath::Abs(Scale.X * Scale.Y * Scale.Z);
	}
	return Total;
}

// Stores the two models under the keys the spawn helpers ask for. Both helpers can return null, so
// tests assert on the actors before using them.
class FBooleanCutTest : public FModelsTest
{
protected:
	void SetUp() override
	{
		FModelsTest::SetUp();
		StoreModel(TEXT("700"), MakeWorktop());
		StoreModel(TEXT("701"), MakeSink());
	}

	AFloorGLTFActor* SpawnHost(const FVector& Location, const TArray<FName>& Tags = TArray<FName>())
	{
		AFloorGLTFActor* Host = SpawnModelOf<AFloorGLTFActor>(TEXT("700"), Tags, FTransform(Location));
		if (Host)
		{
			Host->HVPlayerController = Controller();
		}
		return Host;
	}

	AFloorGLTFActor* SpawnCutter(const FVector& Location)
	{
		AFloorGLTFActor* Cutter = SpawnModelOf<AFloorGLTFActor>(TEXT("701"), {}, FTransform(Location));
		if (Cutter)
		{
			Cutter->HVPlayerController = Controller();
		}
		return Cutter;
	}
};
} // namespace

// Calls the box computation directly on a cutter, with no host involved. The returned location is
// the centre of the box's base, not of its volume.
TEST_F(FBooleanCutTest, TheCutBoxIsTheCuttersBoundsInsetByItsShrink)
{
	AFloorGLTFActor* Cutter = SpawnCutter(FVector(10, 20, 80));
	ASSERT_NE(Cutter, nullptr);
	struct FCase
	{
		FVector Shrink;
		FVector Dimensions;
		double BaseZ;
	};
	// Shrink is taken from both sides of an axis, so the third case gives 60 - 2 * 5 = 50, 40 - 2
	// * 2 = 36 and 20 - 2 * 3 = 14, with the base raised by 3 to 83. The second would give 60 - 70
	// = -10 and is held at 0.1 instead.
	const FCase Cases[] = {
		{FVector(0, 0, 0), FVector(60, 40, 20), 80.0},
		{FVector(35, 0, 0), FVector(0.1, 40, 20), 80.0},
		{FVector(5, 2, 3), FVector(50, 36, 14), 83.0},
	};
	for (const FCase& Case : Cases)
	{
		Cutter->Shrink = Case.Shrink;
		FTransform CutTransform;
		FVector Dimensions;
		UBooleanCutComponent::ComputeCutBox(Cutter, CutTransform, Dimensions);
		EXPECT_TRUE(Dimensions.Equals(Case.Dimensions, 1e-3)) << Case.Shrink.ToString() << " gave " << Dimensions.ToString();
		EXPECT_TRUE(CutTransform.GetLocation().Equals(FVector(10, 20, Case.BaseZ), 1e-3)) << CutTransform.GetLocation().ToString();
	}
	// The box turns and scales with the cutter.
	Cutter->Shrink = FVector::ZeroVector;
	Cutter->SetActorTransform(FTransform(FRotator(0, 90, 0), FVector(0, 0, 0), FVector(2, 1, 1)));
	FTransform CutTransform;
	FVector Dimensions;
	UBooleanCutComponent::ComputeCutBox(Cutter, CutTransform, Dimensions);
	EXPECT_TRUE(CutTransform.GetRotation().Equals(FRotator(0, 90, 0).Quaternion(), 1e-6));
	EXPECT_TRUE(CutTransform.GetScale3D().Equals(FVector(2, 1, 1), 1e-6));
	// Dimensions stay unscaled because the scale travels in the transform. Multiplying it in here
	// too would double it: the 60 cm side becomes 120 through the transform alone.
	EXPECT_TRUE(Dimensions.Equals(FVector(60, 40, 20), 1e-3));
}

// Registers one cutter twice, then updates and removes its cut through a lower-case id. Each step
// has to land on the same entry.
TEST_F(FBooleanCutTest, ACutterIsRegisteredOnceAndIdsDifferingInCaseNameOneCut)
{
	AFloorGLTFActor* Host = SpawnHost(FVector(0, 0, 80));
	AFloorGLTFActor* Cutter = SpawnCutter(FVector(0, 0, 80));
	ASSERT_TRUE(Host && Cutter);
	UBooleanCutComponent* Cuts = Host->GetOrCreateBooleanCutComponent();
	ASSERT_NE(Cuts, nullptr);
	EXPECT_EQ(Host->GetOrCreateBooleanCutComponent(), Cuts);
	EXPECT_EQ(Cuts->GetName(), TEXT("BooleanCutComponent"));
	Cuts->AddOrUpdateCutter(Cutter);
	Cuts->AddOrUpdateCutter(Cutter);
	EXPECT_EQ(Cuts->AppliedCuts.Num(), 1);
	EXPECT_EQ(Cuts->ActiveCutters.Num(), 1);
	// The second registration must not bind again, or one drag or deletion would be handled twice.
	EXPECT_EQ(Cutter->OnActorDragEnded.GetNumBindings(), 1);
	EXPECT_EQ(Cutter->GetOnObjectDestroyedDelegate()->GetNumBindings(), 1);

	const FString Id = Cutter->GetInstanceUniqueId();
	Cuts->AddOrUpdateCut(Id.ToLower(), FTransform(FVector(5, 0, 80)), FVector(10, 10, 10));
	ASSERT_EQ(Cuts->AppliedCuts.Num(), 1);
	// The update replaces the box of the existing entry instead of adding a second one.
	EXPECT_TRUE(Cuts->AppliedCuts[0].CutDimensions.Equals(FVector(10, 10, 10)));
	EXPECT_EQ(Cuts->AppliedCuts[0].CutterId, Id) << "the cut keeps the id it was made with";
	Cuts->RemoveCutter(Id.ToLower());
	EXPECT_TRUE(Cuts->AppliedCuts.IsEmpty());
	// Removing the cut also releases both bindings, so the cutter no longer calls into this host.
	EXPECT_EQ(Cutter->OnActorDragEnded.GetNumBindings(), 0);
	EXPECT_EQ(Cutter->GetOnObjectDestroyedDelegate()->GetNumBindings(), 0);
}

TEST_F(FBooleanCutTest, TheHostLosesExactlyItsOverlapWithTheBox)
{
	struct FCase
	{
		const char* Name;
		FVector CutterLocation;
		double Removed;
	};
	// Removed is the overlap of the two boxes. At X 100 the sink spans 70 to 130 and the worktop
	// ends at 100, leaving 30 cm of overlap. At Z 90 it spans 90 to 110 against a top at 100,
	// leaving 10 cm of depth.
	const FCase Cases[] = {
		{"inside", FVector(0, 0, 80), 60.0 * 40.0 * 20.0},
		{"over the end", FVector(100, 0, 80), 30.0 * 40.0 * 20.0},
		{"sunk half", FVector(-50, 0, 90), 60.0 * 40.0 * 10.0},
	};
	for (const FCase& Case : Cases)
	{
		AFloorGLTFActor* Host = SpawnHost(FVector(0, 0, 80));
		AFloorGLTFActor* Cutter = SpawnCutter(Case.CutterLocation);
		ASSERT_TRUE(Host && Cutter);
		// No host is named here: the cutter finds the ones it reaches, so the host must already be
		// in place.
		Cutter->SetIsDynamicCutter(true, false);
		ASSERT_TRUE(Host->HasBooleanCuts()) << Case.Name;
		EXPECT_FALSE(Cutter->HasBooleanCuts()) << Case.Name;
		EXPECT_NEAR(CutVolumeOf(Host), 200.0 * 100.0 * 20.0 - Case.Removed, 1.0) << Case.Name;

		UStaticMeshComponent* Top = FindMesh(Host, TEXT("Top"));
		// The original part stays on the actor, hidden and without collision, while the copy takes
		// over its look, its collision profile and its place in the hierarchy.
		EXPECT_FALSE(Top->IsVisible()) << Case.Name;
		EXPECT_EQ(Top->GetCollisionProfileName(), FName(TEXT("NoCollision"))) << Case.Name;
		const TArray<UDynamicMeshComponent*> Copies = CopiesOf(Host);
		ASSERT_EQ(Copies.Num(), 1) << Case.Name;
		EXPECT_EQ(Copies[0]->GetAttachParent(), Top);
		EXPECT_EQ(Copies[0]->GetCollisionProfileName(), FName(TEXT("Placeable")));
		EXPECT_EQ(Copies[0]->GetMaterial(0), Top->GetMaterial(0));
		EXPECT_EQ(Host->ToSaveData().Get<FFloorGltfSaveData>().AppliedCuts.Num(), 1);

		// A rebuild reuses the copy rather than adding one.
		Host->BooleanCutComp->RebuildCuts();
		EXPECT_EQ(CopiesOf(Host).Num(), 1);
		// Both actors go before the next case, as a leftover host at the same spot would be within
		// reach of the next cutter.
		Host->Destroy();
		Cutter->Destroy();
	}
}

// Distances follow from the sink's half width of 30 and the worktop's end at X 100. The starting
// position, X 80, puts the sink at 50 to 110, so it overlaps.
TEST_F(FBooleanCutTest, ACutterMovedClearLosesItsCutASecondLaterAndOneCentimetreClearKeepsIt)
{
	AFloorGLTFActor* Host = SpawnHost(FVector(0, 0, 80));
	AFloorGLTFActor* Cutter = SpawnCutter(FVector(80, 0, 80));
	ASSERT_TRUE(Host && Cutter);
	Cutter->SetIsDynamicCutter(true, false);
	ASSERT_TRUE(Host->HasBooleanCuts());

	// The sink's near side 1 cm beyond the worktop's end: still within reach, the cut moves along.
	Cutter->SetObjectLocation(FVector(131, 0, 80));
	// Two seconds outlast the half-second settling time plus the one-second re-check, so the cut
	// has survived the check and is not merely waiting for it.
	Harness->AdvanceSeconds(2.0);
	ASSERT_TRUE(Host->HasBooleanCuts());
	EXPECT_NEAR(Host->BooleanCutComp->AppliedCuts[0].CutTransform.GetLocation().X, 131.0, 1e-6);
	// The box now starts at X 101 and takes nothing away, so the full volume is back although the
	// cut is still registered.
	EXPECT_NEAR(CutVolumeOf(Host), 200.0 * 100.0 * 20.0, 1.0);

	// 5 cm clear: gone 1 s after the move settled, not before.
	Cutter->SetObjectLocation(FVector(135, 0, 80));
	// The near side is at 105. Settling ends at 0.5 s and the re-check falls due at 1.5 s: 1.4 s
	// is just before it, and the next 0.2 s passes it.
	Harness->AdvanceSeconds(0.5 + 0.9);
	EXPECT_TRUE(Host->HasBooleanCuts());
	Harness->AdvanceSeconds(0.2);
	EXPECT_FALSE(Host->HasBooleanCuts());
	EXPECT_TRUE(CopiesOf(Host).IsEmpty()) << "the copies go with the last cut";
	UStaticMeshComponent* Top = FindMesh(Host, TEXT("Top"));
	EXPECT_TRUE(Top->IsVisible());
	EXPECT_EQ(Top->GetCollisionProfileName(), FName(TEXT("Placeable")));
	EXPECT_EQ(Cutter->OnActorDragEnded.GetNumBindings(), 0);
}

TEST_F(FBooleanCutTest, SwitchingTheCutterOffFreesEveryHostAndARugKeepsItsFloorProfile)
{
	// The sink sits across the joint of the two, so it reaches and cuts both.
	AFloorGLTFActor* Worktop = SpawnHost(FVector(0, 0, 80));
	// The tag makes this host a rug, whose parts use the floor profile. It spans X 60 to 260, so
	// the sink at 50 to 110 reaches both hosts.
	AFloorGLTFActor* Rug = SpawnHost(FVector(160, 0, 80), {FName(TEXT("halı"))});
	AFloorGLTFActor* Cutter = SpawnCutter(FVector(80, 0, 80));
	ASSERT_TRUE(Worktop && Rug && Cutter);
	Cutter->SetIsDynamicCutter(true, false);
	ASSERT_TRUE(Worktop->HasBooleanCuts());
	ASSERT_TRUE(Rug->HasBooleanCuts());
	EXPECT_EQ(CopiesOf(Rug)[0]->GetCollisionProfileName(), FName(TEXT("Zemin")));
	EXPECT_EQ(CopiesOf(Worktop)[0]->GetCollisionProfileName(), FName(TEXT("Placeable")));

	Cutter->SetIsDynamicCutter(false, false);
	// Switching off involves no move and so no settling time; the one-second wait alone applies,
	// bracketed by 0.9 s and 1.1 s.
	Harness->AdvanceSeconds(0.9);
	EXPECT_TRUE(Rug->HasBooleanCuts());
	Harness->AdvanceSeconds(0.2);
	EXPECT_FALSE(Worktop->HasBooleanCuts());
	EXPECT_FALSE(Rug->HasBooleanCuts());
	// Each part gets back the profile it had before the cut, not one common to all hosts.
	EXPECT_EQ(FindMesh(Rug, TEXT("Top"))->GetCollisionProfileName(), FName(TEXT("Zemin")));
	EXPECT_EQ(FindMesh(Worktop, TEXT("Top"))->GetCollisionProfileName(), FName(TEXT("Placeable")));
	EXPECT_TRUE(CopiesOf(Rug).IsEmpty());

	// A deleted cutter takes its cut along at once; a reset leaves no component.
	Cutter->SetIsDynamicCutter(true, false);
	ASSERT_TRUE(Worktop->HasBooleanCuts());
	Cutter->DeleteObject();
	// Checked without advancing time, because deletion skips the wait that switching off has.
	EXPECT_FALSE(Worktop->HasBooleanCuts());
	Rug->ResetCuts();
	EXPECT_EQ(Rug->BooleanCutComp, nullptr);
	EXPECT_TRUE(FindMesh(Rug, TEXT("Top"))->IsVisible());
}

TEST_F(FBooleanCutTest, SavedCutsComeBackHalfASecondAfterLoadingAndWatchTheirCutter)
{
	AFloorGLTFActor* Cutter = SpawnCutter(FVector(0, 0, 80));
	ASSERT_NE(Cutter, nullptr);
	// Switched on while no host exists yet, so the cuts seen later come from the restored data and
	// not from this call.
	Cutter->SetIsDynamicCutter(true, true);
	const FString Id = Cutter->GetInstanceUniqueId();

	TArray<FCutOperationData> Saved;
	FCutOperationData Cut;
	// Lower case on purpose: the restored cut must still find its cutter, which the lookup by the
	// original id checks below.
	Cut.CutterId = Id.ToLower();
	UBooleanCutComponent::ComputeCutBox(Cutter, Cut.CutTransform, Cut.CutDimensions);
	Saved.Add(Cut);
	FCutOperationData Orphan = Cut;
	Orphan.CutterId = TEXT("0123456789ABCDEF0123456789ABCDEF");
	// Moved to X -100 to -40, clear of the first box at -30 to 30 and still inside the worktop.
	// The two cuts therefore remove 2 * 48000 and leave 304000.
	Orphan.CutTransform.SetLocation(FVector(-70, 0, 80));
	Saved.Add(Orphan);

	AFloorGLTFActor* Host = SpawnHost(FVector(0, 0, 80));
	ASSERT_NE(Host, nullptr);
	Host->RestoreCutOperations(Saved, 0.5f);
	// The entries are listed at once; only the cut geometry waits for the delay.
	EXPECT_EQ(Host->BooleanCutComp->AppliedCuts.Num(), 2);
	Harness->AdvanceSeconds(0.4);
	EXPECT_TRUE(CopiesOf(Host).IsEmpty()) << "not before the delay";
	Harness->AdvanceSeconds(0.2);
	ASSERT_EQ(CopiesOf(Host).Num(), 1);
	EXPECT_NEAR(CutVolumeOf(Host), 200.0 * 100.0 * 20.0 - 2.0 * 60.0 * 40.0 * 20.0, 1.0);
	EXPECT_TRUE(Host->BooleanCutComp->ActiveCutters.Contains(Id));
	EXPECT_EQ(Host->BooleanCutComp->ActiveCutters.Num(), 1) << "the orphan's cutter is not there to watch";

	// The watched cutter leaves; the orphan cut stays until a reset.
	Cutter->SetObjectLocation(FVector(0, 300, 80));
	Harness->AdvanceSeconds(2.0);
	ASSERT_EQ(Host->BooleanCutComp->AppliedCuts.Num(), 1);
	EXPECT_EQ(Host->BooleanCutComp->AppliedCuts[0].CutterId, Orphan.CutterId);
	Host->ResetCuts();
	EXPECT_FALSE(Host->HasBooleanCuts());

	// Restoring no cuts empties an existing component.
	Host->RestoreCutOperations(Saved, 0.0f);
	EXPECT_TRUE(Host->HasBooleanCuts());
	// An empty list takes effect at once despite the delay passed with it, as no time is advanced
	// before the check.
	Host->RestoreCutOperations({}, 0.5f);
	EXPECT_FALSE(Host->HasBooleanCuts());
}
