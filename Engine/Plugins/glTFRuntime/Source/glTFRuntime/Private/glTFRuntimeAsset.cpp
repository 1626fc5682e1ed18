#include "glTFRuntimeAsset.h"

#include "glTFRuntimeDocument.h"
#include "IImageWrapperModule.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"

#include <tiny_gltf.h>

DEFINE_LOG_CATEGORY_STATIC(LogglTFRuntime, Log, All);

namespace
{
const TCHAR* const TextureSlots[] = {TEXT("baseColor"), TEXT("normal"), TEXT("metallicRoughness"), TEXT("emissive"), TEXT("specular"), TEXT("occlusion")};

FName SlotParameter(const TCHAR* Slot, const TCHAR* Suffix)
{
	return FName(*(FString(Slot) + Suffix));
}

/** The plug-in's base materials, one per blend mode and sidedness, declared in code and kept for the process. */
UMaterial* BaseMaterial(EBlendMode BlendMode, bool bTwoSided)
{
	static TMap<int32, UMaterial*> Materials;
	const int32 Key = int32(BlendMode) * 2 + (bTwoSided ? 1 : 0);
	if (UMaterial** Found = Materials.Find(Key))
	{
		return *Found;
	}
	UMaterial* Material = NewObject<UMaterial>(GetTransientPackage(), FName(*FString::Printf(TEXT("M_glTFRuntimeBase_%d"), Key)));
	Material->AddToRoot();
	Material->BlendMode = BlendMode;
	Material->TwoSided = bTwoSided ? 1 : 0;
	Material->DeclareVectorParameter(TEXT("baseColorFactor"), FLinearColor(1, 1, 1, 1));
	Material->DeclareScalarParameter(TEXT("metallicFactor"), 1.0f);
	Material->DeclareScalarParameter(TEXT("roughnessFactor"), 1.0f);
	Material->DeclareVectorParameter(TEXT("emissiveFactor"), FLinearColor(0, 0, 0, 1));
	Material->DeclareScalarParameter(TEXT("emissiveStrength"), 1.0f);
	Material->DeclareVectorParameter(TEXT("normalTexScale"), FLinearColor(1, 1, 1, 1));
	Material->DeclareScalarParameter(TEXT("alphaCutoff"), 0.5f);
	for (const TCHAR* Slot : TextureSlots)
	{
		Material->DeclareTextureParameter(SlotParameter(Slot, TEXT("Texture")), nullptr);
		Material->DeclareVectorParameter(SlotParameter(Slot, TEXT("Scale")), FLinearColor(1, 1, 1, 1));
		Material->DeclareScalarParameter(SlotParameter(Slot, TEXT("Rotation")), 0.0f);
		Material->DeclareVectorParameter(SlotParameter(Slot, TEXT("Offset")), FLinearColor(0, 0, 0, 0));
	}
	Materials.Add(Key, Material);
	return Material;
}

bool CacheReads(EglTFRuntimeCacheMode Mode)
{
	return Mode == EglTFRuntimeCacheMode::Read || Mode == EglTFRuntimeCacheMode::ReadWrite;
}

bool CacheWrites(EglTFRuntimeCacheMode Mode)
{
	return Mode == EglTFRuntimeCacheMode::Write || Mode == EglTFRuntimeCacheMode::ReadWrite;
}

double ReadComponent(const uint8* Element, int ComponentType, bool bNormalized)
{
	switch (ComponentType)
	{
	case TINYGLTF_COMPONENT_TYPE_FLOAT:
	{
		float Value;
		FMemory::Memcpy(&Value, Element, 4);
		return Value;
	}
	case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
		return bNormalized ? Element[0] / 255.0 : Element[0];
	case TINYGLTF_COMPONENT_TYPE_BYTE:
	{
		const double Value = int8(Element[0]);
		return bNormalized ? FMath::Max(Value / 127.0, -1.0) : Value;
	}
	case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
	{
		uint16 Value;
		FMemory::Memcpy(&Value, Element, 2);
		return bNormalized ? Value / 65535.0 : Value;
	}
	case TINYGLTF_COMPONENT_TYPE_SHORT:
	{
		int16 Value;
		FMemory::Memcpy(&Value, Element, 2);
		return bNormalized ? FMath::Max(Value / 32767.0, -1.0) : double(Value);
	}
	case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
	{
		uint32 Value;
		FMemory::Memcpy(&Value, Element, 4);
		return Value;
	}
	default:
		return 0.0;
	}
}

int32 NumComponentsOf(int Type)
{
	const size_t OneComponent = glTFRuntimeDocument::ElementSize(Type, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
	return int32(OneComponent);
}

/** An accessor's elements as doubles, Components per element (missing components 0); sparse values applied. */
bool ReadAccessor(const tinygltf::Model& Model, int32 AccessorIndex, int32 Components, TArray<double>& Out)
{
	if (AccessorIndex < 0 || AccessorIndex >= int32(Model.accessors.size()))
	{
		return false;
	}
	const tinygltf::Accessor& Accessor = Model.accessors[AccessorIndex];
	const int32 Have = NumComponentsOf(Accessor.type);
	const size_t ElementBytes = glTFRuntimeDocument::ElementSize(Accessor.type, Accessor.componentType);
	const size_t ComponentBytes = Have > 0 ? ElementBytes / size_t(Have) : 0;
	if (Have == 0 || ComponentBytes == 0)
	{
		return false;
	}
	Out.SetNumZeroed(int32(Accessor.count) * Components);
	auto ReadElement = [&](const uint8* Element, size_t Into)
	{
		for (int32 Component = 0; Component < FMath::Min(Have, Components); ++Component)
		{
			Out[int32(Into) * Components + Component] = ReadComponent(Element + Component * ComponentBytes, Accessor.componentType, Accessor.normalized);
		}
	};
	if (Accessor.bufferView != -1)
	{
		const tinygltf::BufferView& View = Model.bufferViews[Accessor.bufferView];
		const uint8* Data = Model.buffers[View.buffer].data.data() + View.byteOffset + Accessor.byteOffset;
		const size_t Stride = View.byteStride != 0 ? size_t(View.byteStride) : ElementBytes;
		for (size_t Element = 0; Element < Accessor.count; ++Element)
		{
			ReadElement(Data + Element * Stride, Element);
		}
	}
	if (Accessor.sparse.isSparse)
	{
		const auto& Sparse = Accessor.sparse;
		const tinygltf::BufferView& IndexView = Model.bufferViews[Sparse.indices.bufferView];
		const tinygltf::BufferView& ValueView = Model.bufferViews[Sparse.values.bufferView];
		const uint8* Indices = Model.buffers[IndexView.buffer].data.data() + IndexView.byteOffset + Sparse.indices.byteOffset;
		const uint8* Values = Model.buffers[ValueView.buffer].data.data() + ValueView.byteOffset + Sparse.values.byteOffset;
		const size_t IndexBytes = glTFRuntimeDocument::ElementSize(TINYGLTF_TYPE_SCALAR, Sparse.indices.componentType);
		for (int32 Entry = 0; Entry < Sparse.count; ++Entry)
		{
			const size_t Target = size_t(ReadComponent(Indices + Entry * IndexBytes, Sparse.indices.componentType, false));
			if (Target < Accessor.count)
			{
				ReadElement(Values + Entry * ElementBytes, Target);
			}
		}
	}
	return true;
}

/** Triangle corner indices of a primitive, strips and fans unrolled; empty for points and lines. */
TArray<uint32> PrimitiveTriangles(const tinygltf::Model& Model, const tinygltf::Primitive& Primitive, uint32 VertexCount)
{
	TArray<uint32> Corners;
	if (Primitive.indices != -1)
	{
		TArray<double> Values;
		ReadAccessor(Model, Primitive.indices, 1, Values);
		Corners.Reserve(Values.Num());
		for (double Value : Values)
		{
			Corners.Add(uint32(Value));
		}
	}
	else
	{
		for (uint32 Vertex = 0; Vertex < VertexCount; ++Vertex)
		{
			Corners.Add(Vertex);
		}
	}
	TArray<uint32> Triangles;
	const int Mode = Primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : Primitive.mode;
	if (Mode == TINYGLTF_MODE_TRIANGLES)
	{
		Triangles = Corners;
		Triangles.SetNum(Triangles.Num() - Triangles.Num() % 3);
	}
	else if (Mode == TINYGLTF_MODE_TRIANGLE_STRIP)
	{
		for (int32 Corner = 2; Corner < Corners.Num(); ++Corner)
		{
			const bool bEven = Corner % 2 == 0;
			Triangles.Append({Corners[Corner - 2], bEven ? Corners[Corner - 1] : Corners[Corner], bEven ? Corners[Corner] : Corners[Corner - 1]});
		}
	}
	else if (Mode == TINYGLTF_MODE_TRIANGLE_FAN)
	{
		for (int32 Corner = 2; Corner < Corners.Num(); ++Corner)
		{
			Triangles.Append({Corners[0], Corners[Corner - 1], Corners[Corner]});
		}
	}
	return Triangles;
}

/** glTF's column-major local matrix, as the engine's row-vector matrix (the same sixteen numbers in order). */
FMatrix NodeMatrix(const tinygltf::Node& Node)
{
	FMatrix Result = FMatrix::Identity;
	if (Node.matrix.size() == 16)
	{
		for (int32 Row = 0; Row < 4; ++Row)
		{
			for (int32 Column = 0; Column < 4; ++Column)
			{
				Result.M[Row][Column] = Node.matrix[Row * 4 + Column];
			}
		}
		return Result;
	}
	FMatrix Scale = FMatrix::Identity;
	if (Node.scale.size() == 3)
	{
		Scale.M[0][0] = Node.scale[0];
		Scale.M[1][1] = Node.scale[1];
		Scale.M[2][2] = Node.scale[2];
	}
	FMatrix Rotation = FMatrix::Identity;
	if (Node.rotation.size() == 4)
	{
		double X = Node.rotation[0], Y = Node.rotation[1], Z = Node.rotation[2], W = Node.rotation[3];
		const double Length = FMath::Sqrt(X * X + Y * Y + Z * Z + W * W);
		if (Length > UE_SMALL_NUMBER)
		{
			X /= Length;
			Y /= Length;
			Z /= Length;
			W /= Length;
		}
		// The column-vector rotation matrix, transposed for row vectors.
		const double Column[3][3] = {
			{1 - 2 * (Y * Y + Z * Z), 2 * (X * Y - Z * W), 2 * (X * Z + Y * W)},
			{2 * (X * Y + Z * W), 1 - 2 * (X * X + Z * Z), 2 * (Y * Z - X * W)},
			{2 * (X * Z - Y * W), 2 * (Y * Z + X * W), 1 - 2 * (X * X + Y * Y)},
		};
		for (int32 Row = 0; Row < 3; ++Row)
		{
			for (int32 Col = 0; Col < 3; ++Col)
			{
				Rotation.M[Row][Col] = Column[Col][Row];
			}
		}
	}
	FMatrix Translation = FMatrix::Identity;
	if (Node.translation.size() == 3)
	{
		Translation.M[3][0] = Node.translation[0];
		Translation.M[3][1] = Node.translation[1];
		Translation.M[3][2] = Node.translation[2];
	}
	return Scale * Rotation * Translation;
}

FMatrix AxesMatrix(const FVector& X, const FVector& Y, const FVector& Z)
{
	FMatrix Result = FMatrix::Identity;
	const FVector Axes[3] = {X, Y, Z};
	for (int32 Row = 0; Row < 3; ++Row)
	{
		Result.M[Row][0] = Axes[Row].X;
		Result.M[Row][1] = Axes[Row].Y;
		Result.M[Row][2] = Axes[Row].Z;
	}
	return Result;
}

FLinearColor ColorOf(const std::vector<double>& Values, const FLinearColor& Default)
{
	FLinearColor Result = Default;
	if (Values.size() >= 3)
	{
		Result.R = float(Values[0]);
		Result.G = float(Values[1]);
		Result.B = float(Values[2]);
	}
	if (Values.size() >= 4)
	{
		Result.A = float(Values[3]);
	}
	return Result;
}
}

bool UglTFRuntimeAsset::LoadFromData(TConstArrayView<uint8> Bytes, const FglTFRuntimeConfig& InConfig, const FString& BaseDirectory)
{
	Document.Reset();
	NodeParents.Reset();
	MaterialsCache.Reset();
	VertexColorMaterialsCache.Reset();
	StaticMeshesCache.Reset();
	TexturesCache.Reset();

	TSharedPtr<tinygltf::Model> Model = MakeShared<tinygltf::Model>();
	glTFRuntimeDocument::FLoadOptions Options;
	Options.BaseDir = FStringToUTF8(InConfig.OverrideBaseDirectory.IsEmpty() ? BaseDirectory : InConfig.OverrideBaseDirectory);
	std::string Error;
	if (!glTFRuntimeDocument::LoadDocument(Bytes.GetData(), size_t(Bytes.Num()), Options, *Model, Error))
	{
		UE_LOG(LogglTFRuntime, Warning, TEXT("glTF document refused: %s"), *UTF8ToFString(Error));
		return false;
	}
	Document = Model;
	Config = InConfig;
	switch (Config.TransformBaseType)
	{
	case EglTFRuntimeTransformBaseType::Matrix:
		Basis = Config.BaseMatrix;
		break;
	case EglTFRuntimeTransformBaseType::YForward:
		Basis = AxesMatrix(FVector(1, 0, 0), FVector(0, 0, 1), FVector(0, 1, 0));
		break;
	case EglTFRuntimeTransformBaseType::BasisMatrix:
		Basis = AxesMatrix(Config.BasisMatrix.XAxis, Config.BasisMatrix.YAxis, Config.BasisMatrix.ZAxis);
		break;
	default:
		// The model's front (glTF +Z) along engine +X, up along +Z, so its right (glTF -X) is engine +Y.
		Basis = AxesMatrix(FVector(0, -1, 0), FVector(0, 0, 1), FVector(1, 0, 0));
		break;
	}
	for (int32 Row = 0; Row < 3; ++Row)
	{
		Basis.M[Row][3] = 0;
		Basis.M[3][Row] = 0;
	}
	Basis.M[3][3] = 1;
	NodeParents.Init(INDEX_NONE, int32(Model->nodes.size()));
	for (int32 Node = 0; Node < int32(Model->nodes.size()); ++Node)
	{
		for (int Child : Model->nodes[Node].children)
		{
			NodeParents[Child] = Node;
		}
	}
	return true;
}

FVector UglTFRuntimeAsset::ConvertDirection(const FVector& GltfDirection) const
{
	const FVector4 Result = Basis.TransformVector(GltfDirection);
	return FVector(Result.X, Result.Y, Result.Z);
}

FVector UglTFRuntimeAsset::ConvertPosition(const FVector& GltfPosition) const
{
	return ConvertDirection(GltfPosition) * Config.SceneScale;
}

FTransform UglTFRuntimeAsset::NodeTransform(int32 NodeIndex) const
{
	// The node's matrix seen through the axis change: B^-1 * L * B; the basis need not be orthonormal.
	FMatrix Local = Basis.Inverse() * NodeMatrix(Document->nodes[NodeIndex]) * Basis;
	Local.M[3][0] *= Config.SceneScale;
	Local.M[3][1] *= Config.SceneScale;
	Local.M[3][2] *= Config.SceneScale;
	FTransform Result(Local);
	if (NodeParents[NodeIndex] == INDEX_NONE)
	{
		Result = Result * Config.BaseTransform;
	}
	return Result;
}

TArray<FglTFRuntimeScene> UglTFRuntimeAsset::GetScenes() const
{
	TArray<FglTFRuntimeScene> Scenes;
	if (!Document)
	{
		return Scenes;
	}
	for (int32 Index = 0; Index < int32(Document->scenes.size()); ++Index)
	{
		FglTFRuntimeScene& Scene = Scenes.AddDefaulted_GetRef();
		Scene.Index = Index;
		Scene.Name = UTF8ToFString(Document->scenes[Index].name);
		for (int Root : Document->scenes[Index].nodes)
		{
			Scene.RootNodesIndices.Add(Root);
		}
	}
	return Scenes;
}

bool UglTFRuntimeAsset::GetNode(int32 NodeIndex, FglTFRuntimeNode& OutNode) const
{
	if (!Document || NodeIndex < 0 || NodeIndex >= int32(Document->nodes.size()))
	{
		return false;
	}
	const tinygltf::Node& Node = Document->nodes[NodeIndex];
	OutNode = FglTFRuntimeNode();
	OutNode.Index = NodeIndex;
	OutNode.Name = UTF8ToFString(Node.name);
	OutNode.Transform = NodeTransform(NodeIndex);
	OutNode.MeshIndex = Node.mesh;
	OutNode.SkinIndex = Node.skin;
	OutNode.CameraIndex = Node.camera;
	OutNode.ParentIndex = NodeParents[NodeIndex];
	for (int Child : Node.children)
	{
		OutNode.ChildrenIndices.Add(Child);
	}
	return true;
}

TArray<FglTFRuntimeNode> UglTFRuntimeAsset::GetNodes() const
{
	TArray<FglTFRuntimeNode> Nodes;
	for (int32 Index = 0; Index < GetNumNodes(); ++Index)
	{
		GetNode(Index, Nodes.AddDefaulted_GetRef());
	}
	return Nodes;
}

bool UglTFRuntimeAsset::GetNodeByName(const FString& NodeName, FglTFRuntimeNode& OutNode) const
{
	for (int32 Index = 0; Index < GetNumNodes(); ++Index)
	{
		if (UTF8ToFString(Document->nodes[Index].name).Equals(NodeName))
		{
			return GetNode(Index, OutNode);
		}
	}
	return false;
}

int32 UglTFRuntimeAsset::GetNumNodes() const
{
	return Document ? int32(Document->nodes.size()) : 0;
}

int32 UglTFRuntimeAsset::GetNumMeshes() const
{
	return Document ? int32(Document->meshes.size()) : 0;
}

int32 UglTFRuntimeAsset::GetNumMaterials() const
{
	return Document ? int32(Document->materials.size()) : 0;
}

int32 UglTFRuntimeAsset::GetNumImages() const
{
	return Document ? int32(Document->images.size()) : 0;
}

TArray<FString> UglTFRuntimeAsset::GetMaterialsNames() const
{
	TArray<FString> Names;
	for (int32 Index = 0; Index < GetNumMaterials(); ++Index)
	{
		Names.Add(UTF8ToFString(Document->materials[Index].name));
	}
	return Names;
}

UTexture2D* UglTFRuntimeAsset::LoadImage(int32 ImageIndex, bool bLinear)
{
	if (!Document || ImageIndex < 0 || ImageIndex >= GetNumImages())
	{
		return nullptr;
	}
	const tinygltf::Image& Image = Document->images[ImageIndex];
	if (Image.image.empty())
	{
		return nullptr;
	}
	TArray<uint8> Pixels;
	int32 Width = 0;
	int32 Height = 0;
	if (!IImageWrapperModule::Get().DecompressImage(Image.image.data(), int64(Image.image.size()), ERGBFormat::BGRA, 8, Pixels, Width, Height) || Width <= 0 || Height <= 0)
	{
		UE_LOG(LogglTFRuntime, Warning, TEXT("glTF image %d could not be decoded"), ImageIndex);
		return nullptr;
	}
	UTexture2D* Texture = UTexture2D::CreateTransient(Width, Height, PF_B8G8R8A8, NAME_None, Pixels);
	if (!Texture)
	{
		return nullptr;
	}
	Texture->SRGB = bLinear ? 0 : 1;
	Texture->UpdateResource();
	return Texture;
}

UTexture2D* UglTFRuntimeAsset::LoadTexture(int32 TextureIndex, bool bLinear)
{
	if (!Document || TextureIndex < 0 || TextureIndex >= int32(Document->textures.size()))
	{
		return nullptr;
	}
	const int32 Key = TextureIndex * 2 + (bLinear ? 1 : 0);
	if (TObjectPtr<UTexture2D>* Found = TexturesCache.Find(Key))
	{
		return *Found;
	}
	UTexture2D* Texture = LoadImage(Document->textures[TextureIndex].source, bLinear);
	if (Texture && Document->textures[TextureIndex].sampler >= 0)
	{
		const tinygltf::Sampler& Sampler = Document->samplers[Document->textures[TextureIndex].sampler];
		Texture->Filter = Sampler.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST ? TF_Nearest : TF_Default;
	}
	if (Texture)
	{
		TexturesCache.Add(Key, Texture);
	}
	return Texture;
}

UMaterialInterface* UglTFRuntimeAsset::LoadMaterial(int32 MaterialIndex, const FglTFRuntimeMaterialsConfig& MaterialsConfig, bool bUseVertexColors)
{
	if (!Document || MaterialIndex < 0 || MaterialIndex >= GetNumMaterials())
	{
		return nullptr;
	}
	if (const TObjectPtr<UMaterialInterface>* Override = MaterialsConfig.MaterialsOverrideMap.Find(MaterialIndex))
	{
		return *Override;
	}
	TMap<int32, TObjectPtr<UMaterialInterface>>& Cache = bUseVertexColors ? VertexColorMaterialsCache : MaterialsCache;
	if (CacheReads(MaterialsConfig.CacheMode))
	{
		if (TObjectPtr<UMaterialInterface>* Found = Cache.Find(MaterialIndex))
		{
			return *Found;
		}
	}
	const tinygltf::Material& Source = Document->materials[MaterialIndex];
	const EBlendMode BlendMode = Source.alphaMode == "BLEND" ? BLEND_Translucent : (Source.alphaMode == "MASK" ? BLEND_Masked : BLEND_Opaque);
	UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(BaseMaterial(BlendMode, Source.doubleSided), this);
	if (!Material)
	{
		return nullptr;
	}
	const auto& Pbr = Source.pbrMetallicRoughness;
	Material->SetVectorParameterValue(TEXT("baseColorFactor"), ColorOf(Pbr.baseColorFactor, FLinearColor(1, 1, 1, 1)));
	Material->SetScalarParameterValue(TEXT("metallicFactor"), float(Pbr.metallicFactor));
	Material->SetScalarParameterValue(TEXT("roughnessFactor"), float(Pbr.roughnessFactor));
	if (BlendMode == BLEND_Masked)
	{
		Material->SetScalarParameterValue(TEXT("alphaCutoff"), float(Source.alphaCutoff));
	}
	const FLinearColor Emissive = ColorOf(Source.emissiveFactor, FLinearColor(0, 0, 0, 1));
	const auto Strength = Source.extensions.find("KHR_materials_emissive_strength");
	const bool bHasStrength = Strength != Source.extensions.end() && Strength->second.Has("emissiveStrength");
	if (!Emissive.Equals(FLinearColor(0, 0, 0, 1)) || Source.emissiveTexture.index >= 0 || bHasStrength)
	{
		Material->SetVectorParameterValue(TEXT("emissiveFactor"), Emissive);
		Material->SetScalarParameterValue(TEXT("emissiveStrength"), bHasStrength ? float(Strength->second.Get("emissiveStrength").GetNumberAsDouble()) : 1.0f);
	}
	if (Source.normalTexture.index >= 0)
	{
		const float Scale = float(Source.normalTexture.scale);
		Material->SetVectorParameterValue(TEXT("normalTexScale"), FLinearColor(Scale, Scale, Scale, 1));
	}

	struct FSlotTexture
	{
		const TCHAR* Slot;
		int Index;
		const tinygltf::ExtensionMap* Extensions;
		bool bLinear;
	};
	TArray<FSlotTexture> Slots = {
		{TEXT("baseColor"), Pbr.baseColorTexture.index, &Pbr.baseColorTexture.extensions, false},
		{TEXT("normal"), Source.normalTexture.index, &Source.normalTexture.extensions, true},
		{TEXT("metallicRoughness"), Pbr.metallicRoughnessTexture.index, &Pbr.metallicRoughnessTexture.extensions, true},
		{TEXT("emissive"), Source.emissiveTexture.index, &Source.emissiveTexture.extensions, false},
		{TEXT("occlusion"), Source.occlusionTexture.index, &Source.occlusionTexture.extensions, true},
	};
	const auto Specular = Source.extensions.find("KHR_materials_specular");
	if (Specular != Source.extensions.end() && Specular->second.Has("specularTexture") && Specular->second.Get("specularTexture").Has("index"))
	{
		const int Index = Specular->second.Get("specularTexture").Get("index").GetNumberAsInt();
		// The extension is outside what the document checks, so its index is checked here.
		if (Index >= 0 && Index < int(Document->textures.size()))
		{
			Slots.Add({TEXT("specular"), Index, nullptr, true});
		}
	}
	for (const FSlotTexture& Slot : Slots)
	{
		if (Slot.Index < 0)
		{
			continue;
		}
		if (UTexture2D* Texture = LoadTexture(Slot.Index, Slot.bLinear))
		{
			Material->SetTextureParameterValue(SlotParameter(Slot.Slot, TEXT("Texture")), Texture);
		}
		FLinearColor Scale(1, 1, 1, 1);
		FLinearColor Offset(0, 0, 0, 0);
		float Rotation = 0.0f;
		if (Slot.Extensions)
		{
			const auto Transform = Slot.Extensions->find("KHR_texture_transform");
			if (Transform != Slot.Extensions->end())
			{
				const tinygltf::Value& Value = Transform->second;
				if (Value.Has("scale") && Value.Get("scale").IsArray() && Value.Get("scale").ArrayLen() >= 2)
				{
					Scale.R = float(Value.Get("scale").Get(0).GetNumberAsDouble());
					Scale.G = float(Value.Get("scale").Get(1).GetNumberAsDouble());
				}
				if (Value.Has("offset") && Value.Get("offset").IsArray() && Value.Get("offset").ArrayLen() >= 2)
				{
					Offset.R = float(Value.Get("offset").Get(0).GetNumberAsDouble());
					Offset.G = float(Value.Get("offset").Get(1).GetNumberAsDouble());
				}
				if (Value.Has("rotation") && Value.Get("rotation").IsNumber())
				{
					Rotation = float(Value.Get("rotation").GetNumberAsDouble());
				}
			}
		}
		Material->SetVectorParameterValue(SlotParameter(Slot.Slot, TEXT("Scale")), Scale);
		Material->SetScalarParameterValue(SlotParameter(Slot.Slot, TEXT("Rotation")), Rotation);
		Material->SetVectorParameterValue(SlotParameter(Slot.Slot, TEXT("Offset")), Offset);
	}
	if (CacheWrites(MaterialsConfig.CacheMode))
	{
		Cache.Add(MaterialIndex, Material);
	}
	return Material;
}

UStaticMesh* UglTFRuntimeAsset::LoadStaticMesh(int32 MeshIndex, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig)
{
	if (!Document || MeshIndex < 0 || MeshIndex >= GetNumMeshes())
	{
		return nullptr;
	}
	if (CacheReads(StaticMeshConfig.CacheMode))
	{
		if (TObjectPtr<UStaticMesh>* Found = StaticMeshesCache.Find(MeshIndex))
		{
			return *Found;
		}
	}
	const tinygltf::Mesh& Mesh = Document->meshes[MeshIndex];
	// A mirroring axis change turns every triangle inside out unless its corners swap.
	const bool bFlipWinding = Basis.Determinant() < 0;
	FStaticMeshBuildData Data;
	TArray<int32> PrimitiveMaterials;
	int32 UVChannels = 0;
	for (const tinygltf::Primitive& Primitive : Mesh.primitives)
	{
		for (int32 Channel = 0; Channel < 4; ++Channel)
		{
			if (Primitive.attributes.count("TEXCOORD_" + std::to_string(Channel)))
			{
				UVChannels = FMath::Max(UVChannels, Channel + 1);
			}
		}
	}
	Data.UVs.SetNum(UVChannels);
	bool bAnyNormals = false;
	bool bAnyColors = false;
	for (const tinygltf::Primitive& Primitive : Mesh.primitives)
	{
		bAnyNormals |= Primitive.attributes.count("NORMAL") > 0;
		bAnyColors |= Primitive.attributes.count("COLOR_0") > 0;
	}
	for (const tinygltf::Primitive& Primitive : Mesh.primitives)
	{
		const auto Position = Primitive.attributes.find("POSITION");
		if (Position == Primitive.attributes.end())
		{
			continue;
		}
		TArray<double> Positions;
		if (!ReadAccessor(*Document, Position->second, 3, Positions))
		{
			continue;
		}
		const uint32 VertexCount = uint32(Positions.Num() / 3);
		const TArray<uint32> Triangles = PrimitiveTriangles(*Document, Primitive, VertexCount);
		if (Triangles.Num() == 0)
		{
			continue;
		}
		const uint32 Base = uint32(Data.Positions.Num());
		for (uint32 Vertex = 0; Vertex < VertexCount; ++Vertex)
		{
			Data.Positions.Add(FVector3f(ConvertPosition(FVector(Positions[Vertex * 3], Positions[Vertex * 3 + 1], Positions[Vertex * 3 + 2]))));
		}
		TArray<double> Values;
		if (bAnyNormals)
		{
			const auto Normal = Primitive.attributes.find("NORMAL");
			const bool bHave = Normal != Primitive.attributes.end() && ReadAccessor(*Document, Normal->second, 3, Values);
			for (uint32 Vertex = 0; Vertex < VertexCount; ++Vertex)
			{
				const FVector Direction = bHave ? ConvertDirection(FVector(Values[Vertex * 3], Values[Vertex * 3 + 1], Values[Vertex * 3 + 2])).GetSafeNormal() : FVector(0, 0, 1);
				Data.Normals.Add(FVector3f(Direction));
			}
		}
		for (int32 Channel = 0; Channel < UVChannels; ++Channel)
		{
			const auto UV = Primitive.attributes.find("TEXCOORD_" + std::to_string(Channel));
			const bool bHave = UV != Primitive.attributes.end() && ReadAccessor(*Document, UV->second, 2, Values);
			for (uint32 Vertex = 0; Vertex < VertexCount; ++Vertex)
			{
				Data.UVs[Channel].Add(bHave ? FVector2f(float(Values[Vertex * 2]), float(Values[Vertex * 2 + 1])) : FVector2f(0, 0));
			}
		}
		if (bAnyColors)
		{
			const auto Color = Primitive.attributes.find("COLOR_0");
			const bool bHave = Color != Primitive.attributes.end() && ReadAccessor(*Document, Color->second, 4, Values);
			const bool bRgb = bHave && NumComponentsOf(Document->accessors[Color->second].type) == 3;
			for (uint32 Vertex = 0; Vertex < VertexCount; ++Vertex)
			{
				const FLinearColor Linear = bHave ? FLinearColor(float(Values[Vertex * 4]), float(Values[Vertex * 4 + 1]), float(Values[Vertex * 4 + 2]), bRgb ? 1.0f : float(Values[Vertex * 4 + 3])) : FLinearColor::White;
				Data.Colors.Add(Linear.ToFColor(true));
			}
		}
		FStaticMeshBuildData::FSection& Section = Data.Sections.AddDefaulted_GetRef();
		Section.MaterialIndex = PrimitiveMaterials.Num();
		Section.FirstIndex = Data.Indices.Num();
		Section.NumTriangles = Triangles.Num() / 3;
		Section.bEnableCollision = StaticMeshConfig.bBuildComplexCollision || StaticMeshConfig.bBuildSimpleCollision;
		for (int32 Corner = 0; Corner < Triangles.Num(); Corner += 3)
		{
			Data.Indices.Add(Base + Triangles[Corner]);
			Data.Indices.Add(Base + Triangles[Corner + (bFlipWinding ? 2 : 1)]);
			Data.Indices.Add(Base + Triangles[Corner + (bFlipWinding ? 1 : 2)]);
		}
		PrimitiveMaterials.Add(Primitive.material);
	}
	UObject* MeshOuter = StaticMeshConfig.Outer ? StaticMeshConfig.Outer.Get() : this;
	UStaticMesh* StaticMesh = NewObject<UStaticMesh>(MeshOuter);
	StaticMesh->bAllowCPUAccess = StaticMeshConfig.bAllowCPUAccess;
	StaticMesh->CollisionComplexity = StaticMeshConfig.CollisionComplexity;
	for (int32 Slot = 0; Slot < PrimitiveMaterials.Num(); ++Slot)
	{
		UMaterialInterface* Material = PrimitiveMaterials[Slot] >= 0 ? LoadMaterial(PrimitiveMaterials[Slot], StaticMeshConfig.MaterialsConfig, bAnyColors) : nullptr;
		if (!Material)
		{
			Material = StaticMeshConfig.MaterialsConfig.DefaultMaterial ? StaticMeshConfig.MaterialsConfig.DefaultMaterial.Get() : UMaterialInstanceDynamic::Create(BaseMaterial(BLEND_Opaque, false), this);
		}
		const FString SlotName = PrimitiveMaterials[Slot] >= 0 && !Document->materials[PrimitiveMaterials[Slot]].name.empty()
			? UTF8ToFString(Document->materials[PrimitiveMaterials[Slot]].name)
			: FString::Printf(TEXT("Material_%d"), Slot);
		StaticMesh->AddMaterial(Material, FName(*SlotName));
	}
	if (Data.Indices.Num() > 0 && !StaticMesh->BuildFromData(Data))
	{
		UE_LOG(LogglTFRuntime, Warning, TEXT("glTF mesh %d could not be built"), MeshIndex);
		return nullptr;
	}
	if (CacheWrites(StaticMeshConfig.CacheMode))
	{
		StaticMeshesCache.Add(MeshIndex, StaticMesh);
	}
	return StaticMesh;
}
