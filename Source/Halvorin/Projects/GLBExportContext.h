#pragma once

#include "CoreMinimal.h"
#include "Actors/Materials/MaterialTextureData.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Math/Transform.h"
#include "UObject/ObjectPtr.h"

class AActor;
class UMaterialInterface;
class UMeshComponent;
class UTexture;

DECLARE_LOG_CATEGORY_EXTERN(LogHalvorinGLBExport, Log, All);

/** What the document held when a catalog model was merged for the first time in one export. */
struct FMergedModelOffsets
{
	int32 TextureBase = 0;
	int32 ImageBase = 0;
	int32 SamplerBase = 0;
	int32 AccessorBase = 0;
	int32 BufferViewBase = 0;
	// A multiple of 4: the model's first byte in the BIN chunk.
	int32 BinaryOffset = 0;
};

/**
 * One glTF 2.0 binary document under construction, for one export or one material file. Scene values (cm, Z up,
 * left-handed) are converted once, when written: metres, Y up, right-handed. Every append to the binary buffer is
 * padded to 4 bytes, so its length is always a multiple of 4.
 *
 * The file stays valid glTF where a literal writing would not: empty top-level arrays, an empty scene node list
 * and empty "children" are left out, so is "buffers" while the binary buffer is empty; normals are unit length;
 * colour and PBR factors lie in 0..1; no NaN or infinity reaches the file.
 */
struct FGLBExportContext
{
	TSharedPtr<FJsonObject> Root = MakeShared<FJsonObject>();

	TArray<TSharedPtr<FJsonValue>> Nodes;
	TArray<TSharedPtr<FJsonValue>> Meshes;
	TArray<TSharedPtr<FJsonValue>> Materials;
	TArray<TSharedPtr<FJsonValue>> Textures;
	TArray<TSharedPtr<FJsonValue>> Images;
	TArray<TSharedPtr<FJsonValue>> Samplers;
	TArray<TSharedPtr<FJsonValue>> Accessors;
	TArray<TSharedPtr<FJsonValue>> BufferViews;
	TArray<TSharedPtr<FJsonValue>> SceneNodes;

	TArray<uint8> BinaryBuffer;

	FTransform ExportOrigin = FTransform::Identity;

	// FString keys of the engine's map compare without regard to case.
	TMap<FString, int32> MaterialCache;
	TMap<const UTexture*, int32> TextureCache;
	TMap<FString, FMergedModelOffsets> MergedModels;

	void StartDocument();

	/** Raw little-endian element data; Min and Max may be empty. */
	int32 AddAccessor(const TArray<uint8>& Data, int32 Count, int32 ComponentType, const FString& Type, const TArray<double>& Min, const TArray<double>& Max);

	/** -1 when the texture cannot be embedded (not a CPU-readable 8-bit RGBA or BGRA 2D texture). */
	int32 AddTexture(UTexture* Texture);

	int32 AddMaterial(const FMaterialTextureData& Data, UMaterialInterface* Material);

	/** One mesh component of Actor as one mesh and one node; nothing for a component without triangles. */
	void WriteMeshComponent(AActor* Actor, UMeshComponent* Component, const FString& Name, const TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& MaterialTable);

	void WriteNodeTransform(AActor* Actor, const TSharedPtr<FJsonObject>& Node) const;

	/** Completes the root and writes the file; false when the write failed. */
	bool WriteGLBFile(const FString& Path);

	/** The whole file as it would be written. */
	TArray<uint8> BuildGLBBytes();

	/** Makes this context an editable deep copy of a parsed glTF document. */
	void LoadDocument(const TSharedPtr<FJsonObject>& JsonRoot);

	/** Appends a source document's arrays with every index it holds moved past what this document held. */
	void AppendDocument(const TSharedPtr<FJsonObject>& SourceRoot, const FMergedModelOffsets& Offsets, bool bFirstTime, int32 NodeBase, int32 MeshBase, int32 MaterialBase);

	/** Joins a merged document's extension names into the root's list of that name, without repeats. */
	void JoinExtensionNames(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Names);

	/** Zero bytes up to the next multiple of 4. */
	void PadBinaryBuffer();

	/** The placement default of a material slot record that only its engine material names. */
	static FMaterialTextureData MakeDefaultMaterialData();

	/** The material sharing key (never written). */
	static FString MakeMaterialKey(const FMaterialTextureData& Data);

	/** A KHR_texture_transform object from a slot record. */
	static TSharedPtr<FJsonObject> MakeTextureTransform(const FMaterialTextureData& Data);

	/** A finite number clamped to 0..1 (NaN to Fallback). */
	static double ClampUnit(double Value, double Fallback);

	/** A finite number (NaN and infinities become Fallback). */
	static double Finite(double Value, double Fallback = 0.0);
};

/**
 * Reads a GLB file into its concatenated BIN payload and its parsed JSON root. False for a file shorter than 20
 * bytes, a wrong magic, no JSON chunk or JSON that does not parse.
 */
bool ReadGLBFile(const FString& Path, TArray<uint8>& OutBinary, TSharedPtr<FJsonObject>& OutJson);

/** ReadGLBFile on bytes already loaded. */
bool ParseGLBBytes(const TArray<uint8>& Bytes, TArray<uint8>& OutBinary, TSharedPtr<FJsonObject>& OutJson);
