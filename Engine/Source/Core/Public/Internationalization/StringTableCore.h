#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

#include <mutex>

class FStringTable;
typedef TSharedRef<FStringTable, ESPMode::ThreadSafe> FStringTableRef;
typedef TSharedPtr<FStringTable, ESPMode::ThreadSafe> FStringTablePtr;
typedef TSharedRef<const FStringTable, ESPMode::ThreadSafe> FStringTableConstRef;
typedef TSharedPtr<const FStringTable, ESPMode::ThreadSafe> FStringTableConstPtr;

/**
 * A table of source strings by key, with their translations per culture. Keys compare as FString does (ASCII
 * case ignored). Thread-safe.
 *
 * The file form is a CSV with a header naming the columns "Key" and "SourceString" (in any order, plus an
 * optional "Comment" and others that are ignored); fields may be quoted, with "" for a quote and with commas
 * and line breaks inside. A translation file has the same form, its SourceString column holding the translation.
 */
class FStringTable
{
public:
	static FStringTableRef NewStringTable();

	FString GetNamespace() const;
	void SetNamespace(const FString& InNamespace);

	bool GetSourceString(const FString& InKey, FString& OutSourceString) const;
	void SetSourceString(const FString& InKey, const FString& InSourceString);
	void RemoveSourceString(const FString& InKey);
	void ClearSourceStrings();
	int32 Num() const;
	// In file order; stop by returning false.
	void EnumerateSourceStrings(const TFunctionRef<bool(const FString&, const FString&)>& InEnumerator) const;

	// Per-key meta data such as "Comment".
	FString GetMetaData(const FString& InKey, const FName InMetaDataId) const;
	void SetMetaData(const FString& InKey, const FName InMetaDataId, const FString& InMetaData);

	// The translation of a key for a culture name ("tr"); translations without a source string are kept but unused.
	void SetLocalizedString(const FString& InCultureName, const FString& InKey, const FString& InLocalizedString);
	void ClearLocalizedStrings();

	/**
	 * What a key shows in a culture: the translation for the full name ("tr-TR"), else for the language ("tr"),
	 * else the source string. False when the key has no source string.
	 */
	bool FindDisplayString(const FString& InKey, const FString& InCultureName, FString& OutDisplayString) const;

	/**
	 * Replaces the source strings with the CSV file's rows. False, with the reason logged, when the file is
	 * missing, too large, lacks the header columns or has an unterminated quote; rows that are bad on their own
	 * (no key, too few fields) are skipped with a log line.
	 */
	bool ImportStrings(const FString& InFilename);
	// Adds the CSV file's rows as translations for a culture, with the same checks.
	bool ImportLocalizedStrings(const FString& InCultureName, const FString& InFilename);
	// The same from text already in memory; SourceHint names it in log lines.
	bool ImportStringsFromText(const FString& InText, const FString& InSourceHint);
	bool ImportLocalizedStringsFromText(const FString& InCultureName, const FString& InText, const FString& InSourceHint);
	// Writes the source strings (and comments) as CSV; false when the file could not be written.
	bool ExportStrings(const FString& InFilename) const;

private:
	struct FEntry
	{
		FString SourceString;
		TMap<FName, FString> MetaData;
	};

	mutable std::mutex Mutex;
	FString Namespace;
	TMap<FString, FEntry> Entries;
	// Culture name -> key -> translation.
	TMap<FString, TMap<FString, FString>> Localized;
};

namespace StringTableCsv
{
// Limits for text from outside: a table is a few thousand short strings.
constexpr int64 MaxFileSize = 16 * 1024 * 1024;
constexpr int32 MaxFieldLength = 64 * 1024;

struct FRow
{
	// The 1-based line the row starts on.
	int32 Line = 0;
	TArray<FString> Fields;
};

/**
 * Splits CSV text into rows of fields (RFC 4180: quoted fields, "" inside quotes, commas and line breaks
 * inside quotes, CR LF or LF line ends). False, with the reason, for an unterminated quote, a quote in the
 * middle of an unquoted field, text after a closing quote, or a field longer than MaxFieldLength.
 */
bool Parse(const FString& InText, TArray<FRow>& OutRows, FString* OutError = nullptr);
// One field as it must be written: quoted when it holds a comma, quote or line break.
FString EscapeField(const FString& InField);
} // namespace StringTableCsv
