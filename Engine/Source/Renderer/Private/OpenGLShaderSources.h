/*
 * Supplies GLSL pieces to be joined into programs: the version line, the feature switches, shared
 * snippets, then a stage's main. Order matters, since later pieces call earlier ones:
 * SurfaceCommon uses SlotUV from MaterialCommon, and LightingCommon uses Pi and, with SKY_CUBE,
 * the sky uniforms. Opaque surfaces go through GBufferFragment, TileLightsFragment and
 * DeferredLightFragment, while LitFragment shades translucent ones directly with the same lighting
 * functions. DepthOnlyFragment and DistanceFragment write the shadow depths that SunShadow and
 * LocalShadow compare against. PostFragment turns the linear scene colour into display colour,
 * through the table LutFragment bakes or plain sRGB.
 */
#pragma once

// GLSL of the OpenGL scene renderer. Everything is GLSL 3.30 core so that the OpenGL 3.3 floor runs the same code.
// What a material or frame does not use is left out by the preprocessor rather than skipped by a uniform: a software
// rasteriser runs both sides of a branch, so a variant per feature set is much cheaper there.

namespace OpenGLShaderSources
{
// Every stage starts with it; the snippets below come after it and the feature switches.
inline constexpr const char* VersionLine = "#version 330 core\n";

// What the scene's vertices carry to every pass but the G-buffer's, which leaves out what its material does not read.
inline constexpr const char* AllVertexValues = "#define VERTEX_POSITION 1\n#define VERTEX_UV 1\n#define VERTEX_COLOR 1\n";

// Constants of the shading and the sky's prefiltering alike.
inline constexpr const char* MathCommon = R"GLSL(
const float Pi = 3.14159265;
)GLSL";

// Every value a triangle carries costs a software rasteriser setup work per triangle and interpolation per pixel.
inline constexpr const char* SceneVertex = R"GLSL(
layout(location = 0) in vec3 InPosition;
layout(location = 1) in vec3 InNormal;
layout(location = 2) in vec2 InUV;
layout(location = 3) in vec4 InColor;
uniform mat4 ViewProjection;
uniform mat4 Model;
uniform mat3 NormalMatrix;
#if VERTEX_POSITION
out vec3 WorldPosition;
#endif
out vec3 WorldNormal;
#if VERTEX_UV
out vec2 UV;
#endif
#if VERTEX_COLOR
out vec4 VertexColor;
#endif
// The translucent pass tests against the depth the G-buffer pass wrote for the same surfaces.
invariant gl_Position;
void main()
{
	vec4 World = Model * vec4(InPosition, 1.0);
#if VERTEX_POSITION
	WorldPosition = World.xyz;
#endif
	WorldNormal = NormalMatrix * InNormal;
#if VERTEX_UV
	UV = InUV;
#endif
#if VERTEX_COLOR
	VertexColor = InColor;
#endif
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

// The base colour, where a masked material's pixels below its cutoff are left out of every pass.
vec4 CoveredBaseColor(vec2 InUV, vec4 InVertexColor)
{
	vec4 Color = SampleBaseColor(InUV, InVertexColor);
#if MASKED
	if (Color.a < AlphaCutoff)
	{
		discard;
	}
#endif
	return Color;
}
)GLSL";

// What the scene's vertices hand a pass's pixels; one left out of the G-buffer pass's vertices reads as a constant.
inline constexpr const char* SceneFragmentInputs = R"GLSL(
#if VERTEX_POSITION
in vec3 WorldPosition;
#endif
in vec3 WorldNormal;
#if VERTEX_UV
in vec2 UV;
#else
const vec2 UV = vec2(0.0);
#endif
#if VERTEX_COLOR
in vec4 VertexColor;
#else
const vec4 VertexColor = vec4(1.0);
#endif
)GLSL";

// An opaque caster needs no code here, as the rasteriser writes the depth itself; leaving
// gl_FragDepth alone also lets the polygon offset set by DrawSunShadow take effect. With MASKED
// the call matters for its discard and the returned colour is dropped: with a cutoff of 0.5, a
// vertex alpha of 0.8 times a texel alpha of 0.6 gives 0.48 and leaves a hole. That variant needs
// MaterialCommon and SceneFragmentInputs before it, and vertices that carry UV and colour; with
// the constant fallbacks the whole mesh would be tested at one texture point.
inline constexpr const char* DepthOnlyFragment = R"GLSL(
void main()
{
#if MASKED
	CoveredBaseColor(UV, VertexColor);
#endif
}
)GLSL";

// The sky cube's brightness and turn, shared by the background and the light it gives.
inline constexpr const char* SkyCommon = R"GLSL(
uniform vec3 SkyScale;
uniform mat3 SkyRotation;
)GLSL";

// The lights, shadows and shading shared by the forward pass (translucent surfaces) and the deferred light pass.
inline constexpr const char* LightingCommon = R"GLSL(
uniform vec3 CameraPosition;
uniform vec3 CameraForward;
uniform int bOrthographic;

const int MaxLights = 32;
// Per light: position and kind, direction and radius, colour and shadow slot, cone (cosines, or the rect's half
// sizes in zw), the rect's right axis and specular scale, its up axis and whether it is a rect.
layout(std140) uniform FrameLights
{
	vec4 LightData[MaxLights * 6];
};
// The same as texels, for the light pass: its light index differs per pixel, and a texel fetch per pixel is much
// cheaper on a software rasteriser than gathering a uniform block's floats one by one.
uniform samplerBuffer LightTexels;
#if LIGHTS_AS_TEXELS
#define LIGHT_AT(Index) texelFetch(LightTexels, Index)
#else
#define LIGHT_AT(Index) LightData[Index]
#endif
uniform vec3 AmbientColor;

uniform samplerCube SkyIrradiance;
uniform samplerCube SkySpecular;
uniform float SkySpecularMips;

uniform sampler2DArrayShadow SunShadowMap;
uniform mat4 SunShadowMatrices[4];
uniform vec4 CascadeEnds;
uniform vec4 CascadeTexel;
uniform int CascadeCount;

// The local lights' shadow cubes as six layers each of one array; xyz the light, w its radius.
uniform sampler2DArrayShadow LocalShadowFaces;
uniform vec4 LocalShadowLights[4];
// Per slot, the share of a layer its cube uses (lights ask for different sizes) and the half texel clamped to.
uniform vec4 LocalShadowExtents[4];

vec3 ViewDirection(vec3 P)
{
	return bOrthographic != 0 ? -CameraForward : normalize(CameraPosition - P);
}

// What a metal or a dielectric of the given albedo diffuses, and reflects head-on.
vec3 DiffuseOf(vec3 Albedo, float Metallic)
{
	return Albedo * (1.0 - Metallic);
}

vec3 ReflectanceOf(vec3 Albedo, float Metallic)
{
	return mix(vec3(0.04), Albedo, Metallic);
}

// Schlick's Fresnel: the reflectance from head-on (F0) towards grazing (F90), by the cosine of the angle seen.
vec3 Fresnel(vec3 F0, vec3 F90, float Cosine)
{
	float C = 1.0 - Cosine;
	float C2 = C * C;
	return F0 + (F90 - F0) * (C2 * C2 * C);
}

int ShadowSlotOf(int Index)
{
	return int(LIGHT_AT(Index * 6 + 2).w);
}

float SunShadow(vec3 P, vec3 N)
{
	if (CascadeCount == 0)
	{
		return 1.0;
	}
	float Depth = dot(P - CameraPosition, CameraForward);
	if (Depth > CascadeEnds[CascadeCount - 1])
	{
		return 1.0;
	}
	// The cascade is the number of nearer cascades' ends the pixel lies beyond (they grow). It and its matrix are
	// picked by selects: a uniform array indexed per pixel is gathered lane by lane on a software rasteriser.
	bvec3 Beyond = greaterThan(vec3(Depth), CascadeEnds.xyz);
	bool bSecond = Beyond.x && CascadeCount > 1;
	bool bThird = Beyond.y && CascadeCount > 2;
	bool bFourth = Beyond.z && CascadeCount > 3;
	mat4 Lookup = bFourth ? SunShadowMatrices[3] : (bThird ? SunShadowMatrices[2] : (bSecond ? SunShadowMatrices[1] : SunShadowMatrices[0]));
	float TexelWorld = bFourth ? CascadeTexel.w : (bThird ? CascadeTexel.z : (bSecond ? CascadeTexel.y : CascadeTexel.x));
	float Cascade = bFourth ? 3.0 : (bThird ? 2.0 : (bSecond ? 1.0 : 0.0));
	vec4 Shadow = Lookup * vec4(P + N * TexelWorld * 1.5, 1.0);
	if (any(lessThan(Shadow.xyz, vec3(0.0))) || any(greaterThan(Shadow.xyz, vec3(1.0))))
	{
		return 1.0;
	}
	// Four filtered taps half a texel apart: a soft edge of about three texels for little work.
	vec2 Texel = vec2(0.5) / vec2(textureSize(SunShadowMap, 0).xy);
	float Reference = Shadow.z - 0.0005;
	float Lit = texture(SunShadowMap, vec4(Shadow.xy + vec2(-Texel.x, -Texel.y), Cascade, Reference));
	Lit += texture(SunShadowMap, vec4(Shadow.xy + vec2(Texel.x, -Texel.y), Cascade, Reference));
	Lit += texture(SunShadowMap, vec4(Shadow.xy + vec2(-Texel.x, Texel.y), Cascade, Reference));
	Lit += texture(SunShadowMap, vec4(Shadow.xy + vec2(Texel.x, Texel.y), Cascade, Reference));
	return Lit * 0.25;
}

// A cube's face and coordinates picked as a cube lookup picks them, without selecting a sampler per slot.
float LocalShadow(int Slot, vec3 P, vec3 N)
{
	// Selects rather than indexing by the pixel's slot, as for the sun's cascades.
	vec4 Light = Slot == 3 ? LocalShadowLights[3] : (Slot == 2 ? LocalShadowLights[2] : (Slot == 1 ? LocalShadowLights[1] : LocalShadowLights[0]));
	vec3 D = P + N - Light.xyz;
	vec3 A = abs(D);
	bool bX = A.x >= A.y && A.x >= A.z;
	bool bY = !bX && A.y >= A.z;
	float Major = bX ? A.x : (bY ? A.y : A.z);
	float Face = bX ? (D.x > 0.0 ? 0.0 : 1.0) : (bY ? (D.y > 0.0 ? 2.0 : 3.0) : (D.z > 0.0 ? 4.0 : 5.0));
	float S = bX ? (D.x > 0.0 ? -D.z : D.z) : (bY ? D.x : (D.z > 0.0 ? D.x : -D.x));
	float T = bY ? (D.y > 0.0 ? D.z : -D.z) : -D.y;
	vec4 Extent = Slot == 3 ? LocalShadowExtents[3] : (Slot == 2 ? LocalShadowExtents[2] : (Slot == 1 ? LocalShadowExtents[1] : LocalShadowExtents[0]));
	vec2 UV = clamp((vec2(S, T) / max(Major, 1e-6) * 0.5 + 0.5) * Extent.x, Extent.yy, Extent.zz);
	return texture(LocalShadowFaces, vec4(UV, float(Slot * 6) + Face, length(D) / Light.w - 0.004));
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
	vec3 F = Fresnel(F0, vec3(1.0), max(dot(H, V), 0.0));
	return D * G * F / max(4.0 * NdotV * NdotL, 1e-4);
}

// Inverse square against a metre, windowed to reach zero at the attenuation radius; L towards the light.
float LocalFalloff(vec3 P, vec3 LightPosition, float Radius, out vec3 L)
{
	vec3 Delta = LightPosition - P;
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

// A point, spot or rect light in one piece of code: for the others the rect's sizes are zero, the cone wide open and
// the facing term one, so a pixel lit by several kinds runs one body per light rather than every kind's.
vec3 ShadeLocal(int Index, vec3 P, vec3 N, vec3 GeometryNormal, vec3 V, vec3 F0, float R, vec3 Diffuse, float Shadow)
{
	vec4 PositionType = LIGHT_AT(Index * 6 + 0);
	vec4 DirectionRadius = LIGHT_AT(Index * 6 + 1);
	vec4 ColorShadow = LIGHT_AT(Index * 6 + 2);
	vec4 Cone = LIGHT_AT(Index * 6 + 3);
	vec4 RectRight = LIGHT_AT(Index * 6 + 4);
	vec4 RectUp = LIGHT_AT(Index * 6 + 5);
	vec3 Delta = P - PositionType.xyz;
	vec3 LightPosition = PositionType.xyz + RectRight.xyz * clamp(dot(Delta, RectRight.xyz), -Cone.z, Cone.z) + RectUp.xyz * clamp(dot(Delta, RectUp.xyz), -Cone.w, Cone.w);
	vec3 L;
	float Falloff = LocalFalloff(P, LightPosition, DirectionRadius.w, L);
	float Along = dot(-L, DirectionRadius.xyz);
	Falloff *= clamp((Along - Cone.x) / max(Cone.y - Cone.x, 1e-4), 0.0, 1.0);
	Falloff *= mix(1.0, max(0.0, Along), RectUp.w);
	return Shade(N, GeometryNormal, V, L, F0, R, Diffuse, ColorShadow.rgb * (Falloff * Shadow), RectRight.w);
}

// The sun's direction and specular scale, its colour and shadow slot, as the frame's lights hold them.
vec3 SunLightOf(vec4 DirectionSpecular, vec4 ColorShadow, vec3 N, vec3 GeometryNormal, vec3 V, vec3 F0, float R, vec3 Diffuse, float SunShadowed)
{
	float Shadow = ColorShadow.w >= 0.0 ? SunShadowed : 1.0;
	return Shade(N, GeometryNormal, V, -DirectionSpecular.xyz, F0, R, Diffuse, ColorShadow.rgb * Shadow, DirectionSpecular.w);
}

vec3 SunLight(int Index, vec3 N, vec3 GeometryNormal, vec3 V, vec3 F0, float R, vec3 Diffuse, float SunShadowed)
{
	vec4 DirectionSpecular = vec4(LightData[Index * 6 + 1].xyz, LightData[Index * 6 + 4].w);
	return SunLightOf(DirectionSpecular, LightData[Index * 6 + 2], N, GeometryNormal, V, F0, R, Diffuse, SunShadowed);
}

vec3 SkyOrAmbient(vec3 N, vec3 V, vec3 F0, float R, vec3 Diffuse)
{
#if SKY_CUBE
	vec3 Reflected = SkyRotation * reflect(-V, N);
	vec3 F = Fresnel(F0, max(vec3(1.0 - R), F0), max(dot(N, V), 0.0));
	return SkyScale * (Diffuse * texture(SkyIrradiance, SkyRotation * N).rgb + F * textureLod(SkySpecular, Reflected, R * SkySpecularMips).rgb * (1.0 - R * 0.5));
#else
	return AmbientColor * Diffuse;
#endif
}
)GLSL";

// A material's surface at a pixel, as both the forward pass and the G-buffer pass read it.
inline constexpr const char* SurfaceCommon = R"GLSL(
uniform float Metallic;
uniform float Roughness;
uniform vec3 EmissiveFactor;
uniform float NormalScale;
uniform sampler2D NormalTexture;
uniform sampler2D EmissiveTexture;
uniform sampler2D MetallicRoughnessTexture;

struct FSurface
{
	vec3 N;
	vec3 GeometryNormal;
	vec3 Albedo;
	float Metallic;
	float Roughness;
	vec3 Emissive;
};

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

FSurface ReadSurface(vec4 Base, vec3 P, vec3 InNormal, vec2 InUV, vec3 V)
{
	FSurface Surface;
	vec3 N = normalize(InNormal);
	// Surfaces are lit from whichever side the camera sees (two-sided materials, open meshes).
	if (dot(N, V) < 0.0)
	{
		N = -N;
	}
	Surface.GeometryNormal = N;
#if NORMAL_MAP
	{
		vec3 Texel = texture(NormalTexture, SlotUV(SlotNormal, InUV)).xyz * 2.0 - 1.0;
		Texel.xy *= NormalScale;
		N = normalize(CotangentFrame(N, P, InUV) * Texel);
	}
#endif
	Surface.N = N;
	float M = Metallic;
	float R = Roughness;
#if METALLIC_ROUGHNESS_MAP
	{
		vec4 Texel = texture(MetallicRoughnessTexture, SlotUV(SlotMetallicRoughness, InUV));
		R *= Texel.g;
		M *= Texel.b;
	}
#endif
	Surface.Roughness = clamp(R, 0.04, 1.0);
	Surface.Metallic = clamp(M, 0.0, 1.0);
	Surface.Albedo = Base.rgb;
	vec3 Emissive = EmissiveFactor;
#if EMISSIVE_MAP
	Emissive *= texture(EmissiveTexture, SlotUV(SlotEmissive, InUV)).rgb;
#endif
	Surface.Emissive = Emissive;
	return Surface;
}
)GLSL";

// Translucent surfaces, shaded as they are drawn by the lights the CPU found reaching the draw.
inline constexpr const char* LitFragment = R"GLSL(
layout(location = 0) out vec4 OutColor;

// The lights that reach this draw, as indices into the frame's lights.
const int MaxDrawLights = 16;
uniform int DrawLights[MaxDrawLights];
uniform ivec4 DrawLightCounts;

void main()
{
	vec4 Base = CoveredBaseColor(UV, VertexColor);
	vec3 V = ViewDirection(WorldPosition);
	FSurface Surface = ReadSurface(Base, WorldPosition, WorldNormal, UV, V);
	vec3 N = Surface.N;
	vec3 GeometryNormal = Surface.GeometryNormal;
	float R = Surface.Roughness;
	vec3 Diffuse = DiffuseOf(Surface.Albedo, Surface.Metallic);
	vec3 F0 = ReflectanceOf(Surface.Albedo, Surface.Metallic);

	// Each shadow map is read once per pixel, before the lights that use them.
	float Shadows[5] = float[5](1.0, 1.0, 1.0, 1.0, 1.0);
#if SUN_SHADOW
	Shadows[4] = SunShadow(WorldPosition, GeometryNormal);
#endif
#if (LOCAL_SHADOWS & 1) != 0
	Shadows[0] = LocalShadow(0, WorldPosition, GeometryNormal);
#endif
#if (LOCAL_SHADOWS & 2) != 0
	Shadows[1] = LocalShadow(1, WorldPosition, GeometryNormal);
#endif
#if (LOCAL_SHADOWS & 4) != 0
	Shadows[2] = LocalShadow(2, WorldPosition, GeometryNormal);
#endif
#if (LOCAL_SHADOWS & 8) != 0
	Shadows[3] = LocalShadow(3, WorldPosition, GeometryNormal);
#endif

	vec3 Color = vec3(0.0);
	int First = 0;
	for (int Slot = First; Slot < First + DrawLightCounts.x; ++Slot)
	{
		Color += SunLight(DrawLights[Slot], N, GeometryNormal, V, F0, R, Diffuse, Shadows[4]);
	}
	First += DrawLightCounts.x;
	for (int Slot = First; Slot < First + DrawLightCounts.y + DrawLightCounts.z + DrawLightCounts.w; ++Slot)
	{
		int Index = DrawLights[Slot];
		int ShadowSlot = ShadowSlotOf(Index);
		Color += ShadeLocal(Index, WorldPosition, N, GeometryNormal, V, F0, R, Diffuse, ShadowSlot >= 0 ? Shadows[ShadowSlot] : 1.0);
	}
	Color += SkyOrAmbient(N, V, F0, R, Diffuse) + Surface.Emissive;
	float Alpha = BlendMode >= 2 ? Base.a : 1.0;
	OutColor = vec4(Color, Alpha);
}
)GLSL";

// Opaque surfaces leave what their lighting needs; the light pass shades each pixel once, however small the triangles.
inline constexpr const char* GBufferFragment = R"GLSL(
layout(location = 0) out vec4 OutEmissive;
layout(location = 1) out vec4 OutAlbedo;
layout(location = 2) out vec4 OutNormals;

vec2 EncodeNormal(vec3 N)
{
	// Octahedral: two channels for a unit vector, even in error over the sphere.
	N /= abs(N.x) + abs(N.y) + abs(N.z);
	vec2 Folded = (1.0 - abs(N.yx)) * vec2(N.x >= 0.0 ? 1.0 : -1.0, N.y >= 0.0 ? 1.0 : -1.0);
	return N.z >= 0.0 ? N.xy : Folded;
}

void main()
{
	vec4 Base = CoveredBaseColor(UV, VertexColor);
#if VERTEX_POSITION
	FSurface Surface = ReadSurface(Base, WorldPosition, WorldNormal, UV, ViewDirection(WorldPosition));
#else
	// Without a normal map only the light pass needs the position and the side the camera sees, and it finds both
	// from the depth buffer: carried by each triangle they would cost setup work for every one.
	FSurface Surface = ReadSurface(Base, vec3(0.0), WorldNormal, UV, WorldNormal);
#endif
	OutEmissive = vec4(Surface.Emissive, Surface.Roughness);
	OutAlbedo = vec4(Surface.Albedo, Surface.Metallic);
#if NORMAL_MAP
	OutNormals = vec4(EncodeNormal(Surface.N), EncodeNormal(Surface.GeometryNormal));
#else
	vec2 Normal = EncodeNormal(Surface.N);
	OutNormals = vec4(Normal, Normal);
#endif
}
)GLSL";

// Where a pixel's surface lies, from the depth buffer.
inline constexpr const char* ScreenCommon = R"GLSL(
uniform sampler2D SceneDepth;
uniform mat4 InverseViewProjection;
uniform vec2 ScreenSize;
// 1 where clip depth runs 0..1 as the engine writes it, 0 where the window maps -1..1.
uniform int bZeroToOneDepth;

bool HasSurface(float Depth)
{
	// Cleared to zero, the far end of reversed depth.
	return Depth > 0.0;
}

vec3 WorldAtWindow(vec3 Window)
{
	vec2 Device = Window.xy / ScreenSize * 2.0 - 1.0;
	vec4 World = InverseViewProjection * vec4(Device, bZeroToOneDepth != 0 ? Window.z : Window.z * 2.0 - 1.0, 1.0);
	return World.xyz / World.w;
}

vec3 WorldAt(ivec2 Pixel, float Depth)
{
	return WorldAtWindow(vec3(vec2(Pixel) + 0.5, Depth));
}
)GLSL";

// Per tile of the screen, the local lights that reach any surface in it: shadowed ones in g, the others in r. The
// surfaces lie within the tile's slice of the view between their nearest and farthest depth, so the box around that
// slice's corners holds them; a light it takes in needlessly adds nothing where it does not reach.
inline constexpr const char* TileLightsFragment = R"GLSL(
out uvec2 OutLights;
uniform int TileSize;
uniform int LightCount;
void main()
{
	ivec2 First = ivec2(gl_FragCoord.xy) * TileSize;
	ivec2 Last = min(First + TileSize, ivec2(ScreenSize)) - 1;
	// Reversed depth: larger is nearer, and 0 (cleared) is no surface.
	float Nearest = 0.0;
	float Farthest = 2.0;
	for (int Y = First.y; Y <= Last.y; ++Y)
	{
		for (int X = First.x; X <= Last.x; ++X)
		{
			float Depth = texelFetch(SceneDepth, ivec2(X, Y), 0).r;
			Nearest = max(Nearest, Depth);
			Farthest = HasSurface(Depth) ? min(Farthest, Depth) : Farthest;
		}
	}
	vec3 Low = vec3(1e30);
	vec3 High = vec3(-1e30);
	vec2 Corners[4] = vec2[4](vec2(First) + 0.5, vec2(Last.x, First.y) + 0.5, vec2(First.x, Last.y) + 0.5, vec2(Last) + 0.5);
	for (int Corner = 0; Corner < 4; ++Corner)
	{
		vec3 Front = WorldAtWindow(vec3(Corners[Corner], Nearest));
		vec3 Back = WorldAtWindow(vec3(Corners[Corner], Farthest));
		Low = min(Low, min(Front, Back));
		High = max(High, max(Front, Back));
	}
	uint Plain = 0u;
	uint Shadowed = 0u;
	if (HasSurface(Nearest))
	{
		for (int Index = 0; Index < LightCount; ++Index)
		{
			vec4 PositionType = LightData[Index * 6 + 0];
			float Radius = LightData[Index * 6 + 1].w;
			vec4 Cone = LightData[Index * 6 + 3];
			// A rect light reaches its radius from any point of its rectangle.
			float Reach = Radius + length(Cone.zw);
			vec3 Offset = clamp(PositionType.xyz, Low, High) - PositionType.xyz;
			bool bReaches = PositionType.w != 0.0 && dot(Offset, Offset) < Reach * Reach;
			uint Bit = bReaches ? (1u << uint(Index)) : 0u;
			bool bShadowed = LightData[Index * 6 + 2].w >= 0.0;
			Plain |= bShadowed ? 0u : Bit;
			Shadowed |= bShadowed ? Bit : 0u;
		}
	}
	OutLights = uvec2(Plain, Shadowed);
}
)GLSL";

// The opaque surfaces lit, a full-screen pass over the pixels the G-buffer pass covered.
inline constexpr const char* DeferredLightFragment = R"GLSL(
layout(location = 0) out vec4 OutColor;
uniform sampler2D GBufferEmissive;
uniform sampler2D GBufferAlbedo;
uniform sampler2D GBufferNormals;
uniform usampler2D TileLights;
uniform int TileSize;
// Per sun (SUN_COUNT of them), its direction and specular scale then its colour and shadow slot: read at fixed places,
// where a light index would be looked up lane by lane.
uniform vec4 Suns[8];

vec3 DecodeNormal(vec2 E)
{
	vec3 N = vec3(E, 1.0 - abs(E.x) - abs(E.y));
	float Fold = max(-N.z, 0.0);
	N.xy += vec2(N.x >= 0.0 ? -Fold : Fold, N.y >= 0.0 ? -Fold : Fold);
	return normalize(N);
}

int LowestBit(uint Bits)
{
	// The lowest set bit alone is a power of two, whose float exponent is its index (no findLSB before GLSL 4.00).
	uint Bit = Bits & (~Bits + 1u);
	return int(floatBitsToUint(float(Bit)) >> 23u) - 127;
}

void main()
{
	ivec2 Pixel = ivec2(gl_FragCoord.xy);
	float Depth = texelFetch(SceneDepth, Pixel, 0).r;
	vec3 P = WorldAt(Pixel, Depth);
	vec4 EmissiveRoughness = texelFetch(GBufferEmissive, Pixel, 0);
	vec4 AlbedoMetallic = texelFetch(GBufferAlbedo, Pixel, 0);
	vec4 Normals = texelFetch(GBufferNormals, Pixel, 0);
	vec3 N = DecodeNormal(Normals.xy);
	vec3 GeometryNormal = DecodeNormal(Normals.zw);
	vec3 V = ViewDirection(P);
	// Surfaces are lit from whichever side the camera sees; without a normal map the G-buffer left that to here.
	if (dot(GeometryNormal, V) < 0.0)
	{
		GeometryNormal = -GeometryNormal;
		N = -N;
	}
	float R = EmissiveRoughness.a;
	float M = AlbedoMetallic.a;
	vec3 Diffuse = DiffuseOf(AlbedoMetallic.rgb, M);
	vec3 F0 = ReflectanceOf(AlbedoMetallic.rgb, M);

	float SunShadowed = 1.0;
#if SUN_SHADOW
	SunShadowed = SunShadow(P, GeometryNormal);
#endif
	vec3 Color = vec3(0.0);
#if SUN_COUNT > 0
	Color += SunLightOf(Suns[0], Suns[1], N, GeometryNormal, V, F0, R, Diffuse, SunShadowed);
#endif
#if SUN_COUNT > 1
	Color += SunLightOf(Suns[2], Suns[3], N, GeometryNormal, V, F0, R, Diffuse, SunShadowed);
#endif
#if SUN_COUNT > 2
	Color += SunLightOf(Suns[4], Suns[5], N, GeometryNormal, V, F0, R, Diffuse, SunShadowed);
#endif
#if SUN_COUNT > 3
	Color += SunLightOf(Suns[6], Suns[7], N, GeometryNormal, V, F0, R, Diffuse, SunShadowed);
#endif
	// A tile's pixels share its lists, so the loops below run as often as the tile has lights.
	uvec2 Lights = texelFetch(TileLights, Pixel / TileSize, 0).rg;
	uint Plain = Lights.r;
	while (Plain != 0u)
	{
		int Index = LowestBit(Plain);
		Plain &= Plain - 1u;
		Color += ShadeLocal(Index, P, N, GeometryNormal, V, F0, R, Diffuse, 1.0);
	}
	uint Shadowed = Lights.g;
	while (Shadowed != 0u)
	{
		int Index = LowestBit(Shadowed);
		Shadowed &= Shadowed - 1u;
		float Shadow = LocalShadow(ShadowSlotOf(Index), P, GeometryNormal);
		Color += ShadeLocal(Index, P, N, GeometryNormal, V, F0, R, Diffuse, Shadow);
	}
	Color += SkyOrAmbient(N, V, F0, R, Diffuse) + EmissiveRoughness.rgb;
	OutColor = vec4(Color, 1.0);
}
)GLSL";

// Shows the material's colour as it is, without lights, shadows or sky. It calls SampleBaseColor
// rather than CoveredBaseColor, so no pixel is discarded by the cutoff, and alpha is written as 1
// whatever the material holds. A factor of 0.5, a white vertex and a texel of 0.4 give 0.2. The
// texture takes part only when BASE_COLOR_MAP is defined and its bit in TextureMask is set;
// otherwise the factor and vertex colour stand alone. MaterialCommon and SceneFragmentInputs have
// to come before it.
inline constexpr const char* UnlitFragment = R"GLSL(
layout(location = 0) out vec4 OutColor;
void main()
{
	OutColor = vec4(SampleBaseColor(UV, VertexColor).rgb, 1.0);
}
)GLSL";

// A camera-facing quad drawn as a strip of four corners from its centre and its two half axes, without a vertex buffer.
inline constexpr const char* BillboardVertex = R"GLSL(
uniform mat4 ViewProjection;
uniform vec3 Center;
uniform vec3 HalfRight;
uniform vec3 HalfUp;
// The texture coordinates of the top left and the bottom right corner.
uniform vec4 UVRect;
out vec2 UV;
void main()
{
	vec2 Corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
	UV = mix(UVRect.xy, UVRect.zw, Corner);
	vec3 World = Center + HalfRight * (Corner.x * 2.0 - 1.0) - HalfUp * (Corner.y * 2.0 - 1.0);
	gl_Position = ViewProjection * vec4(World, 1.0);
}
)GLSL";

// Unlit: the tint times the texture; opaque and masked quads are written whole, the others blended by their alpha.
inline constexpr const char* BillboardFragment = R"GLSL(
in vec2 UV;
uniform vec4 Tint;
uniform int bTextured;
uniform int BlendMode;
uniform float AlphaCutoff;
uniform sampler2D BillboardTexture;
layout(location = 0) out vec4 OutColor;
void main()
{
	vec4 Color = Tint;
	if (bTextured != 0)
	{
		Color *= texture(BillboardTexture, UV);
	}
	if (BlendMode == 1 && Color.a < AlphaCutoff)
	{
		discard;
	}
	OutColor = BlendMode <= 1 ? vec4(Color.rgb, 1.0) : vec4(Color.rgb, clamp(Color.a, 0.0, 1.0));
}
)GLSL";

// Marks the pixels a draw covers with 1, for PostFragment to read as SelectionMask. The rest of
// the target must hold 0, since PostFragment treats values below 0.5 as outside and takes the
// largest value within two pixels as the outline's strength. With a selected pixel at x = 10, its
// neighbour at 12 gets the full outline and the one at 13 gets none. No material is looked at, so
// cut-out parts of a masked surface count as selected too.
inline constexpr const char* MaskFragment = R"GLSL(
out float OutMask;
void main()
{
	OutMask = 1.0;
}
)GLSL";

// The distance to the light, over its radius, as the depth of a local light's shadow cube.
inline constexpr const char* DistanceFragment = R"GLSL(
uniform vec4 ShadowLight;
void main()
{
#if MASKED
	CoveredBaseColor(UV, VertexColor);
#endif
	gl_FragDepth = clamp(length(WorldPosition - ShadowLight.xyz) / ShadowLight.w, 0.0, 1.0);
}
)GLSL";

// One triangle larger than the screen, made from gl_VertexID without vertex attributes; it takes a
// draw of three vertices. IDs 0, 1 and 2 give corners (0, 0), (2, 0) and (0, 2), which become clip
// positions (-1, -1), (3, -1) and (-1, 3). The part inside the screen has ScreenUV running from 0
// to 1, with (0, 0) at the bottom left. A single triangle has no diagonal seam where pixels would
// be shaded twice. W is 1, so FullscreenDepth reaches the depth test without being changed by the
// divide.
inline constexpr const char* FullscreenVertex = R"GLSL(
out vec2 ScreenUV;
// The depth the triangle lies at, for passes that test against the scene's depth (0 for the others).
uniform float FullscreenDepth;
void main()
{
	vec2 Corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
	ScreenUV = Corner;
	gl_Position = vec4(Corner * 2.0 - 1.0, FullscreenDepth, 1.0);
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

// Finds the pixel's view direction by taking two points on its ray back to the world and
// subtracting them, which drops the camera's position. Depth is reversed, so 1 is the near end and
// 0.5 lies farther out. The second point is not taken at 0, because with an infinite far plane W
// would be 0 there and the divide would fail. SkyCommon must come first: its rotation and scale
// are the ones SkyOrAmbient uses, which keeps the visible sky in line with the light it gives. Mip
// 0 is read explicitly, so no derivatives are involved.
inline constexpr const char* BackgroundFragment = R"GLSL(
in vec2 ScreenUV;
layout(location = 0) out vec4 OutColor;
uniform mat4 InverseViewProjection;
uniform samplerCube SkyCube;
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

// How colours leave the renderer: sRGB encoded, or through the grading table, a 3D table over 18 stops of scene light.
inline constexpr const char* ColorCommon = R"GLSL(
vec3 EncodeSRGB(vec3 C)
{
	C = clamp(C, 0.0, 1.0);
	return mix(C * 12.92, 1.055 * pow(C, vec3(1.0 / 2.4)) - 0.055, vec3(greaterThan(C, vec3(0.0031308))));
}

const float LutSize = 32.0;
const float LutMinStop = -12.0;
const float LutStops = 18.0;
)GLSL";

// The colour grading and tone curve of a view's settings, baked into the grading table.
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
)GLSL";

inline constexpr const char* LutFragment = R"GLSL(
in vec2 ScreenUV;
out vec4 OutColor;
uniform float Slice;
void main()
{
	// The table's texel centres stand for its grid points, ends included.
	vec3 Coordinate = vec3((gl_FragCoord.xy - 0.5) / (LutSize - 1.0), Slice);
	vec3 C = exp2(LutMinStop + Coordinate * LutStops);
	C = ToneCurve(Grade(C));
	OutColor = vec4(EncodeSRGB(C), 1.0);
}
)GLSL";

// Exposure, vignette and the baked grading (or plain sRGB), then the selection's outline. Both are variants
// rather than branches: a software rasteriser would run every outline tap for every pixel.
inline constexpr const char* PostFragment = R"GLSL(
in vec2 ScreenUV;
out vec4 OutColor;
uniform sampler2D SceneColor;
uniform sampler2D SelectionMask;
uniform sampler3D Grading;
uniform vec4 OutlineColor;
uniform vec3 ExposureTint;
uniform float VignetteIntensity;
void main()
{
	ivec2 Pixel = ivec2(gl_FragCoord.xy);
	vec3 C = texelFetch(SceneColor, Pixel, 0).rgb;
#if POST_PROCESS
	vec2 Size = vec2(textureSize(SceneColor, 0));
	vec2 Centred = (ScreenUV - 0.5) * vec2(Size.x / Size.y, 1.0);
	float Radius = clamp(length(Centred) / length(vec2(Size.x / Size.y, 1.0) * 0.5), 0.0, 1.0);
	C *= ExposureTint * (1.0 - VignetteIntensity * 0.6 * (Radius * Radius * Radius));
	vec3 Coordinate = clamp((log2(max(C, vec3(1e-6))) - LutMinStop) / LutStops, 0.0, 1.0);
	C = texture(Grading, Coordinate * ((LutSize - 1.0) / LutSize) + 0.5 / LutSize).rgb;
#else
	C = EncodeSRGB(C);
#endif
#if OUTLINE
	if (texelFetch(SelectionMask, Pixel, 0).r < 0.5)
	{
		// Outside the selection: an outline where the selection lies within two pixels.
		ivec2 Last = textureSize(SelectionMask, 0) - 1;
		float Near = 0.0;
		for (int Y = -2; Y <= 2; ++Y)
		{
			for (int X = -2; X <= 2; ++X)
			{
				Near = max(Near, texelFetch(SelectionMask, clamp(Pixel + ivec2(X, Y), ivec2(0), Last), 0).r);
			}
		}
		C = mix(C, EncodeSRGB(OutlineColor.rgb), Near * OutlineColor.a);
	}
#endif
	OutColor = vec4(C, 1.0);
}
)GLSL";

// Copies a texture over the screen with its alpha, leaving any blending to the state set around
// the draw. Colours are not encoded here, so the texture is taken as ready for display. ScreenUV
// runs upwards from the bottom, so an image stored with its top row first needs bFlip, which turns
// a height of 0.25 into 0.75. It samples by coordinate rather than by pixel as PostFragment does,
// so the overlay may differ in size from the target and is then stretched to fit.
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
