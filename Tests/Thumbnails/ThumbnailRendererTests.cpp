// The off-screen thumbnail renderer: its frame-by-frame work on stored GLB items (waiting for geometry, aiming,
// warm-up, the final capture), the file and record it leaves, the picture's mask, and the live material preview.

#include "CoreMinimal.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "EngineTestHarness.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Materials/Material.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "ModelsTestGlb.h"
#include "ProceduralMeshComponent.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/ThumbnailRenderSubsystem.h"
#include "TextureResource.h"
#include "ThumbnailTestTypes.h"
#include "UObject/StrongObjectPtr.h"
#include "Utils/ProceduralShapeGenerator.h"
#include "ViewportFrameRenderer.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Converts to std::string so that gtest prints readable text when a comparison or a streamed
// message fails.
std::string Utf8(const FString& Text)
{
	return FStringToUTF8(Text);
}

// Builds an id such as LOCAL_ followed by 32 times 'A'. The tests that store a model pass
// different digits, so a failure names its item by a distinctive id.
FString LocalModelId(TCHAR Digit)
{
	return FString(TEXT("LOCAL_")) + FString::ChrN(32, Digit);
}

// Same shape with the LOCALMAT_ prefix; the material test relies on such an id resolving to the
// Materials folder of the local store.
FString LocalMaterialId(TCHAR Digit)
{
	return FString(TEXT("LOCALMAT_")) + FString::ChrN(32, Digit);
}

/** The model 200 cm wide (X), 80 cm deep (Y) and 100 cm high (Z), standing on the floor at the origin. */
FTestModel WideBox()
{
	FTestModel Model;
	FTestModelPart Part;
	Part.Name = "Body";
	// These corners give half extents of 100, 40 and 50 around the centre (0, 0, 50). The camera
	// position expected in the framing test is worked out from them, so changing the box changes
	// that test.
	Part.Min[0] = -100;
	Part.Min[1] = -40;
	Part.Min[2] = 0;
	Part.Max[0] = 100;
	Part.Max[1] = 40;
	Part.Max[2] = 100;
	Model.Parts.push_back(Part);
	Model.Materials = {{0.8f, 0.6f, 0.2f, 1.0f}};
	return Model;
}

/** One wrapper node and no mesh: a file without visible geometry. */
FTestModel NoGeometry()
{
	FTestModel Model;
	FTestModelPart Part;
	Part.Name = "Empty";
	Part.bMesh = false;
	Model.Parts.push_back(Part);
	return Model;
}

// The placeholder thumbnail is a marker: a test that expects the record to stay untouched compares
// with it, and a successful render must replace it. The name ends in the id's last four
// characters, "Item AAAA" for the digit 'A'.
FModelItemData RecordOf(const FString& Id)
{
	FModelItemData Record;
	Record.Id = Id;
	Record.Name = TEXT("Item ") + Id.Right(4);
	Record.Thumbnail = TEXT("https://example.invalid/old.png");
	return Record;
}

/** Stores the model as the item's "model.glb" and, unless told otherwise, its record. */
void StoreItem(const FString& Id, const FTestModel& Model, bool bWithRecord = true)
{
	const std::vector<uint8_t> Bytes = BuildTestModelGlb(Model);
	TArray<uint8> Data(Bytes.data(), int32(Bytes.size()));
	// gtest's ASSERT macros need a function returning void and leave just this helper on failure,
	// so the calling test carries on without the stored item.
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Data, *UModelDownloadLibrary::GetModelFilePath(Id)));
	if (bWithRecord)
	{
		ASSERT_TRUE(UModelDownloadLibrary::SaveModelData(RecordOf(Id)));
	}
}

// The renderer is expected to put its picture beside the model, under the fixed name model.png in
// the item's folder.
FString ThumbnailPathOf(const FString& Id)
{
	return FPaths::Combine(UModelDownloadLibrary::GetItemFolder(Id), TEXT("model.png"));
}

/** The decoded BGRA pixels of a PNG file, with its size; empty when it does not decode. */
TArray<FColor> ReadPng(const FString& Path, int32& OutWidth, int32& OutHeight)
{
	TArray<uint8> Bytes;
	TArray<uint8> Raw;
	TArray<FColor> Pixels;
	OutWidth = OutHeight = 0;
	if (FFileHelper::LoadFileToArray(Bytes, *Path) &&
		IImageWrapperModule::Get().DecompressImage(Bytes.GetData(), Bytes.Num(), ERGBFormat::BGRA, 8, Raw, OutWidth, OutHeight))
	{
		// Four bytes make one pixel, and FColor lies in memory as B, G, R, A, the order asked of
		// the decoder, so the raw bytes can be copied over without swapping channels.
		Pixels.SetNumUninitialized(Raw.Num() / 4);
		FMemory::Memcpy(Pixels.GetData(), Raw.GetData(), Raw.Num());
	}
	return Pixels;
}

UMaterial* Colored(const FLinearColor& Color)
{
	UMaterial* Material = NewObject<UMaterial>();
	// The preview test tells materials apart by this base colour. Roughness 0.6 and metallic 0
	// keep the surface a plain, non-metallic one, so the colour is not dominated by reflections.
	Material->DeclareVectorParameter(TEXT("baseColorFactor"), Color);
	Material->DeclareScalarParameter(TEXT("roughnessFactor"), 0.6f);
	Material->DeclareScalarParameter(TEXT("metallicFactor"), 0.0f);
	return Material;
}

/** Temporary siblings below the saved folder, left behind by an interrupted write. */
TArray<FString> TemporaryFilesBelow(const FString& Root)
{
	TArray<FString> Found;
	// Looks for files and not folders, in the root and everything below it. An empty result after
	// a write, refused or successful, shows that nothing half-written was left.
	IFileManager::Get().FindFilesRecursive(Found, *Root, TEXT("*.tmp"), true, false);
	return Found;
}
} // namespace

// Shared fixture: it starts an engine harness, takes the thumbnail subsystem from it and listens
// for finished thumbnails. Tests then advance time by ticking the harness, so frame counts are
// exact and do not depend on real time.
class ThumbnailRenderer : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Drawing 2048 x 2048 captures is slow in a checked build: only the picture tests draw them; elsewhere a
		// capture clears its target, which is all the frame-by-frame rules need. They draw on the software renderer:
		// with Mesa's threads alive at exit the leak checker's tracer crashes now and then, and the renderer suite
		// already shows both renderers capturing colour and depth alike.
		if (DrawsCaptures())
		{
			// The choice of renderer is made before the harness is created, so the studio is set
			// up with it already in place. DrawsCaptures is virtual and may be called here because
			// SetUp runs after the derived fixture is fully constructed.
			FViewportFrameRenderer::SetForceSoftwareRenderer(true);
			FSceneCaptureRenderer::Set(&FViewportFrameRenderer::RenderSceneCapture);
		}
		else
		{
			FSceneCaptureRenderer::Reset();
		}
		Harness = MakeUnique<FEngineTestHarness>();
		// A fatal failure in SetUp makes gtest skip the test body, so the tests can use the
		// pointers below without checking them again.
		ASSERT_TRUE(Harness->IsReady());
		Thumbnails = Harness->GetGameInstanceSubsystem<UThumbnailRenderSubsystem>();
		ASSERT_NE(Thumbnails, nullptr);
		ASSERT_TRUE(Thumbnails->IsSceneReady());
		Listener.Reset(NewObject<UThumbnailTestListener>());
		// A dynamic delegate refers to its listener weakly; the strong pointer is what keeps the
		// listener alive while frames are ticked.
		Thumbnails->OnThumbnailGenerated.AddDynamic(Listener.Get(), &UThumbnailTestListener::HandleThumbnail);
	}

	void TearDown() override
	{
		// The listener is released while the engine is still up, then the harness goes. Forcing
		// the software renderer is undone last, so the setting does not leak into the next test.
		Listener.Reset();
		Harness.Reset();
		FViewportFrameRenderer::SetForceSoftwareRenderer(false);
	}

	// Fixtures that check rendered pixels override this; the default keeps the frame-counting
	// tests fast.
	virtual bool DrawsCaptures() const { return false; }

	/** Ticks until the renderer is idle again; the frames it took, or -1 after Limit frames. */
	int32 TicksUntilIdle(int32 Limit = 400)
	{
		// Ticks before it looks, so the result is at least 1 even when the renderer was idle at
		// the start. The limit of 400 lies above the 301 frames after which a subject without
		// geometry is dropped, and -1 can match none of the expected counts.
		for (int32 Frame = 1; Frame <= Limit; ++Frame)
		{
			Harness->Tick(1.0f / 60.0f);
			if (!Thumbnails->IsCapturing())
			{
				return Frame;
			}
		}
		return -1;
	}

	TUniquePtr<FEngineTestHarness> Harness;
	// Not owned here: the subsystem belongs to the harness's game instance and lives no longer
	// than it does.
	UThumbnailRenderSubsystem* Thumbnails = nullptr;
	TStrongObjectPtr<UThumbnailTestListener> Listener;
};

TEST_F(ThumbnailRenderer, ModelIsFramedFromTheFrontWarmedUpEightTimesAndRecorded)
{
	const FString Id = LocalModelId(TEXT('A'));
	StoreItem(Id, WideBox());
	Thumbnails->GenerateThumbnail(Id, false);
	ASSERT_TRUE(Thumbnails->IsCapturing());
	ASSERT_NE(Thumbnails->SpawnedActor, nullptr);
	EXPECT_EQ(Thumbnails->SpawnedActor->GetWorld(), Thumbnails->GetPreviewWorld()) << "photographed in the studio, not the level";

	// Eight warm-up frames, each one capture of the colour camera only; the ninth frame writes the file.
	for (int32 Frame = 1; Frame <= 8; ++Frame)
	{
		Harness->Tick(1.0f / 60.0f);
		EXPECT_EQ(Thumbnails->GetWarmupFrames(), Frame);
		EXPECT_EQ(Thumbnails->CaptureComponent->GetCaptureCount(), Frame);
		EXPECT_EQ(Thumbnails->DepthCaptureComponent->GetCaptureCount(), 0);
		EXPECT_FALSE(IFileManager::Get().FileExists(*ThumbnailPathOf(Id))) << "frame " << Frame;
	}
	Harness->Tick(1.0f / 60.0f);
	EXPECT_FALSE(Thumbnails->IsCapturing());
	// Eight warm-ups plus the final frame give nine colour captures. Depth is needed just for the
	// mask, so it is captured once, together with the final colour.
	EXPECT_EQ(Thumbnails->CaptureComponent->GetCaptureCount(), 9);
	EXPECT_EQ(Thumbnails->DepthCaptureComponent->GetCaptureCount(), 1);
	EXPECT_EQ(Thumbnails->SpawnedActor, nullptr) << "the subject is gone once photographed";

	// The larger of the X and Z half extents is m = max(100, 50) = 100. The camera stands 2.2 *
	// 100 + 40 = 260 in front of the centre along Y, where 40 is the Y half extent, and m / 2 = 50
	// above it: 50 + 50 = 100.
	const FVector Expected(0, 260, 100);
	const FVector LookAt(0, 0, 50);
	// Both cameras must share position, direction and field of view, because the depth picture
	// decides which colour pixels are kept; a shifted depth camera would cut the model along the
	// wrong outline.
	for (USceneCaptureComponent2D* Capture : {Thumbnails->CaptureComponent.Get(), Thumbnails->DepthCaptureComponent.Get()})
	{
		EXPECT_TRUE(Capture->GetComponentLocation().Equals(Expected, 0.01)) << Utf8(Capture->GetComponentLocation().ToString());
		EXPECT_TRUE(Capture->GetForwardVector().Equals((LookAt - Expected).GetSafeNormal(), 1e-4)) << Utf8(Capture->GetForwardVector().ToString());
		EXPECT_FLOAT_EQ(Capture->GetLastCaptureView().FOV, 60.0f);
	}

	const FString Png = ThumbnailPathOf(Id);
	int32 Width = 0, Height = 0;
	EXPECT_EQ(ReadPng(Png, Width, Height).Num(), 256 * 256);
	EXPECT_EQ(Width, 256);
	EXPECT_EQ(Height, 256);
	EXPECT_TRUE(TemporaryFilesBelow(Harness->GetSavedDir()).IsEmpty());

	ASSERT_EQ(Listener->Records.Num(), 1);
	EXPECT_EQ(Utf8(Listener->Records[0].Id), Utf8(Id));
	// The record holds the absolute path, so both sides are compared in that form; the event's
	// record and the stored one must agree.
	EXPECT_EQ(Utf8(Listener->Records[0].Thumbnail), Utf8(FPaths::ConvertRelativePathToFull(Png)));
	FModelItemData Stored;
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Id, Stored));
	EXPECT_EQ(Utf8(Stored.Thumbnail), Utf8(FPaths::ConvertRelativePathToFull(Png)));
	EXPECT_EQ(Utf8(Stored.Name), Utf8(RecordOf(Id).Name)) << "the rest of the record stays";

	// Twenty frames are more than twice what one thumbnail takes, so a request restarted by
	// mistake would show up as a second event or more captures.
	Harness->TickFrames(20);
	EXPECT_EQ(Listener->Records.Num(), 1) << "one event per thumbnail";
	EXPECT_EQ(Thumbnails->CaptureComponent->GetCaptureCount(), 9) << "idle, the studio captures nothing";
}

TEST_F(ThumbnailRenderer, GeometryThatAppearsLateIsPhotographedOnceItIsThere)
{
	const FString Id = LocalModelId(TEXT('B'));
	StoreItem(Id, NoGeometry());
	// The file loads and an actor is spawned, but its bounds are empty, so the renderer waits
	// instead of starting the warm-up.
	Thumbnails->GenerateThumbnail(Id, false);
	AActor* Subject = Thumbnails->SpawnedActor;
	ASSERT_NE(Subject, nullptr);
	Harness->TickFrames(5);
	EXPECT_TRUE(Thumbnails->IsCapturing());
	EXPECT_EQ(Thumbnails->GetWaitFrames(), 5);
	EXPECT_EQ(Thumbnails->CaptureComponent->GetCaptureCount(), 0) << "nothing is captured before there is something to see";

	// The asset's mesh arrives: a 100 x 100 square facing +X, 150 cm above the floor.
	UProceduralMeshComponent* Late = NewObject<UProceduralMeshComponent>(Subject);
	TArray<FVector> Vertices;
	TArray<int32> Triangles;
	TArray<FVector> Normals;
	TArray<FVector2D> UV0;
	TArray<FProcMeshTangent> Tangents;
	FProceduralShapeGenerator::GeneratePlane(100.0f, 100.0f, Vertices, Triangles, Normals, UV0, Tangents);
	// A flat square has no thickness along X, with half extents 0, 50 and 50. It shows that one
	// zero extent does not count as having no geometry.
	Late->CreateMeshSection(0, Vertices, Triangles, Normals, UV0, TArray<FColor>(), Tangents, false);
	// Attached to the subject's root and registered, the mesh becomes part of the actor's bounds,
	// which the renderer examines again on later ticks.
	Late->SetupAttachment(Subject->GetRootComponent());
	Late->RegisterComponent();
	Late->SetWorldLocation(FVector(0, 0, 150));

	EXPECT_EQ(TicksUntilIdle(), 9) << "eight warm-ups and the final frame once the bounds exceed 1 cm";
	// The wait counter stands still once geometry is found: the tick that finds it already counts
	// as the first warm-up, which is why nine ticks were enough.
	EXPECT_EQ(Thumbnails->GetWaitFrames(), 5);
	// m = max(0, 50) = 50: 2.2 * 50 + 50 behind the centre, 25 above it.
	EXPECT_TRUE(Thumbnails->CaptureComponent->GetComponentLocation().Equals(FVector(0, 160, 175), 0.01))
		<< Utf8(Thumbnails->CaptureComponent->GetComponentLocation().ToString());
	EXPECT_TRUE(IFileManager::Get().FileExists(*ThumbnailPathOf(Id)));
	EXPECT_EQ(Listener->Records.Num(), 1);
}

TEST_F(ThumbnailRenderer, SubjectWithoutGeometryIsDroppedAfterFrame301)
{
	const FString Id = LocalModelId(TEXT('C'));
	StoreItem(Id, NoGeometry());
	Thumbnails->GenerateThumbnail(Id, false);
	// Held weakly because the renderer destroys the actor during this test, and a raw pointer
	// could not tell whether it is still there.
	TWeakObjectPtr<AActor> Subject = Thumbnails->SpawnedActor.Get();
	Harness->TickFrames(300);
	EXPECT_TRUE(Thumbnails->IsCapturing()) << "300 frames of waiting are allowed";
	EXPECT_EQ(Thumbnails->GetWaitFrames(), 300);
	EXPECT_TRUE(Subject.IsValid() && !Subject->IsActorBeingDestroyed());

	Harness->Tick(1.0f / 60.0f);
	EXPECT_FALSE(Thumbnails->IsCapturing());
	EXPECT_EQ(Thumbnails->SpawnedActor, nullptr);
	// A destroyed actor may stay in memory until garbage collection, so either a dead pointer or
	// an actor marked for destruction counts as dropped.
	EXPECT_TRUE(!Subject.IsValid() || Subject->IsActorBeingDestroyed());
	Harness->TickFrames(10);
	EXPECT_EQ(Thumbnails->CaptureComponent->GetCaptureCount(), 0);
	EXPECT_FALSE(IFileManager::Get().FileExists(*ThumbnailPathOf(Id)));
	EXPECT_TRUE(Listener->Records.IsEmpty());
	FModelItemData Stored;
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Id, Stored));
	// Giving up must not change the record: the old thumbnail stays, since no new file exists to
	// point to.
	EXPECT_EQ(Utf8(Stored.Thumbnail), Utf8(RecordOf(Id).Thumbnail));
}

TEST_F(ThumbnailRenderer, OfTwoQuickRequestsOnlyTheSecondGetsAThumbnail)
{
	const FString First = LocalModelId(TEXT('D'));
	const FString Second = LocalModelId(TEXT('E'));
	StoreItem(First, WideBox());
	StoreItem(Second, WideBox());
	Thumbnails->GenerateThumbnail(First, false);
	TWeakObjectPtr<AActor> FirstSubject = Thumbnails->SpawnedActor.Get();
	// Three warm-up frames are done when the second request arrives. If that progress carried
	// over, the second item would finish after six ticks instead of the nine expected below.
	Harness->TickFrames(3);
	Thumbnails->GenerateThumbnail(Second, false);
	EXPECT_TRUE(!FirstSubject.IsValid() || FirstSubject->IsActorBeingDestroyed()) << "the earlier subject is dropped at once";
	EXPECT_EQ(Thumbnails->GetWarmupFrames(), 0) << "the second starts over";

	EXPECT_EQ(TicksUntilIdle(), 9);
	// Keeps ticking well past the second thumbnail, so a first request that had merely been
	// postponed would still write its file and be noticed.
	Harness->TickFrames(20);
	EXPECT_FALSE(IFileManager::Get().FileExists(*ThumbnailPathOf(First)));
	EXPECT_TRUE(IFileManager::Get().FileExists(*ThumbnailPathOf(Second)));
	ASSERT_EQ(Listener->Records.Num(), 1);
	EXPECT_EQ(Utf8(Listener->Records[0].Id), Utf8(Second));
	FModelItemData Stored;
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(First, Stored));
	EXPECT_EQ(Utf8(Stored.Thumbnail), Utf8(RecordOf(First).Thumbnail)) << "the first item's record is untouched";
}

TEST_F(ThumbnailRenderer, LocalMaterialIsPhotographedOnItsSquareAndRecordedInTheMaterialsFolder)
{
	const FString Id = LocalMaterialId(TEXT('F'));
	FModelItemData Record = RecordOf(Id);
	Record.Type = TEXT("material");
	const FString Template = FPaths::Combine(TEXT(HALVORIN_PROJECT_DIR), TEXT("Content/Templates/DefaultMaterial.glb"));
	// The import stores both the template's GLB and the record, so no StoreItem call is needed.
	// The type "material" set above must come back in the event at the end.
	ASSERT_TRUE(UModelDownloadLibrary::ImportLocalItemToDisk(Template, Record, true));

	Thumbnails->GenerateThumbnail(Id, true);
	AActor* Subject = Thumbnails->SpawnedActor;
	ASSERT_NE(Subject, nullptr);
	// A material has no model of its own, so the subject is a plain actor whose root is the
	// generated mesh that carries the material.
	EXPECT_EQ(Subject->GetClass(), AActor::StaticClass());
	UProceduralMeshComponent* Square = Cast<UProceduralMeshComponent>(Subject->GetRootComponent());
	ASSERT_NE(Square, nullptr);
	EXPECT_EQ(Square->GetFName(), FName(TEXT("MaterialSphere")));
	EXPECT_NE(Square->GetMaterial(0), nullptr) << "the item's first material is on the square";
	EXPECT_NEAR(Subject->GetActorRotation().Yaw, 90.0, 1e-3);

	EXPECT_EQ(TicksUntilIdle(), 9);
	// 90 cm in front of the square (its forward is +Y after the quarter turn), looking back at it.
	EXPECT_TRUE(Thumbnails->CaptureComponent->GetComponentLocation().Equals(FVector(0, 90, 0), 0.01)) << Utf8(Thumbnails->CaptureComponent->GetComponentLocation().ToString());
	EXPECT_TRUE(Thumbnails->CaptureComponent->GetForwardVector().Equals(FVector(0, -1, 0), 1e-4));

	// The path comes from the library rather than being spelled out; the next check then proves
	// that it really lies in the materials folder, which a path derived the same way on both sides
	// could not show.
	const FString Png = FPaths::Combine(UModelDownloadLibrary::GetModelBaseDir(Id), TEXT("model.png"));
	EXPECT_TRUE(FPaths::ConvertRelativePathToFull(Png).Contains(TEXT("/Local/Materials/") + Id + TEXT("/model.png"))) << Utf8(Png);
	EXPECT_TRUE(IFileManager::Get().FileExists(*Png));
	FModelItemData Stored;
	ASSERT_TRUE(UModelDownloadLibrary::LoadModelData(Id, Stored));
	EXPECT_EQ(Utf8(Stored.Thumbnail), Utf8(FPaths::ConvertRelativePathToFull(Png)));
	ASSERT_EQ(Listener->Records.Num(), 1);
	EXPECT_EQ(Utf8(Listener->Records[0].Type), "material");
}

TEST_F(ThumbnailRenderer, RequestsTheStoreCannotServeAreIgnoredAndWriteNothing)
{
	const FString Broken = LocalModelId(TEXT('9'));
	TArray<uint8> NotAGlb;
	// The 11 bytes are the letters and spaces of the text without its terminating zero. The file
	// exists and is readable, so this case fails at parsing, unlike the one with no file.
	NotAGlb.Append(reinterpret_cast<const uint8*>("not a model"), 11);
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(NotAGlb, *UModelDownloadLibrary::GetModelFilePath(Broken)));
	struct FCase
	{
		const char* What;
		FString Id;
	};
	const FCase Cases[] = {
		{"no model file", LocalModelId(TEXT('8'))},
		{"a file that is no GLB", Broken},
		{"an id that climbs out of the store", TEXT("../../Escape")},
		{"an id with a separator", TEXT("LOCAL_/etc")},
		{"an empty id", TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		Thumbnails->GenerateThumbnail(Case.Id, false);
		// Refusal is immediate: right after the call there is no running capture and no actor,
		// with no frame needed to notice the bad request.
		EXPECT_FALSE(Thumbnails->IsCapturing());
		EXPECT_EQ(Thumbnails->SpawnedActor, nullptr);
	}
	// Fifteen frames exceed the nine of a full run, so a request accepted by mistake would have
	// left a model.png for the search below.
	Harness->TickFrames(15);
	TArray<FString> Pngs;
	IFileManager::Get().FindFilesRecursive(Pngs, *Harness->GetSavedDir(), TEXT("model.png"), true, false);
	EXPECT_TRUE(Pngs.IsEmpty()) << Utf8(FString::Join(Pngs, TEXT(", ")));
	EXPECT_TRUE(Listener->Records.IsEmpty());

	// A request that cannot be served leaves a running thumbnail alone.
	const FString Good = LocalModelId(TEXT('7'));
	StoreItem(Good, WideBox());
	Thumbnails->GenerateThumbnail(Good, false);
	Harness->TickFrames(2);
	Thumbnails->GenerateThumbnail(TEXT("../../Escape"), false);
	EXPECT_TRUE(Thumbnails->IsCapturing());
	// Two of the nine frames had passed before the bad request, so seven remain. Nine here would
	// mean that the refused id had restarted the running thumbnail.
	EXPECT_EQ(TicksUntilIdle(), 7);
	EXPECT_EQ(Listener->Records.Num(), 1);
}

TEST_F(ThumbnailRenderer, ItemWithoutARecordGetsItsFileButNoEvent)
{
	const FString Id = LocalModelId(TEXT('6'));
	StoreItem(Id, WideBox(), false);
	Thumbnails->GenerateThumbnail(Id, false);
	EXPECT_EQ(TicksUntilIdle(), 9);
	EXPECT_TRUE(IFileManager::Get().FileExists(*ThumbnailPathOf(Id)));
	EXPECT_FALSE(IFileManager::Get().FileExists(*UModelDownloadLibrary::GetMetadataFilePath(Id))) << "no record is made up";
	// The event carries the item's record, so without a record there is nothing to send, although
	// the picture itself is written.
	EXPECT_TRUE(Listener->Records.IsEmpty());
}

/** The same with the captures drawn by the renderer. */
class ThumbnailRendererDrawn : public ThumbnailRenderer
{
protected:
	bool DrawsCaptures() const override { return true; }
};

TEST_F(ThumbnailRendererDrawn, ThumbnailIsTransparentAroundTheModelWithSoftEdges)
{
	const FString Id = LocalModelId(TEXT('5'));
	StoreItem(Id, WideBox());
	Thumbnails->GenerateThumbnail(Id, false);
	ASSERT_EQ(TicksUntilIdle(), 9);
	int32 Width = 0, Height = 0;
	const TArray<FColor> Pixels = ReadPng(ThumbnailPathOf(Id), Width, Height);
	ASSERT_EQ(Pixels.Num(), 256 * 256);
	const auto At = [&Pixels](int32 X, int32 Y)
	{
		return Pixels[Y * 256 + X];
	};
	// The four corners and a point near the top centre lie outside the box's outline. They must be
	// zero in colour as well as alpha, so no background tint remains in the file.
	for (const FIntPoint Corner : {FIntPoint(0, 0), FIntPoint(255, 0), FIntPoint(0, 255), FIntPoint(255, 255), FIntPoint(128, 4)})
	{
		EXPECT_EQ(At(Corner.X, Corner.Y), FColor(0, 0, 0, 0)) << "nothing was hit at " << Corner.X << ", " << Corner.Y;
	}
	// Row 140 is slightly below the middle row, where the box is certain to be hit, so alpha must
	// be full. The sum of 60 out of a possible 765 merely excludes a black model.
	const FColor Centre = At(128, 140);
	EXPECT_EQ(Centre.A, 255);
	EXPECT_GT(int32(Centre.R) + Centre.G + Centre.B, 60) << "the lit model shows";
	int32 Partial = 0;
	for (const FColor& Pixel : Pixels)
	{
		// Values strictly between 0 and 255 appear just along the outline. A hard yes-or-no mask
		// would give none, so requiring more than 100 proves the smoothing.
		Partial += (Pixel.A > 0 && Pixel.A < 255) ? 1 : 0;
	}
	EXPECT_GT(Partial, 100) << "the silhouette's edge pixels are partly transparent";
}

/** WriteThumbnailPNG on targets filled by the test: the mask, its 9 x 9 box and the refusals. */
class ThumbnailPicture : public ThumbnailRenderer
{
protected:
	UTextureRenderTarget2D* MakeTarget(int32 Size, EPixelFormat Format, TFunction<FLinearColor(int32 X, int32 Y)> Texel)
	{
		UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
		// Rooted for the length of the test, because a new object held by nothing but a raw
		// pointer may be garbage collected.
		Keep.Emplace(Target);
		Target->ClearColor = FLinearColor(0, 0, 0, 0);
		Target->InitCustomFormat(Size, Size, Format, false);
		// The resource has to exist before pixels can be written into it, so it is created at once
		// rather than with a later frame.
		Target->UpdateResourceImmediate(true);
		TArray<FLinearColor> Pixels;
		Pixels.SetNumUninitialized(Size * Size);
		for (int32 Y = 0; Y < Size; ++Y)
		{
			for (int32 X = 0; X < Size; ++X)
			{
				Pixels[Y * Size + X] = Texel(X, Y);
			}
		}
		EXPECT_TRUE(Target->GameThread_GetRenderTargetResource()->WriteLinearColorPixels(Pixels));
		return Target;
	}

	TArray<TStrongObjectPtr<UTextureRenderTarget2D>> Keep;
};

TEST_F(ThumbnailPicture, DepthDecidesTheMaskAndEachAlphaIsTheMeanOfItsNineByNineBox)
{
	constexpr int32 Size = 2048;
	// Left of column 1028 and above row 1030 the subject at 250 cm; elsewhere rays that hit nothing.
	const float Inf = std::numeric_limits<float>::infinity();
	// Depth is read from the alpha channel; the 0.5 in the other channels would show up if the
	// wrong one were used. Misses alternate between 30000 in odd columns and infinity in even
	// ones, so both forms of "nothing hit" are covered, and an average taken over depths instead
	// of hits would go wrong.
	UTextureRenderTarget2D* Depth = MakeTarget(Size, PF_FloatRGBA, [Inf](int32 X, int32 Y)
											   { return FLinearColor(0.5f, 0.5f, 0.5f, (X < 1028 && Y < 1030) ? 250.0f : (X % 2 ? 30000.0f : Inf)); });
	// The colour's own alpha is 0 throughout, so an opaque result can come from depth alone.
	UTextureRenderTarget2D* Color = MakeTarget(Size, PF_B8G8R8A8, [](int32 X, int32 Y)
											   { return FLinearColor(1, 0, 0, 0); });
	const FString Path = FPaths::Combine(Harness->GetSavedDir(), TEXT("Pictures/mask.png"));
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), true);
	ASSERT_TRUE(UThumbnailRenderSubsystem::WriteThumbnailPNG(Color, Depth, Path));
	int32 Width = 0, Height = 0;
	const TArray<FColor> Pixels = ReadPng(Path, Width, Height);
	ASSERT_EQ(Pixels.Num(), 256 * 256);
	struct FCase
	{
		int32 X, Y;
		uint8 Alpha;
		const char* Why;
	};
	// Output column 128 samples source columns 1024..1032, of which 1024..1027 hit: 4 / 9 of 255. Row 128 samples
	// rows 1024..1032, of which 1024..1029 hit: 6 / 9.
	const FCase Cases[] = {
		{10, 10, 255, "inside"},
		{200, 10, 0, "outside"},
		{128, 10, 113, "vertical edge, 4 of 9 columns"},
		{10, 128, 170, "horizontal edge, 6 of 9 rows"},
		{128, 128, 75, "corner, 4 x 6 of 81"},
		{255, 255, 0, "last pixel, its box clipped at the image edge"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Pixels[Case.Y * 256 + Case.X].A, Case.Alpha) << Case.Why;
	}
	EXPECT_EQ(Pixels[10 * 256 + 10].R, 255) << "a hit keeps its colour";
	EXPECT_EQ(Pixels[10 * 256 + 200], FColor(0, 0, 0, 0)) << "a miss is transparent black";
	EXPECT_TRUE(TemporaryFilesBelow(Harness->GetSavedDir()).IsEmpty());
}

TEST_F(ThumbnailPicture, DepthLimitsOfASubject)
{
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	struct FCase
	{
		float Depth;
		uint8 Alpha;
	};
	// A hit lies from 1 to 20000 cm, both ends included. PF_FloatRGBA stores half floats, which
	// step by 16 in this range: 20000 and 20032 are both exact multiples, so neither is rounded
	// across the limit. NaN must count as a miss.
	const FCase Cases[] = {{0.0f, 0}, {0.5f, 0}, {1.0f, 255}, {250.0f, 255}, {20000.0f, 255}, {20032.0f, 0}, {NaN, 0}};
	UTextureRenderTarget2D* Color = MakeTarget(256, PF_B8G8R8A8, [](int32, int32)
											   { return FLinearColor(0, 0, 1, 1); });
	const FString Path = FPaths::Combine(Harness->GetSavedDir(), TEXT("limits.png"));
	for (const FCase& Case : Cases)
	{
		UTextureRenderTarget2D* Depth = MakeTarget(256, PF_FloatRGBA, [&Case](int32, int32)
												   { return FLinearColor(0, 0, 0, Case.Depth); });
		ASSERT_TRUE(UThumbnailRenderSubsystem::WriteThumbnailPNG(Color, Depth, Path));
		int32 Width = 0, Height = 0;
		const TArray<FColor> Pixels = ReadPng(Path, Width, Height);
		ASSERT_EQ(Pixels.Num(), 256 * 256);
		// The depth is the same everywhere, so the box mean is either 0 or 255 and one pixel
		// speaks for the whole picture. Index 1000 is column 232 of row 3.
		EXPECT_EQ(Pixels[1000].A, Case.Alpha) << "depth " << Case.Depth;
	}
}

TEST_F(ThumbnailPicture, UnreadableTargetsOrAnUnwritablePathWriteNoFile)
{
	UTextureRenderTarget2D* Color = MakeTarget(512, PF_B8G8R8A8, [](int32, int32)
											   { return FLinearColor::White; });
	UTextureRenderTarget2D* Depth = MakeTarget(512, PF_FloatRGBA, [](int32, int32)
											   { return FLinearColor(0, 0, 0, 100); });
	UTextureRenderTarget2D* SmallDepth = MakeTarget(256, PF_FloatRGBA, [](int32, int32)
													{ return FLinearColor(0, 0, 0, 100); });
	const FString Path = FPaths::Combine(Harness->GetSavedDir(), TEXT("refused.png"));
	const FString Folder = FPaths::Combine(Harness->GetSavedDir(), TEXT("Taken/refused.png"));
	// Saving a file inside it turns "refused.png" into a folder, so the writer's target name is
	// taken by something that it cannot replace with a file.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("x"), *FPaths::Combine(Folder, TEXT("inside.txt"))));
	struct FCase
	{
		const char* What;
		UTextureRenderTarget2D* Color;
		UTextureRenderTarget2D* Depth;
		FString Path;
	};
	const FCase Cases[] = {
		{"no colour target", nullptr, Depth, Path},
		{"no depth target", Color, nullptr, Path},
		{"targets of different sizes", Color, SmallDepth, Path},
		{"a path naming a folder", Color, Depth, Folder},
		{"no path", Color, Depth, FString()},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_FALSE(UThumbnailRenderSubsystem::WriteThumbnailPNG(Case.Color, Case.Depth, Case.Path)) << Case.What;
		// The empty path is left out because there is no file to look for. A folder does not count
		// as a file, so the folder case passes this check too.
		EXPECT_FALSE(!Case.Path.IsEmpty() && IFileManager::Get().FileExists(*Case.Path)) << Case.What;
	}
	EXPECT_TRUE(TemporaryFilesBelow(Harness->GetSavedDir()).IsEmpty());
	// This control run comes last on purpose: it shows that the refusals were due to the varied
	// argument, and done earlier it would leave a file that the checks above would find.
	EXPECT_TRUE(UThumbnailRenderSubsystem::WriteThumbnailPNG(Color, Depth, Path)) << "the same targets write when all is in place";
}

TEST_F(ThumbnailRendererDrawn, MaterialPreviewShowsTheMaterialsColourAndKeepsItWhenGivenNone)
{
	UMaterial* Red = Colored(FLinearColor(0.9f, 0.05f, 0.05f, 1.0f));
	TStrongObjectPtr<UMaterial> KeepRed(Red);
	// Setting a material before the preview exists must be harmless and must not build the preview
	// as a side effect.
	Thumbnails->SetPreviewMaterial(Red);
	EXPECT_EQ(Thumbnails->GetMaterialRenderTarget(), nullptr) << "nothing before the preview is built";

	Thumbnails->InitMaterialPreview();
	UTextureRenderTarget2D* Target = Thumbnails->GetMaterialRenderTarget();
	ASSERT_NE(Target, nullptr);
	EXPECT_EQ(Target->SizeX, 1024);
	EXPECT_EQ(Target->SizeY, 1024);
	Thumbnails->InitMaterialPreview();
	EXPECT_EQ(Thumbnails->GetMaterialRenderTarget(), Target) << "built once";
	ASSERT_NE(Thumbnails->MaterialCaptureComponent, nullptr);
	// Pitch 30 and yaw 90 give the direction (0, 0.866, 0.5), so the camera sits at about (0,
	// -77.9, -1045), looking up at the square. The preview lies 1000 cm below the origin, apart
	// from the thumbnail subject's place.
	const FVector ViewDirection = FRotator(30, 90, 0).Vector();
	EXPECT_TRUE(Thumbnails->MaterialCaptureComponent->GetComponentLocation().Equals(FVector(0, 0, -1000) - 90.0 * ViewDirection, 0.01));
	EXPECT_TRUE(Thumbnails->MaterialPreviewMesh->GetForwardVector().Equals(-ViewDirection, 1e-4)) << "the square faces the camera";

	// Reads the target afresh on each call, so the same lambda serves before and after the
	// material changes.
	const auto CentrePixel = [&]
	{
		TArray<FColor> Pixels;
		EXPECT_TRUE(Target->GameThread_GetRenderTargetResource()->ReadPixels(Pixels));
		return Pixels.IsValidIndex(512 * 1024 + 512) ? Pixels[512 * 1024 + 512] : FColor();
	};

	Harness->TickFrames(2);
	EXPECT_EQ(Thumbnails->MaterialCaptureComponent->GetCaptureCount(), 0) << "no capture while the preview is not active";

	// Set again now that the square exists, so the check does not depend on what became of the
	// material given before the preview was built.
	Thumbnails->SetPreviewMaterial(Red);
	Thumbnails->SetMaterialPreviewActive(true);
	Harness->Tick(1.0f / 60.0f);
	EXPECT_EQ(Thumbnails->MaterialCaptureComponent->GetCaptureCount(), 1);
	const FColor Shown = CentrePixel();
	EXPECT_GT(Shown.R, 40) << Utf8(Shown.ToString());
	// Comparing channels instead of exact values leaves room for lighting, which changes the
	// brightness of red but should not let green or blue come near it.
	EXPECT_GT(int32(Shown.R), 3 * int32(Shown.G)) << Utf8(Shown.ToString());
	EXPECT_GT(int32(Shown.R), 3 * int32(Shown.B)) << Utf8(Shown.ToString());

	Thumbnails->SetPreviewMaterial(nullptr);
	Harness->Tick(1.0f / 60.0f);
	EXPECT_EQ(Thumbnails->MaterialPreviewMesh->GetMaterial(0), Red);
	// The active preview captures again on this tick, so equal pixels mean that the same material
	// was drawn a second time, not that the old picture was simply left alone.
	EXPECT_EQ(CentrePixel(), Shown) << "no material leaves the preview as it was";

	Thumbnails->SetMaterialPreviewActive(false);
	Harness->TickFrames(3);
	// One capture per active tick makes two; the three ticks after switching off add none.
	EXPECT_EQ(Thumbnails->MaterialCaptureComponent->GetCaptureCount(), 2);
}
