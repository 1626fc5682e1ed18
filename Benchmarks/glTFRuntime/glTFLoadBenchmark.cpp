// Loading a large model: the checked document load against the parser's own parse of the same bytes, and the
// whole asset (every mesh and material made). A 20 MB GLB with 200 nodes and 50 textures.

#include "CoreMinimal.h"
#include "EngineTestHarness.h"
#include "IImageWrapperModule.h"
#include "TestGlbWriter.h"
#include "glTFRuntimeAsset.h"
#include "glTFRuntimeDocument.h"
#include "glTFRuntimeFunctionLibrary.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <tiny_gltf.h>

#include <chrono>
#include <random>

namespace
{
constexpr int32 NodeCount = 200;
constexpr int32 TextureCount = 50;
constexpr int32 TextureSide = 160;
constexpr int32 VerticesPerMesh = 2200;

const std::vector<uint8_t>& LargeModel()
{
	static const std::vector<uint8_t> Bytes = []
	{
		FTestGlb Glb;
		Glb.Json["asset"] = {{"version", "2.0"}};
		std::mt19937 Random(7);
		for (int32 Texture = 0; Texture < TextureCount; ++Texture)
		{
			// Noise does not compress, so each image keeps its full size in the file.
			TArray<uint8> Pixels;
			Pixels.SetNum(TextureSide * TextureSide * 4);
			for (uint8& Byte : Pixels)
			{
				Byte = uint8(Random());
			}
			TArray<uint8> Png;
			IImageWrapperModule::Get().CompressImage(Png, EImageFormat::PNG, Pixels.GetData(), Pixels.Num(), TextureSide, TextureSide, ERGBFormat::RGBA, 8);
			const int View = Glb.AddView(Png.GetData(), size_t(Png.Num()));
			Glb.Json["images"].push_back({{"bufferView", View}, {"mimeType", "image/png"}});
			Glb.Json["textures"].push_back({{"source", Texture}});
			Glb.Json["materials"].push_back({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", Texture}}}}}});
		}
		std::vector<float> Vertices(size_t(VerticesPerMesh) * 8);
		std::vector<uint32_t> Indices;
		for (int32 Vertex = 0; Vertex + 2 < VerticesPerMesh; Vertex += 3)
		{
			Indices.insert(Indices.end(), {uint32_t(Vertex), uint32_t(Vertex + 1), uint32_t(Vertex + 2)});
		}
		Glb.Json["nodes"].push_back({{"name", "Root"}});
		for (int32 Node = 0; Node < NodeCount; ++Node)
		{
			for (float& Value : Vertices)
			{
				Value = float(Random() % 1000) / 1000.0f;
			}
			const int VertexView = Glb.AddView(Vertices.data(), Vertices.size() * sizeof(float));
			Glb.Json["bufferViews"][VertexView]["byteStride"] = 32;
			const int IndexView = Glb.AddView(Indices.data(), Indices.size() * sizeof(uint32_t));
			const int Accessor = int(Glb.Json["accessors"].size());
			Glb.Json["accessors"].push_back({{"bufferView", VertexView}, {"componentType", 5126}, {"count", VerticesPerMesh}, {"type", "VEC3"}});
			Glb.Json["accessors"].push_back({{"bufferView", VertexView}, {"byteOffset", 12}, {"componentType", 5126}, {"count", VerticesPerMesh}, {"type", "VEC3"}});
			Glb.Json["accessors"].push_back({{"bufferView", VertexView}, {"byteOffset", 24}, {"componentType", 5126}, {"count", VerticesPerMesh}, {"type", "VEC2"}});
			Glb.Json["accessors"].push_back({{"bufferView", IndexView}, {"componentType", 5125}, {"count", Indices.size()}, {"type", "SCALAR"}});
			Glb.Json["meshes"].push_back({{"primitives", {{{"attributes", {{"POSITION", Accessor}, {"NORMAL", Accessor + 1}, {"TEXCOORD_0", Accessor + 2}}}, {"indices", Accessor + 3}, {"material", Node % TextureCount}}}}});
			Glb.Json["nodes"].push_back({{"name", "Part " + std::to_string(Node)}, {"mesh", Node}, {"translation", {Node * 0.1, 0.0, 0.0}}});
			Glb.Json["nodes"][0]["children"].push_back(Node + 1);
		}
		Glb.Json["scenes"] = nlohmann::json::array({{{"nodes", {0}}}});
		return Glb.Build();
	}();
	return Bytes;
}

bool KeepEncoded(tinygltf::Image* Image, const int, std::string*, std::string*, int, int, const unsigned char* Bytes, int Size, void*)
{
	Image->image.assign(Bytes, Bytes + Size);
	Image->as_is = true;
	return true;
}

double PeakMegabytes()
{
	rusage Usage{};
	getrusage(RUSAGE_SELF, &Usage);
	return double(Usage.ru_maxrss) / 1024.0;
}

double ParseSeconds(const std::vector<uint8_t>& Bytes)
{
	const auto Start = std::chrono::steady_clock::now();
	tinygltf::TinyGLTF Loader;
	Loader.SetImageLoader(&KeepEncoded, nullptr);
	tinygltf::Model Model;
	std::string Error, Warning;
	benchmark::DoNotOptimize(Loader.LoadBinaryFromMemory(&Model, &Error, &Warning, Bytes.data(), unsigned(Bytes.size())));
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

double CheckedSeconds(const std::vector<uint8_t>& Bytes)
{
	const auto Start = std::chrono::steady_clock::now();
	tinygltf::Model Model;
	std::string Error;
	benchmark::DoNotOptimize(glTFRuntimeDocument::LoadDocument(Bytes.data(), Bytes.size(), {}, Model, Error));
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// The checked load, with the parser's own parse of the same bytes timed alongside: ratio_to_parser must stay <= 1.5.
void BM_CheckedDocument(benchmark::State& State)
{
	const std::vector<uint8_t>& Bytes = LargeModel();
	double Parser = 0.0;
	double Checked = 0.0;
	for (auto _ : State)
	{
		State.PauseTiming();
		Parser += ParseSeconds(Bytes);
		State.ResumeTiming();
		Checked += CheckedSeconds(Bytes);
	}
	State.counters["file_MB"] = double(Bytes.size()) / (1024.0 * 1024.0);
	State.counters["ratio_to_parser"] = Parser > 0.0 ? Checked / Parser : 0.0;
}

void BM_WholeAsset(benchmark::State& State)
{
	FEngineTestHarness Harness;
	TArray<uint8> Bytes;
	Bytes.Append(LargeModel().data(), int32(LargeModel().size()));
	for (auto _ : State)
	{
		UglTFRuntimeAsset* Asset = UglTFRuntimeFunctionLibrary::glTFLoadAssetFromData(Bytes, FglTFRuntimeConfig());
		for (int32 Mesh = 0; Asset && Mesh < Asset->GetNumMeshes(); ++Mesh)
		{
			benchmark::DoNotOptimize(Asset->LoadStaticMesh(Mesh, FglTFRuntimeStaticMeshConfig()));
		}
		CollectGarbage(RF_NoFlags);
	}
	State.counters["peak_MB"] = PeakMegabytes();
}
}

BENCHMARK(BM_CheckedDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeAsset)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
