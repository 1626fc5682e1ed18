/*
 * Prepares the interface language at start-up. Init registers the text table, reloads the user
 * settings, switches to the saved culture and only then runs the base initialisation. A missing
 * table or an unavailable culture is logged as a warning and does not stop the start.
 */
#include "Core/HVGameInstance.h"

#include "ContentLoading.h"
#include "Core/HVGameUserSettings.h"
#include "Engine/Engine.h"
#include "Framework/Notifications/NotificationManager.h"
#include "Halvorin.h"
#include "Internationalization/StringTableRegistry.h"
#include "Kismet/KismetInternationalizationLibrary.h"
#include "Misc/Paths.h"

const TCHAR* const UHVGameInstance::UIStringTableId = TEXT("UI_Strings");
const TCHAR* const UHVGameInstance::UIStringTablePath = TEXT("/Game/Core/Localization/UI_Strings.UI_Strings");

bool UHVGameInstance::RegisterUIStringTable()
{
	const FName TableId(UIStringTableId);
	// An id that is already registered counts as success, so repeated calls do not load the file
	// twice.
	if (FStringTableRegistry::Get().FindStringTable(TableId).IsValid())
	{
		return true;
	}
	// The table asset is its CSV file; the translations sit under Localization/<culture>/ beside the content.
	const FString PackageName = FContentLoading::GetPackageName(UIStringTablePath);
	// Drops the six characters of "/Game/", since the path is taken relative to the content
	// folder: "/Game/Core/Localization/UI_Strings" becomes "Core/Localization/UI_Strings.csv".
	const FString RelativePath = PackageName.Mid(6) + TEXT(".csv");
	const FString ContentDir = FPaths::ProjectContentDir();
	if (!FStringTableRegistry::Get().Internal_LocTableFromFile(TableId, UIStringTableId, RelativePath, ContentDir))
	{
		UE_LOG(LogHalvorin, Warning, TEXT("The interface text table %s could not be loaded"), UIStringTablePath);
		return false;
	}
	return true;
}

void UHVGameInstance::Init()
{
	RegisterUIStringTable();

	if (UHVGameUserSettings* Settings = GEngine ? Cast<UHVGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr)
	{
		// Forces a reread from disk, so the language below is the stored one.
		Settings->LoadSettings(true);
		const FString Language = Settings->GetSavedLanguage().TrimStartAndEnd();
		// An unknown culture is refused by the switch itself and leaves the start-up culture in place.
		if (!Language.IsEmpty() && !UKismetInternationalizationLibrary::SetCurrentCulture(Language, true))
		{
			UE_LOG(LogHalvorin, Warning, TEXT("The saved interface language \"%s\" is not available"), *Language);
		}
	}

	Super::Init();

	FSlateNotificationManager::Get().SetAllowNotifications(false);
}
