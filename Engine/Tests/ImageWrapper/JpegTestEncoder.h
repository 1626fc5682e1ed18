#pragma once

#include "CoreMinimal.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace ImageWrapperTests
{
// Encodes rows of Width * Components bytes with libjpeg itself, so the decoder is checked against the reference encoder
// rather than our own. Configure runs after the defaults are set, for quality, sampling and scan choices.
inline std::vector<uint8> EncodeWithLibJpeg(const std::vector<uint8>& Pixels, int32 Width, int32 Height, int32 Components, J_COLOR_SPACE ColorSpace,
											const std::function<void(jpeg_compress_struct&)>& Configure = {})
{
	jpeg_compress_struct Info;
	jpeg_error_mgr Errors;
	Info.err = jpeg_std_error(&Errors);
	jpeg_create_compress(&Info);
	unsigned char* Buffer = nullptr;
	unsigned long Size = 0;
	jpeg_mem_dest(&Info, &Buffer, &Size);
	Info.image_width = JDIMENSION(Width);
	Info.image_height = JDIMENSION(Height);
	Info.input_components = Components;
	Info.in_color_space = ColorSpace;
	jpeg_set_defaults(&Info);
	if (Configure)
	{
		Configure(Info);
	}
	jpeg_start_compress(&Info, TRUE);
	while (Info.next_scanline < Info.image_height)
	{
		JSAMPROW Row = const_cast<JSAMPROW>(Pixels.data() + size_t(Info.next_scanline) * Width * Components);
		jpeg_write_scanlines(&Info, &Row, 1);
	}
	jpeg_finish_compress(&Info);
	jpeg_destroy_compress(&Info);
	std::vector<uint8> Result(Buffer, Buffer + Size);
	std::free(Buffer);
	return Result;
}
} // namespace ImageWrapperTests
