#pragma once

#include "CoreMinimal.h"
#include "GUI/Drawings/DrawingTypes.h"

/** One wall built by a floor-plan import, as the openings are matched against it. */
struct FFloorPlanWallSegment
{
	/** The wall actor's InstanceUniqueId. */
	FString InstanceId;
	/** The wall widget's centre line. */
	FVector2D Start = FVector2D::ZeroVector;
	FVector2D End = FVector2D::ZeroVector;
};

/** A door or window of an extraction reply, in plan coordinates. */
struct FFloorPlanOpening
{
	EPlaceableTypes Type = EPlaceableTypes::InDoor;
	double X1 = 0.0;
	double Y1 = 0.0;
	double X2 = 0.0;
	double Y2 = 0.0;
	/** A point beside the opening that tells which way it turns; (0, 0) without one. */
	bool bHasSwing = false;
	double SwingX = 0.0;
	double SwingY = 0.0;

	/**
	 * Whether the opening lies along Wall: within 20 degrees of parallel, both ends within 30 of its line and its
	 * midpoint over the wall. OutOverlap is the length of the opening that lies over the wall, OutDistance the
	 * larger distance of its ends from the wall's line.
	 */
	bool IsAlongWall(const FFloorPlanWallSegment& Wall, float& OutOverlap, float& OutDistance) const;

	FVector2D GetStart() const { return FVector2D(X1, Y1); }
	FVector2D GetEnd() const { return FVector2D(X2, Y2); }
	FVector2D GetMidpoint() const { return FVector2D((X1 + X2) * 0.5, (Y1 + Y2) * 0.5); }
};
