/*
 * Checks the compass and the sun drag overlay at two levels. Tables of cases first feed the
 * widgets' static maths directly: compass angle, drag threshold, sun angles and overlay lines. The
 * tests on the ambiance fixture then build the real widgets from their layouts, drive the compass
 * through the controller's camera broadcast, and paint the overlay into pixels that are compared
 * with reference images. The line-building test fixes the exact geometry, so a picture that
 * differs while it passes points at painting rather than at the maths.
 */
#include "AmbianceTestFixture.h"
#include "Components/Image.h"
#include "GUI/Panels/GUICompass.h"
#include "GUI/Panels/GUISunAngleWidget.h"
#include "Layout/Geometry.h"
#include "Layout/SlateRect.h"
#include "ReferenceImage.h"
#include "Rendering/DrawElements.h"
#include "SlateCairoRenderer.h"
#include "Styling/WidgetStyle.h"
#include "Types/PaintArgs.h"

TEST(SunAndCompassMaths, TheCompassAngleIsNorthLessCameraYawWithinHalfATurn)
{
	struct FCase
	{
		float North;
		float Camera;
		float Angle;
	};
	// The result lies above -180 and up to 180 inclusive. North 170 less camera -20 is 190, which
	// wraps to -170, while 0 less 180 is -180 and must come out as 180. Whole turns drop out, as
	// in 720 or -10 less 350.
	const FCase Cases[] = {
		{0.0f, 30.0f, -30.0f},
		{170.0f, -20.0f, -170.0f},
		{0.0f, -180.0f, 180.0f},
		{0.0f, 180.0f, 180.0f},
		{45.0f, -90.0f, 135.0f},
		{720.0f, 0.0f, 0.0f},
		{-10.0f, 350.0f, 0.0f},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_NEAR(UGUICompass::GetCompassAngle(Case.North, Case.Camera), Case.Angle, 1e-4f) << Case.North << " " << Case.Camera;
	}
}

TEST(SunAndCompassMaths, ADragLongerThanTenPixelsSetsTheSun)
{
	const FVector2D Start(100.0, 100.0);
	struct FCase
	{
		FVector2D End;
		bool bApplies;
	};
	// The limit itself does not count: the offset (6, 8) is exactly 10 long and is refused, while
	// 10.1 along either axis is enough. The diagonal case also shows that the straight distance is
	// measured, not each axis.
	const FCase Cases[] = {
		{FVector2D(110.0, 100.0), false},
		{FVector2D(110.1, 100.0), true},
		{FVector2D(106.0, 108.0), false},
		{FVector2D(100.0, 89.9), true},
		{Start, false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UGUISunAngleWidget::IsDragLongEnough(Start, Case.End), Case.bApplies) << Case.End.X << " " << Case.End.Y;
	}
}

TEST(SunAndCompassMaths, TheScreenDirectionBecomesElevationAndAzimuthThroughTheCamera)
{
	struct FCase
	{
		const char* What;
		FVector2D Direction;
		FRotator Camera;
		float Elevation;
		float Azimuth;
	};
	// Screen Y grows downwards, so (0, -1) is up. Elevation is kept within 0 and 85 in these
	// cases, and the camera's yaw is added to the azimuth: right gives 90 with a level camera and
	// 180 once the camera is turned to 90.
	const FCase Cases[] = {
		{"up with a level camera: clamped", FVector2D(0.0, -1.0), FRotator(0.0, 0.0, 0.0), 85.0f, 0.0f},
		{"down with a level camera", FVector2D(0.0, 1.0), FRotator(0.0, 0.0, 0.0), 0.0f, 0.0f},
		{"right with a level camera", FVector2D(1.0, 0.0), FRotator(0.0, 0.0, 0.0), 85.0f, 90.0f},
		{"left with the camera turned to 90", FVector2D(-1.0, 0.0), FRotator(0.0, 90.0, 0.0), 85.0f, 0.0f},
		{"right with the camera turned to 90", FVector2D(1.0, 0.0), FRotator(0.0, 90.0, 0.0), 85.0f, 180.0f},
		{"down with the camera looking 45 down", FVector2D(0.0, 1.0), FRotator(-45.0, 0.0, 0.0), 45.0f, 0.0f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		// Start values that no case expects, so a call that returns true without writing its
		// outputs fails the comparisons below.
		float Elevation = -1000.0f;
		float Azimuth = -1000.0f;
		ASSERT_TRUE(UGUISunAngleWidget::ComputeSunAngles(Case.Direction, Case.Camera, Elevation, Azimuth));
		EXPECT_NEAR(Elevation, Case.Elevation, 1e-3f);
		EXPECT_NEAR(Azimuth, Case.Azimuth, 1e-3f);
	}

	// A direction about 0.0001 long is too short to point anywhere. The call must return false and
	// leave both outputs as the caller set them.
	float Elevation = 7.0f;
	float Azimuth = 8.0f;
	EXPECT_FALSE(UGUISunAngleWidget::ComputeSunAngles(FVector2D(0.00005, -0.0001), FRotator::ZeroRotator, Elevation, Azimuth));
	EXPECT_EQ(Elevation, 7.0f);
	EXPECT_EQ(Azimuth, 8.0f);
}

TEST(SunAndCompassMaths, TheOverlayHasACircleAHeadFromFifteenPixelsAndDashesBeyondTheCircle)
{
	const FVector2D P0(50.0, 50.0);
	struct FCase
	{
		double Length;
		int32 Heads;
		int32 Dashes;
	};
	// Dashes start at 6 and repeat every 15 up to the shaft's end, which is 15 short of a head.
	const FCase Cases[] = {
		{0.5, 0, 0},
		{6.0, 0, 0},
		{10.0, 0, 1},
		{14.9, 0, 1},
		{15.0, 1, 0},
		{22.0, 1, 1},
		{40.0, 1, 2},
		{100.0, 1, 6},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Length);
		const FVector2D P1 = P0 + FVector2D(Case.Length, 0.0);
		const TArray<TArray<FVector2D>> Lines = UGUISunAngleWidget::BuildOverlayLines(P0, P1);
		// Below a length of 1 even the circle is left out, so there is no first line to look at.
		if (Case.Length < 1.0)
		{
			EXPECT_TRUE(Lines.IsEmpty());
			continue;
		}
		// The order of the lines is part of the contract: the circle, then the head if there is
		// one, then the dashes from the start outwards. The indexing below relies on it.
		ASSERT_EQ(Lines.Num(), 1 + Case.Heads + Case.Dashes);
		ASSERT_EQ(Lines[0].Num(), 17);
		for (const FVector2D& Point : Lines[0])
		{
			EXPECT_NEAR(FVector2D::Distance(Point, P0), 6.0, 1e-6);
		}
		EXPECT_TRUE(Lines[0][0].Equals(Lines[0][16], 1e-6)) << "the circle is closed";
		int32 First = 1;
		if (Case.Heads)
		{
			const TArray<FVector2D>& Head = Lines[1];
			ASSERT_EQ(Head.Num(), 4);
			EXPECT_TRUE(Head[0].Equals(P1) && Head[3].Equals(P1));
			EXPECT_TRUE(Head[1].Equals(P1 + FVector2D(-15.0, 5.0), 1e-6));
			EXPECT_TRUE(Head[2].Equals(P1 + FVector2D(-15.0, -5.0), 1e-6));
			First = 2;
		}
		// Each dash is 10 long with a gap of 5, and the last is cut at the shaft's end. For a
		// length of 40 the shaft ends at 25, giving dashes from 6 to 16 and from 21 to 25; for 22
		// it ends at 7, leaving one dash from 6 to 7.
		const double ShaftEnd = Case.Heads ? Case.Length - 15.0 : Case.Length;
		for (int32 Index = First; Index < Lines.Num(); ++Index)
		{
			const double S = 6.0 + 15.0 * (Index - First);
			ASSERT_EQ(Lines[Index].Num(), 2);
			EXPECT_NEAR(Lines[Index][0].X - P0.X, S, 1e-6);
			EXPECT_NEAR(Lines[Index][1].X - P0.X, FMath::Min(S + 10.0, ShaftEnd), 1e-6);
		}
	}
}

namespace
{
class FSunAndCompassTest : public FAmbianceTest
{
};
} // namespace

TEST_F(FSunAndCompassTest, TheCompassFollowsTheCameraFromItsConstruction)
{
	UGUICompass* Compass = AddLayout<UGUICompass>(TEXT("WBP_GUICompass"));
	ASSERT_NE(Compass, nullptr);
	ASSERT_NE(Compass->CompassImage, nullptr);
	EXPECT_NEAR(Compass->CompassImage->GetRenderTransformAngle(), 90.0f, 1e-4f) << "north 0 against the start yaw -90";

	// A new north takes effect at once, without waiting for a broadcast: 170 less the start yaw of
	// -90 is 260, which wraps to -100.
	Compass->SetNorthYaw(170.0f);
	EXPECT_NEAR(Compass->CompassImage->GetRenderTransformAngle(), -100.0f, 1e-4f);
	Controller()->OnCameraRotationChanged.Broadcast(FRotator(0.0, -20.0, 0.0));
	EXPECT_NEAR(Compass->CompassImage->GetRenderTransformAngle(), -170.0f, 1e-4f);

	// Shown again, it starts over from the start yaw and follows the next broadcast.
	Compass->RemoveFromParent();
	Compass->AddToViewport(10);
	TickFrame();
	EXPECT_NEAR(Compass->CompassImage->GetRenderTransformAngle(), -100.0f, 1e-4f);
	Controller()->OnCameraRotationChanged.Broadcast(FRotator(0.0, 30.0, 0.0));
	EXPECT_NEAR(Compass->CompassImage->GetRenderTransformAngle(), 140.0f, 1e-4f);
}

TEST_F(FSunAndCompassTest, TheDragOverlayPaintsItsCircleDashesAndHead)
{
	UGUISunAngleWidget* Overlay = AddLayout<UGUISunAngleWidget>(TEXT("WBP_GUISunAngleWidget"));
	ASSERT_NE(Overlay, nullptr);
	struct FCase
	{
		const TCHAR* Name;
		FVector2D End;
	};
	// From the start at (24, 64), the long drag covers about 91 pixels and has a head. The short
	// one covers about 12.8, under the 15 a head needs, so it shows the circle and a single dash.
	const FCase Cases[] = {
		{TEXT("SunDragLong"), FVector2D(104.0, 20.0)},
		{TEXT("SunDragShort"), FVector2D(32.0, 74.0)},
	};
	const FIntPoint Size(128, 96);
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Name));
		// The same widget is used for both cases, so the second picture also shows that nothing of
		// the first drag is kept.
		Overlay->SetDragPoints(FVector2D(24.0, 64.0), Case.End);
		FSlateWindowElementList Elements;
		const TSharedRef<SWidget> Widget = Overlay->TakeWidget();
		const FGeometry Geometry = FGeometry::MakeRoot(FVector2D(Size.X, Size.Y), FSlateLayoutTransform());
		const int32 Layer = Widget->Paint(FPaintArgs(nullptr, 0.0, 0.0f), Geometry, FSlateRect(0, 0, Size.X, Size.Y), Elements, 0, FWidgetStyle(), true);
		EXPECT_GE(Layer, 0);
		TArray<FColor> Pixels;
		FSlateCairoRenderer Renderer;
		ASSERT_TRUE(Renderer.DrawWindow(Elements, Size, Pixels, FLinearColor(0.1f, 0.1f, 0.1f, 1.0f), FVector2D::ZeroVector));
		ExpectMatchesReference(Case.Name, Pixels, Size);
	}
}
