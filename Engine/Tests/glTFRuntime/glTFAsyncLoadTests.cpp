// Loading off the game thread: the model appears when its meshes, collision and textures are ready, and the frames
// go on meanwhile.

#include "CoreMinimal.h"
#include "Async/GameThreadQueue.h"
#include "Collision/CollisionTriangleMesh.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Materials/MaterialInterface.h"
#include "EngineTestHarness.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "TestGlbCorpus.h"
#include "glTFRuntimeAsset.h"
#include "glTFRuntimeFunctionLibrary.h"
#include "glTFTestTypes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <time.h>

void AglTFTestAsyncActor::ReceiveOnScenesLoaded_Implementation()
{
	// Counting instead of setting a flag lets a test tell one event from a repeated one, and from
	// none at all.
	++ScenesLoaded;
}

namespace
{
FEngineTestOptions EmptyWorld()
{
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(ENGINE_EMPTY_PROJECT_DIR);
	Options.Map = TEXT("Empty");
	return Options;
}

FglTFRuntimeConfig CatalogConfig()
{
	// Y and Z change places between the file and the engine, and metres become centimetres, so
	// expected boxes can be worked out from the model by hand.
	FglTFRuntimeConfig Config;
	Config.TransformBaseType = EglTFRuntimeTransformBaseType::YForward;
	return Config;
}

/** CPU time the calling thread itself has spent: what a frame costs the game thread, whatever else the machine runs. */
double ThreadSeconds()
{
	// This clock advances only while the calling thread runs. Work on other threads and time spent
	// descheduled are left out, so just the difference between two readings on the same thread
	// means anything.
	timespec Now{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
	return double(Now.tv_sec) + double(Now.tv_nsec) * 1e-9;
}

/**
 * Drives the engine's frames until Done holds, about one frame per 16 ms of real time while workers run (the wait
 * ends early when they hand work back), and records the game thread's own time for each frame.
 */
bool TickUntil(FEngineTestHarness& Harness, const TFunction<bool()>& Done, TArray<double>& OutFrameSeconds, double LimitSeconds = 120.0)
{
	// The limit is in real time, because the thread's own CPU time would hardly move if it were
	// kept off the processor. It is looked at between frames and cannot cut short a tick that
	// blocks.
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(LimitSeconds);
	while (std::chrono::steady_clock::now() < Deadline)
	{
		// The two readings enclose the tick alone. Done and the wait below spin on this same
		// thread and would otherwise be charged to the frame.
		const double Start = ThreadSeconds();
		Harness.Tick(1.0f / 60.0f);
		OutFrameSeconds.Add(ThreadSeconds() - Start);
		// Asked after the tick, so at least one frame runs and the frame that finished the work is
		// in the list. Times are appended and the list is not cleared, which lets a caller gather
		// several waits into one array.
		if (Done())
		{
			return true;
		}
		const auto NextFrame = std::chrono::steady_clock::now() + std::chrono::milliseconds(16);
		// Waits for the rest of the 16 ms, but goes on as soon as a worker has queued something
		// for the game thread. Without the wait the loop would run through frames far faster than
		// a real game and spread the work over more of them.
		while (FGameThreadQueue::Get().Num() == 0 && std::chrono::steady_clock::now() < NextFrame)
		{
			std::this_thread::yield();
		}
	}
	return false;
}

AglTFTestAsyncActor* SpawnAsync(FEngineTestHarness& Harness, UglTFRuntimeAsset* Asset)
{
	FActorSpawnParameters Parameters;
	// Construction is held back until FinishSpawning, so the asset, the async flag and the
	// collision settings below are in place before the actor starts on its model. Set after that
	// call, they would come too late.
	Parameters.bDeferConstruction = true;
	AglTFTestAsyncActor* Actor = Harness.GetWorld()->SpawnActor<AglTFTestAsyncActor>(FVector::ZeroVector, FRotator::ZeroRotator, Parameters);
	Actor->Asset = Asset;
	Actor->bLoadAsync = true;
	// The tests count the triangles of the complex collision mesh, so it has to be asked for here;
	// building it is also part of the load being timed.
	Actor->StaticMeshConfig.bBuildComplexCollision = true;
	Actor->StaticMeshConfig.bBuildSimpleCollision = true;
	Actor->StaticMeshConfig.CollisionComplexity = CTF_UseSimpleAndComplex;
	Actor->FinishSpawning(FTransform::Identity);
	return Actor;
}

TArray<UStaticMeshComponent*> MeshComponents(AActor* Actor)
{
	TArray<UStaticMeshComponent*> Found;
	Actor->GetComponents(Found);
	return Found;
}

/**
 * A catalog model as large as the big ones in the wild: a GridSide x GridSide vertex sheet (two triangles per cell)
 * with normals and UVs, 32-bit indices, and a base colour texture of ImageSide squared.
 */
FTestGlb MakeLargeGlb(int GridSide, int ImageSide)
{
	FTestGlb Glb = TestEmptyGlb();
	std::vector<float> Positions;
	std::vector<float> Normals;
	std::vector<float> Uvs;
	std::vector<uint32_t> Indices;
	// The sheet spans 2 m whatever the grid: with 431 vertices a side the step is 2 / 430, about
	// 4.7 mm. GridSide must be at least 2, or this divides by zero.
	const float Step = 2.0f / float(GridSide - 1);
	for (int Row = 0; Row < GridSide; ++Row)
	{
		for (int Column = 0; Column < GridSide; ++Column)
		{
			// The height runs through 0 to 0.06 m in steps of 0.01, which keeps the sheet from
			// being flat. The normals stay straight up all the same; nothing here depends on them
			// matching the ripple.
			Positions.insert(Positions.end(), {Column * Step, 0.01f * float((Row + Column) % 7), Row * Step});
			Normals.insert(Normals.end(), {0.0f, 1.0f, 0.0f});
			Uvs.insert(Uvs.end(), {float(Column) / float(GridSide - 1), float(Row) / float(GridSide - 1)});
		}
	}
	for (int Row = 0; Row + 1 < GridSide; ++Row)
	{
		for (int Column = 0; Column + 1 < GridSide; ++Column)
		{
			// A and B are neighbours in one row, C and D lie below them in the next. With GridSide
			// 3 the first cell has A 0, B 1, C 3, D 4 and gives triangles 0 3 1 and 1 3 4, both
			// wound to face +Y like the normals. The loops stop one short of the edge because each
			// cell reaches one row and one column further.
			const uint32_t A = uint32_t(Row * GridSide + Column);
			const uint32_t B = A + 1;
			const uint32_t C = A + uint32_t(GridSide);
			const uint32_t D = C + 1;
			Indices.insert(Indices.end(), {A, C, B, B, C, D});
		}
	}
	const size_t Vertices = Positions.size() / 3;
	// Component type 5126 is a 32-bit float in glTF and 5125, used for the indices, an unsigned
	// 32-bit integer. A 431 grid has 185 761 vertices, more than 16-bit indices can address.
	const int Position = TestAccessor(Glb, Glb.AddView(Positions.data(), Positions.size() * 4), 5126, Vertices, "VEC3");
	// glTF requires min and max on the position accessor, so they are taken from the data itself.
	Glb.Json["accessors"][Position]["min"] = TestBounds(Positions, false);
	Glb.Json["accessors"][Position]["max"] = TestBounds(Positions, true);
	const int Normal = TestAccessor(Glb, Glb.AddView(Normals.data(), Normals.size() * 4), 5126, Vertices, "VEC3");
	const int Uv = TestAccessor(Glb, Glb.AddView(Uvs.data(), Uvs.size() * 4), 5126, Vertices, "VEC2");
	const int Index = TestAccessor(Glb, Glb.AddView(Indices.data(), Indices.size() * 4), 5125, Indices.size(), "SCALAR");
	const std::vector<uint8_t> Image = TestWebP(ImageSide, ImageSide);
	Glb.Json["images"] = nlohmann::json::array({{{"bufferView", Glb.AddView(Image.data(), Image.size())}, {"mimeType", "image/webp"}}});
	// The texture names its image only inside the extension, with no plain source to fall back on.
	// That is why the extension is also listed as required below.
	Glb.Json["textures"] = nlohmann::json::array({{{"extensions", {{"EXT_texture_webp", {{"source", 0}}}}}}});
	Glb.Json["materials"] = nlohmann::json::array({{{"name", "Rug"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}});
	Glb.Json["extensionsUsed"] = {"EXT_texture_webp"};
	Glb.Json["extensionsRequired"] = {"EXT_texture_webp"};
	Glb.Json["meshes"].push_back(
		{{"primitives", nlohmann::json::array({{{"attributes", {{"POSITION", Position}, {"NORMAL", Normal}, {"TEXCOORD_0", Uv}}}, {"indices", Index}, {"material", 0}}})}});
	TestSingleNodeScene(Glb);
	return Glb;
}

TArray<uint8> ToArray(const std::vector<uint8_t>& Bytes)
{
	TArray<uint8> Result;
	// TArray counts in int32, so the input has to stay below 2 GB.
	Result.Append(Bytes.data(), int32(Bytes.size()));
	return Result;
}
} // namespace

TEST(glTFAsyncLoad, TheModelAppearsWhenReadyAndMatchesTheOneBuiltAtOnce)
{
	FEngineTestHarness Harness(EmptyWorld());
	ASSERT_TRUE(Harness.IsReady());
	UglTFRuntimeAsset* Asset = UglTFRuntimeFunctionLibrary::glTFLoadAssetFromData(ToArray(MakeWebPGlb(false).Build()), CatalogConfig());
	ASSERT_NE(Asset, nullptr);
	AglTFTestAsyncActor* Actor = SpawnAsync(Harness, Asset);
	// Both checks run before the first tick, so they see the actor as FinishSpawning left it.
	EXPECT_FALSE(Actor->IsModelReady());
	EXPECT_EQ(MeshComponents(Actor).Num(), 0) << "nothing is built in BeginPlay";
	TArray<double> Frames;
	ASSERT_TRUE(TickUntil(
		Harness, [Actor]()
		{ return Actor->IsModelReady(); },
		Frames));
	EXPECT_EQ(Actor->ScenesLoaded, 1);
	const TArray<UStaticMeshComponent*> Meshes = MeshComponents(Actor);
	ASSERT_EQ(Meshes.Num(), 1);
	UStaticMesh* Mesh = Meshes[0]->GetStaticMesh();
	ASSERT_NE(Mesh, nullptr);
	// Six faces of two triangles each. The collision mesh below must hold the same twelve.
	EXPECT_EQ(Mesh->GetNumTriangles(0), 12);
	// The box is 1 m a side in the file and therefore 100 units here.
	EXPECT_TRUE(Mesh->GetBoundingBox().Equals(FBox(FVector(0, 0, 0), FVector(100, 100, 100)), 0.01));
	EXPECT_NE(Mesh->GetCollisionTriangleMesh(), nullptr);
	EXPECT_EQ(Mesh->GetCollisionTriangleMesh()->NumTriangles(), 12);
	UTexture* Texture = nullptr;
	ASSERT_TRUE(Mesh->GetMaterial(0)->GetTextureParameterValue(FHashedMaterialParameterInfo(FName(TEXT("baseColorTexture"))), Texture));
	ASSERT_NE(Cast<UTexture2D>(Texture), nullptr);
	EXPECT_EQ(Cast<UTexture2D>(Texture)->GetSizeX(), 4);
	EXPECT_TRUE(Meshes[0]->ComponentHasTag(TEXT("glTFRuntime:NodeIndex:0")));
}

TEST(glTFAsyncLoad, AnActorGoneBeforeItsModelIsReadyGetsNothing)
{
	FEngineTestHarness Harness(EmptyWorld());
	ASSERT_TRUE(Harness.IsReady());
	UglTFRuntimeAsset* Asset = UglTFRuntimeFunctionLibrary::glTFLoadAssetFromData(ToArray(MakeDracoGlb().Build()), CatalogConfig());
	ASSERT_NE(Asset, nullptr);
	AglTFTestAsyncActor* Kept = SpawnAsync(Harness, Asset);
	AglTFTestAsyncActor* Gone = SpawnAsync(Harness, Asset);
	// Destroyed before any tick, while its load is under way. Both actors use the same asset, so
	// this also shows that dropping one leaves the other's load alone.
	Gone->Destroy();
	TArray<double> Frames;
	// Kept is the yardstick for time: once its model is there, the load started beside it has had
	// a comparable number of frames to deliver wrongly.
	ASSERT_TRUE(TickUntil(
		Harness, [Kept]()
		{ return Kept->IsModelReady(); },
		Frames));
	EXPECT_EQ(MeshComponents(Kept).Num(), 1);
	EXPECT_FALSE(Gone->IsModelReady());
	EXPECT_EQ(Gone->ScenesLoaded, 0);
}

TEST(glTFAsyncLoad, FilesAreReadAndCheckedOnTheWorkerPool)
{
	FEngineTestHarness Harness(EmptyWorld());
	ASSERT_TRUE(Harness.IsReady());
	const FString Folder = FPaths::Combine(Harness.GetSavedDir(), TEXT("Models"));
	const FString Good = FPaths::Combine(Folder, TEXT("chair.glb"));
	const FString Bad = FPaths::Combine(Folder, TEXT("notes.glb"));
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(ToArray(MakeMeshoptGlb(true).Build()), *Good));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("just some text"), *Bad));
	struct FCase
	{
		FString Path;
		bool bLoads;
	};
	// The second file exists but is no model, and the third is never written. The callback has to
	// come for these as well, with null, or the wait below would run into its limit.
	const FCase Cases[] = {{Good, true}, {Bad, false}, {FPaths::Combine(Folder, TEXT("missing.glb")), false}};
	for (const FCase& Case : Cases)
	{
		// The callback writes to these two through references, so each case waits for its answer
		// before the next one starts.
		bool bCalled = false;
		UglTFRuntimeAsset* Loaded = nullptr;
		UglTFRuntimeFunctionLibrary::glTFLoadAssetFromFilenameAsync(Case.Path, false, CatalogConfig(), [&bCalled, &Loaded](UglTFRuntimeAsset* Asset)
																	{
				bCalled = true;
				Loaded = Asset; });
		EXPECT_FALSE(bCalled) << "the answer comes on a later frame";
		TArray<double> Frames;
		ASSERT_TRUE(TickUntil(
			Harness, [&bCalled]()
			{ return bCalled; },
			Frames))
			<< TCHAR_TO_UTF8(*Case.Path);
		EXPECT_EQ(Loaded != nullptr, Case.bLoads) << TCHAR_TO_UTF8(*Case.Path);
		if (Loaded)
		{
			EXPECT_EQ(Loaded->GetNumMeshes(), 1);
		}
	}
}

TEST(glTFAsyncLoad, FramesStayShortWhileALargeModelLoads)
{
	FEngineTestHarness Harness(EmptyWorld());
	ASSERT_TRUE(Harness.IsReady());
	// About 370 000 triangles and 10 MB, with a 2048 x 2048 texture: the size that stalled the frames for half a second.
	const FTestGlb Large = MakeLargeGlb(431, 2048);
	const std::vector<uint8_t> Bytes = Large.Build();
	// Guards the test's premise. Each of the 185 761 vertices takes 32 bytes and the 1 109 400
	// indices 4 each, about 10.4 MB before the image; a smaller model could pass without proving
	// anything.
	EXPECT_GT(Bytes.size(), size_t(10000000));
	const FString Path = FPaths::Combine(Harness.GetSavedDir(), TEXT("Models"), TEXT("rug.glb"));
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(ToArray(Bytes), *Path));

	// One list for both halves of the load: the two starting calls and the ticks of both waits, so
	// a stall in either half shows up in the maximum.
	TArray<double> Frames;
	UglTFRuntimeAsset* Loaded = nullptr;
	bool bLoaded = false;
	// The starting call is timed like a frame of its own, since file work done inside it would
	// hold up the game thread just as much.
	double Start = ThreadSeconds();
	UglTFRuntimeFunctionLibrary::glTFLoadAssetFromFilenameAsync(Path, false, CatalogConfig(), [&Loaded, &bLoaded](UglTFRuntimeAsset* Asset)
																{
			Loaded = Asset;
			bLoaded = true; });
	Frames.Add(ThreadSeconds() - Start);
	ASSERT_TRUE(TickUntil(
		Harness, [&bLoaded]()
		{ return bLoaded; },
		Frames));
	ASSERT_NE(Loaded, nullptr);

	// Spawning is timed for the same reason: a mesh built inside FinishSpawning would show here
	// and in no tick.
	Start = ThreadSeconds();
	AglTFTestAsyncActor* Actor = SpawnAsync(Harness, Loaded);
	Frames.Add(ThreadSeconds() - Start);
	ASSERT_TRUE(TickUntil(
		Harness, [Actor]()
		{ return Actor->IsModelReady(); },
		Frames));

	const TArray<UStaticMeshComponent*> Meshes = MeshComponents(Actor);
	ASSERT_EQ(Meshes.Num(), 1);
	// 431 vertices a side make 430 cells a side, with two triangles each: 369 800. The full count
	// shows that speed was not bought by dropping geometry.
	EXPECT_EQ(Meshes[0]->GetStaticMesh()->GetNumTriangles(0), 430 * 430 * 2);
	EXPECT_EQ(Meshes[0]->GetStaticMesh()->GetCollisionTriangleMesh()->NumTriangles(), 430 * 430 * 2);
	// The maximum and not the average, because a single long frame is what a player notices and
	// many short ones would hide it.
	double Longest = 0.0;
	for (double Frame : Frames)
	{
		Longest = FMath::Max(Longest, Frame);
	}
	EXPECT_GT(Frames.Num(), 2);
	// 50 ms is three frames at 60 Hz. It is measured in CPU time, so a busy machine does not by
	// itself fail the test.
	EXPECT_LT(Longest, 0.050) << "the longest of " << Frames.Num() << " frames took " << Longest * 1000.0 << " ms of the game thread";
}
