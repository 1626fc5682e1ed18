/*
 * Turns object paths such as /Game/Props/Cone into files under a content root and builds the
 * objects those files describe. LoadFromContent, installed as the content loader, looks for a
 * .json file first and then for a file with a registered handler's extension. GetPackageName holds
 * the path checks, and both the file name and the asset name depend on its result, so a refused
 * path gives empty strings further on. Handlers and mounts are kept for the whole process and have
 * to be registered before a load that needs them.
 */
#include "ContentLoading.h"

#include "ContentClassLoading.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Engine/DataAsset.h"
#include "EngineLogs.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

namespace
{
constexpr int64 MaxContentFileBytes = 16 * 1024 * 1024;

TArray<TPair<FString, FContentLoading::FHandler>>& Handlers()
{
	static TArray<TPair<FString, FContentLoading::FHandler>> Registered;
	return Registered;
}

/** Content roots besides /Game/: "/Name/" and its folder (relative folders are taken from the project folder). */
TArray<TPair<FString, FString>>& MountPoints()
{
	static TArray<TPair<FString, FString>> Registered;
	return Registered;
}

/** The root of a package path ("/Game/" or a mounted one) and the content folder it stands for; false for others. */
bool FindRoot(const FString& Path, FString& OutRoot, FString& OutFolder)
{
	if (Path.StartsWith(TEXT("/Game/")))
	{
		OutRoot = TEXT("/Game/");
		OutFolder = FPaths::ProjectContentDir();
		return true;
	}
	for (const TPair<FString, FString>& Mount : MountPoints())
	{
		if (Path.StartsWith(Mount.Key))
		{
			OutRoot = Mount.Key;
			OutFolder = FPaths::IsRelative(Mount.Value) ? FPaths::Combine(FPaths::ProjectDir(), Mount.Value) : Mount.Value;
			return true;
		}
	}
	return false;
}

// Accepts one path segment made of alphanumeric characters, underscore, hyphen and space. Dots,
// slashes and colons fail here, which keeps parent-folder steps and drive names out of the file
// names built later.
bool IsSafeSegment(const FString& Segment)
{
	if (Segment.IsEmpty() || Segment == TEXT(".") || Segment == TEXT(".."))
	{
		return false;
	}
	for (TCHAR Char : Segment)
	{
		if (!(FChar::IsAlnum(Char) || Char == TEXT('_') || Char == TEXT('-') || Char == TEXT(' ')))
		{
			return false;
		}
	}
	return true;
}

// A .json file wins over handlers. Among handlers the first whose file exists decides the result,
// even when it returns null; later ones are not asked.
UObject* LoadFromContent(const UClass* Class, const FString& ObjectPath)
{
	const FString Json = FContentLoading::ObjectPathToFilename(ObjectPath, TEXT("json"));
	if (Json.IsEmpty())
	{
		return nullptr;
	}
	if (IFileManager::Get().FileSize(*Json) >= 0)
	{
		return FContentLoading::LoadJsonObject(Class, ObjectPath, Json);
	}
	for (const TPair<FString, FContentLoading::FHandler>& Handler : Handlers())
	{
		const FString Filename = FContentLoading::ObjectPathToFilename(ObjectPath, Handler.Key);
		if (!Filename.IsEmpty() && IFileManager::Get().FileSize(*Filename) >= 0)
		{
			return Handler.Value(Class, ObjectPath, Filename);
		}
	}
	return nullptr;
}

/** The text form ImportText reads for a JSON value; false for values that have none. */
bool ToPropertyText(const TSharedPtr<FJsonValue>& Value, FString& OutText)
{
	if (!Value)
	{
		return false;
	}
	switch (Value->Type)
	{
	case EJson::String:
		OutText = Value->AsString();
		return true;
	case EJson::Number:
	{
		const double Number = Value->AsNumber();
		// Whole numbers are written without a fraction so that integer properties can read them:
		// 3.0 becomes "3", while 2.5 stays "2.5". The bound of 9.0e15 lies just under 2^53, up to
		// which doubles hold whole numbers exactly, and far inside int64.
		OutText = (Number == FMath::FloorToDouble(Number) && FMath::Abs(Number) < 9.0e15) ? FString::Printf(TEXT("%lld"), (long long)Number) : FString::SanitizeFloat(Number);
		return true;
	}
	case EJson::Boolean:
		OutText = Value->AsBool() ? TEXT("True") : TEXT("False");
		return true;
	default:
		return false;
	}
}
} // namespace

void FContentLoading::Install()
{
	SetContentLoader(&LoadFromContent);
	RegisterContentClassHandler();
}

void FContentLoading::RegisterHandler(const FString& Extension, FHandler Handler)
{
	// Removing first keeps one handler per extension; a replaced handler moves to the end of the
	// search order. The extension is given without its dot, which ObjectPathToFilename adds.
	UnregisterHandler(Extension);
	Handlers().Add(TPair<FString, FHandler>(Extension, MoveTemp(Handler)));
}

void FContentLoading::RegisterMountPoint(const FString& RootName, const FString& ContentFolder)
{
	if (!IsSafeSegment(RootName) || RootName == TEXT("Game") || RootName == TEXT("Script") || RootName == TEXT("Engine"))
	{
		UE_LOG(LogEngine, Warning, TEXT("\"%s\" cannot be a content root"), *RootName);
		return;
	}
	const FString Root = TEXT("/") + RootName + TEXT("/");
	MountPoints().RemoveAll([&Root](const TPair<FString, FString>& Mount)
							{ return Mount.Key == Root; });
	// Registering "Mods" with "Extra/Mods" stores "/Mods/", and /Mods/Props/Cone then resolves to
	// Extra/Mods/Props/Cone below the project folder. A second registration replaces the folder.
	MountPoints().Add(TPair<FString, FString>(Root, ContentFolder));
}

void FContentLoading::UnregisterMountPoint(const FString& RootName)
{
	const FString Root = TEXT("/") + RootName + TEXT("/");
	MountPoints().RemoveAll([&Root](const TPair<FString, FString>& Mount)
							{ return Mount.Key == Root; });
}

void FContentLoading::UnregisterHandler(const FString& Extension)
{
	Handlers().RemoveAll([&Extension](const TPair<FString, FHandler>& Entry)
						 { return Entry.Key == Extension; });
}

// Reduces a reference to its package path, or to an empty string when the root or a segment is
// refused: Class'/Game/Props/Cone.Cone' becomes /Game/Props/Cone. The quotes go first so that the
// text begins with the root. The part from the first dot on goes next, because a dot would fail
// the segment check.
FString FContentLoading::GetPackageName(const FString& ObjectPath)
{
	FString Path = ObjectPath.TrimStartAndEnd();
	// Class and object references may be quoted: Class'/Game/X.X'.
	int32 Quote = INDEX_NONE;
	if (Path.FindChar(TEXT('\''), Quote))
	{
		Path = Path.Mid(Quote + 1);
		Path.RemoveFromEnd(TEXT("'"));
	}
	int32 Dot = INDEX_NONE;
	if (Path.FindChar(TEXT('.'), Dot))
	{
		Path.LeftInline(Dot);
	}
	FString Root, Folder;
	if (!FindRoot(Path, Root, Folder))
	{
		return FString();
	}
	TArray<FString> Segments;
	// Empty segments are kept, so /Game//Cone and /Game/Props/ are refused instead of being read
	// as another path.
	Path.Mid(Root.Len()).ParseIntoArray(Segments, TEXT("/"), false);
	if (Segments.IsEmpty())
	{
		return FString();
	}
	for (const FString& Segment : Segments)
	{
		if (!IsSafeSegment(Segment))
		{
			return FString();
		}
	}
	return Path;
}

// Gives the name after the first dot, or the last path segment when there is no dot:
// /Game/Props/Cone.Cone_C gives Cone_C and /Game/Props/Cone gives Cone. A name after the dot is
// not checked here, so LoadJsonObject does that itself.
FString FContentLoading::GetAssetName(const FString& ObjectPath)
{
	const FString Package = GetPackageName(ObjectPath);
	if (Package.IsEmpty())
	{
		return FString();
	}
	int32 Dot = INDEX_NONE;
	if (ObjectPath.FindChar(TEXT('.'), Dot))
	{
		FString Name = ObjectPath.Mid(Dot + 1);
		Name.RemoveFromEnd(TEXT("'"));
		return Name;
	}
	int32 Slash = INDEX_NONE;
	Package.FindLastChar(TEXT('/'), Slash);
	return Package.Mid(Slash + 1);
}

FString FContentLoading::ObjectPathToFilename(const FString& ObjectPath, const FString& Extension)
{
	const FString Package = GetPackageName(ObjectPath);
	FString Root, Folder;
	if (Package.IsEmpty() || !FindRoot(Package, Root, Folder))
	{
		return FString();
	}
	return FPaths::Combine(Folder, Package.Mid(Root.Len()) + TEXT(".") + Extension);
}

bool FContentLoading::ReadJsonObjectFile(const FString& Filename, int64 MaxBytes, TSharedPtr<FJsonObject>& OutRoot, FString& OutError)
{
	OutRoot.Reset();
	// The size is tested before the read, so an oversized file is not pulled into memory. A file
	// of exactly MaxBytes passes.
	const int64 Size = IFileManager::Get().FileSize(*Filename);
	if (Size < 0 || Size > MaxBytes)
	{
		OutError = TEXT("missing or too large");
		return false;
	}
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Filename) || !FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), OutRoot) || !OutRoot)
	{
		OutRoot.Reset();
		OutError = TEXT("not a JSON object");
		return false;
	}
	return true;
}

UObject* FContentLoading::LoadJsonObject(const UClass* Class, const FString& ObjectPath, const FString& Filename)
{
	TSharedPtr<FJsonObject> Root;
	FString ReadError;
	if (!ReadJsonObjectFile(Filename, MaxContentFileBytes, Root, ReadError))
	{
		UE_LOG(LogEngine, Warning, TEXT("%s: %s"), *Filename, *ReadError);
		return nullptr;
	}
	FString ClassPath;
	if (!Root->TryGetStringField(TEXT("Class"), ClassPath))
	{
		UE_LOG(LogEngine, Warning, TEXT("%s names no class"), *Filename);
		return nullptr;
	}
	UClass* ObjectClass = StaticLoadClass(UObject::StaticClass(), nullptr, *ClassPath);
	// A null Class, or UClass itself, puts no limit on the type; otherwise the class named in the
	// file has to be the requested one or derive from it.
	if (!ObjectClass || ObjectClass->HasAnyClassFlags(CLASS_Abstract) || (Class && Class != UClass::StaticClass() && !ObjectClass->IsChildOf(Class)))
	{
		UE_LOG(LogEngine, Warning, TEXT("%s: %s is not a class that can be loaded here"), *Filename, *ClassPath);
		return nullptr;
	}
	const FString PackageName = GetPackageName(ObjectPath);
	const FString AssetName = GetAssetName(ObjectPath);
	if (AssetName.IsEmpty() || !IsSafeSegment(AssetName) || AssetName.Contains(TEXT(" ")))
	{
		UE_LOG(LogEngine, Warning, TEXT("%s is not a valid object path"), *ObjectPath);
		return nullptr;
	}
	UPackage* Package = CreatePackage(*PackageName);
	// An object already in the package is returned as it stands, and the file's properties are not
	// applied again. One of an unrelated class gives null, because the name is taken.
	if (UObject* Existing = StaticFindObjectFast(nullptr, Package, FName(*AssetName)))
	{
		return Existing->IsA(ObjectClass) ? Existing : nullptr;
	}
	UObject* Object = NewObjectOfClass(UObject::StaticClass(), Package, ObjectClass, FName(*AssetName), RF_Public | RF_WasLoaded);
	if (!Object)
	{
		return nullptr;
	}
	FString Error;
	const TSharedPtr<FJsonObject>* Properties = nullptr;
	if (Root->TryGetObjectField(TEXT("Properties"), Properties) && Properties && *Properties)
	{
		for (const auto& Field : (*Properties)->Values)
		{
			FProperty* Property = ObjectClass->FindPropertyByName(FName(*Field.Key));
			FString ValueText;
			if (!Property || !ToPropertyText(Field.Value, ValueText) || !Property->ImportText_InContainer(*ValueText, Object))
			{
				Error = FString::Printf(TEXT("the property %s is unknown or its value unreadable"), *Field.Key);
				break;
			}
		}
	}
	if (Error.IsEmpty())
	{
		if (UDataAsset* Asset = Cast<UDataAsset>(Object))
		{
			Asset->ImportFromContent(*Root, Error);
		}
	}
	if (!Error.IsEmpty())
	{
		UE_LOG(LogEngine, Warning, TEXT("%s: %s"), *Filename, *Error);
		// The failed object leaves its package so that the name is free again; otherwise the next
		// load would find it above and return it half filled.
		Object->MarkAsGarbage();
		Object->Rename(nullptr, GetTransientPackage());
		return nullptr;
	}
	Object->PostLoad();
	return Object;
}
