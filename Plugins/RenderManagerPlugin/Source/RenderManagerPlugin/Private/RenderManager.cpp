/*
 * Renders the view of one cine camera through the Movie Render Queue. A request is checked first,
 * then turned into a transient level sequence with a camera cut, a single queue job and a copy of
 * the preset config, and handed to an in-process executor. The outcome is reported through
 * OnScreenshotFinished, whether a check refuses the request or the executor finishes later. While
 * a render runs, its sequence and executor are kept in members.
 */
#include "RenderManager.h"

#include "CineCameraComponent.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "LevelSequence.h"
#include "MoviePipelineExecutor.h"
#include "MoviePipelineExecutorJob.h"
#include "MoviePipelineInProcessExecutor.h"
#include "MoviePipelineOutputSetting.h"
#include "MoviePipelinePrimaryConfig.h"
#include "MoviePipelineQueue.h"
#include "MoviePipelineQueueEngineSubsystem.h"
#include "MovieRenderDebugWidget.h"
#include "MovieScene.h"
#include "Sections/MovieSceneCameraCutSection.h"
#include "Tracks/MovieSceneCameraCutTrack.h"
#include "UObject/Package.h"

DEFINE_LOG_CATEGORY_STATIC(LogRenderManager, Log, All);

const TCHAR* URenderManager::OverlayWidgetClassPath = TEXT("/RenderManagerPlugin/UI_RenderManagerOverlay.UI_RenderManagerOverlay_C");
const TCHAR* URenderManager::PresetPath = TEXT("/RenderManagerPlugin/HighQuality_Render.HighQuality_Render");

namespace
{
/** The largest side the output setting is given; beyond it the render would never end anyway. */
constexpr double MaxOutputSide = 16384.0;

int32 TruncatedSide(double Value)
{
	// NaN and negative sizes become 0, which the executor refuses at once.
	if (!(Value > 0.0))
	{
		return 0;
	}
	// The clamp comes before the cast, as converting a double beyond int32 is undefined. 1920.9
	// gives 1920, 0.5 gives 0 and 20000 gives 16384.
	return int32(FMath::Min(Value, MaxOutputSide));
}
} // namespace

URenderManager::URenderManager()
{
	if (!HasAnyFlags(RF_ClassDefaultObject))
	{
		DebugWidgetClass = LoadClass<UMovieRenderDebugWidget>(nullptr, OverlayWidgetClassPath);
	}
}

// For example, "a/b..{x}" first becomes "a_b.._x_" and then "a_b__x_".
FString URenderManager::SanitizeBaseOutputName(const FString& BaseOutputName)
{
	FString Name;
	Name.Reserve(BaseOutputName.Len());
	for (const TCHAR Character : BaseOutputName)
	{
		// Separators would make folders, braces would expand as file-name tokens, control characters break names.
		const bool bUnsafe = Character == TEXT('/') || Character == TEXT('\\') || Character == TEXT('{') || Character == TEXT('}') || Character < 32 || Character == 127;
		Name.AppendChar(bUnsafe ? TEXT('_') : Character);
	}
	while (Name.ReplaceInline(TEXT(".."), TEXT("_")) > 0)
	{
	}
	// Trimming comes before the dot checks because it can bring a dot to the end: "shot. " becomes
	// "shot." and then "shot_".
	Name.TrimStartAndEndInline();
	// The format adds ".{date}": a trailing dot would make "..", a leading one a hidden file.
	if (Name.EndsWith(TEXT(".")))
	{
		Name = Name.LeftChop(1) + TEXT("_");
	}
	if (Name.StartsWith(TEXT(".")))
	{
		Name = TEXT("_") + Name.Mid(1);
	}
	return Name.IsEmpty() ? FString(TEXT("RenderOutput")) : Name;
}

UMoviePipelinePrimaryConfig* URenderManager::LoadPreset() const
{
	return LoadObject<UMoviePipelinePrimaryConfig>(nullptr, PresetPath);
}

// Listeners are called before RequestScreenshot returns, so they must be bound before the request
// is made.
void URenderManager::Refuse(const TCHAR* Reason)
{
	UE_LOG(LogRenderManager, Warning, TEXT("The render was refused: %s"), Reason);
	OnScreenshotFinished.Broadcast(false);
}

void URenderManager::RequestScreenshot(const FRenderRequestConfig& RequestConfig)
{
	if (!DebugWidgetClass.Get() || !DebugWidgetClass->IsChildOf(UMovieRenderDebugWidget::StaticClass()))
	{
		Refuse(TEXT("no progress widget class"));
		return;
	}
	UCineCameraComponent* Camera = RequestConfig.CameraToUse.Get();
	UWorld* World = IsValid(Camera) ? Camera->GetWorld() : nullptr;
	if (!World)
	{
		Refuse(TEXT("no camera, or the camera is in no world"));
		return;
	}
	UMoviePipelineQueueEngineSubsystem* Subsystem = GEngine ? GEngine->GetEngineSubsystem<UMoviePipelineQueueEngineSubsystem>() : nullptr;
	// The queue is shared, and its jobs are deleted further down, which must not happen under a
	// running render.
	if (!Subsystem || Subsystem->IsRendering())
	{
		Refuse(Subsystem ? TEXT("a render is running") : TEXT("no render queue"));
		return;
	}
	// Loaded before the queue is touched, so a missing preset leaves the queue as it was.
	UMoviePipelinePrimaryConfig* Preset = LoadPreset();
	if (!Preset)
	{
		Refuse(TEXT("the render preset did not load"));
		return;
	}

	ULevelSequence* Sequence = NewObject<ULevelSequence>(GetTransientPackage());
	Sequence->Initialize();
	UMovieScene* MovieScene = Sequence->GetMovieScene();
	// The possessable stands for the existing camera component. Its Guid ties the possessable, the
	// binding and the camera cut together, so all three have to use the same one.
	const FGuid CameraGuid = MovieScene->AddPossessable(Camera->GetName(), Camera->GetClass());
	Sequence->BindPossessableObject(CameraGuid, *Camera, World);
	MovieScene->SetPlaybackRange(FFrameNumber(-1), 1);
	MovieScene->SetDisplayRate(FFrameRate(24, 1));
	MovieScene->SetTickResolutionDirectly(FFrameRate(24000, 1));
	UMovieSceneCameraCutTrack* CutTrack = Cast<UMovieSceneCameraCutTrack>(MovieScene->AddCameraCutTrack(UMovieSceneCameraCutTrack::StaticClass()));
	UMovieSceneCameraCutSection* Cut = CutTrack ? CutTrack->CreateNewSection() : nullptr;
	if (!Cut)
	{
		Refuse(TEXT("the sequence has no camera cut"));
		return;
	}
	Cut->SetRange(TRange<FFrameNumber>(FFrameNumber(0), FFrameNumber(1)));
	Cut->SetCameraBindingID(UE::MovieScene::FRelativeObjectBindingID(CameraGuid));
	CutTrack->AddSection(*Cut);

	UMoviePipelineQueue* Queue = Subsystem->GetQueue();
	// Jobs already in the queue would be rendered along with this one, so they are dropped.
	Queue->DeleteAllJobs();
	UMoviePipelineExecutorJob* Job = Queue->AllocateNewJob(UMoviePipelineExecutorJob::StaticClass());
	Job->Map = FSoftObjectPath(World);
	Job->SetSequence(FSoftObjectPath(Sequence));

	// The request's values are written to a copy, as the loaded preset is shared with later
	// requests.
	UMoviePipelinePrimaryConfig* Config = Preset->DuplicateWithSettings(GetTransientPackage());
	if (UMoviePipelineOutputSetting* Output = Config ? Config->FindSetting<UMoviePipelineOutputSetting>() : nullptr)
	{
		Output->OutputResolution = FIntPoint(TruncatedSide(RequestConfig.Resolution.X), TruncatedSide(RequestConfig.Resolution.Y));
		Output->OutputDirectory.Path = RequestConfig.OutputDirectory;
		Output->FileNameFormat = FString::Printf(TEXT("%s.{date}.{time}"), *SanitizeBaseOutputName(RequestConfig.BaseOutputName));
	}
	Job->SetConfiguration(Config);

	Subsystem->SetConfiguration(DebugWidgetClass, false);
	UMoviePipelineInProcessExecutor* Executor = NewObject<UMoviePipelineInProcessExecutor>(GetTransientPackage());
	// The camera lives in the loaded world, so the render has to use that world rather than open
	// the map afresh.
	Executor->bUseCurrentLevel = true;
	Executor->OnExecutorFinishedDelegate.AddDynamic(this, &URenderManager::OnMRQRenderFinished);
	// Set before the start, so that a finish reported during the start call already matches
	// ActiveExecutor.
	ActiveSequence = Sequence;
	ActiveExecutor = Executor;
	if (!Subsystem->RenderQueueWithExecutorInstance(Executor))
	{
		ActiveSequence = nullptr;
		ActiveExecutor = nullptr;
		Refuse(TEXT("the render queue did not start"));
	}
}

void URenderManager::OnMRQRenderFinished(UMoviePipelineExecutorBase* Executor, bool bSuccess)
{
	if (Executor == ActiveExecutor)
	{
		// Cleared before the broadcast, because a listener may request the next render at once and
		// its new values must not be wiped.
		ActiveExecutor = nullptr;
		ActiveSequence = nullptr;
	}
	OnScreenshotFinished.Broadcast(bSuccess);
}
