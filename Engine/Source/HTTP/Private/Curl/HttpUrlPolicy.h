#pragma once

#include "CoreMinimal.h"
#include "Containers/UnrealString.h"

#include <string>

namespace UE::Http::Private
{
struct FCheckedUrl
{
	bool bAllowed = false;
	// The address as curl will use it, normalised.
	std::string Url;
	// scheme://host:port, lower-case, for telling whether a redirect leaves the origin.
	std::string Origin;
	// Why it was refused, for the log (never contains the query).
	FString Reason;
};

// http and https only; plain http only to 127.0.0.1, ::1 or localhost. Parsed by curl itself, so
// the host checked is the host connected to.
FCheckedUrl CheckUrl(const std::string& Url);

// scheme://host[:port]/path, without user information, query or fragment.
FString UrlForLog(const std::string& Url);
} // namespace UE::Http::Private
