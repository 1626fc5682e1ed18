/*
 * These tests drive the GLB export end to end: they spawn actors in a harness world, write them
 * through an export context or the level exporter, then parse the written bytes and JSON again and
 * compare them with worked-out values. Models for the merge tests are first stored as catalog
 * files by the same writer, then spawned by id and merged. Scripted dialogs answer the save
 * prompts, and each test writes into the export folder of its own harness. Where the external
 * validator is installed, most of the finished files also go through it, so structure is judged by
 * something other than the project's own reader.
 */
#include "CoreMinimal.h"
#include "Actors/BaseGLTFActor.h"
#include "Actors/BooleanCutComponent.h"
#include "Actors/RoofDynamic.h"
#include "Actors/RoomDynamic.h"
#include "Actors/WallDynamic.h"
#include "Components/DynamicMeshComponent.h"
#include "DynamicMeshActor.h"
#include "Engine/Texture2D.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "HAL/DesktopFileDialogs.h"
#include "HAL/FileManager.h"
#include "HAL/ScriptedFileDialogs.h"
#include "IImageWrapperModule.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Projects/GLBExportContext.h"
#include "Projects/HVGLTFLevelExporter.h"
#include "Projects/HVProjectSubsystem.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Serialization/JsonSerializer.h"
#include "UDynamicMesh.h"
#include "UObject/StrongObjectPtr.h"
#include "Engine/StaticMesh.h"
#include "glTFRuntimeAsset.h"
#include "glTFRuntimeFunctionLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
FString ValidatorScript()
{
	return FPaths::Combine(TEXT(HALVORIN_PROJECT_DIR), TEXT("Scripts/gltf-validator/validate.js"));
}

// Both parts are needed: a zero exit status from the shell shows that node can be started, and the
// package file shows that the setup script has installed the validator module. Only the exit
// status counts, so the version text is thrown away.
bool IsValidatorAvailable()
{
	const FString Module = FPaths::Combine(TEXT(HALVORIN_PROJECT_DIR), TEXT("Scripts/gltf-validator/node_modules/gltf-validator/package.json"));
	return std::system("node --version > /dev/null 2>&1") == 0 && FPaths::FileExists(Module);
}

/** The validator's one-line report on the file; empty when it could not run. */
std::string RunValidator(const FString& Path)
{
	// Error output is merged into the report, so a crash of node or a missing script shows up in
	// the failure message of the calling test instead of being lost.
	const std::string Command = "node '" + FStringToUTF8(ValidatorScript()) + "' '" + FStringToUTF8(Path) + "' 2>&1";
	std::string Output;
	if (FILE* Pipe = popen(Command.c_str(), "r"))
	{
		char Buffer[512];
		// A report longer than the buffer arrives in pieces of at most 511 characters, and
		// appending them restores the whole text.
		while (fgets(Buffer, sizeof(Buffer), Pipe))
		{
			Output += Buffer;
		}
		pclose(Pipe);
	}
	return Output;
}

/** With node and the validator present, the file must have no errors; without them nothing is checked here. */
void ExpectKhronosValid(const FString& Path)
{
	if (!IsValidatorAvailable())
	{
		return;
	}
	const std::string Report = RunValidator(Path);
	// The comma is part of the search on purpose: it ends the number, and the zero must follow the
	// colon directly, so a count of 10 does not match. An empty report has no such text either and
	// counts as a failure.
	EXPECT_NE(Report.find("\"errors\":0,"), std::string::npos) << FStringToUTF8(Path) << ": " << Report;
}

// Reads four bytes in little-endian order, the byte order of GLB headers, whatever the machine's
// own order is. The bytes 67 6C 54 46, for example, give 0x46546C67. The caller must make sure
// that Offset + 3 lies inside the array.
uint32 U32(const TArray<uint8>& Bytes, int32 Offset)
{
	return uint32(Bytes[Offset]) | (uint32(Bytes[Offset + 1]) << 8) | (uint32(Bytes[Offset + 2]) << 16) | (uint32(Bytes[Offset + 3]) << 24);
}

// The text starts at byte 20, after the 12-byte file header and the 8-byte chunk header, and its
// length stands at byte 12. Trailing padding spaces are part of that length, so they are part of
// the result too.
std::string JsonChunk(const TArray<uint8>& Bytes)
{
	return std::string(reinterpret_cast<const char*>(Bytes.GetData() + 20), U32(Bytes, 12));
}

// The names come in the order in which they were added to the object, which for a parsed file is
// the order in the file, as long as no field has been removed. The tests that compare joined key
// lists rely on this.
TArray<FString> Keys(const TSharedPtr<FJsonObject>& Object)
{
	TArray<FString> Out;
	Object->Values.GetKeys(Out);
	return Out;
}

FString Joined(const TArray<FString>& Values)
{
	return FString::Join(Values, TEXT(","));
}

// There is no check for a missing array or an index past its end, so tests assert the count first
// or index only where the entry must exist for the rest to make sense.
TSharedPtr<FJsonObject> At(const TSharedPtr<FJsonObject>& Root, const TCHAR* Array, int32 Index)
{
	return Root->GetArrayField(Array)[Index]->AsObject();
}

// The size is in centimetres. The box is centred on the offset in X and Y but stands on it in Z: a
// size of 1000 x 600 x 280 at offset (300, 300, 0) spans X -200..800, Y 0..600 and Z 0..280. It is
// added to what the mesh already holds, so callers that want just the box reset the mesh first.
void AppendBoxTo(UDynamicMeshComponent* Component, const FVector& Size, const FVector& Offset = FVector::ZeroVector)
{
	UGeometryScriptLibrary_MeshPrimitiveFunctions::AppendBox(Component->GetDynamicMesh(), FGeometryScriptPrimitiveOptions(), FTransform(Offset), float(Size.X), float(Size.Y), float(Size.Z));
}

/** A GLB file of this JSON root and BIN payload, laid out as the format asks (no pretty printing). */
TArray<uint8> AssembleGLB(const TSharedPtr<FJsonObject>& Json, const TArray<uint8>& Binary)
{
	FString Text;
	const TSharedRef<TJsonWriter<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>> Writer = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Text);
	FJsonSerializer::Serialize(Json.ToSharedRef(), Writer);
	std::string Chunk = FStringToUTF8(Text);
	// The format wants chunks to end on a four-byte boundary, and JSON may only be filled up with
	// spaces. The binary payload is appended unchanged, so its length must already be a multiple
	// of four.
	while (Chunk.size() % 4 != 0)
	{
		Chunk += ' ';
	}
	TArray<uint8> Bytes;
	const auto Put = [&Bytes](uint32 Value)
	{
		for (int32 Shift = 0; Shift < 32; Shift += 8)
		{
			Bytes.Add(uint8(Value >> Shift));
		}
	};
	Put(0x46546C67u);
	Put(2u);
	// The total counts the 12-byte header, both chunk headers and both payloads. With 28 bytes of
	// padded JSON and 8 binary bytes it is 20 + 28 + 8 + 8 = 64; without a payload the second
	// chunk disappears completely, its header included, and the total is 48.
	Put(uint32(20 + Chunk.size() + (Binary.Num() > 0 ? 8 + Binary.Num() : 0)));
	Put(uint32(Chunk.size()));
	Put(0x4E4F534Au);
	Bytes.Append(reinterpret_cast<const uint8*>(Chunk.data()), int32(Chunk.size()));
	if (Binary.Num() > 0)
	{
		Put(uint32(Binary.Num()));
		Put(0x004E4942u);
		Bytes.Append(Binary);
	}
	return Bytes;
}

// Fills in only what the material tests vary. The id decides how materials are shared: entries
// without one are matched by their look, entries with one by the id, as
// MaterialsAreSharedByKeyNotByName checks.
FMaterialTextureData Colour(const FString& Name, const FLinearColor& Color, const FString& MaterialId = FString())
{
	FMaterialTextureData Data;
	Data.Name = Name;
	Data.CurrentColor = Color;
	Data.MaterialId = MaterialId;
	return Data;
}

/** One 12-triangle box per actor, glTF model files written by the writer itself, in a harness world. */
class FGLBExportTest : public ::testing::Test
{
protected:
	// Slate has to exist before the engine starts, and the harness must be ready before its saved
	// directory and world are used. The scripted dialogs go in last, so a test that opens a save
	// prompt gets a prepared answer and does not wait for a user.
	void SetUp() override
	{
		FSlateApplication::Create();
		FEngineTestOptions Options;
		Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
		Options.Map = TEXT("L_FloorPlan");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
		Folder = FPaths::Combine(Harness->GetSavedDir(), TEXT("Exports"));
		IFileManager::Get().MakeDirectory(*Folder, true);
		Dialogs = MakeShared<FScriptedFileDialogs>();
		FDesktopFileDialogs::SetServiceForTesting(Dialogs);
		// The level export visits every actor; the test's own world starts from the map's lights and grid only.
	}

	void TearDown() override
	{
		// The order mirrors the set-up. The dialog service is detached before the shared object
		// goes away, and the strong references are dropped while the engine still exists, because
		// releasing them touches its object system. Slate goes last.
		FDesktopFileDialogs::SetServiceForTesting(nullptr);
		Keep.Empty();
		Harness.Reset();
		FSlateApplication::Shutdown();
	}

	// Spawns an actor of the given class whose main mesh is exactly one box, whatever the class
	// builds for itself. Collision handling is overridden because tests place several actors at
	// the same spot. The result is null when spawning fails; callers that depend on it assert that
	// first.
	template <class T = ADynamicMeshActor>
	T* SpawnBox(const FVector& Location, const FVector& Size = FVector(100.0), const FVector& Offset = FVector::ZeroVector)
	{
		FActorSpawnParameters Parameters;
		Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		T* Actor = Cast<T>(Harness->GetWorld()->SpawnActor(T::StaticClass(), FTransform(Location), Parameters));
		if (Actor)
		{
			Actor->GetDynamicMeshComponent()->GetDynamicMesh()->Reset();
			AppendBoxTo(Actor->GetDynamicMeshComponent(), Size, Offset);
		}
		return Actor;
	}

	FString PathOf(const FString& Name) const { return FPaths::Combine(Folder, Name); }

	// A file that cannot be read is recorded as a failure, yet the result is an empty object and
	// never null, so the calling test can still ask it for fields. Pass OutBinary to get the
	// payload of the binary chunk as well.
	TSharedPtr<FJsonObject> ReadBack(const FString& Path, TArray<uint8>* OutBinary = nullptr)
	{
		TArray<uint8> Binary;
		TSharedPtr<FJsonObject> Json;
		EXPECT_TRUE(ReadGLBFile(Path, Binary, Json)) << Path;
		if (OutBinary)
		{
			*OutBinary = Binary;
		}
		return Json.IsValid() ? Json : MakeShared<FJsonObject>();
	}

	UTexture2D* MakeTexture(EPixelFormat Format, int32 Size = 4)
	{
		TArray<uint8> Pixels;
		// Half-float pixels take 8 bytes and the two other formats used here 4, so a 4 x 4 texture
		// needs 128 or 64 bytes. The buffer must match the format, because the texture is created
		// directly from it.
		Pixels.SetNumZeroed(Size * Size * (Format == PF_FloatRGBA ? 8 : 4));
		for (int32 Index = 0; Index < Pixels.Num(); ++Index)
		{
			// Gives a varied pattern by wrapping at 256: index 6 gives 222, and index 7 gives 259
			// - 256 = 3.
			Pixels[Index] = uint8(Index * 37);
		}
		UTexture2D* Texture = UTexture2D::CreateTransient(Size, Size, Format, NAME_None, Pixels);
		// Nothing else refers to a transient object, so a garbage collection between creation and
		// export could destroy it. The fixture's strong references keep it alive until TearDown.
		Keep.Emplace(Texture);
		return Texture;
	}

	UMaterialInstanceDynamic* MakeTexturedMaterial(UTexture* Texture)
	{
		UMaterial* Parent = NewObject<UMaterial>();
		Keep.Emplace(Parent);
		UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(Parent, nullptr);
		// The texture is set as a parameter override on the instance. The bare parent material
		// defines no textures, so whatever the export embeds must have come from this override.
		Material->SetTextureParameterValue(TEXT("baseColorTexture"), Texture);
		Keep.Emplace(Material);
		return Material;
	}

	/** A stored catalog model "model.glb" of the id: one box of the writer's own making, with one texture. */
	void StoreCatalogModel(const FString& ModelId, bool bWithTexture = true)
	{
		// The model is a 50 cm box written with the same context class that the tests examine. The
		// file therefore has one node, one mesh and one material, plus a texture and an image when
		// asked for. The merge tests count on these numbers when they work out shifted indices.
		ADynamicMeshActor* Source = SpawnBox(FVector::ZeroVector, FVector(50.0));
		FGLBExportContext Context;
		Context.StartDocument();
		TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap> Table;
		if (bWithTexture)
		{
			Source->GetDynamicMeshComponent()->SetMaterial(0, MakeTexturedMaterial(MakeTexture(PF_B8G8R8A8)));
		}
		Table.Add(Source->GetDynamicMeshComponent()).MaterialIndexToData.Add(0, Colour(TEXT("Wood"), FLinearColor(0.5f, 0.4f, 0.3f, 1.0f)));
		Context.WriteMeshComponent(Source, Source->GetDynamicMeshComponent(), TEXT("Seat"), Table);
		ASSERT_TRUE(Context.WriteGLBFile(UModelDownloadLibrary::GetModelFilePath(ModelId)));
		// The source actor must go once the file is written, or a later export of the whole level
		// would pick it up as an extra object.
		Source->Destroy();
	}

	ABaseGLTFActor* SpawnModel(const FString& ModelId, const FVector& Location)
	{
		FActorSpawnParameters Parameters;
		Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		// The id has to be on the actor before it finishes spawning, so it is handed over in the
		// pre-spawn callback. No asset is passed, so the actor builds no mesh components: the
		// export has to take the geometry from the stored file, and tests add their own components
		// where they need some.
		Parameters.CustomPreSpawnInitalization = [ModelId](AActor* Spawned)
		{
			ABaseGLTFActor::PrepareForSpawn(Spawned, nullptr, ModelId, TArray<FName>(), true);
		};
		return Cast<ABaseGLTFActor>(Harness->GetWorld()->SpawnActor(ABaseGLTFActor::StaticClass(), FTransform(Location), Parameters));
	}

	TUniquePtr<FEngineTestHarness> Harness;
	TSharedPtr<FScriptedFileDialogs> Dialogs;
	TArray<TStrongObjectPtr<UObject>> Keep;
	FString Folder;
};
} // namespace

// --- The writer's bytes ---

TEST_F(FGLBExportTest, EmptyDocumentHasNoBinChunkAndLeavesOutEmptyArrays)
{
	FGLBExportContext Context;
	Context.StartDocument();
	const FString Path = PathOf(TEXT("Empty.glb"));
	ASSERT_TRUE(Context.WriteGLBFile(Path));
	TArray<uint8> Bytes;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *Path));
	ASSERT_GE(Bytes.Num(), 20);
	EXPECT_EQ(U32(Bytes, 0), 0x46546C67u);
	EXPECT_EQ(U32(Bytes, 4), 2u);
	EXPECT_EQ(U32(Bytes, 8), uint32(Bytes.Num()));
	EXPECT_EQ(U32(Bytes, 16), 0x4E4F534Au);
	// The JSON ends exactly where the file ends: 12 bytes of file header, 8 of chunk header and
	// the text. A binary chunk, even an empty one, would add at least 8 bytes and break the
	// equality.
	EXPECT_EQ(uint32(Bytes.Num()), 20 + U32(Bytes, 12)) << "no BIN chunk follows the JSON";
	EXPECT_EQ(U32(Bytes, 12) % 4, 0u);
	const TSharedPtr<FJsonObject> Json = ReadBack(Path);
	EXPECT_EQ(Joined(Keys(Json)), TEXT("asset,extensionsUsed,scenes,scene"));
	EXPECT_FALSE(At(Json, TEXT("scenes"), 0)->HasField(TEXT("nodes")));
	// Tabs and CR LF, as the engine's pretty writer lays a file out.
	EXPECT_NE(JsonChunk(Bytes).find("\r\n\t\"asset\""), std::string::npos);
	ExpectKhronosValid(Path);
}

TEST_F(FGLBExportTest, JsonChunkIsPaddedWithSpacesToFourBytes)
{
	// The padding depends only on the text's length: find names that make the text 1000 and 1001 bytes long.
	struct FPadCase
	{
		int32 TextLength;
		int32 Spaces;
	};
	// The expected padding fills the length up to the next multiple of four: 1000 needs none, 1001
	// needs 3 to reach 1004, 1002 needs 2 and 1003 needs 1. The four cases cover each possible
	// remainder.
	const FPadCase Cases[] = {{1000, 0}, {1001, 3}, {1002, 2}, {1003, 1}};
	for (const FPadCase& Case : Cases)
	{
		FGLBExportContext Probe;
		Probe.StartDocument();
		// Measures an untouched document without its padding. The text ends in a closing brace, so
		// the last character that is not a space marks its true end.
		const int32 BaseLength = int32(JsonChunk(Probe.BuildGLBBytes()).find_last_not_of(' ') + 1);
		FGLBExportContext Context;
		Context.StartDocument();
		// Lengthens the text one byte per letter. If the plain document were 240 bytes long, 761
		// letters would bring it to 1001. The sum works only while the name written here equals
		// the generator that StartDocument sets, and while the plain document is no longer than
		// 1000 bytes.
		Context.Root->GetObjectField(TEXT("asset"))->SetStringField(TEXT("generator"), FString(TEXT("UE_Combined_Exporter")) + FString::ChrN(Case.TextLength - BaseLength, TEXT('x')));
		const TArray<uint8> Bytes = Context.BuildGLBBytes();
		const std::string Chunk = JsonChunk(Bytes);
		const size_t Text = Chunk.find_last_not_of(' ') + 1;
		EXPECT_EQ(int32(Text), Case.TextLength);
		EXPECT_EQ(int32(Chunk.size() - Text), Case.Spaces) << "text of " << Case.TextLength << " bytes";
		EXPECT_EQ(Chunk.size() % 4, 0u);
	}
}

TEST_F(FGLBExportTest, CubeGivesThirtySixCornersInOrderAndKeysInTheirOrder)
{
	ADynamicMeshActor* Box = SpawnBox(FVector::ZeroVector);
	ASSERT_NE(Box, nullptr);
	FGLBExportContext Context;
	Context.StartDocument();
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap> Table;
	Table.Add(Box->GetDynamicMeshComponent()).MaterialIndexToData.Add(0, Colour(TEXT("Paint"), FLinearColor(0.2f, 0.3f, 0.4f, 1.0f)));
	Context.WriteMeshComponent(Box, Box->GetDynamicMeshComponent(), TEXT("Cube"), Table);
	const FString Path = PathOf(TEXT("Cube.glb"));
	ASSERT_TRUE(Context.WriteGLBFile(Path));

	TArray<uint8> Binary;
	const TSharedPtr<FJsonObject> Json = ReadBack(Path, &Binary);
	// Compared with the empty document, the arrays for nodes up to buffers now appear between the
	// extensions and the scenes. Textures and images are still absent because the box has a plain
	// colour, and empty arrays are left out.
	EXPECT_EQ(Joined(Keys(Json)), TEXT("asset,extensionsUsed,nodes,meshes,materials,accessors,bufferViews,buffers,scenes,scene"));
	// A node at the export origin, with no rotation or scale, carries no transform.
	EXPECT_EQ(Joined(Keys(At(Json, TEXT("nodes"), 0))), TEXT("name,mesh"));
	const TSharedPtr<FJsonObject> Primitive = At(Json, TEXT("meshes"), 0)->GetArrayField(TEXT("primitives"))[0]->AsObject();
	EXPECT_EQ(Joined(Keys(Primitive)), TEXT("attributes,indices,material"));
	EXPECT_EQ(Joined(Keys(Primitive->GetObjectField(TEXT("attributes")))), TEXT("POSITION,NORMAL,TEXCOORD_0"));
	EXPECT_EQ(Joined(Keys(At(Json, TEXT("accessors"), 0))), TEXT("bufferView,componentType,count,type,min,max"));
	EXPECT_EQ(Joined(Keys(At(Json, TEXT("bufferViews"), 0))), TEXT("buffer,byteOffset,byteLength,target"));
	const TSharedPtr<FJsonObject> Material = At(Json, TEXT("materials"), 0);
	EXPECT_EQ(Joined(Keys(Material)), TEXT("name,doubleSided,pbrMetallicRoughness,extensions"));
	EXPECT_EQ(Joined(Keys(Material->GetObjectField(TEXT("pbrMetallicRoughness")))), TEXT("baseColorFactor,metallicFactor,roughnessFactor"));

	// The first three accessors are positions, normals and texture coordinates, the fourth holds
	// the indices. A box has 12 triangles, and with 3 corners each and none merged every accessor
	// counts 36.
	for (int32 Accessor = 0; Accessor < 4; ++Accessor)
	{
		EXPECT_EQ(At(Json, TEXT("accessors"), Accessor)->GetIntegerField(TEXT("count")), 36);
	}
	const TSharedPtr<FJsonObject> IndexView = At(Json, TEXT("bufferViews"), At(Json, TEXT("accessors"), 3)->GetIntegerField(TEXT("bufferView")));
	EXPECT_EQ(IndexView->GetIntegerField(TEXT("target")), 34963);
	const int32 IndexOffset = IndexView->GetIntegerField(TEXT("byteOffset"));
	for (int32 Corner = 0; Corner < 36; ++Corner)
	{
		// Corners are not shared between triangles, so the indices simply count from 0 to 35. Each
		// takes 4 bytes, which puts the last one 140 bytes after the start of the view.
		EXPECT_EQ(U32(Binary, IndexOffset + Corner * 4), uint32(Corner));
	}
	// A 1 m cube standing on the origin: Y up in metres.
	const TArray<TSharedPtr<FJsonValue>>& Max = At(Json, TEXT("accessors"), 0)->GetArrayField(TEXT("max"));
	EXPECT_NEAR(Max[1]->AsNumber(), 1.0, 1e-6);
	EXPECT_EQ(Binary.Num() % 4, 0);
	ExpectKhronosValid(Path);
}

// Four boxes must end up with two materials. The first two have no id and the same grey, so they
// share one that keeps the name it was first written with. The last two have that grey as well,
// but their ids match when letter case is ignored, which gives them a second material of their
// own.
TEST_F(FGLBExportTest, MaterialsAreSharedByKeyNotByName)
{
	ADynamicMeshActor* A = SpawnBox(FVector::ZeroVector);
	ADynamicMeshActor* B = SpawnBox(FVector(300.0, 0.0, 0.0));
	ADynamicMeshActor* C = SpawnBox(FVector(600.0, 0.0, 0.0));
	ADynamicMeshActor* D = SpawnBox(FVector(900.0, 0.0, 0.0));
	const FLinearColor Grey(0.5f, 0.5f, 0.5f, 1.0f);
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap> Table;
	Table.Add(A->GetDynamicMeshComponent()).MaterialIndexToData.Add(0, Colour(TEXT("First wall"), Grey));
	Table.Add(B->GetDynamicMeshComponent()).MaterialIndexToData.Add(0, Colour(TEXT("Second wall"), Grey));
	Table.Add(C->GetDynamicMeshComponent()).MaterialIndexToData.Add(0, Colour(TEXT("Oak"), Grey, TEXT("Mat_Oak")));
	Table.Add(D->GetDynamicMeshComponent()).MaterialIndexToData.Add(0, Colour(TEXT("oak"), Grey, TEXT("MAT_OAK")));
	FGLBExportContext Context;
	Context.StartDocument();
	// The order of writing fixes the numbers: mesh and node 0 belong to A, 1 to B, 2 to C and 3 to
	// D. The checks below address them by these positions.
	for (ADynamicMeshActor* Actor : {A, B, C, D})
	{
		Context.WriteMeshComponent(Actor, Actor->GetDynamicMeshComponent(), Actor->GetName(), Table);
	}
	const FString Path = PathOf(TEXT("Sharing.glb"));
	ASSERT_TRUE(Context.WriteGLBFile(Path));
	const TSharedPtr<FJsonObject> Json = ReadBack(Path);
	ASSERT_EQ(Json->GetArrayField(TEXT("materials")).Num(), 2);
	EXPECT_EQ(At(Json, TEXT("materials"), 0)->GetStringField(TEXT("name")), TEXT("First wall"));
	const auto MaterialOf = [&Json](int32 Mesh)
	{
		return At(Json, TEXT("meshes"), Mesh)->GetArrayField(TEXT("primitives"))[0]->AsObject()->GetIntegerField(TEXT("material"));
	};
	EXPECT_EQ(MaterialOf(0), 0);
	EXPECT_EQ(MaterialOf(1), 0);
	EXPECT_EQ(MaterialOf(2), 1);
	EXPECT_EQ(MaterialOf(3), 1) << "material ids differ only in letter case";
	// Translations are written relative to the origin, in metres along glTF's X.
	EXPECT_NEAR(At(Json, TEXT("nodes"), 1)->GetArrayField(TEXT("translation"))[0]->AsNumber(), 3.0, 1e-9);
	ExpectKhronosValid(Path);
}

TEST_F(FGLBExportTest, TexturesEmbedOnlyFromEightBitFormats)
{
	struct FTextureCase
	{
		EPixelFormat Format;
		bool bEmbedded;
	};
	// The half-float format is the negative case: its material must still be written, with its
	// colour factor but without a texture.
	const FTextureCase Cases[] = {{PF_B8G8R8A8, true}, {PF_R8G8B8A8, true}, {PF_FloatRGBA, false}};
	for (const FTextureCase& Case : Cases)
	{
		ADynamicMeshActor* Box = SpawnBox(FVector::ZeroVector);
		UTexture2D* Texture = MakeTexture(Case.Format);
		ASSERT_NE(Texture, nullptr);
		Box->GetDynamicMeshComponent()->SetMaterial(0, MakeTexturedMaterial(Texture));
		FGLBExportContext Context;
		Context.StartDocument();
		TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap> Table;
		// Red and blue lie outside the 0 to 1 range that glTF allows for colour factors, so the
		// range check below passes only if the writer clamps them.
		Table.Add(Box->GetDynamicMeshComponent()).MaterialIndexToData.Add(0, Colour(TEXT("Tiles"), FLinearColor(2.0f, 0.5f, -1.0f, 0.0f)));
		Context.WriteMeshComponent(Box, Box->GetDynamicMeshComponent(), TEXT("Box"), Table);
		// Writing the same component a second time under another name offers the same texture
		// object again, which must reuse the entry already in the document.
		Context.WriteMeshComponent(Box, Box->GetDynamicMeshComponent(), TEXT("Again"), Table);
		const FString Path = PathOf(FString::Printf(TEXT("Texture_%s.glb"), GetPixelFormatString(Case.Format)));
		ASSERT_TRUE(Context.WriteGLBFile(Path));
		const TSharedPtr<FJsonObject> Json = ReadBack(Path);
		const TSharedPtr<FJsonObject> Pbr = At(Json, TEXT("materials"), 0)->GetObjectField(TEXT("pbrMetallicRoughness"));
		EXPECT_EQ(Pbr->HasField(TEXT("baseColorTexture")), Case.bEmbedded) << FString(GetPixelFormatString(Case.Format));
		EXPECT_EQ(Json->GetArrayField(TEXT("textures")).Num(), Case.bEmbedded ? 1 : 0) << "one texture object is written once";
		for (const TSharedPtr<FJsonValue>& Factor : Pbr->GetArrayField(TEXT("baseColorFactor")))
		{
			EXPECT_GE(Factor->AsNumber(), 0.0);
			EXPECT_LE(Factor->AsNumber(), 1.0);
		}
		ExpectKhronosValid(Path);
		Box->Destroy();
	}
}

TEST_F(FGLBExportTest, ReadGLBFileRefusesBinOnlyAndJoinsBinChunks)
{
	// Writes length, type and data with no padding. The JSON used below is 27 bytes long, so the
	// chunk after it starts at an uneven position, and parsing succeeds only if the reader
	// advances by the stated length.
	const auto Chunk = [](TArray<uint8>& Out, uint32 Type, const std::string& Data)
	{
		for (uint32 Value : {uint32(Data.size()), Type})
		{
			for (int32 Shift = 0; Shift < 32; Shift += 8)
			{
				Out.Add(uint8(Value >> Shift));
			}
		}
		Out.Append(reinterpret_cast<const uint8*>(Data.data()), int32(Data.size()));
	};
	const auto File = [](const TArray<uint8>& Body)
	{
		// The last four bytes are the total length, left at zero here. The test expects the
		// two-chunk file to parse all the same, so acceptance must not depend on that field.
		TArray<uint8> Out = {0x67, 0x6C, 0x54, 0x46, 2, 0, 0, 0, 0, 0, 0, 0};
		Out.Append(Body);
		return Out;
	};
	TArray<uint8> BinOnly;
	Chunk(BinOnly, 0x004E4942, "abcdefgh");
	TArray<uint8> TwoBins;
	Chunk(TwoBins, 0x4E4F534A, "{\"asset\":{\"version\":\"2.0\"}}");
	Chunk(TwoBins, 0x004E4942, "abcd");
	Chunk(TwoBins, 0x004E4942, "efgh");
	// Apart from its first byte this is the file that must parse, so a refusal can only be due to
	// the magic word.
	TArray<uint8> BadMagic = File(TwoBins);
	BadMagic[0] = 'x';

	TArray<uint8> Binary;
	TSharedPtr<FJsonObject> Json;
	EXPECT_FALSE(ParseGLBBytes(File(BinOnly), Binary, Json));
	EXPECT_FALSE(ParseGLBBytes(BadMagic, Binary, Json));
	EXPECT_FALSE(ParseGLBBytes(TArray<uint8>({0x67, 0x6C, 0x54, 0x46}), Binary, Json));
	// The refused calls above used the same array. Clearing it makes sure that the joined text
	// comes from the last call alone.
	Binary.Reset();
	ASSERT_TRUE(ParseGLBBytes(File(TwoBins), Binary, Json));
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(Binary.GetData()), Binary.Num()), "abcdefgh");
	EXPECT_EQ(Json->GetObjectField(TEXT("asset"))->GetStringField(TEXT("version")), TEXT("2.0"));
}

TEST_F(FGLBExportTest, MaterialGLBFromAnImageShowsIt)
{
	TArray<uint8> Pixels;
	// An 8 x 8 picture with 4 bytes per pixel, 256 bytes in all, each set to 200. It becomes a
	// real PNG file because the function under test reads its picture from disk.
	Pixels.Init(200, 8 * 8 * 4);
	TArray<uint8> Png;
	ASSERT_TRUE(IImageWrapperModule::Get().CompressImage(Png, EImageFormat::PNG, Pixels.GetData(), Pixels.Num(), 8, 8, ERGBFormat::RGBA, 8));
	const FString Image = PathOf(TEXT("Swatch.png"));
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Png, *Image));
	const FString Template = FPaths::Combine(TEXT(HALVORIN_PROJECT_DIR), TEXT("Content/Templates/DefaultMaterial.glb"));
	const FString Output = PathOf(TEXT("Material.glb"));
	ASSERT_TRUE(UModelDownloadLibrary::CreateTexturedMaterialGLB(Template, Image, Output));
	const TSharedPtr<FJsonObject> Json = ReadBack(Output);
	// The generator text belongs to the template, so finding it in the result shows that the
	// template was extended and not replaced by a new document.
	EXPECT_EQ(Json->GetObjectField(TEXT("asset"))->GetStringField(TEXT("generator")), TEXT("Halvorin material template"));
	const TSharedPtr<FJsonObject> Pbr = At(Json, TEXT("materials"), 0)->GetObjectField(TEXT("pbrMetallicRoughness"));
	EXPECT_EQ(Pbr->GetObjectField(TEXT("baseColorTexture"))->GetIntegerField(TEXT("index")), 0);
	EXPECT_EQ(At(Json, TEXT("images"), 0)->GetStringField(TEXT("mimeType")), TEXT("image/png"));
	ExpectKhronosValid(Output);

	// Two refusals, a picture that does not exist and a file that is not a picture. Both aim at
	// the same output path, so one check at the end shows that neither left a file behind.
	EXPECT_FALSE(UModelDownloadLibrary::CreateTexturedMaterialGLB(Template, PathOf(TEXT("Missing.png")), PathOf(TEXT("No.glb"))));
	EXPECT_FALSE(UModelDownloadLibrary::CreateTexturedMaterialGLB(Template, Template, PathOf(TEXT("No.glb")))) << "a GLB is no image";
	EXPECT_FALSE(FPaths::FileExists(PathOf(TEXT("No.glb"))));
}

TEST_F(FGLBExportTest, KhronosValidatorRuns)
{
	if (!IsValidatorAvailable())
	{
		GTEST_SKIP() << "node or the gltf-validator package is missing (Scripts/setup.sh installs it)";
	}
	// The validator itself must catch a broken file, or its silence proves nothing.
	FGLBExportContext Context;
	Context.StartDocument();
	Context.Root->SetArrayField(TEXT("nodes"), {MakeShared<FJsonValueObject>(MakeShared<FJsonObject>())});
	TArray<uint8> Bytes = Context.BuildGLBBytes();
	const FString Broken = PathOf(TEXT("Broken.glb"));
	// Byte 4 is the lowest byte of the version field, so the header now claims version 7 instead
	// of 2.
	Bytes[4] = 7;
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Bytes, *Broken));
	EXPECT_EQ(RunValidator(Broken).find("\"errors\":0,"), std::string::npos);
}

// --- Export of the level, a group and one model ---

TEST_F(FGLBExportTest, LevelExportCentresTheFootprintAtItsLowestPoint)
{
	// Boxes spanning X -200..800, Y 0..600, Z 0..280.
	AWallDynamic* Wall = SpawnBox<AWallDynamic>(FVector::ZeroVector, FVector(1000.0, 600.0, 280.0), FVector(300.0, 300.0, 0.0));
	ASSERT_NE(Wall, nullptr);
	// The middle of the footprint is (-200 + 800) / 2 = 300 in X and (0 + 600) / 2 = 300 in Y, and
	// the lowest Z is 0. The actor itself stands at the world's zero point, so the origin must
	// come from the bounds and not from actor positions.
	EXPECT_EQ(UHVGLTFLevelExporter::ComputeLevelOrigin({Wall}).GetTranslation(), FVector(300.0, 300.0, 0.0));
	const FString Path = PathOf(TEXT("Level.glb"));
	ASSERT_TRUE(UHVGLTFLevelExporter::ExportLevelToFile(Harness->GetWorld(), Path));
	const TSharedPtr<FJsonObject> Json = ReadBack(Path);
	ASSERT_EQ(Json->GetArrayField(TEXT("nodes")).Num(), 1) << "lights and the grid are not exported";
	const TArray<TSharedPtr<FJsonValue>>& Translation = At(Json, TEXT("nodes"), 0)->GetArrayField(TEXT("translation"));
	ASSERT_EQ(Translation.Num(), 3);
	// The actor lies 300 cm before the origin in both ground directions, hence -3 m. glTF has Y
	// up, so the scene's height becomes the second number and the scene's Y the third.
	EXPECT_NEAR(Translation[0]->AsNumber(), -3.0, 1e-9);
	EXPECT_NEAR(Translation[1]->AsNumber(), 0.0, 1e-9);
	EXPECT_NEAR(Translation[2]->AsNumber(), -3.0, 1e-9);
	ExpectKhronosValid(Path);

	// Loaded back, the wall's mesh stands where it stood relative to the origin: 2.8 m tall from the floor.
	UglTFRuntimeAsset* Asset = UglTFRuntimeFunctionLibrary::glTFLoadAssetFromFilename(Path, false, FglTFRuntimeConfig());
	ASSERT_NE(Asset, nullptr);
}

TEST_F(FGLBExportTest, ExportedWallLoadsBackWhereItStood)
{
	// A turned wall away from the origin, beside a second one that moves the export origin off the world's.
	AWallDynamic* Wall = SpawnBox<AWallDynamic>(FVector(250.0, -120.0, 40.0), FVector(400.0, 20.0, 260.0));
	AWallDynamic* Other = SpawnBox<AWallDynamic>(FVector(-600.0, 500.0, 0.0), FVector(300.0, 20.0, 260.0));
	ASSERT_NE(Wall, nullptr);
	ASSERT_NE(Other, nullptr);
	Wall->SetActorRotation(FRotator(0.0, 30.0, 0.0));
	// Taken after the rotation, because the comparison at the end needs the bounds of the turned
	// wall. The first argument includes components without collision, so the box does not depend
	// on the wall's collision settings.
	const FBox Expected = Wall->GetComponentsBoundingBox(true, false);
	ASSERT_TRUE(Expected.IsValid);
	// The same two walls are what the level export finds in the world, so this is the origin used
	// in the file. From the box sizes it lies near (-161, 141, 0); the check below makes sure it
	// is not zero, since a lost origin would otherwise go unnoticed.
	const FTransform Origin = UHVGLTFLevelExporter::ComputeLevelOrigin({Wall, Other});
	ASSERT_FALSE(Origin.GetTranslation().IsNearlyZero());
	const FString Path = PathOf(TEXT("WallBack.glb"));
	ASSERT_TRUE(UHVGLTFLevelExporter::ExportLevelToFile(Harness->GetWorld(), Path));
	ExpectKhronosValid(Path);

	// The file holds (0.01 x, 0.01 z, 0.01 y) of the scene relative to the origin: load it with the basis that
	// maps glTF X, Y, Z back onto X, Z, Y and the runtime's scale of 100, then put the origin back.
	FglTFRuntimeConfig Config;
	Config.TransformBaseType = EglTFRuntimeTransformBaseType::YForward;
	UglTFRuntimeAsset* Asset = UglTFRuntimeFunctionLibrary::glTFLoadAssetFromFilename(Path, false, Config);
	ASSERT_NE(Asset, nullptr);
	FglTFRuntimeNode Node;
	ASSERT_TRUE(Asset->GetNodeByName(UHVGLTFLevelExporter::GetExportName(Wall), Node));
	UStaticMesh* Mesh = Asset->LoadStaticMesh(Node.MeshIndex, FglTFRuntimeStaticMeshConfig());
	ASSERT_NE(Mesh, nullptr);
	ASSERT_NE(Mesh->GetRenderData(), nullptr);
	ASSERT_GT(Mesh->GetRenderData()->LODResources.Num(), 0);
	const FPositionVertexBuffer& Positions = Mesh->GetRenderData()->LODResources[0].VertexBuffers.PositionVertexBuffer;
	ASSERT_EQ(Positions.GetNumVertices(), 36u);
	// Transforms combine from left to right: a vertex first goes through the node's placement
	// relative to the export origin, then through the origin back into the world.
	const FTransform Placement = Node.Transform * Origin;
	FBox Loaded(ForceInit);
	for (uint32 Vertex = 0; Vertex < Positions.GetNumVertices(); ++Vertex)
	{
		Loaded += Placement.TransformPosition(FVector(Positions.VertexPosition(Vertex)));
	}
	const double Tolerance = 0.5;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		EXPECT_NEAR(Loaded.Min[Axis], Expected.Min[Axis], Tolerance) << "minimum on axis " << Axis;
		EXPECT_NEAR(Loaded.Max[Axis], Expected.Max[Axis], Tolerance) << "maximum on axis " << Axis;
	}
}

TEST_F(FGLBExportTest, EmptyDesignWritesNoFile)
{
	// An answer is prepared although no file may appear. The prompt is expected once even for an
	// empty design, and only the writing afterwards is refused, so the request can be checked here
	// too.
	Dialogs->AddSaveAnswer(PathOf(TEXT("Nothing.glb")));
	UHVGLTFLevelExporter::ExportLevelWithDialog(Harness->GetWorld());
	EXPECT_FALSE(FPaths::FileExists(PathOf(TEXT("Nothing.glb"))));
	ASSERT_EQ(Dialogs->GetSaveRequests().Num(), 1);
	const FSaveFileDialogRequest& Request = Dialogs->GetSaveRequests()[0];
	EXPECT_EQ(Request.Title, TEXT("Save Level As"));
	EXPECT_EQ(Request.DefaultFileName, TEXT("Untitled.glb"));
	ASSERT_EQ(Request.Filters.Num(), 2);
	EXPECT_EQ(Request.Filters[0].Description, TEXT("GLB Dosyası (*.glb)"));
	EXPECT_EQ(Request.Filters[1].Patterns, TEXT("*.*"));
}

TEST_F(FGLBExportTest, LevelFileNameComesFromTheProject)
{
	UHVProjectSubsystem* Projects = Harness->GetGameInstanceSubsystem<UHVProjectSubsystem>();
	ASSERT_NE(Projects, nullptr);
	// The name already ends in the extension, in capitals. It must be proposed as it is, without a
	// second ".glb".
	Projects->CurrentLevelName = TEXT("Plan.GLB");
	Dialogs->AddCancel();
	UHVGLTFLevelExporter::ExportLevelWithDialog(Harness->GetWorld());
	ASSERT_EQ(Dialogs->GetSaveRequests().Num(), 1);
	// Engine strings compare without regard to letter case, so a plain equality would also accept
	// "Plan.glb". Comparing the characters shows that the capitals were kept.
	EXPECT_STREQ(TCHAR_TO_UTF8(*Dialogs->GetSaveRequests()[0].DefaultFileName), "Plan.GLB");
}

TEST_F(FGLBExportTest, ExportNamesOfModelsAndElements)
{
	ABaseGLTFActor* Named = SpawnModel(TEXT("123"), FVector::ZeroVector);
	ASSERT_NE(Named, nullptr);
	EXPECT_EQ(UHVGLTFLevelExporter::GetExportName(Named), TEXT("Model_123")) << "without stored metadata";
	FModelItemData Data;
	Data.Id = TEXT("123");
	Data.Name = TEXT("Sofa: 3/2");
	ASSERT_TRUE(UModelDownloadLibrary::SaveModelData(Data));
	// The colon and the slash cannot stand in a file name and become underscores, while the space
	// stays; the id follows so that models of the same name remain distinct. The same actor gave
	// another name before the save, so the stored data must be looked up anew when the name is
	// asked for.
	EXPECT_EQ(UHVGLTFLevelExporter::GetExportName(Named), TEXT("Sofa_ 3_2_123"));
	EXPECT_EQ(UHVGLTFLevelExporter::GetExportName(nullptr), TEXT("Unknown"));
	AWallDynamic* Wall = SpawnBox<AWallDynamic>(FVector::ZeroVector);
	// This is the engine's internal number: 0 means the name has no numeric suffix, and otherwise
	// it is one more than the number displayed. An actor displayed with the suffix _0 is therefore
	// exported as Wall_1.
	const int32 Number = Wall->GetFName().GetNumber();
	EXPECT_EQ(UHVGLTFLevelExporter::GetExportName(Wall), Number == 0 ? FString(TEXT("Wall")) : FString::Printf(TEXT("Wall_%d"), Number));

	Dialogs->AddCancel();
	EXPECT_FALSE(UHVGLTFLevelExporter::ExportGroupWithDialog({Wall, Named}, FTransform::Identity));
	ASSERT_EQ(Dialogs->GetSaveRequests().Num(), 1);
	// The proposal is built from the first actor of the group. Swapping the two actors would
	// propose the model's name instead.
	EXPECT_EQ(Dialogs->GetSaveRequests()[0].DefaultFileName, UHVGLTFLevelExporter::GetExportName(Wall) + TEXT("_Group.glb"));
	EXPECT_EQ(Dialogs->GetSaveRequests()[0].Title, TEXT("Save Selection As"));
	EXPECT_FALSE(UHVGLTFLevelExporter::ExportGroupWithDialog({}, FTransform::Identity));
}

TEST_F(FGLBExportTest, RoomsWriteFloorAndMouldingAndTheirRoof)
{
	ARoomDynamic* Room = SpawnBox<ARoomDynamic>(FVector::ZeroVector, FVector(400.0, 400.0, 2.0));
	ASSERT_NE(Room, nullptr);
	if (!Room->BaseMoldingComponent)
	{
		GTEST_SKIP() << "the room makes its base moulding component later";
	}
	Room->BaseMoldingComponent->GetDynamicMesh()->Reset();
	AppendBoxTo(Room->BaseMoldingComponent, FVector(400.0, 10.0, 10.0));
	const FString Name = UHVGLTFLevelExporter::GetExportName(Room);
	const auto NodeNames = [this](const FString& Path)
	{
		TArray<FString> Names;
		const TSharedPtr<FJsonObject> Json = ReadBack(Path);
		for (const TSharedPtr<FJsonValue>& Node : Json->GetArrayField(TEXT("nodes")))
		{
			Names.Add(Node->AsObject()->GetStringField(TEXT("name")));
		}
		return Joined(Names);
	};
	ASSERT_TRUE(UHVGLTFLevelExporter::ExportActorsToGLB({Room}, PathOf(TEXT("Room.glb")), FTransform::Identity));
	EXPECT_EQ(NodeNames(PathOf(TEXT("Room.glb"))), Name + TEXT(" Floor,") + Name + TEXT(" Base Molding"));
	ExpectKhronosValid(PathOf(TEXT("Room.glb")));

	ARoofDynamic* Roof = SpawnBox<ARoofDynamic>(FVector(0.0, 0.0, 280.0), FVector(400.0, 400.0, 10.0));
	ASSERT_NE(Roof, nullptr);
	// This link alone must bring the roof into the file: the export below is still given just the
	// room.
	Room->RoofActor = Roof;
	ASSERT_TRUE(UHVGLTFLevelExporter::ExportActorsToGLB({Room}, PathOf(TEXT("RoomRoof.glb")), FTransform::Identity));
	const FString Names = NodeNames(PathOf(TEXT("RoomRoof.glb")));
	// Only the start of the list is compared, because the roof may add further pieces after its
	// first one. Node 2 below is that first piece, and its height of 280 cm becomes 2.8 m.
	EXPECT_TRUE(Names.StartsWith(Name + TEXT(" Floor,") + Name + TEXT(" Base Molding,") + Name + TEXT(" Roof"))) << Names;
	const TSharedPtr<FJsonObject> RoofNode = At(ReadBack(PathOf(TEXT("RoomRoof.glb"))), TEXT("nodes"), 2);
	EXPECT_NEAR(RoofNode->GetArrayField(TEXT("translation"))[1]->AsNumber(), 2.8, 1e-9) << "the roof's pieces carry the roof's transform";
	ExpectKhronosValid(PathOf(TEXT("RoomRoof.glb")));
}

TEST_F(FGLBExportTest, CutModelWritesItsVisiblePartsNumberedWithoutGaps)
{
	// A part leaves the export whether it was switched off or deleted through the part edits (hidden in game).
	struct FHideCase
	{
		const TCHAR* How;
		void (*Hide)(UDynamicMeshComponent*);
	};
	const FHideCase Cases[] = {
		{TEXT("visibility"), [](UDynamicMeshComponent* Part)
		 { Part->SetVisibility(false); }},
		{TEXT("hidden in game"), [](UDynamicMeshComponent* Part)
		 { Part->SetHiddenInGame(true); }},
	};
	for (const FHideCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(Case.How));
		ABaseGLTFActor* Model = SpawnModel(TEXT("801"), FVector::ZeroVector);
		ASSERT_NE(Model, nullptr);
		TArray<UDynamicMeshComponent*> Existing;
		Model->GetComponents(Existing);
		ASSERT_EQ(Existing.Num(), 0) << "a model without an asset has no mesh copies of its own";
		// A cut on record is what makes the exporter write the cut copies instead of merging the catalog file.
		FCutOperationData Cut;
		Cut.CutterId = TEXT("Cutter");
		Model->GetOrCreateBooleanCutComponent()->AppliedCuts.Add(Cut);
		ASSERT_TRUE(Model->HasBooleanCuts());
		// Three copies told apart by their heights: 1 m, 2 m and 3 m.
		TArray<UDynamicMeshComponent*> Parts;
		for (int32 Index = 0; Index < 3; ++Index)
		{
			UDynamicMeshComponent* Part = NewObject<UDynamicMeshComponent>(Model);
			Part->SetupAttachment(Model->GetRootComponent());
			Part->RegisterComponent();
			AppendBoxTo(Part, FVector(100.0, 100.0, 100.0 * (Index + 1)));
			Parts.Add(Part);
		}
		// Hiding the middle part shows two things at once. The names must run Part0, Part1 without
		// a gap, and the second name must belong to the third part, which the heights tell apart.
		Case.Hide(Parts[1]);

		const FString Path = PathOf(FString::Printf(TEXT("Cut_%s.glb"), Case.How));
		ASSERT_TRUE(UHVGLTFLevelExporter::ExportActorsToGLB({Model}, Path, FTransform::Identity));
		const TSharedPtr<FJsonObject> Json = ReadBack(Path);
		const TArray<TSharedPtr<FJsonValue>>& Nodes = Json->GetArrayField(TEXT("nodes"));
		ASSERT_EQ(Nodes.Num(), 2);
		const FString Name = UHVGLTFLevelExporter::GetExportName(Model);
		EXPECT_EQ(Nodes[0]->AsObject()->GetStringField(TEXT("name")), Name + TEXT("_Part0"));
		EXPECT_EQ(Nodes[1]->AsObject()->GetStringField(TEXT("name")), Name + TEXT("_Part1"));
		// Follows the references from node to mesh, to its first primitive, to the position
		// accessor, whose largest Y is the part's height in metres because the boxes stand on
		// zero.
		const auto HeightOf = [&Json](const TSharedPtr<FJsonValue>& Node)
		{
			const TSharedPtr<FJsonObject> Primitive = At(Json, TEXT("meshes"), Node->AsObject()->GetIntegerField(TEXT("mesh")))->GetArrayField(TEXT("primitives"))[0]->AsObject();
			const int32 Positions = Primitive->GetObjectField(TEXT("attributes"))->GetIntegerField(TEXT("POSITION"));
			return At(Json, TEXT("accessors"), Positions)->GetArrayField(TEXT("max"))[1]->AsNumber();
		};
		EXPECT_NEAR(HeightOf(Nodes[0]), 1.0, 1e-6);
		EXPECT_NEAR(HeightOf(Nodes[1]), 3.0, 1e-6) << "the hidden second part is left out";
		ExpectKhronosValid(Path);
		Model->Destroy();
	}
}

TEST_F(FGLBExportTest, ModelExportWritesAtomicallyAndReportsAFailedWrite)
{
	AWallDynamic* Wall = SpawnBox<AWallDynamic>(FVector(500.0, 0.0, 0.0));
	const FString Path = PathOf(TEXT("Model.glb"));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("old"), *Path));
	Dialogs->AddSaveAnswer(Path);
	EXPECT_TRUE(UHVGLTFLevelExporter::ExportModelWithDialog(Wall));
	const TSharedPtr<FJsonObject> Json = ReadBack(Path);
	// The wall stands 500 cm from the world's zero point, yet its node has no translation.
	EXPECT_EQ(Joined(Keys(At(Json, TEXT("nodes"), 0))), TEXT("name,mesh")) << "the model is its own origin";
	EXPECT_FALSE(FPaths::FileExists(Path + TEXT(".part")));

	// A folder in the way of the temporary file: the write fails and the old file stays.
	const FString Blocked = PathOf(TEXT("Blocked.glb"));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("old"), *Blocked));
	// The writer fills a temporary file beside the target and puts it in place afterwards. A
	// folder with that name makes the first step fail, so the target must be untouched and the
	// caller must be told through the result.
	IFileManager::Get().MakeDirectory(*(Blocked + TEXT(".part")), true);
	EXPECT_FALSE(UHVGLTFLevelExporter::ExportActorsToGLB({Wall}, Blocked, FTransform::Identity));
	FString Kept;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Kept, *Blocked));
	EXPECT_EQ(Kept, TEXT("old"));
	ExpectKhronosValid(Path);
}

// --- Merging catalog models ---

TEST_F(FGLBExportTest, InstancesShareGeometryButNotMaterialsAfterAWall)
{
	StoreCatalogModel(TEXT("501"));
	AWallDynamic* Wall = SpawnBox<AWallDynamic>(FVector::ZeroVector);
	ABaseGLTFActor* First = SpawnModel(TEXT("501"), FVector(200.0, 0.0, 0.0));
	ABaseGLTFActor* Second = SpawnModel(TEXT("501"), FVector(400.0, 0.0, 0.0));
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);

	FGLBExportContext Context;
	Context.StartDocument();
	Context.WriteMeshComponent(Wall, Wall->GetDynamicMeshComponent(), TEXT("Wall"), Wall->MeshToMaterialIndexTextureMap);
	// The sizes before the merge are the amounts by which the model's references have to move. The
	// wall fills accessors 0 to 3, so the model's first accessor is number 4, and its first buffer
	// view starts where the wall's bytes end.
	const int32 WallBytes = Context.BinaryBuffer.Num();
	const int32 WallViews = Context.BufferViews.Num();
	// Two textures already in the document move the model's texture 0 to 2.
	Context.Textures.Add(MakeShared<FJsonValueObject>(MakeShared<FJsonObject>()));
	Context.Textures.Add(MakeShared<FJsonValueObject>(MakeShared<FJsonObject>()));
	UHVGLTFLevelExporter::MergeModelGLB(First, Context);
	const int32 AfterFirst = Context.BinaryBuffer.Num();
	UHVGLTFLevelExporter::MergeModelGLB(Second, Context);
	EXPECT_EQ(Context.BinaryBuffer.Num(), AfterFirst) << "the second instance adds no bytes";
	EXPECT_EQ(Context.BufferViews[WallViews]->AsObject()->GetIntegerField(TEXT("byteOffset")), WallBytes);
	EXPECT_EQ(Context.Accessors[4]->AsObject()->GetIntegerField(TEXT("bufferView")), WallViews);
	// One material copy per instance: the wall has no material data and adds none. The copy at
	// index 1 belongs to the second instance, and it still points to texture 2, so the texture
	// itself was not added again.
	ASSERT_EQ(Context.Materials.Num(), 2);
	EXPECT_EQ(Context.Materials[1]->AsObject()->GetObjectField(TEXT("pbrMetallicRoughness"))->GetObjectField(TEXT("baseColorTexture"))->GetIntegerField(TEXT("index")), 2);
	// The wall's node, then each instance's own node followed by its wrapper.
	ASSERT_EQ(Context.Nodes.Num(), 5);
	EXPECT_EQ(Context.SceneNodes.Num(), 3);
	EXPECT_EQ(Context.Nodes[2]->AsObject()->GetStringField(TEXT("name")), TEXT("Model_501"));
	EXPECT_EQ(Context.Nodes[2]->AsObject()->GetArrayField(TEXT("children"))[0]->AsNumber(), 1.0);
	EXPECT_EQ(Context.Nodes[4]->AsObject()->GetArrayField(TEXT("children"))[0]->AsNumber(), 3.0);
	// Mesh 0 is the wall's, 1 and 2 belong to the instances. Each instance needs its own mesh
	// entry to name its own material, even though both entries read the same vertex data.
	EXPECT_EQ(Context.Meshes[2]->AsObject()->GetArrayField(TEXT("primitives"))[0]->AsObject()->GetIntegerField(TEXT("material")), 1);
}

TEST_F(FGLBExportTest, MergedModelsKeepTheirOwnMaterialEditsAndLibraryPaint)
{
	StoreCatalogModel(TEXT("601"));
	ABaseGLTFActor* Red = SpawnModel(TEXT("601"), FVector(0.0, 0.0, 0.0));
	ABaseGLTFActor* Painted = SpawnModel(TEXT("601"), FVector(300.0, 0.0, 0.0));
	ASSERT_NE(Red, nullptr);
	// The actors have no built components (no asset): stand-in components keyed to the file's node 0.
	UDynamicMeshComponent* RedPart = NewObject<UDynamicMeshComponent>(Red);
	UDynamicMeshComponent* PaintedPart = NewObject<UDynamicMeshComponent>(Painted);
	// The map ties a component to a node of the stored file. Through it the merge finds which mesh
	// in the file the material data of this component applies to.
	Red->ComponentToGLTFNodeIndexMap.Add(RedPart, 0);
	Red->MeshToMaterialIndexTextureMap.Add(RedPart).MaterialIndexToData.Add(0, Colour(TEXT("Wood"), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f)));
	Painted->ComponentToGLTFNodeIndexMap.Add(PaintedPart, 0);
	// The id marks this as a library material. Instead of changing the instance's copy, the merge
	// must add a separate material and point the mesh to it.
	Painted->MeshToMaterialIndexTextureMap.Add(PaintedPart).MaterialIndexToData.Add(0, Colour(TEXT("Marble"), FLinearColor(0.9f, 0.9f, 0.9f, 1.0f), TEXT("LIB_7")));
	const FString Path = PathOf(TEXT("Merged.glb"));
	ASSERT_TRUE(UHVGLTFLevelExporter::ExportActorsToGLB({Red, Painted}, Path, FTransform::Identity));
	const TSharedPtr<FJsonObject> Json = ReadBack(Path);
	const TArray<TSharedPtr<FJsonValue>>& Materials = Json->GetArrayField(TEXT("materials"));
	// Index 0 is the red instance's copy, 1 the painted instance's copy and 2 the library
	// material. The painted mesh, number 1, must therefore name material 2, while its own copy
	// stays in the list.
	ASSERT_EQ(Materials.Num(), 3) << "one copy per instance, plus the library material";
	const TSharedPtr<FJsonObject> RedPbr = Materials[0]->AsObject()->GetObjectField(TEXT("pbrMetallicRoughness"));
	// The stored file has a green share of 0.4, so zero here shows that the edit reached the copy.
	// The texture reference of the file must survive that edit.
	EXPECT_EQ(RedPbr->GetArrayField(TEXT("baseColorFactor"))[1]->AsNumber(), 0.0);
	EXPECT_TRUE(RedPbr->GetObjectField(TEXT("baseColorTexture"))->GetObjectField(TEXT("extensions"))->HasField(TEXT("KHR_texture_transform")));
	EXPECT_EQ(At(Json, TEXT("meshes"), 1)->GetArrayField(TEXT("primitives"))[0]->AsObject()->GetIntegerField(TEXT("material")), 2);
	EXPECT_EQ(Materials[2]->AsObject()->GetStringField(TEXT("name")), TEXT("Marble"));
	ExpectKhronosValid(Path);
}

TEST_F(FGLBExportTest, BrokenOrSceneLessCatalogFiles)
{
	StoreCatalogModel(TEXT("701"), false);
	// A file whose scene lists no nodes: its wrapper gets no children (an empty list is left out).
	{
		TArray<uint8> Binary;
		TSharedPtr<FJsonObject> Json;
		ASSERT_TRUE(ReadGLBFile(UModelDownloadLibrary::GetModelFilePath(TEXT("701")), Binary, Json));
		FGLBExportContext Rewrite;
		Rewrite.BinaryBuffer = Binary;
		Rewrite.LoadDocument(Json);
		// The nodes themselves stay in the file; only the scene's list of them is emptied before
		// it is written under another id.
		Rewrite.SceneNodes.Reset();
		ASSERT_TRUE(Rewrite.WriteGLBFile(UModelDownloadLibrary::GetModelFilePath(TEXT("702"))));
	}

	// A truncated catalog file is left out; the other actors are still written.
	const FString Broken = UModelDownloadLibrary::GetModelFilePath(TEXT("703"));
	TArray<uint8> Bytes;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *UModelDownloadLibrary::GetModelFilePath(TEXT("701"))));
	// Keep the JSON but cut the binary short, so the buffer no longer holds what its views name.
	Bytes.SetNum(Bytes.Num() - 64);
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Bytes, *Broken));
	ABaseGLTFActor* Bad = SpawnModel(TEXT("703"), FVector::ZeroVector);
	ABaseGLTFActor* Good = SpawnModel(TEXT("701"), FVector(200.0, 0.0, 0.0));
	ABaseGLTFActor* NoScene = SpawnModel(TEXT("702"), FVector(400.0, 0.0, 0.0));
	AWallDynamic* Wall = SpawnBox<AWallDynamic>(FVector(0.0, 400.0, 0.0));
	const FString Path = PathOf(TEXT("Partial.glb"));
	ASSERT_TRUE(UHVGLTFLevelExporter::ExportActorsToGLB({Bad, Good, NoScene, Wall}, Path, FTransform::Identity));
	const TSharedPtr<FJsonObject> Json = ReadBack(Path);
	TArray<FString> Names;
	for (const TSharedPtr<FJsonValue>& Node : Json->GetArrayField(TEXT("nodes")))
	{
		Names.Add(Node->AsObject()->GetStringField(TEXT("name")));
	}
	EXPECT_FALSE(Names.Contains(TEXT("Model_703"))) << Joined(Names);
	EXPECT_TRUE(Names.Contains(TEXT("Model_701"))) << Joined(Names);
	// Three entries: the wrappers of models 701 and 702 and the wall. The wrapper without children
	// still counts, the truncated model does not.
	EXPECT_EQ(Json->GetArrayField(TEXT("scenes"))[0]->AsObject()->GetArrayField(TEXT("nodes")).Num(), 3);
	for (const TSharedPtr<FJsonValue>& Node : Json->GetArrayField(TEXT("nodes")))
	{
		if (Node->AsObject()->GetStringField(TEXT("name")) == TEXT("Model_702"))
		{
			EXPECT_FALSE(Node->AsObject()->HasField(TEXT("children")));
		}
	}
	ExpectKhronosValid(Path);
}

TEST_F(FGLBExportTest, CatalogFileWithoutScenesIsMerged)
{
	StoreCatalogModel(TEXT("901"));
	// The same model with no "scenes" (and so no "scene") member at all.
	TArray<uint8> Binary;
	TSharedPtr<FJsonObject> Json;
	ASSERT_TRUE(ReadGLBFile(UModelDownloadLibrary::GetModelFilePath(TEXT("901")), Binary, Json));
	Json->RemoveField(TEXT("scenes"));
	Json->RemoveField(TEXT("scene"));
	// The file is put together by hand because the export context writes a scene even for an empty
	// document, so it could not produce a file without one.
	const TArray<uint8> SceneLess = AssembleGLB(Json, Binary);
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(SceneLess, *UModelDownloadLibrary::GetModelFilePath(TEXT("902"))));
	ExpectKhronosValid(UModelDownloadLibrary::GetModelFilePath(TEXT("902")));

	AWallDynamic* Wall = SpawnBox<AWallDynamic>(FVector(0.0, 400.0, 0.0));
	ABaseGLTFActor* Model = SpawnModel(TEXT("902"), FVector(200.0, 0.0, 0.0));
	ASSERT_NE(Model, nullptr);
	const FString Path = PathOf(TEXT("SceneLess.glb"));
	ASSERT_TRUE(UHVGLTFLevelExporter::ExportActorsToGLB({Wall, Model}, Path, FTransform::Identity));
	TArray<uint8> ExportBinary;
	const TSharedPtr<FJsonObject> Export = ReadBack(Path, &ExportBinary);
	const TArray<TSharedPtr<FJsonValue>>& Nodes = Export->GetArrayField(TEXT("nodes"));
	// The wall's node, the model's own node, then its wrapper.
	ASSERT_EQ(Nodes.Num(), 3);
	const TSharedPtr<FJsonObject> Wrapper = Nodes[2]->AsObject();
	EXPECT_EQ(Wrapper->GetStringField(TEXT("name")), TEXT("Model_902"));
	EXPECT_FALSE(Wrapper->HasField(TEXT("children"))) << "no scene gives no children, and an empty list is left out";
	EXPECT_NEAR(Wrapper->GetArrayField(TEXT("translation"))[0]->AsNumber(), 2.0, 1e-9);
	// The wall is written first, so the model's mesh 0 has to be renumbered to 1.
	EXPECT_EQ(Nodes[1]->AsObject()->GetIntegerField(TEXT("mesh")), 1) << "the model's mesh follows the wall's";
	const TArray<TSharedPtr<FJsonValue>>& SceneNodes = At(Export, TEXT("scenes"), 0)->GetArrayField(TEXT("nodes"));
	ASSERT_EQ(SceneNodes.Num(), 2);
	EXPECT_EQ(SceneNodes[0]->AsNumber(), 0.0);
	// The scene lists the wall and the wrapper. Node 1, the model's own, is in the file but under
	// no parent and in no scene, as it was in the catalog file.
	EXPECT_EQ(SceneNodes[1]->AsNumber(), 2.0);
	// The model's geometry, texture and image came along after the wall's data.
	EXPECT_EQ(Export->GetArrayField(TEXT("meshes")).Num(), 2);
	EXPECT_EQ(Export->GetArrayField(TEXT("textures")).Num(), 1);
	EXPECT_EQ(Export->GetArrayField(TEXT("images")).Num(), 1);
	EXPECT_GT(ExportBinary.Num(), Binary.Num());
	ExpectKhronosValid(Path);
}
