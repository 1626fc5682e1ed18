#pragma once

#include "CoreMinimal.h"
#include "Containers/Ticker.h"
#include "MoviePipelineExecutor.h"
#include "MoviePipelineInProcessExecutor.generated.h"

class FPathTracer;
class UMoviePipelineExecutorJob;
class UMovieRenderDebugWidget;
class UWorld;
struct FMinimalViewInfo;
struct FPathTracerSettings;

/**
 * Renders the queue's first job in this process with the path tracer, on worker threads, while the game goes on:
 * every frame of the core ticker it reports the progress to the widget and, once the picture is done, writes it.
 */
UCLASS()
class UMoviePipelineInProcessExecutor : public UMoviePipelineExecutorBase
{
	GENERATED_BODY()

public:
	UMoviePipelineInProcessExecutor();
	~UMoviePipelineInProcessExecutor() override;

	void Execute(UMoviePipelineQueue* InPipelineQueue) override;
	bool IsRendering() const override { return bRendering; }
	void CancelAllJobs() override;
	float GetStatusProgress() const override;
	/** Seconds still to go, from the pace so far; negative before anything was drawn. */
	double GetEstimatedSecondsLeft() const;
	/** The file the finished picture goes to (known once the render started). */
	const FString& GetOutputFilePath() const { return OutputFilePath; }

	/** Render in the current level instead of loading the job's map (the only way this executor renders). */
	UPROPERTY()
	bool bUseCurrentLevel = true;

	/**
	 * The file a job's picture is written to: the output folder (the saved-data render folder when empty) and the
	 * expanded file-name format with the extension. Empty when the name would leave the folder.
	 */
	static FString ResolveOutputPath(const FString& OutputDirectory, const FString& FileNameFormat, const TMap<FString, FString>& Tokens, const FString& Extension);

private:
	bool StartJob(UMoviePipelineExecutorJob& Job);
	bool TickRender(float DeltaTime);
	void Finish(bool bSuccess);
	bool WritePicture() const;

	UPROPERTY()
	TObjectPtr<UMoviePipelineQueue> Queue;
	UPROPERTY()
	TObjectPtr<UMovieRenderDebugWidget> DebugWidget;

	TUniquePtr<FPathTracer> Tracer;
	FTSTicker::FDelegateHandle TickerHandle;
	FString OutputFilePath;
	double StartSeconds = 0.0;
	bool bRendering = false;
};
