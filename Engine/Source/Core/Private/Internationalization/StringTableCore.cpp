/*
 * Holds string tables in memory and moves them to and from CSV. An import goes through
 * LoadCsvFile, then StringTableCsv::Parse, which splits the text into rows, then ReadCsvTable,
 * which maps header names to columns, and ends in Entries for source strings or Localized for
 * translations. FindDisplayString joins the two maps when a text is shown. Mutex guards both, and
 * changes to shown strings call NotifyChanged after the lock is released, so cached texts look up
 * again.
 */
#include "Internationalization/StringTableCore.h"

#include "HAL/FileManager.h"
#include "Internationalization/StringTableRegistry.h"
#include "Misc/FileHelper.h"

DEFINE_LOG_CATEGORY_STATIC(LogStringTable, Log, All);

namespace StringTableCsv
{
// Walks the text character by character, tracking whether it is inside quotes or just past a
// closing quote. Row.Line keeps the line a row starts on, since a quoted field may span several
// lines. On failure OutRows is empty, never partly filled.
bool Parse(const FString& InText, TArray<FRow>& OutRows, FString* OutError)
{
	OutRows.Empty();
	FRow Row;
	FString Field;
	bool bInQuotes = false;
	bool bFieldQuoted = false;
	bool bAfterQuote = false;
	int32 Line = 1;
	Row.Line = 1;

	auto Fail = [&](const TCHAR* Reason, int32 AtLine)
	{
		if (OutError)
		{
			*OutError = FString::Printf(TEXT("line %d: %s"), AtLine, Reason);
		}
		OutRows.Empty();
		return false;
	};
	auto EndField = [&]()
	{
		Row.Fields.Add(MoveTemp(Field));
		Field.Reset();
		bFieldQuoted = false;
		bAfterQuote = false;
	};
	auto EndRow = [&](int32 NextLine)
	{
		// An empty line comes out as one empty field and is dropped here, as is a line holding
		// just a pair of quotes.
		const bool bBlank = Row.Fields.Num() == 1 && Row.Fields[0].IsEmpty();
		if (!bBlank)
		{
			OutRows.Add(MoveTemp(Row));
		}
		Row = FRow();
		Row.Line = NextLine;
	};

	const int32 Length = InText.Len();
	for (int32 Index = 0; Index < Length; ++Index)
	{
		const TCHAR Ch = InText[Index];
		if (bInQuotes)
		{
			if (Ch == '"')
			{
				// A doubled quote stands for one quote character. In """" the first opens the
				// field, the middle two add one quote and the last closes it.
				if (Index + 1 < Length && InText[Index + 1] == '"')
				{
					Field.AppendChar('"');
					++Index;
				}
				else
				{
					bInQuotes = false;
					bAfterQuote = true;
				}
			}
			else
			{
				if (Ch == '\n')
				{
					++Line;
				}
				Field.AppendChar(Ch);
			}
		}
		else if (Ch == ',')
		{
			EndField();
		}
		else if (Ch == '\r' || Ch == '\n')
		{
			if (Ch == '\r' && Index + 1 < Length && InText[Index + 1] == '\n')
			{
				++Index;
			}
			++Line;
			EndField();
			EndRow(Line);
		}
		else if (Ch == '"')
		{
			if (!Field.IsEmpty() || bFieldQuoted)
			{
				return Fail(TEXT("a quote inside an unquoted field"), Line);
			}
			bInQuotes = true;
			bFieldQuoted = true;
		}
		else if (bAfterQuote)
		{
			return Fail(TEXT("text after a closing quote"), Line);
		}
		else
		{
			Field.AppendChar(Ch);
		}
		// Checked after each character, so an overlong field stops the parse early; exactly
		// MaxFieldLength is allowed.
		if (Field.Len() > MaxFieldLength)
		{
			return Fail(TEXT("a field is too long"), Line);
		}
	}
	if (bInQuotes)
	{
		// Row.Line tells where the broken row began, while Line has by now run to the end of the
		// text.
		return Fail(TEXT("unterminated quote"), Row.Line);
	}
	// The last row may lack a line end. Testing Row.Fields too keeps the empty last field of "a,".
	if (!Field.IsEmpty() || bFieldQuoted || Row.Fields.Num() > 0)
	{
		EndField();
		EndRow(Line);
	}
	return true;
}

// The reverse of Parse: say "hi" becomes "say ""hi""", and a field without commas, quotes or line
// breaks is returned as it is.
FString EscapeField(const FString& InField)
{
	bool bNeedsQuotes = false;
	for (const TCHAR Ch : InField)
	{
		if (Ch == ',' || Ch == '"' || Ch == '\n' || Ch == '\r')
		{
			bNeedsQuotes = true;
			break;
		}
	}
	if (!bNeedsQuotes)
	{
		return InField;
	}
	return TEXT("\"") + InField.Replace(TEXT("\""), TEXT("\"\"")) + TEXT("\"");
}
} // namespace StringTableCsv

namespace
{
const FName CommentMetaDataId(TEXT("Comment"));

struct FCsvTable
{
	struct FRowData
	{
		FString Key;
		FString Text;
		FString Comment;
		bool bHasComment = false;
	};
	TArray<FRowData> Rows;
};

// Returns false only when the text can't be parsed or the header is unusable. Bad rows are skipped
// with a warning, so a header with no usable rows still succeeds with an empty table.
bool ReadCsvTable(const FString& InText, const FString& InSourceHint, FCsvTable& OutTable)
{
	TArray<StringTableCsv::FRow> Rows;
	FString Error;
	if (!StringTableCsv::Parse(InText, Rows, &Error))
	{
		UE_LOG(LogStringTable, Warning, TEXT("%s: %s; the table was not loaded"), *InSourceHint, *Error);
		return false;
	}
	if (Rows.Num() == 0)
	{
		UE_LOG(LogStringTable, Warning, TEXT("%s: no header row; the table was not loaded"), *InSourceHint);
		return false;
	}
	int32 KeyColumn = INDEX_NONE;
	int32 SourceColumn = INDEX_NONE;
	int32 CommentColumn = INDEX_NONE;
	const TArray<FString>& Header = Rows[0].Fields;
	for (int32 Column = 0; Column < Header.Num(); ++Column)
	{
		const FString Name = Header[Column].TrimStartAndEnd();
		// The first column with a given name wins. Later duplicates and unknown columns are
		// ignored, and the order of columns is free.
		if (Name == TEXT("Key") && KeyColumn == INDEX_NONE)
		{
			KeyColumn = Column;
		}
		else if (Name == TEXT("SourceString") && SourceColumn == INDEX_NONE)
		{
			SourceColumn = Column;
		}
		else if (Name == TEXT("Comment") && CommentColumn == INDEX_NONE)
		{
			CommentColumn = Column;
		}
	}
	if (KeyColumn == INDEX_NONE || SourceColumn == INDEX_NONE)
	{
		UE_LOG(LogStringTable, Warning, TEXT("%s: the header needs the columns Key and SourceString; the table was not loaded"), *InSourceHint);
		return false;
	}
	// With Key in column 0 and SourceString in column 2, a row needs 3 fields. A missing Comment
	// field is no error.
	const int32 NeededColumns = FMath::Max(KeyColumn, SourceColumn) + 1;
	for (int32 RowIndex = 1; RowIndex < Rows.Num(); ++RowIndex)
	{
		const StringTableCsv::FRow& Row = Rows[RowIndex];
		if (Row.Fields.Num() < NeededColumns)
		{
			UE_LOG(LogStringTable, Warning, TEXT("%s(%d): too few fields; row skipped"), *InSourceHint, Row.Line);
			continue;
		}
		if (Row.Fields[KeyColumn].IsEmpty())
		{
			UE_LOG(LogStringTable, Warning, TEXT("%s(%d): empty key; row skipped"), *InSourceHint, Row.Line);
			continue;
		}
		FCsvTable::FRowData& Data = OutTable.Rows.AddDefaulted_GetRef();
		Data.Key = Row.Fields[KeyColumn];
		Data.Text = Row.Fields[SourceColumn];
		if (CommentColumn != INDEX_NONE && CommentColumn < Row.Fields.Num())
		{
			Data.Comment = Row.Fields[CommentColumn];
			Data.bHasComment = true;
		}
	}
	return true;
}

bool LoadCsvFile(const FString& InFilename, FString& OutText)
{
	IFileManager& FileManager = IFileManager::Get();
	if (!FileManager.FileExists(*InFilename))
	{
		UE_LOG(LogStringTable, Warning, TEXT("%s: missing"), *InFilename);
		return false;
	}
	const int64 Size = FileManager.FileSize(*InFilename);
	// Tested before the load, so an oversized file is not read into memory.
	if (Size > StringTableCsv::MaxFileSize)
	{
		UE_LOG(LogStringTable, Warning, TEXT("%s: %lld bytes is too large for a string table; not loaded"), *InFilename, Size);
		return false;
	}
	if (!FFileHelper::LoadFileToString(OutText, *InFilename))
	{
		UE_LOG(LogStringTable, Warning, TEXT("%s: could not be read"), *InFilename);
		return false;
	}
	return true;
}

// "tr-TR" gives "tr"; a name without a dash is returned whole.
FString LanguageOf(const FString& CultureName)
{
	int32 DashIndex = INDEX_NONE;
	return CultureName.FindChar('-', DashIndex) ? CultureName.Left(DashIndex) : CultureName;
}
} // namespace

FStringTableRef FStringTable::NewStringTable()
{
	return MakeShared<FStringTable, ESPMode::ThreadSafe>();
}

FString FStringTable::GetNamespace() const
{
	std::lock_guard Lock(Mutex);
	return Namespace;
}

void FStringTable::SetNamespace(const FString& InNamespace)
{
	std::lock_guard Lock(Mutex);
	Namespace = InNamespace;
}

bool FStringTable::GetSourceString(const FString& InKey, FString& OutSourceString) const
{
	std::lock_guard Lock(Mutex);
	if (const FEntry* Entry = Entries.Find(InKey))
	{
		OutSourceString = Entry->SourceString;
		return true;
	}
	return false;
}

void FStringTable::SetSourceString(const FString& InKey, const FString& InSourceString)
{
	{
		std::lock_guard Lock(Mutex);
		// FindOrAdd keeps the metadata of an existing entry. The revision may advance only after
		// the string is in place, or a reader could cache the old string under the new revision.
		Entries.FindOrAdd(InKey).SourceString = InSourceString;
	}
	FStringTableRegistry::Get().NotifyChanged();
}

void FStringTable::RemoveSourceString(const FString& InKey)
{
	{
		std::lock_guard Lock(Mutex);
		// The entry's metadata goes with it. Translations stay in Localized but are not shown,
		// because FindDisplayString needs the entry.
		Entries.Remove(InKey);
	}
	FStringTableRegistry::Get().NotifyChanged();
}

void FStringTable::ClearSourceStrings()
{
	{
		std::lock_guard Lock(Mutex);
		Entries.Empty();
	}
	FStringTableRegistry::Get().NotifyChanged();
}

int32 FStringTable::Num() const
{
	std::lock_guard Lock(Mutex);
	return Entries.Num();
}

void FStringTable::EnumerateSourceStrings(const TFunctionRef<bool(const FString&, const FString&)>& InEnumerator) const
{
	// The enumerator runs on a copy with the lock released, so it may call back into this table.
	// It won't see changes made meanwhile.
	TArray<TPair<FString, FString>> Copy;
	{
		std::lock_guard Lock(Mutex);
		for (const auto& Pair : Entries)
		{
			Copy.Add(TPair<FString, FString>(Pair.Key, Pair.Value.SourceString));
		}
	}
	for (const auto& Pair : Copy)
	{
		if (!InEnumerator(Pair.Key, Pair.Value))
		{
			return;
		}
	}
}

FString FStringTable::GetMetaData(const FString& InKey, const FName InMetaDataId) const
{
	std::lock_guard Lock(Mutex);
	if (const FEntry* Entry = Entries.Find(InKey))
	{
		if (const FString* Found = Entry->MetaData.Find(InMetaDataId))
		{
			return *Found;
		}
	}
	return FString();
}

// Ignored for a key without an entry. The revision stays, since metadata is not part of the
// displayed string.
void FStringTable::SetMetaData(const FString& InKey, const FName InMetaDataId, const FString& InMetaData)
{
	std::lock_guard Lock(Mutex);
	if (FEntry* Entry = Entries.Find(InKey))
	{
		Entry->MetaData.Add(InMetaDataId, InMetaData);
	}
}

void FStringTable::SetLocalizedString(const FString& InCultureName, const FString& InKey, const FString& InLocalizedString)
{
	{
		std::lock_guard Lock(Mutex);
		Localized.FindOrAdd(InCultureName).Add(InKey, InLocalizedString);
	}
	FStringTableRegistry::Get().NotifyChanged();
}

void FStringTable::ClearLocalizedStrings()
{
	{
		std::lock_guard Lock(Mutex);
		Localized.Empty();
	}
	FStringTableRegistry::Get().NotifyChanged();
}

// False means the key has no entry, even if a translation for it exists. With an entry there is
// always a result, as the source string is the last resort.
bool FStringTable::FindDisplayString(const FString& InKey, const FString& InCultureName, FString& OutDisplayString) const
{
	std::lock_guard Lock(Mutex);
	const FEntry* Entry = Entries.Find(InKey);
	if (!Entry)
	{
		return false;
	}
	// For "tr-TR" the order is "tr-TR", then "tr", then the source string. An empty translation
	// counts as found.
	const FString Candidates[] = {InCultureName, LanguageOf(InCultureName)};
	for (const FString& Culture : Candidates)
	{
		if (const TMap<FString, FString>* Strings = Localized.Find(Culture))
		{
			if (const FString* Found = Strings->Find(InKey))
			{
				OutDisplayString = *Found;
				return true;
			}
		}
	}
	OutDisplayString = Entry->SourceString;
	return true;
}

bool FStringTable::ImportStrings(const FString& InFilename)
{
	FString Text;
	return LoadCsvFile(InFilename, Text) && ImportStringsFromText(Text, InFilename);
}

bool FStringTable::ImportLocalizedStrings(const FString& InCultureName, const FString& InFilename)
{
	FString Text;
	return LoadCsvFile(InFilename, Text) && ImportLocalizedStringsFromText(InCultureName, Text, InFilename);
}

bool FStringTable::ImportStringsFromText(const FString& InText, const FString& InSourceHint)
{
	FCsvTable Table;
	if (!ReadCsvTable(InText, InSourceHint, Table))
	{
		return false;
	}
	// Built apart from Entries, so the lock is held just for the swap. The import replaces
	// everything: keys not in the text disappear, along with metadata set earlier. A failed import
	// leaves the old strings.
	TMap<FString, FEntry> NewEntries;
	for (const FCsvTable::FRowData& Row : Table.Rows)
	{
		if (NewEntries.Contains(Row.Key))
		{
			UE_LOG(LogStringTable, Warning, TEXT("%s: key %s appears more than once; the last row is used"), *InSourceHint, *Row.Key);
		}
		FEntry& Entry = NewEntries.FindOrAdd(Row.Key);
		Entry.SourceString = Row.Text;
		if (Row.bHasComment && !Row.Comment.IsEmpty())
		{
			Entry.MetaData.Add(CommentMetaDataId, Row.Comment);
		}
	}
	{
		std::lock_guard Lock(Mutex);
		Entries = MoveTemp(NewEntries);
	}
	FStringTableRegistry::Get().NotifyChanged();
	return true;
}

bool FStringTable::ImportLocalizedStringsFromText(const FString& InCultureName, const FString& InText, const FString& InSourceHint)
{
	FCsvTable Table;
	if (!ReadCsvTable(InText, InSourceHint, Table))
	{
		return false;
	}
	{
		std::lock_guard Lock(Mutex);
		// Unlike a source import, this merges: existing translations stay unless the text has the
		// same key. Keys without a source entry are stored too and show once that entry exists.
		TMap<FString, FString>& Strings = Localized.FindOrAdd(InCultureName);
		for (const FCsvTable::FRowData& Row : Table.Rows)
		{
			Strings.Add(Row.Key, Row.Text);
		}
	}
	FStringTableRegistry::Get().NotifyChanged();
	return true;
}

// Writes source strings and the Comment metadata; the namespace, other metadata and translations
// are left out. The text is built under the lock, and the file is written after its release.
bool FStringTable::ExportStrings(const FString& InFilename) const
{
	FString Text = TEXT("Key,SourceString,Comment\n");
	{
		std::lock_guard Lock(Mutex);
		for (const auto& Pair : Entries)
		{
			const FString* Comment = Pair.Value.MetaData.Find(CommentMetaDataId);
			Text += StringTableCsv::EscapeField(Pair.Key) + TEXT(",") + StringTableCsv::EscapeField(Pair.Value.SourceString) + TEXT(",") + StringTableCsv::EscapeField(Comment ? *Comment : FString()) + TEXT("\n");
		}
	}
	return FFileHelper::SaveStringToFile(Text, *InFilename, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
}
