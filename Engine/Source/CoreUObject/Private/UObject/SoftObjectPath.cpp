/*
 * Stores object references as path text and turns them into objects on demand. Resolving only
 * searches memory, while the TryLoad calls may go on to the content loader. FSoftObjectPtr puts a
 * weak pointer in front of the path, so repeated access avoids the search while the object lives.
 */
#include "UObject/SoftObjectPath.h"

#include "UObject/Class.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/UObjectGlobals.h"

FSoftObjectPath::FSoftObjectPath(const UObject* Object)
{
	if (Object)
	{
		AssetPath = Object->GetPathName();
	}
}

void FSoftObjectPath::SetPath(const FString& Path)
{
	AssetPath = Path.TrimStartAndEnd();
	if (AssetPath == TEXT("None"))
	{
		AssetPath.Empty();
	}
}

// Cuts at the last dot, then at a following colon: "/Game/Map.Map:Level" gives "Map". Without a
// dot, the part after the last slash is used.
FString FSoftObjectPath::GetAssetName() const
{
	int32 Separator = INDEX_NONE;
	if (AssetPath.FindLastChar(TEXT('.'), Separator))
	{
		FString Name = AssetPath.Mid(Separator + 1);
		int32 Colon = INDEX_NONE;
		return Name.FindChar(TEXT(':'), Colon) ? Name.Left(Colon) : Name;
	}
	if (AssetPath.FindLastChar(TEXT('/'), Separator))
	{
		return AssetPath.Mid(Separator + 1);
	}
	return AssetPath;
}

FString FSoftObjectPath::GetLongPackageName() const
{
	int32 Dot = INDEX_NONE;
	return AssetPath.FindChar(TEXT('.'), Dot) ? AssetPath.Left(Dot) : AssetPath;
}

UObject* FSoftObjectPath::ResolveObject() const
{
	return IsNull() ? nullptr : StaticFindObject(nullptr, nullptr, *AssetPath);
}

UObject* FSoftObjectPath::TryLoad() const
{
	return IsNull() ? nullptr : StaticLoadObject(UObject::StaticClass(), nullptr, *AssetPath);
}

UClass* FSoftClassPath::ResolveClass() const
{
	return Cast<UClass>(ResolveObject());
}

UClass* FSoftClassPath::TryLoadClass() const
{
	return IsNull() ? nullptr : StaticLoadClass(UObject::StaticClass(), nullptr, *GetAssetPathString());
}

// The weak pointer is only a cache, refilled even in this const method. Once its object is gone,
// the path is searched again and may find a newer object at the same place.
UObject* FSoftObjectPtr::Get() const
{
	if (UObject* Cached = Weak.Get())
	{
		return Cached;
	}
	UObject* Resolved = Path.ResolveObject();
	Weak = Resolved;
	return Resolved;
}

UObject* FSoftObjectPtr::LoadSynchronous() const
{
	if (UObject* Loaded = Get())
	{
		return Loaded;
	}
	UObject* Loaded = Path.TryLoad();
	Weak = Loaded;
	return Loaded;
}
