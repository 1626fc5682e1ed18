#pragma once

#include "CoreMinimal.h"
#include "Internationalization/StringTableCore.h"
#include "Misc/Paths.h"

#include <mutex>

/**
 * The process's string tables by id. FText::FromStringTable looks its entry up here each time the culture
 * or the tables change, so texts made before a table is registered show their entry once it is.
 */
class FStringTableRegistry
{
public:
	static FStringTableRegistry& Get();

	// Replaces a table already registered under the id.
	void RegisterStringTable(const FName InTableId, FStringTableRef InTable);
	void UnregisterStringTable(const FName InTableId);
	FStringTablePtr FindMutableStringTable(const FName InTableId) const;
	FStringTableConstPtr FindStringTable(const FName InTableId) const;
	TArray<FName> GetRegisteredTableIds() const;

	/**
	 * Loads InFilePath (relative to InRootPath, e.g. "Core/Localization/UI_Strings.csv") as a new table under
	 * the id, with the translations found at InRootPath + "Localization/<culture>/" + InFilePath for each
	 * culture the application ships. False (and nothing registered) when the source file cannot be used.
	 */
	bool Internal_LocTableFromFile(const FName InTableId, const FString& InNamespace, const FString& InFilePath, const FString& InRootPath);
	void Internal_NewLocTable(const FName InTableId, const FString& InNamespace);
	void Internal_SetLocTableEntry(const FName InTableId, const FString& InKey, const FString& InSourceString);
	void Internal_SetLocTableEntryMetaData(const FName InTableId, const FString& InKey, const FName InMetaDataId, const FString& InMetaData);
	FText Internal_FindLocTableEntry(const FName InTableId, const FString& InKey) const;

	// The table id and key a string-table FText refers to; false for other texts.
	bool FindTableIdAndKey(const FText& InText, FName& OutTableId, FString& OutKey) const;

	/**
	 * The text an entry shows in the current culture. A missing table or key shows the key itself (and is
	 * logged once per table and key); the result is false then.
	 */
	bool ResolveDisplayString(const FName InTableId, const FString& InKey, FString& OutDisplayString) const;

	// Changes whenever a table, an entry or the culture changes, so texts know when to look up again.
	uint32 GetRevision() const;
	// Called by tables and the culture when what texts show may have changed.
	void NotifyChanged();

private:
	FStringTableRegistry() = default;

	mutable std::mutex Mutex;
	TMap<FName, FStringTableRef> Tables;
	mutable TSet<FString> ReportedMissing;
};

// The engine's macros for string tables made in code or loaded from CSV files under the content folder.
#define LOCTABLE_NEW(ID, NAMESPACE) FStringTableRegistry::Get().Internal_NewLocTable(FName(TEXT(ID)), FString(TEXT(NAMESPACE)))
#define LOCTABLE_FROMFILE_GAME(ID, NAMESPACE, FILEPATH) FStringTableRegistry::Get().Internal_LocTableFromFile(FName(TEXT(ID)), FString(TEXT(NAMESPACE)), FString(TEXT(FILEPATH)), FPaths::ProjectContentDir())
#define LOCTABLE_SETSTRING(ID, KEY, SRC) FStringTableRegistry::Get().Internal_SetLocTableEntry(FName(TEXT(ID)), FString(TEXT(KEY)), FString(TEXT(SRC)))
#define LOCTABLE_SETMETA(ID, KEY, META_ID, META_VAL) FStringTableRegistry::Get().Internal_SetLocTableEntryMetaData(FName(TEXT(ID)), FString(TEXT(KEY)), FName(TEXT(META_ID)), FString(TEXT(META_VAL)))
#define LOCTABLE(ID, KEY) FText::FromStringTable(FName(TEXT(ID)), FString(TEXT(KEY)))
