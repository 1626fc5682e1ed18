/*
 * Reads ini text into sections of keys that may hold several values, and keeps the loaded files in
 * a cache guarded by Mutex. LoadLayeredFile parses a defaults file, copies it and merges the saved
 * file on top; both results are cached under the saved file's name. The cache's getters and
 * setters find the file under the lock and hand the call to FConfigFile, whose setters mark it
 * Dirty when a value changes. Flush then writes the differences from the defaults, in the line
 * syntax that ProcessInputFileContents reads.
 */
#include "Misc/ConfigCacheIni.h"

#include "Containers/Set.h"
#include "HAL/FileManager.h"
#include "Internationalization/StringTableRegistry.h"
#include "Misc/ConfigPropertyText.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <charconv>

DEFINE_LOG_CATEGORY_STATIC(LogConfig, Log, All);

FConfigCacheIni* GConfig = nullptr;
FString GEngineIni;
FString GGameIni;
FString GInputIni;
FString GGameUserSettingsIni;

namespace
{
// Config files are small; anything bigger is not one of ours.
constexpr int64 MaxConfigFileSize = 16 * 1024 * 1024;

bool IsControl(TCHAR Ch)
{
	return Ch < 0x20 || Ch == 0x7F;
}

bool IsBlank(TCHAR Ch)
{
	return Ch == ' ' || Ch == '\t';
}

bool HasControlChars(const FString& Text)
{
	for (const TCHAR Ch : Text)
	{
		if (IsControl(Ch))
		{
			return true;
		}
	}
	return false;
}

bool HasOuterBlanks(const FString& Text)
{
	return !Text.IsEmpty() && (IsBlank(Text[0]) || IsBlank(Text[Text.Len() - 1]));
}

template <typename T>
FString ShortestNumberText(T Value)
{
	// Without a precision, std::to_chars gives the shortest text that reads back as the same
	// value, whatever the locale, so 0.1f becomes 0.1. It writes no terminating zero, hence the
	// copy up to Result.ptr.
	char Buffer[64];
	const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
	FString Text;
	for (const char* Ch = Buffer; Ch < Result.ptr; ++Ch)
	{
		Text.AppendChar(static_cast<TCHAR>(*Ch));
	}
	return Text;
}

// Accepts four words for each state and leaves OutValue as it was for anything else, so a caller's
// default survives a misspelt value.
bool ParseBool(const FString& Text, bool& OutValue)
{
	const FString Trimmed = Text.TrimStartAndEnd();
	if (Trimmed == TEXT("True") || Trimmed == TEXT("Yes") || Trimmed == TEXT("On") || Trimmed == TEXT("1"))
	{
		OutValue = true;
		return true;
	}
	if (Trimmed == TEXT("False") || Trimmed == TEXT("No") || Trimmed == TEXT("Off") || Trimmed == TEXT("0"))
	{
		OutValue = false;
		return true;
	}
	return false;
}

// Order and duplicates count: A, B differs from B, A, because the order of an array's values is
// saved too.
bool SameValues(const TArray<FString>& A, const TArray<FString>& B)
{
	if (A.Num() != B.Num())
	{
		return false;
	}
	for (int32 Index = 0; Index < A.Num(); ++Index)
	{
		if (!A[Index].Equals(B[Index]))
		{
			return false;
		}
	}
	return true;
}

TArray<FString> OrderedKeys(const FConfigSection& Section)
{
	TArray<FString> Keys;
	TSet<FString> Seen;
	for (const auto& Pair : Section)
	{
		if (!Seen.Contains(Pair.Key))
		{
			Seen.Add(Pair.Key);
			Keys.Add(Pair.Key);
		}
	}
	return Keys;
}

// Produces lines that ProcessInputFileContents turns back into these values. Several values go out
// with '.', since '+' would drop a repeated one on reading. With no values and bClearFirst set,
// just the clearing line is written.
void WriteKeyValues(const FString& Key, const TArray<FString>& Values, bool bClearFirst, TArray<FString>& OutLines)
{
	if (bClearFirst)
	{
		OutLines.Add(FString(TEXT("!")) + Key + TEXT("=ClearArray"));
	}
	if (Values.Num() == 1 && !bClearFirst)
	{
		OutLines.Add(Key + TEXT("=") + FConfigFile::EncodeValue(Values[0]));
		return;
	}
	for (const FString& Value : Values)
	{
		OutLines.Add(FString(TEXT(".")) + Key + TEXT("=") + FConfigFile::EncodeValue(Value));
	}
}

void AppendSection(FString& Out, const FString& SectionName, const TArray<FString>& Lines)
{
	// A section without lines gets no header, so a file equal to its defaults yields empty text,
	// which SaveLocked relies on.
	if (Lines.Num() == 0)
	{
		return;
	}
	if (!Out.IsEmpty())
	{
		Out += TEXT("\n");
	}
	Out += TEXT("[") + SectionName + TEXT("]\n");
	for (const FString& Line : Lines)
	{
		Out += Line;
		Out += TEXT("\n");
	}
}

// The text forms FText takes in config files: NSLOCTEXT("Ns", "Key", "Source"), LOCTABLE("Id", "Key"), INVTEXT("Text").
bool ParseTextMacro(const FString& Text, const TCHAR* Macro, int32 ArgumentCount, TArray<FString>& OutArguments)
{
	const FString Prefix = FString(Macro) + TEXT("(");
	if (!Text.StartsWith(Prefix, ESearchCase::CaseSensitive))
	{
		return false;
	}
	int32 Pos = Prefix.Len();
	for (int32 Argument = 0; Argument < ArgumentCount; ++Argument)
	{
		while (Pos < Text.Len() && IsBlank(Text[Pos]))
		{
			++Pos;
		}
		FString Value;
		int32 End = 0;
		if (!ConfigPropertyText::UnquoteString(Text, Pos, Value, End))
		{
			return false;
		}
		OutArguments.Add(MoveTemp(Value));
		Pos = End;
		while (Pos < Text.Len() && IsBlank(Text[Pos]))
		{
			++Pos;
		}
		// Commas separate the arguments and the bracket must follow the last one: with
		// ArgumentCount 2, the first pass expects ',' and the second ')'.
		const TCHAR Expected = Argument + 1 < ArgumentCount ? TCHAR(',') : TCHAR(')');
		if (Pos >= Text.Len() || Text[Pos] != Expected)
		{
			return false;
		}
		++Pos;
	}
	return Pos == Text.Len();
}
} // namespace

// Appends to OutValues without emptying it, so callers pass a fresh array or empty it first, as
// GetArray does.
void FConfigSection::MultiFindOrdered(const FString& Key, TArray<FString>& OutValues) const
{
	for (const auto& Pair : *this)
	{
		if (Pair.Key == Key)
		{
			OutValues.Add(Pair.Value.GetValue());
		}
	}
}

// Drops every value equal to Value by removing the whole key and adding the others back in their
// order: A, B, A without A leaves B. When nothing matches, the section is left alone.
void FConfigSection::RemoveValue(const FString& Key, const FString& Value)
{
	TArray<FString> Values;
	MultiFindOrdered(Key, Values);
	TArray<FString> Kept;
	for (const FString& Existing : Values)
	{
		if (!Existing.Equals(Value))
		{
			Kept.Add(Existing);
		}
	}
	if (Kept.Num() == Values.Num())
	{
		return;
	}
	Remove(Key);
	for (const FString& Existing : Kept)
	{
		Add(Key, FConfigValue(Existing));
	}
}

void FConfigSection::SetSingle(const FString& Key, const FString& Value)
{
	if (FConfigValue* Existing = Find(Key))
	{
		// A lone value is replaced in place and so keeps its position; several values are all
		// dropped in favour of the new one.
		if (Num(Key) == 1)
		{
			*Existing = FConfigValue(Value);
			return;
		}
	}
	Remove(Key);
	Add(Key, FConfigValue(Value));
}

FConfigSection* FConfigFile::FindSection(const FString& SectionName)
{
	return Sections.Find(SectionName);
}

const FConfigSection* FConfigFile::FindSection(const FString& SectionName) const
{
	return Sections.Find(SectionName);
}

FConfigSection& FConfigFile::FindOrAddSection(const FString& SectionName)
{
	return Sections.FindOrAdd(SectionName);
}

TArray<FString> FConfigFile::GetSectionNames() const
{
	TArray<FString> Names;
	for (const auto& Pair : Sections)
	{
		Names.Add(Pair.Key);
	}
	return Names;
}

void FConfigFile::Empty()
{
	Sections.Empty();
}

bool FConfigFile::GetString(const TCHAR* Section, const TCHAR* Key, FString& Value) const
{
	const FConfigSection* Found = FindSection(Section);
	if (!Found)
	{
		return false;
	}
	const FConfigValue* Entry = Found->Find(Key);
	if (!Entry)
	{
		return false;
	}
	Value = Entry->GetValue();
	return true;
}

bool FConfigFile::GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value) const
{
	FString Text;
	return GetString(Section, Key, Text) && LexTryParseString(Value, Text);
}

bool FConfigFile::GetInt64(const TCHAR* Section, const TCHAR* Key, int64& Value) const
{
	FString Text;
	return GetString(Section, Key, Text) && LexTryParseString(Value, Text);
}

bool FConfigFile::GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value) const
{
	FString Text;
	return GetString(Section, Key, Text) && LexTryParseString(Value, Text);
}

bool FConfigFile::GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value) const
{
	FString Text;
	return GetString(Section, Key, Text) && LexTryParseString(Value, Text);
}

bool FConfigFile::GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value) const
{
	FString Text;
	return GetString(Section, Key, Text) && ParseBool(Text, Value);
}

int32 FConfigFile::GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Value) const
{
	Value.Empty();
	if (const FConfigSection* Found = FindSection(Section))
	{
		Found->MultiFindOrdered(Key, Value);
	}
	return Value.Num();
}

// Returns true when the value is stored, even if it was there already; false means the section or
// key name was refused. Dirty is set for a real change alone, so setting the same value again
// causes no save.
bool FConfigFile::SetString(const TCHAR* Section, const TCHAR* Key, const FString& Value)
{
	if (!IsValidSectionName(Section) || !IsValidKeyName(Key))
	{
		UE_LOG(LogConfig, Warning, TEXT("%s: refused to write a key whose name or section cannot be stored in an ini file"), *Name);
		return false;
	}
	FConfigSection& Target = FindOrAddSection(Section);
	TArray<FString> Existing;
	Target.MultiFindOrdered(Key, Existing);
	if (Existing.Num() == 1 && Existing[0].Equals(Value))
	{
		return true;
	}
	Target.SetSingle(Key, Value);
	Dirty = true;
	return true;
}

bool FConfigFile::SetInt(const TCHAR* Section, const TCHAR* Key, int32 Value)
{
	return SetString(Section, Key, LexToString(Value));
}

bool FConfigFile::SetInt64(const TCHAR* Section, const TCHAR* Key, int64 Value)
{
	return SetString(Section, Key, LexToString(Value));
}

bool FConfigFile::SetFloat(const TCHAR* Section, const TCHAR* Key, float Value)
{
	return SetString(Section, Key, ShortestNumberText(Value));
}

bool FConfigFile::SetDouble(const TCHAR* Section, const TCHAR* Key, double Value)
{
	return SetString(Section, Key, ShortestNumberText(Value));
}

bool FConfigFile::SetBool(const TCHAR* Section, const TCHAR* Key, bool Value)
{
	return SetString(Section, Key, Value ? TEXT("True") : TEXT("False"));
}

// Replaces all values of the key, in order. An empty array removes the key, which WriteDifferences
// then saves as a clearing line if the defaults have it.
bool FConfigFile::SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Value)
{
	if (!IsValidSectionName(Section) || !IsValidKeyName(Key))
	{
		UE_LOG(LogConfig, Warning, TEXT("%s: refused to write a key whose name or section cannot be stored in an ini file"), *Name);
		return false;
	}
	FConfigSection& Target = FindOrAddSection(Section);
	TArray<FString> Existing;
	Target.MultiFindOrdered(Key, Existing);
	if (SameValues(Existing, Value))
	{
		return true;
	}
	Target.Remove(Key);
	for (const FString& Item : Value)
	{
		Target.Add(Key, FConfigValue(Item));
	}
	Dirty = true;
	return true;
}

bool FConfigFile::RemoveKey(const TCHAR* Section, const TCHAR* Key)
{
	FConfigSection* Found = FindSection(Section);
	if (Found && Found->Remove(Key) > 0)
	{
		Dirty = true;
		return true;
	}
	return false;
}

// The section stays in place without keys, and WriteDifferences then writes a clearing line for
// each of its default keys. An already empty section gives true without marking the file Dirty.
bool FConfigFile::EmptySection(const TCHAR* Section)
{
	FConfigSection* Found = FindSection(Section);
	if (!Found)
	{
		return false;
	}
	if (Found->Num() > 0)
	{
		Found->Empty();
		Dirty = true;
	}
	return true;
}

// Applies the lines in order on top of what the file already holds, which is how layers are
// merged. A bad line is logged, counted in the return value and skipped, so the rest still loads.
// Dirty is left alone, because loaded text needs no saving.
int32 FConfigFile::ProcessInputFileContents(const FString& Contents, const FString& FileHint)
{
	int32 Refused = 0;
	FString CurrentSection;
	bool bHaveSection = false;
	int32 LineNumber = 0;
	int32 LineStart = 0;
	const int32 Length = Contents.Len();
	while (LineStart <= Length)
	{
		int32 LineEnd = LineStart;
		while (LineEnd < Length && Contents[LineEnd] != '\n')
		{
			++LineEnd;
		}
		++LineNumber;
		FString Line = Contents.Mid(LineStart, LineEnd - LineStart);
		LineStart = LineEnd + 1;
		Line.TrimStartAndEndInline();
		if (Line.IsEmpty() || Line[0] == ';' || Line[0] == '#')
		{
			continue;
		}

		auto Refuse = [&](const TCHAR* Reason)
		{
			UE_LOG(LogConfig, Warning, TEXT("%s(%d): %s; line ignored"), *FileHint, LineNumber, Reason);
			++Refused;
		};

		if (Line[0] == '[')
		{
			if (Line[Line.Len() - 1] != ']')
			{
				Refuse(TEXT("section header without ']'"));
				// Forgetting the section makes the keys below a bad header be refused instead of
				// landing in the previous section.
				bHaveSection = false;
				continue;
			}
			// The line has at least both brackets here, since a lone '[' fails the check above; []
			// gives an empty name and is refused below.
			FString SectionName = Line.Mid(1, Line.Len() - 2).TrimStartAndEnd();
			if (!IsValidSectionName(SectionName))
			{
				Refuse(TEXT("invalid section name"));
				bHaveSection = false;
				continue;
			}
			CurrentSection = SectionName;
			bHaveSection = true;
			FindOrAddSection(CurrentSection);
			continue;
		}
		if (!bHaveSection)
		{
			Refuse(TEXT("key outside a valid section"));
			continue;
		}

		// 0 stands for a plain Key=Value line. One prefix character at most is taken off, so ++A=1
		// leaves the key +A, which IsValidKeyName refuses.
		TCHAR Operation = 0;
		if (Line[0] == '+' || Line[0] == '.' || Line[0] == '-' || Line[0] == '!')
		{
			Operation = Line[0];
			Line.RightChopInline(1);
		}
		int32 EqualsIndex = INDEX_NONE;
		FString Key;
		FString ValueText;
		// The first '=' splits the line, so A=B=C gives key A and value B=C.
		if (Line.FindChar('=', EqualsIndex))
		{
			Key = Line.Left(EqualsIndex).TrimEnd();
			ValueText = Line.Mid(EqualsIndex + 1).TrimStart();
		}
		else if (Operation == '!')
		{
			Key = Line;
		}
		else
		{
			Refuse(TEXT("missing '='"));
			continue;
		}
		if (!IsValidKeyName(Key))
		{
			Refuse(TEXT("invalid key name"));
			continue;
		}

		FString Value;
		// Escapes are decoded in quoted values alone; in a bare value such as C:\Temp the
		// backslash stays as it is.
		if (!ValueText.IsEmpty() && ValueText[0] == '"')
		{
			int32 End = 0;
			if (!ConfigPropertyText::UnquoteString(ValueText, 0, Value, End))
			{
				Refuse(TEXT("unterminated quoted value or unknown escape"));
				continue;
			}
			if (End != ValueText.Len())
			{
				Refuse(TEXT("text after the closing quote"));
				continue;
			}
		}
		else
		{
			Value = MoveTemp(ValueText);
		}

		FConfigSection& Section = FindOrAddSection(CurrentSection);
		switch (Operation)
		{
		// Adds the value unless the key already has it, so a layer can repeat an entry from the
		// defaults without doubling it.
		case '+':
			if (!Section.FindPair(Key, FConfigValue(Value)))
			{
				Section.Add(Key, FConfigValue(Value));
			}
			break;
		// Adds even a value that is there already, which lets WriteKeyValues save arrays with
		// duplicates.
		case '.':
			Section.Add(Key, FConfigValue(Value));
			break;
		case '-':
			Section.RemoveValue(Key, Value);
			break;
		// Removes every value of the key; the decoded value, ClearArray in files written here, is
		// not used.
		case '!':
			Section.Remove(Key);
			break;
		default:
			Section.SetSingle(Key, Value);
			break;
		}
	}
	return Refused;
}

// Merges a file into this one. A missing, oversized or unreadable file gives false and leaves the
// contents as they were; refused lines inside a readable file do not make it fail.
bool FConfigFile::Combine(const FString& Filename)
{
	IFileManager& FileManager = IFileManager::Get();
	if (!FileManager.FileExists(*Filename))
	{
		return false;
	}
	const int64 Size = FileManager.FileSize(*Filename);
	if (Size > MaxConfigFileSize)
	{
		UE_LOG(LogConfig, Warning, TEXT("%s: %lld bytes is too large for a config file; ignored"), *Filename, Size);
		return false;
	}
	FString Contents;
	if (!FFileHelper::LoadFileToString(Contents, *Filename))
	{
		UE_LOG(LogConfig, Warning, TEXT("%s: could not be read; ignored"), *Filename);
		return false;
	}
	ProcessInputFileContents(Contents, Filename);
	return true;
}

// Builds the text that turns Defaults into this file when read on top of it. With default Size=1
// and current Size=2 it gives Size=2; with default List values X, Y and current X, Z it gives the
// lines !List=ClearArray, .List=X and .List=Z. Values equal to the defaults are left out, so later
// changes to the defaults still reach them.
FString FConfigFile::WriteDifferences(const FConfigFile& Defaults) const
{
	FString Out;
	for (const auto& SectionPair : Sections)
	{
		const FConfigSection& Section = SectionPair.Value;
		const FConfigSection* DefaultSection = Defaults.FindSection(SectionPair.Key);
		TArray<FString> Lines;
		for (const FString& Key : OrderedKeys(Section))
		{
			TArray<FString> Values;
			Section.MultiFindOrdered(Key, Values);
			TArray<FString> DefaultValues;
			if (DefaultSection)
			{
				DefaultSection->MultiFindOrdered(Key, DefaultValues);
			}
			if (SameValues(Values, DefaultValues))
			{
				continue;
			}
			// One value over at most one default needs just a plain line, which replaces.
			// Otherwise default values are cleared first, since '.' lines would add to them:
			// default X, Y and current X gives a clearing line and .Key=X.
			const bool bSingle = Values.Num() == 1 && DefaultValues.Num() <= 1;
			WriteKeyValues(Key, Values, !bSingle && DefaultValues.Num() > 0, Lines);
		}
		// Keys removed here must be cleared by name, or the defaults would bring them back on the
		// next load.
		if (DefaultSection)
		{
			for (const FString& Key : OrderedKeys(*DefaultSection))
			{
				if (!Section.Contains(Key))
				{
					Lines.Add(FString(TEXT("!")) + Key + TEXT("=ClearArray"));
				}
			}
		}
		AppendSection(Out, SectionPair.Key, Lines);
	}
	// Sections that exist in Defaults alone were not visited above, so their keys are cleared
	// here.
	for (const auto& SectionPair : Defaults.Sections)
	{
		if (FindSection(SectionPair.Key))
		{
			continue;
		}
		TArray<FString> Lines;
		for (const FString& Key : OrderedKeys(SectionPair.Value))
		{
			Lines.Add(FString(TEXT("!")) + Key + TEXT("=ClearArray"));
		}
		AppendSection(Out, SectionPair.Key, Lines);
	}
	return Out;
}

FString FConfigFile::WriteAll() const
{
	return WriteDifferences(FConfigFile());
}

// Refuses names that would not come back the same from ProcessInputFileContents: outer blanks are
// trimmed, the first '=' ends the key, and a leading operator, comment sign or '[' changes the
// meaning of the line.
bool FConfigFile::IsValidKeyName(const FString& Key)
{
	if (Key.IsEmpty() || HasControlChars(Key) || HasOuterBlanks(Key))
	{
		return false;
	}
	const TCHAR First = Key[0];
	if (First == '+' || First == '.' || First == '-' || First == '!' || First == ';' || First == '#' || First == '[')
	{
		return false;
	}
	int32 Index = INDEX_NONE;
	return !Key.FindChar('=', Index) && !Key.FindChar('"', Index);
}

bool FConfigFile::IsValidSectionName(const FString& Section)
{
	if (Section.IsEmpty() || HasControlChars(Section) || HasOuterBlanks(Section))
	{
		return false;
	}
	int32 Index = INDEX_NONE;
	return !Section.FindChar(']', Index) && !Section.FindChar('[', Index);
}

// Quotes the values that bare text cannot carry: a newline would split the line, outer blanks
// would be trimmed, and a leading quote would be read as quoting. So a"b stays bare, while "a" is
// written as "\"a\"".
FString FConfigFile::EncodeValue(const FString& Value)
{
	if (HasControlChars(Value) || HasOuterBlanks(Value) || (!Value.IsEmpty() && Value[0] == '"'))
	{
		return ConfigPropertyText::QuoteString(Value);
	}
	return Value;
}

// The cache owns the files and their default layers. Nothing is saved here, so Flush has to run
// first to keep changes.
FConfigCacheIni::~FConfigCacheIni()
{
	for (auto& Pair : Files)
	{
		delete Pair.Value;
	}
	for (auto& Pair : DefaultLayers)
	{
		delete Pair.Value;
	}
}

void FConfigCacheIni::InitializeConfigSystem()
{
	// Saves and frees an earlier cache, so calling this again reloads everything from disk.
	TearDownConfigSystem();
	GConfig = new FConfigCacheIni();
	const FString GeneratedDir = FPaths::GeneratedConfigDir();
	const FString ProjectDir = FPaths::ProjectConfigDir();
	struct FGlobalIni
	{
		FString* Global;
		const TCHAR* BaseName;
	};
	const FGlobalIni Globals[] = {
		{&GEngineIni, TEXT("Engine")},
		{&GGameIni, TEXT("Game")},
		{&GInputIni, TEXT("Input")},
		{&GGameUserSettingsIni, TEXT("GameUserSettings")},
	};
	// For Engine, the global path is Engine.ini in the generated directory, and the defaults come
	// from DefaultEngine.ini in the project's config directory.
	for (const FGlobalIni& Ini : Globals)
	{
		*Ini.Global = GeneratedDir + Ini.BaseName + TEXT(".ini");
		GConfig->LoadLayeredFile(*Ini.Global, ProjectDir + TEXT("Default") + Ini.BaseName + TEXT(".ini"));
	}
}

void FConfigCacheIni::TearDownConfigSystem()
{
	if (GConfig)
	{
		GConfig->Flush(false);
		delete GConfig;
		GConfig = nullptr;
	}
}

// Parses both layers before taking the lock, so other threads wait just for the swap in the maps.
// The cache owns the returned file. Without defaults that layer is empty, and without a saved file
// the result equals the defaults.
FConfigFile* FConfigCacheIni::LoadLayeredFile(const FString& Filename, const FString& DefaultsFilename)
{
	FConfigFile* Defaults = new FConfigFile();
	Defaults->Name = DefaultsFilename;
	if (!DefaultsFilename.IsEmpty() && !Defaults->Combine(DefaultsFilename))
	{
		UE_LOG(LogConfig, Warning, TEXT("%s: missing; the built-in defaults apply"), *DefaultsFilename);
	}
	// Starting from a copy lets the saved file's operators act on the default values; Defaults
	// itself stays unmerged for WriteDifferences to compare with.
	FConfigFile* File = new FConfigFile(*Defaults);
	File->Name = Filename;
	File->DefaultsFilename = DefaultsFilename;
	File->Dirty = false;
	if (!File->Combine(Filename))
	{
		UE_LOG(LogConfig, Log, TEXT("%s: no saved settings yet"), *Filename);
	}

	std::lock_guard Lock(Mutex);
	// Loading a name again frees the earlier objects, so pointers to them must not be kept across
	// a reload, and their unsaved changes are dropped.
	if (FConfigFile** Old = Files.Find(Filename))
	{
		delete *Old;
	}
	if (FConfigFile** Old = DefaultLayers.Find(Filename))
	{
		delete *Old;
	}
	Files.Add(Filename, File);
	DefaultLayers.Add(Filename, Defaults);
	return File;
}

FConfigFile* FConfigCacheIni::FindConfigFile(const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	return FindConfigFileLocked(Filename);
}

FConfigFile* FConfigCacheIni::FindConfigFileLocked(const FString& Filename)
{
	if (FConfigFile** Found = Files.Find(Filename))
	{
		return *Found;
	}
	int32 SlashIndex = INDEX_NONE;
	if (Filename.IsEmpty() || Filename.FindChar('/', SlashIndex) || Filename.EndsWith(TEXT(".ini")))
	{
		return nullptr;
	}
	for (auto& Pair : Files)
	{
		if (FPaths::GetBaseFilename(Pair.Key) == Filename)
		{
			return Pair.Value;
		}
	}
	return nullptr;
}

bool FConfigCacheIni::GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	const FConfigFile* File = FindConfigFileLocked(Filename);
	return File && File->GetString(Section, Key, Value);
}

bool FConfigCacheIni::GetText(const TCHAR* Section, const TCHAR* Key, FText& Value, const FString& Filename)
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename))
	{
		return false;
	}
	// One array can serve all three attempts: a text matches at most one of the prefixes, so after
	// a failed attempt that left arguments behind, the others add none.
	TArray<FString> Arguments;
	if (ParseTextMacro(Text, TEXT("NSLOCTEXT"), 3, Arguments))
	{
		Value = FText::AsLocalizable_Advanced(*Arguments[0], *Arguments[1], *Arguments[2]);
	}
	else if (ParseTextMacro(Text, TEXT("LOCTABLE"), 2, Arguments))
	{
		Value = FText::FromStringTable(FName(*Arguments[0]), Arguments[1]);
	}
	else if (ParseTextMacro(Text, TEXT("INVTEXT"), 1, Arguments))
	{
		Value = FText::AsCultureInvariant(Arguments[0]);
	}
	else
	{
		Value = FText::FromString(Text);
	}
	return true;
}

bool FConfigCacheIni::GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value, const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	const FConfigFile* File = FindConfigFileLocked(Filename);
	return File && File->GetInt(Section, Key, Value);
}

bool FConfigCacheIni::GetInt64(const TCHAR* Section, const TCHAR* Key, int64& Value, const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	const FConfigFile* File = FindConfigFileLocked(Filename);
	return File && File->GetInt64(Section, Key, Value);
}

bool FConfigCacheIni::GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value, const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	const FConfigFile* File = FindConfigFileLocked(Filename);
	return File && File->GetFloat(Section, Key, Value);
}

bool FConfigCacheIni::GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value, const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	const FConfigFile* File = FindConfigFileLocked(Filename);
	return File && File->GetDouble(Section, Key, Value);
}

bool FConfigCacheIni::GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value, const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	const FConfigFile* File = FindConfigFileLocked(Filename);
	return File && File->GetBool(Section, Key, Value);
}

int32 FConfigCacheIni::GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Value, const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	const FConfigFile* File = FindConfigFileLocked(Filename);
	if (!File)
	{
		Value.Empty();
		return 0;
	}
	return File->GetArray(Section, Key, Value);
}

// Gives one Key=Value entry per stored value, so an array key appears several times. Values are
// the decoded ones, without the quoting that EncodeValue would add.
bool FConfigCacheIni::GetSection(const TCHAR* Section, TArray<FString>& Result, const FString& Filename)
{
	Result.Empty();
	std::lock_guard Lock(Mutex);
	const FConfigFile* File = FindConfigFileLocked(Filename);
	const FConfigSection* Found = File ? File->FindSection(Section) : nullptr;
	if (!Found)
	{
		return false;
	}
	for (const auto& Pair : *Found)
	{
		Result.Add(Pair.Key + TEXT("=") + Pair.Value.GetValue());
	}
	return true;
}

bool FConfigCacheIni::DoesSectionExist(const TCHAR* Section, const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	const FConfigFile* File = FindConfigFileLocked(Filename);
	return File && File->DoesSectionExist(Section);
}

TArray<FString> FConfigCacheIni::GetSectionNames(const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	const FConfigFile* File = FindConfigFileLocked(Filename);
	return File ? File->GetSectionNames() : TArray<FString>();
}

// Holds the lock for the whole write and creates the file when the name is unknown. A file made
// this way has no default layer, so all its values are written on saving. The macro declares Lock
// and File, so it fits once in a scope, and it needs a parameter named Filename. The call's result
// is dropped.
#define HALVORIN_CONFIG_SET(Call)                       \
	std::lock_guard Lock(Mutex);                        \
	FConfigFile* File = FindConfigFileLocked(Filename); \
	if (!File)                                          \
	{                                                   \
		File = new FConfigFile();                       \
		File->Name = Filename;                          \
		Files.Add(Filename, File);                      \
	}                                                   \
	File->Call

void FConfigCacheIni::SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const FString& Filename)
{
	HALVORIN_CONFIG_SET(SetString(Section, Key, FString(Value ? Value : TEXT(""))));
}

// Writes the forms that GetText decodes: a string table reference if the text has one, else
// namespace, key and text, else invariant text. Quoting each argument keeps quotes and newlines
// inside it from ending the argument or the line.
void FConfigCacheIni::SetText(const TCHAR* Section, const TCHAR* Key, const FText& Value, const FString& Filename)
{
	FString Text;
	FName TableId;
	FString TableKey;
	FString Namespace;
	FString LiteralKey;
	if (FStringTableRegistry::Get().FindTableIdAndKey(Value, TableId, TableKey))
	{
		Text = FString(TEXT("LOCTABLE(")) + ConfigPropertyText::QuoteString(TableId.ToString()) + TEXT(", ") + ConfigPropertyText::QuoteString(TableKey) + TEXT(")");
	}
	else if (Value.GetNamespaceAndKey(Namespace, LiteralKey))
	{
		Text = FString(TEXT("NSLOCTEXT(")) + ConfigPropertyText::QuoteString(Namespace) + TEXT(", ") + ConfigPropertyText::QuoteString(LiteralKey) + TEXT(", ") + ConfigPropertyText::QuoteString(Value.ToString()) + TEXT(")");
	}
	else
	{
		Text = FString(TEXT("INVTEXT(")) + ConfigPropertyText::QuoteString(Value.ToString()) + TEXT(")");
	}
	HALVORIN_CONFIG_SET(SetString(Section, Key, Text));
}

void FConfigCacheIni::SetInt(const TCHAR* Section, const TCHAR* Key, int32 Value, const FString& Filename)
{
	HALVORIN_CONFIG_SET(SetInt(Section, Key, Value));
}

void FConfigCacheIni::SetInt64(const TCHAR* Section, const TCHAR* Key, int64 Value, const FString& Filename)
{
	HALVORIN_CONFIG_SET(SetInt64(Section, Key, Value));
}

void FConfigCacheIni::SetFloat(const TCHAR* Section, const TCHAR* Key, float Value, const FString& Filename)
{
	HALVORIN_CONFIG_SET(SetFloat(Section, Key, Value));
}

void FConfigCacheIni::SetDouble(const TCHAR* Section, const TCHAR* Key, double Value, const FString& Filename)
{
	HALVORIN_CONFIG_SET(SetDouble(Section, Key, Value));
}

void FConfigCacheIni::SetBool(const TCHAR* Section, const TCHAR* Key, bool Value, const FString& Filename)
{
	HALVORIN_CONFIG_SET(SetBool(Section, Key, Value));
}

void FConfigCacheIni::SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Value, const FString& Filename)
{
	HALVORIN_CONFIG_SET(SetArray(Section, Key, Value));
}

#undef HALVORIN_CONFIG_SET

// Unlike the setters, this creates no file for an unknown name, as there is nothing to remove.
bool FConfigCacheIni::RemoveKey(const TCHAR* Section, const TCHAR* Key, const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	FConfigFile* File = FindConfigFileLocked(Filename);
	return File && File->RemoveKey(Section, Key);
}

bool FConfigCacheIni::EmptySection(const TCHAR* Section, const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	FConfigFile* File = FindConfigFileLocked(Filename);
	return File && File->EmptySection(Section);
}

// The caller must hold Mutex. On failure Dirty stays set, so a later Flush tries again.
bool FConfigCacheIni::SaveLocked(FConfigFile& File)
{
	// A file made by a Set call with a short name ("Game") before the system started has nowhere to go.
	if (FPaths::IsRelative(File.Name))
	{
		UE_LOG(LogConfig, Warning, TEXT("%s: not a config file path; changes are not saved"), *File.Name);
		return false;
	}
	static const FConfigFile NoDefaults;
	FConfigFile** Defaults = DefaultLayers.Find(File.Name);
	const FString Text = File.WriteDifferences(Defaults ? **Defaults : NoDefaults);
	IFileManager& FileManager = IFileManager::Get();
	// With no differences and no file on disk there is nothing to create. An existing file is
	// still rewritten with empty text, or its old overrides would come back on the next load.
	if (Text.IsEmpty() && !FileManager.FileExists(*File.Name))
	{
		File.Dirty = false;
		return true;
	}
	FileManager.MakeDirectory(*FPaths::GetPath(File.Name), true);
	if (!FFileHelper::SaveStringToFile(Text, *File.Name, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM))
	{
		UE_LOG(LogConfig, Error, TEXT("%s: could not be saved; the previous file is kept"), *File.Name);
		return false;
	}
	File.Dirty = false;
	return true;
}

bool FConfigCacheIni::Flush(bool bRemoveFromCache, const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	bool bAllSaved = true;
	// Names are collected first because the loop below may remove entries from Files, which must
	// not happen while iterating over it.
	TArray<FString> Names;
	if (Filename.IsEmpty())
	{
		for (const auto& Pair : Files)
		{
			Names.Add(Pair.Key);
		}
	}
	else if (FConfigFile* File = FindConfigFileLocked(Filename))
	{
		// Uses the file's own name, since the caller may have passed a short one and the maps are
		// keyed by the full name.
		Names.Add(File->Name);
	}
	for (const FString& Name : Names)
	{
		FConfigFile** File = Files.Find(Name);
		if (!File)
		{
			continue;
		}
		if ((*File)->Dirty && !SaveLocked(**File))
		{
			bAllSaved = false;
		}
		if (bRemoveFromCache)
		{
			delete *File;
			Files.Remove(Name);
			if (FConfigFile** Defaults = DefaultLayers.Find(Name))
			{
				delete *Defaults;
				DefaultLayers.Remove(Name);
			}
		}
	}
	return bAllSaved;
}
