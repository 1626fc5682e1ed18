#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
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
	static FInternationalization& Get();

	// False, keeping the current culture, when the name is not a known culture.
	bool SetCurrentCulture(const FString& CultureName);
	FCultureRef GetCurrentCulture() const;
	// The culture for a name, or null when unknown. Does not change the current culture.
	FCulturePtr GetCulture(const FString& CultureName) const;
	// The neutral cultures the application ships ("en", "tr").
	TArray<FString> GetAvailableCultureNames() const;

private:
	FInternationalization();

	mutable std::mutex Mutex;
	FCultureRef CurrentCulture;
};
