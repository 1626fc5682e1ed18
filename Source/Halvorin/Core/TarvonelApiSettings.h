#pragma once

#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
#include "TarvonelApiSettings.generated.h"

/** The web-service settings of the project's Game file; the program only reads them. */
UCLASS(Config = Game, defaultconfig)
class UTarvonelApiSettings : public UDeveloperSettings
{
	GENERATED_BODY()

public:
	UTarvonelApiSettings();

	/** Root of the floor-plan extraction service; read only through GetApiBaseUrl. */
	UPROPERTY(Config, EditAnywhere)
	FString ApiBaseUrl;

	/** Public client identifier of the browser sign-in, in UUID form. */
	UPROPERTY(Config, EditAnywhere)
	FString OAuthClientId;

	/** The service root built into the application, without a trailing "/". */
	static FString GetBuiltInServiceRoot();
	static FString GetBuiltInOAuthClientId();
};

/**
 * The root every web request is made under: -ServiceRoot= on the command line, else the environment
 * variable HALVORIN_SERVICE_ROOT, else the built-in root. An override that is not a usable root is
 * ignored (and logged); the result never ends in "/".
 */
FString GetServiceRoot();

/**
 * The root of the floor-plan extraction request: ApiBaseUrl trimmed of white space and trailing "/" when it
 * is a usable root, else the service root. Left at the built-in root it follows an overridden service root.
 */
FString GetApiBaseUrl();

/**
 * Whether a URL (already trimmed) may be the root of requests that carry the user's token: "https://" and
 * a host, or "http://" only to this machine (the local web service). No user part, path segments allowed.
 */
bool IsUsableServiceRoot(const FString& Url);
