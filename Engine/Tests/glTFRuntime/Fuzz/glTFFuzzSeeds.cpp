// Writes the fuzzer's starting corpus: the sample model, a few variants of it, and the tool-shaped files with
// compressed meshes and WebP textures.

#include "TestGlbCorpus.h"

#include <fstream>
#include <string>

namespace
{
// The stream creates or replaces the file but does not create folders, so Folder has to exist
// already.
void Write(const std::string& Folder, const std::string& Name, const std::vector<uint8_t>& Bytes)
{
	std::ofstream Stream(Folder + "/" + Name, std::ios::binary);
	Stream.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
}
} // namespace

int main(int ArgCount, char** Args)
{
	if (ArgCount < 2)
	{
		return 2;
	}
	const std::string Folder = Args[1];
	FTestGlb Sample = MakeSampleGlb();
	Write(Folder, "sample.glb", Sample.Build());
	// A second sample, because Sample itself is still dumped unchanged as text below.
	FTestGlb NoTexture = MakeSampleGlb();
	NoTexture.Json.erase("textures");
	// The material's reference goes together with the texture list; left in place, it would name
	// texture 0 of a list that is no longer there.
	NoTexture.Json["materials"][0]["pbrMetallicRoughness"].erase("baseColorTexture");
	Write(Folder, "notexture.glb", NoTexture.Build());
	// This is the JSON as MakeSampleGlb left it: Build adds its "buffers" entry to a copy.
	const std::string Text = Sample.Json.dump();
	Write(Folder, "text.gltf", std::vector<uint8_t>(Text.begin(), Text.end()));
	Write(Folder, "meshopt.glb", MakeMeshoptGlb(false).Build());
	Write(Folder, "meshopt-fallback.glb", MakeMeshoptGlb(true).Build());
	Write(Folder, "draco.glb", MakeDracoGlb().Build());
	Write(Folder, "webp.glb", MakeWebPGlb(false).Build());
	Write(Folder, "webp-fallback.glb", MakeWebPGlb(true).Build());
	Write(Folder, "quantised.glb", MakeQuantisedTinyScaleGlb().Build());
	Write(Folder, "image.webp", TestWebP(8, 8));
	return 0;
}
