#pragma once

// Small GLB files made in memory for the loader's tests and the fuzzer's seeds, editable field by field.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct FTestGlb
{
	nlohmann::json Json;
	std::vector<uint8_t> Bin;
	/** Buffers after the binary chunk's buffer 0, written as given. */
	std::vector<nlohmann::json> ExtraBuffers;

	/** Appends bytes to the binary chunk (4-byte aligned) and a buffer view over them; returns the view index. */
	int AddView(const void* Data, size_t Size)
	{
		while (Bin.size() % 4 != 0)
		{
			Bin.push_back(0);
		}
		const size_t Offset = Bin.size();
		Bin.resize(Offset + Size);
		std::memcpy(Bin.data() + Offset, Data, Size);
		Json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", Offset}, {"byteLength", Size}});
		return int(Json["bufferViews"].size()) - 1;
	}

	std::vector<uint8_t> Build() const
	{
		nlohmann::json Document = Json;
		std::vector<uint8_t> Body = Bin;
		while (Body.size() % 4 != 0)
		{
			Body.push_back(0);
		}
		if (!Body.empty())
		{
			Document["buffers"] = nlohmann::json::array({{{"byteLength", Bin.size()}}});
			for (const nlohmann::json& Buffer : ExtraBuffers)
			{
				Document["buffers"].push_back(Buffer);
			}
		}
		std::string Text = Document.dump();
		while (Text.size() % 4 != 0)
		{
			Text.push_back(' ');
		}
		std::vector<uint8_t> Out;
		auto Put32 = [&Out](uint32_t Value)
		{
			for (int Shift = 0; Shift < 32; Shift += 8)
			{
				Out.push_back(uint8_t(Value >> Shift));
			}
		};
		const uint32_t Total = uint32_t(12 + 8 + Text.size() + (Body.empty() ? 0 : 8 + Body.size()));
		Put32(0x46546C67);
		Put32(2);
		Put32(Total);
		Put32(uint32_t(Text.size()));
		Put32(0x4E4F534A);
		Out.insert(Out.end(), Text.begin(), Text.end());
		if (!Body.empty())
		{
			Put32(uint32_t(Body.size()));
			Put32(0x004E4942);
			Out.insert(Out.end(), Body.begin(), Body.end());
		}
		return Out;
	}
};

/** A 2 x 2 RGBA PNG: red, green / blue, white. */
inline std::vector<uint8_t> TestGlbPng()
{
	static const uint8_t Bytes[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
									0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c,
									0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x81, 0x34, 0x18, 0x00, 0x00, 0x49, 0xc8, 0x09, 0xf7, 0xf9, 0xab, 0xb6, 0x0d, 0x00, 0x00, 0x00, 0x00,
									0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
	return std::vector<uint8_t>(std::begin(Bytes), std::end(Bytes));
}

/**
 * A chair-like model: node 0 "Chair" (root, no mesh) with children node 1 "Seat" (mesh 0, 1 m along glTF +X)
 * and node 2 "Back" (mesh 0, rotated and scaled); mesh 0 is one quad (two triangles) in the glTF XZ plane with
 * normals and UVs, material 0 "Fabric" with factors, an embedded PNG base-colour texture with a texture transform.
 */
inline FTestGlb MakeSampleGlb()
{
	FTestGlb Glb;
	Glb.Json["asset"] = {{"version", "2.0"}};
	const float Positions[] = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1};
	const float Normals[] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
	const float Uvs[] = {0, 0, 1, 0, 1, 1, 0, 1};
	const uint16_t Indices[] = {0, 2, 1, 0, 3, 2};
	const int PositionView = Glb.AddView(Positions, sizeof(Positions));
	const int NormalView = Glb.AddView(Normals, sizeof(Normals));
	const int UvView = Glb.AddView(Uvs, sizeof(Uvs));
	const int IndexView = Glb.AddView(Indices, sizeof(Indices));
	const std::vector<uint8_t> Png = TestGlbPng();
	const int ImageView = Glb.AddView(Png.data(), Png.size());
	Glb.Json["accessors"] = nlohmann::json::array({
		{{"bufferView", PositionView}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}, {"min", {0, 0, 0}}, {"max", {1, 0, 1}}},
		{{"bufferView", NormalView}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}},
		{{"bufferView", UvView}, {"componentType", 5126}, {"count", 4}, {"type", "VEC2"}},
		{{"bufferView", IndexView}, {"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}},
	});
	Glb.Json["images"] = nlohmann::json::array({{{"bufferView", ImageView}, {"mimeType", "image/png"}}});
	Glb.Json["samplers"] = nlohmann::json::array({{{"magFilter", 9729}, {"minFilter", 9987}}});
	Glb.Json["textures"] = nlohmann::json::array({{{"source", 0}, {"sampler", 0}}});
	Glb.Json["materials"] = nlohmann::json::array({{
		{"name", "Fabric"},
		{"pbrMetallicRoughness",
		 {{"baseColorFactor", {0.5, 0.25, 1.0, 1.0}}, {"metallicFactor", 0.2}, {"roughnessFactor", 0.7}, {"baseColorTexture", {{"index", 0}, {"extensions", {{"KHR_texture_transform", {{"scale", {2.0, 3.0}}, {"offset", {0.1, 0.2}}, {"rotation", 0.5}}}}}}}}},
		{"emissiveFactor", {0.1, 0.2, 0.3}},
		{"extensions", {{"KHR_materials_emissive_strength", {{"emissiveStrength", 4.0}}}}},
	}});
	Glb.Json["meshes"] = nlohmann::json::array({{{"name", "Quad"},
												 {"primitives", nlohmann::json::array({{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}}, {"indices", 3}, {"material", 0}}})}}});
	Glb.Json["nodes"] = nlohmann::json::array({
		{{"name", "Chair"}, {"children", {1, 2}}},
		{{"name", "Seat"}, {"mesh", 0}, {"translation", {1.0, 0.0, 0.0}}},
		{{"name", "Back"}, {"mesh", 0}, {"translation", {0.0, 0.5, -0.5}}, {"rotation", {0.0, 0.0, 0.7071068, 0.7071068}}, {"scale", {2.0, 1.0, 1.0}}},
	});
	Glb.Json["scenes"] = nlohmann::json::array({{{"name", "Scene"}, {"nodes", {0}}}});
	Glb.Json["scene"] = 0;
	return Glb;
}
