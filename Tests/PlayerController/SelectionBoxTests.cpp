// The marquee the controller shows while a box is dragged over empty space: shown, followed, hidden and drawn.
#include "PlayerControllerTestFixture.h"

#include "Engine/GameViewportClient.h"
#include "GUI/Drawings/GUISelectionBox.h"
#include "InputCoreTypes.h"
#include "Managers/SelectionManager.h"
#include "SelectionTestTypes.h"
#include "SlateCairoRenderer.h"
#include "Widgets/SWindow.h"

namespace
{
// Passed to TickFrame after a press, a move or a release in the drag test, so the controller gets
// a short frame in which to act on the input.
constexpr float DetectPeriod = 0.016f;

class FSelectionBoxTest : public FPlayerControllerTest
{
protected:
	// Cast gives null when the controller has no widget or one of another class, so the tests
	// assert on the result before they use it.
	UGUISelectionBox* Box() const { return Cast<UGUISelectionBox>(Controller()->SelectionBoxWidget); }

	ATestInteractable* SpawnAt(FVector2D Screen)
	{
		// Only X and Y of the deprojected point are kept and the object is put at Z 0. Direction
		// is ignored, so the object lies under Screen only in a view that looks straight down
		// without perspective.
		FVector Origin, Direction;
		EXPECT_TRUE(Controller()->DeprojectScreenPositionToWorld(Screen.X, Screen.Y, Origin, Direction));
		ATestInteractable* Object = Harness->GetWorld()->SpawnActor<ATestInteractable>(FVector(Origin.X, Origin.Y, 0.0), FRotator::ZeroRotator);
		Object->SetKind(ETestObjectKind::Model);
		return Object;
	}
	void PointAt(FVector2D Screen)
	{
		// Both positions are set: the application routes the button events, while the viewport
		// holds a mouse position of its own. Moving one alone could leave the two apart.
		App().MoveMouse(Screen);
		Harness->GetEngine()->GameViewport->SetMousePosition(Screen);
	}
	void Press(FVector2D Screen)
	{
		PointAt(Screen);
		// The application gets the button first. Only when it reports the press as not handled
		// does the controller receive the key directly, so one press is not delivered twice.
		if (!App().PressMouseButton(EKeys::LeftMouseButton))
		{
			Controller()->InputKey(EKeys::LeftMouseButton, IE_Pressed);
		}
		// Key events are worked off during a frame, so the effects of the press can be read only
		// after this tick.
		TickFrame(DetectPeriod);
	}
	void Release(FVector2D Screen)
	{
		PointAt(Screen);
		if (!App().ReleaseMouseButton(EKeys::LeftMouseButton))
		{
			Controller()->InputKey(EKeys::LeftMouseButton, IE_Released);
		}
		TickFrame(DetectPeriod);
	}
};

/** The viewport at twice the pixels per unit, as on a high-density screen. */
class FSelectionBoxAtScale2Test : public FSelectionBoxTest
{
protected:
	bool UsesEngineDPIScale() const override { return true; }
	void BeforeMapOpens() override
	{
		// The rule ignores the viewport size it is given, so the scale is 2 at any resolution.
		Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint)
															{ return 2.0f; });
	}
};

bool IsMarqueeGreen(const FColor& Pixel)
{
	// Grey has equal channels and fails, as (128, 128, 128) does; (120, 140, 120) passes because
	// 140 exceeds 128. The channels are promoted to int, so adding 8 to 250 gives 258 and does not
	// wrap.
	return Pixel.G > Pixel.R + 8 && Pixel.G > Pixel.B + 8;
}
} // namespace

TEST_F(FSelectionBoxTest, ADragOverEmptySpaceShowsTheMarqueeAndTheReleaseHidesItAndSelectsWhatLiesInside)
{
	UGUISelectionBox* Marquee = Box();
	ASSERT_NE(Marquee, nullptr) << "the controller makes the marquee";
	EXPECT_EQ(ZOrderOf(Marquee), 100);
	EXPECT_EQ(Marquee->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_FALSE(Marquee->IsActive());

	ATestInteractable* Inside = SpawnAt(FVector2D(400, 300));
	ATestInteractable* Outside = SpawnAt(FVector2D(900, 600));
	Press(FVector2D(300, 200));
	EXPECT_TRUE(Marquee->IsActive());
	EXPECT_EQ(Marquee->GetVisibility(), ESlateVisibility::HitTestInvisible) << "shown, and never in the pointer's way";
	EXPECT_EQ(Marquee->GetSelectionStart(), FVector2D(300, 200));

	PointAt(FVector2D(450, 320));
	TickFrame(DetectPeriod);
	TickFrame(DetectPeriod);
	EXPECT_EQ(Marquee->GetSelectionStart(), FVector2D(300, 200));
	EXPECT_EQ(Marquee->GetSelectionEnd(), FVector2D(450, 320)) << "the far corner follows the pointer";

	// No frame runs between the move to (500, 380) and the release, so the far corner keeps (450,
	// 320), as the last check confirms. The object at (400, 300) lies within either rectangle.
	Release(FVector2D(500, 380));
	EXPECT_FALSE(Marquee->IsActive());
	EXPECT_EQ(Marquee->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_TRUE(Inside->GetSelected());
	EXPECT_FALSE(Outside->GetSelected());
	EXPECT_EQ(Controller()->SelectionManager->SingleSelectedObject.GetObject(), Inside);

	// Without an active box the far corner stays where it was.
	Marquee->UpdateSelection(FVector2D(10, 10));
	EXPECT_EQ(Marquee->GetSelectionEnd(), FVector2D(450, 320));
}

TEST_F(FSelectionBoxAtScale2Test, TheRenderedMarqueeLiesUnderThePointerAtViewportScale2)
{
	UGUISelectionBox* Marquee = Box();
	ASSERT_NE(Marquee, nullptr);
	// At scale 1, pixels and widget units are the same, and a marquee that skipped the conversion
	// would still pass.
	ASSERT_FLOAT_EQ(Harness->GetEngine()->GameViewport->GetDPIScale(), 2.0f);
	// Corners in viewport pixels, as the controller reads the mouse: the box spans (50, 50) to (150, 100) in the
	// widget's units, which the scale puts back under (100, 100) to (300, 200) in pixels.
	Marquee->StartSelection(FVector2D(100, 100));
	Marquee->UpdateSelection(FVector2D(300, 200));
	TickFrame();
	TickFrame();

	const TArray<TSharedRef<SWindow>>& Windows = App().GetTopLevelWindows();
	ASSERT_GT(Windows.Num(), 0);
	const FSlateWindowElementList* Elements = App().GetDrawElements(Windows[0]);
	ASSERT_NE(Elements, nullptr);
	const FIntPoint Size = GetViewportSize();
	TArray<FColor> Pixels;
	FSlateCairoRenderer Renderer;
	ASSERT_TRUE(Renderer.DrawWindow(*Elements, Size, Pixels, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f), Windows[0]->GetPositionInScreen()));

	// Both start outside the image, so the first green pixel sets them. With no green pixel Max
	// stays at -1 and the checks below fail.
	FIntPoint Min(Size.X, Size.Y), Max(-1, -1);
	for (int32 Y = 0; Y < Size.Y; ++Y)
	{
		for (int32 X = 0; X < Size.X; ++X)
		{
			if (IsMarqueeGreen(Pixels[Y * Size.X + X]))
			{
				Min = FIntPoint(FMath::Min(Min.X, X), FMath::Min(Min.Y, Y));
				Max = FIntPoint(FMath::Max(Max.X, X), FMath::Max(Max.Y, Y));
			}
		}
	}
	// The outline is 2 units wide (4 pixels) about the edge, anti-aliased.
	EXPECT_NEAR(Min.X, 100, 3);
	// Half of the 4 pixels lies outside the edge, so the green starts near 98 and ends near 302
	// across. The tolerance of 3 leaves a pixel for the soft rim.
	EXPECT_NEAR(Min.Y, 100, 3);
	EXPECT_NEAR(Max.X, 300, 3);
	EXPECT_NEAR(Max.Y, 200, 3);
	// Pixels are stored row by row; (200, 150) is the middle of the box, far from the outline.
	const FColor Inner = Pixels[150 * Size.X + 200];
	EXPECT_TRUE(IsMarqueeGreen(Inner)) << "the translucent fill";
	EXPECT_LT(int32(Inner.G) - int32(Inner.R), 60) << "the fill is faint";
	// (100, 150) sits on the left edge, halfway down.
	const FColor Edge = Pixels[150 * Size.X + 100];
	EXPECT_GT(int32(Edge.G) - int32(Edge.R), 100) << "the outline is strong";

	// A box thinner than a unit draws nothing.
	Marquee->UpdateSelection(FVector2D(300, 101));
	// From 100 to 101 is one pixel, half a unit at this scale. The box is still 100 units wide, so
	// being thin in one direction is enough.
	TickFrame();
	TickFrame();
	Elements = App().GetDrawElements(Windows[0]);
	ASSERT_TRUE(Renderer.DrawWindow(*Elements, Size, Pixels, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f), Windows[0]->GetPositionInScreen()));
	int32 Green = 0;
	for (const FColor& Pixel : Pixels)
	{
		Green += IsMarqueeGreen(Pixel) ? 1 : 0;
	}
	EXPECT_EQ(Green, 0);
}
