/*
 * Brings compressed or alternative glTF data into the plain form the rest of the loader reads.
 * RewriteForParser works on the raw bytes before parsing and adjusts JSON for meshopt fallback
 * buffers and Draco primitives. After parsing, CheckRequiredExtensions refuses what is
 * unsupported, and ApplyExtensions decodes meshopt views, then Draco primitives, picks WebP images
 * and converts specular-glossiness materials, all inside the model. Decoded data goes into
 * appended buffers, with views and accessors pointed at it. DecodeWebP works apart from the model
 * and turns encoded image bytes into pixels.
 */
#include "glTFRuntimeExtensions.h"

#include <draco/compression/decode.h>
#include <meshoptimizer.h>
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace glTFRuntimeExtensions
{
namespace
{
const char* const Meshopt = "EXT_meshopt_compression";
const char* const Draco = "KHR_draco_mesh_compression";
const char* const WebP = "EXT_texture_webp";
const char* const SpecularGlossiness = "KHR_materials_pbrSpecularGlossiness";

/** What a file may require: everything here is decoded, converted or read as the extension says. */
const std::set<std::string>& RequirableExtensions()
{
	// Built on the first call and shared afterwards. A name added here makes
	// CheckRequiredExtensions accept files that depend on it, so the support has to exist first.
	static const std::set<std::string> Names = {Meshopt, Draco, WebP, SpecularGlossiness, "KHR_mesh_quantization", "KHR_texture_transform",
												"EXT_mesh_gpu_instancing", "KHR_materials_emissive_strength"};
	return Names;
}

/** Read as well, but never needed to show the model right. */
const std::set<std::string>& UnderstoodExtensions()
{
	// Used just to keep these names out of the ignored list; a file that requires one is still
	// refused.
	static const std::set<std::string> Names = {"KHR_materials_specular"};
	return Names;
}

bool Fail(std::string& OutError, const std::string& What)
{
	OutError = What;
	return false;
}

/** A whole number member in [0, Max]; Default when absent. Doubles out of range are refused, never cast. */
bool ReadCount(const tinygltf::Value& Object, const char* Key, bool bRequired, uint64_t Default, uint64_t Max, uint64_t& Out)
{
	// A missing member writes Default in both cases, but succeeds only when it was optional.
	if (!Object.IsObject() || !Object.Has(Key))
	{
		Out = Default;
		return !bRequired;
	}
	const tinygltf::Value& Member = Object.Get(Key);
	if (!Member.IsNumber())
	{
		return false;
	}
	const double Number = Member.GetNumberAsDouble();
	// Written as a negated comparison so that NaN is refused as well. The floor test rejects
	// fractions: 3 passes, 3.5 does not.
	if (!(Number >= 0.0) || Number > double(Max) || std::floor(Number) != Number)
	{
		return false;
	}
	Out = uint64_t(Number);
	return true;
}

// Reads a required index below Count: with 4 entries, 0 to 3 pass, and with none nothing does. Out
// keeps its old value on failure.
bool ReadIndex(const tinygltf::Value& Object, const char* Key, size_t Count, int& Out)
{
	uint64_t Value = 0;
	if (!ReadCount(Object, Key, true, 0, uint64_t(INT32_MAX), Value) || Value >= Count)
	{
		return false;
	}
	Out = int(Value);
	return true;
}

// A member of the wrong type counts as absent. For a meshopt mode that yields the empty default,
// which matches no known mode and is refused there.
std::string ReadString(const tinygltf::Value& Object, const char* Key, const std::string& Default)
{
	if (Object.IsObject() && Object.Has(Key) && Object.Get(Key).IsString())
	{
		return Object.Get(Key).Get<std::string>();
	}
	return Default;
}

// Falls back to Default for absent, non-numeric and non-finite members, so the caller gets a
// usable number but no sign that the file was malformed.
double ReadNumber(const tinygltf::Value& Object, const char* Key, double Default)
{
	if (Object.IsObject() && Object.Has(Key) && Object.Get(Key).IsNumber())
	{
		const double Value = Object.Get(Key).GetNumberAsDouble();
		return std::isfinite(Value) ? Value : Default;
	}
	return Default;
}

// Covers scalars and vectors only. Matrices give 0, which makes DecodeDracoPrimitive refuse them
// as attributes.
size_t ComponentCount(int Type)
{
	switch (Type)
	{
	case TINYGLTF_TYPE_SCALAR:
		return 1;
	case TINYGLTF_TYPE_VEC2:
		return 2;
	case TINYGLTF_TYPE_VEC3:
		return 3;
	case TINYGLTF_TYPE_VEC4:
		return 4;
	default:
		return 0;
	}
}

/** Appends a buffer holding Bytes and a view over all of it; returns the view's index. */
int AddBufferAndView(tinygltf::Model& Model, std::vector<unsigned char>&& Bytes)
{
	tinygltf::Buffer Buffer;
	Buffer.data = std::move(Bytes);
	tinygltf::BufferView View;
	View.buffer = int(Model.buffers.size());
	View.byteOffset = 0;
	// The length is taken after the bytes have moved into Buffer and before Buffer itself moves
	// into the model.
	View.byteLength = Buffer.data.size();
	// Both lists may reallocate here, so references to a buffer or view taken before the call must
	// not be used after it.
	Model.buffers.push_back(std::move(Buffer));
	Model.bufferViews.push_back(View);
	return int(Model.bufferViews.size()) - 1;
}

// Replaces one compressed view with a plain one: read the record, check it against the source
// buffer and the limits, decode into new memory, then redirect the view. The view keeps its index,
// so accessors that name it need no change.
bool DecodeMeshoptView(tinygltf::Model& Model, size_t ViewIndex, const FDecodeLimits& Limits, size_t& InOutDecodedBytes, std::string& OutError)
{
	tinygltf::BufferView& View = Model.bufferViews[ViewIndex];
	const tinygltf::Value& Extension = View.extensions.at(Meshopt);
	const std::string Name = "buffer view " + std::to_string(ViewIndex);
	int Buffer = -1;
	uint64_t Offset = 0;
	uint64_t Length = 0;
	uint64_t Stride = 0;
	uint64_t Count = 0;
	// The record names its own source buffer and range, separate from those of the view that
	// carries it. Count is capped here so that the size computed below stays bounded.
	if (!ReadIndex(Extension, "buffer", Model.buffers.size(), Buffer) || !ReadCount(Extension, "byteOffset", false, 0, UINT32_MAX, Offset) ||
		!ReadCount(Extension, "byteLength", true, 0, UINT32_MAX, Length) || !ReadCount(Extension, "byteStride", true, 0, 256, Stride) ||
		!ReadCount(Extension, "count", true, 0, Limits.MaxElementCount, Count))
	{
		return Fail(OutError, Name + " has a malformed meshopt compression record");
	}
	const std::vector<unsigned char>& Source = Model.buffers[size_t(Buffer)].data;
	if (Offset > Source.size() || Length > Source.size() - Offset)
	{
		return Fail(OutError, Name + " has meshopt data outside its buffer");
	}
	const std::string Mode = ReadString(Extension, "mode", "");
	const std::string Filter = ReadString(Extension, "filter", "NONE");
	const bool bAttributes = Mode == "ATTRIBUTES";
	const bool bIndices = Mode == "TRIANGLES" || Mode == "INDICES";
	// The decoder's own preconditions, checked here because it asserts rather than refuses.
	const bool bStrideFits = bAttributes ? (Stride > 0 && Stride % 4 == 0) : (Stride == 2 || Stride == 4);
	// Each filter works on fixed element sizes: octahedral on 4 or 8 bytes, quaternion on 8,
	// exponential on multiples of 4. All three apply to attributes alone, so an index mode accepts
	// just NONE.
	const bool bFilterFits = Filter == "NONE" || (bAttributes && Filter == "OCTAHEDRAL" && (Stride == 4 || Stride == 8)) ||
							 (bAttributes && Filter == "QUATERNION" && Stride == 8) || (bAttributes && Filter == "EXPONENTIAL" && Stride % 4 == 0);
	// Triangle mode codes whole triangles, hence the multiple of three: 36 indices pass, 37 do
	// not.
	if ((!bAttributes && !bIndices) || !bStrideFits || !bFilterFits || (Mode == "TRIANGLES" && Count % 3 != 0))
	{
		return Fail(OutError, Name + " has a meshopt mode, stride or filter that does not fit");
	}
	const uint64_t Decoded = Count * Stride;
	// The output must cover the view's own length: 100 elements of 12 bytes give 1200, enough for
	// a view of 1200 but not 1201. The second test compares with what is left of the shared
	// budget, and the min keeps that subtraction from wrapping.
	if (Decoded < View.byteLength || Decoded > Limits.MaxDecodedBytes - std::min<uint64_t>(InOutDecodedBytes, Limits.MaxDecodedBytes))
	{
		return Fail(OutError, Name + " decodes to a size that does not fit its view or the limits");
	}
	// Charged before the allocation, so the total over all views stays within the limit.
	InOutDecodedBytes += Decoded;
	// One spare byte for an empty view keeps the vector from being empty; the resize further down
	// removes it.
	std::vector<unsigned char> Out(size_t(Decoded) + (Decoded == 0 ? 1 : 0));
	const unsigned char* Encoded = Source.data() + Offset;
	int Result = 0;
	if (Count > 0)
	{
		if (bAttributes)
		{
			Result = meshopt_decodeVertexBuffer(Out.data(), size_t(Count), size_t(Stride), Encoded, size_t(Length));
		}
		else if (Mode == "TRIANGLES")
		{
			Result = meshopt_decodeIndexBuffer(Out.data(), size_t(Count), size_t(Stride), Encoded, size_t(Length));
		}
		else
		{
			Result = meshopt_decodeIndexSequence(Out.data(), size_t(Count), size_t(Stride), Encoded, size_t(Length));
		}
	}
	// The meshopt decoders return zero on success and a nonzero code for malformed data.
	if (Result != 0)
	{
		return Fail(OutError, Name + " has meshopt data that does not decode");
	}
	// Filters are undone in place after decompression and leave the element size unchanged, so Out
	// needs no second buffer.
	if (Count > 0 && Filter == "OCTAHEDRAL")
	{
		meshopt_decodeFilterOct(Out.data(), size_t(Count), size_t(Stride));
	}
	else if (Count > 0 && Filter == "QUATERNION")
	{
		meshopt_decodeFilterQuat(Out.data(), size_t(Count), size_t(Stride));
	}
	else if (Count > 0 && Filter == "EXPONENTIAL")
	{
		meshopt_decodeFilterExp(Out.data(), size_t(Count), size_t(Stride));
	}
	Out.resize(size_t(Decoded));
	tinygltf::Buffer Plain;
	Plain.data = std::move(Out);
	Model.buffers.push_back(std::move(Plain));
	// Length and stride stay as the file gave them; only the source changes. Erasing the record
	// destroys the value Extension refers to, so it must come after the last use of it.
	tinygltf::BufferView& Repointed = Model.bufferViews[ViewIndex];
	Repointed.buffer = int(Model.buffers.size()) - 1;
	Repointed.byteOffset = 0;
	Repointed.extensions.erase(Meshopt);
	return true;
}

// Tests each level's type before reading it, so a malformed flag simply counts as not a fallback.
bool IsMeshoptFallback(const tinygltf::Buffer& Buffer)
{
	const auto Found = Buffer.extensions.find(Meshopt);
	return Found != Buffer.extensions.end() && Found->second.IsObject() && Found->second.Has("fallback") && Found->second.Get("fallback").IsBool() &&
		   Found->second.Get("fallback").Get<bool>();
}

bool DecodeMeshopt(tinygltf::Model& Model, const FDecodeLimits& Limits, std::string& OutError)
{
	// The byte budget is shared by all views in the model, not granted to each one.
	size_t DecodedBytes = 0;
	const size_t Views = Model.bufferViews.size();
	for (size_t Index = 0; Index < Views; ++Index)
	{
		if (Model.bufferViews[Index].extensions.count(Meshopt) && !DecodeMeshoptView(Model, Index, Limits, DecodedBytes, OutError))
		{
			return false;
		}
	}
	// A fallback buffer holds nothing real (the parser may have filled it with the binary chunk): any view still
	// reading it is refused by the document's range checks.
	for (tinygltf::Buffer& Buffer : Model.buffers)
	{
		if (IsMeshoptFallback(Buffer))
		{
			// Cleared only after the decode loop. With no bytes left, a view of nonzero length
			// that still points here fails the range test in ValidateModel.
			Buffer.data.clear();
		}
	}
	return true;
}

// Resolves a view to a pointer and size with full range checks, because Draco decoding runs before
// ValidateModel has looked at the views. The pointer borrows the buffer's memory and is valid only
// while that buffer is unchanged.
bool ViewBytes(const tinygltf::Model& Model, int ViewIndex, const unsigned char*& OutData, size_t& OutSize)
{
	if (ViewIndex < 0 || size_t(ViewIndex) >= Model.bufferViews.size())
	{
		return false;
	}
	const tinygltf::BufferView& View = Model.bufferViews[size_t(ViewIndex)];
	if (View.buffer < 0 || size_t(View.buffer) >= Model.buffers.size())
	{
		return false;
	}
	const std::vector<unsigned char>& Data = Model.buffers[size_t(View.buffer)].data;
	if (View.byteOffset > Data.size() || View.byteLength > Data.size() - View.byteOffset)
	{
		return false;
	}
	OutData = Data.data() + View.byteOffset;
	OutSize = View.byteLength;
	return true;
}

// Decodes one compressed mesh, gives the primitive fresh float accessors for the attributes it
// lists, and builds a new 32-bit index accessor. It appends to the model's buffers, views and
// accessors but not to its meshes, so the Primitive reference stays valid throughout.
bool DecodeDracoPrimitive(tinygltf::Model& Model, tinygltf::Primitive& Primitive, const std::string& Name, const FDecodeLimits& Limits, std::string& OutError)
{
	// A copy, so the attribute list read further down does not depend on the primitive's own
	// extension entry.
	const tinygltf::Value Extension = Primitive.extensions.at(Draco);
	int ViewIndex = -1;
	const unsigned char* Bytes = nullptr;
	size_t Size = 0;
	if (!ReadIndex(Extension, "bufferView", Model.bufferViews.size(), ViewIndex) || !ViewBytes(Model, ViewIndex, Bytes, Size) || !Extension.Has("attributes") ||
		!Extension.Get("attributes").IsObject())
	{
		return Fail(OutError, Name + " has a malformed Draco compression record");
	}
	draco::DecoderBuffer Buffer;
	Buffer.Init(reinterpret_cast<const char*>(Bytes), Size);
	draco::Decoder Decoder;
	auto Decoded = Decoder.DecodeMeshFromBuffer(&Buffer);
	// Both are tested: the decoder's status and that it really delivered a mesh.
	if (!Decoded.ok() || !Decoded.value())
	{
		return Fail(OutError, Name + " has Draco data that does not decode");
	}
	const std::unique_ptr<draco::Mesh> Mesh = std::move(Decoded).value();
	const size_t Points = Mesh->num_points();
	// Each face has three corners, so 12 faces give 36 indices. The limit is applied to this
	// number, not to the face count.
	const size_t Corners = size_t(Mesh->num_faces()) * 3;
	if (Points == 0 || Points > Limits.MaxElementCount || Corners > Limits.MaxElementCount)
	{
		return Fail(OutError, Name + " decodes to an absurd number of Draco points or faces");
	}

	const tinygltf::Value& Attributes = Extension.Get("attributes");
	for (const std::string& Attribute : Attributes.Keys())
	{
		const auto Target = Primitive.attributes.find(Attribute);
		// An attribute named by the extension but not by the primitive has no accessor to describe
		// its type, so it is passed over.
		if (Target == Primitive.attributes.end())
		{
			continue;
		}
		uint64_t UniqueId = 0;
		if (!ReadCount(Attributes, Attribute.c_str(), true, 0, UINT32_MAX, UniqueId) || Target->second < 0 || size_t(Target->second) >= Model.accessors.size())
		{
			return Fail(OutError, Name + " has a malformed Draco attribute " + Attribute);
		}
		const draco::PointAttribute* Source = Mesh->GetAttributeByUniqueId(uint32_t(UniqueId));
		// Taken by value because the list grows below. The original entry also stays as it was,
		// since other primitives may share it.
		tinygltf::Accessor Accessor = Model.accessors[size_t(Target->second)];
		const size_t Components = ComponentCount(Accessor.type);
		if (!Source || Components == 0)
		{
			return Fail(OutError, Name + " names a Draco attribute " + Attribute + " the data does not hold");
		}
		// Points is within the element limit and Components is at most 4, so the product stays
		// small. A VEC3 over 100 points takes 100 * 3 * 4 = 1200 bytes.
		std::vector<unsigned char> Values(Points * Components * sizeof(float));
		float* Out = reinterpret_cast<float*>(Values.data());
		for (size_t Point = 0; Point < Points; ++Point)
		{
			// Draco can store a value once for several points; mapped_index finds the stored entry
			// for a point, and the output is expanded to one value per point.
			if (!Source->ConvertValue<float>(Source->mapped_index(draco::PointIndex(uint32_t(Point))), int8_t(Components), Out + Point * Components))
			{
				return Fail(OutError, Name + " has Draco attribute values that do not convert");
			}
		}
		Accessor.bufferView = AddBufferAndView(Model, std::move(Values));
		// The new view holds this attribute alone, so the offset into the old view no longer
		// applies.
		Accessor.byteOffset = 0;
		Accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
		Accessor.normalized = false;
		Accessor.count = Points;
		// A default-made accessor supplies an empty sparse part; the old one would otherwise
		// replace elements of the decoded data.
		Accessor.sparse = tinygltf::Accessor().sparse;
		Model.accessors.push_back(Accessor);
		// From here the primitive uses the decoded accessor. Attributes the extension does not
		// list keep their old one, and ValidateMeshes later compares their counts.
		Target->second = int(Model.accessors.size()) - 1;
	}

	std::vector<unsigned char> Indices(std::max<size_t>(Corners, 1) * sizeof(uint32_t));
	for (draco::FaceIndex Face(0); Face < Mesh->num_faces(); ++Face)
	{
		for (int Corner = 0; Corner < 3; ++Corner)
		{
			const uint32_t Value = Mesh->face(Face)[Corner].value();
			// Places corner c of face f at index f * 3 + c: face 2, corner 1 is index 7, at byte
			// 28.
			std::memcpy(Indices.data() + (size_t(Face.value()) * 3 + size_t(Corner)) * sizeof(uint32_t), &Value, sizeof(uint32_t));
		}
	}
	// The document check refuses accessors without elements, so a mesh with points but no faces is
	// turned away here with a clearer reason.
	if (Corners == 0)
	{
		return Fail(OutError, Name + " has Draco data without triangles");
	}
	tinygltf::Accessor IndexAccessor;
	IndexAccessor.bufferView = AddBufferAndView(Model, std::move(Indices));
	IndexAccessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
	IndexAccessor.type = TINYGLTF_TYPE_SCALAR;
	IndexAccessor.count = Corners;
	Model.accessors.push_back(IndexAccessor);
	Primitive.indices = int(Model.accessors.size()) - 1;
	// The indices were built as separate triangles, so whatever mode the file gave is replaced.
	Primitive.mode = TINYGLTF_MODE_TRIANGLES;
	Primitive.extensions.erase(Draco);
	return true;
}

bool DecodeDraco(tinygltf::Model& Model, const FDecodeLimits& Limits, std::string& OutError)
{
	for (size_t MeshIndex = 0; MeshIndex < Model.meshes.size(); ++MeshIndex)
	{
		for (size_t PrimitiveIndex = 0; PrimitiveIndex < Model.meshes[MeshIndex].primitives.size(); ++PrimitiveIndex)
		{
			tinygltf::Primitive& Primitive = Model.meshes[MeshIndex].primitives[PrimitiveIndex];
			if (Primitive.extensions.count(Draco) &&
				!DecodeDracoPrimitive(Model, Primitive, "mesh " + std::to_string(MeshIndex) + " primitive " + std::to_string(PrimitiveIndex), Limits, OutError))
			{
				return false;
			}
		}
	}
	return true;
}

// Points a texture at its WebP image, replacing the ordinary source it may also name as an
// alternative. Textures without the extension are left alone.
bool TakeWebPSources(tinygltf::Model& Model, std::string& OutError)
{
	for (tinygltf::Texture& Texture : Model.textures)
	{
		const auto Found = Texture.extensions.find(WebP);
		if (Found == Texture.extensions.end())
		{
			continue;
		}
		int Source = -1;
		if (!ReadIndex(Found->second, "source", Model.images.size(), Source))
		{
			return Fail(OutError, "a texture names a missing WebP image");
		}
		Texture.source = Source;
	}
	return true;
}

// Overwrites the metallic-roughness values of materials that carry the extension, so later code
// deals with one material model. The extension record stays on the material, which keeps its
// glossiness texture reachable.
bool ConvertSpecularGlossiness(tinygltf::Model& Model, std::string& OutError)
{
	for (tinygltf::Material& Material : Model.materials)
	{
		const auto Found = Material.extensions.find(SpecularGlossiness);
		if (Found == Material.extensions.end())
		{
			continue;
		}
		const tinygltf::Value& Extension = Found->second;
		tinygltf::PbrMetallicRoughness& Pbr = Material.pbrMetallicRoughness;
		// White is the default diffuse colour. It also replaces a base colour the file gave for
		// readers without this extension.
		Pbr.baseColorFactor = {1.0, 1.0, 1.0, 1.0};
		// Only an array of exactly four entries is used. A bad entry becomes 1.0 by itself,
		// without discarding the other channels.
		if (Extension.Has("diffuseFactor") && Extension.Get("diffuseFactor").IsArray() && Extension.Get("diffuseFactor").ArrayLen() == 4)
		{
			for (int Channel = 0; Channel < 4; ++Channel)
			{
				const tinygltf::Value& Value = Extension.Get("diffuseFactor").Get(Channel);
				Pbr.baseColorFactor[size_t(Channel)] = Value.IsNumber() && std::isfinite(Value.GetNumberAsDouble()) ? Value.GetNumberAsDouble() : 1.0;
			}
		}
		// Reset first, so a material without a diffuse texture does not keep the base colour
		// texture of its fallback description.
		Pbr.baseColorTexture = tinygltf::TextureInfo();
		if (Extension.Has("diffuseTexture"))
		{
			const tinygltf::Value& Diffuse = Extension.Get("diffuseTexture");
			uint64_t TexCoord = 0;
			if (!ReadIndex(Diffuse, "index", Model.textures.size(), Pbr.baseColorTexture.index) || !ReadCount(Diffuse, "texCoord", false, 0, 7, TexCoord))
			{
				return Fail(OutError, "a specular-glossiness material names a missing diffuse texture");
			}
			Pbr.baseColorTexture.texCoord = int(TexCoord);
			// The texture's own extensions sit inside the JSON value, so the transform has to be
			// carried over by hand or it would be lost.
			if (Diffuse.Has("extensions") && Diffuse.Get("extensions").Has("KHR_texture_transform"))
			{
				Pbr.baseColorTexture.extensions["KHR_texture_transform"] = Diffuse.Get("extensions").Get("KHR_texture_transform");
			}
		}
		if (Extension.Has("specularGlossinessTexture"))
		{
			int Index = -1;
			// The index is checked and then dropped. ValidateModel does not look inside material
			// extensions, so this is where a bad one is caught.
			if (!ReadIndex(Extension.Get("specularGlossinessTexture"), "index", Model.textures.size(), Index))
			{
				return Fail(OutError, "a specular-glossiness material names a missing specular-glossiness texture");
			}
		}
		// Dielectric with the roughness glossiness implies; a glossiness texture is baked in when it is drawn.
		Pbr.metallicFactor = 0.0;
		// Roughness is the complement of glossiness: 0.75 gives 0.25. A missing factor counts as
		// 1.0 and gives 0, and a factor of 1.5 would give -0.5, which is clamped to 0.
		Pbr.roughnessFactor = std::clamp(1.0 - ReadNumber(Extension, "glossinessFactor", 1.0), 0.0, 1.0);
		Pbr.metallicRoughnessTexture = tinygltf::TextureInfo();
	}
	return true;
}
} // namespace

bool CheckRequiredExtensions(const tinygltf::Model& Model, std::string& OutError)
{
	for (const std::string& Name : Model.extensionsRequired)
	{
		if (!RequirableExtensions().count(Name))
		{
			return Fail(OutError, "the model requires the glTF extension " + Name + ", which is not supported");
		}
	}
	return true;
}

// Lists used extensions that the loader does nothing with, each once and in file order, so a
// caller can report them. It does not fail the load.
std::vector<std::string> IgnoredExtensions(const tinygltf::Model& Model)
{
	std::vector<std::string> Ignored;
	for (const std::string& Name : Model.extensionsUsed)
	{
		if (!RequirableExtensions().count(Name) && !UnderstoodExtensions().count(Name) && std::find(Ignored.begin(), Ignored.end(), Name) == Ignored.end())
		{
			Ignored.push_back(Name);
		}
	}
	return Ignored;
}

// Returns a new file image, or an empty vector when the input should be parsed unchanged. That
// includes JSON it cannot read, which is left for the real parser to report.
std::vector<uint8_t> RewriteForParser(const uint8_t* Data, size_t Size, bool bText)
{
	const auto Read32 = [Data](size_t At)
	{
		return uint32_t(Data[At]) | (uint32_t(Data[At + 1]) << 8) | (uint32_t(Data[At + 2]) << 16) | (uint32_t(Data[At + 3]) << 24);
	};
	size_t JsonOffset = 0;
	size_t JsonLength = Size;
	if (!bText)
	{
		// A container already checked: header, then a JSON chunk inside the file.
		if (Size < 20 || Read32(12) > Size - 20)
		{
			return {};
		}
		// The JSON text begins after the 12-byte file header and the 8-byte chunk header; its
		// length is the field at byte 12.
		JsonOffset = 20;
		JsonLength = Read32(12);
	}
	const std::string_view JsonText(reinterpret_cast<const char*>(Data + JsonOffset), JsonLength);
	// A plain text search spares most files a second JSON parse. A match elsewhere in the text
	// costs only that parse, since the structure is examined below.
	if (JsonText.find(Meshopt) == std::string_view::npos && JsonText.find(Draco) == std::string_view::npos)
	{
		return {};
	}
	// The last argument turns off exceptions; a syntax error gives a discarded value instead.
	nlohmann::json Json = nlohmann::json::parse(JsonText.begin(), JsonText.end(), nullptr, false);
	if (Json.is_discarded() || !Json.is_object())
	{
		return {};
	}
	bool bChanged = false;
	// Membership is tested before the brackets are used, because indexing a missing key would add
	// it to the document.
	if (Json.contains("buffers") && Json["buffers"].is_array())
	{
		for (nlohmann::json& Buffer : Json["buffers"])
		{
			if (Buffer.is_object() && !Buffer.contains("uri") && Buffer.contains("extensions") && Buffer["extensions"].is_object() &&
				Buffer["extensions"].contains(Meshopt) && Buffer["extensions"][Meshopt].is_object() && Buffer["extensions"][Meshopt].value("fallback", false) == true)
			{
				// One byte the parser can always take (from the binary chunk, or inline in a text file); the buffer is
				// emptied after decoding anyway.
				Buffer["byteLength"] = 1;
				if (bText)
				{
					Buffer["uri"] = "data:application/octet-stream;base64,AA==";
				}
				bChanged = true;
			}
		}
	}
	if (Json.contains("meshes") && Json["meshes"].is_array())
	{
		for (nlohmann::json& Mesh : Json["meshes"])
		{
			if (!Mesh.is_object() || !Mesh.contains("primitives") || !Mesh["primitives"].is_array())
			{
				continue;
			}
			for (nlohmann::json& Primitive : Mesh["primitives"])
			{
				if (Primitive.is_object() && Primitive.contains("indices") && Primitive.contains("extensions") && Primitive["extensions"].is_object() &&
					Primitive["extensions"].contains(Draco))
				{
					// The decoded mesh brings its own indices, and DecodeDracoPrimitive sets the
					// primitive's index accessor from them after parsing.
					Primitive.erase("indices");
					bChanged = true;
				}
			}
		}
	}
	if (!bChanged)
	{
		return {};
	}
	std::string Text = Json.dump();
	if (bText)
	{
		return std::vector<uint8_t>(Text.begin(), Text.end());
	}
	// GLB chunks are aligned to 4 bytes and JSON is padded with spaces, so 101 characters grow to
	// 104.
	while (Text.size() % 4 != 0)
	{
		Text.push_back(' ');
	}
	const size_t RestOffset = 20 + JsonLength;
	const size_t Declared = std::min<size_t>(Read32(8), Size);
	// Whatever follows the old JSON chunk, up to the declared end. With 1000 bytes of JSON and
	// 5000 declared, that is 5000 - 1020 = 3980 bytes.
	const size_t Rest = Declared > RestOffset ? Declared - RestOffset : 0;
	std::vector<uint8_t> Out;
	Out.reserve(20 + Text.size() + Rest);
	const auto Put32 = [&Out](uint32_t Value)
	{
		// Lowest byte first, the order Read32 expects.
		for (int Shift = 0; Shift < 32; Shift += 8)
		{
			Out.push_back(uint8_t(Value >> Shift));
		}
	};
	Put32(0x46546C67);
	Put32(2);
	// Both lengths are written anew because the JSON changed size; keeping the old ones would
	// misplace the chunk that follows.
	Put32(uint32_t(20 + Text.size() + Rest));
	Put32(uint32_t(Text.size()));
	Put32(0x4E4F534A);
	Out.insert(Out.end(), Text.begin(), Text.end());
	// Later chunks are copied with their headers, byte for byte, so offsets into the binary data
	// remain right.
	Out.insert(Out.end(), Data + RestOffset, Data + RestOffset + Rest);
	return Out;
}

// Stops at the first failure and may leave the model half converted, which is why LoadDocument
// clears it. Meshopt goes first, so that a view holding Draco data is already plain when the Draco
// step reads it.
bool ApplyExtensions(tinygltf::Model& Model, const FDecodeLimits& Limits, std::string& OutError)
{
	return DecodeMeshopt(Model, Limits, OutError) && DecodeDraco(Model, Limits, OutError) && TakeWebPSources(Model, OutError) &&
		   ConvertSpecularGlossiness(Model, OutError);
}

// A WebP file has "RIFF", four bytes of size, then "WEBP", so 12 bytes are enough to tell. The
// size field is not compared.
bool IsWebP(const uint8_t* Bytes, size_t Size)
{
	return Bytes && Size >= 12 && std::memcmp(Bytes, "RIFF", 4) == 0 && std::memcmp(Bytes + 8, "WEBP", 4) == 0;
}

// Resets the outputs at once and fills them only after a full decode, so a failure leaves no
// pixels and a size of 0 by 0.
bool DecodeWebP(const uint8_t* Bytes, size_t Size, std::vector<uint8_t>& OutBGRA, int& OutWidth, int& OutHeight, int MaxDimension)
{
	OutBGRA.clear();
	OutWidth = 0;
	OutHeight = 0;
	int Width = 0;
	int Height = 0;
	// The dimensions are read from the header and bounded before memory is allocated for them.
	if (!IsWebP(Bytes, Size) || !WebPGetInfo(Bytes, Size, &Width, &Height) || Width <= 0 || Height <= 0 || Width > MaxDimension || Height > MaxDimension)
	{
		return false;
	}
	// Four bytes per pixel, with rows packed tightly: 2 by 3 pixels need 24 bytes at a row stride
	// of 8. Widening to size_t first keeps the product out of int range limits.
	std::vector<uint8_t> Pixels(size_t(Width) * size_t(Height) * 4);
	if (!WebPDecodeBGRAInto(Bytes, Size, Pixels.data(), Pixels.size(), Width * 4))
	{
		return false;
	}
	OutBGRA = std::move(Pixels);
	OutWidth = Width;
	OutHeight = Height;
	return true;
}
} // namespace glTFRuntimeExtensions
