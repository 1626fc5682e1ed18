#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "KismetInternationalizationLibrary.generated.h"

UCLASS()
class UKismetInternationalizationLibrary : public UObject
{
	GENERATED_BODY()

public:
	/**
	 * Switches the current culture; with SaveToConfig the choice is written to the user's game user settings
	 * ([Internationalization] Culture=) so the next start can apply it. False (and nothing saved) for an unknown culture.
	 */
	static bool SetCurrentCulture(const FString& Culture, bool SaveToConfig = false);
	static FString GetCurrentCulture();
	/** The culture saved by SetCurrentCulture, or empty. */
	static FString GetSavedCulture();
};
