#pragma once

#include "CoreMinimal.h"
#include "Containers/Map.h"

#include <mutex>

/**
 * The engine's ini files.
 *
 * Syntax: "[Section]" lines (section names may be "/Script/Module.ClassName"), "Key=Value" lines, comment lines
 * starting with ';' or '#', and the array operations "+Key=" (add unless present), ".Key=" (add even when
 * present), "-Key=" (remove that value) and "!Key=" (remove every value). A plain "Key=Value" replaces every
 * earlier value of the key. A value written in quotes is unquoted and unescaped when read (\" \\ \n \r \t
 * \uXXXX); other values are taken as they are, trimmed, so struct text "(A=1,B="x")" reads back unchanged.
 * Keys compare ignoring ASCII case, as FString does (never Turkish case rules).
 *
 * Each config file is a stack of two layers: the project's defaults (Config/Default<Name>.ini) under the user's
 * file (Saved/Config/<Name>.ini). Saving writes only the user's file, and only what differs from the defaults.
 * Missing files and malformed lines are logged with file and line and change nothing.
 */
struct FConfigValue
{
	FConfigValue() = default;
	FConfigValue(const FString& InValue)
		: Value(InValue)
	{
	}
	FConfigValue(FString&& InValue)
		: Value(MoveTemp(InValue))
	{
	}

	const FString& GetValue() const { return Value; }
	// The value as the file holds it; the same text, since values are not expanded.
	const FString& GetSavedValue() const { return Value; }

	bool operator==(const FConfigValue& Other) const { return Value.Equals(Other.Value); }
	bool operator!=(const FConfigValue& Other) const { return !(*this == Other); }

private:
	FString Value;
};

/** The keys of one section, in file order; a key holds several values when it is an array. */
class FConfigSection : public TMultiMap<FString, FConfigValue>
{
public:
	// The values of the key in the order they were added.
	void MultiFindOrdered(const FString& Key, TArray<FString>& OutValues) const;
	// Removes every value equal to Value (case-sensitive), keeping the order of the rest.
	void RemoveValue(const FString& Key, const FString& Value);
	// Replaces every value of the key with one value, at the position of the first.
	void SetSingle(const FString& Key, const FString& Value);
};

/** One config file: its sections, merged from its layers. */
class FConfigFile
{
public:
	FConfigFile() = default;

	FConfigSection* FindSection(const FString& SectionName);
	const FConfigSection* FindSection(const FString& SectionName) const;
	FConfigSection& FindOrAddSection(const FString& SectionName);
	bool DoesSectionExist(const FString& SectionName) const { return FindSection(SectionName) != nullptr; }
	TArray<FString> GetSectionNames() const;
	int32 NumSections() const { return Sections.Num(); }
	void Empty();

	bool GetString(const TCHAR* Section, const TCHAR* Key, FString& Value) const;
	bool GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value) const;
	bool GetInt64(const TCHAR* Section, const TCHAR* Key, int64& Value) const;
	bool GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value) const;
	bool GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value) const;
	bool GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value) const;
	int32 GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Value) const;

	// Keys and sections that could not be written back as they are (a line break or '=' in a key, a ']' in a
	// section name...) are refused with a warning and false.
	bool SetString(const TCHAR* Section, const TCHAR* Key, const FString& Value);
	bool SetInt(const TCHAR* Section, const TCHAR* Key, int32 Value);
	bool SetInt64(const TCHAR* Section, const TCHAR* Key, int64 Value);
	bool SetFloat(const TCHAR* Section, const TCHAR* Key, float Value);
	bool SetDouble(const TCHAR* Section, const TCHAR* Key, double Value);
	bool SetBool(const TCHAR* Section, const TCHAR* Key, bool Value);
	bool SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Value);
	bool RemoveKey(const TCHAR* Section, const TCHAR* Key);
	bool EmptySection(const TCHAR* Section);

	/**
	 * Applies the lines of a file's text on top of what this file already holds (the operations above).
	 * FileHint names the file in log messages. Returns the number of lines that were refused.
	 */
	int32 ProcessInputFileContents(const FString& Contents, const FString& FileHint);
	// Reads a file on top of what is held; false (and a log line) when it cannot be read.
	bool Combine(const FString& Filename);

	/**
	 * The user layer's text: only the keys whose values differ from Defaults. Arrays that differ are written as
	 * "!Key=ClearArray" followed by ".Key=" lines, so the file reads back into exactly these values.
	 */
	FString WriteDifferences(const FConfigFile& Defaults) const;
	// The whole file's text, every key.
	FString WriteAll() const;

	// Keys or sections whose name can be written into a file.
	static bool IsValidKeyName(const FString& Key);
	static bool IsValidSectionName(const FString& Section);
	// How a value is written after "Key=": bare when it reads back the same, else quoted and escaped.
	static FString EncodeValue(const FString& Value);

	// The user file this one saves to, and the defaults layered under it.
	FString Name;
	FString DefaultsFilename;
	bool Dirty = false;

private:
	// Kept in file order.
	TMap<FString, FConfigSection> Sections;
};

/** Every loaded config file by name: the engine's GConfig. Safe to use from any thread. */
class FConfigCacheIni
{
public:
	FConfigCacheIni() = default;
	~FConfigCacheIni();
	FConfigCacheIni(const FConfigCacheIni&) = delete;
	FConfigCacheIni& operator=(const FConfigCacheIni&) = delete;

	/**
	 * (Re)creates GConfig and sets GEngineIni, GGameIni, GInputIni and GGameUserSettingsIni to the user files in
	 * FPaths::GeneratedConfigDir(), each layered over its Default*.ini in FPaths::ProjectConfigDir().
	 */
	static void InitializeConfigSystem();
	// Writes what is unsaved and deletes GConfig.
	static void TearDownConfigSystem();

	/**
	 * Loads (or reloads) the user file Filename over the defaults file DefaultsFilename (empty for none) and
	 * keeps it under Filename. Missing files are logged and count as empty.
	 */
	FConfigFile* LoadLayeredFile(const FString& Filename, const FString& DefaultsFilename);

	// By the full name (GGameIni) or the short one ("Game"); null when not loaded.
	FConfigFile* FindConfigFile(const FString& Filename);

	bool GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename);
	bool GetText(const TCHAR* Section, const TCHAR* Key, FText& Value, const FString& Filename);
	bool GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value, const FString& Filename);
	bool GetInt64(const TCHAR* Section, const TCHAR* Key, int64& Value, const FString& Filename);
	bool GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value, const FString& Filename);
	bool GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value, const FString& Filename);
	bool GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value, const FString& Filename);
	int32 GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Value, const FString& Filename);
	// "Key=Value" lines of the section; false when there is no such section.
	bool GetSection(const TCHAR* Section, TArray<FString>& Result, const FString& Filename);
	bool DoesSectionExist(const TCHAR* Section, const FString& Filename);
	TArray<FString> GetSectionNames(const FString& Filename);

	void SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const FString& Filename);
	void SetText(const TCHAR* Section, const TCHAR* Key, const FText& Value, const FString& Filename);
	void SetInt(const TCHAR* Section, const TCHAR* Key, int32 Value, const FString& Filename);
	void SetInt64(const TCHAR* Section, const TCHAR* Key, int64 Value, const FString& Filename);
	void SetFloat(const TCHAR* Section, const TCHAR* Key, float Value, const FString& Filename);
	void SetDouble(const TCHAR* Section, const TCHAR* Key, double Value, const FString& Filename);
	void SetBool(const TCHAR* Section, const TCHAR* Key, bool Value, const FString& Filename);
	void SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Value, const FString& Filename);
	bool RemoveKey(const TCHAR* Section, const TCHAR* Key, const FString& Filename);
	bool EmptySection(const TCHAR* Section, const FString& Filename);

	/**
	 * Writes every changed file (or only Filename) to its user file, atomically; with bRemoveFromCache the
	 * files are dropped afterwards. Returns false when a write failed.
	 */
	bool Flush(bool bRemoveFromCache, const FString& Filename = FString());

private:
	FConfigFile* FindConfigFileLocked(const FString& Filename);
	bool SaveLocked(FConfigFile& File);

	std::mutex Mutex;
	TMap<FString, FConfigFile*> Files;
	// The defaults layer of each file, kept to tell what the user changed.
	TMap<FString, FConfigFile*> DefaultLayers;
};

extern FConfigCacheIni* GConfig;
extern FString GEngineIni;
extern FString GGameIni;
extern FString GInputIni;
extern FString GGameUserSettingsIni;
