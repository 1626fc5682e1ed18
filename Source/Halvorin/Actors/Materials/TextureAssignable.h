#pragma once

#include "CoreMinimal.h"
#include "Actors/Materials/MaterialTextureData.h"
#include "UObject/Interface.h"
#include "UObject/ScriptInterface.h"
#include "TextureAssignable.generated.h"

class AActor;
class UglTFRuntimeAsset;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UMeshComponent;
class ITextureAssignable;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnMaterialApplied, UMeshComponent*, TargetMesh, uint8, TargetMaterialIndex);

UINTERFACE(MinimalAPI, meta = (CannotImplementInterfaceInBlueprint))
class UTextureAssignable : public UInterface
{
	GENERATED_BODY()
};

/**
 * The material slots of an object's mesh components. One FMaterialTextureData per component and slot is the truth
 * about the slot; the slot shows a dynamic material instance written from it. Implementers supply the map, the
 * boolean-cut test and the undo snapshot; everything else is shared.
 *
 * Slots whose records carry the same MaterialInstanceID with bIsShared set show one instance and are kept identical.
 * On an object with boolean cuts, a cut part's dynamic-mesh component stands for its parent mesh component.
 */
class ITextureAssignable
{
	GENERATED_BODY()

public:
	/** The texture-slot names whose "Scale", "Rotation" and "Offset" parameters follow the record, in write order. */
	static const TArray<FString>& GetTextureSlotNames();

	// --- What each implementer provides ---
	virtual TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& GetMeshToMaterialIndexTextureMap() = 0;
	virtual bool HasBooleanCuts() const { return false; }
	/** Called before every change of a slot. */
	virtual void RecordUndoSnapshot() = 0;

	// --- Shared operations ---
	/** Gives each target the materials of the source at the same position; shared source slots stay shared. */
	virtual void CopyMaterialsFromComponents(const TArray<UMeshComponent*>& SourceComponents, const TArray<UMeshComponent*>& TargetComponents, const TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& SourceMap);
	/** Pairs both actors' mesh components in component order. */
	virtual void CopyMaterialsFrom(AActor* Other);
	virtual void EnableMetallic(UMeshComponent* Component, int32 MaterialIndex);
	virtual void EnableRoughness(UMeshComponent* Component, int32 MaterialIndex);
	/** A strength of 0 or less becomes 1 and an all-but-black colour becomes white, so the slot visibly glows. */
	virtual void EnableEmissive(UMeshComponent* Component, int32 MaterialIndex);
	/** Keeps the stored strength and colour for the next EnableEmissive. */
	virtual void DisableEmissive(UMeshComponent* Component, int32 MaterialIndex);
	virtual void ApplyMaterialTextureData(UMeshComponent* Component, int32 MaterialIndex, const FMaterialTextureData& Data, bool bSyncShared);
	/**
	 * Rebuilds one slot from its saved form. A slot already showing the saved material only takes the values. A
	 * source-model slot falls back to DefaultModelId, DefaultAsset and DefaultNodeIndex; shared slots take their
	 * instance from SharedInstances when it already holds one, and enter the one they make.
	 */
	virtual void RestoreMaterialFromSaveData(UMeshComponent* Component, int32 MaterialIndex, const FMaterialSaveData& SaveData, UglTFRuntimeAsset* DefaultAsset, const FString& DefaultModelId, int32 DefaultNodeIndex, TMap<FGuid, TObjectPtr<UMaterialInstanceDynamic>>* SharedInstances);

	/** The slot's record, added with defaults when missing. A null component answers a throw-away default record. */
	FMaterialTextureData& GetMaterialTextureData(UMeshComponent* Component, int32 MaterialIndex);
	/** The saved slots of every component that has a slot record, by the component's object name, in slot order. */
	TMap<FString, FMeshMaterialSaveData> GetMeshMaterialSaveData();
	/**
	 * Puts a new instance on one slot, taking it out of any shared group: of the catalog material when Data names
	 * one, else of the source model's material, else a copy of the slot that has Data's MaterialInstanceID. With
	 * bReadFromMaterial the record takes the material's own values (and a catalog material's physical tile size);
	 * otherwise the material takes Data's values. Nothing changes when no material is found.
	 */
	void SetMaterialForSlot(UMeshComponent* Component, int32 MaterialIndex, FMaterialTextureData Data, bool bReadFromMaterial);
	/**
	 * Puts Data's material on every slot of this object that used the same material as the given slot: the same
	 * instance id, else the same catalog material, else the same material of the same source model, else the very
	 * same material object. bShared gives them one instance kept in step, otherwise one each. One undo step.
	 */
	void ApplyMaterialToMatchingSlots(UMeshComponent* Component, int32 MaterialIndex, FMaterialTextureData Data, bool bReadFromMaterial, bool bShared);
	static void ApplyMaterialDataToInstance(UMaterialInstanceDynamic* Instance, const FMaterialTextureData& Data);
	/** Takes the values a freshly loaded material carries; rotation and offset are wrapped into [0, 1). */
	static void ReadMaterialDataFromInstance(UMaterialInterface* Material, FMaterialTextureData& OutData);
	/** Sets slot + Suffix on all six texture slots. */
	static void BroadcastTextureScalarParameter(UMaterialInstanceDynamic* Instance, const FString& Suffix, float Value);
	/** Sets slot + Suffix only on the texture slots that have a texture. */
	static void BroadcastTextureVectorParameter(UMaterialInstanceDynamic* Instance, const FString& Suffix, const FLinearColor& Value);
	/** A cut part's dynamic-mesh component resolves to the mesh component it was cut from. */
	UMeshComponent* ResolveSourceMeshComponent(UMeshComponent* Component) const;
	/** Copies the slot's record and instance onto every slot of its shared group; a lone member stops being shared. */
	void SyncSharedMaterials(UMeshComponent* Component, int32 MaterialIndex);
	void SyncCutMeshMaterial(UMeshComponent* Component, int32 MaterialIndex);

	// Per-parameter setters of the material panel: record, instance, shared group and cut parts in one step.
	void UpdateBaseColorFactor(UMeshComponent* Component, int32 MaterialIndex, FLinearColor Value);
	void UpdateMetallicFactor(UMeshComponent* Component, int32 MaterialIndex, float Value);
	void UpdateRoughnessFactor(UMeshComponent* Component, int32 MaterialIndex, float Value);
	void UpdateNormalTexScale(UMeshComponent* Component, int32 MaterialIndex, float Value);
	void UpdateEmissiveStrength(UMeshComponent* Component, int32 MaterialIndex, float Value);
	void UpdateEmissiveFactor(UMeshComponent* Component, int32 MaterialIndex, FLinearColor Value);
	void UpdateScale(UMeshComponent* Component, int32 MaterialIndex, FVector2D Value);
	void UpdateScaleX(UMeshComponent* Component, int32 MaterialIndex, float Value);
	void UpdateScaleY(UMeshComponent* Component, int32 MaterialIndex, float Value);
	/** In turns; written to all six texture slots. */
	void UpdateRotation(UMeshComponent* Component, int32 MaterialIndex, float Value);
	void UpdateOffset(UMeshComponent* Component, int32 MaterialIndex, FVector2D Value);

	/** A new instance for a slot: of the parent with a copy of the overrides when Source is itself a dynamic instance. */
	static UMaterialInstanceDynamic* MakeSlotInstance(UMaterialInterface* Source, UObject* Outer);

	/** Raised after a material was put on a slot. */
	FOnMaterialApplied OnMaterialApplied;

private:
	/** The shared frame of the setters; Write changes the record and the instance (which may be null). */
	void UpdateSlot(UMeshComponent* Component, int32 MaterialIndex, TFunctionRef<void(FMaterialTextureData&, UMaterialInstanceDynamic*)> Write);
	/** The slot's record when it exists, without adding one. */
	FMaterialTextureData* FindMaterialTextureData(UMeshComponent* Component, int32 MaterialIndex);
};

/** A queued restore of an object's saved slots: component name to its saved slots. */
USTRUCT()
struct FMaterialApplicationTask
{
	GENERATED_BODY()

	UPROPERTY()
	TScriptInterface<ITextureAssignable> TargetActor;

	UPROPERTY()
	TMap<FString, FMeshMaterialSaveData> MeshData;
};
