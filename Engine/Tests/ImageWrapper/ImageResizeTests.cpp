#include "ImageWrapperTestHelpers.h"
#include "ImageResize.h"

using namespace ImageWrapperTests;

TEST(ImageResize, SameSizeIsAnExactCopy)
{
	std::vector<uint8> Pixels(5 * 3 * 4);
	for (size_t Index = 0; Index < Pixels.size(); ++Index)
	{
		Pixels[Index] = uint8(Index * 13);
	}
	TArray<uint8> Out;
	ASSERT_TRUE(FImageResize::ResizeBGRA8(Pixels.data(), 5, 3, 5, 3, Out));
	EXPECT_EQ(ToVector(Out), Pixels);
}

TEST(ImageResize, ShrinkingAveragesEveryCoveredPixel)
{
	// 4 x 2 to 2 x 1: each output pixel is the mean of a 2 x 2 block.
	const std::vector<uint8> Pixels = {
		0,
		0,
		0,
		255,
		100,
		0,
		0,
		255,
		10,
		20,
		30,
		40,
		10,
		20,
		30,
		40,
		0,
		0,
		0,
		255,
		100,
		0,
		0,
		255,
		30,
		40,
		50,
		60,
		30,
		40,
		50,
		60,
	};
	TArray<uint8> Out;
	ASSERT_TRUE(FImageResize::ResizeBGRA8(Pixels.data(), 4, 2, 2, 1, Out));
	EXPECT_EQ(ToVector(Out), (std::vector<uint8>{50, 0, 0, 255, 20, 30, 40, 50}));

	// A one-pixel line in a 9 x 9 image survives shrinking to 3 x 3 as a third of its intensity, instead of vanishing.
	std::vector<uint8> Line(9 * 9 * 4, 0);
	for (int32 Y = 0; Y < 9; ++Y)
	{
		Line[(Y * 9 + 4) * 4 + 1] = 255;
	}
	ASSERT_TRUE(FImageResize::ResizeBGRA8(Line.data(), 9, 9, 3, 3, Out));
	EXPECT_EQ(Out[(1 * 3 + 1) * 4 + 1], 85);
	EXPECT_EQ(Out[(1 * 3 + 0) * 4 + 1], 0);

	// Fractional coverage: 3 pixels into 2 weights the middle one half to each side.
	const std::vector<uint8> Three = {0, 0, 0, 0, 90, 90, 90, 90, 180, 180, 180, 180};
	ASSERT_TRUE(FImageResize::ResizeBGRA8(Three.data(), 3, 1, 2, 1, Out));
	EXPECT_EQ(ToVector(Out), (std::vector<uint8>{30, 30, 30, 30, 150, 150, 150, 150}));
}

TEST(ImageResize, EnlargingInterpolatesBetweenPixelCentres)
{
	const std::vector<uint8> Pixels = {0, 0, 0, 0, 200, 100, 40, 255};
	TArray<uint8> Out;
	ASSERT_TRUE(FImageResize::ResizeBGRA8(Pixels.data(), 2, 1, 4, 1, Out));
	// Centres at 0.25, 0.75 ... of the source: the ends clamp, the middle two are a quarter and three quarters.
	EXPECT_EQ(ToVector(Out), (std::vector<uint8>{0, 0, 0, 0, 50, 25, 10, 64, 150, 75, 30, 191, 200, 100, 40, 255}));
}

TEST(ImageResize, BothPassOrdersGiveTheSameResult)
{
	// Shrinking one axis while enlarging the other runs the passes in the other order; a transposed input must give the transposed output.
	const int32 Width = 9;
	const int32 Height = 4;
	std::vector<uint8> Pixels(size_t(Width) * Height * 4);
	std::vector<uint8> Transposed(Pixels.size());
	for (int32 Y = 0; Y < Height; ++Y)
	{
		for (int32 X = 0; X < Width; ++X)
		{
			for (int32 C = 0; C < 4; ++C)
			{
				const uint8 Value = uint8((X * 29 + Y * 71 + C * 13) % 256);
				Pixels[(size_t(Y) * Width + X) * 4 + C] = Value;
				Transposed[(size_t(X) * Height + Y) * 4 + C] = Value;
			}
		}
	}
	TArray<uint8> Wide;
	TArray<uint8> Tall;
	ASSERT_TRUE(FImageResize::ResizeBGRA8(Pixels.data(), Width, Height, 3, 10, Wide));
	ASSERT_TRUE(FImageResize::ResizeBGRA8(Transposed.data(), Height, Width, 10, 3, Tall));
	for (int32 Y = 0; Y < 10; ++Y)
	{
		for (int32 X = 0; X < 3; ++X)
		{
			for (int32 C = 0; C < 4; ++C)
			{
				EXPECT_NEAR(Wide[(Y * 3 + X) * 4 + C], Tall[(X * 10 + Y) * 4 + C], 1) << X << ", " << Y;
			}
		}
	}
}

TEST(ImageResize, FlatImagesStayFlatAtAnySize)
{
	const std::vector<uint8> Flat(7 * 5 * 4, 123);
	for (const auto& [Width, Height] : {std::pair{1, 1}, std::pair{3, 11}, std::pair{13, 2}, std::pair{64, 64}})
	{
		TArray<uint8> Out;
		ASSERT_TRUE(FImageResize::ResizeBGRA8(Flat.data(), 7, 5, Width, Height, Out));
		EXPECT_EQ(ToVector(Out), std::vector<uint8>(size_t(Width) * Height * 4, 123)) << Width << " x " << Height;
	}
}

TEST(ImageResize, RefusesBadSizes)
{
	const std::vector<uint8> Pixels(16, 1);
	TArray<uint8> Out;
	Out.Add(5);
	EXPECT_FALSE(FImageResize::ResizeBGRA8(Pixels.data(), 2, 2, 0, 2, Out));
	EXPECT_EQ(Out.Num(), 0);
	EXPECT_FALSE(FImageResize::ResizeBGRA8(Pixels.data(), -2, 2, 2, 2, Out));
	EXPECT_FALSE(FImageResize::ResizeBGRA8(nullptr, 2, 2, 2, 2, Out));
	EXPECT_FALSE(FImageResize::ResizeBGRA8(Pixels.data(), 2, 2, 20000, 2, Out));
}

TEST(ImageResize, FitWithinKeepsAspectRatio)
{
	struct FFitCase
	{
		int32 SrcWidth, SrcHeight, MaxWidth, MaxHeight, Width, Height;
	};
	const FFitCase Cases[] = {
		{1920, 1080, 256, 256, 256, 144},
		{1080, 1920, 256, 256, 144, 256},
		{100, 50, 256, 256, 100, 50},
		{10000, 1, 100, 100, 100, 1},
		{0, 0, 64, 64, 1, 1},
	};
	for (const FFitCase& Case : Cases)
	{
		int32 Width = 0;
		int32 Height = 0;
		FImageResize::FitWithin(Case.SrcWidth, Case.SrcHeight, Case.MaxWidth, Case.MaxHeight, Width, Height);
		EXPECT_EQ(Width, Case.Width) << Case.SrcWidth << " x " << Case.SrcHeight;
		EXPECT_EQ(Height, Case.Height) << Case.SrcWidth << " x " << Case.SrcHeight;
	}
}

TEST(ImageResize, ColourArraysResizeAsWholePixels)
{
	// Any four-byte colour type works; FColor is one.
	struct FTestColor
	{
		uint8 B, G, R, A;
	};
	TArray<FTestColor> Src;
	Src.Add({0, 0, 0, 0});
	Src.Add({100, 50, 20, 200});
	TArray<FTestColor> Dst;
	ASSERT_TRUE(FImageResize::ResizeColors(2, 1, Src, 1, 1, Dst));
	ASSERT_EQ(Dst.Num(), 1);
	EXPECT_EQ(Dst[0].B, 50);
	EXPECT_EQ(Dst[0].G, 25);
	EXPECT_EQ(Dst[0].R, 10);
	EXPECT_EQ(Dst[0].A, 100);
	// The array must hold exactly the stated source size.
	EXPECT_FALSE(FImageResize::ResizeColors(3, 1, Src, 1, 1, Dst));
	EXPECT_EQ(Dst.Num(), 0);
}
