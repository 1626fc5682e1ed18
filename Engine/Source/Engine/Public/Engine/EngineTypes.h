#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "EngineTypes.generated.h"

/** Why an actor or component leaves play. */
namespace EEndPlayReason
{
enum Type : int32
{
	/** Destroyed explicitly. */
	Destroyed,
	/** The world is being replaced by travel to another map. */
	LevelTransition,
	/** A play-in-editor session ended. */
	EndPlayInEditor,
	/** The level was streamed out or the actor removed from a level without destruction. */
	RemovedFromWorld,
	/** The application is shutting down. */
	Quit,
};
}

/** What SpawnActor does when the new actor would overlap something. There is no collision test yet, so all spawn. */
UENUM()
enum class ESpawnActorCollisionHandlingMethod : uint8
{
	Undefined,
	AlwaysSpawn,
	AdjustIfPossibleButAlwaysSpawn,
	AdjustIfPossibleButDontSpawnIfColliding,
	DontSpawnIfColliding,
};

/** How the spawn transform's scale combines with the root component's own relative scale. */
UENUM()
enum class ESpawnActorScaleMethod : uint8
{
	OverrideRootScale,
	MultiplyWithRoot,
	SelectDefaultAtRuntime,
};

/** What SpawnActor does when the requested name is taken. */
enum class ESpawnActorNameMode : uint8
{
	Required_Fatal,
	Required_ErrorAndReturnNull,
	Required_ReturnNull,
	Requested,
};

namespace EComponentMobility
{
enum Type : int32
{
	Static,
	Stationary,
	Movable,
};
}

enum class ETeleportType : uint8
{
	None,
	TeleportPhysics,
	ResetPhysics,
};

enum ELevelTick
{
	LEVELTICK_TimeOnly = 0,
	LEVELTICK_ViewportsOnly = 1,
	LEVELTICK_All = 2,
	LEVELTICK_PauseTick = 3,
};

namespace EWorldType
{
enum Type : int32
{
	None,
	Game,
	Editor,
	PIE,
	EditorPreview,
	GamePreview,
	GameRPC,
	Inactive,
};
}

namespace ECollisionEnabled
{
enum Type : int32
{
	NoCollision,
	QueryOnly,
	PhysicsOnly,
	QueryAndPhysics,
	ProbeOnly,
	QueryAndProbe,
};
}

/** What happens to one part (location, rotation or scale) of a component's transform when it is attached. */
enum class EAttachmentRule : uint8
{
	/** The relative value stays; the world value follows the new parent. */
	KeepRelative,
	/** The world value stays; the relative value is recomputed against the new parent. */
	KeepWorld,
	/** The relative value becomes identity: the part snaps to the parent (or its socket). */
	SnapToTarget,
};

struct FAttachmentTransformRules
{
	static const FAttachmentTransformRules KeepRelativeTransform;
	static const FAttachmentTransformRules KeepWorldTransform;
	static const FAttachmentTransformRules SnapToTargetNotIncludingScale;
	static const FAttachmentTransformRules SnapToTargetIncludingScale;

	FAttachmentTransformRules(EAttachmentRule InRule, bool bInWeldSimulatedBodies)
		: LocationRule(InRule), RotationRule(InRule), ScaleRule(InRule), bWeldSimulatedBodies(bInWeldSimulatedBodies)
	{
	}
	FAttachmentTransformRules(EAttachmentRule InLocationRule, EAttachmentRule InRotationRule, EAttachmentRule InScaleRule, bool bInWeldSimulatedBodies)
		: LocationRule(InLocationRule), RotationRule(InRotationRule), ScaleRule(InScaleRule), bWeldSimulatedBodies(bInWeldSimulatedBodies)
	{
	}

	EAttachmentRule LocationRule;
	EAttachmentRule RotationRule;
	EAttachmentRule ScaleRule;
	bool bWeldSimulatedBodies;
};

enum class EDetachmentRule : uint8
{
	/** The relative value stays and becomes the world value. */
	KeepRelative,
	/** The world value stays. */
	KeepWorld,
};

struct FDetachmentTransformRules
{
	static const FDetachmentTransformRules KeepRelativeTransform;
	static const FDetachmentTransformRules KeepWorldTransform;

	FDetachmentTransformRules(EDetachmentRule InRule, bool bInCallModify)
		: LocationRule(InRule), RotationRule(InRule), ScaleRule(InRule), bCallModify(bInCallModify)
	{
	}
	FDetachmentTransformRules(EDetachmentRule InLocationRule, EDetachmentRule InRotationRule, EDetachmentRule InScaleRule, bool bInCallModify)
		: LocationRule(InLocationRule), RotationRule(InRotationRule), ScaleRule(InScaleRule), bCallModify(bInCallModify)
	{
	}
	FDetachmentTransformRules(const FAttachmentTransformRules& AttachmentRules, bool bInCallModify)
		: LocationRule(ToDetach(AttachmentRules.LocationRule)), RotationRule(ToDetach(AttachmentRules.RotationRule)), ScaleRule(ToDetach(AttachmentRules.ScaleRule)), bCallModify(bInCallModify)
	{
	}

	EDetachmentRule LocationRule;
	EDetachmentRule RotationRule;
	EDetachmentRule ScaleRule;
	bool bCallModify;

private:
	static EDetachmentRule ToDetach(EAttachmentRule Rule) { return Rule == EAttachmentRule::KeepRelative ? EDetachmentRule::KeepRelative : EDetachmentRule::KeepWorld; }
};

/** When an actor or component ticks relative to the others; all groups run in one pass here, in this order. */
enum ETickingGroup : int32
{
	TG_PrePhysics,
	TG_StartPhysics,
	TG_DuringPhysics,
	TG_EndPhysics,
	TG_PostPhysics,
	TG_PostUpdateWork,
	TG_LastDemotable,
	TG_NewlySpawned,
	TG_MAX,
};

/** Whether and how often an actor or a component ticks. */
struct FTickFunction
{
	/** Set in the constructor: objects that never tick skip the tick list entirely. */
	uint8 bCanEverTick : 1 = 0;
	uint8 bStartWithTickEnabled : 1 = 1;
	uint8 bTickEvenWhenPaused : 1 = 0;
	uint8 bAllowTickOnDedicatedServer : 1 = 1;
	TEnumAsByte<ETickingGroup> TickGroup = TG_PrePhysics;
	/** Seconds between ticks; 0 ticks every frame. */
	float TickInterval = 0.0f;

	void SetTickFunctionEnable(bool bInEnabled)
	{
		bTickEnabled = bInEnabled;
		if (!bRegistered)
		{
			bStartWithTickEnabled = bInEnabled;
		}
	}
	bool IsTickFunctionEnabled() const { return bTickEnabled; }
	bool IsTickFunctionRegistered() const { return bRegistered; }

	/** Used by the world: enable per bStartWithTickEnabled when the owner starts play. */
	void Register()
	{
		if (!bRegistered)
		{
			bRegistered = true;
			bTickEnabled = bStartWithTickEnabled;
		}
	}
	void Unregister() { bRegistered = false; }
	/** Accumulates DeltaSeconds and says whether the interval has come round; OutDelta is the time since the last tick. */
	bool ShouldTick(float DeltaSeconds, float& OutDelta)
	{
		if (!bCanEverTick || !bRegistered || !bTickEnabled)
		{
			return false;
		}
		AccumulatedTime += DeltaSeconds;
		if (TickInterval > 0.0f && AccumulatedTime + 1e-6f < TickInterval)
		{
			return false;
		}
		OutDelta = AccumulatedTime;
		AccumulatedTime = 0.0f;
		return true;
	}

private:
	bool bTickEnabled = false;
	bool bRegistered = false;
	float AccumulatedTime = 0.0f;
};

struct FActorTickFunction : public FTickFunction
{
};

struct FActorComponentTickFunction : public FTickFunction
{
};
