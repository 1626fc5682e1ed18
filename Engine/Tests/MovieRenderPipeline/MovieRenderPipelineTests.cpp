/*
 * Runs still renders end to end through the queue subsystem inside a test engine, and checks
 * output naming, sequence binding, configuration copies and preset loading around them. The
 * fixture supplies a world with a camera and a light, and its helpers chain together: a sequence
 * and a configuration go into a single queued job, the executor renders it over the following
 * ticks, and a listener and a progress widget record what it reports. The finished event may fire
 * inside the start request itself, so listeners must be bound before it. Tests that render read
 * the executor, widget and files after the end, which is why they hold strong references to
 * objects the engine would release.
 */
#include "CineCameraActor.h"
#include "CineCameraComponent.h"
#include "ContentLoading.h"
#include "Components/DirectionalLightComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/Engine.h"
#include "EngineTestHarness.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "LevelSequence.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "MoviePipelineAntiAliasingSetting.h"
#include "MoviePipelineDeferredPass_PathTracer.h"
#include "MoviePipelineExecutorJob.h"
#include "MoviePipelineImageSequenceOutput_PNG.h"
#include "MoviePipelineInProcessExecutor.h"
#include "MoviePipelineOutputSetting.h"
#include "MoviePipelinePrimaryConfig.h"
#include "MoviePipelineQueue.h"
#include "MoviePipelineQueueEngineSubsystem.h"
#include "MovieRenderPipelineTestTypes.h"
#include "MovieScene.h"
#include "Sections/MovieSceneCameraCutSection.h"
#include "Tracks/MovieSceneCameraCutTrack.h"
#include "UObject/Package.h"
#include "UObject/StrongObjectPtr.h"
#include "UObject/UObjectIterator.h"

#include <gtest/gtest.h>

namespace
{
// TEXT puts a prefix on its argument, so ENGINE_EMPTY_PROJECT_DIR has to expand to a string
// literal.
FEngineTestOptions EmptyProject()
{
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(ENGINE_EMPTY_PROJECT_DIR);
	Options.Map = TEXT("Empty");
	return Options;
}

// The test framework builds a new fixture for each test, so the harness, world, listener count and
// executor list start afresh every time.
class MovieRenderPipelineTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// An assertion that fails here leaves SetUp early with the remaining pointers still null;
		// TearDown runs all the same.
		ASSERT_TRUE(Harness.IsReady());
		Subsystem = GEngine->GetEngineSubsystem<UMoviePipelineQueueEngineSubsystem>();
		ASSERT_NE(Subsystem, nullptr);
		ACineCameraActor* CameraActor = Harness.GetWorld()->SpawnActor<ACineCameraActor>(FVector::ZeroVector, FRotator::ZeroRotator);
		Camera = CameraActor->GetCineCameraComponent();
		// The first rotator value is pitch, so -30 tilts the light downwards.
		ADirectionalLight* Sun = Harness.GetWorld()->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator(-30, 0, 0));
		Sun->GetDirectionalLightComponent()->SetIntensity(5.0f);
		OutputDirectory = FPaths::Combine(Harness.GetSavedDir(), TEXT("Renders"));
		// The fixture is no UObject, so the garbage collector does not see its raw pointer.
		// Rooting keeps the listener alive between ticks, and TearDown has to undo it.
		Listener = NewObject<UTestRenderListener>();
		Listener->AddToRoot();
	}

	void TearDown() override
	{
		// Drops the strong references while the harness still exists, since members are destroyed
		// only after TearDown.
		Started.Empty();
		// Null when SetUp stopped before creating the listener.
		if (Listener)
		{
			Listener->RemoveFromRoot();
		}
	}

	/** The one-tick sequence with one camera cut that a still render uses. */
	ULevelSequence* StillSequence(UCameraComponent* Target)
	{
		ULevelSequence* Sequence = NewObject<ULevelSequence>(GetTransientPackage());
		Sequence->Initialize();
		UMovieScene* MovieScene = Sequence->GetMovieScene();
		// This guid links the two halves of the setup: the possessable is bound to the real
		// component under it, and the camera cut below names the same guid. A cut with another
		// guid would not lead to the camera.
		const FGuid Guid = MovieScene->AddPossessable(Target->GetName(), Target->GetClass());
		Sequence->BindPossessableObject(Guid, *Target, Target->GetWorld());
		// The second argument is a duration, not an end: start -1 and length 1 give the half-open
		// range [-1, 0).
		MovieScene->SetPlaybackRange(-1, 1);
		MovieScene->SetDisplayRate(FFrameRate(24, 1));
		// Ranges count in ticks, and 24000 / 24 makes 1000 ticks per display frame. Setting the
		// resolution directly leaves the range above as it is instead of converting it to the new
		// rate.
		MovieScene->SetTickResolutionDirectly(FFrameRate(24000, 1));
		UMovieSceneCameraCutTrack* Track = Cast<UMovieSceneCameraCutTrack>(MovieScene->AddCameraCutTrack(UMovieSceneCameraCutTrack::StaticClass()));
		UMovieSceneCameraCutSection* Cut = Track->CreateNewSection();
		// The cut covers [0, 1) and so begins just after the playback range. The played tick -1
		// still gets this camera because a lookup before the first cut yields the first cut.
		Cut->SetRange(TRange<FFrameNumber>(0, 1));
		Cut->SetCameraBindingID(UE::MovieScene::FRelativeObjectBindingID(Guid));
		Track->AddSection(*Cut);
		return Sequence;
	}

	// Builds a small configuration: 32 by 18 pixels, 3 samples and 1 bounce keep a render short.
	// Passing false leaves out the image output, which makes the job one that cannot render.
	UMoviePipelinePrimaryConfig* Config(bool bWithPng = true)
	{
		UMoviePipelinePrimaryConfig* Result = NewObject<UMoviePipelinePrimaryConfig>(GetTransientPackage());
		// FindOrAddSettingByClass hands back the base type, so each result is cast before its own
		// fields are set. OutputDirectory must already be filled in by SetUp.
		UMoviePipelineOutputSetting* Output = Cast<UMoviePipelineOutputSetting>(Result->FindOrAddSettingByClass(UMoviePipelineOutputSetting::StaticClass()));
		Output->OutputResolution = FIntPoint(32, 18);
		Output->OutputDirectory.Path = OutputDirectory;
		Output->FileNameFormat = TEXT("Still.{date}.{time}");
		Cast<UMoviePipelineAntiAliasingSetting>(Result->FindOrAddSettingByClass(UMoviePipelineAntiAliasingSetting::StaticClass()))->SpatialSampleCount = 3;
		Cast<UMoviePipelineDeferredPass_PathTracer>(Result->FindOrAddSettingByClass(UMoviePipelineDeferredPass_PathTracer::StaticClass()))->MaxBounces = 1;
		if (bWithPng)
		{
			Result->FindOrAddSettingByClass(UMoviePipelineImageSequenceOutput_PNG::StaticClass());
		}
		return Result;
	}

	/** Replaces the queue with one job and renders it; returns the executor (null when the subsystem refused). */
	UMoviePipelineInProcessExecutor* Start(ULevelSequence* Sequence, UMoviePipelinePrimaryConfig* Configuration)
	{
		UMoviePipelineQueue* Queue = Subsystem->GetQueue();
		// Jobs of an earlier call in the same test would otherwise be rendered again, and the
		// listener counts would no longer match one job per call.
		Queue->DeleteAllJobs();
		UMoviePipelineExecutorJob* Job = Queue->AllocateNewJob(UMoviePipelineExecutorJob::StaticClass());
		Job->Map = FSoftObjectPath(Harness.GetWorld());
		Job->SetSequence(FSoftObjectPath(Sequence));
		Job->SetConfiguration(Configuration);
		Subsystem->SetConfiguration(UTestRenderProgressWidget::StaticClass(), false);
		UMoviePipelineInProcessExecutor* Executor = NewObject<UMoviePipelineInProcessExecutor>(GetTransientPackage());
		// The job's map is the harness world that is already running, so the camera and light
		// spawned in SetUp are the ones rendered.
		Executor->bUseCurrentLevel = true;
		// Bound before the request, because a job that cannot render reports its end before
		// RenderQueueWithExecutorInstance returns. Binding afterwards would miss that event.
		Executor->OnExecutorFinishedDelegate.AddDynamic(Listener, &UTestRenderListener::OnRenderFinished);
		// The subsystem lets go of a finished executor, and a collection may come in the frame the render ends:
		// the test keeps its own reference to read it afterwards.
		Started.Emplace(Executor);
		return Cast<UMoviePipelineInProcessExecutor>(Subsystem->RenderQueueWithExecutorInstance(Executor));
	}

	/** Ticks the game until the render ends; the game goes on meanwhile. */
	void TickUntilFinished(UMoviePipelineExecutorBase* Executor)
	{
		// The frame limit turns a render that never ends into failed expectations instead of a
		// hung test. The condition reads the executor after the tick that may have finished it, so
		// the caller needs the reference kept in Started.
		for (int32 Frame = 0; Frame < 200000 && Executor->IsRendering(); ++Frame)
		{
			Harness.Tick(0.02f);
		}
		// One further frame passes after the executor stops rendering, so the checks that follow
		// see the state the engine settles into.
		Harness.Tick(0.02f);
	}

	// Gives bare file names without their folder, so callers join them with OutputDirectory again.
	// Subfolders are not searched.
	TArray<FString> WrittenFiles() const
	{
		TArray<FString> Files;
		IFileManager::Get().FindFiles(Files, *OutputDirectory, TEXT("png"));
		return Files;
	}

	// Declared first, so it is built before the other members and destroyed after them; the strong
	// pointers in Started never outlive it.
	FEngineTestHarness Harness{EmptyProject()};
	UMoviePipelineQueueEngineSubsystem* Subsystem = nullptr;
	UCineCameraComponent* Camera = nullptr;
	UTestRenderListener* Listener = nullptr;
	TArray<TStrongObjectPtr<UMoviePipelineInProcessExecutor>> Started;
	FString OutputDirectory;
};
} // namespace

TEST_F(MovieRenderPipelineTest, StillRendersWhileTheGameTicksAndWritesTheNamedPng)
{
	UMoviePipelineInProcessExecutor* Executor = Start(StillSequence(Camera), Config());
	ASSERT_NE(Executor, nullptr);
	EXPECT_TRUE(Subsystem->IsRendering());
	EXPECT_EQ(Listener->Calls, 0) << "the render goes on over the next frames";
	TArray<UTestRenderProgressWidget*> Widgets;
	// The iterator walks live objects of the class and skips the class default object. The count
	// must be exactly one, so a widget left alive by an earlier test would also fail the check.
	for (TObjectIterator<UTestRenderProgressWidget> It; It; ++It)
	{
		Widgets.Add(*It);
	}
	ASSERT_EQ(Widgets.Num(), 1);
	UTestRenderProgressWidget* Widget = Widgets[0];
	// Read after the render, when nothing else holds it.
	TStrongObjectPtr<UTestRenderProgressWidget> KeepWidget(Widget);
	EXPECT_TRUE(Widget->IsInViewport());
	EXPECT_EQ(Widget->GetExecutor(), Executor);

	TickUntilFinished(Executor);
	EXPECT_EQ(Listener->Calls, 1);
	EXPECT_TRUE(Listener->bLastSuccess);
	EXPECT_FALSE(Subsystem->IsRendering());
	EXPECT_FALSE(Widget->IsInViewport()) << "the progress widget goes when the render ends";
	// Without this check the loop below would pass on an empty list. The loop starts at 1 to
	// compare neighbours, and equal values are allowed.
	ASSERT_GT(Widget->Reported.Num(), 0);
	for (int32 Index = 1; Index < Widget->Reported.Num(); ++Index)
	{
		EXPECT_GE(Widget->Reported[Index], Widget->Reported[Index - 1]) << "progress never goes back";
	}

	const TArray<FString> Files = WrittenFiles();
	ASSERT_EQ(Files.Num(), 1);
	// "Still.<date>.<time>.png": four dot-separated fields of date and time between the name and the extension.
	TArray<FString> Fields;
	Files[0].ParseIntoArray(Fields, TEXT("."));
	// The name is one field, date and time have three each, and the extension is one: 1 + 3 + 3 +
	// 1 = 8. For example, Still.2026.01.05.09.00.00.png puts the year at index 1 and png at index
	// 7.
	ASSERT_EQ(Fields.Num(), 8) << TCHAR_TO_UTF8(*Files[0]);
	EXPECT_EQ(Fields[0], TEXT("Still"));
	EXPECT_EQ(Fields[1].Len(), 4) << "the year";
	EXPECT_EQ(Fields[7], TEXT("png"));
	TArray<uint8> Png, Raw;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Png, *FPaths::Combine(OutputDirectory, Files[0])));
	int32 Width = 0, Height = 0;
	// Decoding shows that the file holds a readable image of the configured size; the pixel values
	// themselves are not compared.
	ASSERT_TRUE(IImageWrapperModule::Get().DecompressImage(Png.GetData(), Png.Num(), ERGBFormat::BGRA, 8, Raw, Width, Height));
	EXPECT_EQ(Width, 32);
	EXPECT_EQ(Height, 18);
	EXPECT_EQ(Executor->GetOutputFilePath(), FPaths::Combine(OutputDirectory, Files[0]));
}

TEST_F(MovieRenderPipelineTest, OneRenderAtATimeAndCancelWritesNothing)
{
	UMoviePipelinePrimaryConfig* Slow = Config();
	// So many samples keep the render busy past the single tick below, so both the second request
	// and the cancel meet it while it is running.
	Slow->FindSetting<UMoviePipelineAntiAliasingSetting>()->SpatialSampleCount = 100000;
	UMoviePipelineInProcessExecutor* Running = Start(StillSequence(Camera), Slow);
	ASSERT_NE(Running, nullptr);
	Harness.Tick(0.02f);

	// Goes to the subsystem directly instead of through Start, which would first delete the
	// running job from the queue. This executor has no listener, so the call counts below belong
	// to the first render alone.
	UMoviePipelineExecutorBase* Second = Subsystem->RenderQueueWithExecutorInstance(NewObject<UMoviePipelineInProcessExecutor>(GetTransientPackage()));
	EXPECT_EQ(Second, nullptr) << "a second render is refused while one runs";
	EXPECT_EQ(Subsystem->GetActiveExecutor(), Running);
	EXPECT_TRUE(Running->IsRendering()) << "and the running one goes on";

	TObjectIterator<UTestRenderProgressWidget> Widget;
	ASSERT_TRUE(bool(Widget));
	// Cancelling reports the end within the call: the count is already 1 before another tick runs.
	Widget->CancelRender();
	EXPECT_EQ(Listener->Calls, 1);
	EXPECT_FALSE(Listener->bLastSuccess) << "a cancelled render is no success";
	EXPECT_FALSE(Subsystem->IsRendering());
	// Further frames would reveal a second finished event or a file written late.
	Harness.TickFrames(3);
	EXPECT_EQ(Listener->Calls, 1);
	EXPECT_EQ(WrittenFiles().Num(), 0) << "and writes no file";
}

TEST_F(MovieRenderPipelineTest, JobsThatCannotRenderFinishAtOnceWithoutSuccess)
{
	// Each case gets a valid sequence and configuration by reference and breaks one thing, either
	// by changing the object or by replacing the pointer. What names the case in failure messages.
	struct FCase
	{
		const char* What;
		TFunction<void(ULevelSequence*&, UMoviePipelinePrimaryConfig*&)> Spoil;
	};
	// A camera of its own, so that destroying it leaves the fixture's camera intact for the other
	// cases.
	ACineCameraActor* Doomed = Harness.GetWorld()->SpawnActor<ACineCameraActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	const FCase Cases[] = {
		{"no configuration", [](ULevelSequence*&, UMoviePipelinePrimaryConfig*& Configuration)
		 { Configuration = nullptr; }},
		{"no image output", [this](ULevelSequence*&, UMoviePipelinePrimaryConfig*& Configuration)
		 { Configuration = Config(false); }},
		{"no camera cut", [](ULevelSequence*& Sequence, UMoviePipelinePrimaryConfig*&)
		 { Sequence->GetMovieScene()->RemoveCameraCutTrack(); }},
		{"empty size", [](ULevelSequence*&, UMoviePipelinePrimaryConfig*& Configuration)
		 { Configuration->FindSetting<UMoviePipelineOutputSetting>()->OutputResolution = FIntPoint(0, 18); }},
		{"name leaving the folder", [](ULevelSequence*&, UMoviePipelinePrimaryConfig*& Configuration)
		 { Configuration->FindSetting<UMoviePipelineOutputSetting>()->FileNameFormat = TEXT("../../Escaped"); }},
		{"destroyed camera", [&](ULevelSequence*& Sequence, UMoviePipelinePrimaryConfig*&)
		 {
			 // The sequence is built while the camera still exists, because binding needs a live
			 // component. Destroying the actor afterwards leaves a cut whose binding no longer
			 // finds anything.
			 Sequence = StillSequence(Doomed->GetCineCameraComponent());
			 Doomed->Destroy();
		 }},
	};
	int32 Expected = 0;
	for (const FCase& Case : Cases)
	{
		// Both are built anew in each round, so the damage of one case cannot reach the next.
		ULevelSequence* Sequence = StillSequence(Camera);
		UMoviePipelinePrimaryConfig* Configuration = Config();
		Case.Spoil(Sequence, Configuration);
		UMoviePipelineInProcessExecutor* Executor = Start(Sequence, Configuration);
		// An unrenderable job is still accepted and returns an executor; a null result is kept for
		// a request made while another render runs.
		ASSERT_NE(Executor, nullptr) << Case.What;
		// One listener serves all cases, so the expected count grows by one per round. No tick
		// happens between the request and this check.
		EXPECT_EQ(Listener->Calls, ++Expected) << Case.What << ": finished before the request returns";
		EXPECT_FALSE(Listener->bLastSuccess) << Case.What;
		EXPECT_FALSE(Subsystem->IsRendering()) << Case.What;
	}
	EXPECT_EQ(WrittenFiles().Num(), 0);
	EXPECT_FALSE(FPaths::FileExists(FPaths::Combine(Harness.GetSavedDir(), TEXT("Escaped.png"))));
}

TEST(MoviePipelineOutputPath, NamesStayInsideTheOutputFolder)
{
	// Token names match without regard to case, as {DATE} below shows, and an unknown token stays
	// in the name as written. The dots in the date are no extension: Shot/2026.01.05 still gets
	// .png appended.
	const TMap<FString, FString> Tokens = {{TEXT("date"), TEXT("2026.01.05")}, {TEXT("time"), TEXT("09.00.00")}, {TEXT("sequence_name"), TEXT("Shot")}};
	const FString Folder = TEXT("/tmp/renders");
	struct FCase
	{
		const TCHAR* Format;
		const TCHAR* Expected;
	};
	// Dot segments are folded before the folder check. a/../b stays inside and becomes b, while in
	// a/../../outside the first step up cancels a and the second leaves the folder.
	const FCase Cases[] = {
		{TEXT("Room.{date}.{time}"), TEXT("/tmp/renders/Room.2026.01.05.09.00.00.png")},
		{TEXT("{sequence_name}/{DATE}"), TEXT("/tmp/renders/Shot/2026.01.05.png")},
		{TEXT("Keep {unknown}"), TEXT("/tmp/renders/Keep {unknown}.png")},
		{TEXT("a/../b"), TEXT("/tmp/renders/b.png")},
		{TEXT("../outside"), TEXT("")},
		{TEXT("a/../../outside"), TEXT("")},
		{TEXT("/etc/passwd"), TEXT("")},
		{TEXT("line\nbreak"), TEXT("")},
		{TEXT("   "), TEXT("")},
		{TEXT(""), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UMoviePipelineInProcessExecutor::ResolveOutputPath(Folder, Case.Format, Tokens, TEXT("png")), FString(Case.Expected)) << TCHAR_TO_UTF8(Case.Format);
	}
	const FString Default = UMoviePipelineInProcessExecutor::ResolveOutputPath(FString(), TEXT("Room"), Tokens, TEXT("png"));
	FString SavedRenders = FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("MovieRenders")));
	// The result is a full path, so the expected folder is made absolute too and loses any
	// trailing slash; appending /Room.png then gives exactly one separator.
	FPaths::NormalizeDirectoryName(SavedRenders);
	EXPECT_EQ(Default, SavedRenders + TEXT("/Room.png")) << "an empty folder is the saved-data render folder";
}

TEST_F(MovieRenderPipelineTest, SequenceBindsItsCameraWeaklyAndCutsToIt)
{
	ULevelSequence* Sequence = StillSequence(Camera);
	UMovieScene* MovieScene = Sequence->GetMovieScene();
	EXPECT_EQ(MovieScene->GetPossessableCount(), 1);
	EXPECT_EQ(MovieScene->GetPlaybackRange(), TRange<FFrameNumber>(-1, 0));
	EXPECT_EQ(MovieScene->GetDisplayRate(), FFrameRate(24, 1));
	EXPECT_EQ(MovieScene->GetTickResolution(), FFrameRate(24000, 1));
	// Asking for the track again returns the existing one, so a sequence cannot end up with two.
	EXPECT_EQ(MovieScene->AddCameraCutTrack(UMovieSceneCameraCutTrack::StaticClass()), MovieScene->GetCameraCutTrack()) << "one camera-cut track";

	UMovieSceneCameraCutTrack* Track = Cast<UMovieSceneCameraCutTrack>(MovieScene->GetCameraCutTrack());
	UMovieSceneCameraCutSection* First = Track->FindCutAt(-1);
	ASSERT_NE(First, nullptr) << "before the first cut, the first cut";
	const FGuid Guid = First->GetCameraBindingID().GetGuid();
	ASSERT_NE(MovieScene->FindPossessable(Guid), nullptr);
	EXPECT_EQ(MovieScene->FindPossessable(Guid)->GetName(), Camera->GetName());
	EXPECT_EQ(MovieScene->FindPossessable(Guid)->GetPossessedObjectClass(), UCineCameraComponent::StaticClass());
	// The guid alone names only a slot in the sequence; the world passed here is the context in
	// which the bound object is looked up.
	TArray<UObject*> Bound = Sequence->LocateBoundObjects(Guid, Harness.GetWorld());
	ASSERT_EQ(Bound.Num(), 1);
	EXPECT_EQ(Bound[0], Camera);

	// A later cut shortens the earlier one to where it starts.
	First->SetRange(TRange<FFrameNumber>(0, 20));
	// With the first cut at [0, 20), a new one at 10 trims it to [0, 10) and itself takes one
	// tick, [10, 11). Ends are exclusive, so tick 10 belongs to the second cut alone.
	UMovieSceneCameraCutSection* Second = Track->AddNewCameraCut(First->GetCameraBindingID(), 10);
	EXPECT_EQ(First->GetRange(), TRange<FFrameNumber>(0, 10));
	EXPECT_EQ(Second->GetRange(), TRange<FFrameNumber>(10, 11));
	EXPECT_EQ(Track->FindCutAt(5), First);
	EXPECT_EQ(Track->FindCutAt(10), Second);

	// Destroying the owning actor takes the component with it. The sequence does not keep it
	// alive, and the lookup drops it rather than returning a dead object.
	Camera->GetOwner()->Destroy();
	Harness.TickFrames(1);
	EXPECT_EQ(Sequence->LocateBoundObjects(Guid, Harness.GetWorld()).Num(), 0) << "a destroyed camera is no longer bound";
}

TEST(MoviePipelinePrimaryConfig, DuplicateKeepsThePresetsSettingsApart)
{
	UMoviePipelinePrimaryConfig* Preset = NewObject<UMoviePipelinePrimaryConfig>(GetTransientPackage());
	// No fixture holds this object, so it is rooted for the length of the test.
	Preset->AddToRoot();
	Cast<UMoviePipelineOutputSetting>(Preset->FindOrAddSettingByClass(UMoviePipelineOutputSetting::StaticClass()))->OutputResolution = FIntPoint(640, 480);
	EXPECT_EQ(Preset->FindOrAddSettingByClass(UMoviePipelineOutputSetting::StaticClass()), Preset->FindSetting<UMoviePipelineOutputSetting>()) << "one setting per class";
	EXPECT_EQ(Preset->FindOrAddSettingByClass(UMoviePipelineSetting::StaticClass()), nullptr) << "the abstract base is no setting";
	UMoviePipelinePrimaryConfig* Copy = Preset->DuplicateWithSettings(GetTransientPackage());
	ASSERT_NE(Copy, nullptr);
	// Writing 64 by 36 to the copy must leave the preset at 640 by 480. A copy that merely shared
	// the setting objects would change both.
	Copy->FindSetting<UMoviePipelineOutputSetting>()->OutputResolution = FIntPoint(64, 36);
	EXPECT_EQ(Preset->FindSetting<UMoviePipelineOutputSetting>()->OutputResolution, FIntPoint(640, 480));
	EXPECT_EQ(Copy->FindSetting<UMoviePipelineOutputSetting>()->OutputResolution, FIntPoint(64, 36));
	// Comes last because FindSetting returns null for the disabled setting from here on, and the
	// reads above dereference its result.
	Copy->FindSetting<UMoviePipelineOutputSetting>()->bEnabled = false;
	EXPECT_EQ(Copy->FindSetting<UMoviePipelineOutputSetting>(), nullptr) << "a disabled setting is not found";
	Preset->RemoveFromRoot();
}

TEST_F(MovieRenderPipelineTest, PresetsLoadFromContentWithTheirSettings)
{
	const FString Folder = FPaths::Combine(Harness.GetSavedDir(), TEXT("Presets"));
	FContentLoading::RegisterMountPoint(TEXT("PresetTests"), Folder);
	// Settings is inserted as raw JSON, which lets the broken cases pass something other than an
	// array. A failed write leaves only this lambda, not the test, though the failure is still
	// recorded.
	const auto Write = [&Folder](const TCHAR* Name, const FString& Settings)
	{
		const FString Text = FString::Printf(TEXT("{ \"Class\": \"/Script/MovieRenderPipeline.MoviePipelinePrimaryConfig\", \"Settings\": %s }"), *Settings);
		ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, *FPaths::Combine(Folder, FString(Name) + TEXT(".preset.json"))));
	};
	const auto Load = [](const TCHAR* Name)
	{
		return LoadObject<UMoviePipelinePrimaryConfig>(nullptr, *FString::Printf(TEXT("/PresetTests/%s.%s"), Name, Name));
	};

	Write(TEXT("Good"), TEXT("[ { \"Class\": \"/Script/MovieRenderPipeline.MoviePipelineAntiAliasingSetting\", \"Properties\": { \"SpatialSampleCount\": 12 } },")
							TEXT("  { \"Class\": \"/Script/MovieRenderPipeline.MoviePipelineDeferredPass_PathTracer\", \"Properties\": { \"MaxBounces\": 3, \"bApplyPostProcess\": false } },")
								TEXT("  { \"Class\": \"/Script/MovieRenderPipeline.MoviePipelineImageSequenceOutput_PNG\" } ]"));
	const UMoviePipelinePrimaryConfig* Good = Load(TEXT("Good"));
	ASSERT_NE(Good, nullptr);
	ASSERT_NE(Good->FindSetting<UMoviePipelineAntiAliasingSetting>(), nullptr);
	EXPECT_EQ(Good->FindSetting<UMoviePipelineAntiAliasingSetting>()->SpatialSampleCount, 12);
	ASSERT_NE(Good->FindSetting<UMoviePipelineDeferredPass_PathTracer>(), nullptr);
	EXPECT_EQ(Good->FindSetting<UMoviePipelineDeferredPass_PathTracer>()->MaxBounces, 3);
	EXPECT_FALSE(Good->FindSetting<UMoviePipelineDeferredPass_PathTracer>()->bApplyPostProcess);
	EXPECT_NE(Good->FindSetting<UMoviePipelineImageSequenceOutput_PNG>(), nullptr);
	// Loading adds no defaults: the file lists three settings, and output is not among them.
	EXPECT_EQ(Good->FindSetting<UMoviePipelineOutputSetting>(), nullptr) << "only the listed settings";
	EXPECT_EQ(Load(TEXT("Good")), Good) << "one object per path";

	struct FCase
	{
		const TCHAR* Name;
		const TCHAR* Settings;
	};
	// One bad entry makes the whole preset fail to load instead of being skipped. Each case has
	// its own name because loading gives one object per path, so no case can pick up the result of
	// another.
	const FCase Broken[] = {
		{TEXT("UnknownClass"), TEXT("[ { \"Class\": \"/Script/MovieRenderPipeline.NoSuchSetting\" } ]")},
		{TEXT("AbstractBase"), TEXT("[ { \"Class\": \"/Script/MovieRenderPipeline.MoviePipelineSetting\" } ]")},
		{TEXT("NotASetting"), TEXT("[ { \"Class\": \"/Script/MovieRenderPipeline.MoviePipelineQueue\" } ]")},
		{TEXT("Twice"), TEXT("[ { \"Class\": \"/Script/MovieRenderPipeline.MoviePipelineOutputSetting\" }, { \"Class\": \"/Script/MovieRenderPipeline.MoviePipelineOutputSetting\" } ]")},
		{TEXT("UnknownProperty"), TEXT("[ { \"Class\": \"/Script/MovieRenderPipeline.MoviePipelineOutputSetting\", \"Properties\": { \"Nope\": 1 } } ]")},
		{TEXT("BadValue"), TEXT("[ { \"Class\": \"/Script/MovieRenderPipeline.MoviePipelineAntiAliasingSetting\", \"Properties\": { \"SpatialSampleCount\": [1] } } ]")},
		{TEXT("NoClass"), TEXT("[ { \"Properties\": {} } ]")},
		{TEXT("NotAnArray"), TEXT("{ }")},
	};
	for (const FCase& Case : Broken)
	{
		Write(Case.Name, Case.Settings);
		EXPECT_EQ(Load(Case.Name), nullptr) << TCHAR_TO_UTF8(Case.Name);
	}
	// Written by hand because Write always names the configuration class, and this file needs a
	// different one at the top level.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(TEXT("{ \"Class\": \"/Script/MovieRenderPipeline.MoviePipelineQueue\" }")), *FPaths::Combine(Folder, TEXT("Queue.preset.json"))));
	EXPECT_EQ(Load(TEXT("Queue")), nullptr) << "only configurations are presets";
	FContentLoading::UnregisterMountPoint(TEXT("PresetTests"));
}
