/*
 * Puts niches into walls and checks where they sit, what they cut out and how they survive being
 * saved, copied, deleted and dragged. Each niche carries a cutter mesh; placing it along a ray
 * makes a wall its owner, lists it among that wall's placeables and leads to the wall mesh being
 * rebuilt with the hole. Positions are compared in the wall's frame, where Y runs across the
 * thickness with 0 in the middle, and the cut is measured by wall volume and by rays. Rebuilds and
 * undo steps are let through with TickFrame and Quiet before results are read.
 */
#include "Actors/NicheGLTFActor.h"
#include "Actors/SaveData/NicheGLTFSaveData.h"
#include "Actors/WallDynamic.h"
#include "Components/DynamicMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GeometryScript/MeshQueryFunctions.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "NichesTestFixture.h"

namespace
{
// The query fills both area and volume; only the volume is used. Differences between two readings
// tell how much the niches removed, in cubic centimetres.
double WallVolume(const AWallDynamic* Wall)
{
	double Area = 0.0;
	double Volume = 0.0;
	UE::GeometryScript::GetMeshVolumeArea(Wall->GetDynamicMeshComponent()->GetDynamicMesh()->GetMeshRef(), Area, Volume);
	return Volume;
}

/** The wall-frame Y range the niche's cutter covers. */
FVector2D CutterSpanAcrossWall(const ANicheGLTFActor* Niche)
{
	// The bounds are in the cutter's own space and the niche may be turned by 180 degrees or
	// scaled, so all eight corners are carried into the wall's frame before the range is taken.
	const FBox Box = UE::GeometryScript::GetMeshBoundingBox(Niche->DynamicMeshComponent->GetDynamicMesh()->GetMeshRef());
	const FTransform ToWall = Niche->GetHoleRelativeTransform();
	// Starts inverted, so the first corner sets both ends.
	FVector2D Span(TNumericLimits<double>::Max(), TNumericLimits<double>::Lowest());
	for (int32 Corner = 0; Corner < 8; ++Corner)
	{
		// Bits 0, 1 and 2 of the index choose the X, Y and Z end: corner 5 is binary 101 and takes
		// Max.X, Min.Y, Max.Z.
		const FVector Point((Corner & 1) ? Box.Max.X : Box.Min.X, (Corner & 2) ? Box.Max.Y : Box.Min.Y, (Corner & 4) ? Box.Max.Z : Box.Min.Z);
		const double Y = ToWall.TransformPosition(Point).Y;
		Span.X = FMath::Min(Span.X, Y);
		Span.Y = FMath::Max(Span.Y, Y);
	}
	return Span;
}

/** Wall-frame Y where a ray across the wall from one side first meets the wall (niches ignored); NaN for none. */
double FirstWallHitAcross(UWorld* World, const AWallDynamic* Wall, double AlongWall, double Height, double FromY)
{
	const FTransform WallTransform = Wall->GetActorTransform();
	FCollisionQueryParams Params;
	for (TActorIterator<ANicheGLTFActor> It(World); It; ++It)
	{
		// A niche's own meshes would stop the ray in the opening; with niches ignored it goes on
		// to the wall's cut surface.
		Params.AddIgnoredActor(*It);
	}
	FHitResult Hit;
	// From FromY to -FromY the ray crosses the full thickness, so the sign of FromY picks the side
	// that is met first.
	if (!World->LineTraceSingleByChannel(Hit, WallTransform.TransformPosition(FVector(AlongWall, FromY, Height)), WallTransform.TransformPosition(FVector(AlongWall, -FromY, Height)), ECC_Visibility, Params))
	{
		// EXPECT_NEAR fails on NaN whatever the tolerance, so a missed wall cannot pass for a
		// distance.
		return std::numeric_limits<double>::quiet_NaN();
	}
	return WallTransform.InverseTransformPosition(FVector(Hit.Location)).Y;
}
} // namespace

TEST_F(FNichesTest, ANicheCutsTheFaceItOpensOnAndStaysInsideTheWall)
{
	struct FFaceCase
	{
		float Thickness;
		/** The side the placement ray comes from. */
		double FromY;
		// Where the niche's front lies in the wall frame. In a 20 cm wall it is flush with the
		// face at 10. In a 4 cm wall the back stops at -2, so the front of the 10 cm deep niche is
		// at 8.
		double LocalY;
		double Yaw;
		// From the niche's back to 5 cm beyond its front: 0 to 10 + 5 = 15, or -2 to 8 + 5 = 13 in
		// the thin wall.
		FVector2D Span;
	};
	// A 10 cm niche in a 20 cm wall sits in either face; in a 4 cm wall its back stops at the other face and it
	// stands out of its own face, with the cutter 5 cm beyond its front.
	const FFaceCase Cases[] = {
		{20.0f, 100.0, 10.0, 0.0, FVector2D(0.0, 15.0)},
		{20.0f, -100.0, -10.0, 180.0, FVector2D(-15.0, 0.0)},
		{4.0f, 100.0, 8.0, 0.0, FVector2D(-2.0, 13.0)},
	};
	// Each row gets its own wall, 500 away from the last, so a ray cannot meet another row's wall.
	double Offset = 0.0;
	for (const FFaceCase& Case : Cases)
	{
		const FString Row = FString::Printf(TEXT("%.0f cm wall from %.0f"), Case.Thickness, Case.FromY);
		AWallDynamic* Wall = MakeWall(FVector2D(0, Offset), FVector2D(300, Offset), Case.Thickness);
		Offset += 500.0;
		ASSERT_NE(Wall, nullptr);
		ANicheGLTFActor* Niche = SpawnNiche();
		ASSERT_NE(Niche, nullptr);
		EXPECT_NEAR(Niche->ModelDepth, 10.0, 1e-3);
		// The ray starts on the FromY side and points back across the wall, hence the negated
		// sign.
		DragOntoWall(Niche, Wall, FVector(150, Case.FromY, 120), FVector(0, -FMath::Sign(Case.FromY), 0));

		ASSERT_EQ(Niche->OwnerWall, Wall) << TCHAR_TO_UTF8(*Row);
		EXPECT_EQ(Wall->PlacedPlaceables.Num(), 1) << TCHAR_TO_UTF8(*Row);
		const FVector Local = Niche->GetRootComponent()->GetRelativeLocation();
		EXPECT_NEAR(Local.Y, Case.LocalY, 0.01) << TCHAR_TO_UTF8(*Row);
		EXPECT_NEAR(Local.X, 150.0, 0.01) << TCHAR_TO_UTF8(*Row);
		// A half turn may be reported as 180 or -180, so only the size of the angle is compared.
		EXPECT_NEAR(FMath::Abs(FRotator::NormalizeAxis(Niche->GetRootComponent()->GetRelativeRotation().Yaw)), Case.Yaw, 0.01) << TCHAR_TO_UTF8(*Row);
		// WallNormal is a world direction and points to the side the ray came from, so the
		// expected value is turned out of the wall's frame.
		EXPECT_TRUE(Niche->WallNormal.Equals(Wall->GetActorTransform().TransformVectorNoScale(FVector(0, FMath::Sign(Case.FromY), 0)), 1e-4)) << TCHAR_TO_UTF8(*Row);
		// The 10 cm depth is stretched to 15 so that the cutter sticks out 5 cm; a cutter ending
		// exactly in the wall face would make the cut depend on coinciding surfaces.
		EXPECT_NEAR(Niche->DynamicMeshComponent->GetRelativeScale3D().Y, 1.5, 1e-4) << TCHAR_TO_UTF8(*Row);
		const FVector2D Span = CutterSpanAcrossWall(Niche);
		EXPECT_NEAR(Span.X, Case.Span.X, 0.01) << TCHAR_TO_UTF8(*Row);
		EXPECT_NEAR(Span.Y, Case.Span.Y, 0.01) << TCHAR_TO_UTF8(*Row);
	}
}

TEST_F(FNichesTest, TheRebuiltWallIsCutThroughItsFrontFaceOnlyAndWholeBehind)
{
	AWallDynamic* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0), 20.0f);
	ASSERT_NE(Wall, nullptr);
	// Taken before the niche is placed, as the reference for the cut.
	const double Solid = WallVolume(Wall);
	ANicheGLTFActor* Niche = SpawnNiche();
	ASSERT_NE(Niche, nullptr);
	DragOntoWall(Niche, Wall, FVector(150, 100, 120), FVector(0, -1, 0));
	ASSERT_EQ(Niche->OwnerWall, Wall);

	// The hole is 40 by 10 by 40, or 16000. The cutter's extra 5 cm lies in front of the wall and
	// removes nothing.
	EXPECT_NEAR(WallVolume(Wall), Solid - 40.0 * 10.0 * 40.0, 10.0);
	UWorld* World = Harness->GetWorld();
	// Half of the 40 cm opening above the niche's origin, so the rays pass through the middle of
	// the hole.
	const double Height = Niche->GetRootComponent()->GetRelativeLocation().Z + 20.0;
	// From the front the ray reaches the niche's back; from behind it meets the untouched back face.
	EXPECT_NEAR(FirstWallHitAcross(World, Wall, 150.0, Height, 100.0), 0.0, 0.05);
	EXPECT_NEAR(FirstWallHitAcross(World, Wall, 150.0, Height, -100.0), -10.0, 0.05);
	EXPECT_NEAR(FirstWallHitAcross(World, Wall, 60.0, Height, 100.0), 10.0, 0.05) << "beside the niche";
}

TEST_F(FNichesTest, ATraceThatHitsNoWallLeavesTheNicheWhereItIs)
{
	ANicheGLTFActor* Niche = SpawnNiche(FTransform(FVector(0, 0, 5000)));
	ASSERT_NE(Niche, nullptr);
	// No wall has been made in this test, so the ray has none to find; the niche must not be moved
	// to the ray either.
	Niche->PlaceAlongTrace(FVector(0, 0, 4000), FVector(0, 0, 1));
	EXPECT_EQ(Niche->OwnerWall, nullptr);
	EXPECT_TRUE(Niche->GetActorLocation().Equals(FVector(0, 0, 5000), 1e-3));
}

TEST_F(FNichesTest, ARolledNicheRoundTripsThroughItsRecordOntoTheSameWall)
{
	AWallDynamic* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0), 20.0f);
	ASSERT_NE(Wall, nullptr);
	ANicheGLTFActor* Niche = SpawnNiche();
	ASSERT_NE(Niche, nullptr);
	Niche->RegisterWithController();
	DragOntoWall(Niche, Wall, FVector(100, 100, 120), FVector(0, -1, 0));
	Niche->UpdateObjectRotation(15.0f);
	// Rotation and location are kept as values because the niche is deleted before they are
	// compared.
	const FRotator Rolled = Niche->GetActorRotation();
	const FVector Location = Niche->GetActorLocation();
	const FInstancedStruct Record = Niche->ToSaveData();
	// Get on an FInstancedStruct of another type would halt the run, so the type is checked first.
	ASSERT_TRUE(Record.GetPtr<FNicheGLTFSaveData>());
	// The record names the wall by its id, which is how the restored niche finds it again.
	EXPECT_EQ(Record.Get<FNicheGLTFSaveData>().OwnerWallInstanceId, Wall->GetInstanceUniqueId());
	EXPECT_EQ(Record.Get<FNicheGLTFSaveData>().ModelId, NicheModelId);
	// The niche must be gone from the wall first; otherwise the count of one after restoring could
	// not be told from a leftover entry.
	Niche->DeleteObject();
	TickFrame();
	Quiet();
	EXPECT_EQ(Wall->PlacedPlaceables.Num(), 0);

	ANicheGLTFActor* Restored = SpawnNiche();
	ASSERT_NE(Restored, nullptr);
	Restored->ApplySaveData(Record);
	TickFrame();
	Quiet();
	EXPECT_EQ(Restored->OwnerWall, Wall);
	EXPECT_EQ(Restored->GetAttachParentActor(), Wall);
	EXPECT_EQ(Wall->PlacedPlaceables.Num(), 1);
	// Quaternions are compared because the same orientation can be written with different pitch,
	// yaw and roll values.
	EXPECT_TRUE(Restored->GetActorQuat().Equals(Rolled.Quaternion(), 1e-4)) << TCHAR_TO_UTF8(*Restored->GetActorRotation().ToString());
	EXPECT_TRUE(Restored->GetActorLocation().Equals(Location, 0.01));
	// The new actor takes over the saved id, so whatever refers to the niche by id finds the
	// restored one.
	EXPECT_EQ(Restored->GetInstanceUniqueId(), Record.Get<FNicheGLTFSaveData>().InstanceUniqueId);
}

TEST_F(FNichesTest, ARecordForAMissingWallRestoresTheNicheAtItsSavedPlaceOnNoWall)
{
	AWallDynamic* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0), 20.0f);
	ASSERT_NE(Wall, nullptr);
	ANicheGLTFActor* Niche = SpawnNiche();
	ASSERT_NE(Niche, nullptr);
	DragOntoWall(Niche, Wall, FVector(100, 100, 120), FVector(0, -1, 0));
	ASSERT_EQ(Wall->PlacedPlaceables.Num(), 1);
	// ToSaveData returns a temporary, so the record is copied out of it before being edited.
	FNicheGLTFSaveData Record = Niche->ToSaveData().Get<FNicheGLTFSaveData>();
	Record.ActorTransform = FTransform(FRotator(0, 30, 0), FVector(40, 700, 90));
	Record.OwnerWallInstanceId = TEXT("no-such-wall");
	// Applied to the same niche while it still stands on the wall, so restoring has to undo the
	// old placement and not just skip the new one.
	Niche->ApplySaveData(FInstancedStruct::Make(Record));
	TickFrame();
	Quiet();
	EXPECT_EQ(Niche->OwnerWall, nullptr);
	EXPECT_TRUE(Niche->GetActorLocation().Equals(FVector(40, 700, 90), 0.01));
	EXPECT_TRUE(Niche->GetActorQuat().Equals(FRotator(0, 30, 0).Quaternion(), 1e-4));
	// It must not stay listed on the wall it stood on.
	EXPECT_EQ(Wall->PlacedPlaceables.Num(), 0);
}

TEST_F(FNichesTest, SelectionShowsTheCutterAndLetsItBeHit)
{
	ANicheGLTFActor* Niche = SpawnNiche();
	ASSERT_NE(Niche, nullptr);
	EXPECT_EQ(Niche->GetSelectableType(), ESelectableTypes::Niche);
	EXPECT_EQ(Niche->GetSaveableActorType(), ESaveableActorType::Niche);
	// Compared for equality, so a further capability would fail here as well as a missing one.
	EXPECT_EQ(Niche->GetTransformCapabilities(), ETransformCapability::Translation | ETransformCapability::Rotation | ETransformCapability::Scale);
	Niche->SetSelected(true);
	EXPECT_TRUE(Niche->GetSelected());
	EXPECT_FALSE(Niche->DynamicMeshComponent->bHiddenInGame);
	EXPECT_EQ(Niche->DynamicMeshComponent->GetCollisionResponseToChannel(ECC_GameTraceChannel1), ECR_Block);
	// Deselecting has to reverse both the visibility and the trace response; a hidden cutter that
	// still blocked the channel would catch hits meant for what lies behind it.
	Niche->SetSelected(false);
	EXPECT_TRUE(Niche->DynamicMeshComponent->bHiddenInGame);
	EXPECT_EQ(Niche->DynamicMeshComponent->GetCollisionResponseToChannel(ECC_GameTraceChannel1), ECR_Ignore);
}

TEST_F(FNichesTest, DimensionsRunUpDownAndAlongTheWallFace)
{
	AWallDynamic* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0), 20.0f);
	ASSERT_NE(Wall, nullptr);
	ANicheGLTFActor* Niche = SpawnNiche();
	ASSERT_NE(Niche, nullptr);
	// Before any placement the normal is up, and the along-wall direction is zero.
	TArray<FVector> Directions = Niche->GetDimensionDirections();
	ASSERT_EQ(Directions.Num(), 4);
	// Up crossed with an up normal has no length, and its safe normal is the zero vector.
	EXPECT_TRUE(Directions[2].IsZero());
	DragOntoWall(Niche, Wall, FVector(100, 100, 120), FVector(0, -1, 0));
	Directions = Niche->GetDimensionDirections();
	ASSERT_EQ(Directions.Num(), 4);
	EXPECT_EQ(Directions[0], FVector(0, 0, 1));
	EXPECT_EQ(Directions[1], FVector(0, 0, -1));
	// For a normal of (0, 1, 0) this gives (-1, 0, 0), a horizontal line in the wall face.
	const FVector Along = FVector::CrossProduct(FVector(0, 0, 1), Niche->WallNormal).GetSafeNormal();
	EXPECT_TRUE(Directions[2].Equals(Along, 1e-6));
	EXPECT_TRUE(Directions[3].Equals(-Along, 1e-6));
	// The operator is the dot product. Which way along the wall the direction points depends on
	// the side the niche opens on, hence the absolute value.
	EXPECT_NEAR(FMath::Abs(Directions[2] | Wall->GetActorForwardVector()), 1.0, 1e-6);
	const TArray<AActor*> Ignored = Niche->GetDimensionIgnoredActors();
	ASSERT_EQ(Ignored.Num(), 2);
	EXPECT_EQ(Ignored[0], Niche);
	// The owning wall is skipped too, as the niche sits inside it and a measurement starting there
	// would end at once.
	EXPECT_EQ(Ignored[1], Wall);
}

TEST_F(FNichesTest, ACopyOnAWallSitsAtItsStartCutAndUndoableAndAFreeCopyStaysFree)
{
	AWallDynamic* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0), 20.0f);
	ASSERT_NE(Wall, nullptr);
	const double Solid = WallVolume(Wall);
	ANicheGLTFActor* Niche = SpawnNiche();
	ASSERT_NE(Niche, nullptr);
	Niche->RegisterWithController();
	DragOntoWall(Niche, Wall, FVector(200, 100, 120), FVector(0, -1, 0));
	// Counted after the drag, so the single extra step expected below belongs to the copy alone.
	const int32 Steps = Undo()->GetUndoStack().Num();

	ANicheGLTFActor* Copy = Cast<ANicheGLTFActor>(Niche->DuplicateActor());
	ASSERT_NE(Copy, nullptr);
	TickFrame();
	Quiet();
	EXPECT_NE(Copy->GetInstanceUniqueId(), Niche->GetInstanceUniqueId());
	EXPECT_EQ(Copy->ModelId, Niche->ModelId);
	EXPECT_EQ(Copy->OwnerWall, Wall);
	EXPECT_EQ(Copy->GetAttachParentActor(), Wall);
	EXPECT_NEAR(Copy->GetRootComponent()->GetRelativeLocation().X, 0.0, 0.01);
	// The copy goes to the wall's start and is centred in height: what remains of the wall above
	// and below a 40 cm opening is split evenly.
	EXPECT_NEAR(Copy->GetRootComponent()->GetRelativeLocation().Z, (Wall->GetWallHeight() - 40.0) * 0.5, 0.01);
	EXPECT_EQ(Wall->PlacedPlaceables.Num(), 2);
	// How much the copy removes at the very start of the wall is not pinned down; over 100 beyond
	// the first niche's 16000 is enough to show a second cut.
	EXPECT_LT(WallVolume(Wall), Solid - 40.0 * 10.0 * 40.0 - 100.0) << "both niches are cut";
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps + 1);
	// The id is kept as a string because the undo removes the copy, and its pointer must not be
	// used after that.
	const FString CopyId = Copy->GetInstanceUniqueId();
	Undo()->Undo();
	TickFrame();
	Quiet();
	EXPECT_FALSE(Controller()->FindActorById(CopyId).GetObject());
	EXPECT_EQ(Wall->PlacedPlaceables.Num(), 1);

	ANicheGLTFActor* Free = SpawnNiche(FTransform(FRotator(0, 45, 0), FVector(30, 900, 50)));
	ASSERT_NE(Free, nullptr);
	ANicheGLTFActor* FreeCopy = Cast<ANicheGLTFActor>(Free->DuplicateActor());
	ASSERT_NE(FreeCopy, nullptr);
	EXPECT_EQ(FreeCopy->OwnerWall, nullptr);
	EXPECT_EQ(FreeCopy->GetAttachParentActor(), nullptr);
	// Without a wall the copy lands exactly on the original, with no offset.
	EXPECT_TRUE(FreeCopy->GetActorLocation().Equals(FVector(30, 900, 50), 0.01));
	EXPECT_TRUE(FreeCopy->GetActorQuat().Equals(FRotator(0, 45, 0).Quaternion(), 1e-4));
}

TEST_F(FNichesTest, UndoingADeletionPutsTheNicheBackInItsWallWithItsSharedMaterials)
{
	AWallDynamic* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0), 20.0f);
	ASSERT_NE(Wall, nullptr);
	const double Solid = WallVolume(Wall);
	ANicheGLTFActor* Niche = SpawnNiche();
	ASSERT_NE(Niche, nullptr);
	Niche->RegisterWithController();
	DragOntoWall(Niche, Wall, FVector(150, 100, 120), FVector(0, -1, 0));
	const TArray<UStaticMeshComponent*> Meshes = Niche->GetModelMeshComponents();
	ASSERT_EQ(Meshes.Num(), 2);
	for (UStaticMeshComponent* Mesh : Meshes)
	{
		// Both meshes get the colour in slot 0, written straight into the niche's own records so
		// that no undo step is needed for it. FindChecked halts the run if the slot is missing.
		Niche->MeshToMaterialIndexTextureMap.FindChecked(Mesh).MaterialIndexToData.FindChecked(0).CurrentColor = FLinearColor(1, 0, 0, 1);
	}
	const FString Id = Niche->GetInstanceUniqueId();
	Quiet();
	Niche->DeleteObject();
	TickFrame();
	Quiet();
	// The hole has to close with the deletion, otherwise the volume check after the undo would
	// prove nothing.
	EXPECT_NEAR(WallVolume(Wall), Solid, 1.0);

	Undo()->Undo();
	TickFrame();
	Quiet();
	// Looked up by id instead of reusing the old pointer, since the deleted actor is not the one
	// to inspect.
	ANicheGLTFActor* Restored = Cast<ANicheGLTFActor>(Controller()->FindActorById(Id).GetObject());
	ASSERT_NE(Restored, nullptr);
	EXPECT_EQ(Restored->OwnerWall, Wall);
	EXPECT_EQ(Wall->PlacedPlaceables.Num(), 1);
	EXPECT_NEAR(WallVolume(Wall), Solid - 40.0 * 10.0 * 40.0, 10.0);
	const TArray<UStaticMeshComponent*> RestoredMeshes = Restored->GetModelMeshComponents();
	ASSERT_EQ(RestoredMeshes.Num(), 2);
	const FMaterialTextureMap* First = Restored->MeshToMaterialIndexTextureMap.Find(RestoredMeshes[0]);
	const FMaterialTextureMap* Second = Restored->MeshToMaterialIndexTextureMap.Find(RestoredMeshes[1]);
	// Indexing a TMap with a missing key halts the run, so both slots are confirmed before they
	// are read.
	ASSERT_TRUE(First && Second && First->MaterialIndexToData.Contains(0) && Second->MaterialIndexToData.Contains(0));
	EXPECT_EQ(First->MaterialIndexToData[0].CurrentColor, FLinearColor(1, 0, 0, 1));
	EXPECT_EQ(Second->MaterialIndexToData[0].CurrentColor, FLinearColor(1, 0, 0, 1));
	// Equal colours could also come from two separate materials; the equal id shows that the
	// meshes still share one.
	EXPECT_EQ(First->MaterialIndexToData[0].MaterialInstanceID, Second->MaterialIndexToData[0].MaterialInstanceID);
}

TEST_F(FNichesTest, WhileDraggedTheNicheLeavesItsWallAndTheRotateInputRollsItUntilTheDragEnds)
{
	AWallDynamic* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0), 20.0f);
	ASSERT_NE(Wall, nullptr);
	const double Solid = WallVolume(Wall);
	ANicheGLTFActor* Niche = SpawnNiche();
	ASSERT_NE(Niche, nullptr);
	DragOntoWall(Niche, Wall, FVector(150, 100, 120), FVector(0, -1, 0));
	ASSERT_EQ(Wall->PlacedPlaceables.Num(), 1);
	const double Roll = Niche->GetActorRotation().Roll;

	Niche->StartDrag();
	TickFrame();
	Quiet();
	EXPECT_EQ(Niche->OwnerWall, nullptr);
	EXPECT_EQ(Niche->GetAttachParentActor(), Wall) << "it stays attached until another wall takes it";
	EXPECT_EQ(Wall->PlacedPlaceables.Num(), 0);
	// Starting the drag already closes the hole, before the niche has a new place.
	EXPECT_NEAR(WallVolume(Wall), Solid, 1.0);
	Controller()->OnRotateObject.Broadcast(15.0f);
	// On a wall the input is added to the roll, so the niche turns within the wall face.
	EXPECT_NEAR(Niche->GetActorRotation().Roll, Roll + 15.0, 1e-3);

	const FTransform WallTransform = Wall->GetActorTransform();
	// The ray is given in the wall's frame and handed over directly, so the drop point does not
	// depend on the mouse.
	Niche->PlaceAlongTrace(WallTransform.TransformPosition(FVector(150, 100, 120)), WallTransform.TransformVectorNoScale(FVector(0, -1, 0)));
	Niche->EndDrag();
	TickFrame();
	Quiet();
	EXPECT_EQ(Niche->OwnerWall, Wall);
	EXPECT_EQ(Wall->PlacedPlaceables.Num(), 1);
	// A loose bound: it only shows that a hole is back after the drop.
	EXPECT_LT(WallVolume(Wall), Solid - 1000.0);
	const FRotator Settled = Niche->GetActorRotation();
	Controller()->OnRotateObject.Broadcast(15.0f);
	EXPECT_TRUE(Niche->GetActorRotation().Equals(Settled, 1e-3)) << "the rotate input is let go with the drag";
}

TEST_F(FNichesTest, MovesAndScalesAreKeptInsideTheWallWithTheCutterAtTheFace)
{
	AWallDynamic* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0), 20.0f);
	ASSERT_NE(Wall, nullptr);
	ANicheGLTFActor* Niche = SpawnNiche();
	ASSERT_NE(Niche, nullptr);
	DragOntoWall(Niche, Wall, FVector(150, 100, 120), FVector(0, -1, 0));
	const FTransform WallTransform = Wall->GetActorTransform();
	struct FEditCase
	{
		/** Wall-frame location asked for. */
		FVector Asked;
		double ExpectedY;
	};
	// Pushed through the back face it stops with its back in that face; pulled out it stops with its front in the
	// face it opens on.
	const FEditCase Cases[] = {{FVector(80, -30, 100), 0.0}, {FVector(80, 40, 100), 10.0}, {FVector(80, 4, 100), 4.0}};
	for (const FEditCase& Case : Cases)
	{
		Niche->SetObjectLocation(WallTransform.TransformPosition(Case.Asked));
		const FVector Local = Niche->GetRootComponent()->GetRelativeLocation();
		EXPECT_NEAR(Local.Y, Case.ExpectedY, 0.01) << TCHAR_TO_UTF8(*Case.Asked.ToString());
		EXPECT_NEAR(Local.X, 80.0, 0.01);
		EXPECT_NEAR(Local.Z, 100.0, 0.01);
		// The cutter always ends 5 cm beyond the wall face.
		EXPECT_NEAR(CutterSpanAcrossWall(Niche).Y, 15.0, 0.01) << TCHAR_TO_UTF8(*Case.Asked.ToString());
	}
	// The last row left the niche at Y = 4. With a depth of 15 its back would be at -11, so it
	// moves forward to 5. Had the rows ended at 10, no move would be needed and this check would
	// fail.
	Niche->SetObjectScale(FVector(1, 1.5, 1));
	EXPECT_NEAR(Niche->GetRootComponent()->GetRelativeLocation().Y, 5.0, 0.01) << "15 cm deep its back comes forward to the back face";
	Niche->SetObjectScale(FVector(1, 2.5, 1));
	// The back stays at -10, so the front comes to -10 + 25 = 15, past the face at 10.
	EXPECT_NEAR(Niche->GetRootComponent()->GetRelativeLocation().Y, 15.0, 0.01) << "25 cm deep, deeper than the wall, it stands out of its face";
	const FVector2D Span = CutterSpanAcrossWall(Niche);
	EXPECT_NEAR(Span.X, -10.0, 0.01);
	// Once the front stands outside the wall, the cutter's 5 cm are counted from the front and not
	// from the face: 15 + 5 = 20.
	EXPECT_NEAR(Span.Y, 20.0, 0.01);
}
