// Config properties: class defaults and objects read from and written to GConfig's ini files.

#include "UObject/ObjectConfig.h"

#include "Misc/ConfigCacheIni.h"
#include "Misc/Paths.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/UObjectIterator.h"
#include "UObject/UnrealType.h"

#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogObjectConfig, Log, All);

namespace
{
/** Storage for one value of a property's type, so that a value that does not read changes nothing. */
class FScratchValue
{
public:
	explicit FScratchValue(const FProperty* InProperty)
		: Property(InProperty), Storage((InProperty->ElementSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1)
	{
		Property->InitializeValue(Storage.data());
	}
	~FScratchValue() { Property->DestroyValue(Storage.data()); }
	void* Get() { return Storage.data(); }

private:
	const FProperty* Property;
	std::vector<std::max_align_t> Storage;
};

// Used on what is left after an import, so "12 " is accepted and "12abc" is not.
bool IsBlank(const TCHAR* Cursor)
{
	while (*Cursor == TEXT(' ') || *Cursor == TEXT('\t') || *Cursor == TEXT('\r') || *Cursor == TEXT('\n'))
	{
		++Cursor;
	}
	return *Cursor == 0;
}

/** One config value into Value. Strings and names are taken exactly as the file holds them (already unescaped). */
bool ImportConfigValue(const FProperty* Property, const FString& Text, void* Value)
{
	if (Property->IsA<FStrProperty>())
	{
		*static_cast<FString*>(Value) = Text;
		return true;
	}
	if (Property->IsA<FNameProperty>())
	{
		*static_cast<FName*>(Value) = FName(*Text);
		return true;
	}
	// Other types must consume the whole text. A text value that does not parse falls through and
	// is taken literally below.
	const TCHAR* End = Property->ImportText_Direct(*Text, Value, nullptr, PPF_None);
	if (End && IsBlank(End))
	{
		return true;
	}
	if (Property->IsA<FTextProperty>())
	{
		*static_cast<FText*>(Value) = FText::FromString(Text);
		return true;
	}
	return false;
}

// Counterpart of ImportConfigValue: strings and names go out raw, without quotes, because they are
// read back raw.
FString ExportConfigValue(const FProperty* Property, const void* Value)
{
	if (Property->IsA<FStrProperty>())
	{
		return *static_cast<const FString*>(Value);
	}
	if (Property->IsA<FNameProperty>())
	{
		return static_cast<const FName*>(Value)->ToString();
	}
	FString Text;
	Property->ExportTextItem_Direct(Text, Value, nullptr, nullptr, PPF_None);
	return Text;
}

/** The sections a property is looked up in, most specific first. */
TArray<FString> SectionsFor(const UObject* Object, const UClass* Class, const FProperty* Property)
{
	TArray<FString> Sections;
	// A global config value belongs to the class that declares it, so derived classes share one
	// section and there is no fallback.
	if (Property->HasAnyPropertyFlags(CPF_GlobalConfig))
	{
		const UStruct* Owner = Property->GetOwnerStruct();
		Sections.Add(GetConfigSectionForClass(Owner && Owner->IsA<UClass>() ? static_cast<const UClass*>(Owner) : Class));
		return Sections;
	}
	// A per-object section stands alone. The default object is left out and uses the class
	// sections below.
	if (Class->HasAnyClassFlags(CLASS_PerObjectConfig) && !Object->HasAnyFlags(RF_ClassDefaultObject))
	{
		Sections.Add(Object->GetConfigSection());
		return Sections;
	}
	// A derived class is looked up first, then its parents, up to the first one without
	// CLASS_Config.
	for (const UClass* Current = Class; Current && Current->HasAnyClassFlags(CLASS_Config); Current = Current->GetSuperClass())
	{
		Sections.Add(GetConfigSectionForClass(Current));
	}
	return Sections;
}

// The first section that holds the key decides. A value that does not read there is reported and
// the old one kept, without trying the parent sections.
void LoadProperty(UObject* Object, const UClass* Class, const FProperty* Property, const FString& Filename)
{
	const FString Key = Property->GetName();
	for (const FString& Section : SectionsFor(Object, Class, Property))
	{
		if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
		{
			TArray<FString> Lines;
			// No entries counts as not found, and the search moves on to the next section.
			if (GConfig->GetArray(*Section, *Key, Lines, Filename) == 0)
			{
				continue;
			}
			FScratchValue Loaded(Property);
			Array->Ops.Resize(Loaded.Get(), Lines.Num());
			for (int32 Index = 0; Index < Lines.Num(); ++Index)
			{
				if (!ImportConfigValue(Array->Inner, Lines[Index], Array->Ops.GetElement(Loaded.Get(), Index)))
				{
					UE_LOG(LogObjectConfig, Warning, TEXT("%s [%s] %s, entry %d: \"%s\" is not a valid %s; the value is kept"), *Filename, *Section, *Key, Index, *Lines[Index], *Array->Inner->GetCPPType());
					return;
				}
			}
			// Reached only when each entry has read, so one bad line leaves the whole array as it
			// was.
			Property->CopySingleValue(Property->ContainerPtrToValuePtr<void>(Object), Loaded.Get());
			return;
		}

		FString Text;
		if (!GConfig->GetString(*Section, *Key, Text, Filename))
		{
			continue;
		}
		if (const FBoolProperty* Bool = CastField<FBoolProperty>(Property))
		{
			bool bValue = false;
			const TCHAR* End = Bool->ImportText_Direct(*Text, &bValue);
			if (End && IsBlank(End))
			{
				// Set through the property, because a bool may be a single bit that shares its
				// byte with others.
				Bool->SetPropertyValue_InContainer(Object, bValue);
				return;
			}
		}
		else if (const FTextProperty* TextProperty = CastField<FTextProperty>(Property))
		{
			FText Value;
			// GetString above only proved that the key exists; GetText reads it again as text.
			GConfig->GetText(*Section, *Key, Value, Filename);
			TextProperty->SetPropertyValue_InContainer(Object, Value);
			return;
		}
		else
		{
			FScratchValue Loaded(Property);
			if (ImportConfigValue(Property, Text, Loaded.Get()))
			{
				Property->CopySingleValue(Property->ContainerPtrToValuePtr<void>(Object), Loaded.Get());
				return;
			}
		}
		UE_LOG(LogObjectConfig, Warning, TEXT("%s [%s] %s: \"%s\" is not a valid %s; the value is kept"), *Filename, *Section, *Key, *Text, *Property->GetCPPType());
		return;
	}
}

void SaveProperty(UObject* Object, const UClass* Class, const FProperty* Property, const FString& Filename)
{
	const FString Key = Property->GetName();
	// Saving goes to the most specific section, the one that loading tries first. There is always
	// one, because SaveConfig has checked CLASS_Config on this class.
	const FString Section = SectionsFor(Object, Class, Property)[0];
	if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
	{
		const void* Value = Property->ContainerPtrToValuePtr<void>(Object);
		TArray<FString> Lines;
		for (int32 Index = 0; Index < Array->Num(Value); ++Index)
		{
			Lines.Add(ExportConfigValue(Array->Inner, Array->Ops.GetElement(const_cast<void*>(Value), Index)));
		}
		GConfig->SetArray(*Section, *Key, Lines, Filename);
	}
	else if (const FBoolProperty* Bool = CastField<FBoolProperty>(Property))
	{
		GConfig->SetBool(*Section, *Key, Bool->GetPropertyValue_InContainer(Object), Filename);
	}
	else if (const FTextProperty* Text = CastField<FTextProperty>(Property))
	{
		GConfig->SetText(*Section, *Key, Text->GetPropertyValue_InContainer(Object), Filename);
	}
	else
	{
		GConfig->SetString(*Section, *Key, *ExportConfigValue(Property, Property->ContainerPtrToValuePtr<void>(Object)), Filename);
	}
}

FString ResolveFilename(const UObject* Object, const UClass* Class, const TCHAR* Filename)
{
	if (Filename && *Filename)
	{
		return FString(Filename);
	}
	return GetConfigFilenameForClass(Class);
}
} // namespace

FString GetConfigSectionForClass(const UClass* Class)
{
	return Class ? Class->GetPathName() : FString();
}

// Finds the ini file behind a class's config name and loads it on first use. The result is empty
// when there is no config system, no class, no name or no plain name, and callers then skip their
// work.
FString GetConfigFilenameForClass(const UClass* Class)
{
	if (!GConfig || !Class || Class->GetConfigName().IsNone())
	{
		return FString();
	}
	const FString Name = Class->GetConfigName().ToString();
	if (const FConfigFile* File = GConfig->FindConfigFile(Name))
	{
		return File->Name;
	}
	int32 Unused = INDEX_NONE;
	// The name becomes part of a file path, so separators and ".." are refused to keep it inside
	// the config folders.
	if (Name.FindChar(TEXT('/'), Unused) || Name.FindChar(TEXT('\\'), Unused) || Name.Contains(TEXT("..")))
	{
		UE_LOG(LogObjectConfig, Warning, TEXT("Class %s names config %s, which is not a plain name"), *Class->GetName(), *Name);
		return FString();
	}
	const FString UserFile = FPaths::GeneratedConfigDir() + Name + TEXT(".ini");
	// For the name Game this pairs Game.ini in the generated folder with DefaultGame.ini in the
	// project folder. The first is returned, so saved values go there and not into the project's
	// defaults.
	GConfig->LoadLayeredFile(UserFile, FPaths::ProjectConfigDir() + TEXT("Default") + Name + TEXT(".ini"));
	return UserFile;
}

void LoadConfigForAllClasses()
{
	if (!GConfig)
	{
		return;
	}
	// Classes are collected first because loading may create objects, which must not happen while
	// the object iterator is running.
	TArray<UClass*> Classes;
	for (TObjectIterator<UClass> It; It; ++It)
	{
		if (It->HasAnyClassFlags(CLASS_Config))
		{
			Classes.Add(*It);
		}
	}
	for (UClass* Class : Classes)
	{
		// Classes that return no default object here are skipped.
		if (UObject* Defaults = Class->GetDefaultObject(false))
		{
			Defaults->LoadConfig();
		}
	}
}

void UObject::LoadConfig(const UClass* ConfigClass, const TCHAR* Filename)
{
	const UClass* Class = ConfigClass ? ConfigClass : GetClass();
	// IsA guards the memory access: properties of a class that this object does not derive from
	// would be written at offsets that mean nothing in it.
	if (!GConfig || !Class || !Class->HasAnyClassFlags(CLASS_Config) || !IsA(Class))
	{
		return;
	}
	const FString File = ResolveFilename(this, Class, Filename);
	if (File.IsEmpty())
	{
		return;
	}
	for (TFieldIterator<FProperty> It(Class); It; ++It)
	{
		if (It->HasAnyPropertyFlags(CPF_Config))
		{
			LoadProperty(this, Class, *It, File);
		}
	}
}

void UObject::ReloadConfig(const UClass* ConfigClass, const TCHAR* Filename)
{
	LoadConfig(ConfigClass, Filename);
}

void UObject::SaveConfig(EPropertyFlags RequiredFlags, const TCHAR* Filename)
{
	UClass* Class = GetClass();
	if (!GConfig || !Class || !Class->HasAnyClassFlags(CLASS_Config))
	{
		return;
	}
	const FString File = ResolveFilename(this, Class, Filename);
	if (File.IsEmpty())
	{
		return;
	}
	// The whole || expression is the condition. Defaults stays null for a default object, which
	// needs no copy of itself, and for per-object config, where one object's values must not
	// become the class's.
	UObject* Defaults = HasAnyFlags(RF_ClassDefaultObject) || Class->HasAnyClassFlags(CLASS_PerObjectConfig) ? nullptr : Class->GetDefaultObject();
	for (TFieldIterator<FProperty> It(Class); It; ++It)
	{
		if (It->HasAllPropertyFlags(RequiredFlags) && It->HasAnyPropertyFlags(CPF_Config))
		{
			SaveProperty(this, Class, *It, File);
			if (Defaults && Defaults != this)
			{
				// Keeps the class default in step with the file, which now holds the same value in
				// the class section.
				It->CopyCompleteValue_InContainer(Defaults, this);
			}
		}
	}
	// Written once after the loop, so the file is not rewritten for each property.
	GConfig->Flush(false, File);
}

FString UObject::GetConfigFilename() const
{
	return GetConfigFilenameForClass(GetClass());
}

// Names the project's default layer, the second file given to LoadLayeredFile, and only builds the
// path without loading anything.
FString UObject::GetDefaultConfigFilename() const
{
	const UClass* Class = GetClass();
	if (!Class || Class->GetConfigName().IsNone())
	{
		return FString();
	}
	return FPaths::ProjectConfigDir() + TEXT("Default") + Class->GetConfigName().ToString() + TEXT(".ini");
}

FString UObject::GetConfigSection() const
{
	const UClass* Class = GetClass();
	if (Class && Class->HasAnyClassFlags(CLASS_PerObjectConfig) && !HasAnyFlags(RF_ClassDefaultObject))
	{
		// An object Slot1 of class Settings uses the section "Slot1 Settings", while class
		// sections are path names.
		return GetName() + TEXT(" ") + Class->GetName();
	}
	return GetConfigSectionForClass(Class);
}
