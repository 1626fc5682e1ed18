/*
 * Turns the bytes of a GLB or text glTF into a tinygltf model with checked references, or leaves
 * an empty model and a reason. LoadDocument tells text from binary, checks the GLB chunk layout,
 * lets the extension code rewrite the JSON, then runs the parser with callbacks that confine file
 * reads to one folder and keep images encoded. Once extensions are applied, ValidateModel checks
 * buffer views, accessors, meshes, nodes, skins, materials, textures and images, in that order.
 * Later checks index through what earlier ones accepted, so the order must stay. Helpers report by
 * returning false, mostly with text in OutError.
 */
#include "glTFRuntimeDocument.h"

#include "glTFRuntimeExtensions.h"

#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace glTFRuntimeDocument
{
namespace
{
constexpr uint32_t GlbMagic = 0x46546C67; // "glTF"
constexpr uint32_t GlbChunkJson = 0x4E4F534A;
constexpr uint32_t GlbChunkBin = 0x004E4942;

// Assembles the value from single bytes, lowest first, so neither alignment nor the host's byte
// order matters: 67 6C 54 46 gives 0x46546C67. The caller must have four readable bytes.
uint32_t ReadU32(const uint8_t* Bytes)
{
	return uint32_t(Bytes[0]) | (uint32_t(Bytes[1]) << 8) | (uint32_t(Bytes[2]) << 16) | (uint32_t(Bytes[3]) << 24);
}

// Walks the chunk list without reading chunk contents, so the parser and RewriteForParser can rely
// on the layout. It looks at the first chunk's type alone; later chunks may have any type as long
// as they fit.
bool CheckGlbContainer(const uint8_t* Data, size_t Size, std::string& OutError)
{
	// 20 bytes are the 12-byte file header plus the 8-byte header of the first chunk, so the fixed
	// reads up to that point stay in range.
	if (Size < 20)
	{
		OutError = "GLB shorter than its header";
		return false;
	}
	if (ReadU32(Data) != GlbMagic)
	{
		OutError = "not a GLB file (bad magic)";
		return false;
	}
	if (ReadU32(Data + 4) != 2)
	{
		OutError = "unsupported GLB version";
		return false;
	}
	const uint64_t Declared = ReadU32(Data + 8);
	// Bytes after the declared length are tolerated, but a declared length beyond the data is not.
	// The lower bound of 20 makes the loop below run at least once.
	if (Declared > Size || Declared < 20)
	{
		OutError = "GLB length does not match the file (truncated)";
		return false;
	}
	uint64_t Offset = 12;
	bool bFirst = true;
	while (Offset < Declared)
	{
		if (Declared - Offset < 8)
		{
			OutError = "GLB chunk header truncated";
			return false;
		}
		const uint64_t ChunkLength = ReadU32(Data + Offset);
		const uint32_t ChunkType = ReadU32(Data + Offset + 4);
		// The remaining room is subtracted rather than the length added. With Declared 100 and
		// Offset 12, a chunk may hold at most 100 - 12 - 8 = 80 bytes, which moves Offset to
		// exactly 100 and ends the loop.
		if (ChunkLength > Declared - Offset - 8)
		{
			OutError = "GLB chunk runs past the end of the file (truncated)";
			return false;
		}
		if (bFirst && (ChunkType != GlbChunkJson || ChunkLength == 0))
		{
			OutError = "GLB does not start with a JSON chunk";
			return false;
		}
		bFirst = false;
		Offset += 8 + ChunkLength;
	}
	return !bFirst;
}

// State handed to the file callbacks through their user pointer. Base is already normalised by
// LoadDocument, and an empty one refuses every path.
struct FFileAccess
{
	std::filesystem::path Base;
};

// Decides from the path text alone, without touching the disk. With Base "assets/car",
// "assets/car/tex/a.png" becomes "tex/a.png" and passes, while "assets/bus/a.png" becomes
// "../bus/a.png" and is refused.
bool InsideBase(const FFileAccess& Access, const std::string& Path)
{
	if (Access.Base.empty())
	{
		return false;
	}
	// Normalising folds inner steps such as "a/../b" into "b", so a ".." that survives climbs
	// above the path's own start.
	const std::filesystem::path Candidate = std::filesystem::path(Path).lexically_normal();
	for (const std::filesystem::path& Part : Candidate)
	{
		if (Part == "..")
		{
			return false;
		}
	}
	const std::filesystem::path Relative = Candidate.lexically_relative(Access.Base);
	// An empty result means the two paths cannot be related, for example when one is absolute and
	// the other relative.
	return !Relative.empty() && *Relative.begin() != "..";
}

// The folder test comes first, so a path outside Base is reported as absent without asking the
// disk. The error_code overload turns file system errors into false instead of an exception.
bool FileExistsInBase(const std::string& Path, void* UserData)
{
	const FFileAccess& Access = *static_cast<const FFileAccess*>(UserData);
	std::error_code Error;
	return InsideBase(Access, Path) && std::filesystem::is_regular_file(Path, Error);
}

std::string ExpandNothing(const std::string& Path, void*)
{
	// No home-folder or variable expansion: a name in a file stays that name.
	return Path;
}

// Repeats the folder test instead of relying on an earlier FileExistsInBase call. Out is replaced
// as a whole, and only once the file has opened.
bool ReadFileInBase(std::vector<unsigned char>* Out, std::string* Error, const std::string& Path, void* UserData)
{
	const FFileAccess& Access = *static_cast<const FFileAccess*>(UserData);
	if (!InsideBase(Access, Path))
	{
		if (Error)
		{
			*Error += "external file outside the model's folder refused\n";
		}
		return false;
	}
	std::ifstream Stream(Path, std::ios::binary);
	if (!Stream)
	{
		return false;
	}
	Out->assign(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
	return true;
}

// Fills the write slot of the callback set; loading has no reason to write, so each request fails.
bool RefuseWrite(std::string* Error, const std::string&, const std::vector<unsigned char>&, void*)
{
	return false;
}

// Compares by subtraction because Offset + Length could wrap around. Offset 10 with Length 8 in
// Size 16 fails, since only 6 bytes remain; a zero length exactly at the end passes.
bool RangeInside(uint64_t Offset, uint64_t Length, uint64_t Size)
{
	return Offset <= Size && Length <= Size - Offset;
}

// Images stay encoded; the engine side decodes them with its own image wrappers when a texture is made. The parser
// hands over an image's buffer view without checking it lies inside its buffer, so that is checked here.
bool KeepImageEncoded(tinygltf::Image* Image, const int, std::string*, std::string*, int, int, const unsigned char* Bytes, int Size, void* UserData)
{
	if (!Bytes || Size <= 0)
	{
		return false;
	}
	// UserData is the model being parsed, as registered in LoadDocument, so its buffers and views
	// can be looked up here.
	const tinygltf::Model& Model = *static_cast<const tinygltf::Model*>(UserData);
	// An index of -1 means the bytes came from a URI and there is no view range to compare.
	if (Image->bufferView != -1)
	{
		const tinygltf::BufferView& View = Model.bufferViews[size_t(Image->bufferView)];
		if (!RangeInside(View.byteOffset, View.byteLength, Model.buffers[size_t(View.buffer)].data.size()))
		{
			return false;
		}
	}
	Image->image.assign(Bytes, Bytes + Size);
	// Marks the stored bytes as the encoded file rather than pixels; the size is left at -1
	// because nothing has been decoded to learn it.
	Image->as_is = true;
	Image->width = -1;
	Image->height = -1;
	return true;
}

bool ValidIndex(int Index, size_t Count)
{
	return Index >= 0 && size_t(Index) < Count;
}

// tinygltf stores -1 for a reference the document leaves out. Other negative values are refused,
// so code that finds something other than -1 can index with it.
bool OptionalIndex(int Index, size_t Count)
{
	return Index == -1 || ValidIndex(Index, Count);
}

size_t ComponentSize(int ComponentType)
{
	switch (ComponentType)
	{
	case TINYGLTF_COMPONENT_TYPE_BYTE:
	case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
		return 1;
	case TINYGLTF_COMPONENT_TYPE_SHORT:
	case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
		return 2;
	case TINYGLTF_COMPONENT_TYPE_INT:
	case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
	case TINYGLTF_COMPONENT_TYPE_FLOAT:
		return 4;
	// Zero stands for unknown and carries through the multiplication in ElementSize, so
	// ValidateAccessors needs one test for both the type and the component type. Doubles end up
	// here too.
	default:
		return 0;
	}
}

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
	case TINYGLTF_TYPE_MAT2:
		return 4;
	case TINYGLTF_TYPE_MAT3:
		return 9;
	case TINYGLTF_TYPE_MAT4:
		return 16;
	default:
		return 0;
	}
}

// Lets a check record its reason and return false in one statement.
bool Fail(std::string& OutError, const std::string& What)
{
	OutError = What;
	return false;
}

// A view slice of Count elements of ElementBytes each, starting at Offset with the view's stride.
bool SliceInsideView(const tinygltf::Model& Model, int ViewIndex, uint64_t Offset, uint64_t Count, uint64_t ElementBytes, bool bUseViewStride)
{
	if (!ValidIndex(ViewIndex, Model.bufferViews.size()))
	{
		return false;
	}
	const tinygltf::BufferView& View = Model.bufferViews[ViewIndex];
	// A view stride of 0 means tightly packed elements. Sparse parts pass false for bUseViewStride
	// because they are packed whatever the view says.
	const uint64_t Stride = bUseViewStride && View.byteStride != 0 ? uint64_t(View.byteStride) : ElementBytes;
	if (Count == 0)
	{
		return Offset <= View.byteLength;
	}
	if (Stride < ElementBytes)
	{
		return false;
	}
	// The last element needs its own bytes but not the padding after it: 3 elements of 12 bytes at
	// stride 16 span 16 * 2 + 12 = 44 bytes, not 48.
	const uint64_t Span = Stride * (Count - 1) + ElementBytes;
	return RangeInside(Offset, Span, View.byteLength);
}

// Indexes without checks, so the view and its buffer must have passed validation before this is
// called.
const uint8_t* ViewData(const tinygltf::Model& Model, int ViewIndex)
{
	const tinygltf::BufferView& View = Model.bufferViews[ViewIndex];
	return Model.buffers[View.buffer].data.data() + View.byteOffset;
}

// Widens an index to 32 bits. It copies through memcpy because an element may sit at an unaligned
// address. The default case reads four bytes, so callers must first rule out component types other
// than the three unsigned ones.
uint32_t ReadIndexValue(const uint8_t* Element, int ComponentType)
{
	switch (ComponentType)
	{
	case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
		return Element[0];
	case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
	{
		uint16_t Value;
		std::memcpy(&Value, Element, 2);
		return Value;
	}
	default:
	{
		uint32_t Value;
		std::memcpy(&Value, Element, 4);
		return Value;
	}
	}
}

// Needs buffer views that ValidateModel has already accepted, because sparse indices are read from
// their buffers here. Later checks rely on each accessor having a known type and a nonzero count.
bool ValidateAccessors(const tinygltf::Model& Model, const FLoadOptions& Options, std::string& OutError)
{
	for (size_t Index = 0; Index < Model.accessors.size(); ++Index)
	{
		const tinygltf::Accessor& Accessor = Model.accessors[Index];
		const std::string Name = "accessor " + std::to_string(Index);
		const size_t Bytes = ElementSize(Accessor.type, Accessor.componentType);
		if (Bytes == 0)
		{
			return Fail(OutError, Name + " has an unknown type");
		}
		if (Accessor.count == 0 || Accessor.count > Options.MaxAccessorCount)
		{
			return Fail(OutError, Name + " has an absurd element count");
		}
		// An accessor may have no view; glTF then defines its elements as zeros, so there is no
		// range to check.
		if (Accessor.bufferView != -1 && !SliceInsideView(Model, Accessor.bufferView, Accessor.byteOffset, Accessor.count, Bytes, true))
		{
			return Fail(OutError, Name + " reads outside its buffer view");
		}
		if (Accessor.sparse.isSparse)
		{
			const auto& Sparse = Accessor.sparse;
			const size_t IndexBytes = ComponentSize(Sparse.indices.componentType);
			// The tests short-circuit from left to right: signs are checked before the casts to
			// unsigned, and the slices before the loop below reads any index.
			if (Sparse.count <= 0 || size_t(Sparse.count) > Accessor.count || Sparse.indices.byteOffset < 0 || Sparse.values.byteOffset < 0 ||
				(Sparse.indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && Sparse.indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
				 Sparse.indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) ||
				!SliceInsideView(Model, Sparse.indices.bufferView, uint64_t(Sparse.indices.byteOffset), uint64_t(Sparse.count), IndexBytes, false) ||
				!SliceInsideView(Model, Sparse.values.bufferView, uint64_t(Sparse.values.byteOffset), uint64_t(Sparse.count), Bytes, false))
			{
				return Fail(OutError, Name + " has a sparse part outside its buffer views");
			}
			const uint8_t* IndexData = ViewData(Model, Sparse.indices.bufferView) + Sparse.indices.byteOffset;
			for (int Element = 0; Element < Sparse.count; ++Element)
			{
				// A sparse index picks the element to replace, so with a count of 10 the values 0
				// to 9 are allowed.
				if (ReadIndexValue(IndexData + size_t(Element) * IndexBytes, Sparse.indices.componentType) >= Accessor.count)
				{
					return Fail(OutError, Name + " has a sparse index past its count");
				}
			}
		}
	}
	return true;
}

bool ValidateTextureInfo(const tinygltf::Model& Model, int TextureIndex)
{
	return OptionalIndex(TextureIndex, Model.textures.size());
}

// Runs after ValidateAccessors, since it reads index data through accessors and views without
// testing their ranges again.
bool ValidateMeshes(const tinygltf::Model& Model, std::string& OutError)
{
	for (size_t MeshIndex = 0; MeshIndex < Model.meshes.size(); ++MeshIndex)
	{
		const std::string Name = "mesh " + std::to_string(MeshIndex);
		for (const tinygltf::Primitive& Primitive : Model.meshes[MeshIndex].primitives)
		{
			if (!OptionalIndex(Primitive.material, Model.materials.size()))
			{
				return Fail(OutError, Name + " names a missing material");
			}
			// Zero means no positions were seen. That stays unambiguous because ValidateAccessors
			// has refused accessors with no elements.
			size_t VertexCount = 0;
			const auto Position = Primitive.attributes.find("POSITION");
			if (Position != Primitive.attributes.end())
			{
				if (!ValidIndex(Position->second, Model.accessors.size()))
				{
					return Fail(OutError, Name + " names a missing position accessor");
				}
				VertexCount = Model.accessors[Position->second].count;
			}
			for (const auto& Attribute : Primitive.attributes)
			{
				if (!ValidIndex(Attribute.second, Model.accessors.size()))
				{
					return Fail(OutError, Name + " names a missing accessor for " + Attribute.first);
				}
				// One vertex index is used for all attributes, so with 24 positions a normal
				// accessor of 23 elements would be read past its end.
				if (VertexCount != 0 && Model.accessors[Attribute.second].count != VertexCount)
				{
					return Fail(OutError, Name + " has attribute " + Attribute.first + " of another length than its positions");
				}
			}
			if (Primitive.indices != -1)
			{
				if (!ValidIndex(Primitive.indices, Model.accessors.size()))
				{
					return Fail(OutError, Name + " names a missing index accessor");
				}
				const tinygltf::Accessor& Indices = Model.accessors[Primitive.indices];
				if (Indices.type != TINYGLTF_TYPE_SCALAR ||
					(Indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && Indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
					 Indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
				{
					return Fail(OutError, Name + " has indices that are not unsigned integers");
				}
				if (Indices.bufferView != -1 && !Indices.sparse.isSparse)
				{
					const size_t Bytes = ComponentSize(Indices.componentType);
					const tinygltf::BufferView& View = Model.bufferViews[Indices.bufferView];
					const size_t Stride = View.byteStride != 0 ? size_t(View.byteStride) : Bytes;
					const uint8_t* Data = ViewData(Model, Indices.bufferView) + Indices.byteOffset;
					for (size_t Element = 0; Element < Indices.count; ++Element)
					{
						// With 24 vertices, 23 is the last index accepted. Without positions
						// VertexCount is 0, so any index read here is refused.
						if (ReadIndexValue(Data + Element * Stride, Indices.componentType) >= VertexCount)
						{
							return Fail(OutError, Name + " has an index past its vertices");
						}
					}
				}
			}
		}
	}
	return true;
}

bool ValidateAccessorRef(const tinygltf::Model& Model, int Index, int Type)
{
	return ValidIndex(Index, Model.accessors.size()) && Model.accessors[size_t(Index)].type == Type;
}

// Instances of EXT_mesh_gpu_instancing: translation, rotation and scale accessors of one common length.
bool ValidateInstancing(const tinygltf::Model& Model, const tinygltf::Node& Node)
{
	const auto Found = Node.extensions.find("EXT_mesh_gpu_instancing");
	if (Found == Node.extensions.end())
	{
		return true;
	}
	if (Node.mesh == -1 || !Found->second.Has("attributes") || !Found->second.Get("attributes").IsObject())
	{
		return false;
	}
	const tinygltf::Value& Attributes = Found->second.Get("attributes");
	size_t Count = 0;
	const std::pair<const char*, int> Known[] = {{"TRANSLATION", TINYGLTF_TYPE_VEC3}, {"ROTATION", TINYGLTF_TYPE_VEC4}, {"SCALE", TINYGLTF_TYPE_VEC3}};
	for (const auto& [Name, Type] : Known)
	{
		if (!Attributes.Has(Name))
		{
			continue;
		}
		const tinygltf::Value& Value = Attributes.Get(Name);
		const double Index = Value.IsNumber() ? Value.GetNumberAsDouble() : -1.0;
		// The range is tested on the double before the cast to int, and the negated form also
		// refuses NaN. A member that is not a number arrives as -1 and fails here.
		if (!(Index >= 0.0 && Index < double(Model.accessors.size())) || !ValidateAccessorRef(Model, int(Index), Type))
		{
			return false;
		}
		const size_t Length = Model.accessors[size_t(Index)].count;
		// Instances are matched by position across the accessors, so 50 translations beside 40
		// scales are refused.
		if (Count != 0 && Length != Count)
		{
			return false;
		}
		Count = Length;
	}
	return Count != 0;
}

// A skin may leave out its inverse bind matrices, but when present there must be one for each
// joint; extra ones are accepted.
bool ValidateSkins(const tinygltf::Model& Model, std::string& OutError)
{
	for (size_t Index = 0; Index < Model.skins.size(); ++Index)
	{
		const tinygltf::Skin& Skin = Model.skins[Index];
		for (int Joint : Skin.joints)
		{
			if (!ValidIndex(Joint, Model.nodes.size()))
			{
				return Fail(OutError, "skin " + std::to_string(Index) + " names a missing joint");
			}
		}
		if (!OptionalIndex(Skin.skeleton, Model.nodes.size()) ||
			(Skin.inverseBindMatrices != -1 &&
			 (!ValidateAccessorRef(Model, Skin.inverseBindMatrices, TINYGLTF_TYPE_MAT4) || Model.accessors[size_t(Skin.inverseBindMatrices)].count < Skin.joints.size())))
		{
			return Fail(OutError, "skin " + std::to_string(Index) + " has a missing skeleton or too few inverse bind matrices");
		}
	}
	return true;
}

bool ValidateNodes(const tinygltf::Model& Model, std::string& OutError)
{
	const size_t Count = Model.nodes.size();
	// Records each node's single parent, -1 for a root. It catches a node claimed twice and later
	// lets the hierarchy be walked upwards.
	std::vector<int> Parent(Count, -1);
	for (size_t Index = 0; Index < Count; ++Index)
	{
		const tinygltf::Node& Node = Model.nodes[Index];
		const std::string Name = "node " + std::to_string(Index);
		if (!OptionalIndex(Node.mesh, Model.meshes.size()) || !OptionalIndex(Node.camera, Model.cameras.size()) || !OptionalIndex(Node.skin, Model.skins.size()))
		{
			return Fail(OutError, Name + " names a missing mesh, camera or skin");
		}
		// An empty array means that part of the transform was not given; otherwise its length must
		// be exact, as readers take fixed positions.
		if ((!Node.matrix.empty() && Node.matrix.size() != 16) || (!Node.translation.empty() && Node.translation.size() != 3) ||
			(!Node.rotation.empty() && Node.rotation.size() != 4) || (!Node.scale.empty() && Node.scale.size() != 3))
		{
			return Fail(OutError, Name + " has a malformed transform");
		}
		if (!ValidateInstancing(Model, Node))
		{
			return Fail(OutError, Name + " has malformed mesh instances");
		}
		for (int Child : Node.children)
		{
			if (!ValidIndex(Child, Count) || size_t(Child) == Index || Parent[Child] != -1)
			{
				return Fail(OutError, Name + " has a child that is missing, itself or another node's child");
			}
			Parent[Child] = int(Index);
		}
	}
	// With one parent each, a cycle is the only way a node never reaches a root.
	for (size_t Index = 0; Index < Count; ++Index)
	{
		size_t Steps = 0;
		for (int Node = int(Index); Node != -1; Node = Parent[Node])
		{
			// An acyclic path visits at most Count nodes. If nodes 0 and 1 are each other's
			// parent, the walk goes 0, 1, 0 and the third step exceeds the count of 2.
			if (++Steps > Count)
			{
				return Fail(OutError, "the node hierarchy has a cycle");
			}
		}
	}
	for (const tinygltf::Scene& Scene : Model.scenes)
	{
		for (int Root : Scene.nodes)
		{
			if (!ValidIndex(Root, Count))
			{
				return Fail(OutError, "a scene names a missing node");
			}
		}
	}
	if (!OptionalIndex(Model.defaultScene, Model.scenes.size()))
	{
		return Fail(OutError, "the default scene is missing");
	}
	return true;
}
} // namespace

// Multiplies components by bytes per component: a VEC3 of floats gives 3 * 4 = 12.
size_t ElementSize(int Type, int ComponentType)
{
	return ComponentCount(Type) * ComponentSize(ComponentType);
}

// Also usable on a model that was not parsed here. It changes nothing in the model and stops at
// the first problem.
bool ValidateModel(const tinygltf::Model& Model, const FLoadOptions& Options, std::string& OutError)
{
	for (size_t Index = 0; Index < Model.bufferViews.size(); ++Index)
	{
		const tinygltf::BufferView& View = Model.bufferViews[Index];
		if (!ValidIndex(View.buffer, Model.buffers.size()) || !RangeInside(View.byteOffset, View.byteLength, Model.buffers[View.buffer].data.size()))
		{
			return Fail(OutError, "buffer view " + std::to_string(Index) + " lies outside its buffer");
		}
		// Zero means no explicit stride; 4 to 252 is the range glTF allows for one.
		if (View.byteStride != 0 && (View.byteStride < 4 || View.byteStride > 252))
		{
			return Fail(OutError, "buffer view " + std::to_string(Index) + " has an invalid stride");
		}
	}
	// Evaluated left to right with an early stop. Accessors must come first because the mesh, node
	// and skin checks use their types and counts.
	if (!ValidateAccessors(Model, Options, OutError) || !ValidateMeshes(Model, OutError) || !ValidateNodes(Model, OutError) || !ValidateSkins(Model, OutError))
	{
		return false;
	}
	for (const tinygltf::Material& Material : Model.materials)
	{
		if (!ValidateTextureInfo(Model, Material.pbrMetallicRoughness.baseColorTexture.index) ||
			!ValidateTextureInfo(Model, Material.pbrMetallicRoughness.metallicRoughnessTexture.index) ||
			!ValidateTextureInfo(Model, Material.normalTexture.index) || !ValidateTextureInfo(Model, Material.occlusionTexture.index) ||
			!ValidateTextureInfo(Model, Material.emissiveTexture.index))
		{
			return Fail(OutError, "a material names a missing texture");
		}
	}
	for (const tinygltf::Texture& Texture : Model.textures)
	{
		if (!OptionalIndex(Texture.source, Model.images.size()) || !OptionalIndex(Texture.sampler, Model.samplers.size()))
		{
			return Fail(OutError, "a texture names a missing image or sampler");
		}
	}
	for (const tinygltf::Image& Image : Model.images)
	{
		if (!OptionalIndex(Image.bufferView, Model.bufferViews.size()))
		{
			return Fail(OutError, "an image names a missing buffer view");
		}
	}
	return true;
}

bool LoadDocument(const uint8_t* Data, size_t Size, const FLoadOptions& Options, tinygltf::Model& OutModel, std::string& OutError)
{
	// Clears what an earlier load left, so a failure before parsing also leaves an empty model.
	OutModel = tinygltf::Model();
	if (!Data || Size == 0)
	{
		return Fail(OutError, "empty file");
	}
	size_t First = 0;
	while (First < Size && (Data[First] == ' ' || Data[First] == '\t' || Data[First] == '\r' || Data[First] == '\n'))
	{
		++First;
	}
	// JSON may start with whitespace, so the first other byte decides. Input that does not begin
	// with a brace is treated as GLB and must pass the container check.
	const bool bText = First < Size && Data[First] == '{';
	if (!bText && !CheckGlbContainer(Data, Size, OutError))
	{
		return false;
	}
	// An empty result means the original bytes can be parsed as they are. Otherwise Data points
	// into Rewritten, which must therefore live until the parser has returned.
	const std::vector<uint8_t> Rewritten = glTFRuntimeExtensions::RewriteForParser(Data, Size, bText);
	if (!Rewritten.empty())
	{
		Data = Rewritten.data();
		Size = Rewritten.size();
	}
	// The parser takes its length as unsigned int; a larger size would be cut short by the casts
	// below. The test follows the rewrite because that can change the size.
	if (Size > size_t(UINT32_MAX))
	{
		return Fail(OutError, "file too large");
	}

	// The callbacks keep a pointer to this local, so it has to outlive the Loader calls.
	FFileAccess Access;
	if (!Options.BaseDir.empty())
	{
		Access.Base = std::filesystem::path(Options.BaseDir).lexically_normal();
	}
	tinygltf::TinyGLTF Loader;
	Loader.SetFsCallbacks(tinygltf::FsCallbacks{&FileExistsInBase, &ExpandNothing, &ReadFileInBase, &RefuseWrite, &Access});
	// The image callback gets the same model that the parser fills, which is how it finds the view
	// behind an image.
	Loader.SetImageLoader(&KeepImageEncoded, &OutModel);

	std::string Error;
	std::string Warning;
	const bool bLoaded = bText
							 ? Loader.LoadASCIIFromString(&OutModel, &Error, &Warning, reinterpret_cast<const char*>(Data), unsigned(Size), Access.Base.string())
							 : Loader.LoadBinaryFromMemory(&OutModel, &Error, &Warning, Data, unsigned(Size), Access.Base.string());
	if (!bLoaded)
	{
		// Drops whatever the parser had filled in before it failed.
		OutModel = tinygltf::Model();
		return Fail(OutError, Error.empty() ? std::string("the glTF document could not be parsed") : Error);
	}
	glTFRuntimeExtensions::FDecodeLimits Limits;
	Limits.MaxElementCount = Options.MaxAccessorCount;
	Limits.MaxDecodedBytes = Options.MaxDecodedBytes;
	// Unsupported requirements are refused before any decoding work. Validation comes last because
	// applying extensions adds buffers, views and accessors and redirects references, and those
	// results need checking too.
	if (!glTFRuntimeExtensions::CheckRequiredExtensions(OutModel, OutError) || !glTFRuntimeExtensions::ApplyExtensions(OutModel, Limits, OutError) ||
		!ValidateModel(OutModel, Options, OutError))
	{
		OutModel = tinygltf::Model();
		return false;
	}
	return true;
}
} // namespace glTFRuntimeDocument
