/*
 * Renders an image progressively by tracing random light paths through a scene gathered from a
 * world. Begin stops earlier work, gathers the scene and sizes the buffers. Each RenderPass then
 * has threads draw tiles, one sample per pixel, into PassSamples and adds the finished pass to
 * Accumulated under ImageLock. StartAsync repeats passes on the Driver thread until they are done
 * or cancelled, and the pixel getters average the sum so far. Settings, Scene and PassSamples have
 * no lock, so they may change only while no pass is running.
 */
#include "PathTracer.h"

#include "PathTracerScene.h"

#include <cmath>

namespace
{
constexpr float Pi = 3.14159265358979f;
/** Rays may pass through this many see-through surfaces beyond their bounces. */
constexpr int32 MaxPassThroughs = 16;

// Every step can be undone, so different inputs give different outputs. Neighbouring pixel or pass
// numbers thus become unrelated seeds instead of visible patterns. Zero stays zero.
uint64 Hash(uint64 Value)
{
	Value ^= Value >> 33;
	Value *= 0xff51afd7ed558ccdull;
	Value ^= Value >> 33;
	Value *= 0xc4ceb9fe1a85ec53ull;
	Value ^= Value >> 33;
	return Value;
}

// A zero vector gives +Z instead of a division by zero, so callers get a unit direction from it
// too.
FVector3f Normalize(const FVector3f& V)
{
	const float Length = std::sqrt(V | V);
	return Length > 0.0f ? V * (1.0f / Length) : FVector3f(0, 0, 1);
}

/** Two directions at right angles to N and to each other. */
void Basis(const FVector3f& N, FVector3f& OutT, FVector3f& OutB)
{
	// Taking the sign from N.Z keeps Sign + N.Z at least 1 in size, so the division below holds
	// for every unit N, even one pointing straight down. For N = (0, 0, 1), A is -0.5 and the
	// results are the X and Y axes.
	const float Sign = std::copysign(1.0f, N.Z);
	const float A = -1.0f / (Sign + N.Z);
	const float B = N.X * N.Y * A;
	OutT = FVector3f(1.0f + Sign * N.X * N.X * A, Sign * B, -Sign * N.X);
	OutB = FVector3f(B, Sign + N.Y * N.Y * A, -N.Y);
}

// Picks an even point on the unit disc and lifts it onto the hemisphere around N, which makes a
// direction's density its cosine over pi. FBrdf::Pdf relies on exactly that density.
FVector3f CosineDirection(const FVector3f& N, float U1, float U2)
{
	FVector3f T, B;
	Basis(N, T, B);
	const float Radius = std::sqrt(U1);
	const float Phi = 2.0f * Pi * U2;
	return Normalize(T * (Radius * std::cos(Phi)) + B * (Radius * std::sin(Phi)) + N * std::sqrt(FMath::Max(0.0f, 1.0f - U1)));
}

/** A direction within HalfAngle of Axis, evenly over the cone's solid angle. */
FVector3f ConeDirection(const FVector3f& Axis, float HalfAngle, float U1, float U2)
{
	if (HalfAngle <= 0.0f)
	{
		return Axis;
	}
	FVector3f T, B;
	Basis(Axis, T, B);
	// Equal steps in the cosine cover equal solid angle, so U1 runs evenly from the axis (1) to
	// the rim (cos HalfAngle).
	const float CosTheta = 1.0f - U1 * (1.0f - std::cos(HalfAngle));
	const float SinTheta = std::sqrt(FMath::Max(0.0f, 1.0f - CosTheta * CosTheta));
	const float Phi = 2.0f * Pi * U2;
	return Normalize(T * (SinTheta * std::cos(Phi)) + B * (SinTheta * std::sin(Phi)) + Axis * CosTheta);
}

// Multiplies colour only; alpha comes from A, so the order of the arguments matters for alpha.
FLinearColor Mul(const FLinearColor& A, const FLinearColor& B)
{
	return FLinearColor(A.R * B.R, A.G * B.G, A.B * B.B, A.A);
}

/** The surface at a hit, with its material applied. */
struct FSurface
{
	FVector3f Position;
	FVector3f Normal;
	FVector3f GeometricNormal;
	FLinearColor Albedo;
	FLinearColor Emissive;
	float Roughness;
	float Metallic;
};

// Diffuse plus GGX specular reflection at one surface point. Sample picks a direction, Pdf gives
// its density and Evaluate its reflectance; DrawTile divides the last by the second, so a change
// to one lobe must be made in all three or the image gets too bright or too dark. N, V and L are
// unit vectors pointing away from the surface.
struct FBrdf
{
	FLinearColor Diffuse;
	FLinearColor F0;
	float Alpha;
	float SpecularChance;

	explicit FBrdf(const FSurface& Surface)
	{
		// Metals have no diffuse part; their albedo becomes the mirror colour F0 instead, while
		// other surfaces reflect 4% head on.
		Diffuse = Surface.Albedo * (1.0f - Surface.Metallic);
		F0 = FMath::Lerp(FLinearColor(0.04f, 0.04f, 0.04f, 1.0f), Surface.Albedo, Surface.Metallic);
		// The floor keeps the highlight of a perfectly smooth surface finite, as Distribution
		// peaks at 1 / (Pi * Alpha^2).
		Alpha = FMath::Max(Surface.Roughness * Surface.Roughness, 1e-3f);
		// The share of bounces that sample the highlight. Metallic 0 with roughness 0.5 gives 0.2;
		// metallic 1 with roughness 0 gives 1.1, cut to 0.95. It stays off 0 and 1 so that both
		// lobes keep being sampled.
		SpecularChance = FMath::Clamp(0.1f + 0.8f * Surface.Metallic + 0.2f * (1.0f - Surface.Roughness), 0.05f, 0.95f);
	}

	// The GGX density of microfacets facing the half vector. At Alpha 1 it is a flat 1 / Pi;
	// smaller values gather it around NdotH = 1.
	float Distribution(float NdotH) const
	{
		const float A2 = Alpha * Alpha;
		const float D = NdotH * NdotH * (A2 - 1.0f) + 1.0f;
		return A2 / (Pi * D * D);
	}
	float Visibility(float NdotV, float NdotL) const
	{
		// Smith's height-correlated masking for GGX, over 4 NdotV NdotL.
		const float A2 = Alpha * Alpha;
		const float V = NdotL * std::sqrt(NdotV * NdotV * (1.0f - A2) + A2);
		const float L = NdotV * std::sqrt(NdotL * NdotL * (1.0f - A2) + A2);
		// The division by 4 NdotV NdotL is already included, so Evaluate must not repeat it.
		// Looking and lighting straight on gives 0.5 / 2 = 0.25.
		return 0.5f / FMath::Max(V + L, 1e-6f);
	}
	FLinearColor Fresnel(float VdotH) const
	{
		// Schlick's approximation: F0 when seen head on, rising to white at grazing angles.
		const float F = std::pow(1.0f - FMath::Clamp(VdotH, 0.0f, 1.0f), 5.0f);
		return F0 + (FLinearColor(1, 1, 1, 1) - F0) * F;
	}

	/** The reflectance times the cosine towards L. */
	FLinearColor Evaluate(const FVector3f& N, const FVector3f& V, const FVector3f& L) const
	{
		const float NdotL = N | L, NdotV = FMath::Max(N | V, 1e-4f);
		if (NdotL <= 0.0f)
		{
			return FLinearColor::Black;
		}
		const FVector3f H = Normalize(V + L);
		const FLinearColor Specular = Fresnel(V | H) * (Distribution(FMath::Max(N | H, 0.0f)) * Visibility(NdotV, NdotL));
		return (Diffuse * (1.0f / Pi) + Specular) * NdotL;
	}
	// The density of Sample returning L. Either lobe could have produced the same direction, so
	// both densities are added, weighted by how often each is chosen. Dividing by 4 VdotH turns
	// the density of half vectors into one of mirrored directions.
	float Pdf(const FVector3f& N, const FVector3f& V, const FVector3f& L) const
	{
		const float NdotL = N | L;
		if (NdotL <= 0.0f)
		{
			return 0.0f;
		}
		const FVector3f H = Normalize(V + L);
		const float NdotH = FMath::Max(N | H, 0.0f);
		const float VdotH = FMath::Max(V | H, 1e-4f);
		return (1.0f - SpecularChance) * NdotL / Pi + SpecularChance * Distribution(NdotH) * NdotH / (4.0f * VdotH);
	}
	FVector3f Sample(const FVector3f& N, const FVector3f& V, FPathTracerRandom& Random) const
	{
		// All three numbers are drawn before the lobe is chosen, so both branches use up the same
		// amount of the random sequence.
		const float Choice = Random.Uniform();
		const float U1 = Random.Uniform(), U2 = Random.Uniform();
		if (Choice >= SpecularChance)
		{
			return CosineDirection(N, U1, U2);
		}
		// A GGX half vector, mirrored about.
		const float CosTheta = std::sqrt((1.0f - U1) / (1.0f + (Alpha * Alpha - 1.0f) * U1));
		const float SinTheta = std::sqrt(FMath::Max(0.0f, 1.0f - CosTheta * CosTheta));
		const float Phi = 2.0f * Pi * U2;
		FVector3f T, B;
		Basis(N, T, B);
		const FVector3f H = Normalize(T * (SinTheta * std::cos(Phi)) + B * (SinTheta * std::sin(Phi)) + N * CosTheta);
		// Mirroring V about a tilted H can point below the surface. Pdf returns 0 for such a
		// direction, and DrawTile then ends the path.
		return Normalize(H * (2.0f * (V | H)) - V);
	}
};

/** Exposure, vignette, grading and tone curve of the view, as the 3D view applies them, then sRGB. */
struct FDisplayTransform
{
	// Held by reference, so the settings must outlive this object.
	const FPostProcessSettings& S;
	FLinearColor ExposureTint;
	float Vignette;

	explicit FDisplayTransform(const FPostProcessSettings& Settings)
		: S(Settings)
	{
		// The bias counts from the default, so a scene that leaves it alone keeps the brightness its lights were tuned to.
		const float Exposure = std::pow(2.0f, Settings.AutoExposureBias - FPostProcessSettings().AutoExposureBias);
		// Each step of bias doubles the light: one above the default gives a factor of 2, one
		// below gives 0.5.
		ExposureTint = FLinearColor(Settings.SceneColorTint.R * Exposure, Settings.SceneColorTint.G * Exposure, Settings.SceneColorTint.B * Exposure, 1.0f);
		Vignette = FMath::Clamp(Settings.VignetteIntensity, 0.0f, 1.0f);
	}

	static float Luminance(const float C[3]) { return 0.2126f * C[0] + 0.7152f * C[1] + 0.0722f * C[2]; }

	// Grades a colour for one tonal zone, combining the overall controls (0) with the zone's own
	// (Z). W is a master value for all three channels: it multiplies, except for offsets, where it
	// adds.
	void GradeZone(const float In[3], const FVector4& Sat0, const FVector4& SatZ, const FVector4& Con0, const FVector4& ConZ, const FVector4& Gam0, const FVector4& GamZ, const FVector4& Gain0,
				   const FVector4& GainZ, const FVector4& Off0, const FVector4& OffZ, float Out[3]) const
	{
		const float L = Luminance(In);
		for (int32 C = 0; C < 3; ++C)
		{
			const float Saturation = float(Sat0[C] * Sat0.W * SatZ[C] * SatZ.W);
			const float Contrast = float(Con0[C] * Con0.W * ConZ[C] * ConZ.W);
			const float Gamma = float(Gam0[C] * Gam0.W * GamZ[C] * GamZ.W);
			const float Gain = float(Gain0[C] * Gain0.W * GainZ[C] * GainZ.W);
			const float Offset = float(Off0[C] + Off0.W + OffZ[C] + OffZ.W);
			// Saturation scales the distance from the grey of equal luminance, so 0 gives grey.
			// The result is kept from going negative because the powers below would turn it into
			// NaN.
			float V = FMath::Max(0.0f, L + (In[C] - L) * Saturation);
			// Contrast pivots on middle grey: 0.18 maps to itself whatever the exponent.
			V = std::pow(V / 0.18f, Contrast) * 0.18f;
			V = std::pow(V, 1.0f / FMath::Max(Gamma, 1e-3f));
			Out[C] = V * Gain + Offset;
		}
	}

	static float SmoothStep(float A, float B, float X)
	{
		const float T = FMath::Clamp((X - A) / FMath::Max(B - A, 1e-6f), 0.0f, 1.0f);
		return T * T * (3.0f - 2.0f * T);
	}

	// Grades the colour once for each zone, from the same input, then blends the three results by
	// luminance. C is overwritten only at the end.
	void Grade(float C[3]) const
	{
		const float L = Luminance(C);
		const float ShadowsMax = FMath::Max(S.ColorCorrectionShadowsMax, 1e-3f);
		// The upper end is kept above the lower one, so the highlight ramp always has some width.
		const float HighlightsMax = FMath::Max(S.ColorCorrectionHighlightsMax, S.ColorCorrectionHighlightsMin + 1e-3f);
		const float Shadows = 1.0f - SmoothStep(0.0f, ShadowsMax, L);
		const float Highlights = SmoothStep(S.ColorCorrectionHighlightsMin, HighlightsMax, L);
		// Midtones take what is left, so the weights add up to 1. With ShadowsMax at 0.1, a
		// luminance of 0.05 is half shadows.
		const float Midtones = 1.0f - Shadows - Highlights;
		float A[3], B[3], D[3];
		GradeZone(C, S.ColorSaturation, S.ColorSaturationShadows, S.ColorContrast, S.ColorContrastShadows, S.ColorGamma, S.ColorGammaShadows, S.ColorGain, S.ColorGainShadows, S.ColorOffset,
				  S.ColorOffsetShadows, A);
		GradeZone(C, S.ColorSaturation, S.ColorSaturationMidtones, S.ColorContrast, S.ColorContrastMidtones, S.ColorGamma, S.ColorGammaMidtones, S.ColorGain, S.ColorGainMidtones, S.ColorOffset,
				  S.ColorOffsetMidtones, B);
		GradeZone(C, S.ColorSaturation, S.ColorSaturationHighlights, S.ColorContrast, S.ColorContrastHighlights, S.ColorGamma, S.ColorGammaHighlights, S.ColorGain, S.ColorGainHighlights,
				  S.ColorOffset, S.ColorOffsetHighlights, D);
		for (int32 Channel = 0; Channel < 3; ++Channel)
		{
			C[Channel] = A[Channel] * Shadows + B[Channel] * Midtones + D[Channel] * Highlights;
		}
	}

	/** A filmic curve in log space: a toe, a straight part of the given slope and a shoulder, grey (0.18) kept. */
	float ToneCurve(float C) const
	{
		const float Slope = FMath::Max(S.FilmSlope, 0.01f), Toe = S.FilmToe, Shoulder = S.FilmShoulder, BlackClip = S.FilmBlackClip, WhiteClip = S.FilmWhiteClip;
		const float ToeScale = 1.0f + BlackClip - Toe;
		const float ShoulderScale = 1.0f + WhiteClip - Shoulder;
		const float InMatch = 0.18f, OutMatch = 0.18f;
		float ToeMatch;
		// Both branches place the toe's end so that 0.18 comes out as 0.18. With a large Toe value
		// grey lies on the straight part, so the line is solved for it; otherwise grey is on the
		// toe and the S-curve is inverted.
		if (Toe > 0.8f)
		{
			ToeMatch = (1.0f - Toe - OutMatch) / Slope + std::log10(InMatch);
		}
		else
		{
			const float Bt = (OutMatch + BlackClip) / ToeScale - 1.0f;
			ToeMatch = std::log10(InMatch) - 0.5f * std::log((1.0f + Bt) / (1.0f - Bt)) * (ToeScale / Slope);
		}
		// The offset makes the straight part equal 1 - Toe at ToeMatch and Shoulder at
		// ShoulderMatch. The two S-curves have the same values there, so the pieces join without a
		// step.
		const float StraightMatch = (1.0f - Toe) / Slope - ToeMatch;
		const float ShoulderMatch = Shoulder / Slope - StraightMatch;
		// The floor keeps the logarithm finite for zero or for negative values left by a grading
		// offset.
		const float LogColor = std::log10(FMath::Max(C, 1e-10f));
		const float Straight = Slope * (LogColor + StraightMatch);
		float ToeColor = -BlackClip + (2.0f * ToeScale) / (1.0f + std::exp((-2.0f * Slope / ToeScale) * (LogColor - ToeMatch)));
		float ShoulderColor = (1.0f + WhiteClip) - (2.0f * ShoulderScale) / (1.0f + std::exp((2.0f * Slope / ShoulderScale) * (LogColor - ShoulderMatch)));
		// Outside its own range each curve falls back to the straight line, so the blend below has
		// no effect in the middle part.
		ToeColor = LogColor < ToeMatch ? ToeColor : Straight;
		ShoulderColor = LogColor > ShoulderMatch ? ShoulderColor : Straight;
		float T = FMath::Clamp((LogColor - ToeMatch) / (ShoulderMatch - ToeMatch), 0.0f, 1.0f);
		T = ShoulderMatch < ToeMatch ? 1.0f - T : T;
		T = (3.0f - 2.0f * T) * T * T;
		const float Curve = FMath::Max(ToeColor + (ShoulderColor - ToeColor) * T, 0.0f);
		const float Amount = FMath::Clamp(S.ToneCurveAmount, 0.0f, 1.0f);
		// An amount of 0 leaves the graded colour as it is, 1 applies the full curve.
		return C + (Curve - C) * Amount;
	}

	// Radius is 0 at the image centre and 1 in a corner. Exposure and vignette scale the light
	// before grading; the result is still linear, and GetPixels does the sRGB encoding.
	FLinearColor Apply(const FLinearColor& Scene, float Radius) const
	{
		// The cube keeps the middle bright: at full vignette, radius 0.5 keeps 92.5% of the light
		// and a corner 40%.
		const float Darkening = 1.0f - Vignette * 0.6f * Radius * Radius * Radius;
		// The 3D view's table spans 18 stops from 2^-12; the same range is kept here.
		float C[3] = {Scene.R * ExposureTint.R * Darkening, Scene.G * ExposureTint.G * Darkening, Scene.B * ExposureTint.B * Darkening};
		for (float& Channel : C)
		{
			Channel = FMath::Clamp(Channel, std::exp2(-12.0f), std::exp2(6.0f));
		}
		Grade(C);
		return FLinearColor(ToneCurve(C[0]), ToneCurve(C[1]), ToneCurve(C[2]), 1.0f);
	}
};
} // namespace

FPathTracer::FPathTracer() = default;

// The driver uses this object's members and a joinable std::thread must not be destroyed, so it is
// stopped and joined first.
FPathTracer::~FPathTracer()
{
	Cancel();
	Wait();
}

// Prepares a render without drawing anything; RenderPass or StartAsync must follow. On failure
// Scene stays null, which makes those two do nothing.
bool FPathTracer::Begin(const UWorld* World, const FMinimalViewInfo& View, const FPathTracerSettings& InSettings)
{
	// The old driver must be gone before anything below changes, and before bCancelled is cleared,
	// or it would carry on with the new state.
	Cancel();
	Wait();
	Settings = InSettings;
	Settings.SamplesPerPixel = FMath::Max(Settings.SamplesPerPixel, 1);
	// Zero bounces are allowed and leave emission, sky and direct light.
	Settings.MaxBounces = FMath::Clamp(Settings.MaxBounces, 0, 64);
	Settings.TileSize = FMath::Clamp(Settings.TileSize, 4, 256);
	CompletedPasses = 0;
	CompletedTiles = 0;
	bCancelled = false;
	Scene.reset();
	{
		std::lock_guard<std::mutex> Lock(ImageLock);
		Accumulated.Reset();
	}
	// Widening to 64 bits keeps the product from overflowing. The limit of 268,435,456 pixels also
	// keeps every pixel index within int32.
	if (!World || Settings.Size.X <= 0 || Settings.Size.Y <= 0 || int64(Settings.Size.X) * Settings.Size.Y > 16384ll * 16384ll)
	{
		TilesX = TilesY = 0;
		return false;
	}
	Scene = std::make_unique<FPathTracerScene>();
	Scene->Gather(World, View, Settings.Size);
	Scene->BuildBVH();
	// Rounds up so a partial tile covers the remainder: 100 pixels in tiles of 32 give 131 / 32 =
	// 4 tiles, the last 4 pixels wide.
	TilesX = (Settings.Size.X + Settings.TileSize - 1) / Settings.TileSize;
	TilesY = (Settings.Size.Y + Settings.TileSize - 1) / Settings.TileSize;
	{
		std::lock_guard<std::mutex> Lock(ImageLock);
		Accumulated.Init(FLinearColor(0, 0, 0, 0), Settings.Size.X * Settings.Size.Y);
	}
	PassSamples.Init(FLinearColor(0, 0, 0, 0), Settings.Size.X * Settings.Size.Y);
	return true;
}

bool FPathTracer::IsComplete() const
{
	return Scene && !bCancelled.load() && CompletedPasses.load() >= Settings.SamplesPerPixel;
}

// Counts tiles rather than passes, so it also moves within a pass. With 100 tiles and 4 samples,
// 100 finished tiles give 0.25.
float FPathTracer::GetProgress() const
{
	const int64 Total = int64(TilesX) * TilesY * Settings.SamplesPerPixel;
	return Total > 0 ? FMath::Clamp(float(double(CompletedTiles.load()) / double(Total)), 0.0f, 1.0f) : 0.0f;
}

int32 FPathTracer::GetTriangleCount() const
{
	return Scene ? Scene->Triangles.Num() : 0;
}

// Draws one more sample for every pixel, blocking until done. Returns true only if the whole pass
// was added, which is what keeps the loop in StartAsync going.
bool FPathTracer::RenderPass()
{
	const int32 Pass = CompletedPasses.load();
	if (!Scene || bCancelled.load() || Pass >= Settings.SamplesPerPixel)
	{
		return false;
	}
	const int32 TileCount = TilesX * TilesY;
	std::atomic<int32> NextTile{0};
	auto Worker = [&]()
	{
		// Threads take the next free tile from the shared counter, so slow tiles don't hold up the
		// rest. Tiles don't overlap, so PassSamples needs no lock.
		for (int32 Tile = NextTile++; Tile < TileCount && !bCancelled.load(); Tile = NextTile++)
		{
			DrawTile(Pass, Tile);
			++CompletedTiles;
		}
	};
	// hardware_concurrency may return 0 when the count is unknown; the clamp makes that one
	// thread.
	const int32 ThreadCount = Settings.ThreadCount > 0 ? Settings.ThreadCount : FMath::Clamp(int32(std::thread::hardware_concurrency()), 1, 16);
	TArray<std::thread> Threads;
	// Starts at 1 because the calling thread works as well.
	for (int32 Thread = 1; Thread < ThreadCount && Thread < TileCount; ++Thread)
	{
		Threads.Emplace(Worker);
	}
	Worker();
	// The workers use NextTile on this stack frame, and the sum below needs their finished pixels,
	// so all must be joined here.
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	// A cancelled pass may have missing tiles. Dropping it keeps the same number of samples in
	// every pixel of Accumulated.
	if (bCancelled.load())
	{
		return false;
	}
	{
		std::lock_guard<std::mutex> Lock(ImageLock);
		for (int32 Index = 0; Index < Accumulated.Num(); ++Index)
		{
			Accumulated[Index] += PassSamples[Index];
		}
	}
	++CompletedPasses;
	return true;
}

void FPathTracer::StartAsync()
{
	// Assigning to a thread that is still joinable would terminate the program. If a render is
	// running, this call blocks until it ends.
	Wait();
	if (!Scene || IsComplete() || bCancelled.load())
	{
		return;
	}
	// Set before the thread starts; otherwise a very short render could clear it first and leave
	// it stuck at true.
	bRunning = true;
	Driver = std::thread(
		[this]()
		{
			while (RenderPass())
			{
			}
			bRunning = false;
		});
}

// Only raises the flag and returns at once. Tiles already begun are still drawn to the end, so
// call Wait before relying on the work having stopped. Only Begin lowers the flag again.
void FPathTracer::Cancel()
{
	bCancelled = true;
}

void FPathTracer::Wait()
{
	if (Driver.joinable())
	{
		Driver.join();
	}
}

void FPathTracer::GetLinearPixels(TArray<FLinearColor>& OutPixels) const
{
	std::lock_guard<std::mutex> Lock(ImageLock);
	// Before the first pass the sum is zero, and dividing by 1 gives a black image.
	const int32 Passes = FMath::Max(CompletedPasses.load(), 1);
	OutPixels.SetNumUninitialized(Accumulated.Num());
	for (int32 Index = 0; Index < Accumulated.Num(); ++Index)
	{
		const FLinearColor& Sum = Accumulated[Index];
		OutPixels[Index] = FLinearColor(Sum.R / Passes, Sum.G / Passes, Sum.B / Passes, 1.0f);
	}
}

bool FPathTracer::GetPixels(TArray<FColor>& OutPixels) const
{
	if (!Scene || CompletedPasses.load() == 0)
	{
		return false;
	}
	TArray<FLinearColor> Linear;
	GetLinearPixels(Linear);
	const FDisplayTransform Display(Scene->PostProcess);
	const int32 Width = Settings.Size.X, Height = Settings.Size.Y;
	const double Aspect = double(Width) / double(Height);
	// Distance from the centre to a corner in units of image height, so the vignette is round in
	// pixels and reaches 1 at the corners.
	const double MaxRadius = std::sqrt(Aspect * Aspect * 0.25 + 0.25);
	OutPixels.SetNumUninitialized(Linear.Num());
	for (int32 Y = 0; Y < Height; ++Y)
	{
		for (int32 X = 0; X < Width; ++X)
		{
			const int32 Index = Y * Width + X;
			FLinearColor Color = Linear[Index];
			// Pixels outside the view's rectangle hold black bars and skip the transform, whose
			// lower clamp would lift them off zero.
			if (Settings.bPostProcess && Scene->ImageRect.Contains(FIntPoint(X, Y)))
			{
				const double CX = ((X + 0.5) / Width - 0.5) * Aspect, CY = (Y + 0.5) / Height - 0.5;
				Color = Display.Apply(Color, float(FMath::Clamp(std::sqrt(CX * CX + CY * CY) / MaxRadius, 0.0, 1.0)));
			}
			OutPixels[Index] = FLinearColor(FMath::Clamp(Color.R, 0.0f, 1.0f), FMath::Clamp(Color.G, 0.0f, 1.0f), FMath::Clamp(Color.B, 0.0f, 1.0f), 1.0f).ToFColor(true);
		}
	}
	return true;
}

// Runs on several threads at once: it reads the shared scene and writes only its own tile's
// pixels.
void FPathTracer::DrawTile(int32 Pass, int32 Tile)
{
	const FPathTracerScene& S = *Scene;
	const int32 Width = Settings.Size.X, Height = Settings.Size.Y;
	const int32 X0 = (Tile % TilesX) * Settings.TileSize, Y0 = (Tile / TilesX) * Settings.TileSize;
	const int32 X1 = FMath::Min(X0 + Settings.TileSize, Width), Y1 = FMath::Min(Y0 + Settings.TileSize, Height);
	const FIntRect& Rect = S.ImageRect;
	const FVector3f Origin(float(S.View.Location.X), float(S.View.Location.Y), float(S.View.Location.Z));
	const FVector3f Forward = FVector3f(S.View.Rotation.RotateVector(FVector(1, 0, 0)));
	const FVector3f Right = FVector3f(S.View.Rotation.RotateVector(FVector(0, 1, 0)));
	const FVector3f Up = FVector3f(S.View.Rotation.RotateVector(FVector(0, 0, 1)));
	const float RectWidth = float(FMath::Max(Rect.Width(), 1)), RectHeight = float(FMath::Max(Rect.Height(), 1));
	const FVector2f Shift(float(S.View.OffCenterProjectionOffset.X), float(S.View.OffCenterProjectionOffset.Y));

	for (int32 Y = Y0; Y < Y1; ++Y)
	{
		for (int32 X = X0; X < X1; ++X)
		{
			const int32 Index = Y * Width + X;
			if (!Rect.Contains(FIntPoint(X, Y)))
			{
				PassSamples[Index] = FLinearColor(0, 0, 0, 0);
				continue;
			}
			// Seeded by pixel, pass and Settings.Seed alone, so the numbers a pixel gets don't
			// depend on which thread draws it or when.
			FPathTracerRandom Random(Hash(uint64(Settings.Seed) * 0x9E3779B97F4A7C15ull + uint64(Index)), Hash(uint64(Pass) + 0x632BE59BD9B4E019ull));
			// Screen coordinates from -1 to 1, Y up.
			const float SX = ((X - Rect.Min.X) + Random.Uniform()) / RectWidth * 2.0f - 1.0f + Shift.X;
			// The random offset inside the pixel smooths edges as passes add up.
			const float SY = 1.0f - ((Y - Rect.Min.Y) + Random.Uniform()) / RectHeight * 2.0f + Shift.Y;
			FVector3f RayOrigin, Direction;
			if (S.bOrthographic)
			{
				RayOrigin = Origin + Right * (SX * float(S.HalfExtents.X)) + Up * (SY * float(S.HalfExtents.Y));
				Direction = Forward;
			}
			else
			{
				Direction = Normalize(Forward + Right * (SX * float(S.HalfExtents.X)) + Up * (SY * float(S.HalfExtents.Y)));
				RayOrigin = Origin;
				if (S.LensRadius > 0.0f)
				{
					// A thin lens: rays from across the aperture meet on the plane in focus.
					const float FocusT = S.FocusDistance / FMath::Max(Direction | Forward, 1e-4f);
					// Dividing by the cosine puts the focus on a plane, not a sphere: with
					// FocusDistance 100, a ray at cosine 0.5 focuses 200 along its length.
					const FVector3f Focus = Origin + Direction * FocusT;
					const float Radius = S.LensRadius * std::sqrt(Random.Uniform());
					const float Phi = 2.0f * Pi * Random.Uniform();
					RayOrigin = Origin + Right * (Radius * std::cos(Phi)) + Up * (Radius * std::sin(Phi));
					Direction = Normalize(Focus - RayOrigin);
				}
			}

			FLinearColor Radiance(0, 0, 0, 0);
			FLinearColor Throughput(1, 1, 1, 1);
			int32 Bounce = 0;
			int32 PassThroughs = 0;
			// Each turn follows one ray. Throughput is the share of light found from here on that
			// still reaches the camera.
			while (true)
			{
				FPathTracerHit Hit;
				if (!S.Intersect(RayOrigin, Direction, 1e9f, Hit))
				{
					// Rays that haven't bounced show the plain background if there is no sky cube;
					// bounced rays are lit by the environment.
					const FLinearColor Sky = Bounce == 0 && !S.HasSkyCube() ? Settings.Background : S.Environment(Direction);
					Radiance += Mul(Throughput, Sky);
					break;
				}
				const FPathTracerTriangle& Triangle = S.Triangles[Hit.Triangle];
				const FPathTracerMaterial& Material = S.Materials[Triangle.Material];
				const float W = 1.0f - Hit.U - Hit.V;
				const FVector2f UV = Triangle.UV[0] * W + Triangle.UV[1] * Hit.U + Triangle.UV[2] * Hit.V;
				const FLinearColor VertexColor = Triangle.Color[0] * W + Triangle.Color[1] * Hit.U + Triangle.Color[2] * Hit.V;
				const FVector3f Position = RayOrigin + Direction * Hit.Distance;
				// Transparency is decided by chance: at coverage 0.3, 70% of rays go on, with
				// bounce count and throughput unchanged, and the average shows the blend. Once the
				// limit is reached the surface counts as solid, so the loop ends.
				if (Material.IsSeeThrough() && PassThroughs < MaxPassThroughs && Random.Uniform() >= Material.Coverage(UV, VertexColor))
				{
					++PassThroughs;
					RayOrigin = Position;
					continue;
				}

				FSurface Surface;
				Surface.Position = Position;
				FVector3f Geometric = Normalize(Triangle.E1 ^ Triangle.E2);
				FVector3f Normal = Normalize(Triangle.N[0] * W + Triangle.N[1] * Hit.U + Triangle.N[2] * Hit.V);
				// Surfaces are seen from either side, like the 3D view draws them.
				if ((Geometric | Direction) > 0.0f)
				{
					// From here on the geometric normal faces the incoming ray, and the shading
					// normal is turned to the same side.
					Geometric = -Geometric;
				}
				if ((Normal | Geometric) < 0.0f)
				{
					Normal = -Normal;
				}
				if (Material.NormalTexture.IsValid())
				{
					const FLinearColor Texel = Material.NormalTexture.Sample(UV);
					const FVector3f TangentSpace((Texel.R * 2.0f - 1.0f) * Material.NormalScale, (Texel.G * 2.0f - 1.0f) * Material.NormalScale, Texel.B * 2.0f - 1.0f);
					// Removes the part of the tangent along the normal, as interpolated normals
					// are seldom at right angles to the triangle's edges.
					const FVector3f T = Normalize(Triangle.TangentU - Normal * (Triangle.TangentU | Normal));
					FVector3f B = Normal ^ T;
					// Mirrored UVs reverse the bitangent; without this their bumps would look
					// inverted.
					if ((B | Triangle.TangentV) < 0.0f)
					{
						B = -B;
					}
					const FVector3f Mapped = Normalize(T * TangentSpace.X + B * TangentSpace.Y + Normal * TangentSpace.Z);
					// A mapped normal that leans to or behind the real surface is ignored in
					// favour of the smooth one.
					if ((Mapped | Geometric) > 0.05f)
					{
						Normal = Mapped;
					}
				}
				Surface.Normal = Normal;
				Surface.GeometricNormal = Geometric;
				FLinearColor Albedo = Material.BaseColor;
				if (Material.BaseColorTexture.IsValid())
				{
					Albedo = Mul(Albedo, Material.BaseColorTexture.Sample(UV));
				}
				Surface.Albedo = Mul(Albedo, VertexColor);
				Surface.Emissive = Material.Emissive;
				if (Material.EmissiveTexture.IsValid())
				{
					Surface.Emissive = Mul(Surface.Emissive, Material.EmissiveTexture.Sample(UV));
				}
				Surface.Roughness = Material.Roughness;
				Surface.Metallic = Material.Metallic;
				if (Material.MetallicRoughnessTexture.IsValid())
				{
					const FLinearColor Texel = Material.MetallicRoughnessTexture.Sample(UV);
					Surface.Roughness = FMath::Clamp(Surface.Roughness * Texel.G, 0.02f, 1.0f);
					Surface.Metallic = FMath::Clamp(Surface.Metallic * Texel.B, 0.0f, 1.0f);
				}
				Radiance += Mul(Throughput, FLinearColor(Surface.Emissive.R, Surface.Emissive.G, Surface.Emissive.B, 0.0f));

				const FVector3f V = -Direction;
				const FBrdf Brdf(Surface);
				// Lifted off the surface so that shadow rays and the next bounce don't hit the
				// triangle they start from.
				const FVector3f ShadowOrigin = Position + Geometric * 0.05f;
				// Direct light: one point on every light, with a shadow ray.
				for (const FPathTracerLight& Light : S.Lights)
				{
					FVector3f ToLight;
					float Distance = 1e9f;
					float Falloff = 1.0f;
					if (Light.Type == LightType_Directional)
					{
						ToLight = ConeDirection(-Light.Direction, Light.SunHalfAngle, Random.Uniform(), Random.Uniform());
					}
					else
					{
						FVector3f Point = Light.Position;
						const float U1 = Random.Uniform(), U2 = Random.Uniform();
						if (Light.Type == LightType_Rect)
						{
							Point += Light.Right * ((U1 * 2.0f - 1.0f) * Light.RectHalfSize.X) + Light.Up * ((U2 * 2.0f - 1.0f) * Light.RectHalfSize.Y);
						}
						else if (Light.SourceRadius > 0.0f)
						{
							// A point on the sphere's disc facing the surface: soft edges for the shadow.
							const FVector3f Axis = Normalize(Position - Light.Position);
							FVector3f T, B;
							Basis(Axis, T, B);
							const float R = Light.SourceRadius * std::sqrt(U1), Phi = 2.0f * Pi * U2;
							Point += T * (R * std::cos(Phi)) + B * (R * std::sin(Phi));
						}
						const FVector3f Delta = Point - Position;
						Distance = std::sqrt(Delta | Delta);
						// Beyond its radius a light gives nothing, and at almost no distance the
						// direction can't be computed.
						if (Distance >= Light.Radius || Distance < 1e-3f)
						{
							continue;
						}
						ToLight = Delta * (1.0f / Distance);
						// Inverse square against a metre, windowed to reach zero at the attenuation radius, as the 3D view has it.
						const float Ratio = Distance / Light.Radius;
						const float Window = FMath::Square(FMath::Clamp(1.0f - Ratio * Ratio * Ratio * Ratio, 0.0f, 1.0f));
						// At 100 units the factor is 1 before the window, at 200 it is 0.25.
						// Closer than 10 units it stops growing, at 100.
						Falloff = Window * 10000.0f / FMath::Max(Distance * Distance, 100.0f);
						if (Light.Type == LightType_Spot)
						{
							const float Cos = -ToLight | Light.Direction;
							Falloff *= FMath::Clamp((Cos - Light.CosOuter) / FMath::Max(Light.CosInner - Light.CosOuter, 1e-4f), 0.0f, 1.0f);
						}
						else if (Light.Type == LightType_Rect)
						{
							Falloff *= FMath::Max(0.0f, -ToLight | Light.Direction);
						}
						// Ends the shadow ray just short of the sampled point, so geometry right
						// at the light doesn't block it.
						Distance -= 0.1f;
					}
					// Cheap tests come before the shadow ray. Both normals must face the light, or
					// a bent shading normal would let light leak in from behind.
					if (Falloff <= 0.0f || (ToLight | Geometric) <= 0.0f || (ToLight | Surface.Normal) <= 0.0f)
					{
						continue;
					}
					if (Light.bCastShadows && S.Occluded(ShadowOrigin, ToLight, Distance, Random))
					{
						continue;
					}
					// The lights' brightness is the irradiance they give a facing surface, hence the factor of pi.
					Radiance += Mul(Mul(Throughput, Brdf.Evaluate(Surface.Normal, V, ToLight)), Light.Brightness * (Falloff * Pi));
				}

				// The next bounce; emission is gathered where it lands, the lights only by the samples above.
				if (Bounce >= Settings.MaxBounces)
				{
					break;
				}
				const FVector3f Next = Brdf.Sample(Surface.Normal, V, Random);
				const float Pdf = Brdf.Pdf(Surface.Normal, V, Next);
				// Stops before dividing by a tiny density, and drops directions that a bent
				// shading normal sends into the surface.
				if (Pdf <= 1e-6f || (Next | Geometric) <= 0.0f)
				{
					break;
				}
				// Evaluate already contains the cosine, so only the density is divided out.
				Throughput = Mul(Throughput, Brdf.Evaluate(Surface.Normal, V, Next) * (1.0f / Pdf));
				++Bounce;
				// Russian roulette after the first bounces keeps long paths cheap without biasing the mean.
				if (Bounce >= 3)
				{
					const float Survive = FMath::Clamp(FMath::Max3(Throughput.R, Throughput.G, Throughput.B), 0.05f, 0.95f);
					if (Random.Uniform() >= Survive)
					{
						break;
					}
					// Survivors make up for the paths that ended: at Survive 0.25 one path in four
					// goes on, with four times the weight.
					Throughput = Throughput * (1.0f / Survive);
				}
				RayOrigin = ShadowOrigin;
				Direction = Next;
			}
			// A rare very bright path would stay visible as a white speck; its energy is clamped.
			const float Peak = FMath::Max3(Radiance.R, Radiance.G, Radiance.B);
			if (Peak > 64.0f)
			{
				// All channels are scaled alike to keep the hue: (128, 64, 0) becomes (64, 32, 0).
				Radiance = Radiance * (64.0f / Peak);
			}
			PassSamples[Index] = FLinearColor(Radiance.R, Radiance.G, Radiance.B, 1.0f);
		}
	}
}
