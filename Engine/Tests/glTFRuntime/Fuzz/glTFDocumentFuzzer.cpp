// libFuzzer entry: any bytes through the document loader (with its meshopt and Draco decoding) must end in a clean
// refusal or a checked document, and any WebP image the document holds must decode or be refused cleanly.

#include "glTFRuntimeDocument.h"
#include "glTFRuntimeExtensions.h"

#include <tiny_gltf.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	tinygltf::Model Model;
	std::string Error;
	glTFRuntimeDocument::FLoadOptions Options;
	Options.MaxAccessorCount = size_t(1) << 16;
	Options.MaxDecodedBytes = size_t(64) << 20;
	if (glTFRuntimeDocument::LoadDocument(Data, Size, Options, Model, Error))
	{
		for (const tinygltf::Image& Image : Model.images)
		{
			std::vector<uint8_t> Pixels;
			int Width = 0;
			int Height = 0;
			glTFRuntimeExtensions::DecodeWebP(Image.image.data(), Image.image.size(), Pixels, Width, Height, 1024);
		}
	}
	// The WebP decoder straight on the input as well, so that the fuzzer need not build a document around it.
	std::vector<uint8_t> Pixels;
	int Width = 0;
	int Height = 0;
	glTFRuntimeExtensions::DecodeWebP(Data, Size, Pixels, Width, Height, 1024);
	return 0;
}
