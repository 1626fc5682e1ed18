/*
 * Turns a parsed glTF document into engine objects: scenes, nodes, static meshes, textures and
 * materials. LoadFromData parses the bytes, and InitFromDocument clears the caches, fixes the axis
 * basis and records each node's parent, on which the rest depends. A mesh request names a mesh
 * and, where needed, a matrix to bake into its vertices; its cache key links the prepared meshes
 * with the finished ones. PrepareNodes and PrepareNodesAsync can decode and build on workers
 * beforehand, and the loaders then take those results or do the work themselves. Engine objects
 * are made only in the loaders.
 */
#include "glTFRuntimeAsset.h"

#include "glTFRuntimeDocument.h"
#include "glTFRuntimeExtensions.h"
#include "glTFRuntimeMeshBuilder.h"
#include "glTFRuntimeParallel.h"
#include "Async/Async.h"
#include "TextureResource.h"
#include "UObject/Package.h"
#include "IImageWrapperModule.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"

#include <tiny_gltf.h>

DEFINE_LOG_CATEGORY_STATIC(LogglTFRuntime, Log, All);

namespace
{
// Each name is the stem of five parameters that BaseMaterial declares and LoadMaterial sets, so a
// slot used there must also be listed here.
const TCHAR* const TextureSlots[] = {TEXT("baseColor"), TEXT("normal"), TEXT("metallicRoughness"), TEXT("emissive"), TEXT("specular"), TEXT("occlusion")};

// Joins stem and suffix: "baseColor" and "Texture" name the parameter baseColorTexture.
FName SlotParameter(const TCHAR* Slot, const TCHAR* Suffix)
{
	return FName(*(FString(Slot) + Suffix));
}

/** The plug-in's base materials, one per blend mode and sidedness, declared in code and kept for the process. */
UMaterial* BaseMaterial(EBlendMode BlendMode, bool bTwoSided)
{
	static TMap<int32, UMaterial*> Materials;
	// Two keys per blend mode, so no two combinations meet: opaque one-sided is 0, and masked (1)
	// two-sided is 3.
	const int32 Key = int32(BlendMode) * 2 + (bTwoSided ? 1 : 0);
	if (UMaterial** Found = Materials.Find(Key))
	{
		return *Found;
	}
	UMaterial* Material = NewObject<UMaterial>(GetTransientPackage(), FName(*FString::Printf(TEXT("M_glTFRuntimeBase_%d"), Key)));
	// The static map holds plain pointers that the garbage collector does not see; without the
	// root flag the material could be collected while the map still returns it.
	Material->AddToRoot();
	Material->BlendMode = BlendMode;
	Material->TwoSided = bTwoSided ? 1 : 0;
	// These defaults are what an instance shows for whatever LoadMaterial leaves unset, for
	// example a black emissiveFactor when nothing emits. Factors and scales of one leave a value
	// unchanged.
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
		Material->DeclareScalarParameter(SlotParameter(Slot, TEXT("TexCoord")), 0.0f);
	}
	Materials.Add(Key, Material);
	return Material;
}

// Reading and writing are asked separately: with Write alone an existing entry is not returned,
// but the newly made object replaces it.
bool CacheReads(EglTFRuntimeCacheMode Mode)
{
	return Mode == EglTFRuntimeCacheMode::Read || Mode == EglTFRuntimeCacheMode::ReadWrite;
}

bool CacheWrites(EglTFRuntimeCacheMode Mode)
{
	return Mode == EglTFRuntimeCacheMode::Write || Mode == EglTFRuntimeCacheMode::ReadWrite;
}

// Each row is where one source axis goes, since vectors multiply from the left: (1, 0, 0) becomes
// X. The last row and column stay those of the identity.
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

// Three values set the colour and keep the default alpha, four set all of it, and fewer than three
// leave the default untouched.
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
} // namespace

// Works from its arguments alone and changes no asset; InitFromDocument installs the result. Null
// means refused, with the reason in OutError and OutIgnoredExtensions left as it was.
TSharedPtr<tinygltf::Model> UglTFRuntimeAsset::ParseDocument(TConstArrayView<uint8> Bytes, const FglTFRuntimeConfig& InConfig, const FString& BaseDirectory, FString& OutError,
															 TArray<FString>& OutIgnoredExtensions)
{
	TSharedPtr<tinygltf::Model> Model = MakeShared<tinygltf::Model>();
	glTFRuntimeDocument::FLoadOptions Options;
	Options.BaseDir = FStringToUTF8(InConfig.OverrideBaseDirectory.IsEmpty() ? BaseDirectory : InConfig.OverrideBaseDirectory);
	std::string Error;
	if (!glTFRuntimeDocument::LoadDocument(Bytes.GetData(), size_t(Bytes.Num()), Options, *Model, Error))
	{
		OutError = UTF8ToFString(Error);
		return nullptr;
	}
	// A document that parses is still refused as a whole when its positions fail this check at the
	// configured SceneScale.
	if (!FglTFRuntimeMeshBuilder::CheckPositionsFit(*Model, InConfig.SceneScale, OutError))
	{
		return nullptr;
	}
	OutIgnoredExtensions.Reset();
	for (const std::string& Name : glTFRuntimeExtensions::IgnoredExtensions(*Model))
	{
		OutIgnoredExtensions.Add(UTF8ToFString(Name));
	}
	return Model;
}

bool UglTFRuntimeAsset::LoadFromData(TConstArrayView<uint8> Bytes, const FglTFRuntimeConfig& InConfig, const FString& BaseDirectory)
{
	FString Error;
	TArray<FString> Ignored;
	TSharedPtr<tinygltf::Model> Model = ParseDocument(Bytes, InConfig, BaseDirectory, Error, Ignored);
	if (!Model)
	{
		// Initialising with null drops the earlier document and its caches, so a failed load
		// leaves an empty asset and not the previous model.
		InitFromDocument(nullptr, InConfig, Ignored);
		UE_LOG(LogglTFRuntime, Warning, TEXT("glTF document refused: %s"), *Error);
		return false;
	}
	InitFromDocument(Model, InConfig, Ignored);
	return true;
}

// The one place where the document changes. Everything derived from the old one is dropped first,
// since the caches are keyed by indices that mean something else in another document.
void UglTFRuntimeAsset::InitFromDocument(TSharedPtr<tinygltf::Model> InDocument, const FglTFRuntimeConfig& InConfig, const TArray<FString>& IgnoredExtensions)
{
	Document.Reset();
	NodeParents.Reset();
	MaterialsCache.Reset();
	VertexColorMaterialsCache.Reset();
	StaticMeshesCache.Reset();
	TexturesCache.Reset();
	PreparedMeshes.Reset();
	PreparedImages.Reset();
	// Raised for a null document too, so that asynchronous results started before this call are
	// recognised as outdated and thrown away.
	++DocumentGeneration;
	if (!InDocument)
	{
		return;
	}
	Document = InDocument;
	Config = InConfig;
	for (const FString& Name : IgnoredExtensions)
	{
		UE_LOG(LogglTFRuntime, Log, TEXT("glTF extension %s is not supported; the model loads without it"), *Name);
	}
	switch (Config.TransformBaseType)
	{
	case EglTFRuntimeTransformBaseType::Matrix:
		Basis = Config.BaseMatrix;
		break;
	case EglTFRuntimeTransformBaseType::YForward:
		// glTF's up, +Y, becomes engine +Z and its +Z becomes engine +Y, while X stays.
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
	// Only the 3x3 part of the basis counts: a translation inside a configured BaseMatrix is
	// removed here, and moving the model is left to BaseTransform.
	for (int32 Row = 0; Row < 3; ++Row)
	{
		Basis.M[Row][3] = 0;
		Basis.M[3][Row] = 0;
	}
	Basis.M[3][3] = 1;
	// Nodes that no child list names keep INDEX_NONE and so count as roots.
	NodeParents.Init(INDEX_NONE, int32(Document->nodes.size()));
	for (int32 Node = 0; Node < int32(Document->nodes.size()); ++Node)
	{
		for (int Child : Document->nodes[Node].children)
		{
			// The document stores only children; this turns the links round so that a transform
			// can be composed from a node upwards. Those walks rely on the lists forming a tree
			// with indices in range.
			NodeParents[Child] = Node;
		}
	}
}

FMatrix UglTFRuntimeAsset::NodeLocalMatrix(int32 NodeIndex) const
{
	// The node's matrix seen through the axis change: B^-1 * L * B; the basis need not be orthonormal.
	FMatrix Local = Basis.Inverse() * FglTFRuntimeMeshBuilder::NodeMatrix(Document->nodes[NodeIndex]) * Basis;
	// Row 3 holds the translation, the only part that depends on the unit of length. With a
	// SceneScale of 100 and the default basis, a node at (0, 2, 0) ends up at (0, 0, 200).
	Local.M[3][0] *= Config.SceneScale;
	Local.M[3][1] *= Config.SceneScale;
	Local.M[3][2] *= Config.SceneScale;
	return Local;
}

// The node's transform relative to its parent, as an FTransform, which cannot hold shear;
// NodeWorldMatrix keeps that, and MakeMeshRequest makes up the difference.
FTransform UglTFRuntimeAsset::NodeTransform(int32 NodeIndex) const
{
	FTransform Result(NodeLocalMatrix(NodeIndex));
	// Roots alone take BaseTransform, so it enters a chain of parents exactly once.
	if (NodeParents[NodeIndex] == INDEX_NONE)
	{
		Result = Result * Config.BaseTransform;
	}
	return Result;
}

FTransform UglTFRuntimeAsset::NodeComposedTransform(int32 NodeIndex) const
{
	FTransform World = FTransform::Identity;
	for (int32 Node = NodeIndex; Node != INDEX_NONE; Node = NodeParents[Node])
	{
		// The child stands left of its parent because vectors multiply from the left. For node 7
		// under root 3 this gives transform 7 times transform 3.
		World = World * NodeTransform(Node);
	}
	return World;
}

// The same walk as NodeComposedTransform but in full matrices, so shear from a rotated node under
// an unevenly scaled parent survives. BaseTransform is applied once, after the root.
FMatrix UglTFRuntimeAsset::NodeWorldMatrix(int32 NodeIndex) const
{
	FMatrix World = FMatrix::Identity;
	for (int32 Node = NodeIndex; Node != INDEX_NONE; Node = NodeParents[Node])
	{
		World = World * NodeLocalMatrix(Node);
	}
	return World * Config.BaseTransform.ToMatrixWithScale();
}

// Decides what has to be baked into a node's vertices so that the mesh looks right under a
// component placed by NodeComposedTransform. False means that there is no such node or that it has
// no mesh. NodeIndex is set only for skinned or baked meshes, so plain nodes with the same mesh
// produce the same request and can share one result.
bool UglTFRuntimeAsset::MakeMeshRequest(int32 NodeIndex, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig, FglTFRuntimeMeshRequest& OutRequest) const
{
	if (!Document || NodeIndex < 0 || NodeIndex >= GetNumNodes() || Document->nodes[NodeIndex].mesh < 0)
	{
		return false;
	}
	const tinygltf::Node& Node = Document->nodes[NodeIndex];
	OutRequest = FglTFRuntimeMeshRequest();
	OutRequest.MeshIndex = Node.mesh;
	OutRequest.bEnableCollision = StaticMeshConfig.bBuildComplexCollision || StaticMeshConfig.bBuildSimpleCollision;
	const FMatrix Composed = NodeComposedTransform(NodeIndex).ToMatrixWithScale();
	// A scale of zero on one axis is enough for a zero determinant, and such a matrix has no
	// inverse for the steps below.
	if (Composed.Determinant() == 0.0 || Composed.ContainsNaN())
	{
		// A collapsed node shows nothing either way; nothing to bake.
		return true;
	}
	const FMatrix ComponentInverse = Composed.Inverse();
	if (Node.skin >= 0)
	{
		// Joints alone place a skinned mesh: posed in scene space, then seen from wherever the component ends up.
		OutRequest.SkinIndex = Node.skin;
		OutRequest.NodeIndex = NodeIndex;
		// The component's transform later cancels ComponentInverse, so a posed vertex ends at its
		// scene position times BaseTransform, wherever the node itself stands.
		OutRequest.VertexMatrix = Config.BaseTransform.ToMatrixWithScale() * ComponentInverse;
		OutRequest.bHasVertexMatrix = true;
		return true;
	}
	// What the component's transform fails to express: Remainder times Composed is the exact world
	// matrix. Without shear it is the identity up to rounding, and nothing needs baking.
	const FMatrix Remainder = NodeWorldMatrix(NodeIndex) * ComponentInverse;
	bool bIdentity = true;
	for (int32 Row = 0; Row < 4 && bIdentity; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			// The translation row is in scene units and may be large, so it is allowed more
			// rounding error than the axis rows. An offset of 0.00005 still passes as none.
			const double Tolerance = Row == 3 ? 1e-4 : 1e-6;
			if (FMath::Abs(Remainder.M[Row][Column] - FMatrix::Identity.M[Row][Column]) > Tolerance)
			{
				bIdentity = false;
				break;
			}
		}
	}
	if (!bIdentity)
	{
		OutRequest.NodeIndex = NodeIndex;
		OutRequest.VertexMatrix = Remainder;
		OutRequest.bHasVertexMatrix = true;
	}
	return true;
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

// OutNode is overwritten only on success; after false it still holds what the caller had in it.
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
	// Relative to the parent, with BaseTransform included when the node is a root.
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
		// Fills the new element in place, so the position in the array is also the node index.
		GetNode(Index, Nodes.AddDefaulted_GetRef());
	}
	return Nodes;
}

bool UglTFRuntimeAsset::GetNodeByName(const FString& NodeName, FglTFRuntimeNode& OutNode) const
{
	for (int32 Index = 0; Index < GetNumNodes(); ++Index)
	{
		// Compares with case. Names need not be unique in glTF, and the lowest index wins. Without
		// a document the count is 0, so Document is not touched.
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
		// Unnamed materials keep their place as empty strings, so a position here is a material
		// index.
		Names.Add(UTF8ToFString(Document->materials[Index].name));
	}
	return Names;
}

int32 UglTFRuntimeAsset::GetDefaultSceneIndex() const
{
	if (!Document || Document->scenes.empty())
	{
		return INDEX_NONE;
	}
	// A document may leave out its default scene, which shows as a negative index; the first scene
	// then stands in.
	return Document->defaultScene >= 0 ? Document->defaultScene : 0;
}

// Loads the mesh in its own space: the request has no vertex matrix, so shear or skinning from a
// node is left out. LoadStaticMeshForNode covers those.
UStaticMesh* UglTFRuntimeAsset::LoadStaticMesh(int32 MeshIndex, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig)
{
	if (!Document || MeshIndex < 0 || MeshIndex >= GetNumMeshes())
	{
		return nullptr;
	}
	FglTFRuntimeMeshRequest Request;
	Request.MeshIndex = MeshIndex;
	Request.bEnableCollision = StaticMeshConfig.bBuildComplexCollision || StaticMeshConfig.bBuildSimpleCollision;
	return MakeStaticMesh(Request, StaticMeshConfig);
}

UStaticMesh* UglTFRuntimeAsset::LoadStaticMeshForNode(int32 NodeIndex, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig)
{
	FglTFRuntimeMeshRequest Request;
	return MakeMeshRequest(NodeIndex, StaticMeshConfig, Request) ? MakeStaticMesh(Request, StaticMeshConfig) : nullptr;
}

// Looks for the mesh in three steps: the finished one in the cache, data prepared by a worker, and
// otherwise a build right here on the calling thread.
UStaticMesh* UglTFRuntimeAsset::MakeStaticMesh(const FglTFRuntimeMeshRequest& Request, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig)
{
	const int64 Key = Request.CacheKey();
	if (CacheReads(StaticMeshConfig.CacheMode))
	{
		if (TObjectPtr<UStaticMesh>* Found = StaticMeshesCache.Find(Key))
		{
			return *Found;
		}
	}
	TSharedPtr<FglTFRuntimeMeshData> Built;
	// Taken out of the map because its contents are moved into the mesh below and can serve only
	// once. A later request that does not read the cache builds again.
	if (!PreparedMeshes.RemoveAndCopyValue(Key, Built) || !Built)
	{
		Built = MakeShared<FglTFRuntimeMeshData>();
		FglTFRuntimeMeshBuilder(Document, Basis, Config.SceneScale).Build(Request, *Built);
	}
	for (const FString& Warning : Built->Warnings)
	{
		UE_LOG(LogglTFRuntime, Log, TEXT("%s"), *Warning);
	}
	// Errors from a worker's build surface here as well. Nothing is cached on failure, so the next
	// request tries again.
	if (!Built->Error.IsEmpty())
	{
		UE_LOG(LogglTFRuntime, Warning, TEXT("glTF mesh %d could not be built: %s"), Request.MeshIndex, *Built->Error);
		return nullptr;
	}
	UObject* MeshOuter = StaticMeshConfig.Outer ? StaticMeshConfig.Outer.Get() : this;
	UStaticMesh* StaticMesh = NewObject<UStaticMesh>(MeshOuter);
	StaticMesh->bAllowCPUAccess = StaticMeshConfig.bAllowCPUAccess;
	StaticMesh->CollisionComplexity = StaticMeshConfig.CollisionComplexity;
	// One slot per section in the same order, so each gets some material even when the document
	// names none or loading it fails; skipping one would shift the slots after it.
	const TArray<int32>& Materials = Built->SectionMaterials;
	for (int32 Slot = 0; Slot < Materials.Num(); ++Slot)
	{
		UMaterialInterface* Material = Materials[Slot] >= 0 ? LoadMaterial(Materials[Slot], StaticMeshConfig.MaterialsConfig, Built->bAnyColors) : nullptr;
		if (!Material)
		{
			Material = StaticMeshConfig.MaterialsConfig.DefaultMaterial ? StaticMeshConfig.MaterialsConfig.DefaultMaterial.Get() : UMaterialInstanceDynamic::Create(BaseMaterial(BLEND_Opaque, false), this);
		}
		// The document's name where there is one, else the slot number, as in Material_2.
		const FString SlotName = Materials[Slot] >= 0 && !Document->materials[Materials[Slot]].name.empty() ? UTF8ToFString(Document->materials[Materials[Slot]].name)
																											: FString::Printf(TEXT("Material_%d"), Slot);
		StaticMesh->AddMaterial(Material, FName(*SlotName));
	}
	// A mesh without triangles skips the build and is still returned, with its materials and no
	// geometry.
	if (Built->Prepared.IsValid() || Built->Data.Indices.Num() > 0)
	{
		// Data that a worker has already prepared is used directly; otherwise the preparation
		// happens now, at the cost of time on this thread.
		const bool bBuilt = StaticMesh->BuildFromPrepared(Built->Prepared.IsValid() ? MoveTemp(Built->Prepared) : UStaticMesh::PrepareBuild(MoveTemp(Built->Data)));
		if (!bBuilt)
		{
			UE_LOG(LogglTFRuntime, Warning, TEXT("glTF mesh %d could not be built"), Request.MeshIndex);
			return nullptr;
		}
	}
	if (CacheWrites(StaticMeshConfig.CacheMode))
	{
		StaticMeshesCache.Add(Key, StaticMesh);
	}
	return StaticMesh;
}

// The instance transforms of a node from EXT_mesh_gpu_instancing, relative to the node: neither
// its own transform nor BaseTransform is included. Empty when the node has no such extension.
TArray<FTransform> UglTFRuntimeAsset::GetNodeInstances(int32 NodeIndex) const
{
	TArray<FTransform> Instances;
	if (!Document || NodeIndex < 0 || NodeIndex >= GetNumNodes())
	{
		return Instances;
	}
	const tinygltf::ExtensionMap& Extensions = Document->nodes[NodeIndex].extensions;
	const auto Found = Extensions.find("EXT_mesh_gpu_instancing");
	if (Found == Extensions.end())
	{
		return Instances;
	}
	// The document checked the accessors: types, one common length.
	const tinygltf::Value& Attributes = Found->second.Get("attributes");
	TArray<double> Translations, Rotations, Scales;
	// False for an attribute that is missing or cannot be read; that part of the instance then
	// keeps the default of a fresh node.
	auto Read = [&](const char* Name, int32 Components, TArray<double>& Out)
	{
		return Attributes.Has(Name) && FglTFRuntimeMeshBuilder::ReadAccessor(*Document, Attributes.Get(Name).GetNumberAsInt(), Components, Out);
	};
	const bool bTranslations = Read("TRANSLATION", 3, Translations);
	const bool bRotations = Read("ROTATION", 4, Rotations);
	const bool bScales = Read("SCALE", 3, Scales);
	// Any attribute that is present gives the count, as all have one length: 12 translation values
	// mean 4 instances. With none, Scales is empty and the count is 0.
	const int32 Count = bTranslations ? Translations.Num() / 3 : (bRotations ? Rotations.Num() / 4 : Scales.Num() / 3);
	for (int32 Instance = 0; Instance < Count; ++Instance)
	{
		// A temporary node lets NodeMatrix compose the parts, followed by the same axis change and
		// scaling as in NodeLocalMatrix. The two must stay alike, or instances would drift from
		// their nodes.
		tinygltf::Node Copy;
		if (bTranslations)
		{
			Copy.translation = {Translations[Instance * 3], Translations[Instance * 3 + 1], Translations[Instance * 3 + 2]};
		}
		if (bRotations)
		{
			Copy.rotation = {Rotations[Instance * 4], Rotations[Instance * 4 + 1], Rotations[Instance * 4 + 2], Rotations[Instance * 4 + 3]};
		}
		if (bScales)
		{
			Copy.scale = {Scales[Instance * 3], Scales[Instance * 3 + 1], Scales[Instance * 3 + 2]};
		}
		FMatrix Local = Basis.Inverse() * FglTFRuntimeMeshBuilder::NodeMatrix(Copy) * Basis;
		Local.M[3][0] *= Config.SceneScale;
		Local.M[3][1] *= Config.SceneScale;
		Local.M[3][2] *= Config.SceneScale;
		Instances.Add(FTransform(Local));
	}
	return Instances;
}

// Lists the meshes and images the given nodes still need, each once, and changes nothing itself.
// Both ways of preparing start from it.
void UglTFRuntimeAsset::CollectPreparation(const TArray<int32>& NodeIndices, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig, TArray<FglTFRuntimeMeshRequest>& OutMeshes,
										   TArray<int32>& OutImages) const
{
	if (!Document)
	{
		return;
	}
	TSet<int64> Meshes;
	TSet<int32> Images;
	for (int32 NodeIndex : NodeIndices)
	{
		FglTFRuntimeMeshRequest Request;
		// Skips nodes without a mesh and keys that are already listed, prepared or, if the cache
		// may be read, finished. Ten nodes showing the same unbaked mesh give one request.
		if (!MakeMeshRequest(NodeIndex, StaticMeshConfig, Request) || Meshes.Contains(Request.CacheKey()) || PreparedMeshes.Contains(Request.CacheKey()) ||
			(CacheReads(StaticMeshConfig.CacheMode) && StaticMeshesCache.Contains(Request.CacheKey())))
		{
			continue;
		}
		Meshes.Add(Request.CacheKey());
		OutMeshes.Add(Request);
		for (const tinygltf::Primitive& Primitive : Document->meshes[Request.MeshIndex].primitives)
		{
			if (Primitive.material < 0)
			{
				continue;
			}
			const tinygltf::Material& Material = Document->materials[Primitive.material];
			// Only these five textures are looked at; an image used solely by a specular or
			// glossiness extension is decoded when LoadMaterial asks for it.
			for (int Texture : {Material.pbrMetallicRoughness.baseColorTexture.index, Material.pbrMetallicRoughness.metallicRoughnessTexture.index, Material.normalTexture.index,
								Material.emissiveTexture.index, Material.occlusionTexture.index})
			{
				// Several textures may share one image, so the work is listed by image and not by
				// texture.
				const int32 Image = Texture >= 0 ? Document->textures[Texture].source : INDEX_NONE;
				if (Image >= 0 && !PreparedImages.Contains(Image) && !Images.Contains(Image))
				{
					Images.Add(Image);
					OutImages.Add(Image);
				}
			}
		}
	}
}

// Does the work before returning, sharing it between workers and the calling thread. The loaders
// called afterwards find the results in PreparedMeshes and PreparedImages.
void UglTFRuntimeAsset::PrepareNodes(const TArray<int32>& NodeIndices, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig)
{
	TArray<FglTFRuntimeMeshRequest> Requests;
	TArray<int32> Images;
	CollectPreparation(NodeIndices, StaticMeshConfig, Requests, Images);
	if (Requests.Num() + Images.Num() == 0)
	{
		return;
	}
	// The largest images first, so that no worker is left with a long one at the end.
	Images.Sort([this](int32 A, int32 B)
				{ return Document->images[A].image.size() > Document->images[B].image.size(); });
	TArray<TSharedPtr<FglTFRuntimeImageData>> Decoded;
	TArray<TSharedPtr<FglTFRuntimeMeshData>> Built;
	// Both arrays have their full size before any job starts, so each job writes just its own
	// element and needs no lock.
	Decoded.SetNum(Images.Num());
	Built.SetNum(Requests.Num());
	const FglTFRuntimeMeshBuilder Builder(Document, Basis, Config.SceneScale);
	glTFRuntimeParallel::RunOnWorkersAndHere(Images.Num() + Requests.Num(), [&](int32 Job)
											 {
		// Images take the first job numbers and meshes the rest. With 3 images and 5 meshes, job 2
		// is the last image, job 3 is mesh 0 and job 7 is mesh 4.
		if (Job < Images.Num())
		{
			TSharedPtr<FglTFRuntimeImageData> Image = MakeShared<FglTFRuntimeImageData>();
			// A failed decode leaves a null entry that is not stored, so LoadImage tries again and
			// logs the failure.
			if (Builder.DecodeImage(Images[Job], *Image))
			{
				Image->MakePlatformData();
				Decoded[Job] = Image;
			}
			return;
		}
		const int32 Mesh = Job - Images.Num();
		Built[Mesh] = MakeShared<FglTFRuntimeMeshData>();
		Builder.BuildAndPrepare(Requests[Mesh], *Built[Mesh]); });
	// The maps are filled only here, after the jobs are done, because they are not protected
	// against use from several threads.
	for (int32 Image = 0; Image < Images.Num(); ++Image)
	{
		if (Decoded[Image])
		{
			PreparedImages.Add(Images[Image], Decoded[Image]);
		}
	}
	for (int32 Mesh = 0; Mesh < Requests.Num(); ++Mesh)
	{
		PreparedMeshes.Add(Requests[Mesh].CacheKey(), Built[Mesh]);
	}
}

// Like PrepareNodes but without waiting: each job hands its result to the game thread, which alone
// writes the maps. OnReady runs there after the last one, unless the asset is gone by then.
void UglTFRuntimeAsset::PrepareNodesAsync(const TArray<int32>& NodeIndices, const FglTFRuntimeStaticMeshConfig& StaticMeshConfig, TFunction<void()> OnReady)
{
	struct FPending
	{
		// The extra 1 is this call's own share, finished in the last line. Two meshes and one
		// image make 4, and without any work the count is 1, so OnReady still runs.
		int32 Remaining = 1;
		TFunction<void()> OnReady;
	};
	TSharedRef<FPending> Pending = MakeShared<FPending>();
	Pending->OnReady = MoveTemp(OnReady);
	TWeakObjectPtr<UglTFRuntimeAsset> WeakThis(this);
	// The generation at the start, compared on return to tell whether the asset still holds the
	// same document.
	const int32 Generation = DocumentGeneration;
	// Each piece comes back through the game-thread queue; the last one (or this call's own share) calls OnReady.
	auto Finish = [Pending, WeakThis]()
	{
		// The count goes down only on the game thread, so a plain integer is enough as long as
		// this method is called there too.
		if (--Pending->Remaining == 0 && WeakThis.IsValid() && Pending->OnReady)
		{
			Pending->OnReady();
		}
	};
	TArray<FglTFRuntimeMeshRequest> Requests;
	TArray<int32> Images;
	CollectPreparation(NodeIndices, StaticMeshConfig, Requests, Images);
	if (Document)
	{
		const FglTFRuntimeMeshBuilder Builder(Document, Basis, Config.SceneScale);
		for (const FglTFRuntimeMeshRequest& Request : Requests)
		{
			// Raised before the job is started, so the count cannot miss work that is already
			// under way.
			++Pending->Remaining;
			// The builder is copied into the job, because the local one is gone when this call
			// returns. The asset is held weakly and may be collected meanwhile.
			Async(EAsyncExecution::ThreadPool, [Builder, Request, WeakThis, Generation, Finish]() mutable
				  {
					TSharedPtr<FglTFRuntimeMeshData> Built = MakeShared<FglTFRuntimeMeshData>();
					Builder.BuildAndPrepare(Request, *Built);
					AsyncTask(ENamedThreads::GameThread, [Built, Key = Request.CacheKey(), WeakThis, Generation, Finish]() mutable
						{
							UglTFRuntimeAsset* Asset = WeakThis.Get();
							// A result for another document is dropped, as its key would now name
							// a different mesh. Finish runs regardless; otherwise the count would
							// never reach 0.
							if (Asset && Asset->DocumentGeneration == Generation)
							{
								Asset->PreparedMeshes.Add(Key, Built);
							}
							Finish();
						}); });
		}
		for (int32 Image : Images)
		{
			++Pending->Remaining;
			Async(EAsyncExecution::ThreadPool, [Builder, Image, WeakThis, Generation, Finish]() mutable
				  {
					TSharedPtr<FglTFRuntimeImageData> Decoded = MakeShared<FglTFRuntimeImageData>();
					if (Builder.DecodeImage(Image, *Decoded))
					{
						Decoded->MakePlatformData();
					}
					else
					{
						// A null pointer tells the game-thread step that there is nothing to
						// store.
						Decoded.Reset();
					}
					AsyncTask(ENamedThreads::GameThread, [Decoded, Image, WeakThis, Generation, Finish]() mutable
						{
							UglTFRuntimeAsset* Asset = WeakThis.Get();
							if (Asset && Asset->DocumentGeneration == Generation && Decoded)
							{
								Asset->PreparedImages.Add(Image, Decoded);
							}
							Finish();
						}); });
		}
	}
	// Sent through the queue rather than called, so OnReady does not run inside this call even
	// when there was nothing to prepare.
	AsyncTask(ENamedThreads::GameThread, MoveTemp(Finish));
}

// Moves a prepared image out, or decodes it now when there is none. The entry is used up, so a
// second texture made from the same image decodes it again.
bool UglTFRuntimeAsset::TakeImage(int32 ImageIndex, FglTFRuntimeImageData& Out)
{
	TSharedPtr<FglTFRuntimeImageData> Prepared;
	if (PreparedImages.RemoveAndCopyValue(ImageIndex, Prepared) && Prepared)
	{
		Out = MoveTemp(*Prepared);
		return true;
	}
	return FglTFRuntimeMeshBuilder(Document, Basis, Config.SceneScale).DecodeImage(ImageIndex, Out);
}

UTexture2D* UglTFRuntimeAsset::LoadImage(int32 ImageIndex, bool bLinear)
{
	if (!Document || ImageIndex < 0 || ImageIndex >= GetNumImages())
	{
		return nullptr;
	}
	FglTFRuntimeImageData Image;
	if (!TakeImage(ImageIndex, Image))
	{
		UE_LOG(LogglTFRuntime, Warning, TEXT("glTF image %d could not be decoded"), ImageIndex);
		return nullptr;
	}
	UTexture2D* Texture = nullptr;
	// Prepared texels are used only within 1 to 16384 on each side; other images go to
	// CreateTransient, and a null from it is handled below.
	if (Image.PlatformData && Image.Width > 0 && Image.Height > 0 && Image.Width <= 16384 && Image.Height <= 16384)
	{
		// Texels prepared on a worker go to the texture as they are.
		Texture = NewObject<UTexture2D>(GetTransientPackage(), MakeUniqueObjectName(GetTransientPackage(), UTexture2D::StaticClass(), FName(TEXT("Texture2D"))), RF_Transient);
		// The texture takes over the newly allocated platform data; the texels are moved into it,
		// not copied.
		Texture->SetPlatformData(new FTexturePlatformData(MoveTemp(*Image.PlatformData)));
		Texture->MipGenSettings = TMGS_NoMipmaps;
	}
	else
	{
		Texture = UTexture2D::CreateTransient(Image.Width, Image.Height, PF_B8G8R8A8, NAME_None, Image.TakeTexels());
	}
	if (!Texture)
	{
		return nullptr;
	}
	// Colour images are stored in sRGB, while normals, roughness and the like are plain numbers
	// that must be read without conversion. It has to be set before UpdateResource creates the
	// resource.
	Texture->SRGB = bLinear ? 0 : 1;
	Texture->UpdateResource();
	return Texture;
}

UTexture2D* UglTFRuntimeAsset::LoadRoughnessFromGlossiness(int32 TextureIndex, float GlossinessFactor)
{
	if (!Document || TextureIndex < 0 || TextureIndex >= int32(Document->textures.size()))
	{
		return nullptr;
	}
	FglTFRuntimeImageData Image;
	if (!TakeImage(Document->textures[TextureIndex].source, Image))
	{
		return nullptr;
	}
	TArray<uint8> Texels = Image.TakeTexels();
	// Roughness (green) is one less the glossiness (alpha) times its factor; metal (blue) none.
	for (int32 Texel = 0; Texel + 3 < Texels.Num(); Texel += 4)
	{
		// An alpha of 204 with a factor of 0.5 is a glossiness of 0.4, which gives a green value
		// of 0.6 * 255 = 153.
		const float Gloss = Texels[Texel + 3] / 255.0f * GlossinessFactor;
		// The bytes lie in the order blue, green, red, alpha, as the pixel format below says.
		Texels[Texel] = 0;
		Texels[Texel + 1] = uint8(FMath::Clamp(FMath::RoundToInt((1.0f - Gloss) * 255.0f), 0, 255));
		Texels[Texel + 2] = 255;
		Texels[Texel + 3] = 255;
	}
	UTexture2D* Texture = UTexture2D::CreateTransient(Image.Width, Image.Height, PF_B8G8R8A8, NAME_None, Texels);
	if (Texture)
	{
		Texture->SRGB = 0;
		Texture->UpdateResource();
	}
	return Texture;
}

UTexture2D* UglTFRuntimeAsset::LoadTexture(int32 TextureIndex, bool bLinear)
{
	if (!Document || TextureIndex < 0 || TextureIndex >= int32(Document->textures.size()))
	{
		return nullptr;
	}
	// The same texture can be wanted both as colour and as plain data, which differ in their sRGB
	// flag. Texture 3 is therefore kept under 6 as colour and 7 as linear.
	const int32 Key = TextureIndex * 2 + (bLinear ? 1 : 0);
	if (TObjectPtr<UTexture2D>* Found = TexturesCache.Find(Key))
	{
		return *Found;
	}
	UTexture2D* Texture = LoadImage(Document->textures[TextureIndex].source, bLinear);
	if (Texture && Document->textures[TextureIndex].sampler >= 0)
	{
		const tinygltf::Sampler& Sampler = Document->samplers[Document->textures[TextureIndex].sampler];
		// Only the magnification filter is looked at; anything but nearest leaves the engine's
		// default.
		Texture->Filter = Sampler.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST ? TF_Nearest : TF_Default;
	}
	// A texture that failed is not remembered, so the next material using it tries again.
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
	// An override wins before the caches are looked at and is not stored in them. A null one is
	// returned as null, and MakeStaticMesh then puts in its default.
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
	// Any alpha mode other than BLEND and MASK counts as opaque.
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
	// Set when the factor is not black, a texture is present or a strength is given; otherwise the
	// base material's black stays. Without the extension the strength is 1.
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
		int TexCoord;
		const tinygltf::ExtensionMap* Extensions;
		bool bLinear;
	};
	// The last value is true for textures that hold data and false for those that hold colour. The
	// extension pointers lead into the document, which outlives this list.
	TArray<FSlotTexture> Slots = {
		{TEXT("baseColor"), Pbr.baseColorTexture.index, Pbr.baseColorTexture.texCoord, &Pbr.baseColorTexture.extensions, false},
		{TEXT("normal"), Source.normalTexture.index, Source.normalTexture.texCoord, &Source.normalTexture.extensions, true},
		{TEXT("metallicRoughness"), Pbr.metallicRoughnessTexture.index, Pbr.metallicRoughnessTexture.texCoord, &Pbr.metallicRoughnessTexture.extensions, true},
		{TEXT("emissive"), Source.emissiveTexture.index, Source.emissiveTexture.texCoord, &Source.emissiveTexture.extensions, false},
		{TEXT("occlusion"), Source.occlusionTexture.index, Source.occlusionTexture.texCoord, &Source.occlusionTexture.extensions, true},
	};
	// Handed to ChannelOfTexCoord with each slot's own UV set, since the channel a set ends up in
	// depends on the set the base colour uses.
	const int32 BaseColorSet = FglTFRuntimeMeshBuilder::BaseColorTexCoord(*Document, MaterialIndex);
	// A specular-glossiness material came through the document as metallic-roughness factors and base colour;
	// its glossiness texture becomes the roughness texture here, where images are decoded.
	const auto Glossiness = Source.extensions.find("KHR_materials_pbrSpecularGlossiness");
	if (Glossiness != Source.extensions.end() && Glossiness->second.Has("specularGlossinessTexture"))
	{
		const tinygltf::Value& Info = Glossiness->second.Get("specularGlossinessTexture");
		const int Index = Info.Get("index").GetNumberAsInt();
		const double Factor = Glossiness->second.Has("glossinessFactor") ? Glossiness->second.Get("glossinessFactor").GetNumberAsDouble() : 1.0;
		const int TexCoord = Info.Has("texCoord") && Info.Get("texCoord").IsNumber() ? FMath::Clamp(Info.Get("texCoord").GetNumberAsInt(), 0, 7) : 0;
		// Null when the index is out of range or the image cannot be decoded; the material then
		// keeps its plain roughness factor.
		if (UTexture2D* Roughness = LoadRoughnessFromGlossiness(Index, float(FMath::Clamp(Factor, 0.0, 1.0))))
		{
			Material->SetTextureParameterValue(TEXT("metallicRoughnessTexture"), Roughness);
			// The glossiness factor is already worked into the texels, so any other value here
			// would count it twice. The loop below leaves these settings alone when the material
			// has no metallic-roughness texture of its own.
			Material->SetScalarParameterValue(TEXT("roughnessFactor"), 1.0f);
			Material->SetScalarParameterValue(TEXT("metallicRoughnessTexCoord"), float(FglTFRuntimeMeshBuilder::ChannelOfTexCoord(TexCoord, BaseColorSet)));
		}
	}
	const auto Specular = Source.extensions.find("KHR_materials_specular");
	if (Specular != Source.extensions.end() && Specular->second.Has("specularTexture") && Specular->second.Get("specularTexture").Has("index"))
	{
		const int Index = Specular->second.Get("specularTexture").Get("index").GetNumberAsInt();
		// The extension is outside what the document checks, so its index is checked here.
		if (Index >= 0 && Index < int(Document->textures.size()))
		{
			// With a null extension pointer the loop below takes UV set 0 and no texture transform
			// for this slot.
			Slots.Add({TEXT("specular"), Index, 0, nullptr, true});
		}
	}
	for (const FSlotTexture& Slot : Slots)
	{
		// An unused slot keeps the base material's defaults: no texture, scale one, no rotation or
		// offset.
		if (Slot.Index < 0)
		{
			continue;
		}
		// When the texture cannot be loaded the parameter stays at its null default, while the UV
		// parameters below are set all the same.
		if (UTexture2D* Texture = LoadTexture(Slot.Index, Slot.bLinear))
		{
			Material->SetTextureParameterValue(SlotParameter(Slot.Slot, TEXT("Texture")), Texture);
		}
		// The neutral transform; each part the extension lacks or gives in the wrong form keeps
		// its value from here.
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
					// A vector parameter carries the pair: U in red and V in green, with the other
					// two components unused by the document.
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
					// Passed on as it stands, in radians as glTF defines it.
					Rotation = float(Value.Get("rotation").GetNumberAsDouble());
				}
			}
		}
		// The extensions go along because KHR_texture_transform may name a UV set that replaces
		// the texture's own.
		const int32 Set = Slot.Extensions ? FglTFRuntimeMeshBuilder::TexCoordOf(Slot.TexCoord, *Slot.Extensions) : 0;
		Material->SetScalarParameterValue(SlotParameter(Slot.Slot, TEXT("TexCoord")), float(FglTFRuntimeMeshBuilder::ChannelOfTexCoord(Set, BaseColorSet)));
		Material->SetVectorParameterValue(SlotParameter(Slot.Slot, TEXT("Scale")), Scale);
		Material->SetScalarParameterValue(SlotParameter(Slot.Slot, TEXT("Rotation")), Rotation);
		Material->SetVectorParameterValue(SlotParameter(Slot.Slot, TEXT("Offset")), Offset);
	}
	if (CacheWrites(MaterialsConfig.CacheMode))
	{
		// Stored only once all parameters are set, so a later caller gets the finished material.
		Cache.Add(MaterialIndex, Material);
	}
	return Material;
}
