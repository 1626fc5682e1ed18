#pragma once

// The glTF extensions the loader understands, applied to a parsed document before it is checked: compressed
// buffer views and meshes are decoded into plain buffers, WebP sources and specular-glossiness materials are
// turned into what the core format says. Plain C++ like the document loader, so that the fuzz build reaches it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tinygltf
{
class Model;
}

namespace glTFRuntimeExtensions
{
/** Limits on what decoding may produce, so that a small hostile file cannot ask for gigabytes. */
struct FDecodeLimits
{
	size_t MaxElementCount = size_t(1) << 24;
	size_t MaxDecodedBytes = size_t(1) << 30;
};

/** False, naming the extension, when the file requires one the loader cannot honour. */
bool CheckRequiredExtensions(const tinygltf::Model& Model, std::string& OutError);

/** Extensions the file uses (without requiring them) that the loader leaves aside, each named once. */
std::vector<std::string> IgnoredExtensions(const tinygltf::Model& Model);

/**
 * The file (a checked GLB container, or text glTF) with its JSON rewritten so that the parser takes what the
 * extensions allow, or empty when it needs nothing: a meshopt fallback buffer has no bytes of its own, yet the parser
 * copies the binary chunk into it and refuses it when it is longer; a Draco primitive's index accessor has no buffer
 * view, which the parser refuses (the decoded faces replace it anyway).
 */
std::vector<uint8_t> RewriteForParser(const uint8_t* Data, size_t Size, bool bText);

/**
 * Decodes every EXT_meshopt_compression buffer view into a buffer of its own and every KHR_draco_mesh_compression
 * primitive into plain accessors, takes EXT_texture_webp sources, and converts
 * KHR_materials_pbrSpecularGlossiness factors and diffuse textures to metallic-roughness. Reads only ranges it
 * checks itself; false with a reason for anything malformed.
 */
bool ApplyExtensions(tinygltf::Model& Model, const FDecodeLimits& Limits, std::string& OutError);

/** True when Bytes start like a WebP file. */
bool IsWebP(const uint8_t* Bytes, size_t Size);

/** A WebP image as BGRA bytes, rows top to bottom; false for damaged data or a size beyond MaxDimension. */
bool DecodeWebP(const uint8_t* Bytes, size_t Size, std::vector<uint8_t>& OutBGRA, int& OutWidth, int& OutHeight, int MaxDimension = 16384);
} // namespace glTFRuntimeExtensions
