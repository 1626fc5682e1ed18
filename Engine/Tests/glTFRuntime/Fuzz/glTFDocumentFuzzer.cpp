// libFuzzer entry: any bytes through the document loader must end in a clean refusal or a checked document.

#include "glTFRuntimeDocument.h"

#include <tiny_gltf.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	tinygltf::Model Model;
	std::string Error;
	glTFRuntimeDocument::FLoadOptions Options;
	Options.MaxAccessorCount = size_t(1) << 16;
	glTFRuntimeDocument::LoadDocument(Data, Size, Options, Model, Error);
	return 0;
}
