// Loading a large model: a 20 MB GLB with 200 nodes and 50 textures (JPEG and PNG, two of 1024 and eight of 512
// pixels among them). BM_GlbToRuntimeAsset makes the whole run-time asset (document, every node's static mesh, every
// material with its textures) beside the reference measured in the same run, alternating: the parser's own load of
// the same bytes with its images decoded. Goal: Ratio <= 1.5. BM_CheckedDocument compares the checked
// document load with the parser's parse alone (images kept encoded).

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
#include <cmath>
#include <random>

namespace
{
constexpr int32 NodeCount = 200;
constexpr int32 TextureCount = 50;
constexpr int32 VerticesPerMesh = 1350;
constexpr int32 TrianglesPerMesh = 2300;

int32 TextureSide(int32 Texture)
{
	return Texture < 2 ? 1024 : (Texture < 10 ? 512 : 256);
}

/** Texels like a photographed material: smooth shading with grain, which compresses as real textures do. */
TArray<uint8> MaterialTexels(int32 Side, std::mt19937& Random)
{
	TArray<uint8> Pixels;
	Pixels.SetNumUninitialized(Side * Side * 4);
	const float Hue[3] = {float(Random() % 160 + 40), float(Random() % 160 + 40), float(Random() % 160 + 40)};
	const float Frequency = float(Random() % 7 + 2) / float(Side);
	for (int32 Y = 0; Y < Side; ++Y)
	{
		for (int32 X = 0; X < Side; ++X)
		{
			const float Shade = 0.75f + 0.25f * std::sin(X * Frequency * 6.28f) * std::cos(Y * Frequency * 4.0f);
			uint8* Texel = &Pixels[(Y * Side + X) * 4];
			for (int32 Channel = 0; Channel < 3; ++Channel)
			{
				Texel[Channel] = uint8(FMath::Clamp(int32(Hue[Channel] * Shade) + int32(Random() % 13) - 6, 0, 255));
			}
			Texel[3] = 255;
		}
	}
	return Pixels;
}

const std::vector<uint8_t>& LargeModel()
{
	static const std::vector<uint8_t> Bytes = []
	{
		FTestGlb Glb;
		Glb.Json["asset"] = {{"version", "2.0"}};
		std::mt19937 Random(7);
		for (int32 Texture = 0; Texture < TextureCount; ++Texture)
		{
			const int32 Side = TextureSide(Texture);
			const TArray<uint8> Pixels = MaterialTexels(Side, Random);
			// Colour maps as JPEG, the others as PNG, as exporters usually write them.
			const bool bJpeg = Texture % 2 == 0;
			TArray<uint8> Encoded;
			IImageWrapperModule::Get().CompressImage(Encoded, bJpeg ? EImageFormat::JPEG : EImageFormat::PNG, Pixels.GetData(), Pixels.Num(), Side, Side, ERGBFormat::RGBA, 8,
													 bJpeg ? 90 : 0);
			const int View = Glb.AddView(Encoded.GetData(), size_t(Encoded.Num()));
			Glb.Json["images"].push_back({{"bufferView", View}, {"mimeType", bJpeg ? "image/jpeg" : "image/png"}});
			Glb.Json["textures"].push_back({{"source", Texture}});
			Glb.Json["materials"].push_back({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", Texture}}}}}});
		}
		// Position, normal and UV interleaved, as exporters write them; triangles share their vertices.
		std::vector<float> Vertices(size_t(VerticesPerMesh) * 8);
		std::vector<uint32_t> Indices;
		for (int32 Triangle = 0; Triangle < TrianglesPerMesh; ++Triangle)
		{
			const uint32_t First = uint32_t(Triangle / 2) % uint32_t(VerticesPerMesh - 2);
			Indices.insert(Indices.end(), {First, First + 1 + uint32_t(Triangle % 2), First + 2 - uint32_t(Triangle % 2)});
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

double SecondsSince(std::chrono::steady_clock::time_point Start)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

/** The parser's own load; with bDecodeImages its built-in image loader decodes every image. */
double ParserSeconds(const std::vector<uint8_t>& Bytes, bool bDecodeImages)
{
	const auto Start = std::chrono::steady_clock::now();
	tinygltf::TinyGLTF Loader;
	if (!bDecodeImages)
	{
		Loader.SetImageLoader(&KeepEncoded, nullptr);
	}
	tinygltf::Model Model;
	std::string Error, Warning;
	const bool bLoaded = Loader.LoadBinaryFromMemory(&Model, &Error, &Warning, Bytes.data(), unsigned(Bytes.size()));
	benchmark::DoNotOptimize(bLoaded);
	return SecondsSince(Start);
}

double CheckedSeconds(const std::vector<uint8_t>& Bytes)
{
	const auto Start = std::chrono::steady_clock::now();
	tinygltf::Model Model;
	std::string Error;
	benchmark::DoNotOptimize(glTFRuntimeDocument::LoadDocument(Bytes.data(), Bytes.size(), {}, Model, Error));
	return SecondsSince(Start);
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
		Parser += ParserSeconds(Bytes, false);
		State.ResumeTiming();
		Checked += CheckedSeconds(Bytes);
	}
	State.counters["file_MB"] = double(Bytes.size()) / (1024.0 * 1024.0);
	State.counters["ratio_to_parser"] = Parser > 0.0 ? Checked / Parser : 0.0;
}

void BM_GlbToRuntimeAsset(benchmark::State& State)
{
	FEngineTestHarness Harness;
	TArray<uint8> Bytes;
	Bytes.Append(LargeModel().data(), int32(LargeModel().size()));
	const FglTFRuntimeStaticMeshConfig MeshConfig;
	double AssetSeconds = 0.0;
	double ReferenceSeconds = 0.0;
	double ParseSeconds = 0.0;
	int32 Meshes = 0;
	for (auto _ : State)
	{
		const auto Start = std::chrono::steady_clock::now();
		UglTFRuntimeAsset* Asset = UglTFRuntimeFunctionLibrary::glTFLoadAssetFromData(Bytes, FglTFRuntimeConfig());
		if (Asset)
		{
			TArray<int32> Nodes;
			for (int32 Node = 0; Node < Asset->GetNumNodes(); ++Node)
			{
				Nodes.Add(Node);
			}
			// As the asset actor loads a model: meshes and images prepared on every core, then each node's mesh.
			Asset->PrepareNodes(Nodes, MeshConfig);
			Meshes = 0;
			for (int32 Node : Nodes)
			{
				Meshes += Asset->LoadStaticMeshForNode(Node, MeshConfig) ? 1 : 0;
			}
		}
		AssetSeconds += SecondsSince(Start);
		State.PauseTiming();
		CollectGarbage(RF_NoFlags);
		ReferenceSeconds += ParserSeconds(LargeModel(), true);
		ParseSeconds += ParserSeconds(LargeModel(), false);
		State.ResumeTiming();
	}
	const double Iterations = double(FMath::Max<int64>(1, State.iterations()));
	// Figure, Reference and Ratio are what Benchmarks/run.sh reads into its table (milliseconds here).
	State.counters["Figure"] = AssetSeconds * 1000.0 / Iterations;
	State.counters["Reference"] = ReferenceSeconds * 1000.0 / Iterations;
	State.counters["parse_only_ms"] = ParseSeconds * 1000.0 / Iterations;
	State.counters["Ratio"] = ReferenceSeconds > 0.0 ? AssetSeconds / ReferenceSeconds : 0.0;
	State.counters["meshes"] = Meshes;
	State.counters["file_MB"] = double(Bytes.Num()) / (1024.0 * 1024.0);
	State.counters["peak_MB"] = PeakMegabytes();
}
} // namespace

BENCHMARK(BM_CheckedDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlbToRuntimeAsset)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
