/*
 * Builds binary glTF files and joins existing ones. Mesh components become JSON records that refer
 * to each other by array index, while vertex data and images gather in one shared binary buffer.
 * WriteMeshComponent drives the export of a component through AddAccessor, AddMaterial and
 * AddTexture. A parsed model can become the start of the document through LoadDocument or be
 * joined to it, with its indices shifted, through AppendDocument. The lists stay apart from the
 * root object until BuildGLBBytes puts them in. They may be appended to but not reordered, since
 * the indices already handed out would then point elsewhere.
 */
#include "Projects/GLBExportContext.h"

#include "Components/DynamicMeshComponent.h"
#include "Components/MeshComponent.h"
#include "Containers/StringConv.h"
#include "Engine/Texture2D.h"
#include "GameFramework/Actor.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryScript/MeshQueryFunctions.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Materials/MaterialInterface.h"
#include "Misc/FileHelper.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "TextureResource.h"
#include "UDynamicMesh.h"

#include <cmath>
#include <cstring>

DEFINE_LOG_CATEGORY(LogHalvorinGLBExport);

namespace
{
// The GLB words are stored low byte first, so these values must pass through AppendUInt32 and
// ReadUInt32 rather than be compared with bytes in reading order.
constexpr uint32 GLBMagic = 0x46546C67;
constexpr uint32 GLBVersion = 2;
constexpr uint32 ChunkJSON = 0x4E4F534A;
constexpr uint32 ChunkBIN = 0x004E4942;
constexpr double TurnToRadians = 6.28318530718;

// JSON has no way to write NaN or infinity, so list values go through Finite here. SetNumberField
// calls elsewhere do not pass this check and need a finite value of their own.
TSharedPtr<FJsonValue> Number(double Value)
{
	return MakeShared<FJsonValueNumber>(FGLBExportContext::Finite(Value));
}

TSharedPtr<FJsonValue> Array(const TArray<TSharedPtr<FJsonValue>>& Values)
{
	return MakeShared<FJsonValueArray>(Values);
}

TSharedPtr<FJsonValue> Object(const TSharedPtr<FJsonObject>& Value)
{
	return MakeShared<FJsonValueObject>(Value);
}

TArray<TSharedPtr<FJsonValue>> Numbers(std::initializer_list<double> Values)
{
	TArray<TSharedPtr<FJsonValue>> Out;
	for (double Value : Values)
	{
		Out.Add(Number(Value));
	}
	return Out;
}

// Writes the low byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void AppendUInt32(TArray<uint8>& Out, uint32 Value)
{
	for (int32 Shift = 0; Shift < 32; Shift += 8)
	{
		Out.Add(uint8((Value >> Shift) & 0xFF));
	}
}

// Makes no bounds check: the caller must know that four bytes exist at Offset. Each byte is
// widened to uint32 before its shift, so a high top byte does not run into a sign bit.
uint32 ReadUInt32(const TArray<uint8>& Bytes, int64 Offset)
{
	return uint32(Bytes[Offset]) | (uint32(Bytes[Offset + 1]) << 8) | (uint32(Bytes[Offset + 2]) << 16) | (uint32(Bytes[Offset + 3]) << 24);
}

// Copies the value's memory as it is, in the machine's byte order, so T must be plain data without
// pointers. The vertex floats and the 32-bit corner indices go through here.
template <class T>
void AppendRaw(TArray<uint8>& Out, const T& Value)
{
	const int32 At = Out.AddUninitialized(int32(sizeof(T)));
	std::memcpy(Out.GetData() + At, &Value, sizeof(T));
}

// The integer value of a number member, or -1 when it is missing or not a number.
int32 IndexField(const TSharedPtr<FJsonObject>& Owner, const FString& Field)
{
	double Value = 0.0;
	// The type check comes first because TryGetNumberField would also convert a string such as
	// "3"; with it, a string counts as missing.
	if (!Owner.IsValid() || !Owner->HasTypedField<EJson::Number>(Field) || !Owner->TryGetNumberField(Field, Value))
	{
		return -1;
	}
	return int32(Value);
}

// Moves a reference from the numbering of one document into that of the merged one: index 2 with a
// base of 5 becomes 7. A missing field stays missing, so an optional reference does not turn into
// a reference to the first entry.
void ShiftIndexField(const TSharedPtr<FJsonObject>& Owner, const FString& Field, int32 Base)
{
	if (Owner.IsValid() && Owner->HasTypedField<EJson::Number>(Field))
	{
		Owner->SetNumberField(Field, double(IndexField(Owner, Field) + Base));
	}
}

// Gives a deep copy, so shifting indices in it leaves the source document untouched and the same
// source can be appended again. The result is never null: an entry that is no object becomes an
// empty one and still takes its place in the list, which keeps the indices of the entries after it
// right.
TSharedPtr<FJsonObject> CopyObject(const TSharedPtr<FJsonValue>& Value)
{
	TSharedPtr<FJsonObject> Copy = MakeShared<FJsonObject>();
	if (Value.IsValid() && Value->Type == EJson::Object && Value->AsObject().IsValid())
	{
		FJsonObject::Duplicate(Value->AsObject(), Copy);
	}
	return Copy;
}

// Returns a reference into Owner's own array, or to one shared empty array when the field is
// missing or of another type. The reference holds only while Owner lives and the field is not
// replaced; copy the array before setting the field again.
const TArray<TSharedPtr<FJsonValue>>& ArrayField(const TSharedPtr<FJsonObject>& Owner, const FString& Field)
{
	static const TArray<TSharedPtr<FJsonValue>> Empty;
	const TArray<TSharedPtr<FJsonValue>>* Found = nullptr;
	if (Owner.IsValid() && Owner->HasTypedField<EJson::Array>(Field) && Owner->TryGetArrayField(Field, Found) && Found)
	{
		return *Found;
	}
	return Empty;
}

// Gives null for a missing field or one of another type. The shift functions accept null, so
// lookups can be nested without a check at each level.
TSharedPtr<FJsonObject> ObjectField(const TSharedPtr<FJsonObject>& Owner, const FString& Field)
{
	TSharedPtr<FJsonObject> Found;
	if (Owner.IsValid() && Owner->HasTypedField<EJson::Object>(Field) && Owner->TryGetObjectField(Field, Found))
	{
		return Found;
	}
	return nullptr;
}

// Texture references inside material extensions are texture-info objects under keys ending in "Texture".
void ShiftExtensionTextures(const TSharedPtr<FJsonObject>& Object, int32 TextureBase)
{
	if (!Object.IsValid())
	{
		return;
	}
	for (auto& Pair : Object->Values)
	{
		if (!Pair.Value.IsValid() || Pair.Value->Type != EJson::Object)
		{
			continue;
		}
		const TSharedPtr<FJsonObject> Child = Pair.Value->AsObject();
		// A texture-info object has its index shifted and is not searched further; any other
		// object is searched in turn. So the "index" of a "clearcoatTexture" inside
		// KHR_materials_clearcoat is reached through two levels, while an "index" under another
		// key keeps its value.
		if (Pair.Key.EndsWith(TEXT("Texture"), ESearchCase::CaseSensitive))
		{
			ShiftIndexField(Child, TEXT("index"), TextureBase);
		}
		else
		{
			ShiftExtensionTextures(Child, TextureBase);
		}
	}
}

// Serves as part of the material cache key, so changing the format or the number of decimals
// changes which colours count as equal.
FString ColorText(const FLinearColor& Color)
{
	return FString::Printf(TEXT("(R=%f,G=%f,B=%f,A=%f)"), Color.R, Color.G, Color.B, Color.A);
}

// Turns centimetres into metres and swaps Y and Z, because glTF has Y pointing up: (100, 200, 300)
// becomes (1, 3, 2). The swap also mirrors space, which is why normals, rotations and scales in
// this code must follow the same swap.
FVector ToGLTFPosition(const FVector& P)
{
	return FVector(0.01 * P.X, 0.01 * P.Z, 0.01 * P.Y);
}
} // namespace

double FGLBExportContext::Finite(double Value, double Fallback)
{
	return std::isfinite(Value) ? Value : Fallback;
}

// The fallback replaces NaN and infinity before the clamp, so an infinite value gives the fallback
// and not 1. Finite values are cut to the range: 1.7 becomes 1 and -0.2 becomes 0.
double FGLBExportContext::ClampUnit(double Value, double Fallback)
{
	return FMath::Clamp(Finite(Value, Fallback), 0.0, 1.0);
}

// Writes into the present root, so it has to come after anything that replaces the root, as
// LoadDocument does.
void FGLBExportContext::StartDocument()
{
	TSharedPtr<FJsonObject> Asset = MakeShared<FJsonObject>();
	Asset->SetStringField(TEXT("version"), TEXT("2.0"));
	Asset->SetStringField(TEXT("generator"), TEXT("UE_Combined_Exporter"));
	Root->SetObjectField(TEXT("asset"), Asset);
}

// Fills up with zeros to a multiple of four: 5 bytes become 8. The floats and 32-bit indices of
// the next view need that alignment, and so does the length of the binary chunk. Call it after
// each append to the buffer.
void FGLBExportContext::PadBinaryBuffer()
{
	while (BinaryBuffer.Num() % 4 != 0)
	{
		BinaryBuffer.Add(0);
	}
}

// Stores one array of vertex or index data: the bytes go to the end of the binary buffer, a view
// describes that stretch, and an accessor describes how to read the view. The result is the
// accessor's index, for use in a primitive. Empty Min or Max leaves that field out.
int32 FGLBExportContext::AddAccessor(const TArray<uint8>& Data, int32 Count, int32 ComponentType, const FString& Type, const TArray<double>& Min, const TArray<double>& Max)
{
	int32 Components = 1;
	if (Type.Equals(TEXT("VEC3"), ESearchCase::IgnoreCase))
	{
		Components = 3;
	}
	else if (Type.Equals(TEXT("VEC2"), ESearchCase::IgnoreCase))
	{
		Components = 2;
	}
	else if (Type.Equals(TEXT("VEC4"), ESearchCase::IgnoreCase))
	{
		Components = 4;
	}
	// Component types 5125 and 5126 take four bytes, 5123 takes two and others one. Three VEC3
	// entries of type 5126 therefore need 4 * 3 * 3 = 36 bytes.
	const int32 ComponentSize = (ComponentType == 5125 || ComponentType == 5126) ? 4 : (ComponentType == 5123 ? 2 : 1);
	const int32 ByteLength = FMath::Max(0, ComponentSize * Components * Count);
	const int32 ByteOffset = BinaryBuffer.Num();
	// Data longer than the accessor needs is cut off at that length.
	const int32 Copied = FMath::Min(ByteLength, Data.Num());
	BinaryBuffer.Append(Data.GetData(), Copied);
	// Short data still gives the view the length the accessor needs.
	BinaryBuffer.AddZeroed(ByteLength - Copied);
	PadBinaryBuffer();

	TSharedPtr<FJsonObject> View = MakeShared<FJsonObject>();
	View->SetNumberField(TEXT("buffer"), 0);
	View->SetNumberField(TEXT("byteOffset"), ByteOffset);
	// The length leaves out the padding, while the next view starts after it: 6 bytes of data give
	// a byteLength of 6 and the next view an offset two bytes further on.
	View->SetNumberField(TEXT("byteLength"), ByteLength);
	// The two types treated as index data get another target than vertex attributes, because glTF
	// keeps index views and vertex views apart.
	View->SetNumberField(TEXT("target"), (ComponentType == 5123 || ComponentType == 5125) ? 34963 : 34962);
	BufferViews.Add(Object(View));

	TSharedPtr<FJsonObject> Accessor = MakeShared<FJsonObject>();
	Accessor->SetNumberField(TEXT("bufferView"), BufferViews.Num() - 1);
	Accessor->SetNumberField(TEXT("componentType"), ComponentType);
	Accessor->SetNumberField(TEXT("count"), Count);
	Accessor->SetStringField(TEXT("type"), Type);
	if (Min.Num() > 0)
	{
		TArray<TSharedPtr<FJsonValue>> Values;
		for (double Value : Min)
		{
			Values.Add(Number(Value));
		}
		Accessor->SetArrayField(TEXT("min"), Values);
	}
	if (Max.Num() > 0)
	{
		TArray<TSharedPtr<FJsonValue>> Values;
		for (double Value : Max)
		{
			Values.Add(Number(Value));
		}
		Accessor->SetArrayField(TEXT("max"), Values);
	}
	Accessors.Add(Object(Accessor));
	return Accessors.Num() - 1;
}

// Gives the index of the texture entry, or -1 when the texture cannot be exported; AddMaterial
// then writes the material with its colour alone. Successes are cached by texture pointer, so a
// texture used by many materials is encoded once. Failures are not cached and are tried again on
// the next call.
int32 FGLBExportContext::AddTexture(UTexture* Texture)
{
	if (const int32* Cached = TextureCache.Find(Texture))
	{
		return *Cached;
	}
	UTexture2D* Texture2D = Cast<UTexture2D>(Texture);
	FTexturePlatformData* Platform = Texture2D ? Texture2D->GetPlatformData() : nullptr;
	if (!Platform || Platform->Mips.Num() == 0)
	{
		return -1;
	}
	const EPixelFormat Format = Platform->PixelFormat;
	// The pixels are read directly from the platform data, so just the two plain layouts of four
	// bytes per pixel are handled. Block-compressed textures end here.
	if (Format != PF_B8G8R8A8 && Format != PF_R8G8B8A8)
	{
		return -1;
	}
	FTexture2DMipMap& Mip = Platform->Mips[0];
	const int32 Width = Mip.SizeX;
	const int32 Height = Mip.SizeY;
	// Computed in 64 bits before the comparison, so large dimensions cannot overflow the product.
	// A 1024 x 512 image needs 2,097,152 bytes.
	const int64 PixelBytes = int64(Width) * int64(Height) * 4;
	if (Width <= 0 || Height <= 0 || Mip.BulkData.GetBulkDataSize() < PixelBytes)
	{
		return -1;
	}
	const uint8* Source = static_cast<const uint8*>(Mip.BulkData.LockReadOnly());
	if (!Source)
	{
		return -1;
	}
	// The pixels are copied so that the bulk data can be unlocked at once; both the channel swap
	// and the encoding then work on the copy and leave the texture unchanged.
	TArray<uint8> Pixels;
	Pixels.Append(Source, int32(PixelBytes));
	Mip.BulkData.Unlock();
	// The encoder is told that the bytes are BGRA, so red and blue trade places in RGBA data: (10,
	// 20, 30, 255) becomes (30, 20, 10, 255).
	if (Format == PF_R8G8B8A8)
	{
		for (int64 At = 0; At < PixelBytes; At += 4)
		{
			Swap(Pixels[At], Pixels[At + 2]);
		}
	}

	TArray<uint8> Png;
	if (!IImageWrapperModule::Get().CompressImage(Png, EImageFormat::PNG, Pixels.GetData(), Pixels.Num(), Width, Height, ERGBFormat::BGRA, 8) || Png.Num() == 0)
	{
		return -1;
	}

	// An image gets a view of its own without a target, since it is neither vertex nor index data.
	// The byteLength is the exact size of the PNG, without the padding added after it.
	const int32 ByteOffset = BinaryBuffer.Num();
	BinaryBuffer.Append(Png);
	PadBinaryBuffer();
	TSharedPtr<FJsonObject> View = MakeShared<FJsonObject>();
	View->SetNumberField(TEXT("buffer"), 0);
	View->SetNumberField(TEXT("byteOffset"), ByteOffset);
	View->SetNumberField(TEXT("byteLength"), Png.Num());
	BufferViews.Add(Object(View));

	TSharedPtr<FJsonObject> Image = MakeShared<FJsonObject>();
	Image->SetNumberField(TEXT("bufferView"), BufferViews.Num() - 1);
	Image->SetStringField(TEXT("mimeType"), TEXT("image/png"));
	Images.Add(Object(Image));

	// An empty sampler leaves filtering and wrapping to the glTF defaults. It is added when the
	// list has none, so that sampler 0, which the entry below names, exists.
	if (Samplers.Num() == 0)
	{
		Samplers.Add(Object(MakeShared<FJsonObject>()));
	}

	TSharedPtr<FJsonObject> Entry = MakeShared<FJsonObject>();
	Entry->SetNumberField(TEXT("source"), Images.Num() - 1);
	Entry->SetNumberField(TEXT("sampler"), 0);
	Textures.Add(Object(Entry));
	TextureCache.Add(Texture, Textures.Num() - 1);
	return Textures.Num() - 1;
}

// Decides which records share one exported material. A library id comes first, then a source
// model, then the plain colour, and the prefixes keep the three kinds from colliding. Numbers are
// rounded to two decimals, so scales of 1.001 and 1.004 both give "1.00" and count as the same.
FString FGLBExportContext::MakeMaterialKey(const FMaterialTextureData& Data)
{
	if (!Data.MaterialId.IsEmpty())
	{
		return FString::Printf(TEXT("Lib_%s_S%.2f_R%.2f_O%.2f_%.2f_C%s"), *Data.MaterialId, Data.CurrentScale.X, Data.CurrentRotation, Data.CurrentOffset.X, Data.CurrentOffset.Y, *ColorText(Data.CurrentColor));
	}
	if (!Data.SourceModelId.IsEmpty())
	{
		return FString::Printf(TEXT("Src_%s_N%d_M%d_S%.2f_R%.2f"), *Data.SourceModelId, Data.SourceNodeIndex, Data.SourceMaterialIndex, Data.CurrentScale.X, Data.CurrentRotation);
	}
	return FString::Printf(TEXT("C_%s_M%.2f_R%.2f"), *ColorText(Data.CurrentColor), Data.CurrentMetallic, Data.CurrentRoughness);
}

// Builds the KHR_texture_transform values. CurrentRotation counts full turns while glTF wants
// radians: 0.25 becomes about 1.5708. A scale that is not finite falls back to 1, since 0 would
// shrink the texture coordinates to a single point.
TSharedPtr<FJsonObject> FGLBExportContext::MakeTextureTransform(const FMaterialTextureData& Data)
{
	TSharedPtr<FJsonObject> Transform = MakeShared<FJsonObject>();
	Transform->SetArrayField(TEXT("scale"), Numbers({Finite(Data.CurrentScale.X, 1.0), Finite(Data.CurrentScale.Y, 1.0)}));
	Transform->SetArrayField(TEXT("offset"), Numbers({Finite(Data.CurrentOffset.X), Finite(Data.CurrentOffset.Y)}));
	Transform->SetNumberField(TEXT("rotation"), Finite(double(Data.CurrentRotation) * TurnToRadians));
	Transform->SetNumberField(TEXT("texCoord"), 0);
	return Transform;
}

// The first record with a given key fixes the exported material, and later ones get its index
// without being looked at. Anything that must tell two materials apart therefore has to be part of
// the key.
int32 FGLBExportContext::AddMaterial(const FMaterialTextureData& Data, UMaterialInterface* Material)
{
	const FString Key = MakeMaterialKey(Data);
	if (const int32* Cached = MaterialCache.Find(Key))
	{
		return *Cached;
	}

	TSharedPtr<FJsonObject> Record = MakeShared<FJsonObject>();
	Record->SetStringField(TEXT("name"), Data.Name.IsEmpty() ? FString(TEXT("Mat")) : Data.Name);
	Record->SetBoolField(TEXT("doubleSided"), true);

	TSharedPtr<FJsonObject> Pbr = MakeShared<FJsonObject>();
	int32 TextureIndex = -1;
	if (Material)
	{
		UTexture* Texture = nullptr;
		// Material instances may offer their base colour under either of two parameter names, and
		// "baseColorTexture" wins when both are set. The pointer is cleared before the second
		// lookup, so a failed first one leaves nothing behind.
		if (!Material->GetTextureParameterValue(FHashedMaterialParameterInfo(TEXT("baseColorTexture")), Texture) || !Texture)
		{
			Texture = nullptr;
			Material->GetTextureParameterValue(FHashedMaterialParameterInfo(TEXT("Texture")), Texture);
		}
		if (Texture)
		{
			TextureIndex = AddTexture(Texture);
		}
	}
	if (TextureIndex != -1)
	{
		TSharedPtr<FJsonObject> TextureInfo = MakeShared<FJsonObject>();
		TextureInfo->SetNumberField(TEXT("index"), TextureIndex);
		TSharedPtr<FJsonObject> Extensions = MakeShared<FJsonObject>();
		Extensions->SetObjectField(TEXT("KHR_texture_transform"), MakeTextureTransform(Data));
		TextureInfo->SetObjectField(TEXT("extensions"), Extensions);
		Pbr->SetObjectField(TEXT("baseColorTexture"), TextureInfo);
	}
	FLinearColor Factor = Data.CurrentColor;
	// glTF multiplies the texture by this factor, so a colour with no alpha would make the texture
	// vanish; white leaves it as it is. The negated comparison also catches a NaN alpha.
	// WriteMeshComponent has already raised such an alpha to 1, so this applies to records that
	// are passed in directly.
	if (TextureIndex != -1 && !(Data.CurrentColor.A > 0.001f))
	{
		Factor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	}
	Pbr->SetArrayField(TEXT("baseColorFactor"), Numbers({ClampUnit(Factor.R, 1.0), ClampUnit(Factor.G, 1.0), ClampUnit(Factor.B, 1.0), ClampUnit(Factor.A, 1.0)}));
	// Both factors are written even when the record has none, because glTF takes a missing
	// metallicFactor as 1, which would turn the surface into metal. Without its flag, a stored
	// CurrentMetallic of 1 is still written as 0.
	Pbr->SetNumberField(TEXT("metallicFactor"), Data.bHasMetallicFactor ? ClampUnit(Data.CurrentMetallic, 0.0) : 0.0);
	Pbr->SetNumberField(TEXT("roughnessFactor"), Data.bHasRoughnessFactor ? ClampUnit(Data.CurrentRoughness, 1.0) : 1.0);
	Record->SetObjectField(TEXT("pbrMetallicRoughness"), Pbr);

	// Either flag makes the material emissive, and both fields are then written together: a record
	// with a strength alone takes its colour from CurrentEmissiveFactor, and one with a factor
	// alone gets strength 1.
	const bool bEmissive = Data.bHasEmissiveStrength || Data.bHasEmissiveFactor;
	if (bEmissive)
	{
		const FLinearColor& E = Data.CurrentEmissiveFactor;
		Record->SetArrayField(TEXT("emissiveFactor"), Numbers({ClampUnit(E.R, 0.0), ClampUnit(E.G, 0.0), ClampUnit(E.B, 0.0)}));
	}
	TSharedPtr<FJsonObject> Extensions = MakeShared<FJsonObject>();
	TSharedPtr<FJsonObject> Specular = MakeShared<FJsonObject>();
	Specular->SetNumberField(TEXT("specularFactor"), 0.5);
	Extensions->SetObjectField(TEXT("KHR_materials_specular"), Specular);
	if (bEmissive)
	{
		TSharedPtr<FJsonObject> Strength = MakeShared<FJsonObject>();
		// Strength has no upper bound, but it must not be negative.
		const double Value = Data.bHasEmissiveStrength ? FMath::Max(0.0, Finite(Data.CurrentEmissiveStrength, 1.0)) : 1.0;
		Strength->SetNumberField(TEXT("emissiveStrength"), Value);
		Extensions->SetObjectField(TEXT("KHR_materials_emissive_strength"), Strength);
	}
	Record->SetObjectField(TEXT("extensions"), Extensions);

	Materials.Add(Object(Record));
	MaterialCache.Add(Key, Materials.Num() - 1);
	return Materials.Num() - 1;
}

// Sets every value that the key and the material writer read. Both ids are empty, so
// MakeMaterialKey takes the colour branch, and with the four flags off AddMaterial writes metallic
// 0, roughness 1 and no emission, whatever numbers stand beside them.
FMaterialTextureData FGLBExportContext::MakeDefaultMaterialData()
{
	FMaterialTextureData Data;
	Data.MaterialId.Empty();
	Data.Name.Empty();
	Data.SourceModelId.Empty();
	Data.CurrentColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	Data.CurrentScale = FVector2D(1.0, 1.0);
	Data.CurrentRotation = 0.0f;
	Data.CurrentOffset = FVector2D(0.0, 0.0);
	Data.CurrentMetallic = 1.0f;
	Data.CurrentRoughness = 1.0f;
	Data.CurrentNormalTexScale = 1.0f;
	Data.CurrentEmissiveStrength = 1.0f;
	Data.CurrentEmissiveFactor = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	Data.bHasMetallicFactor = false;
	Data.bHasRoughnessFactor = false;
	Data.bHasEmissiveStrength = false;
	Data.bHasEmissiveFactor = false;
	Data.SourceNodeIndex = -1;
	Data.SourceMaterialIndex = -1;
	return Data;
}

// Writes one component as one mesh with a primitive for each material id, and one node for it. The
// vertices carry the component's placement relative to the actor's root and the node carries the
// root's own transform, so the two together give the full placement. A component that is no
// dynamic mesh, or has no triangles, adds nothing at all.
void FGLBExportContext::WriteMeshComponent(AActor* Actor, UMeshComponent* Component, const FString& Name, const TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& MaterialTable)
{
	UDynamicMeshComponent* MeshComponent = Cast<UDynamicMeshComponent>(Component);
	UDynamicMesh* Mesh = MeshComponent ? MeshComponent->GetDynamicMesh() : nullptr;
	if (!Mesh || UGeometryScriptLibrary_MeshQueryFunctions::GetNumTriangleIDs(Mesh) == 0)
	{
		return;
	}
	FGeometryScriptIndexList TriangleIds;
	bool bHasGaps = false;
	UGeometryScriptLibrary_MeshQueryFunctions::GetAllTriangleIDs(Mesh, TriangleIds, bHasGaps);
	// Needed besides the first check, because the number of ids can count gaps left by deleted
	// triangles and so be above zero for a mesh with none left.
	if (TriangleIds.Num() == 0)
	{
		return;
	}

	// The two arrays run in parallel: the group at an index holds the triangles of the material id
	// at the same index. Ids appear in the order first met, so for triangles with ids 2, 0, 2 the
	// groups are 2 with two triangles and 0 with one.
	TArray<int32> GroupMaterialIds;
	TArray<TArray<int32>> Groups;
	for (int32 TriangleId : *TriangleIds.List)
	{
		bool bValid = false;
		const int32 MaterialId = UGeometryScriptLibrary_MeshMaterialFunctions::GetTriangleMaterialID(Mesh, TriangleId, bValid);
		int32 GroupIndex = GroupMaterialIds.Find(MaterialId);
		if (GroupIndex == INDEX_NONE)
		{
			GroupIndex = GroupMaterialIds.Add(MaterialId);
			Groups.AddDefaulted();
		}
		Groups[GroupIndex].Add(TriangleId);
	}

	// A component without an entry of its own uses that of the mesh component it is attached to.
	// The search goes up one level and no further.
	const FMaterialTextureMap* Table = MaterialTable.Find(Component);
	if (!Table)
	{
		if (UMeshComponent* Parent = Cast<UMeshComponent>(Component->GetAttachParent()))
		{
			Table = MaterialTable.Find(Parent);
		}
	}

	USceneComponent* RootComponent = Actor ? Actor->GetRootComponent() : nullptr;
	// Without a root component the placement is the identity, and WriteNodeTransform likewise
	// starts from the identity, so the vertices then stay in the component's own space.
	const FTransform Placement = RootComponent ? Component->GetComponentTransform().GetRelativeTransform(RootComponent->GetComponentTransform()) : FTransform::Identity;

	TArray<TSharedPtr<FJsonValue>> Primitives;
	for (int32 GroupIndex = 0; GroupIndex < Groups.Num(); ++GroupIndex)
	{
		TArray<uint8> Positions;
		TArray<uint8> Normals;
		TArray<uint8> UVs;
		TArray<uint8> Indices;
		float Min[3] = {0.0f, 0.0f, 0.0f};
		float Max[3] = {0.0f, 0.0f, 0.0f};
		// Counts the corners written so far and doubles as the index value. Corners are not shared
		// between triangles, so each keeps its own normal and texture coordinate: two triangles
		// give six corners with indices 0 to 5.
		uint32 Corner = 0;
		for (int32 TriangleId : Groups[GroupIndex])
		{
			bool bValidTriangle = false;
			FVector P[3];
			UGeometryScriptLibrary_MeshQueryFunctions::GetTrianglePositions(Mesh, TriangleId, bValidTriangle, P[0], P[1], P[2]);
			FVector N[3];
			bool bValidNormals = false;
			UGeometryScriptLibrary_MeshQueryFunctions::GetTriangleNormals(Mesh, TriangleId, N[0], N[1], N[2], bValidNormals);
			FVector2D UV[3];
			bool bValidUVs = false;
			UGeometryScriptLibrary_MeshQueryFunctions::GetTriangleUVs(Mesh, 0, TriangleId, UV[0], UV[1], UV[2], bValidUVs);
			for (int32 Index = 0; Index < 3; ++Index)
			{
				const FVector World = ToGLTFPosition(Placement.TransformPosition(P[Index]));
				const float Position[3] = {float(Finite(World.X)), float(Finite(World.Y)), float(Finite(World.Z))};
				for (int32 Axis = 0; Axis < 3; ++Axis)
				{
					AppendRaw(Positions, Position[Axis]);
					// The first corner seeds the bounds. Starting from zero instead would stretch
					// the box to the origin for a mesh that lies away from it.
					Min[Axis] = Corner == 0 ? Position[Axis] : FMath::Min(Min[Axis], Position[Axis]);
					Max[Axis] = Corner == 0 ? Position[Axis] : FMath::Max(Max[Axis], Position[Axis]);
				}

				// Scale is left out because a normal is a direction. A triangle without normals
				// gets the engine's up vector, which the axis swap below turns into glTF's up, (0,
				// 1, 0), before the actor's rotation is applied by the node.
				const FVector Rotated = Placement.TransformVectorNoScale(bValidNormals ? N[Index] : FVector(0.0, 0.0, 1.0));
				FVector Normal(Rotated.X, Rotated.Z, Rotated.Y);
				// Interpolated and rotated normals drift from unit length, which glTF requires.
				const double Length = Normal.Size();
				// The lower limit avoids a division by nearly zero, and a normal of no usable
				// length is replaced by straight up.
				Normal = (std::isfinite(Length) && Length > 1e-8) ? Normal / Length : FVector(0.0, 1.0, 0.0);
				AppendRaw(Normals, float(Normal.X));
				AppendRaw(Normals, float(Normal.Y));
				AppendRaw(Normals, float(Normal.Z));

				const FVector2D TexCoord = bValidUVs ? UV[Index] : FVector2D(0.0, 0.0);
				AppendRaw(UVs, float(Finite(TexCoord.X)));
				// V is turned over: 0.25 is stored as 0.75. The fallback of 1 is what a V of 0
				// gives, so a coordinate that is not finite ends up the same as a missing one.
				AppendRaw(UVs, float(Finite(1.0 - TexCoord.Y, 1.0)));
				AppendRaw(Indices, Corner);
				++Corner;
			}
		}
		const int32 Count = int32(Corner);
		// Bounds are the stored floats, so they match the data exactly.
		const int32 PositionAccessor = AddAccessor(Positions, Count, 5126, TEXT("VEC3"), {double(Min[0]), double(Min[1]), double(Min[2])}, {double(Max[0]), double(Max[1]), double(Max[2])});
		const int32 NormalAccessor = AddAccessor(Normals, Count, 5126, TEXT("VEC3"), {}, {});
		const int32 UVAccessor = AddAccessor(UVs, Count, 5126, TEXT("VEC2"), {}, {});
		const int32 IndexAccessor = AddAccessor(Indices, Count, 5125, TEXT("SCALAR"), {}, {});

		TSharedPtr<FJsonObject> Attributes = MakeShared<FJsonObject>();
		Attributes->SetNumberField(TEXT("POSITION"), PositionAccessor);
		Attributes->SetNumberField(TEXT("NORMAL"), NormalAccessor);
		Attributes->SetNumberField(TEXT("TEXCOORD_0"), UVAccessor);
		TSharedPtr<FJsonObject> Primitive = MakeShared<FJsonObject>();
		Primitive->SetObjectField(TEXT("attributes"), Attributes);
		Primitive->SetNumberField(TEXT("indices"), IndexAccessor);

		const int32 MaterialId = GroupMaterialIds[GroupIndex];
		// The triangle's material id is used as the component's material slot and as the key in
		// the table, so both lookups have to use the same number.
		UMaterialInterface* EngineMaterial = Component->GetMaterial(MaterialId);
		const FMaterialTextureData* Found = Table ? Table->MaterialIndexToData.Find(MaterialId) : nullptr;
		TOptional<FMaterialTextureData> Record;
		// There are three sources. A table entry with some alpha is used as it is. An entry with
		// alpha 0 keeps its other values but takes name and white colour from the engine material,
		// if there is one. Without an entry, the defaults are used under the engine material's
		// name. With neither entry nor engine material the primitive names no material, and glTF's
		// default applies.
		if (Found && Found->CurrentColor.A > 0.0f)
		{
			Record = *Found;
		}
		else if (Found)
		{
			Record = *Found;
			if (EngineMaterial)
			{
				Record->Name = EngineMaterial->GetName();
				Record->CurrentColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
			}
		}
		else if (EngineMaterial)
		{
			Record = MakeDefaultMaterialData();
			Record->Name = EngineMaterial->GetName();
		}
		if (Record.IsSet())
		{
			// Such an alpha would export an invisible surface, so it is made opaque: an alpha of
			// 0.0005 passes the test above and becomes 1 here. This has to happen before
			// AddMaterial, since the colour can be part of the cache key.
			if (!(Record->CurrentColor.A > 0.001f))
			{
				Record->CurrentColor.A = 1.0f;
			}
			Primitive->SetNumberField(TEXT("material"), AddMaterial(*Record, EngineMaterial));
		}
		Primitives.Add(Object(Primitive));
	}

	TSharedPtr<FJsonObject> MeshRecord = MakeShared<FJsonObject>();
	MeshRecord->SetArrayField(TEXT("primitives"), Primitives);
	Meshes.Add(Object(MeshRecord));

	TSharedPtr<FJsonObject> Node = MakeShared<FJsonObject>();
	Node->SetStringField(TEXT("name"), Name);
	Node->SetNumberField(TEXT("mesh"), Meshes.Num() - 1);
	WriteNodeTransform(Actor, Node);
	Nodes.Add(Object(Node));
	// The scene lists its root nodes by index; a node that is in Nodes but neither here nor among
	// another node's children would not be shown.
	SceneNodes.Add(Number(Nodes.Num() - 1));
}

// Writes the root's transform relative to ExportOrigin. Parts within 0.0001 of the identity are
// left out, because glTF assumes the identity for them; for translation that is a tenth of a
// millimetre.
void FGLBExportContext::WriteNodeTransform(AActor* Actor, const TSharedPtr<FJsonObject>& Node) const
{
	USceneComponent* RootComponent = Actor ? Actor->GetRootComponent() : nullptr;
	const FTransform World = RootComponent ? RootComponent->GetComponentTransform() : FTransform::Identity;
	const FTransform T = World.GetRelativeTransform(ExportOrigin);

	const FVector Translation = ToGLTFPosition(T.GetTranslation());
	if (FMath::Abs(Translation.X) > 0.0001 || FMath::Abs(Translation.Y) > 0.0001 || FMath::Abs(Translation.Z) > 0.0001)
	{
		Node->SetArrayField(TEXT("translation"), Numbers({Translation.X, Translation.Y, Translation.Z}));
	}

	FQuat Q = T.GetRotation();
	// Swapping two axes mirrors space, so the rotation axis is swapped and the angle reversed. A
	// quarter turn about the engine's Z, (0, 0, 0.707, 0.707), becomes (0, 0.707, 0, -0.707), a
	// quarter turn the other way about Y. No rotation comes out with W = -1, which is why the test
	// below accepts both signs.
	Q = FQuat(Q.X, Q.Z, Q.Y, -Q.W);
	const bool bIdentity = FMath::Abs(Q.X) <= 0.0001 && FMath::Abs(Q.Y) <= 0.0001 && FMath::Abs(Q.Z) <= 0.0001 && (FMath::Abs(Q.W - 1.0) <= 0.0001 || FMath::Abs(Q.W + 1.0) <= 0.0001);
	if (!bIdentity)
	{
		// glTF asks for a unit quaternion.
		const double Length = std::sqrt(Q.X * Q.X + Q.Y * Q.Y + Q.Z * Q.Z + Q.W * Q.W);
		// A rotation holding NaN fails the identity test and arrives here, where it is left out
		// instead of being written.
		if (std::isfinite(Length) && Length > 1e-8)
		{
			Node->SetArrayField(TEXT("rotation"), Numbers({Q.X / Length, Q.Y / Length, Q.Z / Length, Q.W / Length}));
		}
	}

	const FVector Scale = T.GetScale3D();
	if (FMath::Abs(Scale.X - 1.0) > 0.0001 || FMath::Abs(Scale.Y - 1.0) > 0.0001 || FMath::Abs(Scale.Z - 1.0) > 0.0001)
	{
		// The factors follow the axis swap: a scale of (1, 2, 3) is written as [1, 3, 2].
		Node->SetArrayField(TEXT("scale"), Numbers({Finite(Scale.X, 1.0), Finite(Scale.Z, 1.0), Finite(Scale.Y, 1.0)}));
	}
}

// Adds names to an extension list of the root without repeating any, so a second build or a loaded
// document that already lists them causes no duplicates. It works on a copy of the array because
// setting the field replaces the original. When no name is left, the field is not created, as glTF
// allows no empty list.
void FGLBExportContext::JoinExtensionNames(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Names)
{
	TArray<TSharedPtr<FJsonValue>> Joined = ArrayField(Root, FieldName);
	for (const TSharedPtr<FJsonValue>& Name : Names)
	{
		FString Text;
		if (!Name.IsValid() || !Name->TryGetString(Text) || Text.IsEmpty())
		{
			continue;
		}
		const bool bPresent = Joined.ContainsByPredicate([&Text](const TSharedPtr<FJsonValue>& Existing)
														 { return Existing.IsValid() && Existing->AsString().Equals(Text, ESearchCase::IgnoreCase); });
		if (!bPresent)
		{
			Joined.Add(MakeShared<FJsonValueString>(Text));
		}
	}
	if (Joined.Num() > 0)
	{
		Root->SetArrayField(FieldName, Joined);
	}
}

// Puts the lists into the root and lays out the file: a 12-byte header, the JSON chunk, then the
// binary chunk if there is any data. The lists stay filled, so more can be added and the document
// built again. The root must exist by then.
TArray<uint8> FGLBExportContext::BuildGLBBytes()
{
	TArray<TSharedPtr<FJsonValue>> Used;
	bool bEmissiveStrength = false;
	// The strength extension is declared when some material in the list carries it, whether made
	// here or merged in; the two names below are declared in any case.
	for (const TSharedPtr<FJsonValue>& Material : Materials)
	{
		const TSharedPtr<FJsonObject> Extensions = ObjectField(Material.IsValid() ? Material->AsObject() : nullptr, TEXT("extensions"));
		bEmissiveStrength |= Extensions.IsValid() && Extensions->HasField(TEXT("KHR_materials_emissive_strength"));
	}
	Used.Add(MakeShared<FJsonValueString>(TEXT("KHR_texture_transform")));
	Used.Add(MakeShared<FJsonValueString>(TEXT("KHR_materials_specular")));
	if (bEmissiveStrength)
	{
		Used.Add(MakeShared<FJsonValueString>(TEXT("KHR_materials_emissive_strength")));
	}
	JoinExtensionNames(TEXT("extensionsUsed"), Used);

	// Empty arrays are not valid glTF, so they are left out rather than written as [].
	const auto SetOrDrop = [this](const TCHAR* Field, const TArray<TSharedPtr<FJsonValue>>& Values)
	{
		if (Values.Num() > 0)
		{
			Root->SetArrayField(Field, Values);
		}
		else
		{
			// The root may still hold an array from a loaded document, so a list that is now empty
			// has to be removed and not merely skipped.
			Root->RemoveField(Field);
		}
	};
	SetOrDrop(TEXT("nodes"), Nodes);
	SetOrDrop(TEXT("meshes"), Meshes);
	SetOrDrop(TEXT("materials"), Materials);
	SetOrDrop(TEXT("textures"), Textures);
	SetOrDrop(TEXT("images"), Images);
	SetOrDrop(TEXT("samplers"), Samplers);
	SetOrDrop(TEXT("accessors"), Accessors);
	SetOrDrop(TEXT("bufferViews"), BufferViews);
	if (BinaryBuffer.Num() > 0)
	{
		TSharedPtr<FJsonObject> Buffer = MakeShared<FJsonObject>();
		Buffer->SetNumberField(TEXT("byteLength"), BinaryBuffer.Num());
		Root->SetArrayField(TEXT("buffers"), {Object(Buffer)});
	}
	else
	{
		// A buffer of length 0 is invalid.
		Root->RemoveField(TEXT("buffers"));
	}
	TSharedPtr<FJsonObject> Scene = MakeShared<FJsonObject>();
	if (SceneNodes.Num() > 0)
	{
		Scene->SetArrayField(TEXT("nodes"), SceneNodes);
	}
	// Replaces whatever scenes the root had by a single one holding the gathered root nodes, so
	// "scene" is 0.
	Root->SetArrayField(TEXT("scenes"), {Object(Scene)});
	Root->SetNumberField(TEXT("scene"), 0);

	FString Text;
	const TSharedRef<TJsonWriter<TCHAR, TPrettyJsonPrintPolicyCRLF<TCHAR>>> Writer = TJsonWriterFactory<TCHAR, TPrettyJsonPrintPolicyCRLF<TCHAR>>::Create(&Text);
	FJsonSerializer::Serialize(Root.ToSharedRef(), Writer);
	const std::string Json = FStringToUTF8(Text);
	// Counted in bytes after the conversion to UTF-8, since characters outside ASCII take more
	// than one, and rounded up to a multiple of four: 101 becomes 104.
	const uint32 JsonLength = uint32((Json.size() + 3) & ~size_t(3));

	TArray<uint8> Bytes;
	// The 20 bytes are the file header and the header of the JSON chunk; the binary chunk adds 8
	// for its own header. JSON rounded to 104 and a buffer of 36 give 20 + 104 + 8 + 36 = 168.
	const uint32 Total = 20 + JsonLength + (BinaryBuffer.Num() > 0 ? 8 + uint32(BinaryBuffer.Num()) : 0);
	Bytes.Reserve(int32(Total));
	AppendUInt32(Bytes, GLBMagic);
	AppendUInt32(Bytes, GLBVersion);
	AppendUInt32(Bytes, Total);
	AppendUInt32(Bytes, JsonLength);
	AppendUInt32(Bytes, ChunkJSON);
	Bytes.Append(reinterpret_cast<const uint8*>(Json.data()), int32(Json.size()));
	// The JSON chunk is filled up with spaces, which a JSON reader ignores; the binary buffer is
	// padded with zeros instead.
	while (uint32(Bytes.Num()) < 20 + JsonLength)
	{
		Bytes.Add(0x20);
	}
	if (BinaryBuffer.Num() > 0)
	{
		// The buffer's size is written as it stands, so it must already be a multiple of four, as
		// PadBinaryBuffer leaves it.
		AppendUInt32(Bytes, uint32(BinaryBuffer.Num()));
		AppendUInt32(Bytes, ChunkBIN);
		Bytes.Append(BinaryBuffer);
	}
	return Bytes;
}

bool FGLBExportContext::WriteGLBFile(const FString& Path)
{
	if (Path.IsEmpty())
	{
		return false;
	}
	const TArray<uint8> Bytes = BuildGLBBytes();
	// Written beside the target and renamed over it, so a failed write leaves an existing file as it was.
	const FString Temporary = Path + TEXT(".part");
	if (!FFileHelper::SaveArrayToFile(Bytes, *Temporary))
	{
		// Removes what a partial write may have left. A missing file is no error here, and the
		// failure is reported once, by the log line below.
		IFileManager::Get().Delete(*Temporary, false, true, true);
		UE_LOG(LogHalvorinGLBExport, Warning, TEXT("GLB file could not be written: %s"), *Path);
		return false;
	}
	// The target comes first in this call. An existing file is replaced even when it is read-only.
	if (!IFileManager::Get().Move(*Path, *Temporary, true, true))
	{
		IFileManager::Get().Delete(*Temporary, false, true, true);
		UE_LOG(LogHalvorinGLBExport, Warning, TEXT("GLB file could not be replaced: %s"), *Path);
		return false;
	}
	return true;
}

// Makes a parsed document the start of this one, working on a deep copy so that the caller's JSON
// stays as it was. Call it before anything is added: it replaces the lists but not the binary
// buffer or the caches, so earlier indices would no longer fit. The view offsets count from the
// start of the binary buffer, which must hold the document's own data there.
void FGLBExportContext::LoadDocument(const TSharedPtr<FJsonObject>& JsonRoot)
{
	Root = MakeShared<FJsonObject>();
	if (JsonRoot.IsValid())
	{
		FJsonObject::Duplicate(JsonRoot, Root);
	}
	Nodes = ArrayField(Root, TEXT("nodes"));
	Meshes = ArrayField(Root, TEXT("meshes"));
	Materials = ArrayField(Root, TEXT("materials"));
	Textures = ArrayField(Root, TEXT("textures"));
	Images = ArrayField(Root, TEXT("images"));
	Samplers = ArrayField(Root, TEXT("samplers"));
	Accessors = ArrayField(Root, TEXT("accessors"));
	BufferViews = ArrayField(Root, TEXT("bufferViews"));
	const TArray<TSharedPtr<FJsonValue>>& Scenes = ArrayField(Root, TEXT("scenes"));
	// Takes the root nodes of the first scene, the one that BuildGLBBytes writes out again.
	SceneNodes = Scenes.Num() > 0 ? ArrayField(Scenes[0].IsValid() ? Scenes[0]->AsObject() : nullptr, TEXT("nodes")) : TArray<TSharedPtr<FJsonValue>>();
}

// Joins a copy of a source document to the lists. The bases must equal the list sizes at the
// moment its entries are appended, and the source's binary data must lie at Offsets.BinaryOffset,
// since the binary buffer is not touched here. Nor are the new nodes entered in SceneNodes.
void FGLBExportContext::AppendDocument(const TSharedPtr<FJsonObject>& SourceRoot, const FMergedModelOffsets& Offsets, bool bFirstTime, int32 NodeBase, int32 MeshBase, int32 MaterialBase)
{
	// Geometry data, images and textures are appended once for a source. A further copy of the
	// same model passes false with the offsets of the first time, so its new materials and meshes
	// point at the data already there.
	if (bFirstTime)
	{
		for (const TSharedPtr<FJsonValue>& Value : ArrayField(SourceRoot, TEXT("bufferViews")))
		{
			TSharedPtr<FJsonObject> View = CopyObject(Value);
			View->SetNumberField(TEXT("buffer"), 0);
			// A source view at 36 with its data placed at 1000 ends up at 1036. A missing
			// byteOffset reads as -1 and is raised to 0, glTF's default, so that view starts at
			// 1000.
			View->SetNumberField(TEXT("byteOffset"), double(Offsets.BinaryOffset) + double(FMath::Max(0, IndexField(View, TEXT("byteOffset")))));
			BufferViews.Add(Object(View));
		}
		for (const TSharedPtr<FJsonValue>& Value : ArrayField(SourceRoot, TEXT("accessors")))
		{
			TSharedPtr<FJsonObject> Accessor = CopyObject(Value);
			// The accessor's own byteOffset needs no change, because it counts from the start of
			// its view, which moves as a whole.
			ShiftIndexField(Accessor, TEXT("bufferView"), Offsets.BufferViewBase);
			if (TSharedPtr<FJsonObject> Sparse = ObjectField(Accessor, TEXT("sparse")))
			{
				ShiftIndexField(ObjectField(Sparse, TEXT("indices")), TEXT("bufferView"), Offsets.BufferViewBase);
				ShiftIndexField(ObjectField(Sparse, TEXT("values")), TEXT("bufferView"), Offsets.BufferViewBase);
			}
			Accessors.Add(Object(Accessor));
		}
		for (const TSharedPtr<FJsonValue>& Value : ArrayField(SourceRoot, TEXT("images")))
		{
			TSharedPtr<FJsonObject> Image = CopyObject(Value);
			// An image given by a URI has no bufferView and passes through unchanged.
			ShiftIndexField(Image, TEXT("bufferView"), Offsets.BufferViewBase);
			Images.Add(Object(Image));
		}
		for (const TSharedPtr<FJsonValue>& Value : ArrayField(SourceRoot, TEXT("samplers")))
		{
			Samplers.Add(Object(CopyObject(Value)));
		}
		for (const TSharedPtr<FJsonValue>& Value : ArrayField(SourceRoot, TEXT("textures")))
		{
			TSharedPtr<FJsonObject> Texture = CopyObject(Value);
			ShiftIndexField(Texture, TEXT("sampler"), Offsets.SamplerBase);
			ShiftIndexField(Texture, TEXT("source"), Offsets.ImageBase);
			// Image sources of texture extensions (WebP and the like) point into the images too.
			if (TSharedPtr<FJsonObject> Extensions = ObjectField(Texture, TEXT("extensions")))
			{
				for (auto& Pair : Extensions->Values)
				{
					if (Pair.Value.IsValid() && Pair.Value->Type == EJson::Object)
					{
						ShiftIndexField(Pair.Value->AsObject(), TEXT("source"), Offsets.ImageBase);
					}
				}
			}
			Textures.Add(Object(Texture));
		}
	}

	for (const TSharedPtr<FJsonValue>& Value : ArrayField(SourceRoot, TEXT("materials")))
	{
		TSharedPtr<FJsonObject> Material = CopyObject(Value);
		if (TSharedPtr<FJsonObject> Pbr = ObjectField(Material, TEXT("pbrMetallicRoughness")))
		{
			ShiftIndexField(ObjectField(Pbr, TEXT("baseColorTexture")), TEXT("index"), Offsets.TextureBase);
			ShiftIndexField(ObjectField(Pbr, TEXT("metallicRoughnessTexture")), TEXT("index"), Offsets.TextureBase);
		}
		ShiftIndexField(ObjectField(Material, TEXT("normalTexture")), TEXT("index"), Offsets.TextureBase);
		ShiftIndexField(ObjectField(Material, TEXT("occlusionTexture")), TEXT("index"), Offsets.TextureBase);
		ShiftIndexField(ObjectField(Material, TEXT("emissiveTexture")), TEXT("index"), Offsets.TextureBase);
		ShiftExtensionTextures(ObjectField(Material, TEXT("extensions")), Offsets.TextureBase);
		Materials.Add(Object(Material));
	}

	for (const TSharedPtr<FJsonValue>& Value : ArrayField(SourceRoot, TEXT("meshes")))
	{
		TSharedPtr<FJsonObject> Mesh = CopyObject(Value);
		// This copies the array but not the primitives, which are shared pointers into the mesh
		// copy. Changing them below changes the mesh itself, so the array need not be set again.
		TArray<TSharedPtr<FJsonValue>> Primitives = ArrayField(Mesh, TEXT("primitives"));
		for (const TSharedPtr<FJsonValue>& PrimitiveValue : Primitives)
		{
			const TSharedPtr<FJsonObject> Primitive = PrimitiveValue.IsValid() ? PrimitiveValue->AsObject() : nullptr;
			if (!Primitive.IsValid())
			{
				continue;
			}
			ShiftIndexField(Primitive, TEXT("indices"), Offsets.AccessorBase);
			ShiftIndexField(Primitive, TEXT("material"), MaterialBase);
			const auto ShiftAttributes = [&Offsets](const TSharedPtr<FJsonObject>& Attributes)
			{
				if (!Attributes.IsValid())
				{
					return;
				}
				// The keys are gathered first because shifting sets fields of the very map that
				// would otherwise be walked.
				TArray<FString> Keys;
				Attributes->Values.GetKeys(Keys);
				for (const FString& Key : Keys)
				{
					ShiftIndexField(Attributes, Key, Offsets.AccessorBase);
				}
			};
			ShiftAttributes(ObjectField(Primitive, TEXT("attributes")));
			// Morph targets hold accessor indices under attribute names, just like the main
			// attributes, so they are shifted in the same way.
			for (const TSharedPtr<FJsonValue>& Target : ArrayField(Primitive, TEXT("targets")))
			{
				ShiftAttributes(Target.IsValid() ? Target->AsObject() : nullptr);
			}
		}
		Meshes.Add(Object(Mesh));
	}

	for (const TSharedPtr<FJsonValue>& Value : ArrayField(SourceRoot, TEXT("nodes")))
	{
		TSharedPtr<FJsonObject> Node = CopyObject(Value);
		ShiftIndexField(Node, TEXT("mesh"), MeshBase);
		// Skins, cameras and lights live in arrays that are not merged.
		Node->RemoveField(TEXT("skin"));
		Node->RemoveField(TEXT("camera"));
		if (TSharedPtr<FJsonObject> Extensions = ObjectField(Node, TEXT("extensions")))
		{
			Extensions->RemoveField(TEXT("KHR_lights_punctual"));
			if (Extensions->Values.Num() == 0)
			{
				Node->RemoveField(TEXT("extensions"));
			}
		}
		if (Node->HasTypedField<EJson::Array>(TEXT("children")))
		{
			TArray<TSharedPtr<FJsonValue>> Children;
			for (const TSharedPtr<FJsonValue>& Child : ArrayField(Node, TEXT("children")))
			{
				// Children are plain numbers and not fields, so the list is built anew: [1, 2]
				// with a NodeBase of 10 becomes [11, 12].
				Children.Add(Number(double(Child.IsValid() ? int32(Child->AsNumber()) : 0) + NodeBase));
			}
			if (Children.Num() > 0)
			{
				Node->SetArrayField(TEXT("children"), Children);
			}
			else
			{
				Node->RemoveField(TEXT("children"));
			}
		}
		Nodes.Add(Object(Node));
	}
}

// Walks the chunks of a GLB file and splits it into parsed JSON and binary data. It goes by the
// real number of bytes, not by the length in the header. Binary data is appended to what OutBinary
// already holds, possibly before the JSON turns out to be unreadable, whereas OutJson is set on
// success alone.
bool ParseGLBBytes(const TArray<uint8>& Bytes, TArray<uint8>& OutBinary, TSharedPtr<FJsonObject>& OutJson)
{
	// Twenty bytes are the file header and one chunk header, the least a file with a JSON chunk
	// can have. The size is tested first, so the read behind it stays within the array.
	if (Bytes.Num() < 20 || ReadUInt32(Bytes, 0) != GLBMagic)
	{
		return false;
	}
	bool bHasJson = false;
	FString JsonText;
	int64 Offset = 12;
	const int64 Size = Bytes.Num();
	while (Offset + 8 <= Size)
	{
		// Held in 64 bits so that adding the largest 32-bit length to an offset cannot wrap round
		// and pass the size test below.
		const int64 Length = ReadUInt32(Bytes, Offset);
		const uint32 Type = ReadUInt32(Bytes, Offset + 4);
		const int64 Data = Offset + 8;
		if (Data + Length > Size)
		{
			// The chunk runs past the end: skipped, which also ends the walk.
			Offset = Data + Length;
			continue;
		}
		if (Type == ChunkJSON)
		{
			int64 TextLength = Length;
			// Drops one closing zero byte, which would otherwise become part of the text given to
			// the JSON reader.
			if (TextLength > 0 && Bytes[Data + TextLength - 1] == 0)
			{
				--TextLength;
			}
			JsonText = UTF8ToFString(std::string_view(reinterpret_cast<const char*>(Bytes.GetData() + Data), size_t(TextLength)));
			bHasJson = true;
		}
		else if (Type == ChunkBIN)
		{
			OutBinary.Append(Bytes.GetData() + Data, int32(Length));
		}
		// Chunks of other types are stepped over as well. A JSON chunk of 104 bytes has its data
		// at 20, so the next chunk header is read at 124.
		Offset = Data + Length;
	}
	if (!bHasJson)
	{
		return false;
	}
	TSharedPtr<FJsonObject> Parsed;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(JsonText), Parsed) || !Parsed.IsValid())
	{
		return false;
	}
	OutJson = Parsed;
	return true;
}

bool ReadGLBFile(const FString& Path, TArray<uint8>& OutBinary, TSharedPtr<FJsonObject>& OutJson)
{
	TArray<uint8> Bytes;
	if (!FFileHelper::LoadFileToArray(Bytes, *Path))
	{
		return false;
	}
	return ParseGLBBytes(Bytes, OutBinary, OutJson);
}
