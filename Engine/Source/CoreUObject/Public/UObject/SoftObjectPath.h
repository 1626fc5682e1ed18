#pragma once

#include "CoreMinimal.h"
#include "Containers/UnrealString.h"

class UObject;
class UClass;

/** The path of an object that may not be loaded: "/Game/Core/Localization/UI_Strings.UI_Strings". */
struct FSoftObjectPath
{
	FSoftObjectPath() = default;
	FSoftObjectPath(const FString& Path) { SetPath(Path); }
	FSoftObjectPath(const TCHAR* Path) { SetPath(FString(Path)); }
	FSoftObjectPath(const UObject* Object);

	void SetPath(const FString& Path);
	FString ToString() const { return AssetPath; }
	const FString& GetAssetPathString() const { return AssetPath; }
	/** The part after the last '.' (or the whole path's last segment). */
	FString GetAssetName() const;
	/** The package: the part before the first '.'. */
	FString GetLongPackageName() const;
	bool IsValid() const { return !AssetPath.IsEmpty(); }
	bool IsNull() const { return AssetPath.IsEmpty(); }
	void Reset() { AssetPath.Empty(); }

	/** The object if it is in memory. */
	UObject* ResolveObject() const;
	/** The object, loading it through the content loader when it is not in memory. */
	UObject* TryLoad() const;

	bool operator==(const FSoftObjectPath& Other) const { return AssetPath == Other.AssetPath; }
	bool operator!=(const FSoftObjectPath& Other) const { return !(*this == Other); }
	friend uint32 GetTypeHash(const FSoftObjectPath& Path) { return GetTypeHash(Path.AssetPath); }

private:
	FString AssetPath;
};

/** A soft path to a class. */
struct FSoftClassPath : public FSoftObjectPath
{
	using FSoftObjectPath::FSoftObjectPath;
	FSoftClassPath() = default;
	UClass* ResolveClass() const;
	UClass* TryLoadClass() const;
};
