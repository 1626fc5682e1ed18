/*
 * Checks the content loader for materials by loading files through LoadObject and reading the
 * results back through the material interface. Each test builds its own harness and must see it
 * ready before the first load, since object paths such as /Game/Materials/M_Base are resolved
 * against the harness's project. Three tests use the fixture project, one uses the harness's
 * default project, and the last writes altered copies into a temporary one. Together they cover
 * declared defaults, overrides along a parent chain, refused files and loading after damage to the
 * text.
 */
#include "../Core/LogCaptureTestHelpers.h"
#include "../Core/TextMutationTestHelpers.h"
#include "EngineTestHarness.h"

#include "Engine/Texture2D.h"
#include "HAL/FileManager.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
// Points the harness at the project root, not at its Content directory: the path
// /Game/Materials/M_Base stands for Content/Materials/M_Base.material.json below that root.
FEngineTestOptions MaterialsProject()
{
	FEngineTestOptions Options;
	Options.ProjectDir = FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/Materials");
	return Options;
}

// Reads one texel from the raw mip bytes, which are stored blue, green, red, alpha, and reorders
// them for FColor. In the 2-wide checker, texel (1, 1) starts at byte (1 * 2 + 1) * 4 = 12, so red
// is byte 14 and alpha is byte 15. X and Y must lie inside the texture. A missing texture or
// missing data gives transparent black, which matches none of the colours expected below, so it
// shows up as a failed comparison.
FColor TexelOf(const UTexture2D* Texture, int32 X, int32 Y)
{
	TArray<uint8> Texels;
	if (!Texture || !Texture->GetMipData(Texels))
	{
		return FColor(0, 0, 0, 0);
	}
	const int32 Offset = (Y * Texture->GetSizeX() + X) * 4;
	return FColor(Texels[Offset + 2], Texels[Offset + 1], Texels[Offset], Texels[Offset + 3]);
}
} // namespace

TEST(MaterialContent, BaseMaterialsDeclareTheirParametersWithDefaults)
{
	FEngineTestHarness Harness(MaterialsProject());
	ASSERT_TRUE(Harness.IsReady());
	UMaterial* Base = LoadObject<UMaterial>(nullptr, TEXT("/Game/Materials/M_Base.M_Base"));
	ASSERT_NE(Base, nullptr);
	EXPECT_EQ(Base->GetPathName(), TEXT("/Game/Materials/M_Base.M_Base"));
	// The path without the object name, requested through the wider interface type, must still
	// find the object loaded above and not build a second one.
	EXPECT_EQ(LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Materials/M_Base")), Base) << "one object per path";
	EXPECT_EQ(Base->GetBlendMode(), BLEND_Masked);
	EXPECT_FALSE(Base->IsTwoSided());
	EXPECT_FLOAT_EQ(Base->GetOpacityMaskClipValue(), 0.5f);
	EXPECT_EQ(Base->GetMaterialDomain(), MD_Surface);

	// Starts at a value other than the expected 0.5, so the comparison passes only if the call
	// wrote the result.
	float Roughness = 0.0f;
	EXPECT_TRUE(Base->GetScalarParameterValue(TEXT("Roughness"), Roughness));
	EXPECT_FLOAT_EQ(Roughness, 0.5f);
	FLinearColor Color;
	EXPECT_TRUE(Base->GetVectorParameterValue(TEXT("Color"), Color));
	EXPECT_EQ(Color, FLinearColor(1.0f, 0.5f, 0.25f, 1.0f)) << "three numbers: alpha 1";
	EXPECT_TRUE(Base->GetVectorParameterValue(TEXT("Tint"), Color));
	EXPECT_EQ(Color, FLinearColor(0.1f, 0.2f, 0.3f, 0.4f));

	UTexture* Texture = nullptr;
	ASSERT_TRUE(Base->GetTextureParameterValue(TEXT("Texture"), Texture));
	UTexture2D* Checker = Cast<UTexture2D>(Texture);
	ASSERT_NE(Checker, nullptr);
	EXPECT_EQ(Checker->GetPathName(), TEXT("/Game/Materials/Textures/T_Checker.T_Checker"));
	EXPECT_FALSE(Checker->HasAnyFlags(RF_Transient));
	EXPECT_TRUE(Checker->SRGB);
	EXPECT_EQ(Checker->GetSizeX(), 2);
	EXPECT_EQ(Checker->GetPixelFormat(), PF_B8G8R8A8);
	// The four texels all differ, so swapped channels, flipped rows or exchanged columns each
	// break a comparison. The last one is full white at alpha 128, which also shows that colour is
	// not multiplied by alpha on import.
	EXPECT_EQ(TexelOf(Checker, 0, 0), FColor(255, 0, 0, 255));
	EXPECT_EQ(TexelOf(Checker, 1, 0), FColor(0, 255, 0, 255));
	EXPECT_EQ(TexelOf(Checker, 0, 1), FColor(0, 0, 255, 255));
	EXPECT_EQ(TexelOf(Checker, 1, 1), FColor(255, 255, 255, 128));
	// Starts as a real texture so that the null below must have been written by the call. A
	// texture parameter declared without a texture is still found: the result is true and the
	// value null.
	UTexture* Mask = Checker;
	EXPECT_TRUE(Base->GetTextureParameterValue(TEXT("Mask"), Mask));
	EXPECT_EQ(Mask, nullptr);

	UMaterial* UI = LoadObject<UMaterial>(nullptr, TEXT("/Game/Materials/M_UI.M_UI"));
	ASSERT_NE(UI, nullptr);
	EXPECT_EQ(UI->GetMaterialDomain(), MD_UI);
}

TEST(MaterialContent, InstancesOverrideTheirParentsAndDynamicInstancesFallBackToThem)
{
	FEngineTestHarness Harness(MaterialsProject());
	ASSERT_TRUE(Harness.IsReady());
	// Only the last link is asked for; its parents have to be loaded along with it. Loading the
	// child and the base by path afterwards must give the very objects already in the chain.
	UMaterialInstanceConstant* GrandChild = LoadObject<UMaterialInstanceConstant>(nullptr, TEXT("/Game/Materials/MI_GrandChild.MI_GrandChild"));
	ASSERT_NE(GrandChild, nullptr);
	UMaterialInstanceConstant* Child = Cast<UMaterialInstanceConstant>(GrandChild->GetParent());
	ASSERT_NE(Child, nullptr);
	EXPECT_EQ(Child, LoadObject<UMaterialInstanceConstant>(nullptr, TEXT("/Game/Materials/MI_Child.MI_Child")));
	UMaterial* Base = LoadObject<UMaterial>(nullptr, TEXT("/Game/Materials/M_Base.M_Base"));
	EXPECT_EQ(GrandChild->GetMaterial(), Base);
	EXPECT_EQ(GrandChild->GetBlendMode(), BLEND_Translucent) << "the child's override";
	EXPECT_TRUE(GrandChild->IsTwoSided());
	EXPECT_FLOAT_EQ(GrandChild->GetOpacityMaskClipValue(), 0.5f) << "the base's, nobody overrides it";
	// The object at this path is loaded by now, yet asking for it as a UMaterial gives null,
	// because the requested class has to match.
	EXPECT_EQ(LoadObject<UMaterial>(nullptr, TEXT("/Game/Materials/MI_Child.MI_Child")), nullptr) << "an instance is not a base material";

	UMaterialInstanceDynamic* Dynamic = UMaterialInstanceDynamic::Create(GrandChild, nullptr);
	// Nothing is set on the dynamic instance yet, so these reads go through its parents. Roughness
	// stops at an instance override, while Opacity has none and comes from the base.
	EXPECT_FLOAT_EQ(Dynamic->K2_GetScalarParameterValue(TEXT("Roughness")), 0.9f);
	EXPECT_FLOAT_EQ(Dynamic->K2_GetScalarParameterValue(TEXT("Opacity")), 1.0f);
	EXPECT_EQ(Dynamic->K2_GetVectorParameterValue(TEXT("Color")), FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
	EXPECT_EQ(Dynamic->K2_GetTextureParameterValue(TEXT("Texture")), nullptr) << "the child clears the base's texture";
	// The write must stay in the dynamic instance. GrandChild is shared by everyone who loads its
	// path, so a value leaking into it would change all other users.
	Dynamic->SetScalarParameterValue(TEXT("Roughness"), 0.1f);
	EXPECT_FLOAT_EQ(Dynamic->K2_GetScalarParameterValue(TEXT("Roughness")), 0.1f);
	float Value = 0.0f;
	ASSERT_TRUE(GrandChild->GetScalarParameterValue(TEXT("Roughness"), Value));
	EXPECT_FLOAT_EQ(Value, 0.9f) << "the content instance keeps its own value";
	// The last argument limits the search to overrides. A base default does not count as one,
	// which is why Opacity reads as 1 above but is reported as not found here.
	EXPECT_TRUE(GrandChild->GetScalarParameterValue(TEXT("Roughness"), Value, true)) << "overridden by a parent instance";
	EXPECT_FALSE(GrandChild->GetScalarParameterValue(TEXT("Opacity"), Value, true));
}

TEST(MaterialContent, BadMaterialFilesGiveNull)
{
	FEngineTestHarness Harness(MaterialsProject());
	ASSERT_TRUE(Harness.IsReady());
	// Capturing has to begin before the loads, because the messages checked at the end are written
	// while the files are being refused.
	FTestLogCapture Log;
	const TCHAR* Names[] = {
		TEXT("LoopA"),
		TEXT("SelfParent"),
		TEXT("UndeclaredParameter"),
		TEXT("WrongKindParameter"),
		TEXT("MissingParent"),
		TEXT("ParentNotMaterial"),
		TEXT("ParentOutsideContent"),
		TEXT("InstanceDomain"),
		TEXT("BadBlendMode"),
		TEXT("BadTwoSided"),
		TEXT("BadClip"),
		TEXT("UnknownField"),
		TEXT("ShortVector"),
		TEXT("HugeNumber"),
		TEXT("TextVector"),
		TEXT("TwoKinds"),
		TEXT("MissingTexture"),
		TEXT("BrokenTexture"),
		TEXT("Truncated"),
		TEXT("NotAnObject"),
		TEXT("Nowhere"),
	};
	for (const TCHAR* Name : Names)
	{
		const FString Path = FString::Printf(TEXT("/Game/Materials/%s.%s"), Name, Name);
		EXPECT_EQ(LoadObject<UMaterialInterface>(nullptr, *Path), nullptr) << FStringToUTF8(Path);
	}
	// Enters the loop from its other end. The failed load of LoopA has already passed through this
	// file and must not have left a half-built object to be found here.
	EXPECT_EQ(LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Materials/LoopB.LoopB")), nullptr);
	// The texture is refused when loaded directly as well, not just when a material refers to it.
	EXPECT_EQ(LoadObject<UTexture2D>(nullptr, TEXT("/Game/Materials/Textures/T_Broken.T_Broken")), nullptr);
	EXPECT_NE(LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Materials/MI_Child.MI_Child")), nullptr) << "refused files leave nothing that blocks others";
	const FString Logged = Log.AllText();
	EXPECT_TRUE(Logged.Contains(TEXT("UndeclaredParameter.material.json: the base material has no scalar parameter Shininess"))) << FStringToUTF8(Logged);
	// Starting at LoopA, the loader reaches LoopB as its parent, and LoopB's own parent is LoopA
	// again. The message therefore names the file LoopB and the path of LoopA.
	EXPECT_TRUE(Logged.Contains(TEXT("LoopB.material.json: the parent chain through /Game/Materials/LoopA.LoopA comes back")));
}

TEST(MaterialContent, TheApplicationsMaterialsLoadWithTheParametersItSets)
{
	// Default options, so these paths are not resolved in the fixture project used above.
	FEngineTestHarness Harness;
	ASSERT_TRUE(Harness.IsReady());
	// One material with the names it must answer to, sorted by kind. The lists hold plain
	// pointers, so the strings behind them have to outlive the cases.
	struct FCase
	{
		const TCHAR* Path;
		TArray<const TCHAR*> Scalars;
		TArray<const TCHAR*> Vectors;
		TArray<const TCHAR*> Textures;
	};
	TArray<const TCHAR*> ModelScalars = {TEXT("metallicFactor"), TEXT("roughnessFactor"), TEXT("emissiveStrength")};
	TArray<const TCHAR*> ModelVectors = {TEXT("baseColorFactor"), TEXT("normalTexScale"), TEXT("emissiveFactor")};
	TArray<const TCHAR*> ModelTextures;
	const TCHAR* Slots[] = {TEXT("baseColor"), TEXT("normal"), TEXT("metallicRoughness"), TEXT("emissive"), TEXT("specular"), TEXT("occlusion")};
	// Owns the composed names. The lists filled further down point into these strings, so all of
	// them are built first, and the array must stay unchanged until the last case has been
	// checked.
	TArray<FString> SlotNames;
	for (const TCHAR* Slot : Slots)
	{
		SlotNames.Add(FString(Slot) + TEXT("Rotation"));
		SlotNames.Add(FString(Slot) + TEXT("Scale"));
		SlotNames.Add(FString(Slot) + TEXT("Offset"));
		SlotNames.Add(FString(Slot) + TEXT("Texture"));
	}
	// Each slot added four names in a fixed order, so the step is 4 and the offset picks the kind.
	// Index 4 gives normalRotation as a scalar, normalScale and normalOffset as vectors and
	// normalTexture as a texture. Changing the order of the Add calls above means changing these
	// offsets too.
	for (int32 Index = 0; Index < SlotNames.Num(); Index += 4)
	{
		ModelScalars.Add(*SlotNames[Index]);
		ModelVectors.Add(*SlotNames[Index + 1]);
		ModelVectors.Add(*SlotNames[Index + 2]);
		ModelTextures.Add(*SlotNames[Index + 3]);
	}
	// The base model material and its five variants share the same lists, because an instance has
	// to show what its parent declares even where it overrides nothing.
	const FCase Cases[] = {
		{TEXT("/Game/Materials/M_Model.M_Model"), ModelScalars, ModelVectors, ModelTextures},
		{TEXT("/Game/Materials/MI_Model_TwoSided.MI_Model_TwoSided"), ModelScalars, ModelVectors, ModelTextures},
		{TEXT("/Game/Materials/MI_Model_Masked.MI_Model_Masked"), ModelScalars, ModelVectors, ModelTextures},
		{TEXT("/Game/Materials/MI_Model_Masked_TwoSided.MI_Model_Masked_TwoSided"), ModelScalars, ModelVectors, ModelTextures},
		{TEXT("/Game/Materials/MI_Model_Translucent.MI_Model_Translucent"), ModelScalars, ModelVectors, ModelTextures},
		{TEXT("/Game/Materials/MI_Model_Translucent_TwoSided.MI_Model_Translucent_TwoSided"), ModelScalars, ModelVectors, ModelTextures},
		{TEXT("/Game/Materials/M_Overlay.M_Overlay"), {}, {TEXT("Color")}, {}},
		{TEXT("/Game/Materials/M_GizmoAxis.M_GizmoAxis"), {TEXT("Opacity")}, {TEXT("Color")}, {}},
		{TEXT("/Game/Materials/M_GizmoRing.M_GizmoRing"), {TEXT("Angle")}, {TEXT("Color")}, {}},
		{TEXT("/Game/Materials/M_DimensionLine.M_DimensionLine"), {}, {TEXT("Color")}, {}},
		{TEXT("/Game/Materials/M_LightWireframe.M_LightWireframe"), {}, {TEXT("WireFrameColor")}, {}},
		{TEXT("/Game/Materials/M_LightBillboard.M_LightBillboard"), {}, {TEXT("TintColor"), TEXT("BackgroundColor")}, {TEXT("BillboardTexture")}},
		{TEXT("/Game/Materials/M_UI_SnapLine.M_UI_SnapLine"), {TEXT("Thickness"), TEXT("DashEnabled"), TEXT("DashLength"), TEXT("DashGap")}, {TEXT("Color")}, {}},
		{TEXT("/Game/Materials/M_UI_TextureBrush.M_UI_TextureBrush"), {}, {}, {TEXT("Texture")}},
	};
	for (const FCase& Case : Cases)
	{
		UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, Case.Path);
		ASSERT_NE(Material, nullptr) << FStringToUTF8(Case.Path);
		// Only the return value matters in these three loops: the name must exist with the right
		// kind, whatever its value is.
		for (const TCHAR* Name : Case.Scalars)
		{
			float Value = 0.0f;
			EXPECT_TRUE(Material->GetScalarParameterValue(Name, Value)) << FStringToUTF8(Case.Path) << " " << FStringToUTF8(Name);
		}
		for (const TCHAR* Name : Case.Vectors)
		{
			FLinearColor Value;
			EXPECT_TRUE(Material->GetVectorParameterValue(Name, Value)) << FStringToUTF8(Case.Path) << " " << FStringToUTF8(Name);
		}
		for (const TCHAR* Name : Case.Textures)
		{
			UTexture* Value = nullptr;
			EXPECT_TRUE(Material->GetTextureParameterValue(Name, Value)) << FStringToUTF8(Case.Path) << " " << FStringToUTF8(Name);
		}
	}

	// A freshly made model instance reads back as an untextured, unset glTF material.
	UMaterialInstanceDynamic* Model = UMaterialInstanceDynamic::Create(LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Materials/MI_Model_Translucent.MI_Model_Translucent")), nullptr);
	EXPECT_EQ(Model->GetBlendMode(), BLEND_Translucent);
	EXPECT_FALSE(Model->IsTwoSided());
	EXPECT_EQ(Model->K2_GetVectorParameterValue(TEXT("baseColorScale")), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	float Metallic = 0.0f;
	// Asking for overrides only, so false means that neither the new instance nor its content
	// parent sets the value; the same holds for the texture below.
	EXPECT_FALSE(Model->GetScalarParameterValue(TEXT("metallicFactor"), Metallic, true));
	UTexture* Texture = nullptr;
	EXPECT_FALSE(Model->GetTextureParameterValue(TEXT("baseColorTexture"), Texture, true));
	UMaterialInterface* Billboard = LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Materials/M_LightBillboard.M_LightBillboard"));
	EXPECT_TRUE(Billboard->GetTextureParameterValue(TEXT("BillboardTexture"), Texture));
	ASSERT_NE(Cast<UTexture2D>(Texture), nullptr) << "the icon comes from the content PNG";
	EXPECT_EQ(Cast<UTexture2D>(Texture)->GetSizeX(), 16);
}

// Writes 300 altered material files, loads each one and accepts two outcomes: null, or a material
// that works fully.
TEST(MaterialContent, MutatedMaterialFilesNeverBreakTheLoader)
{
	namespace fs = std::filesystem;
	// The process id keeps test processes running at the same time out of each other's
	// directories.
	const fs::path Project = fs::temp_directory_path() / ("halvorin-material-fuzz-" + std::to_string(getpid()));
	// Removes the directory from a destructor because a failed ASSERT returns from the test at
	// once. The error_code overload keeps a failed removal from throwing there.
	struct FRemoveOnExit
	{
		fs::path Path;
		~FRemoveOnExit()
		{
			std::error_code Ignored;
			fs::remove_all(Path, Ignored);
		}
	} Cleanup{Project};
	const fs::path Fixture = fs::path(ENGINE_TEST_FIXTURES_DIR) / "Materials" / "Content" / "Materials";
	fs::create_directories(Project / "Content" / "Materials" / "Textures");
	// The base and its texture are copied unaltered, so references in the altered files can still
	// be resolved and some of those files can load.
	fs::copy_file(Fixture / "M_Base.material.json", Project / "Content" / "Materials" / "M_Base.material.json");
	fs::copy_file(Fixture / "Textures" / "T_Checker.png", Project / "Content" / "Materials" / "Textures" / "T_Checker.png");
	FEngineTestOptions Options;
	Options.ProjectDir = UTF8ToFString(Project.string());
	{
		// The inner scope ends the harness before Cleanup deletes the project it reads from.
		FEngineTestHarness Harness(Options);
		ASSERT_TRUE(Harness.IsReady());
		FTestLogCapture Log;
		FString Base;
		FString Child;
		ASSERT_TRUE(FFileHelper::LoadFileToString(Base, *UTF8ToFString((Fixture / "M_Base.material.json").string())));
		ASSERT_TRUE(FFileHelper::LoadFileToString(Child, *UTF8ToFString((Fixture / "MI_Child.material.json").string())));
		const FString Seeds[] = {Base, Child};
		// Mostly JSON punctuation, digits, signs, exponents and path characters, so that changes
		// hit the syntax, the numbers and the references.
		const TCHAR Alphabet[] = TEXT("{}[]\":,.-+eE019 aZ/_\\");
		// The fixed seed gives the same sequence on each run, so a failing round can be repeated.
		FRandomStream Random(20261221);
		int32 Loaded = 0;
		for (int32 Round = 0; Round < 300; ++Round)
		{
			// Even rounds start from the base and odd ones from the child, while the third
			// argument below cycles from 1 to 5. Round 7 takes the child with 1 + 7 % 5 = 3.
			FString Text = Seeds[Round % 2];
			MutateText(Text, Random, 1 + Round % 5, Alphabet);
			// A new name per round is needed because a path maps to one object: reusing a name
			// could return the material of an earlier round.
			const FString Name = FString::Printf(TEXT("Fuzz%d"), Round);
			ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, *UTF8ToFString((Project / "Content" / "Materials" / FStringToUTF8(Name + TEXT(".material.json"))).string())));
			UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, *FString::Printf(TEXT("/Game/Materials/%s.%s"), *Name, *Name));
			if (!Material)
			{
				continue;
			}
			++Loaded;
			// Whatever loaded must behave as a material: a base at the end of its chain and readable parameters.
			ASSERT_NE(Material->GetMaterial(), nullptr) << FStringToUTF8(Text);
			UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Material, nullptr);
			ASSERT_NE(Instance, nullptr);
			TArray<FMaterialParameterInfo> Infos;
			TArray<FGuid> Ids;
			Instance->GetAllScalarParameterInfo(Infos, Ids);
			for (const FMaterialParameterInfo& Info : Infos)
			{
				// A changed digit or exponent can push a number beyond the range of a float; such
				// a value must not arrive here as infinity or NaN.
				EXPECT_TRUE(FMath::IsFinite(Instance->K2_GetScalarParameterValueByInfo(Info))) << FStringToUTF8(Text);
			}
		}
		// Without this the test would also pass if every file were refused and the checks above
		// never ran.
		EXPECT_GT(Loaded, 0) << "some mutations keep the file valid";
	}
}
