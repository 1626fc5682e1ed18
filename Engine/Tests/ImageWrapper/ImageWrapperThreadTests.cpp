/*
 * Decodes five fixtures one after another for reference pixels, then lets eight threads decode the
 * same files 50 times each and counts the results that differ. Inputs and references are complete
 * before the first thread starts and are only read afterwards; the threads share just one written
 * variable, the atomic counter.
 */
#include "ImageWrapperTestHelpers.h"

#include <atomic>
#include <thread>
#include <vector>

TEST(ImageWrapperThreads, SeparateWrappersDecodeInParallel)
{
	// Texture loading runs on worker threads: separate wrappers share no state, so parallel decodes agree with serial ones.
	const char* Files[] = {"rgba_3x2.png", "bgr24_3x2.bmp", "rle_8x2.hdr", "rgba_2x2_half.exr", "rgba_3x2.tga"};
	const EImageFormat Formats[] = {EImageFormat::PNG, EImageFormat::BMP, EImageFormat::HDR, EImageFormat::EXR, EImageFormat::TGA};
	std::vector<std::vector<uint8>> Inputs;
	std::vector<std::vector<uint8>> Expected;
	for (int32 Index = 0; Index < 5; ++Index)
	{
		Inputs.push_back(ImageWrapperTests::LoadFixture(Files[Index]));
		Expected.push_back(ImageWrapperTests::Decode(Formats[Index], Inputs.back(), ERGBFormat::RGBAF, 32));
		ASSERT_FALSE(Expected.back().empty()) << Files[Index];
	}
	std::atomic<int32> Mismatches{0};
	std::vector<std::thread> Threads;
	for (int32 ThreadIndex = 0; ThreadIndex < 8; ++ThreadIndex)
	{
		Threads.emplace_back([&, ThreadIndex]()
							 {
			for (int32 Round = 0; Round < 50; ++Round)
			{
				// The thread index staggers the files: in round 0, thread 3 takes file 3 and
				// thread 7 takes file 2.
				const int32 Index = (ThreadIndex + Round) % 5;
				if (ImageWrapperTests::Decode(Formats[Index], Inputs[Index], ERGBFormat::RGBAF, 32) != Expected[Index])
				{
					++Mismatches;
				}
			} });
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	EXPECT_EQ(Mismatches.load(), 0);
}
