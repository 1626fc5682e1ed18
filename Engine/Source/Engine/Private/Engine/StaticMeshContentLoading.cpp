// Static meshes as content files: "/Game/Gizmo/SM_Arrow.SM_Arrow" is Content/Gizmo/SM_Arrow.mesh.json.
//
// The file is a JSON object; numbers of one attribute are one flat array:
//   "Positions": [x, y, z, ...]                    required, at least one triangle's worth;
//   "Normals": [x, y, z, ...], "UVs": [u, v, ...]    optional, one per vertex;
//   "Indices": [i, ...]                             required, three per triangle, each below the vertex count;
//   "Materials": [{"Slot": "Name", "Material": "/Game/...path" or null}, ...]   optional slots;
//   "Sections": [{"Material": 0, "FirstIndex": 0, "NumTriangles": n, "Collision": true}, ...]   optional, default one
//               section over every triangle with slot 0;
//   "CollisionComplexity": "UseDefault" | "UseSimpleAndComplex" | "UseSimpleAsComplex" | "UseComplexAsSimple".
// Unknown fields, values of the wrong kind, sizes beyond the limits, and data the mesh build refuses are logged and
// give null.

#include "ContentLoading.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Engine/StaticMesh.h"
#include "HAL/FileManager.h"
#include "Materials/MaterialInterface.h"
#include "Misc/FileHelper.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/Package.h"

DEFINE_LOG_CATEGORY_STATIC(LogStaticMeshContent, Log, All);

namespace
{
constexpr int64 MaxMeshFileBytes = 32 * 1024 * 1024;
constexpr int32 MaxVertices = 1 << 20;
// Three indices for each of 2097152 triangles, which makes 6291456.
constexpr int32 MaxIndices = 3 * (1 << 21);
// Bounds the material slots and the sections alike; the error texts below spell the number out.
constexpr int32 MaxSlots = 64;

/** The file's content, read and checked in full before any object is made. */
struct FMeshFile
{
	FStaticMeshBuildData Data;
	TArray<FStaticMaterial> Materials;
	ECollisionTraceFlag CollisionComplexity = CTF_UseDefault;
};

/** A flat array of finite numbers, its length a multiple of Stride and at most Max elements of Stride. */
bool ReadNumbers(const FJsonObject& Root, const TCHAR* Field, int32 Stride, int32 MaxElements, TArray<double>& Out, FString& OutError)
{
	// A missing field succeeds and leaves Out empty, so the caller has to decide which fields are
	// required.
	const TSharedPtr<FJsonValue>* Value = Root.Values.Find(Field);
	if (!Value)
	{
		return true;
	}
	if (!*Value || (*Value)->Type != EJson::Array)
	{
		OutError = FString::Printf(TEXT("%s is not an array"), Field);
		return false;
	}
	const TArray<TSharedPtr<FJsonValue>>& Items = (*Value)->AsArray();
	// With a stride of 3, nine numbers are three entries and pass, while ten are refused. The
	// limit counts entries, not numbers, and is checked before memory is reserved.
	if (Items.Num() % Stride != 0 || Items.Num() / Stride > MaxElements)
	{
		OutError = FString::Printf(TEXT("%s does not hold whole entries of %d numbers within the limit"), Field, Stride);
		return false;
	}
	Out.Reserve(Items.Num());
	for (const TSharedPtr<FJsonValue>& Item : Items)
	{
		if (!Item || Item->Type != EJson::Number || !FMath::IsFinite(Item->AsNumber()))
		{
			OutError = FString::Printf(TEXT("%s holds something that is not a finite number"), Field);
			return false;
		}
		Out.Add(Item->AsNumber());
	}
	return true;
}

/** A whole number from 0 to Max. */
bool ReadCount(const TSharedPtr<FJsonValue>& Value, int64 Max, int32& Out)
{
	if (!Value || Value->Type != EJson::Number)
	{
		return false;
	}
	const double Number = Value->AsNumber();
	// All tests run on the double, before the cast, since converting a value outside the int32
	// range is undefined. 2.5 differs from its floor and is refused. Max must itself fit an int32,
	// as it does for the callers here.
	if (!FMath::IsFinite(Number) || Number < 0.0 || Number > (double)Max || Number != FMath::FloorToDouble(Number))
	{
		return false;
	}
	Out = (int32)Number;
	return true;
}

// Reads the optional slots in file order, which is the order that section material numbers refer
// to. Loading stops at the first bad slot, and a slot object without fields becomes an unnamed
// slot with no material.
bool ReadMaterials(const FJsonObject& Root, TArray<FStaticMaterial>& Out, FString& OutError)
{
	const TSharedPtr<FJsonValue>* Value = Root.Values.Find(TEXT("Materials"));
	if (!Value)
	{
		return true;
	}
	if (!*Value || (*Value)->Type != EJson::Array || (*Value)->AsArray().Num() > MaxSlots)
	{
		OutError = TEXT("Materials is not an array of at most 64 slots");
		return false;
	}
	for (const TSharedPtr<FJsonValue>& Item : (*Value)->AsArray())
	{
		const TSharedPtr<FJsonObject> Slot = Item && Item->Type == EJson::Object ? Item->AsObject() : nullptr;
		if (!Slot)
		{
			OutError = TEXT("a material slot is not an object");
			return false;
		}
		FName SlotName = NAME_None;
		UMaterialInterface* Material = nullptr;
		for (const auto& Field : Slot->Values)
		{
			// A known key with the wrong kind of value, or too long a name, matches no branch and
			// ends in the same error as an unknown key.
			if (Field.Key == TEXT("Slot") && Field.Value && Field.Value->Type == EJson::String && Field.Value->AsString().Len() <= 128)
			{
				SlotName = FName(*Field.Value->AsString());
			}
			else if (Field.Key == TEXT("Material") && Field.Value && Field.Value->Type == EJson::Null)
			{
				// An explicit null is a valid way to leave the slot without a material, unlike a
				// path that fails to load.
				Material = nullptr;
			}
			else if (Field.Key == TEXT("Material") && Field.Value && Field.Value->Type == EJson::String)
			{
				const FString Path = Field.Value->AsString();
				if (FContentLoading::GetPackageName(Path).IsEmpty())
				{
					OutError = FString::Printf(TEXT("%s is not a content path"), *Path);
					return false;
				}
				// Loading a material can run other content loaders before it returns, which is why
				// LoadMeshFile looks for its own object a second time.
				Material = Cast<UMaterialInterface>(StaticLoadObject(UMaterialInterface::StaticClass(), nullptr, *Path));
				if (!Material)
				{
					OutError = FString::Printf(TEXT("the material %s was not found"), *Path);
					return false;
				}
			}
			else
			{
				OutError = FString::Printf(TEXT("a material slot's field %s is unknown or unreadable"), *Field.Key);
				return false;
			}
		}
		Out.Add(FStaticMaterial(Material, SlotName));
	}
	return true;
}

// Checks each field on its own; whether a section fits inside the index list is left to the mesh
// build. NumSlots is the number of slots already read from the same file.
bool ReadSections(const FJsonObject& Root, int32 NumSlots, TArray<FStaticMeshBuildData::FSection>& Out, FString& OutError)
{
	const TSharedPtr<FJsonValue>* Value = Root.Values.Find(TEXT("Sections"));
	if (!Value)
	{
		return true;
	}
	if (!*Value || (*Value)->Type != EJson::Array || (*Value)->AsArray().Num() > MaxSlots)
	{
		OutError = TEXT("Sections is not an array of at most 64 sections");
		return false;
	}
	for (const TSharedPtr<FJsonValue>& Item : (*Value)->AsArray())
	{
		const TSharedPtr<FJsonObject> Entry = Item && Item->Type == EJson::Object ? Item->AsObject() : nullptr;
		if (!Entry)
		{
			OutError = TEXT("a section is not an object");
			return false;
		}
		// Fields the file omits keep the defaults of the section type.
		FStaticMeshBuildData::FSection Section;
		for (const auto& Field : Entry->Values)
		{
			bool bRead = false;
			if (Field.Key == TEXT("Material"))
			{
				// Three slots allow 0 to 2. Without slots, 0 is still accepted, so a file may have
				// sections but no materials.
				bRead = ReadCount(Field.Value, FMath::Max(NumSlots, 1) - 1, Section.MaterialIndex);
			}
			else if (Field.Key == TEXT("FirstIndex"))
			{
				bRead = ReadCount(Field.Value, MaxIndices, Section.FirstIndex);
			}
			else if (Field.Key == TEXT("NumTriangles"))
			{
				bRead = ReadCount(Field.Value, MaxIndices / 3, Section.NumTriangles);
			}
			else if (Field.Key == TEXT("Collision") && Field.Value && Field.Value->Type == EJson::Boolean)
			{
				Section.bEnableCollision = Field.Value->AsBool();
				bRead = true;
			}
			// One flag covers unknown names, wrong kinds and values out of range, so a misspelt
			// field fails instead of being ignored.
			if (!bRead)
			{
				OutError = FString::Printf(TEXT("a section's field %s is unknown or out of range"), *Field.Key);
				return false;
			}
		}
		Out.Add(Section);
	}
	return true;
}

// Fills Out step by step and may leave it partly filled on failure, so the caller must drop it
// when this returns false. The checks run from cheap to costly: field names, then numbers, and
// only then materials, which can load other files.
bool ReadMeshFile(const FString& Filename, FMeshFile& Out, FString& OutError)
{
	TSharedPtr<FJsonObject> Root;
	if (!FContentLoading::ReadJsonObjectFile(Filename, MaxMeshFileBytes, Root, OutError))
	{
		return false;
	}
	static const TCHAR* const KnownFields[] = {TEXT("Positions"), TEXT("Normals"), TEXT("UVs"), TEXT("Indices"), TEXT("Materials"), TEXT("Sections"), TEXT("CollisionComplexity")};
	for (const auto& Field : Root->Values)
	{
		bool bKnown = false;
		for (const TCHAR* Known : KnownFields)
		{
			bKnown |= Field.Key == Known;
		}
		if (!bKnown)
		{
			OutError = FString::Printf(TEXT("unknown field %s"), *Field.Key);
			return false;
		}
	}

	TArray<double> Positions, Normals, UVs, Indices;
	// The chain stops at the first failure, so OutError describes that one. Indices are read in
	// strides of three, so a list with an incomplete triangle is refused here.
	if (!ReadNumbers(*Root, TEXT("Positions"), 3, MaxVertices, Positions, OutError) || !ReadNumbers(*Root, TEXT("Normals"), 3, MaxVertices, Normals, OutError) || !ReadNumbers(*Root, TEXT("UVs"), 2, MaxVertices, UVs, OutError) || !ReadNumbers(*Root, TEXT("Indices"), 3, MaxIndices / 3, Indices, OutError))
	{
		return false;
	}
	// This is where the two required fields are enforced, since ReadNumbers lets a missing one
	// pass. An empty array is treated like a missing one.
	if (Positions.Num() == 0 || Indices.Num() == 0)
	{
		OutError = TEXT("the mesh has no triangles");
		return false;
	}
	const int32 NumVertices = Positions.Num() / 3;
	for (int32 At = 0; At < NumVertices; ++At)
	{
		Out.Data.Positions.Add(FVector3f((float)Positions[3 * At], (float)Positions[3 * At + 1], (float)Positions[3 * At + 2]));
	}
	for (int32 At = 0; At < Normals.Num() / 3; ++At)
	{
		// Normals are brought to unit length, so the file need not do it. Their count is not
		// compared with the vertices here; PrepareBuild refuses a mismatch.
		Out.Data.Normals.Add(FVector3f((float)Normals[3 * At], (float)Normals[3 * At + 1], (float)Normals[3 * At + 2]).GetSafeNormal());
	}
	// A channel is added only when there are UVs, because an empty one would fail the build's
	// length check. Without any channel, MakeLOD supplies one.
	if (UVs.Num() > 0)
	{
		TArray<FVector2f>& Channel = Out.Data.UVs.AddDefaulted_GetRef();
		for (int32 At = 0; At < UVs.Num() / 2; ++At)
		{
			Channel.Add(FVector2f((float)UVs[2 * At], (float)UVs[2 * At + 1]));
		}
	}
	for (double Index : Indices)
	{
		// Tested as a double, so negative, fractional and too large values are caught before the
		// cast to uint32 could change them. With 4 vertices, 3 passes and 4 does not.
		if (Index < 0.0 || Index >= (double)NumVertices || Index != FMath::FloorToDouble(Index))
		{
			OutError = TEXT("an index is not a vertex of the mesh");
			return false;
		}
		Out.Data.Indices.Add((uint32)Index);
	}

	// Materials have to come first, because their count sets the range of the sections' material
	// numbers.
	if (!ReadMaterials(*Root, Out.Materials, OutError) || !ReadSections(*Root, Out.Materials.Num(), Out.Data.Sections, OutError))
	{
		return false;
	}
	if (const TSharedPtr<FJsonValue>* Value = Root->Values.Find(TEXT("CollisionComplexity")))
	{
		static const TPair<const TCHAR*, ECollisionTraceFlag> Flags[] = {
			{TEXT("UseDefault"), CTF_UseDefault},
			{TEXT("UseSimpleAndComplex"), CTF_UseSimpleAndComplex},
			{TEXT("UseSimpleAsComplex"), CTF_UseSimpleAsComplex},
			{TEXT("UseComplexAsSimple"), CTF_UseComplexAsSimple},
		};
		bool bFound = false;
		for (const TPair<const TCHAR*, ECollisionTraceFlag>& Flag : Flags)
		{
			if (*Value && (*Value)->Type == EJson::String && (*Value)->AsString() == Flag.Key)
			{
				Out.CollisionComplexity = Flag.Value;
				bFound = true;
			}
		}
		// Reached only when the field is present: a missing one keeps CTF_UseDefault, while a
		// wrong kind or an unlisted name is an error.
		if (!bFound)
		{
			OutError = TEXT("CollisionComplexity is not a collision trace flag");
			return false;
		}
	}
	return true;
}

// The handler for mesh files: checks the path and class, returns an object already in memory if
// there is one, and otherwise reads, prepares and creates the mesh. Failures give null, nearly all
// with a logged reason.
UObject* LoadMeshFile(const UClass* Class, const FString& ObjectPath, const FString& Filename)
{
	const FString PackageName = FContentLoading::GetPackageName(ObjectPath);
	const FString AssetName = FContentLoading::GetAssetName(ObjectPath);
	// The asset name becomes the object's name, so characters that would separate objects or
	// packages in a path are refused.
	if (PackageName.IsEmpty() || AssetName.IsEmpty() || AssetName.Contains(TEXT(".")) || AssetName.Contains(TEXT("/")) || AssetName.Contains(TEXT(" ")))
	{
		UE_LOG(LogStaticMeshContent, Warning, TEXT("%s is not a valid object path"), *ObjectPath);
		return nullptr;
	}
	// A base class of UStaticMesh is accepted, since a static mesh is also one of those. No class,
	// or UClass itself, places no demand on the type.
	if (Class && Class != UClass::StaticClass() && !UStaticMesh::StaticClass()->IsChildOf(Class))
	{
		UE_LOG(LogStaticMeshContent, Warning, TEXT("%s holds a static mesh, not a %s"), *Filename, *Class->GetName());
		return nullptr;
	}
	UPackage* Package = CreatePackage(*PackageName);
	const FName Name(*AssetName);
	// A second request for the same path returns the first object without reading the file. An
	// object of another type under that name gives null, as a mesh cannot take its place.
	if (UObject* Existing = StaticFindObjectFast(nullptr, Package, Name))
	{
		return Existing->IsA<UStaticMesh>() ? Existing : nullptr;
	}
	FMeshFile File;
	FString Error;
	if (!ReadMeshFile(Filename, File, Error))
	{
		UE_LOG(LogStaticMeshContent, Warning, TEXT("%s: %s"), *Filename, *Error);
		return nullptr;
	}
	// Prepared before the mesh object exists, so data the build refuses leaves no half-made mesh
	// in the package. Only Data is moved out; the materials and the collision setting are still
	// needed below.
	FStaticMeshPreparedBuild Prepared = UStaticMesh::PrepareBuild(MoveTemp(File.Data));
	if (!Prepared.IsValid())
	{
		UE_LOG(LogStaticMeshContent, Warning, TEXT("%s: %s"), *Filename, *Prepared.Problem);
		return nullptr;
	}
	// A material slot's file may have loaded this very path already.
	if (UObject* Loaded = StaticFindObjectFast(nullptr, Package, Name))
	{
		return Loaded->IsA<UStaticMesh>() ? Loaded : nullptr;
	}
	UStaticMesh* Mesh = NewObject<UStaticMesh>(Package, Name, RF_Public | RF_WasLoaded);
	Mesh->SetStaticMaterials(File.Materials);
	Mesh->CollisionComplexity = File.CollisionComplexity;
	// The result needs no check: Prepared was found valid above, and PrepareBuild makes the
	// collision mesh whenever validation succeeds.
	Mesh->BuildFromPrepared(MoveTemp(Prepared));
	// NewObject does not call this itself, so it is called here, once slots, collision setting and
	// geometry are in place.
	Mesh->PostLoad();
	return Mesh;
}

/** Registered at start-up beside the reader; the loader's handler table is made on first use, so the order is safe. */
struct FStaticMeshContentRegistration
{
	FStaticMeshContentRegistration() { FContentLoading::RegisterHandler(TEXT("mesh.json"), &LoadMeshFile); }
};
// Exists for its constructor, which registers the handler during static initialisation, before any
// code asks for a mesh by path.
const FStaticMeshContentRegistration StaticMeshContentRegistration;
} // namespace
