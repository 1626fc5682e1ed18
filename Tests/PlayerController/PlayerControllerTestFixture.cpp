/*
 * Brings up Slate, the engine harness and the map for each test, and offers short ways to drive
 * and query them. SetUp goes from the outside in: Slate, harness, viewport size and scale, the
 * subclass hook, then the map and a first frame. TearDown takes this down in reverse. The lookups
 * ask the harness afresh on each call instead of keeping pointers.
 */
#include "PlayerControllerTestFixture.h"

#include "Blueprint/ViewportLayers.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "EnhancedInputSubsystems.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "Projects/HVProjectSubsystem.h"

FString FPlayerControllerTest::GetProjectDir() const
{
	return TEXT(HALVORIN_PROJECT_DIR);
}

void FPlayerControllerTest::SetUp()
{
	FSlateApplication::Create();
	FEngineTestOptions Options;
	Options.ProjectDir = GetProjectDir();
	Options.Map = TEXT("EntryMap");
	Harness = MakeUnique<FEngineTestHarness>(Options);
	ASSERT_TRUE(Harness->IsReady());
	ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
	Harness->GetEngine()->GameViewport->SetViewportSize(GetViewportSize());
	if (!UsesEngineDPIScale())
	{
		Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint)
															{ return 1.0f; });
	}
	BeforeMapOpens();
	ASSERT_TRUE(Harness->OpenMap(GetMapName()));
	ASSERT_NE(Controller(), nullptr);
	TickFrame();
}

void FPlayerControllerTest::TearDown()
{
	// Strong references are dropped first, while the engine still runs, so that they do not
	// outlive the objects' world.
	Keep.Empty();
	Harness.Reset();
	FSlateApplication::Shutdown();
}

void FPlayerControllerTest::TickFrame(float Seconds)
{
	Harness->Tick(Seconds);
	App().Tick();
}

void FPlayerControllerTest::Key(FKey InKey, EInputEvent Event)
{
	Controller()->InputKey(InKey, Event);
	TickFrame();
}

AHVPlayerController* FPlayerControllerTest::Controller() const
{
	return Cast<AHVPlayerController>(Harness->GetPlayerController());
}

UEnhancedInputLocalPlayerSubsystem* FPlayerControllerTest::Input() const
{
	// A missing controller or local player gives null, which PriorityOf checks before asking for a
	// context.
	ULocalPlayer* Player = Controller() ? Controller()->GetLocalPlayer() : nullptr;
	return Player ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
}

UGUIDrawingField* FPlayerControllerTest::Canvas() const
{
	return Controller() ? Controller()->DrawingField.Get() : nullptr;
}

int32 FPlayerControllerTest::PriorityOf(const UInputMappingContext* Context) const
{
	int32 Priority = -1;
	// A null context or a missing input subsystem gives -1 as well, the same answer as a context
	// that is not applied.
	if (!Context || !Input() || !Input()->HasMappingContext(Context, Priority))
	{
		return -1;
	}
	return Priority;
}

int32 FPlayerControllerTest::ZOrderOf(const UUserWidget* Widget) const
{
	const FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
	int32 ZOrder = -1;
	return Layers && Layers->GetZOrder(Widget, ZOrder) ? ZOrder : -1;
}

int32 FPlayerControllerTest::LocalSaves() const
{
	const UHVProjectSubsystem* Projects = Harness->GetGameInstanceSubsystem<UHVProjectSubsystem>();
	return Projects ? Projects->GetLocalSaveCountForTesting() : -1;
}
