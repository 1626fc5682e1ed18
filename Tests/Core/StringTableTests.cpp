/*
 * Guards the interface texts against gaps between code and translations. One test scans the
 * project's sources and content for quoted keys and looks each up in the table registered by the
 * game instance, in both languages. The other reads the Turkish CSV on its own and compares it
 * with the table entry by entry. Both unregister the table first, so they see what registration
 * loads now and not what an earlier test left.
 */
#include "CoreMinimal.h"
#include "Core/HVGameInstance.h"
#include "HAL/FileManager.h"
#include "Internationalization/StringTableRegistry.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "TestProject.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace
{
/** Every "ST_..." key quoted in the application's sources and content files. */
std::set<std::string> CollectUsedKeys(const FString& ProjectDir)
{
	std::set<std::string> Keys;
	// Group 1 is the key without its quotes. Keys built at run time, or spelled with lower-case
	// letters, do not match and are not checked.
	const std::regex Quoted("\"(ST_[A-Z0-9_]+)\"");
	const TCHAR* const Roots[] = {TEXT("Source"), TEXT("Content")};
	const TCHAR* const Extensions[] = {TEXT(".h"), TEXT(".cpp"), TEXT(".json"), TEXT(".ini")};
	for (const TCHAR* Root : Roots)
	{
		TArray<FString> Files;
		// The two flags ask for files and not for directories.
		IFileManager::Get().FindFilesRecursive(Files, *FPaths::Combine(ProjectDir, Root), TEXT("*"), true, false);
		for (const FString& File : Files)
		{
			bool bText = false;
			for (const TCHAR* Extension : Extensions)
			{
				bText |= File.EndsWith(Extension);
			}
			FString Text;
			// Other file types and files that cannot be read are passed over without failing the
			// test.
			if (!bText || !FFileHelper::LoadFileToString(Text, *File))
			{
				continue;
			}
			const std::string Utf8 = FStringToUTF8(Text);
			for (std::sregex_iterator It(Utf8.begin(), Utf8.end(), Quoted), End; It != End; ++It)
			{
				Keys.insert((*It)[1].str());
			}
		}
	}
	return Keys;
}
} // namespace

TEST(HalvorinStringTable, EveryKeyUsedInSourcesAndContentHasAnEnglishAndATurkishText)
{
	FStringTableRegistry::Get().UnregisterStringTable(FName(UHVGameInstance::UIStringTableId));
	ASSERT_TRUE(UHVGameInstance::RegisterUIStringTable());
	FStringTableConstPtr Table = FStringTableRegistry::Get().FindStringTable(FName(UHVGameInstance::UIStringTableId));
	ASSERT_TRUE(Table.IsValid());

	const std::set<std::string> Used = CollectUsedKeys(FTemporaryProject::GetProjectDir());
	for (const std::string& Key : Used)
	{
		const FString KeyText = UTF8ToFString(Key);
		FString English;
		FString Turkish;
		EXPECT_TRUE(Table->FindDisplayString(KeyText, TEXT("en"), English) && !English.TrimStartAndEnd().IsEmpty()) << Key;
		// ASSERT, because the comparison below needs the Turkish text.
		ASSERT_TRUE(Table->FindDisplayString(KeyText, TEXT("tr"), Turkish)) << Key;
		// A Turkish text equal to the English one is a translation that was never made.
		EXPECT_FALSE(Turkish.Equals(English, ESearchCase::CaseSensitive)) << Key << " has no Turkish text";
	}
}

TEST(HalvorinStringTable, BothCulturesHaveTheSameKeysAndPlaceholders)
{
	FStringTableRegistry::Get().UnregisterStringTable(FName(UHVGameInstance::UIStringTableId));
	ASSERT_TRUE(UHVGameInstance::RegisterUIStringTable());
	FStringTableConstPtr Table = FStringTableRegistry::Get().FindStringTable(FName(UHVGameInstance::UIStringTableId));
	ASSERT_TRUE(Table.IsValid());

	const FString TurkishFile = FPaths::Combine(FPaths::ProjectContentDir(), TEXT("Localization/tr/Core/Localization/UI_Strings.csv"));
	FStringTableRef Turkish = FStringTable::NewStringTable();
	ASSERT_TRUE(Turkish->ImportStrings(TurkishFile));
	// Equal counts together with the lookup of each English key below rule out extra Turkish keys
	// as well as absent ones.
	EXPECT_EQ(Turkish->Num(), Table->Num());

	const std::regex Placeholder("\\{[0-9]+\\}");
	Table->EnumerateSourceStrings([&](const FString& Key, const FString& English)
								  {
		FString Translation;
		EXPECT_TRUE(Turkish->GetSourceString(Key, Translation)) << FStringToUTF8(Key);
		auto Collect = [&](const FString& Text)
		{
			// A multiset keeps repeats but not order: "{0} of {1}" matches "{1} / {0}", while a
			// translation that uses {0} twice does not match.
			std::multiset<std::string> Found;
			const std::string Utf8 = FStringToUTF8(Text);
			for (std::sregex_iterator It(Utf8.begin(), Utf8.end(), Placeholder), End; It != End; ++It)
			{
				Found.insert(It->str());
			}
			return Found;
		};
		EXPECT_EQ(Collect(English), Collect(Translation)) << FStringToUTF8(Key);
		// Returning true keeps the enumeration going; false would stop it after this entry.
		return true; });
}
