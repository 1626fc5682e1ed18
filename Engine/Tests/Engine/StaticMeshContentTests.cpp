/*
 * Loads static meshes from .mesh.json files by content path and checks both what a good file
 * yields and how a bad one is refused. The first test reads a mesh from the fixture project and
 * traces against it in a world. The other two write their files into a scratch project, start a
 * harness on that folder and then load them by name. The scratch project is declared before the
 * harness, so the harness is destroyed first and the folder is removed only after it.
 */
#include "../Core/LogCaptureTestHelpers.h"
#include "../Core/TextMutationTestHelpers.h"
#include "EngineTestHarness.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Materials/MaterialInterface.h"
#include "Misc/FileHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

FEngineTestOptions ContentProject()
{
	FEngineTestOptions Options;
	Options.ProjectDir = FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/Project");
	Options.Map = TEXT("/Game/Maps/TestMap");
	return Options;
}

/** A project folder of its own for files the test writes, removed afterwards. */
struct FScratchProject
{
	// The process id keeps test processes that run at the same time out of each other's folder.
	// Tests within one process share the path, which works because they run one after another and
	// each removes the folder when it ends.
	fs::path Path = fs::temp_directory_path() / ("halvorin-mesh-content-" + std::to_string(getpid()));
	FScratchProject() { fs::create_directories(Path / "Content" / "Meshes"); }
	~FScratchProject()
	{
		// With an error code, a file system failure is reported instead of thrown, and an
		// exception leaving a destructor would end the program.
		std::error_code Ignored;
		fs::remove_all(Path, Ignored);
	}
	// Saves Text as Content/Meshes/Name.mesh.json, the place where LoadMesh finds it as
	// /Game/Meshes/Name.Name. Returns false when the file cannot be saved.
	bool Write(const FString& Name, const FString& Text) const
	{
		return FFileHelper::SaveStringToFile(Text, *UTF8ToFString((Path / "Content" / "Meshes" / FStringToUTF8(Name + TEXT(".mesh.json"))).string()));
	}
	FEngineTestOptions Options() const
	{
		// Map keeps its default here, since the scratch folder holds only mesh files.
		FEngineTestOptions Result;
		Result.ProjectDir = UTF8ToFString(Path.string());
		return Result;
	}
};

UStaticMesh* LoadMesh(const FString& Name)
{
	// The name appears twice because an object path is the package path, a dot and the object's
	// name inside the package.
	return LoadObject<UStaticMesh>(nullptr, *FString::Printf(TEXT("/Game/Meshes/%s.%s"), *Name, *Name));
}

const TCHAR* const Triangle = TEXT("{\"Positions\": [0, 0, 0, 10, 0, 0, 0, 10, 0], \"Indices\": [0, 1, 2]}");
} // namespace

TEST(StaticMeshContent, MeshFilesLoadWithTheirSlotsSectionsAndCollision)
{
	FEngineTestHarness Harness(ContentProject());
	ASSERT_TRUE(Harness.IsReady());
	UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, TEXT("/Game/Meshes/SM_TwoQuads.SM_TwoQuads"));
	ASSERT_NE(Mesh, nullptr);
	// A path without the object name must resolve to the same object as the full path, not to a
	// second copy.
	EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, TEXT("/Game/Meshes/SM_TwoQuads")), Mesh) << "one object per path";
	EXPECT_EQ(LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Meshes/SM_TwoQuads.SM_TwoQuads")), nullptr) << "the class asked for is checked";

	EXPECT_EQ(Mesh->GetNumVertices(0), 8);
	EXPECT_EQ(Mesh->GetNumTriangles(0), 4);
	ASSERT_EQ(Mesh->GetNumSections(0), 2);
	EXPECT_EQ(Mesh->GetMaterial(0), LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Materials/M_Plain.M_Plain")));
	// A slot may have no material: slot 1 exists under the name Back but yields null.
	EXPECT_EQ(Mesh->GetMaterial(1), nullptr);
	EXPECT_EQ(Mesh->GetMaterialIndex(FName(TEXT("Back"))), 1);
	EXPECT_TRUE(Mesh->GetBoundingBox().Equals(FBox(FVector(0.0, 0.0, 0.0), FVector(10.0, 100.0, 50.0))));
	EXPECT_EQ(Mesh->CollisionComplexity, CTF_UseComplexAsSimple);
	const FStaticMeshLODResources& Lod = Mesh->GetRenderData()->LODResources[0];
	EXPECT_TRUE(Lod.VertexBuffers.StaticMeshVertexBuffer.VertexTangentZ(4).Equals(FVector3f(1.0f, 0.0f, 0.0f))) << "normals are made unit length";
	EXPECT_TRUE(Lod.VertexBuffers.StaticMeshVertexBuffer.GetVertexUV(2, 0).Equals(FVector2f(1.0f, 1.0f)));
	// The first quad's two triangles use indices 0 to 5, so the second section starts at 6.
	EXPECT_EQ(Lod.Sections[1].FirstIndex, 6u);

	// Only the first quad collides: a trace through both meets the one at X = 0 from either side.
	UWorld* World = Harness.GetWorld();
	AActor* Actor = World->SpawnActor<AActor>();
	UStaticMeshComponent* Component = NewObject<UStaticMeshComponent>(Actor, TEXT("Mesh"));
	Actor->SetRootComponent(Component);
	Component->SetStaticMesh(Mesh);
	Component->RegisterComponent();
	FHitResult Hit;
	// Coming from X 50, the segment crosses the second quad at X 10 before it reaches X 0, so a
	// hit at 0 shows that the second quad was passed through.
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(50.0, 50.0, 25.0), FVector(-50.0, 50.0, 25.0), ECC_Visibility));
	EXPECT_NEAR(Hit.ImpactPoint.X, 0.0, 1e-3);
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(-50.0, 50.0, 25.0), FVector(50.0, 50.0, 25.0), ECC_Visibility));
	EXPECT_NEAR(Hit.ImpactPoint.X, 0.0, 1e-3);
}

TEST(StaticMeshContent, BrokenMeshFilesGiveNullAndSayWhy)
{
	FScratchProject Project;
	struct FCase
	{
		const TCHAR* Name;
		const TCHAR* Text;
		// The part of the message expected after the file name. It is matched as a substring, so
		// the loader may add more text behind it.
		const TCHAR* Logged;
	};
	// Each text is aimed at one rule of the format. ShortPosition has 8 numbers, which is two
	// positions and two thirds of a third. SectionOutside asks for 2 triangles, or 6 indices,
	// where the list has 3. IndexOutside uses 3 where the last vertex is 2.
	const FCase Cases[] = {
		{TEXT("NotAnObject"), TEXT("[1, 2, 3]"), TEXT("not a JSON object")},
		{TEXT("Truncated"), TEXT("{\"Positions\": [0, 0, 0, 10"), TEXT("not a JSON object")},
		{TEXT("UnknownField"), TEXT("{\"Positions\": [0, 0, 0, 10, 0, 0, 0, 10, 0], \"Indices\": [0, 1, 2], \"Colour\": 1}"), TEXT("unknown field Colour")},
		{TEXT("NoTriangles"), TEXT("{\"Positions\": [0, 0, 0]}"), TEXT("the mesh has no triangles")},
		{TEXT("ShortPosition"), TEXT("{\"Positions\": [0, 0, 0, 10, 0, 0, 0, 10], \"Indices\": [0, 1, 2]}"), TEXT("Positions does not hold whole entries")},
		{TEXT("TextNumber"), TEXT("{\"Positions\": [0, 0, \"0\", 10, 0, 0, 0, 10, 0], \"Indices\": [0, 1, 2]}"), TEXT("Positions holds something that is not a finite number")},
		{TEXT("IndexOutside"), TEXT("{\"Positions\": [0, 0, 0, 10, 0, 0, 0, 10, 0], \"Indices\": [0, 1, 3]}"), TEXT("an index is not a vertex")},
		{TEXT("NegativeIndex"), TEXT("{\"Positions\": [0, 0, 0, 10, 0, 0, 0, 10, 0], \"Indices\": [0, -1, 2]}"), TEXT("an index is not a vertex")},
		{TEXT("FractionIndex"), TEXT("{\"Positions\": [0, 0, 0, 10, 0, 0, 0, 10, 0], \"Indices\": [0, 1.5, 2]}"), TEXT("an index is not a vertex")},
		{TEXT("ShortNormals"), TEXT("{\"Positions\": [0, 0, 0, 10, 0, 0, 0, 10, 0], \"Normals\": [0, 0, 1], \"Indices\": [0, 1, 2]}"), TEXT("normal count differs")},
		{TEXT("SectionOutside"), TEXT("{\"Positions\": [0, 0, 0, 10, 0, 0, 0, 10, 0], \"Indices\": [0, 1, 2], \"Sections\": [{\"FirstIndex\": 0, \"NumTriangles\": 2}]}"), TEXT("a section lies outside")},
		{TEXT("SectionSlot"), TEXT("{\"Positions\": [0, 0, 0, 10, 0, 0, 0, 10, 0], \"Indices\": [0, 1, 2], \"Sections\": [{\"Material\": 1, \"NumTriangles\": 1}]}"), TEXT("a section's field Material is unknown or out of range")},
		{TEXT("MissingMaterial"), TEXT("{\"Positions\": [0, 0, 0, 10, 0, 0, 0, 10, 0], \"Indices\": [0, 1, 2], \"Materials\": [{\"Material\": \"/Game/Materials/Nowhere.Nowhere\"}]}"), TEXT("the material /Game/Materials/Nowhere.Nowhere was not found")},
		{TEXT("MaterialOutside"), TEXT("{\"Positions\": [0, 0, 0, 10, 0, 0, 0, 10, 0], \"Indices\": [0, 1, 2], \"Materials\": [{\"Material\": \"../../etc/passwd\"}]}"), TEXT("../../etc/passwd is not a content path")},
		{TEXT("BadComplexity"), TEXT("{\"Positions\": [0, 0, 0, 10, 0, 0, 0, 10, 0], \"Indices\": [0, 1, 2], \"CollisionComplexity\": \"Sometimes\"}"), TEXT("CollisionComplexity is not a collision trace flag")},
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_TRUE(Project.Write(Case.Name, Case.Text));
	}
	ASSERT_TRUE(Project.Write(TEXT("SM_Triangle"), Triangle));
	FEngineTestHarness Harness(Project.Options());
	ASSERT_TRUE(Harness.IsReady());
	FTestLogCapture Log;
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(LoadMesh(Case.Name), nullptr) << FStringToUTF8(Case.Name);
		const FString Logged = Log.AllText();
		// The expected text begins with the case's own file name, so a message logged for an
		// earlier case cannot satisfy this check.
		EXPECT_TRUE(Logged.Contains(FString(Case.Name) + TEXT(".mesh.json: ") + Case.Logged)) << FStringToUTF8(Case.Name) << "\n"
																							  << FStringToUTF8(Logged);
		// A half-built object left at the path could be found by a later lookup and taken for a
		// loaded mesh.
		EXPECT_EQ(StaticFindObject(nullptr, nullptr, *FString::Printf(TEXT("/Game/Meshes/%s.%s"), Case.Name, Case.Name)), nullptr) << FStringToUTF8(Case.Name) << ": nothing is left under the path";
	}
	// This load runs in the same harness after the refusals, so it would also show damage they did
	// to shared loader state.
	UStaticMesh* Good = LoadMesh(TEXT("SM_Triangle"));
	ASSERT_NE(Good, nullptr) << "refused files leave nothing that blocks others";
	EXPECT_EQ(Good->GetNumTriangles(0), 1);
	EXPECT_EQ(Good->GetNumSections(0), 1) << "one section over every triangle by default";
}

TEST(StaticMeshContent, MutatedMeshFilesNeverBreakTheLoader)
{
	FScratchProject Project;
	// A valid quad of 4 vertices and 2 triangles, with normals, UVs and one section, so that edits
	// can land in several different fields.
	const FString Seed = TEXT("{\"Positions\": [0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 10, 0], \"Normals\": [0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1], \"UVs\": [0, 0, 1, 0, 0, 1, 1, 1], ")
		TEXT("\"Indices\": [0, 1, 2, 1, 3, 2], \"Sections\": [{\"Material\": 0, \"FirstIndex\": 0, \"NumTriangles\": 2}]}");
	// Mostly JSON punctuation and number characters, which can alter the structure and the values
	// instead of only producing stray letters.
	const TCHAR Alphabet[] = TEXT("{}[]\":,.-+eE0139 aZ");
	// The fixed seed gives the same sequence on each run, so a failing name such as Fuzz17 can be
	// reproduced.
	FRandomStream Random(20261227);
	TArray<FString> Names;
	for (int32 Round = 0; Round < 200; ++Round)
	{
		FString Text = Seed;
		MutateText(Text, Random, 1 + Round % 4, Alphabet);
		Names.Add(FString::Printf(TEXT("Fuzz%d"), Round));
		ASSERT_TRUE(Project.Write(Names.Last(), Text));
	}
	FEngineTestHarness Harness(Project.Options());
	ASSERT_TRUE(Harness.IsReady());
	FTestLogCapture Log;
	int32 Loaded = 0;
	for (const FString& Name : Names)
	{
		UStaticMesh* Mesh = LoadMesh(Name);
		if (!Mesh)
		{
			// Being refused is a valid outcome for a mutated file; only meshes that did load are
			// checked further.
			continue;
		}
		++Loaded;
		// Whatever loaded is a whole mesh: every index names a vertex and the sections lie in the index list.
		ASSERT_TRUE(Mesh->HasValidRenderData()) << FStringToUTF8(Name);
		const FStaticMeshLODResources& Lod = Mesh->GetRenderData()->LODResources[0];
		for (uint32 Index : Lod.IndexBuffer.GetArrayView())
		{
			ASSERT_LT(Index, (uint32)Lod.GetNumVertices()) << FStringToUTF8(Name);
		}
		for (const FStaticMeshSection& Section : Lod.Sections)
		{
			// The unedited seed sits exactly on this limit: 0 + 3 * 2 = 6 with 6 indices.
			ASSERT_LE(Section.FirstIndex + 3 * Section.NumTriangles, (uint32)Lod.IndexBuffer.GetNumIndices()) << FStringToUTF8(Name);
		}
	}
	// Without this, a loader that refused everything would pass, because the checks in the loop
	// would never run.
	EXPECT_GT(Loaded, 0) << "some mutations keep the file valid";
}
