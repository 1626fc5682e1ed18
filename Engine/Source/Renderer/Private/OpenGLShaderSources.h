#pragma once

// GLSL of the OpenGL scene renderer. Everything is GLSL 3.30 core so that the OpenGL 3.3 floor runs the same code.
// What a material or frame does not use is left out by the preprocessor rather than skipped by a uniform: a software
// rasteriser runs both sides of a branch, so a variant per feature set is much cheaper there.

namespace OpenGLShaderSources
{
inline constexpr const char* SceneVertex = R"GLSL(
#version 330 core
layout(location = 0) in vec3 InPosition;
layout(location = 1) in vec3 InNormal;
layout(location = 2) in vec2 InUV;
layout(location = 3) in vec4 InColor;
uniform mat4 ViewProjection;
uniform mat4 Model;
uniform mat3 NormalMatrix;
out vec3 WorldPosition;
out vec3 WorldNormal;
out vec2 UV;
out vec4 VertexColor;
// The depth pre-pass and the lit pass must produce the same depth for their equality test.
invariant gl_Position;
void main()
{
	vec4 World = Model * vec4(InPosition, 1.0);
	WorldPosition = World.xyz;
	WorldNormal = NormalMatrix * InNormal;
	UV = InUV;
	VertexColor = InColor;
	gl_Position = ViewProjection * World;
}
)GLSL";

// Shared by the passes that look at a material: its texture slots with their transforms.
inline constexpr const char* MaterialCommon = R"GLSL(
uniform vec4 BaseColorFactor;
uniform float AlphaCutoff;
uniform int BlendMode;
uniform int TextureMask;
uniform sampler2D BaseColorTexture;
uniform mat3 UVTransforms[4];
const int SlotBaseColor = 0;
const int SlotNormal = 1;
const int SlotEmissive = 2;
const int SlotMetallicRoughness = 3;
bool HasTexture(int Slot) { return (TextureMask & (1 << Slot)) != 0; }
vec2 SlotUV(int Slot, vec2 InUV) { return (UVTransforms[Slot] * vec3(InUV, 1.0)).xy; }
vec4 SampleBaseColor(vec2 InUV, vec4 InVertexColor)
{
	vec4 Color = BaseColorFactor * InVertexColor;
#if BASE_COLOR_MAP
	if (HasTexture(SlotBaseColor))
	{
		Color *= texture(BaseColorTexture, SlotUV(SlotBaseColor, InUV));
	}
#endif
	return Color;
}
)GLSL";

inline constexpr const char* DepthOnlyFragment = R"GLSL(
in vec3 WorldPosition;
in vec3 WorldNormal;
in vec2 UV;
in vec4 VertexColor;
void main()
{
#if MASKED
	if (SampleBaseColor(UV, VertexColor).a < AlphaCutoff)
	{
		discard;
	}
#endif
}
)GLSL";

inline constexpr const char* LitFragment = R"GLSL(
in vec3 WorldPosition;
in vec3 WorldNormal;
in vec2 UV;
in vec4 VertexColor;
layout(location = 0) out vec4 OutColor;

uniform float Metallic;
uniform float Roughness;
uniform vec3 EmissiveFactor;
uniform float NormalScale;
uniform sampler2D NormalTexture;
uniform sampler2D EmissiveTexture;
uniform sampler2D MetallicRoughnessTexture;

uniform vec3 CameraPosition;
uniform vec3 CameraForward;
uniform int bOrthographic;

const int MaxLights = 32;
layout(std140) uniform FrameLights
{
	vec4 LightData[MaxLights * 6];
};
// The lights that reach this draw, as indices into the frame's lights.
const int MaxDrawLights = 16;
uniform int DrawLights[MaxDrawLights];
uniform ivec4 DrawLightCounts;
uniform vec3 AmbientColor;

uniform samplerCube SkyIrradiance;
uniform samplerCube SkySpecular;
uniform float SkySpecularMips;
uniform vec3 SkyScale;
uniform mat3 SkyRotation;

uniform sampler2DArrayShadow SunShadowMap;
uniform mat4 SunShadowMatrices[4];
uniform vec4 CascadeEnds;
uniform vec4 CascadeTexel;
uniform int CascadeCount;

uniform samplerCubeShadow LocalShadow0;
uniform samplerCubeShadow LocalShadow1;
uniform samplerCubeShadow LocalShadow2;
uniform samplerCubeShadow LocalShadow3;
uniform vec4 LocalShadowLights[4];

const float Pi = 3.14159265;

mat3 CotangentFrame(vec3 N, vec3 P, vec2 InUV)
{
	// Tangents from screen derivatives: meshes need not carry any.
	vec3 DP1 = dFdx(P);
	vec3 DP2 = dFdy(P);
	vec2 DUV1 = dFdx(InUV);
	vec2 DUV2 = dFdy(InUV);
	vec3 DP2Perp = cross(DP2, N);
	vec3 DP1Perp = cross(N, DP1);
	vec3 T = DP2Perp * DUV1.x + DP1Perp * DUV2.x;
	vec3 B = DP2Perp * DUV1.y + DP1Perp * DUV2.y;
	float Scale = inversesqrt(max(max(dot(T, T), dot(B, B)), 1e-20));
	return mat3(T * Scale, B * Scale, N);
}

float SunShadow(vec3 P, vec3 N)
{
	if (CascadeCount == 0)
	{
		return 1.0;
	}
	float Depth = dot(P - CameraPosition, CameraForward);
	int Cascade = 0;
	for (; Cascade < CascadeCount - 1 && Depth > CascadeEnds[Cascade]; ++Cascade)
	{
	}
	if (Depth > CascadeEnds[CascadeCount - 1])
	{
		return 1.0;
	}
	vec4 Shadow = SunShadowMatrices[Cascade] * vec4(P + N * CascadeTexel[Cascade] * 1.5, 1.0);
	if (any(lessThan(Shadow.xyz, vec3(0.0))) || any(greaterThan(Shadow.xyz, vec3(1.0))))
	{
		return 1.0;
	}
	// Four filtered taps half a texel apart: a soft edge of about three texels for little work.
	vec2 Texel = vec2(0.5) / vec2(textureSize(SunShadowMap, 0).xy);
	float Reference = Shadow.z - 0.0005;
	float Lit = texture(SunShadowMap, vec4(Shadow.xy + vec2(-Texel.x, -Texel.y), float(Cascade), Reference));
	Lit += texture(SunShadowMap, vec4(Shadow.xy + vec2(Texel.x, -Texel.y), float(Cascade), Reference));
	Lit += texture(SunShadowMap, vec4(Shadow.xy + vec2(-Texel.x, Texel.y), float(Cascade), Reference));
	Lit += texture(SunShadowMap, vec4(Shadow.xy + vec2(Texel.x, Texel.y), float(Cascade), Reference));
	return Lit * 0.25;
}

vec4 LocalShadowLookup(int Slot, vec3 P, vec3 N)
{
	vec4 Light = LocalShadowLights[Slot];
	vec3 Offset = P + N - Light.xyz;
	return vec4(Offset, length(Offset) / Light.w - 0.004);
}

vec3 Specular(vec3 N, vec3 V, vec3 L, vec3 F0, float R)
{
	vec3 H = normalize(L + V);
	float NdotH = max(dot(N, H), 0.0);
	float NdotV = max(dot(N, V), 1e-4);
	float NdotL = max(dot(N, L), 0.0);
	float A = R * R;
	float A2 = A * A;
	float D = A2 / (Pi * pow(NdotH * NdotH * (A2 - 1.0) + 1.0, 2.0));
	float K = (R + 1.0) * (R + 1.0) / 8.0;
	float G = NdotV / (NdotV * (1.0 - K) + K) * NdotL / (NdotL * (1.0 - K) + K);
	vec3 F = F0 + (1.0 - F0) * pow(1.0 - max(dot(H, V), 0.0), 5.0);
	return D * G * F / max(4.0 * NdotV * NdotL, 1e-4);
}

// Inverse square against a metre, windowed to reach zero at the attenuation radius; L towards the light.
float LocalFalloff(vec3 LightPosition, float Radius, out vec3 L)
{
	vec3 Delta = LightPosition - WorldPosition;
	float Distance = max(length(Delta), 1e-3);
	L = Delta / Distance;
	float Ratio = min(Distance / Radius, 1.0);
	float Window = 1.0 - Ratio * Ratio * Ratio * Ratio;
	return Window * Window * 10000.0 / max(Distance * Distance, 100.0);
}

vec3 Shade(vec3 N, vec3 GeometryNormal, vec3 V, vec3 L, vec3 F0, float R, vec3 Diffuse, vec3 Radiance, float SpecularScale)
{
	float NdotL = dot(N, L);
	// Light from behind the surface itself does not reach it, whatever its normal map says.
	float Facing = step(-0.05, dot(GeometryNormal, L));
	return NdotL > 0.0 ? Radiance * (NdotL * Facing) * (Diffuse + Specular(N, V, L, F0, R) * SpecularScale) : vec3(0.0);
}

void main()
{
	vec4 Base = SampleBaseColor(UV, VertexColor);
#if MASKED
	if (Base.a < AlphaCutoff)
	{
		discard;
	}
#endif
	vec3 V = bOrthographic != 0 ? -CameraForward : normalize(CameraPosition - WorldPosition);
	vec3 N = normalize(WorldNormal);
	// Surfaces are lit from whichever side the camera sees (two-sided materials, open meshes).
	if (dot(N, V) < 0.0)
	{
		N = -N;
	}
	vec3 GeometryNormal = N;
#if NORMAL_MAP
	{
		vec3 Texel = texture(NormalTexture, SlotUV(SlotNormal, UV)).xyz * 2.0 - 1.0;
		Texel.xy *= NormalScale;
		N = normalize(CotangentFrame(N, WorldPosition, UV) * Texel);
	}
#endif
	float M = Metallic;
	float R = Roughness;
#if METALLIC_ROUGHNESS_MAP
	{
		vec4 Texel = texture(MetallicRoughnessTexture, SlotUV(SlotMetallicRoughness, UV));
		R *= Texel.g;
		M *= Texel.b;
	}
#endif
	R = clamp(R, 0.04, 1.0);
	M = clamp(M, 0.0, 1.0);
	vec3 Albedo = Base.rgb;
	vec3 Diffuse = Albedo * (1.0 - M);
	vec3 F0 = mix(vec3(0.04), Albedo, M);

	// Each shadow map is read once per pixel, before the lights that use them.
	float Shadows[5] = float[5](1.0, 1.0, 1.0, 1.0, 1.0);
#if SUN_SHADOW
	Shadows[4] = SunShadow(WorldPosition, GeometryNormal);
#endif
#if (LOCAL_SHADOWS & 1) != 0
	Shadows[0] = texture(LocalShadow0, LocalShadowLookup(0, WorldPosition, GeometryNormal));
#endif
#if (LOCAL_SHADOWS & 2) != 0
	Shadows[1] = texture(LocalShadow1, LocalShadowLookup(1, WorldPosition, GeometryNormal));
#endif
#if (LOCAL_SHADOWS & 4) != 0
	Shadows[2] = texture(LocalShadow2, LocalShadowLookup(2, WorldPosition, GeometryNormal));
#endif
#if (LOCAL_SHADOWS & 8) != 0
	Shadows[3] = texture(LocalShadow3, LocalShadowLookup(3, WorldPosition, GeometryNormal));
#endif

	// The draw's lights come ordered by kind (suns, points, spots, rects), each kind in its own loop, so no pixel
	// runs the code of a kind it is not lit by.
	vec3 Color = vec3(0.0);
	int First = 0;
	for (int Slot = First; Slot < First + DrawLightCounts.x; ++Slot)
	{
		int Index = DrawLights[Slot];
		vec3 L = -LightData[Index * 6 + 1].xyz;
		vec4 ColorShadow = LightData[Index * 6 + 2];
		int ShadowSlot = int(ColorShadow.w);
		float Shadow = ShadowSlot >= 0 ? Shadows[ShadowSlot] : 1.0;
		Color += Shade(N, GeometryNormal, V, L, F0, R, Diffuse, ColorShadow.rgb * Shadow, LightData[Index * 6 + 4].w);
	}
	First += DrawLightCounts.x;
	for (int Slot = First; Slot < First + DrawLightCounts.y + DrawLightCounts.z; ++Slot)
	{
		int Index = DrawLights[Slot];
		vec4 PositionType = LightData[Index * 6 + 0];
		vec4 DirectionRadius = LightData[Index * 6 + 1];
		vec4 ColorShadow = LightData[Index * 6 + 2];
		vec3 L;
		float Falloff = LocalFalloff(PositionType.xyz, DirectionRadius.w, L);
		if (Slot >= First + DrawLightCounts.y)
		{
			vec4 Cone = LightData[Index * 6 + 3];
			Falloff *= clamp((dot(-L, DirectionRadius.xyz) - Cone.x) / max(Cone.y - Cone.x, 1e-4), 0.0, 1.0);
		}
		int ShadowSlot = int(ColorShadow.w);
		float Shadow = ShadowSlot >= 0 ? Shadows[ShadowSlot] : 1.0;
		Color += Shade(N, GeometryNormal, V, L, F0, R, Diffuse, ColorShadow.rgb * (Falloff * Shadow), LightData[Index * 6 + 4].w);
	}
	First += DrawLightCounts.y + DrawLightCounts.z;
	for (int Slot = First; Slot < First + DrawLightCounts.w; ++Slot)
	{
		int Index = DrawLights[Slot];
		vec4 PositionType = LightData[Index * 6 + 0];
		vec4 DirectionRadius = LightData[Index * 6 + 1];
		vec4 ColorShadow = LightData[Index * 6 + 2];
		vec4 Cone = LightData[Index * 6 + 3];
		vec4 RectRight = LightData[Index * 6 + 4];
		vec4 RectUp = LightData[Index * 6 + 5];
		// A rect light shines from the point of its rectangle nearest the surface, on the side it faces.
		vec3 Delta = WorldPosition - PositionType.xyz;
		vec3 LightPosition = PositionType.xyz + RectRight.xyz * clamp(dot(Delta, RectRight.xyz), -Cone.z, Cone.z) + RectUp.xyz * clamp(dot(Delta, RectUp.xyz), -Cone.w, Cone.w);
		vec3 L;
		float Falloff = LocalFalloff(LightPosition, DirectionRadius.w, L) * max(0.0, dot(-L, DirectionRadius.xyz));
		int ShadowSlot = int(ColorShadow.w);
		float Shadow = ShadowSlot >= 0 ? Shadows[ShadowSlot] : 1.0;
		Color += Shade(N, GeometryNormal, V, L, F0, R, Diffuse, ColorShadow.rgb * (Falloff * Shadow), RectRight.w);
	}
#if SKY_CUBE
	{
		vec3 Reflected = SkyRotation * reflect(-V, N);
		float NdotV = max(dot(N, V), 0.0);
		vec3 F = F0 + (max(vec3(1.0 - R), F0) - F0) * pow(1.0 - NdotV, 5.0);
		Color += SkyScale * (Diffuse * texture(SkyIrradiance, SkyRotation * N).rgb + F * textureLod(SkySpecular, Reflected, R * SkySpecularMips).rgb * (1.0 - R * 0.5));
	}
#else
	Color += AmbientColor * Diffuse;
#endif
	vec3 Emissive = EmissiveFactor;
#if EMISSIVE_MAP
	Emissive *= texture(EmissiveTexture, SlotUV(SlotEmissive, UV)).rgb;
#endif
	Color += Emissive;
	float Alpha = BlendMode >= 2 ? Base.a : 1.0;
	OutColor = vec4(Color, Alpha);
}
)GLSL";

inline constexpr const char* UnlitFragment = R"GLSL(
in vec3 WorldPosition;
in vec3 WorldNormal;
in vec2 UV;
in vec4 VertexColor;
layout(location = 0) out vec4 OutColor;
void main()
{
	OutColor = vec4(SampleBaseColor(UV, VertexColor).rgb, 1.0);
}
)GLSL";

inline constexpr const char* MaskFragment = R"GLSL(
#version 330 core
out float OutMask;
void main()
{
	OutMask = 1.0;
}
)GLSL";

// The distance to the light, over its radius, as the depth of a local light's shadow cube.
inline constexpr const char* DistanceFragment = R"GLSL(
in vec3 WorldPosition;
in vec3 WorldNormal;
in vec2 UV;
in vec4 VertexColor;
uniform vec4 ShadowLight;
void main()
{
#if MASKED
	if (SampleBaseColor(UV, VertexColor).a < AlphaCutoff)
	{
		discard;
	}
#endif
	gl_FragDepth = clamp(length(WorldPosition - ShadowLight.xyz) / ShadowLight.w, 0.0, 1.0);
}
)GLSL";

inline constexpr const char* FullscreenVertex = R"GLSL(
#version 330 core
out vec2 ScreenUV;
void main()
{
	vec2 Corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
	ScreenUV = Corner;
	gl_Position = vec4(Corner * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// The direction a texel of a cube face stands for, as OpenGL lays out cube faces (and the engine's cubes are).
inline constexpr const char* CubeFaceCommon = R"GLSL(
vec3 CubeFaceDirection(int Face, vec2 FaceUV)
{
	vec2 C = FaceUV * 2.0 - 1.0;
	if (Face == 0) return normalize(vec3(1.0, -C.y, -C.x));
	if (Face == 1) return normalize(vec3(-1.0, -C.y, C.x));
	if (Face == 2) return normalize(vec3(C.x, 1.0, C.y));
	if (Face == 3) return normalize(vec3(C.x, -1.0, -C.y));
	if (Face == 4) return normalize(vec3(C.x, -C.y, 1.0));
	return normalize(vec3(-C.x, -C.y, -1.0));
}
)GLSL";

inline constexpr const char* BackgroundFragment = R"GLSL(
in vec2 ScreenUV;
layout(location = 0) out vec4 OutColor;
uniform mat4 InverseViewProjection;
uniform samplerCube SkyCube;
uniform vec3 SkyScale;
uniform mat3 SkyRotation;
void main()
{
	vec4 Near = InverseViewProjection * vec4(ScreenUV * 2.0 - 1.0, 1.0, 1.0);
	vec4 Far = InverseViewProjection * vec4(ScreenUV * 2.0 - 1.0, 0.5, 1.0);
	vec3 Direction = normalize(Far.xyz / Far.w - Near.xyz / Near.w);
	OutColor = vec4(SkyScale * textureLod(SkyCube, SkyRotation * Direction, 0.0).rgb, 1.0);
}
)GLSL";

// GGX-prefiltered radiance for one roughness (SourceMipCount > 0) or the cosine-weighted irradiance (Roughness < 0).
inline constexpr const char* PrefilterFragment = R"GLSL(
in vec2 ScreenUV;
out vec4 OutColor;
uniform samplerCube Source;
uniform int Face;
uniform float Roughness;
uniform float SourceSize;
const float Pi = 3.14159265;
float RadicalInverse(uint Bits)
{
	Bits = (Bits << 16u) | (Bits >> 16u);
	Bits = ((Bits & 0x55555555u) << 1u) | ((Bits & 0xAAAAAAAAu) >> 1u);
	Bits = ((Bits & 0x33333333u) << 2u) | ((Bits & 0xCCCCCCCCu) >> 2u);
	Bits = ((Bits & 0x0F0F0F0Fu) << 4u) | ((Bits & 0xF0F0F0F0u) >> 4u);
	Bits = ((Bits & 0x00FF00FFu) << 8u) | ((Bits & 0xFF00FF00u) >> 8u);
	return float(Bits) * 2.3283064365386963e-10;
}
void main()
{
	vec3 N = CubeFaceDirection(Face, ScreenUV);
	vec3 Up = abs(N.z) < 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
	vec3 T = normalize(cross(Up, N));
	vec3 B = cross(N, T);
	const uint Count = 128u;
	vec3 Sum = vec3(0.0);
	float Weight = 0.0;
	float TexelSolidAngle = 4.0 * Pi / (6.0 * SourceSize * SourceSize);
	for (uint Index = 0u; Index < Count; ++Index)
	{
		vec2 Xi = vec2((float(Index) + 0.5) / float(Count), RadicalInverse(Index));
		if (Roughness < 0.0)
		{
			float Phi = 2.0 * Pi * Xi.x;
			float CosTheta = sqrt(1.0 - Xi.y);
			float SinTheta = sqrt(Xi.y);
			vec3 L = T * (cos(Phi) * SinTheta) + B * (sin(Phi) * SinTheta) + N * CosTheta;
			float Pdf = CosTheta / Pi;
			float Lod = clamp(0.5 * log2((1.0 / (float(Count) * max(Pdf, 1e-4))) / TexelSolidAngle) + 1.0, 0.0, 16.0);
			Sum += textureLod(Source, L, Lod).rgb;
			Weight += 1.0;
			continue;
		}
		float A = max(Roughness * Roughness, 1e-4);
		float Phi = 2.0 * Pi * Xi.x;
		float CosTheta = sqrt((1.0 - Xi.y) / (1.0 + (A * A - 1.0) * Xi.y));
		float SinTheta = sqrt(1.0 - CosTheta * CosTheta);
		vec3 H = T * (cos(Phi) * SinTheta) + B * (sin(Phi) * SinTheta) + N * CosTheta;
		vec3 L = 2.0 * dot(N, H) * H - N;
		float NdotL = dot(N, L);
		if (NdotL > 0.0)
		{
			float D = A * A / (Pi * pow(CosTheta * CosTheta * (A * A - 1.0) + 1.0, 2.0));
			float Pdf = D / 4.0;
			float Lod = Roughness == 0.0 ? 0.0 : clamp(0.5 * log2((1.0 / (float(Count) * max(Pdf, 1e-4))) / TexelSolidAngle) + 1.0, 0.0, 16.0);
			Sum += textureLod(Source, L, Lod).rgb * NdotL;
			Weight += NdotL;
		}
	}
	OutColor = vec4(Sum / max(Weight, 1e-4), 1.0);
}
)GLSL";

// The colour grading and tone curve of a view's settings, baked into a 3D table over 18 stops of scene light.
inline constexpr const char* GradingCommon = R"GLSL(
uniform float ToneCurveAmount;
uniform vec4 Film; // slope, toe, shoulder, black clip
uniform float FilmWhiteClip;
uniform vec4 Saturation[4]; // global, shadows, midtones, highlights
uniform vec4 Contrast[4];
uniform vec4 Gamma[4];
uniform vec4 Gain[4];
uniform vec4 Offset[4];
uniform vec3 ZoneLimits; // shadows max, highlights min, highlights max

float Luminance(vec3 C) { return dot(C, vec3(0.2126, 0.7152, 0.0722)); }

vec3 GradeZone(vec3 C, int Zone)
{
	vec3 Sat = Saturation[0].rgb * Saturation[0].a * Saturation[Zone].rgb * Saturation[Zone].a;
	vec3 Con = Contrast[0].rgb * Contrast[0].a * Contrast[Zone].rgb * Contrast[Zone].a;
	vec3 Gam = Gamma[0].rgb * Gamma[0].a * Gamma[Zone].rgb * Gamma[Zone].a;
	vec3 Gai = Gain[0].rgb * Gain[0].a * Gain[Zone].rgb * Gain[Zone].a;
	vec3 Off = Offset[0].rgb + Offset[0].a + Offset[Zone].rgb + Offset[Zone].a;
	float L = Luminance(C);
	C = max(vec3(0.0), mix(vec3(L), C, Sat));
	C = pow(C / 0.18, Con) * 0.18;
	C = pow(C, 1.0 / max(Gam, vec3(1e-3)));
	return C * Gai + Off;
}

vec3 Grade(vec3 C)
{
	float L = Luminance(C);
	float Shadows = 1.0 - smoothstep(0.0, ZoneLimits.x, L);
	float Highlights = smoothstep(ZoneLimits.y, ZoneLimits.z, L);
	float Midtones = 1.0 - Shadows - Highlights;
	return GradeZone(C, 1) * Shadows + GradeZone(C, 2) * Midtones + GradeZone(C, 3) * Highlights;
}

// A filmic curve in log space: a toe, a straight part of the given slope and a shoulder, grey (0.18) kept.
vec3 ToneCurve(vec3 C)
{
	float Slope = Film.x;
	float Toe = Film.y;
	float Shoulder = Film.z;
	float BlackClip = Film.w;
	float WhiteClip = FilmWhiteClip;
	float ToeScale = 1.0 + BlackClip - Toe;
	float ShoulderScale = 1.0 + WhiteClip - Shoulder;
	const float InMatch = 0.18;
	const float OutMatch = 0.18;
	float ToeMatch;
	if (Toe > 0.8)
	{
		ToeMatch = (1.0 - Toe - OutMatch) / Slope + log(InMatch) / log(10.0);
	}
	else
	{
		float Bt = (OutMatch + BlackClip) / ToeScale - 1.0;
		ToeMatch = log(InMatch) / log(10.0) - 0.5 * log((1.0 + Bt) / (1.0 - Bt)) * (ToeScale / Slope);
	}
	float StraightMatch = (1.0 - Toe) / Slope - ToeMatch;
	float ShoulderMatch = Shoulder / Slope - StraightMatch;
	vec3 LogColor = log(max(C, vec3(1e-10))) / log(10.0);
	vec3 StraightColor = Slope * (LogColor + StraightMatch);
	vec3 ToeColor = -BlackClip + (2.0 * ToeScale) / (1.0 + exp((-2.0 * Slope / ToeScale) * (LogColor - ToeMatch)));
	vec3 ShoulderColor = (1.0 + WhiteClip) - (2.0 * ShoulderScale) / (1.0 + exp((2.0 * Slope / ShoulderScale) * (LogColor - ShoulderMatch)));
	ToeColor = mix(StraightColor, ToeColor, vec3(lessThan(LogColor, vec3(ToeMatch))));
	ShoulderColor = mix(StraightColor, ShoulderColor, vec3(greaterThan(LogColor, vec3(ShoulderMatch))));
	vec3 T = clamp((LogColor - ToeMatch) / (ShoulderMatch - ToeMatch), 0.0, 1.0);
	T = ShoulderMatch < ToeMatch ? 1.0 - T : T;
	T = (3.0 - 2.0 * T) * T * T;
	vec3 Curve = mix(ToeColor, ShoulderColor, T);
	return mix(C, max(Curve, vec3(0.0)), ToneCurveAmount);
}

vec3 EncodeSRGB(vec3 C)
{
	C = clamp(C, 0.0, 1.0);
	return mix(C * 12.92, 1.055 * pow(C, vec3(1.0 / 2.4)) - 0.055, vec3(greaterThan(C, vec3(0.0031308))));
}

const float LutMinStop = -12.0;
const float LutStops = 18.0;
)GLSL";

inline constexpr const char* LutFragment = R"GLSL(
in vec2 ScreenUV;
out vec4 OutColor;
uniform float Slice;
void main()
{
	// The table's texel centres stand for its grid points, ends included.
	vec3 Coordinate = vec3((gl_FragCoord.xy - 0.5) / 31.0, Slice);
	vec3 C = exp2(LutMinStop + Coordinate * LutStops);
	C = ToneCurve(Grade(C));
	OutColor = vec4(EncodeSRGB(C), 1.0);
}
)GLSL";

inline constexpr const char* PostFragment = R"GLSL(
in vec2 ScreenUV;
out vec4 OutColor;
uniform sampler2D SceneColor;
uniform sampler2D SelectionMask;
uniform sampler3D Grading;
uniform int bPostProcess;
uniform int bOutline;
uniform vec4 OutlineColor;
uniform vec3 ExposureTint;
uniform float VignetteIntensity;
const float LutSize = 32.0;
vec3 EncodeSRGB(vec3 C)
{
	C = clamp(C, 0.0, 1.0);
	return mix(C * 12.92, 1.055 * pow(C, vec3(1.0 / 2.4)) - 0.055, vec3(greaterThan(C, vec3(0.0031308))));
}
void main()
{
	vec3 C = texture(SceneColor, ScreenUV).rgb;
	if (bPostProcess != 0)
	{
		vec2 Size = vec2(textureSize(SceneColor, 0));
		vec2 Centred = (ScreenUV - 0.5) * vec2(Size.x / Size.y, 1.0);
		float Radius = length(Centred) / length(vec2(Size.x / Size.y, 1.0) * 0.5);
		C *= ExposureTint * (1.0 - VignetteIntensity * 0.6 * pow(clamp(Radius, 0.0, 1.0), 3.0));
		vec3 Coordinate = clamp((log2(max(C, vec3(1e-6))) + 12.0) / 18.0, 0.0, 1.0);
		C = texture(Grading, Coordinate * ((LutSize - 1.0) / LutSize) + 0.5 / LutSize).rgb;
	}
	else
	{
		C = EncodeSRGB(C);
	}
	if (bOutline != 0 && texture(SelectionMask, ScreenUV).r < 0.5)
	{
		// Outside the selection: an outline where the selection lies within two pixels.
		vec2 Texel = vec2(1.0) / vec2(textureSize(SelectionMask, 0));
		float Near = 0.0;
		for (int Y = -2; Y <= 2; ++Y)
		{
			for (int X = -2; X <= 2; ++X)
			{
				Near = max(Near, texture(SelectionMask, ScreenUV + vec2(X, Y) * Texel).r);
			}
		}
		C = mix(C, EncodeSRGB(OutlineColor.rgb), Near * OutlineColor.a);
	}
	OutColor = vec4(C, 1.0);
}
)GLSL";

inline constexpr const char* OverlayFragment = R"GLSL(
in vec2 ScreenUV;
out vec4 OutColor;
uniform sampler2D Overlay;
uniform int bFlip;
void main()
{
	OutColor = texture(Overlay, bFlip != 0 ? vec2(ScreenUV.x, 1.0 - ScreenUV.y) : ScreenUV);
}
)GLSL";
} // namespace OpenGLShaderSources
