/*
 * Checks parameter lookup and inheritance on materials built in memory, without content files or a
 * harness. A base material declares parameters with defaults, constant instances may override
 * them, and a dynamic instance at the end holds values set at run time. A read takes the nearest
 * override and otherwise walks up the parents to the base's default. The tests also cover copying
 * between instances, refused parent loops and what garbage collection keeps alive.
 */
#include "Engine/Texture2D.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "Materials/MaterialInstanceDynamic.h"

#include <gtest/gtest.h>

namespace
{
/** A model-like base material: one parameter of each kind the application reads. */
UMaterial* MakeModelMaterial()
{
	// The defaults differ on purpose where tests need to tell them apart: 1 for metallicFactor,
	// 0.5 for roughnessFactor. A later test expects exactly two vector parameters, baseColorFactor
	// before baseColorScale, so another vector here changes its result.
	UMaterial* Material = NewObject<UMaterial>();
	Material->DeclareVectorParameter(TEXT("baseColorFactor"), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	Material->DeclareScalarParameter(TEXT("metallicFactor"), 1.0f);
	Material->DeclareScalarParameter(TEXT("roughnessFactor"), 0.5f);
	// Declares the name with no texture, so lookups succeed and yield null, unlike lookups of an
	// unknown name.
	Material->DeclareTextureParameter(TEXT("baseColorTexture"), nullptr);
	Material->DeclareVectorParameter(TEXT("baseColorScale"), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	return Material;
}

std::string Describe(const FLinearColor& Color)
{
	return FStringToUTF8(Color.ToString());
}
} // namespace

TEST(MaterialInstanceDynamic, KeepsItsOwnValuesAndFallsBackToTheParentsDefaults)
{
	UMaterial* Base = MakeModelMaterial();
	// Serves only as the outer; a material is used because any object will do.
	UObject* Owner = NewObject<UMaterial>();
	UMaterialInstanceDynamic* First = UMaterialInstanceDynamic::Create(Base, Owner);
	UMaterialInstanceDynamic* Second = UMaterialInstanceDynamic::Create(Base, Owner);
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);
	EXPECT_NE(First, Second);
	EXPECT_EQ(First->GetOuter(), Owner);
	EXPECT_EQ(First->GetParent(), Base);
	EXPECT_EQ(First->GetMaterial(), Base);

	First->SetVectorParameterValue(TEXT("baseColorFactor"), FLinearColor(0.2f, 0.3f, 0.4f, 1.0f));
	First->SetScalarParameterValue(TEXT("metallicFactor"), 0.25f);

	EXPECT_EQ(First->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(0.2f, 0.3f, 0.4f, 1.0f));
	EXPECT_FLOAT_EQ(First->K2_GetScalarParameterValue(TEXT("metallicFactor")), 0.25f);
	EXPECT_FLOAT_EQ(First->K2_GetScalarParameterValue(TEXT("roughnessFactor")), 0.5f) << "not set: the parent's default";
	EXPECT_EQ(Second->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f)) << "another instance is not touched";
	EXPECT_FLOAT_EQ(Second->K2_GetScalarParameterValue(TEXT("metallicFactor")), 1.0f);

	// Neither the default 1 nor the set 0.25, so a lookup that leaves the output untouched is
	// noticed.
	float Value = -1.0f;
	EXPECT_TRUE(First->GetScalarParameterValue(FMaterialParameterInfo(TEXT("METALLICFACTOR")), Value)) << "names ignore case";
	EXPECT_FLOAT_EQ(Value, 0.25f);

	// Drops the instance's own values but not its parent, so metallicFactor goes from 0.25 back to
	// the base's 1.
	First->ClearParameterValues();
	EXPECT_FLOAT_EQ(First->K2_GetScalarParameterValue(TEXT("metallicFactor")), 1.0f);
	EXPECT_TRUE(First->ScalarParameterValues.IsEmpty());
}

// Uses three levels, base, Catalog and Instance, so that a value can come from the instance
// itself, from an instance above it or from the base.
TEST(MaterialInstanceDynamic, TellsOverriddenValuesFromInheritedOnes)
{
	UMaterial* Base = MakeModelMaterial();
	UMaterialInstanceConstant* Catalog = NewObject<UMaterialInstanceConstant>();
	ASSERT_TRUE(Catalog->SetParentEditorOnly(Base));
	Catalog->SetScalarParameterValueEditorOnly(TEXT("roughnessFactor"), 0.8f);
	UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Catalog, nullptr);
	ASSERT_NE(Instance, nullptr);
	// Zero is a real override here: it must hide the base's 1 and not be taken for an unset value.
	Instance->SetScalarParameterValue(TEXT("metallicFactor"), 0.0f);
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 2);
	Instance->SetTextureParameterValue(TEXT("baseColorTexture"), Texture);

	struct FCase
	{
		const TCHAR* Name;
		// Whether a plain lookup finds the name as a scalar anywhere in the chain.
		bool bExists;
		// Whether an instance in the chain sets it, so that a base default alone would not count.
		bool bOverridden;
		// Whether the instance asked sets it itself, with its parents left out.
		bool bOverriddenHere;
		float Value;
	};
	// roughnessFactor separates the last two flags: Catalog sets 0.8, so it is overridden in the
	// chain but not in Instance. baseColorFactor does exist, but as a vector, so a scalar lookup
	// must not find it.
	const FCase Cases[] = {
		{TEXT("metallicFactor"), true, true, true, 0.0f},
		{TEXT("roughnessFactor"), true, true, false, 0.8f},
		{TEXT("unknownFactor"), false, false, false, 0.0f},
		{TEXT("baseColorFactor"), false, false, false, 0.0f},
	};
	for (const FCase& Case : Cases)
	{
		float Value = 0.0f;
		EXPECT_EQ(Instance->GetScalarParameterValue(FMaterialParameterInfo(Case.Name), Value), Case.bExists) << FStringToUTF8(Case.Name);
		if (Case.bExists)
		{
			EXPECT_FLOAT_EQ(Value, Case.Value) << FStringToUTF8(Case.Name);
		}
		EXPECT_EQ(Instance->GetScalarParameterValue(FMaterialParameterInfo(Case.Name), Value, true), Case.bOverridden) << FStringToUTF8(Case.Name);
		EXPECT_EQ(Instance->OverridesScalarParameter(FMaterialParameterInfo(Case.Name)), Case.bOverriddenHere) << FStringToUTF8(Case.Name);
	}

	float Metallic = 0.0f;
	// This flag skips the overrides: Instance holds 0, yet the result is the base's 1.
	EXPECT_TRUE(Instance->GetScalarParameterValue(TEXT("metallicFactor"), Metallic, EMaterialGetParameterValueFlags::CheckNonOverrides));
	EXPECT_FLOAT_EQ(Metallic, 1.0f) << "the base default, instances ignored";
	// The default query passes over Catalog's 0.8 and returns the 0.5 declared by the base. The
	// variable is reused and holds the roughness from here on.
	EXPECT_TRUE(Instance->GetScalarParameterDefaultValue(TEXT("roughnessFactor"), Metallic));
	EXPECT_FLOAT_EQ(Metallic, 0.5f);

	UTexture* Found = nullptr;
	EXPECT_TRUE(Instance->GetTextureParameterValue(TEXT("baseColorTexture"), Found, true));
	EXPECT_EQ(Found, Texture);
	// Starts non-null so that the null read from Catalog is known to be written by the call and
	// not left over.
	UTexture* FromParent = Texture;
	EXPECT_TRUE(Catalog->GetTextureParameterValue(TEXT("baseColorTexture"), FromParent));
	EXPECT_EQ(FromParent, nullptr) << "the base declares the slot without a texture";
	EXPECT_FALSE(Catalog->GetTextureParameterValue(TEXT("baseColorTexture"), FromParent, true));

	// Setting null stores an entry with no texture instead of removing the entry, so the instance
	// stops following its parent for this name.
	Instance->SetTextureParameterValue(TEXT("baseColorTexture"), nullptr);
	EXPECT_TRUE(Instance->OverridesTextureParameter(TEXT("baseColorTexture"))) << "clearing a texture is still an override";
	EXPECT_EQ(Instance->K2_GetTextureParameterValue(TEXT("baseColorTexture")), nullptr);
}

// Compares two ways to copy: CopyParameterOverrides takes just what the source instance sets
// itself, while K2_CopyMaterialInstanceParameters takes the values the source shows, with its
// parents included.
TEST(MaterialInstanceDynamic, CopiesOverridesOrEffectiveValuesFromAnotherInstance)
{
	UMaterial* Base = MakeModelMaterial();
	UMaterialInstanceConstant* Catalog = NewObject<UMaterialInstanceConstant>();
	Catalog->SetParentEditorOnly(Base);
	Catalog->SetScalarParameterValueEditorOnly(TEXT("roughnessFactor"), 0.9f);
	UMaterialInstanceDynamic* Wall = UMaterialInstanceDynamic::Create(Catalog, nullptr);
	Wall->SetVectorParameterValue(TEXT("baseColorFactor"), FLinearColor(0.5f, 0.4f, 0.3f, 1.0f));
	// No base declares this name; the value must be kept regardless and survive both kinds of
	// copy.
	Wall->SetScalarParameterValue(TEXT("notDeclared"), 7.0f);

	// A new slot material copies the default wall material's parent and its overrides.
	UMaterialInstanceDynamic* Slot = UMaterialInstanceDynamic::Create(Wall->GetParent(), nullptr);
	// Set before the copy to show that the copy replaces the list and does not merge into it:
	// afterwards the read gives the base's 1, not 0.1.
	Slot->SetScalarParameterValue(TEXT("metallicFactor"), 0.1f);
	Slot->CopyParameterOverrides(Wall);
	EXPECT_EQ(Slot->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(0.5f, 0.4f, 0.3f, 1.0f));
	EXPECT_FLOAT_EQ(Slot->K2_GetScalarParameterValue(TEXT("notDeclared")), 7.0f);
	EXPECT_FLOAT_EQ(Slot->K2_GetScalarParameterValue(TEXT("metallicFactor")), 1.0f) << "its own earlier overrides are replaced";
	EXPECT_FLOAT_EQ(Slot->K2_GetScalarParameterValue(TEXT("roughnessFactor")), 0.9f) << "inherited through its own parent";
	EXPECT_FALSE(Slot->OverridesScalarParameter(TEXT("roughnessFactor")));

	Wall->SetVectorParameterValue(TEXT("baseColorFactor"), FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
	EXPECT_EQ(Slot->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(0.5f, 0.4f, 0.3f, 1.0f)) << "a copy, not a link";

	// Copying from a material interface takes every value it shows, inherited ones included.
	UMaterialInstanceDynamic* Flat = UMaterialInstanceDynamic::Create(Base, nullptr);
	// Flat hangs directly under Base, whose roughness default is 0.5. Reading 0.9 therefore proves
	// that the value Slot inherited from Catalog was written into Flat as its own override.
	Flat->K2_CopyMaterialInstanceParameters(Slot);
	EXPECT_TRUE(Flat->OverridesScalarParameter(TEXT("roughnessFactor")));
	EXPECT_FLOAT_EQ(Flat->K2_GetScalarParameterValue(TEXT("roughnessFactor")), 0.9f);
	EXPECT_EQ(Flat->K2_GetVectorParameterValue(TEXT("baseColorFactor")), FLinearColor(0.5f, 0.4f, 0.3f, 1.0f)) << Describe(Flat->K2_GetVectorParameterValue(TEXT("baseColorFactor")));
	EXPECT_FLOAT_EQ(Flat->K2_GetScalarParameterValue(TEXT("notDeclared")), 7.0f);

	// A null source counts as one without overrides, so the target ends up empty instead of
	// keeping its old values.
	Flat->CopyParameterOverrides(nullptr);
	EXPECT_TRUE(Flat->ScalarParameterValues.IsEmpty());
	EXPECT_TRUE(Flat->VectorParameterValues.IsEmpty());
}

TEST(MaterialInstanceDynamic, ParentChainsNeverLoop)
{
	UMaterial* Base = MakeModelMaterial();
	UMaterialInstanceConstant* A = NewObject<UMaterialInstanceConstant>();
	UMaterialInstanceConstant* B = NewObject<UMaterialInstanceConstant>();
	ASSERT_TRUE(A->SetParentEditorOnly(Base));
	ASSERT_TRUE(B->SetParentEditorOnly(A));
	// B already leads to A, so making B the parent of A would close a circle, and lookups that
	// walk up the parents would have no base to end at. The next line is the shortest such circle.
	EXPECT_FALSE(A->SetParentEditorOnly(B));
	EXPECT_FALSE(A->SetParentEditorOnly(A));
	EXPECT_EQ(A->GetParent(), Base) << "a refused parent changes nothing";
	EXPECT_EQ(B->GetMaterial(), Base);
	EXPECT_TRUE(B->IsChildOf(Base));
	EXPECT_FALSE(A->IsChildOf(B));
}

TEST(MaterialInstanceDynamic, WithoutParentShowsTheDefaultMaterial)
{
	UMaterialInstanceDynamic* Orphan = UMaterialInstanceDynamic::Create(nullptr, nullptr);
	ASSERT_NE(Orphan, nullptr);
	EXPECT_EQ(Orphan->GetParent(), nullptr);
	// With no parent the chain still ends at a base material, so callers get a usable one although
	// GetParent is null.
	EXPECT_EQ(Orphan->GetMaterial(), UMaterial::GetDefaultMaterial(MD_Surface));
	Orphan->SetVectorParameterValue(TEXT("Color"), FLinearColor(1.0f, 0.0f, 0.509f, 1.0f));
	EXPECT_EQ(Orphan->K2_GetVectorParameterValue(TEXT("Color")), FLinearColor(1.0f, 0.0f, 0.509f, 1.0f)) << "values may be set on any name";
	// A name found nowhere reads as opaque black for vectors and as null for textures; these
	// getters have no separate way to report a miss.
	EXPECT_EQ(Orphan->K2_GetVectorParameterValue(TEXT("Missing")), FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
	EXPECT_EQ(Orphan->K2_GetTextureParameterValue(TEXT("Missing")), nullptr);
}

TEST(Material, BasePropertiesComeFromTheBaseUnlessAnInstanceOverridesThem)
{
	UMaterial* Base = MakeModelMaterial();
	Base->BlendMode = BLEND_Translucent;
	Base->TwoSided = 1;
	UMaterialInstanceConstant* Opaque = NewObject<UMaterialInstanceConstant>();
	Opaque->SetParentEditorOnly(Base);
	// The override takes effect through its flag. Only the blend mode is flagged, so two-sidedness
	// still comes from the base.
	Opaque->BasePropertyOverrides.bOverride_BlendMode = true;
	Opaque->BasePropertyOverrides.BlendMode = BLEND_Opaque;
	UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Opaque, nullptr);
	EXPECT_EQ(Instance->GetBlendMode(), BLEND_Opaque);
	EXPECT_TRUE(Instance->IsTwoSided());
	EXPECT_EQ(UMaterialInstanceDynamic::Create(Base, nullptr)->GetBlendMode(), BLEND_Translucent);

	// The name is already taken by a vector, so the scalar declaration is refused and the vector
	// stays, as the listing below confirms. The empty name is refused too.
	EXPECT_FALSE(Base->DeclareScalarParameter(TEXT("baseColorFactor"), 1.0f)) << "one name, one kind";
	EXPECT_FALSE(Base->DeclareScalarParameter(NAME_None, 1.0f));
	TArray<FMaterialParameterInfo> Infos;
	TArray<FGuid> Ids;
	Instance->GetAllVectorParameterInfo(Infos, Ids);
	ASSERT_EQ(Infos.Num(), 2);
	EXPECT_EQ(Infos[0].Name, FName(TEXT("baseColorFactor")));
	EXPECT_EQ(Infos[1].Name, FName(TEXT("baseColorScale")));
	// The two arrays run in parallel, one id per parameter, and ids must differ between
	// parameters.
	EXPECT_EQ(Ids.Num(), 2);
	EXPECT_NE(Ids[0], Ids[1]);
}

TEST(MaterialInstanceDynamic, KeepsItsTexturesAndParentAliveThroughGarbageCollection)
{
	UMaterial* Base = MakeModelMaterial();
	UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Base, nullptr);
	// Only the instance is rooted. The base and the texture are reachable just through it, so
	// their survival depends on the references it reports to the collector.
	Instance->AddToRoot();
	// Weak pointers observe without keeping anything alive. Dropped is referenced by nobody and
	// shows that the collection really frees such textures.
	TWeakObjectPtr<UTexture2D> Texture = UTexture2D::CreateTransient(2, 2);
	TWeakObjectPtr<UTexture2D> Dropped = UTexture2D::CreateTransient(2, 2);
	TWeakObjectPtr<UMaterial> WeakBase = Base;
	Instance->SetTextureParameterValue(TEXT("baseColorTexture"), Texture.Get());
	CollectGarbage();
	EXPECT_TRUE(Texture.IsValid()) << "held by the override list";
	EXPECT_TRUE(WeakBase.IsValid()) << "held as the parent";
	EXPECT_FALSE(Dropped.IsValid());
	// Clearing the list removes the last reference to the texture, so the next collection must
	// free it.
	Instance->ClearParameterValues();
	CollectGarbage();
	EXPECT_FALSE(Texture.IsValid());
	// Rooted objects are never collected, so the instance is released here to keep it and its base
	// from outliving the test for good.
	Instance->RemoveFromRoot();
}
