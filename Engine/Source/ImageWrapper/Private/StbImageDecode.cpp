/*
 * Builds stb_image privately into this unit, limited to BMP and TGA, and wraps it in one function
 * that turns file bytes into 8-bit RGBA in a vector.
 */
#include "StbImageDecode.h"
#include "IImageWrapperModule.h"

#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// Must be defined before stb_image.h is included to take effect.
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// Optimised builds inline stb_image's reader into the function below, where its warnings would surface; they stay off to the end.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <stb/stb_image.h>

static_assert(STBI_MAX_DIMENSIONS == FImageWrapperLimits::MaxDimension, "stb_image's own limit must match the module's");

namespace ImageWrapperPrivate
{
bool DecodeWithStb(const uint8* Data, int64 Size, int32& OutWidth, int32& OutHeight, std::vector<uint8>& OutRgba)
{
	// stb_image takes the length as an int, so a larger size would be cut down by the cast.
	if (Data == nullptr || Size <= 0 || Size > 0x7FFFFFFF)
	{
		return false;
	}
	int Width = 0;
	int Height = 0;
	int Channels = 0;
	// The final 4 asks for RGBA whatever the file stores; Channels receives the file's own count.
	stbi_uc* Pixels = stbi_load_from_memory(Data, int(Size), &Width, &Height, &Channels, 4);
	if (Pixels == nullptr)
	{
		return false;
	}
	if (Width <= 0 || Height <= 0)
	{
		stbi_image_free(Pixels);
		return false;
	}
	// The outputs are written only once decoding has succeeded.
	OutWidth = Width;
	OutHeight = Height;
	OutRgba.assign(Pixels, Pixels + size_t(Width) * size_t(Height) * 4);
	stbi_image_free(Pixels);
	return true;
}
} // namespace ImageWrapperPrivate

#pragma GCC diagnostic pop
