/*
 * Checks image resizing: how pixels are averaged in each colour mode, which sizes are refused, and
 * that an unchanged size copies the image. Both tests build their source with Stripes, whose even
 * mix of black and white, opaque and transparent makes the expected averages easy to work out.
 */
#include "CoreMinimal.h"
#include "ImageUtils.h"

#include <gtest/gtest.h>

namespace
{
/** Columns alternate black and white, both opaque, except that every other row is fully transparent. */
TArray<FColor> Stripes(int32 Width, int32 Height)
{
	// Pixels are stored row by row, so the one at X, Y has the index Y * Width + X.
	TArray<FColor> Pixels;
	for (int32 Y = 0; Y < Height; ++Y)
	{
		for (int32 X = 0; X < Width; ++X)
		{
			const uint8 Level = (X % 2) ? 255 : 0;
			Pixels.Add(FColor(Level, Level, Level, (Y % 2) ? 0 : 255));
		}
	}
	return Pixels;
}
} // namespace

// Going from 8 x 8 to 2 x 2, each result pixel covers a 4 x 4 block with 8 black and 8 white
// pixels, 8 of them opaque and 8 transparent.
TEST(ImageUtils, ShrinkingAveragesBytesInLinearSpaceAndLightOtherwise)
{
	const TArray<FColor> Source = Stripes(8, 8);
	struct FCase
	{
		const char* What;
		bool bLinearSpace;
		bool bForceOpaque;
		uint8 Level;
		uint8 Alpha;
	};
	// Half black and half white: the bytes' mean is 127.5; half the light of white is sRGB 188.
	const FCase Cases[] = {
		{"linear, alpha averaged", true, false, 128, 128},
		{"linear, opaque", true, true, 128, 255},
		{"gamma-encoded, opaque", false, true, 188, 255},
	};
	for (const FCase& Case : Cases)
	{
		TArray<FColor> Out;
		FImageUtils::ImageResize(8, 8, Source, 2, 2, Out, Case.bLinearSpace, Case.bForceOpaque);
		ASSERT_EQ(Out.Num(), 4) << Case.What;
		for (const FColor& Pixel : Out)
		{
			// A tolerance of 1 lets the mean of 127.5 round either way.
			EXPECT_NEAR(Pixel.R, Case.Level, 1) << Case.What;
			EXPECT_EQ(Pixel.R, Pixel.G) << Case.What;
			EXPECT_EQ(Pixel.G, Pixel.B) << Case.What;
			EXPECT_NEAR(Pixel.A, Case.Alpha, 1) << Case.What;
		}
	}
}

TEST(ImageUtils, UnusableSizesGiveNothing)
{
	const TArray<FColor> Source = Stripes(4, 4);
	struct FCase
	{
		const char* What;
		int32 SrcWidth, SrcHeight, DstWidth, DstHeight;
	};
	// The last case asks for 2^32 pixels, more than an int32 count can hold.
	const FCase Cases[] = {
		{"source size that does not match the pixels", 4, 5, 2, 2},
		{"empty source", 0, 4, 2, 2},
		{"zero width", 4, 4, 0, 2},
		{"negative height", 4, 4, 2, -1},
		{"too large", 4, 4, 1 << 16, 1 << 16},
	};
	for (const FCase& Case : Cases)
	{
		for (bool bLinear : {true, false})
		{
			// Starts with one pixel, so an empty result proves that the call cleared the array
			// rather than left it alone.
			TArray<FColor> Out = {FColor::Red};
			FImageUtils::ImageResize(Case.SrcWidth, Case.SrcHeight, Source, Case.DstWidth, Case.DstHeight, Out, bLinear, true);
			EXPECT_TRUE(Out.IsEmpty()) << Case.What << (bLinear ? ", linear" : ", gamma");
		}
	}
	TArray<FColor> Same;
	// Opacity is not forced, since that would change the transparent rows of the source.
	FImageUtils::ImageResize(4, 4, Source, 4, 4, Same, true, false);
	EXPECT_EQ(Same, Source) << "the same size keeps every pixel";
}
