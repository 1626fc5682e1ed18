/*
 * Checks the loading screen's easing, percentage text, organisation pictures and painted pixels.
 * SetProgress sets a target and Frame moves the displayed value towards it, while the bar and the
 * text follow the displayed value. The organisation test passes name and pictures in through the
 * auth subsystem, and the last test renders a frame and samples it at places taken from the
 * widgets' geometry. Each frame's length is passed in, so the expected values can be worked out
 * exactly.
 */
#include "CoreMinimal.h"
#include "Blueprint/ViewportLayers.h"
#include "Components/Image.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Core/HVProjectSettings.h"
#include "Engine/GameViewportClient.h"
#include "Engine/Texture2D.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Panels/GUILoadingScreen.h"
#include "ViewportFrameRenderer.h"
#include "Web/HVAuthSubsystem.h"

#include <gtest/gtest.h>

namespace
{
// Shared by the viewport, the renderer and the pixel lookup, which have to agree for a pixel index
// to be right.
const FIntPoint ViewportSize(640, 360);

FString TextOf(const UTextBlock* Block)
{
	return Block ? Block->GetText().ToString() : FString(TEXT("<none>"));
}

// Empty both for a null image and for a brush without a resource, so an empty path means that no
// picture is set.
FString ResourcePath(const UImage* Image)
{
	const UObject* Resource = Image ? Image->GetBrush().GetResourceObject() : nullptr;
	return Resource ? Resource->GetPathName() : FString();
}
} // namespace

/**
 * The project's loading screen (its configured class and layout) over the editing map, in a 640 x 360 viewport with
 * a Slate application; time moves only by engine frames of the simulated clock.
 */
class HalvorinLoadingScreen : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FSlateApplication::Create();
		Harness = MakeUnique<FEngineTestHarness>();
		ASSERT_TRUE(Harness->IsReady());
		ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
		Harness->GetEngine()->GameViewport->SetViewportSize(ViewportSize);
		// A fixed scale of 1 makes one layout unit one pixel, whatever the viewport's size. The
		// bar's minimum width and the sample positions in the last test count on it.
		Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint)
															{ return 1.0f; });
		Auth = Harness->GetGameInstanceSubsystem<UHVAuthSubsystem>();
		ASSERT_NE(Auth, nullptr);
		UClass* Class = GetDefault<UHVProjectSettings>()->LoadingScreenClass.Get();
		ASSERT_NE(Class, nullptr) << "the project names a loading screen";
		ASSERT_TRUE(Class->IsChildOf(UGUILoadingScreen::StaticClass()));
		Screen = CreateWidget<UGUILoadingScreen>(Harness->GetPlayerController(), Class);
		ASSERT_NE(Screen, nullptr);
		Screen->AddToViewport(50);
		// Lays the screen out for the first time; with a length of 0 it cannot move the progress.
		Frame(0.0f);
		ASSERT_NE(Screen->LoadingProgressBar, nullptr);
		ASSERT_NE(Screen->ProgressTextBlock, nullptr);
		ASSERT_NE(Screen->StatusTextBlock, nullptr);
		ASSERT_NE(Screen->OrganizationLogoImage, nullptr);
		ASSERT_NE(Screen->OrganizationNameTextBlock, nullptr);
		ASSERT_NE(Screen->BackgroundImage, nullptr);
	}

	void TearDown() override
	{
		// Reverse of SetUp: the borrowed pointers go first, then the engine that owns their
		// objects, and Slate last because the widgets use it until then.
		Screen = nullptr;
		Auth = nullptr;
		Harness.Reset();
		FSlateApplication::Shutdown();
	}

	/** One engine frame of Seconds, then one Slate frame, so the widgets tick and lay out. */
	void Frame(float Seconds)
	{
		Harness->Tick(Seconds);
		FSlateApplication::Get().Tick();
	}

	float Bar() const { return Screen->LoadingProgressBar->GetPercent(); }

	// Owns the engine; Auth and Screen below point into it and are valid only while it lives.
	TUniquePtr<FEngineTestHarness> Harness;
	UHVAuthSubsystem* Auth = nullptr;
	UGUILoadingScreen* Screen = nullptr;
};

TEST_F(HalvorinLoadingScreen, StartsEmptyWithTheLayoutsText)
{
	EXPECT_FLOAT_EQ(Screen->TargetProgress, 0.0f);
	EXPECT_FLOAT_EQ(Screen->DisplayedProgress, 0.0f);
	EXPECT_FLOAT_EQ(Bar(), 0.0f);
	EXPECT_EQ(TextOf(Screen->ProgressTextBlock), TEXT("0%"));
	EXPECT_EQ(Screen->OrganizationLogoImage->GetVisibility(), ESlateVisibility::Collapsed);
	Screen->SetStatusText(FText::FromString(TEXT("Loading walls")));
	EXPECT_EQ(TextOf(Screen->StatusTextBlock), TEXT("Loading walls"));
}

TEST_F(HalvorinLoadingScreen, SmallStepsBackWaitAndLargeOnesSnapDown)
{
	Screen->SetProgress(0.5f);
	EXPECT_FLOAT_EQ(Screen->DisplayedProgress, 0.0f) << "a higher value is reached by the frames";
	// Half a second closes 2 x 0.5 = 1 of the gap, so a single frame arrives at the target.
	Frame(0.5f);
	EXPECT_FLOAT_EQ(Bar(), 0.5f);
	EXPECT_EQ(TextOf(Screen->ProgressTextBlock), TEXT("50%"));

	// Only 0.05 below the shown 0.5: the target moves at once, but the bar stays where it is until
	// the target passes it again or drops much further.
	Screen->SetProgress(0.45f);
	EXPECT_FLOAT_EQ(Screen->TargetProgress, 0.45f);
	for (int32 Index = 0; Index < 5; ++Index)
	{
		Frame(0.1f);
	}
	EXPECT_FLOAT_EQ(Bar(), 0.5f) << "never backwards for a small step";
	EXPECT_EQ(TextOf(Screen->ProgressTextBlock), TEXT("50%"));

	// Now 0.2 below what is shown, which counts as a large step: bar and text jump inside
	// SetProgress. The limit lies somewhere between these two steps.
	Screen->SetProgress(0.3f);
	EXPECT_FLOAT_EQ(Screen->DisplayedProgress, 0.3f) << "at once, without a frame";
	EXPECT_FLOAT_EQ(Bar(), 0.3f);
	EXPECT_EQ(TextOf(Screen->ProgressTextBlock), TEXT("30%"));

	// Easing: each frame closes 2 x its length of the gap.
	Screen->SetProgress(0.8f);
	// The gap is 0.8 - 0.3 = 0.5, and 0.1 s closes 0.2 of it: 0.3 + 0.1 = 0.4.
	Frame(0.1f);
	EXPECT_NEAR(Bar(), 0.4f, 1e-6f);
	EXPECT_EQ(TextOf(Screen->ProgressTextBlock), TEXT("40%"));
	// The gap is now 0.4, and 0.25 s closes half of it: 0.4 + 0.2 = 0.6.
	Frame(0.25f);
	EXPECT_NEAR(Bar(), 0.6f, 1e-6f);
	// Far enough frames land on the target itself.
	for (int32 Index = 0; Index < 400; ++Index)
	{
		// Each of these frames closes 1/30 of what is left, so after 400 of them less than a
		// millionth of the gap of 0.2 remains.
		Frame(1.0f / 60.0f);
	}
	EXPECT_FLOAT_EQ(Bar(), 0.8f);
	EXPECT_FLOAT_EQ(Screen->DisplayedProgress, Screen->TargetProgress);
}

TEST_F(HalvorinLoadingScreen, ValuesOutsideTheRangeAreClampedAndAHalfSecondFrameArrives)
{
	Screen->SetProgress(7.0f);
	EXPECT_FLOAT_EQ(Screen->TargetProgress, 1.0f);
	Frame(0.5f);
	EXPECT_FLOAT_EQ(Bar(), 1.0f);
	EXPECT_EQ(TextOf(Screen->ProgressTextBlock), TEXT("100%"));
	// Clamped to 0, this is a large step down from 1, so the bar is empty without a frame.
	Screen->SetProgress(-3.0f);
	EXPECT_FLOAT_EQ(Screen->TargetProgress, 0.0f);
	EXPECT_FLOAT_EQ(Bar(), 0.0f);
	EXPECT_EQ(TextOf(Screen->ProgressTextBlock), TEXT("0%"));
	Screen->SetProgress(0.62f);
	// Two seconds would close 2 x 2 = 4 times the gap, which unclamped would give 4 x 0.62 = 2.48.
	Frame(2.0f);
	EXPECT_FLOAT_EQ(Bar(), 0.62f) << "a long frame does not overshoot";
}

TEST_F(HalvorinLoadingScreen, PercentagesRoundHalvesUp)
{
	Screen->SetProgress(0.995f);
	Frame(0.5f);
	EXPECT_EQ(TextOf(Screen->ProgressTextBlock), TEXT("100%"));
	// The drop from 0.995 is large and takes effect at once, so no frame is needed before reading
	// the text.
	Screen->SetProgress(0.004f);
	EXPECT_EQ(TextOf(Screen->ProgressTextBlock), TEXT("0%"));

	struct FCase
	{
		float Value;
		const TCHAR* Text;
	};
	// 0.125 is 12.5 per cent and tells the rounding rules apart: halves up give 13, while rounding
	// to even would give 12.
	for (const FCase& Case : {FCase{0.0f, TEXT("0%")}, FCase{0.004f, TEXT("0%")}, FCase{0.005f, TEXT("1%")}, FCase{0.125f, TEXT("13%")}, FCase{0.994f, TEXT("99%")},
							  FCase{0.995f, TEXT("100%")}, FCase{1.0f, TEXT("100%")}})
	{
		EXPECT_EQ(UGUILoadingScreen::FormatPercentage(Case.Value).ToString(), Case.Text) << Case.Value;
	}
}

TEST_F(HalvorinLoadingScreen, OrganisationDataAndBackground)
{
	ASSERT_EQ(Screen->BackgroundImages.Num(), 3) << "the layout brings its pictures";
	// Until a picture is given the layout's own backdrop shows through.
	EXPECT_TRUE(ResourcePath(Screen->BackgroundImage).IsEmpty());
	EXPECT_EQ(Screen->BackgroundImage->GetBrush().GetDrawType(), ESlateBrushDrawType::NoDrawType);

	// Without a banner a picture of the set is shown: the one the seeded generator picks.
	Auth->OrganizationName = TEXT("Studio North");
	Auth->OrganizationLogo = nullptr;
	Auth->UserBanner = nullptr;
	for (int32 Seed : {1, 7, 12345})
	{
		FMath::RandInit(Seed);
		// Draws the expected index, then seeds again so that the screen repeats the same draw.
		// This holds only while the screen's pick is its first use of the generator and covers the
		// same inclusive range.
		const int32 Expected = FMath::RandRange(0, Screen->BackgroundImages.Num() - 1);
		FMath::RandInit(Seed);
		Screen->SetOrganizationLogoAndName(Auth);
		EXPECT_EQ(ResourcePath(Screen->BackgroundImage), Screen->BackgroundImages[Expected]->GetPathName()) << Seed;
	}
	EXPECT_EQ(TextOf(Screen->OrganizationNameTextBlock), TEXT("Studio North"));
	EXPECT_EQ(Screen->OrganizationLogoImage->GetVisibility(), ESlateVisibility::Collapsed) << "no logo, nothing shown";

	// The logo and the banner when present; the image keeps its size.
	UTexture2D* Logo = UTexture2D::CreateTransient(8, 8);
	UTexture2D* Banner = UTexture2D::CreateTransient(32, 16);
	Auth->OrganizationLogo = Logo;
	Auth->UserBanner = Banner;
	// Remembered before the 8 x 8 logo is set, because a new picture must not resize the image in
	// the layout.
	const FVector2D LogoSize = Screen->OrganizationLogoImage->GetBrush().ImageSize;
	Screen->SetOrganizationLogoAndName(Auth);
	EXPECT_EQ(Screen->OrganizationLogoImage->GetBrush().GetResourceObject(), Logo);
	EXPECT_EQ(Screen->OrganizationLogoImage->GetBrush().ImageSize, LogoSize);
	// Shown, but it takes no mouse input.
	EXPECT_EQ(Screen->OrganizationLogoImage->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Screen->BackgroundImage->GetBrush().GetResourceObject(), Banner);

	// Without pictures the background stays as it is; without a subsystem nothing changes.
	Screen->BackgroundImages.Reset();
	Auth->UserBanner = nullptr;
	Screen->SetOrganizationLogoAndName(Auth);
	EXPECT_EQ(Screen->BackgroundImage->GetBrush().GetResourceObject(), Banner);
	Screen->SetOrganizationLogoAndName(nullptr);
	EXPECT_EQ(TextOf(Screen->OrganizationNameTextBlock), TEXT("Studio North"));
}

TEST_F(HalvorinLoadingScreen, ARenderedFrameOverTheEditingMapShowsTheBarAndThePercentage)
{
	// The bar is first filled to 90 per cent and then drops to 30, so a bar painted with an old
	// value would show blue at the 0.4 and 0.7 samples below.
	Screen->SetProgress(0.9f);
	Frame(0.5f);
	Screen->SetProgress(0.3f);
	// Lays out and paints the new value before the draw elements are fetched; its length of 0
	// leaves the progress alone.
	Frame(0.0f);
	ASSERT_EQ(TextOf(Screen->ProgressTextBlock), TEXT("30%"));

	FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
	ASSERT_NE(Layers, nullptr);
	ASSERT_TRUE(Layers->GetWindow().IsValid());
	const FSlateWindowElementList* Elements = FSlateApplication::Get().GetDrawElements(Layers->GetWindow().ToSharedRef());
	ASSERT_NE(Elements, nullptr);
	TArray<FColor> Pixels;
	ASSERT_TRUE(FViewportFrameRenderer::RenderFrame(Harness->GetEngine()->GameViewport, ViewportSize, Elements, Pixels));
	ASSERT_EQ(Pixels.Num(), ViewportSize.X * ViewportSize.Y);
	// Pixels are stored row by row: the point (100, 10) is index 10 x 640 + 100 = 6500. Points
	// outside the frame are clamped to its edge.
	auto PixelAt = [&Pixels](FVector2D Point)
	{
		const int32 X = FMath::Clamp(FMath::FloorToInt(Point.X), 0, ViewportSize.X - 1);
		const int32 Y = FMath::Clamp(FMath::FloorToInt(Point.Y), 0, ViewportSize.Y - 1);
		return Pixels[Y * ViewportSize.X + X];
	};

	// The filled 30 per cent of the bar is the layout's blue; the rest is not.
	const FGeometry& BarGeometry = Screen->LoadingProgressBar->GetCachedGeometry();
	const FVector2D BarOrigin = BarGeometry.GetAbsolutePosition();
	const FVector2D BarSize = BarGeometry.GetAbsoluteSize();
	// On a bar this wide, the sample at 0.25 lies at least 5 pixels from the fill's edge at 0.3.
	ASSERT_GT(BarSize.X, 100.0);
	// Compares the channels with each other rather than with one exact colour, so blending and
	// rounding do not matter; white and grey fail because their channels are equal.
	auto IsBlue = [](FColor Colour)
	{ return Colour.B > Colour.R + 60 && Colour.B > Colour.G + 30; };
	for (double Fraction : {0.05, 0.15, 0.25})
	{
		const FColor Colour = PixelAt(BarOrigin + FVector2D(BarSize.X * Fraction, BarSize.Y * 0.5));
		EXPECT_TRUE(IsBlue(Colour)) << Fraction << ": " << int32(Colour.R) << "," << int32(Colour.G) << "," << int32(Colour.B);
	}
	// The samples start at 0.4, leaving room around the edge at 0.3, where a pixel may be a
	// mixture.
	for (double Fraction : {0.4, 0.7, 0.95})
	{
		const FColor Colour = PixelAt(BarOrigin + FVector2D(BarSize.X * Fraction, BarSize.Y * 0.5));
		EXPECT_FALSE(IsBlue(Colour)) << Fraction << ": " << int32(Colour.R) << "," << int32(Colour.G) << "," << int32(Colour.B);
	}

	// The percentage: light text pixels inside its box, which the background around it does not have.
	const FGeometry& TextGeometry = Screen->ProgressTextBlock->GetCachedGeometry();
	const FVector2D TextOrigin = TextGeometry.GetAbsolutePosition();
	const FVector2D TextSize = TextGeometry.GetAbsoluteSize();
	ASSERT_GT(TextSize.X, 4.0);
	int32 Light = 0;
	for (int32 Y = 0; Y < FMath::CeilToInt(TextSize.Y); ++Y)
	{
		for (int32 X = 0; X < FMath::CeilToInt(TextSize.X); ++X)
		{
			const FColor Colour = PixelAt(TextOrigin + FVector2D(X, Y));
			// Counts near-white pixels only; the softened edges of the letters are left out, so
			// the bound below is kept low.
			Light += (Colour.R > 220 && Colour.G > 220 && Colour.B > 220) ? 1 : 0;
		}
	}
	EXPECT_GT(Light, 10) << "the text \"30%\" is painted";
	// Looks 20 pixels to the left of the text, at half its height, to show that the light pixels
	// come from the letters and not from a bright background.
	const FColor Beside = PixelAt(TextOrigin + FVector2D(-20, TextSize.Y * 0.5));
	EXPECT_FALSE(Beside.R > 220 && Beside.G > 220 && Beside.B > 220);
}
