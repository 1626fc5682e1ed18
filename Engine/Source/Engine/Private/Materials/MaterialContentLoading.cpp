/*
 * Turns material JSON files and image files into engine objects for the content loader. A static
 * registration object hooks LoadMaterialFile and LoadImageFile up to their file kinds. A material
 * is read whole into an FMaterialFile, which can load its parent and textures on the way, and only
 * then becomes a base material or an instance, depending on whether it names a parent. Nested
 * parent loads share the MaterialsBeingLoaded list, which stops cycles. Images are decoded to BGRA
 * texels, and the texture is then renamed into the package of the requested path.
 */
#include "Materials/MaterialContentLoading.h"

#include "ContentLoading.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Engine/Texture2D.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "Misc/FileHelper.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/Package.h"

DEFINE_LOG_CATEGORY_STATIC(LogMaterialContent, Log, All);

namespace
{
constexpr int64 MaxMaterialFileBytes = 1024 * 1024;
constexpr int64 MaxImageFileBytes = 64 * 1024 * 1024;
// Each file with a parent holds one place in MaterialsBeingLoaded while that parent loads, so a
// chain can have sixteen instances over a base material; a seventeenth instance is refused.
constexpr int32 MaxParentDepth = 16;
constexpr int32 MaxParameters = 1024;

/** Material paths whose files are being read: a parent chain that comes back to one of them is refused, not followed forever. */
TArray<FString>& MaterialsBeingLoaded()
{
	static TArray<FString> Loading;
	return Loading;
}

template <typename EnumType>
struct TNamedValue
{
	const TCHAR* Name;
	EnumType Value;
};

// A name added here must also go into the error text in ReadMaterialFile, which spells the list
// out.
const TNamedValue<EBlendMode> BlendModes[] = {
	{TEXT("Opaque"), BLEND_Opaque},
	{TEXT("Masked"), BLEND_Masked},
	{TEXT("Translucent"), BLEND_Translucent},
	{TEXT("Additive"), BLEND_Additive},
	{TEXT("Modulate"), BLEND_Modulate},
	{TEXT("AlphaComposite"), BLEND_AlphaComposite},
	{TEXT("AlphaHoldout"), BLEND_AlphaHoldout},
};

const TNamedValue<EMaterialDomain> Domains[] = {
	{TEXT("Surface"), MD_Surface},
	{TEXT("DeferredDecal"), MD_DeferredDecal},
	{TEXT("LightFunction"), MD_LightFunction},
	{TEXT("Volume"), MD_Volume},
	{TEXT("PostProcess"), MD_PostProcess},
	{TEXT("UI"), MD_UI},
	{TEXT("RuntimeVirtualTexture"), MD_RuntimeVirtualTexture},
};

/** Reads "Translucent" or "BLEND_Translucent" (any case). */
template <typename EnumType, int32 Count>
bool ReadNamed(const TSharedPtr<FJsonValue>& Value, const TNamedValue<EnumType> (&Table)[Count], const TCHAR* Prefix, EnumType& OutValue)
{
	if (!Value || Value->Type != EJson::String)
	{
		return false;
	}
	FString Text = Value->AsString();
	// The prefix is optional: "blend_additive" becomes "additive", which then matches Additive
	// because both steps ignore case.
	Text.RemoveFromStart(Prefix, ESearchCase::IgnoreCase);
	for (const TNamedValue<EnumType>& Entry : Table)
	{
		if (Text.Equals(Entry.Name, ESearchCase::IgnoreCase))
		{
			OutValue = Entry.Value;
			return true;
		}
	}
	return false;
}

bool ReadFiniteNumber(const TSharedPtr<FJsonValue>& Value, float& OutNumber)
{
	if (!Value || Value->Type != EJson::Number)
	{
		return false;
	}
	const double Number = Value->AsNumber();
	// The bound lies well under the largest float, about 3.4e38, so the narrowing below cannot
	// produce infinity.
	if (!FMath::IsFinite(Number) || FMath::Abs(Number) > 1.0e30)
	{
		return false;
	}
	OutNumber = float(Number);
	return true;
}

/** [R, G, B] or [R, G, B, A] (alpha 1 when left out), or {"R": .., "G": .., "B": .., "A": ..}. */
bool ReadColor(const TSharedPtr<FJsonValue>& Value, FLinearColor& OutColor)
{
	if (!Value)
	{
		return false;
	}
	// Starting values for channels the file leaves out: [1, 0.5, 0] gives alpha 1, and {"G": 0.5}
	// gives (0, 0.5, 0, 1).
	float Channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	if (Value->Type == EJson::Array)
	{
		const TArray<TSharedPtr<FJsonValue>>& Items = Value->AsArray();
		if (Items.Num() < 3 || Items.Num() > 4)
		{
			return false;
		}
		for (int32 Index = 0; Index < Items.Num(); ++Index)
		{
			if (!ReadFiniteNumber(Items[Index], Channels[Index]))
			{
				return false;
			}
		}
	}
	else if (Value->Type == EJson::Object && Value->AsObject())
	{
		const TCHAR* const Names[] = {TEXT("R"), TEXT("G"), TEXT("B"), TEXT("A")};
		const FJsonObject& Object = *Value->AsObject();
		for (const auto& Field : Object.Values)
		{
			int32 Found = INDEX_NONE;
			for (int32 Index = 0; Index < 4; ++Index)
			{
				if (Field.Key.Equals(Names[Index], ESearchCase::IgnoreCase))
				{
					Found = Index;
				}
			}
			// One unknown key or bad number refuses the whole colour, so a misspelt channel is
			// reported instead of silently staying at its default.
			if (Found == INDEX_NONE || !ReadFiniteNumber(Field.Value, Channels[Found]))
			{
				return false;
			}
		}
	}
	else
	{
		return false;
	}
	OutColor = FLinearColor(Channels[0], Channels[1], Channels[2], Channels[3]);
	return true;
}

/** What a material file says, read in full before any object is made. */
struct FMaterialFile
{
	UMaterialInterface* Parent = nullptr;
	// Optional, because an instance must tell a field left out, which it inherits, from one set to
	// the default value.
	TOptional<EBlendMode> BlendMode;
	TOptional<bool> bTwoSided;
	TOptional<EMaterialDomain> Domain;
	TOptional<float> OpacityMaskClipValue;
	TArray<TPair<FName, float>> Scalars;
	TArray<TPair<FName, FLinearColor>> Vectors;
	TArray<TPair<FName, UTexture*>> Textures;
};

// Runs ReadOne over the entries of one named block. A missing block counts as success with nothing
// read. ReadOne may write its own reason into OutError; otherwise a general message is made, so
// OutError has to be empty on entry for that message to appear.
bool ReadParameterBlock(const FJsonObject& Root, const TCHAR* Field, TFunctionRef<bool(FName, const TSharedPtr<FJsonValue>&, FString&)> ReadOne, FString& OutError)
{
	const TSharedPtr<FJsonValue>* Block = Root.Values.Find(Field);
	if (!Block)
	{
		return true;
	}
	if (!*Block || (*Block)->Type != EJson::Object || !(*Block)->AsObject())
	{
		OutError = FString::Printf(TEXT("%s is not an object"), Field);
		return false;
	}
	if ((*Block)->AsObject()->Values.Num() > MaxParameters)
	{
		OutError = FString::Printf(TEXT("%s has too many parameters"), Field);
		return false;
	}
	for (const auto& Entry : (*Block)->AsObject()->Values)
	{
		const FString Name = Entry.Key.TrimStartAndEnd();
		if (Name.IsEmpty() || Name.Len() > 128)
		{
			OutError = FString::Printf(TEXT("%s names a parameter without a usable name"), Field);
			return false;
		}
		if (!ReadOne(FName(*Name), Entry.Value, OutError))
		{
			if (OutError.IsEmpty())
			{
				OutError = FString::Printf(TEXT("the value of %s in %s is unreadable"), *Name, Field);
			}
			return false;
		}
	}
	return true;
}

UTexture* LoadTextureReference(const FString& Path, FString& OutError)
{
	if (FContentLoading::GetPackageName(Path).IsEmpty())
	{
		OutError = FString::Printf(TEXT("%s is not a content path"), *Path);
		return nullptr;
	}
	UTexture* Texture = Cast<UTexture>(StaticLoadObject(UTexture::StaticClass(), nullptr, *Path));
	if (!Texture)
	{
		OutError = FString::Printf(TEXT("the texture %s was not found"), *Path);
	}
	return Texture;
}

// Fills Out and creates no material itself, though it can load the parent and textures. Plain
// fields come first, then the parent, then the parameter blocks, so an error in a plain field is
// found before anything else is loaded. On failure Out may be partly filled and must be dropped.
bool ReadMaterialFile(const FString& ObjectPath, const FString& Filename, FMaterialFile& Out, FString& OutError)
{
	TSharedPtr<FJsonObject> Root;
	if (!FContentLoading::ReadJsonObjectFile(Filename, MaxMaterialFileBytes, Root, OutError))
	{
		return false;
	}
	// Field names are matched with exact case, and an unknown one refuses the file, so a typo such
	// as Blendmode is reported rather than ignored.
	static const TCHAR* const KnownFields[] = {TEXT("Parent"), TEXT("BlendMode"), TEXT("TwoSided"), TEXT("Domain"), TEXT("OpacityMaskClipValue"), TEXT("Scalars"), TEXT("Vectors"), TEXT("Textures")};
	for (const auto& Field : Root->Values)
	{
		bool bKnown = false;
		for (const TCHAR* Known : KnownFields)
		{
			bKnown |= Field.Key.Equals(Known, ESearchCase::CaseSensitive);
		}
		if (!bKnown)
		{
			OutError = FString::Printf(TEXT("unknown field %s"), *Field.Key);
			return false;
		}
	}

	if (const TSharedPtr<FJsonValue>* Value = Root->Values.Find(TEXT("BlendMode")))
	{
		EBlendMode Mode = BLEND_Opaque;
		if (!ReadNamed(*Value, BlendModes, TEXT("BLEND_"), Mode))
		{
			OutError = TEXT("BlendMode is not one of Opaque, Masked, Translucent, Additive, Modulate, AlphaComposite, AlphaHoldout");
			return false;
		}
		Out.BlendMode = Mode;
	}
	if (const TSharedPtr<FJsonValue>* Value = Root->Values.Find(TEXT("Domain")))
	{
		EMaterialDomain Domain = MD_Surface;
		if (!ReadNamed(*Value, Domains, TEXT("MD_"), Domain))
		{
			OutError = TEXT("Domain is not a material domain");
			return false;
		}
		Out.Domain = Domain;
	}
	if (const TSharedPtr<FJsonValue>* Value = Root->Values.Find(TEXT("TwoSided")))
	{
		if (!*Value || (*Value)->Type != EJson::Boolean)
		{
			OutError = TEXT("TwoSided is not true or false");
			return false;
		}
		Out.bTwoSided = (*Value)->AsBool();
	}
	if (const TSharedPtr<FJsonValue>* Value = Root->Values.Find(TEXT("OpacityMaskClipValue")))
	{
		float Clip = 0.0f;
		if (!ReadFiniteNumber(*Value, Clip) || Clip < 0.0f || Clip > 1.0f)
		{
			OutError = TEXT("OpacityMaskClipValue is not a number from 0 to 1");
			return false;
		}
		Out.OpacityMaskClipValue = Clip;
	}

	if (const TSharedPtr<FJsonValue>* Value = Root->Values.Find(TEXT("Parent")))
	{
		if (!*Value || (*Value)->Type != EJson::String || FContentLoading::GetPackageName((*Value)->AsString()).IsEmpty())
		{
			OutError = TEXT("Parent is not a content path");
			return false;
		}
		// Relies on Domain having been read above; moving the Parent block ahead of it would stop
		// this test from ever firing.
		if (Out.Domain.IsSet())
		{
			OutError = TEXT("an instance takes its domain from its parent");
			return false;
		}
		const FString ParentPath = (*Value)->AsString();
		// The list holds the files waiting for their parents, not yet this one. If A names B and B
		// names A, A is listed while B is read, so B's parent is refused. A file naming itself is
		// caught one step later, when its own path is loaded as the parent and read with its name
		// listed.
		if (MaterialsBeingLoaded().Num() >= MaxParentDepth || MaterialsBeingLoaded().Contains(FContentLoading::GetPackageName(ParentPath)))
		{
			OutError = FString::Printf(TEXT("the parent chain through %s comes back to a material being loaded or is too long"), *ParentPath);
			return false;
		}
		// Listed only while the parent loads, which can come back into this function. The removal
		// must run straight after the load, before the tests below can return, or the name would
		// stay and block later loads.
		MaterialsBeingLoaded().Add(FContentLoading::GetPackageName(ObjectPath));
		UObject* ParentObject = StaticLoadObject(UMaterialInterface::StaticClass(), nullptr, *ParentPath);
		MaterialsBeingLoaded().RemoveSingle(FContentLoading::GetPackageName(ObjectPath));
		Out.Parent = Cast<UMaterialInterface>(ParentObject);
		if (!Out.Parent)
		{
			OutError = FString::Printf(TEXT("the parent %s was not found"), *ParentPath);
			return false;
		}
	}

	const bool bScalars = ReadParameterBlock(
		*Root, TEXT("Scalars"), [&Out](FName Name, const TSharedPtr<FJsonValue>& Value, FString& Error)
		{
		float Number = 0.0f;
		if (!ReadFiniteNumber(Value, Number))
		{
			return false;
		}
		Out.Scalars.Add({ Name, Number });
		return true; },
		OutError);
	// The && skips the later blocks after a failure, so OutError keeps the first reason.
	const bool bVectors = bScalars && ReadParameterBlock(
										  *Root, TEXT("Vectors"), [&Out](FName Name, const TSharedPtr<FJsonValue>& Value, FString& Error)
										  {
		FLinearColor Color;
		if (!ReadColor(Value, Color))
		{
			return false;
		}
		Out.Vectors.Add({ Name, Color });
		return true; },
										  OutError);
	const bool bTextures = bVectors && ReadParameterBlock(
										   *Root, TEXT("Textures"), [&Out](FName Name, const TSharedPtr<FJsonValue>& Value, FString& Error)
										   {
		// An explicit null declares or sets a texture parameter with no texture, which differs
		// from leaving the name out.
		if (Value && Value->IsNull())
		{
			Out.Textures.Add({ Name, nullptr });
			return true;
		}
		if (!Value || Value->Type != EJson::String)
		{
			return false;
		}
		UTexture* Texture = LoadTextureReference(Value->AsString(), Error);
		if (!Texture)
		{
			return false;
		}
		Out.Textures.Add({ Name, Texture });
		return true; },
										   OutError);
	return bTextures;
}

/** Checks that every value an instance sets names a parameter of that kind on its base material. */
bool CheckInstanceParameters(const FMaterialFile& File, FString& OutError)
{
	// File.Parent must be set. The lookup goes to the base material and not to the direct parent,
	// which may itself be an instance, because parameters are declared on the base. A null base
	// refuses a file that sets any parameter and passes one that sets none.
	const UMaterial* Base = File.Parent->GetMaterial();
	for (const TPair<FName, float>& Entry : File.Scalars)
	{
		float Unused = 0.0f;
		if (!Base || !Base->GetScalarParameterValue(FHashedMaterialParameterInfo(Entry.Key), Unused))
		{
			OutError = FString::Printf(TEXT("the base material has no scalar parameter %s"), *Entry.Key.ToString());
			return false;
		}
	}
	for (const TPair<FName, FLinearColor>& Entry : File.Vectors)
	{
		FLinearColor Unused;
		if (!Base || !Base->GetVectorParameterValue(FHashedMaterialParameterInfo(Entry.Key), Unused))
		{
			OutError = FString::Printf(TEXT("the base material has no vector parameter %s"), *Entry.Key.ToString());
			return false;
		}
	}
	for (const TPair<FName, UTexture*>& Entry : File.Textures)
	{
		UTexture* Unused = nullptr;
		if (!Base || !Base->GetTextureParameterValue(FHashedMaterialParameterInfo(Entry.Key), Unused))
		{
			OutError = FString::Printf(TEXT("the base material has no texture parameter %s"), *Entry.Key.ToString());
			return false;
		}
	}
	return true;
}

// Fields left out get fixed defaults here, such as a clip value of 0.3333. Fails when a name
// appears in two blocks, for instance Glow under both Scalars and Vectors; the material is then
// partly filled and the caller must discard it.
bool FillMaterial(UMaterial& Material, const FMaterialFile& File, FString& OutError)
{
	Material.BlendMode = File.BlendMode.Get(BLEND_Opaque);
	Material.TwoSided = File.bTwoSided.Get(false) ? 1 : 0;
	Material.MaterialDomain = File.Domain.Get(MD_Surface);
	Material.OpacityMaskClipValue = File.OpacityMaskClipValue.Get(0.3333f);
	for (const TPair<FName, float>& Entry : File.Scalars)
	{
		if (!Material.DeclareScalarParameter(Entry.Key, Entry.Value))
		{
			OutError = FString::Printf(TEXT("%s is declared as two kinds of parameter"), *Entry.Key.ToString());
			return false;
		}
	}
	for (const TPair<FName, FLinearColor>& Entry : File.Vectors)
	{
		if (!Material.DeclareVectorParameter(Entry.Key, Entry.Value))
		{
			OutError = FString::Printf(TEXT("%s is declared as two kinds of parameter"), *Entry.Key.ToString());
			return false;
		}
	}
	for (const TPair<FName, UTexture*>& Entry : File.Textures)
	{
		if (!Material.DeclareTextureParameter(Entry.Key, Entry.Value))
		{
			OutError = FString::Printf(TEXT("%s is declared as two kinds of parameter"), *Entry.Key.ToString());
			return false;
		}
	}
	return true;
}

void FillInstance(UMaterialInstanceConstant& Instance, const FMaterialFile& File)
{
	Instance.SetParentEditorOnly(File.Parent);
	FMaterialInstanceBasePropertyOverrides& Overrides = Instance.BasePropertyOverrides;
	// The flag records whether the file gave the field. When it did not, the value beside it is
	// only a filler and the parent's setting applies.
	Overrides.bOverride_BlendMode = File.BlendMode.IsSet();
	Overrides.BlendMode = File.BlendMode.Get(BLEND_Opaque);
	Overrides.bOverride_TwoSided = File.bTwoSided.IsSet();
	Overrides.TwoSided = File.bTwoSided.Get(false);
	Overrides.bOverride_OpacityMaskClipValue = File.OpacityMaskClipValue.IsSet();
	Overrides.OpacityMaskClipValue = File.OpacityMaskClipValue.Get(0.3333f);
	for (const TPair<FName, float>& Entry : File.Scalars)
	{
		Instance.SetScalarParameterValueEditorOnly(FMaterialParameterInfo(Entry.Key), Entry.Value);
	}
	for (const TPair<FName, FLinearColor>& Entry : File.Vectors)
	{
		Instance.SetVectorParameterValueEditorOnly(FMaterialParameterInfo(Entry.Key), Entry.Value);
	}
	for (const TPair<FName, UTexture*>& Entry : File.Textures)
	{
		Instance.SetTextureParameterValueEditorOnly(FMaterialParameterInfo(Entry.Key), Entry.Value);
	}
}

/** The package and asset of a content object, or false for a path that cannot name one. */
bool ResolveContentObject(const FString& ObjectPath, UPackage*& OutPackage, FName& OutName, UObject*& OutExisting)
{
	const FString PackageName = FContentLoading::GetPackageName(ObjectPath);
	const FString AssetName = FContentLoading::GetAssetName(ObjectPath);
	// Dots, slashes and spaces are refused because the text is used as a single object name.
	if (PackageName.IsEmpty() || AssetName.IsEmpty() || AssetName.Contains(TEXT(".")) || AssetName.Contains(TEXT("/")) || AssetName.Contains(TEXT(" ")))
	{
		return false;
	}
	OutPackage = CreatePackage(*PackageName);
	OutName = FName(*AssetName);
	OutExisting = StaticFindObjectFast(nullptr, OutPackage, OutName);
	return true;
}

bool IsWanted(const UClass* Requested, const UClass* Made)
{
	return !Requested || Requested == UClass::StaticClass() || Made->IsChildOf(Requested);
}

UObject* LoadMaterialFile(const UClass* Class, const FString& ObjectPath, const FString& Filename)
{
	UPackage* Package = nullptr;
	FName Name;
	UObject* Existing = nullptr;
	if (!ResolveContentObject(ObjectPath, Package, Name, Existing))
	{
		UE_LOG(LogMaterialContent, Warning, TEXT("%s is not a valid object path"), *ObjectPath);
		return nullptr;
	}
	// An object already at the path is reused without reading the file again; one of the wrong
	// kind gives null and is not replaced.
	if (Existing)
	{
		return Existing->IsA<UMaterialInterface>() && IsWanted(Class, Existing->GetClass()) ? Existing : nullptr;
	}
	FMaterialFile File;
	FString Error;
	if (!ReadMaterialFile(ObjectPath, Filename, File, Error) || (File.Parent && !CheckInstanceParameters(File, Error)))
	{
		UE_LOG(LogMaterialContent, Warning, TEXT("%s: %s"), *Filename, *Error);
		return nullptr;
	}
	const UClass* MadeClass = File.Parent ? UMaterialInstanceConstant::StaticClass() : UMaterial::StaticClass();
	// This can be decided only after reading, because the file's Parent field picks the class.
	// Class is not null inside the branch, as IsWanted accepts null.
	if (!IsWanted(Class, MadeClass))
	{
		UE_LOG(LogMaterialContent, Warning, TEXT("%s holds a %s, not a %s"), *Filename, *MadeClass->GetName(), *Class->GetName());
		return nullptr;
	}
	// The parent's file may have loaded this very path already (a chain read from its other end).
	if (UObject* Loaded = StaticFindObjectFast(nullptr, Package, Name))
	{
		return Loaded->IsA<UMaterialInterface>() ? Loaded : nullptr;
	}
	if (File.Parent)
	{
		UMaterialInstanceConstant* Instance = NewObject<UMaterialInstanceConstant>(Package, Name, RF_Public | RF_WasLoaded);
		FillInstance(*Instance, File);
		// PostLoad is called by hand once the values are in, as the object is built here and not
		// by the engine's serializer.
		Instance->PostLoad();
		return Instance;
	}
	UMaterial* Material = NewObject<UMaterial>(Package, Name, RF_Public | RF_WasLoaded);
	if (!FillMaterial(*Material, File, Error))
	{
		UE_LOG(LogMaterialContent, Warning, TEXT("%s: %s"), *Filename, *Error);
		// The half-filled material already sits at the requested path. Moving it to the transient
		// package frees the name, so a later load does not find it as an existing object.
		Material->MarkAsGarbage();
		Material->Rename(nullptr, GetTransientPackage());
		return nullptr;
	}
	Material->PostLoad();
	return Material;
}

UObject* LoadImageFile(const UClass* Class, const FString& ObjectPath, const FString& Filename)
{
	UPackage* Package = nullptr;
	FName Name;
	UObject* Existing = nullptr;
	if (!ResolveContentObject(ObjectPath, Package, Name, Existing))
	{
		UE_LOG(LogMaterialContent, Warning, TEXT("%s is not a valid object path"), *ObjectPath);
		return nullptr;
	}
	if (Existing)
	{
		return Existing->IsA<UTexture2D>() && IsWanted(Class, Existing->GetClass()) ? Existing : nullptr;
	}
	// An image file can yield nothing but a UTexture2D, so the class is checked before the cost of
	// decoding.
	if (!IsWanted(Class, UTexture2D::StaticClass()))
	{
		UE_LOG(LogMaterialContent, Warning, TEXT("%s holds a texture, not a %s"), *Filename, *Class->GetName());
		return nullptr;
	}
	UTexture2D* Texture = LoadTexture2DFromImageFile(Filename);
	if (!Texture)
	{
		return nullptr;
	}
	// CreateTransient makes the texture outside the content package. It is moved to its real name
	// and loses RF_Transient so that it counts as a loaded asset and later requests for this path
	// find it.
	Texture->Rename(*Name.ToString(), Package);
	Texture->ClearFlags(RF_Transient);
	Texture->SetFlags(RF_Public | RF_WasLoaded);
	Texture->PostLoad();
	return Texture;
}

/**
 * The content loader knows these file kinds once the Engine library is linked in: registering at start-up keeps the
 * registration beside the readers, and the loader's handler table is made on first use, so the order is safe.
 */
struct FMaterialContentRegistration
{
	FMaterialContentRegistration()
	{
		FContentLoading::RegisterHandler(TEXT("material.json"), &LoadMaterialFile);
		// Both extensions share one reader, as telling the formats apart is left to the image
		// decoder.
		FContentLoading::RegisterHandler(TEXT("png"), &LoadImageFile);
		FContentLoading::RegisterHandler(TEXT("jpg"), &LoadImageFile);
	}
};
const FMaterialContentRegistration MaterialContentRegistration;
} // namespace

UTexture2D* LoadTexture2DFromImageFile(const FString& Filename)
{
	const int64 Size = IFileManager::Get().FileSize(*Filename);
	TArray<uint8> Bytes;
	// FileSize gives -1 for a missing file, so the first test covers missing and empty alike. The
	// size is checked before loading so an oversized file is not read into memory.
	if (Size <= 0 || Size > MaxImageFileBytes || !FFileHelper::LoadFileToArray(Bytes, *Filename))
	{
		UE_LOG(LogMaterialContent, Warning, TEXT("%s: missing, empty or too large"), *Filename);
		return nullptr;
	}
	return CreateTexture2DFromImageBytes(Bytes, Filename);
}

UTexture2D* CreateTexture2DFromImageBytes(TConstArrayView<uint8> Bytes, const FString& SourceName)
{
	TArray<uint8> Texels;
	int32 Width = 0;
	int32 Height = 0;
	// Eight-bit BGRA is requested to match PF_B8G8R8A8 below; change both together or the channels
	// will be misread.
	if (Bytes.Num() == 0 || !IImageWrapperModule::Get().DecompressImage(Bytes.GetData(), Bytes.Num(), ERGBFormat::BGRA, 8, Texels, Width, Height))
	{
		UE_LOG(LogMaterialContent, Warning, TEXT("%s is not an image the engine can read"), *SourceName);
		return nullptr;
	}
	return UTexture2D::CreateTransient(Width, Height, PF_B8G8R8A8, NAME_None, Texels);
}
