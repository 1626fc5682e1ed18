/*
 * Renders the first job of a queue to one PNG while the game keeps running. Execute passes the job
 * to StartJob, which finds the world, camera, settings and output path, starts the tracer and
 * registers TickRender with the core ticker. TickRender polls until the tracer stops, then
 * WritePicture encodes and saves the pixels. Success, failure and cancelling all end in Finish,
 * which releases ticker, widget and tracer before it raises the finished events. bRendering guards
 * the run: Execute is ignored while it is set, and CancelAllJobs while it is clear.
 */
#include "MoviePipelineInProcessExecutor.h"

#include "Camera/CameraComponent.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformTime.h"
#include "IImageWrapperModule.h"
#include "LevelSequence.h"
#include "Misc/DateTime.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "MoviePipelineAntiAliasingSetting.h"
#include "MoviePipelineDeferredPass_PathTracer.h"
#include "MoviePipelineExecutorJob.h"
#include "MoviePipelineImageSequenceOutput_PNG.h"
#include "MoviePipelineOutputSetting.h"
#include "MoviePipelinePrimaryConfig.h"
#include "MoviePipelineQueue.h"
#include "MovieRenderDebugWidget.h"
#include "MovieScene.h"
#include "PathTracer.h"
#include "Sections/MovieSceneCameraCutSection.h"
#include "Tracks/MovieSceneCameraCutTrack.h"

DEFINE_LOG_CATEGORY_STATIC(LogMovieRenderPipeline, Log, All);

UMoviePipelineInProcessExecutor::UMoviePipelineInProcessExecutor() = default;

// Stops the tracer and waits for it before the members it may be using are destroyed. Unlike
// CancelAllJobs, this raises no finished event.
UMoviePipelineInProcessExecutor::~UMoviePipelineInProcessExecutor()
{
	if (Tracer)
	{
		Tracer->Cancel();
		Tracer->Wait();
	}
	if (TickerHandle.IsValid())
	{
		FTSTicker::RemoveTicker(TickerHandle);
	}
}

void UMoviePipelineInProcessExecutor::Execute(UMoviePipelineQueue* InPipelineQueue)
{
	if (bRendering)
	{
		return;
	}
	Queue = InPipelineQueue;
	const TArray<UMoviePipelineExecutorJob*> Jobs = Queue ? Queue->GetJobs() : TArray<UMoviePipelineExecutorJob*>();
	// A null queue, an empty one and a null first entry are treated alike: listeners hear of the
	// failure before Execute returns.
	if (Jobs.Num() == 0 || !Jobs[0])
	{
		UE_LOG(LogMovieRenderPipeline, Warning, TEXT("The render queue has no job"));
		Finish(false);
		return;
	}
	if (Jobs.Num() > 1)
	{
		UE_LOG(LogMovieRenderPipeline, Warning, TEXT("Only the first of %d queued jobs is rendered"), Jobs.Num());
	}
	bRendering = true;
	if (!StartJob(*Jobs[0]))
	{
		Finish(false);
	}
}

bool UMoviePipelineInProcessExecutor::StartJob(UMoviePipelineExecutorJob& Job)
{
	UWorld* World = GEngine ? GEngine->GetCurrentPlayWorld() : nullptr;
	// The play world wins while bUseCurrentLevel is set; the job's map replaces it when that flag
	// is off or no play world exists. ResolveObject only finds objects already in memory, so a map
	// that is not loaded changes nothing.
	if (UWorld* JobWorld = Cast<UWorld>(Job.Map.ResolveObject()); JobWorld && (!World || !bUseCurrentLevel))
	{
		World = JobWorld;
	}
	ULevelSequence* Sequence = Cast<ULevelSequence>(Job.Sequence.ResolveObject());
	UMovieScene* MovieScene = Sequence ? Sequence->GetMovieScene() : nullptr;
	UMovieSceneCameraCutTrack* CutTrack = MovieScene ? Cast<UMovieSceneCameraCutTrack>(MovieScene->GetCameraCutTrack()) : nullptr;
	// One picture is made, for the first frame of the playback range. When no cut covers that
	// frame, FindCutAt falls back to the earliest one.
	UMovieSceneCameraCutSection* Cut = CutTrack ? CutTrack->FindCutAt(MovieScene->GetPlaybackRange().GetLowerBoundValue()) : nullptr;
	if (!World || !Cut)
	{
		UE_LOG(LogMovieRenderPipeline, Warning, TEXT("The job has no world, no sequence or no camera cut to render"));
		return false;
	}
	UCameraComponent* Camera = nullptr;
	// A binding may name the camera component itself or an actor that has one; the first camera
	// found is used.
	for (UObject* Bound : Sequence->LocateBoundObjects(Cut->GetCameraBindingID().GetGuid(), World))
	{
		Camera = Cast<UCameraComponent>(Bound);
		if (!Camera)
		{
			if (AActor* Actor = Cast<AActor>(Bound))
			{
				Camera = Actor->FindComponentByClass<UCameraComponent>();
			}
		}
		if (Camera)
		{
			break;
		}
	}
	UMoviePipelinePrimaryConfig* Config = Job.GetConfiguration();
	UMoviePipelineOutputSetting* Output = Config ? Config->FindSetting<UMoviePipelineOutputSetting>() : nullptr;
	// The PNG setting acts as a switch: it has to be present and enabled, but no value is read
	// from the object.
	if (!Camera || !Output || !Config->FindSetting<UMoviePipelineImageSequenceOutput_PNG>())
	{
		UE_LOG(LogMovieRenderPipeline, Warning, TEXT("The job needs a bound camera, an output setting and an image output"));
		return false;
	}

	FPathTracerSettings Settings;
	Settings.Size = Output->OutputResolution;
	if (const UMoviePipelineAntiAliasingSetting* Sampling = Config->FindSetting<UMoviePipelineAntiAliasingSetting>())
	{
		// Each count below 1 is taken as 1. With 8 spatial and 4 temporal samples, every pixel
		// gets 32.
		Settings.SamplesPerPixel = FMath::Max(Sampling->SpatialSampleCount, 1) * FMath::Max(Sampling->TemporalSampleCount, 1);
	}
	else
	{
		Settings.SamplesPerPixel = 1;
	}
	if (const UMoviePipelineDeferredPass_PathTracer* Pass = Config->FindSetting<UMoviePipelineDeferredPass_PathTracer>())
	{
		Settings.MaxBounces = Pass->MaxBounces;
		Settings.Seed = uint32(Pass->Seed);
		Settings.bPostProcess = Pass->bApplyPostProcess;
	}

	const FDateTime Now = FDateTime::Now();
	TMap<FString, FString> Tokens;
	Tokens.Add(TEXT("date"), Now.ToString(TEXT("%Y.%m.%d")));
	Tokens.Add(TEXT("time"), Now.ToString(TEXT("%H.%M.%S")));
	Tokens.Add(TEXT("sequence_name"), Sequence->GetName());
	Tokens.Add(TEXT("job_name"), Job.JobName);
	Tokens.Add(TEXT("camera_name"), Camera->GetOwner() ? Camera->GetOwner()->GetName() : Camera->GetName());
	// The number is always 0, as a job yields a single picture; only its width varies. A padding
	// of 4 gives "0000", and the clamp keeps the width from 1 to 9.
	Tokens.Add(TEXT("frame_number"), FString::Printf(TEXT("%0*d"), FMath::Clamp(Output->ZeroPadFrameNumbers, 1, 9), 0));
	Tokens.Add(TEXT("output_resolution"), FString::Printf(TEXT("%dx%d"), Settings.Size.X, Settings.Size.Y));
	OutputFilePath = ResolveOutputPath(Output->OutputDirectory.Path, Output->FileNameFormat, Tokens, UMoviePipelineImageSequenceOutput_PNG::GetExtension());
	if (OutputFilePath.IsEmpty())
	{
		UE_LOG(LogMovieRenderPipeline, Warning, TEXT("The output name \"%s\" does not stay inside the output folder"), *Output->FileNameFormat);
		return false;
	}
	if (!Output->bOverrideExistingOutput)
	{
		const FString Base = FPaths::ChangeExtension(OutputFilePath, TEXT(""));
		// Tries suffixes from 2 upwards until a name is free: if Shot.0000.png exists, the next
		// candidate is Shot.0000_2.png, then Shot.0000_3.png.
		for (int32 Number = 2; FPaths::FileExists(OutputFilePath); ++Number)
		{
			OutputFilePath = FString::Printf(TEXT("%s_%d.%s"), *Base, Number, UMoviePipelineImageSequenceOutput_PNG::GetExtension());
		}
	}

	FMinimalViewInfo View;
	Camera->GetCameraView(0.0f, View);
	Tracer = MakeUnique<FPathTracer>();
	// Begin has to succeed before StartAsync. On failure the tracer stays in the member, and the
	// Finish call in Execute releases it.
	if (!Tracer->Begin(World, View, Settings))
	{
		UE_LOG(LogMovieRenderPipeline, Warning, TEXT("A %d x %d picture cannot be rendered"), Settings.Size.X, Settings.Size.Y);
		return false;
	}
	// The clock starts after Begin, so preparing the scene does not distort the estimate of the
	// time left.
	StartSeconds = FPlatformTime::Seconds();
	Tracer->StartAsync();

	if (DebugWidgetClass.Get())
	{
		DebugWidget = CreateWidget<UMovieRenderDebugWidget>(World, DebugWidgetClass);
		if (DebugWidget)
		{
			DebugWidget->OnInitializedForExecutor(this);
			DebugWidget->AddToViewport(100);
		}
	}
	// The ticker holds only a weak pointer, so a registration does not keep the executor alive.
	// Once the executor is gone the lambda returns false and is dropped.
	TWeakObjectPtr<UMoviePipelineInProcessExecutor> WeakThis(this);
	TickerHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("MoviePipelineInProcessExecutor"), 0.0f,
														[WeakThis](float DeltaTime)
														{
															UMoviePipelineInProcessExecutor* Executor = WeakThis.Get();
															return Executor && Executor->TickRender(DeltaTime);
														});
	UE_LOG(LogMovieRenderPipeline, Display, TEXT("Rendering %d x %d, %d samples, %d triangles, to %s"), Settings.Size.X, Settings.Size.Y, Settings.SamplesPerPixel,
		   Tracer->GetTriangleCount(), *OutputFilePath);
	return true;
}

float UMoviePipelineInProcessExecutor::GetStatusProgress() const
{
	return Tracer ? Tracer->GetProgress() : 0.0f;
}

double UMoviePipelineInProcessExecutor::GetEstimatedSecondsLeft() const
{
	const float Progress = GetStatusProgress();
	if (!bRendering || Progress <= 0.0f)
	{
		return -1.0;
	}
	const double Elapsed = FPlatformTime::Seconds() - StartSeconds;
	// Assumes the pace stays the same: 25% done after 30 seconds gives 30 * 0.75 / 0.25 = 90
	// seconds. The test above keeps a progress of zero out of the division.
	return Elapsed * (1.0 - Progress) / Progress;
}

bool UMoviePipelineInProcessExecutor::TickRender(float DeltaTime)
{
	if (!bRendering || !Tracer)
	{
		TickerHandle = FTSTicker::FDelegateHandle();
		return false;
	}
	if (DebugWidget)
	{
		DebugWidget->Progress = GetStatusProgress();
		DebugWidget->EstimatedSecondsLeft = float(GetEstimatedSecondsLeft());
		DebugWidget->OnProgressUpdated();
	}
	if (Tracer->IsRunning())
	{
		return true;
	}
	// The ticker drops this registration when it returns false.
	TickerHandle = FTSTicker::FDelegateHandle();
	// A tracer that stopped without completing writes no file and counts as failure. The handle is
	// already cleared, so Finish does not try to remove the registration that is being run right
	// now.
	const bool bWritten = Tracer->IsComplete() && WritePicture();
	Finish(bWritten);
	return false;
}

void UMoviePipelineInProcessExecutor::CancelAllJobs()
{
	if (!bRendering)
	{
		return;
	}
	if (Tracer)
	{
		// Blocks the caller until the tracer has stopped.
		Tracer->Cancel();
		Tracer->Wait();
	}
	UE_LOG(LogMovieRenderPipeline, Display, TEXT("The render was cancelled"));
	Finish(false);
}

bool UMoviePipelineInProcessExecutor::WritePicture() const
{
	TArray<FColor> Pixels;
	TArray<uint8> Png;
	const FIntPoint Size = Tracer->GetSize();
	// The pixels are fetched before the encoder reads them. FColor takes 4 bytes in BGRA order, so
	// 1920 x 1080 pixels make 8,294,400 bytes.
	if (!Tracer->GetPixels(Pixels) ||
		!IImageWrapperModule::Get().CompressImage(Png, EImageFormat::PNG, Pixels.GetData(), int64(Pixels.Num()) * 4, Size.X, Size.Y, ERGBFormat::BGRA, 8))
	{
		UE_LOG(LogMovieRenderPipeline, Warning, TEXT("The picture could not be encoded"));
		return false;
	}
	// Creates the missing parent folders as well, since a file-name format may contain
	// sub-folders. If that fails, the save below fails and reports it.
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(OutputFilePath), true);
	if (!FFileHelper::SaveArrayToFile(Png, *OutputFilePath))
	{
		UE_LOG(LogMovieRenderPipeline, Warning, TEXT("%s could not be written"), *OutputFilePath);
		return false;
	}
	UE_LOG(LogMovieRenderPipeline, Display, TEXT("Wrote %s"), *OutputFilePath);
	return true;
}

// Common end of every run, also of one that never started, so each part is tested before it is
// released.
void UMoviePipelineInProcessExecutor::Finish(bool bSuccess)
{
	if (TickerHandle.IsValid())
	{
		FTSTicker::RemoveTicker(TickerHandle);
		TickerHandle = FTSTicker::FDelegateHandle();
	}
	if (DebugWidget)
	{
		DebugWidget->RemoveFromParent();
		DebugWidget = nullptr;
	}
	if (Tracer)
	{
		Tracer->Wait();
		Tracer.Reset();
	}
	bRendering = false;
	// Comes last so that listeners find IsRendering false and the old tracer gone, and can call
	// Execute again from their handler.
	OnExecutorFinishedImpl(bSuccess);
}

FString UMoviePipelineInProcessExecutor::ResolveOutputPath(const FString& OutputDirectory, const FString& FileNameFormat, const TMap<FString, FString>& Tokens, const FString& Extension)
{
	FString Directory = OutputDirectory.IsEmpty() ? FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("MovieRenders")) : OutputDirectory;
	// The folder is made absolute and its ".." parts are collapsed, so that the containment test
	// below compares two paths of the same form.
	Directory = FPaths::ConvertRelativePathToFull(Directory);
	FPaths::NormalizeDirectoryName(Directory);
	FPaths::CollapseRelativeDirectories(Directory);

	FString Name = FileNameFormat;
	for (const TPair<FString, FString>& Token : Tokens)
	{
		// A placeholder without a matching token stays in the name as plain text.
		Name.ReplaceInline(*(TEXT("{") + Token.Key + TEXT("}")), *Token.Value);
	}
	// Runs after the tokens are filled in, so a control character from a job or sequence name is
	// refused too.
	for (const TCHAR Character : Name)
	{
		if (Character < 32 || Character == 127)
		{
			return FString();
		}
	}
	Name.TrimStartAndEndInline();
	if (Name.IsEmpty())
	{
		return FString();
	}
	// Sub-folders of the output folder are allowed; a name that climbs out of it or names an absolute path is not.
	FString Path = FPaths::Combine(Directory, Name + TEXT(".") + Extension);
	FPaths::NormalizeFilename(Path);
	// With the folder /Out, "day1/shot" gives /Out/day1/shot.png and passes, while "../shot"
	// collapses to /shot.png and is refused. A leading slash needs its own test, because joining
	// it to the folder would hide it.
	if (!FPaths::CollapseRelativeDirectories(Path) || !FPaths::IsUnderDirectory(Path, Directory) || FPaths::GetPath(Path).IsEmpty() || Name.StartsWith(TEXT("/")))
	{
		return FString();
	}
	return Path;
}
