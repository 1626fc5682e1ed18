#pragma once

#include "CoreMinimal.h"
#include "CineCameraComponent.h"
#include "StructUtils/InstancedStruct.h"
#include "ViewModels/SpectatorPawnViewModel.h"
#include "CameraPositionSaveData.generated.h"

/**
 * A saved camera position as the project stores it: where its capture camera stood, the lens and focus of that
 * moment, the thumbnail's size and the lighting ambiance. Records written before the aspect ratio was stored
 * have AspectRatio None; their ratio is read back from the thumbnail's size.
 */
USTRUCT(BlueprintType)
struct FCameraPositionSaveData
{
	GENERATED_BODY()

	virtual ~FCameraPositionSaveData() = default;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FString InstanceUniqueId;

	/** The capture actor's world transform. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FTransform ActorTransform = FTransform::Identity;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float TargetArmLength = 0.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FRotator SpringArmRotation = FRotator::ZeroRotator;

	/** Degrees. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float FOV = 90.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float FocalLength = 35.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	bool bConstrainAspectRatio = false;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	EAspectRatio AspectRatio = EAspectRatio::None;

	/** Thumbnail pixels. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	uint32 Height = 1080;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	uint32 Width = 1920;

	/** An FAmbianceSaveData, or empty. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FInstancedStruct SavedAmbianceData;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float SavedAperture = 22.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FCameraFocusSettings SavedFocusSettings;
};
