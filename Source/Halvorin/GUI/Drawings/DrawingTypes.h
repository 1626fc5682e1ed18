#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectPtr.h"
#include "DrawingTypes.generated.h"

/** The plan canvas's active tool; at most one runs at a time. */
UENUM(BlueprintType)
enum class EDrawingTools : uint8
{
	None = 0,
	WallDrawing = 1,
	RectangleDrawing = 2,
	ColumnDrawing = 3,
	BeamDrawing = 4,
	StairDrawing = 5,
	// Arched walls are drawn through WallDrawing with an arched-wall widget class; this value starts nothing.
	ArcWallDrawing = 6,
	Placeable = 7,
	Selection = 8,
	FloorPlanMeasure = 9,
	Measurement = 10,
};

/** The kind of door or window that the placeable tool puts on a wall. */
UENUM(BlueprintType)
enum class EPlaceableTypes : uint8
{
	None = 0,
	WindowOpening = 1,
	Window = 2,
	DoubleWindow = 3,
	DoorOpening = 4,
	InDoor = 5,
	OutDoor = 6,
	DoubleDoor = 7,
	GlassDoor = 8,
	UnequalDoor = 9,
	SlidingDoor = 10,
	FrenchWindow = 11,
};

/** Where a wall's drawn line lies across its thickness. */
UENUM(BlueprintType)
enum class EWallAlignmentMode : uint8
{
	Center = 0,
	Inner = 1,
	Outer = 2,
};

/** Which end a typed wall length moves. */
UENUM(BlueprintType)
enum class EWallResizeDirection : uint8
{
	FromCenter = 0,
	MoveStart = 1,
	MoveEnd = 2,
};

/** What a snap found; the snap line is coloured and labelled by it. */
UENUM(BlueprintType)
enum class ESnapPointType : uint8
{
	None = 0,
	Corner = 1,
	ParallelAxis = 2,
	PerpendicularAxis = 3,
	MidPoint = 4,
	SplitPoint = 5,
};

class UGUIWallBase;

/** The result of a snap: where it lands, on which wall, and whether that wall's start was the nearer end. */
USTRUCT(BlueprintType)
struct FSnapPoint
{
	GENERATED_BODY()

	UPROPERTY()
	FVector2D Position = FVector2D::ZeroVector;

	UPROPERTY()
	bool bIsStartCloser = true;

	UPROPERTY()
	TObjectPtr<UGUIWallBase> Wall;

	UPROPERTY()
	ESnapPointType Type = ESnapPointType::None;
};
