/*
 * Checks the Cairo renderer by drawing a few elements on a small canvas and reading back single
 * pixels. Each test adds elements to the fixture's list, paints the whole list with Draw, and then
 * samples points with At. GoogleTest builds a new fixture for each test, so the list starts out
 * empty, and only a test that draws more than once has to reset it. Tests that need textures start
 * an engine harness before creating them.
 */
#include "CoreMinimal.h"
#include "Engine/Texture2D.h"
#include "EngineTestHarness.h"
#include "Fonts/SlateFontInfo.h"
#include "Layout/Clipping.h"
#include "Rendering/DrawElements.h"
#include "SlateCairoRenderer.h"
#include "Styling/SlateBrush.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32 Width = 64;
constexpr int32 Height = 48;

// Extra is applied first, in the element's own space, and the move to X, Y comes after it. A
// rotation passed here therefore turns the element about its top-left corner and not about the
// window's origin.
FPaintGeometry Rect(double X, double Y, double W, double H, const FSlateRenderTransform& Extra = FSlateRenderTransform())
{
	return FPaintGeometry(Extra.Concatenate(FSlateRenderTransform(FVector2D(X, Y))), FVector2D(W, H), 1.0f);
}

class SlateCairoRendererTest : public ::testing::Test
{
protected:
	// Pixels are stored row by row, so At(15, 15) reads index 15 * 64 + 15 = 975. Valid only after
	// Draw has filled the array.
	FColor At(int32 X, int32 Y) const { return Pixels[Y * Width + X]; }

	// The background is transparent by default, so an alpha of 0 in a test means that nothing was
	// painted there.
	void Draw(const FLinearColor& Background = FLinearColor::Transparent)
	{
		ASSERT_TRUE(Renderer.DrawWindow(Elements, FIntPoint(Width, Height), Pixels, Background));
		ASSERT_EQ(Pixels.Num(), Width * Height);
	}

	FSlateCairoRenderer Renderer;
	FSlateWindowElementList Elements;
	TArray<FColor> Pixels;
	// A default brush used as a plain fill; its colour comes from the tint passed with each
	// element.
	FSlateBrush Solid;
};
} // namespace

TEST_F(SlateCairoRendererTest, BoxesFillTheirRectangleInLayerOrderWithinTheirClip)
{
	// Drawn first but on the higher layer, so the red box ends on top of the green one.
	FSlateDrawElement::MakeBox(Elements, 2, Rect(10, 10, 20, 10), &Solid, ESlateDrawEffect::None, FLinearColor::Red);
	FSlateDrawElement::MakeBox(Elements, 1, Rect(0, 0, 40, 30), &Solid, ESlateDrawEffect::None, FLinearColor::Green);
	// The clip applies to elements added while it is on the stack. It ends at x = 32 while the
	// blue box spans 20 to 60, so (25, 37) stays blue and (40, 37), though inside the box, must
	// stay empty.
	Elements.PushClip(FSlateClippingZone(FSlateRect(0, 0, 32, 48)));
	FSlateDrawElement::MakeBox(Elements, 3, Rect(20, 35, 40, 5), &Solid, ESlateDrawEffect::None, FLinearColor::Blue);
	Elements.PopClip();
	Draw();
	EXPECT_EQ(At(15, 15), FColor(255, 0, 0, 255));
	EXPECT_EQ(At(35, 25), FColor(0, 255, 0, 255));
	EXPECT_EQ(At(45, 35).A, 0) << "outside every box";
	EXPECT_EQ(At(25, 37), FColor(0, 0, 255, 255));
	EXPECT_EQ(At(40, 37).A, 0) << "clipped away";
}

TEST_F(SlateCairoRendererTest, RenderTransformsTurnWhatIsDrawn)
{
	// A 40 x 4 bar turned a quarter turn about its own top-left corner at (30, 4) hangs downwards.
	FSlateDrawElement::MakeBox(Elements, 0, Rect(30, 4, 40, 4, FSlateRenderTransform::MakeRotation(90)), &Solid, ESlateDrawEffect::None, FLinearColor::White);
	Draw();
	// With y pointing down, a positive quarter turn takes +X to +Y and +Y to -X. The bar then
	// covers x 26 to 30 and y 4 to 44, which contains (28, 30).
	EXPECT_EQ(At(28, 30).A, 255) << "below the corner";
	EXPECT_EQ(At(50, 6).A, 0) << "where the unturned bar would be";
}

TEST_F(SlateCairoRendererTest, RoundedBoxesLeaveTheirCornersAndStrokeTheirOutline)
{
	FSlateBrush Rounded;
	Rounded.DrawAs = ESlateBrushDrawType::RoundedBox;
	Rounded.OutlineSettings = FSlateBrushOutlineSettings(FVector4(12, 12, 12, 12), FLinearColor::Blue, 2.0f);
	// Makes the four 12s act as the corner radii themselves.
	Rounded.OutlineSettings.RoundingType = ESlateBrushRoundingType::FixedRadius;
	FSlateDrawElement::MakeBox(Elements, 0, Rect(4, 4, 56, 40), &Rounded, ESlateDrawEffect::None, FLinearColor::Red);
	Draw();
	// The corner's arc is centred at (16, 16), and this pixel's middle is about 14.8 away from it,
	// outside the radius of 12.
	EXPECT_EQ(At(5, 5).A, 0) << "corner cut";
	EXPECT_EQ(At(32, 24), FColor(255, 0, 0, 255));
	const FColor Edge = At(32, 4);
	// The limits leave room for a little red blended in by smoothing, while a missing outline
	// would give pure red.
	EXPECT_GT(Edge.B, 200) << "outline on the top edge";
	EXPECT_LT(Edge.R, 60);
}

TEST_F(SlateCairoRendererTest, TextStaysInsideItsMeasuredBox)
{
	const FSlateFontInfo Font(FString(), 12.0f);
	// Measured by the same renderer that draws the text, so the box and the glyphs come from the
	// same font handling.
	const FVector2D Size = Renderer.GetFontMeasureService()->Measure(TEXT("Wall"), Font);
	FSlateDrawElement::MakeText(Elements, 0, Rect(4, 4, Size.X, Size.Y), FString(TEXT("Wall")), Font, ESlateDrawEffect::None, FLinearColor::White);
	Draw();
	int32 Inside = 0;
	int32 Outside = 0;
	for (int32 Y = 0; Y < Height; ++Y)
	{
		for (int32 X = 0; X < Width; ++X)
		{
			if (At(X, Y).A > 0)
			{
				// One pixel of slack around the measured box, which starts at 4, lets smoothed
				// glyph edges spill over slightly without counting as outside.
				const bool bIn = X >= 3 && X <= 5 + Size.X && Y >= 3 && Y <= 5 + Size.Y;
				(bIn ? Inside : Outside)++;
			}
		}
	}
	// Without this check, drawing no text at all would satisfy the test for stray pixels.
	EXPECT_GT(Inside, 20) << "glyphs were drawn";
	EXPECT_EQ(Outside, 0);
}

TEST_F(SlateCairoRendererTest, TextureBrushesShowTheirTexelsTimesTheTint)
{
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(ENGINE_EMPTY_PROJECT_DIR);
	FEngineTestHarness Harness(Options);
	const uint8 Texels[] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255}; // red, green / blue, white (BGRA)
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 2, PF_B8G8R8A8, NAME_None, TConstArrayView<uint8>(Texels, 16));
	ASSERT_NE(Texture, nullptr);
	FSlateBrush Image;
	Image.SetResourceObject(Texture);
	// Two texels stretched over 32 pixels give cells of 16. The samples at 4 and 28 lie well away
	// from the border at 16, where filtering could mix neighbouring colours.
	FSlateDrawElement::MakeBox(Elements, 0, Rect(0, 0, 32, 32), &Image, ESlateDrawEffect::None, FLinearColor::White);
	FSlateDrawElement::MakeBox(Elements, 0, Rect(32, 0, 32, 32), &Image, ESlateDrawEffect::None, FLinearColor(1, 0, 0, 1));
	Draw();
	EXPECT_EQ(At(4, 4), FColor(255, 0, 0, 255));
	EXPECT_EQ(At(4, 28), FColor(0, 0, 255, 255));
	EXPECT_EQ(At(28, 28), FColor(255, 255, 255, 255));
	EXPECT_EQ(At(60, 28), FColor(255, 0, 0, 255)) << "white times red";
	// The tint multiplies channel by channel: blue has no red to keep, so it turns black, and
	// alpha stays at 255. Pixel 36 is 4 pixels into the second copy, which starts at 32.
	EXPECT_EQ(At(36, 28), FColor(0, 0, 0, 255)) << "blue times red";
}

TEST_F(SlateCairoRendererTest, TextureBrushesDrawBothByteOrdersOfEightBitColour)
{
	// Decoded thumbnails and downloaded images arrive as RGBA; the renderer's own captures as BGRA.
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(ENGINE_EMPTY_PROJECT_DIR);
	FEngineTestHarness Harness(Options);
	struct FFormatCase
	{
		EPixelFormat Format;
		uint8 Texels[16];
	};
	// Both cases hold the same red, green, blue and half-transparent white, with the red and blue
	// bytes swapped to suit the format. A renderer that ignored the format would show red as blue
	// in one of them.
	const FFormatCase Cases[] = {
		{PF_B8G8R8A8, {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 128}},
		{PF_R8G8B8A8, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}},
	};
	for (const FFormatCase& Case : Cases)
	{
		// Without the reset, the first case's box would still be painted beneath the second, and
		// half-transparent white over it would end up with an alpha above 128.
		Elements.ResetElementList();
		UTexture2D* Texture = UTexture2D::CreateTransient(2, 2, Case.Format, NAME_None, TConstArrayView<uint8>(Case.Texels, 16));
		ASSERT_NE(Texture, nullptr) << int32(Case.Format);
		FSlateBrush Image;
		Image.SetResourceObject(Texture);
		FSlateDrawElement::MakeBox(Elements, 0, Rect(0, 0, 32, 32), &Image, ESlateDrawEffect::None, FLinearColor::White);
		Draw();
		EXPECT_EQ(At(4, 4), FColor(255, 0, 0, 255)) << "red, format " << int32(Case.Format);
		EXPECT_EQ(At(28, 4), FColor(0, 255, 0, 255)) << "green, format " << int32(Case.Format);
		EXPECT_EQ(At(4, 28), FColor(0, 0, 255, 255)) << "blue, format " << int32(Case.Format);
		EXPECT_EQ(At(28, 28).A, 128) << "half-transparent white, format " << int32(Case.Format);
	}
}

TEST_F(SlateCairoRendererTest, LinesGradientsAndVerticesDraw)
{
	// Three pixels thick around y = 2, the line covers y 0.5 to 3.5: row 2 is filled completely
	// and row 8 is untouched.
	FSlateDrawElement::MakeLines(Elements, 0, Rect(0, 0, Width, Height), TArray<FVector2D>{FVector2D(2, 2), FVector2D(60, 2)}, ESlateDrawEffect::None, FLinearColor::White, true, 3.0f);
	// Vertical names the direction of the colour bands, so the stops advance along X, from 0 to
	// the full width of 40. The samples at x = 2 and x = 38 lie about 6 and 96 percent of the way
	// along, hence limits instead of exact black and white.
	FSlateDrawElement::MakeGradient(Elements, 0, Rect(0, 10, 40, 10), {FSlateGradientStop(FVector2D(0, 0), FLinearColor::Black), FSlateGradientStop(FVector2D(40, 0), FLinearColor::White)}, Orient_Vertical);
	TArray<FSlateVertex> Vertices;
	for (const FVector2f& Corner : {FVector2f(44, 30), FVector2f(62, 30), FVector2f(53, 46)})
	{
		// Custom vertices take no paint geometry, so these corners are window positions already,
		// and the colour is carried by each vertex.
		Vertices.Add(FSlateVertex::Make(Corner, FVector2f(0, 0), FColor(0, 255, 0, 255)));
	}
	FSlateDrawElement::MakeCustomVerts(Elements, 0, FSlateResourceHandle(), Vertices, TArray<SlateIndex>{0, 1, 2});
	Draw();
	EXPECT_EQ(At(30, 2).A, 255) << "on the line";
	EXPECT_EQ(At(30, 8).A, 0) << "off the line";
	EXPECT_LT(At(2, 15).R, 40) << "gradient starts black";
	EXPECT_GT(At(38, 15).R, 215) << "and ends white";
	// At y = 34 the triangle is a quarter of the way to its tip and still spans about x 46 to 60.
	// By y = 45 it has narrowed to roughly a pixel around 53, so (45, 45) is outside it.
	EXPECT_EQ(At(53, 34), FColor(0, 255, 0, 255)) << "inside the triangle";
	EXPECT_EQ(At(45, 45).A, 0) << "beside it";
}
