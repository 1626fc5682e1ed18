/*
 * Builds the running game that the ambiance tests act on and turns their requests into Slate input
 * and simulated time. SetUp makes Slate, then the engine, then opens the map; the other helpers
 * rely on that harness, and TearDown takes it apart in the opposite order.
 */
#include "AmbianceTestFixture.h"

#include "Core/HVGameUserSettings.h"
#include "Engine/GameViewportClient.h"
#include "Internationalization/Internationalization.h"
#include "Misc/Paths.h"

void FAmbianceTest::SetUp()
{
	FInternationalization::Get().SetCurrentCulture(TEXT("en"));
	FSlateApplication::Create();
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
	Options.Map = TEXT("EntryMap");
	Harness = MakeUnique<FEngineTestHarness>(Options);
	ASSERT_TRUE(Harness->IsReady());
	ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
	Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 1200));
	Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint)
														{ return 1.0f; });
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	ASSERT_NE(Controller(), nullptr);
	ASSERT_NE(Settings(), nullptr);
	// Clears presets and choices that the settings may already hold, so each test starts alike.
	Settings()->SkylightPresets.Empty();
	Settings()->StudioPresets.Empty();
	Settings()->SetSavedLengthUnit(EHVLengthUnit::Centimeters);
	Settings()->SavedLanguage = TEXT("en");
	TickFrame();
}

void FAmbianceTest::TearDown()
{
	// Strong references go first, while the engine that owns the objects still runs.
	Keep.Empty();
	Harness.Reset();
	FSlateApplication::Shutdown();
	FInternationalization::Get().SetCurrentCulture(TEXT("en"));
}

void FAmbianceTest::TickFrame(float Seconds)
{
	Harness->Tick(Seconds);
	App().Tick();
}

AHVPlayerController* FAmbianceTest::Controller() const
{
	return Cast<AHVPlayerController>(Harness->GetPlayerController());
}

UHVGameUserSettings* FAmbianceTest::Settings() const
{
	return UHVGameUserSettings::Get();
}

UUserWidget* FAmbianceTest::AddLayoutOf(const TCHAR* Path, UClass* Expected)
{
	const FString Name = FPaths::GetBaseFilename(Path);
	// For WBP_GUIEscapeMenu this gives /Game/UI/Panels/WBP_GUIEscapeMenu.WBP_GUIEscapeMenu_C,
	// where _C marks the class generated from the blueprint.
	const FString ObjectPath = FString::Printf(TEXT("/Game/UI/Panels/%s.%s_C"), Path, *Name);
	UClass* Class = LoadClass<UUserWidget>(nullptr, *ObjectPath);
	UUserWidget* Widget = Class ? CreateWidget<UUserWidget>(Controller(), Class) : nullptr;
	if (!Widget || !Widget->IsA(Expected))
	{
		ADD_FAILURE() << "the layout " << TCHAR_TO_UTF8(*ObjectPath) << " does not make its widget";
		return nullptr;
	}
	Keep.Emplace(Widget);
	Widget->AddToViewport(10);
	TickFrame();
	TickFrame();
	return Widget;
}

void FAmbianceTest::Click(const UWidget* Widget)
{
	ASSERT_NE(Widget, nullptr);
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	// The cached geometry dates from the last Slate frame, so a widget must have been laid out
	// before it can be clicked.
	App().ClickMouse(Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5));
	TickFrame();
}

void FAmbianceTest::SettleUndo()
{
	// Advances the simulated clock, so no real second is spent waiting.
	Harness->AdvanceSeconds(1.0);
	TickFrame();
}
