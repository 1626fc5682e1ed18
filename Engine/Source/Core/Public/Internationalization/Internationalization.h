#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Delegates/Delegate.h"
#include "Internationalization/Culture.h"
#include "Templates/SharedPointer.h"

#include <mutex>

/**
 * The process-wide current culture. English ("en") and Turkish ("tr") are known, with or without a
 * region ("en-US", "tr-TR"); English is current until told otherwise.
 */
class FInternationalization
{
public:
	DECLARE_EVENT(FInternationalization, FCultureChangedEvent)

	static FInternationalization& Get();
	static bool IsAvailable() { return true; }
	bool IsInitialized() const { return true; }

	/**
	 * False, keeping the current culture, when the name is not a known culture. OnCultureChanged fires, on the
	 * calling thread, only when the culture really changes ("tr" to "tr-TR" does; "tr" to "tr" does not), and
	 * string-table texts show the new culture's entries from then on.
	 */
	bool SetCurrentCulture(const FString& CultureName);
	FCultureChangedEvent& OnCultureChanged() { return CultureChangedEvent; }
	FCultureRef GetCurrentCulture() const;
	// The culture for a name, or null when unknown. Does not change the current culture.
	FCulturePtr GetCulture(const FString& CultureName) const;
	// The neutral cultures the application ships ("en", "tr").
	TArray<FString> GetAvailableCultureNames() const;

private:
	FInternationalization();

	mutable std::mutex Mutex;
	FCultureRef CurrentCulture;
	FCultureChangedEvent CultureChangedEvent;
};
