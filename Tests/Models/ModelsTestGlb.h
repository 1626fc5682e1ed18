#pragma once

// Small GLB models for the placed-model tests: every part is a box node of its own (node index = part index) with
// its own mesh and one material, given in engine space (cm, Z up, front along +Y) as the asset store loads them. A
// part may hang below another one, and may be a wrapper node without a mesh.

#include "TestGlbWriter.h"

#include <cstdint>
#include <string>
#include <vector>

struct FTestModelPart
{
	std::string Name;
	/** Engine-space corners of the box (cm). */
	float Min[3] = {0, 0, 0};
	float Max[3] = {100, 100, 100};
	int Material = 0;
	/** The part this node hangs below (its index), or -1 for a root node of the scene. */
	int Parent = -1;
	/** Without a mesh the node is a plain wrapper; its box is ignored. */
	bool bMesh = true;
};

struct FTestModel
{
	std::vector<FTestModelPart> Parts;
	/** Base colours of the materials, one per material. */
	std::vector<std::vector<float>> Materials = {{1, 1, 1, 1}};
};

/**
 * The model as a GLB: engine (x, y, z) cm is glTF (y, z, -x) m, which the store's loading (front along +Y, then a
 * quarter turn of the scene's nodes) turns back.
 */
inline std::vector<uint8_t> BuildTestModelGlb(const FTestModel& Model)
{
	FTestGlb Glb;
	Glb.Json["asset"] = {{"version", "2.0"}};
	Glb.Json["accessors"] = nlohmann::json::array();
	Glb.Json["meshes"] = nlohmann::json::array();
	Glb.Json["nodes"] = nlohmann::json::array();
	nlohmann::json SceneNodes = nlohmann::json::array();
	for (size_t PartIndex = 0; PartIndex < Model.Parts.size(); ++PartIndex)
	{
		const FTestModelPart& Part = Model.Parts[PartIndex];
		nlohmann::json Node = {{"name", Part.Name}};
		nlohmann::json Children = nlohmann::json::array();
		for (size_t Other = 0; Other < Model.Parts.size(); ++Other)
		{
			if (Model.Parts[Other].Parent == int(PartIndex))
			{
				Children.push_back(int(Other));
			}
		}
		if (!Children.empty())
		{
			Node["children"] = Children;
		}
		if (Part.Parent < 0)
		{
			SceneNodes.push_back(int(PartIndex));
		}
		if (!Part.bMesh)
		{
			Glb.Json["nodes"].push_back(Node);
			continue;
		}
		const float Lo[3] = {Part.Min[1] / 100.0f, Part.Min[2] / 100.0f, -Part.Max[0] / 100.0f};
		const float Hi[3] = {Part.Max[1] / 100.0f, Part.Max[2] / 100.0f, -Part.Min[0] / 100.0f};
		std::vector<float> Positions;
		for (int Corner = 0; Corner < 8; ++Corner)
		{
			Positions.push_back((Corner & 1) ? Hi[0] : Lo[0]);
			Positions.push_back((Corner & 2) ? Hi[1] : Lo[1]);
			Positions.push_back((Corner & 4) ? Hi[2] : Lo[2]);
		}
		const uint16_t Indices[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
		const int PositionView = Glb.AddView(Positions.data(), Positions.size() * sizeof(float));
		const int IndexView = Glb.AddView(Indices, sizeof(Indices));
		const int PositionAccessor = int(Glb.Json["accessors"].size());
		Glb.Json["accessors"].push_back({{"bufferView", PositionView}, {"componentType", 5126}, {"count", 8}, {"type", "VEC3"}, {"min", {Lo[0], Lo[1], Lo[2]}}, {"max", {Hi[0], Hi[1], Hi[2]}}});
		Glb.Json["accessors"].push_back({{"bufferView", IndexView}, {"componentType", 5123}, {"count", 36}, {"type", "SCALAR"}});
		Node["mesh"] = int(Glb.Json["meshes"].size());
		Glb.Json["meshes"].push_back({{"name", Part.Name + "Mesh"}, {"primitives", nlohmann::json::array({{{"attributes", {{"POSITION", PositionAccessor}}}, {"indices", PositionAccessor + 1}, {"material", Part.Material}}})}});
		Glb.Json["nodes"].push_back(Node);
	}
	Glb.Json["materials"] = nlohmann::json::array();
	for (size_t Index = 0; Index < Model.Materials.size(); ++Index)
	{
		Glb.Json["materials"].push_back({{"name", "Material" + std::to_string(Index)}, {"pbrMetallicRoughness", {{"baseColorFactor", Model.Materials[Index]}, {"metallicFactor", 0.0}, {"roughnessFactor", 0.5}}}});
	}
	Glb.Json["scenes"] = nlohmann::json::array({{{"name", "Scene"}, {"nodes", SceneNodes}}});
	Glb.Json["scene"] = 0;
	return Glb.Build();
}
