/*
 * Builds small files wholly in memory and returns each as a std::string that serves as a byte
 * buffer: PNG images, binary glTF models and Radiance panoramas, plus a JSON text describing the
 * drawn plan. Append helpers write integers in the byte order the format wants, big-endian for PNG
 * and little-endian for glTF, whatever the host's own order. Both picture makers fill an RGB array
 * and hand it to the one PNG encoder. The model maker collects vertex and index bytes first,
 * because the JSON in front of them has to state their lengths. The functions share no state.
 */
#include "SeedContent.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace DevSeed
{
// Highest byte first, as PNG stores its integers: 500 (0x1F4) becomes 00 00 01 F4. Each cast keeps
// the low eight bits of the shifted value.
static void AppendBigEndian(std::string& Out, uint32_t Value)
{
	Out.push_back(static_cast<char>(Value >> 24));
	Out.push_back(static_cast<char>(Value >> 16));
	Out.push_back(static_cast<char>(Value >> 8));
	Out.push_back(static_cast<char>(Value));
}

// Lowest byte first, as glTF stores its numbers: 500 becomes F4 01 00 00.
static void AppendLittleEndian(std::string& Out, uint32_t Value)
{
	Out.push_back(static_cast<char>(Value));
	Out.push_back(static_cast<char>(Value >> 8));
	Out.push_back(static_cast<char>(Value >> 16));
	Out.push_back(static_cast<char>(Value >> 24));
}

// The length counts Data alone, while the checksum covers the type and the data, so the two are
// joined before crc32 runs. Type must hold at least four characters, because exactly four are
// read. Empty Data still gives a complete chunk of 12 bytes.
static void AppendChunk(std::string& Out, const char* Type, const std::string& Data)
{
	AppendBigEndian(Out, static_cast<uint32_t>(Data.size()));
	std::string Typed(Type, 4);
	Typed += Data;
	Out += Typed;
	AppendBigEndian(Out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(Typed.data()), static_cast<uInt>(Typed.size()))));
}

// Rgb must hold at least Width * Height * 3 bytes, as the rows are copied straight out of it.
std::string EncodePng(int32_t Width, int32_t Height, const std::vector<uint8_t>& Rgb)
{
	std::string Raw;
	// One filter byte and three bytes per pixel in each row: 500 x 400 needs 400 * 1501 = 600400
	// bytes.
	Raw.reserve(static_cast<size_t>(Height) * (Width * 3 + 1));
	for (int32_t Y = 0; Y < Height; ++Y)
	{
		// PNG wants a filter type before every row; 0 means the row is stored as it is.
		Raw.push_back('\0');
		Raw.append(reinterpret_cast<const char*>(Rgb.data()) + static_cast<size_t>(Y) * Width * 3, static_cast<size_t>(Width) * 3);
	}
	// The worst-case size gives compress2 enough room. Compressed goes in as the capacity and
	// comes back as the length used, hence the resize afterwards.
	uLongf Compressed = compressBound(static_cast<uLong>(Raw.size()));
	std::string Deflated(Compressed, '\0');
	compress2(reinterpret_cast<Bytef*>(Deflated.data()), &Compressed, reinterpret_cast<const Bytef*>(Raw.data()), static_cast<uLong>(Raw.size()), 9);
	Deflated.resize(Compressed);

	std::string Png("\x89PNG\r\n\x1a\n", 8);
	std::string Header;
	AppendBigEndian(Header, static_cast<uint32_t>(Width));
	AppendBigEndian(Header, static_cast<uint32_t>(Height));
	// Eight bits per channel, colour type 2 (RGB), then the standard compression and filter
	// methods and no interlacing. The explicit length keeps the zero bytes, at which a plain
	// literal would end.
	Header += std::string("\x08\x02\x00\x00\x00", 5);
	AppendChunk(Png, "IHDR", Header);
	AppendChunk(Png, "IDAT", Deflated);
	AppendChunk(Png, "IEND", std::string());
	return Png;
}

std::string MakeThumbnailPng(FRgb Colour, uint32_t Seed)
{
	const int32_t Size = 256;
	std::vector<uint8_t> Rgb(static_cast<size_t>(Size) * Size * 3);
	// One of five margins from 40 to 72 pixels: Seed 7 gives 40 + 2 * 8 = 56, so the tile covers
	// pixels 56 to 199 both ways.
	const int32_t Inset = 40 + static_cast<int32_t>(Seed % 5) * 8;
	for (int32_t Y = 0; Y < Size; ++Y)
	{
		for (int32_t X = 0; X < Size; ++X)
		{
			const bool bInside = X >= Inset && X < Size - Inset && Y >= Inset && Y < Size - Inset;
			// The tile darkens downwards: with a margin of 56 the factor falls from about 0.95 in
			// its top row to 0.81 in its bottom row. Pixels outside it are a fixed light grey,
			// whatever the colour.
			const float Shade = bInside ? 0.75f + 0.25f * static_cast<float>(Size - Y) / Size : 0.35f;
			uint8_t* Pixel = &Rgb[(static_cast<size_t>(Y) * Size + X) * 3];
			Pixel[0] = static_cast<uint8_t>(bInside ? Colour.R * Shade : 235);
			Pixel[1] = static_cast<uint8_t>(bInside ? Colour.G * Shade : 235);
			Pixel[2] = static_cast<uint8_t>(bInside ? Colour.B * Shade : 235);
		}
	}
	return EncodePng(Size, Size, Rgb);
}

static void AppendFloat(std::string& Out, float Value)
{
	uint32_t Bits = 0;
	// Copies the bit pattern, not the number: 1.0f is 0x3F800000 and is written as 00 00 80 3F.
	std::memcpy(&Bits, &Value, 4);
	AppendLittleEndian(Out, Bits);
}

static std::string FormatFloat(float Value)
{
	char Buffer[32];
	std::snprintf(Buffer, sizeof(Buffer), "%.6g", static_cast<double>(Value));
	return Buffer;
}

// Each box adds 24 vertices and 36 indices. Indices are 16 bits wide, which limits a mesh to 2730
// boxes (65520 vertices). MeshName goes into the JSON unescaped, so it must hold no quotes,
// backslashes or control characters.
std::string MakeBoxesGlb(const std::vector<FBox>& Boxes, FRgb Colour, const std::string& MeshName)
{
	// Each face has its own four corners so that its normal is flat.
	static const int32_t FaceAxes[6][4] = {
		{0, 1, 2, +1},
		{0, 1, 2, -1},
		{1, 2, 0, +1},
		{1, 2, 0, -1},
		{2, 0, 1, +1},
		{2, 0, 1, -1},
	};
	std::string Positions;
	std::string Normals;
	std::string Indices;
	// The bounds start inside out so that the first vertex replaces both; glTF requires them on
	// the position accessor.
	float Min[3] = {1e30f, 1e30f, 1e30f};
	float Max[3] = {-1e30f, -1e30f, -1e30f};
	uint32_t VertexCount = 0;
	uint32_t IndexCount = 0;
	for (const FBox& Box : Boxes)
	{
		for (const auto& Face : FaceAxes)
		{
			const int32_t Normal = Face[0];
			const int32_t U = Face[1];
			const int32_t V = Face[2];
			const int32_t Sign = Face[3];
			// Indices count over the whole mesh, not per face: the second face of the first box
			// starts at 4 and, being a negative side, gives the triangles 4, 6, 5 and 4, 7, 6.
			const uint32_t Base = VertexCount;
			const float Corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
			for (const auto& Corner : Corners)
			{
				float P[3];
				P[Normal] = Sign > 0 ? Box.Max[Normal] : Box.Min[Normal];
				P[U] = Corner[0] > 0 ? Box.Max[U] : Box.Min[U];
				P[V] = Corner[1] > 0 ? Box.Max[V] : Box.Min[V];
				float N[3] = {0, 0, 0};
				N[Normal] = static_cast<float>(Sign);
				for (int32_t Axis = 0; Axis < 3; ++Axis)
				{
					AppendFloat(Positions, P[Axis]);
					AppendFloat(Normals, N[Axis]);
					Min[Axis] = std::min(Min[Axis], P[Axis]);
					Max[Axis] = std::max(Max[Axis], P[Axis]);
				}
				++VertexCount;
			}
			// The (Normal, U, V) axes are a cyclic order, so this winding faces outward on the positive side.
			const uint32_t Order[2][6] = {{0, 1, 2, 0, 2, 3}, {0, 2, 1, 0, 3, 2}};
			for (uint32_t Offset : Order[Sign > 0 ? 0 : 1])
			{
				const uint16_t Index = static_cast<uint16_t>(Base + Offset);
				Indices.push_back(static_cast<char>(Index & 0xFF));
				Indices.push_back(static_cast<char>(Index >> 8));
				++IndexCount;
			}
		}
	}
	// A GLB chunk's length must be a multiple of four. Padding counts towards the buffer's length
	// but not towards the index view, which is sized from IndexCount.
	while (Indices.size() % 4 != 0)
	{
		Indices.push_back('\0');
	}
	const size_t PositionsOffset = 0;
	// For one box the normals start at 288 and the indices at 576, of 648 bytes in all.
	const size_t NormalsOffset = Positions.size();
	const size_t IndicesOffset = NormalsOffset + Normals.size();
	const std::string Binary = Positions + Normals + Indices;

	auto Vec3 = [](const float* Values)
	{
		return "[" + FormatFloat(Values[0]) + "," + FormatFloat(Values[1]) + "," + FormatFloat(Values[2]) + "]";
	};
	std::string Json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"DevService\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],";
	Json += "\"nodes\":[{\"mesh\":0,\"name\":\"" + MeshName + "\"}],";
	Json += "\"meshes\":[{\"name\":\"" + MeshName + "\",\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1},\"indices\":2,\"material\":0}]}],";
	Json += "\"materials\":[{\"name\":\"" + MeshName + "_Material\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[" + FormatFloat(Colour.R / 255.0f) + "," + FormatFloat(Colour.G / 255.0f) + "," + FormatFloat(Colour.B / 255.0f) + ",1],\"metallicFactor\":0,\"roughnessFactor\":0.8}}],";
	Json += "\"buffers\":[{\"byteLength\":" + std::to_string(Binary.size()) + "}],";
	Json += "\"bufferViews\":[";
	// Target 34962 marks vertex data and 34963 index data; below, component type 5126 is a 32-bit
	// float and 5123 an unsigned 16-bit integer.
	Json += "{\"buffer\":0,\"byteOffset\":" + std::to_string(PositionsOffset) + ",\"byteLength\":" + std::to_string(Positions.size()) + ",\"target\":34962},";
	Json += "{\"buffer\":0,\"byteOffset\":" + std::to_string(NormalsOffset) + ",\"byteLength\":" + std::to_string(Normals.size()) + ",\"target\":34962},";
	Json += "{\"buffer\":0,\"byteOffset\":" + std::to_string(IndicesOffset) + ",\"byteLength\":" + std::to_string(IndexCount * 2) + ",\"target\":34963}],";
	Json += "\"accessors\":[";
	Json += "{\"bufferView\":0,\"componentType\":5126,\"count\":" + std::to_string(VertexCount) + ",\"type\":\"VEC3\",\"min\":" + Vec3(Min) + ",\"max\":" + Vec3(Max) + "},";
	Json += "{\"bufferView\":1,\"componentType\":5126,\"count\":" + std::to_string(VertexCount) + ",\"type\":\"VEC3\"},";
	Json += "{\"bufferView\":2,\"componentType\":5123,\"count\":" + std::to_string(IndexCount) + ",\"type\":\"SCALAR\"}]}";
	// Padded with spaces, which a JSON parser skips, and before the lengths are written, since
	// both count the padding.
	while (Json.size() % 4 != 0)
	{
		Json.push_back(' ');
	}

	std::string Glb;
	AppendLittleEndian(Glb, 0x46546C67);
	AppendLittleEndian(Glb, 2);
	// The total covers the 12-byte file header and an 8-byte header for each of the two chunks.
	AppendLittleEndian(Glb, static_cast<uint32_t>(12 + 8 + Json.size() + 8 + Binary.size()));
	AppendLittleEndian(Glb, static_cast<uint32_t>(Json.size()));
	AppendLittleEndian(Glb, 0x4E4F534A);
	Glb += Json;
	AppendLittleEndian(Glb, static_cast<uint32_t>(Binary.size()));
	AppendLittleEndian(Glb, 0x004E4942);
	Glb += Binary;
	return Glb;
}

// Height must be at least 2, because a row's position is divided by Height - 1.
std::string MakeHdr(int32_t Width, int32_t Height, FRgb Tint)
{
	std::string Out = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(Height) + " +X " + std::to_string(Width) + "\n";
	for (int32_t Y = 0; Y < Height; ++Y)
	{
		const float Up = 1.0f - static_cast<float>(Y) / static_cast<float>(Height - 1);
		// The light runs from 3.0 at the top down to 0.4 at the horizon, then to 0.15 at the
		// bottom; both formulas meet at 0.4, so no seam shows.
		const float Light = Up > 0.5f ? 0.4f + 2.6f * (Up - 0.5f) * 2.0f : 0.15f + 0.25f * Up * 2.0f;
		for (int32_t X = 0; X < Width; ++X)
		{
			// A tint channel scales the light by 0.5 to 1.0, so Largest is never zero in the
			// division below.
			const float Rgb[3] = {Light * (0.5f + Tint.R / 510.0f), Light * (0.5f + Tint.G / 510.0f), Light * (0.5f + Tint.B / 510.0f)};
			const float Largest = std::max({Rgb[0], Rgb[1], Rgb[2]});
			int32_t Exponent = 0;
			// Scales the largest channel into 128 to 255 under one shared exponent: 3.0 is 0.75 *
			// 2^2, so the factor is 64, the byte 192 and the stored exponent 130.
			const float Mantissa = std::frexp(Largest, &Exponent) * 256.0f / Largest;
			for (float Channel : Rgb)
			{
				Out.push_back(static_cast<char>(static_cast<uint8_t>(Channel * Mantissa)));
			}
			Out.push_back(static_cast<char>(static_cast<uint8_t>(Exponent + 128)));
		}
	}
	return Out;
}

std::string MakeDemoPlanPng()
{
	const int32_t Width = 500;
	const int32_t Height = 400;
	std::vector<uint8_t> Rgb(static_cast<size_t>(Width) * Height * 3, 255);
	// X1 and Y1 are exclusive, and the rectangle is clipped to the image. Later fills overwrite
	// earlier ones.
	auto Fill = [&](int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, uint8_t Value)
	{
		for (int32_t Y = std::max(0, Y0); Y < std::min(Height, Y1); ++Y)
		{
			for (int32_t X = std::max(0, X0); X < std::min(Width, X1); ++X)
			{
				uint8_t* Pixel = &Rgb[(static_cast<size_t>(Y) * Width + X) * 3];
				Pixel[0] = Pixel[1] = Pixel[2] = Value;
			}
		}
	};
	// Outer walls at 10 % and 90 % of each side, an inner wall at the middle, a door gap in it and a window in the top wall.
	Fill(50, 40, 450, 48, 0);
	Fill(50, 352, 450, 360, 0);
	Fill(50, 40, 58, 360, 0);
	Fill(442, 40, 450, 360, 0);
	Fill(246, 40, 254, 360, 0);
	// Has to follow the inner wall it cuts through. Rows 180 to 220 of 400 are the door's 450 to
	// 550 in DemoPlanExtractionJson.
	Fill(246, 180, 254, 220, 255);
	Fill(130, 40, 170, 48, 160);
	return EncodePng(Width, Height, Rgb);
}

// Has to change together with MakeDemoPlanPng: the window's x of 260 to 340 is columns 130 to 170
// of 500, and the top wall's y of 110 is row 44, the middle of its thickness.
std::string DemoPlanExtractionJson()
{
	return R"({"success":true,"scale":{"plan_width_cm":1000,"unit":"cm"},)"
		   R"("walls":[{"x1":100,"y1":110,"x2":900,"y2":110},{"x1":900,"y1":110,"x2":900,"y2":890},{"x1":900,"y1":890,"x2":100,"y2":890},{"x1":100,"y1":890,"x2":100,"y2":110},{"x1":500,"y1":110,"x2":500,"y2":890}],)"
		   R"("doors":[{"x1":500,"y1":450,"x2":500,"y2":550,"type":"door:door_opening","swing":{"x":540,"y":450}}],)"
		   R"("windows":[{"x1":260,"y1":110,"x2":340,"y2":110,"type":"window:double_window"}]})";
}
} // namespace DevSeed
