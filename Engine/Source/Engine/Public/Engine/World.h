#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/EngineTypes.h"
#include "GameFramework/Actor.h"
#include "Templates/SubclassOf.h"
#include "Subsystems/SubsystemCollection.h"
#include "Subsystems/WorldSubsystem.h"
#include "WorldCollision.h"
#include "Collision/CollisionBoundsTree.h"
#include "World.generated.h"

class FTimerManager;
class UGameInstance;
class APlayerController;
class AGameModeBase;
class UWorldSubsystem;
class FWorldSubsystemCollection;
class UPackage;
class ULocalPlayer;

/** How SpawnActor makes the actor; every field has a sensible default. */
struct FActorSpawnParameters
{
	FActorSpawnParameters() = default;

	/** The requested object name; taken names follow NameMode. NAME_None gives "ClassName_N". */
	FName Name;
	/** An actor whose property values the new one copies (its class must match). Not supported yet. */
	AActor* Template = nullptr;
	AActor* Owner = nullptr;
	APawn* Instigator = nullptr;
	ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined;
	ESpawnActorScaleMethod TransformScaleMethod = ESpawnActorScaleMethod::MultiplyWithRoot;
	ESpawnActorNameMode NameMode = ESpawnActorNameMode::Required_Fatal;
	EObjectFlags ObjectFlags = RF_Transactional;
	/** Leaves construction to a later FinishSpawning call. */
	uint8 bDeferConstruction : 1 = 0;
	uint8 bNoFail : 1 = 0;
	uint8 bAllowDuringConstructionScript : 1 = 0;
	/** Runs on the new actor after its constructor and before construction (OnConstruction, BeginPlay). */
	TFunction<void(AActor*)> CustomPreSpawnInitalization;
};

/**
 * The place actors live in. A world owns its actors (in spawn order), its timers and its world subsystems; the
 * engine ticks it once per frame: actors and their components first, then timers.
 */
UCLASS()
class UWorld : public UObject
{
	GENERATED_BODY()

public:
	UWorld();
	~UWorld() override;

	/** A new world in its own package ("/Temp/Untitled_N" unless given); rooted unless told otherwise. */
	static UWorld* CreateWorld(EWorldType::Type InWorldType, bool bInformEngineOfWorld, FName WorldName = NAME_None, UPackage* InWorldPackage = nullptr, bool bAddToRoot = true);
	/** Ends play (if it began) with EndPlayReason, destroys every actor, clears timers and subsystems. */
	void DestroyWorld(bool bInformEngineOfWorld, UWorld* NewWorld = nullptr, EEndPlayReason::Type EndPlayReason = EEndPlayReason::Quit);
	/** Starts play: the game mode (if any) and then every actor in spawn order get BeginPlay. */
	void BeginPlay();
	bool HasBegunPlay() const { return bBegunPlay; }
	bool AreActorsInitialized() const { return bActorsInitialized; }
	/** Routes EndPlay to every actor that began play (used by travel and shutdown). */
	void EndPlay(EEndPlayReason::Type EndPlayReason);
	bool IsTearingDown() const { return bIsTearingDown; }
	/** One frame: actors and components that tick, then the timer manager. */
	void Tick(ELevelTick TickType, float DeltaSeconds);

	UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }
	FTimerManager& GetTimerManager() const { return *TimerManager; }
	double GetTimeSeconds() const { return TimeSeconds; }
	double GetUnpausedTimeSeconds() const { return UnpausedTimeSeconds; }
	double GetRealTimeSeconds() const { return RealTimeSeconds; }
	float GetDeltaSeconds() const { return DeltaTimeSeconds; }
	bool IsPaused() const { return bPaused; }
	void SetPaused(bool bInPaused) { bPaused = bInPaused; }
	bool IsGameWorld() const { return WorldType == EWorldType::Game || WorldType == EWorldType::PIE || WorldType == EWorldType::GamePreview; }

	// Spawning.
	AActor* SpawnActor(UClass* Class, const FVector* Location = nullptr, const FRotator* Rotation = nullptr, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	AActor* SpawnActor(UClass* Class, const FTransform* Transform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	AActor* SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	AActor* SpawnActorAbsolute(UClass* Class, const FTransform& AbsoluteTransform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());

	template <class T>
	T* SpawnActor(const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(T::StaticClass(), nullptr, nullptr, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(const FVector& Location, const FRotator& Rotation, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(T::StaticClass(), &Location, &Rotation, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(UClass* Class, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class, nullptr, nullptr, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(UClass* Class, const FVector& Location, const FRotator& Rotation, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class, &Location, &Rotation, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class, &Transform, SpawnParameters));
	}
	/** Makes the actor and runs its constructor only; the caller sets values and then calls FinishSpawning. */
	template <class T>
	T* SpawnActorDeferred(UClass* Class, const FTransform& Transform, AActor* Owner = nullptr, APawn* Instigator = nullptr,
						  ESpawnActorCollisionHandlingMethod CollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined,
						  ESpawnActorScaleMethod TransformScaleMethod = ESpawnActorScaleMethod::MultiplyWithRoot)
	{
		FActorSpawnParameters Params;
		Params.Owner = Owner;
		Params.Instigator = Instigator;
		Params.SpawnCollisionHandlingOverride = CollisionHandlingOverride;
		Params.TransformScaleMethod = TransformScaleMethod;
		Params.bDeferConstruction = true;
		return Cast<T>(SpawnActor(Class ? Class : T::StaticClass(), &Transform, Params));
	}

	/** Same as Actor->Destroy(). */
	bool DestroyActor(AActor* Actor, bool bNetForce = false, bool bShouldModifyLevel = true);

	/** The world's actors in spawn order; destroyed ones leave a null slot until the next tick. */
	const TArray<TObjectPtr<AActor>>& GetActorList() const { return Actors; }
	/** The broad phase of the collision queries; primitive components keep their leaves in it current. */
	FCollisionBoundsTree& GetCollisionBoundsTree() { return CollisionBoundsTree; }
	const FCollisionBoundsTree& GetCollisionBoundsTree() const { return CollisionBoundsTree; }
	int32 GetActorCount() const;

	// Game instance, game mode, players and subsystems.
	UGameInstance* GetGameInstance() const { return OwningGameInstance; }
	template <class T>
	T* GetGameInstance() const
	{
		return Cast<T>(OwningGameInstance.Get());
	}
	void SetGameInstance(UGameInstance* NewGI) { OwningGameInstance = NewGI; }
	/** The game mode the map named, spawned when the map opened. */
	AGameModeBase* GetAuthGameMode() const { return AuthorityGameMode; }
	template <class T>
	T* GetAuthGameMode() const
	{
		return Cast<T>(AuthorityGameMode.Get());
	}
	void SetGameMode(AGameModeBase* NewGameMode) { AuthorityGameMode = NewGameMode; }
	APlayerController* GetFirstPlayerController() const;
	template <class T>
	T* GetFirstPlayerController() const
	{
		return Cast<T>(GetFirstPlayerController());
	}
	/** Player controllers in spawn order. */
	TArray<APlayerController*> GetPlayerControllers() const;
	ULocalPlayer* GetFirstLocalPlayerFromController() const;

	// Collision queries (WorldCollision.cpp). Every registered primitive component of the world's actors whose
	// collision has queries on takes part; ignored actors and components are skipped. By channel, a component
	// blocks (or overlaps) when its response to the channel and the query's response to its object type both do.
	// Multi queries return the overlaps nearer than the first block, nearest first, and that block last.
	bool LineTraceTestByChannel(const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam, const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	bool LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam, const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	bool LineTraceMultiByChannel(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam, const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	/** By object type every component of a listed type counts as blocking; multi returns them all, nearest first. */
	bool LineTraceTestByObjectType(const FVector& Start, const FVector& End, const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
	bool LineTraceSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
	bool LineTraceMultiByObjectType(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
	/** As by channel, with the profile's object type as the channel and its responses as the query's. */
	bool LineTraceTestByProfile(const FVector& Start, const FVector& End, FName ProfileName, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
	bool LineTraceSingleByProfile(FHitResult& OutHit, const FVector& Start, const FVector& End, FName ProfileName, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
	bool LineTraceMultiByProfile(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, FName ProfileName, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
	/** Sphere sweeps are exact; boxes and capsules sweep as their bounding sphere. */
	bool SweepTestByChannel(const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam, const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	bool SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam, const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	bool SweepMultiByChannel(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam, const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	/** Components touching the shape at Pos; true when one of them blocks. Capsules test as their box. */
	bool OverlapMultiByChannel(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam, const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	bool OverlapBlockingTestByChannel(const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam, const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	bool OverlapAnyTestByChannel(const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam, const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	bool OverlapMultiByObjectType(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
	// End of collision queries.

	template <class T>
	T* GetSubsystem() const
	{
		return SubsystemCollection.GetSubsystem<T>();
	}
	template <class T>
	static T* GetSubsystem(const UWorld* World)
	{
		return World ? World->GetSubsystem<T>() : nullptr;
	}
	UWorldSubsystem* GetSubsystemBase(TSubclassOf<UWorldSubsystem> SubsystemClass) const
	{
		return static_cast<UWorldSubsystem*>(SubsystemCollection.GetSubsystemInternal(SubsystemClass.Get()));
	}
	/** Makes the world subsystems (CreateWorld does this for game worlds). */
	void InitializeSubsystems();

	/** The map's short name ("EntryMap"); the world's name when it was not loaded from a map. */
	FString GetMapName() const;
	/** Set when the world is made from a map file. */
	FString MapName;

	EWorldType::Type WorldType = EWorldType::None;

private:
	friend class AActor;
	void RemoveActor(AActor* Actor);
	void CompactActorList();

	UPROPERTY()
	TArray<TObjectPtr<AActor>> Actors;
	FCollisionBoundsTree CollisionBoundsTree;
	UPROPERTY()
	TObjectPtr<UGameInstance> OwningGameInstance;
	UPROPERTY()
	TObjectPtr<AGameModeBase> AuthorityGameMode;
	FSubsystemCollection<UWorldSubsystem> SubsystemCollection;
	bool bSubsystemsInitialized = false;

	FTimerManager* TimerManager = nullptr;
	double TimeSeconds = 0.0;
	double UnpausedTimeSeconds = 0.0;
	double RealTimeSeconds = 0.0;
	float DeltaTimeSeconds = 0.0f;
	bool bBegunPlay = false;
	bool bActorsInitialized = false;
	bool bIsTearingDown = false;
	bool bPaused = false;
	int32 IterationDepth = 0;
};
