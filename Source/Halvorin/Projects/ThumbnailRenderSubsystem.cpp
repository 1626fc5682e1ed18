/*
 * Photographs one stored item at a time in a private preview world and writes the picture, with a
 * transparent background, as the item's "model.png". GenerateThumbnail spawns the item; a core
 * ticker then drives TickCapture, which waits for geometry, places the cameras, renders warm-up
 * captures and hands over to FinishThumbnail to save the picture and announce the record. A
 * separate plane and camera in the same scene serve a live material preview. The scene is built in
 * Initialize and taken down in Deinitialize, and a new request that loads replaces an unfinished
 * one.
 */
#include "Projects/ThumbnailRenderSubsystem.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/SkyLightComponent.h"
#include "Core/HVProjectSettings.h"
#include "Engine/TextureCube.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "IImageWrapperModule.h"
#include "ImageUtils.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "PreviewScene.h"
#include "ProceduralMeshComponent.h"
#include "Projects/ModelDownloadLibrary.h"
#include "TextureResource.h"
#include "Utils/ProceduralShapeGenerator.h"
#include "glTFRuntimeAsset.h"
#include "glTFRuntimeAssetActor.h"

DEFINE_LOG_CATEGORY(LogHalvorinThumbnails);

namespace
{
const FRotator MaterialPreviewViewRotation(30.0f, 90.0f, 0.0f);
// Set 1000 units below the origin, where GenerateThumbnail spawns its subject, so that the preview
// plane and the subject stand apart while sharing the same lights.
const FVector MaterialPreviewLocation(0.0, 0.0, -1000.0);
constexpr float CaptureFieldOfView = 60.0f;
// A 60 degree view is 2 * 90 * tan(30) = 103.9 units wide at this distance. It belongs with the
// plane dimensions in MakePlaneSection and the field of view above; changing one alters the
// framing.
constexpr float MaterialCameraDistance = 90.0f;

/** What the thumbnail and preview captures leave out: nothing of the studio but its lights and the subject. */
TArray<FEngineShowFlagsSetting> StudioShowFlags()
{
	const auto Flag = [](const TCHAR* Name, bool bEnabled)
	{
		FEngineShowFlagsSetting Setting;
		Setting.ShowFlagName = Name;
		Setting.Enabled = bEnabled;
		return Setting;
	};
	// "Fog" must stay first: the depth capture takes element 0 of this list as its only setting.
	return {Flag(TEXT("Fog"), false), Flag(TEXT("Atmosphere"), false), Flag(TEXT("Bloom"), false), Flag(TEXT("MotionBlur"), false), Flag(TEXT("AmbientOcclusion"), true),
			Flag(TEXT("Lighting"), true)};
}

UTextureRenderTarget2D* MakeRenderTarget(UObject* Outer, int32 Size, EPixelFormat Format)
{
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>(Outer);
	Target->ClearColor = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	Target->bAutoGenerateMips = 0;
	Target->InitCustomFormat(uint32(Size), uint32(Size), Format, false);
	// The argument clears the target at once, so it holds transparent black rather than undefined
	// pixels until the first capture.
	Target->UpdateResourceImmediate(true);
	return Target;
}

/** A capture that renders only when asked, never every frame nor on movement. */
USceneCaptureComponent2D* MakeCapture(UObject* Outer, UTextureRenderTarget2D* Target, ESceneCaptureSource Source)
{
	USceneCaptureComponent2D* Capture = NewObject<USceneCaptureComponent2D>(Outer);
	Capture->TextureTarget = Target;
	Capture->bCaptureEveryFrame = 0;
	Capture->bCaptureOnMovement = 0;
	Capture->CaptureSource = Source;
	Capture->FOVAngle = CaptureFieldOfView;
	return Capture;
}

void MakePlaneSection(UProceduralMeshComponent* Mesh)
{
	TArray<FVector> Vertices;
	TArray<int32> Triangles;
	TArray<FVector> Normals;
	TArray<FVector2D> UV0;
	TArray<FProcMeshTangent> Tangents;
	FProceduralShapeGenerator::GeneratePlane(100.0f, 100.0f, Vertices, Triangles, Normals, UV0, Tangents);
	// Section 0 is the one that both SetMaterial calls in this code address. The last argument
	// leaves out collision, since the plane is only looked at.
	Mesh->CreateMeshSection(0, Vertices, Triangles, Normals, UV0, TArray<FColor>(), Tangents, false);
}

} // namespace

void UThumbnailRenderSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	CreateStudioScene();
	// The ticker holds the subsystem weakly, so it does not keep it alive; once the object is gone
	// the callback returns false, which removes the ticker.
	TWeakObjectPtr<UThumbnailRenderSubsystem> WeakThis(this);
	TickerHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("ThumbnailRender"), 0.0f, [WeakThis](float DeltaTime)
														{
															UThumbnailRenderSubsystem* Self = WeakThis.Get();
															return Self ? Self->TickCapture(DeltaTime) : false; });
}

UWorld* UThumbnailRenderSubsystem::GetPreviewWorld() const
{
	// Null before the scene is created and again after Deinitialize has reset it, so callers test
	// the result.
	return PreviewScene ? PreviewScene->GetWorld() : nullptr;
}

void UThumbnailRenderSubsystem::CreateStudioScene()
{
	PreviewScene = MakeUnique<FPreviewScene>(FPreviewScene::ConstructionValues());
	UWorld* World = PreviewScene->GetWorld();
	if (!World)
	{
		// bSceneReady stays false here, which turns GenerateThumbnail, TickCapture and
		// InitMaterialPreview into no-ops.
		return;
	}

	if (USkyLightComponent* Sky = PreviewScene->SkyLight)
	{
		const UHVProjectSettings* Settings = GetDefault<UHVProjectSettings>();
		UTextureCube* Cubemap = Settings ? Settings->ThumbnailDefaultCubemap.Get() : nullptr;
		// Get only finds a cubemap that is already in memory. One that is configured but not
		// loaded is loaded here, blocking until it is there.
		if (!Cubemap && Settings && !Settings->ThumbnailDefaultCubemap.IsNull())
		{
			Cubemap = Settings->ThumbnailDefaultCubemap.LoadSynchronous();
		}
		if (Cubemap)
		{
			Sky->SetSourceType(SLS_SpecifiedCubemap);
			Sky->SetCubemap(Cubemap);
		}
		else
		{
			Sky->SetSourceType(SLS_CapturedScene);
		}
		Sky->SetIntensity(1.5f);
		Sky->SetLowerHemisphereIsBlack(false);
		// The sky light takes over its new source only when its capture is refreshed, so this
		// follows the settings above.
		PreviewScene->UpdateCaptureContents();
	}

	if (UDirectionalLightComponent* Sun = PreviewScene->DirectionalLight)
	{
		Sun->SetIntensity(1.5f);
		PreviewScene->SetLightDirection(FRotator(-40.0f, -45.0f, 0.0f));
		Sun->SetLightSourceAngle(5.0f);
		Sun->SetDynamicShadowDistanceMovableLight(1500.0f);
		Sun->SetShadowResolutionScale(4.0f);
	}

	FillLight = NewObject<UDirectionalLightComponent>(this, NAME_None, RF_Transient);
	FillLight->SetIntensity(1.0f);
	FillLight->SetCastShadows(false);
	PreviewScene->AddComponent(FillLight, FTransform::Identity);
	// The yaw is 180 degrees from the main light's -45, so this light brightens the side the main
	// light leaves dark. The rotation is set after AddComponent, which would otherwise overwrite
	// it with the identity transform.
	FillLight->SetWorldRotation(FRotator(-20.0f, 135.0f, 0.0f));

	// This capture source puts scene depth into the alpha channel, so the target needs a float
	// format. Its size must equal that of the colour target, because WriteThumbnailPNG pairs their
	// pixels by index.
	DepthRenderTarget = MakeRenderTarget(this, CaptureSize, PF_FloatRGBA);
	DepthCaptureComponent = MakeCapture(this, DepthRenderTarget, SCS_SceneColorSceneDepth);
	DepthCaptureComponent->SetShowFlagSettings({StudioShowFlags()[0]});
	PreviewScene->AddComponent(DepthCaptureComponent, FTransform::Identity);

	RenderTarget = MakeRenderTarget(this, CaptureSize, PF_B8G8R8A8);
	CaptureComponent = MakeCapture(this, RenderTarget, SCS_SceneColorHDR);
	// Captures on demand would otherwise start without the previous view's state; keeping it lets
	// the warm-up captures build on one another.
	CaptureComponent->bAlwaysPersistRenderingState = 1;
	CaptureComponent->SetShowFlagSettings(StudioShowFlags());
	PreviewScene->AddComponent(CaptureComponent, FTransform::Identity);

	// Actors spawned later begin play only in a world that has begun play itself. The flag records
	// that it was started here, so that Deinitialize ends only what this class began.
	if (!World->HasBegunPlay())
	{
		World->BeginPlay();
		bBegunPlayInPreviewWorld = true;
	}
	bSceneReady = true;
}

void UThumbnailRenderSubsystem::GenerateThumbnail(const FString& ModelId, bool bIsMaterial)
{
	UWorld* World = GetPreviewWorld();
	if (!bSceneReady || !World)
	{
		return;
	}
	UglTFRuntimeAsset* Asset = nullptr;
	// Loading comes before the reset below, so a request whose asset cannot be loaded leaves a
	// capture in progress undisturbed.
	if (!UModelDownloadLibrary::GetGLTFAssetForModelId(ModelId, Asset) || !Asset)
	{
		return;
	}

	// From here on an unfinished earlier request is dropped: its actor goes, its counters restart,
	// and it is never announced through OnThumbnailGenerated.
	DestroySpawnedActor();
	CurrentModelId = ModelId;
	bIsCapturing = true;
	bCameraPlaced = false;
	WaitFrames = 0;
	WarmupFrames = 0;

	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AActor* Actor = nullptr;
	if (bIsMaterial)
	{
		// A plain AActor is spawned on purpose: PlaceCameras recognises a material sample by
		// exactly this class.
		Actor = World->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator, Parameters);
		if (Actor)
		{
			UProceduralMeshComponent* Sample = NewObject<UProceduralMeshComponent>(Actor, TEXT("MaterialSphere"));
			Actor->SetRootComponent(Sample);
			Sample->RegisterComponent();
			MakePlaneSection(Sample);
			// A plain actor has no transform of its own until it has a root, so the rotation
			// follows SetRootComponent. Yaw 90 turns the forward vector from +X to +Y.
			Actor->SetActorRotation(FRotator(0.0f, 90.0f, 0.0f));
			// If the material cannot be loaded, the plane keeps its default material and the
			// thumbnail is still taken.
			if (UMaterialInterface* Material = Asset->LoadMaterial(0, FglTFRuntimeMaterialsConfig(), false))
			{
				Sample->SetMaterial(0, Material);
			}
		}
	}
	else
	{
		// The model actor builds its meshes from Asset when it begins play, which in this running
		// world happens inside SpawnActor. Setting Asset after the call would be too late, so it
		// is set before the spawn completes.
		Parameters.CustomPreSpawnInitalization = [Asset](AActor* Spawned)
		{
			if (AglTFRuntimeAssetActor* Model = Cast<AglTFRuntimeAssetActor>(Spawned))
			{
				Model->Asset = Asset;
				Model->StaticMeshConfig.bBuildSimpleCollision = false;
			}
		};
		Actor = World->SpawnActor<AglTFRuntimeAssetActor>(FVector::ZeroVector, FRotator::ZeroRotator, Parameters);
	}
	SpawnedActor = Actor;
	if (!Actor)
	{
		// Nothing to photograph: the request ends here as if it had never been made.
		bIsCapturing = false;
	}
}

// Returns true on each path, because false would remove the ticker and end all later captures.
bool UThumbnailRenderSubsystem::TickCapture(float DeltaTime)
{
	UWorld* World = GetPreviewWorld();
	if (!bSceneReady || !World)
	{
		return true;
	}
	// The engine does not tick a preview scene's world by itself; without this call its actors and
	// components would not advance.
	World->Tick(LEVELTICK_All, DeltaTime);

	if (bIsCapturing && IsValid(SpawnedActor))
	{
		// The first argument includes components without collision. The model is spawned without
		// simple collision and the sample plane has none, so leaving them out could make the
		// bounds look empty.
		const FBox Bounds = SpawnedActor->GetComponentsBoundingBox(true, false);
		const FVector Extent = Bounds.IsValid ? Bounds.GetExtent() : FVector::ZeroVector;
		// These are half sizes, so up to 2 units along each axis counts as no geometry yet, as do
		// invalid bounds. One larger axis is enough: a thin panel with extent (100, 0.5, 50)
		// passes.
		if (Extent.X <= 1.0 && Extent.Y <= 1.0 && Extent.Z <= 1.0)
		{
			// The counter rises before the comparison, so with a limit of 3 the request is given
			// up on the fourth empty tick.
			if (++WaitFrames > MaxWaitFrames)
			{
				UE_LOG(LogHalvorinThumbnails, Log, TEXT("No geometry appeared for %s: no thumbnail"), *CurrentModelId);
				bIsCapturing = false;
				DestroySpawnedActor();
			}
		}
		else
		{
			if (!bCameraPlaced)
			{
				// The cameras are placed once per request, so the warm-up captures and the final
				// one share the same view.
				PlaceCameras(Bounds);
				bCameraPlaced = true;
			}
			// One capture per tick: with a count of 3, three ticks warm up and the fourth
			// finishes.
			if (WarmupFrames < WarmupCaptureCount)
			{
				CaptureComponent->CaptureScene();
				++WarmupFrames;
			}
			else
			{
				FinishThumbnail();
			}
		}
	}

	// Independent of any thumbnail request: the preview also renders while no item is being
	// photographed.
	if (bCaptureMaterialPreview && MaterialCaptureComponent)
	{
		MaterialCaptureComponent->CaptureScene();
	}
	return true;
}

void UThumbnailRenderSubsystem::PlaceCameras(const FBox& Bounds)
{
	FVector Location;
	FRotator Rotation;
	// The comparison is for the exact class, since the glTF actor also derives from AActor and an
	// IsA test would match both.
	if (SpawnedActor->GetClass() == AActor::StaticClass())
	{
		// The material sample faces along its root's forward vector; the camera stands in front of it.
		const USceneComponent* Root = SpawnedActor->GetRootComponent();
		const FVector Forward = Root ? Root->GetForwardVector() : FVector(1.0, 0.0, 0.0);
		const FVector Origin = Root ? Root->GetComponentLocation() : FVector::ZeroVector;
		// With the sample's yaw of 90 the forward vector is (0, 1, 0), so a plane at the origin
		// puts the camera at (0, 90, 0), looking along -Y.
		Location = Origin + Forward * MaterialCameraDistance;
		Rotation = (-Forward).Rotation();
	}
	else
	{
		// Far enough back along +Y that the wider of width and height fills the 60 degree view, a little above.
		const FVector Center = Bounds.GetCenter();
		const FVector Extent = Bounds.GetExtent();
		const float Largest = FMath::Max(float(Extent.X), float(Extent.Z));
		// For extent (50, 20, 40) and centre (0, 0, 40), Largest is 50 and the camera goes to (0,
		// 130, 65). That is 110 units from the front of the bounds, where the view reaches 110 *
		// tan(30) = 63.5 units to each side, leaving a margin around the 50. Adding Extent.Y keeps
		// that distance for deep models.
		Location = FVector(Center.X, Center.Y + (2.2f * Largest + float(Extent.Y)), Center.Z + 0.5f * Largest);
		Rotation = (Center - Location).Rotation();
	}
	CaptureComponent->SetWorldLocationAndRotation(Location, Rotation);
	// Both cameras need the same transform, or the depth mask would not line up with the colours.
	DepthCaptureComponent->SetWorldLocationAndRotation(Location, Rotation);
}

void UThumbnailRenderSubsystem::FinishThumbnail()
{
	bIsCapturing = false;
	// Colour and depth are captured within the same tick, so both show the subject in the same
	// state.
	CaptureComponent->CaptureScene();
	DepthCaptureComponent->CaptureScene();
	const FString Folder = UModelDownloadLibrary::GetModelBaseDir(CurrentModelId);
	if (!Folder.IsEmpty())
	{
		const FString Path = FPaths::Combine(Folder, TEXT("model.png"));
		if (WriteThumbnailPNG(RenderTarget, DepthRenderTarget, Path))
		{
			FModelItemData Record;
			// The picture stays on disk even without a readable record, but listeners are told
			// only when there is a record to pass on.
			if (UModelDownloadLibrary::LoadModelData(CurrentModelId, Record))
			{
				// The full path is stored so that the record does not depend on the directory
				// relative paths are resolved against.
				Record.Thumbnail = FPaths::ConvertRelativePathToFull(Path);
				UModelDownloadLibrary::SaveModelData(Record);
				OnThumbnailGenerated.Broadcast(Record);
			}
		}
		else
		{
			UE_LOG(LogHalvorinThumbnails, Warning, TEXT("The thumbnail of %s could not be written"), *CurrentModelId);
		}
	}
	DestroySpawnedActor();
}

bool UThumbnailRenderSubsystem::WriteThumbnailPNG(UTextureRenderTarget2D* ColorTarget, UTextureRenderTarget2D* DepthTarget, const FString& FilePath)
{
	FTextureRenderTargetResource* ColorResource = ColorTarget ? ColorTarget->GameThread_GetRenderTargetResource() : nullptr;
	FTextureRenderTargetResource* DepthResource = DepthTarget ? DepthTarget->GameThread_GetRenderTargetResource() : nullptr;
	if (!ColorResource || !DepthResource || FilePath.IsEmpty())
	{
		return false;
	}
	TArray<FColor> Colors;
	TArray<FLinearColor> Depths;
	// RCM_MinMax keeps the values as rendered, in world units, instead of fitting them into 0 to
	// 1; the subject depth limits below are compared with them directly.
	FReadSurfaceDataFlags DepthFlags(RCM_MinMax);
	DepthFlags.SetLinearToGamma(false);
	// Both reads wait for the render thread, so the captures just requested are complete when the
	// pixels arrive.
	if (!ColorResource->ReadPixels(Colors) || !DepthResource->ReadLinearColorPixels(Depths, DepthFlags) || Colors.Num() != Depths.Num() || Colors.Num() == 0)
	{
		return false;
	}
	const FIntPoint Size = ColorResource->GetSizeXY();
	const int32 Width = Size.X;
	const int32 Height = Size.Y;
	// The product is taken in 64 bits so that it cannot overflow. The check also guarantees that
	// Row * Width + Column below stays inside Mask.
	if (int64(Width) * Height != Colors.Num())
	{
		return false;
	}

	TArray<uint8> Mask;
	Mask.SetNumUninitialized(Colors.Num());
	for (int32 Index = 0; Index < Colors.Num(); ++Index)
	{
		const float Depth = Depths[Index].A;
		// Written as a range test so that a NaN depth also counts as nothing hit.
		const bool bHit = Depth >= MinSubjectDepth && Depth <= MaxSubjectDepth;
		if (!bHit)
		{
			// Background pixels turn black so that no sky colour is blended into the subject's
			// edges by the resize.
			Colors[Index] = FColor(0, 0, 0, 0);
		}
		Mask[Index] = bHit ? 255 : 0;
		// Coverage travels in Mask alone: the colours are resized as opaque, and the alpha of each
		// thumbnail pixel is filled in afterwards.
		Colors[Index].A = 255;
	}

	TArray<FColor> Thumbnail;
	FImageUtils::ImageResize(Width, Height, Colors, ThumbnailSize, ThumbnailSize, Thumbnail, true, true);
	if (Thumbnail.Num() != ThumbnailSize * ThumbnailSize)
	{
		return false;
	}
	// Each thumbnail pixel averages the mask over its source block plus one further row and
	// column, which softens the outline. If Width were 1024 and ThumbnailSize 256, StepX would be
	// 4 and X = 1 would cover columns 4 to 8.
	const int32 StepX = Width / ThumbnailSize;
	const int32 StepY = Height / ThumbnailSize;
	for (int32 Y = 0; Y < ThumbnailSize; ++Y)
	{
		const int32 Row0 = int32(int64(Y) * Height / ThumbnailSize);
		const int32 Row1 = FMath::Min(Row0 + StepY, Height - 1);
		for (int32 X = 0; X < ThumbnailSize; ++X)
		{
			const int32 Column0 = int32(int64(X) * Width / ThumbnailSize);
			// The clamp keeps the last block inside the image: in the same example X = 255 covers
			// columns 1020 to 1023, one fewer than the others. Count is therefore computed from
			// the actual range.
			const int32 Column1 = FMath::Min(Column0 + StepX, Width - 1);
			uint32 Sum = 0;
			for (int32 Row = Row0; Row <= Row1; ++Row)
			{
				for (int32 Column = Column0; Column <= Column1; ++Column)
				{
					Sum += Mask[Row * Width + Column];
				}
			}
			const uint32 Count = uint32(Row1 - Row0 + 1) * uint32(Column1 - Column0 + 1);
			// If 10 of 25 source pixels hit the subject, the sum is 2550 and the alpha is 2550 /
			// 25 = 102.
			Thumbnail[Y * ThumbnailSize + X].A = uint8(Sum / Count);
		}
	}

	TArray<uint8> Png;
	// FColor lies in memory as blue, green, red, alpha, hence BGRA and 4 bytes per pixel.
	if (!IImageWrapperModule::Get().CompressImage(Png, EImageFormat::PNG, Thumbnail.GetData(), int64(Thumbnail.Num()) * 4, ThumbnailSize, ThumbnailSize, ERGBFormat::BGRA, 8))
	{
		return false;
	}
	// The file helper writes beside the target and renames over it: a reader never sees half a picture.
	return FFileHelper::SaveArrayToFile(Png, *FilePath);
}

void UThumbnailRenderSubsystem::InitMaterialPreview()
{
	// An existing render target marks the preview as already built, so repeated calls do nothing.
	if (!bSceneReady || !PreviewScene || MaterialRenderTarget)
	{
		return;
	}
	MaterialRenderTarget = MakeRenderTarget(this, MaterialPreviewSize, PF_B8G8R8A8);

	MaterialPreviewMesh = NewObject<UProceduralMeshComponent>(this, NAME_None, RF_Transient);
	MakePlaneSection(MaterialPreviewMesh);
	const FVector ViewDirection = MaterialPreviewViewRotation.Vector();
	// The plane's forward vector is the reverse of the view direction, so it squarely faces the
	// camera placed below.
	PreviewScene->AddComponent(MaterialPreviewMesh, FTransform((-ViewDirection).Rotation(), MaterialPreviewLocation));

	MaterialCaptureComponent = MakeCapture(this, MaterialRenderTarget, SCS_SceneColorHDR);
	MaterialCaptureComponent->SetShowFlagSettings(StudioShowFlags());
	MaterialCaptureComponent->bAlwaysPersistRenderingState = 1;
	// Pitch 30 and yaw 90 give the view direction (0, 0.866, 0.5). Stepping back 90 units from the
	// plane puts the camera at about (0, -77.9, -1045), looking up at it.
	PreviewScene->AddComponent(MaterialCaptureComponent, FTransform(MaterialPreviewViewRotation, MaterialPreviewLocation - MaterialCameraDistance * ViewDirection));
}

void UThumbnailRenderSubsystem::SetPreviewMaterial(UMaterialInterface* Material)
{
	// A null material keeps the one already shown, and calls before InitMaterialPreview have no
	// effect.
	if (MaterialPreviewMesh && Material)
	{
		MaterialPreviewMesh->SetMaterial(0, Material);
	}
}

void UThumbnailRenderSubsystem::DestroySpawnedActor()
{
	if (IsValid(SpawnedActor))
	{
		SpawnedActor->Destroy();
	}
	// Cleared even when the actor was already destroyed elsewhere, so that TickCapture sees no
	// subject.
	SpawnedActor = nullptr;
}

void UThumbnailRenderSubsystem::RemoveFromScene(UActorComponent* Component)
{
	if (!Component)
	{
		return;
	}
	if (USceneCaptureComponent2D* Capture = Cast<USceneCaptureComponent2D>(Component))
	{
		// The capture lets go of its target first, so it no longer refers to it while being torn
		// down.
		Capture->TextureTarget = nullptr;
	}
	if (PreviewScene)
	{
		// The scene keeps its own list of added components, so the component leaves that list
		// before it is destroyed.
		PreviewScene->RemoveComponent(Component);
	}
	Component->DestroyComponent();
}

void UThumbnailRenderSubsystem::Deinitialize()
{
	// The flags and the ticker go first, so no tick can run against a half-dismantled scene. The
	// actor and the components follow while their world still exists; those never created are
	// null, which RemoveFromScene accepts.
	bCaptureMaterialPreview = false;
	bSceneReady = false;
	bIsCapturing = false;
	FTSTicker::RemoveTicker(TickerHandle);
	TickerHandle.Reset();
	DestroySpawnedActor();
	RemoveFromScene(CaptureComponent);
	RemoveFromScene(DepthCaptureComponent);
	RemoveFromScene(MaterialCaptureComponent);
	RemoveFromScene(MaterialPreviewMesh);
	RemoveFromScene(FillLight);
	CaptureComponent = nullptr;
	DepthCaptureComponent = nullptr;
	MaterialCaptureComponent = nullptr;
	MaterialPreviewMesh = nullptr;
	FillLight = nullptr;
	RenderTarget = nullptr;
	DepthRenderTarget = nullptr;
	MaterialRenderTarget = nullptr;
	// Play must end before the reset below, which destroys the preview scene and its world.
	if (UWorld* World = GetPreviewWorld(); World && bBegunPlayInPreviewWorld && World->HasBegunPlay())
	{
		World->EndPlay(EEndPlayReason::Quit);
	}
	bBegunPlayInPreviewWorld = false;
	PreviewScene.Reset();
	Super::Deinitialize();
}
