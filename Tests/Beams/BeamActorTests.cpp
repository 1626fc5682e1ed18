/*
 * Checks beam and column actors by their results: the bounds of the body and moulding meshes, the
 * widget's dimensions, the save record and the undo stack. A test gets its element from MakeBeam,
 * changes it through the widget or the actor, and calls Quiet before it reads a changed mesh,
 * because the rebuild comes later than the change. Mesh bounds are in the actor's own frame and
 * centred in plan, so an X extent of 200 shows as a maximum X of 100, whatever the yaw.
 */
#include "BeamsTestFixture.h"
#include "BeamsTestTypes.h"

#include "Actors/BeamDynamic.h"
#include "Actors/SaveData/BeamSaveData.h"
#include "Components/DynamicMeshComponent.h"
#include "GUI/Drawings/GUIBeam.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "UDynamicMesh.h"
#include "UObject/StrongObjectPtr.h"

namespace
{
const UE::Geometry::FDynamicMesh3& BodyMesh(const ABeamDynamic* Beam)
{
	return Beam->DynamicMeshComponent->GetDynamicMesh()->GetMeshRef();
}

const UE::Geometry::FDynamicMesh3& MoldingMesh(const ABeamDynamic* Beam)
{
	return Beam->SweepMoldingMeshComponent->GetDynamicMesh()->GetMeshRef();
}

// Heights are rounded to a thousandth of a unit before they enter the set, so vertices of one ring
// that differ only by float noise count as one level.
int32 CountHeightLevels(const UE::Geometry::FDynamicMesh3& Mesh)
{
	TSet<int64> Levels;
	for (const int32 Vertex : Mesh.VertexIndicesItr())
	{
		Levels.Add(FMath::RoundToInt64(Mesh.GetVertex(Vertex).Z * 1000.0));
	}
	return Levels.Num();
}
} // namespace

TEST_F(FBeamsTest, ColumnStandsOnItsBaseWithItsMouldingAndBecomesACentredBeam)
{
	ABeamDynamic* Column = MakeBeam(EBeamType::Column);
	ASSERT_NE(Column, nullptr);
	UGUIBeam* Widget = Column->GUIBeam;
	EXPECT_FLOAT_EQ(Widget->Length, 40.0f);
	EXPECT_FLOAT_EQ(Widget->Width, 40.0f);
	EXPECT_FLOAT_EQ(Widget->Height, 280.0f);
	EXPECT_FLOAT_EQ(Widget->Elevation, 0.0f);
	ASSERT_GT(BodyMesh(Column).TriangleCount(), 0);
	const FBox Body = BodyMesh(Column).GetBounds();
	EXPECT_NEAR(Body.Min.Z, 0.0, 1e-3);
	EXPECT_NEAR(Body.Max.Z, 280.0, 1e-3);
	// The plan is centred on the actor, so an extent of 40 runs from -20 to 20, while the height
	// starts at the base.
	EXPECT_NEAR(Body.Min.X, -20.0, 1e-3);
	EXPECT_NEAR(Body.Max.Y, 20.0, 1e-3);
	ASSERT_GT(MoldingMesh(Column).TriangleCount(), 0) << "a column wears a skirting";
	const FBox Molding = MoldingMesh(Column).GetBounds();
	EXPECT_NEAR(Molding.Min.Z, 0.0, 1e-3);
	EXPECT_NEAR(Molding.Max.Z, 10.0, 1e-3);
	// 0.1 cm inside each face, 2 cm deep outwards.
	EXPECT_NEAR(Molding.Max.X, 19.9 + 2.0, 1e-2);
	EXPECT_NEAR(Molding.Min.Y, -19.9 - 2.0, 1e-2);

	// Changing the type of a living element must move the same 280 of height to run from -140 to
	// 140, and must also empty the moulding mesh that the column had filled.
	Widget->SetBeamProperties(EBeamType::Beam, 40.0f, 40.0f, 280.0f);
	Quiet();
	const FBox Centred = BodyMesh(Column).GetBounds();
	EXPECT_NEAR(Centred.Min.Z, -140.0, 1e-3);
	EXPECT_NEAR(Centred.Max.Z, 140.0, 1e-3);
	EXPECT_EQ(MoldingMesh(Column).TriangleCount(), 0) << "a beam has no moulding";
}

// A further step begins at each full 100 of height: 99 gives 1 step, 100 gives 2 and 280 gives 3.
TEST_F(FBeamsTest, HeightStepsFollowTheWholeMetres)
{
	ABeamDynamic* Column = MakeBeam(EBeamType::Column);
	ASSERT_NE(Column, nullptr);
	const struct
	{
		float Height;
		int32 Steps;
	} Cases[] = {{99.0f, 1}, {100.0f, 2}, {280.0f, 3}};
	for (const auto& Case : Cases)
	{
		Column->GUIBeam->SetBeamProperties(EBeamType::Column, 40.0f, 40.0f, Case.Height);
		Quiet();
		// Steps are bounded by one more level than there are steps, so a column of 280 with 3
		// steps has vertices at 4 heights.
		EXPECT_EQ(CountHeightLevels(BodyMesh(Column)), Case.Steps + 1) << Case.Height;
	}
}

TEST_F(FBeamsTest, GizmoScaleIsBakedIntoTheDimensions)
{
	ABeamDynamic* Beam = MakeBeam(EBeamType::Beam);
	ASSERT_NE(Beam, nullptr);
	UGUIBeam* Widget = Beam->GUIBeam;
	Widget->SetBeamProperties(EBeamType::Beam, 100.0f, 20.0f, 40.0f);
	Quiet();

	Beam->SetObjectScale(FVector(2.0, 1.0, 0.5));
	// These are read before Quiet, so the widget must hold the new dimensions at once: 100 x 2 =
	// 200, 20 x 1 = 20 and 40 x 0.5 = 20.
	EXPECT_FLOAT_EQ(Widget->Length, 200.0f) << "the gizmo's X scales the X extent";
	EXPECT_FLOAT_EQ(Widget->Width, 20.0f);
	EXPECT_FLOAT_EQ(Widget->Height, 20.0f);
	Quiet();
	// The actor's scale has to return to one, otherwise the factor would count twice, in the mesh
	// and in the transform.
	EXPECT_EQ(Beam->GetActorScale3D(), FVector::OneVector);
	EXPECT_NEAR(BodyMesh(Beam).GetBounds().Max.X, 100.0, 1e-3);

	// From a zero component there is no ratio: the dimension stays; and none goes below 1 cm.
	Beam->SetActorScale3D(FVector(0.0, 1.0, 1.0));
	Beam->SetObjectScale(FVector(3.0, 0.001, 1.0));
	EXPECT_FLOAT_EQ(Widget->Length, 200.0f);
	// The Y ratio would give 20 x 0.001 = 0.02, which is raised to the minimum; X keeps its 200
	// although 3.0 was asked for.
	EXPECT_FLOAT_EQ(Widget->Width, ABeamDynamic::MinScaledExtent);
	EXPECT_FLOAT_EQ(Widget->Height, 20.0f);
}

TEST_F(FBeamsTest, ABurstOfChangesRebuildsOnceHalfASecondAfterItsFirst)
{
	ABeamDynamic* Beam = MakeBeam(EBeamType::Beam);
	ASSERT_NE(Beam, nullptr);
	const int32 Before = Beam->GetRebuildCount();
	// Ten edits 0.04 s apart take 0.4 s, with the last one at 0.36 s. If each edit restarted the
	// delay, the rebuild would come only at 0.86 s and the check at 0.51 s would fail.
	for (int32 Edit = 0; Edit < 10; ++Edit)
	{
		Beam->GUIBeam->SetBeamSize(100.0f + Edit, 20.0f);
		Harness->AdvanceSeconds(0.04, 0.01f);
	}
	EXPECT_EQ(Beam->GetRebuildCount(), Before) << "0.4 s after the first change";
	Harness->AdvanceSeconds(0.11, 0.01f);
	EXPECT_EQ(Beam->GetRebuildCount(), Before + 1) << "0.51 s after the first change";
	Quiet();
	EXPECT_EQ(Beam->GetRebuildCount(), Before + 1);
	// The last edit sets 100 + 9 = 109, half of which is 54.5.
	EXPECT_NEAR(BodyMesh(Beam).GetBounds().Max.X, 54.5, 1e-3) << "the rebuild takes the last size";
}

TEST_F(FBeamsTest, HidingSparesColumnsAndAHiddenBeamKeepsItsShadow)
{
	ABeamDynamic* Beam = MakeBeam(EBeamType::Beam, FVector2D(0, 0));
	ABeamDynamic* Column = MakeBeam(EBeamType::Column, FVector2D(200, 0));
	ABeamDynamic* Orphan = MakeBeam(EBeamType::Column, FVector2D(400, 0));
	ASSERT_TRUE(Beam && Column && Orphan);
	// Without its widget the actor cannot ask it for the type, so the check below shows that the
	// actor can tell by itself that it is a column.
	Orphan->GUIBeam = nullptr;

	for (ABeamDynamic* Each : {Beam, Column, Orphan})
	{
		Each->SetBeamHidden(true);
	}
	EXPECT_TRUE(Beam->IsHidden());
	EXPECT_TRUE(Beam->bIsHidden);
	// In Unreal this flag lets a component go on casting its shadow while it is hidden; it has to
	// be cleared again when the beam is shown.
	EXPECT_TRUE(Beam->DynamicMeshComponent->bCastHiddenShadow);
	EXPECT_EQ(Beam->GUIBeam->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_FALSE(Column->IsHidden());
	EXPECT_FALSE(Orphan->IsHidden()) << "a column whose widget is gone is still a column";

	Beam->SetSelected(true);
	EXPECT_FALSE(Beam->GUIBeam->bIsSelected) << "a hidden beam is not highlighted on the plan";
	Beam->SetBeamHidden(false);
	EXPECT_FALSE(Beam->IsHidden());
	EXPECT_FALSE(Beam->DynamicMeshComponent->bCastHiddenShadow);
}

TEST_F(FBeamsTest, SavedBeamReCreatedByUndoKeepsItsSizeAndOrientation)
{
	ABeamDynamic* Beam = MakeBeam(EBeamType::Beam, FVector2D(100, 50));
	ASSERT_NE(Beam, nullptr);
	Beam->GUIBeam->SetBeamProperties(EBeamType::Beam, 150.0f, 30.0f, 45.0f);
	Beam->SetObjectRotation(FRotator(0.0, 30.0, 0.0));
	Quiet();

	const FInstancedStruct Saved = Beam->ToSaveData();
	const FBeamSaveData* Record = Saved.GetPtr<FBeamSaveData>();
	ASSERT_NE(Record, nullptr);
	// The record and the widget name the plan extents the other way round: the widget's Length of
	// 150 is saved as Width, and its Width of 30 as Length. A load has to swap them back, which
	// the checks after the undo prove.
	EXPECT_FLOAT_EQ(Record->Width, 150.0f) << "the record's Width is the X extent";
	EXPECT_FLOAT_EQ(Record->Length, 30.0f);
	EXPECT_FALSE(Record->MeshData.Contains(Beam->SweepMoldingMeshComponent->GetName()));
	// The id is kept as a string because the actor is deleted below, and the one that undo brings
	// back is found by it.
	const FString Id = Beam->GetInstanceUniqueId();

	Beam->DeleteObject();
	Quiet();
	Undo()->Undo();
	Quiet();
	ABeamDynamic* Back = nullptr;
	for (ABeamDynamic* Each : Harness->FindActors<ABeamDynamic>())
	{
		// A destroyed actor can still turn up in the search with the same id, so only a valid one
		// is accepted.
		if (IsValid(Each) && Each->InstanceUniqueId == Id)
		{
			Back = Each;
		}
	}
	ASSERT_NE(Back, nullptr);
	ASSERT_NE(Back->GUIBeam, nullptr);
	EXPECT_EQ(Back->GUIBeam->BeamType, EBeamType::Beam);
	EXPECT_FLOAT_EQ(Back->GUIBeam->Length, 150.0f);
	EXPECT_FLOAT_EQ(Back->GUIBeam->Width, 30.0f);
	EXPECT_FLOAT_EQ(Back->GUIBeam->Height, 45.0f);
	EXPECT_NEAR(Back->GUIBeam->Angle, 30.0f, 1e-3);
	EXPECT_NEAR(Back->GetActorRotation().Yaw, 30.0, 1e-3);
	EXPECT_EQ(Back->GUIBeam->CenterPosition, FVector2D(100, 50));
	EXPECT_NEAR(BodyMesh(Back).GetBounds().Max.X, 75.0, 1e-3);
}

TEST_F(FBeamsTest, ARecordWithASlotOfAnUnknownComponentStillLoadsItsShape)
{
	ABeamDynamic* Beam = MakeBeam(EBeamType::Beam);
	ASSERT_NE(Beam, nullptr);
	FBeamSaveData Record;
	Record.InstanceUniqueId = Beam->GetInstanceUniqueId();
	Record.ActorTransform = FTransform(FRotator(0, 90, 0), FVector(10, 20, 0));
	Record.Type = EBeamType::Column;
	Record.Width = 60.0f;
	Record.Length = 30.0f;
	Record.Height = 250.0f;
	FMeshMaterialSaveData Unknown;
	Unknown.MaterialData.AddDefaulted();
	Record.MeshData.Add(TEXT("NoSuchComponent"), Unknown);
	// The record turns a beam into a column and carries a material slot under a name that matches
	// no component. The slot must be passed over without stopping the load, and the widget's
	// values are checked straight after the call, with no Quiet between.
	Beam->ApplySaveData(FInstancedStruct::Make(Record));
	EXPECT_EQ(Beam->GUIBeam->BeamType, EBeamType::Column);
	EXPECT_FLOAT_EQ(Beam->GUIBeam->Length, 60.0f);
	EXPECT_FLOAT_EQ(Beam->GUIBeam->Width, 30.0f);
	EXPECT_FLOAT_EQ(Beam->GUIBeam->Height, 250.0f);
	EXPECT_NEAR(Beam->GUIBeam->Angle, 90.0f, 1e-3);
	EXPECT_FLOAT_EQ(Beam->GUIBeam->Elevation, 0.0f);
}

TEST_F(FBeamsTest, DeletedBeamAnnouncesItsEndAndTakesItsWidget)
{
	ABeamDynamic* Beam = MakeBeam(EBeamType::Beam);
	ASSERT_NE(Beam, nullptr);
	// A weak pointer watches the widget without keeping it alive, so the reference held here does
	// not affect the result.
	TWeakObjectPtr<UGUIBeam> Widget = Beam->GUIBeam;
	ASSERT_NE(Beam->GetOnObjectDestroyedDelegate(), nullptr);
	// A dynamic delegate does not keep its target alive, so the strong pointer protects the
	// listener from garbage collection until the test ends.
	TStrongObjectPtr<UBeamDestroyedListener> Listener(NewObject<UBeamDestroyedListener>());
	Beam->GetOnObjectDestroyedDelegate()->AddDynamic(Listener.Get(), &UBeamDestroyedListener::HandleDestroyed);
	const int32 Steps = Undo()->GetUndoStack().Num();
	Beam->DeleteObject();
	EXPECT_EQ(Listener->Heard, 1) << "groups drop a beam on this event";
	ASSERT_TRUE(Widget.IsValid());
	EXPECT_FALSE(Widget->IsInViewport() || Widget->GetParent());
	Quiet();
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps + 1) << "the deletion is one step";
}

TEST_F(FBeamsTest, RotateBy90TurnsTheActorAndItsWidget)
{
	ABeamDynamic* Beam = MakeBeam(EBeamType::Beam);
	ASSERT_NE(Beam, nullptr);
	Beam->RotateBy90();
	Beam->RotateBy90();
	EXPECT_NEAR(Beam->GetActorRotation().Yaw, 180.0, 1e-3);
	// Half a turn can be written as 180 or -180, so only the size of the widget's angle is
	// compared.
	EXPECT_NEAR(FMath::Abs(Beam->GUIBeam->Angle), 180.0f, 1e-3);
}
