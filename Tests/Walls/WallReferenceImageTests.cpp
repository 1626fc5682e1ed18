// Walls with their labels on the controller's canvas, drawn by the Slate renderer and compared with a committed
// reference image. A mismatch writes the actual picture and a difference picture and names them. To renew the
// reference after an intended change, run the suite with HALVORIN_UPDATE_REFERENCE_IMAGES=1 and review the image.
#include "ReferenceImage.h"
#include "Actors/WallDynamic.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "SlateCairoRenderer.h"
#include "WallTestFixture.h"
#include "Widgets/SWindow.h"

#include <cstdlib>
#include <filesystem>

namespace
{
/** The controller's window as the Slate renderer draws it. */
bool RenderWindow(FSlateApplication& App, TArray<FColor>& Pixels, FIntPoint Size)
{
	const TArray<TSharedRef<SWindow>>& Windows = App.GetTopLevelWindows();
	if (Windows.Num() == 0)
	{
		return false;
	}
	const TSharedRef<SWindow>& Window = Windows[0];
	const FSlateWindowElementList* Elements = App.GetDrawElements(Window);
	FSlateCairoRenderer Renderer;
	return Elements && Renderer.DrawWindow(*Elements, Size, Pixels, FLinearColor(0.92f, 0.92f, 0.93f, 1.0f), Window->GetPositionInScreen());
}
} // namespace

TEST_F(FWallTest, AMitredCornerAndAThreeWayJointMatchTheReferenceImage)
{
	// An L of two centre walls, and a T of three walls meeting at one point, drawn with their joined handles.
	ASSERT_NE(MakeJoinedWall(FVector2D(-450, -200), FVector2D(-150, -200), 20.0f), nullptr);
	ASSERT_NE(MakeJoinedWall(FVector2D(-150, -200), FVector2D(-150, 100), 20.0f), nullptr);
	ASSERT_NE(MakeJoinedWall(FVector2D(50, -100), FVector2D(250, -100), 20.0f), nullptr);
	ASSERT_NE(MakeJoinedWall(FVector2D(250, -100), FVector2D(450, -100), 20.0f), nullptr);
	ASSERT_NE(MakeJoinedWall(FVector2D(250, -100), FVector2D(250, 150), 30.0f), nullptr);
	TickFrame();
	TickFrame();
	const FIntPoint Size(1280, 720);
	TArray<FColor> Pixels;
	ASSERT_TRUE(RenderWindow(App(), Pixels, Size));
	ExpectMatchesReference(TEXT("MitredCornerAndThreeWayJoint"), Pixels, Size);
}

TEST_F(FWallTest, WallsWithTheirLabelsMatchTheReferenceImage)
{
	ASSERT_NE(MakeWall(FVector2D(-300, -120), FVector2D(300, -120), 20.0f, EWallAlignmentMode::Center), nullptr);
	UGUIWall* Turned = MakeWall(FVector2D(-250, 40), FVector2D(150, 240), 30.0f, EWallAlignmentMode::Outer);
	ASSERT_NE(Turned, nullptr);
	Turned->WallActor->SetSelected(true);
	ASSERT_NE(MakeWall(FVector2D(380, 200), FVector2D(380, -200), 12.0f, EWallAlignmentMode::Inner), nullptr);
	TickFrame();
	TickFrame();

	const TArray<TSharedRef<SWindow>>& Windows = App().GetTopLevelWindows();
	ASSERT_GT(Windows.Num(), 0);
	const TSharedRef<SWindow>& Window = Windows[0];
	const FSlateWindowElementList* Elements = App().GetDrawElements(Window);
	ASSERT_NE(Elements, nullptr);
	const FIntPoint Size(1280, 720);
	TArray<FColor> Pixels;
	FSlateCairoRenderer Renderer;
	ASSERT_TRUE(Renderer.DrawWindow(*Elements, Size, Pixels, FLinearColor(0.92f, 0.92f, 0.93f, 1.0f), Window->GetPositionInScreen()));
	ExpectMatchesReference(TEXT("WallsWithLabels"), Pixels, Size);
}
