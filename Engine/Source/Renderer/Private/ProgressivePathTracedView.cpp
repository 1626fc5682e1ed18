/*
 * Shows a path traced image of a viewport that gets cleaner over successive frames while the game
 * keeps running. GetFrame hashes the world, view and image size into a signature and compares it
 * with that of the running render: a match lets the tracer go on adding passes, a difference drops
 * it and begins another once the scene holds still. The tracer draws asynchronously, so GetFrame
 * just polls its pass count and copies finished pixels. Stop and StopIfUnwanted end a render that
 * nobody should see any more, and both go through StopRender, which waits for the tracer.
 */
#include "ProgressivePathTracedView.h"

#include "Components/LightComponent.h"
#include "Components/PointLightComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/RectLightComponent.h"
#include "Components/SkyLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "Components/DirectionalLightComponent.h"
#include "Engine/GameViewportClient.h"
#include "Engine/Scene.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Actor.h"
#include "Materials/MaterialInstance.h"
#include "Materials/MaterialInterface.h"

#include <cstring>
#include <thread>
#include <type_traits>

namespace
{
// Read when a render begins and not part of the signature, so a new limit counts from the next
// restart.
int32 MaxPasses = 64;

/** Order-sensitive mixing of plain values into one 64-bit number. */
struct FSignature
{
	// Must not start at 0: leading zero bytes would leave it at 0 and so go uncounted.
	uint64 Value = 0x84222325CBF29CE4ull;

	void Bytes(const void* Data, size_t Size)
	{
		const uint8* Byte = static_cast<const uint8*>(Data);
		for (size_t Index = 0; Index < Size; ++Index)
		{
			// Earlier bytes are multiplied more often than later ones, which makes the order
			// count. Overflow wraps, as intended for an unsigned type.
			Value = (Value ^ Byte[Index]) * 0x100000001B3ull;
		}
	}
	template <typename T>
	void Add(const T& Item)
	{
		// Structs are kept out because their padding bytes may differ between equal values. They
		// need an overload that adds them member by member, like those below. Pointers count by
		// address, not by what they point to.
		static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>);
		Bytes(&Item, sizeof(Item));
	}
	void Add(const FVector& V)
	{
		Add(V.X), Add(V.Y), Add(V.Z);
	}
	void Add(const FVector4& V)
	{
		Add(V.X), Add(V.Y), Add(V.Z), Add(V.W);
	}
	void Add(const FLinearColor& C)
	{
		Add(C.R), Add(C.G), Add(C.B), Add(C.A);
	}
	void Add(const FRotator& R)
	{
		Add(R.Pitch), Add(R.Yaw), Add(R.Roll);
	}
	void Add(const FTransform& T)
	{
		Add(T.GetLocation());
		const FQuat Q = T.GetRotation();
		Add(Q.X), Add(Q.Y), Add(Q.Z), Add(Q.W);
		Add(T.GetScale3D());
	}

	/** The material and the parameter values of it and its parents. */
	void AddMaterial(const UMaterialInterface* Material)
	{
		// The depth limit ends the walk even if the parent chain is very long or loops.
		for (int32 Depth = 0; Material && Depth < 16; ++Depth)
		{
			Add(Material);
			const UMaterialInstance* Instance = Cast<UMaterialInstance>(Material);
			if (!Instance)
			{
				return;
			}
			for (const FScalarParameterValue& Parameter : Instance->ScalarParameterValues)
			{
				Add(Parameter.ParameterValue);
			}
			for (const FVectorParameterValue& Parameter : Instance->VectorParameterValues)
			{
				Add(Parameter.ParameterValue);
			}
			for (const FTextureParameterValue& Parameter : Instance->TextureParameterValues)
			{
				Add(static_cast<const void*>(Parameter.ParameterValue.Get()));
			}
			Material = Instance->GetParent();
		}
	}

	// The casts are separate tests, not a chain of else branches, so a light that matches several
	// classes adds the values of each.
	void AddLight(const ULightComponent& Light)
	{
		Add(Light.IsVisible());
		Add(Light.bAffectsWorld);
		Add(Light.GetComponentTransform());
		Add(Light.GetColoredLightBrightness());
		Add(Light.GetBoundingSphere().W);
		Add(Light.CastShadows);
		Add(Light.GetRenderStateDirtyCount());
		if (const USpotLightComponent* Spot = Cast<USpotLightComponent>(&Light))
		{
			Add(Spot->InnerConeAngle), Add(Spot->OuterConeAngle);
		}
		if (const UPointLightComponent* Point = Cast<UPointLightComponent>(&Light))
		{
			Add(Point->SourceRadius);
		}
		if (const URectLightComponent* Rect = Cast<URectLightComponent>(&Light))
		{
			Add(Rect->SourceWidth), Add(Rect->SourceHeight);
		}
		if (const UDirectionalLightComponent* Sun = Cast<UDirectionalLightComponent>(&Light))
		{
			Add(Sun->LightSourceAngle);
		}
	}

	/** What the tracer reads of the post-process settings: the lens, exposure, grading and the tone curve. */
	void AddPostProcess(const FPostProcessSettings& S)
	{
		// A setting that the tracer starts to read has to be added here as well, or a change to it
		// will not restart the render.
		Add(S.DepthOfFieldFocalDistance), Add(S.DepthOfFieldFstop), Add(S.DepthOfFieldSensorWidth);
		Add(S.AutoExposureBias), Add(S.SceneColorTint), Add(S.VignetteIntensity);
		Add(S.FilmSlope), Add(S.FilmToe), Add(S.FilmShoulder), Add(S.FilmBlackClip), Add(S.FilmWhiteClip), Add(S.ToneCurveAmount);
		Add(S.ColorCorrectionShadowsMax), Add(S.ColorCorrectionHighlightsMin), Add(S.ColorCorrectionHighlightsMax);
		for (const FVector4* Grade : {&S.ColorSaturation, &S.ColorContrast, &S.ColorGamma, &S.ColorGain, &S.ColorOffset, &S.ColorSaturationShadows, &S.ColorContrastShadows,
									  &S.ColorGammaShadows, &S.ColorGainShadows, &S.ColorOffsetShadows, &S.ColorSaturationMidtones, &S.ColorContrastMidtones, &S.ColorGammaMidtones,
									  &S.ColorGainMidtones, &S.ColorOffsetMidtones, &S.ColorSaturationHighlights, &S.ColorContrastHighlights, &S.ColorGammaHighlights,
									  &S.ColorGainHighlights, &S.ColorOffsetHighlights})
		{
			Add(*Grade);
		}
	}
};
} // namespace

FProgressivePathTracedView& FProgressivePathTracedView::Get()
{
	// Destroyed at exit, which joins a render still in flight.
	static FProgressivePathTracedView View;
	return View;
}

FProgressivePathTracedView::~FProgressivePathTracedView()
{
	// Waits for the tracer, so that no render outlives the view.
	Stop();
}

void FProgressivePathTracedView::SetMaxPasses(int32 Passes)
{
	// With a limit of 0 there would be no pass for GetFrame to show.
	MaxPasses = FMath::Max(Passes, 1);
}

int32 FProgressivePathTracedView::GetMaxPasses()
{
	return MaxPasses;
}

// The thread count also holds where the core count is unknown and reported as 0: 0 - 1 is clamped
// to 1. With 8 cores it is 7, with 32 it is 16.
FPathTracerSettings FProgressivePathTracedView::MakeSettings(FIntPoint Size)
{
	FPathTracerSettings Settings;
	Settings.Size = Size;
	Settings.SamplesPerPixel = MaxPasses;
	// The game thread keeps a core of its own so that frames keep coming while passes are drawn.
	Settings.ThreadCount = FMath::Clamp(int32(std::thread::hardware_concurrency()) - 1, 1, 16);
	Settings.bPostProcess = true;
	return Settings;
}

// Runs on each GetFrame with a valid viewport, so it sticks to cheap values: addresses, transforms
// and revision counters instead of vertices or texels. Without a world just the view and size
// count.
uint64 FProgressivePathTracedView::ComputeSignature(const UWorld* World, const FMinimalViewInfo& View, FIntPoint Size)
{
	FSignature S;
	S.Add(Size.X), S.Add(Size.Y);
	S.Add(View.Location), S.Add(View.Rotation);
	S.Add(View.FOV), S.Add(View.OrthoWidth), S.Add(View.AspectRatio), S.Add(View.bConstrainAspectRatio), S.Add(uint8(View.ProjectionMode.GetValue()));
	S.Add(View.OffCenterProjectionOffset.X), S.Add(View.OffCenterProjectionOffset.Y);
	S.Add(View.PostProcessBlendWeight);
	S.Add(World);
	if (!World)
	{
		return S.Value;
	}
	// Hashes the blended result for this location, so a change in the world that alters the final
	// settings counts too.
	S.AddPostProcess(ComputeViewPostProcessSettings(World, View.Location, &View.PostProcessSettings, View.PostProcessBlendWeight));
	for (TActorIterator<AActor> It(const_cast<UWorld*>(World)); It; ++It)
	{
		const AActor* Actor = *It;
		// Hiding an actor takes its components out of the hash, which is enough to change the
		// signature.
		if (!Actor || Actor->IsHidden())
		{
			continue;
		}
		for (const UActorComponent* Component : Actor->GetComponents())
		{
			if (const ULightComponent* Light = Cast<ULightComponent>(Component))
			{
				// The address tells two lights with equal values apart.
				S.Add(Component);
				S.AddLight(*Light);
			}
			else if (const USkyLightComponent* Sky = Cast<USkyLightComponent>(Component))
			{
				S.Add(Component);
				S.Add(Sky->IsVisible()), S.Add(Sky->bAffectsWorld), S.Add(uint8(Sky->SourceType.GetValue())), S.Add(static_cast<const void*>(Sky->GetCubemap()));
				S.Add(Sky->GetLightColor()), S.Add(Sky->Intensity), S.Add(Sky->SourceCubemapAngle);
			}
			else if (const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component))
			{
				if (!Primitive->IsVisible() || Primitive->bHiddenInGame)
				{
					continue;
				}
				S.Add(Component);
				S.Add(Primitive->GetComponentTransform());
				// The revision counters stand for the render state and geometry, whose data is not
				// hashed.
				S.Add(Primitive->GetRenderStateRevision()), S.Add(Primitive->GetRenderGeometryRevision());
				const int32 Slots = Primitive->GetNumMaterials();
				S.Add(Slots);
				for (int32 Slot = 0; Slot < Slots; ++Slot)
				{
					S.AddMaterial(Primitive->GetMaterial(Slot));
				}
			}
		}
	}
	return S.Value;
}

// Fills OutPixels and returns true once a pass has been copied; otherwise returns false and leaves
// OutPixels alone.
bool FProgressivePathTracedView::GetFrame(const UGameViewportClient* Viewport, const FMinimalViewInfo& View, FIntPoint Size, TArray<FColor>& OutPixels)
{
	const UWorld* World = Viewport ? Viewport->GetWorld() : nullptr;
	if (!Viewport || !Viewport->EngineShowFlags.PathTracing || !World || World->IsTearingDown() || Size.X <= 0 || Size.Y <= 0)
	{
		Stop();
		return false;
	}
	const uint64 NewSignature = ComputeSignature(World, View, Size);
	const bool bChanged = NewSignature != LastSignature;
	// Changed on two frames running: the camera or something in the scene is moving. The scene is copied again
	// only once it holds still, so a drag does not copy it on every frame; the rasteriser shows it meanwhile.
	const bool bMoving = bChanged && bChangedBefore;
	// Example: a camera jump from A to B and then rest restarts at once on B. In a drag A, B, C, C
	// the frame with B restarts, the first C counts as moving and only stops the render, and the
	// second C starts the new one.
	bChangedBefore = bChanged;
	LastSignature = NewSignature;
	// Signature belongs to the running render, LastSignature to the previous frame. The viewport
	// is not hashed, so it is compared on its own.
	if (!Tracer || NewSignature != Signature || RenderedViewport.Get() != Viewport || RenderedWorld.Get() != World)
	{
		// Not Stop, which would also clear the motion history that bMoving depends on. Signature
		// becomes 0 here, so a later still frame comes back into this branch.
		StopRender();
		if (bMoving)
		{
			return false;
		}
		Tracer = std::make_unique<FPathTracer>();
		if (!Tracer->Begin(World, View, MakeSettings(Size)))
		{
			// Without a tracer the next call tries again.
			Tracer.reset();
			return false;
		}
		Signature = NewSignature;
		RenderedViewport = Viewport;
		RenderedWorld = World;
		++RestartCount;
		Tracer->StartAsync();
	}
	const int32 Passes = Tracer->GetCompletedPasses();
	if (Passes == 0)
	{
		return false;
	}
	// If the copy fails, ShownPasses stays as it was: the earlier image is shown again and the
	// next call retries.
	if (Passes != ShownPasses && Tracer->GetPixels(Shown))
	{
		ShownPasses = Passes;
	}
	if (ShownPasses == 0)
	{
		return false;
	}
	OutPixels = Shown;
	return true;
}

// Ends the render without needing a GetFrame call, for instance when its viewport or world is gone
// and the weak pointers yield null.
void FProgressivePathTracedView::StopIfUnwanted()
{
	if (!Tracer)
	{
		return;
	}
	const UGameViewportClient* Viewport = RenderedViewport.Get();
	const UWorld* World = RenderedWorld.Get();
	if (!Viewport || !World || World->IsTearingDown() || !Viewport->EngineShowFlags.PathTracing || Viewport->GetWorld() != World)
	{
		Stop();
	}
}

void FProgressivePathTracedView::Stop()
{
	StopRender();
	// With the history cleared, the next GetFrame sees a first change, not motion, and starts a
	// render at once.
	LastSignature = 0;
	bChangedBefore = false;
}

void FProgressivePathTracedView::StopRender()
{
	if (Tracer)
	{
		// The order matters: Cancel asks the render to end, Wait blocks until it has, and only
		// then may the tracer be freed.
		Tracer->Cancel();
		Tracer->Wait();
		Tracer.reset();
	}
	RenderedViewport.Reset();
	RenderedWorld.Reset();
	Signature = 0;
	// Drops the old image too, so it cannot appear as the first frame of the next render.
	Shown.Reset();
	ShownPasses = 0;
}
