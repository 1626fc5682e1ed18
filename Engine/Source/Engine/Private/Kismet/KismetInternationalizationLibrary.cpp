/*
 * Switches the current culture and can store the choice in the game user settings, where
 * GetSavedCulture finds it. Nothing here applies a stored culture; a caller has to pass it to
 * SetCurrentCulture.
 */
#include "Kismet/KismetInternationalizationLibrary.h"

#include "Internationalization/Culture.h"
#include "Internationalization/Internationalization.h"
#include "Misc/ConfigCacheIni.h"

namespace
{
	const TCHAR* const InternationalizationSection = TEXT("Internationalization");
	const TCHAR* const CultureKey = TEXT("Culture");
}

bool UKismetInternationalizationLibrary::SetCurrentCulture(const FString& Culture, bool SaveToConfig)
{
	if (!FInternationalization::Get().SetCurrentCulture(Culture))
	{
		return false;
	}
	// Reached only after the switch succeeded, so a refused culture never replaces the stored one.
	if (SaveToConfig && GConfig)
	{
		GConfig->SetString(InternationalizationSection, CultureKey, *Culture, GGameUserSettingsIni);
		GConfig->Flush(false, GGameUserSettingsIni);
	}
	return true;
}

FString UKismetInternationalizationLibrary::GetCurrentCulture()
{
	return FInternationalization::Get().GetCurrentCulture()->GetName();
}

FString UKismetInternationalizationLibrary::GetSavedCulture()
{
	FString Culture;
	if (GConfig)
	{
		GConfig->GetString(InternationalizationSection, CultureKey, Culture, GGameUserSettingsIni);
	}
	return Culture;
}
