#pragma once

#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"
#include "RenderManager.generated.h"

class UCineCameraComponent;
class ULevelSequence;
class UMoviePipelineExecutorBase;
class UMoviePipelinePrimaryConfig;
class UMovieRenderDebugWidget;

/** What one still render is: its size, the camera it looks through, and where the picture goes. */
USTRUCT(BlueprintType)
struct FRenderRequestConfig
{
	GENERATED_BODY()

	/** Width and height in pixels; fractions are dropped. */
	UPROPERTY(BlueprintReadWrite)
	FVector2D Resolution = FVector2D(1920.0, 1080.0);

	UPROPERTY(BlueprintReadWrite)
	TWeakObjectPtr<UCineCameraComponent> CameraToUse;

	/** Start of the file name, "<base>.<date>.<time>.png"; anything that would leave the folder is replaced. */
	UPROPERTY(BlueprintReadWrite)
	FString BaseOutputName = TEXT("RenderOutput");

	/** Empty: the render folder under the saved-data folder. */
	UPROPERTY(BlueprintReadWrite)
	FString OutputDirectory;
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnScreenshotRequestFinished, bool, bSuccess);

/**
 * Renders one still of a cine camera through the engine's movie render queue with the plug-in's high-quality
 * preset, one render at a time, and says through OnScreenshotFinished whether a picture was written.
 */
UCLASS(BlueprintType)
class URenderManager : public UObject
{
	GENERATED_BODY()

public:
	URenderManager();

	/** Starts the render; refusals fire OnScreenshotFinished with false before this returns. */
	UFUNCTION(BlueprintCallable)
	void RequestScreenshot(const FRenderRequestConfig& RequestConfig);

	/** The executor's finished event. */
	UFUNCTION()
	void OnMRQRenderFinished(UMoviePipelineExecutorBase* Executor, bool bSuccess);

	/** The base name as it may go into the file-name format: no separators, "..", control characters or braces. */
	static FString SanitizeBaseOutputName(const FString& BaseOutputName);

	UPROPERTY(BlueprintAssignable)
	FOnScreenshotRequestFinished OnScreenshotFinished;

	/** The progress overlay; empty when the plug-in's widget could not be found. */
	UPROPERTY()
	TSubclassOf<UMovieRenderDebugWidget> DebugWidgetClass;

	static const TCHAR* OverlayWidgetClassPath;
	static const TCHAR* PresetPath;

protected:
	/** The render preset; null when it does not load. */
	virtual UMoviePipelinePrimaryConfig* LoadPreset() const;

private:
	void Refuse(const TCHAR* Reason);

	/** Kept until the render ends: the job refers to the sequence by path only. */
	UPROPERTY()
	TObjectPtr<ULevelSequence> ActiveSequence;
	UPROPERTY()
	TObjectPtr<UMoviePipelineExecutorBase> ActiveExecutor;
};
