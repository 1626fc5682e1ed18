/*
 * Checks which glTF documents LoadDocument accepts and which it refuses, and what it reads from
 * disk on the way. Broken inputs start as a good model from the corpus and are damaged in one
 * place: through the JSON or binary data before building, or by patching the built bytes when the
 * container itself is to be wrong. A refusal has to come with an error text as well as a false
 * result. Good models go through the same helper and limits, which shows that the limits alone
 * refuse none of them. The closing tests cover files named by a document, which may be read only
 * from the folder given to the loader.
 */
#include "TestGlbCorpus.h"
#include "glTFRuntimeDocument.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace
{
bool Load(const std::vector<uint8_t>& Bytes, std::string& Error, const std::string& BaseDir = std::string())
{
	tinygltf::Model Model;
	glTFRuntimeDocument::FLoadOptions Options;
	Options.BaseDir = BaseDir;
	// Low enough that an absurd count is refused by the limit and not by running out of memory,
	// yet high enough for the small corpus models.
	Options.MaxAccessorCount = 1000;
	return glTFRuntimeDocument::LoadDocument(Bytes.data(), Bytes.size(), Options, Model, Error);
}

// The edit runs on the unbuilt model, so it can change the JSON and the binary data but not the
// container's header or chunk lengths. Those cases patch the finished bytes instead.
std::vector<uint8_t> Edited(const std::function<void(FTestGlb&)>& Edit)
{
	FTestGlb Glb = MakeSampleGlb();
	Edit(Glb);
	return Glb.Build();
}

void Put32(std::vector<uint8_t>& Bytes, size_t Offset, uint32_t Value)
{
	for (int Byte = 0; Byte < 4; ++Byte)
	{
		// Lowest byte first, the order GLB uses: 1 becomes 01 00 00 00. All four bytes must
		// already exist, as the vector is not grown.
		Bytes[Offset + Byte] = uint8_t(Value >> (8 * Byte));
	}
}
} // namespace

TEST(glTFDocument, SampleLoadsWithItsImageKeptEncoded)
{
	const std::vector<uint8_t> Bytes = MakeSampleGlb().Build();
	tinygltf::Model Model;
	std::string Error;
	ASSERT_TRUE(glTFRuntimeDocument::LoadDocument(Bytes.data(), Bytes.size(), {}, Model, Error)) << Error;
	EXPECT_EQ(Model.nodes.size(), 3u);
	ASSERT_EQ(Model.images.size(), 1u);
	// The flag says the image bytes are still in their file format. Comparing them with the
	// original PNG confirms that nothing was decoded or altered on the way.
	EXPECT_TRUE(Model.images[0].as_is);
	EXPECT_EQ(Model.images[0].image, TestGlbPng());
}

TEST(glTFDocument, MalformedFilesAreRefused)
{
	struct FCase
	{
		const char* Name;
		std::vector<uint8_t> Bytes;
	};
	std::vector<uint8_t> BadMagic = MakeSampleGlb().Build();
	// Spoils the first letter of the format's signature and leaves the rest of the file whole.
	BadMagic[0] = 'x';
	std::vector<uint8_t> Truncated = MakeSampleGlb().Build();
	// The header still states the old length, which is now nine bytes more than there are.
	Truncated.resize(Truncated.size() - 9);
	std::vector<uint8_t> LongChunk = MakeSampleGlb().Build();
	// Offset 12, just after the 12-byte header, holds the length of the first chunk. The value is
	// still positive as a signed 32-bit number, so a check for negative lengths would not catch
	// it; it must be compared with the file's size.
	Put32(LongChunk, 12, 0x7FFFFFF0);
	std::vector<uint8_t> BadVersion = MakeSampleGlb().Build();
	// Offset 4 holds the container version, and glTF 2.0 files carry 2.
	Put32(BadVersion, 4, 1);
	std::vector<uint8_t> NotJson = MakeSampleGlb().Build();
	// The JSON text begins at byte 20, after 12 bytes of file header and 8 of chunk header. The
	// lengths stay right, so the parser is the part that has to object.
	std::fill(NotJson.begin() + 20, NotJson.begin() + 40, uint8_t('#'));
	// The first seven cases damage the container or its text. The others leave it well formed and
	// break one range or reference inside, which only a check across the JSON and the binary data
	// can notice.
	const FCase Cases[] = {
		{"empty", {}},
		{"header only", std::vector<uint8_t>(BadMagic.begin(), BadMagic.begin() + 12)},
		{"bad magic", BadMagic},
		{"version 1", BadVersion},
		{"truncated body", Truncated},
		{"chunk longer than the file", LongChunk},
		{"not json", NotJson},
		{"accessor outside its view", Edited([](FTestGlb& G)
											 { G.Json["accessors"][0]["byteOffset"] = 40; })},
		{"accessor absurd count", Edited([](FTestGlb& G)
										 { G.Json["accessors"][0]["count"] = 4000000000u; })},
		{"accessor missing view", Edited([](FTestGlb& G)
										 { G.Json["accessors"][1]["bufferView"] = 99; })},
		{"view outside its buffer", Edited([](FTestGlb& G)
										   { G.Json["bufferViews"][1]["byteLength"] = 100000; })},
		{"image view outside its buffer", Edited([](FTestGlb& G)
												 { G.Json["bufferViews"][4]["byteOffset"] = 100000; })},
		{"index past the vertices", Edited([](FTestGlb& G)
										   { G.Bin[size_t(G.Json["bufferViews"][3]["byteOffset"])] = 9; })},
		{"attribute of another length", Edited([](FTestGlb& G)
											   { G.Json["accessors"][2]["count"] = 3; })},
		{"missing material", Edited([](FTestGlb& G)
									{ G.Json["meshes"][0]["primitives"][0]["material"] = 5; })},
		{"node cycle", Edited([](FTestGlb& G)
							  { G.Json["nodes"][1]["children"] = {0}; })},
		{"node own child", Edited([](FTestGlb& G)
								  { G.Json["nodes"][2]["children"] = {2}; })},
		{"child of two parents", Edited([](FTestGlb& G)
										{ G.Json["nodes"][1]["children"] = {2}; })},
		{"missing mesh", Edited([](FTestGlb& G)
								{ G.Json["nodes"][1]["mesh"] = 3; })},
		{"scene names a missing node", Edited([](FTestGlb& G)
											  { G.Json["scenes"][0]["nodes"] = {7}; })},
		{"texture names a missing image", Edited([](FTestGlb& G)
												 { G.Json["textures"][0]["source"] = 4; })},
		{"material names a missing texture", Edited([](FTestGlb& G)
													{ G.Json["materials"][0]["normalTexture"] = {{"index", 3}}; })},
	};
	for (const FCase& Case : Cases)
	{
		// A fresh string for each case, so the text of an earlier refusal cannot pass for this
		// one's.
		std::string Error;
		EXPECT_FALSE(Load(Case.Bytes, Error)) << Case.Name;
		EXPECT_FALSE(Error.empty()) << Case.Name;
	}
}

TEST(glTFDocument, HostileExtensionRecordsAreRefused)
{
	// The base model is stored beside the edit because the cases start from different files,
	// unlike those built on the one sample above.
	struct FCase
	{
		const char* Name;
		FTestGlb Glb;
		std::function<void(FTestGlb&)> Edit;
	};
	auto Meshopt = [](int View, const char* Key, const nlohmann::json& Value)
	{
		// Captured by value: the edit runs in the loop further down, when the temporary JSON value
		// passed in is long gone. Only the one key is replaced, and the rest of the compression
		// record stays valid.
		return [View, Key, Value](FTestGlb& G)
		{ G.Json["bufferViews"][View]["extensions"]["EXT_meshopt_compression"][Key] = Value; };
	};
	// The numbers sit just outside a rule where they can: 35 indices are eleven triangles and two
	// left over, and the octahedral filter takes elements of 4 or 8 bytes, not 12. The counts and
	// offsets given as powers of two are far beyond these small files.
	const FCase Cases[] = {
		{"meshopt count past the limit", MakeMeshoptGlb(false), Meshopt(0, "count", 1u << 30)},
		{"meshopt count as a fraction", MakeMeshoptGlb(false), Meshopt(0, "count", 2.5)},
		{"meshopt data past its buffer", MakeMeshoptGlb(false), Meshopt(0, "byteOffset", 1u << 20)},
		{"meshopt data in a missing buffer", MakeMeshoptGlb(false), Meshopt(0, "buffer", 9)},
		{"meshopt mode unknown", MakeMeshoptGlb(false), Meshopt(0, "mode", "BOGUS")},
		{"meshopt octahedral filter on 12-byte elements", MakeMeshoptGlb(false), Meshopt(0, "filter", "OCTAHEDRAL")},
		{"meshopt triangles not a multiple of three", MakeMeshoptGlb(false), Meshopt(2, "count", 35)},
		{"meshopt view longer than what it decodes to", MakeMeshoptGlb(false), [](FTestGlb& G)
		 { G.Json["bufferViews"][0]["byteLength"] = 4096; }},
		{"a view still reading the empty fallback buffer", MakeMeshoptGlb(true), [](FTestGlb& G)
		 { G.Json["bufferViews"][0]["extensions"].erase("EXT_meshopt_compression"); }},
		{"Draco data in a missing view", MakeDracoGlb(),
		 [](FTestGlb& G)
		 { G.Json["meshes"][0]["primitives"][0]["extensions"]["KHR_draco_mesh_compression"]["bufferView"] = 9; }},
		{"Draco attribute the data does not hold", MakeDracoGlb(),
		 [](FTestGlb& G)
		 { G.Json["meshes"][0]["primitives"][0]["extensions"]["KHR_draco_mesh_compression"]["attributes"]["POSITION"] = 42; }},
		{"Draco attribute id negative", MakeDracoGlb(),
		 [](FTestGlb& G)
		 { G.Json["meshes"][0]["primitives"][0]["extensions"]["KHR_draco_mesh_compression"]["attributes"]["POSITION"] = -1; }},
		{"WebP source missing", MakeWebPGlb(false), [](FTestGlb& G)
		 { G.Json["textures"][0]["extensions"]["EXT_texture_webp"]["source"] = 3; }},
		{"specular-glossiness texture missing", MakeSampleGlb(),
		 [](FTestGlb& G)
		 { G.Json["materials"][0]["extensions"]["KHR_materials_pbrSpecularGlossiness"] = {{"specularGlossinessTexture", {{"index", 8}}}}; }},
		{"instances of another length", MakeSampleGlb(),
		 [](FTestGlb& G)
		 {
			 // Translation and scale must have one entry per instance, so giving one of the two
			 // accessors another count leaves the number of instances undecided.
			 G.Json["nodes"][1]["extensions"]["EXT_mesh_gpu_instancing"] = {{"attributes", {{"TRANSLATION", 0}, {"SCALE", 1}}}};
			 G.Json["accessors"][1]["count"] = 3;
		 }},
		{"instances of the wrong type", MakeSampleGlb(), [](FTestGlb& G)
		 { G.Json["nodes"][1]["extensions"]["EXT_mesh_gpu_instancing"] = {{"attributes", {{"ROTATION", 0}}}}; }},
		{"skin joint missing", MakeSampleGlb(), [](FTestGlb& G)
		 { G.Json["skins"] = nlohmann::json::array({{{"joints", {1, 9}}}}); }},
		{"too few inverse bind matrices", MakeSampleGlb(), [](FTestGlb& G)
		 { G.Json["skins"] = nlohmann::json::array({{{"joints", {1, 2}}, {"inverseBindMatrices", 0}}}); }},
	};
	for (const FCase& Case : Cases)
	{
		// The table is const and an edit changes its argument, so each case works on its own copy.
		FTestGlb Glb = Case.Glb;
		Case.Edit(Glb);
		std::string Error;
		EXPECT_FALSE(Load(Glb.Build(), Error)) << Case.Name;
		EXPECT_FALSE(Error.empty()) << Case.Name;
	}
	// The untouched files load.
	for (const FTestGlb& Glb : {MakeMeshoptGlb(false), MakeMeshoptGlb(true), MakeDracoGlb(), MakeWebPGlb(false), MakeQuantisedTinyScaleGlb()})
	{
		std::string Error;
		EXPECT_TRUE(Load(Glb.Build(), Error)) << Error;
	}
}

TEST(glTFDocument, ImageFilesNamedByABinaryModelAreNeverRead)
{
	// An absolute path to a file that normally exists on Linux. An empty image then means that it
	// was left alone, not that it could not be found.
	const std::vector<uint8_t> Bytes = Edited([](FTestGlb& G)
											  { G.Json["images"][0] = {{"uri", "/etc/hostname"}}; });
	tinygltf::Model Model;
	std::string Error;
	// A missing texture does not make the model unusable; the file it names is simply not read.
	ASSERT_TRUE(glTFRuntimeDocument::LoadDocument(Bytes.data(), Bytes.size(), {}, Model, Error)) << Error;
	ASSERT_EQ(Model.images.size(), 1u);
	// The entry itself stays in the list, so textures that refer to images by index still find
	// their place.
	EXPECT_TRUE(Model.images[0].image.empty());
}

TEST(glTFDocument, TextDocumentsReadFilesOnlyInsideTheirFolder)
{
	// The process id keeps test runs at the same moment out of each other's folders.
	const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("gltfdoc-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Root / "Model");
	{
		// The length is given outright because text made of zero bytes would count as empty. The
		// stream is a temporary, so the file is flushed and closed by the end of the statement,
		// before anything loads it.
		std::ofstream(Root / "Model" / "data.bin", std::ios::binary).write("\0\0\0\0\0\0\0\0\0\0\0\0", 12);
		std::ofstream(Root / "secret.bin", std::ios::binary).write("\0\0\0\0\0\0\0\0\0\0\0\0", 12);
	}
	// The smallest text document that needs its buffer: one accessor reads a single VEC3 of
	// floats, exactly the 12 bytes written above. A file that is not read therefore cannot go
	// unnoticed.
	auto Document = [](const std::string& Uri)
	{
		nlohmann::json Json;
		Json["asset"] = {{"version", "2.0"}};
		Json["buffers"] = nlohmann::json::array({{{"uri", Uri}, {"byteLength", 12}}});
		Json["bufferViews"] = nlohmann::json::array({{{"buffer", 0}, {"byteLength", 12}}});
		Json["accessors"] = nlohmann::json::array({{{"bufferView", 0}, {"componentType", 5126}, {"count", 1}, {"type", "VEC3"}}});
		const std::string Text = Json.dump();
		return std::vector<uint8_t>(Text.begin(), Text.end());
	};
	const std::string Base = (Root / "Model").string();
	std::string Error;
	EXPECT_TRUE(Load(Document("data.bin"), Error, Base)) << Error;
	// The file exists and has the right size, so its place outside the folder is the one thing
	// wrong with it. The next check reaches the same file by its absolute path, without any dots
	// to look for.
	EXPECT_FALSE(Load(Document("../secret.bin"), Error, Base));
	EXPECT_FALSE(Load(Document((Root / "secret.bin").string()), Error, Base));
	EXPECT_FALSE(Load(Document("data.bin"), Error)) << "no folder given: no external files";
	std::filesystem::remove_all(Root);
}
