/*
 * Runs real renders through the render manager and checks what it reports, shows on screen and
 * writes to disk. The fixture starts Slate, the engine harness, a map, a camera and a light; a
 * test then sends a request, ticks the harness until the listener holds one more outcome, and
 * looks at the PNG files and the overlay. Managers made by the fixture share one listener, so
 * tests compare outcome counts from before and after a request. Two tests need no engine and check
 * only static text functions.
 */
#include "CineCameraActor.h"
#include "CineCameraComponent.h"
#include "Components/Button.h"
#include "Components/PointLightComponent.h"
#include "Components/ProgressBar.h"
#include "Engine/GameViewportClient.h"
#include "Engine/PointLight.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "MoviePipelineAntiAliasingSetting.h"
#include "MoviePipelineDeferredPass_PathTracer.h"
#include "MoviePipelineImageSequenceOutput_PNG.h"
#include "MoviePipelineOutputSetting.h"
#include "MoviePipelinePrimaryConfig.h"
#include "MoviePipelineQueueEngineSubsystem.h"
#include "RenderManager.h"
#include "RenderManagerOverlayWidget.h"
#include "RenderTestTypes.h"
#include "UObject/UObjectIterator.h"

#include <gtest/gtest.h>

namespace
{
/** The editing map with a cine camera looking straight down at the grid floor from 4 m. */
class RenderManagerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Slate comes up before the harness and goes down after it, so widgets and input have an
		// application for as long as the engine lives.
		FSlateApplication::Create();
		FEngineTestOptions Options;
		Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
		Options.Map = TEXT("EntryMap");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
		// An assertion that fails here skips the test body, but TearDown still runs.
		ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
		Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 720));
		ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
		Harness->Tick(1.0f / 60.0f);
		Subsystem = GEngine->GetEngineSubsystem<UMoviePipelineQueueEngineSubsystem>();
		ASSERT_NE(Subsystem, nullptr);
		Camera = SpawnCamera();
		// The light hangs between the floor and the camera, so it lights the part of the floor
		// that the camera looks at.
		Light = Harness->GetWorld()->SpawnActor<APointLight>(FVector(0, 0, 150), FRotator::ZeroRotator)->GetPointLightComponent();
		Light->SetIntensity(40.0f);
		Light->SetAttenuationRadius(3000.0f);
		OutputDirectory = FPaths::Combine(Harness->GetSavedDir(), TEXT("Users"), TEXT("Renders"));
		Listener = NewObject<URenderTestListener>();
		// The fixture is no UObject, so the garbage collector does not see its pointers. Without
		// the root the listener could be collected while frames are ticked.
		Listener->AddToRoot();
		Manager = MakeManager(URenderManager::StaticClass());
	}

	void TearDown() override
	{
		// The roots are released while the engine still exists; the harness is reset only
		// afterwards.
		for (UObject* Object : Rooted)
		{
			Object->RemoveFromRoot();
		}
		// Null when SetUp stopped at an assertion before the listener was made.
		if (Listener)
		{
			Listener->RemoveFromRoot();
		}
		Harness.Reset();
		FSlateApplication::Shutdown();
	}

	UCineCameraComponent* SpawnCamera()
	{
		ACineCameraActor* Actor = Harness->GetWorld()->SpawnActor<ACineCameraActor>(FVector(0, 0, 400), FRotator(-90, 0, 0));
		return Actor->GetCineCameraComponent();
	}

	// Makes a rooted manager of the given class and binds it to the shared listener. Reports do
	// not say which manager sent them, so a test with two managers tells them apart by order and
	// count.
	URenderManager* MakeManager(UClass* Class)
	{
		URenderManager* Result = NewObject<URenderManager>(GetTransientPackage(), Class);
		Result->AddToRoot();
		Rooted.Add(Result);
		Result->OnScreenshotFinished.AddDynamic(Listener, &URenderTestListener::OnFinished);
		return Result;
	}

	// A request that should succeed, which tests then change. The default of 32 by 18 is only 576
	// pixels, which keeps a path traced picture quick.
	FRenderRequestConfig Request(FVector2D Resolution = FVector2D(32, 18), const FString& Base = TEXT("Room")) const
	{
		FRenderRequestConfig Config;
		Config.Resolution = Resolution;
		Config.CameraToUse = Camera;
		Config.BaseOutputName = Base;
		Config.OutputDirectory = OutputDirectory;
		return Config;
	}

	/** The overlay of the running render, if one is shown. */
	static URenderManagerOverlayWidget* Overlay()
	{
		// The iterator also meets the class default object and overlays already removed but not
		// yet collected; the viewport check leaves those out.
		for (TObjectIterator<URenderManagerOverlayWidget> It; It; ++It)
		{
			if (It->IsInViewport())
			{
				return *It;
			}
		}
		return nullptr;
	}

	/** Ticks the game until the manager reports; returns the overlay's bar as it was each frame. */
	TArray<float> TickUntilReported()
	{
		TArray<float> Bar;
		// The count is taken here, so only an outcome reported after this call ends the loop. Call
		// it while a render is running.
		const int32 Before = Listener->Outcomes.Num();
		// The frame limit ends the loop even if no report comes; the caller finds that out from
		// the number of outcomes.
		for (int32 Frame = 0; Frame < 500000 && Listener->Outcomes.Num() == Before; ++Frame)
		{
			Harness->Tick(0.02f);
			// Frames without an overlay add nothing, so the result can be shorter than the number
			// of frames ticked.
			if (URenderManagerOverlayWidget* Shown = Overlay())
			{
				Bar.Add(Shown->RenderProgressBar->GetPercent());
			}
		}
		return Bar;
	}

	// Gives bare file names without their folder and does not look into subfolders. A folder that
	// does not exist gives an empty list.
	static TArray<FString> PngsIn(const FString& Folder)
	{
		TArray<FString> Files;
		IFileManager::Get().FindFiles(Files, *Folder, TEXT("png"));
		return Files;
	}

	static bool Decode(const FString& File, TArray<FColor>& OutPixels, int32& OutWidth, int32& OutHeight)
	{
		TArray<uint8> Png, Raw;
		// BGRA with 8 bits per channel is the memory layout of FColor, so the raw bytes can be
		// copied straight into the pixels. A 64 by 36 picture has 2304 pixels and 9216 bytes.
		if (!FFileHelper::LoadFileToArray(Png, *File) ||
			!IImageWrapperModule::Get().DecompressImage(Png.GetData(), Png.Num(), ERGBFormat::BGRA, 8, Raw, OutWidth, OutHeight))
		{
			return false;
		}
		OutPixels.SetNum(OutWidth * OutHeight);
		FMemory::Memcpy(OutPixels.GetData(), Raw.GetData(), OutPixels.Num() * sizeof(FColor));
		return true;
	}

	/** Renders one picture and gives its pixels; the output folder is emptied first. */
	TArray<FColor> RenderPicture()
	{
		// The arguments accept a missing folder and delete the whole tree. Without this the
		// picture of an earlier call would be counted below.
		IFileManager::Get().DeleteDirectory(*OutputDirectory, false, true);
		Manager->RequestScreenshot(Request());
		TickUntilReported();
		TArray<FColor> Pixels;
		const TArray<FString> Files = PngsIn(OutputDirectory);
		int32 Width = 0, Height = 0;
		// The count is checked first because Last must not be called on an empty array.
		EXPECT_EQ(Listener->Outcomes.Num() > 0 && Listener->Outcomes.Last(), true);
		EXPECT_EQ(Files.Num(), 1);
		// EXPECT does not stop the function, and ASSERT cannot be used in one that returns a
		// value, so the index needs its own guard. After a failure the pixels are empty.
		if (Files.Num() == 1)
		{
			EXPECT_TRUE(Decode(FPaths::Combine(OutputDirectory, Files[0]), Pixels, Width, Height));
		}
		return Pixels;
	}

	TUniquePtr<FEngineTestHarness> Harness;
	UMoviePipelineQueueEngineSubsystem* Subsystem = nullptr;
	UCineCameraComponent* Camera = nullptr;
	UPointLightComponent* Light = nullptr;
	URenderTestListener* Listener = nullptr;
	URenderManager* Manager = nullptr;
	// What MakeManager has rooted, to be released in TearDown.
	TArray<UObject*> Rooted;
	FString OutputDirectory;
};
} // namespace

TEST_F(RenderManagerTest, FindsThePluginsOverlayAndPreset)
{
	ASSERT_NE(Manager->DebugWidgetClass.Get(), nullptr);
	EXPECT_TRUE(Manager->DebugWidgetClass->IsChildOf(URenderManagerOverlayWidget::StaticClass()));
	EXPECT_EQ(Manager->DebugWidgetClass->GetPathName(), FString(URenderManager::OverlayWidgetClassPath));

	// The preset renders many samples of several bounces into PNG files, and has the output the request fills in.
	const UMoviePipelinePrimaryConfig* Preset = LoadObject<UMoviePipelinePrimaryConfig>(nullptr, URenderManager::PresetPath);
	ASSERT_NE(Preset, nullptr);
	const UMoviePipelineAntiAliasingSetting* Sampling = Preset->FindSetting<UMoviePipelineAntiAliasingSetting>();
	const UMoviePipelineDeferredPass_PathTracer* Pass = Preset->FindSetting<UMoviePipelineDeferredPass_PathTracer>();
	ASSERT_NE(Sampling, nullptr);
	ASSERT_NE(Pass, nullptr);
	// Only the product counts: 8 spatial by 4 temporal samples make 32, which is just enough.
	EXPECT_GE(Sampling->SpatialSampleCount * Sampling->TemporalSampleCount, 32);
	EXPECT_GE(Pass->MaxBounces, 4);
	EXPECT_NE(Preset->FindSetting<UMoviePipelineImageSequenceOutput_PNG>(), nullptr);
	EXPECT_NE(Preset->FindSetting<UMoviePipelineOutputSetting>(), nullptr);
}

TEST(RenderManagerOverlay, ShowsProgressRoundedDownAndTheTimeLeft)
{
	struct FCase
	{
		float Progress;
		float SecondsLeft;
		const TCHAR* Shown;
		const TCHAR* Left;
	};
	// Progress is cut, not rounded, so 0.999 still shows 99% and only a full bar shows 100%; 1.5
	// is held to 100% and NAN counts as 0%. Seconds are rounded up, so 0.2 gives 0:01, and 3665 is
	// one hour, one minute and five seconds. A negative, NAN or huge time gives no text.
	const FCase Cases[] = {
		{0.0f, -1.0f, TEXT("0%"), TEXT("")},
		{0.419f, 0.2f, TEXT("41%"), TEXT("0:01")},
		{0.999f, 65.0f, TEXT("99%"), TEXT("1:05")},
		{1.0f, 3665.0f, TEXT("100%"), TEXT("1:01:05")},
		{1.5f, NAN, TEXT("100%"), TEXT("")},
		{NAN, 1.0e9f, TEXT("0%"), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(URenderManagerOverlayWidget::FormatProgress(Case.Progress), FString(Case.Shown)) << Case.Progress;
		EXPECT_EQ(URenderManagerOverlayWidget::FormatSecondsLeft(Case.SecondsLeft), FString(Case.Left)) << Case.SecondsLeft;
	}
}

TEST_F(RenderManagerTest, RefusalsReportFailureBeforeTheRequestReturns)
{
	struct FCase
	{
		const char* What;
		// Takes the manager pointer by reference, so a case can swap the manager itself and not
		// only change the request.
		TFunction<void(URenderManager*&, FRenderRequestConfig&)> Spoil;
	};
	const FCase Cases[] = {
		{"no widget class", [](URenderManager*& Target, FRenderRequestConfig&)
		 { Target->DebugWidgetClass = nullptr; }},
		{"no camera", [](URenderManager*&, FRenderRequestConfig& Config)
		 { Config.CameraToUse = nullptr; }},
		{"destroyed camera", [this](URenderManager*&, FRenderRequestConfig& Config)
		 {
			 UCineCameraComponent* Doomed = SpawnCamera();
			 // The request gets its camera before the actor is destroyed, so this covers a camera
			 // that went away later, unlike the case where none was given.
			 Config.CameraToUse = Doomed;
			 Doomed->GetOwner()->Destroy();
			 Harness->Tick(0.02f);
		 }},
		{"preset not loading", [this](URenderManager*& Target, FRenderRequestConfig&)
		 { Target = MakeManager(URenderTestMissingPresetManager::StaticClass()); }},
	};
	int32 Expected = 0;
	for (const FCase& Case : Cases)
	{
		// A fresh manager for each case, so a widget class set to null does not spoil the cases
		// after it.
		URenderManager* Target = MakeManager(URenderManager::StaticClass());
		FRenderRequestConfig Config = Request();
		Case.Spoil(Target, Config);
		Target->RequestScreenshot(Config);
		// No frame is ticked between the request and this check, so the report must have come from
		// inside the call.
		ASSERT_EQ(Listener->Outcomes.Num(), ++Expected) << Case.What << ": reported before the request returns";
		EXPECT_FALSE(Listener->Outcomes.Last()) << Case.What;
		EXPECT_FALSE(Subsystem->IsRendering()) << Case.What;
		// Three more frames would bring out a second, late report.
		Harness->TickFrames(3);
		EXPECT_EQ(Listener->Outcomes.Num(), Expected) << Case.What << ": and only once";
	}
	EXPECT_EQ(PngsIn(OutputDirectory).Num(), 0);
}

TEST_F(RenderManagerTest, WritesTheTruncatedSizeUnderTheDatedNameInsideTheFolder)
{
	struct FCase
	{
		const char* What;
		FString Folder;
		FString Base;
		FString ExpectedFolder;
		FString ExpectedBase;
	};
	const FString SavedRenders = FPaths::Combine(Harness->GetSavedDir(), TEXT("MovieRenders"));
	const FString Hostile = FPaths::Combine(OutputDirectory, TEXT("Hostile"));
	// The hostile name climbs two folders, from Hostile up to Users. Each ".." and each slash or
	// brace turns into one underscore: five before "date" and two after it.
	const FCase Cases[] = {
		{"named folder", OutputDirectory, TEXT("Ev Projesi_64x36"), OutputDirectory, TEXT("Ev Projesi_64x36")},
		{"empty folder", FString(), TEXT("Salon"), SavedRenders, TEXT("Salon")},
		{"hostile name", Hostile, TEXT("../../{date}/Escaped"), Hostile, TEXT("_____date__Escaped")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		// The fractions tell cutting from rounding: 64.9 must give 64, where rounding would give
		// 65.
		FRenderRequestConfig Config = Request(FVector2D(64.9, 36.2), Case.Base);
		Config.OutputDirectory = Case.Folder;
		const FString Today = FDateTime::Now().ToString(TEXT("%Y.%m.%d"));
		// The listener keeps the outcomes of earlier cases, so this case is measured from here.
		const int32 Before = Listener->Outcomes.Num();
		Manager->RequestScreenshot(Config);
		EXPECT_EQ(Listener->Outcomes.Num(), Before) << "the render goes on over the next frames";
		EXPECT_TRUE(Subsystem->IsRendering());
		ASSERT_NE(Overlay(), nullptr) << "the overlay shows while it renders";

		const TArray<float> Bar = TickUntilReported();
		ASSERT_EQ(Listener->Outcomes.Num(), Before + 1);
		EXPECT_TRUE(Listener->Outcomes.Last());
		EXPECT_EQ(Overlay(), nullptr) << "the overlay goes when the render ends";
		ASSERT_GT(Bar.Num(), 0);
		for (int32 Index = 1; Index < Bar.Num(); ++Index)
		{
			EXPECT_GE(Bar[Index], Bar[Index - 1]) << "progress never goes back";
		}

		const TArray<FString> Files = PngsIn(Case.ExpectedFolder);
		ASSERT_EQ(Files.Num(), 1);
		// "<base>.<yyyy>.<mm>.<dd>.<hh>.<mm>.<ss>.png"
		const FString Prefix = Case.ExpectedBase + TEXT(".") + Today + TEXT(".");
		EXPECT_TRUE(Files[0].StartsWith(Prefix)) << TCHAR_TO_UTF8(*Files[0]);
		TArray<FString> Time;
		// What follows the prefix is split at the dots: "13.07.42.png" gives 13, 07, 42 and png,
		// hence four parts.
		Files[0].Mid(Prefix.Len()).ParseIntoArray(Time, TEXT("."));
		ASSERT_EQ(Time.Num(), 4) << TCHAR_TO_UTF8(*Files[0]);
		EXPECT_EQ(Time[3], TEXT("png"));
		for (int32 Field = 0; Field < 3; ++Field)
		{
			EXPECT_EQ(Time[Field].Len(), 2);
			EXPECT_TRUE(Time[Field].IsNumeric());
		}
		TArray<FColor> Pixels;
		int32 Width = 0, Height = 0;
		// The size is read from the decoded picture itself, not from the request.
		ASSERT_TRUE(Decode(FPaths::Combine(Case.ExpectedFolder, Files[0]), Pixels, Width, Height));
		EXPECT_EQ(Width, 64);
		EXPECT_EQ(Height, 36);
	}
	// Nothing was written anywhere else, above the folder the hostile name was given least of all.
	TArray<FString> Found;
	// Searches the whole saved folder. The hostile name unchanged would have led into Users, which
	// is still inside this search, so a stray picture would raise the count above one per case.
	IFileManager::Get().FindFilesRecursive(Found, *Harness->GetSavedDir(), TEXT("*.png"), true, false);
	EXPECT_EQ(Found.Num(), 3);
	for (const FString& File : Found)
	{
		const FString Folder = FPaths::GetPath(File);
		EXPECT_TRUE(Folder == OutputDirectory || Folder == SavedRenders || Folder == Hostile) << TCHAR_TO_UTF8(*File);
	}
}

TEST(RenderManagerNames, BaseNamesCannotLeaveTheFolderOrExpandTokens)
{
	struct FCase
	{
		const TCHAR* Base;
		const TCHAR* Expected;
	};
	// Slashes, braces and control characters become underscores, and a pair of dots becomes a
	// single one, so "..." gives one for the pair and one for the dot left at the end. A dot at
	// either end is replaced too. Outer spaces are trimmed, and a name with nothing left falls
	// back to RenderOutput.
	const FCase Cases[] = {
		{TEXT("Room_1920x1080"), TEXT("Room_1920x1080")},
		{TEXT("Salon Ünite 2"), TEXT("Salon Ünite 2")},
		{TEXT("../../etc/passwd"), TEXT("____etc_passwd")},
		{TEXT("a\\b/c"), TEXT("a_b_c")},
		{TEXT("/abs"), TEXT("_abs")},
		{TEXT("{date}"), TEXT("_date_")},
		{TEXT("Ev{TIME}"), TEXT("Ev_TIME_")},
		{TEXT("line\nbreak\t"), TEXT("line_break_")},
		{TEXT("del\x7f"), TEXT("del_")},
		{TEXT("..."), TEXT("__")},
		{TEXT("."), TEXT("_")},
		{TEXT(".hidden"), TEXT("_hidden")},
		{TEXT("name."), TEXT("name_")},
		{TEXT("  spaced  "), TEXT("spaced")},
		{TEXT(""), TEXT("RenderOutput")},
		{TEXT("   "), TEXT("RenderOutput")},
	};
	for (const FCase& Case : Cases)
	{
		const FString Safe = URenderManager::SanitizeBaseOutputName(Case.Base);
		EXPECT_EQ(Safe, FString(Case.Expected)) << TCHAR_TO_UTF8(Case.Base);
		EXPECT_FALSE(Safe.Contains(TEXT(".."))) << TCHAR_TO_UTF8(Case.Base);
	}
}

TEST_F(RenderManagerTest, PicturesShowTheLightsColourAndRepeatWithTheSameSeed)
{
	// Averages each channel over the picture, from 0 to 255. An empty picture gives zero instead
	// of a division by zero.
	const auto Means = [](const TArray<FColor>& Pixels)
	{
		FVector Sum(0, 0, 0);
		for (const FColor& Pixel : Pixels)
		{
			Sum += FVector(Pixel.R, Pixel.G, Pixel.B);
		}
		return Pixels.Num() ? Sum / double(Pixels.Num()) : Sum;
	};
	Light->SetLightColor(FLinearColor::White);
	const FVector White = Means(RenderPicture());
	Light->SetLightColor(FLinearColor(1, 0, 0));
	const TArray<FColor> Red = RenderPicture();
	const FVector Reddened = Means(Red);
	ASSERT_GT(White.Y, 5.0) << "the white light lights the floor";
	EXPECT_GT(Reddened.X, 5.0) << "the red light lights it too";
	// Compares red to green ratios, so a tint that the floor already has under white light does
	// not count. With a white ratio of 1 the red one must exceed 2. The lower bound of 1 avoids
	// dividing by a green mean near zero.
	EXPECT_GT(Reddened.X / FMath::Max(Reddened.Y, 1.0), 2.0 * White.X / FMath::Max(White.Y, 1.0)) << "and reddens it";

	// Nothing in the scene changes between this picture and the one before.
	const TArray<FColor> Again = RenderPicture();
	// Equal sizes are required before the loop below indexes both arrays.
	ASSERT_EQ(Again.Num(), Red.Num());
	int32 Differing = 0;
	for (int32 Index = 0; Index < Red.Num(); ++Index)
	{
		Differing += Red[Index] != Again[Index];
	}
	EXPECT_EQ(Differing, 0) << "the preset's seed gives the same pixels";
}

TEST_F(RenderManagerTest, SecondRequestIsRefusedAndCancellingWritesNothing)
{
	enum class ECancel
	{
		Button,
		Escape
	};
	// The second round also shows that the same manager can render again after a cancelled render.
	for (const ECancel How : {ECancel::Button, ECancel::Escape})
	{
		SCOPED_TRACE(How == ECancel::Button ? "cancel button" : "Escape");
		const int32 Before = Listener->Outcomes.Num();
		// A large picture, so that the render is still running when the second request and the
		// cancelling arrive.
		Manager->RequestScreenshot(Request(FVector2D(1920, 1080)));
		Harness->TickFrames(2);
		ASSERT_TRUE(Subsystem->IsRendering());
		// Kept to prove later that the refused request did not replace the running executor.
		UMoviePipelineExecutorBase* Running = Subsystem->GetActiveExecutor();

		URenderManager* Second = MakeManager(URenderManager::StaticClass());
		Second->RequestScreenshot(Request());
		ASSERT_EQ(Listener->Outcomes.Num(), Before + 1) << "the second request is refused at once";
		EXPECT_FALSE(Listener->Outcomes.Last());
		EXPECT_TRUE(Subsystem->IsRendering()) << "and the running render goes on";
		EXPECT_EQ(Subsystem->GetActiveExecutor(), Running);

		URenderManagerOverlayWidget* Shown = Overlay();
		ASSERT_NE(Shown, nullptr);
		// Lays the overlay out, as the application's frame does.
		FSlateApplication::Get().Tick();
		EXPECT_TRUE(Shown->HasKeyboardFocus()) << "so Escape reaches it";
		if (How == ECancel::Button)
		{
			// The cached geometry is filled by the layout pass above. A button without a size
			// would have no centre to click, so the width is checked first.
			const FGeometry& Geometry = Shown->CancelButton->GetCachedGeometry();
			ASSERT_GT(Geometry.GetLocalSize().X, 0.0);
			// The click position is the button's centre, turned from local into absolute
			// coordinates.
			FSlateApplication::Get().ClickMouse(Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5));
		}
		else
		{
			FSlateApplication::Get().TypeKey(EKeys::Escape);
		}
		// One outcome for the refusal and one for the cancelling, which must be reported while the
		// input is handled, as no frame is ticked in between.
		ASSERT_EQ(Listener->Outcomes.Num(), Before + 2);
		EXPECT_FALSE(Listener->Outcomes.Last()) << "a cancelled render is no success";
		EXPECT_FALSE(Subsystem->IsRendering());
		EXPECT_EQ(Overlay(), nullptr);
		// Gives a late report or a late file the chance to appear.
		Harness->TickFrames(3);
		EXPECT_EQ(Listener->Outcomes.Num(), Before + 2);
		EXPECT_EQ(PngsIn(OutputDirectory).Num(), 0) << "and no file";
	}
}
