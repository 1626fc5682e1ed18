#pragma once

#include "CoreMinimal.h"
#include "Misc/EnumClassFlags.h"
#include "SceneObjectTypes.generated.h"

/** The kind of a selectable object: chooses the selection pop-up and the property panel. */
UENUM(BlueprintType)
enum class ESelectableTypes : uint8
{
	None = 0,
	Wall = 1,
	Beam = 2,
	Stair = 3,
	Room = 4,
	Roof = 5,
	WallPlaceable = 6,
	FloorPlaceable = 7,
	WallAttachable = 8,
	CeilingAttachable = 9,
	Niche = 10,
	PointLight = 11,
	SpotLight = 12,
	RectLight = 13,
	LightHelper = 14,
	Group = 15,
	GroupWall = 16,
	GltfPart = 17,
};

/** The record kind of a saveable object; the project save files records by it. */
UENUM(BlueprintType)
enum class ESaveableActorType : uint8
{
	None = 0,
	Wall = 1,
	ArchWall = 2,
	Beam = 3,
	Stair = 4,
	Room = 5,
	GltfObject = 6,
	WallPlaceable = 7,
	Niche = 8,
	Light = 9,
	MeasurementTool = 10,
	Ambiance = 11,
	CameraPosition = 12,
	Group = 13,
};

/** The kind of group an object can join; only objects of the same kind other than None go together. */
UENUM(BlueprintType)
enum class EGroupType : uint8
{
	None = 0,
	Wall = 1,
	FloorGLTF = 2,
};

/** The transform gizmo's modes that an object offers. */
UENUM(BlueprintType, meta = (Bitflags))
enum class ETransformCapability : uint8
{
	None = 0,
	Translation = 1,
	Rotation = 2,
	Scale = 4,
	Dimensions = 8,
};
ENUM_CLASS_FLAGS(ETransformCapability)
