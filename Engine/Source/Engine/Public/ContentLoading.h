#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

class FJsonObject;
class UObject;
class UClass;

/**
 * Loads objects that live in content files. "/Game/Input/IA_Move.IA_Move" is Content/Input/IA_Move.json, a
 * JSON object {"Class": "/Script/Module.Class", "Properties": {"Name": value, ...}}: the object is made in
 * the package "/Game/Input/IA_Move" with the asset's name, each property read from its text form, and data
 * assets read the rest themselves. Other file kinds (string tables, widget layouts) register a handler for
 * their extension. While an object is in memory its path gives that same object. Missing, oversized or
 * malformed files are logged and give null.
 */
class FContentLoading
{
public:
	using FHandler = TFunction<UObject*(const UClass* Class, const FString& ObjectPath, const FString& Filename)>;

	/** Makes StaticLoadObject, LoadObject and soft pointers use the content folder (the engine does this). */
	static void Install();
	/** Adds a reader for files with that extension ("csv"); tried after JSON files for the same path. */
	static void RegisterHandler(const FString& Extension, FHandler Handler);
	static void UnregisterHandler(const FString& Extension);
	/**
	 * Mounts a plug-in's content: "/RootName/UI/X.X" is then ContentFolder/UI/X.json (and the other kinds) as
	 * "/Game/" paths are in the project's Content folder. A relative folder is taken from the project folder.
	 */
	static void RegisterMountPoint(const FString& RootName, const FString& ContentFolder);
	static void UnregisterMountPoint(const FString& RootName);

	/** The content file of an object path with that extension, or empty for a path outside /Game and the mounted roots, or unsafe. */
	static FString ObjectPathToFilename(const FString& ObjectPath, const FString& Extension);
	/** "/Game/Input/IA_Move" (or a mounted root's) for any form of the path; empty when it is not a content path. */
	static FString GetPackageName(const FString& ObjectPath);
	static FString GetAssetName(const FString& ObjectPath);

	/**
	 * Reads a content file of at most MaxBytes as one JSON object. False with "missing or too large" or "not a
	 * JSON object" in OutError: every content reader refuses a file before reading it whole.
	 */
	static bool ReadJsonObjectFile(const FString& Filename, int64 MaxBytes, TSharedPtr<FJsonObject>& OutRoot, FString& OutError);

	/** Reads a JSON content file into a new object (what the loader does for .json). */
	static UObject* LoadJsonObject(const UClass* Class, const FString& ObjectPath, const FString& Filename);
};
