#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Math/Transform.h"
#include "HVGLTFLevelExporter.generated.h"

class AActor;
class ABaseGLTFActor;
class ARoomDynamic;
class FJsonObject;
struct FGLBExportContext;

/**
 * Saves the whole design, the members of a group or one placed model or stair as one GLB file. Building elements
 * are written from their dynamic meshes, models with cuts from their cut meshes, and other placed models are
 * merged from their stored "model.glb". Node transforms are relative to an export origin: the footprint's centre
 * at its lowest point for the level, the group's transform for a group, the model itself for one model.
 */
UCLASS()
class UHVGLTFLevelExporter : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	/** Asks for a file name and exports the level; a cancel or an empty design writes nothing. */
	UFUNCTION(BlueprintCallable, Category = "Export", meta = (WorldContext = "WorldContextObject"))
	static void ExportLevelWithDialog(UObject* WorldContextObject);

	/** The group pop-up's export: Origin is the group's transform lowered to its bottom. False on cancel or a failed write. */
	static bool ExportGroupWithDialog(const TArray<AActor*>& Actors, const FTransform& Origin);

	/** The model and stair pop-ups' export: false on cancel or a failed write (which also shows an error toast). */
	static bool ExportModelWithDialog(AActor* Actor);

	/** The level export without dialog; false when nothing was exported or the write failed. */
	static bool ExportLevelToFile(UObject* WorldContextObject, const FString& Path);

	static bool ExportActorsToGLB(const TArray<AActor*>& Actors, const FString& Path, const FTransform& Origin);

	/** Floor and base moulding with the room's materials; the roof's pieces with the roof's own. */
	static void ExportRoom(ARoomDynamic* Room, FGLBExportContext& Context);

	/** Appends a placed model's stored GLB under one wrapper node; a missing or unsound file adds nothing. */
	static void MergeModelGLB(ABaseGLTFActor* Actor, FGLBExportContext& Context);

	/** The name of the actor's nodes and default file names. */
	static FString GetExportName(AActor* Actor);

	/** The platform save dialog for GLB files; false on cancel. */
	static bool ShowSaveDialog(const FString& Title, const FString& DefaultFileName, FString& OutPath);

	/** The characters file names cannot hold (\ / : * ? " < > |) become underscores. */
	static FString SanitizeFileName(const FString& Name);

	/** Whether the level export keeps the actor: placed models and the building elements. */
	static bool IsExportableActor(const AActor* Actor);

	/** The level's export origin: the centre of the actors' footprint at their lowest point. */
	static FTransform ComputeLevelOrigin(const TArray<AActor*>& Actors);

	/**
	 * Whether a stored catalog GLB may be merged: it loads as the glTF runtime loads catalog models, and keeps
	 * everything in its one embedded buffer (no external buffers or images).
	 */
	static bool IsMergeableModelGLB(const TArray<uint8>& FileBytes, const TSharedPtr<FJsonObject>& Json);
};
