/*
 * Assembles glTF documents in memory whose geometry and images went through real encoders, giving
 * a loader compressed, quantised and WebP input. FTestBox supplies the raw geometry, the small
 * helpers append accessors, a mesh and a scene to an FTestGlb, and the Make functions combine
 * these into a document that the caller can still edit before Build turns it into bytes. Parts
 * refer to each other by index: AddView returns a view index, TestAccessor wraps it into an
 * accessor index, and the primitive names that. The scene helper shows mesh 0, so the mesh to be
 * seen must be appended first.
 */
#pragma once

// GLB files shaped like the output of real packing tools, written with the small test writer: compressed meshes
// (meshopt, Draco) and WebP textures encoded here through the same libraries, quantised positions under tiny node
// scales, several scenes, instances, skins. Plain C++, so that the fuzzer's seeder writes the same files.

#include "TestGlbWriter.h"

#include <draco/compression/encode.h>
#include <draco/mesh/triangle_soup_mesh_builder.h>
#include <meshoptimizer.h>
#include <webp/encode.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

/** A box of Size metres with one corner at the origin: 24 vertices (4 per face), 12 triangles, outward normals. */
struct FTestBox
{
	// Vertex N starts at N * 3 here and in Normals, and at N * 2 in Uvs. Box corners are repeated
	// per face, because a corner needs a different normal on each of its three faces.
	std::vector<float> Positions;
	std::vector<float> Normals;
	std::vector<float> Uvs;
	std::vector<uint16_t> Indices;

	explicit FTestBox(float SizeX = 1.0f, float SizeY = 1.0f, float SizeZ = 1.0f)
	{
		// Each face: normal axis, sign, and the two axes spanning it (counter-clockwise seen from outside).
		struct FFace
		{
			// U x V must point along Sign * Axis, which is what lets all faces share the index
			// pattern 0, 1, 2, 0, 2, 3 and still wind outward. For {0, -1, 2, 1}, Z x Y = -X;
			// swapping U and V would turn that face inside out.
			int Axis;
			float Sign;
			int U;
			int V;
		};
		const FFace Faces[] = {{0, 1, 1, 2}, {0, -1, 2, 1}, {1, 1, 2, 0}, {1, -1, 0, 2}, {2, 1, 0, 1}, {2, -1, 1, 0}};
		const float Size[3] = {SizeX, SizeY, SizeZ};
		for (const FFace& Face : Faces)
		{
			// Vertices added before this face: 0, 4, 8 and so on up to 20. It must be read before
			// the corner loop grows Positions.
			const uint16_t Base = uint16_t(Positions.size() / 3);
			const float Corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
			for (const auto& Corner : Corners)
			{
				float Point[3] = {0, 0, 0};
				Point[Face.Axis] = Face.Sign > 0 ? Size[Face.Axis] : 0.0f;
				Point[Face.U] = Corner[0] * Size[Face.U];
				Point[Face.V] = Corner[1] * Size[Face.V];
				Positions.insert(Positions.end(), Point, Point + 3);
				float Normal[3] = {0, 0, 0};
				Normal[Face.Axis] = Face.Sign;
				Normals.insert(Normals.end(), Normal, Normal + 3);
				Uvs.push_back(Corner[0]);
				Uvs.push_back(Corner[1]);
			}
			for (uint16_t Index : {0, 1, 2, 0, 2, 3})
			{
				Indices.push_back(uint16_t(Base + Index));
			}
		}
	}

	size_t NumVertices() const { return Positions.size() / 3; }
};

inline nlohmann::json TestBounds(const std::vector<float>& Positions, bool bMax)
{
	// Seeds each axis from the first vertex, so Positions must hold at least one. Starting from
	// zero could invent a bound that no vertex reaches.
	float Result[3] = {Positions[0], Positions[1], Positions[2]};
	for (size_t At = 0; At < Positions.size(); ++At)
	{
		Result[At % 3] = bMax ? std::max(Result[At % 3], Positions[At]) : std::min(Result[At % 3], Positions[At]);
	}
	return {Result[0], Result[1], Result[2]};
}

/** Appends an accessor and returns its index. */
inline int TestAccessor(FTestGlb& Glb, int View, int ComponentType, size_t Count, const char* Type, bool bNormalized = false)
{
	nlohmann::json Accessor = {{"componentType", ComponentType}, {"count", Count}, {"type", Type}};
	// A negative View leaves the field out; the Draco document uses this for accessors whose data
	// comes from the compressed primitive.
	if (View >= 0)
	{
		Accessor["bufferView"] = View;
	}
	if (bNormalized)
	{
		Accessor["normalized"] = true;
	}
	Glb.Json["accessors"].push_back(Accessor);
	return int(Glb.Json["accessors"].size()) - 1;
}

/** A plain box mesh (positions, normals, UVs, indices) appended as a mesh of one primitive; returns the mesh index. */
inline int TestAddBoxMesh(FTestGlb& Glb, const FTestBox& Box, int Material = -1, bool bNormals = true)
{
	// AddView takes bytes, four per float, while the accessor counts vertices. glTF requires min
	// and max on a POSITION accessor, so they are filled in next.
	const int Position = TestAccessor(Glb, Glb.AddView(Box.Positions.data(), Box.Positions.size() * 4), 5126, Box.NumVertices(), "VEC3");
	Glb.Json["accessors"][Position]["min"] = TestBounds(Box.Positions, false);
	Glb.Json["accessors"][Position]["max"] = TestBounds(Box.Positions, true);
	nlohmann::json Attributes = {{"POSITION", Position}};
	if (bNormals)
	{
		Attributes["NORMAL"] = TestAccessor(Glb, Glb.AddView(Box.Normals.data(), Box.Normals.size() * 4), 5126, Box.NumVertices(), "VEC3");
	}
	Attributes["TEXCOORD_0"] = TestAccessor(Glb, Glb.AddView(Box.Uvs.data(), Box.Uvs.size() * 4), 5126, Box.NumVertices(), "VEC2");
	const int Indices = TestAccessor(Glb, Glb.AddView(Box.Indices.data(), Box.Indices.size() * 2), 5123, Box.Indices.size(), "SCALAR");
	nlohmann::json Primitive = {{"attributes", Attributes}, {"indices", Indices}};
	if (Material >= 0)
	{
		Primitive["material"] = Material;
	}
	// The explicit json::array keeps a one-element list a list; with plain braces, a single json
	// value may be taken as a copy of that value.
	Glb.Json["meshes"].push_back({{"primitives", nlohmann::json::array({Primitive})}});
	return int(Glb.Json["meshes"].size()) - 1;
}

/** One node showing mesh 0 in one scene. */
inline void TestSingleNodeScene(FTestGlb& Glb, const nlohmann::json& Node = nlohmann::json::object())
{
	nlohmann::json Shown = Node;
	Shown["mesh"] = 0;
	Glb.Json["nodes"] = nlohmann::json::array({Shown});
	Glb.Json["scenes"] = nlohmann::json::array({{{"nodes", {0}}}});
}

inline FTestGlb TestEmptyGlb()
{
	FTestGlb Glb;
	Glb.Json["asset"] = {{"version", "2.0"}, {"generator", "Halvorin test writer"}};
	Glb.Json["accessors"] = nlohmann::json::array();
	Glb.Json["meshes"] = nlohmann::json::array();
	return Glb;
}

/**
 * The box packed as the transform toolkit's meshopt output: positions and indices compressed into the binary
 * chunk, octahedral-filtered 8-bit normals (KHR_mesh_quantization), and with bFallback the views over an
 * uncompressed-size fallback buffer that holds no bytes.
 */
inline FTestGlb MakeMeshoptGlb(bool bFallback)
{
	FTestGlb Glb = TestEmptyGlb();
	const FTestBox Box(1.0f, 0.5f, 2.0f);
	const size_t Vertices = Box.NumVertices();
	// Sized for the worst case first, since the encoder writes into the caller's buffer and
	// returns the bytes used; the resize then trims to that length. Normals and indices follow the
	// same pattern.
	std::vector<uint8_t> Positions(meshopt_encodeVertexBufferBound(Vertices, 12));
	Positions.resize(meshopt_encodeVertexBuffer(Positions.data(), Positions.size(), Box.Positions.data(), Vertices, 12));
	// The octahedral filter reads four floats per vertex, so each normal gets a fourth value. It
	// must run before the vertex codec, because a decoder undoes the codec first and the filter
	// second. Its output is four bytes per vertex, hence the stride of 4.
	std::vector<float> Normals4;
	for (size_t Vertex = 0; Vertex < Vertices; ++Vertex)
	{
		Normals4.insert(Normals4.end(), {Box.Normals[Vertex * 3], Box.Normals[Vertex * 3 + 1], Box.Normals[Vertex * 3 + 2], 1.0f});
	}
	std::vector<int8_t> Octahedral(Vertices * 4);
	meshopt_encodeFilterOct(Octahedral.data(), Vertices, 4, 8, Normals4.data());
	std::vector<uint8_t> Normals(meshopt_encodeVertexBufferBound(Vertices, 4));
	Normals.resize(meshopt_encodeVertexBuffer(Normals.data(), Normals.size(), Octahedral.data(), Vertices, 4));
	// The indices are encoded from 32-bit values, but the stride of 2 declared below makes them
	// decode to 16 bits, as their accessor expects.
	std::vector<unsigned int> Wide(Box.Indices.begin(), Box.Indices.end());
	std::vector<uint8_t> Indices(meshopt_encodeIndexBufferBound(Wide.size(), Vertices));
	Indices.resize(meshopt_encodeIndexBuffer(Indices.data(), Indices.size(), Wide.data(), Wide.size()));

	struct FStream
	{
		const std::vector<uint8_t>* Encoded;
		size_t Stride;
		size_t Count;
		const char* Mode;
		const char* Filter;
	};
	// The order is relied on below: Views[0] becomes the positions, Views[1] the normals and
	// Views[2] the indices. Stride and Count describe the decoded data.
	const FStream Streams[] = {{&Positions, 12, Vertices, "ATTRIBUTES", "NONE"}, {&Normals, 4, Vertices, "ATTRIBUTES", "OCTAHEDRAL"}, {&Indices, 2, Box.Indices.size(), "TRIANGLES", "NONE"}};
	size_t DecodedOffset = 0;
	std::vector<int> Views;
	for (const FStream& Stream : Streams)
	{
		const int Compressed = Glb.AddView(Stream.Encoded->data(), Stream.Encoded->size());
		nlohmann::json& View = Glb.Json["bufferViews"][Compressed];
		const size_t Length = Stream.Count * Stream.Stride;
		// Copies the view's offset and length while they still describe the compressed bytes in
		// buffer 0. The lines below rewrite the view for the decoded data, so building this later
		// would lose where the compressed bytes lie.
		nlohmann::json Extension = {{"buffer", 0}, {"byteOffset", View["byteOffset"]}, {"byteLength", View["byteLength"]}, {"byteStride", Stream.Stride}, {"count", Stream.Count}, {"mode", Stream.Mode}};
		if (std::string(Stream.Filter) != "NONE")
		{
			Extension["filter"] = Stream.Filter;
		}
		View["extensions"] = {{"EXT_meshopt_compression", Extension}};
		View["byteLength"] = Length;
		if (std::string(Stream.Mode) == "ATTRIBUTES")
		{
			View["byteStride"] = Stream.Stride;
		}
		if (bFallback)
		{
			View["buffer"] = 1;
			View["byteOffset"] = DecodedOffset;
		}
		// Rounds up to 4 so that the next stream starts aligned in the fallback buffer. Lengths of
		// 24 * 12 = 288, 24 * 4 = 96 and 36 * 2 = 72 give offsets 0, 288 and 384, and a final 456
		// as that buffer's size.
		DecodedOffset += (Length + 3) / 4 * 4;
		Views.push_back(Compressed);
	}
	const int Position = TestAccessor(Glb, Views[0], 5126, Vertices, "VEC3");
	Glb.Json["accessors"][Position]["min"] = TestBounds(Box.Positions, false);
	Glb.Json["accessors"][Position]["max"] = TestBounds(Box.Positions, true);
	const int Normal = TestAccessor(Glb, Views[1], 5120, Vertices, "VEC3", true);
	const int Index = TestAccessor(Glb, Views[2], 5123, Box.Indices.size(), "SCALAR");
	Glb.Json["meshes"].push_back({{"primitives", nlohmann::json::array({{{"attributes", {{"POSITION", Position}, {"NORMAL", Normal}}}, {"indices", Index}}})}});
	TestSingleNodeScene(Glb);
	Glb.Json["extensionsUsed"] = {"EXT_meshopt_compression", "KHR_mesh_quantization"};
	Glb.Json["extensionsRequired"] = {"EXT_meshopt_compression", "KHR_mesh_quantization"};
	if (bFallback)
	{
		// Build writes ExtraBuffers after the binary chunk's buffer 0, so this becomes buffer 1,
		// the index given to the views above.
		Glb.ExtraBuffers.push_back({{"byteLength", DecodedOffset}, {"extensions", {{"EXT_meshopt_compression", {{"fallback", true}}}}}});
	}
	return Glb;
}

/** The box as a Draco-compressed primitive (positions quantised to 14 bits, UVs), its accessors without views. */
inline FTestGlb MakeDracoGlb()
{
	FTestGlb Glb = TestEmptyGlb();
	const FTestBox Box(2.0f, 1.0f, 0.5f);
	draco::TriangleSoupMeshBuilder Builder;
	const int Faces = int(Box.Indices.size() / 3);
	Builder.Start(Faces);
	const int PositionAttribute = Builder.AddAttribute(draco::GeometryAttribute::POSITION, 3, draco::DT_FLOAT32);
	const int UvAttribute = Builder.AddAttribute(draco::GeometryAttribute::TEX_COORD, 2, draco::DT_FLOAT32);
	for (int Face = 0; Face < Faces; ++Face)
	{
		const uint16_t* Corner = &Box.Indices[size_t(Face) * 3];
		Builder.SetAttributeValuesForFace(PositionAttribute, draco::FaceIndex(Face), &Box.Positions[Corner[0] * 3], &Box.Positions[Corner[1] * 3], &Box.Positions[Corner[2] * 3]);
		Builder.SetAttributeValuesForFace(UvAttribute, draco::FaceIndex(Face), &Box.Uvs[Corner[0] * 2], &Box.Uvs[Corner[1] * 2], &Box.Uvs[Corner[2] * 2]);
	}
	std::unique_ptr<draco::Mesh> Mesh = Builder.Finalize();
	draco::Encoder Encoder;
	// Quantisation is lossy, so decoded positions need a tolerance: 14 bits over the longest side
	// of 2 gives steps of about 2 / 16383 = 0.00012.
	Encoder.SetAttributeQuantization(draco::GeometryAttribute::POSITION, 14);
	Encoder.SetAttributeQuantization(draco::GeometryAttribute::TEX_COORD, 12);
	draco::EncoderBuffer Encoded;
	std::vector<uint8_t> Bytes;
	if (Mesh && Encoder.EncodeMeshToBuffer(*Mesh, &Encoded).ok())
	{
		Bytes.assign(Encoded.data(), Encoded.data() + Encoded.size());
	}
	const int View = Glb.AddView(Bytes.data(), Bytes.size());
	// The count comes from the mesh, not from the box's 24 vertices, because the builder can merge
	// corners with equal values. The three faces meeting at the origin all give it UV (0, 0), and
	// no normals were added to tell them apart.
	const size_t Points = Mesh ? Mesh->num_points() : 0;
	const int Position = TestAccessor(Glb, -1, 5126, Points, "VEC3");
	Glb.Json["accessors"][Position]["min"] = TestBounds(Box.Positions, false);
	Glb.Json["accessors"][Position]["max"] = TestBounds(Box.Positions, true);
	const int Uv = TestAccessor(Glb, -1, 5126, Points, "VEC2");
	const int Index = TestAccessor(Glb, -1, 5125, Box.Indices.size(), "SCALAR");
	// The extension names attributes by Draco's unique id, not by their place in the mesh, so the
	// ids are read back from the finished mesh.
	const int PositionId = Mesh ? int(Mesh->attribute(PositionAttribute)->unique_id()) : 0;
	const int UvId = Mesh ? int(Mesh->attribute(UvAttribute)->unique_id()) : 1;
	Glb.Json["meshes"].push_back({{"primitives", nlohmann::json::array({{{"attributes", {{"POSITION", Position}, {"TEXCOORD_0", Uv}}}, {"indices", Index}, {"extensions", {{"KHR_draco_mesh_compression", {{"bufferView", View}, {"attributes", {{"POSITION", PositionId}, {"TEXCOORD_0", UvId}}}}}}}}})}});
	TestSingleNodeScene(Glb);
	Glb.Json["extensionsUsed"] = {"KHR_draco_mesh_compression"};
	Glb.Json["extensionsRequired"] = {"KHR_draco_mesh_compression"};
	return Glb;
}

/** A lossless WebP in four quarters: red, green / blue, white (the sample PNG's colours). */
inline std::vector<uint8_t> TestWebP(int Width = 2, int Height = 2)
{
	std::vector<uint8_t> Rgba(size_t(Width) * size_t(Height) * 4, 255);
	const uint8_t Colors[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
	for (int Y = 0; Y < Height; ++Y)
	{
		for (int X = 0; X < Width; ++X)
		{
			// Integer division picks the quarter: Y * 2 / Height is 0 in the upper half and 1 in
			// the lower, likewise for X. In an 8 x 8 image, X = 5, Y = 2 gives 0 * 2 + 1, green.
			const uint8_t* Color = Colors[(Y * 2 / Height) * 2 + (X * 2 / Width)];
			std::copy(Color, Color + 4, Rgba.begin() + (size_t(Y) * Width + X) * 4);
		}
	}
	uint8_t* Output = nullptr;
	const size_t Size = WebPEncodeLosslessRGBA(Rgba.data(), Width, Height, Width * 4, &Output);
	// The encoder allocated Output, so its bytes are copied before WebPFree releases them.
	std::vector<uint8_t> Bytes(Output, Output + Size);
	WebPFree(Output);
	return Bytes;
}

/** The box with a 4 x 4 base colour texture only as WebP (EXT_texture_webp required), or beside a 2 x 2 PNG fallback. */
inline FTestGlb MakeWebPGlb(bool bPngFallback)
{
	FTestGlb Glb = TestEmptyGlb();
	const std::vector<uint8_t> WebP = TestWebP(4, 4);
	Glb.Json["images"] = nlohmann::json::array({{{"bufferView", Glb.AddView(WebP.data(), WebP.size())}, {"mimeType", "image/webp"}}});
	// The WebP is named only inside the extension. The core source field is absent unless the
	// fallback adds it, so a reader that does not know the extension finds no image here.
	nlohmann::json Texture = {{"extensions", {{"EXT_texture_webp", {{"source", 0}}}}}};
	if (bPngFallback)
	{
		// The fallback the loader must not pick when it can read the WebP.
		const std::vector<uint8_t> Png = TestGlbPng();
		Glb.Json["images"].push_back({{"bufferView", Glb.AddView(Png.data(), Png.size())}, {"mimeType", "image/png"}});
		Texture["source"] = 1;
	}
	Glb.Json["textures"] = nlohmann::json::array({Texture});
	Glb.Json["materials"] = nlohmann::json::array({{{"name", "Painted"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}});
	TestAddBoxMesh(Glb, FTestBox(), 0);
	TestSingleNodeScene(Glb);
	Glb.Json["extensionsUsed"] = {"EXT_texture_webp"};
	if (!bPngFallback)
	{
		Glb.Json["extensionsRequired"] = {"EXT_texture_webp"};
	}
	return Glb;
}

/**
 * The mesh packer's default: integer positions in 1/16384 m steps (quantised shorts, KHR_mesh_quantization) under a
 * node scale of 1/16384, so the 16384-unit box is one metre.
 */
inline FTestGlb MakeQuantisedTinyScaleGlb()
{
	FTestGlb Glb = TestEmptyGlb();
	const FTestBox Box(16384.0f, 8192.0f, 16384.0f);
	std::vector<int16_t> Shorts;
	for (float Value : Box.Positions)
	{
		// Coordinates of 16384 are stored as 16383, matching the max written below. X and Z
		// therefore end one step short of a metre (16383 / 16384 = 0.99994), while 8192 is kept
		// and gives exactly 0.5.
		Shorts.push_back(int16_t(std::min(Value, 16383.0f)));
	}
	// Four components per vertex keep each element 4-byte aligned, as the packer writes them.
	std::vector<int16_t> Padded;
	for (size_t Vertex = 0; Vertex < Box.NumVertices(); ++Vertex)
	{
		Padded.insert(Padded.end(), {Shorts[Vertex * 3], Shorts[Vertex * 3 + 1], Shorts[Vertex * 3 + 2], 0});
	}
	const int View = Glb.AddView(Padded.data(), Padded.size() * 2);
	// Each element is 6 bytes of position and 2 of padding. AddView sets no stride, and without
	// one a reader would step 6 bytes at a time.
	Glb.Json["bufferViews"][View]["byteStride"] = 8;
	const int Position = TestAccessor(Glb, View, 5122, Box.NumVertices(), "VEC3");
	Glb.Json["accessors"][Position]["min"] = {0, 0, 0};
	Glb.Json["accessors"][Position]["max"] = {16383, 8192, 16383};
	const int Normal = TestAccessor(Glb, Glb.AddView(Box.Normals.data(), Box.Normals.size() * 4), 5126, Box.NumVertices(), "VEC3");
	const int Index = TestAccessor(Glb, Glb.AddView(Box.Indices.data(), Box.Indices.size() * 2), 5123, Box.Indices.size(), "SCALAR");
	Glb.Json["meshes"].push_back({{"primitives", nlohmann::json::array({{{"attributes", {{"POSITION", Position}, {"NORMAL", Normal}}}, {"indices", Index}}})}});
	const double Scale = 1.0 / 16384.0;
	// glTF nodes scale before they translate, so the offset stays 0.5 metres and X runs from 0.5
	// to just under 1.5.
	TestSingleNodeScene(Glb, {{"scale", {Scale, Scale, Scale}}, {"translation", {0.5, 0.0, 0.0}}});
	Glb.Json["extensionsUsed"] = {"KHR_mesh_quantization"};
	Glb.Json["extensionsRequired"] = {"KHR_mesh_quantization"};
	return Glb;
}
