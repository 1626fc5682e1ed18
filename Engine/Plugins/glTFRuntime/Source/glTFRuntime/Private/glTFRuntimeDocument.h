#pragma once

// The untrusted edge of the glTF runtime: bytes in, a checked document out. Plain C++ on tinygltf, so that the
// fuzz build needs nothing of the engine. Everything past LoadDocument may index the document without checks.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tinygltf
{
class Model;
}

namespace glTFRuntimeDocument
{
/** Where external files named by the document may come from. */
struct FLoadOptions
{
	/** Folder of a text glTF; its buffers and images may be read from it and below, never above. Empty: none. */
	std::string BaseDir;
	/** Largest accepted accessor element count; more is taken for a hostile file. */
	size_t MaxAccessorCount = size_t(1) << 24;
	/** Most bytes that decompressing buffer views may produce in all. */
	size_t MaxDecodedBytes = size_t(1) << 30;
};

/**
 * Parses a GLB container or a text glTF and checks every index and byte range the loader later reads: buffer
 * views inside their buffers, accessors inside their views (sparse parts too), index values inside the vertex
 * count, node children forming a forest, and every material, texture, image, sampler, mesh and scene reference.
 * Image data is kept encoded (decoded later by the image wrappers). Required extensions are checked first and the
 * supported ones decoded before the checks (see glTFRuntimeExtensions.h). False with a reason for anything else.
 */
bool LoadDocument(const uint8_t* Data, size_t Size, const FLoadOptions& Options, tinygltf::Model& OutModel, std::string& OutError);

/** The checks alone, for a model built in memory. */
bool ValidateModel(const tinygltf::Model& Model, const FLoadOptions& Options, std::string& OutError);

/** Size in bytes of one element of an accessor's type and component type; 0 when either is unknown. */
size_t ElementSize(int Type, int ComponentType);
} // namespace glTFRuntimeDocument
