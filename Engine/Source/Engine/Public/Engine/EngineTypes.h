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

// Collision: what a component takes part in, what it is, and how it answers each channel.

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

/** Whether traces and overlaps see a component with this setting. */
inline bool CollisionEnabledHasQuery(ECollisionEnabled::Type CollisionEnabled)
{
	return CollisionEnabled == ECollisionEnabled::QueryOnly || CollisionEnabled == ECollisionEnabled::QueryAndPhysics || CollisionEnabled == ECollisionEnabled::QueryAndProbe;
}

inline bool CollisionEnabledHasPhysics(ECollisionEnabled::Type CollisionEnabled)
{
	return CollisionEnabled == ECollisionEnabled::PhysicsOnly || CollisionEnabled == ECollisionEnabled::QueryAndPhysics;
}

/**
 * A channel is both what a component is (its object type) and what a query asks for (its trace channel).
 * The game trace channels get their names and default responses from the project's collision profile config.
 */
UENUM()
enum ECollisionChannel : int32
{
	ECC_WorldStatic,
	ECC_WorldDynamic,
	ECC_Pawn,
	ECC_Visibility,
	ECC_Camera,
	ECC_PhysicsBody,
	ECC_Vehicle,
	ECC_Destructible,
	ECC_EngineTraceChannel1,
	ECC_EngineTraceChannel2,
	ECC_EngineTraceChannel3,
	ECC_EngineTraceChannel4,
	ECC_EngineTraceChannel5,
	ECC_EngineTraceChannel6,
	ECC_GameTraceChannel1,
	ECC_GameTraceChannel2,
	ECC_GameTraceChannel3,
	ECC_GameTraceChannel4,
	ECC_GameTraceChannel5,
	ECC_GameTraceChannel6,
	ECC_GameTraceChannel7,
	ECC_GameTraceChannel8,
	ECC_GameTraceChannel9,
	ECC_GameTraceChannel10,
	ECC_GameTraceChannel11,
	ECC_GameTraceChannel12,
	ECC_GameTraceChannel13,
	ECC_GameTraceChannel14,
	ECC_GameTraceChannel15,
	ECC_GameTraceChannel16,
	ECC_GameTraceChannel17,
	ECC_GameTraceChannel18,
	ECC_OverlapAll_Deprecated,
	ECC_MAX,
};

/** The channels a response container holds: every channel before ECC_OverlapAll_Deprecated. */
inline constexpr int32 NumCollisionChannels = 32;

/** Ordered weakest first: the response between two parties is the smaller of their two responses. */
UENUM()
enum ECollisionResponse : int32
{
	ECR_Ignore,
	ECR_Overlap,
	ECR_Block,
	ECR_MAX,
};

/** Object types as the blueprint-style trace functions take them: ObjectTypeQueryN stands for channel N - 1. */
UENUM()
enum EObjectTypeQuery : int32
{
	ObjectTypeQuery1,
	ObjectTypeQuery2,
	ObjectTypeQuery3,
	ObjectTypeQuery4,
	ObjectTypeQuery5,
	ObjectTypeQuery6,
	ObjectTypeQuery7,
	ObjectTypeQuery8,
	ObjectTypeQuery9,
	ObjectTypeQuery10,
	ObjectTypeQuery11,
	ObjectTypeQuery12,
	ObjectTypeQuery13,
	ObjectTypeQuery14,
	ObjectTypeQuery15,
	ObjectTypeQuery16,
	ObjectTypeQuery17,
	ObjectTypeQuery18,
	ObjectTypeQuery19,
	ObjectTypeQuery20,
	ObjectTypeQuery21,
	ObjectTypeQuery22,
	ObjectTypeQuery23,
	ObjectTypeQuery24,
	ObjectTypeQuery25,
	ObjectTypeQuery26,
	ObjectTypeQuery27,
	ObjectTypeQuery28,
	ObjectTypeQuery29,
	ObjectTypeQuery30,
	ObjectTypeQuery31,
	ObjectTypeQuery32,
	ObjectTypeQuery_MAX,
};

/** Trace channels as the blueprint-style trace functions take them: TraceTypeQueryN stands for channel N - 1. */
UENUM()
enum ETraceTypeQuery : int32
{
	TraceTypeQuery1,
	TraceTypeQuery2,
	TraceTypeQuery3,
	TraceTypeQuery4,
	TraceTypeQuery5,
	TraceTypeQuery6,
	TraceTypeQuery7,
	TraceTypeQuery8,
	TraceTypeQuery9,
	TraceTypeQuery10,
	TraceTypeQuery11,
	TraceTypeQuery12,
	TraceTypeQuery13,
	TraceTypeQuery14,
	TraceTypeQuery15,
	TraceTypeQuery16,
	TraceTypeQuery17,
	TraceTypeQuery18,
	TraceTypeQuery19,
	TraceTypeQuery20,
	TraceTypeQuery21,
	TraceTypeQuery22,
	TraceTypeQuery23,
	TraceTypeQuery24,
	TraceTypeQuery25,
	TraceTypeQuery26,
	TraceTypeQuery27,
	TraceTypeQuery28,
	TraceTypeQuery29,
	TraceTypeQuery30,
	TraceTypeQuery31,
	TraceTypeQuery32,
	TraceTypeQuery_MAX,
};

/** Which geometry answers simple and complex queries of a mesh. */
UENUM()
enum ECollisionTraceFlag : int32
{
	/** Simple queries use simple shapes, complex queries use the triangles. */
	CTF_UseDefault,
	CTF_UseSimpleAndComplex,
	/** Complex queries use the simple shapes too. */
	CTF_UseSimpleAsComplex,
	/** Simple queries use the triangles too. */
	CTF_UseComplexAsSimple,
	CTF_MAX,
};

/** One response per channel. */
struct FCollisionResponseContainer
{
	uint8 EnumArray[NumCollisionChannels];

	FCollisionResponseContainer() { SetAllChannels(ECR_Block); }
	explicit FCollisionResponseContainer(ECollisionResponse DefaultResponse) { SetAllChannels(DefaultResponse); }

	/** True when the response changed. Channels outside the container are ignored. */
	bool SetResponse(ECollisionChannel Channel, ECollisionResponse NewResponse)
	{
		if ((int32)Channel < 0 || (int32)Channel >= NumCollisionChannels)
		{
			return false;
		}
		const uint8 Old = EnumArray[(int32)Channel];
		EnumArray[(int32)Channel] = (uint8)NewResponse;
		return Old != (uint8)NewResponse;
	}
	bool SetAllChannels(ECollisionResponse NewResponse)
	{
		bool bChanged = false;
		for (uint8& Response : EnumArray)
		{
			bChanged |= Response != (uint8)NewResponse;
			Response = (uint8)NewResponse;
		}
		return bChanged;
	}
	/** Every channel that answers OldResponse now answers NewResponse. */
	bool ReplaceChannels(ECollisionResponse OldResponse, ECollisionResponse NewResponse)
	{
		bool bChanged = false;
		for (uint8& Response : EnumArray)
		{
			if (Response == (uint8)OldResponse && OldResponse != NewResponse)
			{
				Response = (uint8)NewResponse;
				bChanged = true;
			}
		}
		return bChanged;
	}
	ECollisionResponse GetResponse(ECollisionChannel Channel) const
	{
		if ((int32)Channel < 0 || (int32)Channel >= NumCollisionChannels)
		{
			return ECR_Ignore;
		}
		return (ECollisionResponse)EnumArray[(int32)Channel];
	}
	/** The per-channel minimum of the two containers. */
	static FCollisionResponseContainer CreateMinContainer(const FCollisionResponseContainer& A, const FCollisionResponseContainer& B)
	{
		FCollisionResponseContainer Result;
		for (int32 Index = 0; Index < NumCollisionChannels; ++Index)
		{
			Result.EnumArray[Index] = FMath::Min(A.EnumArray[Index], B.EnumArray[Index]);
		}
		return Result;
	}
	static const FCollisionResponseContainer& GetDefaultResponseContainer()
	{
		static const FCollisionResponseContainer Default;
		return Default;
	}

	bool operator==(const FCollisionResponseContainer& Other) const
	{
		for (int32 Index = 0; Index < NumCollisionChannels; ++Index)
		{
			if (EnumArray[Index] != Other.EnumArray[Index])
			{
				return false;
			}
		}
		return true;
	}
	bool operator!=(const FCollisionResponseContainer& Other) const { return !(*this == Other); }
};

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

/** A folder, as a settings panel picks it. */
USTRUCT()
struct FDirectoryPath
{
	GENERATED_BODY()

	UPROPERTY()
	FString Path;
};
