/*
 * Maps ids to string tables and turns an id and key into display text for the current culture. A
 * global revision number connects this to cached texts: a change of tables or culture calls
 * NotifyChanged, and a text whose stored number differs from GetRevision goes through
 * ResolveDisplayString again. Mutex guards the table map and the reported misses, and is released
 * before a table, which has its own lock, is asked for a string.
 */
#include "Internationalization/StringTableRegistry.h"

#include "Internationalization/Internationalization.h"
#include "Misc/Paths.h"

#include <atomic>

DEFINE_LOG_CATEGORY_STATIC(LogStringTable, Log, All);

namespace
{
// Starts at 1 so that a text that never resolved (revision 0) always looks up.
std::atomic<uint32> GStringTableRevision{1};
} // namespace

FStringTableRegistry& FStringTableRegistry::Get()
{
	static FStringTableRegistry Instance;
	return Instance;
}

// A table already registered under this id is replaced; whoever still holds the old one keeps it
// alive.
void FStringTableRegistry::RegisterStringTable(const FName InTableId, FStringTableRef InTable)
{
	{
		std::lock_guard Lock(Mutex);
		Tables.Add(InTableId, InTable);
	}
	NotifyChanged();
}

void FStringTableRegistry::UnregisterStringTable(const FName InTableId)
{
	{
		std::lock_guard Lock(Mutex);
		// Texts that use this table show their key from the next read on, as ResolveDisplayString
		// no longer finds it.
		Tables.Remove(InTableId);
	}
	NotifyChanged();
}

FStringTablePtr FStringTableRegistry::FindMutableStringTable(const FName InTableId) const
{
	std::lock_guard Lock(Mutex);
	if (const FStringTableRef* Found = Tables.Find(InTableId))
	{
		return *Found;
	}
	return nullptr;
}

FStringTableConstPtr FStringTableRegistry::FindStringTable(const FName InTableId) const
{
	return FindMutableStringTable(InTableId);
}

TArray<FName> FStringTableRegistry::GetRegisteredTableIds() const
{
	std::lock_guard Lock(Mutex);
	TArray<FName> Ids;
	for (const auto& Pair : Tables)
	{
		Ids.Add(Pair.Key);
	}
	return Ids;
}

bool FStringTableRegistry::Internal_LocTableFromFile(const FName InTableId, const FString& InNamespace, const FString& InFilePath, const FString& InRootPath)
{
	FString RelativePath = InFilePath;
	FPaths::NormalizeFilename(RelativePath);
	// The order of tests matters: CollapseRelativeDirectories rewrites RelativePath in place and
	// StartsWith then looks at the result. "UI/../Menu.csv" becomes "Menu.csv" and passes, while a
	// path that climbs above the root is refused.
	if (RelativePath.IsEmpty() || !FPaths::IsRelative(RelativePath) || !FPaths::CollapseRelativeDirectories(RelativePath) || RelativePath.StartsWith(TEXT("..")))
	{
		UE_LOG(LogStringTable, Warning, TEXT("String table %s: %s is not a path inside the content folder; not loaded"), *InTableId.ToString(), *InFilePath);
		return false;
	}
	FStringTableRef Table = FStringTable::NewStringTable();
	Table->SetNamespace(InNamespace);
	if (!Table->ImportStrings(FPaths::Combine(InRootPath, RelativePath)))
	{
		return false;
	}
	for (const FString& Culture : FInternationalization::Get().GetAvailableCultureNames())
	{
		// The Turkish strings for "UI/Menu.csv" are expected in "Localization/tr/UI/Menu.csv"
		// under the same root. Translations are optional, so a missing or unreadable one does not
		// fail the load.
		const FString LocalizedPath = FPaths::Combine(InRootPath, TEXT("Localization"), Culture, RelativePath);
		if (FPaths::FileExists(LocalizedPath))
		{
			Table->ImportLocalizedStrings(Culture, LocalizedPath);
		}
	}
	// Registered last, so no other thread can find the table half loaded, and a failed load leaves
	// an earlier table under this id in place.
	RegisterStringTable(InTableId, Table);
	return true;
}

void FStringTableRegistry::Internal_NewLocTable(const FName InTableId, const FString& InNamespace)
{
	FStringTableRef Table = FStringTable::NewStringTable();
	Table->SetNamespace(InNamespace);
	RegisterStringTable(InTableId, Table);
}

void FStringTableRegistry::Internal_SetLocTableEntry(const FName InTableId, const FString& InKey, const FString& InSourceString)
{
	if (FStringTablePtr Table = FindMutableStringTable(InTableId))
	{
		Table->SetSourceString(InKey, InSourceString);
	}
	else
	{
		UE_LOG(LogStringTable, Warning, TEXT("String table %s is not registered; entry %s not set"), *InTableId.ToString(), *InKey);
	}
}

void FStringTableRegistry::Internal_SetLocTableEntryMetaData(const FName InTableId, const FString& InKey, const FName InMetaDataId, const FString& InMetaData)
{
	if (FStringTablePtr Table = FindMutableStringTable(InTableId))
	{
		Table->SetMetaData(InKey, InMetaDataId, InMetaData);
	}
}

FText FStringTableRegistry::Internal_FindLocTableEntry(const FName InTableId, const FString& InKey) const
{
	return FText::FromStringTable(InTableId, InKey);
}

bool FStringTableRegistry::FindTableIdAndKey(const FText& InText, FName& OutTableId, FString& OutKey) const
{
	if (!InText.IsFromStringTable())
	{
		return false;
	}
	OutTableId = InText.Data->TableId;
	OutKey = InText.Data->Key;
	return true;
}

// On a miss the key itself becomes the display string and the result is false.
bool FStringTableRegistry::ResolveDisplayString(const FName InTableId, const FString& InKey, FString& OutDisplayString) const
{
	const FString CultureName = FInternationalization::Get().GetCurrentCulture()->GetName();
	FStringTablePtr Table = FindMutableStringTable(InTableId);
	if (Table && Table->FindDisplayString(InKey, CultureName, OutDisplayString))
	{
		return true;
	}
	OutDisplayString = InKey;
	// Each table and key pair is reported once, as the same miss may be resolved many times. The
	// line break keeps pairs apart: without it "AB" with "C" and "A" with "BC" would look alike.
	const FString Missing = InTableId.ToString() + TEXT("\n") + InKey;
	bool bFirstReport = false;
	{
		std::lock_guard Lock(Mutex);
		if (!ReportedMissing.Contains(Missing))
		{
			ReportedMissing.Add(Missing);
			bFirstReport = true;
		}
	}
	if (bFirstReport)
	{
		UE_LOG(LogStringTable, Warning, TEXT("Missing string table entry: table %s%s, key %s"), *InTableId.ToString(), Table ? TEXT("") : TEXT(" (not registered)"), *InKey);
	}
	return false;
}

uint32 FStringTableRegistry::GetRevision() const
{
	return GStringTableRevision.load(std::memory_order_acquire);
}

void FStringTableRegistry::NotifyChanged()
{
	// Pairs with the acquire load in GetRevision: a thread that sees the new number also sees the
	// changes made before it. Call this after the change, not before.
	GStringTableRevision.fetch_add(1, std::memory_order_acq_rel);
}
