#pragma once

#include "CoreMinimal.h"

#include <vector>

namespace ImageWrapperPrivate
{
// Decodes a BMP or TGA with stb_image into tightly packed RGBA 8. stb_image is compiled for those two formats only,
// with internal linkage, so it cannot clash with another module's copy.
bool DecodeWithStb(const uint8* Data, int64 Size, int32& OutWidth, int32& OutHeight, std::vector<uint8>& OutRgba);
} // namespace ImageWrapperPrivate
