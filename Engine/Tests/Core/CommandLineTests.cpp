/*
 * Checks how the command line is put together and read, and how the process sees its environment
 * and folders. The parse tests look up keys, switches and tokens, mostly in one shared sample
 * line, and check what happens to the output when a lookup fails. The command line test builds a
 * line from program arguments and reads it back with the same parser, so quoting and parsing have
 * to agree. The command line and the environment belong to the whole process, so the tests that
 * change them first save the old values and put them back at the end.
 */
#include "CoreMinimal.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "Misc/CommandLine.h"
#include "Misc/Guid.h"
#include "Misc/Parse.h"
#include "UObject/NameTypes.h"

#include <gtest/gtest.h>
#include "Containers/StringConv.h"

namespace
{
// GoogleTest messages are narrow; engine text is UTF-16.
[[maybe_unused]] std::string Show(const FString& Text)
{
	return FStringToUTF8(Text);
}
} // namespace

namespace
{
// Shared sample for the lookups below. It mixes a bare first word, switches, a key without a dash,
// quoted values with spaces and a comma in a value. The last value holds text that looks like a
// key. Changing it changes the expected results of several tests.
const TCHAR* const Line = TEXT("Halvorin -saveddir=\"/tmp/Saved Games\" -Port=8080 -scale=1.5 -Verbose -Name=Oda,Salon -flag=Yes MAP=Room.umap -id=01234567-89AB-CDEF-FEDC-BA9876543210 -big=99999999999 -neg=-12 -msg=\"key=value inside\"");
} // namespace

TEST(Parse, ValueReadsStringsAnywhereInTheLine)
{
	struct FCase
	{
		const TCHAR* Match;
		bool bFound;
		const TCHAR* Expected;
		bool bStopOnSeparator;
	};
	// Keys match in any case, and the dash may be given or left out. The last field decides
	// whether a comma ends an unquoted value: "Name=" gives "Oda" with it and "Oda,Salon" without.
	// Quotes are removed from the value, and spaces inside them are kept.
	const FCase Cases[] = {
		{TEXT("saveddir="), true, TEXT("/tmp/Saved Games"), true},
		{TEXT("SAVEDDIR="), true, TEXT("/tmp/Saved Games"), true},
		{TEXT("-port="), true, TEXT("8080"), true},
		{TEXT("map="), true, TEXT("Room.umap"), true},
		{TEXT("Name="), true, TEXT("Oda"), true},
		{TEXT("Name="), true, TEXT("Oda,Salon"), false},
		{TEXT("msg="), true, TEXT("key=value inside"), true},
		// Text inside quotes is never a key, and a key must start a word.
		{TEXT("value="), false, TEXT(""), true},
		{TEXT("ort="), false, TEXT(""), true},
		{TEXT("missing="), false, TEXT(""), true},
	};
	for (const FCase& Case : Cases)
	{
		// A recognizable start value shows that a failed lookup leaves the output alone, so
		// callers can put their default in first.
		FString Value = TEXT("untouched");
		EXPECT_EQ(FParse::Value(Line, Case.Match, Value, Case.bStopOnSeparator), Case.bFound) << Show(Case.Match);
		if (Case.bFound)
		{
			EXPECT_TRUE(Value.Equals(Case.Expected)) << Show(Case.Match) << " gave " << Show(Value);
		}
		else
		{
			EXPECT_TRUE(Value.Equals(TEXT("untouched"))) << Show(Case.Match);
		}
	}
	const TCHAR* Rest = nullptr;
	FString Value;
	ASSERT_TRUE(FParse::Value(TEXT("-a=\"x y\" -b=2"), TEXT("a="), Value, true, &Rest));
	// The rest begins straight after the closing quote, with the space still there, so a caller
	// can go on reading from it.
	EXPECT_TRUE(FString(Rest).Equals(TEXT(" -b=2")));
	// With no closing quote, the value runs to the end of the line and still counts as found.
	EXPECT_TRUE(FParse::Value(TEXT("-a=\"unterminated"), TEXT("a="), Value));
	EXPECT_TRUE(Value.Equals(TEXT("unterminated")));
	EXPECT_FALSE(FParse::Value(nullptr, TEXT("a="), Value));
}

TEST(Parse, ValueReadsTypedValues)
{
	int32 Port = 0;
	EXPECT_TRUE(FParse::Value(Line, TEXT("port="), Port));
	EXPECT_EQ(Port, 8080);
	int32 Negative = 0;
	EXPECT_TRUE(FParse::Value(Line, TEXT("neg="), Negative));
	EXPECT_EQ(Negative, -12);
	uint32 Unsigned = 7;
	// A negative number is refused for an unsigned target instead of being wrapped, and the old
	// value stays.
	EXPECT_FALSE(FParse::Value(Line, TEXT("neg="), Unsigned));
	EXPECT_EQ(Unsigned, 7u);
	int32 TooBig = 3;
	// 99999999999 is above the 32-bit limit of 2147483647. Here that is a failure which keeps the
	// old value, unlike Atoi, which clamps. The 64-bit lookup below reads the same key
	// successfully.
	EXPECT_FALSE(FParse::Value(Line, TEXT("big="), TooBig));
	EXPECT_EQ(TooBig, 3);
	int64 Big = 0;
	EXPECT_TRUE(FParse::Value(Line, TEXT("big="), Big));
	EXPECT_EQ(Big, 99999999999LL);
	int32 NotNumber = 5;
	EXPECT_FALSE(FParse::Value(Line, TEXT("map="), NotNumber));
	EXPECT_EQ(NotNumber, 5);
	float Scale = 0;
	EXPECT_TRUE(FParse::Value(Line, TEXT("scale="), Scale));
	EXPECT_FLOAT_EQ(Scale, 1.5f);
	double ScaleDouble = 0;
	EXPECT_TRUE(FParse::Value(Line, TEXT("scale="), ScaleDouble));
	EXPECT_DOUBLE_EQ(ScaleDouble, 1.5);
	// Text that is not a number and numbers that overflow a double both count as failures, so
	// neither NaN nor infinity gets into the variable.
	double Nan = 2;
	EXPECT_FALSE(FParse::Value(TEXT("-x=nan"), TEXT("x="), Nan));
	EXPECT_FALSE(FParse::Value(TEXT("-x=1e999"), TEXT("x="), Nan));
	EXPECT_EQ(Nan, 2);

	bool bFlag = false;
	EXPECT_TRUE(FParse::Value(Line, TEXT("flag="), bFlag));
	EXPECT_TRUE(bFlag);
	// The return value tells whether the text was understood, and the flag carries the answer:
	// "off" returns true and sets the flag to false, while "maybe" returns false.
	EXPECT_TRUE(FParse::Bool(TEXT("-x=off"), TEXT("x="), bFlag));
	EXPECT_FALSE(bFlag);
	EXPECT_FALSE(FParse::Bool(TEXT("-x=maybe"), TEXT("x="), bFlag));

	FGuid Id;
	EXPECT_TRUE(FParse::Value(Line, TEXT("id="), Id));
	// The dashes do not line up with the four 32-bit parts. Groups two and three join into
	// 89ABCDEF, and group four takes the first four digits of the last group to make FEDCBA98,
	// which leaves 76543210.
	EXPECT_EQ(Id, FGuid(0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u));
	EXPECT_FALSE(FParse::Value(TEXT("-id=xyz"), TEXT("id="), Id));

	FName Map;
	EXPECT_TRUE(FParse::Value(Line, TEXT("map="), Map));
	EXPECT_EQ(Map, FName(TEXT("Room.umap")));
}

TEST(Parse, ParamMatchesWholeWordsOnly)
{
	struct FCase
	{
		const TCHAR* Param;
		bool bExpected;
	};
	// The bare first word counts as a switch too. "Verb" and "erbose" cover only part of a word,
	// "Port" is followed by '=' and so is a key, "inside" and "Saved" stand within quotes, and an
	// empty name matches nothing.
	const FCase Cases[] = {
		{TEXT("Verbose"), true},
		{TEXT("verbose"), true},
		{TEXT("Halvorin"), true},
		{TEXT("Verb"), false},
		{TEXT("erbose"), false},
		{TEXT("Port"), false},
		{TEXT("inside"), false},
		{TEXT("Saved"), false},
		{TEXT(""), false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FParse::Param(Line, Case.Param), Case.bExpected) << Show(Case.Param);
	}
	EXPECT_TRUE(FParse::Param(TEXT("/nosound -x"), TEXT("nosound")));
	// A slash introduces a switch only at the start of a word; inside a path it is a separator, so
	// the file name at the end is not taken for a switch.
	EXPECT_FALSE(FParse::Param(TEXT("/home/u/nosound"), TEXT("nosound")));
	EXPECT_FALSE(FParse::Param(nullptr, TEXT("x")));
}

TEST(Parse, TokensLinesAndCommands)
{
	// Each call moves Stream past the token it read, so the checks depend on their order.
	const TCHAR* Stream = TEXT("  open \"My Room\" -Key=\"a b\" \"say \\\"hi\\\"\"");
	FString Token;
	EXPECT_TRUE(FParse::Token(Stream, Token, false));
	EXPECT_TRUE(Token.Equals(TEXT("open")));
	EXPECT_TRUE(FParse::Token(Stream, Token, false));
	EXPECT_TRUE(Token.Equals(TEXT("My Room")));
	EXPECT_TRUE(FParse::Token(Stream, Token, false));
	// Quotes around a whole token are dropped, as in "My Room" before. Quotes that open in the
	// middle of a word are kept, so the token can still be parsed as a key with a value.
	EXPECT_TRUE(Token.Equals(TEXT("-Key=\"a b\"")));
	// With the flag set, a backslash before a quote stands for the quote itself and does not end
	// the token.
	EXPECT_TRUE(FParse::Token(Stream, Token, true));
	EXPECT_TRUE(Token.Equals(TEXT("say \"hi\""))) << Show(Token);
	EXPECT_FALSE(FParse::Token(Stream, Token, false));

	FString Quoted;
	int32 Read = 0;
	EXPECT_TRUE(FParse::QuotedString(TEXT("\"a\\tb\\\"c\" rest"), Quoted, &Read));
	EXPECT_TRUE(Quoted.Equals(TEXT("a\tb\"c")));
	// Counts characters of the source, not of the result: two outer quotes, two escapes of two
	// characters each and the three letters make 9, while the unescaped text has 5.
	EXPECT_EQ(Read, 9);
	EXPECT_FALSE(FParse::QuotedString(TEXT("\"never closed"), Quoted));
	EXPECT_FALSE(FParse::QuotedString(TEXT("no quote"), Quoted));
	// The backslash is the last character, so there is neither anything to escape nor a closing
	// quote. Reading must stop at the terminator and fail.
	EXPECT_FALSE(FParse::QuotedString(TEXT("\"ends in escape\\"), Quoted));

	// Holds three kinds of line end: "\r\n", which counts as one break and gives no empty line,
	// the bar, and "\n". The comment is cut off, but the space before it remains in the first
	// result.
	const TCHAR* Text = TEXT("first line // comment\r\nsecond|third\nlast");
	FString Result;
	EXPECT_TRUE(FParse::Line(&Text, Result));
	EXPECT_TRUE(Result.Equals(TEXT("first line "))) << Show(Result);
	EXPECT_TRUE(FParse::Line(&Text, Result));
	EXPECT_TRUE(Result.Equals(TEXT("second")));
	EXPECT_TRUE(FParse::Line(&Text, Result));
	EXPECT_TRUE(Result.Equals(TEXT("third")));
	EXPECT_TRUE(FParse::Line(&Text, Result, true));
	EXPECT_TRUE(Result.Equals(TEXT("last")));
	EXPECT_FALSE(FParse::Line(&Text, Result));

	EXPECT_EQ(FParse::HexNumber(TEXT("1aF")), 0x1AFu);
	// The prefix is skipped and reading stops at the first character that is not a hex digit.
	EXPECT_EQ(FParse::HexNumber(TEXT("0xFFz")), 0xFFu);
	EXPECT_EQ(FParse::HexNumber(TEXT("")), 0u);
	EXPECT_EQ(FParse::HexNumber64(TEXT("123456789ABCDEF0")), 0x123456789ABCDEF0ull);

	const TCHAR* Command = TEXT("  Open  room");
	// "Op" is only the beginning of the word, so it does not match, and the pointer must stay
	// before the word for the next call to find it. A match moves it past the word and the spaces
	// after it.
	EXPECT_FALSE(FParse::Command(&Command, TEXT("Op")));
	EXPECT_TRUE(FParse::Command(&Command, TEXT("open")));
	EXPECT_TRUE(FString(Command).Equals(TEXT("room")));
}

TEST(CommandLine, SetAppendAndBuildFromArguments)
{
	// Copied into a string of its own, since the calls below replace the text that Get returns.
	const FString Saved = FCommandLine::Get();

	FCommandLine::Set(TEXT("-a=1"));
	// The separating space is part of the appended text, and the result has just that one.
	FCommandLine::Append(TEXT(" -b"));
	EXPECT_TRUE(FString(FCommandLine::Get()).Equals(TEXT("-a=1 -b")));
	EXPECT_TRUE(FCommandLine::IsInitialized());

	// Writable arrays, because the argument list has the type of argv, char*, to which a string
	// literal does not convert in C++.
	char Program[] = "/usr/bin/halvorin";
	char Plain[] = "-log";
	char KeyWithSpaces[] = "-saveddir=/tmp/Kayıtlı Oyunlar";
	char LooseWithSpaces[] = "two words";
	char* Arguments[] = {Program, Plain, KeyWithSpaces, LooseWithSpaces};
	ASSERT_TRUE(FCommandLine::SetFromArguments(4, Arguments));
	// The program name is left out. Where a key has a value with spaces, the quotes go after the
	// '=' so that the key stays outside them and can be found; a loose argument is quoted as a
	// whole. The narrow UTF-8 text arrives as proper engine text.
	EXPECT_TRUE(FString(FCommandLine::Get()).Equals(TEXT("-log -saveddir=\"/tmp/Kayıtlı Oyunlar\" \"two words\""))) << Show(FCommandLine::Get());

	FString SavedDir;
	EXPECT_TRUE(FParse::Value(FCommandLine::Get(), TEXT("saveddir="), SavedDir));
	EXPECT_TRUE(SavedDir.Equals(TEXT("/tmp/Kayıtlı Oyunlar")));
	EXPECT_TRUE(FParse::Param(FCommandLine::Get(), TEXT("log")));

	// A count of 1 covers only the program name, so nothing is left.
	EXPECT_TRUE(FCommandLine::BuildFromArguments(1, Arguments).IsEmpty());
	FCommandLine::Set(*Saved);
}

TEST(PlatformMisc, EnvironmentAndLocale)
{
	const FString SavedLang = FPlatformMisc::GetEnvironmentVariable(TEXT("LANG"));
	const FString SavedAll = FPlatformMisc::GetEnvironmentVariable(TEXT("LC_ALL"));
	const FString SavedMessages = FPlatformMisc::GetEnvironmentVariable(TEXT("LC_MESSAGES"));

	FPlatformMisc::SetEnvironmentVar(TEXT("HALVORIN_TEST_VARIABLE"), TEXT("değer"));
	EXPECT_TRUE(FPlatformMisc::GetEnvironmentVariable(TEXT("HALVORIN_TEST_VARIABLE")).Equals(TEXT("değer")));
	FPlatformMisc::SetEnvironmentVar(TEXT("HALVORIN_TEST_VARIABLE"), TEXT(""));
	EXPECT_TRUE(FPlatformMisc::GetEnvironmentVariable(TEXT("HALVORIN_TEST_VARIABLE")).IsEmpty());

	// LC_ALL and LC_MESSAGES take precedence over LANG by POSIX rules, so both are cleared before
	// LANG is tested on its own.
	FPlatformMisc::SetEnvironmentVar(TEXT("LC_ALL"), nullptr);
	FPlatformMisc::SetEnvironmentVar(TEXT("LC_MESSAGES"), nullptr);
	FPlatformMisc::SetEnvironmentVar(TEXT("LANG"), TEXT("tr_TR.UTF-8"));
	// The part after the dot is dropped and the underscore becomes a dash: "tr_TR.UTF-8" gives
	// "tr-TR", and the language is the part before the dash.
	EXPECT_TRUE(FPlatformMisc::GetDefaultLocale().Equals(TEXT("tr-TR")));
	EXPECT_TRUE(FPlatformMisc::GetDefaultLanguage().Equals(TEXT("tr")));
	// "C" names no language or country, so the result falls back to American English.
	FPlatformMisc::SetEnvironmentVar(TEXT("LANG"), TEXT("C"));
	EXPECT_TRUE(FPlatformMisc::GetDefaultLocale().Equals(TEXT("en-US")));
	// LANG is still "C" at this point, so getting German proves that LC_ALL wins. The modifier
	// after '@' is dropped as well.
	FPlatformMisc::SetEnvironmentVar(TEXT("LC_ALL"), TEXT("de_DE@euro"));
	EXPECT_TRUE(FPlatformMisc::GetDefaultLocale().Equals(TEXT("de-DE")));

	FPlatformMisc::SetEnvironmentVar(TEXT("LANG"), *SavedLang);
	FPlatformMisc::SetEnvironmentVar(TEXT("LC_ALL"), *SavedAll);
	FPlatformMisc::SetEnvironmentVar(TEXT("LC_MESSAGES"), *SavedMessages);
	EXPECT_GE(FPlatformMisc::NumberOfCores(), 1);
}

TEST(PlatformProcess, ExecutableAndUserFolders)
{
	const FString Executable = FPlatformProcess::ExecutablePath();
	EXPECT_TRUE(Executable.StartsWith(TEXT("/")));
	// The base folder is the beginning of the executable's own path and ends in a slash, so a file
	// name can be added directly.
	EXPECT_TRUE(Executable.StartsWith(FPlatformProcess::BaseDir()));
	EXPECT_TRUE(FString(FPlatformProcess::BaseDir()).EndsWith(TEXT("/")));
	EXPECT_GT(FPlatformProcess::GetCurrentProcessId(), 0u);

	const FString SavedHome = FPlatformMisc::GetEnvironmentVariable(TEXT("HOME"));
	const FString SavedConfig = FPlatformMisc::GetEnvironmentVariable(TEXT("XDG_CONFIG_HOME"));
	const FString SavedDocuments = FPlatformMisc::GetEnvironmentVariable(TEXT("XDG_DOCUMENTS_DIR"));
	const FString SavedTemp = FPlatformMisc::GetEnvironmentVariable(TEXT("TMPDIR"));
	// Made-up folders keep the results independent of the account that runs the test. None of the
	// values ends in a slash, but the returned paths all do.
	FPlatformMisc::SetEnvironmentVar(TEXT("HOME"), TEXT("/home/tester"));
	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_CONFIG_HOME"), TEXT("/nonexistent-config"));
	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_DOCUMENTS_DIR"), nullptr);
	FPlatformMisc::SetEnvironmentVar(TEXT("TMPDIR"), TEXT("/scratch"));
	EXPECT_TRUE(FString(FPlatformProcess::UserHomeDir()).Equals(TEXT("/home/tester/")));
	// With no documents variable set, the folder is derived from HOME.
	EXPECT_TRUE(FString(FPlatformProcess::UserDir()).Equals(TEXT("/home/tester/Documents/")));
	EXPECT_TRUE(FString(FPlatformProcess::UserSettingsDir()).Equals(TEXT("/nonexistent-config/")));
	EXPECT_TRUE(FString(FPlatformProcess::UserTempDir()).Equals(TEXT("/scratch/")));
	// UserDir was already asked above and now has to give another answer, so its first result must
	// not be kept for later calls.
	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_DOCUMENTS_DIR"), TEXT("/data/Belgeler"));
	EXPECT_TRUE(FString(FPlatformProcess::UserDir()).Equals(TEXT("/data/Belgeler/")));

	// Put back so that code running later in this process sees the earlier folders again.
	FPlatformMisc::SetEnvironmentVar(TEXT("HOME"), *SavedHome);
	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_CONFIG_HOME"), *SavedConfig);
	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_DOCUMENTS_DIR"), *SavedDocuments);
	FPlatformMisc::SetEnvironmentVar(TEXT("TMPDIR"), *SavedTemp);
}
