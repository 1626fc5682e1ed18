/*
 * Drives the real editing map through its player controller and checks how the controller, its two
 * pawns, the plan canvas and the viewport stay in step. Most tests take a freshly opened map from
 * the shared fixture, send input or call the controller, and read the result from the pawn, the
 * canvas or an event listener's log. The line-up tests repeat in several window sizes, because
 * they compare the canvas's layout units with the camera's world units. Timed behaviour, such as
 * saving and notifications, is checked by advancing the harness's clock, so the frame steps and
 * the order of calls matter.
 */
#include "PlayerControllerTestFixture.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/ViewportInputRouter.h"
#include "Blueprint/ViewportLayers.h"
#include "CineCameraComponent.h"
#include "Components/CanvasPanel.h"
#include "Core/HVBasePawn.h"
#include "Core/HVDrawingModePawn.h"
#include "Core/HVGameViewportClient.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "Projects/HVProjectSubsystem.h"
#include "Engine/LocalPlayer.h"
#include "EnhancedInputSubsystems.h"
#include "GUI/Base/NotificationWidget.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "InputActionValue.h"
#include "InputCoreTypes.h"
#include "Managers/SelectionManager.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "PlayerControllerTestTypes.h"

namespace
{
// Gives null when the running viewport is not the project's own class, so callers assert on the
// result before using it.
UHVGameViewportClient* HVViewport(FEngineTestHarness& Harness)
{
	return Cast<UHVGameViewportClient>(Harness.GetEngine()->GameViewport.Get());
}
} // namespace

TEST_F(FPlayerControllerTest, TheEditingMapStartsInThePlanViewWithBothPawnsTheCanvasAndTheMappings)
{
	AHVPlayerController* PC = Controller();
	EXPECT_EQ(PC->CurrentPawnMode, EPawnMode::TopDown);
	ASSERT_NE(PC->GetHVDrawingPawn(), nullptr);
	ASSERT_NE(PC->GetHVSpectatorPawn(), nullptr);
	EXPECT_NE(PC->GetHVDrawingPawn(), PC->GetHVSpectatorPawn());
	// The map's default pawn is the plan pawn and stays possessed; the 3D pawn is spawned beside it.
	EXPECT_EQ(PC->GetPawn(), PC->GetHVDrawingPawn());
	EXPECT_EQ(Harness->FindActors<AHVBasePawn>().Num(), 2);
	ASSERT_NE(PC->GetUndoRedoManager(), nullptr);

	ASSERT_NE(Canvas(), nullptr);
	EXPECT_EQ(ZOrderOf(Canvas()), 0);
	EXPECT_EQ(Canvas()->HVPlayerController, PC);
	EXPECT_EQ(Canvas()->GetCachedGeometry().GetLocalSize(), FVector2D(1080, 720));

	// The controller's mapping under the possessed pawn's; the 3D pawn's is not applied while it waits.
	EXPECT_EQ(PriorityOf(PC->DefaultMappingContext), 0);
	// The higher number takes precedence in Enhanced Input, so the pawn's keys come before the
	// controller's. A result of -1 stands for a context that is not applied.
	EXPECT_EQ(PriorityOf(PC->GetHVDrawingPawn()->GetPawnMappingContext()), 1);
	EXPECT_EQ(PriorityOf(PC->GetHVSpectatorPawn()->GetPawnMappingContext()), -1);
	EXPECT_NE(PC->GetHVDrawingPawn()->GetPawnMappingContext(), PC->GetHVSpectatorPawn()->GetPawnMappingContext());

	// The 3D view's margin is known from the start but applies only in the 3D view.
	UHVGameViewportClient* Viewport = HVViewport(*Harness);
	ASSERT_NE(Viewport, nullptr);
	// The order is left, top, right, bottom: 64 on the left, 48 above, nothing on the right and 56
	// below.
	EXPECT_EQ(Viewport->GetViewportPadding(), FMargin(64, 48, 0, 56));
	EXPECT_FALSE(Viewport->IsPaddingEnabled());

	EXPECT_TRUE(PC->ShouldShowMouseCursor());
	EXPECT_TRUE(PC->bEnableClickEvents);
	EXPECT_TRUE(PC->bEnableMouseOverEvents);
	EXPECT_EQ(PC->GetInputModeKind(), EInputModeKind::GameAndUI);
}

TEST_F(FPlayerControllerTest, SwitchingViewsMovesPossessionMappingMarginAndCanvas)
{
	AHVPlayerController* PC = Controller();
	UControllerEventListener* Listener = NewObject<UControllerEventListener>();
	Keep.Emplace(Listener);
	PC->OnPawnModeChanged.AddDynamic(Listener, &UControllerEventListener::HandlePawnMode);
	UHVGameViewportClient* Viewport = HVViewport(*Harness);
	ULocalPlayer* Player = PC->GetLocalPlayer();
	AHVBasePawn* Plan = PC->GetHVDrawingPawn();
	AHVBasePawn* Spectator = PC->GetHVSpectatorPawn();

	struct FStep
	{
		bool b3D;
		// The whole log up to and including this step, not just the step's own entries; the log is
		// never reset, so a repeated switch must leave it as it was.
		TArray<FString> ExpectedLog;
	};
	// A second switch to the view already shown does nothing at all.
	const FStep Steps[] = {
		{true, {TEXT("Spectator")}},
		{true, {TEXT("Spectator")}},
		{false, {TEXT("Spectator"), TEXT("TopDown")}},
		{false, {TEXT("Spectator"), TEXT("TopDown")}},
		{true, {TEXT("Spectator"), TEXT("TopDown"), TEXT("Spectator")}},
	};
	for (int32 Index = 0; Index < UE_ARRAY_COUNT(Steps); ++Index)
	{
		const FStep& Step = Steps[Index];
		if (Step.b3D)
		{
			PC->SwitchTo3DMode();
		}
		else
		{
			PC->SwitchTo2DMode();
		}
		TickFrame();
		SCOPED_TRACE(FStringToUTF8(FString::Printf(TEXT("step %d"), Index)));
		EXPECT_EQ(Listener->Log, Step.ExpectedLog);
		EXPECT_EQ(PC->CurrentPawnMode, Step.b3D ? EPawnMode::Spectator : EPawnMode::TopDown);
		EXPECT_EQ(PC->GetPawn(), Step.b3D ? Spectator : Plan);
		EXPECT_EQ(PC->GetViewTarget(), Step.b3D ? Spectator : Plan);
		// Exactly one pawn mapping is applied: the possessed pawn's.
		EXPECT_EQ(PriorityOf((Step.b3D ? Spectator : Plan)->GetPawnMappingContext()), 1);
		EXPECT_EQ(PriorityOf((Step.b3D ? Plan : Spectator)->GetPawnMappingContext()), -1);
		EXPECT_EQ(PriorityOf(PC->DefaultMappingContext), 0);
		// The 3D view leaves the margin around it; the plan view has the whole window.
		EXPECT_EQ(Viewport->IsPaddingEnabled(), Step.b3D);
		if (Step.b3D)
		{
			// Origin and size are fractions of the 1080 x 720 window. The height loses the top and
			// bottom margins together, 48 + 56 = 104, so 616 of 720 remain; the width loses only
			// the left 64.
			EXPECT_NEAR(Player->Origin.X, 64.0 / 1080.0, 1e-6);
			EXPECT_NEAR(Player->Origin.Y, 48.0 / 720.0, 1e-6);
			EXPECT_NEAR(Player->Size.X, 1.0 - 64.0 / 1080.0, 1e-6);
			EXPECT_NEAR(Player->Size.Y, 1.0 - 104.0 / 720.0, 1e-6);
		}
		else
		{
			// Switching back has to restore the full window exactly, otherwise the plan would be
			// drawn into the 3D view's smaller area.
			EXPECT_EQ(Player->Origin, FVector2D(0, 0));
			EXPECT_EQ(Player->Size, FVector2D(1, 1));
		}
		// The canvas follows the view through its own binding to the controller.
		EXPECT_EQ(Canvas()->DrawingCanvas->GetVisibility(), Step.b3D ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
		EXPECT_EQ(Canvas()->GetVisibility(), Step.b3D ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Visible);
	}
}

TEST_F(FPlayerControllerTest, SwitchingToTheThreeDViewEndsTheActiveDrawingTool)
{
	AHVPlayerController* PC = Controller();
	// The tool is set on the canvas and not on the controller, so the flag below can only be true
	// through the canvas's own notification.
	Canvas()->SetMode(EDrawingTools::Measurement);
	EXPECT_TRUE(PC->bIsDrawingToolActive) << "the controller hears the canvas's tool changes";
	PC->SwitchTo3DMode();
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None);
	EXPECT_FALSE(PC->bIsDrawingToolActive);
}

TEST_F(FPlayerControllerTest, InTheThreeDViewTheWheelAndRightButtonPassTheHiddenCanvasToTheController)
{
	AHVPlayerController* PC = Controller();
	UControllerEventListener* Listener = NewObject<UControllerEventListener>();
	Keep.Emplace(Listener);
	PC->OnRightMousePressed.AddDynamic(Listener, &UControllerEventListener::HandleRightPressed);
	PC->OnRightMouseReleased.AddDynamic(Listener, &UControllerEventListener::HandleRightReleased);
	AHVDrawingModePawn* Plan = PC->GetHVDrawingPawn();
	UGUIDrawingField* Field = Canvas();
	const FVector2D Pointer(600, 300);

	PC->SwitchTo3DMode();
	TickFrame();
	EXPECT_EQ(Field->GetVisibility(), ESlateVisibility::HitTestInvisible) << "the canvas covers the window but takes no pointer";
	// Zoom, transform, camera width and position are recorded now, so that any input leaking into
	// the hidden plan shows up as a difference later.
	const FVector2D Zoom = Field->GetZoom();
	const FWidgetTransform PlanTransform = Field->DrawingCanvas->GetRenderTransform();
	const float Width = Plan->GetOrthoWidth();
	const FVector Location = Plan->GetActorLocation();

	FViewportInputRouter::MoveMouse(Pointer);
	// The router returns whether a widget handled the event; false means it went on to the game.
	EXPECT_FALSE(FViewportInputRouter::ScrollWheel(1.0f)) << "no widget takes the wheel in the 3D view";
	// Must be asked before the next frame, since a key counts as just pressed only in the frame it
	// arrived.
	EXPECT_TRUE(PC->WasInputKeyJustPressed(EKeys::MouseScrollUp)) << "the wheel reaches the controller's input";
	TickFrame();
	EXPECT_FALSE(FViewportInputRouter::PressMouseButton(EKeys::RightMouseButton));
	TickFrame();
	// In the plan view this same drag would pan, so it is the movement that would reveal a canvas
	// still listening.
	FViewportInputRouter::MoveMouse(Pointer + FVector2D(80, 40));
	FViewportInputRouter::ReleaseMouseButton(EKeys::RightMouseButton);
	TickFrame();
	EXPECT_EQ(Listener->Log, (TArray<FString>{TEXT("RightPressed"), TEXT("RightReleased")}));
	EXPECT_EQ(Field->GetZoom(), Zoom);
	EXPECT_EQ(Field->DrawingCanvas->GetRenderTransform().Translation, PlanTransform.Translation);
	EXPECT_EQ(Field->DrawingCanvas->GetRenderTransform().Scale, PlanTransform.Scale);
	EXPECT_FALSE(Field->IsPanning());
	EXPECT_EQ(Plan->GetOrthoWidth(), Width);
	EXPECT_EQ(Plan->GetActorLocation(), Location);

	// Back in the plan view the canvas takes the wheel again; a right press still reaches the controller and its
	// drag pans the plan.
	PC->SwitchTo2DMode();
	TickFrame();
	EXPECT_EQ(Field->GetVisibility(), ESlateVisibility::Visible);
	// Drops the events of the 3D part, so the log at the end holds only the plan view's press and
	// release.
	Listener->Log.Reset();
	FViewportInputRouter::MoveMouse(Pointer);
	EXPECT_TRUE(FViewportInputRouter::ScrollWheel(1.0f));
	EXPECT_FALSE(PC->WasInputKeyJustPressed(EKeys::MouseScrollUp));
	// One notch enlarges the canvas by 1.1, and the camera's width must shrink by the same factor
	// to keep both in line.
	EXPECT_NEAR(Field->GetZoom().X, Zoom.X * 1.1, 1e-9);
	EXPECT_NEAR(Plan->GetOrthoWidth(), Width / 1.1, 1e-2);
	TickFrame();
	EXPECT_FALSE(FViewportInputRouter::PressMouseButton(EKeys::RightMouseButton));
	TickFrame();
	// Read after the wheel, because zooming about the pointer also shifts the canvas. The pan is
	// measured from here.
	const FVector2D Pan = Field->DrawingCanvas->GetRenderTransform().Translation;
	// The drag arrives in two moves. The expected (80, 40) is the full way from the press, so the
	// first (10, 5) must be neither lost nor counted twice.
	FViewportInputRouter::MoveMouse(Pointer + FVector2D(10, 5));
	FViewportInputRouter::MoveMouse(Pointer + FVector2D(80, 40));
	EXPECT_TRUE(Field->IsPanning());
	FViewportInputRouter::ReleaseMouseButton(EKeys::RightMouseButton);
	TickFrame();
	EXPECT_EQ(Field->DrawingCanvas->GetRenderTransform().Translation, Pan + FVector2D(80, 40)) << "the pan follows the pointer from the press";
	EXPECT_EQ(Listener->Log, (TArray<FString>{TEXT("RightPressed"), TEXT("RightReleased")}));
}

namespace
{
// One window to run the line-up test in: its pixel size and how the interface is scaled for it.
struct FPlanWindow
{
	FIntPoint Size;
	/** The engine's own DPI rule, or the exact ratio of the short side to 1080. */
	bool bEngineDPIRule;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const FPlanWindow& Window, std::ostream* Out)
{
	*Out << Window.Size.X << "x" << Window.Size.Y << (Window.bEngineDPIRule ? " at the engine's DPI scale" : " at the exact DPI scale");
}

/** The editing map in a window of the given size, with the UI scaled for that size. */
class FPlanViewLineUpTest : public FPlayerControllerTest, public ::testing::WithParamInterface<FPlanWindow>
{
protected:
	// The fixture asks these hooks while it sets up, so the window size and scale come from the
	// test's parameter.
	FIntPoint GetViewportSize() const override { return GetParam().Size; }
	bool UsesEngineDPIScale() const override { return true; }
	void BeforeMapOpens() override
	{
		// Set before the map opens, so the canvas is laid out with this scale from the start. For
		// 1280 x 720 the rule gives 720 / 1080 = 0.6667 without the curve's rounding.
		if (!GetParam().bEngineDPIRule)
		{
			Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint Size)
																{ return float(FMath::Min(Size.X, Size.Y) / 1080.0); });
		}
	}
};
} // namespace

// The canvas is laid out in UI units, 1080 of them along the window's short side whatever its size, while the
// camera's width is in world units; wider windows show more of the plan on both.
TEST_P(FPlanViewLineUpTest, ThePlanPawnFollowsTheCanvasZoomAndPanSoThatPlanPointsAreWorldPoints)
{
	AHVPlayerController* PC = Controller();
	const FVector2D Pixels(GetParam().Size);
	AHVDrawingModePawn* Pawn = PC->GetHVDrawingPawn();
	UGUIDrawingField* Field = Canvas();
	EXPECT_EQ(Pawn->GetActorLocation(), FVector(0, 0, -2000));
	EXPECT_EQ(Pawn->GetOrthoWidth(), 1080.0f);
	EXPECT_EQ(Pawn->GetCameraComponent()->GetProjectionMode(), ECameraProjectionMode::Orthographic);

	const FGeometry& Geometry = Field->GetCachedGeometry();
	// Undoes the canvas's transform by hand: from pixels to layout units, then relative to the
	// middle, less the translation, divided by the zoom. On a 1920 x 1080 canvas at scale 1, x =
	// 1160 is 200 right of the middle; with zoom 2 and no translation that is plan x = 100.
	const auto PlanUnder = [&](FVector2D Screen)
	{
		const FVector2D Local = Geometry.AbsoluteToLocal(Screen);
		const FVector2D Translation = Field->DrawingCanvas->GetRenderTransform().Translation;
		const FVector2D Zoom = Field->GetZoom();
		const FVector2D Plan = Local - Geometry.GetLocalSize() * 0.5 - Translation;
		return FVector2D(Plan.X / Zoom.X, Plan.Y / Zoom.Y);
	};
	// Compares camera and canvas in both directions at several points. An assertion that fails in
	// here leaves only the lambda, and the test goes on with its next step.
	const auto CheckLinedUp = [&](const TCHAR* What)
	{
		SCOPED_TRACE(FStringToUTF8(What));
		EXPECT_NEAR(Pawn->GetOrthoWidth(), 1080.0 / Field->GetZoom().X, 1e-3);
		// Sliding the canvas one way is the same as moving the camera the other way, hence the
		// minus sign. GetPan is in plan units: it equals the translation divided by the zoom,
		// which is what makes the window's middle agree with the camera's position.
		EXPECT_NEAR(Pawn->GetActorLocation().X, -Field->GetPan().X, 1e-6);
		EXPECT_NEAR(Pawn->GetActorLocation().Y, -Field->GetPan().Y, 1e-6);
		EXPECT_EQ(Pawn->GetActorLocation().Z, -2000.0);
		// The middle alone would hide a wrong scale, since the error there is zero. Points near
		// opposite corners, one inside and the last pixel make an error in width or aspect ratio
		// visible.
		const FVector2D Screens[] = {Pixels * 0.5, Pixels * FVector2D(0.01, 0.97), Pixels * FVector2D(0.99, 0.03), Pixels * FVector2D(0.3, 0.6), Pixels - FVector2D(1, 1)};
		for (const FVector2D& Screen : Screens)
		{
			FVector Origin, Direction;
			ASSERT_TRUE(PC->DeprojectScreenPositionToWorld(Screen.X, Screen.Y, Origin, Direction));
			const FVector2D Plan = PlanUnder(Screen);
			EXPECT_NEAR(Origin.X, Plan.X, 1e-3) << "screen " << Screen.X << "," << Screen.Y;
			EXPECT_NEAR(Origin.Y, Plan.Y, 1e-3) << "screen " << Screen.X << "," << Screen.Y;
			EXPECT_NEAR(Direction.Z, -1.0, 1e-9) << "the camera looks straight down";
			FVector2D Back;
			// The way back starts from the plan point found by the canvas's arithmetic, so it
			// checks projection on its own and not merely as the inverse of the call above.
			ASSERT_TRUE(PC->ProjectWorldLocationToScreen(FVector(Plan.X, Plan.Y, 0.0), Back));
			EXPECT_NEAR(Back.X, Screen.X, 1e-3);
			EXPECT_NEAR(Back.Y, Screen.Y, 1e-3);
		}
	};
	CheckLinedUp(TEXT("at start"));

	App().MoveMouse(FVector2D(800, 200));
	// Three notches of 1.1 give a zoom of about 1.331, which is why the check below asks for more
	// than 1.3.
	for (int32 Step = 0; Step < 3; ++Step)
	{
		App().ScrollWheel(1.0f);
	}
	TickFrame();
	ASSERT_GT(Field->GetZoom().X, 1.3);
	CheckLinedUp(TEXT("after zooming in about a point"));

	// A right drag pans by the pointer's movement.
	App().MoveMouse(FVector2D(500, 400));
	App().PressMouseButton(EKeys::RightMouseButton);
	App().MoveMouse(FVector2D(530, 420));
	App().MoveMouse(FVector2D(620, 330));
	App().ReleaseMouseButton(EKeys::RightMouseButton);
	TickFrame();
	ASSERT_NE(Field->GetPan(), FVector2D(0, 0));
	CheckLinedUp(TEXT("after panning"));

	// Zooming out about a different point does not retrace the way in: two notches leave a zoom of
	// about 1.1, and the pan ends up somewhere new, so both are tested together.
	App().MoveMouse(FVector2D(100, 600));
	App().ScrollWheel(-1.0f);
	App().ScrollWheel(-1.0f);
	TickFrame();
	CheckLinedUp(TEXT("after zooming out elsewhere"));
}

// The engine's curve gives 0.666 at a short side of 720, a thousandth short of 720 / 1080, so the canvas is 1081 units
// high there: the 1280 x 720 window uses the exact ratio to check the camera on its own.
INSTANTIATE_TEST_SUITE_P(WindowSizes, FPlanViewLineUpTest, ::testing::Values(FPlanWindow{FIntPoint(1280, 720), false}, FPlanWindow{FIntPoint(1920, 1080), true}, FPlanWindow{FIntPoint(2560, 1440), true}),
						 [](const ::testing::TestParamInfo<FPlanWindow>& Info)
						 { return std::to_string(Info.param.Size.X) + "x" + std::to_string(Info.param.Size.Y) + (Info.param.bEngineDPIRule ? "" : "ExactScale"); });

TEST_F(FPlayerControllerTest, ThePlanPawnTakesTheCanvasEventsAsTheyCome)
{
	AHVDrawingModePawn* Pawn = Controller()->GetHVDrawingPawn();
	struct FScale
	{
		double Zoom;
		float Width;
	};
	// A zoom outside the canvas's range never comes; one that cannot give a width leaves the last one.
	const FScale Scales[] = {{1.0, 1080.0f}, {2.0, 540.0f}, {0.5, 2160.0f}, {0.0, 2160.0f}, {-1.0, 2160.0f}, {10.0, 108.0f}};
	// The order matters: zoom 0 and -1 must keep the 2160 left by the 0.5 case before them, and 10
	// then shows that the pawn still accepts values, 1080 / 10 = 108.
	for (const FScale& Scale : Scales)
	{
		// The odd second component shows that only X sets the width.
		Pawn->ChangeScale(FVector2D(Scale.Zoom, 123.0));
		EXPECT_FLOAT_EQ(Pawn->GetOrthoWidth(), Scale.Width) << "zoom " << Scale.Zoom;
	}
	Pawn->UpdatePosition(FVector2D(300, -120));
	// Both axes are negated and the camera's height is left alone.
	EXPECT_EQ(Pawn->GetActorLocation(), FVector(-300, 120, -2000));
}

TEST_F(FPlayerControllerTest, UIOnlyInputNestsAndNeverGoesBelowZero)
{
	AHVPlayerController* PC = Controller();
	UGameViewportClient* Viewport = PC->GetLocalPlayer()->ViewportClient;
	enum class EOp
	{
		Push,
		Pop,
		GameAndUI,
		Reset
	};
	struct FStep
	{
		EOp Op;
		// Depth and mode as they must be after the operation, not before it.
		int32 Depth;
		EInputModeKind Mode;
	};
	// Asking for game input at depth 2 changes nothing, since only a matching number of pops
	// closes the scopes. Pops at zero are ignored and leave no debt, so the next push takes effect
	// at once, with depth 1. A reset closes both open scopes in one call.
	const FStep Steps[] = {
		{EOp::Push, 1, EInputModeKind::UIOnly},
		{EOp::Push, 2, EInputModeKind::UIOnly},
		{EOp::GameAndUI, 2, EInputModeKind::UIOnly},
		{EOp::Pop, 1, EInputModeKind::UIOnly},
		{EOp::Pop, 0, EInputModeKind::GameAndUI},
		{EOp::Pop, 0, EInputModeKind::GameAndUI},
		{EOp::Push, 1, EInputModeKind::UIOnly},
		{EOp::Pop, 0, EInputModeKind::GameAndUI},
		{EOp::Push, 1, EInputModeKind::UIOnly},
		{EOp::Push, 2, EInputModeKind::UIOnly},
		{EOp::Reset, 0, EInputModeKind::GameAndUI},
		{EOp::Pop, 0, EInputModeKind::GameAndUI},
	};
	for (int32 Index = 0; Index < UE_ARRAY_COUNT(Steps); ++Index)
	{
		switch (Steps[Index].Op)
		{
		case EOp::Push:
			PC->SetInputModeUIOnly();
			break;
		case EOp::Pop:
			PC->PopUIOnlyInputMode();
			break;
		case EOp::GameAndUI:
			PC->SetInputModeGameAndUI();
			break;
		case EOp::Reset:
			PC->ResetInputMode();
			break;
		}
		EXPECT_EQ(PC->GetUIOnlyModeDepth(), Steps[Index].Depth) << "step " << Index;
		EXPECT_EQ(PC->GetInputModeKind(), Steps[Index].Mode) << "step " << Index;
		// The mode is checked at the viewport as well, because that flag is what actually keeps
		// input from the scene.
		EXPECT_EQ(Viewport->IgnoreInput(), Steps[Index].Mode == EInputModeKind::UIOnly) << "step " << Index;
		EXPECT_EQ(PC->GetMouseLockMode(), EMouseLockMode::DoNotLock) << "step " << Index;
		EXPECT_TRUE(PC->ShouldShowMouseCursor()) << "step " << Index;
	}
	EXPECT_FALSE(PC->GetHideCursorDuringCapture());
}

TEST_F(FPlayerControllerTest, AnOpenUIOnlyScopeKeepsTheViewClosedWhenThePointerLeavesTheInterface)
{
	AHVPlayerController* PC = Controller();
	UGameViewportClient* Viewport = PC->GetLocalPlayer()->ViewportClient;
	PC->BeginMouseOverUI();
	// The scope opens between the pointer's enter and leave, so the leave happens while the
	// interface alone should have input.
	PC->SetInputModeUIOnly();
	PC->EndMouseOverUI();
	// The release after leaving the interface is delayed; half a second is long enough for it to
	// have run if it were going to.
	Harness->AdvanceSeconds(0.5);
	EXPECT_FALSE(PC->IsMouseOverUI());
	EXPECT_TRUE(Viewport->IgnoreInput()) << "the release came while the scope was open";

	// Only a later enter and leave with no scope open gives the view its input back.
	PC->PopUIOnlyInputMode();
	PC->BeginMouseOverUI();
	EXPECT_TRUE(Viewport->IgnoreInput());
	PC->EndMouseOverUI();
	// The same wait as above, now with no scope open, so here the release does take effect.
	Harness->AdvanceSeconds(0.5);
	EXPECT_FALSE(Viewport->IgnoreInput());

	// A reset forgets the pointer over the interface and any pending release.
	PC->BeginMouseOverUI();
	PC->EndMouseOverUI();
	PC->ResetInputMode();
	EXPECT_FALSE(PC->IsMouseOverUI());
	EXPECT_EQ(PC->GetInputModeKind(), EInputModeKind::GameAndUI);
}

TEST_F(FPlayerControllerTest, TheDesignIsSavedThirtySecondsAfterTheMapStartsThenEveryThreeMinutes)
{
	// Later counts are taken relative to this, so saves made while the map opened do not matter.
	const int32 AtStart = LocalSaves();
	ASSERT_GE(AtStart, 0);
	struct FCheck
	{
		double At;
		int32 Saves;
	};
	// Seconds since the map opened (one frame already ran).
	const FCheck Checks[] = {{29.5, 0}, {30.5, 1}, {209.5, 1}, {210.5, 2}, {389.5, 2}, {390.5, 3}, {750.5, 5}};
	double Now = 1.0 / 60.0;
	for (const FCheck& Check : Checks)
	{
		// Advances only by the difference from the previous check, in steps of 0.25 s. The checks
		// stand half a second either side of each save, which leaves room for the step size.
		Harness->AdvanceSeconds(Check.At - Now, 0.25f);
		Now = Check.At;
		// Saves fall due at 30, 210, 390, 570 and 750 seconds, so the last check at 750.5 expects
		// five although the one at 570 is not looked at separately.
		EXPECT_EQ(LocalSaves() - AtStart, Check.Saves) << "at " << Check.At << " s";
	}
}

// Play can end only once for a controller, so each reason gets a harness of its own instead of the
// shared fixture.
TEST(PlayerControllerEndOfPlay, TheSessionsEndSavesOnceMoreButALevelChangeDoesNot)
{
	struct FCase
	{
		EEndPlayReason::Type Reason;
		int32 Saves;
	};
	const FCase Cases[] = {
		{EEndPlayReason::Destroyed, 1},
		{EEndPlayReason::EndPlayInEditor, 1},
		{EEndPlayReason::Quit, 1},
		{EEndPlayReason::LevelTransition, 0},
		{EEndPlayReason::RemovedFromWorld, 0},
	};
	for (const FCase& Case : Cases)
	{
		FEngineTestOptions Options;
		Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
		Options.Map = TEXT("L_FloorPlan");
		FEngineTestHarness Harness(Options);
		ASSERT_TRUE(Harness.IsReady());
		AHVPlayerController* PC = Cast<AHVPlayerController>(Harness.GetPlayerController());
		ASSERT_NE(PC, nullptr);
		UHVProjectSubsystem* Projects = Harness.GetGameInstanceSubsystem<UHVProjectSubsystem>();
		ASSERT_NE(Projects, nullptr);
		PC->RouteEndPlay(Case.Reason);
		// Compared with a plain number and not a difference, which also shows that nothing was
		// saved before play ended.
		EXPECT_EQ(Projects->GetLocalSaveCountForTesting(), Case.Saves) << "reason " << static_cast<int32>(Case.Reason);
		// The autosave went with the map: no later save comes from it.
		Harness.AdvanceSeconds(31.0, 1.0f);
		EXPECT_EQ(Projects->GetLocalSaveCountForTesting(), Case.Saves) << "reason " << static_cast<int32>(Case.Reason);
	}
}

TEST_F(FPlayerControllerTest, LeavingForAnotherMapDoesNotSaveTheWorkingCopy)
{
	const int32 Before = LocalSaves();
	ASSERT_TRUE(Harness->OpenMap(TEXT("EntryMap")));
	EXPECT_EQ(LocalSaves(), Before);
}

TEST_F(FPlayerControllerTest, ReopeningTheEditingMapLeavesOnlyTheNewMapsPlanOnScreen)
{
	// Weak pointers keep the old widgets from being held alive by the test itself. One that has
	// been collected counts as gone, one still alive must at least be off the screen.
	const TWeakObjectPtr<UGUIDrawingField> OldCanvas(Canvas());
	const TWeakObjectPtr<UUserWidget> OldSelectionBox(Controller()->SelectionBoxWidget.Get());
	ASSERT_TRUE(OldCanvas.IsValid() && OldCanvas->IsInViewport());
	ASSERT_TRUE(Harness->OpenMap(GetMapName()));
	ASSERT_NE(Canvas(), nullptr);
	EXPECT_NE(Canvas(), OldCanvas.Get());
	EXPECT_FALSE(OldCanvas.IsValid() && OldCanvas->IsInViewport()) << "the old plan would stay over the new map's views";
	EXPECT_FALSE(OldSelectionBox.IsValid() && OldSelectionBox->IsInViewport());
	const FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
	ASSERT_NE(Layers, nullptr);
	int32 Plans = 0;
	for (const UUserWidget* Widget : Layers->GetWidgets())
	{
		// Counts every plan on the screen's layers, so a leftover that the new controller knows
		// nothing about is found too.
		Plans += Widget && Widget->IsA<UGUIDrawingField>() ? 1 : 0;
	}
	EXPECT_EQ(Plans, 1);
	EXPECT_TRUE(Canvas()->IsInViewport());
}

TEST_F(FPlayerControllerTest, InputActionsReachTheirHandlersThroughEnhancedInput)
{
	AHVPlayerController* PC = Controller();
	UControllerEventListener* Listener = NewObject<UControllerEventListener>();
	Keep.Emplace(Listener);
	PC->OnShiftButtonPressed.AddDynamic(Listener, &UControllerEventListener::HandleShiftPressed);
	PC->OnShiftButtonReleased.AddDynamic(Listener, &UControllerEventListener::HandleShiftReleased);
	PC->OnAltButtonPressed.AddDynamic(Listener, &UControllerEventListener::HandleAltPressed);
	PC->OnAltButtonReleased.AddDynamic(Listener, &UControllerEventListener::HandleAltReleased);
	PC->OnDeleteButtonPressed.AddDynamic(Listener, &UControllerEventListener::HandleDelete);
	PC->OnLeftMousePressed.AddDynamic(Listener, &UControllerEventListener::HandleLeftPressed);
	PC->OnLeftMouseReleased.AddDynamic(Listener, &UControllerEventListener::HandleLeftReleased);
	PC->OnRightMousePressed.AddDynamic(Listener, &UControllerEventListener::HandleRightPressed);
	PC->OnRightMouseReleased.AddDynamic(Listener, &UControllerEventListener::HandleRightReleased);

	struct FCase
	{
		// The log expected after pressing the key and, with the log cleared in between, after
		// releasing it. Delete has an empty release list because letting go of it must report
		// nothing.
		FKey Key;
		TArray<FString> OnPress;
		TArray<FString> OnRelease;
	};
	const FCase Cases[] = {
		{EKeys::LeftShift, {TEXT("ShiftPressed")}, {TEXT("ShiftReleased")}},
		{EKeys::RightShift, {TEXT("ShiftPressed")}, {TEXT("ShiftReleased")}},
		{EKeys::LeftAlt, {TEXT("AltPressed")}, {TEXT("AltReleased")}},
		{EKeys::Delete, {TEXT("Delete")}, {}},
		{EKeys::LeftMouseButton, {TEXT("LeftPressed")}, {TEXT("LeftReleased")}},
		{EKeys::RightMouseButton, {TEXT("RightPressed")}, {TEXT("RightReleased")}},
	};
	for (const FCase& Case : Cases)
	{
		Listener->Log.Reset();
		Key(Case.Key, IE_Pressed);
		EXPECT_EQ(Listener->Log, Case.OnPress) << Case.Key.ToString();
		if (Case.Key == EKeys::LeftShift || Case.Key == EKeys::RightShift)
		{
			EXPECT_TRUE(PC->bIsShiftDown);
		}
		// A second press without a release imitates a key being held; the log must stay the same.
		Key(Case.Key, IE_Pressed);
		EXPECT_EQ(Listener->Log, Case.OnPress) << Case.Key.ToString() << ": a held key starts once";
		Listener->Log.Reset();
		Key(Case.Key, IE_Released);
		EXPECT_EQ(Listener->Log, Case.OnRelease) << Case.Key.ToString();
		// Checked for every key, so a Shift that stays down after its release cannot spoil the
		// cases that follow.
		EXPECT_FALSE(PC->bIsShiftDown);
	}

	// The pointer over a panel keeps left presses and releases from the scene.
	Listener->Log.Reset();
	PC->BeginMouseOverUI();
	// The handlers are called directly, so what is tested is their own check for the pointer over
	// the interface and not the routing of the click.
	PC->LeftMouseButtonStarted();
	PC->LeftMouseButtonCompleted();
	EXPECT_TRUE(Listener->Log.IsEmpty());
}

TEST_F(FPlayerControllerTest, ControlZUndoesControlYRedoesAndTheLettersAloneDoNothing)
{
	AHVPlayerController* PC = Controller();
	UUndoRedoManager* Manager = PC->GetUndoRedoManager();
	UCountingCommand* Command = NewObject<UCountingCommand>(Manager);
	// Adding only records the command as already done: its Executed count is still 0 below. The
	// first thing possible is therefore an undo.
	Manager->AddCommand(Command);
	ASSERT_EQ(Manager->GetUndoStack().Num(), 1);

	Key(EKeys::Z, IE_Pressed);
	Key(EKeys::Z, IE_Released);
	Key(EKeys::Y, IE_Pressed);
	Key(EKeys::Y, IE_Released);
	EXPECT_EQ(Command->Unexecuted, 0);
	EXPECT_EQ(Command->Executed, 0);

	// Control stays down through both Z and Y, so the combination must work repeatedly without
	// pressing it again.
	Key(EKeys::LeftControl, IE_Pressed);
	Key(EKeys::Z, IE_Pressed);
	EXPECT_EQ(Command->Unexecuted, 1);
	Key(EKeys::Z, IE_Released);
	Key(EKeys::Y, IE_Pressed);
	EXPECT_EQ(Command->Executed, 1);
	Key(EKeys::Y, IE_Released);
	// The right key goes down before the left comes up, so the modifier passes from one to the
	// other. The redo above put the command back on the undo stack, which gives this second undo
	// something to do.
	Key(EKeys::RightControl, IE_Pressed);
	Key(EKeys::LeftControl, IE_Released);
	Key(EKeys::Z, IE_Pressed);
	EXPECT_EQ(Command->Unexecuted, 2) << "either Control key";
	Key(EKeys::Z, IE_Released);
	Key(EKeys::RightControl, IE_Released);
	EXPECT_EQ(Command->Executed, 1);
}

TEST_F(FPlayerControllerTest, TheUndoRedoValueDecidesTheDirection)
{
	AHVPlayerController* PC = Controller();
	UUndoRedoManager* Manager = PC->GetUndoRedoManager();
	UCountingCommand* Command = NewObject<UCountingCommand>(Manager);
	Manager->AddCommand(Command);
	struct FCase
	{
		float Value;
		int32 Unexecuted;
		int32 Executed;
	};
	// Only exactly 1 redoes; every other value undoes (with nothing to undo, nothing happens).
	const FCase Cases[] = {{-1.0f, 1, 0}, {1.0f, 1, 1}, {0.5f, 2, 1}, {1.0f, 2, 2}, {2.0f, 3, 2}};
	// There is one command, so undo and redo have to alternate: -1 undoes, 1 redoes, 0.5 undoes, 1
	// redoes, 2 undoes. A value of 2 read as a redo would leave the undo count at 2 instead of 3.
	for (const FCase& Case : Cases)
	{
		PC->UndoRedoActionStarted(FInputActionValue(Case.Value));
		EXPECT_EQ(Command->Unexecuted, Case.Unexecuted) << "value " << Case.Value;
		EXPECT_EQ(Command->Executed, Case.Executed) << "value " << Case.Value;
	}
}

TEST_F(FPlayerControllerTest, RotateKeysTurnTheDraggedObjectWhileAnythingListens)
{
	AHVPlayerController* PC = Controller();
	UControllerEventListener* Listener = NewObject<UControllerEventListener>();
	Keep.Emplace(Listener);
	PC->OnRotateObject.AddDynamic(Listener, &UControllerEventListener::HandleRotate);
	Key(EKeys::E, IE_Pressed);
	// One more frame with the key held, which accounts for the second 1 in the expected list; the
	// releases add no entry.
	TickFrame();
	Key(EKeys::E, IE_Released);
	Key(EKeys::Q, IE_Pressed);
	Key(EKeys::Q, IE_Released);
	const TArray<float> Expected = {1.0f, 1.0f, -1.0f};
	EXPECT_EQ(Listener->Rotations, Expected) << "every frame while held, Q negated";

	// Without a listener, the rotate keys move the 3D camera up and down, and only in the 3D view.
	PC->OnRotateObject.RemoveAll(Listener);
	AHVBasePawn* Spectator = PC->GetHVSpectatorPawn();
	// Taking the pending vector empties it, so the check afterwards sees only what the next call
	// adds.
	Spectator->ConsumeMovementInputVector();
	PC->RotateActionTriggered(FInputActionValue(1.0f));
	EXPECT_EQ(Spectator->GetPendingMovementInputVector(), FVector::ZeroVector) << "plan view";
	PC->SwitchTo3DMode();
	Spectator->ConsumeMovementInputVector();
	PC->RotateActionTriggered(FInputActionValue(-0.5f));
	// The value goes unchanged onto the vertical axis: -0.5 moves the camera down at half input.
	EXPECT_EQ(Spectator->GetPendingMovementInputVector(), FVector(0, 0, -0.5));
}

// The tool is dropped on the canvas, and the controller's flag must follow, since other code would
// otherwise take the pointer for a drawing one.
TEST_F(FPlayerControllerTest, EscapeDropsTheActiveDrawingTool)
{
	AHVPlayerController* PC = Controller();
	Canvas()->SetMode(EDrawingTools::Measurement);
	ASSERT_TRUE(PC->bIsDrawingToolActive);
	Key(EKeys::Escape, IE_Pressed);
	Key(EKeys::Escape, IE_Released);
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None);
	EXPECT_FALSE(PC->bIsDrawingToolActive);
}

TEST_F(FPlayerControllerTest, NotificationsShowForFourSeconds)
{
	AHVPlayerController* PC = Controller();
	// Searches the viewport's layers for notifications, so the test sees what is on screen and
	// needs no access to how the controller keeps them.
	const auto Toasts = []()
	{
		TArray<UNotificationWidget*> Found;
		if (const FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false))
		{
			for (UUserWidget* Widget : Layers->GetWidgets())
			{
				if (UNotificationWidget* Toast = Cast<UNotificationWidget>(Widget))
				{
					Found.Add(Toast);
				}
			}
		}
		return Found;
	};
	PC->NotifyUser(ENotificationType::Success, TEXT("Saved"));
	const TArray<UNotificationWidget*> Shown = Toasts();
	ASSERT_EQ(Shown.Num(), 1);
	// Held weakly because the widget may go away once it has closed; the check before its first
	// use relies on this.
	TWeakObjectPtr<UNotificationWidget> Toast = Shown[0];
	Harness->AdvanceSeconds(3.95, 0.05f);
	ASSERT_TRUE(Toast.IsValid());
	EXPECT_FALSE(Toast->IsClosing());
	// Brings the total to 3.95 + 0.05 = 4 seconds. At that point the notification has begun to
	// close but still exists, so its closing state can be read.
	Harness->AdvanceSeconds(0.05, 0.05f);
	EXPECT_TRUE(Toast->IsClosing()) << "its time is up after 4 s";
}

TEST_F(FPlayerControllerTest, SpawnsWhoseWidgetClassIsUnsetFailWithoutLeavingAnything)
{
	AHVPlayerController* PC = Controller();
	// Counts of canvas children, actors and screen widgets are taken first, so a half-built object
	// left by a failed spawn shows up in one of them.
	const int32 Children = Canvas()->DrawingCanvas->GetChildrenCount();
	const int32 Actors = Harness->FindActors<AActor>().Num();
	const int32 Widgets = FViewportLayers::GetForGameViewport(false)->GetWidgets().Num();
	FInstancedStruct Record;
	Record.InitializeAs<FActorSaveData>();
	// The project's content has a beam widget; without its class a beam cannot be spawned either.
	PC->BeamWidgetClass = nullptr;
	EXPECT_EQ(PC->SpawnWall(Record), nullptr);
	EXPECT_EQ(PC->SpawnArchWall(Record), nullptr);
	EXPECT_EQ(PC->SpawnBeam(EBeamType::Beam, true), nullptr);
	EXPECT_EQ(PC->SpawnWallPlaceable(EPlaceableTypes::InDoor, TEXT("2"), FTransform::Identity, TEXT("wall"), true), nullptr);
	EXPECT_EQ(Canvas()->DrawingCanvas->GetChildrenCount(), Children);
	EXPECT_EQ(Harness->FindActors<AActor>().Num(), Actors);
	EXPECT_EQ(FViewportLayers::GetForGameViewport(false)->GetWidgets().Num(), Widgets);
	// A failed spawn must not be undoable either, or an undo would act on an object that was never
	// made.
	EXPECT_EQ(PC->GetUndoRedoManager()->GetUndoStack().Num(), 0);
}

TEST_F(FPlayerControllerTest, WithoutTheEditingManagersTheirServicesDoNothing)
{
	AHVPlayerController* PC = Controller();
	ASSERT_NE(PC->SelectionManager, nullptr) << "the selection manager is the one editing manager the map has";
	// A real object is passed to the calls below, so they cannot return early merely because of a
	// null argument.
	ATestSelectable* Object = Harness->GetWorld()->SpawnActor<ATestSelectable>();
	// These calls have no result to compare; what counts is that they return, and that the
	// selection, hover and widget checks at the end find nothing changed.
	PC->Undo();
	PC->GroupSelectedObjects();
	PC->OnActorDragStateChanged(Object, true);
	PC->OpenMeshHierarchy(Object);
	PC->ZoomCameraToSelected();
	EXPECT_EQ(PC->RebuildGroup(TEXT("g"), FTransform::Identity, {TEXT("a")}), nullptr);
	ASSERT_NE(PC->CustomTransformGizmo, nullptr) << "the gizmo comes with the selection manager";
	EXPECT_TRUE(PC->CustomTransformGizmo->IsHidden()) << "and stays hidden while nothing is selected";
	EXPECT_FALSE(PC->SelectionManager->SingleSelectedObject);
	EXPECT_FALSE(PC->UnderMouseActor);
	EXPECT_EQ(PC->CurrentSelectionWidget, nullptr);
}
