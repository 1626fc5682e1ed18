/*
 * Builds a curved wall's mesh and saves its curve on top of the straight wall's record. A rebuild
 * extrudes the base outline, cuts the openings, then repairs the mesh and gives each triangle a
 * material slot, UVs, normals and tangents. The slot choice depends on the chord, curve height and
 * arc centre stored by UpdateArcParameters, so those must match the outline before a rebuild.
 * Loading applies the straight wall's data first and the curve after it.
 */
#include "Actors/ArchWallDynamic.h"

#include "Actors/SaveData/ArchWallSaveData.h"
#include "Components/DynamicMeshComponent.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryScript/MeshNormalsFunctions.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GeometryScript/MeshUVFunctions.h"
#include "GUI/Drawings/Wall/GUIArchWall.h"

using namespace UE::Geometry;
using namespace UE::GeometryScript;

namespace
{
// Within this of the chord the wall is straight, as the plan widget's arc points are.
constexpr float StraightHeight = 0.1f;
constexpr double DegenerateSquaredLength = 1e-8;
// Faces whose normal is this close to vertical are the top and the underside.
constexpr double VerticalFace = 0.8;
// Faces whose normal points this much away from (or towards) the arc's centre are its curved sides.
constexpr double CurvedFace = 0.5;

// Gives a zero vector for lengths up to 0.0001, so a dot product with it is 0 instead of a
// division by almost nothing.
FVector2D SafeNormal2D(const FVector2D& Vector)
{
	const double SquaredLength = Vector.SizeSquared();
	return SquaredLength > DegenerateSquaredLength ? Vector / FMath::Sqrt(SquaredLength) : FVector2D::ZeroVector;
}
} // namespace

// Works in a frame where the chord runs along X from 0 to Chord. The sign of the height says to
// which side the wall bulges, and the centre lies on the chord's middle line.
void AArchWallDynamic::UpdateArcParameters(float Chord, float InCurveHeight)
{
	ChordLength = Chord;
	CurveHeight = InCurveHeight;
	const float AbsHeight = FMath::Abs(InCurveHeight);
	float CenterY = 0.0f;
	if (AbsHeight > StraightHeight)
	{
		// A chord of 400 with a height of 50 gives 400 + 25 = 425 and a centre at (200, -375),
		// which is 425 from both chord ends. A height of -50 moves the centre to (200, 375).
		// Near-zero heights take the other branch because the radius would grow without bound.
		ArcRadius = Chord * Chord * (0.125f / AbsHeight) + AbsHeight * 0.5f;
		CenterY = InCurveHeight > 0.0f ? -(ArcRadius - AbsHeight) : ArcRadius - AbsHeight;
	}
	else
	{
		ArcRadius = 0.0f;
	}
	ArcCenter = FVector2D(Chord * 0.5f, CenterY);
}

// Picks one of six slots from a triangle's normal and centre. Near-vertical normals are settled
// first, so the later tests deal only with the upright faces.
int32 AArchWallDynamic::GetArchFaceSlot(const FVector& Normal, const FVector2D& Centroid) const
{
	if (FMath::Abs(Normal.Z) > VerticalFace)
	{
		return Normal.Z > 0.0 ? 4 : 5;
	}
	if (FMath::Abs(CurveHeight) > StraightHeight)
	{
		const FVector2D Horizontal = SafeNormal2D(FVector2D(Normal.X, Normal.Y));
		const FVector2D FromCenter = SafeNormal2D(Centroid - ArcCenter);
		// Close to 1 where the normal points away from the arc's centre, close to -1 where it
		// points towards it, and near 0 on the end faces, which are then told apart by the half of
		// the chord they lie in.
		const double Facing = FVector2D::DotProduct(FromCenter, Horizontal);
		if (Facing > CurvedFace)
		{
			return 2;
		}
		if (Facing < -CurvedFace)
		{
			return 3;
		}
		return Centroid.X < ChordLength * 0.5f ? 1 : 0;
	}
	// A straight wall has no arc centre to measure from, so the larger horizontal part of the
	// normal decides.
	if (FMath::Abs(Normal.X) < FMath::Abs(Normal.Y))
	{
		return Normal.Y > 0.0 ? 1 : 0;
	}
	return Normal.X > 0.0 ? 2 : 3;
}

void AArchWallDynamic::AssignArchFaceMaterialIds(FDynamicMesh3& Mesh) const
{
	EnableMaterialIDs(Mesh);
	for (const int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		const FIndex3i Triangle = Mesh.GetTriangle(TriangleID);
		const FVector V1 = Mesh.GetVertex(Triangle.A);
		const FVector V2 = Mesh.GetVertex(Triangle.B);
		const FVector V3 = Mesh.GetVertex(Triangle.C);
		// Taken from the corners in their winding order, not from stored normals, which are only
		// set later in the rebuild. A triangle without area gives a zero normal and still gets a
		// slot.
		const FVector Normal = FVector::CrossProduct(V2 - V1, V3 - V1).GetSafeNormal();
		const FVector Centroid = (V1 + V2 + V3) / 3.0;
		bool bValid = false;
		SetTriangleMaterialID(Mesh, TriangleID, GetArchFaceSlot(Normal, FVector2D(Centroid.X, Centroid.Y)), bValid);
	}
}

void AArchWallDynamic::WallMeshRebuild()
{
	if (!DynamicMeshComponent)
	{
		return;
	}
	// Counts each rebuild that has a mesh component, even one that leaves the mesh empty.
	++RebuildCount;
	const float Height = GUIWall ? GUIWall->WallHeight : 0.0f;
	UDynamicMesh* WallMesh = DynamicMeshComponent->GetDynamicMesh();
	WallMesh->EditMesh([this, Height](FDynamicMesh3& Mesh)
					   {
		Mesh.Clear();
		// Fewer than three points enclose no area. This leaves only the lambda: the steps after it
		// still run and listeners are still told.
		if (BaseVertices.Num() < 3)
		{
			return;
		}
		EnableMaterialIDs(Mesh);
		FGeometryScriptPrimitiveOptions Options;
		Options.PolygroupMode = EGeometryScriptPrimitivePolygroupMode::PerFace;
		Options.bFlipOrientation = false;
		Options.UVMode = EGeometryScriptPrimitiveUVMode::ScaleToFill;
		Options.MaterialID = 0;
		// Adds a division for each full 100 units: a height of 280 gives 3 steps and 300 gives 4.
		const int32 HeightSteps = 1 + FMath::FloorToInt(Height / 100.0f);
		AppendSimpleExtrudePolygon(Mesh, Options, FTransform::Identity, BaseVertices, Height, HeightSteps, true, EGeometryScriptPrimitiveOriginMode::Base); });

	// Each opening is sized to the wall's present thickness first, so a thickened arch keeps its through-holes.
	const float WallThickness = GUIWall ? GUIWall->Thickness : 0.0f;
	// Loops over a copy of the list, so a cut that changes PlacedPlaceables cannot disturb the
	// iteration.
	for (AActor* Placeable : TArray<TObjectPtr<AActor>>(PlacedPlaceables))
	{
		if (!IsValid(Placeable))
		{
			continue;
		}
		SetPlaceableAttachedWallThickness(Placeable, WallThickness);
		ApplyPlaceableCut(Placeable);
	}

	WallMesh->EditMesh([this](FDynamicMesh3& Mesh)
					   {
		// Repair may change the triangles, so it comes before anything assigned to them. Tangents
		// come last because they are derived from the normals and UVs.
		RepairDynamicMesh(Mesh);
		AssignArchFaceMaterialIds(Mesh);
		// The projection box keeps a fixed side of 100 units, so textures do not stretch with the
		// wall's size.
		SetMeshUVsFromBoxProjection(Mesh, 0, FTransform(FQuat::Identity, FVector::ZeroVector, FVector(100.0, 100.0, 100.0)), 2);
		SetPerFaceNormals(Mesh);
		ComputeTangents(Mesh, FGeometryScriptTangentsOptions()); });

	bMeshDirty = false;
	// The rooms beside an arch follow its rebuilds as they follow a straight wall's.
	OnWallMeshGenerated.Broadcast();
}

FInstancedStruct AArchWallDynamic::ToSaveData()
{
	const FInstancedStruct Straight = Super::ToSaveData();
	const FWallSaveData* StraightRecord = Straight.GetPtr<FWallSaveData>();
	if (!StraightRecord)
	{
		return FInstancedStruct();
	}
	FArchWallSaveData Record;
	// Copies only the straight wall's part of the record, leaving the curve height to be filled in
	// below.
	static_cast<FWallSaveData&>(Record) = *StraightRecord;
	const UGUIArchWall* ArchWidget = Cast<UGUIArchWall>(GUIWall);
	// The widget's value takes precedence; the height stored in the actor is used only without an
	// arch widget.
	Record.CurveHeight = ArchWidget ? ArchWidget->CurveHeight : CurveHeight;
	return FInstancedStruct::Make(Record);
}

void AArchWallDynamic::ApplySaveData(const FInstancedStruct& SaveData)
{
	const FArchWallSaveData* Record = SaveData.GetPtr<FArchWallSaveData>();
	if (!Record)
	{
		// A straight wall's record keeps the arch's present curve height.
		Super::ApplySaveData(SaveData);
		return;
	}
	const float SavedCurveHeight = Record->CurveHeight;
	Super::ApplySaveData(SaveData);
	if (UGUIArchWall* ArchWidget = Cast<UGUIArchWall>(GUIWall))
	{
		// Set after the base record is applied and before the mesh update, so the update already
		// sees the saved curve.
		ArchWidget->SetCurveHeight(SavedCurveHeight);
		UpdateDynamicMesh();
	}
}
