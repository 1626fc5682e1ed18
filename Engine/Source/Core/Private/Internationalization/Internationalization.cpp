/*
 * Keeps the program's current culture and builds culture objects from names such as "tr-TR".
 * MakeCulture normalises the name, looks the language up in Languages and the region in Regions,
 * and gives null for a name it can't use. SetCurrentCulture swaps the new culture in under Mutex,
 * then advances the string table revision and last broadcasts the change event, so listeners
 * already get text in the new culture.
 */
#include "Internationalization/Internationalization.h"

#include "Internationalization/StringTableRegistry.h"

namespace
{
struct FLanguageInfo
{
	const TCHAR* Code;
	const TCHAR* EnglishName;
	const TCHAR* NativeName;
	TCHAR DecimalSeparator;
	TCHAR GroupingSeparator;
	// "%" after the number ("25%") or before it ("%25").
	bool bPercentBefore;
};

const FLanguageInfo Languages[] = {
	{TEXT("en"), TEXT("English"), TEXT("English"), TEXT('.'), TEXT(','), false},
	{TEXT("tr"), TEXT("Turkish"), TEXT("Türkçe"), TEXT(','), TEXT('.'), true},
};

struct FRegionInfo
{
	const TCHAR* Code;
	const TCHAR* EnglishName;
	const TCHAR* TurkishName;
};

const FRegionInfo Regions[] = {
	{TEXT("US"), TEXT("United States"), TEXT("Amerika Birleşik Devletleri")},
	{TEXT("GB"), TEXT("United Kingdom"), TEXT("Birleşik Krallık")},
	{TEXT("TR"), TEXT("Türkiye"), TEXT("Türkiye")},
	{TEXT("DE"), TEXT("Germany"), TEXT("Almanya")},
	{TEXT("CY"), TEXT("Cyprus"), TEXT("Kıbrıs")},
	{TEXT("AU"), TEXT("Australia"), TEXT("Avustralya")},
	{TEXT("CA"), TEXT("Canada"), TEXT("Kanada")},
	{TEXT("IE"), TEXT("Ireland"), TEXT("İrlanda")},
};

bool IsAsciiLetters(const FString& Text, int32 Count)
{
	if (Text.Len() != Count)
	{
		return false;
	}
	for (const TCHAR Ch : Text)
	{
		if (!FChar::IsUpper(Ch) && !FChar::IsLower(Ch))
		{
			return false;
		}
	}
	return true;
}

// The region is optional but must be two letters if a dash is present, so "tr-" is refused. A
// region missing from the table is still accepted: "en-FR" gets the English name "English (FR)".
// An unknown language gives null.
FCulturePtr MakeCulture(const FString& CultureName)
{
	FString Language = CultureName.TrimStartAndEnd();
	Language.ReplaceCharInline(TEXT('_'), TEXT('-'));
	FString Region;
	if (Language.Split(TEXT("-"), &Language, &Region))
	{
		// "tr-TR.UTF-8" and similar system spellings: the encoding part says nothing about the culture.
		int32 DotIndex = INDEX_NONE;
		if (Region.FindChar(TEXT('.'), DotIndex))
		{
			Region.LeftInline(DotIndex);
		}
		if (!IsAsciiLetters(Region, 2))
		{
			return nullptr;
		}
		Region.ToUpperInline();
	}
	// Equals is case-sensitive, so both parts must have the case the tables use before the
	// lookups.
	Language.ToLowerInline();

	const FLanguageInfo* Info = nullptr;
	for (const FLanguageInfo& Candidate : Languages)
	{
		if (Language.Equals(Candidate.Code))
		{
			Info = &Candidate;
		}
	}
	if (!Info)
	{
		return nullptr;
	}

	FString EnglishName(Info->EnglishName);
	FString NativeName(Info->NativeName);
	FString Name = Language;
	if (!Region.IsEmpty())
	{
		Name += TEXT("-") + Region;
		FString RegionEnglish = Region;
		FString RegionNative = Region;
		for (const FRegionInfo& Candidate : Regions)
		{
			if (Region.Equals(Candidate.Code))
			{
				RegionEnglish = Candidate.EnglishName;
				RegionNative = Language.Equals(TEXT("tr")) ? Candidate.TurkishName : Candidate.EnglishName;
			}
		}
		EnglishName += TEXT(" (") + RegionEnglish + TEXT(")");
		NativeName += TEXT(" (") + RegionNative + TEXT(")");
	}

	FDecimalNumberFormattingRules Decimal;
	Decimal.DecimalSeparatorCharacter = Info->DecimalSeparator;
	Decimal.GroupingSeparatorCharacter = Info->GroupingSeparator;
	FDecimalNumberFormattingRules Percent = Decimal;
	if (Info->bPercentBefore)
	{
		// Turkish writes 25 as "%25" and -25 as "-%25", so the minus has to be part of the prefix.
		Percent.PositivePrefixString = TEXT("%");
		Percent.NegativePrefixString = TEXT("-%");
	}
	else
	{
		Percent.PositiveSuffixString = TEXT("%");
		Percent.NegativeSuffixString = TEXT("%");
	}
	return MakeShared<FCulture>(Name, Language, Region, EnglishName, NativeName, Decimal, Percent);
}
} // namespace

FInternationalization& FInternationalization::Get()
{
	static FInternationalization Instance;
	return Instance;
}

// ToSharedRef needs a valid pointer, so the "en" row must stay in Languages.
FInternationalization::FInternationalization()
	: CurrentCulture(MakeCulture(TEXT("en")).ToSharedRef())
{
}

bool FInternationalization::SetCurrentCulture(const FString& CultureName)
{
	FCulturePtr Culture = MakeCulture(CultureName);
	if (!Culture.IsValid())
	{
		return false;
	}
	{
		std::lock_guard Lock(Mutex);
		// Choosing the culture already in use succeeds without an event. Names are compared after
		// normalising, so "TR_tr" matches "tr-TR".
		if (CurrentCulture->GetName().Equals(Culture->GetName()))
		{
			return true;
		}
		CurrentCulture = Culture.ToSharedRef();
	}
	// Both calls run after the lock is released, since a listener may call GetCurrentCulture,
	// which takes the same mutex.
	FStringTableRegistry::Get().NotifyChanged();
	CultureChangedEvent.Broadcast();
	return true;
}

FCultureRef FInternationalization::GetCurrentCulture() const
{
	std::lock_guard Lock(Mutex);
	return CurrentCulture;
}

FCulturePtr FInternationalization::GetCulture(const FString& CultureName) const
{
	return MakeCulture(CultureName);
}

// Languages only, without regions. The string table registry uses these names as translation
// folders, and a culture such as "tr-TR" reaches them through its language part.
TArray<FString> FInternationalization::GetAvailableCultureNames() const
{
	TArray<FString> Names;
	for (const FLanguageInfo& Info : Languages)
	{
		Names.Add(Info.Code);
	}
	return Names;
}
