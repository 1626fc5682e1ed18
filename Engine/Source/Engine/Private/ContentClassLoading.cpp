/*
 * Turns .class.json files into classes. The registered handler gives path and file to
 * ReadClassFile, which checks the name, parses the fields, loads the parent and only then creates
 * the class and registers its component templates. A parent can be such a file too, so loading may
 * recurse, and a static list of paths in progress breaks cycles. A failure returns null with a
 * reason, which LoadClassFile logs beside the file name.
 */
#include "ContentClassLoading.h"

#include "ContentComponentTemplates.h"
#include "ContentLoading.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "EngineLogs.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/Class.h"
#include "UObject/ContentClass.h"

namespace
{
constexpr int64 MaxClassFileBytes = 1024 * 1024;

/** Paths whose files are being read: a parent chain that comes back to one of them is refused, not followed forever. */
TArray<FString>& ClassesBeingLoaded()
{
	static TArray<FString> Loading;
	return Loading;
}

/** The lower-case spelling is accepted as well, since hand-written class files use both. */
const TSharedPtr<FJsonValue>* FindField(const FJsonObject& Root, const TCHAR* Name, const TCHAR* LowerName)
{
	// The result points into Root's map and lasts only as long as that does. The value it points
	// to may itself be null, so callers test both levels.
	if (const TSharedPtr<FJsonValue>* Found = Root.Values.Find(Name))
	{
		return Found;
	}
	return Root.Values.Find(LowerName);
}

/** The entries of "Components", each checked for its form; what they name is checked against the parent later. */
bool ReadComponents(const TArray<TSharedPtr<FJsonValue>>& Entries, TArray<FContentComponentTemplate>& Out, FString& OutError)
{
	for (const TSharedPtr<FJsonValue>& Entry : Entries)
	{
		const TSharedPtr<FJsonObject> Object = Entry && Entry->Type == EJson::Object ? Entry->AsObject() : nullptr;
		if (!Object)
		{
			OutError = TEXT("a component entry is not an object");
			return false;
		}
		// An entry without a Class field keeps a null ComponentClass, which marks it as a change
		// to an existing component instead of a new one.
		FContentComponentTemplate Template;
		for (const auto& Field : Object->Values)
		{
			// Empty text does not count, so an entry with an empty name or class ends in the
			// refusal at the bottom of this chain.
			const bool bText = Field.Value && Field.Value->Type == EJson::String && !Field.Value->AsString().IsEmpty();
			if (Field.Key == TEXT("Name") && bText)
			{
				Template.Name = FName(*Field.Value->AsString());
			}
			else if (Field.Key == TEXT("AttachTo") && bText)
			{
				Template.AttachTo = FName(*Field.Value->AsString());
			}
			else if (Field.Key == TEXT("Class") && bText)
			{
				Template.ComponentClass = Cast<UClass>(StaticLoadObject(UClass::StaticClass(), nullptr, *Field.Value->AsString()));
				if (!Template.ComponentClass)
				{
					OutError = FString::Printf(TEXT("the component class %s was not found"), *Field.Value->AsString());
					return false;
				}
			}
			else if (Field.Key == TEXT("Properties") && Field.Value && Field.Value->Type == EJson::Object && Field.Value->AsObject())
			{
				for (const auto& Property : Field.Value->AsObject()->Values)
				{
					// Values are kept as text for the property importer, so a number has to be
					// written as "5", not 5.
					if (!Property.Value || Property.Value->Type != EJson::String)
					{
						OutError = FString::Printf(TEXT("the value of %s is not text"), *Property.Key);
						return false;
					}
					Template.Properties.Add({FName(*Property.Key), Property.Value->AsString()});
				}
			}
			else
			{
				// An unknown field refuses the whole entry, so a misspelt key is reported and not
				// silently ignored.
				OutError = FString::Printf(TEXT("a component entry's field %s is unknown or unreadable"), *Field.Key);
				return false;
			}
		}
		if (Template.Name.IsNone())
		{
			OutError = TEXT("a component entry has no name");
			return false;
		}
		Out.Add(MoveTemp(Template));
	}
	return true;
}

UClass* ReadClassFile(const FString& ObjectPath, const FString& Filename, FString& OutError)
{
	const FString PackageName = FContentLoading::GetPackageName(ObjectPath);
	const FString AssetName = FContentLoading::GetAssetName(ObjectPath);
	int32 Slash = INDEX_NONE;
	PackageName.FindLastChar(TEXT('/'), Slash);
	// For "/Game/UI/WBP_Toolbar.WBP_Toolbar_C" the package ends in WBP_Toolbar, so the only class
	// name accepted is WBP_Toolbar_C. Without a slash, Slash is -1 and the whole package name is
	// used.
	const FString ClassName = PackageName.Mid(Slash + 1) + TEXT("_C");
	if (PackageName.IsEmpty() || AssetName != ClassName)
	{
		OutError = FString::Printf(TEXT("%s does not name the class %s"), *ObjectPath, *ClassName);
		return nullptr;
	}
	TSharedPtr<FJsonObject> Root;
	if (!FContentLoading::ReadJsonObjectFile(Filename, MaxClassFileBytes, Root, OutError))
	{
		return nullptr;
	}
	const TSharedPtr<FJsonValue>* ParentField = FindField(*Root, TEXT("Parent"), TEXT("parent"));
	if (!ParentField || !*ParentField || (*ParentField)->Type != EJson::String || (*ParentField)->AsString().IsEmpty())
	{
		OutError = TEXT("names no parent class");
		return nullptr;
	}
	const FString ParentPath = (*ParentField)->AsString();

	// Only the form is checked here; the property names and texts go to CreateContentClass once
	// the parent is known.
	TArray<FContentClassDefault> Defaults;
	if (const TSharedPtr<FJsonValue>* DefaultsField = FindField(*Root, TEXT("Defaults"), TEXT("defaults")))
	{
		if (!*DefaultsField || (*DefaultsField)->Type != EJson::Object || !(*DefaultsField)->AsObject())
		{
			OutError = TEXT("the defaults are not an object");
			return nullptr;
		}
		for (const auto& Field : (*DefaultsField)->AsObject()->Values)
		{
			if (!Field.Value || Field.Value->Type != EJson::String)
			{
				OutError = FString::Printf(TEXT("the default of %s is not text"), *Field.Key);
				return nullptr;
			}
			Defaults.Add({FName(*Field.Key), Field.Value->AsString()});
		}
	}

	const TSharedPtr<FJsonValue>* ComponentsField = FindField(*Root, TEXT("Components"), TEXT("components"));
	// A missing field is fine and means no components. The entries themselves wait until the
	// parent has loaded.
	if (ComponentsField && (!*ComponentsField || (*ComponentsField)->Type != EJson::Array))
	{
		OutError = TEXT("the components are not an array");
		return nullptr;
	}

	if (ClassesBeingLoaded().Contains(ObjectPath))
	{
		OutError = TEXT("its parent chain comes back to it");
		return nullptr;
	}
	// If A names parent B and B names parent A, the second request for A finds it listed and
	// fails, which makes B and then the first A fail as well.
	ClassesBeingLoaded().Add(ObjectPath);
	UObject* ParentObject = StaticLoadObject(nullptr, nullptr, *ParentPath);
	// Removed whether or not the parent loaded, so that a later attempt at this path is not
	// mistaken for a cycle.
	ClassesBeingLoaded().RemoveSingle(ObjectPath);
	UClass* Parent = Cast<UClass>(ParentObject);
	if (!Parent)
	{
		OutError = FString::Printf(ParentObject ? TEXT("the parent %s is not a class") : TEXT("the parent %s was not found"), *ParentPath);
		return nullptr;
	}
	// The parent's file may have made this class already (a chain loaded from its other end).
	if (UClass* Existing = FindObject<UClass>(nullptr, *ObjectPath))
	{
		return Existing;
	}
	TArray<FContentComponentTemplate> Components;
	// Runs before the class is created, so a bad component entry leaves no half-described class
	// behind.
	if (ComponentsField && (!ReadComponents((*ComponentsField)->AsArray(), Components, OutError) || !CheckContentComponents(Parent, Components, OutError)))
	{
		return nullptr;
	}
	UClass* Class = CreateContentClass(Parent, PackageName, FName(*ClassName), Defaults, OutError);
	if (Class)
	{
		// Has to follow creation, since the templates are stored under the class pointer.
		RegisterContentComponents(Class, MoveTemp(Components));
	}
	return Class;
}

UObject* LoadClassFile(const UClass* Class, const FString& ObjectPath, const FString& Filename)
{
	FString Error;
	UClass* Loaded = ReadClassFile(ObjectPath, Filename, Error);
	if (!Loaded)
	{
		UE_LOG(LogEngine, Warning, TEXT("%s: %s"), *Filename, *Error);
	}
	return Loaded;
}
} // namespace

void RegisterContentClassHandler()
{
	FContentLoading::RegisterHandler(TEXT("class.json"), &LoadClassFile);
}
