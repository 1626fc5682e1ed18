// The OpenGL scene renderer's resources: programs, framebuffers, meshes, textures, materials and the sky's cubes.

#include "OpenGLSceneRendererPrivate.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureCube.h"
#include "MaterialSurfaceFactors.h"
#include "Materials/MaterialInterface.h"
#include "OpenGLShaderSources.h"
#include "TextureResource.h"

#include <cstring>

DEFINE_LOG_CATEGORY_STATIC(LogOpenGLRenderer, Log, All);

using namespace OpenGLRendering;

namespace
{
// Frames a mesh or texture may go unused before its memory is given back.
constexpr uint64 EvictAfterFrames = 120;
// The widest level of the prefiltered specular cube. PrepareSky halves it per level, so its six
// levels run 64, 32, 16, 8, 4, 2.
constexpr int32 SkySpecularSize = 64;
// One small level is enough for irradiance, which changes slowly with direction.
constexpr int32 SkyIrradianceSize = 16;

// The interleaved layout of every uploaded mesh. Twelve floats make a stride of 48 bytes, with the
// members at byte offsets 0, 12, 24 and 32. The attribute pointers in UploadMesh take their
// offsets from here, but their component counts and locations are written out there, so a new or
// resized member needs both places changed.
struct FVertex
{
	float Position[3];
	float Normal[3];
	float UV[2];
	float Color[4];
};

// Hands the parts to the driver as one source text, in the order given, so defines have to come
// before the code that tests them. The null length array means that each part ends at its own zero
// byte. On failure the driver's log goes to OutError, the shader is deleted and 0 comes back,
// which is never a valid shader name.
GLuint CompileShader(GLenum Type, const TArray<const char*>& Parts, FString& OutError)
{
	const GLuint Shader = glCreateShader(Type);
	glShaderSource(Shader, Parts.Num(), Parts.GetData(), nullptr);
	glCompileShader(Shader);
	GLint bCompiled = GL_FALSE;
	glGetShaderiv(Shader, GL_COMPILE_STATUS, &bCompiled);
	if (!bCompiled)
	{
		char Log[2048] = {};
		glGetShaderInfoLog(Shader, sizeof(Log) - 1, nullptr, Log);
		OutError = UTF8ToFString(Log);
		glDeleteShader(Shader);
		return 0;
	}
	return Shader;
}

// Compiles both stages and links them into Program.Name. The fragment stage is not tried when the
// vertex stage fails, so OutError keeps the first error. After a failed link Program.Name still
// holds the program object, and its release is left to the caller.
bool LinkProgram(FGLProgram& Program, const TArray<const char*>& Vertex, const TArray<const char*>& Fragment, FString& OutError)
{
	const GLuint VertexShader = CompileShader(GL_VERTEX_SHADER, Vertex, OutError);
	const GLuint FragmentShader = VertexShader ? CompileShader(GL_FRAGMENT_SHADER, Fragment, OutError) : 0;
	if (!FragmentShader)
	{
		// Reached when either stage failed. OpenGL ignores the name 0, so one call serves both
		// cases.
		glDeleteShader(VertexShader);
		return false;
	}
	Program.Name = glCreateProgram();
	glAttachShader(Program.Name, VertexShader);
	glAttachShader(Program.Name, FragmentShader);
	glLinkProgram(Program.Name);
	// Deleting an attached shader only marks it: the driver keeps it until the program itself is
	// deleted, so this is possible before the link status is read.
	glDeleteShader(VertexShader);
	glDeleteShader(FragmentShader);
	GLint bLinked = GL_FALSE;
	glGetProgramiv(Program.Name, GL_LINK_STATUS, &bLinked);
	if (!bLinked)
	{
		char Log[2048] = {};
		glGetProgramInfoLog(Program.Name, sizeof(Log) - 1, nullptr, Log);
		OutError = UTF8ToFString(Log);
		return false;
	}
	return true;
}

// Builds the 3x3 matrix that scales, then rotates (in radians), then offsets a UV. With scale (2,
// 1), a quarter turn and no offset, (0.25, 0.5) is scaled to (0.5, 0.5) and turned to (-0.5, 0.5).
void UVTransform(float (&Out)[9], FVector2f Scale, float Rotation, FVector2f Offset)
{
	const float C = FMath::Cos(Rotation);
	const float S = FMath::Sin(Rotation);
	// Column-major: u' = C*sx*u - S*sy*v + ox, v' = S*sx*u + C*sy*v + oy.
	const float Values[9] = {C * Scale.X, S * Scale.X, 0, -S * Scale.Y, C * Scale.Y, 0, Offset.X, Offset.Y, 1};
	std::memcpy(Out, Values, sizeof(Values));
}

// Maps an engine pixel format to the three enums glTexImage2D needs. False means that the format
// cannot be uploaded, and then the outputs must not be used, since some paths leave them unset.
bool TextureFormat(EPixelFormat Format, bool bSRGB, GLenum& OutInternal, GLenum& OutFormat, GLenum& OutType)
{
	switch (Format)
	{
	case PF_B8G8R8A8:
		OutInternal = bSRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8;
		// The bytes lie in memory as blue, green, red, alpha; naming that order lets the driver
		// swizzle instead of a copy on the CPU.
		OutFormat = GL_BGRA;
		OutType = GL_UNSIGNED_BYTE;
		return true;
	case PF_R8G8B8A8:
		OutInternal = bSRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8;
		OutFormat = GL_RGBA;
		OutType = GL_UNSIGNED_BYTE;
		return true;
	case PF_G8:
		OutInternal = bSRGB ? GL_SRGB8 : GL_R8;
		OutFormat = GL_RED;
		OutType = GL_UNSIGNED_BYTE;
		// Single-channel sRGB data is refused, so grey textures are accepted only as linear data.
		return !bSRGB;
	case PF_FloatRGBA:
		OutInternal = GL_RGBA16F;
		OutFormat = GL_RGBA;
		OutType = GL_HALF_FLOAT;
		return true;
	case PF_A32B32G32R32F:
		OutInternal = GL_RGBA32F;
		OutFormat = GL_RGBA;
		OutType = GL_FLOAT;
		return true;
	default:
		return false;
	}
}

/** What the texture holds now: its revision, size, format and (sampled for large ones) its bytes. */
uint64 TextureVersion(const UTexture* Texture, const FTexturePlatformData& Data)
{
	// Size, format, mip count, sRGB flag and filter all shape the GL texture, so a change in any
	// of them must give a new version even when the pixels stay the same.
	FHasher Hasher;
	Hasher.Add(Data.SizeX);
	Hasher.Add(Data.SizeY);
	Hasher.Add(Data.PixelFormat);
	Hasher.Add(Data.Mips.Num());
	Hasher.Add(uint8(Texture->SRGB));
	Hasher.Add(Texture->Filter.GetValue());
	if (const FTextureResource* Resource = Texture->GetResource())
	{
		Hasher.Add(Resource->GetRevision());
	}
	// Only the top mip's bytes are read, and only while nobody else holds the lock on them.
	if (Data.Mips.Num() > 0 && !Data.Mips[0].BulkData.IsLocked())
	{
		const uint8* Bytes = static_cast<const uint8*>(Data.Mips[0].BulkData.LockReadOnly());
		const int64 Size = Data.Mips[0].BulkData.GetBulkDataSize();
		// Large images are compared by a spread of slices: hashing megabytes every frame would cost more than it saves.
		constexpr int64 WholeLimit = 1 << 20;
		if (Size <= WholeLimit)
		{
			Hasher.Bytes(Bytes, Size);
		}
		else
		{
			constexpr int64 Slices = 64;
			// 1 MiB over 64 slices gives 16384 bytes each, so the cost stays the same however
			// large the image is.
			constexpr int64 SliceBytes = WholeLimit / Slices;
			for (int64 Slice = 0; Slice < Slices; ++Slice)
			{
				// The slices are spread so that the first starts at byte 0 and the last ends
				// exactly at Size. For 4194304 bytes, slice 1 starts at 4177920 / 63 = 66316 and
				// slice 63 at 4177920, which leaves just its 16384 bytes. Multiplying before
				// dividing keeps the last offset exact.
				Hasher.Bytes(Bytes + (Size - SliceBytes) * Slice / (Slices - 1), SliceBytes);
			}
		}
		Data.Mips[0].BulkData.Unlock();
	}
	return Hasher.Value;
}

// Clears the name through the reference, so a second call does nothing and a later test of the
// name sees that the texture is gone.
void DeleteTexture(GLuint& Name)
{
	if (Name)
	{
		glDeleteTextures(1, &Name);
		Name = 0;
	}
}

void DeleteFramebuffer(GLuint& Name)
{
	if (Name)
	{
		glDeleteFramebuffers(1, &Name);
		Name = 0;
	}
}

// Needs no test for zero names, because the glDelete calls ignore them. The three names are
// cleared together, and UploadMesh takes a zero VertexArray to mean that none of the three exists.
void DeleteMesh(FGLMesh& Mesh)
{
	glDeleteVertexArrays(1, &Mesh.VertexArray);
	glDeleteBuffers(1, &Mesh.VertexBuffer);
	glDeleteBuffers(1, &Mesh.IndexBuffer);
	Mesh.VertexArray = Mesh.VertexBuffer = Mesh.IndexBuffer = 0;
}

// Allocates a single-level texture whose contents stay undefined until something is drawn into it.
// The new texture is left bound to GL_TEXTURE_2D on the active unit.
GLuint MakeTexture2D(GLenum Internal, FIntPoint Size, GLenum Format, GLenum Type, GLint Filter)
{
	GLuint Name = 0;
	glGenTextures(1, &Name);
	glBindTexture(GL_TEXTURE_2D, Name);
	glTexImage2D(GL_TEXTURE_2D, 0, Internal, Size.X, Size.Y, 0, Format, Type, nullptr);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Filter);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Filter);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	// There is no second level, so the level range is closed at 0.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
	return Name;
}

// Allocates all six faces of every level without filling them. The cube stays bound on return, and
// PrepareSky relies on that when it uploads faces and changes parameters straight afterwards.
GLuint MakeCube(GLenum Internal, int32 Size, int32 Mips)
{
	GLuint Name = 0;
	glGenTextures(1, &Name);
	glBindTexture(GL_TEXTURE_CUBE_MAP, Name);
	for (int32 Mip = 0; Mip < Mips; ++Mip)
	{
		for (int32 Face = 0; Face < 6; ++Face)
		{
			// The format and type describe no data here, as the pointer is null, but they must
			// still be a legal pair for the internal format. The size is held at 1 or more, in
			// case more levels are asked for than the size can be halved.
			glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Face, Mip, Internal, FMath::Max(1, Size >> Mip), FMath::Max(1, Size >> Mip), 0, GL_RGBA, GL_FLOAT, nullptr);
		}
	}
	glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, Mips > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
	glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, Mips - 1);
	return Name;
}
} // namespace

// The engine multiplies row vectors while GLSL code usually multiplies column vectors, so a matrix
// has to be transposed between them. Copying it row by row into memory that OpenGL reads column by
// column does just that: the engine's translation in M[3][0] lands at index 12, the top of
// OpenGL's fourth column.
FGLMatrix FGLMatrix::FromEngine(const FMatrix& Matrix)
{
	FGLMatrix Result;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			Result.M[Row * 4 + Column] = float(Matrix.M[Row][Column]);
		}
	}
	return Result;
}

// Takes the rows as they are written on paper and stores them through At, so unlike FromEngine
// nothing is transposed in meaning.
FGLMatrix FGLMatrix::FromRows(const FVector4& Row0, const FVector4& Row1, const FVector4& Row2, const FVector4& Row3)
{
	FGLMatrix Result;
	const FVector4* Rows[4] = {&Row0, &Row1, &Row2, &Row3};
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			Result.At(Row, Column) = float((*Rows[Row])[Column]);
		}
	}
	return Result;
}

// The ordinary matrix product: with column vectors, Other acts first and this matrix second.
FGLMatrix FGLMatrix::operator*(const FGLMatrix& Other) const
{
	FGLMatrix Result;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			float Sum = 0.0f;
			for (int32 K = 0; K < 4; ++K)
			{
				Sum += At(Row, K) * Other.At(K, Column);
			}
			Result.At(Row, Column) = Sum;
		}
	}
	return Result;
}

// Folds Count bytes into Value, 32 at a time, then 8, then singly: 45 bytes are one block of 32,
// one word of 8 and five single bytes. The outcome depends on the earlier Value, so the order of
// calls matters. A count of zero leaves Value as it was.
void FHasher::Bytes(const void* Data, int64 Count)
{
	const uint8* Bytes = static_cast<const uint8*>(Data);
	constexpr uint64 Prime = 0x100000001B3ull;
	// Four independent lanes over large inputs (meshes are hashed every frame): no multiply waits for the last.
	uint64 Lanes[4] = {Value, Value ^ 0xC2B2AE3D27D4EB4Full, Value ^ 0x165667B19E3779F9ull, Value ^ 0x85EBCA77C2B2AE63ull};
	int64 Index = 0;
	for (; Index + 32 <= Count; Index += 32)
	{
		for (int32 Lane = 0; Lane < 4; ++Lane)
		{
			uint64 Word;
			// The input may start at any address, so each word is copied out rather than read
			// through a cast pointer.
			std::memcpy(&Word, Bytes + Index + Lane * 8, 8);
			Lanes[Lane] = (Lanes[Lane] ^ Word) * Prime;
			Lanes[Lane] ^= Lanes[Lane] >> 29;
		}
	}
	// The lanes get different multipliers so that swapping the contents of two lanes does not
	// simply cancel out in the xor. An input under 32 bytes never touched the lanes and goes on
	// from Value itself.
	uint64 Hash = Index > 0 ? (Lanes[0] ^ (Lanes[1] * 3) ^ (Lanes[2] * 5) ^ (Lanes[3] * 7)) * Prime : Value;
	for (; Index + 8 <= Count; Index += 8)
	{
		uint64 Word;
		std::memcpy(&Word, Bytes + Index, 8);
		Hash = (Hash ^ Word) * Prime;
		Hash ^= Hash >> 29;
	}
	for (; Index < Count; ++Index)
	{
		Hash = (Hash ^ Bytes[Index]) * Prime;
	}
	// Mixing in the length helps tell apart inputs whose bytes run together alike, such as two
	// arrays hashed one after the other with the border moved.
	Value = Hash ^ uint64(Count);
}

// Asks the driver once per name and then answers from Locations. A name the program lacks is
// cached too, as -1, which the glUniform calls ignore, so callers may set uniforms that a variant
// has compiled away. The cached locations hold only as long as Name is not linked again.
GLint FGLProgram::Uniform(const char* UniformName) const
{
	const auto Found = Locations.find(UniformName);
	if (Found != Locations.end())
	{
		return Found->second;
	}
	const GLint Location = glGetUniformLocation(Name, UniformName);
	Locations.emplace(UniformName, Location);
	return Location;
}

namespace
{
/** The version line and the feature switches the shared GLSL reads. */
std::string ShaderPrefix(uint32 Features)
{
	// Writes every switch as 1 or 0 rather than leaving it undefined, so the shaders can test its
	// value with a plain #if.
	const auto Switch = [Features](const char* Name, uint32 Bit)
	{ return std::string("#define ") + Name + ((Features & Bit) ? " 1\n" : " 0\n"); };
	// GLSL demands that the version line come before everything but comments and blank space,
	// hence its place in front. The two counts are packed into Features: four bits for local
	// shadows (0 to 15) and three for suns (0 to 7). With 2 in the first field and 1 in the
	// second, the text ends in LOCAL_SHADOWS 2 and SUN_COUNT 1.
	return std::string(OpenGLShaderSources::VersionLine) + Switch("MASKED", Lit_Masked) + Switch("BASE_COLOR_MAP", Lit_BaseColorMap) + Switch("NORMAL_MAP", Lit_NormalMap) +
		   Switch("EMISSIVE_MAP", Lit_EmissiveMap) + Switch("METALLIC_ROUGHNESS_MAP", Lit_MetallicRoughnessMap) + Switch("SKY_CUBE", Lit_SkyCube) + Switch("SUN_SHADOW", Lit_SunShadow) +
		   "#define LOCAL_SHADOWS " + std::to_string((Features >> Lit_LocalShadowsShift) & 15) + "\n#define SUN_COUNT " + std::to_string((Features >> Lit_SunCountShift) & 7) + "\n";
}

// Gives each sampler a unit of its own. Samplers all start at unit 0, and a draw fails when
// samplers of different types share a unit. Names that a variant does not use resolve to -1 and
// are skipped by OpenGL. The units must match those the draw code binds textures to.
void BindLitSamplers(const FGLProgram& Program)
{
	// glUniform1i writes to the program in use, so this has to come first. The program stays in
	// use afterwards.
	glUseProgram(Program.Name);
	const std::pair<const char*, int> Units[] = {{"BaseColorTexture", 0}, {"NormalTexture", 1}, {"EmissiveTexture", 2}, {"MetallicRoughnessTexture", 3}, {"SkyIrradiance", 4}, {"SkySpecular", 5}, {"SunShadowMap", 6}, {"LocalShadowFaces", 7}, {"SceneDepth", 8}, {"GBufferEmissive", 9}, {"GBufferAlbedo", 10}, {"GBufferNormals", 11}, {"TileLights", 12}, {"LightTexels", 13}};
	for (const auto& [Name, Unit] : Units)
	{
		glUniform1i(Program.Uniform(Name), Unit);
	}
	const GLuint LightBlock = glGetUniformBlockIndex(Program.Name, "FrameLights");
	// A variant that reads no lights has no such block, and binding an invalid index would raise
	// an OpenGL error.
	if (LightBlock != GL_INVALID_INDEX)
	{
		glUniformBlockBinding(Program.Name, LightBlock, 0);
	}
}
} // namespace

// Builds one program per distinct set of feature bits, on first use, and keeps it in LitPrograms.
// The deferred light bit is tested before the G-buffer bit, so it wins if both are set; with
// neither, the forward program is built.
const FGLProgram* FOpenGLSceneRenderer::FImpl::GetLitProgram(uint32 Features)
{
	if (const TUniquePtr<FGLProgram>* Found = LitPrograms.Find(Features))
	{
		return Found->Get();
	}
	TUniquePtr<FGLProgram> Program = MakeUnique<FGLProgram>();
	const std::string Prefix = ShaderPrefix(Features);
	FString Error;
	using namespace OpenGLShaderSources;
	// The G-buffer program passes on only the vertex values its features need: positions for a
	// normal map, UVs for any of the four maps, and colours when asked for.
	const uint32 TextureMaps = Lit_BaseColorMap | Lit_NormalMap | Lit_EmissiveMap | Lit_MetallicRoughnessMap;
	const std::string GBufferDefines = std::string("#define VERTEX_POSITION ") + ((Features & Lit_NormalMap) ? "1" : "0") + "\n#define VERTEX_UV " + ((Features & TextureMaps) ? "1" : "0") + "\n#define VERTEX_COLOR " + ((Features & Lit_VertexColor) ? "1" : "0") + "\n";
	bool bLinked = false;
	if (Features & Lit_DeferredLight)
	{
		// The string must outlive the LinkProgram call, because the source list holds only the
		// pointer from c_str.
		const std::string LightPrefix = Prefix + "#define LIGHTS_AS_TEXELS 1\n";
		bLinked = LinkProgram(*Program, {VersionLine, FullscreenVertex}, {LightPrefix.c_str(), MathCommon, SkyCommon, LightingCommon, ScreenCommon, DeferredLightFragment}, Error);
	}
	else if (Features & Lit_GBuffer)
	{
		// Both stages get the same defines; otherwise the vertex outputs and the fragment inputs
		// would not match and the link would fail.
		bLinked = LinkProgram(*Program, {VersionLine, GBufferDefines.c_str(), SceneVertex},
							  {Prefix.c_str(), GBufferDefines.c_str(), MaterialCommon, MathCommon, SkyCommon, LightingCommon, SurfaceCommon, SceneFragmentInputs, GBufferFragment}, Error);
	}
	else
	{
		bLinked = LinkProgram(*Program, {VersionLine, AllVertexValues, SceneVertex},
							  {Prefix.c_str(), AllVertexValues, MaterialCommon, MathCommon, SkyCommon, LightingCommon, SurfaceCommon, SceneFragmentInputs, LitFragment}, Error);
	}
	if (!bLinked)
	{
		UE_LOG(LogOpenGLRenderer, Error, TEXT("The lit program 0x%x did not build: %s"), Features, *Error);
		// LinkProgram leaves a program that did not link in Name, so it is released here.
		glDeleteProgram(Program->Name);
		Program->Name = 0;
	}
	else
	{
		BindLitSamplers(*Program);
	}
	const FGLProgram* Result = Program->Name ? Program.Get() : nullptr;
	LitPrograms.Add(Features, MoveTemp(Program));
	return Result;
}

// Compiles the fixed programs from a table, sets their sampler units once, then builds four lit
// variants as a trial. It stops at the first failure, naming the program in OutError. A current
// OpenGL context is needed throughout.
bool FOpenGLSceneRenderer::FImpl::BuildPrograms(FString& OutError)
{
	using namespace OpenGLShaderSources;
	// Both strings stay alive for the whole function because the source table below stores
	// pointers into them.
	const std::string Plain = ShaderPrefix(Lit_BaseColorMap);
	const std::string MaskedPrefix = ShaderPrefix(Lit_BaseColorMap | Lit_Masked);
	const char* Version = Plain.c_str();
	const char* MaskedVersion = MaskedPrefix.c_str();
	struct FProgramSource
	{
		FGLProgram* Program;
		const char* Name;
		TArray<const char*> Vertex;
		TArray<const char*> Fragment;
	};
	// The scene's passes see every vertex value; the fullscreen passes draw a triangle without a vertex buffer.
	const TArray<const char*> SceneVertexSource = {VersionLine, AllVertexValues, SceneVertex};
	const TArray<const char*> Fullscreen = {VersionLine, FullscreenVertex};
	// Each row pairs a member with its sources, each list starting with the version line, either
	// alone or inside a prefix. The index into Post is made of two bits: 1 for POST_PROCESS and 2
	// for OUTLINE, so Post[2] draws the outline alone and Post[3] both. A program added here also
	// belongs in the destructor's list.
	const FProgramSource Sources[] = {
		{&DepthOnly, "depth", SceneVertexSource, {Version, AllVertexValues, MaterialCommon, SceneFragmentInputs, DepthOnlyFragment}},
		{&DepthOnlyMasked, "masked depth", SceneVertexSource, {MaskedVersion, AllVertexValues, MaterialCommon, SceneFragmentInputs, DepthOnlyFragment}},
		{&Unlit, "unlit", SceneVertexSource, {Version, AllVertexValues, MaterialCommon, SceneFragmentInputs, UnlitFragment}},
		{&Mask, "mask", SceneVertexSource, {VersionLine, MaskFragment}},
		{&Distance, "distance", SceneVertexSource, {Version, AllVertexValues, MaterialCommon, SceneFragmentInputs, DistanceFragment}},
		{&DistanceMasked, "masked distance", SceneVertexSource, {MaskedVersion, AllVertexValues, MaterialCommon, SceneFragmentInputs, DistanceFragment}},
		{&Background, "background", Fullscreen, {Version, SkyCommon, BackgroundFragment}},
		{&Prefilter, "prefilter", Fullscreen, {Version, MathCommon, CubeFaceCommon, PrefilterFragment}},
		{&Lut, "grading table", Fullscreen, {Version, ColorCommon, GradingCommon, LutFragment}},
		{&Post[0], "post", Fullscreen, {Version, "#define POST_PROCESS 0\n#define OUTLINE 0\n", ColorCommon, PostFragment}},
		{&Post[1], "post", Fullscreen, {Version, "#define POST_PROCESS 1\n#define OUTLINE 0\n", ColorCommon, PostFragment}},
		{&Post[2], "post", Fullscreen, {Version, "#define POST_PROCESS 0\n#define OUTLINE 1\n", ColorCommon, PostFragment}},
		{&Post[3], "post", Fullscreen, {Version, "#define POST_PROCESS 1\n#define OUTLINE 1\n", ColorCommon, PostFragment}},
		{&Overlay, "overlay", Fullscreen, {Version, OverlayFragment}},
		{&TileLights, "tile lights", Fullscreen, {Version, MathCommon, SkyCommon, LightingCommon, ScreenCommon, TileLightsFragment}},
		{&Billboard, "billboard", {VersionLine, BillboardVertex}, {VersionLine, BillboardFragment}},
	};
	for (const FProgramSource& Source : Sources)
	{
		FString Error;
		if (!LinkProgram(*Source.Program, Source.Vertex, Source.Fragment, Error))
		{
			OutError = FString::Printf(TEXT("the %s program did not build: %s"), *UTF8ToFString(Source.Name), *Error);
			return false;
		}
	}
	// Samplers keep fixed units: a program never needs two bindings of one unit.
	const auto Samplers = [](const FGLProgram& Program, std::initializer_list<std::pair<const char*, int>> Units)
	{
		// Uniform values belong to the program object and last until it is linked again, so
		// setting the units once is enough.
		glUseProgram(Program.Name);
		for (const auto& [Name, Unit] : Units)
		{
			glUniform1i(Program.Uniform(Name), Unit);
		}
	};
	Samplers(DepthOnly, {{"BaseColorTexture", 0}});
	Samplers(DepthOnlyMasked, {{"BaseColorTexture", 0}});
	Samplers(Distance, {{"BaseColorTexture", 0}});
	Samplers(DistanceMasked, {{"BaseColorTexture", 0}});
	Samplers(Unlit, {{"BaseColorTexture", 0}});
	Samplers(Background, {{"SkyCube", 4}});
	Samplers(Prefilter, {{"Source", 0}});
	for (const FGLProgram& Program : Post)
	{
		Samplers(Program, {{"SceneColor", 0}, {"SelectionMask", 1}, {"Grading", 2}});
	}
	Samplers(Overlay, {{"Overlay", 0}});
	Samplers(TileLights, {{"SceneDepth", 8}});
	Samplers(Billboard, {{"BillboardTexture", 0}});
	// Binding point 0 is the one BindLitSamplers uses too, so a single light buffer serves the
	// tile pass and the lit passes.
	if (const GLuint LightBlock = glGetUniformBlockIndex(TileLights.Name, "FrameLights"); LightBlock != GL_INVALID_INDEX)
	{
		glUniformBlockBinding(TileLights.Name, LightBlock, 0);
	}
	// The plainest and the fullest lit programs are built now, so that a driver that cannot build them is found at once.
	const uint32 Fullest = Lit_Masked | Lit_BaseColorMap | Lit_NormalMap | Lit_EmissiveMap | Lit_MetallicRoughnessMap | Lit_SkyCube | Lit_SunShadow | (15u << Lit_LocalShadowsShift);
	// Covers all three branches of GetLitProgram: forward twice, G-buffer once and deferred light
	// once. The programs stay in LitPrograms, so frames that need these variants find them ready.
	// GetLitProgram logs the driver's message itself, which is why the error below points to the
	// log.
	if (!GetLitProgram(0) || !GetLitProgram(Fullest) || !GetLitProgram(Lit_GBuffer) || !GetLitProgram(Lit_DeferredLight | Lit_SkyCube | Lit_SunShadow | (1u << Lit_SunCountShift)))
	{
		OutError = TEXT("the lit program did not build (see the log)");
		return false;
	}
	glUseProgram(0);
	return true;
}

// Needs the OpenGL context to be current, as each release below is an OpenGL call. Without
// initialization no such call is made.
FOpenGLSceneRenderer::FImpl::~FImpl()
{
	if (!bInitialized)
	{
		return;
	}
	ReleaseTargets();
	for (auto& [Primitive, Mesh] : Meshes)
	{
		DeleteMesh(*Mesh);
	}
	for (auto& [Texture, Entry] : Textures)
	{
		DeleteTexture(Entry.Name);
	}
	DeleteTexture(Sky.Radiance);
	DeleteTexture(Sky.Specular);
	DeleteTexture(Sky.Irradiance);
	DeleteTexture(SunShadow.Texture);
	DeleteFramebuffer(SunShadow.Framebuffer);
	DeleteTexture(LocalShadowArray);
	DeleteFramebuffer(LocalShadowFramebuffer);
	DeleteTexture(OverlayTexture);
	DeleteTexture(GradingTable);
	DeleteFramebuffer(GradingFramebuffer);
	DeleteTexture(FallbackCube);
	DeleteTexture(FallbackShadowArray);
	glDeleteBuffers(1, &LightBuffer);
	DeleteTexture(LightTexels);
	glDeleteVertexArrays(1, &EmptyVertexArray);
	for (auto& [Features, Program] : LitPrograms)
	{
		glDeleteProgram(Program->Name);
	}
	// Mirrors the table in BuildPrograms; the lit variants live in LitPrograms and were released
	// above.
	for (FGLProgram* Program : {&DepthOnly, &DepthOnlyMasked, &Unlit, &Mask, &Distance, &DistanceMasked, &Background, &Prefilter, &Lut, &Post[0], &Post[1], &Post[2], &Post[3], &Overlay, &TileLights, &Billboard})
	{
		glDeleteProgram(Program->Name);
	}
}

// May be called at any time, even with nothing allocated, because the helpers skip zero names.
void FOpenGLSceneRenderer::FImpl::ReleaseTargets()
{
	DeleteFramebuffer(Targets.SceneFramebuffer);
	DeleteFramebuffer(Targets.MaskFramebuffer);
	DeleteFramebuffer(Targets.FinalFramebuffer);
	DeleteFramebuffer(Targets.GBufferFramebuffer);
	DeleteFramebuffer(Targets.TileFramebuffer);
	for (GLuint* Texture : {&Targets.SceneColor, &Targets.Mask, &Targets.Final, &Targets.DepthTexture, &Targets.GBufferEmissive, &Targets.GBufferAlbedo, &Targets.GBufferNormals, &Targets.TileLights})
	{
		DeleteTexture(*Texture);
	}
	// Resets the size and tile counts as well, so EnsureTargets cannot take the old size for a
	// match.
	Targets = FTargets();
}

// Keeps the targets while the size stays the same and otherwise rebuilds them all, so their
// contents are lost on a resize. Any failure leaves nothing allocated, so the next call starts
// afresh.
bool FOpenGLSceneRenderer::FImpl::EnsureTargets(FIntPoint Size)
{
	if (Targets.Size == Size && Targets.SceneFramebuffer)
	{
		return true;
	}
	ReleaseTargets();
	GLint MaxSize = 0;
	glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &MaxSize);
	// An empty view, such as a minimized window, ends here with the old targets already released.
	if (Size.X <= 0 || Size.Y <= 0 || Size.X > MaxSize || Size.Y > MaxSize)
	{
		return false;
	}
	Targets.Size = Size;
	Targets.SceneColor = MakeTexture2D(GL_RGBA16F, Size, GL_RGBA, GL_FLOAT, GL_LINEAR);
	Targets.Mask = MakeTexture2D(GL_R8, Size, GL_RED, GL_UNSIGNED_BYTE, GL_NEAREST);
	Targets.Final = MakeTexture2D(GL_RGBA8, Size, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
	// The light passes read depth and the G-buffer texel by texel.
	Targets.DepthTexture = MakeTexture2D(GL_DEPTH_COMPONENT32F, Size, GL_DEPTH_COMPONENT, GL_FLOAT, GL_NEAREST);
	Targets.GBufferEmissive = MakeTexture2D(GL_RGBA16F, Size, GL_RGBA, GL_FLOAT, GL_NEAREST);
	// Albedo lies in 0..1 and is kept as sRGB bytes, as precise as a texture gives it; metallic as a linear byte.
	Targets.GBufferAlbedo = MakeTexture2D(GL_SRGB8_ALPHA8, Size, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST);
	Targets.GBufferNormals = MakeTexture2D(GL_RGBA16F, Size, GL_RGBA, GL_FLOAT, GL_NEAREST);
	// Rounds up so that a partly covered tile at the right or bottom edge is still counted: a
	// width one pixel over a multiple of TileSize gets one tile more.
	Targets.Tiles = FIntPoint((Size.X + FTargets::TileSize - 1) / FTargets::TileSize, (Size.Y + FTargets::TileSize - 1) / FTargets::TileSize);
	// One texel per tile, holding two 32-bit unsigned integers. Integer textures cannot be
	// filtered, so nearest sampling is required for them to be readable at all.
	Targets.TileLights = MakeTexture2D(GL_RG32UI, Targets.Tiles, GL_RG_INTEGER, GL_UNSIGNED_INT, GL_NEAREST);

	glGenFramebuffers(1, &Targets.SceneFramebuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, Targets.SceneFramebuffer);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Targets.SceneColor, 0);
	// The G-buffer framebuffer attaches this same texture, so depth written through one
	// framebuffer can be tested through the other without a copy.
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, Targets.DepthTexture, 0);
	bool bComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

	glGenFramebuffers(1, &Targets.GBufferFramebuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, Targets.GBufferFramebuffer);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Targets.GBufferEmissive, 0);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, Targets.GBufferAlbedo, 0);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT2, GL_TEXTURE_2D, Targets.GBufferNormals, 0);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, Targets.DepthTexture, 0);
	const GLenum GBufferTargets[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
	// A framebuffer starts with only its first colour attachment enabled; without this call the
	// albedo and normal outputs would be thrown away. The setting is stored in the framebuffer, so
	// once is enough.
	glDrawBuffers(3, GBufferTargets);
	bComplete &= glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

	glGenFramebuffers(1, &Targets.TileFramebuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, Targets.TileFramebuffer);
	// No depth is attached here, so the tile pass can sample the depth texture while it draws
	// without reading from its own target.
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Targets.TileLights, 0);
	bComplete &= glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

	glGenFramebuffers(1, &Targets.MaskFramebuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, Targets.MaskFramebuffer);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Targets.Mask, 0);
	bComplete &= glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

	glGenFramebuffers(1, &Targets.FinalFramebuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, Targets.FinalFramebuffer);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Targets.Final, 0);
	bComplete &= glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	// The error check also catches a failed allocation that the completeness checks may not
	// report.
	if (!bComplete || glGetError() != GL_NO_ERROR)
	{
		UE_LOG(LogOpenGLRenderer, Warning, TEXT("Framebuffers of %d x %d could not be made"), Size.X, Size.Y);
		ReleaseTargets();
		return false;
	}
	return true;
}

// The cheap path for a primitive whose revision has not moved: no geometry is gathered or hashed.
// Revision 0 never matches, so such a primitive has to go through UploadMesh. A null result means
// that the caller must supply the geometry.
const FGLMesh* FOpenGLSceneRenderer::FImpl::FindKeptMesh(const UPrimitiveComponent* Primitive, uint64 Revision)
{
	const TUniquePtr<FGLMesh>* Found = Revision != 0 ? Meshes.Find(Primitive) : nullptr;
	if (!Found || !(*Found)->VertexArray || (*Found)->Revision != Revision)
	{
		return nullptr;
	}
	FGLMesh& Mesh = **Found;
	// Marks the mesh as used this frame, which keeps EvictUnused from freeing it.
	Mesh.LastFrame = Frame;
	// A slot may be given another material without new geometry.
	for (FPrimitiveRenderSection& Section : Mesh.Sections)
	{
		// Sections without a slot keep the material they were uploaded with.
		if (Section.MaterialSlot != INDEX_NONE)
		{
			Section.Material = Primitive->GetMaterial(Section.MaterialSlot);
		}
	}
	return &Mesh;
}

// Brings the GPU copy of a primitive's geometry up to date and returns it. Vertex data, indices
// and section ranges are hashed, and equal contents skip the upload even when the revision is new.
// The entry sits behind a unique pointer, so the returned address holds while the map grows, until
// the mesh is evicted.
const FGLMesh* FOpenGLSceneRenderer::FImpl::UploadMesh(const UPrimitiveComponent* Primitive, const FPrimitiveRenderGeometry& Geometry, uint64 Revision)
{
	FHasher Hasher;
	Hasher.Bytes(Geometry.Positions.GetData(), Geometry.Positions.Num() * sizeof(FVector3f));
	Hasher.Bytes(Geometry.Normals.GetData(), Geometry.Normals.Num() * sizeof(FVector3f));
	Hasher.Bytes(Geometry.UVs.GetData(), Geometry.UVs.Num() * sizeof(FVector2f));
	Hasher.Bytes(Geometry.Colors.GetData(), Geometry.Colors.Num() * sizeof(FColor));
	Hasher.Bytes(Geometry.Indices.GetData(), Geometry.Indices.Num() * sizeof(uint32));
	for (const FPrimitiveRenderSection& Section : Geometry.Sections)
	{
		Hasher.Add(Section.FirstIndex);
		Hasher.Add(Section.NumTriangles);
	}
	TUniquePtr<FGLMesh>& Entry = Meshes.FindOrAdd(Primitive);
	if (!Entry)
	{
		Entry = MakeUnique<FGLMesh>();
	}
	FGLMesh& Mesh = *Entry;
	Mesh.LastFrame = Frame;
	// Copied before the hash is compared, because a section's material can change while the hashed
	// geometry does not.
	Mesh.Sections = Geometry.Sections;
	Mesh.Revision = Revision;
	if (Mesh.VertexArray && Mesh.Hash == Hasher.Value)
	{
		return &Mesh;
	}
	// Counts real uploads only; meshes found unchanged have returned above.
	++Stats.MeshUploads;
	Mesh.Hash = Hasher.Value;
	const int32 NumVertices = Geometry.Positions.Num();
	// A triangle that names a vertex the mesh lacks is dropped here: the driver must never read past the buffer.
	TArray<uint32> Indices;
	// Indices left over after the last whole triangle are cut off: 10 indices become 9. This also
	// keeps the reads of three at a time below inside the array.
	Indices.SetNumUninitialized(Geometry.Indices.Num() - Geometry.Indices.Num() % 3);
	bool bFlatNormals = Geometry.Normals.Num() != NumVertices;
	for (int32 Index = 0; Index < Indices.Num(); Index += 3)
	{
		const uint32* Triangle = &Geometry.Indices[Index];
		const bool bValid = Triangle[0] < uint32(NumVertices) && Triangle[1] < uint32(NumVertices) && Triangle[2] < uint32(NumVertices);
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			// A bad triangle becomes three times vertex 0, which has no area and draws nothing.
			// Removing it instead would shift the indices after it and break the sections'
			// FirstIndex and NumTriangles.
			Indices[Index + Corner] = bValid ? Triangle[Corner] : 0;
		}
	}
	// One missing normal is enough to send the whole mesh down the unshared path; the normals that
	// were given are still kept there.
	for (int32 Vertex = 0; !bFlatNormals && Vertex < NumVertices; ++Vertex)
	{
		bFlatNormals = Geometry.Normals[Vertex].IsNearlyZero();
	}
	// Producers of geometry do not agree on a winding, so it is read from the normals; a mesh that mixes both is
	// drawn from both sides rather than lose faces.
	Mesh.FrontWinding = 0;
	Mesh.bVertexColors = false;
	for (int32 Vertex = 0; Vertex < NumVertices && Geometry.Colors.IsValidIndex(Vertex) && !Mesh.bVertexColors; ++Vertex)
	{
		// A mesh whose colours are all white counts as having none, since white is also what
		// MakeVertex fills in for missing colours.
		Mesh.bVertexColors = Geometry.Colors[Vertex] != FColor::White;
	}
	// Without full normals there is nothing to compare with, as a face normal would come from the
	// winding itself. FrontWinding then stays 0.
	if (!bFlatNormals)
	{
		int32 Agree = 0, Disagree = 0;
		for (int32 Index = 0; Index < Indices.Num(); Index += 3)
		{
			const FVector3f& A = Geometry.Positions[Indices[Index]];
			// For engine vectors ^ is the cross product and | the dot product. Side is positive
			// where the winding's face normal points the same way as the sum of the corner
			// normals. Triangles without area give 0 and count for neither side.
			const FVector3f Face = (Geometry.Positions[Indices[Index + 1]] - A) ^ (Geometry.Positions[Indices[Index + 2]] - A);
			const float Side = Face | (Geometry.Normals[Indices[Index]] + Geometry.Normals[Indices[Index + 1]] + Geometry.Normals[Indices[Index + 2]]);
			Agree += Side > 0.0f;
			Disagree += Side < 0.0f;
		}
		const int32 Total = Agree + Disagree;
		// Up to one percent of dissent is tolerated. Of 200 triangles, 2 that disagree still give
		// 1 (2 * 100 <= 200), while 3 give 0, so the mesh counts as mixed. The same test the other
		// way round gives -1.
		Mesh.FrontWinding = Total == 0 ? 0 : (Disagree * 100 <= Total ? 1 : (Agree * 100 <= Total ? -1 : 0));
	}
	TArray<FVertex> Vertices;
	// Source indexes the original geometry, while the normal is passed in because the unshared
	// path may replace it. UVs and colours may be shorter than the positions: missing ones become
	// (0, 0) and white.
	const auto MakeVertex = [&Geometry](int32 Source, const FVector3f& Normal)
	{
		FVertex Vertex;
		const FVector3f& Position = Geometry.Positions[Source];
		Vertex.Position[0] = Position.X;
		Vertex.Position[1] = Position.Y;
		Vertex.Position[2] = Position.Z;
		Vertex.Normal[0] = Normal.X;
		Vertex.Normal[1] = Normal.Y;
		Vertex.Normal[2] = Normal.Z;
		const FVector2f UV = Geometry.UVs.IsValidIndex(Source) ? Geometry.UVs[Source] : FVector2f(0, 0);
		Vertex.UV[0] = UV.X;
		Vertex.UV[1] = UV.Y;
		// This conversion decodes the sRGB bytes, so the shaders receive linear colour.
		const FLinearColor Color = Geometry.Colors.IsValidIndex(Source) ? FLinearColor(Geometry.Colors[Source]) : FLinearColor::White;
		Vertex.Color[0] = Color.R;
		Vertex.Color[1] = Color.G;
		Vertex.Color[2] = Color.B;
		Vertex.Color[3] = Color.A;
		return Vertex;
	};
	if (bFlatNormals)
	{
		// Where the geometry gave no normal, each triangle gets its own face normal, so corners are not shared.
		Vertices.Reserve(Indices.Num());
		for (int32 Index = 0; Index < Indices.Num(); Index += 3)
		{
			const FVector3f& A = Geometry.Positions[Indices[Index]];
			const FVector3f& B = Geometry.Positions[Indices[Index + 1]];
			const FVector3f& C = Geometry.Positions[Indices[Index + 2]];
			const FVector3f Face = ((B - A) ^ (C - A)).GetSafeNormal();
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				const int32 Source = int32(Indices[Index + Corner]);
				const FVector3f Given = Geometry.Normals.IsValidIndex(Source) ? Geometry.Normals[Source] : FVector3f::ZeroVector;
				Vertices.Add(MakeVertex(Source, Given.IsNearlyZero() ? Face : Given));
				// Points the index at the corner's own new vertex, after the old value has been
				// read into Source. A quad of 4 vertices and 6 indices becomes 6 vertices with
				// indices 0 to 5. The number and order of indices do not change, so the section
				// ranges still hold.
				Indices[Index + Corner] = uint32(Index + Corner);
			}
		}
	}
	else
	{
		Vertices.Reserve(NumVertices);
		for (int32 Vertex = 0; Vertex < NumVertices; ++Vertex)
		{
			Vertices.Add(MakeVertex(Vertex, Geometry.Normals[Vertex]));
		}
	}
	// Taken from every position given, in the component's own space, whether or not a triangle
	// uses it.
	Mesh.LocalBounds = FBox(ForceInit);
	for (const FVector3f& Position : Geometry.Positions)
	{
		Mesh.LocalBounds += FVector(Position);
	}
	Mesh.NumIndices = Indices.Num();
	// A mesh uploaded before keeps its names; glBufferData below replaces the old contents.
	if (!Mesh.VertexArray)
	{
		glGenVertexArrays(1, &Mesh.VertexArray);
		glGenBuffers(1, &Mesh.VertexBuffer);
		glGenBuffers(1, &Mesh.IndexBuffer);
	}
	// Has to come before the element buffer is bound and the attributes are set, since the vertex
	// array records both. The attribute pointers also record the array buffer bound at that
	// moment.
	glBindVertexArray(Mesh.VertexArray);
	glBindBuffer(GL_ARRAY_BUFFER, Mesh.VertexBuffer);
	glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Vertices.Num() * sizeof(FVertex)), Vertices.GetData(), GL_STATIC_DRAW);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Mesh.IndexBuffer);
	glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(Indices.Num() * sizeof(uint32)), Indices.GetData(), GL_STATIC_DRAW);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FVertex), reinterpret_cast<void*>(offsetof(FVertex, Position)));
	glEnableVertexAttribArray(1);
	glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(FVertex), reinterpret_cast<void*>(offsetof(FVertex, Normal)));
	glEnableVertexAttribArray(2);
	glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(FVertex), reinterpret_cast<void*>(offsetof(FVertex, UV)));
	glEnableVertexAttribArray(3);
	glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(FVertex), reinterpret_cast<void*>(offsetof(FVertex, Color)));
	// Unbound so that a later element buffer binding elsewhere does not change this mesh's vertex
	// array.
	glBindVertexArray(0);
	return &Mesh;
}

// Returns the GL name of the texture, uploading it only when TextureVersion reports other
// contents. The result is 0 for anything but a 2D texture with data in a supported format, and
// callers treat that as having no texture.
GLuint FOpenGLSceneRenderer::FImpl::UploadTexture(const UTexture* Texture)
{
	const UTexture2D* Texture2D = Cast<UTexture2D>(Texture);
	const FTexturePlatformData* Data = Texture2D ? Texture2D->GetPlatformData() : nullptr;
	GLenum Internal, Format, Type;
	if (!Data || Data->Mips.Num() == 0 || Data->SizeX <= 0 || Data->SizeY <= 0 || !TextureFormat(Data->PixelFormat, Texture->SRGB != 0, Internal, Format, Type))
	{
		return 0;
	}
	const uint64 Version = TextureVersion(Texture, *Data);
	FGLTexture& Entry = Textures.FindOrAdd(Texture);
	// Every lookup counts as a use, so a texture that materials still ask for is not evicted.
	Entry.LastFrame = Frame;
	if (Entry.Name && Entry.Version == Version)
	{
		return Entry.Name;
	}
	Entry.Version = Version;
	DeleteTexture(Entry.Name);
	glGenTextures(1, &Entry.Name);
	glBindTexture(GL_TEXTURE_2D, Entry.Name);
	// The engine's rows are packed without gaps. Under OpenGL's default alignment of 4, a one-byte
	// image 5 texels wide would be read as if each row took 8 bytes.
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	if (Data->PixelFormat == PF_G8)
	{
		// Spreads the one stored channel over red, green and blue with an alpha of one, so shaders
		// read a grey texture like any other.
		const GLint Swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
		glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, Swizzle);
	}
	// The mips given are used as they are; a texture with one is mip-mapped here.
	const int32 BytesPerPixel = GetPixelFormatBytesPerPixel(Data->PixelFormat);
	int32 Uploaded = 0;
	for (int32 Mip = 0; Mip < Data->Mips.Num(); ++Mip)
	{
		const FTexture2DMipMap& Level = Data->Mips[Mip];
		// The size is multiplied in 64 bits, and a level with fewer bytes than it needs is never
		// handed to the driver, which would read past its end. The loop stops rather than skips,
		// so the uploaded levels stay contiguous from 0.
		if (Level.SizeX <= 0 || Level.SizeY <= 0 || Level.BulkData.IsLocked() || Level.BulkData.GetBulkDataSize() < int64(Level.SizeX) * Level.SizeY * BytesPerPixel)
		{
			break;
		}
		const void* Bytes = Level.BulkData.LockReadOnly();
		glTexImage2D(GL_TEXTURE_2D, Mip, Internal, Level.SizeX, Level.SizeY, 0, Format, Type, Bytes);
		Level.BulkData.Unlock();
		++Uploaded;
	}
	if (Uploaded == 0)
	{
		// The name is cleared with the texture, so the next call tries the upload again although
		// the version matches.
		DeleteTexture(Entry.Name);
		return 0;
	}
	if (Uploaded == 1)
	{
		glGenerateMipmap(GL_TEXTURE_2D);
	}
	else
	{
		// Tells OpenGL where a partial chain ends. With the default range a missing small level
		// would make the texture incomplete, and it would not sample properly.
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, Uploaded - 1);
	}
	const TextureFilter Filter = Texture->Filter.GetValue();
	// The minifying filter may name mipmaps in each case, because the texture has either a
	// generated chain or a given one.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Filter == TF_Nearest ? GL_NEAREST_MIPMAP_NEAREST : (Filter == TF_Bilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR));
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Filter == TF_Nearest ? GL_NEAREST : GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
	// Nearest filtering asks for hard texels, which anisotropic sampling would blur. Elsewhere the
	// driver's limit is used up to 8.
	if (MaxAnisotropy > 1.0f && Filter != TF_Nearest)
	{
		glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, FMath::Min(MaxAnisotropy, 8.0f));
	}
	return Entry.Name;
}

// Collects the factors, textures and UV transforms of a material. Uploading goes through
// UploadTexture, so resolving a material also marks its textures as used this frame.
FGLMaterial FOpenGLSceneRenderer::FImpl::ResolveMaterial(const UMaterialInterface* Material)
{
	FGLMaterial Result;
	for (int32 Slot = 0; Slot < Slot_Count; ++Slot)
	{
		// Each slot starts with the identity, so a slot without a texture still has a usable
		// matrix. A null material returns with just these and the defaults.
		UVTransform(Result.UVTransforms[Slot], FVector2f(1, 1), 0.0f, FVector2f(0, 0));
	}
	if (!Material)
	{
		return Result;
	}
	ReadMaterialSurfaceFactors(*Material, Result);
	const auto Vector = [Material](const TCHAR* Name, FLinearColor& Out)
	{ return Material->GetVectorParameterValue(FHashedMaterialParameterInfo(FName(Name)), Out); };
	const auto Scalar = [Material](const TCHAR* Name, float& Out)
	{ return Material->GetScalarParameterValue(FHashedMaterialParameterInfo(FName(Name)), Out); };
	Result.bTwoSided = Material->IsTwoSided();
	// The order must follow the slot enumeration, as the position is the slot. Parameter names are
	// built from these stems: the first slot reads baseColorTexture, baseColorScale,
	// baseColorOffset and baseColorRotation.
	const TCHAR* const SlotNames[Slot_Count] = {TEXT("baseColor"), TEXT("normal"), TEXT("emissive"), TEXT("metallicRoughness")};
	for (int32 Slot = 0; Slot < Slot_Count; ++Slot)
	{
		const FString Name = SlotNames[Slot];
		UTexture* Texture = nullptr;
		if (!Material->GetTextureParameterValue(FHashedMaterialParameterInfo(FName(*(Name + TEXT("Texture")))), Texture) || !Texture)
		{
			continue;
		}
		Result.Textures[Slot] = UploadTexture(Texture);
		if (!Result.Textures[Slot])
		{
			continue;
		}
		// The bit is set only after a successful upload, so an unsupported texture looks the same
		// as a missing one. Slot 1 sets the value 2, slot 2 the value 4.
		Result.TextureMask |= 1 << Slot;
		FLinearColor Scale(1, 1, 1, 1), Offset(0, 0, 0, 0);
		float Rotation = 0.0f;
		Vector(*(Name + TEXT("Scale")), Scale);
		Vector(*(Name + TEXT("Offset")), Offset);
		Scalar(*(Name + TEXT("Rotation")), Rotation);
		// Scale and offset are vector parameters of which only the red and green parts are used,
		// as U and V.
		UVTransform(Result.UVTransforms[Slot], FVector2f(Scale.R, Scale.G), Rotation, FVector2f(Offset.R, Offset.G));
	}
	// The emissive texture is multiplied by the factor, so under a black factor it adds nothing.
	if ((Result.TextureMask & (1 << Slot_Emissive)) && Result.Emissive.IsAlmostBlack())
	{
		// Clearing the bit spares the emissive lookup; the texture itself stays uploaded.
		Result.TextureMask &= ~(1 << Slot_Emissive);
	}
	return Result;
}

// Turns an environment cube into three GL cubes: the radiance with full mips, a specular cube
// blurred by roughness per level, and a small irradiance cube. The work is done again only when
// the cube or its contents change. False for an unsuitable cube leaves the earlier sky as it was.
bool FOpenGLSceneRenderer::FImpl::PrepareSky(const UTextureCube* Cube)
{
	const FTexturePlatformData* Data = Cube ? Cube->GetPlatformData() : nullptr;
	GLenum Internal, Format, Type;
	if (!Data || Data->Mips.Num() == 0 || Data->SizeX <= 0 || Data->SizeX != Data->SizeY || !TextureFormat(Data->PixelFormat, Cube->SRGB != 0, Internal, Format, Type))
	{
		return false;
	}
	const uint64 Version = TextureVersion(Cube, *Data);
	if (Sky.Source == Cube && Sky.Version == Version && Sky.Specular)
	{
		return true;
	}
	const int32 Size = Data->SizeX;
	const int64 FaceBytes = int64(Size) * Size * GetPixelFormatBytesPerPixel(Data->PixelFormat);
	const FTexture2DMipMap& Level = Data->Mips[0];
	// All six faces lie one after another in the first mip's data. At 512 texels and 8 bytes each,
	// a face takes 2097152 bytes and the whole 12582912; anything shorter is refused before a face
	// is read.
	if (Level.BulkData.IsLocked() || Level.BulkData.GetBulkDataSize() < FaceBytes * 6)
	{
		return false;
	}
	DeleteTexture(Sky.Radiance);
	DeleteTexture(Sky.Specular);
	DeleteTexture(Sky.Irradiance);
	Sky.Source = Cube;
	Sky.Version = Version;

	int32 RadianceMips = 1;
	// Counts the levels down to one texel: a size of 256 gives 9, since 256 >> 8 is 1 and 256 >> 9
	// is 0.
	while ((Size >> RadianceMips) > 0)
	{
		++RadianceMips;
	}
	Sky.Radiance = MakeCube(GL_RGBA16F, Size, 1);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	// Data that is not sRGB goes straight to the driver, which converts it to half floats itself.
	if (Internal != GL_SRGB8_ALPHA8)
	{
		const uint8* Bytes = static_cast<const uint8*>(Level.BulkData.LockReadOnly());
		for (int32 Face = 0; Face < 6; ++Face)
		{
			glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Face, 0, GL_RGBA16F, Size, Size, 0, Format, Type, Bytes + FaceBytes * Face);
		}
		Level.BulkData.Unlock();
	}
	else
	{
		// An sRGB cube is decoded to linear light first: the half-float cube holds what the environment emits.
		const uint8* Source = static_cast<const uint8*>(Level.BulkData.LockReadOnly());
		TArray<float> Linear;
		Linear.SetNumUninitialized(Size * Size * 4);
		for (int32 FaceIndex = 0; FaceIndex < 6; ++FaceIndex)
		{
			const uint8* Texels = Source + FaceBytes * FaceIndex;
			for (int32 Texel = 0; Texel < Size * Size; ++Texel)
			{
				// Brings both byte orders into the red, green, blue, alpha order of the colour's
				// constructor.
				const FColor Color = Format == GL_BGRA ? FColor(Texels[Texel * 4 + 2], Texels[Texel * 4 + 1], Texels[Texel * 4], Texels[Texel * 4 + 3])
													   : FColor(Texels[Texel * 4], Texels[Texel * 4 + 1], Texels[Texel * 4 + 2], Texels[Texel * 4 + 3]);
				const FLinearColor Value(Color);
				Linear[Texel * 4] = Value.R;
				Linear[Texel * 4 + 1] = Value.G;
				Linear[Texel * 4 + 2] = Value.B;
				Linear[Texel * 4 + 3] = Value.A;
			}
			glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + FaceIndex, 0, GL_RGBA16F, Size, Size, 0, GL_RGBA, GL_FLOAT, Linear.GetData());
		}
		Level.BulkData.Unlock();
	}
	// MakeCube closed the range at level 0, and glGenerateMipmap fills only levels inside the
	// range, so it has to be opened first.
	glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, RadianceMips - 1);
	glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
	glGenerateMipmap(GL_TEXTURE_CUBE_MAP);

	Sky.SpecularMips = 6;
	Sky.Specular = MakeCube(GL_RGBA16F, SkySpecularSize, Sky.SpecularMips);
	Sky.Irradiance = MakeCube(GL_RGBA16F, SkyIrradianceSize, 1);
	GLuint Framebuffer = 0;
	glGenFramebuffers(1, &Framebuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
	// Leftover depth, blend or cull state could reject or alter the filtered texels. These
	// settings, the viewport and the program stay as they are on return, so later passes set their
	// own.
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_BLEND);
	glDisable(GL_CULL_FACE);
	glUseProgram(Prefilter.Name);
	// Unit 0 is the one BuildPrograms gave to the prefilter's Source sampler.
	glActiveTexture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_CUBE_MAP, Sky.Radiance);
	glUniform1f(Prefilter.Uniform("SourceSize"), float(Size));
	// The triangle comes from the vertex shader alone, but a core profile still demands a bound
	// vertex array for any draw.
	glBindVertexArray(EmptyVertexArray);
	// Draws one full-viewport triangle into each face of one level, attaching the faces in turn.
	// The viewport must match the level's size or only part of it would be filled.
	const auto DrawFaces = [this, &Framebuffer](GLuint Target, int32 Mip, int32 FaceSize, float Roughness)
	{
		glViewport(0, 0, FaceSize, FaceSize);
		glUniform1f(Prefilter.Uniform("Roughness"), Roughness);
		for (int32 Face = 0; Face < 6; ++Face)
		{
			glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + Face, Target, Mip);
			glUniform1i(Prefilter.Uniform("Face"), Face);
			glDrawArrays(GL_TRIANGLES, 0, 3);
		}
	};
	for (int32 Mip = 0; Mip < Sky.SpecularMips; ++Mip)
	{
		// Roughness grows evenly from 0 at level 0 to 1 at level 5, in steps of 0.2, so a shader
		// can pick the level from the roughness.
		DrawFaces(Sky.Specular, Mip, FMath::Max(1, SkySpecularSize >> Mip), float(Mip) / float(Sky.SpecularMips - 1));
	}
	// The negative roughness lies outside the 0 to 1 of the specular levels and marks this draw as
	// the irradiance one.
	DrawFaces(Sky.Irradiance, 0, SkyIrradianceSize, -1.0f);
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	glDeleteFramebuffers(1, &Framebuffer);
	return glGetError() == GL_NO_ERROR;
}

// Frees meshes and textures by age alone and never looks through their keys, so entries of
// destroyed components and textures go the same way. Mesh pointers handed out earlier end with
// their entry, so none may be held across this call without a fresh lookup.
void FOpenGLSceneRenderer::FImpl::EvictUnused()
{
	for (auto It = Meshes.CreateIterator(); It; ++It)
	{
		// LastFrame is copied from Frame, so the unsigned difference does not wrap. A mesh last
		// used in frame 100 survives frame 220 and goes in frame 221.
		if (Frame - It->Value->LastFrame > EvictAfterFrames)
		{
			DeleteMesh(*It->Value);
			// Removing through the iterator keeps the walk over the map valid.
			It.RemoveCurrent();
		}
	}
	for (auto It = Textures.CreateIterator(); It; ++It)
	{
		if (Frame - It->Value.LastFrame > EvictAfterFrames)
		{
			DeleteTexture(It->Value.Name);
			It.RemoveCurrent();
		}
	}
}
