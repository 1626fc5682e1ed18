#pragma once

#include "CoreMinimal.h"
#include "Actors/WallDynamic.h"
#include "ArchWallDynamic.generated.h"

/**
 * The 3D counterpart of an arched wall. Its plan widget hands it the curved band of its footprint in the straight
 * wall's frame (the chord along X from 0 to ChordLength, Y across, Z up) and the arc's chord and curve height. The
 * rebuild extrudes the band, cuts each opening through it and sorts the faces by the arc: the outer and inner
 * curved faces, the two end faces, the top and the underside.
 */
UCLASS()
class AArchWallDynamic : public AWallDynamic
{
	GENERATED_BODY()

public:
	/** Signed height of the arc above its chord (cm); positive bulges towards +Y of the wall's frame. */
	float CurveHeight = 0.0f;
	/** Straight distance between the wall's ends (cm). */
	float ChordLength = 100.0f;
	/** 0 when the wall is straight. */
	float ArcRadius = 0.0f;
	/** Centre of the arc in the wall's XY plane. */
	FVector2D ArcCenter = FVector2D::ZeroVector;

	/** Stores the chord and curve height and derives the radius and centre. */
	void UpdateArcParameters(float Chord, float InCurveHeight);

	/** Extrudes the band, cuts the openings, repairs, sorts the faces and announces the result. */
	void WallMeshRebuild() override;

	/** Sorts every triangle into a face slot by its normal and where it lies against the arc's centre. */
	void AssignArchFaceMaterialIds(UE::Geometry::FDynamicMesh3& Mesh) const;
	/** The slot of a face with this unit normal and this centroid in the wall's frame. */
	int32 GetArchFaceSlot(const FVector& Normal, const FVector2D& Centroid) const;

	// ISaveInterface
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::ArchWall; }
};
