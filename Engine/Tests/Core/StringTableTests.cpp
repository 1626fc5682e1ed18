/*
 * Exercises string tables from CSV text up to localized FText. The StringTableCsv tests call the
 * parser directly with good, broken and randomly mutated text. The StringTableTest fixture writes
 * CSV files into a temporary content folder, loads them into the global registry and resolves keys
 * through LOCTABLE under different cultures. Registry and current culture are shared by the whole
 * process, so each table id has to be recorded in Registered, and TearDown uses that list to undo
 * the registrations.
 */
#include "CoreMinimal.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformProcess.h"
#include "Internationalization/StringTable.h"
#include "Misc/BufferedOutputDevice.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/OutputDeviceStdErr.h"
#include "Misc/Paths.h"
#include "LogCaptureTestHelpers.h"
#include "TextMutationTestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// A content folder of its own; tables are registered under ids no other test uses and removed afterwards.
class StringTableTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The trailing slash matters because WriteContent builds its paths by plain concatenation.
		ContentDir = FPaths::CreateTempFilename(FPlatformProcess::UserTempDir(), TEXT("HalvorinStringTableTest-"), TEXT("")) + TEXT("/");
		IFileManager::Get().MakeDirectory(*ContentDir, true);
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
	}

	// Undoes the process-wide state: the culture returns to en, the recorded tables are
	// unregistered and the folder is deleted. The error_code overload keeps a failed deletion from
	// throwing out of the fixture.
	void TearDown() override
	{
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
		for (const FName& Id : Registered)
		{
			FStringTableRegistry::Get().UnregisterStringTable(Id);
		}
		std::error_code Error;
		std::filesystem::remove_all(FStringToUTF8(ContentDir), Error);
	}

	// Creates missing parent folders first, because ofstream does not. Binary mode keeps line
	// breaks and byte order marks exactly as given, so Bytes is what the reader sees.
	void WriteContent(const FString& RelativePath, const std::string& Bytes)
	{
		const FString Path = ContentDir + RelativePath;
		IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), true);
		std::ofstream Stream(FStringToUTF8(Path), std::ios::binary);
		Stream << Bytes;
	}

	// Records the id before loading, so TearDown covers it whether or not the load works. The
	// result is returned rather than asserted because several tests expect a refusal.
	bool Load(const TCHAR* Id, const TCHAR* RelativePath)
	{
		Registered.Add(FName(Id));
		return FStringTableRegistry::Get().Internal_LocTableFromFile(FName(Id), TEXT("UI"), RelativePath, ContentDir);
	}

	FString ContentDir;
	// Tests that create a table with LOCTABLE_NEW instead of Load must add its id here themselves.
	TArray<FName> Registered;
};

// One parser input with the rows and fields expected from it. The initializer lists only refer to
// their elements, which live as long as the array initialised in place; a copy of a case must not
// outlive that array.
struct FCsvCase
{
	const char* Name;
	const TCHAR* Text;
	std::initializer_list<std::initializer_list<const TCHAR*>> Rows;
};
} // namespace

TEST(StringTableCsv, SplitsQuotedFieldsAndLineBreaks)
{
	const FCsvCase Cases[] = {
		{"plain", TEXT("Key,SourceString\nA,Alpha\n"), {{TEXT("Key"), TEXT("SourceString")}, {TEXT("A"), TEXT("Alpha")}}},
		{"no final line break", TEXT("a,b"), {{TEXT("a"), TEXT("b")}}},
		{"CR LF and blank lines", TEXT("a,b\r\n\r\nc,d\r\n\n"), {{TEXT("a"), TEXT("b")}, {TEXT("c"), TEXT("d")}}},
		{"quoted comma", TEXT("k,\"one, two\"\n"), {{TEXT("k"), TEXT("one, two")}}},
		{"doubled quotes", TEXT("k,\"say \"\"hi\"\"\"\n"), {{TEXT("k"), TEXT("say \"hi\"")}}},
		{"line break in quotes", TEXT("k,\"line one\nline two\"\nz,y"), {{TEXT("k"), TEXT("line one\nline two")}, {TEXT("z"), TEXT("y")}}},
		{"empty fields", TEXT("k,,\"\"\n"), {{TEXT("k"), TEXT(""), TEXT("")}}},
		{"non-ASCII", TEXT("k,Işık ılık\n"), {{TEXT("k"), TEXT("Işık ılık")}}},
	};
	for (const FCsvCase& Case : Cases)
	{
		TArray<StringTableCsv::FRow> Rows;
		FString Error;
		ASSERT_TRUE(StringTableCsv::Parse(Case.Text, Rows, &Error)) << Case.Name << ": " << FStringToUTF8(Error);
		// The size checks are ASSERTs because the loops below index Rows and Fields by the
		// expected counts.
		ASSERT_EQ(Rows.Num(), static_cast<int32>(Case.Rows.size())) << Case.Name;
		int32 RowIndex = 0;
		for (const auto& Expected : Case.Rows)
		{
			ASSERT_EQ(Rows[RowIndex].Fields.Num(), static_cast<int32>(Expected.size())) << Case.Name;
			int32 FieldIndex = 0;
			for (const TCHAR* Field : Expected)
			{
				EXPECT_TRUE(Rows[RowIndex].Fields[FieldIndex].Equals(Field)) << Case.Name << " row " << RowIndex << " field " << FieldIndex;
				++FieldIndex;
			}
			++RowIndex;
		}
	}

	TArray<StringTableCsv::FRow> Rows;
	ASSERT_TRUE(StringTableCsv::Parse(TEXT("a,\"b\nc\"\nd,e\n"), Rows));
	EXPECT_EQ(Rows[0].Line, 1);
	EXPECT_EQ(Rows[1].Line, 3);
}

TEST(StringTableCsv, RefusesBrokenText)
{
	const TCHAR* const Broken[] = {
		TEXT("k,\"never closed\n"),
		TEXT("k,half\"quoted\n"),
		TEXT("k,\"closed\"junk\n"),
	};
	for (const TCHAR* Text : Broken)
	{
		TArray<StringTableCsv::FRow> Rows;
		FString Error;
		EXPECT_FALSE(StringTableCsv::Parse(Text, Rows, &Error)) << FStringToUTF8(Text);
		EXPECT_TRUE(Error.StartsWith(TEXT("line 1:"))) << FStringToUTF8(Error);
		EXPECT_EQ(Rows.Num(), 0);
	}
	FString Huge = TEXT("k,");
	// The <= appends MaxFieldLength + 1 characters, so the field is exactly one over the limit.
	for (int32 Index = 0; Index <= StringTableCsv::MaxFieldLength; ++Index)
	{
		Huge.AppendChar('x');
	}
	TArray<StringTableCsv::FRow> Rows;
	EXPECT_FALSE(StringTableCsv::Parse(Huge, Rows));

	for (const TCHAR* Field : {TEXT("plain"), TEXT("a,b"), TEXT("q\"q"), TEXT("line\nbreak"), TEXT("")})
	{
		// EscapeField must quote whatever the parser would treat as syntax. The appended second
		// field keeps the empty string from turning into empty text, which has no row to compare.
		ASSERT_TRUE(StringTableCsv::Parse(StringTableCsv::EscapeField(Field) + TEXT(",end"), Rows));
		ASSERT_EQ(Rows.Num(), 1);
		EXPECT_TRUE(Rows[0].Fields[0].Equals(Field));
	}
}

TEST_F(StringTableTest, ResolvesInTheCurrentCultureAndFollowsACultureChange)
{
	WriteContent(TEXT("Core/Localization/UI_Strings.csv"),
				 "Key,SourceString,Comment\n"
				 "ST_COUNT,Count,copy menu\n"
				 "ST_DISTANCE,\"Distance, in cm\",\n"
				 "ST_ONLY_ENGLISH,Only English,\n");
	// The translation sits under Localization/tr/ at the same relative path as the source table.
	// ST_ONLY_ENGLISH is absent from it, to exercise the fallback to the source string.
	WriteContent(TEXT("Localization/tr/Core/Localization/UI_Strings.csv"),
				 "Key,SourceString\n"
				 "ST_COUNT,Adet\n"
				 "ST_DISTANCE,\"Mesafe, cm\"\n");
	ASSERT_TRUE(Load(TEXT("UI_Strings_Test"), TEXT("Core/Localization/UI_Strings.csv")));

	const FText Count = FText::FromStringTable(FName(TEXT("UI_Strings_Test")), TEXT("ST_COUNT"));
	// A copied FText has to follow the culture just like the one it came from.
	const FText Copy = Count;
	const FText Distance = LOCTABLE("UI_Strings_Test", "ST_DISTANCE");
	const FText OnlyEnglish = LOCTABLE("UI_Strings_Test", "ST_ONLY_ENGLISH");
	EXPECT_TRUE(Count.IsFromStringTable());
	EXPECT_EQ(Count.ToString(), TEXT("Count"));
	EXPECT_EQ(Distance.ToString(), TEXT("Distance, in cm"));

	// There is no folder for tr-TR, so the lookup has to fall back from the regional culture to
	// tr.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("tr-TR")));
	// The same FText objects created under en now give Turkish text, so a text must resolve its
	// key again after a culture change instead of keeping the first result.
	EXPECT_EQ(Count.ToString(), TEXT("Adet"));
	EXPECT_EQ(Copy.ToString(), TEXT("Adet"));
	EXPECT_TRUE(Distance.ToString().Equals(TEXT("Mesafe, cm")));
	EXPECT_EQ(OnlyEnglish.ToString(), TEXT("Only English"));
	EXPECT_EQ(FText::Format(FText::FromString(TEXT("{0}: {1}")), Count, 3).ToString(), TEXT("Adet: 3"));

	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
	EXPECT_EQ(Count.ToString(), TEXT("Count"));
	// Two texts made separately from the same table and key count as identical.
	EXPECT_TRUE(Count.IdenticalTo(LOCTABLE("UI_Strings_Test", "ST_COUNT")));
	EXPECT_FALSE(Count.IdenticalTo(Distance));

	FStringTableConstPtr Table = FStringTableRegistry::Get().FindStringTable(FName(TEXT("UI_Strings_Test")));
	ASSERT_TRUE(Table.IsValid());
	EXPECT_EQ(Table->GetNamespace(), TEXT("UI"));
	// Columns other than Key and SourceString become metadata, looked up by their header name.
	EXPECT_EQ(Table->GetMetaData(TEXT("ST_COUNT"), FName(TEXT("Comment"))), TEXT("copy menu"));
	FName TableId;
	FString Key;
	EXPECT_TRUE(FStringTableRegistry::Get().FindTableIdAndKey(Distance, TableId, Key));
	EXPECT_EQ(TableId, FName(TEXT("UI_Strings_Test")));
	EXPECT_EQ(Key, TEXT("ST_DISTANCE"));
	EXPECT_FALSE(FStringTableRegistry::Get().FindTableIdAndKey(FText::FromString(TEXT("x")), TableId, Key));
}

TEST_F(StringTableTest, MissingTablesAndKeysShowTheKeyAndRecover)
{
	FTestLogCapture Log;
	// The text is made before its table exists. It shows its key for now, and must pick up the
	// entry once the table is registered.
	const FText Early = LOCTABLE("UI_Strings_Late", "ST_RADIUS");
	EXPECT_EQ(Early.ToString(), TEXT("ST_RADIUS"));
	EXPECT_TRUE(Log.AllText().Contains(TEXT("Missing string table entry")));

	// Load is not used here, so the id is recorded by hand for TearDown.
	Registered.Add(FName(TEXT("UI_Strings_Late")));
	LOCTABLE_NEW("UI_Strings_Late", "UI");
	LOCTABLE_SETSTRING("UI_Strings_Late", "ST_RADIUS", "Radius");
	EXPECT_EQ(Early.ToString(), TEXT("Radius"));

	const FText MissingKey = LOCTABLE("UI_Strings_Late", "ST_NOT_THERE");
	EXPECT_EQ(MissingKey.ToString(), TEXT("ST_NOT_THERE"));
	EXPECT_FALSE(MissingKey.IsEmpty());

	FStringTableRegistry::Get().UnregisterStringTable(FName(TEXT("UI_Strings_Late")));
	// With the table gone, the text goes back to showing its key, so the earlier "Radius" must not
	// survive in a cache.
	EXPECT_EQ(Early.ToString(), TEXT("ST_RADIUS"));
	EXPECT_EQ(FText::FromStringTable(NAME_None, FString()).ToString(), TEXT(""));
}

TEST_F(StringTableTest, KeysCompareAsFStringWithoutTurkishCaseRules)
{
	Registered.Add(FName(TEXT("UI_Strings_Keys")));
	LOCTABLE_NEW("UI_Strings_Keys", "UI");
	LOCTABLE_SETSTRING("UI_Strings_Keys", "ST_TITLE", "Title");
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("tr")));
	// Keys match without regard to ASCII case even under Turkish, where ordinary casing rules
	// would pair i with İ and ı with I.
	EXPECT_EQ(LOCTABLE("UI_Strings_Keys", "st_title").ToString(), TEXT("Title"));
	// Dotted İ is not folded to I, so the key is not found and comes back exactly as it was typed.
	EXPECT_EQ(LOCTABLE("UI_Strings_Keys", "ST_TİTLE").ToString(), TEXT("ST_TİTLE"));
	EXPECT_EQ(LOCTABLE("UI_Strings_Keys", "st_tıtle").ToString(), TEXT("st_tıtle"));
}

TEST_F(StringTableTest, HostileFilesAreRefusedOrReadSafely)
{
	FTestLogCapture Log;
	WriteContent(TEXT("Unterminated.csv"), "Key,SourceString\nST_A,\"never closed\nST_B,B\n");
	EXPECT_FALSE(Load(TEXT("UI_Hostile_1"), TEXT("Unterminated.csv")));
	// A refused file must not leave an empty or half-filled table in the registry.
	EXPECT_FALSE(FStringTableRegistry::Get().FindStringTable(FName(TEXT("UI_Hostile_1"))).IsValid());
	EXPECT_TRUE(Log.AllText().Contains(TEXT("unterminated quote")));

	WriteContent(TEXT("NoHeader.csv"), "ST_A,A\nST_B,B\n");
	EXPECT_FALSE(Load(TEXT("UI_Hostile_2"), TEXT("NoHeader.csv")));
	EXPECT_TRUE(Log.AllText().Contains(TEXT("Key and SourceString")));

	EXPECT_FALSE(Load(TEXT("UI_Hostile_3"), TEXT("Missing.csv")));

	std::string HugeLine = "Key,SourceString\nST_A,";
	// Twice the field limit on one line, so the importer has to refuse the file and not cut the
	// value short.
	HugeLine.append(static_cast<size_t>(StringTableCsv::MaxFieldLength) * 2, 'x');
	WriteContent(TEXT("Huge.csv"), HugeLine + "\n");
	EXPECT_FALSE(Load(TEXT("UI_Hostile_4"), TEXT("Huge.csv")));

	WriteContent(TEXT("Outside.csv"), "Key,SourceString\nST_A,A\n");
	EXPECT_FALSE(Load(TEXT("UI_Hostile_5"), TEXT("../Outside.csv")));
	EXPECT_FALSE(Load(TEXT("UI_Hostile_6"), TEXT("/etc/passwd")));

	// Bad rows on their own are skipped; the rest of the table loads.
	WriteContent(TEXT("Rows.csv"),
				 "SourceString,Key,Comment\n"
				 "Alpha,ST_A\n"
				 "lonely\n"
				 ",\n"
				 "\"Beta, with \"\"quotes\"\"\nand a line\",ST_B,note\n"
				 "Again,ST_A\n");
	ASSERT_TRUE(Load(TEXT("UI_Hostile_7"), TEXT("Rows.csv")));
	EXPECT_EQ(LOCTABLE("UI_Hostile_7", "ST_A").ToString(), TEXT("Again"));
	EXPECT_TRUE(LOCTABLE("UI_Hostile_7", "ST_B").ToString().Equals(TEXT("Beta, with \"quotes\"\nand a line")));
	EXPECT_EQ(FStringTableRegistry::Get().FindStringTable(FName(TEXT("UI_Hostile_7")))->Num(), 2);
	const FString Logged = Log.AllText();
	EXPECT_TRUE(Logged.Contains(TEXT("Rows.csv(3): too few fields"))) << FStringToUTF8(Logged);
	EXPECT_TRUE(Logged.Contains(TEXT("Rows.csv(4): empty key"))) << FStringToUTF8(Logged);
}

TEST_F(StringTableTest, ReadsByteOrderMarksAndExportsWhatItReads)
{
	// The leading three bytes are the UTF-8 byte order mark, which must not become part of the
	// first header name. The letter a is written as \x61 because a plain one would extend the \x87
	// escape.
	WriteContent(TEXT("Bom.csv"), "\xEF\xBB\xBFKey,SourceString\nST_A,\xC3\x87\x61y\n");
	ASSERT_TRUE(Load(TEXT("UI_Bom"), TEXT("Bom.csv")));
	EXPECT_TRUE(LOCTABLE("UI_Bom", "ST_A").ToString().Equals(TEXT("Çay")));

	FStringTableRef Table = FStringTable::NewStringTable();
	const TCHAR* const Values[] = {TEXT("a,b"), TEXT("\"quoted\""), TEXT("two\nlines"), TEXT(""), TEXT("Şekerli çay")};
	int32 Index = 0;
	for (const TCHAR* Value : Values)
	{
		// Keys run from K0 to K4 in the order of Values. Index is reset before the second loop so
		// that it asks for the same keys.
		Table->SetSourceString(FString::Printf(TEXT("K%d"), Index++), Value);
	}
	const FString Exported = ContentDir + TEXT("Exported.csv");
	ASSERT_TRUE(Table->ExportStrings(Exported));
	FStringTableRef ReadBack = FStringTable::NewStringTable();
	ASSERT_TRUE(ReadBack->ImportStrings(Exported));
	Index = 0;
	for (const TCHAR* Value : Values)
	{
		FString Source;
		EXPECT_TRUE(ReadBack->GetSourceString(FString::Printf(TEXT("K%d"), Index++), Source));
		EXPECT_TRUE(Source.Equals(Value));
	}
}

TEST(StringTableCsv, RandomAndMutatedTablesNeverBreakTheReader)
{
	// Weighted towards separators, quotes, line breaks and header letters, so that mutations often
	// hit the syntax rather than just changing plain text.
	const TCHAR Alphabet[] = {',', '"', '\n', '\r', 'K', 'e', 'y', 'S', 'o', 'u', 'r', 'c', ' ', 0x0130, 0x00FC};
	const FString Seed = TEXT("Key,SourceString,Comment\n\"a,b\",\"c\"\"d\",\"\"\nx,\"y\nz\",note\n");
	FTestLogCapture Log;
	// The fixed seed makes the rounds repeat in the same order, so a failure can be reproduced.
	FRandomStream Random(1221);
	for (int32 Round = 0; Round < 2000; ++Round)
	{
		FString Text = Seed;
		MutateText(Text, Random, Random.RandRange(1, 5), Alphabet);
		TArray<StringTableCsv::FRow> Rows;
		// A refusal is a valid outcome for mutated text; only accepted text has to survive the
		// round trip.
		if (StringTableCsv::Parse(Text, Rows))
		{
			// Rows written back field by field split into the same fields.
			FString Written;
			for (const StringTableCsv::FRow& Row : Rows)
			{
				for (int32 Index = 0; Index < Row.Fields.Num(); ++Index)
				{
					Written += (Index > 0 ? TEXT(",") : TEXT("")) + StringTableCsv::EscapeField(Row.Fields[Index]);
				}
				Written += TEXT("\n");
			}
			TArray<StringTableCsv::FRow> Again;
			ASSERT_TRUE(StringTableCsv::Parse(Written, Again)) << FStringToUTF8(Written);
			// Checked before the loop below, which indexes Again by the row count of Rows.
			ASSERT_EQ(Again.Num(), Rows.Num()) << FStringToUTF8(Text);
			for (int32 Index = 0; Index < Rows.Num(); ++Index)
			{
				EXPECT_EQ(Again[Index].Fields, Rows[Index].Fields) << FStringToUTF8(Text);
			}
		}
		// The importer gets the text whether or not the parser took it. Its result is ignored: the
		// round only has to finish without a crash.
		FStringTable::NewStringTable()->ImportStringsFromText(Text, TEXT("fuzz.csv"));
	}
}
